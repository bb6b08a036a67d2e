#pragma once
// The Linux stop-watch over a monotonic counter. The counter is replaceable so
// that tests can step time by hand.
#include <cstdint>
#include <memory>

#include "system/Clock.h"

class CCounterSource {
public:
    virtual ~CCounterSource() = default;
    // Counts per second; false when there is no counter.
    virtual bool GetFrequency(int64_t& countsPerSecond) = 0;
    virtual bool GetCounter(int64_t& count) = 0;
};

// CLOCK_MONOTONIC in nanoseconds.
class CMonotonicCounter : public CCounterSource {
public:
    bool GetFrequency(int64_t& countsPerSecond) override;
    bool GetCounter(int64_t& count) override;
};

// A counter that moves only when it is stepped, in nanoseconds: every clock
// on it shows the same time until the next step (a scripted run's fixed
// frame time).
class CSteppedCounter : public CCounterSource {
public:
    bool GetFrequency(int64_t& countsPerSecond) override {
        countsPerSecond = 1000000000;
        return true;
    }
    bool GetCounter(int64_t& count) override {
        count = m_now;
        return true;
    }
    void Step(double seconds) { m_now += static_cast<int64_t>(seconds * 1e9 + 0.5); }

private:
    int64_t m_now = 0;
};

// Time of a running clock: (counter - counter at Start) / frequency + kept
// whole seconds. Stop keeps only the whole seconds, so every Stop/Start pair
// drops the fraction of a second that had elapsed.
class CLinuxClock : public CClock {
public:
    // Throws CClockException when there is no counter or its rate is 0.
    explicit CLinuxClock(std::shared_ptr<CCounterSource> counter = std::make_shared<CMonotonicCounter>());

    void Start() override;
    void Reset() override;
    void Stop() override;
    void Resume() override { Start(); }
    double GetTime() override;
    bool IsRunning() override { return !m_stopped; }

private:
    std::shared_ptr<CCounterSource> m_counter;
    int64_t m_startCount = 0;
    int64_t m_keptSeconds = 0;
    double m_secondsPerCount = 0.0;
    bool m_stopped = true;
};
