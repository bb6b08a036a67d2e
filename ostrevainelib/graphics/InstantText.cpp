/*
 * Holds a text with its box and passes both to a font when drawn, measured or fitted. The
 * constructor looks the font up by name, and the setters store a text already cut by that font.
 * Render lends the font this text's colour for one draw, while HitTest works from the box alone.
 */
#include "graphics/InstantText.h"

#include <algorithm>

#include "graphics/BitmapFont.h"
#include "graphics/Graphics.h"
#include "system/Log.h"

namespace {

constexpr const char* kInstantTextSource = "instanttext";

// Clamps before narrowing: -5 becomes 0 and 70000 becomes 65535, where a plain cast would wrap it
// to 4464.
uint16_t To16(int32_t value) { return static_cast<uint16_t>(std::clamp(value, 0, 0xFFFF)); }

}  // namespace

CInstantTextObject::CInstantTextObject(CGraphics& graphics, const SInstantTextSetUp& setUp)
    : C2dVisibleObject(graphics.GetPackedScreenSize()),
      m_text(setUp.text),
      m_x(setUp.x),
      m_y(setUp.y),
      m_borderX(setUp.borderX),
      m_borderY(setUp.borderY),
      m_maxWidth(setUp.maxWidth),
      m_maxHeight(setUp.maxHeight),
      m_placement(setUp.placement),
      m_alignment(setUp.alignment),
      m_screenWidth(setUp.screenWidth),
      m_screenHeight(setUp.screenHeight),
      m_fit(setUp.fit),
      m_clickThrough(setUp.clickThrough) {
    m_font = dynamic_cast<CFont*>(graphics.GetFont(setUp.fontName));
    if (m_font) {
        m_textColor = m_font->GetColor();
        // Cut with the sizes as given: the defaults below are the box's, not the fit's.
        if (!m_text.empty() && m_fit) m_text = m_font->FitText(m_text, m_maxWidth, m_maxHeight, {m_borderX, m_borderY});
    } else {
        LogLine(LOG_ERROR, kInstantTextSource, 1)
            << "Error: the instant text's font " << setUp.fontName << " does not exist; its text is not drawn\n";
    }
    // Only an exact 0 is replaced. A text set later is fitted to these 200 pixels, unlike the
    // first one.
    if (m_maxHeight == 0) m_maxHeight = kDefaultBoxSize;
    if (m_maxWidth == 0) m_maxWidth = kDefaultBoxSize;
}

void CInstantTextObject::Render(CGraphics&, CGraphicsDevice&, const SMatrix&, float, int32_t, int32_t) {
    if (!m_font) return;
    STextExtent screenSize{m_screenWidth, m_screenHeight};
    // The font may be shared, so its own colour is put back after the draw.
    m_font->SetColor(m_textColor);
    m_font->DrawText(m_text, m_alignment, m_placement, m_x, m_y, m_maxWidth, m_maxHeight, m_borderX, m_borderY,
                     screenSize);
    m_font->RestoreColor();
    m_screenWidth = screenSize.x;
    m_screenHeight = screenSize.y;
}

float CInstantTextObject::HitTest(int32_t x, int32_t y, const SMatrix&, const SVector3&, int32_t, bool) {
    if (m_clickThrough) return 0.0f;
    // The offset's y points up while the screen's points down, hence the minus below. With left at
    // 100 and a width of 200, x from 101 to 299 hits; 100 and 300 miss.
    const int32_t left = static_cast<int32_t>(static_cast<float>(m_x) + GetPositionX());
    const int32_t top = static_cast<int32_t>(static_cast<float>(m_y) - GetPositionY());
    const bool inside = left < x && x < left + m_maxWidth && top < y && y < top + m_maxHeight;
    return inside ? 1.0f : 0.0f;
}

void CInstantTextObject::SetPosition(int32_t x, int32_t y) {
    m_x = x;
    m_y = y;
}

// Gives the moved top left corner of the box, the point HitTest starts from, not its middle.
void CInstantTextObject::GetCentre(float& x, float& y) const {
    x = static_cast<float>(m_x) + GetPositionX();
    y = static_cast<float>(m_y) - GetPositionY();
}

void CInstantTextObject::GetSize(uint16_t& width, uint16_t& height) const {
    STextExtent measured{m_maxWidth, m_maxHeight};
    if (m_font) measured = m_font->MeasureTextBox(m_text, m_maxWidth, {m_borderX, m_borderY});
    width = To16(std::max(measured.x, m_maxWidth));
    height = To16(std::max(measured.y, m_maxHeight));
}

void CInstantTextObject::SetText(const std::string& text, CFont* font, int32_t alignment) {
    // The font has to be in place before SetTextOnly, which fits the text with it.
    if (font) m_font = font;
    m_alignment = alignment;
    SetTextOnly(text);
}

void CInstantTextObject::SetTextOnly(const std::string& text) {
    m_text = text;
    // The cut text replaces the full one, so widening the box later does not bring the rest back.
    if (!m_text.empty() && m_fit && m_font) m_text = m_font->FitText(m_text, m_maxWidth, m_maxHeight, {m_borderX, m_borderY});
}
