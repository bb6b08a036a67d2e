#pragma once
// The calendar the system hands out: today's date and the time of day in
// UTC, for records that say when something happened outside the game (never
// for game state). A fixed calendar stands in where no real one is installed
// and in tests.
#include <cstdint>

struct SCalendarTime {
    int32_t year = 1970;
    int32_t month = 1;
    int32_t day = 1;
    int32_t hour = 0;
    int32_t minute = 0;
    int32_t second = 0;
};

class CCalendar {
public:
    virtual ~CCalendar() = default;
    virtual SCalendarTime GetUtcTime() = 0;
};

class CFixedCalendar : public CCalendar {
public:
    CFixedCalendar() = default;
    explicit CFixedCalendar(const SCalendarTime& time) : m_time(time) {}
    SCalendarTime GetUtcTime() override { return m_time; }
    void SetTime(const SCalendarTime& time) { m_time = time; }

private:
    SCalendarTime m_time;
};
