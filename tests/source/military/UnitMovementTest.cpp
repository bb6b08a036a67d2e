// A unit's movement: the days a border takes, the daily checks, arrival
// with boarding, landing, discovery, exploration and the natives' answer,
// refused entry, new paths and the move order; and on the recording map the
// walk, the path arrow, selection and right-click orders.
//
//   y0  AABBCCDD#      A (1) .. D (4) land; A's port opens on S, D's on T
//   y1  AABBCCDD#
//   y2  SSSSTTTT#      S (5), T (6) sea
//   y3  SSSSTTTT#
//   y4  EE#######      E (7) land below S
//
// Every border costs 3.000 unless a test says otherwise. VEL (the player)
// holds A to C, ORM (computer-run, at peace with VEL) D.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "commands/MoveOrder.h"
#include "commands/UnitCommands.h"
#include "country/CountrySession.h"
#include "data/Random.h"
#include "game/GameState.h"
#include "ingame/KT7Idler.h"
#include "military/Combat.h"
#include "military/Leader.h"
#include "military/PathFind.h"
#include "military/Regiment.h"
#include "military/Unit.h"
#include "rules/Defines.h"
#include "source/map/NativeTypeStamp.h"
#include "source/map/ProvinceWorld.h"
#include "source/map/RecordingGraphicalMap.h"
#include "support/RecordingSession.h"

namespace {

class UnitMarchTest : public CProvinceWorld {
protected:
    static constexpr int32_t A = 1, B = 2, C = 3, D = 4, S = 5, T = 6, E = 7;

    SMicroMap Map() const override { return TwoHarboursMap(); }

    void SetUp() override {
        CProvinceWorld::SetUp();
        m_foot = AddMarchType("marchfoot", 1, "type = infantry\r\n");
        m_cog = AddMarchType("marchcog", 2, "type = transport\r\n");
        Read("UNITARRIVED = { log = yes }\r\n", [](CReader& r) { GetMessageHandler()->ReadMessageTypes(r); });
        SetSpeeds("1.0", "1.0");
        for (int32_t id = 1; id <= E; ++id) {
            const CProvinceTemplate& t = *m_map->GetProvinceTemplate(id);
            for (int32_t i = 0; i < t.GetNumNeighbors(); ++i) SetCost(id, t.GetNeighbor(i), 3000);
        }
        Own("VEL", {A, B, C});
        Own("ORM", {D});
        m_view.playerCountry = Tag("VEL").GetIndex();
        m_view.inGame = true;
        GameRandomSeed = 11;
        GameRandomDrawCount = 0;
        ResetGameRandom();
    }
    void TearDown() override {
        SetSession(nullptr);
        for (const auto& unit : m_units) unit->ClearBattle();
        m_units.clear();
        m_leaders.clear();
        ClearWarsAndAccess();
        CProvinceWorld::TearDown();
    }
    static const CSubUnitDefinition* AddMarchType(const char* name, int32_t index, const char* body) {
        CSubUnitDefinition* type = GetSubUnitDefinitionDatabase().Add(std::make_unique<CSubUnitDefinition>(name, index));
        Read(body, [type](CReader& r) { type->Read(r); });
        return type;
    }
    // Infantry and transports move at these speeds a day.
    static void SetSpeeds(const std::string& infantry, const std::string& transport) {
        Read("military = { 0 0 0 0 0 0 " + infantry + " 1.0 1.0 1.0 1.0 1.0 " + transport + " }\r\n",
             [](CReader& r) { GetDefines()->Read(r); });
    }
    void SetCost(int32_t from, int32_t to, int32_t raw) {
        CProvinceTemplate& t = *m_map->GetProvinceTemplate(from);
        std::vector<SNeighborPath> paths;
        for (int32_t i = 0; i < t.GetNumNeighbors(); ++i) paths.push_back(t.GetNeighborPath(i));
        paths[static_cast<size_t>(t.GetNeighborIndex(to))].cost = CFixedPoint(raw);
        t.SetNeighbourPaths(std::move(paths));
    }
    // A unit of the country: an army of n foot or a fleet of n transports.
    template <class TUnit>
    TUnit& Make(const char* tag, int32_t at, int32_t n, CGraphicalMap* map = nullptr) {
        auto unit = std::make_unique<TUnit>();
        unit->SetGraphicalMap(map);
        unit->SetOwner(Tag(tag));
        unit->SetName(std::string(tag) + (unit->IsArmy() ? " army" : " fleet"));
        unit->SetId(CId(43, static_cast<int32_t>(m_units.size()) + 801));
        for (int32_t i = 0; i < n; ++i) {
            std::unique_ptr<CSubUnit> sub;
            if (unit->IsArmy())
                sub = std::make_unique<CRegiment>();
            else
                sub = std::make_unique<CShip>();
            sub->SetType(unit->IsArmy() ? m_foot : m_cog);
            unit->AddSubUnit(std::move(sub));
        }
        if (map) unit->CreateModel();
        unit->SetLocation(&P(at));
        TUnit& made = *unit;
        m_units.push_back(std::move(unit));
        return made;
    }
    CLeader& Lead(CUnit& unit, int32_t type, int32_t manuever) {
        m_leaders.push_back(std::make_unique<CLeader>());
        m_leaders.back()->SetType(type);
        m_leaders.back()->SetSkills(manuever, 0, 0, 0);
        unit.SetLeader(m_leaders.back().get());
        return *m_leaders.back();
    }
    // Days until the unit stands somewhere else (at most `most`).
    static int32_t DaysToLeave(CUnit& unit, int32_t most) {
        const CProvince* start = unit.GetLocation();
        for (int32_t day = 1; day <= most; ++day) {
            unit.DailyUpdate();
            if (unit.GetLocation() != start) return day;
        }
        return -1;
    }
    std::vector<std::string> Arrivals() const {
        std::vector<std::string> found;
        for (const CMessage& message : m_messages.GetMessages()) {
            if (message.GetType()->GetName() != "UNITARRIVED") continue;
            for (const SMessageParameter& parameter : message.GetParameters().GetParameters())
                if (parameter.key == "PROV") found.push_back(parameter.value);
        }
        return found;
    }
    // Days pass until the next one brings the unit over its border.
    static void UpToTheDayOfArrival(CUnit& unit) {
        while (unit.GetMovementProgress() + unit.GetMovementSpeed() <= unit.GetMoveCost()) unit.DailyUpdate();
    }
    // The next n draws of the stream, as remainders by 10.
    static std::vector<int32_t> NextRolls(int32_t n) {
        CRandomGenerator copy = GameRandomGenerator;
        std::vector<int32_t> rolls;
        for (int32_t i = 0; i < n; ++i) rolls.push_back(copy.Next() % 10);
        return rolls;
    }

    const CSubUnitDefinition* m_foot = nullptr;
    const CSubUnitDefinition* m_cog = nullptr;
    std::vector<std::unique_ptr<CLeader>> m_leaders;
    // Declared before the units: they delete their models into its lines.
    CRecordingGraphicalMap m_graphics;
    std::vector<std::unique_ptr<CUnit>> m_units;
};

// The day's arithmetic --------------------------------------------------------------

struct SBorderDaysCase {
    const char* speed;
    int32_t cost;
    int32_t days;
};

// Arrival needs more progress than the cost; the excess is lost.
TEST_F(UnitMarchTest, ABorderTakesTheFirstDayProgressExceedsItsCost) {
    const SBorderDaysCase cases[] = {
        {"1.0", 3000, 4}, {"0.75", 3000, 5}, {"1.5", 3000, 3}, {"1.0", 2999, 3}, {"1.0", 0, 1},
    };
    for (const SBorderDaysCase& c : cases) {
        SetSpeeds(c.speed, "1.0");
        SetCost(A, B, c.cost);
        CArmy& army = Make<CArmy>("VEL", A, 1);
        army.SetPath({B, C}, true);
        EXPECT_EQ(DaysToLeave(army, 10), c.days) << c.speed << " over " << c.cost;
        EXPECT_EQ(army.GetMovementProgress().GetRaw(), 0) << "the excess is lost";
        EXPECT_EQ(army.GetPath(), std::vector<int32_t>{C});
        army.SetLocation(nullptr);
    }
}

// A border of no cost shows as paid in full, not as a division by zero.
TEST_F(UnitMarchTest, ABorderOfNoCostShowsAsPaid) {
    SetCost(A, B, 0);
    SetCost(B, C, 0);
    CArmy& army = Make<CArmy>("VEL", A, 1);
    army.SetPath({B, C}, true);
    army.DailyUpdate();
    EXPECT_EQ(army.GetLocation(), &P(B));
    EXPECT_EQ(army.GetLegPercentage(), 100);
}

// The checks of every day stop a unit whose next step is no border, or
// leads a human's army into land it has not found.
TEST_F(UnitMarchTest, TheDailyChecksStopAStrayPath) {
    CArmy& stray = Make<CArmy>("VEL", A, 1);
    stray.SetPath({C}, true);
    stray.DailyUpdate();
    EXPECT_FALSE(stray.IsMoving());
    EXPECT_EQ(stray.GetLocation(), &P(A));

    m_view.discoveryOn = true;
    P(D).Discover(Tag("ORM"), CKT7Date(), false, false);
    for (int32_t id : {A, B, C}) P(id).Discover(Tag("VEL"), CKT7Date(), false, false);
    CArmy& ours = Make<CArmy>("VEL", C, 1);
    CArmy& theirs = Make<CArmy>("ORM", C, 1);
    ours.SetPath({D}, true);
    theirs.SetPath({B}, true);
    ours.DailyUpdate();
    theirs.DailyUpdate();
    EXPECT_FALSE(ours.IsMoving()) << "a human's army into unknown land";
    EXPECT_TRUE(theirs.IsMoving()) << "the computer's army may go";
}

// Arrival ------------------------------------------------------------------------------

// An army stepping into the sea boards the first fleet there that can take
// it; the player hears twice: where it left, and the sea it is on.
TEST_F(UnitMarchTest, BoardingAFleetTellsThePlayerTwice) {
    CNavy& full = Make<CNavy>("VEL", S, 1);
    full.LoadArmy(Make<CArmy>("VEL", S, 1));
    CNavy& fleet = Make<CNavy>("VEL", S, 2);
    CArmy& army = Make<CArmy>("VEL", A, 2);
    army.SetPath({S}, true);
    DaysToLeave(army, 4);
    EXPECT_EQ(army.GetCarrier(), &fleet);
    EXPECT_EQ(army.GetLocation(), &P(S));
    EXPECT_EQ(army.GetPreviousProvince(), &P(A));
    EXPECT_FALSE(army.IsMoving());
    EXPECT_EQ(Arrivals(), (std::vector<std::string>{"PROV1", "PROV5"}));
}

// The player's screen that records what the selection is told.
class CBoardingSelectionScreen : public CKT7Idler {
public:
    void ClearUnitSelection() override { calls.push_back("clear"); }
    void SelectUnit(CUnit& unit) override { calls.push_back("select " + unit.GetName()); }
    std::vector<std::string> calls;
};

// A selected army that boards hands the selection to its fleet, unless the
// fleet is selected already; an army not selected leaves it alone.
TEST_F(UnitMarchTest, ABoardingArmyHandsTheSelectionToItsFleet) {
    CGameState game;
    CBoardingSelectionScreen screen;
    SetGameState(&game);
    game.SetCurrentScreen(&screen);
    struct SCase {
        bool armySelected;
        bool fleetSelected;
        std::vector<std::string> calls;
    };
    const SCase cases[] = {
        {true, false, {"clear", "select fleet"}},
        {true, true, {"clear"}},
        {false, false, {}},
    };
    for (const SCase& c : cases) {
        screen.calls.clear();
        CNavy& fleet = Make<CNavy>("VEL", S, 2);
        fleet.SetName("fleet");
        fleet.SetSelected(c.fleetSelected);
        CArmy& army = Make<CArmy>("VEL", A, 1);
        army.SetSelected(c.armySelected);
        army.SetPath({S}, true);
        DaysToLeave(army, 4);
        EXPECT_EQ(army.GetCarrier(), &fleet);
        EXPECT_EQ(screen.calls, c.calls) << c.armySelected << c.fleetSelected;
        army.SetSelected(false);
        fleet.SetSelected(false);
        fleet.SetLocation(nullptr);
    }
    game.SetCurrentScreen(nullptr);
    SetGameState(nullptr);
}

// No fleet that can take the army: it stops, and nobody is told.
TEST_F(UnitMarchTest, NoShipStopsTheArmyAshore) {
    Make<CNavy>("VEL", S, 1);
    CArmy& army = Make<CArmy>("VEL", A, 2);
    army.SetPath({S}, true);
    EXPECT_EQ(DaysToLeave(army, 4), -1);
    EXPECT_FALSE(army.IsMoving());
    EXPECT_TRUE(Arrivals().empty());
}

// A fleet passing through a port keeps its army aboard; one that stops
// there puts it ashore.
TEST_F(UnitMarchTest, AFleetStoppingInPortLandsItsArmyAndOnePassingDoesNot) {
    CNavy& passing = Make<CNavy>("VEL", S, 2);
    CArmy& sailing = Make<CArmy>("VEL", S, 1);
    passing.LoadArmy(sailing);
    passing.SetPath({A, S}, true);
    ASSERT_EQ(DaysToLeave(passing, 4), 4);
    EXPECT_EQ(passing.GetLocation(), &P(A));
    EXPECT_EQ(sailing.GetCarrier(), &passing);
    EXPECT_EQ(sailing.GetLocation(), &P(A));

    CNavy& stopping = Make<CNavy>("VEL", S, 2);
    CArmy& landing = Make<CArmy>("VEL", S, 1);
    stopping.LoadArmy(landing);
    stopping.SetPath({A}, true);
    ASSERT_EQ(DaysToLeave(stopping, 4), 4);
    EXPECT_EQ(landing.GetCarrier(), nullptr);
    EXPECT_EQ(landing.GetLocation(), &P(A));
}

// An army aboard leaves its fleet by marching ashore itself.
TEST_F(UnitMarchTest, AnArmyLandsFromItsFleetOnItsOwn) {
    CNavy& fleet = Make<CNavy>("VEL", S, 2);
    CArmy& army = Make<CArmy>("VEL", S, 1);
    fleet.LoadArmy(army);
    army.SetPath({E}, true);
    Own("VEL", {E});
    ASSERT_EQ(DaysToLeave(army, 4), 4);
    EXPECT_EQ(army.GetLocation(), &P(E));
    EXPECT_EQ(army.GetCarrier(), nullptr);
    EXPECT_FALSE(fleet.IsCarrying());
}

// Entry refused once the border is paid: the unit stays, its path gone, and
// is told it has arrived where it stands; attrition still draws.
TEST_F(UnitMarchTest, RefusedEntryStopsTheUnitWhereItStands) {
    CArmy& army = Make<CArmy>("VEL", C, 1);
    army.SetPath({D}, true);
    for (int32_t day = 1; day <= 3; ++day) army.DailyUpdate();
    const int32_t draws = GameRandomDrawCount;
    army.DailyUpdate();
    EXPECT_EQ(army.GetLocation(), &P(C));
    EXPECT_FALSE(army.IsMoving());
    EXPECT_EQ(Arrivals(), std::vector<std::string>{"PROV3"});
    EXPECT_EQ(GameRandomDrawCount, draws + 1);
}

struct SExplorerCase {
    int32_t manuever;
    bool everyCandidate;
};

// An explorer rolls once per unknown neighbour, in neighbour order: with
// manuever 0 only a roll of 0 finds it, with 9 every roll does.
TEST_F(UnitMarchTest, AConquistadorFindsNeighboursByHisRolls) {
    for (const SExplorerCase c : {SExplorerCase{0, false}, SExplorerCase{9, true}}) {
        m_view.discoveryOn = true;
        for (int32_t id = 1; id <= E; ++id) P(id).Undiscover(Tag("VEL"));
        for (int32_t id : {A, B}) P(id).Discover(Tag("VEL"), CKT7Date(), false, false);
        CArmy& army = Make<CArmy>("VEL", A, 1);
        Lead(army, CLeader::CONQUISTADOR, c.manuever);
        army.SetPath({B}, true);
        UpToTheDayOfArrival(army);
        // B's unknown neighbours, in its record order.
        std::vector<int32_t> candidates;
        const CProvinceTemplate& b = *P(B).GetTemplate();
        for (int32_t i = 0; i < b.GetNumNeighbors(); ++i)
            if (!P(b.GetNeighbor(i)).IsDiscoveredBy(Tag("VEL"))) candidates.push_back(b.GetNeighbor(i));
        ASSERT_EQ(candidates.size(), 2u);
        const std::vector<int32_t> rolls = NextRolls(2);
        army.DailyUpdate();
        ASSERT_EQ(army.GetLocation(), &P(B));
        for (size_t i = 0; i < candidates.size(); ++i)
            EXPECT_EQ(P(candidates[i]).IsDiscoveredBy(Tag("VEL")), c.everyCandidate || rolls[i] == 0)
                << "manuever " << c.manuever << ", candidate " << candidates[i];
        army.SetLocation(nullptr);
    }
}

struct SNativesCase {
    int32_t hostileness;
    bool rises;
};

// Natives of hostileness 0 never rise against an army; of 10 always. The
// roll is drawn either way.
TEST_F(UnitMarchTest, NativesRiseByTheirHostileness) {
    CNativeTypeStamp tribe("marchfoot", {B});
    for (const SNativesCase c : {SNativesCase{0, false}, SNativesCase{10, true}}) {
        P(B).SetNativeSize(CFixedPoint(3000), false);
        P(B).SetNativeHostileness(c.hostileness, false);
        CArmy& army = Make<CArmy>("VEL", A, 1);
        army.SetPath({B}, true);
        for (int32_t day = 1; day <= 3; ++day) army.DailyUpdate();
        const int32_t draws = GameRandomDrawCount;
        army.DailyUpdate();
        ASSERT_EQ(army.GetLocation(), &P(B));
        // The natives' roll, then attrition's.
        EXPECT_EQ(GameRandomDrawCount, draws + 2) << c.hostileness;
        EXPECT_EQ(Country("NAT").GetUnits().size() == 1, c.rises) << c.hostileness;
        army.SetLocation(nullptr);
    }
}

// Paths and orders ----------------------------------------------------------------------

// A battle younger than five days holds the unit; an older one lets it go,
// retreating while the other side still fights. A new path through the
// same next province keeps the progress; another resets it.
TEST_F(UnitMarchTest, NewPathsWaitForABattlesFifthDayAndKeepProgressOnTheSameWay) {
    CArmy& army = Make<CArmy>("VEL", B, 1);
    CArmy& enemy = Make<CArmy>("ORM", B, 1);
    auto battle = std::make_shared<CLandCombat>();
    battle->GetAttacker().GetUnits().Add(&army);
    battle->GetAttacker().AddCountry(Tag("VEL"));
    battle->GetDefender().GetUnits().Add(&enemy);
    battle->GetDefender().AddCountry(Tag("ORM"));
    army.SetBattle(battle);
    army.SetPatrolling(true);
    battle->SetDuration(4);
    army.SetPath({C}, true);
    EXPECT_FALSE(army.IsMoving());
    battle->SetDuration(5);
    army.SetPath({C}, true);
    EXPECT_TRUE(army.IsMoving());
    EXPECT_FALSE(army.IsInBattle());
    EXPECT_TRUE(army.IsRetreating());
    EXPECT_FALSE(army.IsPatrolling());
    EXPECT_FALSE(battle->GetAttacker().GetUnits().Contains(&army));

    army.SetMovementProgress(CFixedPoint(2000));
    army.SetPath({C, D}, true);
    EXPECT_EQ(army.GetMovementProgress().GetRaw(), 2000);
    army.SetPath({A}, true);
    EXPECT_EQ(army.GetMovementProgress().GetRaw(), 0);
    army.SetPath({B}, false);
    EXPECT_EQ(army.GetPath(), (std::vector<int32_t>{A, B}));
}

// A patrol turns back at every arrival: the way home joins the path.
TEST_F(UnitMarchTest, APatrolAppendsTheWayBackOnEveryArrival) {
    CNavy& fleet = Make<CNavy>("VEL", S, 1);
    fleet.SetPatrolling(true);
    fleet.SetPath({T}, true);
    ASSERT_EQ(DaysToLeave(fleet, 4), 4);
    EXPECT_EQ(fleet.GetLocation(), &P(T));
    EXPECT_EQ(fleet.GetPath(), std::vector<int32_t>{S});
}

struct SMoveOrderCase {
    const char* what;
    int32_t target;
    int32_t battleDays;  // -1: in no battle
    bool valid;
};

TEST_F(UnitMarchTest, AMoveOrderNeedsATargetARouteAndAnOldEnoughBattle) {
    const SMoveOrderCase cases[] = {
        {"a reachable province", C, -1, true},
        {"province 0", 0, -1, false},
        {"beyond the map", 99, -1, false},
        {"the sea without a fleet", S, -1, false},
        {"in a battle of 4 days", C, 4, false},
        {"in a battle of 5 days", C, 5, true},
    };
    for (const SMoveOrderCase& c : cases) {
        CArmy& army = Make<CArmy>("VEL", A, 1);
        auto battle = std::make_shared<CLandCombat>();
        if (c.battleDays >= 0) {
            battle->SetDuration(c.battleDays);
            army.SetBattle(battle);
        }
        CMoveOrderCommand order(army, c.target, true);
        order.SetMachineId(1);
        EXPECT_EQ(order.IsValid(), c.valid) << c.what;
        army.ClearBattle();
        army.SetLocation(nullptr);
    }
}

// Appending searches from the end of the path; clearing from where the unit
// stands; a search that finds nothing leaves the old path.
TEST_F(UnitMarchTest, AMoveOrderAppendsFromThePathsEndOrReplacesFromHere) {
    CArmy& army = Make<CArmy>("VEL", A, 1);
    CMoveOrderCommand first(army, B, true);
    first.Execute();
    EXPECT_EQ(army.GetPath(), std::vector<int32_t>{B});
    CMoveOrderCommand append(army, C, false);
    append.Execute();
    EXPECT_EQ(army.GetPath(), (std::vector<int32_t>{B, C}));
    CMoveOrderCommand nowhere(army, S, false);
    nowhere.Execute();
    EXPECT_EQ(army.GetPath(), (std::vector<int32_t>{B, C}));
    CMoveOrderCommand replace(army, C, true);
    replace.Execute();
    EXPECT_EQ(army.GetPath(), (std::vector<int32_t>{B, C}));
    CMoveOrderCommand back(army, A, true);
    back.Execute();
    EXPECT_EQ(army.GetPath(), (std::vector<int32_t>{B, C})) << "already there: an empty route changes nothing";
}

// On the map -------------------------------------------------------------------------------

// A selected unit's arrow: one part per step, the kept state reduced below
// 100, growing by the day's share (33 of a border of 3.000 at 1.000) and
// brought to a whole hundred on arrival, when its first part goes.
TEST_F(UnitMarchTest, TheArrowFollowsThePathAndKeepsItsStateBelowAHundred) {
    CArmy& army = Make<CArmy>("VEL", A, 1, &m_graphics);
    army.SetPath({B, C}, true);
    army.SetArrowState(250);
    CSelection selection;
    ASSERT_TRUE(selection.Add(army));
    auto* arrow = dynamic_cast<CRecordingGraphicalMap::CArrow*>(army.GetMoveArrow());
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(arrow->steps.size(), 2u);
    EXPECT_EQ(arrow->state, 50);
    EXPECT_TRUE(arrow->started);
    EXPECT_EQ(army.GetArrowState(), 0);
    army.DailyUpdate();
    EXPECT_EQ(arrow->state, 50 + 33);
    for (int32_t day = 2; day <= 4; ++day) army.DailyUpdate();
    EXPECT_EQ(army.GetLocation(), &P(B));
    EXPECT_EQ(arrow->state % 100, 0);
    EXPECT_EQ(arrow->steps.size(), 1u);
    // Put away, the arrow leaves its state with the unit.
    selection.Remove(army);
    EXPECT_EQ(army.GetMoveArrow(), nullptr);
    EXPECT_EQ(army.GetArrowState(), 200);
}

// A border drawn across the map's east-west seam stays in one piece: points
// more than the width less 200 away from the border's first point move by
// the width, towards it.
TEST_F(UnitMarchTest, TheArrowCrossesTheSeamInOnePiece) {
    m_graphics.mapWidth = 1000;
    auto setPoints = [this](int32_t from, int32_t to, std::vector<SPixel> points) {
        CProvinceTemplate& t = *m_map->GetProvinceTemplate(from);
        std::vector<SNeighborPath> paths;
        for (int32_t i = 0; i < t.GetNumNeighbors(); ++i) paths.push_back(t.GetNeighborPath(i));
        paths[static_cast<size_t>(t.GetNeighborIndex(to))].points = std::move(points);
        t.SetNeighbourPaths(std::move(paths));
    };
    setPoints(A, B, {{999, 10}, {998, 12}, {3, 14}, {198, 15}, {199, 16}});
    setPoints(B, C, {{1, 20}, {996, 22}, {802, 23}, {801, 24}});
    CArmy& army = Make<CArmy>("VEL", A, 1, &m_graphics);
    army.SetPath({B, C}, true);
    CSelection selection;
    ASSERT_TRUE(selection.Add(army));
    auto* arrow = dynamic_cast<CRecordingGraphicalMap::CArrow*>(army.GetMoveArrow());
    ASSERT_NE(arrow, nullptr);
    ASSERT_EQ(arrow->steps.size(), 2u);
    auto xs = [](const std::vector<SMapOffset>& line) {
        std::vector<float> out;
        for (const SMapOffset& point : line) out.push_back(point.x);
        return out;
    };
    // More than 800 away moves, exactly 800 stays.
    EXPECT_EQ(xs(arrow->steps[0]), (std::vector<float>{999, 998, 1003, 1198, 199}));
    EXPECT_EQ(xs(arrow->steps[1]), (std::vector<float>{1, -4, -198, 801}));
    selection.Remove(army);
}

// A right click on the unit's own province cancels; with append and a path
// it orders on; a province it may not reach flashes the refusal.
TEST_F(UnitMarchTest, RightClicksOrderCancelOrRefuse) {
    CRecordingSession session;
    SetSession(session.Get());
    CArmy& army = Make<CArmy>("VEL", A, 1, &m_graphics);
    CSelection selection;
    ASSERT_TRUE(selection.Add(army));
    army.OnRightClick(A, 0);
    army.SetPath({B}, true);
    army.OnRightClick(A, 1);
    army.OnRightClick(S, 0);
    army.SetRetreating(true);
    army.OnRightClick(C, 0);
    std::vector<std::string> posted;
    for (const auto& command : session.GetPostedCommands()) {
        if (const auto* move = dynamic_cast<const CMoveOrderCommand*>(command.get()))
            posted.push_back("move " + std::to_string(move->GetProvince()) + (move->IsClear() ? " clear" : " append"));
        else if (dynamic_cast<const CCancelMovementCommand*>(command.get()))
            posted.push_back("cancel");
    }
    EXPECT_EQ(posted, (std::vector<std::string>{"cancel", "move 1 append"}));
    EXPECT_EQ(m_graphics.Lines("decal 2 create"), std::vector<std::string>{"decal 2 create legal_selection_projection P1"});
    EXPECT_EQ(m_graphics.Lines("decal 3 create"),
              std::vector<std::string>{"decal 3 create illegal_selection_projection P5"});
}

}  // namespace
