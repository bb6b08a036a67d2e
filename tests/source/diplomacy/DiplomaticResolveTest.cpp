// What the first four kinds do when they are resolved, for each answer: the
// relations made or ended, relation, prestige and stability changes, and
// the one message this machine's player sees (the actor's, the recipient's,
// a third's who knows the actor's capital, or none); the effects are the
// same whoever plays here.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "country/GameRelations.h"
#include "country/MessageHandler.h"
#include "country/Relation.h"
#include "data/Keywords.h"
#include "source/diplomacy/DiplomaticKindsWorld.h"

namespace {

using RW = CDiplomaticKindsWorld;

// One row drives one resolve. The answers in the table are 0 for none given yet, 1 for refused and
// 2 for accepted. Relation, prestige and stability are raw fixed-point thousandths, so 25000 is
// 25.0 and a prestige of 10 is 0.010.
struct SResolveCase {
    const char* name;
    int32_t keyword;
    bool establish;
    int32_t answer;
    std::function<void()> arrange;
    int32_t relation;  // VEL's and ORM's value afterwards, from 0
    int32_t prestige;  // VEL's change
    int32_t stability;  // VEL's change
    std::function<bool()> tie;  // the tie afterwards
    // A row written with {} leaves all three pointers null, so no player may see a message.
    const char* keys[3];  // actor's, recipient's, third's; null: no message
};

// This machine's player: VEL (the actor), ORM (the recipient), TAM knowing
// VEL's capital, TAM not knowing it.
struct SLocalPlayer {
    const char* name;
    const char* tag;
    bool discoveryOn;
    // Checked before it is used as an index, since -1 must never reach the keys.
    int32_t key;  // index into the keys, -1: none
    int32_t province;
};

// The third's two rows differ only in discoveryOn: switched off, TAM hears as one who knows the
// capital; switched on, it hears nothing. The province 0 of the last row is never compared,
// because the test returns once the message list is found empty.
const SLocalPlayer kLocalPlayers[] = {
    {"Actor", "VEL", false, 0, 8},
    {"Recipient", "ORM", false, 1, 2},
    {"ThirdKnowing", "TAM", false, 2, 2},
    {"ThirdNotKnowing", "TAM", true, -1, 0},
};

// Each country keeps its own status towards the other, so a tie counts only when both directions
// show it. The negated form already holds when one direction lacks the tie, so the rows that end a
// tie look at the game's relation list as well.
bool AreMarried() { return RW::Status("VEL", "ORM").HasRoyalMarriage() && RW::Status("ORM", "VEL").HasRoyalMarriage(); }
bool AreAllied() { return RW::Status("VEL", "ORM").HasAlliance() && RW::Status("ORM", "VEL").HasAlliance(); }
bool AreTrading() { return RW::Status("VEL", "ORM").HasTradeAgreement() && RW::Status("ORM", "VEL").HasTradeAgreement(); }
bool IsRefusing() { return RW::Status("VEL", "ORM").GetTradeRefusal(); }
// Looks in the country's own list of allies, which is read apart from the status between the two,
// so an alliance has to show up in both places.
bool CountsAsAlly(const char* tag, const char* ally) {
    const std::vector<CCountryTag>& allies = RW::Country(tag).GetAllies();
    return std::find(allies.begin(), allies.end(), RW::Tag(ally)) != allies.end();
}

void MarryThem() { RW::Tie<CRoyalMarriage>("VEL", "ORM"); }
// The totals are updated after the tie is made, so that they are worked out with the alliance
// already standing.
void AllyThem() {
    RW::Tie<CAlliance>("VEL", "ORM");
    RW::Country("VEL").UpdateProvinceTotals();
    RW::Country("ORM").UpdateProvinceTotals();
}
void TradeThem() { RW::Tie<CTradeAgreement>("VEL", "ORM"); }
// Sets the flag directly instead of resolving an embargo, so the cost of placing one is not in the
// relation and the lifting row can count from 0.
void Embargoed() { RW::Status("VEL", "ORM").SetTradeRefusal(true); }

class DiplomaticResolve : public CDiplomaticKindsWorld,
                          public ::testing::WithParamInterface<std::tuple<SResolveCase, SLocalPlayer>> {};

// Sets the scene, picks who plays on this machine, resolves one action and then checks the effects
// before the message. The effects are compared for each local player alike, also for the one that
// hears nothing.
TEST_P(DiplomaticResolve, ChangesTheSameAndTellsOnlyThisMachinesPlayer) {
    const SResolveCase& c = std::get<0>(GetParam());
    const SLocalPlayer& local = std::get<1>(GetParam());
    // Runs before the messages are cleared, so nothing that the preparation reports can be taken
    // for the outcome. A row with nullptr holds an empty function, which must not be called.
    if (c.arrange) c.arrange();
    m_view.playerCountry = Tag(local.tag).GetIndex();
    m_view.discoveryOn = local.discoveryOn;
    CCountry& vel = Country("VEL");
    // Changing prestige by its own negative brings it to 0, so the value read later is the change
    // itself. Stability keeps its starting value instead and is compared as a difference.
    vel.ChangePrestige(-vel.GetPrestige());
    const CFixedPoint stability = vel.GetStability();
    m_messages.Clear();

    Action(c.keyword, c.establish, c.answer)->Resolve();

    EXPECT_EQ(Status("VEL", "ORM").GetValue().GetRaw(), c.relation);
    EXPECT_EQ(Status("ORM", "VEL").GetValue().GetRaw(), c.relation);
    EXPECT_EQ(vel.GetPrestige().GetRaw(), c.prestige);
    EXPECT_EQ((vel.GetStability() - stability).GetRaw(), c.stability);
    if (c.tie) { EXPECT_TRUE(c.tie()); }
    // The outcome's messages (a broken marriage's stability drop tells of
    // itself).
    std::vector<CMessage> told;
    // The single-message check further down counts on this filter: the actor of a broken marriage
    // would otherwise have two messages.
    for (const CMessage& message : m_messages.GetMessages())
        if (message.GetType()->GetName() != "STABDROP") told.push_back(message);
    const char* key = local.key >= 0 ? c.keys[local.key] : nullptr;
    // The key is null either because this player never hears or because the row has no message.
    // Both cases demand an empty list.
    if (!key) {
        EXPECT_TRUE(told.empty());
        return;
    }
    // A fatal check, because told[0] may be read only when there is a message.
    ASSERT_EQ(told.size(), 1u);
    const CMessage& message = told[0];
    EXPECT_EQ(message.GetType()->GetName(), key);
    ASSERT_NE(message.GetProvince(), nullptr);
    EXPECT_EQ(message.GetProvince()->GetId(), local.province);
    // The first tag is the actor and the second the recipient whoever reads the message; they do
    // not turn round for ORM.
    EXPECT_EQ(message.GetFirstTag(), Tag("VEL"));
    EXPECT_EQ(message.GetSecondTag(), Tag("ORM"));
    // The player's own parameters first, then the pair and the messenger.
    std::vector<std::string> parameters;
    // The ruler's name and titles are left out of the comparison. The others are kept in the order
    // they were added, and that order is compared too.
    for (const SMessageParameter& p : message.GetParameters().GetParameters())
        if (p.key != "MONARCHNAME" && p.key != "MONARCHTITLE" && p.key != "ACTUALMONARCHTITLE")
            parameters.push_back(p.key + "=" + p.value);
    std::vector<std::string> expected = {"COUNTRY=" + Country(local.tag).GetName(), "ACTOR=Velmar",
                                         "RECIPIENT=Ormand", "MESSENGER=The Chancellery"};
    // The trade agreement's messages carry one parameter more than the other kinds', and it comes
    // last.
    if (c.keyword == KW_TRADEAGREEMENTACTION) expected.push_back("ACTORS=Velmar");
    EXPECT_EQ(parameters, expected);
}

// Reading one row: MarriageBroken starts from a standing marriage, and the relation ends at -30.0,
// prestige falls by 0.010 and stability by 1.0. The rows with answer 0 and establish true only
// propose, so they expect no change, no tie and no message.
const SResolveCase kResolveCases[] = {
    {"MarriageAccepted", KW_ROYAL_MARRIAGE, true, 2, nullptr, 25000, 10, 0, AreMarried,
     {"ROYMARACCEPT", "ROYMARWEACCEPT", "ROYMARACCEPTOTHER"}},
    {"MarriageRefused", KW_ROYAL_MARRIAGE, true, 1, nullptr, -10000, -10, 0, [] { return !AreMarried(); },
     {"ROYMARREJECT", "ROYMARWEREJECT", "ROYMARREJECTOTHER"}},
    {"MarriageProposed", KW_ROYAL_MARRIAGE, true, 0, nullptr, 0, 0, 0, [] { return !AreMarried(); }, {}},
    // An accepted break is no outcome at all.
    {"MarriageBreakAccepted", KW_ROYAL_MARRIAGE, false, 2, MarryThem, 0, 0, 0, AreMarried, {}},
    {"MarriageBroken", KW_ROYAL_MARRIAGE, false, 0, MarryThem, -30000, -10, -1000,
     [] { return !AreMarried() && GetGameRelations().empty(); },
     {"ROYMARWEBREAK", "ROYMAROTHERBREAKUS", "ROYMAROTHERBREAK"}},
    {"AllianceAccepted", KW_ALLIANCEACTION, true, 2, nullptr, 15000, 10, 0,
     [] { return AreAllied() && CountsAsAlly("VEL", "ORM") && CountsAsAlly("ORM", "VEL"); },
     {"MILALLACCEPT", "MILALLWEACCEPT", "MILLALLINVACCEPTOTHER"}},
    {"AllianceRefused", KW_ALLIANCEACTION, true, 1, nullptr, -5000, 0, 0, [] { return !AreAllied(); },
     {"MILALLREJECT", "MILALLWEREJECT", "MILLALLJOINREJECTOTHER"}},
    {"AllianceProposed", KW_ALLIANCEACTION, true, 0, nullptr, 0, 0, 0, [] { return !AreAllied(); }, {}},
    // -50.0 by the recipient, then -30.0 by the actor.
    {"AllianceCancelled", KW_ALLIANCEACTION, false, 0, AllyThem, -80000, -10, 0,
     [] { return !AreAllied() && !CountsAsAlly("VEL", "ORM") && GetGameRelations().empty(); },
     {"MILALLWEBAN", "MILALLBAN", "MILALLBANOTHER"}},
    {"EmbargoPlaced", KW_EMBARGOACTION, true, 0, nullptr, -25000, 0, 0,
     [] { return IsRefusing() && RW::Country("VEL").GetNumOfTradeRefusals() == 1; },
     {"OWNTRADEREFUSAL", "TRADEREFUSAL", "TRADEREFUSALOTHER"}},
    {"EmbargoLifted", KW_EMBARGOACTION, false, 0, Embargoed, 15000, 0, 0, [] { return !IsRefusing(); },
     {"OWNTRADEALLOW", "TRADEALLOW", "TRADEALLOWOTHER"}},
    {"TradeAccepted", KW_TRADEAGREEMENTACTION, true, 2, nullptr, 20000, 10, 0,
     [] { return AreTrading() && GetGameRelations().size() == 1; }, {"ACTRAWITHUS", "WETRADEAG", "OTHERTRADEAG"}},
    {"TradeRefused", KW_TRADEAGREEMENTACTION, true, 1, nullptr, -20000, 0, 0, [] { return !AreTrading(); },
     {"DETRAWITHUS", "WEDETRA", "DETRAWITHOTHER"}},
    {"TradeProposed", KW_TRADEAGREEMENTACTION, true, 0, nullptr, 0, 0, 0, [] { return !AreTrading(); }, {}},
    {"TradeCancelled", KW_TRADEAGREEMENTACTION, false, 0, TradeThem, -25000, -10, 0,
     [] { return !AreTrading() && GetGameRelations().empty(); }, {"WEBRKTRADE", "BRKTRADEUS", "BRKTRADEOTH"}},
};

// Every case meets every local player: 15 cases times 4 players give 60 tests, each in a fresh
// world.
INSTANTIATE_TEST_SUITE_P(Kinds, DiplomaticResolve,
                         ::testing::Combine(::testing::ValuesIn(kResolveCases), ::testing::ValuesIn(kLocalPlayers)),
                         [](const ::testing::TestParamInfo<std::tuple<SResolveCase, SLocalPlayer>>& info) {
                             // Test names must be unique and hold only letters, digits and
                             // underscores, so a new row needs a name that fits, as in
                             // MarriageAcceptedActor.
                             return std::string(std::get<0>(info.param).name) + std::get<1>(info.param).name;
                         });

// The tests on this fixture that loop over a local table do so in one world, so each pass must
// first put back what the pass before it changed.
class DiplomaticResolveTest : public CDiplomaticKindsWorld {};

// Prestige stays within -1.0 .. 1.0: an actor at 0.995 that gains ends at
// 1.000, one at -0.995 that loses at -1.000.
TEST_F(DiplomaticResolveTest, PrestigeIsClampedAtItsBounds) {
    struct SRow {
        int32_t keyword;
        bool establish;
        int32_t answer;
        std::function<void()> arrange;
        int32_t from;
        int32_t to;
    };
    // The steps are 0.010 wide, so 995 + 10 would be 1005 and is held at 1000; downwards -1005 is
    // held at -1000.
    const SRow rows[] = {
        {KW_ROYAL_MARRIAGE, true, 2, nullptr, 995, 1000},  {KW_ALLIANCEACTION, true, 2, nullptr, 995, 1000},
        {KW_TRADEAGREEMENTACTION, true, 2, nullptr, 995, 1000}, {KW_ROYAL_MARRIAGE, true, 1, nullptr, -995, -1000},
        {KW_ALLIANCEACTION, false, 0, AllyThem, -995, -1000},
    };
    for (const SRow& row : rows) {
        // The marriage, alliance or agreement made by an earlier row would otherwise still stand
        // when the next row is resolved.
        ClearGameRelations();
        if (row.arrange) row.arrange();
        CCountry& vel = Country("VEL");
        vel.ChangePrestige(CFixedPoint(row.from) - vel.GetPrestige());
        // Makes sure the starting value itself was taken as given, so that a wrong end value can
        // only come from the resolve.
        ASSERT_EQ(vel.GetPrestige().GetRaw(), row.from);
        Action(row.keyword, row.establish, row.answer)->Resolve();
        EXPECT_EQ(vel.GetPrestige().GetRaw(), row.to) << GetTokenText(row.keyword) << " " << row.answer;
    }
}

// Each change starts from the value of the side that makes it: the actor's
// but for a cancelled alliance, whose recipient turns first. VEL holds
// 10.0 towards ORM, ORM 4.0 towards VEL.
TEST_F(DiplomaticResolveTest, RelationChangesStartFromTheSideThatMakesThem) {
    struct SRow {
        int32_t keyword;
        bool establish;
        int32_t answer;
        std::function<void()> arrange;
        int32_t after;
    };
    // A broken marriage counts from the actor: 10000 - 30000 = -20000. A cancelled alliance counts
    // from the recipient first: 4000 - 50000 = -46000, then -30000 more gives -76000. Had it begun
    // with the actor, it would end at -70000.
    const SRow rows[] = {
        {KW_ROYAL_MARRIAGE, true, 2, nullptr, 35000},       {KW_ROYAL_MARRIAGE, false, 0, MarryThem, -20000},
        {KW_ALLIANCEACTION, true, 1, nullptr, 5000},        {KW_ALLIANCEACTION, false, 0, AllyThem, -76000},
        {KW_EMBARGOACTION, true, 0, nullptr, -15000},       {KW_TRADEAGREEMENTACTION, true, 2, nullptr, 30000},
        {KW_TRADEAGREEMENTACTION, false, 0, TradeThem, -15000},
    };
    for (const SRow& row : rows) {
        ClearGameRelations();
        // The refusal is a flag in the status and no entry in the relation list, so it is taken
        // back separately after the embargo row.
        Status("VEL", "ORM").SetTradeRefusal(false);
        if (row.arrange) row.arrange();
        // Set after the preparation, so nothing done there can shift the two starting values. They
        // differ on purpose: equal ones could not show which side a change started from.
        Status("VEL", "ORM").SetValue(CFixedPoint(10000));
        Status("ORM", "VEL").SetValue(CFixedPoint(4000));
        Action(row.keyword, row.establish, row.answer)->Resolve();
        EXPECT_EQ(Status("VEL", "ORM").GetValue().GetRaw(), row.after) << GetTokenText(row.keyword);
        EXPECT_EQ(Status("ORM", "VEL").GetValue().GetRaw(), row.after) << GetTokenText(row.keyword);
    }
}

// The relation of an accepted marriage starts on the action's date, as the
// game's list holds it.
TEST_F(DiplomaticResolveTest, AnAcceptedMarriageStartsOnTheActionsDate) {
    std::unique_ptr<CDiplomaticAction> action = Action(KW_ROYAL_MARRIAGE, true, 2);
    // The date is set after the action is built and before it is resolved, because the relation
    // takes its start from the action at that moment.
    action->SetDate(CKT7Date("1450.5.20"));
    action->Resolve();
    ASSERT_EQ(GetGameRelations().size(), 1u);
    const CRelation& marriage = *GetGameRelations()[0];
    EXPECT_EQ(marriage.GetType(), KW_ROYAL_MARRIAGE);
    // The order of the pair is kept: the actor is the first party of the relation and the
    // recipient the second.
    EXPECT_EQ(marriage.GetFirst(), Tag("VEL"));
    EXPECT_EQ(marriage.GetSecond(), Tag("ORM"));
    EXPECT_EQ(marriage.GetStartDate(), CKT7Date("1450.5.20"));
}

}  // namespace
