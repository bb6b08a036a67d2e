/*
 * Checks CGregorianDate as a signed count of microseconds around year 0, held in an unsigned
 * integer with a bias, in a calendar whose years have 365 days. DateAtTime builds a date from the
 * raw count and MakeDate builds one through the setters, so tests can compare the two ways. Later
 * tests write dates and read them back: the text block carries year, month and day, the binary
 * form the two halves of the count. Months and days are zero-based in getters, setters and the
 * text block, but one-based in MakeDate.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/GregorianDate.h"
#include "data/Reader.h"
#include "ostrevainelib/data/DataTestSupport.h"

namespace {

constexpr int64_t kDay = CGregorianDate::kMicrosecondsPerDay;
constexpr int64_t kOneHour = 3600000000LL;

// A negative t becomes a huge unsigned value in the cast, but adding the bias wraps modulo 2^64: t
// = -1 gives kBias - 1.
CGregorianDate DateAtTime(int64_t t) {
    CGregorianDate date;
    date.SetTimeCount(static_cast<uint64_t>(t) + CGregorianDate::kBias);
    return date;
}

// Year, then month and day as the text forms write them (one-based).
CGregorianDate MakeDate(int32_t year, int32_t month, int32_t day) {
    CGregorianDate date;
    // The order matters. Each setter works on the date as it stands, so the day goes last: January
    // 31st moved to February would land in March. The results are ignored, so a refused year
    // leaves year 0 in place.
    date.SetYear(year);
    date.SetMonth(month - 1);
    date.SetDay(day - 1);
    return date;
}

// Calendar date that gtest can compare and print on failure. Some tables below fill it with
// one-based values and subtract 1 before comparing.
struct SYmd {
    int32_t year, month, day;  // month and day zero-based, as the getters give them
    bool operator==(const SYmd&) const = default;
};
std::ostream& operator<<(std::ostream& out, const SYmd& v) {
    return out << v.year << "/" << v.month << "/" << v.day;
}
SYmd Ymd(const CGregorianDate& date) { return {date.GetYear(), date.GetMonth(), date.GetDayOfMonth()}; }

}  // namespace

TEST(GregorianDateTest, DefaultIsYearZeroMidnight) {
    CGregorianDate date;
    // The default count equals the bias, which makes the signed count 0.
    EXPECT_EQ(date.GetTimeCount(), 0x3FFFFFFFFFFFFFFFULL);
    // The extra brackets keep the macro from splitting the braces at their commas.
    EXPECT_EQ(Ymd(date), (SYmd{0, 0, 0}));
    EXPECT_EQ(date.GetDayOfYear(), 0);
    EXPECT_EQ(date.GetHour(), 0);
    EXPECT_EQ(date.GetMinute(), 0);
    EXPECT_EQ(date.GetSecond(), 0);
    EXPECT_EQ(date.GetMillisecond(), 0);
    EXPECT_EQ(date.GetMicrosecond(), 0);
    EXPECT_EQ(date.GetWeekday(), -1);
}

TEST(GregorianDateTest, Decomposition) {
    struct SCase {
        int64_t days;
        int32_t year, dayOfYear, month, dayOfMonth, weekday;
    };
    // The expected values follow C++ division, which rounds towards zero, with Monday as weekday
    // 0. For 296447 days, 296447 / 365 is 812 with 67 left, and (296447 - 1) % 7 is 3. Before year
    // 0 the remainders are negative: -424 gives year -1, day of the year -59 and weekday -425 % 7
    // = -5, while month and day come from the magnitude 59, March 1st. Day -1 still belongs to
    // year 0 and keeps a negative day of the month.
    const SCase cases[] = {
        {296447, 812, 67, 2, 8, 3},   // March 9th, 812: a Thursday
        {296380, 812, 0, 0, 0, 6},    // January 1st, 812: a Sunday
        {1, 0, 1, 0, 1, 0},           // January 2nd, year 0: a Monday
        {364, 0, 364, 11, 30, 6},     // December 31st, year 0
        {365 * 9999, 9999, 0, 0, 0, (365 * 9999 - 1) % 7},
        {-365, -1, 0, 0, 0, -2},      // -1.1.1
        {-424, -1, -59, 2, 0, -5},    // -1.3.1: the day of the year runs back, the calendar forwards
        {-1, 0, -1, 0, -1, -2},
    };
    for (const SCase& c : cases) {
        const CGregorianDate date = DateAtTime(c.days * kDay);
        EXPECT_EQ(date.GetYear(), c.year) << "days " << c.days;
        EXPECT_EQ(date.GetDayOfYear(), c.dayOfYear) << "days " << c.days;
        EXPECT_EQ(date.GetMonth(), c.month) << "days " << c.days;
        EXPECT_EQ(date.GetDayOfMonth(), c.dayOfMonth) << "days " << c.days;
        EXPECT_EQ(date.GetWeekday(), c.weekday) << "days " << c.days;
    }
}

TEST(GregorianDateTest, YearMonthAndDayAtOnceAreTheThreeGetters) {
    // Every day of the years around 0 (where the days of the year turn
    // negative), at midnight and an hour either side, and the calendar's ends.
    std::vector<int64_t> times;
    // The range goes 20 days past three years on both sides. The one-hour offsets put times before
    // and after each midnight, where rounding towards zero decides the day.
    for (int64_t day = -3 * 365 - 20; day <= 3 * 365 + 20; ++day)
        for (const int64_t offset : {int64_t{0}, kOneHour, -kOneHour}) times.push_back(day * kDay + offset);
    for (const int64_t day : {int64_t{365} * CGregorianDate::kMaxYear, int64_t{-365} * CGregorianDate::kMaxYear,
                              int64_t{296447}, int64_t{-424}})
        times.push_back(day * kDay);
    for (const int64_t t : times) {
        const CGregorianDate date = DateAtTime(t);
        // None of the years in the list is -7, so a year left unwritten shows up as a difference.
        int32_t year = -7;
        int32_t month = -7;
        int32_t day = -7;
        date.GetYearMonthDay(year, month, day);
        EXPECT_EQ(year, date.GetYear()) << "t " << t;
        EXPECT_EQ(month, date.GetMonth()) << "t " << t;
        EXPECT_EQ(day, date.GetDayOfMonth()) << "t " << t;
    }
}

TEST(GregorianDateTest, TimeOfDayIsTheMagnitudeOfTheRemainder) {
    // The last 123456 microseconds split into 123 milliseconds and 456 microseconds.
    const int64_t r = 13 * kOneHour + 5 * 60000000LL + 7 * 1000000LL + 123456;
    // The second time has the same remainder with its sign turned, and must show the same clock
    // fields.
    for (int64_t t : {296447 * kDay + r, -(365 * kDay + r)}) {
        const CGregorianDate date = DateAtTime(t);
        EXPECT_EQ(date.GetHour(), 13);
        EXPECT_EQ(date.GetMinute(), 5);
        EXPECT_EQ(date.GetSecond(), 7);
        EXPECT_EQ(date.GetMillisecond(), 123);
        EXPECT_EQ(date.GetMicrosecond(), 456);
    }
    EXPECT_EQ(DateAtTime(-(365 * kDay + r)).GetYear(), -1);
}

TEST(GregorianDateTest, ComposesFromYearMonthAndDay) {
    // January's 31 and February's 28 days plus 8 make 67, and 812 * 365 + 67 is 296447.
    EXPECT_EQ(MakeDate(812, 3, 9).GetMicrosecondsSinceEpoch(), 296447 * kDay);
    // Negative years mirror the positive ones: -1.1.1 is minus one year.
    const CGregorianDate minusOne = MakeDate(-1, 1, 1);
    EXPECT_EQ(minusOne.GetMicrosecondsSinceEpoch(), -365 * kDay);
    EXPECT_EQ(Ymd(minusOne), (SYmd{-1, 0, 0}));
    EXPECT_EQ(MakeDate(9999, 1, 1).GetMicrosecondsSinceEpoch(), 9999 * 365 * kDay);
}

TEST(GregorianDateTest, SettersKeepTheTimeOfDay) {
    // January 11th of year 0 at 05:00. The setters move the date by whole days, so the 5 hours
    // left over survive all three calls.
    CGregorianDate date = DateAtTime(10 * kDay + 5 * kOneHour);
    date.SetYear(812);
    date.SetMonth(6);
    date.SetDay(3);
    EXPECT_EQ(Ymd(date), (SYmd{812, 6, 3}));
    EXPECT_EQ(date.GetHour(), 5);
}

TEST(GregorianDateTest, SetMonthAndSetDayDoNotClamp) {
    struct SCase {
        const char* what;
        SYmd start;  // zero-based
        bool setMonth;
        int32_t value;
        SYmd expected;
    };
    // Days are added up without being fitted to the month. January 31st is index 30; February
    // starts at day 31 of the year, so the sum is day 61, and March starts at 59, which leaves
    // index 2. Day 400 is 35 days into the next year: February 5th, index 4.
    const SCase cases[] = {
        {"January 31st to February runs into March", {812, 0, 30}, true, 1, {812, 2, 2}},
        {"month 12 is January of the next year", {812, 4, 9}, true, 12, {813, 0, 9}},
        {"a negative month counts as January", {812, 4, 9}, true, -3, {812, 0, 9}},
        {"day 30 of February is March 3rd", {812, 1, 0}, false, 30, {812, 2, 2}},
        {"day -1 is the last day of the previous month", {812, 2, 0}, false, -1, {812, 1, 27}},
        {"day 400 runs into the next year", {812, 0, 0}, false, 400, {813, 1, 4}},
    };
    for (const SCase& c : cases) {
        CGregorianDate date = MakeDate(c.start.year, c.start.month + 1, c.start.day + 1);
        // A wrong start date stops the test here, so that it is not blamed on the setter called
        // next.
        ASSERT_EQ(Ymd(date), c.start) << c.what;
        EXPECT_TRUE(c.setMonth ? date.SetMonth(c.value) : date.SetDay(c.value)) << c.what;
        EXPECT_EQ(Ymd(date), c.expected) << c.what;
    }
}

TEST(GregorianDateTest, MonthAboveTwelveLeavesTheDateUnchanged) {
    CGregorianDate date = MakeDate(812, 3, 9);
    const uint64_t before = date.GetTimeCount();
    // Index 12 is the last one accepted, as January of the next year; from 13 on the setter
    // returns false and changes nothing.
    EXPECT_FALSE(date.SetMonth(13));
    EXPECT_FALSE(date.SetMonth(INT32_MAX));
    EXPECT_EQ(date.GetTimeCount(), before);
}

TEST(GregorianDateTest, AddMonths) {
    struct SCase {
        SYmd start;  // one-based month and day
        int32_t months;
        SYmd expected;
    };
    // Months carry into the year in both directions: from January 812, index 0, adding -13 goes
    // two years back to index 11, December 810. The day is carried along unclamped, so January
    // 31st plus one month is March 3rd.
    const SCase cases[] = {
        {{812, 1, 31}, 1, {812, 3, 3}},
        {{812, 3, 15}, -1, {812, 2, 15}},
        {{812, 1, 15}, -13, {810, 12, 15}},
        {{812, 5, 15}, 12, {813, 5, 15}},
        {{812, 5, 15}, -12, {811, 5, 15}},
        {{812, 5, 15}, -8, {811, 9, 15}},
        {{812, 12, 15}, 1, {813, 1, 15}},
        {{812, 1, 15}, -25, {809, 12, 15}},
        {{812, 1, 15}, 0, {812, 1, 15}},
    };
    for (const SCase& c : cases) {
        CGregorianDate date = MakeDate(c.start.year, c.start.month, c.start.day);
        EXPECT_TRUE(date.AddMonths(c.months));
        EXPECT_EQ(Ymd(date), (SYmd{c.expected.year, c.expected.month - 1, c.expected.day - 1}))
            << c.start << " + " << c.months;
    }
}

TEST(GregorianDateTest, AddYearsAndDays) {
    CGregorianDate date = DateAtTime(MakeDate(812, 3, 9).GetMicrosecondsSinceEpoch() + 7 * kOneHour);
    // 812 + 188 is 1000. Month, day and hour stay, because a year is a fixed 365 days.
    EXPECT_TRUE(date.AddYears(188));
    EXPECT_EQ(Ymd(date), (SYmd{1000, 2, 8}));
    EXPECT_EQ(date.GetHour(), 7);
    EXPECT_TRUE(date.AddYears(-1000));
    EXPECT_EQ(Ymd(date), (SYmd{0, 2, 8}));

    CGregorianDate day = MakeDate(812, 12, 31);
    day.AddDays(1);
    EXPECT_EQ(Ymd(day), (SYmd{813, 0, 0}));
}

TEST(GregorianDateTest, YearsBeyondTheCalendarsRangeAreRefused) {
    CGregorianDate date = MakeDate(812, 3, 9);
    const uint64_t before = date.GetTimeCount();
    // The years accepted run from -45964 to 45964, both included.
    EXPECT_FALSE(date.SetYear(45965));
    EXPECT_FALSE(date.SetYear(-45965));
    // The extremes of int32_t test the arithmetic as well: INT32_MIN has no positive counterpart,
    // and 812 + INT32_MAX does not fit in 32 bits.
    EXPECT_FALSE(date.SetYear(INT32_MIN));
    EXPECT_FALSE(date.AddYears(INT32_MAX));
    // 45153 years after 812 is 45965, the first year refused.
    EXPECT_FALSE(date.AddYears(45964 - 812 + 1));
    EXPECT_FALSE(date.AddMonths(INT32_MAX));
    EXPECT_FALSE(date.AddMonths(INT32_MIN));
    EXPECT_FALSE(date.SetDay(INT32_MAX));
    EXPECT_FALSE(date.SetDay(INT32_MIN));
    // One comparison covers all the calls above: a refusal must leave the count as it was.
    EXPECT_EQ(date.GetTimeCount(), before);

    EXPECT_TRUE(date.SetYear(45964));
    EXPECT_EQ(Ymd(date), (SYmd{45964, 2, 8}));
    EXPECT_TRUE(date.SetYear(-45964));
    EXPECT_EQ(date.GetYear(), -45964);
}

TEST(GregorianDateTest, LaterDatesCompareGreater) {
    EXPECT_LT(MakeDate(-1, 1, 1), MakeDate(0, 1, 1));
    EXPECT_LT(MakeDate(812, 3, 9), MakeDate(812, 3, 10));
    EXPECT_EQ(MakeDate(812, 3, 9), DateAtTime(296447 * kDay));
}

TEST(GregorianDateTest, TypeToken) {
    const CToken token = CGregorianDate().GetTypeToken();
    EXPECT_EQ(token.GetType(), 118);
    EXPECT_EQ(token.GetString(), "gregoriandat");
}

TEST(GregorianDateTest, WritesTheZeroBasedBlockFormInText) {
    EXPECT_EQ(WriteText(MakeDate(812, 3, 9)), "year=812\nmonth=2\nday=8\n}\n");
    EXPECT_EQ(WriteText(MakeDate(-1, 1, 1)), "year=-1\nmonth=0\nday=0\n}\n");
}

TEST(GregorianDateTest, TextRoundTrip) {
    for (const CGregorianDate& original : {MakeDate(812, 3, 9), MakeDate(-1, 1, 1), MakeDate(9999, 1, 1),
                                           MakeDate(2, 1, 1), MakeDate(1444, 12, 31)}) {
        // The originals are all at midnight because the text block has no field for the time of
        // day, and the full counts are compared below.
        CGregorianDate read;
        EXPECT_TRUE(ReadFromBlob(read, WriteToBlob(original, false), false).empty());
        EXPECT_EQ(read.GetTimeCount(), original.GetTimeCount()) << Ymd(original);
    }
}

TEST(GregorianDateTest, BlockKeysApplyInTheOrderRead) {
    CGregorianDate date;
    // Each key is applied to the date at once. The usual order gives the same result here only
    // because index 8 exists in each month; day=30 before month=1 would run into March.
    EXPECT_TRUE(ReadFromText(date, "day=8 month=2 year=812").empty());
    // The day was set while the month was January; the month keeps it.
    EXPECT_EQ(Ymd(date), (SYmd{812, 2, 8}));

    // Absent keys leave their part alone, so July 20th of year 5 becomes July 20th, 812.
    CGregorianDate onlyYear = MakeDate(5, 7, 20);
    EXPECT_TRUE(ReadFromText(onlyYear, "year=812").empty());
    EXPECT_EQ(Ymd(onlyYear), (SYmd{812, 6, 19}));
}

TEST(GregorianDateTest, UnknownKeysAreSkippedWholeWithoutAnError) {
    CGregorianDate date;
    // The colour block has nested braces and loose values. Skipping must end at its own closing
    // brace, or the month and day after it would be lost.
    const auto errors = ReadFromText(date, "year=812\ncolour={ a=1 b={ c=2 } 3 4 }\nmonth=2\nhour=5\nday=8\n");
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(Ymd(date), (SYmd{812, 2, 8}));
}

TEST(GregorianDateTest, MonthAboveTwelveIsMalformedAndIgnored) {
    CGregorianDate date;
    const auto errors = ReadFromText(date, "year=812\nmonth=13\nday=8\n");
    ASSERT_EQ(errors.size(), 1u);
    // The error names the refused value and its line. Reading goes on, so day=8 still applies, to
    // January.
    EXPECT_EQ(errors[0].GetText(), "Malformed token: 13, near line: 2");
    EXPECT_EQ(Ymd(date), (SYmd{812, 0, 8}));
}

TEST(GregorianDateTest, YearBeyondTheRangeIsMalformedAndIgnored) {
    CGregorianDate date;
    const auto errors = ReadFromText(date, "year=812 month=2 day=8 year=-50000");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].message, "Malformed");
    // The refused second year leaves the 812 read before it in place.
    EXPECT_EQ(Ymd(date), (SYmd{812, 2, 8}));
}

// Every date the calendar holds reads back as itself through the block form
// of text files and the binary form; a negative year's month and day are
// those of the same date in the positive year.
TEST(GregorianDateTest, DatesOfEveryYearReadBackThroughBothForms) {
    // In a negative year the days within the year are subtracted too: February 8th of -6 is 6 *
    // 365 days plus 31 plus 7, all negative, or -(6 * 365 + 38). The count therefore falls while
    // the calendar runs forwards inside such a year.
    const struct {
        SYmd date;  // one-based month and day, as the game writes them
        int64_t days;
        const char* block;
    } cases[] = {
        {{-1450, 3, 1}, -(1450 * 365 + 59), "year=-1450\nmonth=2\nday=0\n}\n"},
        {{-6, 1, 1}, -6 * 365, "year=-6\nmonth=0\nday=0\n}\n"},
        {{-6, 2, 8}, -(6 * 365 + 38), "year=-6\nmonth=1\nday=7\n}\n"},
        {{-45964, 12, 31}, -(45964 * 365 + 364), "year=-45964\nmonth=11\nday=30\n}\n"},
        {{0, 1, 1}, 0, "year=0\nmonth=0\nday=0\n}\n"},
        {{1, 12, 31}, 365 + 364, "year=1\nmonth=11\nday=30\n}\n"},
        {{9999, 1, 1}, 9999 * 365, "year=9999\nmonth=0\nday=0\n}\n"},
    };
    for (const auto& c : cases) {
        const CGregorianDate date = MakeDate(c.date.year, c.date.month, c.date.day);
        EXPECT_EQ(date.GetMicrosecondsSinceEpoch(), c.days * kDay) << c.date;
        EXPECT_EQ(Ymd(date), (SYmd{c.date.year, c.date.month - 1, c.date.day - 1})) << c.date;
        EXPECT_EQ(WriteText(date), c.block) << c.date;
        for (bool binary : {false, true}) {
            // Reading into a different, non-default date makes a key that was not applied show up.
            CGregorianDate read = MakeDate(5, 7, 20);
            EXPECT_TRUE(ReadFromBlob(read, WriteToBlob(date, binary), binary).empty()) << c.date;
            EXPECT_EQ(read.GetTimeCount(), date.GetTimeCount()) << c.date << (binary ? " binary" : " text");
        }
    }
}

// The setters work in a negative year as in a positive one.
TEST(GregorianDateTest, SettersInANegativeYear) {
    CGregorianDate date = MakeDate(-1450, 3, 1);
    EXPECT_TRUE(date.SetDay(9));
    EXPECT_EQ(Ymd(date), (SYmd{-1450, 2, 9}));
    EXPECT_TRUE(date.SetMonth(6));
    EXPECT_EQ(Ymd(date), (SYmd{-1450, 6, 9}));
    EXPECT_TRUE(date.SetYear(-7));
    EXPECT_EQ(Ymd(date), (SYmd{-7, 6, 9}));
    // July, index 6, plus 7 months is index 13: February, index 1, of the following year, -6.
    EXPECT_TRUE(date.AddMonths(7));
    EXPECT_EQ(Ymd(date), (SYmd{-6, 1, 9}));
}

// Codes and values are little-endian: 65 01 is 357 and 64 01 is 356. Each half takes 2 bytes for
// the key, 2 for the equals sign, 2 for the type and 4 for the value; with 2 for the closing brace
// that makes 22. The length is passed explicitly because the first zero byte would end a plain C
// string.
TEST(GregorianDateTest, BinaryFormWritesLowerThenUpper) {
    // V = 0x3FFFFFFFFFFFFFFF; "lower" is keyword 357, "upper" 356, code 20 an
    // unsigned value; the top level ends with a closing brace.
    const std::string expected("\x65\x01\x01\x00\x14\x00\xFF\xFF\xFF\xFF"
                               "\x64\x01\x01\x00\x14\x00\xFF\xFF\xFF\x3F"
                               "\x04\x00",
                               22);
    EXPECT_EQ(StringOf(WriteToBlob(CGregorianDate(), true)), expected);
}

TEST(GregorianDateTest, BinaryRoundTripRestoresTheCountExactly) {
    // Unlike the text block, the binary form keeps the time of day, here 3 hours and 17
    // microseconds.
    const int64_t r = 3 * kOneHour + 17;
    for (int64_t t : {296447 * kDay + r, -(424 * kDay + r), int64_t{0}, 45964 * 365 * kDay}) {
        const CGregorianDate original = DateAtTime(t);
        CGregorianDate read = MakeDate(5, 5, 5);
        EXPECT_TRUE(ReadFromBlob(read, WriteToBlob(original, true), true).empty());
        EXPECT_EQ(read.GetTimeCount(), original.GetTimeCount()) << t;
    }
}

TEST(GregorianDateTest, UpperWithoutLowerUsesALowerOfZero) {
    // upper = 0x40000000 alone: V = 0x4000000000000000.
    CGregorianDate date;
    // A default date has FFFFFFFF as its lower half, so the zero expected below shows that this
    // half is not kept from the date being read into.
    const std::string bytes("\x64\x01\x01\x00\x14\x00\x00\x00\x00\x40", 10);
    EXPECT_TRUE(ReadFromBlob(date, BlobOf(bytes), true).empty());
    EXPECT_EQ(date.GetTimeCount(), 0x4000000000000000ULL);
}

TEST(GregorianDateTest, AbstractDateTextFormsAreEmpty) {
    CGregorianDate date = MakeDate(812, 3, 9);
    const uint64_t before = date.GetTimeCount();
    // Through a CDate reference, ToText gives an empty string and FromText changes nothing;
    // readable text comes from Format or the block form.
    CDate& base = date;
    EXPECT_EQ(base.ToText("y"), "");
    base.FromText("1.1.1");
    EXPECT_EQ(date.GetTimeCount(), before);
}
