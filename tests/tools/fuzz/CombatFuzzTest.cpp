// The combat fuzz target's promises hold for its writer-made seeds, its
// committed corpus and every input fuzzing once found failing, on the tiny
// world the target itself reads into.
#include <gtest/gtest.h>

#include <string>

#include "CorpusFiles.h"
#include "fuzz/combat/CombatHarness.h"
#include "support/TempDir.h"

namespace {

class CombatFuzzTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_dir = new TempDir();
        std::string error;
        s_started = StartCombatFuzzWorld(std::string(KT7_SOURCE_DIR) + "/data", s_dir->Path().string(), error);
        s_error = error;
    }
    static void TearDownTestSuite() {
        StopCombatFuzzWorld();
        delete s_dir;
        s_dir = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(s_started) << s_error; }

    static std::string RunCombatTarget(const std::string& bytes) {
        return FuzzCombatBlocks(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    }

    static TempDir* s_dir;
    static bool s_started;
    static std::string s_error;
};

TempDir* CombatFuzzTest::s_dir = nullptr;
bool CombatFuzzTest::s_started = false;
std::string CombatFuzzTest::s_error;

TEST_F(CombatFuzzTest, SeedsKeepThePromises) {
    const auto seeds = MakeCombatSeeds();
    for (const auto& [name, bytes] : seeds) EXPECT_EQ(RunCombatTarget(bytes), "") << name;
    // The land battle stands in its rows with units on both sides, and the
    // copy with a retreat row keeps it; the siege keeps its own rows.
    ASSERT_EQ(seeds.size(), 14u);
    EXPECT_EQ(seeds[0].first, "writer-land.txt");
    for (const char* part : {"land_combat={", "attacker={", "defender={", "unit={", "front={", "back={", "infantry="})
        EXPECT_NE(seeds[0].second.find(part), std::string::npos) << part;
    EXPECT_EQ(seeds[2].first, "writer-land-retreat.txt");
    EXPECT_NE(seeds[2].second.find("retreat={"), std::string::npos);
    EXPECT_EQ(seeds[3].first, "writer-siege.txt");
    for (const char* part : {"siege_combat={", "unit={", "result=0"})
        EXPECT_NE(seeds[3].second.find(part), std::string::npos) << part;
    // The stepped naval battle is saved placed, days into the fight.
    EXPECT_EQ(seeds[7].first, "writer-naval-day.txt");
    EXPECT_EQ(seeds[7].second.find("day=-1"), std::string::npos);
    EXPECT_EQ(seeds[7].second.find("positioning=0.000"), std::string::npos);
    // The stepped sieges behind the land's walls: one counting its days to
    // the next roll, one storming with its dice rolled on a day it keeps.
    EXPECT_EQ(seeds[9].first, "writer-siege-day.txt");
    EXPECT_NE(seeds[9].second.find("day=11"), std::string::npos);
    EXPECT_EQ(seeds[9].second.find("assault=yes"), std::string::npos);
    EXPECT_EQ(seeds[11].first, "writer-siege-storm.txt");
    for (const char* part : {"assault=yes", "date=", "controller="})
        EXPECT_NE(seeds[11].second.find(part), std::string::npos) << part;
}

TEST_F(CombatFuzzTest, CorpusAndRegressionsKeepThePromises) {
    const auto files = ReadCorpusFiles("Combat");
    for (const auto& [path, bytes] : files) EXPECT_EQ(RunCombatTarget(bytes), "") << path;
    EXPECT_GE(files.size(), 8u);
}

}  // namespace
