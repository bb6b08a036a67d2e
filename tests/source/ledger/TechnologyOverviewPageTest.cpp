// The ledger's technology overview (page 15): the value forms, the five
// blocks and their lines, and the row-block widget the page lays them out
// with.
#include <string>
#include <vector>

#include "core/Conversions.h"
#include "ledger/GraphPageFigures.h"
#include "ledger/RowLedgerGraphics.h"
#include "rules/ModifierDefinitions.h"
#include "rules/TechnologyStatus.h"
#include "source/ledger/LedgerFixture.h"

namespace {

using TechnologyOverviewPageTest = LedgerFixture;

// The label and value texts of a block, pair by pair.
std::vector<std::pair<std::string, std::string>> Lines(const SLedgerRowBlock& block) {
    std::vector<std::pair<std::string, std::string>> lines;
    for (size_t i = 0; i + 1 < block.texts.size(); i += 2) lines.emplace_back(block.texts[i], block.texts[i + 1]);
    return lines;
}

}  // namespace

// Percent: thousandths to a single-precision share, times 100, truncated;
// decimals as the fixed-point text.
TEST_F(TechnologyOverviewPageTest, ValueForms) {
    const struct {
        int32_t raw;
        const char* percent;
        const char* decimal;
    } cases[] = {{700, "70%", "0.7"},  {900, "90%", "0.9"}, {250, "25%", "0.25"}, {10, "1%", "0.01"},
                 {1, "0%", "0.001"},   {0, "0%", "0"},      {1500, "150%", "1.5"}, {2000, "200%", "2"},
                 {-250, "-25%", "-0.25"}};
    for (const auto& c : cases) {
        EXPECT_EQ(LedgerPercentText(CFixedPoint(c.raw)), c.percent) << c.raw;
        EXPECT_EQ(FixedPointToString(CFixedPoint(c.raw)), c.decimal) << c.raw;
    }
}

// Five blocks of localised headers and labels; the naval block ends with
// three blank lines, every other with one; yes and no in the player's
// texts; the defensiveness line by its modifier's name, in percent.
TEST_F(TechnologyOverviewPageTest, TheFiveBlocksAndTheirLines) {
    m_player->GetTotalModifier().SetValue(MODIFIER_DEFENSIVENESS, CFixedPoint(250));
    CStatisticsLedger& ledger = Open(15);
    auto* widget = dynamic_cast<CRowLedgerGraphics*>(ledger.GetRowWidget());
    ASSERT_NE(widget, nullptr);
    const std::vector<SLedgerRowBlock>& blocks = widget->GetBlocks();
    ASSERT_EQ(blocks.size(), 5u);
    std::vector<std::string> headers;
    std::vector<size_t> lines;
    for (const SLedgerRowBlock& block : blocks) {
        headers.push_back(block.header);
        lines.push_back(Lines(block).size());
        EXPECT_EQ(block.headerType, "TableHeaderText");
        EXPECT_EQ(block.itemType, "TableItemText");
        const std::pair<std::string, std::string> blank(" ", " ");
        const size_t blanks = block.header == "Naval" ? 3 : 1;
        for (size_t k = 0; k < blanks; ++k) EXPECT_EQ(Lines(block)[Lines(block).size() - 1 - k], blank) << block.header;
        EXPECT_NE(Lines(block)[Lines(block).size() - 1 - blanks], blank) << block.header;
    }
    EXPECT_EQ(headers, (std::vector<std::string>{"Land", "Trade", "Naval", "Production", "Government"}));
    EXPECT_EQ(lines, (std::vector<size_t>{11, 6, 13, 3, 2}));
    const CTechnologyStatus& technology = m_player->GetTechnology();
    const auto land = Lines(blocks[0]);
    EXPECT_EQ(land[0], std::make_pair(std::string("Land morale"), FixedPointToString(technology.GetLandMorale())));
    EXPECT_EQ(land[9].first, GetModifierDefinition(MODIFIER_DEFENSIVENESS)->GetDisplayName());
    EXPECT_EQ(land[9].second, "25%");
    const auto trade = Lines(blocks[1]);
    EXPECT_EQ(trade[0].second, LedgerPercentText(technology.GetTradeEfficiency()));
    EXPECT_EQ(trade[2], std::make_pair(std::string("Monopolies"),
                                       std::string(technology.MayMonopoly() ? "Yes" : "No")));
    EXPECT_EQ(Lines(blocks[2])[9].first, "Colonial range");
    EXPECT_EQ(Lines(blocks[4])[0].second, IntToString(technology.GetAllowedIdeas()));
    EXPECT_EQ(Text("header"), "Technology overview");
    EXPECT_FALSE(Window().GetSubWindow("graph_background")->IsVisible());
    EXPECT_FALSE(Shown("ledger_overlay"));
}

// The page lays the blocks out from the table area's corner, columns as
// tall as the table area: the table header type's 150 x 30 gives columns
// 225 apart and lines 30 apart.
TEST_F(TechnologyOverviewPageTest, TheBlocksStandInColumnsOfTheTableArea) {
    CStatisticsLedger& ledger = Open(15);
    auto* widget = dynamic_cast<CRowLedgerGraphics*>(ledger.GetRowWidget());
    ASSERT_NE(widget, nullptr);
    int32_t width = 0, height = 0;
    m_screen->GetGui().GetGraphics()->GetScreenSize(width, height);
    const SGuiPoint ul = m_screen->GetGui().GetTemplatePosition("ledger_UL");
    const SGuiPoint lr = m_screen->GetGui().GetTemplatePosition("ledger_LR");
    EXPECT_EQ(widget->GetColumnStep(), 225);
    EXPECT_EQ(widget->GetLineHeight(), 30);
    const CInstantTextBox& first = *widget->GetChildren().front();
    EXPECT_EQ(first.GetText(), "Land");
    EXPECT_EQ(first.GetPosition(), (SGuiPoint{static_cast<int16_t>(width / 2 - ul.x), static_cast<int16_t>(height / 2 - ul.y)}));
    // A column runs until a pair crosses the area's height; the next column
    // starts at the top again.
    int32_t columns = 1;
    for (const CInstantTextBox* box : widget->GetChildren()) {
        EXPECT_TRUE(box->IsVisible());
        if (box != &first && box->GetPosition().y == first.GetPosition().y) ++columns;
    }
    EXPECT_GE(columns, 2) << "35 lines do not fit one column of " << lr.y << " pixels";
    // Turning on marks the boxes for the GUI.
    const CInstantTextBox* box = widget->GetChildren().back();
    Press("next_button");
    EXPECT_EQ(ledger.GetRowWidget(), nullptr);
    EXPECT_TRUE(box->IsRemoved());
}
