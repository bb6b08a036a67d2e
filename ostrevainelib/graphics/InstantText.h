#pragma once
// A text on the screen without a texture of its own: every frame it draws its
// text straight with its font's DrawText, whose vertex cache makes an
// unchanged text cheap. The instant text boxes and the full buttons' captions
// make one, attach it under their parent and hand it their text changes.
//
// Its box is (x, y, maxWidth, maxHeight) in screen pixels; a size of 0 is 200.
// With fit on, a text too long for the box is cut by the font (with " ...").
// A font name the graphics does not know leaves it without font: it draws
// nothing, measures as its box and says so in one error line when made.
#include <cstdint>
#include <string>

#include "graphics/Color.h"
#include "graphics/SpriteObject.h"

class CFont;
class CGraphics;

// What an instant text is made with.
struct SInstantTextSetUp {
    std::string fontName;
    int32_t x = 0;
    int32_t y = 0;
    int32_t maxWidth = 0;
    int32_t maxHeight = 0;
    std::string text;
    int32_t borderX = 0;
    int32_t borderY = 0;
    // 0 left, 1 right, 2 centre.
    int32_t alignment = 0;
    // The font's placement mode (0: screen pixels from the top left).
    int32_t placement = 0;
    int32_t screenWidth = 0;
    int32_t screenHeight = 0;
    bool fit = false;
    // Hit tests always miss.
    bool clickThrough = false;
};

class CInstantTextObject : public C2dVisibleObject {
public:
    static constexpr int32_t kDefaultBoxSize = 200;

    CInstantTextObject(CGraphics& graphics, const SInstantTextSetUp& setUp);

    CSpriteType* GetSpriteType() const override { return nullptr; }
    // The text in the font's colour at the box; nothing without a font.
    void Render(CGraphics& graphics, CGraphicsDevice& device, const SMatrix& world, float time, int32_t value,
                int32_t extra) override;
    // 1.0 strictly inside the box (moved by the screen offset), 0.0 outside
    // or when click-through.
    float HitTest(int32_t x, int32_t y, const SMatrix& view, const SVector3& direction, int32_t extra,
                  bool orthographic) override;
    // Moves the box.
    void SetPosition(int32_t x, int32_t y) override;
    void GetCentre(float& x, float& y) const override;
    // The font's measure of the text in the box, at least the box.
    void GetSize(uint16_t& width, uint16_t& height) const override;
    void SetText(std::string text) override { SetTextOnly(text); }
    // A font given replaces the font; the alignment is kept; then the text
    // is set as by SetTextOnly.
    void SetText(const std::string& text, CFont* font, int32_t alignment);
    // Keeps the text, cut to the box when fit is on.
    void SetTextOnly(const std::string& text);
    void SetMaxHeight(int32_t height) { m_maxHeight = height; }
    void SetMaxWidth(int32_t width) { m_maxWidth = width; }
    void SetTextColor(const CColor& color) { m_textColor = color; }

    const std::string& GetText() const { return m_text; }
    CFont* GetFont() const { return m_font; }
    const CColor& GetTextColor() const { return m_textColor; }
    int32_t GetX() const { return m_x; }
    int32_t GetY() const { return m_y; }
    int32_t GetMaxWidth() const { return m_maxWidth; }
    int32_t GetMaxHeight() const { return m_maxHeight; }
    int32_t GetAlignment() const { return m_alignment; }

private:
    std::string m_text;
    CColor m_textColor;
    int32_t m_x;
    int32_t m_y;
    int32_t m_borderX;
    int32_t m_borderY;
    int32_t m_maxWidth;
    int32_t m_maxHeight;
    int32_t m_placement;
    int32_t m_alignment;
    // Written by the font at every draw.
    int32_t m_screenWidth;
    int32_t m_screenHeight;
    bool m_fit;
    CFont* m_font = nullptr;
    bool m_clickThrough;
};
