// The script fuzz target's promises hold for its writer-made seeds, its
// committed corpus and every input fuzzing once found failing, without a
// world and on the tiny world the target itself runs action blocks on.
#include <gtest/gtest.h>

#include <string>

#include "CorpusFiles.h"
#include "fuzz/script/ScriptHarness.h"
#include "support/TempDir.h"

namespace {

std::string RunScriptTarget(const std::string& bytes) {
    return FuzzScriptInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

TEST(ScriptFuzzTest, SeedsKeepThePromises) {
    const auto seeds = MakeScriptSeeds();
    EXPECT_GE(seeds.size(), 9u);
    for (const auto& [name, bytes] : seeds) EXPECT_EQ(RunScriptTarget(bytes), "") << name;
}

TEST(ScriptFuzzTest, CorpusAndRegressionsKeepThePromises) {
    const auto files = ReadCorpusFiles("Script");
    for (const auto& [path, bytes] : files) EXPECT_EQ(RunScriptTarget(bytes), "") << path;
    EXPECT_GE(files.size(), 6u);
}

class ScriptFuzzWorldTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_dir = new TempDir();
        std::string error;
        s_started = StartScriptFuzzWorld(std::string(KT7_SOURCE_DIR) + "/data", s_dir->Path().string(), error);
        s_error = error;
    }
    static void TearDownTestSuite() {
        StopScriptFuzzWorld();
        delete s_dir;
        s_dir = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(s_started) << s_error; }

    static TempDir* s_dir;
    static bool s_started;
    static std::string s_error;
};

TempDir* ScriptFuzzWorldTest::s_dir = nullptr;
bool ScriptFuzzWorldTest::s_started = false;
std::string ScriptFuzzWorldTest::s_error;

TEST_F(ScriptFuzzWorldTest, SeedsAndCorpusKeepThePromisesWhenActionsRun) {
    for (const auto& [name, bytes] : MakeScriptSeeds()) EXPECT_EQ(RunScriptTarget(bytes), "") << name;
    for (const auto& [path, bytes] : ReadCorpusFiles("Script")) EXPECT_EQ(RunScriptTarget(bytes), "") << path;
}

// Each run starts from a fresh fixture: actions that add to what is there
// (a variable changed, a list of timed modifiers) leave the same state twice
// only when what the run before left is cleared first; an earlier input's
// marks are cleared too. Country and province actions (money, rules, court,
// relations, values, cores, leaders, units, risings) need the whole started
// world back, the game's random stream included.
TEST_F(ScriptFuzzWorldTest, EachRunStartsFromAFreshFixture) {
    const char* inputs[] = {
        "set_country_flag = fixture_mark set_global_flag = fixture_mark\n",
        "change_variable = { which = counter value = 1 }\n"
        "capital_scope = { change_variable = { which = counter value = 0.5 } }\n",
        "add_country_modifier = { name = guild_charter duration = -1 }\n"
        "random = { chance = 50 clr_country_flag = fixture_mark change_variable = { which = counter value = 2 } }\n",
        "treasury = 100 prestige = 0.5 badboy = 2 add_idea = civic_canon create_advisor = coin_warden\n"
        "relation = { who = from value = 20 } create_alliance = from define_ruler = { DIP = 8 }\n",
        // Province actions: values, cores, leaders and units drawn from the
        // game's stream, numbered by the unit counter, and recorded risings.
        "capital_scope = { base_tax = 2 add_core = from nationalism = 3 add_building = granary_hall\n"
        "create_general = 40 infantry = 4 create_revolt = 1 create_pirate = 2 cot = yes send_merchant = this }\n",
    };
    for (const char* input : inputs) EXPECT_EQ(RunScriptTarget(input), "") << input;
}

}  // namespace
