// The word wrap: breaks at blanks, cuts of words too wide, typed line feeds,
// the single-line mode and widths too small for a byte; with a plain 8-pixel
// measure and with a real font.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/TextWrap.h"
#include "ostrevainelib/graphics/FontTestSupport.h"

namespace {

// Every byte 8 pixels wide, the em too.
int32_t EightPixels(std::string_view text) { return static_cast<int32_t>(text.size()) * 8; }

// The lines as "text|" with "~" marking a soft break, line feeds as "\n".
std::string Describe(const std::vector<STextLine>& lines) {
    std::string out;
    for (const STextLine& line : lines) out += line.text + (line.softBreakAdded ? "~|" : "|");
    return out;
}

struct SWrapCase {
    const char* name;
    const char* text;
    int32_t width;
    bool singleLine;
    const char* lines;
};

class TextWrapCases : public ::testing::TestWithParam<SWrapCase> {};

TEST_P(TextWrapCases, SplitsAsExpected) {
    const SWrapCase& c = GetParam();
    const std::vector<STextLine> lines = SplitIntoLines(c.text, EightPixels, 8, c.width, c.singleLine);
    EXPECT_EQ(Describe(lines), c.lines);
    // Joined, the lines are the text with a line feed for each soft break and
    // line feeds in place of the blanks broken at.
    size_t soft = 0;
    for (const STextLine& line : lines) soft += line.softBreakAdded ? 1 : 0;
    EXPECT_EQ(JoinLines(lines).size(), std::string(c.text).size() + soft);
}

const std::string kThirty(30, 'a');
const std::string kTwenty(20, 'a');
const std::string kTwentyFour(24, 'a');

INSTANTIATE_TEST_SUITE_P(
    Widths, TextWrapCases,
    ::testing::Values(
        SWrapCase{"Empty", "", 200, false, "|"},
        SWrapCase{"FitsOnOneLine", "hello world", 200, false, "hello world|"},
        // 240 + 8 > 200: the fit count is the first width reaching 192, 24 bytes.
        SWrapCase{"WideWordIsCutAtTheFitCount", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", 200, false,
                  "aaaaaaaaaaaaaaaaaaaaaaaa\n~|aaaaaa|"},
        SWrapCase{"BreaksAtTheLastBlankBeforeTheFit", "aaaaaaaaaaaaaaaaaaaa bbbbbbbbbb", 200, false,
                  "aaaaaaaaaaaaaaaaaaaa\n|bbbbbbbbbb|"},
        SWrapCase{"BreaksAtTheLaterOfTwoBlanks", "aaaa bbbbbbbbbbbbbbbb cccccccccc", 200, false,
                  "aaaa bbbbbbbbbbbbbbbb\n|cccccccccc|"},
        // The first word is exactly 192 wide: no blank lies before the fit
        // count, so the first blank breaks.
        SWrapCase{"FirstBlankWhenNoneBeforeTheFit", "aaaaaaaaaaaaaaaaaaaaaaaa bbbbb", 200, false,
                  "aaaaaaaaaaaaaaaaaaaaaaaa\n|bbbbb|"},
        // A first word too wide is cut even when a blank follows.
        SWrapCase{"FirstWordTooWideIsCut", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaa bb", 200, false,
                  "aaaaaaaaaaaaaaaaaaaaaaaa\n~|aaaaaa bb|"},
        SWrapCase{"TypedLineFeedsEndLines", "ab\ncd\n", 200, false, "ab\n|cd\n||"},
        SWrapCase{"FirstLineFitsBeforeAWideRest", "ab\naaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", 200, false,
                  "ab\n|aaaaaaaaaaaaaaaaaaaaaaaa\n~|aaaaaa|"},
        SWrapCase{"SingleLineKeepsWideText", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaa bb", 200, true,
                  "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaa bb|"},
        SWrapCase{"SingleLineStillBreaksAtLineFeeds", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\nb", 200, true,
                  "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\n|b|"},
        // Width 1 is below the em: one byte a line, blanks included, and the
        // wrap ends (it once stood still here).
        SWrapCase{"WidthOneTakesAByteALine", "ab c", 1, false, "a\n~|b\n~| \n~|c\n~||"},
        SWrapCase{"WidthOneWithLineFeeds", "a\nb", 1, false, "a\n~|\n|b\n~||"},
        SWrapCase{"WidthOfTheEmAlone", "abc", 8, false, "a\n~|b\n~|c\n~||"},
        SWrapCase{"WidthZero", "ab", 0, false, "a\n~|b\n~||"}),
    [](const ::testing::TestParamInfo<SWrapCase>& info) { return std::string(info.param.name); });

TEST(TextWrapTest, WrapsWithAFontsWidthsAndEm) {
    CFontFixture fixture;
    CBitmapFont& font = fixture.Font();
    // "HOHO" is 32 wide, the blank 4 and the em ("O") 8: at 50 the second
    // word moves down; at 80 the text fits.
    EXPECT_EQ(Describe(SplitIntoLines("HOHO HOHO", &font, 50)), "HOHO\n|HOHO|");
    EXPECT_EQ(Describe(SplitIntoLines("HOHO HOHO", &font, 80)), "HOHO HOHO|");
    EXPECT_EQ(Describe(SplitIntoLines("HOHOHOHO", &font, 1)), "H\n~|O\n~|H\n~|O\n~|H\n~|O\n~|H\n~|O\n~||");
}

TEST(TextWrapTest, ANullFontMeasuresNothingAndWrapsOnlyAtLineFeeds) {
    EXPECT_EQ(Describe(SplitIntoLines("aaaa bbbb\ncc", nullptr, 1)), "aaaa bbbb\n|cc|");
}

}  // namespace
