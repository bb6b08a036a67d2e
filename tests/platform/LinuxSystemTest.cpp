/*
 * Exercises CLinuxSystem both as the installed, process-wide system and as a plain local object.
 * Installation, the system clock and the named lock tables are shared by the whole process, so the
 * fixture shuts the system down before and after each test to keep them apart. The tests follow an
 * installed system from its first clock reading through its locks, factories and machine
 * information to shutdown. Exact times come from a counter stepped by hand, as real time would
 * allow only bounds.
 */
#include <gtest/gtest.h>

#include <future>
#include <set>
#include <thread>

#include "platform/LinuxClock.h"
#include "platform/LinuxMachineInfo.h"
#include "platform/LinuxProcess.h"
#include "platform/LinuxSystem.h"
#include "support/TempDir.h"

namespace {

class LinuxSystemTest : public ::testing::Test {
protected:
    void SetUp() override { ShutdownSystem(); }
    void TearDown() override { ShutdownSystem(); }
};

TEST_F(LinuxSystemTest, InstallationReplacesTheNullSystemAndStartsTheClockNearZero) {
    // SetUp has shut the system down, so this is what GetSystem gives with nothing installed.
    CSystem* before = GetSystem();
    InstallLinuxSystem();
    CSystem* system = GetSystem();
    EXPECT_NE(system, before);
    ASSERT_NE(dynamic_cast<CLinuxSystem*>(system), nullptr);
    EXPECT_EQ(GetSystem(), system);

    // The clock starts with the installation, so hardly any time has passed. The loop then
    // requires that readings never go back, and the check after it that they move on at all.
    const double start = system->GetTime();
    EXPECT_GE(start, 0.0);
    EXPECT_LT(start, 1.0);
    double previous = start;
    for (int i = 0; i < 1000; ++i) {
        const double now = system->GetTime();
        ASSERT_GE(now, previous);
        previous = now;
    }
    EXPECT_GT(previous, 0.0);
}

// A counter stepped by hand: 1000 counts a second.
class CSteppedCounter : public CCounterSource {
public:
    bool GetFrequency(int64_t& countsPerSecond) override {
        countsPerSecond = 1000;
        return true;
    }
    bool GetCounter(int64_t& count) override {
        count = now;
        return true;
    }
    // Starts away from zero, so a clock that reported the bare count and not the distance from its
    // start would read 5.0 at once.
    int64_t now = 5000;
};

TEST_F(LinuxSystemTest, ClocksReadTheCounterGivenWithTheRealRules) {
    // The pointer is shared with the system, which lets the test step the counter while the clocks
    // are reading it.
    auto counter = std::make_shared<CSteppedCounter>();
    InstallLinuxSystem(counter);
    CSystem* system = GetSystem();
    EXPECT_EQ(system->GetTime(), 0.0);
    // 1500 counts at 1000 a second are 1.5 seconds.
    counter->now += 1500;
    EXPECT_DOUBLE_EQ(system->GetTime(), 1.5);
    // Stop keeps the whole seconds only, as on the monotonic counter.
    std::unique_ptr<CClock> clock = system->CreateClock();
    clock->Start();
    counter->now += 2750;
    EXPECT_DOUBLE_EQ(clock->GetTime(), 2.75);
    clock->Stop();
    EXPECT_DOUBLE_EQ(clock->GetTime(), 2.0);
    // A restart goes on from the 2.0 seconds kept by Stop, so 250 more counts give 2.25 and not
    // 3.0.
    clock->Start();
    counter->now += 250;
    EXPECT_DOUBLE_EQ(clock->GetTime(), 2.25);
    // Given back, new clocks run on the monotonic counter again.
    auto* linuxSystem = dynamic_cast<CLinuxSystem*>(system);
    ASSERT_NE(linuxSystem, nullptr);
    linuxSystem->SetCounterSource(nullptr);
    std::unique_ptr<CClock> real = system->CreateClock();
    real->Start();
    // On the stepped counter this would be 100 seconds; a reading below 50 shows that the new
    // clock does not follow it.
    counter->now += 100000;
    EXPECT_LT(real->GetTime(), 50.0);
}

TEST_F(LinuxSystemTest, SystemLockAndTablesLiveExactlyAsLongAsTheSystem) {
    AddNamedLockTablesUser();  // start from no tables at all
    RemoveNamedLockTablesUser();
    ASSERT_FALSE(NamedLockTablesExist());
    InstallLinuxSystem();
    EXPECT_TRUE(NamedLockTablesExist());
    EXPECT_EQ(GetNamedLockCount(CLinuxSystem::kSystemLockName), 1);
    {
        // Both sections live only in this block. They have to be given up before ShutdownSystem,
        // or the count of the system lock could not fall to zero there.
        auto lexer = GetSystem()->CreateCriticalSection("OSTREVAINE_LEXER_MUTEX");
        ASSERT_NE(lexer, nullptr);
        EXPECT_EQ(lexer->GetName(), "OSTREVAINE_LEXER_MUTEX");
        auto systemLock = GetSystem()->CreateCriticalSection(CLinuxSystem::kSystemLockName);
        // One holder is the system itself, the other the section just made under the same name.
        EXPECT_EQ(GetNamedLockCount(CLinuxSystem::kSystemLockName), 2);
        // Shared with the system's own lock.
        auto* linux = dynamic_cast<CLinuxSystem*>(GetSystem());
        linux->GetSystemLock()->Lock();
        // The attempt runs on another thread because a lock may let its owner in again; a
        // different thread has to be refused while the lock is held.
        EXPECT_FALSE(std::async(std::launch::async, [&] { return systemLock->TryLock(); }).get());
        linux->GetSystemLock()->Unlock();
    }
    ShutdownSystem();
    EXPECT_FALSE(NamedLockTablesExist());
    EXPECT_EQ(GetNamedLockCount(CLinuxSystem::kSystemLockName), 0);
}

TEST_F(LinuxSystemTest, ReplacingOneLinuxSystemByAnotherKeepsTheTables) {
    InstallLinuxSystem();
    InstallLinuxSystem();
    EXPECT_TRUE(NamedLockTablesExist());
    // The old system has to give up its hold while the new one takes its own, so the count is 1
    // and not 2.
    EXPECT_EQ(GetNamedLockCount(CLinuxSystem::kSystemLockName), 1);
}

TEST_F(LinuxSystemTest, FactoriesMakeTheLinuxObjects) {
    InstallLinuxSystem();
    CSystem* system = GetSystem();
    auto clock = system->CreateClock();
    EXPECT_NE(dynamic_cast<CLinuxClock*>(clock.get()), nullptr);
    EXPECT_FALSE(clock->IsRunning());
    EXPECT_EQ(clock->GetTime(), 0.0);

    auto thread = system->CreateThread();
    ASSERT_NE(thread, nullptr);
    EXPECT_FALSE(thread->IsRunning());

    auto process = system->CreateProcess("/bin/sh -c \"exit 3\"");
    // The cast both proves the type and gives access to the exit status, which is read only after
    // the loop has seen the program end.
    auto* linuxProcess = dynamic_cast<CLinuxProcess*>(process.get());
    ASSERT_NE(linuxProcess, nullptr);
    while (process->IsRunning()) std::this_thread::yield();
    EXPECT_EQ(linuxProcess->GetExitStatus(), 3);

    // Devices stay silent for now.
    EXPECT_FALSE(system->CreateKeyboard()->WasPressed(13));
    EXPECT_FALSE(system->CreateMouse(nullptr, false)->IsLeftDown());
    EXPECT_FALSE(system->CreateSound()->IsPlaying(1));
    EXPECT_FALSE(system->CreateMusic()->IsPlaying());
}

TEST_F(LinuxSystemTest, MachineInformationIsOneObjectForTheProcess) {
    InstallLinuxSystem();
    CMachineInfo& first = GetSystem()->GetMachineInfo();
    CMachineInfo& second = GetSystem()->GetMachineInfo();
    EXPECT_EQ(&first, &second);
    EXPECT_NE(dynamic_cast<CLinuxMachineInfo*>(&first), nullptr);
}

TEST_F(LinuxSystemTest, ThreadValuesBelongToTheirThread) {
    CLinuxSystem system;
    EXPECT_EQ(system.GetThreadValue("player"), "");
    system.SetThreadValue("player", "FRA");
    system.SetThreadValue("other", "x");
    EXPECT_EQ(system.GetThreadValue("player"), "FRA");

    // Kept as a reference on purpose: a copy could not show whether the other thread changes or
    // moves this entry.
    const std::string& mine = system.GetThreadValue("player");
    auto theirs = std::async(std::launch::async, [&system] {
        const std::string before = system.GetThreadValue("player");
        system.SetThreadValue("player", "ENG");
        // Many new keys make the other thread's storage grow, which would endanger the reference
        // if both threads used the same container.
        for (int i = 0; i < 100; ++i) system.SetThreadValue("key" + std::to_string(i), "v");
        return before + "/" + system.GetThreadValue("player");
    });
    // Nothing stands before the slash, as the new thread did not inherit "FRA".
    EXPECT_EQ(theirs.get(), "/ENG");
    EXPECT_EQ(mine, "FRA");  // untouched by the other thread's entries
    // Clearing a value on its own thread shows through the reference too, so the entry has to stay
    // in place.
    system.SetThreadValue("player", "");
    EXPECT_EQ(mine, "");
}

TEST_F(LinuxSystemTest, TimeWithoutInstalledClockIsZero) {
    CLinuxSystem system;  // not installed: no system clock
    EXPECT_EQ(system.GetTime(), 0.0);
}

}  // namespace
