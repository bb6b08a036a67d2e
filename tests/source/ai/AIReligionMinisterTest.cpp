// The religion minister of a computer-run country: the weight of a
// conversion target, the strategy's provinces before the own ones, the
// missionary plan waiting for its money, cardinal bribes by leaning per
// ducat, the first religion decision it may take, and the draws each step
// makes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ai/AIReligionMinister.h"
#include "ai/AISendMissionaryPlan.h"
#include "commands/DecisionCommand.h"
#include "commands/GovernanceCommands.h"
#include "commands/PapacyCommands.h"
#include "country/EnvoyPool.h"
#include "country/Papacy.h"
#include "rules/ModifierDefinitions.h"
#include "script/Decision.h"
#include "script/EventScope.h"
#include "source/ai/AIMinisterWorld.h"

namespace {

class AIReligionMinisterTest : public CAIMinisterWorld {
protected:
    void SetUp() override {
        CAIMinisterWorld::SetUp();
        // Missionaries cost nothing (so VEL's lack of direct taxes does not
        // hold them back); VEL has two free and the money.
        SetDefine("economy", 25, 0);
        Country("VEL").AddEnvoys(ENVOY_MISSIONARIES, CFixedPoint(2000));
        Country("VEL").SetTreasury(CFixedPoint(500000));
    }
    void TearDown() override {
        GetDecisionManager().Clear();
        CAIMinisterWorld::TearDown();
    }
    // Two decisions it may not take, one it does not want, then two it may
    // take and wants.
    static void LoadReligionDecisions() {
        Read("religion_decisions = {\r\n"
             "  never = { potential = { always = no } ai_will_do = { factor = 1 } }\r\n"
             "  forbidden = { allow = { always = no } ai_will_do = { factor = 1 } }\r\n"
             "  unwanted = { ai_will_do = { factor = 0 } }\r\n"
             "  chosen = { ai_will_do = { factor = 1 } }\r\n"
             "  later = { ai_will_do = { factor = 5 } }\r\n"
             "}\r\n",
             [](CReader& r) { GetDecisionManager().LoadFile(r, "religion.txt"); });
    }
    static void Faith(int32_t id, const char* religion) { P(id).SetReligion(Religion(religion), false); }
    // The minister's plans, by province id.
    static std::vector<int32_t> PlanTargets(const CAIReligionMinister& minister) {
        std::vector<int32_t> ids;
        for (const CAIAgent* child : minister.GetChildren())
            if (const auto* plan = dynamic_cast<const CAISendMissionaryPlan*>(child)) ids.push_back(plan->GetProvince()->GetId());
        return ids;
    }
    static std::vector<int32_t> CandidateIds(const CAIReligionMinister& minister) {
        std::vector<int32_t> ids;
        for (const auto& candidate : minister.GetCandidates()) ids.push_back(candidate.province->GetId());
        return ids;
    }
};

// --- the weight of a target ------------------------------------------------------------------

struct SScoreCase {
    const char* name;
    int32_t province;
    const char* religion;
    bool siege;
    float expected;
};

class ReligionScoreTest : public AIReligionMinisterTest, public ::testing::WithParamInterface<SScoreCase> {};

TEST_P(ReligionScoreTest, BaseTaxAreaFaithAndCapital) {
    const SScoreCase& c = GetParam();
    Faith(c.province, c.religion);
    if (c.siege) HoldSiege(P(c.province));
    CAIReligionMinister& minister = Minister<CAIReligionMinister>(King(0.0f));
    EXPECT_FLOAT_EQ(minister.Score(P(c.province)), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReligionScoreTest,
    ::testing::Values(
        // Base tax 4 + 1, + 10 in the capital's area.
        SScoreCase{"OwnFaith", CAIMinisterWorld::B, "aurelic", false, -1.0f},
        SScoreCase{"Besieged", CAIMinisterWorld::B, "umbral", true, -1.0f},
        // x 2 for another group.
        SScoreCase{"OtherGroup", CAIMinisterWorld::B, "umbral", false, 30.0f},
        // + 50 for a faith that may be annexed, same group.
        SScoreCase{"Annexable", CAIMinisterWorld::B, "vespine", false, 65.0f},
        SScoreCase{"AnnexableOtherGroup", CAIMinisterWorld::B, "hollow", false, 130.0f},
        // The capital of another group: (4 + 1 + 10 + 100) x 2.
        SScoreCase{"CapitalOtherGroup", CAIMinisterWorld::A, "umbral", false, 230.0f},
        // E lies apart from the capital's area: (4 + 1) x 2.
        SScoreCase{"OutsideCapitalArea", CAIMinisterWorld::E, "umbral", false, 10.0f},
        // Another's province is no target.
        SScoreCase{"Foreign", CAIMinisterWorld::G, "umbral", false, -1.0f}),
    [](const auto& info) { return std::string(info.param.name); });

// --- the candidates --------------------------------------------------------------------------

TEST_F(AIReligionMinisterTest, TheStrategysProvincesComeBeforeTheOwnOnes) {
    Faith(B, "umbral");
    Faith(C, "umbral");
    Faith(E, "vespine");
    Strategy().AddConvertProvince(C, 10);
    CAIReligionMinister& minister = Minister<CAIReligionMinister>(King(0.0f));
    minister.BuildCandidates();
    EXPECT_EQ(CandidateIds(minister), (std::vector<int32_t>{C}));
    EXPECT_EQ(minister.GetWeightSum(), 30);
}

TEST_F(AIReligionMinisterTest, WithoutAnEligibleStrategyProvinceOwnOnesGoInFront) {
    Faith(B, "umbral");
    Faith(C, "hollow");
    Faith(E, "vespine");
    Faith(G, "umbral");
    // Another's province and an own one of the state faith yield nothing.
    Strategy().AddConvertProvince(G, 10);
    CAIReligionMinister& minister = Minister<CAIReligionMinister>(King(0.0f));
    minister.BuildCandidates();
    // Walked A B C E, each put in front.
    EXPECT_EQ(CandidateIds(minister), (std::vector<int32_t>{E, C, B}));
    EXPECT_EQ(minister.GetWeightSum(), 55 + 130 + 30);
}

TEST_F(AIReligionMinisterTest, WithoutMissionariesNoTargetIsChosenAndNothingDrawn) {
    Faith(B, "umbral");
    Country("VEL").UseEnvoy(ENVOY_MISSIONARIES);
    Country("VEL").UseEnvoy(ENVOY_MISSIONARIES);
    ASSERT_LT(Country("VEL").GetEnvoys(ENVOY_MISSIONARIES), CFixedPoint(250));
    CAIReligionMinister& minister = Minister<CAIReligionMinister>(King(0.0f));
    const int64_t before = Draws();
    minister.ChooseTarget();
    EXPECT_TRUE(minister.GetChildren().empty());
    EXPECT_EQ(Draws(), before);
    // The missionaries modifier makes up for the missing envoys.
    SetModifier("VEL", MODIFIER_MISSIONARIES, 1);
    minister.ChooseTarget();
    EXPECT_EQ(PlanTargets(minister), (std::vector<int32_t>{B}));
    EXPECT_EQ(Draws(), before + 1);
}

TEST_F(AIReligionMinisterTest, StartChoosesATargetWithOneDraw) {
    Faith(A, "umbral");
    const int64_t before = Draws();
    CAIReligionMinister& minister = Minister<CAIReligionMinister>(King(0.0f));
    EXPECT_EQ(PlanTargets(minister), (std::vector<int32_t>{A}));
    EXPECT_EQ(Draws(), before + 1);
    EXPECT_FLOAT_EQ(minister.GetPriority(), 25.0f);
    EXPECT_EQ(minister.GetThinkCountdown(), 1);
}

// --- the missionary plan ---------------------------------------------------------------------

// A missionary of 10.000 costs 11 whole ducats; a shortfall up to 0.01 is
// let pass.
struct SSendCase {
    const char* name;
    float spendable;
    bool sent;
};

class MissionarySendTest : public AIReligionMinisterTest, public ::testing::WithParamInterface<SSendCase> {};

TEST_P(MissionarySendTest, WaitsForTheWholePrice) {
    const SSendCase& c = GetParam();
    Faith(B, "umbral");
    CAIKing& king = King(0.0f);
    CAIReligionMinister& minister = Minister<CAIReligionMinister>(king);
    ASSERT_EQ(PlanTargets(minister), (std::vector<int32_t>{B}));
    // Now a missionary costs 10.000.
    SetDefine("economy", 25, 10000);
    auto* plan = static_cast<CAISendMissionaryPlan*>(minister.GetChildren().front());
    EXPECT_FLOAT_EQ(plan->GetPriority(), 85.0f);
    king.SetSpendable(c.spendable);
    EXPECT_EQ(plan->TrySend(), c.sent);
    const auto sent = PostedOf<CSendMissionaryCommand>();
    ASSERT_EQ(sent.size(), c.sent ? 1u : 0u);
    if (c.sent) {
        EXPECT_EQ(sent.front()->GetLocation(), B);
        EXPECT_FALSE(sent.front()->IsCancel());
        EXPECT_FLOAT_EQ(king.GetSpendable(), c.spendable - 11.0f);
        EXPECT_TRUE(minister.GetChildren().empty());
    } else {
        EXPECT_FLOAT_EQ(king.GetSpendable(), c.spendable);
        EXPECT_EQ(minister.GetChildren().size(), 1u);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, MissionarySendTest,
                         ::testing::Values(SSendCase{"TooShort", 10.98f, false}, SSendCase{"WithinSlack", 10.995f, true},
                                           SSendCase{"Exact", 11.0f, true}, SSendCase{"Plenty", 40.0f, true},
                                           // Below the exact price (10) nothing is sent.
                                           SSendCase{"None", 0.0f, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AIReligionMinisterTest, APlanWhoseTargetConvertedFailsAndTheMinisterGoesOn) {
    Faith(B, "umbral");
    CAIKing& king = King(0.0f);
    CAIReligionMinister& minister = Minister<CAIReligionMinister>(king);
    ASSERT_EQ(minister.GetChildren().size(), 1u);
    auto* plan = static_cast<CAISendMissionaryPlan*>(minister.GetChildren().front());
    Faith(B, "aurelic");
    EXPECT_FALSE(plan->TrySend());
    EXPECT_TRUE(plan->HasFailed());
    EXPECT_TRUE(minister.GetChildren().empty());
    // The minister still runs and picks the next target.
    EXPECT_TRUE(minister.IsStarted());
    EXPECT_FALSE(minister.HasFailed());
    Faith(C, "umbral");
    minister.ChooseTarget();
    EXPECT_EQ(PlanTargets(minister), (std::vector<int32_t>{C}));
}

TEST_F(AIReligionMinisterTest, AThinkWithAPlanWaitingDrawsOnlyTheDecisionScope) {
    Faith(B, "umbral");
    CAIKing& king = King(40.0f);
    CAIReligionMinister& minister = Minister<CAIReligionMinister>(king);
    ASSERT_EQ(minister.GetChildren().size(), 1u);
    const int64_t before = Draws();
    minister.Think();
    // The plan sent its missionary; the countdown needs no draw while a
    // plan waits, the decision walk draws its scope's seed.
    EXPECT_EQ(PostedOf<CSendMissionaryCommand>().size(), 1u);
    EXPECT_EQ(minister.GetThinkCountdown(), 1);
    EXPECT_EQ(Draws(), before + 1);
}

TEST_F(AIReligionMinisterTest, AtWarNoMissionaryIsSent) {
    Faith(B, "umbral");
    CAIKing& king = King(40.0f);
    CAIReligionMinister& minister = Minister<CAIReligionMinister>(king);
    SetAtWar(Tag("VEL"), Tag("ORM"), true);
    minister.Think();
    EXPECT_TRUE(PostedOf<CSendMissionaryCommand>().empty());
    EXPECT_EQ(minister.GetChildren().size(), 1u);
    SetAtWar(Tag("VEL"), Tag("ORM"), false);
}

// --- cardinals -------------------------------------------------------------------------------

// ORM's cardinal from its own province G (of a culture foreign to VEL)
// leans 20 + 5 x VEL's missionaries modifier towards VEL; one from VEL's B
// 20 more. A bribe costs 10, 6 in an own province.
struct SCardinalCase {
    const char* name;
    int32_t missionaries;  // thousandths
    int32_t location;
    int32_t leaning;
    float paid;  // 0: not bribed
};

class CardinalBribeTest : public AIReligionMinisterTest, public ::testing::WithParamInterface<SCardinalCase> {};

TEST_P(CardinalBribeTest, LeaningAndPlace) {
    const SCardinalCase& c = GetParam();
    SetDefine("diplomacy", 3, 10000);
    SetDefine("diplomacy", 4, 4000);
    SetModifier("VEL", MODIFIER_MISSIONARIES, c.missionaries);
    // Nothing else is wanted (the income pays for the five regiments the
    // force limit allows; VEL has them) and a year's income is 240.
    Country("VEL").SetEstimatedMonthlyIncome(CFixedPoint(20000));
    AddRegiments(4);
    P(c.location).SetCulture(Culture("kelt"), false);
    Strategy().SetPapacyInterest(true);
    CCardinal& cardinal = m_game.GetPapacy().AddCardinal(Tag("ORM"));
    cardinal.SetLocation(&P(c.location));
    CAIKing& king = King(0.0f);
    CAIReligionMinister& minister = Minister<CAIReligionMinister>(king);
    ASSERT_FALSE(Strategy().ShouldEnvoysWait());
    ASSERT_EQ(cardinal.GetBribeChance(Tag("VEL")), c.leaning);
    king.SetSpendable(50.0f);
    minister.BribeCardinal();
    const auto bribes = PostedOf<CBribeCardinalCommand>();
    ASSERT_EQ(bribes.size(), c.paid > 0.0f ? 1u : 0u);
    EXPECT_FLOAT_EQ(king.GetSpendable(), 50.0f - c.paid);
}

INSTANTIATE_TEST_SUITE_P(Cases, CardinalBribeTest,
                         ::testing::Values(SCardinalCase{"Leaning32", 2400, CAIMinisterWorld::G, 32, 0.0f},
                                           SCardinalCase{"Leaning33", 2600, CAIMinisterWorld::G, 33, 10.0f},
                                           // Abroad only with a missionaries modifier above 0.
                                           SCardinalCase{"AbroadWithoutModifier", 0, CAIMinisterWorld::G, 20, 0.0f},
                                           SCardinalCase{"OwnProvinceWithoutModifier", 0, CAIMinisterWorld::B, 40, 6.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- religion decisions ----------------------------------------------------------------------

TEST_F(AIReligionMinisterTest, TheFirstDecisionItMayTakeAndWantsIsTaken) {
    LoadReligionDecisions();
    CAIReligionMinister& minister = Minister<CAIReligionMinister>(King(0.0f));
    const int64_t before = Draws();
    minister.TakeReligionDecision();
    const auto taken = PostedOf<CExecuteDecisionCommand>();
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken.front()->GetDecisionName(), "chosen");
    EXPECT_EQ(taken.front()->GetScope().GetCountry(), Tag("VEL"));
    EXPECT_EQ(Draws(), before + 1);
}

// Another country's order for a decision that has not run yet may well stop
// this one's (a flag every country of a faith reads): the country passes it
// over today instead of posting an order that would be refused.
TEST_F(AIReligionMinisterTest, ADecisionAnotherTookTodayIsPassedOver) {
    LoadReligionDecisions();
    CAIReligionMinister& minister = Minister<CAIReligionMinister>(King(0.0f));
    m_game.DailyTick(m_game.GetRandomSeed(), m_game.GetRandomCount());
    ASSERT_TRUE(m_game.IsOutboxHeld());
    CEventScope other(0);
    other.SetCountry(Tag("ORM"));
    m_game.PostOpponentCommand(std::make_unique<CExecuteDecisionCommand>("chosen", other));
    minister.TakeReligionDecision();
    std::vector<std::string> held;
    for (const auto& command : m_game.GetOutbox())
        if (const auto* taken = dynamic_cast<const CExecuteDecisionCommand*>(command.get()))
            held.push_back(taken->GetScope().GetCountry().GetText() + " " + taken->GetDecisionName());
    EXPECT_EQ(held, (std::vector<std::string>{"ORM chosen", "VEL later"}));
}

}  // namespace
