// The relation rows, their sorted list and the empire's vote box on the
// strip world: VEL (the player's) owns A..C, ORM E..H, TAM D, KAL S... as
// each case sets. The rows' windows come from a headless GUI, the votes go
// to a recording session.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/StandingCommands.h"
#include "country/Country.h"
#include "country/Relation.h"
#include "gui/Button.h"
#include "gui/FixedWindow.h"
#include "gui/InstantTextBox.h"
#include "gui/ScrollingListbox.h"
#include "ingame/HREVoteBox.h"
#include "ingame/RelationEntry.h"
#include "source/commands/CommandWorld.h"
#include "support/RecordingSession.h"

namespace {

// Checks how relation records are sorted, how a row shows a relation, and how the vote box lists
// candidates and casts a vote. The fixture gives land and a capital to three countries and loads
// the window types the rows and the box are built from, so a test only sets relations, creates a
// row or box and reads its widgets back. Sorting is tried on bare record lists first, then through
// the box, whose order depends on the earlier calls of Open and SortByNation. A vote is read back
// as a command from the recording session.
class RelationWorld : public CCommandWorld {
protected:
    void SetUp() override {
        CCommandWorld::SetUp();
        Own("VEL", {1, 2, 3});
        Own("TAM", {4});
        Own("ORM", {5, 6, 7, 8});
        Country("VEL").SetCapitalId(1);
        Country("TAM").SetCapitalId(4);
        Country("ORM").SetCapitalId(5);
        for (const char* tag : {"VEL", "TAM", "ORM"}) Country(tag).UpdateProvinceTotals();
        // Makes VEL the local player's country; the vote posted further down must carry it as the
        // elector.
        m_game.SetCountryController(Tag("VEL"), CONTROLLER_LOCAL_HUMAN);
        m_screen.SetSession(m_session.Get());
        // Only the widgets these tests need are declared. The window names must match those the
        // box and the rows ask for, or there would be no window to read back.
        CInput reader = CInput::Text(
            "guitypes = {\n"
            "  windowType = { name = \"hre_vote_box\" size = { x = 300 y = 300 }\n"
            "    listBoxType = { name = \"domestictext_relationlist\" size = { x = 280 y = 260 } }\n"
            "    guiButtonType = { name = \"cancel\" }\n"
            "    guiButtonType = { name = \"sortby_nation_button\" }\n"
            "    guiButtonType = { name = \"sortby_relation_button\" } }\n"
            "  windowType = { name = \"hre_vote_entry\" size = { x = 260 y = 20 }\n"
            "    guiButtonType = { name = \"hre_vote_shield\" }\n"
            "    instantTextBoxType = { name = \"name\" }\n"
            "    instantTextBoxType = { name = \"value\" } }\n"
            "  windowType = { name = \"domesticpanel_relation_entry\" size = { x = 260 y = 20 }\n"
            "    instantTextBoxType = { name = \"name\" }\n"
            "    instantTextBoxType = { name = \"value\" } }\n"
            "}\n",
            "relations.gui");
        m_screen.GetGui().Read(*reader);
        // Follows Read, which supplies the types, and comes before the first window is created in
        // a test.
        m_screen.GetGui().ResolveTypes();
    }
    void TearDown() override {
        // Windows go first, then the session pointer, and the world last, the reverse of SetUp.
        m_screen.GetGui().DeleteAll();
        m_screen.SetSession(nullptr);
        CCommandWorld::TearDown();
    }
    // The player's relation towards the country, in thousandths.
    static void SetRelation(const char* tag, int32_t raw) {
        // ChangeRelation adds a difference instead of setting a value, so the current value is
        // subtracted first. From 0, a raw 150000 adds 150000 and gives a relation of 150; from
        // -200000, a raw 0 adds 200000.
        const CFixedPoint now = Country("VEL").GetDiplomacyStatus(Tag(tag).GetIndex())->GetValue();
        Country("VEL").ChangeRelation(Tag(tag), CFixedPoint(raw - now.GetRaw()));
    }
    static std::vector<std::string> Tags(const CRelationList& list) {
        std::vector<std::string> tags;
        for (const SRelationRecord& record : list.GetRecords())
            tags.push_back(record.tag.GetText() + ":" + std::to_string(static_cast<int32_t>(record.value)));
        return tags;
    }
    std::vector<std::string> Listed(const CHREVoteBox& box) const {
        std::vector<std::string> tags;
        // The cast is unchecked, so it holds only while the list consists of vote entries alone,
        // with no header or filler row.
        for (CStandardlistboxItem* row : box.GetList()->GetRows())
            tags.push_back(static_cast<CHREVoteEntry*>(row)->GetCandidate().GetText());
        return tags;
    }

    CRecordingSession m_session;
};

void ExpectColour(const CColor& colour, float red, float green, float blue, const char* name) {
    EXPECT_FLOAT_EQ(colour.GetRed(), red) << name;
    EXPECT_FLOAT_EQ(colour.GetGreen(), green) << name;
    EXPECT_FLOAT_EQ(colour.GetBlue(), blue) << name;
    EXPECT_FLOAT_EQ(colour.GetAlpha(), 1.0f) << name;
}

}  // namespace

// KAL goes in twice, at 80 and at -50, and both records stay: the list does not merge by tag. ORM,
// TAM and VEL tie at 10 and must keep that order in both directions; merely reversing the
// ascending list would give VEL, TAM, ORM.
TEST_F(RelationWorld, ValueSortKeepsEqualValuesInInsertionOrderBothWays) {
    struct SCase {
        const char* name;
        bool descending;
        std::vector<std::string> order;
    };
    const SCase cases[] = {
        {"Ascending", false, {"KAL:-50", "ORM:10", "TAM:10", "VEL:10", "KAL:80"}},
        {"Descending", true, {"KAL:80", "ORM:10", "TAM:10", "VEL:10", "KAL:-50"}},
    };
    for (const SCase& c : cases) {
        CRelationList list;
        // The second flag picks the key: false sorts by value, true by name.
        const SRelationSort sort{c.descending, false};
        list.InsertSorted({Tag("ORM"), 10.0f}, sort);
        list.InsertSorted({Tag("KAL"), 80.0f}, sort);
        list.InsertSorted({Tag("TAM"), 10.0f}, sort);
        list.InsertSorted({Tag("KAL"), -50.0f}, sort);
        list.InsertSorted({Tag("VEL"), 10.0f}, sort);
        EXPECT_EQ(Tags(list), c.order) << c.name;
    }
}

TEST_F(RelationWorld, NameSortAscendsOrDescendsAndDescendingPutsANewRecordBeforeAnEqualName) {
    // Every value is 0, so the order can come only from the names. Each tag goes in once, so these
    // lists cannot show a tie; that is why Compare is also asked directly.
    CRelationList up, down;
    for (const char* tag : {"TAM", "ORM", "VEL", "KAL"}) {
        up.InsertSorted({Tag(tag), 0.0f}, {false, true});
        down.InsertSorted({Tag(tag), 0.0f}, {true, true});
    }
    EXPECT_EQ(Tags(up), (std::vector<std::string>{"KAL:0", "ORM:0", "TAM:0", "VEL:0"}));
    EXPECT_EQ(Tags(down), (std::vector<std::string>{"VEL:0", "TAM:0", "ORM:0", "KAL:0"}));
    // By name, a listed equal name compares true when descending, false
    // when not.
    EXPECT_TRUE(CRelationList::Compare({Tag("ORM"), 0.0f}, {Tag("ORM"), 1.0f}, {true, true}));
    EXPECT_FALSE(CRelationList::Compare({Tag("ORM"), 0.0f}, {Tag("ORM"), 1.0f}, {false, true}));
}

TEST_F(RelationWorld, TheRowColoursItsValueFromRedToGreen) {
    struct SCase {
        int32_t relation;
        float red, green, blue;
    };
    // Green is (relation + 200) / 400, red is 1 minus green, and blue is the relation's absolute
    // value / 400. At 100 that is 300 / 400 = 0.75 green, 0.25 red and 100 / 400 = 0.25 blue.
    const SCase cases[] = {{-200, 1.0f, 0.0f, 0.5f}, {0, 0.5f, 0.5f, 0.0f}, {200, 0.0f, 1.0f, 0.5f},
                           {100, 0.25f, 0.75f, 0.25f}};
    for (const SCase& c : cases) {
        SetRelation("ORM", c.relation * 1000);
        // The row is built after the relation is set. The first tag is the country shown, the
        // second the one whose relation towards it is read.
        CRelationEntry row(m_screen, Tag("ORM"), Tag("VEL"));
        ExpectColour(row.GetValueColour(), c.red, c.green, c.blue, std::to_string(c.relation).c_str());
        EXPECT_EQ(row.GetWindow()->GetInstantTextBox("value")->GetText(), std::to_string(c.relation));
        EXPECT_EQ(row.GetWindow()->GetInstantTextBox("name")->GetText(), "@ORM" + Tag("ORM").GetName());
        EXPECT_TRUE(row.OwnsWidget(row.GetWindow()->GetInstantTextBox("name")));
        EXPECT_TRUE(row.OwnsWidget(row.GetWindow()->GetInstantTextBox("value")));
        EXPECT_FALSE(row.OwnsWidget(row.GetWindow()));
    }
}

TEST_F(RelationWorld, TheTooltipShowsTheYearlyChangeAndWhy) {
    struct SCase {
        int32_t monthly;
        const char* shown;
    };
    // The input is a monthly change in thousandths, shown as twelve times that with two decimals:
    // -500 is -0.5 a month and so -6.00, and -1 gives -0.012, shown as -0.01. Zero takes the same
    // prefix as a gain.
    const SCase cases[] = {{-500, "\xA7R-6.00\xA7W"}, {0, "\xA7G" "0.00\xA7W"}, {250, "\xA7G" "3.00\xA7W"},
                           {-1, "\xA7R-0.01\xA7W"}};
    for (const SCase& c : cases) {
        const std::string line = FormatRelationChange(CFixedPoint(c.monthly));
        // Only the end of the line and the blank before it are fixed; the wording ahead is left
        // open. A line shorter than the expected end makes substr throw.
        EXPECT_EQ(line.substr(line.size() - std::string(c.shown).size()), c.shown) << c.monthly;
        EXPECT_EQ(line.substr(0, line.size() - std::string(c.shown).size()).back(), ' ') << c.monthly;
    }
    CRelationEntry row(m_screen, Tag("ORM"), Tag("VEL"));
    STooltipData tooltip;
    row.GetTooltip(tooltip);
    // The expected strings are asked of the country itself, so this checks that the row reads
    // VEL's side towards ORM, not the numbers.
    EXPECT_EQ(tooltip.header, FormatRelationChange(Country("VEL").GetMonthlyRelationChange(Tag("ORM"))));
    EXPECT_EQ(tooltip.text, Country("VEL").GetRelationChangeText(Tag("ORM")));
}

TEST_F(RelationWorld, TheVoteBoxListsTheCandidatesAndVotesOnce) {
    SetRelation("ORM", 150000);
    // 12.999 tells cutting from rounding: the row must read 12, not 13.
    SetRelation("TAM", 12999);
    CHREVoteBox box(m_screen);
    ASSERT_NE(box.GetWindow(), nullptr);
    EXPECT_FALSE(box.IsOpen());
    box.Open();
    EXPECT_TRUE(box.IsOpen());
    // KAL holds no province; by relation, descending, VEL itself at 0.
    EXPECT_EQ(Listed(box), (std::vector<std::string>{"ORM", "TAM", "VEL"}));
    // A copy of the row pointers, used only until the next Open; later checks fetch the rows
    // again.
    const std::vector<CStandardlistboxItem*> rows = box.GetList()->GetRows();
    auto* tam = static_cast<CHREVoteEntry*>(rows[1]);
    EXPECT_EQ(tam->GetWindow()->GetInstantTextBox("value")->GetText(), "12");
    EXPECT_EQ(tam->GetShield()->GetName(), "TAM");
    // The shield button is named after the candidate's tag instead of its type, and its value is
    // the tag's index.
    EXPECT_EQ(tam->GetShield()->GetValue(), Tag("TAM").GetIndex());
    auto* self = static_cast<CHREVoteEntry*>(rows[2]);
    // VEL's row about itself shows a dash and plain green, not the (0.5, 0.5, 0) that a relation
    // of 0 gives an ordinary row.
    EXPECT_EQ(self->GetWindow()->GetInstantTextBox("value")->GetText(), "-");
    ExpectColour(self->GetValueColour(), 0.0f, 1.0f, 0.0f, "self");
    // Each further open reverses the relation order.
    box.Open();
    EXPECT_EQ(Listed(box), (std::vector<std::string>{"VEL", "TAM", "ORM"}));
    // The nation sort: descending first, then ascending.
    box.SortByNation();
    EXPECT_EQ(Listed(box), (std::vector<std::string>{"VEL", "TAM", "ORM"}));
    box.SortByNation();
    EXPECT_EQ(Listed(box), (std::vector<std::string>{"ORM", "TAM", "VEL"}));

    // After the ascending sort index 1 is TAM. The vote must both post the command and close the
    // box.
    static_cast<CHREVoteEntry*>(box.GetList()->GetRows()[1])->OnVote();
    const std::vector<CCastElectoralVoteCommand*> votes = m_session.GetPostedOf<CCastElectoralVoteCommand>();
    ASSERT_EQ(votes.size(), 1u);
    EXPECT_EQ(votes[0]->GetElector(), Tag("VEL"));
    EXPECT_EQ(votes[0]->GetCandidate(), Tag("TAM"));
    EXPECT_FALSE(box.IsOpen());
}

TEST_F(RelationWorld, TheVoteBoxSkipsThePreferredEmperorAndUndiscoveredCapitals) {
    Country("VEL").SetPreferredEmperor(Tag("ORM"));
    CHREVoteBox box(m_screen);
    box.Open();
    // Equal relations keep the database's order.
    EXPECT_EQ(Listed(box), (std::vector<std::string>{"VEL", "TAM"}));
    // An empty tag clears the preference, so ORM can be listed again and the discovery rule alone
    // decides what follows.
    Country("VEL").SetPreferredEmperor(CCountryTag());
    // Under the discovery rule a capital VEL has not seen keeps its country
    // out.
    m_game.GetGamePlaySettings().SetDiscovery(true);
    // Provinces 1 and 5 are the capitals of VEL and ORM. TAM's capital, 4, stays undiscovered, so
    // TAM drops out.
    P(1).Discover(Tag("VEL"), m_game.GetCurrentDate(), false, false);
    P(5).Discover(Tag("VEL"), m_game.GetCurrentDate(), false, false);
    // The sort gathers the candidates anew instead of reordering the rows: ORM returns and TAM
    // leaves without another Open.
    box.SortByNation();
    EXPECT_EQ(Listed(box), (std::vector<std::string>{"VEL", "ORM"}));
    m_game.GetGamePlaySettings().SetDiscovery(false);
    box.SortByNation();
    EXPECT_EQ(Listed(box), (std::vector<std::string>{"ORM", "TAM", "VEL"}));
}
