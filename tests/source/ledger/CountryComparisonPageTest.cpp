// Page 0, the country comparison: which countries have a row, the figures'
// texts, the sort by name and by a header, and the row click that selects
// the country's capital and closes the ledger; two countries of one name
// keep a row each.
#include "source/ledger/LedgerFixture.h"

#include "core/FixedPoint.h"
#include "script/CountryTag.h"

namespace {

// Sets up countries with known figures and compares the page's table with expectations drawn from
// the same countries. A test prepares the state, opens page 0 and reads the rows back as text;
// what changes while the ledger is open is picked up through a refresh. Rows are keyed by tag but
// Cells looks them up by name, so it suits only countries whose names differ.
class CountryComparisonTest : public LedgerFixture {
protected:
    // Works by difference, since the country offers a change and not a plain setter here: from 200
    // to a wanted 500 it applies +300.
    static void SetFigure(CCountry& country, CFixedPoint (CCountry::*get)() const,
                          void (CCountry::*change)(CFixedPoint), int32_t raw) {
        (country.*change)(CFixedPoint(raw - (country.*get)().GetRaw()));
        // Catches a change that did not land on the wanted value. A fatal failure leaves only this
        // helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop the test as well.
        ASSERT_EQ((country.*get)().GetRaw(), raw);
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const CCountry* country : {m_player, m_others[0], m_others[1], m_others[2], m_others[3]})
            names.push_back(country->GetName());
        // Sorted here because the page is expected to list by name, not in the order of the
        // fixture's countries.
        std::sort(names.begin(), names.end());
        return names;
    }
    // The cell texts of the country's row (empty: no row).
    std::string Cells(const CCountry& country) const { return RowOf(country.GetName()); }
};

TEST_F(CountryComparisonTest, EveryCountryWithLandAndAKnownCapitalHasARowSortedByName) {
    Open(0);
    EXPECT_EQ(FirstColumn(), Names()) << "the player's own country is listed like the others";
    ASSERT_NE(Model(), nullptr);
    EXPECT_EQ(Model()->GetName(), "Nation_Statistics");
    EXPECT_EQ(Model()->GetRowCount(), 5u);
    // Rows are keyed by tag.
    EXPECT_FALSE(Model()->GetRow(m_player->GetTag().GetText()).empty());
    // Each row's first cell carries the shield of its country.
    for (const auto& [area, cell] : Table()->GetRowAreas()) {
        const CCountry* country = GetCountryDatabase()->GetCountryByIndex(cell.GetCountryIndex());
        ASSERT_NE(country, nullptr);
        EXPECT_EQ(cell.GetText(), country->GetName());
        EXPECT_EQ(cell.GetRowKey(), country->GetTag().GetText());
    }
}

// Each of the four other countries fails exactly one condition, so a single missing check shows up
// as one extra name beside the player's.
TEST_F(CountryComparisonTest, CountriesWithoutLandAnUnknownCapitalOrANameAreLeftOut) {
    State().GetGamePlaySettings().SetDiscovery(true);
    // Without land: the bystander loses its province.
    Give(m_land[8], nullptr);
    m_others[3]->UpdateProvinceTotals();
    // An undiscovered capital: the opponent's ally moves to a province the
    // player has not seen.
    CProvince* unseen = nullptr;
    for (size_t i = 9; i < m_land.size() && !unseen; ++i)
        if (!m_land[i]->IsDiscoveredBy(m_player->GetTag())) unseen = m_land[i];
    // Without such a province the undiscovered case could not be set up, and the calls below would
    // work on a null pointer.
    ASSERT_NE(unseen, nullptr);
    Give(unseen, m_others[2]);
    m_others[2]->SetCapitalId(unseen->GetId());
    m_others[2]->UpdateProvinceTotals();
    // No name: the opponent.
    SetCountryName(m_others[1]->GetTag().GetText(), "");
    ASSERT_EQ(m_others[1]->GetName(), "");
    // A capital id outside the map: the ally.
    m_others[0]->SetCapitalId(GetMap()->GetProvinceCount() + 5);

    Open(0);
    EXPECT_EQ(FirstColumn(), std::vector<std::string>{m_player->GetName()});

    // With the discovery switch off every capital counts as known.
    State().GetGamePlaySettings().SetDiscovery(false);
    // Only the discovery condition has changed, so just the country with the unseen capital
    // returns; the landless, the nameless and the one with the bad capital id stay out.
    Ledger().Refresh();
    std::vector<std::string> known = {m_player->GetName(), m_others[2]->GetName()};
    std::sort(known.begin(), known.end());
    EXPECT_EQ(FirstColumn(), known);
    EXPECT_FALSE(Cells(*m_others[2]).empty());
    EXPECT_TRUE(Cells(*m_others[3]).empty());
}

TEST_F(CountryComparisonTest, AMultiplayerGameListsNobody) {
    CSession* local = m_screen->GetSession();
    // The host session belongs to this test, so the screen gets its former session back before the
    // test ends and this one is destroyed.
    auto host = std::make_unique<CSession>("ledger_session", SESSION_MODE_HOST, nullptr);
    m_screen->SetSession(host.get());
    ASSERT_TRUE(m_screen->IsMultiplayer());
    m_screen->ToggleLedger(0);
    ASSERT_NE(m_screen->GetLedger(), nullptr);
    EXPECT_EQ(Text("header"), "Country comparison");
    EXPECT_EQ(Headers().size(), 7u);
    EXPECT_TRUE(Rows().empty());
    EXPECT_FALSE(Table()->GetScrollbar()->IsVisible());
    m_screen->SetSession(local);
    // The same open ledger fills up again, which shows that the session is consulted at a refresh
    // and not only when the page is opened.
    Ledger().Refresh();
    EXPECT_EQ(Rows().size(), 5u);
}

TEST_F(CountryComparisonTest, TheFiguresShowAsPercentDecimalsAndMoney) {
    // Figures are raw thousandths. Prestige is a fraction, so 250 shows as 25%, while inflation is
    // already in percent, so 5000 shows as 5%. Income 12340 is cut to 12.3. The texts are exact:
    // 290 gives 29%, yet 530 gives 52%.
    const struct {
        int32_t prestige, stability, inflation, income;
        // The currency sign is a literal of its own where a digit follows, because a hex escape
        // takes in all the hex digits after it; before a minus sign no split is needed.
        const char* shown;  // prestige, stability, inflation, income
    } cases[] = {
        {250, -1500, 5000, 12340, "25%\t-1.5\t5%\t\xA4" "12.3"},
        {290, 0, 0, 0, "29%\t0.0\t0%\t\xA4" "0.0"},
        {530, 2000, 53000, -1500, "52%\t2.0\t52%\t\xA4-1.5"},
    };
    for (const auto& c : cases) {
        CCountry& country = *m_others[0];
        ASSERT_NO_FATAL_FAILURE(SetFigure(country, &CCountry::GetPrestige, &CCountry::ChangePrestige, c.prestige));
        ASSERT_NO_FATAL_FAILURE(SetFigure(country, &CCountry::GetStability, &CCountry::ChangeStability, c.stability));
        ASSERT_NO_FATAL_FAILURE(SetFigure(country, &CCountry::GetInflation, &CCountry::ChangeInflation, c.inflation));
        country.SetEstimatedMonthlyIncome(CFixedPoint(c.income));
        // The first case opens the ledger and the later ones refresh it, so they also check that
        // changed figures reach an open page.
        if (m_screen->GetLedger())
            Ledger().Refresh();
        else
            Open(0);
        const std::string row = Cells(country);
        ASSERT_FALSE(row.empty());
        std::vector<std::string> cells;
        // Splits at tabs and keeps empty cells. For the last cell no tab is found, and the huge
        // length passed to substr is cut to the rest of the text.
        for (size_t start = 0;;) {
            const size_t tab = row.find('\t', start);
            cells.push_back(row.substr(start, tab - start));
            if (tab == std::string::npos) break;
            start = tab + 1;
        }
        ASSERT_EQ(cells.size(), 7u);
        EXPECT_EQ(cells[1] + "\t" + cells[2] + "\t" + cells[3] + "\t" + cells[4], c.shown);
        // The efficiencies are percents too.
        EXPECT_EQ(cells[5].back(), '%');
        EXPECT_EQ(cells[6].back(), '%');
    }
}

TEST_F(CountryComparisonTest, AHeaderSortsByItsFigureAndThePEColumnTakesNoRowClick) {
    // Five distinct values leave no ties, so the descending order is fixed at 500, 400, 300, 200,
    // 100 and the ascending one is its exact reverse.
    const int32_t prestige[] = {100, 500, 300, 200, 400};
    CCountry* countries[] = {m_player, m_others[0], m_others[1], m_others[2], m_others[3]};
    for (size_t i = 0; i < 5; ++i)
        ASSERT_NO_FATAL_FAILURE(
            SetFigure(*countries[i], &CCountry::GetPrestige, &CCountry::ChangePrestige, prestige[i]));
    Open(0);
    ClickHeader(1);
    const std::vector<std::string> descending = {m_others[0]->GetName(), m_others[3]->GetName(),
                                                 m_others[1]->GetName(), m_others[2]->GetName(), m_player->GetName()};
    EXPECT_EQ(FirstColumn(), descending) << "the first click sorts the other way: descending";
    ClickHeader(1);
    EXPECT_EQ(FirstColumn(), std::vector<std::string>(descending.rbegin(), descending.rend()));
    EXPECT_EQ(State().GetLedgerSortColumn(0), "Prestige");
    EXPECT_TRUE(State().IsLedgerSortAscending(0));
    // The production efficiency's header sorts; its cells take no click.
    ClickHeader(6);
    EXPECT_EQ(State().GetLedgerSortColumn(0), "Prod. eff.");
    // The ignored click at 560 has to come first: once the click at 500 is accepted, the close
    // request is set and could no longer show that 560 did nothing.
    ClickRow(0, 560);
    EXPECT_FALSE(m_screen->IsLedgerCloseRequested());
    ClickRow(0, 500);
    EXPECT_TRUE(m_screen->IsLedgerCloseRequested());
}

TEST_F(CountryComparisonTest, TwoCountriesOfOneNameKeepARowEachAndAClickSelectsTheRightCapital) {
    SetCountryName(m_others[1]->GetTag().GetText(), "Twinland");
    SetCountryName(m_others[2]->GetTag().GetText(), "Twinland");
    Open(0);
    const std::vector<std::string> names = FirstColumn();
    EXPECT_EQ(std::count(names.begin(), names.end(), "Twinland"), 2);
    ASSERT_EQ(Table()->GetRowAreas().size(), 5u);
    for (const CCountry* twin : {m_others[1], m_others[2]}) {
        // The name cannot tell the twins apart, so the row is found by its tag key; reaching 5
        // means no row matched.
        size_t row = 0;
        while (row < 5 && Table()->GetRowAreas()[row].second.GetRowKey() != twin->GetTag().GetText()) ++row;
        ASSERT_LT(row, 5u);
        // Starts from an empty selection, so the single selected object below must come from this
        // click and not from the previous twin.
        m_screen->ClearSelection();
        ClickRow(row, 40);
        EXPECT_TRUE(m_screen->IsLedgerCloseRequested());
        ASSERT_EQ(m_screen->GetSelectionCount(), 1);
        EXPECT_EQ(m_screen->GetSelection().GetObjects().front(), twin->GetCapitalProvince()) << twin->GetTag().GetText();
        // The click only requests the close; the next frame removes the ledger, while the page
        // number stays remembered.
        Frame();
        EXPECT_EQ(m_screen->GetLedger(), nullptr);
        EXPECT_EQ(m_screen->GetLedgerPage(), 0);
        // The ledger is gone by now, so it is opened again for the second twin.
        Open(0);
    }
}

}  // namespace
