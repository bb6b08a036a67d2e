// The sprite types' fuzz target keeps its promises for its seeds, its
// committed corpus and every input fuzzing once found failing; and a type of
// more frames than a signed count holds, picked at every frame, passes.
#include <gtest/gtest.h>

#include <string>

#include "SeedChecks.h"
#include "fuzz/sprites/SpriteTypesHarness.h"

namespace {

std::string RunSpriteTypesTarget(const std::string& bytes) { return RunFuzzTarget(FuzzSpriteTypes, bytes); }

TEST(SpriteTypesFuzzTest, SeedsKeepThePromises) {
    const auto seeds = MakeSpriteTypesSeeds();
    ASSERT_EQ(seeds.size(), 3u);
    ExpectSeedsKeepThePromises(FuzzSpriteTypes, seeds);
}

TEST(SpriteTypesFuzzTest, TheCommittedCorpusHoldsTheSeeds) {
    ExpectCorpusHoldsSeeds("SpriteTypes", MakeSpriteTypesSeeds());
}

TEST(SpriteTypesFuzzTest, PicturesOfEveryFormatAndSideKeepThePromises) {
    const std::string types =
        " spriteTypes = { spriteType = { name = \"a\" noOfFrames = 3 transparencecheck = yes }"
        " tileSpriteType = { name = \"b\" size = { x = 70 y = 9 } } spriteType = { name = \"c\" noOfFrames = 0 } }";
    // Both formats, the smallest and largest sides, file sides short of the padded ones.
    for (int first : {0, 1, 2, 3, 14, 15, 0x4D, 0xFF})
        for (int second : {0, 7, 0x42, 0xFF}) {
            const std::string input = std::string(1, char(first)) + char(second) + types;
            EXPECT_EQ(RunSpriteTypesTarget(input), "") << first << ", " << second;
        }
}

TEST(SpriteTypesFuzzTest, CorpusAndRegressionsKeepThePromises) {
    const auto files = ReadCorpusFiles("SpriteTypes");
    for (const auto& [path, bytes] : files) EXPECT_EQ(RunSpriteTypesTarget(bytes), "") << path;
    EXPECT_GE(files.size(), 3u);
}

}  // namespace
