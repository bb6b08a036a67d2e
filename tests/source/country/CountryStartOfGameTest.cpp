// The start of a new game for one country: the values it derives, the
// technology walk, the relation terms, the ideas, and the armies and navies
// made with ids from the game's unit counter.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "country/Advisor.h"
#include "country/AdvisorManagement.h"
#include "country/CountryQueryHooks.h"
#include "data/Keywords.h"
#include "military/Regiment.h"
#include "military/Unit.h"
#include "military/UnitIds.h"
#include "military/War.h"
#include "military/WarHistory.h"
#include "map/CenterOfTrade.h"
#include "map/OwnerArea.h"
#include "rules/Defines.h"
#include "rules/Idea.h"
#include "rules/StaticModifiers.h"
#include "rules/TechnologyStatus.h"
#include "rules/UnitType.h"
#include "source/country/CountryQueryWorld.h"
#include "support/LogCapture.h"

namespace {

// The strip world with unit types: footmen, lancers and bombards on land,
// a cog, a hulk and a sloop at sea; three land levels 20 years apart
// and two idea slots from the first.
class StartOfGameWorld : public CountryQueriesTest {
protected:
    std::string TechnologyText() const override {
        TempDir& dir = const_cast<TempDir&>(m_dir);
        dir.WriteFile("common/units/footmen.txt", "type = infantry\nunit_type = none\n");
        dir.WriteFile("common/units/lancers.txt", "type = cavalry\nunit_type = none\n");
        dir.WriteFile("common/units/bombard.txt", "type = artillery\nunit_type = none\n");
        dir.WriteFile("common/units/cog.txt", "type = transport\nunit_type = none\n");
        dir.WriteFile("common/units/hulk.txt", "type = big_ship\nunit_type = none\n");
        dir.WriteFile("common/units/sloop.txt", "type = light_ship\nunit_type = none\n");
        return "tables = { land_tech = {\r\n"
               "  technology = { id = 0 average_year = 1400 merchants = yes land_morale = 1.5 allowed_ideas = 2 "
               "enable = footmen enable = lancers enable = bombard }\r\n"
               "  technology = { id = 1 average_year = 1420 monopoly = yes }\r\n"
               "  technology = { id = 2 average_year = 1440 }\r\n"
               "  technology = { id = 3 average_year = 1460 }\r\n"
               "} naval_tech = {\r\n"
               "  technology = { id = 0 average_year = 1400 naval_morale = 2.0 enable = cog enable = hulk "
               "enable = sloop }\r\n"
               "} }\r\n"
               "groups = { western = { modifier = 1.0 } eastern = { modifier = 0.5 } }\r\n";
    }


    void SetUp() override {
        CountryQueriesTest::SetUp();
        m_savedStart = GetDefines()->GetStartDate().ToString();
        SetStartDate("1440.1.1");
        m_view.date = CKT7Date("1450.3.1");
        for (const char* tag : {"VEL", "ORM", "TAM"}) {
            CCountry& country = Country(tag);
            country.SetTechnologyGroup(GetTechnologyDatabase().FindGroup("western"), false);
            country.SetReligion(Religion("aurelic"));
            country.SetPrimaryCulture(Culture("ostran"));
        }
        for (int32_t id : {1, 2, 3, 7, 8}) {
            P(id).SetBaseTax(CFixedPoint(14000), false);
            P(id).SetManpower(CFixedPoint(1000), false);
        }
        Recount();
    }

    void TearDown() override {
        SetStartDate(m_savedStart);
        CountryQueriesTest::TearDown();
    }

public:
    static void SetStartDate(const std::string& date) {
        Read("start_date = " + date + "\r\n", [](CReader& r) { GetDefines()->Read(r); });
    }
    static void Recount() {
        for (const char* tag : {"VEL", "ORM", "TAM", "KAL"}) {
            CCountry& country = Country(tag);
            country.UpdateProvinceTotals();
            country.UpdateWarStatus();
            country.RebuildModifiers();
            country.UpdateMaxManpower();
        }
    }
    // A war of VEL on ORM, begun at the date.
    static void VelmarOnOrmand(const char* begun) {
        CWar* war = AddGameWar(std::make_unique<CWar>());
        war->AddAttacker(Tag("VEL"));
        war->AddDefender(Tag("ORM"));
        // Its start date is that of its first dated history entry.
        war->AddHistoryEntry(std::make_shared<CWarSideChange>(war, KW_ADD_ATTACKER, Tag("VEL")), CKT7Date(begun));
        Recount();
    }
    static void Defaults(const char* tag, const char* infantry, const char* cavalry, const char* artillery) {
        CCountry& country = Country(tag);
        const std::pair<int32_t, const char*> picks[] = {
            {UNIT_INFANTRY, infantry}, {UNIT_CAVALRY, cavalry}, {UNIT_ARTILLERY, artillery}};
        for (const auto& [category, name] : picks) {
            const CSubUnitDefinition* type = name ? GetSubUnitDefinitionDatabase().Find(name) : nullptr;
            country.SetPreferredUnitType(category, type ? type : GetNullSubUnitDefinition());
        }
    }

    std::string m_savedStart;

    static std::string Kinds(const CUnit& unit) {
        std::string kinds;
        for (const CSubUnit* sub : unit.GetSubUnits()) kinds += sub->GetType()->GetName().substr(0, 1);
        return kinds;
    }
};


// What one country derives at the start of a new game from one arrangement:
// its inflation, stability, manpower (-1: the maximum) and units.
struct SStartValueCase {
    const char* name;
    std::function<void(StartOfGameWorld&)> arrange;
    const char* tag;
    int32_t inflation;
    int32_t stability;
    int32_t manpower;
    size_t units;
};

class StartValues : public StartOfGameWorld, public ::testing::WithParamInterface<SStartValueCase> {};

TEST_P(StartValues, AreDerived) {
    const SStartValueCase& c = GetParam();
    c.arrange(*this);
    CCountry& country = Country(c.tag);
    country.ApplyStartingHistory(nullptr);
    EXPECT_EQ(country.GetInflation().GetRaw(), c.inflation);
    EXPECT_EQ(country.GetStability().GetRaw(), c.stability);
    if (c.manpower < 0)
        EXPECT_EQ(country.GetManpower(), country.GetMaxManpower());
    else
        EXPECT_EQ(country.GetManpower().GetRaw(), c.manpower);
    EXPECT_EQ(country.GetUnits().size(), c.units);
    EXPECT_GE(country.GetPrestige().GetRaw(), -1000);
    EXPECT_LE(country.GetPrestige().GetRaw(), 1000);
}

INSTANTIATE_TEST_SUITE_P(
    StartOfGame, StartValues,
    ::testing::Values(
        // Years of -1/12 would give a negative inflation. Two regiments
        // (0.800) of the maximum 6.000, an army and a navy.
        SStartValueCase{"JanuaryOfTheStartYear", [](StartOfGameWorld& w) { w.m_view.date = CKT7Date("1440.1.1"); },
                        "VEL", 0, 1000, 5200, 2},
        // Ten years and one month after the start: define 6 (0.100) x 10.
        SStartValueCase{"TenYearsOn", [](StartOfGameWorld& w) { w.m_view.date = CKT7Date("1450.2.1"); }, "VEL", 1000,
                        1000, 5200, 2},
        // 1450.3.1: 10 years and 1/12 give 1.008. Two months of war: 0.100
        // war exhaustion; seven regiments (2.800) x 1.21 taken.
        SStartValueCase{"AtWarWithARebelProvince",
                        [](StartOfGameWorld&) {
                            P(3).SetController(Tag("REB"), CKT7Date("1449.1.1"), false);
                            StartOfGameWorld::VelmarOnOrmand("1450.1.1");
                        },
                        "VEL", 1008, -1000, 1580, 2},
        SStartValueCase{"Landless", [](StartOfGameWorld&) {}, "TAM", 1008, 1000, -1, 0},
        // Ten years of war (4.000 war exhaustion): the one regiment's 0.400
        // x 1.6 is more than the 0.600 there are.
        SStartValueCase{"LongWarTakesEveryMan",
                        [](StartOfGameWorld&) {
                            for (int32_t id : {1, 2, 3}) P(id).SetManpower(CFixedPoint(200), false);
                            StartOfGameWorld::VelmarOnOrmand("1440.3.1");
                        },
                        "VEL", 1008, 0, 0, 2}),
    [](const ::testing::TestParamInfo<SStartValueCase>& info) { return std::string(info.param.name); });

// The technology walk: the years ahead of the group's start level reach a
// level; the progress is the share of the way to the next one.
struct STechnologyWalkCase {
    const char* name;
    int32_t years;  // thousandths
    int32_t level;
    int32_t share;  // of the next level's cost, thousandths
};

class TechnologyWalk : public StartOfGameWorld, public ::testing::WithParamInterface<STechnologyWalkCase> {};

TEST_P(TechnologyWalk, StopsAtTheLevelTheYearsReach) {
    const STechnologyWalkCase& c = GetParam();
    CCountry& vel = Country("VEL");
    vel.ApplyStartingTechnology(CFixedPoint(c.years));
    const CTechnologyStatus& status = vel.GetTechnology();
    EXPECT_EQ(status.GetLevel(0), c.level);
    EXPECT_EQ(status.GetInvestment(0), FixedMultiply(status.GetLevelCost(0), CFixedPoint(c.share)));
    // A table of one level stays at the start level.
    EXPECT_EQ(status.GetLevel(1), 0);
    EXPECT_EQ(status.GetInvestment(1), CFixedPoint(0));
}

INSTANTIATE_TEST_SUITE_P(
    StartOfGame, TechnologyWalk,
    ::testing::Values(STechnologyWalkCase{"JanuaryStart", -83, 0, 0}, STechnologyWalkCase{"AtTheFirstYear", 0, 0, 0},
                      STechnologyWalkCase{"HalfWayToTheSecond", 10000, 0, 500},
                      STechnologyWalkCase{"AtTheSecondYear", 20000, 0, 1000},
                      STechnologyWalkCase{"HalfWayToTheThird", 30000, 1, 500},
                      STechnologyWalkCase{"StopsAtTheLastButOne", 55000, 2, 750},
                      // Beyond the last level's year the progress is the whole cost.
                      STechnologyWalkCase{"BeyondTheLast", 80000, 2, 1000}),
    [](const ::testing::TestParamInfo<STechnologyWalkCase>& info) { return std::string(info.param.name); });

// This side's relation towards ORM from the terms that hold.
struct SRelationCase {
    const char* name;
    std::function<void(StartOfGameWorld&)> arrange;
    int32_t value;
    int32_t trust;
    int32_t distrust;
};

class StartRelations : public StartOfGameWorld, public ::testing::WithParamInterface<SRelationCase> {};

TEST_P(StartRelations, SumTheTermsThatHold) {
    const SRelationCase& c = GetParam();
    c.arrange(*this);
    CCountry& vel = Country("VEL");
    vel.ApplyStartingRelation(Country("ORM"));
    const CDiplomacyStatus* status = vel.GetDiplomacyStatus(Tag("ORM").GetIndex());
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->GetValue().GetRaw(), c.value);
    EXPECT_EQ(status->GetTrust(), c.trust);
    EXPECT_EQ(status->GetDistrust(), c.distrust);
    // Only this side is written.
    EXPECT_EQ(Country("ORM").GetDiplomacyStatus(Tag("VEL").GetIndex())->GetValue().GetRaw(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    StartOfGame, StartRelations,
    ::testing::Values(
        // 25 + 50 (religion) + 50 (culture) + 10 (neither a republic).
        SRelationCase{"SameFaithAndCulture", [](StartOfGameWorld&) {}, 135000, 2, 0},
        // The union's +200 as well: 335 kept to 200.
        SRelationCase{"UnionNeighbour", [](StartOfGameWorld&) { Relate<CUnion>("VEL", "ORM"); }, 200000, 5, 0},
        SRelationCase{"ReligionGroupOnly", [](StartOfGameWorld&) { Country("ORM").SetReligion(Religion("vespine")); },
                      95000, 1, 0},
        SRelationCase{"OtherFaith", [](StartOfGameWorld&) { Country("ORM").SetReligion(Religion("umbral")); }, -15000,
                      1, 3},
        SRelationCase{"CultureGroupOnly", [](StartOfGameWorld&) { Country("ORM").SetPrimaryCulture(CProvinceWorld::Culture("dravesh")); },
                      110000, 2, 0},
        // 25 + 125 (alliance) - 10 (a casus belli: the implicit one counts)
        // - 50 (implicit casus belli) - 100 (truce) - 100 (other faith) + 10:
        // -100, raised to the alliance's floor of 10.
        SRelationCase{"AllianceFloor",
                      [](StartOfGameWorld&) {
                          Relate<CAlliance>("VEL", "ORM");
                          Country("ORM").SetReligion(Religion("umbral"));
                          Country("ORM").SetPrimaryCulture(CProvinceWorld::Culture("kelt"));
                          CDiplomacyStatus* status = Country("VEL").GetDiplomacyStatus(Tag("ORM").GetIndex());
                          status->SetImplicitCasusBelli(true);
                          status->SetLastWar(CKT7Date("1449.1.1"));
                      },
                      10000, 6, 9},
        SRelationCase{"CapitalUndiscovered", [](StartOfGameWorld& w) { w.m_view.discoveryOn = true; }, 25000, 0, 0}),
    [](const ::testing::TestParamInfo<SRelationCase>& info) { return std::string(info.param.name); });

TEST_F(StartOfGameWorld, ADuplicateHistoricalIdeaIsLoggedOnceAndFillsBothSlots) {
    CCountry& vel = Country("VEL");
    Read("historical_ideas = { tolerant_faith tolerant_faith open_courts }\r\n",
         [&vel](CReader& r) { vel.Read(r); });
    vel.GetTechnologyStatus().RebuildBonuses();
    CLogCapture log;
    vel.ApplyStartingHistory(nullptr);
    int32_t duplicates = 0;
    for (const SCapturedLogLine& line : log.Lines())
        duplicates += line.text.find("VEL has duplicate historical idea 'tolerant_faith'") != std::string::npos;
    EXPECT_EQ(duplicates, 1);
    // Two slots granted: the third historical idea waits.
    ASSERT_EQ(vel.GetIdeas().size(), 2u);
    EXPECT_EQ(vel.GetIdeas()[0]->GetName(), "tolerant_faith");
    EXPECT_EQ(vel.GetIdeas()[1]->GetName(), "tolerant_faith");
    EXPECT_FALSE(vel.HasIdea(GetIdeaDatabase().Find("open_courts")));
}

// The army fill: ten regiments, cavalry share 9 / (9 + 21) = 0.3 and
// artillery bound 0.4, so three cavalry, one artillery and six infantry;
// the army takes artillery, then cavalry below position 3, then infantry,
// and the last cavalry left once the infantry has run out.
TEST_F(StartOfGameWorld, TheArmyFillFollowsTheBounds) {
    SetDefinesValue("military", 13, 9000);
    SetDefinesValue("military", 14, 21000);
    CCountry& vel = Country("VEL");
    Defaults("VEL", "footmen", "lancers", "bombard");
    vel.SetManpower(CFixedPoint(27273));
    ASSERT_EQ(vel.GetLandForceLimit().GetRaw(), 10000);
    const int32_t firstId = GetNextUnitNumber();
    CFixedPoint used;
    vel.CreateStartingArmies(used);
    EXPECT_EQ(used.GetRaw(), 4000);
    ASSERT_EQ(vel.GetUnits().size(), 1u);
    const CUnit& army = *vel.GetUnits()[0];
    EXPECT_EQ(army.GetLocation(), &P(2));
    EXPECT_EQ(Kinds(army), "bllffffffl");
    // Ten regiments, then the army, all from the unit counter.
    EXPECT_EQ(army.GetId().GetType(), kUnitIdType);
    EXPECT_EQ(army.GetId().GetNumber(), firstId + 10);
    EXPECT_EQ(GetNextUnitNumber(), firstId + 11);
}

// Navies of VEL (port 1 by the capital 2): a seafaring weight of 10 x 14
// gives 20 ships, 6.666 transports and one area; the naval limit of 1 lets
// 0 + 1 + 6.666 in all, so 5.54 ships: 5 light ones (half of the 10 before
// the scaling) and two transports, all in the port by the capital.
struct SNavyCase {
    const char* name;
    const char* tag;
    bool lightShip;
    const char* kinds;  // of the one navy; null: no navy
};

class StartNavies : public StartOfGameWorld, public ::testing::WithParamInterface<SNavyCase> {};

TEST_P(StartNavies, AreMadeFromTheDefaults) {
    const SNavyCase& c = GetParam();
    Own("TAM", {4, 5});
    Country("TAM").SetCapitalId(4);
    P(1).SetManpower(CFixedPoint(10000), false);
    BuildOwnerAreas();
    Recount();
    CCountry& country = Country(c.tag);
    for (const auto& [category, name] : {std::pair<int32_t, const char*>{UNIT_BIG_SHIP, "hulk"},
                                         {UNIT_LIGHT_SHIP, c.lightShip ? "sloop" : nullptr},
                                         {UNIT_TRANSPORT, "cog"}}) {
        const CSubUnitDefinition* type = name ? GetSubUnitDefinitionDatabase().Find(name) : nullptr;
        country.SetPreferredUnitType(category, type ? type : GetNullSubUnitDefinition());
    }
    country.CreateStartingNavies();
    if (!c.kinds) {
        EXPECT_TRUE(country.GetUnits().empty());
        return;
    }
    ASSERT_EQ(country.GetUnits().size(), 1u);
    EXPECT_TRUE(country.GetUnits()[0]->IsNavy());
    EXPECT_EQ(country.GetUnits()[0]->GetLocation(), &P(1));
    EXPECT_EQ(Kinds(*country.GetUnits()[0]), c.kinds);
}

INSTANTIATE_TEST_SUITE_P(StartOfGame, StartNavies,
                         ::testing::Values(SNavyCase{"LightShips", "VEL", true, "ssssscc"},
                                           SNavyCase{"NoLightShipGivesBigShips", "VEL", false, "hhhhhcc"},
                                           SNavyCase{"NoPortNoShips", "TAM", true, nullptr}),
                         [](const ::testing::TestParamInfo<SNavyCase>& info) { return std::string(info.param.name); });
// VEL's starting merchants in the centre at its capital B (3 wanted: the
// owner's share, with three merchants of a modifier) of eight places take only the places the countries started
// before it left free, whatever the centre's total said when the others'
// were set.
struct SStartMerchantCase {
    const char* name;
    int32_t others[3];  // ORM, TAM, KAL
    bool recounted;
    int32_t placed;
};

class StartMerchants : public StartOfGameWorld, public ::testing::WithParamInterface<SStartMerchantCase> {};

TEST_P(StartMerchants, TakeOnlyFreePlaces) {
    const SStartMerchantCase& c = GetParam();
    SetEconomyValue(CCenterOfTrade::kPlacesValue, 8000);
    Read("merchant_guild = { merchants = 3 }\r\n", LoadStaticModifiers);
    Country("VEL").AddTimedModifier("merchant_guild", -1);
    CCenterOfTrade* centre = m_trade->CreateCenterOfTrade(P(2), false);
    const char* others[] = {"ORM", "TAM", "KAL"};
    for (size_t i = 0; i < 3; ++i) centre->GetMerchantRecord(Tag(others[i]).GetIndex())->SetMerchantCount(c.others[i]);
    if (c.recounted) centre->RecountMerchants();
    Country("VEL").ApplyStartingHistory(nullptr);
    EXPECT_EQ(centre->GetMerchantRecord(Tag("VEL").GetIndex())->GetMerchantCount(), c.placed);
    centre->RecountMerchants();
    EXPECT_LE(centre->GetTotalMerchants(), CCenterOfTrade::GetPlaceCount());
}

INSTANTIATE_TEST_SUITE_P(
    StartOfGame, StartMerchants,
    ::testing::Values(SStartMerchantCase{"AnEmptyCentre", {0, 0, 0}, true, 3},
                      SStartMerchantCase{"TwoPlacesLeft", {3, 2, 1}, true, 2},
                      SStartMerchantCase{"AFullCentreTakesNone", {3, 3, 2}, true, 0},
                      SStartMerchantCase{"AFullCentreNotYetRecounted", {3, 3, 2}, false, 0}),
    [](const ::testing::TestParamInfo<SStartMerchantCase>& info) { return std::string(info.param.name); });
}  // namespace
