// The game-state fuzz target's promises hold for its seeds (saves of the
// tiny world as set up and after two months, and hand-written saves), its
// committed corpus and every input fuzzing once found failing, on the tiny
// world the target itself loads into.
#include <gtest/gtest.h>

#include <string>

#include "CorpusFiles.h"
#include "fuzz/gamestate/GameStateHarness.h"
#include "support/TempDir.h"

namespace {

class GameStateFuzzTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_dir = new TempDir();
        std::string error;
        s_started = StartGameStateFuzzWorld(std::string(KT7_SOURCE_DIR) + "/data", s_dir->Path().string(), error);
        s_error = error;
    }
    static void TearDownTestSuite() {
        StopGameStateFuzzWorld();
        delete s_dir;
        s_dir = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(s_started) << s_error; }

    static std::string RunGameStateTarget(const std::string& bytes) {
        return FuzzGameStateSave(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    }

    static TempDir* s_dir;
    static bool s_started;
    static std::string s_error;
};

TempDir* GameStateFuzzTest::s_dir = nullptr;
bool GameStateFuzzTest::s_started = false;
std::string GameStateFuzzTest::s_error;

TEST_F(GameStateFuzzTest, SeedsKeepThePromises) {
    const auto seeds = MakeGameStateSeeds();
    ASSERT_EQ(seeds.size(), 10u);
    for (const auto& [name, bytes] : seeds) EXPECT_EQ(RunGameStateTarget(bytes), "") << name;
    // The running world's save holds provinces, countries, trade and pools.
    EXPECT_EQ(seeds[1].first, "writer-two-months.txt");
    for (const char* part : {"\n1={", "\ntrade={", "\nactive_advisors={", "\ndiplomacy={", "\nincome_statistics={"})
        EXPECT_NE(seeds[1].second.find(part), std::string::npos) << part;
    // Then rebels rise: the writer's faction rows (the history's revolt may
    // have one already), with their armies' rebel ids.
    EXPECT_EQ(seeds[2].first, "writer-factions.txt");
    const auto rows = [](const std::string& save) {
        size_t count = 0;
        for (size_t at = save.find("\nrebel_faction={"); at != std::string::npos; at = save.find("\nrebel_faction={", at + 1))
            ++count;
        return count;
    };
    EXPECT_GT(rows(seeds[2].second), 0u);
    EXPECT_GE(rows(seeds[2].second), rows(seeds[1].second));
    EXPECT_NE(seeds[2].second.find("type=40"), std::string::npos);
    // The save with every relation kind and the records with every key.
    EXPECT_EQ(seeds[5].first, "writer-relations.txt");
    for (const char* part : {"\n    alliance={", "\n    royal_marriage={", "\n    trade_agreement={", "\n    guarantee={",
                             "\n    warning={", "\n    union={", "\n    vassal={", "\n    subsidies={",
                             "\n    casus_belli={", "\n    open_market={", "value=-37.500", "\n        trust=10\n",
                             "\n        distrust=20\n", "trade_refusal=yes", "military_access=yes",
                             "\n        last_send_diplomat={", "\n        last_war={"})
        EXPECT_NE(seeds[5].second.find(part), std::string::npos) << part;
    // The college with every key the writer knows.
    EXPECT_EQ(seeds[7].first, "writer-papacy.txt");
    for (const char* part : {"\npapacy={", "\n    controller=", "\n    crusade_target=", "\n    crusade_start=",
                             "\n    last_excom=", "\n    cardinal={", "\n        badboy=", "\n        last_bribe=",
                             "type=42", "excommunicated=yes"})
        EXPECT_NE(seeds[7].second.find(part), std::string::npos) << part;
    // The armies and fleets with every unit key the writer knows.
    EXPECT_EQ(seeds[9].first, "writer-units.txt");
    for (const char* part : {"\n    army={", "\n    navy={", "\n        leader={", "\n            mercenary=yes",
                             "\n        previous=", "\n        movement_progress=37.500", "\n        arrow_state=2",
                             "\n        path={", "\n        retreat=yes", "\n        patrol=yes", "\n        army={",
                             "\n        at_sea=", "\n        invasion=", "\n        friend=\"", "type=40", "type=43"})
        EXPECT_NE(seeds[9].second.find(part), std::string::npos) << part;
}

TEST_F(GameStateFuzzTest, CorpusAndRegressionsKeepThePromises) {
    const auto files = ReadCorpusFiles("GameState");
    for (const auto& [path, bytes] : files) EXPECT_EQ(RunGameStateTarget(bytes), "") << path;
    EXPECT_GE(files.size(), 6u);
}

}  // namespace
