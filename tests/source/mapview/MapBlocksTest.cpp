// The map's terrain resources and block grid: textures by terrain and tree,
// map objects named once and read from their models, the provinces that
// reach into a neighbouring block, and the province objects of big and
// missing provinces.
#include <gtest/gtest.h>

#include "graphics/TextureHandler.h"
#include "map/Map.h"
#include "mapview/ProvinceMapEntry.h"
#include "ostrevainelib/graphics/UnitModelTestSupport.h"
#include "source/mapview/MapWorldFixture.h"
#include "support/LogCapture.h"

namespace {

// A land province L from x = left to x = right (inclusive) over 50 rows of
// a 200-pixel map, sea S around it.
SMicroMap StripFiles() {
    SMicroMap m;
    m.NameProvinces("LS");
    m.maxProvinces = 3;
    m.seaStarts = "2";
    m.terrainDefinitions =
        "plains = { color = { 1 } movement_cost = 1.0 objects = { reed = 0.5 rock = 1.0 } }\r\n"
        "ocean = { color = { 2 } movement_cost = 1.0 is_water = yes }\r\n"
        "hills = { color = { 3 4 } movement_cost = 1.0 has_texture = no objects = { rock = 0.2 } }\r\n";
    return m;
}

struct SStrip {
    int32_t left;
    int32_t right;
    char Letter(int32_t x, int32_t) const { return x >= left && x <= right ? 'L' : 'S'; }
    char Terrain(int32_t x, int32_t) const { return x >= left && x <= right ? '1' : '2'; }
};

std::unique_ptr<CMapWorld> StripWorld(const SStrip& strip, SMicroMap files = StripFiles()) {
    return std::make_unique<CMapWorld>(
        200, 50, [strip](int32_t x, int32_t y) { return strip.Letter(x, y); },
        [strip](int32_t x, int32_t y) { return strip.Terrain(x, y); }, files);
}

TEST(MapBlocksTest, LandReachingMoreThanTwentyPixelsPastItsBlockIsListedBeside) {
    struct SCase {
        SStrip strip;
        std::vector<int32_t> left;   // block 0's overlapping list
        std::vector<int32_t> right;  // block 2's
    };
    // L's home block is 1 (x 50 .. 99) in both.
    const SCase cases[] = {
        {{30, 119}, {}, {}},   // exactly 20 past each edge
        {{29, 120}, {1}, {1}}, // 21 past
    };
    for (const SCase& c : cases) {
        auto world = StripWorld(c.strip);
        const CProvinceManager& manager = world->Build().GetProvinceManager();
        ASSERT_EQ(manager.GetProvinceEntry(1)->GetProvinceObject()->GetOrigin().x / 50, 1) << c.strip.left;
        EXPECT_EQ(manager.GetBlocks()[0].overlapping, c.left) << c.strip.left;
        EXPECT_EQ(manager.GetBlocks()[2].overlapping, c.right) << c.strip.left;
        EXPECT_TRUE(manager.GetBlocks()[1].overlapping.empty());
    }
}

TEST(MapBlocksTest, ABlockWhoseLandReachesIntoASeenOneIsDrawnAndFlagged) {
    auto world = StripWorld({29, 120});
    world->Build();
    world->MakeCamera();
    // Zoom 20: half width 61. From x = 10, block 1 (centre 75, dx 65) is
    // not seen itself, nor is block 6 below it; block 0 is, and L of block
    // 1 reaches into it.
    world->camera->SetZoom(20.0f);
    world->camera->SetPosition(10.0f, 0.0f);
    world->Visibility();
    const auto& queue = world->holder->GetProvinceManager().GetVisibleBlocks();
    EXPECT_EQ(std::vector<int32_t>(queue.begin(), queue.end()), (std::vector<int32_t>{0, 1, 3, 4, 5, 8, 9}));
    EXPECT_TRUE(world->holder->GetProvinceManager().GetBlocks()[1].visible);
    EXPECT_FALSE(world->holder->GetProvinceManager().GetBlocks()[6].visible);
}

TEST(MapBlocksTest, TexturesByTerrainAndTreeAndMapObjectsNamedOnce) {
    SMicroMap files = StripFiles();
    files.trees = "pine = { texture = \"terrain/pine.dds\" }\r\n";
    auto world = StripWorld({60, 100}, files);
    // The model of "reed": one triangle, mirrored in x with v from the other edge.
    SQmraFrame frame;
    frame.vertices = {1, 2, 3, 9, 0.5f, 0.25f, 0.75f, 0.1f, 0.2f,  //
                      4, 5, 6, 9, 0, 1, 0, 1, 1,                   //
                      7, 8, 9, 9, 0, 0, 1, 0, 0};
    frame.indices = {0, 1, 2};
    frame.triangles = 1;
    world->dir.WriteFile("map/terrain/mapobjects/reed.qmra", QmraText({frame}, 1.0f, 0, "reed.dds"));
    CLogCapture capture;
    const CProvinceManager& manager = world->Build().GetProvinceManager();

    // Terrain ordinals in the order of their first palette index.
    EXPECT_EQ(manager.GetTerrainCount(), 3);
    EXPECT_EQ(manager.GetPaletteTerrains()[1], 0);
    EXPECT_EQ(manager.GetPaletteTerrains()[2], 1);
    EXPECT_EQ(manager.GetPaletteTerrains()[3], 2);
    EXPECT_EQ(manager.GetPaletteTerrains()[4], 2);
    EXPECT_EQ(manager.GetPaletteTerrains()[0], 0);
    ASSERT_EQ(manager.GetTerrainTextures().size(), 3u);
    EXPECT_GE(manager.GetTerrainTextures()[0], 0);
    EXPECT_EQ(manager.GetTerrainTextures()[2], -1);  // hills: no texture
    EXPECT_EQ(manager.GetTreeTextures().size(), 1u);

    // "rock" named by two terrains is one object; "rock" has no model: an
    // empty mesh and a line, and the world is still built.
    EXPECT_EQ(manager.GetMapObjectNames(), (std::vector<std::string>{"reed", "rock"}));
    EXPECT_GE(manager.GetMapObjectTexture(), 0);
    ASSERT_EQ(manager.GetMapObjectMeshes().size(), 2u);
    EXPECT_TRUE(manager.GetMapObjectMeshes()[1]->IsEmpty());
    EXPECT_EQ(LinesStartingWith(capture, LOG_ERROR, "Map object model").size(), 1u);

    const CGeometryBuffer& reed = *manager.GetMapObjectMeshes()[0];
    ASSERT_EQ(reed.GetVertexCount(), 3);
    EXPECT_EQ(reed.GetStride(), 32);
    const auto* buffer = dynamic_cast<const CRecordedVertexBuffer*>(reed.GetBuffer());
    ASSERT_NE(buffer, nullptr);
    const auto* v = reinterpret_cast<const float*>(buffer->GetData().data());
    const float first[8] = {-1, 2, 3, -0.5f, 0.25f, 0.75f, 0.1f, 0.8f};
    for (int i = 0; i < 8; ++i) EXPECT_FLOAT_EQ(v[i], first[i]) << i;
}

TEST(MapBlocksTest, WithoutMapObjectsNoModelOrTextureIsLoaded) {
    SMicroMap files = StripFiles();
    files.terrainDefinitions = "plains = { color = { 1 } movement_cost = 1.0 }\r\n"
                               "ocean = { color = { 2 } movement_cost = 1.0 is_water = yes }\r\n";
    auto world = StripWorld({60, 100}, files);
    const CProvinceManager& manager = world->Build().GetProvinceManager();
    EXPECT_TRUE(manager.GetMapObjectNames().empty());
    EXPECT_EQ(manager.GetMapObjectTexture(), -1);
    EXPECT_TRUE(manager.GetMapObjectMeshes().empty());
}

TEST(MapBlocksTest, AProvinceOfManyPixelsKeepsItsWholePickMesh) {
    // 150 x 80 = 12,000 pixels: past what 16-bit indices reach.
    SMicroMap files;
    files.NameProvinces("LS");
    files.maxProvinces = 3;
    files.seaStarts = "2";
    CMapWorld world(160, 80, [](int32_t x, int32_t) { return x < 150 ? 'L' : 'S'; },
                    [](int32_t x, int32_t) { return x < 150 ? '1' : '2'; }, files);
    world.Build();
    const auto* land = dynamic_cast<CProvinceObject*>(world.holder->GetProvinceObject(1)->GetProvinceObject());
    ASSERT_NE(land, nullptr);
    EXPECT_EQ(land->GetPickMesh().size(), (12000u + 80u) * 6u);
    // Its far corner still picks.
    world.MakeCamera();
    world.camera->SetPosition(140.0f, 40.0f);
    world.camera->SetZoom(40.0f);
    world.Visibility();
    const SMatrix viewProjection =
        world.view->GetCamera().GetViewMatrix() * world.view->GetCamera().GetProjectionMatrix();
    const SVector3 clip = TransformCoord({148.5f - 140.0f, 0.0f, 78.5f - 40.0f}, viewProjection);
    const int32_t sx = static_cast<int32_t>((clip.x + 1.0f) * 512.0f);
    const int32_t sy = static_cast<int32_t>((1.0f - clip.y) * 384.0f);
    EXPECT_GT(world.graphics->RayHitTest(*const_cast<CProvinceObject*>(land), sx, sy, *world.view), 0.0f);
}

TEST(MapBlocksTest, CollisionDataShowsProgressEveryHundredAndKeepsIdsOfProvincesWithoutPixels) {
    // 250 ids, most of them without pixels (and so without object).
    SMicroMap files;
    files.NameProvinces("AS");
    files.maxProvinces = 251;
    files.seaStarts = "2";
    CMapWorld world(60, 20, [](int32_t x, int32_t) { return x < 30 ? 'A' : 'S'; },
                    [](int32_t x, int32_t) { return x < 30 ? '1' : '2'; }, files);
    world.Build();
    const CProvinceManager& manager = world.holder->GetProvinceManager();
    ASSERT_EQ(manager.GetProvinceEntries().size(), 251u);
    EXPECT_NE(manager.GetProvinceEntry(1), nullptr);
    EXPECT_NE(manager.GetProvinceEntry(2), nullptr);
    EXPECT_EQ(manager.GetProvinceEntry(3), nullptr);
    // The collision step's texts: its start and after ids 100 and 200.
    ASSERT_GE(world.loading.size(), 3u);
    EXPECT_EQ(world.loading[1], world.loading[0] + "100");
    EXPECT_EQ(world.loading[2], world.loading[0] + "200");
}

}  // namespace
