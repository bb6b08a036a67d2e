/*
 * Writes small decision files to a temporary folder, loads them through the decision manager and
 * checks its tables, its lookups and the log lines. The manager is one shared object that keeps
 * what it has loaded, so the fixture destroys it around each test. Loading several files in one
 * call shows that they add to the same tables and that trouble in one does not stop the next.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "script/Condition.h"
#include "script/Decision.h"
#include "script/Effect.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

class DecisionLoadTest : public ::testing::Test {
protected:
    // Done before the test as well as after it, so that decisions loaded earlier by something else
    // cannot show up in the expected lists.
    void SetUp() override { DestroyDecisionManager(); }
    void TearDown() override { DestroyDecisionManager(); }

    // Writes the files and loads them in the order given; answers the log
    // lines as "<channel>|<text>".
    std::vector<std::string> Load(const std::vector<std::pair<std::string, std::string>>& files) {
        // All files are written first and then loaded in one call, in the order of the list.
        std::vector<std::string> paths;
        for (const auto& [name, text] : files) {
            m_dir.WriteFile(name, text);
            paths.push_back(m_dir / name);
        }
        CLogCapture capture;
        GetDecisionManager().Load(paths);
        std::vector<std::string> lines;
        // The channel number goes in front of the text, so one string comparison covers both.
        for (const auto& line : capture.Lines()) lines.push_back(std::to_string(line.channel) + "|" + line.text);
        return lines;
    }
    std::vector<std::string> Names(CDecisionManager::ECategory category) const {
        std::vector<std::string> names;
        for (const auto& decision : GetDecisionManager().GetDecisions(category)) names.push_back(decision->GetName());
        return names;
    }

    TempDir m_dir;
};

TEST_F(DecisionLoadTest, EachFileLogsItsCount) {
    // The count is per file and over all tables: b.txt has one province decision and no religion
    // decision, giving 1. An empty file still logs its line, with 0.
    const auto lines = Load({{"a.txt", "country_decisions = { a = { } b = { effect = { } } }\r\n"},
                             {"b.txt", "province_decisions = { c = { } }\r\nreligion_decisions = { }\r\n"},
                             {"c.txt", ""}});
    EXPECT_EQ(lines, (std::vector<std::string>{"65536|Decisions loaded " + (m_dir / "a.txt") + "' #2\n",
                                               "65536|Decisions loaded " + (m_dir / "b.txt") + "' #1\n",
                                               "65536|Decisions loaded " + (m_dir / "c.txt") + "' #0\n"}));
    EXPECT_EQ(Names(CDecisionManager::COUNTRY_DECISIONS), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(Names(CDecisionManager::PROVINCE_DECISIONS), (std::vector<std::string>{"c"}));
    // A name is found in its own table only; the three-table lookup finds it.
    EXPECT_EQ(GetDecisionManager().FindCountryDecision("c"), nullptr);
    ASSERT_NE(GetDecisionManager().FindDecision("c"), nullptr);
    EXPECT_EQ(GetDecisionManager().FindDecision("c")->GetName(), "c");
}

TEST_F(DecisionLoadTest, ACorruptEntryStopsItsFileOnly) {
    const auto lines = Load({{"a.txt", "country_decisions = { a = { } }\r\nbogus = { x = 1 }\r\n"
                                       "province_decisions = { lost = { } }\r\n"},
                             {"b.txt", "religion_decisions = { r = { } }\r\n"}});
    // The corrupt entry does not undo what came before it: a is kept and counted, while lost,
    // which follows bogus, is never read. The third line is the count of b.txt.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "65539|Corrupt Decision Table Entry - bogus in " + (m_dir / "a.txt") + "\n");
    EXPECT_EQ(lines[1], "65536|Decisions loaded " + (m_dir / "a.txt") + "' #1\n");
    EXPECT_EQ(Names(CDecisionManager::PROVINCE_DECISIONS), std::vector<std::string>{});
    EXPECT_EQ(Names(CDecisionManager::RELIGION_DECISIONS), (std::vector<std::string>{"r"}));
}

TEST_F(DecisionLoadTest, DuplicatesStayListedAndTheLastIsFound) {
    Load({{"a.txt", "country_decisions = { twin = { effect = { } } twin = { effect = { treasury = 1 } } }\r\n"}});
    EXPECT_EQ(Names(CDecisionManager::COUNTRY_DECISIONS), (std::vector<std::string>{"twin", "twin"}));
    const CDecision* found = GetDecisionManager().FindCountryDecision("twin");
    ASSERT_NE(found, nullptr);
    // Compares addresses, because both entries have the same name: the lookup must give the second
    // one. The next check shows that lookups respect case.
    EXPECT_EQ(found, GetDecisionManager().GetDecisions(CDecisionManager::COUNTRY_DECISIONS)[1].get());
    EXPECT_EQ(GetDecisionManager().FindCountryDecision("Twin"), nullptr);
}

TEST_F(DecisionLoadTest, IgnoredKeysSkipTheirWholeValue) {
    Load({{"a.txt", "country_decisions = {\r\n"
                    "  d = { junk = { effect = { treasury = 9 } potential = { } } note = hello\r\n"
                    "        effect = { treasury = 1 prestige = 2 } }\r\n"
                    "  e = { }\r\n"
                    "}\r\n"}});
    EXPECT_EQ(Names(CDecisionManager::COUNTRY_DECISIONS), (std::vector<std::string>{"d", "e"}));
    // The two are treasury and prestige. The effect nested in junk must not add to them, and e
    // being listed shows that reading resumed at the right brace.
    EXPECT_EQ(GetDecisionManager().FindCountryDecision("d")->GetEffect().GetChildCount(), 2u);
}

TEST_F(DecisionLoadTest, AMissingFileIsLoggedAndCountsNone) {
    const auto lines = Load({});
    EXPECT_TRUE(lines.empty());
    CLogCapture capture;
    GetDecisionManager().Load({m_dir / "missing.txt"});
    // A missing file adds one line before the usual count. Only the count line's text is compared.
    ASSERT_EQ(capture.Lines().size(), 2u);
    EXPECT_EQ(capture.Lines()[1].text, "Decisions loaded " + (m_dir / "missing.txt") + "' #0\n");
}

}  // namespace
