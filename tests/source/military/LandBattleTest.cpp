// A land battle's day: the rows the sides are placed in, the daily
// modifiers, one attack's arithmetic, the overruns, the end tests, and the
// beaten side's retreat or destruction.
//
// The strip A..H (ids 1..8) over the sea S (9): VEL holds A to C, ORM D to
// H, and the two are at war. Battles are fought in D (4).
#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "commands/MoveOrder.h"
#include "map/Terrain.h"
#include "military/Leader.h"
#include "source/military/CombatWorld.h"

namespace {

class LandBattleTest : public CCombatWorld {
protected:
    LandBattleTest() : CCombatWorld(800) {}

    std::string TechnologyText() const override { return LandLevelText(); }

    void SetUp() override {
        CCombatWorld::SetUp();
        // The attack multipliers at their defaults: 1.000 front, 0.500 guns.
        DestroyDefines();
        SetLevel({"VEL", "ORM", "REB", "NAT"}, 1);
        m_foot = AddUnitType("battlefoot", 1,
                             "type = infantry maneuver = 1 offensive_morale = 2 defensive_morale = 1 "
                             "offensive_fire = 1 defensive_fire = 1 offensive_shock = 3 defensive_shock = 1\r\n");
        m_horse = AddUnitType("battlehorse", 2,
                              "type = cavalry maneuver = 2 offensive_morale = 2 defensive_morale = 1 "
                              "offensive_fire = 0 defensive_fire = 1 offensive_shock = 3 defensive_shock = 1\r\n");
        m_guard = AddUnitType("battleguard", 4,
                              "type = infantry maneuver = 1 offensive_morale = 1 defensive_morale = 20 "
                              "offensive_fire = 1 defensive_fire = 1 offensive_shock = 1 defensive_shock = 1\r\n");
        m_guns = AddUnitType("battleguns", 3,
                             "type = artillery maneuver = 0 offensive_morale = 1 defensive_morale = 1 "
                             "offensive_fire = 3 defensive_fire = 3 offensive_shock = 1 defensive_shock = 5\r\n");
        StartStream(5);
    }

    static int32_t CountUnits(const char* tag) { return static_cast<int32_t>(Country(tag).GetUnits().size()); }
    std::vector<const CMoveOrderCommand*> MoveOrders() const {
        std::vector<const CMoveOrderCommand*> out;
        for (const auto& command : m_session.GetPostedCommands())
            if (const auto* move = dynamic_cast<const CMoveOrderCommand*>(command.get())) out.push_back(move);
        return out;
    }

    const CSubUnitDefinition* m_horse = nullptr;
    const CSubUnitDefinition* m_guns = nullptr;
    const CSubUnitDefinition* m_guard = nullptr;
};

TEST_F(LandBattleTest, PositionsRunCentreOut) {
    std::vector<int32_t> slots;
    for (int32_t k = 0; k < CLandCombatant::kPositionCount; ++k) slots.push_back(CLandCombatant::SlotOfPosition(k));
    EXPECT_EQ(slots, (std::vector<int32_t>{16, 15, 17, 14, 18, 13, 19, 12, 20, 11, 21, 10, 22, 9, 23,
                                           8,  24, 7,  25, 6,  26, 5,  27, 4,  28, 3,  29, 2,  30, 1}));
}

// Twenty foot and twenty horse: the front holds
// sixteen foot, the horse takes front positions 16..29 and the six left
// over stand behind at back positions 16..21; the last four foot stand
// behind the first four. Against five regiments only five foot hold the
// front.
TEST_F(LandBattleTest, TwentyFootAndTwentyHorseFillTheRows) {
    std::vector<const CSubUnitDefinition*> types = Many(m_foot, 20);
    for (const CSubUnitDefinition* horse : Many(m_horse, 20)) types.push_back(horse);
    CArmy& attacker = Army("VEL", types);
    CArmy& defender = Army("ORM", Many(m_foot, 20));
    CLandCombat& battle = Battle(attacker, defender);
    const CLandCombatant& side = Land(battle.GetAttacker());
    std::vector<CSubUnit*> regiments(attacker.GetSubUnits().begin(), attacker.GetSubUnits().end());
    for (int32_t k = 0; k < 30; ++k) {
        const int32_t slot = CLandCombatant::SlotOfPosition(k);
        EXPECT_EQ(side.GetFrontSlot(slot), regiments[static_cast<size_t>(k < 16 ? k : 20 + k - 16)]) << "front " << k;
        const CSubUnit* behind = k < 4 ? regiments[static_cast<size_t>(16 + k)]
                                 : k >= 16 && k <= 21 ? regiments[static_cast<size_t>(34 + k - 16)]
                                                      : nullptr;
        EXPECT_EQ(side.GetBackSlot(slot), behind) << "back " << k;
    }
    EXPECT_TRUE(side.GetReserves().empty());
    EXPECT_TRUE(side.IsDeployed());

    CArmy& few = Army("ORM", Many(m_foot, 5));
    CArmy& many = Army("VEL", Many(m_foot, 12));
    CLandCombat& small = Battle(many, few);
    const CLandCombatant& facing = Land(small.GetAttacker());
    int32_t front = 0;
    int32_t back = 0;
    for (int32_t k = 0; k < 30; ++k) {
        front += facing.GetFrontSlot(CLandCombatant::SlotOfPosition(k)) != nullptr;
        back += facing.GetBackSlot(CLandCombatant::SlotOfPosition(k)) != nullptr;
    }
    EXPECT_EQ(front, 5);
    EXPECT_EQ(back, 5);
    EXPECT_EQ(facing.GetReserves().size(), 2u);
}

// The artillery behind a target covers it, dead or alive, but only from the
// back slot of the target's own number; horse pays the terrain's defender
// value, foot does not. Foot against foot: 3 - 1 + 1 (modifiers) with dice 4
// is a roll of 7, 0.300.
TEST_F(LandBattleTest, OneAttacksArithmetic) {
    CTerrain crags("battlecrags", 0);
    Read("defender = 2\r\n", [&crags](CReader& r) { crags.Read(r); });
    struct Row {
        const char* name;
        bool horse;
        int32_t gunsSlot;  // the enemy's back slot holding artillery; 0 none
        int32_t gunsStrength;
        bool crags;
        int32_t strengthLoss;
        int32_t moraleLoss;
    };
    // Strength: 0.300 x 1.000 (front) x 0.800 x 0.120 x 0.777 = 21; with a
    // roll of 5 (guns: 5 / 2 = 2 off) 0.200 gives 14; horse on crags loses 2
    // as well. Morale: 2.500 / 3.000 = 0.833 x T(4 + 2 - 1) 0.200 = 0.166 x
    // 0.777 = 0.128 x 0.800 = 0.102, untouched by guns and ground.
    const Row rows[] = {
        {"open field", false, 0, 1000, false, 21, 102},
        {"guns behind the target", false, 16, 1000, false, 14, 102},
        {"dead guns behind the target", false, 16, 0, false, 14, 102},
        {"guns behind its neighbour", false, 15, 1000, false, 21, 102},
        {"foot on crags", false, 0, 1000, true, 21, 102},
        {"horse on crags", true, 0, 1000, true, 14, 102},
    };
    for (const Row& row : rows) {
        CArmy& attacker = Army("VEL", {row.horse ? m_horse : m_foot}, 777);
        CArmy& defender = Army("ORM", {m_foot, m_guns});
        CLandCombat& battle = Battle(attacker, defender, false);
        if (row.crags) battle.SetTerrain(&crags);
        CLandCombatant& them = Land(battle.GetDefender());
        CSubUnit* target = *defender.GetSubUnits().begin();
        CSubUnit* guns = *std::next(defender.GetSubUnits().begin());
        guns->SetStrength(CFixedPoint(row.gunsStrength));
        them.SetFrontSlot(16, target);
        if (row.gunsSlot) them.SetBackSlot(row.gunsSlot, guns);
        CCombatant& us = battle.GetAttacker();
        us.SetDice(4);
        CSubUnit& striker = **attacker.GetSubUnits().begin();
        us.Attack(them, striker, 16, 1, CFixedPoint(1000), 1);
        EXPECT_EQ(target->GetPendingStrengthLoss().GetRaw(), row.strengthLoss) << row.name;
        EXPECT_EQ(target->GetPendingMoraleLoss().GetRaw(), row.moraleLoss) << row.name;
        EXPECT_EQ(striker.GetTarget(), target) << row.name;
    }
}

// The attacker's modifiers: the ground's defender value and the hardest
// crossing of its units; from the sea without a previous province (but
// rebels, natives and pirates land freely), over a strait, over a river.
TEST_F(LandBattleTest, TheAttackerPaysForGroundAndCrossings) {
    CTerrain crags("battlecrags", 0);
    Read("defender = 2\r\n", [&crags](CReader& r) { crags.Read(r); });
    struct Row {
        const char* name;
        const char* owner;
        bool fromSea;
        int32_t kind;  // of the border from C into D
        bool crags;
        std::vector<std::pair<std::string, int32_t>> expected;
    };
    const Row rows[] = {
        {"over land", "VEL", false, NEIGHBOR_LAND, false, {{"dice", 0}}},
        {"over a river", "VEL", false, NEIGHBOR_RIVER, false, {{"dice", 0}, {"crossing", -1}}},
        {"over a strait", "VEL", false, NEIGHBOR_SEA, false, {{"dice", 0}, {"crossing", -2}}},
        {"landing", "VEL", true, NEIGHBOR_LAND, false, {{"dice", 0}, {"crossing", -2}}},
        {"rebels landing", "REB", true, NEIGHBOR_LAND, false, {{"dice", 0}}},
        {"on crags", "VEL", false, NEIGHBOR_LAND, true, {{"dice", 0}, {"terrain", -2}}},
    };
    for (const Row& row : rows) {
        CProvinceTemplate& from = *P(3).GetTemplate();
        from.SetNeighborEntry(from.GetNeighborIndex(kBattleProvince), row.kind, 0);
        CArmy& attacker = Army(row.owner, {m_foot});
        if (row.fromSea) attacker.SetPreviousProvince(nullptr);
        CArmy& defender = Army("ORM", {m_foot});
        CLandCombat& battle = Battle(attacker, defender);
        if (row.crags) battle.SetTerrain(&crags);
        battle.GetAttacker().BuildModifiers(1, battle.GetDefender());
        battle.GetDefender().BuildModifiers(1, battle.GetAttacker());
        std::vector<std::pair<std::string, int32_t>> built;
        for (const SCombatModifier& modifier : battle.GetAttacker().GetModifiers())
            built.emplace_back(modifier.name, modifier.value);
        EXPECT_EQ(built, row.expected) << row.name;
        // The defender neither pays for the ground nor crosses.
        EXPECT_EQ(battle.GetDefender().GetModifiers().size(), 1u) << row.name;
    }
}

// On the first day a side ten times stronger overruns the other before any
// fighting; it has to be more than ten times.
TEST_F(LandBattleTest, TheFirstDayOverrunsAtTen) {
    struct Row {
        int32_t defenderStrength;
        bool overrun;
    };
    const Row rows[] = {{999, true}, {1000, false}};
    for (const Row& row : rows) {
        CArmy& attacker = Army("VEL", Many(m_foot, 10));
        CArmy& defender = Army("ORM", {m_foot}, row.defenderStrength);
        const int32_t before = CountUnits("ORM");
        CLandCombat& battle = Battle(attacker, defender);
        EXPECT_EQ(battle.DailyUpdate(), row.overrun) << row.defenderStrength;
        EXPECT_EQ(battle.HasEnded(), row.overrun) << row.defenderStrength;
        EXPECT_EQ(battle.GetDefender().IsAnnihilated(), row.overrun) << row.defenderStrength;
        EXPECT_EQ(CountUnits("ORM"), before - (row.overrun ? 1 : 0)) << row.defenderStrength;
        // The dice were rolled before the check; a battle fought on counts
        // its first day.
        EXPECT_EQ(battle.GetDay(), row.overrun ? 0 : 1);
        if (!row.overrun) battle.End();
    }
}

// Before the fifth step a side twice as strong overruns a shaken one (not a
// steady one); the battle answers on the day after. The guard's morale
// barely moves, so a shaken guard is not broken on the fifth step either.
TEST_F(LandBattleTest, AShakenSideIsOverrunAtTwoBeforeStepFive) {
    struct Row {
        const char* name;
        int32_t defenderMorale;
        int32_t stepsTaken;
        bool overrun;
    };
    const Row rows[] = {
        {"shaken on the first day", 200, 0, true},
        {"shaken on the fourth day", 200, 3, true},
        {"steady", 1000, 0, false},
        {"shaken on the fifth day", 200, 4, false},
    };
    for (const Row& row : rows) {
        CArmy& attacker = Army("VEL", Many(m_foot, 3));
        CArmy& defender = Army("ORM", {m_guard}, 1000, row.defenderMorale);
        CLandCombat& battle = Battle(attacker, defender);
        battle.SetDuration(row.stepsTaken);
        battle.SetDay(row.stepsTaken == 0 ? -1 : row.stepsTaken);
        EXPECT_FALSE(battle.DailyUpdate()) << row.name;
        EXPECT_EQ(battle.HasEnded(), row.overrun) << row.name;
        EXPECT_EQ(battle.GetDefender().IsAnnihilated(), row.overrun) << row.name;
        if (row.overrun) {
            // The next step finds the side beaten and ends the battle.
            EXPECT_TRUE(battle.DailyUpdate()) << row.name;
        }
        battle.End();
    }
}

// A broken front only loses the battle from the fifth step on; the beaten
// side retreats, or is destroyed when under a tenth of the winner.
TEST_F(LandBattleTest, BrokenFromStepFiveThenRetreatOrDestruction) {
    struct Row {
        const char* name;
        int32_t stepsTaken;
        int32_t attackerStrength;
        int32_t defenders;
        bool ended;
        bool destroyed;
    };
    const Row rows[] = {
        {"third step", 2, 900, 1, false, false},
        {"fifth step", 4, 900, 1, true, false},
        {"fifth step, under a tenth", 4, 500, 6, true, true},
        {"fifth step, at a tenth", 4, 600, 6, true, false},
    };
    for (const Row& row : rows) {
        CArmy& attacker = Army("VEL", {m_foot}, row.attackerStrength);
        CArmy& defender = Army("ORM", Many(m_foot, row.defenders));
        const int32_t before = CountUnits("VEL");
        CLandCombat& battle = Battle(attacker, defender);
        // Placed, then down to morale 0.005: its front can no longer fight.
        (*attacker.GetSubUnits().begin())->SetMorale(CFixedPoint(5));
        battle.SetDay(row.stepsTaken);
        battle.SetDuration(row.stepsTaken);
        EXPECT_EQ(battle.DailyUpdate(), row.ended) << row.name;
        EXPECT_EQ(battle.HasEnded(), row.ended) << row.name;
        EXPECT_EQ(CountUnits("VEL"), before - (row.destroyed ? 1 : 0)) << row.name;
        if (row.ended && !row.destroyed) {
            EXPECT_TRUE(attacker.IsRetreating()) << row.name;
            EXPECT_FALSE(attacker.IsInBattle()) << row.name;
            EXPECT_TRUE(battle.GetAttacker().GetUnits().IsEmpty()) << row.name;
        }
        battle.End();
        m_session.ClearPostedCommands();
    }
}

// Every machine seeks the way back with the same draws and marks the unit;
// only the authority posts the order, which then sets the unit on its way.
TEST_F(LandBattleTest, ARetreatMarksTheUnitAndTheAuthorityOrdersIt) {
    struct Row {
        bool authority;
        size_t orders;
    };
    const Row rows[] = {{true, 1}, {false, 0}};
    int32_t draws = -1;
    for (const Row& row : rows) {
        if (!row.authority) BecomeClient();
        m_session.ClearPostedCommands();
        CArmy& beaten = Army("VEL", {m_foot});
        CArmy& winner = Army("ORM", {m_foot});
        CLandCombat& battle = Battle(beaten, winner);
        battle.EndBattle(true);
        battle.GetAttacker().Retreat();
        EXPECT_TRUE(beaten.IsRetreating());
        EXPECT_FALSE(beaten.IsInBattle());
        EXPECT_EQ(beaten.GetLocation(), &P(kBattleProvince));
        if (draws < 0) draws = GameRandomDrawCount;
        EXPECT_GT(draws, 0);
        EXPECT_EQ(GameRandomDrawCount, draws) << row.authority;
        const std::vector<const CMoveOrderCommand*> orders = MoveOrders();
        ASSERT_EQ(orders.size(), row.orders) << row.authority;
        if (!orders.empty()) {
            EXPECT_EQ(orders[0]->GetUnitId(), beaten.GetId());
            EXPECT_EQ(orders[0]->GetProvince(), 3);
            CMoveOrderCommand copy(*orders[0]);
            ASSERT_TRUE(Run(copy, 1));
            EXPECT_EQ(beaten.GetPath(), std::vector<int32_t>{3});
        }
        battle.End();
    }
}

// A unit with nowhere to go (natives never fall back) is deleted.
TEST_F(LandBattleTest, ARetreatWithNowhereToGoDeletesTheUnit) {
    CArmy& natives = Army("NAT", {m_foot});
    CArmy& winner = Army("ORM", {m_foot});
    const int32_t before = CountUnits("NAT");
    CLandCombat& battle = Battle(natives, winner);
    battle.EndBattle(true);
    battle.GetAttacker().Retreat();
    EXPECT_EQ(CountUnits("NAT"), before - 1);
    EXPECT_TRUE(battle.GetAttacker().GetUnits().IsEmpty());
    EXPECT_TRUE(MoveOrders().empty());
}

}  // namespace
