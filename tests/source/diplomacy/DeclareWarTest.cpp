// The declaration of war: its stability cost and explanation, what the
// declaring country pays at each cost, the herald's words, who is called to
// arms and the order of the refusals.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "country/Monarch.h"
#include "source/diplomacy/WarWorld.h"

namespace {

using WW = CWarWorld;

// --- the cost lines ---------------------------------------------------------------------------------

struct SWarCostCase {
    // Becomes the last part of the test's name through the lambda that closes the table, so it has
    // to be unique in the suite and made of letters, digits and underscores.
    const char* name;
    // Stored as a function because the table is built when the tests are registered, before a
    // fixture and its world exist; the test body calls it once the world is set up.
    std::function<void()> arrange;
    bool succession;
    bool waived;
    // Raw fixed-point value in thousandths: the plain case pays 2 for the missing cause and 1 for
    // the shared religion group, which is 3000.
    int32_t cost;
    std::string lines;
};

class WarCostLines : public CWarWorld, public ::testing::WithParamInterface<SWarCostCase> {};

// A hex escape takes in as many hex digits as follow it, so this literal works because neither R
// nor W is one. A digit or a letter from A to F in that place would need the string split.
const std::string kNoCause = "\xA7R-2: \xA7WSTABHIT_FROM_NO_CB\n";
const std::string kKin = "\xA7R-1: \xA7WSTABHIT_FROM_SAME_RELIGION_GROUP\n";

TEST_P(WarCostLines, GivesTheCostAndOneLinePerReason) {
    GetParam().arrange();
    CDeclareWarAction declaration(WW::Tag("VEL"), WW::Tag("ORM"), GetParam().succession, CKT7Date("1450.6.1"));
    // Seeded with -1 so that a call that leaves the cost alone, or adds to it, shows up: the free
    // cases expect exactly 0.
    CFixedPoint cost(-1);
    // The seed text has to survive at the front, which proves that reasons are appended and not
    // written over what the caller already has.
    std::string text = "head\n";
    declaration.GetStabilityCost(cost, text, GetParam().waived);
    EXPECT_EQ(cost.GetRaw(), GetParam().cost);
    EXPECT_EQ(text, "head\n" + GetParam().lines);
}

// The relation rows fix the limits: 100.000 adds nothing, 150.000 still costs 1 and 150.001 costs
// 2, so a limit belongs to its milder side. The order of lines is part of the expectation: truce,
// relation and access come before the missing cause, and marriage or vassalage after the religion
// line. With a vassal tie the sum is 2 + 1 + 3 = 6, or 6000 raw, whichever side is the overlord.
INSTANTIATE_TEST_SUITE_P(
    DeclareWar, WarCostLines,
    ::testing::Values(
        SWarCostCase{"Plain", [] {}, false, false, 3000, kNoCause + kKin},
        SWarCostCase{"Truce",
                     [] {
                         WW::TruceYears(5);
                         WW::Status("VEL", "ORM").SetLastWar(CKT7Date("1450.5.1"));
                         WW::Status("ORM", "VEL").SetLastWar(CKT7Date("1450.5.1"));
                     },
                     false, false, 8000, "\xA7R-5: \xA7WSTABHIT_FROM_TRUCE\n" + kNoCause + kKin},
        SWarCostCase{"Relation150000IsGood", [] { WW::Regard("VEL", "ORM", 150000); }, false, false, 4000,
                     "\xA7R-1: \xA7WSTABHIT_FROM_GOOD_RELATION\n" + kNoCause + kKin},
        SWarCostCase{"Relation150001IsGreat", [] { WW::Regard("VEL", "ORM", 150001); }, false, false, 5000,
                     "\xA7R-2: \xA7WSTABHIT_FROM_GREAT_RELATION\n" + kNoCause + kKin},
        SWarCostCase{"Relation100000IsNeither", [] { WW::Regard("VEL", "ORM", 100000); }, false, false, 3000,
                     kNoCause + kKin},
        SWarCostCase{"Access", [] { WW::Status("VEL", "ORM").SetMilitaryAccess(true); }, false, false, 8000,
                     "\xA7R-5: \xA7WSTABHIT_FROM_MIL_ACCESS\n" + kNoCause + kKin},
        SWarCostCase{"CasusBelli", [] { WW::Status("VEL", "ORM").SetImplicitCasusBelli(true); }, false, false,
                     1000, kKin},
        SWarCostCase{"OtherGroupNeedsNoCause", [] { WW::Believe("ORM", "umbral"); }, false, false, 0, ""},
        SWarCostCase{"SameGroupOtherFaith", [] { WW::Believe("ORM", "vespine"); }, false, false, 3000,
                     kNoCause + kKin},
        SWarCostCase{"WaiverDropsOnlyTheCause", [] {}, false, true, 1000, kKin},
        SWarCostCase{"Marriage", [] { WW::Bind<CRoyalMarriage>("VEL", "ORM"); }, false, false, 4000,
                     kNoCause + kKin + "\xA7R-1: \xA7WSTABHIT_FROM_ROYAL_MARRIAGE\n"},
        SWarCostCase{"Overlord", [] { WW::Bind<CVassal>("VEL", "ORM"); }, false, false, 6000,
                     kNoCause + kKin + "\xA7R-3: \xA7WSTABHIT_FROM_OUR_VASSAL\n"},
        SWarCostCase{"Subject", [] { WW::Bind<CVassal>("ORM", "VEL"); }, false, false, 6000,
                     kNoCause + kKin + "\xA7R-3: \xA7WSTABHIT_FROM_SUBJECT\n"},
        SWarCostCase{"SuccessionCostsNothing",
                     [] {
                         // Without the succession flag these two ties would add 1 and 5 to the
                         // plain 3, as the marriage and access rows show; the flag brings the sum
                         // to 0 and leaves no reason lines.
                         WW::Bind<CRoyalMarriage>("VEL", "ORM");
                         WW::Status("VEL", "ORM").SetMilitaryAccess(true);
                     },
                     true, false, 0, ""}),
    [](const ::testing::TestParamInfo<SWarCostCase>& info) { return std::string(info.param.name); });

// --- what the declaration costs the actor -------------------------------------------------------------

// A declaration whose cost the case sets.
class CPricedDeclaration : public CDeclareWarAction {
public:
    CPricedDeclaration(const char* actor, const char* recipient, int32_t cost)
        : CDeclareWarAction(WW::Tag(actor), WW::Tag(recipient), false, CKT7Date("1450.6.1")), m_cost(cost) {}
    // Resolve has to ask for its price through this virtual call for the table to work. The text
    // and the waiver are ignored, so no reason lines are produced and the real rules for causes
    // and ties don't enter the price.
    void GetStabilityCost(CFixedPoint& cost, std::string&, bool) const override { cost = CFixedPoint(m_cost); }

private:
    int32_t m_cost;
};

// The members up to annexable arrange the declaration and the rest are what must be found after
// it. Amounts are raw thousandths, except distrust, which is a plain count; prestige is a change
// and not a level.
struct SWarPriceCase {
    const char* name;
    int32_t cost;
    bool human;
    int32_t stability;
    bool annexable;
    int32_t stabilityAfter;
    int32_t exhaustion;
    int32_t prestige;
    int32_t badboy;
    int32_t distrust;
};

class WarPrice : public CWarWorld, public ::testing::WithParamInterface<SWarPriceCase> {};

TEST_P(WarPrice, PaysStabilityBadboyAndDistrust) {
    const SWarPriceCase& c = GetParam();
    PlayAs(c.human ? "VEL" : "KAL");
    if (c.annexable) Believe("ORM", "umbral");
    SetStability("VEL", c.stability);
    const int32_t prestige = Country("VEL").GetPrestige().GetRaw();
    CPricedDeclaration declaration("VEL", "ORM", c.cost);
    declaration.Resolve();
    const CCountry& vel = Country("VEL");
    EXPECT_EQ(vel.GetStability().GetRaw(), c.stabilityAfter);
    EXPECT_EQ(vel.GetWarExhaustion().GetRaw(), c.exhaustion);
    EXPECT_EQ(vel.GetPrestige().GetRaw() - prestige, c.prestige);
    EXPECT_EQ(vel.GetBadboy().GetRaw(), c.badboy);
    EXPECT_EQ(Status("ORM", "VEL").GetDistrust(), c.distrust);
    EXPECT_TRUE(Status("VEL", "ORM").HasWar());
    EXPECT_EQ(Status("VEL", "ORM").GetValue().GetRaw(), -100000);
}

// The limits are inclusive: up to 100 the declaration earns 0.010 prestige and 1 badboy, and from
// 101 it earns no prestige and brings 2 badboy and 2 distrust. Stability and war exhaustion move
// once the cost passes 900: 3000 - 901 leaves 2099 and the exhaustion is 901. At a cost of 5000
// stability stops at -3000 while exhaustion takes the full 5000; a human actor then gets 4000
// badboy, a computer-run one 666. An annexable recipient brings no badboy, yet the distrust stays.
INSTANTIATE_TEST_SUITE_P(
    DeclareWar, WarPrice,
    ::testing::Values(
        // name, cost, human, stability, annexable, stability after, exhaustion, prestige, badboy, distrust
        SWarPriceCase{"Cost100", 100, true, 0, false, 0, 0, 10, 1000, 0},
        SWarPriceCase{"Cost101", 101, true, 0, false, 0, 0, 0, 2000, 2},
        SWarPriceCase{"Cost900", 900, true, 0, false, 0, 0, 0, 2000, 2},
        SWarPriceCase{"Cost901", 901, true, 3000, false, 2099, 901, 0, 2000, 2},
        SWarPriceCase{"HumanAtZeroPays5", 5000, true, 0, false, -3000, 5000, 0, 4000, 2},
        SWarPriceCase{"ComputerCost100", 100, false, 0, false, 0, 0, 10, 1000, 0},
        SWarPriceCase{"ComputerCost5000", 5000, false, 0, false, -3000, 5000, 0, 666, 2},
        SWarPriceCase{"AnnexableRecipient", 101, true, 0, true, 0, 0, 0, 0, 2}),
    [](const ::testing::TestParamInfo<SWarPriceCase>& info) { return std::string(info.param.name); });

// --- the herald's words -------------------------------------------------------------------------------

struct SWarBadwordCase {
    const char* actor;
    int32_t index;
    const char* word;
};

class WarBadwords : public CWarWorld, public ::testing::WithParamInterface<SWarBadwordCase> {};

TEST_P(WarBadwords, FollowTheActorsIndex) {
    // A fatal check: if the world numbered its countries differently, the expected words would no
    // longer fit, and the test should stop here and not blame the word.
    ASSERT_EQ(Tag(GetParam().actor).GetIndex(), GetParam().index);
    PlayAs(GetParam().actor);
    CDeclareWarAction declaration(Tag(GetParam().actor), Tag("DOR"), false, CKT7Date("1450.6.1"));
    declaration.Resolve();
    std::string word;
    // If several messages match, the last one's word is kept; if none does, the word stays empty
    // and matches no row, so a missing message fails too.
    for (const CMessage& message : m_messages.GetMessages())
        if (message.GetType()->GetName() == "WEDECLWAR")
            for (const SMessageParameter& p : message.GetParameters().GetParameters())
                if (p.key == "BADWORD") word = p.value;
    EXPECT_EQ(word, GetParam().word);
}

// The word's number is the actor's index modulo 3, plus 1: 4 gives 1 + 1 = 2, 5 gives 2 + 1 = 3
// and 6 gives 0 + 1 = 1. Six neighbouring indices run through the cycle twice.
INSTANTIATE_TEST_SUITE_P(DeclareWar, WarBadwords,
                         ::testing::Values(SWarBadwordCase{"VEL", 4, "MESS_BADWORDS2"},
                                           SWarBadwordCase{"ORM", 5, "MESS_BADWORDS3"},
                                           SWarBadwordCase{"TAM", 6, "MESS_BADWORDS1"},
                                           SWarBadwordCase{"KAL", 7, "MESS_BADWORDS2"},
                                           SWarBadwordCase{"ESK", 8, "MESS_BADWORDS3"},
                                           SWarBadwordCase{"LUN", 9, "MESS_BADWORDS1"}),
                         [](const ::testing::TestParamInfo<SWarBadwordCase>& info) {
                             return std::string(info.param.actor);
                         });

// --- who is called to arms ----------------------------------------------------------------------------

using DeclareWarCalls = CWarWorld;

// KAL is ORM's overlord and guarantor: it gains a cause on VEL and is called
// once, though both ties would call it.
TEST_F(DeclareWarCalls, CallsAnOverlordThatGuaranteesOnce) {
    Bind<CVassal>("KAL", "ORM");
    Bind<CGuarantee>("KAL", "ORM");
    CDeclareWarAction declaration(Tag("VEL"), Tag("ORM"), false, CKT7Date("1450.6.1"));
    declaration.Resolve();
    // A call is written as the caller, ">" and the called country. Comparing the whole list
    // catches a second call to KAL as well as a missing one.
    EXPECT_EQ(Calls(), std::vector<std::string>{"ORM>KAL"});
    EXPECT_TRUE(Status("KAL", "VEL").HasCasusBelli());
}

// A warner of the actor and the recipient's ally each answer; the actor's ally
// is called by the actor.
TEST_F(DeclareWarCalls, CallsWarnersAndAlliesOfBothSides) {
    Bind<CWarning>("LUN", "VEL");
    P(8).Discover(Tag("LUN"), CKT7Date("1450.1.1"), false, false);
    Bind<CAlliance>("ORM", "ESK");
    Bind<CAlliance>("VEL", "TAM");
    CDeclareWarAction declaration(Tag("VEL"), Tag("ORM"), false, CKT7Date("1450.6.1"));
    declaration.Resolve();
    // The order is part of the expectation: the recipient calls the warner first, then the actor
    // calls its ally, then the recipient its own. The extra parentheses keep the macro from
    // splitting the braced list at its commas.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"ORM>LUN", "VEL>TAM", "ORM>ESK"}));
    EXPECT_TRUE(Status("LUN", "VEL").HasCasusBelli());
}

struct SWarAnnexCase {
    const char* name;
    const char* actorFaith;
    const char* recipientFaith;
    std::vector<std::string> calls;
};

class WarAllyFaith : public CWarWorld, public ::testing::WithParamInterface<SWarAnnexCase> {};

// The umbral faith makes a country annexable here, aurelic and vespine do not. Both sides have an
// ally in each row, so the faiths alone decide the calls. When the flags differ, neither ally is
// called, whichever side is the annexable one.
TEST_P(WarAllyFaith, CallsAlliesOnlyWhenTheAnnexFlagsAgree) {
    Believe("VEL", GetParam().actorFaith);
    Believe("ORM", GetParam().recipientFaith);
    Bind<CAlliance>("VEL", "TAM");
    Bind<CAlliance>("ORM", "ESK");
    CDeclareWarAction declaration(Tag("VEL"), Tag("ORM"), false, CKT7Date("1450.6.1"));
    declaration.Resolve();
    EXPECT_EQ(Calls(), GetParam().calls);
}

INSTANTIATE_TEST_SUITE_P(
    DeclareWar, WarAllyFaith,
    ::testing::Values(SWarAnnexCase{"BothPlain", "aurelic", "vespine", {"VEL>TAM", "ORM>ESK"}},
                      SWarAnnexCase{"BothAnnexable", "umbral", "umbral", {"VEL>TAM", "ORM>ESK"}},
                      SWarAnnexCase{"RecipientAnnexable", "aurelic", "umbral", {}},
                      SWarAnnexCase{"ActorAnnexable", "umbral", "aurelic", {}}),
    [](const ::testing::TestParamInfo<SWarAnnexCase>& info) { return std::string(info.param.name); });

// The emperor answers for a recipient whose capital is in the empire: the
// description warns of it, it gains a cause on the actor and is called once.
struct SWarEmperorCase {
    const char* name;
    const char* emperor;
    std::vector<const char*> members;
    bool called;
};

class WarEmperor : public CWarWorld, public ::testing::WithParamInterface<SWarEmperorCase> {};

TEST_P(WarEmperor, WarnsOfAndCallsTheEmperorOfAMemberRecipient) {
    const SWarEmperorCase& c = GetParam();
    Crown(c.emperor);
    Members(c.members);
    CDeclareWarAction declaration(Tag("VEL"), Tag("ORM"), false, CKT7Date("1450.6.1"));
    const std::string description = declaration.GetDescription();
    EXPECT_EQ(description.find("CW_WARNEMPEROR") != std::string::npos, c.called);
    if (c.called) {
        EXPECT_NE(description.find("CW_WARNEMPEROR Kallor (@KAL)"), std::string::npos);
    }
    declaration.Resolve();
    // KAL is written out here and in the checks beside it, so a row with another emperor can't
    // expect a call unless these change as well.
    EXPECT_EQ(Calls(), c.called ? std::vector<std::string>{"ORM>KAL"} : std::vector<std::string>{});
    EXPECT_EQ(Status("KAL", "VEL").HasCasusBelli(), c.called);
}

// An emperor that is itself a party to the war is neither announced nor called, even with ORM's
// capital in the empire.
INSTANTIATE_TEST_SUITE_P(
    DeclareWar, WarEmperor,
    ::testing::Values(SWarEmperorCase{"MemberRecipient", "KAL", {"ORM"}, true},
                      // Only the recipient's capital decides, not the actor's or the emperor's.
                      SWarEmperorCase{"RecipientOutside", "KAL", {"VEL", "KAL"}, false},
                      SWarEmperorCase{"EmperorIsTheActor", "VEL", {"ORM", "VEL"}, false},
                      SWarEmperorCase{"EmperorIsTheRecipient", "ORM", {"ORM"}, false}),
    [](const ::testing::TestParamInfo<SWarEmperorCase>& info) { return std::string(info.param.name); });

// Third countries resent the declaration: the recipient's royal houses by
// 25.0, and, when the recipient is in the empire, each other member by 25.0.
struct SWarResentCase {
    const char* name;
    std::function<void()> arrange;
    int32_t withEsk;
};

class WarResent : public CWarWorld, public ::testing::WithParamInterface<SWarResentCase> {};

TEST_P(WarResent, MarriedHousesAndMembersTurnOnTheActor) {
    GetParam().arrange();
    CDeclareWarAction declaration(Tag("VEL"), Tag("ORM"), false, CKT7Date("1450.6.1"));
    declaration.Resolve();
    EXPECT_EQ(Status("VEL", "ESK").GetValue().GetRaw(), GetParam().withEsk);
    EXPECT_EQ(Status("ESK", "VEL").GetValue().GetRaw(), GetParam().withEsk);
    // LUN has no tie in the table, so it serves as the bystander whose relation must stay at 0.
    EXPECT_EQ(Status("VEL", "LUN").GetValue().GetRaw(), 0);
}

// A marriage counts when it ties ESK to the recipient, not to the actor, and a shared empire
// counts when the recipient belongs to it, not just the actor.
INSTANTIATE_TEST_SUITE_P(
    DeclareWar, WarResent,
    ::testing::Values(SWarResentCase{"NoTie", [] {}, 0},
                      SWarResentCase{"RecipientsHouse", [] { WW::Bind<CRoyalMarriage>("ORM", "ESK"); }, -25000},
                      SWarResentCase{"ActorsOwnHouse", [] { WW::Bind<CRoyalMarriage>("VEL", "ESK"); }, 0},
                      SWarResentCase{"MemberOfTheRecipientsEmpire", [] { WW::Members({"ORM", "ESK"}); }, -25000},
                      SWarResentCase{"MemberWithTheRecipientOutside", [] { WW::Members({"VEL", "ESK"}); }, 0},
                      SWarResentCase{"MarriedMember",
                                     [] {
                                         // Both grounds apply and add up: -25000 for the marriage
                                         // and -25000 for the membership give -50000.
                                         WW::Bind<CRoyalMarriage>("ORM", "ESK");
                                         WW::Members({"ORM", "ESK"});
                                     },
                                     -50000}),
    [](const ::testing::TestParamInfo<SWarResentCase>& info) { return std::string(info.param.name); });

// --- refusals -----------------------------------------------------------------------------------------

struct SWarRefusalCase {
    const char* name;
    std::function<void()> arrange;
    const char* recipient;
    std::string reason;
    // Kept apart from the reason because they can differ: with the capital unknown the text is the
    // ordinary description, yet the declaration can't be sent.
    bool sendable;
};

class WarRefusal : public CWarWorld, public ::testing::WithParamInterface<SWarRefusalCase> {};

TEST_P(WarRefusal, GivesTheFirstReasonThatApplies) {
    // With discovery on, a declaration to a country whose capital the actor doesn't know can't be
    // sent. VEL is therefore given provinces 8 and 4 first, so the other rows aren't stopped by
    // this.
    m_view.discoveryOn = true;
    P(8).Discover(Tag("VEL"), CKT7Date("1450.1.1"), false, false);
    P(4).Discover(Tag("VEL"), CKT7Date("1450.1.1"), false, false);
    // Runs after the discoveries, because the unknown-capital row takes province 8 away again; in
    // the other order it would be handed back.
    GetParam().arrange();
    CDeclareWarAction declaration(Tag("VEL"), Tag(GetParam().recipient), false, CKT7Date("1450.6.1"));
    EXPECT_EQ(declaration.GetRefusalReason(), GetParam().reason);
    EXPECT_EQ(declaration.CanBeSent(), GetParam().sendable);
}

void Regent() { WW::Country("VEL").GetMonarch()->SetRegent(true); }
void Chaos() { WW::Country("VEL").ChangeStability(CFixedPoint(-2001)); }

// Rows named after two obstacles set up both, and the expected text shows which one is tested
// first. A union refuses in either direction. A vassal may not attack a third country but may
// attack its own overlord.
INSTANTIATE_TEST_SUITE_P(
    DeclareWar, WarRefusal,
    ::testing::Values(
        SWarRefusalCase{"Free", [] {}, "ORM", "WARDESC", true},
        SWarRefusalCase{"EnvoyOut", [] { WW::EnvoyAway("VEL", "ORM", "1450.7.1"); }, "ORM", "ENROUTE 1 July, 1450",
                        false},
        SWarRefusalCase{"NoDiplomat", [] { WW::NoDiplomats("VEL"); }, "ORM", "NODIPLOMATS", false},
        SWarRefusalCase{"RegentBeforeAlly",
                        [] {
                            Regent();
                            WW::Bind<CAlliance>("VEL", "ORM");
                        },
                        "ORM", "NO_WAR_WHEN_REGENCY", false},
        SWarRefusalCase{"AllyBeforeUnion",
                        [] {
                            WW::Bind<CAlliance>("VEL", "ORM");
                            WW::Bind<CUnion>("VEL", "ORM");
                        },
                        "ORM", "NO_WAR_ALLIED", false},
        SWarRefusalCase{"UnionLeader", [] { WW::Bind<CUnion>("VEL", "ORM"); }, "ORM", "NO_WAR_UNION", false},
        SWarRefusalCase{"JuniorPartner", [] { WW::Bind<CUnion>("ORM", "VEL"); }, "ORM", "NO_WAR_UNION", false},
        SWarRefusalCase{"ChaosBeforeVassal",
                        [] {
                            Chaos();
                            WW::Bind<CVassal>("KAL", "VEL");
                        },
                        "ORM", "NO_WAR_CHAOS", false},
        SWarRefusalCase{"Rebels", [] {}, "REB", "NO_REBELS", false},
        SWarRefusalCase{"VassalOnAnother", [] { WW::Bind<CVassal>("KAL", "VEL"); }, "ORM",
                        "NO_WAR_ON_OTHERS_AS_VASSAL", false},
        SWarRefusalCase{"VassalOnItsOverlord", [] { WW::Bind<CVassal>("ESK", "VEL"); }, "ESK", "WARDESC", true},
        SWarRefusalCase{"UnknownCapital", [] { WW::P(8).Undiscover(WW::Tag("VEL")); }, "ORM", "WARDESC", false}),
    [](const ::testing::TestParamInfo<SWarRefusalCase>& info) { return std::string(info.param.name); });

}  // namespace
