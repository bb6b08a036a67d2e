// Linked sliders in gfxdemo's GUI mode on the offscreen GL device, driven
// through SDL's queue, the window procedure, the screen's input frame and
// the GUI manager: the script's arrow click, held arrow and track jump print
// their golden, and after each step the three sliders still add up to 1.5.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "DemoRun.h"
#include "GuiDemo.h"

namespace {

std::string SliderGuiFile(const std::string& name) {
    return std::string(KT7_SOURCE_DIR) + "/tests/tools/gfxdemo/gui/" + name;
}

std::string SliderReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

SDemoOptions SliderOptions(const std::string& script) {
    SDemoOptions options;
    options.gui = "guidemo_full";
    options.script = script;
    options.width = 256;
    options.height = 192;
    options.data = std::string(KT7_SOURCE_DIR) + "/data";
    return options;
}

TEST(SliderDriverTest, TheScriptKeepsTheGroupsSumAndPrintsItsGolden) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    std::ostringstream out;
    const int exitCode = RunGuiDemo(SliderOptions(SliderGuiFile("sliders.script")), out);
    if (exitCode == 1 && (out.str().find("no window") != std::string::npos ||
                          out.str().find("no GL device") != std::string::npos))
        GTEST_SKIP() << "no GL context on this machine";
    ASSERT_EQ(exitCode, 0) << out.str();

    // Every three state lines are the group after one step.
    std::vector<int32_t> values;
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);) {
        const size_t at = line.find(" value ");
        if (line.rfind("state guidemo_level_", 0) == 0 && at != std::string::npos)
            values.push_back(std::stoi(line.substr(at + 7)));
    }
    ASSERT_EQ(values.size(), 12u) << out.str();
    for (size_t step = 0; step < values.size(); step += 3)
        EXPECT_EQ(values[step] + values[step + 1] + values[step + 2], 1500) << "after step " << step / 3;
    EXPECT_EQ(values[9 + 2], 900);

    const std::string golden = SliderGuiFile("sliders.golden");
    if (const char* bless = getenv("GFXDEMO_WRITE_GOLDEN"); bless && std::string(bless) == "1") {
        std::ofstream(golden, std::ios::binary) << out.str();
        return;
    }
    EXPECT_EQ(out.str(), SliderReadText(golden));
}

}  // namespace
