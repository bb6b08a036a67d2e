/*
 * Checks how governments are read from script text, numbered, and asked for conversions, policy
 * limits, names, titles and tooltips. The tests hand a small text to the fixture's Load, which
 * fills the global government database, and then compare the captured log lines and the answers of
 * the loaded objects. Policies are loaded in SetUp, before any government, because policy limiters
 * refer to them by name. The database and the ruler option are global state, so TearDown puts both
 * back for the next test.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "rules/Government.h"
#include "rules/Policy.h"
#include "script/OnAction.h"
#include "rules/Religion.h"
#include "source/rules/RulesATestSupport.h"
#include "support/FakeGameView.h"

namespace {

class GovernmentTest : public CRulesATest {
protected:
    void SetUp() override {
        CRulesATest::SetUp();
        // File order gives the policies their indexes: court 0, harbour 1, levy 2. The limiter
        // test relies on these numbers, so a policy added in front would shift them.
        CInput policies = CInput::Text("court = { } harbour = { } levy = { }", "common/policies.txt");
        // Keeps the messages of the policy load apart from the log that the tests compare line by
        // line.
        CLogCapture quiet;
        LoadPolicyDatabase(*policies);
    }
    void TearDown() override {
        // The option is global and changes the legal conversion counts. Left at 1 by one test, it
        // would make the next one count 0 conversions where it expects 3.
        SetGovernmentRulerOption(0);
        DestroyGovernmentDatabase();
        DestroyPolicyDatabase();
        // The policies registered their on-action lists there.
        DestroyOnActionDatabase();
        CRulesATest::TearDown();
    }

    // Loads over whatever the global database holds and returns that same database, not a copy.
    // The messages of the load end up in log, where they stay until a test resets it.
    CGovernmentDatabase& Load(const std::string& text) {
        Capture([&] {
            CInput input = CInput::Text(text, "common/governments.txt");
            LoadGovernmentDatabase(GetGovernmentDatabase(), *input);
        });
        return GetGovernmentDatabase();
    }
};

class CPositions : public CPolicyPositionView {
public:
    int32_t GetPolicyPosition(int32_t index) const override {
        const auto it = positions.find(index);
        // A policy that a test does not list stands at 0, the middle position, instead of failing.
        return it == positions.end() ? 0 : it->second;
    }
    std::map<int32_t, int32_t> positions;
};

TEST_F(GovernmentTest, PolicyChangeInterval) {
    struct SCase {
        int32_t provinces;
        int32_t admEfficiency;
        int32_t years;
    };
    // The expected values fit efficiency times a factor that depends on the provinces. The factor
    // is 8 at 0 provinces, 9 at 14 and 9.25 at 20, so 0.6 * 9.25 gives 5.55. At 10 provinces it is
    // 8.8333, cut to 8833. An efficiency of 0 gives 0 whatever the provinces.
    for (const SCase& c : {SCase{14, 500, 4500}, SCase{0, 375, 3000}, SCase{10, 1000, 8833}, SCase{11, 1000, 8875},
                           SCase{20, 600, 5550}, SCase{3, 0, 0}}) {
        EXPECT_EQ(CGovernment::GetPolicyChangeInterval(c.provinces, CFixedPoint(c.admEfficiency)).GetRaw(), c.years)
            << c.provinces << " " << c.admEfficiency;
    }
    // The overload that takes a country must agree with the static one: 14 provinces and the
    // government's own 0.5 give the 4500 of the first case.
    const CGovernment* crown = Load("crown = { adm_efficiency = 0.5 }").Find("crown");
    CFakeCountryView country;
    country.provinces = 14;
    EXPECT_EQ(crown->GetPolicyChangeInterval(country).GetRaw(), 4500);
}

// Conversions may name a government that stands later in the file, as crown does with league, so
// names can be resolved only after the whole file is read.
TEST_F(GovernmentTest, LoadingNumbersGovernmentsAndCountsLegalConversions) {
    CScopedTextDatabase texts("crown;Crown Rule;\nnogovernment;No Government;\n", 1);
    const CGovernmentDatabase& db = Load(
        "crown = { monarchy = yes allowed_conversion = { league = 1.0 temple = 0.5 crown = 2.0 ghost = 1.0 } }\n"
        "league = { republic = yes allowed_conversion = { crown = 1.0 temple = 0 temple = 0.25 } }\n"
        "temple = { allowed_conversion = { crown = 0.0 } }\n");
    const std::string nullName = GetNullGovernment()->GetDisplayName();
    // Only targets with a value above zero count as legal. For crown these are league, temple and
    // crown itself, while the unknown ghost is logged and dropped. For league, temple counts once
    // although it is listed twice. The one target of temple has the value 0.0, which leaves it
    // with none. A government without a text shows its tag as its name.
    const std::vector<std::string> expected = {
        "government:434 Government #0 tag = nogovernment name = " + nullName + " num_of_legal_conversions = 0\n",
        "government:434 Government #1 tag = crown name = Crown Rule num_of_legal_conversions = 3\n",
        "government:434 Government #2 tag = league name = league num_of_legal_conversions = 2\n",
        "government:434 Government #3 tag = temple name = temple num_of_legal_conversions = 0\n",
    };
    EXPECT_EQ(log.setup, expected);
    const std::vector<std::string> errors = {
        "government:248 Unknown government ==>'ghost'<==  as allowed conversion for.Crown Rule\n"};
    EXPECT_EQ(log.error, errors);

    ASSERT_EQ(db.GetCount(), 4u);
    EXPECT_EQ(db.GetByIndex(0), GetNullGovernment());
    const CGovernment* crown = db.Find("crown");
    const CGovernment* league = db.Find("league");
    const CGovernment* temple = db.Find("temple");
    EXPECT_EQ(crown->GetIndex(), 1);
    // The table has one slot for each government, the null one included: 1 + 3 = 4. It is indexed
    // by the target's number, which is why the null government's own table has the same size.
    EXPECT_EQ(crown->GetConversionTable().size(), 4u);
    EXPECT_EQ(crown->GetConversionValue(*crown).GetRaw(), 2000);  // its own index like any other
    EXPECT_EQ(crown->GetConversionValue(*temple).GetRaw(), 500);
    EXPECT_EQ(league->GetConversionValue(*temple).GetRaw(), 250);  // the later entry wins
    EXPECT_TRUE(crown->CanConvertTo(*league));
    EXPECT_FALSE(temple->CanConvertTo(*crown));
    EXPECT_FALSE(crown->CanConvertTo(*GetNullGovernment()));
    EXPECT_EQ(GetNullGovernment()->GetConversionTable().size(), 4u);
}

// Five flags start as false, while royal marriage and validity for new countries start as true.
// Any value other than yes turns a flag off, so maybe takes the default true away from
// valid_for_new_country, and religion = 1 does not set the flag.
TEST_F(GovernmentTest, FlagsAreTrueOnlyForYesWithTheirDefaults) {
    const CGovernmentDatabase& db = Load(
        "plain = { }\n"
        "yes_all = { monarchy = yes republic = yes religion = yes papacy = yes republican_name = yes "
        "royal_marriage = yes valid_for_new_country = yes duration = 4 }\n"
        "no_all = { monarchy = no republic = maybe religion = 1 papacy = no republican_name = no "
        "royal_marriage = no valid_for_new_country = maybe }\n");
    struct SCase {
        const char* name;
        bool set;
        bool marriage;
        bool newCountry;
    };
    for (const SCase& c : {SCase{"plain", false, true, true}, SCase{"yes_all", true, true, true},
                           SCase{"no_all", false, false, false}}) {
        const CGovernment* g = db.Find(c.name);
        ASSERT_NE(g, nullptr) << c.name;
        EXPECT_EQ(g->IsMonarchy(), c.set) << c.name;
        EXPECT_EQ(g->IsRepublic(), c.set) << c.name;
        EXPECT_EQ(g->IsReligious(), c.set) << c.name;
        EXPECT_EQ(g->IsPapal(), c.set) << c.name;
        EXPECT_EQ(g->HasRepublicanName(), c.set) << c.name;
        EXPECT_EQ(g->AllowsRoyalMarriage(), c.marriage) << c.name;
        EXPECT_EQ(g->IsValidForNewCountry(), c.newCountry) << c.name;
    }
    EXPECT_EQ(db.Find("plain")->GetDuration(), 0);
    EXPECT_EQ(db.Find("yes_all")->GetDuration(), 4);
    EXPECT_FALSE(GetNullGovernment()->IsValid());
    EXPECT_TRUE(db.Find("plain")->IsValid());
}

// Option 1 forbids both conversions and royal marriages, option 2 only the marriages. The values 0
// and -1 forbid neither.
TEST_F(GovernmentTest, TheRulerOptionForbidsConversionsAndRoyalMarriages) {
    struct SCase {
        int32_t option;
        int32_t legal;
        bool convert;
        bool marriage;
    };
    for (const SCase& c : {SCase{0, 1, true, true}, SCase{1, 0, false, false}, SCase{2, 1, true, false},
                           SCase{-1, 1, true, true}}) {
        // Must come before Load, because the number of legal conversions is worked out and logged
        // during the load.
        SetGovernmentRulerOption(c.option);
        // Without the reset, setup[1] would still be the line from the first pass. Index 0 holds
        // the line of the null government, index 1 that of a.
        log = SRulesLog{};
        const CGovernmentDatabase& db = Load("a = { allowed_conversion = { b = 1 } } b = { }");
        EXPECT_EQ(log.setup[1], "government:434 Government #1 tag = a name = a num_of_legal_conversions = " +
                                    std::to_string(c.legal) + "\n")
            << c.option;
        EXPECT_EQ(db.Find("a")->CanConvertTo(*db.Find("b")), c.convert) << c.option;
        EXPECT_EQ(db.Find("a")->AllowsRoyalMarriage(), c.marriage) << c.option;
    }
}

// A limiter block should hold exactly one policy. One with several entries keeps the first and
// logs the count, an empty one adds nothing, and one that names an unknown policy is dropped.
TEST_F(GovernmentTest, PolicyLimitersAndTheRestrictionModifier) {
    const CGovernmentDatabase& db = Load(
        "strict = {\n"
        "  maximum_policy = { court = 1 }\n"
        "  minimum_policy = { harbour = 0 }\n"
        "  maximum_policy = { nowhere = 2 }\n"
        "  minimum_policy = { levy = -1 court = 4 }\n"
        "  maximum_policy = { }\n"
        "  missionaries = 1\n"
        "}\n"
        "after = { }\n");
    const std::vector<std::string> errors = {
        "government:163 Unknown policy >'nowhere'<==  as limiter for government.strict\n",
        "government:170 Policy limiter of government 'strict' holds 2 entries instead of one in file "
        "common/governments.txt.\n",
        "government:170 Policy limiter of government 'strict' holds 0 entries instead of one in file "
        "common/governments.txt.\n",
    };
    EXPECT_EQ(log.error, errors);
    const CGovernment* strict = db.Find("strict");
    ASSERT_NE(strict, nullptr);
    EXPECT_EQ(strict->GetValue(MODIFIER_MISSIONARIES).GetRaw(), 1000);  // read after the bad blocks
    ASSERT_NE(db.Find("after"), nullptr);
    // Court, harbour and levy remain, in file order. The court = 4 in the block with levy is
    // ignored, so it does not become a second limit on court.
    ASSERT_EQ(strict->GetPolicyLimiters().size(), 3u);
    EXPECT_EQ(strict->GetPolicyLimiters()[0].policyName, "court");
    EXPECT_TRUE(strict->GetPolicyLimiters()[0].isMaximum);
    EXPECT_EQ(strict->GetPolicyLimiters()[2].policyIndex, 2);
    EXPECT_EQ(strict->GetPolicyLimiters()[2].limit, -1);
    EXPECT_FALSE(strict->GetPolicyLimiters()[2].isMaximum);

    struct SCase {
        int32_t court;
        int32_t harbour;
        int32_t levy;
        int32_t risk;
    };
    // Each step beyond a limit adds 1.0 to the revolt risk. With court at most 1, harbour at least
    // 0 and levy at least -1, the first case is 2 over and 1 under, giving 3000. In the third,
    // court is 4 over and levy 4 under, giving 8000. A position exactly on its limit costs
    // nothing, and room to spare on one policy does not offset another.
    for (const SCase& c : {SCase{3, -1, 0, 3000}, SCase{1, 0, -1, 0}, SCase{5, 2, -5, 8000}, SCase{-5, 5, 5, 0}}) {
        CPositions positions;
        positions.positions = {{0, c.court}, {1, c.harbour}, {2, c.levy}};
        const CStaticModifier modifier = strict->GetPolicyRestrictionModifier(positions);
        EXPECT_EQ(modifier.GetName(), "policy_restricted");
        EXPECT_EQ(modifier.GetValue(MODIFIER_GLOBAL_REVOLT_RISK).GetRaw(), c.risk) << c.court << " " << c.harbour;
    }
}

// A name is built from the tag plus a suffix and the first key that has a text is used. Ruler
// titles work the same way from crown_ruler or crown_ruler_female.
TEST_F(GovernmentTest, NamesAndTitlesTryTheVassalCultureAndReligionVariants) {
    CScopedTextDatabase texts(
        "crown;Crown;\n"
        "crown_vassal;Vassal Crown;\n"
        "crown_ostran;Ostran Crown;\n"
        "crown_south;Southern Crown;\n"
        "crown_sun;Sun Crown;\n"
        "crown_ruler;King;\n"
        "crown_ruler_female;Queen;\n"
        "crown_ruler_female_south;Khatun;\n"
        "crown_ruler_vassal;Duke;\n"
        "crown_ruler_wyld;Elder;\n",
        1);
    Load("crown = { }");
    {
        CInput cultures = CInput::Text("north = { ostran = { } } south = { tamsari = { } }", "cultures");
        LoadCultureDatabase(GetCultureDatabase(), *cultures);
        CInput religions = CInput::Text("sunfaith = { sun = { } } wyld = { stone = { } }", "religion");
        GetReligionDatabase().Load(*religions);
    }
    const CGovernment* crown = GetGovernmentDatabase().Find("crown");
    const CCulture* ostran = GetCultureDatabase().Find("ostran");
    const CCulture* tamsari = GetCultureDatabase().Find("tamsari");
    const CReligion* sun = GetReligionDatabase().Find("sun");
    const CReligion* stone = GetReligionDatabase().Find("stone");

    struct SCase {
        const CReligion* religion;
        const CCulture* culture;
        bool vassal;
        const char* name;
    };
    // The cases fix the precedence: vassal, then culture, then culture group, then religion, then
    // the plain tag. Tamsari has no text of its own, so its group south answers, and does so ahead
    // of sun. Stone finds neither crown_stone nor crown_wyld and falls back to Crown.
    for (const SCase& c : {SCase{nullptr, nullptr, false, "Crown"}, SCase{sun, ostran, true, "Vassal Crown"},
                           SCase{sun, ostran, false, "Ostran Crown"}, SCase{sun, tamsari, false, "Southern Crown"},
                           SCase{sun, nullptr, false, "Sun Crown"}, SCase{stone, nullptr, false, "Crown"}}) {
        EXPECT_EQ(crown->GetLocalisedName(c.religion, c.culture, c.vassal), c.name) << c.name;
    }
    struct STitle {
        bool female;
        const CReligion* religion;
        const CCulture* culture;
        bool vassal;
        const char* title;
    };
    // The last title passes through the most misses: ostran, its group north and stone have no
    // ruler text, so the religion group wyld supplies Elder.
    for (const STitle& c :
         {STitle{false, nullptr, nullptr, false, "King"}, STitle{true, nullptr, nullptr, false, "Queen"},
          STitle{true, nullptr, tamsari, false, "Khatun"}, STitle{false, nullptr, nullptr, true, "Duke"},
          STitle{false, stone, ostran, false, "Elder"}}) {
        EXPECT_EQ(crown->GetRulerTitle(c.female, c.religion, c.culture, c.vassal), c.title) << c.title;
    }
    // An absent variant stays out of the text database.
    EXPECT_FALSE(GetTextDatabase()->HasKey("crown_tamsari"));
    // The fixture's TearDown does not name these two databases, so the test that fills them also
    // destroys them. The culture and religion pointers above are dead from here on.
    DestroyCultureDatabase();
    DestroyReligionDatabase();
}

TEST_F(GovernmentTest, TooltipAndTribalNames) {
    CScopedTextDatabase texts(
        "TERM_DURATION;Term: $YEARS$ years;\n"
        "TERM_FOR_LIFE;For life;\n"
        "ADM_EFF_EFFECT;Policy change every;\n"
        "GLOBAL_TAX_MODIFIER;Tax;\n",
        1);
    const CGovernmentDatabase& db = Load(
        "league = { duration = 4 adm_efficiency = 0.5 }\n"
        "tribal_council = { adm_efficiency = 0.375 global_tax_modifier = 0.1 }\n"
        "tribe = { }\n");
    CFakeCountryView country;
    country.provinces = 14;
    // The interval is 0.5 * 9 = 4.5, printed with one decimal between the colour codes. Nothing
    // follows it, so adm_efficiency is not listed a second time as an effect.
    EXPECT_EQ(db.Find("league")->GetTooltip(country), "Term: 4 years\nPolicy change every: \xA7Y" "4.5\xA7W\n");
    country.provinces = 0;
    const CGovernment* tribal = db.Find("tribal_council");
    EXPECT_EQ(tribal->GetTooltip(country),
              "For life\nPolicy change every: \xA7Y" "3.0\xA7W\n" + tribal->GetEffectsText());
    // Makes sure that the comparison above really covered an effects text; with an empty one it
    // would pass without testing the appended part.
    EXPECT_NE(tribal->GetEffectsText(), "");
    EXPECT_TRUE(tribal->IsTribal());
    // Shares only its first four letters with tribal_council, which is not enough to count as
    // tribal.
    EXPECT_FALSE(db.Find("tribe")->IsTribal());
    EXPECT_FALSE(db.Find("league")->IsTribal());
}

TEST_F(GovernmentTest, TheNullGovernmentOutlivesTheDatabase) {
    Load("one = { }");
    DestroyGovernmentDatabase();
    EXPECT_FALSE(HasGovernmentDatabase());
    EXPECT_EQ(GetNullGovernment()->GetName(), "nogovernment");
    EXPECT_EQ(GetNullGovernment()->GetIndex(), 0);
    // Loading an empty text after the destroy works again and puts the very same null object at
    // index 0, so pointers to it stay good across reloads.
    EXPECT_EQ(Load("").GetByIndex(0), GetNullGovernment());
}

}  // namespace
