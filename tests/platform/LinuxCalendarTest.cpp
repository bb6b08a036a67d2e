// The Linux calendar breaks the real-time clock down in UTC, whatever the
// process's time zone.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "platform/LinuxCalendar.h"

namespace {

TEST(LinuxCalendar, BreaksSecondsDownInUtc) {
    const struct {
        long long seconds;
        SCalendarTime time;
    } cases[] = {{0, {1970, 1, 1, 0, 0, 0}},
                 {1221548759, {2008, 9, 16, 7, 5, 59}},
                 {951782400, {2000, 2, 29, 0, 0, 0}}};
    // A zone far from UTC: the answer must not move.
    setenv("TZ", "Pacific/Kiritimati", 1);
    tzset();
    for (const auto& test : cases) {
        const SCalendarTime got = BreakDownUtc(test.seconds);
        EXPECT_EQ(got.year, test.time.year) << test.seconds;
        EXPECT_EQ(got.month, test.time.month) << test.seconds;
        EXPECT_EQ(got.day, test.time.day) << test.seconds;
        EXPECT_EQ(got.hour, test.time.hour) << test.seconds;
        EXPECT_EQ(got.minute, test.time.minute) << test.seconds;
        EXPECT_EQ(got.second, test.time.second) << test.seconds;
    }
    unsetenv("TZ");
    tzset();
}

TEST(LinuxCalendar, TheClockGivesTodayInUtc) {
    const time_t before = time(nullptr);
    const SCalendarTime now = CLinuxCalendar().GetUtcTime();
    const SCalendarTime expected = BreakDownUtc(static_cast<long long>(before));
    EXPECT_EQ(now.year, expected.year);
    EXPECT_EQ(now.month, expected.month);
    EXPECT_GE(now.year, 2024);
}

}  // namespace
