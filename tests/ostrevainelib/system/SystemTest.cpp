/*
 * Tests the lifetime of the global system object and the neutral answers of its default
 * implementation. GetSystem supplies a null system when none is installed, SetSystem takes
 * ownership of a new one and starts its clock, and ShutdownSystem deletes the current one. The
 * fakes write each creation, start and deletion into an event list owned by the fixture, so the
 * tests can compare the exact order. The fixture shuts the system down before and after each test
 * because that global state would otherwise carry over.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "system/NullSystem.h"
#include "system/System.h"

namespace {

// Records what happens to a system and its clock, in order.
struct SEvents {
    std::vector<std::string> list;
};

// The time stays 0 until Start has been called, so a test that reads the configured time also
// proves that the clock was started.
class CFakeClock : public CNullClock {
public:
    CFakeClock(SEvents& events, double time) : m_events(events), m_time(time) {}
    ~CFakeClock() override { m_events.list.push_back("clock deleted"); }
    void Start() override {
        m_events.list.push_back("clock started");
        m_running = true;
    }
    double GetTime() override { return m_running ? m_time : 0.0; }
    bool IsRunning() override { return m_running; }

private:
    // A reference, because the destructor still writes to the list; the list has to outlive the
    // clock.
    SEvents& m_events;
    double m_time;
    bool m_running = false;
};

class CFakeSystem : public CNullSystem {
public:
    CFakeSystem(SEvents& events, double time) : m_events(events), m_time(time) {}
    ~CFakeSystem() override { m_events.list.push_back("system deleted"); }
    // Passes on the system's own event list, so system and clock events land in one sequence.
    std::unique_ptr<CClock> CreateClock() override {
        m_events.list.push_back("clock made");
        return std::make_unique<CFakeClock>(m_events, m_time);
    }

private:
    SEvents& m_events;
    double m_time;
};

class SystemTest : public ::testing::Test {
protected:
    // Removes whatever system an earlier test left, so that the first GetSystem in a test creates
    // a new null system.
    void SetUp() override { ShutdownSystem(); }
    void TearDown() override { ShutdownSystem(); }

    // Members, so they outlive the systems that TearDown deletes.
    SEvents first;
    SEvents second;
};

TEST_F(SystemTest, GetSystemBeforeInstallationGivesOneNeutralSystem) {
    CSystem* system = GetSystem();
    ASSERT_NE(system, nullptr);
    EXPECT_NE(dynamic_cast<CNullSystem*>(system), nullptr);
    // The second call returns the same object; the null system is made once and then kept.
    EXPECT_EQ(GetSystem(), system);
    // No clock is made for it: "now" is 0.
    EXPECT_EQ(system->GetTime(), 0.0);
}

TEST_F(SystemTest, NullSystemAnswersNeutrally) {
    CSystem* system = GetSystem();
    for (const char* path : {"", "CMakeLists.txt", "/", "/etc/passwd", "settings.txt"})
        EXPECT_FALSE(system->FileExists(path)) << path;
    EXPECT_TRUE(system->ListFolders("/").empty());
    EXPECT_TRUE(system->ListFiles("/etc", "", false).empty());
    EXPECT_TRUE(system->ListFiles("/etc", "", true).empty());
    EXPECT_TRUE(system->ListFilesOldestFirst("/etc", "").empty());
    EXPECT_TRUE(system->ListFilesNotIn("/etc", {}, "").empty());
    EXPECT_EQ(system->CreateCriticalSection("OSTREVAINE_LEXER_MUTEX"), nullptr);
    EXPECT_EQ(system->CreateThread(), nullptr);
    EXPECT_FALSE(system->DeleteFile("/etc/passwd"));
    EXPECT_FALSE(system->MakeWritable("/etc/passwd"));

    auto clock = system->CreateClock();
    // Starting the null clock has no effect: it still reports 0 and is not running.
    clock->Start();
    EXPECT_EQ(clock->GetTime(), 0.0);
    EXPECT_FALSE(clock->IsRunning());

    auto process = system->CreateProcess("/bin/true");
    EXPECT_FALSE(process->IsRunning());
    process->Terminate();

    CMachineInfo& info = system->GetMachineInfo();
    EXPECT_EQ(info.GetTotalPhysicalMemory(), 0u);
    EXPECT_EQ(info.GetFixedDriveCount(), 0);
    EXPECT_EQ(info.GetFixedDriveName(0), "");
    SOsVersion os;
    EXPECT_FALSE(info.GetOsVersion(os));

    EXPECT_EQ(system->GetThreadValue("key"), "");
    // The null system drops the value, so reading the key back still gives an empty string.
    system->SetThreadValue("key", "value");
    EXPECT_EQ(system->GetThreadValue("key"), "");

    EXPECT_FALSE(system->CreateKeyboard()->IsDown(16));
    EXPECT_FALSE(system->CreateMouse(nullptr, true)->Update());
    EXPECT_FALSE(system->CreateSound()->IsPlaying(0));
    EXPECT_FALSE(system->CreateMusic()->Play());
}

TEST_F(SystemTest, SetSystemReplacesTheNullSystemAndStartsItsClock) {
    SEvents& events = first;
    CSystem* null = GetSystem();
    ASSERT_NE(dynamic_cast<CNullSystem*>(null), nullptr);

    auto owned = std::make_unique<CFakeSystem>(events, 2.5);
    // The raw pointer is taken before the move, because owned is empty afterwards and GetSystem
    // must be compared with the object itself.
    CSystem* fake = owned.get();
    SetSystem(std::move(owned));
    EXPECT_EQ(GetSystem(), fake);
    EXPECT_EQ(events.list, (std::vector<std::string>{"clock made", "clock started"}));
    // The system's time comes from the clock it made: 2.5 was handed to the fake system and passed
    // on by CreateClock.
    EXPECT_EQ(GetSystem()->GetTime(), 2.5);

    // The system tears itself down first; the base then deletes the system clock.
    ShutdownSystem();
    EXPECT_EQ(events.list,
              (std::vector<std::string>{"clock made", "clock started", "system deleted", "clock deleted"}));
    EXPECT_NE(dynamic_cast<CNullSystem*>(GetSystem()), nullptr);
}

TEST_F(SystemTest, SecondSetSystemDeletesTheFirstWithItsClock) {
    SetSystem(std::make_unique<CFakeSystem>(first, 1.0));
    SetSystem(std::make_unique<CFakeSystem>(second, 7.0));
    // Both deletions of the first system are already recorded here, before any shutdown. The
    // separate lists keep the events of the second system out of the comparison.
    EXPECT_EQ(first.list, (std::vector<std::string>{"clock made", "clock started", "system deleted", "clock deleted"}));
    EXPECT_EQ(GetSystem()->GetTime(), 7.0);
}

}  // namespace
