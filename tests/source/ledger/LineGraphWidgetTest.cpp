// The ledger's line graph widget over a small graph window: its lines (the
// data's pixel points moved onto the screen), the legend's rows, the check
// boxes that hide and show lines, showing and hiding, the mouse area and
// what goes when the widget goes.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "gui/CheckBox.h"
#include "gui/GraphLedgerData.h"
#include "gui/Gui.h"
#include "gui/InputEvent.h"
#include "ledger/GraphLedgerGraphics.h"
#include "source/ledger/LedgerWidgetWorld.h"

namespace {

const CColor kColours[] = {CColor(1, 1, 1, 1), CColor(1, 0, 0, 1), CColor(1, 1, 0, 1), CColor(0, 1, 1, 1),
                           CColor(1, 0.6f, 0, 1), CColor(1, 0, 1, 1), CColor(1, 1, 0.5f, 1), CColor(0, 1, 0.5f, 1)};

// Series "S0" ... of two points each, laid out on 640 x 400 with labels.
CGraphLedgerData MakeData(int32_t count) {
    CGraphLedgerData data;
    for (int32_t i = 0; i < count; ++i) {
        SGraphLedgerSeries series;
        series.name = "S" + std::to_string(i);
        series.colour = kColours[i % 8];
        series.points = {{1500, 4 + i}, {1508, 12 + i}};
        data.AddSeries(series);
    }
    data.Layout();
    for (const char* label : {"1502", "1504", "1506", "1508"}) data.AddXLabel(label);
    for (const char* label : {"20", "15", "10", "5"}) data.AddYLabel(label);
    return data;
}

class LineGraphWidgetTest : public LedgerWidgetWorld {
protected:
    void Make(int32_t count) {
        data = MakeData(count);
        window = world.gui.CreateWindow("graph", nullptr);
        ASSERT_NE(window, nullptr);
        window->Show();
        widget = new CGraphLedgerGraphics(data, world.gui, 640, 380, 30, 250, *window, ledger);
    }
    CCheckBox* Box(size_t entry) { return widget->GetLegendEntries()[entry]->GetCheckBox("checkbox"); }
    std::vector<std::string> LineColours() {
        std::vector<std::string> colours;
        for (const C2dLine* line : widget->GetSeriesLines())
            for (size_t i = 0; i < 8; ++i)
                if (line->GetLineColor().GetArgb() == kColours[i].GetArgb()) colours.push_back("S" + std::to_string(i));
        return colours;
    }

    CGraphLedgerData data;
    CFixedWindow* window = nullptr;
    CGraphLedgerGraphics* widget = nullptr;
};

}  // namespace

// Every point moves right by the horizontal offset and up by half the
// height from the vertical offset (380 / 2 = 190), truncated; lines are 2
// wide in the series colour and hidden until the widget is shown.
TEST_F(LineGraphWidgetTest, LinesPlaceTheDataPointsOnTheScreen) {
    Make(2);
    ASSERT_EQ(widget->GetSeriesLines().size(), 2u);
    for (size_t s = 0; s < 2; ++s) {
        SCOPED_TRACE(s);
        const C2dLine& line = *widget->GetSeriesLines()[s];
        std::vector<std::pair<int32_t, int32_t>> expected;
        for (const SGraphLedgerPoint& p : data.GetSeries()[s].screenPoints) expected.emplace_back(30 + p.x, p.y + 250 - 190);
        EXPECT_EQ(Points(line), expected);
        EXPECT_EQ(line.GetLineWidth(), 2.0f);
        EXPECT_EQ(line.GetLineColor().GetArgb(), kColours[s].GetArgb());
        EXPECT_FALSE(line.IsVisible());
    }
    // The drawing area's corners: x 30 .. 670, y 60 (top) .. 460 (bottom).
    EXPECT_EQ(Points(*widget->GetSeriesLines()[0]).front(), std::make_pair(30, 460));
    EXPECT_EQ(Points(*widget->GetSeriesLines()[0]).back(), std::make_pair(670, 133 + 250 - 190));
    // The labels went into the window's boxes, left end unlabelled.
    EXPECT_EQ(window->GetInstantTextBox("horizontal_2")->GetText(), "1502");
    EXPECT_EQ(window->GetInstantTextBox("horizontal_5")->GetText(), "1508");
    EXPECT_EQ(window->GetInstantTextBox("vertical_1")->GetText(), "20");
    EXPECT_EQ(window->GetInstantTextBox("vertical_4")->GetText(), "5");
}

// Entries 0-3 make the first row from the template's x + 10, each a template
// width (60) on; entry 4 and on the second row, one template height (12)
// lower, from x + 10 again. Each entry is named by its series, labelled,
// shown and checked; its sample line is 30 long, 3 wide, in the colour,
// right of the entry's box.
TEST_F(LineGraphWidgetTest, LegendRowsOfOneFiveAndEightSeries) {
    const struct {
        int32_t count;
        std::vector<std::pair<int16_t, int16_t>> places;
    } cases[] = {
        {1, {{50, 150}}},
        {5, {{50, 150}, {110, 150}, {170, 150}, {230, 150}, {50, 162}}},
        {8, {{50, 150}, {110, 150}, {170, 150}, {230, 150}, {50, 162}, {110, 162}, {170, 162}, {230, 162}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        Make(c.count);
        ASSERT_EQ(widget->GetLegendEntries().size(), c.places.size());
        ASSERT_EQ(widget->GetLegendLines().size(), c.places.size());
        std::vector<std::string> names;
        for (size_t i = 0; i < c.places.size(); ++i) {
            const CFixedWindow& entry = *widget->GetLegendEntries()[i];
            EXPECT_EQ(At(entry), (SGuiPoint{c.places[i].first, c.places[i].second})) << i;
            EXPECT_EQ(entry.GetName(), "S" + std::to_string(i));
            EXPECT_EQ(entry.GetInstantTextBox("legend_label")->GetText(), "S" + std::to_string(i));
            EXPECT_TRUE(entry.IsVisible());
            EXPECT_TRUE(Box(i)->IsChecked());
            const C2dLine& sample = *widget->GetLegendLines()[i];
            const auto points = Points(sample);
            ASSERT_EQ(points.size(), 2u);
            // Right of the entry's box (40 wide) on the screen (the window
            // stands at 10, 20), halfway down the entry (12 high).
            EXPECT_EQ(points[0], std::make_pair(10 + c.places[i].first + 44, 20 + c.places[i].second + 6));
            EXPECT_EQ(points[1], std::make_pair(points[0].first + 30, points[0].second));
            EXPECT_EQ(sample.GetLineWidth(), 3.0f);
            EXPECT_EQ(sample.GetLineColor().GetArgb(), kColours[i].GetArgb());
            names.push_back("S" + std::to_string(i));
        }
        EXPECT_EQ(widget->GetShownNames(), names);
        EXPECT_EQ(widget->GetSeriesLines().size(), c.places.size());
        // The template itself stays hidden.
        EXPECT_FALSE(window->GetSubWindow("graph_entry")->IsVisible());
        widget->Destroy();
        world.Frame();
    }
}

// Unchecking a box takes its line away, checking it again brings it back;
// the lines keep the data's order whatever order the boxes were clicked in,
// and the sample lines stay.
TEST_F(LineGraphWidgetTest, CheckBoxesHideAndShowLinesInDataOrder) {
    const struct {
        const char* what;
        std::vector<std::pair<size_t, bool>> clicks;  // entry, checked after
        std::vector<std::string> lines;
    } cases[] = {
        {"one off", {{1, false}}, {"S0", "S2", "S3"}},
        {"off and on", {{1, false}, {1, true}}, {"S0", "S1", "S2", "S3"}},
        {"back in another order", {{0, false}, {2, false}, {2, true}, {0, true}}, {"S0", "S1", "S2", "S3"}},
        {"all off", {{0, false}, {1, false}, {2, false}, {3, false}}, {}},
        {"all off, the last on", {{0, false}, {1, false}, {2, false}, {3, false}, {3, true}}, {"S3"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Make(4);
        widget->Show();
        const int32_t raisedBefore = ledger.raised;
        for (const auto& [entry, checked] : c.clicks) {
            if (checked)
                Box(entry)->Check();
            else
                Box(entry)->Uncheck();
        }
        EXPECT_EQ(LineColours(), c.lines);
        EXPECT_EQ(widget->GetShownNames(), c.lines);
        for (const C2dLine* line : widget->GetSeriesLines()) EXPECT_TRUE(line->IsVisible());
        EXPECT_EQ(widget->GetLegendLines().size(), 4u);
        // Every change shows the lines again and raises the buttons over them.
        EXPECT_EQ(ledger.raised - raisedBefore, static_cast<int32_t>(c.clicks.size()));
        widget->Destroy();
        world.Frame();
    }
}

// Show raises each line above what came before, once however often it is
// called; Hide leaves the lines on screen.
TEST_F(LineGraphWidgetTest, ShowRaisesEachLineOnceAndHideLeavesThem) {
    Make(3);
    C2dLine* later = world.graphics.CreateLineObject(nullptr);
    widget->Show();
    widget->Show();
    for (const C2dLine* line : widget->GetSeriesLines()) {
        EXPECT_TRUE(line->IsVisible());
        EXPECT_EQ(TimesOnScreen(line), 1);
    }
    for (const C2dLine* line : widget->GetLegendLines()) EXPECT_EQ(TimesOnScreen(line), 1);
    // The last legend line is the screen root's last child: above `later`.
    const CGraphicalObject* last = world.graphics.GetScreenRoot().GetFirstChild();
    while (last->GetNextSibling()) last = last->GetNextSibling();
    EXPECT_EQ(last, widget->GetLegendLines().back());
    EXPECT_EQ(ledger.raised, 2);
    widget->Hide();
    for (const C2dLine* line : widget->GetSeriesLines()) EXPECT_TRUE(line->IsVisible());
    world.graphics.Delete2dObject(later, false);
}

// The widget takes the mouse over the drawing area (the top 350 of its 380
// rows) and nothing else; key events are never its.
TEST_F(LineGraphWidgetTest, TheMouseAreaIsTheDrawingArea) {
    Make(1);
    const struct {
        float x, y;
        bool inside;
    } cases[] = {{30, 60, true}, {669, 409, true}, {29, 100, false}, {670, 100, false}, {100, 59, false}, {100, 410, false}};
    for (const auto& c : cases) EXPECT_EQ(widget->Collides(c.x, c.y), c.inside) << c.x << "," << c.y;
    // Through the GUI's pass: a press over the area is taken, one beside
    // it and a key are left for others.
    const struct {
        int32_t x, y;
        bool key;
        bool taken;
    } events[] = {{100, 100, false, true}, {20, 100, false, false}, {100, 100, true, false}};
    for (const auto& e : events) {
        SCOPED_TRACE(e.x);
        world.MoveTo(e.x, e.y);
        if (e.key)
            world.PushKey('a');
        else
            world.Push(CInputEvent::KIND_PRESS, CInputEvent::BUTTON_LEFT);
        world.gui.Update(world.mouse, world.keyboard, world.events);
        EXPECT_EQ(world.events.IsEmpty(), e.taken);
        world.events.Clear();
    }
}

// Going takes the lines off the graphics at once and the legend entries out
// of the window, and the boxes no longer reach the widget.
TEST_F(LineGraphWidgetTest, DestroyReleasesLinesAndLegendAtOnce) {
    const size_t windowsBefore = world.gui.CreateWindow("graph", nullptr)->GetSubWindowCount();
    Make(5);
    EXPECT_EQ(window->GetSubWindowCount(), windowsBefore + 5);
    std::vector<const C2dObject*> lines(widget->GetSeriesLines().begin(), widget->GetSeriesLines().end());
    lines.insert(lines.end(), widget->GetLegendLines().begin(), widget->GetLegendLines().end());
    widget->Destroy();
    EXPECT_TRUE(widget->IsRemoved());
    for (const C2dObject* line : lines) EXPECT_FALSE(IsLiveObject(line));
    EXPECT_EQ(window->GetSubWindowCount(), windowsBefore);
    EXPECT_TRUE(widget->GetSeriesLines().empty());
    EXPECT_TRUE(widget->GetLegendEntries().empty());
    world.Frame();
    EXPECT_FALSE(world.gui.Contains(widget));
}
