#pragma once
// The input record the current screen receives for every key and mouse
// message, and the test that decides which key-downs are passed on.
#include <cstdint>

#include "system/Input.h"

class CInputEvent {
public:
    enum EClass : int32_t { CLASS_MOUSE = 0, CLASS_KEY = 1 };
    enum EKind : int32_t { KIND_NONE = 0, KIND_PRESS = 3, KIND_RELEASE = 4, KIND_DOUBLE_CLICK = 5 };
    enum EButton : int32_t { BUTTON_NONE = 0, BUTTON_LEFT = 1, BUTTON_RIGHT = 2, BUTTON_MIDDLE = 3, BUTTON_WHEEL = 4 };

    void InitKey(const CKeyEvent& key);
    void InitMouse(CMouse* mouse, int32_t kind, int32_t button);

    const CKeyEvent& GetKeyEvent() const { return m_key; }
    int32_t GetClass() const { return m_class; }
    CMouse* GetMouse() const { return m_mouse; }
    int32_t GetKind() const { return m_kind; }
    int32_t GetButton() const { return m_button; }
    bool IsHandled() const { return m_handled; }
    void SetHandled(bool handled = true) { m_handled = handled; }

private:
    CKeyEvent m_key;
    int32_t m_class = CLASS_MOUSE;
    CMouse* m_mouse = nullptr;
    int32_t m_kind = KIND_NONE;
    int32_t m_button = BUTTON_NONE;
    bool m_handled = false;
};

// Navigation and editing keys: the only key-downs the window passes on
// without Control, and, of the characters, only Tab.
bool IsCommandKey(const CKeyEvent& event);
