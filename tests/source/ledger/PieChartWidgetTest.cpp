// The ledger's pie widget: where its heading, legend texts and swatches
// stand, what the pie object is given, showing and hiding, and going.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/PieChart.h"
#include "gui/Gui.h"
#include "ledger/PieChartLedgerGraphical.h"
#include "source/ledger/LedgerWidgetWorld.h"

namespace {

std::vector<SLedgerPieSlice> Slices(const std::vector<std::pair<std::string, int32_t>>& entries) {
    std::vector<SLedgerPieSlice> slices;
    float shade = 0.0f;
    for (const auto& [label, value] : entries) {
        SLedgerPieSlice slice;
        slice.red = shade;
        slice.green = 1.0f - shade;
        slice.blue = 0.5f;
        slice.label = label;
        slice.value = value;
        slices.push_back(slice);
        shade += 0.25f;
    }
    return slices;
}

class PieChartWidgetTest : public LedgerWidgetWorld {};

}  // namespace

// Radii 60 x 40 about the centre (200, 300): the pie's box starts at
// (140, 260); the heading at (130, 130); legend line k's text at
// (170, 160 + 16k) and its swatch from (150, 168 + 16k), 5 long and 10
// wide, in the slice's colour. Nothing is cut or scaled: the pie gets the
// values as they are.
TEST_F(PieChartWidgetTest, HeadingLegendAndPieStandByTheCentre) {
    const std::vector<std::vector<std::pair<std::string, int32_t>>> cases = {
        {},
        {{"Catholic", 100}},
        {{"A", 33}, {"B", 33}, {"C", 33}},
        {{"A", 20}, {"B", 20}, {"C", 20}, {"D", 20}, {"E", 10}, {"F", 5}, {"G", 3}, {"H", 1}, {"I", 1}, {"J", 1}},
    };
    for (const auto& entries : cases) {
        SCOPED_TRACE(entries.size());
        const std::vector<SLedgerPieSlice> slices = Slices(entries);
        auto* pie = new CPieChartLedgerGraphical(slices, world.gui, 60, 40, 200, 300, ledger);
        ASSERT_NE(pie->GetPie(), nullptr);
        uint16_t rx = 0, ry = 0;
        pie->GetPie()->GetSize(rx, ry);
        EXPECT_EQ(rx, 60);
        EXPECT_EQ(ry, 40);
        EXPECT_EQ(pie->GetPie()->GetPositionX(), 140.0f);
        EXPECT_EQ(pie->GetPie()->GetPositionY(), 260.0f);
        ASSERT_EQ(pie->GetPie()->GetSlices().size(), entries.size());
        ASSERT_NE(pie->GetHeadingBox(), nullptr);
        EXPECT_EQ(pie->GetHeadingBox()->GetText(), "Test");
        EXPECT_EQ(At(*pie->GetHeadingBox()), (SGuiPoint{130, 130}));
        EXPECT_TRUE(pie->GetHeadingBox()->IsVisible());
        ASSERT_EQ(pie->GetLegendTexts().size(), entries.size());
        ASSERT_EQ(pie->GetSwatches().size(), entries.size());
        for (size_t k = 0; k < entries.size(); ++k) {
            SCOPED_TRACE(k);
            const int32_t d = 16 * static_cast<int32_t>(k);
            EXPECT_EQ(pie->GetPie()->GetSlices()[k].Percent, entries[k].second);
            const CColor colour(slices[k].red, slices[k].green, slices[k].blue, slices[k].alpha);
            EXPECT_EQ(pie->GetPie()->GetSlices()[k].Colour.GetArgb(), colour.GetArgb());
            EXPECT_EQ(pie->GetLegendTexts()[k]->GetText(), entries[k].first);
            EXPECT_EQ(At(*pie->GetLegendTexts()[k]), (SGuiPoint{170, static_cast<int16_t>(160 + d)}));
            const C2dLine& swatch = *pie->GetSwatches()[k];
            EXPECT_EQ(Points(swatch), (std::vector<std::pair<int32_t, int32_t>>{{150, 168 + d}, {155, 168 + d}}));
            EXPECT_EQ(swatch.GetLineWidth(), 10.0f);
            EXPECT_EQ(swatch.GetLineColor().GetArgb(), colour.GetArgb());
            EXPECT_FALSE(swatch.IsVisible());
        }
        pie->SetHeading("Religions");
        EXPECT_EQ(pie->GetHeadingBox()->GetText(), "Religions");
        EXPECT_EQ(pie->GetHeading(), "Religions");
        pie->Destroy();
        world.Frame();
    }
}

// Hiding takes the pie, the legend and the swatches off the screen but
// leaves the heading; showing again raises the swatches above what was
// drawn since, and then the ledger's buttons.
TEST_F(PieChartWidgetTest, HideLeavesTheHeadingAndShowRaisesTheSwatches) {
    const std::vector<SLedgerPieSlice> slices = Slices({{"A", 50}, {"B", 50}});
    auto* pie = new CPieChartLedgerGraphical(slices, world.gui, 60, 40, 200, 300, ledger);
    EXPECT_FALSE(pie->GetPie()->IsVisible());
    pie->Show();
    EXPECT_TRUE(pie->GetPie()->IsVisible());
    EXPECT_EQ(ledger.raised, 1);
    pie->Hide();
    EXPECT_FALSE(pie->IsVisible());
    EXPECT_FALSE(pie->GetPie()->IsVisible());
    for (const CInstantTextBox* text : pie->GetLegendTexts()) EXPECT_FALSE(text->IsVisible());
    for (const C2dLine* swatch : pie->GetSwatches()) EXPECT_FALSE(swatch->IsVisible());
    EXPECT_TRUE(pie->GetHeadingBox()->IsVisible());
    C2dLine* later = world.graphics.CreateLineObject(nullptr);
    pie->Show();
    for (const CInstantTextBox* text : pie->GetLegendTexts()) EXPECT_TRUE(text->IsVisible());
    const CGraphicalObject* last = world.graphics.GetScreenRoot().GetFirstChild();
    while (last->GetNextSibling()) last = last->GetNextSibling();
    EXPECT_EQ(last, pie->GetSwatches().back());
    EXPECT_EQ(TimesOnScreen(pie->GetSwatches().front()), 1);
    EXPECT_EQ(ledger.raised, 2);
    world.graphics.Delete2dObject(later, false);
    pie->Destroy();
}

// Going deletes the pie and the swatches at once; the texts go with the
// GUI's next update, the widget too.
TEST_F(PieChartWidgetTest, DestroyDeletesPieAndSwatchesAtOnce) {
    const std::vector<SLedgerPieSlice> slices = Slices({{"A", 70}, {"B", 30}});
    auto* pie = new CPieChartLedgerGraphical(slices, world.gui, 60, 40, 200, 300, ledger);
    const C2dObject* drawn = pie->GetPie();
    const C2dObject* swatch = pie->GetSwatches().front();
    std::vector<const CGuiObject*> texts(pie->GetLegendTexts().begin(), pie->GetLegendTexts().end());
    texts.push_back(pie->GetHeadingBox());
    pie->Destroy();
    EXPECT_FALSE(IsLiveObject(drawn));
    EXPECT_FALSE(IsLiveObject(swatch));
    for (const CGuiObject* text : texts) EXPECT_TRUE(text->IsRemoved());
    world.Frame();
    for (const CGuiObject* text : texts) EXPECT_FALSE(world.gui.Contains(text));
    EXPECT_FALSE(world.gui.Contains(pie));
}
