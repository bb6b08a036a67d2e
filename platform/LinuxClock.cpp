/*
 * Measures elapsed seconds from a replaceable counter. The constructor turns the counter's rate
 * into seconds per count, Start records the count to measure from, and GetTime scales the distance
 * from it and adds the seconds kept by Stop. Kept seconds carry over further starts until Reset
 * clears them.
 */
#include "platform/LinuxClock.h"

#include <time.h>

#include "core/Exception.h"
#include "system/Log.h"

namespace {
constexpr const char* kClockSource = "highprefwinclock";
}

bool CMonotonicCounter::GetFrequency(int64_t& countsPerSecond) {
    timespec resolution{};
    if (clock_getres(CLOCK_MONOTONIC, &resolution) != 0) return false;
    // Counts are in nanoseconds, so the rate is fixed; clock_getres only shows that the clock can
    // be used.
    countsPerSecond = 1000000000;
    return true;
}

bool CMonotonicCounter::GetCounter(int64_t& count) {
    timespec now{};
    if (clock_gettime(CLOCK_MONOTONIC, &now) != 0) return false;
    count = static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
    return true;
}

CLinuxClock::CLinuxClock(std::shared_ptr<CCounterSource> counter) : m_counter(std::move(counter)) {
    int64_t frequency = 0;
    if (!m_counter || !m_counter->GetFrequency(frequency)) {
        LogLine(LOG_CLOCK_COARSE, kClockSource, 25) << "No clock found!\n";
        throw CClockException(26, kClockSource, "Could not find clock!");
    }
    if (frequency == 0) {
        LogLine(LOG_CLOCK_COARSE, kClockSource, 30) << "Clock rate is zero!\n";
        throw CClockException(31, kClockSource, "Clock rate is zero!");
    }
    m_secondsPerCount = 1.0 / static_cast<double>(frequency);
}

void CLinuxClock::Start() {
    m_stopped = false;
    int64_t count = 0;
    if (!m_counter->GetCounter(count)) {
        // The clock stays marked running with its previous start count.
        LogLine(LOG_CLOCK_COARSE, kClockSource, 49) << "Failed to get value of clock!\n";
        throw CClockException(50, kClockSource, "Failed to get value of clock!");
    }
    m_startCount = count;
}

void CLinuxClock::Reset() {
    m_keptSeconds = 0;
    m_stopped = true;
}

void CLinuxClock::Stop() {
    // GetTime must run before m_stopped is set, as a stopped clock returns only the kept seconds.
    // With 2 kept and 1.7 elapsed, 3 are kept.
    m_keptSeconds = static_cast<int64_t>(GetTime());
    m_stopped = true;
}

double CLinuxClock::GetTime() {
    if (m_stopped) return static_cast<double>(m_keptSeconds);
    int64_t count = m_startCount;
    // If the read fails and leaves count alone, the result is the kept seconds.
    m_counter->GetCounter(count);
    return static_cast<double>(count - m_startCount) * m_secondsPerCount + static_cast<double>(m_keptSeconds);
}
