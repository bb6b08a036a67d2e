/*
 * Checks the conversions between numbers and text, and the helpers that split, trim, search, fold
 * and hash strings. Most tests run a table of inputs and expected results through one or two
 * functions and print the input on failure, so a new case is usually just a new row. The expected
 * values fix the behaviour at the edges: saturation instead of overflow, zero for text without a
 * number, and bytes above 127 left alone by case changes. The two locale tests change settings of
 * the whole process, so they collect their results first, restore the old locale, and only then
 * compare.
 */
#include "core/Conversions.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <locale>
#include <string>
#include <vector>

namespace {

using Pieces = std::vector<std::string>;

TEST(ConversionsTest, IntegersToText) {
    EXPECT_EQ(IntToString(0), "0");
    // Written as a subtraction because 2147483648 does not fit in an int. The smallest value has
    // no positive counterpart, so a conversion that negated it first would overflow.
    EXPECT_EQ(IntToString(-2147483647 - 1), "-2147483648");
    EXPECT_EQ(IntToString(2147483647), "2147483647");
    EXPECT_EQ(IntToString(-42), "-42");
    EXPECT_EQ(UIntToString(0), "0");
    EXPECT_EQ(UIntToString(4294967295u), "4294967295");
}

// The format is that of printf's %g: trailing zeros go, and an exponent appears from a million up
// and below 0.0001. So 123456 stays as it is, 1234567 becomes 1.23457e+06, and 0.00001 becomes
// 1e-05. Six digits also hide the rounding error of a float such as 0.1f.
TEST(ConversionsTest, FloatToStringIsSixSignificantDigits) {
    const struct {
        float value;
        const char* text;
    } cases[] = {
        {0.1f, "0.1"},          {0.0f, "0"},          {-0.25f, "-0.25"},     {100.0f, "100"},
        {123456.0f, "123456"},  {1234567.0f, "1.23457e+06"}, {1e10f, "1e+10"}, {0.0001f, "0.0001"},
        {0.00001f, "1e-05"},    {2.5f, "2.5"},        {1.0f / 3.0f, "0.333333"},
    };
    for (const auto& c : cases) EXPECT_EQ(FloatToString(c.value), c.text) << c.text;
}

TEST(ConversionsTest, FloatToStringFixedRoundsToTheDecimals) {
    EXPECT_EQ(FloatToStringFixed(1.5f, 2), "1.50");
    EXPECT_EQ(FloatToStringFixed(1.25f, 1), "1.2");  // exact tie: round half to even, as printf does
    EXPECT_EQ(FloatToStringFixed(2.75f, 0), "3");
    EXPECT_EQ(FloatToStringFixed(-0.5f, 3), "-0.500");
    EXPECT_EQ(FloatToStringFixed(1e10f, 1), "10000000000.0");
    // A negative count is no count; a huge one is capped, never overflowing.
    EXPECT_EQ(FloatToStringFixed(1.75f, -3), "2");
    const std::string huge = FloatToStringFixed(1.0f, 1000000);
    // The two extra characters are the leading "1" and the decimal point.
    EXPECT_EQ(huge.size(), 2u + static_cast<size_t>(kMaxFixedDecimals));
    EXPECT_EQ(huge.substr(0, 4), "1.00");
}

TEST(ConversionsTest, FixedPointToText) {
    // The raw value counts thousandths, so 1500 stands for 1.5 and -250 for -0.25.
    EXPECT_EQ(FixedPointToString(CFixedPoint(1500)), "1.5");
    EXPECT_EQ(FixedPointToString(CFixedPoint(1000)), "1");
    EXPECT_EQ(FixedPointToString(CFixedPoint(-250)), "-0.25");
    EXPECT_EQ(FixedPointToString(CFixedPoint(0)), "0");
    // Six significant digits: from a thousand on the last decimals go.
    EXPECT_EQ(FixedPointToString(CFixedPoint(1234567)), "1234.57");
    EXPECT_EQ(FixedPointToString(CFixedPoint(123456789)), "123457");
    EXPECT_EQ(FixedPointToStringFixed(CFixedPoint(1500), 2), "1.50");
    EXPECT_EQ(FixedPointToStringFixed(CFixedPoint(1234), 1), "1.2");
    EXPECT_EQ(FixedPointToStringFixed(CFixedPoint(-1), 3), "-0.001");
}

TEST(ConversionsTest, CharToString) {
    EXPECT_EQ(CharToString('x'), "x");
    EXPECT_EQ(CharToString('\xA7'), std::string("\xA7"));
    // A zero character gives a string of length one, not an empty one, so the expected value needs
    // an explicit length.
    EXPECT_EQ(CharToString('\0'), std::string(1, '\0'));
}

// Leading whitespace is skipped, then one optional sign must stand directly before the digits, and
// reading stops at the first other character. So "- 5" and "--5" give 0, "0x10" gives the 0 before
// the x, and "3.9" is cut to 3 rather than rounded.
TEST(ConversionsTest, StringToIntReadsTheLeadingNumber) {
    const struct {
        const char* text;
        int32_t value;
    } cases[] = {
        {"12abc", 12},
        {"  -7", -7},
        {"abc", 0},
        {"", 0},
        {"+5", 5},
        {"\t\n 9 1", 9},
        {"-", 0},
        {"- 5", 0},
        {"--5", 0},
        {"0x10", 0},
        {"3.9", 3},
        {"-2147483648", -2147483647 - 1},
        {"2147483647", 2147483647},
        // Out of range saturates.
        {"2147483648", 2147483647},
        {"-2147483649", -2147483647 - 1},
        {"99999999999999999999999999", 2147483647},
        {"-99999999999999999999999999", -2147483647 - 1},
    };
    for (const auto& c : cases) EXPECT_EQ(StringToInt(c.text), c.value) << '"' << c.text << '"';
}

// Only plain decimal notation counts, so "inf" and "nan" give 0 here, although strtod would accept
// them. An exponent without digits is ignored: "1e" reads as 1. A comma ends the number, so "1,5"
// is 1.
TEST(ConversionsTest, StringToFloatAndDouble) {
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"2.5", 2.5},   {"  -0.75xyz", -0.75}, {"+1e3", 1000.0}, {".5", 0.5}, {"5.", 5.0},
        {"1e", 1.0},    {"abc", 0.0},          {"", 0.0},        {"-", 0.0},  {".", 0.0},
        {"inf", 0.0},   {"nan", 0.0},          {"1,5", 1.0},     {"0.001", 0.001},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StringToDouble(c.text), c.value) << c.text;
        EXPECT_EQ(StringToFloat(c.text), static_cast<float>(c.value)) << c.text;
    }
}

// Values too large give the largest finite number of that sign, not infinity, and values too small
// give zero. The exponent 99999999999 does not fit in 32 bits itself, so reading it must not
// overflow either.
TEST(ConversionsTest, StringToFloatingSaturatesOutOfRange) {
    EXPECT_EQ(StringToFloat("1e39"), std::numeric_limits<float>::max());
    EXPECT_EQ(StringToFloat("-1e39"), -std::numeric_limits<float>::max());
    EXPECT_EQ(StringToDouble("1e400"), std::numeric_limits<double>::max());
    EXPECT_EQ(StringToDouble("-123456e99999999999"), -std::numeric_limits<double>::max());
    EXPECT_EQ(StringToFloat("1e-50"), 0.0f);
    EXPECT_EQ(StringToDouble("0.0000001e-400"), 0.0);
    // Negative zero equals zero in a comparison, so only the sign bit shows that the sign was
    // kept.
    EXPECT_TRUE(std::signbit(StringToDouble("-1e-400")));
    // Still in range: the largest float is read as itself.
    EXPECT_EQ(StringToFloat("3.4028234e38"), std::numeric_limits<float>::max());
}

// A C++ global locale with a decimal comma and digit grouping must change
// nothing (streams made after it would pick it up).
struct SCommaPunct : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    // The character with value 3, not the digit '3': groups of three digits. A conversion that
    // followed this locale would write 1234567 as "1.234.567".
    std::string do_grouping() const override { return "\3"; }
};

TEST(ConversionsTest, NumbersIgnoreTheGlobalStreamLocale) {
    // The new locale owns the facet and deletes it, so the test does not free it. The call returns
    // the locale it replaces, which is needed to restore it below.
    const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new SCommaPunct));
    const std::string texts[] = {FloatToString(1.5f), FloatToStringFixed(1234.5f, 2), IntToString(1234567),
                                 UIntToString(1234567u), FixedPointToString(CFixedPoint(1234500))};
    const double parsed = StringToDouble("1.25");
    // With '.' as thousands separator, a read that followed the locale could give 1234; the
    // expected 1 shows that it stops at the point.
    const int32_t parsedInt = StringToInt("1.234");
    // Restored before the first comparison, so that failure messages and later tests do not run
    // under the comma locale.
    std::locale::global(previous);
    EXPECT_EQ(texts[0], "1.5");
    EXPECT_EQ(texts[1], "1234.50");
    EXPECT_EQ(texts[2], "1234567");
    EXPECT_EQ(texts[3], "1234567");
    EXPECT_EQ(texts[4], "1234.5");
    EXPECT_EQ(parsed, 1.25);
    EXPECT_EQ(parsedInt, 1);
}

// The same for a C process locale with a decimal comma, where one is installed.
TEST(ConversionsTest, NumbersIgnoreTheProcessLocale) {
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // Copied because a later setlocale call may overwrite or release the string that the returned
    // pointer refers to.
    const std::string saved = previous ? previous : "C";
    bool switched = false;
    // A name that is not installed gives null and leaves the locale as it was, so the loop goes on
    // to the next one.
    for (const char* name : {"de_DE.UTF-8", "de_DE", "fr_FR.UTF-8", "fr_FR"})
        if (std::setlocale(LC_NUMERIC, name)) {
            switched = true;
            break;
        }
    const std::string fixed = FloatToStringFixed(1234.5f, 2);
    const double parsed = StringToDouble("1.25");
    std::setlocale(LC_NUMERIC, saved.c_str());
    // The skip leaves the test at once, so it has to come after the locale is restored. Without a
    // switched locale the comparisons below would pass and prove nothing.
    if (!switched) GTEST_SKIP() << "no locale with a decimal comma installed";
    EXPECT_EQ(fixed, "1234.50");
    EXPECT_EQ(parsed, 1.25);
}

// There is always one piece more than there are delimiters: "." gives two empty pieces, and an
// empty text gives one.
TEST(ConversionsTest, SplitStringKeepsEmptyPieces) {
    const struct {
        const char* text;
        Pieces pieces;
    } cases[] = {
        {"812.3.9", {"812", "3", "9"}},
        {"a.b", {"a", "b"}},
        {"a..b", {"a", "", "b"}},
        {".", {"", ""}},
        {"", {""}},
        {"abc", {"abc"}},
        {"a.", {"a", ""}},
    };
    for (const auto& c : cases) EXPECT_EQ(SplitString(c.text, '.'), c.pieces) << c.text;
}

// Spaces, tabs, carriage returns and newlines go from the ends only. The byte A7 is negative where
// char is signed and must not be mistaken for a blank.
TEST(ConversionsTest, TrimStringDropsBlanksAtBothEndsOnly) {
    const struct {
        const char* text;
        const char* trimmed;
    } cases[] = {
        {"  pilot\t", "pilot"},
        {"\r\n\tsecret word \n", "secret word"},
        {"a \t b", "a \t b"},
        {" \t\r\n ", ""},
        {"", ""},
        {"\xA7Wx", "\xA7Wx"},
    };
    for (const auto& c : cases) EXPECT_EQ(TrimString(c.text), c.trimmed) << c.text;
}

// The delimiter counts only at depth 0. When the same characters open and close, a marker met at
// depth 1 closes instead of going deeper: in "$a~b$~c" the '$' at 0 opens, the '~' at 2 is passed
// over, the '$' at 4 closes, and the '~' at 5 is found. With brackets the depth can grow, so
// "((a,b),c),d" gives 9.
TEST(ConversionsTest, FindOutsideDelimiters) {
    const struct {
        const char* text;
        char delimiter;
        int32_t start;
        const char* openers;
        const char* closers;
        int32_t position;
    } cases[] = {
        {"a~b", '~', 0, "$@", "$@", 1},
        {"$a~b$~c", '~', 0, "$@", "$@", 5},    // symmetric markers pair up
        {"@a~b@~c", '~', 0, "$@", "$@", 5},    // either marker pairs with itself ...
        {"@x$y~z$@~", '~', 0, "$@", "$@", 4},  // ... and either closes at depth 1
        {"a~b~c", '~', 2, "$@", "$@", 3},      // search from the start position
        {"a~b", '~', 3, "$@", "$@", -1},
        {"a~b", '~', 99, "$@", "$@", -1},
        {"a~b", '~', -5, "$@", "$@", 1},       // negative start: from the beginning
        {"(a,b),c", ',', 0, "(", ")", 5},
        {"((a,b),c),d", ',', 0, "(", ")", 9},
        {"a),b,c", ',', 0, "(", ")", -1},      // a stray closer ends the search
        {"(a,b", ',', 0, "(", ")", -1},
        {"", ',', 0, "(", ")", -1},
        {",", ',', 0, ",", ",", 0},            // at depth 0 the delimiter wins over opening
    };
    for (const auto& c : cases)
        EXPECT_EQ(FindOutsideDelimiters(c.text, c.delimiter, c.start, c.openers, c.closers), c.position)
            << c.text << " from " << c.start;
}

TEST(ConversionsTest, SplitStringOutsideDelimiters) {
    EXPECT_EQ(SplitStringOutsideDelimiters("a~$b~c$~@d~@", '~', "$@", "$@"), (Pieces{"a", "$b~c$", "@d~@"}));
    EXPECT_EQ(SplitStringOutsideDelimiters("~", '~', "$@", "$@"), (Pieces{"", ""}));
    EXPECT_EQ(SplitStringOutsideDelimiters("", '~', "$@", "$@"), (Pieces{""}));
    EXPECT_EQ(SplitStringOutsideDelimiters("f(a,b),g", ',', "(", ")"), (Pieces{"f(a,b)", "g"}));
    // Each piece is searched with the depth starting again at 0.
    EXPECT_EQ(SplitStringOutsideDelimiters("a,b),c", ',', "(", ")"), (Pieces{"a", "b),c"}));
}

TEST(ConversionsTest, ReplaceCharAndIsBlank) {
    std::string text = "a\\b\\c.txt";
    ReplaceChar(text, '\\', '/');
    EXPECT_EQ(text, "a/b/c.txt");
    EXPECT_TRUE(IsBlank("   "));
    EXPECT_TRUE(IsBlank(""));
    EXPECT_FALSE(IsBlank(" a"));
    // Only spaces count as blank here, whereas TrimString also drops tabs and line ends.
    EXPECT_FALSE(IsBlank("\t"));
}

TEST(ConversionsTest, CaseChangesTouchOnlyAsciiLetters) {
    std::string text = "Hello World 1\xC9\xE9\xA7";
    ToLower(text);
    EXPECT_EQ(text, "hello world 1\xC9\xE9\xA7");
    // Works on the lowered text from above, so the last three bytes have to come through both
    // changes untouched.
    ToUpper(text);
    EXPECT_EQ(text, "HELLO WORLD 1\xC9\xE9\xA7");
}

// CapitaliseFirst looks at the first character alone, so " a  b" stays as it is. CapitaliseWords
// raises a letter at the start or after a space: the 's' in "1st" and the 't' after the byte E9
// follow something else and stay small.
TEST(ConversionsTest, Capitalise) {
    const struct {
        const char* text;
        const char* first;
        const char* words;
    } cases[] = {
        {"new world", "New world", "New World"},
        {"new world ", "New world ", "New World "},
        {"", "", ""},
        {" a  b", " a  b", " A  B"},
        {"1st place", "1st place", "1st Place"},
        {"\xE9t\xE9 x", "\xE9t\xE9 x", "\xE9t\xE9 X"},
    };
    for (const auto& c : cases) {
        // Both functions change their argument in place, so each gets its own copy.
        std::string first = c.text, words = c.text;
        CapitaliseFirst(first);
        CapitaliseWords(words);
        EXPECT_EQ(first, c.first);
        EXPECT_EQ(words, c.words);
    }
}

TEST(ConversionsTest, WideToNarrowKeepsTheLowByte) {
    EXPECT_EQ(WideToNarrow(u"abc"), "abc");
    // The high byte is dropped without a replacement character, so 0x0141 turns into 0x41, a plain
    // 'A'. The expected text writes that letter as \x41 because an 'A' straight after \xE9 would
    // be read as another hex digit.
    EXPECT_EQ(WideToNarrow(std::u16string{0x00E9, 0x0141, 0x20AC}), std::string("\xE9\x41\xAC"));
    EXPECT_EQ(WideToNarrow(u""), "");
}

// Each step adds the character and then multiplies by 61. "a" gives 97 * 61 = 5917, and "ab" gives
// (5917 + 98) * 61 = 366915.
TEST(ConversionsTest, HashStringTakesSignedCharacters) {
    EXPECT_EQ(HashString(""), 0u);
    EXPECT_EQ(HashString("a"), 5917u);
    EXPECT_EQ(HashString("ab"), 366915u);
    // 0xE9 counts as -23: (0 - 23) * 61 wraps.
    EXPECT_EQ(HashString("\xE9"), static_cast<uint32_t>(-23 * 61));
    EXPECT_EQ(HashString("a\xE9"), static_cast<uint32_t>((97 * 61 - 23) * 61));
    // Long names wrap in 32 bits rather than overflow.
    uint32_t h = 0;
    const std::string name(100, 'z');
    for (char c : name) h = (h + static_cast<uint32_t>(c)) * 61u;
    EXPECT_EQ(HashString(name), h);
    EXPECT_EQ(HashString("Abc"), HashString(std::string("Abc")));
    // The hash keeps case, so two names that EqualsIgnoringCase calls equal can have different
    // hashes.
    EXPECT_NE(HashString("Abc"), HashString("abc"));
}

// Besides the first and last letters, the cases take the characters just outside the ranges: '@'
// and '[' around the capitals, '`' and '{' around the small letters. A bound that is off by one
// would change one of them.
TEST(ConversionsTest, AsciiFolding) {
    EXPECT_EQ(LowerAscii('A'), 'a');
    EXPECT_EQ(LowerAscii('Z'), 'z');
    EXPECT_EQ(LowerAscii('['), '[');
    EXPECT_EQ(LowerAscii('@'), '@');
    EXPECT_EQ(UpperAscii('a'), 'A');
    EXPECT_EQ(UpperAscii('z'), 'Z');
    EXPECT_EQ(UpperAscii('{'), '{');
    EXPECT_EQ(UpperAscii('`'), '`');
    EXPECT_EQ(UpperAscii('\xE9'), '\xE9');
}

}  // namespace

TEST(ConversionsTest, EqualsIgnoringCaseFoldsOnlyAToZ) {
    EXPECT_TRUE(EqualsIgnoringCase("Yes", "yES"));
    EXPECT_TRUE(EqualsIgnoringCase("", ""));
    // A matching beginning is not enough; the lengths must agree as well.
    EXPECT_FALSE(EqualsIgnoringCase("yes", "yes "));
    EXPECT_FALSE(EqualsIgnoringCase("\xC4", "\xE4"));  // code page 1252 letters keep their case
    // The two differ by 0x20, just as 'A' and 'a' do, so a comparison that simply ignored that bit
    // would wrongly call them equal.
    EXPECT_FALSE(EqualsIgnoringCase("[", "{"));        // 0x5B and 0x7B are no letters
}
