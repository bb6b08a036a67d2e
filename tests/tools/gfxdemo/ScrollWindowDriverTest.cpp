// The sample scroll window in gfxdemo's GUI mode on the offscreen GL device,
// driven through SDL's queue, the window procedure, the screen's input
// frame and the GUI manager: its background drags it, its right border
// widens it, a bottom border drag below 140 is refused, and the script
// prints its golden.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "DemoRun.h"
#include "GuiDemo.h"

namespace {

std::string ScrollGuiFile(const std::string& name) {
    return std::string(KT7_SOURCE_DIR) + "/tests/tools/gfxdemo/gui/" + name;
}

std::string ReadScrollText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(ScrollWindowDriverTest, TheWindowMovesAndResizesByItsPiecesAndPrintsItsGolden) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    SDemoOptions options;
    options.gui = "guidemo_full";
    options.script = ScrollGuiFile("scrollwindow.script");
    options.width = 800;
    options.height = 480;
    options.data = std::string(KT7_SOURCE_DIR) + "/data";
    std::ostringstream out;
    const int exitCode = RunGuiDemo(options, out);
    if (exitCode == 1 && (out.str().find("no window") != std::string::npos ||
                          out.str().find("no GL device") != std::string::npos))
        GTEST_SKIP() << "no GL context on this machine";
    ASSERT_EQ(exitCode, 0) << out.str();

    std::vector<std::string> states;
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("state guidemo_scroll ", 0) == 0) states.push_back(line.substr(21));
    EXPECT_EQ(states, (std::vector<std::string>{
                          "position 400 120 size 200 150 scroll 0 0",
                          "position 460 150 size 200 150 scroll 0 0",
                          "position 460 150 size 240 150 scroll 0 0",
                          "position 460 150 size 240 150 scroll 0 0",
                      }));

    const std::string golden = ScrollGuiFile("scrollwindow.golden");
    if (const char* bless = getenv("GFXDEMO_WRITE_GOLDEN"); bless && std::string(bless) == "1") {
        std::ofstream(golden, std::ios::binary) << out.str();
        return;
    }
    EXPECT_EQ(out.str(), ReadScrollText(golden));
}

}  // namespace
