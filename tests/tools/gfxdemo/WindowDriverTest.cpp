// The sample window in gfxdemo's GUI mode on the offscreen GL device, driven
// through SDL's queue, the window procedure, the screen's input frame and
// the GUI manager: dragged by its background, its horizontal bar stepped by
// a click and a hold and its knob dragged to the middle, its vertical bar
// stepped; beside it a radio group clicked, linked sliders moved and a
// scroll window dragged and resized. The script prints its golden and its
// shots show the window where its state says it is.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "DemoRun.h"
#include "GoldenImage.h"
#include "GuiDemo.h"
#include "support/TempDir.h"

namespace {

constexpr int32_t kWindowWidth = 1024;
constexpr int32_t kWindowHeight = 768;

std::string WindowGuiFile(const std::string& name) {
    return std::string(KT7_SOURCE_DIR) + "/tests/tools/gfxdemo/gui/" + name;
}

std::string ReadWindowText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The lines of the output that start with the prefix, the prefix taken off.
std::vector<std::string> LinesAfter(const std::string& text, const std::string& prefix) {
    std::vector<std::string> found;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(prefix, 0) == 0) found.push_back(line.substr(prefix.size()));
    return found;
}

// The whole number after the word in a line.
int32_t NumberAfter(const std::string& line, const std::string& word) {
    const size_t at = line.find(" " + word + " ");
    return at == std::string::npos ? -1 : std::stoi(line.substr(at + word.size() + 2));
}

bool WindowNear(uint32_t a, uint32_t b, uint32_t tolerance) {
    for (int c = 0; c < 3; ++c) {
        const uint32_t x = Channel(a, c), y = Channel(b, c);
        if ((x > y ? x - y : y - x) > tolerance) return false;
    }
    return true;
}

class WindowDriverTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        // The script's shots are written into the working folder.
        shots.Enter();
    }
    std::vector<uint32_t> Shot(const std::string& name) {
        int32_t width = 0, height = 0;
        std::vector<uint32_t> pixels = ReadPng(shots / name, width, height);
        EXPECT_EQ(width, kWindowWidth) << name;
        EXPECT_EQ(height, kWindowHeight) << name;
        return pixels;
    }
    TempDir shots;
};

TEST_F(WindowDriverTest, TheScriptDrivesTheWindowAndItsPiecesAndPrintsItsGolden) {
    SDemoOptions options;
    options.gui = "guidemo_window";
    options.script = WindowGuiFile("window.script");
    options.width = kWindowWidth;
    options.height = kWindowHeight;
    options.frameTime = 1.0 / 60.0;
    options.data = std::string(KT7_SOURCE_DIR) + "/data";
    std::ostringstream out;
    const int exitCode = RunGuiDemo(options, out);
    if (exitCode == 1 && (out.str().find("no window") != std::string::npos ||
                          out.str().find("no GL device") != std::string::npos))
        GTEST_SKIP() << "no GL context on this machine";
    ASSERT_EQ(exitCode, 0) << out.str();
    const std::string text = out.str();

    // The background drag moved the window by (100, 40), on the screen too.
    EXPECT_EQ(LinesAfter(text, "state guidemo_window "),
              (std::vector<std::string>{"position 192 144 screen 192 144 size 640 480 shown 1",
                                        "position 292 184 screen 292 184 size 640 480 shown 1"}));

    // A click is one step of 0.25; a hold of 1.0 s the click's step and six
    // repeats, each told once; the knob at the track's middle 5.0.
    std::vector<int32_t> bar;
    for (const std::string& line : LinesAfter(text, "state guidemo_hbar ")) bar.push_back(NumberAfter(line, "value"));
    EXPECT_EQ(bar, (std::vector<int32_t>{2250, 4000, 5000}));
    EXPECT_EQ(LinesAfter(text, "OnChanged guidemo_hbar ").size(), 1u + 7u + 2u);
    // The top arrow of a vertical bar lowers its value.
    ASSERT_EQ(LinesAfter(text, "state guidemo_vbar ").size(), 1u);
    EXPECT_EQ(NumberAfter(LinesAfter(text, "state guidemo_vbar ")[0], "value"), 1750);

    // Each click that changed the radio selection told the group's
    // observers once; the click on the checked box told nobody.
    EXPECT_EQ(LinesAfter(text, "OnSelectionChanged guidemo_speed").size(), 3u);
    EXPECT_EQ(LinesAfter(text, "state guidemo_speed ").back(),
              "position 0 0 selected guidemo_speed_slow checked guidemo_speed_slow");

    // The linked sliders keep their sum after each move.
    std::map<std::string, std::vector<int32_t>> levels;
    for (const char* name : {"food", "arms", "trade"})
        for (const std::string& line : LinesAfter(text, std::string("state guidemo_level_") + name + " "))
            levels[name].push_back(NumberAfter(line, "value"));
    ASSERT_EQ(levels["food"].size(), 2u);
    ASSERT_EQ(levels["arms"].size(), 2u);
    ASSERT_EQ(levels["trade"].size(), 2u);
    for (size_t step = 0; step < 2; ++step)
        EXPECT_EQ(levels["food"][step] + levels["arms"][step] + levels["trade"][step], 1500) << "after step " << step;
    EXPECT_EQ(levels["trade"][1], 800);

    // The scroll window moved, widened, and refused a height of 140.
    EXPECT_EQ(LinesAfter(text, "state guidemo_scroll ").back(), "position 460 150 size 240 150 scroll 0 0");

    const std::string golden = WindowGuiFile("window.golden");
    if (const char* bless = getenv("GFXDEMO_WRITE_GOLDEN"); bless && std::string(bless) == "1")
        std::ofstream(golden, std::ios::binary) << text;
    else
        EXPECT_EQ(text, ReadWindowText(golden));

    // The frame's bottom-right corner moved with the window: where it was,
    // the inside of the panel shows now; the corner stands 100 right and 40
    // down, outside where the window was.
    const std::vector<uint32_t> start = Shot("window_start.png");
    const std::vector<uint32_t> moved = Shot("window_moved.png");
    ASSERT_EQ(start.size(), size_t(kWindowWidth * kWindowHeight));
    ASSERT_EQ(moved.size(), size_t(kWindowWidth * kWindowHeight));
    auto at = [](const std::vector<uint32_t>& shot, int32_t x, int32_t y) { return shot[size_t(y * kWindowWidth + x)]; };
    const uint32_t corner = at(start, 828, 620), inside = at(start, 400, 400);
    EXPECT_FALSE(WindowNear(corner, inside, 8)) << std::hex << corner;
    EXPECT_TRUE(WindowNear(at(moved, 928, 660), corner, 8)) << std::hex << at(moved, 928, 660);
    EXPECT_TRUE(WindowNear(at(moved, 828, 620), inside, 8)) << std::hex << at(moved, 828, 620);
    EXPECT_TRUE(WindowNear(at(start, 928, 660), 0xFF000000u, 8)) << std::hex << at(start, 928, 660);
    ExpectMatchesGolden(CropPixels(moved, kWindowWidth, 868, 600, 128, 128), 128, 128, "window_corner.png");

    // The horizontal bar: the knob has left its place at 2.0 (647 to 658)
    // for the middle of the track.
    const std::vector<uint32_t> knob = Shot("window_knob.png");
    ASSERT_EQ(knob.size(), size_t(kWindowWidth * kWindowHeight));
    ExpectMatchesGolden(CropPixels(knob, kWindowWidth, 600, 280, 128, 64), 128, 64, "window_knob.png");
}

}  // namespace
