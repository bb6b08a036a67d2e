// The map's frame on a world 1000 pixels wide: which blocks the camera sees
// and where they stand across the seam, the skipped pass of a still camera,
// objects placed in the wrap window, and the water layer's draws.
#include <gtest/gtest.h>

#include <algorithm>

#include "graphics/Camera.h"
#include "graphics/Scene.h"
#include "map/Map.h"
#include "map/ProvinceTemplate.h"
#include "mapview/ProvinceMapEntry.h"
#include "source/mapview/MapWorldFixture.h"

namespace {

// Land A west of x = 500, sea S east of it, and a 3 x 3 island P around (10, 41).
SMicroMap WideWorldFiles() {
    SMicroMap m;
    m.NameProvinces("ASP");
    m.maxProvinces = 4;
    m.seaStarts = "2";
    return m;
}

char WideLetter(int32_t x, int32_t y) {
    if (x >= 9 && x <= 11 && y >= 40 && y <= 42) return 'P';
    return x < 500 ? 'A' : 'S';
}

char WideTerrain(int32_t x, int32_t y) { return WideLetter(x, y) == 'S' ? '2' : '1'; }

class MapFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        world.Build();
        world.MakeCamera();
    }
    std::vector<int32_t> Queue() const {
        const auto& queue = world.holder->GetProvinceManager().GetVisibleBlocks();
        return {queue.begin(), queue.end()};
    }
    const SMapBlock& Block(int32_t index) const {
        return world.holder->GetProvinceManager().GetBlocks()[static_cast<size_t>(index)];
    }

    CMapWorld world{1000, 100, WideLetter, WideTerrain, WideWorldFiles()};
};

TEST_F(MapFrameTest, AThousandPixelsMakeTwentyOneBlocksTheLastOneEmpty) {
    const CProvinceManager& manager = world.holder->GetProvinceManager();
    EXPECT_EQ(manager.GetBlocksAcross(), 21);
    EXPECT_EQ(manager.GetBlocksDown(), 3);
    EXPECT_TRUE(Block(20).provinces.empty());
    EXPECT_TRUE(Block(41).provinces.empty());
}

TEST_F(MapFrameTest, TheViewTakesTheBlocksStrictlyInsideItsHalves) {
    // Zoom 110 on a 4:3 screen: half width 105, half height 92; the view is
    // centred 30 pixels ahead. The block centred at dx = 105 is out.
    world.camera->SetPosition(420.0f, 0.0f);
    world.Visibility();
    EXPECT_EQ(Queue(), (std::vector<int32_t>{6, 7, 8, 9, 27, 28, 29, 30}));
    EXPECT_FALSE(Block(10).visible);
    EXPECT_TRUE(Block(27).visible);
    EXPECT_EQ(Block(6).world.GetTranslation(), (SVector3{-95.0f, 0.0f, 25.0f}));
}

TEST_F(MapFrameTest, NearTheEastEdgeTheWestBlocksStandBeyondIt) {
    world.camera->SetPosition(990.0f, 0.0f);
    world.Visibility();
    EXPECT_EQ(Queue(), (std::vector<int32_t>{0, 1, 18, 19, 20, 21, 22, 39, 40, 41}));
    EXPECT_EQ(Block(0).world.GetTranslation(), (SVector3{35.0f, 0.0f, 25.0f}));
    EXPECT_EQ(Block(1).world.GetTranslation(), (SVector3{85.0f, 0.0f, 25.0f}));
    EXPECT_EQ(Block(19).world.GetTranslation(), (SVector3{-15.0f, 0.0f, 25.0f}));
    // The queue's matrices: world x view x projection.
    const SMatrix expected = Block(0).world * (world.view->GetCamera().GetViewMatrix() *
                                               world.view->GetCamera().GetProjectionMatrix());
    EXPECT_EQ(Block(0).worldViewProjection, expected);
}

TEST_F(MapFrameTest, AStillCameraSkipsTheBlockWorkAndRequeuesOnlyWhenForced) {
    CProvinceManager& manager = world.holder->GetProvinceManager();
    world.camera->SetPosition(30.0f, 0.0f);
    world.Visibility();
    EXPECT_EQ(manager.GetFullPasses(), 1);
    CScene& picks = world.holder->GetScene(8);
    EXPECT_FALSE(picks.GetQueue().empty());
    picks.ClearQueue();
    world.Visibility();
    EXPECT_EQ(manager.GetFullPasses(), 1);
    EXPECT_TRUE(picks.GetQueue().empty());
    world.holder->SetForceVisibility();
    world.Visibility();
    EXPECT_EQ(manager.GetFullPasses(), 1);
    EXPECT_FALSE(picks.GetQueue().empty());
    EXPECT_FALSE(world.holder->IsForceVisibility());
    // A zoom alone makes a full pass again, and so does a reset device.
    world.camera->SetZoom(90.0f);
    world.Visibility();
    EXPECT_EQ(manager.GetFullPasses(), 2);
    manager.OnResetDevice();
    world.Visibility();
    EXPECT_EQ(manager.GetFullPasses(), 3);
}

TEST_F(MapFrameTest, ObjectsWrapIntoTheWindowAroundTheCamera) {
    CProvinceMapEntry* island = world.holder->GetProvinceObject(3);
    ASSERT_NE(island, nullptr);
    ASSERT_EQ(island->GetProvinceObject()->GetOrigin(), (SPixel{10, 41}));
    world.camera->SetPosition(995.0f, 0.0f);
    world.Visibility();
    // 10 - 995 is beyond the window's west half: one map width on.
    EXPECT_EQ(island->GetProvinceObject()->GetWorldMatrix().GetTranslation(), (SVector3{15.0f, 0.0f, 41.0f}));
    EXPECT_TRUE(island->GetProvinceObject()->IsShown());
}

TEST_F(MapFrameTest, ChildrenFollowTheirProvinceAndFogTintsOnlyMaskedOnes) {
    CProvinceMapEntry* island = world.holder->GetProvinceObject(3);
    C3dVisibleObject child(nullptr);
    child.SetLocalMatrix(MatrixTranslation(1.0f, 0.0f, 0.0f));
    CScene& scene = world.holder->GetScene(0);
    scene.AddObject(&child);
    child.Show();
    world.holder->PlaceOnProvince(*island, child, false);
    world.camera->SetPosition(30.0f, 0.0f);
    struct SCase {
        int32_t mapState;
        bool queued;
        float tint;
    };
    // Code -1 (shown), 1 (fog: a child without a mask of its own counts
    // bit 1, tinted), 0 (undiscovered: none drawn; the province is still
    // pickable).
    const SCase cases[] = {{0, true, 1.0f}, {1, true, 0.6f}, {2, false, 1.0f}};
    for (const SCase& c : cases) {
        island->GetTemplate()->SetMapState(c.mapState);
        child.SetColor(CColor(1, 1, 1, 1), true);
        world.holder->SetForceVisibility();
        world.Visibility();
        const auto& queue = scene.GetQueue();
        EXPECT_EQ(std::find(queue.begin(), queue.end(), &child) != queue.end(), c.queued) << c.mapState;
        EXPECT_FLOAT_EQ(child.GetColor().GetRed(), c.tint) << c.mapState;
        EXPECT_TRUE(island->GetProvinceObject()->IsShown()) << c.mapState;
        const SVector3 expected =
            island->GetProvinceObject()->GetWorldMatrix().GetTranslation() + SVector3{1.0f, 0.0f, 0.0f};
        EXPECT_EQ(child.GetWorldMatrix().GetTranslation(), expected);
    }
    island->GetTemplate()->SetMapState(0);
    scene.RemoveObject(&child);
}

TEST_F(MapFrameTest, TheWaterDrawsOneQuadPerVisibleBlockCutAtTheMapsEdge) {
    CProvinceManager& manager = world.holder->GetProvinceManager();
    manager.PinOptionFlags(CProvinceManager::OPTION_WATER);
    world.camera->SetPosition(990.0f, 0.0f);
    world.camera->SetZoom(20.0f);
    world.Visibility();
    world.recorder->ClearCalls();
    const size_t before = world.recorder->GetDraws().size();
    world.holder->Render(*world.camera, *world.view);
    std::vector<CRecordingGraphicsDevice::SRecordedDraw> water;
    for (size_t i = before; i < world.recorder->GetDraws().size(); ++i)
        if (world.recorder->GetDraws()[i].call.kind == SDrawCall::DRAW_USER_VERTICES)
            water.push_back(world.recorder->GetDraws()[i]);
    ASSERT_EQ(water.size(), manager.GetVisibleBlocks().size());
    for (const auto& draw : water) {
        EXPECT_EQ(draw.call.primitive, PRIM_TRIANGLEFAN);
        EXPECT_EQ(draw.call.primitiveCount, 2);
        EXPECT_EQ(draw.call.userStride, 28);
        EXPECT_EQ(draw.state.vertexFormat, CProvinceManager::kProvinceWaterVertexFormat);
    }
    // The alpha at zoom 20: 0.4 + 4.1 x 20 / 300.
    const auto& parameters = water.front().programParameters;
    auto alpha = std::find_if(parameters.begin(), parameters.end(), [](const auto& p) { return p.name == "vAlpha"; });
    ASSERT_NE(alpha, parameters.end());
    EXPECT_NEAR(alpha->values[0], 0.6733f, 1e-4);
    // Block 20 lies wholly beyond the map: its quad shrinks to nothing.
    const auto queue = manager.GetVisibleBlocks();
    const size_t last = static_cast<size_t>(std::find(queue.begin(), queue.end(), 20) - queue.begin());
    ASSERT_LT(last, water.size());
    const auto* vertices = reinterpret_cast<const float*>(water[last].userVertices.data());
    EXPECT_EQ(vertices[2 * 7 + 0], -25.0f);   // far x: 25 less the 50 beyond
    EXPECT_EQ(vertices[2 * 7 + 5], 1000.0f);  // x1 at the map's edge
    EXPECT_EQ(vertices[0 * 7 + 1], 0.3f);
    EXPECT_EQ(vertices[1 * 7 + 4], 4.0f);

    // Another map mode draws the simple water; without the bit, none.
    const int32_t program = water.front().program;
    manager.SetMapMode(1);
    const size_t second = world.recorder->GetDraws().size();
    world.holder->Render(*world.camera, *world.view);
    ASSERT_GT(world.recorder->GetDraws().size(), second);
    EXPECT_NE(world.recorder->GetDraws()[second].program, program);
    manager.PinOptionFlags(0);
    const size_t third = world.recorder->GetDraws().size();
    world.holder->Render(*world.camera, *world.view);
    EXPECT_EQ(world.recorder->GetDraws().size(), third);
}

}  // namespace
