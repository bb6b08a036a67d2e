// The live province: its fields and their reset, the accessors and setters
// with their limits, and the save block.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/Keywords.h"
#include "data/Random.h"
#include "map/ConstructionKinds.h"
#include "map/Port.h"
#include "map/ProvinceHistory.h"
#include "military/Combat.h"
#include "rules/Defines.h"
#include "rules/Flags.h"
#include "rules/TimedModifier.h"
#include "rules/Variables.h"
#include "source/map/ProvinceWorld.h"
#include "source/map/RecordingGraphicalMap.h"

namespace {

using ProvinceTest = CProvinceWorld;

// --- population bands and city size ---------------------------------------------------

struct SBandCase {
    const char* name;
    // Raw fixed point, 1000 to a person: 250000 is 250 people.
    int32_t size;
    bool colony, city;
    // One level per full hundred people, and never less than 1: 999.999 people give 9, 1999 give
    // 19, and 0.998 still gives 1.
    int32_t level;
};

class ProvinceBandTest : public CProvinceWorld, public ::testing::WithParamInterface<SBandCase> {};

TEST_P(ProvinceBandTest, CitySizeGivesBandAndColonyLevel) {
    const SBandCase& c = GetParam();
    P(1).SetCitySize(CFixedPoint(c.size), false, false);
    EXPECT_EQ(P(1).IsColony(), c.colony);
    EXPECT_EQ(P(1).IsCity(), c.city);
    EXPECT_EQ(P(1).IsPopulated(), c.colony || c.city);
    EXPECT_EQ(P(1).GetColonyLevel(), c.level);
}

// The cases stand on both sides of each border: a colony begins at raw 999, not at a whole person,
// and turns into a city at raw 1000000.
INSTANTIATE_TEST_SUITE_P(Bands, ProvinceBandTest,
                         ::testing::Values(SBandCase{"Empty998", 998, false, false, 1},
                                           SBandCase{"Colony999", 999, true, false, 1},
                                           SBandCase{"Colony250People", 250000, true, false, 2},
                                           SBandCase{"Colony999999", 999999, true, false, 9},
                                           SBandCase{"City1000People", 1000000, false, true, 10},
                                           SBandCase{"City1999People", 1999000, false, true, 19}),
                         [](const auto& info) { return std::string(info.param.name); });

struct SCitySizeCase {
    const char* name;
    // Both are raw sizes: the first is stored to set the scene, the second is the one under test.
    int32_t before, value;
    bool keepCity;
    int32_t stored;
};

class ProvinceCitySizeTest : public CProvinceWorld, public ::testing::WithParamInterface<SCitySizeCase> {};

TEST_P(ProvinceCitySizeTest, SetCitySizeHoldsTheValueToItsRange) {
    const SCitySizeCase& c = GetParam();
    // The first call never asks to keep a city, so the starting size is stored without that floor.
    P(1).SetCitySize(CFixedPoint(c.before), false, false);
    P(1).SetCitySize(CFixedPoint(c.value), false, c.keepCity);
    EXPECT_EQ(P(1).GetCitySize().GetRaw(), c.stored);
}

// The keep flag only holds up what is already a city: 2000 people cut to 500 stay at 1000, while a
// colony of 600 does drop to 500. Without the flag a city may shrink into a colony. The range
// itself runs from 0 to raw 999999000.
INSTANTIATE_TEST_SUITE_P(
    Limits, ProvinceCitySizeTest,
    ::testing::Values(SCitySizeCase{"KeptCity", 2000000, 500000, true, 1000000},
                      SCitySizeCase{"ColonyNotKept", 600000, 500000, true, 500000},
                      SCitySizeCase{"CityNotKeptWithoutFlag", 2000000, 500000, false, 500000},
                      SCitySizeCase{"AboveTheMost", 0, 1000000000, false, 999999000},
                      SCitySizeCase{"BelowZero", 5000, -1, false, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// A raw -1 is the smallest negative there is, so even a thousandth below zero must be caught. The
// false keeps these changes out of the province's history.
TEST_F(ProvinceTest, ValueSettersHoldNegativesAtZero) {
    CProvince& p = P(2);
    p.SetBaseTax(CFixedPoint(-1), false);
    p.SetManpower(CFixedPoint(-1), false);
    p.SetRevoltRisk(CFixedPoint(-1), false);
    p.SetNativeSize(CFixedPoint(-1), false);
    p.SetNativeFerocity(-3, false);
    p.SetNativeHostileness(-3, false);
    EXPECT_EQ(p.GetBaseTax().GetRaw(), 0);
    EXPECT_EQ(p.GetManpower().GetRaw(), 0);
    EXPECT_EQ(p.GetBaseRevoltRisk().GetRaw(), 0);
    EXPECT_EQ(p.GetNativeSize().GetRaw(), 0);
    EXPECT_EQ(p.GetNativeFerocity(), 0);
    EXPECT_EQ(p.GetNativeHostileness(), 0);
}

// The return value is the sum before the cap, not what is stored: 0 + 15 returns 15 but stores 10.
// The next call starts from the stored 10, so 10 - 20 gives -10 both ways.
TEST_F(ProvinceTest, NationalismStopsAtTenAboveAndNowhereBelow) {
    EXPECT_EQ(P(1).AddNationalism(15), 15);
    EXPECT_EQ(P(1).GetNationalism(), 10);
    EXPECT_EQ(P(1).AddNationalism(-20), -10);
    EXPECT_EQ(P(1).GetNationalism(), -10);
}

TEST_F(ProvinceTest, ALiveBattleIsKeptAndAReleasedOneReplaced) {
    auto first = std::make_shared<CLandCombat>();
    auto second = std::make_shared<CLandCombat>();
    P(1).SetCombat(first);
    // The first battle is still alive, so this call changes nothing; a caller that wants to
    // replace a live battle has to clear it first.
    P(1).SetCombat(second);
    EXPECT_TRUE(P(1).HasCombat());
    EXPECT_EQ(P(1).GetCombat(), first);
    // The province holds no strong link: the manager's list is the owner.
    EXPECT_EQ(first.use_count(), 1);
    // Clearing frees the place even though the first battle still lives in the test's own pointer.
    P(1).ClearCombat();
    EXPECT_FALSE(P(1).HasCombat());
    P(1).SetCombat(second);
    EXPECT_EQ(P(1).GetCombat(), second);
    // A battle let go by its owner reads as none, and a new one is stored.
    second.reset();
    // The reset dropped the last strong pointer, so the province's link has expired without any
    // call to ClearCombat.
    EXPECT_FALSE(P(1).HasCombat());
    P(1).SetCombat(first);
    EXPECT_EQ(P(1).GetCombat(), first);
}

TEST_F(ProvinceTest, LootingLastsUntilTheHundredAndEightiethDay) {
    P(1).SetLooted();
    const CKT7Date looted = m_view.date;
    // The order matters: 179 days must leave the mark in place, because once 180 days have removed
    // it no later check could find it again.
    for (const int32_t days : {179, 180}) {
        // AddDays moves the date in place, so each round starts again from the day of the looting;
        // otherwise the second would land on day 359.
        m_view.date = looted;
        m_view.date.AddDays(days);
        P(1).UpdateLooted();
        EXPECT_EQ(P(1).IsLooted(), days < 180) << days;
    }
}

TEST_F(ProvinceTest, DiscoveryDatesMoveOnlyEarlierUnlessForced) {
    const CTechnologyGroup& western = *GetTechnologyDatabase().FindGroup("western");
    P(1).SetDiscoveryDate(western, CKT7Date("1500.1.1"), false);
    // A later date is ignored without the force flag, so the earliest discovery stands.
    P(1).SetDiscoveryDate(western, CKT7Date("1600.1.1"), false);
    EXPECT_EQ(P(1).GetDiscoveryDate(western).ToString(), "1500.1.1");
    P(1).SetDiscoveryDate(western, CKT7Date("1600.1.1"), true);
    EXPECT_EQ(P(1).GetDiscoveryDate(western).ToString(), "1600.1.1");
}

struct SGarrisonCase {
    const char* name;
    bool fort;
    int32_t perLevel;  // military define 0, raw
    // Raw men handed to SetGarrison, which may store less than this.
    int32_t garrison;
    // Raw share of the maximum, where 1000 means full.
    int32_t ratio;
};

class ProvinceGarrisonTest : public CProvinceWorld, public ::testing::WithParamInterface<SGarrisonCase> {};

TEST_P(ProvinceGarrisonTest, RatioOfTheGarrisonToItsMaximum) {
    const SGarrisonCase& c = GetParam();
    // Turns the raw number into decimal text. Adding 1000 to the remainder and cutting the first
    // digit keeps leading zeros: a remainder of 5 becomes 1005, then "005". For 1000000 the text
    // is "1000.000".
    const std::string defines = "military = { " + std::to_string(c.perLevel / 1000) + "." +
                                std::to_string(c.perLevel % 1000 + 1000).substr(1) + " }\r\n";
    m_dir.WriteFile("defines.txt", defines);
    ASSERT_TRUE(GetDefines()->Load((m_dir / "defines.txt")));
    if (c.fort) P(1).AddBuilding(Building("fort"), false);
    // The fort counts towards the maximum only after this rebuild, and SetGarrison holds its value
    // to that maximum, so the order of these steps must stay.
    P(1).UpdateModifiers();
    P(1).SetGarrison(CFixedPoint(c.garrison));
    EXPECT_EQ(P(1).GetGarrisonRatio().GetRaw(), c.ratio);
    // Drops the loaded defines, so that this case's military value does not reach the next test.
    DestroyDefines();
}

// Half full is 500000 of 1000000, or 500. Without a fort, or with a maximum of zero, the ratio is
// the full 1000 and not 0, so an empty garrison there does not read as a weak one.
INSTANTIATE_TEST_SUITE_P(Ratios, ProvinceGarrisonTest,
                         ::testing::Values(SGarrisonCase{"NoFort", false, 1000000, 0, 1000},
                                           SGarrisonCase{"HalfFull", true, 1000000, 500000, 500},
                                           SGarrisonCase{"HeldToTheMaximum", true, 1000000, 3000000, 1000},
                                           SGarrisonCase{"ZeroMaximumCountsAsFull", true, 0, 0, 1000}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProvinceTest, WinterNeverPassesTheTemplateAndFallsFromApril) {
    P(1).GetTemplate()->SetWinterSeverity(2);
    // Five steps against a template severity of 2: the last three have no effect.
    for (int32_t i = 0; i < 5; ++i) P(1).IncreaseWinter();
    EXPECT_EQ(P(1).GetWinter(), 2);
    // April and May each take one step off, so winter goes from 2 to 1 to 0.
    for (const char* month : {"1450.4.1", "1450.5.1"}) {
        m_view.date = CKT7Date(month);
        const int32_t before = P(1).GetWinter();
        P(1).UpdateWinter();
        EXPECT_EQ(P(1).GetWinter(), before - 1) << month;
    }
    // Without winter in its template a province never gets any.
    const int32_t draws = GameRandomDrawCount;
    m_view.date = CKT7Date("1450.12.1");
    P(2).UpdateWinter();
    EXPECT_EQ(P(2).GetWinter(), 0);
    // The province must return before it draws a random number; a needless draw would shift the
    // results of later draws.
    EXPECT_EQ(GameRandomDrawCount, draws);
}

TEST_F(ProvinceTest, ManufactoryIncomeDoublesForItsOwnGoods) {
    EXPECT_EQ(P(1).GetManufactoryIncome().GetRaw(), 0);
    P(1).AddBuilding(Building("mill"), false);
    P(1).SetTradeGoods(GetTradeGoodsDatabase().Find("salt"), false);
    // Salt is not what the mill is for, so only the plain 6.0 counts; barley is, and doubles it to
    // 12.0.
    EXPECT_EQ(P(1).GetManufactoryIncome().GetRaw(), 6000);
    P(1).SetTradeGoods(GetTradeGoodsDatabase().Find("barley"), false);
    EXPECT_EQ(P(1).GetManufactoryIncome().GetRaw(), 12000);
}

TEST_F(ProvinceTest, AStrongerUnitTypeHasTheLargerSumOfItsSevenValues) {
    CSubUnitDefinition pikes("pikes", 1), archers("archers", 2);
    // Read starts inside the block, so the text has a closing brace but no opening one. The seven
    // values add up to 1 + 2 + 2 + 0 + 1 + 2 + 2 = 10.
    CInput a = CInput::Text("maneuver = 1 offensive_morale = 2 defensive_morale = 2 offensive_fire = 0 "
                            "defensive_fire = 1 offensive_shock = 2 defensive_shock = 2\n}\n",
                            "pikes.txt");
    pikes.Read(*a);
    CInput b = CInput::Text("maneuver = 1 offensive_morale = 2 defensive_morale = 2 offensive_fire = 3 "
                            "defensive_fire = 1 offensive_shock = 0 defensive_shock = 1\n}\n",
                            "archers.txt");
    archers.Read(*b);
    // On equal sums neither is stronger, so the comparison is strict and the order of the
    // arguments cannot decide a tie.
    EXPECT_FALSE(CProvince::IsStrongerUnitType(pikes, archers));  // 10 against 10
    EXPECT_FALSE(CProvince::IsStrongerUnitType(archers, pikes));
    // A second read replaces only the keys it names: defensive shock goes from 2 to 3 and the sum
    // from 10 to 11.
    CInput c = CInput::Text("defensive_shock = 3\n}\n", "pikes.txt");
    pikes.Read(*c);
    EXPECT_TRUE(CProvince::IsStrongerUnitType(pikes, archers));
}

TEST_F(ProvinceTest, ReligionCountsFollowTheProvinces) {
    const CReligion* aurelic = Religion("aurelic");
    const int32_t before = aurelic->GetProvinceCount();
    P(1).SetReligion(aurelic, false);
    P(2).SetReligion(aurelic, false);
    P(1).SetReligion(Religion("umbral"), false);
    // Two provinces join and the first leaves again, which must lower the count of the faith it
    // had: +1 +1 -1. The count is compared with its earlier value because other provinces may
    // already hold the faith.
    EXPECT_EQ(aurelic->GetProvinceCount(), before + 1);
}

TEST_F(ProvinceTest, RecordedValuesEnterTheHistoryAtToday) {
    P(1).SetBaseTax(CFixedPoint(5750), true);
    P(1).SetCulture(Culture("kelt"), true);
    // Each recorded change gets a dated block of its own, even when two fall on the same day.
    ASSERT_EQ(P(1).GetHistory().GetChildren().size(), 2u);
    const CProvinceHistoryEntry& block = *P(1).GetHistory().GetChildren()[0];
    EXPECT_EQ(block.GetDate().ToString(), "1450.6.1");
    ASSERT_EQ(block.GetChildren().size(), 1u);
    EXPECT_EQ(block.GetChildren()[0]->GetType(), KW_BASE_TAX);
    EXPECT_EQ(block.GetChildren()[0]->GetDate().ToString(), "1450.6.1");
}

// --- the save block -------------------------------------------------------------------------

TEST_F(ProvinceTest, AFreshProvinceWritesOnlyTheKeysThatAlwaysStand) {
    // The date lists are written in full even when nothing was discovered, with 9999.1.1 in each
    // slot, while owner, culture, garrison and the like are left out until they are set.
    EXPECT_EQ(WriteText(P(3)),
              "flags={\n}\nvariables={\n}\nname=\"PROV3\"\npatrol=0\n"
              "discovery_dates={\n    9999.1.1 9999.1.1 9999.1.1 }\n"
              "discovery_religion_dates={\n    9999.1.1 9999.1.1 9999.1.1 9999.1.1 }\n"
              "discovered_by={\n    }\n}\n");
    // A sea province patrols ten days after a reset.
    EXPECT_EQ(P(9).GetPatrol(), 10);
}

TEST_F(ProvinceTest, ABattleWritesTheNativesEvenWithoutThem) {
    // This pointer has to live until the text is written: the province holds only a weak link, and
    // the native keys appear here because of the battle.
    const auto battle = std::make_shared<CLandCombat>();
    P(3).SetCombat(battle);
    const std::string text = WriteText(P(3));
    EXPECT_NE(text.find("native_size=0.000\nnative_hostileness=0\nnative_ferocity=0\n"), std::string::npos) << text;
}

// Every key this province block owns, then read back into the same province
// after a reset and written again.
TEST_F(ProvinceTest, SaveReadSaveIsByteIdenticalInTextAndBinary) {
    m_view.discoveryOn = true;
    CProvince& p = P(4);
    Own("VEL", {4});
    // A controller other than the owner, since reading an owner sets the controller too and a lost
    // controller key would otherwise go unnoticed.
    p.SetController(Tag("ORM"), m_view.date, true);
    p.AddCore(Tag("VEL"), true);
    p.AddCore(Tag("TAM"), false);
    p.SetCulture(Culture("ostran"), true);
    p.SetReligion(Religion("vespine"), false);
    p.SetCapitalName("Velhaven", false);
    p.SetCitySize(CFixedPoint(12345678), true, false);
    // The fort is added before the temple on purpose or not, yet the block writes the temple
    // first: the order of adding does not reach the save.
    p.AddBuilding(Building("fort"), true);
    p.AddBuilding(Building("temple"), false);
    p.UpdateModifiers();
    // Needs the fort and the rebuild just above; against a lower maximum the 500 men would be cut
    // down.
    p.SetGarrison(CFixedPoint(500000));
    p.SetBaseTax(CFixedPoint(6500), false);
    p.SetManpower(CFixedPoint(2000), false);
    p.SetRevoltRisk(CFixedPoint(1250), false);
    p.JoinEmpire(true);
    p.SetTradeGoods(GetTradeGoodsDatabase().Find("salt"), true);
    p.SetNativeSize(CFixedPoint(7000), false);
    p.SetNativeHostileness(4, false);
    p.SetNativeFerocity(2, false);
    p.SetLooted();
    p.AddNationalism(3);
    // Winter cannot rise above the template's severity, so without this line the next one would do
    // nothing and the winter key would be missing.
    p.GetTemplate()->SetWinterSeverity(3);
    p.IncreaseWinter();
    p.AddTimedModifier("festival", 30);
    p.Discover(Tag("ORM"), CKT7Date("1440.1.1"), true, false);
    p.SetDiscoveryDate(*GetTechnologyDatabase().FindGroup("eastern"), CKT7Date("1300.2.3"), false);
    p.GetFlags().SetFlag("burned_once");
    p.GetVariables().SetVariable("tithe", CFixedPoint(1500));

    // The binary round starts from the province as the text round read it back, so a loss in the
    // first form would also show in the key list checked after the loop.
    for (const bool binary : {false, true}) {
        const CBlob first = WriteToBlob(p, binary);
        // Empties the provinces between writing and reading, so that a key the reader misses
        // cannot pass by means of its old value.
        ResetProvinces();
        CLogCapture capture;
        CInput input = CInput::Of(first, binary);
        p.Read(*input);
        EXPECT_TRUE(input->HasNoErrors()) << input->GetErrorText();
        for (const SCapturedLogLine& line : capture.Lines()) EXPECT_NE(line.channel, LOG_ERROR) << line.text;
        EXPECT_EQ(StringOf(WriteToBlob(p, binary)), StringOf(first)) << (binary ? "binary" : "text");
    }
    // What the text form holds, key by key in the block's order.
    const std::string text = WriteText(p);
    std::vector<std::string> keys;
    // Steps from line to line and relies on the last one ending in a newline too, as the closing
    // brace does.
    for (size_t start = 0; start < text.size();) {
        const size_t end = text.find('\n', start);
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        const size_t equals = line.find('=');
        // Keys inside a nested block are indented and closing braces have no equals sign, so only
        // the province's own keys are collected.
        if (equals != std::string::npos && line[0] != ' ') keys.push_back(line.substr(0, equals));
    }
    // The order is part of the save format. Each core has a line of its own, so the key stands
    // twice for the two cores added above.
    EXPECT_EQ(keys, (std::vector<std::string>{"flags", "variables", "name", "owner", "controller", "core", "core",
                                              "culture", "religion", "capital", "citysize", "garrison", "base_tax",
                                              "manpower", "revolt_risk", "hre", "trade_goods", "temple", "fort",
                                              "history", "patrol", "discovery_dates", "discovery_religion_dates",
                                              "discovered_by", "native_size", "native_hostileness",
                                              "native_ferocity", "looted", "nationalism", "winter", "modifier"}));
}

TEST_F(ProvinceTest, ReadingOwnerSetsItThroughTheSetterWithoutHistory) {
    CInput input = CInput::Text("owner=\"VEL\"\ncitysize=1.000\n}\n", "save");
    P(5).Read(*input);
    EXPECT_EQ(P(5).GetOwnerTag().GetText(), "VEL");
    // The block names no controller: setting the owner through the setter also gives it control
    // and enters the province in the country's list, which a bare field write would miss.
    EXPECT_EQ(P(5).GetControllerTag().GetText(), "VEL");
    EXPECT_TRUE(P(5).GetHistory().IsEmpty());
    const auto& owned = GetCountryProvinces(Tag("VEL")).GetOwned();
    EXPECT_EQ(owned, std::vector<int32_t>{5});
}

struct SReadCase {
    const char* name;
    const char* block;
    const char* expected;  // the province block written after the read, from "core" on
    // Whether the read must leave at least one line on the Error channel; the number of lines is
    // not checked.
    bool logged;
};

class ProvinceReadTest : public CProvinceWorld, public ::testing::WithParamInterface<SReadCase> {};

// Values from a save that cannot be kept are dropped (with a line on the Error
// channel where the issue is worth one), never set on the placeholder.
TEST_P(ProvinceReadTest, ValuesOutsideTheTablesAreDropped) {
    const SReadCase& c = GetParam();
    CLogCapture capture;
    CInput input = CInput::Text(std::string(c.block) + "\n}\n", "save");
    P(5).Read(*input);
    int32_t errors = 0;
    for (const SCapturedLogLine& line : capture.Lines()) errors += line.channel == LOG_ERROR;
    EXPECT_EQ(errors > 0, c.logged);
    const std::string text = WriteText(P(5));
    const size_t from = text.find("name=");
    // Skips the flags, the variables and the name, which stand in front in every block.
    std::string tail = text.substr(text.find('\n', from) + 1);
    // Compares only as many characters as the case expects, so whatever follows that prefix is
    // left out of the comparison.
    EXPECT_EQ(tail.substr(0, std::string(c.expected).size()), c.expected) << text;
    // The placeholder country never gains a core.
    EXPECT_TRUE(GetCountryProvincesAt(0).GetCores().empty());
}

// A bad entry does not take its good neighbours with it: after the unknown ZZZ the core of VEL is
// still kept, and of five dates the first three fill the slots. A block under a building's key is
// skipped whole, so the fort inside it is not built. An unknown culture is dropped without a log
// line.
INSTANTIATE_TEST_SUITE_P(
    Saves, ProvinceReadTest,
    ::testing::Values(
        SReadCase{"UnknownCore", "core=\"ZZZ\"\ncore=\"VEL\"", "core=\"VEL\"\npatrol=0\n", true},
        SReadCase{"PlaceholderCore", "core=\"XXX\"", "patrol=0\n", true},
        SReadCase{"UnknownDiscoverer", "discovered_by={ ZZZ ORM }", "patrol=0\n", true},
        SReadCase{"DatesBeyondTheSlots", "discovery_dates={ 1400.1.1 1401.1.1 1402.1.1 1403.1.1 1404.1.1 }",
                  "patrol=0\ndiscovery_dates={\n    1400.1.1 1401.1.1 1402.1.1 }\n", true},
        SReadCase{"UnknownTimedModifier", "modifier={ modifier=\"no_such_thing\" date=1460.1.1 }", "patrol=0\n",
                  true},
        SReadCase{"NativeSizeTooLarge", "native_size=99999999", "patrol=0\n", true},
        SReadCase{"NativeSizeWhole", "native_size=2.500", "patrol=0\n", false},
        SReadCase{"BuildingNo", "temple=yes\nfort=no", "temple=yes\npatrol=0\n", false},
        SReadCase{"BuildingBlockPassedOver", "temple={ fort=yes }", "patrol=0\n", false},
        SReadCase{"UnknownCulture", "culture=no_such_culture", "patrol=0\n", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProvinceTest, NativeSizeReadsAsAWholeNumber) {
    CInput input = CInput::Text("native_size=2.500\n}\n", "save");
    P(5).Read(*input);
    // The fraction is lost on reading: 2.500 becomes 2.0, raw 2000.
    EXPECT_EQ(P(5).GetNativeSize().GetRaw(), 2000);
}

TEST_F(ProvinceTest, ResetEmptiesTheProvince) {
    Own("VEL", {2});
    P(2).AddCore(Tag("VEL"), true);
    P(2).AddBuilding(Building("temple"), true);
    P(2).SetCitySize(CFixedPoint(5000000), false, false);
    auto colony = std::make_unique<CColonyConstruction>();
    // The country has to be set before the move below, which hands the construction to the
    // province and leaves this pointer empty.
    colony->SetCountry(Tag("VEL"));
    P(2).AddConstruction(std::move(colony));
    // A save writes nationalism only when there is some: a reset that kept
    // it would carry it into the loaded game.
    P(2).AddNationalism(4);
    P(2).Reset();
    EXPECT_EQ(P(2).GetNationalism(), 0);
    EXPECT_FALSE(P(2).GetOwnerTag().IsValid());
    EXPECT_TRUE(P(2).GetCores().empty());
    EXPECT_FALSE(P(2).HasBuilding(Building("temple")));
    EXPECT_TRUE(P(2).GetHistory().IsEmpty());
    EXPECT_FALSE(P(2).HasConstruction());
    EXPECT_EQ(P(2).GetCitySize().GetRaw(), 0);
    // After a reset the culture is still a pointer that can be followed, to an entry that is not
    // valid, so callers test IsValid and not null.
    EXPECT_FALSE(P(2).GetCulture()->IsValid());
}

// A name read from a save and the name a reset restores are written on a
// drawn map where they stand; only a rename moves the name.
TEST_F(ProvinceTest, ReadAndResetNamesReachTheDrawnMapUnmoved) {
    CRecordingGraphicalMap map;
    // Installed before the read, because the map records a name only at the moment it is written.
    InstallGraphicalMap(&map);
    CInput input = CInput::Text("name=\"Aurora\"\n}\n", "save");
    P(5).Read(*input);
    P(5).Reset();
    const std::string restored = P(5).GetName();
    // The recorder is a local object, so it is taken out before it goes out of scope and before
    // any check runs.
    InstallGraphicalMap(nullptr);
    EXPECT_EQ(map.lines, (std::vector<std::string>{"name P5 Aurora", "name P5 " + restored}));
    // Makes the second recorded line mean something: if the restored name were Aurora as well, the
    // reset could not be told from leaving the name alone.
    EXPECT_NE(restored, "Aurora");
}

}  // namespace
