// The questions a computer-run country's ministers ask before they spend:
// the wanted force sizes, the needs behind them and the holds that let the
// other ministers save, over the strip A..H with ports at A, D and H.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "ai/AIStrategy.h"
#include "country/Ledger.h"
#include "data/Keywords.h"
#include "map/Construction.h"
#include "map/OwnerArea.h"
#include "military/Regiment.h"
#include "military/Unit.h"
#include "rules/Defines.h"
#include "rules/Technology.h"
#include "rules/TechnologyStatus.h"
#include "rules/UnitType.h"
#include "source/map/ProvinceWorld.h"

namespace {

// Temple and chancery are cheap; the fort (250) and the palace (exactly 200)
// cost too much to count as affordable, the mill stands on the map, the
// granary speeds a colony's growth. The keep needs a fort, the barracks no
// temple, the dock a port; all three cost too much to count. Level 0 of the
// technology allows all but the fort and the granary, level 1 the fort too.
const char* HoldsBuildings() {
    return "temple = { local_tax_modifier = 0.25 cost = 199.999 }\r\nfort = { fort_level = 1 cost = 250 }\r\n"
           "chancery = { capital = yes local_revolt_risk = -1 }\r\n"
           "mill = { onmap = yes manufactory = { barley } }\r\npalace = { cost = 200 }\r\n"
           "granary = { local_colonial_growth = 0.02 }\r\n"
           "keep = { prerequisites = { fort } cost = 300 }\r\n"
           "barracks = { not_if_x_exists = { temple } cost = 300 }\r\ndock = { port = yes cost = 300 }\r\n";
}

std::string FixedText(int32_t raw) {
    const int32_t magnitude = std::abs(raw);
    return std::string(raw < 0 ? "-" : "") + std::to_string(magnitude / 1000) + "." +
           std::to_string(1000 + magnitude % 1000).substr(1);
}

class AIStrategyHoldsWorld : public CProvinceWorld {
protected:
    // The levels name buildings, so the buildings are read first; the world
    // reads its own list over them and this one is read again before the map
    // is made (its provinces keep a place for every building), in the same
    // order, so the indexes the levels keep stay right.
    std::string TechnologyText() const override {
        Read(HoldsBuildings(), [](CReader& r) { GetBuildingDatabase()->Load(r); });
        return "tables = { land_tech = {\r\n"
               "  technology = { id = 0 average_year = 1400 temple = yes chancery = yes mill = yes palace = yes "
               "keep = yes barracks = yes dock = yes }\r\n"
               "  technology = { id = 1 average_year = 1420 fort = yes }\r\n"
               "} }\r\n"
               "groups = { western = { modifier = 1.0 } eastern = { modifier = 0.5 } }\r\n";
    }
    // Vespine and hollow may be annexed for their faith.
    std::string ReligionText() const override {
        return "solarite = { aurelic = { } vespine = { annex = yes } }\r\n"
               "nightly = { umbral = { } hollow = { annex = yes } }\r\n";
    }
    SMicroMap Map() const override {
        SMicroMap m = StripMap();
        m.positions = "1 = { port = { x = 1.0 y = 2.0 } }\r\n4 = { port = { x = 7.0 y = 2.0 } }\r\n"
                      "8 = { port = { x = 15.0 y = 2.0 } }\r\n";
        return m;
    }

    std::string MapFolder() override {
        Read(HoldsBuildings(), [](CReader& r) { GetBuildingDatabase()->Load(r); });
        GetBuildingDatabase()->ResolveManufactoryGoods(
            [](const std::string& name) -> const CTradeGoods* { return GetTradeGoodsDatabase().Find(name); });
        return CProvinceWorld::MapFolder();
    }

    void SetUp() override {
        CProvinceWorld::SetUp();
        // No tax and no men anywhere: the force limits and the manpower come
        // from the modifiers each test sets.
        for (int32_t id = 1; id <= 8; ++id) {
            P(id).SetBaseTax(CFixedPoint(0), false);
            P(id).SetManpower(CFixedPoint(0), false);
        }
        const char* types[] = {"infantry", "big_ship", "light_ship", "galley", "transport"};
        for (int32_t i = 0; i < 5; ++i) {
            CSubUnitDefinition* type = GetSubUnitDefinitionDatabase().Add(
                std::make_unique<CSubUnitDefinition>(std::string("holds_") + types[i], 80 + i));
            Read(std::string("type = ") + types[i] + "\r\n", [type](CReader& r) { type->Read(r); });
            m_types[i] = type;
        }
    }

    void TearDown() override {
        CProvinceWorld::TearDown();
        DestroyDefines();
    }

public:
    enum EType { kFoot, kBig, kLight, kGalley, kTransport };

    // The country owns (and controls) the provinces, all cities of its
    // religion (aurelic) and primary culture (ostran), with its capital;
    // the owner areas are rebuilt and its totals recounted.
    static void Hold(const char* tag, std::vector<int32_t> ids, int32_t capital) {
        HoldCities(tag, ids, capital);
        Country(tag).GetTechnologyStatus().RebuildBonuses();
    }
    // Owner areas and totals after the provinces are arranged.
    static void Recount() {
        DestroyOwnerAreas();
        BuildOwnerAreas();
        for (const char* tag : {"VEL", "ORM", "TAM", "KAL"}) Country(tag).UpdateProvinceTotals();
    }
    void AddUnits(const char* tag, EType type, int32_t count) {
        if (count <= 0) return;
        std::unique_ptr<CUnit> unit;
        if (type == kFoot)
            unit = std::make_unique<CArmy>();
        else
            unit = std::make_unique<CNavy>();
        for (int32_t i = 0; i < count; ++i) {
            std::unique_ptr<CSubUnit> sub;
            if (type == kFoot)
                sub = std::make_unique<CRegiment>();
            else
                sub = std::make_unique<CShip>();
            sub->SetType(m_types[type]);
            unit->AddSubUnit(std::move(sub));
        }
        Country(tag).AddUnit(std::move(unit));
    }
    static void SetModifier(const char* tag, int32_t modifier, int32_t raw) {
        Country(tag).GetTotalModifier().SetValue(modifier, CFixedPoint(raw));
    }
    // One value of a defines list ("economy", "country"), the rest kept.
    static void SetDefine(const std::string& list, size_t index, int32_t raw) {
        const CDefines& d = *GetDefines();
        const bool economy = list == "economy";
        const size_t count = economy ? CDefines::kEconomyCount : CDefines::kCountryCount;
        std::string text = list + " = {";
        for (size_t i = 0; i < count; ++i) {
            const CFixedPoint kept = economy ? d.GetEconomyValue(i) : d.GetCountryValue(i);
            text += " " + FixedText(i == index ? raw : kept.GetRaw());
        }
        Read(text + " }\r\n", [](CReader& r) { GetDefines()->Read(r); });
        ASSERT_EQ((economy ? d.GetEconomyValue(index) : d.GetCountryValue(index)).GetRaw(), raw);
    }
    // The interest booked by last month's update.
    static void BookInterest(const char* tag, int32_t raw) {
        CLedger& ledger = Country(tag).GetLedger();
        ledger.AddExpense(EXPENSE_INTEREST, CFixedPoint(raw));
        ledger.NewMonth();
    }
    static CAIStrategy& Strategy(const char* tag) { return Country(tag).GetAIStrategy(); }

    const CSubUnitDefinition* m_types[5] = {};
};

// --- wanted regiments ------------------------------------------------------------------------

// An infantry regiment of 9.000 at economy value 11 of 0.500 costs 0.375 a
// month: 0.3 x income / 0.375 is 0.8 x income.
struct SRegimentsCase {
    const char* name;
    int32_t personality;
    bool atWar;
    int32_t income;  // thousandths
    int32_t limit;   // whole regiments
    int32_t army;
    int32_t upkeepDefine;  // economy value 11, thousandths
    int32_t expected;
};

class WantedRegimentsTest : public AIStrategyHoldsWorld, public ::testing::WithParamInterface<SRegimentsCase> {};

TEST_P(WantedRegimentsTest, FromIncomeLimitAndArmy) {
    const SRegimentsCase& c = GetParam();
    SetDefine("economy", 11, c.upkeepDefine);
    Hold("VEL", {1, 2, 3}, 1);
    Hold("ORM", {7, 8}, 8);
    if (c.atWar) SetAtWar(Tag("VEL"), Tag("ORM"), true);
    Recount();
    CCountry& vel = Country("VEL");
    ASSERT_EQ(vel.GetUnitCost(UNIT_INFANTRY, false).GetRaw(), 9000);
    SetModifier("VEL", MODIFIER_LAND_FORCELIMIT, c.limit * 1000);
    ASSERT_EQ(vel.GetLandForceLimit().GetRaw(), c.limit * 1000);
    ASSERT_EQ(vel.IsAtWar(), c.atWar);
    vel.SetEstimatedMonthlyIncome(CFixedPoint(c.income));
    CAIStrategy& strategy = Strategy("VEL");
    strategy.SetPersonality(c.personality);
    strategy.SetArmy(c.army);
    EXPECT_EQ(strategy.GetWantedRegiments(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WantedRegimentsTest,
    ::testing::Values(
        // 13.6 -> 10.88: truncated, not rounded.
        SRegimentsCase{"Truncated", 5, true, 13600, 40, 0, 500, 10},
        // 9.0 -> 7, x 1.5 = 10.5 -> 10; 6.5 -> 5, x 1.5 = 7.5 -> 8.
        SRegimentsCase{"MilitaryHalfDown", 1, true, 9000, 40, 0, 500, 10},
        SRegimentsCase{"MilitaryHalfUp", 1, true, 6500, 40, 0, 500, 8},
        // The limit x 1.25: 10 -> 12.5 -> 12, 6 -> 7.5 -> 8.
        SRegimentsCase{"MilitaryLimitHalfDown", 1, true, 100000, 10, 0, 500, 12},
        SRegimentsCase{"MilitaryLimitHalfUp", 1, true, 100000, 6, 0, 500, 8},
        SRegimentsCase{"LimitBounds", 5, true, 100000, 10, 0, 500, 10},
        // In peace 12.6 -> 10: a third for capital and colonial, half for
        // the diplomat, all for balanced and military (x 1.5).
        SRegimentsCase{"PeaceCapitalThird", 2, false, 12600, 40, 0, 500, 3},
        SRegimentsCase{"PeaceColonialThird", 4, false, 12600, 40, 0, 500, 3},
        SRegimentsCase{"PeaceDiplomatHalf", 3, false, 12600, 40, 0, 500, 5},
        SRegimentsCase{"PeaceBalancedWhole", 5, false, 12600, 40, 0, 500, 10},
        SRegimentsCase{"PeaceMilitaryWhole", 1, false, 12600, 40, 0, 500, 15},
        SRegimentsCase{"WarCapitalUndivided", 2, true, 12600, 40, 0, 500, 10},
        SRegimentsCase{"WarDiplomatUndivided", 3, true, 12600, 40, 0, 500, 10},
        // 1.0 -> 0.8 -> 0: never below 1.
        SRegimentsCase{"AtLeastOne", 5, true, 1000, 40, 0, 500, 1},
        SRegimentsCase{"ArmyOverTheLimit", 5, true, 100000, 20, 40, 500, 40},
        SRegimentsCase{"ArmyBelowTheWant", 5, true, 13600, 40, 5, 500, 10},
        // Free infantry (economy value 11 of 0, or so small that the monthly
        // upkeep rounds to 0): the force limit alone bounds, peace or not.
        SRegimentsCase{"FreeInfantry", 5, true, 10000, 20, 0, 0, 20},
        SRegimentsCase{"FreeInfantryMilitary", 1, true, 10000, 20, 0, 0, 25},
        SRegimentsCase{"FreeInfantryInPeace", 2, false, 10000, 20, 0, 0, 20},
        SRegimentsCase{"NearlyFreeInfantry", 5, true, 10000, 20, 0, 1, 20}),
    [](const auto& info) { return std::string(info.param.name); });

// --- wanted ships ----------------------------------------------------------------------------

// VEL holds A B (capital A, a port), TAM C D (capital D, a port; its area
// borders VEL's), ORM G H (capital H, a port; far off); KAL has no land.
struct SShipsCase {
    const char* name;
    int32_t limit;  // whole ships
    int32_t navy;
    std::vector<std::pair<const char*, int32_t>> threats;
    std::vector<std::pair<const char*, int32_t>> antagonize;
    int32_t ormShips;
    int32_t tamShips;
    bool capitalAwayFromPort;  // VEL's capital in an area of its own without a port
    int32_t expected;
};

class WantedShipsTest : public AIStrategyHoldsWorld, public ::testing::WithParamInterface<SShipsCase> {};

TEST_P(WantedShipsTest, FromPortsRivalFleetsAndNavy) {
    const SShipsCase& c = GetParam();
    if (c.capitalAwayFromPort)
        Hold("VEL", {1, 5}, 5);
    else
        Hold("VEL", {1, 2}, 1);
    Hold("TAM", {3, 4}, 4);
    Hold("ORM", {7, 8}, 8);
    AddUnits("ORM", kBig, c.ormShips);
    AddUnits("TAM", kLight, c.tamShips);
    Recount();
    CCountry& vel = Country("VEL");
    ASSERT_EQ(vel.GetTotalNumOfPorts(), 1);
    ASSERT_EQ(vel.GetNumOfPorts(), c.capitalAwayFromPort ? 0 : 1);
    ASSERT_EQ(Country("ORM").CountWarships(), c.ormShips);
    SetModifier("VEL", MODIFIER_NAVAL_FORCELIMIT, c.limit * 1000);
    ASSERT_EQ(vel.GetNavalForceLimit().GetRaw(), c.limit * 1000);
    CAIStrategy& strategy = Strategy("VEL");
    strategy.SetNavy(c.navy);
    for (const auto& [tag, value] : c.threats) strategy.AddThreat(Tag(tag), value);
    for (const auto& [tag, value] : c.antagonize) strategy.AddAntagonize(Tag(tag), value);
    EXPECT_EQ(strategy.GetWantedShips(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WantedShipsTest,
    ::testing::Values(
        SShipsCase{"FourPerPort", 10, 0, {}, {}, 0, 0, false, 4},
        SShipsCase{"TheLimit", 3, 0, {}, {}, 0, 0, false, 3},
        SShipsCase{"NavyAbove", 10, 12, {}, {}, 0, 0, false, 12},
        SShipsCase{"ThreatFleet", 10, 0, {{"ORM", 300}}, {}, 6, 0, false, 6},
        SShipsCase{"ThreatFleetOverTheLimit", 10, 0, {{"ORM", 300}}, {}, 15, 0, false, 10},
        SShipsCase{"SmallerThreatFleet", 10, 0, {{"ORM", 300}}, {}, 3, 0, false, 4},
        // The first of the list counts whatever its value; the others only
        // above 200.
        SShipsCase{"FirstThreatLow", 10, 0, {{"ORM", 50}}, {}, 6, 0, false, 6},
        SShipsCase{"SecondThreatAt200", 10, 0, {{"KAL", 300}, {"ORM", 200}}, {}, 6, 0, false, 4},
        SShipsCase{"SecondThreatAt201", 10, 0, {{"KAL", 300}, {"ORM", 201}}, {}, 6, 0, false, 6},
        SShipsCase{"AntagonizedFleet", 10, 0, {}, {{"KAL", 300}, {"ORM", 201}}, 6, 0, false, 6},
        SShipsCase{"LargestOfBoth", 10, 0, {{"ORM", 300}}, {{"TAM", 300}}, 6, 9, false, 6},
        // A neighbour's fleet marches rather than sails.
        SShipsCase{"NeighbourFleet", 10, 0, {{"TAM", 300}}, {}, 0, 9, false, 4},
        SShipsCase{"NoPortAtTheCapital", 10, 0, {{"ORM", 300}}, {}, 6, 0, true, 4}),
    [](const auto& info) { return std::string(info.param.name); });

// Two continents far apart: A B in the west, C D in the east, no ports.
class AIStrategyOverseasWorld : public AIStrategyHoldsWorld {
protected:
    SMicroMap Map() const override { return TwoContinentsMap(); }
};

// Without ports none are wanted but one per overseas province; the navy
// weight above that. NeedsShips counts big and light ships against the
// overseas provinces, galleys not.
TEST_F(AIStrategyOverseasWorld, OverseasProvincesWantShips) {
    Hold("VEL", {1, 3, 4}, 1);
    Recount();
    CCountry& vel = Country("VEL");
    ASSERT_EQ(vel.GetNumOfOverseasProvinces(), 2);
    CAIStrategy& strategy = Strategy("VEL");
    EXPECT_EQ(strategy.GetWantedShips(), 2);
    strategy.SetNavy(5);
    EXPECT_EQ(strategy.GetWantedShips(), 5);
}

struct SOverseasShipsCase {
    const char* name;
    int32_t big;
    int32_t light;
    int32_t galleys;
    bool expected;
};

class OverseasNeedsShipsTest : public AIStrategyOverseasWorld,
                               public ::testing::WithParamInterface<SOverseasShipsCase> {};

// Two wanted (the overseas provinces): 0.75 x 2 truncates to 1, so two
// ships of any kind are enough by number; then big and light ones must be
// as many as the overseas provinces.
TEST_P(OverseasNeedsShipsTest, BigAndLightShipsKeepTheOverseasProvinces) {
    const SOverseasShipsCase& c = GetParam();
    Hold("VEL", {1, 3, 4}, 1);
    AddUnits("VEL", kBig, c.big);
    AddUnits("VEL", kLight, c.light);
    AddUnits("VEL", kGalley, c.galleys);
    Recount();
    ASSERT_EQ(Strategy("VEL").GetWantedShips(), 2);
    EXPECT_EQ(Strategy("VEL").NeedsShips(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, OverseasNeedsShipsTest,
                         ::testing::Values(SOverseasShipsCase{"OneShip", 1, 0, 0, true},
                                           SOverseasShipsCase{"TwoGalleys", 0, 0, 2, true},
                                           SOverseasShipsCase{"BigAndGalley", 1, 0, 1, true},
                                           SOverseasShipsCase{"BigAndLight", 1, 1, 0, false},
                                           SOverseasShipsCase{"TwoBig", 2, 0, 0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- needs ships -----------------------------------------------------------------------------

struct SNeedsShipsCase {
    const char* name;
    bool withPort;  // VEL holds A (a port) or E F without one
    int32_t navy;
    int32_t warships;  // big ships
    bool expected;
};

class NeedsShipsTest : public AIStrategyHoldsWorld, public ::testing::WithParamInterface<SNeedsShipsCase> {};

TEST_P(NeedsShipsTest, ThreeQuartersOfTheWanted) {
    const SNeedsShipsCase& c = GetParam();
    if (c.withPort)
        Hold("VEL", {1, 2}, 1);
    else
        Hold("VEL", {5, 6}, 5);
    AddUnits("VEL", kBig, c.warships);
    Recount();
    SetModifier("VEL", MODIFIER_NAVAL_FORCELIMIT, 10000);
    Strategy("VEL").SetNavy(c.navy);
    EXPECT_EQ(Strategy("VEL").NeedsShips(), c.expected) << "wanted " << Strategy("VEL").GetWantedShips();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NeedsShipsTest,
    ::testing::Values(
        // Four wanted (one port): 3 is 0.75 x 4.
        NeedsShipsTest::ParamType{"ThreeOfFour", true, 0, 3, true},
        NeedsShipsTest::ParamType{"FourOfFour", true, 0, 4, false},
        // Five wanted: 3.75 truncates to 3.
        NeedsShipsTest::ParamType{"FourOfFive", true, 5, 4, false},
        NeedsShipsTest::ParamType{"ThreeOfFive", true, 5, 3, true},
        // No warships at all with some wanted.
        NeedsShipsTest::ParamType{"NoneOfOne", false, 1, 0, true},
        // None wanted and none afloat is no need.
        NeedsShipsTest::ParamType{"NoneOfNone", false, 0, 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

// --- wanted transports -----------------------------------------------------------------------

struct STransportsCase {
    const char* name;
    int32_t manpower;  // global_manpower, thousandths; the maximum is twice it
    int32_t limit;     // naval force limit, whole ships
    int32_t weight;
    int32_t expected;
};

class WantedTransportsTest : public AIStrategyHoldsWorld, public ::testing::WithParamInterface<STransportsCase> {};

TEST_P(WantedTransportsTest, HalfTheManpowerWithinTheNavalLimit) {
    const STransportsCase& c = GetParam();
    Hold("VEL", {1, 2}, 1);
    Recount();
    CCountry& vel = Country("VEL");
    SetModifier("VEL", MODIFIER_GLOBAL_MANPOWER, c.manpower);
    SetModifier("VEL", MODIFIER_NAVAL_FORCELIMIT, c.limit * 1000);
    vel.UpdateMaxManpower();
    ASSERT_EQ(vel.GetMaxManpower().GetRaw(), std::max(2 * c.manpower, 1000));
    Strategy("VEL").AddUnitWeight(CAIStrategy::kUnitTransport, c.weight);
    EXPECT_EQ(Strategy("VEL").GetWantedTransports(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WantedTransportsTest,
    ::testing::Values(
        // Maximum manpower 10: 5 + 1.
        STransportsCase{"HalfPlusOne", 5000, 30, 0, 6},
        // 9: 4.5 -> 4 (half to even) + 1; 11: 5.5 -> 6 + 1.
        STransportsCase{"HalfDownToEven", 4500, 30, 0, 5},
        STransportsCase{"HalfUpToEven", 5500, 30, 0, 7},
        // A third of the naval limit, whole: 11 -> 3.
        STransportsCase{"ThirdOfTheLimit", 5000, 11, 0, 3},
        // 2 / 3 is 0: at least 1.
        STransportsCase{"AtLeastOne", 5000, 2, 0, 1},
        STransportsCase{"TheWeight", 5000, 30, 8, 8},
        STransportsCase{"WeightBelow", 5000, 30, 2, 6}),
    [](const auto& info) { return std::string(info.param.name); });

// --- needs regiments -------------------------------------------------------------------------

// VEL holds A B C (capital A); ORM D E borders it, TAM G H does not. The
// army wish sets the wanted number (no money for more).
struct SNeedsRegimentsCase {
    const char* name;
    const char* enemy;  // nullptr: peace
    int32_t army;
    int32_t regiments;
    bool occupied;  // the enemy holds C
    bool expected;
};

class NeedsRegimentsTest : public AIStrategyHoldsWorld, public ::testing::WithParamInterface<SNeedsRegimentsCase> {};

TEST_P(NeedsRegimentsTest, AShareOfTheWantedOrTheHomelandLost) {
    const SNeedsRegimentsCase& c = GetParam();
    Hold("VEL", {1, 2, 3}, 1);
    Hold("ORM", {4, 5}, 4);
    Hold("TAM", {7, 8}, 8);
    if (c.enemy) SetAtWar(Tag("VEL"), Tag(c.enemy), true);
    if (c.occupied) P(3).SetController(Tag(c.enemy), CKT7Date(), false);
    AddUnits("VEL", kFoot, c.regiments);
    Recount();
    CCountry& vel = Country("VEL");
    ASSERT_EQ(vel.CountLandRegiments(), c.regiments);
    ASSERT_EQ(vel.GetOccupationRatio() > CFixedPoint(0), c.occupied);
    vel.SetEstimatedMonthlyIncome(CFixedPoint(1000));
    Strategy("VEL").SetPersonality(CAIStrategy::kPersonalityBalanced);
    Strategy("VEL").SetArmy(c.army);
    ASSERT_EQ(Strategy("VEL").GetWantedRegiments(), std::max(c.army, 1));
    EXPECT_EQ(Strategy("VEL").NeedsRegiments(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NeedsRegimentsTest,
    ::testing::Values(
        // 0.75 x 8 = 6.
        SNeedsRegimentsCase{"PeaceSixOfEight", nullptr, 8, 6, false, false},
        SNeedsRegimentsCase{"PeaceFiveOfEight", nullptr, 8, 5, false, true},
        // 0.75 x 7 = 5.25 -> 5.
        SNeedsRegimentsCase{"PeaceFiveOfSeven", nullptr, 7, 5, false, false},
        // At war with a country beyond the capital's neighbours: still 0.75.
        SNeedsRegimentsCase{"FarWarSixOfEight", "TAM", 8, 6, false, false},
        // At war with the holder of a neighbouring area: 1.25 x 8 = 10;
        // 1.25 x 7 = 8.75 -> 8.
        SNeedsRegimentsCase{"NeighbourWarNineOfEight", "ORM", 8, 9, false, true},
        SNeedsRegimentsCase{"NeighbourWarTenOfEight", "ORM", 8, 10, false, false},
        SNeedsRegimentsCase{"NeighbourWarEightOfSeven", "ORM", 7, 8, false, false},
        // One wanted: 0.75 truncates to 0, yet none at all is a need.
        SNeedsRegimentsCase{"NoneOfOne", nullptr, 0, 0, false, true},
        SNeedsRegimentsCase{"OneOfOne", nullptr, 0, 1, false, false},
        // Part of the homeland occupied: a need however large the army.
        SNeedsRegimentsCase{"Occupied", "TAM", 0, 20, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

// --- missionaries ----------------------------------------------------------------------------

// VEL (aurelic unless said) holds A B C D, capital A; one province of
// another faith, in the convert list with a value or not.
struct SMissionariesCase {
    const char* name;
    const char* stateReligion;
    int32_t missionaries;  // thousandths
    int32_t modifier;      // missionaries modifier, thousandths
    int32_t province;
    const char* religion;
    int32_t listValue;  // 0: not listed
    const char* state;  // "city", "colony", "siege", "occupied"
    bool expected;
};

class WantsMissionariesTest : public AIStrategyHoldsWorld, public ::testing::WithParamInterface<SMissionariesCase> {};

TEST_P(WantsMissionariesTest, AHereticCapitalAValuableTargetOrAnAnnexableFaith) {
    const SMissionariesCase& c = GetParam();
    Hold("VEL", {1, 2, 3, 4}, 1);
    Hold("ORM", {7, 8}, 8);
    CCountry& vel = Country("VEL");
    vel.SetReligion(Religion(c.stateReligion));
    for (int32_t id : {1, 2, 3, 4}) P(id).SetReligion(Religion(c.stateReligion), false);
    P(c.province).SetReligion(Religion(c.religion), false);
    const std::string state = c.state;
    if (state == "colony") P(c.province).SetCitySize(CFixedPoint(500000), false, false);
    if (state == "siege") HoldSiege(P(c.province));
    if (state == "occupied") P(c.province).SetController(Tag("ORM"), CKT7Date(), false);
    Recount();
    vel.AddEnvoys(2, CFixedPoint(c.missionaries));
    SetModifier("VEL", MODIFIER_MISSIONARIES, c.modifier);
    CAIStrategy& strategy = Strategy("VEL");
    if (c.listValue > 0) strategy.AddConvertProvince(c.province, c.listValue);
    ASSERT_EQ(strategy.GetConvertProvinceList().size(), c.listValue > 0 ? 1u : 0u);
    EXPECT_EQ(strategy.WantsMissionaries(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WantsMissionariesTest,
    ::testing::Values(
        SMissionariesCase{"ListedAbove99", "aurelic", 1000, 0, 3, "umbral", 100, "city", true},
        SMissionariesCase{"ListedAt99", "aurelic", 1000, 0, 3, "umbral", 99, "city", false},
        SMissionariesCase{"HereticCapital", "aurelic", 1000, 0, 1, "umbral", 0, "city", true},
        SMissionariesCase{"AnnexableFaith", "aurelic", 1000, 0, 3, "vespine", 0, "city", true},
        SMissionariesCase{"BothAnnexable", "vespine", 1000, 0, 3, "hollow", 0, "city", false},
        SMissionariesCase{"PlainFaithUnlisted", "aurelic", 1000, 0, 3, "umbral", 0, "city", false},
        // Fewer than one missionary at hand: only a modifier of 0.5 or more
        // lets the country still want them.
        SMissionariesCase{"NoMissionary", "aurelic", 999, 0, 1, "umbral", 0, "city", false},
        SMissionariesCase{"NoMissionaryHalfModifier", "aurelic", 0, 500, 1, "umbral", 0, "city", true},
        SMissionariesCase{"NoMissionaryLowModifier", "aurelic", 0, 499, 1, "umbral", 0, "city", false},
        // Not a missionary target: a colony, under siege, held by another.
        SMissionariesCase{"Colony", "aurelic", 1000, 0, 3, "umbral", 100, "colony", false},
        SMissionariesCase{"UnderSiege", "aurelic", 1000, 0, 3, "umbral", 100, "siege", false},
        SMissionariesCase{"Occupied", "aurelic", 1000, 0, 3, "umbral", 100, "occupied", false}),
    [](const auto& info) { return std::string(info.param.name); });

// --- affording colonies ----------------------------------------------------------------------

// A colony costs 1.000 a month (economy value 13 of 12.000). At an income
// of 9.000 a month the interest may be 3.000; at 10.000 the colonies may
// cost 2.000 (3.300 for a colonial country).
TEST_F(AIStrategyHoldsWorld, CanAffordColoniesByInterestAndUpkeep) {
    struct SCase {
        const char* name;
        int32_t personality;
        int32_t income;
        int32_t interest;
        int32_t colonies;
        bool expected;
    };
    const SCase cases[] = {
        {"nothing owed", 5, 9000, 0, 0, true},
        {"interest a third", 5, 9000, 3000, 0, true},
        {"interest above a third", 5, 9000, 3001, 0, false},
        {"two colonies", 5, 10000, 0, 2, true},
        {"three colonies", 5, 10000, 0, 3, false},
        {"three colonies, colonial", 4, 10000, 0, 3, true},
        {"four colonies, colonial", 4, 10000, 0, 4, false},
    };
    SetDefine("economy", 13, 12000);
    for (const SCase& c : cases) {
        for (int32_t id = 1; id <= 8; ++id) P(id).SetOwner(CCountryTag(), CKT7Date(), false, false);
        Hold("VEL", {1, 2, 3, 4, 5, 6}, 1);
        for (int32_t i = 0; i < c.colonies; ++i) P(6 - i).SetCitySize(CFixedPoint(500000), false, false);
        Recount();
        CCountry& vel = Country("VEL");
        ASSERT_EQ(vel.GetColonyUpkeep().GetRaw(), c.colonies * 1000) << c.name;
        vel.GetLedger().Reset();
        BookInterest("VEL", c.interest);
        vel.SetEstimatedMonthlyIncome(CFixedPoint(c.income));
        Strategy("VEL").SetPersonality(c.personality);
        EXPECT_EQ(Strategy("VEL").CanAffordColonies(), c.expected) << c.name;
    }
}

// --- wanting to build ------------------------------------------------------------------------

// VEL holds A..F (capital A); a chancery stands in A and temples wherever
// not said otherwise.
struct SBuildingCase {
    const char* name;
    int32_t personality;
    std::vector<int32_t> withoutTemple;
    int32_t technologyLevel;  // 1: the fort is allowed
    bool fortsEverywhere;
    bool atWar;
    const char* occupier;  // holds B
    bool expected;
};

class WantsBuildingTest : public AIStrategyHoldsWorld, public ::testing::WithParamInterface<SBuildingCase> {};

TEST_P(WantsBuildingTest, EnoughAffordableBuildingsOrAFirstFort) {
    const SBuildingCase& c = GetParam();
    Hold("VEL", {1, 2, 3, 4, 5, 6}, 1);
    Hold("ORM", {7, 8}, 8);
    for (int32_t id = 1; id <= 6; ++id) {
        if (std::find(c.withoutTemple.begin(), c.withoutTemple.end(), id) == c.withoutTemple.end())
            P(id).AddBuilding(Building("temple"), false);
        if (c.fortsEverywhere) P(id).AddBuilding(Building("fort"), false);
    }
    P(1).AddBuilding(Building("chancery"), false);
    if (c.occupier) P(2).SetController(Tag(c.occupier), CKT7Date(), false);
    if (c.atWar) SetAtWar(Tag("VEL"), Tag("ORM"), true);
    CCountry& vel = Country("VEL");
    vel.GetTechnologyStatus().SetLevel(0, c.technologyLevel);
    vel.GetTechnologyStatus().RebuildBonuses();
    Recount();
    Strategy("VEL").SetPersonality(c.personality);
    EXPECT_EQ(Strategy("VEL").WantsBuildingNow(), c.expected)
        << "affordable " << Strategy("VEL").CountAffordableBuildings();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WantsBuildingTest,
    ::testing::Values(
        // Six provinces: two affordable buildings are a third. The mill (on
        // the map) and the palace (200) never count.
        SBuildingCase{"TwoOfSix", 5, {2, 3}, 0, false, false, nullptr, true},
        SBuildingCase{"OneOfSix", 5, {2}, 0, false, false, nullptr, false},
        // An occupied province builds nothing.
        SBuildingCase{"OneOccupied", 5, {2, 3}, 0, false, false, "TAM", false},
        SBuildingCase{"AtWar", 5, {2, 3, 4, 5, 6}, 0, false, true, nullptr, false},
        // A military country wants one per province.
        SBuildingCase{"MilitaryFiveOfSix", 1, {2, 3, 4, 5, 6}, 0, false, false, nullptr, false},
        SBuildingCase{"MilitarySixOfSix", 1, {1, 2, 3, 4, 5, 6}, 0, false, false, nullptr, true},
        // Short of that, a first fort its technology allows and a province
        // lacks.
        SBuildingCase{"FirstFort", 5, {}, 1, false, false, nullptr, true},
        SBuildingCase{"FortsStandEverywhere", 5, {}, 1, true, false, nullptr, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A country of two provinces needs no affordable building to reach a third
// of its provinces, but with none to build it wants none; one temple
// missing is enough.
TEST_F(AIStrategyHoldsWorld, SmallCountryWantsOnlyWhatItCanBuild) {
    Hold("VEL", {1, 2}, 1);
    Hold("ORM", {7, 8}, 8);
    for (int32_t id : {1, 2}) P(id).AddBuilding(Building("chancery"), false);
    for (const bool templeMissing : {false, true}) {
        for (int32_t id : {1, 2}) P(id).RemoveBuilding(Building("temple"), false);
        P(1).AddBuilding(Building("temple"), false);
        if (!templeMissing) P(2).AddBuilding(Building("temple"), false);
        Recount();
        ASSERT_EQ(Strategy("VEL").CountAffordableBuildings(), templeMissing ? 1 : 0);
        EXPECT_EQ(Strategy("VEL").WantsBuildingNow(), templeMissing) << "temple missing " << templeMissing;
    }
}

// --- what a province can take ----------------------------------------------------------------

// Work in a province, under way until long after the test's day.
class CHoldsConstruction : public CConstruction {
public:
    CHoldsConstruction(int32_t type, bool military) : m_type(type), m_military(military) {
        SetCountry(CProvinceWorld::Tag("VEL"));
        SetDates(CKT7Date("1400.1.1"), CKT7Date("1800.1.1"));
    }
    int32_t GetType() const override { return m_type; }
    bool IsMilitary() const override { return m_military; }
    bool CreateMapObject() override { return true; }
    bool OnComplete() override { return true; }

private:
    int32_t m_type;
    bool m_military;
};

// VEL holds A..F (capital A, ports at A and D) at technology level 0 unless
// the case says otherwise; the case arranges one province and names what
// may rise there.
struct SBuildableCase {
    const char* name;
    int32_t province;
    int32_t technologyLevel;
    std::function<void()> arrange;
    const char* buildable;  // in the database's order
};

class BuildableTest : public AIStrategyHoldsWorld, public ::testing::WithParamInterface<SBuildableCase> {
protected:
    void TearDown() override {
        for (int32_t id = 1; id <= 8; ++id) P(id).DestroyConstructions();
        AIStrategyHoldsWorld::TearDown();
    }
};

TEST_P(BuildableTest, TheCountAgreesWithEachBuildingsAnswer) {
    const SBuildableCase& c = GetParam();
    Hold("VEL", {1, 2, 3, 4, 5, 6}, 1);
    Hold("ORM", {7, 8}, 8);
    CCountry& vel = Country("VEL");
    vel.GetTechnologyStatus().SetLevel(0, c.technologyLevel);
    vel.GetTechnologyStatus().RebuildBonuses();
    if (c.arrange) c.arrange();
    Recount();
    const std::vector<const CBuilding*> all(GetBuildingDatabase()->GetEntries().begin(),
                                            GetBuildingDatabase()->GetEntries().end());
    std::string each;
    for (const CBuilding* building : all)
        if (building && vel.CanBuildBuilding(*building, c.province))
            each += (each.empty() ? "" : " ") + building->GetName();
    EXPECT_EQ(each, c.buildable);
    const int32_t named = each.empty() ? 0 : static_cast<int32_t>(std::count(each.begin(), each.end(), ' ')) + 1;
    EXPECT_EQ(vel.CountBuildableBuildings(all, c.province), named);
    // Where nothing may rise here it is the province itself that refuses.
    EXPECT_EQ(vel.TakesBuildingsIn(c.province), named > 0);
    // Part of the list counts alike: the cheap buildings only.
    std::vector<const CBuilding*> some;
    int32_t cheap = 0;
    for (const CBuilding* building : all) {
        if (!building || building->GetCost() >= CFixedPoint(200000)) continue;
        some.push_back(building);
        if (vel.CanBuildBuilding(*building, c.province)) ++cheap;
    }
    EXPECT_EQ(vel.CountBuildableBuildings(some, c.province), cheap);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BuildableTest,
    ::testing::Values(
        SBuildableCase{"PlainCity", 2, 0, nullptr, "temple mill palace barracks"},
        SBuildableCase{"CapitalWithAPort", 1, 0, nullptr, "temple chancery mill palace barracks dock"},
        SBuildableCase{"PortElsewhere", 4, 0, nullptr, "temple mill palace barracks dock"},
        SBuildableCase{"TempleStandsAndExcludesTheBarracks", 2, 0,
                       [] { CProvinceWorld::P(2).AddBuilding(CProvinceWorld::Building("temple"), false); }, "mill palace"},
        SBuildableCase{"FortAllowed", 2, 1, nullptr, "temple fort mill palace barracks"},
        SBuildableCase{"FortStandsSoTheKeepMayRise", 2, 1, [] { CProvinceWorld::P(2).AddBuilding(CProvinceWorld::Building("fort"), false); },
                       "temple mill palace keep barracks"},
        SBuildableCase{"FortWithoutTheTechnology", 2, 0, [] { CProvinceWorld::P(2).AddBuilding(CProvinceWorld::Building("fort"), false); },
                       "temple mill palace keep barracks"},
        SBuildableCase{"Occupied", 2, 0, [] { CProvinceWorld::P(2).SetController(CProvinceWorld::Tag("ORM"), CKT7Date(), false); }, ""},
        SBuildableCase{"Colony", 2, 0, [] { CProvinceWorld::P(2).SetCitySize(CFixedPoint(5000), false, false); }, ""},
        SBuildableCase{"CivilWorkUnderWay", 2, 0,
                       [] { CProvinceWorld::P(2).AddConstruction(std::make_unique<CHoldsConstruction>(KW_BUILDING_CONSTRUCTION, false)); },
                       ""},
        SBuildableCase{"MilitaryWorkUnderWay", 2, 0,
                       [] { CProvinceWorld::P(2).AddConstruction(std::make_unique<CHoldsConstruction>(KW_MILITARY_CONSTRUCTION, true)); },
                       "temple mill palace barracks"},
        SBuildableCase{"OutsideTheMap", 999, 0, nullptr, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// --- the holds -------------------------------------------------------------------------------

// VEL holds E F G (capital E, no port), one regiment, a heretic capital, an
// income of 20.000. Each need is switched on alone or with others:
// regiments (an army wish of 5), ships (a navy wish of 4), a building (a
// temple missing in F), missionaries (one at hand), debt (7.000 of interest
// last month, above a third of the income, so colonies are out of reach),
// poverty (an income of 16.000: 192 a year).
struct SHoldsCase {
    const char* name;
    const char* needs;  // of "regiments ships building missionaries debt poor"
    int32_t personality;
    const char* holds;  // the ministers that wait, of "expansion builder
                        // merchants missionaries envoys army navy"
};

bool Names(const char* list, const std::string& word) {
    std::istringstream words(list);
    std::string each;
    while (words >> each)
        if (each == word) return true;
    return false;
}

class HoldsTest : public AIStrategyHoldsWorld, public ::testing::WithParamInterface<SHoldsCase> {};

TEST_P(HoldsTest, EachMinisterHoldsForTheOthers) {
    const SHoldsCase& c = GetParam();
    const bool regiments = Names(c.needs, "regiments"), ships = Names(c.needs, "ships");
    const bool building = Names(c.needs, "building"), missionaries = Names(c.needs, "missionaries");
    const bool debt = Names(c.needs, "debt"), poor = Names(c.needs, "poor");
    Hold("VEL", {5, 6, 7}, 5);
    Hold("ORM", {1, 2}, 1);
    P(5).SetReligion(Religion("umbral"), false);
    for (int32_t id : {5, 6, 7})
        if (id != 6 || !building) P(id).AddBuilding(Building("temple"), false);
    P(5).AddBuilding(Building("chancery"), false);
    AddUnits("VEL", kFoot, 1);
    Recount();
    CCountry& vel = Country("VEL");
    if (missionaries) vel.AddEnvoys(2, CFixedPoint(1000));
    if (debt) BookInterest("VEL", 7000);
    vel.SetEstimatedMonthlyIncome(CFixedPoint(poor ? 16000 : 20000));
    CAIStrategy& strategy = Strategy("VEL");
    strategy.SetPersonality(c.personality);
    strategy.SetArmy(regiments ? 5 : 0);
    strategy.SetNavy(ships ? 4 : 0);
    // The switches are what they say.
    ASSERT_EQ(strategy.NeedsRegiments(), regiments);
    ASSERT_EQ(strategy.NeedsShips(), ships);
    ASSERT_EQ(strategy.WantsBuildingNow(), building);
    ASSERT_EQ(strategy.WantsMissionaries(), missionaries);
    ASSERT_EQ(strategy.CanAffordColonies(), !debt);
    ASSERT_FALSE(strategy.WantsColonistsNow());
    ASSERT_FALSE(strategy.HasColonyToGrow());
    EXPECT_EQ(strategy.ShouldExpansionWait(), Names(c.holds, "expansion"));
    EXPECT_EQ(strategy.ShouldBuilderWait(), Names(c.holds, "builder"));
    EXPECT_EQ(strategy.ShouldMerchantsWait(), Names(c.holds, "merchants"));
    EXPECT_EQ(strategy.ShouldMissionariesWait(), Names(c.holds, "missionaries"));
    EXPECT_EQ(strategy.ShouldEnvoysWait(), Names(c.holds, "envoys"));
    EXPECT_EQ(strategy.ShouldArmyWait(), Names(c.holds, "army"));
    EXPECT_EQ(strategy.ShouldNavyWait(), Names(c.holds, "navy"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HoldsTest,
    ::testing::Values(
        // The merchants hold only while something else is needed.
        SHoldsCase{"NoNeed", "", 5, ""},
        SHoldsCase{"Regiments", "regiments", 5, "expansion builder merchants missionaries envoys navy"},
        SHoldsCase{"Ships", "ships", 5, "expansion builder merchants missionaries envoys"},
        SHoldsCase{"Building", "building", 5, "expansion merchants missionaries envoys army navy"},
        SHoldsCase{"Missionaries", "missionaries", 5, "builder merchants envoys army navy"},
        // Debt: no colonies, and the missionaries hold.
        SHoldsCase{"Debt", "debt", 5, "expansion missionaries"},
        // 192 a year; a diplomat's 240 counts half.
        SHoldsCase{"Poor", "poor", 5, "envoys"},
        SHoldsCase{"PoorDiplomat", "", 3, "envoys"},
        SHoldsCase{"BuildingAndMissionaries", "building missionaries", 5, "expansion merchants envoys army navy"},
        SHoldsCase{"ShipsAndMissionaries", "ships missionaries", 5, "expansion builder merchants envoys army"},
        SHoldsCase{"ShipsAndBuilding", "ships building", 5, "expansion builder merchants missionaries envoys army"},
        SHoldsCase{"MissionariesInDebt", "missionaries debt", 5,
                   "expansion builder merchants missionaries envoys army navy"},
        SHoldsCase{"RegimentsAndMissionaries", "regiments missionaries", 5,
                   "expansion builder merchants missionaries envoys navy"}),
    [](const auto& info) { return std::string(info.param.name); });

// At war the army never waits, whatever else is wanted.
TEST_F(AIStrategyHoldsWorld, TheArmyNeverWaitsAtWar) {
    Hold("VEL", {5, 6, 7}, 5);
    Hold("ORM", {1, 2}, 1);
    P(5).SetReligion(Religion("umbral"), false);
    AddUnits("VEL", kFoot, 1);
    Recount();
    Country("VEL").AddEnvoys(2, CFixedPoint(1000));
    Country("VEL").SetEstimatedMonthlyIncome(CFixedPoint(20000));
    CAIStrategy& strategy = Strategy("VEL");
    strategy.SetPersonality(CAIStrategy::kPersonalityBalanced);
    ASSERT_TRUE(strategy.WantsMissionaries());
    ASSERT_FALSE(strategy.NeedsRegiments());
    EXPECT_TRUE(strategy.ShouldArmyWait());
    SetAtWar(Tag("VEL"), Tag("ORM"), true);
    ASSERT_TRUE(Country("VEL").IsAtWar());
    ASSERT_FALSE(strategy.NeedsRegiments());
    EXPECT_FALSE(strategy.ShouldArmyWait());
}

// Transports wait while enough are afloat for the wanted number (half of
// it, and at least one) and another minister has a use for the money; the
// regiments' need and a war without naval superiority hold them always.
struct STransportsWaitCase {
    const char* name;
    bool missionaries;
    int32_t weight;
    int32_t transports;
    int32_t army;
    int32_t enemyShips;  // ORM's, at war; -1: peace
    bool expected;
};

class TransportsWaitTest : public AIStrategyHoldsWorld, public ::testing::WithParamInterface<STransportsWaitCase> {};

TEST_P(TransportsWaitTest, HalfTheWantedAfloat) {
    const STransportsWaitCase& c = GetParam();
    Hold("VEL", {5, 6, 7}, 5);
    Hold("ORM", {1, 2}, 1);
    P(5).SetReligion(Religion("umbral"), false);
    for (int32_t id : {5, 6, 7}) P(id).AddBuilding(Building("temple"), false);
    P(5).AddBuilding(Building("chancery"), false);
    AddUnits("VEL", kFoot, 1);
    AddUnits("VEL", kTransport, c.transports);
    AddUnits("ORM", kBig, c.enemyShips);
    if (c.enemyShips >= 0) SetAtWar(Tag("VEL"), Tag("ORM"), true);
    Recount();
    CCountry& vel = Country("VEL");
    ASSERT_EQ(vel.CountTransports(), c.transports);
    if (c.missionaries) vel.AddEnvoys(2, CFixedPoint(1000));
    vel.SetEstimatedMonthlyIncome(CFixedPoint(20000));
    CAIStrategy& strategy = Strategy("VEL");
    strategy.SetPersonality(CAIStrategy::kPersonalityBalanced);
    strategy.SetArmy(c.army);
    strategy.AddUnitWeight(CAIStrategy::kUnitTransport, c.weight);
    ASSERT_EQ(strategy.WantsMissionaries(), c.missionaries);
    ASSERT_FALSE(strategy.WantsBuildingNow());
    ASSERT_EQ(strategy.GetWantedTransports(), c.weight > 0 ? c.weight : 1);
    EXPECT_EQ(strategy.ShouldTransportsWait(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TransportsWaitTest,
    ::testing::Values(STransportsWaitCase{"NothingElseWanted", false, 0, 1, 0, -1, false},
                      STransportsWaitCase{"OneWantedNoneAfloat", true, 0, 0, 0, -1, false},
                      STransportsWaitCase{"OneWantedOneAfloat", true, 0, 1, 0, -1, true},
                      STransportsWaitCase{"FourWantedOneAfloat", true, 4, 1, 0, -1, false},
                      STransportsWaitCase{"FourWantedTwoAfloat", true, 4, 2, 0, -1, true},
                      STransportsWaitCase{"RegimentsNeeded", false, 0, 1, 5, -1, true},
                      // Three enemy warships against none: no superiority.
                      STransportsWaitCase{"WarThreeEnemyShips", false, 0, 1, 0, 3, true},
                      STransportsWaitCase{"WarTwoEnemyShips", false, 0, 1, 0, 2, false}),
    [](const auto& info) { return std::string(info.param.name); });

// --- colonising ------------------------------------------------------------------------------

// Not colonising (three provinces, or a technology group below 0.8, or no
// target at all): no weight for colonists.
TEST_F(AIStrategyHoldsWorld, NoColonialFocusWithoutColonising) {
    struct SCase {
        const char* name;
        std::vector<int32_t> provinces;
        const char* group;
        bool targets;
    };
    const SCase cases[] = {
        {"three provinces", {1, 2, 3}, "western", true},
        {"eastern technology", {1, 2, 3, 4}, "eastern", true},
        {"no targets", {1, 2, 3, 4}, "western", false},
    };
    for (const SCase& c : cases) {
        for (int32_t id = 1; id <= 8; ++id) P(id).SetOwner(CCountryTag(), CKT7Date(), false, false);
        Hold("VEL", c.provinces, 1);
        CCountry& vel = Country("VEL");
        vel.SetTechnologyGroup(GetTechnologyDatabase().FindGroup(c.group), false);
        Recount();
        CAIStrategy& strategy = Strategy("VEL");
        strategy.SetPersonality(CAIStrategy::kPersonalityColonial);
        strategy.SetColonyTargets(c.targets ? std::vector<CProvince*>{&P(8)} : std::vector<CProvince*>{});
        EXPECT_FALSE(strategy.CanColonise()) << c.name;
        EXPECT_EQ(vel.GetColonialFocusWeight().GetRaw(), 0) << c.name;
    }
}

// A colonising country: VEL holds A B C D (capital A; ports A and D), of the
// western group, with H as its colony target.
class ColonisingWorld : public AIStrategyHoldsWorld {
protected:
    void SetUp() override {
        AIStrategyHoldsWorld::SetUp();
        Hold("VEL", {1, 2, 3, 4}, 1);
    }
    // Once the world is arranged: the targets, and whether the country may
    // colonise (its inputs checked: targets, a western group, more than three
    // provinces).
    bool Colonising() {
        Strategy("VEL").SetColonyTargets({&P(8)});
        EXPECT_EQ(Country("VEL").GetTechnologyGroup().GetModifier().GetRaw(), 1000);
        EXPECT_GT(Country("VEL").GetNumOfProvinces(), 3);
        return Strategy("VEL").CanColonise();
    }
};

// The colonial focus weight: 1.0 for a colonial country; else 0.010, 0.1
// per colonists modifier, 0.05 per owner area, 0.2 for more home ports than
// half the cities, twice that with a colony, within 0.4 .. 1.0.
TEST_F(ColonisingWorld, ColonialFocusWeight) {
    struct SCase {
        const char* name;
        int32_t personality;
        int32_t colonists;  // modifier, thousandths
        bool harbours;      // C a colony: 3 cities, 2 home ports, a colony
        int32_t expected;
    };
    const SCase cases[] = {
        {"colonial", 4, 0, false, 1000},
        {"raised to 0.4", 5, 0, false, 400},
        {"as it comes", 5, 4000, false, 460},
        {"lowered to 1.0", 5, 10000, false, 1000},
        {"harbours and a colony", 5, 1000, true, 720},
    };
    for (const SCase& c : cases) {
        P(3).SetCitySize(CFixedPoint(c.harbours ? 500000 : 2000000), false, false);
        Recount();
        ASSERT_TRUE(Colonising());
        CCountry& vel = Country("VEL");
        ASSERT_EQ(vel.GetNumOfOwnerAreas(), 1);
        SetModifier("VEL", MODIFIER_COLONISTS, c.colonists);
        Strategy("VEL").SetPersonality(c.personality);
        EXPECT_EQ(vel.GetColonialFocusWeight().GetRaw(), c.expected) << c.name;
    }
}

// Colonists now: a colony of another culture to grow comes first; else the
// money, a colonist, a colonisation target that is not a grown province of
// the primary culture, and fewer than five colonies.
TEST_F(ColonisingWorld, WantsColonistsNow) {
    struct SCase {
        const char* name;
        std::vector<int32_t> colonies;  // owned by VEL, of its culture
        const char* colonyCulture;      // of the first colony
        int32_t target;                 // colonize_prov; 0: none
        int32_t colonists;
        int32_t interest;
        bool granary;          // in the target
        int32_t globalGrowth;  // thousandths
        bool wants;
        bool grow;
    };
    // Income 30.000 (interest up to 10.000), colonies free of upkeep; the
    // growth define (country 12) at 5.000: a global 0.040 makes 9 (below 10),
    // 0.050 makes 10, 0.040 with a granary's 0.020 11.
    const SCase cases[] = {
        {"an unowned target", {}, "ostran", 8, 1000, 0, false, 0, true, false},
        {"no colonist", {}, "ostran", 8, 999, 0, false, 0, false, false},
        {"cannot afford", {}, "ostran", 8, 1000, 10001, false, 0, false, false},
        {"no colonisation target", {}, "ostran", 0, 1000, 0, false, 0, false, false},
        {"a colony of another culture", {6}, "kelt", 6, 1000, 10001, false, 0, true, true},
        {"a slow colony of its own culture", {6}, "ostran", 6, 1000, 0, false, 40, true, false},
        {"a colony of its own culture at 10", {6}, "ostran", 6, 1000, 0, false, 50, false, false},
        {"a growing colony of its own culture", {6}, "ostran", 6, 1000, 0, true, 40, false, false},
        {"four colonies", {5, 6, 7, 8}, "ostran", 8, 1000, 0, false, 0, true, false},
        {"five colonies", {4, 5, 6, 7, 8}, "ostran", 8, 1000, 0, false, 0, false, false},
    };
    SetDefine("country", 12, 5000);
    SetDefine("economy", 13, 0);
    for (const SCase& c : cases) {
        for (int32_t id = 5; id <= 8; ++id) P(id).SetOwner(CCountryTag(), CKT7Date(), false, false);
        Hold("VEL", {1, 2, 3, 4}, 1);
        for (int32_t id : c.colonies) {
            P(id).SetOwner(Tag("VEL"), CKT7Date(), false, false);
            P(id).SetCulture(Culture("ostran"), false);
            P(id).SetCitySize(CFixedPoint(500000), false, false);
        }
        if (!c.colonies.empty()) P(c.colonies.front()).SetCulture(Culture(c.colonyCulture), false);
        for (int32_t id = 1; id <= 8; ++id) P(id).RemoveBuilding(Building("granary"), false);
        if (c.granary) P(c.target).AddBuilding(Building("granary"), false);
        P(c.target ? c.target : 8).UpdateModifiers();
        ASSERT_EQ(P(6).HasBuilding(Building("granary")), c.granary) << c.name;
        Recount();
        ASSERT_TRUE(Colonising());
        CCountry& vel = Country("VEL");
        ASSERT_EQ(vel.GetNumOfColonies(), static_cast<int32_t>(c.colonies.size())) << c.name;
        vel.AddEnvoys(0, CFixedPoint(-1000000));
        vel.AddEnvoys(0, CFixedPoint(c.colonists));
        vel.GetLedger().Reset();
        BookInterest("VEL", c.interest);
        vel.SetEstimatedMonthlyIncome(CFixedPoint(30000));
        SetModifier("VEL", MODIFIER_GLOBAL_COLONIAL_GROWTH, c.globalGrowth);
        CAIStrategy& strategy = Strategy("VEL");
        strategy.Clear();
        strategy.SetPersonality(CAIStrategy::kPersonalityBalanced);
        if (c.target) strategy.AddColonizeProvince(c.target, 10);
        ASSERT_EQ(strategy.GetColonizeList().size(), c.target ? 1u : 0u) << c.name;
        EXPECT_EQ(strategy.HasColonyToGrow(), c.grow) << c.name;
        EXPECT_EQ(strategy.WantsColonistsNow(), c.wants) << c.name;
    }
}

}  // namespace
