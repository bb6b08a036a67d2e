#pragma once
// The plain push button: one sprite whose look follows the button's state
// (up 1, pressed 2, hovered 3, disabled 4) and a tooltip that shows the
// tooltip text once the pointer has rested on it for half a second and the
// delayed text after two. It plays no sound. Scroll bars make their tracks
// of it.
#include <cstdint>
#include <memory>
#include <string>

#include "gui/Button.h"
#include "gui/GuiWidgetTooltip.h"

class CClock;
class CTextLabel;

// The sprite button's arguments, in the button type's order.
struct SSpriteButtonSetUp {
    std::string spriteType;
    SGuiPoint position;
    std::string parentName;
    std::string tooltipType;
    std::string tooltipText;
    std::string delayedTooltipText;
    C2dObject* parent = nullptr;
};

class CSpriteButton : public CButton {
public:
    CSpriteButton(const CGuiType* type, CGraphics* graphics, CGui* gui, const SSpriteButtonSetUp& setUp);
    ~CSpriteButton() override;

    void Destroy() override;
    void Show() override;
    void Hide() override;
    SGuiPoint GetPosition() const override { return m_position; }
    SGuiPoint GetCentre() const override;
    void AttachTo(C2dObject* parent) override;
    void BringToFront() override;
    void SendToBack() override;
    void SetPosition(uint32_t packed) override;
    using CButton::SetPosition;
    void UpdateLook(CMouse& mouse) override;
    C2dObject* GetSprite() const override { return m_sprite; }

    void SetSize(uint16_t width, uint16_t height);
    // Margins of the picture cut when it is drawn (and from its clickable
    // box); a picture drawn at a size of its own takes none.
    void SetCropMargins(uint16_t right, uint16_t bottom, uint16_t left, uint16_t top);
    void SetHomePosition(SGuiPoint position) { m_homePosition = position; }
    SGuiPoint GetHomePosition() const { return m_homePosition; }
    CTextLabel* GetTooltipLabel() const { return m_tooltip.GetLabel(); }
    void SetTooltipClock(std::unique_ptr<CClock> clock);

private:
    void HideTooltip();

    CGraphics* m_graphics;
    SGuiPoint m_position;
    C2dObject* m_sprite = nullptr;
    CWidgetTooltip m_tooltip;
    SGuiPoint m_homePosition;
    C2dObject* m_parent;
};
