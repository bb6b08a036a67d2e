// gfxdemo: its options, a screen's frame on the recording device (the order
// of the frame's steps, a lost frame presenting nothing while timed objects
// still move, the loss played through), and on the offscreen GL device the
// goldens of the layers, the shadow scene and a frame after a reset, and the
// pick of the two overlapping quads.
#include <gtest/gtest.h>

#include <SDL.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "DemoObjects.h"
#include "DemoRun.h"
#include "DemoScene.h"
#include "GoldenImage.h"
#include "graphics/Camera.h"
#include "graphics/Graphics.h"
#include "graphics/RecordingGraphicsDevice.h"
#include "graphics/RenderView.h"
#include "graphics/Scene.h"
#include "platform/gfx/GlGraphicsDevice.h"
#include "support/TempDir.h"

namespace {

std::string DemoData() { return std::string(KT7_SOURCE_DIR) + "/data"; }

// With record set, the session runs on the recording device and the tests read its calls through
// GetRecorder; the name is a filler, and the test that wants a log file puts its own path in. The
// 128 x 96 size is relied on below: pixel indices multiply by 128, and both sides divide by 8, so
// the block means cover the whole picture as 16 x 12 blocks.
SDemoOptions Options(const std::string& scene, bool record) {
    SDemoOptions options;
    options.scene = scene;
    options.width = 128;
    options.height = 96;
    options.data = DemoData();
    if (record) options.record = "unused";
    return options;
}

// ---------------------------------------------------------------------------
// Options

TEST(GfxDemoOptionsTest, ReadsEveryOptionAndRefusesBadOnes) {
    SDemoOptions options;
    std::string error;
    ASSERT_TRUE(ParseDemoOptions({"--scene", "shadow", "--size", "64x48", "--frames", "5", "--shot", "a.png",
                                  "--simulate-lost", "--shadows", "off", "--frame-time", "0.5", "--record", "c.log"},
                                 options, error))
        << error;
    EXPECT_EQ(options.scene, "shadow");
    EXPECT_EQ(options.width, 64);
    EXPECT_EQ(options.height, 48);
    EXPECT_EQ(options.frames, 5);
    EXPECT_EQ(options.shot, "a.png");
    EXPECT_TRUE(options.simulateLost);
    EXPECT_FALSE(options.shadows);
    // One half has an exact binary value, so plain equality holds here.
    EXPECT_EQ(options.frameTime, 0.5);
    EXPECT_EQ(options.record, "c.log");

    struct SBad {
        std::vector<std::string> arguments;
        const char* error;
    };
    // Each case pairs a command line with a fragment its message must contain, so the rest of the
    // wording may change. "0x5" has the right form but a width of zero, and the lone "--frames"
    // ends before its value.
    for (const SBad& bad : {SBad{{"--scene", "nowhere"}, "no scene"}, SBad{{"--size", "64"}, "WxH"},
                            SBad{{"--size", "0x5"}, "WxH"}, SBad{{"--frames", "-1"}, "--frames"},
                            SBad{{"--shadows", "maybe"}, "on or off"}, SBad{{"--frame-time", "x"}, "seconds"},
                            SBad{{"--frames"}, "needs a value"}, SBad{{"--colour"}, "unknown option"}}) {
        SDemoOptions unused;
        EXPECT_FALSE(ParseDemoOptions(bad.arguments, unused, error)) << bad.arguments[0];
        EXPECT_NE(error.find(bad.error), std::string::npos) << error;
    }
    // The names are looked up one by one, so neither their order nor a further scene breaks the
    // test.
    const std::vector<std::string> names = GetDemoSceneNames();
    for (const char* name : {"empty", "layers", "quads", "shadow"})
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
}

// ---------------------------------------------------------------------------
// The recording device

// The calls of the frame that mark its steps, in order.
std::vector<std::string> FrameSteps(const std::vector<std::string>& calls) {
    // Steps are recognised by the exact text of the recorded calls: the MINFILTER value 3 stands
    // for the 3D pass and 1 for a 2D layer. Clear is matched by its beginning and kept with its
    // arguments, so a changed clear colour shows in the comparison. Other calls are dropped, which
    // lets the drawing inside a step change freely.
    std::vector<std::string> steps;
    for (const std::string& call : calls) {
        if (call == "TestCooperativeLevel" || call == "BeginScene" || call == "EndScene" || call == "Present" ||
            call.rfind("Clear", 0) == 0)
            steps.push_back(call);
        else if (call == "SetSamplerState 0 MINFILTER 3")
            steps.push_back("3D pass");
        else if (call == "SetSamplerState 0 MINFILTER 1")
            steps.push_back("2D layer");
    }
    return steps;
}

TEST(GfxDemoFrameTest, AScreensFrameRunsItsStepsInOrder) {
    CDemoSession session(Options("layers", true));
    std::ostringstream out;
    ASSERT_TRUE(session.Start(out)) << out.str();
    // Starting the session makes device calls too; they are dropped so that the list holds one
    // frame.
    session.GetRecorder()->ClearCalls();
    EXPECT_TRUE(session.DrawFrame(nullptr));
    const std::vector<std::string> steps = FrameSteps(session.GetRecorder()->GetCalls());
    // The lost-device check may ask the device more than once; it comes first.
    auto begin = std::find(steps.begin(), steps.end(), "BeginScene");
    // Must be fatal: the comparison below builds a vector from this iterator to the end.
    ASSERT_NE(begin, steps.end());
    EXPECT_TRUE(std::all_of(steps.begin(), begin, [](const std::string& s) { return s == "TestCooperativeLevel"; }));
    // The whole tail is compared, so a step that is missing, doubled or out of place fails. The
    // layers scene gives one 3D pass followed by two 2D layers.
    EXPECT_EQ(std::vector<std::string>(begin, steps.end()),
              (std::vector<std::string>{"BeginScene", "Clear 3 0xFF000000 1 0", "3D pass", "2D layer", "2D layer",
                                        "EndScene", "Present"}));
}

// Counts the times the timed list gives it.
class CDemoTimedObject : public C3dObject {
public:
    // The values are kept in order of arrival, so one comparison checks both how often the object
    // was called and with which times.
    void SetTime(float time) override { times.push_back(time); }
    std::vector<float> times;
};

TEST(GfxDemoFrameTest, ALostFrameDrawsAndPresentsNothingButTimedObjectsMove) {
    SDemoOptions options = Options("layers", true);
    // A quarter of a second is exact as a double and as a float, which lets the times be compared
    // for equality at the end.
    options.frameTime = 0.25;
    CDemoSession session(options);
    std::ostringstream out;
    ASSERT_TRUE(session.Start(out)) << out.str();
    auto* timed = new CDemoTimedObject;
    session.GetWorld().GetScene().AddObject(timed);
    session.GetGraphics().AddTimedObject(timed, &session.GetWorld().GetScene());
    EXPECT_TRUE(session.DrawFrame(nullptr));
    session.LoseDevice();
    // The frame before the loss was presented, so its calls have to go before the counts of zero
    // mean anything.
    session.GetRecorder()->ClearCalls();
    EXPECT_FALSE(session.DrawFrame(nullptr));
    const std::vector<std::string> lost = session.GetRecorder()->GetCalls();
    EXPECT_EQ(std::count(lost.begin(), lost.end(), "Present"), 0);
    EXPECT_EQ(std::count(lost.begin(), lost.end(), "BeginScene"), 0);
    EXPECT_TRUE(session.GetRecorder()->GetCalls("Draw").empty());
    // The drawn frame gave time 0 and the lost one 0.25: the clock went on by one frame time
    // although nothing was drawn.
    EXPECT_EQ(timed->times, (std::vector<float>{0.0f, 0.25f}));
}

TEST(GfxDemoFrameTest, TheLossIsPlayedThroughOnceEachWay) {
    SDemoOptions options = Options("layers", true);
    // Four frames are the shortest run that shows it all: one drawn, two lost to the loss and the
    // reset, and one drawn after the recovery.
    options.frames = 4;
    options.simulateLost = true;
    std::ostringstream out;
    TempDir folder;
    options.record = folder / "calls.log";
    ASSERT_EQ(RunDemo(options, out), 0) << out.str();
    const std::string text = out.str();
    for (const char* line : {"frame 1 drawn", "frame 2 not drawn", "frame 3 not drawn", "frame 4 drawn",
                             "listener lost 1 reset 1", "was reset 1"})
        EXPECT_NE(text.find(line), std::string::npos) << line << " in\n" << text;
    // The log ends its lines with a carriage return and a line feed, and it is read back after
    // RunDemo has returned.
    EXPECT_NE(folder.ReadFile("calls.log").find("Present\r\n"), std::string::npos);
}

// ---------------------------------------------------------------------------
// Offscreen GL

double Brightness(uint32_t argb) { return double(Channel(argb, 0) + Channel(argb, 1) + Channel(argb, 2)) / 3.0; }

class GfxDemoGlTest : public ::testing::Test {
protected:
    // SDL reads this variable when its video part starts, so it has to be set before a session is
    // made. The last argument replaces a value already in the environment.
    void SetUp() override { setenv("SDL_VIDEODRIVER", "offscreen", 1); }

    // A started session on the GL device; skips when this machine has none.
    std::unique_ptr<CDemoSession> Start(SDemoOptions options) {
        // An empty record field keeps the session off the recording device, whatever the caller's
        // options said.
        options.record.clear();
        auto session = std::make_unique<CDemoSession>(options);
        std::ostringstream out;
        if (!session->Start(out)) {
            // The fatal ASSERT macros need a function that returns void, so the failure is noted
            // here and the null pointer tells the caller to stop.
            ADD_FAILURE() << out.str();
            return nullptr;
        }
        return session;
    }
    // The pixel a world point lands on through the session's view.
    static void PixelOf(CDemoSession& session, const SVector3& point, int32_t& x, int32_t& y) {
        CRenderView& view = *session.GetWorld().GetView();
        // The transformed point runs from -1 to 1 across the view. Screen rows grow downwards, so
        // y is turned over: (0, 0) gives pixel (64, 48) of a 128 x 96 view. An x of 1 gives 128,
        // one past the last column, so callers must pick points that lie inside the view.
        const SVector3 clip = TransformCoord(point, view.GetCamera().GetViewMatrix() * view.GetCamera().GetProjectionMatrix());
        x = int32_t((clip.x * 0.5f + 0.5f) * float(view.GetViewport().width));
        y = int32_t((0.5f - clip.y * 0.5f) * float(view.GetViewport().height));
    }
};

TEST_F(GfxDemoGlTest, TheLayersMatchTheirGolden) {
    SDemoOptions options = Options("layers", false);
    auto session = Start(options);
    ASSERT_NE(session, nullptr);
    std::vector<uint32_t> pixels;
    // Three frames are drawn and the pixels of the third are read.
    for (int frame = 0; frame < 3; ++frame) ASSERT_TRUE(session->DrawFrame(frame == 2 ? &pixels : nullptr));
    ASSERT_EQ(pixels.size(), size_t(128 * 96));
    auto at = [&](int32_t x, int32_t y) { return pixels[size_t(y * 128 + x)]; };
    // Black where nothing is drawn (the right bottom corner).
    EXPECT_LT(Brightness(at(124, 92)), 6.0);
    // The red quad alone, the blue alone and their overlap (blue on top).
    EXPECT_EQ(at(6, 6), 0xFFFF0000u);
    EXPECT_EQ(at(40, 36), 0xFF0000FFu);
    EXPECT_EQ(at(24, 20), 0xFF0000FFu);
    // The cube's faces: the top, lit straight on, brighter than the side.
    int32_t topX = 0, topY = 0, sideX = 0, sideY = 0;
    PixelOf(*session, {0.2f, 1.0f, 0.2f}, topX, topY);
    PixelOf(*session, {0.2f, 0.0f, -1.0f}, sideX, sideY);
    // The margin of 20 levels keeps rounding or a slightly different rasteriser from deciding
    // which face is brighter.
    EXPECT_GT(Brightness(at(topX, topY)), Brightness(at(sideX, sideY)) + 20.0);
    ExpectMatchesGolden(pixels, 128, 96, "layers.png");
}

// A pick target that says nothing.
class CDemoPickObserver : public CPickObserver {
public:
    void OnUnderPointer() override {}
    bool IsShown() const override { return true; }
};

// The blue quad of the top layer lies over the red one: it is listed first.
TEST_F(GfxDemoGlTest, ThePickListsTheBlueQuadOnTopThenTheRedOne) {
    auto session = Start(Options("layers", false));
    ASSERT_NE(session, nullptr);
    CGraphics& graphics = session->GetGraphics();
    const std::vector<C2dObject*>& quads = session->GetWorld().Get2dObjects();
    // The order matters below: index 0 is taken as the red quad and index 1 as the blue one.
    ASSERT_EQ(quads.size(), 2u);
    CDemoPickObserver red, blue;
    graphics.Add2dPickTarget(&red, quads[0]);
    graphics.Add2dPickTarget(&blue, quads[1]);
    // Pushed motion does not move SDL's own pointer; warping does.
    SDL_WarpMouseInWindow(session->GetWindow(), 24, 20);
    // SDL_GetMouseState reports the state as of the last pump, so without this call the warp might
    // not show yet. The point (24, 20) lies where the two quads overlap.
    SDL_PumpEvents();
    int x = 0, y = 0;
    SDL_GetMouseState(&x, &y);
    ASSERT_EQ(x, 24);
    ASSERT_EQ(y, 20);
    // This call is made to set the point, and its result is ignored. The frame then collects the
    // hits and the second call, at the same point, reads them.
    graphics.GetObjectsAt(x, y);
    // The 2D hits come from the pass after the point was set.
    session->DrawFrame(nullptr);
    const std::vector<SPickTarget>& found = graphics.GetObjectsAt(x, y);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].observer, &blue);
    EXPECT_EQ(found[1].observer, &red);
}

TEST_F(GfxDemoGlTest, TheShadowDarkensThePlaneUnderTheCubeOnlyWhenOn) {
    std::vector<double> darkening;
    for (bool shadows : {true, false}) {
        SDemoOptions options = Options("shadow", false);
        options.shadows = shadows;
        // A fresh session for each setting keeps the first run's state out of the second.
        auto session = Start(options);
        ASSERT_NE(session, nullptr);
        ASSERT_EQ(session->GetGraphics().AreShadowsEnabled(), shadows);
        std::vector<uint32_t> pixels;
        ASSERT_TRUE(session->DrawFrame(&pixels));
        int32_t ux = 0, uy = 0, ax = 0, ay = 0;
        // Both points lie on the plane at the same z, ten units apart in x, so the shadow should
        // be the main difference between them.
        PixelOf(*session, {0.0f, 0.0f, 28.8f}, ux, uy);
        PixelOf(*session, {10.0f, 0.0f, 28.8f}, ax, ay);
        const double under = Brightness(pixels[size_t(uy * 128 + ux)]);
        const double away = Brightness(pixels[size_t(ay * 128 + ax)]);
        // Guards the division below and rules out a black picture, where 0 <= 0 * 0.7 would pass
        // as a shadow.
        ASSERT_GT(away, 20.0);
        darkening.push_back(under / away);
        if (shadows) {
            // With 100 away from the cube, the point under it may reach 70 at most.
            EXPECT_LE(under, away * 0.7) << "under " << under << " away " << away;
            ExpectMatchesGolden(pixels, 128, 96, "shadow.png");
        } else {
            EXPECT_NEAR(under, away, 8.0);
        }
    }
}

TEST_F(GfxDemoGlTest, AfterTheLossAndTheResetTheNextFrameEqualsTheFirst) {
    auto session = Start(Options("layers", false));
    ASSERT_NE(session, nullptr);
    std::vector<uint32_t> first, last;
    ASSERT_TRUE(session->DrawFrame(&first));
    session->LoseDevice();
    // The first of these frames finds the device lost and the second goes to the reset; neither
    // draws.
    EXPECT_FALSE(session->DrawFrame(nullptr));
    EXPECT_FALSE(session->DrawFrame(nullptr));
    ASSERT_TRUE(session->DrawFrame(&last));
    EXPECT_EQ(session->GetLostCount(), 1);
    EXPECT_EQ(session->GetResetCount(), 1);
    EXPECT_TRUE(session->GetGraphics().WasReset());
    ASSERT_EQ(last.size(), first.size());
    const std::vector<double> a = BlockMeans(first, 128, 96), b = BlockMeans(last, 128, 96);
    // Each block has three means in a row, so i / 3 names the block: i = 50 is the blue mean of
    // block 16, the first block of the second row.
    for (size_t i = 0; i < a.size(); ++i) EXPECT_NEAR(a[i], b[i], 6.0) << "block " << i / 3;
}

}  // namespace
