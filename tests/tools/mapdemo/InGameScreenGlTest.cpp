// The windowed game's in-game screen drawn offscreen on the tiny world, on a
// fixed clock, driven by a player's script: a dragged box draws its lines
// over the land, the debug overlay writes its text at the screen's corner,
// the cursor answers the player's own army and an enemy's at war, the hover
// tooltip stands by the minimap, wholly on the screen, and after a lost device's
// reset ten frames of clicks on the pause button change nothing while the
// eleventh pauses.
#include "MapDemoHarness.h"

namespace {

struct SGameRun {
    int exitCode = -1;
    std::vector<std::string> lines;
    std::string output;
};

SGameRun RunKt7Game(const fs::path& world, const std::string& play, const std::string& script, const TempDir& dir) {
    SGameRun run;
    dir.WriteFile("screen.script", script);
    const std::string command = "cd " + dir.Path().string() + " && SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy " +
                                std::string(KT7_KT7GAME_BIN) + " --world " + world.string() + " --play " + play +
                                " --seed 3 --fixed-clock 0.02 --ui-script " + (dir / "screen.script") +
                                " >" + (dir / "printed.txt") + " 2>&1";
    const int status = std::system(command.c_str());
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.output = dir.ReadFile("printed.txt");
    std::istringstream printed(run.output);
    for (std::string line; std::getline(printed, line);) run.lines.push_back(line);
    return run;
}

std::vector<std::string> GameLines(const SGameRun& run, const std::string& word) {
    std::vector<std::string> found;
    for (const std::string& line : run.lines)
        if (line.rfind(word + " ", 0) == 0) found.push_back(line);
    return found;
}

// A 32-bit TGA as ARGB words, rows from the top (the script's shots).
std::vector<uint32_t> ReadShot(const fs::path& path, int32_t& width, int32_t& height) {
    const std::string tga = ReadText(path);
    std::vector<uint32_t> pixels;
    if (tga.size() < 18) return pixels;
    width = uint8_t(tga[12]) | uint8_t(tga[13]) << 8;
    height = uint8_t(tga[14]) | uint8_t(tga[15]) << 8;
    if (tga.size() < 18 + size_t(width) * size_t(height) * 4) return pixels;
    for (size_t i = 0; i < size_t(width) * size_t(height); ++i) {
        const size_t at = 18 + i * 4;
        pixels.push_back(uint32_t(uint8_t(tga[at])) | uint32_t(uint8_t(tga[at + 1])) << 8 |
                         uint32_t(uint8_t(tga[at + 2])) << 16 | 0xFF000000u);
    }
    return pixels;
}

uint32_t ProbeColour(const std::string& line) {
    std::istringstream in(line);
    std::string word, hex;
    int32_t x = 0, y = 0;
    in >> word >> x >> y >> hex;
    return uint32_t(std::stoul(hex, nullptr, 16));
}

TEST(InGameScreenGlTest, BoxOverlayCursorTooltipAndTheDeafFramesAfterAReset) {
    TempDir dir;
    const fs::path world = MakeWorld(dir, true);
    const SWorldPixels pixels = ReadWorldPixels(world);
    const std::map<int32_t, SPixelCase> interior = InteriorPixels(pixels);
    // Velmar fights Ostra at the start; each keeps its army at its capital.
    const int32_t enemyCapital = HistoryCapital(world, "OST");
    ASSERT_TRUE(interior.count(enemyCapital)) << enemyCapital;
    const SPixelCase& enemy = interior.at(enemyCapital);

    const fs::path overlayShot = dir.Path() / "overlay.tga";
    std::string script =
        "move 512 384\n"
        "until-shown PauseText 1\n"
        // The overlay over the first frames.
        "overlay on\n"
        "frames 2\n"
        "shot " + overlayShot.string() + "\n"
        "overlay off\n"
        "frames 1\n"
        // A box over the capital, drawn while it is dragged.
        "move 412 284\nframes 1\ndown left\nframes 1\nmove 612 484\nframes 1\n"
        "probe 512 284\nprobe 512 276\nprobe 512 292\n"
        "up left\nframes 2\nselected\n"
        "move 512 384\nframes 1\npick 512 384\ncursor\n" +
        CameraOver(enemy) +
        "frames 2\npick 512 384\ncursor\n"
        // The tooltip of the map under the pointer, by the minimap.
        "move 1015 600\nframes 2\ntooltip\n"
        // The pause lifted, the device lost; then a click a frame.
        "click topbar/button_pause\nframes 1\npaused\n"
        "lose\nframes 1\ninput\nframes 1\ninput\n";
    for (int32_t frame = 0; frame < 11; ++frame) script += "down left\nup left\nframes 1\ninput\npaused\n";
    const SGameRun run = RunKt7Game(world, "VEL", script, dir);
    ASSERT_EQ(run.exitCode, 0) << run.output;

    // The box's top edge is the white line; 8 pixels either side the land.
    const std::vector<std::string> probes = GameLines(run, "probe");
    ASSERT_EQ(probes.size(), 3u) << run.output;
    EXPECT_EQ(ProbeColour(probes[0]), 0xFFFFFFu) << run.output;
    for (size_t i = 1; i < 3; ++i) {
        EXPECT_NE(ProbeColour(probes[i]), 0xFFFFFFu) << probes[i];
        EXPECT_NE(ProbeColour(probes[i]), 0u) << probes[i];
    }
    EXPECT_EQ(GameLines(run, "selected"), std::vector<std::string>{"selected 1"}) << run.output;

    // The army's own province under it: 4; the enemy's army at war: 7.
    const std::vector<std::string> cursors = GameLines(run, "cursor");
    const std::vector<std::string> picks = GameLines(run, "pick");
    ASSERT_EQ(cursors.size(), 2u) << run.output;
    ASSERT_EQ(picks.size(), 2u) << run.output;
    EXPECT_NE(picks[0].find(" capital"), std::string::npos) << picks[0];
    EXPECT_EQ(cursors[0], "cursor 4") << run.output;
    EXPECT_NE(picks[1].find("province " + std::to_string(enemyCapital) + " "), std::string::npos) << picks[1];
    EXPECT_EQ(cursors[1], "cursor 7") << run.output;

    // The map's tooltip stands by the minimap, wholly on the screen.
    const std::vector<std::string> tooltips = GameLines(run, "tooltip");
    ASSERT_EQ(tooltips.size(), 1u) << run.output;
    std::istringstream tooltip(tooltips[0]);
    std::string word;
    int32_t x = -1, y = -1, w = 0, h = 0;
    tooltip >> word >> x >> y >> w >> h;
    ASSERT_GT(w, 0) << tooltips[0];
    EXPECT_GE(x, 0);
    EXPECT_GE(y, 0);
    EXPECT_LE(x + w, kWidth) << tooltips[0];
    EXPECT_LE(y + h, kHeight) << tooltips[0];

    // The lost frame, the reset's; then ten deaf frames and the eleventh.
    const std::vector<std::string> inputs = GameLines(run, "input");
    const std::vector<std::string> paused = GameLines(run, "paused");
    ASSERT_EQ(inputs.size(), 13u) << run.output;
    ASSERT_EQ(paused.size(), 12u) << run.output;
    EXPECT_EQ(paused[0], "paused no");
    EXPECT_EQ(inputs[0], "input closed 0");
    EXPECT_EQ(inputs[1], "input closed -1");
    // The tenth drops its click and opens the input for the next.
    for (int32_t frame = 0; frame < 10; ++frame) {
        EXPECT_EQ(inputs[size_t(frame) + 2], frame < 9 ? "input closed " + std::to_string(9 - frame) : "input open")
            << frame;
        EXPECT_EQ(paused[size_t(frame) + 1], "paused no") << frame;
    }
    EXPECT_EQ(inputs[12], "input open");
    EXPECT_EQ(paused[11], "paused yes") << run.output;

    // Every cursor of the table was read (the offscreen driver shows none).
    EXPECT_EQ(ReadText(world / "logs/system.log").find("Error loading cursor"), std::string::npos);

    // The overlay's corner against its golden.
    int32_t width = 0, height = 0;
    const std::vector<uint32_t> shot = ReadShot(overlayShot, width, height);
    ASSERT_EQ(width, kWidth);
    ASSERT_EQ(height, kHeight);
    ExpectMatchesGolden(CropPixels(shot, width, 0, 0, 128, 32), 128, 32, "kt7game_overlay.png");
}

}  // namespace

namespace {

// The windowed game on the default world reads every cursor of the table.
TEST(InGameScreenGlTest, TheDefaultWorldsWindowedGameReadsEveryCursor) {
    TempDir dir;
    const fs::path world = MakeWorld(dir, false);
    const std::string command = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy " + std::string(KT7_KT7GAME_BIN) +
                                " --world " + world.string() + " --frames 3 >" + (dir / "printed.txt") + " 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << dir.ReadFile("printed.txt");
    const std::string log = ReadText(world / "logs/system.log");
    EXPECT_NE(log.find("Cursors Defines"), std::string::npos);
    EXPECT_EQ(log.find("Error loading cursor"), std::string::npos);
}

}  // namespace

namespace {

// The tiny world's border war of Orrhenland on Mirovia given, before the
// start, a land battle in Elhaha (23) and a sea battle in Haven (30).
void AddBorderWarBattles(const fs::path& world) {
    for (const fs::directory_entry& entry : fs::directory_iterator(world / "history/wars")) {
        std::string text = ReadText(entry.path());
        if (text.find("The Border War of Orrhenland against Mirovia") == std::string::npos) continue;
        const size_t end = text.find("1413.3.1");
        ASSERT_NE(end, std::string::npos) << entry.path();
        text.insert(end,
                    "1411.3.10 = {\r\n\tbattle = {\r\n\t\tname = \"Battle of Elhaha\"\r\n\t\tlocation = 23\r\n"
                    "\t\tresult = yes\r\n\t\tattacker = { cavalry = 2000 infantry = 6000 losses = 20 }\r\n"
                    "\t\tdefender = { infantry = 5000 losses = 30 }\r\n\t}\r\n}\r\n"
                    "1411.3.20 = {\r\n\tbattle = {\r\n\t\tname = \"Battle of Haven\"\r\n\t\tlocation = 30\r\n"
                    "\t\tresult = no\r\n\t\tattacker = { galley = 3 losses = 30 }\r\n"
                    "\t\tdefender = { galley = 4 losses = 10 }\r\n\t}\r\n}\r\n");
        std::ofstream(entry.path(), std::ios::binary) << text;
        return;
    }
    FAIL() << "the tiny world has no border war";
}

}  // namespace

// Mirovia, defending in the border war, finds the war's item in the menu
// bar's war list; its click opens the war's overview: the marker stands at
// the x its score gives on the score bar (a golden of the bar's corner of
// the window), only the land battle is listed, and the item's second click
// closes the overview.
TEST(InGameScreenGlTest, AWarItemOpensItsWarsOverviewWithTheScoreMarker) {
    TempDir dir;
    const fs::path world = MakeWorld(dir, true);
    ASSERT_NO_FATAL_FAILURE(AddBorderWarBattles(world));
    const std::string script = "move 512 384\nuntil-shown PauseText 1\nframes 2\n"
                               "click waroverview_shieldItem/button_war_overview_item\nframes 3\n"
                               "window waroverview\nelement waroverview/waroverview_value\n"
                               "element waroverview/battles\nshot " + (dir / "overview.tga") + "\n"
                               "click waroverview_shieldItem/button_war_overview_item\nframes 2\n"
                               "visible waroverview\n";
    const SGameRun run = RunKt7Game(world, "MIR", script, dir);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::vector<std::string> windows = GameLines(run, "window");
    ASSERT_EQ(windows.size(), 1u) << run.output;
    std::istringstream place(windows[0]);
    std::string word, name, shown;
    int32_t x = 0, y = 0, width = 0, height = 0;
    place >> word >> name >> x >> y >> width >> height >> shown;
    EXPECT_EQ(shown, "shown") << windows[0];
    const std::vector<std::string> elements = GameLines(run, "element");
    ASSERT_EQ(elements.size(), 2u) << run.output;
    const std::string valuePrefix = "element waroverview/waroverview_value text ";
    ASSERT_EQ(elements[0].rfind(valuePrefix, 0), 0u) << elements[0];
    const int32_t score = std::stoi(elements[0].substr(valuePrefix.size()));
    EXPECT_EQ(elements[0], valuePrefix + std::to_string(score) + "%");
    EXPECT_NE(elements[1].find(" rows 1"), std::string::npos) << "the sea battle is not listed: " << elements[1];
    EXPECT_EQ(GameLines(run, "visible"), std::vector<std::string>{"visible waroverview no"});

    int32_t shotWidth = 0, shotHeight = 0;
    const std::vector<uint32_t> pixels = ReadShot(dir / "overview.tga", shotWidth, shotHeight);
    ASSERT_FALSE(pixels.empty());
    ASSERT_TRUE(x >= 0 && y >= 0 && x + width <= shotWidth && y + height <= shotHeight) << windows[0];
    // The marker's left edge: the first column right of the bar's frame
    // whose pixel on the marker's row stands out of the window's ground (a
    // faint grid there differs by a few levels).
    const int32_t markerX = static_cast<int32_t>((score + 100) / 200.0 * 450.0) + 24;
    const int32_t row = y + 392;
    const auto at = [&](int32_t px, int32_t py) { return pixels[size_t(py) * size_t(shotWidth) + size_t(px)]; };
    const uint32_t ground = at(x + 230, row);
    const auto standsOut = [ground](uint32_t pixel) {
        for (int channel = 0; channel < 3; ++channel)
            if (std::abs(int(Channel(pixel, channel)) - int(Channel(ground, channel))) > 40) return true;
        return false;
    };
    int32_t first = -1;
    for (int32_t px = x + 230; px < x + 490 && first < 0; ++px)
        if (standsOut(at(px, row))) first = px - x;
    EXPECT_EQ(first, markerX) << "score " << score;
    // The bar's part of the window around the marker and its value.
    ExpectMatchesGolden(CropPixels(pixels, shotWidth, x + 200, y + 360, 128, 64), 128, 64, "war_overview_score.png");
}
