// Edit boxes, a check box and a button's tooltip in gfxdemo's GUI mode on
// the offscreen GL device, driven through SDL's queue, the window procedure,
// the screen's input frame and the GUI manager: the script of typing,
// editing, copying and pasting, Tab, a press on the check box and a rest on
// the button prints its golden; shots show the typed ink, the cursor in the
// first half of each second and not in the second, and the tooltip's label.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "DemoRun.h"
#include "GuiDemo.h"
#include "graphics/GraphicalObject.h"
#include "gui/EditBox.h"
#include "gui/PictureButton.h"
#include "gui/TextLabel.h"
#include "platform/UiDriver.h"

namespace {

constexpr int32_t kWidth = 256;
constexpr int32_t kHeight = 192;

std::string GuiFile(const std::string& name) {
    return std::string(KT7_SOURCE_DIR) + "/tests/tools/gfxdemo/gui/" + name;
}

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

SDemoOptions EditBoxOptions(const std::string& script = "unused") {
    SDemoOptions options;
    options.gui = "guidemo_full";
    options.script = script;
    options.width = kWidth;
    options.height = kHeight;
    options.data = std::string(KT7_SOURCE_DIR) + "/data";
    return options;
}

uint32_t EditBoxChannel(uint32_t argb, int channel) { return (argb >> (16 - 8 * channel)) & 0xFF; }

bool Near(uint32_t a, uint32_t b, uint32_t tolerance) {
    for (int c = 0; c < 3; ++c) {
        const uint32_t x = EditBoxChannel(a, c), y = EditBoxChannel(b, c);
        if ((x > y ? x - y : y - x) > tolerance) return false;
    }
    return true;
}

// The pixels of a rectangle that differ between two shots by more than 24
// in a channel.
int32_t Changed(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int32_t x0, int32_t y0, int32_t x1,
                int32_t y1) {
    int32_t changed = 0;
    for (int32_t y = y0; y < y1; ++y)
        for (int32_t x = x0; x < x1; ++x)
            if (!Near(a[size_t(y * kWidth + x)], b[size_t(y * kWidth + x)], 24)) ++changed;
    return changed;
}

class EditBoxDriverTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        demo = std::make_unique<CGuiDemo>(EditBoxOptions());
        std::ostringstream out;
        if (!demo->Start(out)) {
            const std::string text = out.str();
            if (text.find("no window") != std::string::npos || text.find("no GL device") != std::string::npos)
                GTEST_SKIP() << "no GL context on this machine";
            FAIL() << text;
        }
        for (const char* line : {"add editbox guidemo_edit_first", "add editbox guidemo_edit_second",
                                 "add checkbox guidemo_tick", "frames 2"}) {
            std::string error;
            ASSERT_TRUE(demo->RunLine(line, out, error)) << line << ": " << error;
        }
        first = dynamic_cast<CEditBox*>(demo->FindWidget("guidemo_edit_first"));
        second = dynamic_cast<CEditBox*>(demo->FindWidget("guidemo_edit_second"));
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
    }
    void Click(int32_t x, int32_t y) {
        CUiDriver& driver = demo->GetDriver();
        driver.Move(x, y);
        driver.Frames(2);
        driver.Down(1);
        driver.Frames(1);
        driver.Up(1);
        driver.Frames(1);
    }
    // The cursor's pixel in a shot: the middle of its 2 x 16 picture.
    uint32_t CursorPixel(const CEditBox* box, const std::vector<uint32_t>& shot) const {
        const C2dObject* cursor = box->GetCursorSprite();
        const int32_t x = int32_t(cursor->GetPositionX()), y = int32_t(cursor->GetPositionY()) + 8;
        return shot[size_t(y * kWidth + x)];
    }

    std::unique_ptr<CGuiDemo> demo;
    CEditBox* first = nullptr;
    CEditBox* second = nullptr;
};

TEST(EditBoxDriverScriptTest, TheScriptPrintsItsGolden) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    std::ostringstream out;
    const int exitCode = RunGuiDemo(EditBoxOptions(GuiFile("editbox.script")), out);
    if (exitCode == 1 && (out.str().find("no window") != std::string::npos ||
                          out.str().find("no GL device") != std::string::npos))
        GTEST_SKIP() << "no GL context on this machine";
    ASSERT_EQ(exitCode, 0) << out.str();
    const std::string golden = GuiFile("editbox.golden");
    if (const char* bless = getenv("GFXDEMO_WRITE_GOLDEN"); bless && std::string(bless) == "1") {
        std::ofstream(golden, std::ios::binary) << out.str();
        return;
    }
    EXPECT_EQ(out.str(), ReadText(golden));
}

TEST_F(EditBoxDriverTest, TypedTextShowsAsInkInTheBox) {
    CUiDriver& driver = demo->GetDriver();
    Click(40, 26);
    ASSERT_TRUE(first->IsActive());
    const std::vector<uint32_t> empty = driver.Shoot();
    driver.Text("Hello world");
    driver.Frames(1);
    const std::vector<uint32_t> typed = driver.Shoot();
    EXPECT_EQ(first->GetShownLine(), "Hello world");
    // Glyphs over the box's background, left of where the cursor now stands.
    EXPECT_GT(Changed(empty, typed, 20, 16, 80, 36), 40);
    // The other box stays as it was.
    EXPECT_EQ(Changed(empty, typed, 16, 46, 176, 62), 0);
}

TEST_F(EditBoxDriverTest, TheCursorShowsInTheFirstHalfOfEachSecondOfTheFocus) {
    CUiDriver& driver = demo->GetDriver();
    Click(40, 26);
    const std::vector<uint32_t> unfocused = driver.Shoot();
    // Tab gives the second box the focus; its blink counts from there.
    driver.Key("Tab", false, false);
    driver.Frames(1);
    ASSERT_TRUE(second->IsActive());
    driver.Wait(0.25);
    const std::vector<uint32_t> at025 = driver.Shoot();
    driver.Wait(0.5);
    const std::vector<uint32_t> at075 = driver.Shoot();
    driver.Wait(0.5);
    const std::vector<uint32_t> at125 = driver.Shoot();
    const uint32_t background = CursorPixel(second, unfocused);
    EXPECT_FALSE(Near(CursorPixel(second, at025), background, 24)) << std::hex << CursorPixel(second, at025);
    EXPECT_TRUE(Near(CursorPixel(second, at075), background, 8)) << std::hex << CursorPixel(second, at075);
    EXPECT_TRUE(Near(CursorPixel(second, at125), CursorPixel(second, at025), 8))
        << std::hex << CursorPixel(second, at125);
    // The first box, without the focus, shows none.
    EXPECT_TRUE(Near(CursorPixel(first, at025), CursorPixel(first, at075), 8));
}

TEST_F(EditBoxDriverTest, TheButtonsTooltipLabelShowsAfterHalfASecondOfRest) {
    CUiDriver& driver = demo->GetDriver();
    auto* button = dynamic_cast<CPictureButton*>(demo->GetWidget());
    ASSERT_NE(button, nullptr);
    ASSERT_NE(button->GetTooltipLabel(), nullptr);
    const SGuiPoint at = button->GetPosition();
    driver.Move(at.x + 20, at.y + 16);
    driver.Frames(2);
    driver.Wait(0.4);
    const std::vector<uint32_t> waiting = driver.Shoot();
    EXPECT_FALSE(button->GetTooltipLabel()->IsTextShown());
    driver.Wait(0.2);
    const std::vector<uint32_t> shown = driver.Shoot();
    EXPECT_TRUE(button->GetTooltipLabel()->IsTextShown());
    EXPECT_EQ(button->GetTooltipLabel()->GetPosition(), (SGuiPoint{int16_t(at.x + 30), int16_t(at.y + 10)}));
    // Its text's ink right of and below the button's corner, outside the button.
    EXPECT_GT(Changed(waiting, shown, at.x + 66, at.y + 10, std::min(kWidth, at.x + 230), at.y + 30), 40);
}

}  // namespace
