#pragma once
// The Linux calendar: the real-time clock broken down in UTC.
#include "system/Calendar.h"

class CLinuxCalendar : public CCalendar {
public:
    // The fixed start of 1970 when the clock cannot be read.
    SCalendarTime GetUtcTime() override;
};

// Seconds since 1970 broken down in UTC (gmtime_r).
SCalendarTime BreakDownUtc(long long secondsSinceEpoch);
