// Terrain objects over a block: a draw per entry of the pixel's terrain's
// objects list until one is placed (then one for its angle), columns before
// rows, none on a river pixel, the same objects on every build.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "core/Bitmap.h"
#include "data/Random.h"
#include "mapview/ProvinceManager.h"
#include "source/mapview/GroundWorldFixture.h"

namespace {

// 60 x 8 pixels of one land terrain whose first object always stands; a
// river pixel at (2, 3).
class CObjectWorld : public CGroundWorld {
public:
    CObjectWorld()
        : CGroundWorld(std::vector<std::string>(8, std::string(60, 'A')),
                       std::vector<std::string>(8, std::string(60, '1')), Files(),
                       [](int32_t x, int32_t y) { return static_cast<uint8_t>(10 + x + y); }, [](const TempDir& dir) {
                           CBitmap rivers(60, 8, 8);
                           for (int32_t y = 0; y < 8; ++y)
                               for (int32_t x = 0; x < 60; ++x) rivers.SetIndex(x, y, 255);
                           rivers.SetIndex(2, 3, 5);
                           const std::vector<uint8_t> bytes = rivers.SaveToBytes();
                           dir.WriteFile("map/rivers.bmp", std::string(bytes.begin(), bytes.end()));
                       }) {}
    static SMicroMap Files() {
        SMicroMap m = LetterProvinces("A");
        m.terrainDefinitions = "plains = { color = { 1 } movement_cost = 1.0 objects = { reed = 1.000 rock = 0.500 } }\r\n";
        return m;
    }
};

uint64_t Fnv(const void* data, size_t size, uint64_t hash = 1469598103934665603ull) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < size; ++i) hash = (hash ^ bytes[i]) * 1099511628211ull;
    return hash;
}

uint64_t ObjectsHash(const CProvinceManager& manager) {
    uint64_t hash = 1469598103934665603ull;
    for (const SMapBlock& block : manager.GetBlocks())
        for (const SMapBlock::STerrainObject& object : block.terrainObjects) {
            hash = Fnv(&object.mapObject, sizeof object.mapObject, hash);
            hash = Fnv(&object.world, sizeof object.world, hash);
        }
    return hash;
}

}  // namespace

TEST(TerrainObjectsTest, AnObjectOfValueOneStandsOnEveryPixelButTheRivers) {
    CObjectWorld world;
    const CProvinceManager& manager = world.Manager();
    ASSERT_EQ(manager.GetMapObjectNames(), (std::vector<std::string>{"reed", "rock"}));
    // Block 0 holds 50 x 8 pixels, block 1 the last 10 columns.
    EXPECT_EQ(world.Block(0).terrainObjects.size(), 50u * 8u - 1u);
    EXPECT_EQ(world.Block(1).terrainObjects.size(), 10u * 8u);
    for (const SMapBlock::STerrainObject& object : world.Block(0).terrainObjects) EXPECT_EQ(object.mapObject, 0);
    // The stream: the seed 42's first draw places reed on (0, 0), the second
    // turns it; the third places reed on (0, 1) below it.
    CRandomGenerator random;
    random.Seed(42);
    random.NextFloat();
    const float angle = random.NextFloat() * 2.0f * 3.1415927f;
    const SMatrix& first = world.Block(0).terrainObjects[0].world;
    EXPECT_NEAR(first.m[0][0], std::cos(angle), 1e-6);
    EXPECT_FLOAT_EQ(first.m[3][0], 0.0f - 25.0f);
    EXPECT_FLOAT_EQ(first.m[3][1], manager.GetCornerHeight(0, 0));
    EXPECT_FLOAT_EQ(first.m[3][2], 0.0f - 25.0f);
    EXPECT_FLOAT_EQ(world.Block(0).terrainObjects[1].world.m[3][2], 1.0f - 25.0f);
    // Column 2 has no object at the river pixel: (2, 2) is followed by (2, 4).
    EXPECT_FLOAT_EQ(world.Block(0).terrainObjects[2 * 8 + 2].world.m[3][2], 2.0f - 25.0f);
    EXPECT_FLOAT_EQ(world.Block(0).terrainObjects[2 * 8 + 3].world.m[3][2], 4.0f - 25.0f);
}

TEST(TerrainObjectsTest, TheSameMapGivesTheSameObjects) {
    uint64_t first = 0;
    for (int32_t run = 0; run < 2; ++run) {
        CObjectWorld world;
        const uint64_t hash = ObjectsHash(world.Manager());
        if (run == 0) first = hash;
        else EXPECT_EQ(hash, first);
    }
    // The objects as they were first placed: a change to the draws, their
    // order or the matrices shows here.
    EXPECT_EQ(first, 8072524998688101501ull) << first;
}
