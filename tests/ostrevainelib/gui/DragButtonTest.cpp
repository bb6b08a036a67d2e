// The drag button through the manager's real frame: a press held over it
// drags every frame until it is let go, wherever the pointer goes; its
// tooltip shows only between half a second and two seconds of rest and
// waits anew after every hover.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GuiTestWorld.h"
#include "WidgetTestSupport.h"
#include "gui/DragButton.h"
#include "gui/GuiButtonType.h"
#include "gui/TextLabel.h"
#include "ostrevainelib/data/DataTestSupport.h"

namespace {

// Each test makes the button it needs by name: "handle" has a tooltip, "bare" names NOTOOLTIP and
// gets no label.
class DragButtonTest : public ::testing::Test {
protected:
    void SetUp() override {
        CInput reader = CInput::Text(
            "guitypes = {\n"
            "  textBoxType = { name = \"tip\" maxWidth = 100 maxHeight = 20 }\n"
            "  guiButtonType = { name = \"handle\" quadTextureSprite = \"GFX_test\" position = { x = 100 y = 50 }\n"
            "    tooltip = \"tip\" tooltipText = \"Short\" delayedTooltipText = \"Long\" }\n"
            "  guiButtonType = { name = \"bare\" quadTextureSprite = \"GFX_test\" position = { x = 100 y = 50 }\n"
            "    tooltip = \"NOTOOLTIP\" }\n"
            "}\n",
            "test.gui");
        world.gui.Read(*reader);
        world.gui.ResolveTypes();
    }
    CDragButton* Make(const char* name) {
        // The cast gives null both for an unknown name and for a type of another kind, so the
        // tests assert on the result before using it.
        auto* type = dynamic_cast<CGuiButtonType*>(world.gui.GetType(name));
        if (!type) return nullptr;
        // Released from its unique_ptr and passed on to the manager; the fixture never deletes it.
        CDragButton* button = type->CreateLabelButton(&world.graphics, &world.gui, nullptr).release();
        world.gui.AddObject(button);
        button->SetTooltipClock(std::make_unique<CHandClock>(&now));
        button->AddObserver(&log);
        button->Show();
        return button;
    }
    // A frame with the pointer moved by (dx, dy), the left button as given,
    // its press or release queued when it changes.
    void Step(int32_t dx, int32_t dy, bool left) {
        // Compared with the state of the step before, so holding the button over several steps
        // queues a single press.
        if (left != world.mouse.left)
            world.Push(left ? CInputEvent::KIND_PRESS : CInputEvent::KIND_RELEASE, CInputEvent::BUTTON_LEFT);
        // Must change after the comparison above and before the frame, so that the event and the
        // held state agree when the button is updated.
        world.mouse.left = left;
        world.mouse.position = {world.mouse.position.x + dx, world.mouse.position.y + dy};
        world.Frame();
    }
    // Lets time pass with the pointer at rest: the clock jumps to the given time and one frame
    // reads it.
    void At(double time) {
        now = time;
        world.Frame();
    }

    CGuiTestWorld world;
    CButtonLog log;
    double now = 0.0;
};

TEST_F(DragButtonTest, APressHeldOverItDragsEveryFrameUntilLetGo) {
    CDragButton* button = Make("handle");
    ASSERT_NE(button, nullptr);
    world.MoveTo(120, 60);
    EXPECT_EQ(button->GetState(), CButton::STATE_HOVER);
    // Drops whatever the hovering sent, so the first row starts from an empty log.
    log.Take();
    struct SCase {
        int32_t dx, dy;
        bool left;
        int32_t state;
        std::vector<std::string> events;
    };
    // The movements add up: from (120, 60) to (125, 60), then (275, 180). The press frame already
    // drags, a pointer at rest still sends OnDrag, and the release far off the button sends
    // OnRelease with no last OnDrag.
    const std::vector<SCase> cases = {
        {0, 0, true, CDragButton::STATE_DRAGGING, {"OnPress", "OnDrag"}},
        {5, 0, true, CDragButton::STATE_DRAGGING, {"OnDrag"}},
        // Far off the button: still dragging.
        {150, 120, true, CDragButton::STATE_DRAGGING, {"OnDrag"}},
        {0, 0, true, CDragButton::STATE_DRAGGING, {"OnDrag"}},
        {0, 0, false, CButton::STATE_NORMAL, {"OnRelease"}},
        {0, 0, false, CButton::STATE_NORMAL, {}},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        Step(cases[i].dx, cases[i].dy, cases[i].left);
        EXPECT_EQ(button->GetState(), cases[i].state);
        // Emptied on every step, so a row lists only the events of its own frame.
        EXPECT_EQ(log.Take(), cases[i].events);
    }
    // Let go over the button: its last movement, then the end.
    world.MoveTo(120, 60);
    Step(0, 0, true);
    log.Take();
    Step(0, 0, false);
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"OnDrag", "OnRelease"}));
    // The release frame ends in the normal state even with the pointer over the button; hover
    // returns one frame later.
    EXPECT_EQ(button->GetState(), CButton::STATE_NORMAL);
    world.Frame();
    EXPECT_EQ(button->GetState(), CButton::STATE_HOVER);
}

TEST_F(DragButtonTest, ASlideOntoItWithTheButtonHeldStartsNoDrag) {
    CDragButton* button = Make("handle");
    ASSERT_NE(button, nullptr);
    world.MoveTo(10, 10);
    Step(0, 0, true);
    // Pressed at (10, 10), then moved by (110, 50) to (120, 60). The button finds the mouse held
    // over it but never gets a press event, and that event is what a drag has to start with.
    Step(110, 50, true);
    Step(0, 0, true);
    Step(0, 0, true);
    EXPECT_NE(button->GetState(), CDragButton::STATE_DRAGGING);
    // Only OnDrag is ruled out; other events may come without failing the test.
    for (const std::string& event : log.Take()) EXPECT_NE(event, "OnDrag");
}

TEST_F(DragButtonTest, TheTooltipShowsOnlyBetweenHalfASecondAndTwo) {
    CDragButton* button = Make("handle");
    ASSERT_NE(button, nullptr);
    CTextLabel* label = button->GetTooltipLabel();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetDepth(), 10.0f);
    world.MoveTo(120, 60);
    EXPECT_FALSE(label->IsTextShown());
    struct SCase {
        double time;
        bool shown;
    };
    // Both limits are themselves outside: hidden at exactly 0.5 and at exactly 2.0. The text stays
    // "Short" throughout, although the type also has a delayed one, which the check box does
    // switch to.
    for (const SCase& c : std::vector<SCase>{{0.5, false}, {0.6, true}, {1.9, true}, {2.0, false}, {3.0, false}}) {
        SCOPED_TRACE(c.time);
        At(c.time);
        EXPECT_EQ(label->IsTextShown(), c.shown);
        EXPECT_EQ(label->GetText(), "Short");
        EXPECT_EQ(label->GetPosition(), (SGuiPoint{130, 60}));
    }
    EXPECT_EQ(button->GetSprite()->GetValue(), 1);
    EXPECT_EQ(button->GetRestPosition(), (SGuiPoint{120, 60}));

    // Away and back after a rest of 1.5 s: the wait starts from 0 again
    // rather than from the whole second a stopped clock would keep.
    now = 10.0;
    world.MoveTo(300, 200);
    world.MoveTo(120, 60);
    // The hover began anew at 10.0, so this is 1.5 s of rest, inside the limits.
    At(11.5);
    EXPECT_TRUE(label->IsTextShown());
    // Leaving hides the tooltip at once, with no time passing on the clock.
    world.MoveTo(300, 200);
    EXPECT_FALSE(label->IsTextShown());
    now = 20.0;
    world.MoveTo(120, 60);
    // 0.4 s after the new hover. Had a whole second been kept from the last rest, the count would
    // be 1.4 and the tooltip would show here.
    At(20.4);
    EXPECT_FALSE(label->IsTextShown());
    At(20.6);
    EXPECT_TRUE(label->IsTextShown());
}

TEST_F(DragButtonTest, ADisabledButtonShowsLookFourAndSendsNothing) {
    CDragButton* button = Make("handle");
    ASSERT_NE(button, nullptr);
    button->Disable();
    world.MoveTo(120, 60);
    // A full press, drag and release over the button, which would send OnPress, OnDrag and
    // OnRelease if it were enabled.
    Step(0, 0, true);
    Step(5, 5, true);
    Step(0, 0, false);
    // One second of rest is a time at which an enabled button shows its tooltip, so the label
    // stays hidden because of the disabling and not the clock.
    At(1.0);
    EXPECT_EQ(button->GetState(), CButton::STATE_DISABLED);
    EXPECT_EQ(button->GetSprite()->GetValue(), 4);
    EXPECT_FALSE(button->GetTooltipLabel()->IsTextShown());
    EXPECT_TRUE(log.Take().empty());
}

TEST_F(DragButtonTest, WithoutATooltipShowShowsTheSpriteAlone) {
    CDragButton* button = Make("bare");
    ASSERT_NE(button, nullptr);
    // With no label there, Show and Hide have the sprite alone to switch.
    EXPECT_EQ(button->GetTooltipLabel(), nullptr);
    EXPECT_TRUE(button->GetSprite()->IsVisible());
    EXPECT_EQ(button->GetSpriteSize(), (SGuiPoint{40, 20}));
    button->Hide();
    EXPECT_FALSE(button->GetSprite()->IsVisible());
    EXPECT_FALSE(button->ActsAsWindow());
    // The button is its own owner here simply to have a pointer that GetOwner can be checked
    // against; the flag is what makes it act as a window.
    button->SetHandle(true, button);
    EXPECT_TRUE(button->ActsAsWindow());
    EXPECT_EQ(button->GetOwner(), button);
}

}  // namespace
