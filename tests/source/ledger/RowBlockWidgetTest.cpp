// The ledger's row-block widget: the column step and line height its first
// header type gives, where headers, labels and values stand, when a column
// is full, and going.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/Gui.h"
#include "ledger/RowLedgerGraphics.h"
#include "source/ledger/LedgerWidgetWorld.h"

namespace {

class RowBlockWidgetTest : public LedgerWidgetWorld {
protected:
    static SLedgerRowBlock Block(const std::string& header, int32_t pairs) {
        SLedgerRowBlock block{"head", "item", header, {}};
        for (int32_t i = 0; i < pairs; ++i) {
            block.texts.push_back(header + " label " + std::to_string(i));
            block.texts.push_back(header + " value " + std::to_string(i));
        }
        return block;
    }
    // Each box's text and place, in the order made.
    std::vector<std::string> Layout(const CRowLedgerGraphics& widget) {
        std::vector<std::string> placed;
        for (const CInstantTextBox* box : widget.GetChildren())
            placed.push_back(box->GetText() + " @" + std::to_string(At(*box).x) + "," + std::to_string(At(*box).y));
        return placed;
    }
};

}  // namespace

// Header boxes 200 x 20: columns 275 apart, lines 20 apart, a value 170
// right of its label. With a limit of 100 the fifth pair's line (100 to 120)
// fills the column and the sixth pair opens the next one at its top; a
// header follows on the next line without looking at the limit; an empty
// block shows its header alone.
TEST_F(RowBlockWidgetTest, BlocksRunDownAColumnAndOnIntoTheNext) {
    const struct {
        const char* what;
        std::vector<SLedgerRowBlock> blocks;
        int32_t limit;
        std::vector<std::string> placed;
    } cases[] = {
        {"one header and six pairs",
         {Block("A", 6)},
         100,
         {"A @10,5", "A label 0 @10,25", "A value 0 @180,25", "A label 1 @10,45", "A value 1 @180,45",
          "A label 2 @10,65", "A value 2 @180,65", "A label 3 @10,85", "A value 3 @180,85", "A label 4 @10,105",
          "A value 4 @180,105", "A label 5 @285,5", "A value 5 @455,5"}},
        {"an empty block", {Block("E", 0)}, 100, {"E @10,5"}},
        {"a header on the line after a full column's last pair",
         {Block("A", 1), Block("B", 1)},
         30,
         {"A @10,5", "A label 0 @10,25", "A value 0 @180,25", "B @285,5", "B label 0 @285,25", "B value 0 @455,25"}},
        {"blocks one below the other",
         {Block("A", 1), Block("B", 1)},
         1000,
         {"A @10,5", "A label 0 @10,25", "A value 0 @180,25", "B @10,45", "B label 0 @10,65", "B value 0 @180,65"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto* widget = new CRowLedgerGraphics(c.blocks, world.gui, c.limit, 10, 5);
        EXPECT_EQ(widget->GetColumnStep(), 275);
        EXPECT_EQ(widget->GetLineHeight(), 20);
        EXPECT_EQ(Layout(*widget), c.placed);
        EXPECT_TRUE(widget->IsVisible());
        for (const CInstantTextBox* box : widget->GetChildren()) EXPECT_TRUE(box->IsVisible());
        EXPECT_EQ(widget->GetName(), "GraphicalTableLedger");
        widget->Destroy();
        world.Frame();
    }
}

// The label and value of a pair share its line even where it crosses the
// limit; blank lines take their place like any other.
TEST_F(RowBlockWidgetTest, BlankLinesCountAgainstTheLimit) {
    SLedgerRowBlock block{"head", "item", "H", {"a", "1", " ", " ", " ", " ", "b", "2"}};
    auto* widget = new CRowLedgerGraphics({block}, world.gui, 60, 0, 0);
    EXPECT_EQ(Layout(*widget), (std::vector<std::string>{"H @0,0", "a @0,20", "1 @170,20", "  @0,40", "  @170,40",
                                                         "  @0,60", "  @170,60", "b @275,0", "2 @445,0"}));
    widget->Destroy();
}

// Hiding and showing reach every box; going marks them all for the GUI,
// which deletes them with the widget at its next update.
TEST_F(RowBlockWidgetTest, HideShowAndDestroyReachEveryBox) {
    auto* widget = new CRowLedgerGraphics({Block("A", 2), Block("B", 1)}, world.gui, 1000, 0, 0);
    const std::vector<CInstantTextBox*> boxes = widget->GetChildren();
    ASSERT_EQ(boxes.size(), 8u);
    widget->Hide();
    for (const CInstantTextBox* box : boxes) EXPECT_FALSE(box->IsVisible());
    widget->Show();
    for (const CInstantTextBox* box : boxes) EXPECT_TRUE(box->IsVisible());
    widget->Destroy();
    for (const CInstantTextBox* box : boxes) EXPECT_TRUE(box->IsRemoved());
    world.Frame();
    for (const CInstantTextBox* box : boxes) EXPECT_FALSE(world.gui.Contains(box));
    EXPECT_FALSE(world.gui.Contains(widget));
}
