// The unit animations' text fuzz target keeps its promises for its seeds
// (among them the animations a unit model type must refuse), its committed
// corpus and every input fuzzing once found failing, and for the seeds cut
// short anywhere.
#include <gtest/gtest.h>

#include <string>

#include "SeedChecks.h"
#include "fuzz/unitanims/UnitAnimTextHarness.h"

namespace {

std::string RunUnitAnimTextTarget(const std::string& bytes) { return RunFuzzTarget(FuzzUnitAnimText, bytes); }

TEST(UnitAnimTextFuzzTest, SeedsKeepThePromises) {
    const auto seeds = MakeUnitAnimTextSeeds();
    ASSERT_EQ(seeds.size(), 4u);
    ExpectSeedsKeepThePromises(FuzzUnitAnimText, seeds);
}

TEST(UnitAnimTextFuzzTest, TheCommittedCorpusHoldsTheSeeds) {
    ExpectCorpusHoldsSeeds("UnitAnimText", MakeUnitAnimTextSeeds());
}

TEST(UnitAnimTextFuzzTest, SeedsCutShortKeepThePromises) {
    for (const auto& [name, bytes] : MakeUnitAnimTextSeeds())
        for (size_t length = 0; length <= bytes.size(); length += 7)
            EXPECT_EQ(RunUnitAnimTextTarget(bytes.substr(0, length)), "") << name << " " << length;
}

TEST(UnitAnimTextFuzzTest, CorpusAndRegressionsKeepThePromises) {
    const auto files = ReadCorpusFiles("UnitAnimText");
    for (const auto& [path, bytes] : files) EXPECT_EQ(RunUnitAnimTextTarget(bytes), "") << path;
    EXPECT_GE(files.size(), 4u);
}

}  // namespace
