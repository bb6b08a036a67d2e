// More of a land battle's day: the daily rearrangement of the rows, the
// back-row artillery's fire and the overrun's technology rule.
//
// The strip A..H (ids 1..8) over the sea S (9): VEL holds A to C, ORM D to
// H, and the two are at war. Battles are fought in D (4).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "data/Random.h"
#include "military/Combat.h"
#include "military/Regiment.h"
#include "military/Unit.h"
#include "rules/Defines.h"
#include "rules/Technology.h"
#include "rules/TechnologyStatus.h"
#include "source/game/OpponentWorld.h"

namespace {

constexpr int32_t kReviewProvince = 4;

class LandBattleReviewTest : public COpponentWorld {
protected:
    std::string TechnologyText() const override {
        return "tables = { land_tech = { technology = { id = 0 average_year = 1400 } "
               "technology = { id = 1 average_year = 1410 infantry_fire = 0.5 infantry_shock = 0.8 "
               "cavalry_fire = 0.5 cavalry_shock = 0.8 artillery_fire = 0.5 artillery_shock = 0.8 "
               "land_morale = 2.5 } } }\r\n"
               "groups = { western = { modifier = 1.0 } eastern = { modifier = 0.5 } }\r\n";
    }

    void SetUp() override {
        COpponentWorld::SetUp();
        DestroyDefines();
        for (const char* tag : {"VEL", "ORM", "REB", "NAT"}) {
            CTechnologyStatus& technology = Country(tag).GetTechnologyStatus();
            technology.SetLevel(0, 1);
            technology.RebuildBonuses();
        }
        m_foot = AddReviewType("reviewfoot", 1,
                               "type = infantry maneuver = 1 offensive_morale = 2 defensive_morale = 1 "
                               "offensive_fire = 1 defensive_fire = 1 offensive_shock = 3 defensive_shock = 1\r\n");
        m_guns = AddReviewType("reviewguns", 2,
                               "type = artillery maneuver = 0 offensive_morale = 1 defensive_morale = 1 "
                               "offensive_fire = 3 defensive_fire = 3 offensive_shock = 1 defensive_shock = 5\r\n");
        Own("VEL", {1, 2, 3});
        Own("ORM", {4, 5, 6, 7, 8});
        SetAtWar(Tag("VEL"), Tag("ORM"), true);
        GameRandomSeed = 5;
        GameRandomDrawCount = 0;
        ResetGameRandom();
    }

    void TearDown() override {
        m_battle.reset();
        ClearWarsAndAccess();
        DestroyDefines();
        COpponentWorld::TearDown();
    }

    static const CSubUnitDefinition* AddReviewType(const char* name, int32_t index, const char* body) {
        CSubUnitDefinition* type = GetSubUnitDefinitionDatabase().Add(std::make_unique<CSubUnitDefinition>(name, index));
        Read(body, [type](CReader& r) { type->Read(r); });
        return type;
    }

    CArmy& Army(const char* tag, std::vector<const CSubUnitDefinition*> types, int32_t strength = 1000,
                int32_t morale = 1000) {
        auto army = std::make_unique<CArmy>();
        army->SetId(CId(43, ++m_nextId));
        army->SetOwner(Tag(tag));
        for (const CSubUnitDefinition* type : types) {
            auto regiment = std::make_unique<CRegiment>();
            regiment->SetId(CId(44, ++m_nextId));
            regiment->SetType(type);
            regiment->SetStrength(CFixedPoint(strength));
            regiment->SetMorale(CFixedPoint(morale));
            army->AddSubUnit(std::move(regiment));
        }
        CArmy& made = *army;
        Country(tag).AddUnit(std::move(army));
        made.SetLocation(&P(kReviewProvince));
        made.SetPreviousProvince(&P(3));
        return made;
    }
    static std::vector<CSubUnit*> Regiments(const CArmy& army) {
        return std::vector<CSubUnit*>(army.GetSubUnits().begin(), army.GetSubUnits().end());
    }

    CLandCombat& Battle(CArmy& attacker, CArmy& defender, bool deploy = true) {
        m_battle = std::make_shared<CLandCombat>();
        m_battle->Setup();
        m_battle->SetLocation(&P(kReviewProvince));
        m_battle->SetTerrain(nullptr);
        m_battle->AddAttackerUnit(attacker);
        m_battle->AddDefenderUnit(&defender);
        if (deploy) {
            Side(m_battle->GetAttacker()).Deploy(m_battle->GetDefender());
            Side(m_battle->GetDefender()).Deploy(m_battle->GetAttacker());
        }
        GameRandomDrawCount = 0;
        ResetGameRandom();
        return *m_battle;
    }
    static CLandCombatant& Side(CCombatant& side) { return static_cast<CLandCombatant&>(side); }

    const CSubUnitDefinition* m_foot = nullptr;
    const CSubUnitDefinition* m_guns = nullptr;
    std::shared_ptr<CLandCombat> m_battle;
    int32_t m_nextId = 900;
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
    CLandCombatant& us = Side(battle.GetAttacker());
    Side(battle.GetDefender()).SetFrontSlot(16, Regiments(defender)[0]);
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
    CLandCombatant& us = Side(battle.GetAttacker());
    for (int32_t i = 0; i < 3; ++i) {
        Side(battle.GetDefender()).SetFrontSlot(15 + i, t[static_cast<size_t>(i)]);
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
