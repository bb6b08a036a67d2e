#pragma once
// The full button: the button state machine with four looks (the sprite's
// button states 1 up, 2 down, 3 over, 4 disabled), an optional caption in a
// font, up, down, over and click sounds, a tooltip label that shows the
// tooltip text once the pointer has rested on the button for half a second
// and the delayed text after two, placed by an orientation in its parent's
// area, and the type's keyboard shortcut.
//
// The tooltip wait runs only while the over look shows: every other look
// sets the clock back to 0, so leaving and coming back waits anew. The up and
// down sounds play as their look is entered, the over sound and OnMouseOver
// once per entry.
#include <cstdint>
#include <memory>
#include <string>

#include "gui/Button.h"
#include "gui/GuiWidgetTooltip.h"

class CClock;
class CGuiButtonType;
class CInstantTextObject;
class CTextLabel;

// The full button's arguments, in the button type's order.
struct SGuiButtonSetUp {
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
    SGuiPoint captionArea;
};

class CGuiButton : public CButton {
public:
    // The type may be null (then no shortcut, sounds or caption format).
    CGuiButton(const CGuiButtonType* type, CGraphics* graphics, CGui* gui, const SGuiButtonSetUp& setUp);
    ~CGuiButton() override;

    void Destroy() override;
    void Show() override;
    void Hide() override;
    SGuiPoint GetPosition() const override { return m_position; }
    void SetLayer(int32_t layer) override;
    int32_t GetLayer() const override { return m_layer; }
    SGuiPoint GetCentre() const override;
    void AttachTo(C2dObject* parent) override;
    void SetInputBlocking(bool blocking) override;
    // The sprite's indexed picture; the stored value when the sprite keeps none.
    int32_t GetValue() const override;
    void SetValue(int32_t value) override;
    void SetPosition(uint32_t packed) override;
    using CButton::SetPosition;
    // A null font keeps the caption's font.
    void SetCaption(const std::string& text, CFont* font) override;
    const std::string& GetCaption() const override { return m_caption; }
    CFont* GetCaptionFont() const override { return m_captionFont; }
    // Unknown names change nothing (false).
    bool ChangeSpriteType(const std::string& name);
    void SetSpriteType(const std::string& name) override { ChangeSpriteType(name); }
    C2dObject* GetSprite() const override { return m_sprite; }
    SGuiPoint GetSpriteSize() const override;
    void OnClicked() override;
    void UpdateLook(CMouse& mouse) override;

    virtual void ShowUpLook();
    virtual void ShowDownLook();
    virtual void ShowOverLook();
    virtual void ShowDisabledLook();

    void BringToFront() override;
    void SendToBack() override;
    // Margins of the picture cut when it is drawn (and from its clickable
    // box); a picture drawn at a size of its own takes none.
    void SetCropMargins(uint16_t right, uint16_t bottom, uint16_t left, uint16_t top);

    int32_t GetLookState() const { return m_lookState; }
    CTextLabel* GetTooltipLabel() const { return m_tooltip.GetLabel(); }
    CInstantTextObject* GetCaptionText() const { return m_captionText.get(); }
    // Tests and tools turn the tooltip wait by hand.
    void SetTooltipClock(std::unique_ptr<CClock> clock);

protected:
    void HideTooltip();
    // Starts the tooltip wait when it stands at 0; the tooltip texts once it
    // passed 0.5 s and 2 s.
    void RunTooltipClock();

    CGraphics* m_graphics;
    const CGuiButtonType* m_buttonType;
    SGuiPoint m_position;
    C2dObject* m_sprite = nullptr;
    std::unique_ptr<CInstantTextObject> m_captionText;
    CWidgetTooltip m_tooltip;
    std::string m_caption;
    CFont* m_captionFont = nullptr;
    C2dObject* m_parent;
    int32_t m_orientation;
    int32_t m_parentWidth;
    int32_t m_parentHeight;
    int32_t m_overSound = -1;
    int32_t m_downSound = -1;
    int32_t m_upSound = -1;
    int32_t m_clickSound = -1;
    int32_t m_lookState = 1;
    int32_t m_layer = 1;
    SGuiPoint m_captionArea;
    int32_t m_value = -1;

private:
    void MakeSprite(const std::string& spriteType);
    void DropSprite();
    // The sprite's button state (its frame of looks).
    int32_t GetSpriteLook() const;
    void SetSpriteLook(int32_t look);
    int32_t m_spriteLook = 0;
    int32_t m_format = 2;
};
