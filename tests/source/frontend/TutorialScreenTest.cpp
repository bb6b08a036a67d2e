// The tutorial's chooser in the front end over the tiny world with the
// shipped chapters: the buttons' chapters, a chapter's game prepared (its
// flag, country, day and history, the messages off) and its three commands
// posted before the launch, a chapter's saved game loaded without touching
// the file, and back to the main menu.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "FrontEndTestSupport.h"
#include "commands/RegisterCommands.h"
#include "commands/SetupCommands.h"
#include "country/CountryAccess.h"
#include "country/MessageHandler.h"
#include "data/Random.h"
#include "frontend/FrontEnd.h"
#include "frontend/TutorialScreen.h"
#include "game/GameGraphicsFactory.h"
#include "game/GameState.h"
#include "game/KT7Application.h"
#include "graphics/RecordingGraphicsDevice.h"
#include "gui/Button.h"
#include "gui/FixedWindow.h"
#include "ingame/Tutorial.h"
#include "ingame/TutorialChapter.h"
#include "main/ApplicationInit.h"
#include "main/LoadDatabases.h"
#include "main/StartUp.h"
#include "map/Map.h"
#include "mapview/KT7GraphicalMapFactory.h"
#include "mapview/KT7Graphics.h"
#include "ostrevainelib/data/DataTestSupport.h"
#include "rules/Settings.h"
#include "system/Clock.h"
#include "system/System.h"
#include "source/main/GameDataCopy.h"
#include "source/main/GeneratedHistoryStart.h"
#include "source/map/RecordingGraphicalMap.h"
#include "support/LogCapture.h"
#include "support/RecordingSession.h"
#include "system/Input.h"
#include "system/Sound.h"
#include "system/WindowSystem.h"

namespace {

class TutorialScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        PrepareFrontEndFolder(m_dir);
    }
    void TearDown() override {
        LeaveFrontEnd(m_frontEnd);
        if (m_startUp.GetApplication()) State().SetTutorial(false);
        TearDownFrontEndWorld(m_startUp);
    }
    void Start() {
        ASSERT_NO_FATAL_FAILURE(StartFrontEndWorld(m_dir, m_startUp, m_map, false));
        m_frontEnd = EnterFrontEnd(App(), m_mouse, m_keyboard);
        m_frontEnd->SetSession(m_session.Get());
        m_frontEnd->ShowView(CFrontEnd::VIEW_TUTORIAL);
    }
    CKT7Application& App() const { return *m_startUp.GetApplication(); }
    CGameState& State() const { return *App().GetGameState(); }
    CTutorialScreen& Screen() const {
        return *dynamic_cast<CTutorialScreen*>(m_frontEnd->GetView(CFrontEnd::VIEW_TUTORIAL));
    }
    CButton* Button(const char* name) const {
        CFixedWindow* panel = m_frontEnd->GetRootWindow()->GetSubWindow("tutorial_panel");
        return panel ? panel->GetButton(name) : nullptr;
    }
    std::vector<std::string> Posted() const {
        std::vector<std::string> texts;
        for (const auto& command : m_session.GetPostedCommands()) {
            std::string text = WriteText(*command);
            text = std::regex_replace(text, std::regex("[\r\n\t]+"), " ");
            texts.push_back(std::regex_replace(text, std::regex(" +"), " "));
        }
        return texts;
    }
    static size_t HistoryRuns(const CLogCapture& capture) {
        size_t runs = 0;
        for (const SCapturedLogLine& line : capture.Lines())
            if (line.text.find("Executing History from") != std::string::npos) ++runs;
        return runs;
    }

    TempDir m_dir;
    CStartUp m_startUp;
    CRecordingGraphicalMap m_map;
    CNullMouse m_mouse;
    CNullKeyboard m_keyboard;
    CRecordingSession m_session;
    std::unique_ptr<CFrontEnd> m_frontEnd;
};

// The buttons' chapters do not follow their names: each button starts the
// chapter of the table, whose country the game then plays.
TEST_F(TutorialScreenTest, EachButtonStartsItsChapter) {
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_EQ(Screen().GetTutorial().GetChapterCount(), 8);
    struct SCase {
        const char* button;
        int32_t chapter;
    };
    const SCase cases[] = {{"tutorial_button_1a", 1}, {"tutorial_button_1d", 4}, {"tutorial_button_2a", 6},
                           {"tutorial_button_2c", 8}, {"tutorial_button_3a", 5}};
    for (const SCase& c : cases) {
        ASSERT_NE(Button(c.button), nullptr) << c.button;
        Button(c.button)->Click();
        EXPECT_TRUE(State().IsTutorial()) << c.button;
        EXPECT_EQ(State().GetTutorialChapter(), c.chapter) << c.button;
        EXPECT_EQ(State().GetPlayerTag().GetText(),
                  Screen().GetTutorial().GetChapter(c.chapter)->GetCountry().GetText())
            << c.button;
    }
}

// A chapter the set does not hold is not started: nothing changes.
TEST_F(TutorialScreenTest, AChapterBeyondTheSetDoesNothing) {
    std::filesystem::remove_all(m_dir / "tutorial");
    m_dir.WriteFile("tutorial/only.txt", "country = KEL page = { }");
    m_dir.WriteFile("tutorial/empty.txt", "country = KEL");
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_EQ(Screen().GetTutorial().GetChapterCount(), 2);
    const CKT7Date before = State().GetCurrentDate();
    // The first is the chapter without pages (by name), the third none.
    for (const char* button : {"tutorial_button_1a", "tutorial_button_1c", "tutorial_button_3a"}) {
        Button(button)->Click();
        EXPECT_FALSE(State().IsTutorial()) << button;
        EXPECT_FALSE(m_frontEnd->IsLaunchRequested()) << button;
    }
    EXPECT_TRUE(m_session.GetPostedCommands().empty());
    EXPECT_EQ(State().GetCurrentDate(), before);
    Button("tutorial_button_1b")->Click();
    EXPECT_TRUE(m_frontEnd->IsLaunchRequested());
}

// Chapter 1: the flag, the country, the messages off, 29 April 1453 with the
// history run once (not again for a game already there), the seed, the
// player and the country posted in that order, and the launch.
TEST_F(TutorialScreenTest, AChapterPreparesItsGameAndLaunches) {
    ASSERT_NO_FATAL_FAILURE(Start());
    App().GetFrontEndHooks().seed = [] { return 1234; };
    GetMessageHandler()->Enable();
    {
        CLogCapture capture;
        Button("tutorial_button_1a")->Click();
        EXPECT_EQ(HistoryRuns(capture), 1u);
    }
    EXPECT_TRUE(State().IsTutorial());
    EXPECT_EQ(State().GetTutorialChapter(), 1);
    EXPECT_EQ(State().GetPlayerTag().GetText(), "KEL");
    EXPECT_FALSE(GetMessageHandler()->IsEnabled());
    EXPECT_EQ(State().GetCurrentDate().ToString(), "1453.4.29");
    EXPECT_EQ(GameRandomSeed, 1234);
    EXPECT_EQ(GameRandomDrawCount, 0);
    const int32_t machine = m_session.Get()->GetMachineId();
    const auto& commands = m_session.GetPostedCommands();
    ASSERT_EQ(commands.size(), 3u);
    EXPECT_NE(dynamic_cast<const CSetRandomSeed*>(commands[0].get()), nullptr);
    EXPECT_NE(dynamic_cast<const CAddPlayer*>(commands[1].get()), nullptr);
    EXPECT_NE(dynamic_cast<const CSetCountryControllerCommand*>(commands[2].get()), nullptr);
    const std::vector<std::string> posted = Posted();
    EXPECT_NE(posted[0].find("seed=1234 count=0"), std::string::npos) << posted[0];
    EXPECT_NE(posted[1].find("name=\"Mr Human\" machineid=" + std::to_string(machine) + " value=yes"),
              std::string::npos)
        << posted[1];
    EXPECT_NE(posted[2].find("machineid=" + std::to_string(machine) + " country=\"KEL\" }"), std::string::npos)
        << posted[2];
    EXPECT_EQ(posted[2].find("other"), std::string::npos) << posted[2];
    EXPECT_TRUE(m_frontEnd->IsLaunchRequested());
    CLogCapture again;
    Screen().StartChapter(2);
    EXPECT_EQ(HistoryRuns(again), 0u);
    EXPECT_EQ(State().GetTutorialChapter(), 2);
}

// Chapter 8 plays the saved game it names from the tutorial folder; the
// file keeps its read-only mark. Without the file the game stays as it is.
TEST_F(TutorialScreenTest, AChapterWithASavedGameLoadsIt) {
    ASSERT_NO_FATAL_FAILURE(Start());
    const std::string name = Screen().GetTutorial().GetChapter(8)->GetSaveGame();
    ASSERT_FALSE(name.empty());
    {
        CLogCapture capture;
        Button("tutorial_button_2c")->Click();
        EXPECT_EQ(HistoryRuns(capture), 0u);
    }
    EXPECT_EQ(State().GetCurrentDate().ToString(), "1411.4.1");
    EXPECT_TRUE(m_frontEnd->IsLaunchRequested());

    State().SetCurrentDate(CKT7Date("1420.6.1"));
    std::string error;
    const std::string path = m_dir / ("tutorial/" + name);
    ASSERT_TRUE(State().Save(path, error)) << error;
    State().SetCurrentDate(CKT7Date("1411.4.1"));
    namespace fs = std::filesystem;
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    Button("tutorial_button_2c")->Click();
    EXPECT_EQ(State().GetCurrentDate().ToString(), "1420.6.1");
    EXPECT_TRUE(State().IsTutorial());
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::owner_write, fs::perms::none);
    fs::permissions(path, fs::perms::owner_all);
}

// A saved game named outside the tutorial folder is not read: the game
// stays as it is, with an Error line.
TEST_F(TutorialScreenTest, ASavedGameOutsideTheFolderIsNotLoaded) {
    std::filesystem::remove_all(m_dir / "tutorial");
    m_dir.WriteFile("tutorial/a.txt", "country = KEL save_game = \"../outside.kt7\" page = { }");
    ASSERT_NO_FATAL_FAILURE(Start());
    State().SetCurrentDate(CKT7Date("1420.6.1"));
    std::string error;
    ASSERT_TRUE(State().Save(m_dir / "outside.kt7", error)) << error;
    State().SetCurrentDate(CKT7Date("1411.4.1"));
    CLogCapture capture;
    Button("tutorial_button_1a")->Click();
    EXPECT_EQ(State().GetCurrentDate().ToString(), "1411.4.1");
    size_t errors = 0;
    for (const SCapturedLogLine& line : capture.Lines())
        if (line.channel == LOG_ERROR && line.text.find("outside its folder") != std::string::npos) ++errors;
    EXPECT_EQ(errors, 1u);
    EXPECT_TRUE(m_frontEnd->IsLaunchRequested());
}

TEST_F(TutorialScreenTest, BackClearsTheTutorialAndShowsTheMainMenu) {
    ASSERT_NO_FATAL_FAILURE(Start());
    State().SetTutorial(true);
    State().SetTutorialChapter(3);
    Button("back_button")->Click();
    EXPECT_FALSE(State().IsTutorial());
    EXPECT_EQ(State().GetTutorialChapter(), 0);
    EXPECT_EQ(m_frontEnd->GetCurrentViewIndex(), CFrontEnd::VIEW_MAIN_MENU);
}

}  // namespace
