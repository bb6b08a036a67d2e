// The combat manager: a unit coming to rest joins, fights or takes the
// province; an ended combat sends each unit left in its province round
// once more; a peace ends the battles it leaves without enemies; the day
// steps only the combats it began with; a deleted unit leaves its battle.
//
// The strip A..H (ids 1..8) over the sea S (9): VEL holds A to C, ORM D to
// H, at war. Fights happen in D (4).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "country/MessageHandler.h"
#include "rules/Building.h"
#include "source/military/CombatWorld.h"

namespace {

constexpr int32_t kManagerProvince = CCombatWorld::kBattleProvince;

class CombatManagerTest : public CCombatWorld {
protected:
    CombatManagerTest() : CCombatWorld(1200) {}

    void SetUp() override {
        CCombatWorld::SetUp();
        m_foot = AddUnitType("managerfoot", 1, kPlainFoot);
        Read("PROVINCELOST = { log = yes }\r\nATTACKTHEM = { log = yes }\r\nATTACKUS = { log = yes }\r\n",
             [](CReader& r) { GetMessageHandler()->ReadMessageTypes(r); });
        StartStream(3);
    }

    CCombatManager& Manager() { return m_game.GetCombatManager(); }
    // The province gets a fort, in force at once.
    void Fortify(int32_t id) {
        P(id).AddBuilding(Building("fort"), false);
        P(id).UpdateModifiers();
    }

    // The battle the manager started in D between the two.
    std::shared_ptr<CCombat> Start(CUnit& attacker, CUnit& defender) {
        Manager().StartCombat(P(kManagerProvince), COMBAT_LAND, attacker, &defender);
        return P(kManagerProvince).GetCombat();
    }
    std::vector<const CMessage*> Messages(const char* type) const {
        std::vector<const CMessage*> out;
        for (const CMessage& message : m_messages.GetMessages())
            if (message.GetType() == FindMessageType(type)) out.push_back(&message);
        return out;
    }
    static bool OnSide(const CCombatant& side, const CSubUnit* subUnit) {
        const auto& land = static_cast<const CLandCombatant&>(side);
        for (int32_t slot = 0; slot < CLandCombatant::kSlotCount; ++slot)
            if (land.GetFrontSlot(slot) == subUnit || land.GetBackSlot(slot) == subUnit) return true;
        for (const auto* list : {&land.GetReserves(), &land.GetRetreat()})
            for (const CSubUnit* held : *list)
                if (held == subUnit) return true;
        return false;
    }

};

// A unit arriving where a battle runs joins it when hostile to exactly one
// side; otherwise, with an enemy at hand, it starts no second battle.
TEST_F(CombatManagerTest, AnArrivingUnitJoinsOrStaysOut) {
    struct SCase {
        const char* name;
        bool warWithVel;
        bool warWithOrm;
        bool joins;
    };
    const SCase cases[] = {
        {"hostile to the defender", false, true, true},
        {"hostile to both", true, true, false},
    };
    for (const SCase& c : cases) {
        SetAtWar(Tag("TAM"), Tag("VEL"), c.warWithVel);
        SetAtWar(Tag("TAM"), Tag("ORM"), c.warWithOrm);
        CArmy& vel = FootArmy("VEL", 2);
        CArmy& orm = FootArmy("ORM", 2);
        const std::shared_ptr<CCombat> battle = Start(vel, orm);
        ASSERT_TRUE(battle) << c.name;
        CArmy& tam = FootArmy("TAM", 1);
        Manager().HandleUnitInProvince(tam, P(kManagerProvince));
        EXPECT_EQ(battle->GetAttacker().GetUnits().Contains(&tam), c.joins) << c.name;
        EXPECT_EQ(tam.GetBattle(), c.joins ? battle : nullptr) << c.name;
        EXPECT_EQ(Manager().GetCombats().size(), 1u) << c.name;
        EXPECT_EQ(P(kManagerProvince).GetCombat(), battle) << c.name;
        Manager().RemoveCombat(battle);
    }
}

// An army alone in an enemy land without a fort takes it, and the player
// who held it hears PROVINCELOST; behind a fort it lays siege instead and
// the province stays its holder's.
TEST_F(CombatManagerTest, AnUndefendedProvinceIsTakenUnlessFortified) {
    m_game.SetCountryController(Tag("ORM"), CONTROLLER_LOCAL_HUMAN);
    ASSERT_EQ(m_game.GetPlayerTag(), Tag("ORM"));
    struct SCase {
        const char* name;
        int32_t province;
        bool fort;
        bool taken;
    };
    const SCase cases[] = {{"open land", 5, false, true}, {"a fort", 6, true, false}};
    for (const SCase& c : cases) {
        m_messages.Clear();
        if (c.fort) Fortify(c.province);
        ASSERT_EQ(P(c.province).GetFortLevel() != 0, c.fort) << c.name;
        CArmy& vel = FootArmy("VEL", 1, 1000, c.province);
        Manager().HandleUnitInProvince(vel, P(c.province));
        EXPECT_EQ(P(c.province).GetControllerTag(), c.taken ? Tag("VEL") : Tag("ORM")) << c.name;
        EXPECT_EQ(Manager().GetCombats().size(), c.fort ? 1u : 0u) << c.name;
        EXPECT_EQ(vel.IsSieging(), c.fort) << c.name;
        EXPECT_EQ(P(c.province).GetSiege() != nullptr, c.fort) << c.name;
        const std::vector<const CMessage*> lost = Messages("PROVINCELOST");
        ASSERT_EQ(lost.size(), c.taken ? 1u : 0u) << c.name;
        if (c.taken) {
            EXPECT_EQ(lost[0]->GetFirstTag(), Tag("ORM"));
            EXPECT_EQ(lost[0]->GetProvince(), &P(c.province));
        }
    }
}

// A siege starts only when every condition holds: an army at rest, strong
// enough, hostile to the holder of a fort it does not hold, and no battle in
// the province.
TEST_F(CombatManagerTest, ASiegeStartsOnlyWhenEveryConditionHolds) {
    constexpr int32_t kFort = 6;
    Fortify(kFort);
    struct SCase {
        const char* name;
        const char* owner;
        int32_t at;
        int32_t expected;
    };
    const SCase cases[] = {
        {"all hold", "VEL", kFort, COMBAT_SIEGE},   {"on the march", "VEL", kFort, COMBAT_NONE},
        {"stranded", "VEL", kFort, COMBAT_NONE},    {"retreating", "VEL", kFort, COMBAT_NONE},
        {"no fort", "VEL", 5, COMBAT_NONE},         {"its own fort", "ORM", kFort, COMBAT_NONE},
        {"not at war", "TAM", kFort, COMBAT_NONE},  {"the holder's friend", "VEL", kFort, COMBAT_NONE},
        {"a battle there", "VEL", kFort, COMBAT_NONE}, {"no men", "VEL", kFort, COMBAT_NONE},
    };
    for (const SCase& c : cases) {
        const std::string name = c.name;
        CArmy& army = FootArmy(c.owner, 1, name == "no men" ? 0 : 1000, c.at);
        if (name == "on the march") army.SetPath(std::vector<int32_t>{7});
        if (name == "stranded") army.SetStranded(true);
        if (name == "retreating") army.SetRetreating(true);
        if (name == "the holder's friend") army.SetFriendTag(Tag("ORM"));
        std::shared_ptr<CLandCombat> battle;
        if (name == "a battle there") {
            battle = std::make_shared<CLandCombat>();
            P(c.at).SetCombat(battle);
        }
        EXPECT_EQ(Manager().CheckSiege(P(c.at), army), c.expected) << c.name;
        EXPECT_EQ(Manager().PickFight(P(c.at), army), c.expected) << c.name;
        EXPECT_EQ(army.IsSieging(), c.expected == COMBAT_SIEGE) << c.name;
        if (battle) P(c.at).ClearCombat();
        while (!Manager().GetCombats().empty()) Manager().RemoveCombat(Manager().GetCombats().front());
        army.SetPath(std::vector<int32_t>{});
        army.SetStranded(false);
        army.SetRetreating(false);
        army.SetLocation(&P(1));
    }
}

// Two enemy fleets meeting at sea start a naval battle, the newcomer
// attacking.
TEST_F(CombatManagerTest, EnemyFleetsAtSeaFightANavalBattle) {
    CNavy& orm = Fleet("ORM");
    CNavy& vel = Fleet("VEL");
    EXPECT_EQ(Manager().PickFight(P(kSea), vel), COMBAT_NAVAL);
    const std::shared_ptr<CCombat> battle = P(kSea).GetCombat();
    ASSERT_NE(battle, nullptr);
    EXPECT_EQ(battle->GetKind(), COMBAT_NAVAL);
    EXPECT_TRUE(battle->GetAttacker().GetUnits().Contains(&vel));
    EXPECT_TRUE(battle->GetDefender().GetUnits().Contains(&orm));
    Manager().RemoveCombat(battle);
}

// The end of a combat sends each unit left in its province round once: a
// winner facing another enemy there starts a new battle the same day, and
// the enemy it drew in, visited after it, stays in that battle.
TEST_F(CombatManagerTest, AnEndedCombatSendsTheWinnerRoundAgain) {
    SetAtWar(Tag("TAM"), Tag("VEL"), true);
    SetAtWar(Tag("TAM"), Tag("ORM"), true);
    CArmy& vel = FootArmy("VEL", 2);
    CArmy& orm = FootArmy("ORM", 2);
    const std::shared_ptr<CCombat> battle = Start(vel, orm);
    ASSERT_TRUE(battle);
    // Hostile to both sides, so it stands aside.
    CArmy& tam = FootArmy("TAM", 2);
    Manager().HandleUnitInProvince(tam, P(kManagerProvince));
    ASSERT_FALSE(tam.IsInBattle());
    // The loser gone (its side's last unit: the battle is settled).
    m_game.DeleteUnit(orm);
    ASSERT_TRUE(battle->HasEnded());
    Manager().EndCombat(battle);
    ASSERT_EQ(Manager().GetCombats().size(), 1u);
    const std::shared_ptr<CCombat> next = Manager().GetCombats()[0];
    EXPECT_NE(next, battle);
    EXPECT_EQ(P(kManagerProvince).GetCombat(), next);
    EXPECT_TRUE(next->GetAttacker().GetUnits().Contains(&vel));
    EXPECT_TRUE(next->GetDefender().GetUnits().Contains(&tam));
    EXPECT_EQ(tam.GetBattle(), next);
    EXPECT_FALSE(next->HasEnded());
    EXPECT_EQ(next->GetDuration(), 0);
}

// A peace between the two sides (the war link gone) ends their battle.
TEST_F(CombatManagerTest, APeaceEndsTheBattleBetweenTheTwo) {
    CArmy& vel = FootArmy("VEL", 2);
    CArmy& orm = FootArmy("ORM", 2);
    ASSERT_TRUE(Start(vel, orm));
    SetAtWar(Tag("VEL"), Tag("ORM"), false);
    Manager().OnCountryChanged(Country("VEL"));
    EXPECT_TRUE(Manager().GetCombats().empty());
    EXPECT_FALSE(P(kManagerProvince).HasCombat());
    EXPECT_FALSE(vel.IsInBattle());
    EXPECT_FALSE(orm.IsInBattle());
}

// The day walks the combats it began with: a battle started in the pass
// (the overrun's winner meeting another enemy) steps first the next day.
TEST_F(CombatManagerTest, TheDayStepsOnlyTheCombatsItBeganWith) {
    SetAtWar(Tag("TAM"), Tag("VEL"), true);
    SetAtWar(Tag("TAM"), Tag("ORM"), true);
    CArmy& vel = FootArmy("VEL", 10);
    CArmy& orm = FootArmy("ORM", 1, 500);
    const std::shared_ptr<CCombat> battle = Start(vel, orm);
    ASSERT_TRUE(battle);
    CArmy& tam = FootArmy("TAM", 3);
    Manager().HandleUnitInProvince(tam, P(kManagerProvince));
    ASSERT_FALSE(tam.IsInBattle());
    Manager().DailyUpdate();
    // Overrun on its first day; the winner and the bystander meet.
    ASSERT_TRUE(battle->HasEnded());
    ASSERT_EQ(Manager().GetCombats().size(), 1u);
    const std::shared_ptr<CCombat> next = Manager().GetCombats()[0];
    EXPECT_NE(next, battle);
    EXPECT_EQ(next->GetDuration(), 0);
    EXPECT_EQ(next->GetDay(), -1);
    Manager().DailyUpdate();
    EXPECT_EQ(next->GetDuration(), 1);
}

// A unit deleted in battle leaves its side with all its regiments; the
// last unit of a side deleted ends the battle, and the province's combat
// goes when the manager steps.
TEST_F(CombatManagerTest, ADeletedUnitLeavesItsBattle) {
    CArmy& vel = FootArmy("VEL", 3);
    CArmy& vel2 = FootArmy("VEL", 3);
    CArmy& orm = FootArmy("ORM", 4);
    const std::shared_ptr<CCombat> battle = Start(vel, orm);
    ASSERT_TRUE(battle);
    ASSERT_TRUE(battle->GetAttacker().GetUnits().Contains(&vel2));
    std::vector<const CSubUnit*> regiments(vel2.GetSubUnits().begin(), vel2.GetSubUnits().end());
    bool placed = false;
    for (const CSubUnit* regiment : regiments) placed = placed || OnSide(battle->GetAttacker(), regiment);
    ASSERT_TRUE(placed);

    m_game.DeleteUnit(vel2);
    EXPECT_EQ(battle->GetAttacker().GetUnits().GetCount(), 1);
    for (const CSubUnit* regiment : regiments) EXPECT_FALSE(OnSide(battle->GetAttacker(), regiment));
    EXPECT_FALSE(battle->HasEnded());

    m_game.DeleteUnit(orm);
    EXPECT_TRUE(battle->HasEnded());
    EXPECT_TRUE(battle->GetEndFigures().attackerWon);
    EXPECT_TRUE(battle->GetDefender().GetUnits().IsEmpty());
    Manager().DailyUpdate();
    EXPECT_TRUE(Manager().GetCombats().empty());
    EXPECT_FALSE(P(kManagerProvince).HasCombat());
    EXPECT_FALSE(vel.IsInBattle());
}

// A besieger deleted (merged into another army, say) leaves the siege
// whatever the links say: also when its own link to the siege is gone (it
// was sent on, or joined another) and when the province no longer names the
// siege but the manager still runs it. The siege's next day neither reads
// it nor counts it.
TEST_F(CombatManagerTest, ADeletedBesiegerLeavesTheSiege) {
    constexpr int32_t kFort = 6;
    Fortify(kFort);
    const struct {
        const char* name;
        bool unitLink;
        bool provinceLink;
    } cases[] = {{"both links", true, true}, {"the unit's link gone", false, true}, {"neither link", false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CArmy& first = FootArmy("VEL", 1, 1000, kFort);
        CArmy& second = FootArmy("VEL", 1, 1000, kFort);
        Manager().HandleUnitInProvince(first, P(kFort));
        Manager().HandleUnitInProvince(second, P(kFort));
        const std::shared_ptr<CSiegeCombat> siege = second.GetSiege();
        ASSERT_NE(siege, nullptr);
        ASSERT_EQ(P(kFort).GetSiege(), siege.get());
        ASSERT_EQ(siege->GetAttacker().GetUnits().GetCount(), 2);
        if (!c.unitLink) second.ClearSiege();
        if (!c.provinceLink) P(kFort).OnSiegeEnded();

        m_game.DeleteUnit(second);
        EXPECT_EQ(siege->GetAttacker().GetUnits().GetCount(), 1);
        EXPECT_FALSE(siege->GetAttacker().GetUnits().Contains(&second));
        Manager().DailyUpdate();
        EXPECT_EQ(siege->GetAttacker().GetUnits().GetCount(), 1);
        m_game.DeleteUnit(first);
        EXPECT_TRUE(siege->GetAttacker().GetUnits().IsEmpty());
        while (!Manager().GetCombats().empty()) Manager().RemoveCombat(Manager().GetCombats().front());
        P(kFort).OnSiegeEnded();
    }
}

}  // namespace
