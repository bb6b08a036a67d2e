// What a click selects on the 3D map: a unit standing under the point, the
// next of the selected unit's own stack on a second click, else the
// province; with map objects switched off always the province. The units'
// models are stand-ins that every ray hits.
#include <gtest/gtest.h>

#include <map>

#include "map/Map.h"
#include "map/Province.h"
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

}  // namespace
