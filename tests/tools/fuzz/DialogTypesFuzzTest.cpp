// The dialog window types' fuzz target keeps its promises for its seeds, its
// committed corpus and every input fuzzing once found failing.
#include <gtest/gtest.h>

#include <string>

#include "SeedChecks.h"
#include "fuzz/dialogs/DialogTypesHarness.h"

namespace {

TEST(DialogTypesFuzzTest, SeedsKeepThePromises) {
    const auto seeds = MakeDialogTypesSeeds();
    ASSERT_EQ(seeds.size(), 2u);
    ExpectSeedsKeepThePromises(FuzzDialogTypes, seeds);
}

TEST(DialogTypesFuzzTest, TheCommittedCorpusHoldsTheSeeds) {
    ExpectCorpusHoldsSeeds("DialogTypes", MakeDialogTypesSeeds());
}

TEST(DialogTypesFuzzTest, CorpusAndRegressionsKeepThePromises) {
    const auto files = ReadCorpusFiles("DialogTypes");
    for (const auto& [path, bytes] : files) EXPECT_EQ(RunFuzzTarget(FuzzDialogTypes, bytes), "") << path;
    EXPECT_GE(files.size(), 2u);
}

}  // namespace
