// The leaf conditions on a code-built world: one table of rows (condition,
// set-up, scope, expected alone and under a not) and the shortfalls they feed.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ai/AIStrategy.h"
#include "core/Conversions.h"
#include "core/FixedPoint.h"
#include "country/Advisor.h"
#include "country/Country.h"
#include "country/CountryQueryHooks.h"
#include "country/Empire.h"
#include "country/EnvoyPool.h"
#include "country/GameRelations.h"
#include "country/Ledger.h"
#include "data/Keywords.h"
#include "data/Reader.h"
#include "game/GameState.h"
#include "map/CenterOfTrade.h"
#include "map/Province.h"
#include "map/TradeManagement.h"
#include "military/War.h"
#include "country/Monarch.h"
#include "country/Papacy.h"
#include "country/Relation.h"
#include "military/Regiment.h"
#include "military/Leader.h"
#include "military/Unit.h"
#include "ostrevainelib/data/DataTestSupport.h"
#include "rules/AdvisorType.h"
#include "rules/Defines.h"
#include "rules/Flags.h"
#include "rules/Idea.h"
#include "rules/Government.h"
#include "rules/Religion.h"
#include "rules/KT7Date.h"
#include "rules/SmallRecords.h"
#include "rules/Technology.h"
#include "rules/UnitType.h"
#include "rules/Variables.h"
#include "script/Condition.h"
#include "script/EventScope.h"
#include "script/TriggerKeywords.h"
#include "script/keywords/GameScriptWorld.h"
#include "script/keywords/ScriptKeywords.h"
#include "source/script/keywords/ConditionWorld.h"
#include "support/LogCapture.h"
#include "system/Log.h"

namespace {

// The strip with a running game: VEL owns A to C (ids 1 to 3), ORM D and E,
// TAM F, KAL nothing; G and H are nobody's; S (9) is the sea. Infantry and
// galleys are unit types. The keyword classes are registered.
class LeafConditions : public CConditionWorld {
protected:
    void SetUp() override {
        CConditionWorld::SetUp();
        m_infantry = AddLeafUnitType("pikemen", 1, "type = infantry\r\n");
        m_galley = AddLeafUnitType("galley", 2, "type = galley\r\n");
        m_citySize2 = P(2).GetCitySize();
        m_baseTax2 = P(2).GetBaseTax();
    }
    void TearDown() override {
        for (auto& unit : m_units) unit->SetLocation(nullptr);
        m_units.clear();
        GetEmpire().Clear();
        CConditionWorld::TearDown();
    }
    static const CSubUnitDefinition* AddLeafUnitType(const char* name, int32_t index, const char* body) {
        CSubUnitDefinition* type =
            GetSubUnitDefinitionDatabase().Add(std::make_unique<CSubUnitDefinition>(name, index));
        Read(body, [type](CReader& r) { type->Read(r); });
        return type;
    }
    // An army (or navy) of the owner in the province with regiments (ships)
    // of the type.
    CUnit& Station(const char* owner, int32_t province, const CSubUnitDefinition* type, int32_t count) {
        std::unique_ptr<CUnit> unit;
        if (type->GetCategory() >= UNIT_BIG_SHIP)
            unit = std::make_unique<CNavy>();
        else
            unit = std::make_unique<CArmy>();
        unit->SetOwner(Tag(owner));
        for (int32_t i = 0; i < count; ++i) {
            std::unique_ptr<CSubUnit> sub;
            if (type->GetCategory() >= UNIT_BIG_SHIP)
                sub = std::make_unique<CShip>();
            else
                sub = std::make_unique<CRegiment>();
            sub->SetType(type);
            unit->AddSubUnit(std::move(sub));
        }
        unit->SetLocation(&P(province));
        m_units.push_back(std::move(unit));
        return *m_units.back();
    }
    // Puts back what the set-ups change, so each row starts from the world.
    void UndoLeafSetUp() {
        for (auto& unit : m_units) unit->SetLocation(nullptr);
        m_units.clear();
        P(2).SetCitySize(m_citySize2, false, false);
        P(2).SetBaseTax(m_baseTax2, false);
        P(7).SetNativeSize(CFixedPoint(0), false);
        P(7).SetNativeFerocity(0, false);
        P(7).SetNativeHostileness(0, false);
        P(4).SetController(Tag("ORM"), CKT7Date(), false);
        P(6).RemoveCore(Tag("KAL"), false);
        P(5).RemoveCore(Tag("KAL"), false);
        P(3).GetFlags().ClearFlag("sacked");
    }

    const CSubUnitDefinition* m_infantry = nullptr;
    const CSubUnitDefinition* m_galley = nullptr;
    std::vector<std::unique_ptr<CUnit>> m_units;
    CFixedPoint m_citySize2;
    CFixedPoint m_baseTax2;
};

enum ELeafSetUp {
    LEAF_NONE,
    LEAF_CITY_1001,
    LEAF_CITY_1000,
    LEAF_COLONY,
    LEAF_BASE_TAX_5,
    LEAF_NATIVES,
    LEAF_OCCUPIED,
    LEAF_CORES,
    LEAF_ARMIES,
    LEAF_FLAG,
    LEAF_LOOTED,
};

struct SLeafCase {
    const char* text;
    ELeafSetUp setUp;
    const char* tag;
    int32_t province;
    const char* from;
    bool holds;
    bool holdsUnderNot;
};

TEST_F(LeafConditions, ProvinceLeaves) {
    const SLeafCase cases[] = {
        // Strict: a size of exactly 1.000 is not above 1.
        {"citysize = 1", LEAF_CITY_1001, nullptr, 2, nullptr, true, false},
        {"citysize = 1", LEAF_CITY_1000, nullptr, 2, nullptr, false, true},
        {"citysize = 0", LEAF_CITY_1001, nullptr, 0, nullptr, false, true},
        // At least: a base tax of exactly 5.000 holds.
        {"base_tax = 5", LEAF_BASE_TAX_5, nullptr, 2, nullptr, true, false},
        {"is_colony = yes", LEAF_COLONY, nullptr, 2, nullptr, true, false},
        {"is_colony = no", LEAF_COLONY, nullptr, 2, nullptr, false, true},
        {"is_colony = yes", LEAF_CITY_1000, nullptr, 2, nullptr, true, false},
        {"is_colony = yes", LEAF_BASE_TAX_5, nullptr, 0, nullptr, false, true},
        {"native_ferocity = 0", LEAF_NATIVES, nullptr, 7, nullptr, true, false},
        {"native_ferocity = 1", LEAF_NATIVES, nullptr, 7, nullptr, false, true},
        {"native_hostileness = 2", LEAF_NATIVES, nullptr, 7, nullptr, true, false},
        {"native_hostileness = 3", LEAF_NATIVES, nullptr, 7, nullptr, false, true},
        {"native_size = 2", LEAF_NATIVES, nullptr, 7, nullptr, false, true},
        {"native_size = 1", LEAF_NATIVES, nullptr, 7, nullptr, true, false},
        {"empty = yes", LEAF_NONE, nullptr, 7, nullptr, true, false},
        {"empty = no", LEAF_NONE, nullptr, 7, nullptr, false, true},
        {"empty = no", LEAF_NONE, nullptr, 4, nullptr, true, false},
        {"empty = yes", LEAF_NONE, nullptr, 0, nullptr, false, true},
        {"controlled_by = owner", LEAF_NONE, nullptr, 4, nullptr, true, false},
        {"controlled_by = owner", LEAF_OCCUPIED, nullptr, 4, nullptr, false, true},
        {"controlled_by = VEL", LEAF_OCCUPIED, nullptr, 4, nullptr, true, false},
        {"controlled_by = this", LEAF_OCCUPIED, "VEL", 4, nullptr, true, false},
        {"controlled_by = from", LEAF_OCCUPIED, "ORM", 4, "VEL", true, false},
        {"controlled_by = this", LEAF_OCCUPIED, "ORM", 4, nullptr, false, true},
        // is_core = this: the this-country's core on the scope's province;
        // a number: the scope country's core on that province.
        {"is_core = this", LEAF_CORES, "KAL", 6, nullptr, true, false},
        {"is_core = this", LEAF_CORES, "VEL", 6, nullptr, false, true},
        {"is_core = 5", LEAF_CORES, "KAL", 6, nullptr, true, false},
        {"is_core = 5", LEAF_CORES, "VEL", 6, nullptr, false, true},
        {"is_core = KAL", LEAF_CORES, "VEL", 6, nullptr, true, false},
        {"is_core = REB", LEAF_CORES, "VEL", 6, nullptr, false, true},
        {"units_in_province = 0", LEAF_NONE, nullptr, 7, nullptr, true, false},
        {"units_in_province = 2", LEAF_ARMIES, nullptr, 2, nullptr, true, false},
        {"units_in_province = 3", LEAF_ARMIES, nullptr, 2, nullptr, false, true},
        {"units_in_province = from", LEAF_ARMIES, "TAM", 2, "ORM", true, false},
        {"units_in_province = from", LEAF_ARMIES, "TAM", 2, "TAM", false, true},
        {"units_in_province = this", LEAF_ARMIES, "VEL", 2, nullptr, true, false},
        {"infantry_in_province = 5", LEAF_ARMIES, nullptr, 2, nullptr, true, false},
        {"infantry_in_province = 6", LEAF_ARMIES, nullptr, 2, nullptr, false, true},
        {"galleys_in_province = 2", LEAF_ARMIES, nullptr, 9, nullptr, true, false},
        {"galleys_in_province = 3", LEAF_ARMIES, nullptr, 9, nullptr, false, true},
        {"galleys_in_province = 1", LEAF_ARMIES, nullptr, 2, nullptr, false, true},
        {"has_province_flag = Sacked", LEAF_FLAG, nullptr, 3, nullptr, true, false},
        {"has_province_flag = sacked", LEAF_FLAG, nullptr, 2, nullptr, false, true},
        {"province_id = 3", LEAF_NONE, nullptr, 3, nullptr, true, false},
        {"province_id = 3", LEAF_NONE, nullptr, 4, nullptr, false, true},
        {"garrison = 0", LEAF_NONE, nullptr, 3, nullptr, true, false},
        {"garrison = 0.001", LEAF_NONE, nullptr, 3, nullptr, false, true},
        {"looted = yes", LEAF_LOOTED, nullptr, 3, nullptr, true, false},
        {"looted = no", LEAF_LOOTED, nullptr, 2, nullptr, true, false},
        {"port = yes", LEAF_NONE, nullptr, 1, nullptr, true, false},
        {"port = yes", LEAF_NONE, nullptr, 2, nullptr, false, true},
        {"port = no", LEAF_NONE, nullptr, 0, nullptr, false, true},
        {"has_siege = no", LEAF_NONE, nullptr, 2, nullptr, true, false},
        {"is_blockaded = no", LEAF_NONE, nullptr, 2, nullptr, true, false},
        {"cot = yes", LEAF_NONE, nullptr, 2, nullptr, false, true},
        {"cot_value = 0", LEAF_NONE, nullptr, 2, nullptr, false, true},
        // The yes/no is not consulted: = no asks the same.
        {"has_empty_adjacent_province = yes", LEAF_NONE, nullptr, 6, nullptr, true, false},
        {"has_empty_adjacent_province = no", LEAF_NONE, nullptr, 6, nullptr, true, false},
        // Every neighbour counts: the sea is nobody's.
        {"has_empty_adjacent_province = yes", LEAF_NONE, nullptr, 2, nullptr, true, false},
        {"has_empty_adjacent_province = yes", LEAF_NONE, nullptr, 0, nullptr, false, true},
        {"has_missionary = no", LEAF_NONE, nullptr, 2, nullptr, true, false},
    };
    for (const SLeafCase& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " at " + (c.tag ? c.tag : "-") + std::to_string(c.province));
        switch (c.setUp) {
            case LEAF_NONE: break;
            case LEAF_CITY_1001: P(2).SetCitySize(CFixedPoint(1001), false, false); break;
            case LEAF_CITY_1000: P(2).SetCitySize(CFixedPoint(1000), false, false); break;
            case LEAF_COLONY: P(2).SetCitySize(CFixedPoint(500000), false, false); break;
            case LEAF_BASE_TAX_5: P(2).SetBaseTax(CFixedPoint(5000), false); break;
            case LEAF_NATIVES:
                P(7).SetNativeSize(CFixedPoint(2000), false);
                P(7).SetNativeFerocity(1, false);
                P(7).SetNativeHostileness(3, false);
                break;
            case LEAF_OCCUPIED: P(4).SetController(Tag("VEL"), CKT7Date(), false); break;
            case LEAF_CORES: P(6).AddCore(Tag("KAL"), false); P(5).AddCore(Tag("KAL"), false); break;
            case LEAF_ARMIES:
                Station("VEL", 2, m_infantry, 3);
                Station("ORM", 2, m_infantry, 2);
                Station("VEL", 9, m_galley, 2);
                break;
            case LEAF_FLAG: P(3).GetFlags().SetFlag("sacked"); break;
            case LEAF_LOOTED: P(3).SetLooted(); break;
        }
        CEventScope scope = At(c.tag, c.province);
        if (c.from) scope.SetFromCountry(Tag(c.from));
        EXPECT_EQ(Block(c.text)->Evaluate(scope), c.holds);
        EXPECT_EQ(Block(std::string("not = { ") + c.text + " }")->Evaluate(scope), c.holdsUnderNot);
        UndoLeafSetUp();
    }
}

TEST_F(LeafConditions, AskingForAFlagOrVariableMakesNone) {
    CEventScope scope = At("VEL", 2);
    EXPECT_FALSE(Block("has_province_flag = never_set")->Evaluate(scope));
    EXPECT_EQ(P(2).GetFlags().GetCount(), 0);
}

TEST_F(LeafConditions, ProvinceShortfalls) {
    P(2).SetCitySize(CFixedPoint(500000), false, false);
    P(7).SetCitySize(CFixedPoint(500000), false, false);
    P(4).SetCitySize(CFixedPoint(500000), false, false);
    CAIStrategy vel(Tag("VEL"));
    for (const int32_t province : {2, 4, 7}) {
        CEventScope scope = At("VEL", province);
        // Wanting no colony where one is: colonise it further, unless another
        // country's.
        Block("is_colony = no")->AccumulateShortfall(vel, scope, false, 10);
        Block("not = { is_colony = yes }")->AccumulateShortfall(vel, scope, false, 5);
        // Wanting a colony where one is: nothing.
        Block("is_colony = yes")->AccumulateShortfall(vel, scope, false, 100);
    }
    std::vector<std::pair<int32_t, int32_t>> colonise;
    for (const CProvinceValue& entry : vel.GetColonizeList()) colonise.emplace_back(entry.GetId(), entry.GetValue());
    // Province 7 is nobody's, 2 VEL's; ORM's 4 is left alone.
    EXPECT_EQ(colonise, (std::vector<std::pair<int32_t, int32_t>>{{2, 15}, {7, 15}}));

    // A unit of the this-country wanted at sea: explore it, held or not; on
    // land, for another country or under a not: nothing.
    CAIStrategy tam(Tag("TAM"));
    Station("TAM", 9, m_galley, 1);
    for (const int32_t province : {9, 6}) {
        CEventScope scope = At("TAM", province);
        Block("units_in_province = this")->AccumulateShortfall(tam, scope, false, 7);
        Block("not = { units_in_province = this }")->AccumulateShortfall(tam, scope, false, 7);
        Block("units_in_province = 1")->AccumulateShortfall(tam, scope, false, 7);
        CEventScope orm = At("ORM", province);
        Block("units_in_province = this")->AccumulateShortfall(tam, orm, false, 7);
    }
    EXPECT_EQ(tam.GetExploreValue(9), 7);
    EXPECT_EQ(tam.GetExploreList().size(), 1u);
}

}  // namespace

namespace {

struct SDatedLeafCase {
    const char* text;
    const char* date;
    bool holds;
    bool holdsUnderNot;
};

// The date leaves read the game's date: months by their lengths from January
// (0), and a religion's age in whole years of 365 days from its start.
TEST_F(LeafConditions, DateLeaves) {
    const SDatedLeafCase cases[] = {
        {"month = 0", "1450.1.1", true, false},
        {"month = 11", "1450.11.30", false, true},
        {"month = 11", "1450.12.1", true, false},
        {"month = 11", "1450.12.31", true, false},
        {"month = 12", "1450.12.31", false, true},
        {"month = 1", "1450.2.1", true, false},
        {"month = 1", "1450.1.31", false, true},
        {"year = 1450", "1450.1.1", true, false},
        {"year = 1450", "1449.12.31", false, true},
        // aurelic has been there since 1.1.1: exactly 1449 years on 1450.1.1.
        {"religion_years = { aurelic = 1449 }", "1450.1.1", true, false},
        {"religion_years = { aurelic = 1449 }", "1449.12.31", false, true},
        {"religion_years = { aurelic = 1450 }", "1450.1.1", false, true},
        {"religion_years = { nowhere = 0 }", "1450.1.1", false, true},
        // A later entry replaces an earlier one.
        {"religion_years = { aurelic = 2000 aurelic = 3 }", "1450.1.1", true, false},
        {"is_religion_enabled = aurelic", "1450.1.1", true, false},
        {"is_religion_enabled = nowhere", "1450.1.1", false, true},
    };
    for (const SDatedLeafCase& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " on " + c.date);
        GetGameState()->SetCurrentDate(CKT7Date(c.date));
        CEventScope scope = At("VEL", 0);
        EXPECT_EQ(Block(c.text)->Evaluate(scope), c.holds);
        EXPECT_EQ(Block(std::string("not = { ") + c.text + " }")->Evaluate(scope), c.holdsUnderNot);
    }
}

// A block where the years belong is passed over whole: the next entry is read.
TEST_F(LeafConditions, ReligionYearsSkipsABlockValueWhole) {
    GetGameState()->SetCurrentDate(CKT7Date("1450.1.1"));
    auto block = std::make_unique<CAndTrigger>();
    ReadFromText(*block, "religion_years = { aurelic = { year = 1 } } year = 1451\n");
    ASSERT_EQ(block->GetChildCount(), 2u);
    CEventScope scope = At("VEL", 0);
    EXPECT_FALSE(block->GetChild(0).Evaluate(scope));
    EXPECT_FALSE(block->GetChild(1).Evaluate(scope));
    EXPECT_EQ(block->GetChild(1).GetKey(), "year");
}

TEST_F(LeafConditions, GameLeaves) {
    GetEmpire().AddElector(Tag("TAM"));
    GetEmpire().AddElector(Tag("ORM"));
    GetEmpire().SetEmperor(Tag("ORM"), false);
    P(4).SetController(Tag("VEL"), CKT7Date(), false);
    GetGameState()->GetFlags().SetFlag("Renaissance");
    GetPapacy().SetController(Tag("TAM"));
    GetPapacy().AddCardinal(Tag("TAM"));
    GetPapacy().AddCardinal(Tag("TAM"));
    GetPapacy().AddCardinal(Tag("VEL"));
    Country("TAM").UpdateProvinceTotals();
    Country("VEL").UpdateProvinceTotals();
    GetPapacy().StartCrusade(Tag("ORM"));
    EXPECT_EQ(CGameScriptWorld().GetCrusadeTarget().GetText(), std::string("ORM"));
    const SLeafCase cases[] = {
        {"owns = 4", LEAF_NONE, "ORM", 0, nullptr, true, false},
        {"owns = 4", LEAF_NONE, "VEL", 0, nullptr, false, true},
        {"owns = this", LEAF_NONE, "VEL", 4, nullptr, false, true},
        {"controls = 4", LEAF_NONE, "VEL", 0, nullptr, true, false},
        {"controls = 4", LEAF_NONE, "ORM", 0, nullptr, false, true},
        {"elector = yes", LEAF_NONE, "TAM", 0, nullptr, true, false},
        {"elector = no", LEAF_NONE, "VEL", 0, nullptr, true, false},
        {"num_of_electors = 2", LEAF_NONE, nullptr, 0, nullptr, true, false},
        {"num_of_electors = 3", LEAF_NONE, nullptr, 0, nullptr, false, true},
        {"is_emperor = yes", LEAF_NONE, "ORM", 0, nullptr, true, false},
        {"is_emperor = no", LEAF_NONE, "ORM", 0, nullptr, false, true},
        {"is_emperor = yes", LEAF_NONE, "VEL", 0, nullptr, false, true},
        {"has_global_flag = renaissance", LEAF_NONE, nullptr, 0, nullptr, true, false},
        {"has_global_flag = printing", LEAF_NONE, nullptr, 0, nullptr, false, true},
        {"is_papal_controller = yes", LEAF_NONE, "VEL", 0, nullptr, false, true},
        {"is_papal_controller = yes", LEAF_NONE, "TAM", 0, nullptr, true, false},
        {"is_papal_controller = no", LEAF_NONE, "TAM", 0, nullptr, false, true},
        {"is_papal_controller = yes", LEAF_NONE, nullptr, 0, nullptr, false, true},
        {"num_of_cardinals = 2", LEAF_NONE, "TAM", 0, nullptr, true, false},
        {"num_of_cardinals = 2", LEAF_NONE, "VEL", 0, nullptr, false, true},
        {"num_of_cardinals = 1", LEAF_NONE, "VEL", 0, nullptr, true, false},
        {"revolution_target_exists = yes", LEAF_NONE, nullptr, 0, nullptr, false, true},
        {"is_revolution_target = no", LEAF_NONE, "VEL", 0, nullptr, true, false},
    };
    for (const SLeafCase& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " at " + (c.tag ? c.tag : "-") + std::to_string(c.province));
        CEventScope scope = At(c.tag, c.province);
        EXPECT_EQ(Block(c.text)->Evaluate(scope), c.holds);
        EXPECT_EQ(Block(std::string("not = { ") + c.text + " }")->Evaluate(scope), c.holdsUnderNot);
    }
    // Asking for a missing global flag makes none.
    EXPECT_EQ(GetGameState()->GetFlags().GetCount(), 1);
    GetPapacy().Reset();
}

TEST_F(LeafConditions, GameShortfalls) {
    CAIStrategy vel(Tag("VEL"));
    CEventScope atVel = At("VEL", 0);
    CEventScope atOrm = At("ORM", 0);
    // A province the strategy's country should own: conquer it; held, under a
    // not or for another country: nothing.
    Block("owns = 4 owns = 2")->AccumulateShortfall(vel, atVel, false, 9);
    Block("not = { owns = 5 }")->AccumulateShortfall(vel, atVel, false, 9);
    Block("owns = 6")->AccumulateShortfall(vel, atOrm, false, 9);
    EXPECT_EQ(vel.GetConquerValue(4), 9);
    EXPECT_EQ(vel.GetConquerList().size(), 1u);

    // The interest in the empire follows the wish, whether it holds or not.
    struct SEmperorCase {
        const char* text;
        bool interest;
    };
    const SEmperorCase emperor[] = {
        {"is_emperor = no", false},
        {"not = { is_emperor = no }", true},
        {"is_emperor = yes", true},
        {"not = { is_emperor = yes }", false},
    };
    for (const SEmperorCase& c : emperor) {
        vel.SetHREInterest(!c.interest);
        Block(c.text)->AccumulateShortfall(vel, atVel, false, 1);
        EXPECT_EQ(vel.HasHREInterest(), c.interest) << c.text;
        // Another country's condition leaves it.
        Block(c.text)->AccumulateShortfall(vel, atOrm, false, 1);
        EXPECT_EQ(vel.HasHREInterest(), c.interest) << c.text;
    }
}

}  // namespace

namespace {

// The ruler and court of VEL: a female regent "Hugo II" with ADM 6, 1.999
// spies and 2.000 diplomats, an advisor-less court.
TEST_F(LeafConditions, CourtLeaves) {
    CCountry& vel = Country("VEL");
    CMonarch* ruler = CreateMonarch();
    ruler->AssignNewMonarchId();
    ruler->SetName("Hugo II");
    ruler->SetADM(6);
    ruler->SetDIP(3);
    ruler->SetMIL(0);
    ruler->SetFemale(true);
    ruler->SetRegent(true);
    vel.SetMonarch(ruler, false, false);
    vel.AddEnvoys(3, CFixedPoint(1999) - vel.GetEnvoys(3));
    vel.AddEnvoys(4, CFixedPoint(2000) - vel.GetEnvoys(4));
    vel.GetFlags().SetFlag("crowned");
    vel.GetVariables().SetVariable("Tithes", CFixedPoint(2500));
    P(2).GetVariables().SetVariable("tithes", CFixedPoint(-1000));
    const SLeafCase cases[] = {
        {"ADM = 6", LEAF_NONE, "VEL", 0, nullptr, true, false},
        {"ADM = 7", LEAF_NONE, "VEL", 0, nullptr, false, true},
        {"DIP = 3", LEAF_NONE, "VEL", 0, nullptr, true, false},
        {"MIL = 1", LEAF_NONE, "VEL", 0, nullptr, false, true},
        // this reads as 0 for these classes.
        {"MIL = this", LEAF_NONE, "VEL", 0, nullptr, true, false},
        {"ADM = 0", LEAF_NONE, nullptr, 0, nullptr, false, true},
        {"female = yes", LEAF_NONE, "VEL", 0, nullptr, true, false},
        {"regency = no", LEAF_NONE, "VEL", 0, nullptr, false, true},
        {"is_monarch_leader = no", LEAF_NONE, "VEL", 0, nullptr, true, false},
        {"has_ruler = \"Hugo II\"", LEAF_NONE, "VEL", 0, nullptr, true, false},
        {"has_ruler = \"hugo ii\"", LEAF_NONE, "VEL", 0, nullptr, false, true},
        {"has_ruler = Hugo", LEAF_NONE, "VEL", 0, nullptr, false, true},
        {"spies = 2", LEAF_NONE, "VEL", 0, nullptr, false, true},
        {"spies = 1", LEAF_NONE, "VEL", 0, nullptr, true, false},
        {"diplomats = 2", LEAF_NONE, "VEL", 0, nullptr, true, false},
        // has_advisor does not consult its value: = no asks the same.
        {"has_advisor = yes", LEAF_NONE, "VEL", 0, nullptr, false, true},
        {"has_advisor = no", LEAF_NONE, "VEL", 0, nullptr, false, true},
        {"general = 1", LEAF_NONE, "VEL", 0, nullptr, false, true},
        {"general = 0", LEAF_NONE, "VEL", 0, nullptr, true, false},
        {"has_leader = Hugo", LEAF_NONE, "VEL", 0, nullptr, false, true},
        {"has_country_flag = Crowned", LEAF_NONE, "VEL", 0, nullptr, true, false},
        {"has_country_flag = crowned", LEAF_NONE, "ORM", 0, nullptr, false, true},
        {"last_mission = none", LEAF_NONE, "VEL", 0, nullptr, false, true},
        // A province scope reads the province's variables, else the country's.
        {"check_variable = { which = tithes value = 2.5 }", LEAF_NONE, "VEL", 0, nullptr, true, false},
        {"check_variable = { which = tithes value = 2.501 }", LEAF_NONE, "VEL", 0, nullptr, false, true},
        {"check_variable = { which = tithes value = -1 }", LEAF_NONE, "VEL", 2, nullptr, true, false},
        {"check_variable = { which = tithes value = 0 }", LEAF_NONE, "VEL", 2, nullptr, false, true},
        // A name never set is 0.
        {"check_variable = { which = unset value = 0 }", LEAF_NONE, "VEL", 0, nullptr, true, false},
        {"check_variable = { which = unset value = -0.5 }", LEAF_NONE, "ORM", 0, nullptr, true, false},
        {"check_variable = { which = unset value = 0.001 }", LEAF_NONE, "VEL", 0, nullptr, false, true},
        {"check_variable = { which = unset value = 0 }", LEAF_NONE, nullptr, 0, nullptr, false, true},
        // Ignored keys are passed over with their whole value.
        {"check_variable = { which = tithes extra = { value = 9 } value = 1 }", LEAF_NONE, "VEL", 0, nullptr, true,
         false},
    };
    for (const SLeafCase& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " at " + (c.tag ? c.tag : "-") + std::to_string(c.province));
        CEventScope scope = At(c.tag, c.province);
        EXPECT_EQ(Block(c.text)->Evaluate(scope), c.holds);
        EXPECT_EQ(Block(std::string("not = { ") + c.text + " }")->Evaluate(scope), c.holdsUnderNot);
    }
    // Asking made no flag or variable.
    EXPECT_EQ(vel.GetFlags().GetCount(), 1);
    EXPECT_EQ(Country("ORM").GetFlags().GetCount(), 0);
    EXPECT_EQ(vel.GetVariables().GetCount(), 1);
    EXPECT_EQ(Country("ORM").GetVariables().GetCount(), 0);
    EXPECT_EQ(P(2).GetVariables().GetCount(), 1);
}

}  // namespace

namespace {

// VEL holds A to C, KAL nothing; VEL is lucky with 5.000 manpower and army
// tradition 0.5, and has reached half its badboy limit.
TEST_F(LeafConditions, CountryLeaves) {
    CCountry& vel = Country("VEL");
    vel.SetLucky(true);
    vel.SetManpower(CFixedPoint(5000));
    vel.SetArmyTradition(CFixedPoint(500));
    vel.SetCapitalId(2);
    const CFixedPoint half = CFixedPoint(vel.GetBadboyLimit().GetRaw() / 2);
    vel.ChangeBadboy(half - vel.GetBadboy());
    ASSERT_GT(half.GetRaw(), 0);
    const SLeafCase cases[] = {
        {"luck = yes", LEAF_NONE, "VEL", 0, nullptr, true, false},
        {"luck = yes", LEAF_NONE, "ORM", 0, nullptr, false, true},
        {"manpower = 5", LEAF_NONE, "VEL", 0, nullptr, true, false},
        {"manpower = 5.001", LEAF_NONE, "VEL", 0, nullptr, false, true},
        // The pool, whatever the maximum.
        {"max_manpower_greater_than = 5.001", LEAF_NONE, "VEL", 0, nullptr, false, true},
        {"army_tradition = 0.5", LEAF_NONE, "VEL", 0, nullptr, true, false},
        {"capital = 2", LEAF_NONE, "VEL", 0, nullptr, true, false},
        {"capital = 3", LEAF_NONE, "VEL", 0, nullptr, false, true},
        // A share of the limit, whatever the limit.
        {"badboy = 0.5", LEAF_NONE, "VEL", 0, nullptr, true, false},
        {"badboy = 0.51", LEAF_NONE, "VEL", 0, nullptr, false, true},
        // exists: yes/no asks about the scope's country, a tag about that one;
        // a country without land does not exist.
        {"exists = yes", LEAF_NONE, "VEL", 0, nullptr, true, false},
        {"exists = yes", LEAF_NONE, "KAL", 0, nullptr, false, true},
        {"exists = no", LEAF_NONE, "KAL", 0, nullptr, true, false},
        {"exists = ORM", LEAF_NONE, "KAL", 0, nullptr, true, false},
        {"exists = KAL", LEAF_NONE, "VEL", 0, nullptr, false, true},
        // Without provinces the share is -0.001: even 0 fails.
        {"overseas_provinces_percentage = 0", LEAF_NONE, "KAL", 0, nullptr, false, true},
        {"overseas_provinces_percentage = 0", LEAF_NONE, "VEL", 0, nullptr, true, false},
        {"revolt_percentage = 0", LEAF_NONE, "KAL", 0, nullptr, false, true},
        // Equal counts hold.
        {"num_of_cities = this", LEAF_NONE, "KAL", 0, nullptr, true, false},
        {"num_of_monopolys = 0", LEAF_NONE, "VEL", 0, nullptr, false, true},
        {"num_of_monopolys = -1", LEAF_NONE, "VEL", 0, nullptr, true, false},
    };
    for (const SLeafCase& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " at " + (c.tag ? c.tag : "-") + std::to_string(c.province));
        CEventScope scope = At(c.tag, c.province);
        EXPECT_EQ(Block(c.text)->Evaluate(scope), c.holds);
        EXPECT_EQ(Block(std::string("not = { ") + c.text + " }")->Evaluate(scope), c.holdsUnderNot);
    }
}

// Without a maximum the manpower share has no value: never holds.
TEST_F(LeafConditions, ManpowerShareWithoutAMaximumFails) {
    CCountry& kal = Country("KAL");
    ASSERT_EQ(kal.GetMaxManpower().GetRaw(), 0);
    CEventScope scope = At("KAL", 0);
    EXPECT_FALSE(Block("manpower_percentage = 0")->Evaluate(scope));
    EXPECT_FALSE(Block("manpower_percentage = -1")->Evaluate(scope));
}

// num_of_cities = this: the scope country's cities against those of the
// country at which the evaluation began.
TEST_F(LeafConditions, NumOfCitiesComparesWithThis) {
    P(1).SetCitySize(CFixedPoint(2000000), false, false);
    Country("VEL").UpdateProvinceTotals();
    ASSERT_GE(Country("VEL").GetNumOfCities(), 1);
    CEventScope kal = At("KAL", 0);
    CEventScope vel = At("VEL", 0);
    vel.SetThisScope(&kal);
    EXPECT_TRUE(Block("num_of_cities = this")->Evaluate(vel));
    CEventScope kalFromVel = At("KAL", 0);
    CEventScope start = At("VEL", 0);
    kalFromVel.SetThisScope(&start);
    EXPECT_FALSE(Block("num_of_cities = this")->Evaluate(kalFromVel));
    kalFromVel.SetFromCountry(Tag("ORM"));
    EXPECT_EQ(Block("num_of_cities = from")->Evaluate(kalFromVel), Country("ORM").GetNumOfCities() == 0);
}

// A country wished gone that exists is antagonised by the weight.
TEST_F(LeafConditions, ExistsShortfallAntagonises) {
    CAIStrategy vel(Tag("VEL"));
    CEventScope scope = At("VEL", 0);
    Block("not = { exists = ORM }")->AccumulateShortfall(vel, scope, false, 4);
    Block("not = { exists = KAL }")->AccumulateShortfall(vel, scope, false, 4);
    Block("exists = TAM")->AccumulateShortfall(vel, scope, false, 4);
    ASSERT_EQ(vel.GetAntagonizeList().size(), 1u);
    EXPECT_EQ(vel.GetAntagonizeList()[0].GetId(), Tag("ORM"));
    EXPECT_EQ(vel.GetAntagonizeList()[0].GetValue(), 4);
}

}  // namespace

namespace {

// VEL is aurelic; its capital is B (2); A (1) is umbral, C (3) aurelic; ORM
// is umbral and borders VEL, TAM is aurelic and at war with nobody.
TEST_F(LeafConditions, FaithLeaves) {
    Country("VEL").SetReligion(Religion("aurelic"));
    Country("ORM").SetReligion(Religion("umbral"));
    Country("TAM").SetReligion(Religion("aurelic"));
    Country("VEL").SetCapitalId(2);
    P(1).SetReligion(Religion("umbral"), false);
    P(3).SetReligion(Religion("aurelic"), false);
    Country("VEL").UpdateProvinceTotals();
    ASSERT_FALSE(Country("VEL").GetNeighbors().empty());
    const SLeafCase cases[] = {
        {"has_owner_religion = yes", LEAF_NONE, nullptr, 3, nullptr, true, false},
        {"has_owner_religion = yes", LEAF_NONE, nullptr, 1, nullptr, false, true},
        {"has_owner_religion = no", LEAF_NONE, nullptr, 1, nullptr, true, false},
        {"is_capital = yes", LEAF_NONE, nullptr, 2, nullptr, true, false},
        {"is_capital = yes", LEAF_NONE, nullptr, 3, nullptr, false, true},
        // Nobody's province is nobody's capital.
        {"is_capital = no", LEAF_NONE, nullptr, 7, nullptr, true, false},
        {"excommunicated = no", LEAF_NONE, "VEL", 0, nullptr, true, false},
        {"excommunicated = no", LEAF_NONE, nullptr, 0, nullptr, false, true},
        // The yes/no is not consulted.
        {"has_border_with_religious_enemy = yes", LEAF_NONE, "VEL", 0, nullptr, true, false},
        {"has_border_with_religious_enemy = no", LEAF_NONE, "VEL", 0, nullptr, true, false},
        {"at_war_with_religious_enemy = no", LEAF_NONE, "TAM", 0, nullptr, false, true},
    };
    for (const SLeafCase& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " at " + (c.tag ? c.tag : "-") + std::to_string(c.province));
        CEventScope scope = At(c.tag, c.province);
        EXPECT_EQ(Block(c.text)->Evaluate(scope), c.holds);
        EXPECT_EQ(Block(std::string("not = { ") + c.text + " }")->Evaluate(scope), c.holdsUnderNot);
    }
}

}  // namespace

namespace {

TEST_F(LeafConditions, RelationLeaves) {
    Country("VEL").GetAIStrategy().AddRival(Tag("ORM"), 5);
    Country("VEL").GetAIStrategy().AddThreat(Tag("TAM"), 3);
    const SLeafCase cases[] = {
        {"is_rival = ORM", LEAF_NONE, "VEL", 0, nullptr, true, false},
        {"is_rival = TAM", LEAF_NONE, "VEL", 0, nullptr, false, true},
        {"is_threat = TAM", LEAF_NONE, "VEL", 0, nullptr, true, false},
        {"is_threat = from", LEAF_NONE, "VEL", 0, "ORM", false, true},
        {"is_subject = no", LEAF_NONE, "VEL", 0, nullptr, true, false},
        {"is_lesser_in_union = yes", LEAF_NONE, "VEL", 0, nullptr, false, true},
        {"num_of_unions = 0", LEAF_NONE, "VEL", 0, nullptr, true, false},
        {"num_of_unions = 1", LEAF_NONE, "VEL", 0, nullptr, false, true},
        {"num_of_royal_marriages = 1", LEAF_NONE, "VEL", 0, nullptr, false, true},
        {"vassal_of = ORM", LEAF_NONE, "VEL", 0, nullptr, false, true},
        {"war_with = ORM", LEAF_NONE, "VEL", 0, nullptr, false, true},
        {"war_with = VEL", LEAF_NONE, "VEL", 0, nullptr, false, true},
    };
    for (const SLeafCase& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " at " + (c.tag ? c.tag : "-") + std::to_string(c.province));
        CEventScope scope = At(c.tag, c.province);
        if (c.from) scope.SetFromCountry(Tag(c.from));
        EXPECT_EQ(Block(c.text)->Evaluate(scope), c.holds);
        EXPECT_EQ(Block(std::string("not = { ") + c.text + " }")->Evaluate(scope), c.holdsUnderNot);
    }
}

// war_with: the strategy's country on either side antagonises the other
// party, without evaluating; nothing under a not or for others' wars.
TEST_F(LeafConditions, WarWithShortfallAntagonisesTheOtherParty) {
    CAIStrategy vel(Tag("VEL"));
    CEventScope atVel = At("VEL", 0);
    CEventScope atOrm = At("ORM", 0);
    Block("war_with = ORM")->AccumulateShortfall(vel, atVel, false, 3);
    Block("war_with = VEL")->AccumulateShortfall(vel, atOrm, false, 2);
    Block("not = { war_with = TAM }")->AccumulateShortfall(vel, atVel, false, 3);
    Block("war_with = TAM")->AccumulateShortfall(vel, atOrm, false, 3);
    ASSERT_EQ(vel.GetAntagonizeList().size(), 1u);
    EXPECT_EQ(vel.GetAntagonizeList()[0].GetId(), Tag("ORM"));
    EXPECT_EQ(vel.GetAntagonizeList()[0].GetValue(), 5);
}

}  // namespace

namespace {

// Land forces count by strength: half regiments add up to whole ones.
TEST_F(LeafConditions, UnitCountsAreStrengths) {
    auto enlist = [this](const char* owner, int32_t regiments, int32_t strength) {
        auto army = std::make_unique<CArmy>();
        army->SetOwner(Tag(owner));
        for (int32_t i = 0; i < regiments; ++i) {
            auto regiment = std::make_unique<CRegiment>();
            regiment->SetType(m_infantry);
            regiment->SetStrength(CFixedPoint(strength));
            army->AddSubUnit(std::move(regiment));
        }
        Country(owner).AddUnit(std::move(army));
    };
    enlist("VEL", 3, 500);
    enlist("ORM", 6, 500);
    enlist("TAM", 2, 999);
    CEventScope vel = At("VEL", 0);
    CEventScope orm = At("ORM", 0);
    EXPECT_FALSE(Block("infantry = 3")->Evaluate(vel));
    EXPECT_TRUE(Block("infantry = 1")->Evaluate(vel));
    EXPECT_TRUE(Block("infantry = 3")->Evaluate(orm));
    EXPECT_FALSE(Block("galley = 1")->Evaluate(orm));
    // from: the from-country's strength truncated to whole regiments (1.998 -> 1).
    orm.SetFromCountry(Tag("TAM"));
    EXPECT_TRUE(Block("infantry = from")->Evaluate(orm));
    vel.SetFromCountry(Tag("TAM"));
    EXPECT_TRUE(Block("infantry = from")->Evaluate(vel));
    vel.SetFromCountry(Tag("ORM"));
    EXPECT_FALSE(Block("infantry = from")->Evaluate(vel));

    // A failing count wants the threshold, not the gap; held, under a not or
    // for another country: nothing.
    CAIStrategy strategy(Tag("VEL"));
    const int32_t before = strategy.GetUnitWeight(UNIT_INFANTRY);
    Block("infantry = 20")->AccumulateShortfall(strategy, vel, false, 1);
    Block("infantry = 1 not = { infantry = 50 }")->AccumulateShortfall(strategy, vel, false, 1);
    Block("infantry = 20")->AccumulateShortfall(strategy, orm, false, 1);
    EXPECT_EQ(strategy.GetUnitWeight(UNIT_INFANTRY) - before, 20);
}

}  // namespace

namespace {

// A culture or religion row: the scope, and the scope at which the evaluation
// began (its country and province, and its from-country and -province) when
// it is another one.
struct SCultureLeafCase {
    const char* text;
    const char* tag;
    int32_t province;
    const char* thisTag;
    int32_t thisProvince;
    const char* fromTag;
    int32_t fromProvince;
    bool holds;
    bool holdsUnderNot;
};

// VEL: primary ostran, accepts dravesh, aurelic; A (1) dravesh umbral, B (2,
// the capital) ostran aurelic, C (3) dravesh umbral: dominant dravesh and
// umbral. ORM: kelt, umbral, capital D; D and E kelt umbral. TAM: ostran,
// vespine; F ostran vespine. G (7), nobody's, kelt umbral.
class CultureLeafConditions : public LeafConditions {
protected:
    void SetUp() override {
        LeafConditions::SetUp();
        CCountry& vel = Country("VEL");
        vel.SetPrimaryCulture(Culture("ostran"));
        vel.AddAcceptedCulture(Culture("dravesh"), false);
        vel.SetReligion(Religion("aurelic"));
        vel.SetCapitalId(2);
        Country("ORM").SetPrimaryCulture(Culture("kelt"));
        Country("ORM").SetReligion(Religion("umbral"));
        Country("ORM").SetCapitalId(4);
        Country("TAM").SetPrimaryCulture(Culture("ostran"));
        Country("TAM").SetReligion(Religion("vespine"));
        const struct {
            int32_t id;
            const char* culture;
            const char* religion;
        } provinces[] = {{1, "dravesh", "umbral"}, {2, "ostran", "aurelic"}, {3, "dravesh", "umbral"},
                         {4, "kelt", "umbral"},    {5, "kelt", "umbral"},    {6, "ostran", "vespine"},
                         {7, "kelt", "umbral"}};
        for (const auto& p : provinces) {
            P(p.id).SetCulture(Culture(p.culture), false);
            P(p.id).SetReligion(Religion(p.religion), false);
        }
        for (const char* tag : {"VEL", "ORM", "TAM"}) Country(tag).UpdateProvinceTotals();
    }
    static void Check(const SCultureLeafCase& c) {
        SCOPED_TRACE(std::string(c.text) + " at " + (c.tag ? c.tag : "-") + std::to_string(c.province) + " this " +
                     (c.thisTag ? c.thisTag : "-") + std::to_string(c.thisProvince) + " from " +
                     (c.fromTag ? c.fromTag : "-") + std::to_string(c.fromProvince));
        CEventScope start = At(c.thisTag, c.thisProvince);
        if (c.fromTag) start.SetFromCountry(Tag(c.fromTag));
        start.SetFromProvince(c.fromProvince);
        CEventScope scope = At(c.tag, c.province);
        scope.SetThisScope(&start);
        EXPECT_EQ(Block(c.text)->Evaluate(scope), c.holds);
        EXPECT_EQ(Block(std::string("not = { ") + c.text + " }")->Evaluate(scope), c.holdsUnderNot);
    }
};

TEST_F(CultureLeafConditions, CultureLeaves) {
    ASSERT_EQ(Country("VEL").GetDominantCulture(), Culture("dravesh"));
    const SCultureLeafCase cases[] = {
        {"culture = dravesh", nullptr, 1, nullptr, 0, nullptr, 0, true, false},
        {"culture = kelt", nullptr, 1, nullptr, 0, nullptr, 0, false, true},
        {"culture = nowhere", nullptr, 1, nullptr, 0, nullptr, 0, false, true},
        {"culture = dravesh", "VEL", 0, nullptr, 0, nullptr, 0, false, true},
        // this: the this-country's primary culture, unless the this-scope has
        // a province, whose culture then counts.
        {"culture = this", nullptr, 2, "VEL", 0, nullptr, 0, true, false},
        {"culture = this", nullptr, 2, "VEL", 1, nullptr, 0, false, true},
        {"culture = this", nullptr, 1, "VEL", 3, nullptr, 0, true, false},
        {"culture = from", nullptr, 4, "VEL", 0, "ORM", 0, true, false},
        {"culture = from", nullptr, 4, "VEL", 0, "ORM", 6, false, true},
        // capital and REB mean nothing here (no faction has a culture).
        {"culture = capital", nullptr, 2, "VEL", 0, nullptr, 0, false, true},
        {"culture = REB", nullptr, 2, "VEL", 0, nullptr, 0, false, true},
        {"primary_culture = ostran", "VEL", 0, nullptr, 0, nullptr, 0, true, false},
        {"primary_culture = dravesh", "VEL", 0, nullptr, 0, nullptr, 0, false, true},
        {"primary_culture = from", "VEL", 0, "ORM", 0, "TAM", 0, true, false},
        {"primary_culture = from", "VEL", 0, "ORM", 0, "TAM", 4, false, true},
        {"primary_culture = capital", "VEL", 0, "VEL", 0, nullptr, 0, false, true},
        {"accepted_culture = dravesh", "VEL", 0, nullptr, 0, nullptr, 0, true, false},
        {"accepted_culture = kelt", "VEL", 0, nullptr, 0, nullptr, 0, false, true},
        {"accepted_culture = this", "VEL", 0, "ORM", 1, nullptr, 0, true, false},
        {"accepted_culture = this", "VEL", 0, "ORM", 0, nullptr, 0, false, true},
        // Dominant, not primary.
        {"dominant_culture = dravesh", "VEL", 0, nullptr, 0, nullptr, 0, true, false},
        {"dominant_culture = ostran", "VEL", 0, nullptr, 0, nullptr, 0, false, true},
        {"dominant_culture = from", "VEL", 0, "ORM", 0, "TAM", 1, false, true},
        // capital: the this-country's capital, or that of the owner of the
        // this-scope's province.
        {"dominant_culture = capital", "ORM", 0, "ORM", 0, nullptr, 0, true, false},
        {"dominant_culture = capital", "VEL", 0, "VEL", 0, nullptr, 0, false, true},
        {"dominant_culture = capital", "ORM", 0, "VEL", 4, nullptr, 0, true, false},
        {"culture_group = velmaric", nullptr, 1, nullptr, 0, nullptr, 0, true, false},
        {"culture_group = velmaric", "VEL", 0, nullptr, 0, nullptr, 0, true, false},
        {"culture_group = velmaric", "ORM", 0, nullptr, 0, nullptr, 0, false, true},
        // A province in the scope is read before its country.
        {"culture_group = velmaric", "VEL", 4, nullptr, 0, nullptr, 0, false, true},
        // this: against the scope country's primary culture when it has a
        // country, else the scope province's culture.
        {"culture_group = this", "ORM", 1, "VEL", 0, nullptr, 0, false, true},
        {"culture_group = this", nullptr, 1, "VEL", 0, nullptr, 0, true, false},
        {"culture_group = from", "TAM", 0, "ORM", 0, "VEL", 0, true, false},
    };
    for (const SCultureLeafCase& c : cases) Check(c);
}

TEST_F(CultureLeafConditions, ReligionLeaves) {
    ASSERT_EQ(Country("VEL").GetDominantReligion(), Religion("umbral"));
    const SCultureLeafCase cases[] = {
        // A province's religion in a province scope, the state religion in a
        // country scope.
        {"religion = umbral", nullptr, 1, nullptr, 0, nullptr, 0, true, false},
        {"religion = umbral", "VEL", 0, nullptr, 0, nullptr, 0, false, true},
        {"religion = aurelic", "VEL", 0, nullptr, 0, nullptr, 0, true, false},
        {"religion = this", nullptr, 1, "VEL", 0, nullptr, 0, false, true},
        {"religion = this", nullptr, 1, "VEL", 4, nullptr, 0, true, false},
        {"religion = from", "TAM", 0, "VEL", 0, "ORM", 0, false, true},
        {"religion = from", "TAM", 0, "VEL", 0, "ORM", 6, true, false},
        {"religion = REB", nullptr, 2, nullptr, 0, nullptr, 0, false, true},
        {"religion = capital", nullptr, 2, "VEL", 0, nullptr, 0, false, true},
        {"religion_group = solarite", "TAM", 0, nullptr, 0, nullptr, 0, true, false},
        {"religion_group = solarite", nullptr, 1, nullptr, 0, nullptr, 0, false, true},
        {"religion_group = nightly", nullptr, 1, nullptr, 0, nullptr, 0, true, false},
        {"religion_group = this", "TAM", 0, "VEL", 0, nullptr, 0, true, false},
        {"religion_group = this", "TAM", 0, "VEL", 1, nullptr, 0, false, true},
        {"religion_group = REB", "TAM", 0, nullptr, 0, nullptr, 0, false, true},
        {"dominant_religion = umbral", "VEL", 0, nullptr, 0, nullptr, 0, true, false},
        {"dominant_religion = aurelic", "VEL", 0, nullptr, 0, nullptr, 0, false, true},
        {"dominant_religion = capital", "VEL", 0, "VEL", 0, nullptr, 0, false, true},
        {"dominant_religion = capital", "ORM", 0, "ORM", 0, nullptr, 0, true, false},
        // VEL: two provinces of three are umbral. Below 1 a share, else a count.
        {"num_of_religion = { religion = umbral value = 0.5 }", "VEL", 0, nullptr, 0, nullptr, 0, true, false},
        {"num_of_religion = { religion = umbral value = 0.667 }", "VEL", 0, nullptr, 0, nullptr, 0, false, true},
        {"num_of_religion = { religion = umbral value = 2 }", "VEL", 0, nullptr, 0, nullptr, 0, true, false},
        {"num_of_religion = { religion = umbral value = 3 }", "VEL", 0, nullptr, 0, nullptr, 0, false, true},
        {"num_of_religion = { religion = umbral value = 1 }", "VEL", 0, nullptr, 0, nullptr, 0, true, false},
        {"num_of_religion = { religion = umbral value = 1 }", "TAM", 0, nullptr, 0, nullptr, 0, false, true},
        {"num_of_religion = { religion = umbral value = 0.5 }", "KAL", 0, nullptr, 0, nullptr, 0, false, true},
        // Without a religion nothing is counted, even against 0.
        {"num_of_religion = { value = 0 }", "VEL", 0, nullptr, 0, nullptr, 0, false, true},
        {"num_of_religion = { religion = umbral other = { a = b } value = 0 }", "KAL", 0, nullptr, 0, nullptr, 0,
         true, false},
    };
    for (const SCultureLeafCase& c : cases) Check(c);
}

// VEL (aurelic) wants its religion: a foreign province of another religion
// is conquered and converted, a nobody's one colonised and converted, its own
// only converted; a country of another religion converted.
TEST_F(CultureLeafConditions, ReligionShortfallsConvertConquerAndColonise) {
    // A country is only converted to a religion its own lets it convert to.
    for (const char* name : {"umbral", "vespine"}) {
        CReligion* religion = GetReligionDatabase().Find(name);
        Read("allowed_conversion = { aurelic }\r\n", [religion](CReader& r) { religion->Read(r); });
        religion->ResolveConversions(GetReligionDatabase());
    }
    CAIStrategy vel(Tag("VEL"));
    for (const int32_t province : {1, 2, 4, 7}) {
        CEventScope scope = At(nullptr, province);
        Block("religion = aurelic")->AccumulateShortfall(vel, scope, false, 10);
        // Another religion wanted: nothing, held or not.
        Block("religion = umbral")->AccumulateShortfall(vel, scope, false, 100);
    }
    // Under a not: a religion other than VEL's where it is held.
    CEventScope orm5 = At(nullptr, 5);
    Block("not = { religion = umbral }")->AccumulateShortfall(vel, orm5, false, 3);
    auto listed = [](const std::vector<CProvinceValue>& list) {
        std::vector<std::pair<int32_t, int32_t>> out;
        for (const CProvinceValue& entry : list) out.emplace_back(entry.GetId(), entry.GetValue());
        return out;
    };
    using SPairs = std::vector<std::pair<int32_t, int32_t>>;
    EXPECT_EQ(listed(vel.GetConvertProvinceList()), (SPairs{{1, 10}, {4, 10}, {7, 10}, {5, 3}}));
    EXPECT_EQ(listed(vel.GetConquerList()), (SPairs{{4, 10}, {5, 3}}));
    EXPECT_EQ(listed(vel.GetColonizeList()), (SPairs{{7, 10}}));

    CEventScope orm = At("ORM", 0);
    CEventScope tam = At("TAM", 0);
    Block("religion = aurelic")->AccumulateShortfall(vel, orm, false, 4);
    Block("dominant_religion = aurelic")->AccumulateShortfall(vel, tam, false, 2);
    EXPECT_EQ(vel.GetConvert(Tag("ORM")), 4);
    EXPECT_EQ(vel.GetConvert(Tag("TAM")), 2);
    EXPECT_EQ(vel.GetAntagonize(Tag("ORM")), 0);

    // The group: TAM (vespine) shares VEL's group, ORM does not and is
    // converted and antagonised.
    CAIStrategy vel2(Tag("VEL"));
    Block("religion_group = solarite")->AccumulateShortfall(vel2, orm, false, 5);
    Block("religion_group = solarite")->AccumulateShortfall(vel2, tam, false, 5);
    EXPECT_EQ(vel2.GetConvert(Tag("ORM")), 5);
    EXPECT_EQ(vel2.GetAntagonize(Tag("ORM")), 5);
    EXPECT_EQ(vel2.GetConvertList().size(), 1u);
}

}  // namespace

namespace {

// West: A to C (VEL's, capital B); east: D to F. VEL is a feudal monarchy of
// the western group, ORM a merchant republic of the eastern, TAM a
// theocratic monarchy of the western; VEL defends its aurelic faith.
class GovernmentLeafConditions : public CultureLeafConditions {
protected:
    SMicroMap Map() const override {
        SMicroMap m = StripMap();
        m.continents = "west = { 1 2 3 }\r\neast = { 4 5 6 }\r\n";
        return m;
    }
    void SetUp() override {
        CultureLeafConditions::SetUp();
        Read("feudal_monarchy = { monarchy = yes }\r\nmerchant_republic = { republic = yes }\r\n"
             "theocratic_monarchy = { monarchy = yes religion = yes }\r\n",
             [](CReader& r) { LoadGovernmentDatabase(GetGovernmentDatabase(), r); });
        const struct {
            const char* tag;
            const char* government;
            const char* group;
            int32_t capital;
        } countries[] = {{"VEL", "feudal_monarchy", "western", 2},
                         {"ORM", "merchant_republic", "eastern", 4},
                         {"TAM", "theocratic_monarchy", "western", 6}};
        for (const auto& c : countries) {
            Country(c.tag).SetGovernment(GetGovernmentDatabase().Find(c.government), false);
            Country(c.tag).SetTechnologyGroup(GetTechnologyDatabase().FindGroup(c.group), false);
            Country(c.tag).SetCapitalId(c.capital);
            Country(c.tag).SetReligion(Religion("aurelic"));
        }
        GetReligionDatabase().Find("aurelic")->SetDefender(Tag("VEL"));
    }
    void TearDown() override {
        CultureLeafConditions::TearDown();
        DestroyGovernmentDatabase();
    }
};

TEST_F(GovernmentLeafConditions, GovernmentAndGeographyLeaves) {
    const SCultureLeafCase cases[] = {
        {"government = feudal_monarchy", "VEL", 0, nullptr, 0, nullptr, 0, true, false},
        {"government = merchant_republic", "VEL", 0, nullptr, 0, nullptr, 0, false, true},
        {"government = monarchy", "VEL", 0, nullptr, 0, nullptr, 0, true, false},
        {"government = republic", "VEL", 0, nullptr, 0, nullptr, 0, false, true},
        {"government = republic", "ORM", 0, nullptr, 0, nullptr, 0, true, false},
        // theocracy: any government with the religion flag, whatever its name.
        {"government = theocracy", "TAM", 0, nullptr, 0, nullptr, 0, true, false},
        {"government = theocracy", "VEL", 0, nullptr, 0, nullptr, 0, false, true},
        {"government = monarchy", "KAL", 0, nullptr, 0, nullptr, 0, false, true},
        {"technology_group = western", "VEL", 0, nullptr, 0, nullptr, 0, true, false},
        {"technology_group = eastern", "VEL", 0, nullptr, 0, nullptr, 0, false, true},
        {"technology_group = unknown", "VEL", 0, nullptr, 0, nullptr, 0, false, true},
        {"technology_group = this", "TAM", 0, "VEL", 0, nullptr, 0, true, false},
        {"technology_group = this", "ORM", 0, "VEL", 0, nullptr, 0, false, true},
        // from: the scope's own from-country, not the this-scope's.
        {"technology_group = from", "TAM", 0, "ORM", 0, "VEL", 0, false, true},
        {"continent = west", nullptr, 3, nullptr, 0, nullptr, 0, true, false},
        {"continent = east", nullptr, 3, nullptr, 0, nullptr, 0, false, true},
        {"continent = west", "VEL", 0, nullptr, 0, nullptr, 0, false, true},
        // this: the continent of the this-country's capital.
        {"continent = this", nullptr, 1, "VEL", 0, nullptr, 0, true, false},
        {"continent = this", nullptr, 5, "VEL", 0, nullptr, 0, false, true},
        {"continent = this", nullptr, 5, "TAM", 0, nullptr, 0, true, false},
        {"defender_of_faith = yes", "VEL", 0, nullptr, 0, nullptr, 0, true, false},
        {"defender_of_faith = yes", "TAM", 0, nullptr, 0, nullptr, 0, false, true},
        {"defender_of_faith = no", "TAM", 0, nullptr, 0, nullptr, 0, true, false},
    };
    for (const SCultureLeafCase& c : cases) Check(c);
}

}  // namespace

namespace {

// VEL is married to ORM, likes TAM at 50.000 and ORM at -0.001; TAM refuses
// VEL's trade; nobody holds a casus belli or a truce. ORM and VEL border; H
// (8), nobody's, is held by TAM.
TEST_F(CultureLeafConditions, DiplomacyLeaves) {
    CCountry& vel = Country("VEL");
    auto marriage = std::make_unique<CRoyalMarriage>();
    marriage->Init(Tag("VEL"), Tag("ORM"), CKT7Date("1440.1.1"));
    AddGameRelation(std::move(marriage));
    vel.GetDiplomacyStatus(Tag("TAM").GetIndex())->SetValue(CFixedPoint(50000));
    vel.GetDiplomacyStatus(Tag("ORM").GetIndex())->SetValue(CFixedPoint(-1));
    Country("TAM").GetDiplomacyStatus(Tag("VEL").GetIndex())->SetTradeRefusal(true);
    P(8).SetController(Tag("TAM"), CKT7Date(), false);
    const SCultureLeafCase cases[] = {
        {"marriage_with = ORM", "VEL", 0, nullptr, 0, nullptr, 0, true, false},
        {"marriage_with = TAM", "VEL", 0, nullptr, 0, nullptr, 0, false, true},
        {"marriage_with = this", "VEL", 0, "ORM", 0, nullptr, 0, true, false},
        {"alliance_with = ORM", "VEL", 0, nullptr, 0, nullptr, 0, false, true},
        {"trade_embargo_by = VEL", "TAM", 0, nullptr, 0, nullptr, 0, true, false},
        {"trade_embargo_by = TAM", "VEL", 0, nullptr, 0, nullptr, 0, false, true},
        {"truce_with = ORM", "VEL", 0, nullptr, 0, nullptr, 0, false, true},
        {"casus_belli = ORM", "VEL", 0, nullptr, 0, nullptr, 0, false, true},
        // Discovery is off here: every country is known.
        {"knows_country = KAL", "VEL", 0, nullptr, 0, nullptr, 0, true, false},
        {"neighbour = ORM", "VEL", 0, nullptr, 0, nullptr, 0, true, false},
        {"neighbour = TAM", "VEL", 0, nullptr, 0, nullptr, 0, false, true},
        // this: the this-scope's own country, not its province's owner.
        {"neighbour = this", "VEL", 0, "ORM", 0, nullptr, 0, true, false},
        {"neighbour = this", "VEL", 0, nullptr, 4, nullptr, 0, false, true},
        {"relation = { who = TAM value = 50 }", "VEL", 0, nullptr, 0, nullptr, 0, true, false},
        {"relation = { who = TAM value = 51 }", "VEL", 0, nullptr, 0, nullptr, 0, false, true},
        {"relation = { who = ORM value = 0 }", "VEL", 0, nullptr, 0, nullptr, 0, false, true},
        {"relation = { who = ORM other = { a = b } value = -1 }", "VEL", 0, nullptr, 0, nullptr, 0, true, false},
        // who = this from a province without an owner country: its controller.
        {"relation = { who = this value = 50 }", "VEL", 0, nullptr, 8, nullptr, 0, true, false},
        {"relation = { who = from value = 50 }", "VEL", 0, "ORM", 0, "TAM", 0, true, false},
    };
    for (const SCultureLeafCase& c : cases) Check(c);
}

// KAL, landless, has a core on VEL's C (3), its capital: VEL could release
// it; ORM could release nobody.
TEST_F(CultureLeafConditions, VassalsToRelease) {
    P(3).AddCore(Tag("KAL"), false);
    Country("KAL").SetCapitalId(3);
    const SCultureLeafCase cases[] = {
        {"can_create_vassals = yes", "VEL", 0, nullptr, 0, nullptr, 0, true, false},
        // The yes/no is not consulted.
        {"can_create_vassals = no", "VEL", 0, nullptr, 0, nullptr, 0, true, false},
        {"can_create_vassals = yes", "ORM", 0, nullptr, 0, nullptr, 0, false, true},
        {"is_possible_vassal = KAL", "VEL", 0, nullptr, 0, nullptr, 0, true, false},
        {"is_possible_vassal = TAM", "VEL", 0, nullptr, 0, nullptr, 0, false, true},
        // this names nobody here, even when the this-country is releasable.
        {"is_possible_vassal = this", "VEL", 0, "KAL", 0, nullptr, 0, false, true},
    };
    for (const SCultureLeafCase& c : cases) Check(c);
}

// VEL prefers TAM as emperor. A wanted preference of ORM's for VEL makes
// VEL's strategy choose ORM (the other party); one of another pair nothing.
TEST_F(CultureLeafConditions, PreferredEmperor) {
    Country("VEL").SetPreferredEmperor(Tag("TAM"));
    const SCultureLeafCase cases[] = {
        {"preferred_emperor = TAM", "VEL", 0, nullptr, 0, nullptr, 0, true, false},
        {"preferred_emperor = ORM", "VEL", 0, nullptr, 0, nullptr, 0, false, true},
        {"preferred_emperor = this", "VEL", 0, "TAM", 0, nullptr, 0, true, false},
    };
    for (const SCultureLeafCase& c : cases) Check(c);
    CAIStrategy vel(Tag("VEL"));
    CEventScope orm = At("ORM", 0);
    Block("preferred_emperor = TAM")->AccumulateShortfall(vel, orm, false, 1);
    EXPECT_FALSE(vel.GetPreferredEmperor().IsValid());
    Block("not = { preferred_emperor = VEL }")->AccumulateShortfall(vel, orm, false, 1);
    EXPECT_FALSE(vel.GetPreferredEmperor().IsValid());
    Block("preferred_emperor = VEL")->AccumulateShortfall(vel, orm, false, 1);
    EXPECT_EQ(vel.GetPreferredEmperor(), Tag("ORM"));
}

// The strategy's country befriends the other party of a wanted alliance,
// marriage or relation and antagonises it under a not; a marriage
// antagonises by half the weight, turned round. Other countries' conditions
// add nothing.
TEST_F(CultureLeafConditions, DiplomacyShortfallsBefriendOrAntagonise) {
    CEventScope vel = At("VEL", 0);
    CEventScope orm = At("ORM", 0);
    CAIStrategy tam(Tag("TAM"));
    Block("alliance_with = TAM")->AccumulateShortfall(tam, orm, false, 6);
    Block("not = { alliance_with = TAM }")->AccumulateShortfall(tam, vel, false, 4);
    Block("marriage_with = ORM")->AccumulateShortfall(tam, vel, false, 100);
    EXPECT_EQ(tam.GetBefriend(Tag("ORM")), 6);
    EXPECT_EQ(tam.GetAntagonize(Tag("ORM")), 0);
    EXPECT_EQ(tam.GetBefriend(Tag("VEL")), 0);
    EXPECT_EQ(tam.GetAntagonize(Tag("VEL")), 4);

    CAIStrategy velStrategy(Tag("VEL"));
    velStrategy.AddAntagonize(Tag("TAM"), 5);
    Block("marriage_with = TAM")->AccumulateShortfall(velStrategy, vel, false, 7);
    Block("relation = { who = ORM value = 100 }")->AccumulateShortfall(velStrategy, vel, false, 3);
    Block("not = { relation = { who = VEL value = 100 } }")->AccumulateShortfall(velStrategy, orm, false, 2);
    EXPECT_EQ(velStrategy.GetBefriend(Tag("TAM")), 7);
    // 7 / -2 truncates to -3: a wanted marriage lowers the antagonism.
    EXPECT_EQ(velStrategy.GetAntagonize(Tag("TAM")), 2);
    EXPECT_EQ(velStrategy.GetBefriend(Tag("ORM")), 3);
    EXPECT_EQ(velStrategy.GetAntagonize(Tag("ORM")), 2);
}

}  // namespace

namespace {

// VEL booked 7.000 tax and 3.000 trade last month, ORM nothing; both hold
// half their badboy limit.
TEST_F(LeafConditions, EconomyLeaves) {
    CLedger& books = Country("VEL").GetLedger();
    books.AddIncome(INCOME_TAX, CFixedPoint(7000));
    books.AddIncome(INCOME_TRADE, CFixedPoint(3000));
    books.NewMonth();
    const SLeafCase cases[] = {
        {"trade_income_percentage = 0.3", LEAF_NONE, "VEL", 0, nullptr, true, false},
        {"trade_income_percentage = 0.301", LEAF_NONE, "VEL", 0, nullptr, false, true},
        {"gold_income_percentage = 0", LEAF_NONE, "VEL", 0, nullptr, true, false},
        {"gold_income_percentage = 0.001", LEAF_NONE, "VEL", 0, nullptr, false, true},
        // A month without income answers no share, whatever the value.
        {"trade_income_percentage = -1", LEAF_NONE, "ORM", 0, nullptr, false, true},
        {"gold_income_percentage = 0", LEAF_NONE, "ORM", 0, nullptr, false, true},
        {"blockade = 0", LEAF_NONE, "VEL", 0, nullptr, true, false},
        {"blockade = 0.001", LEAF_NONE, "VEL", 0, nullptr, false, true},
        {"is_bankrupt = no", LEAF_NONE, "VEL", 0, nullptr, true, false},
        {"is_bankrupt = yes", LEAF_NONE, "VEL", 0, nullptr, false, true},
        {"blockade = 0", LEAF_NONE, nullptr, 0, nullptr, false, true},
    };
    for (const SLeafCase& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " at " + (c.tag ? c.tag : "-"));
        CEventScope scope = At(c.tag, c.province);
        EXPECT_EQ(Block(c.text)->Evaluate(scope), c.holds);
        EXPECT_EQ(Block(std::string("not = { ") + c.text + " }")->Evaluate(scope), c.holdsUnderNot);
    }
}

// A bankruptcy lasts the whole number of years the defines give, to the day.
TEST_F(LeafConditions, BankruptcyLastsTheDefinedYears) {
    const int32_t years = GetDefines()->GetEconomyValue(8).GetRaw() / 1000;
    ASSERT_GT(years, 0);
    GetGameState()->SetCurrentDate(CKT7Date("1450.6.1"));
    Country("VEL").GoBankrupt();
    CKT7Date last("1450.6.1");
    last.AddDays(static_cast<int64_t>(years) * 365);
    CKT7Date after = last;
    after.AddDays(1);
    for (const auto& [date, bankrupt] : {std::pair{last, true}, std::pair{after, false}}) {
        GetGameState()->SetCurrentDate(date);
        CEventScope scope = At("VEL", 0);
        EXPECT_EQ(Block("is_bankrupt = yes")->Evaluate(scope), bankrupt) << date.ToString();
        EXPECT_EQ(Block("is_bankrupt = no")->Evaluate(scope), !bankrupt) << date.ToString();
    }
}

// The two lines these leaves write: the maximum manpower's says "more" when
// negated; the badboy's shows the amount the share stands for under the
// country's limit (here 30.0: half of it is 15.00).
TEST_F(LeafConditions, ManpowerAndBadboyLines) {
    // The defines' country values with the badboy limit (value 5) at 30.0.
    std::string list = "country = {";
    for (size_t i = 0; i < CDefines::kCountryCount; ++i) {
        const int32_t raw = i == 5 ? 30000 : GetDefines()->GetCountryValue(i).GetRaw();
        list += " " + FixedPointToStringFixed(CFixedPoint(raw), 3);
    }
    Read(list + " }\r\n", [](CReader& r) { GetDefines()->Read(r); });
    ASSERT_EQ(Country("VEL").GetBadboyLimit().GetRaw(), 30000);
    CEventScope scope = At("VEL", 0);
    struct SLineCase {
        const char* text;
        bool negated;
        const char* line;
    };
    const SLineCase cases[] = {
        {"max_manpower = 12.5", false, "HAVE_LESS_MANPOWER_THEN_MAXIMUM\xA7Y" "12.5%\xA7W\n"},
        {"max_manpower = 3", true, "HAVE_MORE_MANPOWER_THEN_MAXIMUM\xA7Y" "3.0%\xA7W\n"},
        {"badboy = 0.5", false, "HAVE_MORE_BADBOY_THAN\xA7Y" "15.00\xA7W\n"},
        {"badboy = 0.5", true, "HAVE_LESS_BADBOY_THAN\xA7Y" "15.00\xA7W\n"},
        {"badboy = 0.333", false, "HAVE_MORE_BADBOY_THAN\xA7Y" "9.99\xA7W\n"},
    };
    for (const SLineCase& c : cases) EXPECT_EQ(Block(c.text)->GetChild(0).ConditionText(scope, c.negated, 0), c.line);
    DestroyDefines();
}

}  // namespace

namespace {

// VEL: an army of three full and two half pikemen (4.0 infantry in five
// regiments), a navy of two galleys; ORM an army of one pikeman; TAM and KAL
// nothing. The force limits are whatever the strip world gives.
class ForceLeafConditions : public LeafConditions {
protected:
    void SetUp() override {
        LeafConditions::SetUp();
        Enlist("VEL", m_infantry, {1000, 1000, 1000, 500, 500});
        Enlist("VEL", m_galley, {1000, 1000});
        Enlist("ORM", m_infantry, {1000});
    }
    void Enlist(const char* owner, const CSubUnitDefinition* type, std::initializer_list<int32_t> strengths) {
        std::unique_ptr<CUnit> unit;
        if (type->GetCategory() >= UNIT_BIG_SHIP)
            unit = std::make_unique<CNavy>();
        else
            unit = std::make_unique<CArmy>();
        unit->SetOwner(Tag(owner));
        for (const int32_t strength : strengths) {
            std::unique_ptr<CSubUnit> sub;
            if (type->GetCategory() >= UNIT_BIG_SHIP)
                sub = std::make_unique<CShip>();
            else
                sub = std::make_unique<CRegiment>();
            sub->SetType(type);
            sub->SetStrength(CFixedPoint(strength));
            unit->AddSubUnit(std::move(sub));
        }
        Country(owner).AddUnit(std::move(unit));
    }
};

TEST_F(ForceLeafConditions, ArmyAndNavyLeaves) {
    const CFixedPoint landLimit = Country("VEL").GetLandForceLimit();
    const CFixedPoint navalLimit = Country("VEL").GetNavalForceLimit();
    const SLeafCase cases[] = {
        // Five regiments, whatever their strength; two ships.
        {"army = 5", LEAF_NONE, "VEL", 0, nullptr, true, false},
        {"army = 6", LEAF_NONE, "VEL", 0, nullptr, false, true},
        {"navy = 2", LEAF_NONE, "VEL", 0, nullptr, true, false},
        {"navy = 3", LEAF_NONE, "VEL", 0, nullptr, false, true},
        {"army = this", LEAF_NONE, "ORM", 0, "VEL", false, true},
        {"army = from", LEAF_NONE, "VEL", 0, "ORM", true, false},
        {"navy = from", LEAF_NONE, "ORM", 0, "TAM", true, false},
        // Shares of the regiments by strength: 4.0 of 5.
        {"infantry_fraction = 0.8", LEAF_NONE, "VEL", 0, nullptr, true, false},
        {"infantry_fraction = 0.801", LEAF_NONE, "VEL", 0, nullptr, false, true},
        {"cavalry_fraction = 0", LEAF_NONE, "VEL", 0, nullptr, true, false},
        {"galley_fraction = 1", LEAF_NONE, "VEL", 0, nullptr, true, false},
        {"big_ship_fraction = 0.001", LEAF_NONE, "VEL", 0, nullptr, false, true},
        // Without regiments the divisor is one unit: only 0 or less holds.
        {"infantry_fraction = 0", LEAF_NONE, "TAM", 0, nullptr, true, false},
        {"infantry_fraction = 0.001", LEAF_NONE, "TAM", 0, nullptr, false, true},
        {"transport_fraction = 0", LEAF_NONE, "TAM", 0, nullptr, true, false},
        {"artillery_fraction = 0", LEAF_NONE, "ORM", 0, nullptr, true, false},
        {"light_ship_fraction = 0.5", LEAF_NONE, "ORM", 0, nullptr, false, true},
    };
    for (const SLeafCase& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " at " + (c.tag ? c.tag : "-"));
        CEventScope start = At(c.from ? c.from : c.tag, 0);
        CEventScope scope = At(c.tag, c.province);
        if (c.from) {
            scope.SetThisScope(&start);
            scope.SetFromCountry(Tag(c.from));
        }
        EXPECT_EQ(Block(c.text)->Evaluate(scope), c.holds);
        EXPECT_EQ(Block(std::string("not = { ") + c.text + " }")->Evaluate(scope), c.holdsUnderNot);
    }
    // The sizes against the force limits (a limit of 0 shares -0.001).
    CEventScope vel = At("VEL", 0);
    const CFixedPoint landShare = FixedDividedBy(CFixedPoint(5000), landLimit);
    const CFixedPoint navalShare = FixedDividedBy(CFixedPoint(2000), navalLimit);
    auto share = [](const char* key, CFixedPoint value) {
        return std::string(key) + " = " + FixedPointToStringFixed(value, 3);
    };
    EXPECT_TRUE(Block(share("army_size_percentage", landShare))->Evaluate(vel));
    EXPECT_FALSE(Block(share("army_size_percentage", landShare + CFixedPoint(1)))->Evaluate(vel));
    EXPECT_TRUE(Block(share("navy_size_percentage", navalShare))->Evaluate(vel));
    EXPECT_FALSE(Block(share("navy_size_percentage", navalShare + CFixedPoint(1)))->Evaluate(vel));
}

// A failing size adds the scope country's current regiments (ships) to the
// target of the country compared against, not the number asked for.
TEST_F(ForceLeafConditions, ArmyAndNavyShortfallsRaiseTheTargets) {
    CAIStrategy vel(Tag("VEL"));
    vel.SetArmy(10);
    vel.SetNavy(1);
    CEventScope atVel = At("VEL", 0);
    Block("army = 20")->AccumulateShortfall(vel, atVel, false, 99);
    Block("navy = 3")->AccumulateShortfall(vel, atVel, false, 99);
    // Held, under a not, or another country's comparison: nothing.
    Block("army = 1 navy = 1 not = { army = 50 }")->AccumulateShortfall(vel, atVel, false, 99);
    CEventScope atOrm = At("ORM", 0);
    Block("army = 40")->AccumulateShortfall(vel, atOrm, false, 99);
    EXPECT_EQ(vel.GetArmy(), 15);
    EXPECT_EQ(vel.GetNavy(), 3);
    // ORM measured against VEL (this): VEL's strategy adds ORM's one regiment.
    CEventScope start = At("VEL", 0);
    CEventScope ormFromVel = At("ORM", 0);
    ormFromVel.SetThisScope(&start);
    Block("army = this")->AccumulateShortfall(vel, ormFromVel, false, 99);
    EXPECT_EQ(vel.GetArmy(), 16);
}

// tariff_efficiency: short of it, the strategy's own country wants ships for
// its colonies (colonies x value, whole ships).
TEST_F(ForceLeafConditions, TariffShortfallWantsShipsForTheColonies) {
    for (const int32_t id : {1, 3}) P(id).SetCitySize(CFixedPoint(500000), false, false);
    Country("VEL").UpdateProvinceTotals();
    ASSERT_EQ(Country("VEL").GetNumOfColonies(), 2);
    CAIStrategy vel(Tag("VEL"));
    CEventScope atVel = At("VEL", 0);
    Block("tariff_efficiency = 2.6")->AccumulateShortfall(vel, atVel, false, 1);
    EXPECT_EQ(vel.GetNavy(), 5);
    Block("not = { tariff_efficiency = 2 } tariff_efficiency = 0")->AccumulateShortfall(vel, atVel, false, 1);
    CEventScope atOrm = At("ORM", 0);
    Block("tariff_efficiency = 9")->AccumulateShortfall(vel, atOrm, false, 1);
    EXPECT_EQ(vel.GetNavy(), 5);
}

}  // namespace

namespace {

// VEL is allied with ORM and TAM, trades with ORM, leads a union over KAL and
// holds TAM as a vassal; ORM refuses VEL's trade and TAM's.
TEST_F(LeafConditions, RelationCountsAndUnions) {
    auto relate = [](std::unique_ptr<CRelation> relation, const char* first, const char* second) {
        relation->Init(Tag(first), Tag(second), CKT7Date("1440.1.1"));
        AddGameRelation(std::move(relation));
    };
    relate(std::make_unique<CAlliance>(), "VEL", "ORM");
    relate(std::make_unique<CAlliance>(), "TAM", "VEL");
    relate(std::make_unique<CTradeAgreement>(), "VEL", "ORM");
    relate(std::make_unique<CUnion>(), "VEL", "KAL");
    relate(std::make_unique<CVassal>(), "VEL", "TAM");
    Country("ORM").GetDiplomacyStatus(Tag("VEL").GetIndex())->SetTradeRefusal(true);
    Country("ORM").GetDiplomacyStatus(Tag("TAM").GetIndex())->SetTradeRefusal(true);
    const SLeafCase cases[] = {
        {"num_of_allies = 2", LEAF_NONE, "VEL", 0, nullptr, true, false},
        {"num_of_allies = 3", LEAF_NONE, "VEL", 0, nullptr, false, true},
        {"num_of_allies = 1", LEAF_NONE, "KAL", 0, nullptr, false, true},
        {"num_of_trade_agreements = 1", LEAF_NONE, "ORM", 0, nullptr, true, false},
        {"num_of_trade_agreements = 2", LEAF_NONE, "VEL", 0, nullptr, false, true},
        {"num_of_trade_embargos = 2", LEAF_NONE, "ORM", 0, nullptr, true, false},
        {"num_of_trade_embargos = 1", LEAF_NONE, "VEL", 0, nullptr, false, true},
        {"num_of_vassals = 1", LEAF_NONE, "VEL", 0, nullptr, true, false},
        {"num_of_vassals = 1", LEAF_NONE, "TAM", 0, nullptr, false, true},
        // The senior partner leads; the junior does not.
        {"senior_union_with = KAL", LEAF_NONE, "VEL", 0, nullptr, true, false},
        {"senior_union_with = VEL", LEAF_NONE, "KAL", 0, nullptr, false, true},
        {"junior_union_with = VEL", LEAF_NONE, "KAL", 0, nullptr, true, false},
        {"senior_union_with = TAM", LEAF_NONE, "VEL", 0, nullptr, false, true},
        {"senior_union_with = from", LEAF_NONE, "VEL", 0, "KAL", true, false},
    };
    for (const SLeafCase& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " at " + (c.tag ? c.tag : "-"));
        CEventScope scope = At(c.tag, c.province);
        if (c.from) scope.SetFromCountry(Tag(c.from));
        EXPECT_EQ(Block(c.text)->Evaluate(scope), c.holds);
        EXPECT_EQ(Block(std::string("not = { ") + c.text + " }")->Evaluate(scope), c.holdsUnderNot);
    }
}

// The war score counts only against an enemy that leads its side: at 0
// while each holds its own cities, then as VEL takes one of ORM's.
TEST_F(LeafConditions, WarScoreCountsOnlySideLeaders) {
    for (int32_t id : {1, 2, 3, 4, 5, 6}) P(id).SetCitySize(CFixedPoint(CProvince::kCitySize), false, false);
    for (const char* tag : {"VEL", "ORM", "TAM"}) Country(tag).UpdateProvinceTotals();
    CWar war;
    war.AddAttacker(Tag("VEL"));
    war.AddDefender(Tag("ORM"));
    war.AddDefender(Tag("TAM"));
    for (const char* tag : {"VEL", "ORM", "TAM"}) Country(tag).UpdateWarStatus();
    ASSERT_EQ(Country("TAM").GetEnemies().size(), 1u);
    struct SWarScoreCase {
        const char* text;
        const char* tag;
        bool holds;
    };
    const SWarScoreCase cases[] = {
        {"war_score = 0", "VEL", true},
        {"war_score = 0.001", "VEL", true},
        {"war_score = 1", "VEL", false},
        {"war_score = -25", "ORM", true},
        // TAM's only enemy leads the attackers.
        {"war_score = 0", "TAM", true},
        // No enemy: false, whatever the value.
        {"war_score = -100", "KAL", false},
    };
    for (const SWarScoreCase& c : cases) {
        CEventScope scope = At(c.tag, 0);
        EXPECT_EQ(Block(c.text)->Evaluate(scope), c.holds) << c.text << " at " << c.tag;
    }
    // VEL holds ORM's city 4: VEL's score rises above 0 and ORM's falls
    // below; TAM's enemy and its cities are untouched.
    P(4).SetController(Tag("VEL"), CKT7Date(), false);
    const SWarScoreCase taken[] = {
        {"war_score = 1", "VEL", true}, {"war_score = 0", "ORM", false}, {"war_score = -99", "ORM", true}};
    for (const SWarScoreCase& c : taken) {
        CEventScope scope = At(c.tag, 0);
        EXPECT_EQ(Block(c.text)->Evaluate(scope), c.holds) << c.text << " at " << c.tag << " after the taking";
    }
}

// A country the strategy's country wants as its vassal: a vassal goal; a
// diplomat befriends it, any other personality antagonises it.
TEST_F(LeafConditions, VassalShortfallCourtsOrPresses) {
    for (const int32_t personality : {CAIStrategy::kPersonalityDiplomacy, CAIStrategy::kPersonalityMilitary}) {
        CAIStrategy vel(Tag("VEL"));
        vel.SetPersonality(personality);
        vel.AddAntagonize(Tag("ORM"), 3);
        vel.AddBefriend(Tag("ORM"), 3);
        CEventScope orm = At("ORM", 0);
        Block("vassal_of = VEL")->AccumulateShortfall(vel, orm, false, 2);
        // Under a not, for another overlord, or held: nothing.
        Block("not = { vassal_of = VEL } vassal_of = TAM")->AccumulateShortfall(vel, orm, false, 2);
        EXPECT_EQ(vel.GetVassal(Tag("ORM")), 2);
        const bool courts = personality == CAIStrategy::kPersonalityDiplomacy;
        EXPECT_EQ(vel.GetBefriend(Tag("ORM")), courts ? 5 : 1);
        EXPECT_EQ(vel.GetAntagonize(Tag("ORM")), courts ? 1 : 5);
    }
}

}  // namespace

namespace {

// B (2) has a temple, grows barley and carries the festival; VEL's court has
// a coin warden and the idea of open courts, and the festival too. ORM lets
// VEL see through its fog of war.
TEST_F(LeafConditions, NamedThingsOfProvincesAndCountries) {
    P(2).AddBuilding(Building("temple"), false);
    P(2).SetTradeGoods(GetTradeGoodsDatabase().Find("barley"), false);
    P(2).AddTimedModifier("festival", 30);
    CCountry& vel = Country("VEL");
    vel.AddTimedModifier("festival", 30);
    vel.AddIdea(GetIdeaDatabase().Find("open_courts"), false);
    DestroyAdvisorTypeDatabase();
    Read("coin_warden = { global_tax_modifier = 0.1 }\r\nsea_lord = { naval_morale = 0.1 }\r\n",
         [](CReader& r) { LoadAdvisorTypeDatabase(GetAdvisorTypeDatabase(), r); });
    CAdvisor warden;
    warden.SetType(GetAdvisorTypeDatabase().Find("coin_warden"));
    warden.SetSkill(3);
    vel.AddAdvisor(&warden);
    Country("ORM").RemoveFogOfWar(Tag("VEL"), 6);
    const SLeafCase cases[] = {
        {"has_building = temple", LEAF_NONE, nullptr, 2, nullptr, true, false},
        {"has_building = fort", LEAF_NONE, nullptr, 2, nullptr, false, true},
        {"has_building = temple", LEAF_NONE, nullptr, 3, nullptr, false, true},
        {"has_building = palace", LEAF_NONE, nullptr, 2, nullptr, false, true},
        {"trade_goods = barley", LEAF_NONE, nullptr, 2, nullptr, true, false},
        {"trade_goods = salt", LEAF_NONE, nullptr, 2, nullptr, false, true},
        {"trade_goods = spice", LEAF_NONE, nullptr, 2, nullptr, false, true},
        {"has_province_modifier = festival", LEAF_NONE, nullptr, 2, nullptr, true, false},
        {"has_province_modifier = festival", LEAF_NONE, nullptr, 3, nullptr, false, true},
        {"has_province_modifier = carnival", LEAF_NONE, nullptr, 2, nullptr, false, true},
        {"has_country_modifier = festival", LEAF_NONE, "VEL", 0, nullptr, true, false},
        {"has_country_modifier = festival", LEAF_NONE, "ORM", 0, nullptr, false, true},
        {"has_country_modifier = carnival", LEAF_NONE, "VEL", 0, nullptr, false, true},
        {"idea = open_courts", LEAF_NONE, "VEL", 0, nullptr, true, false},
        {"idea = tolerant_faith", LEAF_NONE, "VEL", 0, nullptr, false, true},
        {"idea = open_courts", LEAF_NONE, "ORM", 0, nullptr, false, true},
        {"advisor = coin_warden", LEAF_NONE, "VEL", 0, nullptr, true, false},
        {"advisor = sea_lord", LEAF_NONE, "VEL", 0, nullptr, false, true},
        {"advisor = coin_warden", LEAF_NONE, "ORM", 0, nullptr, false, true},
        {"advisor = jester", LEAF_NONE, "VEL", 0, nullptr, false, true},
        // The fog of war ORM lifted for the this-country VEL; in a province
        // scope the province's owner is asked, not the scope's country.
        {"remove_fow = yes", LEAF_NONE, "ORM", 0, nullptr, true, false},
        {"remove_fow = yes", LEAF_NONE, "TAM", 0, nullptr, false, true},
        {"remove_fow = no", LEAF_NONE, "TAM", 0, nullptr, true, false},
        {"remove_fow = yes", LEAF_NONE, "TAM", 4, nullptr, true, false},
        {"remove_fow = yes", LEAF_NONE, "ORM", 6, nullptr, false, true},
        // The army stationed has no leader.
        {"unit_has_leader = yes", LEAF_ARMIES, nullptr, 2, nullptr, false, true},
    };
    for (const SLeafCase& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " at " + (c.tag ? c.tag : "-") + std::to_string(c.province));
        if (c.setUp == LEAF_ARMIES) Station("VEL", 2, m_infantry, 1);
        CEventScope start = At("VEL", 0);
        CEventScope scope = At(c.tag, c.province);
        scope.SetThisScope(&start);
        EXPECT_EQ(Block(c.text)->Evaluate(scope), c.holds);
        EXPECT_EQ(Block(std::string("not = { ") + c.text + " }")->Evaluate(scope), c.holdsUnderNot);
    }
    // After the lifted months the fog is back.
    GetGameState()->SetCurrentDate(CKT7Date("1451.1.1"));
    CEventScope start = At("VEL", 0);
    CEventScope orm = At("ORM", 0);
    orm.SetThisScope(&start);
    EXPECT_FALSE(Block("remove_fow = yes")->Evaluate(orm));
    vel.RemoveAdvisor(&warden);
    DestroyAdvisorTypeDatabase();
}

// "unit_has_leader" holds once a unit in the province has a real leader.
TEST_F(LeafConditions, UnitHasLeaderAsksForARealLeader) {
    Station("ORM", 2, m_infantry, 1);
    CUnit& led = Station("VEL", 2, m_infantry, 1);
    CEventScope scope = At(nullptr, 2);
    EXPECT_FALSE(Block("unit_has_leader = yes")->Evaluate(scope));
    CLeader general;
    general.SetName("Brand");
    led.SetLeader(&general);
    EXPECT_TRUE(Block("unit_has_leader = yes")->Evaluate(scope));
    CEventScope elsewhere = At(nullptr, 3);
    EXPECT_FALSE(Block("unit_has_leader = yes")->Evaluate(elsewhere));
    led.SetLeader(nullptr);
}

// Without a mission nobody is a mission's target (the missions themselves
// come with their own tests).
TEST_F(LeafConditions, NoMissionNoTarget) {
    const SLeafCase cases[] = {
        {"active_mission = conquer_a_neighbour", LEAF_NONE, "VEL", 0, nullptr, false, true},
        {"is_mission_country = yes", LEAF_NONE, "VEL", 0, nullptr, false, true},
        {"is_mission_country = no", LEAF_NONE, "VEL", 0, nullptr, true, false},
        {"is_mission_province = yes", LEAF_NONE, "VEL", 0, nullptr, false, true},
        {"is_mission_province = no", LEAF_NONE, nullptr, 2, nullptr, true, false},
    };
    for (const SLeafCase& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " at " + (c.tag ? c.tag : "-") + std::to_string(c.province));
        CEventScope scope = At(c.tag, c.province);
        EXPECT_EQ(Block(c.text)->Evaluate(scope), c.holds);
        EXPECT_EQ(Block(std::string("not = { ") + c.text + " }")->Evaluate(scope), c.holdsUnderNot);
    }
}

// The colonial range reaches out from VEL's port city A (1), a core of VEL.
TEST_F(LeafConditions, ColonialRange) {
    P(1).SetCitySize(CFixedPoint(5000000), false, false);
    P(1).AddCore(Tag("VEL"), false);
    ASSERT_TRUE(P(1).IsOwnedPort());
    const SLeafCase cases[] = {
        {"range = yes", LEAF_NONE, "VEL", 1, nullptr, true, false},
        {"range = no", LEAF_NONE, "VEL", 1, nullptr, false, true},
        // ORM has no port city: nothing lies in its range.
        {"range = yes", LEAF_NONE, "ORM", 1, nullptr, false, true},
        {"range = no", LEAF_NONE, "ORM", 4, nullptr, true, false},
        // No province, or one outside the map, lies in nobody's range.
        {"range = yes", LEAF_NONE, "VEL", 0, nullptr, false, true},
        {"range = yes", LEAF_NONE, "VEL", 500, nullptr, false, true},
    };
    for (const SLeafCase& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " at " + (c.tag ? c.tag : "-") + std::to_string(c.province));
        CEventScope scope = At(c.tag, c.province);
        EXPECT_EQ(Block(c.text)->Evaluate(scope), c.holds);
        EXPECT_EQ(Block(std::string("not = { ") + c.text + " }")->Evaluate(scope), c.holdsUnderNot);
    }
}

// A centre of trade in B (2) where VEL keeps three merchants and ORM one;
// VEL has 2.700 merchants at home.
class MerchantLeafConditions : public LeafConditions {
protected:
    void SetUp() override {
        LeafConditions::SetUp();
        Read("COTGAIN = { }\r\nCOTREMOVE = { }\r\n", [](CReader& r) { GetMessageHandler()->ReadMessageTypes(r); });
        m_trade = std::make_unique<CTradeManagement>();
        SetTradeManagement(m_trade.get());
        CCenterOfTrade* center = m_trade->CreateCenterOfTrade(P(2), false);
        center->GetMerchantRecord(Tag("VEL").GetIndex())->SetMerchantCount(3);
        center->GetMerchantRecord(Tag("ORM").GetIndex())->SetMerchantCount(1);
        center->RecountMerchants();
        CCountry& vel = Country("VEL");
        vel.AddEnvoys(ENVOY_MERCHANTS, CFixedPoint(2700) - vel.GetEnvoys(ENVOY_MERCHANTS));
    }
    void TearDown() override {
        SetTradeManagement(nullptr);
        m_trade.reset();
        DestroyNullCenter();
        LeafConditions::TearDown();
    }
    std::unique_ptr<CTradeManagement> m_trade;
};

TEST_F(MerchantLeafConditions, PlacedAndTotalMerchants) {
    struct SMerchantCase {
        const char* text;
        const char* tag;
        int32_t province;
        const char* thisTag;
        bool holds;
    };
    const SMerchantCase cases[] = {
        // The this-country's merchants in the province's centre.
        {"placed_merchants = 3", nullptr, 2, "VEL", true},
        {"placed_merchants = 4", nullptr, 2, "VEL", false},
        {"placed_merchants = 1", "VEL", 2, "ORM", true},
        {"placed_merchants = 2", "VEL", 2, "ORM", false},
        {"placed_merchants = 0", nullptr, 0, "VEL", false},
        {"placed_merchants = 0", nullptr, 7, "VEL", false},
        // Whole merchants at home plus those placed: 2 + 3.
        {"total_merchants = 5", "VEL", 0, "VEL", true},
        {"total_merchants = 6", "VEL", 0, "VEL", false},
        {"total_merchants = 1", "ORM", 0, "VEL", true},
    };
    for (const SMerchantCase& c : cases) {
        CEventScope start = At(c.thisTag, 0);
        CEventScope scope = At(c.tag, c.province);
        scope.SetThisScope(&start);
        EXPECT_EQ(Block(c.text)->Evaluate(scope), c.holds) << c.text << " at " << c.province << " for " << c.thisTag;
    }
}

// The this-country short of merchants wants the centre's province, weighted
// by the number asked for; held, under a not or for another country: nothing.
TEST_F(MerchantLeafConditions, PlacedMerchantsShortfallWantsTheCentre) {
    CAIStrategy orm(Tag("ORM"));
    CEventScope start = At("ORM", 0);
    CEventScope b = At(nullptr, 2);
    b.SetThisScope(&start);
    Block("placed_merchants = 4")->AccumulateShortfall(orm, b, false, 1);
    Block("placed_merchants = 1 not = { placed_merchants = 5 }")->AccumulateShortfall(orm, b, false, 1);
    CEventScope velStart = At("VEL", 0);
    CEventScope velB = At(nullptr, 2);
    velB.SetThisScope(&velStart);
    Block("placed_merchants = 9")->AccumulateShortfall(orm, velB, false, 1);
    ASSERT_EQ(orm.GetCotList().size(), 1u);
    EXPECT_EQ(orm.GetCotValue(2), 4);
}

}  // namespace

namespace {

const char* LeafKeywordName(int32_t id) {
    for (const SKeywordEntry& entry : g_keywordEntries)
        if (entry.id == id) return entry.name;
    return nullptr;
}

// Every condition keyword reads into a condition of its own class: a keyword
// left without one is an unknown key (logged, its value passed over).
TEST_F(LeafConditions, EveryConditionKeywordHasItsClass) {
    for (const STriggerKeyword& keyword : GetTriggerKeywords()) {
        const char* name = LeafKeywordName(keyword.keywordId);
        ASSERT_NE(name, nullptr) << keyword.keywordId;
        const std::string text = std::string(name) + (keyword.block ? " = { }" : " = 1");
        CLogCapture capture;
        auto block = std::make_unique<CAndTrigger>();
        ReadFromText(*block, text);
        EXPECT_EQ(block->GetChildCount(), 1u) << name;
        for (const SCapturedLogLine& line : capture.Lines())
            EXPECT_NE(line.channel, LOG_ERROR) << name << ": " << line.text;
    }
}

}  // namespace
