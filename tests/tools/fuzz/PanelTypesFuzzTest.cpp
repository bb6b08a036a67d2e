// The panel types' fuzz target keeps its promises for its seeds, its
// committed corpus and every input fuzzing once found failing; and boxes of
// every shape, including ones far larger than the vertex lists hold, pass
// without laying tiles past the lists' ends.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "SeedChecks.h"
#include "fuzz/panels/PanelTypesHarness.h"

namespace {

std::string RunPanelTypesTarget(const std::string& bytes) { return RunFuzzTarget(FuzzPanelTypes, bytes); }

TEST(PanelTypesFuzzTest, SeedsKeepThePromises) {
    const auto seeds = MakePanelTypesSeeds();
    ASSERT_EQ(seeds.size(), 3u);
    ExpectSeedsKeepThePromises(FuzzPanelTypes, seeds);
}

TEST(PanelTypesFuzzTest, TheCommittedCorpusHoldsTheSeeds) {
    ExpectCorpusHoldsSeeds("PanelTypes", MakePanelTypesSeeds());
}

TEST(PanelTypesFuzzTest, BoxesOfEveryShapeKeepThePromisesQuickly) {
    const std::string types =
        "spriteTypes = { corneredTileSpriteType = { name = \"p\" noOfFrames = 3 borderSize = { x = 1 y = 1 } }"
        " corneredTileSpriteType = { name = \"q\" noOfFrames = 0 borderSize = { x = 48 y = 40 } }"
        " resizeableSpriteType = { name = \"s\" noOfFrames = 4 } } fonts = { font = { name = \"f\" height = 9 } }";
    const auto start = std::chrono::steady_clock::now();
    // Texture sides of 0 to 255 against boxes up to 4,031 a side, negative ones too.
    for (int texture : {0, 1, 3, 96, 255})
        for (int box : {0x00, 0x04, 0x40, 0xFF}) {
            const std::string numbers = {char(texture), char(texture / 3), char(box), char(0xFF), char(box), 3, 7, 24};
            EXPECT_EQ(RunPanelTypesTarget(numbers + types), "") << texture << ", " << box;
        }
    // Tiles of a pixel over the largest boxes stop where the lists end.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
}

TEST(PanelTypesFuzzTest, CorpusAndRegressionsKeepThePromises) {
    const auto files = ReadCorpusFiles("PanelTypes");
    for (const auto& [path, bytes] : files) EXPECT_EQ(RunPanelTypesTarget(bytes), "") << path;
    EXPECT_GE(files.size(), 3u);
}

}  // namespace
