// The checks a country makes before an order to one of its units or leaders:
// a row per refusal, in the order the checks are made, and the passing case.
#include <functional>
#include <memory>
#include <string>

#include "country/EnvoyPool.h"
#include "country/Monarch.h"
#include "game/GameState.h"
#include "military/Combat.h"
#include "military/Leader.h"
#include "military/Regiment.h"
#include "military/Unit.h"
#include "rules/Idea.h"
#include "rules/Religion.h"
#include "rules/TechnologyStatus.h"
#include "source/country/CountryQueryWorld.h"

namespace {

// The strip world with blockades at the second level of the land table.
class UnitChecksWorld : public CountryQueriesTest {
protected:
    std::string TechnologyText() const override {
        // A country at level 0 of the land table has no blockade right; level 1 grants it. The
        // blockade rows depend on this difference, so moving the flag to level 0 would break
        // BlockadeWithoutTechnology.
        return "tables = { land_tech = {\r\n"
               "  technology = { id = 0 average_year = 1400 merchants = yes range = 10 land_morale = 1.5 }\r\n"
               "  technology = { id = 1 average_year = 1420 monopoly = yes blockade = yes }\r\n"
               "} }\r\n"
               "groups = { western = { modifier = 1.0 } eastern = { modifier = 0.5 } }\r\n";
    }

public:
    using CountryQueriesTest::Read;
    // A unit of VEL in province 2 with its subunits (the second a
    // mercenary when asked), listed by VEL.
    static CUnit& AddUnit(bool navy, bool oneMercenary, int32_t subUnits = 2) {
        std::unique_ptr<CUnit> unit;
        if (navy) unit = std::make_unique<CNavy>();
        else unit = std::make_unique<CArmy>();
        for (int32_t i = 0; i < subUnits; ++i) {
            std::unique_ptr<CSubUnit> sub;
            if (navy) sub = std::make_unique<CShip>();
            else sub = std::make_unique<CRegiment>();
            // Only the subunit at index 1 can be a mercenary, so a unit built with a single
            // subunit has none even when one is asked for.
            sub->SetMercenary(oneMercenary && i == 1);
            unit->AddSubUnit(std::move(sub));
        }
        unit->SetOwner(Tag("VEL"));
        unit->SetLocation(&P(2));
        // Taken before the move, which leaves the local pointer empty. The object itself stays
        // where it is, so the reference holds for as long as the country keeps the unit.
        CUnit& result = *unit;
        Country("VEL").AddUnit(std::move(unit));
        return result;
    }
};

// One combat serves every row that needs a battle. At file scope it outlives the units of each
// test.
const std::shared_ptr<CCombat> g_unitChecksBattle = std::make_shared<CLandCombat>();

using UnitCheck = bool (*)(const CCountry&, const CUnit&);

// One row of the check table: which question to ask, what kind of unit to ask it about, and what
// to change first.
struct SUnitCheckCase {
    const char* name;
    UnitCheck check;
    bool navy;
    // Runs once the unit is listed by VEL, so it may alter the unit, its province or the country.
    std::function<void(CUnit&)> arrange;
    bool expected;
    // Last and with a default, so that rows can leave it out; BlockadeOneShip alone sets it, to 1.
    int32_t subUnits = 2;
};

class UnitCheckTest : public UnitChecksWorld, public ::testing::WithParamInterface<SUnitCheckCase> {};

TEST_P(UnitCheckTest, AnswersAsTheFirstFailingTest) {
    // Each unit starts with one mercenary among its two subunits unless the row gives another
    // number. That mix is what lets MercenariesHalf pass without any arrangement.
    CUnit& unit = AddUnit(GetParam().navy, true, GetParam().subUnits);
    GetParam().arrange(unit);
    EXPECT_EQ(GetParam().check(Country("VEL"), unit), GetParam().expected);
}

// These wrappers give the member checks one common signature, so that a row can hold any of them
// as a plain function pointer.
bool Disband(const CCountry& c, const CUnit& u) { return c.CanDisbandUnit(u); }
bool Blockade(const CCountry& c, const CUnit& u) { return c.CanDetachForBlockade(u); }
bool Natives(const CCountry& c, const CUnit& u) { return c.CanAttackNatives(u); }
bool Scorch(const CCountry& c, const CUnit& u) { return c.CanScorchEarth(u); }
bool Mercenaries(const CCountry& c, const CUnit& u) { return c.CanDetachMercenaries(u); }

void NoArrangement(CUnit&) {}
void InBattle(CUnit& u) { u.SetBattle(g_unitChecksBattle); }
// A path of one province is enough for the unit to count as moving.
void Moving(CUnit& u) { u.SetPath({3}); }
void Retreating(CUnit& u) { u.SetRetreating(true); }
void BlockadeTechnology() {
    // Table 0 is the land table, the one table the text above defines. The bonuses are rebuilt
    // after the level changes, so that they reflect level 1 and its blockade right.
    Country("VEL").GetTechnologyStatus().SetLevel(0, 1);
    Country("VEL").GetTechnologyStatus().RebuildBonuses();
}
// Province 2 is VEL's own city with natives; VEL is at war.
void NativesAt(int32_t id) { P(id).SetNativeSize(CFixedPoint(1000), false); }
// War is set between VEL and ORM, the owner of province 7, which the scorching and colony rows
// rely on.
void AtWar() { SetAtWar(Tag("VEL"), Tag("ORM"), true); }
// Moves the unit alone; who owns or controls the province stays as it was.
void StandIn(CUnit& u, int32_t id) { u.SetLocation(&P(id)); }

INSTANTIATE_TEST_SUITE_P(
    Cases, UnitCheckTest,
    ::testing::Values(
        SUnitCheckCase{"DisbandIdle", Disband, false, NoArrangement, true},
        SUnitCheckCase{"DisbandInBattle", Disband, false, InBattle, false},
        SUnitCheckCase{"BlockadeWithTechnology", Blockade, true, [](CUnit&) { BlockadeTechnology(); }, true},
        SUnitCheckCase{"BlockadeByAnArmy", Blockade, false, [](CUnit&) { BlockadeTechnology(); }, false},
        SUnitCheckCase{"BlockadeMoving", Blockade, true,
                       [](CUnit& u) {
                           // The technology comes first so that the movement is the one thing left
                           // to refuse the order. Without it the row would pass for the wrong
                           // reason, as BlockadeWithoutTechnology does.
                           BlockadeTechnology();
                           Moving(u);
                       },
                       false},
        SUnitCheckCase{"BlockadeRetreating", Blockade, true,
                       [](CUnit& u) {
                           BlockadeTechnology();
                           Retreating(u);
                       },
                       false},
        SUnitCheckCase{"BlockadeWithoutTechnology", Blockade, true, NoArrangement, false},
        SUnitCheckCase{"BlockadeOneShip", Blockade, true, [](CUnit&) { BlockadeTechnology(); }, false, 1},
        SUnitCheckCase{"NativesOwnProvince", Natives, false, [](CUnit&) { NativesAt(2); }, true},
        SUnitCheckCase{"NativesUnownedProvince", Natives, false,
                       [](CUnit& u) {
                           // Natives go to province 5, which nobody owns, and the unit follows
                           // them there. Together with the row above this shows that own and
                           // unowned land are both allowed.
                           NativesAt(5);
                           StandIn(u, 5);
                       },
                       true},
        SUnitCheckCase{"NativesInBattle", Natives, false,
                       [](CUnit& u) {
                           // The natives number 1.000 here, the least that allows an attack;
                           // NativesBelowOne uses 0.999 and is refused.
                           NativesAt(2);
                           InBattle(u);
                       },
                       false},
        SUnitCheckCase{"NativesNone", Natives, false, NoArrangement, false},
        SUnitCheckCase{"NativesBelowOne", Natives, false,
                       [](CUnit&) { P(2).SetNativeSize(CFixedPoint(999), false); }, false},
        SUnitCheckCase{"NativesOthersProvince", Natives, false,
                       [](CUnit& u) {
                           // Province 7 is ORM's, so its natives are out of reach although there
                           // are enough of them.
                           NativesAt(7);
                           StandIn(u, 7);
                       },
                       false},
        SUnitCheckCase{"NativesMoving", Natives, false,
                       [](CUnit& u) {
                           NativesAt(2);
                           Moving(u);
                       },
                       false},
        SUnitCheckCase{"NativesRetreating", Natives, false,
                       [](CUnit& u) {
                           NativesAt(2);
                           Retreating(u);
                       },
                       false},
        SUnitCheckCase{"ScorchAtWar", Scorch, false, [](CUnit&) { AtWar(); }, true},
        SUnitCheckCase{"ScorchColony", Scorch, false,
                       [](CUnit&) {
                           AtWar();
                           // The size is 500.000 people. The colony rows further down treat 1000
                           // as a city, so this turns VEL's city into a colony and scorching is
                           // refused.
                           P(2).SetCitySize(CFixedPoint(500000), false, false);
                       },
                       false},
        SUnitCheckCase{"ScorchUnderConstruction", Scorch, false,
                       [](CUnit&) {
                           AtWar();
                           // The construction is VEL's own, in its own province, and still
                           // prevents scorching.
                           P(2).AddConstruction(std::make_unique<CTestConstruction>(KW_COLONY_CONSTRUCTION, "VEL"));
                       },
                       false},
        SUnitCheckCase{"ScorchNotOwned", Scorch, false,
                       [](CUnit& u) {
                           AtWar();
                           StandIn(u, 7);
                       },
                       false},
        SUnitCheckCase{"ScorchNotControlled", Scorch, false,
                       [](CUnit&) {
                           AtWar();
                           // VEL keeps owning province 2 but no longer controls it, which shows
                           // that ownership alone is not enough.
                           P(2).SetController(Tag("ORM"), CKT7Date("1450.1.1"), false);
                       },
                       false},
        SUnitCheckCase{"ScorchInPeace", Scorch, false, NoArrangement, false},
        SUnitCheckCase{"ScorchRetreating", Scorch, false,
                       [](CUnit& u) {
                           // War is needed here too, or the row would be refused for peace and not
                           // for the retreat.
                           AtWar();
                           Retreating(u);
                       },
                       false},
        SUnitCheckCase{"MercenariesHalf", Mercenaries, false, NoArrangement, true},
        SUnitCheckCase{"MercenariesOfANavy", Mercenaries, true, NoArrangement, false},
        SUnitCheckCase{"MercenariesInAColony", Mercenaries, false,
                       [](CUnit&) { P(2).SetCitySize(CFixedPoint(500000), false, false); }, false},
        SUnitCheckCase{"MercenariesNone", Mercenaries, false,
                       [](CUnit& u) {
                           // Detaching needs both mercenaries to split off and other subunits to
                           // stay behind. This row removes the first; MercenariesOnly removes the
                           // second.
                           for (CSubUnit* s : u.GetSubUnits()) s->SetMercenary(false);
                       },
                       false},
        SUnitCheckCase{"MercenariesOnly", Mercenaries, false,
                       [](CUnit& u) {
                           for (CSubUnit* s : u.GetSubUnits()) s->SetMercenary(true);
                       },
                       false},
        SUnitCheckCase{"MercenariesMoving", Mercenaries, false, Moving, false},
        SUnitCheckCase{"MercenariesRetreating", Mercenaries, false, Retreating, false}),
    [](const auto& info) { return std::string(info.param.name); });

// --- moving subunits between units ---------------------------------------------------------------

struct STransferCase {
    const char* name;
    bool secondNavy;
    std::function<void(CUnit& a, CUnit& b)> arrange;
    // When false, the check gets a null second unit, which stands for a transfer into a new unit.
    bool withSecond;
    bool expected;
};

class TransferTest : public UnitChecksWorld, public ::testing::WithParamInterface<STransferCase> {};

TEST_P(TransferTest, BothIdleAlikeAndTogether) {
    // The first unit is an army in each row, and both units start in province 2, so "Apart" only
    // has to move the second one.
    CUnit& a = AddUnit(false, false);
    CUnit& b = AddUnit(GetParam().secondNavy, false);
    GetParam().arrange(a, b);
    // The second unit exists even when null is passed. ToANewUnitInBattle shows that the first
    // unit's battle still refuses the transfer in that case.
    EXPECT_EQ(Country("VEL").CanTransferSubUnits(a, GetParam().withSecond ? &b : nullptr), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TransferTest,
    ::testing::Values(STransferCase{"ToANewUnit", false, [](CUnit&, CUnit&) {}, false, true},
                      STransferCase{"ToANewUnitInBattle", false, [](CUnit& a, CUnit&) { InBattle(a); }, false, false},
                      STransferCase{"TwoArmiesTogether", false, [](CUnit&, CUnit&) {}, true, true},
                      STransferCase{"ArmyToNavy", true, [](CUnit&, CUnit&) {}, true, false},
                      STransferCase{"FirstInBattle", false, [](CUnit& a, CUnit&) { InBattle(a); }, true, false},
                      STransferCase{"SecondInBattle", false, [](CUnit&, CUnit& b) { InBattle(b); }, true, false},
                      STransferCase{"Apart", false, [](CUnit&, CUnit& b) { StandIn(b, 3); }, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

// --- burning and seizing a colony ------------------------------------------------------------------

// VEL's army stands in ORM's G (7) or its capital H (8), each of the given
// people; ORM believes the annexable "umbral" or the plain "aurelic".
struct SColonyCheckCase {
    const char* name;
    // Chooses between CanSeizeColony and CanBurnColony for the same arrangement.
    bool seize;
    int32_t province;
    // Whole people; the test multiplies by 1000 to get the fixed-point size, so 900 becomes
    // 900.000.
    int32_t people;
    bool annexableOwner;
    bool atWar;
    bool controlled;
    bool inBattle;
    bool expected;
};

class ColonyCheckTest : public UnitChecksWorld, public ::testing::WithParamInterface<SColonyCheckCase> {
protected:
    void SetUp() override {
        UnitChecksWorld::SetUp();
        // The world's religions are replaced by a set in which "umbral" alone can be annexed. The
        // old database goes before the new text is loaded, and VEL then takes its faith from the
        // new one.
        DestroyReligionDatabase();
        Read("solarite = { aurelic = { } }\r\nnightly = { umbral = { annex = yes } }\r\n",
             [](CReader& r) { GetReligionDatabase().Load(r); });
        Country("VEL").SetReligion(Religion("aurelic"));
    }
};

TEST_P(ColonyCheckTest, AnswersAsTheFirstFailingTest) {
    const SColonyCheckCase& c = GetParam();
    Country("ORM").SetReligion(Religion(c.annexableOwner ? "umbral" : "aurelic"));
    CProvince& p = P(c.province);
    // A size of 500 or 900 makes a colony, 1000 a city and 0 empty land. A city may be seized only
    // when its owner's faith is annexable: 8000 people under "umbral" pass, 1000 under "aurelic"
    // do not.
    p.SetCitySize(CFixedPoint(c.people * 1000), false, false);
    if (c.atWar) AtWar();
    // Control passes to VEL while ORM remains the owner, as in an occupation during war.
    if (c.controlled) p.SetController(Tag("VEL"), CKT7Date("1450.1.1"), false);
    CUnit& unit = AddUnit(false, false);
    StandIn(unit, c.province);
    if (c.inBattle) InBattle(unit);
    const CCountry& vel = Country("VEL");
    EXPECT_EQ(c.seize ? vel.CanSeizeColony(unit) : vel.CanBurnColony(unit), c.expected);
    // The unit lets go of the shared combat before the fixture takes the world down.
    unit.ClearBattle();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ColonyCheckTest,
    ::testing::Values(
        SColonyCheckCase{"BurnAColony", false, 7, 500, false, true, true, false, true},
        SColonyCheckCase{"BurnInBattle", false, 7, 500, false, true, true, true, false},
        SColonyCheckCase{"BurnACity", false, 7, 1000, true, true, true, false, false},
        SColonyCheckCase{"BurnEmptyLand", false, 7, 0, false, true, true, false, false},
        SColonyCheckCase{"BurnInPeace", false, 7, 500, false, false, true, false, false},
        SColonyCheckCase{"BurnUncontrolled", false, 7, 500, false, true, false, false, false},
        // The capital spares only from seizing.
        SColonyCheckCase{"BurnTheCapitalColony", false, 8, 900, false, true, true, false, true},
        SColonyCheckCase{"SeizeAColony", true, 7, 900, false, true, true, false, true},
        SColonyCheckCase{"SeizeInBattle", true, 7, 900, false, true, true, true, false},
        SColonyCheckCase{"SeizeACityOfAnAnnexableFaith", true, 7, 8000, true, true, true, false, true},
        SColonyCheckCase{"SeizeACityOfAPlainFaith", true, 7, 1000, false, true, true, false, false},
        SColonyCheckCase{"SeizeTheCapitalColony", true, 8, 900, false, true, true, false, false},
        SColonyCheckCase{"SeizeTheAnnexableCapital", true, 8, 8000, true, true, true, false, false},
        SColonyCheckCase{"SeizeInPeace", true, 7, 900, false, false, true, false, false},
        SColonyCheckCase{"SeizeUncontrolled", true, 7, 900, false, true, false, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// --- the ruler as a general, leaders ------------------------------------------------------------------

struct SConvertKingCase {
    const char* name;
    // Receives a game state that is not yet installed; a row that needs it must call SetGameState
    // itself.
    std::function<void(UnitChecksWorld&, CGameState&)> arrange;
    bool expected;
};

class ConvertKingTest : public UnitChecksWorld, public ::testing::WithParamInterface<SConvertKingCase> {
protected:
    void SetUp() override {
        UnitChecksWorld::SetUp();
        CMonarch* monarch = CreateMonarch();
        monarch->AssignNewMonarchId();
        monarch->SetName("Aldric");
        // Gives VEL a named ruler of its own, so that the plain "Ruler" row passes and each other
        // row spoils a single condition.
        Country("VEL").InstallRuler(monarch, false, true);
    }
    void TearDown() override {
        // The state belongs to the test body and is already destroyed when this runs, so the
        // global pointer to it must be cleared before the rest of the teardown.
        SetGameState(nullptr);
        UnitChecksWorld::TearDown();
    }
};

TEST_P(ConvertKingTest, ARealRulerOfHisOwnWithoutAConversionUnderWay) {
    CGameState state;
    GetParam().arrange(*this, state);
    EXPECT_EQ(Country("VEL").CanConvertKing(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ConvertKingTest,
    ::testing::Values(SConvertKingCase{"Ruler", [](UnitChecksWorld&, CGameState&) {}, true},
                      SConvertKingCase{"ConversionPending",
                                       [](UnitChecksWorld&, CGameState& state) {
                                           // The flag takes effect only through the installed
                                           // state, hence the SetGameState call after it.
                                           state.SetLeaderConversionPending(true);
                                           SetGameState(&state);
                                       },
                                       false},
                      SConvertKingCase{"NoRuler",
                                       [](UnitChecksWorld&, CGameState&) {
                                           Country("VEL").InstallRuler(GetNullMonarch(), false, true);
                                       },
                                       false},
                      SConvertKingCase{"RegencyCouncil",
                                       [](UnitChecksWorld&, CGameState&) {
                                           // The getter returns a const pointer, but the monarch
                                           // was created as a mutable object in SetUp, so casting
                                           // the const away is legal.
                                           const_cast<CMonarch*>(Country("VEL").GetMonarch())->SetRegent(true);
                                       },
                                       false},
                      SConvertKingCase{"JuniorInUnion",
                                       [](UnitChecksWorld&, CGameState&) { Relate<CUnion>("ORM", "VEL"); }, false}),
    [](const auto& info) { return std::string(info.param.name); });

struct SRecruitCase {
    const char* name;
    // Rows use 0 for a general, 2 for a conquistador and 3 for an explorer. The valid kinds are 0
    // to 3, so 4 is the first one outside.
    int32_t kind;
    std::function<void(CFakeGameStateView&)> arrange;
    bool expected;
};

class RecruitLeaderTest : public UnitChecksWorld, public ::testing::WithParamInterface<SRecruitCase> {
protected:
    void SetUp() override {
        UnitChecksWorld::SetUp();
        // Makes VEL the player's country, for which the treasury matters; ComputerRunWithoutMoney
        // undoes this.
        m_view.playerCountry = Tag("VEL").GetIndex();
        CCountry& vel = Country("VEL");
        // Exactly the price of a general, so the first row tests the boundary and one thousandth
        // less is refused in BelowTheCost.
        vel.SetTreasury(vel.GetLeaderRecruitCost(0));
        vel.AddEnvoys(ENVOY_DIPLOMATS, CFixedPoint(1000));
        // One whole envoy of each sort. Taking away a single thousandth leaves 0.999, which no
        // longer counts as one.
        vel.AddEnvoys(ENVOY_COLONISTS, CFixedPoint(1000));
    }
};

// An idea that allows explorers and conquistadors.
CIdea g_unitChecksExplorers("pilots", nullptr, 1);

void AllowExplorers() {
    // The idea is filled from text before the country receives it. The country is handed a
    // pointer, so the idea is kept at file scope, where it outlasts the test.
    UnitChecksWorld::Read("may_explore = yes\r\n", [](CReader& r) { g_unitChecksExplorers.Read(r); });
    Country("VEL").AddIdea(&g_unitChecksExplorers, false);
}

TEST_P(RecruitLeaderTest, AnswersAsTheFirstFailingTest) {
    GetParam().arrange(m_view);
    EXPECT_EQ(Country("VEL").CanRecruitLeader(GetParam().kind), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RecruitLeaderTest,
    ::testing::Values(
        SRecruitCase{"GeneralAtExactlyTheCost", 0, [](CFakeGameStateView&) {}, true},
        SRecruitCase{"HistoricalLeaders", 0, [](CFakeGameStateView& v) { v.gameplayOptions[2] = 1; }, false},
        SRecruitCase{"KindOutsideTheFour", 4, [](CFakeGameStateView&) {}, false},
        SRecruitCase{"ExplorerWithoutAnIdea", 3, [](CFakeGameStateView&) {}, false},
        SRecruitCase{"ExplorerWithTheIdea", 3, [](CFakeGameStateView&) { AllowExplorers(); }, true},
        SRecruitCase{"ComputerRunWithoutMoney", 0,
                     [](CFakeGameStateView& v) {
                         // No country has index -1, so VEL is run by the computer and may recruit
                         // even with an empty treasury.
                         v.playerCountry = -1;
                         Country("VEL").SetTreasury(CFixedPoint(0));
                     },
                     true},
        SRecruitCase{"NoDiplomat", 0,
                     [](CFakeGameStateView&) { Country("VEL").AddEnvoys(ENVOY_DIPLOMATS, CFixedPoint(-1)); }, false},
        SRecruitCase{"ConquistadorWithoutColonist", 2,
                     [](CFakeGameStateView&) {
                         // The idea is granted first, so that the missing colonist is what refuses
                         // the conquistador and not the missing permission.
                         AllowExplorers();
                         Country("VEL").AddEnvoys(ENVOY_COLONISTS, CFixedPoint(-1));
                     },
                     false},
        SRecruitCase{"BelowTheCost", 0,
                     [](CFakeGameStateView&) {
                         CCountry& vel = Country("VEL");
                         // One thousandth below the price, the smallest shortfall a fixed-point
                         // number can express.
                         vel.SetTreasury(vel.GetLeaderRecruitCost(0) - CFixedPoint(1));
                     },
                     false}),
    [](const auto& info) { return std::string(info.param.name); });

// Without tax the price starts at 5.000; inflation raises it by its
// percentage and each general already serving by a tenth.
TEST_F(UnitChecksWorld, LeaderCostFromTaxInflationAndLeadersOfTheKind) {
    CCountry& vel = Country("VEL");
    EXPECT_EQ(vel.GetLeaderRecruitCost(0).GetRaw(), 5000);
    // Inflation of 10.000 percent turns 5.000 into 5.500.
    vel.ChangeInflation(CFixedPoint(10000));
    EXPECT_EQ(vel.GetLeaderRecruitCost(0).GetRaw(), 5500);
    CLeader general;
    vel.AddLeader(&general, CKT7Date("1450.1.1"), false);
    // Called after the general is listed and before the price is read again. The serving general
    // then adds a tenth to the inflated price: 5500 + 550 = 6050.
    vel.UpdateProvinceTotals();
    EXPECT_EQ(vel.GetLeaderRecruitCost(0).GetRaw(), 6050);
    // The general does not raise the price of another kind, which stays at 5.500.
    EXPECT_EQ(vel.GetLeaderRecruitCost(1).GetRaw(), 5500);
    // The country was given the address of a local, so the general must leave its list before the
    // test body ends and destroys it.
    vel.RemoveLeader(&general);
}

}  // namespace
