// Who plays which country: the computer opponents' start on the authority,
// the computer taking a country over, and humans who are not in the game.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ai/CountryAI.h"
#include "commands/ControlCommands.h"
#include "source/game/OpponentWorld.h"
#include "support/LogCapture.h"

namespace {

// Drives the game's controller table through its entry points and checks what each leaves behind:
// the controller entry, the list of opponents and the log. SetCountryController records who plays
// a country, StartAI and SetAIControl turn computer countries into opponents on the authority, and
// DropAbsentHumans hands human entries without a player to the computer. Tests that read the log
// create their capture after the set-up and just before the calls under test, because the lines
// are compared as exact lists.
class GameControllersTest : public COpponentWorld {
protected:
    static std::vector<std::string> AILines(const CLogCapture& capture) {
        std::vector<std::string> lines;
        for (const SCapturedLogLine& line : capture.Lines())
            if (line.channel == LOG_AI) lines.push_back(line.text);
        return lines;
    }

    // Keeps the opponent list's own order, so comparing the result checks order and duplicates as
    // well as membership.
    std::vector<std::string> OpponentTags() const {
        std::vector<std::string> tags;
        for (const auto& opponent : m_game.GetOpponents()) tags.emplace_back(opponent->GetTag().GetText());
        return tags;
    }
};

TEST_F(GameControllersTest, StartAIGivesEveryComputerCountryAnOpponentAndLogsEachCountry) {
    m_game.SetCountryController(Tag("VEL"), CONTROLLER_LOCAL_HUMAN);
    CLogCapture capture;
    m_game.StartAI();
    std::vector<std::string> expected = {"Starting AI"};
    std::vector<std::string> tags;
    // Both expected lists follow the database's index order. The human country VEL still gets a
    // log line but adds no tag, so the log has one more country line than there are opponents.
    for (int32_t index = 0; index < GetCountryDatabase()->GetCount(); ++index) {
        const CCountry& country = *GetCountryDatabase()->GetCountryByIndex(index);
        const bool human = country.GetTag() == Tag("VEL");
        expected.push_back((human ? "Human takes control or " : "AI takes control or ") + country.GetName());
        if (!human) tags.emplace_back(country.GetTag().GetText());
    }
    EXPECT_EQ(AILines(capture), expected);
    EXPECT_EQ(OpponentTags(), tags);
    EXPECT_FALSE(m_game.HasAI(Tag("VEL")));
    EXPECT_TRUE(m_game.HasAI(Tag("ORM")));
}

TEST_F(GameControllersTest, AMachineThatIsNotTheAuthorityStartsNoOpponent) {
    BecomeClient();
    CLogCapture capture;
    m_game.StartAI();
    EXPECT_TRUE(m_game.GetOpponents().empty());
    // Checks every channel, not just LOG_AI: a client that starts no opponent must also stay
    // silent about it.
    EXPECT_TRUE(capture.Lines().empty());
    // Taking a country over only clears its controller entry there.
    m_game.SetCountryController(Tag("ORM"), CONTROLLER_REMOTE_HUMAN);
    m_game.SetAIControl(Tag("ORM"));
    EXPECT_EQ(m_game.GetCountryController(Tag("ORM")), CONTROLLER_COMPUTER);
    EXPECT_TRUE(m_game.GetOpponents().empty());
}

TEST_F(GameControllersTest, TakingOverACountryTwiceMakesOneOpponent) {
    m_game.SetCountryController(Tag("ORM"), CONTROLLER_REMOTE_HUMAN);
    CLogCapture capture;
    m_game.SetAIControl(Tag("ORM"));
    m_game.SetAIControl(Tag("ORM"));
    // The exact lists catch a repeat: a second opponent would give {"ORM", "ORM"}, and a second
    // takeover message would add a line below.
    EXPECT_EQ(OpponentTags(), std::vector<std::string>{"ORM"});
    EXPECT_EQ(AILines(capture), std::vector<std::string>{"AI takes control or " + Country("ORM").GetName()});
    EXPECT_EQ(m_game.GetCountryController(Tag("ORM")), CONTROLLER_COMPUTER);
}

// Resetting the opponents takes them out of the queue first.
TEST_F(GameControllersTest, ClearingTheOpponentsEmptiesTheQueueAndTheOutbox) {
    Own("ORM", {1});
    m_game.StartAI();
    m_game.DailyTick(m_game.GetRandomSeed(), m_game.GetRandomCount());
    // Without a filled queue here, the emptiness check after ClearOpponents would prove nothing.
    ASSERT_FALSE(m_game.GetOpponentQueue().empty());
    m_game.PostAuthorityCommand(std::make_unique<CDailyTickCommand>(1, 2));
    m_game.ClearOpponents();
    EXPECT_TRUE(m_game.GetOpponents().empty());
    EXPECT_TRUE(m_game.GetOpponentQueue().empty());
    EXPECT_EQ(m_game.GetOutboxSize(), 0u);
    EXPECT_FALSE(m_game.IsOutboxHeld());
    // A slice run after the clearing must post nothing, neither from a former opponent nor from
    // the command posted above.
    m_game.RunAISlice();
    EXPECT_TRUE(m_session.GetPostedCommands().empty());
}

struct SAbsentCase {
    const char* name;
    // Players (machine, tag) and the human controllers set.
    std::vector<std::pair<int32_t, const char*>> players;
    std::vector<const char*> humans;
    // The countries left to a human afterwards.
    std::vector<const char*> kept;
};

// The parameter comes in through WithParamInterface because the fixture already derives from
// gtest's Test; TestWithParam would bring in a second Test base.
class DropAbsentHumansTest : public GameControllersTest, public ::testing::WithParamInterface<SAbsentCase> {};

TEST_P(DropAbsentHumansTest, HumanEntriesWithoutTheirPlayerPassToTheComputer) {
    const SAbsentCase& c = GetParam();
    for (const auto& [machine, tag] : c.players) {
        m_game.AddPlayer("P" + std::to_string(machine), machine);
        // AddPlayer takes only a name and a machine, so the country is set afterwards on the
        // player that FindPlayer returns.
        m_game.FindPlayer(machine).tag = Tag(tag);
    }
    for (const char* tag : c.humans) m_game.SetCountryController(Tag(tag), CONTROLLER_REMOTE_HUMAN);
    CLogCapture capture;
    m_game.DropAbsentHumans();
    std::vector<std::string> errors;
    for (const SCapturedLogLine& line : capture.Lines())
        if (line.channel == LOG_ERROR) errors.push_back(line.text);
    std::vector<std::string> expectedErrors;
    // Expected errors are gathered in the order of c.humans, so a case that drops several must
    // list them in the order they are logged. With player 2 on TAM and humans VEL and TAM, TAM
    // stays human and VEL yields the single error.
    for (const char* tag : c.humans) {
        // Compares as std::string, since == on two const char* would compare addresses.
        const bool kept = std::find_if(c.kept.begin(), c.kept.end(), [tag](const char* k) {
                              return std::string(k) == tag;
                          }) != c.kept.end();
        EXPECT_EQ(m_game.GetCountryController(Tag(tag)), kept ? CONTROLLER_REMOTE_HUMAN : CONTROLLER_COMPUTER) << tag;
        if (!kept)
            expectedErrors.push_back("Human controller set for " + Country(tag).GetName() +
                                     ", human does not exist. AI takes over");
    }
    EXPECT_EQ(errors, expectedErrors);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DropAbsentHumansTest,
    ::testing::Values(SAbsentCase{"NoPlayersAtAll", {}, {"VEL", "ORM"}, {}},
                      SAbsentCase{"APlayerHoldsTheCountry", {{2, "VEL"}}, {"VEL"}, {"VEL"}},
                      SAbsentCase{"ThePlayerHoldsAnother", {{2, "TAM"}}, {"VEL", "TAM"}, {"TAM"}},
                      SAbsentCase{"APlayerWithoutAHumanEntry", {{2, "KAL"}}, {}, {}}),
    [](const ::testing::TestParamInfo<SAbsentCase>& info) { return std::string(info.param.name); });

TEST_F(GameControllersTest, PlayerAndControllerBookkeeping) {
    m_game.ClearPlayersChanged();
    // No player was added for machine 42 in this test, yet the removal still raises the changed
    // flag.
    m_game.RemovePlayer(42);
    EXPECT_TRUE(m_game.HavePlayersChanged());
    m_game.SetCountryController(Tag("ORM"), CONTROLLER_REMOTE_HUMAN);
    // A remote human leaves the player's tag at its default; only the local human below sets it.
    EXPECT_EQ(m_game.GetPlayerTag().GetIndex(), CCountryTag().GetIndex());
    m_game.SetCountryController(Tag("TAM"), CONTROLLER_LOCAL_HUMAN);
    EXPECT_EQ(m_game.GetPlayerTag(), Tag("TAM"));
}

// The humans' list reads the controllers in blocks: humans at a block's edges,
// beyond the last whole block and past the count asked for, in rising order.
TEST_F(GameControllersTest, TheHumanListNamesEveryHumanBelowTheCountInRisingOrder) {
    const std::vector<int32_t> humans = {1, 7, 8, 15, 16, 23, 40, 41, 45};
    // Odd indices become remote humans and even ones local, so the list must accept both kinds.
    for (const int32_t index : humans)
        m_game.SetCountryController(CCountryTag("H" + std::to_string(index), index),
                                    index % 2 ? CONTROLLER_REMOTE_HUMAN : CONTROLLER_LOCAL_HUMAN);
    struct SCase {
        int32_t count;
        std::vector<int32_t> expected;
    };
    // The count is an exclusive bound: 8 gives {1, 7}, and 9 adds index 8. Likewise 44 stops short
    // of 45, while 46 includes it.
    const SCase cases[] = {
        {0, {}},
        {1, {}},
        {8, {1, 7}},
        {9, {1, 7, 8}},
        {17, {1, 7, 8, 15, 16}},
        {44, {1, 7, 8, 15, 16, 23, 40, 41}},
        {46, humans},
        {1000, humans},
    };
    // The stale 99 shows that the list is replaced, not appended to: count 0 must leave it empty.
    // Later cases reuse the vector for the same reason.
    std::vector<int32_t> listed = {99};
    for (const SCase& c : cases) {
        m_game.ListHumanControlled(c.count, listed);
        EXPECT_EQ(listed, c.expected) << "count " << c.count;
    }
    // Returning 8 to the computer must remove it alone, leaving its neighbours 7 and 15 listed.
    m_game.SetCountryController(CCountryTag("H8", 8), CONTROLLER_COMPUTER);
    m_game.ListHumanControlled(17, listed);
    EXPECT_EQ(listed, (std::vector<int32_t>{1, 7, 15, 16}));
}

}  // namespace
