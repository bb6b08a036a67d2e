// The bitmap font: its .gfx block and descriptor, widths, the box measure,
// the fit with an ellipsis, colours and colour codes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/TextureHandler.h"
#include "ostrevainelib/graphics/FontTestSupport.h"
#include "support/LogCapture.h"

namespace {

// Keeps the order of logging, which lets tests check error lines by index.
std::vector<std::string> ErrorTexts(const CLogCapture& log) {
    std::vector<std::string> out;
    for (const SCapturedLogLine& line : log.Lines())
        if (line.channel == LOG_ERROR) out.push_back(line.text);
    return out;
}

class BitmapFontTest : public ::testing::Test {
protected:
    // googletest builds a new test object for each test, so fonts read by one test are not left in
    // the fixture of the next.
    CFontFixture fixture;
};

// `name` becomes part of the test's name, so it must be unique within the suite and hold only
// letters, digits and underscores. The same holds for the other case structs.
struct SWidthCase {
    const char* name;
    std::string text;
    int32_t width;
};

class TextWidthTest : public BitmapFontTest, public ::testing::WithParamInterface<SWidthCase> {};

TEST_P(TextWidthTest, MeasuresTheWidestLine) {
    CBitmapFont& font = fixture.Font();
    // A text of several lines is as wide as its widest line, wherever that line stands.
    EXPECT_EQ(font.GetTextWidth(GetParam().text), GetParam().width);
}

// A and B advance 7 each and the blank 4. The pair A, B is kerned by -2, so AB is 7 + 7 - 2 = 12,
// while BA stays at 14. In "A B" the blank parts the pair, so no kerning applies: 7 + 4 + 7 = 18.
// A byte without glyph adds nothing, so "A~A" is 14.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextWidthTest,
    ::testing::Values(SWidthCase{"Empty", "", 0}, SWidthCase{"KernedPair", "AB", 12},
                      SWidthCase{"BlankBetweenThePair", "A B", 18}, SWidthCase{"PairTheOtherWay", "BA", 14},
                      SWidthCase{"ColourCodeHasNoWidth", "\xA7RHi", 11}, SWidthCase{"FlagAndThreeBytes", "@ABCx", 30},
                      SWidthCase{"GoldIcon", "\xA4", 16}, SWidthCase{"TwoLines", "ab\nabcd", 23},
                      SWidthCase{"ByteWithoutGlyph", "A~A", 14}, SWidthCase{"LongerFirstLine", "abcd\nab", 23}),
    [](const ::testing::TestParamInfo<SWidthCase>& info) { return std::string(info.param.name); });

TEST_F(BitmapFontTest, ReadsTheDescriptorByPosition) {
    CBitmapFont& font = fixture.Font();
    EXPECT_EQ(font.GetFileName(), "fixture");
    EXPECT_EQ(font.GetLineHeight(), 12);
    EXPECT_EQ(font.GetGlyphCount(), 12);
    const SBitmapGlyph* b = font.GetGlyph('b');
    ASSERT_NE(b, nullptr);
    // Compared as one list, so that a failure prints all seven values and shows whether a field
    // has slipped.
    EXPECT_EQ((std::vector<int32_t>{b->x, b->y, b->width, b->height, b->xOffset, b->yOffset, b->xAdvance}),
              (std::vector<int32_t>{8, 10, 5, 8, 0, 2, 6}));
    // A kerning pair is stored with the first glyph of the pair.
    ASSERT_EQ(font.GetGlyph('A')->kerning.size(), 1u);
    EXPECT_TRUE(font.GetGlyph(' ')->IsBlank());
    EXPECT_EQ(font.GetEmWidth(), 8);
    EXPECT_GE(font.GetTextureHandle(), 0);
}

TEST_F(BitmapFontTest, ADescriptorInAnotherLayoutGivesNoGlyphs) {
    fixture.dir.WriteFile("gfx/fonts/other.fnt",
                          "info face=\"X\" size=10 bold=0 italic=0 charset=\"\" unicode=0 stretchH=100 smooth=0 aa=1 "
                          "padding=0,0,0,0 spacing=1,1\r\ncommon lineHeight=12 base=10 scaleW=64 scaleH=64 pages=1 "
                          "packed=0\r\npage id=0 file=\"other.tga\"\r\nchars count=1\r\n"
                          "char id=65 x=0 y=0 width=6 height=8 xoffset=0 yoffset=2 xadvance=7 page=0\r\n");
    fixture.ReadGfx("bitmapfonts = { bitmapfont = { name = \"other\" fontName = \"other\" } }");
    // GetFont gives the general font type. The downcast is unchecked and holds only because the
    // name was read from a bitmapfont entry.
    auto* font = static_cast<CBitmapFont*>(fixture.graphics.GetFont("other"));
    ASSERT_NE(font, nullptr);
    // An unreadable layout costs the glyphs but not the font: the object is still registered, and
    // its text measures 0.
    EXPECT_EQ(font->GetGlyphCount(), 0);
    EXPECT_EQ(font->GetTextWidth("AAA"), 0);
}

TEST_F(BitmapFontTest, OutOfRangeDescriptorEntriesArePassedOverWithAnErrorLine) {
    std::string descriptor = kFixtureFontDescriptor;
    // Ids outside the byte range, then kerning: 256 pairs kept for A, the
    // 257th refused, and a pair for a byte without glyph.
    descriptor.insert(descriptor.find("char id=32"),
                      "char id=300 x=0 y=0 width=1 height=1 xoffset=0 yoffset=0 xadvance=99 page=0\r\n"
                      "char id=-1 x=0 y=0 width=1 height=1 xoffset=0 yoffset=0 xadvance=99 page=0\r\n");
    // The fixture descriptor already has one pair for A, so these 256 make 257 and the last one is
    // refused. All of them name the same second byte, so repeated pairs are counted and not
    // merged.
    for (int32_t i = 0; i < 256; ++i) descriptor += "kerning first=65 second=" + std::to_string(200) + " amount=-1\r\n";
    descriptor += "kerning first=90 second=65 amount=-1\r\n";
    fixture.dir.WriteFile("gfx/fonts/wide.fnt", descriptor);
    // The error count below is exact, so the font gets a texture of its own to load.
    fixture.dir.WriteFile("gfx/fonts/wide.tga", MakeTga(4, 4, 32, true, [](int32_t, int32_t) { return ~0u; }));
    CLogCapture log;
    fixture.ReadGfx("bitmapfonts = { bitmapfont = { name = \"wide\" fontName = \"wide\" } }");
    auto* font = static_cast<CBitmapFont*>(fixture.graphics.GetFont("wide"));
    ASSERT_NE(font, nullptr);
    // As many glyphs as the plain fixture font: neither of the two ids outside the range was
    // added.
    EXPECT_EQ(font->GetGlyphCount(), 12);
    EXPECT_EQ(font->GetGlyph('A')->kerning.size(), SBitmapGlyph::kMaxKerningPairs);
    const std::vector<std::string> errors = ErrorTexts(log);
    // Stops the test on a wrong count, because the lines below index the list. One line for each
    // bad id, one for the refused pair and one for the kerning without glyph.
    ASSERT_EQ(errors.size(), 4u);
    EXPECT_NE(errors[0].find("glyph id 300"), std::string::npos) << errors[0];
    EXPECT_NE(errors[1].find("glyph id -1"), std::string::npos) << errors[1];
    EXPECT_NE(errors[2].find("more than 256 kerning pairs"), std::string::npos) << errors[2];
    EXPECT_NE(errors[3].find("kerning for glyph 90"), std::string::npos) << errors[3];
}

TEST_F(BitmapFontTest, AMissingDescriptorIsLoggedAndTheFileReadsOn) {
    CLogCapture log;
    const auto readerErrors = fixture.ReadGfx(
        "bitmapfonts = {\n"
        "  bitmapfont = { name = \"lost\" fontName = \"nowhere\" }\n"
        "  bitmapfont = { name = \"fixture\" fontName = \"fixture\" }\n"
        "}\n");
    // The missing file is reported in the log and is not an error of the reader, whose list stays
    // empty.
    EXPECT_TRUE(readerErrors.empty());
    auto* lost = static_cast<CBitmapFont*>(fixture.graphics.GetFont("lost"));
    ASSERT_NE(lost, nullptr);
    EXPECT_EQ(lost->GetGlyphCount(), 0);
    EXPECT_EQ(lost->GetTextWidth("AB"), 0);
    STextExtent screen;
    lost->DrawText("AB", 0, 0, 0, 0, 100, 20, 0, 0, screen);  // draws nothing, does not fail
    ASSERT_NE(fixture.graphics.GetFont("fixture"), nullptr);
    // The entry after the broken one is read in full.
    EXPECT_EQ(static_cast<CBitmapFont*>(fixture.graphics.GetFont("fixture"))->GetGlyphCount(), 12);
    // One line has to name both the file and the font, so that the entry at fault can be found
    // from the log.
    bool descriptorReported = false;
    for (const std::string& text : ErrorTexts(log))
        descriptorReported |= text.find("nowhere.fnt") != std::string::npos && text.find("lost") != std::string::npos;
    EXPECT_TRUE(descriptorReported);
}

TEST_F(BitmapFontTest, AnUnknownKeyStillLoadsTheFont) {
    CLogCapture log;
    const auto errors =
        fixture.ReadGfx("bitmapfonts = { bitmapfont = { name = \"fixture\" fontName = \"fixture\" size = 3 } }");
    // Unlike a missing descriptor, an unknown key is an error of the reader and comes back in its
    // list.
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_EQ(static_cast<CBitmapFont*>(fixture.graphics.GetFont("fixture"))->GetGlyphCount(), 12);
}

// A `maxWidth` of 0 sets no limit. In `border` and `size`, x is horizontal and y vertical.
struct SBoxCase {
    const char* name;
    std::string text;
    int32_t maxWidth;
    STextExtent border;
    STextExtent size;
};

class TextBoxTest : public BitmapFontTest, public ::testing::WithParamInterface<SBoxCase> {};

TEST_P(TextBoxTest, MeasuresTheWrappedBox) {
    CBitmapFont& font = fixture.Font();
    // The border is counted on both sides of each axis, and the result includes it.
    const STextExtent size = font.MeasureTextBox(GetParam().text, GetParam().maxWidth, GetParam().border);
    EXPECT_EQ(size.x, GetParam().size.x);
    EXPECT_EQ(size.y, GetParam().size.y);
}

// Height is 12 for each line plus twice the border's y, and an empty text still counts as a line:
// 12 + 2 x 2 = 16, with a width of 2 x 3 = 6. "A B" is 18 wide, so borders of 2 and 3 give 18 + 4
// = 22 by 12 + 6 = 18.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextBoxTest,
    ::testing::Values(
        SBoxCase{"EmptyIsOneLine", "", 0, {3, 2}, {6, 16}}, SBoxCase{"OneLineWithBorders", "A B", 0, {2, 3}, {22, 18}},
        // A run of ten A (70 pixels) in 50 available pixels breaks once the run passes 50.
        SBoxCase{"ForcedBreakInALongRun", "AAAAAAAAAA", 60, {5, 0}, {60, 24}},
        // Borders wider than the box: the unsigned test never breaks; the line is cut to the box.
        SBoxCase{"UnsignedAvailableWidth", "AAAAAAAAAA", 10, {20, 0}, {50, 24}},
        // "@" is a byte without glyph here, not a flag.
        SBoxCase{"AtSignIsAGlyphLookUp", "@AB", 0, {0, 0}, {12, 12}},
        SBoxCase{"LineFeedStartsALine", "ab\nabcd", 0, {0, 0}, {23, 24}},
        SBoxCase{"BlankPastTheWidthMovesTheRun", "AAAA AAAA", 30, {0, 0}, {30, 36}},
        SBoxCase{"ColourCodeSkipsItsLetter", "\xA7" "AB", 0, {0, 0}, {7, 12}}),
    [](const ::testing::TestParamInfo<SBoxCase>& info) { return std::string(info.param.name); });

// `result` is the whole returned text, ellipsis included.
struct SFitCase {
    const char* name;
    std::string text;
    int32_t maxWidth;
    int32_t maxHeight;
    STextExtent border;
    std::string result;
};

class FitTextTest : public BitmapFontTest, public ::testing::WithParamInterface<SFitCase> {};

TEST_P(FitTextTest, CutsWithAnEllipsis) {
    CBitmapFont& font = fixture.Font();
    EXPECT_EQ(font.FitText(GetParam().text, GetParam().maxWidth, GetParam().maxHeight, GetParam().border),
              GetParam().result);
}

// The four bytes " ..." replace the last four bytes before the cut, so the result is as long as
// the text up to the cut. "ab\ncd" is cut at 5: one byte stays and four follow, "a ...". With a
// cut at 1 there is room only for the last byte of the ellipsis, and at 0 for none. In the cases
// of height 16, 16 - 2 x 2 = 12 leaves a single line.
INSTANTIATE_TEST_SUITE_P(
    Cases, FitTextTest,
    ::testing::Values(
        SFitCase{"FitsUnchanged", "ab cd", 0, 100, {0, 0}, "ab cd"},
        // Two lines available (28 - 2 x 2): cut at the second line feed.
        SFitCase{"CutAtTheSecondLineFeed", "ab\ncd\nef", 100, 28, {2, 0}, "a ..."},
        // The vertical border plays no part: border x stands on both axes.
        SFitCase{"BorderXOnBothAxes", "ab\ncd\nef", 100, 28, {2, 100}, "a ..."},
        // The width overflows twice; the second line overflows the height.
        SFitCase{"CutWhereTheThirdLineStarts", "AAAA AAAA AAAA", 40, 28, {2, 0}, "AAAA A ..."},
        // A cut before the fourth byte keeps the last bytes of the ellipsis.
        SFitCase{"CutAtTheSecondByte", "a\nb\nc", 100, 16, {2, 0}, "."},
        SFitCase{"CutAtTheFirstByte", "\nb", 100, 16, {2, 0}, ""}),
    [](const ::testing::TestParamInfo<SFitCase>& info) { return std::string(info.param.name); });

TEST_F(BitmapFontTest, TheFirstFontReadWinsAColourCodeLetter) {
    fixture.ReadGfx(
        "bitmapfonts = {\n"
        "  bitmapfont = { name = \"one\" fontName = \"fixture\" colorcodes = { R = { 255 0 0 } G = { 0 255 0 } } }\n"
        "  bitmapfont = { name = \"two\" fontName = \"fixture\" colorcodes = { R = { 0 0 255 } } }\n"
        "}\n");
    // Three entries for two letters: the second R is stored as well, but the look-up stops at the
    // first. The table is shared by the fonts, and the count holds only if it starts empty.
    EXPECT_EQ(GetColorCodeCount(), 3);
    ASSERT_NE(FindColorCode('R'), nullptr);
    // The file gives three components, and the colour comes out fully opaque.
    EXPECT_EQ(FindColorCode('R')->color.GetArgb(), 0xFFFF0000u);
    EXPECT_EQ(FindColorCode('G')->color.GetArgb(), 0xFF00FF00u);
    EXPECT_EQ(FindColorCode('Y'), nullptr);
}

TEST_F(BitmapFontTest, TheColourCodeTableRefusesThe257thCode) {
    // The same letter each time: repeats take a slot of their own, so one letter is enough to fill
    // the table.
    for (int32_t i = 0; i < kMaxColorCodes; ++i) ASSERT_TRUE(AddColorCode('a', CColor()));
    // Capturing starts after the filling, so the log holds only what reading the font reports.
    CLogCapture log;
    fixture.ReadGfx("bitmapfonts = { bitmapfont = { name = \"one\" fontName = \"fixture\" colorcodes = { Q = { 1 0 0 } } } }");
    EXPECT_EQ(GetColorCodeCount(), kMaxColorCodes);
    EXPECT_EQ(FindColorCode('Q'), nullptr);
    // The refused code gives one error line and leaves the table as it was.
    ASSERT_EQ(ErrorTexts(log).size(), 1u);
    EXPECT_NE(ErrorTexts(log)[0].find("colour codes"), std::string::npos);
}

TEST_F(BitmapFontTest, SetColorKeepsOneSavedColour) {
    CBitmapFont& font = fixture.Font();
    font.SetColor(CColor(1, 0, 0, 1));
    // Setting green puts red, the colour being replaced, into the saved slot.
    font.SetColor(CColor(0, 1, 0, 1));
    font.RestoreColor();
    EXPECT_EQ(font.GetArgb(), 0xFFFF0000u);
    // Restoring copies the slot and does not swap it with the current colour; a swap would bring
    // green back here.
    font.RestoreColor();  // the one slot holds red still
    EXPECT_EQ(font.GetArgb(), 0xFFFF0000u);
}

TEST_F(BitmapFontTest, GetColorGivesEachByteOver255) {
    // The colour is one packed number with alpha in the top byte: 0xFF gives alpha 1, and 0x80 is
    // 128 for each of the others.
    fixture.ReadGfx("bitmapfonts = { bitmapfont = { name = \"grey\" fontName = \"fixture\" color = 0xFF808080 } }");
    const CColor color = static_cast<CBitmapFont*>(fixture.graphics.GetFont("grey"))->GetColor();
    // The divisor is 255, not 256, so that a full byte comes out as exactly 1.
    EXPECT_FLOAT_EQ(color.GetRed(), 128.0f / 255.0f);
    EXPECT_FLOAT_EQ(color.GetGreen(), 128.0f / 255.0f);
    EXPECT_FLOAT_EQ(color.GetBlue(), 128.0f / 255.0f);
    EXPECT_FLOAT_EQ(color.GetAlpha(), 1.0f);
}

TEST_F(BitmapFontTest, TheFontIsALostDeviceListenerUntilItGoes) {
    CBitmapFont& font = fixture.Font();
    const auto& listeners = fixture.graphics.GetLostDeviceListeners();
    // The listener list is searched for the font's own address.
    EXPECT_NE(std::find(listeners.begin(), listeners.end(), &font), listeners.end());
    const int32_t handle = font.GetTextureHandle();
    // The font holds a single reference to its texture, so loading it must not count twice.
    EXPECT_EQ(fixture.graphics.GetTextureHandler().GetReferenceCount(handle), 1);
}

}  // namespace
