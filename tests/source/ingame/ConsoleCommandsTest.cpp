// The console's words on the province test world in a game without network,
// VEL played on machine 1: each word's replies and the orders it posts, in
// a table (exact, case-sensitive words; guards that answer nothing), the
// cheats carried out where their command executes, the players morehumans
// adds, and the research report's line (its expected level against the
// calendar, colours at their bounds, the last level, a table without levels
// and two levels of one year).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "commands/ConsoleCheatCommand.h"
#include "country/Country.h"
#include "country/CountrySession.h"
#include "game/GameState.h"
#include "ingame/Console.h"
#include "ingame/ConsoleCommands.h"
#include "ingame/KT7Idler.h"
#include "map/Province.h"
#include "session/Command.h"
#include "session/Session.h"
#include "source/commands/CommandWorld.h"

namespace {

using FWords = std::vector<std::string>;

// Keeps the type number of each command at the moment it is posted, so a test can count orders
// before Update carries them out. Storing the number rather than the reference leaves nothing here
// that depends on how long the command lives.
class CPostLog : public CSession::CPostWatcher {
public:
    void OnPosted(const CCommand& command) override { types.push_back(command.GetCommandType()); }
    std::vector<int32_t> types;
};

// Runs words straight through RunConsoleWords, past the entry box and the check for a networked
// game, which ExecuteLine covers. The console is built without graphics or GUI, so the tests read
// its replies from GetLines.
class ConsoleWordsTest : public CCommandWorld {
protected:
    void SetUp() override {
        CCommandWorld::SetUp();
        AddThreePlayers();
        m_game.SetInGame(true);
        m_game.SetCountryController(Tag("VEL"), CONTROLLER_LOCAL_HUMAN);
        m_session.SetPostWatcher(&m_posts);
        SetSession(&m_session);
        m_game.SetCurrentScreen(&m_local);
        // Gives revolt 1 a province with an owner, in contrast to revolt 5 in the table, which
        // gets no reply.
        Own("VEL", {1, 2});
    }
    // The base's game and the global session pointer outlast this fixture's members, so both must
    // let go of the screen and the session before those are destroyed. The watcher is detached
    // because m_posts, declared after m_session, is destroyed before it.
    void TearDown() override {
        m_game.SetCurrentScreen(nullptr);
        SetSession(nullptr);
        m_session.SetPostWatcher(nullptr);
        CCommandWorld::TearDown();
    }
    // The line's replies.
    FWords Line(const std::string& line) {
        // Counts the replies already there, so that a second call in the same test returns its own
        // replies alone. This holds while the total stays within the 16 lines the console keeps;
        // past that, old lines drop off and the offset no longer fits.
        const size_t before = m_console.GetLines().size();
        RunConsoleWords(m_console, SplitWords(line));
        return FWords(m_console.GetLines().begin() + static_cast<std::ptrdiff_t>(before), m_console.GetLines().end());
    }
    // Splits as the console does with a typed line: it starts with one empty word and opens a new
    // one at every blank. "cash  x" becomes "cash", "" and "x", and an empty line becomes a single
    // empty word, not an empty list.
    static FWords SplitWords(const std::string& line) {
        FWords words{""};
        for (const char c : line) {
            if (c == ' ')
                words.emplace_back();
            else
                words.back() += c;
        }
        return words;
    }

    CSession m_session{"InitialSession", SESSION_MODE_LOCAL, nullptr};
    // Takes the address of m_session, so it must stay declared after it. The clock stands still at
    // 0.
    CKT7Idler m_local{&m_session, [] { return 0.0; }};
    CPostLog m_posts;
    CConsole m_console{nullptr, nullptr};
};

// One line and its whole visible effect: the exact replies in order, and how many commands it
// posts. An empty reply list means the word must stay silent, which is checked as strictly as a
// text.
struct SWordCase {
    const char* name;
    const char* line;
    FWords replies;
    size_t posted;
};

class ConsoleWordTableTest : public ConsoleWordsTest, public ::testing::WithParamInterface<SWordCase> {};

TEST_P(ConsoleWordTableTest, RepliesAndPosts) {
    // The line has to run before the posts are counted. The session is not updated here, so the
    // count covers what the word itself posts and nothing that an executing command might add.
    EXPECT_EQ(Line(GetParam().line), GetParam().replies);
    EXPECT_EQ(m_posts.types.size(), GetParam().posted);
}

// A reply does not imply a post: "fow 3" answers but posts nothing. Guards differ as well, since
// "tech XYZ" answers "Which?" while "tag XYZ" is silent. "view VEL" is refused because SetUp puts
// VEL under a human controller. In "cash  x" the extra words, one of them empty, do not stop the
// cheat.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConsoleWordTableTest,
    ::testing::Values(
        SWordCase{"WindowAlone", "window", {"Valid commands are: open  close"}, 0},
        SWordCase{"WindowOpenWithoutName", "window open", {"Valid commands are: open <windowName> close"}, 0},
        SWordCase{"WindowOther", "window shut", {"Valid commands are: open <windowName> close"}, 0},
        SWordCase{"WindowUnknown", "window open nothing_here", {"Couldn't find that window."}, 0},
        SWordCase{"WindowClose", "window close", {}, 0},
        SWordCase{"ReloadAlone", "reload", {"Valid arguments are: file.gui"}, 0},
        SWordCase{"ReloadMissing", "reload x.gui", {"File interface\\x.gui doesn't exist."}, 0},
        SWordCase{"ReloadFxAlone", "reloadfx", {"Valid arguments are: effect_name"}, 0},
        SWordCase{"ReloadFxMapWithoutMap", "reloadfx map", {"Reload failed"}, 0},
        SWordCase{"ReloadFxUnknown", "reloadfx nothing", {"Reload failed"}, 0},
        SWordCase{"EventAlone", "event", {}, 0},
        SWordCase{"EventUnknown", "event 424242", {"There is no event with ID #424242"}, 0},
        SWordCase{"TagAlone", "tag", {}, 0},
        SWordCase{"TagUnknown", "tag XYZ", {}, 0},
        SWordCase{"TechAlone", "tech", {"Which?"}, 0},
        SWordCase{"TechUnknown", "tech XYZ", {"Which?"}, 0},
        SWordCase{"ViewOfAHuman", "view VEL", {"Which?"}, 0},
        SWordCase{"ViewAlone", "view", {"Which?"}, 0},
        SWordCase{"Cash", "cash", {"Now we have cash!"}, 1},
        SWordCase{"CashInCapitals", "CASH", {}, 0},
        SWordCase{"CashWithAnEmptyWord", "cash  x", {"Now we have cash!"}, 1},
        SWordCase{"Stability", "stability", {"Stability for the people!"}, 1},
        SWordCase{"Prestige", "prestige", {"Glory to us!"}, 1},
        SWordCase{"Spy", "spy", {"Spies added!"}, 1},
        SWordCase{"Diplomat", "diplomat", {"Diplomats added!"}, 1},
        SWordCase{"Missionary", "missionary", {"Missionaries added!"}, 1},
        SWordCase{"Merchant", "merchant", {"Merchants added!"}, 1},
        SWordCase{"Colonist", "colonist", {"Colonists added!"}, 1},
        SWordCase{"NativeOffTheMap", "native 99", {}, 0},
        SWordCase{"NativeAlone", "native", {}, 0},
        SWordCase{"PirateOnLand", "pirate 1", {}, 0},
        SWordCase{"Discover", "discover 3", {"Province discovered."}, 1},
        SWordCase{"UndiscoverAtZero", "undiscover x", {}, 0},
        SWordCase{"RevoltAtSea", "revolt 9", {}, 0},
        SWordCase{"RevoltInNoOnesLand", "revolt 5", {}, 0},
        SWordCase{"RevoltAlone", "revolt", {}, 0},
        SWordCase{"InvestInNoTable", "invest nothing", {"Invalid technology."}, 0},
        SWordCase{"InvestAlone", "invest", {}, 0},
        SWordCase{"MoreHumansAboveTheLimit", "morehumans 101", {}, 0},
        SWordCase{"MoreHumansNone", "morehumans 0", {}, 0},
        SWordCase{"DieOfNoCountry", "die XYZ", {}, 0},
        SWordCase{"KillAdvisorOfNone", "kill_advisor ORM", {}, 0},
        SWordCase{"Fog", "fow 3", {"Fog Of War turned on."}, 0},
        SWordCase{"FogOffTheMap", "fow 0", {}, 0},
        SWordCase{"Crash", "crash", {}, 0},
        SWordCase{"Empty", "", {}, 0},
        SWordCase{"Unknown", "nothing", {}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Pins the complete list and its order, so a word added, removed or moved in the console must be
// changed here too.
TEST_F(ConsoleWordsTest, TheWordsAreComparedInTheirOrder) {
    const FWords expected = {"window", "reload", "reloadinterface", "reloadfx", "event", "tag", "die",
                             "kill_advisor", "view_ai", "view", "tech", "native", "pirate", "cash", "stability",
                             "prestige", "spy", "diplomat", "missionary", "merchant", "colonist", "fow",
                             "discover", "undiscover", "revolt", "invest", "morehumans", "crash", "fullscreen"};
    EXPECT_EQ(GetConsoleWords(), expected);
}

TEST_F(ConsoleWordsTest, CheatsChangeTheGameWhenTheirCommandExecutes) {
    CCountry& vel = Country("VEL");
    const CFixedPoint treasury = vel.GetTreasury();
    Line("cash");
    // Posted, not yet carried out.
    EXPECT_EQ(vel.GetTreasury(), treasury);
    // Executes the posted command. The treasury then rises by 5000000 raw units, which is 5000.000
    // as fixed point counts in thousandths.
    m_session.Update();
    EXPECT_EQ(vel.GetTreasury().GetRaw() - treasury.GetRaw(), 5000000);
    // Still one post after the update: carrying out the cheat posts no further command.
    ASSERT_EQ(m_posts.types.size(), 1u);
    EXPECT_EQ(Line("revolt 1"), FWords{"Revolt created."});
    // view_ai gives no reply, and its flag is already set without another Update, unlike the
    // treasury cheat above.
    EXPECT_EQ(Line("view_ai"), FWords{});
    EXPECT_TRUE(m_game.IsAIViewOn());
}

// Each new player is a command of its own, so "morehumans 3" posts three. After the update they
// sit on machines 10, 11 and 12 under the names "0", "1" and "2"; the ids start at 10 while the
// names count from 0.
TEST_F(ConsoleWordsTest, MoreHumansAddsPlayersNamedByNumber) {
    Line("morehumans 3");
    ASSERT_EQ(m_posts.types.size(), 3u);
    m_session.Update();
    for (int32_t i = 0; i < 3; ++i) {
        const SPlayerInfo* player = m_game.FindPlayerEntry(i + 10);
        ASSERT_NE(player, nullptr) << i;
        EXPECT_EQ(player->name, std::to_string(i));
    }
}

TEST_F(ConsoleWordsTest, TagPostsTheControllerChange) {
    // The reply shows the country's name, not its tag, and comes at once, although the posted
    // change has not been executed.
    EXPECT_EQ(Line("tag ORM"), FWords{"Now Playing - " + Tag("ORM").GetName()});
    EXPECT_EQ(m_posts.types.size(), 1u);
}

// ExecuteLine looks at the current screen's session, so a screen on a host session is put in place
// first. The refusal appears even though this console has no entry box to read from.
TEST_F(ConsoleWordsTest, AHostsGameRefusesTheLineAtTheConsole) {
    CSession host("host", SESSION_MODE_HOST, nullptr);
    CKT7Idler screen(&host, [] { return 0.0; });
    m_game.SetCurrentScreen(&screen);
    m_console.ExecuteLine();
    EXPECT_EQ(m_console.GetLines(), FWords{"No cheats in MP"});
    // The host's screen is a local of this test and is gone before TearDown runs, so the game must
    // not keep pointing at it.
    m_game.SetCurrentScreen(&m_local);
}

// The result is the difference in years plus (month - 1) / 12, in thousandths and cut to whole
// ones. From 1400 to 1410 with month 2 gives 10000 + 83 = 10083; month 0 in the start year gives
// -83, so elapsed time can be slightly negative.
TEST(ConsoleTechReport, ElapsedYearsCountTheMonthFromMinusOne) {
    EXPECT_EQ(GetConsoleTechElapsed(1410, 1400, 2).GetRaw(), 10083);
    EXPECT_EQ(GetConsoleTechElapsed(1400, 1400, 0).GetRaw(), -83);
    EXPECT_EQ(GetConsoleTechElapsed(1400, 1400, 11).GetRaw(), 833);
}

// The actual level shown is level plus investment / cost: level 1 with 250 of 1000 reads 1.25.
// Investment, cost and elapsed are raw thousandths, while the levels are whole numbers.
struct STechCase {
    const char* name;
    std::vector<int32_t> years;
    int32_t startLevel;
    int32_t elapsed;  // thousandths
    int32_t level, investment, cost;
    const char* line;
};

class ConsoleTechLineTest : public ::testing::TestWithParam<STechCase> {};

TEST_P(ConsoleTechLineTest, ShowsExpectedActualAndPercent) {
    const STechCase& c = GetParam();
    SConsoleTechTable table{"land_tech", c.years, c.level, CFixedPoint(c.investment), CFixedPoint(c.cost)};
    EXPECT_EQ(FormatConsoleTechLine(table, c.startLevel, CFixedPoint(1000), CFixedPoint(c.elapsed)), c.line);
}

// The index is the level, so level 1 belongs to 1400. The even steps of 20 years make each year
// worth 0.05 of a level.
const std::vector<int32_t> kTechYears = {1380, 1400, 1420, 1440, 1460};

// MarchOf1410 starts at level 1 and gains 10.083 / 20, so 1.504 is expected; 1.25 / 1.504 is
// 83.1%. Below 75% the figure is red, from 75.0 to 99.0 yellow, at 100 green. Ten years past 1460
// the last step is carried on to 4.500. A start level of 9 is held at the last level, 4. Two
// levels sharing 1400 must not divide by their gap of zero years, nor a cost of 0 by the cost.
// Without levels the line is empty.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConsoleTechLineTest,
    ::testing::Values(
        STechCase{"MarchOf1410", kTechYears, 1, 10083, 1, 250, 1000, "land_tech (1.504) > 1.25 = \xA7Y83.1\xA7Y%"},
        STechCase{"OnTime", kTechYears, 2, 0, 2, 0, 1000, "land_tech (2.000) > 2 = \xA7G100.0\xA7Y%"},
        STechCase{"JustBelowThreeQuarters", kTechYears, 2, 0, 1, 498, 1000, "land_tech (2.000) > 1.498 = \xA7R74.9\xA7Y%"},
        STechCase{"ExactlyThreeQuarters", kTechYears, 2, 0, 1, 500, 1000, "land_tech (2.000) > 1.5 = \xA7Y75.0\xA7Y%"},
        STechCase{"Exactly99", kTechYears, 2, 0, 1, 980, 1000, "land_tech (2.000) > 1.98 = \xA7Y99.0\xA7Y%"},
        STechCase{"PastTheLastYear", kTechYears, 1, 70000, 4, 0, 0, "land_tech (4.500) > 4 = \xA7Y88.9\xA7Y%"},
        STechCase{"StartLevelPastTheTable", kTechYears, 9, 0, 4, 0, 0, "land_tech (4.000) > 4 = \xA7G100.0\xA7Y%"},
        STechCase{"TwoLevelsOfOneYear", {1380, 1400, 1400}, 1, 10000, 1, 0, 1000, "land_tech (2.000) > 1 = \xA7R50.0\xA7Y%"},
        STechCase{"NoLevels", {}, 0, 0, 0, 0, 0, ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
