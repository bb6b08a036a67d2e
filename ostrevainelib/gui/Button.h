#pragma once
// The push buttons' common base: the state machine that turns mouse events
// and a keyboard shortcut into the events of the button observers, leaving
// the look to the subclasses (UpdateLook).
//
// States: 0 normal, 1 pressed, 2 hover, 3 disabled (the picture button also
// uses 4, held). A release over the pressed button clicks: OnClick,
// OnButtonClick, OnRelease, then OnClicked. A disabled button ignores all
// input and sends nothing, yet still swallows events when input-blocking.
// With the state locked the pointer no longer moves the button out of the
// state SetState gave it; clicks still work.
//
// The recording windows use the same button headless: a caption text and
// Click, a click from code.
#include <cstdint>
#include <string>

#include "gui/GuiObject.h"
#include "gui/Observers.h"
#include "system/Input.h"

class C2dObject;
class CFont;

class TButton : public CGuiObject, public CButtonObservable {
public:
    using CGuiObject::CGuiObject;
    using CGuiObject::SetPosition;

    virtual int32_t GetState() const = 0;
    virtual void SetState(int32_t state) = 0;
    virtual void Enable() = 0;
    virtual void Disable() = 0;
    virtual void SetPosition3d(float /*x*/, float /*y*/, float /*z*/) {}
    // x in the low 16 bits, y in the high ones.
    virtual void SetPosition(uint32_t /*packed*/) {}
    virtual void SetCaption(const std::string& /*text*/, CFont* /*font*/) {}
    virtual CFont* GetCaptionFont() const { return nullptr; }
    virtual void SetValue(int32_t /*value*/) {}
    virtual void ClearShortcut() {}
    virtual void SetSpriteType(const std::string& /*name*/) {}
    virtual C2dObject* GetSprite() const { return nullptr; }
    virtual const std::string& GetCaption() const;
    virtual SGuiPoint GetSpriteSize() const { return {}; }
};

class CButton : public TButton {
public:
    enum EState : int32_t { STATE_NORMAL = 0, STATE_PRESSED = 1, STATE_HOVER = 2, STATE_DISABLED = 3, STATE_HELD = 4 };

    explicit CButton(const CGuiType* type = nullptr, CGui* gui = nullptr) : TButton(type, gui) {}
    // A recording button of a type name (the name it answers to).
    explicit CButton(const std::string& typeName) { SetName(typeName); }
    ~CButton() override;

    int32_t GetState() const override { return m_state; }
    void SetState(int32_t state) override { m_state = state; }
    void Enable() override;
    void Disable() override { m_state = STATE_DISABLED; }
    void ClearShortcut() override { m_shortcut.Clear(); }
    void SetShortcut(const CKeyEvent& key) { m_shortcut = key; }
    const CKeyEvent& GetShortcut() const { return m_shortcut; }
    void SetStateLocked(bool locked) { m_stateLocked = locked; }
    bool IsStateLocked() const { return m_stateLocked; }
    int32_t GetRightPressed() const { return m_rightPressed; }

    void HandleInput(CInputEvent& event, CMouse& mouse) override;
    void Update(CMouse& mouse) override;
    void Show() override {
        if (!IsHiddenAlways()) SetVisibleFlag(true);
    }
    void Hide() override { SetVisibleFlag(false); }
    int32_t GetLayer() const override { return -1; }

    // A mouse step of its own that the manager never runs (subclasses
    // override it); kept for the widgets that may want it.
    virtual void HandleMouseState(CMouse& mouse);
    // After a click and after a double click (the full button's click sound).
    virtual void OnClicked() {}
    // Shows the look of the current state.
    virtual void UpdateLook(CMouse& /*mouse*/) {}

    // --- Headless use --------------------------------------------------------
    const std::string& GetText() const { return m_text; }
    void SetText(const std::string& text) { m_text = text; }
    bool IsEnabled() const { return m_state != STATE_DISABLED; }
    // A click from code, as the shortcut clicks: a disabled button ignores
    // it; the observers get OnClick and OnButtonClick.
    void Click();
    // True while the button tells its observers of a click.
    bool IsPressed() const { return m_telling; }

protected:
    // The events by name, to every observer.
    void SendClick();
    void SendPress();
    void SendRelease();
    void SendDoubleClick();
    void SendRightClick();

    int32_t m_state = STATE_NORMAL;
    bool m_stateLocked = false;
    int32_t m_rightPressed = 0;
    CKeyEvent m_shortcut;

private:
    std::string m_text;
    bool m_telling = false;
};
