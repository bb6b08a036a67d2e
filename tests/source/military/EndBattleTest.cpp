// The end of a battle: run once, the war's record (kept only past a
// fortieth of losses, told from the war attackers' side), tradition,
// prestige and war exhaustion with their caps and the irregular sides'
// rules, the on-actions, and the liberators' thanks.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "country/CountryDayLog.h"
#include "country/Relation.h"
#include "data/Random.h"
#include "military/BattleResult.h"
#include "military/Combat.h"
#include "military/Regiment.h"
#include "military/Unit.h"
#include "military/War.h"
#include "script/OnAction.h"
#include "source/map/ProvinceWorld.h"
#include "source/military/CombatWorld.h"

namespace {

// A land side that may be marked overrun without fighting.
class CEndBattleLandSide : public CLandCombatant {
public:
    using CLandCombatant::CLandCombatant;
    void MarkAnnihilated() { m_annihilated = true; }
};

// A battle placed in a province without a draw, counting its messages.
template <class TBattle>
class CEndBattleCombat : public TBattle {
public:
    explicit CEndBattleCombat(CProvince* at) {
        this->m_location = at;
        if constexpr (std::is_same_v<TBattle, CLandCombat>) {
            this->m_attackerSide = std::make_unique<CEndBattleLandSide>(true);
            this->m_defenderSide = std::make_unique<CEndBattleLandSide>(false);
        }
    }
    void OnBattleEndMessage(bool attackerLost) override { messages.push_back(attackerLost); }
    std::vector<bool> messages;
};

// What a battle's end may change of one country.
struct SEndBattleMark {
    int32_t prestige = 0;
    int32_t army = 0;
    int32_t navy = 0;
    int32_t exhaustion = 0;
    bool operator==(const SEndBattleMark&) const = default;
};

// VEL owns A and B, ORM E and F, each worth a land force base of 4.000
// regiments; TAM owns C, where the battles are fought.
class EndBattleTest : public CProvinceWorld {
protected:
    void SetUp() override {
        CProvinceWorld::SetUp();
        Own("VEL", {1, 2});
        Own("TAM", {3, 4});
        Own("ORM", {5, 6});
        for (int32_t id : {1, 2, 5, 6}) P(id).SetBaseTax(CFixedPoint(8000), false);
        ASSERT_EQ(Country("VEL").GetLandForceLimitBase(), CFixedPoint(4000));
        ASSERT_EQ(Country("ORM").GetLandForceLimitBase(), CFixedPoint(4000));
        ASSERT_EQ(Country("VEL").GetLandForceLimit(), CFixedPoint(4000));
    }
    void TearDown() override {
        SetCountryDayLog(nullptr);
        DestroyOnActionDatabase();
        m_battles.clear();
        m_units.clear();
        CProvinceWorld::TearDown();
    }

    template <class TBattle = CLandCombat>
    CEndBattleCombat<TBattle>& Battle(int32_t at = 3) {
        auto battle = std::make_shared<CEndBattleCombat<TBattle>>(&P(at));
        battle->Setup();
        CEndBattleCombat<TBattle>& made = *battle;
        m_battles.push_back(std::move(battle));
        return made;
    }
    // The side's countries, its men (ships) brought as infantry (big ships)
    // and its losses.
    static void Fill(CCombatant& side, std::vector<const char*> tags, int32_t brought, int32_t lost) {
        for (const char* tag : tags) side.AddCountry(Tag(tag));
        side.AddStartNumber(side.IsNaval() ? 3 : 0, FixedFromInt(brought));
        side.SetLosses(FixedFromInt(lost));
    }
    static SEndBattleMark Mark(const char* tag) {
        const CCountry& c = Country(tag);
        return {c.GetPrestige().GetRaw(), c.GetArmyTradition().GetRaw(), c.GetNavyTradition().GetRaw(),
                c.GetWarExhaustion().GetRaw()};
    }
    // The change of each mark since `before`.
    static SEndBattleMark Since(const char* tag, const SEndBattleMark& before) {
        const SEndBattleMark now = Mark(tag);
        return {now.prestige - before.prestige, now.army - before.army, now.navy - before.navy,
                now.exhaustion - before.exhaustion};
    }
    static CWar& OnlyWar() { return *GetGameWars().front(); }
    static CFixedPoint Relation(const char* tag, const char* other) {
        return Country(tag).GetDiplomacyStatus(Tag(other).GetIndex())->GetValue();
    }

    std::vector<std::shared_ptr<CCombat>> m_battles;
    std::vector<std::unique_ptr<CUnit>> m_units;
};

TEST_F(EndBattleTest, ASecondEndChangesNothing) {
    SetAtWar(Tag("VEL"), Tag("ORM"), true);
    auto& battle = Battle();
    Fill(battle.GetAttacker(), {"VEL"}, 8000, 1500);
    Fill(battle.GetDefender(), {"ORM"}, 6000, 2500);
    battle.EndBattle(false);
    ASSERT_TRUE(battle.HasEnded());
    ASSERT_EQ(OnlyWar().GetBattles().size(), 1u);
    const SEndBattleMark vel = Mark("VEL");
    const SEndBattleMark orm = Mark("ORM");
    const int32_t draws = GameRandomDrawCount;

    battle.EndBattle(true);
    EXPECT_EQ(OnlyWar().GetBattles().size(), 1u);
    EXPECT_EQ(Mark("VEL"), vel);
    EXPECT_EQ(Mark("ORM"), orm);
    EXPECT_EQ(GameRandomDrawCount, draws);
    EXPECT_EQ(battle.messages, std::vector<bool>{false});
    EXPECT_TRUE(battle.GetEndFigures().attackerWon);
}

// Only battles whose two loss fractions sum to more than 0.025 enter the
// war; the record keeps the province, the numbers brought and the losses.
TEST_F(EndBattleTest, TheWarKeepsBattlesPastAFortiethOfLosses) {
    struct SCase {
        int32_t attackerLost, defenderLost;
        bool recorded;
    };
    const SCase cases[] = {{25, 0, false}, {26, 0, true}, {12, 13, false}, {13, 13, true}, {0, 0, false}};
    SetAtWar(Tag("VEL"), Tag("ORM"), true);
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.attackerLost) + "/" + std::to_string(c.defenderLost));
        const size_t before = OnlyWar().GetBattles().size();
        auto& battle = Battle();
        Fill(battle.GetAttacker(), {"VEL"}, 1000, c.attackerLost);
        Fill(battle.GetDefender(), {"ORM"}, 1000, c.defenderLost);
        battle.EndBattle(true);
        ASSERT_EQ(OnlyWar().GetBattles().size(), before + (c.recorded ? 1 : 0));
        if (!c.recorded) continue;
        const CBattleResult& record = *OnlyWar().GetBattles().back();
        EXPECT_EQ(record.GetName(), P(3).GetName());
        EXPECT_EQ(record.GetLocation(), &P(3));
        EXPECT_FALSE(record.AttackerWon());
        EXPECT_EQ(record.GetAttacker().GetCount(0), 1000);
        EXPECT_EQ(record.GetAttacker().GetLosses(), c.attackerLost);
        EXPECT_EQ(record.GetDefender().GetLosses(), c.defenderLost);
    }
}

// A battle the war's defenders opened is stored from the war attackers'
// side, the won flag turned with it; the message keeps the battle's own
// sides.
TEST_F(EndBattleTest, TheRecordIsToldFromTheWarAttackersSide) {
    struct SCase {
        const char* opener;
        const char* opposer;
        bool attackerLost;
        bool recordWon;
    };
    const SCase cases[] = {{"VEL", "ORM", false, true}, {"ORM", "VEL", true, true}, {"ORM", "VEL", false, false}};
    SetAtWar(Tag("VEL"), Tag("ORM"), true);
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::string(c.opener) + (c.attackerLost ? " lost" : " won"));
        auto& battle = Battle();
        Fill(battle.GetAttacker(), {c.opener}, 3000, 700);
        Fill(battle.GetDefender(), {c.opposer}, 2000, 500);
        battle.EndBattle(c.attackerLost);
        const CBattleResult& record = *OnlyWar().GetBattles().back();
        const bool swapped = std::string(c.opener) == "ORM";
        EXPECT_EQ(record.AttackerWon(), c.recordWon);
        EXPECT_EQ(record.GetAttacker().GetCount(0), swapped ? 2000 : 3000);
        EXPECT_EQ(record.GetAttacker().GetLosses(), swapped ? 500 : 700);
        EXPECT_EQ(record.GetDefender().GetLosses(), swapped ? 700 : 500);
        EXPECT_EQ(battle.GetEndFigures().attackerLosses, 700);
        EXPECT_EQ(battle.GetEndFigures().attackerTotal, 3000);
    }
}

// Small battles pay exactly: losses of 100 men over a base of 4,000 give a
// ratio of 0.025, a gain of 0.007, tradition 0.003 and prestige 0.003.
// Large ones are capped: tradition 0.025, prestige 0.050 per country.
TEST_F(EndBattleTest, TraditionAndPrestigeFollowTheLossesUpToTheirCaps) {
    struct SCase {
        int32_t lost;
        int32_t tradition, prestige;
    };
    const SCase cases[] = {{100, 3, 3}, {2000, 25, 50}, {0, 1, 1}};
    SetAtWar(Tag("VEL"), Tag("ORM"), true);
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.lost);
        const SEndBattleMark vel = Mark("VEL"), orm = Mark("ORM");
        auto& battle = Battle();
        Fill(battle.GetAttacker(), {"VEL"}, 20000, c.lost);
        Fill(battle.GetDefender(), {"ORM"}, 20000, c.lost);
        battle.EndBattle(true);
        // War exhaustion: thousands of men lost over a tenth of the force
        // limit (at least 1.000), halved.
        const int32_t exhaustion = c.lost / 2;
        EXPECT_EQ(Since("ORM", orm), (SEndBattleMark{c.prestige, c.tradition, 0, exhaustion}));
        EXPECT_EQ(Since("VEL", vel), (SEndBattleMark{-c.prestige, c.tradition, 0, exhaustion}));
        EXPECT_EQ(battle.GetEndFigures().defenderPrestige.GetRaw(), c.prestige);
        EXPECT_EQ(battle.GetEndFigures().attackerTradition.GetRaw(), c.tradition);
        EXPECT_EQ(battle.GetEndFigures().attackerExhaustion.GetRaw(), exhaustion);
    }
}

// Against rebels a regular country neither gains nor loses prestige nor
// tires of the war, and learns from a fifth of its gain; the rebels win or
// lose prestige and gain tradition and exhaustion.
TEST_F(EndBattleTest, IrregularEnemiesCostAndTeachLess) {
    struct SCase {
        bool rebelsWin;
        int32_t rebelPrestige;
    };
    const SCase cases[] = {{false, -38}, {true, 38}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.rebelsWin);
        const SEndBattleMark vel = Mark("VEL"), reb = Mark("REB");
        auto& battle = Battle();
        Fill(battle.GetAttacker(), {"VEL"}, 6000, 1000);
        Fill(battle.GetDefender(), {"REB"}, 5000, 2000);
        battle.EndBattle(c.rebelsWin);
        // VEL: 2,000 men of its base of 4,000 gain 0.150, a fifth of which
        // is halved into 0.015 (0.025 in full).
        EXPECT_EQ(Since("VEL", vel), (SEndBattleMark{0, 15, 0, 0}));
        // REB: no base to measure against gives the least ratio, 0.010, a
        // gain of 0.003 and tradition 0.001; 2,000 men over a force limit
        // of 1 tire it by 1.000; prestige (0.150 + 0.003) / 4.
        EXPECT_EQ(Since("REB", reb), (SEndBattleMark{c.rebelPrestige, 1, 0, 1000}));
    }
}

// Without a war between the leading countries nothing is recorded (not even
// in another war of theirs); the rest is handed out.
TEST_F(EndBattleTest, WithoutAWarNothingIsRecordedButTheRestHappens) {
    SetAtWar(Tag("VEL"), Tag("ORM"), true);
    const SEndBattleMark vel = Mark("VEL");
    auto& battle = Battle();
    Fill(battle.GetAttacker(), {"VEL"}, 4000, 1000);
    Fill(battle.GetDefender(), {"TAM"}, 4000, 1000);
    battle.EndBattle(false);
    EXPECT_TRUE(OnlyWar().GetBattles().empty());
    const SEndBattleMark change = Since("VEL", vel);
    EXPECT_GT(change.prestige, 0);
    EXPECT_GT(change.army, 0);
    EXPECT_EQ(change.exhaustion, 500);
    EXPECT_EQ(battle.messages, std::vector<bool>{false});
}

// A side without a country skips everything: no draws, no changes, and on
// land no message; a sea battle still reaches its message (and its ships'
// capture).
TEST_F(EndBattleTest, ASideWithoutCountriesSkipsTheSettlement) {
    SetAtWar(Tag("VEL"), Tag("ORM"), true);
    const SEndBattleMark vel = Mark("VEL");
    const int32_t draws = GameRandomDrawCount;
    auto& land = Battle<CLandCombat>();
    Fill(land.GetAttacker(), {"VEL"}, 4000, 1000);
    Fill(land.GetDefender(), {}, 4000, 1000);
    land.EndBattle(false);
    auto& sea = Battle<CNavalCombat>(9);
    Fill(sea.GetAttacker(), {}, 4, 1);
    Fill(sea.GetDefender(), {"VEL"}, 4, 1);
    sea.EndBattle(true);
    EXPECT_TRUE(land.HasEnded());
    EXPECT_TRUE(land.messages.empty());
    EXPECT_EQ(sea.messages, std::vector<bool>{true});
    EXPECT_EQ(Mark("VEL"), vel);
    EXPECT_EQ(GameRandomDrawCount, draws);
    EXPECT_TRUE(OnlyWar().GetBattles().empty());
}

// An overrun side's remaining men count as lost in the record and the
// ratios, but the war exhaustion counts only what the fighting cost.
TEST_F(EndBattleTest, AnOverrunSidesRemainderCountsInTheRecordOnly) {
    CSubUnitDefinition* pikemen =
        GetSubUnitDefinitionDatabase().Add(std::make_unique<CSubUnitDefinition>("pikemen", 1));
    Read("type = infantry\r\n", [pikemen](CReader& r) { pikemen->Read(r); });
    auto army = std::make_unique<CArmy>();
    army->SetOwner(Tag("ORM"));
    auto regiment = std::make_unique<CRegiment>();
    regiment->SetType(pikemen);
    regiment->SetStrength(CFixedPoint(600));
    army->AddSubUnit(std::move(regiment));
    SetAtWar(Tag("VEL"), Tag("ORM"), true);
    const SEndBattleMark orm = Mark("ORM");
    auto& battle = Battle();
    Fill(battle.GetAttacker(), {"VEL"}, 4000, 0);
    Fill(battle.GetDefender(), {"ORM"}, 2000, 1400);
    battle.GetDefender().GetUnits().Add(army.get());
    static_cast<CEndBattleLandSide&>(battle.GetDefender()).MarkAnnihilated();
    m_units.push_back(std::move(army));
    battle.EndBattle(false);
    EXPECT_EQ(battle.GetEndFigures().defenderLosses, 2000);
    EXPECT_EQ(OnlyWar().GetBattles().back()->GetDefender().GetLosses(), 2000);
    EXPECT_EQ(Since("ORM", orm).exhaustion, 700);
    // 2,000 of VEL's base of 4,000: ratio 0.500, gain 0.150.
    EXPECT_EQ(battle.GetEndFigures().attackerGain.GetRaw(), 150);
}

// Each winner, then each loser, fires its hook in a scope of its own seed.
TEST_F(EndBattleTest, WinnersThenLosersFireTheirHooks) {
    CInput input = CInput::Text("on_battle_won = { 100 = 71 }\r\non_battle_lost = { 100 = 72 }\r\n", "on_actions.txt");
    GetOnActionDatabase().Load(*input);
    CHookDayLog log;
    SetCountryDayLog(&log);
    auto& battle = Battle();
    Fill(battle.GetAttacker(), {"ORM", "KAL"}, 4000, 1000);
    Fill(battle.GetDefender(), {"VEL", "TAM"}, 4000, 1000);
    const int32_t draws = GameRandomDrawCount;
    battle.EndBattle(true);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"on_battle_won VEL 71", "on_battle_won TAM 71",
                                                   "on_battle_lost ORM 72", "on_battle_lost KAL 72"}));
    // A seed and a pick for each.
    EXPECT_EQ(GameRandomDrawCount - draws, 8);
}

// Winners on the land of an owner at war with the loser earn 5.000
// relation with it when they may enter its land; the owner itself and
// those without access earn nothing.
TEST_F(EndBattleTest, LiberatorsEarnTheOwnersThanks) {
    struct SCase {
        const char* name;
        bool ownerAtWar, access, naval;
        int32_t velGain;
    };
    const SCase cases[] = {{"thanked", true, true, false, 5000},
                           {"no access", true, false, false, 0},
                           {"owner at peace", false, true, false, 0},
                           {"at sea", true, true, true, 0}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        ClearWarsAndAccess();
        SetAtWar(Tag("VEL"), Tag("ORM"), true);
        if (c.ownerAtWar) SetAtWar(Tag("TAM"), Tag("ORM"), true);
        SetMilitaryAccess(Tag("VEL"), Tag("TAM"), c.access);
        const CFixedPoint vel = Relation("VEL", "TAM"), kal = Relation("KAL", "TAM");
        CCombat& battle = c.naval ? static_cast<CCombat&>(Battle<CNavalCombat>()) : Battle<CLandCombat>();
        Fill(battle.GetAttacker(), {"VEL", "KAL", "TAM"}, 4000, 100);
        Fill(battle.GetDefender(), {"ORM"}, 4000, 1000);
        battle.EndBattle(false);
        EXPECT_EQ((Relation("VEL", "TAM") - vel).GetRaw(), c.velGain);
        EXPECT_EQ(Relation("TAM", "VEL"), Relation("VEL", "TAM"));
        EXPECT_EQ(Relation("KAL", "TAM"), kal);
    }
}

}  // namespace
