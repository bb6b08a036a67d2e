// The drawn screen's saves on the tiny world: the save panel (the list by
// write time, the proposal, a row's click), the names typed, the question
// before a file is saved over, a save that cannot be written, and the
// autosave's course on this screen (the notice, the day after, none in a
// tutorial, the old autosave kept).
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "game/GameState.h"
#include "game/KT7Application.h"
#include "gui/CheckBox.h"
#include "gui/EditBox.h"
#include "gui/FixedWindow.h"
#include "gui/ScrollingListbox.h"
#include "gui/StandardListboxItem.h"
#include "ingame/ConfirmSave.h"
#include "ingame/HeadlessGame.h"
#include "ingame/InGameIdler.h"
#include "main/StartUp.h"
#include "game/GameGraphicsFactory.h"
#include "main/LoadDatabases.h"
#include "rules/Settings.h"
#include "script/CountryTag.h"
#include "source/main/GameDataCopy.h"
#include "source/main/GeneratedWorldStart.h"
#include "source/main/InGameLaunch.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "system/Input.h"

namespace fs = std::filesystem;

namespace {

std::string ReadFile(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

bool Logged(const CLogCapture& log, const std::string& text) {
    for (const SCapturedLogLine& line : log.Lines())
        if (line.text.find(text) != std::string::npos) return true;
    return false;
}

class InGameSaveTest : public ::testing::Test {
protected:
    void SetUp() override {
        CopyGameData(m_dir);
        m_dir.Enter();
        GetSettings() = CSettings();
        ASSERT_NO_FATAL_FAILURE(StartGeneratedWorld("tiny", m_dir, m_startUp));
        m_screen = LaunchInGameScreen(m_startUp, true, m_result, m_progress, m_frontEnd);
        ASSERT_NE(m_screen, nullptr);
        m_screen->Enter();
        fs::create_directories(Saves());
    }
    void TearDown() override {
        if (m_screen) m_screen->Leave();
        m_frontEnd.reset();
        m_startUp.TearDown();
        DestroyDatabases();
        InstallGameGraphicsFactory(nullptr);
    }

    fs::path Saves() const { return m_dir.Path() / "save games"; }
    CGameState& State() const { return *m_startUp.GetApplication()->GetGameState(); }
    CFixedWindow& Panel() const { return *m_screen->GetMenu()->GetSubWindow("menu_save"); }
    CEditBox& NameBox() const { return *Panel().GetEditBox("game_name"); }
    std::vector<CCheckBox*> Rows() const {
        std::vector<CCheckBox*> rows;
        for (CStandardlistboxItem* row : Panel().GetListbox("games")->GetRows())
            rows.push_back(row->GetWindow()->GetCheckBox("game"));
        return rows;
    }
    void Write(const std::string& name, const std::string& bytes, int32_t ageSeconds) {
        std::ofstream(Saves() / name, std::ios::binary) << bytes;
        fs::last_write_time(Saves() / name, fs::file_time_type::clock::now() - std::chrono::seconds(ageSeconds));
    }
    // Frames until the date moves on by a day (the game clock driven by
    // hand at the fastest speed, the pause left as it is).
    void PassADay() {
        const CKT7Date day = State().GetCurrentDate();
        for (int32_t frame = 0; frame < 50 && State().GetCurrentDate() == day; ++frame) {
            State().AdvanceTime(10.0f);
            m_screen->Update();
        }
        ASSERT_FALSE(State().GetCurrentDate() == day);
    }

    TempDir m_dir;
    CStartUp m_startUp;
    SHeadlessGameResult m_result;
    std::ostringstream m_progress;
    std::unique_ptr<CHeadlessFrontEnd> m_frontEnd;
    CInGameIdler* m_screen = nullptr;
};

TEST_F(InGameSaveTest, ThePanelListsTheSavesNewestFirstAndProposesAName) {
    Write("older.kt7", "a", 100);
    Write("newer.kt7.kt7", "b", 10);
    Write("notes.txt", "c", 5);
    m_screen->OpenSaveDialog();
    EXPECT_TRUE(m_screen->GetMenu()->IsVisible());
    EXPECT_TRUE(Panel().IsVisible());
    EXPECT_FALSE(m_screen->GetMenu()->GetSubWindow("menu_panel")->IsVisible());
    std::vector<std::string> names;
    for (CCheckBox* box : Rows()) names.push_back(box->GetText());
    EXPECT_EQ(names, (std::vector<std::string>{"newer", "older"}));
    EXPECT_EQ(NameBox().GetText(),
              ProposeSaveName(m_screen->GetPlayerTag().GetName(), State().GetCurrentDate(), false));

    // A row's click puts its name into the box and clears the other row.
    Rows()[1]->SetCheckedQuiet();
    Rows()[0]->Check();
    m_screen->OnSaveGameClicked(*Rows()[0]);
    EXPECT_EQ(NameBox().GetText(), "newer");
    EXPECT_FALSE(Rows()[1]->IsChecked());

    // Opened again, the list is built anew.
    m_screen->OpenSaveDialog();
    EXPECT_EQ(Rows().size(), 2u);
}

TEST_F(InGameSaveTest, ATypedNameSavesInsideTheSaveFolderAndTheMenuCloses) {
    m_screen->OpenSaveDialog();
    NameBox().SetText("games/../one");
    m_screen->OnSaveClicked();
    EXPECT_TRUE(fs::exists(Saves() / "games_.._one.kt7"));
    EXPECT_FALSE(fs::exists(m_dir.Path() / "one.kt7"));
    EXPECT_FALSE(m_screen->GetMenu()->IsVisible());
    EXPECT_NE(ReadFile(Saves() / "games_.._one.kt7").find("date="), std::string::npos);

    // A blank name does nothing.
    m_screen->OpenSaveDialog();
    NameBox().SetText("  \t ");
    m_screen->OnSaveClicked();
    EXPECT_TRUE(m_screen->GetMenu()->IsVisible());
    EXPECT_EQ(std::distance(fs::directory_iterator(Saves()), fs::directory_iterator()), 1);
}

// The busy cursor shows while the screen writes a save; the normal one
// follows, whatever the pointer showed before.
TEST_F(InGameSaveTest, SavingShowsTheBusyCursorThenTheNormalOne) {
    CMouse& mouse = *m_startUp.GetApplication()->GetMouse();
    {
        const CKT7Idler::CBusyCursor busy(*m_screen);
        EXPECT_EQ(mouse.GetCursor(), CKT7Idler::CBusyCursor::kBusy);
    }
    EXPECT_EQ(mouse.GetCursor(), CKT7Idler::CBusyCursor::kNormal);

    mouse.SetCursor(4);
    EXPECT_TRUE(m_screen->WriteSaveGame((Saves() / "cursor.kt7").string()));
    EXPECT_EQ(mouse.GetCursor(), CKT7Idler::CBusyCursor::kNormal);
}

TEST_F(InGameSaveTest, AnExistingFileIsSavedOverOnlyOnceAgreed) {
    Write("one.kt7", "the old save", 100);
    m_screen->OpenSaveDialog();
    NameBox().SetText("one");
    const size_t before = m_screen->GetUpdateableCount();
    m_screen->OnSaveClicked();
    // The question is asked; nothing is written yet.
    EXPECT_EQ(m_screen->GetUpdateableCount(), before + 1);
    EXPECT_EQ(ReadFile(Saves() / "one.kt7"), "the old save");

    CConfirmSave declined(*m_screen, "one.kt7");
    EXPECT_EQ(declined.GetSaveName(), "one.kt7");
    declined.OnDecline();
    EXPECT_TRUE(declined.IsFinished());
    EXPECT_EQ(ReadFile(Saves() / "one.kt7"), "the old save");

    CConfirmSave agreed(*m_screen, "one.kt7");
    agreed.OnAgree();
    EXPECT_TRUE(agreed.IsFinished());
    EXPECT_NE(ReadFile(Saves() / "one.kt7").find("date="), std::string::npos);
    EXPECT_FALSE(m_screen->GetMenu()->IsVisible());
}

TEST_F(InGameSaveTest, ASaveThatCannotBeWrittenIsShownAndLeavesTheOldFile) {
    Write("good.kt7", "the good save", 100);
    // Its temporary cannot be made: a folder stands in its place.
    fs::create_directories(Saves() / "good.kt7.tmp");
    CLogCapture log;
    const size_t before = m_screen->GetUpdateableCount();
    m_screen->OpenSaveDialog();
    EXPECT_FALSE(m_screen->WriteSaveGame("save games\\good.kt7"));
    EXPECT_TRUE(Logged(log, "Failed to write save file File exception: "));
    // The SAVE_FAILED dialog.
    EXPECT_EQ(m_screen->GetUpdateableCount(), before + 1);
    EXPECT_EQ(ReadFile(Saves() / "good.kt7"), "the good save");
    EXPECT_FALSE(m_screen->GetMenu()->IsVisible());
}

// The request shows the notice on the next frame; the save holds the day
// after and is written once that day is settled, also while paused frames
// pass; the second keeps the first as the old autosave.
TEST_F(InGameSaveTest, TheAutosaveHoldsTheDayAfterItsNoticeAndKeepsTheLastOne) {
    m_screen->SetAutosaveRequest(true);
    m_screen->Update();
    EXPECT_TRUE(m_screen->IsAutosaveNoticeShown());
    const CKT7Date asked = State().GetCurrentDate();
    for (int32_t frame = 0; frame < 3; ++frame) m_screen->Update();
    EXPECT_FALSE(fs::exists(Saves() / "autosave.kt7"));
    ASSERT_NO_FATAL_FAILURE(PassADay());
    for (int32_t frame = 0; frame < 5 && m_screen->HasAutosaveRequest(); ++frame) m_screen->Update();
    EXPECT_FALSE(m_screen->IsAutosaveNoticeShown());
    const std::string first = ReadFile(Saves() / "autosave.kt7");
    CKT7Date after = asked;
    after.AddDays(1);
    EXPECT_NE(first.find("date=\"" + after.ToString() + "\""), std::string::npos) << after.ToString();
    EXPECT_FALSE(fs::exists(Saves() / "oldautosave.kt7"));

    m_screen->SetAutosaveRequest(true);
    m_screen->Update();
    ASSERT_NO_FATAL_FAILURE(PassADay());
    for (int32_t frame = 0; frame < 5 && m_screen->HasAutosaveRequest(); ++frame) m_screen->Update();
    EXPECT_EQ(ReadFile(Saves() / "oldautosave.kt7"), first);
    EXPECT_NE(ReadFile(Saves() / "autosave.kt7"), first);
}

// The month's rule on this screen: the setting decides, a tutorial never
// autosaves, and a month not due drops a request not yet written.
TEST_F(InGameSaveTest, TheMonthsRuleFollowsTheSettingAndNeverSavesATutorial) {
    GetSettings().SetAutosaveInterval(AUTOSAVE_MONTHLY);
    m_screen->OnNewMonth();
    EXPECT_TRUE(m_screen->HasAutosaveRequest());
    State().SetTutorial(true);
    m_screen->OnNewMonth();
    EXPECT_FALSE(m_screen->HasAutosaveRequest());
    State().SetTutorial(false);
    GetSettings().SetAutosaveInterval(AUTOSAVE_NEVER);
    m_screen->SetAutosaveRequest(true);
    m_screen->Update();
    m_screen->OnNewMonth();
    EXPECT_FALSE(m_screen->HasAutosaveRequest());
    EXPECT_FALSE(m_screen->IsAutosaveNoticeShown());
}

}  // namespace
