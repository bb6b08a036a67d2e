// The ledger's table data (columns, rows by key, the sort) and graph data
// (bounds in multiples of 4, pixel points).
#include <gtest/gtest.h>

#include <string>
#include <vector>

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
    table.AddRow("SWE", {Item::Text("Sweden"), Item::Integer(3), Item::Number(2.5)}, true);
    table.AddRow("ENG", {Item::Text("England"), Item::Integer(7), Item::Number(9.0)}, true);
    table.AddRow("FRA", {Item::Text("France"), Item::Integer(3), Item::Number(-1.0)}, true);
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
    table.AddRow("ENG", {Item::Text("Britain"), Item::Integer(1), Item::Number(0.0)}, false);
    EXPECT_EQ(table.GetRowCount(), 3u);  // the later row replaced the first
    EXPECT_EQ(table.GetRow("ENG")[0].GetText(), "Britain");
    EXPECT_EQ(table.GetRow("ENG")[0].GetRowKey(), "");
    // Rows added after a sort wait for the next one.
    table.Sort("Name", true);
    table.AddRow("AAA", {Item::Text("Aachen"), Item::Integer(0), Item::Number(0.0)}, true);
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
        for (const std::string& key : c.added) table.AddRow(key, {Item::Integer(5), Item::Text(key)}, true);
        table.Sort("Value", c.ascending);
        std::vector<std::string> order;
        for (const CTableLedgerRow& row : table.GetSortedRows()) order.push_back(row[1].GetRowKey());
        EXPECT_EQ(order, c.order) << c.name;
    }
}

TEST(TableLedgerDataTest, AShortRowIsNeverReadPast) {
    CTableLedgerData table(std::vector<std::string>{"Name", "Income"});
    table.AddRow("B", {Item::Text("b"), Item::Integer(2)}, false);
    table.AddRow("A", {Item::Text("a")}, false);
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
