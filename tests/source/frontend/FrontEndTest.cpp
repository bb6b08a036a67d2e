// The front end over the tiny world on the recording device: its entry's
// Timing lines, the views and their switches (and the entry after a
// tutorial), the launch blocks, the province tooltip with its players, the
// clicks on the map, the screenshot names, the placement screen's hand-over
// and the music and sound around a lost device.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "FrontEndTestSupport.h"
#include "commands/RegisterCommands.h"
#include "country/CountryAccess.h"
#include "frontend/FrontEnd.h"
#include "frontend/FrontEndState.h"
#include "frontend/FrontEndView.h"
#include "frontend/GameSetup.h"
#include "commands/SetupCommands.h"
#include "country/CountryDatabase.h"
#include "session/Session.h"
#include "frontend/MultiplayerMode.h"
#include "game/GameGraphicsFactory.h"
#include "game/GameState.h"
#include "game/KT7Application.h"
#include "graphics/RecordingGraphicsDevice.h"
#include "gui/Button.h"
#include "gui/FixedWindow.h"
#include "ingame/InGameIdler.h"
#include "ingame/NudgeIdler.h"
#include "main/ApplicationInit.h"
#include "main/LoadDatabases.h"
#include "main/StartUp.h"
#include "map/Map.h"
#include "map/Province.h"
#include "mapview/KT7GraphicalMapFactory.h"
#include "mapview/KT7Graphics.h"
#include "rules/Settings.h"
// The world's start below needs the system's clock complete.
#include "system/Clock.h"
#include "system/System.h"
#include "source/main/GameDataCopy.h"
#include "source/main/GeneratedHistoryStart.h"
#include "source/map/RecordingGraphicalMap.h"
#include "support/LogCapture.h"
#include "system/Input.h"
#include "system/Log.h"
#include "system/Sound.h"
#include "system/WindowSystem.h"

namespace {

// A map whose pick answers the province the test names.
class CPickedMap : public CRecordingGraphicalMap {
public:
    int32_t PickProvinceId(int32_t, int32_t, bool& ground) override {
        ground = false;
        return picked;
    }
    int32_t picked = 0;
};

// A mouse that stands where it is put.
class CStandingMouse : public CNullMouse {
public:
    void SetPosition(SPoint point) override { m_at = point; }
    SPoint GetPosition() override { return m_at; }

private:
    SPoint m_at{0, 0};
};

// A view that notes what the front end asks of it.
class CNotingView : public CFrontEndView {
public:
    CNotingView(CFrontEnd* owner, std::vector<std::string>& notes) : CFrontEndView(owner), m_notes(notes) {}
    void Activate() override { m_notes.push_back("Activate"); }
    void Show() override { m_notes.push_back("Show"); }
    void Hide() override { m_notes.push_back("Hide"); }
    void OnProvinceClicked(CProvince& province) override {
        m_notes.push_back("Clicked " + std::to_string(province.GetId()));
    }

private:
    std::vector<std::string>& m_notes;
};

// A music player that keeps its state.
class CStateMusic : public CMusic {
public:
    bool PlayFile(const std::string& path) override {
        file = path;
        return true;
    }
    bool Play() override {
        m_playState = MUSIC_PLAYING;
        return true;
    }
    bool Stop() override {
        m_playState = MUSIC_STOPPED;
        return true;
    }
    bool TogglePause() override {
        m_playState = m_playState == MUSIC_PLAYING ? MUSIC_PAUSED : MUSIC_PLAYING;
        return true;
    }
    bool IsPlaying() override { return m_playState == MUSIC_PLAYING; }
    std::string file;
};

std::string ReadFrontEndGolden(const std::string& name) {
    std::ifstream file(std::string(KT7_SOURCE_DIR) + "/tests/source/frontend/golden/" + name, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

void CheckFrontEndGolden(const std::string& name, const std::string& text) {
    const std::string path = std::string(KT7_SOURCE_DIR) + "/tests/source/frontend/golden/" + name;
    if (std::getenv("KT7_BLESS")) std::ofstream(path, std::ios::binary) << text;
    EXPECT_EQ(text, ReadFrontEndGolden(name)) << "KT7_BLESS=1 writes " << path;
}

class FrontEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        PrepareFrontEndFolder(m_dir);
        CFrontEnd::ScreenshotCooldown() = CFrontEnd::ScreenshotNoticeCountdown() = 0;
    }
    void TearDown() override {
        LeaveFrontEnd(m_frontEnd);
        TearDownFrontEndWorld(m_startUp);
        SetMusic(nullptr);
    }

    // The tiny world with its history, the application with the graphics
    // and the interface, the starting game state.
    void StartWorld() {
        ASSERT_NO_FATAL_FAILURE(StartFrontEndWorld(m_dir, m_startUp, m_map, false));
        SetMusic(std::make_unique<CStateMusic>());
    }
    // The front end made and entered as the application's switch does it.
    void EnterFrontEnd() {
        m_frontEnd = ::EnterFrontEnd(App(), m_mouse, m_keyboard);
    }
    void Start() {
        ASSERT_NO_FATAL_FAILURE(StartWorld());
        EnterFrontEnd();
    }

    CKT7Application& App() const { return *m_startUp.GetApplication(); }
    CGameState& State() const { return *App().GetGameState(); }
    CRecordingGraphicsDevice& Device() const { return static_cast<CRecordingGraphicsDevice&>(GetGraphics()->GetDevice()); }
    CFixedWindow* Window(const char* name) const {
        return m_frontEnd->GetRootWindow() ? m_frontEnd->GetRootWindow()->GetSubWindow(name) : nullptr;
    }
    bool Shown(const char* name) const {
        const CFixedWindow* window = Window(name);
        return window && window->IsVisible();
    }
    // The first land province whose owner matches (owned or not).
    CProvince* FindLand(bool owned) const {
        for (int32_t id = 1; id < GetMap()->GetProvinceCount(); ++id) {
            CProvince* province = GetMap()->GetMapProvince(id);
            if (!province || !province->IsLand()) continue;
            if (province->GetOwnerTag().IsValid() == owned) return province;
        }
        return nullptr;
    }
    CProvince* FindSea() const {
        for (int32_t id = 1; id < GetMap()->GetProvinceCount(); ++id)
            if (CProvince* province = GetMap()->GetMapProvince(id); province && !province->IsLand()) return province;
        return nullptr;
    }
    // The game.log lines the front end wrote.
    static std::vector<std::string> LaunchBlocks(const CLogCapture& capture) {
        std::vector<std::string> blocks;
        for (const SCapturedLogLine& line : capture.Lines())
            if (line.channel == LOG_GAME && line.file == "frontend") blocks.push_back(line.text);
        return blocks;
    }
    // Frames until the launch has been asked for (false after 20).
    bool RunUntilLaunchRequested() {
        for (int32_t frame = 0; frame < 20 && !m_frontEnd->IsLaunchRequested(); ++frame) m_frontEnd->Update();
        return m_frontEnd->IsLaunchRequested();
    }

    TempDir m_dir;
    CStartUp m_startUp;
    CPickedMap m_map;
    CStandingMouse m_mouse;
    CNullKeyboard m_keyboard;
    std::unique_ptr<CFrontEnd> m_frontEnd;
};

// The entry's Timing lines in their order, the load time's number masked.
TEST_F(FrontEndTest, EnterWritesItsTimingLinesInOrder) {
    ASSERT_NO_FATAL_FAILURE(StartWorld());
    std::string timing;
    {
        CLogCapture capture;
        EnterFrontEnd();
        for (const SCapturedLogLine& line : capture.Lines())
            if (line.channel == LOG_TIMING && line.file == "frontend") timing += line.text + "|";
    }
    timing = std::regex_replace(timing, std::regex("loadtime was [0-9][0-9.e+-]* seconds"), "loadtime was N seconds");
    CheckFrontEndGolden("enter_timing.txt", timing);
}

// Entered: the root window and the main menu show (its placement button
// hidden), every other view is hidden, the version label holds the version
// and the menu's music plays. The first frame's elapsed time is 0.
TEST_F(FrontEndTest, EnterShowsTheMainMenuAlone) {
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NE(m_frontEnd->GetRootWindow(), nullptr);
    EXPECT_TRUE(m_frontEnd->GetRootWindow()->IsVisible());
    EXPECT_EQ(m_frontEnd->GetCurrentViewIndex(), CFrontEnd::VIEW_MAIN_MENU);
    EXPECT_TRUE(Shown("mainmenu_panel"));
    for (const char* hidden : {"lobby", "multiplayer_menu", "multiplayer_connect_menu", "tutorial_panel"})
        EXPECT_FALSE(Shown(hidden)) << hidden;
    const CButton* nudge = Window("mainmenu_panel")->GetButton("nudge_button");
    ASSERT_NE(nudge, nullptr);
    EXPECT_FALSE(nudge->IsVisible());
    EXPECT_EQ(m_frontEnd->GetView(1), nullptr);
    for (int32_t index : {0, 2, 3, 4, 5, 6, 7}) EXPECT_NE(m_frontEnd->GetView(index), nullptr) << index;
    EXPECT_EQ(static_cast<CStateMusic*>(GetMusic())->file, CFrontEnd::kMusicFile);
    EXPECT_TRUE(GetMusic()->IsPlaying());
    EXPECT_EQ(State().GetCurrentScreen(), m_frontEnd.get());
    m_frontEnd->Update();
    EXPECT_EQ(m_frontEnd->GetLastElapsed(), 0.0f);
}

// A switch hides the view left, then activates and shows the new one; the
// menu's buttons choose the multiplayer mode and their view.
TEST_F(FrontEndTest, ViewsSwitchThroughTheFrontEndOnly) {
    ASSERT_NO_FATAL_FAILURE(Start());
    std::vector<std::string> notes;
    m_frontEnd->ReplaceView(CFrontEnd::VIEW_META_SERVER, std::make_unique<CNotingView>(m_frontEnd.get(), notes));
    m_frontEnd->ShowView(CFrontEnd::VIEW_META_SERVER);
    EXPECT_FALSE(Shown("mainmenu_panel"));
    EXPECT_EQ(notes, (std::vector<std::string>{"Activate", "Show"}));
    m_frontEnd->ShowView(CFrontEnd::VIEW_MAIN_MENU);
    EXPECT_EQ(notes, (std::vector<std::string>{"Activate", "Show", "Hide"}));
    EXPECT_TRUE(Shown("mainmenu_panel"));

    auto* menu = dynamic_cast<CFrontEndState*>(m_frontEnd->GetView(CFrontEnd::VIEW_MAIN_MENU));
    ASSERT_NE(menu, nullptr);
    menu->OnMultiPlayer();
    EXPECT_EQ(GetMultiplayerMode(), MULTIPLAYER_MODE_HOST);
    EXPECT_EQ(m_frontEnd->GetCurrentViewIndex(), CFrontEnd::VIEW_MULTIPLAYER_MENU);
    EXPECT_TRUE(Shown("multiplayer_menu"));
    EXPECT_FALSE(Shown("mainmenu_panel"));
    m_frontEnd->ShowView(CFrontEnd::VIEW_MAIN_MENU);
    menu->OnTutorial();
    EXPECT_TRUE(Shown("tutorial_panel"));
    EXPECT_FALSE(Shown("multiplayer_menu"));
    m_frontEnd->ShowView(CFrontEnd::VIEW_MAIN_MENU);
    menu->OnSinglePlayer();
    EXPECT_EQ(GetMultiplayerMode(), MULTIPLAYER_MODE_SINGLE);
    EXPECT_EQ(m_frontEnd->GetCurrentViewIndex(), CFrontEnd::VIEW_GAME_SETUP);
    // The set-up screen shows over the map: the root window goes.
    EXPECT_FALSE(m_frontEnd->GetRootWindow()->IsVisible());
    // Index 1 stays empty: a switch there changes nothing.
    m_frontEnd->ShowView(1);
    EXPECT_EQ(m_frontEnd->GetCurrentViewIndex(), CFrontEnd::VIEW_GAME_SETUP);
}

// Back from a tutorial game the chooser is current and shown.
TEST_F(FrontEndTest, AfterATutorialTheChooserIsCurrent) {
    ASSERT_NO_FATAL_FAILURE(StartWorld());
    State().SetTutorial(true);
    EnterFrontEnd();
    EXPECT_EQ(m_frontEnd->GetCurrentViewIndex(), CFrontEnd::VIEW_TUTORIAL);
    EXPECT_TRUE(Shown("tutorial_panel"));
    EXPECT_FALSE(Shown("mainmenu_panel"));
    State().SetTutorial(false);
}

// The launch block of a single-player game, a host's and a joiner's; the
// frame that asks for the launch draws nothing; the launch makes the
// in-game screen the game's.
struct SLaunchCase {
    int32_t mode;
    bool host;
    const char* head;
};

class FrontEndLaunchTest : public FrontEndTest, public ::testing::WithParamInterface<SLaunchCase> {};

TEST_P(FrontEndLaunchTest, TheLaunchWritesItsBlock) {
    const SLaunchCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(Start());
    m_frontEnd->ShowView(CFrontEnd::VIEW_GAME_SETUP);
    // The player picks the tiny world's first country and presses play.
    auto* setup = dynamic_cast<CGameSetup*>(m_frontEnd->GetView(CFrontEnd::VIEW_GAME_SETUP));
    ASSERT_NE(setup, nullptr);
    CSession* session = m_frontEnd->GetSession();
    session->PostCommand(std::make_unique<CSetCountryControllerCommand>(GetCountryDatabase()->FindTag("PAP"),
                                                                        State().GetPlayerTag(), session->GetMachineId()));
    m_frontEnd->Update();
    setup->OnPlay();
    Device().ClearCalls();
    ASSERT_TRUE(RunUntilLaunchRequested());
    // The frame that asked drew nothing.
    EXPECT_TRUE(Device().GetCalls("BeginScene").empty());
    SetMultiplayerMode(c.mode);
    m_frontEnd->SetGameInfo(SLaunchRecord("Anna", CSessionConfiguration(), c.host));
    CLogCapture capture;
    m_frontEnd->Update();
    const std::string country = State().GetPlayerTag().GetName();
    EXPECT_EQ(LaunchBlocks(capture),
              std::vector<std::string>{std::string(c.head) + "\tStart-date: " + State().GetCurrentDate().ToString() +
                                       "\n\tCountry: " + country + "\n\n"});
    EXPECT_EQ(State().GetPlayerTag().GetText(), "PAP");
    EXPECT_NE(dynamic_cast<CInGameIdler*>(State().GetCurrentScreen()), nullptr);
    SetMultiplayerMode(MULTIPLAYER_MODE_SINGLE);
}

INSTANTIATE_TEST_SUITE_P(
    Launches, FrontEndLaunchTest,
    ::testing::Values(SLaunchCase{MULTIPLAYER_MODE_SINGLE, false, "\n\n\t\t[[ Launching SINGLEPLAYER-game ]]\n"},
                      SLaunchCase{MULTIPLAYER_MODE_HOST, true, "\n\n\t\t[[ Launching MULTIPLAYER-game ]]\n\tServer: yes\n"},
                      SLaunchCase{MULTIPLAYER_MODE_JOIN, false, "\n\n\t\t[[ Launching MULTIPLAYER-game ]]\n\tServer: no\n"}));

// The set-up screen's map tooltip: the province's own, then each player of
// the owner's country in yellow, at the map tooltip's place; none on the
// other screens.
TEST_F(FrontEndTest, TheSetUpScreensTooltipNamesTheOwnersPlayers) {
    ASSERT_NO_FATAL_FAILURE(Start());
    CProvince* owned = FindLand(true);
    ASSERT_NE(owned, nullptr);
    m_map.picked = owned->GetId();
    State().AddPlayer("Anna", 2);
    State().AddPlayer("Bert", 3);
    State().AddPlayer("Carl", 4);
    State().FindPlayer(2).tag = owned->GetOwnerTag();
    State().FindPlayer(3).tag = owned->GetOwnerTag();
    STooltipData record;
    m_frontEnd->GetHoverTooltip(record);
    EXPECT_TRUE(record.text.empty() && record.header.empty());

    m_frontEnd->ShowView(CFrontEnd::VIEW_GAME_SETUP);
    m_frontEnd->GetHoverTooltip(record);
    const STooltipData own = owned->GetTooltip();
    EXPECT_EQ(record.header, own.header);
    EXPECT_EQ(record.text, own.text + "\n\xA7YAnna\xA7W\n\xA7YBert\xA7W");
    EXPECT_EQ(record.x, 320);
    EXPECT_EQ(record.y, 700);
    EXPECT_FALSE(record.flag);
}

// A left press reaches the current view for a province with an owner only,
// also when a widget took it.
TEST_F(FrontEndTest, AClickReachesTheViewForAnOwnedProvinceOnly) {
    ASSERT_NO_FATAL_FAILURE(Start());
    CProvince* owned = FindLand(true);
    CProvince* unowned = FindLand(false);
    CProvince* sea = FindSea();
    ASSERT_TRUE(owned && unowned && sea);
    std::vector<std::string> notes;
    m_frontEnd->ReplaceView(CFrontEnd::VIEW_MAIN_MENU, std::make_unique<CNotingView>(m_frontEnd.get(), notes));
    struct SCase {
        const char* what;
        int32_t province;
        bool handled;
        bool reached;
    };
    const SCase cases[] = {{"nothing", 0, false, false},
                           {"sea", sea->GetId(), false, false},
                           {"unowned", unowned->GetId(), false, false},
                           {"owned", owned->GetId(), false, true},
                           {"owned under a widget", owned->GetId(), true, true}};
    for (const SCase& c : cases) {
        notes.clear();
        m_map.picked = c.province;
        CInputEventList events;
        CInputEvent press;
        press.InitMouse(&m_mouse, CInputEvent::KIND_PRESS, CInputEvent::BUTTON_LEFT);
        if (c.handled) press.SetHandled();
        events.PushBack(press);
        m_frontEnd->HandleFrameEvents(events);
        EXPECT_EQ(notes, c.reached ? std::vector<std::string>{"Clicked " + std::to_string(c.province)}
                                   : std::vector<std::string>{})
            << c.what;
    }
}

// The smallest free number, past the taken ones; with every name taken the
// request goes with one line, no cooldown and no notice.
TEST_F(FrontEndTest, ScreenshotNames) {
    ASSERT_NO_FATAL_FAILURE(Start());
    std::filesystem::create_directories("Screenshots");
    for (int32_t n : {1, 2, 4}) std::ofstream("Screenshots/KT7_" + std::to_string(n) + ".png") << "x";
    EXPECT_EQ(CFrontEnd::FindFreeScreenshotNumber(), 3);
    for (int32_t n = 1; n <= CFrontEnd::kScreenshotNumbers; ++n)
        std::ofstream("Screenshots/KT7_" + std::to_string(n) + ".png") << "x";
    EXPECT_EQ(CFrontEnd::FindFreeScreenshotNumber(), 0);

    CInputEventList events;
    CInputEvent f11;
    f11.InitKey(CKeyEvent(0x7A, 0));
    events.PushBack(f11);
    m_frontEnd->HandleFrameEvents(events);
    ASSERT_TRUE(m_frontEnd->IsScreenshotRequested());
    CLogCapture capture;
    m_frontEnd->TakeScreenshot();
    m_frontEnd->TakeScreenshot();
    EXPECT_FALSE(m_frontEnd->IsScreenshotRequested());
    EXPECT_EQ(CFrontEnd::ScreenshotCooldown(), 0);
    int32_t lines = 0;
    for (const SCapturedLogLine& line : capture.Lines())
        if (line.file == "frontend" && line.text.find("Screenshot") != std::string::npos) ++lines;
    EXPECT_EQ(lines, 1);
    m_frontEnd->Render();
    EXPECT_TRUE(m_frontEnd->GetDrawnNotices().empty());
}

// A taken screenshot starts the cooldown: F11 in the next 9 frames is
// dropped, the 10th is taken; the notice stays 15 rendered frames.
TEST_F(FrontEndTest, ScreenshotCooldownAndNotice) {
    ASSERT_NO_FATAL_FAILURE(Start());
    const auto pressF11 = [this] {
        CInputEventList events;
        CInputEvent f11;
        f11.InitKey(CKeyEvent(0x7A, 0));
        events.PushBack(f11);
        m_frontEnd->HandleFrameEvents(events);
    };
    pressF11();
    m_frontEnd->Render();
    m_frontEnd->TakeScreenshot();
    EXPECT_TRUE(std::filesystem::exists("Screenshots/KT7_1.png"));
    int32_t notices = 0;
    int32_t taken = 1;
    for (int32_t frame = 1; frame <= 20; ++frame) {
        pressF11();
        m_frontEnd->Render();
        if (!m_frontEnd->GetDrawnNotices().empty()) ++notices;
        m_frontEnd->TakeScreenshot();
        if (std::filesystem::exists("Screenshots/KT7_" + std::to_string(taken + 1) + ".png")) {
            ++taken;
            EXPECT_EQ(frame % 10, 0) << frame;
        }
    }
    EXPECT_EQ(taken, 3);
    EXPECT_EQ(notices, 20);
}

// The placement screen's request hands over to it (the button itself stays
// hidden); the launch wins over it.
TEST_F(FrontEndTest, RequestNudgeMakesThePlacementScreenCurrent) {
    ASSERT_NO_FATAL_FAILURE(StartWorld());
    m_startUp.InitApplication();
    CFrontEnd* frontEnd = new CFrontEnd(App());
    App().SetIdler(frontEnd);
    App().SetFrameLimit(2);
    frontEnd->RequestNudge();
    App().Run();
    EXPECT_NE(dynamic_cast<CNudgeIdler*>(App().GetIdler()), nullptr);
}

// A lost device pauses the music and silences the effects; once it is
// usable again both come back.
TEST_F(FrontEndTest, ALostDevicePausesTheMusicAndTheEffects) {
    ASSERT_NO_FATAL_FAILURE(Start());
    m_frontEnd->Update();
    ASSERT_TRUE(GetMusic()->IsPlaying());
    Device().SimulateDeviceLoss();
    bool paused = false;
    for (int32_t frame = 0; frame < 3 && !paused; ++frame) {
        m_frontEnd->Update();
        paused = GetMusic()->GetPlayState() == CMusic::MUSIC_PAUSED && !GetSound()->IsEnabled();
    }
    EXPECT_TRUE(paused);
    bool resumed = false;
    for (int32_t frame = 0; frame < 5 && !resumed; ++frame) {
        m_frontEnd->Update();
        resumed = GetMusic()->IsPlaying() && GetSound()->IsEnabled();
    }
    EXPECT_TRUE(resumed);
}

}  // namespace
