// gfxdemo's GUI mode on the offscreen GL device: a picture button and an
// icon of the interface files driven by the UI driver through SDL's queue,
// the window procedure, the screen's input frame and the GUI manager. The
// scripts print their goldens; shots show the looks and the icon's frame;
// a clear corner is not the button; typed letters arrive once Control is
// let go.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "DemoRun.h"
#include "GuiDemo.h"
#include "graphics/TextureImage.h"
#include "gui/Button.h"
#include "support/TempDir.h"
#include "platform/UiDriver.h"

namespace {

std::string GuiDemoGuiFile(const std::string& name) {
    return std::string(KT7_SOURCE_DIR) + "/tests/tools/gfxdemo/gui/" + name;
}

std::string GuiDemoReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

SDemoOptions GuiOptions(const std::string& type, const std::string& script = "unused") {
    SDemoOptions options;
    options.gui = type;
    options.script = script;
    options.width = 128;
    options.height = 96;
    options.data = std::string(KT7_SOURCE_DIR) + "/data";
    return options;
}

uint32_t GuiDemoChannel(uint32_t argb, int channel) { return (argb >> (16 - 8 * channel)) & 0xFF; }

// Every channel within the tolerance.
bool GuiDemoNear(uint32_t a, uint32_t b, uint32_t tolerance) {
    for (int c = 0; c < 3; ++c) {
        const uint32_t x = GuiDemoChannel(a, c), y = GuiDemoChannel(b, c);
        if ((x > y ? x - y : y - x) > tolerance) return false;
    }
    return true;
}

// Whether this machine makes a window with a GL context (asked once).
bool HasGl() {
    static const bool has = [] {
        CGuiDemo demo(GuiOptions("guidemo_picture"));
        std::ostringstream out;
        demo.Start(out);
        const std::string text = out.str();
        return text.find("no window") == std::string::npos && text.find("no GL device") == std::string::npos;
    }();
    return has;
}

class GuiDemoGlTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        if (!HasGl()) GTEST_SKIP() << "no GL context on this machine";
    }
    std::unique_ptr<CGuiDemo> Start(const std::string& type) {
        auto demo = std::make_unique<CGuiDemo>(GuiOptions(type));
        std::ostringstream out;
        if (!demo->Start(out)) {
            ADD_FAILURE() << out.str();
            return nullptr;
        }
        return demo;
    }
};

TEST_F(GuiDemoGlTest, TheScriptsPrintTheirGoldens) {
    struct SCase {
        const char* type;
        const char* script;
    };
    for (const SCase& c : {SCase{"guidemo_picture", "drag"}, SCase{"guidemo_picture", "double_click"},
                           SCase{"guidemo_picture", "right_click"}, SCase{"guidemo_clear_corners", "corner"},
                           SCase{"guidemo_strip_icon", "icon"}, SCase{"shieldDemo", "shield"}}) {
        std::ostringstream out;
        const int exitCode = RunGuiDemo(GuiOptions(c.type, GuiDemoGuiFile(std::string(c.script) + ".script")), out);
        ASSERT_EQ(exitCode, 0) << c.script << "\n" << out.str();
        const std::string golden = GuiDemoGuiFile(std::string(c.script) + ".golden");
        if (const char* bless = getenv("GFXDEMO_WRITE_GOLDEN"); bless && std::string(bless) == "1") {
            std::ofstream(golden, std::ios::binary) << out.str();
            continue;
        }
        EXPECT_EQ(out.str(), GuiDemoReadText(golden)) << c.script;
    }
}

TEST_F(GuiDemoGlTest, TheFourLooksShowInFourColoursAtTheButtonsCentre) {
    auto demo = Start("guidemo_picture");
    ASSERT_NE(demo, nullptr);
    CButton* button = demo->GetWidget();
    CUiDriver& driver = demo->GetDriver();
    const SGuiPoint at = button->GetPosition(), size = button->GetSpriteSize();
    ASSERT_EQ(size, (SGuiPoint{64, 32}));
    const int32_t x = at.x + size.x / 2, y = at.y + size.y / 2;
    std::vector<uint32_t> looks;
    // Up: the pointer away.
    driver.Move(2, 2);
    driver.Frames(2);
    looks.push_back(driver.Shoot()[size_t(y * 128 + x)]);
    // Down: held over it.
    driver.Move(x, y);
    driver.Frames(2);
    driver.Down(1);
    looks.push_back(driver.Shoot()[size_t(y * 128 + x)]);
    driver.Up(1);
    driver.Frames(1);
    // Over: the hover state's look (a picture button falls back from it at
    // its next update, so the frame is drawn without one).
    std::vector<uint32_t> pixels;
    CNullMouse mouse;
    button->SetState(CButton::STATE_HOVER);
    button->UpdateLook(mouse);
    demo->DrawFrame(&pixels);
    looks.push_back(pixels[size_t(y * 128 + x)]);
    // Disabled.
    button->Disable();
    looks.push_back(driver.Shoot()[size_t(y * 128 + x)]);
    // The frames of the four looks through their techniques (down darker, over
    // lighter, disabled grey).
    const uint32_t expected[4] = {0xFF3C9C48u, 0xFF651D1Du, 0xFFFFFF62u, 0xFF383838u};
    for (size_t i = 0; i < looks.size(); ++i) {
        EXPECT_TRUE(GuiDemoNear(looks[i], expected[i], 8)) << "look " << i + 1 << std::hex << " " << looks[i];
        for (size_t j = i + 1; j < looks.size(); ++j)
            EXPECT_FALSE(GuiDemoNear(looks[i], looks[j], 8)) << "looks " << i + 1 << " and " << j + 1;
    }
}

// The shield window: its shield shows the first country's flag (no country
// set) inside the mask, 4 pixels in from the shield's place at (8, 8), and
// the background beside the shield's point.
TEST_F(GuiDemoGlTest, TheShieldShowsItsFlagInsideItsMask) {
    auto demo = Start("shieldDemo");
    ASSERT_NE(demo, nullptr);
    CUiDriver& driver = demo->GetDriver();
    driver.Move(120, 90);
    driver.Frames(2);
    const std::vector<uint32_t> pixels = driver.Shoot();
    ASSERT_EQ(pixels.size(), size_t(128 * 96));
    std::ifstream in(std::string(KT7_SOURCE_DIR) + "/data/gfx/flags/REB.tga", std::ios::binary);
    const std::string flag((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    STextureImage image;
    ASSERT_EQ(DecodeTextureImage(reinterpret_cast<const uint8_t*>(flag.data()), flag.size(), false, image), "");
    uint32_t middle = 0;
    std::memcpy(&middle, image.levels.front().bytes.data() + (32 * 64 + 32) * 4, 4);
    EXPECT_TRUE(GuiDemoNear(pixels[size_t(30 * 128 + 28)], middle, 8)) << std::hex << pixels[size_t(30 * 128 + 28)];
    const uint32_t beside = pixels[size_t(50 * 128 + 9)];
    EXPECT_FALSE(GuiDemoNear(beside, middle, 8)) << std::hex << beside;
    EXPECT_TRUE(GuiDemoNear(beside, pixels[size_t(90 * 128 + 120)], 8)) << std::hex << beside;
}

TEST_F(GuiDemoGlTest, TheIconShowsTheThirdFrameOfItsStrip) {
    auto demo = Start("guidemo_strip_icon");
    ASSERT_NE(demo, nullptr);
    const SGuiPoint at = demo->GetWidget()->GetPosition();
    EXPECT_EQ(demo->GetWidget()->GetLayer(), 3);
    const std::vector<uint32_t>& shot = demo->GetDriver().Shoot();
    // The strip's third frame, magenta, inside its dark frame.
    EXPECT_TRUE(GuiDemoNear(shot[size_t((at.y + 16) * 128 + at.x + 16)], 0xFFD030C0u, 8))
        << std::hex << shot[size_t((at.y + 16) * 128 + at.x + 16)];
    EXPECT_TRUE(GuiDemoNear(shot[size_t(2 * 128 + 2)], 0xFF000000u, 8));
}

TEST_F(GuiDemoGlTest, OnceControlIsLetGoTypedLettersArrive) {
    auto demo = Start("guidemo_picture");
    ASSERT_NE(demo, nullptr);
    CUiDriver& driver = demo->GetDriver();
    // Held, Control turns typing off (the window passes no characters) ...
    driver.KeyDown("ctrl", 0x0040);
    driver.Text("x");
    driver.Frames(1);
    // ... and once it is let go, the next frame's letters arrive.
    driver.KeyUp("ctrl");
    driver.Frames(1);
    driver.Text("ab");
    driver.Frames(1);
    EXPECT_EQ(demo->GetLeftoverKeys(), (std::vector<std::string>{"17 256", "97 258", "98 258"}));
}

TEST_F(GuiDemoGlTest, ScriptLinesAreCheckedBeforeTheyAct) {
    auto demo = Start("guidemo_picture");
    ASSERT_NE(demo, nullptr);
    struct SLine {
        const char* line;
        const char* error;  // empty: the line runs
    };
    for (const SLine& c : {SLine{"# a comment", ""}, SLine{"", ""}, SLine{"wheel -2", ""}, SLine{"wait 0.05", ""},
                           SLine{"key A shift ctrl", ""}, SLine{"text \"a b\"", ""}, SLine{"frames 0", ""},
                           SLine{"jump 1", "unknown command \"jump\""}, SLine{"move 1", "move takes 2 values"},
                           SLine{"move x 2", "move takes two whole numbers"},
                           SLine{"down thumb", "no mouse button is named \"thumb\""},
                           SLine{"key Nokey", "no key is named \"Nokey\""},
                           SLine{"key A alt", "key takes shift or ctrl after the name, not \"alt\""},
                           SLine{"text \"open", "a quote is not closed"}, SLine{"frames -1", "frames takes a count"},
                           SLine{"wait soon", "wait takes seconds, 0 to 3600"},
                           SLine{"state other", "no widget is named \"other\""}}) {
        std::ostringstream out;
        std::string error;
        EXPECT_EQ(demo->RunLine(c.line, out, error), std::string(c.error).empty()) << c.line;
        EXPECT_EQ(error, c.error) << c.line;
    }
    std::string error;
    SDemoOptions options;
    EXPECT_FALSE(ParseDemoOptions({"--gui", "guidemo_picture"}, options, error));
    EXPECT_EQ(error, "--gui and --script go together");
}

}  // namespace
