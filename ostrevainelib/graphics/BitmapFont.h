#pragma once
// Fonts: every text on screen is drawn with a bitmap font, a texture of
// glyphs ("gfx/fonts/<fontName>.tga") and a descriptor ("<fontName>.fnt")
// giving each byte's rectangle, offsets, advance and kerning pairs. Texts are
// single bytes; a few carry meaning:
//
//   0xA7 + letter   the colour of the letter's colour code from here on (no width)
//   "@" + 3 bytes   a country's flag (24 pixels)
//   0xA4            the gold icon (16 pixels)
//   line feed       a new line when the font has no glyph 10
//
//   bitmapfonts = {
//       bitmapfont = { name = "normal_12" fontName = "normal_12" color = 0xFFFFFFFF
//                      colorcodes = { R = { 255 0 0 } G = { 0 255 0 } } }
//   }
//
// The colour codes of every font go into one table of the process, in the
// order the fonts are read; the first code of a letter wins.
//
// The descriptor is read by position, as its generator lays it out: the
// "info" and "common" lines (only lineHeight is kept), then "char" lines, then
// "kerning" lines. Keys are not compared, so a descriptor in another layout
// reads as a font without glyphs. Glyph ids outside 0 to 255, more than 256
// kerning pairs for a glyph and kerning for a byte without glyph are passed
// over with an error line.
//
// Drawing (TextDrawing.cpp): DrawText lays out a text in a box and draws
// it at once, keeping the vertices of the last 40 texts drawn; text into a
// texture for sprites; flat texts in 3D; the vertices of centred map names.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "graphics/Color.h"
#include "graphics/Graphics.h"
#include "graphics/Matrix.h"
#include "graphics/ObjectType.h"

class CDeviceTexture;
class CVertexBuffer;

struct SKerningPair {
    int32_t second = 0;
    int32_t amount = 0;
};

struct SBitmapGlyph {
    static constexpr size_t kMaxKerningPairs = 256;

    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t xOffset = 0;
    int32_t yOffset = 0;
    int32_t xAdvance = 0;
    std::vector<SKerningPair> kerning;  // at most kMaxKerningPairs, in descriptor order

    // Spaces and the like: never drawn; lines break at them.
    bool IsBlank() const { return height == 0; }
    // The first pair's amount whose second byte is `next`; 0 without one.
    int32_t KerningWith(uint8_t next) const;
};

// A colour code: the letter after 0xA7 and its colour.
struct SColorCode {
    char code = 0;
    CColor color;
};

constexpr int32_t kMaxColorCodes = 256;
int32_t GetColorCodeCount();
// The first code of the letter, or null.
const SColorCode* FindColorCode(char code);
// Appends a code; false (and an error line) when the table is full.
bool AddColorCode(char code, const CColor& color);
// Empties the table (tests only: the program never empties it).
void ClearColorCodes();

// Two 32-bit numbers: a border, a box's size.
struct STextExtent {
    int32_t x = 0;
    int32_t y = 0;
};

// A vertex of the screen texts: position, ARGB colour, texture coordinates (24 bytes).
struct SColoredTextVertex {
    float x, y, z;
    uint32_t color;
    float u, v;
};
// A vertex without colour (20 bytes): texts in textures, boxes, map names, icons.
struct SPlainTextVertex {
    float x, y, z;
    float u, v;
};
static_assert(sizeof(SColoredTextVertex) == 24 && sizeof(SPlainTextVertex) == 20);

// The base of every font: registered under its "name".
class CFont : public CObjectType, public CLostDeviceInterface {
public:
    enum EAlignment : int32_t { ALIGN_LEFT = 0, ALIGN_RIGHT = 1, ALIGN_CENTRE = 2 };

    // Fonts load what they need when read.
    void LoadResources(CGraphics&) override {}
    void ReleaseResources(CGraphics&) override {}

    // Lays the text out and draws it into a texture (the old one reused when
    // its size fits); null for an empty text without background.
    virtual std::unique_ptr<CDeviceTexture> RenderTextToTexture(std::unique_ptr<CDeviceTexture> texture,
                                                                STextExtent& textureSize, STextExtent& boxSize,
                                                                std::string_view text, int32_t background,
                                                                int32_t maxWidth, int32_t fixedHeight,
                                                                STextExtent border, int32_t alignment, bool fixedSize,
                                                                int32_t frames, bool ninePatch) = 0;
    virtual void DrawText3d(std::string_view /*text*/, int32_t /*alignment*/, int32_t /*maxWidth*/,
                            const SVector3& /*origin*/, const SVector3& /*up*/, const SVector3& /*right*/,
                            float /*scale*/, float /*alpha*/) {}
    virtual void DrawText(std::string_view text, int32_t alignment, int32_t placement, int32_t x, int32_t y,
                          int32_t width, int32_t height, int32_t borderX, int32_t borderY,
                          STextExtent& screenSize) = 0;
    virtual int32_t GetTextHeight(std::string_view text) const = 0;
    virtual int32_t GetTextWidth(std::string_view text) const = 0;
    virtual int32_t GetFontHeight() const = 0;
    virtual std::string FitText(std::string_view text, int32_t /*maxWidth*/, int32_t /*maxHeight*/,
                                STextExtent /*border*/) const {
        return std::string(text);
    }
    virtual STextExtent MeasureTextBox(std::string_view /*text*/, int32_t /*maxWidth*/, STextExtent /*border*/) const {
        return {};
    }
    virtual void SetColor(const CColor& color) = 0;
    virtual CColor GetColor() const = 0;
    virtual void RestoreColor() = 0;
    virtual int32_t GetEmWidth() const = 0;
    // Ends a batch of 3D texts.
    virtual void EndBatch() {}
};

class CBitmapFont : public CFont {
public:
    static constexpr int32_t kCacheEntries = 40;

    explicit CBitmapFont(CGraphics& graphics);
    ~CBitmapFont() override;

    // "fontName", "color", "colorcodes"; the rest as every type.
    void ReadToken(CReader& reader, int32_t keyId) override;
    // A block with entries out of place still loads its font.
    void Read(CReader& reader) override;
    // Loads the texture and the descriptor; a descriptor that cannot be
    // opened leaves a font without glyphs (and an error line).
    void OnReadDone() override;
    // Reads a descriptor's text (as the file would give it).
    void ReadDescriptor(CReader& reader);

    std::unique_ptr<CDeviceTexture> RenderTextToTexture(std::unique_ptr<CDeviceTexture> texture,
                                                        STextExtent& textureSize, STextExtent& boxSize,
                                                        std::string_view text, int32_t background, int32_t maxWidth,
                                                        int32_t fixedHeight, STextExtent border, int32_t alignment,
                                                        bool fixedSize, int32_t frames, bool ninePatch) override;
    void DrawText3d(std::string_view text, int32_t alignment, int32_t maxWidth, const SVector3& origin,
                    const SVector3& up, const SVector3& right, float scale, float alpha) override;
    void DrawText(std::string_view text, int32_t alignment, int32_t placement, int32_t x, int32_t y, int32_t width,
                  int32_t height, int32_t borderX, int32_t borderY, STextExtent& screenSize) override;
    int32_t GetTextHeight(std::string_view) const override { return 0; }
    int32_t GetTextWidth(std::string_view text) const override;
    int32_t GetFontHeight() const override { return 0; }
    // The text, or, when it needs more lines than the box holds, its first i
    // bytes ending in " ..." (i being where it overflowed).
    std::string FitText(std::string_view text, int32_t maxWidth, int32_t maxHeight, STextExtent border) const override;
    STextExtent MeasureTextBox(std::string_view text, int32_t maxWidth, STextExtent border) const override;
    void SetColor(const CColor& color) override;
    CColor GetColor() const override;
    void RestoreColor() override;
    int32_t GetEmWidth() const override { return GetTextWidth("O"); }

    // Appends six plain vertices per visible glyph of the centred text,
    // placed in 3D; the count appended.
    int32_t BuildTextMesh(std::vector<SPlainTextVertex>& out, std::string_view text, const SVector3& origin,
                          const SVector3& up, const SVector3& right, float scale) const;
    // The 3 x 3 box of a background texture into the current render target.
    static void DrawCorneredBox(CGraphicsDevice& device, STextExtent border, STextExtent targetSize,
                                STextExtent boxSize, STextExtent backgroundSize);

    // The inline icons; the game draws them.
    virtual void DrawFlagIcon(std::string_view /*tag*/, float /*x*/, float /*y*/) {}
    virtual void DrawGoldIcon(float /*x*/, float /*y*/) {}

    void OnLostDevice() override { ReleaseTextCache(); }
    void OnResetDevice() override {}
    void ReleaseTextCache();

    const std::string& GetFileName() const { return m_fileName; }
    int32_t GetTextureHandle() const { return m_texture; }
    int32_t GetLineHeight() const { return m_lineHeight; }
    const SBitmapGlyph* GetGlyph(uint8_t byte) const { return m_glyphs[byte].get(); }
    int32_t GetGlyphCount() const;
    uint32_t GetArgb() const { return m_color; }
    // The cache entry's key (0: free) and triangle count.
    int32_t GetCacheKey(int32_t entry) const { return m_cache[entry].key; }
    int32_t GetCacheTriangles(int32_t entry) const { return m_cache[entry].triangles; }
    // The key DrawText files a text under.
    static int32_t ComputeTextKey(std::string_view text, int32_t alignment, int32_t placement, int32_t x, int32_t y,
                                  int32_t width, int32_t height, int32_t borderX, int32_t borderY);

protected:
    CGraphics& m_graphics;

private:
    struct SCacheEntry {
        int32_t key = 0;
        int32_t triangles = 0;
        std::unique_ptr<CVertexBuffer> buffer;
    };

    void LoadDescriptor(const std::string& path);
    void ReadColorCodes(CReader& reader);
    // The advance of a glyph with the kerning to the byte after position i.
    int32_t AdvanceAt(const SBitmapGlyph& glyph, std::string_view text, size_t i) const;
    // Texture stage 0 as the screen texts draw: texture x vertex colour, the texture's alpha.
    void SetTextStage(CGraphicsDevice& device) const;
    static void RestoreTextStage(CGraphicsDevice& device);
    void AppendGlyphQuad(std::vector<SColoredTextVertex>& out, const SBitmapGlyph& glyph, float x, float y,
                         uint32_t color) const;
    void DrawGlyphStrip(CGraphicsDevice& device, const SBitmapGlyph& glyph, float x, float y) const;

    int32_t m_screenWidth = 0;
    int32_t m_screenHeight = 0;
    uint32_t m_color = 0;
    uint32_t m_savedColor = 0;
    CColor m_colorObject;
    CColor m_savedColorObject;
    std::string m_fileName;
    std::array<std::unique_ptr<SBitmapGlyph>, 256> m_glyphs;
    int32_t m_lineHeight = 0;
    int32_t m_texture = -1;
    int32_t m_textureWidth = 0;
    int32_t m_textureHeight = 0;
    std::array<SCacheEntry, kCacheEntries> m_cache;
};
