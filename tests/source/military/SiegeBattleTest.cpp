// A siege's day: the roll every so many days and what it does to the
// garrison and the siege's progress, the assault's daily fight between the
// besiegers' foot and the garrison, a battle calling the assault off, the
// won siege's effects, and the odds of an assault.
//
// The strip A..H (ids 1..8) over the sea S (9): VEL holds A to C, ORM D to
// H, and the two are at war. ORM's fort in D (4) holds 1000 men; A (1) is
// a port.
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "core/Blob.h"
#include "core/MemoryFile.h"
#include "country/Relation.h"
#include "data/Writer.h"
#include "source/military/CombatWorld.h"
#include "support/LogCapture.h"

namespace {

constexpr int32_t kSiegedFort = 4;
constexpr int32_t kSiegedPort = 1;

// A siege that notes each end message it is asked for: true by assault.
class CNotedSiege : public CSiegeCombat {
public:
    void OnSiegeEndMessage(bool byAssault) override { ends.push_back(byAssault); }
    std::vector<bool> ends;
};

class SiegeBattleTest : public CCombatWorld {
protected:
    std::string TechnologyText() const override { return LandLevelText(); }

    // ORM holds the port A as well.
    void OwnProvinces() override {
        Own("VEL", {2, 3});
        Own("ORM", {1, 4, 5, 6, 7, 8});
    }

    void SetUp() override {
        CCombatWorld::SetUp();
        // Defines 1, 2, 3 at their defaults: 0.100, 0.010, 4.000.
        DestroyDefines();
        SetLevel({"VEL", "ORM", "TAM"}, 1);
        m_foot = AddUnitType("siegefoot", 1, "type = infantry maneuver = 1\r\n");
        m_horse = AddUnitType("siegehorse", 2, "type = cavalry maneuver = 2\r\n");
        m_guns = AddUnitType("siegeguns", 3, "type = artillery maneuver = 0\r\n");
        for (int32_t id : {kSiegedFort, kSiegedPort}) {
            P(id).AddBuilding(Building("fort"), false);
            P(id).UpdateModifiers();
            P(id).FillGarrison();
        }
        StartStream(11);
    }

    void TearDown() override {
        m_siege.reset();
        CCombatWorld::TearDown();
    }

    static void Level(const char* tag, int32_t level) { SetLevel({tag}, level); }

    // An army of the country standing in the province, one full regiment
    // per type given; it came from nowhere.
    CArmy& Army(const char* tag, const std::vector<const CSubUnitDefinition*>& types, int32_t at = kSiegedFort,
                int32_t strength = 1000) {
        CArmy& made = RaiseArmy(tag, types, strength);
        made.SetLocation(&P(at));
        return made;
    }

    // The siege started as the manager starts one, the first army arriving
    // and the others joining; the stream starts afresh after its placing.
    CNotedSiege& Siege(std::vector<CArmy*> armies, int32_t at = kSiegedFort) {
        m_siege = std::make_shared<CNotedSiege>();
        m_game.GetCombatManager().AddCombat(m_siege);
        m_siege->Setup();
        m_siege->SetLocation(&P(at));
        m_siege->AddAttackerUnit(*armies.front());
        for (size_t i = 1; i < armies.size(); ++i) m_siege->JoinUnit(*armies[i]);
        m_siege->SendStartMessages();
        RestartStream();
        return *m_siege;
    }

    // The roll's die the next draw gives (1 .. 10), the stream left where
    // it was.
    static int32_t NextDie() {
        const int32_t count = GameRandomDrawCount;
        const int32_t die = GetRandom(0) % 10 + 1;
        GameRandomDrawCount = count;
        RestoreGameRandom();
        return die;
    }
    // Draws until the next die is the one wanted.
    static void BurnUntilDie(int32_t wanted) {
        for (int32_t i = 0; i < 1000 && NextDie() != wanted; ++i) GetRandom(0);
        ASSERT_EQ(NextDie(), wanted);
    }
    // Siege days until one draws (the roll); -1 when none in 200 days.
    static int32_t DaysToRoll(CSiegeCombat& siege) {
        for (int32_t day = 1; day <= 200; ++day) {
            const int32_t draws = GameRandomDrawCount;
            siege.DailyUpdate();
            if (GameRandomDrawCount != draws) return day;
        }
        return -1;
    }
    // The day before the roll: the roll comes with the next siege day.
    static void WaitForRoll(CSiegeCombat& siege) { siege.SetDay(1000); }
    static int32_t Men(int32_t id) { return P(id).GetGarrison().GetRaw() / 1000; }

    const CSubUnitDefinition* m_horse = nullptr;
    const CSubUnitDefinition* m_guns = nullptr;
    std::shared_ptr<CNotedSiege> m_siege;
};

// A roll comes after 30 days times 1 + the controller's defensiveness (the
// first after one more, the counter starting below 0), and then every
// such span.
TEST_F(SiegeBattleTest, DaysPerRollFollowDefensiveness) {
    struct SCase {
        int32_t defensiveness;
        int32_t first;
        int32_t next;
    };
    const SCase cases[] = {{0, 31, 30}, {500, 46, 45}, {-500, 16, 15}};
    for (const SCase& c : cases) {
        Country("ORM").GetTotalModifier().SetValue(MODIFIER_DEFENSIVENESS, CFixedPoint(c.defensiveness));
        CArmy& vel = Army("VEL", {m_foot, m_foot});
        CSiegeCombat& siege = Siege({&vel});
        EXPECT_EQ(DaysToRoll(siege), c.first) << c.defensiveness;
        EXPECT_EQ(DaysToRoll(siege), c.next) << c.defensiveness;
        EXPECT_EQ(siege.GetTotal(), c.first + c.next) << c.defensiveness;
        m_game.GetCombatManager().RemoveCombat(m_siege);
    }
}

// Besiegers weaker than the garrison / 1000 regiments make no progress: no
// roll, however long; the siege still stands and counts its days.
TEST_F(SiegeBattleTest, TooWeakABesiegerMakesNoProgress) {
    struct SCase {
        int32_t strength;
        int32_t roll;
    };
    const SCase cases[] = {{999, -1}, {1000, 31}};
    for (const SCase& c : cases) {
        CArmy& vel = Army("VEL", {m_foot}, kSiegedFort, c.strength);
        CSiegeCombat& siege = Siege({&vel});
        EXPECT_EQ(DaysToRoll(siege), c.roll) << c.strength;
        if (c.roll < 0) {
            EXPECT_EQ(Men(kSiegedFort), 1000);
        }
        EXPECT_FALSE(siege.DailyUpdate());
        m_game.GetCombatManager().RemoveCombat(m_siege);
    }
}

// The roll: result + die - fort level, + 3/2/1 for guns above 4/2/0 per
// fort level (a fort removed counts as 5 per level), - 1 at an open owned
// port. Each case aims the roll at 13, which alone makes defenders desert
// (10 % of 1000 men); a bonus one off lands on a breach or surrender.
TEST_F(SiegeBattleTest, TheRollCountsGunsFortAndPort) {
    struct SCase {
        const char* name;
        int32_t at;
        int32_t guns;
        bool fortRemoved;
        int32_t bonus;  // everything but the result and the die
        int32_t men;    // left: a fort removed holds none
    };
    const SCase cases[] = {
        {"no guns", kSiegedFort, 0, false, -1, 900},
        {"one gun", kSiegedFort, 1, false, 0, 900},
        {"three guns", kSiegedFort, 3, false, 1, 900},
        {"five guns", kSiegedFort, 5, false, 2, 900},
        {"fort removed, no guns", kSiegedFort, 0, true, 3, 0},
        {"open port", kSiegedPort, 0, false, -2, 900},
    };
    for (const SCase& c : cases) {
        std::vector<const CSubUnitDefinition*> types = {m_foot, m_foot};
        for (int32_t i = 0; i < c.guns; ++i) types.push_back(m_guns);
        CArmy& vel = Army("VEL", types, c.at);
        CSiegeCombat& siege = Siege({&vel}, c.at);
        if (c.fortRemoved) {
            P(c.at).RemoveBuilding(Building("fort"), false);
            P(c.at).UpdateModifiers();
            ASSERT_EQ(P(c.at).GetFortLevel(), 0);
            ASSERT_EQ(Men(c.at), 1000) << c.name;
        }
        // The result can be set to 14 at most; a die of 1 reaches 13 from
        // any bonus above -2.
        BurnUntilDie(1);
        siege.ChangeResult(13 - c.bonus - 1);
        WaitForRoll(siege);
        EXPECT_FALSE(siege.DailyUpdate()) << c.name;
        EXPECT_EQ(siege.GetStatus(), "DEF_DESERT") << c.name;
        EXPECT_EQ(Men(c.at), c.men) << c.name;
        m_game.GetCombatManager().RemoveCombat(m_siege);
        P(c.at).AddBuilding(Building("fort"), false);
        P(c.at).UpdateModifiers();
        P(c.at).FillGarrison();
    }
}

// The outcomes of a roll by its value: the result grows, the walls breach,
// the garrison loses its share of men; the result a script pushed to 14 is
// cut to 8 by the roll.
TEST_F(SiegeBattleTest, EachRollHasItsOutcome) {
    struct SCase {
        int32_t roll;
        const char* status;
        int32_t result;  // after the roll, from 4 before
        int32_t breach;
        int32_t men;
    };
    const SCase cases[] = {
        {4, "STATUS_QUO", 4, 0, 1000},    {5, "FOOD_SHORTAGE", 5, 0, 990}, {7, "FOOD_SHORTAGE", 5, 0, 990},
        {8, "WATER_SHORTAGE", 7, 0, 970}, {10, "WATER_SHORTAGE", 7, 0, 970}, {11, "BREACH", 6, 1, 1000},
        {12, "BREACH", 6, 1, 1000},       {13, "DEF_DESERT", 4, 0, 900},
    };
    for (const SCase& c : cases) {
        CArmy& vel = Army("VEL", {m_foot, m_foot});
        CSiegeCombat& siege = Siege({&vel});
        // No guns: the roll is result + die - 1; result 4.
        siege.ChangeResult(4);
        const int32_t die = c.roll - 4 + 1;
        BurnUntilDie(die);
        WaitForRoll(siege);
        EXPECT_FALSE(siege.DailyUpdate()) << c.roll;
        EXPECT_EQ(siege.GetStatus(), c.status) << c.roll;
        EXPECT_EQ(siege.GetResult(), c.result) << c.roll;
        EXPECT_EQ(siege.GetBreach(), c.breach) << c.roll;
        EXPECT_EQ(Men(kSiegedFort), c.men) << c.roll;
        m_game.GetCombatManager().RemoveCombat(m_siege);
        P(kSiegedFort).FillGarrison();
    }

    // 14 by the script's hand, at the port: -1 - 1 + 14 + die 1 = 13.
    CArmy& vel = Army("VEL", {m_foot, m_foot}, kSiegedPort);
    CSiegeCombat& siege = Siege({&vel}, kSiegedPort);
    siege.ChangeResult(20);
    ASSERT_EQ(siege.GetResult(), 14);
    BurnUntilDie(1);
    WaitForRoll(siege);
    EXPECT_FALSE(siege.DailyUpdate());
    EXPECT_EQ(siege.GetStatus(), "DEF_DESERT");
    EXPECT_EQ(siege.GetResult(), 8);
}

// Fewer than 100 men give up on the next roll, whatever the die; a won
// siege hands the fort to the besiegers' first country, whose army earns
// 0.005 tradition per fort level, refills the garrison to 100 men, fires
// on_siege_won for that country from its own seed and asks for the end
// message once.
TEST_F(SiegeBattleTest, AGarrisonUnderAHundredSurrenders) {
    Read("on_siege_won = { 100 = 9120 }\r\n", [](CReader& r) { GetOnActionDatabase().Load(r); });
    CHookDayLog log;
    SetCountryDayLog(&log);
    struct SCase {
        int32_t men;
        bool won;
    };
    const SCase cases[] = {{100, false}, {99, true}};
    for (const SCase& c : cases) {
        log.lines.clear();
        P(kSiegedFort).SetGarrison(FixedFromInt(c.men));
        CArmy& vel = Army("VEL", {m_foot, m_foot});
        CNotedSiege& siege = Siege({&vel});
        BurnUntilDie(10);
        const CFixedPoint tradition = Country("VEL").GetArmyTradition();
        const int32_t draws = GameRandomDrawCount;
        WaitForRoll(siege);
        EXPECT_EQ(siege.DailyUpdate(), c.won) << c.men;
        EXPECT_EQ(siege.GetStatus(), c.won ? "SURRENDER" : "WATER_SHORTAGE") << c.men;
        // The roll, then the on-action's seed and its pick.
        EXPECT_EQ(GameRandomDrawCount - draws, c.won ? 3 : 1) << c.men;
        EXPECT_EQ(P(kSiegedFort).GetControllerTag(), c.won ? Tag("VEL") : Tag("ORM")) << c.men;
        EXPECT_EQ(Country("VEL").GetArmyTradition() - tradition, CFixedPoint(c.won ? 5 : 0)) << c.men;
        EXPECT_EQ(P(kSiegedFort).GetGarrison(), c.won ? CFixedPoint(100000) : CFixedPoint(97000)) << c.men;
        EXPECT_EQ(log.lines, c.won ? std::vector<std::string>{"on_siege_won VEL 9120"} : std::vector<std::string>{})
            << c.men;
        EXPECT_EQ(siege.ends, c.won ? std::vector<bool>{false} : std::vector<bool>{}) << c.men;
        m_game.GetCombatManager().RemoveCombat(m_siege);
    }
}

// An owner retaking its own province with an ally first in the siege: the
// province goes back to the owner, which earns no tradition for its own
// fort, and the ally earns 25 relation with it (a relation both share).
TEST_F(SiegeBattleTest, AnOwnerRetakingItsFortThanksItsAllies) {
    SetAtWar(Tag("TAM"), Tag("VEL"), true);
    P(kSiegedFort).SetController(Tag("VEL"), GetCurrentGameDate(), false);
    P(kSiegedFort).SetGarrison(FixedFromInt(50));
    CArmy& tam = Army("TAM", {m_foot});
    CArmy& orm = Army("ORM", {m_foot});
    CNotedSiege& siege = Siege({&tam, &orm});
    ASSERT_EQ(siege.GetBesiegers(), (std::vector<CCountryTag>{Tag("TAM"), Tag("ORM")}));
    const CFixedPoint relation = Country("TAM").GetDiplomacyStatus(Tag("ORM").GetIndex())->GetValue();
    const CFixedPoint tradition = Country("ORM").GetArmyTradition();
    WaitForRoll(siege);
    ASSERT_TRUE(siege.DailyUpdate());
    EXPECT_EQ(P(kSiegedFort).GetControllerTag(), Tag("ORM"));
    EXPECT_EQ(Country("ORM").GetArmyTradition(), tradition);
    EXPECT_EQ(Country("TAM").GetDiplomacyStatus(Tag("ORM").GetIndex())->GetValue() - relation, CFixedPoint(25000));
}

// One assault day with the dice set (attacker 5: 0.200; garrison 3, + 4
// behind unbroken walls: 0.300, breached 0.100): only the foot fights. The
// garrison loses 3000 men x 0.200 x 0.010 x 0.8 (0.001 kept) = 3 men and,
// outnumbered, 0.200 morale; each foot regiment loses (1000 men x the
// defence factor x 0.8 x 0.100) / 3 regiments / 1000 of strength and the
// defence factor of morale. Horse and guns keep all they had.
TEST_F(SiegeBattleTest, OnlyTheFootStormsAndTheBreachTakesTheWallsBonus) {
    struct SCase {
        int32_t breach;
        int32_t footStrength;
        int32_t footMorale;
        int32_t losses;
    };
    const SCase cases[] = {{0, 992, 700, 24000}, {1, 998, 900, 7998}};
    for (const SCase& c : cases) {
        CArmy& vel = Army("VEL", {m_foot, m_horse, m_foot, m_guns, m_foot, m_horse});
        CNotedSiege& siege = Siege({&vel});
        siege.SetBreach(c.breach);
        siege.SetAssault(true);
        ASSERT_EQ(siege.GetGarrisonMorale(), CFixedPoint(2500));
        // Past the day that rolls the dice.
        siege.SetDay(1);
        siege.GetAttacker().SetDice(5);
        siege.GetDefender().SetDice(3);
        const int32_t draws = GameRandomDrawCount;
        EXPECT_FALSE(siege.DailyUpdate()) << c.breach;
        EXPECT_EQ(GameRandomDrawCount, draws) << c.breach;
        EXPECT_TRUE(siege.IsAssault()) << c.breach;
        EXPECT_EQ(P(kSiegedFort).GetGarrison(), CFixedPoint(997000)) << c.breach;
        EXPECT_EQ(siege.GetGarrisonMorale(), CFixedPoint(2300)) << c.breach;
        EXPECT_EQ(siege.GetAttacker().GetLosses(), CFixedPoint(c.losses)) << c.breach;
        for (const CSubUnit* regiment : vel.GetSubUnits()) {
            const bool foot = regiment->GetType() == m_foot;
            EXPECT_EQ(regiment->GetStrength(), CFixedPoint(foot ? c.footStrength : 1000)) << c.breach;
            EXPECT_EQ(regiment->GetMorale(), CFixedPoint(foot ? c.footMorale : 1000)) << c.breach;
        }
        m_game.GetCombatManager().RemoveCombat(m_siege);
        P(kSiegedFort).FillGarrison();
    }
}

// The assault's dice come every 5 days; the garrison's morale driven to 0
// wins the siege by storm; a besieger with no foot left calls it off and
// the garrison takes heart.
TEST_F(SiegeBattleTest, AnAssaultEndsByStormOrForWantOfFoot) {
    {
        CArmy& vel = Army("VEL", {m_foot, m_foot});
        CNotedSiege& siege = Siege({&vel});
        siege.SetAssault(true);
        std::vector<int32_t> drawsByDay;
        for (int32_t day = 0; day < 11; ++day) {
            const int32_t draws = GameRandomDrawCount;
            // Both sides fresh each day: only the dice are counted.
            siege.SetGarrisonMorale(CFixedPoint(2500));
            for (CSubUnit* regiment : vel.GetSubUnits()) regiment->SetMorale(CFixedPoint(1000));
            ASSERT_FALSE(siege.DailyUpdate());
            ASSERT_TRUE(siege.IsAssault());
            drawsByDay.push_back(GameRandomDrawCount - draws);
            CKT7Date tomorrow = GetCurrentGameDate();
            tomorrow.AddDays(1);
            m_game.SetCurrentDate(tomorrow);
        }
        EXPECT_EQ(drawsByDay, (std::vector<int32_t>{2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2}));
        siege.SetDay(1);
        siege.GetAttacker().SetDice(5);
        siege.SetGarrisonMorale(CFixedPoint(200));
        EXPECT_TRUE(siege.DailyUpdate());
        EXPECT_FALSE(siege.IsAssault());
        EXPECT_EQ(siege.ends, std::vector<bool>{true});
        EXPECT_EQ(P(kSiegedFort).GetControllerTag(), Tag("VEL"));
        m_game.GetCombatManager().RemoveCombat(m_siege);
    }
    P(kSiegedFort).SetController(Tag("ORM"), GetCurrentGameDate(), false);
    P(kSiegedFort).FillGarrison();
    CArmy& vel = Army("VEL", {m_horse, m_horse});
    CNotedSiege& siege = Siege({&vel});
    siege.SetAssault(true);
    siege.SetGarrisonMorale(CFixedPoint(1000));
    EXPECT_FALSE(siege.DailyUpdate());
    EXPECT_FALSE(siege.IsAssault());
    // + land morale 2.5 / 3.
    EXPECT_EQ(siege.GetGarrisonMorale(), CFixedPoint(1833));
    EXPECT_TRUE(siege.ends.empty());
}

// A battle fought in the province calls the assault off and the siege
// waits: no dice, no losses.
TEST_F(SiegeBattleTest, ABattleUnderTheWallsCallsTheAssaultOff) {
    CArmy& vel = Army("VEL", {m_foot, m_foot});
    CNotedSiege& siege = Siege({&vel});
    siege.SetAssault(true);
    auto battle = std::make_shared<CLandCombat>();
    P(kSiegedFort).SetCombat(battle);
    ASSERT_TRUE(P(kSiegedFort).HasCombat());
    const int32_t draws = GameRandomDrawCount;
    EXPECT_FALSE(siege.DailyUpdate());
    EXPECT_FALSE(siege.IsAssault());
    EXPECT_EQ(GameRandomDrawCount, draws);
    EXPECT_EQ(Men(kSiegedFort), 1000);
    EXPECT_EQ(siege.GetGarrisonMorale(), CFixedPoint(2500));
    P(kSiegedFort).ClearCombat();
}

// A siege read back stands on the day it was saved on: between two rolls
// (its day past a battle's phase of 5) and in the middle of an assault, so
// the next roll or the storm's next dice fall when they would have, and the
// save written again is the same text.
TEST_F(SiegeBattleTest, ASiegeReadBackKeepsItsDay) {
    const auto write = [](const CCombatManager& manager) {
        CBlob output;
        {
            CWriter writer(std::make_unique<CMemoryFile>(output, true, CFile::KIND_TEXT));
            writer.WriteTopLevel(manager);
        }
        return std::string(reinterpret_cast<const char*>(output.GetData()), output.GetSize());
    };
    struct SCase {
        const char* name;
        bool assault;
        int32_t days;
    };
    const SCase cases[] = {{"between rolls", false, 25}, {"storming", true, 2}};
    for (const SCase& c : cases) {
        CArmy& vel = Army("VEL", {m_foot, m_foot, m_foot});
        CNotedSiege& siege = Siege({&vel});
        if (c.assault) siege.SetAssault(true);
        for (int32_t day = 0; day < c.days; ++day) {
            // Both sides fresh: the storm goes on.
            siege.SetGarrisonMorale(CFixedPoint(2500));
            for (CSubUnit* regiment : vel.GetSubUnits()) regiment->SetMorale(CFixedPoint(1000));
            ASSERT_FALSE(siege.DailyUpdate()) << c.name;
        }
        ASSERT_EQ(siege.IsAssault(), c.assault) << c.name;
        const int32_t savedDay = siege.GetDay();
        ASSERT_EQ(savedDay, c.assault ? 2 : 24) << c.name;
        CCombatManager& manager = m_game.GetCombatManager();
        const std::string saved = write(manager);
        manager.RemoveCombat(m_siege);
        m_siege.reset();
        Read(saved, [&manager](CReader& r) { manager.Read(r); });
        ASSERT_EQ(manager.GetCombats().size(), 1u) << c.name;
        const CSiegeCombat* read = P(kSiegedFort).GetSiege();
        ASSERT_NE(read, nullptr) << c.name;
        EXPECT_EQ(read->IsAssault(), c.assault) << c.name;
        EXPECT_EQ(read->GetDay(), savedDay) << c.name;
        EXPECT_EQ(write(manager), saved) << c.name;
        manager.RemoveCombat(manager.GetCombats().front());
    }
}

// A storm saved on its dice day and on the day after, read back, plays on
// as the unsaved game: the same garrison, sides and saved form after a
// week. On the dice day the storm is called off and ordered again, which
// keeps the day's dice only when the read siege knows the day it rolled.
// Who held the walls when the siege began survives the read too: he is the
// one told how it ended.
TEST_F(SiegeBattleTest, AStormReadBackPlaysOnAsTheUnsavedGame) {
    const auto write = [](const CCombatManager& manager) {
        CBlob output;
        {
            CWriter writer(std::make_unique<CMemoryFile>(output, true, CFile::KIND_TEXT));
            writer.WriteTopLevel(manager);
        }
        return std::string(reinterpret_cast<const char*>(output.GetData()), output.GetSize());
    };
    const auto nextDay = [this] {
        CKT7Date tomorrow = GetCurrentGameDate();
        tomorrow.AddDays(1);
        m_game.SetCurrentDate(tomorrow);
    };
    struct SCase {
        const char* name;
        int32_t days;
        bool orderedAgain;
    };
    // The dice fall on the storm's first day and every fifth day on.
    const SCase cases[] = {{"dice day", 6, true}, {"day after", 7, false}};
    for (const SCase& c : cases) {
        CCombatManager& manager = m_game.GetCombatManager();
        const CKT7Date start = GetCurrentGameDate();
        CArmy& vel = Army("VEL", {m_foot, m_foot, m_foot, m_foot});
        // Both sides fresh each day: the storm goes on.
        const auto refresh = [&vel](CSiegeCombat& siege) {
            siege.SetGarrisonMorale(CFixedPoint(2500));
            for (CSubUnit* regiment : vel.GetSubUnits()) regiment->SetMorale(CFixedPoint(1000));
        };
        Siege({&vel}).SetAssault(true);
        for (int32_t day = 0; day < c.days; ++day) {
            nextDay();
            refresh(*m_siege);
            ASSERT_FALSE(m_siege->DailyUpdate()) << c.name;
        }
        ASSERT_TRUE(m_siege->IsAssault()) << c.name;
        if (c.orderedAgain) {
            m_siege->SetAssault(false);
            m_siege->SetAssault(true);
        }
        const std::string saved = write(manager);
        const CKT7Date savedOn = GetCurrentGameDate();
        const int32_t savedDraws = GameRandomDrawCount;
        const CFixedPoint savedGarrison = P(kSiegedFort).GetGarrison();
        std::vector<CFixedPoint> savedStrengths;
        for (const CSubUnit* regiment : vel.GetSubUnits()) savedStrengths.push_back(regiment->GetStrength());

        // A week on: the first step on the day of the save (the storm's
        // order of that day), then a step a day.
        const auto playWeek = [&](CSiegeCombat& siege) {
            std::string trace;
            for (int32_t day = 0; day < 7; ++day) {
                if (day > 0) nextDay();
                refresh(siege);
                const int32_t draws = GameRandomDrawCount;
                if (siege.DailyUpdate()) break;
                trace += std::to_string(GameRandomDrawCount - draws) + " ";
            }
            return trace + std::to_string(P(kSiegedFort).GetGarrison().GetRaw()) + "\n" + write(manager);
        };
        const std::string unsaved = playWeek(*m_siege);

        // Back to the day of the save, then the save read in.
        manager.RemoveCombat(m_siege);
        m_siege.reset();
        m_game.SetCurrentDate(savedOn);
        GameRandomDrawCount = savedDraws;
        RestoreGameRandom();
        P(kSiegedFort).SetGarrison(savedGarrison);
        for (size_t i = 0; i < savedStrengths.size(); ++i) Regiments(vel)[i]->SetStrength(savedStrengths[i]);
        Read(saved, [&manager](CReader& r) { manager.Read(r); });
        ASSERT_EQ(manager.GetCombats().size(), 1u) << c.name;
        CSiegeCombat* read = P(kSiegedFort).GetSiege();
        ASSERT_NE(read, nullptr) << c.name;
        EXPECT_EQ(read->GetStartController(), Tag("ORM")) << c.name;
        EXPECT_EQ(write(manager), saved) << c.name;
        EXPECT_EQ(playWeek(*read), unsaved) << c.name;

        manager.RemoveCombat(manager.GetCombats().front());
        P(kSiegedFort).FillGarrison();
        m_game.SetCurrentDate(start);
    }
}

// The siege's dice day and first holder are taken only when they name a
// day and a country; an old save without them reads as before.
TEST_F(SiegeBattleTest, ASiegeReadTakesOnlyASoundDiceDayAndHolder) {
    CArmy& vel = Army("VEL", {m_foot});
    struct SCase {
        const char* keys;
        const char* written;  // the keys the read siege writes back
        bool logged;
    };
    const SCase cases[] = {
        {"date = \"1411.8.6\" controller = \"ORM\"", "    date=\"1411.8.6\"\n    controller=\"ORM\"\n", false},
        {"", "", false},
        {"date = \"1411.13.40\"", "", true},
        {"date = \"soon\" controller = \"QQQ\"", "", true},
    };
    CCombatManager& manager = m_game.GetCombatManager();
    for (const SCase& c : cases) {
        CLogCapture capture;
        Read(std::string("siege_combat = { location = 4 day = 3 attacker = { unit = { id = ") + std::to_string(vel.GetId().GetNumber()) +
                 " type = " + std::to_string(vel.GetId().GetType()) + " } } " + c.keys + " }\r\n",
             [&manager](CReader& r) { manager.Read(r); });
        ASSERT_EQ(manager.GetCombats().size(), 1u) << c.keys;
        const CSiegeCombat* read = P(kSiegedFort).GetSiege();
        ASSERT_NE(read, nullptr) << c.keys;
        EXPECT_EQ(read->GetStartController().IsValid(), c.written[0] != '\0') << c.keys;
        CBlob output;
        {
            CWriter writer(std::make_unique<CMemoryFile>(output, true, CFile::KIND_TEXT));
            writer.WriteTopLevel(manager);
        }
        const std::string text(reinterpret_cast<const char*>(output.GetData()), output.GetSize());
        // What follows the result, before the two closing braces.
        const size_t after = text.find("    result=0\n");
        ASSERT_NE(after, std::string::npos) << c.keys;
        EXPECT_EQ(text.substr(after + 13, text.size() - after - 13 - 4), c.written) << c.keys;
        bool logged = false;
        for (const SCapturedLogLine& line : capture.Lines())
            logged = logged || (line.channel == LOG_ERROR && line.file == "combatsave");
        EXPECT_EQ(logged, c.logged) << c.keys;
        manager.RemoveCombat(manager.GetCombats().front());
    }
}

// The odds: 3 foot x 0.010 x 0.8 x morale 1 = 0.024 against 1 (1000 men /
// 1000) x 0.8 x 0.100 x 2.5 = 0.200, so 0.120. A garrison with no defence
// at all (no men, no morale, no shock) gives the largest odds, not a
// negative quotient.
TEST_F(SiegeBattleTest, AssaultOddsWithoutDefenceAreTheLargest) {
    CArmy& vel = Army("VEL", {m_foot, m_foot, m_foot, m_horse});
    CSiegeCombat& siege = Siege({&vel});
    EXPECT_EQ(siege.GetAssaultOdds(), CFixedPoint(120));
    const CFixedPoint most(std::numeric_limits<int32_t>::max());
    P(kSiegedFort).SetGarrison(CFixedPoint(0));
    EXPECT_EQ(siege.GetAssaultOdds(), most) << "no men";
    P(kSiegedFort).FillGarrison();
    siege.SetGarrisonMorale(CFixedPoint(0));
    EXPECT_EQ(siege.GetAssaultOdds(), most) << "no morale";
    siege.SetGarrisonMorale(CFixedPoint(2500));
    Level("ORM", 0);
    EXPECT_EQ(siege.GetAssaultOdds(), most) << "no shock";
}

}  // namespace
