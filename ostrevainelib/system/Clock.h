#pragma once
// A stop-watch that reports elapsed seconds. The system object makes them;
// the one it starts at installation is the system clock behind GetTime.

class CClock {
public:
    virtual ~CClock() = default;

    // Runs the clock on from its kept time (restarts the count when running).
    virtual void Start() = 0;
    // Stops the clock at 0.
    virtual void Reset() = 0;
    // Stops the clock, keeping its time in whole seconds.
    virtual void Stop() = 0;
    // The same as Start.
    virtual void Resume() = 0;
    virtual double GetTime() = 0;
    virtual bool IsRunning() = 0;
};

// The null system's clock: never runs and always reads 0.
class CNullClock : public CClock {
public:
    void Start() override {}
    void Reset() override {}
    void Stop() override {}
    void Resume() override {}
    double GetTime() override { return 0.0; }
    bool IsRunning() override { return false; }
};
