// Windows built from window types: placing by orientation, children by kind
// found by name, dragging by the background, sounds, sub-windows, children
// added later and the graph entries.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "graphics/GraphicalObject.h"
#include "gui/CheckBox.h"
#include "gui/FixedWindow.h"
#include "gui/GuiButton.h"
#include "gui/GuiWindowType.h"
#include "gui/InstantTextBox.h"
#include "gui/PictureButton.h"
#include "gui/Scrollbar.h"
#include "gui/TextLabel.h"
#include "ostrevainelib/data/DataTestSupport.h"
#include "ostrevainelib/gui/GuiTestWorld.h"
#include "ostrevainelib/gui/WidgetTestSupport.h"
#include "support/LogCapture.h"

namespace {

// A window of every kind the window builds, with a background of the test
// sprite (40 x 20), a sub-window and a graph entry type.
constexpr const char* kWindowTypes =
    "guitypes = {\n"
    "  textBoxType = { name = \"help\" maxWidth = 100 maxHeight = 20 }\n"
    "  windowType = {\n"
    "    name = \"win\" position = { x = 50 y = 40 } size = { x = 200 y = 100 }\n"
    "    background = \"bg\" upsound = \"snd_up\" downsound = \"snd_down\"\n"
    "    guiButtonType = { name = \"bg\" quadTextureSprite = \"GFX_test\" }\n"
    "    iconType = { name = \"pic\" spriteType = \"GFX_test\" position = { x = 1 y = 2 } }\n"
    "    guiButtonType = { name = \"Ok\" quadTextureSprite = \"GFX_test\" position = { x = 10 y = 10 } }\n"
    "    textBoxType = { name = \"Title\" position = { x = 5 y = 5 } maxWidth = 30 maxHeight = 10 }\n"
    "    instantTextBoxType = { name = \"fast\" position = { x = 2 y = 2 } maxWidth = 30 maxHeight = 10 }\n"
    "    checkboxType = { name = \"box\" quadTextureSprite = \"GFX_test\" position = { x = 60 y = 5 } }\n"
    "    windowType = { name = \"Sub\" position = { x = 20 y = 30 } size = { x = 50 y = 50 } }\n"
    "    windowType = { name = \"graph_entry\" size = { x = 50 y = 10 } }\n"
    "  }\n"
    "  windowType = { name = \"bare\" size = { x = 100 y = 100 } moveable = 0 }\n"
    "  windowType = {\n"
    "    name = \"bars\" size = { x = 200 y = 100 }\n"
    "    scrollbarType = { name = \"bar\" position = { x = 10 y = 10 } size = { x = 100 y = 16 } maxValue = 10\n"
    "      stepSize = 1 slider = \"k\" track = \"t\" leftButton = \"l\" rightButton = \"r\"\n"
    "      guiButtonType = { name = \"k\" quadTextureSprite = \"GFX_test\" }\n"
    "      guiButtonType = { name = \"t\" quadTextureSprite = \"GFX_test\" }\n"
    "      guiButtonType = { name = \"l\" quadTextureSprite = \"GFX_test\" }\n"
    "      guiButtonType = { name = \"r\" quadTextureSprite = \"GFX_test\" } }\n"
    "    multiSpriteButtonType = { name = \"multi\" quadTextureSprite = \"GFX_test\" position = { x = 5 y = 50 } }\n"
    "    guiButtonType = { name = \"after\" quadTextureSprite = \"GFX_test\" }\n"
    "  }\n"
    "  windowType = {\n"
    "    name = \"fixed\" position = { x = 50 y = 40 } size = { x = 200 y = 100 } moveable = 0\n"
    "    background = \"bg\" guiButtonType = { name = \"bg\" quadTextureSprite = \"GFX_test\" }\n"
    "  }\n"
    "}\n";

// GoogleTest builds a new fixture object for each test, so windows, types and logged sounds never
// carry over from one test to the next. The position of "win", 50, 40, and its background of 40 x
// 20 are the base of most numbers expected below; changing them in the text above means
// recomputing those.
class FixedWindowTest : public ::testing::Test {
protected:
    // Reading comes before resolving, since the types have to be in the manager before they can be
    // resolved. The assertion on reader errors is fatal: a typing error in the type text ends the
    // test here, before its body runs on half-read types.
    void SetUp() override {
        CInput reader = CInput::Text(kWindowTypes, "window.gui");
        world.gui.Read(*reader);
        ASSERT_TRUE(reader->GetErrors().empty());
        world.gui.ResolveTypes();
    }
    const CWindowType& Type(const char* name) { return *dynamic_cast<const CWindowType*>(world.gui.GetType(name)); }

    // Declared before the world, so it is constructed first and destroyed last: the sound log is
    // already in place while the world is built and still there while the world is torn down.
    CSoundLogScope sounds;
    CGuiTestWorld world;
};

}  // namespace

// The orientation moves the type's position by the screen size given; the
// root then stands at that position plus half the device's screen, so its
// screen position is the position itself.
TEST_F(FixedWindowTest, OrientationPlacesByTheScreenSizeGiven) {
    // With a screen of 1024 x 768 and a type position of -100, -50, right adds 1024 (924), lower
    // adds 768 (718), and the centre adds half of each: 512 - 100 = 412 and 384 - 50 = 334. The
    // last row is in small letters: orientation names are matched with their case, so it moves
    // nothing and the position stays -100, -50.
    const struct {
        const char* orientation;
        int16_t x, y;
    } cases[] = {
        {"UPPER_LEFT", -100, -50},  {"UPPER_RIGHT", 924, -50}, {"LOWER_LEFT", -100, 718},
        {"LOWER_RIGHT", 924, 718},  {"CENTER", 412, 334},      {"CENTER_UP", 412, -50},
        {"CENTER_DOWN", 412, 718},  {"lower_right", -100, -50},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.orientation);
        // Each round has a manager of its own, because every round reads a type under the same
        // name "w" and must not meet the one from the round before.
        CGui gui(&world.graphics, nullptr);
        CInput reader = CInput::Text(std::string("guitypes = { windowType = { name = \"w\" orientation = \"") +
                                         c.orientation + "\" position = { x = -100 y = -50 } } }",
                                     "o.gui");
        gui.Read(*reader);
        gui.ResolveTypes();
        const auto* type = dynamic_cast<const CWindowType*>(gui.GetType("w"));
        ASSERT_NE(type, nullptr);
        // The window is made by the type itself rather than through the manager, which lets the
        // test hand in the screen size the orientation is worked out from.
        auto window = type->CreateWindow(&world.graphics, nullptr, nullptr, 1024, 768, nullptr);
        EXPECT_EQ(window->GetPosition(), (SGuiPoint{c.x, c.y}));
        EXPECT_EQ(window->GetScreenPosition(), (SGuiPoint{c.x, c.y}));
        // SetPosition applies the same orientation again from a new place.
        window->SetPosition(PackGuiPosition({0, 0}));
        // Moving to 0, 0 leaves just the orientation's own shift, which is the expected value
        // without the -100, -50: for CENTER 412 + 100 = 512 and 334 + 50 = 384. The casts are
        // needed because the sums are of type int, and braces do not accept a narrowing conversion
        // to int16_t.
        EXPECT_EQ(window->GetPosition(), (SGuiPoint{static_cast<int16_t>(c.x + 100), static_cast<int16_t>(c.y + 50)}));
    }
}

TEST_F(FixedWindowTest, ChildrenAreFoundByKindAndNameInAnyLetterCase) {
    // The type is called "win" in the text; asking for "WIN" shows that the manager, too, ignores
    // letter case when it looks up a window type.
    CFixedWindow* window = world.gui.CreateWindow("WIN", nullptr);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(world.gui.GetObjects().GetFirst()->GetValue(), window);
    EXPECT_NE(dynamic_cast<CGuiButton*>(window->GetButton("ok")), nullptr);
    EXPECT_NE(window->GetTextLabel("TITLE"), nullptr);
    EXPECT_NE(window->GetInstantTextBox("Fast"), nullptr);
    EXPECT_NE(window->GetIcon("PIC"), nullptr);
    EXPECT_NE(window->GetCheckBox("Box"), nullptr);
    // Each lookup searches its own kind only; the background is no child.
    EXPECT_EQ(window->GetButton("title"), nullptr);
    EXPECT_EQ(window->GetTextLabel("ok"), nullptr);
    EXPECT_EQ(window->GetButton("bg"), nullptr);
    EXPECT_NE(window->GetBackground(), nullptr);
    // GetChild: buttons, text labels, then sub-windows; not icons nor boxes.
    EXPECT_EQ(window->GetChild("OK"), window->GetButton("ok"));
    EXPECT_EQ(window->GetChild("title"), window->GetTextLabel("title"));
    EXPECT_EQ(window->GetChild("Sub"), window->GetSubWindow("Sub"));
    EXPECT_EQ(window->GetChild("pic"), nullptr);
    // FindElement: any kind, GetChild's first.
    EXPECT_EQ(window->FindElement("ok"), window->GetButton("ok"));
    EXPECT_EQ(window->FindElement("Sub"), window->GetSubWindow("Sub"));
    EXPECT_EQ(window->FindElement("pic"), window->GetIcon("pic"));
    EXPECT_EQ(window->FindElement("fast"), window->GetInstantTextBox("fast"));
    EXPECT_EQ(window->FindElement("box"), window->GetCheckBox("box"));
    EXPECT_EQ(window->FindElement("bg"), nullptr);
    // Contains goes with GetChild here, not with FindElement: the button and the sub-window count
    // as contained, while the icon does not, although it is one of the ordered children below.
    EXPECT_TRUE(window->Contains(window->GetButton("ok")));
    EXPECT_TRUE(window->Contains(window->GetSubWindow("Sub")));
    EXPECT_FALSE(window->Contains(window->GetIcon("pic")));
    // Every child is the manager's too; the window stands in front of them.
    EXPECT_TRUE(world.gui.Contains(window->GetButton("ok")));
    EXPECT_TRUE(world.gui.Contains(window->GetSubWindow("Sub")));
    // File order is drawing order.
    const std::vector<const CGuiObject*> expected = {
        window->GetIcon("pic"),     window->GetButton("Ok"),       window->GetTextLabel("Title"),
        window->GetInstantTextBox("fast"), window->GetCheckBox("box"), window->GetSubWindow("Sub"),
        window->GetSubWindow("graph_entry")};
    // The window's list holds pointers to non-const objects, and vectors of different element
    // types cannot be compared, so the pointers are copied into a vector of the expected type
    // first.
    const std::vector<const CGuiObject*> ordered(window->GetOrderedChildren().begin(),
                                                 window->GetOrderedChildren().end());
    EXPECT_EQ(ordered, expected);
    EXPECT_EQ(window->GetName(), "win");
    // Until a text is set the window answers with its type's name; afterwards the text takes its
    // place. Code that looks at GetName must expect this change.
    window->SetText("own");
    EXPECT_EQ(window->GetName(), "own");
}

TEST_F(FixedWindowTest, SubWindowsAreFoundByTheirExactNameAndAMissOneIsLoggedEachTime) {
    CFixedWindow* window = world.gui.CreateWindow("win", nullptr);
    // Fatal, since the next check dereferences the result. That check expects 20, 30 as written in
    // the type and not 70, 70: GetPosition of a sub-window is relative to its parent and leaves
    // out the window's own 50, 40.
    ASSERT_NE(window->GetSubWindow("Sub"), nullptr);
    // A sub-window is placed in its enclosing type's size, under its root.
    EXPECT_EQ(window->GetSubWindow("Sub")->GetPosition(), (SGuiPoint{20, 30}));
    // Opened after the successful lookups, so it holds the misses alone. "sub" is a miss because
    // of its small letter, unlike button names, where case does not matter. Two misses give two
    // lines.
    CLogCapture log;
    EXPECT_EQ(window->GetSubWindow("sub"), nullptr);
    EXPECT_EQ(window->GetSubWindow("none"), nullptr);
    ASSERT_EQ(log.Lines().size(), 2u);
    EXPECT_EQ(log.Lines()[0].channel, static_cast<uint32_t>(LOG_KERNEL_DEBUG));
    // The text is compared character by character, spelling and line end included, so a change to
    // the message in the window has to be made here as well.
    EXPECT_EQ(log.Lines()[0].text, "Warning: Atempt to access nonexistant subwindow sub in window 2 win\n");
    EXPECT_EQ(log.Lines()[1].text, "Warning: Atempt to access nonexistant subwindow none in window 2 win\n");
}

TEST_F(FixedWindowTest, AChildBeyondTheBackgroundIsLoggedAndStays) {
    // Started before the window is created, because the bounds of the children are tested while it
    // is being built.
    CLogCapture log;
    CFixedWindow* window = world.gui.CreateWindow("win", nullptr);
    // The background is 40 x 20: the check box at x 60 is past it, but check
    // boxes are not tested; the icon, button and labels lie inside.
    auto bounds = [](const CLogCapture& capture) {
        // Other channels may write during the same calls; just the interface channel's lines are
        // counted.
        std::vector<SCapturedLogLine> lines;
        for (const SCapturedLogLine& line : capture.Lines())
            if (line.channel == LOG_SYSTEM_INTERFACE) lines.push_back(line);
        return lines;
    };
    EXPECT_TRUE(bounds(log).empty());
    // A second capture keeps the direct calls below apart from whatever was logged during
    // creation.
    CLogCapture direct;
    // Called directly, the check does report the box, since x 60 is beyond the width of 40. "Ok"
    // stays silent at 10, 10 even though its 40 x 20 sprite reaches to 50, 30: it is the child's
    // position that is measured, not its far corner.
    window->CheckChildBounds(*window->GetCheckBox("box"));
    window->CheckChildBounds(*window->GetButton("ok"));
    ASSERT_EQ(bounds(direct).size(), 1u);
    // The number stored with the line is pinned too, not just its text. The size quoted in the
    // text is the background's 40 x 20, not the 200 x 100 of the window type.
    EXPECT_EQ(bounds(direct)[0].line, 263);
    EXPECT_EQ(bounds(direct)[0].text,
              " Illegal object boundaries with x: 60 and y: 5 in a window with size x: 40 and y: 20\n");
    EXPECT_NE(window->GetCheckBox("box"), nullptr);
}

// Pressing the background stores the origin; each update it is held and the
// pointer moved adds the movement; a result that is not positive becomes 0.
TEST_F(FixedWindowTest, DraggingTheBackgroundMovesTheWindowAndStopsAtTheEdges) {
    // Both window types start at 50, 40. The first row adds up to 150, 80. In the second, x would
    // be 50 - 80 = -30 and becomes 0 while y goes to 30; in the third, y would be 40 - 60 = -20
    // and becomes 0 while x goes to 60. So each axis is limited by itself. "fixed" has moveable =
    // 0 and stays.
    const struct {
        const char* type;
        int32_t dx, dy;
        SGuiPoint expected;
    } cases[] = {
        {"win", 100, 40, {150, 80}},
        {"win", -80, -10, {0, 30}},
        {"win", 10, -60, {60, 0}},
        {"fixed", 100, 40, {50, 40}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + std::to_string(c.dx) + "," + std::to_string(c.dy));
        // Removes the window of the previous round, which could otherwise lie under the pointer
        // and take the press.
        world.gui.DeleteAll();
        CFixedWindow* window = world.gui.CreateWindow(c.type, nullptr);
        window->Show();
        const SGuiPoint start = window->GetPosition();
        // A point of the background no child covers (the children lie over it).
        const int32_t px = start.x + 20, py = start.y + 1;
        // For "win" the point is 70, 41 on the screen. Row 1 of the window is just above the icon,
        // which begins at y 2, and column 20 is well within the background's width of 40.
        world.MoveTo(px, py);
        float x0 = 0, y0 = 0;
        window->GetBackground()->GetSprite()->GetCentre(x0, y0);
        // Two things are set: the event brings the press itself, and the mouse state tells the
        // following frames that the button is still down. A drag needs both.
        world.Push(CInputEvent::KIND_PRESS, CInputEvent::BUTTON_LEFT);
        world.mouse.left = true;
        world.Frame();
        // In two steps, the pointer leaving the background on the way.
        world.mouse.position = {px + c.dx / 2, py + c.dy / 2};
        world.Frame();
        // The half steps are exact, as all distances are even. In the second row the window goes
        // from 50, 40 to 10, 35 and then to 0, 30; an edge is met in the last step at the
        // earliest, so no movement follows a limited one.
        world.mouse.position = {px + c.dx, py + c.dy};
        world.Frame();
        EXPECT_EQ(window->GetPosition(), c.expected);
        EXPECT_EQ(window->GetScreenPosition(), c.expected);
        // The background's sprite moved with the root.
        float x = 0, y = 0;
        window->GetBackground()->GetSprite()->GetCentre(x, y);
        // Comparing how far the centre moved, instead of where it is, keeps the sprite's size out
        // of the check. In the second row the shift is -50, -10: the sprite stops with the window
        // and does not follow the pointer's full -80.
        EXPECT_EQ(static_cast<int32_t>(x - x0), c.expected.x - start.x);
        EXPECT_EQ(static_cast<int32_t>(y - y0), c.expected.y - start.y);
        // The button is let go in both the state and the events, so that the next round begins
        // with a new press and not in the middle of a drag.
        world.mouse.left = false;
        world.Push(CInputEvent::KIND_RELEASE, CInputEvent::BUTTON_LEFT);
        world.Frame();
    }
}

// A child drawn over the background takes the press before the background
// and is the object under the pointer; the window does not move.
TEST_F(FixedWindowTest, APressOnAChildOverTheBackgroundGoesToTheChild) {
    CFixedWindow* window = world.gui.CreateWindow("win", nullptr);
    window->Show();
    auto* ok = dynamic_cast<CGuiButton*>(window->GetButton("Ok"));
    ASSERT_NE(ok, nullptr);
    CButtonLog log;
    ok->AddObserver(&log);
    const SGuiPoint start = window->GetPosition();
    // Inside "Ok" and off the other children that lie over the background.
    world.MoveTo(start.x + 45, start.y + 25);
    // Measured from the window's corner, "Ok" covers 10 to 50 by 10 to 30. The point 45, 25 is
    // inside it, past the icon's end at 41, 22 and above "Sub", which begins at y 30.
    EXPECT_EQ(world.gui.GetHoveredObject(), ok);
    world.Push(CInputEvent::KIND_PRESS, CInputEvent::BUTTON_LEFT);
    world.mouse.left = true;
    world.Frame();
    // One pixel with the button held would drag the window to 51, 41 if the background had taken
    // the press. The pointer is still inside "Ok", so the release completes a click.
    world.mouse.position = {start.x + 46, start.y + 26};
    world.Frame();
    world.mouse.left = false;
    world.Push(CInputEvent::KIND_RELEASE, CInputEvent::BUTTON_LEFT);
    world.Frame();
    EXPECT_EQ(window->GetPosition(), start);
    // Searched for rather than compared with the whole log, because the button may report other
    // events, such as the press, around the click.
    EXPECT_NE(std::find(log.events.begin(), log.events.end(), "OnClick"), log.events.end());
    // The log is a local object while the button lives on in the world, so it has to be detached
    // before it goes out of scope. The hide counter in the next test is removed for the same
    // reason.
    ok->RemoveObserver(&log);
}

TEST_F(FixedWindowTest, ShowAndHideReachEveryChildAndPlayTheSoundsWhenEnabled) {
    CFixedWindow* window = world.gui.CreateWindow("win", nullptr);
    // Children are created hidden and become visible through the window's Show, not by being
    // built.
    EXPECT_FALSE(window->GetButton("ok")->IsVisible());
    struct CHides : CWindowObserver {
        void OnWindowHidden(CFixedWindow&) override { ++count; }
        int count = 0;
    } hides;
    window->AddObserver(&hides);
    window->Show();
    for (const CGuiObject* child : window->GetOrderedChildren()) EXPECT_TRUE(child->IsVisible());
    EXPECT_TRUE(window->GetBackground()->IsVisible());
    window->Hide();
    EXPECT_FALSE(window->GetSubWindow("Sub")->IsVisible());
    EXPECT_FALSE(window->GetCheckBox("box")->IsVisible());
    EXPECT_EQ(hides.count, 1);
    // One sound for showing and one for hiding, in that order; hiding the sub-windows along with
    // the window adds none. Take also empties the log, which the check for silence further down
    // depends on.
    EXPECT_EQ(sounds.log->Take(), (std::vector<int32_t>{2, 3}));
    // Switching sound off is passed on to the children as well, as the button shows below, so they
    // need no call of their own.
    window->SetSoundEnabled(false);
    window->Show();
    window->Hide();
    EXPECT_TRUE(sounds.log->Take().empty());
    EXPECT_FALSE(window->GetButton("ok")->IsSoundEnabled());
    window->RemoveObserver(&hides);
}

// Scroll bars start hidden and show with their window; a multi-sprite
// button is found as a button but stays out of the file-order children.
TEST_F(FixedWindowTest, ScrollBarsShowWithTheWindowAndMultiSpriteButtonsStandApart) {
    CFixedWindow* window = world.gui.CreateWindow("bars", nullptr);
    CScrollbar* bar = window->GetScrollbar("BAR");
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(bar->IsVisible());
    window->Show();
    EXPECT_TRUE(bar->IsVisible());
    CButton* multi = window->GetButton("Multi");
    ASSERT_NE(multi, nullptr);
    EXPECT_TRUE(multi->IsVisible());
    // "multi" stands between these two in the text and is still left out. The four buttons inside
    // the scroll bar's block are missing too: they are parts of the bar, not children of the
    // window.
    const std::vector<CGuiObject*> expected = {bar, window->GetButton("after")};
    EXPECT_EQ(window->GetOrderedChildren(), expected);
    EXPECT_EQ(window->GetEditBox("bar"), nullptr);
}

// Whoever keeps a window hears when the manager deletes it.
TEST_F(FixedWindowTest, ObserversHearTheWindowsDeletion) {
    CFixedWindow* window = world.gui.CreateWindow("win", nullptr);
    struct CDeletions : CWindowObserver {
        void OnWindowHidden(CFixedWindow&) override {}
        // The name is copied into a string during the call, since the window is about to go and no
        // pointer to it may be kept.
        void OnWindowDeleted(CFixedWindow& deleted) override { names.push_back(deleted.GetName()); }
        std::vector<std::string> names;
    } deletions;
    window->AddObserver(&deletions);
    window->GetSubWindow("Sub")->AddObserver(&deletions);
    world.gui.DeleteAll();
    // Two are expected because the sub-window reports its own deletion besides the window's. Just
    // the number is checked, so the order between window and sub-window is left open.
    EXPECT_EQ(deletions.names.size(), 2u);
}

TEST_F(FixedWindowTest, DestroyMarksTheWindowAndAllItsChildren) {
    CFixedWindow* window = world.gui.CreateWindow("win", nullptr);
    // The pointers are fetched before Destroy, which only marks the objects. They can still be
    // read until the next frame empties the manager's list, and are not touched after that.
    CGuiObject* ok = window->GetButton("ok");
    CFixedWindow* sub = window->GetSubWindow("Sub");
    window->Destroy();
    EXPECT_TRUE(window->IsRemoved());
    EXPECT_TRUE(ok->IsRemoved());
    EXPECT_TRUE(sub->IsRemoved());
    EXPECT_TRUE(window->GetBackground()->IsRemoved());
    world.Frame();
    EXPECT_EQ(world.gui.GetObjects().GetCount(), 0);
}

TEST_F(FixedWindowTest, AddedChildrenAreFoundAndRemovedWithoutTouchingTheTypesChildren) {
    CFixedWindow* window = world.gui.CreateWindow("win", nullptr);
    CTextLabel* first = world.gui.CreateTextLabel("help");
    CTextLabel* second = world.gui.CreateTextLabel("help");
    // The name given here is the one the child is found by. Both labels come from the type "help",
    // so their own names could not tell them apart.
    window->AddChild("extra", first);
    window->AddChild("more", second);
    EXPECT_EQ(window->GetChild("EXTRA"), first);
    // Shown first, so that finding it invisible afterwards proves that the removal hid it.
    first->Show();
    window->RemoveAddedChildren();
    EXPECT_FALSE(first->IsVisible());
    EXPECT_TRUE(first->IsRemoved());
    EXPECT_TRUE(second->IsRemoved());
    EXPECT_EQ(window->GetChild("extra"), nullptr);
    EXPECT_FALSE(window->GetButton("ok")->IsRemoved());
    // Clearing forgets without destroying.
    CTextLabel* third = world.gui.CreateTextLabel("help");
    window->AddChild("third", third);
    window->ClearAddedChildren();
    EXPECT_EQ(window->GetChild("third"), nullptr);
    EXPECT_FALSE(third->IsRemoved());
}

TEST_F(FixedWindowTest, AGraphEntryIsASubWindowUntilDestroyed) {
    CFixedWindow* window = world.gui.CreateWindow("win", nullptr);
    // Counted beforehand because the type brings sub-windows of its own; the checks below then
    // hold however many there are.
    const size_t before = window->GetSubWindowCount();
    CFixedWindow* entry = window->AddGraphEntry("France");
    ASSERT_NE(entry, nullptr);
    // The text passed in becomes the entry's name, and that name is the key for finding and
    // destroying it later.
    EXPECT_EQ(entry->GetName(), "France");
    EXPECT_EQ(window->GetSubWindow("France"), entry);
    EXPECT_EQ(entry->GetRoot()->GetParent(), window->GetRoot());
    EXPECT_EQ(window->GetSubWindowCount(), before + 1);
    // The window drops the entry from its sub-windows at once, while the object itself is merely
    // marked and stays readable until a later frame.
    window->DestroySubWindow("France");
    EXPECT_TRUE(entry->IsRemoved());
    EXPECT_EQ(window->GetSubWindowCount(), before);
    CLogCapture log;
    EXPECT_EQ(window->GetSubWindow("France"), nullptr);
    EXPECT_EQ(log.Lines().size(), 1u);
    // A window without a graph entry type makes none.
    EXPECT_EQ(world.gui.CreateWindow("bare", nullptr)->AddGraphEntry("x"), nullptr);
}

TEST_F(FixedWindowTest, TheHelpObserverShowsTheHelpLabelAndTheHideObserverHides) {
    CFixedWindow* window = world.gui.CreateWindow("win", nullptr);
    window->Show();
    auto* ok = window->GetButton("ok");
    ok->AddObserver(&window->GetHelpObserver());
    ok->Click();
    // The help label does not exist before the click. The observer creates it from the top-level
    // type "help", and as the newest object it takes the first place in the manager's list, ahead
    // of the window. If nothing had been created, the cast would meet the window and give null.
    CTextLabel* help = dynamic_cast<CTextLabel*>(world.gui.GetObjects().GetFirst()->GetValue());
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->GetText(), "Cool its working");
    ok->AddObserver(&window->GetHideObserver());
    // Both observers are attached by now, so this click runs the help and the hiding; the check
    // looks at the hiding alone.
    ok->Click();
    EXPECT_FALSE(window->IsVisible());
}

TEST_F(FixedWindowTest, WithoutGraphicsTheWindowStillHoldsItsChildren) {
    CGui gui(nullptr, nullptr);
    CInput reader = CInput::Text(kWindowTypes, "window.gui");
    gui.Read(*reader);
    gui.ResolveTypes();
    CFixedWindow* window = gui.CreateWindow("win", nullptr);
    ASSERT_NE(window, nullptr);
    // Without graphics there is no root object, so code that goes through GetRoot has to be ready
    // for null. Children, showing and positions work without it.
    EXPECT_EQ(window->GetRoot(), nullptr);
    EXPECT_NE(window->GetTextLabel("title"), nullptr);
    EXPECT_NE(window->GetButton("ok"), nullptr);
    window->Show();
    window->SetPositionXY(3, 4);
    EXPECT_EQ(window->GetPosition(), (SGuiPoint{3, 4}));
    // An unknown type name yields null instead of an empty window.
    EXPECT_EQ(gui.CreateWindow("nothing", nullptr), nullptr);
}

// A child hidden for good stays hidden when its window is shown again, and
// so does one shown on its own; the others come back with the window.
TEST_F(FixedWindowTest, AChildHiddenForGoodStaysHiddenWhenTheWindowIsShown) {
    CFixedWindow* window = world.gui.CreateWindow("win", nullptr);
    ASSERT_NE(window, nullptr);
    window->Show();
    CGuiObject* gone[] = {window->GetIcon("pic"), window->GetTextLabel("Title"), window->GetInstantTextBox("fast"),
                          window->GetButton("Ok")};
    for (CGuiObject* child : gone) {
        ASSERT_NE(child, nullptr);
        // Set while the child is visible, so the hide and show that follow have to leave the mark
        // alone.
        child->HideAlways();
        EXPECT_TRUE(child->IsHiddenAlways());
    }
    window->Hide();
    window->Show();
    // Two ways back are tried for each child: through the window's Show above, and through its own
    // Show here. Neither may undo HideAlways.
    for (CGuiObject* child : gone) {
        EXPECT_FALSE(child->IsVisible()) << child->GetName();
        child->Show();
        EXPECT_FALSE(child->IsVisible()) << child->GetName() << " shown on its own";
    }
    // The counterpart: siblings without the mark return with the window, which shows that the mark
    // belongs to the single child and does not spread.
    EXPECT_TRUE(window->GetCheckBox("box")->IsVisible());
    EXPECT_TRUE(window->GetSubWindow("Sub")->IsVisible());
    EXPECT_FALSE(window->GetCheckBox("box")->IsHiddenAlways());
}
