// What stands on a province of the 3D map: the city of the owner's culture,
// size and fort (with its fallback), its turn, the harbour's ships, the
// siege camp with smoke and fire, the rising texts taking turns at the
// game's speed and lost when the province leaves the view, types no data
// file registers logged once, and the staggered rebuild.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "country/Country.h"
#include "game/GameState.h"
#include "graphics/AnimatedMapText.h"
#include "graphics/MapTextTypes.h"
#include "graphics/ParticleEffect.h"
#include "graphics/RecordingGraphicsDevice.h"
#include "graphics/Scene.h"
#include "graphics/SmallAvatarRepository.h"
#include "graphics/TextBlock.h"
#include "map/MapCache.h"
#include "map/ProvinceTemplate.h"
#include "mapview/FlagObject.h"
#include "mapview/KT7GraphicalMap.h"
#include "mapview/KT7Graphics.h"
#include "mapview/KT7SmallAvatar.h"
#include "mapview/MapCamera.h"
#include "mapview/MapObjectTypes.h"
#include "mapview/MapUnitModel.h"
#include "mapview/ProvinceMapEntry.h"
#include "mapview/ProvinceObjects.h"
#include "mapview/Shields.h"
#include "military/Combat.h"
#include "military/Unit.h"
#include "source/map/ProvinceWorld.h"
#include "source/mapview/MapWorldFixture.h"
#include "ostrevainelib/graphics/UnitModelTestSupport.h"
#include "support/LogCapture.h"

namespace {

constexpr float kPi = 3.14159265358979f;

// A plain model of its name.
class CEntryModelType : public C3dObjectType {
public:
    void LoadResources(CGraphics&) override {}
    void ReleaseResources(CGraphics&) override {}
    // The object keeps a pointer to this type, and TypeOf later reads the type's name through it
    // to tell which model was built.
    std::unique_ptr<C3dObject> CreateObject() override { return std::make_unique<C3dVisibleObject>(this); }
};

// Smoke and fire: particles without a flare to draw them.
class CEntryParticleType : public C3dObjectType {
public:
    explicit CEntryParticleType(CGraphics& graphics) : m_graphics(graphics) {}
    void LoadResources(CGraphics&) override {}
    void ReleaseResources(CGraphics&) override {}
    // Each effect carries its type's name, for the tests to tell them apart.
    std::unique_ptr<C3dObject> CreateObject() override {
        // The callback returns a constant 0.0, so no real clock enters the effect and the tests
        // see the same state on each run.
        auto effect = std::make_unique<CParticleEffect>(&m_graphics, nullptr, nullptr, [] { return 0.0; });
        effect->SetName(GetName());
        return effect;
    }

private:
    // Held by reference, so the graphics must outlive the type. Here the graphics own the type
    // through RegisterObjectType.
    CGraphics& m_graphics;
};

// Adds a graphics layer on a recording device and a 3D map holder to the province world. Tests
// drive one province's entry directly through Update and the Update...Models calls instead of
// rendering frames.
class ProvinceMapEntryTest : public CProvinceWorld {
protected:
    void SetUp() override {
        // The base builds m_map and the map cache, which the holder below is constructed from, so
        // it has to run first.
        CProvinceWorld::SetUp();
        auto device = std::make_unique<CRecordingGraphicsDevice>(1024, 768);
        graphics = std::make_unique<CKT7Graphics>(std::move(device), 1024, 768);
        graphics->RegisterObjectType("Provinces", std::make_unique<CProvinceType>(*graphics));
        graphics->RegisterObjectType("ProvinceWater", std::make_unique<CProvinceWaterType>(*graphics));
        holder = std::make_unique<CKT7GraphicalMap>(*graphics, *m_map, *GetMapCache());
        // The list is incomplete on purpose. "cot" and "gun_smoke" are left out for the logging
        // test, and no size 3 city is registered, so that a large city has to fall back.
        for (const char* name : {"latingfx_city_1_1", "latingfx_city_2_1", "latingfx_colony_1", "capital", "harbour",
                                 "harbour_ships", "harbour_blockade", "seige_idle", "seige_walk", "seige_fire",
                                 "manufactory_mill", "barley"}) {
            auto type = std::make_unique<CEntryModelType>();
            // The name goes on the type itself as well as into the registry, because TypeOf
            // compares the name the type carries.
            type->SetName(name);
            graphics->RegisterObjectType(name, std::move(type));
        }
        for (const char* name : {"siege_smoke", "siege_fire", "naval_gun_fire", "naval_gun_smoke"}) {
            auto type = std::make_unique<CEntryParticleType>(*graphics);
            type->SetName(name);
            graphics->RegisterObjectType(name, std::move(type));
        }
        graphics->RegisterObjectType("StandardFlag", std::make_unique<CFlagType>(*graphics));
        auto text = std::make_unique<CAnimatedMapTextType>();
        text->SetName("ProvinceTaxText");
        graphics->RegisterObjectType("ProvinceTaxText", std::move(text));

        // Only provinces 1 and 2 get an owner here. The rebuild test relies on province 3 having
        // none and so getting no city.
        Own("VEL", {1, 2});
        P(1).SetController(Tag("VEL"), CKT7Date(), false);
        P(2).SetController(Tag("VEL"), CKT7Date(), false);
        CProvinceTemplate& a = *m_map->GetProvinceTemplate(1);
        // Model positions are checked relative to this unit position. With the city at (0.5, 1.0)
        // the expected offset is 0.5 - 1 = -0.5 in x and 1.0 - 0 = 1.0 in z.
        a.SetUnitPosition({1, 0});
        a.SetCityPosition({0.5f, 1.0f});
        a.SetCityNudge(0.25f);
        a.SetTradePosition({1.0f, 1.0f});
        // Enabled stands for being in view: an entry whose province object is disabled drops its
        // texts on Update. Ids without an entry or a province object are skipped.
        for (int32_t id = 1; id <= 9; ++id)
            if (CProvinceMapEntry* entry = Manager().GetProvinceEntry(id); entry && entry->GetProvinceObject())
                entry->GetProvinceObject()->SetEnabled(true);
    }
    void TearDown() override {
        // The game state is global, so it is cleared before the game it points to is destroyed,
        // and only if it is this test's own.
        if (GetGameState() == game.get()) SetGameState(nullptr);
        game.reset();
        // Reverse order of construction: the holder was given the graphics, the map and the cache,
        // so it goes before all of them.
        holder.reset();
        graphics.reset();
        CProvinceWorld::TearDown();
    }

    CProvinceManager& Manager() { return holder->GetProvinceManager(); }
    CProvinceMapEntry& Entry(int32_t id) { return *Manager().GetProvinceEntry(id); }
    // Runs one frame's update of a single entry in scene 0. With far set, the entry is updated as
    // seen from a distance, where shields replace unit models.
    void Update(int32_t id, bool far = false) { Entry(id).Update(*graphics, holder->GetScene(0), holder.get(), far); }
    // Gives an empty string for null, for an object that is not a C3dVisibleObject and for one
    // without a type, so a failed comparison shows "" instead of crashing.
    static std::string TypeOf(const C3dObject* object) {
        auto* visible = dynamic_cast<const C3dVisibleObject*>(object);
        return visible && visible->GetType() ? visible->GetType()->GetName() : "";
    }

    std::unique_ptr<CKT7Graphics> graphics;
    std::unique_ptr<CKT7GraphicalMap> holder;
    std::unique_ptr<CGameState> game;
};

TEST(ProvinceMapEntryRulesTest, SizeFortNameTurnAndHarbourByTheTable) {
    struct SSize {
        int64_t raw;
        int32_t level;
    };
    // Raw sizes are thousandths of a citizen. The limits belong to the lower level: 5000000, or
    // 5,000 citizens, is still level 1 and one raw unit more is level 2. The same holds at
    // 20000000 between levels 2 and 3.
    for (const SSize& c : {SSize{0, 1}, SSize{5000000, 1}, SSize{5000001, 2}, SSize{20000000, 2}, SSize{20000001, 3}})
        EXPECT_EQ(CProvinceMapEntry::GetCitySizeLevel(c.raw), c.level) << c.raw;
    // Pairs of fort level and expected model step: 0 and 2 give step 1, 3 and 4 give step 2, and
    // from 5 on the step stays at 3, as the 9 shows.
    const int32_t forts[][2] = {{0, 1}, {2, 1}, {3, 2}, {4, 2}, {5, 3}, {9, 3}};
    for (const auto& c : forts) EXPECT_EQ(CProvinceMapEntry::GetFortStep(c[0]), c[1]) << c[0];
    EXPECT_EQ(CProvinceMapEntry::GetCityModelName("latingfx", 3, 3, false), "latingfx_city_3_3");
    // For a colony the size has no place in the name: size 2 is passed and does not appear.
    EXPECT_EQ(CProvinceMapEntry::GetCityModelName("northgfx", 2, 1, true), "northgfx_colony_1");
    // The three values fit the number modulo 100 as a share of a full turn: 250 leaves 50, half a
    // turn; 100 leaves 0; 7 gives 7/100 of 2 pi, which is 0.14 pi.
    EXPECT_FLOAT_EQ(CProvinceMapEntry::GetCityTurn(250), kPi);
    EXPECT_FLOAT_EQ(CProvinceMapEntry::GetCityTurn(100), 0.0f);
    EXPECT_FLOAT_EQ(CProvinceMapEntry::GetCityTurn(7), 0.14f * kPi);
    struct SHarbour {
        bool shipyard, owned;
        int32_t ships;
        bool fogged;
        const char* name;
    };
    // The "_ships" ending needs all three conditions at once: an owned province, at least one ship
    // and no fog. The shipyard part is independent of them and comes before it.
    for (const SHarbour& c : {SHarbour{false, true, 2, false, "harbour_ships"}, SHarbour{false, true, 0, false, "harbour"},
                              SHarbour{false, true, 2, true, "harbour"}, SHarbour{false, false, 2, false, "harbour"},
                              SHarbour{true, true, 1, false, "harbour_shipyard_ships"},
                              SHarbour{true, true, 0, false, "harbour_shipyard"}})
        EXPECT_EQ(CProvinceMapEntry::GetHarbourModelName(c.shipyard, c.owned, c.ships, c.fogged), c.name) << c.name;
}

TEST_F(ProvinceMapEntryTest, TheCityStandsAtItsOffsetTurnedAndRaisedAndFallsBackWhenItsSizeHasNoModel) {
    P(1).SetCitySize(CFixedPoint(30000000), false, false);  // 30,000 citizens: size 3
    CLogCapture log;
    Entry(1).UpdateCityModels(P(1), *holder);
    // The entry remembers the name it wanted, not the one it fell back to. The type of the object
    // below shows which model really stands there.
    EXPECT_EQ(Entry(1).GetCityModelName(), "latingfx_city_3_1");
    const auto* city = dynamic_cast<const C3dObject*>(Entry(1).GetCityModel());
    ASSERT_NE(city, nullptr);
    EXPECT_EQ(TypeOf(city), "latingfx_city_1_1");
    EXPECT_TRUE(city->IsVisible());
    EXPECT_EQ(city->GetParent(), Entry(1).GetProvinceObject());
    EXPECT_TRUE(holder->GetScene(0).HasObject(city));
    // The city offset from the unit position, on the smoothed ground, raised.
    const SVector3 at = city->GetLocalMatrix().GetTranslation();
    EXPECT_FLOAT_EQ(at.x, -0.5f);
    EXPECT_FLOAT_EQ(at.z, 1.0f);
    const SPixel origin = Entry(1).GetProvinceObject()->GetOrigin();
    // The ground is sampled at a whole pixel: the x coordinate, origin minus 0.5, is cut to an
    // integer first. The 0.25 added at the end is the city nudge from SetUp.
    EXPECT_FLOAT_EQ(at.y, holder->GetSmoothedHeight(float(int32_t(origin.x - 0.5f)), float(origin.y + 1)) + 0.25f);
    // The province id feeds the turn, so province 1 stands turned by a hundredth of a full circle,
    // about 0.063 radians.
    const float turn = CProvinceMapEntry::GetCityTurn(1);
    EXPECT_NEAR(city->GetLocalMatrix().m[0][0], std::cos(turn), 1e-6f);
    EXPECT_NEAR(city->GetLocalMatrix().m[2][0], std::sin(turn), 1e-6f);
    // The capital marker at the city; the owner's capital lies elsewhere.
    ASSERT_NE(Entry(1).GetCapitalMarker(), nullptr);
    // The marker is built together with the city and merely hidden, so a change of capital needs a
    // change of visibility and no new object.
    EXPECT_FALSE(Entry(1).GetCapitalMarker()->IsVisible());
    Country("VEL").SetCapital(1, false);
    Entry(1).UpdateCityModels(P(1), *holder);
    EXPECT_TRUE(Entry(1).GetCapitalMarker()->IsVisible());
    // Unchanged values keep the model; 5,000 citizens rebuild it at size 1.
    EXPECT_EQ(Entry(1).GetCityModel(), city);
    P(1).SetCitySize(CFixedPoint(5000000), false, false);
    Entry(1).UpdateCityModels(P(1), *holder);
    EXPECT_EQ(Entry(1).GetCityModelName(), "latingfx_city_1_1");
    // One raw unit above the limit. Size 2 has a registered model, so this time the wanted name
    // and the type of the object agree.
    P(1).SetCitySize(CFixedPoint(5000001), false, false);
    Entry(1).UpdateCityModels(P(1), *holder);
    EXPECT_EQ(Entry(1).GetCityModelName(), "latingfx_city_2_1");
    EXPECT_EQ(TypeOf(dynamic_cast<const C3dObject*>(Entry(1).GetCityModel())), "latingfx_city_2_1");
}

TEST_F(ProvinceMapEntryTest, AModelOfAnUnregisteredTypeIsNoneAndLoggedOncePerName) {
    CLogCapture log;
    // Two provinces over three rounds ask for each missing type again and again. Logging per call
    // or per province would give more than the two lines expected below.
    for (int32_t i = 0; i < 3; ++i) {
        Entry(1).UpdateCityModels(P(1), *holder);
        Entry(2).UpdateCityModels(P(2), *holder);
    }
    EXPECT_EQ(Entry(1).GetCenterOfTradeModel(), nullptr);
    EXPECT_NE(Entry(1).GetCapitalMarker(), nullptr);
    // "cot" and the camp's "gun_smoke" are missing, each said once; the
    // engine's creator was never asked for them, so it said nothing.
    std::vector<std::string> errors;
    // Other channels may carry messages too, so only the error lines are compared, in the order
    // they were logged.
    for (const SCapturedLogLine& line : log.Lines())
        if (line.channel == LOG_ERROR) errors.push_back(line.text);
    EXPECT_EQ(errors, (std::vector<std::string>{"No map object type \"cot\": none is shown\n",
                                                "No map object type \"gun_smoke\": none is shown\n"}));
}

TEST_F(ProvinceMapEntryTest, AManufactoryComesWithItsBuildingAndBackWithIt) {
    Entry(1).UpdateCityModels(P(1), *holder);
    EXPECT_EQ(Entry(1).GetManufactoryModel(), nullptr);
    P(1).AddBuilding(Building("mill"), false);
    Entry(1).UpdateCityModels(P(1), *holder);
    EXPECT_EQ(Entry(1).GetManufactoryModelName(), "manufactory_mill");
    ASSERT_NE(Entry(1).GetManufactoryModel(), nullptr);
    P(1).RemoveBuilding(Building("mill"), false);
    Entry(1).UpdateCityModels(P(1), *holder);
    EXPECT_EQ(Entry(1).GetManufactoryModel(), nullptr);
    // The same building leads to the same model name as before its removal. If the entry kept the
    // old name after dropping the model, it would see no change here and build nothing.
    P(1).AddBuilding(Building("mill"), false);
    Entry(1).UpdateCityModels(P(1), *holder);
    EXPECT_NE(Entry(1).GetManufactoryModel(), nullptr);
}

TEST_F(ProvinceMapEntryTest, TheHarbourFloatsAtThePortTurnedAndItsBlockadeFollowsThePort) {
    CProvinceTemplate& a = *m_map->GetProvinceTemplate(1);
    // Without a sea province for its port, province 1 would get no harbour, and the checks below
    // would fail for the wrong reason.
    ASSERT_TRUE(a.HasPortSeaProvince());
    a.SetPortRotation(0.5f);
    Entry(1).UpdateHarbourModels(P(1), *holder);
    EXPECT_EQ(Entry(1).GetHarbourModelName(), "harbour");
    const C3dObject* harbour = Entry(1).GetHarbourModel();
    ASSERT_NE(harbour, nullptr);
    const SVector3 at = harbour->GetLocalMatrix().GetTranslation();
    // Like the city, the harbour is placed relative to the unit position (1, 0), so 1 is taken
    // from x and nothing from z.
    EXPECT_FLOAT_EQ(at.x, a.GetPortPosition().x - 1.0f);
    // A fixed height: the harbour floats on the water and does not follow the smoothed ground as
    // the city does.
    EXPECT_FLOAT_EQ(at.y, 0.3f);
    EXPECT_FLOAT_EQ(at.z, a.GetPortPosition().y);
    EXPECT_NEAR(harbour->GetLocalMatrix().m[0][0], std::cos(0.5f), 1e-6f);
    ASSERT_NE(Entry(1).GetBlockadeMarker(), nullptr);
    EXPECT_FALSE(Entry(1).GetBlockadeMarker()->IsVisible());
    // The same name keeps the model; a province without port has none.
    Entry(1).UpdateHarbourModels(P(1), *holder);
    EXPECT_EQ(Entry(1).GetHarbourModel(), harbour);
    Entry(2).UpdateHarbourModels(P(2), *holder);
    EXPECT_EQ(Entry(2).GetHarbourModel(), nullptr);
}

TEST_F(ProvinceMapEntryTest, TheSiegeCampItsSmokeAndFireStayWhileTheSiegeLasts) {
    // The camp is made hidden along with the city models, whereas smoke and fire are missing until
    // the first Update during a siege.
    Entry(1).UpdateCityModels(P(1), *holder);
    CKT7SmallAvatar* camp = Entry(1).GetSiegeCamp();
    ASSERT_NE(camp, nullptr);
    EXPECT_FALSE(camp->IsVisible());
    EXPECT_EQ(camp->GetAnimationName(), "fire");
    EXPECT_EQ(camp->GetMode(), 2);
    Update(1);
    EXPECT_EQ(Entry(1).GetSiegeSmoke(), nullptr);

    HoldSiege(P(1));
    // A siege result of 3 is what makes the fire's fill fraction 0.5 in the loop below.
    P(1).GetSiege()->ChangeResult(3);
    // Several frames in a row, so that effects shown in one frame and hidden in the next would be
    // noticed.
    for (int32_t frame = 0; frame < 3; ++frame) {
        Update(1);
        EXPECT_TRUE(camp->IsVisible());
        ASSERT_NE(Entry(1).GetSiegeSmoke(), nullptr);
        ASSERT_NE(Entry(1).GetSiegeFire(), nullptr);
        EXPECT_TRUE(Entry(1).GetSiegeSmoke()->IsVisible()) << frame;
        EXPECT_TRUE(Entry(1).GetSiegeFire()->IsVisible());
        EXPECT_FLOAT_EQ(Entry(1).GetSiegeFire()->GetFillFraction(), 0.5f);
    }
    const CParticleEffect* smoke = Entry(1).GetSiegeSmoke();
    EXPECT_EQ(smoke->GetKind(), 3);
    EXPECT_EQ(smoke->GetParticles().size(), 24u);
    EXPECT_EQ(Entry(1).GetSiegeFire()->GetKind(), 4);
    // Smoke hangs from the capital marker for its position although that marker may itself be
    // hidden, and it is drawn in the effects scene, not in scene 0.
    EXPECT_EQ(smoke->GetParent(), Entry(1).GetCapitalMarker());
    EXPECT_TRUE(holder->GetScene(6).HasObject(smoke));

    // Dropping the held combats ends the siege. The next Update hides camp, smoke and fire but
    // keeps the objects, which is why they can still be asked below.
    HeldCombats().clear();
    Update(1);
    EXPECT_FALSE(camp->IsVisible());
    EXPECT_FALSE(Entry(1).GetSiegeSmoke()->IsVisible());
    EXPECT_FALSE(Entry(1).GetSiegeFire()->IsVisible());
}

TEST_F(ProvinceMapEntryTest, QueuedTextsTakeTurnsAtTheGamesSpeed) {
    game = std::make_unique<CGameState>();
    SetGameState(game.get());
    // speed 0: one a frame; 4: five. The type climbs 0.01 of its length a
    // unit of time: 100 units for the whole text.
    for (const int32_t speed : {4, 0}) {
        SCOPED_TRACE(speed);
        game->SetGameSpeed(speed);
        // Each Update moves the text on by speed + 1 units, so speed 4 needs 100 / 5 = 20 frames
        // and speed 0 needs 100.
        const int32_t frames = 100 / (speed + 1);
        CTextBlock block;
        CAnimatedMapText* first = Entry(1).AddMapText(*holder, true, block, "ProvinceTaxText");
        CAnimatedMapText* second = Entry(1).AddMapText(*holder, true, block, "ProvinceTaxText");
        ASSERT_NE(first, nullptr);
        // A queued text stays hidden until an Update gives it its turn. The second argument, true,
        // is what puts it in the queue.
        EXPECT_FALSE(first->IsVisible());
        EXPECT_EQ(first->GetParent(), Entry(1).GetProvinceObject());
        // Stops one frame short of the end. At speed 4 that is 19 updates and 95 of 100 units, so
        // both texts must still be queued.
        for (int32_t frame = 1; frame < frames; ++frame) Update(1);
        EXPECT_EQ(Entry(1).GetQueuedTexts().size(), 2u);
        EXPECT_FALSE(second->IsVisible());
        Update(1);
        // The first has risen its length; the second starts next frame.
        EXPECT_EQ(Entry(1).GetQueuedTexts().size(), 1u);
        // The frame that finishes the first text gives no time to the second, so the two never
        // rise in the same frame.
        EXPECT_FLOAT_EQ(second->GetTime(), 0.0f);
        Update(1);
        EXPECT_TRUE(second->IsVisible());
        EXPECT_FLOAT_EQ(second->GetTime(), float(speed + 1));
        EXPECT_TRUE(Entry(1).GetShownTexts().empty());
        // The second text has had one frame already and needs frames - 1 more; the extra updates
        // are a margin. The queue must be empty at the end, as the next speed uses the same entry.
        for (int32_t frame = 0; frame < frames + 2; ++frame) Update(1);
        EXPECT_TRUE(Entry(1).GetQueuedTexts().empty());
        EXPECT_TRUE(Entry(1).GetShownTexts().empty());
    }
}

TEST_F(ProvinceMapEntryTest, AProvinceLeavingTheViewLosesItsTexts) {
    CTextBlock block;
    const size_t before = holder->GetScene(0).GetObjectCount();
    Entry(1).AddMapText(*holder, true, block, "ProvinceTaxText");
    Entry(1).AddMapText(*holder, false, block, "ProvinceTaxText");
    EXPECT_EQ(Entry(1).AddMapText(*holder, false, block, "NoSuchText"), nullptr);
    // The two registered texts were added, one queued and one not. The unknown type returned null
    // and must leave nothing behind in the scene.
    EXPECT_EQ(holder->GetScene(0).GetObjectCount(), before + 2);
    Entry(1).GetProvinceObject()->SetEnabled(false);
    Update(1);
    EXPECT_TRUE(Entry(1).GetQueuedTexts().empty());
    EXPECT_TRUE(Entry(1).GetShownTexts().empty());
    // Emptying the entry's lists is not enough: the objects have to leave the scene too, or they
    // would pile up with each province that leaves the view.
    EXPECT_EQ(holder->GetScene(0).GetObjectCount(), before);
}

TEST_F(ProvinceMapEntryTest, TheControllersFlagStandsAtTheCityAndGoesWithTheOwner) {
    // The flag is raised by Update itself and does not wait for the city models to be built.
    Update(1);
    CFlagObject* flag = Entry(1).GetFlag();
    ASSERT_NE(flag, nullptr);
    EXPECT_EQ(Entry(1).GetFlagTag().GetText(), "VEL");
    EXPECT_TRUE(flag->IsVisible());
    EXPECT_FLOAT_EQ(flag->GetLocalMatrix().GetTranslation().x, -0.5f);
    // Occupied: the occupier's flag.
    P(1).SetController(Tag("ORM"), CKT7Date(), false);
    Update(1);
    EXPECT_EQ(Entry(1).GetFlagTag().GetText(), "ORM");
    // Nobody's: everything goes.
    Entry(1).UpdateCityModels(P(1), *holder);
    P(1).SetOwner(Tag("XXX"), CKT7Date(), false, false);
    P(1).SetController(Tag("XXX"), CKT7Date(), false);
    Update(1);
    EXPECT_EQ(Entry(1).GetFlag(), nullptr);
    EXPECT_EQ(Entry(1).GetCityModel(), nullptr);
    EXPECT_EQ(Entry(1).GetCapitalMarker(), nullptr);
    EXPECT_EQ(Entry(1).GetSiegeCamp(), nullptr);
    // The remembered name goes with the model; otherwise a later owner with the same city name
    // would look unchanged.
    EXPECT_EQ(Entry(1).GetCityModelName(), "");
}

TEST_F(ProvinceMapEntryTest, WhatTheFramesOwnUpdatePlacesIsDrawnFromTheNextFrame) {
    std::unique_ptr<CMapCamera> camera;
    CRenderView* view = MakeMapTestView(*graphics, *holder, *m_map, camera);
    camera->SetPosition(4.0f, 1.0f);
    // The order matters: the view takes the camera, the frustum is computed from it, and
    // visibility is decided with that frustum.
    auto pass = [&] {
        view->SetCamera(camera->GetCamera());
        view->ComputeFrustum();
        holder->UpdateVisibility(*camera, *view);
    };
    // The first passes draw the flags the entries raise; then, the camera
    // standing still, a new controller's flag is raised during a pass that
    // queues nothing anew: the force it sets queues it in the next.
    pass();
    pass();
    ASSERT_NE(Entry(1).GetFlag(), nullptr);
    P(1).SetController(Tag("ORM"), CKT7Date(), false);
    pass();
    const CFlagObject* flag = Entry(1).GetFlag();
    ASSERT_NE(flag, nullptr);
    EXPECT_EQ(Entry(1).GetFlagTag().GetText(), "ORM");
    pass();
    // The queue left by the last pass. The flag was raised during the pass before, so finding it
    // here shows that the province was queued again without any camera movement.
    const auto& queue = holder->GetScene(0).GetQueue();
    EXPECT_NE(std::find(queue.begin(), queue.end(), flag), queue.end());
}

TEST_F(ProvinceMapEntryTest, EachEntryRebuildsOnceEvery150UpdatesAtItsOwnPhase) {
    const int32_t first = Entry(1).GetUpdatePhase();
    // Neighbouring entries start one step apart, modulo 150, which spreads the costly rebuilds
    // over the frames.
    EXPECT_EQ(Entry(2).GetUpdatePhase(), (first + 1) % 150);
    P(1).SetCitySize(CFixedPoint(9000000), false, false);
    int32_t updates = 0;
    // The limit of 400 ends the loop if no rebuild ever comes. One must fall within 150 updates.
    while (Entry(1).GetCityModel() == nullptr && updates < 400) {
        Update(1);
        ++updates;
    }
    // The phase goes up by one per Update, and the rebuild comes when it wraps from 149 to 0. An
    // entry starting at phase 1 would need 149 updates.
    EXPECT_EQ(updates, 150 - first);
    EXPECT_EQ(Entry(1).GetUpdatePhase(), 0);
    EXPECT_EQ(Entry(1).GetCityModelName(), "latingfx_city_2_1");
    // The rebuild of the whole map builds every owned province at once.
    holder->RebuildProvinceModels();
    EXPECT_NE(Entry(2).GetCityModel(), nullptr);
    EXPECT_EQ(Entry(3).GetCityModel(), nullptr);
}

}  // namespace

namespace {

// Units standing as the game's models: the animation sets of the test in
// gfx/anims, "cog" with six gun locators in its fire, "latingfx_1" with one.
class MapUnitModelTest : public ProvinceMapEntryTest {
protected:
    // Writes small animation files and builds the types from them. The files have to exist before
    // the repository lists the folder, and the types have to be registered before LoadAllTypes.
    void SetUp() override {
        // The anims folder is listed from the disc.
        SetSystem(std::make_unique<CUnitTestSystem>());
        ProvinceMapEntryTest::SetUp();
        for (const char* set : {"cog", "latingfx_1"}) {
            const int32_t locators = std::string(set) == "cog" ? 6 : 1;
            for (const char* animation : {"idle", "walk", "fire"}) {
                std::vector<SQmraFrame> frames = QuadFrames(2);
                for (SQmraFrame& frame : frames) {
                    // The generated frames may bring locators of their own; they are removed so
                    // that the numbers checked later are exactly those added here.
                    frame.locators.clear();
                    if (std::string(animation) == "fire")
                        for (int32_t n = 1; n <= locators; ++n)
                            frame.locators.push_back(
                                {"qmr_small_arms_fire_" + std::to_string(n), TranslationValues(float(n), 1, 0)});
                }
                const std::string name = std::string(set) + "_" + animation;
                m_dir.WriteFile("gfx/anims/" + name + ".qmra", QmraText(frames, 1.0f, 1, name + ".tga"));
            }
        }
        m_dir.WriteFile("gfx/units/VEL_1.dds", "x");
        GetSmallAvatarRepository();
        // A fresh repository, so that types gathered by an earlier test do not mix with those of
        // this folder.
        SetSmallAvatarRepository(std::make_unique<CSmallAvatarRepository>());
        GetSmallAvatarRepository().BuildAnimationTypes("gfx/anims/", *graphics);
        GetSmallAvatarRepository().BuildTextureTypes("gfx/units/", 0);
        graphics->LoadAllTypes();
    }
    // Units leave their provinces while map and holder still exist, and are destroyed before
    // either. The system installed first in SetUp is shut down last.
    void TearDown() override {
        for (auto& unit : units) unit->SetLocation(nullptr);
        units.clear();
        DestroySmallAvatarRepository();
        ProvinceMapEntryTest::TearDown();
        ShutdownSystem();
    }
    template <class T>
    T& Add(const char* tag, int32_t at) {
        auto unit = std::make_unique<T>();
        // The unit must know the graphical map before it gets a location, since its model is
        // placed on the 3D map from there.
        unit->SetGraphicalMap(holder.get());
        unit->SetOwner(Tag(tag));
        unit->SetLocation(&P(at));
        units.push_back(std::move(unit));
        // The unique_ptr has been moved away, so the reference is taken from the list. The cast is
        // exact because the last element was just created as T.
        return static_cast<T&>(*units.back());
    }
    static CKT7SmallAvatar* ModelOf(const CUnit& unit) {
        auto* model = dynamic_cast<CMapUnitModel*>(unit.GetModel());
        // Null both when the unit has no model of this kind and when the model has lost its
        // object, as happens once the holder is gone.
        return model ? model->GetObject() : nullptr;
    }
    static std::string EffectAt(CKT7SmallAvatar& model, int32_t n) {
        const C3dObject* effect = model.GetAttached("qmr_small_arms_fire_" + std::to_string(n), "fire");
        return effect ? effect->GetName() : "";
    }

    std::vector<std::unique_ptr<CUnit>> units;
};

TEST_F(MapUnitModelTest, AFleetsGunsAndSmokeHangAtEveryOtherLocator) {
    CNavy& fleet = Add<CNavy>("VEL", 9);
    CKT7SmallAvatar* model = ModelOf(fleet);
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(TypeOf(model->GetFire()), "cog_fire");
    // Locators 1 .. 6: fire at 1, smoke at 3, fire at 5, in the effects scene.
    const char* expected[] = {"", "naval_gun_fire", "", "naval_gun_smoke", "", "naval_gun_fire", ""};
    for (int32_t n = 1; n <= 6; ++n) EXPECT_EQ(EffectAt(*model, n), expected[n]) << n;
    C3dObject* fire = model->GetAttached("qmr_small_arms_fire_1", "fire");
    EXPECT_TRUE(holder->GetScene(6).HasObject(fire));
    EXPECT_FALSE(fire->IsVisible());
    EXPECT_EQ(model->GetAnimationName(), "idle");
    EXPECT_EQ(model->GetShield()->GetCountry().GetText(), "VEL");
    EXPECT_EQ(model->GetParent(), Entry(9).GetProvinceObject());
    // Firing starts the guns.
    fleet.PlayBattleFire(true);
    EXPECT_TRUE(fire->IsVisible());
}

TEST_F(MapUnitModelTest, AnArmyCarriesItsShieldNameSmokeAndScale) {
    CArmy& army = Add<CArmy>("VEL", 1);
    CKT7SmallAvatar* model = ModelOf(army);
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(army.GetDrawnModelName(), "latingfx_1");
    EXPECT_EQ(TypeOf(model->GetIdle()), "latingfx_1_idle");
    // VEL_1 has a texture: the model keeps its own colours.
    EXPECT_TRUE(model->HasOwnTexture());
    EXPECT_EQ(EffectAt(*model, 1), "siege_smoke");
    // An army's smoke goes into scene 7, while a fleet's guns are in scene 6.
    EXPECT_TRUE(holder->GetScene(7).HasObject(model->GetAttached("qmr_small_arms_fire_1", "fire")));
    EXPECT_FLOAT_EQ(model->GetScale(), 0.6f);
    EXPECT_TRUE(model->IsVisible());
    // Seen from afar the shield stands in its place.
    Update(1, true);
    EXPECT_TRUE(model->IsShieldShown());
    Update(1, false);
    EXPECT_FALSE(model->IsShieldShown());
    EXPECT_TRUE(model->GetIdle()->IsVisible());
}

TEST_F(MapUnitModelTest, OfThreeStandingArmiesOnlyTheFirstInDisplayOrderShows) {
    CArmy& first = Add<CArmy>("VEL", 1);
    CArmy& second = Add<CArmy>("VEL", 1);
    CArmy& third = Add<CArmy>("ORM", 1);
    // A reference to the province's own list, which SetLocation filled in order of arrival.
    // Reordering it below acts directly on what Update reads.
    std::vector<CUnit*>& order = P(1).GetUnitDisplayOrder();
    ASSERT_EQ(order.size(), 3u);
    Update(1);
    auto shown = [&] {
        std::vector<bool> out;
        for (const CArmy* army : {&first, &second, &third}) out.push_back(ModelOf(*army)->IsVisible());
        return out;
    };
    EXPECT_EQ(shown(), (std::vector<bool>{true, false, false}));
    // The province brings the third to the front.
    std::rotate(order.begin(), order.begin() + 2, order.end());
    Update(1);
    EXPECT_EQ(shown(), (std::vector<bool>{false, false, true}));
    // Under the fog of the player's view nothing shows.
    m_map->GetProvinceTemplate(1)->SetMapState(1);
    Update(1);
    EXPECT_EQ(shown(), (std::vector<bool>{false, false, false}));
}

TEST_F(MapUnitModelTest, AnArmyStandingAtSeaAndAnEmptyFleetInPortShowNoModel) {
    // Aboard a fleet the fleet's model stands for the army; a fleet in port
    // shows only from afar, and only with ships.
    CArmy& aboard = Add<CArmy>("VEL", 9);
    CNavy& inPort = Add<CNavy>("VEL", 1);
    // Both are shown by hand first, so that a hidden model afterwards is the work of Update and
    // not just its initial state.
    ModelOf(aboard)->Show();
    ModelOf(inPort)->Show();
    for (const bool far : {false, true}) {
        Update(9, far);
        Update(1, far);
        EXPECT_FALSE(ModelOf(aboard)->IsVisible()) << far;
        EXPECT_FALSE(ModelOf(inPort)->IsVisible()) << far;
    }
}

TEST_F(MapUnitModelTest, AHolderThatGoesFirstLeavesTheModelsHarmless) {
    CArmy& army = Add<CArmy>("VEL", 1);
    ASSERT_NE(ModelOf(army), nullptr);
    // Destroys the holder while the army still has its model; the reset in TearDown then finds
    // nothing left to do.
    holder.reset();
    EXPECT_EQ(ModelOf(army), nullptr);
    army.PlayIdle();
    // Drops the army's pointer to the destroyed holder before TearDown takes the army off its
    // province.
    army.SetGraphicalMap(nullptr);
}

}  // namespace
