// The ledger's table widget over a model made here: how many rows it shows
// and scrolls, the wheel, a header click's sort and its memory, where a
// row's click area ends, the shields of a country list, the header of an
// icon column, rows with more cells than boxes, and the seven kinds of cell
// shown and sorted in one table.
#include "source/ledger/LedgerFixture.h"

#include <map>

#include "core/FixedPoint.h"
#include "gui/GuiButton.h"

namespace {

// The ledger side of the widget: what it was told.
class CTableListener : public TStatisticsLedger {
public:
    // The coordinates arrive as the table passes them on; the click area test shows them to be
    // those of the press on the screen, not relative to the table.
    void OnRowClicked(const CTableLedgerItem& cell, int32_t mouseX, int32_t mouseY) override {
        clicked.push_back(cell.GetRowKey());
        lastX = mouseX;
        lastY = mouseY;
    }
    // Counted rather than flagged. The count runs on over the tables a test makes, so the scroll
    // test asks for at least one call, not an exact number.
    void RaiseButtons() override { ++raised; }
    std::vector<std::string> clicked;
    int32_t lastX = 0, lastY = 0;
    int32_t raised = 0;
};

// The tests make a small model, build a table over it with Make, then press, scroll or update and
// read the shown rows back. The table works on the caller's model itself: a header click changes
// the sort key and direction that the test then reads from that model.
class LedgerTableTest : public LedgerFixture {
protected:
    // The table is marked before the base class takes down the fixture, as it was built with the
    // GUI of the fixture's screen.
    void TearDown() override {
        if (m_table) m_table->MarkForDeletion();
        LedgerFixture::TearDown();
    }
    // Rows "r01" .. of a text column and a number column (row i holds i).
    static std::unique_ptr<CTableLedgerData> Numbered(int32_t rows) {
        auto model = std::make_unique<CTableLedgerData>(std::vector<std::string>{"Name", "Value"});
        for (int32_t i = 1; i <= rows; ++i) {
            // The zero keeps the order of the texts equal to that of the numbers up to 99: without
            // it "r10" would sort before "r2" and the names would no longer run with the values.
            const std::string key = (i < 10 ? "r0" : "r") + std::to_string(i);
            model->AddRow(key, {CTableLedgerItem::TextAndTexts(key), CTableLedgerItem::Integer(i)}, true);
        }
        // Starts ascending, which decides what the first header click does: it turns the
        // direction, so that click sorts descending.
        model->Sort("Name", true);
        return model;
    }
    // Columns 0-150 and 150-250 (and the extra box 250-300 when asked).
    static std::vector<SLedgerBox> Headers(bool extra) {
        std::vector<SLedgerBox> boxes = {LedgerHeaderBox(0, 150), LedgerHeaderBox(150, 250)};
        // The model has two columns, so this third box belongs to none. It gives the tests a
        // header without a column and moves the last cell box from 150 to 250, which widens the
        // area where a row takes clicks.
        if (extra) boxes.push_back(LedgerHeaderBox(250, 300));
        return boxes;
    }
    static std::vector<SLedgerBox> Cells(bool extra) {
        std::vector<SLedgerBox> boxes = {LedgerCellBox(0, 0, 150), LedgerCellBox(1, 150, 250)};
        if (extra) boxes.push_back(LedgerCellBox(2, 250, 300));
        return boxes;
    }
    // The page is the number under which a header click stores its sort in the game state. The
    // height includes the 30 pixel header.
    CGraphicalTableLedger& Make(CTableLedgerData& model, int32_t height, bool extra = false, int32_t page = 5) {
        // The earlier table is marked for deletion before the pointer to it is overwritten, so a
        // test may call this repeatedly.
        if (m_table) m_table->MarkForDeletion();
        m_table = new CGraphicalTableLedger(model, m_screen->GetGui(), Headers(extra), Cells(extra), 300, height,
                                            m_originX, m_originY, m_listener, page);
        return *m_table;
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        // RowsOf gives one string a row with the cells parted by tabs; the part before the first
        // tab is the name column.
        for (const std::string& row : RowsOf(m_table)) names.push_back(row.substr(0, row.find('\t')));
        return names;
    }
    static std::vector<std::string> Range(int32_t first, int32_t last) {
        std::vector<std::string> names;
        // The padding must match that of Numbered, or the expected names differ from the row keys.
        for (int32_t i = first; i <= last; ++i) names.push_back((i < 10 ? "r0" : "r") + std::to_string(i));
        return names;
    }
    // A left press at a table point.
    bool Press(int32_t x, int32_t y) { return m_table->ClickAt(m_originX + x, m_originY + y); }

    CTableListener m_listener;
    CGraphicalTableLedger* m_table = nullptr;
    // Non-zero and different from the other axis, so a position that leaves out the origin or
    // swaps the axes fails its comparison.
    int32_t m_originX = 100;
    int32_t m_originY = 50;
};

TEST_F(LedgerTableTest, ItShowsTheRowsThatFitAndScrollsByWholeRowsAtTheNextUpdate) {
    auto model = Numbered(40);
    CGraphicalTableLedger& table = Make(*model, 330);
    // The header takes 30 pixels and a row 30: (330 - 30) / 30 = 10.
    EXPECT_EQ(table.GetVisibleRows(), 10);
    EXPECT_EQ(Names(), Range(1, 10));
    EXPECT_GE(m_listener.raised, 1) << "the ledger's buttons stay above a new table";
    CScrollbar* bar = table.GetScrollbar();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->IsVisible());
    // The range counts in thousandths of a row: 40 rows less the 10 shown leave 30 to skip, so it
    // ends at 30000 with a step of 1000.
    EXPECT_EQ(bar->GetRange(), ScrollbarRange(0, 30000, 1000));

    bar->SetValue(2.6f, true);
    bar->SetValue(2.6f, true);
    EXPECT_TRUE(RowsOf(m_table).empty()) << "a scroll clears the rows; the next update builds them";
    EXPECT_TRUE(table.IsRebuildPending());
    CNullMouse mouse;
    table.Update(mouse);
    EXPECT_FALSE(table.IsRebuildPending());
    EXPECT_EQ(Names(), Range(4, 13)) << "the bar's 2.6 rounds to the third row skipped";
    const size_t objects = table.GetCellTexts().size();
    table.Update(mouse);
    EXPECT_EQ(table.GetCellTexts().size(), objects) << "two scroll events, one rebuild";
}

TEST_F(LedgerTableTest, TheWheelMovesWholeRowsWithinTheRange) {
    auto model = Numbered(40);
    CGraphicalTableLedger& table = Make(*model, 330);
    CNullMouse mouse;
    // The turns build on each other from 0. A negative notch moves down by 1000: -3 gives 3000,
    // then 1 gives 2000. -100 stops at the end, 30000, and 100 at 0; a further notch at either end
    // leaves the value but is still taken.
    const struct {
        int32_t notches;
        int32_t value;
    } turns[] = {{-3, 3000}, {1, 2000}, {-100, 30000}, {-1, 30000}, {100, 0}, {1, 0}};
    for (const auto& turn : turns) {
        EXPECT_TRUE(table.Wheel(turn.notches));
        EXPECT_EQ(table.GetScrollbar()->GetValue(), turn.value) << turn.notches;
    }
    table.Wheel(-3);
    // The wheel moves the bar at once, but the rows follow at the update: three skipped, so r04
    // comes first.
    table.Update(mouse);
    EXPECT_EQ(Names(), Range(4, 13));
}

TEST_F(LedgerTableTest, ATableThatFitsHidesItsBarWithOneStepAndStopsAtTheTableEnd) {
    const struct {
        // Partly visible rows are not shown: a height of 120 leaves 90 pixels for three rows, 119
        // leaves 89 and so two.
        int32_t rows, height, shown;
    } cases[] = {{10, 330, 10}, {3, 330, 3}, {0, 330, 0}, {10, 120, 3}, {10, 119, 2}};
    for (const auto& c : cases) {
        auto model = Numbered(c.rows);
        CGraphicalTableLedger& table = Make(*model, c.height);
        EXPECT_EQ(Names().size(), static_cast<size_t>(c.shown)) << c.rows << " rows in " << c.height;
        if (c.rows <= table.GetVisibleRows()) {
            EXPECT_FALSE(table.GetScrollbar()->IsVisible()) << c.rows << " rows in " << c.height;
            // One step instead of the usual rows less visible rows, which would give 0 for ten
            // rows and -7000 for three.
            EXPECT_EQ(table.GetScrollbar()->GetRange(), ScrollbarRange(0, 1000, 1000));
            EXPECT_FALSE(table.Wheel(-1)) << "a hidden bar takes no wheel";
        }
    }
}

TEST_F(LedgerTableTest, AHeaderClickSortsTheOtherWayAndIsRememberedForThePage) {
    auto model = Numbered(12);
    Make(*model, 330, true, 7);
    ASSERT_TRUE(Press(200, 15)) << "the value header";
    EXPECT_EQ(model->GetSortKey(), "Value");
    // The click turns the direction even though the column changes: the model was ascending by
    // name, so the values come descending at the first click.
    EXPECT_FALSE(model->IsAscending());
    // Ten of the twelve rows fit, so r02 and r01 fall below the end.
    EXPECT_EQ(Names(), (std::vector<std::string>{"r12", "r11", "r10", "r09", "r08", "r07", "r06", "r05", "r04", "r03"}));
    EXPECT_EQ(State().GetLedgerSortColumn(7), "Value");
    EXPECT_FALSE(State().IsLedgerSortAscending(7));
    ASSERT_TRUE(Press(200, 15));
    EXPECT_EQ(Names(), Range(1, 10));
    EXPECT_TRUE(State().IsLedgerSortAscending(7));

    // The extra box has no column: the empty key, the first column's order.
    ASSERT_TRUE(Press(275, 15));
    EXPECT_EQ(State().GetLedgerSortColumn(7), "");
    // The third click turns the direction once more, from ascending to descending, although this
    // header has no column.
    EXPECT_FALSE(State().IsLedgerSortAscending(7));
    EXPECT_EQ(Names().front(), "r12");
    // On an edge nothing is hit (the boxes hold points strictly inside).
    EXPECT_FALSE(Press(150, 15));
    EXPECT_FALSE(Press(100, 0));
    EXPECT_EQ(State().GetLedgerSortColumn(8), "") << "another page's memory is untouched";
}

TEST_F(LedgerTableTest, ARowsClickAreaEndsAtTheLastCellBoxsLeftEdge) {
    auto model = Numbered(5);
    // The area runs from 0 to the left edge of the last cell box, both edges excluded. Without the
    // extra box that edge is 150, so the whole second column takes no row click; with it the edge
    // is 250, and 200 reaches the row while 260 does not.
    const struct {
        bool extra;
        int32_t x;
        bool reached;
    } cases[] = {{false, 100, true}, {false, 149, true}, {false, 150, false}, {false, 200, false},
                 {true, 200, true},  {true, 249, true},  {true, 260, false},  {true, 0, false}};
    for (const auto& c : cases) {
        Make(*model, 330, c.extra);
        // The listener outlives the tables, so the click of the case before would still be in the
        // list.
        m_listener.clicked.clear();
        // The second row: table y 60 to 90.
        EXPECT_EQ(Press(c.x, 75), c.reached) << c.x << (c.extra ? " with" : " without") << " the extra box";
        EXPECT_EQ(m_listener.clicked, c.reached ? std::vector<std::string>{"r02"} : std::vector<std::string>{})
            << c.x;
        if (c.reached) {
            EXPECT_EQ(m_listener.lastX, m_originX + c.x);
            EXPECT_EQ(m_listener.lastY, m_originY + 75);
        }
    }
}

TEST_F(LedgerTableTest, ShieldsIconHeadersAndSurplusCells) {
    CTableLedgerData model(std::vector<std::pair<std::string, bool>>{{"Name", false}, {"MarketShield", true}});
    model.SetName("Nation_Statistics");
    const std::vector<int32_t> five = {m_player->GetTag().GetIndex(), 2, 3, 4, 5};
    // Three cells for two columns: the integer 99 has no box and must not appear.
    model.AddRow("a", {CTableLedgerItem::TextAndNumber("Alpha", five[0]), CTableLedgerItem::CountryList(five),
                       CTableLedgerItem::Integer(99)},
                 true);
    model.Sort("Name", true);
    m_table = new CGraphicalTableLedger(model, m_screen->GetGui(), {LedgerHeaderBox(0, 100), LedgerHeaderBox(100, 180)},
                                        {LedgerCellBox(0, 0, 100), LedgerCellBox(1, 100, 180)}, 300, 330, m_originX,
                                        m_originY, m_listener, 3);
    // The header: the icon named by the table and its type; an empty header
    // text stands off the screen.
    ASSERT_EQ(m_table->GetHeaderIcons().size(), 1u);
    // The table's name is put in capitals, the column key keeps its case.
    EXPECT_EQ(m_table->GetHeaderIcons()[0]->GetName(), "NATION_STATISTICSMarketShield");
    ASSERT_EQ(m_table->GetHeaderTexts().size(), 2u);
    EXPECT_EQ(m_table->GetHeaderTexts()[0]->GetName(), "Name") << "named by the column key";
    EXPECT_EQ(m_table->GetHeaderTexts()[1]->GetPosition(), (SGuiPoint{-10000, -10000}));
    EXPECT_EQ(m_table->GetHeaderTexts()[0]->GetPosition(), (SGuiPoint{100, 50}));

    // The row: the name's shield and five list shields; two texts, the
    // third cell having no box.
    EXPECT_EQ(RowsOf(m_table), (std::vector<std::string>{"Alpha\t5"}));
    // One shield from the name cell comes first, then the list's five in the order of the tags.
    ASSERT_EQ(m_table->GetCellObjects().size(), 6u);
    std::vector<int32_t> values, offsets;
    for (const CGuiObject* shield : m_table->GetCellObjects()) {
        EXPECT_EQ(shield->GetName(), "ledger_flags");
        values.push_back(shield->GetValue());
        offsets.push_back(shield->GetPosition().x - m_originX);
        // The first row begins below the header at 30; the shields stand 8 pixels above its top.
        EXPECT_EQ(shield->GetPosition().y, m_originY + 30 - 8);
    }
    EXPECT_EQ(std::vector<int32_t>(values.begin() + 1, values.end()), five);
    EXPECT_EQ(values[0], five[0]);
    const int32_t width = dynamic_cast<const CButton&>(*m_table->GetCellObjects()[0]).GetSpriteSize().x;
    // Five of 15 make 75. As they do not fit, the list's shields stand 11 pixels apart from the
    // column's left edge at 100 and overlap.
    ASSERT_GE(width, 15) << "five shields must not fit in the 70 pixels";
    EXPECT_EQ(std::vector<int32_t>(offsets.begin() + 1, offsets.end()),
              (std::vector<int32_t>{100, 111, 122, 133, 144}));
    // The name's text follows its shield.
    EXPECT_EQ(m_table->GetCellTexts()[0]->GetPosition().x, m_originX + width);
}

TEST_F(LedgerTableTest, TheSevenKindsOfCellShowTheirTextsAndSortInOneTable) {
    const std::vector<std::string> headers = {"Pair", "Texts", "Float", "Fixed", "Integer", "List", "Money"};
    CTableLedgerData model(headers);
    const auto row = [](int32_t number, std::string text, float value, int32_t fixed, int32_t integer,
                        std::vector<int32_t> list, float money) {
        // A text-and-number cell without text shows its shield alone.
        return CTableLedgerRow{CTableLedgerItem::TextAndNumber("", number),
                               CTableLedgerItem::TextAndTexts(std::move(text)),
                               CTableLedgerItem::Float(value, true),
                               CTableLedgerItem::Fixed(CFixedPoint(fixed), true),
                               CTableLedgerItem::Integer(integer),
                               CTableLedgerItem::CountryList(std::move(list)),
                               CTableLedgerItem::Float(money, false, true)};
    };
    // The percentages differ by kind. A float is cut towards zero: 0.257 gives 25%, -0.257 gives
    // -25% and 0.999 gives 99%. A fixed value is in thousandths and rounded: 125 gives 12%, 135
    // gives 14% and 999 gives 100%. The list's text is its count.
    model.AddRow("a", row(12, "9", 0.257f, 125, 30, {1, 2, 3}, 12.0f), true);
    model.AddRow("b", row(3, "10", -0.257f, 135, -4, {1}, -1.5f), true);
    // Money has one decimal even at zero. In the expected texts the literal is split after \xA4
    // where a digit follows, since the escape would otherwise take that digit in.
    model.AddRow("c", row(4, "Zulu", 0.999f, 999, 7, {1, 2}, 0.0f), true);
    std::vector<SLedgerBox> headerBoxes, cellBoxes;
    for (int32_t c = 0; c < 7; ++c) {
        headerBoxes.push_back(LedgerHeaderBox(c * 80, c * 80 + 80));
        cellBoxes.push_back(LedgerCellBox(c, c * 80, c * 80 + 80));
    }
    // Each row's texts by its key: what the seven kinds show.
    const std::map<std::string, std::string> texts = {
        {"a", "\t9\t25%\t12%\t30\t3\t\xA4" "12.0"},
        {"b", "\t10\t-25%\t14%\t-4\t1\t\xA4-1.5"},
        {"c", "\tZulu\t99%\t100%\t7\t2\t\xA4" "0.0"},
    };
    // The keys of the shown rows, top to bottom, after the sort.
    const auto order = [&](const char* column, bool ascending) {
        model.Sort(column, ascending);
        if (m_table) m_table->MarkForDeletion();
        m_table = new CGraphicalTableLedger(model, m_screen->GetGui(), headerBoxes, cellBoxes, 600, 330, m_originX,
                                            m_originY, m_listener, 3);
        std::string keys;
        // Each shown row is turned back into its key by its full text, so the three texts must
        // differ. A row with a wrong cell matches none and leaves the result too short, which
        // fails the order.
        for (const std::string& shown : RowsOf(m_table))
            for (const auto& [key, text] : texts)
                if (text == shown) keys += key;
        return keys;
    };
    // The rows' values rank differently from column to column. In Pair the numbers are 12, 3 and
    // 4, which gives b, c, a; compared as text, "12" would come first.
    const struct {
        const char* column;
        std::string ascending;
    } orders[] = {
        // Without text the pair sorts by its number.
        {"Pair", "bca"},
        // Byte-wise: "10" < "9".
        {"Texts", "bac"},
        {"Float", "bac"},
        {"Fixed", "abc"},
        {"Integer", "bca"},
        // By the count's text.
        {"List", "bca"},
        {"Money", "bca"},
    };
    for (const auto& o : orders) {
        EXPECT_EQ(order(o.column, true), o.ascending) << o.column;
        // Descending is the exact reverse because no two rows are equal in a column; a tie would
        // make this expectation depend on how equal rows are ordered.
        EXPECT_EQ(order(o.column, false), std::string(o.ascending.rbegin(), o.ascending.rend())) << o.column;
    }
    EXPECT_EQ(HeadersOf(m_table), headers);
    // Shields: the pairs' one each and the lists' six.
    EXPECT_EQ(m_table->GetCellObjects().size(), 9u);
}

}  // namespace
