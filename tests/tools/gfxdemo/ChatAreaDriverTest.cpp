// gfxdemo's chat area on the offscreen GL device: a line typed into the edit
// box through SDL's queue and entered posts a chat message command on a local
// session; executed through its frame, it shows in the chat box under the
// local player's name, and the box's text is drawn where it was blank.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "DemoRun.h"
#include "GuiDemo.h"
#include "platform/UiDriver.h"

namespace {

std::string ChatFile(const std::string& name) {
    return std::string(KT7_SOURCE_DIR) + "/tests/tools/gfxdemo/gui/" + name;
}

SDemoOptions ChatOptions() {
    SDemoOptions options;
    options.gui = "guidemo_picture";
    options.script = "unused";
    options.width = 128;
    options.height = 96;
    options.data = std::string(KT7_SOURCE_DIR) + "/data";
    return options;
}

// The pixels of the chat box's area (x 4 to 123, y 4 to 35) unlike the
// first one of it.
int32_t MarkedPixels(const std::vector<uint32_t>& shot) {
    const uint32_t blank = shot[4 * 128 + 4];
    int32_t marked = 0;
    for (int y = 4; y < 36; ++y)
        for (int x = 4; x < 124; ++x) marked += shot[size_t(y) * 128 + size_t(x)] != blank ? 1 : 0;
    return marked;
}

TEST(ChatAreaDriverTest, AnEnteredLineShowsInTheChatBox) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    CGuiDemo demo(ChatOptions());
    std::ostringstream started;
    if (!demo.Start(started)) {
        const std::string text = started.str();
        if (text.find("no window") != std::string::npos || text.find("no GL device") != std::string::npos)
            GTEST_SKIP() << "no GL context on this machine";
        FAIL() << text;
    }
    std::ifstream script(ChatFile("chat.script"), std::ios::binary);
    std::ostringstream out;
    ASSERT_TRUE(demo.RunScript(script, out)) << out.str();
    std::ifstream golden(ChatFile("chat.golden"), std::ios::binary);
    std::ostringstream expected;
    expected << golden.rdbuf();
    EXPECT_EQ(out.str(), expected.str());
    // The drawn box shows text once lines are in it.
    const std::vector<uint32_t> shot = demo.GetDriver().Shoot();
    ASSERT_EQ(shot.size(), size_t(128 * 96));
    EXPECT_GT(MarkedPixels(shot), 40);
}

}  // namespace
