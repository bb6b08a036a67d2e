// mapdemo offscreen on a copy of the sample world and on the tiny world: the
// loading pictures, provinces picked at their screen points, a coastal sea
// pixel, the blank patch and across the east-west seam, the camera moved by key ticks, an edge frame and a wheel notch, and
// a water shot against its golden; the screens' verbs (map modes, the shown
// province, posted commands).
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "GoldenImage.h"
#include "MapDemoHarness.h"
#include "support/TempDir.h"

namespace {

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

namespace {

// A printed "probe" line: the screen point, the province picked there, the
// ground's map pixel, the province's two colours and the frame's pixel.
struct SProbe {
    int32_t x = 0;
    int32_t y = 0;
    int32_t province = 0;
    int32_t pixelX = -1;
    int32_t pixelY = -1;
    uint32_t first = 0;
    uint32_t second = 0;
    uint32_t screen = 0;
};

std::vector<SProbe> ParseProbes(const SRun& run) {
    std::vector<SProbe> probes;
    for (const std::string& line : Lines(run, "probe")) {
        SProbe probe;
        std::istringstream in(line);
        std::string word;
        in >> word >> probe.x >> probe.y >> word >> probe.province >> word >> probe.pixelX >> probe.pixelY >> word >>
            std::hex >> probe.first >> word >> probe.second >> word >> probe.screen;
        probes.push_back(probe);
    }
    return probes;
}

struct SColours {
    uint32_t first = 0;
    uint32_t second = 0;
    std::string owner;
    std::string controller;
};

std::map<int32_t, SColours> ParseColours(const SRun& run) {
    std::map<int32_t, SColours> colours;
    for (const std::string& line : Lines(run, "colours")) {
        int32_t id = 0;
        SColours entry;
        std::istringstream in(line);
        std::string word;
        in >> word >> id >> word >> std::hex >> entry.first >> word >> entry.second >> std::dec >> word >>
            entry.owner >> word >> entry.controller;
        colours[id] = entry;
    }
    return colours;
}

constexpr uint32_t kUndiscovered = 0x66666666u;

}  // namespace

// The map modes on the sample world at zoom 110: in each colouring mode and
// the owners' colours, the frame shows an interior pixel of each province in
// the province's first colour (the second in stripes where they differ);
// land the player has not discovered is grey in every game mode; an occupied
// province shows both colours; a country border is drawn over both sides; the
// terrain mode matches its golden; a posted conquest recolours the province.
TEST(MapDemoDefaultWorldTest, TheMapModesShowEachProvincesColours) {
    TempDir dir;
    const fs::path world = MakeWorld(dir, false);
    const SWorldPixels pixels = ReadWorldPixels(world);
    ASSERT_GT(pixels.width, 0);
    // Clear of the units' shields, which stand over the provinces at this zoom.
    const std::map<int32_t, SPixelCase> interior = InteriorPixels(pixels, ReadUnitPositions(world), 8.0);
    ASSERT_GE(interior.size(), 24u);

    // The political colours, owners and controllers of every land province
    // with an interior.
    std::ostringstream first;
    first << "frames 2\nmode political\n";
    int32_t listed = 0;
    for (const auto& [id, pixel] : interior) first << (listed++ % 40 == 0 ? "\ncolours " : " ") << id;
    first << "\n";
    TempDir firstDir;
    const SRun survey = RunMapDemo(world, "ORH", first.str(), firstDir);
    ASSERT_EQ(survey.exitCode, 0) << survey.errors;
    const std::map<int32_t, SColours> political = ParseColours(survey);
    ASSERT_EQ(political.size(), interior.size());

    // The provinces to look at: two the player has not discovered, two
    // occupied ones, then one of each owner, the rest spread over the ids.
    std::vector<int32_t> chosen;
    std::set<std::string> owners;
    auto choose = [&](int32_t id) {
        if (chosen.size() < 26 && std::find(chosen.begin(), chosen.end(), id) == chosen.end()) chosen.push_back(id);
    };
    int32_t undiscovered = 0, occupied = 0;
    for (const auto& [id, colours] : political)
        if (colours.first == kUndiscovered && undiscovered < 2) choose(id), ++undiscovered;
    for (const auto& [id, colours] : political)
        if (colours.first != colours.second && colours.first != kUndiscovered && occupied < 2) choose(id), ++occupied;
    ASSERT_GT(undiscovered, 0) << "the player knows every province";
    ASSERT_GT(occupied, 0) << "no province is occupied";
    for (const auto& [id, colours] : political)
        if (colours.first != kUndiscovered && owners.insert(colours.owner).second) choose(id);
    for (const auto& [id, colours] : political) choose(id);

    // A country border: a pixel of one owner's province whose east neighbour
    // is another owner's, each side its own province four pixels deep on
    // seven rows.
    SPixelCase border;
    std::string westOwner, eastOwner;
    for (int32_t y = 8; y + 8 < pixels.height && !border.expected; ++y)
        for (int32_t x = 4; x + 5 < pixels.width && !border.expected; ++x) {
            const int32_t west = pixels.At(x, y), east = pixels.At(x + 1, y);
            if (west == east || !political.count(west) || !political.count(east)) continue;
            const SColours& a = political.at(west);
            const SColours& b = political.at(east);
            if (a.owner == "---" || b.owner == "---" || a.owner == b.owner || a.first == kUndiscovered ||
                b.first == kUndiscovered || a.first != a.second || b.first != b.second ||
                SameColour(a.first, b.first))
                continue;
            bool deep = true;
            for (int32_t dy = -3; dy <= 3 && deep; ++dy)
                for (int32_t dx = 0; dx < 4 && deep; ++dx)
                    deep = pixels.At(x - dx, y + dy) == west && pixels.At(x + 1 + dx, y + dy) == east;
            if (deep) {
                border = {x, y, west, pixels.GroundHeight(x, y)};
                westOwner = a.owner;
                eastOwner = b.owner;
            }
        }
    ASSERT_NE(border.expected, 0) << "no country border between two deep provinces";

    const char* const modes[] = {"political", "religion", "empire", "trade", "diplomacy", "region", "culture",
                                 "countries"};
    std::ostringstream script;
    script << "move 512 384\nframes 2\nzoom 110\n";
    for (const char* mode : modes) {
        script << "mode " << mode << "\n";
        for (const int32_t id : chosen) {
            script << CameraOver(interior.at(id)) << "probe 512 384";
            // Around an occupied province's middle: the stripes of its second colour.
            if (std::string(mode) == "political" && political.at(id).first != political.at(id).second &&
                political.at(id).first != kUndiscovered)
                for (int32_t dy = -12; dy <= 12; dy += 3)
                    for (int32_t dx = -12; dx <= 12; dx += 3) script << " " << 512 + dx << " " << 384 + dy;
            script << "\n";
        }
    }
    // Across the border on the screen's middle row, in the political mode.
    SPixelCase borderCentre = border;
    script << "mode political\n" << CameraOver(borderCentre) << "probe";
    for (int32_t dx = -64; dx <= 64; dx += 2) script << " " << 512 + dx << " 384";
    script << "\n";
    // The terrain mode over the country border, the frame's middle 128 x 96
    // against its golden.
    script << "mode terrain\n" << CameraOver(border) << "frames 2\nshot terrain.png\n";
    // The west province taken by the east's owner: the next refresh
    // recolours the political mode.
    script << "mode political\npost conquercommand = { province = " << border.expected << " owner = " << eastOwner
           << " }\nframes 3\ncolours " << border.expected << "\n"
           << CameraOver(interior.count(border.expected) ? interior.at(border.expected) : border) << "probe 512 384\n"
           << CameraOver(borderCentre) << "probe";
    for (int32_t dx = -64; dx <= 64; dx += 2) script << " " << 512 + dx << " 384";
    script << "\n";

    const SRun run = RunMapDemo(world, "ORH", script.str(), dir);
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    const std::vector<SProbe> probes = ParseProbes(run);

    size_t at = 0;
    for (const char* mode : modes) {
        SCOPED_TRACE(mode);
        int32_t checked = 0;
        std::set<uint32_t> values;
        bool sawGrey = false, sawFirst = false, sawSecond = false;
        for (const int32_t id : chosen) {
            ASSERT_LT(at, probes.size());
            const SProbe& probe = probes[at++];
            ASSERT_EQ(probe.province, id) << "the camera over province " << id << " picked another";
            ASSERT_TRUE(probe.pixelX >= 0 && IsInterior(pixels, probe.pixelX, probe.pixelY))
                << "probe of province " << id << " at map pixel " << probe.pixelX << "," << probe.pixelY;
            const bool countries = std::string(mode) == "countries";
            if (probe.first == kUndiscovered) {
                EXPECT_FALSE(countries) << "the owners' colours show every province";
                EXPECT_TRUE(SameColour(probe.screen, 0x666666)) << "undiscovered " << id << " shows " << Hex(probe.screen);
                sawGrey = true;
            }
            if (probe.first == probe.second) {
                EXPECT_TRUE(SameColour(probe.screen, probe.first))
                    << "province " << id << " shows " << Hex(probe.screen) << " for " << Hex(probe.first);
                ++checked;
                values.insert(probe.first & 0xFFFFFFu);
            } else {
                EXPECT_TRUE(SameColour(probe.screen, probe.first) || SameColour(probe.screen, probe.second))
                    << "province " << id << " shows " << Hex(probe.screen) << " for " << Hex(probe.first) << " / "
                    << Hex(probe.second);
                // The occupied province's grid of probes.
                if (std::string(mode) == "political" && political.at(id).first != political.at(id).second &&
                    political.at(id).first != kUndiscovered) {
                    for (int32_t k = 0; k < 81 && at < probes.size(); ++k, ++at) {
                        if (probes[at].province != id) continue;
                        sawFirst = sawFirst || SameColour(probes[at].screen, probe.first);
                        sawSecond = sawSecond || SameColour(probes[at].screen, probe.second);
                    }
                }
            }
            if (std::string(mode) == "political" && political.at(id).first != political.at(id).second &&
                political.at(id).first != kUndiscovered && probe.first == probe.second)
                at += 81;  // the occupation ended before the probe: its grid is passed over
        }
        EXPECT_GE(checked, 12);
        // Not one colour over everything: several of the mode's values.
        EXPECT_GE(values.size(), 3u);
        if (std::string(mode) != "countries") {
            EXPECT_TRUE(sawGrey) << "no undiscovered province probed";
        }
        if (std::string(mode) == "political") {
            EXPECT_TRUE(sawFirst && sawSecond) << "the occupied province shows not both colours";
        }
    }

    // The row across the border: the west's colour, then a drawn border
    // unlike both sides, then the east's colour.
    ASSERT_LE(at + 65, probes.size());
    const uint32_t westColour = political.at(border.expected).first;
    const uint32_t eastColour = political.at(pixels.At(border.x + 1, border.y)).first;
    // The darkest pixel of a row's stretch over the border (the sum of its
    // channels).
    auto darkest = [&](size_t from) {
        int32_t least = 3 * 255;
        for (size_t k = from; k < from + 65; ++k) {
            const SProbe& probe = probes[k];
            if (probe.pixelY < border.y - 2 || probe.pixelY > border.y + 2 || probe.pixelX < border.x ||
                probe.pixelX > border.x + 1)
                continue;
            least = std::min(least, int32_t(Channel(probe.screen, 0) + Channel(probe.screen, 1) +
                                            Channel(probe.screen, 2)));
        }
        return least;
    };
    const int32_t countryLine = darkest(at);
    ASSERT_LT(countryLine, 3 * 255) << "no probe on the border's pixels";
    bool west = false, east = false, line = false;
    for (size_t k = 0; k < 65; ++k, ++at) {
        const SProbe& probe = probes[at];
        if (probe.pixelY < border.y - 2 || probe.pixelY > border.y + 2) continue;
        west = west || (probe.pixelX < border.x - 1 && SameColour(probe.screen, westColour));
        east = east || (probe.pixelX > border.x + 2 && SameColour(probe.screen, eastColour));
        line = line || (probe.pixelX >= border.x && probe.pixelX <= border.x + 1 &&
                        !SameColour(probe.screen, westColour) && !SameColour(probe.screen, eastColour));
    }
    EXPECT_TRUE(west && east) << "the row does not cross from " << westOwner << " to " << eastOwner;
    EXPECT_TRUE(line) << "no border drawn between " << westOwner << " and " << eastOwner;

    int32_t width = 0, height = 0;
    const std::vector<uint32_t> terrain = ReadPng((run.out / "terrain.png").string(), width, height);
    ASSERT_EQ(width, kWidth);
    ASSERT_EQ(height, kHeight);
    ExpectMatchesGolden(CropPixels(terrain, width, (kWidth - 128) / 2, (kHeight - 96) / 2, 128, 96), 128, 96,
                        "mapdemo_terrain_default.png");

    // The conquest: the province in its new owner's colour, on the screen too.
    const std::map<int32_t, SColours> after = ParseColours(run);
    ASSERT_EQ(after.count(border.expected), 1u);
    EXPECT_EQ(after.at(border.expected).owner, eastOwner);
    EXPECT_EQ(after.at(border.expected).first, eastColour);
    ASSERT_EQ(at + 1 + 65, probes.size());
    EXPECT_TRUE(SameColour(probes[at].screen, eastColour)) << Hex(probes[at].screen);
    // The country border left that side: only the fainter province line
    // stands between the two provinces of one owner.
    EXPECT_GT(darkest(at + 1), countryLine + 24) << "the country border stayed";
}

// Map objects placed by province id on the sample world, each province seen
// from above at zoom 50 with the mouse at rest: a flag, a framed shield with
// the retreat overlay and an unframed one change the frame around the
// province's point and nowhere near the screen's edges; a pulsing decal
// changes between two times of the fixed clock.
namespace {

// The pixels of the two frames that differ by more than the tolerance in
// some channel, inside the box.
int32_t CountChanged(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int32_t width, int32_t left,
                     int32_t top, int32_t right, int32_t bottom) {
    int32_t changed = 0;
    for (int32_t y = top; y < bottom; ++y)
        for (int32_t x = left; x < right; ++x) {
            const uint32_t p = a[size_t(y) * size_t(width) + size_t(x)], q = b[size_t(y) * size_t(width) + size_t(x)];
            for (int32_t shift : {0, 8, 16})
                if (std::abs(int32_t((p >> shift) & 0xFF) - int32_t((q >> shift) & 0xFF)) > 8) {
                    ++changed;
                    break;
                }
        }
    return changed;
}

}  // namespace

TEST(MapDemoDefaultWorldTest, FlagsDecalsAndShieldsStandOnTheirProvinces) {
    TempDir dir;
    const fs::path world = MakeWorld(dir, false);
    const SWorldPixels pixels = ReadWorldPixels(world);
    ASSERT_GT(pixels.width, 0);
    // Orrhen's own provinces (never under fog): three take objects, the
    // fourth only the decal.
    const std::vector<int32_t> ids = {34, 36, 40, 42};
    const size_t placedCount = 3;

    // Where each province's objects stand.
    TempDir firstDir;
    std::string first = "frames 1\n";
    for (int32_t id : ids) first += "flag ORH " + std::to_string(id) + "\n";
    const SRun survey = RunMapDemo(world, "ORH", first + "frames 1\n", firstDir);
    ASSERT_EQ(survey.exitCode, 0) << survey.errors;
    const std::vector<std::string> placed = Lines(survey, "flag");
    ASSERT_EQ(placed.size(), ids.size());
    std::vector<std::string> cameras;
    for (size_t i = 0; i < ids.size(); ++i) {
        std::istringstream in(placed[i]);
        std::string word, tag;
        int32_t id = 0, x = 0, y = 0;
        in >> word >> tag >> id >> word >> x >> y;
        ASSERT_EQ(id, ids[i]);
        ASSERT_TRUE(x >= 0 && x < pixels.width && y >= 0 && y < pixels.height) << placed[i];
        char line[96];
        std::snprintf(line, sizeof line, "camera %.4f %.4f\nframes 1\n", x + 0.5,
                      y + 0.5 - CentreAhead(50.0, pixels.GroundHeight(x, y)));
        cameras.push_back(line);
    }

    // Rivers and beaches move with the clock, so each view with the objects
    // is compared with the same view on the same frame of a run without them.
    const std::string start = "move 512 384\nframes 2\nzoom 50\n";
    auto views = [&](const std::string& prefix) {
        std::string text;
        for (size_t i = 0; i < placedCount; ++i) text += cameras[i] + "shot " + prefix + std::to_string(i) + ".png\n";
        return text;
    };
    TempDir bareDir;
    const SRun bare = RunMapDemo(world, "ORH", start + views("before"), bareDir);
    ASSERT_EQ(bare.exitCode, 0) << bare.errors;

    std::ostringstream script;
    // Each province flies its controller's flag already: a foreign flag on
    // the first stands out from it.
    script << start << "flag VEL " << ids[0] << "\nflag VEL " << ids[1] << "\nflag ORH " << ids[2] << "\n"
           << "shield VEL " << ids[1] << " framed retreat\nshield ORH " << ids[2] << " unframed\n"
           << views("after");
    script << cameras[3] << "decal selection_projection " << ids[3] << "\nframes 20\nshot pulse0.png\nframes 9\n"
           << "shot pulse1.png\nframes 1\n";
    const SRun run = RunMapDemo(world, "ORH", script.str(), dir);
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(Lines(run, "shield").size(), 2u);

    auto shot = [&](const std::string& name) {
        const SRun& taken = name.rfind("before", 0) == 0 ? bare : run;
        int32_t width = 0, height = 0;
        std::vector<uint32_t> frame = ReadPng((taken.out / name).string(), width, height);
        EXPECT_EQ(width, kWidth) << name;
        EXPECT_EQ(height, kHeight) << name;
        return frame;
    };
    const int32_t cx = kWidth / 2, cy = kHeight / 2;
    for (size_t i = 0; i < placedCount; ++i) {
        SCOPED_TRACE("province " + std::to_string(ids[i]));
        const std::vector<uint32_t> before = shot("before" + std::to_string(i) + ".png");
        const std::vector<uint32_t> after = shot("after" + std::to_string(i) + ".png");
        ASSERT_EQ(before.size(), after.size());
        ASSERT_EQ(before.size(), size_t(kWidth) * size_t(kHeight));
        // The objects around the province's point, a few hundred pixels of them.
        EXPECT_GT(CountChanged(before, after, kWidth, cx - 160, cy - 160, cx + 160, cy + 120), 300);
        // Nothing along the screen's edges.
        EXPECT_EQ(CountChanged(before, after, kWidth, 0, 0, kWidth, 40), 0);
        EXPECT_EQ(CountChanged(before, after, kWidth, 0, kHeight - 40, kWidth, kHeight), 0);
    }
    // The selection pulses: the ring's pixels change between the two times,
    // the edges again not.
    const std::vector<uint32_t> pulse0 = shot("pulse0.png"), pulse1 = shot("pulse1.png");
    ASSERT_EQ(pulse0.size(), pulse1.size());
    ASSERT_EQ(pulse0.size(), size_t(kWidth) * size_t(kHeight));
    EXPECT_GT(CountChanged(pulse0, pulse1, kWidth, cx - 200, cy - 200, cx + 200, cy + 160), 100);
    EXPECT_EQ(CountChanged(pulse0, pulse1, kWidth, 0, 0, kWidth, 40), 0);
}

namespace {

// A printed "entry" line's text, state and rectangle.
struct SMenuEntry {
    std::string text;
    bool enabled = false;
    int32_t x = 0, y = 0, width = 0, height = 0;
};

std::vector<SMenuEntry> ParseMenu(const std::vector<std::string>& lines) {
    std::vector<SMenuEntry> entries;
    for (const std::string& line : lines) {
        const size_t open = line.find('"'), close = line.rfind('"');
        if (line.rfind("entry ", 0) != 0 || open == std::string::npos || close <= open) continue;
        SMenuEntry entry;
        entry.text = line.substr(open + 1, close - open - 1);
        std::istringstream rest(line.substr(close + 1));
        std::string state, word;
        rest >> state >> word >> entry.x >> entry.y >> word >> entry.width >> entry.height;
        entry.enabled = state == "enabled";
        entries.push_back(entry);
    }
    return entries;
}

}  // namespace

// The right-click menu on the sample world: hidden at first, a right click
// on the player's capital opens it at the mouse with the capital's regiments
// and Close; a click on the first Build entry posts its order (two ids of
// this machine's prefix) and hides the menu the next frame; the order
// written in kt7sim's form is carried out by kt7sim on the same world, whose
// save holds the construction in the capital.
TEST(MapDemoDefaultWorldTest, TheRightClickMenuPostsItsOrder) {
    TempDir dir;
    const fs::path world = MakeWorld(dir, false);
    const SWorldPixels pixels = ReadWorldPixels(world);
    ASSERT_GT(pixels.width, 0);
    const int32_t capital = HistoryCapital(world, "VEL");
    const std::map<int32_t, SPixelCase> interior = InteriorPixels(pixels);
    ASSERT_EQ(interior.count(capital), 1u) << "VEL's capital " << capital << " has no interior";

    // The game stands still while the menu is used: the order's ids are then
    // drawn once the day's opponents are done, where kt7sim posts its orders.
    std::ostringstream script;
    script << "move 512 384\nframes 2\nzoom 110\nmenu\n"
           << "post pausegame = { name = \"MrHuman\" pause = yes forced = yes }\nframes 3\n"
           << CameraOver(interior.at(capital)) << "frames 2\npick 512 384\n"
           << "down right\nup right\nframes 2\nmenu\nshot menu.png\n"
           // The first order's button: the menu's border, the empty row.
           << "move 552 438\nframes 2\ndown left\nup left\nframes 1\nmenu\nframes 1\nmenu\n";
    const SRun run = RunMapDemo(world, "VEL", script.str(), dir);
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    const std::vector<std::string> menus = Lines(run, "menu");
    ASSERT_EQ(menus.size(), 4u);
    EXPECT_EQ(menus[0], "menu hidden");
    ASSERT_EQ(Lines(run, "pick").size(), 1u);
    EXPECT_NE(Lines(run, "pick")[0].find(" province " + std::to_string(capital) + " "), std::string::npos);
    EXPECT_EQ(menus[1].rfind("menu at 512 384 ", 0), 0u) << menus[1];
    EXPECT_EQ(menus[3], "menu hidden");

    // The entries as the menu printed them the first time: regiments, Close.
    std::vector<std::string> printed;
    bool first = false;
    for (const std::string& line : run.lines) {
        if (line.rfind("menu at", 0) == 0) {
            if (first) break;
            first = true;
        } else if (first && line.rfind("entry ", 0) == 0) {
            printed.push_back(line);
        }
    }
    const std::vector<SMenuEntry> entries = ParseMenu(printed);
    ASSERT_GE(entries.size(), 2u);
    EXPECT_EQ(entries.back().text, "Close");
    for (const SMenuEntry& entry : entries) EXPECT_TRUE(entry.enabled) << entry.text;
    const SMenuEntry& build = entries.front();
    EXPECT_TRUE(552 >= build.x && 552 < build.x + build.width && 438 >= build.y && 438 < build.y + build.height)
        << "the click misses " << build.text << " at " << build.x << "," << build.y;

    // One order of the player: a buildunit in the capital.
    const std::vector<std::string> orders = Lines(run, "order");
    ASSERT_FALSE(orders.empty());
    EXPECT_NE(orders.back().find(" buildunit"), std::string::npos) << orders.back();
    const std::string written = ReadText(run.out / "orders.txt");
    const size_t order = written.rfind("buildunit={");
    ASSERT_NE(order, std::string::npos);
    const std::string block = written.substr(written.rfind('\n', written.rfind('\n', order) - 1) + 1);
    EXPECT_NE(block.find("province=" + std::to_string(capital) + "\r\n"), std::string::npos) << block;
    EXPECT_NE(block.find("mercenary=-1"), std::string::npos) << block;
    // The unit's and the regiment's ids, both of the local machine's type.
    size_t types = 0;
    for (size_t at = block.find("type=4713"); at != std::string::npos; at = block.find("type=4713", at + 1)) ++types;
    EXPECT_EQ(types, 2u) << block;

    int32_t width = 0, height = 0;
    const std::vector<uint32_t> shot = ReadPng((run.out / "menu.png").string(), width, height);
    ASSERT_EQ(width, kWidth);
    ExpectMatchesGolden(CropPixels(shot, width, 504, 376, 96, 128), 96, 128, "mapdemo_right_click_menu.png");

    // kt7sim carries the order out on a copy of the same world.
    TempDir simDir;
    const fs::path simWorld = MakeWorld(simDir, false);
    simDir.WriteFile("orders.txt", block);
    const fs::path save = simDir.Path() / "after.kt7";
    const std::string command = std::string(KT7_KT7SIM_BIN) + " --world " + simWorld.string() +
                                " --play VEL --seed 1 --orders " + (simDir / "orders.txt") + " --days 30 --save " +
                                save.string() + " >" + (simDir / "sim.txt") + " 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << simDir.ReadFile("sim.txt");
    std::string saved = ReadText(save);
    saved.erase(std::remove(saved.begin(), saved.end(), '\r'), saved.end());
    const std::string start = "\n" + std::to_string(capital) + "={";
    const size_t provinceAt = saved.find(start);
    ASSERT_NE(provinceAt, std::string::npos);
    const size_t next = saved.find("\n}", provinceAt);
    const std::string province = saved.substr(provinceAt, next - provinceAt);
    const size_t construction = province.find("military_construction={");
    ASSERT_NE(construction, std::string::npos) << "no construction in " << capital;
    // The unit's id number as the order carried it.
    const size_t idAt = block.find("id={");
    ASSERT_NE(idAt, std::string::npos);
    const int32_t unitId = std::atoi(block.c_str() + block.find("id=", idAt + 4) + 3);
    EXPECT_NE(province.find("country=\"VEL\"", construction), std::string::npos);
    EXPECT_NE(province.find("id=" + std::to_string(unitId) + "\n", construction), std::string::npos) << unitId;
}

namespace {

// The lines of a text file.
std::vector<std::string> FileLines(const fs::path& path) {
    std::vector<std::string> lines;
    std::istringstream in(ReadText(path));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// mapdemo continuing the save for the days, with the script's lines, its
// hash log in the file; the printed lines.
std::vector<std::string> RunSavedDays(const fs::path& world, const fs::path& save, const std::string& script,
                                      const fs::path& hashLog, const TempDir& dir) {
    dir.WriteFile("days.script", script);
    const std::string command = "SDL_VIDEODRIVER=offscreen " + std::string(KT7_MAPDEMO_BIN) + " --world " +
                                world.string() + " --size " + std::to_string(kWidth) + "x" + std::to_string(kHeight) +
                                " --load " + save.string() + " --seed 7 --play VEL --days 60 --hash-log " +
                                hashLog.string() + " --script " + (dir / "days.script") + " --out " +
                                (dir.Path() / "out").string() + " >" + (dir / "printed.txt") + " 2>" +
                                (dir / "errors.txt");
    const int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << dir.ReadFile("errors.txt");
    std::vector<std::string> lines;
    std::istringstream printed(dir.ReadFile("printed.txt"));
    for (std::string line; std::getline(printed, line);) lines.push_back(line);
    return lines;
}

}  // namespace

// A saved game goes on the same with the map as without it: 60 days of
// mapdemo's hash log are the same with clicks selecting between the days as
// without them, and they are kt7sim's up to the first day of the next month
// (from then on kt7sim starts the constructions of its own simulation each
// month, which the game does not).
TEST(MapDemoDefaultWorldTest, ASavedGameRunsTheSameDaysWithSelectionsAsWithout) {
    TempDir dir;
    const fs::path world = MakeWorld(dir, false);
    const fs::path save = dir.Path() / "start.kt7";
    const std::string sim = std::string(KT7_KT7SIM_BIN) + " --world " + world.string() + " --seed 7 --months 1 --save " +
                            save.string() + " >" + (dir / "sim.txt") + " 2>&1";
    ASSERT_EQ(std::system(sim.c_str()), 0) << dir.ReadFile("sim.txt");
    const fs::path simLog = dir.Path() / "sim_hash.txt";
    const std::string carry = std::string(KT7_KT7SIM_BIN) + " --world " + world.string() + " --load " + save.string() +
                              " --seed 7 --play VEL --days 60 --hash-log " + simLog.string() + " >" +
                              (dir / "carry.txt") + " 2>&1";
    ASSERT_EQ(std::system(carry.c_str()), 0) << dir.ReadFile("carry.txt");

    TempDir plainDir;
    const fs::path plainLog = dir.Path() / "plain_hash.txt";
    RunSavedDays(world, save, "frames 3\n", plainLog, plainDir);
    TempDir selectDir;
    const fs::path selectLog = dir.Path() / "select_hash.txt";
    const std::vector<std::string> printed =
        RunSavedDays(world, save, "frames 5\nselect 512 384\nframes 10\nselect 512 384\nselect 300 300\n"
                                  "frames 20\nrebuild\nselect 700 500\n",
                     selectLog, selectDir);
    const std::vector<std::string> selects = Lines({0, printed, {}, {}}, "select");
    ASSERT_EQ(selects.size(), 4u);
    // Each click found a province of the map.
    for (const std::string& line : selects) EXPECT_NE(line.find(" kind 2 id "), std::string::npos) << line;

    const std::vector<std::string> plain = FileLines(plainLog);
    ASSERT_EQ(plain.size(), 60u);
    EXPECT_EQ(FileLines(selectLog), plain);
    const std::vector<std::string> carried = FileLines(simLog);
    ASSERT_EQ(carried.size(), 60u);
    size_t sameDays = 1;
    while (sameDays < plain.size() && plain[sameDays - 1].find(".1 crc") == std::string::npos) ++sameDays;
    ASSERT_LT(sameDays, plain.size());
    EXPECT_EQ(std::vector<std::string>(plain.begin(), plain.begin() + static_cast<long>(sameDays)),
              std::vector<std::string>(carried.begin(), carried.begin() + static_cast<long>(sameDays)));
}

namespace {

// A printed "minimap" line: place, size and the view frame's points.
struct SMinimapLine {
    int32_t x = 0, y = 0, width = 0, height = 0;
    std::vector<std::pair<int32_t, int32_t>> frame;
};

SMinimapLine ParseMinimap(const std::string& line) {
    SMinimapLine minimap;
    std::istringstream in(line);
    std::string word;
    in >> word >> word >> minimap.x >> minimap.y >> word >> minimap.width >> minimap.height >> word;
    while (in >> word && word != "redraws") {
        const size_t comma = word.find(',');
        minimap.frame.push_back({std::atoi(word.c_str()), std::atoi(word.c_str() + comma + 1)});
    }
    return minimap;
}

}  // namespace

// The minimap at the screen's lower right on the sample world: a click on
// it moves the camera to ((dx - 1) x sx, (h - (dy - 1)) x sy) and the view
// frame with it; a zoom alone frames the same point wider; a shot of the
// minimap against its golden.
TEST(MapDemoDefaultWorldTest, TheMinimapSteersTheCamera) {
    TempDir dir;
    const fs::path world = MakeWorld(dir, false);
    const SWorldPixels pixels = ReadWorldPixels(world);
    ASSERT_GT(pixels.width, 0);
    const std::string script =
        "move 512 384\nframes 2\nzoom 110\ncamera 300 100\nframes 1\nminimap\nframes 2\nminimap\n"
        "move 880 700\nframes 1\ndown left\nup left\nframes 2\ncamera\nminimap\n"
        "zoom 200\nframes 2\nminimap\nshot minimap.png\n";
    const SRun run = RunMapDemo(world, "VEL", script, dir);
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    const std::vector<std::string> lines = Lines(run, "minimap");
    ASSERT_EQ(lines.size(), 4u);
    const SMinimapLine made = ParseMinimap(lines[0]);
    EXPECT_EQ(made.x + made.width + 16, kWidth);
    EXPECT_EQ(made.y + made.height + 16, kHeight);
    ASSERT_GT(made.width, 0);
    ASSERT_GT(made.height, 0);
    EXPECT_TRUE(made.frame.empty()) << "no frame before the first update";

    // The camera's point on the minimap is the middle of its frame.
    auto centre = [](const SMinimapLine& minimap) {
        return std::pair<double, double>{(minimap.frame[0].first + minimap.frame[2].first) / 2.0,
                                         (minimap.frame[0].second + minimap.frame[2].second) / 2.0};
    };
    const double sx = double(pixels.width) / made.width, sy = double(pixels.height) / made.height;
    const SMinimapLine before = ParseMinimap(lines[1]);
    ASSERT_EQ(before.frame.size(), 5u);
    EXPECT_EQ(before.frame.front(), before.frame.back());
    EXPECT_NEAR(centre(before).first, made.x + 300.0 / sx, 1.0);
    EXPECT_NEAR(centre(before).second, made.y + made.height - 100.0 / sy, 1.0);

    const int32_t dx = 880 - made.x, dy = 700 - made.y;
    const SCamera camera = ParseCamera(Lines(run, "camera").at(0));
    EXPECT_NEAR(camera.x, (dx - 1) * sx, 1e-3);
    EXPECT_NEAR(camera.y, (made.height - (dy - 1)) * sy, 1e-3);
    const SMinimapLine moved = ParseMinimap(lines[2]);
    ASSERT_EQ(moved.frame.size(), 5u);
    EXPECT_NEAR(centre(moved).first, made.x + camera.x / sx, 1.0);
    EXPECT_NEAR(centre(moved).second, made.y + made.height - camera.y / sy, 1.0);

    const SMinimapLine zoomed = ParseMinimap(lines[3]);
    ASSERT_EQ(zoomed.frame.size(), 5u);
    EXPECT_NEAR(centre(zoomed).first, centre(moved).first, 1.0);
    EXPECT_NEAR(centre(zoomed).second, centre(moved).second, 1.0);
    EXPECT_GT(zoomed.frame[2].first - zoomed.frame[0].first, moved.frame[2].first - moved.frame[0].first);

    int32_t width = 0, height = 0;
    const std::vector<uint32_t> shot = ReadPng((run.out / "minimap.png").string(), width, height);
    ASSERT_EQ(width, kWidth);
    ExpectMatchesGolden(CropPixels(shot, width, 816, 632, 128, 128), 128, 128, "mapdemo_minimap.png");
}

// A demo window's 128 x 128 map widget on the sample world, in the political
// colours: the region's fit as printed (integer halves, the smaller ratio
// less 0.05); the rows north of the map are blue; a region one map width
// further east shows the same picture; the picture against its golden.
TEST(MapDemoDefaultWorldTest, TheMapWidgetShowsARegion) {
    TempDir dir;
    const fs::path world = MakeWorld(dir, false);
    const SWorldPixels pixels = ReadWorldPixels(world);
    ASSERT_GT(pixels.width, 0);
    std::ostringstream script;
    script << "move 512 384\nframes 2\nmode political\nwidget 300 40 100 50\nframes 2\nshot west.png\n"
           << "widget " << 300 + pixels.width << " 40 100 50\nframes 2\nshot east.png\n";
    const SRun run = RunMapDemo(world, "VEL", script.str(), dir);
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    const std::vector<std::string> widgets = Lines(run, "widget");
    ASSERT_EQ(widgets.size(), 2u);
    EXPECT_EQ(widgets[0], "widget origin 286 78 zoom 1.2300");
    EXPECT_EQ(widgets[1], "widget origin " + std::to_string(286 + pixels.width) + " 78 zoom 1.2300");

    int32_t width = 0, height = 0;
    const std::vector<uint32_t> west = ReadPng((run.out / "west.png").string(), width, height);
    ASSERT_EQ(width, kWidth);
    const std::vector<uint32_t> east = ReadPng((run.out / "east.png").string(), width, height);
    ASSERT_EQ(width, kWidth);
    const std::vector<uint32_t> westWidget = CropPixels(west, width, 16, 16, 128, 128);
    EXPECT_EQ(CropPixels(east, width, 16, 16, 128, 128), westWidget);
    // Row 78 - r at row r: the widget's last rows lie north of the map.
    EXPECT_EQ(westWidget[size_t(127) * 128 + 64] & 0xFFFFFFu, 0x0000FFu);
    ExpectMatchesGolden(westWidget, 128, 128, "mapdemo_map_widget.png");
}

// The decorated map close up comes out the same in two processes on the
// fixed frame clock: trees, names, rivers, beaches and coasts draw from
// their own seeded generators and the frame count, never from the time of
// day or the order of allocations.
TEST(MapDemoDefaultWorldTest, TwoProcessesDrawTheSameDecoratedFrames) {
    const std::string script = "move 512 384\nframes 2\nzoom 40\nframes 90\nshot near.png\nframes 40\nshot later.png\n";
    std::vector<std::string> shots[2];
    for (int32_t run = 0; run < 2; ++run) {
        TempDir dir;
        const fs::path world = MakeWorld(dir, false);
        const SRun ran = RunMapDemo(world, "VEL", script, dir);
        ASSERT_EQ(ran.exitCode, 0) << ran.errors;
        for (const char* name : {"near.png", "later.png"}) {
            std::ifstream in(ran.out / name, std::ios::binary);
            shots[run].emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            ASSERT_FALSE(shots[run].back().empty()) << name;
        }
    }
    EXPECT_TRUE(shots[0][0] == shots[1][0]) << "the first shot differs between the two processes";
    EXPECT_TRUE(shots[0][1] == shots[1][1]) << "the later shot differs between the two processes";
    // The clock moved the water and the rivers between the two shots.
    EXPECT_FALSE(shots[0][0] == shots[0][1]);
}

namespace {

// A printed "cityview eye X Y Z target X Y Z moving M focused F" line's eye.
std::array<double, 3> CityEye(const std::string& line) {
    std::array<double, 3> eye{};
    std::string word;
    std::istringstream in(line);
    in >> word >> word >> eye[0] >> eye[1] >> eye[2];
    return eye;
}

}  // namespace

// The city view of the player's capital as the province panel shows it,
// 480 x 320 at (10, 10): the granary under the pointer is drawn brighter
// (the panel learns of it), a click glides the camera there in one second of
// the frame clock, halfway after 0.5 s; with the language switched the same
// scene comes out.
TEST(MapDemoDefaultWorldTest, TheCityViewShowsTheCapitalAndGlidesToAClickedBuilding) {
    const std::string script =
        "move 512 384\nframes 2\ncityview 4\nframes 2\nshot city.png\nprobe 70 270\nmove 70 270\nframes 2\n"
        "probe 70 270\ndown left\nframes 1\nup left\ncityview\nframes 1\ncityview\nframes 1\ncityview\nframes 2\n"
        "cityview\n";
    std::vector<uint32_t> crops[2];
    for (int32_t run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        TempDir dir;
        const fs::path world = MakeWorld(dir, false);
        ASSERT_EQ(HistoryCapital(world, "VEL"), 4);
        // The second run in another language.
        if (run == 1) {
            std::ofstream(world / "settings.txt", std::ios::binary) << "gui = {\r\n\tlanguage = l_german\r\n}\r\n";
        }
        dir.WriteFile("demo.script", script);
        SRun result;
        result.out = dir.Path() / "out";
        const std::string command = "SDL_VIDEODRIVER=offscreen " + std::string(KT7_MAPDEMO_BIN) + " --world " +
                                    world.string() + " --size 1024x768 --frame-time 0.25 --play VEL --script " +
                                    (dir / "demo.script") + " --out " + result.out.string() + " >" +
                                    (dir / "printed.txt") + " 2>" + (dir / "errors.txt");
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << dir.ReadFile("errors.txt");
        std::istringstream printed(dir.ReadFile("printed.txt"));
        for (std::string line; std::getline(printed, line);) result.lines.push_back(line);

        const std::vector<std::string> views = Lines(result, "cityview");
        ASSERT_FALSE(views.empty());
        EXPECT_EQ(views[0], "cityview 4 culture latingfx scene yes");
        EXPECT_NE(std::find(views.begin(), views.end(), "cityview hovered granary_hall"), views.end());
        EXPECT_NE(std::find(views.begin(), views.end(), "cityview clicked granary_hall"), views.end());
        EXPECT_NE(std::find(views.begin(), views.end(), "cityview select granary_hall"), views.end());
        // The pointer on the granary brightens it.
        const std::vector<SProbe> probes = ParseProbes(result);
        ASSERT_EQ(probes.size(), 2u);
        for (int channel = 0; channel < 3; ++channel)
            EXPECT_GT(Channel(probes[1].screen, channel), Channel(probes[0].screen, channel) + 20)
                << Hex(probes[0].screen) << " " << Hex(probes[1].screen);
        // The glide: from the overview's camera at the click, halfway after
        // two frames of 0.25 s, at the granary's camera after a second.
        std::vector<std::array<double, 3>> eyes;
        for (const std::string& line : views)
            if (line.rfind("cityview eye ", 0) == 0) eyes.push_back(CityEye(line));
        ASSERT_EQ(eyes.size(), 4u);
        const std::array<double, 3> start{47.4, 180.997, -820.0}, end{-220.0, 110.0, -320.0};
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(eyes[0][i], start[i], 1e-3);
            EXPECT_NEAR(eyes[2][i], (start[i] + end[i]) / 2.0, 1e-2);
            EXPECT_NEAR(eyes[3][i], end[i], 1e-3);
        }
        EXPECT_NE(views.back().find("moving 0 focused granary_hall"), std::string::npos) << views.back();

        int32_t width = 0, height = 0;
        const std::vector<uint32_t> shot = ReadPng((result.out / "city.png").string(), width, height);
        ASSERT_EQ(width, kWidth);
        crops[run] = CropPixels(shot, width, 10, 10, 480, 320);
        // The sky above, the ground below the horizon in the middle.
        EXPECT_GT(Channel(crops[run][size_t(40) * 480 + 240], 2), 200u);
        if (run == 0) {
            // A 128 x 128 piece of the town (the granary and its houses) against its golden.
            ExpectMatchesGolden(CropPixels(shot, width, 10, 192, 128, 128), 128, 128, "mapdemo_city_view.png");
        }
    }
    EXPECT_TRUE(crops[0] == crops[1]) << "the scene differs with the language switched";
}

// What stands on the default world's provinces once their staggered
// rebuild has run: near (zoom 50) Orrhen's town under its flag, far (110)
// no models; every model type the world asks for is there.
TEST(MapDemoDefaultWorldTest, TheProvincesModelsStandAfterTheirRebuild) {
    TempDir dir;
    const fs::path world = MakeWorld(dir, false);
    // Every entry rebuilds within 150 frames of the start.
    const std::string script =
        "move 512 384\nframes 2\nzoom 50\ncamera 219.5 198.6\nframes 160\nshot near.png\n"
        "zoom 110\nframes 3\nshot far.png\n";
    const SRun run = RunMapDemo(world, "ORH", script, dir);
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(ReadText(run.out / "debug.log").find("No map object type"), std::string::npos);
    for (const char* name : {"near", "far"}) {
        SCOPED_TRACE(name);
        int32_t width = 0, height = 0;
        const std::vector<uint32_t> shot = ReadPng((run.out / (std::string(name) + ".png")).string(), width, height);
        ASSERT_EQ(width, kWidth);
        ASSERT_EQ(height, kHeight);
        ExpectMatchesGolden(CropPixels(shot, width, (kWidth - 128) / 2, (kHeight - 128) / 2 - 60, 128, 128), 128, 128,
                            std::string("mapdemo_models_") + name + ".png");
    }
}

// The year-5 save (made by kt7sim from the orders the kt7sim test keeps), as
// the map shows it from its start: at zoom 50 Anquendor (126) under its flag
// with its town and the Mirovian siege camp before it, and Brinoren (133)
// under its flag where the battle runs; at zoom 110 the same places without
// their models; in the trade map mode the province's trade goods stand with
// it; Holmgard's harbour of Saunsa (146) with its fleets in port stands at
// the port. No model type of the save is missing from the sample world.
TEST(MapDemoDefaultWorldTest, TheYearFiveSaveShowsItsProvincesModels) {
    TempDir dir;
    const fs::path world = MakeWorld(dir, false);
    const fs::path save = dir.Path() / "year5.kt7";
    const fs::path orders = fs::path(KT7_SOURCE_DIR) / "tests/tools/kt7sim/year5-orders.txt";
    const std::string sim = std::string(KT7_KT7SIM_BIN) + " --world " + world.string() + " --seed 7 --orders " +
                            orders.string() + " --months 60 --play TAM --answer decline --save " + save.string() +
                            " >" + (dir / "sim.txt") + " 2>&1";
    ASSERT_EQ(std::system(sim.c_str()), 0) << dir.ReadFile("sim.txt");
    // The camera looks at each province's centre (its pixels' mean).
    auto camera = [](double x, double y, double zoom) {
        char line[64];
        std::snprintf(line, sizeof line, "camera %.1f %.1f\n", x, y - CentreAhead(zoom));
        return std::string(line);
    };
    const std::string script = "move 512 384\nframes 2\nzoom 50\n" + camera(869.4, 489.5, 50.0) +
                               "frames 160\nshot siege.png\n" + camera(926.2, 513.2, 50.0) + "frames 3\nshot battle.png\n" +
                               "zoom 110\n" + camera(869.4, 489.5, 110.0) + "frames 3\nshot far.png\n" + "zoom 50\n" +
                               camera(926.2, 513.2, 50.0) + "mode trade\nframes 3\nshot trade.png\n" +
                               "mode terrain\n" + camera(999.0, 585.0, 50.0) + "frames 160\nshot harbour.png\n";
    const SRun run = RunMapDemo(world, "TAM", script, dir, {}, "--load " + save.string());
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(ReadText(run.out / "debug.log").find("No map object type"), std::string::npos);
    for (const char* name : {"siege", "battle", "far", "trade", "harbour"}) {
        SCOPED_TRACE(name);
        int32_t width = 0, height = 0;
        const std::vector<uint32_t> shot = ReadPng((run.out / (std::string(name) + ".png")).string(), width, height);
        ASSERT_EQ(width, kWidth);
        ASSERT_EQ(height, kHeight);
        // The models stand a little above the screen's centre; the harbour
        // on the coast at its centre.
        const int32_t above = std::string(name) == "harbour" ? 0 : 40;
        ExpectMatchesGolden(CropPixels(shot, width, (kWidth - 128) / 2, (kHeight - 128) / 2 - above, 128, 128), 128,
                            128, std::string("mapdemo_year5_") + name + ".png");
    }
}
