// Routes over the province graph (the unit policies, the safe policy, the
// colonist, land and sea searches, strait guards), the route cost, holding
// and move checks, the entry rules and the retreat destination, on a small
// harbour world:
//
//   y0  AABBCCDD#      A (1) .. D (4) land; A's port opens on S, D's on T
//   y1  AABBCCDD#
//   y2  SSSSTTTT#      S (5), T (6) sea
//   y3  SSSSTTTT#
//   y4  EE#######      E (7) land below S; a strait joins A and E over S
//
// Every border costs 1.000 unless a test says otherwise. Centres: A (0, 0),
// B (2, 0), C (4, 0), D (6, 0), S (1, 2), T (5, 2), E (0, 4).
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "map/DynamicHeap.h"
#include "map/RebelType.h"
#include "map/RebelFaction.h"
#include "game/GameState.h"
#include "military/Combat.h"
#include "military/IntegerSquareRoot.h"
#include "military/Leader.h"
#include "military/PathFind.h"
#include "military/Regiment.h"
#include "military/Unit.h"
#include "military/UnitList.h"
#include "rules/Defines.h"
#include "source/map/ProvinceWorld.h"

namespace {

// The two harbours with a strait from A over S to E.
inline SMicroMap PathFindHarbourMap() {
    SMicroMap m = TwoHarboursMap();
    m.adjacencies = "From;To;Type;Through;Comment\r\n1;7;sea;5;strait\r\n-1;-1;;-1;end\r\n";
    return m;
}

using PathRoute = std::vector<int32_t>;
const PathRoute kPathNoRoute{-1};

class PathFindTest : public CProvinceWorld {
protected:
    static constexpr int32_t A = 1, B = 2, C = 3, D = 4, S = 5, T = 6, E = 7;

    SMicroMap Map() const override { return PathFindHarbourMap(); }

    void SetUp() override {
        CProvinceWorld::SetUp();
        m_foot = AddPathType("pathfoot", 1, "type = infantry\r\n");
        m_warship = AddPathType("pathwarship", 2, "type = big_ship\r\n");
        m_transport = AddPathType("pathcog", 3, "type = transport\r\n");
        for (int32_t id = 1; id <= E; ++id) {
            const CProvinceTemplate& t = *m_map->GetProvinceTemplate(id);
            for (int32_t i = 0; i < t.GetNumNeighbors(); ++i) SetCost(id, t.GetNeighbor(i), 1000);
        }
    }
    void TearDown() override {
        ClearWarsAndAccess();
        m_units.clear();
        CProvinceWorld::TearDown();
    }
    static const CSubUnitDefinition* AddPathType(const char* name, int32_t index, const char* body) {
        CSubUnitDefinition* type = GetSubUnitDefinitionDatabase().Add(std::make_unique<CSubUnitDefinition>(name, index));
        Read(body, [type](CReader& r) { type->Read(r); });
        return type;
    }

    // The border cost and the kind of one record (one way).
    void SetCost(int32_t from, int32_t to, int32_t raw) {
        CProvinceTemplate& t = *m_map->GetProvinceTemplate(from);
        std::vector<SNeighborPath> paths;
        for (int32_t i = 0; i < t.GetNumNeighbors(); ++i) paths.push_back(t.GetNeighborPath(i));
        paths[static_cast<size_t>(t.GetNeighborIndex(to))].cost = CFixedPoint(raw);
        t.SetNeighbourPaths(std::move(paths));
    }
    void SetKind(int32_t from, int32_t to, int32_t kind) {
        CProvinceTemplate& t = *m_map->GetProvinceTemplate(from);
        const int32_t i = t.GetNeighborIndex(to);
        t.SetNeighborEntry(i, kind, t.GetNeighborEntry(i).through);
    }

    // A unit of the country in the province with n subunits of the type
    // (each at the strength given).
    template <class TUnit>
    TUnit& Make(const char* tag, int32_t at, const CSubUnitDefinition* type, int32_t n, int32_t strength = 1000) {
        auto unit = std::make_unique<TUnit>();
        unit->SetOwner(Tag(tag));
        for (int32_t i = 0; i < n; ++i) {
            std::unique_ptr<CSubUnit> sub;
            if (unit->IsArmy())
                sub = std::make_unique<CRegiment>();
            else
                sub = std::make_unique<CShip>();
            sub->SetType(type);
            sub->SetStrength(CFixedPoint(strength));
            unit->AddSubUnit(std::move(sub));
        }
        if (at > 0) unit->SetLocation(&P(at));
        TUnit& made = *unit;
        m_units.push_back(std::move(unit));
        return made;
    }
    CArmy& Army(const char* tag, int32_t at, int32_t regiments = 1, int32_t strength = 1000) {
        return Make<CArmy>(tag, at, m_foot, regiments, strength);
    }
    CNavy& Fleet(const char* tag, int32_t at, int32_t ships = 1, int32_t strength = 1000) {
        return Make<CNavy>(tag, at, m_warship, ships, strength);
    }
    CLeader& Leader(int32_t type) {
        m_leaders.push_back(std::make_unique<CLeader>());
        CLeader& leader = *m_leaders.back();
        leader.SetType(type);
        AssignLeaderId(leader);
        return leader;
    }

    // The route by the policy; {-1} when there is none.
    static std::vector<int32_t> Route(const CPathFind& policy, const CUnit& unit, int32_t start, int32_t goal) {
        std::vector<int32_t> path;
        return policy.FindPath(unit, start, goal, path) ? path : std::vector<int32_t>{-1};
    }
    static std::vector<int32_t> Route(bool (*search)(const CCountryTag&, int32_t, int32_t, std::vector<int32_t>&),
                                      const char* tag, int32_t start, int32_t goal) {
        std::vector<int32_t> path;
        return search(Tag(tag), start, goal, path) ? path : std::vector<int32_t>{-1};
    }

    const CSubUnitDefinition* m_foot = nullptr;
    const CSubUnitDefinition* m_warship = nullptr;
    const CSubUnitDefinition* m_transport = nullptr;
    std::vector<std::unique_ptr<CLeader>> m_leaders;
    std::vector<std::unique_ptr<CUnit>> m_units;
};

}  // namespace

// --- the plain policy ----------------------------------------------------------------------

TEST_F(PathFindTest, PlainRoutesStartAndGoalAndIdsOffTheMap) {
    CArmy& army = Army("VEL", A);
    const struct {
        int32_t start, goal;
        PathRoute route;
    } cases[] = {
        {A, A, {}},             // start = goal
        {A, D, {B, C, D}},      // along the coast
        {A, E, {E}},            // over the strait
        {A, S, kPathNoRoute},       // no fleet to board: refused without a search
        {0, D, kPathNoRoute},       // ids outside 1 .. count - 1
        {A, 0, kPathNoRoute},
        {A, 8, kPathNoRoute},
        {-3, D, kPathNoRoute},
        {A, 4096, kPathNoRoute},
    };
    for (const auto& c : cases) EXPECT_EQ(Route(CPathFind(), army, c.start, c.goal), c.route) << c.start << " " << c.goal;

    // A failed search leaves the list as it was.
    std::vector<int32_t> kept{42};
    EXPECT_FALSE(CPathFind().FindPath(army, A, S, kept));
    EXPECT_EQ(kept, PathRoute{42});

    // A record that names a province past the map is never stepped over.
    m_map->GetProvinceTemplate(B)->AddNeighbor(NEIGHBOR_LAND, 99, 0);
    EXPECT_EQ(Route(CPathFind(), army, A, D), (PathRoute{B, C, D}));
    std::vector<int32_t> sea;
    EXPECT_FALSE(CPathFind::FindSeaPath(*m_map, S, 99, sea));
    EXPECT_FALSE(CPathFind::FindSeaPath(*m_map, 0, T, sea));
}

// A closed border (kind 3) and a step of negative cost are never taken; the
// province behind a negative step counts as visited, so a later route does
// not reach it either.
TEST_F(PathFindTest, ClosedAndNegativeStepsAreNeverTaken) {
    CArmy& army = Army("VEL", A);
    SetKind(B, C, NEIGHBOR_IMPASSABLE);
    EXPECT_EQ(Route(CPathFind(), army, A, D), kPathNoRoute);
    SetKind(B, C, NEIGHBOR_LAND);
    EXPECT_EQ(Route(CPathFind(), army, A, D), (PathRoute{B, C, D}));

    // The colonists go by sea as well: B's negative step into C sends them
    // round by S and T to D, and leaves C out of reach.
    SetCost(B, C, -1);
    EXPECT_EQ(Route(CPathFind::FindColonistPath, "VEL", A, D), (PathRoute{S, T, D}));
    EXPECT_EQ(Route(CPathFind::FindColonistPath, "VEL", A, C), kPathNoRoute);
    EXPECT_EQ(Route(CPathFind(), army, A, D), kPathNoRoute);
}

// A fleet leaves a port only into the port's sea and enters land only from
// the port sea of an owned port.
TEST_F(PathFindTest, FleetsUsePortsBothWays) {
    Own("VEL", {A, D});
    const struct {
        int32_t start, goal;
        PathRoute route;
    } cases[] = {
        {A, T, {S, T}}, {S, D, {T, D}}, {T, A, {S, A}}, {A, D, {S, T, D}}, {S, C, kPathNoRoute}, {S, B, kPathNoRoute},
    };
    for (const auto& c : cases) {
        CNavy& fleet = Fleet("VEL", c.start);
        EXPECT_EQ(Route(CPathFind(), fleet, c.start, c.goal), c.route) << c.start << " " << c.goal;
    }
}

// A strait is held by an enemy fleet with a ship that is not retreating.
TEST_F(PathFindTest, AStraitIsBlockedByAnEnemyFleetWithShipsThatHoldsIt) {
    const struct {
        const char* what;
        bool war;
        int32_t ships;
        bool retreating;
        bool blocked;
    } cases[] = {
        {"enemy with a ship", true, 1, false, true},
        {"at peace", false, 1, false, false},
        {"retreating", true, 1, true, false},
        {"no ships", true, 0, false, false},
    };
    const SNeighbor& strait = m_map->GetProvinceTemplate(A)->GetNeighborEntry(m_map->GetProvinceTemplate(A)->GetNeighborIndex(E));
    ASSERT_EQ(strait.kind, NEIGHBOR_SEA);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CArmy& army = Army("VEL", A);
        CNavy& guard = Fleet("ORM", S, c.ships);
        guard.SetRetreating(c.retreating);
        SetAtWar(Tag("VEL"), Tag("ORM"), c.war);
        EXPECT_EQ(CPathFind::IsStraitBlocked(&army, strait), c.blocked);
        EXPECT_EQ(Route(CPathFind(), army, A, E), (c.blocked ? kPathNoRoute : PathRoute{E}));
        guard.SetLocation(nullptr);
        SetAtWar(Tag("VEL"), Tag("ORM"), false);
    }
    EXPECT_FALSE(CPathFind::IsStraitBlocked(nullptr, strait));
}

// A policy of its own, even one derived from the built-in ones, is asked
// about every step: here it shuts the border from B into C only, which the
// built-in policies would pass.
namespace {

template <class Base>
class CShutBorderPolicy : public Base {
public:
    bool CanPass(const CUnit& unit, const CProvince& goal, const CProvince& from, const CProvince& to,
                 const SNeighbor& record) const override {
        if (from.GetId() == 2 && to.GetId() == 3) return false;
        return Base::CanPass(unit, goal, from, to, record);
    }
};

}  // namespace

TEST_F(PathFindTest, ADerivedPolicyIsAskedAboutEveryStep) {
    CArmy& army = Army("VEL", A);
    EXPECT_EQ(Route(CShutBorderPolicy<CPathFind>(), army, A, D), kPathNoRoute);
    EXPECT_EQ(Route(CShutBorderPolicy<CSafePathFind>(), army, A, D), kPathNoRoute);
    EXPECT_EQ(Route(CShutBorderPolicy<CPathFind>(), army, A, C), kPathNoRoute);
    // C is still entered from elsewhere: the refusal is the border's.
    EXPECT_EQ(Route(CShutBorderPolicy<CSafePathFind>(), army, D, C), (PathRoute{C}));
}

// --- the safe policy -----------------------------------------------------------------------

TEST_F(PathFindTest, TheSafePolicyWeighsEnemiesAgainstTheAssignedStrength) {
    Own("VEL", {A, B});
    Own("ORM", {C, D});
    SetMilitaryAccess(Tag("VEL"), Tag("ORM"), true);
    const struct {
        const char* what;
        const char* enemy;
        int32_t at;
        int32_t regiments;
        bool war;
        bool passes;
    } cases[] = {
        {"rebels in another country's land", "REB", C, 1, false, false},
        {"rebels in its own land, weaker", "REB", B, 2, false, true},
        {"rebels in its own land, stronger", "REB", B, 3, false, false},
        {"the goal is exempt", "REB", D, 9, false, true},
        {"enemy as strong", "ORM", C, 2, true, true},
        {"enemy stronger", "ORM", C, 3, true, false},
        {"not at war", "ORM", C, 9, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CArmy& army = Army("VEL", A, 2);
        army.AssignOwnSubUnits();
        CArmy& enemy = Army(c.enemy, c.at, c.regiments);
        if (c.war) SetAtWar(Tag("VEL"), Tag("ORM"), true);
        EXPECT_EQ(Route(CPathFind(), army, A, D), (PathRoute{B, C, D}));
        EXPECT_EQ(Route(CSafePathFind(), army, A, D), (c.passes ? PathRoute{B, C, D} : kPathNoRoute));
        enemy.SetLocation(nullptr);
        army.SetLocation(nullptr);
        SetAtWar(Tag("VEL"), Tag("ORM"), false);
    }
}

// A fleet counts the enemy's ships (not its armies) in whole units.
TEST_F(PathFindTest, TheSafePolicyOfAFleetCountsWholeEnemyShips) {
    Own("VEL", {A, D});
    SetAtWar(Tag("VEL"), Tag("ORM"), true);
    CNavy& fleet = Fleet("VEL", A);
    CArmy& soldiers = Army("ORM", T, 5);
    soldiers.SetLocation(nullptr);
    EXPECT_EQ(Route(CSafePathFind(), fleet, A, D), (PathRoute{S, T, D}));
    CNavy& damaged = Fleet("ORM", T, 1, 999);
    EXPECT_EQ(Route(CSafePathFind(), fleet, A, D), (PathRoute{S, T, D}));
    damaged.SetLocation(nullptr);
    Fleet("ORM", T, 1);
    EXPECT_EQ(Route(CSafePathFind(), fleet, A, D), kPathNoRoute);
    fleet.AssignOwnSubUnits();
    EXPECT_EQ(Route(CSafePathFind(), fleet, A, D), (PathRoute{S, T, D}));
}

// --- the fixed searches --------------------------------------------------------------------

TEST_F(PathFindTest, ColonistAndLandRoutes) {
    EXPECT_EQ(Route(CPathFind::FindColonistPath, "VEL", A, T), (PathRoute{S, T}));
    // Over land only: the route ends at sea but never passes it.
    EXPECT_EQ(Route(CPathFind::FindLandPath, "VEL", A, T), (PathRoute{B, C, T}));
    SetKind(A, E, NEIGHBOR_IMPASSABLE);
    EXPECT_EQ(Route(CPathFind::FindLandPath, "VEL", A, E), kPathNoRoute);
    EXPECT_EQ(Route(CPathFind::FindColonistPath, "VEL", A, E), (PathRoute{S, E}));

    // No route towards a country at war, unless it starts there.
    Own("ORM", {D});
    SetMilitaryAccess(Tag("VEL"), Tag("ORM"), true);
    EXPECT_EQ(Route(CPathFind::FindColonistPath, "VEL", A, D), (PathRoute{B, C, D}));
    SetAtWar(Tag("VEL"), Tag("ORM"), true);
    EXPECT_EQ(Route(CPathFind::FindColonistPath, "VEL", A, D), kPathNoRoute);
    EXPECT_EQ(Route(CPathFind::FindColonistPath, "VEL", D, D), PathRoute{});

    // Only towards discovered land.
    m_view.discoveryOn = true;
    EXPECT_EQ(Route(CPathFind::FindColonistPath, "VEL", A, C), kPathNoRoute);
    EXPECT_EQ(Route(CPathFind::FindLandPath, "VEL", A, C), kPathNoRoute);
    P(C).Discover(Tag("VEL"), CKT7Date("1450.1.1"), false, false);
    EXPECT_EQ(Route(CPathFind::FindLandPath, "VEL", A, C), (PathRoute{B, C}));
}

// The searches walk a graph the map keeps of its templates: every change of
// a border cost, a record, a lake flag, or of what the rules read live (what
// the army's owner has discovered) is seen by the very next route. The
// changes stay, in order. A to D and E share the centre (1, 1) (a centre on
// row or column 0 is moved there), S lies at (1, 2), T at (5, 2).
TEST_F(PathFindTest, TheNextRouteSeesEveryChangeOfTheMap) {
    Own("VEL", {A, B, C, D});
    m_view.discoveryOn = true;
    for (int32_t id : {A, B, D, S, T, E}) P(id).Discover(Tag("VEL"), CKT7Date("1450.1.1"), false, false);
    CArmy& army = Army("VEL", A);
    auto colonist = [] { return Route(CPathFind::FindColonistPath, "VEL", A, D); };
    auto land = [] { return Route(CPathFind::FindLandPath, "VEL", A, D); };
    auto sea = [this] {
        std::vector<int32_t> path;
        return CPathFind::FindSeaPath(*m_map, A, D, path) ? path : kPathNoRoute;
    };
    auto march = [&army] { return Route(CPathFind(), army, A, D); };
    const struct {
        const char* what;
        std::function<PathRoute()> route;
        std::function<void()> change;
        PathRoute before, after;
    } cases[] = {
        {"a dearer border", colonist, [this] { SetCost(B, C, 9000); }, {B, C, D}, {S, T, D}},
        {"a sea becomes a lake", sea, [this] { m_map->GetProvinceTemplate(T)->SetLakeFlag(true); }, {S, T, D},
         kPathNoRoute},
        {"a border closes", colonist, [this] { SetKind(T, D, NEIGHBOR_IMPASSABLE); }, {S, T, D}, {B, C, D}},
        {"a new record", land, [this] { m_map->GetProvinceTemplate(A)->AddNeighbor(NEIGHBOR_LAND, C, 0); },
         {B, C, D}, {C, D}},
        {"a province discovered", march, [] { P(C).Discover(Tag("VEL"), CKT7Date("1450.1.1"), false, false); },
         kPathNoRoute, {C, D}},
        {"a border becomes a held strait", march,
         [this] {
             SetAtWar(Tag("VEL"), Tag("ORM"), true);
             Fleet("ORM", T);
             CProvinceTemplate& a = *m_map->GetProvinceTemplate(A);
             a.SetNeighborEntry(a.GetNeighborIndex(C), NEIGHBOR_SEA, T);
         },
         {C, D}, {B, C, D}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.route(), c.before);
        c.change();
        EXPECT_EQ(c.route(), c.after);
    }
}

// --- route cost, holding and move checks ---------------------------------------------------

// The border costs of the route are summed in 64 bits before the division:
// three borders of 2,000,000.000 each cost 6,000,000 whole units.
TEST_F(PathFindTest, ThePathCostSumsTheBordersOfTheRoute) {
    CArmy& army = Army("VEL", A);
    EXPECT_EQ(army.GetPathCost(A, D), 3);
    SetCost(A, B, 1999);
    EXPECT_EQ(army.GetPathCost(A, D), 3);  // 3.999
    for (auto [from, to] : {std::pair{A, B}, std::pair{B, C}, std::pair{C, D}}) SetCost(from, to, 2000000000);
    EXPECT_EQ(army.GetPathCost(A, D), 6000000);
    EXPECT_EQ(army.GetPathCost(A, S), 0);  // no route
    EXPECT_EQ(army.GetPathCost(A, A), 0);
}

// An army of two full regiments holds against 14 hostile regiments (14 / 5 =
// 2) but not against 15; fleets hold anywhere.
TEST_F(PathFindTest, AnArmyHoldsAgainstFiveTimesItsStrength) {
    SetAtWar(Tag("VEL"), Tag("ORM"), true);
    CArmy& army = Army("VEL", A, 2);
    CNavy& fleet = Fleet("VEL", S);
    const struct {
        const char* tag;
        int32_t regiments;
        bool holds;
    } cases[] = {{"ORM", 14, true}, {"ORM", 15, false}, {"TAM", 40, true}, {"REB", 15, false}};
    for (const auto& c : cases) {
        CArmy& hostile = Army(c.tag, B, c.regiments);
        EXPECT_EQ(army.CanHoldIn(P(B)), c.holds) << c.tag << " " << c.regiments;
        EXPECT_TRUE(fleet.CanHoldIn(P(B)));
        hostile.SetLocation(nullptr);
    }
}

// A border that costs nothing (or less) is crossed today, whatever the
// progress says; the arrival never divides by the cost.
TEST_F(PathFindTest, ABorderOfNoCostIsCrossedToday) {
    Read("military = { 0 0 0 0 0 0 1.0 1.0 1.0 1.0 1.0 1.0 1.0 }\r\n", [](CReader& r) { GetDefines()->Read(r); });
    CArmy& army = Army("VEL", A);
    army.SetPath({B});
    for (int32_t cost : {0, -500, 1}) {
        SetCost(A, B, cost);
        army.SetMovementProgress(CFixedPoint(-2000));
        const CKT7Date expected = cost > 0 ? CKT7Date("1450.6.4") : CKT7Date("1450.6.1");
        EXPECT_EQ(army.GetArrivalDate(), expected) << cost;
    }
    DestroyDefines();
}

TEST_F(PathFindTest, MoveChecksInOrder) {
    Own("VEL", {A, D});
    SetAtWar(Tag("VEL"), Tag("ORM"), true);
    // 1: the entry rules (no fleet to board).
    CArmy& walker = Army("VEL", A, 2);
    EXPECT_FALSE(walker.CanMoveTo(P(S)));
    EXPECT_TRUE(walker.CanMoveTo(P(B)));
    // 2: aboard a fleet at sea, only onto the coast it lies off.
    CNavy& fleet = Make<CNavy>("VEL", S, m_transport, 2);
    CArmy& aboard = Army("VEL", S, 1);
    fleet.LoadArmy(aboard);
    EXPECT_TRUE(aboard.CanMoveTo(P(B)));
    EXPECT_FALSE(aboard.CanMoveTo(P(C)));
    // 5: a fleet whose passengers have orders of their own stays.
    EXPECT_TRUE(fleet.CanMoveTo(P(T)));
    aboard.SetPath({B});
    EXPECT_FALSE(fleet.CanMoveTo(P(T)));
    aboard.StopMoving();
    // 3 and 4: in a battle, only where the army holds and what the owner knows.
    auto battle = std::make_shared<CLandCombat>();
    walker.SetBattle(battle);
    CArmy& host = Army("ORM", B, 15);
    EXPECT_FALSE(walker.CanMoveTo(P(B)));
    host.SetLocation(nullptr);
    EXPECT_TRUE(walker.CanMoveTo(P(B)));
    m_view.discoveryOn = true;
    walker.SetLeader(&Leader(CLeader::CONQUISTADOR));
    EXPECT_FALSE(walker.CanMoveTo(P(B)));
    walker.ClearBattle();
    EXPECT_TRUE(walker.CanMoveTo(P(B)));
}

// --- entry rules ---------------------------------------------------------------------------

TEST_F(PathFindTest, EntryRules) {
    Own("VEL", {A});
    Own("ORM", {B, C, D});
    // Unknown land, discovery on: only explorers and conquistadors.
    m_view.discoveryOn = true;
    P(A).Discover(Tag("VEL"), CKT7Date("1450.1.1"), false, false);
    CArmy& army = Army("VEL", A);
    SetMilitaryAccess(Tag("VEL"), Tag("ORM"), true);
    EXPECT_FALSE(army.CanEnter(P(B)));
    for (int32_t type : {CLeader::CONQUISTADOR, CLeader::EXPLORER}) {
        army.SetLeader(&Leader(type));
        EXPECT_TRUE(army.CanEnter(P(B))) << type;
    }
    army.SetLeader(&Leader(CLeader::GENERAL));
    EXPECT_FALSE(army.CanEnter(P(B)));
    m_view.discoveryOn = false;
    army.SetLeader(nullptr);

    // Known land: access (military access, or war with the owner).
    EXPECT_TRUE(army.CanEnter(P(B)));
    SetMilitaryAccess(Tag("VEL"), Tag("ORM"), false);
    EXPECT_FALSE(army.CanEnter(P(B)));
    SetAtWar(Tag("VEL"), Tag("ORM"), true);
    EXPECT_TRUE(army.CanEnter(P(B)));
    SetAtWar(Tag("VEL"), Tag("ORM"), false);

    // An army goes to sea only onto its own fleet with room for it.
    EXPECT_FALSE(army.CanEnter(P(S)));
    CNavy& foreign = Make<CNavy>("ORM", S, m_transport, 3);
    EXPECT_FALSE(army.CanEnter(P(S)));
    CNavy& own = Make<CNavy>("VEL", S, m_transport, 1);
    EXPECT_TRUE(army.CanEnter(P(S)));
    own.LoadArmy(Army("VEL", S, 1));
    EXPECT_FALSE(army.CanEnter(P(S)));
    foreign.SetLocation(nullptr);

    // A stranded army may walk on into its location owner's land.
    CArmy& stranded = Army("VEL", B);
    EXPECT_FALSE(stranded.CanEnter(P(C)));
    stranded.SetStranded(true);
    EXPECT_TRUE(stranded.CanEnter(P(C)));
    EXPECT_TRUE(stranded.CanEnter(P(A)));

    // A fleet lands only at an owned port at peace that opens to it.
    CNavy& fleet = Fleet("VEL", S);
    EXPECT_TRUE(fleet.CanEnter(P(A)));
    EXPECT_FALSE(fleet.CanEnter(P(B)));  // no port
    EXPECT_FALSE(fleet.CanEnter(P(D)));  // ORM's port, no access
    SetMilitaryAccess(Tag("VEL"), Tag("ORM"), true);
    EXPECT_TRUE(fleet.CanEnter(P(D)));
    SetAtWar(Tag("VEL"), Tag("ORM"), true);
    EXPECT_FALSE(fleet.CanEnter(P(D)));  // the controller is an enemy
    EXPECT_TRUE(fleet.CanEnter(P(T)));
}

// --- retreat -------------------------------------------------------------------------------

// Rebels fall back only when their faction's kind is resilient; without a
// faction, or of another kind, they stand and die.
TEST_F(PathFindTest, RebelsRetreatOnlyWithAResilientFaction) {
    CGameState game;
    SetGameState(&game);
    std::vector<std::unique_ptr<CRebelType>> kinds;
    int32_t number = 500;
    for (const bool resilient : {true, false}) {
        kinds.push_back(std::make_unique<CRebelType>(resilient ? "diehards" : "rabble"));
        Read(resilient ? "resilient = yes\r\n" : "resilient = no\r\n",
             [&kinds](CReader& r) { kinds.back()->Read(r); });
        auto faction = std::make_unique<CRebelFaction>();
        faction->SetType(kinds.back().get());
        CArmy& rebels = Army("REB", A, 2);
        rebels.SetId(CId(40, ++number));
        Read("army = { id = " + std::to_string(number) + " type = 40 }\r\n",
             [&faction](CReader& r) { faction->Read(r); });
        game.AddRebelFaction(std::move(faction));
        const int32_t to = rebels.FindRetreatProvince(false);
        if (resilient)
            EXPECT_TRUE(m_map->GetProvinceTemplate(A)->IsNeighbor(to)) << to;
        else
            EXPECT_EQ(to, 0);
        rebels.SetLocation(nullptr);
    }
    game.ClearRebelFactions();
    SetGameState(nullptr);
}

TEST_F(PathFindTest, RetreatDestinations) {
    // Natives never retreat; rebels only with a resilient faction.
    EXPECT_EQ(Army("NAT", A, 2).FindRetreatProvince(false), 0);
    EXPECT_EQ(Army("REB", A, 2).FindRetreatProvince(false), 0);

    // From A: B (own) 4.000 x 200 beats E (no owner) 0.020 x 200.
    Own("VEL", {A, B});
    CArmy& army = Army("VEL", A, 3);
    EXPECT_EQ(army.FindRetreatProvince(false), B);
    // Hostile armies in B: (3 - 5 / 5) + 4.000 = 6.000, no x 200, still
    // above E's 4.000; with E owned, E's 800.000 wins.
    SetAtWar(Tag("VEL"), Tag("ORM"), true);
    CArmy& hostile = Army("ORM", B, 5);
    EXPECT_EQ(army.FindRetreatProvince(false), B);
    Own("VEL", {E});
    EXPECT_EQ(army.FindRetreatProvince(false), E);
    hostile.SetLocation(nullptr);

    // Ties go to the earlier neighbour.
    P(B).SetOwner(Tag("ORM"), CKT7Date(), false, false);
    SetAtWar(Tag("VEL"), Tag("ORM"), false);
    SetMilitaryAccess(Tag("VEL"), Tag("ORM"), true);
    P(E).SetOwner(Tag("ORM"), CKT7Date(), false, false);
    const CProvinceTemplate& a = *m_map->GetProvinceTemplate(A);
    EXPECT_EQ(army.FindRetreatProvince(false), a.GetNeighborIndex(B) < a.GetNeighborIndex(E) ? B : E);

    // A stronger garrison of an enemy holds its walls: B scores 0.
    SetAtWar(Tag("VEL"), Tag("ORM"), true);
    P(E).SetOwner(CCountryTag(), CKT7Date(), false, false);
    Read("military = { 5000 }\r\n", [](CReader& r) { GetDefines()->Read(r); });
    P(B).SetController(Tag("ORM"), CKT7Date(), false);
    P(B).AddBuilding(Building("fort"), false);
    P(B).UpdateModifiers();
    P(B).SetGarrison(CFixedPoint(3001 * 1000));
    EXPECT_EQ(army.FindRetreatProvince(false), E);
    P(B).SetGarrison(CFixedPoint(3000 * 1000));
    EXPECT_EQ(army.FindRetreatProvince(false), B);
    DestroyDefines();

    // At sea: 3.000 for a sea neighbour; land only through its port.
    CNavy& fleet = Fleet("VEL", T);
    EXPECT_EQ(fleet.FindRetreatProvince(false), S);
    Own("VEL", {D});
    EXPECT_EQ(fleet.FindRetreatProvince(false), D);
}

// --- the sea search on the default world ---------------------------------------------------

namespace {

// The sea search as it was before the searches shared one core, kept here as
// the reference the map's naval distances must not move from.
bool PathFindReferenceSeaSearch(const CMap& map, int32_t start, int32_t goal, std::vector<int32_t>& path) {
    struct SNode {
        int32_t province;
        int64_t key;
        const SNode* parent;
    };
    const CProvinceTemplate* goalTemplate = map.GetProvinceTemplate(goal);
    if (!map.GetProvinceTemplate(start) || !goalTemplate) return false;
    std::vector<uint8_t> visited(static_cast<size_t>(map.GetProvinceCount()), 0);
    std::vector<SNode> nodes;
    nodes.reserve(visited.size() + 1);
    CDynamicHeap<SNode> open;
    visited[static_cast<size_t>(start)] = 1;
    nodes.push_back({start, 0, nullptr});
    open.Push(&nodes.back());
    const SNode* found = nullptr;
    while (SNode* node = open.Pop()) {
        if (node->province == goal) {
            found = node;
            break;
        }
        const CProvinceTemplate& current = *map.GetProvinceTemplate(node->province);
        for (int32_t i = 0; i < current.GetNumNeighbors(); ++i) {
            const SNeighbor& record = current.GetNeighborEntry(i);
            if (record.kind == NEIGHBOR_IMPASSABLE) continue;
            const CProvinceTemplate* next = map.GetProvinceTemplate(record.id);
            if (!next || visited[static_cast<size_t>(record.id)]) continue;
            if (record.id != goal && !(next->IsSea() && !next->IsLake())) continue;
            const int64_t step = current.GetNeighborPath(i).cost.GetRaw();
            if (step >= 0) {
                const int32_t dx = goalTemplate->GetCentre().x - next->GetCentre().x;
                const int32_t dy = goalTemplate->GetCentre().y - next->GetCentre().y;
                const int64_t key = node->key + step + int64_t{IntegerSquareRoot(dx * dx + dy * dy)} * 1250;
                nodes.push_back({record.id, key, node});
                open.Push(&nodes.back());
            }
            visited[static_cast<size_t>(record.id)] = 1;
        }
    }
    if (!found) return false;
    std::vector<int32_t> route;
    for (const SNode* n = found; n; n = n->parent) route.push_back(n->province);
    for (size_t i = route.size() - 1; i-- > 0;) path.push_back(route[i]);
    return true;
}

}  // namespace

// Every sea route between two provinces of the default world's naval table
// is the one the earlier search found, so the table keeps its bytes.
TEST(PathFindWorldTest, TheDefaultWorldsSeaRoutesStayAsTheyWere) {
    TempDir dir;
    namespace fs = std::filesystem;
    const fs::path source = fs::path(KT7_SOURCE_DIR) / "data/map";
    ASSERT_TRUE(fs::exists(source / "default.map"));
    fs::copy(source, dir.Path() / "map", fs::copy_options::recursive);
    fs::remove(dir.Path() / "map/cache/navaldist.bin");
    CMap* map = CreateMapFromFolder((dir.Path() / "map").string());
    ASSERT_TRUE(map->IsBuilt());
    std::vector<int32_t> naval;
    for (int32_t id = 1; id < map->GetProvinceCount(); ++id)
        if (map->GetProvinceTemplate(id) && map->GetProvinceTemplate(id)->GetNavalIndex() >= 0) naval.push_back(id);
    ASSERT_GT(naval.size(), 50u);
    CSeaPathSearch search(*map);
    int32_t routes = 0;
    for (int32_t from : naval)
        for (int32_t to : naval) {
            std::vector<int32_t> expected, got;
            const bool found = PathFindReferenceSeaSearch(*map, from, to, expected);
            ASSERT_EQ(search.Find(from, to, got), found) << from << " " << to;
            ASSERT_EQ(got, expected) << from << " " << to;
            routes += found;
        }
    EXPECT_GT(routes, 0);
    // The table the map computed afresh is the one the world's own cache holds.
    const auto bytes = [](const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    if (fs::exists(source / "cache/navaldist.bin")) {
        EXPECT_EQ(bytes(dir.Path() / "map/cache/navaldist.bin"), bytes(source / "cache/navaldist.bin"));
    }
    DestroyMap();
}
