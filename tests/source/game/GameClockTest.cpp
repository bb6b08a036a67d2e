// The clock: speeds, when a daily tick is posted and when it is held, the
// opponents' slice and the outbox; the daily tick's order of work, its
// out-of-sync handling and the yearly statistics.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ai/CountryAI.h"
#include "commands/ControlCommands.h"
#include "commands/DiplomaticActionCommand.h"
#include "country/CountrySession.h"
#include "data/Random.h"
#include "data/Token.h"
#include "diplomacy/DiplomaticActions.h"
#include "game/GraphStatistics.h"
#include "map/RebelFaction.h"
#include "script/EventManager.h"
#include "source/game/OpponentWorld.h"
#include "support/LogCapture.h"

namespace {

// --- speeds and the accumulator ----------------------------------------------------

TEST(GameSpeedTest, SpeedsOutsideTheRangeAreClamped) {
    struct SCase {
        int32_t asked;
        int32_t stored;
    };
    for (const SCase& c : {SCase{7, 4}, SCase{-1, 0}, SCase{2, 2}, SCase{4, 4}, SCase{0, 0}}) {
        CGameState game;
        game.SetGameSpeed(c.asked);
        EXPECT_EQ(game.GetGameSpeed(), c.stored) << c.asked;
    }
}

// A day lasts 5, 2, 1, 0.5 and 0.001 seconds by speed.
TEST(GameSpeedTest, DayLengths) {
    const float lengths[] = {5.0f, 2.0f, 1.0f, 0.5f, 0.001f};
    for (int32_t speed = 0; speed <= 4; ++speed) EXPECT_EQ(CGameState::GetDayLength(speed), lengths[speed]) << speed;
}

// The opponents' world; a game without opponents unless a case starts them.
class GameClockTest : public COpponentWorld {
protected:
    // The ticks the session was given.
    std::vector<const CDailyTickCommand*> PostedTicks() const {
        std::vector<const CDailyTickCommand*> ticks;
        for (const auto& command : m_session.GetPostedCommands())
            if (const auto* tick = dynamic_cast<const CDailyTickCommand*>(command.get())) ticks.push_back(tick);
        return ticks;
    }
    // The commands the session was given other than the opponents' own
    // orders (those are marked), in order.
    std::vector<const CCommand*> AuthorityPosts() const {
        std::vector<const CCommand*> posts;
        for (const auto& command : m_session.GetPostedCommands())
            if (!command->IsMarked()) posts.push_back(command.get());
        return posts;
    }
};

enum EClockHold { HOLD_NONE, HOLD_CLIENT, HOLD_QUEUE, HOLD_OUTBOX };

struct SAdvanceCase {
    const char* name;
    int32_t speed;
    std::vector<float> calls;
    EClockHold hold;
    size_t ticks;
    float accumulator;
};

class GameClockAdvanceTest : public GameClockTest, public ::testing::WithParamInterface<SAdvanceCase> {};

TEST_P(GameClockAdvanceTest, PostsAtMostOneTickWhenNothingHoldsIt) {
    const SAdvanceCase& c = GetParam();
    m_game.SetGameSpeed(c.speed);
    if (c.hold == HOLD_CLIENT) {
        BecomeClient();
    } else if (c.hold == HOLD_QUEUE || c.hold == HOLD_OUTBOX) {
        // A tick executed: with opponents holding land they queue; the
        // authority's outbox is held until they are done.
        if (c.hold == HOLD_QUEUE) {
            Own("VEL", {1});
            m_game.StartAI();
        }
        m_game.DailyTick(m_game.GetRandomSeed(), m_game.GetRandomCount());
        ASSERT_EQ(m_game.GetOpponentQueue().empty(), c.hold == HOLD_OUTBOX);
        ASSERT_TRUE(m_game.IsOutboxHeld());
        m_session.ClearPostedCommands();
    }
    for (float seconds : c.calls) m_game.AdvanceTime(seconds);
    EXPECT_EQ(PostedTicks().size(), c.ticks);
    EXPECT_EQ(m_game.GetClockAccumulator(), c.accumulator);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GameClockAdvanceTest,
    ::testing::Values(SAdvanceCase{"TwoHalvesAtSpeedFour", 4, {0.0005f, 0.0005f}, HOLD_NONE, 1, 0.0f},
                      SAdvanceCase{"OneHalfAtSpeedFour", 4, {0.0005f}, HOLD_NONE, 0, 0.0005f},
                      SAdvanceCase{"ManyDaysPostOne", 4, {3.0f}, HOLD_NONE, 1, 0.0f},
                      SAdvanceCase{"ShortOfTheSlowestDay", 0, {2.5f, 2.4f}, HOLD_NONE, 0, 4.9f},
                      SAdvanceCase{"AClient", 4, {0.0005f, 0.0005f}, HOLD_CLIENT, 0, 0.001f},
                      SAdvanceCase{"AFullQueue", 4, {0.0005f, 0.0005f}, HOLD_QUEUE, 0, 0.001f},
                      SAdvanceCase{"AnUnflushedOutbox", 4, {0.0005f, 0.0005f}, HOLD_OUTBOX, 0, 0.001f}),
    [](const ::testing::TestParamInfo<SAdvanceCase>& info) { return std::string(info.param.name); });

TEST_F(GameClockTest, TheTickCarriesTheSnapshot) {
    GameRandomSeed = 1234;
    GameRandomDrawCount = 0;
    RestoreGameRandom();
    GetRandom(0);
    m_game.SaveRandomState();
    m_game.SetGameSpeed(4);
    m_game.AdvanceTime(0.001f);
    const auto ticks = PostedTicks();
    ASSERT_EQ(ticks.size(), 1u);
    EXPECT_EQ(ticks[0]->GetSeed(), 1234);
    EXPECT_EQ(ticks[0]->GetCount(), 1);
}

// A country's loan asked during a tick is one of the authority's posts: it
// waits in the outbox with the rest until the tick's opponents are done.
TEST_F(GameClockTest, ALoanAskedDuringATickWaitsInTheOutbox) {
    Own("VEL", {1});
    m_game.StartAI();
    SetSession(m_session.Get());
    m_game.DailyTick(m_game.GetRandomSeed(), m_game.GetRandomCount());
    m_session.ClearPostedCommands();
    GetCountry(Tag("VEL"))->RequestBankLoan();
    const size_t held = m_game.GetOutboxSize();
    const size_t postedAtOnce = m_session.GetPostedCommands().size();
    while (!m_game.GetOpponentQueue().empty() || m_game.IsOutboxHeld()) m_game.RunAISlice(-1.0);
    const size_t postedAfter = AuthorityPosts().size();
    // Between ticks the request goes out at once.
    GetCountry(Tag("VEL"))->RequestBankLoan();
    const size_t postedBetween = AuthorityPosts().size();
    SetSession(nullptr);
    EXPECT_EQ(held, 1u);
    EXPECT_EQ(postedAtOnce, 0u);
    EXPECT_EQ(postedAfter, 1u);
    EXPECT_EQ(postedBetween, 2u);
}

// What the authority posts after a tick waits until the tick's opponents are
// done, then goes out in order, and only then may the next tick be posted.
TEST_F(GameClockTest, TheOutboxGoesOutInOrderOnceTheOpponentsAreDone) {
    Own("VEL", {1});
    Own("ORM", {2});
    m_game.StartAI();
    m_game.SetGameSpeed(4);
    m_game.DailyTick(m_game.GetRandomSeed(), m_game.GetRandomCount());
    m_session.ClearPostedCommands();
    m_game.PostAuthorityCommand(std::make_unique<CTakeBankLoanCommand>(Tag("VEL")));
    m_game.PostAuthorityCommand(std::make_unique<CGoBankruptCommand>(Tag("ORM")));
    EXPECT_EQ(m_game.GetOutboxSize(), 2u);
    // A slice that has always passed still runs one opponent.
    m_game.RunAISlice(-1.0);
    EXPECT_EQ(m_game.GetOpponentQueue().size(), 1u);
    EXPECT_TRUE(m_session.GetPostedCommands().empty());
    m_game.AdvanceTime(0.001f);
    EXPECT_TRUE(PostedTicks().empty());
    m_game.RunAISlice(-1.0);
    ASSERT_EQ(AuthorityPosts().size(), 2u);
    EXPECT_NE(dynamic_cast<const CTakeBankLoanCommand*>(AuthorityPosts()[0]), nullptr);
    EXPECT_NE(dynamic_cast<const CGoBankruptCommand*>(AuthorityPosts()[1]), nullptr);
    EXPECT_FALSE(m_game.IsOutboxHeld());
    // The seconds gathered while held still count.
    m_game.AdvanceTime(0.0f);
    EXPECT_EQ(PostedTicks().size(), 1u);
    // Between ticks a post goes out at once.
    m_game.PostAuthorityCommand(std::make_unique<CTakeBankLoanCommand>(Tag("VEL")));
    EXPECT_EQ(AuthorityPosts().size(), 4u);
}

// Only opponents whose country holds land take turns; each opponent's daily
// turn runs once per tick, its monthly turn only on the authority.
TEST_F(GameClockTest, OpponentsWithLandTakeTheirTurns) {
    Own("VEL", {1});
    m_game.StartAI();
    ASSERT_TRUE(m_game.HasAI(Tag("VEL")));
    ASSERT_TRUE(m_game.HasAI(Tag("ORM")));
    m_game.SetCurrentDate(CKT7Date("1450.6.30"));
    m_game.DailyTick(m_game.GetRandomSeed(), m_game.GetRandomCount());
    ASSERT_EQ(m_game.GetOpponentQueue().size(), 1u);
    EXPECT_EQ(m_game.GetOpponentQueue().front()->GetTag(), Tag("VEL"));
    m_game.RunAISlice();
    const auto turns = [this](const char* tag) {
        for (const auto& opponent : m_game.GetOpponents())
            if (opponent->GetTag() == Tag(tag)) return std::make_pair(opponent->GetDailyTurns(), opponent->GetMonthlyTurns());
        return std::make_pair(-1, -1);
    };
    EXPECT_EQ(turns("VEL"), std::make_pair(1, 1));
    EXPECT_EQ(turns("ORM"), std::make_pair(0, 0));
    // Another machine's month runs no opponent.
    BecomeClient();
    m_game.MonthlyUpdate();
    EXPECT_EQ(turns("VEL"), std::make_pair(1, 1));
}

// --- the daily tick --------------------------------------------------------------------

class CStepRecordingGameState : public CGameState {
public:
    void DailyUpdate() override { steps.push_back("day"); }
    void MonthlyUpdate() override { steps.push_back("month"); }
    void YearlyUpdate() override { steps.push_back("year"); }
    std::vector<std::string> steps;
};

TEST(DailyTickTest, TheWorkOfADayMonthAndYearInOrder) {
    struct SCase {
        const char* from;
        const char* to;
        std::vector<std::string> steps;
    };
    const std::vector<SCase> cases = {
        {"1450.6.14", "1450.6.15", {"day"}},
        {"1450.6.30", "1450.7.1", {"day", "month"}},
        {"1450.12.31", "1451.1.1", {"day", "month", "year"}},
    };
    for (const SCase& c : cases) {
        CStepRecordingGameState game;
        game.SetCurrentDate(CKT7Date(c.from));
        game.DailyTick(game.GetRandomSeed(), game.GetRandomCount());
        EXPECT_EQ(game.GetCurrentDate().ToString(), c.to) << c.from;
        EXPECT_EQ(game.steps, c.steps) << c.from;
    }
}

class CNoticeRecordingScreen : public CKT7Idler {
public:
    void OnNewDay() override { notices.push_back("day"); }
    void OnNewMonth() override { notices.push_back("month"); }
    void OnNewYear() override { notices.push_back("year"); }
    std::vector<std::string> notices;
};

// Over the world, the last day of December runs the real day's, month's and
// year's work once each, each followed by its notice.
TEST_F(GameClockTest, TheLastDayOfDecemberRunsEachWorkOnceInOrder) {
    Own("VEL", {1, 2});
    CNoticeRecordingScreen screen;
    m_game.SetCurrentScreen(&screen);
    m_game.SetCurrentDate(CKT7Date("1450.12.31"));
    m_game.DailyTick(m_game.GetRandomSeed(), m_game.GetRandomCount());
    m_game.SetCurrentScreen(&m_screen);
    EXPECT_EQ(screen.notices, (std::vector<std::string>{"day", "month", "year"}));
    EXPECT_EQ(m_game.GetStatisticsYears(), 1);
    EXPECT_EQ(m_game.GetNationSizeStatistics().GetYValues("VEL"), std::vector<int32_t>{2});
    EXPECT_EQ(m_game.GetNationSizeStatistics().GetXValues("VEL"), std::vector<int32_t>{1451});
}

class COutOfSyncScreen : public CKT7Idler {
public:
    void ShowInfoDialog(const std::string& title, const std::string& description) override {
        dialogs.push_back(title + "|" + description);
    }
    std::vector<std::string> dialogs;
};

TEST(DailyTickTest, AnOutOfSyncTickIsLoggedTakesTheCarriedStateAndTellsOnce) {
    // The stream as it stands 5 draws after seed 77.
    GameRandomSeed = 77;
    GameRandomDrawCount = 0;
    RestoreGameRandom();
    for (int32_t i = 0; i < 5; ++i) GetRandom(0);
    const int32_t expectedNext = GetRandom(0);

    CStepRecordingGameState game;
    COutOfSyncScreen screen;
    game.SetCurrentScreen(&screen);
    game.SetCurrentDate(CKT7Date("1450.6.1"));
    GameRandomSeed = 3;
    GameRandomDrawCount = 0;
    RestoreGameRandom();
    game.SaveRandomState();
    {
        CLogCapture capture;
        game.DailyTick(77, 5);
        std::vector<std::string> lines;
        for (const SCapturedLogLine& line : capture.Lines()) lines.push_back(line.Summary());
        const std::string text = "Games out of synch: Seed is 3, should be 77 Count is 0, should be 5 on 1450.6.2";
        const std::vector<std::string> expected = {
            std::to_string(LOG_RANDOM) + "|gamestate|Daily tick on 1450.6.2",
            std::to_string(LOG_ERROR) + "|gamestate|" + text,
            std::to_string(LOG_RANDOM) + "|gamestate|" + text,
        };
        EXPECT_EQ(lines, expected);
    }
    EXPECT_EQ(GameRandomSeed, 77);
    EXPECT_EQ(GameRandomDrawCount, 5);
    EXPECT_EQ(game.GetRandomSeed(), 77);
    EXPECT_EQ(game.GetRandomCount(), 5);
    EXPECT_EQ(GetRandom(0), expectedNext);
    EXPECT_EQ(screen.dialogs, std::vector<std::string>{"OOS_TITLE|OOS_DESC"});
    EXPECT_TRUE(game.HasShownOutOfSync());

    // A second one logs again without a second dialog; a tick in step logs
    // only its date.
    GameRandomSeed = 77;
    GameRandomDrawCount = 0;
    RestoreGameRandom();
    game.SaveRandomState();
    {
        CLogCapture capture;
        game.DailyTick(77, 9);
        EXPECT_EQ(capture.Lines().size(), 3u);
    }
    EXPECT_EQ(screen.dialogs.size(), 1u);
    {
        CLogCapture capture;
        game.DailyTick(game.GetRandomSeed(), game.GetRandomCount());
        ASSERT_EQ(capture.Lines().size(), 1u);
        EXPECT_EQ(capture.Lines()[0].text, "Daily tick on 1450.6.4");
    }
    game.SetCurrentScreen(nullptr);
}

// --- the daily and yearly work over the world ---------------------------------------

class CCountingFaction : public CRebelFaction {
public:
    CCountingFaction(std::vector<std::string>& days, const char* name, bool finishes)
        : m_days(days), m_name(name), m_finishes(finishes) {}
    void DailyUpdate() override { m_days.push_back(m_name); }
    bool IsFinished() const override { return m_finishes; }

private:
    std::vector<std::string>& m_days;
    const char* m_name;
    bool m_finishes;
};

TEST_F(GameClockTest, AFinishedFactionLeavesAfterItsDayAndTheWalkGoesOn) {
    std::vector<std::string> days;
    m_game.AddRebelFaction(std::make_unique<CCountingFaction>(days, "first", false));
    m_game.AddRebelFaction(std::make_unique<CCountingFaction>(days, "done", true));
    m_game.AddRebelFaction(std::make_unique<CCountingFaction>(days, "last", false));
    m_game.DailyUpdate();
    EXPECT_EQ(days, (std::vector<std::string>{"first", "done", "last"}));
    EXPECT_EQ(m_game.GetRebelFactions().size(), 2u);
    m_game.DailyUpdate();
    EXPECT_EQ(days.size(), 5u);
}

// A finished faction ends out of the list: ending hands its provinces back,
// which asks the list who holds them, and the list must be whole then (an
// erase in place left an empty slot in the walk).
class CAskingFaction : public CCountingFaction {
public:
    CAskingFaction(std::vector<std::string>& days, CGameState& game, int32_t& asked)
        : CCountingFaction(days, "asking", true), m_game(game), m_asked(asked) {}
    ~CAskingFaction() override {
        m_asked = static_cast<int32_t>(m_game.GetRebelFactions().size());
        m_game.FindRebelFactionInProvince(*GetProvince(1));
    }

private:
    CGameState& m_game;
    int32_t& m_asked;
};

TEST_F(GameClockTest, AFinishedFactionEndsOutOfAWholeList) {
    std::vector<std::string> days;
    int32_t asked = -1;
    m_game.AddRebelFaction(std::make_unique<CCountingFaction>(days, "first", false));
    m_game.AddRebelFaction(std::make_unique<CAskingFaction>(days, m_game, asked));
    m_game.AddRebelFaction(std::make_unique<CCountingFaction>(days, "last", false));
    m_game.DailyUpdate();
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(m_game.GetRebelFactions().size(), 2u);
}

// Every country from index 0 gets one point a year in each series: its
// provinces, the whole part of its inflation, and twelve times the whole
// part of its monthly income.
TEST_F(GameClockTest, TheYearsStatisticsSampleEveryCountry) {
    Own("VEL", {1, 2, 3});
    Country("VEL").SetEstimatedMonthlyIncome(CFixedPoint::FromRaw(-2750));
    m_game.SetCurrentDate(CKT7Date("1451.1.1"));
    m_game.YearlyUpdate();
    const CGraphStatistics& sizes = m_game.GetNationSizeStatistics();
    ASSERT_EQ(sizes.GetItems().size(), static_cast<size_t>(GetCountryDatabase()->GetCount()));
    EXPECT_EQ(sizes.GetItems()[0].name, std::string(GetCountryDatabase()->GetCountryByIndex(0)->GetTag().GetText()));
    EXPECT_EQ(sizes.GetYValues("VEL"), std::vector<int32_t>{3});
    EXPECT_EQ(sizes.GetXValues("VEL"), std::vector<int32_t>{1451});
    EXPECT_EQ(m_game.GetIncomeStatistics().GetYValues("VEL"), std::vector<int32_t>{-24});
    EXPECT_EQ(m_game.GetInflationStatistics().GetYValues("VEL"),
              std::vector<int32_t>{Country("VEL").GetInflation().GetRaw() / 1000});
    EXPECT_EQ(m_game.GetStatisticsYears(), 1);
}

// The month counts, for each building, the provinces whose slot holds it:
// a building added or pulled down moves its count, a province without it
// and an empty slot count nothing, and a second count starts again.
TEST_F(GameClockTest, TheMonthCountsTheProvincesHoldingEachBuilding) {
    const CBuilding* temple = Building("temple");
    const CBuilding* fort = Building("fort");
    ASSERT_TRUE(temple && fort);
    P(1).AddBuilding(temple, false);
    P(2).AddBuilding(temple, false);
    P(2).AddBuilding(fort, false);
    m_game.UpdateTradeGoods();
    EXPECT_EQ(temple->GetProvinceCount(), 2);
    EXPECT_EQ(fort->GetProvinceCount(), 1);
    EXPECT_EQ(Building("mill")->GetProvinceCount(), 0);
    EXPECT_EQ(GetNullBuilding()->GetProvinceCount(), 0);

    P(1).RemoveBuilding(temple, false);
    P(3).AddBuilding(fort, false);
    m_game.UpdateTradeGoods();
    EXPECT_EQ(temple->GetProvinceCount(), 1);
    EXPECT_EQ(fort->GetProvinceCount(), 2);
}

// In a tutorial the day runs no event pass (which draws its seed even with
// no candidate) and queues no opponent, the month runs no opponent's turn,
// and every offer waiting for a computer country's answer is accepted and
// posted on the next day; a human's offers wait for the human.
TEST_F(GameClockTest, InATutorialTheComputerAcceptsEveryOfferAndNoEventPassRuns) {
    Own("VEL", {1});
    Own("ORM", {4});
    Own("TAM", {6});
    m_game.SetCountryController(Tag("VEL"), CONTROLLER_LOCAL_HUMAN);
    m_game.StartAI();
    // The event pass's draws, by their caller.
    const bool randomLog = IsRandomLogEnabled();
    SetRandomLogEnabled(true);
    const auto eventDraws = [this](bool tutorial) {
        m_game.SetTutorial(tutorial);
        CLogCapture capture;
        m_game.DailyTick(m_game.GetRandomSeed(), m_game.GetRandomCount());
        int32_t draws = 0;
        const std::string caller = "Random called from " + std::to_string(kEventRandomCaller) + " ";
        for (const SCapturedLogLine& line : capture.Lines()) draws += line.text.rfind(caller, 0) == 0 ? 1 : 0;
        return draws;
    };
    m_game.SetCurrentDate(CKT7Date("1450.6.28"));
    EXPECT_EQ(eventDraws(false), 1);
    m_game.RunAISlice();
    std::vector<int32_t> dailyTurns;
    for (const auto& opponent : m_game.GetOpponents()) dailyTurns.push_back(opponent->GetDailyTurns());
    for (const char* recipient : {"ORM", "VEL"}) {
        Country(recipient).AddPendingDiplomaticAction(
            std::make_unique<CAllianceAction>(Tag("TAM"), Tag(recipient), CKT7Date("1450.6.29")));
        Country(recipient).AddPendingDiplomaticAction(
            std::make_unique<CTradeAgreementAction>(Tag("TAM"), Tag(recipient), CKT7Date("1450.6.29")));
        // Actions that ask nothing are only let go.
        Country(recipient).AddPendingDiplomaticAction(
            std::make_unique<CEmbargoAction>(Tag("TAM"), Tag(recipient), CKT7Date("1450.6.29")));
    }
    m_session.ClearPostedCommands();

    EXPECT_EQ(eventDraws(true), 0);
    SetRandomLogEnabled(randomLog);
    EXPECT_TRUE(m_game.GetOpponentQueue().empty());
    // What the day posted goes out once its (no) opponents are done.
    m_game.RunAISlice();
    std::vector<std::string> answers;
    for (const auto& command : m_session.GetPostedCommands())
        if (const auto* carried = dynamic_cast<const CDiplomaticActionCommand*>(command.get()))
            answers.push_back(std::string(GetTokenText(carried->GetAction().GetActionType())) + " " +
                              carried->GetAction().GetRecipient().GetText() + " " +
                              std::to_string(carried->GetAction().GetType()));
    EXPECT_EQ(answers, (std::vector<std::string>{"allianceaction ORM 2", "tradeagreementaction ORM 2"}));
    EXPECT_TRUE(Country("ORM").GetPendingDiplomaticActions().empty());
    EXPECT_EQ(Country("VEL").GetPendingDiplomaticActions().size(), 3u);
    // The month's turn of the opponents is left out too.
    m_game.SetCurrentDate(CKT7Date("1450.6.30"));
    m_game.DailyTick(m_game.GetRandomSeed(), m_game.GetRandomCount());
    m_game.RunAISlice();
    for (size_t i = 0; i < m_game.GetOpponents().size(); ++i) {
        const CCountryAI& opponent = *m_game.GetOpponents()[i];
        EXPECT_EQ(opponent.GetMonthlyTurns(), 0) << opponent.GetTag().GetText();
        EXPECT_EQ(opponent.GetDailyTurns(), dailyTurns[i]) << opponent.GetTag().GetText();
    }
    m_game.SetTutorial(false);
}

// A save's statistics may hold no series: asking one by name answers
// nothing instead of reading past the empty list.
TEST(GraphStatisticsTest, StatisticsWithoutSeriesAnswerNoValues) {
    CGraphStatistics none;
    EXPECT_FALSE(none.HasItems());
    EXPECT_TRUE(none.GetYValues("income").empty());
    EXPECT_TRUE(none.GetXValues("income").empty());
    CGraphStatistics one;
    one.AddPoint("VEL", 7, 1450);
    EXPECT_EQ(one.GetYValues("ORM"), std::vector<int32_t>{7});
}

}  // namespace
