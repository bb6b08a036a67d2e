// Armies and fleets whole: their save block with the goldens, the faults a
// save may carry, the unit rules (names, retreat and patrol, stranding,
// transport room, battles, the needs of assigned subunits), the unit lists'
// counts and means and the engagement tests.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "military/Combat.h"
#include "military/Leader.h"
#include "military/Regiment.h"
#include "military/Unit.h"
#include "military/UnitIds.h"
#include "military/UnitList.h"
#include "rules/TechnologyStatus.h"
#include "source/map/ProvinceWorld.h"
#include "support/BlobString.h"
#include "support/LogCapture.h"

namespace {

const std::filesystem::path kUnitRulesGoldens = std::filesystem::path(KT7_SOURCE_DIR) / "tests/source/military/golden";

std::string UnitRulesGolden(const char* name) {
    std::ifstream in(kUnitRulesGoldens / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The strip world with blockades at the second level of the land table and
// a unit type of every category the rules here ask for.
class UnitRulesTest : public CProvinceWorld {
protected:
    std::string TechnologyText() const override {
        return "tables = { land_tech = {\r\n"
               "  technology = { id = 0 average_year = 1400 land_morale = 2.0 }\r\n"
               "  technology = { id = 1 average_year = 1420 blockade = yes }\r\n"
               "} }\r\n"
               "groups = { western = { modifier = 1.0 } }\r\n";
    }
    void SetUp() override {
        CProvinceWorld::SetUp();
        m_pikemen = AddUnitType("pikemen", 1, "type = infantry\r\n");
        m_carrack = AddUnitType("carrack", 2, "type = big_ship sail_speed = 8\r\n");
        m_cog = AddUnitType("cog", 3, "type = transport sail_speed = 5\r\n");
    }
    void TearDown() override {
        ClearWarsAndAccess();
        m_units.clear();
        CProvinceWorld::TearDown();
    }
    static const CSubUnitDefinition* AddUnitType(const char* name, int32_t index, const char* body) {
        CSubUnitDefinition* type = GetSubUnitDefinitionDatabase().Add(std::make_unique<CSubUnitDefinition>(name, index));
        Read(body, [type](CReader& r) { type->Read(r); });
        return type;
    }
    // A unit of the country in the province with subunits of the types,
    // each at the strength given (1.000 when none).
    template <class TUnit>
    TUnit& Make(const char* tag, int32_t at, std::vector<const CSubUnitDefinition*> types,
                std::vector<int32_t> strengths = {}) {
        auto unit = std::make_unique<TUnit>();
        unit->SetOwner(Tag(tag));
        for (size_t i = 0; i < types.size(); ++i) {
            std::unique_ptr<CSubUnit> sub;
            if (unit->IsArmy()) sub = std::make_unique<CRegiment>();
            else sub = std::make_unique<CShip>();
            sub->SetType(types[i]);
            if (i < strengths.size()) sub->SetStrength(CFixedPoint(strengths[i]));
            unit->AddSubUnit(std::move(sub));
        }
        if (at > 0) unit->SetLocation(&P(at));
        TUnit& made = *unit;
        m_units.push_back(std::move(unit));
        return made;
    }
    void BlockadeTechnology(const char* tag) {
        Country(tag).GetTechnologyStatus().SetLevel(0, 1);
        Country(tag).GetTechnologyStatus().RebuildBonuses();
    }

    const CSubUnitDefinition* m_pikemen = nullptr;
    const CSubUnitDefinition* m_carrack = nullptr;
    const CSubUnitDefinition* m_cog = nullptr;
    std::vector<std::unique_ptr<CUnit>> m_units;
};

TEST_F(UnitRulesTest, DisplayNamesCutLongNamesOnly) {
    CArmy& army = Make<CArmy>("VEL", 0, {});
    army.SetName("Velmar Guard");  // 12 characters
    EXPECT_EQ(army.GetDisplayName(10), "Velmar ...");
    EXPECT_EQ(army.GetDisplayName(2), "Velmar Guard");
    EXPECT_EQ(army.GetDisplayName(12), "Velmar Guard");
    EXPECT_EQ(army.GetDisplayName(11), "Velmar G...");
}

TEST_F(UnitRulesTest, ARetreatEndsThePatrolAndOnlyCountriesAreStranded) {
    CNavy& fleet = Make<CNavy>("VEL", 9, {m_carrack});
    fleet.SetPatrolling(true);
    fleet.SetRetreating(false);
    EXPECT_TRUE(fleet.IsPatrolling());
    fleet.SetRetreating(true);
    EXPECT_FALSE(fleet.IsPatrolling());
    for (const char* tag : {"REB", "NAT", "PIR", "VEL"}) {
        CArmy& army = Make<CArmy>(tag, 2, {m_pikemen});
        army.SetStranded(true);
        EXPECT_EQ(army.IsStranded(), std::string(tag) == "VEL") << tag;
    }
}

TEST_F(UnitRulesTest, PathsGiveTheNextProvinceAndTheDestination) {
    CArmy& army = Make<CArmy>("VEL", 2, {m_pikemen});
    EXPECT_FALSE(army.IsMoving());
    EXPECT_EQ(army.GetNextPathProvince(), nullptr);
    EXPECT_EQ(army.GetPathDestination(), nullptr);
    army.SetPath({3, 4, 5});
    army.SetMovementProgress(CFixedPoint(400));
    EXPECT_TRUE(army.IsMoving());
    EXPECT_EQ(army.GetNextPathProvince(), &P(3));
    EXPECT_EQ(army.GetPathDestination(), &P(5));
    army.StopMoving();
    EXPECT_FALSE(army.IsMoving());
    EXPECT_EQ(army.GetMovementProgress().GetRaw(), 0);
}

// Three transports with an army of two regiments aboard take one more
// regiment, not two; nor anything while moving or another country's.
TEST_F(UnitRulesTest, TransportsCarryOneRegimentEach) {
    CNavy& fleet = Make<CNavy>("VEL", 9, {m_cog, m_cog, m_carrack, m_cog});
    CArmy& aboard = Make<CArmy>("VEL", 9, {m_pikemen, m_pikemen});
    fleet.LoadArmy(aboard);
    EXPECT_EQ(fleet.CountTransports(), 3);
    EXPECT_EQ(fleet.CountWarships(), 1);
    EXPECT_EQ(fleet.GetCarriedRegimentCount(), 2);
    EXPECT_TRUE(fleet.CanCarry(Make<CArmy>("VEL", 1, {m_pikemen})));
    EXPECT_FALSE(fleet.CanCarry(Make<CArmy>("VEL", 1, {m_pikemen, m_pikemen})));
    EXPECT_FALSE(fleet.CanCarry(Make<CArmy>("ORM", 1, {m_pikemen})));
    fleet.SetPath({9});
    EXPECT_FALSE(fleet.CanCarry(Make<CArmy>("VEL", 1, {m_pikemen})));
    fleet.UnloadArmy(aboard);
    EXPECT_EQ(aboard.GetCarrier(), nullptr);
    EXPECT_FALSE(fleet.IsCarrying());
}

// A battle is weakly held: the unit forgets one that ended. It may move
// after five days of it, or when retreating; it is in an active battle
// while the other side has countries.
TEST_F(UnitRulesTest, BattlesAreHeldWeaklyAndFreeTheUnitAfterFiveDays) {
    CArmy& army = Make<CArmy>("VEL", 2, {m_pikemen});
    EXPECT_TRUE(army.CanMove());
    EXPECT_FALSE(army.IsInActiveBattle());
    auto battle = std::make_shared<CLandCombat>();
    army.SetBattle(battle);
    EXPECT_TRUE(army.IsInActiveBattle());  // listed on neither side
    battle->GetDefender().GetUnits().Add(&army);
    EXPECT_FALSE(army.IsInActiveBattle());
    battle->GetAttacker().AddCountry(Tag("ORM"));
    EXPECT_TRUE(army.IsInActiveBattle());
    battle->SetDuration(4);
    EXPECT_FALSE(army.CanMove());
    battle->SetDuration(5);
    EXPECT_TRUE(army.CanMove());
    battle->SetDuration(0);
    army.SetRetreating(true);
    EXPECT_TRUE(army.CanMove());
    battle.reset();
    EXPECT_FALSE(army.IsInBattle());
    EXPECT_EQ(army.GetBattle(), nullptr);
    CArmy& empty = Make<CArmy>("VEL", 2, {});
    EXPECT_FALSE(empty.CanMove());
}

// The need score: 100 x the missing strength, 50 x the missing share of the
// owner's morale (2.000 here); the earlier one wins a tie; the skipped and
// excluded are passed over.
TEST_F(UnitRulesTest, TheNeediestAssignedSubUnitWinsTiesInOrder) {
    Country("VEL").GetTechnologyStatus().SetLevel(0, 0);
    Country("VEL").GetTechnologyStatus().RebuildBonuses();
    CArmy& army = Make<CArmy>("VEL", 2, {m_pikemen, m_pikemen, m_pikemen}, {900, 1000, 900});
    std::vector<CSubUnit*> subs(army.GetSubUnits().begin(), army.GetSubUnits().end());
    const int32_t max = Country("VEL").GetLandMorale().GetRaw();
    for (CSubUnit* sub : subs) sub->SetMorale(CFixedPoint(max));
    EXPECT_EQ(army.GetNeediestAssigned(), nullptr);
    army.AssignOwnSubUnits();
    EXPECT_EQ(subs[0]->GetAssignedUnit(), &army);
    // 10.0 each for the first and third: the first stays.
    EXPECT_EQ(army.GetNeediestAssigned(), subs[0]);
    // Half the morale gone is worth 25.0, more than 10.0 of men.
    subs[1]->SetMorale(CFixedPoint(max / 2));
    EXPECT_EQ(army.GetNeediestAssigned(), subs[1]);
    EXPECT_EQ(army.GetNeediestAssignedExcept({subs[1]}), subs[0]);
    EXPECT_EQ(army.GetAssignedStrength().GetRaw(), 2800);
    army.UnassignSubUnit(*subs[1]);
    EXPECT_EQ(subs[1]->GetAssignedUnit(), nullptr);
    EXPECT_EQ(army.GetNeediestAssigned(), subs[0]);
}

TEST_F(UnitRulesTest, TotalsGoByCategory) {
    CNavy& fleet = Make<CNavy>("VEL", 9, {m_cog, m_carrack, m_cog, m_cog});
    EXPECT_EQ(fleet.CountSubUnitsOfCategory(UNIT_TRANSPORT), 3);
    EXPECT_EQ(fleet.GetCategoryStrength(UNIT_BIG_SHIP).GetRaw(), 1000);
    EXPECT_EQ(fleet.GetAverageSailSpeed().GetRaw(), 5750);
}

// A unit's combat value sums its subunits' but the excluded; losses booked
// on its subunits are taken by category or all at once, in men.
TEST_F(UnitRulesTest, UnitCombatValueAndLossesSumTheirSubUnits) {
    CArmy& army = Make<CArmy>("VEL", 2, {m_pikemen, m_pikemen}, {1000, 500});
    std::vector<CSubUnit*> subs(army.GetSubUnits().begin(), army.GetSubUnits().end());
    const int64_t first = subs[0]->GetCombatValue(true, false).GetRaw();
    const int64_t second = subs[1]->GetCombatValue(true, false).GetRaw();
    ASSERT_GT(second, 0);
    EXPECT_EQ(army.GetCombatValue(true, false).GetRaw(), first + second);
    EXPECT_EQ(army.GetCombatValue(true, false, &subs).GetRaw(), 0);
    const std::vector<CSubUnit*> secondOnly{subs[1]};
    EXPECT_EQ(army.GetCombatValue(true, false, &secondOnly).GetRaw(), first);
    const std::vector<CSubUnit*> none;
    EXPECT_EQ(army.GetCombatValue(true, false, &none).GetRaw(), first + second);
    EXPECT_EQ(Make<CArmy>("VEL", 2, {}).GetCombatValue(true, false).GetRaw(), 0);

    CNavy& fleet = Make<CNavy>("VEL", 9, {m_cog, m_carrack});
    for (CSubUnit* sub : fleet.GetSubUnits()) sub->AddPendingLosses(CFixedPoint(250), CFixedPoint(0));
    subs[1]->AddPendingLosses(CFixedPoint(700), CFixedPoint(0));  // only 0.5 left to lose
    CUnitList list;
    list.Add(&army);
    list.Add(&fleet);
    EXPECT_EQ(fleet.ApplyPendingLossesOfCategory(UNIT_TRANSPORT).GetRaw(), 250);  // a quarter ship
    EXPECT_EQ(list.ApplyPendingLossesOfCategory(UNIT_BIG_SHIP).GetRaw(), 250);
    EXPECT_EQ(list.ApplyPendingLosses().GetRaw(), 500000);  // the 500 men, nothing left at sea
    EXPECT_EQ(subs[1]->GetStrength().GetRaw(), 0);
    EXPECT_EQ(army.ApplyPendingLosses().GetRaw(), 0);
}

// Missing strength counts regiments only, without mercenaries when asked.
TEST_F(UnitRulesTest, MissingStrengthCountsRegiments) {
    CArmy& army = Make<CArmy>("VEL", 2, {m_pikemen, m_pikemen, m_pikemen}, {1000, 600, 250});
    std::vector<CSubUnit*> subs(army.GetSubUnits().begin(), army.GetSubUnits().end());
    subs[2]->SetMercenary(true);
    EXPECT_EQ(army.GetMissingStrength().GetRaw(), 1150);
    EXPECT_EQ(army.GetMissingStrengthWithoutMercenaries().GetRaw(), 400);
    CNavy& fleet = Make<CNavy>("VEL", 9, {m_cog}, {100});
    EXPECT_EQ(fleet.GetMissingStrength().GetRaw(), 0);
}

// Destroyed subunits go after a battle day, but regiments stay when kept;
// a fleet that lost transports drops the regiments aboard beyond them,
// first army first.
TEST_F(UnitRulesTest, DestroyedSubUnitsGoAndFleetsDropWhatTheyCannotCarry) {
    CArmy& army = Make<CArmy>("VEL", 2, {m_pikemen, m_pikemen}, {0, 1000});
    CNavy& fleet = Make<CNavy>("VEL", 9, {m_cog, m_cog, m_cog, m_carrack}, {1000, 0, 1000, 0});
    CArmy& first = Make<CArmy>("VEL", 9, {m_pikemen, m_pikemen});
    CArmy& second = Make<CArmy>("VEL", 9, {m_pikemen});
    fleet.LoadArmy(first);
    fleet.LoadArmy(second);
    std::vector<CSubUnit*> secondSubs(second.GetSubUnits().begin(), second.GetSubUnits().end());
    CUnitList list;
    list.Add(&army);
    list.Add(&fleet);
    list.RemoveDestroyedSubUnits(true);
    EXPECT_EQ(army.GetSubUnitCount(), 2);  // a regiment at 0 is kept
    EXPECT_EQ(fleet.GetSubUnitCount(), 2);  // sunk ships always go
    EXPECT_EQ(fleet.CountTransports(), 2);
    EXPECT_EQ(first.GetSubUnitCount(), 1);  // three aboard, two transports
    EXPECT_EQ(second.GetSubUnitCount(), 1);
    army.RemoveDestroyedSubUnits(false);
    EXPECT_EQ(army.GetSubUnitCount(), 1);
    (*fleet.GetSubUnits().begin())->SetStrength(CFixedPoint(0));
    fleet.RemoveDestroyedSubUnits(false);
    fleet.CheckTransportCapacity();
    EXPECT_EQ(first.GetSubUnitCount(), 0);  // the first army empties first
    EXPECT_EQ(second.GetSubUnitCount(), 1);
    EXPECT_EQ(*second.GetSubUnits().begin(), secondSubs[0]);
    EXPECT_EQ(first.GetCarrier(), &fleet);  // aboard until deleted
}

// Saving and loading ----------------------------------------------------

class UnitRulesSaveTest : public UnitRulesTest {
protected:
    void SetUp() override {
        UnitRulesTest::SetUp();
        Own("VEL", {1, 2, 3});
    }
    // An army of VEL with a general and a mercenary regiment on its way from
    // 1 over 3 to 4; a fleet of VEL carrying two armies; a rebel army
    // standing with VEL.
    void Fill() {
        m_leader = std::make_unique<CLeader>();
        m_leader->SetName("Aldo");
        m_leader->SetType(CLeader::GENERAL);
        m_leader->SetId(CId(CLeader::kIdType, 5));
        m_general = m_leader.get();
        CArmy& army = Make<CArmy>("VEL", 2, {m_pikemen, m_pikemen}, {1000, 640});
        army.SetId(CId(43, 10));
        army.SetName("First Army");
        army.SetLeader(m_general);
        army.SetPreviousProvince(&P(1));
        army.SetPath({3, 4});
        army.SetMovementProgress(CFixedPoint(250));
        army.SetArrowState(2);
        army.SetTarget(4);
        army.SetInvasion(true);
        int32_t n = 11;
        for (CSubUnit* sub : army.GetSubUnits()) {
            sub->SetId(CId(43, n++));
            sub->SetName("Pikes " + std::to_string(n));
            sub->SetHome(&P(1));
        }
        army.GetSubUnits().GetLast()->GetValue()->SetMercenary(true);
        CNavy& fleet = Make<CNavy>("VEL", 9, {m_cog, m_cog, m_cog});
        fleet.SetId(CId(43, 20));
        fleet.SetName("Home Fleet");
        fleet.SetPatrolling(true);
        fleet.SetMonthsAtSea(3);
        for (const int32_t id : {21, 22}) {
            CArmy& aboard = Make<CArmy>("VEL", 9, {m_pikemen});
            aboard.SetId(CId(43, id));
            aboard.SetName("Marines " + std::to_string(id));
            fleet.LoadArmy(aboard);
        }
        CArmy& rebels = Make<CArmy>("REB", 3, {m_pikemen});
        rebels.SetId(CId(40, 30));
        rebels.SetName("Velmaric Loyalists");
        rebels.SetFriendTag(Tag("VEL"));
        rebels.SetRetreating(true);
    }
    void TearDown() override {
        m_units.clear();
        m_leader.reset();
        UnitRulesTest::TearDown();
    }
    std::unique_ptr<CLeader> m_leader;
    CLeader* m_general = nullptr;
};

TEST_F(UnitRulesSaveTest, UnitsWriteTheGoldenBlocksAndReadThemBack) {
    Fill();
    const char* names[] = {"army.txt", "fleet.txt", "rebels.txt"};
    const CUnit* units[] = {m_units[0].get(), m_units[1].get(), m_units[4].get()};
    for (int i = 0; i < 3; ++i) {
        for (const bool binary : {false, true}) {
            const std::string golden = std::string(names[i]).replace(std::string(names[i]).size() - 3, 3,
                                                                    binary ? "bin" : "txt");
            const CBlob bytes = WriteToBlob(*units[i], binary);
            if (std::getenv("KT7_WRITE_UNIT_GOLDENS"))
                std::ofstream(kUnitRulesGoldens / golden, std::ios::binary) << StringOf(bytes);
            EXPECT_EQ(StringOf(bytes), UnitRulesGolden(golden.c_str())) << golden;
        }
    }
    const std::string army = StringOf(WriteToBlob(*units[0], false));
    EXPECT_NE(army.find("\nleader={"), std::string::npos);
    EXPECT_NE(army.find("\narrow_state=2\n"), std::string::npos);
    EXPECT_LT(army.find("\npath="), army.find("\nlocation="));
    const std::string fleet = StringOf(WriteToBlob(*units[1], false));
    EXPECT_EQ(fleet.find("\nleader="), std::string::npos);
    EXPECT_EQ(fleet.find("arrow_state"), std::string::npos);
    EXPECT_EQ(fleet.find("friend"), std::string::npos);
    EXPECT_NE(StringOf(WriteToBlob(*units[2], false)).find("\nfriend=\"VEL\"\n"), std::string::npos);
}

// Each unit read back, into its country as a save holds it, writes the
// same bytes; carried armies come aboard and into their country's list
// before their fleet; the leader is bound again.
TEST_F(UnitRulesSaveTest, SaveLoadSaveKeepsEveryByte) {
    Fill();
    for (const bool binary : {false, true}) {
        std::vector<CBlob> before;
        for (size_t i : {0u, 1u, 4u}) before.push_back(WriteToBlob(*m_units[i], binary));
        const CId generalId = m_general->GetId();
        m_units.clear();
        ASSERT_EQ(m_general->GetUnit(), nullptr);
        std::vector<CUnit*> read;
        for (size_t i = 0; i < before.size(); ++i) {
            std::unique_ptr<CUnit> unit;
            if (i == 1) unit = std::make_unique<CNavy>();
            else unit = std::make_unique<CArmy>();
            unit->SetOwner(Tag(i == 2 ? "REB" : "VEL"));
            CInput input = CInput::Of(before[i], binary);
            unit->Read(*input);
            EXPECT_TRUE(input->HasNoErrors()) << input->GetErrorText();
            if (CNavy* navy = unit->AsNavy())
                for (auto& army : navy->TakeReadArmies()) m_units.push_back(std::move(army));
            read.push_back(unit.get());
            m_units.push_back(std::move(unit));
        }
        for (size_t i = 0; i < read.size(); ++i)
            EXPECT_EQ(StringOf(WriteToBlob(*read[i], binary)), StringOf(before[i])) << i << (binary ? " binary" : "");
        EXPECT_EQ(read[0]->GetLeader()->GetId(), generalId);
        EXPECT_EQ(m_general->GetUnit(), read[0]);
        EXPECT_TRUE(read[0]->GetSubUnits().GetLast()->GetValue()->IsMercenary());
        const auto& carried = read[1]->AsNavy()->GetCarriedArmies();
        ASSERT_EQ(carried.size(), 2u);
        EXPECT_EQ(carried[1]->GetCarrier(), read[1]);
        EXPECT_EQ(carried[1]->GetName(), "Marines 22");
        EXPECT_EQ(read[2]->GetFriendTag(), Tag("VEL"));
        EXPECT_TRUE(read[2]->IsRetreating());
        EXPECT_EQ(read[0]->GetPreviousProvince(), &P(1));
        // Reorder to the first fill's order for the second round.
        std::vector<std::unique_ptr<CUnit>> ordered;
        for (CUnit* unit : std::vector<CUnit*>{read[0], read[1], carried[0], carried[1], read[2]})
            for (auto& held : m_units)
                if (held.get() == unit) ordered.push_back(std::move(held));
        m_units = std::move(ordered);
    }
}

struct SUnitRulesFaultCase {
    const char* name;
    const char* block;
    bool kept;
    const char* previous;  // "none" or the id kept
    std::vector<int32_t> path;
};

void PrintTo(const SUnitRulesFaultCase& value, std::ostream* out) { *out << value.name; }

class UnitRulesFaultTest : public UnitRulesSaveTest, public ::testing::WithParamInterface<SUnitRulesFaultCase> {};

// Loaded into its country: a unit standing outside the map is dropped with
// a log line; a bad previous is cleared, a path cut at its first bad id.
TEST_P(UnitRulesFaultTest, BadProvinceIdsAreMended) {
    const SUnitRulesFaultCase& c = GetParam();
    const size_t before = Country("VEL").GetUnits().size();
    CLogCapture capture;
    Read(std::string("army = { name = \"Lost\" ") + c.block + " regiment = { name = \"R\" type = \"pikemen\" } }",
         [](CReader& r) { Country("VEL").Read(r); });
    ASSERT_EQ(Country("VEL").GetUnits().size(), before + (c.kept ? 1 : 0));
    if (!c.kept) {
        bool logged = false;
        for (const SCapturedLogLine& line : capture.Lines())
            logged = logged || line.text.find("'Lost' of VEL in savegame stands in no province") != std::string::npos;
        EXPECT_TRUE(logged);
        return;
    }
    const CUnit& unit = *Country("VEL").GetUnits().back();
    EXPECT_EQ(unit.GetPreviousProvince() ? std::to_string(unit.GetPreviousProvince()->GetId()) : "none",
              std::string(c.previous));
    EXPECT_EQ(unit.GetPath(), c.path);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnitRulesFaultTest,
    ::testing::Values(SUnitRulesFaultCase{"Kept", "previous = 1 path = { 3 4 } location = 2", true, "1", {3, 4}},
                      SUnitRulesFaultCase{"LocationZero", "location = 0", false, "none", {}},
                      SUnitRulesFaultCase{"LocationNegative", "location = -3", false, "none", {}},
                      SUnitRulesFaultCase{"LocationPastTheMap", "location = 10", false, "none", {}},
                      SUnitRulesFaultCase{"NoLocation", "", false, "none", {}},
                      SUnitRulesFaultCase{"BadPrevious", "previous = 99 location = 2", true, "none", {}},
                      SUnitRulesFaultCase{"PathCut", "path = { 3 0 4 } location = 2", true, "none", {3}},
                      SUnitRulesFaultCase{"PathPastTheMap", "path = { 10 3 } location = 2", true, "none", {}}),
    [](const auto& info) { return std::string(info.param.name); });

// A leader id that names an object of another class leaves the null leader.
TEST_F(UnitRulesSaveTest, ALeaderIdOfAnotherClassLeavesTheNullLeader) {
    CArmy& other = Make<CArmy>("VEL", 2, {m_pikemen});
    other.SetId(CId(43, 77));
    CArmy army;
    Read("name = \"A\" leader = { id = 77 type = 43 }", [&army](CReader& r) { army.Read(r); });
    EXPECT_FALSE(army.HasLeader());
    EXPECT_EQ(army.GetLeader(), GetNullLeader());
}

// A saved unit id moves the unit counter past it; an id another object
// holds, or one the counter could not pass, is logged and not taken, so
// no two objects answer to one id and the counter never hands one out
// again.
TEST_F(UnitRulesSaveTest, SavedUnitIdsAreTakenOnceAndMoveTheCounter) {
    struct Row {
        const char* name;
        const char* id;
        bool taken;
        int32_t counterAfter;  // the counter starts at 5
    };
    const Row rows[] = {
        {"below the counter", "id = 3 type = 43", true, 5},
        {"above the counter", "id = 500 type = 43", true, 501},
        {"held by another unit", "id = 77 type = 43", false, 78},
        {"the highest a save holds", "id = 2147483646 type = 43", false, 5},
        {"zero", "id = 0 type = 43", false, 5},
        {"another type", "id = 900 type = 40", true, 5},
    };
    for (const Row& row : rows) {
        SetNextUnitNumber(5);
        CArmy holder;
        holder.SetId(CId(43, 77));
        if (std::string(row.name) == "held by another unit") SetNextUnitNumber(78);
        CLogCapture capture;
        CArmy army;
        Read(std::string("name = \"A\" id = { ") + row.id + " } regiment = { name = \"R\" type = \"pikemen\" }",
             [&army](CReader& r) { army.Read(r); });
        EXPECT_EQ(army.IsRegistered(), row.taken) << row.name;
        if (row.taken) { EXPECT_EQ(FindObjectById(army.GetId()), &army) << row.name; }
        EXPECT_EQ(FindObjectById(CId(43, 77)), &holder) << row.name;
        EXPECT_EQ(GetNextUnitNumber(), row.counterAfter) << row.name;
        bool logged = false;
        for (const SCapturedLogLine& line : capture.Lines())
            logged = logged || line.text.find("the id is not taken") != std::string::npos;
        EXPECT_EQ(logged, !row.taken) << row.name;
    }
    SetNextUnitNumber(1);
}

// Unit lists ------------------------------------------------------------

TEST_F(UnitRulesTest, ListsCountByOwnerAndCategory) {
    CUnitList list;
    list.Add(&Make<CArmy>("VEL", 2, {m_pikemen, m_pikemen}));
    list.Add(&Make<CArmy>("ORM", 2, {m_pikemen}));
    list.Add(&Make<CNavy>("VEL", 9, {m_cog, m_cog, m_cog, m_carrack}));
    EXPECT_EQ(list.CountRegiments(Tag("VEL")), 2);
    EXPECT_EQ(list.CountRegiments(CCountryTag()), 3);
    EXPECT_EQ(list.CountRegiments(GetCountryDatabase()->FindTag("XXX")), 3);
    EXPECT_EQ(list.CountShips(), 4);
    EXPECT_EQ(list.CountWarships(), 1);
    EXPECT_EQ(list.CountTransports(), 3);
    EXPECT_EQ(list.CountAllSubUnits(), 7);
    EXPECT_EQ(list.GetTotal(UNIT_TRANSPORT).GetRaw(), 3000);
    EXPECT_EQ(list.GetTotal(UNIT_INFANTRY).GetRaw(), 3000);
    EXPECT_EQ(list.GetArmyStrength().GetRaw(), 3000);
}

// 4 subunits at 2.000 and 1 at 1.000 average 1.800, not 1.500.
TEST_F(UnitRulesTest, ListMeansWeighEachUnitBySubUnits) {
    CUnitList list;
    CArmy& big = Make<CArmy>("VEL", 2, {m_pikemen, m_pikemen, m_pikemen, m_pikemen});
    for (CSubUnit* sub : big.GetSubUnits()) sub->SetMorale(CFixedPoint(2000));
    CArmy& small = Make<CArmy>("VEL", 2, {m_pikemen});
    small.GetSubUnits().GetFirst()->GetValue()->SetMorale(CFixedPoint(1000));
    small.GetSubUnits().GetFirst()->GetValue()->SetMercenary(true);
    EXPECT_EQ(list.GetAverageMorale().GetRaw(), 0);
    list.Add(&big);
    list.Add(&small);
    EXPECT_EQ(list.GetAverageMorale().GetRaw(), 1800);
    EXPECT_EQ(list.GetMercenaryShare().GetRaw(), 200);
}

// Enemy strength in whole regiments: 1.999 is 1.
TEST_F(UnitRulesTest, HostileStrengthsTruncate) {
    CUnitList list;
    list.Add(&Make<CArmy>("ORM", 2, {m_pikemen, m_pikemen}, {1000, 999}));
    list.Add(&Make<CArmy>("TAM", 2, {m_pikemen}));
    list.Add(&Make<CNavy>("ORM", 9, {m_carrack, m_carrack}, {1000, 999}));
    EXPECT_EQ(list.GetHostileArmyStrength(Tag("VEL")), 0);
    SetAtWar(Tag("VEL"), Tag("ORM"), true);
    EXPECT_EQ(list.GetHostileArmyStrength(Tag("VEL")), 1);
    EXPECT_EQ(list.GetHostileFleetStrength(Tag("VEL")), 1);
    EXPECT_EQ(list.CountHostileRegiments(Tag("VEL")), 2);
    EXPECT_EQ(list.CountHostileSubUnits(Tag("VEL")), 4);
}

TEST_F(UnitRulesTest, StrandedUnitsAreMarkedWhereTheyStand) {
    Own("ORM", {4});
    CUnitList list;
    CArmy& trespasser = Make<CArmy>("VEL", 4, {m_pikemen});
    CArmy& rebels = Make<CArmy>("REB", 4, {m_pikemen});
    CArmy& home = Make<CArmy>("ORM", 4, {m_pikemen});
    for (CUnit* unit : {static_cast<CUnit*>(&trespasser), static_cast<CUnit*>(&rebels), static_cast<CUnit*>(&home)})
        list.Add(unit);
    list.MarkStrandedUnits();
    EXPECT_TRUE(trespasser.IsStranded());
    EXPECT_FALSE(rebels.IsStranded());
    EXPECT_FALSE(home.IsStranded());
}

// Engagement tests ------------------------------------------------------

TEST_F(UnitRulesTest, ASiegeNeedsMoreThanAThousandth) {
    EXPECT_FALSE(Make<CArmy>("VEL", 4, {m_pikemen}, {1}).CanSiege());
    EXPECT_TRUE(Make<CArmy>("VEL", 4, {m_pikemen}, {2}).CanSiege());
    CArmy& walking = Make<CArmy>("VEL", 4, {m_pikemen});
    walking.SetPath({5});
    EXPECT_FALSE(walking.CanSiege());
}

TEST_F(UnitRulesTest, UnitsFightOnlyEnemiesOfTheirKindWhereTheyMayFight) {
    SetAtWar(Tag("VEL"), Tag("ORM"), true);
    CArmy& army = Make<CArmy>("VEL", 4, {m_pikemen});
    CArmy& enemy = Make<CArmy>("ORM", 4, {m_pikemen});
    EXPECT_TRUE(army.WouldFight(enemy));
    EXPECT_FALSE(army.WouldFight(army));
    EXPECT_FALSE(army.WouldFight(Make<CArmy>("VEL", 4, {m_pikemen})));
    EXPECT_FALSE(army.WouldFight(Make<CArmy>("TAM", 4, {m_pikemen})));
    CNavy& fleetAtSea = Make<CNavy>("VEL", 9, {m_carrack});
    CNavy& enemyAtSea = Make<CNavy>("ORM", 9, {m_carrack});
    EXPECT_TRUE(fleetAtSea.WouldFight(enemyAtSea));
    EXPECT_FALSE(fleetAtSea.WouldFight(Make<CArmy>("ORM", 9, {m_pikemen})));
    // Fleets in port (a land province) neither fight nor are fought.
    CNavy& portFleet = Make<CNavy>("VEL", 1, {m_carrack});
    CNavy& enemyInPort = Make<CNavy>("ORM", 1, {m_carrack});
    EXPECT_FALSE(portFleet.WouldFight(enemyInPort));
    EXPECT_FALSE(enemyInPort.WouldFight(portFleet));
    // Standing with the other's owner.
    enemy.SetFriendTag(Tag("VEL"));
    EXPECT_FALSE(army.WouldFight(enemy));
    EXPECT_FALSE(enemy.WouldFight(army));
    enemy.SetFriendTag(CCountryTag());
    enemy.SetRetreating(true);
    EXPECT_FALSE(army.WouldFight(enemy));
    enemy.SetRetreating(false);
    enemy.SetStranded(true);
    EXPECT_FALSE(army.WouldFight(enemy));
    enemy.SetStranded(false);
    auto first = std::make_shared<CLandCombat>();
    auto second = std::make_shared<CLandCombat>();
    army.SetBattle(first);
    EXPECT_TRUE(army.WouldFight(enemy));
    enemy.SetBattle(second);
    EXPECT_FALSE(army.WouldFight(enemy));
    enemy.SetBattle(first);
    EXPECT_TRUE(army.WouldFight(enemy));
    CUnitList side;
    EXPECT_FALSE(side.AllWouldFight(&army));
    side.Add(&enemy);
    EXPECT_TRUE(side.AllWouldFight(&army));
    EXPECT_FALSE(side.AllWouldFight(nullptr));
}

// An army is hostile to the holder of the land it stands in only when at war
// with it and not standing with it; never to its own country, whatever its
// friend or the holder.
TEST_F(UnitRulesTest, AnArmyIsHostileToTheHolderOnlyAtWarAndNeverToItsOwnCountry) {
    Own("VEL", {1});
    Own("ORM", {2, 3});
    P(3).SetController(Tag("REB"), m_view.date, false);
    SetAtWar(Tag("VEL"), Tag("ORM"), true);
    struct SHostileCase {
        const char* owner;
        const char* friendTag;  // "" none
        int32_t province;
        bool hostile;
    };
    const SHostileCase cases[] = {
        {"VEL", "", 1, false},    {"VEL", "ORM", 1, false}, {"VEL", "", 2, true},  {"VEL", "ORM", 2, false},
        {"TAM", "", 2, false},    {"ORM", "", 1, true},     {"ORM", "", 2, false}, {"ORM", "VEL", 2, false},
        {"VEL", "", 3, true},     {"REB", "", 3, false},    {"REB", "VEL", 3, false},
    };
    for (const SHostileCase& c : cases) {
        CArmy& army = Make<CArmy>(c.owner, c.province, {m_pikemen});
        if (*c.friendTag) army.SetFriendTag(Tag(c.friendTag));
        EXPECT_EQ(army.IsHostileToController(P(c.province)), c.hostile)
            << c.owner << " friend " << c.friendTag << " in " << c.province;
    }
}

// A fleet blockades an enemy's port when out of battle and retreat, with
// the blockade technology and a ship; never a port held by its friend.
TEST_F(UnitRulesTest, BlockadesNeedTheTechnologyAndAnEnemyController) {
    Own("ORM", {1});
    CNavy& fleet = Make<CNavy>("VEL", 9, {m_carrack});
    EXPECT_FALSE(fleet.CanBlockade(P(1)));  // at peace
    SetAtWar(Tag("VEL"), Tag("ORM"), true);
    EXPECT_FALSE(fleet.CanBlockade(P(1)));  // no technology
    BlockadeTechnology("VEL");
    EXPECT_TRUE(fleet.CanBlockade(P(1)));
    EXPECT_FALSE(Make<CNavy>("VEL", 9, {}).CanBlockade(P(1)));
    fleet.SetFriendTag(Tag("ORM"));
    EXPECT_FALSE(fleet.CanBlockade(P(1)));
    fleet.SetFriendTag(CCountryTag());
    fleet.SetRetreating(true);
    EXPECT_FALSE(fleet.CanBlockade(P(1)));
    fleet.SetRetreating(false);
    auto battle = std::make_shared<CLandCombat>();
    fleet.SetBattle(battle);
    EXPECT_FALSE(fleet.CanBlockade(P(1)));
}

}  // namespace
