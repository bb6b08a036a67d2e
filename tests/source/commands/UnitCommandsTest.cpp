// Stopping, patrolling and disbanding a unit: who may send each order, the
// units each one takes, what it changes, its keys, and that a unit
// reference naming any other kind of object finds no unit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "commands/LeaderCommands.h"
#include "commands/MoveOrder.h"
#include "commands/UnitCommands.h"
#include "country/Country.h"
#include "country/MessageHandler.h"
#include "data/Keywords.h"
#include "data/ObjectId.h"
#include "data/Token.h"
#include "military/Combat.h"
#include "military/Leader.h"
#include "military/Regiment.h"
#include "military/Unit.h"
#include "ostrevainelib/data/DataTestSupport.h"
#include "session/CommandFrame.h"
#include "source/commands/CommandWorld.h"

namespace {

// VEL (machine 1, the local player) holds A and B (1, 2; A has a port on the
// sea S, 9), ORM (machine 2) F (6). VEL has an army at B led by a general, a
// fleet at sea led by an admiral; ORM an army at F. Each unit has a
// regiment or a ship of id {42, n}.
class UnitOrderTest : public CCommandWorld {
protected:
    // The provinces and players are in place before any unit is raised. The DISBAND message type
    // is read here because the disband test later counts and names the messages that arrive.
    void SetUp() override {
        CCommandWorld::SetUp();
        Own("VEL", {1, 2});
        Own("ORM", {6});
        AddThreePlayers();
        m_game.SetCountryController(Tag("VEL"), CONTROLLER_LOCAL_HUMAN);
        Read("DISBAND = { log = yes }\r\n", [](CReader& r) { GetMessageHandler()->ReadMessageTypes(r); });
        m_army = AddUnit<CArmy>("VEL", "First Army", 2, 601);
        m_fleet = AddUnit<CNavy>("VEL", "Sea Fleet", 9, 602);
        m_foreignArmy = AddUnit<CArmy>("ORM", "Red Army", 6, 603);
        m_general = AddLeader(*m_army, CLeader::GENERAL);
        m_admiral = AddLeader(*m_fleet, CLeader::ADMIRAL);
    }
    // TearDown clears each unit's battle while the countries still hold the units, then destroys
    // the leaders, and only then lets the base class take the world down.
    void TearDown() override {
        for (CUnit* unit : Units()) unit->ClearBattle();
        m_leaders.clear();
        CCommandWorld::TearDown();
    }
    // The countries own the units; the pointers returned here are good only until one of those
    // units is disbanded.
    std::vector<CUnit*> Units() const {
        std::vector<CUnit*> units;
        for (const char* tag : {"VEL", "ORM"})
            for (const auto& unit : Country(tag).GetUnits()) units.push_back(unit.get());
        return units;
    }
    // Builds the unit with its owner, name and id, puts one subunit in it, gives it to its country
    // and places it last. Unit and subunit share a number under different id types: 601 gives the
    // army {43, 601} and its regiment {42, 601}.
    template <class TUnit>
    TUnit* AddUnit(const char* tag, const char* name, int32_t location, int32_t number) {
        auto owned = std::make_unique<TUnit>();
        // The plain pointer is taken before the move below, which leaves the owning pointer null.
        TUnit* unit = owned.get();
        unit->SetOwner(Tag(tag));
        unit->SetName(name);
        unit->SetId(CId(43, number));
        std::unique_ptr<CSubUnit> sub;
        if (unit->IsArmy())
            sub = std::make_unique<CRegiment>();
        else
            sub = std::make_unique<CShip>();
        sub->SetId(CId(42, number));
        unit->AddSubUnit(std::move(sub));
        Country(tag).AddUnit(std::move(owned));
        unit->SetLocation(&P(location));
        return unit;
    }
    // The country and the unit get plain pointers to the leader, while m_leaders owns it. A leader
    // dropped from its country can therefore still be inspected by the test.
    CLeader* AddLeader(CUnit& unit, int32_t type) {
        auto leader = std::make_unique<CLeader>();
        leader->SetType(type);
        AssignLeaderId(*leader);
        Country(unit.GetOwner().GetText().c_str()).AddLeader(static_cast<const CLeader*>(leader.get()));
        unit.SetLeader(leader.get());
        m_leaders.push_back(std::move(leader));
        return m_leaders.back().get();
    }
    // Looks for the leader by address, without reading through the pointer.
    static bool IsListed(const char* tag, const CLeader* leader) {
        const auto& leaders = Country(tag).GetLeaders();
        return std::find(leaders.begin(), leaders.end(), leader) != leaders.end();
    }

    std::vector<std::unique_ptr<CLeader>> m_leaders;
    CArmy* m_army = nullptr;
    CNavy* m_fleet = nullptr;
    CArmy* m_foreignArmy = nullptr;
    CLeader* m_general = nullptr;
    CLeader* m_admiral = nullptr;
};

enum EOrderKind { CANCEL, PATROL, DISBAND };
// The cases name a unit by enumerator, because the parameter list is built before any fixture, and
// so before any unit, exists.
enum EOrderUnit { OUR_ARMY, OUR_FLEET, THEIR_ARMY };

// One order to be judged: the machine is the id stamped on the command as its sender, and valid is
// the answer expected from IsValid. No order of these cases is executed.
struct SOrderCase {
    const char* name;
    EOrderKind kind;
    EOrderUnit unit;
    int32_t machine;
    bool inBattle;
    bool valid;
};

class UnitOrderCases : public UnitOrderTest, public ::testing::WithParamInterface<SOrderCase> {};

TEST_P(UnitOrderCases, WhoMaySendWhichOrderForWhichUnit) {
    const SOrderCase& c = GetParam();
    // The casts give the branches of the conditional a common type, as CArmy* and CNavy* do not
    // convert to each other.
    CUnit* unit = c.unit == OUR_ARMY ? static_cast<CUnit*>(m_army) : c.unit == OUR_FLEET ? static_cast<CUnit*>(m_fleet) : m_foreignArmy;
    // The battle has no combatants; being set on the unit is enough to make the unit count as
    // fighting.
    const auto battle = std::make_shared<CLandCombat>();
    if (c.inBattle) unit->SetBattle(battle);
    // One of the three tests below matches for each kind. A further kind needs its own line, or
    // the command stays null when the machine id is set.
    std::unique_ptr<CCommand> command;
    if (c.kind == CANCEL) command = std::make_unique<CCancelMovementCommand>(*unit);
    if (c.kind == PATROL) command = std::make_unique<CPatrolCommand>(*unit);
    if (c.kind == DISBAND) command = std::make_unique<CDisbandCommand>(*unit);
    command->SetMachineId(c.machine);
    EXPECT_EQ(command->IsValid(), c.valid);
}

// Machine 1 may stop ORM's army although machine 2 holds that country, but it may not disband it.
// A battle bars disbanding and leaves stopping allowed.
INSTANTIATE_TEST_SUITE_P(
    Cases, UnitOrderCases,
    ::testing::Values(SOrderCase{"CancelByTheOwner", CANCEL, OUR_ARMY, 1, false, true},
                      SOrderCase{"CancelByAnotherPlayer", CANCEL, OUR_ARMY, 2, false, false},
                      SOrderCase{"CancelByTheAuthorityForAHeldCountry", CANCEL, THEIR_ARMY, 1, false, true},
                      SOrderCase{"CancelInABattle", CANCEL, OUR_ARMY, 1, true, true},
                      SOrderCase{"PatrolAFleet", PATROL, OUR_FLEET, 1, false, true},
                      SOrderCase{"PatrolAnArmy", PATROL, OUR_ARMY, 1, false, false},
                      SOrderCase{"PatrolByAnotherPlayer", PATROL, OUR_FLEET, 2, false, false},
                      SOrderCase{"DisbandByTheOwner", DISBAND, OUR_ARMY, 1, false, true},
                      SOrderCase{"DisbandInABattle", DISBAND, OUR_ARMY, 1, true, false},
                      SOrderCase{"DisbandByTheAuthorityForAHeldCountry", DISBAND, THEIR_ARMY, 1, false, false},
                      SOrderCase{"DisbandByItsHolder", DISBAND, THEIR_ARMY, 2, false, true}),
    [](const ::testing::TestParamInfo<SOrderCase>& info) { return std::string(info.param.name); });

// An id that names a leader, a regiment or nothing finds no unit: every
// order about a unit is refused.
TEST_F(UnitOrderTest, AReferenceToAnythingButAUnitFindsNoUnit) {
    // The first id is that of an existing leader, the second that of the army's own regiment,
    // which shares the number 601, and the third has the unit type but a number given to no unit.
    const std::string ids[] = {
        "id = " + std::to_string(m_general->GetId().GetNumber()) + " type = 38",
        "id = 601 type = 42",
        "id = 999 type = 43",
    };
    // Factories rather than finished commands, so that each pairing of id and order reads its text
    // into a fresh, default-built command.
    const std::function<std::unique_ptr<CCommand>()> makers[] = {
        [] { return std::make_unique<CCancelMovementCommand>(); },
        [] { return std::make_unique<CAssaultCommand>(); },
        [] { return std::make_unique<CPatrolCommand>(); },
        [] { return std::make_unique<CDisbandCommand>(); },
        [] { return std::make_unique<CAssignLeaderCommand>(); },
        [] { return std::make_unique<CMoveOrderCommand>(); },
    };
    for (const std::string& id : ids) {
        for (const auto& make : makers) {
            std::unique_ptr<CCommand> command = make();
            // One text serves all six orders, whichever of its keys each of them reads.
            ReadFromText(*command, "unit = { " + id + " } province = 6");
            // Machine 1 is the sender that the check at the end of this test shows to be accepted
            // for unit 601, so the refusal comes from the reference and not from the sender.
            EXPECT_FALSE(Run(*command, 1)) << GetTokenText(command->GetCommandType()) << " with " << id;
        }
    }
    // The same orders with the unit's own id are taken.
    CCancelMovementCommand cancel;
    ReadFromText(cancel, "unit = { id = 601 type = 43 }");
    EXPECT_TRUE(Run(cancel, 1));
}

// The army starts with a path of two provinces and 700 thousandths of progress. The order must
// drop both, and the army stays in province 2 instead of being put on the way to 3.
TEST_F(UnitOrderTest, CancelStopsTheUnitWhereItStands) {
    m_army->SetPath({3, 4});
    m_army->SetMovementProgress(CFixedPoint(700));
    CCancelMovementCommand cancel(*m_army);
    ASSERT_TRUE(Run(cancel, 1));
    EXPECT_TRUE(m_army->GetPath().empty());
    EXPECT_EQ(m_army->GetMovementProgress().GetRaw(), 0);
    EXPECT_EQ(m_army->GetLocation(), &P(2));
}

// An assault needs a unit that besieges and a siege not storming yet: the
// second order of the same kind is refused, and so is one for a unit that
// besieges nothing.
TEST_F(UnitOrderTest, AnAssaultIsOrderedOnceAndOnlyBySomeoneBesieging) {
    CAssaultCommand idle(*m_army);
    EXPECT_FALSE(Run(idle, 1)) << "the army besieges nothing";
    // The siege is set up before the army joins it as attacker; joining is what makes IsSieging
    // true, with no siege of a province in the world needed.
    const auto siege = std::make_shared<CSiegeCombat>();
    siege->Setup();
    siege->AddAttackerUnit(*m_army);
    ASSERT_TRUE(m_army->IsSieging());
    CAssaultCommand theirs(*m_army);
    EXPECT_FALSE(Run(theirs, 2)) << "only the unit's holder orders it";
    // A refused order must leave the siege as it was; otherwise the first proper order below would
    // be refused too.
    EXPECT_FALSE(siege->IsAssault());
    CAssaultCommand first(*m_army);
    ASSERT_TRUE(Run(first, 1));
    EXPECT_TRUE(siege->IsAssault());
    EXPECT_EQ(siege->GetDay(), -1);
    CAssaultCommand second(*m_army);
    EXPECT_FALSE(Run(second, 1)) << "the siege storms already";
    // TearDown clears battles only, so the army is parted from this local siege here, while the
    // siege still exists.
    m_army->ClearSiege();
}

// Patrol is a switch: the same command run twice takes the fleet from not patrolling to patrolling
// and back again.
TEST_F(UnitOrderTest, PatrolTwiceLeavesThePatrolAsItWas) {
    CPatrolCommand patrol(*m_fleet);
    ASSERT_TRUE(Run(patrol, 1));
    EXPECT_TRUE(m_fleet->IsPatrolling());
    EXPECT_TRUE(m_fleet->GetPath().empty()) << "patrol sets no path";
    ASSERT_TRUE(Run(patrol, 1));
    EXPECT_FALSE(m_fleet->IsPatrolling());
}

// A fleet disbanded at sea loses its admiral; an army disbanded on land
// releases its general, who stays the country's. The local player hears of
// its own units only.
TEST_F(UnitOrderTest, DisbandingAtSeaLosesTheAdmiral) {
    // The fleet goes first and the army second, each with its own leader, so the two fates can be
    // compared within one country.
    CDisbandCommand atSea(*m_fleet);
    ASSERT_TRUE(Run(atSea, 1));
    // The unit is looked up by id because the order destroys it; m_fleet must not be followed
    // after this point, and neither must m_army after the second order.
    EXPECT_EQ(FindObjectById(CId(43, 602)), nullptr);
    EXPECT_FALSE(IsListed("VEL", m_admiral));
    EXPECT_EQ(m_admiral->GetUnit(), nullptr);

    CDisbandCommand onLand(*m_army);
    ASSERT_TRUE(Run(onLand, 1));
    EXPECT_EQ(FindObjectById(CId(43, 601)), nullptr);
    EXPECT_TRUE(IsListed("VEL", m_general));
    EXPECT_EQ(m_general->GetUnit(), nullptr);
    // One message for the fleet and one for the army make two; the count must still be two after
    // ORM's army is gone.
    ASSERT_EQ(m_messages.GetMessages().size(), 2u);
    for (const CMessage& message : m_messages.GetMessages()) EXPECT_EQ(message.GetType()->GetName(), "DISBAND");

    CDisbandCommand theirs(*m_foreignArmy);
    ASSERT_TRUE(Run(theirs, 2));
    EXPECT_EQ(m_messages.GetMessages().size(), 2u) << "another country's unit: no message here";
    EXPECT_TRUE(Country("ORM").GetUnits().empty());
}

// The unit first, then the command's own keys; the registry reads them back.
TEST_F(UnitOrderTest, KeysComeBackThroughTheRegistry) {
    // A lambda fills the vector because an initializer list would have to copy its elements, and
    // unique pointers cannot be copied.
    const std::vector<std::unique_ptr<CCommand>> commands = [this] {
        std::vector<std::unique_ptr<CCommand>> made;
        made.push_back(std::make_unique<CCancelMovementCommand>(*m_army));
        made.push_back(std::make_unique<CAssaultCommand>(*m_army));
        made.push_back(std::make_unique<CPatrolCommand>(*m_fleet));
        made.push_back(std::make_unique<CDisbandCommand>(*m_army));
        return made;
    }();
    for (const auto& command : commands) {
        // Fixed values for the tick and the identity make the whole text predictable.
        command->SetTickStamp(40);
        command->SetIdentity(7);
        const std::string text = WriteText(*command);
        // The patrol is the one command here built on the fleet, 602; the others name the army,
        // 601.
        const std::string id = command->GetCommandType() == KW_PATROL ? "602" : "601";
        EXPECT_EQ(text, "unit={\n    id=" + id + "\n    type=43\n}\ntickstamp=40\nistargetasynchronous=no\nidentity=7\n}\n");
        std::unique_ptr<CCommand> back = DecodeCommandFrame(EncodeCommandFrame(*command), "InitialSession");
        ASSERT_TRUE(back);
        // The text does not say which command it belongs to: cancel, assault and disband on the
        // army write the same characters. The type has to be compared separately.
        EXPECT_EQ(back->GetCommandType(), command->GetCommandType());
        EXPECT_EQ(WriteText(*back), text);
        // A clone of the decoded command must write the same text too, so a field that
        // CloneCommand forgets shows up here if it is written.
        EXPECT_EQ(WriteText(*back->CloneCommand("")), text);
    }
}

}  // namespace
