// The history fuzz target's promises hold for its writer-made seeds, its
// committed corpus and every input fuzzing once found failing, on the tiny
// world the target itself reads into.
#include <gtest/gtest.h>

#include <string>

#include "CorpusFiles.h"
#include "fuzz/history/HistoryHarness.h"
#include "support/TempDir.h"

namespace {

class HistoryFuzzTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_dir = new TempDir();
        std::string error;
        s_started = StartHistoryFuzzWorld(std::string(KT7_SOURCE_DIR) + "/data", s_dir->Path().string(), error);
        s_error = error;
    }
    static void TearDownTestSuite() {
        StopHistoryFuzzWorld();
        delete s_dir;
        s_dir = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(s_started) << s_error; }

    static std::string RunHistoryTarget(const std::string& bytes) {
        return FuzzHistoryBlock(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    }

    static TempDir* s_dir;
    static bool s_started;
    static std::string s_error;
};

TempDir* HistoryFuzzTest::s_dir = nullptr;
bool HistoryFuzzTest::s_started = false;
std::string HistoryFuzzTest::s_error;

TEST_F(HistoryFuzzTest, SeedsKeepThePromises) {
    const auto seeds = MakeHistorySeeds();
    ASSERT_EQ(seeds.size(), 5u);
    for (const auto& [name, bytes] : seeds) EXPECT_EQ(RunHistoryTarget(bytes), "") << name;
    // The writer's seeds hold rulers, leaders and a revolt-free province.
    for (const char* part : {"monarch={", "leader={", "elector=yes", "historical_friend="})
        EXPECT_NE(seeds[0].second.find(part), std::string::npos) << part;
    for (const char* part : {"owner=", "base_tax=5.750", "native_size=2.000", "1450.1.1={"})
        EXPECT_NE(seeds[2].second.find(part), std::string::npos) << part;
}

TEST_F(HistoryFuzzTest, CorpusAndRegressionsKeepThePromises) {
    const auto files = ReadCorpusFiles("History");
    for (const auto& [path, bytes] : files) EXPECT_EQ(RunHistoryTarget(bytes), "") << path;
    EXPECT_GE(files.size(), 5u);
}

}  // namespace
