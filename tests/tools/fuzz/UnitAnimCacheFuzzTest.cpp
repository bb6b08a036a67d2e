// The unit animations' copy fuzz target keeps its promises for its seeds,
// its committed corpus and inputs at the edges.
#include <gtest/gtest.h>

#include <string>

#include "SeedChecks.h"
#include "fuzz/unitanims/UnitAnimCacheHarness.h"

namespace {

std::string RunUnitAnimCacheTarget(const std::string& bytes) { return RunFuzzTarget(FuzzUnitAnimCache, bytes); }

TEST(UnitAnimCacheFuzzTest, SeedsKeepThePromises) {
    const auto seeds = MakeUnitAnimCacheSeeds();
    ASSERT_EQ(seeds.size(), 2u);
    ExpectSeedsKeepThePromises(FuzzUnitAnimCache, seeds);
}

TEST(UnitAnimCacheFuzzTest, TheCommittedCorpusHoldsTheSeeds) {
    // Checks one way only: a seed missing from the folder or differing there fails, while extra
    // corpus files pass.
    ExpectCorpusHoldsSeeds("UnitAnimCache", MakeUnitAnimCacheSeeds());
}

TEST(UnitAnimCacheFuzzTest, CutAndFlippedSeedsKeepThePromises) {
    for (const auto& [name, bytes] : MakeUnitAnimCacheSeeds()) {
        // The bound is inclusive, so the cuts run from empty input up to the whole seed.
        for (size_t length = 0; length <= bytes.size(); ++length)
            EXPECT_EQ(RunUnitAnimCacheTarget(bytes.substr(0, length)), "") << name << " " << length;
        for (size_t at = 0; at < bytes.size(); ++at) {
            // A fresh copy each time keeps exactly one byte different from the seed.
            std::string flipped = bytes;
            // Flips the top and bottom bits, so the byte always changes: 0x02 becomes 0x83, 0xFF
            // becomes 0x7E.
            flipped[at] = char(flipped[at] ^ 0x81);
            EXPECT_EQ(RunUnitAnimCacheTarget(flipped), "") << name << " " << at;
        }
    }
}

TEST(UnitAnimCacheFuzzTest, CorpusAndRegressionsKeepThePromises) {
    const auto files = ReadCorpusFiles("UnitAnimCache");
    for (const auto& [path, bytes] : files) EXPECT_EQ(RunUnitAnimCacheTarget(bytes), "") << path;
    // Without this floor, an empty file list would pass the loop unchecked.
    EXPECT_GE(files.size(), 2u);
}

}  // namespace
