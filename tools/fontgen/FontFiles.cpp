/*
 * Turns TrueType faces into bitmap fonts, each a text .fnt of glyph measures and a .tga picture of
 * the glyphs, handed back as paths and bytes for the caller to write. MakeFontFiles does the work
 * for one face and size: FreeType renders the glyphs, they are packed into a picture, then both
 * files are built. Two paths lead into it: the fixed list of game fonts, which also yields
 * interface/fonts.gfx, and the fonts that the data folder's .gfx texts ask for. Characters go by
 * their code-page-1252 byte in the output; Unicode serves only to find glyphs in the face. The
 * first font that fails ends a batch with false and a message in error.
 */
#include "fontgen/FontFiles.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "graphics/DeviceFontAtlas.h"

// The face's file name is joined on as it stands, so the slash at the end must stay.
const char* const kDejaVuFolder = "/usr/share/fonts/truetype/dejavu/";

namespace {

constexpr int32_t kFontGenFirstByte = 32;
// Clear pixels at the picture's borders and between glyphs, so that sampling one pixel past a
// glyph's box finds no neighbour's ink.
constexpr int32_t kFontGenPadding = 1;

// The Unicode code point of each code-page-1252 byte from 0x80 to 0x9F; 0
// for the five bytes the code page leaves undefined.
constexpr std::array<uint32_t, 32> kCp1252High = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Outside 0x80 to 0x9F the code page agrees with Unicode, so the byte is its own code point: 0xE9
// stays U+00E9, while 0x80 becomes U+20AC. A result of 0 means the byte has no character.
uint32_t CodePointOfByte(int32_t byte) {
    if (byte >= 0x80 && byte <= 0x9F) return kCp1252High[static_cast<size_t>(byte - 0x80)];
    return static_cast<uint32_t>(byte);
}

// One character between rendering and output. left and top are FreeType's bearings, top counted
// upwards from the baseline; x and y are the place in the picture and stay 0 for a blank.
struct SRenderedGlyph {
    int32_t byte = 0;
    uint32_t index = 0;  // the face's glyph index
    int32_t width = 0;
    int32_t height = 0;
    int32_t left = 0;
    int32_t top = 0;
    int32_t advance = 0;
    std::vector<uint8_t> coverage;  // width x height, rows from the top
    int32_t x = 0;
    int32_t y = 0;
};

// Must be declared before any SFreeTypeFace using it. Locals are destroyed in reverse order, so
// the face goes first; FT_Done_FreeType frees the library's remaining faces itself, and a later
// FT_Done_Face would free one twice.
struct SFreeTypeLibrary {
    FT_Library library = nullptr;
    ~SFreeTypeLibrary() {
        if (library) FT_Done_FreeType(library);
    }
};

struct SFreeTypeFace {
    FT_Face face = nullptr;
    ~SFreeTypeFace() {
        if (face) FT_Done_Face(face);
    }
};

// Low byte first, as Targa stores its numbers: 300 (0x012C) becomes 2C 01.
void AppendFontGenU16(std::string& out, uint32_t value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}

// 32-bit run-length Targa, rows from the top down: white, the coverage as
// alpha. Glyph pictures are mostly empty, so runs keep the files small.
std::string MakeFontTga(int32_t width, int32_t height, const std::vector<uint8_t>& alpha) {
    std::string out;
    out += static_cast<char>(0);
    out += static_cast<char>(0);
    out += static_cast<char>(10);  // run-length true colour
    // The colour map's description, unused because the byte before the image type says there is no
    // map.
    out.append(5, static_cast<char>(0));
    AppendFontGenU16(out, 0);
    AppendFontGenU16(out, 0);
    AppendFontGenU16(out, static_cast<uint32_t>(width));
    AppendFontGenU16(out, static_cast<uint32_t>(height));
    out += static_cast<char>(32);
    out += static_cast<char>(0x28);  // 8 alpha bits, top-left origin
    // Targa stores blue, green, red, alpha; with all three colours at 255 only the alpha carries
    // the glyph.
    auto pixel = [&](uint8_t a) {
        out.append(3, static_cast<char>(0xFF));
        out += static_cast<char>(a);
    };
    // Packets never cross a row.
    for (int32_t row = 0; row < height; ++row) {
        const uint8_t* line = alpha.data() + static_cast<size_t>(row) * width;
        int32_t x = 0;
        while (x < width) {
            int32_t run = 1;
            while (x + run < width && run < 128 && line[x + run] == line[x]) ++run;
            // A run packet stores its length less one in the low seven bits, hence the limit of
            // 128: three equal pixels give 0x82 and one pixel.
            if (run >= 2) {
                out += static_cast<char>(0x80 | (run - 1));
                pixel(line[x]);
                x += run;
                continue;
            }
            // Gathers unlike pixels and stops before the next equal pair, so that the pair starts
            // a run packet. For 0 5 9 9 9 the raw packet takes 0 and 5 (header 0x01), then a run
            // takes the three 9s. It takes at least one pixel, so the row always moves on.
            int32_t raw = 1;
            while (x + raw < width && raw < 128 && !(x + raw + 1 < width && line[x + raw] == line[x + raw + 1])) ++raw;
            out += static_cast<char>(raw - 1);
            for (int32_t i = 0; i < raw; ++i) pixel(line[x + i]);
            x += raw;
        }
    }
    return out;
}

// The smallest power of two not below n: 300 gives 512, 256 stays 256, and anything up to 1 gives
// 1.
int32_t NextFontGenPowerOfTwo(int32_t n) {
    int32_t p = 1;
    while (p < n) p *= 2;
    return p;
}

std::string FontGenLine(const std::string& text) { return text + "\r\n"; }

}  // namespace

// Each entry is the name the game asks for, the file name without extension, the face's file and
// the pixel size. The first entry's block in fonts.gfx also carries the colour codes.
const std::vector<SFontSpec>& GetGameFontSpecs() {
    static const std::vector<SFontSpec> specs = {
        {"normal_12", "normal_12", "DejaVuSans.ttf", 12},
        {"normal_14", "normal_14", "DejaVuSans.ttf", 14},
        {"bold_16", "bold_16", "DejaVuSans-Bold.ttf", 16},
        {"title_24", "title_24", "DejaVuSans-Bold.ttf", 24},
        {"AnimatedMapText", "animatedmaptext", "DejaVuSans-Bold.ttf", 20},
        {"fps", "fps", "DejaVuSansMono.ttf", 12},
        // The loading screens' progress text and the province names on the map.
        {"Loading_Font", "loading_font", "DejaVuSans-Bold.ttf", 20},
        {"tahoma_60", "mapnames_60", "DejaVuSans.ttf", 60},
    };
    return specs;
}

// Appends the .fnt and the .tga to out only once both are complete, so a false return leaves out
// untouched and sets error. Characters the face lacks are left out without an error.
bool MakeFontFiles(const SFontSpec& spec, std::vector<SFontFile>& out, std::string& error) {
    SFreeTypeLibrary library;
    if (FT_Init_FreeType(&library.library) != 0) {
        error = "FreeType does not start";
        return false;
    }
    SFreeTypeFace face;
    const std::string facePath = std::string(kDejaVuFolder) + spec.face;
    if (FT_New_Face(library.library, facePath.c_str(), 0, &face.face) != 0) {
        error = "cannot read the face " + facePath;
        return false;
    }
    // A width of 0 tells FreeType to use the same size as the height.
    if (FT_Set_Pixel_Sizes(face.face, 0, static_cast<FT_UInt>(spec.pixelSize)) != 0) {
        error = "the face " + facePath + " has no size " + std::to_string(spec.pixelSize);
        return false;
    }
    // FreeType measures in 64ths of a pixel, so the shift by 6 gives whole pixels: 768 is 12.
    const int32_t ascender = static_cast<int32_t>(face.face->size->metrics.ascender >> 6);
    const int32_t lineHeight = static_cast<int32_t>(face.face->size->metrics.height >> 6);

    std::vector<SRenderedGlyph> glyphs;
    for (int32_t byte = kFontGenFirstByte; byte <= 255; ++byte) {
        const uint32_t codePoint = CodePointOfByte(byte);
        if (codePoint == 0) continue;
        const FT_UInt index = FT_Get_Char_Index(face.face, codePoint);
        // Index 0 is the face's missing-character glyph; skipping it keeps placeholder boxes out
        // of the font.
        if (index == 0) continue;
        if (FT_Load_Glyph(face.face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL) != 0) continue;
        // The face has one slot, overwritten by the next FT_Load_Glyph, so everything needed is
        // copied out in this round.
        const FT_GlyphSlot slot = face.face->glyph;
        SRenderedGlyph glyph;
        glyph.byte = byte;
        glyph.index = index;
        glyph.width = static_cast<int32_t>(slot->bitmap.width);
        glyph.height = static_cast<int32_t>(slot->bitmap.rows);
        glyph.left = slot->bitmap_left;
        glyph.top = slot->bitmap_top;
        glyph.advance = static_cast<int32_t>(slot->advance.x >> 6);
        for (int32_t row = 0; row < glyph.height; ++row) {
            // Rows lie pitch bytes apart, which need not equal the width, so they are copied
            // singly into a coverage without gaps.
            const uint8_t* source = slot->bitmap.buffer + static_cast<ptrdiff_t>(row) * slot->bitmap.pitch;
            glyph.coverage.insert(glyph.coverage.end(), source, source + glyph.width);
        }
        // A glyph that inks nothing is a blank: drawn never, broken at.
        if (std::all_of(glyph.coverage.begin(), glyph.coverage.end(), [](uint8_t a) { return a == 0; }))
            glyph.width = glyph.height = 0;
        // Blanks are kept too: the space needs its entry in the .fnt for its advance.
        glyphs.push_back(std::move(glyph));
    }

    // Rows of glyphs in byte order, each one pixel apart.
    const int32_t textureWidth = spec.pixelSize <= 14 ? 256 : 512;
    int32_t x = kFontGenPadding, y = kFontGenPadding, rowHeight = 0;
    for (SRenderedGlyph& glyph : glyphs) {
        if (glyph.height == 0) continue;
        // The glyph and the clear pixel after it must fit. In a 256 wide picture a glyph 10 wide
        // still fits at x 245 (245 + 10 + 1 = 256), but at 246 it starts a new row. A fresh row
        // takes its glyph unchecked, so no glyph may be wider than textureWidth - 2.
        if (x + glyph.width + kFontGenPadding > textureWidth) {
            x = kFontGenPadding;
            y += rowHeight + kFontGenPadding;
            rowHeight = 0;
        }
        glyph.x = x;
        glyph.y = y;
        x += glyph.width + kFontGenPadding;
        rowHeight = std::max(rowHeight, glyph.height);
    }
    // The last row never went through the wrap above, so its height is added here. The glyphs are
    // copied in a second pass because the picture's height is known only now.
    const int32_t textureHeight = NextFontGenPowerOfTwo(y + rowHeight + kFontGenPadding);
    std::vector<uint8_t> alpha(static_cast<size_t>(textureWidth) * textureHeight, 0);
    for (const SRenderedGlyph& glyph : glyphs)
        for (int32_t row = 0; row < glyph.height; ++row)
            std::copy_n(glyph.coverage.begin() + static_cast<ptrdiff_t>(row) * glyph.width, glyph.width,
                        alpha.begin() + static_cast<ptrdiff_t>(glyph.y + row) * textureWidth + glyph.x);

    std::string fnt;
    fnt += FontGenLine("info face=\"" + std::string(face.face->family_name) + "\" size=" +
                       std::to_string(spec.pixelSize) +
                       " bold=0 italic=0 charset=\"ANSI\" stretchH=100 smooth=1 aa=1 padding=0,0,0,0 spacing=1,1");
    fnt += FontGenLine("common lineHeight=" + std::to_string(lineHeight) + " base=" + std::to_string(ascender) +
                       " scaleW=" + std::to_string(textureWidth) + " scaleH=" + std::to_string(textureHeight) +
                       " pages=1");
    for (const SRenderedGlyph& glyph : glyphs) {
        // Turns the distance above the baseline into one below the line's top: with an ascender of
        // 12 and a top of 9 the glyph starts 3 pixels down. A glyph reaching above the ascender
        // gets a negative offset.
        const int32_t yOffset = glyph.height == 0 ? 0 : ascender - glyph.top;
        const int32_t xOffset = glyph.height == 0 ? 0 : glyph.left;
        // The id is the code-page byte, not the code point, so the euro sign is 128 and not 8364.
        fnt += FontGenLine("char id=" + std::to_string(glyph.byte) + " x=" + std::to_string(glyph.x) +
                           " y=" + std::to_string(glyph.y) + " width=" + std::to_string(glyph.width) +
                           " height=" + std::to_string(glyph.height) + " xoffset=" + std::to_string(xOffset) +
                           " yoffset=" + std::to_string(yOffset) + " xadvance=" + std::to_string(glyph.advance) +
                           " page=0");
    }
    if (FT_HAS_KERNING(face.face)) {
        for (const SRenderedGlyph& first : glyphs) {
            // Order matters in kerning, so each glyph is tried both before and after every other,
            // and with itself.
            for (const SRenderedGlyph& second : glyphs) {
                FT_Vector kerning{};
                // The face is asked by glyph index, but the line below is written with bytes, like
                // the char ids.
                if (FT_Get_Kerning(face.face, first.index, second.index, FT_KERNING_DEFAULT, &kerning) != 0) continue;
                const int32_t amount = static_cast<int32_t>(kerning.x >> 6);
                if (amount == 0) continue;
                fnt += FontGenLine("kerning first=" + std::to_string(first.byte) +
                                   " second=" + std::to_string(second.byte) + " amount=" + std::to_string(amount));
            }
        }
    }
    out.push_back({"gfx/fonts/" + spec.fileName + ".fnt", std::move(fnt)});
    out.push_back({"gfx/fonts/" + spec.fileName + ".tga", MakeFontTga(textureWidth, textureHeight, alpha)});
    return true;
}

bool MakeGameFontFiles(std::vector<SFontFile>& out, std::string& error) {
    std::string gfx;
    gfx += FontGenLine("# The bitmap fonts, written by fontgen from the DejaVu faces.");
    gfx += FontGenLine("bitmapfonts = {");
    bool first = true;
    for (const SFontSpec& spec : GetGameFontSpecs()) {
        if (!MakeFontFiles(spec, out, error)) return false;
        gfx += FontGenLine("    bitmapfont = {");
        // The name keeps the spelling the game uses, while fontName must match the files' name:
        // AnimatedMapText is stored as animatedmaptext.
        gfx += FontGenLine("        name = \"" + spec.name + "\"");
        gfx += FontGenLine("        fontName = \"" + spec.fileName + "\"");
        gfx += FontGenLine("        color = 0xFFFFFFFF");
        if (first) {
            // The colour codes are the process's, whichever font brings them.
            gfx += FontGenLine("        colorcodes = {");
            gfx += FontGenLine("            R = { 255 0 0 }");
            gfx += FontGenLine("            G = { 0 255 0 }");
            gfx += FontGenLine("            Y = { 255 255 0 }");
            gfx += FontGenLine("            W = { 255 255 255 }");
            gfx += FontGenLine("            B = { 0 0 255 }");
            gfx += FontGenLine("        }");
            first = false;
        }
        gfx += FontGenLine("    }");
    }
    gfx += FontGenLine("}");
    out.push_back({"interface/fonts.gfx", std::move(gfx)});
    return true;
}

// ---------------------------------------------------------------------------
// The device fonts' atlases

namespace {

// The tokens of a .gfx text: "=", "{" and "}" alone, quoted strings without
// their quotes, comments ("#" to the line's end) left out.
std::vector<std::string> GfxTokens(const std::string& text) {
    // Text such as height=12#x gives height, = and 12; no spaces are needed around the signs.
    std::vector<std::string> tokens;
    size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '#') {
            while (i < text.size() && text[i] != '\n') ++i;
        } else if (c == '=' || c == '{' || c == '}') {
            tokens.emplace_back(1, c);
            ++i;
        } else if (c == '"') {
            // A quote that is never closed takes the rest of the text as its string.
            const size_t end = text.find('"', i + 1);
            tokens.push_back(text.substr(i + 1, (end == std::string::npos ? text.size() : end) - i - 1));
            i = end == std::string::npos ? text.size() : end + 1;
        } else if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            ++i;
        } else {
            const size_t start = i;
            while (i < text.size() && std::string(" \t\r\n={}\"#").find(text[i]) == std::string::npos) ++i;
            tokens.push_back(text.substr(start, i - start));
        }
    }
    return tokens;
}

}  // namespace

// Drops the spaces and puts a hyphen before a style at the end: "DejaVu Sans Bold" gives
// DejaVuSans-Bold.ttf.
std::string GetDeviceFaceFile(const std::string& fontName) {
    std::string joined;
    for (char c : fontName)
        if (c != ' ') joined += c;
    // The longest style comes first; otherwise a name ending in BoldOblique would be split before
    // Oblique alone.
    for (const char* style : {"BoldOblique", "Bold", "Oblique"}) {
        const std::string suffix = style;
        // The name must be longer than the style, which also keeps the index of the character
        // before it in range; a font called just Bold stays Bold.ttf.
        if (joined.size() > suffix.size() && joined.compare(joined.size() - suffix.size(), suffix.size(), suffix) == 0 &&
            joined[joined.size() - suffix.size() - 1] != '-')
            return joined.substr(0, joined.size() - suffix.size()) + "-" + suffix + ".ttf";
    }
    return joined + ".ttf";
}

// Gives one spec per atlas file name, in order of first appearance, however many texts ask for the
// same face and height.
std::vector<SFontSpec> FindDeviceFontSpecs(const std::vector<std::string>& gfxTexts) {
    std::vector<SFontSpec> specs;
    for (const std::string& text : gfxTexts) {
        const std::vector<std::string> tokens = GfxTokens(text);
        // Depth of braces, and the depth at which a "fonts" block's entries stand.
        int32_t depth = 0, fontsDepth = -1;
        for (size_t i = 0; i < tokens.size(); ++i) {
            const std::string& token = tokens[i];
            if (token == "{") {
                ++depth;
                continue;
            }
            if (token == "}") {
                // A fonts block opened at depth 0 sets fontsDepth to 1; its closing brace brings
                // depth to 0, below 1, and the block is over.
                if (--depth < fontsDepth) fontsDepth = -1;
                continue;
            }
            const bool opensBlock = i + 2 < tokens.size() && tokens[i + 1] == "=" && tokens[i + 2] == "{";
            if (token == "fonts" && opensBlock && fontsDepth < 0) {
                fontsDepth = depth + 1;
            } else if (token == "font" && opensBlock && depth == fontsDepth) {
                std::string face;
                int32_t height = 0;
                size_t j = i + 3;
                // Starts inside the font's own brace and reads keys only at that level, so a
                // fontName in a nested block is ignored. It ends with j one past the closing
                // brace.
                for (int32_t inner = 1; j < tokens.size() && inner > 0; ++j) {
                    if (tokens[j] == "{") ++inner;
                    else if (tokens[j] == "}") --inner;
                    else if (inner == 1 && j + 2 < tokens.size() && tokens[j + 1] == "=") {
                        if (tokens[j] == "fontName") face = tokens[j + 2];
                        if (tokens[j] == "height") height = std::atoi(tokens[j + 2].c_str());
                    }
                }
                // Leaves i on the closing brace, which the loop then steps over. Neither brace of
                // the font was counted in depth, so it still balances.
                i = j - 1;
                // atoi gives 0 for text that is no number, so such a height drops the font here,
                // as a missing one does.
                if (face.empty() || height <= 0) continue;
                const std::string atlas = GetDeviceFontAtlasName(face, static_cast<uint32_t>(height));
                // MakeFontFiles puts gfx/fonts/ in front again, so the folder is cut off the atlas
                // name here.
                const std::string fileName = atlas.substr(std::string("gfx/fonts/").size());
                const bool known = std::any_of(specs.begin(), specs.end(),
                                               [&](const SFontSpec& spec) { return spec.fileName == fileName; });
                if (!known) specs.push_back({face, fileName, GetDeviceFaceFile(face), height});
            }
        }
    }
    return specs;
}

// Finding no fonts is a success that adds nothing. After a failure, out keeps the fonts made
// before it.
bool MakeDeviceFontFiles(const std::string& dataFolder, std::vector<SFontFile>& out, std::string& error) {
    std::vector<std::filesystem::path> paths;
    const std::filesystem::path folder = std::filesystem::path(dataFolder) / "interface";
    // With an error code a missing interface folder yields an empty listing instead of an
    // exception.
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ignored))
        if (entry.path().extension() == ".gfx") paths.push_back(entry.path());
    // A folder is listed in no fixed order; sorting gives the same order of fonts on every run.
    std::sort(paths.begin(), paths.end());
    std::vector<std::string> texts;
    for (const std::filesystem::path& path : paths) {
        std::ifstream file(path, std::ios::binary);
        // A file that cannot be opened reads as an empty text and so asks for no fonts.
        texts.emplace_back(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    for (const SFontSpec& spec : FindDeviceFontSpecs(texts))
        if (!MakeFontFiles(spec, out, error)) return false;
    return true;
}
