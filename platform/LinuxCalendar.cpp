/*
 * Reads the real-time clock and splits its whole seconds into UTC fields, returning a default
 * SCalendarTime if either step fails.
 */
#include "platform/LinuxCalendar.h"

#include <time.h>

SCalendarTime BreakDownUtc(long long secondsSinceEpoch) {
    SCalendarTime out;
    const time_t seconds = static_cast<time_t>(secondsSinceEpoch);
    struct tm parts {};
    if (!gmtime_r(&seconds, &parts)) return out;
    // tm counts years from 1900 and months from 0, so second 0 becomes 1970, month 1.
    out.year = parts.tm_year + 1900;
    out.month = parts.tm_mon + 1;
    out.day = parts.tm_mday;
    out.hour = parts.tm_hour;
    out.minute = parts.tm_min;
    out.second = parts.tm_sec;
    return out;
}

SCalendarTime CLinuxCalendar::GetUtcTime() {
    struct timespec now {};
    if (clock_gettime(CLOCK_REALTIME, &now) != 0) return SCalendarTime();
    return BreakDownUtc(static_cast<long long>(now.tv_sec));
}
