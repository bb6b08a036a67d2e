#pragma once
// A started program that can be polled or ended. The system object's
// CreateProcess starts it; destroying the object leaves the program running.

class CProcess {
public:
    virtual ~CProcess() = default;
    // Ends the program when it is still running; otherwise does nothing.
    virtual void Terminate() = 0;
    virtual bool IsRunning() = 0;
};

// Nothing was started.
class CNullProcess : public CProcess {
public:
    void Terminate() override {}
    bool IsRunning() override { return false; }
};
