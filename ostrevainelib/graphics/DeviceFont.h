#pragma once
// The device font ("font" inside "fonts"): a system face at a pixel height,
// measured, fitted and drawn by the engine itself from a pre-rendered atlas
// of the face's code-page-1252 glyphs, which fontgen writes for every face and
// height the .gfx files ask for (gfx/fonts/device/<face>_<height>.fnt and
// .tga, the bitmap fonts' layout). No font library is needed at run time.
//
//   fonts = { font = { name = "vic_18" fontName = "DejaVu Sans" height = 14 charSet = "ANSI"
//                      color = 0xFFFFFFFF } }
//
// A face and height without an atlas is one error line: the font then
// measures every text 0 wide and draws nothing. Texts are laid out as the
// device's text layout does: lines at line feeds and, with word breaks, at
// blanks where a line would grow past the rectangle; a line's trailing blanks
// take no width (GetTextWidth counts them by measuring the text with a marker
// byte behind it). Every byte is a glyph of code page 1252, whatever the
// language and "charSet" (kept as read).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "graphics/BitmapFont.h"

// The device text layout's format flags.
enum EDeviceTextFlags : uint32_t {
    DTF_LEFT = 0x000,
    DTF_CENTER = 0x001,
    DTF_RIGHT = 0x002,
    DTF_VCENTER = 0x004,
    DTF_WORDBREAK = 0x010,
    DTF_NOCLIP = 0x100,
    DTF_CALCRECT = 0x400,
};

struct STextRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;

    int32_t Width() const { return right - left; }
    int32_t Height() const { return bottom - top; }
    bool operator==(const STextRect&) const = default;
};

// A text laid out in a rectangle: each line's bytes and width.
struct SDeviceTextLine {
    std::string_view text;
    int32_t width = 0;
};

class CDeviceFont : public CFont {
public:
    // The byte measured behind a text so that its trailing blanks count.
    static constexpr uint8_t kMarkerByte = 0xE4;
    // Texts wrapped into textures are laid at most this high.
    static constexpr int32_t kMaxWrappedHeight = 2000;

    explicit CDeviceFont(CGraphics& graphics);
    ~CDeviceFont() override;

    // The atlas of a face and height, below the data folder, without its
    // extension: "gfx/fonts/device/" + the face in lower case with every
    // other byte than a letter or digit as "_" + "_" + the height.
    static std::string GetAtlasName(const std::string& fontName, uint32_t height);

    // "height", "fontName", "charSet", "color"; the rest as every type.
    void ReadToken(CReader& reader, int32_t keyId) override;
    // Device fonts are never written.
    void Write(CWriter&) const override {}
    // Finds the atlas of the face and height.
    void OnReadDone() override;
    // Reads an atlas's descriptor (as the file would give it); the tests
    // give fixture glyphs this way.
    void ReadAtlasDescriptor(CReader& reader);

    std::unique_ptr<CDeviceTexture> RenderTextToTexture(std::unique_ptr<CDeviceTexture> texture,
                                                        STextExtent& textureSize, STextExtent& boxSize,
                                                        std::string_view text, int32_t background, int32_t maxWidth,
                                                        int32_t fixedHeight, STextExtent border, int32_t alignment,
                                                        bool fixedSize, int32_t frames, bool ninePatch) override;
    // alignment: 0 left, 1 right, 2 centre; placement (anchor) 0, 2 or 4;
    // screenSize is the reference size (0 x 0: the screen's).
    void DrawText(std::string_view text, int32_t alignment, int32_t placement, int32_t x, int32_t y, int32_t width,
                  int32_t height, int32_t borderX, int32_t borderY, STextExtent& screenSize) override;
    int32_t GetTextHeight(std::string_view text) const override;
    int32_t GetTextWidth(std::string_view text) const override;
    int32_t GetFontHeight() const override { return static_cast<int32_t>(m_height); }
    // The text when it fits the box; else its longest prefix of at least 2
    // bytes followed by "..." that fits; else the text.
    std::string FitText(std::string_view text, int32_t maxWidth, int32_t maxHeight, STextExtent border) const override;
    // As the device does it: the result is written only when the text does
    // not fit and a shortened one does; whether it was.
    bool FitText(std::string_view text, std::string& result, int32_t width, int32_t height, STextExtent margins) const;
    STextExtent MeasureTextBox(std::string_view text, int32_t maxWidth, STextExtent border) const override;
    // The size of the text laid out with word breaks in the box less its
    // margins; an empty text leaves the size as it was.
    void MeasureTextBox(std::string_view text, int32_t width, int32_t height, STextExtent margins,
                        STextExtent& size) const;
    void SetColor(const CColor& color) override;
    CColor GetColor() const override;
    void RestoreColor() override;
    int32_t GetEmWidth() const override { return GetTextWidth("O"); }

    // The device layout: the lines of the text in the rectangle with these
    // flags; with DTF_CALCRECT the rectangle becomes the text's own.
    std::vector<SDeviceTextLine> LayoutText(std::string_view text, STextRect& rect, uint32_t flags) const;
    // The rectangle DrawText fills for its arguments and the flags it uses.
    STextRect GetDrawRectangle(int32_t alignment, int32_t placement, int32_t x, int32_t y, int32_t width,
                               int32_t height, int32_t borderX, int32_t borderY, STextExtent& screenSize,
                               uint32_t& flags) const;

    const std::string& GetFontName() const { return m_fontName; }
    const std::string& GetCharSet() const { return m_charSet; }
    uint32_t GetArgb() const { return m_color; }
    // Whether the atlas was found.
    bool HasAtlas() const { return m_atlasFound; }
    int32_t GetLineHeight() const { return m_glyphs.GetLineHeight(); }
    int32_t GetTextureHandle() const { return m_texture; }
    // How often the marker's width was measured (once).
    int32_t GetMarkerMeasures() const { return m_markerMeasures; }

private:
    int32_t ByteWidth(uint8_t byte) const;
    int32_t MarkerWidth() const;
    // Draws the laid lines into the current target of the given size (y
    // down from its top left), the whole set shifted right by shiftX.
    void DrawLines(CGraphicsDevice& device, const std::vector<SDeviceTextLine>& lines, const STextRect& rect,
                   uint32_t flags, int32_t targetWidth, int32_t targetHeight, int32_t shiftX) const;

    CGraphics& m_graphics;
    std::string m_fontName;
    uint32_t m_height = 0;
    std::string m_charSet;
    uint32_t m_color = 0xFFFFFFFFu;
    CColor m_colorObject;
    uint32_t m_savedColor = 0xFFFFFFFFu;
    CColor m_savedColorObject;
    mutable int32_t m_markerWidth = -1;
    mutable int32_t m_markerMeasures = 0;
    // The atlas's glyph table, read by the bitmap font's descriptor reader.
    CBitmapFont m_glyphs;
    bool m_atlasFound = false;
    int32_t m_texture = -1;
    int32_t m_textureWidth = 0;
    int32_t m_textureHeight = 0;
};
