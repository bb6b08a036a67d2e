// The combat model: who joins which side, the only attacker leaving, the
// saved form read back through the manager (and what the read passes over),
// the place of a battle, and the texts.
//
// The strip A..H (ids 1..8) over the sea S (9): VEL holds A to C, ORM D to
// H. Battles are fought in D (4).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/Blob.h"
#include "core/MemoryFile.h"
#include "data/Reader.h"
#include "data/Writer.h"
#include "map/RebelFaction.h"
#include "source/military/CombatWorld.h"
#include "support/LogCapture.h"

namespace {

constexpr int32_t kModelProvince = CCombatWorld::kBattleProvince;

class CombatModelTest : public CCombatWorld {
protected:
    void SetUp() override {
        CCombatWorld::SetUp();
        m_foot = AddUnitType("modelfoot", 1, kPlainFoot);
    }
    void TearDown() override {
        m_held.clear();
        CCombatWorld::TearDown();
    }

    CCombatManager& Manager() { return m_game.GetCombatManager(); }

    // A battle held by the test (not listed by the manager), in D.
    CLandCombat& Battle(CUnit& attacker, CUnit& defender) {
        auto battle = std::make_shared<CLandCombat>();
        m_held.push_back(battle);
        battle->Setup();
        battle->SetLocation(&P(kModelProvince));
        battle->AddAttackerUnit(attacker);
        battle->AddDefenderUnit(&defender);
        return *battle;
    }

    static std::string WriteManager(const CCombatManager& manager) {
        CBlob output;
        {
            CWriter writer(std::make_unique<CMemoryFile>(output, true, CFile::KIND_TEXT));
            writer.WriteTopLevel(manager);
        }
        return std::string(reinterpret_cast<const char*>(output.GetData()), output.GetSize());
    }
    // The block read as the game state reads its combat row.
    void ReadManager(const std::string& text) {
        Read(text, [this](CReader& r) { Manager().Read(r); });
    }
    static std::string IdText(const CId& id) {
        return "{ id = " + std::to_string(id.GetNumber()) + " type = " + std::to_string(id.GetType()) + " }";
    }
    static CSubUnit* First(CUnit& unit) { return *unit.GetSubUnits().begin(); }

    std::vector<std::shared_ptr<CCombat>> m_held;
};

// A newcomer joins the side it is hostile to, and only when it is hostile
// to exactly one of the two.
TEST_F(CombatModelTest, AUnitJoinsOnlyWhenHostileToExactlyOneSide) {
    struct SCase {
        const char* name;
        bool warWithVel;
        bool warWithOrm;
        int32_t side;  // 0 none, 1 attacker, 2 defender
    };
    const SCase cases[] = {
        {"hostile to both", true, true, 0},
        {"hostile to neither", false, false, 0},
        {"hostile to the defender", false, true, 1},
        {"hostile to the attacker", true, false, 2},
    };
    for (const SCase& c : cases) {
        SetAtWar(Tag("TAM"), Tag("VEL"), c.warWithVel);
        SetAtWar(Tag("TAM"), Tag("ORM"), c.warWithOrm);
        CArmy& vel = FootArmy("VEL", 1);
        CArmy& orm = FootArmy("ORM", 1);
        CLandCombat& battle = Battle(vel, orm);
        CArmy& tam = FootArmy("TAM", 1);
        EXPECT_EQ(battle.JoinUnit(tam), c.side != 0) << c.name;
        EXPECT_EQ(battle.GetAttacker().GetUnits().Contains(&tam), c.side == 1) << c.name;
        EXPECT_EQ(battle.GetDefender().GetUnits().Contains(&tam), c.side == 2) << c.name;
        EXPECT_EQ(tam.GetBattle().get(), c.side != 0 ? &battle : nullptr) << c.name;
        battle.End();
    }
}

// A siege takes an idle enemy of the fort's holder, not one on the march,
// not one besieging elsewhere, not a friend.
TEST_F(CombatModelTest, ASiegeRefusesMovingAndBusyUnits) {
    auto elsewhere = std::make_shared<CSiegeCombat>();
    elsewhere->Setup();
    struct SCase {
        const char* name;
        const char* owner;
        bool moving;
        bool besieging;
        bool joins;
    };
    const SCase cases[] = {
        {"idle enemy", "VEL", false, false, true},
        {"marching enemy", "VEL", true, false, false},
        {"enemy besieging elsewhere", "VEL", false, true, false},
        {"the holder's own", "ORM", false, false, false},
    };
    for (const SCase& c : cases) {
        auto siege = std::make_shared<CSiegeCombat>();
        m_held.push_back(siege);
        siege->Setup();
        siege->SetLocation(&P(5));
        CArmy& army = FootArmy(c.owner, 1, 1000, 5);
        if (c.moving) army.SetPath(std::vector<int32_t>{6});
        if (c.besieging) army.SetSiege(elsewhere);
        EXPECT_EQ(siege->JoinUnit(army), c.joins) << c.name;
        EXPECT_EQ(siege->GetAttacker().GetUnits().Contains(&army), c.joins) << c.name;
        if (c.besieging) {
            EXPECT_EQ(army.GetSiege(), elsewhere) << c.name;
        }
    }
}

// The only unit of a side leaving ends the battle with that side beaten;
// the attacker's count is read first, so one against one the attacker
// leaving loses the battle for the attackers.
TEST_F(CombatModelTest, TheOnlyUnitOfASideLeavingLosesTheBattle) {
    struct SCase {
        const char* name;
        int32_t attackers;
        int32_t defenders;
        bool attackerLeaves;
        bool ended;
        bool attackerWon;
    };
    const SCase cases[] = {
        {"one against one, the attacker leaves", 1, 1, true, true, false},
        {"one against one, the defender leaves", 1, 1, false, true, true},
        {"one of two attackers leaves", 2, 1, true, false, false},
        {"the only attacker leaves two defenders", 1, 2, true, true, false},
    };
    for (const SCase& c : cases) {
        CArmy& vel = FootArmy("VEL", 1);
        CArmy& orm = FootArmy("ORM", 1);
        CLandCombat& battle = Battle(vel, orm);
        for (int32_t i = 1; i < c.attackers; ++i) battle.AddAttackerUnit(FootArmy("VEL", 1));
        for (int32_t i = 1; i < c.defenders; ++i) battle.AddDefenderUnit(&FootArmy("ORM", 1));
        CArmy& leaving = c.attackerLeaves ? vel : orm;
        battle.RemoveUnit(leaving, false);
        EXPECT_EQ(battle.HasEnded(), c.ended) << c.name;
        if (c.ended) {
            EXPECT_EQ(battle.GetEndFigures().attackerWon, c.attackerWon) << c.name;
        }
        EXPECT_FALSE(leaving.IsInBattle()) << c.name;
        EXPECT_FALSE(battle.GetAttacker().GetUnits().Contains(&leaving)) << c.name;
        EXPECT_FALSE(battle.GetDefender().GetUnits().Contains(&leaving)) << c.name;
        battle.End();
    }
}

// A battle the manager started, in its rows with reserves, written, read
// into a fresh manager as a save is, written again: the same bytes; a
// retreat row read back is kept and written in turn.
TEST_F(CombatModelTest, TheSavedFormReadsBackByteIdentical) {
    CArmy& vel = FootArmy("VEL", 12);
    CArmy& orm = FootArmy("ORM", 5);
    Manager().StartCombat(P(kModelProvince), COMBAT_LAND, vel, &orm);
    ASSERT_EQ(Manager().GetCombats().size(), 1u);
    ASSERT_EQ(Land(Manager().GetCombats()[0]->GetAttacker()).GetReserves().size(), 2u);
    const std::string first = WriteManager(Manager());
    for (const char* part : {"land_combat={", "front={", "back={", "reserves={", "terrain="})
        EXPECT_NE(first.find(part), std::string::npos) << part;

    Manager().Clear();
    ASSERT_FALSE(vel.IsInBattle());
    ASSERT_FALSE(P(kModelProvince).HasCombat());
    ReadManager(first);
    ASSERT_EQ(Manager().GetCombats().size(), 1u);
    EXPECT_EQ(WriteManager(Manager()), first);
    const CCombat& read = *Manager().GetCombats()[0];
    EXPECT_EQ(vel.GetBattle().get(), &read);
    EXPECT_EQ(orm.GetBattle().get(), &read);
    EXPECT_EQ(P(kModelProvince).GetCombat().get(), &read);

    // A regiment of the attacker falling back, written after the reserves.
    const size_t attacker = first.find("attacker={");
    const size_t back = first.find("back={", attacker);
    std::string withRetreat = first;
    withRetreat.insert(back, "retreat=" + IdText(First(vel)->GetId()) + "\r\n");
    Manager().Clear();
    ReadManager(withRetreat);
    ASSERT_EQ(Manager().GetCombats().size(), 1u);
    EXPECT_EQ(Land(Manager().GetCombats()[0]->GetAttacker()).GetRetreat(), std::vector<CSubUnit*>{First(vel)});
    const std::string second = WriteManager(Manager());
    EXPECT_NE(second.find("retreat={"), std::string::npos);
    Manager().Clear();
    ReadManager(second);
    EXPECT_EQ(WriteManager(Manager()), second);
}

// What does not fit its side is passed over with an Error line and leaves
// no pointer behind: a unit id naming no unit, a unit of the wrong kind, a
// slot outside 0..31, a row or reserve subunit of the other side.
TEST_F(CombatModelTest, TheReadPassesOverWhatDoesNotFit) {
    CArmy& vel = FootArmy("VEL", 2);
    CArmy& orm = FootArmy("ORM", 2);
    CNavy& fleet = Fleet("VEL");
    const std::string own = IdText(First(vel)->GetId());
    const std::string enemy = IdText(First(orm)->GetId());
    struct SCase {
        const char* name;
        std::string attacker;
        int32_t units;
        int32_t front;  // regiments in the attacker's front
        size_t reserves;
    };
    const SCase cases[] = {
        {"a unit naming no unit", "unit = { id = 77777 type = 43 }", 1, 0, 0},
        {"a fleet on a land side", "unit = " + IdText(fleet.GetId()), 1, 0, 0},
        {"a slot past the rows", "front = { 32 = " + own + " }", 1, 0, 0},
        {"a slot before the rows", "front = { -1 = " + own + " }", 1, 0, 0},
        {"the enemy's regiment in the front", "front = { 16 = " + enemy + " }", 1, 0, 0},
        {"the enemy's regiment in reserve", "reserves = " + enemy, 1, 0, 0},
        {"a fitting front", "front = { 16 = " + own + " }", 1, 1, 0},
    };
    for (const SCase& c : cases) {
        Manager().Clear();
        CLogCapture capture;
        ReadManager("land_combat = { location = 4 day = 2 attacker = { unit = " + IdText(vel.GetId()) + " " +
                    c.attacker + " } defender = { unit = " + IdText(orm.GetId()) + " } }\r\n");
        ASSERT_EQ(Manager().GetCombats().size(), 1u) << c.name;
        const CCombat& read = *Manager().GetCombats()[0];
        const CLandCombatant& side = Land(read.GetAttacker());
        EXPECT_EQ(side.GetUnits().GetCount(), c.units) << c.name;
        int32_t front = 0;
        for (int32_t slot = 0; slot < CLandCombatant::kSlotCount; ++slot) front += side.GetFrontSlot(slot) != nullptr;
        EXPECT_EQ(front, c.front) << c.name;
        EXPECT_EQ(side.GetReserves().size(), c.reserves) << c.name;
        EXPECT_FALSE(fleet.IsInBattle()) << c.name;
        bool logged = false;
        for (const SCapturedLogLine& line : capture.Lines())
            logged = logged || (line.channel == LOG_ERROR && line.file == "combatsave");
        EXPECT_EQ(logged, c.front == 0) << c.name;
    }
}

// The battle's counters are taken only within their ranges: a duration near
// the top would overflow as the days count it up.
TEST_F(CombatModelTest, TheReadTakesDayAndDurationOnlyInTheirRanges) {
    CArmy& vel = FootArmy("VEL", 2);
    CArmy& orm = FootArmy("ORM", 2);
    struct SCase {
        const char* counters;
        int32_t day;
        int32_t duration;
        bool logged;
    };
    const SCase cases[] = {
        {"day = 3 duration = 12", 3, 12, false},
        {"day = -1 duration = 0", -1, 0, false},
        {"day = 6 duration = 12", -1, 12, true},
        {"day = -2 duration = 12", -1, 12, true},
        {"day = 3 duration = -1", 3, 0, true},
        {"day = 3 duration = 2147483647", 3, 0, true},
    };
    for (const SCase& c : cases) {
        Manager().Clear();
        CLogCapture capture;
        ReadManager(std::string("land_combat = { location = 4 ") + c.counters + " attacker = { unit = " +
                    IdText(vel.GetId()) + " } defender = { unit = " + IdText(orm.GetId()) + " } }\r\n");
        ASSERT_EQ(Manager().GetCombats().size(), 1u) << c.counters;
        const CCombat& read = *Manager().GetCombats()[0];
        EXPECT_EQ(read.GetDay(), c.day) << c.counters;
        EXPECT_EQ(read.GetDuration(), c.duration) << c.counters;
        bool logged = false;
        for (const SCapturedLogLine& line : capture.Lines())
            logged = logged || (line.channel == LOG_ERROR && line.file == "combatsave");
        EXPECT_EQ(logged, c.logged) << c.counters;
    }
}

// A battle saved before its first day rolls its dice (attacker first,
// caller 5) on the next step; one saved later keeps the dice it has.
TEST_F(CombatModelTest, ADayMinusOneBattleLoadedRollsOnItsNextStep) {
    struct SCase {
        int32_t day;
        bool rolls;
    };
    const SCase cases[] = {{-1, true}, {2, false}};
    for (const SCase& c : cases) {
        Manager().Clear();
        CArmy& vel = FootArmy("VEL", 3);
        CArmy& orm = FootArmy("ORM", 3);
        ReadManager("land_combat = { location = 4 day = " + std::to_string(c.day) + " attacker = { dice = 9 unit = " +
                    IdText(vel.GetId()) + " } defender = { dice = 9 unit = " + IdText(orm.GetId()) + " } }\r\n");
        ASSERT_EQ(Manager().GetCombats().size(), 1u);
        CCombat& battle = *Manager().GetCombats()[0];
        GameRandomSeed = 11;
        GameRandomDrawCount = 0;
        ResetGameRandom();
        const int32_t attackerDice = GetRandom(5) % 10;
        const int32_t defenderDice = GetRandom(5) % 10;
        GameRandomDrawCount = 0;
        ResetGameRandom();
        battle.GetAttacker().SetDice(9);
        battle.GetDefender().SetDice(9);
        EXPECT_FALSE(battle.DailyUpdate()) << c.day;
        EXPECT_EQ(battle.GetAttacker().GetDice(), c.rolls ? attackerDice : 9) << c.day;
        EXPECT_EQ(battle.GetDefender().GetDice(), c.rolls ? defenderDice : 9) << c.day;
        EXPECT_EQ(GameRandomDrawCount, c.rolls ? 2 : 0) << c.day;
    }
}

// A province whose rectangle holds none of its pixels gives up after its
// tries: the centre's terrain when the centre is the province's, else none,
// logged; it does not hang. (D's id with a rectangle over A's pixels.)
TEST_F(CombatModelTest, APlaceWithoutPixelsEndsWithTheCentreOrNone) {
    struct SCase {
        const char* name;
        SPixel centre;
        bool terrain;
    };
    const SCase cases[] = {{"centre in the province", {7, 1}, true}, {"centre elsewhere", {1, 1}, false}};
    for (const SCase& c : cases) {
        CProvinceTemplate shape(kModelProvince, 0, true);
        shape.ExtendBoundingBox(0, 0);
        shape.ExtendBoundingBox(1, 1);
        shape.SetPixels({c.centre});
        shape.ComputeCentre();
        ASSERT_EQ(shape.GetCentre().x, c.centre.x);
        CProvince astray(kModelProvince, &shape);
        CLogCapture capture;
        CLandCombat battle;
        const int32_t before = GameRandomDrawCount;
        battle.SetLocation(&astray);
        EXPECT_EQ(GameRandomDrawCount - before, 2000) << c.name;
        EXPECT_EQ(battle.GetTerrain() != nullptr, c.terrain) << c.name;
        bool logged = false;
        for (const SCapturedLogLine& line : capture.Lines()) logged = logged || line.channel == LOG_ERROR;
        EXPECT_EQ(logged, !c.terrain) << c.name;
    }
}

// The names: countries once each, joined with commas and the localised AND
// before the last, a rebel army by its faction's name; the battle and the
// siege by their place; a modifier coloured by its sign.
TEST_F(CombatModelTest, TheTextsNameSidesPlacesAndModifiers) {
    CScopedTextDatabase texts("CODE;ENGLISH;\r\nVEL;Velmar;\r\nORM;Ormand;\r\nTAM;Tamsel;\r\nREB;Rebels;\r\n"
                              "AND;und;\r\nBATTLE_OF;Battle of;\r\nSIEGE_OF;Siege of;\r\n",
                              GetSettings().GetLanguage());
    CRebelFaction& faction = m_game.AddRebelFaction(std::make_unique<CRebelFaction>());
    faction.SetName("Ostran Zealots");
    CArmy& vel = FootArmy("VEL", 1);
    CArmy& vel2 = FootArmy("VEL", 1);
    CArmy& orm = FootArmy("ORM", 1);
    CArmy& tam = FootArmy("TAM", 1);
    CArmy& rebels = FootArmy("REB", 1);
    Read("army = " + IdText(rebels.GetId()) + "\r\n", [&faction](CReader& r) { faction.Read(r); });
    struct SCase {
        std::vector<CUnit*> units;
        const char* names;
    };
    const SCase cases[] = {
        {{&vel}, "Velmar"},
        {{&vel, &vel2, &orm}, "Velmar und Ormand"},
        {{&vel, &orm, &vel2, &tam}, "Velmar, Ormand und Tamsel"},
        {{&rebels, &vel}, "Ostran Zealots und Velmar"},
    };
    for (const SCase& c : cases) {
        CUnitList list;
        for (CUnit* unit : c.units) list.Add(unit);
        EXPECT_EQ(FormatCountryNames(list), c.names);
    }
    CLandCombat battle;
    battle.SetLocation(&P(kModelProvince));
    EXPECT_EQ(battle.GetName(), "Battle of " + P(kModelProvince).GetName());
    CSiegeCombat siege;
    siege.SetLocation(&P(5));
    EXPECT_EQ(siege.GetName(), "Siege of " + P(5).GetName());

    struct SModifier {
        int32_t value;
        int32_t factor;
        const char* bytes;
    };
    const SModifier modifiers[] = {
        {1500, 1, "Fire: \xA7G+1.50\xA7W%"},
        {-250, 1, "Fire: \xA7R-0.25\xA7W%"},
        {1500, -1, "Fire: \xA7R+1.50\xA7W%"},
        {0, 1, "Fire: \xA7Y" "0.00\xA7W%"},
    };
    for (const SModifier& m : modifiers)
        EXPECT_EQ(CCombat::FormatModifier("Fire", CFixedPoint(m.value), m.factor), m.bytes) << m.value;
}

}  // namespace
