// Rebel types (reading, the nation a type would free) and rebel factions (the
// country their rebels would join, the saved block) on the province strip.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "map/RebelFaction.h"
#include "map/RebelType.h"
#include "rules/Government.h"
#include "script/EventScope.h"
#include "source/map/ProvinceWorld.h"

namespace {

// The strip with VEL holding A to C (1 to 3), ORM D and E (4, 5), TAM F (6);
// KAL holds nothing. VEL and TAM are ostran and aurelic, ORM kelt and umbral;
// the velmaric group's union is VEL.
class RebelTypeWorld : public CProvinceWorld {
protected:
    void SetUp() override {
        CProvinceWorld::SetUp();
        Own("VEL", {1, 2, 3});
        Own("ORM", {4, 5});
        Own("TAM", {6});
        SetNation("VEL", "ostran", "aurelic", 2);
        SetNation("ORM", "kelt", "umbral", 4);
        SetNation("TAM", "ostran", "aurelic", 6);
        SetNation("KAL", "dravesh", "vespine", 0);
        for (int32_t id = 1; id <= 8; ++id) {
            P(id).SetCulture(Culture(id <= 3 ? "dravesh" : "kelt"), false);
            P(id).SetReligion(Religion(id <= 3 ? "vespine" : "umbral"), false);
        }
        Read("independence = culture\r\n", [this](CReader& r) { AddType("nationalists").Read(r); });
        Read("independence = culture_group\r\n", [this](CReader& r) { AddType("unionists").Read(r); });
        Read("independence = colonial\r\n", [this](CReader& r) { AddType("colonists").Read(r); });
        Read("defection = religion government = monarchy\r\n", [this](CReader& r) { AddType("zealots").Read(r); });
        Read("defection = culture\r\n", [this](CReader& r) { AddType("separatists").Read(r); });
        Read("defection = any\r\n", [this](CReader& r) { AddType("malcontents").Read(r); });
        Read("\r\n", [this](CReader& r) { AddType("peasants").Read(r); });
    }
    void TearDown() override {
        DestroyRebelTypeDatabase();
        CProvinceWorld::TearDown();
    }
    static CRebelType& AddType(const char* name) {
        return *GetRebelTypeDatabase().Add(std::make_unique<CRebelType>(name));
    }
    static const CRebelType& Type(const char* name) { return *GetRebelTypeDatabase().Find(name); }
    static void SetNation(const char* tag, const char* culture, const char* religion, int32_t capital) {
        Country(tag).SetPrimaryCulture(Culture(culture));
        Country(tag).SetReligion(Religion(religion));
        Country(tag).SetCapitalId(capital);
    }
};

// --- reading ------------------------------------------------------------------

TEST_F(RebelTypeWorld, TheFileReadsTheRulesAndPassesOverEveryOtherKeyWhole) {
    const std::string file =
        "first = {\r\n"
        "    area = nation\r\n"
        "    # A block of a key the type does not read: its keys are not the type's.\r\n"
        "    siege_won_effect = { independence = religion defection = religion }\r\n"
        "    independence = culture_group\r\n"
        "    defection = colonial\r\n"
        "    unknown_key = { nested = { deep = yes } }\r\n"
        "    spawn_chance = { factor = 3 modifier = { factor = 2 always = yes } }\r\n"
        "}\r\n"
        "second = { defection = nonsense government = theocracy }\r\n";
    CInput input = CInput::Text(file, "rebel_types.txt");
    GetRebelTypeDatabase().Load(*input);
    EXPECT_TRUE(input->HasNoErrors()) << input->GetErrorText();
    ASSERT_EQ(GetRebelTypeDatabase().GetCount(), 2u);
    const CRebelType& first = *GetRebelTypeDatabase().GetEntries()[0];
    EXPECT_EQ(first.GetName(), "first");
    EXPECT_EQ(first.GetIndependence(), ERebelRule::CultureGroup);
    EXPECT_EQ(first.GetDefection(), ERebelRule::Colonial);
    CEventScope scope(0);
    EXPECT_EQ(first.GetSpawnWeight(scope), 6000);
    const CRebelType& second = *GetRebelTypeDatabase().Find("second");
    // A rule no keyword names is "other"; the defaults are "none".
    EXPECT_EQ(second.GetDefection(), ERebelRule::Other);
    EXPECT_EQ(second.GetIndependence(), ERebelRule::None);
    EXPECT_EQ(second.GetGovernment(), ERebelGovernment::Theocracy);
}

TEST_F(RebelTypeWorld, ABlockWhereARuleBelongsIsRecordedAndTheTypeReadsOn) {
    CInput input = CInput::Text("odd = { independence = { culture } defection = religion }\r\n"
                                "next = { spawn_chance = 5 independence = religion }\r\n",
                                "rebel_types.txt");
    GetRebelTypeDatabase().Load(*input);
    EXPECT_EQ(input->GetErrorCount(), 2u) << input->GetErrorText();
    ASSERT_EQ(GetRebelTypeDatabase().GetCount(), 2u);
    EXPECT_EQ(Type("odd").GetIndependence(), ERebelRule::None);
    EXPECT_EQ(Type("odd").GetDefection(), ERebelRule::Religion);
    EXPECT_EQ(Type("next").GetIndependence(), ERebelRule::Religion);
}

// --- the nation a type frees ------------------------------------------------------

enum ERebelSetUp {
    REBEL_SETUP_NONE,
    REBEL_KAL_CORE,          // KAL holds a core on every province
    REBEL_KAL_HOME_BESIDE,   // KAL's capital is C (3), beside B
    REBEL_KAL_PRIMARY,       // dravesh names KAL as its nation; KAL's home is D (4)
    REBEL_VEL_LANDLESS,      // VEL loses its land to ORM; its home C stays
    REBEL_VEL_LANDLESS_CORE, // the same, with VEL's core on B
    REBEL_KAL_COLONIAL_NEAR, // KAL is a colonial nation whose home is G (7)
};

struct SIndependenceCase {
    const char* name;
    const char* type;
    ERebelSetUp setUp;
    int32_t province;
    const char* expected;
};

class RebelIndependence : public RebelTypeWorld, public ::testing::WithParamInterface<SIndependenceCase> {};

TEST_P(RebelIndependence, ChoosesTheNationToFree) {
    const SIndependenceCase& c = GetParam();
    switch (c.setUp) {
        case REBEL_SETUP_NONE: break;
        case REBEL_KAL_CORE:
            for (int32_t id = 1; id <= 8; ++id) P(id).AddCore(Tag("KAL"), false);
            break;
        case REBEL_KAL_HOME_BESIDE: Country("KAL").SetCapitalId(3); break;
        case REBEL_KAL_PRIMARY:
            Read("primary = KAL\r\n", [](CReader& r) { GetCultureDatabase().Find("dravesh")->Read(r); });
            Country("KAL").SetCapitalId(4);
            break;
        case REBEL_VEL_LANDLESS_CORE: P(2).AddCore(Tag("VEL"), false); [[fallthrough]];
        case REBEL_VEL_LANDLESS:
            Own("ORM", {1, 2, 3});
            Country("VEL").SetPrimaryCulture(Culture("dravesh"));
            Country("VEL").SetCapitalId(3);
            break;
        case REBEL_KAL_COLONIAL_NEAR:
            Read("is_colonial = yes\r\n", [](CReader& r) { Country("KAL").Read(r); });
            Country("KAL").SetCapitalId(7);
            break;
    }
    EXPECT_EQ(Type(c.type).ChooseIndependenceTag(&P(c.province)).GetText(), c.expected);
}

const SIndependenceCase kIndependenceCases[] = {
    // No landless country has a tie to the province.
    {"NoCandidate", "nationalists", REBEL_SETUP_NONE, 2, "---"},
    // A core of a landless country of the province's culture.
    {"CoreOfTheCulture", "nationalists", REBEL_KAL_CORE, 2, "KAL"},
    // Not of the province's culture: the culture rule scores nothing...
    {"CoreOfAnotherCulture", "nationalists", REBEL_KAL_CORE, 5, "---"},
    // ...while the group rule scores the group.
    {"CoreOfTheSameGroup", "unionists", REBEL_KAL_CORE, 2, "KAL"},
    // A type that frees no nation.
    {"NoIndependenceRule", "zealots", REBEL_KAL_CORE, 2, "---"},
    {"NoProvince", "nationalists", REBEL_SETUP_NONE, 0, "---"},
    // A home beside the province makes a candidate; one two provinces away not.
    {"HomeBeside", "nationalists", REBEL_KAL_HOME_BESIDE, 2, "KAL"},
    {"HomeTwoAway", "nationalists", REBEL_KAL_HOME_BESIDE, 1, "---"},
    // The culture's own nation, its home on the continent, without a core.
    {"CulturesNation", "nationalists", REBEL_KAL_PRIMARY, 1, "KAL"},
    // The group's union tag without a core there is never freed; with one it is.
    {"UnionWithoutCore", "unionists", REBEL_VEL_LANDLESS, 2, "---"},
    {"UnionWithCore", "unionists", REBEL_VEL_LANDLESS_CORE, 2, "VEL"},
    // A colonial nation is a candidate only for the colonial rule, and then
    // also when its home lies near without being beside.
    {"ColonialNear", "colonists", REBEL_KAL_COLONIAL_NEAR, 5, "KAL"},
    {"ColonialForTheCultureRule", "nationalists", REBEL_KAL_COLONIAL_NEAR, 6, "---"},
    {"NotColonialForTheColonialRule", "colonists", REBEL_KAL_HOME_BESIDE, 2, "---"},
};

INSTANTIATE_TEST_SUITE_P(Cases, RebelIndependence, ::testing::ValuesIn(kIndependenceCases),
                         [](const ::testing::TestParamInfo<SIndependenceCase>& info) { return info.param.name; });

// --- the country a faction's rebels join ---------------------------------------------

class RebelDefection : public RebelTypeWorld {
protected:
    std::unique_ptr<CRebelFaction> Faction(const char* type, int32_t province) {
        return std::make_unique<CRebelFaction>(P(province), Type(type));
    }
};

TEST_F(RebelDefection, AFactionTakesItsProvincesCultureReligionAndOwner) {
    Country("KAL").SetCapitalId(3);
    const auto faction = Faction("nationalists", 2);
    EXPECT_EQ(faction->GetType(), &Type("nationalists"));
    EXPECT_EQ(faction->GetHomeProvince(), &P(2));
    EXPECT_EQ(faction->GetCountry(), Tag("VEL"));
    EXPECT_EQ(faction->GetCulture(), Culture("dravesh"));
    EXPECT_EQ(faction->GetReligion(), Religion("vespine"));
    EXPECT_EQ(faction->GetIndependenceTag(), Tag("KAL"));
}

TEST_F(RebelDefection, ReligiousRebelsJoinTheNearestCountryOfTheirFaith) {
    // Umbral rebels in VEL's C (3): ORM (umbral) borders it. TAM is aurelic.
    P(3).SetReligion(Religion("umbral"), false);
    EXPECT_EQ(Faction("zealots", 3)->ChooseIndependenceTag(&P(3)), Tag("ORM"));
    // Aurelic rebels there: VEL is their own country holding the province,
    // so TAM, the other aurelic country, is chosen.
    P(3).SetReligion(Religion("aurelic"), false);
    EXPECT_EQ(Faction("zealots", 3)->ChooseIndependenceTag(&P(3)), Tag("TAM"));
    // Once the rebels hold the province their own country may take them back:
    // it borders the province, TAM does not.
    P(3).SetController(Tag("REB"), CKT7Date(), false);
    EXPECT_EQ(Faction("zealots", 3)->ChooseIndependenceTag(&P(3)), Tag("VEL"));
}

TEST_F(RebelDefection, NobodyOfTheFaithOrNoRuleJoinsNobody) {
    // Vespine rebels: no country holding land is vespine (KAL holds none).
    EXPECT_EQ(Faction("zealots", 2)->ChooseIndependenceTag(&P(2)).GetText(), "---");
    EXPECT_EQ(Faction("nationalists", 2)->ChooseIndependenceTag(&P(2)).GetText(), "---");
    EXPECT_EQ(Faction("zealots", 2)->ChooseIndependenceTag(nullptr).GetText(), "---");
    CRebelFaction typeless;
    EXPECT_EQ(typeless.ChooseIndependenceTag(&P(2)).GetText(), "---");
}

TEST_F(RebelDefection, CultureRebelsPreferTheirCultureThenTheirGroup) {
    // Kelt rebels in ORM's E (5): nobody else is kelt; VEL and TAM are of
    // another group, so nobody scores.
    EXPECT_EQ(Faction("separatists", 5)->ChooseIndependenceTag(&P(5)).GetText(), "---");
    // Dravesh rebels in VEL's B: VEL's and TAM's ostran is the same group, and
    // VEL's own culture is not the rebels': TAM, since VEL holds the province.
    EXPECT_EQ(Faction("separatists", 2)->ChooseIndependenceTag(&P(2)), Tag("TAM"));
    // A country of the rebels' very culture beats the group.
    Country("ORM").SetPrimaryCulture(Culture("dravesh"));
    EXPECT_EQ(Faction("separatists", 2)->ChooseIndependenceTag(&P(2)), Tag("ORM"));
}

TEST_F(RebelDefection, OtherRebelsWeighNearnessCultureAndFaith) {
    // Kelt umbral rebels in ORM's E (5) under "any": ORM holds it; TAM (F, 6)
    // borders E, VEL does not; neither shares culture or faith: TAM.
    P(5).SetController(Tag("VEL"), CKT7Date(), false);
    EXPECT_EQ(Faction("malcontents", 5)->ChooseIndependenceTag(&P(5)), Tag("ORM"));
    P(5).SetController(Tag("ORM"), CKT7Date(), false);
    EXPECT_EQ(Faction("malcontents", 5)->ChooseIndependenceTag(&P(5)), Tag("TAM"));
    // Sharing the faith outweighs the border.
    Country("VEL").SetReligion(Religion("umbral"));
    EXPECT_EQ(Faction("malcontents", 5)->ChooseIndependenceTag(&P(5)), Tag("VEL"));
}

// --- the saved block -------------------------------------------------------------------

TEST_F(RebelDefection, TheSavedBlockCarriesTheCauseAndKeepsTheRest) {
    Country("KAL").SetCapitalId(3);
    auto faction = Faction("nationalists", 2);
    faction->SetId(CId(CRebelFaction::kIdType, 4));
    CRebelFaction read;
    const auto errors = ReadFromText(read, "id = { id = 4 type = 40 }\r\nkind = heretic\r\n"
                                           "leader = { name = Jan }\r\n");
    ASSERT_TRUE(errors.empty());
    const std::string kept = WriteText(read);
    const std::string saved = WriteText(*faction);
    CRebelFaction back;
    // The faction's entries, then the kept ones, in one block.
    const std::string both = saved.substr(0, saved.rfind('}')) + kept.substr(kept.find("kind"));
    ASSERT_TRUE(ReadFromText(back, both).empty()) << both;
    EXPECT_EQ(back.GetId(), CId(CRebelFaction::kIdType, 4));
    EXPECT_EQ(back.GetType(), &Type("nationalists"));
    EXPECT_EQ(back.GetHomeProvince(), &P(2));
    EXPECT_EQ(back.GetCountry(), Tag("VEL"));
    EXPECT_EQ(back.GetIndependenceTag(), Tag("KAL"));
    EXPECT_EQ(back.GetCulture(), Culture("dravesh"));
    EXPECT_EQ(back.GetReligion(), Religion("vespine"));
    // Written again: the same bytes, the kept entries after the cause.
    const std::string again = WriteText(back);
    EXPECT_NE(again.find("kind=heretic"), std::string::npos) << again;
    EXPECT_EQ(WriteText(back), again);
    CRebelFaction third;
    ASSERT_TRUE(ReadFromText(third, again).empty());
    EXPECT_EQ(WriteText(third), again);
}

TEST_F(RebelDefection, UnknownNamesLeaveNoneAndABlockInPlaceOfAValueIsPassedOver) {
    CRebelFaction faction;
    const auto errors = ReadFromText(faction, "type = nobody culture = { a = b } religion = umbral\r\n"
                                              "country = ZZZ independence = ORM province = 99\r\n");
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_EQ(faction.GetType(), nullptr);
    EXPECT_EQ(faction.GetCulture(), nullptr);
    EXPECT_EQ(faction.GetReligion(), Religion("umbral"));
    EXPECT_FALSE(faction.GetCountry().IsValid());
    EXPECT_EQ(faction.GetIndependenceTag(), Tag("ORM"));
    EXPECT_EQ(faction.GetHomeProvince(), nullptr);
    EXPECT_TRUE(faction.GetKeptTokens().empty());
}

}  // namespace
