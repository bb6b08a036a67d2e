// A window's own 3D view in gfxdemo's GUI mode on the offscreen GL device,
// driven through SDL's queue, the window procedure, the screen's input frame
// and the GUI manager: the 3D button's cube drawn inside the view over the
// window's rectangle with the sample fountain and flare, hovered through the
// 3D pick a frame after the pointer reaches it and clicked; the script
// prints its golden.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "DemoRun.h"
#include "GoldenImage.h"
#include "GuiDemo.h"
#include "core/ShortRandom.h"
#include "platform/UiDriver.h"

namespace {

constexpr int32_t kGui3dWidth = 160;
constexpr int32_t kGui3dHeight = 120;

std::string Gui3dGuiFile(const std::string& name) {
    return std::string(KT7_SOURCE_DIR) + "/tests/tools/gfxdemo/gui/" + name;
}

std::string Gui3dReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

SDemoOptions Window3dOptions(const std::string& script = std::string()) {
    SDemoOptions options;
    options.gui = "guidemo_3d";
    options.script = script;
    options.width = kGui3dWidth;
    options.height = kGui3dHeight;
    options.data = std::string(KT7_SOURCE_DIR) + "/data";
    return options;
}

bool NoGl(const std::string& out) {
    return out.find("no window") != std::string::npos || out.find("no GL device") != std::string::npos;
}

// The 15-bit generator and the count of particle effects are the
// process's: the tests after these find the generator as the process starts
// it (the fountain's load draws from it), and no particle effect is made.
class Gui3dDriverTest : public ::testing::Test {
protected:
    void TearDown() override { SeedShortRandom(1); }
};

uint32_t At(const std::vector<uint32_t>& shot, int32_t x, int32_t y) { return shot[size_t(y) * kGui3dWidth + size_t(x)]; }

TEST_F(Gui3dDriverTest, TheCubeIsHoveredAFrameAfterThePointerAndClickedAndTheScriptPrintsItsGolden) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    std::ostringstream out;
    const int exitCode = RunGuiDemo(Window3dOptions(Gui3dGuiFile("button3d.script")), out);
    if (exitCode == 1 && NoGl(out.str())) GTEST_SKIP() << "no GL context on this machine";
    ASSERT_EQ(exitCode, 0) << out.str();
    const std::string text = out.str();
    EXPECT_NE(text.find("state guidemo_3d_cube position 16 16 state 2 value 3"), std::string::npos) << text;
    EXPECT_NE(text.find("OnClick guidemo_3d_cube"), std::string::npos) << text;

    const std::string golden = Gui3dGuiFile("button3d.golden");
    if (const char* bless = getenv("GFXDEMO_WRITE_GOLDEN"); bless && std::string(bless) == "1") {
        std::ofstream(golden, std::ios::binary) << text;
        return;
    }
    EXPECT_EQ(text, Gui3dReadText(golden));
}

// Lit pixels (brighter than black) of a rectangle of the shot.
int32_t CountLit(const std::vector<uint32_t>& shot, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    int32_t lit = 0;
    for (int32_t y = top; y < bottom; ++y)
        for (int32_t x = left; x < right; ++x)
            if ((At(shot, x, y) & 0xFFFFFFu) != 0) ++lit;
    return lit;
}

// The view draws only inside the window's rectangle: the cube where its
// place projects, the fountain rising at the top right, the flare's points
// at the bottom left and the 3D GUI element's pattern; nothing beyond the
// window.
TEST_F(Gui3dDriverTest, TheViewDrawsTheCubeAndTheEffectsInsideTheWindowsRectangle) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    CGuiDemo demo{Window3dOptions()};
    std::ostringstream out;
    if (!demo.Start(out)) {
        if (NoGl(out.str())) GTEST_SKIP() << "no GL context on this machine";
        FAIL() << out.str();
    }
    for (const char* line : {"view3d guidemo_3d", "fountain 1.3 0.9 -20", "flare -2.0 -1.4 -20",
                             "element3d guidemo_3d guidemo_3d_view pattern"}) {
        std::string error;
        ASSERT_TRUE(demo.RunLine(line, out, error)) << line << ": " << error;
    }
    demo.GetDriver().Frames(2);
    const std::vector<uint32_t> shot = demo.GetDriver().Shoot();
    ASSERT_EQ(shot.size(), size_t(kGui3dWidth) * kGui3dHeight);

    EXPECT_NE(At(shot, 40, 48) & 0xFFFFFFu, 0u) << "the cube's face";
    EXPECT_EQ(At(shot, 64, 80) & 0xFFFFFFu, 0u) << "the view away from the cube and the effects";
    // The 3D GUI element's rectangle (72, 40) .. (120, 88) holds the
    // screen's pattern: red, green, blue and yellow quarters.
    const struct {
        int32_t x, y;
        uint32_t colour;
    } quarters[] = {{84, 52, 0xFF0000u}, {108, 52, 0x00FF00u}, {84, 76, 0x0000FFu}, {108, 76, 0xFFFF00u}};
    for (const auto& quarter : quarters)
        for (int channel = 0; channel < 3; ++channel)
            EXPECT_NEAR(double(Channel(At(shot, quarter.x, quarter.y), channel)), double(Channel(quarter.colour, channel)),
                        8.0)
                << quarter.x << ", " << quarter.y;
    EXPECT_GT(CountLit(shot, 72, 0, 128, 36), 20) << "the fountain";
    EXPECT_GT(CountLit(shot, 0, 66, 36, 96), 5) << "the flare's points";
    EXPECT_EQ(CountLit(shot, 128, 0, kGui3dWidth, kGui3dHeight) + CountLit(shot, 0, 96, 128, kGui3dHeight), 0) << "beyond the window";
    ExpectMatchesGolden(CropPixels(shot, kGui3dWidth, 0, 0, 128, 96), 128, 96, "button3d_view.png");
}

// After a lost device the frame is the unbroken run's: the view, the cube's
// mesh and the effects' buffers are all made again. The fountain moves one
// step a drawn frame, so both runs compare their second drawn frame.
TEST_F(Gui3dDriverTest, AfterALostDeviceTheViewDrawsTheUnbrokenFrame) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    auto run = [](bool lose, std::vector<uint32_t>& shot) {
        CGuiDemo demo{Window3dOptions()};
        std::ostringstream out;
        if (!demo.Start(out)) return NoGl(out.str()) ? 0 : -1;
        for (const char* line : {"view3d guidemo_3d", "fountain 1.3 0.9 -20", "flare -2.0 -1.4 -20"}) {
            std::string error;
            if (!demo.RunLine(line, out, error)) return -1;
        }
        demo.GetDriver().Frames(1);
        if (lose) {
            std::string error;
            if (!demo.RunLine("lose", out, error)) return -1;
            // Lost, then released, reset and restored: nothing drawn.
            demo.GetDriver().Frames(2);
        }
        demo.GetDriver().Frames(1);
        shot = demo.GetDriver().Shoot();
        return 1;
    };
    std::vector<uint32_t> unbroken, recovered;
    const int first = run(false, unbroken);
    if (first == 0) GTEST_SKIP() << "no GL context on this machine";
    ASSERT_EQ(first, 1);
    ASSERT_EQ(run(true, recovered), 1);
    ASSERT_EQ(recovered.size(), unbroken.size());
    EXPECT_GT(CountLit(recovered, 72, 0, 128, 36), 20) << "the fountain";
    size_t differing = 0;
    for (size_t i = 0; i < recovered.size(); ++i) differing += (recovered[i] & 0xFFFFFFu) != (unbroken[i] & 0xFFFFFFu);
    EXPECT_EQ(differing, 0u);
}

}  // namespace
