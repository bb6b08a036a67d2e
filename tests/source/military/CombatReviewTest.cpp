// Combats ended, ended again and read back: the province keeps the battle
// that fights there now, and the manager's list, the units' links and the
// province agree.
//
// The strip A..H (ids 1..8) over the sea S (9): VEL holds A to C, ORM D to
// H, and the two are at war. Battles are fought in D (4).
#include <gtest/gtest.h>

#include <memory>

#include "source/military/CombatWorld.h"

namespace {

constexpr int32_t kReviewBattleProvince = CCombatWorld::kBattleProvince;

class CombatReviewTest : public CCombatWorld {
protected:
    CombatReviewTest() : CCombatWorld(9000) {}

    void SetUp() override {
        CCombatWorld::SetUp();
        m_foot = AddUnitType("reviewfoot", 1, kPlainFoot);
    }
};

// A combat the manager already ended, ended once more (a battle's day that
// answers "over" after its war's peace ended it), must leave the battle its
// units started again in the province: the province is the only way a third
// army finds that battle.
TEST_F(CombatReviewTest, EndingAnEndedBattleAgainLeavesTheProvincesNewBattle) {
    CArmy& vel = FootArmy("VEL", 2);
    CArmy& orm = FootArmy("ORM", 2);
    CCombatManager& manager = m_game.GetCombatManager();
    manager.HandleUnitInProvince(vel, P(kReviewBattleProvince));
    const std::shared_ptr<CCombat> first = P(kReviewBattleProvince).GetCombat();
    ASSERT_TRUE(first);

    // Its end re-handles both armies: still at war, they fight again.
    manager.EndCombat(first);
    const std::shared_ptr<CCombat> second = P(kReviewBattleProvince).GetCombat();
    ASSERT_TRUE(second);
    ASSERT_NE(second, first);
    ASSERT_EQ(manager.GetCombats().size(), 1u);

    manager.EndCombat(first);
    EXPECT_EQ(P(kReviewBattleProvince).GetCombat(), second);
    EXPECT_EQ(vel.GetBattle(), second);
    EXPECT_EQ(orm.GetBattle(), second);
    EXPECT_EQ(manager.GetCombats().size(), 1u);
}

}  // namespace
