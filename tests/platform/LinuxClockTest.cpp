/*
 * Checks how CLinuxClock starts, stops, resets and fails, using a counter that moves only when a
 * test changes it, so the expected times are exact. The fixture keeps a shared pointer to the
 * counter it hands to the clock, which lets a test advance time or make reads fail after
 * construction. Counts go in and seconds come out: at 1000 counts per second, 250 counts read as
 * 0.25. Failures are checked both as a captured log line and as a CClockException. The last test
 * leaves the fixture and reads a default-built clock instead.
 */
#include <gtest/gtest.h>

#include "core/Exception.h"
#include "platform/LinuxClock.h"
#include "support/LogCapture.h"

namespace {

// A counter stepped by hand, 1000 counts per second.
class CManualCounter : public CCounterSource {
public:
    int64_t frequency = 1000;
    bool hasCounter = true;
    bool readable = true;
    int64_t now = 0;

    bool GetFrequency(int64_t& countsPerSecond) override {
        countsPerSecond = frequency;
        return hasCounter;
    }
    bool GetCounter(int64_t& count) override {
        // A failed read leaves the caller's value untouched.
        if (readable) count = now;
        return readable;
    }
};

class LinuxClockTest : public ::testing::Test {
protected:
    std::shared_ptr<CManualCounter> counter = std::make_shared<CManualCounter>();
};

TEST_F(LinuxClockTest, NewClockIsStoppedAtZeroAndRunsAfterStart) {
    CLinuxClock clock(counter);
    // Starting away from 0 shows that time is measured from Start, not from the counter's own
    // zero.
    counter->now = 5000;
    EXPECT_EQ(clock.GetTime(), 0.0);
    EXPECT_FALSE(clock.IsRunning());
    clock.Start();
    EXPECT_TRUE(clock.IsRunning());
    EXPECT_EQ(clock.GetTime(), 0.0);
    counter->now += 250;
    EXPECT_DOUBLE_EQ(clock.GetTime(), 0.25);
    counter->now += 1000;
    EXPECT_DOUBLE_EQ(clock.GetTime(), 1.25);
}

TEST_F(LinuxClockTest, StopKeepsWholeSecondsSoEachStopStartLosesTheFraction) {
    CLinuxClock clock(counter);
    clock.Start();
    // 12800 counts are 12.8 seconds, of which Stop keeps 12.
    counter->now = 12800;
    clock.Stop();
    EXPECT_FALSE(clock.IsRunning());
    counter->now = 20000;
    EXPECT_EQ(clock.GetTime(), 12.0);  // not moving while stopped
    clock.Start();
    EXPECT_EQ(clock.GetTime(), 12.0);
    // The 7200 counts that passed while stopped are not added: 12 kept seconds plus 500 / 1000
    // give 12.5.
    counter->now += 500;
    EXPECT_DOUBLE_EQ(clock.GetTime(), 12.5);
}

TEST_F(LinuxClockTest, ResetStopsAtZeroAndResumeIsStart) {
    CLinuxClock clock(counter);
    clock.Start();
    counter->now = 3700;
    clock.Reset();
    EXPECT_FALSE(clock.IsRunning());
    EXPECT_EQ(clock.GetTime(), 0.0);

    clock.Resume();
    EXPECT_TRUE(clock.IsRunning());
    // Counting begins again at 3700, so the reading at 5700 is 2.0 and the 3.7 seconds before
    // Reset are gone.
    counter->now += 2000;
    EXPECT_DOUBLE_EQ(clock.GetTime(), 2.0);
    // Start on a running clock restarts the count from the kept seconds (0 here).
    clock.Start();
    EXPECT_EQ(clock.GetTime(), 0.0);
}

TEST_F(LinuxClockTest, MissingOrZeroRateCounterIsLoggedAndThrown) {
    const struct {
        bool hasCounter;
        int64_t frequency;
        SCapturedLogLine logged;
        int thrownLine;
        const char* description;
    } cases[] = {
        {false, 1000, {LOG_CLOCK_COARSE, "highprefwinclock", 25, "No clock found!\n"}, 26, "Could not find clock!"},
        {true, 0, {LOG_CLOCK_COARSE, "highprefwinclock", 30, "Clock rate is zero!\n"}, 31, "Clock rate is zero!"},
    };
    for (const auto& c : cases) {
        counter->hasCounter = c.hasCounter;
        counter->frequency = c.frequency;
        // Created anew for each case, so the comparison below sees that case's single line only.
        CLogCapture log;
        try {
            CLinuxClock clock(counter);
            ADD_FAILURE() << "no exception";
        } catch (const CClockException& e) {
            EXPECT_EQ(e.GetLine(), c.thrownLine);
            EXPECT_EQ(e.GetFile(), "highprefwinclock");
            EXPECT_EQ(e.GetDescription(), c.description);
        }
        EXPECT_EQ(log.Lines(), std::vector<SCapturedLogLine>{c.logged});
    }
}

TEST_F(LinuxClockTest, UnreadableCounterInStartIsThrownAndLeavesTheClockRunning) {
    CLinuxClock clock(counter);
    counter->now = 4000;
    clock.Start();
    counter->readable = false;
    CLogCapture log;
    try {
        // The read fails before the earlier start at 4000 is replaced, so at 5000 the clock shows
        // (5000 - 4000) / 1000 = 1.0.
        clock.Start();
        ADD_FAILURE() << "no exception";
    } catch (const CClockException& e) {
        EXPECT_EQ(e.Describe(), "Exception in: highprefwinclock, line: 50. Description: Failed to get value of clock!");
    }
    EXPECT_EQ(log.Lines(), (std::vector<SCapturedLogLine>{
                               {LOG_CLOCK_COARSE, "highprefwinclock", 49, "Failed to get value of clock!\n"}}));
    EXPECT_TRUE(clock.IsRunning());
    counter->readable = true;
    counter->now = 5000;
    EXPECT_DOUBLE_EQ(clock.GetTime(), 1.0);  // still counting from the previous start
}

TEST(LinuxMonotonicClockTest, RealClockRisesMonotonically) {
    CLinuxClock clock;
    clock.Start();
    double previous = clock.GetTime();
    EXPECT_GE(previous, 0.0);
    EXPECT_LT(previous, 1.0);
    for (int i = 0; i < 10000; ++i) {
        const double now = clock.GetTime();
        // Neighbouring readings may be equal, so only a step backwards fails here. The check after
        // the loop shows that the clock moved at all.
        ASSERT_GE(now, previous);
        previous = now;
    }
    EXPECT_GT(previous, 0.0);
}

}  // namespace
