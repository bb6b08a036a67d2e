// What a country answers before an order, on the strip world with ports at
// A (1) and H (8): envoy distances and travel times, colonist, missionary
// and merchant costs and refusals, centre-of-trade checks, unit costs, the
// texts of its standing, the diplomatic actions offered, access and war
// status, territory and the tag switch. Texts come from the sample world's
// localisation, so every expected string is that file's wording.
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ai/AIStrategy.h"
#include "country/CountryAccess.h"
#include "country/CountryEconomy.h"
#include "country/CountryOrders.h"
#include "country/CountryQueryHooks.h"
#include "country/CountrySession.h"
#include "country/CountryTexts.h"
#include "country/DiplomaticAction.h"
#include "country/Empire.h"
#include "country/EmpireMembers.h"
#include "country/EnvoyPool.h"
#include "country/GameRelations.h"
#include "country/Loan.h"
#include "country/Papacy.h"
#include "country/Relation.h"
#include "country/SpyAction.h"
#include "country/UnitSelectionScreen.h"
#include "data/Keywords.h"
#include "military/Regiment.h"
#include "military/Unit.h"
#include "military/War.h"
#include "rules/Defines.h"
#include "rules/UnitType.h"
#include "source/country/CountryQueryWorld.h"

namespace {

// --- distances and travel ----------------------------------------------------------------------

TEST_F(CountryQueriesTest, DistancesByAreaBorderAndSea) {
    const CCountry& vel = Country("VEL");
    // One owner area: the map distance.
    EXPECT_EQ(vel.GetDistance(1, 3), GetMap()->GetDistance(1, 3));
    // Across a border into the other's area (C borders D, D is TAM's).
    Own("TAM", {4});
    // Distances depend on the areas of connected provinces of one owner, so these are built again
    // after D changes hands and before the distance across the new border is asked.
    BuildOwnerAreas();
    EXPECT_EQ(vel.GetDistance(3, 4), GetMap()->GetDistance(3, 4));
    // By sea: B to its port A, the one sea, then H to G.
    const int32_t sea = GetMap()->GetDistance(2, 1).GetRaw() + GetMap()->GetDistance(8, 7).GetRaw();
    EXPECT_EQ(vel.GetDistance(2, 7).GetRaw(), sea);
    // This keeps the equality above meaningful: the sea route is shorter than the plain map
    // distance, so an answer that ignored the ports could not pass.
    EXPECT_LT(sea, GetMap()->GetDistance(2, 7).GetRaw());
    // No port on the far side and no border: no way at all.
    EXPECT_EQ(vel.GetDistance(2, 6).GetRaw(), 2000000);
}

// The strip with a second sea U (10) below S that touches no land.
class CountrySeaDistanceTest : public CountryQueriesTest {
protected:
    SMicroMap Map() const override {
        SMicroMap m = CountryQueriesTest::Map();
        // The new row lies under S and the terrain row gives it water. The place of a letter in
        // the name string gives the id, so S stays 9 and U becomes 10; maxProvinces has to be one
        // above the highest id, hence 11.
        m.rows.push_back("#UUUUUUUUUUUUUUUU#");
        m.terrainRows.push_back("122222222222222221");
        m.NameProvinces("ABCDEFGHSU");
        m.maxProvinces = 11;
        m.seaStarts = "9 10";
        return m;
    }
};

// A sea province is reached by sea: one off the country's coast is as far
// as the map says, one out of sight of land is the land leg to the port
// and the sea from the port's sea on (neither is out of reach).
TEST_F(CountrySeaDistanceTest, ASeaIsReachedOverTheSea) {
    const CCountry& vel = Country("VEL");
    EXPECT_EQ(vel.GetDistance(2, 9), GetMap()->GetDistance(2, 9));
    const int64_t open = GetMap()->GetDistance(2, 1).GetRaw() + GetMap()->GetNavalDistance(9, 10).GetRaw();
    // With a naval distance of zero the sum would equal the land leg alone, and the last check
    // would pass even if the sea leg were left out. The assertion rules that out first.
    ASSERT_GT(GetMap()->GetNavalDistance(9, 10).GetRaw(), 0);
    EXPECT_EQ(vel.GetDistance(2, 10).GetRaw(), open);
}

TEST_F(CountryQueriesTest, MerchantTravelIsFourteenNextDoorAndNinetyAcrossTheWorld) {
    EXPECT_EQ(Country("VEL").GetMerchantTravelTime(3), 14);
    // F has no way to it and counts as 2000.000 away, yet the merchant takes 90 days, while the
    // colonist's time below grows with the same distance to 1201.
    EXPECT_EQ(Country("VEL").GetMerchantTravelTime(6), 90);
    // Distance 2000 x 0.600 in whole days, plus one.
    EXPECT_EQ(Country("VEL").GetColonistTravelTime(6), 1201);
}

struct SColonyCostCase {
    const char* name;
    int32_t distanceOverDefine;  // define 22 as a multiple (thousandths) of the distance
    int32_t base;
    int32_t expected;
};

class ColonisationCostTest : public CountryQueriesTest, public ::testing::WithParamInterface<SColonyCostCase> {};

// Base 20 at default: distance up to define 22 is the base, 3x the define
// or beyond three times; never below 5.000.
TEST_P(ColonisationCostTest, Table) {
    const SColonyCostCase& c = GetParam();
    const int32_t distance = Country("VEL").GetDistanceFromCapital(3).GetRaw();
    SetEconomyValue(21, c.base);
    // The case gives the distance as a multiple of the define, so the define is found by dividing.
    // At 3000 it is a third of the distance and the cost is 20.000 x 3 = 60.000; at 7000 it is a
    // seventh, and the cost stays at 60.000. The product is taken in 64 bits because a raw
    // distance above 2147483 times 1000 no longer fits in 32.
    SetEconomyValue(22, static_cast<int32_t>(static_cast<int64_t>(distance) * 1000 / c.distanceOverDefine));
    EXPECT_EQ(Country("VEL").GetColonizationCost(3).GetRaw(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, ColonisationCostTest,
                         ::testing::Values(SColonyCostCase{"AtTheDefine", 1000, 20000, 20000},
                                           SColonyCostCase{"HalfTheDefine", 500, 20000, 20000},
                                           SColonyCostCase{"ThreeTimes", 3000, 20000, 60000},
                                           SColonyCostCase{"BeyondThreeTimes", 7000, 20000, 60000},
                                           SColonyCostCase{"CheapStillFive", 1000, 1000, 5000}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CountryQueriesTest, FreeColonistsCostNothing) {
    // The price is zero with this option on, so the lower bound of 5.000 from the table above does
    // not apply to it.
    m_view.gameplayOptions[3] = 1;
    EXPECT_EQ(Country("VEL").GetColonizationCost(3).GetRaw(), 0);
}

// --- refusals ---------------------------------------------------------------------------------------

class ColonizeRefusalTest : public CountryQueriesTest, public ::testing::WithParamInterface<SRefusalCase> {};

TEST_P(ColonizeRefusalTest, FirstFailingTestDecides) {
    Country("VEL").SetTreasury(CFixedPoint(1000000));
    Country("VEL").AddEnvoys(ENVOY_COLONISTS, CFixedPoint(1000));
    // The country starts with 1000.000 ducats and one whole colonist, and the case's own step runs
    // last so that it can take one of them away again. Since the first failing test gives the
    // text, a case must leave the tests before its own satisfied.
    GetParam().arrange(*this);
    EXPECT_EQ(Country("VEL").GetColonizeRefusal(GetParam().province), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ColonizeRefusalTest,
    ::testing::Values(
        SRefusalCase{"OwnedByAnother", [](CountryQueriesTest&) {}, 7, "Another country owns this province."},
        SRefusalCase{"MoneyBelowTheCost",
                     [](CountryQueriesTest&) {
                         // One thousandth below the price is the closest amount that must fail.
                         // The last case of the table sets the treasury to exactly the price, and
                         // together they fix the comparison as at least, not more than.
                         Country("VEL").SetTreasury(
                             CFixedPoint(Country("VEL").GetColonizationCost(4).GetRaw() - 1));
                     },
                     4, "We cannot afford it."},
        SRefusalCase{"NoColonist", [](CountryQueriesTest&) { Country("VEL").UseEnvoy(ENVOY_COLONISTS); }, 4,
                     "We have no colonist to send."},
        SRefusalCase{"NoNeighbourOfOurs", [](CountryQueriesTest&) {}, 5, "We have no port from which to reach it."},
        SRefusalCase{"NeighbourIsNoCity",
                     [](CountryQueriesTest&) { P(3).SetCitySize(CFixedPoint(5000), false, false); }, 4,
                     "Only a city of ours beside it could send settlers."},
        SRefusalCase{"OutOfRange", [](CountryQueriesTest&) {}, 4, "Too far away: our colonists reach 10 at most."},
        SRefusalCase{"ExactlyTheCostAndOneColonistPass",
                     [](CountryQueriesTest&) {
                         // Every amount sits on its limit here: 1.000 colonist and a treasury
                         // equal to the cost. The core on A brings D into range; without it the
                         // case would end with the text of OutOfRange.
                         CCountry& vel = Country("VEL");
                         vel.GetEnvoyPool(ENVOY_COLONISTS)->SetCount(CFixedPoint(1000));
                         vel.SetTreasury(vel.GetColonizationCost(4));
                         P(1).AddCore(Tag("VEL"), false);
                     },
                     4, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CountryQueriesTest, InRangeFromACoredCityPortAndNotBlockaded) {
    CCountry& vel = Country("VEL");
    // Even with a factor of 1.000 D is out of range as long as A has no core, and the core alone
    // is not enough either: the factor has to grow as well, as the next checks show.
    EXPECT_FALSE(vel.IsInColonialRange(4, CFixedPoint(1000)));
    P(1).AddCore(Tag("VEL"), false);
    // Range 10.000 reaches D from A only with a larger factor.
    const int32_t needed = static_cast<int32_t>(static_cast<int64_t>(vel.GetDistance(1, 4).GetRaw()) * 1000 / 10000);
    // The needed factor is the distance divided by the range of 10.000, in thousandths: a distance
    // of 40.000 would give 4000, since 10 x 4.000 = 40. The division drops a remainder, so the
    // test asks one step below and one above and leaves the exact value out.
    EXPECT_FALSE(vel.IsInColonialRange(4, CFixedPoint(needed - 1)));
    EXPECT_TRUE(vel.IsInColonialRange(4, CFixedPoint(needed + 1)));
    EXPECT_EQ(vel.GetColonizeRefusal(4).empty() ? "" : "refused", std::string("refused"));
}

class MissionaryRefusalTest : public CountryQueriesTest, public ::testing::WithParamInterface<SRefusalCase> {};

TEST_P(MissionaryRefusalTest, FirstFailingTestDecides) {
    CCountry& vel = Country("VEL");
    vel.SetReligion(Religion("aurelic"));
    // The state keeps aurelic and its three provinces umbral, so there is something to convert.
    // The case OurReligion turns just province 3 back, and the test on religion then stops it.
    for (int32_t id : {1, 2, 3}) P(id).SetReligion(Religion("umbral"), false);
    // The treasury is exactly the price from the start, so the last case passes with nothing
    // arranged, and 99.999 in MoneyBelowTheCost is one thousandth short of 100.000.
    vel.SetTreasury(vel.GetMissionaryCost(3));
    vel.AddEnvoys(ENVOY_MISSIONARIES, CFixedPoint(1000));
    GetParam().arrange(*this);
    EXPECT_EQ(vel.GetMissionaryRefusal(GetParam().province), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MissionaryRefusalTest,
    ::testing::Values(
        SRefusalCase{"NotControlled",
                     [](CountryQueriesTest&) { P(3).SetController(Tag("ORM"), CKT7Date(), false); }, 3,
                     "This province is not ours."},
        SRefusalCase{"NotOwned", [](CountryQueriesTest&) {}, 7, "This province is not ours."},
        SRefusalCase{"OurReligion", [](CountryQueriesTest&) { P(3).SetReligion(Religion("aurelic"), false); }, 3,
                     "The people here already keep our faith."},
        SRefusalCase{"Colony", [](CountryQueriesTest&) { P(3).SetCitySize(CFixedPoint(5000), false, false); }, 3,
                     "A colony is too small to convert."},
        SRefusalCase{"MoneyBelowTheCost",
                     [](CountryQueriesTest&) { Country("VEL").SetTreasury(CFixedPoint(99999)); }, 3,
                     "We cannot afford it."},
        SRefusalCase{"NoMissionary", [](CountryQueriesTest&) { Country("VEL").UseEnvoy(ENVOY_MISSIONARIES); }, 3,
                     "We have no missionary to send."},
        SRefusalCase{"ExactlyTheCostAndOneMissionaryPass", [](CountryQueriesTest&) {}, 3, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// --- spies ---------------------------------------------------------------------------------------

struct SSpyCase {
    const char* name;
    // The pool is counted in thousandths: 999 is not yet a spy, 1000 is one.
    int32_t spies;
    // Also in thousandths, so 11999 falls one short of the 12 ducats each action costs.
    int32_t treasury;
    const char* action;
    int32_t province;
    const char* expected;
};

class SpyRefusalTest : public CountryQueriesTest, public ::testing::WithParamInterface<SSpyCase> {
protected:
    void SetUp() override {
        CountryQueriesTest::SetUp();
        // The old text database goes before the new one is built. A plain assignment would build
        // the new one first and destroy the old one after it, so the two scopes would overlap and
        // end in the wrong order.
        m_sample.reset();
        m_sample = std::make_unique<CScopedTextDatabase>(
            "CODE;ENGLISH;\r\nVEL;Velmar;\r\nORM;Ormand;\r\nsabotage;Sabotage;\r\nwatch;Watch;\r\n"
            "capital_sabotage;Sabotage;\r\nport_sabotage;Sabotage;\r\nboth;Sabotage;\r\n" + SampleLocalisation(),
            GetSettings().GetLanguage());
        // Every action costs 12 whole ducats: the capital ones at their base
        // cost, the others at a base tax of 5 (factor 1.0).
        Read("sabotage = { cost = 12 trigger = { } }\r\n"
             "watch = { cost = 12 trigger = { or = { } } }\r\n"
             "capital_sabotage = { capital = yes cost = 12 trigger = { } }\r\n"
             "port_sabotage = { port = yes cost = 12 trigger = { } }\r\n"
             "both = { capital = yes port = yes cost = 12 trigger = { } }\r\n",
             [](CReader& r) { GetSpyActionDatabase().Load(r); });
        for (int32_t id : {7, 8}) P(id).SetBaseTax(CFixedPoint(5000), false);
    }
    void TearDown() override {
        // The actions were loaded into a global database, so it is emptied here before the base
        // fixture takes down the world, and the next test can load its own.
        DestroySpyActionDatabase();
        CountryQueriesTest::TearDown();
    }
};

// ORM's capital H (8) is a port, G (7) neither. The text ends with the
// trigger's own conditions, starred by whether each holds.
TEST_P(SpyRefusalTest, FirstFailingTestDecides) {
    const SSpyCase& c = GetParam();
    CCountry& vel = Country("VEL");
    // SetCount puts an exact value into the pool, where AddEnvoys would add to what is there; the
    // case of 0.999 spies needs the exact value.
    vel.GetEnvoyPool(ENVOY_SPIES)->SetCount(CFixedPoint(c.spies));
    vel.SetTreasury(CFixedPoint(c.treasury));
    const CSpyAction* action = GetSpyActionDatabase().Find(c.action);
    // The action is dereferenced on the next line, so a name that is not in the database has to
    // end the test here.
    ASSERT_NE(action, nullptr);
    // Unlike the refusals for colonists and missionaries, this text is not empty when the action
    // is possible: it then gives the price and the conditions that hold. An empty string is
    // therefore no sign of permission here.
    EXPECT_EQ(vel.GetSpyRefusal(*action, c.province), c.expected);
}

// An empty trigger holds, so sabotage and its variants are stopped only by spies, money or place.
// The action watch has an empty or, in which no condition can hold, so it reaches the trigger and
// fails there, with the star in the colour code R.
INSTANTIATE_TEST_SUITE_P(
    Cases, SpyRefusalTest,
    ::testing::Values(
        SSpyCase{"NoSpy", 999, 50000, "sabotage", 7, "We have no spy to send."},
        SSpyCase{"ElevenDucatsAndAHalf", 1000, 11999, "sabotage", 7, "The spy needs 12.0 ducats."},
        SSpyCase{"NotTheCapital", 1000, 12000, "capital_sabotage", 7, "This can only be done in a capital."},
        SSpyCase{"NotAPort", 1000, 12000, "port_sabotage", 7, "This can only be done in a port."},
        SSpyCase{"Possible", 1000, 12000, "both", 8, "Sabotage for 12.0 ducats\nIt can be done because:\n"},
        SSpyCase{"NotPossible", 1000, 12000, "watch", 7,
                 "It cannot be done, since:\n(\xA7R*\xA7W)OR_TRIGGER_STARTS:\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// --- unit costs -------------------------------------------------------------------------------------

TEST_F(CountryQueriesTest, NavalSurchargeAtAndOneOverTheForceLimit) {
    CCountry& vel = Country("VEL");
    const int32_t limit = vel.GetNavalForceLimit().GetRaw() / 1000;
    ASSERT_GE(limit, 1);
    // The test writes the totals directly instead of building ships and recounting. The cast is
    // allowed because the country itself is not const, but a call to UpdateProvinceTotals after
    // this would be free to replace the numbers.
    auto& totals = const_cast<SCountryTotals&>(vel.GetTotals());
    // Exactly at the limit the price is still the plain 50.000; the surcharge starts with the next
    // ship.
    totals.units[3] = limit;
    EXPECT_EQ(vel.GetUnitCost(3, false).GetRaw(), 50000);
    // Ships still being built count toward the limit together with those afloat, so one under
    // construction is enough to pass it.
    totals.unitsUnderConstruction[3] = 1;
    // The factor is ships over limit in thousandths. With a limit of 10.000 and 11 ships it is 11
    // x 1000000 / 10000 = 1100, which makes 55.000 of 50.000. The factor is cut to thousandths
    // before it is applied, and the expected value has to round in the same order.
    const int64_t factor = static_cast<int64_t>(limit + 1) * 1000000 / vel.GetNavalForceLimit().GetRaw();
    EXPECT_EQ(vel.GetUnitCost(3, false).GetRaw(), 50000 * factor / 1000);
}

TEST_F(CountryQueriesTest, ComputerRunMercenariesPayThePlainPrice) {
    CCountry& vel = Country("VEL");
    const_cast<SCountryTotals&>(vel.GetTotals()).mercenaries = 5;
    EXPECT_EQ(vel.GetUnitCost(1, true), vel.GetUnitCost(1, false));
    // Nothing about the country changes between the two prices of a mercenary; only the index of
    // the player's country does. The price thus depends on the view as well as on the country.
    m_view.playerCountry = Tag("VEL").GetIndex();
    EXPECT_EQ(vel.GetUnitCost(1, true).GetRaw(), 31500);  // 21 x 1.5
}

// A full regiment, a mercenary one at half strength (weighing the
// mercenary factor 2.000: 1.000 more) and two transports: the upkeep goes
// by strength and category, the province totals count each subunit.
TEST_F(CountryQueriesTest, UpkeepAndTotalsCountTheUnitsByCategory) {
    CCountry& vel = Country("VEL");
    auto addType = [](const char* name, int32_t index, const char* body) {
        // The database takes ownership and hands back a plain pointer, which stays usable for the
        // regiments and ships below because the database outlives this function.
        CSubUnitDefinition* type = GetSubUnitDefinitionDatabase().Add(std::make_unique<CSubUnitDefinition>(name, index));
        Read(body, [type](CReader& r) { type->Read(r); });
        return type;
    };
    const CSubUnitDefinition* foot = addType("upkeep_foot", 70, "type = infantry\r\n");
    const CSubUnitDefinition* cog = addType("upkeep_cog", 71, "type = transport\r\n");
    EXPECT_EQ(vel.GetLandUpkeep().GetRaw(), 0);
    EXPECT_EQ(vel.GetNavalUpkeep().GetRaw(), 0);
    auto army = std::make_unique<CArmy>();
    for (const bool mercenary : {false, true}) {
        auto regiment = std::make_unique<CRegiment>();
        regiment->SetType(foot);
        regiment->SetMercenary(mercenary);
        // Strength is in thousandths, so this regiment is at 0.500. Its upkeep weight is 0.500 x
        // 2.000 = 1.000, the same as that of the full regiment, which brings the infantry to 2.000
        // in all.
        if (mercenary) regiment->SetStrength(CFixedPoint(500));
        army->AddSubUnit(std::move(regiment));
    }
    auto fleet = std::make_unique<CNavy>();
    for (int i = 0; i < 2; ++i) {
        auto ship = std::make_unique<CShip>();
        ship->SetType(cog);
        fleet->AddSubUnit(std::move(ship));
    }
    vel.AddUnit(std::move(army));
    vel.AddUnit(std::move(fleet));
    // The totals change only in this recount, so it has to follow both AddUnit calls. It counts
    // heads, not strength: the half regiment is one whole unit of infantry and one mercenary.
    vel.UpdateProvinceTotals();
    EXPECT_EQ(vel.GetTotals().units[UNIT_INFANTRY], 2);
    EXPECT_EQ(vel.GetTotals().units[UNIT_TRANSPORT], 2);
    EXPECT_EQ(vel.GetTotals().mercenaries, 1);
    // Infantry 9.000 x 2.000 regiments x 0.100 / 12 (0.008).
    EXPECT_EQ(vel.GetUnitCost(UNIT_INFANTRY, false).GetRaw(), 9000);
    // The rate is cut before it is used: 0.100 / 12 becomes 0.008, and 18.000 x 0.008 = 0.144.
    // Multiplying first and dividing last would give 0.150, so the order of the steps is part of
    // what is tested.
    EXPECT_EQ(vel.GetLandUpkeep().GetRaw(), 144);
    // Transports 24.000 x 2 x 0.025 / 12 (0.002).
    EXPECT_EQ(vel.GetUnitCost(UNIT_TRANSPORT, false).GetRaw(), 24000);
    // The same cut applies here: 0.025 / 12 becomes 0.002, and 48.000 x 0.002 = 0.096, where the
    // uncut rate would give 0.100.
    EXPECT_EQ(vel.GetNavalUpkeep().GetRaw(), 96);
}

TEST_F(CountryQueriesTest, BuildTimeAndItsText) {
    const CCountry& vel = Country("VEL");
    EXPECT_EQ(vel.GetUnitBuildTime(0, 2, false), 60);
    EXPECT_EQ(vel.GetUnitBuildTime(3, 2, true), 91);
    // The null definition answers with the figures of infantry: the 9.000 of its plain price and
    // the 60 days of category 0.
    EXPECT_EQ(vel.GetUnitBuildText(*GetNullSubUnitDefinition(), 2, false),
              "Cost: 9 ducats, 60 days");
}

// War: never with oneself, always between the rebels and anybody, and
// otherwise only through a war of the two.
TEST_F(CountryQueriesTest, WhoIsAtWarWithWhom) {
    CCountry& vel = Country("VEL");
    EXPECT_FALSE(vel.IsAtWarWith(Tag("VEL")));
    EXPECT_TRUE(vel.IsAtWarWith(Tag("REB")));
    EXPECT_TRUE(Country("REB").IsAtWarWith(Tag("VEL")));
    EXPECT_FALSE(Country("REB").IsAtWarWith(Tag("REB")));
    EXPECT_FALSE(vel.IsAtWarWith(Tag("TAM")));
    // One call must answer for both sides, and for these two alone: VEL and ORM stay at peace with
    // each other.
    SetAtWar(Tag("VEL"), Tag("TAM"), true);
    EXPECT_TRUE(vel.IsAtWarWith(Tag("TAM")));
    EXPECT_TRUE(Country("TAM").IsAtWarWith(Tag("VEL")));
    EXPECT_FALSE(vel.IsAtWarWith(Tag("ORM")));
}

// --- merchants -----------------------------------------------------------------------------------

TEST_F(CountryQueriesTest, MerchantCostFactorsInTheirOrder) {
    CCountry& vel = Country("VEL");
    CCenterOfTrade* home = m_trade->CreateCenterOfTrade(P(2), false);
    // At the capital: distance 0 gives 0.85 of the base.
    EXPECT_EQ(vel.GetMerchantCost(*home).GetRaw(), 8500);
    // Tropical, foreign, controlled by an enemy and out of reach:
    // 10 x 2.0 x 1.33 x 1.25 x 2.0.
    P(5).GetTemplate()->SetTropical(true);
    Own("TAM", {5});
    BuildOwnerAreas();
    SetAtWar(Tag("VEL"), Tag("TAM"), true);
    CCenterOfTrade* far = m_trade->CreateCenterOfTrade(P(5), false);
    // Step by step the price goes 20.000, 26.600, 33.250 and 66.500. The areas were built again
    // after TAM took E, since the distance behind the last factor depends on them.
    EXPECT_EQ(vel.GetMerchantCost(*far).GetRaw(), 66500);
    // The flag belongs to the province's template and not to the province, so it is put back by
    // hand. A failed EXPECT does not leave the function, so this line is reached even when a price
    // is wrong.
    P(5).GetTemplate()->SetTropical(false);
}

// The recount counts the centres seated in the country's provinces, the
// monopolies it holds and its merchants placed anywhere.
TEST_F(CountryQueriesTest, TheRecountCountsCentresMonopoliesAndMerchants) {
    CCenterOfTrade* home = m_trade->CreateCenterOfTrade(P(2), false);
    CCenterOfTrade* away = m_trade->CreateCenterOfTrade(P(7), false);
    // The monopoly size is asked of the class and not written as a number, so the expected counts
    // follow it. VEL then has that many merchants in B and one more in G, which is where monopoly
    // + 1 in the table comes from.
    home->GetMerchantRecord(Tag("VEL").GetIndex())->SetMerchantCount(CCenterOfTrade::GetMonopolyCount());
    away->GetMerchantRecord(Tag("VEL").GetIndex())->SetMerchantCount(1);
    away->GetMerchantRecord(Tag("ORM").GetIndex())->SetMerchantCount(2);
    for (const char* tag : {"VEL", "ORM", "TAM"}) Country(tag).UpdateProvinceTotals();
    struct SCase {
        const char* tag;
        int32_t centres, monopolies, merchants;
    };
    const int32_t monopoly = CCenterOfTrade::GetMonopolyCount();
    // ORM shows that the three counts are separate: the centre in G is seated in its land, so it
    // has one centre, but its two merchants there are no monopoly. TAM has neither land with a
    // centre nor merchants and must come out with zeros.
    for (const SCase& c : {SCase{"VEL", 1, 1, monopoly + 1}, SCase{"ORM", 1, 0, 2}, SCase{"TAM", 0, 0, 0}}) {
        EXPECT_EQ(Country(c.tag).GetNumOfCentersOfTrade(), c.centres) << c.tag;
        EXPECT_EQ(Country(c.tag).GetNumOfMonopolies(), c.monopolies) << c.tag;
        EXPECT_EQ(Country(c.tag).GetTotalMerchants(), c.merchants) << c.tag;
    }
}

TEST_F(CountryQueriesTest, MerchantTextsInTheirOrder) {
    CCountry& vel = Country("VEL");
    CCenterOfTrade* center = m_trade->CreateCenterOfTrade(P(7), false);
    CCoTMerchant& ours = *center->GetMerchantRecord(Tag("VEL").GetIndex());
    // An empty treasury would be a reason to refuse as well, yet the first text expected is about
    // the monopoly, which shows that this test comes before the one on money. Each later step
    // removes one obstacle and lets the next one speak: money, then the merchant, then the closed
    // market.
    vel.SetTreasury(CFixedPoint(0));
    // Five of six without the monopoly flag: no sixth.
    ours.SetMerchantCount(5);
    center->GetMerchantRecord(Tag("ORM").GetIndex())->SetMerchantCount(1);
    // The records are changed directly, so the centre has to count its merchants again before it
    // is asked, here and after each later change of a count.
    center->RecountMerchants();
    EXPECT_EQ(vel.GetMerchantText(*center), "Only a monopoly would let us place another merchant.");
    ours.SetMerchantCount(0);
    center->RecountMerchants();
    // 10 x 1.25 (foreign) x 0.854 (4 by sea: B to its port A, H to G):
    // 10.675, shown with two decimals.
    EXPECT_EQ(vel.GetMerchantCost(*center).GetRaw(), 10675);
    EXPECT_EQ(vel.GetMerchantText(*center), "A merchant costs \xA7R10.68\xA7W ducats.");
    // A treasury equal to the price is enough, so the next text is already that of the missing
    // merchant.
    vel.SetTreasury(vel.GetMerchantCost(*center));
    EXPECT_EQ(vel.GetMerchantText(*center), "We have no merchant to send.");
    vel.AddEnvoys(ENVOY_MERCHANTS, CFixedPoint(1000));
    EXPECT_EQ(vel.GetMerchantText(*center), "This market is closed to us.");
    EXPECT_FALSE(vel.CanSendMerchant(center));
    Relate<COpenMarket>("ORM", "VEL");
    EXPECT_EQ(vel.GetMerchantText(*center), "");
    EXPECT_TRUE(vel.CanSendMerchant(center));
    // A pool of 0.999 is no merchant.
    vel.GetEnvoyPool(ENVOY_MERCHANTS)->SetCount(CFixedPoint(999));
    EXPECT_FALSE(vel.CanSendMerchant(center));
    // No centre is an allowed question and gets a plain no.
    EXPECT_FALSE(vel.CanSendMerchant(nullptr));
}

struct SMerchantTextCase {
    const char* name;
    std::function<void(CCenterOfTrade&)> arrange;
    const char* expected;
};

class MerchantTextTest : public CountryQueriesTest, public ::testing::WithParamInterface<SMerchantTextCase> {};

// VEL, rich and with a merchant to send, at ORM's centre in G (7).
TEST_P(MerchantTextTest, FirstFailingTestDecides) {
    CCountry& vel = Country("VEL");
    vel.SetTreasury(CFixedPoint(1000000));
    vel.AddEnvoys(ENVOY_MERCHANTS, CFixedPoint(1000));
    Relate<COpenMarket>("ORM", "VEL");
    CCenterOfTrade* center = m_trade->CreateCenterOfTrade(P(7), false);
    // The case gets the centre after money, merchant and open market are in order, so an empty
    // step is allowed to send. The recount follows it because the steps write merchant counts
    // straight into the records.
    GetParam().arrange(*center);
    center->RecountMerchants();
    EXPECT_EQ(vel.GetMerchantText(*center), GetParam().expected);
}

void SetMerchants(CCenterOfTrade& center, const char* tag, int32_t count) {
    center.GetMerchantRecord(Tag(tag).GetIndex())->SetMerchantCount(count);
}

void GrantMonopoly() {
    CTechnologyStatus& technology = Country("VEL").GetTechnologyStatus();
    // In the sample world the right to a monopoly comes with level 1 of land_tech. It reaches the
    // country through its technology bonuses, so these are built again once the level is set.
    technology.SetLevel(GetTechnologyDatabase().FindTable("land_tech")->GetIndex(), 1);
    technology.RebuildBonuses();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MerchantTextTest,
    ::testing::Values(
        SMerchantTextCase{"Allowed", [](CCenterOfTrade&) {}, ""},
        SMerchantTextCase{"Undiscovered",
                          [](CCenterOfTrade&) {
                              // Discovery has to be switched on in the view, or taking G from the
                              // known provinces would not be what decides the case.
                              CountryQueriesTestView()->discoveryOn = true;
                              P(7).Undiscover(Tag("VEL"));
                          },
                          "We have not discovered this centre of trade."},
        SMerchantTextCase{"FiveOfSixWithoutTheMonopoly", [](CCenterOfTrade& c) { SetMerchants(c, "VEL", 5); },
                          "Only a monopoly would let us place another merchant."},
        SMerchantTextCase{"AloneWithSix",
                          [](CCenterOfTrade& c) {
                              GrantMonopoly();
                              // Six is one more than the five at which a country without the right
                              // is stopped. With the right the sixth place can be filled, and only
                              // then does the text say that nothing is left to gain.
                              SetMerchants(c, "VEL", 6);
                          },
                          "We hold all the trade this centre allows."},
        SMerchantTextCase{"AloneWithFewerIsNoMonopoly",
                          [](CCenterOfTrade& c) {
                              GrantMonopoly();
                              SetMerchants(c, "VEL", 3);
                          },
                          ""},
        SMerchantTextCase{"Full",
                          [](CCenterOfTrade& c) {
                              // Three countries with 6 each and the rebels with 2 make 20, which
                              // fills the centre without any merchant of VEL's. The text warns of
                              // a contest but does not speak of a refusal.
                              for (const char* tag : {"ORM", "TAM", "KAL"}) SetMerchants(c, tag, 6);
                              SetMerchants(c, "REB", 2);
                          },
                          "Our merchant will have to compete for a place."},
        SMerchantTextCase{"SixOnTheWay",
                          [](CCenterOfTrade& c) {
                              // Merchants under way are kept apart from those placed, so VEL is
                              // stopped here with a placed count of zero. Six arrivals already
                              // equal the most it could hold.
                              for (int32_t i = 0; i < 6; ++i)
                                  c.GetMerchantRecord(Tag("VEL").GetIndex())->AddEnroute(CKT7Date("1450.7.1"));
                          },
                          "Enough of our merchants are on their way."},
        SMerchantTextCase{"AMonopolyHeldAndFiveOnTheWay",
                          [](CCenterOfTrade& c) {
                              SetMerchants(c, "ORM", 6);
                              for (int32_t i = 0; i < 5; ++i)
                                  c.GetMerchantRecord(Tag("VEL").GetIndex())->AddEnroute(CKT7Date("1450.7.1"));
                          },
                          "We hold all the trade this centre allows."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CountryQueriesTest, NoCentreAtTheLocationIsInvalid) {
    // This centre is built on its own and not through the trade object, so the world has none in
    // E. The text goes by what the province holds, not by the object passed in.
    CCenterOfTrade loose(&P(5));
    EXPECT_EQ(Country("VEL").GetMerchantText(loose), "There is no centre of trade here.");
}

// --- centres of trade and the capital ------------------------------------------------------------

TEST_F(CountryQueriesTest, NoCountryDestroysACentreItDoesNotOwn) {
    CCenterOfTrade* center = m_trade->CreateCenterOfTrade(P(7), false);
    ASSERT_TRUE(center);
    // Three ways to fail are told apart: a centre in another country's land, a province with no
    // centre, and further down an owner who has lost control. Owning and controlling the province
    // are both needed.
    EXPECT_FALSE(Country("VEL").CanDestroyCoT(7));
    EXPECT_FALSE(Country("VEL").CanDestroyCoT(5));
    EXPECT_TRUE(Country("ORM").CanDestroyCoT(7));
    P(7).SetController(Tag("VEL"), CKT7Date(), false);
    EXPECT_FALSE(Country("ORM").CanDestroyCoT(7));
}

TEST_F(CountryQueriesTest, CreatingACentreNeedsMoneyACityAndNoCentreNextDoor) {
    CCountry& vel = Country("VEL");
    // The price is 500.000, and one thousandth less must fail. Province 7 fails with the same
    // money because it is ORM's.
    vel.SetTreasury(CFixedPoint(500000));
    EXPECT_TRUE(vel.CanCreateCoT(3));
    EXPECT_FALSE(vel.CanCreateCoT(7));
    vel.SetTreasury(CFixedPoint(499999));
    EXPECT_FALSE(vel.CanCreateCoT(3));
    vel.SetTreasury(CFixedPoint(500000));
    Own("TAM", {4});
    P(4).SetCitySize(CFixedPoint(2000000), false, false);
    // The centre next door belongs to TAM, so the rule looks at the neighbouring province and not
    // at who owns the centre. A is not beside D, which is why the last check still passes.
    m_trade->CreateCenterOfTrade(P(4), false);
    EXPECT_FALSE(vel.CanCreateCoT(3));
    EXPECT_TRUE(vel.CanCreateCoT(1));
}

TEST_F(CountryQueriesTest, MovingTheCapital) {
    CCountry& vel = Country("VEL");
    vel.SetTreasury(CFixedPoint(1000000));
    // ChangeStability adds to the present value, so the steps in this test run from 2.000 to 1.000
    // and back to 2.000.
    vel.ChangeStability(CFixedPoint(2000));
    EXPECT_FALSE(vel.CanMoveCapitalTo(3));  // no core
    P(3).AddCore(Tag("VEL"), false);
    EXPECT_TRUE(vel.CanMoveCapitalTo(3));
    EXPECT_FALSE(vel.CanMoveCapitalTo(2));  // already the capital
    vel.ChangeStability(CFixedPoint(-1000));
    EXPECT_FALSE(vel.CanMoveCapitalTo(3));  // stability 1 is not above 4 - 3
    vel.ChangeStability(CFixedPoint(1000));
    // A is neither the old capital nor the new one, and money, core and stability are all in order
    // again. One province in the hands of the rebels is enough to stop the move.
    P(1).SetController(Tag("REB"), CKT7Date(), false);
    EXPECT_FALSE(vel.CanMoveCapitalTo(3));
}

TEST_F(CountryQueriesTest, AnnexingAnEnemyWithoutLand) {
    SetAtWar(Tag("VEL"), Tag("ORM"), true);
    // Control is what counts, not ownership: G stays ORM's while VEL holds it. As long as ORM
    // controls H it still has land to stand on.
    P(7).SetController(Tag("VEL"), CKT7Date(), false);
    EXPECT_FALSE(Country("VEL").CanAnnexEnemy(Tag("ORM")));  // ORM still holds H
    P(8).SetController(Tag("VEL"), CKT7Date(), false);
    EXPECT_FALSE(Country("VEL").CanAnnexEnemy(Tag("ORM")));  // two provinces, no annex rule
    // The land is fully occupied by now, and only the kind of war changes. A revolutionary war
    // lifts the bar that two provinces set, so the same question turns from no to yes.
    GetGameWars().front()->SetRevolution(true);
    EXPECT_TRUE(Country("VEL").CanAnnexEnemy(Tag("ORM")));
}

struct SChanceCase {
    const char* name;
    int32_t modifier;
    bool sameCulture;
    bool sameReligion;
    int32_t expected;
};

class ColonistChanceTest : public CountryQueriesTest, public ::testing::WithParamInterface<SChanceCase> {};

// Define 24 (0.350), the modifier, 0.050 for the religion, 0.050 each for the
// culture and its group; held to 0.010 .. 0.990.
TEST_P(ColonistChanceTest, Table) {
    const SChanceCase& c = GetParam();
    CCountry& vel = Country("VEL");
    vel.SetPrimaryCulture(Culture("ostran"));
    vel.SetReligion(Religion("aurelic"));
    P(4).SetCulture(Culture(c.sameCulture ? "ostran" : "kelt"), false);
    P(4).SetReligion(Religion(c.sameReligion ? "aurelic" : "umbral"), false);
    vel.GetTotalModifier().SetValue(MODIFIER_COLONIST_PLACEMENT_CHANCE, CFixedPoint(c.modifier));
    // A culture is also a member of its own group, so sharing it adds twice: 0.350 + 0.050 + 0.050
    // = 0.450, and the religion makes it 0.500. The modifiers of 5.000 and -5.000 go far past both
    // ends and show that the limits apply to the finished sum.
    EXPECT_EQ(vel.GetColonistChance(4).GetRaw(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, ColonistChanceTest,
                         ::testing::Values(SChanceCase{"Plain", 0, false, false, 350},
                                           SChanceCase{"OwnCultureGainsBoth", 0, true, false, 450},
                                           SChanceCase{"EveryBonus", 0, true, true, 500},
                                           SChanceCase{"NeverAbove", 5000, true, true, 990},
                                           SChanceCase{"NeverBelow", -5000, false, false, 10}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CountryQueriesTest, MissionaryCostAndChance) {
    CCountry& vel = Country("VEL");
    EXPECT_EQ(vel.GetMissionaryCost(3).GetRaw(), 100000);
    vel.GetTotalModifier().SetValue(MODIFIER_MISSIONARY_PLACEMENT_CHANCE, CFixedPoint(2000));
    EXPECT_EQ(vel.GetMissionaryPlacementChance(3).GetRaw(), 990);
    vel.SetMissionaryMaintenance(CFixedPoint(500));
    // Maintenance scales the chance after its upper limit has been applied: 0.990 x 0.500 = 0.495.
    // If the limit came last, the modifier of 2.000 would still give 0.990 at half maintenance.
    EXPECT_EQ(vel.GetMissionaryChance(3).GetRaw(), 495);
    vel.GetTotalModifier().SetValue(MODIFIER_MISSIONARY_PLACEMENT_CHANCE, CFixedPoint(-2000));
    // Only the top is limited here. A modifier of -2.000 comes through unchanged, unlike the
    // colonist's chance, which stops at 0.010, so a caller has to expect a negative value.
    EXPECT_EQ(vel.GetMissionaryPlacementChance(3).GetRaw(), -2000);
    m_view.gameplayOptions[5] = 1;
    EXPECT_EQ(vel.GetMissionaryCost(3).GetRaw(), 0);
}

TEST_F(CountryQueriesTest, UnitCostsNeverBelowOne) {
    CCountry& vel = Country("VEL");
    // A reduction of 0.990 would leave 0.090 of the 9.000 an infantry regiment costs, and the
    // lower bound lifts that to 1.000.
    vel.GetTotalModifier().SetValue(MODIFIER_INFANTRY_COST, CFixedPoint(-990));
    EXPECT_EQ(vel.GetUnitCost(0, false).GetRaw(), 1000);
}

TEST_F(CountryQueriesTest, ManufactoriesCostMoreForEachOneHeld) {
    CCountry& vel = Country("VEL");
    const CBuilding& mill = *Building("mill");
    const int32_t base = vel.GetBuildingCost(mill).GetRaw();
    P(1).AddBuilding(&mill, false);
    // The number of manufactories held is taken from the totals, so the mill added to A raises the
    // price only after this recount.
    vel.UpdateProvinceTotals();
    // 0.2 for the manufactory held and 0.1 for the province that has it.
    EXPECT_EQ(vel.GetBuildingCost(mill).GetRaw(), base * 1300 / 1000);
    // A temple is no manufactory, so its price stays as defined although the country now holds a
    // mill.
    EXPECT_EQ(vel.GetBuildingCost(*Building("temple")).GetRaw(), Building("temple")->GetCost().GetRaw());
}

TEST_F(CountryQueriesTest, ContestedWhenFullOrAMonopolyIsHeldAmongMore) {
    CCenterOfTrade* center = m_trade->CreateCenterOfTrade(P(7), false);
    auto place = [center](const char* tag, int32_t count) {
        center->GetMerchantRecord(Tag(tag).GetIndex())->SetMerchantCount(count);
        // The question is answered from the centre's own count, which has to be brought up to date
        // after a record is written.
        center->RecountMerchants();
    };
    place("ORM", 6);
    EXPECT_FALSE(Country("VEL").IsCenterOfTradeContested(*center));  // six alone: not more than six
    place("TAM", 1);
    EXPECT_TRUE(Country("VEL").IsCenterOfTradeContested(*center));
    // Five and one make six merchants and nobody has six, so neither half of the rule holds any
    // more. In the step before, ORM's six among seven met both.
    place("ORM", 5);
    EXPECT_FALSE(Country("VEL").IsCenterOfTradeContested(*center));
}

// --- texts -------------------------------------------------------------------------------------------

struct SLevelCase {
    const char* name;
    int32_t value;
    const char* expected;
};

class BadboyTextTest : public CountryQueriesTest, public ::testing::WithParamInterface<SLevelCase> {};

// The ratio of badboy to the limit (30 by default); another country's words.
TEST_P(BadboyTextTest, Table) {
    // The value is in thousandths against a limit of 30.000: 3000 is exactly a tenth and 30000
    // exactly the limit. A ratio that meets a bound already takes the text of the higher level.
    Country("VEL").ChangeBadboy(CFixedPoint(GetParam().value));
    EXPECT_EQ(Country("VEL").GetBadboyText(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, BadboyTextTest,
                         ::testing::Values(SLevelCase{"Zero", 0, "They are trusted by all."},
                                           SLevelCase{"AtOneTenth", 3000, "Some call them restless."},
                                           SLevelCase{"AtTheLimit", 30000, "Many would see them humbled."},
                                           SLevelCase{"FarBeyond", 60000, "They are hated everywhere."}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CountryQueriesTest, OwnBadboyWordsAndAZeroLimit) {
    m_view.playerCountry = Tag("VEL").GetIndex();
    Country("VEL").ChangeBadboy(CFixedPoint(3000));
    EXPECT_EQ(Country("VEL").GetBadboyText(), "Some call us restless.");
    // The modifier brings the limit of 30.000 down to zero, where a ratio would divide by zero.
    // The answer is then the mildest text, although the badboy is still 3.000.
    Country("VEL").GetTotalModifier().SetValue(MODIFIER_BADBOY_LIMIT, CFixedPoint(-30000));
    EXPECT_EQ(Country("VEL").GetBadboyText(), "We are trusted by all.");
}

class PrestigeTextTest : public CountryQueriesTest, public ::testing::WithParamInterface<SLevelCase> {};

TEST_P(PrestigeTextTest, BoundsAreStrict) {
    // Prestige starts at 0, so the change is also the final value. Exactly 0.900 must still read
    // Illustrious, since a value has to be above a bound to take the better word.
    Country("VEL").ChangePrestige(CFixedPoint(GetParam().value));
    EXPECT_EQ(Country("VEL").GetPrestigeText(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, PrestigeTextTest,
                         ::testing::Values(SLevelCase{"Top", 1000, "Glorious"},
                                           SLevelCase{"AtNineTenths", 900, "Illustrious"},
                                           SLevelCase{"Zero", 0, "Unremarkable"},
                                           SLevelCase{"Bottom", -1000, "Disgraced"}),
                         [](const auto& info) { return std::string(info.param.name); });

class TrustTextTest : public CountryQueriesTest, public ::testing::WithParamInterface<SLevelCase> {};

// value = trust - distrust; 0/0 is the middle.
TEST_P(TrustTextTest, Table) {
    CDiplomacyStatus& s = *Country("VEL").GetDiplomacyStatus(Tag("ORM").GetIndex());
    // Trust and distrust are two separate counters without signs of their own, so the sign of the
    // case picks the counter and a negative value is turned round first. Zero touches neither.
    if (GetParam().value > 0) s.AddTrust(GetParam().value);
    if (GetParam().value < 0) s.AddDistrust(-GetParam().value);
    EXPECT_EQ(Country("VEL").GetTrustText(Tag("ORM").GetIndex()), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, TrustTextTest,
                         ::testing::Values(SLevelCase{"Even", 0, "Neutral"}, SLevelCase{"Four", 4, "Neutral"},
                                           SLevelCase{"Five", 5, "Some trust"},
                                           SLevelCase{"Full", 20, "Complete trust"},
                                           SLevelCase{"Distrust", -20, "Utter distrust"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CountryQueriesTest, RelationChangeLines) {
    std::string text;
    // The line shows twelve times the value passed: 0.500 becomes +6.00, and -0.001 becomes
    // -0.012, shown as -0.01. The sign also picks the colour code, G above zero, R below and Y at
    // zero, where no sign is written.
    CCountry::AppendRelationChangeLine(text, CFixedPoint(500), "TRUST4");
    CCountry::AppendRelationChangeLine(text, CFixedPoint(-1), "TRUST0");
    CCountry::AppendRelationChangeLine(text, CFixedPoint(0), "AND");
    EXPECT_EQ(text, "\xA7G+6.00\xA7W: Neutral\n\xA7R-0.01\xA7W: Utter distrust\n\xA7Y" "0.00\xA7W: and \n");
}

struct SListCase {
    const char* name;
    std::vector<const char*> tags;
    const char* expected;
};

class TagListTest : public CountryQueriesTest, public ::testing::WithParamInterface<SListCase> {};

TEST_P(TagListTest, JoinedWithCommasAndTheAndWord) {
    std::vector<CCountryTag> tags;
    for (const char* t : GetParam().tags) tags.push_back(Tag(t));
    // The second list names the tags to be marked with a star, which is why Ormand carries one
    // wherever it appears. The word and stands before the last name only, the commas before the
    // others.
    EXPECT_EQ(FormatTagList(tags, {Tag("ORM")}), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, TagListTest,
                         ::testing::Values(SListCase{"One", {"VEL"}, "Velmar"},
                                           SListCase{"Two", {"VEL", "ORM"}, "Velmar and Ormand*"},
                                           SListCase{"Three", {"VEL", "TAM", "ORM"}, "Velmar, Tamsel and Ormand*"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CountryQueriesTest, ProvinceListsSkipRepeatsButCountThem) {
    const std::string a = P(1).GetName();
    const std::string b = P(2).GetName();
    // The repeat is passed over with the separator after it; the one before
    // it was written already.
    EXPECT_EQ(FormatProvinceList({1, 2, 1}), a + ", " + b + " and ");
    // The separator goes by the place in the full list, repeats included. The first of three
    // writes a comma, the second is skipped along with its and, and the third writes its name.
    // That gives a comma where the list without the repeat, in the next check, has and.
    EXPECT_EQ(FormatProvinceList({1, 1, 2}), a + ", " + b);
    EXPECT_EQ(FormatProvinceList({1, 2}), a + " and " + b);
    EXPECT_EQ(FormatTagListWithFlags({Tag("VEL"), Tag("ORM")}), "Velmar (@VEL) and Ormand (@ORM)");
}

TEST_F(CountryQueriesTest, TruceAndCasusBelliExpiries) {
    m_view.playerCountry = Tag("VEL").GetIndex();
    m_view.date = CKT7Date("1450.1.1");
    // A casus belli lasts a year from its start; the latest end is shown.
    for (const char* start : {"1449.6.1", "1449.9.2", "1449.3.4"}) {
        // The three starts are neither rising nor falling, and the latest is in the middle. Taking
        // the first or the last one found would show the wrong end.
        auto cb = std::make_unique<CCasusBelli>();
        cb->Init(Tag("VEL"), Tag("ORM"), CKT7Date(start));
        AddGameRelation(std::move(cb));
    }
    Country("VEL").GetDiplomacyStatus(Tag("TAM").GetIndex())->SetLastWar(CKT7Date("1449.1.1"));
    EXPECT_EQ(FormatCasusBelliExpiries({Tag("ORM")}), "Ormand (@ORM) -  expires on 1450.9.2");
    // A truce runs five years from the last war, so 1449.1.1 gives 1454.1.1. ORM was never fought,
    // and its unset date of 1.1.1 goes through the same sum and shows as 6.1.1: the list prints a
    // line for every tag it gets and does not filter.
    EXPECT_EQ(FormatTruceExpiries({Tag("TAM"), Tag("ORM")}),
              "Tamsel (@TAM) -  expires on 1454.1.1\nOrmand (@ORM) -  expires on 6.1.1");
}

// The alerts' lists: the screens' dates, a newline between two lines and
// none after the last (a repeated tag ends no line early).
TEST_F(CountryQueriesTest, TruceAndCasusBelliListsForTheAlerts) {
    m_view.playerCountry = Tag("VEL").GetIndex();
    m_view.date = CKT7Date("1450.1.1");
    auto cb = std::make_unique<CCasusBelli>();
    cb->Init(Tag("VEL"), Tag("ORM"), CKT7Date("1449.9.2"));
    AddGameRelation(std::move(cb));
    Country("VEL").GetDiplomacyStatus(Tag("TAM").GetIndex())->SetLastWar(CKT7Date("1449.1.1"));
    // The end is asked of the diplomacy status instead of being written out, so this test is about
    // the layout of the lines; the test before it fixes the dates.
    const CKT7Date cbEnd = Country("VEL").GetDiplomacyStatus(Tag("ORM").GetIndex())->GetCasusBelliEndDate();
    EXPECT_EQ(FormatCasusBelliList({Tag("ORM"), Tag("ORM")}),
              "Ormand (@ORM) -  expires on " + cbEnd.ToDisplayString() + "\nOrmand (@ORM) -  expires on " +
                  cbEnd.ToDisplayString());
    EXPECT_EQ(FormatTruceList({Tag("TAM")}), "Tamsel (@TAM) -  expires on " + CKT7Date("1454.1.1").ToDisplayString());
    // With no tags there is no line and no stray newline.
    EXPECT_EQ(FormatTruceList({}), "");
}

struct SUnitNameCase {
    const char* name;
    int32_t units;
    const char* expected;
};

class UnitNameTest : public CountryQueriesTest, public ::testing::WithParamInterface<SUnitNameCase> {};

// Each unit takes the name generated for it in turn; the next name is the
// next number's.
TEST_P(UnitNameTest, OrdinalOfTheNextFreeNumber) {
    CCountry& vel = Country("VEL");
    for (int32_t i = 0; i < GetParam().units; ++i) {
        auto army = std::make_unique<CArmy>();
        // The name is generated before the army joins the country, and once it has joined, that
        // name counts as taken. With ten armies added this way the eleventh call has to arrive at
        // 11th Army.
        army->SetName(vel.GenerateUnitName(false, 2));
        vel.AddUnit(std::move(army));
    }
    EXPECT_EQ(vel.GenerateUnitName(false, 2), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, UnitNameTest,
                         ::testing::Values(SUnitNameCase{"First", 0, "1st Army"},
                                           SUnitNameCase{"Eleventh", 10, "11th Army"},
                                           SUnitNameCase{"Twelfth", 11, "12th Army"},
                                           SUnitNameCase{"Thirteenth", 12, "13th Army"},
                                           SUnitNameCase{"TwentyFirst", 20, "21st Army"},
                                           SUnitNameCase{"TwentySecond", 21, "22nd Army"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CountryQueriesTest, AUnitNameWithoutTheNumberEndsAfterUnitsPlusOneTries) {
    // This pattern has no place for the number, so each try gives the same name. With one army of
    // that name the search ends after two tries and returns it although it is taken, instead of
    // looking for ever.
    auto texts = std::make_unique<CScopedTextDatabase>("CODE;ENGLISH;\r\nARMY_NAME;The Army;\r\n",
                                                       GetSettings().GetLanguage());
    CCountry& vel = Country("VEL");
    auto army = std::make_unique<CArmy>();
    army->SetName("The Army");
    vel.AddUnit(std::move(army));
    EXPECT_EQ(vel.GenerateUnitName(false, 2), "The Army");
}

TEST_F(CountryQueriesTest, MoraleAndForceLimitTooltips) {
    // Only the first line is compared, its 28 characters including the newline, so later lines of
    // the tooltip can change without touching this test. The force limit below is checked the same
    // way on its first 6.
    EXPECT_EQ(Country("VEL").GetLandMoraleTooltip().substr(0, 28), "Morale from technology: 1.5\n");
    EXPECT_EQ(Country("VEL").GetLandForceLimitTooltip().substr(0, 6), "BASE 0");
}

// --- the diplomatic summary -----------------------------------------------------------------------

TEST_F(CountryQueriesTest, SummaryLinesInOrderAndLandlessAlliesAbsent) {
    m_view.playerCountry = Tag("VEL").GetIndex();
    Relate<CAlliance>("VEL", "ORM");
    Relate<CAlliance>("VEL", "KAL");  // KAL owns nothing
    Relate<CGuarantee>("ORM", "VEL");
    Relate<COpenMarket>("VEL", "VEL");
    // A country without land gets no line, as the ally KAL shows, so TAM needs a province before
    // its war can appear. The war is made last and listed first: the order is that of the kinds of
    // line, not of the events.
    Own("TAM", {5});
    SetAtWar(Tag("TAM"), Tag("VEL"), true);
    EXPECT_EQ(Country("VEL").GetDiplomaticSummary(),
              (std::vector<std::string>{"At war with Tamsel*", "Allied with Ormand", "Guaranteed by Ormand"}));
    // The text form holds the same lines, each ended by a newline, with the colour codes W and Y
    // taking turns.
    EXPECT_EQ(Country("VEL").GetDiplomaticSummaryText(),
              "\xA7WAt war with Tamsel*\n\xA7YAllied with Ormand\n\xA7WGuaranteed by Ormand\n");
}

// The strategy's rivals and threats close the relation lines, rivals first.
TEST_F(CountryQueriesTest, SummaryRivalAndThreatLinesAfterTheRelations) {
    Relate<CGuarantee>("ORM", "VEL");
    Own("TAM", {5});
    Country("VEL").GetAIStrategy().AddThreat(Tag("TAM"), 1);
    EXPECT_EQ(Country("VEL").GetDiplomaticSummary(),
              (std::vector<std::string>{"Guaranteed by Ormand", "Threatened by Tamsel"}));
    // The rival is added after the threat and still comes before it, so the order is fixed by the
    // summary and not by the order of entry.
    Country("VEL").GetAIStrategy().AddRival(Tag("ORM"), 1);
    EXPECT_EQ(Country("VEL").GetDiplomaticSummary(),
              (std::vector<std::string>{"Guaranteed by Ormand", "Rivals with Ormand", "Threatened by Tamsel"}));
    // Clearing the strategy removes the rival and the threat, while the guarantee stays, because
    // it comes from the relations and not from the strategy.
    Country("VEL").GetAIStrategy().Clear();
    EXPECT_EQ(Country("VEL").GetDiplomaticSummary(), (std::vector<std::string>{"Guaranteed by Ormand"}));
}

// --- diplomatic actions offered ---------------------------------------------------------------------

std::vector<int32_t> Offered(const CCountry& country, const CCountryTag& target, std::vector<bool>* establish = nullptr) {
    std::vector<int32_t> types;
    for (const auto& action : country.GetDiplomaticActions(target)) {
        types.push_back(action->GetActionType());
        // The optional list is filled in step with the types, so the same index names the same
        // action in both.
        if (establish) establish->push_back(action->IsEstablish());
        EXPECT_EQ(action->GetActor(), country.GetTag());
        EXPECT_EQ(action->GetRecipient(), target);
    }
    return types;
}

TEST_F(CountryQueriesTest, ActionsAtPeace) {
    EXPECT_EQ(Offered(Country("VEL"), Tag("ORM")),
              (std::vector<int32_t>{KW_DECLAREWAR, KW_ROYAL_MARRIAGE, KW_ALLIANCEACTION, KW_EMBARGOACTION,
                                    KW_TRADEAGREEMENTACTION, KW_VASSALACTION, KW_GUARANTEEACTION, KW_WARNINGACTION,
                                    KW_MILACCESS, KW_OFFERMILACCESS, KW_GIFTACTION, KW_INSULTACTION, KW_CLAIMACTION,
                                    KW_OFFERLOAN, KW_WARSUBSIDY, KW_SELLPROV}));
}

TEST_F(CountryQueriesTest, ActionsAtWarAsAVassalUnderHistoricalRulersInTheCrusadeYears) {
    SetAtWar(Tag("VEL"), Tag("ORM"), true);
    // The first country named is the overlord, so VEL is TAM's vassal here.
    Relate<CVassal>("TAM", "VEL");
    m_view.gameplayOptions[0] = 1;
    GetPapacy().SetController(Tag("VEL"));
    Relate<CAlliance>("VEL", "ORM");
    std::vector<bool> establish;
    // Compared with the list at peace, asking for peace takes the place of declaring war, while
    // marriage, guarantee and warning are missing. The two papal actions close the list, since VEL
    // controls the papacy and the date is still inside the crusade years.
    EXPECT_EQ(Offered(Country("VEL"), Tag("ORM"), &establish),
              (std::vector<int32_t>{KW_REQUESTPEACE, KW_ALLIANCEACTION, KW_EMBARGOACTION, KW_TRADEAGREEMENTACTION,
                                    KW_VASSALACTION, KW_MILACCESS, KW_OFFERMILACCESS, KW_GIFTACTION, KW_INSULTACTION,
                                    KW_CLAIMACTION, KW_OFFERLOAN, KW_WARSUBSIDY, KW_SELLPROV, KW_CALL_CRUSADE_ACTION,
                                    KW_EXCOMMUNICATE_ACTION}));
    EXPECT_FALSE(establish[1]);  // the alliance is cancelled
    // In the year of diplomacy define 11 the papal actions are gone.
    m_view.date = CKT7Date("1650.1.1");
    // The papal actions stand at the end, so it is enough to look at the last entry: selling a
    // province there means both are gone.
    EXPECT_EQ(Offered(Country("VEL"), Tag("ORM")).back(), KW_SELLPROV);
}

// --- dependency, access and war ----------------------------------------------------------------------

TEST_F(CountryQueriesTest, JuniorPartnerOfAUnion) {
    // The first country named is the senior partner. VEL counts as a subject and has an overlord
    // through the union alone, without being a vassal, so code that asks IsVassal does not see
    // this kind of dependency.
    Relate<CUnion>("ORM", "VEL");
    const CCountry& vel = Country("VEL");
    EXPECT_TRUE(vel.IsSubject());
    EXPECT_TRUE(vel.IsLesserInUnion());
    EXPECT_FALSE(vel.IsVassal());
    EXPECT_EQ(vel.GetOverlord(), Tag("ORM"));
}

TEST_F(CountryQueriesTest, WarStatusListsEnemiesInIndexOrderAndTheyLearnTheCapital) {
    m_view.discoveryOn = true;
    m_view.inGame = true;
    // Both enemies are made to forget VEL's capital first, so that knowing it later can only come
    // from the declaration of war.
    P(2).Undiscover(Tag("ORM"));
    P(2).Undiscover(Tag("KAL"));
    // KAL is brought in before ORM, but the list expected below starts with ORM: it follows the
    // country index and not the order in which the wars began.
    SetAtWar(Tag("KAL"), Tag("VEL"), true);
    SetAtWar(Tag("ORM"), Tag("VEL"), true);
    const CCountry& vel = Country("VEL");
    EXPECT_TRUE(vel.IsAtWar());
    EXPECT_EQ(vel.GetEnemies(), (std::vector<CCountryTag>{Tag("ORM"), Tag("KAL")}));
    EXPECT_TRUE(P(2).IsDiscoveredBy(Tag("ORM")));
    EXPECT_TRUE(P(2).IsDiscoveredBy(Tag("KAL")));
    // Ending one war must take only that enemy off the list, and it leaves a truce behind between
    // the two.
    SetAtWar(Tag("ORM"), Tag("VEL"), false);
    EXPECT_EQ(vel.GetEnemies(), (std::vector<CCountryTag>{Tag("KAL")}));
    EXPECT_TRUE(vel.GetDiplomacyStatus(Tag("ORM").GetIndex())->HasTruce());
}

struct SAccessCase {
    const char* name;
    std::function<void()> arrange;
    bool expected;
};

class AccessTest : public CountryQueriesTest, public ::testing::WithParamInterface<SAccessCase> {};

// May ORM's units enter VEL's land?
TEST_P(AccessTest, FirstCaseThatHolds) {
    GetParam().arrange();
    // The relation has a direction: as VEL's overlord ORM may enter, as its vassal it may not,
    // while a union opens the land whichever partner asks.
    EXPECT_EQ(Country("ORM").HasAccessToCountry(Tag("VEL")), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AccessTest,
    ::testing::Values(SAccessCase{"Nothing", [] {}, false},
                      SAccessCase{"UnionEitherWay", [] { Relate<CUnion>("VEL", "ORM"); }, true},
                      SAccessCase{"Overlord", [] { Relate<CVassal>("ORM", "VEL"); }, true},
                      SAccessCase{"VassalOnly", [] { Relate<CVassal>("VEL", "ORM"); }, false},
                      SAccessCase{"AllyAtWar",
                                  [] {
                                      Relate<CAlliance>("VEL", "ORM");
                                      // The war is with a third country, so what opens the land is
                                      // the alliance in wartime and not hostility toward VEL. The
                                      // same alliance at peace gives no access.
                                      SetAtWar(Tag("ORM"), Tag("TAM"), true);
                                  },
                                  true},
                      SAccessCase{"AllyAtPeace", [] { Relate<CAlliance>("VEL", "ORM"); }, false},
                      SAccessCase{"MilitaryAccess", [] { SetMilitaryAccess(Tag("ORM"), Tag("VEL"), true); }, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CountryQueriesTest, SeaUnownedAndRebelsAreOpen) {
    EXPECT_TRUE(Country("ORM").HasAccessToProvince(P(9)));
    EXPECT_TRUE(Country("ORM").HasAccessToProvince(P(5)));
    EXPECT_FALSE(Country("ORM").HasAccessToProvince(P(2)));
    EXPECT_TRUE(Country("REB").HasAccessToProvince(P(2)));
    // War is itself a right of entry: B was closed to ORM two lines earlier and opens with nothing
    // else changed.
    SetAtWar(Tag("ORM"), Tag("VEL"), true);
    EXPECT_TRUE(Country("ORM").HasAccessToProvince(P(2)));
}

// While a memo is open the access answers are the rules' own: provinces of
// one owner apart in their controller or their place in the empire, of one
// controller apart in their owner, and another asking country are each told
// apart, asked once or again; and nothing kept outlives the memo.
TEST_F(CountryQueriesTest, KeptAccessAnswersAreTheRulesOwn) {
    SetEmperor(Tag("ORM"));
    AddEmpireProvince(2);
    // At war, the emperor may pass through the empire's land.
    SetAtWar(Tag("ORM"), Tag("TAM"), true);
    // ORM now holds a province that VEL still owns, and VEL holds one of ORM's. If answers were
    // kept by owner alone or by controller alone, C would be mixed up with A, and G with the rest.
    P(3).SetController(Tag("ORM"), CKT7Date(), false);
    P(7).SetController(Tag("VEL"), CKT7Date(), false);
    // VEL's own (1), in the empire (2), held by ORM (3); ORM's own held by
    // VEL (7); the sea (9); the unowned (5); then the rebels asking of VEL's.
    const std::vector<std::pair<const char*, int32_t>> asked = {{"ORM", 1}, {"ORM", 2}, {"ORM", 3}, {"ORM", 7},
                                                                {"ORM", 9}, {"ORM", 5}, {"REB", 1}};
    auto ask = [&] {
        std::vector<bool> answers;
        for (const auto& [tag, id] : asked) answers.push_back(HasAccessToProvince(Tag(tag), P(id)));
        return answers;
    };
    const std::vector<bool> rules = ask();
    // The answers without a memo are checked against fixed values first. Otherwise the comparisons
    // below could agree on a shared mistake.
    EXPECT_EQ(rules, (std::vector<bool>{false, true, true, true, true, true, true}));
    {
        CProvinceAccessMemo memo;
        EXPECT_EQ(ask(), rules);
        // The second round asks the same questions again, so an answer kept from the first round
        // must equal the one worked out fresh.
        EXPECT_EQ(ask(), rules);
        {
            // A memo opened inside another must answer correctly, and closing it must leave the
            // outer one in working order, which the round after this block checks.
            CProvinceAccessMemo inner;
            EXPECT_EQ(ask(), rules);
        }
        EXPECT_EQ(ask(), rules);
    }
    // Once the outermost memo has closed, none is current, and the questions go back to the rules.
    // The war declared next would go unseen if an old answer for A were still used.
    EXPECT_EQ(CProvinceAccessMemo::Current(), nullptr);
    // Closed, it keeps nothing: a war declared now opens VEL's land.
    SetAtWar(Tag("ORM"), Tag("VEL"), true);
    EXPECT_TRUE(HasAccessToProvince(Tag("ORM"), P(1)));
    SetEmperor(CCountryTag());
}

TEST_F(CountryQueriesTest, ReleasableCountriesSkipTheOwnCapital) {
    CCountry& vel = Country("VEL");
    // TAM's core is on C, an ordinary province of VEL's, so TAM can be released. KAL's only core
    // is on VEL's capital B, and it stays off the list although its own capital A is VEL's too.
    Country("TAM").SetCapitalId(3);
    Country("KAL").SetCapitalId(1);
    P(3).AddCore(Tag("TAM"), false);
    P(2).AddCore(Tag("KAL"), false);  // only on VEL's own capital
    std::vector<CCountryTag> list;
    vel.GetReleasableCountries(list);
    EXPECT_EQ(list, std::vector<CCountryTag>{Tag("TAM")});
    EXPECT_TRUE(vel.CanReleaseVassals());
    // The war changes nothing about the cores; it alone stops the release.
    SetAtWar(Tag("VEL"), Tag("ORM"), true);
    EXPECT_FALSE(vel.CanReleaseVassals());
}

TEST_F(CountryQueriesTest, DismantlingTheEmpire) {
    SetEmperor(Tag("ORM"));
    GetEmpire().AddElector(Tag("VEL"));
    GetEmpire().AddElector(Tag("TAM"));
    Own("TAM", {5});
    Country("TAM").SetCapitalId(5);
    // With ORM's capital H in VEL's hands the emperor is dealt with, and the question is left to
    // the electors. Of the two, VEL is the one asking, so everything depends on TAM.
    P(8).SetController(Tag("VEL"), CKT7Date(), false);
    // The emperor never may; the asking country's own elector is not asked.
    EXPECT_FALSE(Country("ORM").CanDismantleEmpire());
    EXPECT_FALSE(Country("VEL").CanDismantleEmpire());
    // The player's country is changed before and after the alliance to show that the answer does
    // not depend on who is playing: no without the alliance, yes with it.
    m_view.playerCountry = Tag("TAM").GetIndex();
    EXPECT_FALSE(Country("VEL").CanDismantleEmpire());
    Relate<CAlliance>("VEL", "TAM");
    EXPECT_TRUE(Country("VEL").CanDismantleEmpire());
    m_view.playerCountry = Tag("VEL").GetIndex();
    EXPECT_TRUE(Country("VEL").CanDismantleEmpire());
    SetEmperor(CCountryTag());
}

// --- territory ---------------------------------------------------------------------------------------

TEST_F(CountryQueriesTest, CoreOccupationAtWarWithTheCapitalHeld) {
    CCountry& vel = Country("VEL");
    for (int32_t id : {1, 2, 3}) P(id).AddCore(Tag("VEL"), false);
    EXPECT_EQ(vel.GetCoreOccupation().GetRaw(), 0);
    SetAtWar(Tag("ORM"), Tag("VEL"), true);
    // War by itself is worth nothing as long as every core is still held; the value starts to rise
    // with the first one lost.
    EXPECT_EQ(vel.GetCoreOccupation().GetRaw(), 0);
    P(2).SetController(Tag("ORM"), CKT7Date(), false);
    const int32_t share = 1000 - P(2).GetWorth() * 1000 / (P(1).GetWorth() + P(2).GetWorth() + P(3).GetWorth());
    // The local share is the part still held, so 1000 - share is the part lost, and 100 is added
    // because B is the capital. With three provinces of equal worth the share is 1000 - 333 = 667
    // and the bound 100 + 333 - 1 = 432. The 1 allows for rounding.
    EXPECT_GE(vel.GetCoreOccupation().GetRaw(), 100 + 1000 - share - 1);
}

TEST_F(CountryQueriesTest, ReachOverLandWithinAnAreaAlways) {
    // ORM has no right to enter VEL's land, yet the answer is yes, because A and C lie in one
    // owner's area. Being reachable and being allowed in are separate questions.
    EXPECT_TRUE(Country("ORM").CanReachOverLand(1, 3));
    EXPECT_FALSE(Country("VEL").CanReachOverLand(1, 5));
}

TEST_F(CountryQueriesTest, TagSwitchLeavesNothingNamingTheOldTag) {
    m_view.discoveryOn = true;
    CCountry& vel = Country("VEL");
    vel.AddUnit(std::make_unique<CArmy>());
    P(1).AddCore(Tag("VEL"), false);
    P(7).SetController(Tag("VEL"), CKT7Date(), false);
    // The two tags start with opposite knowledge: VEL knows E but not F, and KAL knows F but not
    // E. After the switch each tag must have the other's, so a copy in one direction only would
    // fail one of the two checks below.
    P(6).Undiscover(Tag("VEL"));
    P(5).Undiscover(Tag("KAL"));
    P(5).Discover(Tag("VEL"), CKT7Date(), false, false);
    P(6).Discover(Tag("KAL"), CKT7Date(), false, false);
    auto colony = std::make_unique<CTestConstruction>(KW_COLONY_CONSTRUCTION, "VEL");
    // The country keeps a plain pointer while the test owns the construction, so it has to be
    // taken off the list again before the local owner is destroyed.
    vel.AddColonyUnderWay(colony.get());
    // The reference vel stays on the same country object, which carries the tag KAL from here on;
    // its provinces, units and colony are then checked for the new tag.
    vel.SwitchToTag(Tag("KAL"));
    vel.RemoveColonyUnderWay(colony.get());
    EXPECT_EQ(colony->GetCountry(), Tag("KAL"));
    EXPECT_EQ(vel.GetTag(), Tag("KAL"));
    for (int32_t id : {1, 2, 3}) EXPECT_EQ(P(id).GetOwnerTag(), Tag("KAL")) << id;
    // Province 7 is in this list but not in the one above: VEL held it without owning it, and such
    // control has to move to the new tag as well.
    for (int32_t id : {1, 2, 3, 7}) EXPECT_EQ(P(id).GetControllerTag(), Tag("KAL")) << id;
    EXPECT_TRUE(P(1).HasCore(Tag("KAL")));
    EXPECT_EQ(vel.GetUnits().front()->GetOwner(), Tag("KAL"));
    EXPECT_TRUE(P(6).IsDiscoveredBy(Tag("VEL")));
    EXPECT_TRUE(P(5).IsDiscoveredBy(Tag("KAL")));
    Country("KAL").SwitchToTag(Tag("KAL"));
}

TEST_F(CountryQueriesTest, ControlReturnsToTheOwnerAtPeace) {
    P(7).SetController(Tag("VEL"), CKT7Date(), false);
    Country("VEL").ReturnControlTo(Tag("ORM"));
    EXPECT_EQ(P(7).GetControllerTag(), Tag("ORM"));
    // Only what belongs to ORM is handed back; A is VEL's own and must stay under its control.
    EXPECT_EQ(P(1).GetControllerTag(), Tag("VEL"));
}

TEST_F(CountryQueriesTest, ABattleShowsThePlayersFirstUnitThere) {
    CHeadlessUnitSelectionScreen screen;
    // The screen is a local object registered by address, so the last line of the test has to
    // unregister it before it goes out of scope.
    SetUnitSelectionScreen(&screen);
    CCountry& vel = Country("VEL");
    for (const char* name : {"1st Army", "2nd Army"}) {
        auto army = std::make_unique<CArmy>();
        army->SetName(name);
        vel.AddUnit(std::move(army));
    }
    vel.GetUnits()[0]->SetLocation(&P(1));
    vel.GetUnits()[1]->SetLocation(&P(3));
    // Not the player's: the search goes on.
    EXPECT_TRUE(vel.SelectUnitAt(3));
    EXPECT_TRUE(screen.GetCalls().empty());
    m_view.playerCountry = Tag("VEL").GetIndex();
    EXPECT_TRUE(vel.SelectUnitAt(2));
    EXPECT_FALSE(vel.SelectUnitAt(3));
    // The calls are compared as a whole, so the question about B, where no army stands, must have
    // left no trace. The old selection is cleared before the unit is added, and the view moves to
    // the province last.
    EXPECT_EQ(screen.GetCalls(), (std::vector<std::string>{"clear", "add 2nd Army", "centre 3"}));
    // The units point at provinces of the map, so they are taken off it before the fixture is
    // taken down.
    for (const auto& unit : vel.GetUnits()) unit->SetLocation(nullptr);
    SetUnitSelectionScreen(nullptr);
}

// --- orders ------------------------------------------------------------------------------------------

TEST_F(CountryQueriesTest, OrdersArePostedWithTheirMembers) {
    const CCountry& vel = Country("VEL");
    vel.PostCreateLeaderCommand(2);
    vel.PostConvertKingCommand();
    vel.PostWarTaxesCommand(true);
    vel.PostChangeMaintenanceCommand(CFixedPoint(500), CFixedPoint(750));
    vel.PostCreateCoTCommand(3);
    std::vector<int32_t> types;
    // Posting only puts the orders in the session's queue, so the test reads them from there, in
    // the order they were posted, and finds the country's tag on each of them.
    for (const auto& c : m_session.GetPostedCommands()) {
        types.push_back(c->GetCommandType());
        EXPECT_EQ(static_cast<const CCountryCommand&>(*c).GetTag(), Tag("VEL"));
    }
    EXPECT_EQ(types, (std::vector<int32_t>{KW_CREATE_LEADER, KW_CONVERT_KING, KW_TAKE_WARTAXES,
                                           KW_CHANGE_MAINTENANCE, KW_CREATE_COT}));
    // These casts check nothing at run time, so each index has to match the order of posting
    // above: 0 is the leader, 2 the war taxes and 4 the centre of trade.
    EXPECT_EQ(static_cast<const CCreateLeaderCommand&>(*m_session.GetPostedCommands()[0]).GetKind(), 2);
    EXPECT_TRUE(static_cast<const CTakeWartaxesCommand&>(*m_session.GetPostedCommands()[2]).IsRaise());
    EXPECT_EQ(static_cast<const CCreateCoTCommand&>(*m_session.GetPostedCommands()[4]).GetProvince(), 3);
}

}  // namespace
