// The game's application: a new game (full or not, the counters and the id
// sweep), the session switch, the teardown's order, the graphical map's
// one-time clean-up and the screens handed to the map.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "country/Advisor.h"
#include "country/AdvisorManagement.h"
#include "country/Monarch.h"
#include "data/Random.h"
#include "game/GameState.h"
#include "game/KT7Application.h"
#include "map/MapScreen.h"
#include "map/RebelFaction.h"
#include "map/RebelManager.h"
#include "military/Leader.h"
#include "military/UnitIds.h"
#include "ostrevainelib/gui/ApplicationFakes.h"
#include "session/Session.h"
#include "settings/SystemSettings.h"
#include "source/map/ProvinceWorld.h"
#include "system/Sound.h"

namespace {

class KT7ApplicationTest : public CProvinceWorld {
protected:
    // The order counts: the base class sets up the world first, and the window system is installed
    // before the application is made.
    void SetUp() override {
        CProvinceWorld::SetUp();
        auto windows = std::make_unique<CFakeWindowSystem>();
        SetWindowSystem(std::move(windows));
        m_app = std::make_unique<CKT7Application>(&m_system, &m_settings);
        // Replaces the sleep with nothing, so that a test that runs frames does not wait between
        // them.
        m_app->SetSleepFunction([](int32_t) {});
    }
    // Undoes the set-up backwards. The application goes first, while the window system and the
    // world it was made in are still there. A test may already have reset it, in which case the
    // first step does nothing.
    void TearDown() override {
        m_app.reset();
        ShutdownWindowSystem();
        CProvinceWorld::TearDown();
    }

    CGameState& Game() { return *m_app->GetGameState(); }

    // The application is given the addresses of the system and the settings, so both are declared
    // before it: members are destroyed in reverse order, and the two outlive it even if the
    // teardown did not reset it.
    CDeviceSystem m_system;
    CSystemSettings m_settings;
    std::unique_ptr<CKT7Application> m_app;
};

// --- a new game -------------------------------------------------------------

// The risings the scripts recorded belong to the game before: a new game
// starts without any, whether or not it keeps the players.
TEST_F(KT7ApplicationTest, ANewGameForgetsTheRecordedRisingsAndGrants) {
    GetRebelManager().SpawnRebelsOfFittingType(P(4), 3, Tag("TAM"));
    // The faction is a temporary that is gone after this statement, but the grant it recorded
    // stays in a list of its own until something clears it.
    CRebelFaction().BecomeIndependent(Tag("VEL"));
    m_app->NewGame(false);
    EXPECT_TRUE(GetRebelManager().GetRecordedRisings().empty());
    EXPECT_TRUE(GetRecordedFactionIndependence().empty());
}

struct SNewGameCase {
    const char* name;
    bool full;
    size_t players;
    int32_t velController;
    const char* playerTag;
};

class KT7ApplicationNewGameTest : public KT7ApplicationTest, public ::testing::WithParamInterface<SNewGameCase> {};

// A partial new game keeps the one player and VEL's human controller, while a full one ends with
// no players, a computer controller and the tag "---". Neither kind counts as loaded from a save.
TEST_P(KT7ApplicationNewGameTest, OnlyAFullNewGameForgetsThePlayersAndControllers) {
    const SNewGameCase& c = GetParam();
    Game().AddPlayer("A", 1);
    Game().SetCountryController(Tag("VEL"), CONTROLLER_LOCAL_HUMAN);
    m_app->NewGame(c.full);
    EXPECT_EQ(Game().GetPlayers().size(), c.players);
    EXPECT_EQ(Game().GetCountryController(Tag("VEL")), c.velController);
    EXPECT_EQ(std::string(Game().GetPlayerTag().GetText()), c.playerTag);
    EXPECT_FALSE(Game().IsLoadedFromSave());
}

INSTANTIATE_TEST_SUITE_P(Cases, KT7ApplicationNewGameTest,
                         ::testing::Values(SNewGameCase{"Partial", false, 1, CONTROLLER_LOCAL_HUMAN, "VEL"},
                                           SNewGameCase{"Full", true, 0, CONTROLLER_COMPUTER, "---"}),
                         [](const ::testing::TestParamInfo<SNewGameCase>& info) { return info.param.name; });

TEST_F(KT7ApplicationTest, ANewGameNumbersEveryCountedObjectFromOneAgain) {
    // An earlier game's persons, still held by their histories.
    CMonarch oldMonarch;
    // The three old persons hold number 1 of their types and live until the test ends. Number 1 is
    // therefore taken unless the new game makes them give it up.
    oldMonarch.SetId(CId(CMonarch::kIdType, 1));
    CLeader oldLeader;
    oldLeader.SetId(CId(CLeader::kIdType, 1));
    CAdvisor oldAdvisor;
    oldAdvisor.SetId(CId(CAdvisor::kIdType, 1));
    // The counters are set past the old numbers, as if the earlier game had handed out 1 to 8.
    // That puts the old persons within the range the sweep goes through.
    SetNextMonarchNumber(9);
    SetLeaderIdCounter(9);
    SetNextAdvisorNumber(9);
    Game().SetNextCardinalNumber(9);
    Game().SetNextRebelNumber(9);
    SetNextUnitNumber(9);

    m_app->NewGame(true);

    EXPECT_EQ(GetNextMonarchNumber(), 1);
    EXPECT_EQ(GetLeaderIdCounter(), 1);
    EXPECT_EQ(GetNextAdvisorNumber(), 1);
    EXPECT_EQ(Game().GetNextCardinalNumber(), 1);
    EXPECT_EQ(Game().GetNextRebelNumber(), 1);
    EXPECT_EQ(GetNextUnitNumber(), 1);
    // The new game's first persons take number 1 and are the ones found.
    CMonarch monarch;
    // The monarch draws its number from the counter, while the leader and the advisor below are
    // given number 1 directly. In each case the look-up must find the new object and not the old
    // one of the same number.
    monarch.AssignNewMonarchId();
    EXPECT_EQ(monarch.GetId(), CId(CMonarch::kIdType, 1));
    EXPECT_EQ(FindObjectById(CMonarch::kIdType, 1), &monarch);
    CLeader leader;
    leader.SetId(CId(CLeader::kIdType, 1));
    EXPECT_EQ(FindObjectById(CLeader::kIdType, 1), &leader);
    CAdvisor advisor;
    advisor.SetId(CId(CAdvisor::kIdType, 1));
    EXPECT_EQ(FindObjectById(CAdvisor::kIdType, 1), &advisor);
}

// With the leader counter at 5, number 3 is below it and held by nobody, so its id is dropped.
// Number 2 stays because VEL holds that leader, and number 40 stays because the counter never got
// that far. Advisor 4 is below its counter too, but a pool holds it.
TEST_F(KT7ApplicationTest, TheIdSweepLeavesWhatACountryOrAPoolHoldsAndWhatTheCounterNeverNumbered) {
    CLeader held;
    held.SetId(CId(CLeader::kIdType, 2));
    Country("VEL").AddLeader(&held);
    CLeader free;
    free.SetId(CId(CLeader::kIdType, 3));
    CLeader beyond;  // numbered by something else than the counter
    beyond.SetId(CId(CLeader::kIdType, 40));
    SetLeaderIdCounter(5);
    CAdvisor pooled;
    pooled.SetId(CId(CAdvisor::kIdType, 4));
    CAdvisorPool* pool = Game().GetAdvisors().GetPoolAt(0);
    ASSERT_NE(pool, nullptr);
    pool->Append(&pooled);
    SetNextAdvisorNumber(5);

    // Runs the sweep alone, without the rest of a new game, so the country and the pool still hold
    // what was put into them above.
    ResetObjectCounters(Game());

    EXPECT_EQ(FindObjectById(CLeader::kIdType, 2), &held);
    EXPECT_EQ(FindObjectById(CLeader::kIdType, 3), nullptr);
    EXPECT_EQ(FindObjectById(CLeader::kIdType, 40), &beyond);
    EXPECT_EQ(FindObjectById(CAdvisor::kIdType, 4), &pooled);
    // The pool and the country hold pointers to locals of this test. They have to let go of them
    // here, because the locals are destroyed before the fixture's teardown runs.
    pool->Clear();
    Country("VEL").RemoveLeader(&held);
}

// The hooks stand in for the real history and only note their calls. The second run takes up at
// 2.1.1, the date where the first one ended, and goes on to the start date.
TEST_F(KT7ApplicationTest, ANewGameReloadsTheHistoryAndRunsItTwiceToTheStartDate) {
    std::vector<std::string> steps;
    CKT7Application::SHistoryHooks hooks;
    hooks.clear = [&] { steps.push_back("clear"); };
    hooks.reload = [&] { steps.push_back("reload"); };
    hooks.run = [&](const CKT7Date& from, const CKT7Date& to) {
        steps.push_back("run " + from.ToString() + " " + to.ToString());
    };
    m_app->SetHistoryHooks(hooks);
    m_app->NewGame(false);
    // The start date is taken from the game after the new game has set it, so the expected steps
    // hold whatever that date is.
    const std::string start = Game().GetCurrentDate().ToString();
    EXPECT_EQ(steps, (std::vector<std::string>{"clear", "reload", "run -1.1.1 2.1.1", "run 2.1.1 " + start}));
    // The hooks refer to the local list of steps, and the application calls the clear hook again
    // when it is destroyed. Empty hooks keep it from writing to a list that no longer exists.
    m_app->SetHistoryHooks({});
}

// --- sessions ---------------------------------------------------------------

TEST_F(KT7ApplicationTest, TheInitialSessionIsALocalAuthority) {
    ASSERT_NE(m_app->GetSession(), nullptr);
    EXPECT_EQ(m_app->GetSession()->GetName(), CKT7Application::kInitialSessionName);
    EXPECT_TRUE(m_app->GetSession()->IsAuthority());
}

// The application owns its session and deletes the old one when another is set. Setting the
// current one again must therefore be recognised, or the session would be deleted while still in
// use.
TEST_F(KT7ApplicationTest, SettingTheCurrentSessionAgainKeepsIt) {
    CSession* initial = m_app->GetSession();
    m_app->SetSession(initial);
    EXPECT_EQ(m_app->GetSession(), initial);
    EXPECT_EQ(m_app->GetSession()->GetName(), CKT7Application::kInitialSessionName);  // not deleted
    // Made with new and not deleted here, because the application takes it over.
    auto* other = new CSession("Other", SESSION_MODE_LOCAL, nullptr);
    m_app->SetSession(other);
    EXPECT_EQ(m_app->GetSession(), other);
    EXPECT_EQ(FindObjectByName(CKT7Application::kInitialSessionName), nullptr);  // the old one is gone
}

TEST_F(KT7ApplicationTest, UpdatingTheSessionsLeavesTheSimulationFlagOn) {
    // Switched off first, so that the check can only pass if the update itself switched the flag
    // on.
    SetInSimulation(false);
    m_app->UpdateSessions();
    EXPECT_TRUE(IsInSimulation());
}

struct SVolumeCase {
    const char* name;
    float volume;
    bool off;
};

class KT7ApplicationVolumeTest : public ::testing::TestWithParam<SVolumeCase> {};

// The limit itself still leaves the sound on: -0.01 does not switch it off, -0.02 does. The test
// has no world around it, so it starts and ends the id registry itself, and the inner block
// destroys the application before the window system and the ids are shut down.
TEST_P(KT7ApplicationVolumeTest, OnlyAMasterVolumeBelowTheLimitSwitchesSoundOff) {
    CDeviceSystem system;
    CSystemSettings settings;
    settings.SetMasterVolume(GetParam().volume);
    InitIds(0, 1);
    {
        CKT7Application app(&system, &settings);
        EXPECT_EQ(app.IsSoundOff(), GetParam().off);
    }
    ShutdownWindowSystem();
    ShutdownIds();
}

INSTANTIATE_TEST_SUITE_P(Cases, KT7ApplicationVolumeTest,
                         ::testing::Values(SVolumeCase{"AtTheLimit", -0.01f, false},
                                           SVolumeCase{"BelowIt", -0.02f, true},
                                           SVolumeCase{"Full", 100.0f, false}),
                         [](const ::testing::TestParamInfo<SVolumeCase>& info) { return info.param.name; });

// --- teardown ---------------------------------------------------------------

TEST_F(KT7ApplicationTest, TheTeardownGoesInItsOrderAndNeverDeletesTheMetaServerSession) {
    // This session lives on the stack, so the application must not delete it. The checks at the
    // end use it after the application has gone.
    CSession meta("Meta", SESSION_MODE_LOCAL, nullptr);
    m_app->SetMetaServerSession(&meta);
    m_app->NewGame(false);
    Own("VEL", {1, 2});
    // There must be owner areas before the teardown, or finding none during it would prove
    // nothing.
    if (GetAllOwnerAreas().empty()) BuildOwnerAreas();
    ASSERT_FALSE(GetAllOwnerAreas().empty());
    std::vector<std::string> volumes;
    auto player = std::make_unique<CRecordingSound>(volumes);
    // Kept only to compare addresses later. The sound player itself has been handed over and may
    // be gone by then, so this pointer must not be followed.
    const CSound* installed = player.get();
    SetSound(std::move(player));
    std::vector<std::string> steps;
    CKT7Application::SHistoryHooks hooks;
    // The hook also serves as a probe: its checks run in the middle of the teardown and see what
    // is gone at that moment. It is installed after the new game, which calls the clear hook too,
    // so the steps list records the teardown alone.
    hooks.clear = [&] {
        steps.push_back("history");
        // The session and the owner areas have gone, the sound player too;
        // the game state is still there.
        EXPECT_EQ(FindObjectByName(CKT7Application::kInitialSessionName), nullptr);
        EXPECT_TRUE(GetAllOwnerAreas().empty());
        EXPECT_NE(GetSound(), installed);
        EXPECT_NE(GetGameState(), nullptr);
    };
    m_app->SetHistoryHooks(hooks);
    m_app->SetDatabaseTeardown([&] {
        steps.push_back("databases");
        EXPECT_NE(GetGameState(), nullptr);  // the game state goes after them
    });
    // Destroys the application inside the test, while the locals its hooks refer to are still
    // alive.
    m_app.reset();
    EXPECT_EQ(steps, (std::vector<std::string>{"history", "databases"}));
    EXPECT_EQ(GetGameState(), nullptr);
    EXPECT_EQ(meta.GetName(), "Meta");
    EXPECT_EQ(FindObjectByName("Meta"), &meta);
}

// --- the graphical map and the screens --------------------------------------

TEST_F(KT7ApplicationTest, TheGraphicalMapCleansTheMapOnceWithItsTimingLines) {
    // The template must hold pixels beforehand, or finding them empty at the end would say nothing
    // about the clean-up.
    ASSERT_FALSE(m_map->GetProvinceTemplate(1)->GetPixels().empty());
    std::vector<std::string> lines;
    // Both calls add to the same list, so a second clean-up would show as extra lines in the
    // comparison below.
    for (int call = 0; call < 2; ++call) {
        CLogCapture capture;
        m_app->CreateGraphicalMap();
        // The timings differ from run to run, so each line is kept only up to its first digit:
        // "clean15" would become "clean". A line without digits, such as "clean" with its line
        // break, is kept whole.
        for (const SCapturedLogLine& line : capture.Lines())
            if (line.channel == LOG_TIMING) lines.push_back(line.text.substr(0, line.text.find_first_of("0123456789")));
    }
    EXPECT_TRUE(m_app->HasGraphicalMap());
    // The stage line, the map's own clean-up lines (one per province), the
    // clean-up's stage line; nothing from the second call.
    std::vector<std::string> expected = {"Initialising Graphical Mhhap <", "clean\n"};
    expected.insert(expected.end(), m_map->GetProvinceTemplates().size(), "i\n");
    expected.push_back("clean");
    EXPECT_EQ(lines, expected);
    EXPECT_TRUE(m_map->GetProvinceTemplate(1)->GetPixels().empty());
}

// On its first frame it notes the map's screen and asks for a screen
// without a map.
class CMapShowingIdler : public CNullIdler, public CMapScreen {
public:
    // The second argument refers to a pointer in the test, since the screen itself no longer
    // exists when the test looks at the result.
    CMapShowingIdler(CApplication& app, const CMapScreen*& seen) : m_app(app), m_seen(seen) {}
    SPickCamera GetPickCamera() const override { return {}; }
    void Update() override {
        m_seen = GetMap()->GetIdler();
        // The application takes over the new screen and lets go of this one.
        m_app.SetIdler(new CNullIdler);
    }

private:
    CApplication& m_app;
    const CMapScreen*& m_seen;
};

TEST_F(KT7ApplicationTest, EveryScreenThatBecomesCurrentIsHandedToTheMap) {
    const CMapScreen* seen = nullptr;
    auto* screen = new CMapShowingIdler(*m_app, seen);
    m_app->SetIdler(screen);
    // Two frames are enough: the map screen's update in the first asks for the change, and the
    // second leaves room for the new screen to become current before the run ends.
    m_app->SetFrameLimit(2);
    m_app->Run();
    // Compares addresses only, as the screen has been replaced by now and must not be used any
    // more.
    EXPECT_EQ(seen, screen);
    // The screen without a map leaves the map without one: the old one is gone.
    EXPECT_EQ(m_map->GetIdler(), nullptr);
}

}  // namespace
