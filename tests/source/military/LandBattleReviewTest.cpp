// More of a land battle's day: the daily rearrangement of the rows, the
// back-row artillery's fire and the overrun's technology rule.
//
// The strip A..H (ids 1..8) over the sea S (9): VEL holds A to C, ORM D to
// H, and the two are at war. Battles are fought in D (4).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rules/Technology.h"
#include "source/military/CombatWorld.h"

namespace {

class LandBattleReviewTest : public CCombatWorld {
protected:
    std::string TechnologyText() const override { return LandLevelText(); }

    void SetUp() override {
        CCombatWorld::SetUp();
        DestroyDefines();
        SetLevel({"VEL", "ORM", "REB", "NAT"}, 1);
        m_foot = AddUnitType("reviewfoot", 1,
                             "type = infantry maneuver = 1 offensive_morale = 2 defensive_morale = 1 "
                             "offensive_fire = 1 defensive_fire = 1 offensive_shock = 3 defensive_shock = 1\r\n");
        m_guns = AddUnitType("reviewguns", 2,
                             "type = artillery maneuver = 0 offensive_morale = 1 defensive_morale = 1 "
                             "offensive_fire = 3 defensive_fire = 3 offensive_shock = 1 defensive_shock = 5\r\n");
        StartStream(5);
    }

    const CSubUnitDefinition* m_guns = nullptr;
};

// A day's rearrangement, one step after the other: the front regiment at
// 10 has nobody in reach and goes back (the one at 22 neither, but only one
// leaves a day); the regiment behind 10 steps forward; the withdrawn one is
// placed behind the first gap of both rows (15); the sweep then closes the
// left wing on the centre one slot at a time (10 to 14) and moves each of
// the right wing's one slot inwards (16 to 15, 22 to 21).
TEST_F(LandBattleReviewTest, ReviewRowsRearrangeBeforeTheAttack) {
    CArmy& attacker = Army("VEL", {m_foot, m_foot, m_foot, m_foot});
    CArmy& defender = Army("ORM", {m_foot});
    CLandCombat& battle = Battle(attacker, defender, false);
    const std::vector<CSubUnit*> r = Regiments(attacker);
    CLandCombatant& us = Land(battle.GetAttacker());
    Land(battle.GetDefender()).SetFrontSlot(16, Regiments(defender)[0]);
    us.SetFrontSlot(16, r[0]);
    us.SetFrontSlot(10, r[1]);
    us.SetFrontSlot(22, r[2]);
    us.SetBackSlot(10, r[3]);
    battle.SetDuration(1);
    us.Reinforce(battle.GetDefender());
    for (int32_t slot = 0; slot < CLandCombatant::kSlotCount; ++slot) {
        const CSubUnit* front = slot == 14 ? r[3] : slot == 15 ? r[0] : slot == 21 ? r[2] : nullptr;
        EXPECT_EQ(us.GetFrontSlot(slot), front) << "front " << slot;
        EXPECT_EQ(us.GetBackSlot(slot), slot == 15 ? r[1] : nullptr) << "back " << slot;
    }
    EXPECT_TRUE(us.GetReserves().empty());
    EXPECT_TRUE(us.GetRetreat().empty());
}

// Guns behind a held front fire at the back-row factor 0.500 on the target
// of their slot. Fire phase, dice 4, tech 0.5, land morale 2.5: the foot in
// front (1 - 1) rolls 4, 0.150 x 1.000 x 0.500 x 0.120 = 9, morale 0.833 x
// T(5) 0.200 x 0.500 = 83; the guns (3 - 1) roll 6, 0.250 x 0.500 x 0.500 x
// 0.120 = 7, morale 0.833 x T(4) 0.150 x 0.500 = 62.
TEST_F(LandBattleReviewTest, ReviewBackRowGunsFireAtTheirOwnFactor) {
    CArmy& attacker = Army("VEL", {m_foot, m_foot, m_foot, m_guns});
    CArmy& defender = Army("ORM", {m_foot, m_foot, m_foot});
    CLandCombat& battle = Battle(attacker, defender, false);
    const std::vector<CSubUnit*> r = Regiments(attacker);
    const std::vector<CSubUnit*> t = Regiments(defender);
    CLandCombatant& us = Land(battle.GetAttacker());
    for (int32_t i = 0; i < 3; ++i) {
        Land(battle.GetDefender()).SetFrontSlot(15 + i, t[static_cast<size_t>(i)]);
        us.SetFrontSlot(15 + i, r[static_cast<size_t>(i)]);
    }
    us.SetBackSlot(16, r[3]);
    us.SetDice(4);
    us.BuildModifiers(0, battle.GetDefender());
    us.DailyPhase(battle.GetDefender(), 0);
    EXPECT_EQ(t[1]->GetPendingStrengthLoss().GetRaw(), 9 + 7);
    EXPECT_EQ(t[1]->GetPendingMoraleLoss().GetRaw(), 83 + 62);
    EXPECT_EQ(r[3]->GetTarget(), t[1]);
    EXPECT_EQ(us.GetBackSlot(16), r[3]);
}

// A side whose technology group's cost modifier lies more than 0.400 below
// the enemy's never overruns it, however strong; the other way it does.
TEST_F(LandBattleReviewTest, ReviewOverrunNeedsACloseTechnologyGroup) {
    Country("VEL").SetTechnologyGroup(GetTechnologyDatabase().FindGroup("western"), false);
    Country("ORM").SetTechnologyGroup(GetTechnologyDatabase().FindGroup("eastern"), false);
    struct Row {
        const char* strong;
        const char* weak;
        bool overrun;
    };
    const Row rows[] = {{"ORM", "VEL", false}, {"VEL", "ORM", true}};
    for (const Row& row : rows) {
        CArmy& attacker = Army(row.strong, std::vector<const CSubUnitDefinition*>(11, m_foot));
        CArmy& defender = Army(row.weak, {m_foot});
        CLandCombat& battle = Battle(attacker, defender);
        EXPECT_EQ(battle.CheckOverrun(10, false), row.overrun) << row.strong;
        EXPECT_EQ(battle.GetDefender().IsAnnihilated(), row.overrun) << row.strong;
        battle.End();
    }
}

}  // namespace
