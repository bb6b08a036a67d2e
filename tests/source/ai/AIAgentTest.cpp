// The agent base: the think countdown, the life cycle through a tree, units
// and provinces handed between agents, the unit services (move, stop,
// merge), the naval balance, the minister and plan bases and the plan-type
// names.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ai/AIRequest.h"
#include "source/ai/AIWorld.h"

namespace {

class AIAgentTest : public CAIWorld {};

// An agent whose destructor says it ran, deleted through the interface.
class CAIDestroyedAgent : public CAIMinister {
public:
    CAIDestroyedAgent(CAIAgent& king, bool& destroyed) : CAIMinister(king), m_destroyed(destroyed) {}
    ~CAIDestroyedAgent() override { m_destroyed = true; }

private:
    bool& m_destroyed;
};

class CAIDestroyedRequest : public CAIRequest {
public:
    explicit CAIDestroyedRequest(bool& destroyed) : CAIRequest(AI_RESOURCE_BARRACK, nullptr), m_destroyed(destroyed) {}
    ~CAIDestroyedRequest() override { m_destroyed = true; }

private:
    bool& m_destroyed;
};

}  // namespace

// --- the day ---------------------------------------------------------------------------------

// A countdown of n thinks on the n-th daily update after it was set, and
// then not again; one at 0 or below never thinks; nor does one not started.
TEST_F(AIAgentTest, TheCountdownThinksOnlyWhenItReachesZero) {
    const struct {
        const char* name;
        int32_t countdown;
        bool started;
        int32_t thinkingDay;  // 0: never within ten days
    } cases[] = {
        {"3", 3, true, 3}, {"1", 1, true, 1}, {"0", 0, true, 0}, {"-2", -2, true, 0}, {"not started", 3, false, 0},
    };
    CAITestKing& king = King();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CAITestMinister minister(m_log, "minister", king);
        if (c.started) minister.Start();
        minister.SetThinkCountdown(c.countdown);
        int32_t firstDay = 0;
        for (int32_t day = 1; day <= 10; ++day) {
            minister.DailyUpdate();
            if (minister.GetThoughts() > 0 && firstDay == 0) firstDay = day;
        }
        EXPECT_EQ(firstDay, c.thinkingDay);
        EXPECT_EQ(minister.GetThoughts(), c.thinkingDay ? 1 : 0);
    }
}

// A parent's day runs its own countdown, then each child's in order.
TEST_F(AIAgentTest, AParentsDayRunsItsChildrenInOrder) {
    CAITestKing& king = King();
    CAITestPlan& first = Plan(king, king, "first");
    CAITestPlan& second = Plan(king, king, "second");
    for (CAIAgent* agent : std::vector<CAIAgent*>{&king, &first, &second}) agent->SetThinkCountdown(1);
    king.DailyUpdate();
    EXPECT_EQ(m_log, (AICallLog{"king think", "first think", "second think"}));
}

// --- the life cycle --------------------------------------------------------------------------

// Failing the root fails every started descendant, detaches the others and
// removes each agent exactly once; each is queued for deletion once.
TEST_F(AIAgentTest, FailingTheRootFailsTheStartedAndDetachesTheRest) {
    CAITestKing& king = King();
    CAITestPlan& a = Plan(king, king, "a");
    CAITestPlan& a1 = Plan(king, a, "a1");
    CAITestPlan& a2 = Plan(king, a, "a2", 11, false);
    CAITestPlan& b = Plan(king, king, "b", 11, false);
    king.Fail();
    const struct {
        CAITestPlan* plan;
        bool failed;
    } cases[] = {{&a, true}, {&a1, true}, {&a2, false}, {&b, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.plan->Label());
        EXPECT_EQ(c.plan->HasFailed(), c.failed);
        EXPECT_FALSE(c.plan->IsStarted());
        EXPECT_EQ(c.plan->GetRemovals(), 1);
        EXPECT_EQ(std::count(king.m_queued.begin(), king.m_queued.end(), c.plan), 1);
        EXPECT_EQ(std::count(king.m_cancelled.begin(), king.m_cancelled.end(), c.plan), 1);
    }
    EXPECT_TRUE(king.HasFailed());
    EXPECT_EQ(king.GetRemovals(), 1);
    EXPECT_TRUE(king.GetChildren().empty());
    EXPECT_TRUE(a.GetChildren().empty());
}

// A plan that fails while holding two armies gives both back to the king,
// which becomes their agent.
TEST_F(AIAgentTest, AFailingPlanGivesItsArmiesBackToTheKing) {
    CAITestKing& king = King();
    CAITestPlan& plan = Plan(king, king, "plan");
    CArmy& first = Army("VEL", "First", A, 1);
    CArmy& second = Army("VEL", "Second", B, 2);
    plan.TakeUnit(first);
    plan.TakeUnit(second);
    ASSERT_EQ(first.GetAIAgent(), &plan);
    plan.Fail();
    EXPECT_EQ(*king.GetArmies(), (std::vector<CUnit*>{&first, &second}));
    EXPECT_TRUE(plan.GetArmies()->empty());
    EXPECT_EQ(first.GetAIAgent(), &king);
    EXPECT_EQ(second.GetAIAgent(), &king);
    EXPECT_EQ(std::count(king.m_queued.begin(), king.m_queued.end(), &plan), 1);
}

// A started plan fails with its failing child; one not started only lets
// the child go.
TEST_F(AIAgentTest, AStartedPlanFailsWithItsChild) {
    for (const bool started : {true, false}) {
        SCOPED_TRACE(started ? "started" : "not started");
        CAITestKing& king = King();
        CAITestPlan& parent = Plan(king, king, "parent", 11, started);
        CAITestPlan& child = Plan(king, parent, "child");
        child.Fail();
        EXPECT_EQ(parent.HasFailed(), started);
        EXPECT_TRUE(parent.GetChildren().empty());
        EXPECT_EQ(child.GetRemovals(), 1);
        DeleteAgents();
    }
}

// An ended agent takes no unit: the unit leaves its old holder but keeps
// pointing at it.
TEST_F(AIAgentTest, AnEndedAgentTakesNoUnit) {
    CAITestKing& king = King();
    CAITestPlan& holder = Plan(king, king, "holder");
    CAITestPlan& ended = Plan(king, king, "ended");
    CArmy& army = Army("VEL", "First", A, 1);
    holder.TakeUnit(army);
    ended.Succeed();
    ended.TakeUnit(army);
    EXPECT_TRUE(holder.GetArmies()->empty());
    EXPECT_TRUE(ended.GetArmies()->empty());
    EXPECT_EQ(army.GetAIAgent(), &holder);
}

// Units are offered in order while the receiver runs and takes them: the
// first refusal ends the offer.
TEST_F(AIAgentTest, HandingUnitsStopsAtTheFirstRefusal) {
    CAITestKing& king = King();
    CAITestPlan& giver = Plan(king, king, "giver");
    CAITestPlan& receiver = Plan(king, king, "receiver");
    CArmy& first = Army("VEL", "First", A, 1);
    CArmy& second = Army("VEL", "Second", A, 2);
    receiver.SetTakesUnits(false);
    m_log.clear();
    EXPECT_FALSE(giver.HandUnitsTo(receiver, {&first, &second}));
    EXPECT_EQ(m_log, (AICallLog{"receiver add army First"}));
    receiver.SetTakesUnits(true);
    EXPECT_TRUE(giver.HandUnitsTo(receiver, {&first, &second}));
    EXPECT_EQ(*receiver.GetArmies(), (std::vector<CUnit*>{&first, &second}));
    receiver.Fail();
    EXPECT_FALSE(giver.HandUnitsTo(receiver, {&first}));
    EXPECT_TRUE(giver.HandUnitsTo(receiver, {}));
}

// A plan taking a barrack or port becomes the province's holder and is
// filed with the king under the kind; giving it hands both over.
TEST_F(AIAgentTest, ProvincesPassBetweenAgentsWithTheirHolder) {
    CAITestKing& king = King();
    CAITestPlan& plan = Plan(king, king, "plan");
    king.TakeBarrackProvince(P(B));
    king.TakePortProvince(P(A));
    EXPECT_EQ(P(B).GetHolderAgent(), &king);
    EXPECT_TRUE(king.m_holders.empty());
    king.GiveBarrackProvince(plan, P(B));
    king.GivePortProvince(plan, P(A));
    EXPECT_EQ(P(B).GetHolderAgent(), &plan);
    EXPECT_EQ(P(A).GetHolderAgent(), &plan);
    EXPECT_TRUE(king.GetBarrackProvinces()->empty());
    using Holder = std::pair<int32_t, CAIPlan*>;
    EXPECT_EQ(king.m_holders, (std::vector<Holder>{{AI_RESOURCE_BARRACK, &plan}, {AI_RESOURCE_PORT, &plan}}));
    // Ended, the plan hands them back (barracks, then ports).
    plan.Fail();
    EXPECT_EQ(*king.GetBarrackProvinces(), (std::vector<CProvince*>{&P(B)}));
    EXPECT_EQ(*king.GetPortProvinces(), (std::vector<CProvince*>{&P(A)}));
    EXPECT_EQ(P(A).GetHolderAgent(), &king);
}

TEST_F(AIAgentTest, GivingManpowerUsesTheGiversPool) {
    CAITestKing& king = King();
    CAITestKing& other = King();
    king.AddManpower(5.0f);
    king.GiveManpower(other, 2.0f);
    EXPECT_FLOAT_EQ(king.GetManpower(), 3.0f);
    EXPECT_FLOAT_EQ(other.GetManpower(), 2.0f);
}

// A deleted agent leaves no unit or province naming it; its children go
// with it.
TEST_F(AIAgentTest, ADeletedAgentLeavesNoHolderBehind) {
    CAITestKing& king = King();
    CAITestPlan& plan = Plan(king, king, "plan");
    CAITestPlan& child = Plan(king, plan, "child");
    CArmy& army = Army("VEL", "First", A, 1);
    child.TakeUnit(army);
    child.TakePortProvince(P(A));
    king.RemoveChild(plan);
    delete &plan;
    EXPECT_EQ(army.GetAIAgent(), nullptr);
    EXPECT_EQ(P(A).GetHolderAgent(), nullptr);
    EXPECT_EQ(std::count(m_log.begin(), m_log.end(), "plan deleted"), 1);
    EXPECT_EQ(std::count(m_log.begin(), m_log.end(), "child deleted"), 1);
}

// Requests, agents and the bases between are deleted through their bases.
TEST_F(AIAgentTest, AgentsAndRequestsAreDeletedThroughTheirBases) {
    CAITestKing& king = King();
    bool agentGone = false;
    CAISubscriber* agent = new CAIDestroyedAgent(king, agentGone);
    delete agent;
    EXPECT_TRUE(agentGone);
    bool requestGone = false;
    CAIRequest* request = new CAIDestroyedRequest(requestGone);
    delete request;
    EXPECT_TRUE(requestGone);
}

TEST_F(AIAgentTest, ARequestNeverWantsANegativeAmount) {
    bool gone = false;
    CAIDestroyedRequest request(gone);
    request.SetAmount(-2.0f);
    EXPECT_EQ(request.GetAmount(), 0.0f);
    EXPECT_TRUE(request.IsSatisfied());
    request.SetAmount(0.5f);
    EXPECT_FALSE(request.IsSatisfied());
    request.Reset();
    EXPECT_TRUE(request.IsSatisfied());
}

// --- the unit services -----------------------------------------------------------------------

// MoveUnit's answers: 0 with one move order per step (the first replacing
// the orders), 1 with nothing to do (a stop when every step is dropped), 2
// without a way (a sea step for an army from land to land), 3 when the unit
// takes no orders.
TEST_F(AIAgentTest, MoveUnitAnswersAndOrders) {
    CAITestKing& king = King();
    CArmy& army = Army("VEL", "First", A, 1);
    CArmy& empty = AddUnit<CArmy>("VEL", "Empty", A, 2, {});
    CArmy& walker = Army("VEL", "Walker", D, 3);
    Navy("VEL", "Ferry", T, 4, {m_transport, m_transport});
    CArmy& unregistered = Army("VEL", "Nameless", A, 0);
    army.SetPath({B});
    const struct {
        const char* name;
        CUnit* unit;
        int32_t target;
        int32_t drop;
        int32_t result;
        std::vector<std::string> posted;
    } cases[] = {
        {"two steps", &army, C, 0, AI_MOVE_ORDERED, {"move 2 clear", "move 3"}},
        {"one dropped", &army, C, 1, AI_MOVE_ORDERED, {"move 2 clear"}},
        {"2 of 2 dropped", &army, C, 2, AI_MOVE_NOTHING_TO_DO, {"cancel"}},
        {"more dropped", &army, C, 5, AI_MOVE_NOTHING_TO_DO, {"cancel"}},
        {"already there", &army, A, 0, AI_MOVE_NOTHING_TO_DO, {}},
        {"no subunit", &empty, C, 0, AI_MOVE_CANNOT_MOVE, {}},
        {"over the sea", &walker, F, 0, AI_MOVE_NO_WAY, {}},
        {"the strait", &army, E, 0, AI_MOVE_ORDERED, {"move 7 clear"}},
        {"not found by id", &unregistered, C, 0, AI_MOVE_ORDERED, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_session.ClearPostedCommands();
        EXPECT_EQ(king.MoveUnit(*c.unit, P(c.target), c.drop), c.result);
        EXPECT_EQ(Posted(), c.posted);
    }
}

// A moving unit is stopped by a cancel order and comes back to the end of
// its holder's list; one standing still is left alone.
TEST_F(AIAgentTest, StopUnitCancelsAMovingUnit) {
    CAITestKing& king = King();
    CArmy& moving = Army("VEL", "Moving", A, 1);
    CArmy& resting = Army("VEL", "Resting", B, 2);
    king.TakeUnit(moving);
    king.TakeUnit(resting);
    moving.SetPath({B});
    king.StopUnit(resting);
    EXPECT_TRUE(Posted().empty());
    king.StopUnit(moving);
    EXPECT_EQ(Posted(), (std::vector<std::string>{"cancel"}));
    EXPECT_EQ(*king.GetArmies(), (std::vector<CUnit*>{&resting, &moving}));
    EXPECT_EQ(moving.GetAIAgent(), &king);
}

// The armies standing with the unit merge into it; the list keeps the
// others. Nothing for a retreating unit or one standing nowhere.
TEST_F(AIAgentTest, MergeUnitsJoinsTheArmiesStandingTogether) {
    CAITestKing& king = King();
    CArmy& unit = Army("VEL", "Unit", A, 1);
    CArmy& with = Army("VEL", "With", A, 2);
    CArmy& apart = Army("VEL", "Apart", B, 3);
    CArmy& nowhere = Army("VEL", "Nowhere", 0, 4);
    std::vector<CUnit*> list{&unit, &apart, &with};
    EXPECT_FALSE(king.MergeUnits(unit, nullptr, false));
    EXPECT_FALSE(king.MergeUnits(nowhere, &list, false));
    unit.SetRetreating(true);
    EXPECT_FALSE(king.MergeUnits(unit, &list, false));
    unit.SetRetreating(false);
    EXPECT_TRUE(Posted().empty());
    EXPECT_TRUE(king.MergeUnits(unit, &list, false));
    EXPECT_EQ(Posted(), (std::vector<std::string>{"merge 2"}));
    EXPECT_EQ(list, (std::vector<CUnit*>{&unit, &apart}));
    EXPECT_FALSE(king.MergeUnits(unit, &list, false));
}

// Own over enemy naval strength in and around a sea: 1000.0 without an
// enemy; only enemies at war count; own ships count from the snapshot,
// transports half, weighed by morale for own navies with ports included.
TEST_F(AIAgentTest, TheNavalBalanceWeighsOwnAgainstEnemyShips) {
    CAITestKing& king = King();
    CNavy& own = Navy("VEL", "Home", S, 1, {m_warship, m_transport});
    CNavy& enemy = Navy("ORM", "Raider", S, 2, {m_warship});
    // Morale at the country's own: weighing leaves every ship as it is.
    for (CUnit* navy : std::vector<CUnit*>{&own, &enemy})
        for (CSubUnit* ship : navy->GetSubUnits()) ship->SetMorale(Country("VEL").GetNavalMorale());
    Country("VEL").SnapshotSubUnits();
    EXPECT_FLOAT_EQ(king.GetNavalBalance(P(S), false), 1000.0f);
    SetAtWar(Tag("VEL"), Tag("ORM"), true);
    // Own: 40 + 12 / 2 = 46; enemy: 40.
    EXPECT_NEAR(king.GetNavalBalance(P(S), false), 46.0f / 40.0f, 0.0001f);
    // Enemy fleets in the next sea count only while heading here.
    enemy.SetLocation(&P(T));
    EXPECT_FLOAT_EQ(king.GetNavalBalance(P(S), false), 1000.0f);
    enemy.SetPath({S});
    EXPECT_NEAR(king.GetNavalBalance(P(S), false), 46.0f / 40.0f, 0.0001f);
    // Own ships not in the snapshot count nothing.
    Country("VEL").ClearSubUnitSnapshots();
    EXPECT_FLOAT_EQ(king.GetNavalBalance(P(S), false), 0.0f);
    EXPECT_FLOAT_EQ(king.GetNavalStrength({&own, &enemy}, false, false, false), 40.0f);
    SetAtWar(Tag("VEL"), Tag("ORM"), false);
}

TEST_F(AIAgentTest, ReachingBySeaNeedsOpenSeasOrOwnedPorts) {
    EXPECT_TRUE(CAIAgent::CanReachBySea(P(A), P(T)));
    EXPECT_TRUE(CAIAgent::CanReachBySea(P(S), P(D)));
    EXPECT_FALSE(CAIAgent::CanReachBySea(P(B), P(S)));
    m_map->GetProvinceTemplate(S)->SetLakeFlag(true);
    EXPECT_FALSE(CAIAgent::CanReachBySea(P(A), P(T)));
    m_map->GetProvinceTemplate(S)->SetLakeFlag(false);
}

// The agent's draws are the game's opponents' draws, never negative.
TEST_F(AIAgentTest, DrawsComeFromTheOpponentsGenerator) {
    m_game.SeedAIRandom(7);
    std::vector<int32_t> expected;
    for (int32_t i = 0; i < 5; ++i) expected.push_back(m_game.GetAIRandom() & 0x7FFFFFFF);
    m_game.SeedAIRandom(7);
    for (int32_t i = 0; i < 5; ++i) {
        const int32_t draw = CAIAgent::AIRandom();
        EXPECT_GE(draw, 0);
        EXPECT_EQ(draw, expected[static_cast<size_t>(i)]);
    }
}

// --- ministers and plans ---------------------------------------------------------------------

TEST_F(AIAgentTest, AMinisterKnowsItsKingAndWhatItIs) {
    CAITestKing& king = King();
    auto* minister = new CAITestMinister(m_log, "minister", king);
    minister->SetParent(&king);
    king.AddChild(*minister);
    minister->Start();
    minister->Fail();
    EXPECT_EQ(minister->GetKing(), &king);
    EXPECT_TRUE(minister->IsMinister());
    EXPECT_EQ(minister->AsMinister(), minister);
    EXPECT_FALSE(minister->IsPlan());
    EXPECT_FALSE(minister->IsKing());
    EXPECT_EQ(minister->GetTag(), Tag("VEL"));
    EXPECT_EQ(minister->GetName(), "Agent");
}

// The 86 names by index, a plan's name by its type, its own name outside
// the table.
TEST_F(AIAgentTest, PlanTypesNameThePlans) {
    const struct {
        int32_t type;
        const char* name;
    } cases[] = {
        {0, "_CAI_PLAN_GATHERARMIES_"}, {12, "_CAI_PLAN_DEFEND_"},      {42, "_CAI_PLAN_INVITE_ALLIANCE_"},
        {84, "_CAI_TRADE_RIVAL_"},      {85, "_CAI_PLAN_BIG_ARMY_"},   {86, "_CAI_PLAN_UNDEFINED_"},
        {-1, "_CAI_PLAN_UNDEFINED_"},
    };
    CAITestKing& king = King();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        CAITestPlan plan(m_log, "plan", king, c.type);
        EXPECT_EQ(plan.GetName(), c.name);
        EXPECT_TRUE(plan.IsPlan());
        EXPECT_EQ(plan.AsPlan(), &plan);
    }
    EXPECT_EQ(CAIPlan::GetPlanTypeName(86), nullptr);
}

// A plan below a plan shares its root; plans compare their roots'
// priorities; equal roots outrank neither way.
TEST_F(AIAgentTest, PlansCompareTheirRootsPriorities) {
    CAITestKing& king = King();
    CAITestPlan& high = Plan(king, king, "high");
    CAITestPlan& low = Plan(king, king, "low");
    CAITestPlan& underHigh = Plan(king, high, "under high");
    CAITestPlan& underLow = Plan(king, low, "under low");
    EXPECT_EQ(high.GetRootPlan(), &high);
    EXPECT_EQ(underHigh.GetRootPlan(), &high);
    high.SetPriority(2.0f);
    low.ResetPriority();
    underLow.SetPriority(5.0f);
    EXPECT_EQ(underHigh.Outranks(underLow), 1.0f);
    EXPECT_EQ(underLow.Outranks(underHigh), 0.0f);
    low.SetPriority(2.0f);
    EXPECT_EQ(underHigh.Outranks(underLow), 0.0f);
    EXPECT_EQ(underLow.Outranks(underHigh), 0.0f);
    // Numbers are the king's own count, never registry ids.
    EXPECT_EQ(high.GetNumber(), 1);
    EXPECT_EQ(underLow.GetNumber(), 4);
    EXPECT_EQ(high.GetStartDate(), m_game.GetCurrentDate());
}

TEST_F(AIAgentTest, AMilitaryPlanTakesItsTargetAtPriorityOne) {
    CAITestKing& king = King();
    CAITestNavalPlan plan(m_log, "naval", king);
    EXPECT_EQ(plan.GetTarget(), nullptr);
    EXPECT_EQ(plan.GetPriority(), 0.0f);
    plan.SetTarget(&P(S));
    EXPECT_EQ(plan.GetTarget(), &P(S));
    EXPECT_EQ(plan.GetPriority(), 1.0f);
    EXPECT_TRUE(plan.IsMilitaryPlan());
    EXPECT_EQ(plan.AsMilitaryPlan(), &plan);
    EXPECT_EQ(plan.GetName(), "_CAI_PLAN_BLOCKADE_");
}
