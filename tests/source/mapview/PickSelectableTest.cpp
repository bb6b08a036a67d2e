// What a click selects on the 3D map: a unit standing under the point, the
// next of the selected unit's own stack on a second click, else the
// province; with map objects switched off always the province. The units'
// models are stand-ins that every ray hits.
#include <gtest/gtest.h>

#include <map>

#include "map/CenterOfTrade.h"
#include "map/ConstructionKinds.h"
#include "map/Map.h"
#include "map/Port.h"
#include "map/ProvinceTemplate.h"
#include "map/Province.h"
#include "mapview/KT7SmallAvatar.h"
#include "mapview/MapUnitModel.h"
#include "mapview/ProvinceMapEntry.h"
#include "military/Unit.h"
#include "source/mapview/MapWorldFixture.h"

namespace {

class CStandInType : public C3dObjectType {
public:
    std::unique_ptr<C3dObject> CreateObject() override { return nullptr; }
    void LoadResources(CGraphics&) override {}
    void ReleaseResources(CGraphics&) override {}
    float IntersectRay(const SVector3&, const SVector3&, int32_t, bool) const override { return 5.0f; }
};

class PickSelectableTest : public ::testing::Test {
protected:
    void SetUp() override {
        world.Build();
        world.MakeCamera();
        world.camera->SetPosition(20.0f, 10.0f);
        world.camera->SetZoom(60.0f);
        world.holder->GetProvinceManager().PinOptionFlags(CProvinceManager::OPTION_MAP_OBJECTS);
        world.holder->SetUnitObjectLookup([this](const CUnit& unit) -> CGraphicalObject* {
            auto found = models.find(&unit);
            return found == models.end() ? nullptr : found->second.get();
        });
        for (const char* tag : {"VEL", "VEL", "VEL", "ENE"}) AddArmy(tag);
        world.Visibility();
    }
    void TearDown() override {
        world.map->GetMapProvince(1)->GetUnitDisplayOrder().clear();
        for (auto& [unit, model] : models) model->Detach();
    }
    void AddArmy(const char* tag) {
        auto army = std::make_unique<CArmy>();
        army->SetOwner(CCountryTag(tag, tag[0] == 'V' ? 1 : 2));
        auto model = std::make_unique<C3dVisibleObject>(&type);
        model->Show();
        world.holder->PlaceOnProvinceById(1, *model, false);
        world.map->GetMapProvince(1)->GetUnitDisplayOrder().push_back(army.get());
        models[army.get()] = std::move(model);
        armies.push_back(std::move(army));
    }
    CSelectable* Pick(std::vector<CSelectable*> selection) {
        bool ground = false;
        return world.holder->PickSelectable(point, selection, ground);
    }

    CMapWorld world{100, 60, [](int32_t x, int32_t) { return x < 40 ? 'A' : x < 70 ? 'B' : 'S'; },
                    [](int32_t x, int32_t) { return x < 70 ? '1' : '2'; }, TwoLandFiles()};
    CStandInType type;
    std::vector<std::unique_ptr<CArmy>> armies;
    std::map<const CUnit*, std::unique_ptr<C3dVisibleObject>> models;
    // The screen's centre: the ground 30 pixels ahead of the camera, in A.
    SPoint point{512, 384};
};

TEST_F(PickSelectableTest, ASecondClickStepsThroughTheSelectedUnitsOwnStack) {
    CProvince* a = world.map->GetMapProvince(1);
    bool ground = false;
    ASSERT_EQ(world.holder->PickProvinceObject(point, *world.view, ground),
              world.holder->GetProvinceObject(1));
    // Nothing selected: the first unit shown.
    EXPECT_EQ(Pick({}), armies[0].get());
    // The second selected: the third, then from the third the first; the
    // foreign army is never part of the stack.
    EXPECT_EQ(Pick({armies[1].get()}), armies[2].get());
    EXPECT_EQ(Pick({armies[2].get()}), armies[0].get());
    // A unit hidden from view is counted in the stack but no candidate.
    models[armies[0].get()]->Hide();
    EXPECT_EQ(Pick({armies[2].get()}), armies[0].get());
    models[armies[0].get()]->Show();
    // The foreign army is a stack of one of its own.
    EXPECT_EQ(Pick({armies[3].get()}), armies[3].get());
    // A selected army of a country with no unit here: the province.
    CArmy elsewhere;
    elsewhere.SetOwner(CCountryTag("THI", 3));
    EXPECT_EQ(Pick({&elsewhere}), static_cast<CSelectable*>(a));
    // Two units selected at once pick as none selected.
    EXPECT_EQ(Pick({armies[1].get(), armies[2].get()}), armies[0].get());
}

TEST_F(PickSelectableTest, WithoutMapObjectsAClickAlwaysSelectsTheProvince) {
    world.holder->GetProvinceManager().PinOptionFlags(0);
    EXPECT_EQ(Pick({}), static_cast<CSelectable*>(world.map->GetMapProvince(1)));
    EXPECT_EQ(Pick({armies[1].get()}), static_cast<CSelectable*>(world.map->GetMapProvince(1)));
}

// The objects that stand on a province answer for what they show: the
// units' own models, the harbour for the port, the centre of trade, a
// construction's figure and a colonist for the colony. Every type here is
// hit by every ray.
class CHitAllType : public C3dObjectType {
public:
    std::unique_ptr<C3dObject> CreateObject() override { return std::make_unique<C3dVisibleObject>(this); }
    void LoadResources(CGraphics&) override {}
    void ReleaseResources(CGraphics&) override {}
    float IntersectRay(const SVector3&, const SVector3&, int32_t, bool) const override { return 5.0f; }
};

class PickMapObjectsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Armies of no country's culture stand as "noCultureType_1".
        for (const char* name : {"noCultureType_1_idle", "noCultureType_1_walk", "noCultureType_1_fire", "cot",
                                 "harbour", "colonist_idle", "colonist_walk", "colonist_fire"})
            world.graphics->RegisterObjectType(name, std::make_unique<CHitAllType>());
        world.Build();
        world.MakeCamera();
        world.camera->SetPosition(20.0f, 10.0f);
        world.camera->SetZoom(60.0f);
        world.holder->GetProvinceManager().PinOptionFlags(CProvinceManager::OPTION_MAP_OBJECTS);
        world.Visibility();
    }
    void TearDown() override {
        A().DestroyConstructions();
        for (auto& army : armies) army->SetLocation(nullptr);
        A().SetCenterOfTrade(nullptr);
    }
    CProvince& A() { return *world.map->GetMapProvince(1); }
    CProvinceMapEntry& EntryA() { return *world.holder->GetProvinceObject(1); }
    CArmy& AddArmy(const char* tag, int32_t index) {
        auto army = std::make_unique<CArmy>();
        army->SetGraphicalMap(world.holder.get());
        army->SetOwner(CCountryTag(tag, index));
        army->SetLocation(&A());
        armies.push_back(std::move(army));
        return *armies.back();
    }
    CSelectable* Pick(std::vector<CSelectable*> selection) {
        bool ground = false;
        return world.holder->PickSelectable(point, selection, ground);
    }

    CMapWorld world{100, 60, [](int32_t x, int32_t) { return x < 40 ? 'A' : x < 70 ? 'B' : 'S'; },
                    [](int32_t x, int32_t) { return x < 70 ? '1' : '2'; }, TwoLandFiles()};
    std::vector<std::unique_ptr<CArmy>> armies;
    SPoint point{512, 384};
};

TEST_F(PickMapObjectsTest, ClicksStepThroughThreeStackedArmiesByTheirOwnModels) {
    CArmy& first = AddArmy("VEL", 1);
    CArmy& second = AddArmy("VEL", 1);
    CArmy& third = AddArmy("VEL", 1);
    ASSERT_NE(dynamic_cast<CMapUnitModel*>(first.GetModel()), nullptr);
    EXPECT_EQ(world.holder->GetUnitObject(first), dynamic_cast<CMapUnitModel*>(first.GetModel())->GetObject());
    EXPECT_EQ(Pick({}), &first);
    EXPECT_EQ(Pick({&second}), &third);
    EXPECT_EQ(Pick({&third}), &first);
    EXPECT_EQ(Pick({&first}), &second);
}

TEST_F(PickMapObjectsTest, TheHarbourPicksThePortAndTheCentreOfTradeItself) {
    CProvinceTemplate& a = *world.map->GetProvinceTemplate(1);
    a.SetPortSeaProvince(3);
    A().CreatePort(3);
    CCenterOfTrade center(&A());
    A().SetCenterOfTrade(&center);
    EntryA().UpdateHarbourModels(A(), *world.holder);
    ASSERT_NE(EntryA().GetHarbourModel(), nullptr);
    EXPECT_EQ(Pick({}), static_cast<CSelectable*>(A().GetPort()));
    // The centre of trade's model stands first among the children now.
    EntryA().GetHarbourModel()->Detach();
    EntryA().UpdateCityModels(A(), *world.holder);
    ASSERT_NE(EntryA().GetCenterOfTradeModel(), nullptr);
    EXPECT_TRUE(EntryA().GetCenterOfTradeModel()->IsVisible());
    EXPECT_EQ(Pick({}), static_cast<CSelectable*>(&center));
    // A hidden model answers nothing: the province.
    EntryA().GetCenterOfTradeModel()->Hide();
    EXPECT_EQ(Pick({}), static_cast<CSelectable*>(&A()));
}

TEST_F(PickMapObjectsTest, AFigurePicksItsConstructionAndAColonistItsColony) {
    auto owned = std::make_unique<CBuildingConstruction>();
    CBuildingConstruction* building = owned.get();
    A().AddConstruction(std::move(owned));
    C3dObject* figure = world.graphics->Create3dObject("harbour", world.holder->GetScene(0));
    figure->Show();
    world.holder->PlaceOnProvinceById(1, *figure, false);
    // Without the lookup the figure is any object: the province.
    EXPECT_EQ(Pick({}), static_cast<CSelectable*>(&A()));
    world.holder->SetConstructionObjectLookup(
        [figure](const CConstruction&, const CGraphicalObject& object) { return &object == figure; });
    EXPECT_EQ(Pick({}), static_cast<CSelectable*>(building));
    figure->Detach();

    CColonyConstruction colony;
    auto* graphics = dynamic_cast<CKT7Graphics*>(world.graphics.get());
    CKT7MovingSmallAvatar* colonist =
        graphics->CreateMovingSmallAvatar(&colony, "colonist", world.holder->GetScene(0), &world.holder->GetScene(1));
    colonist->Show();
    world.holder->PlaceOnProvinceById(1, *colonist, false);
    EXPECT_EQ(Pick({}), static_cast<CSelectable*>(&colony));
    colonist->Detach();
}

}  // namespace
