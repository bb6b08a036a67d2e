// The player-command fuzz target's promises hold for its writer-made seeds,
// its committed corpus, every input fuzzing once found failing and a table of
// malformed frames, on the tiny world the target starts; its seeds reach
// execution, and each input meets the same game.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "CorpusFiles.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "fuzz/playercommands/PlayerCommandHarness.h"
#include "game/GameState.h"
#include "support/TempDir.h"

namespace {

std::string RunPlayerCommandFuzz(const std::string& bytes) {
    return FuzzPlayerCommandFrame(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

class PlayerCommandFuzzWorldTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_dir = new TempDir();
        std::string error;
        s_started = StartPlayerCommandFuzzWorld(std::string(KT7_SOURCE_DIR) + "/data", s_dir->Path().string(), error);
        s_error = error;
    }
    static void TearDownTestSuite() {
        StopPlayerCommandFuzzWorld();
        delete s_dir;
        s_dir = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(s_started) << s_error; }

    static TempDir* s_dir;
    static bool s_started;
    static std::string s_error;
};

TempDir* PlayerCommandFuzzWorldTest::s_dir = nullptr;
bool PlayerCommandFuzzWorldTest::s_started = false;
std::string PlayerCommandFuzzWorldTest::s_error;

// Every seed keeps the promises; filled orders run (the world's first
// country borrows, recruits, changes its maintenance), and after each the
// game is the one the world started with.
TEST_F(PlayerCommandFuzzWorldTest, SeedsCorpusAndRegressionsKeepThePromises) {
    const CCountry* first = nullptr;
    for (int32_t index = 1; index < GetCountryDatabase()->GetCount() && !first; ++index)
        if (const CCountry* country = GetCountryDatabase()->GetCountryByIndex(index); country && country->GetCapital() > 0)
            first = country;
    ASSERT_NE(first, nullptr);
    const size_t loans = first->GetLoans().size();
    const size_t leaders = first->GetLeaders().size();

    const int64_t before = GetExecutedPlayerCommandCount();
    const auto seeds = MakePlayerCommandSeeds();
    EXPECT_GE(seeds.size(), 60u);
    for (const auto& [name, bytes] : seeds) EXPECT_EQ(RunPlayerCommandFuzz(bytes), "") << name;
    EXPECT_GE(GetExecutedPlayerCommandCount() - before, 10);
    EXPECT_EQ(first->GetLoans().size(), loans);
    EXPECT_EQ(first->GetLeaders().size(), leaders);

    const auto files = ReadCorpusFiles("PlayerCommands");
    EXPECT_GE(files.size(), 60u);
    for (const auto& [path, bytes] : files) EXPECT_EQ(RunPlayerCommandFuzz(bytes), "") << path;
}

// The orders that reshape units or act where a unit stands each reach
// execution through one of their filled seeds on the arranged world, so the
// fuzzer starts from frames the authority carries out, not only refusals.
TEST_F(PlayerCommandFuzzWorldTest, UnitOrdersReachExecutionFromTheirSeeds) {
    const char* const orders[] = {"merge_units",      "reinforce",        "consolidate",    "transfer_subunit",
                                  "disband_regiment", "detach_blockade", "detach_merc",
                                  "rename_unit",      "rename_sub_unit",  "attack_natives", "burn_colony",
                                  "seize_colony",     "scorch_earth",     "assault"};
    std::set<std::string> executed;
    for (const auto& [name, bytes] : MakePlayerCommandSeeds()) {
        const int64_t before = GetExecutedPlayerCommandCount();
        EXPECT_EQ(RunPlayerCommandFuzz(bytes), "") << name;
        if (GetExecutedPlayerCommandCount() > before) executed.insert(name.substr(0, name.find('-')));
    }
    for (const char* order : orders) EXPECT_TRUE(executed.count(order)) << order << " never runs";
}

// Frames no machine of ours writes: cut, empty, a type no class has, and a
// player's order in text where binary belongs.
TEST_F(PlayerCommandFuzzWorldTest, MalformedFramesKeepThePromises) {
    const std::string seeds[] = {
        std::string(),
        std::string("\x01", 1),
        std::string("\xff\xff\x00\x00\x01\x00", 6),
        "assign_leader = { leader = { id = 1 type = 38 } unit = { id = 2147483647 type = 43 } }",
    };
    for (const std::string& bytes : seeds) EXPECT_EQ(RunPlayerCommandFuzz(bytes), "");
    for (const auto& [name, bytes] : MakePlayerCommandSeeds()) {
        for (size_t cut : {size_t{1}, bytes.size() / 2, bytes.size() - 1})
            if (cut < bytes.size()) {
                EXPECT_EQ(RunPlayerCommandFuzz(bytes.substr(0, cut)), "") << name << " cut " << cut;
            }
    }
}

}  // namespace
