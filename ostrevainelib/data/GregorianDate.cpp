/*
 * Converts between a single biased microsecond count and calendar parts, and writes, reads and
 * formats the date. The getters derive their parts from the count on each call, so there is no
 * second state to keep in step. SetYear, SetMonth and SetDay go through Compose, which rebuilds
 * the count from a year and a forward day of the year and keeps the time of day; AddYears shifts
 * the count itself. Binary data carry the whole count in two halves, text data only year, month
 * and day.
 */
#include "data/GregorianDate.h"

#include <array>
#include <cstdlib>

#include "core/Conversions.h"
#include "data/Keywords.h"
#include "data/Reader.h"
#include "data/Writer.h"

namespace {

constexpr int64_t D = CGregorianDate::kMicrosecondsPerDay;

// First day of each month within the year; entry 12 is the year's length.
constexpr std::array<int32_t, 13> kMonthStart = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};

// The last day number (counted from year 0) whose year is still within range.
constexpr int64_t kMaxDays = (static_cast<int64_t>(CGregorianDate::kMaxYear) + 1) * 365 - 1;

int64_t Abs64(int64_t v) { return v < 0 ? -v : v; }

}  // namespace

// CGregorianDate does not override this pair; its text comes from Format.
std::string CDate::ToText(const std::string& /*pattern*/) const { return std::string(); }

void CDate::FromText(const std::string& /*text*/) {}

int64_t CGregorianDate::GetMicrosecondsSinceEpoch() const {
    // Two's complement conversion: counts below the bias give negative times.
    return static_cast<int64_t>(m_timeCount - kBias);
}

// Both divisions cut toward zero, so days -364 to 364 all belong to year 0 and day -365 is the
// first of year -1.
int32_t CGregorianDate::GetYear() const {
    const int64_t days = GetMicrosecondsSinceEpoch() / D;
    return static_cast<int32_t>(days / 365);
}

int32_t CGregorianDate::GetDayOfYear() const {
    const int64_t days = GetMicrosecondsSinceEpoch() / D;
    return static_cast<int32_t>(days - 365 * (days / 365));
}

int32_t CGregorianDate::GetCalendarDayOfYear() const {
    // A negative year holds its days mirrored: its day of the year counts
    // back from its first day, and the calendar reads it forwards again.
    // Before the first day of year 0, within one year of it, the day stays
    // negative: that day runs back from January 1st, year 0.
    const int32_t day = GetDayOfYear();
    return GetYear() < 0 ? -day : day;
}

int32_t CGregorianDate::GetMonth() const {
    const int32_t day = GetCalendarDayOfYear();
    // Days just before 0.1.1 count as January, which lets GetDayOfMonth return their negative
    // number unchanged.
    if (day < 0) return 0;
    // The first month whose successor starts after the day: day 59 is not below 59, the start of
    // March, but is below 90, so the result is 2.
    for (int32_t m = 0; m < 12; ++m)
        if (day < kMonthStart[m + 1]) return m;
    return 11;
}

int32_t CGregorianDate::GetDayOfMonth() const { return GetCalendarDayOfYear() - kMonthStart[GetMonth()]; }

// Must agree with the three single getters. For -1.3.1 the count is -424 days: year -1, day of
// year -59, read forwards as 59, so month 2 and day 0.
void CGregorianDate::GetYearMonthDay(int32_t& year, int32_t& month, int32_t& dayOfMonth) const {
    const int64_t days = GetMicrosecondsSinceEpoch() / D;
    year = static_cast<int32_t>(days / 365);
    const auto dayOfYear = static_cast<int32_t>(days - 365 * (days / 365));
    const int32_t day = year < 0 ? -dayOfYear : dayOfYear;
    month = 11;
    if (day < 0) {
        month = 0;
    } else {
        for (int32_t m = 0; m < 12; ++m) {
            if (day < kMonthStart[m + 1]) {
                month = m;
                break;
            }
        }
    }
    dayOfMonth = day - kMonthStart[month];
}

namespace {
// The remainder has the sign of t, so the time of day is mirrored before year 0 as the days are:
// 90 seconds before the epoch read as 00:01:30. Compose relies on this when it adds the time to
// the magnitude and then turns the sign.
int64_t TimeOfDay(int64_t t) { return Abs64(t % D); }
}  // namespace

int32_t CGregorianDate::GetHour() const {
    return static_cast<int32_t>(TimeOfDay(GetMicrosecondsSinceEpoch()) / 3600000000LL);
}
int32_t CGregorianDate::GetMinute() const {
    // At 3,661 seconds into the day the remainder of the hour is 61 seconds, which gives minute 1;
    // GetSecond takes the remaining 1.
    return static_cast<int32_t>((TimeOfDay(GetMicrosecondsSinceEpoch()) % 3600000000LL) / 60000000LL);
}
int32_t CGregorianDate::GetSecond() const {
    return static_cast<int32_t>((TimeOfDay(GetMicrosecondsSinceEpoch()) % 60000000LL) / 1000000LL);
}
int32_t CGregorianDate::GetMillisecond() const {
    return static_cast<int32_t>((TimeOfDay(GetMicrosecondsSinceEpoch()) % 1000000LL) / 1000LL);
}
int32_t CGregorianDate::GetMicrosecond() const {
    return static_cast<int32_t>(TimeOfDay(GetMicrosecondsSinceEpoch()) % 1000LL);
}

int32_t CGregorianDate::GetWeekday() const {
    const int64_t days = GetMicrosecondsSinceEpoch() / D;
    // Day 1 is a Monday (index 0) and day 7 a Sunday (6). Day 0 gives -1, which GetWeekdayName
    // turns into the empty key.
    return static_cast<int32_t>((days - 1) % 7);
}

// Takes the day counted forwards, also for negative years: year -1 with day 59 gives 365 + 59 =
// 424 days, and the sign is turned at the end.
bool CGregorianDate::Compose(int64_t year, int64_t dayOfYear) {
    // Negative years mirror positive ones: -1.1.1 is t = -365 days.
    const int64_t days = Abs64(year) * 365 + dayOfYear;
    // Tested before the multiplication by D, which could overflow for a far-off year; up to
    // 16,777,224 days pass.
    if (Abs64(days) > kMaxDays) return false;
    const int64_t magnitude = days * D + TimeOfDay(GetMicrosecondsSinceEpoch());
    const int64_t t = year < 0 ? -magnitude : magnitude;
    m_timeCount = static_cast<uint64_t>(t) + kBias;
    return true;
}

bool CGregorianDate::SetYear(int32_t year) { return Compose(year, GetCalendarDayOfYear()); }

bool CGregorianDate::SetMonth(int32_t month) {
    // Months 0 to 12 have a start (12 runs into January of the next year);
    // there is none above.
    if (month > 12) return false;
    const int32_t start = month < 0 ? 0 : kMonthStart[month];
    // The day of the month is kept without fitting it to the new month: January 31st set to month
    // 1 is day 31 + 30 = 61, which reads as March 3rd.
    return Compose(GetYear(), static_cast<int64_t>(start) + GetDayOfMonth());
}

bool CGregorianDate::SetDay(int32_t day) {
    // A day past the end of the month runs on into the following one.
    return Compose(GetYear(), static_cast<int64_t>(kMonthStart[GetMonth()]) + day);
}

bool CGregorianDate::AddYears(int32_t years) {
    const int64_t t = GetMicrosecondsSinceEpoch();
    // The count may come from SetTimeCount or AddDays, which check nothing, so the start is tested
    // too. The limit on years, 91,930, spans the whole range from end to end and keeps the product
    // below within 64 bits.
    if (Abs64(t / D) > kMaxDays || Abs64(years) > 2 * (static_cast<int64_t>(kMaxYear) + 1)) return false;
    const int64_t moved = t + static_cast<int64_t>(years) * kMicrosecondsPerYear;
    if (Abs64(moved / D) > kMaxDays) return false;
    m_timeCount = static_cast<uint64_t>(moved) + kBias;
    return true;
}

bool CGregorianDate::AddMonths(int32_t months) {
    // Worked on a copy, so a refused step leaves the date as it was.
    CGregorianDate moved(*this);
    const int64_t a = static_cast<int64_t>(GetMonth()) + months;
    bool ok = true;
    if (a >= 0 && a <= 11) {
        ok = moved.SetMonth(static_cast<int32_t>(a));
    } else if (a >= -11 && a <= -1) {
        // From April (3) of year 5, five months back give a = -2: year 4 and month 10, November.
        ok = moved.AddYears(-1) && moved.SetMonth(static_cast<int32_t>(a + 12));
    } else {
        // Rounds down for negative values, so that a - 12 * q stays within 0 to 11: a = -13 gives
        // q = -2 and month 11, a = 27 gives q = 2 and month 3.
        const int64_t q = a >= 0 ? a / 12 : -((-a + 11) / 12);
        const int64_t year = static_cast<int64_t>(moved.GetYear()) + q;
        ok = Abs64(year) <= kMaxYear && moved.SetYear(static_cast<int32_t>(year)) &&
             moved.SetMonth(static_cast<int32_t>(a - 12 * q));
    }
    if (!ok) return false;
    m_timeCount = moved.m_timeCount;
    return true;
}

void CGregorianDate::WriteMembers(CWriter& writer) const {
    if (writer.IsBinary()) {
        // The lower half must go first: ReadToken puts the count together when the upper half
        // arrives.
        writer.WriteUInt(KW_LOWER, static_cast<uint32_t>(m_timeCount & 0xFFFFFFFFu));
        writer.WriteUInt(KW_UPPER, static_cast<uint32_t>(m_timeCount >> 32));
    } else {
        int32_t year = 0;
        int32_t month = 0;
        int32_t day = 0;
        // The time of day is not written in text form. Month and day go out zero-based, as
        // SetMonth and SetDay take them back: March 1st is 2 and 0.
        GetYearMonthDay(year, month, day);
        writer.WriteInt(KW_YEAR, year);
        writer.WriteInt(KW_MONTH, month);
        writer.WriteInt(KW_DAY, day);
    }
}

void CGregorianDate::ReadToken(CReader& reader, int32_t keyId) {
    int32_t value = 0;
    switch (keyId) {
        case KW_YEAR:
            reader.ReadInt(value);
            // Each setter keeps the other parts, so the keys build the date up step by step: on a
            // new date, year -1 gives -365 days and month 2 then -424. A refused value leaves the
            // date as it was and is reported.
            if (!SetYear(value)) reader.ReportMalformed();
            break;
        case KW_MONTH:
            reader.ReadInt(value);
            if (!SetMonth(value)) reader.ReportMalformed();
            break;
        case KW_DAY:
            reader.ReadInt(value);
            if (!SetDay(value)) reader.ReportMalformed();
            break;
        case KW_LOWER:
            reader.ReadUInt(m_lowerBuffer);
            break;
        case KW_UPPER:
            reader.ReadUInt(m_upperBuffer);
            // Uses whatever the lower buffer holds at this moment; a lower half read later has no
            // effect on the count.
            m_timeCount = (static_cast<uint64_t>(m_upperBuffer) << 32) | m_lowerBuffer;
            break;
        default:
            // Unknown keys pass without a complaint, but their whole value goes.
            reader.SkipBlock();
            break;
    }
}

CToken CGregorianDate::GetTypeToken() const {
    CToken token;
    token.Set(KW_GREGORIANDAT, "gregoriandat");
    return token;
}

// ---------------------------------------------------------------- names and text

namespace {

constexpr std::array<const char*, 12> kMonthKeys = {"January", "February", "March",     "April",   "May",      "June",
                                                    "July",    "August",   "September", "October", "November", "December"};
// "May" is the same key in both lists, so its long and short forms ask for the same text.
constexpr std::array<const char*, 12> kMonthShortKeys = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr std::array<const char*, 7> kWeekdayKeys = {"Monday", "Tuesday",  "Wednesday", "Thursday",
                                                     "Friday", "Saturday", "Sunday"};
constexpr std::array<const char*, 7> kWeekdayShortKeys = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};

// The same six characters as std::isspace in the C locale, but without its trouble with negative
// char values.
bool IsFormatSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

}  // namespace

TextSubstitutionList CGregorianDate::GetMonthName(bool abbreviated) const {
    const int32_t month = GetMonth();
    const std::string key = (month >= 0 && month < 12) ? (abbreviated ? kMonthShortKeys : kMonthKeys)[month] : "";
    return GetText(KT7_TEXT_LOCATION, key);
}

TextSubstitutionList CGregorianDate::GetWeekdayName(bool abbreviated) const {
    const int32_t weekday = GetWeekday();
    const std::string key =
        (weekday >= 0 && weekday < 7) ? (abbreviated ? kWeekdayShortKeys : kWeekdayKeys)[weekday] : "";
    return GetText(KT7_TEXT_LOCATION, key);
}

// White space only separates the codes and never reaches the result, hence the code "w": "d w m"
// on March 1st gives "1 3", "d m" gives "13". The year is printed without its sign, which "e"
// supplies. Codes match in all lower or all upper case; a mixed "Mw" is copied as it stands.
std::string CGregorianDate::Format(const std::string& pattern, const STextVariantKey& options) const {
    std::string result;
    size_t i = 0;
    while (i < pattern.size()) {
        while (i < pattern.size() && IsFormatSpace(pattern[i])) ++i;
        const size_t start = i;
        while (i < pattern.size() && !IsFormatSpace(pattern[i])) ++i;
        // Only blanks were left at the end of the pattern, so there is no further word.
        if (i == start) break;
        const std::string word = pattern.substr(start, i - start);

        if (word == "y" || word == "Y")
            result += IntToString(static_cast<int32_t>(Abs64(GetYear())));
        else if (word == "m" || word == "M")
            result += IntToString(GetMonth() + 1);
        else if (word == "mw" || word == "MW")
            result += FormatText(GetMonthName(false), options);
        else if (word == "mws" || word == "MWS")
            result += FormatText(GetMonthName(true), options);
        else if (word == "d" || word == "D")
            result += IntToString(GetDayOfMonth() + 1);
        else if (word == "dw" || word == "DW")
            result += FormatText(GetWeekdayName(false), options);
        else if (word == "dws" || word == "DWS")
            result += FormatText(GetWeekdayName(true), options);
        else if (word == "e" || word == "E")
            result += GetYear() < 0 ? "BC" : "AD";
        else if (word == "h" || word == "H")
            result += IntToString(GetHour());
        else if (word == "min" || word == "MIN")
            result += IntToString(GetMinute());
        else if (word == "sec" || word == "SEC")
            result += IntToString(GetSecond());
        else if (word == "mil" || word == "MIL")
            result += IntToString(GetMillisecond());
        else if (word == "mic" || word == "MIC")
            result += IntToString(GetMicrosecond());
        else if (word == "p" || word == "P")
            result += GetHour() <= 12 ? "AM" : "PM";
        else if (word == "w" || word == "W")
            result += " ";
        else
            result += word;
    }
    return result;
}

std::string CGregorianDate::Format(const std::string& pattern, int32_t language, int32_t number,
                                   int32_t grammaticalCase, int32_t gender) const {
    return Format(pattern, STextVariantKey{language, number, grammaticalCase, gender});
}
