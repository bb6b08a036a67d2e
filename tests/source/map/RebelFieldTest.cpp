// Rebel armies at war: the smart and resilient rebels' flight from a battle
// they would lose (or from a country they would join), the smart rebels'
// storm of a siege they lead, and the open land rebels and the country they
// side with never take from each other.
//
// The strip A..H (ids 1..8): VEL holds A to C, ORM D to H. Rebels of VEL who
// may take any province fight ORM's army in D (4); D's land neighbours are C
// (3) and E (5). Every regiment is foot of no ratings at full morale, so its
// combat value goes with its strength alone.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "map/RebelFaction.h"
#include "map/RebelType.h"
#include "military/CombatManager.h"
#include "source/military/CombatWorld.h"

namespace {

class RebelFieldBattleWorld : public CCombatWorld {
protected:
    std::string TechnologyText() const override { return LandLevelText(); }

    void SetUp() override {
        CCombatWorld::SetUp();
        DestroyDefines();
        SetLevel({"VEL", "ORM", "REB"}, 1);
        m_foot = AddUnitType("fieldfoot", 1, "type = infantry maneuver = 1\r\n");
    }
    void TearDown() override {
        if (m_faction) m_faction->ForgetHoldings();
        m_faction.reset();
        m_siege.reset();
        DestroyRebelTypeDatabase();
        CCombatWorld::TearDown();
    }

    // The faction of the type, its armies the rebels' armies given.
    CRebelFaction& Faction(const char* body, const std::vector<CArmy*>& armies) {
        CRebelType& type = *GetRebelTypeDatabase().Add(std::make_unique<CRebelType>("field_battle_rebels"));
        Read(body, [&type](CReader& r) { type.Read(r); });
        m_faction = std::make_unique<CRebelFaction>();
        std::string list;
        for (const CArmy* army : armies)
            list += "army = { id = " + std::to_string(army->GetId().GetNumber()) +
                    " type = " + std::to_string(army->GetId().GetType()) + " }\r\n";
        EXPECT_TRUE(ReadFromText(*m_faction, list).empty());
        m_faction->SetType(&type);
        m_faction->SetCountry(Tag("VEL"));
        return *m_faction;
    }
    // An army of the country in D: foot regiments at the strengths given, each
    // at its full morale.
    CArmy& Troops(const char* tag, const std::vector<int32_t>& strengths, int32_t at = kBattleProvince) {
        CArmy& army = Army(tag, Many(m_foot, static_cast<int32_t>(strengths.size())), 1000, 1000, at);
        size_t i = 0;
        for (CSubUnit* regiment : Regiments(army)) {
            regiment->SetStrength(CFixedPoint(strengths[i++]));
            regiment->SetMorale(regiment->GetMaxMorale());
        }
        return army;
    }

    std::unique_ptr<CRebelFaction> m_faction;
    std::shared_ptr<CSiegeCombat> m_siege;
};

// --- flight ---------------------------------------------------------------------
//
// Odds = their value / ours (each with the dice difference H = (their dice -
// our dice) x 1000: H > 0 raises theirs by H / 18.000, H < 0 ours by -H /
// 4.500) x their regiments / ours; over 5.000 the smart flee, under a ratio
// of 0.750 they never do.
struct SFleeCase {
    const char* name;
    const char* body;
    std::vector<int32_t> ours;
    std::vector<int32_t> theirs;
    int32_t ourDice;
    int32_t theirDice;
    bool rebelsAttack;
    bool theyAreFriends;
    bool flees;
};

class RebelFlight : public RebelFieldBattleWorld, public ::testing::WithParamInterface<SFleeCase> {};

TEST_P(RebelFlight, RebelsLeaveABattleOnlyAgainstFriendsOrBadOdds) {
    const SFleeCase& c = GetParam();
    CArmy& rebels = Troops("REB", c.ours);
    CArmy& enemy = Troops("ORM", c.theirs);
    if (c.theyAreFriends) rebels.SetFriendTag(Tag("ORM"));
    CRebelFaction& faction = Faction(c.body, {&rebels});
    CLandCombat& battle = c.rebelsAttack ? Battle(rebels, enemy) : Battle(enemy, rebels);
    (c.rebelsAttack ? battle.GetAttacker() : battle.GetDefender()).SetDice(c.ourDice);
    (c.rebelsAttack ? battle.GetDefender() : battle.GetAttacker()).SetDice(c.theirDice);
    // Five days in: orders may be given.
    battle.SetDuration(5);
    ASSERT_TRUE(rebels.IsInBattle());

    faction.CheckRetreats();
    EXPECT_EQ(rebels.IsRetreating(), c.flees);
    // Away to C, the one neighbour they may take (E is their friend's) or
    // the earlier of two that score alike.
    EXPECT_EQ(rebels.GetPath(), c.flees ? std::vector<int32_t>{3} : std::vector<int32_t>{});
    EXPECT_FALSE(enemy.IsRetreating());
}

constexpr const char* kResilient = "area = anywhere resilient = yes\r\n";
constexpr const char* kSmart = "area = anywhere resilient = yes smart = yes\r\n";
constexpr const char* kSmartOnly = "area = anywhere smart = yes\r\n";

INSTANTIATE_TEST_SUITE_P(
    Battles, RebelFlight,
    ::testing::Values(
        // Resilient alone: only a country they would join makes them go.
        SFleeCase{"ResilientStaysAgainstTenfold", kResilient, {100}, {1000, 1000}, 5, 5, true, false, false},
        SFleeCase{"ResilientLeavesAFriend", kResilient, {1000}, {100}, 5, 5, true, true, true},
        SFleeCase{"SmartNotResilientNeverLeaves", kSmartOnly, {1000}, {100}, 5, 5, true, true, false},
        SFleeCase{"SmartLeavesAFriend", kSmart, {1000}, {100}, 5, 5, false, true, true},
        // Twice our regiments at equal values and dice: odds 2.000.
        SFleeCase{"OddsTwoKeepsFighting", kSmart, {1000}, {500, 500}, 5, 5, true, false, false},
        // Values 10 : 1 and regiments 2 : 1: odds 20.000.
        SFleeCase{"OddsTwentyFlee", kSmart, {100}, {500, 500}, 5, 5, false, false, true},
        // Half our regiments: ratio 0.500, never, though values run 25 : 1.
        SFleeCase{"RatioHalfNeverFlees", kSmart, {20, 20}, {1000}, 5, 5, true, false, false},
        // Values 4.800 : 1, ratio 1: below; their die one up: 4.800 x (1 +
        // 1 / 18) = 5.067, over.
        SFleeCase{"FourPointEightStays", kSmart, {200}, {960}, 5, 5, true, false, false},
        SFleeCase{"TheirDieUpRaisesThem", kSmart, {200}, {960}, 5, 6, true, false, true},
        // Exactly 5.000 is not over.
        SFleeCase{"FiveStays", kSmart, {200}, {1000}, 5, 5, false, false, false},
        // Values 6.250 : 1: over; our die one up: 6.250 / (1 + 1 / 4.5) =
        // 5.114, still over; two up: 6.250 / 1.444 = 4.327, below.
        SFleeCase{"SixPointTwoFiveFlee", kSmart, {160}, {1000}, 5, 5, true, false, true},
        SFleeCase{"OurDieUpOneStillFlee", kSmart, {160}, {1000}, 6, 5, true, false, true},
        SFleeCase{"OurDieUpTwoStays", kSmart, {160}, {1000}, 7, 5, false, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// --- storms ---------------------------------------------------------------------
//
// Smart rebels besiege ORM's fort in D with ten foot; the garrison sets the
// odds with the besiegers' morale (500 men at morale 2.5: 2.000; 250 at
// 1.25 the same). They storm at odds of 1.330 and more, with their morale at least
// half the rebels' land morale (2.5: 1.250).
struct SStormCase {
    const char* name;
    const char* body;
    int32_t garrison;  // men
    int32_t morale;    // thousandths, every regiment
    int32_t odds;      // thousandths, as the siege gives them
    bool storms;
};

class RebelStorm : public RebelFieldBattleWorld, public ::testing::WithParamInterface<SStormCase> {};

TEST_P(RebelStorm, SmartRebelsStormAtTheOddsWithMoraleEnough) {
    const SStormCase& c = GetParam();
    P(kBattleProvince).AddBuilding(Building("fort"), false);
    P(kBattleProvince).UpdateModifiers();
    CArmy& rebels = Troops("REB", std::vector<int32_t>(10, 1000));
    for (CSubUnit* regiment : Regiments(rebels)) regiment->SetMorale(CFixedPoint(c.morale));
    CRebelFaction& faction = Faction(c.body, {&rebels});
    m_siege = std::make_shared<CSiegeCombat>();
    m_game.GetCombatManager().AddCombat(m_siege);
    m_siege->Setup();
    m_siege->SetLocation(&P(kBattleProvince));
    m_siege->AddAttackerUnit(rebels);
    P(kBattleProvince).SetGarrison(CFixedPoint(c.garrison * 1000));
    ASSERT_TRUE(rebels.IsSieging());
    ASSERT_EQ(m_siege->GetAssaultOdds(), CFixedPoint(c.odds));
    faction.CheckAssaults();
    EXPECT_EQ(m_siege->IsAssault(), c.storms);
}

constexpr const char* kStormers = "area = anywhere smart = yes\r\n";

INSTANTIATE_TEST_SUITE_P(Sieges, RebelStorm,
                         ::testing::Values(SStormCase{"OddsTwo", kStormers, 500, 2500, 2000, true},
                                           SStormCase{"OddsTwoNotSmart", "area = anywhere resilient = yes\r\n", 500,
                                                      2500, 2000, false},
                                           SStormCase{"OddsTwoMoraleUnderHalf", kStormers, 250, 1240, 1980, false},
                                           SStormCase{"OddsTwoMoraleHalf", kStormers, 250, 1250, 2000, true},
                                           SStormCase{"OddsAboveTheMark", kStormers, 750, 2500, 1333, true},
                                           SStormCase{"OddsBelowTheMark", kStormers, 770, 2500, 1315, false}),
                         [](const auto& info) { return std::string(info.param.name); });


// --- open land ------------------------------------------------------------------
//
// Rebels pass the armies of the country they side with by without a fight,
// and besiege none of its forts; so they take none of its open land either,
// nor does it take the open land they hold. Taking it was answered by the
// other side taking it back the same day, every day the two stood there.
struct SOpenLandCase {
    const char* name;
    // The rebels side with ORM, whose land E is; friends stand in E
    // together, enemies would fight there, so only the one taking it does.
    bool friends;
    // The rebels hold E (taken from ORM before), else ORM does.
    bool rebelsHold;
    // The game knows the rebels' faction (else the land they hold names no
    // faction, so only the armies standing there tell whose friends hold it).
    bool factionKnown;
    const char* controller;
};

class RebelOpenLand : public RebelFieldBattleWorld, public ::testing::WithParamInterface<SOpenLandCase> {};

TEST_P(RebelOpenLand, RebelsAndTheCountryTheySideWithTakeNoOpenLandFromEachOther) {
    const SOpenLandCase& c = GetParam();
    constexpr int32_t kOpen = 5;
    constexpr int32_t kAway = 8;
    ASSERT_EQ(P(kOpen).GetFortLevel(), 0);
    const bool rebelsThere = c.friends || !c.rebelsHold;
    const bool ormThere = c.friends || c.rebelsHold;
    CArmy& rebels = Troops("REB", {1000}, rebelsThere ? kOpen : kAway);
    if (c.friends) rebels.SetFriendTag(Tag("ORM"));
    // The faction of the rebels, known to the game: land it holds is told
    // apart by the armies standing there.
    if (c.factionKnown) {
        Faction(kResilient, {&rebels});
        m_game.AddRebelFaction(std::move(m_faction));
    }
    if (c.rebelsHold) P(kOpen).SetController(Tag("REB"), GetCurrentGameDate(), false);
    std::vector<CUnit*> here;
    if (ormThere) here.push_back(&Troops("ORM", {1000}, kOpen));
    if (rebelsThere) here.insert(c.rebelsHold ? here.end() : here.begin(), &rebels);
    // Three days of those there handled in turn, the one not holding E
    // first: E changes hands at most once.
    for (int32_t day = 0; day < 3; ++day) {
        for (CUnit* unit : here) {
            m_game.GetCombatManager().HandleUnitInProvince(*unit, P(kOpen));
            EXPECT_EQ(P(kOpen).GetControllerTag(), Tag(c.controller))
                << c.name << " day " << day << " after " << unit->GetOwner().GetText();
        }
        EXPECT_FALSE(P(kOpen).HasCombat()) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Occupation, RebelOpenLand,
    ::testing::Values(SOpenLandCase{"FriendsLeaveTheCountrysLand", true, false, true, "ORM"},
                      SOpenLandCase{"FriendsKeepTheirLand", true, true, true, "REB"},
                      SOpenLandCase{"FriendsKeepTheirLandOfNoFaction", true, true, false, "REB"},
                      SOpenLandCase{"EnemiesTakeTheCountrysLand", false, false, true, "REB"},
                      SOpenLandCase{"TheCountryRetakesTheEnemiesLand", false, true, true, "ORM"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
