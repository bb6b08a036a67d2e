// The spy-actions fuzz target's promises hold for its seeds (the sample
// world's own file and a hand-written one), its committed corpus and every
// input fuzzing once found failing, beside the tiny world the target itself
// starts; and a file whose figures would leave 32 bits as thousandths is
// held, not wrapped.
#include <gtest/gtest.h>

#include <string>

#include "CorpusFiles.h"
#include "fuzz/spies/SpyActionsHarness.h"
#include "support/TempDir.h"

namespace {

class SpyActionsFuzzTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_dir = new TempDir();
        std::string error;
        s_started = StartSpyActionsFuzzWorld(std::string(KT7_SOURCE_DIR) + "/data", s_dir->Path().string(), error);
        s_error = error;
    }
    static void TearDownTestSuite() {
        StopSpyActionsFuzzWorld();
        delete s_dir;
        s_dir = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(s_started) << s_error; }

    static std::string RunSpyActionsTarget(const std::string& bytes) {
        return FuzzSpyActionsRead(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    }

    static TempDir* s_dir;
    static bool s_started;
    static std::string s_error;
};

TempDir* SpyActionsFuzzTest::s_dir = nullptr;
bool SpyActionsFuzzTest::s_started = false;
std::string SpyActionsFuzzTest::s_error;

TEST_F(SpyActionsFuzzTest, SeedsKeepThePromises) {
    const auto seeds = MakeSpyActionsSeeds();
    ASSERT_EQ(seeds.size(), 2u);
    EXPECT_EQ(seeds[0].first, "sample-spies.txt");
    EXPECT_NE(seeds[0].second.find("ai_will_do"), std::string::npos);
    for (const auto& [name, bytes] : seeds) EXPECT_EQ(RunSpyActionsTarget(bytes), "") << name;
}

TEST_F(SpyActionsFuzzTest, FiguresBeyondThirtyTwoBitsAreHeld) {
    EXPECT_EQ(RunSpyActionsTarget("huge = {\r\n\tcost = 2147483647\r\n\tbadboy = -2147483648\r\n\tdifficulty = "
                                  "-2147483648\r\n}\r\n"),
              "");
}

TEST_F(SpyActionsFuzzTest, CorpusAndRegressionsKeepThePromises) {
    const auto files = ReadCorpusFiles("SpyActionsRead");
    for (const auto& [path, bytes] : files) EXPECT_EQ(RunSpyActionsTarget(bytes), "") << path;
    EXPECT_GE(files.size(), 2u);
}

}  // namespace
