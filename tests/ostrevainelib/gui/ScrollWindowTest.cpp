// The scroll window through the manager's real frame: its pieces placed and
// layered around the visible area, the bars shown only for content that
// overflows, scrolling that moves and clips the children, and the drags of
// its background (a move kept on the screen) and of its right and bottom
// borders (a resize refused at 140 pixels or near the screen's edge).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GuiTestWorld.h"
#include "gui/DragButton.h"
#include "gui/GuiButton.h"
#include "gui/ScrollWindow.h"
#include "gui/Scrollbar.h"
#include "gui/TextLabel.h"
#include "ostrevainelib/data/DataTestSupport.h"
#include "support/LogCapture.h"

namespace {


// Neither bar states a maxValue or a stepSize. The ranges expected below follow the window's size
// and content, in thousandths of a pixel, so 1000 is one pixel.
const char* const kScrollBars =
    "    scrollbarType = { name = \"Scroll\" slider = \"knob\" track = \"track\" leftButton = \"less\"\n"
    "      rightButton = \"more\" size = { x = 100 y = 20 } horizontal = 1\n"
    "      guiButtonType = { name = \"knob\" quadTextureSprite = \"GFX_test\" }\n"
    "      guiButtonType = { name = \"track\" quadTextureSprite = \"GFX_test\" }\n"
    "      guiButtonType = { name = \"less\" quadTextureSprite = \"GFX_test\" }\n"
    "      guiButtonType = { name = \"more\" quadTextureSprite = \"GFX_test\" } }\n"
    "    scrollbarType = { name = \"Scroll2\" slider = \"knob\" track = \"track\" leftButton = \"less\"\n"
    "      rightButton = \"more\" size = { x = 20 y = 100 } horizontal = 0\n"
    "      guiButtonType = { name = \"knob\" quadTextureSprite = \"GFX_test\" }\n"
    "      guiButtonType = { name = \"track\" quadTextureSprite = \"GFX_test\" }\n"
    "      guiButtonType = { name = \"less\" quadTextureSprite = \"GFX_test\" }\n"
    "      guiButtonType = { name = \"more\" quadTextureSprite = \"GFX_test\" } }\n";

// One horizontal strip type serves both the top and the bottom border, and one vertical strip both
// the left and the right.
const char* const kPieces =
    "    background = \"area\" horizontalBorder = \"hstrip\" verticalBorder = \"vstrip\"\n"
    "    guiButtonType = { name = \"area\" quadTextureSprite = \"GFX_area\" }\n"
    "    guiButtonType = { name = \"hstrip\" quadTextureSprite = \"GFX_hstrip\" }\n"
    "    guiButtonType = { name = \"vstrip\" quadTextureSprite = \"GFX_vstrip\" }\n";

// Reads two windows of the same size and place into one manager: "scroller", whose children reach
// past its area, and "fitting", whose one button stays inside and which can't be moved. The tests
// work out their coordinates by hand from these types, so a changed position or size here changes
// the numbers in nearly every test.
class ScrollWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"GFX_area", "GFX_hstrip", "GFX_vstrip"})
            world.graphics.RegisterSpriteType(name, std::make_unique<CAreaSpriteType>());
        // 150 x 150 at (20, 20) on a 320 x 240 screen; 40 x 20 buttons, one
        // past the right edge and one below the bottom.
        const std::string text =
            std::string("guitypes = {\n"
                        "  windowType = { name = \"scroller\" position = { x = 20 y = 20 } size = { x = 150 y = 150 }\n") +
            kPieces + kScrollBars +
            "    guiButtonType = { name = \"first\" quadTextureSprite = \"GFX_test\" position = { x = 10 y = 20 } }\n"
            "    guiButtonType = { name = \"right\" quadTextureSprite = \"GFX_test\" position = { x = 130 y = 60 } }\n"
            "    guiButtonType = { name = \"low\" quadTextureSprite = \"GFX_test\" position = { x = 10 y = 200 } }\n"
            "    textBoxType = { name = \"note\" position = { x = 60 y = 100 } maxWidth = 40 maxHeight = 10 }\n"
            "  }\n"
            "  windowType = { name = \"fitting\" position = { x = 20 y = 20 } size = { x = 150 y = 150 } moveable = 0\n" +
            kPieces + kScrollBars +
            "    guiButtonType = { name = \"inside\" quadTextureSprite = \"GFX_test\" position = { x = 10 y = 10 } }\n"
            "  }\n"
            "}\n";
        CInput reader = CInput::Text(text, "test.gui");
        world.gui.Read(*reader);
        world.gui.ResolveTypes();
    }
    // Gives null for an unknown name, which the callers check before going on. Otherwise the
    // window is shown and taken through two frames, so a test starts from a window the manager has
    // already updated.
    CScrollWindow* Make(const char* name) {
        CScrollWindow* window = world.gui.CreateScrollWindow(name);
        if (!window) return nullptr;
        window->Show();
        world.Frame();
        world.Frame();
        return window;
    }
    // Presses at (x, y), moves by (dx, dy) in one frame, holds a frame, lets go.
    void Drag(int32_t x, int32_t y, int32_t dx, int32_t dy) {
        world.MoveTo(x, y);
        // The held state and the press event are set together, since the manager sees both the
        // mouse and the events; the release below does the same.
        world.mouse.left = true;
        world.Push(CInputEvent::KIND_PRESS, CInputEvent::BUTTON_LEFT);
        world.Frame();
        world.mouse.position = {x + dx, y + dy};
        world.Frame();
        world.Frame();
        world.mouse.left = false;
        world.Push(CInputEvent::KIND_RELEASE, CInputEvent::BUTTON_LEFT);
        world.Frame();
    }

    CGuiTestWorld world;
};

TEST_F(ScrollWindowTest, PlacesAndLayersItsPiecesAroundTheVisibleArea) {
    CScrollWindow* window = Make("scroller");
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->GetSize(), (SGuiPoint{150, 150}));
    struct SCase {
        const char* piece;
        CGuiObject* object;
        SGuiPoint position;
        SGuiPoint size;
        float depth;
    };
    // The window spans 20 to 170 both ways. The borders start 6 outside it, at 14, and run 150 +
    // 10 = 160 long and 5 thick; the bottom and right ones begin exactly at the far edge, 170. The
    // borders lie a hundredth above the background's depth, the children a tenth above it and the
    // bars two tenths.
    const std::vector<SCase> cases = {
        {"background", window->GetBackground(), {20, 20}, {150, 150}, 94.0f},
        {"top", window->GetTopBorder(), {14, 14}, {160, 5}, 94.01f},
        {"bottom", window->GetBottomBorder(), {14, 170}, {160, 5}, 94.01f},
        {"left", window->GetLeftBorder(), {14, 14}, {5, 160}, 94.01f},
        {"right", window->GetRightBorder(), {170, 14}, {5, 160}, 94.01f},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.piece);
        ASSERT_NE(c.object, nullptr);
        auto* piece = dynamic_cast<CDragButton*>(c.object);
        EXPECT_EQ(piece->GetPosition(), c.position);
        EXPECT_EQ(piece->GetSpriteSize(), c.size);
        EXPECT_EQ(piece->GetDepth(), c.depth);
        EXPECT_TRUE(piece->IsVisible());
    }
    EXPECT_TRUE(window->GetBackground()->ActsAsWindow());
    // The name is found whatever its case. Child positions in the type count from the window's
    // corner: 20 + 10 = 30 and 20 + 20 = 40.
    EXPECT_EQ(window->GetButton("FIRST")->GetDepth(), 94.1f);
    EXPECT_EQ(window->GetButton("first")->GetPosition(), (SGuiPoint{30, 40}));
    // The background is a piece of the window and is not found among its children.
    EXPECT_EQ(window->GetChild("area"), nullptr);

    CScrollbar* across = window->GetHorizontalScrollbar();
    CScrollbar* down = window->GetVerticalScrollbar();
    ASSERT_NE(across, nullptr);
    ASSERT_NE(down, nullptr);
    // With the window's far edges at 170, each bar lies 50 in from one of them, at 120, and is 150
    // - 40 = 110 long.
    EXPECT_EQ(across->GetPosition(), (SGuiPoint{20, 120}));
    EXPECT_EQ(down->GetPosition(), (SGuiPoint{120, 20}));
    EXPECT_EQ(across->GetSize().x, 110);
    EXPECT_EQ(down->GetSize().y, 110);
    EXPECT_EQ(across->GetDepth(), 94.2f);
    // Before any resize the range covers the window's own width: 150 pixels times 1000.
    EXPECT_EQ(across->GetRange(), ScrollbarRange(0, 150000, 1000));
    EXPECT_TRUE(across->IsVisible());
    EXPECT_TRUE(down->IsVisible());
    // The crop's values are the pixels cut at the right, bottom, left and top, in that order.
    // "right" spans 150 to 190 against an edge at 170, so 20 are cut. "low" spans 220 to 240 and
    // gets 70, more than its height of 20: the value is the distance past the edge and is not
    // limited to the child's size.
    EXPECT_EQ(window->GetCrop("right"), (CScrollWindow::SCrop{20, 0, 0, 0}));
    EXPECT_EQ(window->GetCrop("low"), (CScrollWindow::SCrop{0, 70, 0, 0}));
    EXPECT_EQ(window->GetCrop("first"), (CScrollWindow::SCrop{}));
    // Wholly below the area: hidden (and so never picked); partly inside: shown.
    EXPECT_FALSE(window->GetButton("low")->IsVisible());
    EXPECT_TRUE(window->GetButton("right")->IsVisible());

    CScrollWindow* fitting = Make("fitting");
    ASSERT_NE(fitting, nullptr);
    // The only child spans 30 to 70 across and 30 to 50 down, well inside 20 to 170, so neither
    // bar is needed.
    EXPECT_FALSE(fitting->GetHorizontalScrollbar()->IsVisible());
    EXPECT_FALSE(fitting->GetVerticalScrollbar()->IsVisible());
}

TEST_F(ScrollWindowTest, ScrollingMovesTheChildrenAndClipsWhatLeavesTheArea) {
    CScrollWindow* window = Make("scroller");
    ASSERT_NE(window, nullptr);
    // 30000 is 30 pixels. The children are moved and clipped within this call; no frame is run
    // before the checks.
    window->GetVerticalScrollbar()->SetValue(30000, true);
    EXPECT_EQ(window->GetScroll(), (SGuiPoint{0, 30}));
    struct SCase {
        const char* name;
        SGuiPoint position;
        CScrollWindow::SCrop crop;
    };
    // "first" goes from 40 to 10, which is 10 above the area's top at 20, so 10 are cut there.
    // "low" goes from 220 to 190 and ends at 210, 40 past the bottom at 170. The cut at the right
    // of "right" is not touched by vertical scrolling.
    for (const SCase& c : std::vector<SCase>{{"first", {30, 10}, {0, 0, 0, 10}},
                                             {"right", {150, 50}, {20, 0, 0, 0}},
                                             {"low", {30, 190}, {0, 40, 0, 0}}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(window->GetButton(c.name)->GetPosition(), c.position);
        EXPECT_EQ(window->GetCrop(c.name), c.crop);
    }
    // From 190 on, "low" is still wholly below 170.
    EXPECT_FALSE(window->GetButton("low")->IsVisible());
    // At 60 "low" spans 160 to 180 and comes partly into view, while "first" spans -20 to 0 and
    // has left the area at the top.
    window->GetVerticalScrollbar()->SetValue(60000, true);
    EXPECT_TRUE(window->GetButton("low")->IsVisible());
    EXPECT_FALSE(window->GetButton("first")->IsVisible());
    window->GetVerticalScrollbar()->SetValue(30000, true);
    EXPECT_TRUE(window->GetButton("first")->IsVisible());
    window->Hide();
    EXPECT_FALSE(window->GetButton("right")->IsVisible());
    // Showing the window again must not simply show every child: "low", out of view at this
    // scroll, has to stay hidden.
    window->Show();
    EXPECT_TRUE(window->GetButton("right")->IsVisible());
    EXPECT_FALSE(window->GetButton("low")->IsVisible());
    // "right" moves to 125 and ends at 165, so nothing is cut any more. "first" moves to 5, 15
    // left of the area's edge at 20, and keeps the 10 cut at its top by the vertical scroll.
    window->GetHorizontalScrollbar()->SetValue(25000, true);
    EXPECT_EQ(window->GetButton("right")->GetPosition(), (SGuiPoint{125, 50}));
    EXPECT_EQ(window->GetCrop("right"), (CScrollWindow::SCrop{}));
    EXPECT_EQ(window->GetCrop("first"), (CScrollWindow::SCrop{0, 0, 15, 10}));
}

TEST_F(ScrollWindowTest, TheBackgroundMovesTheWindowWithinTheScreen) {
    CScrollWindow* window = Make("scroller");
    ASSERT_NE(window, nullptr);
    struct SCase {
        int32_t dx, dy;
        SGuiPoint position;
    };
    // Each row starts where the one before ended. The second would reach 120 - 200 = -80 and stops
    // at 0; the third would reach 60 - 90 = -30 and also stops at 0. A move past the screen's edge
    // is shortened, not refused.
    for (const SCase& c : std::vector<SCase>{{100, 40, {120, 60}}, {-200, 0, {0, 60}}, {0, -90, {0, 0}}}) {
        SCOPED_TRACE(c.dx);
        const SGuiPoint at = window->GetPosition();
        // This point, 75 across and 145 down in the window, is bare background: the horizontal bar
        // takes 100 to 120 down, and no visible child reaches that low.
        Drag(at.x + 75, at.y + 145, c.dx, c.dy);
        EXPECT_EQ(window->GetPosition(), c.position);
        EXPECT_EQ(window->GetBackground()->GetPosition(), c.position);
        EXPECT_EQ(window->GetButton("first")->GetPosition(),
                  (SGuiPoint{static_cast<int16_t>(c.position.x + 10), static_cast<int16_t>(c.position.y + 20)}));
        EXPECT_EQ(window->GetRightBorder()->GetPosition().x, c.position.x + 150);
    }
    // Not moveable: the background's drags change nothing.
    CScrollWindow* fixed = Make("fitting");
    ASSERT_NE(fixed, nullptr);
    // Both windows are shown in the same manager. Raising this one makes sure the press is its
    // own.
    fixed->BringToFront();
    Drag(160, 160, -30, -30);
    EXPECT_EQ(fixed->GetPosition(), (SGuiPoint{20, 20}));
}

TEST_F(ScrollWindowTest, TheRightAndBottomBordersResizeAbove140AndInsideTheScreen) {
    CScrollWindow* window = Make("scroller");
    ASSERT_NE(window, nullptr);
    struct SCase {
        bool right;
        int32_t by;
        SGuiPoint size;
    };
    // The sizes build on each other, as each row resizes what the row before left. 140 is refused
    // and 141 accepted, so the limit itself is excluded. A refused resize leaves the size as it
    // was instead of stopping at the limit. The last two rows start from 190: 30 more puts the
    // bottom at 20 + 220 = 240, while 24 more puts it at 234, still more than 5 from the edge.
    const std::vector<SCase> cases = {
        {true, -10, {150, 150}},  // 140 across: refused
        {true, -9, {141, 150}},
        {false, -11, {141, 150}},  // 139 down: refused
        {false, 40, {141, 190}},
        {true, 160, {141, 190}},  // the right edge at 321: off the screen
        {false, 30, {141, 190}},  // the bottom edge at 240: within 5 of it
        {false, 24, {141, 214}},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        const SCase& c = cases[i];
        // Read again for every row, because the border to grab moves with the size. Adding 2 to
        // the far edge lands inside the 5 pixel border that begins there.
        const SGuiPoint at = window->GetPosition(), size = window->GetSize();
        // Above the button "right", which reaches past the right edge.
        if (c.right)
            Drag(at.x + size.x + 2, at.y + 40, c.by, 0);
        else
            Drag(at.x + 60, at.y + size.y + 2, 0, c.by);
        EXPECT_EQ(window->GetSize(), c.size);
        // Only the size changes: pulling the right or bottom border never shifts the window's
        // corner.
        EXPECT_EQ(window->GetPosition(), (SGuiPoint{20, 20}));
        EXPECT_EQ(window->GetBottomBorder()->GetPosition().y, 20 + c.size.y);
        // The bottom border is stretched along with the width: 141 across gives 151.
        EXPECT_EQ(window->GetBottomBorder()->GetSpriteSize().x, c.size.x + 10);
    }
    // The content, 160 across (30 to 190) and 200 down (40 to 240): wider
    // than the area, the horizontal bar ranges over the rest; not taller, the
    // vertical one over the visible height.
    EXPECT_EQ(window->GetHorizontalScrollbar()->GetRange(), ScrollbarRange(0, 19000, 1000));
    EXPECT_EQ(window->GetVerticalScrollbar()->GetRange(), ScrollbarRange(0, 214000, 1000));
}

TEST_F(ScrollWindowTest, AResizeThatNarrowsARangeBringsTheViewBackWithTheBar) {
    CScrollWindow* window = Make("scroller");
    ASSERT_NE(window, nullptr);
    // The range at creation is 150000, so a scroll of 100 pixels is accepted although the content
    // is only 50 taller than the area.
    window->GetVerticalScrollbar()->SetValue(100000, true);
    EXPECT_EQ(window->GetScroll(), (SGuiPoint{0, 100}));
    // 190 down: the content (-60 to 140) overflows by 10, so the bar and the
    // view stop at 10.
    Drag(80, 172, 0, 40);
    EXPECT_EQ(window->GetSize(), (SGuiPoint{150, 190}));
    EXPECT_EQ(window->GetVerticalScrollbar()->GetRange(), ScrollbarRange(0, 10000, 1000));
    // The bar's value is cut from 100000 to the new maximum, and the view has to follow it.
    // Without that "first" would stay at 40 - 100 = -60 while the bar stood at 10.
    EXPECT_EQ(window->GetVerticalScrollbar()->GetValue(), 10000);
    EXPECT_EQ(window->GetScroll(), (SGuiPoint{0, 10}));
    EXPECT_EQ(window->GetButton("first")->GetPosition(), (SGuiPoint{30, 30}));
}

TEST_F(ScrollWindowTest, ALabelScrollsWithTheButtons) {
    CScrollWindow* window = Make("scroller");
    ASSERT_NE(window, nullptr);
    CTextLabel* note = window->GetTextLabel("Note");
    ASSERT_NE(note, nullptr);
    // The lookup by kind and the general one give the same object, each without regard to case.
    EXPECT_EQ(window->GetChild("note"), note);
    EXPECT_EQ(note->GetDepth(), 94.1f);
    EXPECT_EQ(note->GetPosition(), (SGuiPoint{80, 120}));
    window->GetVerticalScrollbar()->SetValue(40000, true);
    window->GetHorizontalScrollbar()->SetValue(5000, true);
    // From (80, 120), 5 pixels across and 40 down are taken off: the label follows both bars just
    // as the buttons do.
    EXPECT_EQ(note->GetPosition(), (SGuiPoint{75, 80}));
}

TEST_F(ScrollWindowTest, AnUnknownTypeGivesNoneAndOneErrorLine) {
    // The capture has to exist before the call, or the line would be missed.
    CLogCapture log;
    EXPECT_EQ(world.gui.CreateScrollWindow("nowhere"), nullptr);
    std::vector<std::string> errors;
    for (const SCapturedLogLine& line : log.Lines())
        if (line.channel == LOG_ERROR) errors.push_back(line.text);
    // Comparing the whole list checks the count together with the text: a second error line would
    // fail the test, while lines on other channels are ignored.
    EXPECT_EQ(errors, std::vector<std::string>{"No window type is named \"nowhere\"\n"});
}

// Here the manager is driven by hand, without the fixture's world: it is built with no graphics,
// and its Update is called directly where the other tests run a whole frame.
TEST_F(ScrollWindowTest, AManagerWithoutGraphicsStillBuildsAndMovesTheWindow) {
    CGui headless;
    CInput reader = CInput::Text(std::string("guitypes = { windowType = { name = \"bare\" position = { x = 20 y = 20 }\n"
                                             "  size = { x = 150 y = 150 }\n") +
                                     kPieces + kScrollBars +
                                     "  guiButtonType = { name = \"b\" quadTextureSprite = \"GFX_test\" } } }\n",
                                 "bare.gui");
    headless.Read(*reader);
    headless.ResolveTypes();
    CScrollWindow* window = headless.CreateScrollWindow("bare");
    ASSERT_NE(window, nullptr);
    window->Show();
    window->SetPosition(40, 30);
    // The button's type gives no position, so it sits at the window's own corner and moves with
    // it, before any update has run.
    EXPECT_EQ(window->GetButton("b")->GetPosition(), (SGuiPoint{40, 30}));
    CTestMouse mouse;
    CNullKeyboard keyboard;
    CInputEventList events;
    headless.Update(mouse, keyboard, events);
    // The second update takes the manager through a frame after the window was destroyed. The
    // pointer is not used again from here on.
    window->Destroy();
    headless.Update(mouse, keyboard, events);
}

}  // namespace
