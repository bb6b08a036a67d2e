/*
 * Takes eight number bytes and a text from the input, reads the text into a graphics object that
 * keeps the panels, strips and fonts it makes, and then drives each with the same numbers. Panels
 * and strips are checked by the vertices they build, fonts by the texts and textures they return.
 * No real picture is used: texture sizes come from the numbers, and all fonts get one generated
 * atlas. The read must come before the checks, and the first failure ends the run.
 */
#include "fuzz/panels/PanelTypesHarness.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "core/Blob.h"
#include "core/MemoryFile.h"
#include "data/Keywords.h"
#include "data/Reader.h"
#include "data/TextLexer.h"
#include "graphics/CorneredTileSpriteType.h"
#include "graphics/DeviceFont.h"
#include "graphics/Graphics.h"
#include "graphics/GraphicsDevice.h"
#include "graphics/ResizeableSpriteType.h"
#include "system/Clock.h"

namespace {

// The atlas every fuzzed device font uses: each byte from 32 up a glyph of
// its own small size and advance, the blank none.
std::string FuzzAtlasDescriptor() {
    std::string text =
        "info face=\"Fuzz\" size=10 bold=0 italic=0 charset=\"ANSI\" stretchH=100 smooth=1 aa=1 padding=0,0,0,0 "
        "spacing=1,1\r\ncommon lineHeight=12 base=10 scaleW=64 scaleH=64 pages=1\r\n";
    for (int32_t byte = 32; byte < 256; ++byte) {
        const int32_t width = byte == 32 ? 0 : 1 + byte % 7, height = byte == 32 ? 0 : 2 + byte % 9;
        // The 64 by 64 atlas is laid out in cells of 8, so 64 bytes fill it and later ones share
        // cells. Byte 65 gets x 8, y 0, width 1 + 65 % 7 = 3, height 2 + 65 % 9 = 4 and advance 4.
        text += "char id=" + std::to_string(byte) + " x=" + std::to_string(byte % 8 * 8) + " y=" +
                std::to_string(byte / 8 % 8 * 8) + " width=" + std::to_string(width) + " height=" +
                std::to_string(height) + " xoffset=0 yoffset=1 xadvance=" + std::to_string(width + 1) + " page=0\r\n";
    }
    return text;
}

class CFuzzDeviceFont : public CDeviceFont {
public:
    using CDeviceFont::CDeviceFont;
    // The fixed atlas in place of a file the input would name.
    void OnReadDone() override {
        // The descriptor goes through the ordinary reader, so a font here is filled in by the same
        // parsing as one from a file. It is built again for each font.
        CBlob bytes;
        const std::string descriptor = FuzzAtlasDescriptor();
        bytes.Append(reinterpret_cast<const uint8_t*>(descriptor.data()), descriptor.size());
        CReader reader(std::make_unique<CTextLexer>(std::make_unique<CMemoryFile>(bytes, false, CFile::KIND_TEXT)),
                       "atlas.fnt");
        ReadAtlasDescriptor(reader);
    }
};

class CFuzzPanelGraphics : public CGraphics {
public:
    static constexpr int32_t kScreen = 256;

    CFuzzPanelGraphics()
        : CGraphics(std::make_unique<CNullGraphicsDevice>(kScreen, kScreen), kScreen, kScreen,
                    std::make_unique<CNullClock>()) {}

    // The types are made here but never loaded: no name of the input reaches the disc.
    std::unique_ptr<CObjectType> CreateType(CReader& /*reader*/, int32_t keyId) override {
        switch (keyId) {
            case KW_CORNEREDTILESPRITETYPE: return Keep(panels, std::make_unique<CCorneredTileSpriteType>(*this));
            case KW_RESIZEABLESPRITETYPE: return Keep(strips, std::make_unique<CResizeableSpriteType>(*this));
            case KW_FONT: return Keep(fonts, std::make_unique<CFuzzDeviceFont>(*this));
            default: return nullptr;
        }
    }

    std::vector<CCorneredTileSpriteType*> panels;
    std::vector<CResizeableSpriteType*> strips;
    std::vector<CDeviceFont*> fonts;

private:
    // Notes the pointer, then hands ownership to the caller. The lists serve only to find the
    // types again after the read.
    template <class List, class Type>
    std::unique_ptr<CObjectType> Keep(List& list, std::unique_ptr<Type> type) {
        list.push_back(type.get());
        return type;
    }
};

// Needed beside the range tests: a NaN compares false with every limit, so it would otherwise
// count as inside.
bool IsFinitePanelVertex(const SPlainTextVertex& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.u) && std::isfinite(v.v);
}

// The numbers of the input's first bytes.
struct SFuzzPanelNumbers {
    int32_t textureWidth;
    int32_t textureHeight;
    int32_t width;
    int32_t height;
    uint16_t state;
    int32_t margin;
    float time;
};

// Bytes past the end read as 0, so a short input still gives numbers. Texture sides run from 0 to
// 255, and a side of 0 is a case the types must survive.
SFuzzPanelNumbers ReadFuzzPanelNumbers(const uint8_t* data, size_t size) {
    auto byte = [&](size_t i) { return i < size ? int32_t(data[i]) : 0; };
    SFuzzPanelNumbers n;
    n.textureWidth = byte(0);
    n.textureHeight = byte(1);
    // Boxes up to 4,095 a side, some negative.
    n.width = ((byte(2) << 4) | (byte(3) >> 4)) - 64;
    // The width and height share byte 3, each taking twelve bits before 64 is subtracted. The
    // bytes 0x0C 0x8A 0x04 give a width of 0x0C8 - 64 = 136 and a height of 0xA04 - 64 = 2500.
    n.height = (((byte(3) & 15) << 8) | byte(4)) - 64;
    n.state = static_cast<uint16_t>(byte(5) % 7);
    n.margin = byte(6) % 40;
    // Sixteenths, from 0 to just under 16; byte 0x18 gives 1.5.
    n.time = static_cast<float>(byte(7)) / 16.0f;
    return n;
}

std::string CheckFuzzedPanel(CFuzzPanelGraphics& graphics, CCorneredTileSpriteType& panel, const SFuzzPanelNumbers& n) {
    // Only the texture's sizes are given, with no texture behind them, because the vertices are
    // worked out from sizes alone.
    panel.UseTexture(nullptr, n.textureWidth, n.textureHeight);
    panel.SetSize(n.width, n.height);
    // State 0, the input's own state and the largest 16-bit value, which lies far beyond any
    // likely frame count.
    for (uint16_t state : {uint16_t(0), n.state, uint16_t(0xFFFF)}) {
        panel.Render(graphics, graphics.GetDevice(), SMatrix{}, 0.0f, state, 0);
        const std::vector<SPlainTextVertex>& vertices = panel.GetVertices();
        // A tile is two triangles of six vertices, so another remainder means a tile was cut
        // short. The count must stay below the limit here, while a strip may reach its own.
        if (vertices.size() % 6 != 0 || static_cast<int32_t>(vertices.size()) >= CCorneredTileSpriteType::kMaxVertices)
            return "a panel of " + std::to_string(vertices.size()) + " vertices";
        // The limits come from the size the panel reports, not from the numbers it was given, so
        // any correction the type makes is taken into account.
        const float w = static_cast<float>(panel.GetSize().x), h = static_cast<float>(panel.GetSize().y);
        // Corners are never scaled: a box smaller than its borders has them
        // reach past it, by a border at most.
        const float bx = static_cast<float>(std::max(panel.GetBorderSize().x, 0));
        const float by = static_cast<float>(std::max(panel.GetBorderSize().y, 0));
        // For a box of 136 by 100 with borders of 8, x may run from -8.5 to 143.5 and y from 8.5
        // down to -108.5.
        for (const SPlainTextVertex& v : vertices) {
            // x from 0 to w, y from -1 to h, less half a pixel and y turned up.
            if (!IsFinitePanelVertex(v) || v.x < -bx - 0.5f || v.x > w + bx - 0.5f || v.y > by + 0.5f ||
                v.y < -h - by - 0.5f)
                return "a panel vertex at " + std::to_string(v.x) + ", " + std::to_string(v.y) + " outside " +
                       std::to_string(w) + " x " + std::to_string(h);
        }
    }
    return std::string();
}

std::string CheckFuzzedStrip(CFuzzPanelGraphics& graphics, CResizeableSpriteType& strip, const SFuzzPanelNumbers& n) {
    strip.UseTexture(nullptr, n.textureWidth, n.textureHeight);
    strip.SetSize(n.width, n.height);
    const int32_t frames = strip.GetFrameCount();
    // The last value is the first that no longer fits in 16 bits, so a cut to 16 bits would turn
    // it into 0.
    for (int32_t value : {0, int32_t(n.state), 0x10000}) {
        const int32_t frame = strip.GetFrameAt(n.time, value);
        // Frame 0 is allowed even when the strip has no frames, as with a frame count of 0 in the
        // text; any other frame must be below the count.
        if (frame < 0 || (frame != 0 && frame >= frames)) return "strip frame " + std::to_string(frame);
        std::vector<SPlainTextVertex> vertices;
        strip.BuildTiles(frame, vertices);
        if (vertices.size() % 6 != 0 || static_cast<int32_t>(vertices.size()) > CResizeableSpriteType::kMaxVertices)
            return "a strip of " + std::to_string(vertices.size()) + " vertices";
        const float w = static_cast<float>(strip.GetSize().x), h = static_cast<float>(strip.GetSize().y);
        // Unlike a panel, a strip gets no allowance for borders, and its y is not turned up. At
        // 120 by 24, x must lie in -0.5 to 119.5 and y in -0.5 to 23.5.
        for (const SPlainTextVertex& v : vertices)
            if (!IsFinitePanelVertex(v) || v.x < -0.5f || v.x > w - 0.5f || v.y < -0.5f || v.y > h - 0.5f)
                return "a strip vertex at " + std::to_string(v.x) + ", " + std::to_string(v.y) + " outside " +
                       std::to_string(w) + " x " + std::to_string(h);
        strip.Render(graphics, graphics.GetDevice(), SMatrix{}, n.time, value, 0);
    }
    return std::string();
}

// Taking 1 away flips the lowest set bit and those under it, so the result is 0 only for a single
// bit: 64 & 63 is 0, but 96 & 95 is 64. The first test rules out 0 and negative sides.
bool IsPowerOfTwoSide(int32_t side) { return side > 0 && (side & (side - 1)) == 0; }

std::string CheckFuzzedFont(CFuzzPanelGraphics& /*graphics*/, CDeviceFont& font, std::string_view text,
                            const SFuzzPanelNumbers& n) {
    // The cap bounds the time spent on one input, since the text is wrapped, measured and drawn
    // several times.
    text = text.substr(0, 600);
    if (font.GetTextWidth(text) < 0) return "a negative width";
    // Small negative sizes stay in, while large ones are cut so that the text texture stays small;
    // a height of 748 becomes 400.
    const int32_t width = std::clamp(n.width, -8, 400), height = std::clamp(n.height, -8, 400);
    const STextExtent margins{n.margin, n.margin / 2};
    // A marker value, so that a write by FitText can be noticed even when it returns false.
    std::string fitted = "unchanged";
    if (font.FitText(text, fitted, width, height, margins)) {
        // A fitted text keeps at least two characters before the dots, and they must be the start
        // of the original: "Hello world" may become "Hello...", where the first 5 of 8 characters
        // are compared.
        if (fitted.size() < 5 || fitted.compare(fitted.size() - 3, 3, "...") != 0 ||
            text.substr(0, fitted.size() - 3) != std::string_view(fitted).substr(0, fitted.size() - 3))
            return "a fitted text that is no prefix with \"...\"";
    } else if (fitted != "unchanged") {
        return "FitText wrote a result it did not report";
    }
    STextExtent size;
    // From here to the texture the results are not compared; the calls only have to survive the
    // sizes and margins, negative sizes included.
    font.MeasureTextBox(text, width, height, margins, size);
    font.GetTextHeight(text);
    STextExtent screen;
    font.DrawText(text, n.state % 3, (n.state % 3) * 2, n.margin, n.margin, width, height, margins.x, margins.y, screen);
    STextExtent textureSize, boxSize;
    const int32_t frames = 1 + n.state % 3;
    // Negative sizes are raised to 0 for this call only. It may return no texture, and then the
    // sizes are not checked.
    auto texture = font.RenderTextToTexture(nullptr, textureSize, boxSize, text, -1, std::max(width, 0),
                                            std::max(height, 0), margins, n.state % 3, n.state > 3, frames,
                                            (n.state & 1) != 0);
    if (texture && (!IsPowerOfTwoSide(textureSize.x) || !IsPowerOfTwoSide(textureSize.y)))
        return "a text texture of " + std::to_string(textureSize.x) + " x " + std::to_string(textureSize.y);
    return std::string();
}

}  // namespace

std::string FuzzPanelTypes(const uint8_t* data, size_t size) {
    const SFuzzPanelNumbers numbers = ReadFuzzPanelNumbers(data, size);
    // At most the eight number bytes are skipped, so a shorter input leaves an empty text instead
    // of a wrapped length.
    const size_t skip = std::min<size_t>(size, 8);
    CFuzzPanelGraphics graphics;
    CBlob bytes;
    bytes.Append(data + skip, size - skip);
    CReader reader(std::make_unique<CTextLexer>(std::make_unique<CMemoryFile>(bytes, false, CFile::KIND_TEXT)),
                   "fuzz.gfx");
    graphics.Read(reader);
    for (CCorneredTileSpriteType* panel : graphics.panels)
        if (std::string failure = CheckFuzzedPanel(graphics, *panel, numbers); !failure.empty()) return failure;
    for (CResizeableSpriteType* strip : graphics.strips)
        if (std::string failure = CheckFuzzedStrip(graphics, *strip, numbers); !failure.empty()) return failure;
    // The bytes that were parsed as a .gfx file serve again as the text to fit and draw, so an
    // input controls both the fonts and what they show. The view points into the caller's data and
    // copies nothing.
    const std::string_view text(reinterpret_cast<const char*>(data) + skip, size - skip);
    for (CDeviceFont* font : graphics.fonts) {
        if (std::string failure = CheckFuzzedFont(graphics, *font, text, numbers); !failure.empty()) return failure;
        }
    return std::string();
}

// Each seed starts with eight number bytes, given with their length because they contain zeros.
// The strip's decode to 120 by 24, the same size its text asks for, and its second type has no
// frames. The font's give a box of 56 by 748, and its trailing line of text puts bytes above 127
// through the wrapping.
std::vector<std::pair<std::string, std::string>> MakePanelTypesSeeds() {
    return {
        {"panel.gfx",
         std::string("\x60\x20\x0C\x8A\x04\x03\x08\x18", 8) +
             "spriteTypes = {\r\n\tcorneredTileSpriteType = {\r\n\t\tname = \"GFX_panel\"\r\n"
             "\t\ttextureFile = \"panel.tga\"\r\n\t\tnoOfFrames = 3\r\n\t\tsize = { x = 200 y = 100 }\r\n"
             "\t\tborderSize = { x = 8 y = 8 }\r\n\t\teffectFile = \"gfx\\FX\\buttonstate.fx\"\r\n\t}\r\n}\r\n"},
        {"strip.gfx",
         std::string("\x40\x10\x0B\x80\x58\x00\x00\x18", 8) +
             "spriteTypes = {\r\n\tresizeableSpriteType = {\r\n\t\tname = \"GFX_strip\"\r\n"
             "\t\ttextureFile = \"strip.tga\"\r\n\t\tnoOfFrames = 4\r\n\t\tdefaultAnimationTime = 1.0\r\n"
             "\t\tsize = { x = 120 y = 24 }\r\n\t}\r\n\tresizeableSpriteType = {\r\n\t\tname = \"GFX_none\"\r\n"
             "\t\tnoOfFrames = 0\r\n\t\tdefaultAnimationTime = 0\r\n\t}\r\n}\r\n"},
        {"font.gfx",
         std::string("\x00\x00\x07\x83\x2C\x05\x04\x00", 8) +
             "fonts = {\r\n\tfont = {\r\n\t\tname = \"device_14\"\r\n\t\tfontName = \"DejaVu Sans\"\r\n"
             "\t\theight = 14\r\n\t\tcharSet = \"ANSI\"\r\n\t\tcolor = 0xFFFFFFFF\r\n\t}\r\n}\r\n"
             "# \xC4 \xF6 \xE9 and a long line of words to wrap and fit with dots at the end\r\n"},
    };
}
