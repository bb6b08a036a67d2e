/*
 * Turns input events and the pointer's position into one button state and a series of observer
 * calls. HandleInput reacts to single events and does the clicking, while Update follows the
 * pointer between events, drops presses that ended elsewhere and then refreshes the look. Both
 * share m_state and m_rightPressed, so a press recorded by one can be cancelled by the other.
 * Clicks from code and from the shortcut reach the same observers through SendClick.
 */
#include "gui/Button.h"

#include "gui/InputEvent.h"

const std::string& TButton::GetCaption() const {
    static const std::string empty;
    return empty;
}

// The observers are freed without being told.
CButton::~CButton() = default;

void CButton::Enable() {
    // Only a disabled button changes, so enabling one that is already pressed does not break off
    // its press.
    if (m_state == STATE_DISABLED) m_state = STATE_NORMAL;
}

void CButton::SendClick() {
    // Observers ask the button whether it is the one clicked.
    const bool telling = m_telling;
    // The old value is put back afterwards instead of false, so when an observer calls Click from
    // inside a click, IsPressed stays true until the outer click has told everyone.
    m_telling = true;
    NotifyObservers([](CButtonObserver* observer) { observer->OnClick(); });
    NotifyObservers([this](CButtonObserver* observer) { observer->OnButtonClick(*this); });
    m_telling = telling;
}

void CButton::SendPress() {
    NotifyObservers([](CButtonObserver* observer) { observer->OnPress(); });
}

void CButton::SendRelease() {
    NotifyObservers([](CButtonObserver* observer) { observer->OnRelease(); });
}

void CButton::SendDoubleClick() {
    NotifyObservers([](CButtonObserver* observer) { observer->OnDoubleClick(); });
    NotifyObservers([this](CButtonObserver* observer) { observer->OnButtonDoubleClick(*this); });
}

void CButton::SendRightClick() {
    NotifyObservers([this](CButtonObserver* observer) { observer->OnRightClick(*this); });
}

void CButton::Click() {
    if (m_state == STATE_DISABLED) return;
    SendClick();
}

void CButton::HandleInput(CInputEvent& event, CMouse&) {
    if (m_state != STATE_DISABLED) {
        if (event.GetClass() == CInputEvent::CLASS_MOUSE) {
            if (IsHovered()) {
                const int32_t kind = event.GetKind(), button = event.GetButton();
                if (kind == CInputEvent::KIND_PRESS && button == CInputEvent::BUTTON_LEFT) {
                    m_state = STATE_PRESSED;
                    SendPress();
                    event.SetHandled();
                } else if (kind == CInputEvent::KIND_RELEASE && button == CInputEvent::BUTTON_LEFT) {
                    if (m_state == STATE_PRESSED) {
                        // The state changes before the observers run, so a button that one of them
                        // disables in OnClick stays disabled.
                        m_state = STATE_HOVER;
                        SendClick();
                        SendRelease();
                        OnClicked();
                        event.SetHandled();
                    }
                } else if (kind == CInputEvent::KIND_DOUBLE_CLICK) {
                    // Leaving the pressed state means that the release following a double click
                    // finds no press and sends no further click.
                    m_state = STATE_NORMAL;
                    SendDoubleClick();
                    OnClicked();
                    event.SetHandled();
                } else if (kind == CInputEvent::KIND_PRESS && button == CInputEvent::BUTTON_RIGHT) {
                    m_rightPressed = 1;
                    event.SetHandled();
                } else if (kind == CInputEvent::KIND_RELEASE && button == CInputEvent::BUTTON_RIGHT) {
                    // A right click needs both its press and its release over the button; a
                    // release whose press began elsewhere sends nothing.
                    if (m_rightPressed == 1) {
                        m_rightPressed = 0;
                        SendRightClick();
                        event.SetHandled();
                    }
                }
            }
        } else if (!m_shortcut.IsEmpty() && !event.GetKeyEvent().IsEmpty() &&
                   m_shortcut.Equals(event.GetKeyEvent())) {
            // A shortcut clicks without a change of state and without OnRelease.
            SendClick();
            event.SetHandled();
        }
    }
    if (IsVisible() && IsInputBlocking()) event.SetHandled();
}

void CButton::Update(CMouse& mouse) {
    if (m_state != STATE_DISABLED) {
        if (IsHovered()) {
            if (m_state != STATE_PRESSED && !m_stateLocked) m_state = STATE_HOVER;
        } else {
            // Hover ends as soon as the pointer is gone, but a press lasts while the left button
            // is down, so dragging out, back in and then releasing still clicks.
            if (m_state == STATE_HOVER && !m_stateLocked) m_state = STATE_NORMAL;
            // A press that left the button is cancelled without a click.
            if (m_state == STATE_PRESSED && !mouse.IsLeftDown() && !m_stateLocked) m_state = STATE_NORMAL;
            if (m_rightPressed == 1 && !mouse.IsRightDown() && !m_stateLocked) m_rightPressed = 0;
        }
        // Runs at every update while the button is held, so observers get OnPress repeatedly, not
        // just once per press.
        if (m_state == STATE_PRESSED && IsHovered()) SendPress();
    }
    UpdateLook(mouse);
}

// Reads the mouse buttons as they are now instead of events, so a left button already down when
// the pointer arrives counts as a press here, while HandleInput needs the press event itself over
// the button.
void CButton::HandleMouseState(CMouse& mouse) {
    if (m_state == STATE_DISABLED) {
        UpdateLook(mouse);
        return;
    }
    if (IsHovered()) {
        if (!mouse.IsLeftDown() && m_state == STATE_PRESSED) {
            m_state = STATE_HOVER;
            NotifyObservers([](CButtonObserver* observer) { observer->OnClick(); });
        }
        if (mouse.IsLeftDown()) {
            m_state = STATE_PRESSED;
            SendPress();
        }
        if (!mouse.IsLeftDown() && !mouse.IsRightDown() && !mouse.IsMiddleDown()) m_state = STATE_HOVER;
    } else {
        SendRelease();
        m_state = STATE_NORMAL;
    }
    UpdateLook(mouse);
}
