// The king's request book: the pools and their cap, filing and queue order,
// serving from the pools, theft of barracks between plans, the costs of
// barracks, ports and units, the candidates of army and fleet requests, the
// garrison's splits, and orphaned requests.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "source/ai/AIRequestWorld.h"

namespace {

class AIRequestTest : public CAIRequestWorld {};

// The plans' order in a queue ("-" for an orphaned request).
std::vector<std::string> QueueOwners(const std::list<CAIRequest*>& queue,
                                     const std::vector<std::pair<const CAIPlan*, std::string>>& names) {
    std::vector<std::string> owners;
    for (const CAIRequest* request : queue) {
        std::string name = "-";
        for (const auto& [plan, label] : names)
            if (plan == request->GetOwner()) name = label;
        owners.push_back(name);
    }
    return owners;
}

}  // namespace

// --- the pools -------------------------------------------------------------------------------

// Each value kind is served from its own pool: a request equal to the pool
// is met at once and the pool falls to 0; a larger one takes the pool and
// waits for the rest; and one of 1e-6 is met with nothing to give.
TEST_F(AIRequestTest, ValueRequestsAreServedFromTheirOwnPool) {
    struct SPool {
        const char* name;
        int32_t kind;
        void (CAIKing::*add)(float);
        float (CAIKing::*get)() const;
        void (CAIKing::*ask)(CAIPlan&, float);
    };
    const SPool pools[] = {
        {"manpower", AI_RESOURCE_MANPOWER, &CAIKing::AddManpower, &CAIKing::GetManpower, &CAIKing::RequestManpower},
        {"colonists", AI_RESOURCE_COLONIST, &CAIKing::AddColonists, &CAIKing::GetColonists,
         &CAIKing::RequestColonists},
        {"diplomats", AI_RESOURCE_DIPLOMAT, &CAIKing::AddDiplomats, &CAIKing::GetDiplomats,
         &CAIKing::RequestDiplomats},
        {"merchants", AI_RESOURCE_MERCHANT, &CAIKing::AddMerchants, &CAIKing::GetMerchants,
         &CAIKing::RequestMerchants},
    };
    const struct {
        const char* name;
        float pool;
        float asked;
        float poolAfter;
        float stillWanted;  // 0: met, the slot is empty and the queue too
    } cases[] = {
        {"equal to the pool", 5.0f, 5.0f, 0.0f, 0.0f},
        {"above the pool", 5.0f, 7.0f, 0.0f, 2.0f},
        {"below the pool", 5.0f, 3.0f, 2.0f, 0.0f},
        {"1e-6 from an empty pool", 0.0f, 1e-6f, 0.0f, 0.0f},
        {"2e-6 from an empty pool", 0.0f, 2e-6f, 0.0f, 2e-6f},
    };
    Country("VEL").SetManpower(CFixedPoint(100000));
    for (const SPool& p : pools)
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(p.name) + ": " + c.name);
            CAIKing& king = *m_king;
            (king.*p.add)(c.pool);
            CAIRequestTestPlan& plan = MakePlan(1.0f);
            (king.*p.ask)(plan, c.asked);
            Book().ProcessRequests(p.kind);
            EXPECT_FLOAT_EQ((king.*p.get)(), c.poolAfter);
            CAIRequest* left = plan.GetRequest(p.kind);
            if (c.stillWanted == 0.0f) {
                EXPECT_EQ(left, nullptr);
                EXPECT_TRUE(Book().GetQueue(p.kind).empty());
            } else {
                ASSERT_NE(left, nullptr);
                EXPECT_FLOAT_EQ(left->GetAmount(), c.stillWanted);
                EXPECT_EQ(Book().GetQueue(p.kind).size(), 1u);
            }
            EndCase();
        }
}

// Manpower added beyond the country's manpower leaves the pool at that
// manpower; up to 0.0001 above it is kept. The other pools have no cap.
TEST_F(AIRequestTest, TheManpowerPoolIsCappedAtTheCountrysManpower) {
    const struct {
        const char* name;
        std::vector<float> added;
        float pool;
    } cases[] = {
        {"below", {4.0f}, 4.0f},
        {"exactly", {5.0f}, 5.0f},
        {"within the tolerance", {5.00005f}, 5.00005f},
        {"beyond the tolerance", {5.0002f}, 5.0f},
        {"two adds beyond", {3.0f, 3.0f}, 5.0f},
    };
    Country("VEL").SetManpower(CFixedPoint(5000));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CAIRequestTestKing king(Tag("VEL"));
        for (const float amount : c.added) king.AddManpower(amount);
        EXPECT_FLOAT_EQ(king.GetManpower(), c.pool);
    }
    CAIRequestTestKing king(Tag("VEL"));
    king.AddColonists(100.0f);
    king.AddDiplomats(100.0f);
    king.AddMerchants(100.0f);
    EXPECT_FLOAT_EQ(king.GetColonists() + king.GetDiplomats() + king.GetMerchants(), 300.0f);
}

// --- filing ----------------------------------------------------------------------------------

// A plan's second request of a kind grows its first: strength and
// transports add up, an army or fleet keeps its first target, a barrack or
// port takes the new one.
TEST_F(AIRequestTest, ASecondRequestOfAKindGrowsTheFirst) {
    CAIRequestTestPlan& plan = MakePlan(1.0f);
    CAIKing& king = *m_king;
    king.RequestArmy(plan, 2.0f, &P(A), 7);
    king.RequestArmy(plan, 1.5f, &P(B), 8);
    king.RequestFleet(plan, 1.0f, 2, &P(S), 7);
    king.RequestFleet(plan, 0.5f, 1, &P(A), 8);
    king.RequestBarrack(plan, &P(A));
    king.RequestBarrack(plan, &P(C));
    king.RequestPort(plan, &P(A));
    king.RequestDiplomats(plan, 1.0f);
    king.RequestDiplomats(plan, 2.0f);

    auto* army = dynamic_cast<CAIArmyRequest*>(plan.GetRequest(AI_RESOURCE_ARMY));
    ASSERT_NE(army, nullptr);
    EXPECT_FLOAT_EQ(army->GetAmount(), 3.5f);
    EXPECT_EQ(army->GetTarget(), &P(A));
    EXPECT_EQ(army->GetTag(), 7);
    auto* fleet = dynamic_cast<CAIFleetRequest*>(plan.GetRequest(AI_RESOURCE_FLEET));
    ASSERT_NE(fleet, nullptr);
    EXPECT_FLOAT_EQ(fleet->GetAmount(), 1.5f);
    EXPECT_EQ(fleet->GetTransports(), 3);
    EXPECT_EQ(fleet->GetTarget(), &P(S));
    auto* barrack = dynamic_cast<CAIBarrackRequest*>(plan.GetRequest(AI_RESOURCE_BARRACK));
    ASSERT_NE(barrack, nullptr);
    EXPECT_FLOAT_EQ(barrack->GetAmount(), 3.0f);  // 1.0 at creation, then one a call
    EXPECT_EQ(barrack->GetTarget(), &P(C));
    auto* port = dynamic_cast<CAIPortRequest*>(plan.GetRequest(AI_RESOURCE_PORT));
    ASSERT_NE(port, nullptr);
    EXPECT_FLOAT_EQ(port->GetAmount(), 2.0f);
    EXPECT_FLOAT_EQ(plan.GetRequest(AI_RESOURCE_DIPLOMAT)->GetAmount(), 3.0f);
    for (int32_t kind = 0; kind < AI_RESOURCE_KIND_COUNT; ++kind)
        EXPECT_EQ(Book().GetQueue(kind).size(), plan.GetRequest(kind) ? 1u : 0u) << kind;
}

// The queue stands by the root plan's priority: equal priorities in the
// order they asked, a higher one asking later in front, a plan below
// another by that plan's root; an orphaned request is passed over when the
// place is sought (a plan of 0.8 goes after that of a plan of 0.5). Served
// in that order from a pool too small for all.
TEST_F(AIRequestTest, RequestsAreServedByRootPriorityThenInAskingOrder) {
    Country("VEL").SetManpower(CFixedPoint(100000));
    CAIKing& king = *m_king;
    CAIRequestTestPlan& first = MakePlan(1.0f);
    CAIRequestTestPlan& second = MakePlan(1.0f);
    CAIRequestTestPlan& gone = MakePlan(0.5f);
    CAIRequestTestPlan& later = MakePlan(2.0f);
    CAIRequestTestPlan& root = MakePlan(3.0f);
    CAIRequestTestPlan& below = MakePlan(0.0f, 11, EAIRequestRole::Plan, &root);
    CAIRequestTestPlan& last = MakePlan(0.8f);
    king.RequestManpower(first, 2.0f);
    king.RequestManpower(second, 2.0f);
    king.RequestManpower(gone, 2.0f);
    king.CancelRequests(gone);
    king.RequestManpower(later, 2.0f);
    king.RequestManpower(below, 2.0f);
    king.RequestManpower(last, 2.0f);
    const std::vector<std::pair<const CAIPlan*, std::string>> names = {
        {&first, "first"}, {&second, "second"}, {&later, "later"}, {&below, "below"}, {&last, "last"}};
    EXPECT_EQ(QueueOwners(Book().GetQueue(AI_RESOURCE_MANPOWER), names),
              (std::vector<std::string>{"below", "later", "first", "second", "-", "last"}));

    king.AddManpower(5.0f);
    Book().ProcessRequests(AI_RESOURCE_MANPOWER);
    EXPECT_EQ(below.GetRequest(AI_RESOURCE_MANPOWER), nullptr);
    EXPECT_EQ(later.GetRequest(AI_RESOURCE_MANPOWER), nullptr);
    for (const auto& [plan, wanted] : {std::pair{&first, 1.0f}, {&second, 2.0f}, {&last, 2.0f}}) {
        ASSERT_NE(plan->GetRequest(AI_RESOURCE_MANPOWER), nullptr);
        EXPECT_FLOAT_EQ(plan->GetRequest(AI_RESOURCE_MANPOWER)->GetAmount(), wanted);
    }
    // The orphan went with the processing.
    EXPECT_EQ(QueueOwners(Book().GetQueue(AI_RESOURCE_MANPOWER), names),
              (std::vector<std::string>{"first", "second", "last"}));
}

// Holders stand by root priority, ties after the earlier ones, each once.
TEST_F(AIRequestTest, HoldersStandByPriorityOnce) {
    CAIRequestTestPlan& low = MakePlan(1.0f);
    CAIRequestTestPlan& tie = MakePlan(1.0f);
    CAIRequestTestPlan& high = MakePlan(3.0f);
    for (CAIPlan* plan : std::vector<CAIPlan*>{&low, &tie, &high, &low})
        Book().AddResourceHolder(AI_RESOURCE_BARRACK, *plan);
    EXPECT_EQ(Book().GetHolders(AI_RESOURCE_BARRACK), (std::list<CAIPlan*>{&high, &low, &tie}));
    m_king->CancelRequests(low);
    EXPECT_EQ(Book().GetHolders(AI_RESOURCE_BARRACK), (std::list<CAIPlan*>{&high, &tie}));
}

// --- barracks and ports ----------------------------------------------------------------------

// A plan more important than a holder by 0.1 or less cannot take its
// barrack; by more it takes it, and the robbed plan asks again at once for
// one near its own target.
TEST_F(AIRequestTest, ABarrackIsTakenOnlyByAPlanMoreThanATenthMoreImportant) {
    const struct {
        const char* name;
        float ownerPriority;
        bool taken;
    } cases[] = {
        {"equal", 1.0f, false},
        {"by exactly 0.1", 1.1f, false},
        {"by more than 0.1", 1.2f, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CAIRequestTestNavalPlan& holder = MakeNavalPlan(1.0f, G);
        holder.TakeBarrackProvince(P(B));
        CAIRequestTestPlan& owner = MakePlan(c.ownerPriority);
        m_king->RequestBarrack(owner, &P(C));
        Book().ProcessRequests(AI_RESOURCE_BARRACK);

        EXPECT_EQ(P(B).GetHolderAgent(), c.taken ? static_cast<CAIAgent*>(&owner) : &holder);
        EXPECT_EQ(owner.GetBarrackProvinces()->size(), c.taken ? 1u : 0u);
        EXPECT_EQ(owner.GetRequest(AI_RESOURCE_BARRACK) == nullptr, c.taken);
        const auto* again = dynamic_cast<const CAIBarrackRequest*>(holder.GetRequest(AI_RESOURCE_BARRACK));
        if (c.taken) {
            ASSERT_NE(again, nullptr);
            EXPECT_EQ(again->GetTarget(), &P(G));
            EXPECT_FALSE(again->IsSatisfied());
            EXPECT_EQ(Book().GetHolders(AI_RESOURCE_BARRACK), (std::list<CAIPlan*>{&owner, &holder}));
        } else {
            EXPECT_EQ(again, nullptr);
            EXPECT_EQ(Book().GetHolders(AI_RESOURCE_BARRACK), (std::list<CAIPlan*>{&holder}));
        }
        EndCase();
    }
}

// The holder's cheapest barrack: the distance to the target (2 between
// neighbours), + 250,000 under siege, + 40,000 in another owner area next
// to the target's or when the target has none, + 4,000,000 in a far one;
// the first of equal costs.
TEST_F(AIRequestTest, ABarrackIsChosenByDistanceSiegeAndOwnerArea) {
    const struct {
        const char* name;
        int32_t target;
        std::vector<int32_t> provinces;
        bool siegeOnB;
        int32_t chosen;
    } cases[] = {
        {"own area (4) before a neighbouring one (2 + 40,000)", C, {D, A}, false, A},
        {"a neighbouring area (2 + 40,000) before a siege (2 + 250,000)", C, {B, D}, true, D},
        {"a siege (2 + 250,000) before a far area (4 + 4,000,000)", C, {E, B}, true, B},
        {"a target without an area: every area near", S, {B, H}, true, H},
        {"equal costs: the first", B, {C, A}, false, C},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.siegeOnB) HoldSiege(P(B));
        CAIRequestTestPlan& holder = MakePlan(0.0f);
        for (const int32_t id : c.provinces) holder.TakeBarrackProvince(P(id));
        CAIRequestTestPlan& owner = MakePlan(5.0f);
        m_king->RequestBarrack(owner, &P(c.target));
        Book().ProcessRequests(AI_RESOURCE_BARRACK);
        ASSERT_EQ(owner.GetBarrackProvinces()->size(), 1u);
        EXPECT_EQ(owner.GetBarrackProvinces()->front()->GetId(), c.chosen);
        EXPECT_EQ(holder.GetBarrackProvinces()->size(), c.provinces.size() - 1);
        EndCase();
    }
}

// The holder's cheapest port not under siege: the distance, + 1,000,000 in
// another owner area than the target's (near or far alike).
TEST_F(AIRequestTest, APortIsChosenByDistanceAndOwnerAreaPassingSieges) {
    const struct {
        const char* name;
        std::vector<int32_t> provinces;
        bool siegeOnB;
        int32_t chosen;  // 0: none
    } cases[] = {
        {"own area (4) before another (2 + 1,000,000)", {D, A}, false, A},
        {"a siege passed over", {B, D}, true, D},
        {"another area near (2) before far (4)", {E, D}, false, D},
        {"only a siege: none", {B}, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.siegeOnB) HoldSiege(P(B));
        CAIRequestTestPlan& holder = MakePlan(0.0f);
        for (const int32_t id : c.provinces) holder.TakePortProvince(P(id));
        CAIRequestTestPlan& owner = MakePlan(5.0f);
        m_king->RequestPort(owner, &P(C));
        Book().ProcessRequests(AI_RESOURCE_PORT);
        if (c.chosen) {
            ASSERT_EQ(owner.GetPortProvinces()->size(), 1u);
            EXPECT_EQ(owner.GetPortProvinces()->front()->GetId(), c.chosen);
        } else {
            EXPECT_TRUE(owner.GetPortProvinces()->empty());
            EXPECT_NE(owner.GetRequest(AI_RESOURCE_PORT), nullptr);
        }
        EndCase();
    }
}

// --- armies ----------------------------------------------------------------------------------

// Which army a request of priority 5 may take: the king's, a military
// plan's of priority up to 4, the garrison's and a front's; never one
// without a holder (which the king takes over), standing nowhere, unable to
// take orders, retreating, in battle, the transport's, another plan's, or
// in a threatened owner area; never a navy.
TEST_F(AIRequestTest, AnArmyRequestPassesOverArmiesItMayNotTake) {
    const struct {
        const char* name;
        int32_t at;
        int32_t regiments;
        int32_t holderType;  // -1 the king, -2 none
        EAIRequestRole role;
        float holderPriority;
        bool retreating;
        bool inBattle;
        bool siegeInArea;
        bool taken;
    } cases[] = {
        {"the king's", A, 1, -1, EAIRequestRole::Plan, 0.0f, false, false, false, true},
        {"without a holder", A, 1, -2, EAIRequestRole::Plan, 0.0f, false, false, false, false},
        {"standing nowhere", 0, 1, -1, EAIRequestRole::Plan, 0.0f, false, false, false, false},
        {"without regiments: no orders", A, 0, -1, EAIRequestRole::Plan, 0.0f, false, false, false, false},
        {"retreating", A, 1, -1, EAIRequestRole::Plan, 0.0f, true, false, false, false},
        {"in battle", A, 1, -1, EAIRequestRole::Plan, 0.0f, false, true, false, false},
        {"in a threatened area", A, 1, -1, EAIRequestRole::Plan, 0.0f, false, false, true, false},
        {"a military plan's at 4.0", A, 1, 15, EAIRequestRole::Plan, 4.0f, false, false, false, true},
        {"a military plan's at 4.5", A, 1, 15, EAIRequestRole::Plan, 4.5f, false, false, false, false},
        {"the transport's", A, 1, 6, EAIRequestRole::Plan, 0.0f, false, false, false, false},
        {"a land plan's", A, 1, 11, EAIRequestRole::Plan, 0.0f, false, false, false, false},
        {"the garrison's", A, 1, 12, EAIRequestRole::Garrison, 0.0f, false, false, false, true},
        {"the garrison's above 4.0", A, 1, 12, EAIRequestRole::Garrison, 4.5f, false, false, false, false},
        {"a front's", A, 1, 12, EAIRequestRole::Front, 0.0f, false, false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CAIAgent* holder = nullptr;
        if (c.holderType == -1)
            holder = m_king.get();
        else if (c.holderType == 15)
            holder = &MakeNavalPlan(c.holderPriority, G);
        else if (c.holderType >= 0)
            holder = &MakePlan(c.holderPriority, c.holderType, c.role);
        CArmy& army = Army("army", c.at, c.regiments, holder);
        army.SetRetreating(c.retreating);
        if (c.inBattle) {
            auto battle = std::make_shared<CLandCombat>();
            HeldCombats().push_back(battle);
            army.SetBattle(battle);
        }
        if (c.siegeInArea) HoldSiege(P(B));
        CAIRequestTestPlan& owner = MakePlan(5.0f);
        m_king->RequestArmy(owner, 1.0f, &P(C), 0);
        Book().ProcessRequests(AI_RESOURCE_ARMY);

        EXPECT_EQ(army.GetAIAgent() == &owner, c.taken);
        EXPECT_EQ(owner.GetRequest(AI_RESOURCE_ARMY) == nullptr, c.taken);
        if (c.holderType == -2) {
            EXPECT_EQ(army.GetAIAgent(), m_king.get());
        }

        army.ClearBattle();
        EndCase();
    }
}

// Armies are taken cheapest first: the distance to the target, + 250,000
// in an owner area next to the target's, + 1,000,000 in a far one,
// + 20,000 from a front, + 10,000 from any other plan but the garrison;
// equal costs in the order of the country's unit list.
TEST_F(AIRequestTest, ArmiesAreTakenCheapestFirst) {
    CAIRequestTestPlan& garrison = MakePlan(0.0f, 12, EAIRequestRole::Garrison);
    CAIRequestTestPlan& front = MakePlan(0.0f, 12, EAIRequestRole::Front);
    CAIRequestTestNavalPlan& naval = MakeNavalPlan(0.0f, G);
    CAIAgent* king = m_king.get();
    Army("far area (4 + 1,000,000)", E, 1, king);
    Army("near area (2 + 250,000)", D, 1, king);
    Army("front (4 + 20,000)", A, 1, &front);
    Army("military plan (2 + 10,000)", B, 1, &naval);
    Army("king first (4)", A, 1, king);
    Army("garrison (0)", C, 1, &garrison);
    Army("king second (4)", A, 1, king);
    CAIRequestTestPlan& owner = MakePlan(5.0f);
    m_king->RequestArmy(owner, 100.0f, &P(C), 0);
    Book().ProcessRequests(AI_RESOURCE_ARMY);
    EXPECT_EQ(Names(owner.GetArmies()),
              (std::vector<std::string>{"garrison (0)", "king first (4)", "king second (4)",
                                        "military plan (2 + 10,000)", "front (4 + 20,000)",
                                        "near area (2 + 250,000)", "far area (4 + 1,000,000)"}));
}

// No more than 100 armies are weighed in a day: the first 100 of the unit
// list, kept in that order when their costs are equal; units after them
// are not looked at (a holderless one stays holderless).
TEST_F(AIRequestTest, AtMostAHundredArmiesAreWeighed) {
    for (int32_t i = 0; i < 101; ++i) Army("army " + std::to_string(i), A, 1, m_king.get());
    CArmy& unheld = Army("unheld", A, 1, nullptr);
    CAIRequestTestPlan& owner = MakePlan(5.0f);
    m_king->RequestArmy(owner, 500.0f, &P(C), 0);
    Book().ProcessRequests(AI_RESOURCE_ARMY);

    std::vector<std::string> expected;
    for (int32_t i = 0; i < 100; ++i) expected.push_back("army " + std::to_string(i));
    EXPECT_EQ(Names(owner.GetArmies()), expected);
    EXPECT_EQ(Names(m_king->GetArmies()), (std::vector<std::string>{"army 100"}));
    EXPECT_EQ(unheld.GetAIAgent(), nullptr);
    ASSERT_NE(owner.GetRequest(AI_RESOURCE_ARMY), nullptr);
    EXPECT_FLOAT_EQ(owner.GetRequest(AI_RESOURCE_ARMY)->GetAmount(), 400.0f);
}

// An army request left wanting less than 0.5 is done; at 0.5 it takes on.
// The owner area the armies stand in misses their regiments more.
TEST_F(AIRequestTest, AnArmyRequestBelowHalfARegimentIsDone) {
    const struct {
        const char* name;
        float asked;
        int32_t taken;
    } cases[] = {
        {"1.4: 0.4 left", 1.4f, 1},
        {"1.5: 0.5 left", 1.5f, 2},
        {"1.6: 0.6 left", 1.6f, 2},
        {"0.2: more than asked", 0.2f, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        P(A).GetOwnerArea()->SetGarrisonMissing(-3);
        Army("first", A, 1, m_king.get());
        Army("second", A, 1, m_king.get());
        CAIRequestTestPlan& owner = MakePlan(5.0f);
        m_king->RequestArmy(owner, c.asked, &P(C), 0);
        Book().ProcessRequests(AI_RESOURCE_ARMY);
        EXPECT_EQ(static_cast<int32_t>(owner.GetArmies()->size()), c.taken);
        EXPECT_EQ(owner.GetRequest(AI_RESOURCE_ARMY), nullptr);
        EXPECT_TRUE(Book().GetQueue(AI_RESOURCE_ARMY).empty());
        EXPECT_EQ(P(A).GetOwnerArea()->GetGarrisonMissing(), -3 + c.taken);
        EndCase();
    }
}

// An army request of a plan that stopped before the day's processing takes
// no army and is dropped, the plan's slot emptied: one that failed (its
// request orphaned then) and one that only stopped (orphaned by the
// processing).
TEST_F(AIRequestTest, AStoppedPlansArmyRequestIsDroppedWithoutTakingUnits) {
    for (const bool failed : {true, false}) {
        SCOPED_TRACE(failed ? "failed" : "stopped");
        CArmy& army = Army("army", A, 1, m_king.get());
        CAIRequestTestPlan& owner = MakePlan(5.0f);
        m_king->RequestArmy(owner, 1.0f, &P(C), 0);
        ASSERT_EQ(Book().GetQueue(AI_RESOURCE_ARMY).size(), 1u);
        if (failed)
            owner.Fail();
        else
            owner.AbortChildren();
        Book().ProcessRequests(AI_RESOURCE_ARMY);
        EXPECT_EQ(army.GetAIAgent(), m_king.get());
        EXPECT_TRUE(Book().GetQueue(AI_RESOURCE_ARMY).empty());
        EXPECT_EQ(owner.GetRequest(AI_RESOURCE_ARMY), nullptr);
        EndCase();
    }
}

// The garrison's army in its own land: passed over while its area misses
// and wants regiments; else it gives up its last regiments, each into a new
// army posted in its province, down to the area's surplus or one regiment,
// and is taken with what it keeps. Only the posted orders move regiments:
// the live list keeps them, the opponents' view drops them. Outside its
// own land it is taken whole.
TEST_F(AIRequestTest, TheGarrisonsArmyIsSplitDownToTheAreasSurplus) {
    const struct {
        const char* name;
        int32_t at;
        int32_t missing;
        int32_t wanted;
        int32_t regiments;
        bool taken;
        int32_t splits;
    } cases[] = {
        {"missing and wanted: passed over", B, 2, 3, 4, false, 0},
        {"surplus 1: down to 1", B, -1, 3, 4, true, 3},
        {"surplus 2: down to 2", B, -2, 3, 4, true, 2},
        {"surplus 5: none", B, -5, 3, 4, true, 0},
        {"nothing counted: down to 1", B, 0, 0, 3, true, 2},
        {"missing, none wanted: down to 1", B, 2, 0, 3, true, 2},
        {"in another's land: whole", D, -1, 3, 3, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_session.ClearPostedCommands();
        COwnerArea& area = *P(c.at).GetOwnerArea();
        area.SetGarrisonMissing(c.missing);
        area.SetGarrisonWanted(c.wanted);
        CAIRequestTestPlan& garrison = MakePlan(0.0f, 12, EAIRequestRole::Garrison);
        CArmy& army = Army("garrison", c.at, c.regiments, &garrison);
        CAIRequestTestPlan& owner = MakePlan(5.0f);
        m_king->RequestArmy(owner, 10.0f, &P(C), 0);
        Book().ProcessRequests(AI_RESOURCE_ARMY);

        EXPECT_EQ(army.GetAIAgent() == &owner, c.taken);
        std::vector<std::string> posted;
        for (int32_t i = 0; i < c.splits; ++i) {
            posted.push_back("create " + std::to_string(c.at));
            posted.push_back("transfer");
        }
        EXPECT_EQ(Posted(), posted);
        EXPECT_EQ(army.GetSubUnitCount(), c.regiments);
        const int32_t kept = c.regiments - c.splits;
        EXPECT_EQ(static_cast<int32_t>(m_king->GetSubUnitsView(army).size()), kept);
        EXPECT_EQ(area.GetGarrisonMissing(), c.missing + (c.taken ? kept : 0));
        if (c.taken) {
            ASSERT_NE(owner.GetRequest(AI_RESOURCE_ARMY), nullptr);
            EXPECT_FLOAT_EQ(owner.GetRequest(AI_RESOURCE_ARMY)->GetAmount(), 10.0f - static_cast<float>(kept));
        }
        EndCase();
        area.SetGarrisonMissing(0);
        area.SetGarrisonWanted(0);
    }
}

// --- fleets ----------------------------------------------------------------------------------

// A fleet request that wants transports takes only navies with one, and
// strength alone does not satisfy it; a navy carrying an army is passed
// over.
TEST_F(AIRequestTest, AFleetRequestWantingTransportsIsNotMetByStrengthAlone) {
    Navy("warships", S, {m_warship, m_warship, m_warship}, m_king.get());
    CNavy& carrying = Navy("carrying", S, {m_warship, m_transport}, m_king.get());
    CArmy& aboard = Army("aboard", 0, 1, m_king.get());
    carrying.LoadArmy(aboard);
    Navy("mixed", S, {m_warship, m_transport}, m_king.get());
    CAIRequestTestPlan& owner = MakePlan(5.0f);
    m_king->RequestFleet(owner, 1.0f, 2, &P(S), 0);
    Book().ProcessRequests(AI_RESOURCE_FLEET);

    EXPECT_EQ(Names(owner.GetNavies()), (std::vector<std::string>{"mixed"}));
    const auto* left = dynamic_cast<const CAIFleetRequest*>(owner.GetRequest(AI_RESOURCE_FLEET));
    ASSERT_NE(left, nullptr);
    EXPECT_FLOAT_EQ(left->GetAmount(), 0.0f);
    EXPECT_EQ(left->GetTransports(), 1);
    EXPECT_FALSE(left->IsSatisfied());
    EXPECT_EQ(Book().GetQueue(AI_RESOURCE_FLEET).size(), 1u);
}

// A fleet request left wanting less than 0.9 wants nothing more; at 0.9 it
// takes on. Two ships make a navy of strength 2.
TEST_F(AIRequestTest, AFleetRequestBelowPointNineWantsNothingMore) {
    const struct {
        const char* name;
        float asked;
        int32_t taken;
    } cases[] = {
        {"2.5: 0.5 left", 2.5f, 1},
        {"2.9: 0.9 left", 2.9f, 2},
        {"3.0: 1.0 left", 3.0f, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Navy("first", S, {m_warship, m_warship}, m_king.get());
        Navy("second", S, {m_warship, m_warship}, m_king.get());
        CAIRequestTestPlan& owner = MakePlan(5.0f);
        m_king->RequestFleet(owner, c.asked, 0, &P(S), 0);
        Book().ProcessRequests(AI_RESOURCE_FLEET);
        EXPECT_EQ(static_cast<int32_t>(owner.GetNavies()->size()), c.taken);
        EXPECT_EQ(owner.GetRequest(AI_RESOURCE_FLEET), nullptr);
        EndCase();
    }
}

// A navy that a fleet request finds without a holder joins the king's
// navies; once the fleets are served, every navy of the king's that takes
// orders goes on to the admiral (a king started in full, with its ministers).
TEST_F(AIRequestTest, AfterTheFleetsTheKingsNaviesGoToTheAdmiral) {
    m_king.reset();
    CAIKing king(Tag("VEL"));
    king.Start();
    CNavy& unheld = Navy("unheld", S, {m_warship}, nullptr);
    CNavy& stuck = Navy("stuck", S, {}, nullptr);
    auto* owner = new CAIRequestTestPlan(king, 11, EAIRequestRole::Plan);
    owner->SetParent(&king);
    owner->Start();
    king.AddChild(*owner);
    owner->SetPriority(5.0f);
    king.RequestFleet(*owner, 1.0f, 0, &P(S), 0);
    king.GetRequestBook().ProcessRequests(AI_RESOURCE_FLEET);

    CAIAgent* admiral = king.GetMinister(AI_MINISTER_ADMIRAL);
    ASSERT_NE(admiral, nullptr);
    EXPECT_EQ(unheld.GetAIAgent(), admiral);
    // No ships: it takes no orders and stays the king's.
    EXPECT_EQ(stuck.GetAIAgent(), &king);
    EXPECT_EQ(Names(king.GetNavies()), (std::vector<std::string>{"stuck"}));
    EXPECT_TRUE(owner->GetNavies()->empty());
}
