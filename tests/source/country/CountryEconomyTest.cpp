// The country's economy on the strip world of the province tests: money by
// ledger category, taxes and tribute, interest, inflation, the modifier
// cache, province totals, cores and accepted cultures, the yearly pass,
// force limits, triggered modifiers, the world market, the debt orders and
// the small figures whose quotients must not go astray.
#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "commands/EconomyCommands.h"
#include "country/CountryEconomy.h"
#include "country/CountrySession.h"
#include "country/DistributionSetting.h"
#include "country/GameRelations.h"
#include "country/Ledger.h"
#include "country/Loan.h"
#include "country/Relation.h"
#include "data/Keywords.h"
#include "data/Random.h"
#include "data/Reader.h"
#include "data/TextLexer.h"
#include "map/CenterOfTrade.h"
#include "map/ProvinceHistory.h"
#include "map/WorldMarket.h"
#include "rules/Defines.h"
#include "rules/StaticModifiers.h"
#include "rules/TimedModifier.h"
#include "rules/TriggeredModifiers.h"
#include "source/map/ProvinceWorld.h"
#include "support/RecordingSession.h"

namespace {

class CountryEconomyTest : public CProvinceWorld {
protected:
    void SetUp() override {
        CProvinceWorld::SetUp();
        CLogCapture capture;
        Read("peace = { diplomats = 0.4 }\r\nwar = { }\r\nprestige = { prestige = 1 }\r\n"
             "land_maintenance = { land_morale = 0.1 }\r\nnaval_maintenance = { }\r\n"
             "positive_stability = { merchants = 1 }\r\nnegative_stability = { colonists = 1 }\r\n"
             "royal_feast = { spies = 1 }\r\n",
             LoadStaticModifiers);
        Read("TRIGMOD = { log = yes }\r\nTRIGMODLOST = { log = yes }\r\nCOREGAIN = { log = yes }\r\n"
             "CORELOSS = { log = yes }\r\n",
             [](CReader& r) { GetMessageHandler()->ReadMessageTypes(r); });
        SetSession(m_session.Get());
    }

    void TearDown() override {
        SetTriggeredConditionHook(nullptr);
        SetSession(nullptr);
        ClearGameRelations();
        DestroyTriggeredModifierDatabase();
        CProvinceWorld::TearDown();
    }

public:
    // The province's own set, written directly: a rebuild would add the test
    // world's static modifiers.
    static CModifier& Local(int32_t id) { return const_cast<CModifier&>(P(id).GetModifiers()); }
    static CFixedPoint Income(const char* tag, int32_t category) {
        return Country(tag).GetLedger().GetThisMonthIncome()[static_cast<size_t>(category)];
    }
    static CFixedPoint Expense(const char* tag, int32_t category) {
        return Country(tag).GetLedger().GetThisMonthExpense()[static_cast<size_t>(category)];
    }

    CRecordingSession m_session;
};

// --- money --------------------------------------------------------------------------------

// Categories 7 .. 11 and 14 reach the treasury at once; the others wait in
// the current income for the payout. Both are booked.
TEST_F(CountryEconomyTest, IncomeCategoriesAtOnceOrAtThePayout) {
    for (int32_t category = 0; category < INCOME_CATEGORY_COUNT; ++category) {
        CCountry& c = Country("VEL");
        c.Reset();
        c.AddIncome(category, CFixedPoint(2500));
        const bool atOnce = category >= 7 && category <= 11 ? true : category == 14;
        EXPECT_EQ(c.GetTreasury(), CFixedPoint(atOnce ? 2500 : 0)) << category;
        EXPECT_EQ(c.GetCurrentIncome(), CFixedPoint(atOnce ? 0 : 2500)) << category;
        EXPECT_EQ(Income("VEL", category), CFixedPoint(2500)) << category;
    }
    CCountry& c = Country("VEL");
    c.AddExpense(EXPENSE_INTEREST, CFixedPoint(4000));
    EXPECT_EQ(c.GetTreasury(), CFixedPoint(2500 - 4000));  // may go below 0
    EXPECT_EQ(Expense("VEL", EXPENSE_INTEREST), CFixedPoint(4000));
}

// A vassal with a monthly tax of 10.000 books 10.000 as tax and pays 5.000
// as tribute; its overlord books 5.000 as income from vassals.
TEST_F(CountryEconomyTest, VassalTaxTenFiveFive) {
    Own("VEL", {2});
    Own("ORM", {4});
    auto vassal = std::make_unique<CVassal>();
    vassal->Init(Tag("ORM"), Tag("VEL"), CKT7Date("1440.1.1"));
    AddGameRelation(std::move(vassal));
    ASSERT_TRUE(Country("VEL").IsVassal());
    // Yearly tax 120.000: base tax 120 at a rate of 1.000 from the ruler.
    for (int32_t id : {2, 4}) {
        Local(id).Clear();
        P(id).SetBaseTax(CFixedPoint(120000), false);
    }
    Country("VEL").GetTotalModifier().SetValue(MODIFIER_GLOBAL_TAX_MODIFIER, CFixedPoint(1000));
    Country("ORM").GetTotalModifier().SetValue(MODIFIER_GLOBAL_TAX_MODIFIER, CFixedPoint(0));
    Country("ORM").UpdateProvinceTotals();
    Country("VEL").CollectTaxes();
    Country("ORM").CollectTaxes();
    EXPECT_EQ(Income("VEL", INCOME_TAX), CFixedPoint(10000));
    EXPECT_EQ(Expense("VEL", EXPENSE_VASSALS), CFixedPoint(5000));
    EXPECT_EQ(Income("ORM", INCOME_VASSALS), CFixedPoint(5000));
    EXPECT_EQ(Income("ORM", INCOME_TAX), CFixedPoint(0));
}

// The monthly rate is cut to thousandths first: 5 % of 100 costs 0.400 (not
// 0.416); a loan from another country pays the lender the same.
TEST_F(CountryEconomyTest, InterestFivePercentOnHundredIsFourTenths) {
    Country("VEL").AddLoan(std::make_unique<CLoan>(CCountryTag(), CId(), 5, 100, 12, false));
    Country("VEL").AddLoan(std::make_unique<CLoan>(Tag("ORM"), CId(), 5, 100, 12, false));
    Country("VEL").PayLoanInterest();
    EXPECT_EQ(Expense("VEL", EXPENSE_INTEREST), CFixedPoint(800));
    EXPECT_EQ(Income("ORM", INCOME_LOANS), CFixedPoint(400));
    EXPECT_EQ(Country("ORM").GetTreasury(), CFixedPoint(400));
}

struct SInflationCase {
    const char* name;
    int32_t option;
    CFixedPoint expected;
};

class CountryInflationTest : public CountryEconomyTest, public ::testing::WithParamInterface<SInflationCase> {};

// A treasury share of 0.600 and a year of only gold income (share 1.000,
// 0.600 above define 6, times define 7 gives 0.001 8 a year): normal
// inflation takes both monthly shares, from gold only the gold one, none 0.
// The human country pays the full amount.
TEST_P(CountryInflationTest, ByTheOption) {
    m_view.gameplayOptions[GAMEPLAY_INFLATION] = GetParam().option;
    CCountry& c = Country("VEL");
    c.GetDistribution()[0]->SetShare(CFixedPoint(600));
    c.ChangeInflation(CFixedPoint(100));
    c.AddIncome(INCOME_GOLD, CFixedPoint(12000));
    m_view.playerCountry = Tag("VEL").GetIndex();
    c.UpdateInflation();
    EXPECT_EQ(c.GetInflation(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Options, CountryInflationTest,
                         ::testing::Values(
                             // 0.100 + 0.600 / 12 (0.050) + 0.0018 / 12 (0.000)
                             SInflationCase{"Normal", 0, CFixedPoint(150)},
                             SInflationCase{"FromGold", 1, CFixedPoint(100)},
                             SInflationCase{"None", 2, CFixedPoint(0)}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- the modifier cache -------------------------------------------------------------------

// At peace with a total of 0.400 diplomats the built-in adds the missing
// 0.600; "peace" comes before it in the source list.
TEST_F(CountryEconomyTest, MinimumDiplomatsFillsToOne) {
    CCountry& c = Country("VEL");
    c.RebuildModifiers();
    EXPECT_EQ(c.GetTotalModifier().GetValue(MODIFIER_DIPLOMATS), CFixedPoint(1000));
    EXPECT_EQ(c.GetBuiltInModifier(BUILTIN_MINIMUM_DIPLOMATS).GetValue(MODIFIER_DIPLOMATS), CFixedPoint(600));
    const std::vector<std::string> names = SourceNames(c.GetTotalModifier());
    const auto peace = std::find(names.begin(), names.end(), "peace");
    const auto minimum = std::find(names.begin(), names.end(), "minimum_diplomats");
    ASSERT_NE(peace, names.end());
    ASSERT_NE(minimum, names.end());
    EXPECT_LT(peace, minimum);
}

struct SStabilityModifierCase {
    const char* name;
    int32_t stability, merchants, colonists;
};

class CountryStabilityModifierTest : public CountryEconomyTest,
                                     public ::testing::WithParamInterface<SStabilityModifierCase> {};

// Above 0 "positive_stability" scaled by stability, below 0
// "negative_stability" scaled by the negative stability, at 0 neither.
TEST_P(CountryStabilityModifierTest, BySign) {
    CCountry& c = Country("VEL");
    c.ChangeStability(CFixedPoint(GetParam().stability));
    c.RebuildModifiers();
    EXPECT_EQ(c.GetTotalModifier().GetValue(MODIFIER_MERCHANTS), CFixedPoint(GetParam().merchants));
    EXPECT_EQ(c.GetTotalModifier().GetValue(MODIFIER_COLONISTS), CFixedPoint(GetParam().colonists));
}

INSTANTIATE_TEST_SUITE_P(Signs, CountryStabilityModifierTest,
                         ::testing::Values(SStabilityModifierCase{"Negative", -2000, 0, -2000},
                                           SStabilityModifierCase{"Zero", 0, 0, 0},
                                           SStabilityModifierCase{"Positive", 3000, 3000, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// A timed modifier for ever stays; one of 0 days goes at the first rebuild
// after its day; an unknown name stays as an entry that adds nothing.
TEST_F(CountryEconomyTest, TimedModifiersExpireAfterTheirDay) {
    CCountry& c = Country("VEL");
    c.AddTimedModifier("royal_feast", 0);
    c.AddTimedModifier("royal_feast", -1);
    c.AddTimedModifier("no_such_feast", 0);
    EXPECT_EQ(c.GetTotalModifier().GetValue(MODIFIER_SPIES), CFixedPoint(2000));
    m_view.date.AddDays(1);
    c.RebuildModifiers();
    EXPECT_EQ(c.GetTotalModifier().GetValue(MODIFIER_SPIES), CFixedPoint(1000));
    EXPECT_EQ(c.GetTimedModifiers().size(), 1u);
    EXPECT_EQ(c.GetTimedModifiers()[0]->GetDate().GetYear(), 1);
}

// The day's pass drops a timed modifier the day after its last, with no
// other rebuild: a save never holds one past its end.
TEST_F(CountryEconomyTest, TheDayAfterItsLastATimedModifierIsGone) {
    CCountry& c = Country("VEL");
    c.AddTimedModifier("royal_feast", 1);
    for (const int32_t day : {1, 2}) {
        m_view.date.AddDays(1);
        c.UpdateDaily();
        EXPECT_EQ(c.GetTimedModifiers().size(), day == 1 ? 1u : 0u) << "day " << day;
        EXPECT_EQ(c.GetTotalModifier().GetValue(MODIFIER_SPIES), CFixedPoint(day == 1 ? 1000 : 0)) << "day " << day;
    }
}

// With discovery on, a country's day makes it know every province it owns:
// at the start, again after it lost sight of one, and for a province it
// gained; another country losing sight of its land changes nothing for it.
TEST_F(CountryEconomyTest, TheDayMakesACountryKnowEveryProvinceItOwns) {
    m_view.discoveryOn = true;
    CCountry& c = Country("VEL");
    Own("VEL", {2, 3});
    const auto knows = [](std::initializer_list<int32_t> ids) {
        std::string seen;
        for (int32_t id : ids) seen += P(id).IsDiscoveredBy(Tag("VEL")) ? '1' : '0';
        return seen;
    };
    ASSERT_EQ(knows({2, 3, 4}), "000");
    c.UpdateDaily();
    EXPECT_EQ(knows({2, 3, 4}), "110");
    P(3).Undiscover(Tag("VEL"));
    P(2).Undiscover(Tag("ORM"));
    EXPECT_EQ(knows({2, 3, 4}), "100");
    c.UpdateDaily();
    EXPECT_EQ(knows({2, 3, 4}), "110");
    Own("VEL", {4});
    c.UpdateDaily();
    EXPECT_EQ(knows({2, 3, 4}), "111");
    EXPECT_FALSE(P(2).IsDiscoveredBy(Tag("ORM")));
}

// The rebuild adds each modifier it applies by name, once, in its fixed
// order: a built-in scaled from the one of its own name, luck, the faith's
// defender, war or peace and the difficulty of the computer's side.
TEST_F(CountryEconomyTest, EachNamedModifierIsAddedUnderItsOwnName) {
    const char* const named[] = {"luck", "defender_of_faith", "controlled_cardinals", "trade_refusal",
                                 "trade_agreement", "uncontested_cores", "total_blockaded", "war_exhaustion",
                                 "badboy", "stability", "inflation", "bank_loan", "cancelled_loan",
                                 "trade_efficiency", "production_efficiency", "hard_ai", "hard_player"};
    std::string text;
    for (const char* name : named) text += std::string(name) + " = { spies = 1 }\r\n";
    {
        CLogCapture capture;
        Read(text, LoadStaticModifiers);
    }
    Own("VEL", {2});
    CCountry& c = Country("VEL");
    c.SetLucky(true);
    c.SetReligion(Religion("aurelic"));
    GetReligionDatabase().Find("aurelic")->SetDefender(c.GetTag());
    m_view.gameplayOptions[GAMEPLAY_DIFFICULTY] = 3;
    c.RebuildModifiers();
    std::vector<std::string> applied;
    for (const std::string& name : SourceNames(c.GetTotalModifier()))
        if (std::find(std::begin(named), std::end(named), name) != std::end(named) || name == "peace" ||
            name == "prestige")
            applied.push_back(name);
    EXPECT_EQ(applied, (std::vector<std::string>{"luck", "peace", "defender_of_faith", "controlled_cardinals",
                                                 "trade_refusal", "trade_agreement", "uncontested_cores",
                                                 "total_blockaded", "war_exhaustion", "badboy", "prestige",
                                                 "stability", "inflation", "bank_loan", "cancelled_loan",
                                                 "trade_efficiency", "production_efficiency", "hard_ai"}));
    GetReligionDatabase().Find("aurelic")->SetDefender(CCountryTag());
}

// stability_cost of the total comes from the owned provinces only.
TEST_F(CountryEconomyTest, StabilityCostFromOwnedProvincesOnly) {
    Own("VEL", {2, 3});
    Local(2).Clear();
    Local(3).Clear();
    Local(2).SetValue(MODIFIER_STABILITY_COST, CFixedPoint(30000));
    Local(3).SetValue(MODIFIER_STABILITY_COST, CFixedPoint(20000));
    P(3).SetController(Tag("ORM"), CKT7Date(), false);  // still owned
    Country("VEL").RebuildModifiers();
    EXPECT_EQ(Country("VEL").GetTotalModifier().GetValue(MODIFIER_STABILITY_COST), CFixedPoint(50000));
}

// Two technology tables of seven levels each, for the research bonus of the
// countries near or alike.
class CountryNeighborBonusTest : public CountryEconomyTest {
protected:
    std::string TechnologyText() const override {
        std::string levels;
        for (int32_t id = 0; id < 7; ++id)
            levels += "technology = { id = " + std::to_string(id) + " average_year = 1400 } ";
        return "tables = { land_tech = { " + levels + "} naval_tech = { " + levels + "} }\r\n"
               "groups = { western = { modifier = 1.0 } eastern = { modifier = 0.5 } }\r\n";
    }
};

// VEL (western, capital B) counts, in each table, the levels it lacks
// against the landed countries of its group (TAM, far off) or beside its
// capital's area (ORM at C, eastern), 0.125 a level: KAL (eastern, far off)
// and the landless NAT (western) do not count, nor does a country behind.
TEST_F(CountryNeighborBonusTest, CountsTheCountriesAlikeOrBesideTheCapitalInEveryTable) {
    struct SLevels {
        const char* tag;
        const char* group;
        int32_t land, naval;
    };
    const SLevels levels[] = {{"VEL", "western", 1, 2}, {"ORM", "eastern", 3, 1}, {"TAM", "western", 2, 4},
                              {"KAL", "eastern", 5, 6}, {"NAT", "western", 6, 6}};
    for (const SLevels& l : levels) {
        Country(l.tag).SetTechnologyGroup(GetTechnologyDatabase().FindGroup(l.group), false);
        Country(l.tag).GetTechnologyStatus().SetLevel(0, l.land, false);
        Country(l.tag).GetTechnologyStatus().SetLevel(1, l.naval, false);
    }
    Own("VEL", {2});
    Own("ORM", {3});
    Own("TAM", {6});
    Own("KAL", {8});
    Country("VEL").SetCapitalId(2);
    BuildOwnerAreas();
    Country("VEL").RebuildModifiers();
    const CStaticModifier& bonus = Country("VEL").GetBuiltInModifier(BUILTIN_NEIGHBOR_BONUS);
    const auto& tables = GetTechnologyDatabase().GetTables();
    ASSERT_EQ(tables.size(), 2u);
    EXPECT_EQ(bonus.GetValue(tables[0]->GetInvestmentModifierIndex()), CFixedPoint(375));
    EXPECT_EQ(bonus.GetValue(tables[1]->GetInvestmentModifierIndex()), CFixedPoint(250));
}

// --- province totals -----------------------------------------------------------------------

// VEL owns B and D; ORM C and E; TAM A. Three borders with ORM (B-C, D-C,
// D-E) and one with TAM (B-A) give shares 0.750 and 0.250.
TEST_F(CountryEconomyTest, BorderSharesThreeToOne) {
    Own("VEL", {2, 4});
    Own("ORM", {3, 5});
    Own("TAM", {1});
    CCountry& c = Country("VEL");
    c.UpdateProvinceTotals();
    EXPECT_EQ(c.GetBorderValue(Tag("ORM").GetIndex()), CFixedPoint(750));
    EXPECT_EQ(c.GetBorderValue(Tag("TAM").GetIndex()), CFixedPoint(250));
    EXPECT_EQ(c.GetNeighbors(), (std::vector<CCountryTag>{Tag("TAM"), Tag("ORM")}));
    // A country without foreign neighbours keeps every value 0.
    Own("KAL", {8});
    Country("KAL").UpdateProvinceTotals();
    EXPECT_EQ(Country("KAL").GetBorderValue(Tag("VEL").GetIndex()), CFixedPoint(0));
}

// One province of each culture: the name that sorts first byte-wise wins
// ("dravesh" before "ostran"), whatever the order of the provinces.
TEST_F(CountryEconomyTest, DominantCultureTieTakesTheFirstName) {
    Own("VEL", {2, 3});
    P(2).SetCulture(Culture("ostran"), false);
    P(3).SetCulture(Culture("dravesh"), false);
    Country("VEL").UpdateProvinceTotals();
    EXPECT_EQ(Country("VEL").GetDominantCulture(), Culture("dravesh"));
    // With no provinces the primary culture stays dominant.
    Country("KAL").SetPrimaryCulture(Culture("kelt"));
    Country("KAL").UpdateProvinceTotals();
    EXPECT_EQ(Country("KAL").GetDominantCulture(), Culture("kelt"));
}

// Another country with badboy exactly at country define 5 plus its own
// badboy_limit gives no cause for war; a thousandth more does, and so does
// holding one of our cores.
TEST_F(CountryEconomyTest, ImplicitCasusBelliAboveTheBadboyLimit) {
    Own("VEL", {2});
    Own("ORM", {4});
    Own("TAM", {6});
    P(6).AddCore(Tag("VEL"), false);
    const CFixedPoint limit = GetDefines()->GetCountryValue(5) + CFixedPoint(2000);
    Country("ORM").GetTotalModifier().SetValue(MODIFIER_BADBOY_LIMIT, CFixedPoint(2000));
    Country("ORM").ChangeBadboy(limit);
    CCountry& c = Country("VEL");
    c.UpdateProvinceTotals();
    EXPECT_FALSE(c.GetDiplomacyStatus(Tag("ORM").GetIndex())->HasImplicitCasusBelli());
    EXPECT_TRUE(c.GetDiplomacyStatus(Tag("TAM").GetIndex())->HasImplicitCasusBelli());
    Country("ORM").ChangeBadboy(CFixedPoint(1));
    c.UpdateProvinceTotals();
    EXPECT_TRUE(c.GetDiplomacyStatus(Tag("ORM").GetIndex())->HasImplicitCasusBelli());
}

// A core held by our vassal is contested, one held by nobody or by another
// country in peace is not.
TEST_F(CountryEconomyTest, UncontestedCores) {
    Own("VEL", {2});
    Own("ORM", {4});
    Own("TAM", {6});
    auto vassal = std::make_unique<CVassal>();
    vassal->Init(Tag("VEL"), Tag("ORM"), CKT7Date("1440.1.1"));
    AddGameRelation(std::move(vassal));
    for (int32_t id : {4, 6, 8}) P(id).AddCore(Tag("VEL"), false);
    Country("VEL").UpdateProvinceTotals();
    EXPECT_EQ(Country("VEL").GetTotals().uncontestedCores, 2);
    SetAtWar(Tag("VEL"), Tag("TAM"), true);
    Country("VEL").UpdateProvinceTotals();
    EXPECT_EQ(Country("VEL").GetTotals().uncontestedCores, 1);
}

// Half the land held by another country is 50.000 percent occupied.
TEST_F(CountryEconomyTest, OccupationShareIsAPercentage) {
    Own("VEL", {2, 3});
    P(3).SetController(Tag("ORM"), CKT7Date(), false);
    EXPECT_EQ(Country("VEL").GetOccupationShare(false, false), CFixedPoint(50000));
}

// At stability 3.000 the stability slider gives its share to the treasury
// slider, and so does the technology slider of the test world's one table,
// which stands at its last level; the clamp then holds the treasury slider's
// 1.200 to 1.000.
TEST_F(CountryEconomyTest, FullSlidersAndTheShareClamp) {
    CCountry& c = Country("VEL");
    c.ChangeStability(CFixedPoint(3000));
    const auto& sliders = c.GetDistribution();
    ASSERT_EQ(sliders.size(), 3u);
    for (const auto& slider : sliders) slider->SetShare(CFixedPoint(400));
    c.UpdateMonthly();
    EXPECT_EQ(sliders[0]->GetShare(), CFixedPoint(1000));
    EXPECT_EQ(sliders[1]->GetShare(), CFixedPoint(0));
    EXPECT_EQ(sliders[2]->GetShare(), CFixedPoint(0));
}

// --- cores and accepted cultures ------------------------------------------------------------

struct SCoreGainCase {
    const char* name;
    const char* ownedSince;
    bool gained;
};

class CountryCoreGainTest : public CountryEconomyTest, public ::testing::WithParamInterface<SCoreGainCase> {};

// Today is 1450.6.1; country define 8 is 25 years: a city owned since before
// 1425.6.1 becomes a core, one owned since then or later does not.
TEST_P(CountryCoreGainTest, AfterDefineEightYears) {
    P(2).SetCitySize(CFixedPoint(5000000), false, false);
    P(2).SetOwner(Tag("VEL"), CKT7Date(GetParam().ownedSince), true, false);
    Country("VEL").UpdateCores(false);
    EXPECT_EQ(P(2).HasCore(Tag("VEL")), GetParam().gained);
}

INSTANTIATE_TEST_SUITE_P(Years, CountryCoreGainTest,
                         ::testing::Values(SCoreGainCase{"LongOwned", "1400.1.1", true},
                                           SCoreGainCase{"JustOver", "1425.5.31", true},
                                           SCoreGainCase{"Exactly", "1425.6.2", false},
                                           SCoreGainCase{"Recent", "1449.1.1", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A core of another culture group, neither owned nor fought over for 50
// years, is lost at the cost of 0.100 prestige; one of the primary group stays.
TEST_F(CountryEconomyTest, CoreLossCostsPrestige) {
    CCountry& c = Country("VEL");
    c.SetPrimaryCulture(Culture("ostran"));
    Own("VEL", {1});
    Own("ORM", {5, 6});
    P(5).SetCulture(Culture("kelt"), false);
    P(6).SetCulture(Culture("dravesh"), false);
    for (int32_t id : {5, 6}) {
        P(id).AddHistoryEntry(std::make_unique<CProvinceTagChange>(&P(id), KW_ADD_CORE, Tag("VEL")),
                              CKT7Date("1350.1.1"));
        P(id).AddCore(Tag("VEL"), false);
    }
    c.ChangePrestige(CFixedPoint(500));
    c.UpdateCores(false);
    EXPECT_FALSE(P(5).HasCore(Tag("VEL")));
    EXPECT_TRUE(P(6).HasCore(Tag("VEL")));
    EXPECT_EQ(c.GetPrestige(), CFixedPoint(400));
}

struct SAcceptedCultureCase {
    const char* name;
    int32_t keltTax;  // of 10.000 core base tax
    bool acceptedBefore;
    bool acceptedAfter;
};

class CountryAcceptedCultureTest : public CountryEconomyTest,
                                   public ::testing::WithParamInterface<SAcceptedCultureCase> {};

// Country define 3 (0.200) accepts, define 2 (0.100) drops: 0.150 is
// neither gained nor dropped.
TEST_P(CountryAcceptedCultureTest, ByCoreShare) {
    CCountry& c = Country("VEL");
    c.SetPrimaryCulture(Culture("ostran"));
    Own("VEL", {2, 3});
    for (int32_t id : {2, 3}) P(id).AddCore(Tag("VEL"), false);
    P(2).SetCulture(Culture("ostran"), false);
    P(3).SetCulture(Culture("kelt"), false);
    P(2).SetBaseTax(CFixedPoint(10000 - GetParam().keltTax), false);
    P(3).SetBaseTax(CFixedPoint(GetParam().keltTax), false);
    if (GetParam().acceptedBefore) c.AddAcceptedCulture(Culture("kelt"), false);
    c.UpdateAcceptedCultures(false);
    EXPECT_EQ(c.HasAcceptedCulture(Culture("kelt")), GetParam().acceptedAfter);
}

INSTANTIATE_TEST_SUITE_P(Shares, CountryAcceptedCultureTest,
                         ::testing::Values(SAcceptedCultureCase{"KeptAt150", 1500, true, true},
                                           SAcceptedCultureCase{"NotGainedAt150", 1500, false, false},
                                           SAcceptedCultureCase{"GainedAt200", 2000, false, true},
                                           SAcceptedCultureCase{"DroppedAt99", 990, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- the yearly pass -----------------------------------------------------------------------

struct STraditionCase {
    const char* name;
    int32_t tradition, gain, decay, expected;
};

class CountryTraditionTest : public CountryEconomyTest, public ::testing::WithParamInterface<STraditionCase> {};

// The decay works on the sum before the cap; the floor comes last.
TEST_P(CountryTraditionTest, GrowsDecaysAndIsHeld) {
    CCountry& c = Country("VEL");
    c.SetArmyTradition(CFixedPoint(GetParam().tradition));
    c.GetTotalModifier().SetValue(MODIFIER_ARMY_TRADITION, CFixedPoint(GetParam().gain));
    c.GetTotalModifier().SetValue(MODIFIER_ARMY_TRADITION_DECAY, CFixedPoint(GetParam().decay));
    c.UpdateYearly();
    EXPECT_EQ(c.GetArmyTradition(), CFixedPoint(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(Cases, CountryTraditionTest,
                         ::testing::Values(STraditionCase{"CappedAfterDecay", 900, 200, 50, 1000},
                                           // (0.500 + 0.100) x 0.900
                                           STraditionCase{"Plain", 500, 100, 100, 540},
                                           STraditionCase{"NeverNegative", 300, -500, 0, 0},
                                           STraditionCase{"FullDecay", 800, 100, 1000, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// The direct tax lands after the monthly close in last year's table only.
TEST_F(CountryEconomyTest, DirectTaxLandsInLastYearsTable) {
    Own("VEL", {2});
    Local(2).Clear();
    Local(2).SetValue(MODIFIER_DIRECT_TAX_PERCENTAGE, CFixedPoint(500));
    P(2).SetBaseTax(CFixedPoint(8000), false);
    CCountry& c = Country("VEL");
    c.GetTotalModifier().SetValue(MODIFIER_GLOBAL_TAX_MODIFIER, CFixedPoint(1000));
    c.GetLedger().NewMonth();
    c.UpdateYearly();
    EXPECT_EQ(c.GetLedger().GetLastYearIncome()[INCOME_DIRECT_TAX], CFixedPoint(4000));
    EXPECT_EQ(c.GetLedger().GetLastMonthIncome()[INCOME_DIRECT_TAX], CFixedPoint(0));
    EXPECT_EQ(c.GetLedger().GetThisMonthIncome()[INCOME_DIRECT_TAX], CFixedPoint(0));
    EXPECT_EQ(c.GetTreasury(), CFixedPoint(4000));
}

// --- military capacity ------------------------------------------------------------------------

struct SForceLimitCase {
    const char* name;
    int32_t flat, modifier, expected;
};

class CountryForceLimitTest : public CountryEconomyTest, public ::testing::WithParamInterface<SForceLimitCase> {};

// Whole regiments only, at least one.
TEST_P(CountryForceLimitTest, WholeAndAtLeastOne) {
    CCountry& c = Country("VEL");
    c.GetTotalModifier().SetValue(MODIFIER_LAND_FORCELIMIT, CFixedPoint(GetParam().flat));
    c.GetTotalModifier().SetValue(MODIFIER_LAND_FORCELIMIT_MODIFIER, CFixedPoint(GetParam().modifier));
    EXPECT_EQ(c.GetLandForceLimit(), CFixedPoint(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(Limits, CountryForceLimitTest,
                         ::testing::Values(SForceLimitCase{"SevenPointNine", 7900, 0, 7000},
                                           SForceLimitCase{"Scaled", 5000, 500, 7000},
                                           SForceLimitCase{"NoProvinces", 0, 0, 1000},
                                           SForceLimitCase{"Negative", -3000, 0, 1000}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- ratings ----------------------------------------------------------------------------------

// Countries with the same figure are not ahead; the bands end at 5, 10, 20,
// 50 and 70 countries ahead.
TEST(CountryRatingBandsTest, ByCountriesAhead) {
    const std::vector<std::pair<int32_t, int32_t>> cases = {{0, 6}, {4, 6}, {5, 5}, {9, 5}, {10, 4}, {19, 4},
                                                            {20, 3}, {49, 3}, {50, 2}, {69, 2}, {70, 1}, {200, 1}};
    for (const auto& [ahead, rating] : cases) EXPECT_EQ(GetRatingForCountriesAhead(ahead), rating) << ahead;
}

// The military figure: the manpower of the owned and controlled provinces
// times the technology group's modifier, as a whole number.
TEST_F(CountryEconomyTest, MilitaryStrengthIsAWholeNumber) {
    Own("VEL", {2});
    Own("ORM", {3, 4});
    for (int32_t id : {2, 3, 4}) P(id).SetManpower(CFixedPoint(3000), false);
    P(4).SetManpower(CFixedPoint(2500), false);
    P(4).SetController(Tag("VEL"), CKT7Date(), false);  // occupied: counts for neither
    Country("VEL").SetTechnologyGroup(GetTechnologyDatabase().FindGroup("western"), false);
    Country("ORM").SetTechnologyGroup(GetTechnologyDatabase().FindGroup("eastern"), false);
    EXPECT_EQ(Country("VEL").GetMilitaryStrength(), 3);   // 3.000 x 1.0
    EXPECT_EQ(Country("ORM").GetMilitaryStrength(), 1);   // 3.000 x 0.5 = 1.500
}

// --- triggered modifiers -----------------------------------------------------------------------

bool g_triggeredAlphaHolds = false;
bool g_triggeredBetaHolds = false;

bool TestTriggeredHook(const CTriggeredModifier& modifier, const CCountryTag&) {
    return modifier.GetName() == "alpha" ? g_triggeredAlphaHolds : g_triggeredBetaHolds;
}

// Additions come before removals: the new one's TRIGMOD first, then the
// old one's TRIGMODLOST; only the local player hears of them.
TEST_F(CountryEconomyTest, TrigmodBeforeTrigmodlost) {
    Read("alpha = { trigger = { } diplomats = 1 }\r\nbeta = { trigger = { } spies = 1 }\r\n",
         LoadTriggeredModifiers);
    SetTriggeredConditionHook(TestTriggeredHook);
    m_view.playerCountry = Tag("VEL").GetIndex();
    CCountry& c = Country("VEL");
    g_triggeredAlphaHolds = true;
    g_triggeredBetaHolds = false;
    c.UpdateTriggeredModifiers();
    Country("ORM").UpdateTriggeredModifiers();
    ASSERT_EQ(c.GetTriggeredModifiers().size(), 1u);
    m_messages.Clear();
    g_triggeredAlphaHolds = false;
    g_triggeredBetaHolds = true;
    c.UpdateTriggeredModifiers();
    Country("ORM").UpdateTriggeredModifiers();
    ASSERT_EQ(m_messages.GetMessages().size(), 2u);
    EXPECT_EQ(m_messages.GetMessages()[0].GetType(), FindMessageType("TRIGMOD"));
    EXPECT_EQ(m_messages.GetMessages()[1].GetType(), FindMessageType("TRIGMODLOST"));
    ASSERT_EQ(c.GetTriggeredModifiers().size(), 1u);
    EXPECT_EQ(c.GetTriggeredModifiers()[0]->GetName(), "beta");
    EXPECT_EQ(Country("ORM").GetTriggeredModifiers().size(), 1u);
    // The list enters the total at the next rebuild.
    c.RebuildModifiers();
    EXPECT_EQ(c.GetTotalModifier().GetValue(MODIFIER_SPIES), CFixedPoint(1000));
}

// Without a hook each modifier's own condition decides: an empty block
// holds, an empty `or` never does.
TEST_F(CountryEconomyTest, TriggeredModifiersHoldByTheirConditionsWithoutTheHook) {
    Read("alpha = { trigger = { or = { } } diplomats = 1 }\r\nbeta = { trigger = { } spies = 1 }\r\n",
         LoadTriggeredModifiers);
    Country("VEL").UpdateTriggeredModifiers();
    ASSERT_EQ(Country("VEL").GetTriggeredModifiers().size(), 1u);
    EXPECT_EQ(Country("VEL").GetTriggeredModifiers()[0]->GetName(), "beta");
}

// --- the world market -----------------------------------------------------------------------

// Barley in the owned B and C (base tax 4 and 8), salt in the unowned D;
// every other province has no goods. Supply and demand blocks weigh 1.000.
// Barley: supply 1.000 + 1.000 units (empty provinces) = 2.000, x 0.01 =
// 0.020; demand per good (4/4 x 0.1 + 8/4 x 0.1) = 0.300, x 0.01 = 0.003,
// held to min_demand 0.010. Price = (2.000 x (2.250 - 0.020)) x 0.010 =
// 4.460 x 0.010 = 0.044. Salt has no owned supply: 0.010 (its floor), price
// (3.000 x 2.240) x 0.010 = 0.067; it counts the 1.000 unit D produces.
TEST_F(CountryEconomyTest, MarketMonthWithItsPrices) {
    Own("VEL", {2, 3});
    for (int32_t id = 1; id <= 9; ++id) P(id).SetTradeGoods(GetTradeGoodsDatabase().Find("unknown"), false);
    P(2).SetTradeGoods(GetTradeGoodsDatabase().Find("barley"), false);
    P(3).SetTradeGoods(GetTradeGoodsDatabase().Find("barley"), false);
    P(4).SetTradeGoods(GetTradeGoodsDatabase().Find("salt"), false);
    P(2).SetBaseTax(CFixedPoint(4000), false);
    P(3).SetBaseTax(CFixedPoint(8000), false);
    UpdateTradeGoods();
    const CTradeGoods& barley = *GetTradeGoodsDatabase().Find("barley");
    const CTradeGoods& salt = *GetTradeGoodsDatabase().Find("salt");
    EXPECT_EQ(barley.GetSupplyFactor(), CFixedPoint(20));
    EXPECT_EQ(barley.GetDemandFactor(), CFixedPoint(10));
    EXPECT_EQ(barley.GetPrice(), CFixedPoint(44));
    EXPECT_EQ(barley.GetProduced(), CFixedPoint(2000));
    EXPECT_EQ(salt.GetSupplyFactor(), CFixedPoint(10));
    EXPECT_EQ(salt.GetPrice(), CFixedPoint(67));
    EXPECT_EQ(salt.GetProduced(), CFixedPoint(1000));
}

// --- relations in the monthly pass -----------------------------------------------------------

struct STrustCase {
    const char* name;
    const char* date;
    bool atWar;
    int32_t trust, distrust;  // from 2 and 3
};

class CountryTrustTest : public CountryEconomyTest, public ::testing::WithParamInterface<STrustCase> {};

// Only in January: at war trust falls; otherwise, in even years and 30
// years after the last war, distrust falls and trust towards a bordering
// country rises (below 5).
TEST_P(CountryTrustTest, ChangeInJanuaryOnly) {
    m_view.date = CKT7Date(GetParam().date);
    Own("VEL", {2});
    Own("ORM", {3});
    if (GetParam().atWar) SetAtWar(Tag("VEL"), Tag("ORM"), true);
    CCountry& c = Country("VEL");
    CDiplomacyStatus& status = *c.GetDiplomacyStatus(Tag("ORM").GetIndex());
    status.AddTrust(2);
    status.AddDistrust(3);
    c.UpdateProvinceTotals();
    c.UpdateMonthly();
    EXPECT_EQ(status.GetTrust(), GetParam().trust);
    EXPECT_EQ(status.GetDistrust(), GetParam().distrust);
}

INSTANTIATE_TEST_SUITE_P(Cases, CountryTrustTest,
                         ::testing::Values(STrustCase{"EvenJanuary", "1450.1.1", false, 3, 2},
                                           STrustCase{"OddJanuary", "1451.1.1", false, 2, 3},
                                           STrustCase{"NotJanuary", "1450.2.1", false, 2, 3},
                                           STrustCase{"AtWar", "1450.1.1", true, 1, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

// The giver pays its subsidies as expense 23 in its own pass, the receiver
// books them as income 10, straight into the treasury, in its pass.
TEST_F(CountryEconomyTest, SubsidiesPaidAndReceived) {
    auto subsidies = std::make_unique<CSubsidies>();
    subsidies->Init(Tag("VEL"), Tag("ORM"), CKT7Date("1450.1.1"));
    subsidies->SetAmount(CFixedPoint(2500));
    AddGameRelation(std::move(subsidies));
    Country("VEL").UpdateMonthly();
    Country("ORM").UpdateMonthly();
    EXPECT_EQ(Country("VEL").GetLedger().GetLastMonthExpense()[EXPENSE_SUBSIDIES], CFixedPoint(2500));
    EXPECT_EQ(Country("ORM").GetLedger().GetLastMonthIncome()[INCOME_SUBSIDIES], CFixedPoint(2500));
    EXPECT_EQ(Country("ORM").GetTreasury(), CFixedPoint(2500));
}

// --- the debt orders ------------------------------------------------------------------------

struct SDebtCase {
    const char* name;
    bool authority;
    const char* date;
    int32_t bankLoans;
    int32_t expectedType;  // 0: nothing posted
};

class CountryDebtTest : public CountryEconomyTest, public ::testing::WithParamInterface<SDebtCase> {};

// A country in debt asks for a bank loan, or goes bankrupt with five bank
// loans; only the authority posts, never in January, with the simulation
// flag set for the step and restored after it.
TEST_P(CountryDebtTest, PostsOnTheAuthorityOnly) {
    m_view.date = CKT7Date(GetParam().date);
    m_session.SetAuthority(GetParam().authority);
    SetSession(m_session.Get());
    Own("VEL", {2});
    CCountry& c = Country("VEL");
    for (int32_t i = 0; i < GetParam().bankLoans; ++i)
        c.AddLoan(std::make_unique<CLoan>(CCountryTag(), CId(), 0, 1, 12, false));
    c.SetTreasury(CFixedPoint(-50000));
    SetInSimulation(false);
    c.UpdateMonthly();
    EXPECT_FALSE(IsInSimulation());
    if (GetParam().expectedType == 0) {
        EXPECT_TRUE(m_session.GetPostedCommands().empty());
        return;
    }
    ASSERT_EQ(m_session.GetPostedCommands().size(), 1u);
    EXPECT_EQ(m_session.GetPostedCommands()[0]->GetCommandType(), GetParam().expectedType);
    EXPECT_EQ(static_cast<const CCountryCommand&>(*m_session.GetPostedCommands()[0]).GetTag(), Tag("VEL"));
}

INSTANTIATE_TEST_SUITE_P(Cases, CountryDebtTest,
                         ::testing::Values(SDebtCase{"BankLoan", true, "1450.6.1", 4, KW_TAKE_BANK_LOAN},
                                           SDebtCase{"Bankrupt", true, "1450.6.1", 5, KW_GO_BANKRUPT},
                                           SDebtCase{"NotTheAuthority", false, "1450.6.1", 0, 0},
                                           SDebtCase{"January", true, "1451.1.1", 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- the daily answers posted as orders ------------------------------------------------------

struct SDailyOrderCase {
    const char* name;
    bool authority;
    int32_t answer;        // 0: repay the loan, 1: default on it, 2: send the automatic merchant
    int32_t expectedType;  // 0: nothing posted
};

class CountryDailyOrderTest : public CountryEconomyTest, public ::testing::WithParamInterface<SDailyOrderCase> {};

// A loan's answer goes out as the pay_loan or cancel_loan order naming the
// loan, from the authority only; the automatic merchant's choice as the
// send_merchant order naming the centre's province. Both are also kept for
// the tools' event log, the loan answer only where it is posted.
TEST_P(CountryDailyOrderTest, PostsTheOrderItRecords) {
    m_session.SetAuthority(GetParam().authority);
    SetSession(m_session.Get());
    Own("VEL", {2});
    CCountry& c = Country("VEL");
    const CId loanId(4712 + 1, 77);
    const CLoan loan(Tag("ORM"), loanId, 5, 100, 12, true);
    CCenterOfTrade center(&P(2));
    if (GetParam().answer == 0) c.RequestPayLoan(loan);
    if (GetParam().answer == 1) c.RequestCancelLoan(loan);
    if (GetParam().answer == 2) c.PostSendMerchant(center);
    const size_t recorded = GetParam().answer == 2 ? c.GetAutoMerchantTargets().size() : c.GetLoanDecisions().size();
    if (GetParam().expectedType == 0) {
        EXPECT_TRUE(m_session.GetPostedCommands().empty());
        EXPECT_EQ(recorded, 0u);
        return;
    }
    EXPECT_EQ(recorded, 1u);
    ASSERT_EQ(m_session.GetPostedCommands().size(), 1u);
    const CCommand& posted = *m_session.GetPostedCommands()[0];
    EXPECT_EQ(posted.GetCommandType(), GetParam().expectedType);
    EXPECT_EQ(static_cast<const CCountryCommand&>(posted).GetTag(), Tag("VEL"));
    if (const auto* order = dynamic_cast<const CLoanCommand*>(&posted)) {
        EXPECT_EQ(order->GetLoan(), loanId);
    }
    if (const auto* order = dynamic_cast<const CSendMerchantCommand*>(&posted)) {
        EXPECT_EQ(order->GetProvince(), 2);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, CountryDailyOrderTest,
                         ::testing::Values(SDailyOrderCase{"Repay", true, 0, KW_PAY_LOAN},
                                           SDailyOrderCase{"Default", true, 1, KW_CANCEL_LOAN},
                                           SDailyOrderCase{"RepayNotTheAuthority", false, 0, 0},
                                           SDailyOrderCase{"DefaultNotTheAuthority", false, 1, 0},
                                           SDailyOrderCase{"Merchant", true, 2, KW_SEND_MERCHANT},
                                           SDailyOrderCase{"MerchantFromAClient", false, 2, KW_SEND_MERCHANT}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- quotients that must not go astray ---------------------------------------------------

// No provinces: no occupation (not -0.001); no base tax: no culture share;
// no cities: the production weight keeps its other terms.
TEST_F(CountryEconomyTest, EmptyQuotientsAnswerZero) {
    CCountry& c = Country("VEL");
    EXPECT_EQ(c.GetOccupationShare(false, false), CFixedPoint(0));
    EXPECT_EQ(c.GetOccupationShare(true, true), CFixedPoint(0));
    EXPECT_EQ(c.GetCultureShare(Culture("ostran")), CFixedPoint(0));
    Own("VEL", {2});
    P(2).SetBaseTax(CFixedPoint(0), false);
    P(2).SetCulture(Culture("ostran"), false);
    EXPECT_EQ(c.GetCultureShare(Culture("ostran")), CFixedPoint(0));
    c.UpdateProvinceTotals();
    ASSERT_EQ(c.GetNumOfCities(), 0);
    // 0.010 + 0.4 x the production efficiency (at least 0.010).
    EXPECT_EQ(c.GetProductionFocusWeight(), CFixedPoint(10 + 4));
}

// A start in the defines' first January would give -1/12 of a year's
// inflation; it starts at 0 instead.
TEST_F(CountryEconomyTest, StartingInflationNeverBelowZero) {
    m_view.date = GetDefines()->GetStartDate();
    m_view.date.SetMonth(0);
    CCountry& c = Country("VEL");
    c.ApplyStartingInflation();
    EXPECT_EQ(c.GetInflation(), CFixedPoint(0));
    // Ten years and a month later: define 6 (0.100) x 10.000 (+ 0/12).
    m_view.date.AddYears(10);
    m_view.date.SetMonth(1);
    c.ApplyStartingInflation();
    EXPECT_EQ(c.GetInflation(), CFixedPoint(1000));
}

// The sample world's stability modifiers, scaled by the stability as the
// rebuild scales them: every point lower raises the revolt risk and never
// raises the tax ("negative_stability" is scaled by a negative number, so its
// values must be written with the opposite sign of their effect).
TEST_F(CountryEconomyTest, TheSampleWorldsUnrestGrowsAndTaxFallsAsStabilityFalls) {
    const std::string root = KT7_SOURCE_DIR;
    CReader file(std::make_unique<CTextLexer>(root + "/data/common/static_modifiers.txt"), "static_modifiers.txt");
    CStaticModifier stability("stability"), negative("negative_stability"), positive("positive_stability");
    while (!file.AtEndOfFile()) {
        if (!file.NextToken()) continue;
        const std::string_view key = file.GetKeyToken().GetView();
        if (key == "stability")
            stability.Read(file);
        else if (key == "negative_stability")
            negative.Read(file);
        else if (key == "positive_stability")
            positive.Read(file);
        else
            file.SkipBlock();
    }
    const auto total = [&](int32_t points, EModifierIndex type) {
        const CFixedPoint s(points * 1000);
        CModifier sum;
        CModifier own = stability;
        sum.ScaleAndAdd(own, s);
        CModifier bySign = points < 0 ? CModifier(negative) : CModifier(positive);
        if (points != 0) sum.ScaleAndAdd(bySign, s);
        return sum.GetValue(type);
    };
    for (int32_t points = -3; points < 3; ++points) {
        EXPECT_GT(total(points, MODIFIER_GLOBAL_REVOLT_RISK), total(points + 1, MODIFIER_GLOBAL_REVOLT_RISK)) << points;
        EXPECT_LE(total(points, MODIFIER_GLOBAL_TAX_MODIFIER), total(points + 1, MODIFIER_GLOBAL_TAX_MODIFIER)) << points;
    }
}

}  // namespace
