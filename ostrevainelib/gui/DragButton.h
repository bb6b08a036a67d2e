#pragma once
// The drag button: a button that reports a press held and moved as drag
// events. A scroll window takes one as its background (its move handle) and
// four as its border strips (the right and bottom ones resize it).
//
// Its mouse step runs each frame from Update: hovered with the left button
// down after a press over it, it is dragging (state 4) and sends OnDrag
// every frame, also once the pointer has left it, until the button is let
// go: then OnRelease and back to normal. A slide onto it with the button
// already held elsewhere starts no drag, and a disabled drag button takes
// no part in any of it.
//
// Its tooltip shows the tooltip text while the pointer has rested on it for
// more than half a second and less than two; it never shows the delayed
// text. The rest clock goes back to 0 whenever the pointer is not resting,
// so every hover waits anew.
#include <cstdint>
#include <memory>
#include <string>

#include "gui/Button.h"
#include "gui/GuiWidgetTooltip.h"

class CClock;
class CTextLabel;

// The drag button's arguments, in the button type's order.
struct SDragButtonSetUp {
    std::string spriteType;
    SGuiPoint position;
    std::string parentName;
    std::string tooltipType;
    std::string tooltipText;
    std::string delayedTooltipText;
    C2dObject* parent = nullptr;
};

class CDragButton : public CButton {
public:
    static constexpr int32_t STATE_DRAGGING = 4;

    CDragButton(const CGuiType* type, CGraphics* graphics, CGui* gui, const SDragButtonSetUp& setUp);
    ~CDragButton() override;

    // The window that uses the button as its handle; while it is one, the
    // manager treats the button like that window.
    void SetHandle(bool isHandle, CGuiObject* owner);
    bool ActsAsWindow() const override { return m_isHandle; }
    CGuiObject* GetOwner() const { return m_owner; }

    // The mouse step, in place of the base's state update.
    void Update(CMouse& mouse) override { HandleMouseState(mouse); }
    void HandleMouseState(CMouse& mouse) override;
    void UpdateLook(CMouse& mouse) override;

    void Show() override;
    void Hide() override;
    void Destroy() override;
    SGuiPoint GetPosition() const override { return m_position; }
    void SetPosition(uint32_t packed) override;
    using CButton::SetPosition;
    // Stored, and given to a sprite that draws at a size of its own.
    void SetSize(uint16_t width, uint16_t height);
    SGuiPoint GetSpriteSize() const override { return m_size; }
    C2dObject* GetSprite() const override { return m_sprite; }
    SGuiPoint GetCentre() const override;
    void AttachTo(C2dObject* parent) override;
    void BringToFront() override;
    void SendToBack() override;

    CTextLabel* GetTooltipLabel() const { return m_tooltip.GetLabel(); }
    // Where the pointer last rested on the button.
    SGuiPoint GetRestPosition() const { return m_restPosition; }
    // Tests and tools turn the rest clock by hand.
    void SetTooltipClock(std::unique_ptr<CClock> clock);

private:
    CGraphics* m_graphics;
    C2dObject* m_sprite = nullptr;
    SGuiPoint m_position;
    CWidgetTooltip m_tooltip;
    bool m_isHandle = false;
    CGuiObject* m_owner = nullptr;
    SGuiPoint m_size;
    SGuiPoint m_restPosition;
    C2dObject* m_parent;
};
