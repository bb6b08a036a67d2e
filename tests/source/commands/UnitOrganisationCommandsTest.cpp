// Merging, reinforcing, consolidating, transferring, disbanding a regiment,
// detaching and renaming: which lists and units each order takes, what it
// changes, and the keys it travels with.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "commands/UnitOrganisationCommands.h"
#include "country/Country.h"
#include "country/CountrySession.h"
#include "data/Keywords.h"
#include "data/ObjectId.h"
#include "data/Random.h"
#include "military/Combat.h"
#include "military/Leader.h"
#include "military/Regiment.h"
#include "military/Unit.h"
#include "military/UnitIds.h"
#include "ostrevainelib/data/DataTestSupport.h"
#include "session/CommandFrame.h"
#include "source/military/CombatWorld.h"

namespace {

// The battle strip: VEL holds A..C (1..3, A with a port on the sea S, 9),
// ORM D..H, the two at war; the land level lets fleets blockade. No player
// holds a country unless a test seats one, so the authority (machine 1)
// speaks for all and machine 2 for none.
class UnitOrganisationTest : public CCombatWorld {
protected:
    // Level 0 has no blockade and level 1 has it; SetUp then puts both countries on level 1.
    std::string TechnologyText() const override {
        return "tables = { land_tech = { technology = { id = 0 average_year = 1400 } "
               "technology = { id = 1 average_year = 1410 blockade = yes } } }\r\n"
               "groups = { western = { modifier = 1.0 } eastern = { modifier = 0.5 } }\r\n";
    }

    // The unit types are made after the base class has built its world. m_foot is a member of the
    // base class that is pointed at this fixture's own infantry; the other three are declared
    // below.
    void SetUp() override {
        CCombatWorld::SetUp();
        SetLevel({"VEL", "ORM"}, 1);
        m_foot = AddUnitType("orgfoot", 1, "type = infantry maneuver = 1\r\n");
        m_horse = AddUnitType("orghorse", 2, "type = cavalry maneuver = 2\r\n");
        m_guns = AddUnitType("orgguns", 3, "type = artillery maneuver = 0\r\n");
        m_hull = AddUnitType("orghull", 4, "type = light_ship\r\n");
        // The commands ask the country session whether this machine is the
        // authority.
        ::SetSession(m_session.Get());
    }
    // The commands lose their session first. The siege, the battles and the leaders then go while
    // the countries still hold their units, and the base class takes down the world last.
    void TearDown() override {
        ::SetSession(nullptr);
        m_siege.reset();
        for (const char* tag : {"VEL", "ORM"})
            for (const auto& unit : Country(tag).GetUnits()) unit->ClearBattle();
        m_leaders.clear();
        CCombatWorld::TearDown();
    }

    // A VEL army at the province, one regiment per strength (thousandths)
    // of m_foot unless types are given.
    CArmy& Vel(int32_t at, const std::vector<int32_t>& strengths) {
        // Raised without regiments, so the strengths given are exactly what the army holds; an
        // empty list yields an empty army, which the consolidation and transfer tests rely on.
        CArmy& army = RaiseArmy("VEL", {});
        for (int32_t strength : strengths) AddRegiment(army, m_foot, strength, false);
        army.SetLocation(&P(at));
        return army;
    }
    // The regiment gets the next free number under id type 44. The reference is taken before
    // ownership moves to the unit and stays good for as long as the regiment lives, even if it
    // later changes units.
    CSubUnit& AddRegiment(CUnit& unit, const CSubUnitDefinition* type, int32_t strength, bool mercenary) {
        auto regiment = std::make_unique<CRegiment>();
        regiment->SetId(CId(44, ++m_nextId));
        regiment->SetType(type);
        regiment->SetStrength(CFixedPoint(strength));
        regiment->SetMercenary(mercenary);
        CSubUnit& made = *regiment;
        unit.AddSubUnit(std::move(regiment));
        return made;
    }
    // The leader's type follows the unit's kind, and one value fills all four skills, so leaders
    // can be ranked by a single number. m_leaders keeps ownership; the country and the unit hold
    // plain pointers.
    CLeader& Lead(CUnit& unit, int32_t skill) {
        auto leader = std::make_unique<CLeader>();
        leader->SetType(unit.IsArmy() ? CLeader::GENERAL : CLeader::ADMIRAL);
        leader->SetSkills(skill, skill, skill, skill);
        AssignLeaderId(*leader);
        Country(unit.GetOwner().GetText().c_str()).AddLeader(static_cast<const CLeader*>(leader.get()));
        unit.SetLeader(leader.get());
        m_leaders.push_back(std::move(leader));
        return *m_leaders.back();
    }
    // Searches VEL's list only, by address, so it is of use for leaders of VEL units.
    static bool IsListed(const CLeader& leader) {
        const auto& leaders = Country("VEL").GetLeaders();
        return std::find(leaders.begin(), leaders.end(), &leader) != leaders.end();
    }
    // Raw thousandths in the order the unit holds its subunits: a full regiment reads 1000.
    // Comparing the whole vector checks order as well as amounts.
    static std::vector<int32_t> Strengths(const CUnit& unit) {
        std::vector<int32_t> strengths;
        for (const CSubUnit* sub : unit.GetSubUnits()) strengths.push_back(sub->GetStrength().GetRaw());
        return strengths;
    }
    // Types are compared by address, so the expected lists must be built from the same definitions
    // that the fixture made.
    static std::vector<const CSubUnitDefinition*> Types(const CUnit& unit) {
        std::vector<const CSubUnitDefinition*> types;
        for (const CSubUnit* sub : unit.GetSubUnits()) types.push_back(sub->GetType());
        return types;
    }
    // The siege of D by the army, D's garrison at so many men.
    void Besiege(CArmy& army, int32_t men) {
        // A fort of one level holds up to 10,000 men.
        Read("military = { 10000 }\r\n", [](CReader& r) { GetDefines()->Read(r); });
        P(kBattleProvince).AddBuilding(Building("fort"), false);
        // The modifiers are brought up to date after the fort is added and before the garrison is
        // set, so that the fort's limit counts for it.
        P(kBattleProvince).UpdateModifiers();
        P(kBattleProvince).SetGarrison(FixedFromInt(men));
        // Catches a garrison that was not taken in full. A fatal assertion in a helper ends only
        // the helper, not the test that called it.
        ASSERT_EQ(P(kBattleProvince).GetGarrison(), FixedFromInt(men));
        m_siege = std::make_shared<CSiegeCombat>();
        // The combat manager is given the siege as well, so a test that besieges more than once
        // has to remove it there before the next round.
        m_game.GetCombatManager().AddCombat(m_siege);
        m_siege->Setup();
        m_siege->SetLocation(&P(kBattleProvince));
        // The army joins after the siege has been set up and given its place; the province is told
        // of the siege last, when there is an attacker in it.
        m_siege->AddAttackerUnit(army);
        P(kBattleProvince).OnSiegeStarted(m_siege);
    }
    // This machine a client of the session the commands ask.
    void BecomeSessionClient() {
        // SetUp gave the commands the session as it stood before this change, so it is handed over
        // again afterwards. Nothing turns the machine back into the authority within a test.
        BecomeClient();
        ::SetSession(m_session.Get());
    }
    // Once a player on machine 2 has the tag, orders for that country are accepted from machine 2,
    // which otherwise holds none.
    void SeatOnMachineTwo(const char* tag) {
        m_game.AddPlayer("B", 2);
        m_game.FindPlayer(2).tag = Tag(tag);
    }

    const CSubUnitDefinition* m_horse = nullptr;
    const CSubUnitDefinition* m_guns = nullptr;
    const CSubUnitDefinition* m_hull = nullptr;
    // Kept by the fixture so that a test can take the siege out of the combat manager between
    // cases; null while there is none.
    std::shared_ptr<CSiegeCombat> m_siege;
    // Owns the leaders, so one who no longer leads a unit can still be examined after the order.
    std::vector<std::unique_ptr<CLeader>> m_leaders;
};

// --- merge_units and reinforce: the lists they take --------------------------------------------

class UnitListCases;

// The list is a function because the cases are built before any fixture exists: the units can be
// made only when the test runs and passes itself in. The flag merge chooses between the merge and
// the reinforce command.
struct SUnitListCase {
    const char* name;
    bool merge;
    // Makes the units and gives the list to send.
    std::function<std::vector<const CUnit*>(UnitListCases&)> list;
    int32_t machine;
    bool valid;
};

// The helpers are public because the lambdas in the case list call them from outside the class.
class UnitListCases : public UnitOrganisationTest, public ::testing::WithParamInterface<SUnitListCase> {
public:
    CArmy& VelArmy(int32_t at) { return Vel(at, {1000}); }
    CArmy& OrmArmy(int32_t at) {
        CArmy& army = Army("ORM", {m_foot}, 1000, 1000, at);
        return army;
    }
    CNavy& VelFleet(int32_t at) { return Fleet("VEL", {m_hull}, at); }
    void Fight(CUnit& unit) { unit.SetBattle(m_battle); }
    // One battle without combatants, held for the life of the fixture, stands in for a real fight
    // when a unit has to count as fighting.
    std::shared_ptr<CLandCombat> m_battle = std::make_shared<CLandCombat>();
};

TEST_P(UnitListCases, WhichListsAreTaken) {
    const SUnitListCase& c = GetParam();
    // The units are made first, then the command is built from their pointers. The command is only
    // asked whether it is valid, so no list is merged or reinforced here.
    const std::vector<const CUnit*> units = c.list(*this);
    std::unique_ptr<CCommand> command;
    if (c.merge)
        command = std::make_unique<CMergeCommand>(units);
    else
        command = std::make_unique<CReinforceCommand>(units);
    command->SetMachineId(c.machine);
    EXPECT_EQ(command->IsValid(), c.valid);
}

using L = UnitListCases;
// A merge takes two or more different units of one owner and one kind, standing still in one
// province and out of battle. A reinforce order is content with one unit but not with an empty
// list. The army and the fleet are both placed at 1, so it is their kind and not their place that
// differs.
INSTANTIATE_TEST_SUITE_P(
    Cases, UnitListCases,
    ::testing::Values(
        SUnitListCase{"MergeTwoArmies", true, [](L& t) -> std::vector<const CUnit*> { return {&t.VelArmy(2), &t.VelArmy(2)}; }, 1, true},
        SUnitListCase{"MergeOneUnit", true, [](L& t) -> std::vector<const CUnit*> { return {&t.VelArmy(2)}; }, 1, false},
        SUnitListCase{"MergeTwoProvinces", true, [](L& t) -> std::vector<const CUnit*> { return {&t.VelArmy(2), &t.VelArmy(3)}; }, 1, false},
        SUnitListCase{"MergeAMovingUnit", true,
                      [](L& t) -> std::vector<const CUnit*> {
                          CArmy& moving = t.VelArmy(2);
                          // Having a path is enough to be refused: the unit has not left province
                          // 2 and still stands beside the other one.
                          moving.SetPath(std::vector<int32_t>{3});
                          return {&t.VelArmy(2), &moving};
                      },
                      1, false},
        SUnitListCase{"MergeAUnitInBattle", true,
                      [](L& t) -> std::vector<const CUnit*> {
                          CArmy& fighting = t.VelArmy(2);
                          t.Fight(fighting);
                          // The fighting unit comes second, so a check that looked at the first
                          // unit alone would wrongly accept the list.
                          return {&t.VelArmy(2), &fighting};
                      },
                      1, false},
        SUnitListCase{"MergeAnotherOwnersArmy", true, [](L& t) -> std::vector<const CUnit*> { return {&t.VelArmy(4), &t.OrmArmy(4)}; }, 1, false},
        SUnitListCase{"MergeAnArmyAndAFleet", true, [](L& t) -> std::vector<const CUnit*> { return {&t.VelArmy(1), &t.VelFleet(1)}; }, 1, false},
        SUnitListCase{"MergeAUnitTwice", true,
                      [](L& t) -> std::vector<const CUnit*> {
                          CArmy& twice = t.VelArmy(2);
                          // Two entries but one unit: counting the entries alone would let this
                          // list through.
                          return {&twice, &twice};
                      },
                      1, false},
        SUnitListCase{"MergeByAMachineHoldingNone", true, [](L& t) -> std::vector<const CUnit*> { return {&t.VelArmy(2), &t.VelArmy(2)}; }, 2, false},
        SUnitListCase{"ReinforceOneUnit", false, [](L& t) -> std::vector<const CUnit*> { return {&t.VelArmy(2)}; }, 1, true},
        SUnitListCase{"ReinforceNothing", false, [](L&) -> std::vector<const CUnit*> { return {}; }, 1, false},
        SUnitListCase{"ReinforceInBattle", false,
                      [](L& t) -> std::vector<const CUnit*> {
                          CArmy& fighting = t.VelArmy(2);
                          t.Fight(fighting);
                          // As with the merge, the fighting unit is placed last, so the whole list
                          // has to be looked at.
                          return {&t.VelArmy(3), &fighting};
                      },
                      1, false},
        SUnitListCase{"ReinforceAnotherOwnersArmy", false, [](L& t) -> std::vector<const CUnit*> { return {&t.VelArmy(2), &t.OrmArmy(4)}; }, 1, false}),
    [](const ::testing::TestParamInfo<SUnitListCase>& info) { return std::string(info.param.name); });

// A unit that no longer exists when the merge comes refuses it.
TEST_F(UnitOrganisationTest, AMergeNamingAUnitGoneIsRefused) {
    // With c gone, a and b would still make a proper merge. The order is refused as a whole
    // instead of shrinking to the two that remain, and a keeps its single regiment.
    CArmy& a = Vel(2, {1000});
    CArmy& b = Vel(2, {1000});
    CArmy& c = Vel(2, {1000});
    CMergeCommand merge(std::vector<const CUnit*>{&a, &b, &c});
    // Deleted after the command was built, so the command has to notice the loss when it is run
    // and not when it is made.
    DeleteUnit(c);
    EXPECT_FALSE(Run(merge, 1));
    EXPECT_EQ(a.GetSubUnitCount(), 1);
}

// --- merge_units: what it moves ----------------------------------------------------------------

TEST_F(UnitOrganisationTest, MergeMovesSubUnitsInOrderAndDeletesAtOnce) {
    // The strengths serve as labels: each regiment has its own, so 100, 200, 300, 400 in the
    // target shows that the units were emptied in list order and each from its first regiment on.
    CArmy& target = Vel(2, {100});
    CArmy& second = Vel(2, {200, 300});
    CArmy& third = Vel(2, {400});
    // The ids are copied now because the merge destroys both armies, and their references must not
    // be used afterwards.
    const CId secondId = second.GetId();
    const CId thirdId = third.GetId();
    CMergeCommand merge(std::vector<const CUnit*>{&target, &second, &third});
    ASSERT_TRUE(Run(merge, 1));
    EXPECT_EQ(Strengths(target), (std::vector<int32_t>{100, 200, 300, 400}));
    // Each regiment must point back to the target; one still pointing to a deleted army would be
    // left dangling.
    for (const CSubUnit* sub : target.GetSubUnits()) EXPECT_EQ(sub->GetUnit(), &target);
    EXPECT_EQ(FindObjectById(secondId), nullptr);
    EXPECT_EQ(FindObjectById(thirdId), nullptr);
    EXPECT_EQ(Country("VEL").GetUnits().size(), 1u);
}

// Leaders by their value (a leader of 1 in every skill rates 9000): the
// merged unit's leader goes only to one strictly better; the other stays
// the country's, leading no unit.
TEST_F(UnitOrganisationTest, MergeKeepsTheBetterLeader) {
    // Skills stand for leaders: the numbers go to Lead, which puts the value in all four skills.
    struct SLeaderCase {
        int32_t target;  // 0: no leader
        int32_t merged;
        bool targetKeeps;
    };
    // No leader against 1: the newcomer takes over. Equal at 1: the target's own leader stays. 1
    // against 2: replaced. 2 against 1: stays.
    const SLeaderCase cases[] = {{0, 1, false}, {1, 1, true}, {1, 2, false}, {2, 1, true}};
    for (const SLeaderCase& c : cases) {
        CArmy& target = Vel(2, {1000});
        CArmy& merged = Vel(2, {1000});
        // The target gets its leader before the merge, or none for 0; kept is then null.
        CLeader* kept = c.target ? &Lead(target, c.target) : nullptr;
        CLeader& theirs = Lead(merged, c.merged);
        CMergeCommand merge(std::vector<const CUnit*>{&target, &merged});
        ASSERT_TRUE(Run(merge, 1));
        // The leader left without a unit: the merged army's if the target keeps its own, else the
        // target's former one. In the first case that is null, as nobody was displaced, and the
        // checks below are skipped.
        CLeader* other = c.targetKeeps ? &theirs : kept;
        EXPECT_EQ(target.GetLeader(), c.targetKeeps ? kept : &theirs) << c.target << " against " << c.merged;
        if (other) {
            EXPECT_EQ(other->GetUnit(), nullptr);
            EXPECT_TRUE(IsListed(*other));
        }
        // The merge has already removed the other army, so deleting the target clears the province
        // of this case's units before the next one.
        DeleteUnit(target);
    }
}

// A fleet carrying two armies merged into another: both armies aboard the
// target, in their order, the target their carrier.
TEST_F(UnitOrganisationTest, MergingFleetsKeepsTheArmiesAboard) {
    // The target has one hull and the carrier two, which gives the three ships counted at the end.
    CNavy& target = Fleet("VEL", {m_hull});
    CNavy& carrier = Fleet("VEL", {m_hull, m_hull});
    CArmy& first = RaiseArmy("VEL", {m_foot});
    CArmy& second = RaiseArmy("VEL", {m_foot});
    // The loading order, first then second, is the order the target must show after the merge.
    carrier.LoadArmy(first);
    carrier.LoadArmy(second);
    // The armies are put on the sea province explicitly, where their carrier is.
    first.SetLocation(&P(kSea));
    second.SetLocation(&P(kSea));
    CMergeCommand merge(std::vector<const CUnit*>{&target, &carrier});
    ASSERT_TRUE(Run(merge, 1));
    EXPECT_EQ(target.GetCarriedArmies(), (std::vector<CArmy*>{&first, &second}));
    // Both directions are checked: the fleet's list of armies and each army's pointer to its
    // carrier, since either could be left pointing at the fleet that is gone.
    EXPECT_EQ(first.GetCarrier(), &target);
    EXPECT_EQ(second.GetCarrier(), &target);
    EXPECT_EQ(target.GetSubUnitCount(), 3);
}

// --- consolidate -------------------------------------------------------------------------------

TEST_F(UnitOrganisationTest, ConsolidatePoolsOnlyLikeRegiments) {
    // The three vectors strengths, mercenary and type run in parallel: entry i of each describes
    // regiment i. The last one gives the strengths expected afterwards, in order.
    struct SPoolCase {
        const char* name;
        std::vector<int32_t> strengths;
        std::vector<bool> mercenary;
        std::vector<int32_t> type;  // 0 foot, 1 horse
        std::vector<int32_t> after;
    };
    // 600, 600 and 500 make 1700, which fills one regiment to 1000, leaves 700 in the second and
    // removes the third. In the last case 400 and 300 join into 700 beside a regiment that is
    // already full. A mercenary and a regular, or foot and horse, are never pooled, so two times
    // 600 stays as it is.
    const SPoolCase cases[] = {
        {"ThreeOfAKind", {600, 600, 500}, {false, false, false}, {0, 0, 0}, {1000, 700}},
        {"MercenaryAndRegular", {600, 600}, {true, false}, {0, 0}, {600, 600}},
        {"FootAndHorse", {600, 600}, {false, false}, {0, 1}, {600, 600}},
        {"FullOnesGiveNothing", {1000, 400, 300}, {false, false, false}, {0, 0, 0}, {1000, 700}},
    };
    for (const SPoolCase& c : cases) {
        // Armies of earlier cases stay in the province. The order names one army, so they have no
        // part in the result.
        CArmy& army = Vel(2, {});
        for (size_t i = 0; i < c.strengths.size(); ++i)
            AddRegiment(army, c.type[i] ? m_horse : m_foot, c.strengths[i], c.mercenary[i]);
        CConsolidateCommand consolidate(army);
        ASSERT_TRUE(Run(consolidate, 1)) << c.name;
        EXPECT_EQ(Strengths(army), c.after) << c.name;
    }
}

// --- transfer_subunit --------------------------------------------------------------------------

enum ETransferTarget { TO_OWN_ARMY, TO_OWN_FLEET, TO_THEIR_ARMY, TO_ARMY_ELSEWHERE, TO_NOTHING };

// The two results differ: valid is the answer of IsValid, moves says whether the regiment has
// changed units after Execute. An order can be valid and still do nothing.
struct STransferCase {
    const char* name;
    ETransferTarget target;
    bool clientOnly;
    bool thisMachineIsClient;
    int32_t machine;
    bool seatVelOnMachineTwo;
    bool valid;
    bool moves;
};

class TransferCases : public UnitOrganisationTest, public ::testing::WithParamInterface<STransferCase> {};

// Validity depends on the sender and the client flag; whether the target can take the regiment
// shows only in Execute. A bad target therefore gives a valid order that leaves the regiment where
// it was.
TEST_P(TransferCases, WhereARegimentMayGo) {
    const STransferCase& c = GetParam();
    if (c.seatVelOnMachineTwo) SeatOnMachineTwo("VEL");
    if (c.thisMachineIsClient) BecomeSessionClient();
    CArmy& from = Vel(1, {1000, 1000});
    // The regiment is the same object before and after the transfer, so this reference stays good
    // whichever unit holds it.
    CSubUnit& regiment = **from.GetSubUnits().begin();
    CUnit* target = nullptr;
    if (c.target == TO_OWN_ARMY) target = &Vel(1, {1000});
    if (c.target == TO_OWN_FLEET) target = &Fleet("VEL", {m_hull}, 1);
    if (c.target == TO_THEIR_ARMY) target = &Army("ORM", {m_foot}, 1000, 1000, 1);
    if (c.target == TO_ARMY_ELSEWHERE) target = &Vel(2, {1000});
    // The command takes an id and not a unit, which makes it possible to name a target that does
    // not exist.
    const CId targetId = target ? target->GetId() : CId(43, 4999);
    // The flag is set to a known value so that the check after Execute can tell whether the
    // command restores it. For that reason the order is executed directly here and not through
    // Run.
    SetInSimulation(false);
    CTransferSubUnitCommand transfer(targetId, regiment, c.clientOnly);
    transfer.SetMachineId(c.machine);
    ASSERT_EQ(transfer.IsValid(), c.valid);
    // An order that is refused must not be executed, so these cases end here.
    if (!c.valid) return;
    transfer.Execute();
    EXPECT_FALSE(IsInSimulation()) << "the flag is given back";
    EXPECT_EQ(regiment.GetUnit(), c.moves ? target : &from);
    EXPECT_EQ(from.GetSubUnitCount(), c.moves ? 1 : 2);
    // The owner is compared only after a move, because the target is null in the case that names
    // no unit.
    if (c.moves) {
        EXPECT_EQ(regiment.GetOwner(), target->GetOwner());
    }
}

// An order for clients only is accepted on the authority but moves nothing there, and takes effect
// on a client. From machine 2 it is refused even though that machine holds VEL, while the ordinary
// order from the same seat is accepted.
INSTANTIATE_TEST_SUITE_P(
    Cases, TransferCases,
    ::testing::Values(STransferCase{"IntoOwnArmy", TO_OWN_ARMY, false, false, 1, false, true, true},
                      STransferCase{"IntoAFleet", TO_OWN_FLEET, false, false, 1, false, true, false},
                      STransferCase{"IntoAnotherCountrysArmy", TO_THEIR_ARMY, false, false, 1, false, true, false},
                      STransferCase{"IntoAnArmyElsewhere", TO_ARMY_ELSEWHERE, false, false, 1, false, true, false},
                      STransferCase{"IntoNothing", TO_NOTHING, false, false, 1, false, true, false},
                      STransferCase{"ByTheHoldingPlayer", TO_OWN_ARMY, false, true, 2, true, true, true},
                      STransferCase{"ByAMachineHoldingNone", TO_OWN_ARMY, false, false, 2, false, false, false},
                      STransferCase{"ClientOnlyOnTheAuthority", TO_OWN_ARMY, true, false, 1, false, true, false},
                      STransferCase{"ClientOnlyOnAClient", TO_OWN_ARMY, true, true, 1, false, true, true},
                      STransferCase{"ClientOnlyFromAPlayer", TO_OWN_ARMY, true, true, 2, true, false, false}),
    [](const ::testing::TestParamInfo<STransferCase>& info) { return std::string(info.param.name); });

// A ship takes the longer time at sea along; a unit that receives its first
// subunit is shown to the combat manager (here: it meets the enemy in D),
// unless the transfer is the clients' alone.
TEST_F(UnitOrganisationTest, TransferCarriesTimeAtSeaAndWakesAnEmptyUnit) {
    // Months of the giving fleet, of the receiving fleet, and of the receiving fleet afterwards:
    // the larger of 5 and 2 is 5, of 1 and 3 is 3. The second row shows that a fresher ship does
    // not shorten the receiver's time.
    const int32_t months[][3] = {{5, 2, 5}, {1, 3, 3}};
    for (const auto& m : months) {
        CNavy& from = Fleet("VEL", {m_hull, m_hull});
        CNavy& to = Fleet("VEL", {m_hull});
        from.SetMonthsAtSea(m[0]);
        to.SetMonthsAtSea(m[1]);
        CTransferSubUnitCommand transfer(to.GetId(), **from.GetSubUnits().begin(), false);
        ASSERT_TRUE(Run(transfer, 1));
        EXPECT_EQ(to.GetMonthsAtSea(), m[2]);
        EXPECT_EQ(to.GetSubUnitCount(), 2);
    }
    // ORM's army is there before either VEL army arrives, so the receiving army has an enemy to
    // meet as soon as it is shown to the combat manager.
    Army("ORM", {m_foot});
    // The ordinary transfer has to come first: becoming a client is not undone within the test.
    for (const bool clientOnly : {false, true}) {
        if (clientOnly) BecomeSessionClient();
        CArmy& from = Vel(kBattleProvince, {1000, 1000});
        // An army without regiments takes part in no battle by itself; what is tested is whether
        // its first regiment brings it in.
        CArmy& empty = Vel(kBattleProvince, {});
        CTransferSubUnitCommand transfer(empty.GetId(), **from.GetSubUnits().begin(), clientOnly);
        ASSERT_TRUE(Run(transfer, 1));
        ASSERT_EQ(empty.GetSubUnitCount(), 1);
        // In the first round the army joins the battle, in the second it receives the regiment and
        // stays out.
        EXPECT_EQ(empty.IsInBattle(), !clientOnly);
    }
}

// --- disband_regiment, the renames and what a subunit reference finds --------------------------

TEST_F(UnitOrganisationTest, DisbandRegimentLeavesTheUnitEvenEmpty) {
    // The refusal in battle comes first, and a fresh command follows once the battle is cleared.
    // Each refusal must leave the regiment alive, since the next command is built from it or names
    // it.
    CArmy& army = Vel(2, {1000});
    CSubUnit& regiment = **army.GetSubUnits().begin();
    // Copied because the regiment is destroyed by the order and can then be looked up only by its
    // id.
    const CId id = regiment.GetId();
    const auto battle = std::make_shared<CLandCombat>();
    army.SetBattle(battle);
    CDisbandRegimentCommand inBattle(regiment);
    EXPECT_FALSE(Run(inBattle, 1));
    army.ClearBattle();
    CDisbandRegimentCommand disband(regiment);
    EXPECT_FALSE(Run(disband, 2)) << "a machine holding none";
    ASSERT_TRUE(Run(disband, 1));
    EXPECT_EQ(FindObjectById(id), nullptr);
    EXPECT_EQ(army.GetSubUnitCount(), 0);
    // Losing the last regiment does not delete the army: its id still finds the same object.
    EXPECT_EQ(FindObjectById(army.GetId()), &army);
}

TEST_F(UnitOrganisationTest, RenamesTakeWhatTheProvinceRenamesTakeAndTheEmptyName) {
    struct SNameCase {
        std::string name;
        bool taken;
    };
    // Quotes, line breaks, the byte 7F and the byte A7 are refused; the byte C9 and the empty name
    // are accepted. A hex escape runs on over any hex digits after it, so a new name whose next
    // letter is a to f needs its literal split.
    const SNameCase cases[] = {{"Old Guard", true},   {"", true},           {"say \"hi\"", false},
                               {"\xA7Yred", false},   {"two\nlines", false}, {std::string("a\x7F"), false},
                               {"\xC9lite", true}};
    CArmy& army = Vel(2, {1000});
    CSubUnit& regiment = **army.GetSubUnits().begin();
    for (const SNameCase& c : cases) {
        // Both names are reset for each case, so that a refused rename can be told from one that
        // wrote something.
        army.SetName("before");
        regiment.SetName("before");
        CRenameUnitCommand renameUnit(army, c.name);
        CRenameSubUnitCommand renameRegiment(regiment, c.name);
        EXPECT_EQ(Run(renameUnit, 1), c.taken) << c.name;
        EXPECT_EQ(Run(renameRegiment, 1), c.taken) << c.name;
        EXPECT_EQ(army.GetName(), c.taken ? c.name : "before");
        EXPECT_EQ(regiment.GetName(), c.taken ? c.name : "before");
    }
}

// An id naming a unit, a leader or nothing finds no subunit.
TEST_F(UnitOrganisationTest, ASubUnitReferenceFindsOnlySubUnits) {
    // The unit and leader ids belong to living objects, so a lookup that ignored the kind of
    // object would find something here.
    CArmy& army = Vel(2, {1000});
    const CLeader& leader = Lead(army, 1);
    const CSubUnit& regiment = **army.GetSubUnits().begin();
    const std::string ids[] = {
        "id = " + std::to_string(army.GetId().GetNumber()) + " type = 43",
        "id = " + std::to_string(leader.GetId().GetNumber()) + " type = " + std::to_string(leader.GetId().GetType()),
        "id = 4999 type = 44",
    };
    // The key name is there for the rename; the disband order is given the same text. Machine 1
    // speaks for all countries in this fixture, so each refusal is due to the reference.
    for (const std::string& id : ids) {
        for (const std::function<std::unique_ptr<CCommand>()>& make :
             std::vector<std::function<std::unique_ptr<CCommand>()>>{
                 [] { return std::make_unique<CDisbandRegimentCommand>(); },
                 [] { return std::make_unique<CRenameSubUnitCommand>(); }}) {
            std::unique_ptr<CCommand> command = make();
            ReadFromText(*command, "sub_unit = { " + id + " } name = \"x\"");
            EXPECT_FALSE(Run(*command, 1)) << id;
        }
    }
    // The counterpart: a reference made from a real regiment resolves to it, and the regiment has
    // survived all the refused orders.
    EXPECT_EQ(CSubUnitReference(regiment).Resolve(), &regiment);
    EXPECT_EQ(army.GetSubUnitCount(), 1);
}

// --- the detachments ---------------------------------------------------------------------------

TEST_F(UnitOrganisationTest, DetachMercenariesTakesThemAllAndOnlyFromAMixedArmy) {
    // Mercenaries and regulars alternate, two against three, so a detachment that took a connected
    // block of regiments would be caught.
    CArmy& army = Vel(2, {});
    for (const bool mercenary : {false, true, false, true, false}) AddRegiment(army, m_foot, 1000, mercenary);
    // The next unit number is read before the order, as it tells the id the new army will get. It
    // also counts the units made: one more afterwards means exactly one new army.
    const int32_t number = GetNextUnitNumber();
    CDetachMercCommand detach(army);
    ASSERT_TRUE(Run(detach, 1));
    EXPECT_EQ(GetNextUnitNumber(), number + 1);
    auto* made = dynamic_cast<CArmy*>(FindObjectById(CId(kUnitIdType, number)));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetOwner(), Tag("VEL"));
    EXPECT_EQ(made->GetLocation(), &P(2));
    EXPECT_FALSE(made->GetName().empty());
    EXPECT_EQ(made->GetSubUnitCount(), 2);
    for (const CSubUnit* sub : made->GetSubUnits()) EXPECT_TRUE(sub->IsMercenary());
    EXPECT_EQ(army.GetSubUnitCount(), 3);
    for (const CSubUnit* sub : army.GetSubUnits()) EXPECT_FALSE(sub->IsMercenary());
    // Now the one holds only regulars, the other only mercenaries.
    CDetachMercCommand regulars(army);
    // Detaching needs both kinds in the army: with regulars alone there is nothing to take, with
    // mercenaries alone nothing would remain.
    CDetachMercCommand mercenaries(*made);
    EXPECT_FALSE(Run(regulars, 1));
    EXPECT_FALSE(Run(mercenaries, 1));
    // The refused orders have used up no unit number.
    EXPECT_EQ(GetNextUnitNumber(), number + 1);
}

// The garrison is in men, the strength in thousandths for each regiment, so a regiment of 1000
// counts a thousand men and one of 500 half as many.
TEST_F(UnitOrganisationTest, DetachSiegeLeavesInfantryEnoughForTheGarrison) {
    struct SSiegeCase {
        int32_t garrison;
        bool mixed;  // four foot, two horse and a gun; else four foot alone
        int32_t strength;
        bool valid;
        int32_t footMoved;
    };
    // 3000 men need three foot of 1000, and 4000 need all four, with horse and gun remaining. Four
    // foot alone against 4000 are refused because nobody would be left to march off. 5000 is more
    // than the 4000 foot there are. At strength 500, a garrison of 1000 needs two regiments.
    const SSiegeCase cases[] = {
        {3000, true, 1000, true, 3}, {4000, true, 1000, true, 4}, {4000, false, 1000, false, 0},
        {5000, true, 1000, false, 0}, {1000, true, 500, true, 2},
    };
    for (const SSiegeCase& c : cases) {
        std::vector<const CSubUnitDefinition*> types = Many(m_foot, 4);
        if (c.mixed) types.insert(types.end(), {m_horse, m_horse, m_guns});
        CArmy& army = Army("VEL", types, c.strength);
        Besiege(army, c.garrison);
        const int32_t number = GetNextUnitNumber();
        CDetachSiegeCommand detach(army);
        ASSERT_EQ(Run(detach, 1), c.valid) << c.garrison;
        if (c.valid) {
            EXPECT_EQ(GetNextUnitNumber(), number + 1);
            const auto* made = dynamic_cast<const CUnit*>(FindObjectById(CId(kUnitIdType, number)));
            ASSERT_NE(made, nullptr);
            // Only foot goes to the new unit, and no more of it than the garrison calls for.
            EXPECT_EQ(Types(*made), Many(m_foot, c.footMoved)) << c.garrison;
            // What stays is the remaining foot followed by both horse and the gun in their old
            // order; with four foot moved, no infantry is left in the army.
            std::vector<const CSubUnitDefinition*> kept = Many(m_foot, 4 - c.footMoved);
            kept.insert(kept.end(), {m_horse, m_horse, m_guns});
            EXPECT_EQ(Types(army), kept) << c.garrison;
            // The new unit stays at the besieged province.
            EXPECT_EQ(made->GetLocation(), &P(kBattleProvince));
        } else {
            // A refused detachment must not take a unit number.
            EXPECT_EQ(GetNextUnitNumber(), number);
        }
        // The siege is removed from the manager, from the province and from the fixture, since
        // Besiege sets up a new one for the next case.
        m_game.GetCombatManager().RemoveCombat(m_siege);
        P(kBattleProvince).OnSiegeEnded();
        m_siege.reset();
        // Taking both parts of the army off the map leaves the province free for the army of the
        // next case.
        for (const auto& unit : Country("VEL").GetUnits()) unit->SetLocation(nullptr);
    }
}

// A fleet of one ship is refused, as detaching that ship would leave an empty fleet behind. From
// five ships, one goes to the new fleet and four stay.
TEST_F(UnitOrganisationTest, DetachBlockadeLeavesOneShip) {
    CNavy& lone = Fleet("VEL", {m_hull});
    CDetachBlockadeCommand refused(lone);
    EXPECT_FALSE(Run(refused, 1));
    CNavy& fleet = Fleet("VEL", Many(m_hull, 5));
    // The address of the first ship is noted before the order, to show that the very same ship,
    // and not a copy, ends up in the new fleet.
    const CSubUnit* first = *fleet.GetSubUnits().begin();
    const int32_t number = GetNextUnitNumber();
    CDetachBlockadeCommand detach(fleet);
    ASSERT_TRUE(Run(detach, 1));
    EXPECT_EQ(GetNextUnitNumber(), number + 1);
    auto* made = dynamic_cast<CNavy*>(FindObjectById(CId(kUnitIdType, number)));
    ASSERT_NE(made, nullptr);
    ASSERT_EQ(made->GetSubUnitCount(), 1);
    EXPECT_EQ(*made->GetSubUnits().begin(), first);
    EXPECT_EQ(fleet.GetSubUnitCount(), 4);
    // The new fleet is placed on the same sea as the old one.
    EXPECT_EQ(made->GetLocation(), &P(kSea));
}

// --- keys ---------------------------------------------------------------------------------------

// Their own keys first, then the command's; the registry reads them back.
TEST_F(UnitOrganisationTest, KeysComeBackThroughTheRegistry) {
    CArmy& a = Vel(2, {1000});
    CArmy& b = Vel(2, {1000});
    const CSubUnit& regiment = **a.GetSubUnits().begin();
    const std::string aId = std::to_string(a.GetId().GetNumber());
    const std::string bId = std::to_string(b.GetId().GetNumber());
    const std::string rId = std::to_string(regiment.GetId().GetNumber());
    // The common ending of each text, with the tick 40 and the identity 7 that the loop sets on
    // the commands below.
    const std::string tail = "tickstamp=40\nistargetasynchronous=no\nidentity=7\n}\n";
    const auto block = [](const std::string& key, const std::string& number, const std::string& type) {
        return key + "={\n    id=" + number + "\n    type=" + type + "\n}\n";
    };
    // Holds a unique pointer and so cannot be copied, which is why the cases are pushed one by one
    // and not given as an initializer list.
    struct SKeysCase {
        std::unique_ptr<CCommand> command;
        std::string text;
    };
    std::vector<SKeysCase> cases;
    // The army raised second is listed first, so the text shows that the order of the list is
    // kept. A list is written as a repeated unit key.
    cases.push_back({std::make_unique<CMergeCommand>(std::vector<const CUnit*>{&b, &a}),
                     block("unit", bId, "43") + block("unit", aId, "43") + tail});
    cases.push_back({std::make_unique<CReinforceCommand>(std::vector<const CUnit*>{&a}), block("unit", aId, "43") + tail});
    cases.push_back({std::make_unique<CConsolidateCommand>(a), block("unit", aId, "43") + tail});
    cases.push_back({std::make_unique<CTransferSubUnitCommand>(b.GetId(), regiment, true),
                     block("unit", bId, "43") + block("sub_unit", rId, "44") + "client_only=yes\n" + tail});
    // With the flag off, client_only is left out of the text altogether; it is not written as no.
    cases.push_back({std::make_unique<CTransferSubUnitCommand>(b.GetId(), regiment, false),
                     block("unit", bId, "43") + block("sub_unit", rId, "44") + tail});
    cases.push_back({std::make_unique<CDisbandRegimentCommand>(regiment), block("sub_unit", rId, "44") + tail});
    cases.push_back({std::make_unique<CDetachMercCommand>(a), block("unit", aId, "43") + tail});
    cases.push_back({std::make_unique<CDetachSiegeCommand>(a), block("unit", aId, "43") + tail});
    // An army is enough for the blockade order here, because these commands are written and read
    // but never checked or run.
    cases.push_back({std::make_unique<CDetachBlockadeCommand>(a), block("unit", aId, "43") + tail});
    cases.push_back({std::make_unique<CRenameUnitCommand>(a, "Old Guard"), block("unit", aId, "43") + "name=\"Old Guard\"\n" + tail});
    // An empty name is still written, as an empty pair of quotes, so that a rename to nothing
    // survives the trip.
    cases.push_back({std::make_unique<CRenameSubUnitCommand>(regiment, ""), block("sub_unit", rId, "44") + "name=\"\"\n" + tail});
    for (const SKeysCase& c : cases) {
        c.command->SetTickStamp(40);
        c.command->SetIdentity(7);
        const std::string text = WriteText(*c.command);
        EXPECT_EQ(text, c.text);
        std::unique_ptr<CCommand> back = DecodeCommandFrame(EncodeCommandFrame(*c.command), "InitialSession");
        ASSERT_TRUE(back) << c.text;
        // The consolidate order and the three detachments write the same text for one unit, so
        // only the command type tells whether the right class came back.
        EXPECT_EQ(back->GetCommandType(), c.command->GetCommandType());
        EXPECT_EQ(WriteText(*back), text);
        // The clone is made from the decoded command, so the text has to survive writing, reading
        // and copying in turn.
        EXPECT_EQ(WriteText(*back->CloneCommand("")), text);
    }
}

}  // namespace
