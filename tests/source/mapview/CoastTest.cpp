// The coast of the land mesh on the recording device: the entries, reserved
// counts and beach segments of a land pixel by which of its neighbours are
// water, the skirt's vertices and degenerate rest, the map's edges (x wraps,
// rows beyond are land), and the classifier's coasts against the coastal
// flags the headless world sets.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "graphics/RecordingGraphicsDevice.h"
#include "map/Map.h"
#include "map/MapCache.h"
#include "map/ProvinceTemplate.h"
#include "mapview/BeachManager.h"
#include "mapview/KT7GraphicalMap.h"
#include "mapview/MapMath.h"
#include "mapview/ProvinceManager.h"
#include "source/map/TinyWorldMap.h"
#include "source/mapview/GroundWorldFixture.h"
#include "worldgen/WorldGen.h"

namespace {

// A 9 x 9 land A with the sea S on the listed pixels.
CGroundWorld* MakeWorld(const std::vector<SPixel>& water, int32_t width = 9) {
    std::vector<std::string> rows(9, std::string(static_cast<size_t>(width), 'A'));
    std::vector<std::string> terrain(9, std::string(static_cast<size_t>(width), '1'));
    for (const SPixel& p : water) {
        rows[static_cast<size_t>(p.y)][static_cast<size_t>(p.x)] = 'S';
        terrain[static_cast<size_t>(p.y)][static_cast<size_t>(p.x)] = '2';
    }
    return new CGroundWorld(rows, terrain, LetterProvinces("AS", "S"), [](int32_t x, int32_t y) {
        return static_cast<uint8_t>(20 + 3 * x + 5 * y);
    });
}

struct SClassified {
    SCoastList list;
    std::vector<SBeachSegment> segments;
};

SClassified Classify(CGroundWorld& world, const SPixel& pixel) {
    SClassified out;
    CProvinceManager& manager = world.Manager();
    const std::vector<SBeachSegment>& segments = manager.GetBeachManager()->GetSegments(0);
    const size_t before = segments.size();
    manager.ClassifyCoastPixel(out.list, pixel, 1, 0);
    out.segments.assign(segments.begin() + static_cast<std::ptrdiff_t>(before), segments.end());
    return out;
}

std::vector<int32_t> Types(const SCoastList& list) {
    std::vector<int32_t> types;
    for (const SCoastEntry& entry : list.entries) types.push_back(entry.type);
    return types;
}

std::vector<int32_t> Codes(const std::vector<SBeachSegment>& segments) {
    std::vector<int32_t> codes;
    for (const SBeachSegment& segment : segments) codes.push_back(segment.code);
    return codes;
}

}  // namespace

TEST(CoastTest, APixelsEntriesAndSegmentsFollowItsWaterNeighbours) {
    struct SCase {
        const char* name;
        std::vector<SPixel> water;
        std::vector<int32_t> types;
        std::vector<int32_t> codes;
        int32_t reserved;  // vertices; indices 18 a side
    };
    const SCase cases[] = {
        {"water right only", {{5, 4}}, {1}, {15}, 7},
        {"above, left and upper left", {{4, 3}, {3, 4}, {3, 3}}, {4, 2, 8}, {34}, 14},
        {"upper left only", {{3, 3}}, {}, {39}, 0},
        {"upper right only", {{5, 3}}, {}, {33}, 0},
        {"lower left only", {{3, 5}}, {}, {51}, 0},
        {"lower right only", {{5, 5}}, {}, {45}, 0},
        {"below with both lower diagonals", {{4, 5}, {3, 5}, {5, 5}}, {3}, {7}, 7},
        // Below's first diagonal is water beside a water side: no segment of
        // its own; the convex lower right corner an entry and segment 40.
        {"right and both right diagonals, below too", {{5, 4}, {5, 3}, {5, 5}, {4, 5}}, {3, 1, 5}, {17, 40}, 14},
    };
    for (const SCase& c : cases) {
        std::unique_ptr<CGroundWorld> world(MakeWorld(c.water));
        const SClassified got = Classify(*world, {4, 4});
        EXPECT_EQ(Types(got.list), c.types) << c.name;
        EXPECT_EQ(Codes(got.segments), c.codes) << c.name;
        EXPECT_EQ(got.list.reservedVertices, c.reserved) << c.name;
        EXPECT_EQ(got.list.reservedIndices, c.reserved / 7 * 18) << c.name;
    }
}

TEST(CoastTest, ASideSegmentTakesOnlyHeightsAboveTheSea) {
    std::unique_ptr<CGroundWorld> world(MakeWorld({{5, 4}}));
    const SClassified got = Classify(*world, {4, 4});
    ASSERT_EQ(got.segments.size(), 1u);
    const float lower = GetMapCache()->GetWrappedCorner(4, 4).height;
    const float upper = GetMapCache()->GetWrappedCorner(4, 3).height;
    EXPECT_FLOAT_EQ(got.segments[0].ax, std::max(lower, 0.0f));
    EXPECT_FLOAT_EQ(got.segments[0].bx, std::max(upper, 0.0f));
    EXPECT_EQ(got.segments[0].x, 5);
    EXPECT_EQ(got.segments[0].ay, 0.0f);
}

TEST(CoastTest, TheSkirtWritesFourVerticesASideAndLeavesTheRestDegenerate) {
    // One water pixel inside the land: four sides face it.
    std::unique_ptr<CGroundWorld> world(MakeWorld({{5, 4}}));
    const SMapBlock& block = world->Block(0);
    ASSERT_EQ(block.coastSkirt.GetVertexCount(), 28);
    ASSERT_EQ(block.coastSkirt.GetIndexCount(), 72);
    const auto* vertices = dynamic_cast<const CRecordedVertexBuffer*>(block.coastSkirt.GetBuffer());
    const auto* indices = dynamic_cast<const CRecordedIndexBuffer*>(block.coastSkirt.GetIndexBuffer());
    ASSERT_NE(vertices, nullptr);
    ASSERT_NE(indices, nullptr);
    // Four sides of 4 vertices and 6 indices; the other 48 indices are 0.
    const uint32_t pattern[6] = {0, 1, 2, 0, 2, 3};
    for (int32_t i = 0; i < 24; ++i) EXPECT_EQ(indices->GetIndex(i), static_cast<uint32_t>(i / 6) * 4 + pattern[i % 6]);
    for (int32_t i = 24; i < 72; ++i) EXPECT_EQ(indices->GetIndex(i), 0u);
    // The pixel (5, 3) above the water comes first in A's pixels: a side
    // below, from its lower corners down to 2.1 under the sea, 3 pixels out.
    float v[4][8];
    std::memcpy(v, vertices->GetData().data(), sizeof v);
    const CMapCache& cache = *GetMapCache();
    EXPECT_FLOAT_EQ(v[0][0], 0.5f + 5.0f - 25.0f);
    EXPECT_FLOAT_EQ(v[0][1], cache.GetWrappedCorner(5, 3).height);
    EXPECT_FLOAT_EQ(v[0][2], 0.5f + 3.0f - 25.0f);
    EXPECT_FLOAT_EQ(v[1][1], cache.GetWrappedCorner(4, 3).height);
    EXPECT_FLOAT_EQ(v[2][1], -2.1f);
    EXPECT_FLOAT_EQ(v[2][2], 3.0f + 3.0f - 25.0f);
    SVector3 south{0, 1, 2};
    NormalizeVector(south);
    EXPECT_FLOAT_EQ(v[3][5], south.z);
    float u = 0.0f, t = 0.0f;
    CProvinceManager::GetProvinceTexel(1, u, t);
    EXPECT_FLOAT_EQ(v[3][6], u);
    EXPECT_FLOAT_EQ(v[3][7], t);
    EXPECT_GE(world->Manager().GetLargestSkirtVertices(), 28);
}

TEST(CoastTest, AtTheMapsEdgeXWrapsAndRowsBeyondAreLand) {
    // Water in the last column: the first column's land faces it on its left.
    std::unique_ptr<CGroundWorld> world(MakeWorld({{8, 4}}));
    SClassified got = Classify(*world, {0, 4});
    EXPECT_EQ(Types(got.list), std::vector<int32_t>{2});
    EXPECT_EQ(Codes(got.segments), std::vector<int32_t>{22});
    // The top row has nothing above it: no coast, and its corners read
    // through the clamped grid.
    got = Classify(*world, {4, 0});
    EXPECT_TRUE(got.list.entries.empty());
    EXPECT_TRUE(got.segments.empty());
}

namespace {

// The classifier marks nothing, but the land provinces it gives coast
// entries are those the headless world marks coastal.
void ExpectCoastsAreTheCoastalFlags(const char* preset) {
    TempDir dir;
    SWorldOptions options;
    SWorldFiles files;
    std::string error;
    ASSERT_TRUE(GetWorldPreset(preset, options));
    ASSERT_TRUE(GenerateWorld(options, files, error)) << error;
    ASSERT_GE(WriteWorldFiles(files, dir.Path().string(), error), 0) << error;
    CMap* map = StartMapAndWorld((dir.Path() / "map").string());
    auto graphics = std::make_unique<CKT7Graphics>(std::make_unique<CRecordingGraphicsDevice>(1024, 768), 1024, 768);
    graphics->RegisterObjectType("Provinces", std::make_unique<CProvinceType>(*graphics));
    graphics->RegisterObjectType("ProvinceWater", std::make_unique<CProvinceWaterType>(*graphics));
    {
        CKT7GraphicalMap holder(*graphics, *map, *GetMapCache());
        const std::vector<uint8_t>& entries = holder.GetProvinceManager().GetCoastEntryProvinces();
        int32_t coastal = 0;
        for (int32_t id = 1; id < map->GetProvinceCount(); ++id) {
            const CProvinceTemplate* t = map->GetProvinceTemplate(id);
            if (!t || !t->IsLand()) continue;
            const bool entry = static_cast<size_t>(id) < entries.size() && entries[static_cast<size_t>(id)] != 0;
            EXPECT_EQ(entry, t->IsCoastal()) << preset << " province " << id;
            coastal += t->IsCoastal() ? 1 : 0;
        }
        EXPECT_GT(coastal, 0) << preset;
    }
    StopMapAndWorld();
}

}  // namespace

TEST(CoastTest, TheClassifiersCoastsAreTheCoastalFlags) {
    for (const char* preset : {"tiny", "default"}) ExpectCoastsAreTheCoastalFlags(preset);
}

// The full-size world, some 20 seconds on the recording device.
TEST(CoastTest, TheClassifiersCoastsAreTheCoastalFlagsOfTheFullSizeWorld) {
    ExpectCoastsAreTheCoastalFlags("full");
}
