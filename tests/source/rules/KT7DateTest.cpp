/*
 * Checks the game's calendar date: its text forms, its day arithmetic and its raw count, on a
 * calendar of 365-day years without leap days where 0.1.1 is day 0. Many cases run a text through
 * FromText or the constructor and compare the printed text or the microsecond count with a fixed
 * value. The round trips go from a date to its text and back, also for days before year 0. The
 * display tests need a text database, which their fixture creates before the test body and removes
 * after it, because the month names come from that shared table.
 */
#include "rules/KT7Date.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/Blob.h"
#include "rules/Settings.h"
#include "text/Localisation.h"

namespace {

constexpr int64_t kDay = CGregorianDate::kMicrosecondsPerDay;

TEST(KT7DateTest, StandardDatesPrintBackTheirTexts) {
    EXPECT_EQ(NEVER_DATE.ToString(), "9999.1.1");
    EXPECT_EQ(BEFORE_HISTORY_DATE.ToString(), "-1.1.1");
    EXPECT_EQ(HISTORY_BASE_DATE.ToString(), "2.1.1");
    // January 1st of a year lies year x 365 days from 0.1.1, so year -1 gives a negative count.
    EXPECT_EQ(NEVER_DATE.GetMicrosecondsSinceEpoch(), 9999 * 365 * kDay);
    EXPECT_EQ(BEFORE_HISTORY_DATE.GetMicrosecondsSinceEpoch(), -365 * kDay);
    EXPECT_LT(BEFORE_HISTORY_DATE, HISTORY_BASE_DATE);
    EXPECT_LT(HISTORY_BASE_DATE, NEVER_DATE);
}

TEST(KT7DateTest, DefaultDateIsTheFirstOfJanuaryOfYearOne) {
    const CKT7Date date;
    EXPECT_EQ(date.ToString(), "1.1.1");
    EXPECT_EQ(date, GetDefaultDate());
    // The default is one year after day 0. A fresh date built from a refused text shows 0.1.1
    // instead, so the two can be told apart.
    EXPECT_EQ(date.GetMicrosecondsSinceEpoch(), 365 * kDay);
    EXPECT_EQ(date.GetHour(), 0);
}

TEST(KT7DateTest, FromTextOnAFreshDate) {
    // Numbers past the end of a month are carried on as days: February has 28, so 812.2.30 lands
    // two days later, on March 2nd. Day 0 is the day before the 1st. Month 13 is accepted because
    // it starts right after day 365 of the year, which is the next January 1st.
    const struct {
        const char* text;
        const char* shown;
    } cases[] = {
        {"812.3.9", "812.3.9"},
        {"0.1.1", "0.1.1"},
        {"9999.12.31", "9999.12.31"},
        {"-1.1.1", "-1.1.1"},
        {"812.nov.11", "812.11.11"},
        {"812.may.5", "812.5.5"},
        {"812.jan.1", "812.1.1"},
        {"812.dec.31", "812.12.31"},
        // Day and month numbers run on.
        {"812.2.30", "812.3.2"},
        {"812.13.1", "813.1.1"},
        {"812.3.0", "812.2.28"},
        {"812.1.0", "811.12.31"},
        {"812.12.32", "813.1.1"},
        // A year or day piece that is no number counts as 0.
        {"x.3.9", "0.3.9"},
        {"812.3.x", "812.2.28"},
        {" 812. 3. 9", "812.3.9"},
        // Refused: the date stays at year 0, January 1st.
        {"812.11", "0.1.1"},
        {"812.11.11.0", "0.1.1"},
        {"812", "0.1.1"},
        {"", "0.1.1"},
        {"..", "0.1.1"},
        {"812.0.5", "0.1.1"},          // month 0 is no name
        {"812.Nov.11", "0.1.1"},       // names are lower case
        {"812.november.11", "0.1.1"},  // and abbreviated
        {"812.-3.1", "0.1.1"},         // negative month
        {"812.14.1", "0.1.1"},         // no month starts after the 13th
        {"99999.1.1", "0.1.1"},        // beyond the calendar's range
        {"812.3.-2147483648", "0.1.1"},
        {"812.-2147483648.1", "0.1.1"},
    };
    for (const auto& c : cases) {
        // A new object per case, so a refused text must show 0.1.1 and not the date of the case
        // before.
        const CKT7Date date{std::string(c.text)};
        EXPECT_EQ(date.ToString(), c.shown) << '"' << c.text << '"';
        EXPECT_EQ(date.GetHour(), 0) << c.text;
    }
}

TEST(KT7DateTest, FromTextSetsExactlyTheGivenDateOnAnyEarlierDate) {
    // The setters keep the day of the month; a date that was not on the first
    // of its month must not shift the result.
    CKT7Date date("812.1.31");
    // January 31st is the hard start: setting month 2 while the day is still 31 would run on to
    // March 3rd and lose the month.
    date.FromText("900.2.5");
    EXPECT_EQ(date.ToString(), "900.2.5");
    date.FromText("1411.12.31");
    date.FromText("1411.2.28");
    EXPECT_EQ(date.ToString(), "1411.2.28");
    // A refused text leaves the date as it was.
    date.FromText("1411.feb");
    // No piece of a refused text may stick: neither day 2 of this one nor year 99999 of the next
    // may show in the date below.
    date.FromText("1411.14.2");
    date.FromText("99999.1.1");
    EXPECT_EQ(date.ToString(), "1411.2.28");
}

TEST(KT7DateTest, FromTextKeepsTheTimeOfDay) {
    CKT7Date date("812.3.9");
    // The count is in microseconds: 3600000000 to the hour and 60000000 to the minute. The sum
    // stays below one day, so the date is still 812.3.9, now at 13:05.
    date.SetTimeCount(date.GetTimeCount() + 13 * 3600000000ULL + 5 * 60000000ULL);
    date.FromText("812.7.20");
    EXPECT_EQ(date.ToString(), "812.7.20");
    EXPECT_EQ(date.GetHour(), 13);
    EXPECT_EQ(date.GetMinute(), 5);
}

TEST(KT7DateTest, FromTextIsTheDateSlot) {
    CKT7Date date("1.1.1");
    CDate& base = date;
    // The call goes through a CDate reference and must change the CKT7Date behind it from 1.1.1 to
    // 812.3.9.
    base.FromText("812.3.9");
    EXPECT_EQ(date.ToString(), "812.3.9");
}

TEST(KT7DateTest, ToStringAndFromTextRoundTripEveryDayOfSomeYears) {
    for (int32_t year : {0, 1, 2, 812, 1411, 9999}) {
        CKT7Date date;
        date.FromText(std::to_string(year) + ".1.1");
        for (int32_t day = 0; day < 365; ++day) {
            const std::string text = date.ToString();
            const CKT7Date back(text);
            ASSERT_EQ(back, date) << text;
            // The date itself moves by AddDays and not by text, so the two ways check each other.
            // After 365 steps it must stand on the next January 1st, which one leap day would
            // spoil.
            date.AddDays(1);
        }
        EXPECT_EQ(date.ToString(), std::to_string(year + 1) + ".1.1");
    }
}

// Dates before year 0 write their month and day as the same date of the
// positive year does, and read back as themselves.
TEST(KT7DateTest, DatesBeforeYearZeroReadBackAsThemselves) {
    // In a negative year the month and day are subtracted as well: -6.2.8 is -(6 x 365 + 31 + 7) =
    // -2228 days. Later months of such a year therefore lie earlier in time.
    const struct {
        const char* text;
        int64_t days;
    } cases[] = {
        {"-1450.3.1", -(1450 * 365 + 59)},
        {"-6.1.1", -6 * 365},
        {"-6.2.8", -(6 * 365 + 38)},
        {"-1.12.31", -(365 + 364)},
        {"0.1.1", 0},
        {"1.12.31", 365 + 364},
        {"9999.1.1", 9999 * 365},
    };
    for (const auto& c : cases) {
        const CKT7Date date(c.text);
        EXPECT_EQ(date.GetMicrosecondsSinceEpoch(), c.days * kDay) << c.text;
        EXPECT_EQ(date.ToString(), c.text);
        EXPECT_EQ(CKT7Date(date.ToString()), date) << c.text;
    }
    EXPECT_EQ(CKT7Date("-1450.3.1").ToFileNameString(), "-1450_03_01");
}

TEST(KT7DateTest, ToStringAndFromTextRoundTripEveryDayBeforeYearZero) {
    // Every day of some negative years, and the days of the year before
    // 0.1.1 (which run back from it: 0.1.0, 0.1.-1, ...).
    std::vector<int64_t> days;
    // For year 1 these counts run from -365 down to -729. The loop after it adds -1 to -364, the
    // gap between them and 0.1.1.
    for (int64_t year : {1, 6, 1450, 45964})
        for (int64_t day = 0; day < 365; ++day) days.push_back(-(year * 365 + day));
    for (int64_t day = 1; day < 365; ++day) days.push_back(-day);
    for (int64_t count : days) {
        CKT7Date date;
        // The raw count is unsigned and has kBias added. A negative count wraps in the cast and
        // the addition wraps it back, so day -1 becomes kBias - kDay.
        date.SetTimeCount(static_cast<uint64_t>(count * kDay) + CGregorianDate::kBias);
        const std::string text = date.ToString();
        ASSERT_EQ(CKT7Date(text), date) << text << " (day " << count << ")";
    }
}

TEST(KT7DateTest, DailyTickRunsIntoTheNextYear) {
    CKT7Date date("812.12.31");
    date.AddDays(1);
    EXPECT_EQ(date.ToString(), "813.1.1");
    date.AddDays(-1);
    EXPECT_EQ(date.ToString(), "812.12.31");
    CKT7Date feb("812.2.28");
    feb.AddDays(1);
    EXPECT_EQ(feb.ToString(), "812.3.1");  // no leap days
}

TEST(KT7DateTest, FileNameStringPadsMonthAndDay) {
    const struct {
        const char* text;
        const char* fileName;
    } cases[] = {
        {"812.11.11", "812_11_11"},
        {"812.3.9", "812_03_09"},
        {"812.1.5", "812_01_05"},
        {"1411.12.31", "1411_12_31"},
        {"0.10.10", "0_10_10"},
        {"-1.1.1", "-1_01_01"},
    };
    // Month and day get two digits, while the year keeps its own length and its sign.
    for (const auto& c : cases) EXPECT_EQ(CKT7Date(c.text).ToFileNameString(), c.fileName) << c.text;
}

TEST(KT7DateTest, ParseMonthName) {
    const char* names[] = {"jan", "feb", "mar", "apr", "may", "jun", "jul", "aug", "sep", "oct", "nov", "dec"};
    for (int32_t i = 0; i < 12; ++i) EXPECT_EQ(CKT7Date::ParseMonthName(names[i]), i) << names[i];
    // No match gives -1, since 0 already means jan.
    for (const char* other : {"", "Jan", "JAN", "january", "ja", "jan ", " jan", "1", "may."})
        EXPECT_EQ(CKT7Date::ParseMonthName(other), -1) << '"' << other << '"';
}

TEST(KT7DateTest, RawCountAndCopies) {
    const CKT7Date original("812.3.9");
    const uint64_t count = original.GetTimeCount();
    // The low half comes first, then the high half.
    const CKT7Date rebuilt(static_cast<uint32_t>(count & 0xFFFFFFFFu), static_cast<uint32_t>(count >> 32));
    EXPECT_EQ(rebuilt.GetTimeCount(), count);
    EXPECT_EQ(rebuilt.ToString(), "812.3.9");

    CKT7Date copy(original);
    EXPECT_EQ(copy.ToString(), "812.3.9");
    CKT7Date assigned;
    assigned = original;
    EXPECT_EQ(assigned.GetTimeCount(), count);
}

// Month names from a small two-language table, removed again afterwards.
class KT7DateDisplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The last literal is split after \xE9 because a hex escape takes in the hex digits that
        // follow, and the c and e of the next letters are such digits.
        const std::string table =
            "CODE;ENGLISH;FRENCH;\r\n"
            "January;January;janvier;\r\n"
            "March;March;mars;\r\n"
            "November;November;novembre;\r\n"
            "December;December;d\xE9" "cembre;\r\n";
        CBlob buffer;
        buffer.Append(reinterpret_cast<const uint8_t*>(table.data()), table.size());
        CreateTextDatabase(buffer, m_english.m_language);
    }
    // The database is shared by the whole process, so a table left here would reach tests that run
    // later.
    void TearDown() override { SetTextDatabase(nullptr); }

    // Language 1 is the first column after CODE. The French test sets 2 for the next one.
    STextVariantKey m_english{1, TEXT_SINGULAR, TEXT_SUBJECT, TEXT_MASCULINE};
};

TEST_F(KT7DateDisplayTest, DayMonthNameYear) {
    const struct {
        const char* text;
        const char* dayFirst;
        const char* yearFirst;
    } cases[] = {
        {"812.3.9", "9 March, 812", "812 March 9"},
        {"1411.11.30", "30 November, 1411", "1411 November 30"},
        {"0.1.1", "1 January, 0", "0 January 1"},
        {"9999.12.31", "31 December, 9999", "9999 December 31"},
    };
    for (const auto& c : cases) {
        const CKT7Date date(c.text);
        EXPECT_EQ(date.ToDisplayString(m_english), c.dayFirst) << c.text;
        EXPECT_EQ(date.ToDisplayStringYearFirst(m_english), c.yearFirst) << c.text;
    }
}

TEST_F(KT7DateDisplayTest, TheMonthNameComesFromTheTextDatabase) {
    // The same date in the table's second language.
    const std::string table = "CODE;ENGLISH;FRENCH;\r\nDecember;December;d\xE9" "cembre;\r\n";
    CBlob buffer;
    buffer.Append(reinterpret_cast<const uint8_t*>(table.data()), table.size());
    CreateTextDatabase(buffer, 2);
    STextVariantKey french = m_english;
    french.m_language = 2;
    EXPECT_EQ(CKT7Date("812.12.24").ToDisplayString(french), "24 d\xE9" "cembre, 812");
}

TEST_F(KT7DateDisplayTest, WithoutOptionsTheUserSettingsChoose) {
    const CKT7Date date("812.3.9");
    // The user's options are not fixed here, so the calls are compared with each other and not
    // with a set text.
    const STextVariantKey options = GetSettings().GetTextVariantKey();
    EXPECT_EQ(date.ToDisplayString(), date.ToDisplayString(options));
    EXPECT_EQ(date.ToDisplayStringYearFirst(), date.ToDisplayStringYearFirst(options));
}

}  // namespace
