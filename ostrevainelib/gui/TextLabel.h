#pragma once
// The static text widget: one text laid out by a text sprite of the graphics
// in a box of a maximum size, with a font, a background, a border, a format
// and an orientation inside its parent's area. It takes no input. Every
// button family uses one as its tooltip box.
#include <cstdint>
#include <string>

#include "graphics/Color.h"
#include "gui/GuiObject.h"

class CFont;
class CTextSprite;

// What a label is made with (the text box type's keys, or a caller's).
struct STextLabelSetUp {
    std::string textureName;
    std::string fontName;
    uint16_t maxWidth = 0;
    uint16_t maxHeight = 0;
    int32_t borderX = 0;
    int32_t borderY = 0;
    SGuiPoint position;
    std::string text;
    // The label's type name, also the name of the text sprite's type.
    std::string name;
    C2dObject* parent = nullptr;
    // 0 left, 1 right, 2 centre.
    int32_t format = 0;
    bool fixedSize = false;
    int32_t orientation = 0;
    int32_t parentWidth = 0;
    int32_t parentHeight = 0;
};

// The interface the widgets hold their labels by.
class TTextLabel : public CGuiObject {
public:
    using CGuiObject::CGuiObject;
    virtual void ShowText() = 0;
};

class CTextLabel : public TTextLabel {
public:
    // A label of no type drawing nothing, which only keeps its text (the
    // recording windows' labels).
    CTextLabel() : CTextLabel(nullptr, nullptr, nullptr, STextLabelSetUp()) {}
    CTextLabel(const CGuiType* type, CGraphics* graphics, CGui* gui, const STextLabelSetUp& setUp);
    ~CTextLabel() override;

    void HandleInput(CInputEvent&, CMouse&) override {}
    void Update(CMouse&) override {}
    void Destroy() override;
    void Show() override;
    void Hide() override;
    SGuiPoint GetPosition() const override { return m_position; }
    SGuiPoint GetCentre() const override;
    void AttachTo(C2dObject* parent) override;
    void BringToFront() override;
    void SendToBack() override;
    // Above everything else (tooltips).
    void MoveToTopLayer() override;
    void ShowText() override;

    // The current text does nothing; another is laid out in the text colour.
    void SetText(const std::string& text);
    void SetTextFormatted(const std::string& text, int32_t format, bool rebuild);
    const std::string& GetText() const { return m_text; }
    // Stores the position and places the sprite by the orientation.
    void SetPosition(uint32_t packed);
    SGuiPoint GetHomePosition() const { return m_homePosition; }
    SGuiPoint GetTextSize() const;
    uint16_t GetMaxWidth() const { return m_maxWidth; }
    SGuiPoint GetBorderSize() const {
        return {static_cast<int16_t>(m_borderX), static_cast<int16_t>(m_borderY)};
    }
    std::string GetFontName() const { return m_fontName; }
    CFont* GetFont() const { return m_font; }
    void HideText();
    bool IsTextShown() const { return m_textShown; }
    void RefreshText();
    void ApplyColourToFont();
    void StopHitTest();
    C2dObject* GetTextSprite() const { return m_textSprite; }
    // How often the text was laid out (the cost SetText must avoid).
    int32_t GetLayoutCount() const { return m_layouts; }

private:
    void Layout(const std::string& text, int32_t format, int32_t maxHeight);

    CGraphics* m_graphics;
    C2dObject* m_textSprite = nullptr;
    C2dObject* m_parent;
    std::string m_fontName;
    std::string m_textureName;
    uint16_t m_maxWidth;
    uint16_t m_maxHeight;
    int32_t m_borderX;
    int32_t m_borderY;
    SGuiPoint m_homePosition;
    SGuiPoint m_position;
    bool m_textShown = false;
    int32_t m_format;
    bool m_fixedSize;
    int32_t m_orientation;
    int32_t m_parentWidth;
    int32_t m_parentHeight;
    std::string m_text;
    CColor m_colour;
    CColor m_textColour;
    CFont* m_font = nullptr;
    int32_t m_layouts = 0;
    bool m_picked = false;
};
