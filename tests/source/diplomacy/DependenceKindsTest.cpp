// The kinds of dependence and passage as the sender and a computer-run
// recipient see them: the annexation demand, vassalage, guarantees,
// warnings and military access. The chance that the recipient accepts, the
// tooltip's first reason and whether the action can be sent.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "country/Relation.h"
#include "data/Keywords.h"
#include "rules/Technology.h"
#include "source/diplomacy/DiplomaticKindsWorld.h"

namespace {

using DW = CDiplomaticKindsWorld;

// Both sides of the pair at the value.
void DependenceRelation(const char* first, const char* second, int32_t raw) {
    // Each direction of a pair has its own record, so both must be written; setting one would
    // leave the other side at its old value.
    DW::Status(first, second).SetValue(CFixedPoint(raw));
    DW::Status(second, first).SetValue(CFixedPoint(raw));
}

// The first is the second's overlord, from the date, at 190.000.
CRelation* Overlord(const char* overlord, const char* vassal, const char* since) {
    // Overlord first, vassal second. Reversing them turns the release cases into break-free cases.
    CRelation* tie = DW::Tie<CVassal>(overlord, vassal);
    tie->SetStartDate(CKT7Date(since));
    // The relation is reset here, so a row that needs another value must call DependenceRelation
    // after this function.
    DependenceRelation(overlord, vassal, 190000);
    return tie;
}

// VEL (3 provinces) offers vassalage to KAL (1): G = 3. The strengths are
// the manpower VEL and KAL hold (the western group counts it whole), the
// incomes set as given.
void Weigh(int32_t velManpower, int32_t kalManpower, int32_t velIncome, int32_t kalIncome) {
    const CTechnologyGroup* western = GetTechnologyDatabase().FindGroup("western");
    // Both countries get the same group, so technology can't tilt the strength ratio.
    for (const char* tag : {"VEL", "KAL"}) DW::Country(tag).SetTechnologyGroup(western, false);
    // VEL's whole manpower sits in province 1 and its other two are emptied, so the sum is exactly
    // the value given; province 5 is KAL's one province in the world as built.
    DW::P(1).SetManpower(CFixedPoint(velManpower), false);
    DW::P(2).SetManpower(CFixedPoint(0), false);
    DW::P(3).SetManpower(CFixedPoint(0), false);
    // Zero is a usable value: with the small term the divisor is still 0.001, the ratio becomes
    // huge and X stops at its cap of 5.
    DW::P(5).SetManpower(CFixedPoint(kalManpower), false);
    DW::Country("VEL").SetEstimatedMonthlyIncome(CFixedPoint(velIncome));
    DW::Country("KAL").SetEstimatedMonthlyIncome(CFixedPoint(kalIncome));
}

// Ratios just at three or above: G = 3, H = 301.001 / 100.001, E = 3.003 /
// 1.001, so X is a little above 0 and S starts from S0.
void AtThree() { Weigh(301000, 100000, 3002, 1000); }

struct SDependenceAcceptance {
    const char* name;
    int32_t keyword;
    const char* actor;
    const char* recipient;
    // May be empty: rows that test the neutral world pass nullptr.
    std::function<void()> arrange;
    int32_t expected;
};

class DependenceAcceptance : public CDiplomaticKindsWorld,
                             public ::testing::WithParamInterface<SDependenceAcceptance> {};

// The neutral pairs of the world: one religion and culture group, rulers of
// skill 0, no weights, nobody's badboy, every relation 0 but where a row
// sets it. Today is 1450.6.1.
TEST_P(DependenceAcceptance, FollowsTheRecipientsWeighing) {
    const SDependenceAcceptance& c = GetParam();
    // Calling an empty std::function throws std::bad_function_call, so the neutral rows depend on
    // this test.
    if (c.arrange) c.arrange();
    // The action is built after the arrangement and asked in its establishing form, whatever the
    // kind.
    EXPECT_EQ(Action(c.keyword, true, 0, c.actor, c.recipient)->GetAIAcceptance(), c.expected);
}

// Read a row against the neutral score of its kind: 5 for annexation, 30 for vassalage offered by
// a computer-run actor at ratios of three, 50 for access. The difference is what the arrangement
// is worth. A condition that rules the action out gives 0 outright.
INSTANTIATE_TEST_SUITE_P(
    Kinds, DependenceAcceptance,
    ::testing::Values(
        // Annexation: VEL asks ORM, its vassal of twenty years (T = 0): the
        // stability term 5 alone.
        SDependenceAcceptance{"AnnexBelowTheRelation", KW_ANNEXATIONACTION, "VEL", "ORM",
                              [] {
                                  // Twenty years are 240 months, so T = 240 / 24 - 10 = 0 and the
                                  // tie's age adds nothing.
                                  Overlord("VEL", "ORM", "1430.6.1");
                                  // Overrides the 190.000 just set. A thousandth below it the
                                  // demand scores 0, so 190.000 itself is the lowest relation that
                                  // counts.
                                  DependenceRelation("VEL", "ORM", 189999);
                              },
                              0},
        SDependenceAcceptance{"AnnexAtTheRelation", KW_ANNEXATIONACTION, "VEL", "ORM",
                              [] { Overlord("VEL", "ORM", "1430.6.1"); }, 5},
        SDependenceAcceptance{"AnnexAtWar", KW_ANNEXATIONACTION, "VEL", "ORM",
                              [] {
                                  Overlord("VEL", "ORM", "1430.6.1");
                                  // War brings the score to 0 although the tie, its age and the
                                  // relation are in order.
                                  DW::War("VEL", "ORM");
                              },
                              0},
        SDependenceAcceptance{"AnnexStabilityJustBelowZero", KW_ANNEXATIONACTION, "VEL", "ORM",
                              [] {
                                  Overlord("VEL", "ORM", "1430.6.1");
                                  // The stability term goes up as the vassal's stability falls: 5
                                  // at 0, 10 below 0, 15 below -1.000 and 25 below -2.000. In
                                  // these three rows the vassal stands a thousandth past 0, -1 and
                                  // -2.
                                  DW::Country("ORM").ChangeStability(CFixedPoint(-1));
                              },
                              10},
        SDependenceAcceptance{"AnnexStabilityBelowMinusOne", KW_ANNEXATIONACTION, "VEL", "ORM",
                              [] {
                                  Overlord("VEL", "ORM", "1430.6.1");
                                  DW::Country("ORM").ChangeStability(CFixedPoint(-1001));
                              },
                              15},
        SDependenceAcceptance{"AnnexStabilityBelowMinusTwo", KW_ANNEXATIONACTION, "VEL", "ORM",
                              [] {
                                  Overlord("VEL", "ORM", "1430.6.1");
                                  DW::Country("ORM").ChangeStability(CFixedPoint(-2001));
                              },
                              25},
        SDependenceAcceptance{"AnnexBadboyWhole", KW_ANNEXATIONACTION, "VEL", "ORM",
                              [] {
                                  Overlord("VEL", "ORM", "1430.6.1");
                                  // A badboy of 3.999 costs 3 points because the fraction is
                                  // dropped: 5 - 3 = 2.
                                  DW::Country("VEL").ChangeBadboy(CFixedPoint(3999));
                              },
                              2},
        // Fifty years: T = 600 / 24 - 10 = 15.
        SDependenceAcceptance{"AnnexFiftyYears", KW_ANNEXATIONACTION, "VEL", "ORM",
                              [] { Overlord("VEL", "ORM", "1400.6.1"); }, 20},
        // Across culture groups T stops at 10, and the groups add 10.
        SDependenceAcceptance{"AnnexFiftyYearsAcrossCultureGroups", KW_ANNEXATIONACTION, "VEL", "ORM",
                              [] {
                                  // The age term alone would be 15 after fifty years; with the cap
                                  // the sum is 10 + 10 + 5 = 25.
                                  Overlord("VEL", "ORM", "1400.6.1");
                                  DW::Country("ORM").SetPrimaryCulture(DW::Culture("kelt"));
                              },
                              25},
        // Eleven years: (131 / 24) - 10 = -5.
        SDependenceAcceptance{"AnnexYoungVassal", KW_ANNEXATIONACTION, "VEL", "ORM",
                              [] { Overlord("VEL", "ORM", "1439.5.1"); }, 0},
        // ORM (2 provinces) asks VEL (5): -25 for each of three more.
        SDependenceAcceptance{"AnnexLargerVassal", KW_ANNEXATIONACTION, "ORM", "VEL",
                              [] {
                                  // VEL owns five provinces after this against ORM's two, so the
                                  // penalty is 3 x 25 = 75, and 5 - 75 = -70. The score is not
                                  // held at 0.
                                  DW::Own("VEL", {1, 2, 3, 4, 6});
                                  DW::Recount();
                                  Overlord("ORM", "VEL", "1430.6.1");
                              },
                              -70},
        // Vassalage: VEL offers to KAL (1 province, not its neighbour); VEL
        // is computer-run (+30); 10 - 10 x 1 = 0.
        SDependenceAcceptance{"VassalRatiosAtThree", KW_VASSALACTION, "VEL", "KAL", AtThree, 30},
        // S0 = 5 x 3 - 7 x 1: the rulers' diplomacy.
        SDependenceAcceptance{"VassalRatiosAtThreeFromS0", KW_VASSALACTION, "VEL", "KAL",
                              [] {
                                  AtThree();
                                  // The actor's diplomacy counts for the offer and the recipient's
                                  // against it: 15 - 7 = 8, on top of the 30.
                                  DW::Country("VEL").GetMonarch()->SetDIP(3);
                                  DW::Country("KAL").GetMonarch()->SetDIP(1);
                              },
                              38},
        // 3.001 / 1.001 is below 3.0: the small term keeps an even three
        // short.
        SDependenceAcceptance{"VassalStrengthEvenThreeIsShort", KW_VASSALACTION, "VEL", "KAL",
                              [] { Weigh(300000, 100000, 3002, 1000); }, 0},
        SDependenceAcceptance{"VassalIncomeShort", KW_VASSALACTION, "VEL", "KAL",
                              [] { Weigh(301000, 100000, 3001, 1000); }, 0},
        // A recipient without strength: X stops at 5, worth 25.
        SDependenceAcceptance{"VassalCapOfTwentyFive", KW_VASSALACTION, "VEL", "KAL",
                              [] { Weigh(301000, 0, 90000, 1000); }, 55},
        SDependenceAcceptance{"VassalRecipientStabilityMinusThree", KW_VASSALACTION, "VEL", "KAL",
                              [] {
                                  AtThree();
                                  // Five points per step of the recipient's stability, reversed in
                                  // sign: three steps down add 15 to the 30, and three steps up
                                  // take 15 off.
                                  DW::Country("KAL").ChangeStability(CFixedPoint(-3000));
                              },
                              45},
        SDependenceAcceptance{"VassalRecipientStabilityPlusThree", KW_VASSALACTION, "VEL", "KAL",
                              [] {
                                  AtThree();
                                  DW::Country("KAL").ChangeStability(CFixedPoint(3000));
                              },
                              15},
        SDependenceAcceptance{"VassalActorStabilityMinusTwo", KW_VASSALACTION, "VEL", "KAL",
                              [] {
                                  AtThree();
                                  // The actor's stability counts the other way and twice as much:
                                  // two steps down take 20 off the 30.
                                  DW::Country("VEL").ChangeStability(CFixedPoint(-2000));
                              },
                              10},
        SDependenceAcceptance{"VassalTrustAndDistrust", KW_VASSALACTION, "VEL", "KAL",
                              [] {
                                  AtThree();
                                  // Trust and distrust are read from KAL's record of VEL, the
                                  // recipient's view of the actor. Together they take 10 off the
                                  // 30.
                                  DW::Status("KAL", "VEL").SetTrust(5);
                                  DW::Status("KAL", "VEL").SetDistrust(2);
                              },
                              20},
        // ORM (2 provinces) weighed by VEL's 3: G = 1.5.
        SDependenceAcceptance{"VassalProvincesShort", KW_VASSALACTION, "VEL", "ORM", AtThree, 0},
        SDependenceAcceptance{"VassalFourProvinces", KW_VASSALACTION, "VEL", "KAL",
                              [] {
                                  // Strength and income are far beyond three here, about 900 and
                                  // 90 to one, so they can't explain the zero: four provinces
                                  // against four is G = 1.
                                  DW::Own("KAL", {4, 5, 6, 7});
                                  DW::Own("VEL", {1, 2, 3, 8});
                                  DW::Recount();
                                  Weigh(901000, 1000, 90000, 1000);
                              },
                              0},
        SDependenceAcceptance{"VassalAlreadyBound", KW_VASSALACTION, "VEL", "KAL",
                              [] {
                                  AtThree();
                                  // The ratios are good enough for 30 points, but a union between
                                  // the two brings the score to 0.
                                  DW::Tie<CUnion>("VEL", "KAL");
                              },
                              0},
        // Access asked: v + 50 above -50; at -50 the size rule.
        SDependenceAcceptance{"AccessNeutral", KW_MILACCESS, "VEL", "ORM", nullptr, 50},
        SDependenceAcceptance{"AccessJustAboveMinusFifty", KW_MILACCESS, "VEL", "ORM",
                              [] { DependenceRelation("VEL", "ORM", -49999); }, 1},
        SDependenceAcceptance{"AccessMinusFiftyOfAnEqual", KW_MILACCESS, "VEL", "ORM",
                              [] { DependenceRelation("VEL", "ORM", -50000); }, 0},
        // VEL's 3 provinces / 2 is more than TAM's none.
        SDependenceAcceptance{"AccessMinusFiftyOfAMuchLarger", KW_MILACCESS, "VEL", "TAM",
                              [] { DependenceRelation("VEL", "TAM", -50000); }, 35},
        SDependenceAcceptance{"AccessAllies", KW_MILACCESS, "VEL", "ORM", [] { DW::Tie<CAlliance>("VEL", "ORM"); },
                              100},
        SDependenceAcceptance{"AccessWeights", KW_MILACCESS, "VEL", "ORM",
                              [] {
                                  // The weights belong to ORM, which decides. The three together
                                  // lift the neutral 50 by 3.
                                  DW::Country("ORM").GetAIStrategy().AddProtect(DW::Tag("VEL"), 9);
                                  DW::Country("ORM").GetAIStrategy().AddAntagonize(DW::Tag("VEL"), 5);
                                  DW::Country("ORM").GetAIStrategy().AddBefriend(DW::Tag("VEL"), 7);
                              },
                              53},
        SDependenceAcceptance{"AccessAtWar", KW_MILACCESS, "VEL", "ORM", [] { DW::War("VEL", "ORM"); }, 0},
        SDependenceAcceptance{"OfferNeutral", KW_OFFERMILACCESS, "VEL", "ORM", nullptr, 50},
        SDependenceAcceptance{"OfferDistrusted", KW_OFFERMILACCESS, "VEL", "ORM",
                              [] { DW::Status("ORM", "VEL").SetDistrust(2); }, 30},
        SDependenceAcceptance{"OfferWorstRelation", KW_OFFERMILACCESS, "VEL", "ORM",
                              [] { DependenceRelation("VEL", "ORM", -200000); }, 0}),
    [](const ::testing::TestParamInfo<SDependenceAcceptance>& info) { return std::string(info.param.name); });

// --- refusals -----------------------------------------------------------------------------------------

struct SDependenceRefusal {
    const char* name;
    int32_t keyword;
    // True sets a tie up and false ends it. The annexation rows pass false, which makes no
    // difference to that action's title and description.
    bool establish;
    // Takes the fixture so that a row can place units through it; the other helpers are called as
    // static members.
    std::function<void(CDiplomaticKindsWorld&)> arrange;
    const char* expected;  // "ENROUTE" gets the envoy's return date
    bool sendable;
};

class DependenceRefusal : public CDiplomaticKindsWorld, public ::testing::WithParamInterface<SDependenceRefusal> {};

// VEL towards ORM: the first reason that applies is the tooltip; whether
// the action can be sent.
TEST_P(DependenceRefusal, TheFirstReasonThatAppliesWins) {
    const SDependenceRefusal& c = GetParam();
    if (c.arrange) c.arrange(*this);
    const std::unique_ptr<CDiplomaticAction> action = Action(c.keyword, c.establish);
    std::string expected = c.expected;
    // The table keeps a bare marker because the full text carries a formatted date. The date here
    // must stay the same as the one the envoy rows pass to EnvoyAway.
    if (expected == "ENROUTE") expected += " " + CKT7Date("1450.6.20").ToDisplayString();
    EXPECT_EQ(action->GetRefusalReason(), expected);
    // Checked apart from the text since the two can differ: an envoy under way is named although
    // the action can be sent, and a vassal at war keeps the ordinary description although it
    // can't.
    EXPECT_EQ(action->CanBeSent(), c.sendable);
}

// The unused parameter gives these helpers the signature of arrange, so they can stand in a row by
// name as well as be called from a lambda. Twenty years are well past the ten an annexation waits
// for.
void OldVassal(DW&) { Overlord("VEL", "ORM", "1430.6.1"); }
// Enough for a vassalage offer to be sent: marriage, alliance and a relation of 190.000. The
// refused rows leave one of them short or add an obstacle.
void Bound(DW&) {
    DW::Tie<CRoyalMarriage>("VEL", "ORM");
    DW::Tie<CAlliance>("VEL", "ORM");
    DependenceRelation("VEL", "ORM", 190000);
}
// Set in VEL's record of ORM: the right is VEL's to use in ORM's land. The revoke row sets the
// opposite record.
void Access(DW&) { DW::Status("VEL", "ORM").SetMilitaryAccess(true); }
// A date in VEL's record alone is enough for the refusal; five months lie between this war and
// today.
void Truce(DW&) { DW::Status("VEL", "ORM").SetLastWar(CKT7Date("1450.1.1")); }
// ChangePrestige adds to the current value, so that value is subtracted as well: from P the sum is
// P + (-0.001 - P) = -0.001, just below zero whatever VEL started with.
void Disgraced(DW&) { DW::Country("VEL").ChangePrestige(CFixedPoint(-1) - DW::Country("VEL").GetPrestige()); }

// The young vassal's row shows the timer: a tie from 1 March 1445 runs out on 1 March 1455, ten
// years on, and its text follows ANNEXINVALID after a line break. A row whose arrangement is
// nullptr tests the world as built.
INSTANTIATE_TEST_SUITE_P(
    Kinds, DependenceRefusal,
    ::testing::Values(
        // Annexation.
        SDependenceRefusal{"AnnexEnvoy", KW_ANNEXATIONACTION, false,
                           [](DW& w) {
                               // A vassal that meets the conditions is set up first, so that the
                               // envoy is the one thing left to report.
                               OldVassal(w);
                               DW::EnvoyAway("VEL", "ORM", "1450.6.20");
                           },
                           "ENROUTE", true},
        SDependenceRefusal{"AnnexNoDiplomats", KW_ANNEXATIONACTION, false,
                           [](DW& w) {
                               OldVassal(w);
                               DW::NoDiplomats("VEL");
                           },
                           "NODIPLOMATS", false},
        SDependenceRefusal{"AnnexOtherReligionGroup", KW_ANNEXATIONACTION, false,
                           [](DW& w) {
                               OldVassal(w);
                               DW::Country("ORM").SetReligion(DW::Religion("umbral"));
                           },
                           "NOT_SAME_REL_GROUP", false},
        SDependenceRefusal{"Annex", KW_ANNEXATIONACTION, false, OldVassal, "ANNEXDESC", true},
        SDependenceRefusal{"AnnexJustBelowTheRelation", KW_ANNEXATIONACTION, false,
                           [](DW& w) {
                               OldVassal(w);
                               // Has to follow OldVassal, which sets 190.000 itself. The limit is
                               // the same one that the acceptance uses.
                               DependenceRelation("VEL", "ORM", 189999);
                           },
                           "ANNEXINVALID", false},
        SDependenceRefusal{"AnnexYoungVassal", KW_ANNEXATIONACTION, false,
                           [](DW&) { Overlord("VEL", "ORM", "1445.3.1"); },
                           "ANNEXINVALID\nVASSAL_TIMER 1 March, 1455", false},
        // The war is not named while the vassal test holds.
        SDependenceRefusal{"AnnexVassalAtWar", KW_ANNEXATIONACTION, false,
                           [](DW& w) {
                               OldVassal(w);
                               // ORM's war with a third country is enough to block the demand; VEL
                               // itself is at peace.
                               DW::War("ORM", "KAL");
                           },
                           "ANNEXDESC", false},
        SDependenceRefusal{"AnnexAnotherAtWar", KW_ANNEXATIONACTION, false, [](DW&) { DW::War("ORM", "KAL"); },
                           "THEYATWAR", false},
        SDependenceRefusal{"AnnexAnothersVassal", KW_ANNEXATIONACTION, false,
                           [](DW&) { Overlord("KAL", "ORM", "1430.6.1"); }, "ANNEXINVALID", false},
        // Vassalage offered.
        SDependenceRefusal{"VassalEnvoy", KW_VASSALACTION, true,
                           [](DW& w) {
                               Bound(w);
                               DW::EnvoyAway("VEL", "ORM", "1450.6.20");
                           },
                           "ENROUTE", true},
        SDependenceRefusal{"Vassal", KW_VASSALACTION, true, Bound, "VASSALDESC", true},
        SDependenceRefusal{"VassalJustBelowTheRelation", KW_VASSALACTION, true,
                           [](DW& w) {
                               Bound(w);
                               DependenceRelation("VEL", "ORM", 189999);
                           },
                           "VASALINVALID", false},
        SDependenceRefusal{"VassalUnmarried", KW_VASSALACTION, true,
                           [](DW&) {
                               DW::Tie<CAlliance>("VEL", "ORM");
                               // A relation of 200.000 doesn't make up for the missing marriage.
                               DependenceRelation("VEL", "ORM", 200000);
                           },
                           "VASALINVALID", false},
        SDependenceRefusal{"VassalOfAnother", KW_VASSALACTION, true,
                           [](DW& w) {
                               Bound(w);
                               // KAL's hold on ORM blocks the offer, but the tooltip keeps its
                               // ordinary description.
                               DW::Tie<CVassal>("KAL", "ORM");
                           },
                           "VASSALDESC", false},
        // Vassalage ended.
        SDependenceRefusal{"ReleaseUnderTruce", KW_VASSALACTION, false,
                           [](DW& w) {
                               OldVassal(w);
                               // The truce stops both the overlord's release and the vassal's
                               // break, though the tie itself is in order.
                               Truce(w);
                           },
                           "CANT_CANCEL_WITH_TRUCE", false},
        SDependenceRefusal{"ReleaseWithoutPrestige", KW_VASSALACTION, false,
                           [](DW& w) {
                               OldVassal(w);
                               // Prestige below zero keeps the overlord from letting go. The same
                               // loss doesn't hold back a vassal that breaks free, as
                               // BreakFreeWithoutPrestige shows.
                               Disgraced(w);
                           },
                           "CANCELVASSALNOPOSSPRES", false},
        SDependenceRefusal{"Release", KW_VASSALACTION, false, OldVassal, "CANCELVASSALDESC", true},
        SDependenceRefusal{"BreakFreeWithoutPrestige", KW_VASSALACTION, false,
                           [](DW& w) {
                               // ORM is the overlord here, so the actor VEL is the vassal and the
                               // action becomes a break.
                               Overlord("ORM", "VEL", "1430.6.1");
                               Disgraced(w);
                           },
                           "BREAKVASSALDESC", true},
        SDependenceRefusal{"BreakFreeUnderTruce", KW_VASSALACTION, false,
                           [](DW& w) {
                               Overlord("ORM", "VEL", "1430.6.1");
                               Truce(w);
                           },
                           "CANT_CANCEL_WITH_TRUCE", false},
        SDependenceRefusal{"EndWithoutATie", KW_VASSALACTION, false, nullptr, "BREAKVASSALDESC", false},
        // Guarantees and warnings.
        SDependenceRefusal{"GuaranteeEnvoy", KW_GUARANTEEACTION, true,
                           [](DW&) { DW::EnvoyAway("VEL", "ORM", "1450.6.20"); }, "ENROUTE", true},
        SDependenceRefusal{"GuaranteeHeldBeforeWar", KW_GUARANTEEACTION, true,
                           [](DW&) {
                               // Both obstacles are set, and the existing guarantee is reported
                               // before the war.
                               DW::Tie<CGuarantee>("VEL", "ORM");
                               DW::War("VEL", "ORM");
                           },
                           "HASGUARANT", false},
        SDependenceRefusal{"GuaranteeTheirs", KW_GUARANTEEACTION, true, [](DW&) { DW::Tie<CGuarantee>("ORM", "VEL"); },
                           "THEYGUARANT", false},
        SDependenceRefusal{"GuaranteeAtWar", KW_GUARANTEEACTION, true, [](DW&) { DW::War("VEL", "ORM"); }, "WEWAR",
                           false},
        SDependenceRefusal{"Guarantee", KW_GUARANTEEACTION, true, nullptr, "GUARANTDESC", true},
        SDependenceRefusal{"WarningHeldBeforeWar", KW_WARNINGACTION, true,
                           [](DW&) {
                               DW::Tie<CWarning>("VEL", "ORM");
                               DW::War("VEL", "ORM");
                           },
                           "HASWARN", false},
        SDependenceRefusal{"WarningTheirs", KW_WARNINGACTION, true, [](DW&) { DW::Tie<CWarning>("ORM", "VEL"); },
                           "THEYWARN", false},
        SDependenceRefusal{"WarningAtWar", KW_WARNINGACTION, true, [](DW&) { DW::War("ORM", "VEL"); }, "WEWAR", false},
        SDependenceRefusal{"Warning", KW_WARNINGACTION, true, nullptr, "WARNDESC", true},
        // Military access asked and given up.
        SDependenceRefusal{"AccessNoDiplomats", KW_MILACCESS, true, [](DW&) { DW::NoDiplomats("VEL"); },
                           "NODIPLOMATS", false},
        SDependenceRefusal{"AccessAtWar", KW_MILACCESS, true, [](DW&) { DW::War("VEL", "ORM"); }, "ISATWAR", false},
        SDependenceRefusal{"Access", KW_MILACCESS, true, nullptr, "MILACCDESC", true},
        SDependenceRefusal{"AccessHeld", KW_MILACCESS, true, Access, "MILACCDESC", false},
        SDependenceRefusal{"GiveUpWithoutAccess", KW_MILACCESS, false, nullptr, "MILACCDESC", false},
        SDependenceRefusal{"GiveUpWithoutAccessAtWar", KW_MILACCESS, false, [](DW&) { DW::War("VEL", "ORM"); },
                           "ISATWAR", false},
        SDependenceRefusal{"GiveUp", KW_MILACCESS, false, Access, "CANCELMILACCDESC", true},
        SDependenceRefusal{"GiveUpWithTroopsInside", KW_MILACCESS, false,
                           [](DW& w) {
                               Access(w);
                               // Province 7 is ORM's, so the army there depends on the access that
                               // would be given up.
                               w.AddUnit<CArmy, CRegiment>("VEL", 7, {false});
                           },
                           "CANCELMILACCDESC_NOPES_TROOPS", false},
        // A unit of VEL's in its own land or a third's does not hold it.
        SDependenceRefusal{"GiveUpWithTroopsElsewhere", KW_MILACCESS, false,
                           [](DW& w) {
                               // Without access there would be nothing to give up and the text
                               // would be MILACCDESC, wherever the units stand.
                               Access(w);
                               w.AddUnit<CArmy, CRegiment>("VEL", 1, {false});
                               w.AddUnit<CArmy, CRegiment>("VEL", 5, {false});
                           },
                           "CANCELMILACCDESC", true},
        // Military access offered and revoked.
        SDependenceRefusal{"Offer", KW_OFFERMILACCESS, true, nullptr, "OFFERMILACCDESC", true},
        SDependenceRefusal{"OfferAtWar", KW_OFFERMILACCESS, true, [](DW&) { DW::War("VEL", "ORM"); }, "OFFERMILACCDESC",
                           false},
        SDependenceRefusal{"Revoke", KW_OFFERMILACCESS, false, [](DW&) { DW::Status("ORM", "VEL").SetMilitaryAccess(true); },
                           "REVOKEMILACCTITLE", true},
        SDependenceRefusal{"RevokeNothing", KW_OFFERMILACCESS, false, nullptr, "REVOKEMILACCTITLE", false}),
    [](const ::testing::TestParamInfo<SDependenceRefusal>& info) { return std::string(info.param.name); });

class DependenceKindsTest : public CDiplomaticKindsWorld {};

// The vassal relation's tenth anniversary, today, still refuses the demand;
// a relation a day or a microsecond older allows it.
TEST_F(DependenceKindsTest, AnnexationWaitsUntilStrictlyAfterTheTenthYear) {
    // The rows are offsets from the game's own date, so they stay right if the world starts on
    // another day.
    const CKT7Date today = GetCurrentGameDate();
    // The start date given here is replaced in the loop; the call is needed for the tie and for
    // the relation of 190.000.
    CRelation* tie = Overlord("VEL", "ORM", "1430.6.1");
    const struct {
        // Positive means an older tie. A day is 24 x 60 x 60 x 1,000,000 = 86,400,000,000
        // microseconds, beyond 32 bits, hence the 64-bit type.
        int64_t microsecondsOlder;
        bool sendable;
    } rows[] = {{0, false}, {1, true}, {86400000000LL, true}, {-86400000000LL, false}};
    for (const auto& row : rows) {
        // Starts afresh from today in each row, so the offsets don't add up.
        CKT7Date start = today;
        start.AddYears(-10);
        // The negative row wraps to a huge unsigned number, and unsigned subtraction wraps back,
        // so taking away -1 day moves the start one day later. The vassal is then a day short of
        // ten years.
        start.SetTimeCount(start.GetTimeCount() - static_cast<uint64_t>(row.microsecondsOlder));
        // Moves the existing tie through the pointer, so the loop doesn't add a second vassal
        // relation.
        tie->SetStartDate(start);
        // The offset is printed on failure because the rows share one test.
        EXPECT_EQ(Action(KW_ANNEXATIONACTION, false)->CanBeSent(), row.sendable) << row.microsecondsOlder;
    }
}

// The texts of the kinds and the titles of their variants; the offer icon
// of each (the demand asks its vassal whatever value holds).
TEST_F(DependenceKindsTest, TitlesDescriptionsAndOfferIcons) {
    // The tie decides which title the ending of vassalage gets: VEL as the overlord cancels it,
    // ORM as the vassal breaks it.
    Overlord("VEL", "ORM", "1430.6.1");
    struct SRow {
        int32_t keyword;
        bool establish;
        const char* actor;
        const char* recipient;
        const char* shortKey;
        const char* description;
        int32_t offer;
    };
    const SRow rows[] = {
        {KW_ANNEXATIONACTION, false, "VEL", "ORM", "ANNEX", "ANNEXNEWDESC Ormand", 5},
        {KW_ANNEXATIONACTION, true, "VEL", "ORM", "ANNEX", "ANNEXNEWDESC Ormand", 5},
        {KW_VASSALACTION, true, "VEL", "KAL", "VASSAL", "VASSALNEWDESC Kallor", 6},
        {KW_VASSALACTION, false, "VEL", "ORM", "CANCELVASSAL", "VASSALCANCELDESC Ormand", 0},
        {KW_VASSALACTION, false, "ORM", "VEL", "BREAKVASSAL", "VASSALBREAKDESC Velmar", 0},
        {KW_GUARANTEEACTION, true, "VEL", "ORM", "GUARANT", "GUARANTNEWDESC Ormand", 0},
        {KW_WARNINGACTION, true, "VEL", "ORM", "WARN", "WARNNEWDESC Ormand", 0},
        {KW_MILACCESS, true, "VEL", "ORM", "MILACC", "MILACCNEWDESC Ormand", 7},
        {KW_MILACCESS, false, "VEL", "ORM", "CANCELMILACC", "CANCELMILACCNEWDESC Ormand", 0},
        {KW_OFFERMILACCESS, true, "VEL", "ORM", "OFFERMILACC", "OFFERMILACCNEWDESC Ormand", 8},
        {KW_OFFERMILACCESS, false, "VEL", "ORM", "REVOKEMILACC", "REVOKEMILACCNEWDESC Ormand", 0},
    };
    for (const SRow& row : rows) {
        const std::unique_ptr<CDiplomaticAction> action = Action(row.keyword, row.establish, 0, row.actor, row.recipient);
        // Names the row in the failure output of the checks below, which would otherwise look
        // alike.
        SCOPED_TRACE(row.shortKey);
        EXPECT_EQ(action->GetShortKey(), row.shortKey);
        EXPECT_EQ(action->GetDescription(), row.description);
        EXPECT_EQ(action->GetOfferKind(), row.offer);
    }
}

}  // namespace
