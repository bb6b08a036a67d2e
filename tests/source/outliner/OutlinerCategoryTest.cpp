// The outliner's category record and its siege and battle collectors, on
// the province strip A..H (1..8) over the sea S (9): VEL holds A to C, ORM
// D to H.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "military/Combat.h"
#include "military/Unit.h"
#include "outliner/OutlinerCategory.h"
#include "outliner/OutlinerMember.h"
#include "source/map/ProvinceWorld.h"

namespace {

// Names the collector function a case runs; the test body maps each value to one call, and both
// battle values go to CollectBattleLocations with a different combat kind.
enum ECollector { SIEGES, BESIEGED, LAND_BATTLES, NAVAL_BATTLES };

// Describes one combat to build. Its position in the case's combats is the index by which units
// refer to it.
struct SOutlinerCombat {
    int32_t kind;  // ECombatKind
    int32_t province;
    // Ended before the collectors run: its units' links read as none.
    bool gone = false;
};

// Describes one unit and the combat it fights in. The tag decides whose unit list receives it, so
// an ORM unit must not show up when VEL's sieges or battles are collected.
struct SOutlinerUnit {
    const char* tag;
    // Index into the case's combats.
    int32_t combat;
    bool navy = false;
};

struct SCollectCase {
    const char* name;
    std::vector<SOutlinerCombat> combats;
    // In the order the country's unit list holds them.
    std::vector<SOutlinerUnit> units;
    // Province ids already on the list when the first collector runs; they must keep their places
    // and come first in the expected result.
    std::vector<int32_t> before;
    // Run in this order on one and the same list, so a repeated value tests that nothing is added
    // twice.
    std::vector<ECollector> calls;
    std::vector<int32_t> expected;
};

class OutlinerCollectTest : public CProvinceWorld, public ::testing::WithParamInterface<SCollectCase> {
protected:
    void SetUp() override {
        CProvinceWorld::SetUp();
        Own("VEL", {1, 2, 3});
        Own("ORM", {4, 5, 6, 7, 8});
    }

    // The combats point at the world's provinces, so they are released before the base class takes
    // the world down.
    void TearDown() override {
        m_combats.clear();
        CProvinceWorld::TearDown();
    }

    std::shared_ptr<CCombat> MakeCombat(const SOutlinerCombat& spec) {
        std::shared_ptr<CCombat> combat;
        if (spec.kind == COMBAT_SIEGE) {
            // Held by its own type first, because the province and the location are set up before
            // it is handed on as a plain combat.
            auto siege = std::make_shared<CSiegeCombat>();
            siege->SetLocation(&P(spec.province));
            // The besieged province keeps it as the combat manager's start does.
            P(spec.province).OnSiegeStarted(siege);
            combat = siege;
        } else if (spec.kind == COMBAT_NAVAL) {
            combat = std::make_shared<CNavalCombat>();
        } else {
            // Any kind other than siege or naval ends up here as a land battle.
            combat = std::make_shared<CLandCombat>();
        }
        combat->SetLocation(&P(spec.province));
        return combat;
    }

    // Needs the combat to exist already, since at() throws on an index outside m_combats. The
    // combat's kind decides the link: a siege is set as the unit's siege, anything else as its
    // battle, which is why a siege never counts as a battle below.
    void AddUnit(const SOutlinerUnit& spec) {
        std::unique_ptr<CUnit> unit;
        if (spec.navy)
            unit = std::make_unique<CNavy>();
        else
            unit = std::make_unique<CArmy>();
        // The counter is raised before use, so the first unit gets 901 and each later one a number
        // of its own.
        unit->SetId(CId(43, ++m_nextId));
        unit->SetOwner(Tag(spec.tag));
        const std::shared_ptr<CCombat>& combat = m_combats.at(static_cast<size_t>(spec.combat));
        if (combat->GetKind() == COMBAT_SIEGE)
            unit->SetSiege(std::static_pointer_cast<CSiegeCombat>(combat));
        else
            unit->SetBattle(combat);
        Country(spec.tag).AddUnit(std::move(unit));
    }

    // Same indices as the case's combats. These pointers keep the combats alive; resetting one
    // ends that combat but leaves its empty slot, so the other indices still hold.
    std::vector<std::shared_ptr<CCombat>> m_combats;
    int32_t m_nextId = 900;
};

TEST_P(OutlinerCollectTest, CollectsEachProvinceOnceInTheOrderOfItsFirstUnit) {
    const SCollectCase& c = GetParam();
    for (const SOutlinerCombat& spec : c.combats) m_combats.push_back(MakeCombat(spec));
    for (const SOutlinerUnit& spec : c.units) AddUnit(spec);
    // Only after the units are linked, because AddUnit reads the combat's kind through this
    // pointer.
    for (size_t i = 0; i < c.combats.size(); ++i)
        if (c.combats[i].gone) m_combats[i].reset();

    std::vector<CProvince*> provinces;
    for (int32_t id : c.before) provinces.push_back(&P(id));
    const CCountry& velmar = Country("VEL");
    // The list is not cleared between calls, so each collector sees what the ones before it left.
    for (ECollector call : c.calls) {
        switch (call) {
            case SIEGES: CollectSiegeLocations(provinces, velmar); break;
            case BESIEGED: CollectBesiegedProvinces(provinces, velmar); break;
            case LAND_BATTLES: CollectBattleLocations(provinces, velmar, COMBAT_LAND); break;
            case NAVAL_BATTLES: CollectBattleLocations(provinces, velmar, COMBAT_NAVAL); break;
        }
    }
    std::vector<int32_t> ids;
    for (const CProvince* province : provinces) ids.push_back(province->GetId());
    EXPECT_EQ(ids, c.expected);
}

// Left-out trailing fields mean a combat still running and an army. In the mixed battle case the
// land pass takes 5 and 4 and skips the second unit at 5, then the naval pass appends 9, though
// the fleet is first in the unit list. In the besieged case 5 is ORM's and the siege of 3 has
// ended, so 1 and 2 remain, in province order and not in the order the sieges began.
const SCollectCase kCollectCases[] = {
    {"NoUnitsLeaveTheListAsItWas", {}, {}, {5}, {SIEGES, LAND_BATTLES, NAVAL_BATTLES, BESIEGED}, {5}},
    {"ThreeUnitsInOneSiegeGiveOneEntry",
     {{COMBAT_SIEGE, 4}},
     {{"VEL", 0}, {"VEL", 0}, {"VEL", 0}},
     {},
     {SIEGES},
     {4}},
    {"TwoSiegesComeInTheOrderOfTheirFirstUnits",
     {{COMBAT_SIEGE, 5}, {COMBAT_SIEGE, 4}},
     {{"VEL", 1}, {"VEL", 0}, {"VEL", 1}},
     {},
     {SIEGES},
     {4, 5}},
    {"AProvinceListedBeforeKeepsItsPlace",
     {{COMBAT_SIEGE, 4}, {COMBAT_SIEGE, 7}},
     {{"VEL", 0}, {"VEL", 1}},
     {6, 4},
     {SIEGES},
     {6, 4, 7}},
    {"ASecondCallAddsNothingNew", {{COMBAT_SIEGE, 4}}, {{"VEL", 0}}, {}, {SIEGES, SIEGES}, {4}},
    {"OtherCountriesUnitsAreNotCollected", {{COMBAT_SIEGE, 4}, {COMBAT_LAND, 5}}, {{"ORM", 0}, {"ORM", 1}}, {},
     {SIEGES, LAND_BATTLES}, {}},
    {"ANavalBattleIsNoLandBattle", {{COMBAT_NAVAL, 9}}, {{"VEL", 0, true}}, {}, {LAND_BATTLES}, {}},
    {"ANavalBattleIsCollectedAsOne", {{COMBAT_NAVAL, 9}}, {{"VEL", 0, true}}, {}, {NAVAL_BATTLES}, {9}},
    {"LandBattlesFirstThenNavalOnesOnOneList",
     {{COMBAT_NAVAL, 9}, {COMBAT_LAND, 5}, {COMBAT_LAND, 4}},
     {{"VEL", 0, true}, {"VEL", 1}, {"VEL", 2}, {"VEL", 1}},
     {},
     {LAND_BATTLES, NAVAL_BATTLES},
     {5, 4, 9}},
    {"ASiegeIsNoBattle", {{COMBAT_SIEGE, 4}}, {{"VEL", 0}}, {}, {LAND_BATTLES, NAVAL_BATTLES}, {}},
    {"ACombatThatEndedIsPassedOver",
     {{COMBAT_SIEGE, 4, true}, {COMBAT_LAND, 5, true}, {COMBAT_SIEGE, 6}},
     {{"VEL", 0}, {"VEL", 1}, {"VEL", 2}},
     {},
     {SIEGES, LAND_BATTLES},
     {6}},
    // VEL controls A to C: of those under siege, in the order of its list.
    {"BesiegedAreTheControlledProvincesUnderSiege",
     {{COMBAT_SIEGE, 5}, {COMBAT_SIEGE, 2}, {COMBAT_SIEGE, 3, true}, {COMBAT_SIEGE, 1}},
     {{"ORM", 1}},
     {},
     {BESIEGED},
     {1, 2}},
    {"ABesiegedProvinceListedBeforeStaysOnce", {{COMBAT_SIEGE, 2}, {COMBAT_SIEGE, 1}}, {}, {2}, {BESIEGED, BESIEGED},
     {2, 1}},
};

// The case's name becomes part of the test's name, so it must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, OutlinerCollectTest, ::testing::ValuesIn(kCollectCases),
                         [](const ::testing::TestParamInfo<SCollectCase>& info) { return std::string(info.param.name); });

// A row that counts its deletions.
class CCountedMember : public COutLinerMember {
public:
    // Keeps a reference to the caller's counter, which must therefore outlive the row.
    explicit CCountedMember(int32_t& deleted) : m_deleted(deleted) {}
    ~CCountedMember() override { ++m_deleted; }
    void Refresh() override {}
    int32_t GetCategory() const override { return 4; }
    STooltipData& GetTooltip(STooltipData& tooltip, const CGuiObject*) override { return tooltip; }
    bool OwnsWidget(const CGuiObject*) const override { return false; }

private:
    int32_t& m_deleted;
};

TEST(OutlinerCategoryTest, ANewCategoryIsHiddenUnwantedAndEmpty) {
    SOutLinerCategory category(11);
    EXPECT_EQ(category.GetNumber(), 11);
    EXPECT_FALSE(category.IsShown());
    EXPECT_FALSE(category.IsWanted());
    EXPECT_EQ(category.GetMembers().GetCount(), 0u);
}

// SetWanted changes the wanted flag alone, while SetShownAndWanted sets both, so a category can be
// shown and no longer wanted, or the reverse.
TEST(OutlinerCategoryTest, WantedAloneLeavesShownUntilBothAreSet) {
    SOutLinerCategory category(2);
    category.SetWanted(true);
    EXPECT_TRUE(category.IsWanted());
    EXPECT_FALSE(category.IsShown());
    category.SetShownAndWanted(true);
    EXPECT_TRUE(category.IsShown());
    category.SetWanted(false);
    EXPECT_TRUE(category.IsShown());
    EXPECT_FALSE(category.IsWanted());
    category.SetShownAndWanted(false);
    EXPECT_FALSE(category.IsShown());
    EXPECT_FALSE(category.IsWanted());
}

TEST(OutlinerCategoryTest, DeleteMembersDeletesEveryRowAndEmptiesTheList) {
    // Declared before the category so that it is still there when the category's destructor
    // deletes any rows left.
    int32_t deleted = 0;
    SOutLinerCategory category(4);
    category.DeleteMembers();
    EXPECT_EQ(deleted, 0);
    EXPECT_EQ(category.GetMembers().GetCount(), 0u);

    category.SetShownAndWanted(true);
    for (int32_t i = 0; i < 3; ++i) category.AddMember(new CCountedMember(deleted));
    // A null entry is accepted and counted, giving four members, but deleting it runs no
    // destructor, so the counter stops at 3.
    category.AddMember(nullptr);
    ASSERT_EQ(category.GetMembers().GetCount(), 4u);
    category.DeleteMembers();
    EXPECT_EQ(deleted, 3);
    EXPECT_EQ(category.GetMembers().GetCount(), 0u);
    EXPECT_EQ(category.GetMembers().GetFirst(), nullptr);
    // The flags stay.
    EXPECT_TRUE(category.IsShown());
    EXPECT_TRUE(category.IsWanted());
    // The record owns its rows: those still held go with it.
    {
        // The inner scope ends the category without a call to DeleteMembers; its one row raises
        // the counter from 3 to 4.
        SOutLinerCategory held(5);
        held.AddMember(new CCountedMember(deleted));
    }
    EXPECT_EQ(deleted, 4);
}

}  // namespace
