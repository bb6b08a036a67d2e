#pragma once
// The engine's calendar date: one 64-bit count of microseconds since year 0,
// January 1st, 00:00, read through twelve months and 365-day years (no leap
// days). Month and day indexes are zero-based here; the game's text forms add
// one. Dates before year 0 mirror the same dates of the positive year: -1.3.1
// lies 365 + 59 days before 0.1.1, and reads back as year -1, March 1st.
#include <compare>
#include <cstdint>
#include <string>

#include "data/Persistent.h"
#include "data/Token.h"
#include "text/TextFormat.h"

class CReader;
class CWriter;

// The abstract date: no data, empty text conversions.
class CDate : public CPersistent {
public:
    ~CDate() override = default;

    virtual std::string ToText(const std::string& pattern) const;
    virtual void FromText(const std::string& text);
};

class CGregorianDate : public CDate {
public:
    static constexpr int64_t kMicrosecondsPerDay = 86400000000LL;
    static constexpr int64_t kMicrosecondsPerYear = 365 * kMicrosecondsPerDay;
    // The count stored for t = 0 (year 0, January 1st, midnight).
    static constexpr uint64_t kBias = 0x3FFFFFFFFFFFFFFFULL;
    // Beyond this year the day arithmetic of the calendar is no longer exact;
    // setters refuse dates further out.
    static constexpr int32_t kMaxYear = 45964;

    CGregorianDate() = default;
    CGregorianDate(const CGregorianDate&) = default;
    CGregorianDate& operator=(const CGregorianDate&) = default;
    ~CGregorianDate() override = default;

    // The biased count V = t + 2^62 - 1.
    uint64_t GetTimeCount() const { return m_timeCount; }
    void SetTimeCount(uint64_t count) { m_timeCount = count; }
    // t: signed microseconds since year 0, January 1st.
    int64_t GetMicrosecondsSinceEpoch() const;
    // Moves the date by whole days (n * 86,400,000,000 microseconds).
    void AddDays(int64_t days) { m_timeCount += static_cast<uint64_t>(days) * static_cast<uint64_t>(kMicrosecondsPerDay); }

    int32_t GetYear() const;
    // The days since the year's first day, signed as the time is: 0 to 364
    // from year 0 on, 0 to -364 in a negative year (its days run back from
    // its first), so GetYear() * 365 + GetDayOfYear() is always the day count.
    int32_t GetDayOfYear() const;
    // The calendar's month and day within it, read forwards in every year:
    // -1450.3.1 is month 2, day 0, as 1450.3.1 is. The days within a year
    // before 0.1.1 read as January 0, -1, ... of year 0.
    int32_t GetMonth() const;
    int32_t GetDayOfMonth() const;
    // GetYear, GetMonth and GetDayOfMonth at once (a save writes all three
    // of many dates).
    void GetYearMonthDay(int32_t& year, int32_t& month, int32_t& dayOfMonth) const;
    int32_t GetHour() const;
    int32_t GetMinute() const;
    int32_t GetSecond() const;
    int32_t GetMillisecond() const;
    int32_t GetMicrosecond() const;
    int32_t GetWeekday() const;

    // Each returns false and leaves the date unchanged when the result would
    // lie beyond year +-45,964, or (SetMonth) when the month is above 12.
    bool SetYear(int32_t year);
    bool SetMonth(int32_t month);
    bool SetDay(int32_t day);
    bool AddYears(int32_t years);
    bool AddMonths(int32_t months);

    // The localised text object of the month's or weekday's key ("January" or
    // "Jan", "Monday" or "Mon"); a weekday index outside 0 to 6 (the first day
    // of year 0 and before) asks for the empty key.
    TextSubstitutionList GetMonthName(bool abbreviated) const;
    TextSubstitutionList GetWeekdayName(bool abbreviated) const;
    // The date through a pattern of white-space separated codes ("y", "m",
    // "mw", "mws", "d", "dw", "dws", "e", "h", "min", "sec", "mil", "mic", "p",
    // "w" for a blank; either letter case); other words stand for themselves.
    // Names are rendered with the given text options.
    std::string Format(const std::string& pattern, const STextVariantKey& options) const;
    std::string Format(const std::string& pattern, int32_t language, int32_t number, int32_t grammaticalCase,
                       int32_t gender) const;

    void WriteMembers(CWriter& writer) const override;
    void ReadToken(CReader& reader, int32_t keyId) override;
    virtual CToken GetTypeToken() const;

    // Later points in time compare greater; the read buffers take no part.
    bool operator==(const CGregorianDate& other) const { return m_timeCount == other.m_timeCount; }
    std::strong_ordering operator<=>(const CGregorianDate& other) const { return m_timeCount <=> other.m_timeCount; }

private:
    // The day of the year read forwards: GetDayOfYear, its sign turned in a
    // negative year.
    int32_t GetCalendarDayOfYear() const;
    // Rebuilds the count from a year, a day within it and the kept time of day.
    bool Compose(int64_t year, int64_t dayOfYear);

    uint64_t m_timeCount = kBias;
    uint32_t m_lowerBuffer = 0;
    uint32_t m_upperBuffer = 0;
};
