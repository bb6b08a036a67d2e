// The colonist and missionary refusals where a construction is under way:
// a building, a colonist (its own tooltip) or a missionary.
#include <memory>
#include <string>

#include "country/Country.h"
#include "country/EnvoyPool.h"
#include "data/Keywords.h"
#include "map/Construction.h"
#include "source/country/CountryQueryWorld.h"

namespace {

// Two parameterised suites check what text a country gets back when it asks to send a colonist or
// a missionary to a province where something is already under construction. Each test first gives
// VEL money and one envoy of the needed sort, then lets the row place its construction, and last
// compares the refusal word for word. A row names its province twice, in its arrangement and as
// the province asked about, and the two must agree.
class ColonizeUnderWayTest : public CountryQueriesTest, public ::testing::WithParamInterface<SRefusalCase> {};

TEST_P(ColonizeUnderWayTest, TheConstructionDecides) {
    Country("VEL").SetTreasury(CFixedPoint(1000000));
    // Fixed-point numbers count in thousandths, so 1000 is one whole colonist and the treasury
    // above holds 1000.000.
    Country("VEL").AddEnvoys(ENVOY_COLONISTS, CFixedPoint(1000));
    GetParam().arrange(*this);
    EXPECT_EQ(Country("VEL").GetColonizeRefusal(GetParam().province), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ColonizeUnderWayTest,
    ::testing::Values(
        SRefusalCase{"BuildingUnderWay",
                     [](CountryQueriesTest&) {
                         P(4).AddConstruction(std::make_unique<CTestConstruction>(KW_BUILDING_CONSTRUCTION, "VEL"));
                     },
                     4, "Something is already under construction here."},
        SRefusalCase{"ColonistOnTheWayShowsItsTooltip",
                     [](CountryQueriesTest&) {
                         // The refusal must be exactly what this reader returns, which shows that
                         // the tooltip replaces the fixed sentence of the row above.
                         SetColonyConstructionTextReader([](const CConstruction&) { return std::string("settlers"); });
                         // The colonist on its way is ORM's while VEL asks, so another country's
                         // construction refuses as well.
                         P(4).AddConstruction(std::make_unique<CTestConstruction>(KW_COLONY_CONSTRUCTION, "ORM"));
                     },
                     4, "settlers"}),
    [](const auto& info) { return std::string(info.param.name); });

class MissionaryUnderWayTest : public CountryQueriesTest, public ::testing::WithParamInterface<SRefusalCase> {};

TEST_P(MissionaryUnderWayTest, TheConstructionDecides) {
    CCountry& vel = Country("VEL");
    vel.SetReligion(Religion("aurelic"));
    P(3).SetReligion(Religion("umbral"), false);
    // Read after both religions are set, so that the treasury matches the price asked in the final
    // arrangement.
    vel.SetTreasury(vel.GetMissionaryCost(3));
    vel.AddEnvoys(ENVOY_MISSIONARIES, CFixedPoint(1000));
    GetParam().arrange(*this);
    EXPECT_EQ(vel.GetMissionaryRefusal(GetParam().province), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MissionaryUnderWayTest,
    ::testing::Values(
        SRefusalCase{"BuildingUnderWay",
                     [](CountryQueriesTest&) {
                         P(3).AddConstruction(std::make_unique<CTestConstruction>(KW_BUILDING_CONSTRUCTION, "VEL"));
                     },
                     3, "A building is under construction here."},
        SRefusalCase{"EnvoyOnTheWay",
                     [](CountryQueriesTest&) {
                         P(3).AddConstruction(std::make_unique<CTestConstruction>(KW_MISSIONARY_CONSTRUCTION, "VEL"));
                     },
                     3, "An envoy is already on the way."}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
