// The ledger's statistics graph pages (7, 24 and 25) over the in-game
// screen: the notice without statistics, the countries each choice
// compares, their colours by place, the axis ranges and labels (one
// sampled year, one value), a series longer than a line holds, and the
// choice's label as the graph buttons turn it.
#include <string>
#include <utility>
#include <vector>

#include "country/CountryAccess.h"
#include "game/GraphStatistics.h"
#include "graphics/Line2d.h"
#include "gui/GraphLedgerData.h"
#include "ledger/GraphLedgerGraphics.h"
#include "ledger/GraphPageFigures.h"
#include "map/ProvinceTemplate.h"
#include "source/ledger/LedgerFixture.h"

namespace {

class GraphPagesTest : public LedgerFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(LedgerFixture::SetUp());
        for (CGraphStatistics* statistics : {&State().GetNationSizeStatistics(), &State().GetIncomeStatistics(),
                                             &State().GetInflationStatistics()})
            statistics->Clear();
    }
    CGraphStatistics& Sizes() { return State().GetNationSizeStatistics(); }
    static std::string Tag(const CCountry* country) { return country->GetTag().GetText(); }
    // The page with the choice made.
    void Show(int32_t page, int32_t selection) {
        Open(page);
        Ledger().SelectGraph(selection);
    }
    CGraphLedgerGraphics* Graph() const { return dynamic_cast<CGraphLedgerGraphics*>(Ledger().GetGraphWidget()); }
    const CGraphLedgerData& Data() const { return *Ledger().GetGraphData(); }
    std::vector<std::string> SeriesNames() const {
        std::vector<std::string> names;
        for (const SGraphLedgerSeries& series : Data().GetSeries()) names.push_back(series.name);
        return names;
    }
    std::string Label() const {
        return Window().GetSubWindow("graph_background")->GetInstantTextBox("graph_label")->GetText();
    }
    // One sample a year for the country, from the year on.
    void Samples(const CCountry* country, int32_t year, const std::vector<int32_t>& values) {
        for (int32_t value : values) Sizes().AddPoint(Tag(country), value, year++);
    }
};

}  // namespace

// Before the first yearly sample the three pages show the notice instead
// of a graph (turned to from the page before).
TEST_F(GraphPagesTest, WithoutStatisticsThePagesShowTheNotice) {
    for (int32_t page : {7, 24, 25}) {
        SCOPED_TRACE(page);
        Open(page - 1);
        Press("next_button");
        ASSERT_EQ(Ledger().GetCurrentPage(), page);
        EXPECT_EQ(Ledger().GetGraphWidget(), nullptr);
        ASSERT_NE(Ledger().GetGraphData(), nullptr);
        EXPECT_TRUE(Data().GetSeries().empty());
        EXPECT_FALSE(Window().GetSubWindow("graph_background")->IsVisible());
        EXPECT_TRUE(Window().GetSubWindow("no_graph_data")->IsVisible());
        Press("close_button");
        Frame();
    }
}

// The axes: years to the right end raised to a span of a multiple of 4,
// values out to multiples of 4, labels at the quarters (the left end has
// none) and the value labels measured from the bottom. A single year or a
// single value of a multiple of 4 gets a span of 4 instead of dividing by
// zero: its points stand on the left or bottom edge.
TEST_F(GraphPagesTest, AxisRangesAndLabels) {
    const struct {
        const char* what;
        int32_t firstYear;
        std::vector<int32_t> values;
        std::vector<std::string> xLabels, yLabels;
        int32_t left, right, bottom, top;
    } cases[] = {
        {"eight years, 5 to 13", 1453, {5, 6, 7, 8, 9, 10, 11, 13}, {"1455", "1457", "1459", "1461"}, {"16", "13", "10", "7"},
         1453, 1461, 4, 16},
        {"one sampled year", 1500, {2}, {"1501", "1502", "1503", "1504"}, {"4", "3", "2", "1"}, 1500, 1504, 0, 4},
        {"one value, a multiple of 4", 1500, {8, 8, 8, 8, 8}, {"1501", "1502", "1503", "1504"}, {"12", "11", "10", "9"},
         1500, 1504, 8, 12},
        {"from 0", 1500, {0, 16}, {"1501", "1502", "1503", "1504"}, {"16", "12", "8", "4"}, 1500, 1504, 0, 16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Sizes().Clear();
        Samples(m_player, c.firstYear, c.values);
        Show(7, GRAPH_ENEMIES);
        ASSERT_NE(Graph(), nullptr);
        EXPECT_EQ(Data().GetXLabels(), c.xLabels);
        EXPECT_EQ(Data().GetYLabels(), c.yLabels);
        EXPECT_EQ(std::vector<int32_t>({Data().GetLeft(), Data().GetRight(), Data().GetBottom(), Data().GetTop()}),
                  std::vector<int32_t>({c.left, c.right, c.bottom, c.top}));
        EXPECT_EQ(Window().GetSubWindow("graph_background")->GetInstantTextBox("horizontal_5")->GetText(), c.xLabels[3]);
        EXPECT_EQ(Window().GetSubWindow("graph_background")->GetInstantTextBox("vertical_1")->GetText(), c.yLabels[0]);
        // Every point inside the 640 x 400 area.
        for (const SGraphLedgerPoint& p : Data().GetSeries().at(0).screenPoints) {
            EXPECT_GE(p.x, 0);
            EXPECT_LE(p.x, 640);
            EXPECT_GE(p.y, 0);
            EXPECT_LE(p.y, 400);
        }
        EXPECT_EQ(Data().GetSeries().at(0).screenPoints.front().x, 0);
        Press("close_button");
        Frame();
    }
}

// The player first; then the friends or enemies among the countries with
// land, in table order. Colours go by place in the list, so a listed
// country without samples of its own is left out and leaves its colour
// unused (never drawn with another country's samples).
TEST_F(GraphPagesTest, FriendsAndEnemiesAndColoursByPlace) {
    for (const CCountry* country : {m_player, m_others[0], m_others[1], m_others[2], m_others[3]})
        Samples(country, 1500, {1, 2});
    SetAtWar(m_player->GetTag(), m_others[1]->GetTag(), true);
    SetMilitaryAccess(m_player->GetTag(), m_others[0]->GetTag(), true);
    SetMilitaryAccess(m_player->GetTag(), m_others[2]->GetTag(), true);
    const struct {
        const char* what;
        int32_t selection;
        bool withoutFirstFriend;
        std::vector<const CCountry*> listed;
        std::vector<const CCountry*> drawn;
        std::vector<size_t> colours;
    } cases[] = {
        {"enemies", GRAPH_ENEMIES, false, {m_player, m_others[1]}, {m_player, m_others[1]}, {0, 1}},
        {"friends", GRAPH_FRIENDS, false, {m_player, m_others[0], m_others[2]}, {m_player, m_others[0], m_others[2]},
         {0, 1, 2}},
        {"a friend without samples", GRAPH_FRIENDS, true, {m_player, m_others[0], m_others[2]},
         {m_player, m_others[2]}, {0, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.withoutFirstFriend) {
            Sizes().Clear();
            for (const CCountry* country : {m_player, m_others[1], m_others[2], m_others[3]})
                Samples(country, 1500, {1, 2});
        }
        std::vector<std::string> listed, drawn;
        for (const CCountry* country : c.listed) listed.push_back(Tag(country));
        for (const CCountry* country : c.drawn) drawn.push_back(country->GetName());
        std::vector<std::string> got;
        for (const SGraphCountry& entry : GraphCountryList(*m_player, c.selection)) got.push_back(entry.tag);
        EXPECT_EQ(got, listed);
        Show(7, c.selection);
        EXPECT_EQ(SeriesNames(), drawn);
        ASSERT_EQ(Data().GetSeries().size(), c.colours.size());
        for (size_t i = 0; i < c.colours.size(); ++i) {
            const SLedgerColour& colour = Ledger().GetGraphColours()[c.colours[i]];
            EXPECT_EQ(Data().GetSeries()[i].colour.GetArgb(),
                      CColor(colour.red, colour.green, colour.blue, colour.alpha).GetArgb());
        }
        ASSERT_NE(Graph(), nullptr);
        EXPECT_EQ(Graph()->GetLegendEntries().size(), drawn.size());
        EXPECT_EQ(Graph()->GetSeriesLines().size(), drawn.size());
        Press("close_button");
        Frame();
    }
    // Without a war the enemies' graph holds the player alone.
    SetAtWar(m_player->GetTag(), m_others[1]->GetTag(), false);
    ASSERT_EQ(GraphCountryList(*m_player, GRAPH_ENEMIES).size(), 1u);
    EXPECT_EQ(GraphCountryList(*m_player, GRAPH_ENEMIES)[0].tag, Tag(m_player));
}

// The largest: at most seven other countries with land whose capital the
// player knows, largest first, of equal size the later in the table first;
// an unknown capital is never listed, however large its country.
TEST_F(GraphPagesTest, TheLargestCountriesWithAKnownCapital) {
    std::vector<CCountry*> countries;
    for (int32_t index = 1; index < GetCountryDatabase()->GetCount(); ++index) {
        CCountry* country = GetCountryDatabase()->GetCountryByIndex(index);
        if (country && country != m_player && !country->GetTag().IsSpecial()) countries.push_back(country);
    }
    // Nine countries: eight of sizes 1, 1, 2, 2, 1, 3, 2, 2 and a largest of
    // 4 whose capital is unknown.
    const std::vector<int32_t> sizes = {1, 1, 2, 2, 1, 3, 2, 2, 4};
    int32_t needed = 0;
    for (int32_t size : sizes) needed += size;
    ASSERT_GE(countries.size(), sizes.size());
    ASSERT_GE(m_land.size(), static_cast<size_t>(needed + 2));
    for (size_t i = 2; i < m_land.size(); ++i) Give(m_land[i], nullptr);
    size_t next = 2;
    for (size_t c = 0; c < sizes.size(); ++c) {
        countries[c]->SetCapitalId(m_land[next]->GetId());
        if (c + 1 < sizes.size()) m_land[next]->Discover(m_player->GetTag(), State().GetCurrentDate(), false, false);
        for (int32_t k = 0; k < sizes[c]; ++k) Give(m_land[next++], countries[c]);
    }
    // The unknown capital's province is not discovered (the fixture's
    // discoveries were of other provinces or are cleared here).
    ASSERT_FALSE(countries[8]->GetCapitalProvince()->IsDiscoveredBy(m_player->GetTag().GetIndex()));
    std::vector<std::string> got;
    for (const SGraphCountry& entry : GraphCountryList(*m_player, GRAPH_LARGEST)) got.push_back(entry.tag);
    EXPECT_EQ(got, (std::vector<std::string>{Tag(m_player), Tag(countries[5]), Tag(countries[7]), Tag(countries[6]),
                                             Tag(countries[3]), Tag(countries[2]), Tag(countries[4]),
                                             Tag(countries[1])}));
}

// Neighbours: a country owning land next to the player's is listed, one
// farther away is not.
TEST_F(GraphPagesTest, NeighboursAreTheCountriesOnTheBorder) {
    const CProvinceTemplate* home = m_land[0]->GetTemplate();
    ASSERT_NE(home, nullptr);
    CProvince* beside = nullptr;
    for (int32_t i = 0; i < home->GetNumNeighbors() && !beside; ++i)
        if (CProvince* p = Province(home->GetNeighbor(i)); p && p->IsLand() && p != m_land[1]) beside = p;
    ASSERT_NE(beside, nullptr);
    for (CProvince* p : m_land)
        if (p != m_land[0] && p != m_land[1] && p->GetOwnerTag() == m_others[3]->GetTag()) Give(p, nullptr);
    Give(beside, m_others[3]);
    // No other country borders the player.
    for (CProvince* p : m_land)
        if (p != m_land[0] && p != m_land[1] && p != beside) Give(p, nullptr);
    m_player->UpdateProvinceTotals();
    std::vector<std::string> got;
    for (const SGraphCountry& entry : GraphCountryList(*m_player, GRAPH_NEIGHBOURS)) got.push_back(entry.tag);
    EXPECT_EQ(got, (std::vector<std::string>{Tag(m_player), Tag(m_others[3])}));
}

// A line holds 500 points: a longer series keeps every k-th sample (the
// smallest k leaving at most 499) and always the last; a saved series with
// fewer values than years gives only whole samples.
TEST_F(GraphPagesTest, LongSeriesAreThinnedToWhatALineHolds) {
    const struct {
        size_t years, values, points;
    } cases[] = {{500, 500, 500}, {501, 501, 251}, {998, 998, 500}, {1200, 1200, 401}, {3, 2, 2}, {0, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.years);
        SGraphStatisticsItem item;
        for (size_t j = 0; j < c.years; ++j) item.xValues.push_back(static_cast<int32_t>(1000 + j));
        for (size_t j = 0; j < c.values; ++j) item.yValues.push_back(static_cast<int32_t>(j % 37));
        const std::vector<SGraphLedgerPoint> points = GraphSeriesPoints(item);
        EXPECT_EQ(points.size(), c.points);
        if (!points.empty()) {
            EXPECT_EQ(points.front().x, 1000);
            EXPECT_EQ(points.back().x, static_cast<int32_t>(1000 + std::min(c.years, c.values) - 1));
        }
    }
    // 1,200 years drawn: at most 500 points, the last year at the right edge.
    std::vector<int32_t> values;
    for (int32_t j = 0; j <= 1200; ++j) values.push_back(j % 50);
    Samples(m_player, 1000, values);
    Show(7, GRAPH_ENEMIES);
    ASSERT_NE(Graph(), nullptr);
    ASSERT_EQ(Graph()->GetSeriesLines().size(), 1u);
    const C2dLine& line = *Graph()->GetSeriesLines()[0];
    EXPECT_LE(line.GetPointCount(), 500);
    EXPECT_EQ(Data().GetSeries()[0].points.back().x, 2200);
    EXPECT_EQ(Data().GetSeries()[0].screenPoints.back().x, 640);
    EXPECT_EQ(static_cast<int32_t>(line.GetPoint(line.GetPointCount() - 1)[0]),
              static_cast<int32_t>(line.GetPoint(0)[0]) + 640);
}

// The graph buttons turn the choice round on each graph page, and its
// label follows.
TEST_F(GraphPagesTest, TheGraphButtonsTurnTheChoiceAndItsLabel) {
    Samples(m_player, 1500, {1, 2});
    for (int32_t page : {7, 24, 25}) {
        SCOPED_TRACE(page);
        Sizes().Clear();
        for (CGraphStatistics* statistics : {&State().GetNationSizeStatistics(), &State().GetIncomeStatistics(),
                                             &State().GetInflationStatistics()})
            statistics->AddPoint(Tag(m_player), 3, 1500);
        Open(page);
        Ledger().SelectGraph(0);
        EXPECT_EQ(Label(), "Neighbours");
        const std::vector<std::pair<const char*, const char*>> presses = {
            {"prev_graph_button", "Largest nations"}, {"prev_graph_button", "Friends"},
            {"prev_graph_button", "Enemies"},         {"prev_graph_button", "Neighbours"},
            {"next_graph_button", "Enemies"},         {"next_graph_button", "Friends"}};
        for (const auto& [button, label] : presses) {
            Press(button, "graph_background");
            EXPECT_EQ(Label(), label) << button;
            EXPECT_EQ(Ledger().GetCurrentPage(), page);
            EXPECT_NE(Graph(), nullptr);
        }
        Press("close_button");
        Frame();
    }
}
