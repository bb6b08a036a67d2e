// The 3D map's unit shields: a framed shield of the owner's flag in the
// scene of framed shields, under the province's map object, placed in its
// group's fan over the anchor; its layer shows a retreat; deleting it takes
// it off the map, and a holder that goes first leaves the province's
// handles harmless.
#include <gtest/gtest.h>

#include <memory>

#include "graphics/Scene.h"
#include "map/Map.h"
#include "map/Province.h"
#include "map/ProvinceTemplate.h"
#include "mapview/MapUnitShield.h"
#include "mapview/ProvinceMapEntry.h"
#include "mapview/ProvinceObjects.h"
#include "mapview/Shields.h"
#include "military/Unit.h"
#include "source/mapview/MapWorldFixture.h"

namespace {

class MapUnitShieldTest : public ::testing::Test {
protected:
    void SetUp() override { world.Build(); }
    CArmy& AddArmy(const char* tag, int32_t at) {
        auto army = std::make_unique<CArmy>();
        army->SetOwner(CCountryTag(tag, 1));
        army->SetGraphicalMap(world.holder.get());
        army->SetLocation(world.map->GetMapProvince(at));
        armies.push_back(std::move(army));
        return *armies.back();
    }
    const CMapUnitShield* ShieldOf(const CUnit& unit, int32_t at) {
        return dynamic_cast<const CMapUnitShield*>(world.map->GetProvinceTemplate(at)->GetUnitShield(unit));
    }
    void TearDown() override {
        for (auto& army : armies) army->SetLocation(nullptr);
    }

    CMapWorld world{100, 60, [](int32_t x, int32_t) { return x < 40 ? 'A' : x < 70 ? 'B' : 'S'; },
                    [](int32_t x, int32_t) { return x < 70 ? '1' : '2'; }, TwoLandFiles()};
    std::vector<std::unique_ptr<CArmy>> armies;
};

TEST_F(MapUnitShieldTest, AUnitsShieldIsAFramedFlagOverItsGroupsAnchor) {
    CScene& shields = world.holder->GetScene(5);
    EXPECT_EQ(shields.GetObjectCount(), 0u);
    CArmy& first = AddArmy("VEL", 1);
    CArmy& second = AddArmy("VEL", 1);
    const CMapUnitShield* handle = ShieldOf(second, 1);
    ASSERT_NE(handle, nullptr);
    const CShield3dObject* shield = handle->GetObject();
    ASSERT_NE(shield, nullptr);
    EXPECT_EQ(shields.GetObjectCount(), 2u);
    EXPECT_TRUE(shields.HasObject(shield));
    EXPECT_TRUE(shield->IsFramed());
    EXPECT_EQ(shield->GetCountry().GetText(), "VEL");
    EXPECT_EQ(shield->GetLayer(), 1);
    EXPECT_TRUE(handle->IsShown());
    EXPECT_EQ(shield->GetParent(), world.holder->GetProvinceObject(1)->GetProvinceObject());
    // Slot 1 of the standing group: the anchor plus (0.3, -0.1, 1.0), 4.5
    // higher over an army.
    const CProvinceTemplate::SShieldAnchor anchor =
        world.map->GetProvinceTemplate(1)->GetShieldAnchor(UNIT_PLACEMENT_STANDING);
    EXPECT_EQ(shield->GetLocalMatrix().GetTranslation(),
              (SVector3{anchor[0] + 0.3f, anchor[1] - 0.1f + 4.5f, anchor[2] + 1.0f}));

    second.SetRetreating(true);
    world.map->GetProvinceTemplate(1)->UpdateUnitShield(second);
    EXPECT_EQ(shield->GetLayer(), CShield3dObject::kRetreatLayer);

    first.SetLocation(nullptr);
    EXPECT_EQ(shields.GetObjectCount(), 1u);
    EXPECT_EQ(ShieldOf(first, 1), nullptr);
}

TEST_F(MapUnitShieldTest, TheAnchorsWereSetWhenTheWorldWasBuilt) {
    // The holder places every province's anchors: A's unit position is its
    // default, so the standing group stands (1.2, -1.2) from it.
    const CProvinceTemplate& a = *world.map->GetProvinceTemplate(1);
    const CProvinceTemplate::SShieldAnchor standing = a.GetShieldAnchor(UNIT_PLACEMENT_STANDING);
    const float baseX = static_cast<float>(a.GetUnitPosition().x - a.GetDefaultPosition().x);
    const float baseZ = static_cast<float>(a.GetUnitPosition().y - a.GetDefaultPosition().y);
    EXPECT_FLOAT_EQ(standing[0], baseX + 1.2f);
    EXPECT_FLOAT_EQ(standing[2], baseZ - 1.2f);
    EXPECT_FLOAT_EQ(a.GetShieldAnchor(UNIT_PLACEMENT_SECOND_SIDE)[0], baseX + 0.8f);
}

TEST_F(MapUnitShieldTest, AHolderThatGoesFirstLeavesTheHandlesHarmless) {
    CArmy& army = AddArmy("VEL", 1);
    const CMapUnitShield* handle = ShieldOf(army, 1);
    ASSERT_NE(handle, nullptr);
    ASSERT_NE(handle->GetObject(), nullptr);
    const int64_t live = CGraphicalObject::GetLiveCount();
    world.holder.reset();
    army.SetGraphicalMap(nullptr);
    EXPECT_EQ(handle->GetObject(), nullptr);
    EXPECT_LT(CGraphicalObject::GetLiveCount(), live);
    EXPECT_FALSE(handle->IsShown());
    // The province's template still owns the handle; using and deleting it
    // is harmless.
    CProvinceTemplate& a = *world.map->GetProvinceTemplate(1);
    army.SetRetreating(true);
    a.UpdateUnitShield(army);
    a.ResetForNewGame();
    EXPECT_EQ(a.GetUnitShield(army), nullptr);
}

}  // namespace
