/*
 * Fills one event record from either a key or a mouse message. Each Init call sets every member,
 * so a reused record keeps nothing of the previous event, its handled mark included.
 */
#include "gui/InputEvent.h"

void CInputEvent::InitKey(const CKeyEvent& key) {
    m_key = key;
    m_class = CLASS_KEY;
    m_mouse = nullptr;
    m_kind = KIND_NONE;
    m_button = BUTTON_NONE;
    m_handled = false;
}

void CInputEvent::InitMouse(CMouse* mouse, int32_t kind, int32_t button) {
    m_key.Clear();
    m_class = CLASS_MOUSE;
    m_mouse = mouse;
    m_kind = kind;
    m_button = button;
    m_handled = false;
}

bool IsCommandKey(const CKeyEvent& event) {
    // Characters are settled here and never reach the key tests below.
    if (event.IsCharacter()) return event.IsTab();
    return event.IsDown() || event.IsUp() || event.IsLeft() || event.IsRight() || event.IsCopy() ||
           event.IsDelete() || event.IsHome() || event.IsControlLeft() || event.IsShiftLeft() ||
           event.IsShiftRight() || event.IsShift() || event.IsControl() || event.IsPaste() || event.IsPause() ||
           event.IsControlRight() || event.IsEnd() || event.IsEscape() || event.IsFunctionKey() ||
           event.IsPageDown() || event.IsPageUp() || event.IsTab();
}
