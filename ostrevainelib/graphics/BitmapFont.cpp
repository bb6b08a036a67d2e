/*
 * Loads a bitmap font and measures, wraps and cuts text with it. ReadToken collects the file name,
 * colour and colour codes of the font's block, then OnReadDone loads the texture and parses the
 * descriptor into m_glyphs, which is indexed by byte. The measuring methods walk a text over that
 * table and take their advances, kerning included, from AdvanceAt, so the descriptor must be read
 * before they give useful sizes. Colour codes are shared by all fonts, while each font has its own
 * current and saved colour.
 */
#include "graphics/BitmapFont.h"

#include <algorithm>

#include "core/Exception.h"
#include "data/Keywords.h"
#include "data/Reader.h"
#include "data/TextLexer.h"
#include "graphics/GraphicsDevice.h"
#include "graphics/TextureHandler.h"
#include "system/Log.h"

namespace {

constexpr const char* kBitmapFontSource = "bitmapfont";
constexpr uint8_t kFontColourCode = 0xA7;
constexpr uint8_t kFontGoldIcon = 0xA4;
constexpr int32_t kFontFlagWidth = 24;
constexpr int32_t kFontGoldWidth = 16;
constexpr int32_t kFontDefaultWidth = 320;

std::vector<SColorCode>& ColorCodeTable() {
    // Built on the first call, so its use does not depend on the order in which other files'
    // statics are initialised.
    static std::vector<SColorCode> table;
    return table;
}

bool IsFontLineEnd(uint8_t byte) { return byte == 10 || byte == 13; }

}  // namespace

// ---------------------------------------------------------------------------
// Glyphs and colour codes

int32_t SBitmapGlyph::KerningWith(uint8_t next) const {
    for (const SKerningPair& pair : kerning)
        if (pair.second == next) return pair.amount;
    return 0;
}

int32_t GetColorCodeCount() { return static_cast<int32_t>(ColorCodeTable().size()); }

const SColorCode* FindColorCode(char code) {
    for (const SColorCode& entry : ColorCodeTable())
        if (entry.code == code) return &entry;
    return nullptr;
}

bool AddColorCode(char code, const CColor& color) {
    std::vector<SColorCode>& table = ColorCodeTable();
    if (static_cast<int32_t>(table.size()) >= kMaxColorCodes) {
        LogLine(LOG_ERROR, kBitmapFontSource, 1)
            << "Error: more than " << kMaxColorCodes << " colour codes; code " << code << " ignored\n";
        return false;
    }
    // A repeated letter is appended too and uses up a slot, though FindColorCode stops at the
    // earlier entry. Growth can move the entries, so a pointer from FindColorCode must not be kept
    // across an add.
    table.push_back({code, color});
    return true;
}

void ClearColorCodes() { ColorCodeTable().clear(); }

// ---------------------------------------------------------------------------
// Construction and reading

CBitmapFont::CBitmapFont(CGraphics& graphics) : m_graphics(graphics) {
    m_graphics.GetScreenSize(m_screenWidth, m_screenHeight);
    // A lost device must drop the cached vertex buffers; the destructor takes the listener off
    // again so that no call reaches a destroyed font.
    m_graphics.AddLostDeviceListener(this);
}

CBitmapFont::~CBitmapFont() {
    if (m_texture >= 0) m_graphics.GetTextureHandler().ReleaseTexture(m_texture);
    m_graphics.RemoveLostDeviceListener(this);
    ReleaseTextCache();
}

void CBitmapFont::ReadToken(CReader& reader, int32_t keyId) {
    switch (keyId) {
        case KW_FONTNAME: reader.ReadString(m_fileName); break;
        case KW_COLOR: {
            int32_t color = 0;
            if (reader.ReadInt(color)) {
                // The cast keeps the bit pattern, so an int of -1 becomes 0xFFFFFFFF, opaque
                // white. GetColor then rebuilds the object form from it, which keeps the two
                // fields in step.
                m_color = static_cast<uint32_t>(color);
                m_colorObject = GetColor();
            }
            break;
        }
        case KW_COLORCODES: ReadColorCodes(reader); break;
        default: CObjectType::ReadToken(reader, keyId); break;
    }
}

void CBitmapFont::Read(CReader& reader) {
    // The reader may already have counted errors from earlier blocks, so only a change during this
    // block matters.
    const size_t firstError = reader.GetErrorCount();
    CObjectType::Read(reader);
    // The persistence layer skips OnReadDone after errors in the block.
    if (reader.GetErrorCount() != firstError) OnReadDone();
}

void CBitmapFont::ReadColorCodes(CReader& reader) {
    if (!reader.GetValueToken().IsType(TOKEN_OPEN_BRACE)) {
        reader.ReportMalformed();
        return;
    }
    while (!reader.AtBlockEnd()) {
        if (!reader.NextToken()) continue;
        const std::string_view key = reader.GetKeyToken().GetView();
        CColor color;
        reader.ReadObject(color);
        // Only the first byte of the key counts: a key Red files its colour under R.
        if (!key.empty()) AddColorCode(key[0], color);
    }
    if (reader.AtEndOfFile()) {
        reader.ReportUnterminatedBlock();
        return;
    }
    reader.Advance();  // the closing brace
}

void CBitmapFont::OnReadDone() {
    if (m_fileName.empty()) {
        // Nothing to ask the disc for: a font without glyphs.
        LogLine(LOG_ERROR, kBitmapFontSource, 2) << "Error: bitmap font " << m_name << " names no fontName\n";
        return;
    }
    const std::string base = "gfx/fonts/" + m_fileName;
    CTextureHandler& textures = m_graphics.GetTextureHandler();
    // A font that is read again gives back its earlier texture, so it holds one reference at a
    // time.
    if (m_texture >= 0) textures.ReleaseTexture(m_texture);
    m_texture = textures.LoadTexture(base + ".tga", true);
    uint32_t width = 0, height = 0;
    textures.GetTextureSize(m_texture, width, height);
    m_textureWidth = static_cast<int32_t>(width);
    m_textureHeight = static_cast<int32_t>(height);
    LoadDescriptor(base + ".fnt");
}

void CBitmapFont::LoadDescriptor(const std::string& path) {
    std::unique_ptr<CReader> reader;
    try {
        reader = std::make_unique<CReader>(std::make_unique<CTextLexer>(path), "UNNAMED_SESSION");
    } catch (const CException& exception) {
        // One missing font must not stop the rest of its .gfx file.
        LogLine(LOG_ERROR, kBitmapFontSource, 3) << "Error: " << exception.GetDescription() << " (font " << m_name
                                                  << ")\n";
        return;
    }
    ReadDescriptor(*reader);
}

void CBitmapFont::ReadDescriptor(CReader& reader) {
    // advance steps over single tokens, next over entries with a key and a value. The counts below
    // follow the expected layout, so one field more or less shifts everything after it.
    auto advance = [&](int32_t count) {
        for (int32_t i = 0; i < count; ++i) reader.Advance();
    };
    auto next = [&](int32_t count) {
        for (int32_t i = 0; i < count; ++i) reader.NextToken();
    };
    advance(1);  // info
    next(9);     // face .. the padding's first number
    advance(6);  // its other three with their commas
    next(1);     // spacing
    advance(3);  // its second number, "common"
    next(1);
    m_lineHeight = reader.GetValueToken().GetInt();
    next(4);  // base, scaleW, scaleH, pages
    // Gives an empty string when Advance returns 0; that matches neither record name and so ends
    // both loops.
    auto word = [&]() { return reader.Advance() != 0 ? reader.GetCurrentToken().GetString() : std::string(); };
    std::string record = word();
    while (record == "char") {
        // Kept in file order: id, x, y, width, height, x offset, y offset, advance. The ninth
        // entry is read only to get past it.
        int32_t values[8] = {};
        for (int32_t i = 0; i < 9; ++i) {
            reader.NextToken();
            if (i < 8) values[i] = reader.GetValueToken().GetInt();
        }
        if (values[0] < 0 || values[0] > 255) {
            LogLine(LOG_ERROR, kBitmapFontSource, 4)
                << "Error: glyph id " << values[0] << " outside 0 to 255 in font " << m_name << " ignored\n";
        } else {
            auto glyph = std::make_unique<SBitmapGlyph>();
            glyph->x = values[1];
            glyph->y = values[2];
            glyph->width = values[3];
            glyph->height = values[4];
            glyph->xOffset = values[5];
            glyph->yOffset = values[6];
            glyph->xAdvance = values[7];
            // A repeated id replaces the earlier glyph.
            m_glyphs[values[0]] = std::move(glyph);
        }
        record = word();
    }
    while (record == "kerning") {
        // The three numbers are the first byte, the second byte and the amount.
        int32_t values[3] = {};
        for (int32_t& value : values) {
            reader.NextToken();
            value = reader.GetValueToken().GetInt();
        }
        // The range test must come before the lookup, as the id indexes an array of 256; an id
        // outside it is treated like a missing glyph.
        SBitmapGlyph* glyph = values[0] >= 0 && values[0] <= 255 ? m_glyphs[values[0]].get() : nullptr;
        if (!glyph) {
            LogLine(LOG_ERROR, kBitmapFontSource, 5)
                << "Error: kerning for glyph " << values[0] << " which font " << m_name << " lacks ignored\n";
        } else if (glyph->kerning.size() >= SBitmapGlyph::kMaxKerningPairs) {
            LogLine(LOG_ERROR, kBitmapFontSource, 6) << "Error: more than " << SBitmapGlyph::kMaxKerningPairs
                                                      << " kerning pairs for glyph " << values[0] << " in font "
                                                      << m_name << " ignored\n";
        } else {
            // The second byte is not range checked: KerningWith compares it with a byte, so a
            // value such as 300 simply never matches.
            glyph->kerning.push_back({values[1], values[2]});
        }
        record = word();
    }
}

int32_t CBitmapFont::GetGlyphCount() const {
    return static_cast<int32_t>(std::count_if(m_glyphs.begin(), m_glyphs.end(), [](const auto& g) { return g != nullptr; }));
}

// ---------------------------------------------------------------------------
// Measuring

int32_t CBitmapFont::AdvanceAt(const SBitmapGlyph& glyph, std::string_view text, size_t i) const {
    // With an advance of 10 and a pair amount of -2 the result is 8. The next byte is taken as it
    // stands, so a colour marker after the glyph is looked up itself, not the letter drawn after
    // it.
    int32_t advance = glyph.xAdvance;
    if (!glyph.kerning.empty() && i + 1 < text.size()) advance += glyph.KerningWith(static_cast<uint8_t>(text[i + 1]));
    return advance;
}

int32_t CBitmapFont::GetTextWidth(std::string_view text) const {
    int32_t width = 0, widest = 0;
    const size_t length = text.size();
    for (size_t i = 0; i < length; ++i) {
        const uint8_t byte = static_cast<uint8_t>(text[i]);
        if (byte == kFontColourCode) {
            // Skips the code's letter; together with the loop's own step, two bytes pass without
            // width.
            ++i;
        } else if (byte == '@') {
            width += kFontFlagWidth;
            // Skips the three tag bytes. If the text ends inside the tag, the index passes the end
            // and the loop stops, with the flag's width counted.
            i += 3;
        } else if (byte == kFontGoldIcon) {
            width += kFontGoldWidth;
        } else if (const SBitmapGlyph* glyph = m_glyphs[byte].get()) {
            width += AdvanceAt(*glyph, text, i);
            if (glyph->IsBlank()) widest = std::max(widest, width);
        } else if (byte == 10) {
            // Reached only when the font has no glyph 10. The widest line decides: lines of 30 and
            // 50 pixels give 50.
            widest = std::max(widest, width);
            width = 0;
        }
    }
    return std::max(widest, width);
}

STextExtent CBitmapFont::MeasureTextBox(std::string_view text, int32_t maxWidth, STextExtent border) const {
    if (maxWidth == 0) maxWidth = kFontDefaultWidth;
    // Negative when the borders take more than maxWidth. The comparison below is unsigned, so it
    // then acts as a huge limit and a non-negative width does not break a word.
    const int32_t available = maxWidth - 2 * border.x;
    // width is the current line so far and run the part since the last blank, which is the word
    // that moves when the line wraps. lines counts breaks, one less than the number of lines.
    int32_t lines = 0, widest = 0, width = 0, run = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const uint8_t byte = static_cast<uint8_t>(text[i]);
        if (byte == kFontColourCode) {
            ++i;
            continue;
        }
        if (const SBitmapGlyph* glyph = m_glyphs[byte].get()) {
            const int32_t advance = AdvanceAt(*glyph, text, i);
            width += advance;
            run += advance;
            if (glyph->IsBlank()) {
                if (width > maxWidth) {
                    ++lines;
                    // The whole word moves down. With maxWidth 100, no border, 80 pixels on the
                    // line and a word of 30 with its blank, 110 is too wide, so a line is added
                    // and the new one starts at 30.
                    width = run;
                }
                widest = std::max(widest, width);
                run = 0;
            } else if (static_cast<uint32_t>(width) >= static_cast<uint32_t>(available) && run > 50) {
                // A run too long for any line is broken where it stands.
                ++lines;
                width = 0;
                run = 0;
                widest = available;
            }
        } else if (IsFontLineEnd(byte)) {
            widest = std::max(widest, width);
            width = 0;
            run = 0;
            ++lines;
        }
    }
    widest = std::max(widest, width);
    // A last word has no blank after it to trigger the wrap above, so a line that is still too
    // wide is counted here as one more and the width is capped.
    if (widest > maxWidth) {
        ++lines;
        widest = maxWidth;
    }
    // Two breaks mean three lines: with a line height of 16 and a vertical border of 4 the height
    // is 3 * 16 + 8 = 56.
    return {widest + 2 * border.x, (lines + 1) * m_lineHeight + 2 * border.y};
}

std::string CBitmapFont::FitText(std::string_view text, int32_t maxWidth, int32_t maxHeight, STextExtent border) const {
    if (maxWidth == 0) maxWidth = kFontDefaultWidth;
    const int32_t availableWidth = maxWidth - 2 * border.x;
    // The horizontal border on both axes, as the boxes have always been measured.
    const int32_t availableHeight = maxHeight - 2 * border.x;
    // Starts at one line and is compared only when another line begins, so a text that stays on
    // one line is returned whole whatever maxHeight is.
    int32_t height = m_lineHeight, width = 0, run = 0;
    size_t cut = std::string_view::npos;
    for (size_t i = 0; i < text.size() && cut == std::string_view::npos; ++i) {
        const uint8_t byte = static_cast<uint8_t>(text[i]);
        if (byte == kFontColourCode) {
            ++i;
            continue;
        }
        if (const SBitmapGlyph* glyph = m_glyphs[byte].get()) {
            const int32_t advance = AdvanceAt(*glyph, text, i);
            width += advance;
            run += advance;
            if (width > availableWidth) {
                height += m_lineHeight;
                width = run;
                // With a line height of 16 and 40 available, the second line reaches 32 and fits;
                // the third reaches 48, and the text is cut at the byte that started it.
                if (height > availableHeight) {
                    cut = i;
                    break;
                }
                run = 0;
            }
            if (glyph->IsBlank()) run = 0;
        } else if (IsFontLineEnd(byte)) {
            width = 0;
            run = 0;
            height += m_lineHeight;
            if (height > availableHeight) cut = i;
        }
    }
    if (cut == std::string_view::npos) return std::string(text);
    // The result keeps the length of the cut; a cut before the fourth byte
    // keeps only the end of the ellipsis, never writing before the text.
    static constexpr std::string_view kEllipsis = " ...";
    std::string result(text.substr(0, cut));
    // A cut at 10 keeps six bytes and adds the four of the ellipsis; a cut at 2 gives two dots,
    // and a cut at 0 an empty string.
    const size_t tail = std::min(cut, kEllipsis.size());
    result.replace(cut - tail, tail, kEllipsis.substr(kEllipsis.size() - tail));
    return result;
}

// ---------------------------------------------------------------------------
// Colours

void CBitmapFont::SetColor(const CColor& color) {
    // Only one colour is saved: after two SetColor calls in a row, RestoreColor returns to the
    // first call's colour, not to the one before it.
    m_savedColor = m_color;
    m_savedColorObject = m_colorObject;
    m_color = color.GetArgb();
    m_colorObject = color;
}

CColor CBitmapFont::GetColor() const {
    // Alpha is the top byte, then red, green and blue: 0x80FF0000 gives red 1, green and blue 0,
    // and alpha 128 / 255, about 0.5.
    auto channel = [&](int32_t shift) { return static_cast<float>((m_color >> shift) & 0xFF) / 255.0f; };
    return CColor(channel(16), channel(8), channel(0), channel(24));
}

void CBitmapFont::RestoreColor() {
    // Needs an earlier SetColor; until then the saved value is the initial 0, not the colour the
    // font was read with.
    m_color = m_savedColor;
    m_colorObject = m_savedColorObject;
}

void CBitmapFont::ReleaseTextCache() {
    for (SCacheEntry& entry : m_cache) {
        // The key is cleared along with the buffer, since a key left behind would still claim a
        // text whose vertices are gone.
        entry.key = 0;
        entry.triangles = 0;
        entry.buffer.reset();
    }
}
