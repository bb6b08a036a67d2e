// Scrolling list boxes of window rows: the page mode's visible rows, range
// and first row shown; the range following every row operation; the
// proportional mode's overflow and its cap; the wheel; the orientation; the
// widget's tag and containment; the manager freeing rows' windows first.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gui/FixedWindow.h"
#include "gui/GuiElementTypes.h"
#include "gui/PictureButton.h"
#include "gui/Scrollbar.h"
#include "gui/ScrollingListbox.h"
#include "ostrevainelib/data/DataTestSupport.h"
#include "ostrevainelib/gui/GuiTestWorld.h"
#include "support/LogCapture.h"

namespace {

// Rows are windows 40 x 20 ("row"), 40 x 30 ("tall") or 0 high ("flat");
// the boxes are 100 x 100 at (10, 20), the bar 20 wide right of them.
constexpr const char* kListTypes =
    "guitypes = {\n"
    "  scrollbarType = { name = \"vbar\" slider = \"knob\" track = \"track\" leftButton = \"less\"\n"
    "    rightButton = \"more\" size = { x = 20 y = 100 } horizontal = 0\n"
    "    guiButtonType = { name = \"knob\" quadTextureSprite = \"GFX_test\" }\n"
    "    guiButtonType = { name = \"track\" quadTextureSprite = \"GFX_test\" }\n"
    "    guiButtonType = { name = \"less\" quadTextureSprite = \"GFX_test\" }\n"
    "    guiButtonType = { name = \"more\" quadTextureSprite = \"GFX_test\" }\n"
    "  }\n"
    "  windowType = { name = \"row\" size = { x = 40 y = 20 } background = \"rowbg\"\n"
    "    guiButtonType = { name = \"rowbg\" quadTextureSprite = \"GFX_test\" } }\n"
    "  windowType = { name = \"tall\" size = { x = 40 y = 30 } }\n"
    "  windowType = { name = \"flat\" size = { x = 40 y = 0 } }\n"
    "  listBoxType = { name = \"page\" position = { x = 10 y = 20 } size = { x = 100 y = 100 }\n"
    "    scrollbarType = \"vbar\" }\n"
    "  listBoxType = { name = \"framed\" position = { x = 10 y = 20 } size = { x = 100 y = 100 }\n"
    "    borderSize = { x = 5 y = 5 } scrollbarType = \"vbar\" }\n"
    "  listBoxType = { name = \"bare\" position = { x = 10 y = 20 } size = { x = 100 y = 100 } }\n"
    "  listBoxType = { name = \"glass\" position = { x = 10 y = 20 } size = { x = 100 y = 100 }\n"
    "    scrollbarType = \"vbar\" allwaystransparent = yes }\n"
    "}\n";

class CWheelMouse : public CTestMouse {
public:
    int32_t GetWheel() override { return wheel; }
    int32_t wheel = 0;
};

class CChoiceCount : public CChoiceObserver<CStandardlistboxItem> {
public:
    void OnChoiceChanged(CChoice<CStandardlistboxItem>&) override { ++changes; }
    int changes = 0;
};

class ScrollingListboxTest : public ::testing::Test {
protected:
    void SetUp() override {
        CInput reader = CInput::Text(kListTypes, "lists.gui");
        world.gui.Read(*reader);
        ASSERT_TRUE(reader->GetErrors().empty());
        world.gui.ResolveTypes();
    }
    CListboxWidget* Make(const char* type) {
        CListboxWidget* box = world.gui.CreateListbox(type);
        if (box) box->Show();
        return box;
    }
    CStandardlistboxItem* Row(CListboxWidget* box, const char* window = "row") {
        return new CStandardlistboxItem(&world.gui, box->GetRoot(), window);
    }
    void AddRows(CListboxWidget* box, int count, const char* window = "row") {
        for (int i = 0; i < count; ++i) box->AddRow(Row(box, window), true);
    }
    // Indexes of the rows shown, and the screen place of the first of them.
    std::vector<int> Shown(const CListboxWidget* box) {
        std::vector<int> shown;
        const auto& rows = box->GetRows();
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i]->IsShown()) shown.push_back(static_cast<int>(i));
        return shown;
    }
    SGuiPoint ScreenPlace(const CStandardlistboxItem* row) {
        world.graphics.RenderScreen(true);
        // A window's root is screen-sized: its world place is its corner's.
        const SMatrix& world2d = row->GetWindow()->GetRoot()->GetWorldMatrix();
        return {static_cast<int16_t>(world2d.m[3][0]), static_cast<int16_t>(-world2d.m[3][1])};
    }
    // One wheel event handed to the box with the pointer at the point.
    bool Wheel(CListboxWidget* box, int32_t notches, SPoint at) {
        mouse.position = at;
        mouse.wheel = notches;
        world.graphics.RenderScreen(true);
        CInputEvent event = MouseEvent(&mouse, CInputEvent::KIND_PRESS, CInputEvent::BUTTON_WHEEL);
        box->HandleInput(event, mouse);
        return event.IsHandled();
    }

    CGuiTestWorld world;  // a 320 x 240 screen
    CWheelMouse mouse;
};

struct SPageCase {
    const char* window;
    int rows;
    int32_t visible;
    int32_t maximum;  // thousandths
    bool barShown;
};

TEST_F(ScrollingListboxTest, PageModeFitsWholeRowsAndScrollsByRows) {
    const SPageCase cases[] = {
        {"row", 12, 5, 7000, true},   // 100 / 20: five rows; 12 - 5 to scroll
        {"row", 5, 5, 0, false},      // all fit: no bar
        {"row", 6, 5, 1000, true},
        {"tall", 7, 3, 4000, true},   // 100 / 30: three whole rows
        {"flat", 4, INT32_MAX, 0, false},  // rows 0 high all count as visible
    };
    for (const SPageCase& c : cases) {
        SCOPED_TRACE(std::string(c.window) + " x " + std::to_string(c.rows));
        CListboxWidget* box = Make("page");
        ASSERT_NE(box, nullptr);
        AddRows(box, c.rows, c.window);
        EXPECT_EQ(box->GetVisibleRows(), c.visible);
        const ScrollbarRange range = box->GetScrollbar()->GetRange();
        EXPECT_EQ(range.minimum, 0);
        EXPECT_EQ(range.maximum, c.maximum);
        EXPECT_EQ(range.step, 1000);
        EXPECT_EQ(box->GetScrollbar()->IsVisible(), c.barShown);
        box->Destroy();
    }
}

// A new size: 12 rows of 20 in 100 give 8 first rows to scroll to; a height
// that holds them all hides the bar; the background takes the size.
TEST_F(ScrollingListboxTest, SetSizeWorksOutTheRowsThatFitAndTheBarsRangeAgain) {
    CListboxWidget* box = Make("page");
    ASSERT_NE(box, nullptr);
    AddRows(box, 12);
    box->SetSize(100, 60);
    EXPECT_EQ(box->GetVisibleRows(), 3);
    EXPECT_EQ(box->GetScrollbar()->GetRange().count, 10);
    box->SetSize(100, 100);
    EXPECT_EQ(box->GetSize().height, 100);
    EXPECT_EQ(box->GetVisibleRows(), 5);
    EXPECT_EQ(box->GetScrollbar()->GetRange(), ScrollbarRange(0, 7000, 1000));
    EXPECT_EQ(box->GetScrollbar()->GetRange().count, 8);
    EXPECT_TRUE(box->GetScrollbar()->IsVisible());
    EXPECT_EQ(Shown(box), (std::vector<int>{0, 1, 2, 3, 4}));
    box->SetSize(100, 240);
    EXPECT_EQ(box->GetScrollbar()->GetRange().count, 1);
    EXPECT_FALSE(box->GetScrollbar()->IsVisible()) << "every row fits";
    EXPECT_EQ(Shown(box).size(), 12u);
    box->Destroy();
}

TEST_F(ScrollingListboxTest, TheBarsValueIsTheFirstRowShown) {
    CListboxWidget* box = Make("framed");
    AddRows(box, 12);
    EXPECT_EQ(Shown(box), (std::vector<int>{0, 1, 2, 3, 4}));
    box->GetScrollbar()->SetValue(3000, true);
    EXPECT_EQ(Shown(box), (std::vector<int>{3, 4, 5, 6, 7}));
    // The first row shown stands at the border inside the box, the next a row lower.
    EXPECT_EQ(ScreenPlace(box->GetRows()[3]), (SGuiPoint{15, 25}));
    EXPECT_EQ(ScreenPlace(box->GetRows()[4]), (SGuiPoint{15, 45}));
    box->ScrollToEnd();
    EXPECT_EQ(Shown(box), (std::vector<int>{7, 8, 9, 10, 11}));
}

// Rows added together, first, inserted or taken away once left the range
// where the last AddRow had put it, so that rows could not be reached.
TEST_F(ScrollingListboxTest, TheRangeFollowsEveryRowOperation) {
    CListboxWidget* box = Make("page");
    std::vector<CStandardlistboxItem*> rows;
    for (int i = 0; i < 12; ++i) rows.push_back(Row(box));
    box->AddRows(rows);
    EXPECT_EQ(box->GetScrollbar()->GetRange().maximum, 7000);
    box->AddRowFirst(Row(box), false);
    EXPECT_EQ(box->GetScrollbar()->GetRange().maximum, 8000);
    box->InsertRow(Row(box), 4);
    EXPECT_EQ(box->GetScrollbar()->GetRange().maximum, 9000);
    CStandardlistboxItem* taken = box->GetRows()[2];
    box->RemoveRow(taken, true);
    delete taken;
    EXPECT_EQ(box->GetScrollbar()->GetRange().maximum, 8000);
    box->ScrollToEnd();
    EXPECT_EQ(Shown(box), (std::vector<int>{8, 9, 10, 11, 12}));
    box->DeleteAll();
    EXPECT_EQ(box->GetScrollbar()->GetRange().maximum, 0);
    EXPECT_FALSE(box->GetScrollbar()->IsVisible());
}

TEST_F(ScrollingListboxTest, ProportionalModeShowsTheOverflowsPartByTheBarsValue) {
    CListboxWidget* box = Make("page");
    box->SetProportional();
    EXPECT_EQ(box->GetScrollbar()->GetRange(), ScrollbarRange(0, 1000, 10));
    AddRows(box, 3);
    EXPECT_FALSE(box->GetScrollbar()->IsVisible());  // 60 of 100 fit
    EXPECT_EQ(Shown(box), (std::vector<int>{0, 1, 2}));
    AddRows(box, 9);  // 240: an overflow of 140
    EXPECT_TRUE(box->GetScrollbar()->IsVisible());
    EXPECT_EQ(Shown(box), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(box->GetHiddenRows().size(), 7u);
    box->GetScrollbar()->SetValue(500, true);  // 70 down: rows from 80 on
    EXPECT_EQ(Shown(box), (std::vector<int>{4, 5, 6, 7, 8}));
    EXPECT_EQ(ScreenPlace(box->GetRows()[4]), (SGuiPoint{10, 20}));
    box->ScrollToEnd();
    EXPECT_EQ(Shown(box), (std::vector<int>{7, 8, 9, 10, 11}));
}

TEST_F(ScrollingListboxTest, ACappedLogKeepsOneRowMoreThanItsMaximumAndDropsTheOldest) {
    CListboxWidget* box = Make("page");
    box->SetProportional();
    box->SetMaximumRows(50);
    std::vector<CStandardlistboxItem*> added;
    for (int i = 0; i < 600; ++i) {
        added.push_back(Row(box));
        box->AddRow(added.back(), true);
    }
    ASSERT_EQ(box->GetRowCount(), 51u);
    EXPECT_EQ(box->GetRows().front(), added[549]);
    EXPECT_EQ(box->GetRows().back(), added[599]);
    // The dropped rows went with their windows: the next update frees them.
    world.Frame();
    size_t windows = 0;
    for (CGuiObject* object : world.gui.GetObjects())
        if (dynamic_cast<CFixedWindow*>(object)) ++windows;
    EXPECT_EQ(windows, 51u);
    box->ScrollToEnd();
    EXPECT_EQ(Shown(box).back(), 50);
}

struct SWheelCase {
    const char* type;
    bool proportional;
    int rows;
    SPoint at;
    int32_t notches;
    int32_t start;
    bool handled;
    int32_t value;
};

TEST_F(ScrollingListboxTest, TheWheelMovesTheBarOnlyWithRowsAndThePointerOverTheBox) {
    const SWheelCase cases[] = {
        // page mode: a notch down (-1) is a row further, up a row back
        {"page", false, 12, {50, 50}, -1, 0, true, 1000},
        {"page", false, 12, {50, 50}, -3, 0, true, 3000},
        {"page", false, 12, {50, 50}, 2, 3000, true, 1000},
        {"page", false, 12, {50, 50}, -9, 3000, true, 7000},  // clamped at the end
        // proportional mode: a notch is 1 / rows of the way
        {"page", true, 10, {50, 50}, -1, 0, true, 100},
        {"page", true, 10, {50, 50}, 1, 0, true, 0},
        // the pointer elsewhere or no rows: handled, the value stays
        {"page", false, 12, {200, 200}, -1, 2000, true, 2000},
        {"page", false, 0, {50, 50}, -1, 0, true, 0},
    };
    for (const SWheelCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.notches) + " from " + std::to_string(c.start));
        CListboxWidget* box = Make(c.type);
        if (c.proportional) box->SetProportional();
        AddRows(box, c.rows);
        box->GetScrollbar()->SetValue(c.start, true);
        EXPECT_EQ(Wheel(box, c.notches, c.at), c.handled);
        EXPECT_EQ(box->GetScrollbar()->GetValue(), c.value);
        box->Destroy();
        world.Frame();
    }
    // Without a bar the wheel is not the box's.
    CListboxWidget* bare = Make("bare");
    AddRows(bare, 12);
    EXPECT_FALSE(Wheel(bare, -1, {50, 50}));
    // Other mouse events pass.
    CListboxWidget* box = Make("page");
    CInputEvent click = MouseEvent(&mouse, CInputEvent::KIND_PRESS, CInputEvent::BUTTON_LEFT);
    box->HandleInput(click, mouse);
    EXPECT_FALSE(click.IsHandled());
}

TEST_F(ScrollingListboxTest, TheManagerRoutesTheWheelToTheBoxUnlessItIsTransparent) {
    // The box is offered the wheel before the rows drawn over it.
    for (const char* type : {"page", "glass"}) {
        SCOPED_TRACE(type);
        CListboxWidget* box = Make(type);
        AddRows(box, 12);
        mouse.position = {50, 50};
        mouse.wheel = -2;
        for (int frame = 0; frame < 2; ++frame) {
            world.gui.Update(mouse, world.keyboard, world.events);
            world.graphics.RenderScreen(true);
        }
        world.events.PushBack(MouseEvent(&mouse, CInputEvent::KIND_PRESS, CInputEvent::BUTTON_WHEEL));
        world.gui.Update(mouse, world.keyboard, world.events);
        world.events.Clear();
        EXPECT_EQ(box->GetScrollbar()->GetValue(), std::string(type) == "page" ? 2000 : 0);
        box->Destroy();
    }
}

TEST_F(ScrollingListboxTest, TheOrientationPlacesTheBoxInsideTheScreen) {
    const struct {
        int32_t orientation;
        SGuiPoint placed;
    } cases[] = {
        {0, {10, 20}}, {1, {330, 20}}, {2, {10, 260}}, {3, {330, 260}},
        {4, {170, 140}}, {5, {170, 20}}, {6, {170, 260}}, {7, {10, 20}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.orientation);
        SScrollingListboxSetUp setUp;
        setUp.position = {10, 20};
        setUp.size = {100, 100};
        setUp.orientation = c.orientation;
        CScrollingListbox box(nullptr, &world.graphics, &world.gui, setUp);
        EXPECT_EQ(box.GetPlacedPosition(), c.placed);
        EXPECT_EQ(box.GetPosition(), c.placed);
    }
}

TEST_F(ScrollingListboxTest, SelectingInSingleModeTellsTheObserversOnce) {
    CListboxWidget* box = Make("page");
    AddRows(box, 4);
    box->SetSingle(true);
    CChoiceCount count;
    box->AddObserver(&count);
    box->GetRows()[1]->Select();
    box->GetRows()[2]->Select();
    EXPECT_EQ(box->GetSelected(), std::vector<CStandardlistboxItem*>{box->GetRows()[2]});
    EXPECT_EQ(count.changes, 2);
    box->RemoveObserver(&count);
}

TEST_F(ScrollingListboxTest, TheWidgetCoversItsRowsForTagAndContainment) {
    CListboxWidget* box = Make("page");
    AddRows(box, 2);
    CFixedWindow* window = box->GetRows()[1]->GetWindow();
    ASSERT_NE(window->GetBackground(), nullptr);
    EXPECT_TRUE(box->Contains(box));
    EXPECT_TRUE(box->Contains(window->GetBackground()));
    EXPECT_FALSE(box->Contains(box->GetScrollbar()));
    box->SetTag("row tag");
    EXPECT_EQ(window->GetBackground()->GetTag(), "row tag");
}

TEST_F(ScrollingListboxTest, RowsOutliveNothingTheManagerFreedFirst) {
    // The rows' windows stand in front of the box in the manager's list and
    // are freed before it: the box's rows must not reach them then.
    CListboxWidget* box = Make("page");
    AddRows(box, 6);
    world.gui.DeleteAll();
    EXPECT_TRUE(world.gui.GetObjects().IsEmpty());
    // And a box destroyed by a screen takes its rows' windows and bar along.
    box = Make("page");
    AddRows(box, 6);
    box->Destroy();
    world.Frame();
    EXPECT_TRUE(world.gui.GetObjects().IsEmpty());
}

TEST_F(ScrollingListboxTest, AnUnknownTypeMakesNoBoxAndOneErrorLine) {
    CLogCapture log;
    EXPECT_EQ(world.gui.CreateListbox("missing"), nullptr);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].text, "No list box type is named \"missing\"\n");
}

}  // namespace
