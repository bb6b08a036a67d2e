// Revolts on the province strip: the day each country rolls, the odds of a
// province, the size of a rising and its regiments, the faction a rising
// joins or starts, and the names of the faction's armies.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "country/CountryDayLog.h"
#include "data/Random.h"
#include "game/GameRunCounts.h"
#include "game/GameState.h"
#include "map/Continent.h"
#include "map/RebelFaction.h"
#include "map/RebelManager.h"
#include "map/RebelType.h"
#include "map/OwnerArea.h"
#include "military/Leader.h"
#include "military/Regiment.h"
#include "military/Unit.h"
#include "rules/UnitType.h"
#include "script/Condition.h"
#include "script/EventScope.h"
#include "script/TriggerKeywords.h"
#include "source/map/ProvinceWorld.h"

namespace {

// --- the day of the roll ----------------------------------------------------------

struct SRollDayCase {
    const char* name;
    int32_t index;
    int32_t month;  // 0 January
    int32_t day;    // 0-based
    bool rolls;
};

class RevoltRollDay : public ::testing::TestWithParam<SRollDayCase> {};

// The expected day is the index modulo the length of the month, with both day and result counted
// from 0. Index 40 gives 40 % 31 = 9 in January, 40 % 28 = 12 in February and 40 % 30 = 10 in
// April. A small index such as 3 stays as it is.
TEST_P(RevoltRollDay, EachCountryRollsOnceAMonthOnTheDayOfItsIndex) {
    const SRollDayCase& c = GetParam();
    // The call takes the day before the month, while the case lists the month first. Both are
    // int32_t, so a swap would still compile.
    EXPECT_EQ(CRebelManager::IsRevoltRollDay(c.index, c.day, c.month), c.rolls);
}

INSTANTIATE_TEST_SUITE_P(Days, RevoltRollDay,
                         ::testing::Values(SRollDayCase{"Index40January9", 40, 0, 9, true},
                                           SRollDayCase{"Index40January10", 40, 0, 10, false},
                                           SRollDayCase{"Index40February12", 40, 1, 12, true},
                                           SRollDayCase{"Index40April10", 40, 3, 10, true},
                                           SRollDayCase{"Index40April9", 40, 3, 9, false},
                                           SRollDayCase{"Index3March3", 3, 2, 3, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- the chance -------------------------------------------------------------------

struct SChanceCase {
    const char* name;
    int32_t risk;  // thousandths
    int32_t chance;
};

class RevoltChance : public ::testing::TestWithParam<SChanceCase> {};

// Risk and chance differ in scale: a risk of 5000 thousandths is 5.0 and gives a chance of 50.
// Ties go to the even neighbour, so 0.25 makes 2.5 and gives 2, while 0.35 makes 3.5 and gives 4.
// A negative risk is not clamped: -2.0 gives -20.
TEST_P(RevoltChance, IsTheRiskTimesTenTakenToTheEvenInteger) {
    EXPECT_EQ(CRebelManager::GetRevoltChance(CFixedPoint(GetParam().risk)), GetParam().chance);
}

INSTANTIATE_TEST_SUITE_P(Risks, RevoltChance,
                         ::testing::Values(SChanceCase{"Zero", 0, 0}, SChanceCase{"Five", 5000, 50},
                                           SChanceCase{"HalfDown", 250, 2}, SChanceCase{"HalfUp", 350, 4},
                                           SChanceCase{"Negative", -2000, -20}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- the world --------------------------------------------------------------------

class RevoltWorld : public CProvinceWorld {
protected:
    // Sets up the strip that the later fixtures build on. The base SetUp has to run first, since
    // the countries and provinces changed here come from it. A test that changes owners afterwards
    // starts from this layout.
    void SetUp() override {
        CProvinceWorld::SetUp();
        m_infantry = AddUnitType("pikemen", 1, "type = infantry\r\n");
        m_cavalry = AddUnitType("lancers", 2, "type = cavalry\r\n");
        m_artillery = AddUnitType("bombards", 3, "type = artillery\r\n");
        // The letters A to H in the comments of this file are provinces 1 to 8, so VEL holds A to
        // C, ORM holds D and E, and TAM holds F. Provinces 7 and 8 get no owner here; one test
        // hands them to KAL.
        Own("VEL", {1, 2, 3});
        Own("ORM", {4, 5});
        Own("TAM", {6});
        // KAL is left out of this loop on purpose of the tests: a country without preferred unit
        // types is what makes a rising come up with no army.
        for (const char* tag : {"VEL", "ORM", "TAM"}) {
            Country(tag).SetPreferredUnitType(UNIT_INFANTRY, m_infantry);
            Country(tag).SetPreferredUnitType(UNIT_CAVALRY, m_cavalry);
            Country(tag).SetPreferredUnitType(UNIT_ARTILLERY, m_artillery);
        }
        Country("VEL").SetCapitalId(2);
        // All eight provinces share one culture and one religion, so a test needs to change only
        // the provinces that are meant to differ. The area cases and the friendship cases both
        // rest on this.
        for (int32_t id = 1; id <= 8; ++id) {
            P(id).SetCulture(Culture("ostran"), false);
            P(id).SetReligion(Religion("aurelic"), false);
        }
        // Factions, armies and regiments draw their ids from this one counter. Starting it at 1
        // lets the tests name exact ids: the first faction gets 1, its army 2, and its regiments 3
        // onwards.
        GetRebelManager().SetRebelIdCounter(1);
    }
    // The order matters. The game goes first, because its factions refer to rebel types, and the
    // type database is destroyed only after that. The rebel manager outlives a test, so its
    // recorded risings and its id counter are put back by hand; otherwise the next test would see
    // them.
    void TearDown() override {
        // The game is made on first use, so a test that never called Game() has nothing to reset
        // here.
        if (m_game) {
            m_game->Reset();
            SetGameState(nullptr);
            m_game.reset();
        }
        DestroyRebelTypeDatabase();
        GetRebelManager().ClearRecordedRisings();
        GetRebelManager().SetRebelIdCounter(1);
        CProvinceWorld::TearDown();
    }
    // The database takes ownership of the new type, and the raw pointer handed back is only a view
    // of it. The type is added first and its body read afterwards, into the stored object.
    static const CSubUnitDefinition* AddUnitType(const char* name, int32_t index, const char* body) {
        CSubUnitDefinition* type =
            GetSubUnitDefinitionDatabase().Add(std::make_unique<CSubUnitDefinition>(name, index));
        Read(body, [type](CReader& r) { type->Read(r); });
        return type;
    }
    // The reference stays good until TearDown destroys the type database. Tests may therefore keep
    // it across several risings, and factions can go on using the type for the whole test.
    static CRebelType& AddType(const char* name, const char* body) {
        CRebelType& type = *GetRebelTypeDatabase().Add(std::make_unique<CRebelType>(name));
        Read(body, [&type](CReader& r) { type.Read(r); });
        return type;
    }
    // Creates the game on the first call and makes it the current game state, then returns the
    // same one on later calls. Tests call it before the first rising even when they ignore the
    // result, because the rising's faction is looked up in this game.
    CGameState& Game() {
        if (!m_game) {
            m_game = std::make_unique<CGameState>();
            SetGameState(m_game.get());
        }
        return *m_game;
    }
    // Keeps the order of the army's regiments, so a comparison checks the order in which they were
    // raised as well as their number.
    static std::vector<const CSubUnitDefinition*> RegimentTypes(const CUnit& unit) {
        std::vector<const CSubUnitDefinition*> types;
        for (const CSubUnit* regiment : unit.GetSubUnits()) types.push_back(regiment->GetType());
        return types;
    }

    const CSubUnitDefinition* m_infantry = nullptr;
    const CSubUnitDefinition* m_cavalry = nullptr;
    const CSubUnitDefinition* m_artillery = nullptr;
    // Owns the game and with it the factions. It stays null until Game() is called.
    std::unique_ptr<CGameState> m_game;
};

// --- the divisor ------------------------------------------------------------------

TEST_F(RevoltWorld, TheDivisorIsAThousandForAHumanAndGrowsWithDistanceForTheComputer) {
    CContinent faraway("faraway");
    // Computer-run: the capital's area, then its continent, then elsewhere.
    m_view.playerCountry = -1;
    const int32_t home = CRebelManager::GetRevoltDivisor(Country("VEL"), P(1));
    // Two results are accepted because the owner areas are not built in this test: 1500 if the
    // province counts as part of the capital's area, and 2000 if it only shares its continent.
    // Clearing the owner area below leaves 2000 as the one answer.
    EXPECT_TRUE(home == 1500 || home == 2000) << home;
    P(3).SetOwnerArea(nullptr);
    EXPECT_EQ(CRebelManager::GetRevoltDivisor(Country("VEL"), P(3)), 2000);
    P(3).SetContinent(&faraway);
    EXPECT_EQ(CRebelManager::GetRevoltDivisor(Country("VEL"), P(3)), 4000);
    // Luck adds 1000 on top of the distance step for a computer-run country: 4000 becomes 5000.
    Country("VEL").SetLucky(true);
    EXPECT_EQ(CRebelManager::GetRevoltDivisor(Country("VEL"), P(3)), 5000);
    // A human's province: 1000 wherever it lies, lucky or not.
    m_view.playerCountry = Tag("VEL").GetIndex();
    EXPECT_EQ(CRebelManager::GetRevoltDivisor(Country("VEL"), P(3)), 1000);
    // The continent is a local of this test, so the province must stop pointing at it before the
    // test ends. It gets the continent of province 2 instead.
    P(3).SetContinent(P(2).GetContinent());
}

// Values are in thousandths. A base tax of 10 and a manpower of 5 give 10 / 2 + 5 = 10 regiments,
// and 4 with 1 gives 2 + 1 = 3. A tax of 1 without manpower comes to 0.5 and still gives one
// regiment.
TEST_F(RevoltWorld, TheSizeIsHalfTheBaseTaxAndTheManpowerInWholeRegiments) {
    P(2).SetBaseTax(CFixedPoint(10000), false);
    P(2).SetManpower(CFixedPoint(5000), false);
    EXPECT_EQ(CRebelManager::GetRevoltSize(P(2)), 10);
    P(2).SetBaseTax(CFixedPoint(1000), false);
    P(2).SetManpower(CFixedPoint(0), false);
    EXPECT_EQ(CRebelManager::GetRevoltSize(P(2)), 1);
    P(2).SetBaseTax(CFixedPoint(4000), false);
    P(2).SetManpower(CFixedPoint(1000), false);
    EXPECT_EQ(CRebelManager::GetRevoltSize(P(2)), 3);
}

// --- regiments --------------------------------------------------------------------

struct SSplitCase {
    const char* name;
    const char* body;
    int32_t size;
    int32_t infantry;
    int32_t cavalry;
    int32_t artillery;
};

class RevoltSplit : public RevoltWorld, public ::testing::WithParamInterface<SSplitCase> {};

// Each share is multiplied by the size and cut to a whole number, and what is left over goes to
// the infantry. For size 3 with shares 0.5 and 0.49, the products 1.5 and 1.47 both become 1, and
// the one regiment left makes the infantry 2. For size 10 with 0.3 and 0.25, 3 and 2 leave 5 over,
// so the infantry ends at 8.
TEST_P(RevoltSplit, SharesAreTruncatedAndInfantryFillsTheRest) {
    const SSplitCase& c = GetParam();
    const CRebelType& type = AddType("split", c.body);
    // The outputs start at -1, a count that no case expects, so an output the split failed to
    // write would show up as a mismatch.
    int32_t infantry = -1;
    int32_t cavalry = -1;
    int32_t artillery = -1;
    CRebelManager::SplitRegiments(type, c.size, infantry, cavalry, artillery);
    EXPECT_EQ(infantry, c.infantry);
    EXPECT_EQ(cavalry, c.cavalry);
    EXPECT_EQ(artillery, c.artillery);
}

INSTANTIATE_TEST_SUITE_P(
    Shares, RevoltSplit,
    ::testing::Values(SSplitCase{"SixTwoTwo", "infantry = 0.6 cavalry = 0.2 artillery = 0.2\r\n", 10, 6, 2, 2},
                      SSplitCase{"ShortSharesFillWithInfantry", "infantry = 0.3 cavalry = 0.25\r\n", 10, 8, 2, 0},
                      SSplitCase{"NoSharesOnlyInfantry", "\r\n", 4, 4, 0, 0},
                      SSplitCase{"TruncatedNotRounded", "infantry = 0.5 cavalry = 0.49\r\n", 3, 2, 1, 0},
                      // A modder's negative share raises none of its kind (it
                      // used to leave the fill counting for billions of rounds),
                      // and one above the whole at most the whole rising.
                      SSplitCase{"NegativeShareRaisesNone", "infantry = 0.5 cavalry = -2000000.0\r\n", 6, 6, 0, 0},
                      SSplitCase{"ShareAboveTheWholeAtMostTheRising", "infantry = 0 artillery = 3.5\r\n", 4, 0, 0, 4}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RevoltWorld, ARisingRaisesOneRebelArmyArtilleryFirstWithRebelIds) {
    Game();
    const CRebelType& type = AddType("peasants", "infantry = 0.6 cavalry = 0.2 artillery = 0.2 area = nation\r\n");
    GetRebelManager().SpawnRebels(P(2), type, 10, CCountryTag());
    ASSERT_EQ(Game().GetRebelFactions().size(), 1u);
    const CRebelFaction& faction = *Game().GetRebelFactions()[0];
    // The first number of the id is its type, 40 for rebels, and the second comes from the
    // counter. The faction takes 1, the army 2 and the ten regiments 3 to 12, which leaves the
    // counter at 13. Taking ids in another order would break these checks.
    EXPECT_EQ(faction.GetId(), CId(40, 1));
    EXPECT_EQ(faction.GetCountry(), Tag("VEL"));
    const std::vector<CArmy*> armies = faction.GetUnits();
    ASSERT_EQ(armies.size(), 1u);
    const CArmy& army = *armies[0];
    EXPECT_EQ(army.GetId(), CId(40, 2));
    // The army belongs to REB, while the faction's country is VEL, the owner of the province where
    // it rose. The two tags are easily mixed up.
    EXPECT_EQ(army.GetOwner(), Tag("REB"));
    EXPECT_EQ(army.GetLocation(), &P(2));
    const auto* a = m_artillery;
    const auto* c = m_cavalry;
    const auto* i = m_infantry;
    EXPECT_EQ(RegimentTypes(army), (std::vector<const CSubUnitDefinition*>{a, a, c, c, i, i, i, i, i, i}));
    std::vector<CId> ids;
    for (const CSubUnit* regiment : army.GetSubUnits()) ids.push_back(regiment->GetId());
    ASSERT_EQ(ids.size(), 10u);
    EXPECT_EQ(ids.front(), CId(40, 3));
    EXPECT_EQ(ids.back(), CId(40, 12));
    EXPECT_EQ(GetRebelManager().GetRebelIdCounter(), 13);
    EXPECT_EQ(Game().FindRebelFactionOfUnit(army), &faction);
    // The faction is found where its army stands, although it has taken no province yet. A
    // province without one of its armies gives null.
    EXPECT_EQ(Game().FindRebelFactionInProvince(P(2)), &faction);
    EXPECT_EQ(Game().FindRebelFactionInProvince(P(3)), nullptr);
}

TEST_F(RevoltWorld, WithoutUnitTypesTheFactionRisesWithNoArmy) {
    Game();
    // KAL, with no unit types of its own, holds G and H; H's land neighbour
    // is G and KAL has no capital.
    Own("KAL", {7, 8});
    const CRebelType& type = AddType("peasants", "area = nation\r\n");
    GetRebelManager().SpawnRebels(P(8), type, 3, CCountryTag());
    ASSERT_EQ(Game().GetRebelFactions().size(), 1u);
    EXPECT_TRUE(Game().GetRebelFactions()[0]->GetArmyIds().empty());
    // Its next day ends it: nothing to hold, no army.
    Game().GetRebelFactions()[0]->DailyUpdate();
    EXPECT_TRUE(Game().GetRebelFactions()[0]->IsFinished());
}

// The faction is picked by owner and by friend together. Risings in provinces 1 and 3 share the
// owner VEL and no friend, so one faction ends up with two armies. A rising in province 4 belongs
// to ORM and starts another.
TEST_F(RevoltWorld, ARisingJoinsTheFactionOfItsCauseUnlessItServesAnotherFriend) {
    Game();
    const CRebelType& type = AddType("peasants", "area = nation\r\n");
    GetRebelManager().SpawnRebels(P(1), type, 1, CCountryTag());
    GetRebelManager().SpawnRebels(P(3), type, 1, CCountryTag());
    ASSERT_EQ(Game().GetRebelFactions().size(), 1u);
    EXPECT_EQ(Game().GetRebelFactions()[0]->GetArmyIds().size(), 2u);
    // Another owner: another faction of the nation area.
    GetRebelManager().SpawnRebels(P(4), type, 1, CCountryTag());
    EXPECT_EQ(Game().GetRebelFactions().size(), 2u);
    // A friend no army of VEL's faction serves starts a faction of its own.
    GetRebelManager().SpawnRebels(P(2), type, 1, Tag("TAM"));
    ASSERT_EQ(Game().GetRebelFactions().size(), 3u);
    EXPECT_EQ(Game().GetRebelFactions()[2]->GetFriendTag(), Tag("TAM"));
    // The same friend again joins that one, the last of the cause.
    GetRebelManager().SpawnRebels(P(1), type, 1, Tag("TAM"));
    EXPECT_EQ(Game().GetRebelFactions().size(), 3u);
    EXPECT_EQ(Game().GetRebelFactions()[2]->GetArmyIds().size(), 2u);
}

struct SAreaCase {
    const char* name;
    const char* area;
    int32_t second;  // the province of the second rising
    bool joins;
};

class RevoltArea : public RevoltWorld, public ::testing::WithParamInterface<SAreaCase> {};

// The first rising is always in province 1: owner VEL, culture ostran, religion aurelic. The
// second joins it only if it matches in what the type's area names.
TEST_P(RevoltArea, ARisingJoinsAFactionAtHomeByTheTypesArea) {
    const SAreaCase& c = GetParam();
    Game();
    // Each change spoils one property of one province. Province 4 keeps its religion but not its
    // culture, so it joins by religion and not by culture. Province 3 keeps its owner but not its
    // culture, so nation_culture refuses it. Province 5 has another religion. Provinces 2 and 6
    // are left as they were.
    P(4).SetCulture(Culture("kelt"), false);
    P(5).SetReligion(Religion("umbral"), false);
    P(3).SetCulture(Culture("dravesh"), false);
    const CRebelType& type = AddType("cause", (std::string("area = ") + c.area + "\r\n").c_str());
    GetRebelManager().SpawnRebels(P(1), type, 1, CCountryTag());
    GetRebelManager().SpawnRebels(P(c.second), type, 1, CCountryTag());
    EXPECT_EQ(Game().GetRebelFactions().size(), c.joins ? 1u : 2u);
}

// The last case uses an area word that is none of those tested above it. Such a type joins
// nothing, even in a province with the same owner, culture and religion, so every rising starts
// its own faction.
INSTANTIATE_TEST_SUITE_P(Areas, RevoltArea,
                         ::testing::Values(SAreaCase{"NationSameOwner", "nation", 2, true},
                                           SAreaCase{"NationOtherOwner", "nation", 6, false},
                                           SAreaCase{"CultureAcrossOwners", "culture", 6, true},
                                           SAreaCase{"CultureOther", "culture", 4, false},
                                           SAreaCase{"NationCultureOtherCulture", "nation_culture", 3, false},
                                           SAreaCase{"NationCultureSame", "nation_culture", 2, true},
                                           SAreaCase{"ReligionAcrossOwners", "religion", 4, true},
                                           SAreaCase{"ReligionOther", "religion", 5, false},
                                           SAreaCase{"NationReligionOtherOwner", "nation_religion", 4, false},
                                           SAreaCase{"OtherNeverJoins", "anywhere", 2, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- army names -------------------------------------------------------------------

struct SOrdinalCase {
    int32_t number;
    const char* text;
};

class RevoltOrdinal : public ::testing::TestWithParam<SOrdinalCase> {};

// The numbers 11, 12 and 13 themselves take TH. The other cases go by the last digit, so 21 gives
// 21ST and 111 gives 111ST.
TEST_P(RevoltOrdinal, OnlyElevenToThirteenTakeThOutOfTurn) {
    EXPECT_EQ(CRebelFaction::GetArmyOrdinal(GetParam().number), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Numbers, RevoltOrdinal,
                         ::testing::Values(SOrdinalCase{1, "1ST"}, SOrdinalCase{2, "2ND"}, SOrdinalCase{3, "3RD"},
                                           SOrdinalCase{4, "4TH"}, SOrdinalCase{11, "11TH"},
                                           SOrdinalCase{12, "12TH"}, SOrdinalCase{13, "13TH"},
                                           SOrdinalCase{21, "21ST"}, SOrdinalCase{22, "22ND"},
                                           SOrdinalCase{111, "111ST"}, SOrdinalCase{112, "112ND"}),
                         [](const auto& info) { return "N" + std::to_string(info.param.number); });

// Three risings in one province join one faction and are numbered in turn. Deleting the middle
// army frees the number 2, and the next name takes that gap instead of going on to 4.
TEST_F(RevoltWorld, ANewArmyTakesTheFirstFreeNumber) {
    Game();
    const CRebelType& type = AddType("peasants", "area = nation\r\n");
    for (int i = 0; i < 3; ++i) GetRebelManager().SpawnRebels(P(1), type, 1, CCountryTag());
    CRebelFaction& faction = *Game().GetRebelFactions()[0];
    std::vector<CArmy*> armies = faction.GetUnits();
    ASSERT_EQ(armies.size(), 3u);
    const std::string text = faction.GetArmyText();
    EXPECT_EQ(armies[0]->GetName(), "1ST " + text);
    EXPECT_EQ(armies[2]->GetName(), "3RD " + text);
    // The pointer to the deleted army stays in the local vector and must not be used after this
    // line. The check below asks only the faction.
    DeleteUnit(*armies[1]);
    EXPECT_EQ(faction.GenerateArmyName(), "2ND " + text);
}

// The day log hears every rising with the type that rose: the one asked, or
// the one the province fits when none was (the manager's own note keeps that
// one empty), and its regiments, at least one.
class CRisingDayLog : public CCountryDayLog {
public:
    // Puts a rising into one string, as in "1 peasants 3" for province, type and regiments, so
    // that a whole run can be compared with a single list.
    void RebelsRose(const CProvince& province, const CRebelType& type, int32_t regiments) override {
        risings.push_back(std::to_string(province.GetId()) + " " + type.GetName() + " " + std::to_string(regiments));
    }
    std::vector<std::string> risings;
};

TEST_F(RevoltWorld, TheDayLogHearsEachRisingWithTheTypeThatRose) {
    Game();
    const CRebelType& peasants = AddType("peasants", "area = nation spawn_chance = { factor = 1 }\r\n");
    AddType("zealots", "area = nation spawn_chance = { factor = 2 }\r\n");
    CRisingDayLog log;
    SetCountryDayLog(&log);
    GetRebelManager().SpawnRebels(P(1), peasants, 3, CCountryTag());
    // No type is named and the size is 0. The province has to fit a type, and zealots with a
    // factor of 2 are expected over peasants with 1. The size of 0 is reported as one regiment.
    GetRebelManager().SpawnRebelsOfFittingType(P(4), 0, CCountryTag());
    // The log is a local object, so it is taken out before the checks and before TearDown, when a
    // call through the old pointer would reach a destroyed object.
    SetCountryDayLog(nullptr);
    EXPECT_EQ(log.risings, (std::vector<std::string>{"1 peasants 3", "4 zealots 1"}));
    // The game's run counts each rising under the type that rose.
    EXPECT_EQ(Game().GetRunCounts().GetRisings(), (std::map<std::string, int64_t>{{"peasants", 1}, {"zealots", 1}}));
    ASSERT_EQ(GetRebelManager().GetRecordedRisings().size(), 2u);
    // The manager's record keeps the type as it was asked for, which is empty here, although the
    // day log and the run counts both name zealots.
    EXPECT_EQ(GetRebelManager().GetRecordedRisings()[1].type, "");
}

// --- the roll ---------------------------------------------------------------------

TEST_F(RevoltWorld, WithoutRiskNoProvinceEverRevolts) {
    Game();
    AddType("peasants", "area = nation spawn_chance = { factor = 1 }\r\n");
    for (int32_t id = 1; id <= 3; ++id) P(id).SetRevoltRisk(CFixedPoint(0), false);
    // Confirms that the provinces really have no risk, because the empty result after 500 rolls
    // would otherwise prove little.
    ASSERT_EQ(P(1).GetRevoltRisk(), CFixedPoint(0));
    for (int month = 0; month < 500; ++month) GetRebelManager().RollRevolts(Country("VEL"), 0);
    EXPECT_TRUE(Game().GetRebelFactions().empty());
    // An extra whole point of risk every roll raises some (the rolls stop at
    // the first: each rising after it only adds armies to walk).
    for (int month = 0; month < 500 && Game().GetRebelFactions().empty(); ++month)
        GetRebelManager().RollRevolts(Country("VEL"), 10);
    EXPECT_FALSE(Game().GetRebelFactions().empty());
}

TEST_F(RevoltWorld, TheDailyCheckRollsOnTheCountrysOwnDayOfEachDateAsked) {
    // Without risk nothing rises, but every province still draws: the draws
    // show whether the roll ran. The dates alternate so that a day and month
    // kept from an earlier date would roll on the wrong one.
    for (int32_t id = 1; id <= 3; ++id) {
        P(id).SetRevoltRisk(CFixedPoint(0), false);
        // The city size is set to the threshold so that all three provinces of VEL take part in
        // the roll. The expected count of three draws depends on it.
        P(id).SetCitySize(CFixedPoint(CProvince::kCitySize), false, false);
    }
    const int32_t index = Country("VEL").GetTag().GetIndex();
    // Sets the date, runs the daily check and returns how many random draws it made. Comparing the
    // counter before and after keeps earlier draws out of the result.
    const auto drawsOn = [this](const char* date) {
        Game().SetCurrentDate(CKT7Date(date));
        const int32_t before = GameRandomDrawCount;
        GetRebelManager().DailyRevoltCheck(Country("VEL"));
        return GameRandomDrawCount - before;
    };
    // The roll day counts from 0 and the written date from 1, hence the + 1. With an index of 40
    // the dates would be 10 January, 11 January and 13 February. The modulo in the next line wraps
    // a roll on the 31st round to the 1st, so the date stays within January and is still a day
    // without a roll.
    const std::string january = "1450.1." + std::to_string(index % 31 + 1);
    const std::string nextDay = "1450.1." + std::to_string((index + 1) % 31 + 1);
    const std::string february = "1450.2." + std::to_string(index % 28 + 1);
    EXPECT_EQ(drawsOn(nextDay.c_str()), 0);
    EXPECT_EQ(drawsOn(january.c_str()), 3);
    EXPECT_EQ(drawsOn(nextDay.c_str()), 0);
    EXPECT_EQ(drawsOn(january.c_str()), 3);
    EXPECT_EQ(drawsOn(february.c_str()), 3);
    EXPECT_EQ(drawsOn(nextDay.c_str()), 0);
}

}  // namespace

namespace {

// --- independence and defection ---------------------------------------------------

struct SIndependenceChanceCase {
    const char* name;
    size_t held;
    size_t all;
    int32_t chance;
};

class IndependenceChance : public ::testing::TestWithParam<SIndependenceChanceCase> {};

// The chance is 15 times the provinces held, divided by all of them. One of two gives 7.5, which
// goes to the even 8, and one of ten gives 1.5, which goes to 2. With no provinces to receive the
// chance is 0, so the division by zero must not be reached.
TEST_P(IndependenceChance, IsFifteenPercentOfTheShareHeldTakenToTheEvenInteger) {
    const SIndependenceChanceCase& c = GetParam();
    EXPECT_EQ(CRebelFaction::GetIndependenceChance(c.held, c.all), c.chance);
}

INSTANTIATE_TEST_SUITE_P(Shares, IndependenceChance,
                         ::testing::Values(SIndependenceChanceCase{"HalfHeldIsEight", 1, 2, 8},
                                           SIndependenceChanceCase{"AllHeld", 3, 3, 15},
                                           SIndependenceChanceCase{"NoneToReceive", 0, 0, 0},
                                           SIndependenceChanceCase{"OneOfTen", 1, 10, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// --- the saved block --------------------------------------------------------------

TEST_F(RevoltWorld, TheFactionBlockIsWrittenInKeyOrderAndReadsBackTheSame) {
    Game();
    const CRebelType& type = AddType("peasants", "area = nation\r\n");
    GetRebelManager().SpawnRebels(P(2), type, 2, CCountryTag());
    CRebelFaction& faction = *Game().GetRebelFactions()[0];
    faction.SetName("Velmar Peasants");
    // Adds the province to the faction's list, so the written block has a "provinces" entry to
    // check. The home in "province" comes from the rising itself.
    faction.OnSiegeWon(P(2));
    const std::string written = WriteText(faction);
    EXPECT_EQ(written, "id={\n    id=1\n    type=40\n}\ntype=\"peasants\"\nname=\"Velmar Peasants\"\n"
                       "country=\"VEL\"\nculture=ostran\nreligion=aurelic\nprovince=2\n"
                       "army={\n    id=2\n    type=40\n}\nprovinces={\n    2 }\n}\n");
    // Read into a faction of no armies of its own (a faction deletes its
    // armies when it goes): the same bytes again.
    CRebelFaction copy;
    EXPECT_TRUE(ReadFromText(copy, written).empty());
    EXPECT_EQ(WriteText(copy), written);
    EXPECT_EQ(copy.GetLoadFault(), nullptr);
    // The copy now names the same army as the faction it was read from. Letting go of it here
    // keeps the copy's destructor from deleting an army that the first faction still holds.
    copy.ForgetHoldings();
}

struct SDroppedFactionCase {
    const char* name;
    const char* block;
};

class DroppedFaction : public RevoltWorld, public ::testing::WithParamInterface<SDroppedFactionCase> {};

// Loads a complete faction first to show that such a block is accepted, then loads one with a
// single thing wrong. The list must be empty after the second load, so neither the faulty faction
// nor the one from the first load may remain.
TEST_P(DroppedFaction, AFactionNamingWhatTheGameLacksIsLeftOutOfTheLoad) {
    AddType("peasants", "area = nation\r\n");
    Game();
    const std::string whole = "rebel_faction={ id={ id=1 type=40 } type=\"peasants\" country=\"VEL\" "
                              "culture=ostran religion=aurelic province=2 }\r\n";
    CInput good = CInput::Text(whole, "save.txt");
    ASSERT_TRUE(Game().Load(*good));
    EXPECT_EQ(Game().GetRebelFactions().size(), 1u);
    // Capturing starts only after the first load, so the message looked for can only come from the
    // faulty block.
    CLogCapture capture;
    CInput input = CInput::Text(std::string("rebel_faction={ id={ id=1 type=40 } ") + GetParam().block + " }\r\n",
                                "save.txt");
    ASSERT_TRUE(Game().Load(*input));
    EXPECT_TRUE(Game().GetRebelFactions().empty());
    bool logged = false;
    for (const SCapturedLogLine& line : capture.Lines())
        logged = logged || line.text.find("dropped from savegame") != std::string::npos;
    EXPECT_TRUE(logged);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, DroppedFaction,
    ::testing::Values(
        SDroppedFactionCase{"UnknownType", "type=\"bandits\" culture=ostran religion=aurelic province=2"},
        SDroppedFactionCase{"NoType", "culture=ostran religion=aurelic province=2"},
        SDroppedFactionCase{"UnknownCulture", "type=\"peasants\" culture=elvish religion=aurelic province=2"},
        SDroppedFactionCase{"UnknownReligion", "type=\"peasants\" culture=ostran religion=sunfire province=2"},
        SDroppedFactionCase{"UnknownGovernment",
                            "type=\"peasants\" culture=ostran religion=aurelic government=junta province=2"},
        SDroppedFactionCase{"HomeOutsideTheMap", "type=\"peasants\" culture=ostran religion=aurelic province=99"},
        SDroppedFactionCase{"HomeZero", "type=\"peasants\" culture=ostran religion=aurelic province=0"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// VEL holds A to C, ORM D and E, TAM F; all of one culture, which TAM's
// people share. Separatists of VEL join a country of their culture.
class DefectionWorld : public RevoltWorld {
protected:
    // TAM is the only one of the three countries with ostran as its primary culture, while the
    // provinces are all ostran. A defecting province of VEL therefore has one possible
    // destination, and the tests can name it.
    void SetUp() override {
        RevoltWorld::SetUp();
        Country("TAM").SetPrimaryCulture(Culture("ostran"));
        Country("ORM").SetPrimaryCulture(Culture("kelt"));
        Country("VEL").SetPrimaryCulture(Culture("kelt"));
        Game().SetCurrentDate(CKT7Date("1450.6.1"));
        // The delay of 12 is in months. From 1450.1.1 to 1450.6.1 is 5 months, too short, and from
        // 1440.1.1 it is 125, long enough. The tests below use these two dates.
        m_type = &AddType("separatists", "area = nation defection = culture defect_delay = 12\r\n");
        m_faction = Game().CreateRebelFaction(P(1), *m_type, 1, std::string(), CCountryTag());
    }
    // The rebels took the province on the date (recorded in its history).
    void Take(int32_t id, const char* date) {
        // The date goes into the province's history, from which the time held is measured. The
        // change of controller alone does not enter the faction's list; the call after it does,
        // and the order of these calls is the order in which the faction walks its provinces.
        P(id).SetController(Tag("REB"), CKT7Date(date), true);
        m_faction->OnSiegeWon(P(id));
    }
    const CRebelType* m_type = nullptr;
    CRebelFaction* m_faction = nullptr;
};

// Province 1 was taken too recently and stands first in the list, so the month's walk ends there.
// Province 3 has been held for more than ten years and would qualify, but it is never reached.
TEST_F(DefectionWorld, AProvinceHeldShorterThanTheDelayStopsTheWholeMonth) {
    ASSERT_NE(m_faction, nullptr);
    Take(1, "1450.1.1");
    Take(3, "1440.1.1");
    m_faction->MonthlyUpdate();
    EXPECT_EQ(P(3).GetOwnerTag(), Tag("VEL"));
    EXPECT_EQ(P(1).GetOwnerTag(), Tag("VEL"));
}

// The same two provinces in the other order: province 3 comes first and defects before province 1
// stops the walk. Swapping the two Take calls would turn this into the test above.
TEST_F(DefectionWorld, AProvinceHeldLongEnoughDefectsToTheCountryOfItsCulture) {
    ASSERT_NE(m_faction, nullptr);
    Take(3, "1440.1.1");
    Take(1, "1450.1.1");
    m_faction->MonthlyUpdate();
    EXPECT_EQ(P(3).GetOwnerTag(), Tag("TAM"));
    EXPECT_EQ(P(3).GetControllerTag(), Tag("TAM"));
    EXPECT_EQ(P(1).GetOwnerTag(), Tag("VEL"));
}

TEST_F(DefectionWorld, AnOwnerOfOneCityIsAnnexedInstead) {
    ASSERT_NE(m_faction, nullptr);
    // Moves province 3 from VEL to KAL, whose only province it then is. Losing it leaves KAL with
    // none, so it is annexed.
    Own("KAL", {3});
    Country("KAL").SetPrimaryCulture(Culture("kelt"));
    Take(3, "1440.1.1");
    m_faction->MonthlyUpdate();
    EXPECT_EQ(P(3).GetOwnerTag(), Tag("TAM"));
    EXPECT_EQ(Country("KAL").GetNumOfProvinces(), 0);
}

}  // namespace

namespace {

// --- rebel armies in the field --------------------------------------------------------
//
// VEL holds A to C, ORM D and E, TAM F. Rebels of VEL rise in B (its capital)
// with two regiments.
class RebelFieldWorld : public RevoltWorld {
protected:
    void SetUp() override {
        RevoltWorld::SetUp();
        Game().SetCurrentDate(CKT7Date("1450.6.1"));
        // The areas follow from who owns what, so a test that hands out provinces after this SetUp
        // has to build them again.
        BuildOwnerAreas();
    }
    // Adds a type with the given body and raises two regiments of it, by default in VEL's capital.
    // The type name is fixed, so a test calls this once. The check on the count guards the index 0
    // below; it is an EXPECT because gtest's fatal ASSERT cannot be used in a function that
    // returns a value.
    CRebelFaction& Rise(const char* body, int32_t province = 2, const CCountryTag& friendTag = CCountryTag()) {
        const CRebelType& type = AddType("field_rebels", body);
        GetRebelManager().SpawnRebels(P(province), type, 2, friendTag);
        EXPECT_EQ(Game().GetRebelFactions().size(), 1u);
        return *Game().GetRebelFactions()[0];
    }
public:
    // Public because the free functions that change the world for the end cases call it from
    // outside the fixture. It expects a faction with an army: at(0) throws on an empty list.
    static CArmy& FirstArmy(const CRebelFaction& faction) { return *faction.GetUnits().at(0); }
};

// What ends a faction on its day, and what does not.
struct SFieldEndCase {
    const char* name;
    const char* body;
    // Run after the rising and before the daily update, so each case starts from a living faction
    // and changes one thing about it.
    void (*change)(CRebelFaction& faction);
    bool finished;
};

class RebelFieldEnd : public RebelFieldWorld, public ::testing::WithParamInterface<SFieldEndCase> {};

TEST_P(RebelFieldEnd, TheDayEndsAFactionWhoseCauseIsGone) {
    CRebelFaction& faction = Rise(GetParam().body);
    GetParam().change(faction);
    faction.DailyUpdate();
    EXPECT_EQ(faction.IsFinished(), GetParam().finished);
}

// VEL loses all its land to ORM. A faction of the nation area has lost its country and ends, while
// one of the culture area still has its ostran people in province 2 and goes on.
void AnnexVel(CRebelFaction&) {
    RebelFieldWorld::Own("ORM", {1, 2, 3});
    RebelFieldWorld::P(2).SetCulture(RebelFieldWorld::Culture("ostran"), false);
}
// TAM holds province 6, so the nation the rebels want exists and their cause is done. KAL in the
// next function holds nothing, and the faction goes on.
void NationBack(CRebelFaction& faction) { faction.SetIndependenceTag(RebelFieldWorld::Tag("TAM")); }
void NationStillGone(CRebelFaction& faction) { faction.SetIndependenceTag(RebelFieldWorld::Tag("KAL")); }
// The leader lives, but the army it led is gone.
void LeaderLosesArmy(CRebelFaction& faction) {
    // Static, because the daily update looks the leader up by its id after this function has
    // returned. The leader is given to no army, which is what sets this case apart from the one
    // below.
    static CLeader leader;
    AssignLeaderId(leader);
    faction.SetLeaderId(leader.GetId());
}
void LeaderLeads(CRebelFaction& faction) {
    static CLeader leader;
    AssignLeaderId(leader);
    faction.SetLeaderId(leader.GetId());
    RebelFieldWorld::FirstArmy(faction).SetLeader(&leader);
}
// An id that no leader in this test has been given. The faction ends although its type does not
// set disband_on_leader_death, so a lost leader and a leader without an army are separate rules.
void LeaderGone(CRebelFaction& faction) { faction.SetLeaderId(CId(CLeader::kIdType, 9999)); }
// The faction never had a leader. Even with disband_on_leader_death set, that does not count as
// having lost one.
void Nothing(CRebelFaction&) {}

INSTANTIATE_TEST_SUITE_P(
    Causes, RebelFieldEnd,
    ::testing::Values(SFieldEndCase{"AnnexedNation", "area = nation\r\n", AnnexVel, true},
                      SFieldEndCase{"AnnexedCultureKeepsOn", "area = culture\r\n", AnnexVel, false},
                      SFieldEndCase{"NationBack", "area = culture\r\n", NationBack, true},
                      SFieldEndCase{"NationStillLandless", "area = culture\r\n", NationStillGone, false},
                      SFieldEndCase{"LeaderWithoutArmy", "area = nation disband_on_leader_death = yes\r\n",
                                    LeaderLosesArmy, true},
                      SFieldEndCase{"LeaderInCommand", "area = nation disband_on_leader_death = yes\r\n",
                                    LeaderLeads, false},
                      SFieldEndCase{"LeaderNoMore", "area = nation\r\n", LeaderGone, true},
                      SFieldEndCase{"NoLeaderGiven", "area = nation disband_on_leader_death = yes\r\n", Nothing,
                                    false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RebelFieldWorld, AnArmyAmongFriendsWithNowhereToGoIsDeleted) {
    Country("TAM").SetPrimaryCulture(Culture("ostran"));
    // Nation rebels of VEL standing in TAM's F, their home there too: no
    // weight anywhere, and nothing of theirs to go back to.
    CRebelFaction& faction = Rise("area = nation\r\n", 2, Tag("TAM"));
    CArmy& army = FirstArmy(faction);
    // Both the army and the home are moved to TAM's province. With the home left in B the army
    // would have somewhere to go back to and would not be deleted.
    army.SetLocation(&P(6));
    faction.SetHomeProvince(&P(6));
    // This update deletes the army, so the reference above must not be used after it. The checks
    // look at the faction's list and at REB's units, since the army has to leave both.
    faction.DailyUpdate();
    EXPECT_TRUE(faction.GetArmyIds().empty());
    EXPECT_TRUE(Country("REB").GetUnits().empty());
}

// Every province weighs the same to rebels in B; ORM holds A. B itself lies
// no step away and weighs half, as D two steps off does: C beside it wins.
struct SFieldWeightCase {
    const char* name;
    int32_t factor;
    int32_t target;
};

class RebelFieldWeight : public RebelFieldWorld, public ::testing::WithParamInterface<SFieldWeightCase> {};

TEST_P(RebelFieldWeight, AProvinceOffTheBorderWeighsHalf) {
    const SFieldWeightCase& c = GetParam();
    Own("VEL", {4});
    Own("ORM", {1});
    // The owners have changed since SetUp built the areas. VEL now holds B, C and D, so the area
    // has to be rebuilt before the army looks for targets in it.
    BuildOwnerAreas();
    const std::string body = "area = nation movement_evaluation = { factor = " + std::to_string(c.factor) + " }\r\n";
    CRebelFaction& faction = Rise(body.c_str());
    const int32_t draws = GameRandomDrawCount;
    const CProvince* target = faction.ChooseTarget(&FirstArmy(faction));
    // Choosing costs exactly one random draw whether a target is found or not. Another number of
    // draws would shift the random sequence for whatever draws next.
    EXPECT_EQ(GameRandomDrawCount, draws + 1);
    EXPECT_EQ(target ? target->GetId() : 0, c.target);
    // The daily update chooses again and turns the choice into a march. With a factor of 300, C
    // counts 300 against 150 for B and D, so the path is the single step to 3; with a factor of 0
    // there is no target and the path stays empty.
    faction.DailyUpdate();
    EXPECT_EQ(FirstArmy(faction).GetPath(), c.target ? std::vector<int32_t>{c.target} : std::vector<int32_t>{});
}

INSTANTIATE_TEST_SUITE_P(Weights, RebelFieldWeight,
                         ::testing::Values(SFieldWeightCase{"NeighbourBeatsSelfAndFar", 300, 3},
                                           SFieldWeightCase{"NothingAboveZero", 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RebelFieldWorld, AnArmyWithoutRegimentsChoosesNoTargetAndDrawsNothing) {
    // The type would give every province a weight above zero, so the missing target can only be
    // due to the empty army.
    CRebelFaction& faction = Rise("area = nation smart = yes reinforcing = yes movement_evaluation = { factor = 5 }\r\n");
    CArmy& army = FirstArmy(faction);
    while (army.GetSubUnitCount() > 0) army.RemoveSubUnit(*army.GetSubUnits().begin());
    const int32_t draws = GameRandomDrawCount;
    EXPECT_EQ(faction.ChooseTarget(&army), nullptr);
    // Unlike a search that ends without a target, an army without regiments is turned away before
    // the draw.
    EXPECT_EQ(GameRandomDrawCount, draws);
}

}  // namespace

namespace {

// --- provinces handed back --------------------------------------------------------------
//
// Culture rebels of VEL (ostran, as every province is) hold C (3) and A (1);
// VEL's own culture is kelt, so VEL is no friend of theirs until it takes
// ostran as its own. A second faction, of religion rebels risen in ORM's E,
// comes first in the game's list; its army may stand in C. The faction's
// own army may serve VEL as its friend, which makes VEL a friend too.
struct SHandBackCase {
    const char* name;
    bool ownerFriendly;
    bool otherFactionInC;
    // False by default, so the cases that do not concern the army's friend can leave it out.
    bool armyServesOwner = false;
};

class RebelHandBack : public RebelFieldWorld, public ::testing::WithParamInterface<SHandBackCase> {};

TEST_P(RebelHandBack, AProvinceOfAFriendlyOwnerGoesBackToItAndLeavesTheList) {
    const SHandBackCase& c = GetParam();
    Country("VEL").SetPrimaryCulture(Culture("kelt"));
    const CRebelType& zealots = AddType("hand_back_zealots", "area = religion\r\n");
    // The religion rebels must rise before the culture rebels, because the test relies on them
    // being first in the game's list. A lookup by province that takes the first faction standing
    // there would then find the wrong one.
    GetRebelManager().SpawnRebels(P(5), zealots, 1, CCountryTag());
    const CRebelType& type = AddType("hand_back_separatists", "area = culture defection = culture\r\n");
    GetRebelManager().SpawnRebels(P(2), type, 1, CCountryTag());
    ASSERT_EQ(Game().GetRebelFactions().size(), 2u);
    CRebelFaction& other = *Game().GetRebelFactions()[0];
    CRebelFaction& faction = *Game().GetRebelFactions()[1];
    // Taken before any army stood there: the faction takes them itself.
    for (int32_t id : {3, 1}) {
        P(id).SetController(Tag("REB"), CKT7Date("1450.1.1"), true);
        faction.OnSiegeWon(P(id));
    }
    ASSERT_EQ(faction.GetProvinces(), (std::vector<int32_t>{3, 1}));
    // Moved only after the provinces were taken, so that their place in the second faction's list
    // is settled before the other army stands in C.
    if (c.otherFactionInC) FirstArmy(other).SetLocation(&P(3));
    if (c.ownerFriendly) Country("VEL").SetPrimaryCulture(Culture("ostran"));
    if (c.armyServesOwner) FirstArmy(faction).SetFriendTag(Tag("VEL"));
    // Either route makes VEL a friend: sharing the rebels' culture, or being served by one of
    // their armies. The checks below depend on the outcome and not on the route.
    const bool friendly = c.ownerFriendly || c.armyServesOwner;
    ASSERT_EQ(faction.IsFriendlyTag(Tag("VEL")), friendly);

    // One day later than the date from SetUp. A province handed back must carry this date in its
    // history, while one still held keeps 1450.1.1.
    Game().SetCurrentDate(CKT7Date("1450.6.2"));
    faction.DailyUpdate();
    const CCountryTag holder = friendly ? Tag("VEL") : Tag("REB");
    for (int32_t id : {3, 1}) {
        EXPECT_EQ(P(id).GetControllerTag(), holder) << id;
        EXPECT_EQ(CProvince::GetControllerChangeDate(P(id).GetHistory(), holder),
                  CKT7Date(friendly ? "1450.6.2" : "1450.1.1"))
            << id;
    }
    // What the faction no longer holds leaves its list that day, whichever
    // faction's army stands in the province.
    EXPECT_EQ(faction.GetProvinces(), friendly ? std::vector<int32_t>{} : (std::vector<int32_t>{3, 1}));
    EXPECT_TRUE(other.GetProvinces().empty());
}

// Held provinces of two owners, in turn: only the friend's go back.
TEST_F(RebelFieldWorld, OnlyTheProvincesOfAFriendlyOwnerGoBackWhenOwnersAlternate) {
    Country("VEL").SetPrimaryCulture(Culture("kelt"));
    Country("ORM").SetPrimaryCulture(Culture("kelt"));
    const CRebelType& type = AddType("alternating_separatists", "area = culture defection = culture\r\n");
    GetRebelManager().SpawnRebels(P(2), type, 1, CCountryTag());
    ASSERT_EQ(Game().GetRebelFactions().size(), 1u);
    CRebelFaction& faction = *Game().GetRebelFactions()[0];
    for (int32_t id : {3, 4, 1, 5}) {
        P(id).SetController(Tag("REB"), CKT7Date("1450.1.1"), true);
        faction.OnSiegeWon(P(id));
    }
    ASSERT_EQ(faction.GetProvinces(), (std::vector<int32_t>{3, 4, 1, 5}));
    // Both countries have kelt as their culture, so serving ORM is the one thing that makes an
    // owner friendly here.
    FirstArmy(faction).SetFriendTag(Tag("ORM"));
    Game().SetCurrentDate(CKT7Date("1450.6.2"));
    faction.DailyUpdate();
    EXPECT_EQ(P(3).GetControllerTag(), Tag("REB"));
    EXPECT_EQ(P(4).GetControllerTag(), Tag("ORM"));
    EXPECT_EQ(P(1).GetControllerTag(), Tag("REB"));
    EXPECT_EQ(P(5).GetControllerTag(), Tag("ORM"));
    EXPECT_EQ(faction.GetProvinces(), (std::vector<int32_t>{3, 1}));
}

INSTANTIATE_TEST_SUITE_P(Owners, RebelHandBack,
                         ::testing::Values(SHandBackCase{"HostileOwnerStaysTaken", false, false},
                                           SHandBackCase{"FriendlyOwner", true, false},
                                           SHandBackCase{"FriendlyOwnerBesideAnotherFaction", true, true},
                                           SHandBackCase{"OwnerTheArmyServes", false, false, true},
                                           SHandBackCase{"OwnerTheArmyServesBesideAnotherFaction", false, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// --- weights by the type's conditions ---------------------------------------------------
//
// The map's tests run without the script keywords: "province_id" gets a class
// of its own here (the scope's province is the value), as the sample data's
// movement blocks name conditions of the scope's province.
class CFieldProvinceIdTrigger : public CIntTrigger {
public:
    // True when the scope's province is the number written in the script, so "province_id = 4"
    // holds for province 4 alone.
    bool Evaluate(CEventScope& scope) const override { return scope.GetProvince() == GetValue(); }
};

std::unique_ptr<CTrigger> MakeFieldProvinceIdTrigger() { return std::make_unique<CFieldProvinceIdTrigger>(); }

// VEL holds B to D, ORM A. Rebels in B weigh every province 100, D (two
// steps off) 100 x `far` and C (beside B) 100 x `near`: off the border a
// weight halves; B itself, no neighbour of its own, counts 50.
struct SFieldConditionWeightCase {
    const char* name;
    const char* far;
    const char* near;
    int32_t farWeight;   // thousandths, before halving
    int32_t nearWeight;
    int32_t target;
};

class RebelFieldConditionWeight : public RebelFieldWorld,
                                  public ::testing::WithParamInterface<SFieldConditionWeightCase> {
protected:
    void SetUp() override {
        // The keyword must be registered before a test reads a type that uses it, since the
        // condition is built while the body is read. The assertion makes sure no class is there
        // already that this one would replace.
        RebelFieldWorld::SetUp();
        ASSERT_FALSE(HasTriggerClass(KW_PROVINCE_ID));
        RegisterTriggerClass(KW_PROVINCE_ID, MakeFieldProvinceIdTrigger);
    }
    void TearDown() override {
        // The registration is not tied to the fixture object. Left in place, it would fail the
        // assertion in SetUp for the next case.
        UnregisterTriggerClass(KW_PROVINCE_ID);
        RebelFieldWorld::TearDown();
    }
};

TEST_P(RebelFieldConditionWeight, TheWeightOffTheBorderCountsHalf) {
    const SFieldConditionWeightCase& c = GetParam();
    Own("VEL", {4});
    Own("ORM", {1});
    BuildOwnerAreas();
    // The first modifier applies only to D and the second only to C, because each carries its own
    // province condition. B matches neither and keeps the plain 100.
    const std::string body = std::string("area = nation movement_evaluation = { factor = 100 "
                                         "modifier = { factor = ") +
                             c.far + " province_id = 4 } modifier = { factor = " + c.near +
                             " province_id = 3 } }\r\n";
    CRebelFaction& faction = Rise(body.c_str());
    CEventScope scope(0);
    // Checks the weights before halving, so a wrong target below points to the choice and not to
    // the script. They are in thousandths: 100 x 3 is 300000, and B's untouched 100 is 100000.
    for (const auto& [id, weight] : {std::pair{4, c.farWeight}, std::pair{3, c.nearWeight}, std::pair{2, 100000}}) {
        scope.SetProvince(id);
        EXPECT_EQ(faction.GetType()->GetMovementWeight(scope), weight) << id;
    }
    const CProvince* target = faction.ChooseTarget(&FirstArmy(faction));
    EXPECT_EQ(target ? target->GetId() : 0, c.target);
}

INSTANTIATE_TEST_SUITE_P(Weights, RebelFieldConditionWeight,
                         ::testing::Values(
                             // 300 two steps off counts 150: the neighbour's 200 wins.
                             SFieldConditionWeightCase{"NeighbourTwoHundredBeatsFarThreeHundred", "3", "2", 300000,
                                                       200000, 3},
                             // Halved, 500 still counts 250.
                             SFieldConditionWeightCase{"FarFiveHundredBeatsNeighbourTwoHundred", "5", "2", 500000,
                                                       200000, 4},
                             // Equal once halved: the earlier candidate (C, of
                             // the same area) keeps it.
                             SFieldConditionWeightCase{"FarFourHundredTiesAndTheEarlierKeepsIt", "4", "2", 400000,
                                                       200000, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
