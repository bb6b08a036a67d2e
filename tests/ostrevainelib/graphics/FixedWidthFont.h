#pragma once
// A font for layout tests: every byte 8 pixels wide (the em, "O", too), a
// font height to choose (0 as every bitmap font answers). It draws nothing but
// records each DrawText, and cuts texts to fit by whole bytes with " ...".
#include <memory>
#include <string>
#include <vector>

#include "graphics/BitmapFont.h"
#include "graphics/GraphicsDevice.h"

class CFixedWidthFont : public CFont {
public:
    static constexpr int32_t kGlyphWidth = 8;

    struct SDrawCall {
        std::string text;
        int32_t alignment, placement, x, y, width, height, borderX, borderY;
        CColor color;
    };

    explicit CFixedWidthFont(int32_t fontHeight = 0) : m_fontHeight(fontHeight) {}

    std::unique_ptr<CDeviceTexture> RenderTextToTexture(std::unique_ptr<CDeviceTexture> texture, STextExtent&,
                                                        STextExtent&, std::string_view, int32_t, int32_t, int32_t,
                                                        STextExtent, int32_t, bool, int32_t, bool) override {
        return texture;
    }
    void DrawText(std::string_view text, int32_t alignment, int32_t placement, int32_t x, int32_t y, int32_t width,
                  int32_t height, int32_t borderX, int32_t borderY, STextExtent& screenSize) override {
        draws.push_back({std::string(text), alignment, placement, x, y, width, height, borderX, borderY, m_color});
        screenSize = {800, 600};
    }
    int32_t GetTextHeight(std::string_view) const override { return m_fontHeight; }
    int32_t GetTextWidth(std::string_view text) const override {
        return kGlyphWidth * static_cast<int32_t>(text.size());
    }
    int32_t GetFontHeight() const override { return m_fontHeight; }
    // Whole bytes that fit one line of the inner width, then " ..." when cut.
    std::string FitText(std::string_view text, int32_t maxWidth, int32_t, STextExtent border) const override {
        const int32_t inner = maxWidth - 2 * border.x;
        if (GetTextWidth(text) <= inner) return std::string(text);
        const int32_t keep = std::max(0, (inner - GetTextWidth(" ...")) / kGlyphWidth);
        return std::string(text.substr(0, static_cast<size_t>(keep))) + " ...";
    }
    // One line as wide as the text, 10 high, with the borders.
    STextExtent MeasureTextBox(std::string_view text, int32_t, STextExtent border) const override {
        return {GetTextWidth(text) + 2 * border.x, 10 + 2 * border.y};
    }
    void SetColor(const CColor& color) override {
        m_saved = m_color;
        m_color = color;
    }
    CColor GetColor() const override { return m_color; }
    void RestoreColor() override { m_color = m_saved; }
    int32_t GetEmWidth() const override { return GetTextWidth("O"); }

    std::vector<SDrawCall> draws;

private:
    int32_t m_fontHeight;
    CColor m_color;
    CColor m_saved;
};
