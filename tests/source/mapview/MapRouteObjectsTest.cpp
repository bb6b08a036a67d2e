// The 3D map's path arrow and decals behind the game's map interface: the
// arrow of the type named (letter case aside), a part a step hung under the
// province it leaves, its state the fill; decals in the decal scene on the
// province's object; and handles left harmless when the holder goes first.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "graphics/ArrowType.h"
#include "graphics/Scene.h"
#include "map/Map.h"
#include "map/Province.h"
#include "mapview/KT7MultipartArrow.h"
#include "mapview/MapObjectTypes.h"
#include "mapview/MapRouteObjects.h"
#include "mapview/ProvinceMapEntry.h"
#include "ostrevainelib/data/DataTestSupport.h"
#include "ostrevainelib/graphics/GraphicsTestSupport.h"
#include "source/mapview/MapWorldFixture.h"

namespace {

class MapRouteObjectsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The decals' fading follows a clock the test sets.
        world.graphics = MakeMapTestGraphics(world.dir, world.recorder, std::make_unique<CManualClock>(&now));
        world.graphics->RegisterObjectType("movearrow", std::make_unique<CArrowType>());
        world.graphics->RegisterObjectType("selection_projection", std::make_unique<CProjectionType>(*world.graphics));
        world.Build();
    }
    const CProvince& P(int32_t id) { return *world.map->GetMapProvince(id); }
    CProvinceCollisionObject* ProvinceObject(int32_t id) {
        return world.holder->GetProvinceObject(id)->GetProvinceObject();
    }
    // Two steps: A to B, B further east.
    std::unique_ptr<CMoveArrow> TwoSteps() {
        return world.holder->CreateMoveArrow("moveArrow", {{{20.0f, 0.0f, 30.0f}, {30.0f, 0.0f, 31.0f}, {40.0f, 0.0f, 30.0f}},
                                                           {{40.0f, 0.0f, 30.0f}, {50.0f, 0.0f, 30.0f}, {60.0f, 0.0f, 32.0f}}});
    }

    double now = 10.0;
    CMapWorld world{100, 60, [](int32_t x, int32_t) { return x < 40 ? 'A' : x < 70 ? 'B' : 'S'; },
                    [](int32_t x, int32_t) { return x < 70 ? '1' : '2'; }, TwoLandFiles()};
};

TEST_F(MapRouteObjectsTest, ThePathArrowHangsAPartAStepUnderTheProvinceItLeaves) {
    EXPECT_EQ(world.holder->CreateMoveArrow("nosucharrow", {{{1.0f, 0.0f, 1.0f}, {2.0f, 0.0f, 1.0f}}}), nullptr);
    std::unique_ptr<CMoveArrow> arrow = TwoSteps();
    ASSERT_NE(arrow, nullptr);
    const auto* made = dynamic_cast<CMapMoveArrow*>(arrow.get());
    ASSERT_NE(made, nullptr);
    ASSERT_NE(made->GetArrow(), nullptr);
    ASSERT_EQ(arrow->GetPartCount(), 2);
    const std::vector<CArrowSegment*> parts(made->GetArrow()->GetSegments().begin(),
                                            made->GetArrow()->GetSegments().end());
    CScene& over = world.holder->GetScene(4);
    for (CArrowSegment* part : parts) {
        EXPECT_TRUE(over.HasObject(part));
        EXPECT_FALSE(part->IsVisible());
    }
    arrow->AttachPart(0, P(1));
    arrow->AttachPart(1, P(2));
    arrow->AttachPart(2, P(2));  // no such part: nothing
    for (int32_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const int32_t province = i + 1;
        EXPECT_EQ(parts[static_cast<size_t>(i)]->GetParent(), ProvinceObject(province));
        // Built around its step's first point, standing there from the
        // province's object.
        const SPixel& origin = ProvinceObject(province)->GetOrigin();
        const SVector3 at = parts[static_cast<size_t>(i)]->GetLocalMatrix().GetTranslation();
        EXPECT_FLOAT_EQ(at.x, (i == 0 ? 20.0f : 40.0f) - static_cast<float>(origin.x));
        EXPECT_FLOAT_EQ(at.z, 30.0f - static_cast<float>(origin.y));
        EXPECT_FLOAT_EQ(at.y, 0.0f);
    }
    arrow->Start();
    for (CArrowSegment* part : parts) EXPECT_TRUE(part->IsVisible());

    // The state fills the parts step by step.
    arrow->SetState(30);
    EXPECT_EQ(arrow->GetState(), 30);
    EXPECT_EQ(parts[0]->GetFill(), 30);
    EXPECT_EQ(parts[1]->GetFill(), 0);
    arrow->SetState(100);
    EXPECT_EQ(parts[0]->GetFill(), 100);
    // The first step taken: its part goes and the state starts again.
    arrow->RemoveFirstPart();
    EXPECT_EQ(arrow->GetPartCount(), 1);
    EXPECT_EQ(arrow->GetState(), 0);
    EXPECT_FALSE(over.HasObject(parts[0]));
    arrow.reset();
    EXPECT_EQ(over.GetObjectCount(), 0u);
}

TEST_F(MapRouteObjectsTest, ADecalLiesOnTheProvincesObjectInTheDecalScene) {
    std::unique_ptr<CMapObjectHandle> missing = world.holder->CreateProjection("no_projection", P(1));
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(dynamic_cast<CMapProjection&>(*missing).GetObject(), nullptr);
    missing->Show();
    EXPECT_FALSE(missing->IsShown());

    std::unique_ptr<CMapObjectHandle> ring = world.holder->CreateProjection("selection_projection", P(1));
    const auto* decal = dynamic_cast<const CProjectionObject*>(dynamic_cast<CMapProjection&>(*ring).GetObject());
    ASSERT_NE(decal, nullptr);
    CScene& decals = world.holder->GetScene(2);
    EXPECT_TRUE(decals.HasObject(decal));
    EXPECT_FALSE(ring->IsShown());
    EXPECT_EQ(decal->GetTarget(), ProvinceObject(1));
    ring->SetPosition({3.0f, 0.5f, -2.0f});
    EXPECT_EQ(decal->GetLocalMatrix().GetTranslation(), (SVector3{3.0f, 0.5f, -2.0f}));
    ring->AttachTo(P(2));
    EXPECT_EQ(decal->GetTarget(), ProvinceObject(2));
    ring->Show();
    EXPECT_TRUE(ring->IsShown());
    ring.reset();
    EXPECT_EQ(decals.GetObjectCount(), 0u);
}

TEST_F(MapRouteObjectsTest, AnOrderMarkThatHasFadedLeavesItsHandleEmpty) {
    ReadFromText(*world.graphics, "objectTypes = { projectionType = { name = \"flash\" duration = 0.5 } }");
    std::unique_ptr<CMapObjectHandle> mark = world.holder->CreateProjection("flash", P(2));
    auto* decal = const_cast<C3dObject*>(dynamic_cast<CMapProjection&>(*mark).GetObject());
    ASSERT_NE(decal, nullptr);
    mark->Show();
    now += 1.0;
    // Its first draw after the duration finds it done; the graphics' timed
    // objects then delete it.
    decal->Render(*world.graphics, world.graphics->GetDevice(), SMatrix::Identity(), 0.0f, 0, 0);
    world.graphics->UpdateTimedObjects();
    EXPECT_EQ(dynamic_cast<CMapProjection&>(*mark).GetObject(), nullptr);
    EXPECT_FALSE(mark->IsShown());
    mark->SetPosition({1.0f, 0.0f, 1.0f});
    mark.reset();
    EXPECT_EQ(world.holder->GetScene(2).GetObjectCount(), 0u);
}

TEST_F(MapRouteObjectsTest, AHolderThatGoesFirstLeavesArrowsAndDecalsHarmless) {
    std::unique_ptr<CMoveArrow> arrow = TwoSteps();
    std::unique_ptr<CMapObjectHandle> ring = world.holder->CreateProjection("selection_projection", P(1));
    ASSERT_NE(arrow, nullptr);
    arrow->AttachPart(0, P(1));
    world.holder.reset();
    EXPECT_EQ(dynamic_cast<CMapMoveArrow&>(*arrow).GetArrow(), nullptr);
    EXPECT_EQ(dynamic_cast<CMapProjection&>(*ring).GetObject(), nullptr);
    arrow->SetState(40);
    arrow->RemoveFirstPart();
    EXPECT_EQ(arrow->GetPartCount(), 0);
    ring->Show();
    EXPECT_FALSE(ring->IsShown());
    arrow.reset();
    ring.reset();
}

}  // namespace
