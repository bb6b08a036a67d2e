// The set-up screen's parts that need no window: the bookmarks file and its
// text form, the date buttons and the start-date clamp, the gameplay
// options' arrows, the shields' places, the panel's frames, ruler and
// status, and whether the game may start.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/SetupCommands.h"
#include "country/Country.h"
#include "data/Keywords.h"
#include "frontend/Bookmark.h"
#include "frontend/GameSetupOption.h"
#include "frontend/GameSetupRules.h"
#include "rules/Settings.h"
#include "ostrevainelib/data/DataTestSupport.h"
#include "ostrevainelib/text/TextTestSupport.h"
#include "source/commands/CommandWorld.h"
#include "support/BlobString.h"
#include "support/LogCapture.h"
#include "support/RoundTrip.h"

namespace {

// Columns are a key and its English text, after a header row. Only BM_A has a _DESC row, so a
// bookmark's description can be tested apart from its name.
constexpr const char* kBookmarkTexts =
    "CODE;ENGLISH;\r\nBM_A;The First;\r\nBM_A_DESC;Two crowns;\r\nBM_B;The Second;\r\nBM_C;The Third;\r\n";

class BookmarkFileTest : public CCommandWorld {
protected:
    // The text is parsed as if it came from bookmarks.txt. The list comes back even after a faulty
    // entry, so a test can look at what was read before the fault.
    std::vector<CBookmark> ReadFile(const std::string& text) {
        std::vector<CBookmark> list;
        CInput input = CInput::Text(text, "bookmarks.txt");
        ReadBookmarkFile(list, *input);
        return list;
    }
    // The countries as plain tag texts in the bookmark's own order, so one comparison covers both
    // the choice and the order of them.
    static std::vector<std::string> Tags(const CBookmark& bookmark) {
        std::vector<std::string> tags;
        for (const CCountryTag& tag : bookmark.GetCountries()) tags.push_back(tag.GetText());
        return tags;
    }
    // Keeps the texts of one log channel in the order logged. Lines of other channels would
    // otherwise upset the tests that compare the whole list.
    static std::vector<std::string> ErrorTexts(const CLogCapture& log) {
        std::vector<std::string> lines;
        for (const SCapturedLogLine& line : log.Lines())
            if (line.channel == 0x10003) lines.push_back(line.text);
        return lines;
    }
    // Built anew with the fixture for every test, after the CCommandWorld base and before SetUp.
    // The texts are given for the language set at that moment, since names are compared as shown
    // texts and not as keys.
    CScopedTextDatabase m_bookmarkTexts{kBookmarkTexts, GetSettings().GetLanguage()};
};

TEST_F(BookmarkFileTest, EntriesReadInFileOrderWithTheirKeysTextsDatesAndCountries) {
    // The three entries differ on purpose: a has all its fields, b gives its date before the name
    // and then again, and c has nothing but an empty name. The tag "orm" is in small letters and
    // must come out as ORM, and the month in "1470.jun.2" is a word that must come out as 6.
    const auto list = ReadFile(
        "a = { name = \"BM_A\" desc = \"BM_A_DESC\" date = \"1450.3.9\" country = \"VEL\" country = \"orm\" }\r\n"
        "b = { date = \"1460.1.1\" name = \"BM_B\" date = \"1470.jun.2\" }\r\n"
        "c = { name = \"\" }\r\n");
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].GetNameKey(), "BM_A");
    EXPECT_EQ(list[0].GetName(), "The First");
    EXPECT_EQ(list[0].GetDescriptionKey(), "BM_A_DESC");
    EXPECT_EQ(list[0].GetDescription(), "Two crowns");
    EXPECT_EQ(list[0].GetDate().ToString(), "1450.3.9");
    EXPECT_EQ(Tags(list[0]), (std::vector<std::string>{"VEL", "ORM"}));
    // A repeated date replaces the earlier one; no desc keeps it empty.
    EXPECT_EQ(list[1].GetDate().ToString(), "1470.6.2");
    EXPECT_EQ(list[1].GetDescription(), "");
    // An empty name keeps an empty name and key; no date keeps the default.
    EXPECT_EQ(list[2].GetName(), "");
    // The key is checked beside the name because two different faults are possible here: a wrong
    // text looked up for an empty key, or a key made up for it.
    EXPECT_EQ(list[2].GetNameKey(), "");
    EXPECT_EQ(list[2].GetDate().ToString(), GetDefaultDate().ToString());
}

// A bad country costs the bookmark that one country and nothing more: TAM stands after both bad
// tags and is still read. The messages name the bookmark by its shown name, The First, and not by
// its key BM_A.
TEST_F(BookmarkFileTest, AnUnknownTagAndThePlaceholderAreLoggedAndLeftOut) {
    CLogCapture log;
    const auto list = ReadFile("a = { name = \"BM_A\" country = \"QQQ\" country = \"XXX\" country = \"TAM\" }\r\n");
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(Tags(list[0]), (std::vector<std::string>{"TAM"}));
    EXPECT_EQ(ErrorTexts(log), (std::vector<std::string>{"Bad tag QQQ in bookmark The First\n",
                                                         "Bad tag XXX in bookmark The First\n"}));
}

// The unknown word colour in c ends the reading. The list then holds a and b, so its size is 2,
// and the well-formed d after the fault is not reached.
TEST_F(BookmarkFileTest, TheFirstFaultyEntryEndsTheReadingAndKeepsTheEntriesBeforeIt) {
    CLogCapture log;
    const auto list = ReadFile("a = { name = \"BM_A\" }\r\nb = { name = \"BM_B\" }\r\n"
                               "c = { name = \"BM_C\" colour = red }\r\nd = { name = \"BM_A\" }\r\n");
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1].GetName(), "The Second");
    const auto errors = ErrorTexts(log);
    ASSERT_FALSE(errors.empty());
    // Only the last message is compared, as the parser may log its own lines about the fault
    // before this closing one.
    EXPECT_EQ(errors.back(), "Failed to read bookmarkfile.\n");
}

// A bookmark is written with its text keys and not with the looked-up texts. The reader looks the
// texts up again, which is why the name and the description are both right after the round trip.
TEST_F(BookmarkFileTest, WrittenAsKeysAndReadBackTheSameInBothForms) {
    const auto list = ReadFile("a = { name = \"BM_A\" desc = \"BM_A_DESC\" date = \"1450.3.9\" country = \"VEL\" "
                               "country = \"KAL\" }\r\n");
    ASSERT_EQ(list.size(), 1u);
    const CBookmark& bookmark = list[0];
    const std::string text = WriteText(bookmark);
    EXPECT_NE(text.find("\"BM_A\""), std::string::npos) << text;
    EXPECT_EQ(text.find("The First"), std::string::npos) << text;
    ExpectRewrittenUnchanged(bookmark, [] { return std::make_unique<CBookmark>(); });
    // The text form and the binary form go through the same checks. A field written in one form
    // but lost in the other fails here, and the fresh CBookmark of each round keeps the first
    // round from hiding it.
    for (const bool binary : {false, true}) {
        CBookmark read;
        CInput input = CInput::Of(WriteToBlob(bookmark, binary), binary);
        read.Read(*input);
        EXPECT_TRUE(input->HasNoErrors()) << input->GetErrorText();
        EXPECT_EQ(read.GetNameKey(), "BM_A");
        EXPECT_EQ(read.GetName(), "The First");
        EXPECT_EQ(read.GetDescription(), "Two crowns");
        EXPECT_EQ(read.GetDate(), bookmark.GetDate());
        EXPECT_EQ(Tags(read), (std::vector<std::string>{"VEL", "KAL"}));
    }
}

// The command is written in the binary form and read into an empty command, as a receiver would
// do. Name, date and country must all come from the bytes, because the second command shares
// nothing with the first.
TEST_F(BookmarkFileTest, TheSelectCommandCarriesTheBookmarkToAnotherMachine) {
    const auto list = ReadFile("a = { name = \"BM_A\" date = \"1460.2.1\" country = \"ORM\" }\r\n");
    ASSERT_EQ(list.size(), 1u);
    CSelectBookmark command(list[0]);
    CSelectBookmark read;
    CInput input = CInput::Of(WriteToBlob(command, true), true);
    read.Read(*input);
    EXPECT_TRUE(input->HasNoErrors()) << input->GetErrorText();
    EXPECT_EQ(read.GetBookmark().GetName(), "The First");
    EXPECT_EQ(read.GetBookmark().GetDate().ToString(), "1460.2.1");
    EXPECT_EQ(Tags(read.GetBookmark()), (std::vector<std::string>{"ORM"}));
}

// --- the date buttons --------------------------------------------------------------------------------------

struct SDateCase {
    // The button's name in kDateButtonNames; its position there is the index given to
    // StepStartDate.
    const char* button;
    const char* from;
    // The date expected after one press.
    const char* stepped;
};

// The three year buttons step by 100, 10 and 1 years, and months and days carry over into the
// year. In the last case 1450.3.31 goes to the 31st of April, which has 30 days, so the date comes
// out as 1450.5.1.
TEST(GameSetupDateTest, EachButtonStepsTheDateItsWay) {
    const SDateCase cases[] = {
        {"year_up1", "1450.3.9", "1550.3.9"},   {"year_down1", "1450.3.9", "1350.3.9"},
        {"year_up2", "1450.3.9", "1460.3.9"},   {"year_down2", "1450.3.9", "1440.3.9"},
        {"year_up3", "1450.3.9", "1451.3.9"},   {"year_down3", "1450.3.9", "1449.3.9"},
        {"month_up", "1450.12.20", "1451.1.20"}, {"month_down", "1450.1.20", "1449.12.20"},
        {"day_up", "1450.12.31", "1451.1.1"},   {"day_down", "1450.3.1", "1450.2.28"},
        // A month keeps the day: the 31st on into a month of 30 days.
        {"month_up", "1450.3.31", "1450.5.1"},
    };
    for (const SDateCase& c : cases) {
        size_t index = 0;
        while (index < kDateButtonNames.size() && std::string(kDateButtonNames[index]) != c.button) ++index;
        // A name not found leaves index at the size of the list. The test must stop there, because
        // StepStartDate takes such an index without complaint and returns the date unchanged.
        ASSERT_LT(index, kDateButtonNames.size()) << c.button;
        EXPECT_EQ(StepStartDate(CKT7Date(c.from), index).ToString(), CKT7Date(c.stepped).ToString())
            << c.button << " from " << c.from;
    }
    // One past the last button is not a button, so the date stays as it was.
    EXPECT_EQ(StepStartDate(CKT7Date("1450.3.9"), kDateButtonNames.size()), CKT7Date("1450.3.9"));
}

// Both ends belong to the range. The day before the earliest, 1411.3.31, moves up to 1411.4.1, the
// day after the latest, 1711.1.2, moves back to 1711.1.1, and a date between them is returned
// untouched.
TEST(GameSetupDateTest, TheClampTakesTheNearestEndOfTheRange) {
    const CKT7Date earliest("1411.4.1");
    const CKT7Date latest("1711.1.1");
    EXPECT_EQ(ClampStartDate(CKT7Date("1399.1.1"), earliest, latest), earliest);
    EXPECT_EQ(ClampStartDate(CKT7Date("1411.3.31"), earliest, latest), earliest);
    EXPECT_EQ(ClampStartDate(CKT7Date("1411.4.1"), earliest, latest), earliest);
    EXPECT_EQ(ClampStartDate(CKT7Date("1600.5.5"), earliest, latest), CKT7Date("1600.5.5"));
    EXPECT_EQ(ClampStartDate(CKT7Date("1711.1.2"), earliest, latest), latest);
    // A hundred years up from less than a century before the end: the end.
    EXPECT_EQ(ClampStartDate(StepStartDate(CKT7Date("1650.1.1"), 0), earliest, latest), latest);
}

// --- the gameplay options ----------------------------------------------------------------------------------

TEST(GameSetupOptionTest, ArrowsWrapAndTheReversedOptionsStepTheOtherWay) {
    const auto& table = GetGameSetupOptionTable();
    ASSERT_EQ(table.size(), 14u);
    // Builds an option from its table row as the screen would have it, then puts it on the start
    // index. SetIndex keeps an index outside the values as it is, which the cases starting from 7,
    // -5 and -1 need.
    const auto option = [&](size_t index, int32_t start) {
        CGameSetupOption made(table[index].nameKey);
        for (const char* key : table[index].valueKeys) made.AddValue(key);
        made.SetIndex(start);
        return made;
    };
    // The step that the prev arrow sends: -1, or 1 for a reversed option. The next arrow sends the
    // opposite. For inflation, option 6, prev from 0 steps by 1 to index 1, and next steps by -1
    // and wraps to the last index, 2.
    const auto prev = [&](size_t index) { return table[index].reversed ? 1 : -1; };
    struct SCase {
        size_t option;
        int32_t start;
        // True for the next arrow, false for the prev arrow.
        bool next;
        // The index expected after the step; text below is the value shown for it.
        int32_t index;
        const char* text;
    };
    const SCase cases[] = {
        {5, 1, true, 0, "GO_NORMAL"},       // missionarie_next on GO_FREE
        {5, 1, false, 0, "GO_NORMAL"},      // missionarie_prev wraps from 1
        {6, 0, false, 1, "GO_FROM_GOLD"},   // inflation_prev from GO_NORMAL
        {6, 0, true, 2, "GO_NONE"},         // inflation_next from GO_NORMAL
        {8, 4, true, 0, "very easy"},       // difficulty_next from very hard
        {8, 0, false, 4, "very hard"},      // difficulty_prev from very easy
        {9, 2, false, 0, "GO_NORMAL"},      // aiaggressiveness_prev from GO_HIGH
        {12, 0, true, 1, "GO_FREE"},        // spy_next from GO_NORMAL (minus one, wrapped)
        // An index outside the values: plus gives 0, minus from below 0 the last.
        {0, 7, true, 0, "GO_NORMAL"},
        {0, -5, false, 2, "GO_EVENT"},
        {0, -1, true, 0, "GO_NORMAL"},
    };
    for (const SCase& c : cases) {
        CGameSetupOption made = option(c.option, c.start);
        // The case names the arrow and not the sign, so a wrong reversed flag in the table shows
        // up here as a wrong index.
        made.Step(c.next ? -prev(c.option) : prev(c.option));
        EXPECT_EQ(made.GetIndex(), c.index) << table[c.option].box << " from " << c.start;
        EXPECT_EQ(made.GetValueText(), c.text) << table[c.option].box;
    }
    // No text for an index outside the values; no values at all: -1 and 0.
    EXPECT_EQ(option(0, 3).GetValueText(), "");
    CGameSetupOption empty("none");
    // With no values the last index is 0 - 1 = -1, so a step down lands there, and a step up from
    // -1 gives 0. Neither step may divide by the number of values.
    empty.Step(-1);
    EXPECT_EQ(empty.GetIndex(), -1);
    empty.Step(1);
    EXPECT_EQ(empty.GetIndex(), 0);
}

// --- shields and the panel ---------------------------------------------------------------------------------

TEST(GameSetupShieldTest, TheRowSpacingHalvesToKeepTheRowNarrow) {
    // Pairs of shield count and expected spacing, starting from a spacing of 40. The spacing is
    // halved while the row is too wide: 6 x 40 = 240 stays, 7 x 40 = 280 becomes 7 x 20. Further
    // on, 25 x 10 = 250 stays and 26 x 10 = 260 is halved again.
    const std::pair<int32_t, int32_t> forty[] = {{0, 40}, {6, 40}, {7, 20}, {12, 20}, {13, 10}, {25, 10}, {26, 5}, {51, 5}};
    for (const auto& [count, spacing] : forty) EXPECT_EQ(ShieldRowSpacing(40, count), spacing) << count;
    // 200 shields at 3 would take 600; half of 3 in whole numbers is 1, and 200 fits.
    EXPECT_EQ(ShieldRowSpacing(3, 200), 1);
    // No spacing at all stays none (no division by it).
    EXPECT_EQ(ShieldRowSpacing(0, 5), 0);
    // Even at 1 the row of 500 is too wide, but the halving stops there. A spacing of 0 would put
    // all the shields on one spot.
    EXPECT_EQ(ShieldRowSpacing(1, 500), 1);
}

TEST(GameSetupShieldTest, BookmarkShieldsCentreAndPanelRowsEndByTheRightEdge) {
    // Three of 40 on a 1024 screen from 0: 512 - 60.
    EXPECT_EQ(BookmarkShieldsX(0, 1024, 40, 3), 452);
    // The row is 3 x 33 = 99 wide and half of it in whole numbers is 49. The left edge of -10 is
    // added once, which gives 453.
    EXPECT_EQ(BookmarkShieldsX(-10, 1024, 33, 3), -10 + 512 - 49);
    // With no shields there is no half to take off, and the result is the middle of the screen.
    EXPECT_EQ(BookmarkShieldsX(0, 1024, 40, 0), 512);
    // The panel's rows use the whole width, the row's half taken off.
    EXPECT_EQ(PanelShieldsX(-300, 1024, 20, 7), -300 + 1024 - 70);
    // The half row is 3 x 5 = 15 halved to 7, again rounded down, so the result is 717.
    EXPECT_EQ(PanelShieldsX(-300, 1024, 5, 3), -300 + 1024 - 7);
}

// The frames are sixths of 100 rounded down: rating 1 gives 16 and rating 4 gives 66. The ruler's
// text is the title, a blank and the name as long as they fit in 32 characters.
TEST(GameSetupPanelTest, DifficultyFramesAndTheRulerText) {
    const int32_t frames[] = {16, 33, 50, 66, 83, 100};
    for (int32_t rating = 1; rating <= 6; ++rating) EXPECT_EQ(DifficultyFrame(rating), frames[rating - 1]);
    const std::string title = "Grand Duke";
    // 32 characters in full, 33 the name alone.
    const std::string name21(21, 'n');
    const std::string name22(22, 'n');
    EXPECT_EQ(RulerText(title, name21), title + " " + name21);
    // Guards the example itself: 10 for the title, 1 for the blank and 21 for the name make 32.
    // Without it a changed title could move the test off the limit unnoticed.
    EXPECT_EQ((title + " " + name21).size(), 32u);
    EXPECT_EQ(RulerText(title, name22), name22);
}

// Adds nothing of its own; it is there so that Tag() finds the world's countries.
class GameSetupRelationsTest : public CCommandWorld {};

// PanelStatusKey returns the status and writes the country above into lord. With neither relation
// set, lord stays invalid. The senior is still ORM when the overlord TAM is added, so the last two
// checks show that being a vassal outranks the union.
TEST_F(GameSetupRelationsTest, AVassalInAUnionNamesItsOverlordAndTheLaterStatusWins) {
    SPanelRelations relations;
    CCountryTag lord;
    EXPECT_STREQ(PanelStatusKey(relations, lord), "INDEPENDANT");
    EXPECT_FALSE(lord.IsValid());
    relations.senior = Tag("ORM");
    EXPECT_STREQ(PanelStatusKey(relations, lord), "UNION_SUBJECT");
    EXPECT_EQ(lord, Tag("ORM"));
    relations.overlord = Tag("TAM");
    EXPECT_STREQ(PanelStatusKey(relations, lord), "VASSAL_SUBJECT");
    EXPECT_EQ(lord, Tag("TAM"));
}

// --- may the game start ------------------------------------------------------------------------------------

class GameSetupStartTest : public CCommandWorld {
protected:
    // VEL and ORM get land and KAL gets none, which makes KAL the country that cannot be played.
    // The totals are updated after the ownership is set, KAL's too, so that they agree with it.
    void SetUp() override {
        CCommandWorld::SetUp();
        Own("VEL", {1, 2});
        Own("ORM", {3});
        Country("VEL").UpdateProvinceTotals();
        Country("ORM").UpdateProvinceTotals();
        Country("KAL").UpdateProvinceTotals();
    }
    // Adds a player by machine id. A null tag leaves the player without a country, which is the
    // state before a choice is made.
    void Seat(const char* name, int32_t machine, const char* tag) {
        m_game.AddPlayer(name, machine);
        if (tag) m_game.FindPlayer(machine).tag = Tag(tag);
    }
    // $TAG$ in NOT_EXIST is filled with the country's name, so for KAL the tooltip reads "Kaland
    // owns nothing".
    CScopedTextDatabase m_startTexts{"CODE;ENGLISH;\r\nMP_FEW_PLAYERS;Few;\r\nNOT_SELECT;Choose;\r\n"
                                "NOT_EXIST;$TAG$ owns nothing;\r\nKAL;Kaland;\r\n",
                                GetSettings().GetLanguage()};
};

TEST_F(GameSetupStartTest, EveryPlayerNeedsACountryThatOwnsLand) {
    // With no players the game may not start, yet the tooltip gives no reason.
    EXPECT_FALSE(CanStartGame(m_game, false, false));
    EXPECT_EQ(PlayButtonTooltip(m_game, false), "");
    Seat("A", 1, nullptr);
    EXPECT_FALSE(CanStartGame(m_game, false, false));
    EXPECT_EQ(PlayButtonTooltip(m_game, false), "Choose");
    // A country has been chosen now, so the reason changes from the missing choice to the missing
    // land.
    m_game.FindPlayer(1).tag = Tag("KAL");
    EXPECT_FALSE(CanStartGame(m_game, false, false));
    EXPECT_EQ(PlayButtonTooltip(m_game, false), "Kaland owns nothing");
    m_game.FindPlayer(1).tag = Tag("VEL");
    EXPECT_TRUE(CanStartGame(m_game, false, false));
    EXPECT_EQ(PlayButtonTooltip(m_game, false), "");
    // A transfer running holds it back.
    EXPECT_FALSE(CanStartGame(m_game, false, true));
}

TEST_F(GameSetupStartTest, AMultiplayerGameNeedsTwoPlayersFirst) {
    Seat("A", 1, nullptr);
    // Fewer than two comes before the missing country.
    EXPECT_EQ(PlayButtonTooltip(m_game, true), "Few");
    // The player is in order now, and the number of players alone holds the game back.
    m_game.FindPlayer(1).tag = Tag("VEL");
    EXPECT_FALSE(CanStartGame(m_game, true, false));
    Seat("B", 2, "ORM");
    EXPECT_TRUE(CanStartGame(m_game, true, false));
    // The first player in list order that fails names the reason.
    Seat("C", 3, nullptr);
    // Two players fail at once here: machine 2 on a country without land and machine 3 without a
    // country. The tooltip speaks of machine 2, which was seated first.
    m_game.FindPlayer(2).tag = Tag("KAL");
    EXPECT_EQ(PlayButtonTooltip(m_game, true), "Kaland owns nothing");
    EXPECT_FALSE(CanStartGame(m_game, true, false));
}

}  // namespace
