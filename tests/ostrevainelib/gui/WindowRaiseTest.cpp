// Raising inside and between windows: a raised child is drawn over its
// siblings and takes the pointer where they overlap; a window whose
// children are brought to the front is drawn over the windows made after
// it, takes the press there, and leads the manager's list with its children
// in file order, then the added ones.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "gui/FixedWindow.h"
#include "gui/GuiButton.h"
#include "gui/GuiWindowType.h"
#include "gui/PictureButton.h"
#include "ostrevainelib/data/DataTestSupport.h"
#include "ostrevainelib/gui/GuiTestWorld.h"

namespace {

// The test sprite is 40 x 20 from its corner, its top-left 4 x 4 clear.
// "pane": "A" (10..50, 5..25) under "B" (20..60, 5..25) in file order.
// "low" and "high": backgrounds overlapping on (20..40, 10..20); low's
// children lie away from the overlap.
constexpr const char* kRaiseTypes =
    "guitypes = {\n"
    "  windowType = {\n"
    "    name = \"pane\" size = { x = 100 y = 60 } background = \"bg\"\n"
    "    guiButtonType = { name = \"bg\" quadTextureSprite = \"GFX_test\" }\n"
    "    guiButtonType = { name = \"A\" quadTextureSprite = \"GFX_test\" position = { x = 10 y = 5 } }\n"
    "    guiButtonType = { name = \"B\" quadTextureSprite = \"GFX_test\" position = { x = 20 y = 5 } }\n"
    "  }\n"
    "  windowType = {\n"
    "    name = \"low\" size = { x = 100 y = 60 } background = \"bg\"\n"
    "    guiButtonType = { name = \"bg\" quadTextureSprite = \"GFX_test\" }\n"
    "    guiButtonType = { name = \"one\" quadTextureSprite = \"GFX_test\" position = { x = 150 y = 100 } }\n"
    "    guiButtonType = { name = \"two\" quadTextureSprite = \"GFX_test\" position = { x = 200 y = 100 } }\n"
    "  }\n"
    "  windowType = {\n"
    "    name = \"high\" position = { x = 20 y = 10 } size = { x = 100 y = 60 } background = \"bg\"\n"
    "    guiButtonType = { name = \"bg\" quadTextureSprite = \"GFX_test\" }\n"
    "  }\n"
    "  guiButtonType = { name = \"extra\" quadTextureSprite = \"GFX_test\" position = { x = 250 y = 100 } }\n"
    "}\n";

class WindowRaiseTest : public ::testing::Test {
protected:
    void SetUp() override {
        CInput reader = CInput::Text(kRaiseTypes, "raise.gui");
        world.gui.Read(*reader);
        ASSERT_TRUE(reader->GetErrors().empty());
        world.gui.ResolveTypes();
    }
    CFixedWindow* Shown(const char* type) {
        CFixedWindow* window = world.gui.CreateWindow(type, nullptr);
        if (window) window->Show();
        return window;
    }
    // A left click at the pointer's place.
    void Click() {
        world.Push(CInputEvent::KIND_PRESS, CInputEvent::BUTTON_LEFT);
        world.mouse.left = true;
        world.Frame();
        world.Push(CInputEvent::KIND_RELEASE, CInputEvent::BUTTON_LEFT);
        world.mouse.left = false;
        world.Frame();
    }
    std::vector<CGuiObject*> ListHead(size_t count) const {
        std::vector<CGuiObject*> head;
        for (auto* node = world.gui.GetObjects().GetFirst(); node && head.size() < count; node = node->GetNext())
            head.push_back(node->GetValue());
        return head;
    }

    CGuiTestWorld world;
};

}  // namespace

TEST_F(WindowRaiseTest, ARaisedChildIsDrawnOverItsSiblingsAndTakesTheClick) {
    CFixedWindow* window = Shown("pane");
    ASSERT_NE(window, nullptr);
    CButton* a = window->GetButton("A");
    CButton* b = window->GetButton("B");
    ASSERT_TRUE(a && b);
    CButtonLog aLog, bLog;
    a->AddObserver(&aLog);
    b->AddObserver(&bLog);

    // Where they overlap, the later one in file order lies on top.
    world.MoveTo(30, 15);
    EXPECT_EQ(world.gui.GetHoveredObject(), b);

    // A name no child has changes nothing; the lookup ignores letter case.
    window->RaiseChild("missing");
    EXPECT_TRUE(window->GetAddedChildren().empty());
    window->RaiseChild("a");
    world.Frame();
    world.Frame();
    EXPECT_EQ(world.gui.GetHoveredObject(), a);
    EXPECT_EQ(window->GetAddedChildren(), std::vector<CGuiObject*>{a});
    aLog.Take();
    bLog.Take();
    Click();
    EXPECT_NE(std::find(aLog.events.begin(), aLog.events.end(), "OnClick"), aLog.events.end());
    EXPECT_TRUE(bLog.events.empty());
    // The raised child stays one of the window's children in file order.
    EXPECT_EQ(window->GetOrderedChildren(), (std::vector<CGuiObject*>{a, b}));

    // Raising another puts it over the first again, at the end of the list.
    window->RaiseChild("B");
    world.Frame();
    world.Frame();
    EXPECT_EQ(world.gui.GetHoveredObject(), b);
    EXPECT_EQ(window->GetAddedChildren(), (std::vector<CGuiObject*>{a, b}));
    a->RemoveObserver(&aLog);
    b->RemoveObserver(&bLog);
}

TEST_F(WindowRaiseTest, RaisingAnAddedChildMovesItToTheEndOfTheAddedList) {
    CFixedWindow* window = Shown("pane");
    ASSERT_NE(window, nullptr);
    CGuiButton* extra = world.gui.CreateGuiButton("extra");
    ASSERT_NE(extra, nullptr);
    window->AddChild("Extra", extra);
    CButton* a = window->GetButton("A");
    window->RaiseChild("A");
    EXPECT_EQ(window->GetAddedChildren(), (std::vector<CGuiObject*>{extra, a}));
    window->RaiseChild("extra");
    EXPECT_EQ(window->GetAddedChildren(), (std::vector<CGuiObject*>{a, extra}));
}

TEST_F(WindowRaiseTest, BringingAWindowsChildrenToTheFrontPutsItOverALaterWindow) {
    CFixedWindow* low = Shown("low");
    CFixedWindow* high = Shown("high");
    ASSERT_TRUE(low && high);
    CGuiButton* extra = world.gui.CreateGuiButton("extra");
    ASSERT_NE(extra, nullptr);
    low->AddChild("extra", extra);
    extra->Show();

    // The window made later is drawn over the first where they overlap.
    world.MoveTo(30, 15);
    EXPECT_EQ(world.gui.GetHoveredObject(), high->GetBackground());

    low->BringChildrenToFront();
    world.Frame();
    world.Frame();
    EXPECT_EQ(world.gui.GetHoveredObject(), low->GetBackground());
    // The manager's list starts with the children in file order, then the
    // added ones.
    EXPECT_EQ(ListHead(3), (std::vector<CGuiObject*>{low->GetButton("one"), low->GetButton("two"), extra}));

    // A drag there moves the window on top, not the one under it.
    const SGuiPoint lowAt = low->GetPosition(), highAt = high->GetPosition();
    world.Push(CInputEvent::KIND_PRESS, CInputEvent::BUTTON_LEFT);
    world.mouse.left = true;
    world.Frame();
    world.mouse.position = {40, 25};
    world.Frame();
    world.mouse.left = false;
    world.Push(CInputEvent::KIND_RELEASE, CInputEvent::BUTTON_LEFT);
    world.Frame();
    EXPECT_EQ(low->GetPosition(), (SGuiPoint{static_cast<int16_t>(lowAt.x + 10), static_cast<int16_t>(lowAt.y + 10)}));
    EXPECT_EQ(high->GetPosition(), highAt);
}
