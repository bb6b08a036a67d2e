// gfxdemo's lists on the offscreen GL device, driven through SDL's queue:
// the page list scrolls three rows on three wheel notches, a press selects
// one row with one change, the capped log keeps 51 of 600 rows, and the
// hovered one of ten overlapping elements is drawn over its neighbour.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "DemoRun.h"
#include "GoldenImage.h"
#include "GuiDemo.h"
#include "platform/UiDriver.h"

namespace {

constexpr int32_t kListsWidth = 320;
constexpr int32_t kListsHeight = 240;

std::string ListsFile(const std::string& name) {
    return std::string(KT7_SOURCE_DIR) + "/tests/tools/gfxdemo/gui/" + name;
}

SDemoOptions ListsOptions() {
    SDemoOptions options;
    options.gui = "guidemo_picture";
    options.script = "unused";
    options.width = kListsWidth;
    options.height = kListsHeight;
    options.data = std::string(KT7_SOURCE_DIR) + "/data";
    return options;
}

uint32_t Pixel(const std::vector<uint32_t>& shot, int32_t x, int32_t y) { return shot[size_t(y * kListsWidth + x)]; }

bool ListsNear(uint32_t a, uint32_t b, uint32_t tolerance) {
    for (int c = 0; c < 3; ++c) {
        const uint32_t x = Channel(a, c), y = Channel(b, c);
        if ((x > y ? x - y : y - x) > tolerance) return false;
    }
    return true;
}

class ListsDriverTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        std::ostringstream started;
        if (!demo.Start(started)) {
            const std::string text = started.str();
            if (text.find("no window") != std::string::npos || text.find("no GL device") != std::string::npos)
                GTEST_SKIP() << "no GL context on this machine";
            FAIL() << text;
        }
    }
    CGuiDemo demo{ListsOptions()};
};

TEST_F(ListsDriverTest, TheScriptPrintsItsGoldenAndTheHoveredElementIsDrawnOnTop) {
    std::ifstream script(ListsFile("lists.script"), std::ios::binary);
    std::ostringstream out;
    ASSERT_TRUE(demo.RunScript(script, out)) << out.str();
    const std::string golden = ListsFile("lists.golden");
    if (const char* bless = getenv("GFXDEMO_WRITE_GOLDEN"); bless && std::string(bless) == "1") {
        std::ofstream(golden, std::ios::binary) << out.str();
    } else {
        std::ifstream in(golden, std::ios::binary);
        std::ostringstream expected;
        expected << in.rdbuf();
        EXPECT_EQ(out.str(), expected.str());
    }

    // The script ends with the pointer on the fourth element's uncovered
    // part (x 52 to 66 of 52 to 83). Normally the fifth, from x 67, lies
    // over the fourth and its dark left edge shows at x 67; with the fourth
    // hovered and drawn last, its inside shows there instead.
    const std::vector<uint32_t> shot = demo.GetDriver().Shoot();
    ASSERT_EQ(shot.size(), size_t(kListsWidth * kListsHeight));
    const uint32_t inside = Pixel(shot, 60, 208);
    EXPECT_FALSE(ListsNear(inside, 0xFF000000u, 8)) << std::hex << inside;
    EXPECT_TRUE(ListsNear(Pixel(shot, 67, 208), inside, 8)) << std::hex << Pixel(shot, 67, 208);
    // With the pointer away the fifth element covers the place again.
    demo.GetDriver().Move(300, 230);
    demo.GetDriver().Frames(2);
    const std::vector<uint32_t> away = demo.GetDriver().Shoot();
    EXPECT_TRUE(ListsNear(Pixel(away, 67, 208), 0xFF000000u, 8)) << std::hex << Pixel(away, 67, 208);

    // The page list scrolled to rows 3 on, beside its bar.
    ExpectMatchesGolden(CropPixels(shot, kListsWidth, 112, 0, 128, 128), 128, 128, "lists_pages.png");
}

}  // namespace
