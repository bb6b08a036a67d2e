// The monthly drift of relations with its explanation, and the changes of
// state religion and primary culture.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "country/CountryAccess.h"
#include "country/CountryHistory.h"
#include "country/CountryQueryHooks.h"
#include "country/Monarch.h"
#include "rules/ModifierDefinitions.h"
#include "source/country/CountryRulesWorld.h"
#include "source/country/CountryTestSupport.h"

namespace {

// VEL holds B (2) and ORM C (3): neighbours at peace of one culture group
// (ostran and dravesh) and one religion, with rulers of DIP 0 and no
// infamy or prestige.
class CountryRelationDriftTest : public CCountryRulesWorld {
protected:
    void SetUp() override {
        CCountryRulesWorld::SetUp();
        Own("VEL", {2});
        Own("ORM", {3});
        Country("VEL").SetPrimaryCulture(Culture("ostran"));
        Country("ORM").SetPrimaryCulture(Culture("dravesh"));
        Country("VEL").SetReligion(Religion("aurelic"));
        Country("ORM").SetReligion(Religion("aurelic"));
        for (const char* tag : {"VEL", "ORM"}) InstallPlainRuler(Country(tag));
        // Has to follow the change of owners; the tests below repeat it after they move provinces
        // or undo a case.
        Recount();
    }
    // Directed: Status("VEL", "ORM") is VEL's record on ORM, apart from ORM's record on VEL. The
    // reference is to the live record, so setters called on it change the world.
    static CDiplomacyStatus& Status(const char* from, const char* to) {
        return *Country(from).GetDiplomacyStatus(Tag(to).GetIndex());
    }
    // VEL's side only, in thousandths a month: 60 means 0.060.
    static int32_t Drift() { return Country("VEL").GetMonthlyRelationChange(Tag("ORM")).GetRaw(); }
};

// The arrange function takes no argument because the helpers it needs are static or global; drift
// is the expected total in thousandths, not the change from the plain pair.
struct SDriftCase {
    const char* name;
    std::function<void()> arrange;
    int32_t drift;
};

TEST_F(CountryRelationDriftTest, TheReasonsAddUp) {
    // The plain 60 is 50 for neighbours at peace plus 10 for the culture group, and a row shifts
    // that sum. Heretics cost 50 (60 - 50 = 10) and heathens 100 (60 - 100 = -40). A prestige of
    // 0.500 on their side adds 50, and three points of diplomatic skill add 30. An embargo counts
    // only when it is ours. In the vassal row, 60 + 250 + 2000 = 2310.
    const SDriftCase cases[] = {
        {"neighbours_of_one_culture_group", [] {}, 60},
        {"heretics", [] { Country("ORM").SetReligion(Religion("vespine")); }, 10},
        {"heathens", [] { Country("ORM").SetReligion(Religion("umbral")); }, -40},
        {"other_culture_group", [] { Country("ORM").SetPrimaryCulture(Culture("kelt")); }, 50},
        // 15.0 of a limit of 30.0 costs -0.250.
        {"infamy", [] { Country("VEL").ChangeBadboy(CFixedPoint(15000)); }, -190},
        // Theirs, not ours.
        {"their_prestige", [] { Country("ORM").ChangePrestige(CFixedPoint(500)); }, 110},
        {"our_prestige", [] { Country("VEL").ChangePrestige(CFixedPoint(500)); }, 60},
        {"diplomatic_skill", [] { Country("VEL").GetTotalModifier().SetValue(MODIFIER_DIPLOMATIC_SKILL, CFixedPoint(3000)); }, 90},
        {"embargo", [] { Status("VEL", "ORM").SetTradeRefusal(true); }, -40},
        {"their_embargo", [] { Status("ORM", "VEL").SetTradeRefusal(true); }, 60},
        {"access", [] { Status("VEL", "ORM").SetMilitaryAccess(true); }, 85},
        {"royal_marriage", [] { Relate<CRoyalMarriage>("ORM", "VEL"); }, 310},
        {"their_subsidies", [] { Relate<CSubsidies>("ORM", "VEL"); }, 110},
        // The dependency's +0.250, then the computer-run overlord's +2.000.
        {"our_vassal", [] { Relate<CVassal>("VEL", "ORM"); }, 2310},
        {"guarantee_and_trade", [] {
             // The two relations are made in opposite directions and both count: together they add
             // 130 to the plain 60.
             Relate<CGuarantee>("VEL", "ORM");
             Relate<CTradeAgreement>("ORM", "VEL");
         }, 190},
        // War: -0.100 and no longer neighbours at peace.
        {"at_war", [] { SetAtWar(Tag("VEL"), Tag("ORM"), true); }, -90},
        {"a_war_elsewhere", [] { SetAtWar(Tag("ORM"), Tag("TAM"), true); }, 10},
    };
    for (const SDriftCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows share one world, so whatever an arrangement touches must be undone below; a new
        // kind of row needs its own reset there, or the rows after it start from a wrong sum.
        c.arrange();
        EXPECT_EQ(Drift(), c.drift);
        // Back to the plain pair.
        ClearWarsAndAccess();
        ClearGameRelations();
        for (const char* tag : {"VEL", "ORM"}) {
            // Infamy stops at zero, so a large negative change clears it: the rows after the
            // infamy case find no trace of it.
            Country(tag).ChangeBadboy(CFixedPoint(-100000));
            // Prestige can go below zero, so it is cancelled by its exact negative and not by a
            // large change.
            Country(tag).ChangePrestige(-Country(tag).GetPrestige());
            Country(tag).GetTotalModifier().SetValue(MODIFIER_DIPLOMATIC_SKILL, CFixedPoint(0));
        }
        Status("VEL", "ORM").SetTradeRefusal(false);
        Status("ORM", "VEL").SetTradeRefusal(false);
        Status("VEL", "ORM").SetMilitaryAccess(false);
        Country("ORM").SetReligion(Religion("aurelic"));
        Country("ORM").SetPrimaryCulture(Culture("dravesh"));
        Recount();
    }
}

TEST_F(CountryRelationDriftTest, AboveOneHundredAPositiveDriftStopsAndOnlyTheCapIsShown) {
    // At 150.000 the plain drift of +0.060 is dropped, and the text gives the cap alone in place
    // of the reasons.
    Status("VEL", "ORM").SetValue(CFixedPoint(150000));
    EXPECT_EQ(Drift(), 0);
    EXPECT_EQ(Country("VEL").GetRelationChangeText(Tag("ORM")), "Relations this warm grow no warmer on their own.");

    // A negative sum still drifts, with its lines.
    Country("ORM").SetReligion(Religion("umbral"));
    // The cap looks at the sign of the sum, not at single reasons: 50 - 100 + 10 = -40, so the two
    // gains still count towards the loss.
    EXPECT_EQ(Drift(), -40);
    // The text shows twelve times the monthly amount: 0.050 becomes +0.60 and -0.100 becomes
    // -1.20. Gains are marked G, losses R and zero Y. The skill line appears even at zero, whereas
    // reasons that do not apply, such as infamy here, have no line.
    EXPECT_EQ(Country("VEL").GetRelationChangeText(Tag("ORM")),
              "\xA7G+0.60\xA7W: Neighbours at peace\n"
              "\xA7R-1.20\xA7W: Heathen faith\n"
              "\xA7Y0.00\xA7W: Diplomatic skill\n"
              "\xA7G+0.12\xA7W: Kindred culture\n");
    // Exactly 100.000 is not capped.
    Country("ORM").SetReligion(Religion("aurelic"));
    // The limit is strict, so a value of 100.000 still gets the full 0.060.
    Status("VEL", "ORM").SetValue(CFixedPoint(100000));
    EXPECT_EQ(Drift(), 60);
}

TEST_F(CountryRelationDriftTest, TheTextListsTheReasonsInTheOrderTheyAreSummed) {
    SetAtWar(Tag("VEL"), Tag("ORM"), true);
    // Infamy of 3.000 out of the limit of 30.000 costs a tenth of 0.500, which is 0.050 a month
    // and -0.60 in the text.
    Country("VEL").ChangeBadboy(CFixedPoint(3000));
    // Prestige counts at a tenth: -0.200 gives -0.020 a month, shown as -0.24.
    Country("ORM").ChangePrestige(CFixedPoint(-200));
    Country("ORM").SetReligion(Religion("vespine"));
    EXPECT_EQ(Country("VEL").GetRelationChangeText(Tag("ORM")),
              "\xA7R-1.20\xA7W: At war\n"
              "\xA7R-0.60\xA7W: Our infamy\n"
              "\xA7R-0.60\xA7W: Heretic faith\n"
              "\xA7Y0.00\xA7W: Diplomatic skill\n"
              "\xA7G+0.12\xA7W: Kindred culture\n"
              "\xA7R-0.24\xA7W: Their prestige\n");
}

// The skill is in thousandths and counts 0.010 a point; humanSubject decides whether the player's
// country is VEL or none.
struct SOverlordCase {
    const char* name;
    int32_t skill;
    bool humanSubject;
    int32_t drift;
};

TEST_F(CountryRelationDriftTest, AComputerRunOverlordAndSubjectDrawTogether) {
    // ORM, VEL's overlord, lies apart in F (6) with a culture of another
    // group; the vassal link gives +0.250 and the skill the rest.
    const SOverlordCase cases[] = {
        {"sum_minus_three", -325000, false, 2000},
        {"sum_plus_one", 75000, false, 3000},
        {"human_subject", 75000, true, 1000},
    };
    // Clears the B and C holdings from SetUp, which would otherwise leave the two as neighbours at
    // peace and add 0.050.
    ResetProvinces();
    Own("VEL", {2});
    Own("ORM", {6});
    Country("ORM").SetPrimaryCulture(Culture("kelt"));
    Recount();
    Relate<CVassal>("ORM", "VEL");
    // The overlord is read from flags, so they are refreshed after the relation is made; the
    // assertion stops the test before the table runs on a wrong setup.
    Country("VEL").UpdateDependencyFlags();
    ASSERT_EQ(Country("VEL").GetOverlord(), Tag("ORM"));
    for (const SOverlordCase& c : cases) {
        SCOPED_TRACE(c.name);
        // An index of -1 matches no country, so both sides count as run by the computer.
        m_view.playerCountry = c.humanSubject ? Tag("VEL").GetIndex() : -1;
        Country("VEL").GetTotalModifier().SetValue(MODIFIER_DIPLOMATIC_SKILL, CFixedPoint(c.skill));
        EXPECT_EQ(Drift(), c.drift);
        // The overlord's side follows the same rule.
        Country("ORM").GetTotalModifier().SetValue(MODIFIER_DIPLOMATIC_SKILL, CFixedPoint(c.skill));
        EXPECT_EQ(Country("ORM").GetMonthlyRelationChange(Tag("VEL")).GetRaw(), c.drift);
    }
}

TEST_F(CountryRelationDriftTest, AReligionChangeMovesRelationsAndEndsEveryAlliance) {
    // The three others stand for the three outcomes: TAM already has the faith VEL will take, ORM
    // keeps the one VEL leaves, and KAL has neither.
    Country("TAM").SetReligion(Religion("umbral"));
    Country("KAL").SetReligion(Religion("vespine"));
    // Both directions are set, since the change has to move the two records alike. From -50.000
    // and 30.000 the values end on the limits of -200.000 and 200.000.
    Status("ORM", "VEL").SetValue(CFixedPoint(-50000));
    Status("VEL", "ORM").SetValue(CFixedPoint(-50000));
    Status("TAM", "VEL").SetValue(CFixedPoint(30000));
    Status("VEL", "TAM").SetValue(CFixedPoint(30000));
    Relate<CAlliance>("VEL", "ORM");
    Relate<CAlliance>("KAL", "VEL");
    // An alliance without VEL, kept as a pointer so that the end of the test can tell that this
    // very relation survived.
    CRelation* other = Relate<CAlliance>("ORM", "TAM");

    Country("VEL").SetReligion(Religion("umbral"), true, true);
    EXPECT_EQ(Country("VEL").GetReligion(), Religion("umbral"));
    // TAM shares the new faith (clamped at +200.000), ORM the old.
    EXPECT_EQ(Status("TAM", "VEL").GetValue().GetRaw(), 200000);
    EXPECT_EQ(Status("VEL", "TAM").GetValue().GetRaw(), 200000);
    EXPECT_EQ(Status("ORM", "VEL").GetValue().GetRaw(), -200000);
    EXPECT_EQ(Status("VEL", "ORM").GetValue().GetRaw(), -200000);
    EXPECT_EQ(Status("KAL", "VEL").GetValue().GetRaw(), 0);
    // Leaving its old faith does not sour the country on itself.
    EXPECT_EQ(Status("VEL", "VEL").GetValue().GetRaw(), 0);
    for (const char* tag : {"ORM", "KAL"}) {
        SCOPED_TRACE(tag);
        EXPECT_FALSE(Status(tag, "VEL").HasAlliance());
        EXPECT_FALSE(Status("VEL", tag).HasAlliance());
    }
    // VEL's two alliances must be gone from the shared list too, not just from the status flags;
    // the assertion guards the front() call that follows.
    ASSERT_EQ(GetGameRelations().size(), 1u);
    EXPECT_EQ(GetGameRelations().front().get(), other);
    // History is a tree of dated entries with changes beneath them, so the count goes through both
    // levels; the change has to be recorded once, not once for each country affected.
    int32_t recorded = 0;
    for (const auto& dated : Country("VEL").GetHistory().GetChildren())
        for (const auto& change : dated->GetChildren())
            recorded += dynamic_cast<const CCountryReligionChange*>(change.get()) ? 1 : 0;
    EXPECT_EQ(recorded, 1);
}

TEST_F(CountryRelationDriftTest, AReligionChangeWithoutRelationsOrHistoryOnlyStoresIt) {
    Relate<CAlliance>("VEL", "ORM");
    // ORM takes the new faith first, so that a shift in relations, had one been made, would show
    // as a value other than 0.
    Country("ORM").SetReligion(Religion("umbral"));
    Country("VEL").SetReligion(Religion("umbral"), false, false);
    EXPECT_EQ(Country("VEL").GetReligion(), Religion("umbral"));
    EXPECT_TRUE(Status("VEL", "ORM").HasAlliance());
    EXPECT_EQ(Status("ORM", "VEL").GetValue().GetRaw(), 0);
    EXPECT_TRUE(Country("VEL").GetHistory().GetChildren().empty());
}

TEST_F(CountryRelationDriftTest, APrimaryCultureChangeIsRecordedOnlyWhenAsked) {
    Country("VEL").SetPrimaryCulture(Culture("kelt"), false);
    // The empty history here also means that the single entry found later comes from the second
    // change alone.
    EXPECT_TRUE(Country("VEL").GetHistory().GetChildren().empty());
    Country("VEL").SetPrimaryCulture(Culture("dravesh"), true);
    EXPECT_EQ(Country("VEL").GetPrimaryCulture(), Culture("dravesh"));
    ASSERT_EQ(Country("VEL").GetHistory().GetChildren().size(), 1u);
    const auto& dated = Country("VEL").GetHistory().GetChildren().front();
    ASSERT_EQ(dated->GetChildren().size(), 1u);
    EXPECT_NE(dynamic_cast<const CCountryPrimaryCultureChange*>(dated->GetChildren().front().get()), nullptr);
}

// --- the papal faith --------------------------------------------------------------------

// Countries of a faith with the papacy: VEL holds two cardinals and the
// curia, ORM one.
class CountryPapalFaithTest : public CCountryFixture {
protected:
    void SetUp() override {
        CCountryFixture::SetUp();
        // The loaded religions are replaced by a small set in which only aurelic has the papacy.
        // Vespine shares its group but not the papacy, and umbral lies in another group, which
        // lets the tests tell the papal faith from the religion group.
        DestroyReligionDatabase();
        CInput input = CInput::Text("solarite = { aurelic = { papacy = yes } vespine = { } }\nnightly = { umbral = { } }\n",
                                    "religion.txt");
        GetReligionDatabase().Load(*input);
        // PAP has to exist as a country, since it is the one that receives cardinals given up by
        // others.
        LoadCountries("PAP = { graphical_culture = latingfx }\nVEL = { graphical_culture = latingfx }\n"
                      "ORM = { graphical_culture = latingfx }\n");
        for (const char* tag : {"VEL", "ORM"}) Country(tag).SetReligion(GetReligionDatabase().Find("aurelic"));
        // The order of these calls is the order in which Controllers() lists them: VEL, ORM, VEL.
        // The tests compare positions as well as owners.
        GetPapacy().AddCardinal(Country("VEL").GetTag());
        GetPapacy().AddCardinal(Country("ORM").GetTag());
        GetPapacy().AddCardinal(Country("VEL").GetTag());
        GetPapacy().SetController(Country("VEL").GetTag());
        // Only VEL gets a ruler, because the drift is measured from its side alone.
        InstallPlainRuler(Country("VEL"));
    }
    void TearDown() override {
        // The papacy is global, so its cardinals and controller are cleared here and do not pass
        // to the next test.
        GetPapacy().Reset();
        CCountryFixture::TearDown();
        DestroyCreatedMonarchs();
    }
    static std::vector<std::string> Controllers() {
        std::vector<std::string> tags;
        for (const auto& cardinal : GetPapacy().GetCardinals()) tags.push_back(cardinal->GetController().GetText());
        return tags;
    }

    CFakeGameStateView m_view{CKT7Date("1450.6.1")};
};

TEST_F(CountryPapalFaithTest, LeavingThePapalFaithHandsTheCardinalsToThePapacy) {
    // Both flags are off and the cardinals still move: the handover belongs to leaving the faith,
    // not to the optional effects on relations and history.
    Country("VEL").SetReligion(GetReligionDatabase().Find("vespine"), false, false);
    EXPECT_EQ(Controllers(), (std::vector<std::string>{"PAP", "ORM", "PAP"}));
    for (const auto& cardinal : GetPapacy().GetCardinals())
        EXPECT_EQ(cardinal->GetChanges(), cardinal->GetController().GetText() == std::string("PAP") ? 1 : 0);
    // The curia goes by the votes: two for the papacy itself.
    EXPECT_EQ(GetPapalController().GetText(), std::string("PAP"));
}

TEST_F(CountryPapalFaithTest, ChangingBetweenOtherFaithsKeepsTheCardinals) {
    // Setting the faith a country already has is no departure, so ORM keeps its cardinal. VEL
    // gives up its two on the step to umbral, and the later step to vespine finds nothing more to
    // hand over.
    Country("ORM").SetReligion(GetReligionDatabase().Find("aurelic"), false, false);
    Country("VEL").SetReligion(GetReligionDatabase().Find("umbral"), false, false);
    Country("VEL").SetReligion(GetReligionDatabase().Find("vespine"), false, false);
    EXPECT_EQ(Controllers(), (std::vector<std::string>{"PAP", "ORM", "PAP"}));
    Country("ORM").SetReligion(GetReligionDatabase().Find("vespine"), false, false);
    EXPECT_EQ(Controllers(), (std::vector<std::string>{"PAP", "PAP", "PAP"}));
}

TEST_F(CountryPapalFaithTest, AnExcommunicatedRulerLosesFavourWithThePapalFaith) {
    // Neither has a culture: both count in the null group (+0.010).
    EXPECT_EQ(Country("VEL").GetMonthlyRelationChange(Country("ORM").GetTag()).GetRaw(), 10);
    // Excommunication costs 0.050 towards a country of the papal faith: 10 - 50 = -40.
    Country("VEL").SetExcommunicated(true);
    EXPECT_EQ(Country("VEL").GetMonthlyRelationChange(Country("ORM").GetTag()).GetRaw(), -40);
    // Heathens now, and the papal faith no longer theirs.
    Country("ORM").SetReligion(GetReligionDatabase().Find("umbral"));
    // The 0.050 is gone and the heathen penalty of 0.100 takes its place: 10 - 100 = -90. Had both
    // applied, the sum would be -140.
    EXPECT_EQ(Country("VEL").GetMonthlyRelationChange(Country("ORM").GetTag()).GetRaw(), -90);
}

}  // namespace
