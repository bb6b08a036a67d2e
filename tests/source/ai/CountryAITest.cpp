#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ai/AIKing.h"
#include "ai/AIPlan.h"
#include "ai/CountryAI.h"
#include "commands/ControlCommands.h"
#include "commands/DiplomaticActionCommand.h"
#include "country/ActiveMission.h"
#include "country/Country.h"
#include "country/CountryDayLog.h"
#include "country/EnvoyPool.h"
#include "data/Keywords.h"
#include "diplomacy/DiplomaticActions.h"
#include "game/GameState.h"
#include "military/Unit.h"
#include "rules/KT7Date.h"
#include "script/Mission.h"
#include "source/commands/CommandWorld.h"
#include "support/RecordingSession.h"

// Each country has one day a month: the day (from 0) equal to its index
// modulo the month's length.
TEST(CountryAIMonthlyDayTest, TheIndexModuloTheMonthsLength) {
    const struct {
        int32_t index;
        const char* date;
        bool monthly;
    } cases[] = {
        {45, "1450.1.15", true},   // 31 days: day 14
        {45, "1450.1.14", false},
        {45, "1450.4.16", true},   // 30 days: day 15
        {45, "1450.4.15", false},
        {45, "1450.2.18", true},   // February: day 17
        {30, "1450.1.31", true},   // 31 days: day 30
        {30, "1450.4.1", true},    // 30 days: day 0
        {30, "1450.4.30", false},
        {30, "1450.2.3", true},    // February: day 2
        {0, "1450.7.1", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.index) + " " + c.date);
        EXPECT_EQ(CCountryAI::IsMonthlyDay(c.index, CKT7Date(c.date)), c.monthly);
    }
}

namespace {

// VEL is the local human's; ORM and TAM are the computer's, with opponents;
// what they post goes to a recording session.
class CountryAIWorld : public CCommandWorld {
protected:
    void SetUp() override {
        CCommandWorld::SetUp();
        Own("VEL", {1, 2, 3});
        Own("ORM", {4, 5});
        m_screen.SetSession(m_session.Get());
        m_game.ClearControllers();
        m_game.SetCountryController(Tag("VEL"), CONTROLLER_LOCAL_HUMAN);
        m_game.SetCountryController(Tag("ORM"), CONTROLLER_COMPUTER);
        m_game.SetCountryController(Tag("TAM"), CONTROLLER_COMPUTER);
        m_game.StartAI();
        m_dir.WriteFile("missions/m.txt", "raid = { }\r\n");
        GetMissionDatabase().Load({m_dir / "missions/m.txt"});
    }
    void TearDown() override {
        m_screen.SetSession(nullptr);
        m_game.ClearOpponents();
        Country("ORM").Reset();
        DestroyMissionDatabase();
        CCommandWorld::TearDown();
    }
    CCountryAI& Opponent(const char* tag) {
        for (const auto& opponent : m_game.GetOpponents())
            if (opponent->GetTag() == Tag(tag)) return *opponent;
        ADD_FAILURE() << "no opponent for " << tag;
        return *m_game.GetOpponents().front();
    }
    // The first day from `from` on that is the country's monthly day.
    static CKT7Date MonthlyDayFrom(const CCountryTag& tag, CKT7Date from) {
        while (!CCountryAI::IsMonthlyDay(tag.GetIndex(), from)) from.AddDays(1);
        return from;
    }
    std::vector<std::string> PostedCancels() const {
        std::vector<std::string> tags;
        for (const auto& command : m_session.GetPostedCommands())
            if (const auto* cancel = dynamic_cast<const CCancelMissionCommand*>(command.get()))
                tags.push_back(cancel->GetCountryTag().GetText());
        return tags;
    }

    CRecordingSession m_session;
};

}  // namespace

// On its monthly day a computer country gives up a mission chosen more than
// 9,125 days before: not on the 9,125th day itself, not on another day of
// the month, not without a mission, not without land.
TEST_F(CountryAIWorld, AMissionOlderThanTwentyFiveYearsIsCancelledOnTheMonthlyDay) {
    const struct {
        const char* name;
        int32_t age;          // days since the mission was chosen
        bool monthlyDay;
        bool holdsMission;
        bool holdsLand;
        bool cancelled;
    } cases[] = {
        {"older", 9126, true, true, true, true},
        {"9125 days", 9125, true, true, true, false},
        {"other day", 9126, false, true, true, false},
        {"no mission", 9126, true, false, true, false},
        {"no land", 9126, true, true, false, false},
    };
    const CKT7Date base("1470.3.1");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_session.ClearPostedCommands();
        CCountry& orm = Country("ORM");
        orm.Reset();
        Own("ORM", {4, 5});
        CKT7Date today = MonthlyDayFrom(Tag("ORM"), base);
        if (!c.monthlyDay) today.AddDays(1);
        CKT7Date chosen = today;
        chosen.AddDays(-c.age);
        m_game.SetCurrentDate(chosen);
        if (c.holdsMission) orm.GetActiveMission().Choose(Tag("ORM"), "");
        ASSERT_EQ(orm.GetActiveMission().HasMission(), c.holdsMission);
        if (!c.holdsLand) Own("VEL", {4, 5});
        m_game.SetCurrentDate(today);
        Opponent("ORM").DailyTurn();
        EXPECT_EQ(PostedCancels(), c.cancelled ? std::vector<std::string>{"ORM"} : std::vector<std::string>{});
    }
}

// The posted command's own check still applies: a country that cancelled
// within five years keeps its old mission.
TEST_F(CountryAIWorld, TheCancelCommandsOwnCheckDecides) {
    CCountry& orm = Country("ORM");
    CKT7Date today = MonthlyDayFrom(Tag("ORM"), CKT7Date("1470.3.1"));
    CKT7Date chosen = today;
    chosen.AddDays(-9200);
    m_game.SetCurrentDate(chosen);
    orm.GetActiveMission().Choose(Tag("ORM"), "");
    CKT7Date recentCancel = today;
    recentCancel.AddDays(-100);
    m_game.SetCurrentDate(recentCancel);
    orm.CancelMission();
    m_game.SetCurrentDate(chosen);
    orm.GetActiveMission().Choose(Tag("ORM"), "");
    m_game.SetCurrentDate(today);
    Opponent("ORM").DailyTurn();
    ASSERT_EQ(PostedCancels(), std::vector<std::string>{"ORM"});
    CCommand* cancel = nullptr;
    for (const auto& command : m_session.GetPostedCommands())
        if (dynamic_cast<const CCancelMissionCommand*>(command.get())) cancel = command.get();
    EXPECT_FALSE(Run(*cancel, 1));
    EXPECT_TRUE(orm.GetActiveMission().HasMission());
}

// --- answers to offers -----------------------------------------------------------------

// The draw's remainder by 100 against the acceptance: 0 or below never
// accepts a draw of the opponents' generator (never negative), 100 or above
// always does; the remainder keeps a negative draw's sign.
TEST(CountryAIAnswerTest, TheDrawsRemainderAgainstTheAcceptance) {
    const struct {
        int32_t acceptance;
        int32_t draw;
        int32_t answer;
    } cases[] = {
        {0, 0, 1},      {0, 99, 1},      {0, 2147483647, 1}, {-5, 0, 1},  {100, 99, 2},
        {100, 0, 2},    {100, 2147483647, 2}, {150, 12345, 2}, {50, 149, 2}, {50, 150, 1},
        {1, 100, 2},    {1, 101, 1},     {0, -150, 2},       {-50, -150, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.acceptance) + " " + std::to_string(c.draw));
        EXPECT_EQ(CCountryAI::ChooseAnswer(c.acceptance, c.draw), c.answer);
    }
}

namespace {

// An alliance whose acceptance the test sets.
class CAnswerTestAlliance : public CAllianceAction {
public:
    CAnswerTestAlliance(const CCountryTag& actor, const CCountryTag& recipient, const CKT7Date& date, int32_t acceptance)
        : CAllianceAction(actor, recipient, date), m_acceptance(acceptance) {}
    std::unique_ptr<CDiplomaticAction> Clone() const override { return std::make_unique<CAnswerTestAlliance>(*this); }
    int32_t GetAIAcceptance() const override { return m_acceptance; }

private:
    int32_t m_acceptance;
};

// Counts the diplomatic actions executed, by their answer.
class CAnswerTestDayLog : public CCountryDayLog {
public:
    CAnswerTestDayLog() { SetCountryDayLog(this); }
    ~CAnswerTestDayLog() override { SetCountryDayLog(nullptr); }
    void DiplomaticActionExecuted(const CDiplomaticAction& action) override {
        executed.push_back(std::string(action.GetActor().GetText()) + ">" + action.GetRecipient().GetText() + " " +
                           std::to_string(action.GetType()));
    }
    std::vector<std::string> executed;
};

// CountryAIWorld with diplomats and capitals for the three countries.
class CountryAIAnswerWorld : public CountryAIWorld {
protected:
    void SetUp() override {
        CountryAIWorld::SetUp();
        Own("TAM", {6});
        Country("VEL").SetCapital(1, false);
        Country("ORM").SetCapital(4, false);
        Country("TAM").SetCapital(6, false);
        for (const char* tag : {"VEL", "ORM", "TAM"}) Country(tag).AddEnvoys(ENVOY_DIPLOMATS, CFixedPoint(3000));
    }
    // The diplomatic actions the session was given, with their answers.
    std::vector<const CDiplomaticAction*> PostedActions() const {
        std::vector<const CDiplomaticAction*> actions;
        for (const auto& command : m_session.GetPostedCommands())
            if (const auto* carried = dynamic_cast<const CDiplomaticActionCommand*>(command.get()))
                actions.push_back(&carried->GetAction());
        return actions;
    }
    static bool Send(std::unique_ptr<CDiplomaticAction> action) {
        CDiplomaticActionCommand command(std::move(action));
        return Run(command, 1);
    }
};

}  // namespace

// A proposal to a computer-run country uses one diplomat and sends the envoy;
// the country's next turn answers it with a command that uses none, and
// another proposal to it within the month is refused.
TEST_F(CountryAIAnswerWorld, AProposalIsAnsweredOnTheNextTurnWithoutASecondDiplomat) {
    CAnswerTestDayLog log;
    // Declined (acceptance 0), so the same proposal fits again later.
    ASSERT_TRUE(Send(std::make_unique<CAnswerTestAlliance>(Tag("VEL"), Tag("ORM"), CKT7Date("1450.6.1"), 0)));
    EXPECT_EQ(Country("VEL").GetEnvoys(ENVOY_DIPLOMATS), CFixedPoint(2000));
    ASSERT_EQ(Country("ORM").GetPendingDiplomaticActions().size(), 1u);

    m_game.SetCurrentDate(CKT7Date("1450.6.2"));
    m_session.ClearPostedCommands();
    Opponent("ORM").DailyTurn();
    EXPECT_TRUE(Country("ORM").GetPendingDiplomaticActions().empty());
    const std::vector<const CDiplomaticAction*> answers = PostedActions();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0]->GetActionType(), KW_ALLIANCEACTION);
    EXPECT_EQ(answers[0]->GetType(), 1);
    // The answer goes from the recipient and costs nobody a diplomat.
    auto* answer = const_cast<CCommand*>(m_session.GetPostedCommands().back().get());
    EXPECT_TRUE(Run(*answer, 1));
    EXPECT_EQ(Country("VEL").GetEnvoys(ENVOY_DIPLOMATS), CFixedPoint(2000));
    EXPECT_EQ(Country("ORM").GetEnvoys(ENVOY_DIPLOMATS), CFixedPoint(3000));
    // A second turn has nothing left to answer.
    m_session.ClearPostedCommands();
    Opponent("ORM").DailyTurn();
    EXPECT_TRUE(PostedActions().empty());
    // The envoy is away for the month: another proposal is refused, a
    // different kind too; once back it may go.
    m_game.SetCurrentDate(CKT7Date("1450.6.20"));
    EXPECT_FALSE(Send(std::make_unique<CTradeAgreementAction>(Tag("VEL"), Tag("ORM"), CKT7Date("1450.6.20"))));
    EXPECT_FALSE(Send(std::make_unique<CAllianceAction>(Tag("VEL"), Tag("ORM"), CKT7Date("1450.6.20"))));
    m_game.SetCurrentDate(CKT7Date("1450.7.2"));
    EXPECT_TRUE(Send(std::make_unique<CAllianceAction>(Tag("VEL"), Tag("ORM"), CKT7Date("1450.7.2"))));
    EXPECT_EQ(log.executed, (std::vector<std::string>{"VEL>ORM 0", "VEL>ORM 1", "VEL>ORM 0"}));
}

// An action that asks nothing does its work in its one execution: the
// recipient's turn lets its copy go without an answer.
TEST_F(CountryAIAnswerWorld, AOneWayActionExecutesOnce) {
    CAnswerTestDayLog log;
    ASSERT_TRUE(Send(std::make_unique<CEmbargoAction>(Tag("VEL"), Tag("ORM"), CKT7Date("1450.6.1"))));
    ASSERT_EQ(Country("ORM").GetPendingDiplomaticActions().size(), 1u);
    m_session.ClearPostedCommands();
    Opponent("ORM").DailyTurn();
    EXPECT_TRUE(PostedActions().empty());
    EXPECT_TRUE(Country("ORM").GetPendingDiplomaticActions().empty());
    EXPECT_EQ(log.executed, std::vector<std::string>{"VEL>ORM 0"});
}

// Every waiting offer is answered by one draw against its acceptance, in the
// order the offers came: at 0 none is accepted, at 100 all are.
TEST_F(CountryAIAnswerWorld, TheAnswersAtAcceptanceZeroAndOneHundred) {
    for (const int32_t acceptance : {0, 100}) {
        SCOPED_TRACE(acceptance);
        m_session.ClearPostedCommands();
        for (int32_t i = 0; i < 40; ++i)
            Country("ORM").AddPendingDiplomaticAction(
                std::make_unique<CAnswerTestAlliance>(Tag(i % 2 ? "VEL" : "TAM"), Tag("ORM"), CKT7Date("1450.6.1"), acceptance));
        // An answer already given waits for nothing.
        auto answered = std::make_unique<CAnswerTestAlliance>(Tag("VEL"), Tag("ORM"), CKT7Date("1450.6.1"), acceptance);
        answered->SetType(1);
        Country("ORM").AddPendingDiplomaticAction(std::move(answered));
        Opponent("ORM").DailyTurn();
        const std::vector<const CDiplomaticAction*> answers = PostedActions();
        ASSERT_EQ(answers.size(), 40u);
        for (size_t i = 0; i < answers.size(); ++i) {
            EXPECT_EQ(answers[i]->GetType(), acceptance == 100 ? 2 : 1) << i;
            EXPECT_EQ(answers[i]->GetActor(), Tag(i % 2 ? "VEL" : "TAM")) << i;
        }
        EXPECT_TRUE(Country("ORM").GetPendingDiplomaticActions().empty());
    }
}

// A copy stays only where the recipient is run: with the authority's
// opponent, not on a client, which runs none.
TEST_F(CountryAIAnswerWorld, AClientKeepsNoCopyForAComputerRunRecipient) {
    for (const bool client : {false, true}) {
        SCOPED_TRACE(client ? "client" : "authority");
        Country("ORM").ClearPendingDiplomaticActions();
        m_game.ClearOpponents();
        if (client) {
            m_session.SetAuthority(false);
            m_screen.SetSession(m_session.Get());
        }
        m_game.StartAI();
        m_game.SetCurrentDate(CKT7Date(client ? "1450.9.1" : "1450.6.1"));
        ASSERT_TRUE(Send(std::make_unique<CAllianceAction>(Tag("VEL"), Tag("ORM"), m_game.GetCurrentDate())));
        EXPECT_EQ(Country("ORM").GetPendingDiplomaticActions().size(), client ? 0u : 1u);
    }
}

namespace {

// A plan that notes, when its king tears it down, how many units its
// country still has: an agent torn down hands its units on and clears their
// links to it, which it may do only while they exist.
class CUnitCountingPlan : public CAIPlan {
public:
    CUnitCountingPlan(CAIAgent& king, int32_t& seen) : CAIPlan(king), m_seen(seen) {}
    int32_t GetPlanType() const override { return 99; }
    void AbortChildren() override {
        if (const CCountry* country = GetCountry(GetTag())) m_seen = static_cast<int32_t>(country->GetUnits().size());
        CAIPlan::AbortChildren();
    }

private:
    int32_t& m_seen;
};

}  // namespace

// A game reset shuts the opponents down before the countries let their
// units go: the transport minister hands its escorts back to the king as it
// is torn down, which read freed fleets while the reset deleted them first.
TEST_F(CountryAIWorld, AResetShutsTheOpponentsDownWhileTheirUnitsExist) {
    auto navy = std::make_unique<CNavy>();
    navy->SetOwner(Tag("ORM"));
    navy->SetId(CreateNewId());
    Country("ORM").AddUnit(std::move(navy));
    CAIKing* king = Opponent("ORM").GetAIKing();
    ASSERT_NE(king, nullptr);
    ASSERT_TRUE(king->IsStarted());
    int32_t seen = -1;
    auto* plan = new CUnitCountingPlan(*king, seen);
    plan->SetParent(king);
    king->AddChild(*plan);
    plan->Start();
    m_game.Reset();
    EXPECT_TRUE(m_game.GetOpponents().empty());
    EXPECT_EQ(seen, 1);
    EXPECT_TRUE(Country("ORM").GetUnits().empty());
}
