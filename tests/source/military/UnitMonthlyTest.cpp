// A unit's month: how fast an army refills where it stands, the manpower it
// draws regiment by regiment, the rebels' refill, fleet repair, morale
// recovery, and the monthly pass's order (a battle, an assault, the
// in-game switch, a transport check, months at sea).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/GameState.h"
#include "map/RebelFaction.h"
#include "map/RebelType.h"
#include "military/Combat.h"
#include "military/Regiment.h"
#include "military/Unit.h"
#include "rules/TechnologyStatus.h"
#include "source/map/ProvinceWorld.h"

namespace {

// VEL holds A and B, ORM (VEL's enemy) C to E, TAM (a friend) F and G; H
// is nobody's. Regiments fight up to 3.0 morale, ships up to 2.0; the
// army upkeep lifts mercenaries to 3.5. At full maintenance a regiment
// refills 0.050 a month (0.100 at home) and a ship is repaired by 0.100.
class UnitMonthTest : public CProvinceWorld {
protected:
    std::string TechnologyText() const override {
        return "tables = { land_tech = {\r\n"
               "  technology = { id = 0 average_year = 1400 land_morale = 3.0 naval_morale = 2.0 }\r\n"
               "  technology = { id = 1 average_year = 1420 reduced_naval_attrition = yes }\r\n"
               "} }\r\n"
               "groups = { western = { modifier = 1.0 } }\r\n";
    }
    SMicroMap Map() const override { return StripOverTwoSeasMap(); }

    void SetUp() override {
        CProvinceWorld::SetUp();
        SetGameState(&m_game);
        m_game.SetCurrentDate(CKT7Date("1450.6.1"));
        m_game.SetInGame(true);
        Read("land_maintenance = { land_morale = 0.5 }\r\n", LoadStaticModifiers);
        Read("naval = { shipwrights = { sea_repair = yes } }\r\n", LoadIdeaDatabase);
        m_pikemen = AddType("pikemen", 1, "type = infantry\r\n");
        m_carrack = AddType("carrack", 2, "type = big_ship\r\n");
        m_cog = AddType("cog", 3, "type = transport\r\n");
        for (const char* tag : {"REB", "PIR", "VEL", "ORM", "TAM"}) {
            Country(tag).GetTechnologyStatus().RebuildBonuses();
            Country(tag).SetManpower(CFixedPoint(10000));
        }
        Own("VEL", {1, 2});
        Own("ORM", {3, 4, 5});
        Own("TAM", {6, 7});
        SetAtWar(Tag("VEL"), Tag("ORM"), true);
        for (const char* tag : {"VEL", "ORM", "TAM"}) Country(tag).UpdateWarStatus();
        m_reinforcing = MakeRebelType("pretenders", "reinforcing = yes\r\n");
        m_plain = MakeRebelType("peasants", "");
    }
    void TearDown() override {
        m_units.clear();
        m_types.clear();
        SetGameState(nullptr);
        CProvinceWorld::TearDown();
    }

    static const CSubUnitDefinition* AddType(const char* name, int32_t index, const char* body) {
        CSubUnitDefinition* type = GetSubUnitDefinitionDatabase().Add(std::make_unique<CSubUnitDefinition>(name, index));
        Read(body, [type](CReader& r) { type->Read(r); });
        return type;
    }
    const CRebelType* MakeRebelType(const char* name, const char* body) {
        auto type = std::make_unique<CRebelType>(name);
        Read(body, [&type](CReader& r) { type->Read(r); });
        m_types.push_back(std::move(type));
        return m_types.back().get();
    }
    // A faction of the type that counts the army among its own.
    void RaiseFaction(const CRebelType* type, CArmy& army, int32_t number) {
        army.SetId(CId(40, number));
        auto faction = std::make_unique<CRebelFaction>();
        faction->SetType(type);
        Read("army = { id = " + std::to_string(number) + " type = 40 }\r\n",
             [&faction](CReader& r) { faction->Read(r); });
        m_game.AddRebelFaction(std::move(faction));
    }

    // A unit in the province (none: 0) with one subunit per strength, each
    // of the type given and at 0.100 morale.
    template <class TUnit>
    TUnit& Make(const char* tag, int32_t at, const std::vector<int32_t>& strengths,
                const CSubUnitDefinition* type = nullptr) {
        auto unit = std::make_unique<TUnit>();
        unit->SetOwner(Tag(tag));
        for (int32_t strength : strengths) {
            std::unique_ptr<CSubUnit> sub;
            if (unit->IsArmy())
                sub = std::make_unique<CRegiment>();
            else
                sub = std::make_unique<CShip>();
            sub->SetType(type ? type : unit->IsArmy() ? m_pikemen : m_carrack);
            sub->SetStrength(CFixedPoint(strength));
            sub->SetMorale(CFixedPoint(100));
            unit->AddSubUnit(std::move(sub));
        }
        if (at > 0) unit->SetLocation(&P(at));
        TUnit& made = *unit;
        m_units.push_back(std::move(unit));
        return made;
    }
    static std::vector<int32_t> Strengths(const CUnit& unit) {
        std::vector<int32_t> out;
        for (const CSubUnit* sub : unit.GetSubUnits()) out.push_back(sub->GetStrength().GetRaw());
        return out;
    }
    static std::vector<int32_t> Morales(const CUnit& unit) {
        std::vector<int32_t> out;
        for (const CSubUnit* sub : unit.GetSubUnits()) out.push_back(sub->GetMorale().GetRaw());
        return out;
    }
    static CSubUnit& Sub(const CUnit& unit, size_t i) {
        return *std::vector<CSubUnit*>(unit.GetSubUnits().begin(), unit.GetSubUnits().end()).at(i);
    }

    CGameState m_game;
    const CSubUnitDefinition* m_pikemen = nullptr;
    const CSubUnitDefinition* m_carrack = nullptr;
    const CSubUnitDefinition* m_cog = nullptr;
    const CRebelType* m_reinforcing = nullptr;
    const CRebelType* m_plain = nullptr;
    std::vector<std::unique_ptr<CRebelType>> m_types;
    std::vector<std::unique_ptr<CUnit>> m_units;
};

// Refill ----------------------------------------------------------------

struct SRefillCase {
    const char* what;
    const char* owner;
    int32_t at;
    // 0 no faction, 1 a reinforcing one, 2 a faction of another kind.
    int32_t faction;
    int32_t factor;
};

TEST_F(UnitMonthTest, WhereAnArmyStandsSetsHowFastItRefills) {
    const SRefillCase cases[] = {
        {"own land", "VEL", 2, 0, 2000},
        {"a friend's land", "TAM", 2, 0, 1000},
        {"enemy land beside land granting access", "VEL", 3, 0, 500},
        {"enemy land without a friendly neighbour", "VEL", 4, 0, 100},
        {"nobody's land", "VEL", 8, 0, 0},
        {"own land held by the enemy: the first case wins", "VEL", 1, 0, 2000},
        {"rebels of a reinforcing kind in land they hold", "REB", 6, 1, 1000},
        {"rebels of a reinforcing kind elsewhere", "REB", 7, 1, 500},
        {"rebels of another kind", "REB", 6, 2, 0},
        {"rebels of no faction", "REB", 6, 0, 0},
    };
    P(1).SetController(Tag("ORM"), CKT7Date(), false);
    P(6).SetController(Tag("REB"), CKT7Date(), false);
    int32_t number = 100;
    for (const SRefillCase& c : cases) {
        CArmy& army = Make<CArmy>(c.owner, c.at, {500, 500});
        if (c.faction > 0) RaiseFaction(c.faction == 1 ? m_reinforcing : m_plain, army, ++number);
        EXPECT_EQ(army.GetReinforceLocationFactor().GetRaw(), c.factor) << c.what;
        // 0.050 a month at full upkeep, times the factor.
        const int32_t gain = 50 * c.factor / 1000;
        CFixedPoint drawn;
        army.Reinforce(drawn, true);
        EXPECT_EQ(Strengths(army), (std::vector<int32_t>{500 + gain, 500 + gain})) << c.what;
        EXPECT_EQ(drawn.GetRaw(), std::string(c.owner) == "REB" ? 0 : 2 * gain) << c.what;
    }
}

// The reinforce speed scales the rate after the location: 0.050 x 2.000 =
// 0.100, x 1.333 = 0.133 (truncated).
TEST_F(UnitMonthTest, TheReinforceSpeedScalesTheRate) {
    Country("VEL").GetTotalModifier().SetValue(MODIFIER_REINFORCE_SPEED, CFixedPoint(333));
    CArmy& army = Make<CArmy>("VEL", 2, {500});
    EXPECT_EQ(army.GetReinforceRate().GetRaw(), 133);
    Country("VEL").GetTotalModifier().SetValue(MODIFIER_REINFORCE_SPEED, CFixedPoint(-1000));
    EXPECT_EQ(army.GetReinforceRate().GetRaw(), 0);
}

// Manpower is drawn regiment by regiment: the first regiments take what
// there is; the country's mercenaries get none and take none. The query
// changes nothing, so it holds each regiment against the whole pool.
TEST_F(UnitMonthTest, ManpowerServesTheFirstRegimentsFirst) {
    Country("VEL").SetManpower(CFixedPoint(150));
    CArmy& army = Make<CArmy>("VEL", 2, {500, 500, 500, 960});
    Sub(army, 0).SetMercenary(true);
    EXPECT_EQ(army.GetReinforcementNeed().GetRaw(), 100 + 100 + 40);
    EXPECT_EQ(Strengths(army), (std::vector<int32_t>{500, 500, 500, 960}));
    CFixedPoint drawn;
    army.Reinforce(drawn, false);
    EXPECT_EQ(drawn.GetRaw(), 240);
    EXPECT_EQ(Country("VEL").GetManpower().GetRaw(), 150);
    army.Reinforce(drawn, true);
    EXPECT_EQ(drawn.GetRaw(), 150);
    EXPECT_EQ(Strengths(army), (std::vector<int32_t>{500, 600, 550, 960}));
    EXPECT_EQ(Country("VEL").GetManpower().GetRaw(), 0);
}

// Without manpower a country's regiments gain nothing, while the rebels'
// regiments, mercenaries among them, refill without drawing any.
TEST_F(UnitMonthTest, WithoutManpowerOnlyRebelsRefill) {
    Country("VEL").SetManpower(CFixedPoint(0));
    Country("REB").SetManpower(CFixedPoint(0));
    P(6).SetController(Tag("REB"), CKT7Date(), false);
    CArmy& regulars = Make<CArmy>("VEL", 2, {500, 800});
    CArmy& rebels = Make<CArmy>("REB", 6, {500, 980});
    Sub(rebels, 0).SetMercenary(true);
    RaiseFaction(m_reinforcing, rebels, 200);
    CFixedPoint drawn;
    regulars.Reinforce(drawn, true);
    EXPECT_EQ(drawn.GetRaw(), 0);
    EXPECT_EQ(Strengths(regulars), (std::vector<int32_t>{500, 800}));
    rebels.Reinforce(drawn, true);
    EXPECT_EQ(drawn.GetRaw(), 0);
    EXPECT_EQ(Strengths(rebels), (std::vector<int32_t>{550, 1000}));
    EXPECT_EQ(Country("REB").GetManpower().GetRaw(), 0);
}

// Repair ----------------------------------------------------------------

struct SRepairCase {
    const char* what;
    const char* owner;
    int32_t at;
    bool seaRepair;
    int32_t repaired;
};

TEST_F(UnitMonthTest, FleetsRepairInPortOrWhereTheyMayAtSea) {
    const SRepairCase cases[] = {
        {"in an owned port", "VEL", 1, false, 100},
        {"in a coastal sea", "VEL", 9, false, 0},
        {"in a coastal sea with sea repair", "VEL", 9, true, 100},
        {"in the open sea with sea repair", "VEL", 10, true, 0},
        {"pirates in the open sea", "PIR", 10, false, 100},
    };
    for (const SRepairCase& c : cases) {
        if (c.seaRepair) Country(c.owner).AddIdea(GetIdeaDatabase().Find("shipwrights"), false);
        Country(c.owner).UpdateProvinceTotals();
        CNavy& fleet = Make<CNavy>(c.owner, c.at, {500, 950});
        CFixedPoint out(7);
        // Repair costs nothing and is never only counted.
        fleet.Reinforce(out, false);
        EXPECT_EQ(out.GetRaw(), 0) << c.what;
        EXPECT_EQ(Strengths(fleet), (std::vector<int32_t>{500 + c.repaired, c.repaired ? 1000 : 950})) << c.what;
        EXPECT_EQ(fleet.GetReinforcementNeed().GetRaw(), 0) << c.what;
    }
}

// Morale ----------------------------------------------------------------

// 0.3 x the maximum a month, never past it; a mercenary's maximum is the
// technology's with the upkeep's bonus, not the country's own.
TEST_F(UnitMonthTest, MoraleRecoversAThirdOfTheMaximumAMonth) {
    Country("VEL").GetTotalModifier().SetValue(MODIFIER_LAND_MORALE, CFixedPoint(1000));
    Country("VEL").GetTechnologyStatus().RebuildBonuses();
    ASSERT_EQ(Country("VEL").GetLandMorale().GetRaw(), 4000);
    CArmy& army = Make<CArmy>("VEL", 2, {1000, 1000, 1000});
    Sub(army, 0).SetMorale(CFixedPoint(950));
    Sub(army, 1).SetMorale(CFixedPoint(950));
    Sub(army, 1).SetMercenary(true);
    Sub(army, 2).SetMorale(CFixedPoint(5000));
    CNavy& fleet = Make<CNavy>("VEL", 1, {1000});
    const std::vector<std::vector<int32_t>> armyMonths = {
        {2150, 2000, 5000}, {3350, 3050, 5000}, {4000, 3500, 5000}, {4000, 3500, 5000}};
    const std::vector<int32_t> fleetMonths = {700, 1300, 1900, 2000};
    for (size_t month = 0; month < armyMonths.size(); ++month) {
        army.RecoverMorale();
        fleet.RecoverMorale();
        EXPECT_EQ(Morales(army), armyMonths[month]) << month;
        EXPECT_EQ(Morales(fleet), std::vector<int32_t>{fleetMonths[month]}) << month;
    }
}

TEST_F(UnitMonthTest, MoraleClimbsFromNinetyFiveHundredthsToThree) {
    CArmy& army = Make<CArmy>("VEL", 2, {1000});
    Sub(army, 0).SetMorale(CFixedPoint(950));
    std::vector<int32_t> months;
    for (int32_t month = 0; month < 3; ++month) {
        army.RecoverMorale();
        months.push_back(Sub(army, 0).GetMorale().GetRaw());
    }
    EXPECT_EQ(months, (std::vector<int32_t>{1850, 2750, 3000}));
}

// The monthly pass ------------------------------------------------------

// A unit in battle neither refills nor rests; a fleet still counts its
// months at sea.
TEST_F(UnitMonthTest, ABattleLeavesOnlyTheMonthsAtSea) {
    CArmy& army = Make<CArmy>("VEL", 2, {500});
    CNavy& fleet = Make<CNavy>("PIR", 10, {500});
    auto battle = std::make_shared<CLandCombat>();
    army.SetBattle(battle);
    fleet.SetBattle(battle);
    int32_t lost = 5;
    army.MonthlyUpdate(lost);
    EXPECT_EQ(lost, 0);
    fleet.MonthlyUpdate(lost);
    EXPECT_EQ(Strengths(army), std::vector<int32_t>{500});
    EXPECT_EQ(Morales(army), std::vector<int32_t>{100});
    EXPECT_EQ(Strengths(fleet), std::vector<int32_t>{500});
    EXPECT_EQ(Morales(fleet), std::vector<int32_t>{100});
    EXPECT_EQ(fleet.GetMonthsAtSea(), 1);
    army.ClearBattle();
    fleet.ClearBattle();
    army.MonthlyUpdate(lost);
    fleet.MonthlyUpdate(lost);
    EXPECT_EQ(Strengths(army), std::vector<int32_t>{600});
    EXPECT_EQ(Morales(army), std::vector<int32_t>{1000});
    EXPECT_EQ(Strengths(fleet), std::vector<int32_t>{600});
    EXPECT_EQ(fleet.GetMonthsAtSea(), 2);
}

// Besiegers storming the walls refill but do not rest; a siege without an
// assault lets them rest.
TEST_F(UnitMonthTest, AnAssaultKeepsTheBesiegersMorale) {
    CArmy& army = Make<CArmy>("VEL", 4, {500});
    auto siege = std::make_shared<CSiegeCombat>();
    army.SetSiege(siege);
    siege->SetAssault(true);
    int32_t lost = 0;
    army.MonthlyUpdate(lost);
    EXPECT_EQ(Strengths(army), std::vector<int32_t>{505});
    EXPECT_EQ(Morales(army), std::vector<int32_t>{100});
    siege->SetAssault(false);
    army.MonthlyUpdate(lost);
    EXPECT_EQ(Morales(army), std::vector<int32_t>{1000});
}

// Out of the game (a save read, a new game set up) units only rest; in it
// the retreating and the embarked do not refill, and a fleet drops the
// regiments aboard beyond its transports.
TEST_F(UnitMonthTest, RefillAndTransportCheckRunOnlyInTheGame) {
    CArmy& resting = Make<CArmy>("VEL", 2, {500});
    CArmy& retreating = Make<CArmy>("VEL", 2, {500});
    retreating.SetRetreating(true);
    CNavy& fleet = Make<CNavy>("VEL", 1, {1000, 500}, m_cog);
    CArmy& aboard = Make<CArmy>("VEL", 1, {500, 500, 500});
    fleet.LoadArmy(aboard);
    CUnit* units[] = {&resting, &retreating, &fleet, &aboard};

    m_game.SetInGame(false);
    int32_t lost = 0;
    for (CUnit* unit : units) unit->MonthlyUpdate(lost);
    EXPECT_EQ(Strengths(resting), std::vector<int32_t>{500});
    EXPECT_EQ(Strengths(fleet), (std::vector<int32_t>{1000, 500}));
    EXPECT_EQ(aboard.GetSubUnitCount(), 3);
    EXPECT_EQ(Morales(resting), std::vector<int32_t>{1000});
    EXPECT_EQ(Morales(aboard), (std::vector<int32_t>{1000, 1000, 1000}));

    m_game.SetInGame(true);
    for (CUnit* unit : units) unit->MonthlyUpdate(lost);
    EXPECT_EQ(Strengths(resting), std::vector<int32_t>{600});
    EXPECT_EQ(Strengths(retreating), std::vector<int32_t>{500});
    EXPECT_EQ(Strengths(fleet), (std::vector<int32_t>{1000, 600}));
    EXPECT_EQ(Strengths(aboard), (std::vector<int32_t>{500, 500}));
}

struct SAtSeaCase {
    const char* what;
    const char* owner;
    int32_t at;
    bool spared;
    int32_t months;
};

// Months at sea count only away from the owner's shores.
TEST_F(UnitMonthTest, MonthsAtSeaCountAwayFromHome) {
    const SAtSeaCase cases[] = {
        {"in the coastal sea beside its land", "VEL", 9, false, 0},
        {"in the coastal sea beside a friend's land only", "KAL", 9, false, 1},
        {"in the open sea", "VEL", 10, false, 1},
        {"in the open sea with the technology that spares it", "VEL", 10, true, 0},
        {"in port", "KAL", 1, false, 0},
    };
    for (const SAtSeaCase& c : cases) {
        Country(c.owner).GetTechnologyStatus().SetLevel(0, c.spared ? 1 : 0);
        Country(c.owner).GetTechnologyStatus().RebuildBonuses();
        CNavy& fleet = Make<CNavy>(c.owner, c.at, {1000});
        fleet.SetMonthsAtSea(3);
        int32_t lost = 0;
        fleet.MonthlyUpdate(lost);
        EXPECT_EQ(fleet.GetMonthsAtSea(), 3 + c.months) << c.what;
    }
}

// The country's monthly pass runs the month of each of its units.
TEST_F(UnitMonthTest, TheCountrysMonthRunsItsUnitsMonths) {
    auto army = std::make_unique<CArmy>();
    army->SetOwner(Tag("VEL"));
    auto regiment = std::make_unique<CRegiment>();
    regiment->SetType(m_pikemen);
    regiment->SetStrength(CFixedPoint(500));
    regiment->SetMorale(CFixedPoint(100));
    army->AddSubUnit(std::move(regiment));
    army->SetLocation(&P(2));
    CArmy& held = *army;
    Country("VEL").AddUnit(std::move(army));
    Country("VEL").UpdateMonthly();
    EXPECT_EQ(Sub(held, 0).GetStrength().GetRaw(), 600);
    EXPECT_EQ(Sub(held, 0).GetMorale().GetRaw(), 1000);
}

}  // namespace
