// The leaf conditions on rebels, tolerance and the names of rules objects,
// the rebels' culture and religion in the culture and religion leaves, and
// the lines the culture, religion, technology group and continent leaves
// write, on a code-built world.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ai/AIStrategy.h"
#include "core/FixedPoint.h"
#include "country/Advisor.h"
#include "country/Country.h"
#include "data/Reader.h"
#include "data/TextLexer.h"
#include "game/GameState.h"
#include "map/Continent.h"
#include "map/Province.h"
#include "map/RebelFaction.h"
#include "map/RebelType.h"
#include "ostrevainelib/data/DataTestSupport.h"
#include "ostrevainelib/text/TextTestSupport.h"
#include "rules/AdvisorType.h"
#include "rules/Culture.h"
#include "rules/ModifierDefinitions.h"
#include "rules/Religion.h"
#include "rules/Settings.h"
#include "rules/SmallRecords.h"
#include "rules/Technology.h"
#include "rules/TradeGoods.h"
#include "script/Condition.h"
#include "script/EventScope.h"
#include "script/keywords/ScriptKeywords.h"
#include "source/script/keywords/ConditionWorld.h"
#include "support/LogCapture.h"
#include "system/Log.h"

namespace {

// The strip with a running game: VEL holds A to C (1 to 3; ostran and
// aurelic, capital B), ORM D and E (kelt and umbral, capital D), TAM F
// (ostran and vespine); KAL holds nothing. Provinces: A and C dravesh and
// umbral, B ostran and aurelic, D, E and G kelt and umbral, F ostran and
// vespine. A to C lie in the west, D to F in the east. One rebel faction of
// dravesh umbral rebels exists. The land table has three levels. The texts
// are the lines' keys.
class RebelLeafConditions : public CConditionWorld {
protected:
    // Three land levels.
    std::string TechnologyText() const override {
        return "tables = { land_tech = { technology = { id = 0 average_year = 1400 } "
               "technology = { id = 1 average_year = 1410 } technology = { id = 2 average_year = 1420 } } }\r\n"
               "groups = { western = { modifier = 1.0 } eastern = { modifier = 0.5 } }\r\n";
    }
    SMicroMap Map() const override {
        SMicroMap m = StripMap();
        m.continents = "west = { 1 2 3 }\r\neast = { 4 5 6 }\r\n";
        return m;
    }
    void SetUp() override {
        CConditionWorld::SetUp();
        SetNation("VEL", "ostran", "aurelic", 2);
        SetNation("ORM", "kelt", "umbral", 4);
        SetNation("TAM", "ostran", "vespine", 6);
        Country("VEL").AddAcceptedCulture(Culture("dravesh"), false);
        const struct {
            int32_t id;
            const char* culture;
            const char* religion;
        } provinces[] = {{1, "dravesh", "umbral"}, {2, "ostran", "aurelic"}, {3, "dravesh", "umbral"},
                         {4, "kelt", "umbral"},    {5, "kelt", "umbral"},    {6, "ostran", "vespine"},
                         {7, "kelt", "umbral"}};
        for (const auto& p : provinces) {
            P(p.id).SetCulture(Culture(p.culture), false);
            P(p.id).SetReligion(Religion(p.religion), false);
        }
        for (const char* tag : {"VEL", "ORM", "TAM"}) Country(tag).UpdateProvinceTotals();
        Country("VEL").SetTechnologyGroup(GetTechnologyDatabase().FindGroup("western"), false);
        auto faction = std::make_unique<CRebelFaction>();
        faction->SetCulture(Culture("dravesh"));
        faction->SetReligion(Religion("umbral"));
        m_faction = m_game.AddRebelFaction(std::move(faction)).GetId();
    }
    void TearDown() override {
        DestroyRebelTypeDatabase();
        CConditionWorld::TearDown();
    }
    static void SetNation(const char* tag, const char* culture, const char* religion, int32_t capital) {
        Country(tag).SetPrimaryCulture(Culture(culture));
        Country(tag).SetReligion(Religion(religion));
        Country(tag).SetCapitalId(capital);
    }

    CScopedTextDatabase m_lineTexts{
        "CODE;ENGLISH;\r\n"
        "VEL;Velmar;\r\nORM;Ormand;\r\nTAM;Tamsel;\r\nKAL;Kallor;\r\n"
        "ostran;Ostran;\r\ndravesh;Dravesh;\r\nkelt;Kelt;\r\nvelmaric;Velmaric;\r\n"
        "western;Western;\r\nwest;the West;\r\n"
        "IS;is ;\r\nIS_NOT;is not ;\r\nTRIG_IS;is;\r\nTRIG_ISNOT;is not;\r\n"
        "IS_PRIMARY_CULTURE;Primary culture ;\r\nIS_NOT_PRIMARY_CULTURE;Primary culture not ;\r\n"
        "IS_ACCEPTED_CULTURE;Accepts ;\r\nIS_NOT_ACCEPTED_CULTURE;Does not accept ;\r\n"
        "HAVE_CULTURE_GROUP;Culture group ;\r\nHAVE_NOT_CULTURE_GROUP;Culture group not ;\r\n"
        "IS_DOMINANT_CULTURE; dominates;\r\nIS_NOT_DOMINANT_CULTURE; does not dominate;\r\n"
        "IS_DOMINANT_RELIGION; prevails;\r\nIS_NOT_DOMINANT_RELIGION; does not prevail;\r\n"
        "HAVE_TECHNOLOGY_GROUP;Technology group ;\r\nHAVENT_TECHNOLOGY_GROUP;Technology group not ;\r\n"
        "IS_ON_THE_CONTINET; lies in ;\r\nIS_NOT_ON_THE_CONTINET; lies outside ;\r\n",
        GetSettings().GetLanguage()};
    CId m_faction;
};

// --- the rebels' culture and religion ---------------------------------------------------

struct SRebelLeafCase {
    const char* text;
    const char* tag;
    int32_t province;
    bool withFaction;
    bool holds;
};

TEST_F(RebelLeafConditions, RebWordsReadTheScopesFaction) {
    Country("KAL").SetPrimaryCulture(Culture("dravesh"));
    const SRebelLeafCase cases[] = {
        {"culture = REB", nullptr, 1, true, true},
        {"culture = REB", nullptr, 2, true, false},
        // Without a faction REB stands for nothing.
        {"culture = REB", nullptr, 1, false, false},
        {"primary_culture = REB", "KAL", 0, true, true},
        {"primary_culture = REB", "VEL", 0, true, false},
        // VEL accepts dravesh, yet REB means nothing to these two.
        {"accepted_culture = REB", "VEL", 0, true, false},
        {"dominant_culture = REB", "VEL", 0, true, false},
        {"religion = REB", nullptr, 1, true, true},
        {"religion = REB", nullptr, 2, true, false},
        {"religion = REB", "ORM", 0, true, true},
        {"religion = REB", nullptr, 1, false, false},
        {"religion_group = REB", nullptr, 4, true, true},
        {"religion_group = REB", "TAM", 0, true, false},
        {"religion_group = REB", nullptr, 4, false, false},
        {"dominant_religion = REB", "VEL", 0, true, false},
    };
    for (const SRebelLeafCase& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " at " + (c.tag ? c.tag : "-") + std::to_string(c.province) +
                     (c.withFaction ? " with" : " without") + " a faction");
        CEventScope scope = At(c.tag, c.province);
        if (c.withFaction) scope.SetRebelFactionId(m_faction);
        EXPECT_EQ(Block(c.text)->Evaluate(scope), c.holds);
    }
}

TEST_F(RebelLeafConditions, AFactionIdTheGameDoesNotHoldIsNoFaction) {
    CEventScope scope = At(nullptr, 1);
    scope.SetRebelFactionId(CId(CRebelFaction::kIdType, m_faction.GetNumber() + 1));
    EXPECT_FALSE(Block("religion = REB")->Evaluate(scope));
    EXPECT_FALSE(Block("culture = REB")->Evaluate(scope));
}

// --- tolerance and the names of rules objects ------------------------------------------------

TEST_F(RebelLeafConditions, ToleranceAndNamedCounts) {
    CModifier& total = Country("VEL").GetTotalModifier();
    total.SetValue(MODIFIER_TOLERANCE_OWN, CFixedPoint(3000));
    total.SetValue(MODIFIER_TOLERANCE_HERETIC, CFixedPoint(1000));
    total.SetValue(MODIFIER_TOLERANCE_HEATHEN, CFixedPoint(-2000));
    Country("VEL").GetTechnologyStatus().SetLevel(0, 2);
    for (const int32_t id : {1, 3, 7}) P(id).AddBuilding(GetBuildingDatabase()->Find("temple"), false);
    for (const int32_t id : {2, 4}) P(id).SetTradeGoods(GetTradeGoodsDatabase().Find("barley"), false);
    const SRebelLeafCase cases[] = {
        // A religion's name: the tolerance towards it, own, heretic (same
        // group) or heathen, at least the value.
        {"aurelic = 3", "VEL", 0, false, true},
        {"aurelic = 3.001", "VEL", 0, false, false},
        {"vespine = 1", "VEL", 0, false, true},
        {"vespine = 1.5", "VEL", 0, false, false},
        {"umbral = -2", "VEL", 0, false, true},
        {"umbral = -1.999", "VEL", 0, false, false},
        // The country's own religion without a province; in a province the
        // owner's tolerance towards the province's religion (A is umbral).
        {"tolerance_to_this = 3", "VEL", 0, false, true},
        {"tolerance_to_this = 4", "VEL", 0, false, false},
        {"tolerance_to_this = -2", nullptr, 1, false, true},
        {"tolerance_to_this = -1", nullptr, 1, false, false},
        {"tolerance_to_this = 3", nullptr, 2, false, true},
        // An unowned province has no tolerance at all.
        {"tolerance_to_this = -5", nullptr, 7, false, false},
        // A technology table's name: the level in it.
        {"land_tech = 2", "VEL", 0, false, true},
        {"land_tech = 3", "VEL", 0, false, false},
        // A building's name: owned provinces with it (G's is nobody's).
        {"temple = 2", "VEL", 0, false, true},
        {"temple = 3", "VEL", 0, false, false},
        {"temple = 1", "ORM", 0, false, false},
        // Trade goods: owned provinces producing them.
        {"barley = 1", "VEL", 0, false, true},
        {"barley = 2", "VEL", 0, false, false},
        {"salt = 0", "TAM", 0, false, true},
    };
    for (const SRebelLeafCase& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " at " + (c.tag ? c.tag : "-") + std::to_string(c.province));
        CEventScope scope = At(c.tag, c.province);
        EXPECT_EQ(Block(c.text)->Evaluate(scope), c.holds);
    }
}

TEST_F(RebelLeafConditions, AnAdvisorTypesNameAsksForAHiredAdvisorOfThatSkill) {
    Read("statesman = { chance = 1 tax_income = 0.1 }\r\nphilosopher = { chance = 1 }\r\n",
         [](CReader& r) { LoadAdvisorTypeDatabase(GetAdvisorTypeDatabase(), r); });
    CAdvisor advisor;
    advisor.SetType(GetAdvisorTypeDatabase().Find("statesman"));
    advisor.SetSkill(4);
    Country("VEL").AddAdvisor(&advisor);
    const SRebelLeafCase cases[] = {
        {"statesman = 4", "VEL", 0, false, true},
        {"statesman = 5", "VEL", 0, false, false},
        {"philosopher = 1", "VEL", 0, false, false},
        {"statesman = 1", "ORM", 0, false, false},
    };
    for (const SRebelLeafCase& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " at " + c.tag);
        CEventScope scope = At(c.tag, c.province);
        EXPECT_EQ(Block(c.text)->Evaluate(scope), c.holds);
    }
    Country("VEL").RemoveAdvisor(&advisor);
    DestroyAdvisorTypeDatabase();
}

// Short of a building count, the strategy's own country wants the building
// (anywhere) and keeps its cost back; under a not, or for another country,
// nothing.
TEST_F(RebelLeafConditions, BuildingCountShortfallWantsTheBuilding) {
    P(1).AddBuilding(GetBuildingDatabase()->Find("temple"), false);
    CAIStrategy vel(Tag("VEL"));
    CEventScope own = At("VEL", 0);
    CEventScope other = At("ORM", 0);
    Block("temple = 2")->AccumulateShortfall(vel, own, false, 7);
    Block("temple = 1")->AccumulateShortfall(vel, own, false, 50);
    Block("not = { temple = 1 }")->AccumulateShortfall(vel, own, false, 50);
    Block("temple = 2")->AccumulateShortfall(vel, other, false, 50);
    ASSERT_EQ(vel.GetBuildingList().size(), 1u);
    EXPECT_EQ(vel.GetBuildingList()[0].GetKey(), "temple");
    EXPECT_EQ(vel.GetBuildingList()[0].GetId(), 0);
    EXPECT_EQ(vel.GetBuildingList()[0].GetValue(), 7);
}

// --- can_spawn_rebels ----------------------------------------------------------------------

TEST_F(RebelLeafConditions, CanSpawnRebelsWeighsTheTypeForTheProvinceUnderItsOwner) {
    CInput input = CInput::Text(
        // Cut to 10 thousandths of a day where ORM owns the province: no
        // longer more than 10.
        "peasants = { spawn_chance = { factor = 1 modifier = { factor = 0.01 tag = ORM } } }\r\n"
        "farmers = { spawn_chance = { factor = 1 modifier = { factor = 0.011 tag = ORM } } }\r\n"
        "nationalists = { independence = culture spawn_chance = { factor = 1 } }\r\n",
        "rebel_types.txt");
    GetRebelTypeDatabase().Load(*input);
    ASSERT_TRUE(input->HasNoErrors()) << input->GetErrorText();
    const SRebelLeafCase cases[] = {
        {"can_spawn_rebels = peasants", "ORM", 2, false, true},
        // The weighing country is the province's owner, not the scope's.
        {"can_spawn_rebels = peasants", "VEL", 4, false, false},
        {"can_spawn_rebels = farmers", "VEL", 4, false, true},
        {"can_spawn_rebels = nobody", "VEL", 2, false, false},
        {"can_spawn_rebels = peasants", "VEL", 0, false, false},
        // A type that frees a nation needs one to free: none yet.
        {"can_spawn_rebels = nationalists", "VEL", 1, false, false},
    };
    for (const SRebelLeafCase& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " at " + (c.tag ? c.tag : "-") + std::to_string(c.province));
        CEventScope scope = At(c.tag, c.province);
        EXPECT_EQ(Block(c.text)->Evaluate(scope), c.holds);
    }
    // KAL, landless and dravesh, with a core on A: a nation to free there.
    Country("KAL").SetPrimaryCulture(Culture("dravesh"));
    P(1).AddCore(Tag("KAL"), false);
    CEventScope scope = At("VEL", 1);
    EXPECT_TRUE(Block("can_spawn_rebels = nationalists")->Evaluate(scope));
}

// The sample world's types read cleanly with the conditions of their spawn
// chances: one frees the nation of its culture, one joins the country of its
// faith, one does neither. The event modifiers their effects name are read
// first, as the game reads them.
TEST_F(RebelLeafConditions, TheSampleRebelTypesReadCleanly) {
    CLogCapture capture;
    {
        CReader modifiers(std::make_unique<CTextLexer>(std::string(KT7_SOURCE_DIR) + "/data/common/event_modifiers.txt"),
                          "event_modifiers.txt");
        LoadStaticModifiers(modifiers);
        EXPECT_TRUE(modifiers.HasNoErrors()) << modifiers.GetErrorText();
    }
    CReader reader(std::make_unique<CTextLexer>(std::string(KT7_SOURCE_DIR) + "/data/common/rebel_types.txt"),
                   "rebel_types.txt");
    GetRebelTypeDatabase().Load(reader);
    EXPECT_TRUE(reader.HasNoErrors()) << reader.GetErrorText();
    for (const SCapturedLogLine& line : capture.Lines()) EXPECT_NE(line.channel, LOG_ERROR) << line.text;
    const CRebelTypeDatabase& types = GetRebelTypeDatabase();
    ASSERT_EQ(types.GetCount(), 7u);
    EXPECT_EQ(types.GetEntries()[0]->GetIndependence(), ERebelRule::Culture);
    EXPECT_EQ(types.GetEntries()[0]->GetDefection(), ERebelRule::None);
    EXPECT_EQ(types.GetEntries()[1]->GetIndependence(), ERebelRule::None);
    EXPECT_EQ(types.GetEntries()[1]->GetDefection(), ERebelRule::Religion);
    EXPECT_EQ(types.GetEntries()[2]->GetIndependence(), ERebelRule::None);
    EXPECT_EQ(types.GetEntries()[2]->GetDefection(), ERebelRule::None);
    EXPECT_EQ(types.GetEntries()[4]->GetDefection(), ERebelRule::Culture);
    EXPECT_EQ(types.GetEntries()[5]->GetIndependence(), ERebelRule::Colonial);
    // Heretics in a province of another faith than its owner's: three times
    // as likely; the owner's own faith cuts them to nothing.
    CEventScope heretic = At("VEL", 1);
    CEventScope faithful = At("VEL", 2);
    EXPECT_EQ(types.GetEntries()[1]->GetSpawnWeight(heretic), 3000);
    EXPECT_TRUE(Block("can_spawn_rebels = religious_rebels")->Evaluate(heretic));
    EXPECT_FALSE(Block("can_spawn_rebels = religious_rebels")->Evaluate(faithful));
}

// --- the lines -------------------------------------------------------------------------

struct SRebelLineCase {
    const char* name;
    const char* text;
    const char* tag;
    int32_t province;
    const char* thisTag;
    int32_t thisProvince;
    const char* fromTag;
    bool negated;
    const char* line;
};

class RebelLeafLines : public RebelLeafConditions, public ::testing::WithParamInterface<SRebelLineCase> {};

TEST_P(RebelLeafLines, WriteTheirLineByteForByte) {
    const SRebelLineCase& c = GetParam();
    Country("KAL").SetPrimaryCulture(Culture("dravesh"));
    CEventScope start = At(c.thisTag, c.thisProvince);
    if (c.fromTag) start.SetFromCountry(Tag(c.fromTag));
    start.SetFromProvince(3);
    CEventScope scope = At(c.tag, c.province);
    scope.SetThisScope(&start);
    scope.SetRebelFactionId(m_faction);
    const auto block = Block(c.text);
    ASSERT_EQ(block->GetChildren().size(), 1u);
    EXPECT_EQ(block->GetChildren()[0]->ConditionText(scope, c.negated, 0), c.line);
}

const SRebelLineCase kRebelLineCases[] = {
    {"PrimaryCulture", "primary_culture = ostran", "VEL", 0, "VEL", 0, nullptr, false,
     "Primary culture \xA7YOstran\xA7W\n"},
    {"PrimaryCultureNegated", "primary_culture = ostran", "VEL", 0, "VEL", 0, nullptr, true,
     "Primary culture not \xA7YOstran\xA7W\n"},
    // from: the from-province's culture (C is dravesh) replaces the country's.
    {"PrimaryCultureFrom", "primary_culture = from", "VEL", 0, "VEL", 0, "ORM", false,
     "Primary culture \xA7YDravesh\xA7W\n"},
    {"PrimaryCultureRebels", "primary_culture = REB", "KAL", 0, "VEL", 0, nullptr, false,
     "Primary culture \xA7YDravesh\xA7W\n"},
    {"PrimaryCultureUnknown", "primary_culture = nowhere", "VEL", 0, "VEL", 0, nullptr, false, ""},
    // The line names the this-country's primary culture, whatever province
    // the this-scope has (D is kelt).
    {"AcceptedCultureThis", "accepted_culture = this", "VEL", 0, "TAM", 4, nullptr, false,
     "Accepts \xA7YOstran\xA7W\n"},
    {"AcceptedCultureNegated", "accepted_culture = kelt", "VEL", 0, "VEL", 0, nullptr, true,
     "Does not accept \xA7YKelt\xA7W\n"},
    {"CultureGroup", "culture_group = velmaric", "VEL", 0, "VEL", 0, nullptr, false,
     "Culture group \xA7YVelmaric\xA7W\n"},
    {"CultureGroupFrom", "culture_group = from", "VEL", 0, "VEL", 0, "KAL", true,
     "Culture group not \xA7YVelmaric\xA7W\n"},
    // Name first.
    {"DominantCulture", "dominant_culture = dravesh", "VEL", 0, "VEL", 0, nullptr, false,
     "\xA7YDravesh\xA7W dominates\n"},
    {"DominantCultureCapital", "dominant_culture = capital", "VEL", 0, "VEL", 4, nullptr, true,
     "\xA7YOstran\xA7W does not dominate\n"},
    {"DominantCultureFrom", "dominant_culture = from", "VEL", 0, "VEL", 0, "ORM", false, ""},
    // The religion line names the province in a province scope, else the
    // country.
    {"ReligionProvince", "religion = umbral", nullptr, 1, "VEL", 0, nullptr, false,
     "\xA7YPROV1\xA7W is \xA7Yumbral\xA7W\n"},
    {"ReligionCountry", "religion = umbral", "VEL", 0, "VEL", 0, nullptr, true,
     "\xA7YVelmar\xA7W is not \xA7Yumbral\xA7W\n"},
    {"ReligionThis", "religion = this", "ORM", 0, "TAM", 0, nullptr, false,
     "\xA7YOrmand\xA7W is \xA7Yvespine\xA7W\n"},
    {"ReligionRebels", "religion = REB", "VEL", 0, "VEL", 0, nullptr, false,
     "\xA7YVelmar\xA7W is \xA7Yumbral\xA7W\n"},
    {"ReligionUnknown", "religion = nowhere", "VEL", 0, "VEL", 0, nullptr, false, ""},
    {"ReligionGroup", "religion_group = nightly", "VEL", 0, "VEL", 0, nullptr, false,
     "is \xA7Ynightly\xA7W\n"},
    {"ReligionGroupNegated", "religion_group = this", "VEL", 0, "VEL", 0, nullptr, true,
     "is not \xA7Ysolarite\xA7W\n"},
    {"ReligionGroupUnknown", "religion_group = nowhere", "VEL", 0, "VEL", 0, nullptr, false, ""},
    {"DominantReligion", "dominant_religion = umbral", "VEL", 0, "VEL", 0, nullptr, false,
     "\xA7Yumbral\xA7W prevails\n"},
    {"DominantReligionThis", "dominant_religion = this", "VEL", 0, "ORM", 2, nullptr, true,
     "\xA7Yumbral\xA7W does not prevail\n"},
    {"TechnologyGroup", "technology_group = western", "VEL", 0, "VEL", 0, nullptr, false,
     "Technology group \xA7YWestern\xA7W\n"},
    {"TechnologyGroupNegated", "technology_group = western", "VEL", 0, "VEL", 0, nullptr, true,
     "Technology group not \xA7YWestern\xA7W\n"},
    {"TechnologyGroupUnknown", "technology_group = nowhere", "VEL", 0, "VEL", 0, nullptr, false, ""},
    {"Continent", "continent = west", nullptr, 2, "VEL", 0, nullptr, false,
     "\xA7YPROV2\xA7W lies in \xA7Ythe West\xA7W\n"},
    {"ContinentThisNegated", "continent = this", nullptr, 5, "ORM", 0, nullptr, true,
     "\xA7YPROV5\xA7W lies outside \xA7Yeast\xA7W\n"},
    {"ContinentUnknown", "continent = nowhere", nullptr, 2, "VEL", 0, nullptr, false, ""},
};

INSTANTIATE_TEST_SUITE_P(Lines, RebelLeafLines, ::testing::ValuesIn(kRebelLineCases),
                         [](const ::testing::TestParamInfo<SRebelLineCase>& info) { return info.param.name; });

}  // namespace
