/*
 * Checks the text CGregorianDate makes from a pattern, and the names of months and weekdays.
 * DateFormatTest loads the sample calendar table into a scoped text database where the names are
 * looked up, so the language number given to the fixture must match the key passed to Format.
 * AtTime builds the dates from a count of microseconds, with 365 days to the year.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "data/GregorianDate.h"
#include "ostrevainelib/text/TextTestSupport.h"
#include "support/LogCapture.h"

namespace {

constexpr int64_t D = CGregorianDate::kMicrosecondsPerDay;
constexpr int64_t kMinute = 60000000LL;
constexpr int64_t kHour = 60 * kMinute;

// t counts from the start of year 0 and may be negative: the cast wraps modulo 2^64, and adding
// the bias brings the sum back to the right count.
CGregorianDate AtTime(int64_t t) {
    CGregorianDate date;
    date.SetTimeCount(static_cast<uint64_t>(t) + CGregorianDate::kBias);
    return date;
}

std::string SampleCalendar() {
    std::ifstream in(std::string(KT7_SOURCE_DIR) + "/data/localisation/calendar.csv", std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

const STextVariantKey kEnglish{1, 0, 0, 0};

// The sample world's calendar names, in English unless a test says otherwise.
class DateFormatTest : public ::testing::Test {
protected:
    explicit DateFormatTest(int32_t language = 1) : m_db(SampleCalendar(), language) {}
    CScopedTextDatabase m_db;
};

// 812 years of 365 days are 296380 days; the 67 left over are January's 31, February's 28 and 8
// more.
const CGregorianDate kMarch9th812 = AtTime(296447 * D);  // a Thursday

TEST_F(DateFormatTest, PatternsOfTheScreens) {
    // Blanks in a pattern only separate its words; the word w puts a blank into the result, and
    // without it the parts run together.
    EXPECT_EQ(kMarch9th812.Format("mw w y", kEnglish), "March 812");
    EXPECT_EQ(kMarch9th812.Format("dw w d , w mw w y", kEnglish), "Thursday 9, March 812");
    EXPECT_EQ(kMarch9th812.Format("dw  d , mw y", kEnglish), "Thursday9,March812");
    EXPECT_EQ(kMarch9th812.Format("DW W D , W MW W Y", 1, 0, 0, 0), "Thursday 9, March 812");
}

TEST_F(DateFormatTest, Codes) {
    const CGregorianDate date = AtTime(296447 * D + 13 * kHour + 5 * kMinute + 7 * 1000000LL + 8 * 1000LL + 9);
    struct SCase {
        const char* pattern;
        const char* expected;
    };
    // Codes count in all-lower or all-upper case; other words, such as foo, the comma or the mixed
    // Mw, are copied as they stand. Tabs and line ends separate words too, so y, m and d join as
    // 812, 3 and 9. Numbers get no leading zeros.
    const std::vector<SCase> cases = {
        {"y", "812"},     {"m", "3"},        {"M", "3"},     {"d", "9"},         {"mws", "Mar"},
        {"MWS", "Mar"},   {"dws", "Thu"},    {"DWS", "Thu"}, {"e", "AD"},        {"h W min", "13 5"},
        {"sec", "7"},     {"SEC", "7"},      {"mil", "8"},   {"MIL", "8"},       {"mic", "9"},
        {"MIC", "9"},     {"p", "PM"},       {"H", "13"},    {"MIN", "5"},       {"foo , bar", "foo,bar"},
        {"", ""},         {" \t\r\n ", ""},  {"y\tm\nd", "81239"}, {"Mw mW", "MwmW"}};
    for (const SCase& c : cases) EXPECT_EQ(date.Format(c.pattern, kEnglish), c.expected) << c.pattern;
}

TEST_F(DateFormatTest, MorningAndAfternoon) {
    // The whole hour from 12:00 counts as AM; PM begins at 13:00.
    EXPECT_EQ(AtTime(296447 * D + 12 * kHour).Format("p", kEnglish), "AM");
    EXPECT_EQ(AtTime(296447 * D + 12 * kHour + kHour - 1).Format("P", kEnglish), "AM");
    EXPECT_EQ(AtTime(296447 * D + 13 * kHour).Format("p", kEnglish), "PM");
    EXPECT_EQ(AtTime(296447 * D).Format("p", kEnglish), "AM");
}

TEST_F(DateFormatTest, Era) {
    CGregorianDate beforeHistory;
    // The sign of the year goes into the era and not into the number, so -1 shows as 1 with BC.
    // Year 0 counts as AD.
    beforeHistory.SetYear(-1);
    EXPECT_EQ(beforeHistory.Format("y e", kEnglish), "1BC");
    EXPECT_EQ(beforeHistory.Format("Y w E", kEnglish), "1 BC");
    EXPECT_EQ(CGregorianDate().Format("y e", kEnglish), "0AD");
}

TEST_F(DateFormatTest, EveryMonthName) {
    const std::vector<std::pair<const char*, const char*>> names = {
        {"January", "Jan"}, {"February", "Feb"}, {"March", "Mar"},     {"April", "Apr"},
        {"May", "May"},     {"June", "Jun"},     {"July", "Jul"},      {"August", "Aug"},
        {"September", "Sep"}, {"October", "Oct"}, {"November", "Nov"}, {"December", "Dec"}};
    CLogCapture capture;
    // The date starts on the first of a month because SetMonth keeps the day, and a 31st would run
    // past the shorter months.
    CGregorianDate date = AtTime(812 * 365 * D);
    for (int32_t m = 0; m < 12; ++m) {
        ASSERT_TRUE(date.SetMonth(m));
        EXPECT_EQ(FormatText(date.GetMonthName(false), kEnglish), names[m].first);
        EXPECT_EQ(FormatText(date.GetMonthName(true), kEnglish), names[m].second);
    }
    // Every name is a key of the sample table: nothing was missing.
    for (const auto& line : capture.Lines()) EXPECT_EQ(line.text.find("Missing"), std::string::npos) << line.text;
}

TEST_F(DateFormatTest, EveryWeekdayName) {
    const std::vector<std::pair<const char*, const char*>> names = {
        {"Sunday", "Sun"}, {"Monday", "Mon"},   {"Tuesday", "Tue"}, {"Wednesday", "Wed"},
        {"Thursday", "Thu"}, {"Friday", "Fri"}, {"Saturday", "Sat"}};
    // January 1st, 812 is a Sunday.
    for (int64_t i = 0; i < 7; ++i) {
        const CGregorianDate date = AtTime((812 * 365 + i) * D);
        EXPECT_EQ(date.Format("dw", kEnglish), names[i].first);
        EXPECT_EQ(date.Format("dws", kEnglish), names[i].second);
    }
}

TEST_F(DateFormatTest, FirstDayHasNoWeekdayName) {
    // The weekday is (days - 1) % 7, so day 0 gives -1, which has no name, and Format writes only
    // the day.
    const CGregorianDate first;
    EXPECT_EQ(first.GetWeekday(), -1);
    EXPECT_EQ(first.GetWeekdayName(false).GetEntry(), GetTextDatabase()->GetEntry(""));
    EXPECT_EQ(first.Format("dw d", kEnglish), "1");
}

TEST_F(DateFormatTest, MissingNameShowsItsKeyAndNamesThisFile) {
    // This database takes the place of the fixture's while in scope and has no month names, so the
    // key itself becomes the text.
    CScopedTextDatabase empty("A;a;\n", 1);
    SetLastOpenedFileName("common\\defines.txt");
    CLogCapture capture;
    EXPECT_EQ(kMarch9th812.Format("mw", kEnglish), "March");
    ASSERT_EQ(capture.Lines().size(), 1u);
    // rfind from position 0 matches only at the start of the line, which leaves the number after
    // the bracket free to change.
    EXPECT_EQ(capture.Lines()[0].text.rfind("Missing text-key \"March\" added to database [last file: common\\defines.txt, "
                                            "sourcefile: GregorianDate.cpp(",
                                            0),
              0u);
}

class FrenchDateFormatTest : public DateFormatTest {
protected:
    FrenchDateFormatTest() : DateFormatTest(2) {}
};

TEST_F(FrenchDateFormatTest, NamesComeFromTheLanguageColumn) {
    const STextVariantKey french{2, 0, 0, 0};
    EXPECT_EQ(kMarch9th812.Format("dw w d w mw w y", french), "Jeudi 9 Mars 812");
    // Day 31, counted from 0, is February 1st. The accented letter is the single byte E9, not
    // UTF-8.
    EXPECT_EQ(AtTime((812 * 365 + 31) * D).Format("mw", french), "F\xE9vrier");
}

}  // namespace
