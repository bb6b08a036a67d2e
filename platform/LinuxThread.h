#pragma once
// A thread object over std::thread. The priority is applied as the thread's
// nice value relative to the process: normal 0, above normal one step higher,
// below normal one step lower (raising may be refused without privilege; the
// thread then runs at the process's priority).
#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

#include <sys/types.h>

#include "system/Thread.h"

class CLinuxThread : public CThread {
public:
    CLinuxThread();
    // Waits for the thread to end: a thread never outlives the object it runs.
    ~CLinuxThread() override;
    CLinuxThread(const CLinuxThread&) = delete;
    CLinuxThread& operator=(const CLinuxThread&) = delete;

    // Starts the one thread of this object; later calls do nothing. Throws
    // CThreadException when no thread can be made.
    void Start() override;
    void SetRunnable(CRunnable* runnable) override { m_runnable = runnable; }
    void Wait() override;
    void SetPriority(int32_t priority) override;
    bool IsRunning() override { return m_state->running; }
    int32_t Run() override;

private:
    // What the running thread touches after its runnable returns: shared, so a
    // runnable that deletes its own thread object leaves nothing dangling.
    struct SState {
        std::atomic<int32_t> priority{THREAD_PRIORITY_BELOW_NORMAL_LEVEL};
        std::atomic<pid_t> tid{0};
        std::atomic<bool> running{false};
        int processNice = 0;
    };

    static void Entry(CLinuxThread* self, std::shared_ptr<SState> state);
    static void ApplyPriority(SState& state);
    bool IsStarted();

    std::mutex m_guard;      // Start
    std::mutex m_joinGuard;  // Wait and the destructor
    std::thread m_thread;
    bool m_started = false;
    std::thread::id m_creator;
    CRunnable* m_runnable = nullptr;
    std::shared_ptr<SState> m_state;
};
