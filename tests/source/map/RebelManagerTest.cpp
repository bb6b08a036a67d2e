// The rebels' one id counter: factions, their armies and regiments take ids
// of type 40 from it in the order made, and the game's saved counter is it.
#include <gtest/gtest.h>

#include <memory>

#include "data/ObjectId.h"
#include "game/GameState.h"
#include "map/RebelFaction.h"
#include "map/RebelManager.h"

namespace {

class RebelIdCounter : public ::testing::Test {
protected:
    void SetUp() override {
        SetGameState(&m_game);
        GetRebelManager().SetRebelIdCounter(1);
    }
    void TearDown() override {
        SetGameState(nullptr);
        GetRebelManager().SetRebelIdCounter(1);
    }
    CGameState m_game;
};

TEST_F(RebelIdCounter, FactionsAndArmiesShareOneCounterThatTheSaveSees) {
    CRebelManager& rebels = GetRebelManager();
    EXPECT_EQ(rebels.NewRebelId(), CId(40, 1));
    CRebelFaction& faction = m_game.AddRebelFaction(std::make_unique<CRebelFaction>());
    EXPECT_EQ(faction.GetId(), CId(40, 2));
    EXPECT_EQ(rebels.NewRebelId(), CId(40, 3));
    EXPECT_EQ(m_game.GetNextRebelNumber(), 4);
    // A saved counter is the manager's.
    m_game.SetNextRebelNumber(17);
    EXPECT_EQ(rebels.NewRebelId(), CId(40, 17));
}

TEST_F(RebelIdCounter, TheHighestNumberIsFollowedByOneAndABadCounterStartsAtOne) {
    CRebelManager& rebels = GetRebelManager();
    rebels.SetRebelIdCounter(0x7FFFFFFE);
    EXPECT_EQ(rebels.NewRebelId(), CId(40, 0x7FFFFFFE));
    EXPECT_EQ(rebels.NewRebelId(), CId(40, 1));
    rebels.SetRebelIdCounter(-3);
    EXPECT_EQ(rebels.NewRebelId(), CId(40, 1));
    EXPECT_EQ(rebels.GetRebelIdCounter(), 2);
}

}  // namespace
