// The map camera: key ticks, edge zones, limits, the wrap, the wheel and
// the zoom steps, with the default speeds (50) and a 1024 x 768 screen.
#include <gtest/gtest.h>

#include <utility>

#include "graphics/Graphics.h"
#include "mapview/MapCamera.h"
#include "rules/Settings.h"
#include "source/mapview/MapViewTestSupport.h"

namespace {

constexpr int32_t kMapWidth = 1000;
constexpr int32_t kMapHeight = 600;

// Each test gets a fresh camera on a 1000 x 600 map. Input reaches it only through the fake
// keyboard and mouse and the event list handed to Update, so a test sets those first and then runs
// a frame.
class MapCameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The expected distances, 0.275 a tick and 8 a wheel notch, hold only at these speeds, so
        // both are set before each test.
        GetSettings().SetScrollSpeed(50.0f);
        GetSettings().SetZoomSpeed(50.0f);
    }
    void Frame(CList<CInputEvent>& events, float frameTime = 0.02f) {
        camera.Update(keyboard, mouse, kMapWidth, events, frameTime);
    }
    // With no scroll tick in the list, held keys move nothing, while the edge zones and a
    // requested wheel zoom still act.
    void Frame() {
        CList<CInputEvent> none;
        Frame(none);
    }
    // A frame whose only event is the scroll tick.
    void TickFrame() {
        CList<CInputEvent> events;
        events.PushBack(ScrollTick());
        Frame(events);
    }
    std::pair<float, float> Position() const {
        float x = 0;
        float y = 0;
        camera.GetPosition(x, y);
        return {x, y};
    }

    // Must stay above the camera, whose initialiser takes it: members are built in the order they
    // are declared.
    CGraphics graphics;
    CMapCamera camera{graphics, kMapWidth, kMapHeight};
    CHeldKeyboard keyboard;
    CPlacedMouse mouse;
};

TEST_F(MapCameraTest, StartsAtItsPointAndZoomLookingAhead) {
    const auto [x, y] = Position();
    EXPECT_EQ(x, 400.0f);
    EXPECT_EQ(y, 200.0f);
    EXPECT_EQ(camera.GetZoom(), 110.0f);
    // The eye keeps x and z at 0 although the position is (400, 200); only its height carries the
    // zoom.
    EXPECT_EQ(camera.GetCamera().GetEye(), (SVector3{0, 110, 0}));
    EXPECT_EQ(camera.GetCamera().GetLookAt(), (SVector3{0, -8, 30}));
    EXPECT_EQ(camera.GetCamera().GetUp(), (SVector3{0, 0, 1}));
}

TEST_F(MapCameraTest, OnlyTheScrollTickMovesByKeysAndIsHandled) {
    keyboard.held = {0x27};
    CList<CInputEvent> events;
    // The key press itself moves nothing and stays unhandled for others. The held state is read at
    // each tick instead, so two ticks give 400 + 2 x 0.275 = 400.55.
    events.PushBack(KeyDown(0x27));
    events.PushBack(ScrollTick());
    events.PushBack(ScrollTick());
    Frame(events);
    const auto [x, y] = Position();
    EXPECT_FLOAT_EQ(x, 400.0f + 2 * 0.275f);
    EXPECT_EQ(y, 200.0f);
    std::vector<bool> handled;
    for (const CInputEvent& e : events) handled.push_back(e.IsHandled());
    EXPECT_EQ(handled, (std::vector<bool>{false, true, true}));
}

TEST_F(MapCameraTest, ATickIsHandledEvenWhenNothingMoves) {
    CList<CInputEvent> events;
    events.PushBack(ScrollTick());
    Frame(events);
    EXPECT_TRUE(events.begin()->IsHandled());
    // A locked camera leaves the tick unhandled, unlike an unlocked one that merely has nowhere to
    // go.
    camera.SetScrollLocked(true);
    CList<CInputEvent> locked;
    locked.PushBack(ScrollTick());
    Frame(locked);
    EXPECT_FALSE(locked.begin()->IsHandled());
}

TEST_F(MapCameraTest, EdgeZonesMoveTenStepsAFramePlusOneATick) {
    struct SCase {
        SPoint mouse;
        float dx;
        float dy;
    };
    const SCase cases[] = {
        {{1020, 384}, 2.75f + 0.275f, 0.0f},   // right edge
        {{3, 384}, -(2.75f + 0.275f), 0.0f},   // left edge
        {{512, 2}, 0.0f, 2.75f + 0.275f},      // top edge: up the map
        {{512, 765}, 0.0f, -(2.75f + 0.275f)}, // bottom edge
        {{1018, 384}, 0.0f, 0.0f},             // 1018 is not beyond 1024 - 6
    };
    for (const SCase& c : cases) {
        // One camera serves all the cases, so each starts again from the same point.
        camera.SetPosition(400.0f, 200.0f);
        mouse.position = c.mouse;
        TickFrame();
        const auto [x, y] = Position();
        // Subtracting from about 400 leaves float rounding far larger than a few units in the last
        // place of 3.025, hence the fixed tolerance.
        EXPECT_NEAR(x - 400.0f, c.dx, 1e-4) << c.mouse.x << "," << c.mouse.y;
        EXPECT_NEAR(y - 200.0f, c.dy, 1e-4) << c.mouse.x << "," << c.mouse.y;
    }
}

TEST_F(MapCameraTest, TheUpperLimitIsStrict) {
    keyboard.held = {0x26};
    camera.SetPosition(100.0f, kMapHeight - 80.1f);
    // One step from 519.9 would reach 520.175. The step is dropped whole, not shortened to end at
    // the limit.
    TickFrame();
    const auto [x, y] = Position();
    EXPECT_EQ(y, kMapHeight - 80.1f);
}

TEST_F(MapCameraTest, TheWrapTruncatesTowardZero) {
    struct SCase {
        float start;
        float expected;
    };
    // The left edge zone moves 2.75 a frame; its limit test is on one step,
    // so it overshoots the west edge.
    const SCase cases[] = {
        {1.55f, kMapWidth - 1.2f},  // -1.2 wraps
        {2.55f, -0.2f},             // -0.2 stays
        {kMapWidth - 0.1f, kMapWidth - 2.85f},
        {-0.3f, -0.3f},  // -0.3 + 0.275 > 0 fails: no move
    };
    mouse.position = {0, 384};
    for (const SCase& c : cases) {
        camera.SetPosition(c.start, 200.0f);
        // No tick, so only the zone's 2.75 applies. 1.55 - 2.75 = -1.2 has the whole part -1 and
        // gains 1000, giving 998.8; 2.55 - 2.75 = -0.2 has the whole part 0 and is left negative.
        Frame();
        const auto [x, y] = Position();
        EXPECT_NEAR(x, c.expected, 1e-3) << c.start;
    }
    // Right past the east edge comes back at the west.
    mouse.position = {512, 384};
    keyboard.held = {0x27};
    camera.SetPosition(kMapWidth - 0.1f, 200.0f);
    // One key step takes 999.9 to 1000.175, and the wrap takes off 1000.
    TickFrame();
    const auto [x, y] = Position();
    EXPECT_NEAR(x, 0.175f, 1e-3);
}

TEST_F(MapCameraTest, AWheelNotchZoomsByEightWithinTheLimits) {
    struct SCase {
        float start;
        int32_t wheel;
        float expected;
    };
    const SCase cases[] = {{110, 120, 102}, {110, -120, 118}, {25, 120, 20}, {195, -120, 200}};
    for (const SCase& c : cases) {
        camera.SetZoom(c.start);
        mouse.wheel = c.wheel;
        // The wheel is read only in a frame after a request. A positive notch lowers the zoom: 110
        // - 8 = 102, while 25 - 8 = 17 is held at 20 and 195 + 8 = 203 at 200.
        camera.RequestWheelZoom();
        Frame();
        EXPECT_FLOAT_EQ(camera.GetZoom(), c.expected) << c.start;
        EXPECT_EQ(camera.GetCamera().GetEye().y, camera.GetZoom());
    }
    // Without a request, and while locked, the wheel does nothing.
    mouse.wheel = 120;
    camera.SetZoom(110);
    Frame();
    EXPECT_EQ(camera.GetZoom(), 110.0f);
    camera.SetZoomLocked(true);
    camera.RequestWheelZoom();
    Frame();
    EXPECT_EQ(camera.GetZoom(), 110.0f);
    // Unlocking asks for the wheel once.
    camera.SetZoomLocked(false);
    // The request made while locked adds no second notch: one frame gives 102, not 94.
    Frame();
    EXPECT_EQ(camera.GetZoom(), 102.0f);
}

TEST_F(MapCameraTest, ZoomStepsAndTheViewArea) {
    // In multiplies by 0.8 and out by 1.2, so the two do not undo each other: 110 goes to 88, then
    // to 105.6. Both stop at the limits 20 and 200.
    camera.ZoomIn();
    EXPECT_FLOAT_EQ(camera.GetZoom(), 88.0f);
    camera.SetZoom(20);
    camera.ZoomIn();
    EXPECT_EQ(camera.GetZoom(), 20.0f);
    EXPECT_EQ(camera.GetViewHeight(), 140);
    camera.SetZoom(200);
    EXPECT_EQ(camera.GetViewHeight(), 230);
    camera.ZoomOut();
    EXPECT_EQ(camera.GetZoom(), 200.0f);
    camera.SetZoom(100);
    camera.ZoomOut();
    EXPECT_FLOAT_EQ(camera.GetZoom(), 120.0f);
    // Aspect 4:3: a = 104, b = 280; at zoom 90, f = 0.5: 104 + 88 = 192.
    camera.SetZoom(90);
    EXPECT_EQ(camera.GetViewWidth(), 192);
}

TEST_F(MapCameraTest, CentreOnStandsTwentyPixelsSouth) {
    // The camera looks ahead of its own position, so it stands south of the point to bring it into
    // view: y is 150 - 20 = 130, and x is unchanged.
    camera.CentreOn(300.0f, 150.0f);
    const auto [x, y] = Position();
    EXPECT_EQ(x, 300.0f);
    EXPECT_EQ(y, 130.0f);
}

}  // namespace
