// The drawn in-game screen on the tiny world: launched by the front end
// inside startgame, entered paused with the whole map's refresh queued, its
// windows built from the interface (and passed over where the interface has
// none), the pause button and the end of time, and the pause rule through
// the screen.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "commands/ControlCommands.h"
#include "commands/RegisterCommands.h"
#include "frontend/IngameSettingsScreen.h"
#include "game/GameGraphicsFactory.h"
#include "ingame/Console.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "country/MessageHandler.h"
#include "game/GameState.h"
#include "game/KT7Application.h"
#include "game/KT7Gui.h"
#include "gui/Scrollbar.h"
#include "gui/Button.h"
#include "gui/FixedWindow.h"
#include "gui/TextLabel.h"
#include "ingame/HeadlessGame.h"
#include "ingame/InGameIdler.h"
#include "main/ApplicationInit.h"
#include "main/LoadDatabases.h"
#include "main/StartUp.h"
#include "mapview/KT7GraphicalMapFactory.h"
#include "map/Selectable.h"
#include "outliner/OutLiner.h"
#include "rules/Settings.h"
#include "session/Session.h"
#include "source/main/GameDataCopy.h"
#include "source/main/GeneratedWorldStart.h"
#include "source/main/InGameLaunch.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "system/WindowSystem.h"

namespace {

const char* ViewName(EInGameView kind) {
    switch (kind) {
        case EInGameView::PROVINCE: return "province";
        case EInGameView::SIEGE: return "siege";
        case EInGameView::COMBAT: return "combat";
        case EInGameView::UNIT: return "unit";
        case EInGameView::SINGLE_UNIT: return "single_unit";
        case EInGameView::REORGANISE: return "reorganise";
    }
    return "?";
}

// A view that notes each call ("siege Update") and whose update answers as
// told.
class CRecordingView : public CInGameView {
public:
    CRecordingView(std::string name, std::vector<std::string>& calls, const bool& stays)
        : m_name(std::move(name)), m_calls(calls), m_stays(stays) {}
    void Open() override {
        m_calls.push_back(m_name + " Open");
        CInGameView::Open();
    }
    void Close() override {
        m_calls.push_back(m_name + " Close");
        CInGameView::Close();
    }
    bool Update() override {
        m_calls.push_back(m_name + " Update");
        return m_stays;
    }

private:
    std::string m_name;
    std::vector<std::string>& m_calls;
    const bool& m_stays;
};

// The program's factory, whose in-game views note their calls.
class CRecordingViewFactory : public CGameGraphicsFactory {
public:
    explicit CRecordingViewFactory(std::vector<std::string>& calls) : m_calls(calls) {}
    std::unique_ptr<CGraphics> CreateGraphics() override { return m_game->CreateGraphics(); }
    std::unique_ptr<CGraphics> CreateGraphics(void* window, CGraphicsSettings& settings) override {
        return m_game->CreateGraphics(window, settings);
    }
    bool ReadTypeFile(const std::string& path) override { return m_game->ReadTypeFile(path); }
    std::unique_ptr<CInGameView> CreateInGameView(EInGameView kind) override {
        m_calls.push_back(std::string(ViewName(kind)) + " made");
        return std::make_unique<CRecordingView>(ViewName(kind), m_calls, viewsStay);
    }
    std::unique_ptr<CIdler> CreateChronicleScreen(CKT7Application&) override {
        m_calls.push_back("chronicle made");
        return nullptr;
    }
    // What every view's update answers.
    bool viewsStay = true;

private:
    std::unique_ptr<CGameGraphicsFactory> m_game = MakeKT7MapGraphicsFactory();
    std::vector<std::string>& m_calls;
};

class InGameScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        CopyGameData(m_dir);
        m_dir.Enter();
        GetSettings() = CSettings();
    }
    void TearDown() override {
        m_frontEnd.reset();
        m_startUp.TearDown();
        DestroyDatabases();
        InstallGameGraphicsFactory(nullptr);
    }

    // The tiny world started by the front end (nobody holds land before
    // its history is handed over: nobody plays); with the interface the
    // screens' windows have their types.
    void Launch(bool withInterface) {
        ASSERT_NO_FATAL_FAILURE(StartGeneratedWorld("tiny", m_dir, m_startUp));
        m_screen = LaunchInGameScreen(m_startUp, withInterface, m_result, m_progress, m_frontEnd);
        ASSERT_NE(m_screen, nullptr);
    }

    CGameState& State() const { return *m_startUp.GetApplication()->GetGameState(); }

    TempDir m_dir;
    CStartUp m_startUp;
    SHeadlessGameResult m_result;
    std::ostringstream m_progress;
    std::unique_ptr<CHeadlessFrontEnd> m_frontEnd;
    CInGameIdler* m_screen = nullptr;
};

TEST_F(InGameScreenTest, EnteredPausedWithTheWholeMapQueuedAndItsWindowsBuilt) {
    ASSERT_NO_FATAL_FAILURE(Launch(true));
    EXPECT_TRUE(m_result.launched);
    EXPECT_FALSE(m_screen->IsEntered());
    m_screen->Enter();
    EXPECT_TRUE(m_screen->IsPaused());
    EXPECT_TRUE(State().IsInGame());
    EXPECT_EQ(m_screen->GetMapUpdateFlags(), 0x17);
    EXPECT_EQ(m_screen->GetMapUpdateQueue(), std::vector<int32_t>{-1});
    ASSERT_NE(m_screen->GetTopBar(), nullptr);
    ASSERT_NE(m_screen->GetMenuBar(), nullptr);
    ASSERT_NE(m_screen->GetEndgameDialog(), nullptr);
    EXPECT_TRUE(m_screen->GetTopBar()->IsVisible());
    EXPECT_FALSE(m_screen->GetEndgameDialog()->IsVisible());
    // The local session is the authority: the speed buttons are live.
    EXPECT_TRUE(m_screen->GetTopBar()->GetButton("button_speedup")->IsEnabled());

    // The first frame flushes the refresh and shows the pause.
    const CKT7Date start = State().GetCurrentDate();
    m_screen->Update();
    EXPECT_EQ(m_screen->GetMapUpdateFlags(), 0);
    ASSERT_NE(m_screen->GetPauseText(), nullptr);
    EXPECT_TRUE(m_screen->GetPauseText()->IsVisible());
    EXPECT_EQ(State().GetCurrentDate(), start);

    // The pause button lifts the pause; the pause text goes with it.
    m_screen->OnPauseButton();
    EXPECT_FALSE(m_screen->IsPaused());
    m_screen->Update();
    EXPECT_FALSE(m_screen->GetPauseText()->IsVisible());
    m_screen->Leave();
}

// The options button shows the in-game settings over the menu: its volume
// sliders act every frame, and Back puts the volumes back, hides the screen
// and returns to the menu's main page.
TEST_F(InGameScreenTest, TheInGameSettingsActAtOnceAndBackReturnsToTheMenu) {
    ASSERT_NO_FATAL_FAILURE(Launch(true));
    m_screen->Enter();
    m_screen->ToggleMenu();
    m_screen->OnOptionsButton();
    CIngameSettingsScreen* settings = m_screen->GetSettingsScreen();
    ASSERT_TRUE(settings->IsShown());
    ASSERT_NE(settings->GetWindow(), nullptr);
    EXPECT_EQ(settings->GetWindow()->GetName(), "menu_settings_ingame");
    CFixedWindow* audio = settings->GetWindow()->GetSubWindow("menu_settings_AUDIO");
    ASSERT_NE(audio, nullptr);
    ASSERT_NE(audio->GetScrollbar("mastervolume_slider"), nullptr);
    GetSettings().SetMasterVolume(80.0f);
    audio->GetScrollbar("mastervolume_slider")->SetValue(30.0f, true);
    m_screen->Update();
    EXPECT_EQ(GetSettings().GetMasterVolume(), 30.0f);
    settings->GetWindow()->GetButton("BackButton")->Click();
    EXPECT_FALSE(settings->IsShown());
    EXPECT_FALSE(settings->GetWindow()->IsVisible());
    // Back puts back what Show loaded (the default 100), not what was set since.
    EXPECT_EQ(GetSettings().GetMasterVolume(), 100.0f);
    EXPECT_TRUE(m_screen->GetMenu()->IsVisible());
    EXPECT_TRUE(m_screen->GetMenu()->GetSubWindow("menu_panel")->IsVisible());
    m_screen->Leave();
}

TEST_F(InGameScreenTest, WithoutTheInterfaceEveryMissingWindowIsPassedOver) {
    ASSERT_NO_FATAL_FAILURE(Launch(false));
    CLogCapture log;
    m_screen->Enter();
    EXPECT_EQ(m_screen->GetTopBar(), nullptr);
    EXPECT_EQ(m_screen->GetEndgameDialog(), nullptr);
    // Frames, the handlers and the end of time touch none of them.
    for (int32_t frame = 0; frame < 3; ++frame) m_screen->Update();
    m_screen->ToggleMenu();
    m_screen->ToggleDomesticPanel();
    m_screen->ToggleMessageLog();
    m_screen->CloseChat();
    // A message without the menu bar is dropped; the log's, settings' and
    // chat's handlers find nothing to work on.
    if (const CMessageType* type = FindMessageType("CHATMESSAGE"))
        m_screen->AddLogMessage(std::make_unique<CMessage>(type, MessageParameterList(), CCountryTag(), nullptr,
                                                           CCountryTag()));
    m_screen->TrimMessageLog();
    m_screen->ExpireChatLines();
    m_screen->OpenMessageSettings();
    m_screen->CloseMessageSettings();
    m_screen->OpenChat();
    EXPECT_EQ(m_screen->GetMessageLog(), nullptr);
    m_screen->SetEndDate(State().GetCurrentDate());
    m_screen->Update();
    EXPECT_TRUE(m_screen->IsPaused());
    bool logged = false;
    for (const SCapturedLogLine& line : log.Lines())
        logged |= line.text.find("No window type is named \"topbar\"") != std::string::npos;
    EXPECT_TRUE(logged);
    m_screen->Leave();
}

TEST_F(InGameScreenTest, TheEndOfTimePausesUnderTheEndgameDialogWhoseQuitEndsTheGame) {
    ASSERT_NO_FATAL_FAILURE(Launch(true));
    m_screen->Enter();
    m_screen->OnPauseButton();
    m_screen->SetEndDate(State().GetCurrentDate());
    m_screen->Update();
    EXPECT_TRUE(m_screen->IsPaused());
    ASSERT_NE(m_screen->GetEndgameDialog(), nullptr);
    EXPECT_TRUE(m_screen->GetEndgameDialog()->IsVisible());
    EXPECT_FALSE(m_screen->IsGameOver());
    m_screen->RequestGameOver();
    EXPECT_TRUE(m_screen->IsGameOver());
    m_screen->Leave();
}

// The pause commands reach the screen as the game's current screen: the
// grace of the one who paused, a forced pause, and a forced pause from a
// machine that is not the authority, refused.
TEST_F(InGameScreenTest, ThePauseRuleThroughTheScreen) {
    ASSERT_NO_FATAL_FAILURE(Launch(false));
    double now = 100.0;
    CKT7Application& application = *m_startUp.GetApplication();
    CInGameIdler screen(application, true, SLaunchRecord(), [&now] { return now; });
    State().SetCurrentScreen(&screen);
    State().AddPlayer("A", 1);
    State().AddPlayer("B", 2);
    const auto run = [](CCommand&& command, int32_t machine) {
        command.SetMachineId(machine);
        if (!command.IsValid()) return false;
        command.Execute();
        return true;
    };
    ASSERT_TRUE(run(CPauseGame("A", false, false), 1));
    ASSERT_TRUE(screen.IsPaused());
    now += 29.0;
    ASSERT_TRUE(run(CPauseGame("B", false, false), 2));
    EXPECT_TRUE(screen.IsPaused()) << "B at 29 s";
    now += 1.0;
    ASSERT_TRUE(run(CPauseGame("B", false, false), 2));
    EXPECT_FALSE(screen.IsPaused()) << "B at 30 s";
    // B pauses in A's name: the pause is B's, whose toggle lifts it.
    ASSERT_TRUE(run(CPauseGame("A", false, false), 2));
    EXPECT_EQ(screen.GetPauser(), "B");
    // Only the authority forces: machine 2's forced pause is refused.
    EXPECT_FALSE(run(CPauseGame("B", true, false), 2));
    EXPECT_FALSE(screen.IsPauseForced());
    ASSERT_TRUE(run(CPauseGame("A", true, false), 1));
    EXPECT_TRUE(screen.IsPauseForced());
    ASSERT_TRUE(run(CPauseGame("B", false, false), 2));
    EXPECT_TRUE(screen.IsPaused()) << "an unforced toggle leaves a forced pause";
    ASSERT_TRUE(run(CPauseGame("A", true, false), 1));
    EXPECT_FALSE(screen.IsPaused());
    State().SetCurrentScreen(m_screen);
}

// The pause a networked game starts in is nobody's: the first player's
// toggle lifts it at once, without another player's grace.
TEST_F(InGameScreenTest, TheStartsPauseHasNoGrace) {
    ASSERT_NO_FATAL_FAILURE(Launch(false));
    double now = 100.0;
    CInGameIdler screen(*m_startUp.GetApplication(), true, SLaunchRecord(), [&now] { return now; });
    screen.Enter();
    ASSERT_TRUE(screen.IsPaused());
    State().AddPlayer("B", 2);
    CPauseGame byB("B", false, false);
    byB.SetMachineId(2);
    ASSERT_TRUE(byB.IsValid());
    byB.Execute();
    EXPECT_FALSE(screen.IsPaused());
    screen.Leave();
    State().SetCurrentScreen(m_screen);
}

TEST(InGameScreenRulesTest, SkillFramesWarListAndDiscoverySpread) {
    const std::pair<int32_t, int32_t> skills[] = {{0, 0}, {3, 0}, {4, 1}, {9, 6}, {12, 6}};
    for (const auto& [value, frame] : skills) EXPECT_EQ(CInGameIdler::GetSkillFrame(value), frame) << value;
    const std::pair<int32_t, int32_t> wars[] = {{0, -120}, {1, -164}, {2, -208}, {4, -296}, {7, -296}};
    for (const auto& [rows, y] : wars) EXPECT_EQ(CInGameIdler::GetWarListY(rows), y) << rows;
    std::vector<int32_t> discovered;
    for (int32_t id = 1; id <= 25; ++id) discovered.push_back(id);
    const std::vector<int32_t> named = CInGameIdler::LimitDiscoverySpread(discovered);
    ASSERT_EQ(named.size(), 20u);
    EXPECT_EQ(named.back(), 20);
    EXPECT_EQ(CInGameIdler::LimitDiscoverySpread({3, 4}), (std::vector<int32_t>{3, 4}));
    // remaining, whole seconds since the pause, the next frame's remaining.
    const int32_t countdowns[][3] = {{30, 0, 30}, {30, 1, 29}, {29, 1, 29}, {30, 5, 29}, {25, 9, 24}, {0, 40, 0}};
    for (const auto& c : countdowns) EXPECT_EQ(CInGameIdler::StepPauseCountdown(c[0], c[1]), c[2]) << c[0] << " " << c[1];
}

// A selectable of one kind, the player's or not.
class CTestSelectable : public CSelectable {
public:
    CTestSelectable(int32_t kind, bool owned) : m_kind(kind), m_owned(owned) {}
    int32_t GetSelectionType() const override { return m_kind; }
    bool IsPlayerOwned() const override { return m_owned; }
    bool Select(CSelection&) override { return true; }
    void Deselect() override {}
    int32_t OnRightClick(int32_t, int32_t) override { return 0; }
    std::string GetName() const override { return "test"; }

private:
    int32_t m_kind;
    bool m_owned;
};

TEST(InGameScreenRulesTest, ClicksWithAndWithoutShift) {
    CTestSelectable army1(CSelectable::SELECTION_ARMY, true), army2(CSelectable::SELECTION_ARMY, true);
    CTestSelectable navy(CSelectable::SELECTION_NAVY, true), foreign(CSelectable::SELECTION_ARMY, false);
    struct SCase {
        const char* name;
        CSelectable* picked;
        bool shift;
        std::vector<const CSelectable*> after;
    };
    // Each case starts from army1 selected.
    const SCase cases[] = {
        {"ShiftAddsTheSameKind", &army2, true, {&army1, &army2}},
        {"ShiftRemovesTheSelected", &army1, true, {}},
        {"ShiftIgnoresAnotherKind", &navy, true, {&army1}},
        {"ShiftOnNothingKeeps", nullptr, true, {&army1}},
        {"ClickReplaces", &navy, false, {&navy}},
        {"ClickOnAnotherCountrysEmpties", &foreign, false, {}},
        {"ClickOnNothingEmpties", nullptr, false, {}},
    };
    for (const SCase& c : cases) {
        CSelection selection;
        selection.Add(army1);
        CInGameIdler::ClickSelect(selection, c.picked, c.shift);
        const std::vector<const CSelectable*> after(selection.GetObjects().begin(), selection.GetObjects().end());
        EXPECT_EQ(after, c.after) << c.name;
        selection.Clear();
    }
}

TEST_F(InGameScreenTest, TheTutorialStartsAtTheChapterBeforeAndAtLeastZero) {
    ASSERT_NO_FATAL_FAILURE(Launch(false));
    struct SCase {
        bool on;
        int32_t chapter;
        int32_t started;  // -1: none runs
    };
    const SCase cases[] = {{true, 0, 0}, {true, 1, 0}, {true, 3, 2}, {false, 3, -1}};
    for (const SCase& c : cases) {
        m_screen->StartTutorial(c.on, c.chapter);
        EXPECT_EQ(m_screen->GetTutorialChapter(), c.started) << c.chapter;
        EXPECT_EQ(m_screen->IsTutorialRunning(), c.started >= 0);
    }
}

CInputEvent TypedEvent(int32_t character) {
    CInputEvent event;
    event.InitKey(CKeyEvent(character, CKeyEvent::kCharacter));
    return event;
}

// The views wait closed from the start; the screen's keys, buttons and
// selection open and close them, and the program's factory makes those that
// draw through the map view.
TEST_F(InGameScreenTest, TheViewsWaitClosedAndFollowTheScreen) {
    std::vector<std::string> calls;
    auto owned = std::make_unique<CRecordingViewFactory>(calls);
    CRecordingViewFactory& factory = *owned;
    InstallGameGraphicsFactory(std::move(owned));
    ASSERT_NO_FATAL_FAILURE(Launch(true));
    m_screen->Enter();
    EXPECT_EQ(calls, (std::vector<std::string>{"single_unit made", "reorganise made", "province made",
                                               "province Close"}));
    ASSERT_NE(m_screen->GetConsole(), nullptr);
    ASSERT_NE(m_screen->GetSettingsScreen(), nullptr);
    ASSERT_NE(m_screen->GetOutliner(), nullptr);
    EXPECT_FALSE(m_screen->GetConsole()->IsOpen());
    EXPECT_FALSE(m_screen->GetSettingsScreen()->IsShown());
    EXPECT_EQ(m_screen->GetCountryTabs().size(), 8u);
    EXPECT_EQ(m_screen->GetSiegeView(), nullptr);
    EXPECT_EQ(m_screen->GetCombatView(), nullptr);

    // The section sign opens the console and closes it again.
    for (const bool open : {true, false}) {
        CInputEvent sign = TypedEvent(0xA7);
        m_screen->HandleInput(sign);
        m_screen->Update();
        EXPECT_EQ(m_screen->GetConsole()->IsOpen(), open);
    }

    // The options button opens the settings screen over the closed menu.
    m_screen->ToggleMenu();
    m_screen->OnOptionsButton();
    EXPECT_TRUE(m_screen->GetSettingsScreen()->IsShown());
    CFixedWindow* menu = m_screen->GetMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(menu->GetSubWindow("menu_panel"), nullptr);
    EXPECT_FALSE(menu->GetSubWindow("menu_panel")->IsVisible());

    // The reorganisation panel opens with two objects selected only.
    CTestSelectable army1(CSelectable::SELECTION_ARMY, true), army2(CSelectable::SELECTION_ARMY, true);
    CTestSelectable province(CSelectable::SELECTION_PROVINCE, true);
    calls.clear();
    m_screen->SelectObject(army1);
    m_screen->ShowReorgPanel();
    EXPECT_FALSE(m_screen->GetReorgPanel()->IsOpen());
    m_screen->SelectObject(army2);
    m_screen->ShowReorgPanel();
    EXPECT_TRUE(m_screen->GetReorgPanel()->IsOpen());
    // Its units parted: the next frame's refresh closes it.
    factory.viewsStay = false;
    m_screen->Update();
    EXPECT_FALSE(m_screen->GetReorgPanel()->IsOpen());
    EXPECT_EQ(calls, (std::vector<std::string>{"reorganise Open", "reorganise Update", "reorganise Update",
                                               "reorganise Close"}));

    // The province view stays open while a province is selected, and closes
    // once none is; the siege view goes with it only once the player
    // controls the besieged province (this one besieges none), or once
    // nothing at all is selected.
    factory.viewsStay = true;
    m_screen->ClearSelection();
    m_screen->SelectObject(province);
    m_screen->GetProvinceView()->Open();
    m_screen->OpenSiegeView();
    m_screen->Update();
    EXPECT_TRUE(m_screen->GetProvinceView()->IsOpen());
    m_screen->ClearSelection();
    m_screen->SelectObject(army1);
    m_screen->Update();
    EXPECT_FALSE(m_screen->GetProvinceView()->IsOpen());
    ASSERT_NE(m_screen->GetSiegeView(), nullptr);
    EXPECT_TRUE(m_screen->GetSiegeView()->IsOpen());
    m_screen->ClearSelection();
    m_screen->Update();
    EXPECT_EQ(m_screen->GetSiegeView(), nullptr);

    // A siege window that finds its siege over is deleted.
    m_screen->OpenSiegeView();
    factory.viewsStay = false;
    m_screen->Update();
    EXPECT_EQ(m_screen->GetSiegeView(), nullptr);

    // Showing the province view closes the siege view.
    m_screen->OpenSiegeView();
    m_screen->ShowProvinceView();
    EXPECT_TRUE(m_screen->GetProvinceView()->IsOpen());
    EXPECT_FALSE(m_screen->GetSiegeView()->IsOpen());
    m_screen->Leave();
    EXPECT_EQ(m_screen->GetConsole(), nullptr);
    EXPECT_EQ(m_screen->GetProvinceView(), nullptr);
}

// Notes each update; stays.
class CRecordingUpdateable : public CUpdateable {
public:
    explicit CRecordingUpdateable(std::vector<std::string>& calls) : m_calls(calls) {}
    bool Update() override {
        m_calls.push_back("updateable Update");
        return true;
    }

private:
    std::vector<std::string>& m_calls;
};

class CNotingPresenter : public CMessagePresenter {
public:
    explicit CNotingPresenter(std::vector<std::string>& calls) : m_calls(calls) {}
    void Present(const CMessage& message) override {
        m_calls.push_back("message " + (message.GetType() ? message.GetType()->GetName() : std::string("?")));
    }

private:
    std::vector<std::string>& m_calls;
};

// One frame with every recorded step due: the calls come in the frame's
// order, as the golden file lists them (one a line).
TEST_F(InGameScreenTest, OneFramesCallsComeInStepOrder) {
    std::vector<std::string> calls;
    InstallGameGraphicsFactory(std::make_unique<CRecordingViewFactory>(calls));
    ASSERT_NO_FATAL_FAILURE(Launch(true));
    m_screen->Enter();
    CNotingPresenter presenter(calls);
    CMessagePresenter* before = GetMessageHandler()->GetPresenter();
    GetMessageHandler()->SetPresenter(&presenter);

    m_screen->AddUpdateable(std::make_unique<CRecordingUpdateable>(calls));
    CTestSelectable army1(CSelectable::SELECTION_ARMY, true), army2(CSelectable::SELECTION_ARMY, true);
    m_screen->SelectObject(army1);
    m_screen->SelectObject(army2);
    m_screen->ShowReorgPanel();
    m_screen->OpenCombatView();
    m_screen->OpenSiegeView();
    m_screen->GetProvinceView()->Open();
    // The discovery message names the player's country.
    State().SetCountryController(GetCountryDatabase()->GetCountryByIndex(1)->GetTag(), CONTROLLER_LOCAL_HUMAN);
    m_screen->AddDiscoveredProvince(1);
    m_screen->RequestGameOver();
    calls.clear();
    m_screen->Update();

    std::ifstream file(std::string(KT7_SOURCE_DIR) + "/tests/source/main/golden/ingame_frame.golden",
                       std::ios::binary);
    ASSERT_TRUE(file) << "the golden file";
    const std::string golden((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::string text;
    for (const std::string& call : calls) text += call + "\n";
    EXPECT_EQ(text, golden);
    GetMessageHandler()->SetPresenter(before);
    m_screen->ClearSelection();
    m_screen->Leave();
}

// A player whose country holds no province has lost, unless it plays the
// rebels, the natives or the pirates.
TEST_F(InGameScreenTest, ALandlessPlayerLosesButTheRebelsNativesAndPiratesNever) {
    ASSERT_NO_FATAL_FAILURE(Launch(false));
    const CCountryDatabase& countries = *GetCountryDatabase();
    std::string landless;
    for (int32_t index = 1; index < countries.GetCount(); ++index) {
        const CCountry* country = countries.GetCountryByIndex(index);
        const std::string tag = country ? country->GetTag().GetText() : "";
        if (tag.empty() || tag == "REB" || tag == "NAT" || tag == "PIR") continue;
        if (landless.empty() && country->GetNumOfProvinces() == 0) landless = tag;
    }
    ASSERT_FALSE(landless.empty());
    const std::pair<std::string, bool> cases[] = {{"REB", false}, {"NAT", false}, {"PIR", false}, {landless, true}};
    for (const auto& [tag, lost] : cases) {
        SCOPED_TRACE(tag);
        const CCountryTag played = countries.FindTag(tag);
        ASSERT_TRUE(played.IsValid());
        ASSERT_EQ(countries.GetCountry(played)->GetNumOfProvinces(), 0);
        State().SetCountryController(played, CONTROLLER_LOCAL_HUMAN);
        CInGameIdler screen(*m_startUp.GetApplication(), false, SLaunchRecord());
        State().SetCurrentScreen(&screen);
        screen.Update();
        EXPECT_EQ(screen.IsGameOver(), lost);
        screen.Leave();
        State().SetCountryController(played, CONTROLLER_COMPUTER);
    }
    State().SetCurrentScreen(m_screen);
}

}  // namespace
