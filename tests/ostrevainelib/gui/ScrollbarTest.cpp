// Scroll bars and sliders: the stepped range, values told once, arrows
// clicked and held through the manager's frame (one step per 0.15 s held,
// a hold dragged off its arrow ending there), the knob dragged and the track
// clicked, lock, size and the degenerate ranges and layouts.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "GuiTestWorld.h"
#include "WidgetTestSupport.h"
#include "gui/GuiButton.h"
#include "gui/PictureButton.h"
#include "gui/Scrollbar.h"
#include "gui/SpriteButton.h"
#include "ostrevainelib/data/DataTestSupport.h"

namespace {

TEST(ScrollbarRangeTest, CountsAndSnapsToTheNearestAllowedValueTiesLow) {
    struct SCase {
        int32_t minimum, maximum, step, count, target, snapped;
    };
    for (const SCase& c : std::vector<SCase>{
             {0, 10000, 250, 41, 3100, 3000},
             {0, 10000, 250, 41, 3125, 3000},
             {0, 10000, 250, 41, 3126, 3250},
             {0, 10000, 250, 41, -400, 0},
             {0, 10000, 250, 41, 12000, 10000},
             // An off-grid maximum is never a snap result.
             {0, 10100, 250, 41, 10100, 10000},
             {-1000, 1000, 500, 5, -760, -1000},
             {-1000, 1000, 500, 5, -750, -1000},
             // A step of 0 leaves the minimum alone.
             {2000, 5000, 0, 1, 4000, 2000},
             {2000, 2000, 250, 1, 9000, 2000},
             // A maximum below the minimum: 1 under a step apart, 0 from one
             // to two steps, -1 from two to three (nothing is clamped); the
             // snap finds no allowed value and gives the minimum.
             {1000, 500, 1000, 1, 700, 1000},
             {3000, 1500, 1000, 0, 2000, 3000},
             {3000, 1001, 1000, 0, 2000, 3000},
             {3000, 1000, 1000, -1, 2000, 3000},
             {3000, 500, 1000, -1, 2000, 3000},
             {5000, 1000, 1000, -3, 2000, 5000},
         }) {
        SCOPED_TRACE(testing::Message() << c.minimum << ".." << c.maximum << " step " << c.step << " at "
                                        << c.target);
        const ScrollbarRange range(c.minimum, c.maximum, c.step);
        EXPECT_EQ(range.count, c.count);
        EXPECT_EQ(range.Snap(c.target), c.snapped);
    }
    EXPECT_EQ(ScrollbarRange(0, 10000, 250).Remainder(3100), 100);
    EXPECT_EQ(ScrollbarThousandths(3.1f), 3100);
    EXPECT_EQ(ScrollbarThousandths(0.25f), 250);
}

// Writes down what a bar tells.
class CScrollbarLog : public CScrollbarObserver {
public:
    void OnChanged() override { events.push_back("OnChanged"); }
    void OnValue(CScrollbar&, int32_t value) override { events.push_back("OnValue " + std::to_string(value)); }
    std::vector<std::string> Take() {
        std::vector<std::string> taken;
        taken.swap(events);
        return taken;
    }
    std::vector<std::string> events;
};

class CShiftKeyboard : public CNullKeyboard {
public:
    bool IsShiftDown() override { return shift; }
    bool shift = false;
};

// A bar at (20, 100) of 200 x 20: arrows of 40 at 20 and 180, the track from
// 60, a knob of 40, so the knob travels 80 pixels from x = 60.
class ScrollbarTest : public ::testing::Test {
protected:
    void SetUp() override {
        CInput reader = CInput::Text(
            "guitypes = {\n"
            "  scrollbarType = { name = \"bar\" slider = \"knob\" track = \"track\" leftButton = \"less\"\n"
            "    rightButton = \"more\" position = { x = 20 y = 100 } size = { x = 200 y = 20 }\n"
            "    maxValue = 10 minValue = 0 stepSize = 0.25 startValue = 3.1 horizontal = 1 lockable = yes\n"
            "    guiButtonType = { name = \"knob\" quadTextureSprite = \"GFX_test\" }\n"
            "    guiButtonType = { name = \"track\" quadTextureSprite = \"GFX_test\" }\n"
            "    guiButtonType = { name = \"less\" quadTextureSprite = \"GFX_test\" }\n"
            "    guiButtonType = { name = \"more\" quadTextureSprite = \"GFX_test\" }\n"
            "  }\n"
            "  scrollbarType = { name = \"column\" parent = \"bar\" slider = \"knob\" track = \"track\"\n"
            "    leftButton = \"less\" rightButton = \"more\" position = { x = 260 y = 10 }\n"
            "    size = { x = 20 y = 200 } horizontal = 0 lockable = no }\n"
            "}\n",
            "test.gui");
        world.gui.Read(*reader);
        world.gui.ResolveTypes();
    }
    CScrollbar* Make(const char* name) {
        CScrollbar* bar = world.gui.CreateScrollbar(name);
        if (!bar) return nullptr;
        bar->SetRepeatClock(std::make_unique<CHandClock>(&now));
        bar->AddObserver(&log);
        bar->Show();
        Frame();
        return bar;
    }
    void Frame() {
        world.gui.Update(world.mouse, keyboard, world.events);
        world.events.Clear();
        world.graphics.RenderScreen(true);
    }
    void MoveTo(int32_t x, int32_t y) {
        world.mouse.position = {x, y};
        Frame();
        Frame();
    }
    void Press() {
        world.mouse.left = true;
        world.Push(CInputEvent::KIND_PRESS, CInputEvent::BUTTON_LEFT);
        Frame();
    }
    void Release() {
        world.mouse.left = false;
        world.Push(CInputEvent::KIND_RELEASE, CInputEvent::BUTTON_LEFT);
        Frame();
    }
    void ClickAt(int32_t x, int32_t y) {
        MoveTo(x, y);
        Press();
        Release();
    }
    // Frames at 60 a second until the time.
    void HoldUntil(double until) {
        while (now + 1e-9 < until) {
            now += 1.0 / 60.0;
            Frame();
        }
    }

    CGuiTestWorld world;
    CShiftKeyboard keyboard;
    CScrollbarLog log;
    double now = 0.0;
};

TEST_F(ScrollbarTest, LaysOutTheChildrenAndKeepsAnOffGridStartValue) {
    CScrollbar* bar = Make("bar");
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(bar->GetSlider(), nullptr);
    ASSERT_NE(bar->GetTrack(), nullptr);
    ASSERT_NE(bar->GetFirstArrow(), nullptr);
    ASSERT_NE(bar->GetSecondArrow(), nullptr);
    EXPECT_EQ(bar->GetRange(), ScrollbarRange(0, 10000, 250));
    EXPECT_EQ(bar->GetRange().count, 41);
    EXPECT_EQ(bar->GetValue(), 3100);
    EXPECT_EQ(bar->GetFirstArrowPlace(), (SGuiPoint{0, 0}));
    EXPECT_EQ(bar->GetTrackPlace(), (SGuiPoint{40, 0}));
    EXPECT_EQ(bar->GetSecondArrowPlace(), (SGuiPoint{160, 0}));
    EXPECT_EQ(bar->GetTravel(), 80);
    EXPECT_EQ(bar->GetSliderPlace(), (SGuiPoint{40 + 24, 0}));  // 80 x 3.1 / 10
    EXPECT_TRUE(log.Take().empty());
}

TEST_F(ScrollbarTest, SetValueSnapsTellsOnceAndKeepsTheCallersFlag) {
    CScrollbar* bar = Make("bar");
    ASSERT_NE(bar, nullptr);
    struct SCase {
        float value;
        bool user;
        int32_t expected;
    };
    for (const SCase& c : std::vector<SCase>{{3.1f, false, 3000},
                                             {3.125f, true, 3000},
                                             {3.2f, false, 3250},
                                             {-4.0f, true, 0},
                                             {11.0f, false, 10000}}) {
        SCOPED_TRACE(c.value);
        bar->SetValue(c.value, c.user);
        EXPECT_EQ(bar->GetValue(), c.expected);
        EXPECT_EQ(log.Take(), (std::vector<std::string>{"OnValue " + std::to_string(c.expected), "OnChanged"}));
        EXPECT_EQ(bar->TakeChanged(), c.user);
        EXPECT_FALSE(bar->TakeChanged());
    }
    // A range clamps without snapping and tells nobody.
    bar->SetValue(5.0f, false);
    log.Take();
    bar->SetRange(ScrollbarRange(0, 4100, 250));
    EXPECT_EQ(bar->GetValue(), 4100);
    EXPECT_TRUE(log.Take().empty());
}

TEST_F(ScrollbarTest, ArrowsStepEachWayAndStopExactlyAtOffGridBounds) {
    CScrollbar* bar = Make("bar");
    CScrollbar* column = Make("column");
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(column, nullptr);
    bar->SetValue(5.0f, false);
    column->SetValue(5.0f, false);
    ClickAt(200, 110);  // the bar's second arrow: up a step
    EXPECT_EQ(bar->GetValue(), 5250);
    EXPECT_TRUE(bar->TakeChanged());
    ClickAt(30, 110);  // its first arrow
    ClickAt(30, 110);
    EXPECT_EQ(bar->GetValue(), 4750);
    ClickAt(270, 20);  // the column's second arrow sits at the top: down a step
    EXPECT_EQ(column->GetValue(), 4750);
    ClickAt(270, 200);  // its first arrow, at the bottom
    EXPECT_EQ(column->GetValue(), 5000);

    // The grid ends at 4,850; the maximum 5,000 is off it.
    bar->SetRange(ScrollbarRange(100, 5000, 250));
    bar->SetValue(5.0f, false);
    EXPECT_EQ(bar->GetValue(), 4850);
    ClickAt(200, 110);
    EXPECT_EQ(bar->GetValue(), 5000);
    bar->SetValue(0.2f, false);
    EXPECT_EQ(bar->GetValue(), 100);
    ClickAt(30, 110);
    EXPECT_EQ(bar->GetValue(), 100);
}

TEST_F(ScrollbarTest, ShiftLeavesTheValueButTellsTheObservers) {
    CScrollbar* bar = Make("bar");
    ASSERT_NE(bar, nullptr);
    bar->SetValue(5.0f, false);
    log.Take();
    keyboard.shift = true;
    ClickAt(200, 110);
    EXPECT_EQ(bar->GetValue(), 5000);
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"OnValue 5000", "OnChanged"}));
}

TEST_F(ScrollbarTest, AHeldArrowStepsOncePerPeriodHeld) {
    struct SCase {
        double held;
        int32_t steps;  // the click's included
    };
    for (const SCase& c : std::vector<SCase>{{0.1, 1}, {0.5, 4}, {1.0, 7}, {2.0, 14}}) {
        SCOPED_TRACE(c.held);
        CScrollbar* bar = Make("bar");
        ASSERT_NE(bar, nullptr);
        bar->SetValue(0.0f, false);
        MoveTo(200, 110);
        Press();
        HoldUntil(now + c.held);
        Release();
        EXPECT_EQ(bar->GetValue(), 250 * c.steps);
        bar->Destroy();
        Frame();
    }
}

TEST_F(ScrollbarTest, AHoldReleasedOffTheArrowDoesNotCarryIntoTheNextPress) {
    CScrollbar* bar = Make("bar");
    ASSERT_NE(bar, nullptr);
    bar->SetValue(0.0f, false);
    MoveTo(200, 110);
    Press();
    HoldUntil(0.5);
    EXPECT_EQ(bar->GetValue(), 750);
    // Off the arrow, released elsewhere: no click, no release sent.
    world.mouse.position = {300, 230};
    Frame();
    Frame();
    world.mouse.left = false;
    Frame();
    Frame();
    now = 5.0;
    MoveTo(200, 110);
    Press();
    HoldUntil(5.1);
    Release();
    EXPECT_EQ(bar->GetValue(), 1000);
}

TEST_F(ScrollbarTest, TheKnobFollowsTheMouseAndTheTrackJumps) {
    CScrollbar* bar = Make("bar");
    ASSERT_NE(bar, nullptr);
    bar->SetValue(10.0f, false);
    // Grab the knob (140..180) and drag it so its edge sits at the travel's middle.
    MoveTo(150, 110);
    Press();
    for (int32_t x : {130, 110, 100}) {
        world.mouse.position = {x, 110};
        Frame();
    }
    EXPECT_EQ(bar->GetValue(), 5000);
    EXPECT_EQ(bar->GetSliderPlace(), (SGuiPoint{80, 0}));
    // Beyond the end: the whole travel.
    world.mouse.position = {215, 110};
    Frame();
    EXPECT_EQ(bar->GetValue(), 10000);
    Release();
    EXPECT_TRUE(bar->TakeChanged());

    // A click on the track (60..100, the knob now far right) jumps there.
    ClickAt(80, 110);
    EXPECT_EQ(bar->GetValue(), 2500);
    // Dragged to exactly the first arrow's end the knob stays; past it, it
    // goes to the start.
    bar->SetValue(7.0f, false);  // the knob at 116..156
    MoveTo(120, 110);
    Press();
    struct SCase {
        int32_t x, value;
    };
    for (const SCase& c : std::vector<SCase>{{60, 7000}, {59, 0}}) {
        world.mouse.position = {c.x, 110};
        Frame();
        EXPECT_EQ(bar->GetValue(), c.value) << c.x;
    }
    Release();
    bar->SetValue(10.0f, false);
    bar->DisableTrackJump();
    ClickAt(80, 110);
    EXPECT_EQ(bar->GetValue(), 10000);
}

TEST_F(ScrollbarTest, LockedKnobsIgnoreArrowsAndALockableKnobTogglesOnRightClick) {
    CScrollbar* bar = Make("bar");
    ASSERT_NE(bar, nullptr);
    bar->SetValue(5.0f, false);
    bar->Lock();
    EXPECT_TRUE(bar->IsLocked());
    ClickAt(200, 110);
    EXPECT_EQ(bar->GetValue(), 5000);
    bar->Unlock();
    EXPECT_FALSE(bar->IsLocked());

    // The knob sits at 100..140.
    MoveTo(110, 110);
    auto rightClick = [this] {
        world.Push(CInputEvent::KIND_PRESS, CInputEvent::BUTTON_RIGHT);
        Frame();
        world.Push(CInputEvent::KIND_RELEASE, CInputEvent::BUTTON_RIGHT);
        Frame();
    };
    rightClick();
    EXPECT_TRUE(bar->IsLocked());
    ClickAt(200, 110);
    EXPECT_EQ(bar->GetValue(), 5000);

    CScrollbar* column = Make("column");
    ASSERT_NE(column, nullptr);
    column->SetValue(0.0f, false);  // its knob at y 30..50
    MoveTo(270, 40);
    rightClick();
    EXPECT_FALSE(column->IsLocked());
}

TEST_F(ScrollbarTest, SizesKeepMinusOneAndTurnOtherNegativesInto40) {
    CScrollbar* bar = Make("bar");
    ASSERT_NE(bar, nullptr);
    struct SCase {
        int32_t width, height;
        SGuiPoint size;
        int16_t secondArrowX;
    };
    for (const SCase& c : std::vector<SCase>{{-1, -1, {200, 20}, 160},
                                             {240, -1, {240, 20}, 200},
                                             {-5, 30, {40, 30}, 0},
                                             {240, -1, {240, 30}, 200}}) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        bar->SetSize(c.width, c.height);
        EXPECT_EQ(bar->GetSize(), c.size);
        EXPECT_EQ(bar->GetSecondArrowPlace().x, c.secondArrowX);
        EXPECT_EQ(bar->GetPosition(), (SGuiPoint{20, 100}));
    }
}

TEST_F(ScrollbarTest, AnEmptyRangeOrTravelPutsTheKnobAtTheStartAndTheValueAtTheMinimum) {
    CScrollbar* bar = Make("bar");
    ASSERT_NE(bar, nullptr);
    bar->SetRange(ScrollbarRange(2000, 2000, 250));
    EXPECT_EQ(bar->GetValue(), 2000);
    EXPECT_EQ(bar->GetSliderOffset(), 0.0f);
    ClickAt(200, 110);
    EXPECT_EQ(bar->GetValue(), 2000);

    bar->SetRange(ScrollbarRange(0, 10000, 250));
    bar->SetValue(5.0f, false);
    bar->SetSize(120, -1);  // arrows at 20 and 100, knob 40: no travel
    EXPECT_EQ(bar->GetTravel(), 0);
    EXPECT_EQ(bar->GetSliderOffset(), 0.0f);
    // The knob covers the whole track (60..100): a press on it and a drag
    // place the value by the knob's offset over a travel of 0.
    MoveTo(90, 110);
    Press();
    MoveTo(95, 110);
    Release();
    EXPECT_EQ(bar->GetValue(), 0);
}

}  // namespace
