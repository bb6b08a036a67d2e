// fontgen's fonts: two runs agree, the committed files are its output, and
// the game's font reads each descriptor with the measures the fixture font
// of the graphics tests shows.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "data/Reader.h"
#include "data/TextLexer.h"
#include "fontgen/FontFiles.h"
#include "graphics/BitmapFont.h"
#include "graphics/TextureImage.h"
#include "ostrevainelib/data/DataTestSupport.h"

namespace {

// Opened in binary so line ends and texture bytes arrive unchanged. A missing file gives an empty
// string, which then fails the comparison with the generated bytes rather than throwing.
std::string ReadCommittedFont(const std::string& path) {
    std::ifstream file(std::string(KT7_SOURCE_DIR) + "/data/" + path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Generates the files on the first call and hands the same list to every later caller, so a
// generation error is reported only in the test that happens to call first.
const std::vector<SFontFile>& GameFonts() {
    static const std::vector<SFontFile> files = [] {
        std::vector<SFontFile> out;
        std::string error;
        // EXPECT, not ASSERT: a fatal assertion returns without a value, which a lambda returning
        // a vector can't do.
        EXPECT_TRUE(MakeGameFontFiles(out, error)) << error;
        return out;
    }();
    return files;
}

// A font on the null device holding one generated descriptor.
struct SGeneratedFont {
    // A name with no matching descriptor leaves the font unread, and the glyph checks of the tests
    // then fail.
    explicit SGeneratedFont(const std::string& fileName) {
        for (const SFontFile& file : GameFonts())
            if (file.path == "gfx/fonts/" + fileName + ".fnt") {
                CInput input = CInput::Text(file.bytes);
                font.ReadDescriptor(*input);
            }
    }
    // Must stay above font, which is built from it: members are initialised in the order they are
    // declared and destroyed in reverse.
    CGraphics graphics;
    CBitmapFont font{graphics};
};

}  // namespace

TEST(FontFilesTest, RunsAgreeAndMatchTheCommittedFiles) {
    // A fresh run is made here because GameFonts() is cached; comparing it with itself would prove
    // nothing.
    std::vector<SFontFile> second;
    std::string error;
    ASSERT_TRUE(MakeGameFontFiles(second, error)) << error;
    const std::vector<SFontFile>& first = GameFonts();
    // Each spec gives a descriptor and a texture, and one interface file lists them all: 3 specs
    // would make 7 files.
    ASSERT_EQ(first.size(), 2 * GetGameFontSpecs().size() + 1);
    ASSERT_EQ(first.size(), second.size());
    for (size_t i = 0; i < first.size(); ++i) {
        SCOPED_TRACE(first[i].path);
        EXPECT_EQ(first[i].path, second[i].path);
        // Comparing inside EXPECT_TRUE keeps a mismatch from printing whole binary files into the
        // log.
        EXPECT_TRUE(first[i].bytes == second[i].bytes);
        EXPECT_TRUE(ReadCommittedFont(first[i].path) == first[i].bytes) << "run fontgen data and commit its output";
    }
}

class GeneratedFontTest : public ::testing::TestWithParam<SFontSpec> {};

TEST_P(GeneratedFontTest, ReadsWithTheFixtureFontsMeasures) {
    SGeneratedFont generated(GetParam().fileName);
    const CBitmapFont& font = generated.font;
    // Every printable byte of the code page the face covers, and more.
    EXPECT_GT(font.GetGlyphCount(), 200);
    EXPECT_GE(font.GetLineHeight(), GetParam().pixelSize);
    // Fatal, since the next line dereferences the glyph.
    ASSERT_NE(font.GetGlyph(' '), nullptr);
    EXPECT_TRUE(font.GetGlyph(' ')->IsBlank());
    ASSERT_NE(font.GetGlyph('A'), nullptr);
    EXPECT_FALSE(font.GetGlyph('A')->IsBlank());
    EXPECT_EQ(font.GetGlyph(10), nullptr);
    EXPECT_EQ(font.GetTextWidth(""), 0);
    // The byte 0xA7 and the letter after it add no width. The hex escape ends at R only because R
    // is no hex digit; a code letter such as B would be swallowed by it, so such a string must be
    // split in two.
    EXPECT_EQ(font.GetTextWidth("\xA7RHi"), font.GetTextWidth("Hi"));
    // The @ and its three letters take 24 pixels together in every font, in place of their own
    // glyphs' widths.
    EXPECT_EQ(font.GetTextWidth("@ABCx"), 24 + font.GetTextWidth("x"));
    EXPECT_EQ(font.GetTextWidth("\xA4"), 16);
    // The width of several lines is that of the widest one, not their sum.
    EXPECT_EQ(font.GetTextWidth("ab\nabcd"), font.GetTextWidth("abcd"));
    const SBitmapGlyph& a = *font.GetGlyph('A');
    // Kerning belongs to the left glyph of a pair and is added between the two advances.
    EXPECT_EQ(font.GetTextWidth("AV"), a.xAdvance + font.GetGlyph('V')->xAdvance + a.KerningWith('V'));
    // With a space between them A and V no longer kern, and the space itself kerns with neither.
    EXPECT_EQ(font.GetTextWidth("A V"), font.GetTextWidth("A") + font.GetTextWidth(" ") + font.GetTextWidth("V"));
    // The border counts on both sides: 2 * 3 = 6 across and 2 * 2 = 4 down. Empty text still takes
    // the height of one line.
    const STextExtent box = font.MeasureTextBox("", 0, {3, 2});
    EXPECT_EQ(box.x, 6);
    EXPECT_EQ(box.y, font.GetLineHeight() + 4);
}

TEST_P(GeneratedFontTest, TheTextureIsWhiteWithTheGlyphsInItsAlpha) {
    SGeneratedFont generated(GetParam().fileName);
    std::string tga;
    for (const SFontFile& file : GameFonts())
        if (file.path == "gfx/fonts/" + GetParam().fileName + ".tga") tga = file.bytes;
    STextureImage image;
    // The decoder returns its error text, empty on success. This is fatal because levels.front()
    // below needs at least one level.
    ASSERT_EQ(DecodeTextureImage(reinterpret_cast<const uint8_t*>(tga.data()), tga.size(), false, image), "");
    const STextureLevel& level = image.levels.front();
    // Inside "A"'s rectangle some pixel is inked, and every pixel is white.
    const SBitmapGlyph& a = *generated.font.GetGlyph('A');
    int32_t inked = 0;
    for (int32_t y = a.y; y < a.y + a.height; ++y)
        for (int32_t x = a.x; x < a.x + a.width; ++x) {
            // Pixels are four bytes each, row after row, with alpha last. In a level 256 wide, x
            // 10 and y 2 start at byte (2 * 256 + 10) * 4 = 2088.
            const uint8_t* pixel = level.bytes.data() + (size_t(y) * level.width + x) * 4;
            // The AND of the three colour bytes is 0xFF only if each of them is.
            EXPECT_EQ(pixel[0] & pixel[1] & pixel[2], 0xFF);
            inked += pixel[3] > 128;
        }
    // Asks for more than one inked pixel per row on average, so a stray dot or a single thin line
    // doesn't pass.
    EXPECT_GT(inked, a.height);
    // The pixel left of the rectangle is empty: glyphs stand one pixel apart.
    EXPECT_EQ(level.bytes[(size_t(a.y) * level.width + a.x - 1) * 4 + 3], 0);
}

// The file name becomes the test's name, so it must be unique and hold only letters, digits and
// underscores, as GoogleTest demands.
INSTANTIATE_TEST_SUITE_P(Fonts, GeneratedFontTest, ::testing::ValuesIn(GetGameFontSpecs()),
                         [](const ::testing::TestParamInfo<SFontSpec>& info) { return info.param.fileName; });

TEST(FontFilesTest, TheInterfaceFileRegistersEveryFontWithTheColourCodes) {
    std::string gfx;
    for (const SFontFile& file : GameFonts())
        if (file.path == "interface/fonts.gfx") gfx = file.bytes;
    for (const SFontSpec& spec : GetGameFontSpecs())
        EXPECT_NE(gfx.find("name = \"" + spec.name + "\""), std::string::npos) << spec.name;
    for (const char* code : {"R = {", "G = {", "Y = {", "W = {", "B = {"}) EXPECT_NE(gfx.find(code), std::string::npos);
    // Checks the first line break only. A file with none fails too: find gives npos on the left,
    // while npos + 1 wraps to 0 on the right.
    EXPECT_EQ(gfx.find('\n'), gfx.find("\r\n") + 1);
}

// ---------------------------------------------------------------------------
// The device fonts' atlases

TEST(DeviceFontFilesTest, FindsEveryFaceAndHeightOfTheFontsBlocksOnce) {
    const std::vector<std::string> texts = {
        "# font = { fontName = \"Commented\" height = 9 }\r\n"
        "spriteTypes = { spriteType = { name = \"font\" } }\r\n"
        "fonts = {\r\n"
        "    font = { name = \"a\" fontName = \"DejaVu Sans\" height = 14 charSet = \"ANSI\" color = 0xFFFFFFFF }\r\n"
        "    font = { name = \"b\" fontName = \"DejaVu Sans\" height = 14 }\r\n"
        "    font = { name = \"c\" fontName = \"DejaVu Sans Bold\" height = 20 }\r\n"
        "    font = { name = \"no height\" fontName = \"DejaVu Sans\" }\r\n"
        "}\r\n",
        "fonts = { font = { fontName = \"DejaVu Sans\" height = 20 } }\r\n"};
    // Of the six font blocks three remain: the commented one and the one without a height are
    // skipped, and "b" repeats the face and height of "a". The order is that of first appearance,
    // across both texts.
    const std::vector<SFontSpec> specs = FindDeviceFontSpecs(texts);
    ASSERT_EQ(specs.size(), 3u);
    EXPECT_EQ(specs[0].fileName, "device/dejavu_sans_14");
    EXPECT_EQ(specs[0].face, "DejaVuSans.ttf");
    EXPECT_EQ(specs[0].pixelSize, 14);
    EXPECT_EQ(specs[1].fileName, "device/dejavu_sans_bold_20");
    EXPECT_EQ(specs[1].face, "DejaVuSans-Bold.ttf");
    EXPECT_EQ(specs[2].fileName, "device/dejavu_sans_20");
}

// Spaces are dropped, and the style words Bold and Oblique follow a hyphen, while Mono stays part
// of the family name.
TEST(DeviceFontFilesTest, FaceNamesGiveTheirFaceFiles) {
    EXPECT_EQ(GetDeviceFaceFile("DejaVu Sans"), "DejaVuSans.ttf");
    EXPECT_EQ(GetDeviceFaceFile("DejaVu Sans Mono"), "DejaVuSansMono.ttf");
    EXPECT_EQ(GetDeviceFaceFile("DejaVu Sans Bold Oblique"), "DejaVuSans-BoldOblique.ttf");
    EXPECT_EQ(GetDeviceFaceFile("DejaVu Serif Bold"), "DejaVuSerif-Bold.ttf");
}

TEST(DeviceFontFilesTest, TheCommittedAtlasesAreFontgensOutput) {
    std::vector<SFontFile> first, second;
    std::string error;
    ASSERT_TRUE(MakeDeviceFontFiles(std::string(KT7_SOURCE_DIR) + "/data", first, error)) << error;
    ASSERT_TRUE(MakeDeviceFontFiles(std::string(KT7_SOURCE_DIR) + "/data", second, error)) << error;
    // The sample world's "DejaVu Sans" at 14 and 20.
    std::vector<std::string> paths;
    for (const SFontFile& file : first) paths.push_back(file.path);
    // The exact order matters below as well, where first[0] is read as a descriptor.
    EXPECT_EQ(paths, (std::vector<std::string>{"gfx/fonts/device/dejavu_sans_14.fnt", "gfx/fonts/device/dejavu_sans_14.tga",
                                               "gfx/fonts/device/dejavu_sans_20.fnt",
                                               "gfx/fonts/device/dejavu_sans_20.tga"}));
    ASSERT_EQ(first.size(), second.size());
    for (size_t i = 0; i < first.size(); ++i) {
        SCOPED_TRACE(first[i].path);
        EXPECT_TRUE(first[i].bytes == second[i].bytes);
        EXPECT_TRUE(ReadCommittedFont(first[i].path) == first[i].bytes) << "run fontgen data and commit its output";
    }
    // Western accented letters of code page 1252 and the width marker are in the atlas.
    CGraphics graphics;
    CBitmapFont font{graphics};
    CInput input = CInput::Text(first[0].bytes);
    font.ReadDescriptor(*input);
    for (uint8_t byte : {0xC4, 0xF6, 0xE9, 0xE4, 0x80}) {
        // The cast makes a failure print the byte's number instead of a raw character.
        ASSERT_NE(font.GetGlyph(byte), nullptr) << int(byte);
        EXPECT_FALSE(font.GetGlyph(byte)->IsBlank()) << int(byte);
    }
}
