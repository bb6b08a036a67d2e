// The wars fuzz target's promises hold for its writer-made seeds, its
// committed corpus and every input fuzzing once found failing, on the tiny
// world the target itself reads into.
#include <gtest/gtest.h>

#include <string>

#include "CorpusFiles.h"
#include "fuzz/wars/WarsHarness.h"
#include "support/TempDir.h"

namespace {

class WarsFuzzTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_dir = new TempDir();
        std::string error;
        s_started = StartWarsFuzzWorld(std::string(KT7_SOURCE_DIR) + "/data", s_dir->Path().string(), error);
        s_error = error;
    }
    static void TearDownTestSuite() {
        StopWarsFuzzWorld();
        delete s_dir;
        s_dir = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(s_started) << s_error; }

    static std::string RunWarsTarget(const std::string& bytes) {
        return FuzzWarBlocks(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    }

    static TempDir* s_dir;
    static bool s_started;
    static std::string s_error;
};

TempDir* WarsFuzzTest::s_dir = nullptr;
bool WarsFuzzTest::s_started = false;
std::string WarsFuzzTest::s_error;

TEST_F(WarsFuzzTest, SeedsKeepThePromises) {
    const auto seeds = MakeWarsSeeds();
    ASSERT_EQ(seeds.size(), 13u);
    for (const auto& [name, bytes] : seeds) EXPECT_EQ(RunWarsTarget(bytes), "") << name;
    // The writer's war holds its history, a battle with both sides and its
    // marks; the relation list and the statistics hold their rows.
    for (const char* part : {"history={", "battle={", "defender={", "succession=", "revolutionary_war=yes", "action={"})
        EXPECT_NE(seeds[0].second.find(part), std::string::npos) << part;
    for (const char* part : {"alliance={", "subsidies={"}) EXPECT_NE(seeds[2].second.find(part), std::string::npos) << part;
    EXPECT_NE(seeds[3].second.find("1501"), std::string::npos);
    // Then every relation kind of the list, and a record with every key.
    EXPECT_EQ(seeds[7].first, "writer-relation-kinds.txt");
    for (const char* kind : {"\nalliance={", "\nroyal_marriage={", "\ntrade_agreement={", "\nguarantee={",
                             "\nwarning={", "\nunion={", "\nvassal={", "\nsubsidies={", "\ncasus_belli={",
                             "\nopen_market={"})
        EXPECT_NE(("\n" + seeds[7].second).find(kind), std::string::npos) << kind;
    EXPECT_EQ(seeds[9].first, "writer-record.txt");
    for (const char* key : {"value=-37.500", "trust=7", "distrust=3", "trade_refusal=yes", "military_access=yes",
                            "last_send_diplomat={", "last_war={"})
        EXPECT_NE(seeds[9].second.find(key), std::string::npos) << key;
    // Last a named war with its leaders' battle: the name's pattern filled.
    EXPECT_EQ(seeds[11].first, "writer-named-war.txt");
    for (const char* part : {"name=\"", "battle={", "attacker=\"", "defender=\""})
        EXPECT_NE(seeds[11].second.find(part), std::string::npos) << part;
    EXPECT_EQ(seeds[11].second.find("$"), std::string::npos);
    EXPECT_EQ(seeds[11].second.find("name=\"\""), std::string::npos);
}

TEST_F(WarsFuzzTest, CorpusAndRegressionsKeepThePromises) {
    const auto files = ReadCorpusFiles("Wars");
    for (const auto& [path, bytes] : files) EXPECT_EQ(RunWarsTarget(bytes), "") << path;
    EXPECT_GE(files.size(), 11u);
}

}  // namespace
