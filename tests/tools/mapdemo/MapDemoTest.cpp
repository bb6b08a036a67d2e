// mapdemo offscreen on a copy of the sample world and on the tiny world: the
// loading pictures, provinces picked at their screen points, a coastal sea
// pixel, the blank patch and across the east-west seam, the camera moved by key ticks, an edge frame and a wheel notch, and
// a water shot against its golden; the screens' verbs (map modes, the shown
// province, posted commands).
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "GoldenImage.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

constexpr int32_t kWidth = 1024;
constexpr int32_t kHeight = 768;
// The camera looks from its height (the zoom) at a point 30 pixels south and
// 8 below the ground: the screen's centre sees ground of the height this far
// south of the camera's map point.
double CentreAhead(double zoom, double ground = 0.0) { return 30.0 * (zoom - ground) / (zoom + 8.0); }

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A bitmap's pixels as words (an 8-bit picture's palette indices, a 24-bit
// one's RGB), rows from the top; empty when it is neither.
std::vector<uint32_t> ReadBitmap(const fs::path& path, int32_t& width, int32_t& height) {
    const std::string bmp = ReadText(path);
    auto word = [&](size_t at) {
        return uint32_t(uint8_t(bmp[at])) | uint32_t(uint8_t(bmp[at + 1])) << 8 | uint32_t(uint8_t(bmp[at + 2])) << 16 |
               uint32_t(uint8_t(bmp[at + 3])) << 24;
    };
    std::vector<uint32_t> words;
    if (bmp.size() < 54) return words;
    const int32_t bits = uint8_t(bmp[28]);
    if (bits != 8 && bits != 24) return words;
    const uint32_t offset = word(10);
    width = int32_t(word(18));
    const int32_t rows = int32_t(word(22));
    height = std::abs(rows);
    const size_t bytes = size_t(bits / 8);
    const size_t stride = (size_t(width) * bytes + 3) & ~size_t(3);
    if (width <= 0 || bmp.size() < offset + stride * size_t(height)) return words;
    words.resize(size_t(width) * size_t(height));
    for (int32_t y = 0; y < height; ++y) {
        const size_t row = offset + stride * size_t(rows > 0 ? height - 1 - y : y);
        for (int32_t x = 0; x < width; ++x) {
            const size_t at = row + size_t(x) * bytes;
            words[size_t(y) * size_t(width) + size_t(x)] =
                bits == 8 ? uint8_t(bmp[at])
                          : uint32_t(uint8_t(bmp[at + 2])) << 16 | uint32_t(uint8_t(bmp[at + 1])) << 8 |
                                uint32_t(uint8_t(bmp[at]));
        }
    }
    return words;
}

// The province ids of a world's pixels, their ground heights (as the map
// reads them from the topology) and the world's seas.
struct SWorldPixels {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<int32_t> ids;
    std::vector<uint32_t> topology;
    std::set<int32_t> seas;

    int32_t At(int32_t x, int32_t y) const { return ids[size_t(y) * size_t(width) + size_t(x)]; }
    bool IsLand(int32_t id) const { return id > 0 && seas.count(id) == 0; }
    double GroundHeight(int32_t x, int32_t y) const {
        const double v = topology[size_t(y) * size_t(width) + size_t(x)];
        const double a = (v + 256.0) / 730.0;
        return 2.0 * a * a * (v / 10.0);
    }
};

SWorldPixels ReadWorldPixels(const fs::path& world) {
    SWorldPixels pixels;
    std::map<uint32_t, int32_t> colours;
    std::istringstream definitions(ReadText(world / "map/definition.csv"));
    std::string line;
    std::getline(definitions, line);
    while (std::getline(definitions, line)) {
        int32_t id = 0, red = 0, green = 0, blue = 0;
        char sep = 0;
        std::istringstream fields(line);
        if (fields >> id >> sep >> red >> sep >> green >> sep >> blue)
            colours[uint32_t(red) << 16 | uint32_t(green) << 8 | uint32_t(blue)] = id;
    }
    const std::vector<uint32_t> rgb = ReadBitmap(world / "map/provinces.bmp", pixels.width, pixels.height);
    int32_t topologyWidth = 0, topologyHeight = 0;
    pixels.topology = ReadBitmap(world / "map/topology.bmp", topologyWidth, topologyHeight);
    if (rgb.empty() || topologyWidth != pixels.width || topologyHeight != pixels.height) return {};
    for (const uint32_t colour : rgb) {
        const auto found = colours.find(colour);
        pixels.ids.push_back(found == colours.end() ? 0 : found->second);
    }
    const std::string map = ReadText(world / "map/default.map");
    const size_t seas = map.find("sea_starts");
    const size_t open = map.find('{', seas);
    const size_t close = map.find('}', open);
    if (seas != std::string::npos && open != std::string::npos && close != std::string::npos) {
        std::istringstream list(map.substr(open + 1, close - open - 1));
        for (int32_t id = 0; list >> id;) pixels.seas.insert(id);
    }
    return pixels;
}

// A pixel away from the map's top and bottom whose neighbours three pixels
// every way are its own province (a province's object reaches a little past
// its pixels, as over the coast).
bool IsInterior(const SWorldPixels& pixels, int32_t x, int32_t y) {
    constexpr int32_t kMargin = 3;
    if (x < kMargin || y < 8 || x + kMargin >= pixels.width || y + 8 >= pixels.height) return false;
    const int32_t id = pixels.At(x, y);
    for (int32_t dy = -kMargin; dy <= kMargin; ++dy)
        for (int32_t dx = -kMargin; dx <= kMargin; ++dx)
            if (pixels.At(x + dx, y + dy) != id) return false;
    return true;
}

struct SPixelCase {
    int32_t x = 0;
    int32_t y = 0;
    int32_t expected = 0;
    double ground = 0.0;
};

// The script lines that put the pixel's centre, at its ground's height,
// under the screen's centre at zoom 110 and pick there.
std::string PickLines(const SPixelCase& pixel) {
    char line[128];
    std::snprintf(line, sizeof line, "camera %.4f %.4f\nframes 1\npick %d %d\n", pixel.x + 0.5,
                  pixel.y + 0.5 - CentreAhead(110.0, pixel.ground), kWidth / 2, kHeight / 2);
    return line;
}

struct SRun {
    int exitCode = -1;
    std::vector<std::string> lines;
    std::string errors;
    fs::path out;
};

SRun RunMapDemo(const fs::path& world, const std::string& play, const std::string& script, const TempDir& dir) {
    SRun run;
    run.out = dir.Path() / "out";
    dir.WriteFile("demo.script", script);
    const std::string command = "SDL_VIDEODRIVER=offscreen " + std::string(KT7_MAPDEMO_BIN) + " --world " +
                                world.string() + " --size " + std::to_string(kWidth) + "x" + std::to_string(kHeight) +
                                " --play " + play + " --script " + (dir / "demo.script") + " --out " +
                                run.out.string() + " >" + (dir / "printed.txt") + " 2>" + (dir / "errors.txt");
    const int status = std::system(command.c_str());
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::istringstream printed(dir.ReadFile("printed.txt"));
    for (std::string line; std::getline(printed, line);) run.lines.push_back(line);
    run.errors = dir.ReadFile("errors.txt");
    return run;
}

// The printed lines that start with the word.
std::vector<std::string> Lines(const SRun& run, const std::string& word) {
    std::vector<std::string> found;
    for (const std::string& line : run.lines)
        if (line.rfind(word + " ", 0) == 0) found.push_back(line);
    return found;
}

struct SCamera {
    double x = 0.0;
    double y = 0.0;
    double zoom = 0.0;
};

SCamera ParseCamera(const std::string& line) {
    SCamera camera;
    std::string word;
    std::istringstream in(line);
    in >> word >> camera.x >> camera.y >> word >> camera.zoom;
    return camera;
}

// A copy of the sample world, or the tiny world generated over one.
fs::path MakeWorld(const TempDir& dir, bool tiny) {
    const fs::path data = fs::path(KT7_SOURCE_DIR) / "data";
    const fs::path world = dir.Path() / "world";
    fs::create_directories(world);
    for (const fs::directory_entry& entry : fs::directory_iterator(data)) {
        const std::string name = entry.path().filename().string();
        if (name == "logs" || name == "cache" || name == "save games" || name == "kt7game.lock" ||
            name.rfind("settings.txt", 0) == 0)
            continue;
        fs::copy(entry.path(), world / name, fs::copy_options::recursive);
    }
    fs::remove_all(world / "map/cache");
    if (tiny) {
        const std::string command =
            std::string(KT7_WORLDGEN_BIN) + " --size tiny --out " + world.string() + " >/dev/null 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0);
    }
    return world;
}

// The whole check on one world: one program run with every step's lines.
void CheckWorld(bool tiny, const std::string& golden) {
    TempDir dir;
    const fs::path world = MakeWorld(dir, tiny);
    const SWorldPixels pixels = ReadWorldPixels(world);
    ASSERT_GT(pixels.width, 0);

    // Up to 20 land provinces, spread over the ids, each at its first
    // interior pixel.
    std::map<int32_t, SPixelCase> interior;
    for (int32_t y = 0; y < pixels.height; ++y)
        for (int32_t x = 0; x < pixels.width; ++x)
            if (pixels.IsLand(pixels.At(x, y)) && !interior.count(pixels.At(x, y)) && IsInterior(pixels, x, y))
                interior[pixels.At(x, y)] = {x, y, pixels.At(x, y), pixels.GroundHeight(x, y)};
    std::vector<SPixelCase> provinces;
    const size_t step = std::max<size_t>(1, interior.size() / 20);
    size_t index = 0;
    for (const auto& [id, pixel] : interior)
        if (index++ % step == 0 && provinces.size() < 20) provinces.push_back(pixel);
    ASSERT_GE(provinces.size(), tiny ? 10u : 20u);

    // A sea pixel beside a single land province (its four neighbours are
    // this sea or that land): the land's object reaches over it.
    SPixelCase coast;
    for (int32_t y = 8; y + 8 < pixels.height && !coast.expected; ++y)
        for (int32_t x = 1; x + 1 < pixels.width && !coast.expected; ++x) {
            const int32_t id = pixels.At(x, y);
            if (!pixels.seas.count(id)) continue;
            std::set<int32_t> lands;
            bool plain = true;
            for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                const int32_t next = pixels.At(x + dx, y + dy);
                if (pixels.IsLand(next)) lands.insert(next);
                else if (next != id) plain = false;
            }
            if (plain && lands.size() == 1) coast = {x, y, *lands.begin()};
        }
    ASSERT_NE(coast.expected, 0);

    // Open sea for the water shot: the first point with sea 16 pixels every
    // way (the shot's middle 128 x 96 sees some 16 x 12 pixels at zoom 110).
    SPixelCase water;
    for (int32_t y = 20; y + 20 < pixels.height && !water.expected; y += 2)
        for (int32_t x = 20; x + 20 < pixels.width && !water.expected; x += 2) {
            bool open = true;
            for (int32_t dy = -16; dy <= 16 && open; ++dy)
                for (int32_t dx = -16; dx <= 16 && open; ++dx)
                    open = pixels.seas.count(pixels.At(x + dx, y + dy)) != 0;
            if (open) water = {x, y, pixels.At(x, y)};
        }
    ASSERT_NE(water.expected, 0);

    // The middle of the blank patch (terrain 255, nine pixels) on the land.
    int32_t terrainWidth = 0, terrainHeight = 0;
    const std::vector<uint32_t> terrain = ReadBitmap(world / "map/terrain.bmp", terrainWidth, terrainHeight);
    ASSERT_EQ(terrainWidth, pixels.width);
    SPixelCase blank;
    for (int32_t y = 1; y + 1 < pixels.height && !blank.expected; ++y)
        for (int32_t x = 1; x + 1 < pixels.width && !blank.expected; ++x) {
            bool all = true;
            for (int32_t dy = -1; dy <= 1 && all; ++dy)
                for (int32_t dx = -1; dx <= 1 && all; ++dx)
                    all = terrain[size_t(y + dy) * size_t(pixels.width) + size_t(x + dx)] == 255;
            if (all) blank = {x, y, pixels.At(x, y), pixels.GroundHeight(x, y)};
        }
    ASSERT_NE(blank.expected, 0) << "no blank patch";

    // A row whose last six pixels are one province, the seam's far side: the
    // camera over the first column, picks left of the screen's middle reach
    // across the seam.
    int32_t seamRow = -1;
    for (int32_t y = pixels.height / 4; y < pixels.height * 3 / 4 && seamRow < 0; ++y) {
        bool same = pixels.IsLand(pixels.At(pixels.width - 1, y));
        for (int32_t dy = -3; dy <= 3 && same; ++dy)
            for (int32_t x = pixels.width - 6; x < pixels.width && same; ++x)
                same = pixels.At(x, y + dy) == pixels.At(pixels.width - 1, y);
        if (same) seamRow = y;
    }
    ASSERT_GE(seamRow, 0) << "no land at the seam";
    const int32_t farSide = pixels.At(pixels.width - 1, seamRow);
    const double seamGround = pixels.GroundHeight(pixels.width - 1, seamRow);

    const double startX = pixels.width / 2.0;
    const double startY = pixels.height / 2.0;
    std::ostringstream script;
    script << "# the pointer away from the screen's edges\nmove 512 384\nframes 2\nzoom 110\n";
    for (const SPixelCase& pixel : provinces) script << PickLines(pixel);
    // The blank pixels add no height to the corners around them: the camera
    // is put for five heights between the sea's level and the peak's.
    constexpr int32_t kBlankPicks = 5;
    script << PickLines(coast);
    for (int32_t step = 0; step < kBlankPicks; ++step) {
        SPixelCase at = blank;
        at.ground = blank.ground * step / (kBlankPicks - 1);
        script << PickLines(at);
    }
    script << "camera 0.5 " << seamRow + 0.5 - CentreAhead(110.0, seamGround) << "\nframes 1\n";
    for (int32_t left = 8; left <= 96; left += 8) script << "pick " << kWidth / 2 - left << " " << kHeight / 2 << "\n";
    // Two key ticks, one frame with the pointer at the left edge, a notch.
    script << "camera " << startX << " " << startY << "\nframes 1\ncamera\n"
           << "key right\nframes 1\nkey right\nframes 1\ncamera\n"
           << "move 1 384\nframes 1\nmove 512 384\nframes 1\ncamera\n"
           << "wheel 1\nframes 1\nzoom\nzoom 110\n";
    // The map's shaders built anew draw the same water.
    script << "reloadfx map\n";
    script << "camera " << water.x << " " << water.y - CentreAhead(110.0) << "\nframes 2\nshot water.png\n"
           << "# the same water once the device came back from a loss\nlose\nframes 3\nshot water-lost.png\n";
    const SRun run = RunMapDemo(world, "ORH", script.str(), dir);
    ASSERT_EQ(run.exitCode, 0) << run.errors;

    EXPECT_EQ(Lines(run, "Map"), std::vector<std::string>{"Map reloaded!"});

    // Every loading picture there is was loaded; the world's steps moved on
    // from the first.
    size_t pictures = 0;
    std::error_code none;
    for (const fs::directory_entry& entry : fs::directory_iterator(world / "gfx/loadingscreens", none))
        pictures += entry.path().extension() == ".dds";
    const std::vector<std::string> loading = Lines(run, "loading");
    ASSERT_EQ(loading.size(), 1u);
    std::istringstream loadingLine(loading[0]);
    std::string word;
    size_t loaded = 0;
    int32_t last = -1;
    loadingLine >> word >> word >> loaded >> word >> last;
    EXPECT_EQ(loaded, pictures);
    if (pictures >= 2) {
        EXPECT_GE(last, 1);
    }

    // The picks need the province objects' types of the interface files,
    // and the water its look, which come with the sample world's map assets.
    const bool assets = fs::exists(world / "interface/map.gfx");
    const std::vector<std::string> picks = Lines(run, "pick");
    constexpr size_t kSeamPicks = 12;
    ASSERT_EQ(picks.size(), provinces.size() + 1 + kBlankPicks + kSeamPicks);
    const std::string& coastPick = picks[provinces.size()];
    if (assets) {
        for (size_t i = 0; i < provinces.size(); ++i)
            EXPECT_NE(picks[i].find(" province " + std::to_string(provinces[i].expected) + " ground 0"),
                      std::string::npos)
                << picks[i] << " at pixel " << provinces[i].x << "," << provinces[i].y;
        EXPECT_NE(coastPick.find(" province " + std::to_string(coast.expected) + " "), std::string::npos)
            << coastPick << " at sea pixel " << coast.x << "," << coast.y;
        // The blank patch has no triangles of its own, but it lies on the
        // highest land: a ray aimed at it meets the province's mountain
        // around it before it could reach the ground below the hole, so
        // every pick there names the province.
        for (size_t i = provinces.size() + 1; i < provinces.size() + 1 + kBlankPicks; ++i)
            EXPECT_NE(picks[i].find(" province " + std::to_string(blank.expected) + " ground 0"), std::string::npos)
                << picks[i] << " near blank pixel " << blank.x << "," << blank.y;
    }
    // The screens answer the map's camera for the game's own ground test: at
    // sea level it finds the pixel the camera was put over.
    const std::string pixel = " pixel " + std::to_string(coast.x) + " " + std::to_string(coast.y);
    EXPECT_EQ(coastPick.substr(coastPick.size() - pixel.size()), pixel) << coastPick;
    // Left of the first column the ground test finds the last columns, and
    // the mesh pick the province there: the seam's far side.
    size_t across = 0;
    for (size_t i = provinces.size() + 1 + kBlankPicks; i < picks.size(); ++i) {
        std::istringstream fields(picks[i].substr(picks[i].find(" pixel ") + 7));
        int32_t px = -1, py = -1;
        fields >> px >> py;
        if (px < pixels.width - 4 || py < seamRow - 2 || py > seamRow + 2) continue;
        ++across;
        if (assets) {
            EXPECT_NE(picks[i].find(" province " + std::to_string(farSide) + " "), std::string::npos)
                << picks[i] << " across the seam at pixel " << px << "," << py;
        }
    }
    EXPECT_GT(across, 0u) << "no pick reached across the seam";

    // The scroll step s at speed 50, 0.02 s a frame, zoom 110: 0.275 a key
    // tick; the edge frame moves 10 s besides its tick's s; a notch at zoom
    // speed 50 takes 8 off the zoom.
    const std::vector<std::string> cameras = Lines(run, "camera");
    ASSERT_EQ(cameras.size(), 3u);
    const SCamera start = ParseCamera(cameras[0]), ticked = ParseCamera(cameras[1]), edged = ParseCamera(cameras[2]);
    EXPECT_NEAR(start.x, startX, 1e-3);
    EXPECT_NEAR(ticked.x, startX + 2 * 0.275, 1e-3);
    EXPECT_NEAR(ticked.y, start.y, 1e-6);
    EXPECT_NEAR(edged.x, startX + 2 * 0.275 - 11 * 0.275, 1e-3);
    EXPECT_NEAR(edged.y, start.y, 1e-6);
    const std::vector<std::string> zooms = Lines(run, "zoom");
    ASSERT_EQ(zooms.size(), 1u);
    EXPECT_EQ(zooms[0], "zoom 102.0000");

    // The water, its middle 128 x 96, before and after a lost device.
    for (const char* name : {"water.png", "water-lost.png"}) {
        int32_t width = 0, height = 0;
        const std::vector<uint32_t> shot = ReadPng((run.out / name).string(), width, height);
        ASSERT_EQ(width, kWidth) << name;
        ASSERT_EQ(height, kHeight) << name;
        if (assets)
            ExpectMatchesGolden(CropPixels(shot, width, (kWidth - 128) / 2, (kHeight - 96) / 2, 128, 96), 128, 96,
                                golden);
    }
}

TEST(MapDemoTinyWorldTest, PicksMovesAndDrawsTheMap) { CheckWorld(true, "mapdemo_water_tiny.png"); }

// The screens' verbs: the game's map mode by name key, word and number, the
// owners' colours (the mode stays), the province the panel shows and a
// posted command; a name, an id or a block they do not take stops the script
// at its line.
TEST(MapDemoTinyWorldTest, SwitchesMapModesShowsAProvinceAndPostsCommands) {
    TempDir dir;
    const fs::path world = MakeWorld(dir, true);
    const std::string script =
        "frames 1\nmode\nmode MAPMODE_POL\nmode\nmode religion\nmode\nmode 7\nmode countries\nmode\n"
        "view\nview 3\nview\nview 0\nview\n"
        "post conquercommand = { province = 3 owner = ORH }\nframes 2\n";
    const SRun run = RunMapDemo(world, "ORH", script, dir);
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(Lines(run, "mode"), (std::vector<std::string>{"mode 0 MAPMODE_TER", "mode 1 MAPMODE_POL",
                                                             "mode 2 MAPMODE_REL", "mode 7 MAPMODE_CUL"}));
    EXPECT_EQ(Lines(run, "view"), (std::vector<std::string>{"view 0", "view 3", "view 0"}));
    EXPECT_EQ(Lines(run, "post"), std::vector<std::string>{"post conquercommand"});
    // Posted as the host's, the order is taken, not refused.
    EXPECT_EQ(ReadText(run.out / "debug.log").find("Refused order"), std::string::npos);

    const struct {
        const char* line;
        const char* reason;
    } refused[] = {
        {"mode MAPMODE_XXX", "line 2: mode takes MAPMODE_TER"},
        {"view 100000", "line 2: view takes a province id"},
        {"post nothing = { }", "line 2: nothing is no command block"},
    };
    for (const auto& bad : refused) {
        TempDir runDir;
        const SRun failed = RunMapDemo(world, "ORH", std::string("frames 1\n") + bad.line + "\nframes 1\n", runDir);
        EXPECT_EQ(failed.exitCode, 1) << bad.line;
        EXPECT_NE(failed.errors.find(bad.reason), std::string::npos) << bad.line << ": " << failed.errors;
    }
}

TEST(MapDemoDefaultWorldTest, PicksMovesAndDrawsTheMap) { CheckWorld(false, "mapdemo_water_default.png"); }

}  // namespace
