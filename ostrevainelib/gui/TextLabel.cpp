/*
 * Wraps one text sprite made by the graphics and keeps beside it the text, box and placement
 * values needed to lay it out again. The constructor creates the sprite and registers it as a pick
 * target; later text changes run through Layout, which sets up the same sprite anew, and moves run
 * through SetPosition. Without graphics, or when no sprite was made, the label still stores its
 * text and position and skips the drawing.
 */
#include "gui/TextLabel.h"

#include "graphics/BitmapFont.h"
#include "graphics/GraphicalObject.h"
#include "graphics/TextSprite.h"
#include "gui/Gui.h"
#include "gui/GuiType.h"
#include "gui/GuiWidgetDrawing.h"

CTextLabel::CTextLabel(const CGuiType* type, CGraphics* graphics, CGui* gui, const STextLabelSetUp& setUp)
    : TTextLabel(type, gui),
      m_graphics(graphics),
      m_parent(setUp.parent),
      m_fontName(setUp.fontName),
      m_textureName(setUp.textureName),
      m_maxWidth(setUp.maxWidth),
      m_maxHeight(setUp.maxHeight),
      m_borderX(setUp.borderX),
      m_borderY(setUp.borderY),
      m_homePosition(setUp.position),
      m_position(setUp.position),
      m_format(setUp.format),
      m_fixedSize(setUp.fixedSize),
      m_orientation(setUp.orientation),
      m_parentWidth(setUp.parentWidth),
      m_parentHeight(setUp.parentHeight),
      m_text(setUp.text) {
    SetName(setUp.name);
    if (m_graphics) {
        STextObjectSetUp text;
        text.text = m_text;
        text.fontName = m_fontName;
        text.backgroundName = m_textureName;
        text.width = m_maxWidth;
        text.height = m_maxHeight;
        text.offsetX = m_borderX;
        text.offsetY = m_borderY;
        text.alignment = m_format;
        text.wrap = m_fixedSize;
        // The result may be null, so the pick target is added only for a real sprite; m_picked
        // remembers that there is a registration to take back.
        m_textSprite = m_graphics->CreateTextObject(setUp.name, text, m_parent);
        if (m_textSprite) {
            m_graphics->Add2dPickTarget(this, m_textSprite);
            m_picked = true;
        }
        // The cast gives null for a font that is no CFont, and the colour steps are then skipped.
        m_font = dynamic_cast<CFont*>(m_graphics->GetFont(m_fontName));
    }
    // Must follow the sprite's creation: m_position already holds the offset, but only this call
    // adds the orientation and moves the sprite.
    SetPosition(PackGuiPosition(m_position));
    if (m_font) m_colour = m_textColour = m_font->GetColor();
}

CTextLabel::~CTextLabel() {
    if (m_graphics && m_textSprite) {
        // Comes before the deletion because StopHitTest hands the sprite to the graphics to end
        // its registration.
        StopHitTest();
        m_graphics->Delete2dObject(m_textSprite, false);
    }
}

void CTextLabel::Destroy() {
    // Only detaches and hides the sprite; the destructor deletes it.
    if (m_textSprite) {
        m_textSprite->Detach();
        m_textSprite->Hide();
    }
    TTextLabel::Destroy();
}

void CTextLabel::Show() {
    if (IsHiddenAlways()) return;
    SetVisibleFlag(true);
    if (m_textSprite) m_textSprite->Show();
}

void CTextLabel::Hide() {
    SetVisibleFlag(false);
    if (m_textSprite) m_textSprite->Hide();
}

SGuiPoint CTextLabel::GetCentre() const {
    if (!m_textSprite) return {};
    float x = 0.0f, y = 0.0f;
    m_textSprite->GetCentre(x, y);
    // The step through 32 bits drops the fraction toward zero, so 10.7 gives 10, before the value
    // is narrowed to 16 bits.
    return {static_cast<int16_t>(static_cast<int32_t>(x)), static_cast<int16_t>(static_cast<int32_t>(y))};
}

SGuiPoint CTextLabel::GetTextSize() const {
    if (!m_textSprite) return {};
    uint16_t width = 0, height = 0;
    m_textSprite->GetSize(width, height);
    return {static_cast<int16_t>(width), static_cast<int16_t>(height)};
}

void CTextLabel::AttachTo(C2dObject* parent) {
    // Stored even when there is no sprite; a null parent places an existing sprite directly on the
    // screen.
    m_parent = parent;
    if (!m_textSprite || !m_graphics) return;
    m_textSprite->Detach();
    if (parent)
        m_graphics->AttachTo2dParent(m_textSprite, parent);
    else
        m_graphics->AttachToScreen(m_textSprite);
}

void CTextLabel::BringToFront() {
    RestackWidgetSprite(m_graphics, m_textSprite, true);
    if (CGui* gui = GetGui()) gui->BringToFront(this);
}

void CTextLabel::SendToBack() {
    RestackWidgetSprite(m_graphics, m_textSprite, false);
    if (CGui* gui = GetGui()) gui->SendToBack(this);
}

void CTextLabel::MoveToTopLayer() {
    if (!m_textSprite || !m_graphics) return;
    m_textSprite->Detach();
    m_graphics->AttachToTopLayer(m_textSprite);
}

void CTextLabel::ShowText() {
    // m_textShown is kept apart from the visible flag of Show and Hide, though both pairs act on
    // the same sprite.
    if (m_textShown) return;
    if (m_textSprite) m_textSprite->Show();
    m_textShown = true;
}

void CTextLabel::HideText() {
    if (!m_textShown) return;
    if (m_textSprite) m_textSprite->Hide();
    m_textShown = false;
}

void CTextLabel::Layout(const std::string& text, int32_t format, int32_t maxHeight) {
    // Counts every call, also one that finds no text sprite to set up.
    ++m_layouts;
    // The layout takes the label's text colour from the font; the font's own
    // colour is given back afterwards for everybody else.
    if (m_font) m_font->SetColor(m_textColour);
    if (auto* sprite = dynamic_cast<CTextSprite*>(m_textSprite))
        sprite->SetUp(text, m_fontName, m_textureName, m_maxWidth, maxHeight, m_borderX, m_borderY, format,
                      m_fixedSize);
    if (m_font) m_font->RestoreColor();
}

void CTextLabel::SetText(const std::string& text) {
    if (text == m_text) return;
    m_text = text;
    Layout(m_text, m_format, m_maxHeight);
}

void CTextLabel::SetTextFormatted(const std::string& text, int32_t format, bool rebuild) {
    // Only the text is compared, so a new format with the same text changes nothing. The format is
    // not stored either: the next SetText lays out with m_format again.
    if (text == m_text) return;
    m_text = text;
    Layout(m_text, format, rebuild ? 0 : m_maxHeight);
}

void CTextLabel::SetPosition(uint32_t packed) {
    // m_position keeps the offset as given and the sum goes to the sprite alone, so repeated calls
    // don't add up.
    m_position = UnpackGuiPosition(packed);
    int32_t x = m_position.x, y = m_position.y;
    const int32_t w = m_parentWidth, h = m_parentHeight;
    switch (m_orientation) {
        case GUI_UPPER_RIGHT: x += w; break;
        case GUI_LOWER_LEFT: y += h; break;
        case GUI_LOWER_RIGHT: x += w; y += h; break;
        case GUI_CENTER:
            // With a parent of 800 by 600, offset (10, 20) and a centred text 200 wide at most, x
            // is 10 + 400 - 100 = 310 and y is 20 + 300 = 320. Other formats start at the middle,
            // x = 410.
            x += w / 2 - (m_format == GUI_FORMAT_CENTRE ? static_cast<int32_t>(m_maxWidth) / 2 : 0);
            y += h / 2;
            break;
        case GUI_CENTER_UP: x += w / 2; break;
        case GUI_CENTER_DOWN: x += w / 2; y += h; break;
        default: break;
    }
    if (m_textSprite) m_textSprite->SetPosition(x, y);
}

void CTextLabel::RefreshText() {
    if (auto* sprite = dynamic_cast<CTextSprite*>(m_textSprite)) {
        // Ends with the sprite's visibility matching m_textShown, whatever it was before.
        sprite->Hide();
        if (m_textShown) sprite->Show();
    }
}

void CTextLabel::ApplyColourToFont() {
    // Unlike Layout, this leaves the colour set on the font.
    if (m_font) m_font->SetColor(m_colour);
}

void CTextLabel::StopHitTest() {
    if (m_picked && m_graphics && m_textSprite) m_graphics->Remove2dPickTarget(this, m_textSprite);
    // Cleared in any case, so a second call, such as the destructor's, removes nothing twice.
    m_picked = false;
}
