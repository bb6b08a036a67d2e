// The windowed game's message popups on the offscreen GL device, over the
// tiny world, driven by a player's script with the message hooks: eleven
// popups cascade 10 .. 100 and then 0; the one-line and six-line default
// popups and the event window against their goldens; the event's option
// posts its command; a two-answer popup's decline answers 0 and stays, its
// agree closes it; a naval report lists its ships taken; a name typed in
// the new-colony dialog posts one rename; a right click on a popup opens
// the settings window, whose OK writes the custom file with the change.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "GoldenImage.h"
#include "MapDemoHarness.h"
#include "support/TempDir.h"

namespace {

namespace fsys = std::filesystem;

// The shot of the ui-script (32-bit TGA, top row first) as ARGB words.
std::vector<uint32_t> ReadShotTga(const fsys::path& path, int32_t& width, int32_t& height) {
    std::ifstream file(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    width = height = 0;
    if (bytes.size() < 18) return {};
    width = static_cast<unsigned char>(bytes[12]) | (static_cast<unsigned char>(bytes[13]) << 8);
    height = static_cast<unsigned char>(bytes[14]) | (static_cast<unsigned char>(bytes[15]) << 8);
    std::vector<uint32_t> pixels;
    for (size_t i = 18; i + 4 <= bytes.size(); i += 4)
        pixels.push_back(static_cast<uint32_t>(static_cast<unsigned char>(bytes[i])) |
                         static_cast<uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8 |
                         static_cast<uint32_t>(static_cast<unsigned char>(bytes[i + 2])) << 16 | 0xFF000000u);
    if (pixels.size() != static_cast<size_t>(width) * static_cast<size_t>(height)) return {};
    return pixels;
}

// The "popup TYPE X Y" lines of the output's n-th "popups" answer.
std::vector<std::string> PopupsAnswer(const std::string& output, int32_t n) {
    std::istringstream in(output);
    std::vector<std::string> lines;
    int32_t seen = -1;
    bool inside = false;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("popup ", 0) == 0) {
            if (!inside) ++seen, inside = true;
            if (seen == n) lines.push_back(line);
        } else if (line == "end" && inside) {
            inside = false;
        }
    }
    return lines;
}

// The 128 x 128 corner of the shot at the window's top-left.
void ExpectWindowCorner(const fsys::path& shot, const std::string& popupLine, const std::string& golden) {
    std::istringstream in(popupLine);
    std::string word, type;
    int32_t x = 0, y = 0;
    in >> word >> type >> x >> y;
    int32_t width = 0, height = 0;
    const std::vector<uint32_t> pixels = ReadShotTga(shot, width, height);
    ASSERT_FALSE(pixels.empty()) << shot;
    ASSERT_TRUE(x >= 0 && y >= 0 && x + 128 <= width && y + 128 <= height) << popupLine;
    ExpectMatchesGolden(CropPixels(pixels, width, x, y, 128, 128), 128, 128, golden);
}

size_t Count(const std::string& text, const std::string& what) {
    size_t count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
    return count;
}

}  // namespace

TEST(MessagePopupsGameTest, PopupsCascadeAnswerAndOpenTheirSettings) {
    TempDir dir;
    const fsys::path world = MakeWorld(dir, true);
    // A type of six lines for the second golden.
    {
        std::ofstream types(world / "interface/messagetypes.txt", std::ios::binary | std::ios::app);
        types << "\r\nSIXLINES = {\r\n\tpopup = yes\r\n}\r\n";
        std::ofstream texts(world / "localisation/zz_sixlines.csv", std::ios::binary);
        texts << "SIXLINES_HEADER;Six lines;\r\nSIXLINES_1;First;\r\nSIXLINES_2;Second;\r\nSIXLINES_3;Third;\r\n"
                 "SIXLINES_4;Fourth;\r\nSIXLINES_5;Fifth;\r\nSIXLINES_6;Sixth;\r\nSIXLINES_BTN1;Close;\r\n"
                 "SIXLINES_LOG;Six lines;\r\n";
    }
    std::string script = "move 512 384\nuntil-shown PauseText 1\n";
    for (int32_t i = 0; i < 11; ++i) script += "message TECH\n";
    script += "frames 2\npopups\n";
    for (int32_t i = 0; i < 11; ++i) script += "click DefaultPopup/CenterOK\nframes 1\n";
    const fsys::path one = dir.Path() / "one.tga", six = dir.Path() / "six.tga", event = dir.Path() / "event.tga";
    script += "frames 2\n"
              "message TECH TYPE=Land LEVEL=3\nframes 3\npopups\nshot " + one.string() + "\n"
              "click DefaultPopup/CenterOK\nframes 2\n"
              "message SIXLINES\nframes 3\npopups\nshot " + six.string() + "\n"
              "click DefaultPopup/CenterOK\nframes 2\n"
              "event 7101\nframes 60\npopups\nshot " + event.string() + "\n"
              "click EventWindow/event_option0\nframes 3\ncommands\n"
              "message TECH option\nframes 2\n"
              "click DefaultPopup/DeclineButton\nframes 2\npopups\n"
              "click DefaultPopup/AgreeButton\nframes 2\npopups\n"
              "message NAVALBATTLEOVER CAPTURE=Swan CAPTURE= CAPTURE=Hawk CAPTURE=Gull\nframes 3\npopups\n"
              "click EndOfNavalCombatPopup/CenterOK\nframes 2\n"
              "message COLSUCCESS PROVINCE_ID=capital TITLE=Old\nframes 3\n"
              "text \"Nyby\"\nkey return\nframes 2\nkey return\nframes 2\ncommands\n"
              "message SIXLINES\nframes 3\n"
              "rclick DefaultPopup/CenterOK\nuntil-shown MessageSettingWindow 10\n"
              "click MessageSettingWindow/pause_button\nframes 1\n"
              "click MessageSettingWindow/ok_button\nframes 2\n";
    dir.WriteFile("script.txt", script);
    const std::string command = "cd " + dir.Path().string() + " && SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy " +
                                KT7_KT7GAME_BIN + " --world " + world.string() +
                                " --play VEL --seed 3 --fixed-clock 0.02 --ui-script script.txt > out.txt 2>&1";
    const int status = std::system(command.c_str());
    const std::string output = dir.ReadFile("out.txt");
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;

    // The cascade: 10 .. 100 from the eleventh's place, which took 0.
    const std::vector<std::string> cascade = PopupsAnswer(output, 0);
    ASSERT_EQ(cascade.size(), 11u) << output;
    std::istringstream last(cascade.back());
    std::string word;
    int32_t baseX = 0, baseY = 0;
    last >> word >> word >> baseX >> baseY;
    for (int32_t i = 0; i < 10; ++i) {
        std::istringstream line(cascade[static_cast<size_t>(i)]);
        int32_t x = 0, y = 0;
        line >> word >> word >> x >> y;
        EXPECT_EQ(x - baseX, 10 * (i + 1)) << cascade[static_cast<size_t>(i)];
        EXPECT_EQ(y - baseY, 10 * (i + 1)) << cascade[static_cast<size_t>(i)];
    }
    const std::vector<std::string> oneLine = PopupsAnswer(output, 1), sixLines = PopupsAnswer(output, 2),
                                   events = PopupsAnswer(output, 3);
    ASSERT_EQ(oneLine.size(), 1u);
    ASSERT_EQ(sixLines.size(), 1u);
    ASSERT_EQ(events.size(), 1u);
    ExpectWindowCorner(one, oneLine[0], "message_popup_one_line.png");
    ExpectWindowCorner(six, sixLines[0], "message_popup_six_lines.png");
    ExpectWindowCorner(event, events[0], "message_event_window.png");
    EXPECT_EQ(Count(output, "select_event_option={"), 1u) << output;
    // Decline answered 0 and stayed; agree closed without an answer (the
    // event's own message may stand behind it).
    EXPECT_EQ(Count(output, "answer TECH 0"), 1u) << output;
    const std::vector<std::string> declined = PopupsAnswer(output, 4), agreed = PopupsAnswer(output, 5);
    ASSERT_FALSE(declined.empty()) << output;
    EXPECT_EQ(agreed.size() + 1, declined.size()) << output;
    EXPECT_EQ(std::find(agreed.begin(), agreed.end(), declined.back()), agreed.end()) << output;
    const std::vector<std::string> naval = PopupsAnswer(output, 6);
    ASSERT_FALSE(naval.empty());
    EXPECT_EQ(naval.back().rfind("popup EndOfNavalCombatPopup ", 0), 0u) << naval.back();
    EXPECT_NE(naval.back().find(" rows 3"), std::string::npos) << naval.back();
    // The name typed, committed twice: one rename.
    EXPECT_EQ(Count(output, "change_province_name={"), 1u) << output;
    EXPECT_EQ(Count(output, "name=\"OldNyby\""), 1u) << output;
    // The settings window's OK wrote the pause switch of the six-line type.
    std::ifstream custom(world / "messagetypes_custom.txt", std::ios::binary);
    if (!custom) custom.open(dir.Path() / "messagetypes_custom.txt", std::ios::binary);
    const std::string written((std::istreambuf_iterator<char>(custom)), std::istreambuf_iterator<char>());
    const size_t sixType = written.find("SIXLINES");
    ASSERT_NE(sixType, std::string::npos) << written;
    EXPECT_NE(written.find("pausepopup=yes", sixType), std::string::npos) << written.substr(sixType);
}
