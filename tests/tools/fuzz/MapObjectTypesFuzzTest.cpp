// The map object types' fuzz target keeps its promises for its seeds, its
// committed corpus and every input fuzzing once found failing.
#include <gtest/gtest.h>

#include <string>

#include "SeedChecks.h"
#include "fuzz/mapobjects/MapObjectTypesHarness.h"

namespace {

TEST(MapObjectTypesFuzzTest, SeedsKeepThePromises) {
    const auto seeds = MakeMapObjectTypesSeeds();
    ASSERT_EQ(seeds.size(), 3u);
    ExpectSeedsKeepThePromises(FuzzMapObjectTypes, seeds);
}

TEST(MapObjectTypesFuzzTest, TheCommittedCorpusHoldsTheSeeds) {
    ExpectCorpusHoldsSeeds("MapObjectTypes", MakeMapObjectTypesSeeds());
}

// Values no sane file holds: sizes and times that are no numbers or beyond
// any range.
TEST(MapObjectTypesFuzzTest, ExtremeValuesKeepThePromises) {
    for (const char* value : {"0", "-1", "1e39", "-1e39", "nan", "1e-45", "99999999999"}) {
        const std::string input = std::string("objectTypes = { flagType = { name = a size = { x = ") + value +
                                  " y = " + value + " } } projectionType = { name = b size = " + value +
                                  " expanding = " + value + " duration = " + value + " fadeout = " + value +
                                  " pulseLowest = " + value + " pulseSpeed = " + value + " spin = " + value +
                                  " pulsating = yes } }";
        EXPECT_EQ(RunFuzzTarget(FuzzMapObjectTypes, input), "") << value;
    }
}

TEST(MapObjectTypesFuzzTest, CorpusAndRegressionsKeepThePromises) {
    const auto files = ReadCorpusFiles("MapObjectTypes");
    for (const auto& [path, bytes] : files) EXPECT_EQ(RunFuzzTarget(FuzzMapObjectTypes, bytes), "") << path;
    EXPECT_GE(files.size(), 3u);
}

}  // namespace
