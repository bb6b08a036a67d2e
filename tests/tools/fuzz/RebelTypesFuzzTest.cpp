// The rebel-types fuzz target's promises hold for its seeds (the sample
// world's own file and a hand-written one), its committed corpus and every
// input fuzzing once found failing, beside the tiny world the target itself
// starts; and a file with a negative share, which used to keep a rising's
// infantry fill counting for billions of rounds, passes.
#include <gtest/gtest.h>

#include <string>

#include "CorpusFiles.h"
#include "fuzz/rebels/RebelTypesHarness.h"
#include "support/TempDir.h"

namespace {

class RebelTypesFuzzTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_dir = new TempDir();
        std::string error;
        s_started = StartRebelTypesFuzzWorld(std::string(KT7_SOURCE_DIR) + "/data", s_dir->Path().string(), error);
        s_error = error;
    }
    static void TearDownTestSuite() {
        StopRebelTypesFuzzWorld();
        delete s_dir;
        s_dir = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(s_started) << s_error; }

    static std::string RunRebelTypesTarget(const std::string& bytes) {
        return FuzzRebelTypesRead(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    }

    static TempDir* s_dir;
    static bool s_started;
    static std::string s_error;
};

TempDir* RebelTypesFuzzTest::s_dir = nullptr;
bool RebelTypesFuzzTest::s_started = false;
std::string RebelTypesFuzzTest::s_error;

TEST_F(RebelTypesFuzzTest, SeedsKeepThePromises) {
    const auto seeds = MakeRebelTypesSeeds();
    ASSERT_EQ(seeds.size(), 2u);
    EXPECT_EQ(seeds[0].first, "sample-rebel-types.txt");
    EXPECT_NE(seeds[0].second.find("spawn_chance"), std::string::npos);
    for (const auto& [name, bytes] : seeds) EXPECT_EQ(RunRebelTypesTarget(bytes), "") << name;
}

TEST_F(RebelTypesFuzzTest, ANegativeShareRaisesNoneOfItsKind) {
    EXPECT_EQ(RunRebelTypesTarget("bandits = {\r\n\tinfantry = 0.5\r\n\tcavalry = -2000000.0\r\n}\r\n"), "");
}

TEST_F(RebelTypesFuzzTest, CorpusAndRegressionsKeepThePromises) {
    const auto files = ReadCorpusFiles("RebelTypesRead");
    for (const auto& [path, bytes] : files) EXPECT_EQ(RunRebelTypesTarget(bytes), "") << path;
    EXPECT_GE(files.size(), 2u);
}

}  // namespace
