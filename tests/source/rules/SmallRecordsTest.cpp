/*
 * Checks small rule types: id and value records, a weighted string table, integer and map points,
 * and Roman numerals. Records and map points are written out and read into a default-constructed
 * object, so a field lost on either side shows up as a wrong value. The table is filled from
 * script text or through Add, then queried by weight or by position. Points and numerals are
 * compared with literal results, and saturation, wrapping and negative input are tested beside the
 * ordinary cases.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ostrevainelib/data/DataTestSupport.h"
#include "rules/Points.h"
#include "rules/RomanNumerals.h"
#include "rules/SmallRecords.h"
#include "rules/WeightedStringTable.h"

// --- value records -------------------------------------------------------------

TEST(SmallRecordsTest, ProvinceValueWritesAndReadsBackInBothForms) {
    const CProvinceValue original(417, -23);
    // The text ends in a closing brace that has no opening one: the record writes its members and
    // the end of its block, not the start.
    EXPECT_EQ(WriteText(original), "id=417\nvalue=-23\n}\n");
    for (const bool binary : {false, true}) {
        SCOPED_TRACE(binary ? "binary" : "text");
        const CBlob bytes = WriteToBlob(original, binary);
        CProvinceValue copy;
        EXPECT_TRUE(ReadFromBlob(copy, bytes, binary).empty());
        EXPECT_EQ(copy.GetId(), 417);
        EXPECT_EQ(copy.GetValue(), -23);
    }
}

TEST(SmallRecordsTest, UnknownKeysArePassedOverWithoutAnError) {
    CProvinceValue record;
    // The nested block has to be skipped as a whole. If only its key were passed over, the inner
    // id = 99 would replace the 5; value = 8 behind the block shows that reading resumes after the
    // right brace.
    EXPECT_TRUE(ReadFromText(record, "id = 5 extra = 7 block = { id = 99 value = 99 } value = 8\n").empty());
    EXPECT_EQ(record.GetId(), 5);
    EXPECT_EQ(record.GetValue(), 8);

    CStringIntInt other;
    // Covers unknown keys in front of and behind the known ones, one of them a block of bare
    // values, and a quoted string that keeps its space.
    EXPECT_TRUE(ReadFromText(other, "stray = { 1 2 } key = \"abc def\" id = 3 value = 4 more = x\n").empty());
    EXPECT_EQ(other.GetKey(), "abc def");
    EXPECT_EQ(other.GetId(), 3);
    EXPECT_EQ(other.GetValue(), 4);
}

TEST(SmallRecordsTest, StringIntIntWritesKeyFirstAndReadsBack) {
    const CStringIntInt original(12, "old_name", 34);
    EXPECT_EQ(WriteText(original), "key=\"old_name\"\nid=12\nvalue=34\n}\n");
    for (const bool binary : {false, true}) {
        SCOPED_TRACE(binary ? "binary" : "text");
        CStringIntInt copy;
        EXPECT_TRUE(ReadFromBlob(copy, WriteToBlob(original, binary), binary).empty());
        EXPECT_EQ(copy.GetKey(), "old_name");
        EXPECT_EQ(copy.GetId(), 12);
        EXPECT_EQ(copy.GetValue(), 34);
    }
}

// --- weighted names ------------------------------------------------------------

TEST(WeightedStringTableTest, ReadsWeightsAndMarksNegativeEntries) {
    CWeightedStringTable table;
    // A minus sign is a mark, not a weight: b = -5 is stored as weight 5 with m_marked set. The
    // total is 10 + 5 + 5 = 20, and the unmarked weight leaves b out and gives 15.
    EXPECT_TRUE(ReadFromText(table, "a = 10 b = -5 c = 5\n").empty());
    EXPECT_EQ(table.GetCount(), 3);
    EXPECT_EQ(table.GetTotalWeight(), 20);
    EXPECT_EQ(table.GetUnmarkedWeight(), 15);
    EXPECT_TRUE(table.GetEntries()[1].m_marked);
    EXPECT_EQ(table.GetEntries()[1].m_weight, 5);
    // Entries are not written back; the closing brace is the whole output.
    EXPECT_EQ(WriteText(table), "}\n");
}

TEST(WeightedStringTableTest, PicksByTheRemainderOfTheNumber) {
    CWeightedStringTable table;
    ReadFromText(table, "a = 10 b = -5 c = 5\n");
    struct SCase {
        int32_t number;
        bool includeMarked;
        const char* expected;
    };
    // With marked entries the number is taken modulo 20 and the ranges are a 0..9, b 10..14, c
    // 15..19, so 39 leaves 19 and picks c. Without them b takes no room: modulo 15, a 0..9 and c
    // 10..14, so 12 picks c and 15 wraps round to a.
    const SCase cases[] = {
        {12, true, "b"},  {12, false, "c"}, {3, false, "a"},   {0, true, "a"},   {9, true, "a"},
        {10, true, "b"},  {14, true, "b"},  {15, true, "c"},   {19, true, "c"},  {20, true, "a"},
        {10, false, "c"}, {14, false, "c"}, {15, false, "a"},  {39, true, "c"},
        // A negative number leaves a negative C remainder: the first entry taken answers.
        {-1, true, "a"},  {-19, true, "a"}, {-12, false, "a"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.number) + (c.includeMarked ? " with marked" : " unmarked only"));
        const SWeightedString* picked = table.Pick(c.number, c.includeMarked);
        ASSERT_NE(picked, nullptr);
        EXPECT_EQ(picked->m_text, c.expected);
    }
}

TEST(WeightedStringTableTest, NoWeightPicksNothing) {
    CWeightedStringTable empty;
    EXPECT_EQ(empty.Pick(3, true), nullptr);
    EXPECT_EQ(empty.GetByIndex(0), nullptr);
    CWeightedStringTable onlyMarked;
    ReadFromText(onlyMarked, "x = -4 zero = 0\n");
    // The unmarked weights sum to 0 here, because x is marked and zero weighs nothing, so null
    // must come back without a remainder by 0 being taken. With marked entries the sum is 4, and 3
    // still falls to x.
    EXPECT_EQ(onlyMarked.Pick(3, false), nullptr);
    ASSERT_NE(onlyMarked.Pick(3, true), nullptr);
    EXPECT_EQ(onlyMarked.Pick(3, true)->m_text, "x");
}

TEST(WeightedStringTableTest, GetByIndexWrapsAndNegativeNumbersCountFromTheEnd) {
    CWeightedStringTable table;
    table.Add("a", 1, false);
    table.Add("b", 1, true);
    table.Add("c", 1, false);
    // Position ignores weight and mark, so b counts like the others. INT32_MIN leaves remainder -2
    // on division by 3, which counted from the end is b; INT32_MAX leaves 1, also b. INT32_MIN is
    // the value that cannot be negated without overflow.
    const std::vector<std::pair<int32_t, const char*>> cases = {
        {0, "a"}, {1, "b"}, {2, "c"}, {3, "a"}, {7, "b"}, {-1, "c"}, {-2, "b"}, {-3, "a"}, {-4, "c"},
        {INT32_MIN, "b"}, {INT32_MAX, "b"},
    };
    for (const auto& [number, text] : cases) {
        SCOPED_TRACE(number);
        const SWeightedString* entry = table.GetByIndex(number);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->m_text, text);
    }
}

TEST(WeightedStringTableTest, ExtremeWeightsNeitherOverflowNorGoNegative) {
    CWeightedStringTable table;
    // The int32_t range has no positive 2147483648, so the weight of a is held at INT32_MAX. The
    // sums stop there too: b and c alone would already make 2147483652.
    ReadFromText(table, "a = -2147483648 b = 2147483647 c = 5\n");
    EXPECT_EQ(table.GetEntries()[0].m_weight, INT32_MAX);
    EXPECT_EQ(table.GetTotalWeight(), INT32_MAX);
    EXPECT_EQ(table.GetUnmarkedWeight(), INT32_MAX);
    ASSERT_NE(table.Pick(5, false), nullptr);
    // The marked a is left out, so 5 falls at the start of b's range.
    EXPECT_EQ(table.Pick(5, false)->m_text, "b");
}

TEST(WeightedStringTableTest, AssignmentCopiesWeightsAndEntries) {
    CWeightedStringTable table;
    ReadFromText(table, "a = 10 b = -5\n");
    CWeightedStringTable copy;
    copy = table;
    EXPECT_EQ(copy.GetCount(), 2);
    // Both sums are checked beside the count, since an assignment that took over the entries alone
    // would leave the weights that Pick works with out of step.
    EXPECT_EQ(copy.GetTotalWeight(), 15);
    EXPECT_EQ(copy.GetUnmarkedWeight(), 10);
}

// --- points ----------------------------------------------------------------------

TEST(PointsTest, IntegerPointArithmetic) {
    SPoint p{3, -4};
    const SPoint q{1, 2};
    EXPECT_EQ(p + q, (SPoint{4, -2}));
    EXPECT_EQ(p - q, (SPoint{2, -6}));
    p += q;
    EXPECT_EQ(p, (SPoint{4, -2}));
    // Two subtractions undo the addition and go one step further: (4, -2), then (3, -4), then (2,
    // -6).
    p -= q;
    p -= q;
    EXPECT_EQ(p, (SPoint{2, -6}));
    // The second coordinate of the point becomes the third of the vector; the middle one is 0.
    EXPECT_EQ(ToVector3(p), (CVector3{2.0f, 0.0f, -6.0f}));
}

TEST(PointsTest, MapPointConversions) {
    // Fractions are cut toward zero and not rounded down, so -2.9 gives -2.
    EXPECT_EQ(CMapPoint(2.9f, -2.9f).ToPoint(), (SPoint{2, -2}));
    // A plain C++ cast of a float beyond the int32_t range is undefined, so the result is pinned
    // to the nearest limit instead.
    EXPECT_EQ(CMapPoint(1e20f, -1e20f).ToPoint(), (SPoint{INT32_MAX, INT32_MIN}));
    EXPECT_EQ(CMapPoint(SPoint{7, -8}), CMapPoint(7.0f, -8.0f));
    EXPECT_EQ(CMapPoint(1.5f, 2.5f).ToVector3(), (CVector3{1.5f, 0.0f, 2.5f}));
    CMapPoint p;
    EXPECT_EQ(p, CMapPoint(0.0f, 0.0f));
    p.Set(SPoint{-3, 4});
    EXPECT_EQ(p.GetX(), -3.0f);
    EXPECT_EQ(p.GetY(), 4.0f);
}

TEST(PointsTest, MapPointWritesSixDecimalsAndRecordsUnknownKeys) {
    const CMapPoint point(12.5f, -0.25f);
    EXPECT_EQ(WriteText(point), "x=12.500000\ny=-0.250000\n}\n");
    CMapPoint copy;
    EXPECT_TRUE(ReadFromBlob(copy, WriteToBlob(point, false), false).empty());
    // Exact comparison works because 12.5 and -0.25 are exact binary fractions and need fewer than
    // six decimals.
    EXPECT_EQ(copy, point);

    CMapPoint other;
    CInput input = CInput::Text("x = 1.0 z = 2.0 y = 3.0\n");
    other.Read(*input);
    // Unlike the id and value records, a map point reports an unknown key, yet it goes on and
    // still reads the y behind it.
    EXPECT_EQ(input.Errors(), (std::vector<std::string>{"Unexpected z 1"}));
    EXPECT_EQ(other, CMapPoint(1.0f, 3.0f));
}

// --- roman numerals --------------------------------------------------------------

TEST(RomanNumeralsTest, ToRomanNumeral) {
    // L is the largest symbol, repeated as needed: 90 is L and XL, 100 is LL, 123 is LL, XX and
    // III. Zero and negative numbers give an empty string.
    const std::vector<std::pair<int32_t, const char*>> cases = {
        {-5, ""},  {0, ""},     {1, "I"},      {3, "III"},       {4, "IV"},     {5, "V"},   {8, "VIII"},
        {9, "IX"}, {14, "XIV"}, {19, "XIX"},   {40, "XL"},       {49, "XLIX"},  {50, "L"},  {90, "LXL"},
        {99, "LXLIX"}, {100, "LL"}, {123, "LLXXIII"}, {44, "XLIV"},
    };
    for (const auto& [n, text] : cases) EXPECT_EQ(ToRomanNumeral(n), text) << n;
}

TEST(RomanNumeralsTest, FromRomanNumeral) {
    // A symbol before a larger one is subtracted, so IIX is 1 - 1 + 10 = 10. Reading stops at the
    // first character that is no numeral and keeps the sum so far: XIV2 and XIV II both give 14.
    const std::vector<std::pair<const char*, int32_t>> cases = {
        {"", 0},       {"A", 0},     {"iv", 0},   {"I", 1},     {"IV", 4},    {"IX", 9},     {"XIV", 14},
        {"XL", 40},    {"LXL", 90},  {"IIX", 10}, {"LL", 100},  {"LXLIX", 99}, {"XIV2", 14}, {"XIV II", 14},
        {"LLXXIII", 123}, {"XLIX", 49},
    };
    for (const auto& [text, n] : cases) EXPECT_EQ(FromRomanNumeral(text), n) << text;
    // Past 100 the text only grows by further L symbols, so the range up to 300 covers several
    // repeats of them.
    for (int32_t n = 1; n <= 300; ++n) EXPECT_EQ(FromRomanNumeral(ToRomanNumeral(n)), n) << n;
}

TEST(RomanNumeralsTest, IsRomanNumeral) {
    EXPECT_TRUE(IsRomanNumeral(""));
    EXPECT_TRUE(IsRomanNumeral("XIV"));
    EXPECT_TRUE(IsRomanNumeral("LXL"));
    EXPECT_FALSE(IsRomanNumeral("XIV2"));
    EXPECT_FALSE(IsRomanNumeral("xiv"));
    // M and C are not symbols of this notation, so they are refused like any other foreign letter.
    EXPECT_FALSE(IsRomanNumeral("MC"));
    EXPECT_FALSE(IsRomanNumeral("X I"));
}
