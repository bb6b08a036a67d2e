#pragma once
// The two-state toggle: one sprite (a text sprite when a font is given) that
// toggles on the left press, can be locked so that a click cannot clear it,
// can be disabled, and tells its check box observers every change. Looks:
// unchecked and hovered show 1, checked 2, disabled 4 (never 3). While an
// unchecked box is hovered its tooltip waits half a second as the buttons'.
//
// Check, Uncheck, SetCheckedQuiet, ClearQuiet, Disable and Enable also write
// the reported state; clicks leave it alone.
#include <cstdint>
#include <memory>
#include <string>

#include "gui/GuiObject.h"
#include "gui/GuiWidgetTooltip.h"
#include "gui/Observable.h"
#include "gui/Observers.h"

class CClock;
class CFont;
class CTextLabel;

// The observable part of a check box, which its observers are handed.
class CCheckBoxObservable : public CObservable<CCheckBoxObserver> {
public:
    virtual void SetPosition(uint32_t packed) = 0;
    virtual SGuiPoint GetSize() const = 0;
    virtual void UpdateLook() = 0;
};

// The check box's arguments, in the button type's order.
struct SCheckBoxSetUp {
    std::string spriteType;
    SGuiPoint position;
    std::string parentName;
    std::string tooltipType;
    std::string tooltipText;
    std::string delayedTooltipText;
    C2dObject* parent = nullptr;
    std::string caption;
    std::string fontName;
    int32_t orientation = 0;
    int32_t parentWidth = 0;
    int32_t parentHeight = 0;
};

class CCheckBox : public CGuiObject, public CCheckBoxObservable {
public:
    enum EState : int32_t { STATE_UNCHECKED = 0, STATE_CHECKED = 1, STATE_HOVERED = 2, STATE_DISABLED = 3 };

    CCheckBox(const CGuiType* type, CGraphics* graphics, CGui* gui, const SCheckBoxSetUp& setUp);
    ~CCheckBox() override;

    void HandleInput(CInputEvent& event, CMouse& mouse) override;
    void Update(CMouse& mouse) override;
    void Destroy() override;
    void Show() override;
    void Hide() override;
    SGuiPoint GetPosition() const override { return m_position; }
    SGuiPoint GetCentre() const override;
    void AttachTo(C2dObject* parent) override;

    void SetPosition(uint32_t packed) override;
    SGuiPoint GetSize() const override;
    void UpdateLook() override;

    bool IsChecked() const { return m_state == STATE_CHECKED; }
    int32_t Check();
    void Uncheck();
    void SetCheckedQuiet();
    void ClearQuiet();
    void Disable();
    void Enable();
    bool TakeCheckedWhileLocked();
    void SetLocked(bool locked) { m_locked = locked; }
    bool IsLocked() const { return m_locked; }
    // A null font keeps the type's font; a plain sprite only keeps the text.
    void SetText(const std::string& text, CFont* font);
    const std::string& GetText() const { return m_caption; }
    void SetSpriteIndex(int32_t index);

    int32_t GetState() const { return m_state; }
    int32_t GetReportedState() const { return m_reportedState; }
    bool WasClickedThisFrame() const { return m_clickedThisFrame; }
    C2dObject* GetSprite() const { return m_sprite; }
    CTextLabel* GetTooltipLabel() const { return m_tooltip.GetLabel(); }
    void SetTooltipClock(std::unique_ptr<CClock> clock);

private:
    void SetLook(int32_t look);
    void HideTooltip();

    C2dObject* m_sprite = nullptr;
    CGraphics* m_graphics;
    SGuiPoint m_position;
    SGuiPoint m_initialPosition;
    CWidgetTooltip m_tooltip;
    bool m_locked = false;
    bool m_checkedWhileLocked = false;
    int32_t m_state = STATE_UNCHECKED;
    int32_t m_reportedState = STATE_UNCHECKED;
    std::string m_caption;
    CFont* m_defaultFont = nullptr;
    int32_t m_orientation;
    int32_t m_areaWidth;
    int32_t m_areaHeight;
    C2dObject* m_parent;
    bool m_clickedThisFrame = false;
};
