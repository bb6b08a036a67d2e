// The autosave's course in a networked game, as every in-game screen runs
// it: only the authority decides at the month (doautosave yes) and writes;
// it ends the save with doautosave no, also after a failed write; a client
// sets nothing of its own and shows the notice from the one command to the
// other.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "commands/ControlCommands.h"
#include "game/GameState.h"
#include "ingame/KT7Idler.h"
#include "rules/KT7Date.h"
#include "rules/Settings.h"
#include "support/RecordingSession.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

class CAutosavingScreen : public CKT7Idler {
public:
    explicit CAutosavingScreen(CSession* session) : CKT7Idler(session) {}
    using CKT7Idler::ApplyMonthlyAutosave;
    using CKT7Idler::RunAutosaveStep;
};

class AutosaveCourseTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir.Enter();
        fs::create_directories(m_dir.Path() / "save games");
        GetSettings() = CSettings();
        GetSettings().SetAutosaveInterval(AUTOSAVE_MONTHLY);
        m_state.SetCurrentDate(CKT7Date("1444.2.1"));
    }
    void NextDay() {
        CKT7Date date = m_state.GetCurrentDate();
        date.AddDays(1);
        m_state.SetCurrentDate(date);
    }
    std::vector<bool> Posted(const CRecordingSession& session) const {
        std::vector<bool> requests;
        for (const CAutosave* command : session.GetPostedOf<CAutosave>()) requests.push_back(command->GetRequest());
        return requests;
    }

    TempDir m_dir;
    CGameState m_state;
};

TEST_F(AutosaveCourseTest, TheHostDecidesWritesAndEndsTheSave) {
    CRecordingSession session(true);
    CAutosavingScreen screen(session.Get());
    ASSERT_TRUE(screen.IsMultiplayer());
    screen.ApplyMonthlyAutosave(m_state);
    // The request waits for the command's execution, as on every machine.
    EXPECT_EQ(Posted(session), std::vector<bool>{true});
    EXPECT_FALSE(screen.HasAutosaveRequest());
    screen.SetAutosaveRequest(true);
    EXPECT_FALSE(screen.RunAutosaveStep(m_state));
    EXPECT_TRUE(screen.IsAutosaveNoticeShown());
    EXPECT_FALSE(screen.RunAutosaveStep(m_state));
    NextDay();
    EXPECT_TRUE(screen.RunAutosaveStep(m_state));
    EXPECT_TRUE(fs::exists(m_dir.Path() / "save games" / "autosave.kt7"));
    EXPECT_EQ(Posted(session), (std::vector<bool>{true, false}));
    EXPECT_FALSE(screen.IsAutosaveNoticeShown());

    // Its end is posted also when the write fails.
    fs::create_directories(m_dir.Path() / "save games" / "autosave.kt7.tmp");
    screen.SetAutosaveRequest(true);
    screen.RunAutosaveStep(m_state);
    NextDay();
    EXPECT_FALSE(screen.RunAutosaveStep(m_state));
    EXPECT_EQ(Posted(session), (std::vector<bool>{true, false, false}));

    // No autosave in a tutorial, nor in a month the setting does not ask.
    m_state.SetTutorial(true);
    screen.ApplyMonthlyAutosave(m_state);
    m_state.SetTutorial(false);
    GetSettings().SetAutosaveInterval(AUTOSAVE_YEARLY);
    screen.ApplyMonthlyAutosave(m_state);
    EXPECT_EQ(Posted(session).size(), 3u);
}

TEST_F(AutosaveCourseTest, AClientShowsTheNoticeFromTheHostsStartToItsEndAndWritesNothing) {
    CRecordingSession session(false);
    CAutosavingScreen screen(session.Get());
    screen.ApplyMonthlyAutosave(m_state);
    EXPECT_TRUE(Posted(session).empty());
    EXPECT_FALSE(screen.HasAutosaveRequest());
    // doautosave yes executed.
    screen.SetAutosaveRequest(true);
    for (int32_t day = 0; day < 3; ++day) {
        EXPECT_FALSE(screen.RunAutosaveStep(m_state));
        EXPECT_TRUE(screen.IsAutosaveNoticeShown());
        NextDay();
    }
    // Its own month rule leaves the host's save alone.
    screen.ApplyMonthlyAutosave(m_state);
    EXPECT_TRUE(screen.IsAutosaveNoticeShown());
    // doautosave no executed.
    screen.SetAutosaveRequest(false);
    EXPECT_FALSE(screen.IsAutosaveNoticeShown());
    EXPECT_FALSE(fs::exists(m_dir.Path() / "save games" / "autosave.kt7"));
    EXPECT_TRUE(Posted(session).empty());
}

}  // namespace
