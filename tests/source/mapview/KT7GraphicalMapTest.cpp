// The 3D map's skeleton on a small world: world creation and its entries,
// the blocks, the visibility pass, the water layer, the map updates' rectangles
// and picking, drawn on the recording device.
#include <gtest/gtest.h>

#include <algorithm>

#include "graphics/Camera.h"
#include "graphics/Scene.h"
#include "map/Map.h"
#include "map/ProvinceTemplate.h"
#include "mapview/ProvinceMapEntry.h"
#include "source/mapview/MapWorldFixture.h"
#include "source/mapview/MapViewTestSupport.h"
#include "support/LogCapture.h"
#include "rules/Settings.h"

namespace {

// 120 x 100: land A (north-west), B (south-west), C (middle), the sea S east
// of x = 80; a 3 x 3 patch of blank terrain in A at (10..12, 10..12).
SMicroMap SmallWorldFiles() {
    SMicroMap m;
    m.NameProvinces("ABCS");
    m.maxProvinces = 5;
    m.seaStarts = "4";
    return m;
}

char SmallWorldLetter(int32_t x, int32_t y) {
    if (x >= 80) return 'S';
    if (x < 40) return y < 50 ? 'A' : 'B';
    return 'C';
}

char SmallWorldTerrain(int32_t x, int32_t y) {
    if (x >= 80) return '2';
    if (x >= 10 && x <= 12 && y >= 10 && y <= 12) return 'z';
    return '1';
}

class KT7GraphicalMapTest : public ::testing::Test {
protected:
    CMapWorld world{120, 100, SmallWorldLetter, SmallWorldTerrain, SmallWorldFiles()};

    // The screen point of a map point on the ground, through the view.
    SPoint ScreenPointOf(float mapX, float mapY) {
        float cameraX = 0;
        float cameraY = 0;
        world.camera->GetPosition(cameraX, cameraY);
        const SMatrix& view = world.view->GetCamera().GetViewMatrix();
        const SMatrix& projection = world.view->GetCamera().GetProjectionMatrix();
        const SVector3 clip = TransformCoord({mapX - cameraX, 0.0f, mapY - cameraY}, view * projection);
        return {static_cast<int32_t>((clip.x + 1.0f) * 0.5f * 1024.0f),
                static_cast<int32_t>((1.0f - clip.y) * 0.5f * 768.0f)};
    }
};

TEST_F(KT7GraphicalMapTest, WorldCreationMakesAnObjectPerProvinceAndCutsTheBlocks) {
    CLogCapture capture;
    CKT7GraphicalMap& holder = world.Build();
    EXPECT_EQ(GetGraphicalMap(), &holder);
    EXPECT_EQ(holder.GetMapWidth(), 120);
    EXPECT_EQ(holder.GetMapHeight(), 100);
    CProvinceManager& manager = holder.GetProvinceManager();
    EXPECT_EQ(manager.GetBlocksAcross(), 3);
    EXPECT_EQ(manager.GetBlocksDown(), 3);

    ASSERT_EQ(manager.GetProvinceEntries().size(), 5u);
    EXPECT_EQ(manager.GetProvinceEntry(0), nullptr);
    EXPECT_EQ(holder.GetProvinceObject(0), nullptr);
    for (int32_t id = 1; id <= 4; ++id) {
        CProvinceMapEntry* entry = manager.GetProvinceEntry(id);
        ASSERT_NE(entry, nullptr) << id;
        EXPECT_EQ(entry->GetProvinceId(), id);
        EXPECT_EQ(entry->GetColour(0), static_cast<uint32_t>(id * 10) << 16);
        CProvinceCollisionObject* object = entry->GetProvinceObject();
        EXPECT_EQ(object->IsLand(), id != 4);
        EXPECT_TRUE(object->IsVisible());
        EXPECT_FALSE(object->IsShown());  // disabled until a visibility pass
        EXPECT_TRUE(holder.GetScene(8).HasObject(object));
    }
    // A's shape is relative to its pixels' mean; the sea stands at its unit position.
    EXPECT_EQ(manager.GetProvinceEntry(1)->GetProvinceObject()->GetOrigin(), (SPixel{19, 24}));
    EXPECT_EQ(manager.GetProvinceEntry(1)->GetProvinceObject()->GetLocalMatrix().GetTranslation(),
              (SVector3{19, 0, 24}));
    const CProvinceTemplate* sea = world.map->GetProvinceTemplate(4);
    EXPECT_EQ(manager.GetProvinceEntry(4)->GetProvinceObject()->GetOrigin(), sea->GetUnitPosition());
    EXPECT_FLOAT_EQ(manager.GetProvinceEntry(4)->GetProvinceObject()->GetLocalMatrix().m[3][1], 0.3f);

    // Each province in the block of its object's position.
    auto ids = [&](int32_t block) {
        std::vector<int32_t> out;
        for (CProvinceMapEntry* e : manager.GetBlocks()[static_cast<size_t>(block)].provinces)
            out.push_back(e->GetProvinceId());
        return out;
    };
    EXPECT_EQ(ids(0), (std::vector<int32_t>{1}));
    EXPECT_EQ(ids(1), (std::vector<int32_t>{3, 4}));
    EXPECT_EQ(ids(3), (std::vector<int32_t>{2}));
    EXPECT_EQ(manager.GetBlocks()[4].fixedWorld.GetTranslation(), (SVector3{75, 0, 75}));

    // The loading texts: collision data, then the five steps (only the
    // first advances the picture), then the end.
    ASSERT_EQ(world.loading.size(), 7u);
    EXPECT_EQ(world.loading[0].rfind("+", 0), std::string::npos);
    EXPECT_EQ(world.loading[1].rfind("+", 0), 0u);
    for (size_t i = 2; i < world.loading.size(); ++i) EXPECT_NE(world.loading[i].rfind("+", 0), 0u) << i;

    // Log: six video-memory lines before, five timing lines (the trees have
    // none), the frame of the memory lines.
    const auto memory = ChannelLines(capture, LOG_MEMORY);
    ASSERT_FALSE(memory.empty());
    EXPECT_EQ(memory.front(), "     --------------------======================------------------\n");
    EXPECT_EQ(memory.back(), "\n");
    EXPECT_EQ(LinesStartingWith(capture, LOG_MEMORY, "Used video memory before").size(), 6u);
    EXPECT_EQ(LinesStartingWith(capture, LOG_MEMORY, "Used video memory before CreateMesh(): 128 MB").size(), 1u);
    const auto timing = ChannelLines(capture, LOG_TIMING);
    std::vector<std::string> timingHeads;
    for (const std::string& line : timing)
        if (line.find('<') != std::string::npos) timingHeads.push_back(line.substr(0, line.find('<') + 1));
    EXPECT_EQ(timingHeads, (std::vector<std::string>{"Province collision meshes <", "Creating the world <",
                                                      "Creating texts <", "Creating borders <", "Creating rivers <"}));
    EXPECT_EQ(LinesStartingWith(capture, LOG_SETUP, "Creating province collision data.").size(), 1u);
}

TEST_F(KT7GraphicalMapTest, ThePickMeshReachesAPixelIntoTheSeaAndLeavesBlankTerrainOut) {
    world.Build();
    const auto* a = dynamic_cast<CProvinceObject*>(world.holder->GetProvinceObject(1)->GetProvinceObject());
    const auto* c = dynamic_cast<CProvinceObject*>(world.holder->GetProvinceObject(3)->GetProvinceObject());
    ASSERT_NE(a, nullptr);
    ASSERT_NE(c, nullptr);
    // A: 40 x 50 pixels less the 9 blank ones, no water beside it.
    EXPECT_EQ(a->GetPickMesh().size(), (40u * 50u - 9u) * 6u);
    // C: 40 x 100 pixels and the column of sea east of it.
    EXPECT_EQ(c->GetPickMesh().size(), (40u * 100u + 100u) * 6u);
    // The first triangle of a widened pixel: one pixel east of C's last column.
    const SVector3 first = c->GetPickMesh().front();
    EXPECT_EQ(first.x + static_cast<float>(c->GetOrigin().x), 80.0f);
}

TEST_F(KT7GraphicalMapTest, PickingFindsLandByMeshTheSeaByPixelAndBlankTerrainAsGround) {
    world.Build();
    world.MakeCamera();
    world.camera->SetPosition(50.0f, 10.0f);
    world.camera->SetZoom(60.0f);
    world.Visibility();
    struct SCase {
        float x;
        float y;
        int32_t id;
        bool ground;
    };
    const SCase cases[] = {
        {5.5f, 30.5f, 1, false},   // inside A
        {30.5f, 70.5f, 2, false},  // inside B
        {60.5f, 40.5f, 3, false},  // inside C
        {80.5f, 40.5f, 3, false},  // the sea pixel beside C: C's mesh reaches it
        {100.5f, 40.5f, 4, false}, // open sea: by the pixel
        {11.5f, 11.5f, 0, true},   // blank terrain in A
    };
    for (const SCase& c : cases) {
        bool ground = false;
        CProvinceMapEntry* entry =
            world.holder->GetProvinceManager().PickProvince(ScreenPointOf(c.x, c.y), *world.view, ground);
        EXPECT_EQ(entry ? entry->GetProvinceId() : 0, c.id) << c.x << "," << c.y;
        EXPECT_EQ(ground, c.ground) << c.x << "," << c.y;
    }
}

TEST_F(KT7GraphicalMapTest, TheHolderCachesThePickWhileItsObjectIsStillHit) {
    world.Build();
    world.MakeCamera();
    world.camera->SetPosition(50.0f, 10.0f);
    world.camera->SetZoom(60.0f);
    world.Visibility();
    bool ground = false;
    const SPoint point = ScreenPointOf(5.5f, 30.5f);
    CProvinceMapEntry* first = world.holder->PickProvinceObject(point, *world.view, ground);
    ASSERT_NE(first, nullptr);
    // The cached answer leaves the flag as the caller set it.
    ground = true;
    EXPECT_EQ(world.holder->PickProvinceObject(point, *world.view, ground), first);
    EXPECT_TRUE(ground);
    // Without a camera the manager answers none.
    world.holder->GetProvinceManager().SetCamera(nullptr);
    bool flag = false;
    EXPECT_EQ(world.holder->GetProvinceManager().PickProvince(point, *world.view, flag), nullptr);
}

TEST_F(KT7GraphicalMapTest, ObjectsOnlyPickWhatTheLastFullPassEnabled) {
    world.Build();
    world.MakeCamera();
    world.camera->SetPosition(50.0f, 10.0f);
    world.camera->SetZoom(60.0f);
    const SPoint point = ScreenPointOf(5.5f, 30.5f);
    // No pass yet: no object is enabled, the ground test finds A by its pixel.
    CProvinceObject* a = dynamic_cast<CProvinceObject*>(world.holder->GetProvinceObject(1)->GetProvinceObject());
    EXPECT_LE(world.graphics->RayHitTest(*a, point.x, point.y, *world.view), 0.0f);
    world.Visibility();
    EXPECT_GT(world.graphics->RayHitTest(*a, point.x, point.y, *world.view), 0.0f);
}

TEST_F(KT7GraphicalMapTest, ApplyMapUpdatesCutsRectanglesOrTakesTheWholeMap) {
    CProvinceManager& manager = world.Build().GetProvinceManager();
    const SRect whole{1, 1, 118, 98};
    struct SCase {
        std::vector<int32_t> ids;
        std::vector<SRect> rects;
        bool all;
    };
    const SCase cases[] = {
        {{}, {whole}, false},
        {std::vector<int32_t>(101, 1), {whole}, false},
        {{-1}, {whole}, true},
        {{1, -1}, {whole}, false},
        {{1}, {{1, 1, 41, 51}}, false},         // A's box (0, 0, 40, 50) grown by 2, cut at 1
        {{3, 4}, {{38, 1, 44, 98}, {78, 1, 41, 98}}, false},  // the sea is cut back at W + 1 - 2
    };
    for (const SCase& c : cases) {
        manager.ApplyMapUpdates(0, c.ids);
        EXPECT_EQ(manager.GetLastUpdateRects(), c.rects) << c.ids.size();
        EXPECT_EQ(manager.WasLastUpdateAll(), c.all) << c.ids.size();
    }
}

TEST_F(KT7GraphicalMapTest, TheDestructorReadsNoTemplateOfTheMapDeletedBeforeIt) {
    world.Build();
    const int64_t land = CProvinceObject::GetLiveCount();
    EXPECT_GE(land, 3);
    StopMapAndWorld();
    world.holder.reset();
    EXPECT_EQ(CProvinceObject::GetLiveCount(), land - 3);
    EXPECT_EQ(GetGraphicalMap(), nullptr);
}

TEST_F(KT7GraphicalMapTest, HeightsReadThePixelsAndSmoothOverNine) {
    CKT7GraphicalMap& holder = world.Build();
    // A flat world: every height 0, the corner too (outside counts 0, still / 9).
    EXPECT_EQ(holder.GetHeightAt(10.4f, 3.6f), world.map->GetPixelHeight(10, 4));
    EXPECT_EQ(holder.GetSmoothedHeight(0.0f, 0.0f), 0.0f);
}

TEST_F(KT7GraphicalMapTest, PlacingOnAProvinceHangsTheObjectUnderItsObject) {
    CKT7GraphicalMap& holder = world.Build();
    world.MakeCamera();
    world.camera->SetPosition(30.0f, 10.0f);
    world.Visibility();
    C3dVisibleObject model(nullptr);
    model.SetLocalMatrix(MatrixTranslation(2.0f, 5.0f, 3.0f));
    // A province without entry: nothing, no force.
    holder.PlaceOnProvinceById(0, model, true);
    EXPECT_FALSE(holder.IsForceVisibility());
    EXPECT_EQ(model.GetParent(), nullptr);
    holder.PlaceOnProvinceById(1, model, true);
    EXPECT_TRUE(holder.IsForceVisibility());
    EXPECT_EQ(model.GetParent(), holder.GetProvinceObject(1)->GetProvinceObject());
    EXPECT_EQ(model.GetLocalMatrix().GetTranslation(), (SVector3{2.0f, 0.0f, 3.0f}));
    // A stands at (19, 24), placed for the frame relative to the camera.
    const SMatrix& province = holder.GetProvinceObject(1)->GetProvinceObject()->GetWorldMatrix();
    EXPECT_EQ(province.GetTranslation(), (SVector3{-11.0f, 0.0f, 14.0f}));
    EXPECT_EQ(model.GetWorldMatrix().GetTranslation(), (SVector3{-9.0f, 0.0f, 17.0f}));
    model.Detach();
}

TEST_F(KT7GraphicalMapTest, AMapNarrowerThanTheWrapWindowKeepsItsObjectsAroundTheCamera) {
    // 120 pixels wide: the window is the map's width, not 800, or A (at x
    // 19) would stand 381 pixels west of a camera at x 400, far off screen.
    world.Build();
    world.MakeCamera();
    world.camera->SetPosition(400.0f, 10.0f);
    world.Visibility();
    EXPECT_EQ(world.holder->GetProvinceObject(1)->GetProvinceObject()->GetWorldMatrix().m[3][0], -21.0f);
}

TEST_F(KT7GraphicalMapTest, TheScenesAfterTheMapFollowTheZoomAndTheOptions) {
    world.Build();
    world.MakeCamera();
    CProvinceManager& manager = world.holder->GetProvinceManager();
    struct SCase {
        float zoom;
        uint32_t flags;
        bool depthOff;    // scene 1 drawn without the depth test
        bool depthClear;  // the depth cleared for scene 7
    };
    const SCase cases[] = {
        {100.0f, CProvinceManager::OPTION_MAP_OBJECTS, true, false},  // 100 is far
        {99.0f, CProvinceManager::OPTION_MAP_OBJECTS, false, false},
        {99.0f, CProvinceManager::OPTION_EFFECTS, false, true},
        {100.0f, CProvinceManager::OPTION_EFFECTS, false, false},
        {120.0f, 0, false, false},
    };
    for (const SCase& c : cases) {
        manager.PinOptionFlags(c.flags);
        world.camera->SetZoom(c.zoom);
        world.Visibility();
        world.recorder->ClearCalls();
        world.holder->Render(*world.camera, *world.view);
        const auto calls = world.recorder->GetCalls();
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "SetRenderState ZENABLE 0") > 0, c.depthOff) << c.zoom;
        EXPECT_EQ(!world.recorder->GetCalls("Clear 2 ").empty(), c.depthClear) << c.zoom;
    }
}

TEST_F(KT7GraphicalMapTest, AScreenWithoutACameraDrivesTheFrameThroughTheMapsInterface) {
    world.Build();
    CGraphicalMap& map = *GetGraphicalMap();
    GetSettings().SetScrollSpeed(50.0f);
    map.SetCameraPosition(30.0f, 10.0f);
    map.SetCameraZoom(110.0f);
    CHeldKeyboard keyboard;
    keyboard.held = {0x27};
    CPlacedMouse mouse;
    CList<CInputEvent> events;
    events.PushBack(ScrollTick());
    map.UpdateCamera(keyboard, mouse, events, 0.02f);
    float x = 0;
    float y = 0;
    map.GetCameraPosition(x, y);
    EXPECT_FLOAT_EQ(x, 30.275f);
    EXPECT_TRUE(events.begin()->IsHandled());
    mouse.wheel = 120;
    map.RequestWheelZoom();
    CList<CInputEvent> none;
    map.UpdateCamera(keyboard, mouse, none, 0.02f);
    EXPECT_FLOAT_EQ(map.GetCameraZoom(), 102.0f);

    map.UpdateVisibility();
    EXPECT_FALSE(world.holder->GetProvinceManager().GetVisibleBlocks().empty());
    map.RenderShadows();
    map.Render();
    // The pick camera's origin is the camera's map point; the map's own
    // ground pick and the mesh pick agree at the screen's centre.
    const SPickCamera pick = map.GetPickCamera();
    EXPECT_EQ(pick.originX, x);
    EXPECT_EQ(pick.originZ, y);
    EXPECT_EQ(pick.viewport, glm::vec4(0.0f, 0.0f, 1024.0f, 768.0f));
    bool ground = false;
    const int32_t id = map.PickProvinceId(512, 384, ground);
    EXPECT_NE(id, 0);
    EXPECT_FALSE(ground);
}

}  // namespace
