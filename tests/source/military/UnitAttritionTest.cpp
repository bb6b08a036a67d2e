// Attrition and supply: the army's value from the troops standing over the
// supply limit, the fleet's from its time at sea, looting by the unfed, the
// application with its one draw (regiments, mercenaries, ships by their
// rolls), what the month reports to the country, the tooltip, and a rebel
// faction's own supply limit.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "data/Random.h"
#include "game/GameState.h"
#include "map/RebelFaction.h"
#include "map/RebelType.h"
#include "military/Combat.h"
#include "military/Leader.h"
#include "military/Regiment.h"
#include "military/Unit.h"
#include "rules/ModifierDefinitions.h"
#include "rules/TechnologyStatus.h"
#include "source/map/ProvinceWorld.h"

namespace {

// VEL holds A and B, ORM (VEL's enemy) C to E, TAM F and G; H is nobody's.
// VEL is the local player. Every land province's own set says
// max_attrition 5 and, unless a test says otherwise, a supply limit of
// -0.4: 0.6 x 5 = 3 regiments for the owner, 0.6 for anybody else.
class UnitAttritionTest : public CProvinceWorld {
protected:
    SMicroMap Map() const override { return StripOverTwoSeasMap(); }

    void SetUp() override {
        CProvinceWorld::SetUp();
        SetGameState(&m_game);
        m_game.SetCurrentDate(CKT7Date("1450.6.1"));
        m_game.SetInGame(true);
        m_game.SetCountryController(Tag("VEL"), CONTROLLER_LOCAL_HUMAN);
        Read("SHIPSUNK = { log = yes }\r\nDISBAND = { log = yes }\r\n",
             [](CReader& r) { GetMessageHandler()->ReadMessageTypes(r); });
        m_pikemen = AddType("pikemen", 1, "type = infantry\r\n");
        m_carrack = AddType("carrack", 2, "type = big_ship\r\n");
        for (const char* tag : {"REB", "PIR", "VEL", "ORM", "TAM", "KAL"}) Country(tag).GetTechnologyStatus().RebuildBonuses();
        Own("VEL", {1, 2});
        Own("ORM", {3, 4, 5});
        Own("TAM", {6, 7});
        SetAtWar(Tag("VEL"), Tag("ORM"), true);
        for (const char* tag : {"VEL", "ORM", "TAM"}) Country(tag).UpdateWarStatus();
        for (int32_t id = 1; id <= 8; ++id) {
            Local(id).SetValue(MODIFIER_MAX_ATTRITION, CFixedPoint(5000));
            Local(id).SetValue(MODIFIER_SUPPLY_LIMIT, CFixedPoint(-400));
        }
        // The draws start from one seed whatever an earlier test in the same
        // program left: a ship's roll is (id number x draw) mod 10 taken
        // over 32 bits, so even an id ending in 0 escapes some draws. Seed
        // 10's first draw hits only the ids ending in 0.
        m_seedBefore = GameRandomSeed;
        m_drawsBefore = GameRandomDrawCount;
        GameRandomSeed = 10;
        GameRandomDrawCount = 0;
        ResetGameRandom();
    }
    void TearDown() override {
        GameRandomSeed = m_seedBefore;
        GameRandomDrawCount = m_drawsBefore;
        RestoreGameRandom();
        m_units.clear();
        m_leaders.clear();
        m_factions.clear();
        SetGameState(nullptr);
        CProvinceWorld::TearDown();
    }

    static CModifier& Local(int32_t id) { return const_cast<CModifier&>(P(id).GetModifiers()); }
    static const CSubUnitDefinition* AddType(const char* name, int32_t index, const char* body) {
        CSubUnitDefinition* type = GetSubUnitDefinitionDatabase().Add(std::make_unique<CSubUnitDefinition>(name, index));
        Read(body, [type](CReader& r) { type->Read(r); });
        return type;
    }

    // A unit in the province with one full subunit per entry (the value its
    // id number), registered under id {41, number}.
    template <class TUnit>
    TUnit& Make(const char* tag, int32_t at, int32_t subUnits, int32_t number = 0) {
        auto unit = std::make_unique<TUnit>();
        unit->SetOwner(Tag(tag));
        if (number > 0) unit->SetId(CId(41, number));
        for (int32_t i = 0; i < subUnits; ++i) {
            std::unique_ptr<CSubUnit> sub;
            if (unit->IsArmy())
                sub = std::make_unique<CRegiment>();
            else
                sub = std::make_unique<CShip>();
            sub->SetType(unit->IsArmy() ? m_pikemen : m_carrack);
            sub->SetId(CId(42, ++m_subUnitNumber));
            unit->AddSubUnit(std::move(sub));
        }
        unit->SetLocation(&P(at));
        TUnit& made = *unit;
        m_units.push_back(std::move(unit));
        return made;
    }
    CLeader& Lead(CUnit& unit, int32_t manuever, int32_t type) {
        m_leaders.push_back(std::make_unique<CLeader>());
        CLeader& leader = *m_leaders.back();
        leader.SetType(type);
        leader.SetSkills(manuever, 0, 0, 0);
        Country(unit.GetOwner().GetText().c_str()).AddLeader(&leader);
        unit.SetLeader(&leader);
        return leader;
    }
    static std::vector<int32_t> Strengths(const CUnit& unit) {
        std::vector<int32_t> out;
        for (const CSubUnit* sub : unit.GetSubUnits()) out.push_back(sub->GetStrength().GetRaw());
        return out;
    }
    static CSubUnit& Sub(const CUnit& unit, size_t i) {
        return *std::vector<CSubUnit*>(unit.GetSubUnits().begin(), unit.GetSubUnits().end()).at(i);
    }
    // The number the next draw of the game's stream gives.
    static int32_t NextDraw() {
        CRandomGenerator copy = GameRandomGenerator;
        return copy.Next();
    }
    int32_t Apply(CUnit& unit) {
        int32_t lost = -1;
        unit.ApplyAttrition(lost);
        return lost;
    }
    std::vector<std::string> MessageTypes() const {
        std::vector<std::string> names;
        for (const CMessage& message : m_messages.GetMessages()) names.push_back(message.GetType()->GetName());
        return names;
    }

    CGameState m_game;
    const CSubUnitDefinition* m_pikemen = nullptr;
    const CSubUnitDefinition* m_carrack = nullptr;
    int32_t m_subUnitNumber = 0;
    int32_t m_seedBefore = 0;
    int32_t m_drawsBefore = 0;
    std::vector<std::unique_ptr<CUnit>> m_units;
    std::vector<std::unique_ptr<CLeader>> m_leaders;
    std::vector<std::unique_ptr<CRebelType>> m_factions;
};

// Armies --------------------------------------------------------------------

struct SArmyAttritionCase {
    const char* what;
    int32_t regiments;
    int32_t supplyLimit;  // the province's own supply_limit value
    int32_t manuever;     // -1: no leader
    int32_t landAttrition;
    int32_t attrition;
};

// VEL's army in its own B: the supply limit is (1 + supply_limit) x 5.
TEST_F(UnitAttritionTest, AnArmySuffersForTheTroopsOverTheSupplyLimit) {
    const SArmyAttritionCase cases[] = {
        {"exactly at the limit of 3", 3, -400, -1, 0, 0},
        {"one regiment over", 4, -400, -1, 0, 1000},
        {"a limit of 3.900 feeds only 3", 4, -220, -1, 0, 1000},
        {"a limit of 4.000 feeds 4", 4, -200, -1, 0, 0},
        {"manuever 3 offsets three regiments", 6, -400, 3, 0, 0},
        {"manuever 3, one more", 7, -400, 3, 0, 1000},
        {"capped by max_attrition", 12, -400, -1, 0, 5000},
        {"land_attrition -0.5 halves the weight", 10, -400, -1, -500, 2000},
    };
    for (const SArmyAttritionCase& c : cases) {
        Local(2).SetValue(MODIFIER_SUPPLY_LIMIT, CFixedPoint(c.supplyLimit));
        Country("VEL").GetTotalModifier().SetValue(MODIFIER_LAND_ATTRITION, CFixedPoint(c.landAttrition));
        CArmy& army = Make<CArmy>("VEL", 2, c.regiments);
        if (c.manuever >= 0) Lead(army, c.manuever, 0);
        EXPECT_EQ(army.GetAttrition().GetRaw(), c.attrition) << c.what;
        army.SetLocation(nullptr);
    }
}

// Every army standing there weighs, whoever owns it; fleets do not.
TEST_F(UnitAttritionTest, EveryOwnersArmiesWeighButNotFleets) {
    CArmy& ours = Make<CArmy>("VEL", 1, 2);
    EXPECT_EQ(ours.GetAttrition().GetRaw(), 0);
    Make<CNavy>("VEL", 1, 5);
    EXPECT_EQ(ours.GetAttrition().GetRaw(), 0);
    Make<CArmy>("TAM", 1, 2);
    EXPECT_EQ(ours.GetAttrition().GetRaw(), 1000);
}

// Severe winter in ORM's C adds its 2.0 only for ORM's enemies; the
// tooltip's attrition line leaves the winter out for everyone.
TEST_F(UnitAttritionTest, WinterStrikesTheOwnersEnemiesAndTheTooltipLeavesItOut) {
    auto* severe = const_cast<CStaticModifier*>(Static("severe_winter"));
    severe->SetValue(MODIFIER_ATTRITION, CFixedPoint(2000));
    CInput input = CInput::Text("winter = 3\r\n", "test.txt");
    P(3).Read(*input);
    P(3).UpdateModifiers();
    ASSERT_EQ(P(3).GetWinterModifier(), severe);
    Local(3).SetValue(MODIFIER_MAX_ATTRITION, CFixedPoint(9000));
    Local(3).SetValue(MODIFIER_SUPPLY_LIMIT, CFixedPoint(-1000));
    CScopedTextDatabase texts("CODE;ENGLISH;\r\nATTRITION_WEIGHT;W $VALUE$;\r\nSUPPLY_LIMIT;S;\r\n"
                              "ATTRITION_MAX;M $VALUE$;\r\nREINFORCE_INFO_TEXT;R $VALUE$ $LOCAL$ $COUNTRY$;\r\n"
                              "severe_winter;Severe;\r\n",
                              GetSettings().GetLanguage());
    CArmy& enemy = Make<CArmy>("VEL", 3, 2);
    EXPECT_EQ(enemy.GetAttrition().GetRaw(), 4000);
    const std::string enemyText = enemy.GetAttritionText();
    enemy.SetLocation(nullptr);
    CArmy& neutral = Make<CArmy>("TAM", 3, 2);
    EXPECT_EQ(neutral.GetAttrition().GetRaw(), 2000);
    EXPECT_EQ(enemyText, "W 2.000\nS: \xA7Y0.00\xA7W\n=> \xA7Y4\xA7W%\nM 9\nR 0 50.0 0.0");
    EXPECT_EQ(neutral.GetAttritionText(), "W 2.000\nS: \xA7Y0.00\xA7W\n=> \xA7Y2\xA7W%\nM 9\nR 0 100.0 0.0");
}

// Fleets ----------------------------------------------------------------------

struct SFleetAttritionCase {
    const char* what;
    const char* owner;
    int32_t at;
    int32_t months;
    int32_t manuever;
    int32_t navalAttrition;
    int32_t attrition;
};

TEST_F(UnitAttritionTest, AFleetSuffersForItsTimeAtSea) {
    const SFleetAttritionCase cases[] = {
        {"four months in the open sea: 1 + 8 + 5", "VEL", 10, 4, -1, 0, 14000},
        {"the same fleet run by the computer", "ORM", 10, 4, -1, 0, 0},
        {"in port", "VEL", 1, 4, -1, 0, 0},
        {"in home waters", "VEL", 9, 4, -1, 0, 0},
        {"manuever 3 in the open sea", "VEL", 10, 0, 3, 0, 3000},
        {"manuever beyond the rest stays at 0", "VEL", 10, 0, 9, 0, 0},
        {"naval_attrition -0.5", "VEL", 10, 4, -1, -500, 7000},
    };
    for (const SFleetAttritionCase& c : cases) {
        Country(c.owner).GetTotalModifier().SetValue(MODIFIER_NAVAL_ATTRITION, CFixedPoint(c.navalAttrition));
        CNavy& fleet = Make<CNavy>(c.owner, c.at, 2);
        fleet.SetMonthsAtSea(c.months);
        if (c.manuever >= 0) Lead(fleet, c.manuever, 1);
        EXPECT_EQ(fleet.GetAttrition().GetRaw(), c.attrition) << c.what;
        fleet.SetLocation(nullptr);
    }
}

// A coastal sea that is not home waters: 1 + 2 x months, no open-sea part.
// KAL holds no land; it plays.
TEST_F(UnitAttritionTest, ACoastalSeaAwayFromHomeSparesTheOpenSeaPart) {
    m_game.SetCountryController(Tag("KAL"), CONTROLLER_LOCAL_HUMAN);
    CNavy& fleet = Make<CNavy>("KAL", 9, 1);
    fleet.SetMonthsAtSea(4);
    EXPECT_EQ(fleet.GetAttrition().GetRaw(), 9000);
}

// 14 % hits every ship (rolls are 0..9) by 0.140.
TEST_F(UnitAttritionTest, FourteenPercentHitsEveryShip) {
    CNavy& fleet = Make<CNavy>("VEL", 10, 3);
    fleet.SetMonthsAtSea(4);
    EXPECT_EQ(Apply(fleet), 0) << "ships do not count as lost";
    EXPECT_EQ(Strengths(fleet), (std::vector<int32_t>{860, 860, 860}));
}

// 1 % hits a ship only when (its id number x the draw) mod 10, taken as
// unsigned 32-bit, is 0; a ship left under 0.010 sinks and the player hears.
TEST_F(UnitAttritionTest, AShipIsHitByItsOwnRollAndSinksUnderOneHundredth) {
    m_game.SetCountryController(Tag("KAL"), CONTROLLER_LOCAL_HUMAN);
    CNavy& fleet = Make<CNavy>("KAL", 9, 10);
    std::vector<int32_t> expected;
    const uint32_t draw = static_cast<uint32_t>(NextDraw());
    for (size_t i = 0; i < 10; ++i) {
        CSubUnit& ship = Sub(fleet, i);
        ship.SetStrength(CFixedPoint(i == 9 ? 15 : 1000));
        const bool hit = static_cast<uint32_t>(ship.GetId().GetNumber()) * draw % 10u == 0;
        if (i == 9 ? !hit : true) expected.push_back(ship.GetStrength().GetRaw() - (hit ? 10 : 0));
    }
    // The last ship's id number ends in 0: always hit, and it sinks.
    ASSERT_EQ(Sub(fleet, 9).GetId().GetNumber() % 10, 0);
    Apply(fleet);
    EXPECT_EQ(Strengths(fleet), expected);
    ASSERT_EQ(MessageTypes(), std::vector<std::string>{"SHIPSUNK"});
}

// Applying ----------------------------------------------------------------------

// One draw per call, whether the unit then suffers or not.
TEST_F(UnitAttritionTest, EveryApplicationDrawsOnce) {
    CArmy& inBattle = Make<CArmy>("VEL", 2, 5);
    auto battle = std::make_shared<CLandCombat>();
    inBattle.SetBattle(battle);
    CNavy& pirates = Make<CNavy>("PIR", 10, 2);
    CArmy& fed = Make<CArmy>("TAM", 6, 1);
    for (CUnit* unit : std::vector<CUnit*>{&inBattle, &pirates, &fed}) {
        const int32_t before = GameRandomDrawCount;
        EXPECT_EQ(Apply(*unit), 0);
        EXPECT_EQ(GameRandomDrawCount, before + 1);
    }
    EXPECT_EQ(Strengths(inBattle), (std::vector<int32_t>(5, 1000)));
    inBattle.ClearBattle();
}

// A mercenary drained to nothing goes; a regular stays at 0 for its refill.
// An army left with nothing loses its general and is queued.
TEST_F(UnitAttritionTest, DrainedMercenariesGoAndAnEmptiedArmyLosesItsGeneral) {
    Local(2).SetValue(MODIFIER_SUPPLY_LIMIT, CFixedPoint(-1000));
    // Ten full regiments beside them keep the attrition at its cap of 5 %.
    Make<CArmy>("VEL", 2, 10);
    CArmy& army = Make<CArmy>("VEL", 2, 2, 5);
    for (size_t i = 0; i < 2; ++i) Sub(army, i).SetStrength(CFixedPoint(10));
    Sub(army, 0).SetMercenary(true);
    EXPECT_EQ(army.GetAttrition().GetRaw(), 5000);
    EXPECT_EQ(Apply(army), 100);
    EXPECT_EQ(Strengths(army), std::vector<int32_t>{0});
    EXPECT_TRUE(m_game.GetDeletionQueue().empty());

    CArmy& hired = Make<CArmy>("VEL", 2, 1, 6);
    Sub(hired, 0).SetMercenary(true);
    Sub(hired, 0).SetStrength(CFixedPoint(20));
    CLeader& general = Lead(hired, 0, 0);
    Apply(hired);
    EXPECT_EQ(hired.GetSubUnitCount(), 0);
    EXPECT_FALSE(hired.HasLeader());
    EXPECT_EQ(general.GetUnit(), nullptr);
    const auto& leaders = Country("VEL").GetLeaders();
    EXPECT_EQ(std::find(leaders.begin(), leaders.end(), &general), leaders.end());
    ASSERT_EQ(m_game.GetDeletionQueue().size(), 1u);
    EXPECT_EQ(m_game.GetDeletionQueue().front(), hired.GetId());
}

// Looting ---------------------------------------------------------------------

// VEL's army in ORM's D, with only ORM land around: unfed. It loots D (base
// tax 3.0 to VEL) and suffers half; while D counts as looted, the whole.
// Five regiments against a limit of 1: 4 %, halved to 2 %.
TEST_F(UnitAttritionTest, AnUnfedArmyLootsAndSuffersHalfOnce) {
    P(4).SetBaseTax(CFixedPoint(3000), false);
    Local(4).SetValue(MODIFIER_SUPPLY_LIMIT, CFixedPoint(0));
    CArmy& army = Make<CArmy>("VEL", 4, 5);
    ASSERT_FALSE(army.HasSupply());
    ASSERT_TRUE(army.CanLoot());
    EXPECT_EQ(army.GetAttrition().GetRaw(), 4000);
    const CFixedPoint income = Country("VEL").GetCurrentIncome();
    EXPECT_EQ(Apply(army), 5 * 20);
    EXPECT_EQ(Strengths(army), (std::vector<int32_t>(5, 980)));
    EXPECT_EQ((Country("VEL").GetCurrentIncome() - income).GetRaw(), 3000);
    EXPECT_TRUE(P(4).IsLooted());
    EXPECT_FALSE(army.CanLoot());
    // Now 4.900 weigh against 1 fed: 3.9 %, whole.
    EXPECT_EQ(Apply(army), 5 * 39);
    EXPECT_EQ(Strengths(army), (std::vector<int32_t>(5, 941)));
    EXPECT_EQ((Country("VEL").GetCurrentIncome() - income).GetRaw(), 3000);
}

struct SSupplyCase {
    const char* what;
    const char* owner;
    int32_t at;
    bool supplied;
    bool canLoot;
};

TEST_F(UnitAttritionTest, SupplyAndLootingByWhereTheArmyStands) {
    const SSupplyCase cases[] = {
        {"own land", "VEL", 2, true, false},
        {"a neutral's land", "TAM", 2, true, false},
        {"enemy land beside own land", "VEL", 3, true, true},
        {"enemy land amid enemy land", "VEL", 4, false, true},
        {"nobody's land", "VEL", 8, false, false},
    };
    for (const SSupplyCase& c : cases) {
        CArmy& army = Make<CArmy>(c.owner, c.at, 1);
        EXPECT_EQ(army.HasSupply(), c.supplied) << c.what;
        EXPECT_EQ(army.CanLoot(), c.canLoot) << c.what;
        army.SetStranded(true);
        EXPECT_FALSE(army.HasSupply()) << c.what << ", stranded";
        army.SetLocation(nullptr);
    }
}

// The month ------------------------------------------------------------------

// Peace at home drains strength but reports nothing; at war the loss counts.
TEST_F(UnitAttritionTest, PeacetimeLossesAtHomeAreNotReported) {
    CArmy& atPeace = Make<CArmy>("TAM", 6, 4);
    CArmy& atWar = Make<CArmy>("VEL", 2, 4);
    Country("TAM").SetManpower(CFixedPoint(0));
    Country("VEL").SetManpower(CFixedPoint(0));
    int32_t lost = -1;
    atPeace.MonthlyUpdate(lost);
    EXPECT_EQ(lost, 0);
    EXPECT_EQ(Strengths(atPeace), (std::vector<int32_t>(4, 990)));
    atWar.MonthlyUpdate(lost);
    EXPECT_EQ(lost, 40);
    EXPECT_EQ(Strengths(atWar), (std::vector<int32_t>(4, 990)));
}

// Rebels ----------------------------------------------------------------------

struct SRebelSupplyCase {
    const char* what;
    const char* area;
    int32_t at;
    bool besieged;
    int32_t limit;
};

// The faction's own supply limit in ORM's land (supply_limit 0: a base of
// 1.0), by its area; its army's attrition counts against it.
TEST_F(UnitAttritionTest, ARebelFactionFeedsItsOwnArmies) {
    const SRebelSupplyCase cases[] = {
        {"where it is present", "nation", 4, false, 5000},
        {"in a province of its culture", "culture", 5, false, 4000},
        {"anywhere for an area of no kind", "other", 5, false, 3000},
        {"in its nation's land", "nation", 5, false, 3000},
        {"besieged land elsewhere", "nation", 6, true, 2000},
        {"elsewhere", "nation", 6, false, 1000},
    };
    for (int32_t id = 4; id <= 6; ++id) Local(id).SetValue(MODIFIER_SUPPLY_LIMIT, CFixedPoint(0));
    P(5).SetCulture(Culture("ostran"), false);
    int32_t number = 300;
    for (const SRebelSupplyCase& c : cases) {
        m_factions.push_back(std::make_unique<CRebelType>("rising"));
        Read(std::string("area = ") + c.area + "\r\n", [this](CReader& r) { m_factions.back()->Read(r); });
        auto faction = std::make_unique<CRebelFaction>();
        faction->SetType(m_factions.back().get());
        faction->SetCountry(Tag("ORM"));
        faction->SetCulture(Culture("ostran"));
        CArmy& army = Make<CArmy>("REB", 4, 1);
        army.SetId(CId(40, ++number));
        Read("army = { id = " + std::to_string(number) + " type = 40 }\r\n",
             [&faction](CReader& r) { faction->Read(r); });
        CRebelFaction& held = *faction;
        m_game.AddRebelFaction(std::move(faction));
        if (c.besieged) HoldSiege(P(c.at));
        EXPECT_EQ(held.GetSupplyLimit(P(c.at)).GetRaw(), c.limit) << c.what;
        if (c.besieged) P(c.at).OnSiegeEnded();
        army.SetLocation(nullptr);
    }
    // Present in D: 5 regiments fed, the sixth suffers.
    CArmy& rebels = *dynamic_cast<CArmy*>(m_units.back().get());
    rebels.SetLocation(&P(4));
    for (int32_t i = 0; i < 5; ++i) Make<CArmy>("REB", 4, 1);
    EXPECT_EQ(rebels.GetAttrition().GetRaw(), 1000);
}

}  // namespace
