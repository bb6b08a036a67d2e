/*
 * Loads decision files from a game folder and from a mod that extends it, and checks which files
 * are read, in what order and what they yield. The directory tree is written to a temporary folder
 * first, then the mod is loaded, then the decisions, as each step relies on the one before.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "rules/DataFolders.h"
#include "script/Decision.h"
#include "script/keywords/DecisionFiles.h"
#include "support/DiscOnlySystem.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "system/Log.h"
#include "system/System.h"

namespace {

class DecisionFilesTest : public ::testing::Test {
protected:
    // The folder is entered first because the paths used later are relative to it.
    void SetUp() override {
        m_dir.Enter();
        SetSystem(std::make_unique<CDiscOnlySystem>());
        CreateDirectorySettings();
    }
    // Takes things down in the reverse order of SetUp, the system last.
    void TearDown() override {
        DestroyDecisionManager();
        DestroyDirectorySettings();
        ShutdownSystem();
    }
    TempDir m_dir;
};

TEST_F(DecisionFilesTest, AnExtendingModHidesTheGameFileOfItsNameInAnyCase) {
    m_dir.WriteFile("decisions/Alpha.txt", "country_decisions = { game_alpha = { } }\r\n");
    m_dir.WriteFile("decisions/beta.TXT", "country_decisions = { game_beta = { } }\r\n");
    // Ends in .bak, so it is not read, while beta.TXT is: the extension is matched without regard
    // to case.
    m_dir.WriteFile("decisions/notes.txt.bak", "country_decisions = { stray = { } }\r\n");
    m_dir.WriteFile("mod/m/decisions/ALPHA.txt", "country_decisions = { mod_alpha = { } mod_two = { } }\r\n");
    m_dir.WriteFile("mod/m/decisions/gamma.txt", "province_decisions = { mod_gamma = { } }\r\n");
    m_dir.WriteFile("mod/m.mod", "extend = decisions\r\n");
    ASSERT_TRUE(GetDirectorySettings()->LoadMod("m"));
    CLogCapture capture;
    LoadDecisionFiles();
    // Game files come before mod files, and decisions/Alpha.txt is gone because the mod has
    // ALPHA.txt. The number after # counts the decisions in the file, 2 for ALPHA.txt.
    std::vector<std::string> lines;
    for (const auto& line : capture.Lines())
        if (line.channel == LOG_SETUP) lines.push_back(line.text);
    // Each named as the file system names it.
    EXPECT_EQ(lines, (std::vector<std::string>{"Decisions loaded decisions/beta.TXT' #1\n",
                                               "Decisions loaded mod/m/decisions/ALPHA.txt' #2\n",
                                               "Decisions loaded mod/m/decisions/gamma.txt' #1\n"}));
    std::vector<std::string> names;
    for (const auto& decision : GetDecisionManager().GetDecisions(CDecisionManager::COUNTRY_DECISIONS))
        names.push_back(decision->GetName());
    // mod_gamma is missing as it is a province decision, kept in another list.
    EXPECT_EQ(names, (std::vector<std::string>{"game_beta", "mod_alpha", "mod_two"}));
}

}  // namespace
