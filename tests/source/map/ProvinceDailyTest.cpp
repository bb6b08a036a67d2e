// A province's day and month and an army taking it: settlers for owned
// provinces, occupations ending with peace, garrisons, population and
// colonies, natives absorbed or raiding, and who controls a taken province.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "country/GameRelations.h"
#include "country/Relation.h"
#include "data/Keywords.h"
#include "data/Reader.h"
#include "data/TextLexer.h"
#include "map/Construction.h"
#include "map/ProvinceHistory.h"
#include "military/Combat.h"
#include "military/Regiment.h"
#include "military/Unit.h"
#include "rules/StaticModifiers.h"
#include "source/map/ProvinceWorld.h"

namespace {

// Runs a province's daily and monthly updates and its capture by an army, one step at a time,
// against a small world. The tests set owner, controller, size and modifiers, move the view's date
// by hand, call DailyUpdate, MonthlyUpdate or OnTakenBy directly, and then read back the province,
// its history and the messages. Sizes, rates and money are raw fixed-point numbers in thousandths,
// so 5000 is five people and 100 is 0.1. Static modifiers, relations and units are shared by the
// whole world, which is why they are set up by helpers and why units and relations are cleared
// before the world is torn down.
class ProvinceDailyTest : public CProvinceWorld {
protected:
    // Every country may blockade from the start.
    std::string TechnologyText() const override {
        return "tables = { land_tech = { technology = { id = 0 average_year = 1400 blockade = yes } } }\r\n"
               "groups = { western = { modifier = 1.0 } eastern = { modifier = 0.5 } }\r\n";
    }
    void SetUp() override {
        // The world comes first; the message types the colony tests look for are then added to its
        // handler.
        CProvinceWorld::SetUp();
        Read("COLONYCITYUS = { log = yes }\r\nCOLONYDAMAGED = { log = yes }\r\n",
             [](CReader& r) { GetMessageHandler()->ReadMessageTypes(r); });
    }

    // The units and relations leave before the world goes.
    void TearDown() override {
        ClearGameRelations();
        // An index can have no country behind it, hence the test for null. The inner loop takes
        // the first unit again and again because DeleteUnit shortens the list it reads; an
        // iterator kept over that list would be left dangling.
        for (int32_t index = 0; index < GetCountryDatabase()->GetCount(); ++index)
            if (CCountry* country = GetCountryDatabase()->GetCountryByIndex(index))
                while (!country->GetUnits().empty()) DeleteUnit(*country->GetUnits().front());
        CProvinceWorld::TearDown();
    }

    // The value a fixed-name static modifier gives every province it
    // applies to.
    static void SetStaticValue(const char* name, int32_t index, int32_t raw) {
        // The lookup hands out a const modifier, so the cast is needed to write to it. The change
        // reaches each province the modifier applies to, not just the one under test.
        const_cast<CStaticModifier*>(Static(name))->SetValue(index, CFixedPoint(raw));
    }

    // Changes recorded in the province's history under the key.
    static int32_t CountRecords(const CProvinceHistoryEntry& entry, int32_t key) {
        int32_t count = 0;
        // Goes down through nested entries as well, since a change can sit below a dated one. The
        // entry passed in is not counted itself.
        for (const auto& child : entry.GetChildren())
            count += (child->GetType() == key ? 1 : 0) + CountRecords(*child, key);
        return count;
    }

    // An army of the tag standing in the province, one regiment per strength.
    static CUnit& Army(const char* tag, int32_t province, std::initializer_list<int32_t> strengths) {
        auto army = std::make_unique<CArmy>();
        for (int32_t strength : strengths) {
            auto regiment = std::make_unique<CRegiment>();
            regiment->SetStrength(CFixedPoint(strength));
            army->AddSubUnit(std::move(regiment));
        }
        // The reference is taken before the pointer is moved into the country, which owns the army
        // from then on. It stays valid until DeleteUnit.
        CUnit& unit = *army;
        Country(tag).AddUnit(std::move(army));
        unit.SetLocation(&P(province));
        return unit;
    }

    // A navy of the tag in the province with that many ships.
    static CUnit& Navy(const char* tag, int32_t province, int32_t ships) {
        // Ships are left as they are created; the tests care only about how many there are.
        auto navy = std::make_unique<CNavy>();
        for (int32_t i = 0; i < ships; ++i) navy->AddSubUnit(std::make_unique<CShip>());
        CUnit& unit = *navy;
        Country(tag).AddUnit(std::move(navy));
        unit.SetLocation(&P(province));
        return unit;
    }

    // Moves the date only. No update runs by itself, so a test must still call DailyUpdate.
    void NextDay() { m_view.date.AddDays(1); }
};

// --- the day ------------------------------------------------------------------------------

struct SSettlerCase {
    const char* name;
    bool owned;
    // Size and expected are in thousandths of a person: 5000 is five people, and the floor of ten
    // is 10000.
    int32_t size;
    int32_t expected;
};

class ProvinceSettlerTest : public ProvinceDailyTest, public ::testing::WithParamInterface<SSettlerCase> {};

TEST_P(ProvinceSettlerTest, AnOwnedProvinceHoldsAtLeastTenPeople) {
    const SSettlerCase& c = GetParam();
    if (c.owned) Own("VEL", {3});
    // The owner is set before the size, so the ownerless case differs from the first one in
    // nothing but its owner.
    P(3).SetCitySize(CFixedPoint(c.size), false, false);
    P(3).DailyUpdate();
    EXPECT_EQ(P(3).GetCitySize().GetRaw(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ProvinceSettlerTest,
                         ::testing::Values(SSettlerCase{"OwnedFivePeopleBecomeTen", true, 5000, 10000},
                                           SSettlerCase{"OwnedTenPeopleStay", true, 10000, 10000},
                                           SSettlerCase{"OwnedElevenPeopleStay", true, 11000, 11000},
                                           SSettlerCase{"OwnerlessFivePeopleStay", false, 5000, 5000}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProvinceDailyTest, AnOccupationEndsTheDayAfterPeace) {
    Own("VEL", {3});
    P(3).SetCitySize(CFixedPoint(2000000), false, false);
    SetAtWar(Tag("VEL"), Tag("ORM"), true);
    P(3).SetController(Tag("ORM"), m_view.date, false);
    // The first update, with the war still on, shows that a day alone does not end an occupation;
    // only the second, after peace, hands the province back.
    P(3).DailyUpdate();
    EXPECT_EQ(P(3).GetControllerTag().GetText(), "ORM");
    SetAtWar(Tag("VEL"), Tag("ORM"), false);
    NextDay();
    P(3).DailyUpdate();
    EXPECT_EQ(P(3).GetControllerTag().GetText(), "VEL");
    // One record: the daily return to the owner is written down, while the occupation set up by
    // the test with false as its last argument is not. The record carries the day of the return.
    EXPECT_EQ(CountRecords(P(3).GetHistory(), KW_CONTROLLER), 1);
    EXPECT_EQ(CProvince::GetControllerChangeDate(P(3).GetHistory(), Tag("VEL")), m_view.date);
}

TEST_F(ProvinceDailyTest, RebelsKeepWhatTheyHoldInPeace) {
    Own("VEL", {3});
    // REB is at war with nobody here, so the rule that ends an occupation in peace would apply if
    // rebels were not exempt from it.
    P(3).SetController(Tag("REB"), m_view.date, false);
    P(3).DailyUpdate();
    EXPECT_EQ(P(3).GetControllerTag().GetText(), "REB");
}

TEST_F(ProvinceDailyTest, NobodyHoldsAnEmptyOwnerlessProvince) {
    // Province 3 has neither owner nor people. The update clears the controller and, unlike the
    // return to an owner, writes no record of it.
    P(3).SetController(Tag("REB"), m_view.date, false);
    P(3).DailyUpdate();
    EXPECT_FALSE(P(3).GetControllerTag().IsValid());
    EXPECT_EQ(CountRecords(P(3).GetHistory(), KW_CONTROLLER), 0);
}

TEST_F(ProvinceDailyTest, ASeaPatrolCountsDownOnlyWhileNoShipIsThere) {
    P(9).ResetPatrol();
    P(9).DailyUpdate();
    // One day without ships has already been counted from the reset value of 24. The day with
    // VEL's ship leaves 23 as it is, and the next empty day makes it 22.
    EXPECT_EQ(P(9).GetPatrol(), 23);
    CUnit& navy = Navy("VEL", 9, 1);
    P(9).DailyUpdate();
    EXPECT_EQ(P(9).GetPatrol(), 23);
    DeleteUnit(navy);
    P(9).DailyUpdate();
    EXPECT_EQ(P(9).GetPatrol(), 22);
}

TEST_F(ProvinceDailyTest, ScorchedEarthLastsMilitaryDefine35Months) {
    P(3).SetScorchedEarth();
    EXPECT_TRUE(P(3).IsScorched());
    // The two dates are a day apart, so the test pins the end of the scorching to a single day.
    m_view.date = CKT7Date("1452.5.31");
    P(3).DailyUpdate();
    EXPECT_TRUE(P(3).IsScorched());
    m_view.date = CKT7Date("1452.6.1");
    P(3).DailyUpdate();
    EXPECT_FALSE(P(3).IsScorched());
}

// The shortcut for a scorched date long past never claims a date that going
// back the months from today still reaches: on every day of two years (the
// month ends, where the month step runs into the next month, included), for
// dates a day either side of the month step's own limit and of 31 days a
// month back. A date from the start of the calendar is always long past.
TEST(ProvinceScorchedShortcutTest, NeverClaimsADateTheMonthStepReaches) {
    // Covers no months at all, both sides of a full year, and 1200, the longest span the shortcut
    // accepts; 1201 is refused further down.
    for (int32_t months : {0, 1, 2, 11, 12, 13, 24, 1200}) {
        CKT7Date today("1451.1.1");
        for (int32_t day = 0; day < 730; ++day, today.AddDays(1)) {
            CKT7Date limit = today;
            // AddMonths reports whether the step worked; without the assertion a failed step would
            // leave a limit that proves nothing.
            ASSERT_TRUE(limit.AddMonths(-months));
            CKT7Date edge = today;
            // No month is longer than 31 days, so this date is never later than the month step's
            // limit. The gap between the two is where a shortcut that counts days and one that
            // counts months could disagree.
            edge.AddDays(-31 * static_cast<int64_t>(months));
            for (const CKT7Date& from : {limit, edge}) {
                for (int32_t offset = -1; offset <= 1; ++offset) {
                    CKT7Date scorched = from;
                    scorched.AddDays(offset);
                    // Checked one way only. A false answer is always allowed, as the caller then
                    // takes the slower month step; a true one must never be given for a date after
                    // the limit.
                    if (CProvince::ScorchedLongAgo(scorched, today, months)) {
                        EXPECT_FALSE(scorched > limit) << months << " months, " << today.ToString() << ", scorched "
                                                       << scorched.ToString();
                    }
                }
            }
            // The default date must be recognised on each day and for each span, even for 0
            // months.
            EXPECT_TRUE(CProvince::ScorchedLongAgo(GetDefaultDate(), today, months)) << today.ToString();
        }
    }
    // Spans the shortcut does not vouch for, and early years, take the month step.
    EXPECT_FALSE(CProvince::ScorchedLongAgo(GetDefaultDate(), CKT7Date("1451.1.1"), -1));
    EXPECT_FALSE(CProvince::ScorchedLongAgo(GetDefaultDate(), CKT7Date("1451.1.1"), 1201));
    // Nearly four years lie between these dates, well over 24 months, yet the answer must be false
    // because the year is too early for the shortcut.
    EXPECT_FALSE(CProvince::ScorchedLongAgo(CKT7Date("0.1.1"), CKT7Date("3.12.31"), 24));
}

TEST_F(ProvinceDailyTest, OnlyTheFirstMilitaryConstructionAdvances) {
    Own("VEL", {3});
    auto first = CreateConstructionOfType(KW_MILITARY_CONSTRUCTION);
    auto second = CreateConstructionOfType(KW_MILITARY_CONSTRUCTION);
    // Kept as a plain pointer because the construction itself is moved into the province below;
    // the province owns it afterwards.
    CConstruction* waiting = second.get();
    CKT7Date due = m_view.date;
    due.AddDays(10);
    first->SetDates(m_view.date, due);
    second->SetDates(m_view.date, due);
    P(3).AddConstruction(std::move(first));
    P(3).AddConstruction(std::move(second));
    NextDay();
    P(3).DailyUpdate();
    // The waiting construction loses no time. Its end moves one day on for each day it waits,
    // while its length stays at ten days.
    due.AddDays(1);
    EXPECT_EQ(waiting->GetCompletionDate(), due);
    EXPECT_EQ(waiting->GetTotalDays(), 10);
}

// --- the month: garrisons --------------------------------------------------------------------

struct SGarrisonGrowthCase {
    const char* name;
    const char* controller;
    bool fort;
    bool siege;
    // Raw men: 300000 stands for a garrison of 300.
    int32_t expected;
};

class ProvinceGarrisonGrowthTest : public ProvinceDailyTest,
                                   public ::testing::WithParamInterface<SGarrisonGrowthCase> {};

// Every land province has garrison_growth 0.1 from land_province and 0.2
// more from coastal: 0.3 of 1,000 men per fort level for the owner, only the
// land's 0.1 for rebels.
TEST_P(ProvinceGarrisonGrowthTest, GrowsByItsRateTimesTheFort) {
    const SGarrisonGrowthCase& c = GetParam();
    // Both modifiers are set in each case, so the lower figure for rebels comes from the rule and
    // not from a missing modifier.
    SetStaticValue("land_province", MODIFIER_GARRISON_GROWTH, 100);
    SetStaticValue("coastal", MODIFIER_GARRISON_GROWTH, 200);
    Own("VEL", {3});
    P(3).SetCitySize(CFixedPoint(2000000), false, false);
    P(3).SetController(Tag(c.controller), m_view.date, false);
    if (c.fort) P(3).AddBuilding(Building("fort"), false);
    if (c.siege) HoldSiege(P(3));
    P(3).MonthlyUpdate();
    // Owner: (0.1 + 0.2) x 1,000 men x one fort level = 300 men after one month. Rebels leave out
    // the coastal part: 0.1 x 1,000 = 100. Without a fort the level is 0 and so is the garrison,
    // and a siege stops the growth altogether.
    EXPECT_EQ(P(3).GetGarrison().GetRaw(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Rates, ProvinceGarrisonGrowthTest,
                         ::testing::Values(SGarrisonGrowthCase{"Owner", "VEL", true, false, 300000},
                                           SGarrisonGrowthCase{"RebelsUseTheLandsRate", "REB", true, false, 100000},
                                           SGarrisonGrowthCase{"NoFortNoGarrison", "VEL", false, false, 0},
                                           SGarrisonGrowthCase{"NotDuringASiege", "VEL", true, true, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- the month: population -------------------------------------------------------------------

struct SGrowthCase {
    const char* name;
    int32_t size;
    // Colonial maintenance slider of the owner.
    int32_t maintenance;
    // population_growth and local_colonial_growth of the province.
    int32_t populationGrowth;
    // Both growth values are written to the coastal modifier, and each kind of place uses its own:
    // cities population growth, colonies colonial growth.
    int32_t colonialGrowth;
    // Colonies, a month being a twelfth of the year: with full maintenance 100 / 12 = 8.333
    // people, so 500000 becomes 508333. With growth 0.5 it is 150 / 12 = 12.5. Unpaid, with growth
    // -0.6, it is (100 - 60 - 100) / 12 = -5, so 495000.
    int32_t expected;
};

class ProvinceGrowthTest : public ProvinceDailyTest, public ::testing::WithParamInterface<SGrowthCase> {};

TEST_P(ProvinceGrowthTest, AMonthOfGrowth) {
    const SGrowthCase& c = GetParam();
    SetStaticValue("coastal", MODIFIER_POPULATION_GROWTH, c.populationGrowth);
    SetStaticValue("coastal", MODIFIER_LOCAL_COLONIAL_GROWTH, c.colonialGrowth);
    Own("VEL", {3});
    Country("VEL").SetColonialMaintenance(CFixedPoint(c.maintenance));
    P(3).SetCitySize(CFixedPoint(c.size), false, false);
    P(3).MonthlyUpdate();
    // City: 10,000 people / 10 x 0.030 = 30 a year, 2.5 a month, raw 2500. The shrinking one would
    // lose 100.04 x 0.47 / 12, about 3.9 people, and end near 996.5, but a city is held at 1,000.
    // At the upper end 999,999 people is the ceiling, so growth there adds nothing.
    EXPECT_EQ(P(3).GetCitySize().GetRaw(), c.expected);
}

// A city grows by a tenth of its people times (population_growth + 0.030) a
// year; a colony by 100 people a year plus 100 per 1.000 of colonial growth,
// less 100 per 1.000 of the maintenance slider left unpaid.
INSTANTIATE_TEST_SUITE_P(
    Sizes, ProvinceGrowthTest,
    ::testing::Values(SGrowthCase{"City", 10000000, 1000, 0, 0, 10002500},
                      SGrowthCase{"CityOfTheLargestSizeHeldThere", 999999000, 1000, 500, 0, 999999000},
                      SGrowthCase{"ShrinkingCityStaysACity", 1000400, 1000, -500, 0, 1000000},
                      SGrowthCase{"ColonyWithFullMaintenance", 500000, 1000, 0, 0, 508333},
                      SGrowthCase{"ColonyWithoutMaintenanceStands", 500000, 0, 0, 0, 500000},
                      SGrowthCase{"ColonyWithColonialGrowth", 500000, 1000, 0, 500, 512500},
                      SGrowthCase{"ShrinkingColony", 500000, 0, 0, -600, 495000}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProvinceDailyTest, AColonyFallingBelow999IsAbandonedOnRecord) {
    SetStaticValue("coastal", MODIFIER_LOCAL_COLONIAL_GROWTH, -600);
    Own("VEL", {3});
    Country("VEL").SetColonialMaintenance(CFixedPoint(0));
    // Growth is (100 - 60 - 100) / 12 = -5 people a month, which takes 3.5 people below zero. The
    // colony is then given up as a whole: size exactly 0, no owner and no controller, with one
    // record for each of the two.
    P(3).SetCitySize(CFixedPoint(3500), false, false);
    P(3).MonthlyUpdate();
    EXPECT_EQ(P(3).GetCitySize().GetRaw(), 0);
    EXPECT_FALSE(P(3).HasOwner());
    EXPECT_FALSE(P(3).GetControllerTag().IsValid());
    EXPECT_EQ(CountRecords(P(3).GetHistory(), KW_OWNER), 1);
    EXPECT_EQ(CountRecords(P(3).GetHistory(), KW_CONTROLLER), 1);
}

TEST_F(ProvinceDailyTest, AColonyReaching1000PeopleBecomesACityAndTellsItsPlayer) {
    m_view.playerCountry = Tag("VEL").GetIndex();
    Own("VEL", {3});
    Country("VEL").SetColonialMaintenance(CFixedPoint(1000));
    // 995 people plus 8.333 of a month's colonial growth make 1003.333, just past the 1,000 that
    // turn a colony into a city.
    P(3).SetCitySize(CFixedPoint(995000), false, false);
    P(3).MonthlyUpdate();
    EXPECT_EQ(P(3).GetCitySize().GetRaw(), 1003333);
    EXPECT_TRUE(P(3).IsCity());
    ASSERT_EQ(m_messages.GetMessages().size(), 1u);
    const CMessage& message = m_messages.GetMessages()[0];
    EXPECT_EQ(message.GetType()->GetName(), "COLONYCITYUS");
    EXPECT_EQ(message.GetProvince(), &P(3));
    EXPECT_EQ(message.GetFirstTag().GetText(), "VEL");
    // From then on the monthly growth never takes it below 1,000 people.
    SetStaticValue("coastal", MODIFIER_POPULATION_GROWTH, -900);
    P(3).MonthlyUpdate();
    EXPECT_EQ(P(3).GetCitySize().GetRaw(), 1000000);
    EXPECT_EQ(m_messages.GetMessages().size(), 1u);
}

TEST_F(ProvinceDailyTest, AnotherCountrysNewCityIsNotAnnounced) {
    // The same growth as in the test before, but the player is ORM, so the province becomes a city
    // in silence.
    m_view.playerCountry = Tag("ORM").GetIndex();
    Own("VEL", {3});
    Country("VEL").SetColonialMaintenance(CFixedPoint(1000));
    P(3).SetCitySize(CFixedPoint(995000), false, false);
    P(3).MonthlyUpdate();
    EXPECT_TRUE(P(3).IsCity());
    EXPECT_TRUE(m_messages.GetMessages().empty());
}

TEST_F(ProvinceDailyTest, ACityAbsorbsItsNativesOnRecord) {
    Own("VEL", {3});
    P(3).SetCitySize(CFixedPoint(2000000), false, false);
    P(3).SetNativeSize(CFixedPoint(5000), false);
    // Growth comes first, from the size before the natives join: 2,000 / 10 x 0.030 / 12 = 0.5
    // people, raw 500. The five natives then add 500 people, raw 500000. In the other order they
    // would raise the growth as well.
    P(3).MonthlyUpdate();
    // 500 people of growth first, then 100 people per native.
    EXPECT_EQ(P(3).GetCitySize().GetRaw(), 2000500 + 500000);
    EXPECT_EQ(P(3).GetNativeSize().GetRaw(), 0);
    EXPECT_EQ(CountRecords(P(3).GetHistory(), KW_NATIVE_SIZE), 1);
}

TEST_F(ProvinceDailyTest, TheCitySizeIsRecordedOnTheFirstDayOfADecade) {
    Own("VEL", {3});
    P(3).SetCitySize(CFixedPoint(2000000), false, false);
    // The first of January alone is not enough: 1451 writes no record, 1460 does.
    m_view.date = CKT7Date("1451.1.1");
    P(3).MonthlyUpdate();
    EXPECT_EQ(CountRecords(P(3).GetHistory(), KW_CITYSIZE), 0);
    m_view.date = CKT7Date("1460.1.1");
    P(3).MonthlyUpdate();
    EXPECT_EQ(CountRecords(P(3).GetHistory(), KW_CITYSIZE), 1);
}

TEST_F(ProvinceDailyTest, NationalismFadesInJanuaryAfterThirtyYearsOfRule) {
    m_view.date = CKT7Date("1450.1.1");
    P(3).SetCitySize(CFixedPoint(2000000), false, false);
    P(4).SetCitySize(CFixedPoint(2000000), false, false);
    // In January 1450 VEL has ruled province 3 for thirty years and seven months and province 4
    // for seven months less than that minus a year, so only the first has passed the thirty years.
    P(3).SetOwner(Tag("VEL"), CKT7Date("1419.6.1"), true, false);
    P(4).SetOwner(Tag("VEL"), CKT7Date("1420.6.1"), true, false);
    P(3).AddNationalism(5);
    P(4).AddNationalism(5);
    P(3).MonthlyUpdate();
    P(4).MonthlyUpdate();
    EXPECT_EQ(P(3).GetNationalism(), 4);
    EXPECT_EQ(P(4).GetNationalism(), 5);
    // A month later the same province keeps its 4: nationalism falls by one a year, in January,
    // and not at each monthly update.
    m_view.date = CKT7Date("1450.2.1");
    P(3).MonthlyUpdate();
    EXPECT_EQ(P(3).GetNationalism(), 4);
}

TEST_F(ProvinceDailyTest, RevoltRiskDecaysByATwelfthAMonthNotBelowZero) {
    // A twelfth of 1000 is 83 in whole thousandths, so 100 becomes 17. The next step would give
    // -66 and is stopped at 0.
    P(3).SetRevoltRisk(CFixedPoint(100), false);
    P(3).MonthlyUpdate();
    EXPECT_EQ(P(3).GetBaseRevoltRisk().GetRaw(), 17);
    P(3).MonthlyUpdate();
    EXPECT_EQ(P(3).GetBaseRevoltRisk().GetRaw(), 0);
}

// Trade value 12.000: the month's loss is 0.750, shared by the ships of the
// fleets in front of the port (0.187 a ship).
TEST_F(ProvinceDailyTest, BlockadersShareTheMonthsLossByShips) {
    SetStaticValue("coastal", MODIFIER_TRADE_INCOME, 12000);
    Own("VEL", {1});
    P(1).SetController(Tag("VEL"), m_view.date, false);
    P(1).SetCitySize(CFixedPoint(2000000), false, false);
    SetAtWar(Tag("VEL"), Tag("ORM"), true);
    SetAtWar(Tag("VEL"), Tag("TAM"), true);
    Navy("ORM", 9, 3);
    Navy("TAM", 9, 1);
    Navy("KAL", 9, 5);  // at peace: no blockader
    // Modifiers are brought up to date before the blockade, so that the trade value of 12.000 is
    // in place when the month works out the loss.
    P(1).UpdateModifiers();
    P(1).UpdateBlockade();
    ASSERT_TRUE(P(1).IsBlockaded());
    const CFixedPoint orm = Country("ORM").GetTreasury();
    const CFixedPoint tam = Country("TAM").GetTreasury();
    P(1).MonthlyUpdate();
    // Four ships share 750: 750 / 4 is cut to 187 a ship, so ORM's three get 561 and TAM's one
    // 187, and the last 2 go to nobody. KAL's five must stay out of the divisor too, or a ship
    // would earn only 83.
    EXPECT_EQ((Country("ORM").GetTreasury() - orm).GetRaw(), 561);
    EXPECT_EQ((Country("TAM").GetTreasury() - tam).GetRaw(), 187);
}

TEST_F(ProvinceDailyTest, ABlockadeWithoutShipsLeftPaysNobody) {
    SetStaticValue("coastal", MODIFIER_TRADE_INCOME, 12000);
    Own("VEL", {1});
    P(1).SetController(Tag("VEL"), m_view.date, false);
    SetAtWar(Tag("VEL"), Tag("ORM"), true);
    CUnit& navy = Navy("ORM", 9, 3);
    P(1).UpdateBlockade();
    ASSERT_TRUE(P(1).IsBlockaded());
    // The fleet goes after the blockade was set and UpdateBlockade is not called again, so the
    // month has to cope with no ships to share among instead of dividing by zero.
    DeleteUnit(navy);
    const CFixedPoint before = Country("ORM").GetTreasury();
    P(1).MonthlyUpdate();
    EXPECT_EQ(Country("ORM").GetTreasury(), before);
}

// --- taken by an army ---------------------------------------------------------------------

struct STakenCase {
    const char* name;
    // The controller before the army arrives; the owner is VEL in all cases.
    const char* controller;
    // Pairs of countries at war.
    std::vector<std::pair<const char*, const char*>> wars;
    const char* taker;
    // Who controls the province afterwards. The same value as the starting controller means that
    // the taking had no effect.
    const char* expected;
};

class ProvinceTakenTest : public ProvinceDailyTest, public ::testing::WithParamInterface<STakenCase> {};

TEST_P(ProvinceTakenTest, TheNewController) {
    const STakenCase& c = GetParam();
    Own("VEL", {3});
    P(3).SetCitySize(CFixedPoint(2000000), false, false);
    for (const auto& [a, b] : c.wars) SetAtWar(Tag(a), Tag(b), true);
    P(3).SetController(Tag(c.controller), m_view.date, false);
    // Added only once the starting controller is in place, so that OnTakenBy alone can end it.
    auto construction = CreateConstructionOfType(KW_BUILDING_CONSTRUCTION);
    construction->SetDates(m_view.date, CKT7Date("1451.1.1"));
    P(3).AddConstruction(std::move(construction));
    // The taker must be at war with the controller, or nothing happens. If it is also at war with
    // the owner it keeps the province; otherwise the owner gets it back. So TAM, fighting ORM
    // only, returns the province to VEL, but takes it for itself when it fights both.
    P(3).OnTakenBy(Tag(c.taker));
    EXPECT_EQ(P(3).GetControllerTag().GetText(), std::string(c.expected));
    // A change of control ends every construction under way.
    EXPECT_EQ(P(3).GetConstructions().IsEmpty(), std::string(c.expected) != c.controller);
}

INSTANTIATE_TEST_SUITE_P(
    Takers, ProvinceTakenTest,
    ::testing::Values(STakenCase{"AnEnemyOccupies", "VEL", {{"VEL", "ORM"}}, "ORM", "ORM"},
                      STakenCase{"TheOwnerLiberates", "ORM", {{"VEL", "ORM"}}, "VEL", "VEL"},
                      STakenCase{"AFriendLiberatesForTheOwner", "ORM", {{"VEL", "ORM"}, {"TAM", "ORM"}}, "TAM", "VEL"},
                      STakenCase{"AnAllyOfTheOccupierChangesNothing", "ORM", {{"VEL", "ORM"}, {"VEL", "TAM"}}, "TAM",
                                 "ORM"},
                      STakenCase{"ACountryAtPeaceChangesNothing", "VEL", {}, "TAM", "VEL"},
                      STakenCase{"TheEnemyOfBothTakesIt", "ORM", {{"VEL", "ORM"}, {"VEL", "TAM"}, {"ORM", "TAM"}},
                                 "TAM", "TAM"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProvinceDailyTest, AnOverlordAtWarWithTheHolderTakesWhatItsVassalTakes) {
    Own("VEL", {3});
    P(3).SetCitySize(CFixedPoint(2000000), false, false);
    P(3).SetController(Tag("VEL"), m_view.date, false);
    auto vassal = std::make_unique<CVassal>();
    // The overlord is given first and the vassal second: KAL stands above TAM, as the assertion on
    // TAM confirms.
    vassal->Init(Tag("KAL"), Tag("TAM"), CKT7Date("1440.1.1"));
    AddGameRelation(std::move(vassal));
    ASSERT_TRUE(Country("TAM").IsSubject());
    SetAtWar(Tag("TAM"), Tag("VEL"), true);
    P(3).OnTakenBy(Tag("TAM"));
    EXPECT_EQ(P(3).GetControllerTag().GetText(), "TAM");
    // Puts the province back in VEL's hands for the second half, where the only difference is that
    // KAL has joined the war.
    P(3).SetController(Tag("VEL"), m_view.date, false);
    SetAtWar(Tag("KAL"), Tag("VEL"), true);
    P(3).OnTakenBy(Tag("TAM"));
    EXPECT_EQ(P(3).GetControllerTag().GetText(), "KAL");
}

TEST_F(ProvinceDailyTest, NativesOfStrength300TakeThirtyPeople) {
    m_view.playerCountry = Tag("VEL").GetIndex();
    Own("VEL", {3});
    P(3).SetCitySize(CFixedPoint(500000), false, false);
    // Two regiments, so the damage must come from the army's total: 200 + 100 = 300, at a hundred
    // times that in raw people 30000, or thirty of the 500. The army is used up by the raid, and
    // the colony keeps its owner.
    Army("NAT", 3, {200, 100});
    P(3).OnTakenBy(Tag("NAT"));
    EXPECT_EQ(P(3).GetCitySize().GetRaw(), 470000);
    EXPECT_TRUE(P(3).GetUnits().IsEmpty());
    EXPECT_TRUE(Country("NAT").GetUnits().empty());
    EXPECT_EQ(P(3).GetOwnerTag().GetText(), "VEL");
    ASSERT_EQ(m_messages.GetMessages().size(), 1u);
    EXPECT_EQ(m_messages.GetMessages()[0].GetType()->GetName(), "COLONYDAMAGED");
}

TEST_F(ProvinceDailyTest, NativesDestroyASmallColonyAndTheLandTurnsBack) {
    // The culture and religion set here, before there is an owner and with true, are the ones the
    // land returns to. The pair set after Own with false is what the colony brought, and it goes
    // with it.
    P(3).SetCulture(Culture("kelt"), true);
    P(3).SetReligion(Religion("umbral"), true);
    Own("VEL", {3});
    P(3).SetCulture(Culture("ostran"), false);
    P(3).SetReligion(Religion("vespine"), false);
    // Twenty people against a loss of thirty: the size stops at 0 and the colony is destroyed, not
    // merely damaged.
    P(3).SetCitySize(CFixedPoint(20000), false, false);
    Army("NAT", 3, {300});
    Army("VEL", 3, {1000});
    P(3).OnTakenBy(Tag("NAT"));
    EXPECT_EQ(P(3).GetCitySize().GetRaw(), 0);
    EXPECT_FALSE(P(3).HasOwner());
    EXPECT_FALSE(P(3).GetControllerTag().IsValid());
    EXPECT_EQ(P(3).GetCulture(), Culture("kelt"));
    EXPECT_EQ(P(3).GetReligion(), Religion("umbral"));
    // The settlers' army stays; only ships sink with the colony.
    EXPECT_EQ(P(3).GetUnits().GetCount(), 1);
}

// --- the sample world -------------------------------------------------------------------

TEST_F(ProvinceDailyTest, TheSampleWorldsColonyMessagesAndGarrisonGrowth) {
    const std::string root = KT7_SOURCE_DIR;
    CReader types(std::make_unique<CTextLexer>(root + "/data/interface/messagetypes.txt"), "messagetypes.txt");
    GetMessageHandler()->ReadMessageTypes(types);
    // Opened in binary so that the line ends arrive as they are in the file; the checks below
    // depend on the carriage returns.
    std::ifstream csv(root + "/data/localisation/provinceday.csv", std::ios::binary);
    const std::string table((std::istreambuf_iterator<char>(csv)), std::istreambuf_iterator<char>());
    // The first line must end in CR and LF. A file that could not be opened fails here too: both
    // searches find nothing, and adding 1 to that result makes the two sides differ.
    EXPECT_EQ(table.find('\n'), table.find("\r\n") + 1);
    for (const char* name : {"COLONYCITYUS", "COLONYDAMAGED"}) {
        EXPECT_NE(GetMessageHandler()->Find(name), nullptr) << name;
        // The key is searched with the line break before it and its suffix and semicolon after it,
        // so only a whole key at the start of a line counts, not a mention inside some text.
        for (const char* suffix : {"_LOG;", "_SETUP;"})
            EXPECT_NE(table.find("\r\n" + std::string(name) + suffix), std::string::npos) << name << suffix;
    }
    CReader modifiers(std::make_unique<CTextLexer>(root + "/data/common/static_modifiers.txt"), "static_modifiers.txt");
    CStaticModifier land("land_province");
    while (!modifiers.AtEndOfFile()) {
        // Reading a token can fail at the end of the file, so the loop goes back to its own test
        // instead of using a key that is not there. Blocks of other modifiers are skipped whole,
        // which keeps their inner keys from being taken for names.
        if (!modifiers.NextToken()) continue;
        if (modifiers.GetKeyToken().GetView() == "land_province")
            land.Read(modifiers);
        else
            modifiers.SkipBlock();
    }
    // Only the sign is checked, so the data file can be rebalanced without touching this test; at
    // zero, garrisons inland would not grow at all from this modifier.
    EXPECT_GT(land.GetValue(MODIFIER_GARRISON_GROWTH).GetRaw(), 0);
}

}  // namespace
