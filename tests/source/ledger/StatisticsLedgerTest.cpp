// The ledger window over the in-game screen: opening on the remembered page
// with the game paused, the page turns and category buttons, closing with
// the page remembered, and the sort memory across page turns and refreshes.
#include "source/ledger/LedgerFixture.h"

#include <fstream>

namespace {

using LedgerWindowTest = LedgerFixture;

TEST_F(LedgerWindowTest, TheFirstOpeningShowsPageZeroPausedWithItsTitleHeadersAndNumber) {
    ASSERT_FALSE(m_screen->IsPaused());
    CStatisticsLedger& ledger = Open(-1);
    EXPECT_TRUE(m_screen->IsPaused()) << "a running single-player game stands while the ledger is open";
    EXPECT_EQ(ledger.GetCurrentPage(), 0);
    EXPECT_TRUE(Window().IsVisible());
    EXPECT_EQ(Text("header"), "Country comparison");
    EXPECT_EQ(Text("page_number"), "1");
    EXPECT_EQ(Headers(), (std::vector<std::string>{"Country", "Prestige", "Stability", "Inflation", "Income",
                                                   "Trade eff.", "Prod. eff."}));
    ASSERT_NE(Table(), nullptr);
    EXPECT_TRUE(Table()->IsVisible());
    EXPECT_FALSE(Shown("ledger_overlay_small"));
    EXPECT_FALSE(Shown("checkbox_autosend"));
    EXPECT_FALSE(Shown("textbox_autosend")) << "the box's label belongs to the trade page too";
    EXPECT_FALSE(Window().GetSubWindow("graph_background")->IsVisible());
    EXPECT_FALSE(Window().GetSubWindow("no_graph_data")->IsVisible());
    // The legend entries' template stands inside the graph part, never shown
    // by itself.
    ASSERT_NE(Window().GetSubWindow("graph_background")->GetSubWindow("graph_entry"), nullptr);
    EXPECT_FALSE(Window().GetSubWindow("graph_background")->GetSubWindow("graph_entry")->IsVisible());
}

// A page outside the thirty builds nothing: the common state shows.
TEST_F(LedgerWindowTest, APageOutsideTheThirtyOpensOnTheCommonState) {
    CStatisticsLedger& ledger = Open(30);
    EXPECT_EQ(ledger.GetCurrentPage(), 30);
    EXPECT_EQ(Text("page_number"), "31");
    EXPECT_EQ(Table(), nullptr);
    EXPECT_TRUE(Window().IsVisible());
    EXPECT_TRUE(Shown("ledger_overlay"));
    EXPECT_FALSE(Shown("ledger_overlay_small"));
    EXPECT_FALSE(Window().GetSubWindow("graph_background")->IsVisible());
    EXPECT_FALSE(Window().GetSubWindow("no_graph_data")->IsVisible());
}

// The building page opens under the small overlay alone: the window's
// showing leaves the page's choice of overlays.
TEST_F(LedgerWindowTest, TheBuildingPageOpensUnderTheSmallOverlay) {
    Open(10);
    EXPECT_FALSE(Shown("ledger_overlay"));
    EXPECT_TRUE(Shown("ledger_overlay_small"));
    EXPECT_FALSE(Shown("checkbox_autosend"));
    Press("next_button");
    EXPECT_TRUE(Shown("ledger_overlay"));
    EXPECT_FALSE(Shown("ledger_overlay_small"));
}

TEST_F(LedgerWindowTest, TheButtonsTurnThePagesRoundAndTheCategoriesOpenTheirPages) {
    struct SCase {
        int32_t from;
        const char* button;
        int32_t to;
    };
    const SCase cases[] = {
        {29, "next_button", 0},
        {0, "previous_button", 29},
        {4, "next_button", 5},
        {4, "previous_button", 3},
        {3, "ledger_national_stastistics", 8},
        {3, "ledger_national_comparison", 0},
        {3, "ledger_economics", 20},
        {3, "ledger_military_statistics", 16},
        {3, "ledger_relations", 27},
    };
    Open(0);
    for (const SCase& c : cases) {
        Ledger().BuildLedgerPage(c.from);
        Press(c.button);
        EXPECT_EQ(Ledger().GetCurrentPage(), c.to) << c.button << " from " << c.from;
        EXPECT_EQ(Text("page_number"), std::to_string(c.to + 1)) << c.button << " from " << c.from;
    }
    // A page outside the thirty shows the common state: no table, the large
    // overlay.
    Ledger().BuildLedgerPage(-1);
    EXPECT_EQ(Table(), nullptr);
    EXPECT_TRUE(Shown("ledger_overlay"));
    // Back on page 0 its table is built and shown again.
    Press("next_button");
    ASSERT_NE(Table(), nullptr);
    EXPECT_TRUE(Table()->IsVisible());
    EXPECT_EQ(Text("header"), "Country comparison");
}

TEST_F(LedgerWindowTest, ClosingRemembersThePageAndTheNextOpeningShowsIt) {
    Open(-1);
    Press("next_button");
    Press("next_button");
    Press("close_button");
    EXPECT_NE(m_screen->GetLedger(), nullptr) << "the ledger goes at the frame's end, not at once";
    EXPECT_TRUE(m_screen->IsLedgerCloseRequested());
    Frame();
    EXPECT_EQ(m_screen->GetLedger(), nullptr);
    EXPECT_FALSE(m_screen->IsPaused()) << "the pause the ledger made ends with it";
    EXPECT_EQ(m_screen->GetLedgerPage(), 2);

    EXPECT_EQ(Open(-1).GetCurrentPage(), 2);
    Press("previous_button");
    // A second opening is a close request with the page shown.
    m_screen->OnLedgerButton();
    Frame();
    EXPECT_EQ(m_screen->GetLedger(), nullptr);
    EXPECT_EQ(m_screen->GetLedgerPage(), 1);
    // A page asked for replaces the remembered one.
    EXPECT_EQ(Open(12).GetCurrentPage(), 12);
}

TEST_F(LedgerWindowTest, AHeaderSortIsRememberedForThePageAcrossTurnsRefreshesAndOpenings) {
    Open(0);
    const std::vector<std::string> byName = FirstColumn();
    ASSERT_GE(byName.size(), 3u);
    EXPECT_TRUE(std::is_sorted(byName.begin(), byName.end())) << "the first opening sorts by name, ascending";
    EXPECT_EQ(State().GetLedgerSortColumn(0), "");

    ClickHeader(0);
    const std::vector<std::string> descending = FirstColumn();
    EXPECT_EQ(descending, std::vector<std::string>(byName.rbegin(), byName.rend()));
    EXPECT_EQ(State().GetLedgerSortColumn(0), "Country");
    EXPECT_FALSE(State().IsLedgerSortAscending(0));

    Press("next_button");
    Press("previous_button");
    EXPECT_EQ(FirstColumn(), descending) << "turning away and back keeps the sort";
    Ledger().Refresh();
    EXPECT_EQ(FirstColumn(), descending) << "a refresh keeps it";
    EXPECT_EQ(Model()->GetSortKey(), "Country");
    EXPECT_FALSE(Model()->IsAscending());

    m_screen->OnLedgerButton();
    Frame();
    Open(0);
    EXPECT_EQ(FirstColumn(), descending) << "so does a new opening";

    ClickHeader(0);
    EXPECT_EQ(FirstColumn(), byName);
    EXPECT_TRUE(State().IsLedgerSortAscending(0));
}

}  // namespace

namespace {

using LedgerRefreshTest = LedgerFixture;

// A table area of 150: four rows below the header, fewer than the five
// countries.
TEST_F(LedgerRefreshTest, ARefreshKeepsTheScrollPositionAndTheSort) {
    {
        std::ofstream file("ledger_short.gui", std::ios::binary);
        file << "guiTypes = {\r\n    positionType = {\r\n        name = \"ledger_LR\"\r\n"
                "        position = { x = 640 y = 150 }\r\n    }\r\n}\r\n";
    }
    ASSERT_TRUE(m_screen->GetGui().ReadFile("ledger_short.gui"));
    Open(0);
    ASSERT_EQ(Table()->GetVisibleRows(), 4);
    ASSERT_GT(static_cast<int32_t>(Model()->GetRowCount()), Table()->GetVisibleRows());
    ClickHeader(2);
    const std::vector<std::string> sorted = FirstColumn();
    Table()->GetScrollbar()->SetValue(1.0f, true);
    Frame();
    const std::vector<std::string> scrolled = FirstColumn();
    ASSERT_FALSE(scrolled.empty());
    ASSERT_EQ(scrolled.front(), sorted[1]);

    Ledger().Refresh();
    Frame();
    EXPECT_EQ(Table()->GetScrollbar()->GetValue(), 1000);
    EXPECT_EQ(FirstColumn(), scrolled);
    EXPECT_EQ(Model()->GetSortKey(), "Stability");
    EXPECT_FALSE(Model()->IsAscending());
    // The screen's refresh is the ledger's.
    m_screen->RefreshLedger();
    Frame();
    EXPECT_EQ(FirstColumn(), scrolled);
}

}  // namespace
