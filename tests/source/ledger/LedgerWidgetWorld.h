/*
 * Loads a fixed set of GUI types and lets a test read back what a ledger widget did to the screen.
 * SetUp parses the type text into the world's GUI and resolves it, so a test can then create the
 * "graph" window and build a widget on that window, the GUI and the counting ledger. The helpers
 * change nothing: they look at the screen root's children, the list of live 2D objects and the
 * points of a line.
 */
#pragma once
// The ledger widgets' own small world: a GUI over the recording device
// (320 x 240) with the text box types the widgets make, a graph window of
// axis labels and a legend template, and a stand-in ledger that counts how
// often its buttons were raised.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <string>
#include <vector>

#include "graphics/GraphicalObject.h"
#include "graphics/Line2d.h"
#include "gui/FixedWindow.h"
#include "gui/InstantTextBox.h"
#include "ledger/StatisticsLedger.h"
#include "ostrevainelib/data/DataTestSupport.h"
#include "ostrevainelib/gui/GuiTestWorld.h"

// The tests' expected numbers rest on these sizes. With the template at 40, 150 and 60 x 12 in
// size, legend entries start at x 50, the second at 110, and the fifth drops to y 162. Change a
// size or position here and those figures must follow.
inline constexpr const char* kLedgerWidgetTypes =
    "guitypes = {\n"
    "  instantTextBoxType = { name = \"pie_heading\" maxWidth = 150 maxHeight = 20 }\n"
    "  instantTextBoxType = { name = \"pie_text\" maxWidth = 120 maxHeight = 16 }\n"
    "  instantTextBoxType = { name = \"head\" maxWidth = 200 maxHeight = 20 }\n"
    "  instantTextBoxType = { name = \"item\" maxWidth = 200 maxHeight = 20 }\n"
    "  instantTextBoxType = { name = \"narrow\" maxWidth = 50 maxHeight = 10 }\n"
    "  windowType = {\n"
    "    name = \"graph\" position = { x = 10 y = 20 } size = { x = 300 y = 200 }\n"
    "    instantTextBoxType = { name = \"horizontal_2\" maxWidth = 30 maxHeight = 10 }\n"
    "    instantTextBoxType = { name = \"horizontal_3\" maxWidth = 30 maxHeight = 10 }\n"
    "    instantTextBoxType = { name = \"horizontal_4\" maxWidth = 30 maxHeight = 10 }\n"
    "    instantTextBoxType = { name = \"horizontal_5\" maxWidth = 30 maxHeight = 10 }\n"
    "    instantTextBoxType = { name = \"vertical_1\" maxWidth = 30 maxHeight = 10 }\n"
    "    instantTextBoxType = { name = \"vertical_2\" maxWidth = 30 maxHeight = 10 }\n"
    "    instantTextBoxType = { name = \"vertical_3\" maxWidth = 30 maxHeight = 10 }\n"
    "    instantTextBoxType = { name = \"vertical_4\" maxWidth = 30 maxHeight = 10 }\n"
    "    windowType = {\n"
    "      name = \"graph_entry\" position = { x = 40 y = 150 } size = { x = 60 y = 12 }\n"
    "      instantTextBoxType = { name = \"legend_label\" maxWidth = 40 maxHeight = 10 }\n"
    "      checkboxType = { name = \"checkbox\" quadTextureSprite = \"GFX_test\" }\n"
    "    }\n"
    "  }\n"
    "}\n";

class CRaiseCounter : public TStatisticsLedger {
public:
    void OnRowClicked(const CTableLedgerItem&, int32_t, int32_t) override {}
    void RaiseButtons() override { ++raised; }
    // Runs on for the whole test, so a test that builds several widgets compares the count before
    // and after.
    int32_t raised = 0;
};

class LedgerWidgetWorld : public ::testing::Test {
protected:
    void SetUp() override {
        CInput reader = CInput::Text(kLedgerWidgetTypes, "ledger.gui");
        world.gui.Read(*reader);
        // A fatal failure here ends SetUp, and gtest then skips the test body.
        ASSERT_TRUE(reader->GetErrors().empty());
        world.gui.ResolveTypes();
    }

    // How often the object hangs directly under the screen root, and whether
    // it is the root's last child (drawn above the rest).
    int32_t TimesOnScreen(const CGraphicalObject* object) {
        // Only direct children are compared, so an object nested deeper gives 0.
        int32_t times = 0;
        for (const CGraphicalObject* child = world.graphics.GetScreenRoot().GetFirstChild(); child;
             child = child->GetNextSibling())
            if (child == object) ++times;
        return times;
    }
    bool IsLiveObject(const C2dObject* object) {
        // Compares addresses without following the pointer, so it can be asked about an object
        // already deleted.
        const auto& objects = world.graphics.Get2dObjects();
        return std::find(objects.begin(), objects.end(), object) != objects.end();
    }
    static std::vector<std::pair<int32_t, int32_t>> Points(const C2dLine& line) {
        std::vector<std::pair<int32_t, int32_t>> points;
        // The casts drop the fraction: 192.9 becomes 192.
        for (int32_t i = 0; i < line.GetPointCount(); ++i)
            points.emplace_back(static_cast<int32_t>(line.GetPoint(i)[0]), static_cast<int32_t>(line.GetPoint(i)[1]));
        return points;
    }
    static SGuiPoint At(const CGuiObject& object) { return object.GetPosition(); }

    CGuiTestWorld world;
    CRaiseCounter ledger;
};
