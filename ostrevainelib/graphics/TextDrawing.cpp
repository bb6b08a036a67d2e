// The bitmap font's drawing: DrawText with its cache of the last 40 texts'
// vertices, text into a texture (over an optional 3 x 3 background box),
// flat texts in 3D and the vertices of centred map names.
//
// Screen texts are laid out in a space whose origin is the screen's centre,
// y growing upwards; their quads are shifted by half a pixel, so that with
// the 2D pass's own half-pixel shift every glyph texel lands on one pixel.
#include <algorithm>
#include <cstring>
#include <vector>

#include "graphics/BitmapFont.h"
#include "graphics/GraphicsDevice.h"
#include "graphics/MathTables.h"
#include "graphics/TextureHandler.h"

namespace {

// The byte after this one picks a colour; the pair itself takes no width.
constexpr uint8_t kDrawColourCode = 0xA7;
constexpr uint8_t kDrawGoldIcon = 0xA4;
// Pixels the pen moves for an icon, used by layout and drawing alike: if the two differed, the
// text after an icon would not sit where its line was measured.
constexpr int32_t kDrawFlagWidth = 24;
constexpr int32_t kDrawGoldWidth = 16;
constexpr int32_t kDrawDefaultWidth = 320;
constexpr size_t kDrawTextLimit = 1024;
// The layout loops stop once this many lines are closed; text after that point is dropped.
constexpr int32_t kDrawMaxLines = 55;
// DrawText flushes when more quads than this have gathered, so a text kept for the cache has at
// most 193: 193 * 6 = 1,158 vertices of 24 bytes, or 27,792 bytes, which fits the cache buffer
// below. A value above 200 would let the copy run past that buffer.
constexpr int32_t kDrawFlushQuads = 193;
constexpr size_t kDraw3dLimit = 99;
constexpr int64_t kDrawCacheBufferBytes = 28800;  // 1,200 coloured vertices
constexpr uint32_t kColouredTextFormat = FVF_XYZ | FVF_DIFFUSE | FVF_TEX1;
constexpr uint32_t kPlainTextFormat = FVF_XYZ | FVF_TEX1;
// The alpha byte is 0, so texels that neither the background nor a glyph touches stay transparent.
constexpr uint32_t kRenderedTextClear = 0x00FFFF99;
// World units per text pixel at scale 1: with a right vector of length 1, a glyph 20 pixels wide
// covers 1 unit.
constexpr float kText3dUnit = 0.05f;
// Where DrawText3d puts the top of its first line, in text pixels along the up vector: 15 * 0.05 =
// 0.75 units at scale 1.
constexpr float kText3dTop = 15.0f;

// The layout scratch shared by every font (drawing happens on one thread).
// The buffers grow as a text needs; none is ever overrun.
struct STextDrawScratch {
    // DrawText's own copy of the text, already cut to the limit.
    std::string text;
    // The run collected since the last blank or line end; it joins the line once it is known on
    // which line it belongs.
    std::string word;
    // The laid-out text, with the line feeds of the layout in it; the drawing loops walk this and
    // not the caller's text.
    std::string line;
    // Width in pixels of the lines in `line`, in order; the line starts are computed from it.
    std::vector<int32_t> widths;
    std::vector<SColoredTextVertex> vertices;
};

STextDrawScratch& DrawScratch() {
    // Made on the first call and kept, so the buffers hold on to their capacity between texts. The
    // drawing loops read `line` through a view, so nothing called from inside them may lay out
    // another text with this scratch.
    static STextDrawScratch scratch;
    return scratch;
}

// An empty text counts as blank too, since all_of holds for an empty range. Three or more blanks
// are not caught here and go through the normal layout.
bool IsShortBlankText(std::string_view text) {
    if (text.size() >= 3) return false;
    return std::all_of(text.begin(), text.end(), [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; });
}

// Appends up to `count` bytes after position i to the word; moves i past them.
void TakeFollowingBytes(std::string_view text, size_t& i, size_t count, std::string& word) {
    // The end is clipped to the text, so a tag cut off at the end gives fewer bytes: in "a@GE"
    // with i = 1 and count 3, end is 4, "GE" is appended and i becomes 3. On the last byte nothing
    // is appended and i stays, and the caller's ++i then ends its loop.
    const size_t end = std::min(text.size(), i + 1 + count);
    word.append(text.substr(i + 1, end - (i + 1)));
    i = end - 1;
}

// A colour code, a flag (@ and three letters) or the gold icon at text[i]:
// its following bytes join the word, the width it takes joins the line's w
// and the word's run. False for any other byte.
bool TakeTextMarkup(std::string_view text, size_t& i, std::string& word, int32_t& w, int32_t& run) {
    // The caller has already put text[i] itself into the word. Icon widths go into both w and run,
    // so that an icon inside a word moves to the next line together with it.
    const uint8_t byte = static_cast<uint8_t>(text[i]);
    if (byte == kDrawColourCode) {
        TakeFollowingBytes(text, i, 1, word);
        return true;
    }
    if (byte == '@') {
        TakeFollowingBytes(text, i, 3, word);
        w += kDrawFlagWidth;
        run += kDrawFlagWidth;
        return true;
    }
    if (byte == kDrawGoldIcon) {
        w += kDrawGoldWidth;
        run += kDrawGoldWidth;
        return true;
    }
    return false;
}

// A glyph's two triangles wind opposite ways (left bottom, right bottom,
// left top; right top, right bottom, left top), so culling would drop half
// of every glyph: texts draw with culling off, and the mode is put back.
class CTextDrawingCullGuard {
public:
    // The old mode is read in the initialiser list, before the body overwrites it.
    explicit CTextDrawingCullGuard(CGraphicsDevice& device)
        : m_device(device), m_cull(device.GetRenderState(RS_CULLMODE)) {
        device.SetRenderState(RS_CULLMODE, CULL_NONE);
    }
    ~CTextDrawingCullGuard() { m_device.SetRenderState(RS_CULLMODE, m_cull); }
    // A copy would put the mode back a second time, possibly while the text is still being drawn.
    CTextDrawingCullGuard(const CTextDrawingCullGuard&) = delete;
    CTextDrawingCullGuard& operator=(const CTextDrawingCullGuard&) = delete;

private:
    CGraphicsDevice& m_device;
    uint32_t m_cull;
};

SVector3 PlaceText3d(const SVector3& origin, const SVector3& up, const SVector3& right, float px, float py,
                     float factor) {
    // px runs along `right` and py along `up`, both in text pixels; factor turns them into world
    // units.
    return origin + right * (px * factor) + up * (py * factor);
}

// The plane a flat 3D text is laid in: its origin, axes and the size of one text pixel.
struct SText3dPlane {
    const SVector3& origin;
    const SVector3& up;
    const SVector3& right;
    float factor;
};

// Appends the two triangles of one glyph with its pen at (penX, lineTop); makeVertex turns a placed corner and its
// texture coordinates into the vertex kind the caller draws.
template <class TVertex, class TMakeVertex>
void AppendText3dGlyph(std::vector<TVertex>& out, const SBitmapGlyph& glyph, float penX, float lineTop, float tw,
                       float th, const SText3dPlane& plane, TMakeVertex makeVertex) {
    // The offsets are counted from the pen, right and down, while y grows upwards: pen 10, xOffset
    // 1 and width 8 give 11 to 19; lineTop 15, yOffset 3 and height 10 give a top of 12 and a
    // bottom of 2.
    const float left = penX + static_cast<float>(glyph.xOffset);
    const float rightX = left + static_cast<float>(glyph.width);
    const float top = lineTop - static_cast<float>(glyph.yOffset);
    const float bottom = top - static_cast<float>(glyph.height);
    const float u0 = static_cast<float>(glyph.x) / tw, u1 = static_cast<float>(glyph.x + glyph.width) / tw;
    // v grows downwards in the texture, so the glyph's top edge takes v0 and its bottom edge v1.
    const float v0 = static_cast<float>(glyph.y) / th, v1 = static_cast<float>(glyph.y + glyph.height) / th;
    auto corner = [&](float px, float py, float u, float v) {
        return makeVertex(PlaceText3d(plane.origin, plane.up, plane.right, px, py, plane.factor), u, v);
    };
    const TVertex lb = corner(left, bottom, u0, v1), rb = corner(rightX, bottom, u1, v1);
    const TVertex lt = corner(left, top, u0, v0), rt = corner(rightX, top, u1, v0);
    out.insert(out.end(), {lb, rb, lt, rt, rb, lt});
}

}  // namespace

// Hashes the text and the layout arguments into the number by which DrawText finds a cached text.
// An argument added to the layout must be mixed in here as well, or a text would be drawn from
// vertices placed for another value of it.
int32_t CBitmapFont::ComputeTextKey(std::string_view text, int32_t alignment, int32_t placement, int32_t x, int32_t y,
                                    int32_t width, int32_t height, int32_t borderX, int32_t borderY) {
    uint32_t h = 0;
    // Bytes are widened as signed whatever the compiler's char is, so 0xA7 counts as -89. The sum
    // is unsigned because it is meant to wrap. "AB" gives 65 * 61 = 3,965, then (3,965 + 66) * 61
    // = 245,891.
    for (char c : text) h = (h + static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(c)))) * 61u;
    auto u = [](int32_t v) { return static_cast<uint32_t>(v); };
    h += 7u * u(borderX) + 3u * ((u(x) + u(width)) * 1637u + u(y) + u(placement)) + 31u * (u(height) + u(y)) +
         13u * u(x) + 11u * u(borderY) + 5u * u(alignment);
    return static_cast<int32_t>(h);
}

// Prepares stage 0 for coloured text vertices; RestoreTextStage is its counterpart and has to
// follow the draw.
void CBitmapFont::SetTextStage(CGraphicsDevice& device) const {
    // The coverage blends over what is there: the factors are set here too,
    // since a device reset puts them back to ONE / ZERO (a glyph would then
    // paint its whole rectangle's colour).
    device.SetRenderState(RS_ALPHABLENDENABLE, 1);
    device.SetRenderState(RS_SRCBLEND, BLEND_SRCALPHA);
    device.SetRenderState(RS_DESTBLEND, BLEND_INVSRCALPHA);
    // Colour is the font texture times the vertex colour, while alpha comes from the texture
    // alone, so the alpha byte of a vertex colour has no effect with this setup. DrawText3d sets
    // its own stage because it needs that byte for fading.
    device.SetTextureStageState(0, TSS_COLOROP, TOP_MODULATE);
    device.SetTextureStageState(0, TSS_COLORARG1, TA_TEXTURE);
    device.SetTextureStageState(0, TSS_COLORARG2, TA_DIFFUSE);
    device.SetTextureStageState(0, TSS_ALPHAOP, TOP_SELECTARG1);
    device.SetTextureStageState(0, TSS_ALPHAARG1, TA_TEXTURE);
}

// Puts back just the second colour argument and the alpha operation, to the same values
// RenderTextToTexture leaves behind. Blending stays on.
void CBitmapFont::RestoreTextStage(CGraphicsDevice& device) {
    device.SetTextureStageState(0, TSS_COLORARG2, TA_CURRENT);
    device.SetTextureStageState(0, TSS_ALPHAOP, TOP_MODULATE);
}

// Appends six vertices for one glyph with the pen at (x, y), y growing upwards. For x = -295,
// xOffset 1 and width 8 the quad runs from -293.5 to -285.5; for y = 245, yOffset 3 and height 10
// from 242.5 down to 232.5.
void CBitmapFont::AppendGlyphQuad(std::vector<SColoredTextVertex>& out, const SBitmapGlyph& glyph, float x, float y,
                                  uint32_t color) const {
    const float left = x + static_cast<float>(glyph.xOffset) + 0.5f;
    const float right = left + static_cast<float>(glyph.width);
    const float top = y - static_cast<float>(glyph.yOffset) + 0.5f;
    const float bottom = top - static_cast<float>(glyph.height);
    // A size of 0 is replaced by 1, so that the divisions below stay finite.
    const float tw = m_textureWidth > 0 ? static_cast<float>(m_textureWidth) : 1.0f;
    const float th = m_textureHeight > 0 ? static_cast<float>(m_textureHeight) : 1.0f;
    const float u0 = static_cast<float>(glyph.x) / tw, u1 = static_cast<float>(glyph.x + glyph.width) / tw;
    const float v0 = static_cast<float>(glyph.y) / th, v1 = static_cast<float>(glyph.y + glyph.height) / th;
    const SColoredTextVertex lb{left, bottom, 1.0f, color, u0, v1}, rb{right, bottom, 1.0f, color, u1, v1};
    const SColoredTextVertex lt{left, top, 1.0f, color, u0, v0}, rt{right, top, 1.0f, color, u1, v0};
    out.insert(out.end(), {lb, rb, lt, rt, rb, lt});
}

// Draws a screen text in one of two ways: from a cached vertex buffer when the key is known, or by
// laying the text out into lines, placing them, building the glyph quads and, where possible,
// storing these for the next call. A width of 0 centres the text on the screen and leaves x, y,
// alignment and placement without effect on its position.
void CBitmapFont::DrawText(std::string_view text, int32_t alignment, int32_t placement, int32_t x, int32_t y,
                           int32_t width, int32_t height, int32_t borderX, int32_t borderY, STextExtent& screenSize) {
    // Set before the early returns, so the caller gets the screen size even when nothing is drawn.
    screenSize = {m_screenWidth, m_screenHeight};
    STextDrawScratch& s = DrawScratch();
    // The cut comes before the key is computed, so bytes beyond the limit influence neither the
    // key nor the picture.
    s.text.assign(text.substr(0, std::min(text.size(), kDrawTextLimit)));
    s.word.clear();
    s.line.clear();
    s.widths.clear();
    const std::string_view t = s.text;
    if (IsShortBlankText(t)) return;

    CGraphicsDevice& device = m_graphics.GetDevice();
    // Declared ahead of the cache lookup, because the cached path draws the same glyph triangles
    // and returns early; the destructor covers both ways out.
    const CTextDrawingCullGuard cullOff(device);
    const CDeviceTexture* fontTexture = m_graphics.GetTextureHandler().GetTexture(m_texture);
    const int32_t key = ComputeTextKey(t, alignment, placement, x, y, width, height, borderX, borderY);
    int32_t freeEntry = -1;
    for (int32_t e = 0; e < kCacheEntries; ++e) {
        SCacheEntry& entry = m_cache[e];
        // Key 0 marks an unused entry. The first one is remembered for storing this text if no
        // entry matches.
        if (entry.key == 0) {
            if (freeEntry < 0) freeEntry = e;
            continue;
        }
        if (entry.key != key || !entry.buffer) continue;
        // A hit moves to the front, away from the last entry, which is the one overwritten when
        // the cache is full. After the swap `entry` refers to the former front entry, so the code
        // below has to use m_cache[0].
        std::swap(m_cache[e], m_cache[0]);
        SetTextStage(device);
        device.SetTexture(0, fontTexture);
        device.SetVertexFormat(kColouredTextFormat);
        device.SetStreamSource(m_cache[0].buffer.get(), sizeof(SColoredTextVertex));
        device.DrawPrimitive(PRIM_TRIANGLELIST, 0, m_cache[0].triangles);
        RestoreTextStage(device);
        return;
    }

    // Layout: line feeds inserted where the lines break, each line's width kept.
    const int32_t maxWidth = width != 0 ? width : kDrawDefaultWidth;
    // w is the width of the current line including the unfinished run, run the width of that run
    // alone, so w - run is what the line keeps if the run moves down. `lines` counts the closed
    // lines.
    int32_t w = 0, run = 0, lines = 0, widest = 0;
    for (size_t i = 0; i < t.size() && lines < kDrawMaxLines; ++i) {
        const uint8_t byte = static_cast<uint8_t>(t[i]);
        s.word += t[i];
        if (byte == '$' || byte == kDrawColourCode) {
            TakeFollowingBytes(t, i, 1, s.word);
            continue;
        }
        if (byte == '@') {
            TakeFollowingBytes(t, i, 3, s.word);
            w += kDrawFlagWidth;
            continue;
        }
        if (byte == kDrawGoldIcon) {
            w += kDrawGoldWidth;
            continue;
        }
        // A byte with no glyph that is not a line end adds no width, but stays in the word; the
        // drawing loop passes over it as well.
        const SBitmapGlyph* glyph = m_glyphs[byte].get();
        if (glyph) {
            const int32_t advance = AdvanceAt(*glyph, t, i);
            w += advance;
            run += advance;
            if (glyph->IsBlank()) {
                // The blank ends a run, so now it is decided where the run goes. With maxWidth
                // 100, no border, w = 110 and run = 40, the line is closed with width 70 and the
                // run starts the next one with w = 40. The line feed must be added before the word
                // is.
                if (w + 2 * borderX >= maxWidth) {
                    s.line += '\n';
                    s.widths.push_back(w - run);
                    ++lines;
                    w = run;
                }
                s.line += s.word;
                s.word.clear();
                run = 0;
                widest = std::max(widest, w);
            } else if (!s.line.empty() && w + 2 * borderX >= maxWidth && run > 50) {
                s.line += '\n';
                s.line += s.word;
                s.word.clear();
                s.widths.push_back(w - run);
                ++lines;
                w = run;
                run = 0;
                widest = maxWidth - 2 * borderX;
            }
        } else if (byte == 10 || byte == 13) {
            widest = std::max(widest, w);
            s.line += s.word;
            s.word.clear();
            s.widths.push_back(w);
            ++lines;
            w = 0;
            run = 0;
        }
    }
    int32_t lastWidth = w;
    // No blank follows the last run, so its break is decided here. A run wider than the whole box
    // gets no line feed, as a new line would not hold it either. Otherwise, with maxWidth 100, w =
    // 130 and run = 40, the line keeps 90 and the last line is 40 wide.
    if (run > maxWidth) {
        s.line += s.word;
        lastWidth = run;
    } else if (w + 2 * borderX > maxWidth) {
        s.line += '\n';
        s.line += s.word;
        s.widths.push_back(w - run);
        ++lines;
        lastWidth = run;
    } else {
        s.line += s.word;
    }
    // Each counted line has pushed one width, and this is the one for the open last line: the
    // vector holds lines + 1 entries.
    s.widths.push_back(lastWidth);
    widest = std::max(widest, lastWidth);

    // Placement, in the y-up space whose origin is the screen's centre.
    const float halfW = static_cast<float>(m_screenWidth) / 2.0f;
    const float halfH = static_cast<float>(m_screenHeight) / 2.0f;
    float top = 0.0f;
    // Left end of line k on the screen. With a screen 800 wide, x = 100 and a border of 5, a
    // left-aligned line in placement 0 starts at 100 - 400 + 5 = -295.
    auto lineStart = [&](size_t k) -> float {
        // An index past the last width counts as an empty line.
        const float wk = static_cast<float>(k < s.widths.size() ? s.widths[k] : 0);
        if (width == 0) return -wk / 2.0f;  // centred on the screen
        switch (placement) {
            case 0: {
                const float left = static_cast<float>(x) - halfW + static_cast<float>(borderX);
                if (alignment == ALIGN_RIGHT) return static_cast<float>(x) - halfW + static_cast<float>(width) - wk;
                if (alignment == ALIGN_CENTRE) return left + static_cast<float>(width) / 2.0f - wk / 2.0f;
                return left;
            }
            case 2: {
                // No right edge is given here: right-aligned lines start at the left one.
                const float left = static_cast<float>(x) - halfW + static_cast<float>(borderX);
                if (alignment == ALIGN_CENTRE) return left + static_cast<float>(width) / 2.0f - wk / 2.0f;
                return left;
            }
            case 4: {
                // Centre-origin with y down: x is the centre; left and right
                // lines start and end at it.
                const float reference = static_cast<float>(x + borderX);
                if (alignment == ALIGN_CENTRE) return reference - wk / 2.0f;
                if (alignment == ALIGN_RIGHT) return reference - wk;
                return reference;
            }
            default: return 0.0f;
        }
    };
    if (width == 0) {
        // Half the block's height above the centre: three lines of 20 pixels and a border of 5
        // give (60 + 10) / 2 = 35.
        top = static_cast<float>((lines + 1) * m_lineHeight + 2 * borderY) / 2.0f;
    } else {
        switch (placement) {
            // y counts down from the screen's upper edge: 600 pixels high, y = 50 and a border of
            // 5 put the top at 300 - 50 - 5 = 245.
            case 0: top = halfH - static_cast<float>(y) - static_cast<float>(borderY); break;
            // y is counted from the lower edge, negative values going up: on 600 pixels, y = -100
            // without a border gives 100 - 300 = -200, which is 100 pixels above the edge.
            case 2: top = -static_cast<float>(y) - halfH - static_cast<float>(borderY); break;
            case 4: top = -static_cast<float>(y + borderY); break;
            default: top = 0.0f; break;
        }
    }

    // Drawing.
    SetTextStage(device);
    device.SetTexture(0, fontTexture);
    device.SetVertexFormat(kColouredTextFormat);
    uint32_t color = m_color;
    float penX = lineStart(0), penY = top;
    size_t lineIndex = 0;
    bool cacheable = true;
    s.vertices.clear();
    const std::string_view laid = s.line;
    // The vertices are handed over from memory during the call, so the vector can be cleared right
    // after it.
    auto flush = [&]() {
        device.DrawPrimitiveUP(PRIM_TRIANGLELIST, static_cast<int32_t>(s.vertices.size() / 3), s.vertices.data(),
                               sizeof(SColoredTextVertex));
    };
    for (size_t i = 0; i < laid.size(); ++i) {
        const uint8_t byte = static_cast<uint8_t>(laid[i]);
        if (byte == kDrawColourCode) {
            if (i + 1 < laid.size()) {
                // An unknown colour letter leaves the colour as it is, but is still skipped and
                // not drawn as a glyph.
                if (const SColorCode* code = FindColorCode(laid[i + 1])) color = code->color.GetArgb();
                ++i;
            }
            continue;
        }
        if (byte == '@') {
            const std::string_view tag = laid.substr(i + 1, std::min<size_t>(3, laid.size() - i - 1));
            // The icon is drawn at once, while the glyphs gathered so far wait for the next flush.
            // Texture and vertex format are set again afterwards, because that flush relies on
            // them.
            DrawFlagIcon(tag, penX, penY);
            device.SetTexture(0, fontTexture);
            device.SetVertexFormat(kColouredTextFormat);
            penX += kDrawFlagWidth;
            // The cache stores glyph vertices and nothing else; a text drawn from it would lack
            // its icons, so a text with an icon is laid out anew on each call.
            cacheable = false;
            i += tag.size();
            continue;
        }
        if (byte == kDrawGoldIcon) {
            device.SetRenderState(RS_TEXTUREFACTOR, 0xFFFFFFFF);
            DrawGoldIcon(penX, penY);
            device.SetVertexFormat(kColouredTextFormat);
            device.SetRenderState(RS_TEXTUREFACTOR, color);
            device.SetTexture(0, fontTexture);
            penX += kDrawGoldWidth;
            cacheable = false;
            continue;
        }
        if (const SBitmapGlyph* glyph = m_glyphs[byte].get()) {
            if (glyph->IsBlank()) {
                penX += static_cast<float>(glyph->xAdvance);
                continue;
            }
            AppendGlyphQuad(s.vertices, *glyph, penX, penY, color);
            penX += static_cast<float>(AdvanceAt(*glyph, laid, i));
            // The 194th quad triggers the flush. The part already drawn is gone from the vector,
            // so what remains is not the whole text and must not be cached.
            if (s.vertices.size() / 6 > static_cast<size_t>(kDrawFlushQuads)) {
                flush();
                s.vertices.clear();
                cacheable = false;
            }
        } else if (byte == 10) {
            penY -= static_cast<float>(m_lineHeight);
            // The index moves on before the start is taken, since the new line may have another
            // width and so another left end.
            penX = lineStart(++lineIndex);
        } else if (byte == 13) {
            // The index still has to advance to stay in step with the widths: for "\r\n" it goes
            // up twice, past the 0 of the line feed, and the next line gets its own width.
            ++lineIndex;  // ends a line of the layout; the pen stays
        }
    }
    if (!s.vertices.empty()) {
        if (cacheable) {
            // With no unused entry left, the last one is overwritten; a buffer it already has is
            // used again.
            SCacheEntry& entry = m_cache[freeEntry >= 0 ? freeEntry : kCacheEntries - 1];
            if (!entry.buffer)
                entry.buffer = device.CreateVertexBuffer(kDrawCacheBufferBytes, USAGE_WRITEONLY | USAGE_DYNAMIC,
                                                         kColouredTextFormat, POOL_DEFAULT);
            if (entry.buffer) {
                if (uint8_t* bytes = entry.buffer->Lock()) {
                    std::memcpy(bytes, s.vertices.data(), s.vertices.size() * sizeof(SColoredTextVertex));
                    entry.buffer->Unlock();
                    // Key and count are set after the copy has succeeded. If the buffer cannot be
                    // made or locked, the entry keeps its old key with its old content and the
                    // text is simply not cached.
                    entry.key = key;
                    entry.triangles = static_cast<int32_t>(s.vertices.size() / 3);
                }
            }
        }
        // The first drawing goes straight from the scratch, whether or not the text was stored;
        // the buffer is used from the next call on.
        flush();
    }
    RestoreTextStage(device);
}

// ---------------------------------------------------------------------------
// Text into a texture

void CBitmapFont::DrawGlyphStrip(CGraphicsDevice& device, const SBitmapGlyph& glyph, float x, float y) const {
    const float left = x + static_cast<float>(glyph.xOffset);
    const float right = left + static_cast<float>(glyph.width);
    const float top = y - static_cast<float>(glyph.yOffset);
    const float bottom = top - static_cast<float>(glyph.height);
    const float tw = m_textureWidth > 0 ? static_cast<float>(m_textureWidth) : 1.0f;
    const float th = m_textureHeight > 0 ? static_cast<float>(m_textureHeight) : 1.0f;
    const float u0 = static_cast<float>(glyph.x) / tw, u1 = static_cast<float>(glyph.x + glyph.width) / tw;
    const float v0 = static_cast<float>(glyph.y) / th, v1 = static_cast<float>(glyph.y + glyph.height) / th;
    const SPlainTextVertex strip[4] = {
        {left, top, 1.0f, u0, v0}, {right, top, 1.0f, u1, v0}, {left, bottom, 1.0f, u0, v1}, {right, bottom, 1.0f, u1, v1}};
    device.DrawPrimitiveUP(PRIM_TRIANGLESTRIP, 2, strip, sizeof(SPlainTextVertex));
}

// Renders the text, over a background if there is one, into a texture the caller then owns. The
// texture passed in is used again if its size fits and is otherwise released. boxSize goes both
// ways: it brings the background picture's size in and takes the text box's size out.
std::unique_ptr<CDeviceTexture> CBitmapFont::RenderTextToTexture(std::unique_ptr<CDeviceTexture> texture,
                                                                 STextExtent& textureSize, STextExtent& boxSize,
                                                                 std::string_view text, int32_t background,
                                                                 int32_t maxWidth, int32_t fixedHeight,
                                                                 STextExtent border, int32_t alignment, bool fixedSize,
                                                                 int32_t /*frames*/, bool /*ninePatch*/) {
    CTextureHandler& textures = m_graphics.GetTextureHandler();
    const CDeviceTexture* backgroundTexture = textures.GetTexture(background);
    if (text.empty() && !backgroundTexture) return nullptr;  // the texture passed in is released
    const int32_t boxWidth = maxWidth != 0 ? maxWidth : kDrawDefaultWidth;
    // With both measures given there is nothing left to compute from the text.
    if (maxWidth != 0 && fixedHeight != 0) fixedSize = true;
    // Copied now, because boxSize is overwritten with the result before the background is drawn.
    const STextExtent backgroundSize = boxSize;
    // The width left for text between the two borders; unlike in DrawText, w is compared with it
    // directly.
    const int32_t limit = boxWidth - 2 * border.x;

    // Layout: breaks only at blanks, never before the first run.
    STextDrawScratch& s = DrawScratch();
    s.word.clear();
    s.line.clear();
    s.widths.clear();
    int32_t w = 0, run = 0, lines = 0, widest = 0;
    // Closes the line ahead of the current run. The callers check that the line holds something,
    // so that the first run does not leave an empty line above it.
    auto breakBeforeRun = [&]() {
        s.line += '\n';
        s.widths.push_back(w - run);
        ++lines;
        w = run;
    };
    for (size_t i = 0; i < text.size() && lines < kDrawMaxLines; ++i) {
        const uint8_t byte = static_cast<uint8_t>(text[i]);
        s.word += text[i];
        if (TakeTextMarkup(text, i, s.word, w, run)) continue;
        if (const SBitmapGlyph* glyph = m_glyphs[byte].get()) {
            const int32_t advance = AdvanceAt(*glyph, text, i);
            w += advance;
            run += advance;
            if (glyph->IsBlank()) {
                if (w >= limit && !s.line.empty()) breakBeforeRun();
                s.line += s.word;
                s.word.clear();
                run = 0;
                widest = std::max(widest, w);
            }
        } else if (byte == 10 || byte == 13) {
            // The run that ends at this line end may itself have crossed the limit, so it is
            // tested just as at a blank.
            if (w >= limit && !s.line.empty()) breakBeforeRun();
            widest = std::max(widest, w);
            s.line += s.word;
            s.word.clear();
            s.widths.push_back(w);
            ++lines;
            w = 0;
            run = 0;
        }
    }
    s.line += s.word;
    s.widths.push_back(w);
    widest = std::max(widest, w);

    // The box and the texture.
    const int32_t computedHeight = (lines + 1) * m_lineHeight + 2 * border.y;
    // Without a fixed size the box shrinks to the text: a widest line of 90 with borders of 5
    // makes it 100 wide.
    int32_t width = widest + 2 * border.x, height = computedHeight;
    if (fixedSize) {
        width = boxWidth;
        height = fixedHeight != 0 ? fixedHeight : computedHeight;
        boxSize = {boxWidth - border.x, fixedHeight != 0 ? fixedHeight - border.y : height};
    } else {
        boxSize = {width, height};
    }
    // The texture is rounded up to powers of two, so a box of 100 by 50 lies in one of 128 by 64.
    // The box fills the upper left part of it, and the caller needs both sizes to show just that
    // part.
    const int32_t tw = NextPowerOfTwo(std::max(width, 1)), th = NextPowerOfTwo(std::max(height, 1));
    textureSize = {tw, th};
    CGraphicsDevice& device = m_graphics.GetDevice();
    if (texture && (texture->GetWidth() != tw || texture->GetHeight() != th)) texture.reset();
    if (!texture) texture = device.CreateTexture(tw, th, 1, USAGE_RENDERTARGET, FORMAT_A8R8G8B8, POOL_DEFAULT);
    // On this way out no device state has been changed yet, so nothing has to be put back; the two
    // sizes are already written, though.
    if (!texture) return nullptr;

    // Render.
    const CTextDrawingCullGuard cullOff(device);
    // Unlit: the background's vertices carry no colour, and with lighting on
    // (the device's default, as when a sprite is built outside the 2D pass)
    // an unlit scene turns the picture black.
    const uint32_t lighting = device.GetRenderState(RS_LIGHTING);
    device.SetRenderState(RS_LIGHTING, 0);
    // Point filtering copies the font's texels one to one; linear filtering would mix in their
    // neighbours.
    device.SetSamplerState(0, SAMP_MINFILTER, FILTER_POINT);
    device.SetSamplerState(0, SAMP_MAGFILTER, FILTER_POINT);
    // Target, viewport and lighting are remembered, and the guard keeps the cull mode. The other
    // states are set to fixed values at the end.
    const CDeviceTexture* previousTarget = device.GetState().renderTarget;
    // The depth buffer belongs to the screen and may be smaller than this target, a pairing
    // Direct3D does not allow.
    device.SetDepthStencil(false);
    device.SetRenderTarget(texture.get());
    // The whole texture: a viewport the screen left would take the target's
    // corner only and stretch it over the texture.
    const SViewport previousViewport = device.GetState().viewport;
    device.SetViewport(SViewport{0, 0, tw, th, 0.0f, 1.0f});
    device.BeginScene();
    device.Clear(CLEAR_TARGET, kRenderedTextClear, 1.0f, 0);
    device.SetTransform(TRANSFORM_WORLD, SMatrix::Identity());
    device.SetTransform(TRANSFORM_VIEW, SMatrix::Identity());
    // One unit is one texel, with y growing upwards, so the texture's upper edge is at y = th.
    device.SetTransform(TRANSFORM_PROJECTION,
                        MatrixOrthoOffCenterLH(0.0f, static_cast<float>(tw), 0.0f, static_cast<float>(th), 0.0f, 1.0f));
    device.SetVertexFormat(kPlainTextFormat);
    if (backgroundTexture) {
        device.SetTexture(0, backgroundTexture);
        // The box is copied without blending, so the background's own alpha ends up in the
        // texture.
        device.SetRenderState(RS_ALPHABLENDENABLE, 0);
        DrawCorneredBox(device, border, textureSize, {width, height}, backgroundSize);
    }
    // These vertices have no colour, so the glyph texel is multiplied by the texture factor, which
    // holds the text's colour.
    device.SetTextureStageState(0, TSS_COLOROP, TOP_MODULATE);
    device.SetTextureStageState(0, TSS_COLORARG1, TA_TEXTURE);
    device.SetTextureStageState(0, TSS_COLORARG2, TA_TFACTOR);
    device.SetTextureStageState(0, TSS_ALPHAOP, TOP_SELECTARG1);
    device.SetTextureStageState(0, TSS_ALPHAARG1, TA_TEXTURE);
    // The glyphs blend over the background (the device may hold ONE / ZERO).
    device.SetRenderState(RS_ALPHABLENDENABLE, 1);
    device.SetRenderState(RS_SRCBLEND, BLEND_SRCALPHA);
    device.SetRenderState(RS_DESTBLEND, BLEND_INVSRCALPHA);
    device.SetRenderState(RS_TEXTUREFACTOR, m_color);
    const CDeviceTexture* fontTexture = textures.GetTexture(m_texture);
    device.SetTexture(0, fontTexture);
    device.SetVertexFormat(kPlainTextFormat);

    // Alignment matters just for a fixed size; otherwise the box is as wide as its text. In a box
    // 200 wide with a border of 5, a line of 60 starts at 200 - 5 - 1 - 60 = 134 when
    // right-aligned and at 70 when centred.
    auto lineStart = [&](size_t k) -> float {
        const int32_t wk = k < s.widths.size() ? s.widths[k] : 0;
        if (!fixedSize || alignment == ALIGN_LEFT) return static_cast<float>(border.x);
        if (alignment == ALIGN_RIGHT) return static_cast<float>(width - border.x - 1 - wk);
        return static_cast<float>(width) / 2.0f - static_cast<float>(wk) / 2.0f;
    };
    float penX = lineStart(0);
    // The first line starts one border below the upper edge. Over a background of fixed size the
    // lines are centred in the height instead: th 64, height 50 and two lines of 20 give 64 - (50
    // - 40) / 2 = 59.
    float penY = static_cast<float>(th - border.y);
    if (fixedSize && backgroundTexture)
        penY = static_cast<float>(th) - static_cast<float>(height - (lines + 1) * m_lineHeight) / 2.0f;
    size_t lineIndex = 0;
    const std::string_view laid = s.line;
    for (size_t i = 0; i < laid.size(); ++i) {
        const uint8_t byte = static_cast<uint8_t>(laid[i]);
        if (byte == kDrawColourCode) {
            if (i + 1 < laid.size()) {
                if (const SColorCode* code = FindColorCode(laid[i + 1]))
                    device.SetRenderState(RS_TEXTUREFACTOR, code->color.GetArgb());
                ++i;
            }
            continue;
        }
        if (byte == '@' || byte == kDrawGoldIcon) {
            if (byte == '@') {
                const std::string_view tag = laid.substr(i + 1, std::min<size_t>(3, laid.size() - i - 1));
                DrawFlagIcon(tag, penX, penY);
                i += tag.size();
                penX += kDrawFlagWidth;
            } else {
                DrawGoldIcon(penX, penY);
                penX += kDrawGoldWidth;
            }
            // The icons may leave another texture and vertex format behind, and the next glyph
            // needs the font's.
            device.SetTexture(0, fontTexture);
            device.SetVertexFormat(kPlainTextFormat);
            continue;
        }
        if (const SBitmapGlyph* glyph = m_glyphs[byte].get()) {
            if (!glyph->IsBlank()) DrawGlyphStrip(device, *glyph, penX, penY);
            penX += static_cast<float>(glyph->IsBlank() ? glyph->xAdvance : AdvanceAt(*glyph, laid, i));
        } else if (byte == 10 || byte == 13) {
            penY -= static_cast<float>(m_lineHeight);
            penX = lineStart(++lineIndex);
        }
    }

    // Restore.
    device.SetTexture(0, nullptr);
    device.SetRenderState(RS_SRCBLEND, BLEND_SRCALPHA);
    device.SetRenderState(RS_DESTBLEND, BLEND_INVSRCALPHA);
    device.EndScene();
    // The finished texture must stop being the render target before it can be drawn from.
    device.SetRenderTarget(previousTarget);
    device.SetViewport(previousViewport);
    device.SetDepthStencil(true);
    device.SetSamplerState(0, SAMP_MINFILTER, FILTER_LINEAR);
    device.SetSamplerState(0, SAMP_MAGFILTER, FILTER_LINEAR);
    device.SetTextureStageState(0, TSS_COLOROP, TOP_MODULATE);
    device.SetTextureStageState(0, TSS_COLORARG1, TA_TEXTURE);
    device.SetTextureStageState(0, TSS_COLORARG2, TA_CURRENT);
    device.SetTextureStageState(0, TSS_ALPHAOP, TOP_MODULATE);
    device.SetRenderState(RS_TEXTUREFACTOR, 0xFFFFFFFF);
    device.SetRenderState(RS_LIGHTING, lighting);
    return texture;
}

// Draws the background as nine cells: the corners keep their size, the edges stretch in one
// direction and the middle in both. The box hangs from the target's upper edge.
void CBitmapFont::DrawCorneredBox(CGraphicsDevice& device, STextExtent border, STextExtent targetSize,
                                  STextExtent boxSize, STextExtent backgroundSize) {
    // The box is drawn two pixels short of its size: 100 wide with a border of 5 gives the columns
    // 0, 5, 93 and 98.
    const float xs[4] = {0.0f, static_cast<float>(border.x), static_cast<float>(boxSize.x - 2 - border.x),
                         static_cast<float>(boxSize.x - 2)};
    const float topY = static_cast<float>(targetSize.y);
    const float bottomY = static_cast<float>(targetSize.y - boxSize.y + 2);
    // From top to bottom: a target of 64, a box of 50 and a border of 5 give 64, 59, 21 and 16.
    const float ys[4] = {topY, topY - static_cast<float>(border.y), bottomY + static_cast<float>(border.y), bottomY};
    // The picture is taken to lie in a texture rounded up to a power of two, so its right edge is
    // at, say, 48 / 64 = 0.75 and not at 1.
    const float pw = static_cast<float>(NextPowerOfTwo(std::max(backgroundSize.x, 1)));
    const float ph = static_cast<float>(NextPowerOfTwo(std::max(backgroundSize.y, 1)));
    const float us[4] = {0.0f, static_cast<float>(border.x) / pw, static_cast<float>(backgroundSize.x - border.x) / pw,
                         static_cast<float>(backgroundSize.x) / pw};
    const float vs[4] = {0.0f, static_cast<float>(border.y) / ph, static_cast<float>(backgroundSize.y - border.y) / ph,
                         static_cast<float>(backgroundSize.y) / ph};
    std::vector<SPlainTextVertex> vertices;
    // Nine cells of six vertices each, drawn below as 18 triangles.
    vertices.reserve(54);
    for (int32_t row = 0; row < 3; ++row) {
        for (int32_t column = 0; column < 3; ++column) {
            const SPlainTextVertex lt{xs[column], ys[row], 0.5f, us[column], vs[row]};
            const SPlainTextVertex rt{xs[column + 1], ys[row], 0.5f, us[column + 1], vs[row]};
            const SPlainTextVertex lb{xs[column], ys[row + 1], 0.5f, us[column], vs[row + 1]};
            const SPlainTextVertex rb{xs[column + 1], ys[row + 1], 0.5f, us[column + 1], vs[row + 1]};
            vertices.insert(vertices.end(), {lb, rb, lt, rt, rb, lt});
        }
    }
    const int64_t bytes = static_cast<int64_t>(vertices.size() * sizeof(SPlainTextVertex));
    std::unique_ptr<CVertexBuffer> buffer =
        device.CreateVertexBuffer(bytes, USAGE_WRITEONLY, kPlainTextFormat, POOL_MANAGED);
    // Without a buffer the background is left out and the caller goes on to draw the text.
    if (!buffer) return;
    uint8_t* target = buffer->Lock();
    if (!target) return;
    std::memcpy(target, vertices.data(), static_cast<size_t>(bytes));
    buffer->Unlock();
    device.SetVertexFormat(kPlainTextFormat);
    device.SetStreamSource(buffer.get(), sizeof(SPlainTextVertex));
    device.DrawPrimitive(PRIM_TRIANGLELIST, 0, 18);
}

// ---------------------------------------------------------------------------
// Texts in 3D

namespace {

// Line feeds inserted at the blanks where a line would grow beyond the
// width (never before a line's first run); every line's width noted.
void WrapTextAtBlanks(const CBitmapFont& font, std::string_view text, int32_t maxWidth, std::string& laid,
                      std::vector<int32_t>& widths) {
    laid.clear();
    widths.clear();
    std::string word;
    int32_t w = 0, run = 0, lines = 0;
    for (size_t i = 0; i < text.size() && lines < kDrawMaxLines; ++i) {
        const uint8_t byte = static_cast<uint8_t>(text[i]);
        word += text[i];
        if (TakeTextMarkup(text, i, word, w, run)) continue;
        if (const SBitmapGlyph* glyph = font.GetGlyph(byte)) {
            int32_t advance = glyph->xAdvance;
            // The kerning towards the next byte is part of the advance; the last byte has no
            // neighbour.
            if (i + 1 < text.size()) advance += glyph->KerningWith(static_cast<uint8_t>(text[i + 1]));
            w += advance;
            run += advance;
            if (glyph->IsBlank()) {
                // w - run is what already stands on the line. At a maxWidth of 100, w = 110 and
                // run = 40 close a line of 70, while a single run of 130 leaves 0 and stays where
                // it is.
                if (w > maxWidth && w - run > 0) {
                    laid += '\n';
                    widths.push_back(w - run);
                    ++lines;
                    w = run;
                }
                laid += word;
                word.clear();
                run = 0;
            }
        } else if (byte == 10 || byte == 13) {
            laid += word;
            word.clear();
            widths.push_back(w);
            ++lines;
            w = 0;
            run = 0;
        }
    }
    laid += word;
    // Pushed even for an empty text, so the list has at least one entry; DrawText3d takes its
    // maximum and BuildTextMesh its first element without checking.
    widths.push_back(w);
}

}  // namespace

// Draws a text at once in the plane spanned by right and up, faded by alpha. Nothing is cached:
// the quads are built again on each call.
void CBitmapFont::DrawText3d(std::string_view text, int32_t alignment, int32_t maxWidth, const SVector3& origin,
                             const SVector3& up, const SVector3& right, float scale, float alpha) {
    text = text.substr(0, std::min(text.size(), kDraw3dLimit));
    STextDrawScratch& s = DrawScratch();
    WrapTextAtBlanks(*this, text, maxWidth != 0 ? maxWidth : kDrawDefaultWidth, s.line, s.widths);
    const int32_t widest = *std::max_element(s.widths.begin(), s.widths.end());

    CGraphicsDevice& device = m_graphics.GetDevice();
    const CTextDrawingCullGuard cullOff(device);
    const uint32_t lighting = device.GetRenderState(RS_LIGHTING);
    // The vertices carry no normals, so lighting could not shade them properly; their own colour
    // is shown instead.
    device.SetRenderState(RS_LIGHTING, 0);
    device.SetRenderState(RS_ALPHABLENDENABLE, 1);
    device.SetTextureStageState(0, TSS_COLOROP, TOP_MODULATE);
    device.SetTextureStageState(0, TSS_COLORARG1, TA_TEXTURE);
    device.SetTextureStageState(0, TSS_COLORARG2, TA_DIFFUSE);
    // Here the vertex alpha counts as well, unlike in SetTextStage: it carries the fade.
    device.SetTextureStageState(0, TSS_ALPHAOP, TOP_MODULATE);
    device.SetTextureStageState(0, TSS_ALPHAARG1, TA_TEXTURE);
    device.SetTextureStageState(0, TSS_ALPHAARG2, TA_DIFFUSE);
    device.SetTexture(0, m_graphics.GetTextureHandler().GetTexture(m_texture));
    device.SetVertexFormat(kColouredTextFormat);

    // Clamped first, so the result fits one byte: 0.5 gives 127, and a value above 1 gives 255.
    const uint32_t alphaByte = static_cast<uint32_t>(std::clamp(alpha, 0.0f, 1.0f) * 255.0f);
    // The fade replaces the alpha byte of the font's colour: 0xFF123456 at alpha 0.5 becomes
    // 0x7F123456.
    uint32_t color = (m_color & 0x00FFFFFFu) | (alphaByte << 24);
    const float factor = kText3dUnit * scale;
    // The widest line decides the start for the whole block, so the block is centred on the origin
    // and its lines share one left edge. Any alignment other than centre starts at the origin.
    const float startX = alignment == ALIGN_CENTRE ? -static_cast<float>(widest) / 2.0f : 0.0f;
    float penX = startX, lineTop = kText3dTop;
    const float tw = m_textureWidth > 0 ? static_cast<float>(m_textureWidth) : 1.0f;
    const float th = m_textureHeight > 0 ? static_cast<float>(m_textureHeight) : 1.0f;
    s.vertices.clear();
    const std::string_view laid = s.line;
    for (size_t i = 0; i < laid.size(); ++i) {
        const uint8_t byte = static_cast<uint8_t>(laid[i]);
        if (byte == kDrawColourCode) {
            if (i + 1 < laid.size()) {
                // A colour code changes red, green and blue but keeps the alpha byte, or the fade
                // would end at the first code.
                if (const SColorCode* code = FindColorCode(laid[i + 1]))
                    color = (code->color.GetArgb() & 0x00FFFFFFu) | (color & 0xFF000000u);
                ++i;
            }
            continue;
        }
        if (const SBitmapGlyph* glyph = m_glyphs[byte].get()) {
            if (!glyph->IsBlank())
                AppendText3dGlyph(s.vertices, *glyph, penX, lineTop, tw, th, SText3dPlane{origin, up, right, factor},
                                  [color](const SVector3& p, float u, float v) {
                                      return SColoredTextVertex{p.x, p.y, p.z, color, u, v};
                                  });
            penX += static_cast<float>(glyph->IsBlank() ? glyph->xAdvance : AdvanceAt(*glyph, laid, i));
        } else if (byte == 10 || byte == 13) {
            // The lines the layout made stand under one another.
            lineTop -= static_cast<float>(m_lineHeight);
            penX = startX;
        }
    }
    device.DrawPrimitiveUP(PRIM_TRIANGLELIST, static_cast<int32_t>(s.vertices.size() / 3), s.vertices.data(),
                           sizeof(SColoredTextVertex));
    RestoreTextStage(device);
    // RestoreTextStage does not touch this argument, because SetTextStage does not set it.
    device.SetTextureStageState(0, TSS_ALPHAARG2, TA_CURRENT);
    device.SetRenderState(RS_LIGHTING, lighting);
}

// Appends the text's triangles to out and returns how many vertices were added, not triangles. It
// draws nothing and sets no device state, so several texts can be gathered in one list.
int32_t CBitmapFont::BuildTextMesh(std::vector<SPlainTextVertex>& out, std::string_view text, const SVector3& origin,
                                   const SVector3& up, const SVector3& right, float scale) const {
    if (text.empty()) return 0;
    // Local buffers, so the shared scratch stays as it is.
    std::string laid;
    std::vector<int32_t> widths;
    WrapTextAtBlanks(*this, text, kDrawDefaultWidth, laid, widths);
    const size_t first = out.size();
    const float factor = kText3dUnit * scale;
    const float tw = m_textureWidth > 0 ? static_cast<float>(m_textureWidth) : 1.0f;
    const float th = m_textureHeight > 0 ? static_cast<float>(m_textureHeight) : 1.0f;
    size_t lineIndex = 0;
    // Unlike in DrawText3d, each line is centred by its own width.
    float penX = -static_cast<float>(widths[0]) / 2.0f;
    // The first line's top is the height of the whole block, so the text stands on the origin: two
    // lines of 20 start at 40 and 20.
    float lineTop = static_cast<float>(static_cast<int32_t>(widths.size()) * m_lineHeight);
    for (size_t i = 0; i < laid.size(); ++i) {
        const uint8_t byte = static_cast<uint8_t>(laid[i]);
        // Plain vertices have no colour, so the code and its letter are just skipped; a code on
        // the last byte ends the loop.
        if (byte == kDrawColourCode) {
            ++i;
            continue;
        }
        if (const SBitmapGlyph* glyph = m_glyphs[byte].get()) {
            if (!glyph->IsBlank())
                AppendText3dGlyph(out, *glyph, penX, lineTop, tw, th, SText3dPlane{origin, up, right, factor},
                                  [](const SVector3& p, float u, float v) {
                                      return SPlainTextVertex{p.x, p.y, p.z, u, v};
                                  });
            penX += static_cast<float>(glyph->IsBlank() ? glyph->xAdvance : AdvanceAt(*glyph, laid, i));
        } else if (byte == 10 || byte == 13) {
            lineTop -= static_cast<float>(m_lineHeight);
            ++lineIndex;
            penX = -static_cast<float>(lineIndex < widths.size() ? widths[lineIndex] : 0) / 2.0f;
        }
    }
    return static_cast<int32_t>(out.size() - first);
}
