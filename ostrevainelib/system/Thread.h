#pragma once
// A thread object runs one CRunnable on a thread of its own. It is idle until
// Start; a started object never starts a second thread.
#include <cstdint>

class CRunnable {
public:
    virtual ~CRunnable() = default;
    // Called on the new thread.
    virtual void Run() = 0;
};

// Priority values that SetPriority stores and Start applies: 1 normal,
// 2 above normal, every other value (0, the initial one, included) below normal.
enum EThreadPriority : int32_t {
    THREAD_PRIORITY_BELOW_NORMAL_LEVEL = 0,
    THREAD_PRIORITY_NORMAL_LEVEL = 1,
    THREAD_PRIORITY_ABOVE_NORMAL_LEVEL = 2,
};

class CThread {
public:
    virtual ~CThread() = default;
    virtual void Start() = 0;
    // The runnable is not owned; it must outlive the thread.
    virtual void SetRunnable(CRunnable* runnable) = 0;
    // Blocks until the thread has ended.
    virtual void Wait() = 0;
    virtual void SetPriority(int32_t priority) = 0;
    virtual bool IsRunning() = 0;
    // The thread's body: on the creating thread it returns 0 and runs nothing;
    // elsewhere it runs the runnable and returns 1 (0 when there is none).
    virtual int32_t Run() = 0;
};
