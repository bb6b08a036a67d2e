// The progress bar types' fuzz target keeps its promises for its seeds, its
// committed corpus and every input fuzzing once found failing, and for the
// values and sizes at the edges.
#include <gtest/gtest.h>

#include <string>

#include "SeedChecks.h"
#include "fuzz/progressbars/ProgressBarTypesHarness.h"

namespace {

// Runs one input, which the edge test lays out as four value bytes, two point bytes and the types
// text.
std::string RunProgressBarTypesTarget(const std::string& bytes) { return RunFuzzTarget(FuzzProgressBarTypes, bytes); }

TEST(ProgressBarTypesFuzzTest, SeedsKeepThePromises) {
    const auto seeds = MakeProgressBarTypesSeeds();
    ASSERT_EQ(seeds.size(), 2u);
    ExpectSeedsKeepThePromises(FuzzProgressBarTypes, seeds);
}

TEST(ProgressBarTypesFuzzTest, TheCommittedCorpusHoldsTheSeeds) {
    ExpectCorpusHoldsSeeds("ProgressBarTypes", MakeProgressBarTypesSeeds());
}

TEST(ProgressBarTypesFuzzTest, ValuesAndSizesAtTheEdgesKeepThePromises) {
    // The sizes cover a negative and the largest 32-bit int (a), a missing y (b), no size at all
    // (c), a number past a float's range (d) and zero (e).
    const std::string types =
        "spriteTypes = { progressbartype = { name = \"a\" size = { x = -5 y = 2147483647 } horizontal = no }"
        " progressbartype = { name = \"b\" size = { x = 1 } color = { 1 2 } } progressbartype = { name = \"c\" } }"
        " objectTypes = { progressbar3dType = { name = \"d\" size = { x = 1e39 y = -7.5 } }"
        " progressbar3dType = { name = \"e\" size = { x = 0 y = 0 } } }";
    // Four values times three points make twelve inputs. The lengths are spelled out because a
    // plain literal ends at its first zero byte: the second value would shrink to one byte and the
    // text would move up into it.
    for (const std::string& value : {std::string("\xFF\xFF\xFF\xFF", 4), std::string("\x32\x00\x01\x00", 4),
                                     std::string("\xFA\x00\x00\x00", 4), std::string("\x00\x00\x00\x80", 4)})
        for (const std::string& point :
             {std::string("\x48\x48", 2), std::string("\x00\xFF", 2), std::string("\x4A\xFF", 2)})
            EXPECT_EQ(RunProgressBarTypesTarget(value + point + types), "");
}

TEST(ProgressBarTypesFuzzTest, CorpusAndRegressionsKeepThePromises) {
    const auto files = ReadCorpusFiles("ProgressBarTypes");
    for (const auto& [path, bytes] : files) EXPECT_EQ(RunProgressBarTypesTarget(bytes), "") << path;
    // Without this count the loop would pass on an empty list.
    EXPECT_GE(files.size(), 2u);
}

}  // namespace
