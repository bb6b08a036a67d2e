// The 3D GUI element in a window: placed by the screen's size under the
// window's root, found by name, hovered without becoming the manager's
// object under the pointer, passing the input of its hovered frames to its
// observers without taking it, drawing through the screen's callback, and
// showing or hiding its drawing alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "graphics/CallBackRenderObject.h"
#include "graphics/GraphicalObject.h"
#include "gui/FixedWindow.h"
#include "gui/GuiButton.h"
#include "gui/GuiElement3d.h"
#include "gui/GuiElementTypes.h"
#include "gui/GuiWindowType.h"
#include "ostrevainelib/data/DataTestSupport.h"
#include "ostrevainelib/gui/GuiTestWorld.h"

namespace {

// On the 320 x 240 screen "Globe" is placed at (30 + 160, 260 + 120 - 240):
// under the window's root at (20, 10) its corner is (50, 30), its rectangle
// (50, 30) to (100, 70). The button "ok" (40 x 20 at (30, 20)) lies behind
// its left part; the background (40 x 20 at (20, 10)) is clear of it.
constexpr const char* kElement3dTypes =
    "guitypes = {\n"
    "  windowType = {\n"
    "    name = \"view\" position = { x = 20 y = 10 } size = { x = 200 y = 150 } background = \"bg\"\n"
    "    guiButtonType = { name = \"bg\" quadTextureSprite = \"GFX_test\" }\n"
    "    guiButtonType = { name = \"ok\" quadTextureSprite = \"GFX_test\" position = { x = 10 y = 10 } }\n"
    "    threeDguiType = { name = \"Globe\" position = { x = 30 y = 260 } size = { x = 50 y = 40 }\n"
    "                      orientation = \"LOWER_LEFT\" }\n"
    "    threeDguiType = { name = \"flat\" size = { x = -5 y = 70000 } }\n"
    "  }\n"
    "}\n";

// Writes down what the element passes on: "press 1", "release 1", "key 65".
class CInputLog : public CInputObserver {
public:
    void OnInput(CInputEvent& event, CMouse&) override {
        if (event.GetClass() == CInputEvent::CLASS_KEY)
            events.push_back("key " + std::to_string(event.GetKeyEvent().GetKey()));
        else
            events.push_back(std::string(event.GetKind() == CInputEvent::KIND_PRESS ? "press " : "release ") +
                             std::to_string(event.GetButton()));
    }
    // And the pointer of each frame it rests over the element: "90,60".
    void OnPointerOver(CMouse& mouse) override {
        pointers.push_back(std::to_string(mouse.GetPosition().x) + "," + std::to_string(mouse.GetPosition().y));
    }
    std::vector<std::string> Take() {
        std::vector<std::string> taken;
        taken.swap(events);
        return taken;
    }
    std::vector<std::string> events;
    std::vector<std::string> pointers;
};

// Counts the frames it was asked to draw.
class CCountingDrawer : public CCallBackRenderInterface {
public:
    void OnCallBackRender() override { ++calls; }
    int calls = 0;
};

class GuiElement3dTest : public ::testing::Test {
protected:
    void SetUp() override {
        CInput reader = CInput::Text(kElement3dTypes, "element.gui");
        world.gui.Read(*reader);
        ASSERT_TRUE(reader->GetErrors().empty());
        world.gui.ResolveTypes();
        window = world.gui.CreateWindow("view", nullptr);
        ASSERT_NE(window, nullptr);
        window->Show();
        element = window->Get3dGuiElement("Globe");
        ASSERT_NE(element, nullptr);
        element->AddObserver(&input);
        ok = dynamic_cast<CGuiButton*>(window->GetButton("ok"));
        ASSERT_NE(ok, nullptr);
        ok->AddObserver(&clicks);
    }
    void TearDown() override { world.gui.DeleteAll(); }

    // A whole click at the point: the pointer moves there first.
    void ClickAt(int32_t x, int32_t y) {
        world.MoveTo(x, y);
        world.Push(CInputEvent::KIND_PRESS, CInputEvent::BUTTON_LEFT);
        world.mouse.left = true;
        world.Frame();
        world.mouse.left = false;
        world.Push(CInputEvent::KIND_RELEASE, CInputEvent::BUTTON_LEFT);
        world.Frame();
    }
    bool ClickedOk() {
        const std::vector<std::string> events = clicks.Take();
        return std::find(events.begin(), events.end(), "OnClick") != events.end();
    }

    CGuiTestWorld world;
    CFixedWindow* window = nullptr;
    C3dGuiElement* element = nullptr;
    CGuiButton* ok = nullptr;
    CInputLog input;
    CButtonLog clicks;
};

}  // namespace

TEST_F(GuiElement3dTest, TheWindowMakesItByTheScreenSizeAndFindsItByNameInAnyCase) {
    EXPECT_EQ(window->Get3dGuiElement("globe"), element);
    EXPECT_EQ(window->Get3dGuiElement("GLOBE"), element);
    EXPECT_EQ(window->Get3dGuiElement("ok"), nullptr);
    EXPECT_EQ(window->GetButton("Globe"), nullptr);
    EXPECT_TRUE(window->Contains(element));
    EXPECT_EQ(element->GetX(), 190);
    EXPECT_EQ(element->GetY(), 140);
    EXPECT_EQ(element->GetLayer(), -1);
    // It is drawn in file order, after the button, under the window's root.
    const auto& ordered = window->GetOrderedChildren();
    ASSERT_EQ(ordered.size(), 3u);
    EXPECT_EQ(ordered[0], ok);
    EXPECT_EQ(ordered[1], element);
    world.Frame();
    int32_t x = 0, y = 0;
    element->GetRenderObject()->GetRectangleCorner(x, y);
    EXPECT_EQ(x, 50);
    EXPECT_EQ(y, 30);
    // Moving the window moves the rectangle with it.
    window->SetPositionXY(60, 40);
    world.Frame();
    element->GetRenderObject()->GetRectangleCorner(x, y);
    EXPECT_EQ(x, 90);
    EXPECT_EQ(y, 60);
}

// Sizes from the file are kept to what the 16-bit rectangle holds: a
// negative width is no width (not a wrap to 65,531), a height past 65,535
// is 65,535; without an orientation the element stands at (0, 0).
TEST_F(GuiElement3dTest, SizesOutsideSixteenBitsAreHeldToThem) {
    C3dGuiElement* flat = window->Get3dGuiElement("flat");
    ASSERT_NE(flat, nullptr);
    EXPECT_EQ(flat->GetRenderObject()->GetRectangleWidth(), 0);
    EXPECT_EQ(flat->GetRenderObject()->GetRectangleHeight(), 65535);
    EXPECT_EQ(flat->GetX(), 0);
    EXPECT_EQ(flat->GetY(), 0);
}

// Input reaches the observers only in the frames the element is hovered,
// and stays unhandled: the button behind it is clicked as well.
TEST_F(GuiElement3dTest, ObserversHearInputOnlyWhileHoveredAndItPassesOnBehind) {
    const struct {
        const char* name;
        int32_t x, y;
        bool shown;
        std::vector<std::string> heard;
        bool okClicked;
    } cases[] = {
        {"over the element alone", 90, 60, true, {"press 1", "release 1"}, false},
        {"over the element and the button behind", 55, 35, true, {"press 1", "release 1"}, true},
        {"on the far corner", 100, 70, true, {"press 1", "release 1"}, false},
        {"past the right edge", 101, 60, true, {}, false},
        {"over the button alone", 40, 35, true, {}, true},
        {"element hidden", 90, 60, false, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.shown) element->Show();
        else element->Hide();
        input.Take();
        clicks.Take();
        ClickAt(c.x, c.y);
        EXPECT_EQ(input.Take(), c.heard);
        EXPECT_EQ(ClickedOk(), c.okClicked);
        world.MoveTo(300, 230);
    }
}

// Between clicks the observers learn where the pointer rests, once in each
// frame it is over the shown element, without a button pressed.
TEST_F(GuiElement3dTest, ObserversHearThePointerInEveryHoveredFrame) {
    const struct {
        const char* name;
        int32_t x, y;
        bool shown;
        std::vector<std::string> heard;
    } cases[] = {
        {"over the element", 90, 60, true, {"90,60", "90,60", "90,60"}},
        {"on the far corner", 100, 70, true, {"100,70", "100,70", "100,70"}},
        {"past the right edge", 101, 60, true, {}},
        {"element hidden", 90, 60, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.shown) element->Show();
        else element->Hide();
        world.MoveTo(c.x, c.y);
        input.pointers.clear();
        for (int frame = 0; frame < 3; ++frame) world.Frame();
        EXPECT_EQ(input.pointers, c.heard);
        EXPECT_TRUE(input.Take().empty()) << "a resting pointer is no input event";
        world.MoveTo(300, 230);
    }
}

// Keys reach every visible widget in turn; the element passes one on only
// while the pointer is over it, and leaves it unhandled.
TEST_F(GuiElement3dTest, KeysAreHeardOnlyInHoveredFramesAndLeftUnhandled) {
    for (const auto& [x, y, heard] : {std::tuple{90, 60, true}, {300, 230, false}}) {
        world.MoveTo(x, y);
        CInputEvent key = KeyEvent(65);
        element->HandleInput(key, world.mouse);
        EXPECT_TRUE(input.Take().empty()) << "no frame of its own is hovered between updates";
        world.PushKey(65);
        world.gui.Update(world.mouse, world.keyboard, world.events);
        EXPECT_EQ(input.Take(), heard ? std::vector<std::string>{"key 65"} : std::vector<std::string>{});
        // Unhandled events stay in the list the manager was given.
        EXPECT_EQ(world.events.GetCount(), 1) << x << "," << y;
        world.events.Clear();
        world.graphics.RenderScreen(true);
    }
}

// Under the pointer it is only hovered: the manager's object under the
// pointer stays what lies behind it, or none.
TEST_F(GuiElement3dTest, BeingHoveredLeavesTheManagersObjectUnderThePointer) {
    world.MoveTo(90, 60);
    EXPECT_TRUE(element->WasHovered());
    EXPECT_EQ(world.gui.GetHoveredObject(), nullptr);
    world.MoveTo(55, 35);
    EXPECT_TRUE(element->WasHovered());
    EXPECT_EQ(world.gui.GetHoveredObject(), ok);
    world.MoveTo(300, 230);
    EXPECT_FALSE(element->WasHovered());
}

// Show and Hide change the element's flag and its drawing; ShowView and
// HideView the drawing alone. A hidden drawing is neither drawn nor picked.
TEST_F(GuiElement3dTest, ShowAndHideAgainstShowViewAndHideView) {
    CCountingDrawer drawer;
    element->GetRenderObject()->SetCallBack(&drawer);
    const struct {
        const char* step;
        bool visible;
        bool drawn;
        bool hovered;
    } steps[] = {
        {"HideView", true, false, false}, {"ShowView", true, true, true}, {"Hide", false, false, false},
        {"ShowView", false, true, false}, {"Show", true, true, true},     {"HideView", true, false, false},
        {"Show", true, true, true},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.step);
        const std::string step = s.step;
        if (step == "Show") element->Show();
        else if (step == "Hide") element->Hide();
        else if (step == "ShowView") element->ShowView();
        else element->HideView();
        drawer.calls = 0;
        world.MoveTo(90, 60);
        EXPECT_EQ(element->IsVisible(), s.visible);
        EXPECT_EQ(element->GetRenderObject()->IsVisible(), s.drawn);
        EXPECT_EQ(drawer.calls > 0, s.drawn);
        EXPECT_EQ(element->WasHovered(), s.hovered);
        world.MoveTo(300, 230);
    }
}

// Hiding the window hides the element with its drawing.
TEST_F(GuiElement3dTest, TheWindowShowsAndHidesIt) {
    window->Hide();
    EXPECT_FALSE(element->IsVisible());
    EXPECT_FALSE(element->GetRenderObject()->IsVisible());
    window->Show();
    EXPECT_TRUE(element->IsVisible());
    EXPECT_TRUE(element->GetRenderObject()->IsVisible());
}

// Deleted with its window, it takes its drawing and its pick entry along.
TEST_F(GuiElement3dTest, DeletingItFreesItsRenderObject) {
    world.MoveTo(90, 60);
    window->Destroy();
    world.Frame();
    world.MoveTo(90, 60);
    EXPECT_TRUE(input.Take().empty());
    for (CGraphicalObject* hit : world.graphics.GetHitList())
        EXPECT_EQ(dynamic_cast<CCallBackRenderObject*>(hit), nullptr);
}

// The type alone: it makes the element under the parent given, at its
// placement by the graphics' screen.
TEST(GuiElement3dTypeTest, CreateMakesTheElementAtItsPlacement) {
    CGuiTestWorld world;
    CInput reader = CInput::Text(
        "guitypes = { windowType = { name = \"w\" threeDguiType = { name = \"e\" position = { x = 10 y = -20 } "
        "size = { x = 64 y = 32 } orientation = \"LOWER_LEFT\" } } }",
        "type.gui");
    world.gui.Read(*reader);
    const auto* w = static_cast<CWindowType*>(world.gui.GetType("w"));
    const auto* type = dynamic_cast<const C3dGuiElementType*>(w->FindChildType(CWindowType::CHILD_3D_GUI, "e"));
    ASSERT_NE(type, nullptr);
    C2dObject parent(world.graphics.GetPackedScreenSize());
    std::unique_ptr<C3dGuiElement> element = type->Create(&world.graphics, &world.gui, &parent);
    // 320 x 240: (10 + 160, -20 + 120 - 240).
    EXPECT_EQ(element->GetX(), 170);
    EXPECT_EQ(element->GetY(), -140);
    EXPECT_EQ(element->GetWidth(), 64);
    EXPECT_EQ(element->GetHeight(), 32);
    EXPECT_EQ(element->GetRenderObject()->GetParent(), &parent);
    EXPECT_TRUE(element->GetRenderObject()->IsVisible());
    EXPECT_FALSE(element->IsVisible());
    const int64_t live = CGraphicalObject::GetLiveCount();
    element.reset();
    EXPECT_EQ(CGraphicalObject::GetLiveCount(), live - 1);
    EXPECT_EQ(parent.GetFirstChild(), nullptr);
    // Headless, it is made without a drawing.
    std::unique_ptr<C3dGuiElement> headless = type->Create(nullptr, &world.gui, nullptr);
    EXPECT_EQ(headless->GetRenderObject(), nullptr);
    headless->Show();
    headless->ShowView();
    EXPECT_TRUE(headless->IsVisible());
}
