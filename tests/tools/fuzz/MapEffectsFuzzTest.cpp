// The map effects' fuzz target keeps its promises for its seeds, its
// committed corpus and every input fuzzing once found failing, and for the
// numbers and sizes at the edges.
#include <gtest/gtest.h>

#include <string>

#include "SeedChecks.h"
#include "fuzz/mapeffects/MapEffectsHarness.h"

namespace {

// Passes the input on through RunFuzzTarget; an empty string back means the promises held, and any
// other text shows in the failed comparison.
std::string RunMapEffectsTarget(const std::string& bytes) { return RunFuzzTarget(FuzzMapEffects, bytes); }

TEST(MapEffectsFuzzTest, SeedsKeepThePromises) {
    const auto seeds = MakeMapEffectsSeeds();
    ASSERT_EQ(seeds.size(), 2u);
    ExpectSeedsKeepThePromises(FuzzMapEffects, seeds);
}

TEST(MapEffectsFuzzTest, TheCommittedCorpusHoldsTheSeeds) { ExpectCorpusHoldsSeeds("MapEffects", MakeMapEffectsSeeds()); }

TEST(MapEffectsFuzzTest, NumbersAndSizesAtTheEdgesKeepThePromises) {
    std::string names;
    for (int i = 0; i < 30; ++i) names += " \"p" + std::to_string(i) + "\"";
    // 1e39 is past a float's largest value, about 3.4e38; the other entries give a negative size,
    // a lone colour number and a word for nr.
    const std::string types = "objectTypes = { arrowType = { name = \"a\" size = 1e39 } arrowType = { name = \"b\" size = -3 }"
                              " arrowType = { name = \"c\" size = { 1 2 } color = { 1 } }"
                              " gunSmoke = { name = \"d\" textureFile = {" + names + " } nr = x }"
                              " flareType = { name = \"e\" textureFile = \"single\" }"
                              " particleType = { name = \"f\" textureFile = { \"p\" \"q\" } loadType = 7 }"
                              " particleType = { name = \"g\" textureFile = \"spark.tga\" spin = 3 } }";
    // Each input is eight number bytes, then the types text. The explicit length keeps the zero
    // bytes: without it the first string would be empty and the text would slide into its place.
    for (const std::string& numbers :
         {std::string("\x00\x00\x00\x00\x00\x00\x00\x00", 8), std::string("\x07\xFF\x01\xFF\x80\x7F\xFF\x04", 8),
          std::string("\x04\xFF\x01\x00\x7F\x80\x01\x02", 8), std::string("\x05\x30\x00\x40\x01\x81\x00\x01", 8)})
        EXPECT_EQ(RunMapEffectsTarget(numbers + types), "");
    // These two inputs end before the eight number bytes do.
    EXPECT_EQ(RunMapEffectsTarget(""), "");
    EXPECT_EQ(RunMapEffectsTarget("\x01\x02"), "");
}

TEST(MapEffectsFuzzTest, CorpusAndRegressionsKeepThePromises) {
    const auto files = ReadCorpusFiles("MapEffects");
    for (const auto& [path, bytes] : files) EXPECT_EQ(RunMapEffectsTarget(bytes), "") << path;
    // The loop passes on an empty list, so this count catches a corpus that wasn't found.
    EXPECT_GE(files.size(), 2u);
}

}  // namespace
