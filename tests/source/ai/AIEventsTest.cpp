// The game events the agents hear of: the walk over an event's subscribers
// (the holder first, the front for plans, nodes appended or emptied during
// the walk), agents ending inside their callbacks or deleted while
// subscribed, and every entry point the world calls, each once per case.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ai/AIEventLists.h"
#include "ai/AIEvents.h"
#include "ai/CountryAI.h"
#include "commands/ConstructionCommands.h"
#include "map/ConstructionKinds.h"
#include "military/War.h"
#include "source/ai/AIWorld.h"

namespace {

class AIEventsTest : public CAIWorld {
protected:
    void TearDown() override {
        ClearGameWars();
        CAIWorld::TearDown();
    }
    CAIEventLists& Lists() { return m_game.GetAIEventLists(); }

    CWar* AddWar(std::vector<const char*> attackers, std::vector<const char*> defenders) {
        auto war = std::make_unique<CWar>();
        for (const char* tag : attackers) war->AddAttacker(Tag(tag));
        for (const char* tag : defenders) war->AddDefender(Tag(tag));
        return AddGameWar(std::move(war));
    }
    // VEL's opponent on this machine with a test king (started or not).
    CAITestKing& OpponentKing(bool started) {
        m_game.SetCountryController(Tag("VEL"), CONTROLLER_COMPUTER);
        m_game.StartAI();
        CCountryAI* opponent = nullptr;
        for (const auto& candidate : m_game.GetOpponents())
            if (candidate->GetTag() == Tag("VEL")) opponent = candidate.get();
        EXPECT_NE(opponent, nullptr);
        auto king = std::make_unique<CAITestKing>(m_log, "opponent", Tag("VEL"));
        if (started) king->Start();
        CAITestKing& made = *king;
        opponent->SetKing(std::move(king));
        return made;
    }
};

// An agent that acts inside its own callback of the joined-war event.
class CAIActingAgentBase : public CAIMinister {
public:
    using Action = std::function<void(CAIActingAgentBase&)>;
    CAIActingAgentBase(CAIAgent& king, Action action) : CAIMinister(king), m_action(std::move(action)) {}
    void OnJoinedWar(const CCountryTag&, const CCountryTag&) override {
        ++m_calls;
        if (m_action) m_action(*this);
    }
    int32_t m_calls = 0;

private:
    Action m_action;
};

}  // namespace

// --- the walk --------------------------------------------------------------------------------

// The unit's holder hears first, then the list from its head: plans stand
// at the front, other agents at the back. A holder that also subscribed is
// called twice.
TEST_F(AIEventsTest, TheHolderHearsFirstThenTheListFromTheHead) {
    CAITestKing& king = King();
    CAITestPlan& plan = Plan(king, king, "plan");
    CArmy& army = Army("VEL", "First", A, 1);
    king.TakeUnit(army);
    king.SubscribeToEvent(AI_EVENT_ARMY_MOVED, king.IsPlan());
    plan.SubscribeToEvent(AI_EVENT_ARMY_MOVED, plan.IsPlan());
    m_log.clear();
    NotifyArmyMoved(army);
    EXPECT_EQ(m_log, (AICallLog{"king army moved First", "plan army moved First", "king army moved First"}));
}

// No check for an existing entry: an agent subscribed twice is called
// twice; after one unsubscribe, once.
TEST_F(AIEventsTest, AnAgentSubscribedTwiceIsCalledTwice) {
    CAITestKing& king = King();
    king.SubscribeToEvent(AI_EVENT_JOINED_WAR, false);
    king.SubscribeToEvent(AI_EVENT_JOINED_WAR, false);
    NotifyJoinedWar(Tag("VEL"), Tag("ORM"));
    king.UnsubscribeEvent(AI_EVENT_JOINED_WAR);
    NotifyJoinedWar(Tag("VEL"), Tag("TAM"));
    EXPECT_EQ(m_log, (AICallLog{"king joined war VEL ORM", "king joined war VEL ORM", "king joined war VEL TAM"}));
}

// Firing a list of emptied nodes calls nobody and frees them all.
TEST_F(AIEventsTest, EmptiedNodesAreFreedByTheNextWalk) {
    CAITestKing& king = King();
    CAITestPlan& plan = Plan(king, king, "plan");
    king.SubscribeToEvent(AI_EVENT_LEFT_WAR, false);
    plan.SubscribeToEvent(AI_EVENT_LEFT_WAR, true);
    king.UnsubscribeEvent(AI_EVENT_LEFT_WAR);
    plan.UnsubscribeEvent(AI_EVENT_LEFT_WAR);
    EXPECT_EQ(Lists().GetNodeCount(AI_EVENT_LEFT_WAR), 2);
    EXPECT_EQ(Lists().CountSubscribers(AI_EVENT_LEFT_WAR), 0);
    m_log.clear();
    NotifyLeftWar(Tag("VEL"), Tag("ORM"));
    EXPECT_TRUE(m_log.empty());
    EXPECT_EQ(Lists().GetNodeCount(AI_EVENT_LEFT_WAR), 0);
}

// Agents appended during the walk are called in it; an agent leaving (or
// deleted) inside its callback only empties its node, and the walk goes on.
TEST_F(AIEventsTest, AgentsMayJoinLeaveOrEndInsideACallback) {
    CAITestKing& king = King();
    auto* joiner = new CAIActingAgentBase(king, [&king](CAIActingAgentBase&) {
        king.SubscribeToEvent(AI_EVENT_JOINED_WAR, false);
    });
    auto* leaver = new CAIActingAgentBase(king, [](CAIActingAgentBase& self) {
        self.UnsubscribeEvent(AI_EVENT_JOINED_WAR);
    });
    auto* ender = new CAIActingAgentBase(king, [](CAIActingAgentBase& self) { delete &self; });
    for (CAIAgent* agent : std::vector<CAIAgent*>{joiner, leaver, ender}) agent->SubscribeToEvent(AI_EVENT_JOINED_WAR, false);
    NotifyJoinedWar(Tag("VEL"), Tag("ORM"));
    EXPECT_EQ(joiner->m_calls, 1);
    EXPECT_EQ(leaver->m_calls, 1);
    EXPECT_EQ(m_log, (AICallLog{"king joined war VEL ORM"}));
    // The two emptied nodes stay until the next walk frees them.
    EXPECT_EQ(Lists().GetNodeCount(AI_EVENT_JOINED_WAR), 4);
    EXPECT_EQ(Lists().CountSubscribers(AI_EVENT_JOINED_WAR), 2);
    NotifyJoinedWar(Tag("VEL"), Tag("TAM"));
    EXPECT_EQ(leaver->m_calls, 1);
    EXPECT_EQ(joiner->m_calls, 2);
    EXPECT_EQ(Lists().GetNodeCount(AI_EVENT_JOINED_WAR), 3);
    delete joiner;
    delete leaver;
}

// An agent deleted while subscribed leaves no node a walk would call.
TEST_F(AIEventsTest, ADeletedAgentLeavesItsLists) {
    CAITestKing& king = King();
    auto* plan = new CAITestPlan(m_log, "plan", king, 27);
    plan->SubscribeToEvent(AI_EVENT_JOINED_WAR, true);
    plan->SubscribeToEvent(AI_EVENT_PROVINCE_LOST, true);
    delete plan;
    EXPECT_EQ(Lists().CountSubscribers(AI_EVENT_JOINED_WAR), 0);
    EXPECT_EQ(Lists().CountSubscribers(AI_EVENT_PROVINCE_LOST), 0);
    m_log.clear();
    NotifyJoinedWar(Tag("VEL"), Tag("ORM"));
    EXPECT_TRUE(m_log.empty());
}

// A walk started inside another walk of the same list frees no node: the
// outer walk stands on one.
TEST_F(AIEventsTest, AWalkInsideAWalkFreesNothing) {
    CAITestKing& king = King();
    CAIActingAgentBase* second = nullptr;
    int32_t depth = 0;
    auto* first = new CAIActingAgentBase(king, [&](CAIActingAgentBase&) {
        if (depth++ > 0) return;
        second->UnsubscribeEvent(AI_EVENT_JOINED_WAR);
        NotifyJoinedWar(Tag("VEL"), Tag("TAM"));
    });
    second = new CAIActingAgentBase(king, nullptr);
    first->SubscribeToEvent(AI_EVENT_JOINED_WAR, false);
    second->SubscribeToEvent(AI_EVENT_JOINED_WAR, false);
    NotifyJoinedWar(Tag("VEL"), Tag("ORM"));
    EXPECT_EQ(first->m_calls, 2);
    EXPECT_EQ(second->m_calls, 0);
    EXPECT_EQ(Lists().GetNodeCount(AI_EVENT_JOINED_WAR), 1);
    delete first;
    delete second;
}

// --- the entry points ------------------------------------------------------------------------

// A province changing owner tells its previous owner's subscribers, once;
// a province without owner before tells nobody.
TEST_F(AIEventsTest, AProvinceChangingOwnerIsLostByItsPreviousOwner) {
    CAITestKing& king = King();
    king.SubscribeToEvent(AI_EVENT_PROVINCE_LOST, false);
    P(F).SetOwner(CCountryTag(), CKT7Date(), false, false);
    m_log.clear();
    P(F).ChangeOwner(Tag("ORM"), m_game.GetCurrentDate(), false);
    EXPECT_TRUE(m_log.empty());
    P(B).ChangeOwner(Tag("ORM"), m_game.GetCurrentDate(), false);
    EXPECT_EQ(m_log, (AICallLog{"king lost VEL 2"}));
}

// A completed military construction and the create_unit command announce
// the unit as created, then as arrived; the opponent's king takes it once
// started (and as its holder hears first of the arrival), and the
// subscribers hear of it either way.
TEST_F(AIEventsTest, NewUnitsAreAnnouncedAndGoToAStartedKing) {
    const struct {
        const char* name;
        bool navy;
        bool construction;
        bool kingStarted;
        AICallLog log;
    } cases[] = {
        {"raised army", false, true, true,
         {"watcher army created New", "opponent add army New", "opponent army moved New", "watcher army moved New"}},
        {"raised navy, king not started", true, true, false,
         {"watcher navy created New", "watcher navy moved New"}},
        {"created army, king not started", false, false, false,
         {"watcher army created New", "watcher army moved New"}},
        {"created navy", true, false, true,
         {"watcher navy created New", "opponent add navy New", "opponent navy moved New", "watcher navy moved New"}},
    };
    int32_t number = 100;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_game.ClearOpponents();
        CAITestKing& opponent = OpponentKing(c.kingStarted);
        CAITestKing watcher(m_log, "watcher", Tag("VEL"));
        watcher.Start();
        for (int32_t event : {AI_EVENT_ARMY_CREATED, AI_EVENT_NAVY_CREATED, AI_EVENT_ARMY_MOVED, AI_EVENT_NAVY_MOVED})
            watcher.SubscribeToEvent(event, false);
        ++number;
        const CId id(43, number);
        if (c.construction) {
            auto owned = std::make_unique<CMilitaryConstruction>();
            CMilitaryConstruction* construction = owned.get();
            construction->SetBuiltType(c.navy ? m_warship : m_foot);
            construction->SetIds(id, CId(43, number + 1000));
            construction->SetCountry(Tag("VEL"));
            P(A).AddConstruction(std::move(owned));
            m_log.clear();
            construction->OnComplete();
            P(A).DestroyConstruction(construction);
        } else {
            m_log.clear();
            CCreateUnitCommand command(Tag("VEL"), id, A, c.navy, false);
            command.Execute();
        }
        CUnit* unit = CAIAgent::FindUnitById(id);
        ASSERT_NE(unit, nullptr);
        // The unit's generated name reads "New" in the log.
        const std::string name = unit->GetName();
        for (std::string& line : m_log)
            if (line.size() > name.size() && line.compare(line.size() - name.size(), name.size(), name) == 0)
                line = line.substr(0, line.size() - name.size()) + "New";
        EXPECT_EQ(m_log, c.log);
        EXPECT_EQ(unit->GetAIAgent(), c.kingStarted ? &opponent : nullptr);
        for (int32_t event : {AI_EVENT_ARMY_CREATED, AI_EVENT_NAVY_CREATED, AI_EVENT_ARMY_MOVED, AI_EVENT_NAVY_MOVED})
            watcher.UnsubscribeEvent(event);
        m_log.clear();
    }
}

// DeleteUnit tells the holder, which sees the unit already without it, and
// then the subscribers, for an army and a navy.
TEST_F(AIEventsTest, DeletingAUnitTellsItsHolderThenTheSubscribers) {
    CAITestKing& king = King();
    CAITestPlan& plan = Plan(king, king, "plan");
    CArmy& army = Army("VEL", "Host", A, 1);
    CNavy& navy = Navy("VEL", "Fleet", S, 2, {m_warship});
    plan.TakeUnit(army);
    plan.TakeUnit(navy);
    king.SubscribeToEvent(AI_EVENT_ARMY_DELETED, false);
    king.SubscribeToEvent(AI_EVENT_NAVY_DELETED, false);
    m_log.clear();
    m_game.DeleteUnit(army);
    m_game.DeleteUnit(navy);
    EXPECT_EQ(m_log, (AICallLog{"plan remove army Host free", "king army deleted Host", "plan remove navy Fleet free",
                                "king navy deleted Fleet"}));
    EXPECT_TRUE(plan.GetArmies()->empty());
    EXPECT_TRUE(plan.GetNavies()->empty());
}

// Joining a war tells the subscribers once per new enemy, leaving it once
// per former enemy.
TEST_F(AIEventsTest, JoiningAndLeavingAWarIsToldOncePerEnemy) {
    CWar* war = AddWar({"VEL"}, {"ORM", "TAM"});
    CAITestKing& king = King();
    king.SubscribeToEvent(AI_EVENT_JOINED_WAR, false);
    king.SubscribeToEvent(AI_EVENT_LEFT_WAR, false);
    m_log.clear();
    war->AddAttacker(Tag("KAL"));
    war->RemoveAttacker(Tag("KAL"));
    war->RemoveDefender(Tag("TAM"));
    EXPECT_EQ(m_log, (AICallLog{"king joined war KAL ORM", "king joined war KAL TAM", "king left war KAL ORM",
                                "king left war KAL TAM", "king left war TAM VEL"}));
}

// Starting the opponents tells them of every attacker against every
// defender of the wars under way.
TEST_F(AIEventsTest, StartingTheOpponentsTellsThemOfTheWarsUnderWay) {
    AddWar({"VEL"}, {"ORM"});
    AddWar({"TAM"}, {"KAL", "PIR"});
    CAITestKing& king = King();
    king.SubscribeToEvent(AI_EVENT_JOINED_WAR, false);
    m_log.clear();
    m_game.StartAI();
    EXPECT_EQ(m_log, (AICallLog{"king joined war VEL ORM", "king joined war TAM KAL", "king joined war TAM PIR"}));
}

// No game, no lists: the holder still hears of its unit.
TEST_F(AIEventsTest, WithoutAGameOnlyTheHolderHears) {
    CAITestKing& king = King();
    CArmy& army = Army("VEL", "First", A, 1);
    king.TakeUnit(army);
    king.SubscribeToEvent(AI_EVENT_ARMY_MOVED, false);
    SetGameState(nullptr);
    m_log.clear();
    NotifyArmyMoved(army);
    SetGameState(&m_game);
    EXPECT_EQ(m_log, (AICallLog{"king army moved First"}));
}
