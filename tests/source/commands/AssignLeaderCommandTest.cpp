// Putting a leader at the head of a unit, or taking it away: who may, which
// leader fits which unit, and what the unit it leaves keeps.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "commands/LeaderCommands.h"
#include "country/Country.h"
#include "data/ObjectId.h"
#include "military/Combat.h"
#include "military/Leader.h"
#include "military/Unit.h"
#include "military/War.h"
#include "ostrevainelib/data/DataTestSupport.h"
#include "session/CommandFrame.h"
#include "source/commands/CommandWorld.h"

namespace {

// VEL (machine 1) holds A-C (1-3; A has a port on the sea S, 9), ORM (machine
// 2) F-G (6-7). VEL has an army at B, a second army at C, a fleet in A's port
// and one at sea; ORM an army at F. Leaders: VEL's general, admiral,
// conquistador and explorer, ORM's general, and a general VEL lost (still
// known by its id).
class AssignLeaderTest : public CCommandWorld {
protected:
    // Builds the same cast for each test. The base set-up runs first because the helpers below
    // work on its world, and units and leaders come only after the provinces and players are in
    // place.
    void SetUp() override {
        CCommandWorld::SetUp();
        Own("VEL", {1, 2, 3});
        Own("ORM", {6, 7});
        AddThreePlayers();
        // The unit numbers 501 to 505 are fixed so that tests can spell them out in text: 505 is
        // used as an id of the wrong kind, 501 in the expected output.
        m_army = AddUnit<CArmy>("VEL", "First Army", 2, 501);
        m_secondArmy = AddUnit<CArmy>("VEL", "Second Army", 3, 502);
        m_fleet = AddUnit<CNavy>("VEL", "Harbour Fleet", 1, 503);
        m_seaFleet = AddUnit<CNavy>("VEL", "Sea Fleet", 9, 504);
        m_foreignArmy = AddUnit<CArmy>("ORM", "Red Army", 6, 505);
        m_general = AddLeader("VEL", CLeader::GENERAL);
        m_admiral = AddLeader("VEL", CLeader::ADMIRAL);
        m_conquistador = AddLeader("VEL", CLeader::CONQUISTADOR);
        m_explorer = AddLeader("VEL", CLeader::EXPLORER);
        m_foreignGeneral = AddLeader("ORM", CLeader::GENERAL);
        m_lostGeneral = AddLeader("VEL", CLeader::GENERAL);
        // Only the country forgets this leader. The object stays in m_leaders, so the pointer and
        // its id remain usable for the case of a leader no longer in VEL's service.
        Country("VEL").RemoveLeader(m_lostGeneral);
    }
    // Undoes the set-up in reverse: battles are let go while the units still exist, then the
    // leaders are destroyed, and the base world goes last.
    void TearDown() override {
        for (CUnit* unit : std::vector<CUnit*>{m_army, m_secondArmy, m_fleet, m_seaFleet, m_foreignArmy})
            unit->ClearBattle();
        m_leaders.clear();
        CCommandWorld::TearDown();
    }
    // Hands the unit to its country and returns a plain pointer, taken before the move empties the
    // owner. The pointer is good only while the country keeps the unit. The id always has type 43.
    template <class TUnit>
    static TUnit* AddUnit(const char* tag, const char* name, int32_t location, int32_t number) {
        auto owned = std::make_unique<TUnit>();
        TUnit* unit = owned.get();
        unit->SetOwner(Tag(tag));
        unit->SetName(name);
        unit->SetId(CId(43, number));
        Country(tag).AddUnit(std::move(owned));
        unit->SetLocation(&P(location));
        return unit;
    }
    // The fixture keeps ownership and the country gets only a pointer, which is why a leader
    // survives RemoveLeader. Growing the vector moves the unique_ptrs, not the leaders, so
    // pointers returned earlier stay valid.
    CLeader* AddLeader(const char* tag, int32_t type) {
        auto leader = std::make_unique<CLeader>();
        leader->SetType(type);
        AssignLeaderId(*leader);
        Country(tag).AddLeader(static_cast<const CLeader*>(leader.get()));
        m_leaders.push_back(std::move(leader));
        return m_leaders.back().get();
    }

    std::vector<std::unique_ptr<CLeader>> m_leaders;
    CArmy* m_army = nullptr;
    CArmy* m_secondArmy = nullptr;
    CNavy* m_fleet = nullptr;
    CNavy* m_seaFleet = nullptr;
    CArmy* m_foreignArmy = nullptr;
    CLeader* m_general = nullptr;
    CLeader* m_admiral = nullptr;
    CLeader* m_conquistador = nullptr;
    CLeader* m_explorer = nullptr;
    CLeader* m_foreignGeneral = nullptr;
    CLeader* m_lostGeneral = nullptr;
};

enum EAssignUnit { ARMY, FLEET_IN_PORT, FLEET_AT_SEA };
// The order matters: the values index the leaders array in the test, and everything up to EXPLORER
// counts as a leader that an accepted order puts in place.
enum EAssignLeader { GENERAL, ADMIRAL, CONQUISTADOR, EXPLORER, FOREIGN_GENERAL, LOST_GENERAL, NO_LEADER, GONE_ID, UNIT_ID };
enum EAssignSetup { PLAIN, RETREATING, IN_BATTLE, EMBARKED, CONTROLLER_AT_WAR, CONTROLLER_AT_PEACE, LED_BY_GENERAL };

struct SAssignCase {
    const char* name;
    EAssignUnit unit;
    EAssignLeader leader;
    EAssignSetup setup;
    bool valid;
};

class AssignLeaderWorld : public AssignLeaderTest, public ::testing::WithParamInterface<SAssignCase> {};

TEST_P(AssignLeaderWorld, FitsLeadersAndUnits) {
    const SAssignCase& c = GetParam();
    // The cast gives the conditional a common type, since CArmy* and CNavy* do not convert to each
    // other.
    CUnit* unit = c.unit == ARMY ? static_cast<CUnit*>(m_army) : c.unit == FLEET_IN_PORT ? m_fleet : m_seaFleet;
    // Made for every case but attached only for IN_BATTLE. It lives to the end of the test body,
    // so the unit has its battle while the order runs.
    const auto battle = std::make_shared<CLandCombat>();
    switch (c.setup) {
        case RETREATING: unit->SetRetreating(true); break;
        case IN_BATTLE: unit->SetBattle(battle); break;
        case EMBARKED: m_fleet->LoadArmy(*m_army); break;
        case CONTROLLER_AT_WAR:
        case CONTROLLER_AT_PEACE:
            // Province 2 is where the army stands. Control passes to ORM in both cases and only
            // the war differs, so the pair shows that foreign control alone does not refuse the
            // order.
            P(2).SetController(Tag("ORM"), CKT7Date(), false);
            if (c.setup == CONTROLLER_AT_WAR) {
                CWar* war = AddGameWar(std::make_unique<CWar>());
                war->AddAttacker(Tag("ORM"), false, true);
                war->AddDefender(Tag("VEL"), false, true);
            }
            break;
        // Gives the removal cases a leader to lose; without it their checks would pass even if the
        // order did nothing.
        case LED_BY_GENERAL: m_army->SetLeader(m_general); break;
        case PLAIN: break;
    }
    // Indexed by EAssignLeader. The two nulls stand for NO_LEADER (6) and GONE_ID (7); UNIT_ID is
    // 8, past the end, so the next statement must not index with it.
    const CLeader* leaders[] = {m_general,        m_admiral,     m_conquistador, m_explorer,
                                m_foreignGeneral, m_lostGeneral, nullptr,        nullptr};
    CAssignLeaderCommand command(*unit, c.leader == UNIT_ID || c.leader == GONE_ID ? nullptr : leaders[c.leader]);
    if (c.leader == GONE_ID || c.leader == UNIT_ID) {
        // A leader id that names nothing any more, or another kind of object.
        const std::string id = c.leader == GONE_ID ? "id = 999 type = 38" : "id = 505 type = 43";
        // Reads only the leader key, so the unit given to the constructor stays. Id 505 is ORM's
        // army, a live object of the wrong kind, and is refused; 999 names nothing and takes the
        // leader away.
        ReadFromText(command, "leader = { " + id + " }");
    }
    CLeader* const before = unit->GetLeader();
    EXPECT_EQ(Run(command, 1), c.valid);
    if (!c.valid) {
        EXPECT_EQ(unit->GetLeader(), before);
        return;
    }
    // Foreign and lost leaders were refused and have returned above, so null here means one of the
    // two removal cases.
    const CLeader* wanted = c.leader <= EXPLORER ? leaders[c.leader] : nullptr;
    if (wanted) {
        EXPECT_EQ(unit->GetLeader(), wanted);
        EXPECT_EQ(wanted->GetUnit(), unit);
    } else {
        // A unit without a leader answers with the shared null leader, not nullptr. The general's
        // own link back to the army must be cleared too.
        EXPECT_FALSE(unit->HasLeader());
        EXPECT_EQ(unit->GetLeader(), GetNullLeader());
        EXPECT_EQ(m_general->GetUnit(), nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AssignLeaderWorld,
    ::testing::Values(SAssignCase{"GeneralToArmy", ARMY, GENERAL, PLAIN, true},
                      SAssignCase{"ConquistadorToArmy", ARMY, CONQUISTADOR, PLAIN, true},
                      SAssignCase{"AdmiralToFleetInPort", FLEET_IN_PORT, ADMIRAL, PLAIN, true},
                      SAssignCase{"ExplorerToFleetInPort", FLEET_IN_PORT, EXPLORER, PLAIN, true},
                      SAssignCase{"AdmiralToArmy", ARMY, ADMIRAL, PLAIN, false},
                      SAssignCase{"ExplorerToArmy", ARMY, EXPLORER, PLAIN, false},
                      SAssignCase{"GeneralToFleet", FLEET_IN_PORT, GENERAL, PLAIN, false},
                      SAssignCase{"FleetAtSea", FLEET_AT_SEA, ADMIRAL, PLAIN, false},
                      SAssignCase{"AnotherCountrysLeader", ARMY, FOREIGN_GENERAL, PLAIN, false},
                      SAssignCase{"LeaderGoneFromTheCountry", ARMY, LOST_GENERAL, PLAIN, false},
                      SAssignCase{"IdOfAUnitNotALeader", ARMY, UNIT_ID, PLAIN, false},
                      SAssignCase{"NoLeaderTakesItAway", ARMY, NO_LEADER, LED_BY_GENERAL, true},
                      SAssignCase{"LeaderIdGoneTakesItAway", ARMY, GONE_ID, LED_BY_GENERAL, true},
                      SAssignCase{"Retreating", ARMY, GENERAL, RETREATING, false},
                      SAssignCase{"InBattle", ARMY, GENERAL, IN_BATTLE, false},
                      SAssignCase{"ArmyAboardAFleet", ARMY, GENERAL, EMBARKED, false},
                      SAssignCase{"ControllerAtWarWithTheOwner", ARMY, GENERAL, CONTROLLER_AT_WAR, false},
                      SAssignCase{"ControllerAtPeace", ARMY, GENERAL, CONTROLLER_AT_PEACE, true}),
    [](const ::testing::TestParamInfo<SAssignCase>& info) { return std::string(info.param.name); });

// A leader moved to another unit leaves the first one without a leader; the
// unit's owner sends the order (the authority for a country no player holds).
TEST_F(AssignLeaderTest, AMovedLeaderLeavesItsFirstUnit) {
    // Machine 2 plays ORM and may not order VEL's army. The same command object then succeeds from
    // machine 1, so the refusal comes from the sender alone.
    CAssignLeaderCommand first(*m_army, m_general);
    EXPECT_FALSE(Run(first, 2));
    ASSERT_TRUE(Run(first, 1));
    CAssignLeaderCommand second(*m_secondArmy, m_general);
    ASSERT_TRUE(Run(second, 1));
    // The second order names only the second army, so executing it must also detach the general
    // from the first.
    EXPECT_FALSE(m_army->HasLeader());
    EXPECT_EQ(m_secondArmy->GetLeader(), m_general);
    EXPECT_EQ(m_general->GetUnit(), m_secondArmy);

    Country("ORM").RemoveLeader(m_foreignGeneral);
    // With player 2 moved to TAM nobody plays ORM. Machine 2 loses its say over the Red Army and
    // machine 1, as the authority, gains it.
    m_game.FindPlayer(2).tag = Tag("TAM");
    CAssignLeaderCommand byAuthority(*m_foreignArmy, nullptr);
    EXPECT_FALSE(Run(byAuthority, 2));
    EXPECT_TRUE(Run(byAuthority, 1));

    CAssignLeaderCommand noUnit;
    EXPECT_FALSE(Run(noUnit, 1));
}

// The keys in their order; the leader only while its id finds a leader, the
// unit always; both come back through the registry.
TEST_F(AssignLeaderTest, WritesTheLeaderOnlyWhileItLives) {
    CAssignLeaderCommand command(*m_army, m_general);
    command.SetTickStamp(40);
    command.SetIdentity(7);
    // The leader's number is drawn at set-up, unlike the fixed unit number, so the expected text
    // takes it from the object.
    const std::string general = std::to_string(m_general->GetId().GetNumber());
    const std::string text = WriteText(command);
    EXPECT_EQ(text, "tickstamp=40\nistargetasynchronous=no\nidentity=7\nleader={\n    id=" + general +
                        "\n    type=38\n}\nunit={\n    id=501\n    type=43\n}\n}\n");
    std::unique_ptr<CCommand> back = DecodeCommandFrame(EncodeCommandFrame(command), "InitialSession");
    ASSERT_TRUE(back);
    EXPECT_EQ(WriteText(*back), text);
    EXPECT_EQ(WriteText(*back->CloneCommand("")), text);

    // A command never stamped writes 65535 and 0 for its tick stamp and identity. Id 999 finds no
    // leader, so that whole block is left out.
    CAssignLeaderCommand gone;
    ReadFromText(gone, "leader = { id = 999 type = 38 } unit = { id = 501 type = 43 }");
    EXPECT_EQ(WriteText(gone), "tickstamp=65535\nistargetasynchronous=no\nidentity=0\nunit={\n    id=501\n    type=43\n}\n}\n");
}

}  // namespace
