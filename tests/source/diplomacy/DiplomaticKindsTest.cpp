// The first four kinds as the sender and a computer-run recipient see them:
// the chance that the recipient accepts, the tooltip's first reason (in
// order), the texts and the offer icon of each kind.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "country/Relation.h"
#include "data/Keywords.h"
#include "source/diplomacy/DiplomaticKindsWorld.h"

namespace {

using W = CDiplomaticKindsWorld;

class DiplomaticKindsTest : public CDiplomaticKindsWorld {};

int32_t Acceptance(int32_t keyword, const char* actor = "VEL", const char* recipient = "ORM") {
    return CDiplomaticKindsWorld::Action(keyword, true, 0, actor, recipient)->GetAIAcceptance();
}

// --- acceptance ---------------------------------------------------------------------------------------

struct SAcceptanceCase {
    const char* name;
    int32_t keyword;
    std::function<void()> arrange;
    int32_t expected;
};

class DiplomaticAcceptance : public CDiplomaticKindsWorld, public ::testing::WithParamInterface<SAcceptanceCase> {};

// VEL asks ORM. The neutral pair: relation 0, no agreements, one religion,
// equal trade efficiency, no weights, rulers of skill 0, capitals less than
// twenty units apart.
TEST_P(DiplomaticAcceptance, FollowsTheRecipientsWeighing) {
    const SAcceptanceCase& c = GetParam();
    ASSERT_LT(Country("ORM").GetCapitalDistance(Tag("VEL")).GetRaw(), 20000);
    if (c.arrange) c.arrange();
    EXPECT_EQ(Acceptance(c.keyword), c.expected);
}

void Relation(int32_t raw) {
    W::Status("ORM", "VEL").SetValue(CFixedPoint(raw));
    W::Status("VEL", "ORM").SetValue(CFixedPoint(raw));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, DiplomaticAcceptance,
    ::testing::Values(
        SAcceptanceCase{"TradeNeutralPair", KW_TRADEAGREEMENTACTION, nullptr, 25},
        SAcceptanceCase{"TradeWorstRelation", KW_TRADEAGREEMENTACTION, [] { Relation(-200000); }, 0},
        SAcceptanceCase{"TradeBestRelation", KW_TRADEAGREEMENTACTION, [] { Relation(200000); }, 50},
        // Each relation term is made whole first: 7.999 counts as 7.
        SAcceptanceCase{"TradeRelationMadeWholeFirst", KW_TRADEAGREEMENTACTION, [] { Relation(7999); }, 25},
        SAcceptanceCase{"TradeAtWar", KW_TRADEAGREEMENTACTION,
                        [] {
                            Relation(200000);
                            W::War("VEL", "ORM");
                        },
                        0},
        SAcceptanceCase{"TradeOtherReligionGroup", KW_TRADEAGREEMENTACTION,
                        [] { W::Country("ORM").SetReligion(W::Religion("umbral")); }, 5},
        SAcceptanceCase{"TradeWeights", KW_TRADEAGREEMENTACTION,
                        [] {
                            W::Country("ORM").GetAIStrategy().AddProtect(W::Tag("VEL"), 8);
                            W::Country("ORM").GetAIStrategy().AddBefriend(W::Tag("VEL"), 5);
                        },
                        26},
        // V = 50; no cause for war +10; one culture group +20; one
        // religion +5.
        SAcceptanceCase{"MarriageNeutralPair", KW_ROYAL_MARRIAGE, nullptr, 85},
        // V = 100 sets a floor of 50 however the weights pull.
        SAcceptanceCase{"MarriageBestRelationFloor", KW_ROYAL_MARRIAGE,
                        [] {
                            Relation(200000);
                            W::Country("ORM").GetAIStrategy().AddBefriend(W::Tag("VEL"), 400);
                        },
                        50},
        SAcceptanceCase{"MarriageNeverAbove99", KW_ROYAL_MARRIAGE,
                        [] {
                            Relation(200000);
                            W::Country("ORM").GetAIStrategy().AddProtect(W::Tag("VEL"), 400);
                        },
                        99},
        // V = 0, other culture group without protection: below 1, held at 1.
        SAcceptanceCase{"MarriageWorstRelationIsOne", KW_ROYAL_MARRIAGE,
                        [] {
                            Relation(-200000);
                            W::Country("ORM").SetPrimaryCulture(W::Culture("kelt"));
                        },
                        1},
        // V = 50 gives no floor: 50 + 10 - 30 + 5 = 35.
        SAcceptanceCase{"MarriageOtherCultureGroup", KW_ROYAL_MARRIAGE,
                        [] { W::Country("ORM").SetPrimaryCulture(W::Culture("kelt")); }, 35},
        // (0 + 100) / 3 = 33, one religion +20; F = (0 + 3/2) / 2.
        SAcceptanceCase{"AllianceNeutralPair", KW_ALLIANCEACTION, nullptr, 53},
        SAcceptanceCase{"AllianceRelationBelowZero", KW_ALLIANCEACTION,
                        [] {
                            Relation(-1000);
                            W::Country("ORM").GetAIStrategy().AddProtect(W::Tag("VEL"), 400);
                        },
                        0},
        // -0.999 is made whole as 0: not below 0.
        SAcceptanceCase{"AllianceRelationJustBelowZeroCountsAsZero", KW_ALLIANCEACTION, [] { Relation(-999); },
                        53},
        SAcceptanceCase{"AllianceTrustMinus20", KW_ALLIANCEACTION,
                        [] { W::Status("ORM", "VEL").SetDistrust(20); }, 0},
        SAcceptanceCase{"AllianceTrustPlus20Doubles", KW_ALLIANCEACTION,
                        [] { W::Status("ORM", "VEL").SetTrust(20); }, 106},
        // 53 halved is 26.5: the product is rounded, not cut.
        SAcceptanceCase{"AllianceTrustMinus10HalvesRounded", KW_ALLIANCEACTION,
                        [] { W::Status("ORM", "VEL").SetDistrust(10); }, 27},
        SAcceptanceCase{"AllianceAnOverlordAsks", KW_ALLIANCEACTION,
                        [] { W::Tie<CVassal>("VEL", "ORM"); }, 100}),
    [](const ::testing::TestParamInfo<SAcceptanceCase>& info) { return std::string(info.param.name); });

// A country much weaker than R in provinces and regiments is refused
// outright: ORM (2 provinces, no regiments) asking VEL (3) has F = 1/3.
TEST_F(DiplomaticKindsTest, AllianceOfAWeakCountryIsRefusedUntilItHasRegiments) {
    W::Country("VEL").GetAIStrategy().AddProtect(W::Tag("ORM"), 400);
    EXPECT_EQ(Acceptance(KW_ALLIANCEACTION, "ORM", "VEL"), 0);
    // Ships are not regiments.
    AddUnit<CNavy, CShip>("ORM", 9, {false, false, false});
    EXPECT_EQ(Acceptance(KW_ALLIANCEACTION, "ORM", "VEL"), 0);
    AddUnit<CArmy, CRegiment>("ORM", 7, {false});
    EXPECT_GT(Acceptance(KW_ALLIANCEACTION, "ORM", "VEL"), 0);
}

// A recipient that holds no province counts as holding one: the same figure
// as when it holds one, where the distance term once divided by zero.
TEST_F(DiplomaticKindsTest, AllianceWithARecipientWithoutProvincesGivesAFigure) {
    W::Country("TAM").SetCapitalId(6);
    const int32_t none = Acceptance(KW_ALLIANCEACTION, "VEL", "TAM");
    Own("TAM", {6});
    Recount();
    EXPECT_EQ(Acceptance(KW_ALLIANCEACTION, "VEL", "TAM"), none);
    EXPECT_GT(none, 0);
}

// --- refusals -----------------------------------------------------------------------------------------

struct SRefusalRow {
    const char* name;
    int32_t keyword;
    bool establish;
    std::function<void(CDiplomaticKindsWorld&)> arrange;
    const char* expected;  // "ENROUTE" gets the envoy's return date
    bool sendable;
};

class DiplomaticRefusal : public CDiplomaticKindsWorld, public ::testing::WithParamInterface<SRefusalRow> {};

// VEL towards ORM: the first reason that applies is the tooltip, and the
// action can be sent only when the tooltip describes it.
TEST_P(DiplomaticRefusal, TheFirstReasonThatAppliesWins) {
    const SRefusalRow& c = GetParam();
    if (c.arrange) c.arrange(*this);
    const std::unique_ptr<CDiplomaticAction> action = Action(c.keyword, c.establish);
    std::string expected = c.expected;
    if (expected == "ENROUTE") expected += " " + CKT7Date("1450.6.20").ToDisplayString();
    EXPECT_EQ(action->GetRefusalReason(), expected);
    EXPECT_EQ(action->CanBeSent(), c.sendable);
}

void Away(W&) { W::EnvoyAway("VEL", "ORM", "1450.6.20"); }
void Penniless(W&) { W::NoDiplomats("VEL"); }
void VelSubject(W&) { W::Tie<CVassal>("KAL", "VEL"); }
void OrmSubject(W&) { W::Tie<CVassal>("KAL", "ORM"); }
void AtWar(W&) { W::War("VEL", "ORM"); }
void Married(W&) { W::Tie<CRoyalMarriage>("VEL", "ORM"); }
void Allied(W&) { W::Tie<CAlliance>("VEL", "ORM"); }

INSTANTIATE_TEST_SUITE_P(
    Kinds, DiplomaticRefusal,
    ::testing::Values(
        // Royal marriage.
        SRefusalRow{"MarriageEnvoyEvenWithoutDiplomats", KW_ROYAL_MARRIAGE, true,
                    [](W& w) {
                        Away(w);
                        Penniless(w);
                    },
                    "ENROUTE", false},
        SRefusalRow{"MarriageNoDiplomatsBeforeSubject", KW_ROYAL_MARRIAGE, true,
                    [](W& w) {
                        Penniless(w);
                        VelSubject(w);
                    },
                    "NODIPLOMATS", false},
        SRefusalRow{"MarriageSubjectBeforeWar", KW_ROYAL_MARRIAGE, true,
                    [](W& w) {
                        VelSubject(w);
                        AtWar(w);
                    },
                    "SUBJECT", false},
        SRefusalRow{"MarriageWarBeforeTheirGovernment", KW_ROYAL_MARRIAGE, true,
                    [](W& w) {
                        AtWar(w);
                        w.Govern("ORM", "lonely_crown");
                    },
                    "MARWAR", false},
        SRefusalRow{"MarriageTheirGovernmentBeforeOurs", KW_ROYAL_MARRIAGE, true,
                    [](W& w) {
                        w.Govern("ORM", "lonely_crown");
                        w.Govern("VEL", "lonely_crown");
                    },
                    "THEY_CANT_GOV_RM", false},
        SRefusalRow{"MarriageOurGovernmentBeforeTheirLord", KW_ROYAL_MARRIAGE, true,
                    [](W& w) {
                        w.Govern("VEL", "lonely_crown");
                        OrmSubject(w);
                    },
                    "WE_CANT_GOV_RM", false},
        SRefusalRow{"MarriageTheirLordNamed", KW_ROYAL_MARRIAGE, true, OrmSubject, "MAR_THEY_SUBJ Kallor", false},
        SRefusalRow{"MarriageProposal", KW_ROYAL_MARRIAGE, true, nullptr, "RMDESCR", true},
        // Religion has no text of its own: the description shows, unsendable.
        SRefusalRow{"MarriageOtherReligionGroup", KW_ROYAL_MARRIAGE, true,
                    [](W&) { W::Country("ORM").SetReligion(W::Religion("umbral")); }, "RMDESCR", false},
        SRefusalRow{"MarriageBreak", KW_ROYAL_MARRIAGE, false, Married, "BREAKRMDESCR Ormand", true},
        // Alliance offer.
        SRefusalRow{"AllianceEnvoyEvenWithoutDiplomats", KW_ALLIANCEACTION, true,
                    [](W& w) {
                        Away(w);
                        Penniless(w);
                    },
                    "ENROUTE", false},
        SRefusalRow{"AllianceNoDiplomatsBeforeWar", KW_ALLIANCEACTION, true,
                    [](W& w) {
                        Penniless(w);
                        AtWar(w);
                    },
                    "NODIPLOMATS", false},
        SRefusalRow{"AllianceWarBeforeSubject", KW_ALLIANCEACTION, true,
                    [](W& w) {
                        AtWar(w);
                        VelSubject(w);
                    },
                    "WEWAR", false},
        SRefusalRow{"AllianceSubjectBeforeTheirs", KW_ALLIANCEACTION, true,
                    [](W& w) {
                        VelSubject(w);
                        OrmSubject(w);
                    },
                    "SUBJECT", false},
        SRefusalRow{"AllianceTheirSubjectOfAnother", KW_ALLIANCEACTION, true, OrmSubject, "THEY_SUBJECT", false},
        SRefusalRow{"AllianceOurOwnSubject", KW_ALLIANCEACTION, true, [](W&) { W::Tie<CVassal>("VEL", "ORM"); },
                    "OFFERALLIANCEDESC", true},
        SRefusalRow{"AllianceOffer", KW_ALLIANCEACTION, true, nullptr, "OFFERALLIANCEDESC", true},
        // Alliance cancellation: no envoy checks in its tooltip.
        SRefusalRow{"CancelWeAtWarBeforeThey", KW_ALLIANCEACTION, false,
                    [](W& w) {
                        Allied(w);
                        W::War("VEL", "TAM");
                        W::War("ORM", "KAL");
                    },
                    "WEWAR", false},
        SRefusalRow{"CancelTheyAtWarBeforeSubject", KW_ALLIANCEACTION, false,
                    [](W& w) {
                        Allied(w);
                        W::War("ORM", "TAM");
                        VelSubject(w);
                    },
                    "THEYATWAR", false},
        SRefusalRow{"CancelSubjectBeforeUnion", KW_ALLIANCEACTION, false,
                    [](W& w) {
                        Allied(w);
                        W::Tie<CUnion>("ORM", "VEL");
                    },
                    "SUBJECT", false},
        SRefusalRow{"CancelUnion", KW_ALLIANCEACTION, false,
                    [](W& w) {
                        Allied(w);
                        W::Tie<CUnion>("VEL", "ORM");
                    },
                    "UNION_NO_CANCEL", false},
        SRefusalRow{"CancelEnvoyAwayShowsTheDescription", KW_ALLIANCEACTION, false,
                    [](W& w) {
                        Allied(w);
                        Away(w);
                    },
                    "CANCELALLIANCEDESC", false},
        SRefusalRow{"Cancel", KW_ALLIANCEACTION, false, Allied, "CANCELALLIANCEDESC", true},
        // Embargo.
        SRefusalRow{"EmbargoEnvoyEvenWithoutDiplomats", KW_EMBARGOACTION, true,
                    [](W& w) {
                        Away(w);
                        Penniless(w);
                    },
                    "ENROUTE", false},
        SRefusalRow{"EmbargoNoDiplomatsBeforeSubject", KW_EMBARGOACTION, true,
                    [](W& w) {
                        Penniless(w);
                        W::Tie<CVassal>("ORM", "VEL");
                    },
                    "NODIPLOMATS", false},
        SRefusalRow{"EmbargoOnOurOverlord", KW_EMBARGOACTION, true, [](W&) { W::Tie<CVassal>("ORM", "VEL"); },
                    "EMBARGOSUBJECT", false},
        SRefusalRow{"EmbargoOnOurUnionSenior", KW_EMBARGOACTION, true, [](W&) { W::Tie<CUnion>("ORM", "VEL"); },
                    "EMBARGOSUBJECT", false},
        // A subject may lift its embargo, yet the tooltip names the tie.
        SRefusalRow{"LiftingOnOurOverlord", KW_EMBARGOACTION, false,
                    [](W&) {
                        W::Status("VEL", "ORM").SetTradeRefusal(true);
                        W::Tie<CVassal>("ORM", "VEL");
                    },
                    "EMBARGOSUBJECT", true},
        SRefusalRow{"Embargo", KW_EMBARGOACTION, true, nullptr, "ISSUEEMBARGODESC", true},
        SRefusalRow{"Lifting", KW_EMBARGOACTION, false, [](W&) { W::Status("VEL", "ORM").SetTradeRefusal(true); },
                    "CANCELEMBARGO", true},
        // Trade agreement.
        SRefusalRow{"TradeEnvoyEvenWithoutDiplomats", KW_TRADEAGREEMENTACTION, true,
                    [](W& w) {
                        Away(w);
                        Penniless(w);
                    },
                    "ENROUTE", false},
        SRefusalRow{"TradeNoDiplomatsBeforeWar", KW_TRADEAGREEMENTACTION, true,
                    [](W& w) {
                        Penniless(w);
                        AtWar(w);
                    },
                    "NODIPLOMATS", false},
        SRefusalRow{"TradeAtWar", KW_TRADEAGREEMENTACTION, true, AtWar, "WEWAR", false},
        SRefusalRow{"TradeHeldAlready", KW_TRADEAGREEMENTACTION, true,
                    [](W&) { W::Tie<CTradeAgreement>("VEL", "ORM"); }, "TRADEDESC", false},
        SRefusalRow{"Trade", KW_TRADEAGREEMENTACTION, true, nullptr, "TRADEDESC", true},
        SRefusalRow{"CancelTradeAtWar", KW_TRADEAGREEMENTACTION, false,
                    [](W& w) {
                        W::Tie<CTradeAgreement>("VEL", "ORM");
                        AtWar(w);
                    },
                    "CANCELTRADEDESC", true}),
    [](const ::testing::TestParamInfo<SRefusalRow>& info) { return std::string(info.param.name); });

// --- titles, descriptions, offer icons ----------------------------------------------------------------

TEST_F(DiplomaticKindsTest, TitlesDescriptionsAndOfferIconsOfTheKinds) {
    struct SRow {
        int32_t keyword;
        bool establish;
        const char* title;
        const char* description;
        int32_t offer;
    };
    const SRow rows[] = {
        {KW_ROYAL_MARRIAGE, true, "MARREQTITLE", "MARNEWDESC Ormand", 1},
        {KW_ROYAL_MARRIAGE, false, "BREAKRMTITLE", "BREAKMARNEWDESC Ormand", 0},
        {KW_ALLIANCEACTION, true, "ALLIANCETITLE", "ALLIANCENEWDESC Ormand", 3},
        {KW_ALLIANCEACTION, false, "CANCELALIANCETITLE", "BREAKALLIANCENEWDESC Ormand", 0},
        {KW_EMBARGOACTION, true, "EMBARGOTITLE", "EMBARGONEWDESC Ormand", 0},
        {KW_EMBARGOACTION, false, "REVOKEEMBARGOTITLE", "REVOKEEMBARGONEWDESC Ormand", 0},
        {KW_TRADEAGREEMENTACTION, true, "TRADETITLE", "TRADENEWDESC Ormand", 4},
        {KW_TRADEAGREEMENTACTION, false, "CANCELTRADETITLE", "CANCELTRADENEWDESC Ormand", 0},
    };
    for (const SRow& row : rows) {
        const std::unique_ptr<CDiplomaticAction> action = Action(row.keyword, row.establish);
        SCOPED_TRACE(action->GetShortKey());
        EXPECT_EQ(action->GetTitle(), row.title);
        EXPECT_EQ(action->GetDescription(), row.description);
        EXPECT_EQ(action->GetOfferKind(), row.offer);
    }
    // The other kinds: the icon of the dialog that asks, 0 for one-way kinds.
    const struct {
        int32_t keyword;
        int32_t offer;
    } icons[] = {{KW_DECLAREWAR, 0},        {KW_REQUESTPEACE, 2},  {KW_ANNEXATIONACTION, 5}, {KW_VASSALACTION, 6},
                 {KW_GUARANTEEACTION, 0},   {KW_WARNINGACTION, 0}, {KW_MILACCESS, 7},        {KW_OFFERMILACCESS, 8},
                 {KW_INSULTACTION, 0},      {KW_GIFTACTION, 0},    {KW_CLAIMACTION, 0},      {KW_CALLACTION, 9},
                 {KW_OFFERLOAN, 10},        {KW_WARSUBSIDY, 0},    {KW_SELLPROV, 11},        {KW_OPEN_MARKET, 13},
                 {KW_CALL_CRUSADE_ACTION, 0}, {KW_EXCOMMUNICATE_ACTION, 0}};
    for (const auto& icon : icons) EXPECT_EQ(Action(icon.keyword, true)->GetOfferKind(), icon.offer) << icon.keyword;
    EXPECT_EQ(Action(KW_MILACCESS, false)->GetOfferKind(), 0);
    EXPECT_EQ(GetNullDiplomaticAction()->GetTitle(), "");
}

}  // namespace
