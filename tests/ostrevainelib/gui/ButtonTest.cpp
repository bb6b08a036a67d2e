// The button base's state machine, driven frame by frame: a frame is the
// hover the pick would report, the frame's events, then the update with the
// mouse's buttons as they are at its end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GuiTestWorld.h"

namespace {

// One frame of a script: over the button or not, the events (in the
// letters below) and the buttons held at the end of the frame.
//   L / l  left down / up     R / r  right down / up     D  double click
//   K      the key (65, key down)
struct SFrame {
    bool over;
    const char* events;
    bool leftHeld;
    bool rightHeld = false;
};

// One row of the table: a script, the exact list of notifications it sends in order, and the state
// after the last update. The settings at the end have defaults, so a row that needs a later one
// must spell out those before it, as the shortcut row does with false, false, 0, true.
struct SButtonCase {
    const char* name;
    std::vector<SFrame> frames;
    std::vector<std::string> sent;
    int32_t state;
    bool disabled = false;
    bool locked = false;
    // Read only when locked is true; otherwise the button keeps the state it has by itself.
    int32_t lockedState = 0;
    bool shortcut = false;
};

// Runs the script in the order a real frame has: hover, events, held buttons, update. When handled
// is given it gets one entry per event, in order over all the frames, so "LK" yields two.
void Play(CButton& button, CTestMouse& mouse, const std::vector<SFrame>& frames, std::vector<bool>* handled) {
    for (const SFrame& frame : frames) {
        // Leaving has no call of its own: the button learns that the pointer is gone from a frame
        // without OnCollision.
        if (frame.over) button.OnCollision();
        for (const char* c = frame.events; *c; ++c) {
            CInputEvent event;
            switch (*c) {
                case 'L': event = MouseEvent(&mouse, CInputEvent::KIND_PRESS, CInputEvent::BUTTON_LEFT); break;
                case 'l': event = MouseEvent(&mouse, CInputEvent::KIND_RELEASE, CInputEvent::BUTTON_LEFT); break;
                case 'R': event = MouseEvent(&mouse, CInputEvent::KIND_PRESS, CInputEvent::BUTTON_RIGHT); break;
                case 'r': event = MouseEvent(&mouse, CInputEvent::KIND_RELEASE, CInputEvent::BUTTON_RIGHT); break;
                case 'D': event = MouseEvent(&mouse, CInputEvent::KIND_DOUBLE_CLICK, CInputEvent::BUTTON_LEFT); break;
                // K lands here, and so would any letter that has no case above.
                default: event = KeyEvent(65); break;
            }
            button.HandleInput(event, mouse);
            if (handled) handled->push_back(event.IsHandled());
        }
        // Set only after the events, so HandleInput still sees the held buttons of the frame
        // before, while FrameUpdate sees those of this one.
        mouse.left = frame.leftHeld;
        mouse.right = frame.rightHeld;
        button.FrameUpdate(mouse);
    }
}

// A press is told twice in its first frame, once by the event and once by the update that finds
// the button held over it. Three held frames therefore give 1 + 3 = 4 OnPress. The double click
// row ends its frame with nothing held, so its update adds none. Frames off the button send
// nothing, and a release there is no click.
TEST(ButtonTest, TheStateMachineSendsWhatItsTableSays) {
    const std::vector<SButtonCase> cases = {
        {"hover", {{true, "", false}}, {}, CButton::STATE_HOVER},
        {"hover then leave", {{true, "", false}, {false, "", false}}, {}, CButton::STATE_NORMAL},
        {"click in place",
         {{true, "L", true}, {true, "l", false}},
         {"OnPress", "OnPress", "OnClick", "OnButtonClick b", "OnRelease"},
         CButton::STATE_HOVER},
        {"held over: a press every frame",
         {{true, "L", true}, {true, "", true}, {true, "", true}},
         {"OnPress", "OnPress", "OnPress", "OnPress"},
         CButton::STATE_PRESSED},
        {"drag off and release", {{true, "L", true}, {false, "", true}, {false, "l", false}}, {"OnPress", "OnPress"},
         CButton::STATE_NORMAL},
        {"off and back on",
         {{true, "L", true}, {false, "", true}, {true, "", true}, {true, "l", false}},
         {"OnPress", "OnPress", "OnPress", "OnClick", "OnButtonClick b", "OnRelease"},
         CButton::STATE_HOVER},
        {"double click", {{true, "LlD", false}},
         {"OnPress", "OnClick", "OnButtonClick b", "OnRelease", "OnDoubleClick", "OnButtonDoubleClick b"},
         CButton::STATE_HOVER},
        {"right click", {{true, "R", false, true}, {true, "r", false}}, {"OnRightClick b"}, CButton::STATE_HOVER},
        {"right up without a press", {{true, "r", false}}, {}, CButton::STATE_HOVER},
        {"disabled", {{true, "LlDRrK", false}}, {}, CButton::STATE_DISABLED, true},
        {"no shortcut: keys pass", {{false, "K", false}}, {}, CButton::STATE_NORMAL},
        {"shortcut", {{false, "K", false}}, {"OnClick", "OnButtonClick b"}, CButton::STATE_NORMAL, false, false, 0,
         true},
        {"locked over and off", {{true, "", false}, {false, "", false}}, {}, CButton::STATE_HOVER, false, true, 2},
        {"locked normal stays normal over", {{true, "", false}}, {}, CButton::STATE_NORMAL, false, true, 0},
        {"locked still clicks",
         {{true, "L", true}, {true, "l", false}},
         {"OnPress", "OnPress", "OnClick", "OnButtonClick b", "OnRelease"},
         CButton::STATE_HOVER, false, true, 0},
    };
    for (const SButtonCase& c : cases) {
        // A new button, log and mouse for each row, so no state or event carries over to the next.
        CButton button("b");
        CButtonLog log;
        CTestMouse mouse;
        button.AddObserver(&log);
        button.Show();
        if (c.disabled) button.Disable();
        if (c.locked) {
            button.SetStateLocked(true);
            // Set after the lock: a locked button still takes a state given outright, and the lock
            // holds off only what hovering would change. A click goes through all the same and
            // leaves the hover state behind.
            button.SetState(c.lockedState);
        }
        if (c.shortcut) button.SetShortcut(CKeyEvent(65, CKeyEvent::kKeyDown));
        Play(button, mouse, c.frames, nullptr);
        // The whole list is compared, so an extra or misplaced notification fails as well as a
        // lost one.
        EXPECT_EQ(log.events, c.sent) << c.name;
        EXPECT_EQ(button.GetState(), c.state) << c.name;
    }
}

TEST(ButtonTest, ADisabledButtonSwallowsOnlyWhenInputBlocking) {
    for (bool blocking : {false, true}) {
        CButton button("b");
        CTestMouse mouse;
        button.Show();
        button.Disable();
        button.SetInputBlocking(blocking);
        std::vector<bool> handled;
        Play(button, mouse, {{true, "LK", false}}, &handled);
        // Both the press and the key follow the flag: neither is handled without blocking, both
        // are with it.
        EXPECT_EQ(handled, (std::vector<bool>{blocking, blocking})) << blocking;
        button.Enable();
        // The last frame was over the button, yet enabling gives the normal state; hover has to
        // come from a later frame.
        EXPECT_EQ(button.GetState(), CButton::STATE_NORMAL);
        EXPECT_TRUE(button.IsEnabled());
    }
}

TEST(ButtonTest, AnEmptyShortcutMatchesNoKeyNotEvenAnEmptyOne) {
    CButton button("b");
    CButtonLog log;
    CTestMouse mouse;
    button.AddObserver(&log);
    CInputEvent empty;
    // A key event with nothing set is the one that a plain comparison with an unset shortcut could
    // match by mistake.
    empty.InitKey(CKeyEvent());
    button.HandleInput(empty, mouse);
    EXPECT_FALSE(empty.IsHandled());
    button.SetShortcut(CKeyEvent(13, CKeyEvent::kKeyDown));
    // Takes back the shortcut just set, so the same key 13 must now pass unhandled.
    button.ClearShortcut();
    CInputEvent enter = KeyEvent(13);
    button.HandleInput(enter, mouse);
    EXPECT_FALSE(enter.IsHandled());
    EXPECT_TRUE(log.events.empty());
}

TEST(ButtonTest, AClickFromCodeTellsWhichButtonIsPressedAndADisabledOneIgnoresIt) {
    CButton button("b");
    struct CPressedCheck : CButtonObserverGlue<CPressedCheck> {
        // The glue base is built before button and pressed, so it may only keep the pointer to
        // this here; Clicked must not run until the constructor is done.
        explicit CPressedCheck(CButton& b) : CButtonObserverGlue(this, &CPressedCheck::Clicked), button(b) {}
        // Sampled inside the notification, since the button is no longer pressed once Click has
        // returned.
        void Clicked() { pressed.push_back(button.IsPressed()); }
        CButton& button;
        std::vector<bool> pressed;
    } check(button);
    button.AddObserver(&check);
    button.Click();
    EXPECT_FALSE(button.IsPressed());
    button.Disable();
    button.Click();
    // A single entry: the click on the disabled button never reached the observer.
    EXPECT_EQ(check.pressed, (std::vector<bool>{true}));
}

}  // namespace
