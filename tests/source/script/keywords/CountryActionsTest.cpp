#include <gtest/gtest.h>

#include <cstdint>
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ai/AIStrategy.h"
#include "core/FixedPoint.h"
#include "country/Advisor.h"
#include "country/AdvisorManagement.h"
#include "country/Country.h"
#include "country/CountryHistory.h"
#include "country/Empire.h"
#include "country/EnvoyPool.h"
#include "country/GameRelations.h"
#include "country/Ledger.h"
#include "country/Monarch.h"
#include "country/Relation.h"
#include "data/Keywords.h"
#include "game/GameState.h"
#include "map/Province.h"
#include "map/ProvinceHistory.h"
#include "map/RebelFaction.h"
#include "military/War.h"
#include "ostrevainelib/data/DataTestSupport.h"
#include "rules/AdvisorType.h"
#include "rules/Government.h"
#include "rules/Idea.h"
#include "rules/Policy.h"
#include "rules/Religion.h"
#include "rules/TechnologyStatus.h"
#include "script/Effect.h"
#include "script/EventManager.h"
#include "script/EventScope.h"
#include "script/keywords/ScriptKeywords.h"
#include "source/commands/CommandWorld.h"
#include "support/LogCapture.h"
#include "text/Localisation.h"

namespace {

// The texts of the country actions: each names its fields plainly.
const char* const kCountryActionTexts =
    "CODE;ENGLISH;\r\n"
    "VEL;Velmar;\r\nORM;Ormand;\r\nTAM;Tamsel;\r\nKAL;Kallor;\r\nREB;Rebels;\r\n"
    "VEL_ADJ;Velmaric;\r\nORM_ADJ;Ormandic;\r\nTAM_ADJ;Tamselic;\r\n"
    "NORMAL_WAR_NAME;$ORDER$$FIRST$-$SECOND$ War;\r\nAGRESSION_WAR_NAME;$ORDER$$FIRST$ Raid on $SECOND$;\r\n"
    "GAIN;gains;\r\nLOSE;loses;\r\n"
    "TREASURY_EFFECT;$DIRECTION$ $VALUE$ ($PERC$)\\n;\r\n"
    "PRESTIGE_EFFECT;$DIRECTION$ $VALUE$ prestige at $WHERE$\\n;\r\n"
    "ARMYTRADITION_EFFECT;$DIRECTION$ $VALUE$ army tradition\\n;\r\n"
    "NAVYTRADITION_EFFECT;$DIRECTION$ $VALUE$ navy tradition\\n;\r\n"
    "BADBOY_EFFECT;$DIRECTION$ $VALUE$ badboy ($PERC$)\\n;\r\n"
    "MANPOWER_EFFECT;$DIRECTION$ $VALUE$ men\\n;\r\n"
    "STABILITY_EFFECT;$DIRECTION$ $VALUE$ stability\\n;\r\nTECH_INVEST;$DIRECTION$ $VALUE$ in $TECH$\\n;\r\n"
    "MISSIONARIES;$DIRECTION$ $VALUE$ missionaries\\n;\r\n"
    "CAPITAL_CHANGE;capital to $NEW$\\n;\r\n"
    "LOAN_SIZE;loans of $SIZE$\\n;\r\n"
    "REMOVE_FOW;$COUNTRY$ sees for $MONTHS$ months\\n;\r\n"
    "RELIGION_CHANGE;religion $NEW$\\n;\r\nRELIGION_CHANGE_PROV;$WHERE$ turns $NEW$\\n;\r\n"
    "RELIGION_ENABLED;$NEW$ enabled\\n;\r\n"
    "ADD_IDEA;idea $NEW$\\n;\r\nREM_IDEA;drop $LOSE$\\n;\r\nGOV_CHANGE;gov $GOV$\\n;\r\n"
    "CULTURE_CHANGE;culture $NEW$\\n;\r\nADD_ACCEPTED_CULTURE;accept $NEW$\\n;\r\n"
    "REM_ACCEPTED_CULTURE;unaccept $LOSE$\\n;\r\n"
    "POLICY_CHANGE;$SLIDER$ $DIRECTION$ $VALUE$\\n;\r\ncourt_balance_left;courtly;\r\ncourt_balance_right;stately;\r\n"
    "BECOME_ELECTOR;elector\\n;\r\nLOSE_ELECTOR;no elector\\n;\r\nSET_FORCE_CONVERTED;converted\\n;\r\n"
    "ADVISOR_DEAD;$TYPE$ $WHO$ dies\\n;\r\nCREATE_ADVISOR;new $WHICH$\\n;\r\n"
    "DEFINE_ADVISOR;$TYPE$ $NAME$ at $LOCATION$ skill $SKILL$\\n;\r\n"
    "DEFINE_RULER_EFFECT;$NAME$ $ADM$/$DIP$/$MIL$\\n;\r\nKILL_RULER_EFFECT;$NAME$ dies\\n;\r\n"
    "TAG_CHANGE;become $NEW$\\n;\r\nGAIN_CB;cb on $WHO$\\n;\r\nREV_GAIN_CB;$ACTIVE$ cb on $PASSIVE$\\n;\r\n"
    "SECEDE_PROVINCE;$WHERE$ to $WHO$\\n;\r\nINHERIT;inherit $WHO$\\n;\r\nRELEASE;release $WHO$\\n;\r\n"
    "RELATION_CHANGE;$PASSIVE$-$ACTIVE$ $MUCH$\\n;\r\nWAR_EFFECT;war on $WHO$\\n;\r\n"
    "ROYAL_MARRIAGE_EFFECT;marry $WHO$\\n;\r\nALLIANCE_EFFECT;ally $WHO$\\n;\r\n"
    "RELEASE_VASSAL_EFFECT;vassal $TARGET$\\n;\r\n";

// The command world with the country actions registered, sliders, three
// governments (one named as a republic, one religious), an advisor type, a
// group of three religions (one enabled only later) and an annexable one.
class CountryActions : public CCommandWorld {
protected:
    void SetUp() override {
        SetNextMonarchNumber(1);
        CCommandWorld::SetUp();
        CLogCapture capture;
        CreateTextDatabase(BlobOf(kCountryActionTexts), GetSettings().GetLanguage());
        Read("court_balance = { tax_income = 0.01 }\r\nopen_courts = { trade_efficiency = 0.01 }\r\n", LoadPolicyDatabase);
        // The countries make their sliders when they are made.
        const std::string body = "color = { 40 90 160 } graphical_culture = latingfx "
                                 "leader_names = { a b c d e f g h i j } ship_names = { a b c d e f g h i j } "
                                 "monarch_names = { \"Aldric #1\" = 10 \"Berin #1\" = 10 }";
        std::string list;
        for (const char* tag : {"REB", "NAT", "PIR", "VEL", "ORM", "TAM", "KAL"})
            list += std::string(tag) + " = { " + body + " }\r\n";
        ClearCountryProvinces();
        DestroyCountryDatabase();
        Read(list, [](CReader& r) { GetCountryDatabase()->Load(r); });
        Read("crown_rule = { monarchy = yes }\r\ntemple_rule = { religion = yes }\r\n"
             "council_rule = { republic = yes republican_name = yes }\r\n",
             [](CReader& r) { LoadGovernmentDatabase(GetGovernmentDatabase(), r); });
        Read("statesman = { chance = 1 tax_income = 0.1 }\r\n",
             [](CReader& r) { LoadAdvisorTypeDatabase(GetAdvisorTypeDatabase(), r); });
        DestroyReligionDatabase();
        Read("solarite = { aurelic = { } vespine = { } ember = { date = 1600.1.1 } }\r\n"
             "nightly = { umbral = { annex = yes } }\r\n",
             [](CReader& r) { GetReligionDatabase().Load(r); });
        Read("ADVISOR_DEATH = { }\r\nADVISOR_DEATH_OTHER = { }\r\nADVISOR_ARRIVED_PROV = { }\r\n"
             "ADVISOR_ARRIVED_TECH = { }\r\n",
             [](CReader& r) { GetMessageHandler()->ReadMessageTypes(r); });
        for (const SCapturedLogLine& line : capture.Lines())
            if (line.channel == LOG_ERROR) ADD_FAILURE() << "set-up: " << line.text;
        RegisterScriptKeywords();
        Own("VEL", {1, 2, 3});
        Own("ORM", {4, 5});
        Own("TAM", {6});
        for (const char* tag : {"VEL", "ORM", "TAM", "KAL"}) {
            Country(tag).SetGovernment(GetGovernmentDatabase().Find("crown_rule"), false);
            Country(tag).SetTechnologyGroup(GetTechnologyDatabase().FindGroup("western"), false);
        }
        Country("VEL").SetCapital(1, false);
        Country("ORM").SetCapital(4, false);
        Country("TAM").SetCapital(6, false);
    }
    void TearDown() override {
        DestroyEventManager();
        ClearScriptKeywords();
        ClearEffectRegistry();
        ClearGameRelations();
        DestroyAdvisorTypeDatabase();
        DestroyPolicyDatabase();
        DestroyGovernmentDatabase();
        DestroyCreatedMonarchs();
        CCommandWorld::TearDown();
    }

public:
    static std::unique_ptr<CEffect> Block(const std::string& text) {
        auto block = std::make_unique<CEffect>();
        const auto errors = ReadFromText(*block, text);
        EXPECT_TRUE(errors.empty()) << text;
        return block;
    }
    static CEventScope CountryScope(const char* tag, int32_t seed = 1) {
        CEventScope scope(seed);
        scope.SetCountry(Tag(tag));
        return scope;
    }
    static CEventScope ProvinceScope(int32_t province, int32_t seed = 1) {
        CEventScope scope(seed);
        scope.SetProvince(province);
        scope.SetCountry(P(province).GetOwnerTag());
        return scope;
    }
    // The tooltip, then the execution, from the same seed (as a window and
    // the command it sends do).
    static std::string TextThenRun(const std::string& snippet, const CEventScope& scope) {
        auto block = Block(snippet);
        CEventScope described(scope);
        const std::string text = block->EffectBlockText(described, 0, {}, 0);
        CEventScope run(scope);
        block->ExecuteEffect(run, 0);
        return text;
    }
    static std::string HistoryText(const char* tag) { return WriteText(Country(tag).GetHistory()); }
    static std::string ProvinceHistoryText(int32_t id) { return WriteText(P(id).GetHistory()); }
    static CFixedPoint Fixed(int32_t raw) { return CFixedPoint::FromRaw(raw); }
    static void SetSaved(const char* tag, const std::string& entries) {
        EXPECT_TRUE(ReadFromText(Country(tag), entries).empty()) << entries;
    }
};

// --- country values -------------------------------------------------------------------------------

// One row per keyword: the snippet run on VEL from the saved values given,
// the value it leaves and the tooltip.
TEST_F(CountryActions, ValueActionsHoldTheirBounds) {
    struct SCase {
        const char* name;
        const char* before;
        const char* snippet;
        std::function<int32_t()> after;
        int32_t expected;
        const char* text;
    };
    const SCase cases[] = {
        {"prestige capped", "prestige=0.800", "prestige = 0.5", [] { return Country("VEL").GetPrestige().GetRaw(); },
         1000, "gains \xA7G" "50.00\xA7W prestige at \xA7YANY_ALL\xA7W\n"},
        {"prestige floor", "prestige=0.000", "prestige = -3", [] { return Country("VEL").GetPrestige().GetRaw(); },
         -1000, "loses \xA7R" "300.00\xA7W prestige at \xA7YANY_ALL\xA7W\n"},
        {"army tradition floor", "army_tradition=0.300", "army_tradition = -1",
         [] { return Country("VEL").GetArmyTradition().GetRaw(); }, 0, "loses \xA7R" "100.0\xA7W army tradition\n"},
        {"navy tradition cap", "navy_tradition=0.000", "navy_tradition = 2",
         [] { return Country("VEL").GetNavyTradition().GetRaw(); }, 1000, "gains \xA7G" "200.0\xA7W navy tradition\n"},
        {"inflation floor", "inflation=1.000", "inflation = -5", [] { return Country("VEL").GetInflation().GetRaw(); },
         0, ""},
        {"badboy no cap, reversed colours", "badboy=30.000", "badboy = 4",
         [] { return Country("VEL").GetBadboy().GetRaw(); }, 34000, "gains \xA7R" "4.00\xA7W badboy (\xA7R+300.0%\xA7W)\n"},
        {"badboy floor", "badboy=0.500", "badboy = -1", [] { return Country("VEL").GetBadboy().GetRaw(); }, 0,
         "loses \xA7G" "1.00\xA7W badboy (\xA7G-200.0%\xA7W)\n"},
        {"war exhaustion floor", "war_exhaustion=1.000", "war_exhaustion = -3",
         [] { return Country("VEL").GetWarExhaustion().GetRaw(); }, 0, ""},
        {"missionaries fill", "", "missionaries = 10",
         [] { return Country("VEL").GetEnvoyPool(ENVOY_MISSIONARIES)->GetCount().GetRaw(); }, 5000,
         "gains \xA7G" "10\xA7W missionaries\n"},
        {"spies empty", "", "spies = -10", [] { return Country("VEL").GetEnvoyPool(ENVOY_SPIES)->GetCount().GetRaw(); },
         0, ""},
        {"manpower tiny fraction", "manpower=3.000", "manpower = 0.0001",
         [] { return Country("VEL").GetManpower().GetRaw(); }, 3000, "gains \xA7Y" "0\xA7W men\n"},
        {"manpower whole, never below 0", "manpower=3.000", "manpower = -7",
         [] { return Country("VEL").GetManpower().GetRaw(); }, 0, "loses \xA7R-7000\xA7W men\n"},
        {"loan size plain", "", "loan_size = 7", [] { return Country("VEL").GetLoanSize(); }, 7, "loans of \xA7Y" "7\xA7W\n"},
        {"stability", "stability=2.000", "stability = 3", [] { return Country("VEL").GetStability().GetRaw(); }, 3000,
         "gains \xA7G" "3\xA7W stability\n"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (*c.before) SetSaved("VEL", c.before);
        const std::string text = TextThenRun(c.snippet, CountryScope("VEL"));
        EXPECT_EQ(c.after(), c.expected);
        if (*c.text) { EXPECT_EQ(text, c.text); }
    }
}

// Money: income goes to the treasury at once; 0 books an event expense of
// 0; years of income multiplies the yearly estimate, so a negative value
// on a negative income is income.
TEST_F(CountryActions, MoneyBooksIncomeOrExpense) {
    CCountry& vel = Country("VEL");
    SetSaved("VEL", "treasury=10.000 estimated_monthly_income=-2.000");
    TextThenRun("treasury = 0", CountryScope("VEL"));
    EXPECT_EQ(vel.GetTreasury().GetRaw(), 10000);
    const auto& expenses = vel.GetLedger().GetThisMonthExpense();
    ASSERT_GT(expenses.size(), 20u);
    EXPECT_EQ(expenses[20].GetRaw(), 0);

    const std::string text = TextThenRun("years_of_income = -1", CountryScope("VEL"));
    EXPECT_EQ(vel.GetTreasury().GetRaw(), 34000);  // 10 + 1 x 2 x 12
    EXPECT_EQ(vel.GetLedger().GetThisMonthIncome()[9].GetRaw(), 24000);
    EXPECT_EQ(text, "gains \xA7G" "24.00\xA7W (\xA7G+2300.0%\xA7W)\n");

    TextThenRun("treasury = -4.5", CountryScope("VEL"));
    EXPECT_EQ(vel.GetTreasury().GetRaw(), 29500);
}

// Inflation does not move under the no-inflation option.
TEST_F(CountryActions, InflationUntouchedUnderNoInflationOption) {
    std::vector<int32_t> options = m_game.GetGamePlaySettings().GetOptions();
    options[GAMEPLAY_INFLATION] = 2;
    ASSERT_TRUE(m_game.GetGamePlaySettings().SetOptions(options));
    SetSaved("VEL", "inflation=1.000");
    TextThenRun("inflation = 5", CountryScope("VEL"));
    EXPECT_EQ(Country("VEL").GetInflation().GetRaw(), 1000);
}

// The capital: a change to the present capital shows no line but is
// recorded; an id beyond the map or below 0 leaves capital 0.
TEST_F(CountryActions, CapitalRecordsEvenWhenUnchanged) {
    const std::string before = HistoryText("VEL");
    EXPECT_EQ(TextThenRun("capital = 1", CountryScope("VEL")), "");
    EXPECT_EQ(Country("VEL").GetCapital(), 1);
    EXPECT_NE(HistoryText("VEL"), before);
    EXPECT_NE(HistoryText("VEL").find("1450.6.1"), std::string::npos);
    EXPECT_EQ(TextThenRun("capital = 2", CountryScope("VEL")), "capital to \xA7YPROV2\xA7W\n");
    for (const char* far : {"capital = 400", "capital = -3"}) {
        SCOPED_TRACE(far);
        Country("VEL").SetCapital(2, false);
        TextThenRun(far, CountryScope("VEL"));
        EXPECT_EQ(Country("VEL").GetCapital(), 0);
    }
}

// Lifting the fog twice refreshes one entry.
TEST_F(CountryActions, RemoveFogOfWarRefreshesOneEntry) {
    const std::string text = TextThenRun("remove_fow = 12", CountryScope("ORM"));
    EXPECT_EQ(text, "\xA7YOrmand\xA7W sees for \xA7Y" "12\xA7W months\n");
    const std::string once = WriteText(Country("ORM"));
    TextThenRun("remove_fow = 12", CountryScope("ORM"));
    const std::string twice = WriteText(Country("ORM"));
    const auto count = [](const std::string& s) {
        size_t n = 0;
        for (size_t at = s.find("remove_fow"); at != std::string::npos; at = s.find("remove_fow", at + 1)) ++n;
        return n;
    };
    EXPECT_EQ(count(once), 1u);
    EXPECT_EQ(count(twice), 1u);
}

// A technology fraction at the table's last level is an amount of 0.
TEST_F(CountryActions, TechnologyFractionAtLastLevelInvestsNothing) {
    CTechnologyStatus& status = Country("VEL").GetTechnologyStatus();
    const CFixedPoint before = status.GetInvestment(0);
    const std::string text = TextThenRun("land_tech = 0.5", CountryScope("VEL"));
    EXPECT_EQ(status.GetInvestment(0), before);
    EXPECT_NE(text.find("\xA7Y" "0\xA7W"), std::string::npos) << text;
    TextThenRun("land_tech = 3", CountryScope("VEL"));
    EXPECT_EQ(status.GetInvestment(0).GetRaw(), before.GetRaw() + 3000);
}

// In a scope without a valid country nothing changes (the placeholder at
// index 0 stays as it was).
TEST_F(CountryActions, PlaceholderCountryIsNeverChanged) {
    CEventScope scope(1);
    const std::string before = WriteText(*GetCountry(CCountryTag()));
    TextThenRun("treasury = 50 prestige = 0.5 stability = 2 capital = 3 add_accepted_culture = kelt "
                "government = temple_rule define_ruler = { name = \"Odo\" } war = ORM create_alliance = ORM "
                "relation = { who = ORM value = 50 }",
                scope);
    EXPECT_EQ(WriteText(*GetCountry(CCountryTag())), before);
    EXPECT_TRUE(GetGameRelations().empty());
    EXPECT_TRUE(GetGameWars().empty());
}

// --- country rules --------------------------------------------------------------------------------

// heretic draws from the scope's generator a different enabled religion of
// the group (never ember, not yet enabled), the same in text and execution;
// a group without another enabled religion leaves the religion, undrawn.
TEST_F(CountryActions, HereticDrawsAnotherEnabledReligion) {
    for (int32_t seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(seed);
        P(2).SetReligion(Religion("aurelic"), false);
        const std::string text = TextThenRun("religion = heretic", ProvinceScope(2, seed));
        EXPECT_EQ(P(2).GetReligion(), Religion("vespine"));
        EXPECT_EQ(text, "\xA7YPROV2\xA7W turns \xA7Yvespine\xA7W\n");
    }
    P(5).SetReligion(Religion("umbral"), false);
    CEventScope scope = ProvinceScope(5, 3);
    auto block = Block("religion = heretic");
    block->ExecuteEffect(scope, 0);
    EXPECT_EQ(P(5).GetReligion(), Religion("umbral"));
    CEventScope fresh = ProvinceScope(5, 3);
    EXPECT_EQ(scope.Draw(INT32_MAX), fresh.Draw(INT32_MAX));  // nothing drawn
}

// An annexable present religion turns the province's culture into the
// owner's even when the religion stays; capital in a province scope takes
// the owner's capital's religion, in a country scope the country's.
TEST_F(CountryActions, ReligionAnnexesCultureAndReadsCapitals) {
    Country("ORM").SetPrimaryCulture(Culture("kelt"), false);
    P(5).SetCulture(Culture("ostran"), false);
    P(5).SetReligion(Religion("umbral"), false);
    const std::string history = ProvinceHistoryText(5);
    EXPECT_EQ(TextThenRun("religion = umbral", ProvinceScope(5)), "");
    EXPECT_EQ(P(5).GetCulture(), Culture("kelt"));
    EXPECT_NE(ProvinceHistoryText(5), history);

    P(1).SetReligion(Religion("vespine"), false);
    P(3).SetReligion(Religion("aurelic"), false);
    EXPECT_EQ(TextThenRun("religion = capital", ProvinceScope(3)), "\xA7YPROV3\xA7W turns \xA7Yvespine\xA7W\n");
    EXPECT_EQ(P(3).GetReligion(), Religion("vespine"));
    EXPECT_EQ(TextThenRun("religion = capital", CountryScope("VEL")), "religion \xA7Yvespine\xA7W\n");
    EXPECT_EQ(Country("VEL").GetReligion(), Religion("vespine"));
    EXPECT_NE(HistoryText("VEL").find("religion"), std::string::npos);
}

// Names no database knows do nothing and show nothing.
TEST_F(CountryActions, UnknownNamesDoNothing) {
    const std::string before = WriteText(Country("VEL"));
    const std::string text =
        TextThenRun("religion = nonesuch enable_religion = nonesuch add_idea = nonesuch remove_idea = nonesuch "
                    "government = nonesuch technology_group = nonesuch primary_culture = nonesuch "
                    "add_accepted_culture = nonesuch remove_accepted_culture = nonesuch government = REB "
                    "religion = REB",
                    CountryScope("VEL"));
    EXPECT_EQ(text, "");
    EXPECT_EQ(WriteText(Country("VEL")), before);
}

TEST_F(CountryActions, EnableReligionDatesItToday) {
    EXPECT_FALSE(Religion("ember")->IsEnabled());
    EXPECT_EQ(TextThenRun("enable_religion = ember", CountryScope("VEL")), "\xA7Yember\xA7W enabled\n");
    EXPECT_TRUE(Religion("ember")->IsEnabled());
    EXPECT_EQ(TextThenRun("enable_religion = ember", CountryScope("VEL")), "");
}

// Ideas fill the first free slot; with every slot full nothing changes but
// the line still shows; removal records nothing.
TEST_F(CountryActions, IdeasFillFreeSlots) {
    CCountry& vel = Country("VEL");
    const CIdea* idea = GetIdeaDatabase().Find("open_courts");
    const size_t slots = vel.GetIdeas().size();
    const std::string text = TextThenRun("add_idea = open_courts", CountryScope("VEL"));
    EXPECT_EQ(text, "idea \xA7Yopen_courts\xA7W\n");
    EXPECT_EQ(vel.HasIdea(idea), slots > 0);
    const std::string history = HistoryText("VEL");
    EXPECT_EQ(TextThenRun("remove_idea = open_courts", CountryScope("VEL")), slots > 0 ? "drop \xA7Yopen_courts\xA7W\n" : "");
    EXPECT_FALSE(vel.HasIdea(idea));
    EXPECT_EQ(HistoryText("VEL"), history);
}

// Government and group record today; the text shows only a change.
TEST_F(CountryActions, GovernmentChangeRecords) {
    EXPECT_EQ(TextThenRun("government = crown_rule", CountryScope("VEL")), "");
    EXPECT_EQ(TextThenRun("government = council_rule", CountryScope("VEL")), "gov \xA7Ycouncil_rule\xA7W\n");
    EXPECT_EQ(Country("VEL").GetGovernment(), GetGovernmentDatabase().Find("council_rule"));
    EXPECT_NE(HistoryText("VEL").find("council_rule"), std::string::npos);
}

// Accepting a culture twice lists it once (the history records both);
// removing an absent culture still records.
TEST_F(CountryActions, AcceptedCulturesRecordAlways) {
    CCountry& vel = Country("VEL");
    EXPECT_EQ(TextThenRun("add_accepted_culture = kelt", CountryScope("VEL")), "accept \xA7Ykelt\xA7W\n");
    EXPECT_EQ(TextThenRun("add_accepted_culture = kelt", CountryScope("VEL")), "");
    EXPECT_EQ(vel.GetAcceptedCultures().size(), 1u);
    const std::string history = HistoryText("VEL");
    EXPECT_EQ(TextThenRun("remove_accepted_culture = dravesh", CountryScope("VEL")), "");
    EXPECT_NE(HistoryText("VEL"), history);
    // `this` is the root's country, not the block's.
    Country("ORM").SetPrimaryCulture(Culture("kelt"), false);
    vel.SetPrimaryCulture(Culture("ostran"), false);
    EXPECT_EQ(TextThenRun("VEL = { primary_culture = this }", CountryScope("ORM")).find("culture \xA7Ykelt\xA7W\n") !=
                  std::string::npos,
              true);
    EXPECT_EQ(vel.GetPrimaryCulture(), Culture("kelt"));
    EXPECT_NE(HistoryText("VEL").find("primary_culture"), std::string::npos);
}

// A slider moves by the value and stays within -5 .. 5; the text names its
// side and always gains.
TEST_F(CountryActions, PolicySliderHeldWithinFive) {
    const int32_t index = GetPolicyDatabase().Find("court_balance")->GetIndex();
    EXPECT_EQ(TextThenRun("court_balance = -3", CountryScope("VEL")), "courtly gains \xA7Y" "3\xA7W\n");
    EXPECT_EQ(Country("VEL").GetPolicy(index)->GetPosition(), -3);
    EXPECT_EQ(TextThenRun("court_balance = -4", CountryScope("VEL")), "courtly gains \xA7Y" "4\xA7W\n");
    EXPECT_EQ(Country("VEL").GetPolicy(index)->GetPosition(), -5);
    EXPECT_EQ(TextThenRun("court_balance = 12", CountryScope("VEL")), "stately gains \xA7Y" "12\xA7W\n");
    EXPECT_EQ(Country("VEL").GetPolicy(index)->GetPosition(), 5);
}

TEST_F(CountryActions, ElectorAndForcedConversionMarks) {
    EXPECT_EQ(TextThenRun("elector = yes", CountryScope("VEL")), "elector\n");
    EXPECT_TRUE(GetEmpire().IsElector(Tag("VEL")));
    EXPECT_EQ(TextThenRun("elector = yes", CountryScope("VEL")), "");
    EXPECT_EQ(TextThenRun("elector = no", CountryScope("VEL")), "no elector\n");
    EXPECT_FALSE(GetEmpire().IsElector(Tag("VEL")));
    Country("VEL").SetForceConverted(true);
    EXPECT_EQ(TextThenRun("force_converted = no", CountryScope("VEL")), "");
    EXPECT_TRUE(Country("VEL").IsForceConverted());
}

// The strategy block merges into the hard strategy; a block naming balanced
// overrides the personality, one naming none leaves it; the computed one is
// refreshed from it (its own judgement plus the hard goals); fixed_ai_strategy
// sets its static flag.
TEST_F(CountryActions, AIStrategyBlocksMergeAndRefresh) {
    CCountry& vel = Country("VEL");
    vel.GetHardAIStrategy().SetPersonality(CAIStrategy::kPersonalityMilitary);
    TextThenRun("add_ai_strategy = { rival = { id = ORM value = 3 } }", CountryScope("VEL"));
    EXPECT_EQ(vel.GetHardAIStrategy().GetPersonality(), CAIStrategy::kPersonalityMilitary);
    EXPECT_EQ(vel.GetHardAIStrategy().GetRival(Tag("ORM")), 3);
    // The computed strategy holds the hard goal on top of its own judgement.
    const int32_t first = vel.GetAIStrategy().GetRival(Tag("ORM"));
    EXPECT_GE(first, 3);
    TextThenRun("add_ai_strategy = { personality = balanced rival = { id = ORM value = 2 } }", CountryScope("VEL"));
    EXPECT_EQ(vel.GetHardAIStrategy().GetPersonality(), CAIStrategy::kPersonalityBalanced);
    EXPECT_EQ(vel.GetHardAIStrategy().GetRival(Tag("ORM")), 5);
    EXPECT_EQ(vel.GetAIStrategy().GetRival(Tag("ORM")), first + 2);
    TextThenRun("fixed_ai_strategy = yes", CountryScope("VEL"));
    EXPECT_TRUE(vel.GetAIStrategy().IsStatic());
}

// --- advisors and rulers ---------------------------------------------------------------------------

// A defined advisor joins the pool with its skill held to 6, recorded in its
// province's history; a location outside the map makes none.
TEST_F(CountryActions, DefinedAdvisorJoinsThePool) {
    CAdvisorPool* pool = m_game.GetAdvisors().GetPool(Tag("VEL"));
    ASSERT_NE(pool, nullptr);
    const std::string text = TextThenRun("define_advisor = { type = statesman name = \"Ivo\" skill = 9 }",
                                         CountryScope("VEL"));
    EXPECT_EQ(text, "statesman Ivo at PROV1 skill 6\n");
    ASSERT_EQ(pool->GetCount(), 1);
    const CAdvisor& advisor = *pool->GetAdvisors()[0];
    EXPECT_EQ(advisor.GetName(), "Ivo");
    EXPECT_EQ(advisor.GetSkill(), 6);
    EXPECT_EQ(advisor.GetLocation(), 1);
    EXPECT_NE(ProvinceHistoryText(1).find("advisor"), std::string::npos);
    for (const char* far : {"define_advisor = { type = statesman location = 400 }",
                            "define_advisor = { type = statesman location = -2 }", "create_advisor = nonesuch"}) {
        SCOPED_TRACE(far);
        TextThenRun(far, CountryScope("VEL"));
        EXPECT_EQ(pool->GetCount(), 1);
    }
}

// A misspelt type removes an advisor drawn from the scope's generator: the
// tooltip names the one that goes.
TEST_F(CountryActions, MisspeltAdvisorTypeRemovesADrawnOne) {
    TextThenRun("define_advisor = { type = statesman name = \"Ivo\" } define_advisor = { type = statesman name = "
                "\"Uta\" } define_advisor = { type = statesman name = \"Esk\" }",
                CountryScope("VEL"));
    CCountry& vel = Country("VEL");
    CAdvisorPool* pool = m_game.GetAdvisors().GetPool(Tag("VEL"));
    ASSERT_EQ(pool->GetCount(), 3);
    for (CAdvisor* advisor : pool->GetAdvisors()) vel.AddAdvisor(advisor);
    ASSERT_EQ(vel.GetAdvisors().size(), 3u);
    const std::string text = TextThenRun("remove_advisor = statesmn", CountryScope("VEL", 5));
    ASSERT_EQ(vel.GetAdvisors().size(), 2u);
    std::string gone;
    for (const CAdvisor* advisor : pool->GetAdvisors())
        if (std::find(vel.GetAdvisors().begin(), vel.GetAdvisors().end(), advisor) == vel.GetAdvisors().end())
            gone = advisor->GetName();
    EXPECT_EQ(text, "\xA7Ystatesman\xA7W \xA7Y" + gone + "\xA7W dies\n");
}

// A named ruler without skills has 3/3/3 and no draw; without a name the
// name and skills are drawn, DIP from 8 only 8 or 9; a file skill of 10 is
// held at 9; rebel without a faction does nothing.
TEST_F(CountryActions, DefineRulerDrawsOnlyWithoutAName) {
    CCountry& vel = Country("VEL");
    CEventScope named = CountryScope("VEL", 4);
    auto block = Block("define_ruler = { name = \"Odo\" }");
    // The text does not raise skills to 3; the ruler has them.
    EXPECT_EQ(block->EffectBlockText(named, 0, {}, 0), "\xA7YOdo\xA7W 0/0/0\n");
    block->ExecuteEffect(named, 0);
    EXPECT_EQ(vel.GetMonarch()->GetName(), "Odo");
    EXPECT_EQ(vel.GetMonarch()->GetDIP() + vel.GetMonarch()->GetMIL() + vel.GetMonarch()->GetADM(), 9);
    CEventScope fresh = CountryScope("VEL", 4);
    EXPECT_EQ(named.Draw(INT32_MAX), fresh.Draw(INT32_MAX));

    for (int32_t seed = 1; seed <= 8; ++seed) {
        SCOPED_TRACE(seed);
        const std::string text = TextThenRun("define_ruler = { DIP = 8 MIL = 12 }", CountryScope("VEL", seed));
        const CMonarch& ruler = *vel.GetMonarch();
        EXPECT_GE(ruler.GetDIP(), 8);
        EXPECT_EQ(ruler.GetMIL(), 9);
        EXPECT_FALSE(ruler.GetName().empty());
        EXPECT_EQ(text.substr(0, ruler.GetName().size() + 4), "\xA7Y" + ruler.GetName() + "\xA7W");
        EXPECT_EQ(text.substr(text.size() - 5), "/" + std::to_string(ruler.GetDIP()) + "/9\n");
    }
    const CMonarch* before = vel.GetMonarch();
    EXPECT_EQ(TextThenRun("define_ruler = { rebel = yes }", CountryScope("VEL")), "");
    EXPECT_EQ(vel.GetMonarch(), before);
}

// A file skill of 1 shows as 1 but rules as 3.
TEST_F(CountryActions, DefineRulerTextDoesNotRaiseSkills) {
    EXPECT_EQ(TextThenRun("define_ruler = { name = \"Odo\" DIP = 1 }", CountryScope("VEL")), "\xA7YOdo\xA7W 0/1/0\n");
    EXPECT_EQ(Country("VEL").GetMonarch()->GetDIP(), 3);
}

// kill_ruler = this inside a context block kills the root's ruler.
TEST_F(CountryActions, KillRulerThisActsOnTheRoot) {
    TextThenRun("define_ruler = { name = \"Odo\" }", CountryScope("VEL"));
    TextThenRun("define_ruler = { name = \"Uta\" }", CountryScope("ORM"));
    EXPECT_EQ(TextThenRun("kill_ruler = \"odo\"", CountryScope("VEL")), "");
    EXPECT_EQ(Country("VEL").GetMonarch()->GetName(), "Odo");
    const std::string text = TextThenRun("ORM = { kill_ruler = this }", CountryScope("VEL"));
    EXPECT_NE(text.find("\xA7YOdo\xA7W dies"), std::string::npos) << text;
    EXPECT_NE(Country("VEL").GetMonarch()->GetName(), "Odo");
    EXPECT_EQ(Country("ORM").GetMonarch()->GetName(), "Uta");
}

// --- diplomacy ------------------------------------------------------------------------------------

// change_tag with a tag that is no nation, the own tag, the rebels on either
// side or from the placeholder does nothing; a real change moves the country.
TEST_F(CountryActions, ChangeTagGuards) {
    const CCountry* velmar = &Country("VEL");
    struct SCase {
        const char* from;
        const char* snippet;
    };
    const SCase refused[] = {{"VEL", "change_tag = XYZ"}, {"VEL", "change_tag = VEL"}, {"VEL", "change_tag = REB"},
                             {"REB", "change_tag = ORM"}, {"", "change_tag = ORM"}};
    for (const SCase& c : refused) {
        SCOPED_TRACE(std::string(c.from) + " " + c.snippet);
        CLogCapture capture;
        TextThenRun(c.snippet, *c.from ? CountryScope(c.from) : CEventScope(1));
        EXPECT_EQ(&Country("VEL"), velmar);
        EXPECT_EQ(capture.Lines().size(), 1u);
    }
    EXPECT_EQ(TextThenRun("change_tag = ORM", CountryScope("VEL")), "become \xA7YOrmand\xA7W\n");
    EXPECT_EQ(&Country("ORM"), velmar);
    EXPECT_EQ(velmar->GetTag().GetIndex(), Tag("ORM").GetIndex());
}

// A casus belli on oneself is none; on another it links both statuses.
TEST_F(CountryActions, CasusBelliNeverOnItself) {
    TextThenRun("casus_belli = this", CountryScope("VEL"));
    EXPECT_TRUE(GetGameRelations().empty());
    EXPECT_EQ(TextThenRun("casus_belli = ORM", CountryScope("VEL")), "cb on \xA7YOrmand\xA7W\n");
    ASSERT_EQ(GetGameRelations().size(), 1u);
    EXPECT_EQ(GetGameRelations()[0]->GetFirst().GetIndex(), Tag("VEL").GetIndex());
    EXPECT_EQ(TextThenRun("add_casus_belli = TAM", CountryScope("VEL")),
              "\xA7YTamsel\xA7W cb on \xA7YVelmar\xA7W\n");
    EXPECT_EQ(GetGameRelations()[1]->GetFirst().GetIndex(), Tag("TAM").GetIndex());
    TextThenRun("casus_belli = XYZ", CountryScope("KAL"));  // falls back to the (empty) province's controller
    EXPECT_EQ(GetGameRelations().size(), 2u);
}

// The relation moves both records; the tooltip shows a red whole number.
TEST_F(CountryActions, RelationMovesBothRecords) {
    const std::string text = TextThenRun("relation = { who = ORM value = -50 }", CountryScope("VEL"));
    EXPECT_EQ(text, "Ormand-Velmar \xA7R-50\xA7W\n");
    EXPECT_EQ(Country("VEL").GetDiplomacyStatus(Tag("ORM").GetIndex())->GetValue().GetRaw(), -50000);
    EXPECT_EQ(Country("ORM").GetDiplomacyStatus(Tag("VEL").GetIndex())->GetValue().GetRaw(), -50000);
}

// A war between countries at war already starts no second one and shows
// no line; with itself none either.
TEST_F(CountryActions, WarOnlyBetweenCountriesAtPeace) {
    EXPECT_EQ(TextThenRun("war = ORM", CountryScope("VEL")), "war on Ormand\n");
    ASSERT_EQ(GetGameWars().size(), 1u);
    EXPECT_TRUE(Country("VEL").IsAtWarWith(Tag("ORM")));
    EXPECT_EQ(TextThenRun("war = ORM", CountryScope("VEL")), "");
    TextThenRun("war = this", CountryScope("VEL"));
    EXPECT_EQ(GetGameWars().size(), 1u);
}

// The war is named by the actor's casus belli on the target: an aggression
// without one.
TEST_F(CountryActions, WarIsNamedByTheActorsCasusBelli) {
    TextThenRun("war = ORM", CountryScope("VEL"));
    TextThenRun("casus_belli = ORM", CountryScope("TAM"));
    TextThenRun("war = ORM", CountryScope("TAM"));
    ASSERT_EQ(GetGameWars().size(), 2u);
    EXPECT_EQ(GetGameWars()[0]->GetName(), "Velmaric Raid on Ormandic");
    EXPECT_EQ(GetGameWars()[1]->GetName(), "Tamselic-Ormandic War");
}

// Each resolves as an accepted proposal: the relation gains 25.0 for the
// marriage and 15.0 for the alliance, prestige 0.010 each. A pair married
// or allied already gains neither a second relation nor the gains.
TEST_F(CountryActions, MarriageAndAllianceAddTheirRelations) {
    const CDiplomacyStatus& status = *Country("VEL").GetDiplomacyStatus(Tag("ORM").GetIndex());
    const CFixedPoint relation = status.GetValue();
    const CFixedPoint prestige = Country("VEL").GetPrestige();
    EXPECT_EQ(TextThenRun("create_marriage = ORM create_alliance = ORM", CountryScope("VEL")),
              "marry Ormand\nally Ormand\n");
    ASSERT_EQ(GetGameRelations().size(), 2u);
    EXPECT_TRUE(status.HasAlliance());
    EXPECT_TRUE(status.HasRoyalMarriage());
    EXPECT_EQ((status.GetValue() - relation).GetRaw(), 40000);
    EXPECT_EQ((Country("VEL").GetPrestige() - prestige).GetRaw(), 20);
    EXPECT_EQ(TextThenRun("create_alliance = ORM create_marriage = VEL", CountryScope("VEL")), "marry Velmar\n");
    TextThenRun("create_marriage = ORM", CountryScope("VEL"));
    EXPECT_EQ(GetGameRelations().size(), 2u);
    EXPECT_EQ((status.GetValue() - relation).GetRaw(), 40000);
}

// secede_province = REB without a faction does nothing and shows nothing;
// to a country the province changes hands with history.
TEST_F(CountryActions, SecedeProvince) {
    EXPECT_EQ(TextThenRun("secede_province = REB", ProvinceScope(3)), "");
    EXPECT_EQ(P(3).GetOwnerTag().GetIndex(), Tag("VEL").GetIndex());
    EXPECT_EQ(TextThenRun("secede_province = KAL", ProvinceScope(3)), "\xA7YPROV3\xA7W to \xA7YKallor\xA7W\n");
    EXPECT_EQ(P(3).GetOwnerTag().GetIndex(), Tag("KAL").GetIndex());
    EXPECT_EQ(P(3).GetControllerTag().GetIndex(), Tag("KAL").GetIndex());
}

// release_vassal = random without a candidate does nothing; with one the
// released country takes its cores (not the capital) and becomes a vassal;
// badboy falls by 1 per province unless its religion is annexable.
TEST_F(CountryActions, ReleaseVassalHandsOverCores) {
    SetSaved("VEL", "badboy=5.000");
    EXPECT_EQ(TextThenRun("release_vassal = random", CountryScope("VEL")), "");
    EXPECT_EQ(P(2).GetOwnerTag().GetIndex(), Tag("VEL").GetIndex());

    for (int32_t id : {1, 2, 3}) P(id).AddCore(Tag("KAL"), false);
    Country("KAL").SetCapital(3, false);
    Country("KAL").UpdateProvinceTotals();
    Country("VEL").UpdateProvinceTotals();
    std::vector<CCountryTag> releasable;
    Country("VEL").GetReleasableCountries(releasable);
    ASSERT_EQ(releasable.size(), 1u);
    EXPECT_EQ(TextThenRun("release_vassal = random", CountryScope("VEL")), "vassal \xA7YKallor\xA7W\n");
    EXPECT_EQ(P(1).GetOwnerTag().GetIndex(), Tag("VEL").GetIndex());  // the capital stays
    EXPECT_EQ(P(2).GetOwnerTag().GetIndex(), Tag("KAL").GetIndex());
    EXPECT_EQ(P(3).GetOwnerTag().GetIndex(), Tag("KAL").GetIndex());
    EXPECT_EQ(Country("VEL").GetBadboy().GetRaw(), 3000);
    EXPECT_TRUE(Country("VEL").GetDiplomacyStatus(Tag("KAL").GetIndex())->IsOverlordOf());
    EXPECT_EQ(Country("VEL").GetDiplomacyStatus(Tag("KAL").GetIndex())->GetValue().GetRaw(), 200000);
}

TEST_F(CountryActions, ReleaseVassalOfAnnexableFaithCostsNoBadboy) {
    SetSaved("VEL", "badboy=5.000");
    Country("KAL").SetReligion(Religion("umbral"));
    for (int32_t id : {2, 3}) P(id).AddCore(Tag("KAL"), false);
    Country("KAL").SetCapital(3, false);
    Country("KAL").UpdateProvinceTotals();
    Country("VEL").UpdateProvinceTotals();
    TextThenRun("release_vassal = KAL", CountryScope("VEL"));
    EXPECT_EQ(P(2).GetOwnerTag().GetIndex(), Tag("KAL").GetIndex());
    EXPECT_EQ(Country("VEL").GetBadboy().GetRaw(), 5000);
}

}  // namespace
