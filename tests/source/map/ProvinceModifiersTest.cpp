// The province modifier rebuild: which static modifiers apply, in which
// order (the tooltips list the sources), scaled by how much.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "data/Keywords.h"
#include "map/ConstructionKinds.h"
#include "map/ProvinceHistory.h"
#include "military/Combat.h"
#include "military/Regiment.h"
#include "military/Unit.h"
#include "rules/Idea.h"
#include "source/map/ProvinceWorld.h"

namespace {

// Fixture for the rebuild tests. VEL and ORM share a primary culture and religion, and provinces 1
// to 3, owned by VEL, have them too, so a test starts without culture or religion penalties and
// sees what its own change brings in. Province 2 is the usual subject, with 1 and 3 as its
// neighbours and 1 as the capital. A test changes the world, has the province rebuild its
// modifiers, then compares the source names in order or reads the scaled value of one source.
class ProvinceModifiersTest : public CProvinceWorld {
protected:
    void SetUp() override {
        // The countries and provinces used below come from the base fixture, so its set-up has to
        // run first.
        CProvinceWorld::SetUp();
        for (const char* tag : {"VEL", "ORM"}) {
            Country(tag).SetPrimaryCulture(Culture("ostran"));
            Country(tag).SetReligion(Religion("aurelic"));
        }
        Country("VEL").SetCapitalId(1);
        Own("VEL", {1, 2, 3});
        for (int32_t id : {1, 2, 3}) {
            P(id).SetCulture(Culture("ostran"), false);
            P(id).SetReligion(Religion("aurelic"), false);
        }
    }

    // The local_tax_modifier a named source added (its scaled copy where
    // scaled); -1 when no source has the name.
    static int32_t SourceValue(const CModifier& modifier, const std::string& name) {
        // The first source of that name wins. The cast gives null for a source that is not a
        // CStaticModifier, which is then passed over. The result is in raw thousandths: 0.17 comes
        // back as 170.
        for (const CModifier* source : modifier.GetSources())
            if (const auto* named = dynamic_cast<const CStaticModifier*>(source); named && named->GetName() == name)
                return named->GetValue(MODIFIER_LOCAL_TAX_MODIFIER).GetRaw();
        return -1;
    }

    // Rebuilds before reading, so a test can change the province in several steps and still
    // compare an up-to-date list.
    std::vector<std::string> Sources(int32_t id) {
        P(id).UpdateModifiers();
        return SourceNames(P(id).GetModifiers());
    }
};

using Names = std::vector<std::string>;

struct SRebuildCase {
    const char* name;
    // Gets the fixture as an argument because the cases are built outside any running test, when
    // there is no fixture to capture.
    std::function<void(ProvinceModifiersTest&)> change;
    Names sources;
};

// Province 2: owned and controlled by VEL, its culture and religion, no
// values; the religion's own modifier comes first (named after it).
const Names kPlain = {"aurelic", "coastal", "land_province", "tolerance", "friendly_regiments"};

// Takes the list by value, so kPlain itself stays unchanged. The index must lie between 0 and the
// size: With(kPlain, 1, {"core"}) puts core right after aurelic, and index 5 appends behind
// friendly_regiments.
Names With(Names names, size_t at, std::initializer_list<std::string> more) {
    names.insert(names.begin() + static_cast<std::ptrdiff_t>(at), more);
    return names;
}

class ProvinceRebuildTest : public ProvinceModifiersTest, public ::testing::WithParamInterface<SRebuildCase> {};

// The change runs on a newly set-up fixture, so cases do not build on each other. Comparing whole
// lists makes a missing, extra, repeated or misplaced source fail.
TEST_P(ProvinceRebuildTest, SourcesInTheirOrder) {
    GetParam().change(*this);
    EXPECT_EQ(Sources(2), GetParam().sources);
}

// The last argument turns the case name into part of the test name, so names must be unique and
// hold just letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Golden, ProvinceRebuildTest,
    ::testing::Values(
        SRebuildCase{"Plain", [](ProvinceModifiersTest&) {}, kPlain},
        SRebuildCase{"UnionCultureOfTheController",
                     [](ProvinceModifiersTest& t) { t.P(2).SetCulture(t.Culture("dravesh"), false); }, kPlain},
        SRebuildCase{"SameGroupUnderAnotherController",
                     [](ProvinceModifiersTest& t) {
                         // Same culture as in the case before, where VEL controls and no culture
                         // source appears. ORM has the same primary culture as VEL, so the new
                         // same_culture_group shows that the test follows the controller and looks
                         // at more than its primary culture.
                         t.P(2).SetCulture(t.Culture("dravesh"), false);
                         t.P(2).SetController(t.Tag("ORM"), t.m_view.date, false);
                     },
                     {"aurelic", "same_culture_group", "coastal", "no_adjacent_controlled", "occupied",
                      "land_province", "tolerance", "friendly_regiments"}},
        SRebuildCase{"ForeignCulture", [](ProvinceModifiersTest& t) { t.P(2).SetCulture(t.Culture("kelt"), false); },
                     With(kPlain, 1, {"non_accepted_culture"})},
        SRebuildCase{"HereticReligion",
                     [](ProvinceModifiersTest& t) { t.P(2).SetReligion(t.Religion("vespine"), false); },
                     {"vespine", "same_religion_group", "coastal", "land_province", "tolerance",
                      "friendly_regiments"}},
        SRebuildCase{"NoReligionPenalty",
                     [](ProvinceModifiersTest& t) {
                         // With this idea on VEL the foreign religion changes the first entry to
                         // umbral and adds no penalty source; same_religion_group, as for vespine,
                         // is absent too.
                         t.Country("VEL").AddIdea(GetIdeaDatabase().Find("tolerant_faith"), false);
                         t.P(2).SetReligion(t.Religion("umbral"), false);
                     },
                     {"umbral", "coastal", "land_province", "tolerance", "friendly_regiments"}},
        SRebuildCase{"Core", [](ProvinceModifiersTest& t) { t.P(2).AddCore(t.Tag("VEL"), false); },
                     With(kPlain, 1, {"core"})},
        SRebuildCase{"Size998", [](ProvinceModifiersTest& t) { t.P(2).SetCitySize(CFixedPoint(998), false, false); },
                     kPlain},
        SRebuildCase{"Size999", [](ProvinceModifiersTest& t) { t.P(2).SetCitySize(CFixedPoint(999), false, false); },
                     With(kPlain, 4, {"colony_level"})},
        SRebuildCase{"Size1000People",
                     [](ProvinceModifiersTest& t) { t.P(2).SetCitySize(CFixedPoint(1000000), false, false); },
                     With(kPlain, 4, {"city", "city_population"})},
        SRebuildCase{"TaxManpowerRevoltRisk",
                     [](ProvinceModifiersTest& t) {
                         // Raw thousandths: tax 4.000, manpower 2.000, revolt risk 1.000. The
                         // calls run in another order than the expected sources, where revolt_risk
                         // comes first, so the list order comes from the rebuild and not from the
                         // setters.
                         t.P(2).SetBaseTax(CFixedPoint(4000), false);
                         t.P(2).SetManpower(CFixedPoint(2000), false);
                         t.P(2).SetRevoltRisk(CFixedPoint(1000), false);
                     },
                     With(kPlain, 4, {"revolt_risk", "provincial_tax_income", "manpower"})},
        SRebuildCase{"WinterLootedSiegeBlockade",
                     [](ProvinceModifiersTest& t) {
                         // The severity is set before the two increases, which together bring the
                         // province to normal_winter.
                         t.P(2).GetTemplate()->SetWinterSeverity(3);
                         t.P(2).IncreaseWinter();
                         t.P(2).IncreaseWinter();
                         t.P(2).SetLooted();
                         // The siege adds under_siege but not occupied, which needs a change of
                         // controller.
                         t.HoldSiege(t.P(2));
                     },
                     {"aurelic", "coastal", "looted", "under_siege", "normal_winter", "land_province", "tolerance",
                      "friendly_regiments"}},
        SRebuildCase{"NativesAndAMissionary",
                     [](ProvinceModifiersTest& t) {
                         t.P(2).SetNativeSize(CFixedPoint(5000), false);
                         t.P(2).SetNativeHostileness(3, false);
                         // The country is set before the move, because afterwards the province
                         // owns the construction and this pointer is null.
                         auto missionary = std::make_unique<CMissionaryConstruction>();
                         missionary->SetCountry(t.Tag("VEL"));
                         t.P(2).AddConstruction(std::move(missionary));
                     },
                     {"aurelic", "coastal", "land_province", "tolerance", "native_aggressiveness",
                      "friendly_regiments", "active_missionary"}},
        SRebuildCase{"NoAdjacentProvinceOfTheController",
                     [](ProvinceModifiersTest& t) {
                         // Both neighbours of province 2 leave VEL's control, while province 2
                         // keeps its own controller. That is why no_adjacent_controlled appears
                         // here without occupied.
                         t.P(1).SetController(t.Tag("ORM"), t.m_view.date, false);
                         t.P(3).SetController(t.Tag("ORM"), t.m_view.date, false);
                     },
                     {"aurelic", "coastal", "no_adjacent_controlled", "land_province", "tolerance",
                      "friendly_regiments"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProvinceModifiersTest, TheCapitalCityAndItsBuildingStay) {
    // Raw thousandths again: 2,500 people. The scaled value below is 310 * 2500 / 1000 = 775;
    // multiplying first matters, since 2500 / 1000 alone would be cut to 2 and give 620.
    P(1).SetCitySize(CFixedPoint(2500000), false, false);
    P(1).AddBuilding(Building("chancery"), false);
    EXPECT_EQ(Sources(1), (Names{"aurelic", "chancery", "coastal", "land_province", "tolerance", "city",
                                 "city_population", "capital_city", "friendly_regiments"}));
    // 0.31 scaled by 2,500 people in thousands.
    EXPECT_EQ(SourceValue(P(1).GetModifiers(), "city_population"), 310 * 2500 / 1000);
}

TEST_F(ProvinceModifiersTest, ACapitalOnlyBuildingOutsideTheCapitalIsPulledDownWithARecord) {
    // Added without a history record, so the single record found below can come from the removal
    // alone.
    P(2).AddBuilding(Building("chancery"), false);
    // The rebuild itself takes the building away: it changes the province and its history, not
    // just the modifier totals.
    P(2).UpdateModifiers();
    EXPECT_FALSE(P(2).HasBuilding(Building("chancery")));
    EXPECT_EQ(SourceNames(P(2).GetModifiers()), kPlain);
    // An assert rather than an expect: without exactly one record the text comparison after it
    // would say little.
    ASSERT_EQ(P(2).GetHistory().GetChildren().size(), 1u);
    EXPECT_EQ(WriteText([&](CWriter& w) { w.WriteBlock(P(2).GetHistory()); }),
              "{\n1450.6.1={\n    chancery=no\n}\n}\n");
}

TEST_F(ProvinceModifiersTest, OccupationGrowsByTheCalendarYear) {
    P(2).SetController(Tag("ORM"), m_view.date, true);
    P(2).UpdateModifiers();
    // 0.17 once in the year of the change, twice the next calendar year.
    EXPECT_EQ(SourceValue(P(2).GetModifiers(), "occupied"), 170);
    // Seven months after the change, yet already the second calendar year: 1451 - 1450 + 1 = 2, so
    // 170 becomes 340. The date alone alters nothing in the totals; the rebuild on the next line
    // does.
    m_view.date = CKT7Date("1451.1.1");
    P(2).UpdateModifiers();
    EXPECT_EQ(SourceValue(P(2).GetModifiers(), "occupied"), 340);
}

struct SRegimentsCase {
    const char* name;
    // Strength of VEL's own army. The guest's 1000 comes on top, so 7000 here makes the total of
    // 8000 in the case name.
    int32_t strength;
    int32_t value;  // friendly_regiments (0.36) times the factor
};

// Regiments of that total strength (raw thousandths), full ones and one
// for the rest (a regiment holds at most 1.000); 0 leaves the army empty.
void GiveStrength(CArmy& army, int32_t strength) {
    // A strength of 2500 gives regiments of 1000, 1000 and 500. Zero or less adds none.
    for (; strength > 0; strength -= 1000) {
        auto regiment = std::make_unique<CRegiment>();
        regiment->SetStrength(CFixedPoint(std::min(strength, 1000)));
        army.AddSubUnit(std::move(regiment));
    }
}

class ProvinceRegimentsTest : public ProvinceModifiersTest, public ::testing::WithParamInterface<SRegimentsCase> {};

TEST_P(ProvinceRegimentsTest, FriendlyTroopsScaleUpToFive) {
    CArmy own, guest, stranger;
    own.SetOwner(Tag("VEL"));
    GiveStrength(own, GetParam().strength);
    guest.SetOwner(Tag("TAM"));
    GiveStrength(guest, 1000);
    stranger.SetOwner(Tag("ORM"));
    GiveStrength(stranger, 4000);
    own.SetLocation(&P(2));
    stranger.SetLocation(&P(2));
    // Set before the guest moves in. The access between VEL and TAM makes the guest's regiment
    // count, while ORM's army of 4.000 has no such tie and must stay out of the sum.
    SetMilitaryAccess(Tag("VEL"), Tag("TAM"), true);
    guest.SetLocation(&P(2));
    P(2).UpdateModifiers();
    EXPECT_EQ(SourceValue(P(2).GetModifiers(), "friendly_regiments"), GetParam().value);
}

// The factor is a quarter of the total strength, at most 5. A total of 1.000 gives 360 * 0.25 =
// 90, 8.000 gives 360 * 2 = 720, and 30.000 would give 7.5 but is held at 5, so 1800.
INSTANTIATE_TEST_SUITE_P(Troops, ProvinceRegimentsTest,
                         ::testing::Values(SRegimentsCase{"OneGuestRegiment", 0, 90},
                                           SRegimentsCase{"Strength8000", 7000, 720},
                                           SRegimentsCase{"Strength30000", 29000, 1800}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProvinceModifiersTest, TimedModifiersEndAfterTheirLastDay) {
    // The number is how many days after today the last day falls: 0 lasts through today, and -1
    // has no end.
    P(2).AddTimedModifier("festival", 0);
    P(2).AddTimedModifier("tolerance", -1);
    // No rebuild is called here, so adding a timed modifier has to bring the totals up to date
    // itself. The timed ones stand after friendly_regiments, and tolerance is listed twice, once
    // as an ordinary source.
    EXPECT_EQ(SourceNames(P(2).GetModifiers()), With(kPlain, 5, {"festival", "tolerance"}));
    m_view.date.AddDays(1);
    P(2).UpdateModifiers();
    EXPECT_EQ(SourceNames(P(2).GetModifiers()), With(kPlain, 5, {"tolerance"}));
    EXPECT_EQ(P(2).GetTimedModifiers().size(), 1u);
    m_view.date = CKT7Date("1999.1.1");
    P(2).UpdateModifiers();
    EXPECT_EQ(P(2).GetTimedModifiers().size(), 1u);
    P(2).RemoveTimedModifier(Static("tolerance"));
    EXPECT_TRUE(P(2).GetTimedModifiers().empty());
}

// The day's pass drops a timed modifier the day after its last, with no
// other rebuild: the province never carries it past its end (a save holding
// it would lose it on loading, and the loaded game would differ).
TEST_F(ProvinceModifiersTest, TheDayAfterItsLastATimedModifierIsGone) {
    P(2).AddTimedModifier("festival", 1);
    P(2).AddTimedModifier("tolerance", -1);
    // With one day given, the festival still counts on day 1, its last, and is gone on day 2.
    for (const int32_t day : {1, 2}) {
        m_view.date.AddDays(1);
        P(2).DailyUpdate();
        const bool festival = day == 1;
        const Names names = SourceNames(P(2).GetModifiers());
        // Both the totals and the held list are checked, so that neither can drop the festival
        // without the other.
        EXPECT_EQ(std::count(names.begin(), names.end(), "festival"), festival ? 1 : 0) << "day " << day;
        EXPECT_EQ(P(2).GetTimedModifiers().size(), festival ? 2u : 1u) << "day " << day;
    }
}

// The daily check keeps the first end of the list: it follows every change
// of the list, and one without end never counts.
TEST_F(ProvinceModifiersTest, TheDailyCheckFollowsTheTimedModifiersHeld) {
    P(2).AddTimedModifier("tolerance", -1);
    m_view.date = CKT7Date("1999.1.1");
    EXPECT_FALSE(P(2).HasEndedTimedModifier());
    P(2).AddTimedModifier("festival", 2);
    // Two days on is the festival's last day, 1999.1.3, and the check still says no; it turns true
    // on 1999.1.4.
    m_view.date.AddDays(2);
    EXPECT_FALSE(P(2).HasEndedTimedModifier());
    m_view.date.AddDays(1);
    EXPECT_TRUE(P(2).HasEndedTimedModifier());
    // Taken away without a rebuild: nothing has ended any more.
    P(2).RemoveTimedModifier(Static("festival"));
    EXPECT_FALSE(P(2).HasEndedTimedModifier());
    // Two ending ones: the earlier decides, and the rebuild that drops it
    // leaves the later one.
    P(2).AddTimedModifier("festival", 0);
    // The same name may be held twice with separate ends. From 1999.1.4 these end on the 4th and
    // the 9th, so the check turns true on the 5th.
    P(2).AddTimedModifier("festival", 5);
    m_view.date.AddDays(1);
    EXPECT_TRUE(P(2).HasEndedTimedModifier());
    P(2).UpdateModifiers();
    EXPECT_FALSE(P(2).HasEndedTimedModifier());
    // The endless tolerance and the later festival remain. The rebuild also moved the remembered
    // end on to the 9th, which the check on the 10th confirms.
    EXPECT_EQ(P(2).GetTimedModifiers().size(), 2u);
    m_view.date.AddDays(5);
    EXPECT_TRUE(P(2).HasEndedTimedModifier());
}

TEST_F(ProvinceModifiersTest, AnUnknownTimedModifierIsSkippedWithALogLine) {
    // Must exist before the call whose log line it is to catch.
    CLogCapture capture;
    P(2).AddTimedModifier("no_such_modifier", 10);
    EXPECT_TRUE(P(2).GetTimedModifiers().empty());
    int32_t errors = 0;
    // The comparison counts as 1 or 0, so this sums the error lines and ignores other channels.
    for (const SCapturedLogLine& line : capture.Lines()) errors += line.channel == LOG_ERROR;
    EXPECT_EQ(errors, 1);
}

TEST_F(ProvinceModifiersTest, ASeaProvinceNextToLandIsACoastalSea) {
    // Province 9 gets no religion in the set-up, so noreligion takes the first place. The sea
    // sources replace coastal and land_province, and friendly_regiments is missing.
    EXPECT_EQ(Sources(9), (Names{"noreligion", "coastal_sea", "sea_zone", "tolerance"}));
}

TEST_F(ProvinceModifiersTest, PureRevoltRiskAndTheMinimum) {
    P(2).SetRevoltRisk(CFixedPoint(2000), false);
    // Written straight into the country's totals, so the test needs no idea or other source that
    // would bring the value.
    Country("VEL").GetTotalModifier().SetValue(MODIFIER_GLOBAL_REVOLT_RISK, CFixedPoint(1000));
    P(2).UpdateModifiers();
    // 2.0 + 1.0 from the ruler; the local value is what the rebuild added.
    const CFixedPoint local = P(2).GetModifiers().GetValue(MODIFIER_LOCAL_REVOLT_RISK);
    // The local part is read back instead of written as a number, so the test holds whatever the
    // rebuilt sources add to it.
    EXPECT_EQ(P(2).GetPureRevoltRisk().GetRaw(), 3000 + local.GetRaw());
    // Without a valid controller no country adds its global revolt risk.
    P(5).SetRevoltRisk(CFixedPoint(2000), false);
    // Province 5 has no owner or controller in this test, so its own 2.000 is the whole result.
    EXPECT_EQ(P(5).GetPureRevoltRisk().GetRaw(), 2000);
}

TEST_F(ProvinceModifiersTest, NationalismLastsTheDefinedYearsAfterAConquest) {
    // Conquered in 1447 from ORM (two owner records); the define gives 30
    // years and a foreign culture adds the field.
    P(5).SetOwner(Tag("ORM"), CKT7Date("1440.1.1"), true, false);
    P(5).SetOwner(Tag("VEL"), CKT7Date("1447.1.1"), true, false);
    P(5).SetCulture(Culture("kelt"), false);
    P(5).AddNationalism(2);
    // The three years from 1447 to 1450 are taken off the 30 defined and 2 added, which leaves 29.
    EXPECT_EQ(P(5).GetNationalismYears(), 30 + 2 - 3);
    // A core of the owner ends nationalism at once, whatever years are left.
    P(5).AddCore(Tag("VEL"), false);
    EXPECT_EQ(P(5).GetNationalismYears(), 0);
    P(5).RemoveCore(Tag("VEL"), false);
    // The core is gone again, so the zero now comes from the size: 5.000 lies between the 0.999
    // that brings colony_level and the 1,000 people that bring city.
    P(5).SetCitySize(CFixedPoint(5000), false, false);
    EXPECT_EQ(P(5).GetNationalismYears(), 0);
}

}  // namespace
