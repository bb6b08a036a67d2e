// Units on the map, drawn by the recording graphical map: models and their
// names, effects and owners, standing in provinces and ports, carried
// armies put ashore, headings, shields; and that a machine without a map
// keeps the same unit lists as one with it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "map/GraphicalMap.h"
#include "map/Port.h"
#include "military/Combat.h"
#include "military/Regiment.h"
#include "military/Unit.h"
#include "military/UnitList.h"
#include "rules/NativeType.h"
#include "rules/TechnologyStatus.h"
#include "source/map/ProvinceWorld.h"
#include "source/map/RecordingGraphicalMap.h"

namespace {

using CMapModel = CRecordingGraphicalMap::CModel;

// The strip world (land 1..8 on sea 9, a port in 1) with ship types of
// several hulls, a second land technology level that raises the sprite
// level, and a recording map that shows VEL.
class UnitMapTest : public CProvinceWorld {
protected:
    std::string TechnologyText() const override {
        return "tables = { land_tech = {\r\n"
               "  technology = { id = 0 average_year = 1400 }\r\n"
               "  technology = { id = 1 average_year = 1420 sprite_level = 3 }\r\n"
               "} }\r\n"
               "groups = { western = { modifier = 1.0 } }\r\n";
    }
    void SetUp() override {
        CProvinceWorld::SetUp();
        m_pikemen = AddType("pikemen", 1, "type = infantry\r\n");
        m_carrack = AddType("carrack", 2, "type = big_ship hull_size = 2\r\n");
        m_galleon = AddType("galleon", 3, "type = big_ship hull_size = 5\r\n");
        m_warship = AddType("warship", 4, "type = big_ship hull_size = 5\r\n");
        m_flute = AddType("flute", 5, "type = transport\r\n");
        m_map.shown = Tag("VEL");
    }
    void TearDown() override {
        m_units.clear();
        CProvinceWorld::TearDown();
    }
    static const CSubUnitDefinition* AddType(const char* name, int32_t index, const char* body) {
        CSubUnitDefinition* type = GetSubUnitDefinitionDatabase().Add(std::make_unique<CSubUnitDefinition>(name, index));
        Read(body, [type](CReader& r) { type->Read(r); });
        return type;
    }
    static std::unique_ptr<CSubUnit> Sub(bool army, const CSubUnitDefinition* type) {
        std::unique_ptr<CSubUnit> sub;
        if (army) sub = std::make_unique<CRegiment>();
        else sub = std::make_unique<CShip>();
        sub->SetType(type);
        return sub;
    }
    // A unit as creators make one: map (when given), owner, name, model,
    // location, subunits.
    template <class TUnit>
    TUnit& Make(const char* tag, int32_t at, std::vector<const CSubUnitDefinition*> types,
                CGraphicalMap* map = nullptr, const char* name = "unit") {
        auto unit = std::make_unique<TUnit>();
        unit->SetGraphicalMap(map);
        unit->SetOwner(Tag(tag));
        unit->SetName(name);
        for (const CSubUnitDefinition* type : types) unit->AddSubUnit(Sub(unit->IsArmy(), type));
        unit->CreateModel();
        if (at > 0) unit->SetLocation(&P(at));
        TUnit& made = *unit;
        m_units.push_back(std::move(unit));
        return made;
    }
    // The unit's recording model; a unit without one fails the test.
    static CMapModel& ModelOf(const CUnit& unit) {
        CMapModel* model = CRecordingGraphicalMap::ModelOf(unit);
        if (!model) throw std::logic_error(unit.GetName() + " has no model");
        return *model;
    }

    const CSubUnitDefinition* m_pikemen = nullptr;
    const CSubUnitDefinition* m_carrack = nullptr;
    const CSubUnitDefinition* m_galleon = nullptr;
    const CSubUnitDefinition* m_warship = nullptr;
    const CSubUnitDefinition* m_flute = nullptr;
    std::unique_ptr<CGraphicalCultureType> m_plains;
    // Declared before the units: they delete their models into its lines.
    CRecordingGraphicalMap m_map;
    std::vector<std::unique_ptr<CUnit>> m_units;
};

TEST_F(UnitMapTest, AFleetIsDrawnAsItsLargestHullOrAsACog) {
    struct SCase {
        const char* name;
        std::vector<const CSubUnitDefinition*> ships;
        const char* model;
    };
    const SCase cases[] = {
        {"no ships", {}, "cog"},
        {"a ship of no known type first", {GetNullSubUnitDefinition()}, "cog"},
        {"unknown type, then a hull", {GetNullSubUnitDefinition(), m_carrack}, "carrack"},
        {"only transports without a hull", {m_flute, m_flute}, "cog"},
        {"the first of two largest hulls", {m_carrack, m_galleon, m_warship}, "galleon"},
        {"a larger hull later", {m_warship, m_carrack}, "warship"},
    };
    for (const SCase& c : cases) {
        CNavy& fleet = Make<CNavy>("VEL", 9, c.ships);
        EXPECT_EQ(fleet.GetModelName(), c.model) << c.name;
    }
}

// Guns and smoke take turns along the odd locators of a fleet's model.
TEST_F(UnitMapTest, AFleetModelHangsGunsAndSmokeAtTheOddLocators) {
    struct SCase {
        int32_t locators;
        std::vector<std::string> effects;
    };
    const SCase cases[] = {
        {0, {}},
        {1, {"qmr_small_arms_fire_1 naval_gun_fire fire 4"}},
        {6,
         {"qmr_small_arms_fire_1 naval_gun_fire fire 4", "qmr_small_arms_fire_3 naval_gun_smoke fire 5",
          "qmr_small_arms_fire_5 naval_gun_fire fire 4"}},
        {7,
         {"qmr_small_arms_fire_1 naval_gun_fire fire 4", "qmr_small_arms_fire_3 naval_gun_smoke fire 5",
          "qmr_small_arms_fire_5 naval_gun_fire fire 4", "qmr_small_arms_fire_7 naval_gun_smoke fire 5"}},
    };
    for (const SCase& c : cases) {
        m_map.fireLocators["carrack"] = c.locators;
        CNavy& fleet = Make<CNavy>("VEL", 9, {m_carrack}, &m_map);
        const CMapModel& model = ModelOf(fleet);
        EXPECT_EQ(model.typeName, "carrack");
        EXPECT_EQ(model.effects, c.effects) << c.locators << " locators";
        EXPECT_EQ(model.animation, "idle");
        EXPECT_TRUE(model.shown);
        EXPECT_EQ(model.colours, "VEL");
        EXPECT_FLOAT_EQ(model.rotation, 3.926991f);
        EXPECT_FLOAT_EQ(model.scale, 1.0f);
        EXPECT_EQ(fleet.GetDrawnModelName(), "carrack");
    }
}

// The month that raises a country's sprite level marks each of its units
// for a new model (their day makes it); a month without a rise marks none.
TEST_F(UnitMapTest, ARiseOfTheSpriteLevelInTheMonthMarksTheCountrysUnits) {
    Own("VEL", {2});
    Own("ORM", {3});
    // The countries hold their units, as in play.
    auto own = [this](const char* tag, int32_t at) -> CArmy& {
        auto army = std::make_unique<CArmy>();
        army->SetOwner(Tag(tag));
        army->AddSubUnit(Sub(true, m_pikemen));
        army->SetLocation(&P(at));
        CArmy& made = *army;
        Country(tag).AddUnit(std::move(army));
        return made;
    };
    CArmy& velmar = own("VEL", 2);
    CArmy& ormsby = own("ORM", 3);
    // ORM stands at the last level already; VEL has more than the next
    // level costs, so the month's investment advances it.
    Country("ORM").GetTechnologyStatus().SetLevel(0, 1);
    Country("ORM").GetTechnologyStatus().RebuildBonuses();
    Country("VEL").GetTechnologyStatus().SetInvestment(0, CFixedPoint(2000000000));
    Country("VEL").UpdateMonthly();
    Country("ORM").UpdateMonthly();
    ASSERT_EQ(Country("VEL").GetTechnology().GetLevel(0), 1);
    EXPECT_TRUE(velmar.NeedsModelRefresh());
    EXPECT_FALSE(ormsby.NeedsModelRefresh());
}

TEST_F(UnitMapTest, AnArmyIsDrawnInItsCountrysCultureAndTechnology) {
    Own("ORM", {3});
    Country("TAM").GetTechnologyStatus().SetLevel(0, 1);
    Country("TAM").GetTechnologyStatus().RebuildBonuses();
    CProvince& tribal = P(5);
    m_plains = std::make_unique<CGraphicalCultureType>("plainsgfx", 2);
    GetGraphicalCultureDatabase().Add(m_plains.get());
    Read("tribe = { graphics = plainsgfx provinces = { 5 } }\r\n", [](CReader& r) {
        GetNativeTypeDatabase()->Load(r, [](int32_t id, CNativeType* type) {
            P(id).GetTemplate()->SetNativeType(type);
            return true;
        });
    });
    struct SCase {
        const char* owner;
        int32_t at;
        const char* model;
        const char* shield;
    };
    const SCase cases[] = {
        {"VEL", 2, "latingfx_1", "VEL_1"},
        {"TAM", 2, "latingfx_3", "TAM_3"},
        // Rebels of no faction look like the owner of their province.
        {"REB", 3, "latingfx_1", "ORM_1"},
        {"REB", 2, "latingfx_1", "REB_1"},
        // Natives take their land's looks and carry no shield.
        {"NAT", 5, "plainsgfx_1", ""},
    };
    for (const SCase& c : cases) {
        auto army = std::make_unique<CArmy>();
        army->SetGraphicalMap(&m_map);
        army->SetOwner(Tag(c.owner));
        army->SetLocation(&P(c.at));
        army->CreateModel();
        const CMapModel& model = ModelOf(*army);
        EXPECT_EQ(model.typeName, c.model) << c.owner << " in " << c.at;
        EXPECT_EQ(model.shieldName, c.shield) << c.owner << " in " << c.at;
        EXPECT_EQ(model.colours, c.owner);
        EXPECT_FLOAT_EQ(model.scale, 0.6f);
        EXPECT_FLOAT_EQ(model.rotation, 3.1415927f);
        m_units.push_back(std::move(army));
    }
    tribal.GetTemplate()->SetNativeType(GetNullNativeType());
    DestroyNativeTypeDatabase();
}

// A new owner of another country is drawn anew, where the unit stands; the
// same country keeps its model.
TEST_F(UnitMapTest, OnlyAnotherCountryRebuildsTheModel) {
    CArmy& army = Make<CArmy>("VEL", 2, {m_pikemen}, &m_map);
    const int32_t made = m_map.modelsMade;
    army.SetOwner(Tag("VEL"));
    EXPECT_EQ(m_map.modelsMade, made);
    EXPECT_EQ(ModelOf(army).colours, "VEL");
    army.SetOwner(Tag("ORM"));
    EXPECT_EQ(m_map.modelsMade, made + 1);
    const CMapModel& model = ModelOf(army);
    EXPECT_EQ(model.colours, "ORM");
    EXPECT_EQ(model.parent, 2);
    EXPECT_EQ(model.point, UNIT_PLACEMENT_STANDING);
    EXPECT_EQ(army.GetSubUnits().GetFirst()->GetValue()->GetOwner(), Tag("ORM"));
}

TEST_F(UnitMapTest, ANewShipChangesTheModelOnlyWhenItsNameChanges) {
    CNavy& fleet = Make<CNavy>("VEL", 9, {m_carrack}, &m_map);
    const int32_t made = m_map.modelsMade;
    fleet.AddSubUnit(Sub(false, m_flute));
    EXPECT_EQ(m_map.modelsMade, made);
    fleet.AddSubUnit(Sub(false, m_galleon));
    EXPECT_EQ(m_map.modelsMade, made + 1);
    EXPECT_EQ(ModelOf(fleet).typeName, "galleon");
    EXPECT_EQ(ModelOf(fleet).parent, 9);
    EXPECT_EQ(ModelOf(fleet).point, UNIT_PLACEMENT_STANDING);

    // Taking the galleon out hands it over whole and brings the carrack's
    // model back.
    CSubUnit* galleon = fleet.GetSubUnits().GetLast()->GetValue();
    std::unique_ptr<CSubUnit> taken = fleet.RemoveSubUnit(galleon);
    ASSERT_EQ(taken.get(), galleon);
    EXPECT_EQ(taken->GetUnit(), nullptr);
    EXPECT_EQ(fleet.GetSubUnitCount(), 2);
    EXPECT_EQ(m_map.modelsMade, made + 2);
    EXPECT_EQ(ModelOf(fleet).typeName, "carrack");
    EXPECT_EQ(fleet.RemoveSubUnit(galleon), nullptr);
}

// Where a unit's model goes as it enters a province, and what is refreshed.
TEST_F(UnitMapTest, EnteringAProvincePlacesTheModelAndTheShield) {
    struct SCase {
        const char* name;
        bool army;
        int32_t at;
        std::vector<int32_t> path;
        bool shown;
        int32_t point;
        bool shield;
        bool portRefresh;
    };
    const SCase cases[] = {
        {"army standing", true, 2, {}, true, UNIT_PLACEMENT_STANDING, true, false},
        {"army moving", true, 2, {3}, true, UNIT_PLACEMENT_MOVING, true, false},
        {"army aboard at sea", true, 9, {}, false, -1, true, false},
        {"fleet at sea", false, 9, {}, true, UNIT_PLACEMENT_STANDING, true, false},
        {"fleet in port", false, 1, {}, false, -1, false, true},
    };
    for (const SCase& c : cases) {
        m_map.lines.clear();
        CUnit* unit = c.army ? static_cast<CUnit*>(&Make<CArmy>("VEL", 0, {m_pikemen}, &m_map))
                             : &Make<CNavy>("VEL", 0, {m_carrack}, &m_map);
        unit->SetPath(c.path);
        unit->SetLocation(&P(c.at));
        const CMapModel& model = ModelOf(*unit);
        EXPECT_EQ(model.shown, c.shown) << c.name;
        EXPECT_EQ(model.point, c.point) << c.name;
        EXPECT_EQ(P(c.at).GetTemplate()->GetUnitShield(*unit) != nullptr, c.shield) << c.name;
        EXPECT_EQ(!m_map.Lines("port P" + std::to_string(c.at)).empty(), c.portRefresh) << c.name;
        unit->SetLocation(nullptr);
        EXPECT_EQ(P(c.at).GetTemplate()->GetUnitShield(*unit), nullptr) << c.name;
    }
    // In port the model lies at the port point, hidden, under the province.
    const CProvinceTemplate& port = *P(1).GetTemplate();
    CNavy& fleet = Make<CNavy>("VEL", 1, {m_carrack}, &m_map);
    EXPECT_EQ(ModelOf(fleet).parent, 1);
    EXPECT_EQ(ModelOf(fleet).position,
              (SMapOffset{port.GetPortPosition().x - static_cast<float>(port.GetCentre().x), 0.0f,
                          port.GetPortPosition().y - static_cast<float>(port.GetCentre().y)}));
    EXPECT_TRUE(P(1).GetPort()->GetUnits().Contains(&fleet));
    // Sailing out refreshes the port it left.
    m_map.lines.clear();
    fleet.SetLocation(&P(9));
    EXPECT_EQ(m_map.Lines("port P1"), std::vector<std::string>{"port P1"});
    EXPECT_FALSE(P(1).GetPort()->GetUnits().Contains(&fleet));
}

// A fleet stopping in a land province puts its armies ashore, into the
// province's lists; with a path left they sail on with it.
TEST_F(UnitMapTest, ArmiesGoAshoreOnlyWhereTheFleetStops) {
    for (bool withMap : {false, true}) {
        for (bool pathLeft : {false, true}) {
            CGraphicalMap* map = withMap ? &m_map : nullptr;
            CNavy& fleet = Make<CNavy>("VEL", 9, {m_flute, m_flute}, map);
            CArmy& army = Make<CArmy>("VEL", 9, {m_pikemen}, map);
            fleet.LoadArmy(army);
            if (pathLeft) fleet.SetPath({9});
            fleet.SetLocation(&P(1));
            EXPECT_EQ(army.GetLocation(), &P(1));
            EXPECT_EQ(army.IsEmbarked(), pathLeft) << "map " << withMap << ", path " << pathLeft;
            EXPECT_EQ(fleet.IsCarrying(), pathLeft);
            EXPECT_TRUE(P(1).GetUnits().Contains(&army));
            EXPECT_FALSE(P(9).GetUnits().Contains(&army));
            if (withMap && !pathLeft) {
                EXPECT_TRUE(ModelOf(army).shown);
                EXPECT_EQ(ModelOf(army).parent, 1);
            }
            army.SetLocation(nullptr);
            fleet.SetLocation(nullptr);
        }
    }
}

// The same changes of owners and ships, drawn and not drawn, leave the same
// units in the same order in every list of every province: battles walk
// those lists, so the machines would part otherwise. No model is made
// without a map.
TEST_F(UnitMapTest, DrawingLeavesEveryUnitListAsItIs) {
    const auto play = [this](CGraphicalMap* map) {
        m_units.clear();
        CArmy& first = Make<CArmy>("VEL", 2, {m_pikemen}, map, "first");
        Make<CArmy>("ORM", 2, {m_pikemen}, map, "second");
        CNavy& fleet = Make<CNavy>("VEL", 9, {m_carrack}, map, "fleet");
        Make<CNavy>("PIR", 9, {m_carrack}, map, "pirates");
        CNavy& docked = Make<CNavy>("VEL", 1, {m_carrack}, map, "docked");
        Make<CNavy>("ORM", 1, {m_carrack}, map, "guest");
        first.SetOwner(Tag("TAM"));
        first.SetOwner(Tag("VEL"));
        fleet.AddSubUnit(Sub(false, m_galleon));
        fleet.RemoveSubUnit(fleet.GetSubUnits().GetLast()->GetValue());
        docked.AddSubUnit(Sub(false, m_warship));
        docked.SetOwner(Tag("KAL"));
        fleet.GetSubUnits().GetFirst()->GetValue()->SetStrength(CFixedPoint(0));
        fleet.AddSubUnit(Sub(false, m_flute));
        fleet.RemoveDestroyedSubUnits(false);
        std::map<std::string, std::vector<std::string>> lists;
        for (int32_t id = 1; id <= 9; ++id) {
            for (const CUnit* unit : P(id).GetUnits().GetUnits())
                lists["P" + std::to_string(id)].push_back(unit->GetName());
            if (const CPort* port = P(id).GetPort())
                for (const CUnit* unit : port->GetUnits().GetUnits())
                    lists["port " + std::to_string(id)].push_back(unit->GetName());
        }
        return lists;
    };
    const int64_t madeBefore = GetUnitModelsMade();
    const auto headless = play(nullptr);
    EXPECT_EQ(GetUnitModelsMade(), madeBefore);
    const auto drawn = play(&m_map);
    EXPECT_GT(GetUnitModelsMade(), madeBefore);
    EXPECT_EQ(drawn, headless);
    EXPECT_EQ(headless.at("P2"), (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(headless.at("port 1"), (std::vector<std::string>{"docked", "guest"}));
}

// Units made before the drawn map existed (the start's history, a loaded
// save) come on it all at once, every country's, with model and shield;
// once the map is on screen, a unit its country takes in shows at once.
// Coming on the map twice makes nothing twice, and no unit list moves.
TEST_F(UnitMapTest, EveryCountrysUnitsComeOnTheDrawnMap) {
    const auto give = [this](const char* tag, int32_t at, bool army, const char* name) -> CUnit& {
        std::unique_ptr<CUnit> unit;
        if (army) unit = std::make_unique<CArmy>();
        else unit = std::make_unique<CNavy>();
        unit->SetOwner(Tag(tag));
        unit->SetName(name);
        unit->AddSubUnit(Sub(army, army ? m_pikemen : m_carrack));
        unit->SetLocation(&P(at));
        CUnit& given = *unit;
        Country(tag).AddUnit(std::move(unit));
        return given;
    };
    const int64_t madeBefore = GetUnitModelsMade();
    CUnit& army = give("VEL", 2, true, "army");
    CUnit& foreign = give("ORM", 2, true, "foreign");
    CUnit& fleet = give("ORM", 9, false, "fleet");
    CUnit& docked = give("TAM", 1, false, "docked");
    EXPECT_EQ(GetUnitModelsMade(), madeBefore) << "no map, no models";
    EXPECT_EQ(P(2).GetTemplate()->GetUnitShield(army), nullptr);
    const std::vector<CUnit*> standing = P(2).GetUnits().GetUnits();

    InstallGraphicalMap(&m_map);
    AttachUnitsToGraphicalMap(m_map);
    for (CUnit* unit : {&army, &foreign, &fleet, &docked}) {
        EXPECT_EQ(unit->GetGraphicalMap(), &m_map) << unit->GetName();
        ASSERT_NE(CRecordingGraphicalMap::ModelOf(*unit), nullptr) << unit->GetName();
    }
    EXPECT_TRUE(ModelOf(army).shown);
    EXPECT_TRUE(ModelOf(foreign).shown) << "another country's army shows too";
    EXPECT_EQ(ModelOf(foreign).parent, 2);
    EXPECT_NE(P(2).GetTemplate()->GetUnitShield(foreign), nullptr);
    EXPECT_NE(P(9).GetTemplate()->GetUnitShield(fleet), nullptr);
    EXPECT_FALSE(ModelOf(docked).shown) << "a fleet in port shows as the port's ships";
    EXPECT_EQ(P(1).GetTemplate()->GetUnitShield(docked), nullptr);
    EXPECT_EQ(P(2).GetUnits().GetUnits(), standing);

    const int32_t models = m_map.modelsMade, shields = m_map.shieldsMade;
    AttachUnitsToGraphicalMap(m_map);
    EXPECT_EQ(m_map.modelsMade, models);
    EXPECT_EQ(m_map.shieldsMade, shields);

    CUnit& raised = give("KAL", 3, true, "raised");
    EXPECT_EQ(raised.GetGraphicalMap(), &m_map);
    ASSERT_NE(CRecordingGraphicalMap::ModelOf(raised), nullptr);
    EXPECT_TRUE(ModelOf(raised).shown);
    EXPECT_EQ(ModelOf(raised).parent, 3);
    EXPECT_NE(P(3).GetTemplate()->GetUnitShield(raised), nullptr);
    InstallGraphicalMap(nullptr);
    for (const char* tag : {"VEL", "ORM", "TAM", "KAL"})
        while (!Country(tag).GetUnits().empty()) {
            std::unique_ptr<CUnit> taken = Country(tag).TakeUnit(Country(tag).GetUnits().back().get());
            taken->SetLocation(nullptr);
        }
}

// A fleet turns towards its target heading by the seconds passed, and stops
// short rather than overshoot; a frozen one keeps its heading.
TEST_F(UnitMapTest, AFleetTurnsBySecondsAndRocks) {
    struct SCase {
        float target;
        std::vector<std::pair<float, bool>> frames;
        float heading;
    };
    const SCase cases[] = {
        {1.0f, {{0.25f, false}}, 0.25f},
        {1.0f, {{0.25f, false}, {0.5f, false}}, 0.75f},
        {1.0f, {{0.25f, false}, {0.5f, false}, {0.5f, false}}, 0.75f},
        {1.0f, {{0.25f, true}}, 0.0f},
        {-1.0f, {{0.3f, false}}, -0.3f},
    };
    for (const SCase& c : cases) {
        CNavy& fleet = Make<CNavy>("VEL", 9, {m_carrack});
        fleet.SetHeading(c.target);
        EXPECT_FLOAT_EQ(fleet.GetHeading(), 0.0f);
        for (const auto& [seconds, frozen] : c.frames) fleet.UpdateModel(seconds, frozen);
        EXPECT_FLOAT_EQ(fleet.GetHeading(), c.heading) << c.target << " after " << c.frames.size();
    }
    // An army faces at once.
    CArmy& army = Make<CArmy>("VEL", 2, {m_pikemen});
    army.SetHeading(2.0f);
    EXPECT_FLOAT_EQ(army.GetHeading(), 2.0f);

    // The model rocks with the fleet's heading.
    CNavy& drawn = Make<CNavy>("VEL", 9, {m_carrack}, &m_map);
    drawn.UpdateModel(0.5f, false);
    const CMapModel& model = ModelOf(drawn);
    EXPECT_FLOAT_EQ(model.meshRotation.x, std::sin(0.5f * 0.3456f) / 32.0f);
    EXPECT_FLOAT_EQ(model.meshRotation.height, 3.926991f);
    EXPECT_FLOAT_EQ(model.meshRotation.z, std::sin(0.5f * 0.678f) / 32.0f);
}

TEST_F(UnitMapTest, FacingTheNextProvinceTakesTheShortWayRound) {
    m_map.mapWidth = 16;
    P(1).GetTemplate()->SetUnitPosition({1, 5});
    P(2).GetTemplate()->SetUnitPosition({3, 5});
    P(8).GetTemplate()->SetUnitPosition({15, 5});
    CArmy& army = Make<CArmy>("VEL", 1, {m_pikemen}, &m_map);
    army.SetPath({8});
    army.FaceNextProvince();
    // Westward across the seam: atan2(0, -dx) + pi / 2.
    EXPECT_FLOAT_EQ(army.GetHeading(), 3.1415927f + 1.5707964f);
    army.SetPath({2});
    army.FaceNextProvince();
    EXPECT_FLOAT_EQ(army.GetHeading(), 1.5707964f);
}

// A fleet in battle fires from its side's point with the guns of the odd
// locators; its shield joins the side's group.
TEST_F(UnitMapTest, BattleFireTakesTheSidesPointAndGuns) {
    m_map.fireLocators["carrack"] = 6;
    CNavy& fleet = Make<CNavy>("VEL", 9, {m_carrack}, &m_map);
    auto battle = std::make_shared<CLandCombat>();
    battle->GetDefender().GetUnits().Add(&fleet);
    fleet.SetBattle(battle);
    m_map.lines.clear();
    fleet.PlayBattleFire(false);
    const CMapModel& model = ModelOf(fleet);
    EXPECT_EQ(model.animation, "fire");
    EXPECT_EQ(model.point, UNIT_PLACEMENT_SECOND_SIDE);
    EXPECT_FLOAT_EQ(model.rotation, 1.8849556f);
    EXPECT_EQ(model.started, (std::vector<std::string>{"qmr_small_arms_fire_1", "qmr_small_arms_fire_3",
                                                       "qmr_small_arms_fire_5"}));
    EXPECT_EQ(m_map.Lines("units P9"), std::vector<std::string>{"units P9"});
    EXPECT_EQ(P(9).GetTemplate()->GetShieldGroupOf(fleet), UNIT_PLACEMENT_SECOND_SIDE);

    fleet.ClearBattle();
    fleet.RestoreIdlePresentation();
    EXPECT_EQ(model.animation, "idle");
    EXPECT_EQ(model.point, UNIT_PLACEMENT_STANDING);
    EXPECT_FLOAT_EQ(fleet.GetHeading(), 3.926991f);
    EXPECT_EQ(m_map.Lines("arrange P9"), std::vector<std::string>{"arrange P9"});

    // An army storming walls goes back to firing once its battle is over.
    CArmy& besieger = Make<CArmy>("VEL", 2, {m_pikemen}, &m_map);
    auto siege = std::make_shared<CSiegeCombat>();
    besieger.SetSiege(siege);
    besieger.RestoreIdlePresentation();
    EXPECT_EQ(ModelOf(besieger).animation, "idle");
    siege->SetAssault(true);
    besieger.RestoreIdlePresentation();
    EXPECT_EQ(ModelOf(besieger).animation, "fire");
}

// Seven shields to a group; the first six close their gaps, the seventh
// keeps its place; a moving unit's shield joins the moving group, a
// retreating one shows so.
TEST_F(UnitMapTest, ShieldsFanOutSevenToAGroup) {
    CProvinceTemplate& land = *P(2).GetTemplate();
    land.SetShieldAnchor(UNIT_PLACEMENT_STANDING, {10.0f, 1.0f, 20.0f});
    std::vector<CArmy*> armies;
    for (int32_t i = 0; i < 8; ++i)
        armies.push_back(&Make<CArmy>("VEL", 2, {m_pikemen}, &m_map, ("army" + std::to_string(i)).c_str()));
    for (int32_t i = 0; i < 7; ++i) EXPECT_EQ(land.GetShieldSlotOf(*armies[static_cast<size_t>(i)]), i);
    EXPECT_EQ(land.GetUnitShield(*armies[7]), nullptr);
    EXPECT_EQ(land.GetShieldGroupOf(*armies[7]), UNIT_PLACEMENT_STANDING);
    const auto* second = dynamic_cast<const CRecordingGraphicalMap::CShield*>(land.GetUnitShield(*armies[1]));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->position, (SMapOffset{10.0f + 0.3f, 1.0f - 0.1f + 4.5f, 20.0f + 1.0f}));

    armies[1]->SetLocation(nullptr);
    land.ArrangeShields(UNIT_PLACEMENT_STANDING);
    const std::vector<int32_t> slots = {0, -1, 1, 2, 3, 4, 6};
    for (size_t i = 0; i < slots.size(); ++i) EXPECT_EQ(land.GetShieldSlotOf(*armies[i]), slots[i]) << i;

    armies[2]->SetPath({3});
    armies[2]->SetRetreating(true);
    land.UpdateUnitShield(*armies[2]);
    EXPECT_EQ(land.GetShieldGroupOf(*armies[2]), UNIT_PLACEMENT_MOVING);
    EXPECT_EQ(land.GetShieldSlotOf(*armies[2]), 0);
    const auto* moved = dynamic_cast<const CRecordingGraphicalMap::CShield*>(land.GetUnitShield(*armies[2]));
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved->mode, 2);
    EXPECT_EQ(land.GetShieldSlotOf(*armies[3]), 1);

    // A new game takes every shield away.
    P(2).Reset();
    EXPECT_EQ(land.GetUnitShield(*armies[0]), nullptr);
    EXPECT_EQ(land.GetShieldGroupOf(*armies[0]), -1);
}

// A unit that went without a shield, its group full or the group it moved
// into full, has no shield to update: an update gives it one once its group
// has room, and a removal forgets it.
TEST_F(UnitMapTest, AUnitWithoutAShieldGetsOneWhenItsGroupHasRoom) {
    struct SCase {
        const char* name;
        // Armies standing before the one that is watched (beyond seven it
        // goes without); moving ones already fill the moving group.
        int32_t standing;
        int32_t moving;
        // The watched army then starts moving (or stays) and one standing
        // army leaves first (or none does).
        bool watchedMoves;
        bool oneLeaves;
        bool shieldAfter;
        int32_t groupAfter;
    };
    const SCase cases[] = {
        {"full, still full", 7, 0, false, false, false, UNIT_PLACEMENT_STANDING},
        {"full, one left", 7, 0, false, true, true, UNIT_PLACEMENT_STANDING},
        {"full, moves to an empty group", 7, 0, true, false, true, UNIT_PLACEMENT_MOVING},
        {"had one, moves to a full group", 0, 7, true, false, false, UNIT_PLACEMENT_MOVING},
    };
    CProvinceTemplate& land = *P(2).GetTemplate();
    for (const SCase& c : cases) {
        std::vector<CArmy*> standing;
        std::vector<CArmy*> moving;
        for (int32_t i = 0; i < c.standing; ++i) standing.push_back(&Make<CArmy>("VEL", 2, {m_pikemen}, &m_map));
        for (int32_t i = 0; i < c.moving; ++i) {
            CArmy& army = Make<CArmy>("VEL", 2, {m_pikemen}, &m_map);
            army.SetPath({3});
            land.UpdateUnitShield(army);
            moving.push_back(&army);
        }
        CArmy& watched = Make<CArmy>("VEL", 2, {m_pikemen}, &m_map, "watched");
        EXPECT_EQ(land.GetUnitShield(watched) != nullptr, c.standing < 7) << c.name;
        if (c.oneLeaves) standing.front()->SetLocation(nullptr);
        if (c.watchedMoves) watched.SetPath({3});
        watched.SetRetreating(true);
        land.UpdateUnitShield(watched);
        EXPECT_EQ(land.GetShieldGroupOf(watched), c.groupAfter) << c.name;
        const auto* shield = dynamic_cast<const CRecordingGraphicalMap::CShield*>(land.GetUnitShield(watched));
        EXPECT_EQ(shield != nullptr, c.shieldAfter) << c.name;
        if (shield) {
            EXPECT_EQ(shield->mode, 2) << c.name;
            EXPECT_GE(land.GetShieldSlotOf(watched), 0) << c.name;
        }
        // A second update of a unit that stays without room changes nothing.
        land.UpdateUnitShield(watched);
        EXPECT_EQ(land.GetUnitShield(watched) != nullptr, c.shieldAfter) << c.name;
        watched.SetLocation(nullptr);
        EXPECT_EQ(land.GetShieldGroupOf(watched), -1) << c.name;
        EXPECT_EQ(land.GetUnitShield(watched), nullptr) << c.name;
        EXPECT_EQ(land.GetShieldSlotOf(watched), -1) << c.name;
        // Every other unit keeps its shield and its own slot.
        std::vector<int32_t> taken;
        for (CArmy* army : standing) {
            if (!army->GetLocation()) continue;
            ASSERT_NE(land.GetUnitShield(*army), nullptr) << c.name;
            taken.push_back(land.GetShieldSlotOf(*army));
        }
        std::sort(taken.begin(), taken.end());
        EXPECT_EQ(std::adjacent_find(taken.begin(), taken.end()), taken.end()) << c.name;
        for (CArmy* army : standing) army->SetLocation(nullptr);
        for (CArmy* army : moving) army->SetLocation(nullptr);
    }
}

// The anchors stand around the unit position relative to the default
// position; on land each takes the terrain height under it, at sea none.
TEST_F(UnitMapTest, ShieldAnchorsStandAroundTheUnitPosition) {
    class CSlopedMap : public CRecordingGraphicalMap {
    public:
        float GetTerrainHeight(float x, float z) const override { return x + 100.0f * z; }
    };
    CSlopedMap sloped;
    struct SCase {
        int32_t group;
        float dx, dz;
    };
    const SCase cases[] = {
        {UNIT_PLACEMENT_STANDING, 1.2f, -1.2f},
        {UNIT_PLACEMENT_MOVING, 0.0f, 0.0f},
        {UNIT_PLACEMENT_FIRST_SIDE, -0.8f, -0.8f},
        {UNIT_PLACEMENT_SECOND_SIDE, 0.8f, 0.8f},
    };
    for (int32_t id : {2, 9}) {
        CProvinceTemplate& t = *P(id).GetTemplate();
        const SPixel origin = t.GetDefaultPosition();
        t.SetUnitPosition({origin.x + 3, origin.y - 2});
        t.PlaceMapObjects(sloped);
        for (const SCase& c : cases) {
            const CProvinceTemplate::SShieldAnchor anchor = t.GetShieldAnchor(c.group);
            EXPECT_FLOAT_EQ(anchor[0], 3.0f + c.dx) << id << " " << c.group;
            EXPECT_FLOAT_EQ(anchor[2], -2.0f + c.dz) << id << " " << c.group;
            const float x = static_cast<float>(origin.x + 3) + c.dx;
            const float z = static_cast<float>(origin.y - 2) + c.dz;
            EXPECT_FLOAT_EQ(anchor[1], t.IsLand() ? sloped.GetTerrainHeight(x, z) : 0.0f) << id << " " << c.group;
        }
    }
    // A shield of the standing group stands over its anchor.
    CArmy& army = Make<CArmy>("VEL", 2, {m_pikemen}, &m_map);
    const auto* shield = dynamic_cast<const CRecordingGraphicalMap::CShield*>(P(2).GetTemplate()->GetUnitShield(army));
    ASSERT_NE(shield, nullptr);
    const CProvinceTemplate::SShieldAnchor anchor = P(2).GetTemplate()->GetShieldAnchor(UNIT_PLACEMENT_STANDING);
    EXPECT_EQ(shield->position, (SMapOffset{anchor[0], anchor[1] + 4.5f, anchor[2] + 1.0f}));
}

TEST_F(UnitMapTest, TheSelectableSideOfAUnit) {
    CArmy& army = Make<CArmy>("VEL", 2, {m_pikemen}, &m_map, "Guard");
    CArmy& foreign = Make<CArmy>("ORM", 2, {m_pikemen}, &m_map);
    CNavy& fleet = Make<CNavy>("VEL", 9, {m_flute});
    CArmy& aboard = Make<CArmy>("VEL", 9, {m_pikemen});
    EXPECT_EQ(army.GetSelectionType(), CSelectable::SELECTION_ARMY);
    EXPECT_EQ(fleet.GetSelectionType(), CSelectable::SELECTION_NAVY);
    EXPECT_TRUE(army.IsPlayerOwned());
    EXPECT_FALSE(foreign.IsPlayerOwned());
    EXPECT_FALSE(fleet.IsPlayerOwned());
    EXPECT_EQ(static_cast<const CSelectable&>(army).GetName(), "Guard");

    fleet.LoadArmy(aboard);
    fleet.SetGraphicalMap(&m_map);
    EXPECT_EQ(aboard.GetGraphicalMap(), &m_map);
    EXPECT_TRUE(fleet.IsPlayerOwned());

    // A unit on the map is taken in hand with its marker; a right click on
    // its own province stops it. A unit without a map takes neither.
    CSelection selection;
    EXPECT_TRUE(selection.Add(army));
    EXPECT_EQ(m_map.Lines("select"), std::vector<std::string>{"select Guard"});
    EXPECT_EQ(army.OnRightClick(2, 0), 1);
    CSelection unseen;
    EXPECT_FALSE(unseen.Add(foreign) && foreign.GetGraphicalMap() == nullptr);
    EXPECT_EQ(Make<CArmy>("VEL", 2, {m_pikemen}).OnRightClick(2, 0), 0);
}

}  // namespace
