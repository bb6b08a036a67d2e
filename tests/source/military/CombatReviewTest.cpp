// Combats ended, ended again and read back: the province keeps the battle
// that fights there now, and the manager's list, the units' links and the
// province agree.
//
// The strip A..H (ids 1..8) over the sea S (9): VEL holds A to C, ORM D to
// H, and the two are at war. Battles are fought in D (4).
#include <gtest/gtest.h>

#include <memory>
#include <utility>

#include "military/Combat.h"
#include "military/CombatManager.h"
#include "military/Regiment.h"
#include "military/Unit.h"
#include "source/game/OpponentWorld.h"

namespace {

constexpr int32_t kReviewBattleProvince = 4;

class CombatReviewTest : public COpponentWorld {
protected:
    void SetUp() override {
        COpponentWorld::SetUp();
        m_foot = GetSubUnitDefinitionDatabase().Add(std::make_unique<CSubUnitDefinition>("reviewfoot", 1));
        Read("type = infantry maneuver = 1 offensive_morale = 1 defensive_morale = 1 offensive_fire = 1 "
             "defensive_fire = 1 offensive_shock = 1 defensive_shock = 1\r\n",
             [this](CReader& r) { m_foot->Read(r); });
        Own("VEL", {1, 2, 3});
        Own("ORM", {4, 5, 6, 7, 8});
        SetAtWar(Tag("VEL"), Tag("ORM"), true);
    }

    void TearDown() override {
        m_game.GetCombatManager().Clear();
        ClearWarsAndAccess();
        COpponentWorld::TearDown();
    }

    // An army of two full regiments standing in the province.
    CArmy& ReviewArmy(const char* tag, int32_t at = kReviewBattleProvince) {
        auto army = std::make_unique<CArmy>();
        army->SetId(CId(43, ++m_reviewId));
        army->SetOwner(Tag(tag));
        for (int32_t i = 0; i < 2; ++i) {
            auto regiment = std::make_unique<CRegiment>();
            regiment->SetId(CId(44, ++m_reviewId));
            regiment->SetType(m_foot);
            regiment->SetStrength(CFixedPoint(1000));
            regiment->SetMorale(CFixedPoint(1000));
            army->AddSubUnit(std::move(regiment));
        }
        CArmy& made = *army;
        Country(tag).AddUnit(std::move(army));
        made.SetLocation(&P(at));
        made.SetPreviousProvince(&P(at == 3 ? 4 : 3));
        return made;
    }

    CSubUnitDefinition* m_foot = nullptr;
    uint32_t m_reviewId = 9000;
};

// A combat the manager already ended, ended once more (a battle's day that
// answers "over" after its war's peace ended it), must leave the battle its
// units started again in the province: the province is the only way a third
// army finds that battle.
TEST_F(CombatReviewTest, EndingAnEndedBattleAgainLeavesTheProvincesNewBattle) {
    CArmy& vel = ReviewArmy("VEL");
    CArmy& orm = ReviewArmy("ORM");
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
