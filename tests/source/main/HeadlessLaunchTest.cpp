// The headless front end's start: the game launches inside the start
// command's execution (the set-up commands go through the session as the
// set-up screen's would), and only the switch of screens waits for the end
// of the frame.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "commands/RegisterCommands.h"
#include "country/CountryDatabase.h"
#include "game/GameState.h"
#include "game/KT7Application.h"
#include "ingame/HeadlessGame.h"
#include "main/ApplicationInit.h"
#include "main/LoadDatabases.h"
#include "main/StartUp.h"
#include "map/Map.h"
#include "rules/Settings.h"
#include "session/Session.h"
#include "source/main/GameDataCopy.h"
#include "source/main/GeneratedWorldStart.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "system/System.h"
#include "system/WindowSystem.h"

namespace {

class HeadlessLaunchTest : public ::testing::Test {
protected:
    void SetUp() override {
        CopyGameData(m_dir);
        m_dir.Enter();
        GetSettings() = CSettings();
    }
    void TearDown() override {
        m_startUp.TearDown();
        DestroyDatabases();
    }
    TempDir m_dir;
    CStartUp m_startUp;
};

TEST_F(HeadlessLaunchTest, TheGameStartsInsideTheStartCommandAndTheScreenSwitchesAfterTheFrame) {
    ASSERT_NO_FATAL_FAILURE(StartGeneratedWorld("tiny", m_dir, m_startUp));
    RegisterCommands();
    SetWindowSystem(std::make_unique<CNullWindowSystem>());
    m_startUp.CreateApplication();
    CKT7Application& application = *m_startUp.GetApplication();
    SetUpStartingGameState();
    CGameState& state = *application.GetGameState();
    const CCountryTag played = GetCountryDatabase()->FindTag("VEL");
    ASSERT_TRUE(played.IsValid());
    // The new game's screen hands the history to the game objects once.
    int transfers = 0;
    CKT7Application::SHistoryHooks hooks = application.GetHistoryHooks();
    hooks.transfer = [&transfers] { ++transfers; };
    application.SetHistoryHooks(hooks);

    SHeadlessGameOptions options;
    options.play = "VEL";
    options.seed = 11;
    SHeadlessGameResult result;
    std::ostringstream progress;
    auto frontEnd = std::make_unique<CHeadlessFrontEnd>(application, options, result, progress);
    frontEnd->Enter();
    // Posted, not yet executed: nothing has started.
    EXPECT_FALSE(state.IsInGame());
    EXPECT_EQ(state.GetCurrentScreen(), frontEnd.get());

    // The frame's session update executes addplayer, set_controller,
    // setrandom and startgame in order; the start runs inside the last,
    // under its two loading texts.
    std::vector<std::string> loadingTexts;
    {
        CLogCapture log;
        application.UpdateSessions();
        for (const SCapturedLogLine& line : log.Lines())
            if (line.channel == LOG_APPLICATION_DEBUG && line.text.rfind("Loading screen ", 0) == 0)
                loadingTexts.push_back(line.text);
    }
    EXPECT_EQ(loadingTexts, (std::vector<std::string>{"Loading screen LOAD_GFX", "Loading screen ADAPTING_HISTORY"}));
    EXPECT_TRUE(result.launched);
    EXPECT_TRUE(state.IsInGame());
    EXPECT_EQ(state.GetRandomSeed(), 11);
    EXPECT_EQ(state.GetPlayerTag(), played);
    EXPECT_EQ(state.GetCountryController(played), CONTROLLER_LOCAL_HUMAN);
    ASSERT_EQ(state.GetPlayers().size(), 1u);
    EXPECT_EQ(state.GetPlayers()[0].name, "MrHuman");
    // Every country nobody plays has its opponent, the played one none.
    EXPECT_FALSE(state.GetOpponents().empty());
    EXPECT_FALSE(state.HasAI(played));
    EXPECT_TRUE(application.HasGraphicalMap());
    EXPECT_EQ(transfers, 1);
    // The game's screen is the in-game one already; the application's
    // current screen changes only at the frame's end.
    EXPECT_NE(dynamic_cast<CHeadlessInGame*>(state.GetCurrentScreen()), nullptr);
    EXPECT_EQ(dynamic_cast<CHeadlessInGame*>(application.GetIdler()), nullptr);
    frontEnd.reset();
}

}  // namespace
