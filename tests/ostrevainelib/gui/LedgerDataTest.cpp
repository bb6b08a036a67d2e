// The ledger's table data (columns, rows by key, the sort) and graph data
// (bounds in multiples of 4, pixel points).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/FixedPoint.h"

#include "gui/GraphLedgerData.h"
#include "gui/TableLedgerData.h"

namespace {

using Item = CTableLedgerItem;

// The first cell's text of each sorted row.
std::vector<std::string> FirstCells(const CTableLedgerData& table) {
    std::vector<std::string> out;
    for (const CTableLedgerRow& row : table.GetSortedRows()) out.push_back(row.empty() ? "-" : row[0].GetText());
    return out;
}

CTableLedgerData MakeTable() {
    // Columns: "Name" text, an icon, "Income" text.
    CTableLedgerData table(std::vector<std::pair<std::string, bool>>{{"Name", false}, {"ledger_icon", true}, {"Income", false}});
    table.AddRow("SWE", {Item::TextAndTexts("Sweden"), Item::Integer(3), Item::Float(2.5)}, true);
    table.AddRow("ENG", {Item::TextAndTexts("England"), Item::Integer(7), Item::Float(9.0)}, true);
    table.AddRow("FRA", {Item::TextAndTexts("France"), Item::Integer(3), Item::Float(-1.0)}, true);
    return table;
}

struct SSortCase {
    const char* key;
    bool ascending;
    std::vector<std::string> order;
};

TEST(TableLedgerDataTest, SortsByTheMatchingColumn) {
    const SSortCase cases[] = {
        {"Name", true, {"England", "France", "Sweden"}},
        {"Name", false, {"Sweden", "France", "England"}},
        {"Income", true, {"France", "Sweden", "England"}},
        // Equal cells (3 and 3) keep the rows' key order: FRA before SWE.
        {"ledger_icon", true, {"France", "Sweden", "England"}},
        {"ledger_icon", false, {"England", "France", "Sweden"}},
        // No column has the key: the first column.
        {"nothing", false, {"Sweden", "France", "England"}},
        // The empty key finds no text header and no icon of its own: a text
        // column's empty icon is the first to equal it.
        {"", true, {"England", "France", "Sweden"}},
    };
    for (const SSortCase& c : cases) {
        CTableLedgerData table = MakeTable();
        table.Sort(c.key, c.ascending);
        EXPECT_EQ(FirstCells(table), c.order) << c.key << " " << c.ascending;
        EXPECT_EQ(table.GetSortKey(), c.key);
        EXPECT_EQ(table.IsAscending(), c.ascending);
    }
}

TEST(TableLedgerDataTest, ColumnsRowsAndKeys) {
    CTableLedgerData table = MakeTable();
    EXPECT_EQ(table.GetColumnKey(0), "Name");
    EXPECT_EQ(table.GetColumnKey(1), "ledger_icon");
    EXPECT_EQ(table.GetColumnKey(3), "");
    EXPECT_EQ(table.GetColumnKey(-1), "");
    EXPECT_TRUE(table.GetColumns()[1].isIcon);
    EXPECT_TRUE(table.GetColumns()[1].text.empty());
    // Cells learn their row's key only when told.
    EXPECT_EQ(table.GetRow("ENG")[2].GetRowKey(), "ENG");
    table.AddRow("ENG", {Item::TextAndTexts("Britain"), Item::Integer(1), Item::Float(0.0)}, false);
    EXPECT_EQ(table.GetRowCount(), 3u);  // the later row replaced the first
    EXPECT_EQ(table.GetRow("ENG")[0].GetText(), "Britain");
    EXPECT_EQ(table.GetRow("ENG")[0].GetRowKey(), "");
    // Rows added after a sort wait for the next one.
    table.Sort("Name", true);
    table.AddRow("AAA", {Item::TextAndTexts("Aachen"), Item::Integer(0), Item::Float(0.0)}, true);
    EXPECT_EQ(table.GetSortedRows().size(), 3u);
    CTableLedgerData plain(std::vector<std::string>{"A", "B"});
    EXPECT_FALSE(plain.GetColumns()[0].isIcon);
    plain.Sort("B", true);
    EXPECT_TRUE(plain.GetSortedRows().empty());
}

// Asking for a row that is not there once added an empty row, which the sort
// then read a cell of.
TEST(TableLedgerDataTest, AskingForAnUnknownRowAddsNothing) {
    CTableLedgerData table = MakeTable();
    EXPECT_TRUE(table.GetRow("XXX").empty());
    EXPECT_EQ(table.GetRowCount(), 3u);
    table.Sort("Income", false);
    EXPECT_EQ(FirstCells(table), (std::vector<std::string>{"England", "Sweden", "France"}));
}

// Equal cells keep the rows' keys in byte order (digits, capitals, small
// letters; the empty key first), in both directions: the pages rely on it.
TEST(TableLedgerDataTest, EqualCellsStayInByteWiseKeyOrder) {
    struct SKeyCase {
        const char* name;
        std::vector<std::string> added;
        bool ascending;
        std::vector<std::string> order;
    };
    const SKeyCase cases[] = {
        {"Mixed", {"swe", "SWE", "10", "9", "", "_x"}, true, {"", "10", "9", "SWE", "_x", "swe"}},
        {"MixedDescending", {"swe", "SWE", "10", "9", "", "_x"}, false, {"", "10", "9", "SWE", "_x", "swe"}},
        {"Duplicates", {"b", "a", "b", "a"}, true, {"a", "b"}},
        {"HighBytes", {"\xE4", "z", "\xC5"}, true, {"z", "\xC5", "\xE4"}},
    };
    for (const SKeyCase& c : cases) {
        CTableLedgerData table(std::vector<std::string>{"Value", "Key"});
        for (const std::string& key : c.added) table.AddRow(key, {Item::Integer(5), Item::TextAndTexts(key)}, true);
        table.Sort("Value", c.ascending);
        std::vector<std::string> order;
        for (const CTableLedgerRow& row : table.GetSortedRows()) order.push_back(row[1].GetRowKey());
        EXPECT_EQ(order, c.order) << c.name;
    }
}

TEST(TableLedgerDataTest, AShortRowIsNeverReadPast) {
    CTableLedgerData table(std::vector<std::string>{"Name", "Income"});
    table.AddRow("B", {Item::TextAndTexts("b"), Item::Integer(2)}, false);
    table.AddRow("A", {Item::TextAndTexts("a")}, false);
    table.Sort("Income", true);
    EXPECT_EQ(FirstCells(table), (std::vector<std::string>{"a", "b"}));
}

SGraphLedgerSeries Series(std::vector<SGraphLedgerPoint> points) {
    SGraphLedgerSeries series;
    series.points = std::move(points);
    return series;
}

struct SBoundsCase {
    const char* name;
    std::vector<SGraphLedgerPoint> points;
    int32_t bottom, top, left, right;
};

// Each kind's shown text: float percents cut toward zero after a product in
// single precision, fixed-point percents to nearest with ties to even, money
// with the currency sign (one decimal for floats, none for fixed point).
TEST(TableLedgerItemTest, EachKindShowsItsText) {
    struct SCase {
        CTableLedgerItem item;
        const char* text;
    };
    const SCase cases[] = {
        {Item::Float(0.257f, true), "25%"},
        {Item::Float(-0.257f, true), "-25%"},
        {Item::Float(0.53f, true), "52%"},
        {Item::Float(0.29f, true), "29%"},
        {Item::Float(0.01f, true), "1%"},
        {Item::Float(0.999f, true), "99%"},
        {Item::Float(12.0f, false, true), "\xA4" "12.0"},
        {Item::Float(-1.5f, false, true), "\xA4" "-1.5"},
        {Item::Float(2.25f), "2.2"},
        {Item::Fixed(CFixedPoint(125), true), "12%"},
        {Item::Fixed(CFixedPoint(135), true), "14%"},
        {Item::Fixed(CFixedPoint(999), true), "100%"},
        {Item::Fixed(CFixedPoint(12000), false, true), "\xA4" "12"},
        {Item::Fixed(CFixedPoint(-1500)), "-1.5"},
        {Item::Integer(-42), "-42"},
        {Item::TextAndNumber("Tamaris", 12), "Tamaris"},
        {Item::TextAndTexts("", "GFX_icon"), ""},
        {Item::CountryList({4, 9, 2}), "3"},
    };
    for (const SCase& c : cases) EXPECT_EQ(c.item.GetText(), c.text);
}

// What each kind sorts by: a named country by its name, a bare shield by its
// number, a bare picture by its type name, a list of countries by the text of
// its count ("10" before "9"), fixed point by its value in units.
TEST(TableLedgerItemTest, EachKindSortsByItsOwnValue) {
    struct SCase {
        CTableLedgerItem a, b;
        bool less, greater;
    };
    const SCase cases[] = {
        {Item::TextAndNumber("Alda", 30), Item::TextAndNumber("Brem", 2), true, false},
        {Item::TextAndNumber("", 2), Item::TextAndNumber("", 12), true, false},
        {Item::TextAndTexts("", "GFX_b"), Item::TextAndTexts("", "GFX_a"), false, true},
        {Item::TextAndTexts("b"), Item::TextAndTexts("ab"), false, true},
        {Item::TextAndTexts("ab"), Item::TextAndTexts("abc"), true, false},
        {Item::TextAndTexts("\xE9"), Item::TextAndTexts("z"), false, true},
        {Item::CountryList(std::vector<int32_t>(10, 1)), Item::CountryList(std::vector<int32_t>(9, 1)), true, false},
        {Item::Fixed(CFixedPoint(1500)), Item::Fixed(CFixedPoint(-2000)), false, true},
        {Item::Float(1.0f), Item::Float(1.0f), false, false},
        {Item::Integer(-3), Item::Integer(2), true, false},
    };
    for (const SCase& c : cases) {
        EXPECT_EQ(c.a.IsLess(c.b), c.less) << c.a.GetText() << " < " << c.b.GetText();
        EXPECT_EQ(c.a.IsGreater(c.b), c.greater) << c.a.GetText() << " > " << c.b.GetText();
    }
    const CTableLedgerItem named = Item::TextAndNumber("Tamaris", 12);
    EXPECT_EQ(named.GetCountryIndex(), 12);
    EXPECT_TRUE(named.SortsByText());
    EXPECT_EQ(Item::TextAndNumber("", 12).GetInteger(), 12);
    EXPECT_EQ(Item::Fixed(CFixedPoint(1500)).GetFloat(), 1.5f);
    EXPECT_EQ(Item::TextAndTexts("x").GetCountryIndex(), -1);
}

// A figure of 0 / 0 sorts after every number both ways round and keeps the
// sort's order strict: the numbers keep their order around it.
TEST(TableLedgerItemTest, ANaNSortsAfterEveryNumber) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(Item::Float(nan).IsLess(Item::Float(1.0f)));
    EXPECT_TRUE(Item::Float(1.0f).IsLess(Item::Float(nan)));
    EXPECT_FALSE(Item::Float(nan).IsLess(Item::Float(nan)));
    EXPECT_FALSE(Item::Float(nan).IsGreater(Item::Float(nan)));
    CTableLedgerData table(std::vector<std::string>{"Value"});
    table.AddRow("a", {Item::Float(3.0f)}, true);
    table.AddRow("b", {Item::Float(nan)}, true);
    table.AddRow("c", {Item::Float(-1.0f)}, true);
    table.AddRow("d", {Item::Float(2.0f)}, true);
    table.Sort("Value", true);
    std::vector<std::string> keys;
    for (const CTableLedgerRow& row : table.GetSortedRows()) keys.push_back(row[0].GetRowKey());
    EXPECT_EQ(keys, (std::vector<std::string>{"c", "d", "a", "b"}));
    table.Sort("Value", false);
    keys.clear();
    for (const CTableLedgerRow& row : table.GetSortedRows()) keys.push_back(row[0].GetRowKey());
    EXPECT_EQ(keys, (std::vector<std::string>{"b", "a", "d", "c"}));
}

// Assign takes everything but the column's is-country-list mark; a copy keeps
// the row key, and SetRowKey changes only the key.
TEST(TableLedgerItemTest, AssignKeepsTheColumnsListMark) {
    CTableLedgerItem source = Item::TextAndTexts("shown", "GFX_picture", true, true, "third");
    source.SetRowKey("17");
    CTableLedgerItem list = Item::CountryList({1, 2});
    list.Assign(source);
    EXPECT_TRUE(list.IsCountryList());
    EXPECT_EQ(list.GetText(), "shown");
    EXPECT_EQ(list.GetPictureType(), "GFX_picture");
    EXPECT_EQ(list.GetThirdText(), "third");
    EXPECT_TRUE(list.IsPictureButton());
    EXPECT_TRUE(list.GetFlag());
    EXPECT_EQ(list.GetRowKey(), "17");
    CTableLedgerItem plain = Item::Integer(1);
    plain.Assign(Item::CountryList({5, 6, 7}));
    EXPECT_FALSE(plain.IsCountryList());
    EXPECT_EQ(plain.GetCountries(), (std::vector<int32_t>{5, 6, 7}));
    CTableLedgerItem copy(source);
    EXPECT_EQ(copy.GetRowKey(), "17");
    copy.SetRowKey("18");
    EXPECT_EQ(copy.GetText(), "shown");
    EXPECT_EQ(copy.GetRowKey(), "18");
}

TEST(GraphLedgerDataTest, BoundsAreMultiplesOfFourOutwards) {
    const SBoundsCase cases[] = {
        {"Example", {{2, 5}, {10, 13}}, 4, 16, 2, 10},
        {"MultiplesStay", {{0, 8}, {4, 12}}, 8, 12, 0, 4},
        {"NegativeBottom", {{0, -5}, {8, 3}}, -8, 4, 0, 8},
        {"NegativeTop", {{0, -9}, {8, -5}}, -12, -4, 0, 8},
        {"RightWidens", {{0, 1}, {5, 2}}, 0, 4, 0, 8},
        // One x and one y: each span widened by 4.
        {"OneX", {{3, 1}, {3, 9}}, 0, 12, 3, 7},
        {"OneY", {{0, 8}, {4, 8}}, 8, 12, 0, 4},
    };
    for (const SBoundsCase& c : cases) {
        CGraphLedgerData graph;
        graph.AddSeries(Series(c.points));
        graph.Layout();
        EXPECT_EQ((std::vector<int32_t>{graph.GetBottom(), graph.GetTop(), graph.GetLeft(), graph.GetRight()}),
                  (std::vector<int32_t>{c.bottom, c.top, c.left, c.right}))
            << c.name;
    }
}

TEST(GraphLedgerDataTest, PointsMapIntoTheArea) {
    CGraphLedgerData graph;
    graph.AddSeries(Series({{2, 5}, {10, 13}, {6, 16}}));
    graph.Layout();
    EXPECT_EQ(graph.GetSeries()[0].screenPoints,
              (std::vector<SGraphLedgerPoint>{{0, 366}, {640, 100}, {320, 0}}));
    // A second layout appends a second set.
    graph.Layout();
    EXPECT_EQ(graph.GetSeries()[0].screenPoints.size(), 6u);
}

TEST(GraphLedgerDataTest, OneXAndOneYLieOnTheLeftAndBottomEdges) {
    CGraphLedgerData graph;
    graph.AddSeries(Series({{3, 8}, {3, 8}}));
    graph.Layout();
    EXPECT_EQ(graph.GetSeries()[0].screenPoints[0], (SGraphLedgerPoint{0, 400}));
}

TEST(GraphLedgerDataTest, LaterSeriesWidenTheBoundsInAnyOrder) {
    CGraphLedgerData a, b;
    a.AddSeries(Series({{2, 5}, {10, 13}}));
    a.AddSeries(Series({{-3, 20}}));
    b.AddSeries(Series({{-3, 20}}));
    b.AddSeries(Series({{2, 5}, {10, 13}}));
    a.Layout();
    b.Layout();
    for (const CGraphLedgerData* g : {&a, &b}) {
        EXPECT_EQ(g->GetMinX(), -3);
        EXPECT_EQ(g->GetMaxY(), 20);
        EXPECT_EQ(g->GetLeft(), -3);
        EXPECT_EQ(g->GetRight(), 13);
        EXPECT_EQ(g->GetBottom(), 4);
        EXPECT_EQ(g->GetTop(), 20);
    }
    a.AddXLabel("1450");
    a.AddYLabel("20");
    EXPECT_EQ(a.GetXLabels(), std::vector<std::string>{"1450"});
    EXPECT_EQ(a.GetYLabels(), std::vector<std::string>{"20"});
    // A series without points widens nothing.
    CGraphLedgerData c;
    c.AddSeries(Series({}));
    c.AddSeries(Series({{5, 5}}));
    EXPECT_EQ(c.GetMinX(), 5);
}

}  // namespace
