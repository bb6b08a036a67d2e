// The tooltip fuzz target keeps its promises for its seeds, its committed
// corpus and every input fuzzing once found failing, on the in-game screen
// the target itself hovers on.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "CorpusFiles.h"
#include "SeedChecks.h"
#include "fuzz/tooltips/TooltipsHarness.h"
#include "support/TempDir.h"

namespace {

class TooltipsFuzzTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_before = std::filesystem::current_path();
        s_dir = new TempDir();
        std::string error;
        s_started = StartTooltipsFuzzWorld(std::string(KT7_SOURCE_DIR) + "/data", s_dir->Path().string(), error);
        s_error = error;
    }
    static void TearDownTestSuite() {
        StopTooltipsFuzzWorld();
        std::filesystem::current_path(s_before);
        delete s_dir;
        s_dir = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(s_started) << s_error; }

    static inline TempDir* s_dir = nullptr;
    static inline bool s_started = false;
    static inline std::string s_error;
    static inline std::filesystem::path s_before;
};

TEST_F(TooltipsFuzzTest, SeedsKeepThePromises) {
    const auto seeds = MakeTooltipsSeeds();
    ASSERT_EQ(seeds.size(), 16u);
    ExpectSeedsKeepThePromises(FuzzTooltips, seeds);
    // Every set-up over every seed, as typed and untyped widgets.
    for (const auto& [name, bytes] : seeds)
        for (int setUp = 0; setUp < 16; ++setUp)
            for (const char kind : {'\0', '\1'}) {
                std::string input = bytes;
                input[0] = static_cast<char>(setUp);
                input[1] = kind;
                EXPECT_EQ(RunFuzzTarget(FuzzTooltips, input), "") << name << " " << setUp;
            }
}

TEST_F(TooltipsFuzzTest, TheCommittedCorpusHoldsTheSeeds) { ExpectCorpusHoldsSeeds("Tooltips", MakeTooltipsSeeds()); }

TEST_F(TooltipsFuzzTest, CorpusAndRegressionsKeepThePromises) {
    const auto files = ReadCorpusFiles("Tooltips");
    for (const auto& [path, bytes] : files) EXPECT_EQ(RunFuzzTarget(FuzzTooltips, bytes), "") << path;
    EXPECT_GE(files.size(), 16u);
}

}  // namespace
