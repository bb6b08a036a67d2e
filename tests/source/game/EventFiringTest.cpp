#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "commands/SelectEventOptionCommand.h"
#include "data/Keywords.h"
#include "game/EventFiring.h"
#include "game/GameState.h"
#include "ingame/EventWindow.h"
#include "ostrevainelib/data/DataTestSupport.h"
#include "script/Event.h"
#include "script/EventManager.h"
#include "source/commands/CommandWorld.h"
#include "support/RecordingSession.h"

TEST(EventChoiceTest, WeightsShareOutAHundredDraws) {
    const struct {
        const char* name;
        std::vector<float> weights;
        int32_t r;
        int32_t option;
    } cases[] = {
        // 1, 1, 1: the sums are 33, 66, 99.
        {"thirds r0", {1, 1, 1}, 0, 0},
        {"thirds r33", {1, 1, 1}, 33, 0},
        {"thirds r34", {1, 1, 1}, 34, 1},
        {"thirds r66", {1, 1, 1}, 66, 1},
        {"thirds r67", {1, 1, 1}, 67, 2},
        {"thirds r99", {1, 1, 1}, 99, 2},
        // Seven equal weights reach 98: 99 falls back to option 0.
        {"sevenths r98", {1, 1, 1, 1, 1, 1, 1}, 98, 6},
        {"sevenths r99", {1, 1, 1, 1, 1, 1, 1}, 99, 0},
        // A zero weight first: acc 0 is still reached by r 0.
        {"zero first r0", {0, 1}, 0, 0},
        {"zero first r1", {0, 1}, 1, 1},
        {"all zero", {0, 0, 0}, 50, 0},
        {"no options", {}, 10, 0},
        {"negative total", {-1, -2}, 10, 0},
        // A negative weight beside a bigger one cannot overflow the sum.
        {"huge shares", {1e30f, -9.99e29f}, 99, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ChooseEventOption(c.weights, c.r), c.option);
    }
}

namespace {

// The firing side on the command world: VEL is the local human's, ORM a
// computer opponent's; the screen posts through a recording session.
class EventFiringWorld : public CCommandWorld {
protected:
    void SetUp() override {
        CCommandWorld::SetUp();
        Own("VEL", {1, 2, 3});
        Own("ORM", {4, 5});
        m_screen.SetSession(m_session.Get());
        m_game.ClearControllers();
        // Every country of the table to the computer first.
        m_game.SetCountryController(Tag("KAL"), CONTROLLER_COMPUTER);
        m_game.AddPlayer("A", 1);
        m_game.FindPlayer(1).tag = Tag("VEL");
        m_game.FindPlayer(1).primaryLocal = true;
        m_game.SetCountryController(Tag("VEL"), CONTROLLER_LOCAL_HUMAN);
        m_game.StartAI();
        EXPECT_TRUE(ReadFromText(m_event, "title = \"T\" desc = \"D\" option = { name = \"A\" } option = { name = \"B\" } "
                                          "option = { name = \"C\" ai_chance = { factor = 2 } }")
                        .empty());
    }
    void TearDown() override {
        SetEventChoiceDraw(nullptr);
        m_screen.SetSession(nullptr);
        m_game.ClearOpponents();
        CCommandWorld::TearDown();
    }

    CRecordingSession m_session;
    CEvent m_event{4711};
};

}  // namespace

TEST_F(EventFiringWorld, TheComputerPostsItsChoiceThroughTheOutbox) {
    ASSERT_TRUE(m_game.HasAI(Tag("ORM")));
    // Weights 1, 1, 2: the sums 25, 50, 100; r = 51 takes option 2.
    SetEventChoiceDraw([] { return 151; });
    CEventScope scope(20451);
    scope.SetCountry(Tag("ORM"));
    GetEventManager().Fire(m_event, scope);
    ASSERT_EQ(m_session.GetPostedCommands().size(), 1u);
    const auto* command = dynamic_cast<const CSelectEventOptionCommand*>(m_session.GetPostedCommands()[0].get());
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->GetOption(), 2);
    EXPECT_EQ(command->GetScope().GetSeed(), 20451);
    EXPECT_EQ(m_screen.GetUpdateableCount(), 0u);
}

TEST_F(EventFiringWorld, ThePlayerGetsOneWindowPerEvent) {
    CEventScope scope(20451);
    scope.SetCountry(Tag("VEL"));
    GetEventManager().Fire(m_event, scope);
    EXPECT_EQ(m_screen.GetUpdateableCount(), 1u);
    EXPECT_TRUE(m_screen.IsEventShown(&m_event));
    // Fired again while its window is open: no second window.
    GetEventManager().Fire(m_event, scope);
    EXPECT_EQ(m_screen.GetUpdateableCount(), 1u);
    EXPECT_TRUE(m_session.GetPostedCommands().empty());
    // Another machine's human: neither a window nor a command here.
    m_game.ClearOpponents();
    m_game.SetCountryController(Tag("TAM"), CONTROLLER_REMOTE_HUMAN);
    scope.SetCountry(Tag("TAM"));
    GetEventManager().Fire(m_event, scope);
    EXPECT_EQ(m_screen.GetUpdateableCount(), 1u);
    EXPECT_TRUE(m_session.GetPostedCommands().empty());
}
