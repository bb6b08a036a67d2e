// The per-country opponent's day on the harbour world: the order of its
// steps and their days, the snapshot around the king's day, war taxes, the
// budget and its monthly costs, the frame slice, the outbox across a chain
// of flushed orders, a human taking a computer-run country in play and a
// reset that leaves no agent behind.
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "ai/AIEventLists.h"
#include "ai/AIEvents.h"
#include "ai/AIKing.h"
#include "ai/AIStrategy.h"
#include "ai/CountryAI.h"
#include "commands/ControlCommands.h"
#include "commands/DiplomaticActionCommand.h"
#include "commands/SetupCommands.h"
#include "country/Advisor.h"
#include "country/CountryAccess.h"
#include "country/CountryOrders.h"
#include "country/DiplomaticAction.h"
#include "country/Ledger.h"
#include "data/Keywords.h"
#include "data/Reader.h"
#include "data/Writer.h"
#include "diplomacy/DiplomaticActions.h"
#include "military/War.h"
#include "rules/Defines.h"
#include "rules/ModifierDefinitions.h"
#include "session/CommandRegistry.h"
#include "session/Session.h"
#include "source/ai/AIWorld.h"
#include "system/NullSystem.h"
#include "system/System.h"

namespace {

// An opponent whose routines write their names to a log, and whose king is
// a test root that logs its day and what the snapshot of one unit held then.
class CLoggingCountryAI : public CCountryAI {
public:
    CLoggingCountryAI(const CCountryTag& tag, AICallLog& log) : CCountryAI(tag), m_log(log) {}

protected:
    void ChooseAdvisor() override { m_log.push_back("advisor"); }
    void HandleOccupiedColonies() override { m_log.push_back("colonies"); }
    void AssignLeaders() override { m_log.push_back("leaders"); }
    void ResetWeights() override { m_log.push_back("weights"); }
    void ChooseGovernment() override { m_log.push_back("government"); }
    void UpdatePreferredUnits() override { m_log.push_back("units"); }
    void ChooseInvestment() override { m_log.push_back("investment"); }
    void ChooseIdea() override { m_log.push_back("idea"); }
    void ChoosePolicy() override { m_log.push_back("policy"); }
    void DisbandOutdatedShips() override { m_log.push_back("ships"); }
    void DisbandMercenaries() override { m_log.push_back("mercenaries"); }
    void DisbandWeakestRegiment() override { m_log.push_back("regiment"); }
    void ChooseCapital() override { m_log.push_back("capital"); }
    void TakeDecision() override { m_log.push_back("decision"); }
    void UpdateMaintenance() override { m_log.push_back("maintenance"); }
    void CreateCenterOfTrade() override { m_log.push_back("cot"); }

private:
    AICallLog& m_log;
};

class CSnapshotRootBase : public CAITestKingBase {
public:
    CSnapshotRootBase(const CCountryTag& tag, AICallLog& log, const CUnit* watched)
        : CAITestKingBase(tag), m_dayLog(log), m_watched(watched) {}
    void DailyUpdate() override {
        m_dayLog.push_back("king sees " + std::to_string(m_watched ? m_watched->GetSubUnitSnapshot().size() : 0));
    }

private:
    AICallLog& m_dayLog;
    const CUnit* m_watched;
};

// A root that subscribes to an event and holds a unit when it starts, and
// says when it is deleted.
class CHoldingRoot : public CAITestKingBase {
public:
    CHoldingRoot(const CCountryTag& tag, bool& deleted) : CAITestKingBase(tag), m_deleted(deleted) {}
    ~CHoldingRoot() override { m_deleted = true; }
    void Start() override {
        CAITestKingBase::Start();
        SubscribeToEvent(AI_EVENT_JOINED_WAR, false);
    }

private:
    bool& m_deleted;
};

class COpponentDayWorld : public CAIWorld {
protected:
    void SetUp() override {
        CAIWorld::SetUp();
        // VEL holds A to D, ORM the single province E and is at war with
        // VEL; TAM holds nothing.
        Own("VEL", {A, B, C, D});
        Own("ORM", {E});
        m_game.SetCountryController(Tag("KAL"), CONTROLLER_LOCAL_HUMAN);
        m_game.StartAI();
    }
    void TearDown() override {
        ClearGameWars();
        for (const char* tag : {"VEL", "ORM"}) {
            Country(tag).UpdateWarStatus();
            Country(tag).ClearWarTaxes();
        }
        CAIWorld::TearDown();
    }

    CCountryAI& Opponent(const char* tag) {
        for (const auto& opponent : m_game.GetOpponents())
            if (opponent->GetTag() == Tag(tag)) return *opponent;
        ADD_FAILURE() << "no opponent for " << tag;
        return *m_game.GetOpponents().front();
    }
    void War(const char* a, const char* b) {
        SetAtWar(Tag(a), Tag(b), true);
        Country(a).UpdateWarStatus();
        Country(b).UpdateWarStatus();
    }
    // Last month's ledger: this month's bookings, then a new month.
    static void BookLastMonth(const char* tag, std::vector<std::pair<int32_t, int32_t>> expenses,
                              std::vector<std::pair<int32_t, int32_t>> incomes) {
        CLedger& ledger = Country(tag).GetLedger();
        ledger.Reset();
        for (const auto& [category, raw] : expenses) ledger.AddExpense(category, CFixedPoint(raw));
        for (const auto& [category, raw] : incomes) ledger.AddIncome(category, CFixedPoint(raw));
        ledger.NewMonth();
    }
    std::vector<std::string> PostedWarTaxes() const {
        std::vector<std::string> toggles;
        for (const auto& command : m_session.GetPostedCommands())
            if (const auto* taxes = dynamic_cast<const CTakeWartaxesCommand*>(command.get()))
                toggles.push_back(taxes->GetTag().GetText() + (taxes->IsRaise() ? " 1" : " 0"));
        return toggles;
    }
};

// --- the schedule ------------------------------------------------------------------------------

// ORM (index 5) in April: the king's day first, advisors when the day (from
// 0) agrees with the index mod 10, colonies mod 6, leaders mod 5; on its
// monthly day (day 5) the state choices in their order (no idea without a
// free slot); maintenance every day last.
TEST_F(COpponentDayWorld, TheRoutinesRunOnTheirDaysInOrder) {
    ASSERT_EQ(Tag("ORM").GetIndex(), 5);
    const std::vector<std::string> monthly = {"weights", "government", "units",    "investment", "policy", "ships",
                                              "mercenaries", "regiment", "capital", "decision"};
    const struct {
        const char* date;
        std::vector<std::string> routines;
    } cases[] = {
        {"1450.4.2", {}},
        {"1450.4.1", {"leaders"}},
        {"1450.4.12", {"colonies"}},
        {"1450.4.16", {"advisor", "leaders"}},
        {"1450.4.6", {"advisor", "colonies", "leaders", "monthly"}},
        {"1450.2.6", {"advisor", "colonies", "leaders", "monthly"}},
        {"1450.2.7", {}},
    };
    ASSERT_LE(Country("ORM").GetFreeIdeaSlots(), 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.date);
        AICallLog log;
        CLoggingCountryAI opponent(Tag("ORM"), log);
        opponent.SetKing(std::make_unique<CSnapshotRootBase>(Tag("ORM"), log, nullptr));
        log.clear();
        m_game.SetCurrentDate(CKT7Date(c.date));
        opponent.DailyTurn();
        std::vector<std::string> expected = {"king sees 0"};
        for (const std::string& routine : c.routines) {
            if (routine == "monthly")
                expected.insert(expected.end(), monthly.begin(), monthly.end());
            else
                expected.push_back(routine);
        }
        expected.push_back("maintenance");
        EXPECT_EQ(log, expected);
    }
}

// A country without land, and rebels, pirates and natives, take no step at
// all; the turn still counts.
TEST_F(COpponentDayWorld, NoStepWithoutLandOrForTheSpecialTags) {
    for (const char* tag : {"TAM", "REB", "PIR", "NAT"}) {
        SCOPED_TRACE(tag);
        if (std::string(tag) != "TAM") Own(tag, {F});
        AICallLog log;
        CLoggingCountryAI opponent(Tag(tag), log);
        m_game.SetCurrentDate(CKT7Date("1450.4.5"));
        opponent.DailyTurn();
        opponent.MonthlyTurn();
        EXPECT_TRUE(log.empty());
        EXPECT_EQ(opponent.GetDailyTurns(), 1);
    }
}

// The king's day reads the units' snapshot; it is taken at the start of the
// turn and gone after it, so no later frame reads one of a deleted unit.
TEST_F(COpponentDayWorld, TheKingSeesTheSnapshotOnlyDuringItsDay) {
    CArmy& army = Army("ORM", "Guard", E, 0);
    AICallLog log;
    CLoggingCountryAI opponent(Tag("ORM"), log);
    opponent.SetKing(std::make_unique<CSnapshotRootBase>(Tag("ORM"), log, &army));
    log.clear();
    m_game.SetCurrentDate(CKT7Date("1450.4.2"));
    opponent.DailyTurn();
    EXPECT_EQ(log.front(), "king sees 1");
    EXPECT_TRUE(army.GetSubUnitSnapshot().empty());
}

// The monthly call seeks a centre of trade only from July on, in a running
// game, and only while the strategy does not want the money elsewhere (ORM,
// with one province, wants a building at once).
TEST_F(COpponentDayWorld, TheCentreOfTradeWaitsForTheYearsSecondHalf) {
    // VEL has its army and fleet: it needs nothing.
    Army("VEL", "Host", A, 0);
    Navy("VEL", "Fleet", S, 0, {m_warship, m_warship});
    Country("VEL").UpdateProvinceTotals();
    ASSERT_FALSE(Country("VEL").GetAIStrategy().ShouldMerchantsWait());
    ASSERT_TRUE(Country("ORM").GetAIStrategy().ShouldMerchantsWait());
    const struct {
        const char* tag;
        const char* date;
        bool inGame;
        bool sought;
    } cases[] = {
        {"VEL", "1450.6.30", true, false},
        {"VEL", "1450.7.1", true, true},
        {"VEL", "1450.12.1", true, true},
        {"VEL", "1450.7.1", false, false},
        {"ORM", "1450.7.1", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.tag) + " " + c.date + (c.inGame ? " in game" : ""));
        AICallLog log;
        CLoggingCountryAI opponent(Tag(c.tag), log);
        m_game.SetInGame(c.inGame);
        m_game.SetCurrentDate(CKT7Date(c.date));
        opponent.MonthlyTurn();
        EXPECT_EQ(log, c.sought ? AICallLog{"cot"} : AICallLog{});
    }
    m_game.SetInGame(false);
}

// --- war taxes -----------------------------------------------------------------------------------

// Raised at war below a third of the country's max_war_exhaustion (the
// third truncated), lifted from half of it on once they have run a year;
// never both.
TEST_F(COpponentDayWorld, WarTaxesAreRaisedBelowAThirdAndLiftedFromHalf) {
    const struct {
        const char* name;
        bool atWar;
        const char* raised;  // empty: not raised
        int32_t exhaustion;
        int32_t limit;
        std::vector<std::string> posted;
    } cases[] = {
        {"below a third", true, "", 3332, 10000, {"ORM 1"}},
        {"at a third", true, "", 3333, 10000, {}},
        {"the third truncated", true, "", 3333, 10001, {}},
        {"at peace", false, "", 0, 10000, {}},
        {"raised a year ago, at half", true, "1449.4.2", 5000, 10000, {"ORM 0"}},
        {"raised 11 months ago, at half", true, "1449.5.2", 5000, 10000, {}},
        {"raised, below half", true, "1449.4.2", 4999, 10000, {}},
        {"raised, low", true, "1449.4.2", 0, 10000, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ClearGameWars();
        CCountry& orm = Country("ORM");
        orm.UpdateWarStatus();
        orm.ClearWarTaxes();
        if (c.atWar) War("ORM", "VEL");
        if (c.raised[0]) {
            m_game.SetCurrentDate(CKT7Date(c.raised));
            orm.RaiseWarTaxes();
        }
        orm.ChangeWarExhaustion(CFixedPoint(c.exhaustion) - orm.GetWarExhaustion());
        orm.GetTotalModifier().SetValue(MODIFIER_MAX_WAR_EXHAUSTION, CFixedPoint(c.limit));
        m_session.ClearPostedCommands();
        m_game.SetCurrentDate(CKT7Date("1450.4.2"));
        Opponent("ORM").DailyTurn();
        EXPECT_EQ(PostedWarTaxes(), c.posted);
    }
}

// --- the budget ----------------------------------------------------------------------------------

// Last month's army, fleet, missionary and colonial maintenance and
// interest, and the subsidies received beyond those paid; other expenses
// do not count. An advisor's pay counts as the advisor asks it: nothing
// from a computer-run country.
TEST_F(COpponentDayWorld, TheMonthlyCostsAreLastMonthsRunningCosts) {
    const std::vector<std::pair<int32_t, int32_t>> expenses = {
        {EXPENSE_ARMY_MAINTENANCE, 4500}, {EXPENSE_FLEET_MAINTENANCE, 2250}, {EXPENSE_MISSIONARY_UPKEEP, 1000},
        {EXPENSE_COLONIAL, 3000},         {EXPENSE_INTEREST, 500},           {EXPENSE_SUBSIDIES, 750},
        {EXPENSE_ARMY, 100000},           {EXPENSE_ADVISOR_PAY, 9000}};
    BookLastMonth("ORM", expenses, {{INCOME_SUBSIDIES, 2000}, {INCOME_TAX, 50000}});
    // 4.5 + 2.25 + 1 + 3 + 0.5 + (2 - 0.75)
    EXPECT_FLOAT_EQ(CCountryAI::GetMonthlyCosts(Country("ORM")), 12.5f);
    // Subsidies paid beyond those received take nothing off.
    BookLastMonth("ORM", expenses, {{INCOME_SUBSIDIES, 500}});
    EXPECT_FLOAT_EQ(CCountryAI::GetMonthlyCosts(Country("ORM")), 11.25f);

    CAdvisor advisor;
    advisor.SetSkill(3);
    for (const char* tag : {"ORM", "KAL"}) {
        SCOPED_TRACE(tag);
        BookLastMonth(tag, expenses, {{INCOME_SUBSIDIES, 2000}});
        Country(tag).AddAdvisor(&advisor);
        const float pay = static_cast<float>(3 * GetDefines()->GetEconomyValue(0).GetRaw()) / 1000.0f;
        EXPECT_FLOAT_EQ(CCountryAI::GetMonthlyCosts(Country(tag)), 12.5f + (std::string(tag) == "KAL" ? pay : 0.0f));
        Country(tag).RemoveAdvisor(&advisor);
        Country(tag).GetLedger().Reset();
    }
}

struct SBudgetCase {
    const char* name;
    const char* date;
    bool monthly;       // the step's monthly flag
    float treasury;
    int32_t armyUpkeep; // last month's, raw: the monthly costs
    int32_t goal;       // the strategy's treasury
    bool atWar;         // ORM at war holds a single province: in danger
    bool initialised;   // a first step ran before, leaving these savings
    float savings;
    float expectedSavings;
    float expectedSpendable;
};

class OpponentBudgetTest : public COpponentDayWorld, public ::testing::WithParamInterface<SBudgetCase> {};

TEST_P(OpponentBudgetTest, SavingsAndSpendable) {
    const SBudgetCase& c = GetParam();
    CCountry& orm = Country("ORM");
    if (c.atWar) War("ORM", "VEL");
    BookLastMonth("ORM", {{EXPENSE_ARMY_MAINTENANCE, c.armyUpkeep}}, {});
    orm.GetAIStrategy().SetTreasury(c.goal);
    orm.SetTreasury(FixedFromFloat(c.treasury));
    m_game.SetCurrentDate(CKT7Date(c.date));
    CCountryAI& opponent = Opponent("ORM");
    CAIKing& king = *opponent.GetAIKing();
    if (c.initialised) {
        opponent.UpdateBudget(true);
        ASSERT_TRUE(opponent.IsBudgetInitialised());
        king.SetSavings(c.savings);
    }
    opponent.UpdateBudget(c.monthly);
    EXPECT_TRUE(opponent.IsBudgetInitialised());
    EXPECT_FLOAT_EQ(king.GetSavings(), c.expectedSavings);
    EXPECT_FLOAT_EQ(king.GetSpendable(), c.expectedSpendable);
    orm.GetAIStrategy().SetTreasury(0);
    orm.GetLedger().Reset();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OpponentBudgetTest,
    ::testing::Values(
        // 300 - 10 x 11 = 190; no treasury goal is danger: no savings.
        SBudgetCase{"MarchWithoutAGoal", "1450.3.10", false, 300.0f, 10000, 0, false, false, 0.0f, 0.0f, 190.0f},
        // The first savings: 0.9 x min(available, goal), the goal at least 500.
        SBudgetCase{"FirstSavingsTheGoal", "1450.3.10", false, 1000.0f, 10000, 800, false, false, 0.0f, 720.0f, 170.0f},
        SBudgetCase{"FirstSavingsGoalAtLeast500", "1450.3.10", false, 1000.0f, 10000, 100, false, false, 0.0f, 450.0f, 440.0f},
        SBudgetCase{"FirstSavingsTheAvailable", "1450.3.10", false, 300.0f, 10000, 100, false, false, 0.0f, 171.0f, 19.0f},
        // A treasury short of the year's costs saves nothing, never less:
        // 50 - 10 x 11 = -60 is the spendable money, not -60 + 54.
        SBudgetCase{"FirstSavingsNeverBelowNothing", "1450.3.10", false, 50.0f, 10000, 100, false, false, 0.0f, 0.0f, -60.0f},
        SBudgetCase{"FirstStepInDanger", "1450.3.10", false, 1000.0f, 10000, 800, true, false, 0.0f, 0.0f, 890.0f},
        // January's monthly step adds a quarter of the available (13 months).
        SBudgetCase{"JanuaryGrowth", "1450.1.10", true, 1000.0f, 10000, 800, false, true, 100.0f, 317.5f, 552.5f},
        SBudgetCase{"JanuaryOnAnotherDay", "1450.1.10", false, 1000.0f, 10000, 800, false, true, 100.0f, 100.0f, 770.0f},
        SBudgetCase{"JanuaryAtTheGoal", "1450.1.10", true, 1000.0f, 10000, 800, false, true, 800.0f, 800.0f, 70.0f},
        SBudgetCase{"JanuaryNothingAvailable", "1450.1.10", true, 100.0f, 10000, 800, false, true, 100.0f, 100.0f, -130.0f},
        SBudgetCase{"FebruaryNoGrowth", "1450.2.10", true, 1000.0f, 10000, 800, false, true, 100.0f, 100.0f, 780.0f},
        // In danger the savings go between monthly days, not on them.
        SBudgetCase{"DangerDropsTheSavings", "1450.3.10", false, 1000.0f, 10000, 800, true, true, 100.0f, 0.0f, 890.0f},
        SBudgetCase{"DangerOnTheMonthlyDay", "1450.3.10", true, 1000.0f, 10000, 800, true, true, 100.0f, 100.0f, 790.0f}),
    [](const ::testing::TestParamInfo<SBudgetCase>& info) { return std::string(info.param.name); });

// The daily turn keeps the budget: 300 in the treasury, costs of 10 in
// March and no treasury goal leave 190 to spend and nothing saved.
TEST_F(COpponentDayWorld, TheDailyTurnSetsTheBudget) {
    BookLastMonth("ORM", {{EXPENSE_ARMY_MAINTENANCE, 10000}}, {});
    Country("ORM").SetTreasury(CFixedPoint(300000));
    m_game.SetCurrentDate(CKT7Date("1450.3.10"));
    Opponent("ORM").DailyTurn();
    // The king's ministers spend from it in the same turn (a general, say).
    EXPECT_TRUE(Opponent("ORM").IsBudgetInitialised());
    EXPECT_LE(Opponent("ORM").GetAIKing()->GetSpendable(), 190.0f);
    EXPECT_FLOAT_EQ(Opponent("ORM").GetAIKing()->GetSavings(), 0.0f);
    // The next day's budget sets it afresh (nothing was carried out).
    Opponent("ORM").UpdateBudget(false);
    EXPECT_FLOAT_EQ(Opponent("ORM").GetAIKing()->GetSpendable(), 190.0f);
    Country("ORM").GetLedger().Reset();
}

// Danger: no treasury goal, or at war with a single province left.
TEST_F(COpponentDayWorld, Danger) {
    const struct {
        const char* name;
        const char* tag;
        int32_t goal;
        bool atWar;
        bool danger;
    } cases[] = {
        {"no goal", "VEL", 0, false, true},
        {"a goal at peace", "VEL", 1, false, false},
        {"one province at peace", "ORM", 100, false, false},
        {"one province at war", "ORM", 100, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ClearGameWars();
        for (const char* tag : {"VEL", "ORM", "TAM"}) Country(tag).UpdateWarStatus();
        if (c.atWar) War(c.tag, "TAM");
        Country(c.tag).GetAIStrategy().SetTreasury(c.goal);
        EXPECT_EQ(Opponent(c.tag).IsInDanger(), c.danger);
        Country(c.tag).GetAIStrategy().SetTreasury(0);
    }
}

// --- the frame slice -----------------------------------------------------------------------------

// The system clock as the test sets it, in whole milliseconds.
class CMillisecondSystem : public CNullSystem {
public:
    double GetTime() override { return static_cast<double>(milliseconds) / 1000.0; }
    int64_t milliseconds = 0;
};

// An opponent whose turn takes one millisecond of the system clock.
class CMillisecondOpponent : public CCountryAI {
public:
    CMillisecondOpponent(const CCountryTag& tag, CMillisecondSystem& system) : CCountryAI(tag), m_system(system) {}
    void DailyTurn() override { ++m_system.milliseconds; }

private:
    CMillisecondSystem& m_system;
};

// 200 opponents of 1 ms each: the 0.02 s slice, checked after each, runs 21
// a frame; a slice of 0 (or less) one; an unlimited one all 200.
TEST_F(COpponentDayWorld, TheSliceIsCheckedAfterEachOpponent) {
    const struct {
        double slice;
        std::vector<int32_t> frames;
    } cases[] = {
        {CGameState::kOpponentSliceSeconds, {21, 21, 21, 21, 21, 21, 21, 21, 21, 11}},
        {0.0, std::vector<int32_t>(200, 1)},
        {-1.0, std::vector<int32_t>(200, 1)},
        {CGameState::kUnlimitedSliceSeconds, {200}},
    };
    auto owned = std::make_unique<CMillisecondSystem>();
    CMillisecondSystem& system = *owned;
    SetSystem(std::move(owned));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.slice);
        std::vector<std::unique_ptr<CMillisecondOpponent>> opponents;
        std::deque<CCountryAI*> queue;
        for (int32_t i = 0; i < 200; ++i) {
            opponents.push_back(std::make_unique<CMillisecondOpponent>(Tag("ORM"), system));
            queue.push_back(opponents.back().get());
        }
        std::vector<int32_t> frames;
        while (!queue.empty() && frames.size() < 300) {
            system.milliseconds = 0;
            frames.push_back(CGameState::RunOpponentTurns(queue, c.slice));
        }
        EXPECT_EQ(frames, c.frames);
    }
    SetSystem(nullptr);
}

// The game's slice setting is what a frame's RunAISlice uses: one opponent
// a frame, and the next tick only once all have run.
TEST_F(COpponentDayWorld, TheSliceSettingAndTheHeldTick) {
    Own("TAM", {F});
    m_game.SetAISliceSeconds(0.0);
    m_game.SetGameSpeed(4);
    m_game.DailyTick(m_game.GetRandomSeed(), m_game.GetRandomCount());
    const size_t queued = m_game.GetOpponentQueue().size();
    ASSERT_EQ(queued, 3u);  // VEL, ORM, TAM
    m_session.ClearPostedCommands();
    int32_t frames = 0;
    while (!m_game.GetOpponentQueue().empty()) {
        m_game.AdvanceTime(0.001f);
        EXPECT_TRUE(m_session.GetPostedCommands().empty());
        m_game.RunAISlice();
        ++frames;
    }
    EXPECT_EQ(frames, 3);
    m_game.AdvanceTime(0.0f);
    ASSERT_FALSE(m_session.GetPostedCommands().empty());
    EXPECT_NE(dynamic_cast<const CDailyTickCommand*>(m_session.GetPostedCommands().back().get()), nullptr);
    m_game.SetAISliceSeconds(CGameState::kOpponentSliceSeconds);
}

// --- the outbox across flushed orders --------------------------------------------------------

// An order whose execution has the authority post another, `value` times
// over (an opponent answering what a flushed order did); each execution
// is logged with the day.
class CEchoCommand : public CGameCommand {
public:
    CEchoCommand() : CGameCommand(KW_OBJECTS) {}
    explicit CEchoCommand(int32_t generations) : CGameCommand(KW_OBJECTS), m_generations(generations) {}
    ESenderRule GetSenderRule() const override { return SENDER_AUTHORITY; }
    void WriteMembers(CWriter& writer) const override {
        CCommand::WriteMembers(writer);
        writer.WriteInt(KW_VALUE, m_generations);
    }
    void ReadToken(CReader& reader, int32_t keyId) override {
        if (keyId == KW_VALUE) {
            reader.ReadInt(m_generations);
            return;
        }
        CCommand::ReadToken(reader, keyId);
    }
    void Execute() override {
        Log().push_back("echo " + std::to_string(m_generations) + " " + GetGameState()->GetCurrentDate().ToString());
        if (m_generations > 0) GetGameState()->PostAuthorityCommand(std::make_unique<CEchoCommand>(m_generations - 1));
    }
    std::unique_ptr<CCommand> CloneCommand(const std::string&) const override {
        return std::make_unique<CEchoCommand>(*this);
    }
    static std::vector<std::string>& Log() {
        static std::vector<std::string> log;
        return log;
    }

private:
    int32_t m_generations = 0;
};

// What a flushed order's execution posts waits in the outbox and goes out
// with the next slice; the next tick waits for the whole chain, so every
// link runs on the same day whatever the frames, and the day still ends.
TEST_F(COpponentDayWorld, AChainOfFlushedOrdersEndsBeforeTheNextTick) {
    RegisterCommand(std::make_unique<CEchoCommand>());
    CEchoCommand::Log().clear();
    CSession local("OpponentDaySession", SESSION_MODE_LOCAL, nullptr);
    m_screen.SetSession(&local);
    m_game.SetGameSpeed(4);
    m_game.SetCurrentDate(CKT7Date("1450.4.2"));
    m_game.DailyTick(m_game.GetRandomSeed(), m_game.GetRandomCount());
    ASSERT_TRUE(m_game.IsOutboxHeld());
    m_game.PostAuthorityCommand(std::make_unique<CEchoCommand>(3));
    // The frames: the session, the clock, the slice.
    for (int32_t frame = 0; frame < 12 && m_game.GetCurrentDate() < CKT7Date("1450.4.4"); ++frame) {
        local.Update();
        m_game.AdvanceTime(0.001f);
        m_game.RunAISlice();
    }
    m_screen.SetSession(m_session.Get());
    EXPECT_EQ(CEchoCommand::Log(),
              (std::vector<std::string>{"echo 3 1450.4.3", "echo 2 1450.4.3", "echo 1 1450.4.3", "echo 0 1450.4.3"}));
    EXPECT_EQ(m_game.GetCurrentDate(), CKT7Date("1450.4.4"));
}

// --- humans taking countries, resets --------------------------------------------------------------

// A human seated in a computer-run country in play: the authority's
// opponent leaves the queue and is deleted (it no longer answers the
// country's offers or hears its events); the computer taking it back makes
// a new one. The country the player left gets its opponent at once.
TEST_F(COpponentDayWorld, AHumanTakingACountryInPlayEndsItsOpponent) {
    m_game.SetInGame(true);
    m_game.AddPlayer("B", 2);
    bool deleted = false;
    Opponent("ORM").SetKing(std::make_unique<CHoldingRoot>(Tag("ORM"), deleted));
    Opponent("ORM").GetKing()->Start();
    // The other opponents' kings listen too; ORM's root is one more.
    const int32_t listening = m_game.GetAIEventLists().CountSubscribers(AI_EVENT_JOINED_WAR);
    ASSERT_GE(listening, 1);
    m_game.DailyTick(m_game.GetRandomSeed(), m_game.GetRandomCount());
    const auto queued = [this](const char* tag) {
        for (const CCountryAI* opponent : m_game.GetOpponentQueue())
            if (opponent->GetTag() == Tag(tag)) return true;
        return false;
    };
    ASSERT_TRUE(queued("ORM"));
    Country("ORM").AddPendingDiplomaticAction(std::make_unique<CAllianceAction>(Tag("VEL"), Tag("ORM"), CKT7Date("1450.6.1")));

    CSetCountryControllerCommand seat(Tag("ORM"), Tag("KAL"), 2);
    ASSERT_TRUE(Run(seat, 1));
    EXPECT_FALSE(m_game.HasAI(Tag("ORM")));
    EXPECT_FALSE(queued("ORM"));
    EXPECT_TRUE(deleted);
    EXPECT_TRUE(m_game.HasAI(Tag("KAL")));
    // ORM's root left the list; KAL's new king joined it when it started.
    const CAIAgent* kalKing = Opponent("KAL").GetKing();
    EXPECT_EQ(m_game.GetAIEventLists().CountSubscribers(AI_EVENT_JOINED_WAR),
              listening - 1 + (kalKing && kalKing->IsStarted() ? 1 : 0));
    // Nobody answers the human's offer for it.
    m_session.ClearPostedCommands();
    while (!m_game.GetOpponentQueue().empty() || m_game.IsOutboxHeld()) m_game.RunAISlice();
    for (const auto& command : m_session.GetPostedCommands())
        EXPECT_EQ(dynamic_cast<const CDiplomaticActionCommand*>(command.get()), nullptr);
    EXPECT_EQ(Country("ORM").GetPendingDiplomaticActions().size(), 1u);

    CStartAICommand back(Tag("ORM"));
    ASSERT_TRUE(Run(back, 1));
    EXPECT_TRUE(m_game.HasAI(Tag("ORM")));
    Country("ORM").ClearPendingDiplomaticActions();
    m_game.SetInGame(false);
}

// After a reset no agent lives: no opponent, nothing queued, every event
// list empty, no unit or province naming an agent.
TEST_F(COpponentDayWorld, AfterAResetNoAgentLives) {
    CArmy& army = Army("ORM", "Guard", E, 0);
    bool deleted = false;
    Opponent("ORM").SetKing(std::make_unique<CHoldingRoot>(Tag("ORM"), deleted));
    CAIAgent& root = *Opponent("ORM").GetKing();
    root.Start();
    root.TakeUnit(army);
    root.HoldProvince(P(E));
    m_game.DailyTick(m_game.GetRandomSeed(), m_game.GetRandomCount());
    ASSERT_FALSE(m_game.GetOpponentQueue().empty());
    m_game.ClearOpponents();
    EXPECT_TRUE(deleted);
    EXPECT_TRUE(m_game.GetOpponents().empty());
    EXPECT_TRUE(m_game.GetOpponentQueue().empty());
    for (int32_t event = 0; event < CAIEventLists::kEventCount; ++event)
        EXPECT_EQ(m_game.GetAIEventLists().CountSubscribers(event), 0) << event;
    for (const char* tag : {"VEL", "ORM"})
        for (const auto& unit : Country(tag).GetUnits()) EXPECT_EQ(unit->GetAIAgent(), nullptr);
    for (int32_t id = 1; id <= F; ++id) EXPECT_EQ(P(id).GetHolderAgent(), nullptr) << id;
}

}  // namespace
