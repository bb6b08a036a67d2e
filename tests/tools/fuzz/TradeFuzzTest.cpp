// The trade fuzz target's promises hold for its writer-made seeds, its
// committed corpus and every input fuzzing once found failing, on the tiny
// world the target itself reads into.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "CorpusFiles.h"
#include "fuzz/trade/TradeHarness.h"
#include "support/TempDir.h"

namespace {

class TradeFuzzTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_dir = new TempDir();
        std::string error;
        s_started = StartTradeFuzzWorld(std::string(KT7_SOURCE_DIR) + "/data", s_dir->Path().string(), error);
        s_error = error;
    }
    static void TearDownTestSuite() {
        StopTradeFuzzWorld();
        delete s_dir;
        s_dir = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(s_started) << s_error; }

    static std::string RunTradeTarget(const std::string& bytes) {
        return FuzzTradeBlock(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    }

    static TempDir* s_dir;
    static bool s_started;
    static std::string s_error;
};

TempDir* TradeFuzzTest::s_dir = nullptr;
bool TradeFuzzTest::s_started = false;
std::string TradeFuzzTest::s_error;

TEST_F(TradeFuzzTest, SeedsKeepThePromises) {
    const auto seeds = MakeTradeSeeds();
    ASSERT_EQ(seeds.size(), 7u);
    for (const auto& [name, bytes] : seeds) EXPECT_EQ(RunTradeTarget(bytes), "") << name;
    // The full seed holds both centres, their records and the stagnated
    // location, so the rounds start from every member in use.
    const std::string& full = seeds[2].second;
    EXPECT_EQ(seeds[2].first, "writer-full.txt");
    for (const char* part : {"cot=", "enroute=", "priority=", "stagnated=", "stagnation="}) {
        std::string compact;
        for (char c : full)
            if (c != ' ' && c != '\t' && c != '\r' && c != '\n') compact += c;
        EXPECT_NE(compact.find(part), std::string::npos) << part;
    }
}

TEST_F(TradeFuzzTest, CorpusAndRegressionsKeepThePromises) {
    const auto files = ReadCorpusFiles("Trade");
    for (const auto& [path, bytes] : files) EXPECT_EQ(RunTradeTarget(bytes), "") << path;
    EXPECT_GE(files.size(), 7u);
}

}  // namespace
