// A naval battle's day: which ships keep, find or lose their targets, the
// shot's arithmetic (galleys, hulls of 0), and the ships the winner takes.
//
// The strip A..H (ids 1..8) over the sea S (9): VEL and ORM are at war and
// their fleets meet in S.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "map/Terrain.h"
#include "military/Leader.h"
#include "source/military/CombatWorld.h"

namespace {

// A naval battle whose end notes the ships taken as its message sees them.
class CNavalTestCombat : public CNavalCombat {
public:
    void OnBattleEndMessage(bool) override { seen = GetCapturedShips(); }
    std::vector<const CShip*> seen;
};

class NavalBattleTest : public CCombatWorld {
protected:
    std::string TechnologyText() const override { return NavalLevelText(); }

    void SetUp() override {
        CCombatWorld::SetUp();
        SetLevel({"VEL", "ORM", "PIR"}, 1);
        m_warship = AddUnitType("navalwarship", 1, "type = big_ship hull_size = 40 base_cannons = 40 sail_speed = 8\r\n");
        m_galley = AddUnitType("navalgalley", 2, "type = galley hull_size = 20 base_cannons = 40 sail_speed = 6\r\n");
        m_sloop = AddUnitType("navalsloop", 3, "type = light_ship hull_size = 1 base_cannons = 40 sail_speed = 10\r\n");
        m_hulk = AddUnitType("navalhulk", 4, "type = big_ship base_cannons = 40 sail_speed = 4\r\n");
        m_cog = AddUnitType("navalcog", 5, "type = transport hull_size = 20 sail_speed = 5\r\n");
        m_foot = AddUnitType("navalfoot", 6, "type = infantry maneuver = 1\r\n");
        m_sea = std::make_unique<CTerrain>("navalsea", 1);
        m_lake = std::make_unique<CTerrain>("navallake", 2);
        Read("inland_sea = yes\r\n", [this](CReader& r) { m_lake->Read(r); });
        ASSERT_TRUE(m_lake->IsInlandSea());
        StartStream(11);
    }
    void TearDown() override {
        m_battle.reset();
        m_leaders.clear();
        CCombatWorld::TearDown();
    }

    void Admiral(CUnit& unit, int32_t manuever) {
        auto leader = std::make_unique<CLeader>();
        leader->SetType(CLeader::ADMIRAL);
        leader->SetSkills(manuever, 0, 0, 0);
        unit.SetLeader(leader.get());
        m_leaders.push_back(std::move(leader));
    }

    // The battle in S, the first fleets attacking (joining, every ship
    // forgets its target); its draws start here.
    CNavalTestCombat& Battle(std::vector<CNavy*> attackers, std::vector<CNavy*> defenders,
                             const CTerrain* terrain = nullptr) {
        m_battle = std::make_shared<CNavalTestCombat>();
        m_battle->Setup();
        m_battle->SetLocation(&P(kSea));
        m_battle->SetTerrain(terrain);
        for (CNavy* fleet : attackers) m_battle->AddAttackerUnit(*fleet);
        for (CNavy* fleet : defenders) m_battle->AddDefenderUnit(fleet);
        RestartStream();
        return *m_battle;
    }
    static CNavalCombatant& Naval(CCombatant& side) { return static_cast<CNavalCombatant&>(side); }
    static CSubUnit* Ship(const CUnit& unit, int32_t n = 0) {
        auto it = unit.GetSubUnits().begin();
        for (int32_t i = 0; i < n; ++i) ++it;
        return *it;
    }
    // The side's ships whose target stands in one of the units.
    static int32_t Aimed(const CUnit& shooters, const std::vector<const CUnit*>& at) {
        int32_t count = 0;
        for (const CSubUnit* ship : shooters.GetSubUnits()) {
            const CSubUnit* target = ship->GetTarget();
            for (const CUnit* unit : at)
                if (target && target->GetUnit() == unit) ++count;
        }
        return count;
    }

    const CSubUnitDefinition* m_warship = nullptr;
    const CSubUnitDefinition* m_galley = nullptr;
    const CSubUnitDefinition* m_sloop = nullptr;
    const CSubUnitDefinition* m_hulk = nullptr;
    const CSubUnitDefinition* m_cog = nullptr;
    std::unique_ptr<CTerrain> m_sea;
    std::unique_ptr<CTerrain> m_lake;
    std::shared_ptr<CNavalTestCombat> m_battle;
    std::vector<std::unique_ptr<CLeader>> m_leaders;
};

// The start: 0.100, 0.100 a point of the admiral's manuever, 0.020 a knot
// of the fleets' mean sail speed; then times the draw (caller 31) plus a
// third of itself.
TEST_F(NavalBattleTest, TheStartingPositionComesFromAdmiralSailsAndADraw) {
    struct SCase {
        int32_t manuever;
        int32_t base;
    };
    for (const SCase c : {SCase{0, 260}, SCase{3, 560}}) {
        SCOPED_TRACE(c.manuever);
        CNavy& own = Fleet("VEL", Many(m_warship, 3));
        CNavy& enemy = Fleet("ORM", {m_warship});
        if (c.manuever > 0) Admiral(own, c.manuever);
        CNavalTestCombat& battle = Battle({&own}, {&enemy});
        const CFixedPoint luck = FixedFromFloat(GetRandomFloat(31));
        GameRandomDrawCount = 0;
        ResetGameRandom();
        Naval(battle.GetAttacker()).InitPositioning(battle.GetDefender());
        EXPECT_EQ(GameRandomDrawCount, 1);
        const CFixedPoint base(c.base);
        EXPECT_EQ(Naval(battle.GetAttacker()).GetPositioning(),
                  FixedMultiply(base, luck) + FixedDividedBy(base, CFixedPoint(3000)));
    }
}

// The naval day is the battle's day: twenty ships against one overrun it on
// the first step, taking its ship or sinking it with its fleet.
TEST_F(NavalBattleTest, TheDayOverrunsAFleetTenTimesWeaker) {
    CNavy& own = Fleet("VEL", Many(m_warship, 20));
    CNavy& enemy = Fleet("ORM", {m_warship});
    CNavalTestCombat& battle = Battle({&own}, {&enemy});
    EXPECT_TRUE(battle.DailyUpdate());
    EXPECT_TRUE(battle.HasEnded());
    EXPECT_TRUE(battle.GetDefender().IsAnnihilated());
    EXPECT_EQ(own.GetSubUnitCount(), 20 + static_cast<int32_t>(battle.seen.size()));
}

// Positioning grows by 0.020 before the ships aim; a ship aims 20 x
// positioning times (whole), so below 0.050 an aiming ship finds nothing.
TEST_F(NavalBattleTest, BelowFiveHundredthsAnAimingShipHasNoTry) {
    struct SCase {
        int32_t positioning;  // before the day's growth
        bool anyAimed;
    };
    for (const SCase c : {SCase{29, false}, SCase{30, true}}) {
        SCOPED_TRACE(c.positioning);
        CNavy& own = Fleet("VEL", Many(m_warship, 200));
        CNavy& enemy = Fleet("ORM", Many(m_warship, 5));
        CNavalTestCombat& battle = Battle({&own}, {&enemy});
        Naval(battle.GetAttacker()).SetPositioning(CFixedPoint(c.positioning));
        battle.GetAttacker().DailyPhase(battle.GetDefender(), 0);
        EXPECT_EQ(Naval(battle.GetAttacker()).GetPositioning(), CFixedPoint(c.positioning + 20));
        EXPECT_EQ(Aimed(own, {&enemy}) > 0, c.anyAimed);
        // The confused still fire on their own side.
        EXPECT_GT(Aimed(own, {&own}), 0);
    }
}

// A confused ship fires on its own side one time in ten, less one per point
// of the admiral's manuever: at 10 never.
TEST_F(NavalBattleTest, AnAdmiralOfManueverTenEndsTheConfusion) {
    for (const int32_t manuever : {0, 5, 10}) {
        SCOPED_TRACE(manuever);
        CNavy& own = Fleet("VEL", Many(m_warship, 300));
        CNavy& enemy = Fleet("ORM", Many(m_warship, 5));
        if (manuever > 0) Admiral(own, manuever);
        CNavalTestCombat& battle = Battle({&own}, {&enemy});
        battle.GetAttacker().DailyPhase(battle.GetDefender(), 0);
        const int32_t friendly = Aimed(own, {&own});
        if (manuever == 10)
            EXPECT_EQ(friendly, 0);
        else
            EXPECT_NEAR(friendly, 300 * (10 - manuever) / 100, 300 * (10 - manuever) / 200);
    }
}

// At full positioning a target on the enemy's side is always kept, one on
// the own side half of the time (the others aim at the enemy instead).
TEST_F(NavalBattleTest, AnOwnSideTargetIsKeptHalfOfTheTime) {
    CNavy& own = Fleet("VEL", Many(m_warship, 200));
    CNavy& enemy = Fleet("ORM", Many(m_warship, 200));
    CNavalTestCombat& battle = Battle({&own}, {&enemy});
    for (int32_t i = 0; i < 200; ++i) Ship(own, i)->SetTarget(i < 100 ? Ship(own, 199 - i) : Ship(enemy, i));
    Naval(battle.GetAttacker()).SetPositioning(CFixedPoint(1000));
    battle.GetAttacker().DailyPhase(battle.GetDefender(), 0);
    int32_t keptOwn = 0;
    for (int32_t i = 0; i < 100; ++i) keptOwn += Ship(own, i)->GetTarget() == Ship(own, 199 - i) ? 1 : 0;
    EXPECT_NEAR(keptOwn, 50, 15);
    EXPECT_EQ(Aimed(own, {&own}), keptOwn);
    for (int32_t i = 100; i < 200; ++i) EXPECT_EQ(Ship(own, i)->GetTarget(), Ship(enemy, i)) << i;
}

// Only the first 1,024 enemy ships can be chosen anew; a ship beyond them
// already fired on stays the target.
TEST_F(NavalBattleTest, OnlyTheFirst1024EnemyShipsCanBeChosen) {
    for (const bool smallFirst : {false, true}) {
        SCOPED_TRACE(smallFirst);
        CNavy& own = Fleet("VEL", Many(m_warship, 50));
        CNavy& big = Fleet("ORM", Many(m_warship, 1024));
        // Hull 1: the best of targets whenever it can be drawn.
        CNavy& small = Fleet("ORM", Many(m_sloop, 50));
        CNavalTestCombat& battle = smallFirst ? Battle({&own}, {&small, &big}) : Battle({&own}, {&big, &small});
        Ship(own, 0)->SetTarget(Ship(small, 7));
        Naval(battle.GetAttacker()).SetPositioning(CFixedPoint(1000));
        battle.GetAttacker().DailyPhase(battle.GetDefender(), 0);
        EXPECT_EQ(Ship(own, 0)->GetTarget(), Ship(small, 7));
        if (smallFirst)
            EXPECT_GT(Aimed(own, {&small}), 10);
        else
            EXPECT_EQ(Aimed(own, {&small}), 1);
    }
}

// One kept shot at dice 4 against a hull of 10 (hull 0 counts as 1): the
// factor of the table at dice + the galley's +1 inland or -2 elsewhere,
// times 40 cannons / (2 x hull) x fire 0.5; hull 0.120 of it, morale
// 3.0 / 3 of it.
TEST_F(NavalBattleTest, OneShotsArithmetic) {
    const CSubUnitDefinition* hull10 = AddUnitType("navalhull10", 7, "type = big_ship hull_size = 10\r\n");
    struct SCase {
        const char* name;
        bool galley;
        bool lake;
        const CSubUnitDefinition* target;
        int32_t strength, morale;
    };
    const SCase cases[] = {
        // factor 0.200 (roll 5): 8.000 / 20.000 x 0.5 = 0.200
        {"galley inland", true, true, hull10, 24, 200},
        // factor 0.050 (roll 2): 2.000 / 20.000 x 0.5 = 0.050
        {"galley at sea", true, false, hull10, 6, 50},
        // factor 0.150 (roll 4): 6.000 / 20.000 x 0.5 = 0.150
        {"warship inland", false, true, hull10, 18, 150},
        // 6.000 / 2.000 x 0.5 = 1.500
        {"warship on hull 0", false, false, m_hulk, 180, 1500},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        CNavy& own = Fleet("VEL", {c.galley ? m_galley : m_warship});
        CNavy& enemy = Fleet("ORM", {c.target});
        CNavalTestCombat& battle = Battle({&own}, {&enemy}, c.lake ? m_lake.get() : m_sea.get());
        Ship(own)->SetTarget(Ship(enemy));
        Naval(battle.GetAttacker()).SetPositioning(CFixedPoint(1000));
        battle.GetAttacker().SetDice(4);
        battle.GetAttacker().DailyPhase(battle.GetDefender(), 0);
        EXPECT_EQ(Ship(own)->GetTarget(), Ship(enemy));
        EXPECT_EQ(Ship(enemy)->GetPendingStrengthLoss(), CFixedPoint(c.strength));
        EXPECT_EQ(Ship(enemy)->GetPendingMoraleLoss(), CFixedPoint(c.morale));
        // A kept target draws nothing at full positioning.
        EXPECT_EQ(GameRandomDrawCount, 0);
    }
}

// A ship of hull 0 is never aimed at: a fleet of them is left alone, and
// beside a real hull only the real one is chosen.
TEST_F(NavalBattleTest, AHullOfZeroIsNeverAimedAt) {
    CNavy& own = Fleet("VEL", Many(m_warship, 40));
    CNavy& hulks = Fleet("ORM", Many(m_hulk, 20));
    CNavalTestCombat& battle = Battle({&own}, {&hulks});
    Naval(battle.GetAttacker()).SetPositioning(CFixedPoint(1000));
    battle.GetAttacker().DailyPhase(battle.GetDefender(), 0);
    EXPECT_EQ(Aimed(own, {&hulks}), 0);

    CNavy& again = Fleet("VEL", Many(m_warship, 40));
    CNavy& mixed = Fleet("ORM", {m_hulk, m_hulk, m_warship, m_hulk});
    CNavalTestCombat& second = Battle({&again}, {&mixed});
    Naval(second.GetAttacker()).SetPositioning(CFixedPoint(1000));
    second.GetAttacker().DailyPhase(second.GetDefender(), 0);
    for (const CSubUnit* ship : again.GetSubUnits()) EXPECT_EQ(ship->GetTarget(), Ship(mixed, 2));
}

// --- capture -------------------------------------------------------------------------------

// Without admirals the chance is one in ten a ship and the budget 1: the
// second ship taken is the last. An admiral of manuever 10 against none
// takes every ship; the message sees the ships, in order, and the list is
// empty after it.
TEST_F(NavalBattleTest, CaptureTakesTwoShipsWithoutAdmiralsAndAllForAGreatOne) {
    struct SCase {
        int32_t manuever;
        int32_t loserShips;
        int32_t taken;
    };
    for (const SCase c : {SCase{0, 60, 2}, SCase{10, 6, 6}}) {
        SCOPED_TRACE(c.manuever);
        CNavy& winner = Fleet("VEL", {m_warship});
        CNavy& loser = Fleet("ORM", Many(m_galley, c.loserShips));
        if (c.manuever > 0) Admiral(winner, c.manuever);
        std::vector<const CSubUnit*> before;
        for (const CSubUnit* ship : loser.GetSubUnits()) before.push_back(ship);
        CNavalTestCombat& battle = Battle({&winner}, {&loser});
        battle.EndBattle(false);
        ASSERT_EQ(static_cast<int32_t>(battle.seen.size()), c.taken);
        EXPECT_TRUE(battle.GetCapturedShips().empty());
        EXPECT_EQ(loser.GetSubUnitCount(), c.loserShips - c.taken);
        EXPECT_EQ(winner.GetSubUnitCount(), 1 + c.taken);
        size_t last = 0;
        for (const CShip* ship : battle.seen) {
            EXPECT_EQ(ship->GetUnit(), &winner);
            EXPECT_EQ(ship->GetOwner(), Tag("VEL"));
            const size_t at = static_cast<size_t>(std::find(before.begin(), before.end(), ship) - before.begin());
            EXPECT_GE(at, last);
            last = at;
        }
    }
}

// Pirates never strike: their fleet keeps every ship, and the fleet after
// it is taken whole.
TEST_F(NavalBattleTest, PiratesNeverLoseShipsToCapture) {
    SetAtWar(Tag("VEL"), Tag("PIR"), true);
    CNavy& winner = Fleet("VEL", {m_warship});
    Admiral(winner, 10);
    CNavy& pirates = Fleet("PIR", Many(m_galley, 5));
    CNavy& regular = Fleet("ORM", Many(m_galley, 3));
    CNavalTestCombat& battle = Battle({&pirates, &regular}, {&winner});
    battle.EndBattle(true);
    EXPECT_EQ(pirates.GetSubUnitCount(), 5);
    EXPECT_EQ(regular.GetSubUnitCount(), 0);
    EXPECT_EQ(battle.seen.size(), 3u);
}

// A captured transport takes its room with it: the army aboard the loser's
// fleet loses the regiments it can no longer carry.
TEST_F(NavalBattleTest, ACapturedTransportShrinksTheLosersRoom) {
    CNavy& winner = Fleet("VEL", {m_warship});
    Admiral(winner, 10);
    CNavy& loser = Fleet("ORM", {m_cog, m_cog});
    CArmy& aboard = RaiseArmy("ORM", Many(m_foot, 2));
    loser.LoadArmy(aboard);
    ASSERT_EQ(loser.GetCarriedRegimentCount(), 2);
    CNavalTestCombat& battle = Battle({&winner}, {&loser});
    battle.EndBattle(false);
    EXPECT_EQ(battle.seen.size(), 2u);
    EXPECT_EQ(loser.CountTransports(), 0);
    EXPECT_EQ(aboard.GetSubUnitCount(), 0);
}

}  // namespace
