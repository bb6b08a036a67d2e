#pragma once
// What the mapdemo tests share: a copy of the sample world (or the tiny
// world generated over one), a run of mapdemo offscreen on it with a script,
// the printed lines, and the world's pixels as the files have them.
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

// The frames last mapdemo's own frame time unless one is given; `extra`
// options ("--load FILE") go before the play.
SRun RunMapDemo(const fs::path& world, const std::string& play, const std::string& script, const TempDir& dir,
                const std::string& frameTime = {}, const std::string& extra = {}) {
    SRun run;
    run.out = dir.Path() / "out";
    dir.WriteFile("demo.script", script);
    const std::string command = "SDL_VIDEODRIVER=offscreen " + std::string(KT7_MAPDEMO_BIN) + " --world " +
                                world.string() + " --size " + std::to_string(kWidth) + "x" + std::to_string(kHeight) +
                                (frameTime.empty() ? "" : " --frame-time " + frameTime) + (extra.empty() ? "" : " " + extra) + " --play " + play + " --script " + (dir / "demo.script") + " --out " +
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
    // The flag atlas a run caches beside the flags.
    fs::remove(world / "gfx/flags/flagfiles.txt");
    fs::remove(world / "gfx/flags/flagfiles.dds");
    if (tiny) {
        const std::string command =
            std::string(KT7_WORLDGEN_BIN) + " --size tiny --out " + world.string() + " >/dev/null 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0);
    }
    return world;
}


// Equal as the screen shows it: each of red, green and blue within 8.
bool SameColour(uint32_t a, uint32_t b) {
    for (int channel = 0; channel < 3; ++channel)
        if (std::abs(int(Channel(a, channel)) - int(Channel(b, channel))) > 8) return false;
    return true;
}

std::string Hex(uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "%06X", value & 0xFFFFFFu);
    return text;
}

// The camera line that puts the map pixel's centre, at its ground's height,
// under the screen's centre at zoom 110.
std::string CameraOver(const SPixelCase& pixel) {
    char line[96];
    std::snprintf(line, sizeof line, "camera %.4f %.4f\n", pixel.x + 0.5,
                  pixel.y + 0.5 - CentreAhead(110.0, pixel.ground));
    return line;
}

// Where each province's units stand, from the world's positions file
// ("unit = { x = X y = Y }" inside the province's block).
std::map<int32_t, std::pair<int32_t, int32_t>> ReadUnitPositions(const fs::path& world) {
    std::map<int32_t, std::pair<int32_t, int32_t>> positions;
    std::istringstream text(ReadText(world / "map/positions.txt"));
    int32_t province = 0;
    for (std::string line; std::getline(text, line);) {
        int32_t id = 0, x = 0, y = 0;
        if (std::sscanf(line.c_str(), " %d = {", &id) == 1 && line.find("unit") == std::string::npos) province = id;
        else if (std::sscanf(line.c_str(), " unit = { x = %d y = %d", &x, &y) == 2 && province > 0)
            positions[province] = {x, y};
    }
    return positions;
}

// Each land province's interior pixel nearest the middle of its interior;
// with unit positions, only pixels further than the radius from where the
// province's units (and their shields) stand, so a probe sees the ground.
std::map<int32_t, SPixelCase> InteriorPixels(const SWorldPixels& pixels,
                                             const std::map<int32_t, std::pair<int32_t, int32_t>>& units = {},
                                             double radius = 0.0) {
    std::map<int32_t, std::vector<std::pair<int32_t, int32_t>>> inside;
    for (int32_t y = 0; y < pixels.height; ++y)
        for (int32_t x = 0; x < pixels.width; ++x) {
            const int32_t id = pixels.At(x, y);
            if (!pixels.IsLand(id) || !IsInterior(pixels, x, y)) continue;
            if (const auto unit = units.find(id); unit != units.end()) {
                const double dx = x - unit->second.first, dy = y - unit->second.second;
                if (dx * dx + dy * dy <= radius * radius) continue;
            }
            inside[id].push_back({x, y});
        }
    std::map<int32_t, SPixelCase> chosen;
    for (const auto& [id, list] : inside) {
        double mx = 0.0, my = 0.0;
        for (const auto& [x, y] : list) mx += x, my += y;
        mx /= double(list.size());
        my /= double(list.size());
        std::pair<int32_t, int32_t> best = list.front();
        double bestDistance = 1e18;
        for (const auto& [x, y] : list) {
            const double distance = (x - mx) * (x - mx) + (y - my) * (y - my);
            if (distance < bestDistance) bestDistance = distance, best = {x, y};
        }
        chosen[id] = {best.first, best.second, id, pixels.GroundHeight(best.first, best.second)};
    }
    return chosen;
}

// The country's capital from its history file in the world.
int32_t HistoryCapital(const fs::path& world, const std::string& tag) {
    for (const fs::directory_entry& entry : fs::directory_iterator(world / "history/countries")) {
        if (entry.path().filename().string().rfind(tag + " ", 0) != 0) continue;
        std::istringstream text(ReadText(entry.path()));
        for (std::string line; std::getline(text, line);) {
            const size_t at = line.find("capital");
            if (at != std::string::npos && line.find('=', at) != std::string::npos)
                return std::atoi(line.c_str() + line.find('=', at) + 1);
        }
    }
    return 0;
}

}  // namespace
