// The 3D window's view element in gfxdemo's GUI mode on the offscreen GL
// device: nothing is drawn in its rectangle until a screen installs its
// drawing; then the four coloured quarters show inside the rectangle and
// not beside it, and a click on it (not one beside it) reaches its observer
// through SDL's queue, the window procedure and the GUI manager.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "DemoRun.h"
#include "GuiDemo.h"
#include "GuiDemoElement3d.h"
#include "platform/UiDriver.h"

namespace {

std::string Element3dGuiFile(const std::string& name) { return std::string(KT7_SOURCE_DIR) + "/tests/tools/gfxdemo/gui/" + name; }

SDemoOptions ElementOptions() {
    SDemoOptions options;
    options.gui = "guidemo_3d";
    options.script = "unused";
    options.width = 160;
    options.height = 120;
    options.data = std::string(KT7_SOURCE_DIR) + "/data";
    return options;
}

bool Element3dNear(uint32_t argb, uint32_t expected) {
    for (int shift : {16, 8, 0})
        if (std::abs(int((argb >> shift) & 0xFF) - int((expected >> shift) & 0xFF)) > 8) return false;
    return true;
}

bool NearAnyPatternColour(uint32_t argb) {
    for (uint32_t colour : kElementPatternColours)
        if (Element3dNear(argb, colour)) return true;
    return false;
}

}  // namespace

TEST(Element3dDriverTest, TheScreensDrawingShowsInTheRectangleAndAClickOnItIsHeard) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    CGuiDemo demo(ElementOptions());
    std::ostringstream started;
    if (!demo.Start(started)) {
        const std::string text = started.str();
        if (text.find("no window") != std::string::npos || text.find("no GL device") != std::string::npos)
            GTEST_SKIP() << "no GL context on this machine";
        FAIL() << text;
    }
    // The rectangle is (72, 40) to (120, 88); its quarters' middles are
    // 12 pixels in from each corner.
    const struct {
        int32_t x, y;
    } quarters[] = {{84, 52}, {108, 52}, {84, 76}, {108, 76}};
    CUiDriver& driver = demo.GetDriver();
    driver.Shoot();
    for (const auto& q : quarters) EXPECT_FALSE(NearAnyPatternColour(driver.Probe(q.x, q.y))) << q.x << "," << q.y;

    std::ifstream script(Element3dGuiFile("element3d.script"), std::ios::binary);
    std::ostringstream out;
    ASSERT_TRUE(demo.RunScript(script, out)) << out.str();
    const std::string golden = Element3dGuiFile("element3d.golden");
    if (const char* bless = getenv("GFXDEMO_WRITE_GOLDEN"); bless && std::string(bless) == "1") {
        std::ofstream(golden, std::ios::binary) << out.str();
    } else {
        std::ifstream in(golden, std::ios::binary);
        std::ostringstream expected;
        expected << in.rdbuf();
        EXPECT_EQ(out.str(), expected.str());
    }

    driver.Shoot();
    for (size_t i = 0; i < 4; ++i)
        EXPECT_TRUE(Element3dNear(driver.Probe(quarters[i].x, quarters[i].y), kElementPatternColours[i]))
            << "quarter " << i << ": " << std::hex << driver.Probe(quarters[i].x, quarters[i].y);
    // Two pixels beside each edge, the pattern is not drawn.
    for (const auto& [x, y] : {std::pair{69, 60}, {123, 60}, {96, 37}, {96, 91}})
        EXPECT_FALSE(NearAnyPatternColour(driver.Probe(x, y))) << x << "," << y << ": " << std::hex << driver.Probe(x, y);
}
