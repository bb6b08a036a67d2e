// The map's close-up decoration offscreen in mapdemo at zoom 40, on the tiny
// and the sample world: each layer is found by two runs of one script that
// differ only in the layers pinned off before a shot, so the frames differ
// by exactly that layer. A forest shows its trees; the names' pixels lie in
// their glyph boxes; every traced river's middle is drawn over the land
// there; beaches stand on the coast; the blank patch is covered; a rename of
// an own province shows at once, and kt7sim carries the same order out into
// its save; after a lost device names come back one a frame, trees and
// beaches at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "GoldenImage.h"
#include "MapDemoHarness.h"
#include "support/TempDir.h"

namespace {

constexpr double kNearZoom = 40.0;
// A tenth of a second a frame: two seconds pass in 20 frames.
constexpr const char* kFrameTime = "0.1";
// The frames printed after the device is lost.
constexpr int32_t kLostFrames = 6;
// The frames printed after the rename is posted.
constexpr int32_t kRenameFrames = 5;

// The camera line that puts the map point, at its ground's height, under the
// screen's centre at the near zoom.
std::string CameraNear(double x, double y, double ground) {
    char line[96];
    std::snprintf(line, sizeof line, "camera %.4f %.4f\n", x + 0.5, y + 0.5 - CentreAhead(kNearZoom, ground));
    return line;
}

struct SBox {
    double x0 = 0.0, y0 = 0.0, x1 = 0.0, y1 = 0.0;
    bool OnScreen() const { return x0 >= 0.0 && y0 >= 0.0 && x1 < kWidth && y1 < kHeight && x0 < x1; }
};

// One "decor" print: the counts, then the lines that follow it.
struct SDecor {
    int32_t names = 0, trees = 0, beaches = 0, rivers = 0;
    struct SName {
        int32_t province = 0;
        int32_t alpha = 0;
        bool boxed = false;
        SBox box;
        std::string text;
    };
    struct STrees {
        int32_t block = 0;
        int32_t count = 0;
    };
    struct SSegment {
        int32_t x = 0, y = 0;
        double sx = 0.0, sy = 0.0;
    };
    struct SRiver {
        int32_t index = 0;
        int32_t points = 0;
        int32_t x = 0, y = 0;
        bool onScreen = false;
        double sx = 0.0, sy = 0.0;
    };
    std::vector<SName> nameList;
    std::vector<STrees> treeList;
    std::vector<SSegment> segments;
    // The filled beach slots of visible blocks, by block.
    std::vector<int32_t> beachList;
    std::vector<SRiver> riverList;
};

std::vector<SDecor> ParseDecor(const SRun& run) {
    std::vector<SDecor> prints;
    for (const std::string& line : run.lines) {
        std::istringstream in(line);
        std::string word;
        in >> word;
        if (word == "decor") {
            SDecor decor;
            in >> word >> decor.names >> word >> decor.trees >> word >> decor.beaches >> word >> decor.rivers;
            prints.push_back(decor);
        } else if (prints.empty()) {
            continue;
        } else if (word == "name") {
            SDecor::SName name;
            in >> name.province >> word >> name.alpha >> word;
            if (word == "box") {
                name.boxed = true;
                in >> name.box.x0 >> name.box.y0 >> name.box.x1 >> name.box.y1;
            }
            const size_t open = line.find('"'), close = line.rfind('"');
            if (open != std::string::npos && close > open) name.text = line.substr(open + 1, close - open - 1);
            prints.back().nameList.push_back(name);
        } else if (word == "trees") {
            SDecor::STrees trees;
            in >> trees.block >> word >> trees.count;
            prints.back().treeList.push_back(trees);
        } else if (word == "beach") {
            int32_t block = -1;
            in >> block >> word;
            prints.back().beachList.push_back(block);
            while (in >> word) {
                SDecor::SSegment segment;
                if (std::sscanf(word.c_str(), "%d,%d@%lf,%lf", &segment.x, &segment.y, &segment.sx, &segment.sy) == 4)
                    prints.back().segments.push_back(segment);
            }
        } else if (word == "river") {
            SDecor::SRiver river;
            in >> river.index >> word >> river.points >> word >> river.x >> river.y >> word;
            if (word == "screen") {
                river.onScreen = true;
                in >> river.sx >> river.sy;
            }
            prints.back().riverList.push_back(river);
        }
    }
    return prints;
}

// A pixel of the two frames that differs by more than 8 in some channel.
bool Differs(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int32_t x, int32_t y) {
    const size_t at = size_t(y) * size_t(kWidth) + size_t(x);
    return !SameColour(a[at], b[at]);
}

std::vector<uint32_t> Shot(const SRun& run, const std::string& name) {
    int32_t width = 0, height = 0;
    std::vector<uint32_t> pixels = ReadPng((run.out / name).string(), width, height);
    EXPECT_EQ(width, kWidth) << name;
    EXPECT_EQ(height, kHeight) << name;
    if (width != kWidth || height != kHeight) pixels.assign(size_t(kWidth) * size_t(kHeight), 0u);
    return pixels;
}

// The terrain bitmap's palette indices, rows from the top.
struct STerrain {
    int32_t width = 0, height = 0;
    std::vector<uint32_t> index;
    uint32_t At(int32_t x, int32_t y) const { return index[size_t(y) * size_t(width) + size_t(x)]; }
};

// The world's close-up places: a forest near the player's capital (woodland,
// palette indices 2 and 3, five pixels every way), the coast pixel nearest
// it and the blank patch's middle.
struct SPlaces {
    SPixelCase capital, forest, coast, patch;
};

SPlaces FindPlaces(const fs::path& world, const SWorldPixels& pixels, const std::string& tag) {
    SPlaces places;
    STerrain terrain;
    terrain.index = ReadBitmap(world / "map/terrain.bmp", terrain.width, terrain.height);
    if (terrain.width != pixels.width) return places;
    const std::map<int32_t, SPixelCase> interior = InteriorPixels(pixels);
    const auto capital = interior.find(HistoryCapital(world, tag));
    if (capital == interior.end()) return places;
    places.capital = capital->second;
    const SPixelCase& home = places.capital;
    double forestDistance = 1e18, coastDistance = 1e18;
    for (int32_t y = 8; y + 8 < pixels.height; ++y)
        for (int32_t x = 8; x + 8 < pixels.width; ++x) {
            const double distance = double(x - home.x) * (x - home.x) + double(y - home.y) * (y - home.y);
            const int32_t id = pixels.At(x, y);
            if (!pixels.IsLand(id)) continue;
            if (distance < coastDistance && pixels.seas.count(pixels.At(x + 1, y))) {
                coastDistance = distance;
                places.coast = {x, y, id, pixels.GroundHeight(x, y)};
            }
            if (distance >= forestDistance) continue;
            bool wooded = true;
            for (int32_t dy = -5; dy <= 5 && wooded; ++dy)
                for (int32_t dx = -5; dx <= 5 && wooded; ++dx) {
                    const uint32_t index = terrain.At(x + dx, y + dy);
                    wooded = (index == 2 || index == 3) && pixels.IsLand(pixels.At(x + dx, y + dy));
                }
            if (wooded) {
                forestDistance = distance;
                places.forest = {x, y, id, pixels.GroundHeight(x, y)};
            }
        }
    // The patch's middle: the blank pixels come in a 3 x 3 square.
    for (int32_t y = 1; y + 1 < pixels.height && !places.patch.expected; ++y)
        for (int32_t x = 1; x + 1 < pixels.width && !places.patch.expected; ++x)
            if (terrain.At(x - 1, y - 1) == 255 && terrain.At(x, y) == 255 && terrain.At(x + 1, y + 1) == 255)
                places.patch = {x, y, pixels.At(x, y), pixels.GroundHeight(x, y)};
    return places;
}

// The province's saved name from a save's text, or "" without one.
std::string SavedName(std::string saved, int32_t province) {
    saved.erase(std::remove(saved.begin(), saved.end(), '\r'), saved.end());
    const size_t at = saved.find("\n" + std::to_string(province) + "={");
    if (at == std::string::npos) return {};
    const size_t end = saved.find("\n}", at);
    const std::string block = saved.substr(at, end - at);
    // The province's own members stand one level in.
    const size_t name = block.find("\n    name=\"");
    if (name == std::string::npos) return {};
    const size_t open = block.find('"', name);
    return block.substr(open + 1, block.find('"', open + 1) - open - 1);
}

void CheckDecoration(bool tiny, const std::string& tag) {
    const std::string suffix = tiny ? "_tiny" : "_default";
    TempDir dir;
    const fs::path world = MakeWorld(dir, tiny);
    const SWorldPixels pixels = ReadWorldPixels(world);
    ASSERT_GT(pixels.width, 0);
    const SPlaces places = FindPlaces(world, pixels, tag);
    ASSERT_NE(places.capital.expected, 0) << tag << "'s capital has no interior";
    ASSERT_NE(places.forest.expected, 0) << "no forest";
    ASSERT_NE(places.coast.expected, 0) << "no coast";
    ASSERT_NE(places.patch.expected, 0) << "no blank patch";

    // The traced rivers, wherever the camera is.
    TempDir surveyDir;
    const SRun survey = RunMapDemo(world, tag, "frames 2\ndecor\n", surveyDir);
    ASSERT_EQ(survey.exitCode, 0) << survey.errors;
    const std::vector<SDecor> surveyed = ParseDecor(survey);
    ASSERT_EQ(surveyed.size(), 1u);
    std::vector<SDecor::SRiver> rivers;
    for (const SDecor::SRiver& river : surveyed[0].riverList)
        if (river.points >= 2) rivers.push_back(river);
    ASSERT_FALSE(rivers.empty());

    // The script of both runs; the bare run pins a layer off before each
    // shot that looks for it.
    auto script = [&](bool bare) {
        std::ostringstream text;
        text << "move 512 384\nframes 2\nzoom 40\n" << CameraNear(places.forest.x, places.forest.y, places.forest.ground);
        // Four seconds: the names handed out in the first 25 frames have faded in.
        text << "frames 40\n" << (bare ? "layers off trees\n" : "") << "decor\nshot forest.png\n";
        text << (bare ? "layers off trees names\n" : "layers off trees\n") << "frames 1\ndecor\nshot names.png\n";
        text << "layers on\n";
        for (const SDecor::SRiver& river : rivers) {
            // The river's ground: the height beside its middle.
            // The trees stand over rivers in a forest: they are left out.
            text << CameraNear(river.x, river.y, pixels.GroundHeight(river.x, river.y))
                 << (bare ? "layers off trees rivers\n" : "layers off trees\n") << "frames 2\ndecor\nshot river"
                 << river.index << ".png\n"
                 << "layers on\n";
        }
        text << CameraNear(places.coast.x, places.coast.y, places.coast.ground) << "frames 2\ndecor\nshot coast.png\n";
        text << CameraNear(places.patch.x, places.patch.y, places.patch.ground) << "frames 2\nshot patch.png\n";
        if (bare) return text.str();
        // The capital renamed once its name holds a slot.
        text << CameraNear(places.capital.x, places.capital.y, places.capital.ground) << "frames 40\ndecor\n"
             << "post change_province_name = { name = \"Aurora\" location = " << places.capital.expected << " }\n";
        for (int32_t frame = 0; frame < kRenameFrames; ++frame) text << "frames 1\ndecor\n";
        // The device lost and back.
        text << "decor\nlose\n";
        for (int32_t frame = 0; frame < kLostFrames; ++frame) text << "frames 1\ndecor\n";
        return text.str();
    };
    // The two runs at once, each on its own copy of the world.
    TempDir bareDir;
    const fs::path bareWorld = MakeWorld(bareDir, tiny);
    std::future<SRun> bareRun =
        std::async(std::launch::async, [&] { return RunMapDemo(bareWorld, tag, script(true), bareDir, kFrameTime); });
    const SRun run = RunMapDemo(world, tag, script(false), dir, kFrameTime);
    const SRun bare = bareRun.get();
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    ASSERT_EQ(bare.exitCode, 0) << bare.errors;
    const std::vector<SDecor> decor = ParseDecor(run);
    ASSERT_EQ(decor.size(), 2 + rivers.size() + 1 + 1 + kRenameFrames + 1 + kLostFrames);
    size_t next = 0;

    // The forest: trees in a pool slot, and where the bare run has none
    // the frame shows them over much of the screen's middle.
    {
        SCOPED_TRACE("forest at " + std::to_string(places.forest.x) + "," + std::to_string(places.forest.y));
        const SDecor& forest = decor[next++];
        EXPECT_GT(forest.trees, 0);
        int32_t trees = 0;
        for (const SDecor::STrees& slot : forest.treeList) trees += slot.count;
        EXPECT_GT(trees, 0);
        const std::vector<uint32_t> drawn = Shot(run, "forest.png"), without = Shot(bare, "forest.png");
        int32_t changed = 0;
        for (int32_t y = kHeight / 2 - 64; y < kHeight / 2 + 64; ++y)
            for (int32_t x = kWidth / 2 - 64; x < kWidth / 2 + 64; ++x) changed += Differs(drawn, without, x, y);
        EXPECT_GT(changed, 128 * 128 / 4) << "few tree pixels in the forest";
        ExpectMatchesGolden(CropPixels(drawn, kWidth, kWidth / 2 - 64, kHeight / 2 - 64, 128, 128), 128, 128,
                            "mapdemo_forest" + suffix + ".png");
    }

    // The names after four seconds: full alpha, and every pixel the names
    // change lies in a name's glyph box; each box wholly on screen holds
    // some.
    {
        SCOPED_TRACE("names");
        const SDecor& names = decor[next++];
        ASSERT_GT(names.names, 0);
        std::vector<SBox> boxes;
        for (const SDecor::SName& name : names.nameList) {
            EXPECT_EQ(name.alpha, 255) << name.text;
            if (name.boxed) boxes.push_back(name.box);
        }
        const std::vector<uint32_t> drawn = Shot(run, "names.png"), without = Shot(bare, "names.png");
        std::vector<int32_t> inside(boxes.size(), 0);
        int32_t outside = 0;
        for (int32_t y = 0; y < kHeight; ++y)
            for (int32_t x = 0; x < kWidth; ++x) {
                if (!Differs(drawn, without, x, y)) continue;
                bool boxed = false;
                for (size_t i = 0; i < boxes.size(); ++i)
                    if (x >= boxes[i].x0 - 2 && x <= boxes[i].x1 + 2 && y >= boxes[i].y0 - 2 && y <= boxes[i].y1 + 2) {
                        ++inside[i];
                        boxed = true;
                    }
                outside += boxed ? 0 : 1;
            }
        EXPECT_EQ(outside, 0) << "name pixels outside every box";
        int32_t whole = 0;
        for (size_t i = 0; i < boxes.size(); ++i) {
            if (!boxes[i].OnScreen()) continue;
            ++whole;
            EXPECT_GT(inside[i], 20) << "box " << i << " at " << boxes[i].x0 << "," << boxes[i].y0;
        }
        EXPECT_GT(whole, 0) << "no name wholly on screen";
    }

    // Each river's middle: drawn, it differs from the land the bare run
    // shows there.
    for (const SDecor::SRiver& river : rivers) {
        SCOPED_TRACE("river " + std::to_string(river.index) + " middle " + std::to_string(river.x) + "," +
                     std::to_string(river.y));
        const SDecor& seen = decor[next++];
        EXPECT_GT(seen.rivers, 0);
        const auto found = std::find_if(seen.riverList.begin(), seen.riverList.end(),
                                        [&](const SDecor::SRiver& r) { return r.index == river.index; });
        ASSERT_NE(found, seen.riverList.end());
        ASSERT_TRUE(found->onScreen);
        const std::string name = "river" + std::to_string(river.index) + ".png";
        const std::vector<uint32_t> drawn = Shot(run, name), without = Shot(bare, name);
        const int32_t sx = int32_t(found->sx), sy = int32_t(found->sy);
        ASSERT_TRUE(sx >= 1 && sy >= 1 && sx + 1 < kWidth && sy + 1 < kHeight);
        EXPECT_TRUE(Differs(drawn, without, sx, sy))
            << Hex(drawn[size_t(sy) * kWidth + size_t(sx)]) << " over " << Hex(without[size_t(sy) * kWidth + size_t(sx)]);
    }

    // The coast: beach slots filled, their segments on land pixels beside
    // the water, many of them on screen; the view against its golden.
    {
        SCOPED_TRACE("coast at " + std::to_string(places.coast.x) + "," + std::to_string(places.coast.y));
        const SDecor& coast = decor[next++];
        EXPECT_GT(coast.beaches, 0);
        int32_t onScreen = 0;
        for (const SDecor::SSegment& segment : coast.segments) {
            ASSERT_TRUE(segment.x >= 0 && segment.y >= 0 && segment.x < pixels.width && segment.y < pixels.height);
            // Beside the water: land and water both within a pixel.
            bool water = false, land = false;
            for (int32_t dy = -1; dy <= 1; ++dy)
                for (int32_t dx = -1; dx <= 1; ++dx) {
                    const int32_t x = (segment.x + dx + pixels.width) % pixels.width, y = segment.y + dy;
                    if (y < 0 || y >= pixels.height) continue;
                    (pixels.IsLand(pixels.At(x, y)) ? land : water) = true;
                }
            EXPECT_TRUE(land && water) << "a beach segment off the coast at " << segment.x << "," << segment.y;
            onScreen += segment.sx >= 0 && segment.sy >= 0 && segment.sx < kWidth && segment.sy < kHeight;
        }
        EXPECT_GT(onScreen, 10);
        const std::vector<uint32_t> drawn = Shot(run, "coast.png");
        ExpectMatchesGolden(CropPixels(drawn, kWidth, kWidth / 2 - 64, kHeight / 2 - 64, 128, 128), 128, 128,
                            "mapdemo_coast" + suffix + ".png");
    }

    // The blank patch: its pixels in the middle are drawn like the patch's
    // golden, not the hole of the land mesh.
    {
        SCOPED_TRACE("patch");
        const std::vector<uint32_t> drawn = Shot(run, "patch.png");
        ExpectMatchesGolden(CropPixels(drawn, kWidth, kWidth / 2 - 64, kHeight / 2 - 64, 128, 128), 128, 128,
                            "mapdemo_patch" + suffix + ".png");
    }

    // The rename: the name gives up its slot, and the first print that
    // shows the new name shows it at full alpha, not fading in from 0.
    {
        SCOPED_TRACE("rename of " + std::to_string(places.capital.expected));
        const SDecor& before = decor[next++];
        const auto old = std::find_if(before.nameList.begin(), before.nameList.end(), [&](const SDecor::SName& name) {
            return name.province == places.capital.expected;
        });
        ASSERT_NE(old, before.nameList.end()) << "the capital's name holds no slot";
        EXPECT_NE(old->text, "Aurora");
        bool shown = false;
        for (int32_t frame = 0; frame < kRenameFrames && !shown; ++frame) {
            const SDecor& print = decor[next + size_t(frame)];
            for (const SDecor::SName& name : print.nameList) {
                if (name.province != places.capital.expected || name.text != "Aurora") continue;
                EXPECT_EQ(name.alpha, 255) << "frame " << frame;
                shown = true;
            }
        }
        EXPECT_TRUE(shown) << "the new name never shows";
        next += kRenameFrames;
    }

    // The device lost: the frame that plays the loss is drawn as before;
    // while the device is lost every slot is given up; from the first frame
    // on the device again the names come back one a frame, and the trees and
    // the beaches fill the slots of every visible block at once.
    {
        SCOPED_TRACE("lost device");
        const SDecor& before = decor[next++];
        ASSERT_GT(before.names, kLostFrames);
        ASSERT_FALSE(before.treeList.empty());
        ASSERT_FALSE(before.beachList.empty());
        const SDecor& losing = decor[next++];
        EXPECT_EQ(losing.names, before.names);
        const SDecor& lost = decor[next++];
        EXPECT_EQ(lost.names + lost.trees + lost.beaches, 0);
        for (int32_t frame = 1; frame + 2 <= kLostFrames; ++frame) {
            const SDecor& after = decor[next++];
            EXPECT_EQ(after.names, frame) << "frame " << frame;
            EXPECT_EQ(after.treeList.size(), before.treeList.size()) << "frame " << frame;
            EXPECT_EQ(after.beachList.size(), before.beachList.size()) << "frame " << frame;
            EXPECT_EQ(after.trees, int32_t(after.treeList.size())) << "frame " << frame;
            EXPECT_EQ(after.beaches, int32_t(after.beachList.size())) << "frame " << frame;
        }
    }

    // The rename as the player's order, carried out by kt7sim on another
    // copy of the world, leaves the same name in the saved province.
    const std::string orders = ReadText(run.out / "orders.txt");
    const size_t rename = orders.rfind("change_province_name={");
    ASSERT_NE(rename, std::string::npos) << orders;
    const size_t dated = orders.rfind('\n', orders.rfind('\n', rename) - 1);
    const std::string block = orders.substr(dated == std::string::npos ? 0 : dated + 1);
    TempDir simDir;
    const fs::path simWorld = MakeWorld(simDir, tiny);
    simDir.WriteFile("orders.txt", block);
    const fs::path save = simDir.Path() / "after.kt7";
    const std::string command = std::string(KT7_KT7SIM_BIN) + " --world " + simWorld.string() + " --play " + tag +
                                " --seed 1 --orders " + (simDir / "orders.txt") + " --days 150 --save " + save.string() +
                                " >" + (simDir / "sim.txt") + " 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << simDir.ReadFile("sim.txt");
    EXPECT_EQ(SavedName(ReadText(save), places.capital.expected), "Aurora");
}

}  // namespace

TEST(MapDecorationTinyWorldTest, ShowsTheDecorationCloseUp) { CheckDecoration(true, "ORH"); }

TEST(MapDecorationDefaultWorldTest, ShowsTheDecorationCloseUp) { CheckDecoration(false, "VEL"); }
