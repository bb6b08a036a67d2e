/*
 * Checks CLinuxThread with a runnable that counts its runs and can be held inside Run until a test
 * releases it. The usual order is SetRunnable, Start, release, Wait, and results are read after
 * the thread has ended. Around this the tests cover repeated starts, direct calls of Run, a
 * missing runnable, destruction and priorities.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "platform/LinuxThread.h"

namespace {

using namespace std::chrono_literals;

class CCountingRunnable : public CRunnable {
public:
    std::atomic<int> runs{0};
    // True lets Run return at once; a test that needs a living thread sets it to false before
    // Start.
    std::atomic<bool> release{true};
    // Not atomic, so it may be read only after the thread running it has been waited for.
    std::thread::id ranOn;

    void Run() override {
        ranOn = std::this_thread::get_id();
        ++runs;
        while (!release) std::this_thread::sleep_for(1ms);
    }
};

TEST(LinuxThreadTest, RunsTheRunnableOnceOnAThreadOfItsOwn) {
    CCountingRunnable runnable;
    runnable.release = false;
    CLinuxThread thread;
    thread.SetRunnable(&runnable);
    EXPECT_FALSE(thread.IsRunning());
    thread.Start();
    thread.Start();  // a started object starts no second thread
    // Reliable only because the runnable is still held; otherwise the thread might have ended
    // already.
    EXPECT_TRUE(thread.IsRunning());
    runnable.release = true;
    thread.Wait();
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_EQ(runnable.runs, 1);
    EXPECT_NE(runnable.ranOn, std::this_thread::get_id());
    thread.Start();  // nor after it has ended
    thread.Wait();
    EXPECT_EQ(runnable.runs, 1);
}

TEST(LinuxThreadTest, RunOnTheCreatingThreadRunsNothing) {
    CCountingRunnable runnable;
    CLinuxThread thread;
    thread.SetRunnable(&runnable);
    // Run tells by its result whether the runnable was called: 0 here on the creating thread, 1
    // from another thread below.
    EXPECT_EQ(thread.Run(), 0);
    EXPECT_EQ(runnable.runs, 0);
    // Any other thread runs it.
    EXPECT_EQ(std::async(std::launch::async, [&thread] { return thread.Run(); }).get(), 1);
    EXPECT_EQ(runnable.runs, 1);
}

TEST(LinuxThreadTest, StartedWithoutRunnableEndsAtOnce) {
    CLinuxThread thread;
    thread.Start();
    thread.Wait();
    EXPECT_FALSE(thread.IsRunning());
    // With no runnable set, even another thread gets 0.
    EXPECT_EQ(std::async(std::launch::async, [&thread] { return thread.Run(); }).get(), 0);
}

TEST(LinuxThreadTest, DestructionWaitsForTheThreadToEnd) {
    CCountingRunnable runnable;
    runnable.release = false;
    std::atomic<bool> destroyed{false};
    auto thread = std::make_unique<CLinuxThread>();
    thread->SetRunnable(&runnable);
    thread->Start();
    while (runnable.runs == 0) std::this_thread::sleep_for(1ms);
    // Sets the runnable free after 100 ms. Had the destructor returned without waiting, destroyed
    // would normally be true by then and the check inside would fail.
    std::thread releaser([&] {
        std::this_thread::sleep_for(100ms);
        EXPECT_FALSE(destroyed);
        runnable.release = true;
    });
    // Blocks until the releaser lets the runnable go. The runnable must outlive this call, as the
    // thread is still using it.
    thread.reset();
    destroyed = true;
    releaser.join();
    EXPECT_EQ(runnable.runs, 1);
}

TEST(LinuxThreadTest, PriorityCanBeSetBeforeAndWhileRunning) {
    CCountingRunnable runnable;
    runnable.release = false;
    CLinuxThread thread;
    thread.SetRunnable(&runnable);
    thread.SetPriority(THREAD_PRIORITY_NORMAL_LEVEL);
    thread.Start();
    // The held runnable makes sure that both changes meet a running thread. What is checked is
    // that it still finishes, not the priority it got.
    thread.SetPriority(THREAD_PRIORITY_ABOVE_NORMAL_LEVEL);
    thread.SetPriority(THREAD_PRIORITY_BELOW_NORMAL_LEVEL);
    runnable.release = true;
    thread.Wait();
    EXPECT_EQ(runnable.runs, 1);
}

}  // namespace
