// The admiral and its naval plans on the harbour world: the fleet counts
// behind transports, blockades and patrols; fleets balanced between two
// ports; enemy fleets answered whole or split; a fleet in port that stays
// under a stronger enemy; blockades kept or given up by strength; patrol
// routes and fleets going for repair.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ai/AIAdmiral.h"
#include "ai/AIExploreSeaZonePlan.h"
#include "ai/AIKing.h"
#include "ai/AINavalBlockadePlan.h"
#include "ai/AINavalPatrolPlan.h"
#include "ai/AIStrategy.h"
#include "military/Leader.h"
#include "commands/ConstructionCommands.h"
#include "source/ai/AIWorld.h"

namespace {

// A real king whose start only marks it started: the admiral under test is
// the only agent below it.
class CAdmiralTestKing : public CAIKing {
public:
    using CAIKing::CAIKing;
    void Start() override { CAIAgent::Start(); }
};

class AIAdmiralTest : public CAIWorld {
protected:
    void TearDown() override {
        m_king.reset();
        ClearWarsAndAccess();
        CAIWorld::TearDown();
    }

    CAIAdmiral& Admiral() {
        m_king = std::make_unique<CAdmiralTestKing>(Tag("VEL"));
        m_king->Start();
        auto* admiral = new CAIAdmiral(*m_king);
        admiral->SetParent(m_king.get());
        admiral->Start();
        m_king->AddChild(*admiral);
        return *admiral;
    }
    void War() {
        SetAtWar(Tag("VEL"), Tag("ORM"), true);
        Country("VEL").UpdateWarStatus();
        Country("ORM").UpdateWarStatus();
    }
    static void Strengths(CUnit& navy, const std::vector<int32_t>& raw) {
        size_t i = 0;
        for (CSubUnit* ship : navy.GetSubUnits())
            if (i < raw.size()) ship->SetStrength(CFixedPoint(raw[i++]));
    }
    static void FullMorale(CUnit& navy) {
        for (CSubUnit* ship : navy.GetSubUnits()) ship->SetMorale(Country("VEL").GetNavalMorale());
    }
    // The commands posted: "create", "transfer", "move <province>[ clear]",
    // "patrol", "disband" or "other".
    std::vector<std::string> Kinds() const {
        std::vector<std::string> kinds;
        for (const auto& command : m_session.GetPostedCommands()) {
            const CCommand* c = command.get();
            if (dynamic_cast<const CCreateUnitCommand*>(c))
                kinds.push_back("create");
            else if (dynamic_cast<const CTransferSubUnitCommand*>(c))
                kinds.push_back("transfer");
            else if (const auto* move = dynamic_cast<const CMoveOrderCommand*>(c))
                kinds.push_back("move " + std::to_string(move->GetProvince()) + (move->IsClear() ? " clear" : ""));
            else if (dynamic_cast<const CPatrolCommand*>(c))
                kinds.push_back("patrol");
            else
                kinds.push_back("other");
        }
        return kinds;
    }
    static int32_t Count(const std::vector<std::string>& kinds, const std::string& kind) {
        return static_cast<int32_t>(std::count(kinds.begin(), kinds.end(), kind));
    }

    std::unique_ptr<CAdmiralTestKing> m_king;
};

// Transports are risked while at most two enemy warships sail, or while the
// own fleet clearly outnumbers them (enemy / own below 0.9).
TEST_F(AIAdmiralTest, TransportsAreRiskedAgainstAFewOrAWeakerEnemy) {
    struct Case {
        int32_t own, enemy;
        bool risked;
    } cases[] = {{3, 3, false}, {0, 2, true}, {100, 2, true}, {0, 3, false}, {4, 3, true}, {10, 9, false}};
    CAIAdmiral& admiral = Admiral();
    for (const Case& c : cases) {
        admiral.SetFleetCounts(c.own, c.enemy);
        EXPECT_EQ(admiral.CanRiskTransports(), c.risked) << c.own << " vs " << c.enemy;
    }
}

// Blockades stay allowed while the enemy has fewer than a third of the own
// warships (integers), or fewer than half once a blockade runs.
TEST_F(AIAdmiralTest, BlockadesNeedAClearlyStrongerFleet) {
    struct Case {
        int32_t own, enemy;
        bool withPlan;
        int32_t allowed;
    } cases[] = {{6, 2, false, 0}, {6, 2, true, 2}, {6, 1, false, 2}, {6, 3, true, 0}, {0, 0, false, 0}};
    for (const Case& c : cases) {
        CAIAdmiral& admiral = Admiral();
        if (c.withPlan) {
            auto* plan = new CAINavalBlockadePlan(*m_king);
            plan->SetParent(&admiral);
            admiral.AddChild(*plan);
        }
        admiral.SetFleetCounts(c.own, c.enemy);
        EXPECT_EQ(admiral.LimitBlockades(2), c.allowed) << c.own << " vs " << c.enemy << " plan " << c.withPlan;
    }
}

// At war without a warship of its own the fleet has nothing to patrol
// with: patrols are not allowed (no division by zero) and a running patrol
// ends; in peace they are.
TEST_F(AIAdmiralTest, WithoutOwnWarshipsNoPatrolRunsAtWar) {
    CAIAdmiral& admiral = Admiral();
    CNavy& navy = Navy("VEL", "Home", S, 1, {m_warship, m_warship, m_warship});
    auto* plan = new CAINavalPatrolPlan(*m_king);
    plan->SetParent(&admiral);
    plan->BuildRoute({S, T});
    plan->Start();
    admiral.AddChild(*plan);
    plan->AddNavy(navy);
    admiral.SetPatrolZones({SAIPatrolZone{{S, T}, 3.0f}});
    EXPECT_TRUE(admiral.ArePatrolsAllowed());
    War();
    for (int32_t enemy : {0, 5}) {
        admiral.SetFleetCounts(0, enemy);
        EXPECT_FALSE(admiral.ArePatrolsAllowed()) << enemy;
    }
    admiral.ManagePatrols();
    EXPECT_TRUE(plan->HasFailed());
    EXPECT_EQ(navy.GetAIAgent(), &admiral);
}

// The sea before an enemy port across the strait from the country's own
// shore is a blockade candidate at war (the strait alone is worth 300), and
// none is kept in peace.
TEST_F(AIAdmiralTest, TheSeaBeforeAnEnemyPortIsABlockadeCandidate) {
    Own("ORM", {A});
    P(A).SetController(Tag("ORM"), CKT7Date(), false);
    CAIAdmiral& admiral = Admiral();
    admiral.RebuildBlockadeCandidates();
    EXPECT_TRUE(admiral.GetBlockadeCandidates().empty());
    War();
    admiral.RebuildBlockadeCandidates();
    ASSERT_EQ(admiral.GetBlockadeCandidates().size(), 1u);
    EXPECT_EQ(admiral.GetBlockadeCandidates()[0].province, S);
    EXPECT_EQ(admiral.GetBlockadeCandidates()[0].value, 300.0f);
}

// The candidates follow the port's owner: a port passed to a country at
// peace with the own one leaves its sea out, and one passed back to the
// enemy brings it in again.
TEST_F(AIAdmiralTest, BlockadeCandidatesFollowThePortsOwner) {
    Own("ORM", {A});
    P(A).SetController(Tag("ORM"), CKT7Date(), false);
    War();
    CAIAdmiral& admiral = Admiral();
    struct Case {
        const char* owner;
        size_t candidates;
    } cases[] = {{"TAM", 0u}, {"ORM", 1u}, {"VEL", 0u}, {"ORM", 1u}};
    for (const Case& c : cases) {
        P(A).SetOwner(Tag(c.owner), CKT7Date(), false, false);
        P(A).SetController(Tag(c.owner), CKT7Date(), false);
        admiral.RebuildBlockadeCandidates();
        EXPECT_EQ(admiral.GetBlockadeCandidates().size(), c.candidates) << c.owner;
    }
}

// A blockade of four ships is kept at war while their strength sums to
// 0.33 each (1.320), and fails below it or in peace.
TEST_F(AIAdmiralTest, ABlockadeKeepsAThirdOfItsStrength) {
    struct Case {
        std::vector<int32_t> strengths;
        bool atWar, kept;
    } cases[] = {{{330, 330, 330, 330}, true, true},
                 {{330, 330, 330, 329}, true, false},
                 {{1000, 1000, 1000, 1000}, false, false},
                 {{}, true, false}};
    for (const Case& c : cases) {
        if (c.atWar) War();
        m_king = std::make_unique<CAdmiralTestKing>(Tag("VEL"));
        m_king->Start();
        auto* plan = new CAINavalBlockadePlan(*m_king);
        plan->SetParent(m_king.get());
        plan->SetTarget(&P(T));
        plan->Start();
        m_king->AddChild(*plan);
        CNavy* navy = nullptr;
        if (!c.strengths.empty()) {
            navy = &Navy("VEL", "Blockade", T, 0, {m_warship, m_warship, m_warship, m_warship});
            Strengths(*navy, c.strengths);
            plan->AddNavy(*navy);
        }
        plan->Think();
        EXPECT_EQ(!plan->HasFailed(), c.kept) << c.strengths.size() << " war " << c.atWar;
        if (c.kept) {
            EXPECT_EQ(plan->GetThinkCountdown(), 2);
        }
        m_king.reset();
        if (navy) Country("VEL").TakeUnit(navy);
        ClearWarsAndAccess();
        Country("VEL").UpdateWarStatus();
        Country("ORM").UpdateWarStatus();
    }
}

// Two ports at peace, ten big ships (average 5). The harbour world's
// provinces lie at one distance, so every fleet counts for the first port,
// D: A lacks 5 - 0 - 1 = 4 and D gives min(4, 10 - 5 - 1) = 4; the five
// others stay behind in a new fleet. With one port nothing moves.
TEST_F(AIAdmiralTest, TwoPortsBalanceTheirFleets) {
    for (bool twoPorts : {true, false}) {
        CAIAdmiral& admiral = Admiral();
        CNavy& small = Navy("VEL", "Small", A, 1, {m_warship});
        CNavy& large = Navy("VEL", "Large", D, 2, std::vector<const CSubUnitDefinition*>(9, m_warship));
        Country("VEL").SnapshotSubUnits();
        admiral.AddNavy(small);
        admiral.AddNavy(large);
        admiral.SetPorts(twoPorts ? std::vector<int32_t>{D, A} : std::vector<int32_t>{A});
        m_session.ClearPostedCommands();
        admiral.BalancePortFleets();
        const std::vector<std::string> kinds = Kinds();
        if (twoPorts) {
            EXPECT_EQ(Count(kinds, "create"), 1);
            EXPECT_EQ(Count(kinds, "transfer"), 5);
            ASSERT_FALSE(kinds.empty());
            EXPECT_EQ(kinds.back().substr(0, 6), "move 1");
            EXPECT_EQ(static_cast<int32_t>(m_king->GetSubUnitsView(large).size()), 4);
        } else {
            EXPECT_TRUE(kinds.empty());
        }
        m_king.reset();
        for (CUnit* navy : std::vector<CUnit*>{&small, &large}) Country("VEL").TakeUnit(navy);
    }
}

// One threat zone draws its answering fleet whole; with two, the fleet
// leaves its surplus ships behind (twice the enemy's ships, at least two).
TEST_F(AIAdmiralTest, OneThreatTakesTheWholeFleetTwoLetItSplit) {
    for (bool twoThreats : {false, true}) {
        CAIAdmiral& admiral = Admiral();
        CNavy& home = Navy("VEL", "Home", A, 1, {m_warship, m_warship, m_warship, m_warship});
        CNavy& raider = Navy("ORM", "Raider", S, 2, {m_warship});
        CNavy* second = twoThreats ? &Navy("ORM", "Second", T, 3, {m_warship}) : nullptr;
        FullMorale(home);
        Country("VEL").SnapshotSubUnits();
        War();
        admiral.AddNavy(home);
        admiral.SetPorts({A});
        m_session.ClearPostedCommands();
        admiral.CounterEnemyFleets();
        const std::vector<std::string> kinds = Kinds();
        EXPECT_EQ(Count(kinds, "create"), twoThreats ? 1 : 0) << twoThreats;
        EXPECT_EQ(Count(kinds, "transfer"), twoThreats ? 2 : 0) << twoThreats;
        EXPECT_EQ(Count(kinds, "move 5 clear"), 1) << twoThreats;
        m_king.reset();
        ClearWarsAndAccess();
        Country("VEL").TakeUnit(&home);
        Country("ORM").TakeUnit(&raider);
        if (second) Country("ORM").TakeUnit(second);
    }
}

// A fleet in port under a stronger enemy at its port's sea answers 3 and
// stays.
TEST_F(AIAdmiralTest, AFleetInPortStaysUnderAStrongerEnemy) {
    CAIAdmiral& admiral = Admiral();
    CNavy& home = Navy("VEL", "Home", A, 1, {m_warship});
    Navy("ORM", "Raiders", S, 2, {m_warship, m_warship, m_warship, m_warship});
    FullMorale(home);
    Country("VEL").SnapshotSubUnits();
    War();
    admiral.AddNavy(home);
    m_session.ClearPostedCommands();
    EXPECT_EQ(admiral.MoveNavySafely(home, P(T)), AI_MOVE_CANNOT_MOVE);
    EXPECT_TRUE(Kinds().empty());
    EXPECT_TRUE(admiral.IsIdle(home));
}

// A patrol fleet with a damaged ship stays in port; at sea a ship below
// half strength breaks the patrol off towards the nearest province the
// country controls; a sound fleet on the route's first sea sails the route
// and patrols.
TEST_F(AIAdmiralTest, PatrolFleetsGoForRepairOrSailTheRoute) {
    Own("ORM", {E, F});
    struct Case {
        int32_t at, strength;
        bool patrolling;
        std::vector<std::string> posted;
    } cases[] = {{A, 950, false, {}},
                 {S, 450, true, {"patrol", "repair"}},
                 {S, 1000, false, {"move 6", "patrol"}}};
    for (const Case& c : cases) {
        CAIAdmiral& admiral = Admiral();
        CNavy& navy = Navy("VEL", "Patrol", c.at, 1, {m_warship});
        Strengths(navy, {c.strength});
        navy.SetPatrolling(c.patrolling);
        auto* plan = new CAINavalPatrolPlan(*m_king);
        plan->SetParent(&admiral);
        plan->BuildRoute({S, T});
        plan->Start();
        admiral.AddChild(*plan);
        plan->AddNavy(navy);
        m_session.ClearPostedCommands();
        plan->Think();
        std::vector<std::string> kinds = Kinds();
        std::vector<std::string> expected = c.posted;
        if (!expected.empty() && expected.back() == "repair") {
            const CProvince* repair = admiral.GetNearestControlledProvince(S);
            ASSERT_NE(repair, nullptr);
            EXPECT_EQ(repair->GetOwnerTag(), Tag("VEL"));
            expected.pop_back();
            // The move goes to the repair province (its last step).
            ASSERT_GE(kinds.size(), 2u);
            EXPECT_EQ(kinds.back().substr(0, 5 + std::to_string(repair->GetId()).size()),
                      "move " + std::to_string(repair->GetId()));
            kinds.resize(1);
        }
        EXPECT_EQ(kinds, expected) << c.at << " " << c.strength;
        navy.SetPatrolling(false);
        m_king.reset();
        Country("VEL").TakeUnit(&navy);
    }
}

// A sea is worth exploring only while land next to it is unknown; its
// own seas do not count. The king's search passes over a sea without
// unknown coast before it measures the range, so the quick test must agree
// with the priority, also while discovery is off.
TEST_F(AIAdmiralTest, ASeaWithAllItsCoastsKnownIsNotExplored) {
    m_game.GetGamePlaySettings().SetDiscovery(true);
    for (int32_t id : {A, B, C, D, F}) P(id).Discover(Tag("VEL"), CKT7Date(), false, false);
    m_king = std::make_unique<CAdmiralTestKing>(Tag("VEL"));
    CAIExploreSeaZonePlan plan(*m_king);
    plan.ComputePriority(P(S));
    EXPECT_NE(plan.GetPriority(), 0.0f);
    EXPECT_TRUE(CAIExploreSeaZonePlan::HasUnknownCoast(Tag("VEL"), P(S)));
    P(E).Discover(Tag("VEL"), CKT7Date(), false, false);
    plan.ComputePriority(P(S));
    EXPECT_EQ(plan.GetPriority(), 0.0f);
    EXPECT_FALSE(CAIExploreSeaZonePlan::HasUnknownCoast(Tag("VEL"), P(S)));
    // Another country knows none of those coasts.
    EXPECT_TRUE(CAIExploreSeaZonePlan::HasUnknownCoast(Tag("ORM"), P(S)));
    m_game.GetGamePlaySettings().SetDiscovery(false);
    EXPECT_FALSE(CAIExploreSeaZonePlan::HasUnknownCoast(Tag("ORM"), P(S)));
    plan.ComputePriority(P(S));
    EXPECT_EQ(plan.GetPriority(), 0.0f);
}

// With explorers but nothing left to explore the king looks again only
// after 45 days.
TEST_F(AIAdmiralTest, AnExplorationThatFindsNothingWaits45Days) {
    CLeader explorer;
    explorer.SetType(CLeader::EXPLORER);
    Country("VEL").AddLeader(&explorer);
    Country("VEL").GetAIStrategy().SetStatic(true);
    m_king = std::make_unique<CAdmiralTestKing>(Tag("VEL"));
    m_king->Start();
    m_king->Explore();
    EXPECT_EQ(m_king->GetExplorePlan(), nullptr);
    EXPECT_EQ(m_king->GetExploreCountdown(), 45);
    m_king->Explore();
    EXPECT_EQ(m_king->GetExploreCountdown(), 44);
    Country("VEL").GetAIStrategy().SetStatic(false);
    Country("VEL").RemoveLeader(&explorer);
}

// An exploration started from the strategy's list waits 45 days; then a
// plan whose fleet has no explorer in command ends while its target is
// still unknown, and one led by an explorer goes on.
TEST_F(AIAdmiralTest, AnExplorationWithoutItsExplorerEnds) {
    for (bool led : {false, true}) {
        CLeader explorer;
        explorer.SetType(CLeader::EXPLORER);
        Country("VEL").AddLeader(&explorer);
        CAIStrategy& strategy = Country("VEL").GetAIStrategy();
        strategy.SetStatic(true);
        strategy.AddExploreProvince(S, 10);
        CNavy& navy = Navy("VEL", "Explorer", A, 1, {m_warship});
        if (led) navy.SetLeader(&explorer);
        Country("VEL").SnapshotSubUnits();
        auto king = std::make_unique<CAIKing>(Tag("VEL"));
        king->Start();
        auto* admiral = static_cast<CAIAdmiral*>(king->GetMinister(AI_MINISTER_ADMIRAL));
        ASSERT_NE(admiral, nullptr);
        admiral->AddNavy(navy);
        // Known to all while discovery is off: the list's sea is taken.
        king->Explore();
        CAIPlan* plan = king->GetExplorePlan();
        ASSERT_NE(plan, nullptr) << led;
        EXPECT_EQ(king->GetExploreCountdown(), 45);
        EXPECT_EQ(navy.GetAIAgent(), plan);
        m_game.GetGamePlaySettings().SetDiscovery(true);
        for (int32_t day = 0; day < 45; ++day) king->Explore();
        EXPECT_EQ(plan->HasFailed(), !led) << led;
        EXPECT_EQ(king->GetExplorePlan() == plan, led) << led;
        m_game.GetGamePlaySettings().SetDiscovery(false);
        navy.SetLeader(nullptr);
        king.reset();
        Country("VEL").TakeUnit(&navy);
        strategy.AddExploreProvince(S, -10);
        strategy.SetStatic(false);
        Country("VEL").RemoveLeader(&explorer);
    }
}

class CRouteKing : public CAIAgent {
public:
    using CAIAgent::CAIAgent;
    CAIAgent* GetKing() override { return this; }
};

// Patrol routes on a ring of four seas round an island: a chain starts at
// its end and follows it; a ring is taken in the zone's own order; a route
// matches a zone of the same provinces in any order.
class AIPatrolRouteTest : public CCommandWorld {
protected:
    static constexpr int32_t W = 1, X = 2, Y = 3, Z = 4;
    SMicroMap Map() const override {
        SMicroMap m;
        m.rows = {"WWWWWW#", "XLLLLY#", "ZZZZZZ#"};
        m.terrainRows = {"2222222", "2111122", "2222222"};
        m.NameProvinces("WXYZL");
        m.maxProvinces = 6;
        m.seaStarts = "1 2 3 4";
        return m;
    }
};

TEST_F(AIPatrolRouteTest, RingsAreCopiedChainsFollowed) {
    struct Case {
        std::vector<int32_t> zone, route;
    } cases[] = {{{W, Z, X, Y}, {W, Z, X, Y}},
                 {{X, Z, W}, {Z, X, W}},
                 {{W, X, Z}, {W, X, Z}},
                 {{W}, {W}}};
    CRouteKing king(Tag("VEL"));
    for (const Case& c : cases) {
        CAINavalPatrolPlan plan(king);
        plan.BuildRoute(c.zone);
        EXPECT_EQ(plan.GetRoute(), c.route);
        std::vector<int32_t> reversed(c.zone.rbegin(), c.zone.rend());
        EXPECT_TRUE(plan.MatchesZone(reversed));
        reversed.push_back(99);
        EXPECT_FALSE(plan.MatchesZone(reversed));
    }
}

}  // namespace
