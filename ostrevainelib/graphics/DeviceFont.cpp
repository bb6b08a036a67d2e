/*
 * Measures, fits and draws text with glyphs from a texture atlas, to the screen or into a texture.
 * OnReadDone loads the descriptor and the atlas named by the font name and height read before it;
 * without a descriptor each byte is 0 wide and nothing is drawn. LayoutText splits text into lines
 * for measuring and drawing alike, and DrawLines turns those lines into triangles. Lines are views
 * into the text, which must outlive them. DrawLines leaves device states changed, so DrawText and
 * RenderTextToTexture hold a guard that puts them back.
 */
#include "graphics/DeviceFont.h"

#include <algorithm>

#include "core/Exception.h"
#include "data/Keywords.h"
#include "data/Reader.h"
#include "data/TextLexer.h"
#include "graphics/DeviceFontAtlas.h"
#include "graphics/GraphicsDevice.h"
#include "graphics/MathTables.h"
#include "graphics/TextWrap.h"
#include "graphics/TextureHandler.h"
#include "system/Log.h"

namespace {

constexpr const char* kDeviceFontSource = "devicefont";
constexpr uint32_t kDeviceTextFormat = FVF_XYZ | FVF_DIFFUSE | FVF_TEX1;
constexpr uint32_t kDeviceBoxFormat = FVF_XYZ | FVF_TEX1;
// What a text texture without background is cleared to: transparent.
constexpr uint32_t kDeviceTextClear = 0x00FFFF99u;
constexpr uint32_t kHorizontalBits = DTF_CENTER | DTF_RIGHT;

bool IsLayoutBlank(char c) { return c == ' ' || c == '\t'; }

// The width of a line as the layout reports it: its trailing blanks left out.
std::string_view TrimTrailingBlanks(std::string_view line) {
    while (!line.empty() && (IsLayoutBlank(line.back()) || line.back() == '\r')) line.remove_suffix(1);
    return line;
}

// Cuts the fraction off: 0.5 gives 127 and 1.0 gives 255. Channels are expected from 0 to 1.
uint8_t ColourByte(float channel) { return static_cast<uint8_t>(static_cast<int32_t>(channel * 255.0f) & 0xFF); }

// Saves the transforms and states text drawing changes and puts them back.
class CDeviceTextStateGuard {
public:
    // Takes a copy of the state, so the guard has to be built before the first change.
    explicit CDeviceTextStateGuard(CGraphicsDevice& device) : m_device(device), m_state(device.GetState()) {}
    ~CDeviceTextStateGuard() {
        m_device.SetTransform(TRANSFORM_WORLD, m_state.transforms[TRANSFORM_WORLD]);
        m_device.SetTransform(TRANSFORM_VIEW, m_state.transforms[TRANSFORM_VIEW]);
        m_device.SetTransform(TRANSFORM_PROJECTION, m_state.transforms[TRANSFORM_PROJECTION]);
        // A state newly set by the text drawing needs a place in these lists, or it stays changed
        // for whatever draws next.
        for (ERenderState state : {RS_ALPHABLENDENABLE, RS_SRCBLEND, RS_DESTBLEND, RS_CULLMODE, RS_LIGHTING, RS_ZENABLE})
            m_device.SetRenderState(state, m_state.renderStates[state]);
        for (ETextureStageState state : {TSS_COLOROP, TSS_COLORARG1, TSS_COLORARG2, TSS_ALPHAOP, TSS_ALPHAARG1,
                                         TSS_ALPHAARG2})
            m_device.SetTextureStageState(0, state, m_state.stageStates[0][state]);
        m_device.SetSamplerState(0, SAMP_MINFILTER, m_state.samplerStates[0][SAMP_MINFILTER]);
        m_device.SetSamplerState(0, SAMP_MAGFILTER, m_state.samplerStates[0][SAMP_MAGFILTER]);
        m_device.SetTexture(0, m_state.textures[0]);
    }
    CDeviceTextStateGuard(const CDeviceTextStateGuard&) = delete;
    CDeviceTextStateGuard& operator=(const CDeviceTextStateGuard&) = delete;

private:
    CGraphicsDevice& m_device;
    SStateBlock m_state;
};

}  // namespace

CDeviceFont::CDeviceFont(CGraphics& graphics) : m_graphics(graphics), m_glyphs(graphics) {}

CDeviceFont::~CDeviceFont() {
    if (m_texture >= 0) m_graphics.GetTextureHandler().ReleaseTexture(m_texture);
}

std::string CDeviceFont::GetAtlasName(const std::string& fontName, uint32_t height) {
    return GetDeviceFontAtlasName(fontName, height);
}

void CDeviceFont::ReadToken(CReader& reader, int32_t keyId) {
    switch (keyId) {
        case KW_HEIGHT: reader.ReadUInt(m_height); break;
        case KW_FONTNAME: reader.ReadString(m_fontName); break;
        case KW_CHARSET: reader.ReadString(m_charSet); break;
        case KW_COLOR: {
            int32_t color = 0;
            if (reader.ReadInt(color)) {
                // The signed number's bits are taken as they are, alpha in the top byte. The
                // colour object is renewed with it, since both have to hold the same colour; a
                // failed read leaves both alone.
                m_color = static_cast<uint32_t>(color);
                m_colorObject = GetColor();
            }
            break;
        }
        default: CObjectType::ReadToken(reader, keyId); break;
    }
}

void CDeviceFont::OnReadDone() {
    const std::string base = GetAtlasName(m_fontName, m_height);
    std::unique_ptr<CReader> reader;
    // When the descriptor cannot be opened the method logs and returns, leaving glyphs, texture
    // and m_atlasFound as they were.
    try {
        reader = std::make_unique<CReader>(std::make_unique<CTextLexer>(base + ".fnt"), "UNNAMED_SESSION");
    } catch (const CException&) {
        LogLine(LOG_ERROR, kDeviceFontSource, 1) << "Error: device font " << m_name << " has no atlas for \""
                                                  << m_fontName << "\" at height " << m_height << " (" << base
                                                  << ".fnt); run fontgen\n";
        return;
    }
    ReadAtlasDescriptor(*reader);
    CTextureHandler& textures = m_graphics.GetTextureHandler();
    // A second read would otherwise lose the earlier handle without releasing it; a negative
    // handle means none is held.
    if (m_texture >= 0) textures.ReleaseTexture(m_texture);
    m_texture = textures.LoadTexture(base + ".tga", true);
    uint32_t width = 0, height = 0;
    textures.GetTextureSize(m_texture, width, height);
    m_textureWidth = static_cast<int32_t>(width);
    m_textureHeight = static_cast<int32_t>(height);
}

void CDeviceFont::ReadAtlasDescriptor(CReader& reader) {
    m_glyphs.ReadDescriptor(reader);
    m_atlasFound = true;
    // The cached width belongs to the glyphs just replaced; -1 makes MarkerWidth measure again.
    m_markerWidth = -1;
}

// ---------------------------------------------------------------------------
// Layout and measuring

int32_t CDeviceFont::ByteWidth(uint8_t byte) const {
    // A byte without a glyph counts as 0 wide, and DrawLines skips it without moving the pen, so
    // measured and drawn widths agree.
    const SBitmapGlyph* glyph = m_atlasFound ? m_glyphs.GetGlyph(byte) : nullptr;
    return glyph ? glyph->xAdvance : 0;
}

// Walks the text once, from word to word when wrapping. With each byte 10 wide and a limit of 50,
// "aaa bbb" fits "aaa" at 30, finds 70 with the second word, ends the first line before "bbb" and
// reports two lines of width 30. The rectangle gives the limit and is written back only under
// DTF_CALCRECT.
std::vector<SDeviceTextLine> CDeviceFont::LayoutText(std::string_view text, STextRect& rect, uint32_t flags) const {
    std::vector<SDeviceTextLine> lines;
    const int32_t limit = rect.Width();
    const bool wrap = (flags & DTF_WORDBREAK) != 0;
    size_t lineStart = 0;
    auto widthOf = [&](std::string_view part) {
        int32_t w = 0;
        for (char c : part) w += ByteWidth(static_cast<uint8_t>(c));
        return w;
    };
    auto endLine = [&](size_t end) {
        const std::string_view line = text.substr(lineStart, end - lineStart);
        // The line keeps its trailing blanks in the text while its width leaves them out, so
        // blanks at a wrap do not push centred or right-aligned text aside.
        lines.push_back({line, widthOf(TrimTrailingBlanks(line))});
    };
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '\n') {
            endLine(i);
            // The break belongs to neither line: "a\n\nb" gives three lines, the middle one empty.
            lineStart = ++i;
            continue;
        }
        if (wrap && !IsLayoutBlank(text[i])) {
            // A word: it moves to a new line when the line with it would be
            // wider than the rectangle and the line holds something before it.
            size_t end = i;
            while (end < text.size() && text[end] != '\n' && !IsLayoutBlank(text[end])) ++end;
            const int32_t withWord = widthOf(TrimTrailingBlanks(text.substr(lineStart, end - lineStart)));
            // A word wider than the limit stays whole on a line of its own; breaking before it
            // again would leave an empty line behind.
            if (withWord > limit && !TrimTrailingBlanks(text.substr(lineStart, i - lineStart)).empty()) {
                endLine(i);
                lineStart = i;
            }
            i = end;
            continue;
        }
        ++i;
    }
    // Closes the last line. A text that ends in a line break gets no further empty line: "a\n" is
    // one line high.
    if (!text.empty() && (lineStart < text.size() || lines.empty())) endLine(text.size());
    if (flags & DTF_CALCRECT) {
        int32_t widest = 0;
        for (const SDeviceTextLine& line : lines) widest = std::max(widest, line.width);
        rect.right = rect.left + widest;
        rect.bottom = rect.top + static_cast<int32_t>(lines.size()) * GetLineHeight();
    }
    return lines;
}

int32_t CDeviceFont::GetTextHeight(std::string_view text) const {
    if (text.empty()) return 0;
    // The size given here does not matter: without DTF_WORDBREAK the width is no limit, and the
    // height is replaced by the result.
    STextRect rect{0, 0, 10, 10};
    LayoutText(text, rect, DTF_CALCRECT);
    return rect.Height();
}

int32_t CDeviceFont::MarkerWidth() const {
    // Measured once and kept until a new descriptor resets it to -1. A font without an atlas keeps
    // 0 here, which the reset clears when the atlas arrives.
    if (m_markerWidth < 0) {
        ++m_markerMeasures;
        STextRect rect{0, 0, 10, 10};
        const char marker[1] = {static_cast<char>(kMarkerByte)};
        LayoutText(std::string_view(marker, 1), rect, DTF_CALCRECT);
        m_markerWidth = rect.Width();
    }
    return m_markerWidth;
}

// With letters 10, blanks 4 and the marker 10 wide, "ab " is laid out as 34 and gives 34 - 10 =
// 24; without the marker the blank would be dropped and the answer would be 20. Bytes past the
// first 4095 are not measured.
int32_t CDeviceFont::GetTextWidth(std::string_view text) const {
    if (text.empty()) return 0;
    // The marker behind the text makes its trailing blanks count.
    std::string marked(text.substr(0, 4095));
    marked += static_cast<char>(kMarkerByte);
    STextRect rect{0, 0, 10, 10};
    LayoutText(marked, rect, DTF_CALCRECT);
    return std::max(rect.Width() - MarkerWidth(), 0);
}

void CDeviceFont::MeasureTextBox(std::string_view text, int32_t width, int32_t height, STextExtent margins,
                                 STextExtent& size) const {
    if (text.empty()) return;
    // Left is one margin in and right is two margins short of the width, so the wrap limit is the
    // width less three margins: 100 with margins of 5 runs from 5 to 90, which is 85. The bottom
    // is overwritten by the layout.
    STextRect rect{margins.x, margins.y, width - 2 * margins.x, height - margins.y + 50};
    LayoutText(text, rect, DTF_CALCRECT | DTF_NOCLIP | DTF_WORDBREAK);
    size = {static_cast<int16_t>(rect.Width()), static_cast<int16_t>(rect.Height())};
}

STextExtent CDeviceFont::MeasureTextBox(std::string_view text, int32_t maxWidth, STextExtent border) const {
    STextExtent size;
    MeasureTextBox(text, maxWidth, 0, border, size);
    return size;
}

bool CDeviceFont::FitText(std::string_view text, std::string& result, int32_t width, int32_t height,
                          STextExtent margins) const {
    const int32_t limit = height - margins.y;
    auto bottomOf = [&](std::string_view candidate) {
        STextRect rect{margins.x, margins.y, width - 2 * margins.x, height - margins.y + 50};
        LayoutText(candidate, rect, DTF_CALCRECT | DTF_NOCLIP | DTF_WORDBREAK);
        return rect.bottom;
    };
    // False means that result was not touched, whether the text fits or no shortened form does.
    if (bottomOf(text) <= limit) return false;
    // The device's ellipsis has no blank before it, unlike the bitmap font's.
    for (int32_t e = static_cast<int32_t>(text.size()) - 2; e >= 2; --e) {
        // The first try drops the last two bytes and the shortest keeps two: ten bytes are tried
        // as eight plus dots, then seven, until one fits. Each try lays the text out afresh.
        std::string candidate(text.substr(0, static_cast<size_t>(e)));
        candidate += "...";
        if (bottomOf(candidate) <= limit) {
            result = std::move(candidate);
            return true;
        }
    }
    return false;
}

std::string CDeviceFont::FitText(std::string_view text, int32_t maxWidth, int32_t maxHeight, STextExtent border) const {
    std::string result(text);
    FitText(text, result, maxWidth, maxHeight, border);
    return result;
}

// ---------------------------------------------------------------------------
// Colours

void CDeviceFont::SetColor(const CColor& color) {
    // One colour is remembered, not a stack: after two calls in a row RestoreColor brings back the
    // colour of the first call.
    m_savedColor = m_color;
    m_savedColorObject = m_colorObject;
    m_color = (uint32_t(ColourByte(color.GetAlpha())) << 24) | (uint32_t(ColourByte(color.GetRed())) << 16) |
              (uint32_t(ColourByte(color.GetGreen())) << 8) | uint32_t(ColourByte(color.GetBlue()));
    m_colorObject = color;
}

CColor CDeviceFont::GetColor() const {
    auto channel = [&](int32_t shift) { return static_cast<float>((m_color >> shift) & 0xFF) / 255.0f; };
    return CColor(channel(16), channel(8), channel(0), channel(24));
}

void CDeviceFont::RestoreColor() {
    m_color = m_savedColor;
    m_colorObject = m_savedColorObject;
}

// ---------------------------------------------------------------------------
// Drawing

void CDeviceFont::DrawLines(CGraphicsDevice& device, const std::vector<SDeviceTextLine>& lines,
                            const STextRect& rect, uint32_t flags, int32_t targetWidth, int32_t targetHeight,
                            int32_t shiftX) const {
    const CDeviceTexture* atlas = m_graphics.GetTextureHandler().GetTexture(m_texture);
    if (!m_atlasFound || lines.empty() || !atlas) return;
    const int32_t lineHeight = GetLineHeight();
    const int32_t textHeight = static_cast<int32_t>(lines.size()) * lineHeight;
    int32_t top = rect.top;
    // Text taller than the rectangle sticks out equally at both ends: 40 in a height of 20 starts
    // 10 above it.
    if (flags & DTF_VCENTER) top = rect.top + (rect.Height() - textHeight) / 2;
    const float tw = m_textureWidth > 0 ? static_cast<float>(m_textureWidth) : 1.0f;
    const float th = m_textureHeight > 0 ? static_cast<float>(m_textureHeight) : 1.0f;
    std::vector<SColoredTextVertex> vertices;
    for (size_t k = 0; k < lines.size(); ++k) {
        const SDeviceTextLine& line = lines[k];
        int32_t pen = rect.left;
        if (flags & DTF_RIGHT) pen = rect.right - line.width;
        else if (flags & DTF_CENTER) pen = rect.left + (rect.Width() - line.width) / 2;
        pen += shiftX;
        const int32_t lineTop = top + static_cast<int32_t>(k) * lineHeight;
        for (char c : line.text) {
            const SBitmapGlyph* glyph = m_glyphs.GetGlyph(static_cast<uint8_t>(c));
            if (!glyph) continue;
            if (!glyph->IsBlank()) {
                // Whole pixels, y down from the target's top left.
                const float left = static_cast<float>(pen + glyph->xOffset);
                const float right = left + static_cast<float>(glyph->width);
                const float upper = static_cast<float>(lineTop + glyph->yOffset);
                const float lower = upper + static_cast<float>(glyph->height);
                // Atlas pixels become fractions of the texture: x 64 and width 16 in a texture 256
                // wide give 0.25 to 0.3125.
                const float u0 = static_cast<float>(glyph->x) / tw, u1 = static_cast<float>(glyph->x + glyph->width) / tw;
                const float v0 = static_cast<float>(glyph->y) / th, v1 = static_cast<float>(glyph->y + glyph->height) / th;
                const SColoredTextVertex lt{left, upper, 0.0f, m_color, u0, v0}, rt{right, upper, 0.0f, m_color, u1, v0};
                const SColoredTextVertex lb{left, lower, 0.0f, m_color, u0, v1}, rb{right, lower, 0.0f, m_color, u1, v1};
                vertices.insert(vertices.end(), {lb, lt, rt, rt, rb, lb});
            }
            pen += glyph->xAdvance;
        }
    }
    if (vertices.empty()) return;
    device.SetTransform(TRANSFORM_WORLD, SMatrix::Identity());
    device.SetTransform(TRANSFORM_VIEW, SMatrix::Identity());
    // Bottom is the target's height and top is 0, so vertex positions are pixels counted down from
    // the top left. The size passed in must therefore be that of the current target.
    device.SetTransform(TRANSFORM_PROJECTION,
                        MatrixOrthoOffCenterLH(0.0f, static_cast<float>(targetWidth), static_cast<float>(targetHeight),
                                               0.0f, 0.0f, 1.0f));
    device.SetRenderState(RS_CULLMODE, CULL_NONE);
    device.SetRenderState(RS_LIGHTING, 0);
    device.SetRenderState(RS_ZENABLE, 0);
    device.SetRenderState(RS_ALPHABLENDENABLE, 1);
    device.SetRenderState(RS_SRCBLEND, BLEND_SRCALPHA);
    device.SetRenderState(RS_DESTBLEND, BLEND_INVSRCALPHA);
    // Colour and alpha of the atlas are multiplied by the vertex colour: this is how the font's
    // colour and transparency reach the glyphs.
    device.SetTextureStageState(0, TSS_COLOROP, TOP_MODULATE);
    device.SetTextureStageState(0, TSS_COLORARG1, TA_TEXTURE);
    device.SetTextureStageState(0, TSS_COLORARG2, TA_DIFFUSE);
    device.SetTextureStageState(0, TSS_ALPHAOP, TOP_MODULATE);
    device.SetTextureStageState(0, TSS_ALPHAARG1, TA_TEXTURE);
    device.SetTextureStageState(0, TSS_ALPHAARG2, TA_DIFFUSE);
    device.SetSamplerState(0, SAMP_MINFILTER, FILTER_POINT);
    device.SetSamplerState(0, SAMP_MAGFILTER, FILTER_POINT);
    device.SetTexture(0, atlas);
    device.SetVertexFormat(kDeviceTextFormat);
    device.DrawPrimitiveUP(PRIM_TRIANGLELIST, static_cast<int32_t>(vertices.size() / 3), vertices.data(),
                           sizeof(SColoredTextVertex));
}

STextRect CDeviceFont::GetDrawRectangle(int32_t alignment, int32_t placement, int32_t x, int32_t y, int32_t width,
                                        int32_t height, int32_t borderX, int32_t borderY, STextExtent& screenSize,
                                        uint32_t& flags) const {
    int32_t screenWidth = 0, screenHeight = 0;
    m_graphics.GetScreenSize(screenWidth, screenHeight);
    // Two zeros ask for the real screen; the filled-in size goes back to the caller through the
    // reference.
    if (screenSize.x == 0 && screenSize.y == 0) screenSize = {screenWidth, screenHeight};
    // The world transform's translation moves the text (y up in the world, down on the screen).
    const SMatrix& world = m_graphics.GetDevice().GetTransform(TRANSFORM_WORLD);
    const int32_t px = x + static_cast<int32_t>(world.m[3][0]);
    const int32_t py = y - static_cast<int32_t>(world.m[3][1]);
    STextRect rect;
    // Without a width the rectangle starts at the screen's top left and spans its width; position,
    // borders, placement and world translation are left out.
    if (width == 0) {
        rect = {0, 0, screenWidth, screenSize.y};
    } else {
        rect = {px + borderX, py + borderY, px + width - borderX, py + height - borderY};
        int32_t dx = 0, dy = 0;
        // Placement 4 counts from the screen's centre, 2 from its bottom edge. On 800 x 600 with
        // placement 4 and no borders, x -50 and width 100 run from 350 to 450.
        if (placement == 4) {
            dx = screenSize.x / 2;
            dy = screenSize.y / 2;
        } else if (placement == 2) {
            dy = screenSize.y;
        }
        rect.left += dx;
        rect.right += dx;
        rect.top += dy;
        rect.bottom += dy;
    }
    flags = DTF_WORDBREAK | DTF_NOCLIP;
    if (alignment == ALIGN_RIGHT) flags |= DTF_RIGHT;
    else if (alignment == ALIGN_CENTRE) flags |= placement == 4 ? (DTF_CENTER | DTF_VCENTER) : DTF_CENTER;
    return rect;
}

void CDeviceFont::DrawText(std::string_view text, int32_t alignment, int32_t placement, int32_t x, int32_t y,
                           int32_t width, int32_t height, int32_t borderX, int32_t borderY, STextExtent& screenSize) {
    uint32_t flags = 0;
    // Comes before the early return so that screenSize is filled in even for empty text, and
    // before DrawLines, which replaces the world transform read here.
    const STextRect rect =
        GetDrawRectangle(alignment, placement, x, y, width, height, borderX, borderY, screenSize, flags);
    if (!m_atlasFound || text.empty()) return;
    STextRect laidRect = rect;
    const std::vector<SDeviceTextLine> lines = LayoutText(text, laidRect, flags);
    CGraphicsDevice& device = m_graphics.GetDevice();
    int32_t screenWidth = 0, screenHeight = 0;
    m_graphics.GetScreenSize(screenWidth, screenHeight);
    const CDeviceTextStateGuard restore(device);
    DrawLines(device, lines, rect, flags, screenWidth, screenHeight, 0);
}

// Works in three stages: settle the box around the text, get a render target large enough, then
// draw background and text into it. boxSize goes in as the background's size and comes out as the
// box. The caller's texture is taken over and used again if its size fits; null comes back when
// none can be created, with both sizes already changed.
std::unique_ptr<CDeviceTexture> CDeviceFont::RenderTextToTexture(std::unique_ptr<CDeviceTexture> texture,
                                                                 STextExtent& textureSize, STextExtent& boxSize,
                                                                 std::string_view text, int32_t background,
                                                                 int32_t maxWidth, int32_t fixedHeight,
                                                                 STextExtent border, int32_t alignment, bool fixedSize,
                                                                 int32_t frames, bool ninePatch) {
    // The box: a width of 0 takes the text unwrapped, a height of 0 the text's.
    // Without a width the text is not wrapped at all, not even at the
    // layout's word breaks (the box would put each word on a line of its own).
    const bool wrap = maxWidth != 0;
    int32_t boxWidth = maxWidth != 0 ? maxWidth : border.x + 1;
    int32_t boxHeight = fixedHeight != 0 ? fixedHeight : border.y + 1;
    const bool fixed = fixedSize || (maxWidth != 0 && fixedHeight != 0);
    uint32_t flags = wrap ? (DTF_WORDBREAK | DTF_NOCLIP) : DTF_NOCLIP;
    if (!ninePatch) flags |= DTF_CENTER | DTF_VCENTER;
    // The alignment replaces the horizontal bits, so of the pair set above just the vertical
    // centring is left unless the alignment is centred.
    flags = (flags & ~kHorizontalBits) |
            (alignment == ALIGN_RIGHT ? DTF_RIGHT : alignment == ALIGN_CENTRE ? DTF_CENTER : DTF_LEFT);

    std::string laid(text);
    if (wrap) {
        // The text box's wrap, no higher than the wrapped-text limit.
        const std::vector<STextLine> lines = SplitIntoLines(text, this, boxWidth - 3 * border.x);
        const int32_t lineHeight = std::max(GetLineHeight(), 1);
        // Keeps whole lines and drops those past the height limit. The line height is held to at
        // least 1 so that a height of 0 does not divide by zero.
        const size_t keep = std::min(lines.size(), static_cast<size_t>(kMaxWrappedHeight / lineHeight));
        laid = JoinLines(std::vector<STextLine>(lines.begin(), lines.begin() + static_cast<ptrdiff_t>(keep)));
        if (!laid.empty() && laid.back() == '\n') laid.pop_back();
    }

    // The text's rectangle inside the borders.
    STextRect measured{border.x, border.y, boxWidth - border.x, boxHeight - border.y};
    LayoutText(laid, measured, flags | DTF_CALCRECT);
    STextRect textRect{border.x, border.y, boxWidth - border.x, boxHeight - border.y};
    if (!fixed) {
        // Borders go on both sides: text of 60 x 20 with borders of 5 makes a box of 70 x 30.
        boxWidth = measured.Width() + 2 * border.x;
        boxHeight = measured.Height() + 2 * border.y;
        textRect = {border.x, border.y, boxWidth - border.x, boxHeight - border.y};
    } else if (measured.Height() > textRect.Height()) {
        // The fixed box keeps its size: the text's rectangle grows down and,
        // past the box, moves up so that the text stays inside.
        textRect.bottom = textRect.top + measured.Height();
        // In a box 40 high with borders of 5, text 36 high runs from 5 to 41, one too far, and
        // moves up to 4 to 40. It stops at the box's top, so still taller text runs out at the
        // bottom.
        const int32_t over = textRect.bottom - boxHeight;
        if (over > 0) {
            const int32_t up = std::min(over, textRect.top);
            textRect.top -= up;
            textRect.bottom -= up;
        }
    }
    boxWidth = std::max(boxWidth, 1);
    boxHeight = std::max(boxHeight, 1);
    const int32_t frameCount = std::max(frames, 1);
    // The frames stand side by side: the texture holds them all, with the
    // nine-patch flag and also without it, where the text is drawn once a
    // frame as well (one frame wide, the copies would fall off the texture).
    const int32_t tw = NextPowerOfTwo(boxWidth * frameCount);
    // A box of 70 x 30 with three frames needs 210 x 30 and gets 256 x 32.
    const int32_t th = NextPowerOfTwo(boxHeight);
    textureSize = {tw, th};
    const STextExtent backgroundSize = boxSize;
    boxSize = {boxWidth, boxHeight};

    CGraphicsDevice& device = m_graphics.GetDevice();
    if (texture && (texture->GetWidth() != tw || texture->GetHeight() != th)) texture.reset();
    if (!texture) texture = device.CreateTexture(tw, th, 1, USAGE_RENDERTARGET, FORMAT_A8R8G8B8, POOL_DEFAULT);
    if (!texture) return nullptr;

    const CDeviceTextStateGuard restore(device);
    // The guard does not cover the target and the viewport, so they are kept here and put back at
    // the end.
    const CDeviceTexture* previousTarget = device.GetState().renderTarget;
    const SViewport previousViewport = device.GetState().viewport;
    device.SetDepthStencil(false);
    device.SetRenderTarget(texture.get());
    device.SetViewport(SViewport{0, 0, tw, th, 0.0f, 1.0f});
    device.BeginScene();
    CTextureHandler& textures = m_graphics.GetTextureHandler();
    const CDeviceTexture* backgroundTexture = textures.GetTexture(background);
    STextRect laidRect = textRect;
    const std::vector<SDeviceTextLine> lines = LayoutText(laid, laidRect, flags);
    if (!backgroundTexture) {
        // Without a background the text is drawn once, in the first frame's place.
        device.Clear(CLEAR_TARGET, kDeviceTextClear, 1.0f, 0);
        DrawLines(device, lines, textRect, flags, tw, th, 0);
    } else {
        device.Clear(CLEAR_TARGET, 0x00000000u, 1.0f, 0);
        device.SetTransform(TRANSFORM_WORLD, SMatrix::Identity());
        device.SetTransform(TRANSFORM_VIEW, SMatrix::Identity());
        // The origin is the middle of the texture with y up, so the box below is laid out from
        // -halfW to halfW. DrawLines sets its own projection afterwards.
        device.SetTransform(TRANSFORM_PROJECTION,
                            MatrixOrthoLH(static_cast<float>(tw), static_cast<float>(th), 0.0f, 1.0f));
        device.SetTexture(0, backgroundTexture);
        device.SetRenderState(RS_LIGHTING, 0);
        device.SetRenderState(RS_ZENABLE, 0);
        device.SetRenderState(RS_ALPHABLENDENABLE, 1);
        // Source one and destination zero copy the background with its alpha instead of blending
        // it; DrawLines sets ordinary alpha blending for the text.
        device.SetRenderState(RS_SRCBLEND, BLEND_ONE);
        device.SetRenderState(RS_DESTBLEND, BLEND_ZERO);
        device.SetRenderState(RS_CULLMODE, CULL_NONE);
        device.SetTextureStageState(0, TSS_COLOROP, TOP_SELECTARG1);
        device.SetTextureStageState(0, TSS_COLORARG1, TA_TEXTURE);
        device.SetTextureStageState(0, TSS_ALPHAOP, TOP_SELECTARG1);
        device.SetTextureStageState(0, TSS_ALPHAARG1, TA_TEXTURE);
        device.SetSamplerState(0, SAMP_MINFILTER, FILTER_POINT);
        device.SetSamplerState(0, SAMP_MAGFILTER, FILTER_POINT);
        std::vector<SPlainTextVertex> box;
        const float halfW = static_cast<float>(tw) / 2.0f, halfH = static_cast<float>(th) / 2.0f;
        auto quad = [&](float xa, float xb, float ya, float yb, float ua, float ub, float va, float vb) {
            // ya is the upper edge (y up); every position half a pixel less.
            const SPlainTextVertex lt{xa - 0.5f, ya - 0.5f, 0.5f, ua, va}, rt{xb - 0.5f, ya - 0.5f, 0.5f, ub, va};
            const SPlainTextVertex lb{xa - 0.5f, yb - 0.5f, 0.5f, ua, vb}, rb{xb - 0.5f, yb - 0.5f, 0.5f, ub, vb};
            box.insert(box.end(), {lb, lt, rt, rt, rb, lb});
        };
        if (ninePatch) {
            uint32_t bw = 0, bh = 0;
            textures.GetTextureSize(background, bw, bh);
            const int32_t w = bw > 0 ? static_cast<int32_t>(bw) : std::max(backgroundSize.x, 1);
            const int32_t h = bh > 0 ? static_cast<int32_t>(bh) : std::max(backgroundSize.y, 1);
            // Coordinates are fractions of the padded power-of-two size: the right edge of a
            // picture 100 wide is 100 / 128 = 0.78125.
            const float pw = static_cast<float>(NextPowerOfTwo(w)), ph = static_cast<float>(NextPowerOfTwo(h));
            // Cuts at the borders: a box 70 wide with borders of 5 in a texture 128 wide gives
            // -64, -59, 1 and 6. The corners keep their size and the middle stretches.
            const float xs[4] = {-halfW, -halfW + static_cast<float>(border.x),
                                 static_cast<float>(boxWidth - border.x) - halfW, static_cast<float>(boxWidth) - halfW};
            const float ys[4] = {halfH, halfH - static_cast<float>(border.y),
                                 halfH - static_cast<float>(boxHeight - border.y), halfH - static_cast<float>(boxHeight)};
            const float us[4] = {0.0f, static_cast<float>(border.x) / pw, static_cast<float>(w - border.x) / pw,
                                 static_cast<float>(w) / pw};
            const float vs[4] = {0.0f, static_cast<float>(border.y) / ph, static_cast<float>(h - border.y) / ph,
                                 static_cast<float>(h) / ph};
            // Top row first, left to right.
            for (int32_t row = 0; row < 3; ++row)
                for (int32_t column = 0; column < 3; ++column)
                    quad(xs[column], xs[column + 1], ys[row], ys[row + 1], us[column], us[column + 1], vs[row],
                         vs[row + 1]);
        } else {
            // The background is stretched over the whole texture, all frames at once.
            quad(-halfW, halfW, halfH, -halfH, 0.0f, 1.0f, 0.0f, 1.0f);
        }
        device.SetVertexFormat(kDeviceBoxFormat);
        device.DrawPrimitiveUP(PRIM_TRIANGLELIST, static_cast<int32_t>(box.size() / 3), box.data(),
                               sizeof(SPlainTextVertex));
        device.SetTexture(0, nullptr);
        // Each frame repeats the text one box further right: at 0, 70 and 140 for a box 70 wide.
        for (int32_t frame = 0; frame < frameCount; ++frame)
            DrawLines(device, lines, textRect, flags, tw, th, frame * boxWidth);
    }
    device.EndScene();
    // The target is switched back before the texture is handed out, so that the caller can draw
    // with it.
    device.SetRenderTarget(previousTarget);
    device.SetViewport(previousViewport);
    device.SetDepthStencil(true);
    return texture;
}
