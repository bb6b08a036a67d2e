/*
 * Writes small mission files to a temporary directory, loads them through the shared mission
 * database and checks the entries, the lookup by name and the logged lines. The database outlives
 * a single test, so it is destroyed before and after each one. Its entries begin with a null
 * mission that comes from no file, so lists and counts here are one longer than the missions read.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "data/Keywords.h"
#include "script/Condition.h"
#include "script/MeanTimeToHappen.h"
#include "script/Mission.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "system/Log.h"

namespace {

class MissionLoadTest : public ::testing::Test {
protected:
    void SetUp() override { DestroyMissionDatabase(); }
    void TearDown() override { DestroyMissionDatabase(); }

    // Writes the files and loads them in the order given; answers the log
    // lines as "<channel>|<text>".
    std::vector<std::string> Load(const std::vector<std::pair<std::string, std::string>>& files) {
        std::vector<std::string> paths;
        for (const auto& [name, text] : files) {
            m_dir.WriteFile(name, text);
            paths.push_back(m_dir / name);
        }
        // The capture starts only after the files are written and ends with this function, so the
        // lines returned are those logged by the load itself.
        CLogCapture capture;
        GetMissionDatabase().Load(paths);
        std::vector<std::string> lines;
        for (const auto& line : capture.Lines()) lines.push_back(std::to_string(line.channel) + "|" + line.text);
        return lines;
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const CMission* mission : GetMissionDatabase().GetEntries()) names.push_back(mission->GetName());
        return names;
    }
    const CMission& Found(const std::string& name) const {
        const CMission* mission = GetMissionDatabase().Find(name);
        EXPECT_NE(mission, nullptr) << name;
        // gtest's ASSERT macros return without a value and cannot be used in a function that
        // returns one. The failure is therefore recorded with EXPECT, and the null mission stands
        // in so that the caller's next checks do not dereference null.
        return mission ? *mission : GetNullMission();
    }

    TempDir m_dir;
};

TEST_F(MissionLoadTest, TheNullMissionComesFirstAndIsNoRealMission) {
    Load({});
    ASSERT_EQ(Names(), std::vector<std::string>{"no_mission"});
    EXPECT_FALSE(GetMissionDatabase().GetEntries()[0]->IsRealMission());
    EXPECT_EQ(GetMissionDatabase().Find("no_mission"), &GetNullMission());
}

TEST_F(MissionLoadTest, EachFileLogsItsCountAndADuplicateIsLoggedKeptAndShadows) {
    const auto lines = Load({{"a.txt", "twin = { type = our_provinces }\r\nsolo = { }\r\n"},
                             {"b.txt", "twin = { type = neighbor_countries }\r\n"}});
    // The duplicate is logged while b.txt is being read, hence before that file's own count, and
    // it is still counted there. The null mission is not in the #2 of a.txt.
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "65536|Missions loaded " + (m_dir / "a.txt") + "' #2\n",
                         std::to_string(LOG_ERROR) + "|Duplicate mission tag 'twin' in " + (m_dir / "b.txt") + "\n",
                         "65536|Missions loaded " + (m_dir / "b.txt") + "' #1\n"}));
    EXPECT_EQ(Names(), (std::vector<std::string>{"no_mission", "twin", "solo", "twin"}));
    EXPECT_EQ(Found("twin").GetTargetType(), CMission::TARGET_NEIGHBOR_COUNTRIES);
    // Both twins stay in the list, but the lookup answers the later one, entry 3. Names are
    // matched by exact case, so "Twin" finds nothing.
    EXPECT_EQ(&Found("twin"), GetMissionDatabase().GetEntries()[3]);
    EXPECT_EQ(GetMissionDatabase().Find("Twin"), nullptr);
    EXPECT_TRUE(Found("solo").IsRealMission());
}

// Every kind's keyword; anything else (a number, an unknown word, a block)
// gives no target kind.
TEST_F(MissionLoadTest, TheTargetKindComesFromItsKeyword) {
    // The numbers are written out to pin the value of each kind, so reordering the kinds fails
    // here. The text "7" gives 0 and not neighbor_countries: a kind is never taken from its
    // number.
    const std::pair<const char*, int32_t> cases[] = {
        {"our_provinces", 1},    {"neighbor_provinces", 2}, {"empty_provinces", 3}, {"enemy_provinces", 4},
        {"sea_zones", 5},        {"all_cots", 6},           {"neighbor_countries", 7}, {"rival_countries", 8},
        {"threat_countries", 9}, {"war_countries", 10},     {"elector_countries", 11}, {"7", 0},
        {"somewhere", 0},        {"{ our_provinces }", 0},
    };
    std::string text;
    for (size_t i = 0; i < std::size(cases); ++i)
        text += "m" + std::to_string(i) + " = { type = " + cases[i].first + " }\r\n";
    Load({{"a.txt", text}});
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].first);
        EXPECT_EQ(Found("m" + std::to_string(i)).GetTargetType(), cases[i].second);
    }
    EXPECT_EQ(Names().size(), std::size(cases) + 1);
}

// An unknown key is passed over whole, block and all, and logged: the inner
// `type` does not count and the mission's later keys stay its own.
TEST_F(MissionLoadTest, AnUnknownKeySkipsItsWholeValue) {
    const auto lines = Load({{"a.txt", "m = {\r\n  foo = { type = our_provinces }\r\n  type = sea_zones\r\n"
                                       "  note = hello\r\n  effect = { }\r\n}\r\nnext = { }\r\n"}});
    EXPECT_EQ(Names(), (std::vector<std::string>{"no_mission", "m", "next"}));
    EXPECT_EQ(Found("m").GetTargetType(), CMission::TARGET_SEA_ZONES);
    // One line names both unknown keys of the file, so `foo` and `note` are looked for in the same
    // line and the count stays 1. Searching with rfind from position 0 matches only at the start
    // of the line.
    int32_t errors = 0;
    for (const std::string& line : lines)
        if (line.rfind(std::to_string(LOG_OSTREVAINE_ERROR) + "|", 0) == 0) {
            ++errors;
            EXPECT_NE(line.find("foo"), std::string::npos) << line;
            EXPECT_NE(line.find("note"), std::string::npos) << line;
        }
    EXPECT_EQ(errors, 1);
}

// A value where a mission's block belongs, or a stray closing brace, is
// logged and passed over; the file's other missions load.
TEST_F(MissionLoadTest, ATopLevelValueOrBraceIsNoMission) {
    const auto lines = Load({{"a.txt", "first = { }\r\nloose = 5\r\n}\r\nsecond = { type = all_cots }\r\n"}});
    EXPECT_EQ(Names(), (std::vector<std::string>{"no_mission", "first", "second"}));
    EXPECT_EQ(Found("second").GetTargetType(), CMission::TARGET_ALL_COTS);
    // The three lines are one for `loose`, one for the stray brace and the file's count, which
    // takes in only `first` and `second`.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[0].find("loose"), std::string::npos) << lines[0];
    EXPECT_EQ(lines[2], "65536|Missions loaded " + (m_dir / "a.txt") + "' #2\n");
}

// A block key given twice adds the second block's entries to the first's.
TEST_F(MissionLoadTest, ABlockGivenTwiceAddsUp) {
    Load({{"a.txt", "m = { allow = { AND = { } } success = { OR = { } } allow = { NOT = { } AND = { } }\r\n"
                    "      chance = { factor = 4 } }\r\n"}});
    const CMission& mission = Found("m");
    // The first `allow` brings one entry and the second two, which makes 3, and the `success`
    // block between them does not break the adding up. `abort` is not given and is an empty block,
    // not a missing one.
    EXPECT_EQ(mission.GetAllow().GetChildCount(), 3u);
    EXPECT_EQ(mission.GetSuccess().GetChildCount(), 1u);
    EXPECT_EQ(mission.GetAbort().GetChildCount(), 0u);
    EXPECT_EQ(mission.GetChance().GetDays(), 4);
    // The three text keys are not in the file; they are built from the mission's name and a fixed
    // ending.
    EXPECT_EQ(mission.GetTitleKey(), "m_title");
    EXPECT_EQ(mission.GetDescKey(), "m_desc");
    EXPECT_EQ(mission.GetHeaderKey(), "m_header");
}

}  // namespace
