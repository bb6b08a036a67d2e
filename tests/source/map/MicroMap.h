#pragma once
// Small map folders written by test code: the province bitmap drawn as rows of
// letters, the other files given as text. Every file the map reads exists
// (empty where a test does not care), so only the test's own lines are logged.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/Bitmap.h"
#include "map/Map.h"
#include "map/WorldBuilder.h"
#include "support/TempDir.h"

struct SMicroMap {
    // One letter per pixel; '.' is white, '#' black; others by `colours`.
    std::vector<std::string> rows;
    std::map<char, uint32_t> colours;
    // Terrain indices per pixel ('0'..'9' give that index, 'z' gives 255);
    // when empty every pixel gets `terrainIndex`.
    std::vector<std::string> terrainRows;
    int32_t terrainIndex = 1;
    int32_t topology = 0;
    int32_t river = 255;

    int32_t maxProvinces = 8;
    std::string seaStarts;  // "4 5"
    std::string definitions;
    std::string terrainDefinitions = "plains = { color = { 1 } movement_cost = 1.0 }\r\n"
                                     "ocean = { color = { 2 } movement_cost = 1.0 is_water = yes }\r\n";
    std::string trees;
    std::string continents;
    std::string regions;
    std::string adjacencies = "From;To;Type;Through;Comment\r\n-1;-1;;-1;end\r\n";
    std::string positions;
    std::string climate;
    std::string extraDefaultMap;

    // The provinces drawn by the letters, in id order from 1: each letter's
    // colour is (id × 10, 0, 0) and its row of the definitions table says so.
    void NameProvinces(const std::string& letters) {
        definitions = "province;red;green;blue;x;x\r\n";
        for (size_t i = 0; i < letters.size(); ++i) {
            const int32_t id = static_cast<int32_t>(i) + 1;
            colours[letters[i]] = static_cast<uint32_t>(id * 10) << 16;
            definitions += std::to_string(id) + ";" + std::to_string(id * 10) + ";0;0;x;x\r\n";
        }
    }

    // Writes <dir>/map/... and answers the map folder.
    std::string Write(const TempDir& dir) const {
        const int32_t height = static_cast<int32_t>(rows.size());
        const int32_t width = height ? static_cast<int32_t>(rows[0].size()) : 0;
        CBitmap provinces(width, height, 24);
        CBitmap terrain(width, height, 8);
        CBitmap topologyMap(width, height, 8);
        CBitmap rivers(width, height, 8);
        for (int32_t y = 0; y < height; ++y) {
            for (int32_t x = 0; x < width; ++x) {
                const char c = rows[static_cast<size_t>(y)][static_cast<size_t>(x)];
                uint32_t rgb = 0xFFFFFF;
                if (c == '#') rgb = 0;
                else if (c != '.') rgb = colours.at(c);
                provinces.SetRgb(x, y, rgb);
                int32_t index = terrainIndex;
                if (!terrainRows.empty()) {
                    const char t = terrainRows[static_cast<size_t>(y)][static_cast<size_t>(x)];
                    index = t == 'z' ? 255 : t - '0';
                }
                terrain.SetIndex(x, y, static_cast<uint8_t>(index));
                topologyMap.SetIndex(x, y, static_cast<uint8_t>(topology));
                rivers.SetIndex(x, y, static_cast<uint8_t>(river));
            }
        }
        auto bytes = [](const CBitmap& b) {
            const std::vector<uint8_t> v = b.SaveToBytes();
            return std::string(v.begin(), v.end());
        };
        dir.WriteFile("map/provinces.bmp", bytes(provinces));
        dir.WriteFile("map/terrain.bmp", bytes(terrain));
        dir.WriteFile("map/topology.bmp", bytes(topologyMap));
        dir.WriteFile("map/rivers.bmp", bytes(rivers));
        dir.WriteFile("map/definition.csv", definitions);
        dir.WriteFile("map/terrain.txt", terrainDefinitions);
        dir.WriteFile("map/trees.txt", trees);
        dir.WriteFile("map/continent.txt", continents);
        dir.WriteFile("map/region.txt", regions);
        dir.WriteFile("map/adjacencies.csv", adjacencies);
        dir.WriteFile("map/positions.txt", positions);
        dir.WriteFile("map/climate.txt", climate);
        dir.WriteFile("map/default.map",
                      "max_provinces = " + std::to_string(maxProvinces) +
                          "\r\n"
                          "provinces = \"provinces.bmp\"\r\n"
                          "definitions = \"definition.csv\"\r\n"
                          "terrain = \"terrain.bmp\"\r\n"
                          "terrain_definition = \"terrain.txt\"\r\n"
                          "terrain_topology = \"topology.bmp\"\r\n"
                          "tree_definition = \"trees.txt\"\r\n"
                          "rivers = \"rivers.bmp\"\r\n"
                          "positions = \"positions.txt\"\r\n"
                          "continent = \"continent.txt\"\r\n"
                          "region = \"region.txt\"\r\n"
                          "adjacencies = \"adjacencies.csv\"\r\n"
                          "climate = \"climate.txt\"\r\n"
                          "sea_starts = { " + seaStarts + " }\r\n" + extraDefaultMap);
        return dir / "map";
    }
};

// Lines of one channel, as texts.
template <class Capture>
std::vector<std::string> ChannelLines(const Capture& capture, uint32_t channel) {
    std::vector<std::string> out;
    for (const auto& line : capture.Lines()) {
        if (line.channel == channel) out.push_back(line.text);
    }
    return out;
}

// Lines of one channel that begin with a prefix.
template <class Capture>
std::vector<std::string> LinesStartingWith(const Capture& capture, uint32_t channel, const std::string& prefix) {
    std::vector<std::string> out;
    for (const auto& line : capture.Lines()) {
        if (line.channel == channel && line.text.rfind(prefix, 0) == 0) out.push_back(line.text);
    }
    return out;
}

// The harbour map of the path and cache tests: C inland, A and B on the coast,
// S and T coastal seas, U open sea; A and B have ports.
// Provinces by letter with ids from 1, land unless listed as sea; colours
// (0, id, 0), so that more than 25 provinces fit.
inline SMicroMap LetterProvinces(const std::string& letters, const std::string& seaLetters = "") {
    SMicroMap m;
    m.definitions = "province;red;green;blue;x;x\r\n";
    for (size_t i = 0; i < letters.size(); ++i) {
        const int32_t id = static_cast<int32_t>(i) + 1;
        m.colours[letters[i]] = static_cast<uint32_t>(id) << 8;
        m.definitions += std::to_string(id) + ";0;" + std::to_string(id) + ";0;x;x\r\n";
        if (seaLetters.find(letters[i]) != std::string::npos) m.seaStarts += std::to_string(id) + " ";
    }
    m.maxProvinces = static_cast<int32_t>(letters.size()) + 1;
    return m;
}

inline SMicroMap HarbourMap() {
    SMicroMap m;
    m.rows = {"########", "CCCCCCCC", "AAAABBBB", "AAAABBBB", "SSSSTTTT", "SSSSTTTT", "UUUUUUUU"};
    m.terrainRows = {"11111111", "11111111", "11111111", "11111111", "22222222", "22222222", "22222222"};
    m.NameProvinces("ABSTCU");
    m.maxProvinces = 7;
    m.seaStarts = "3 4 6";
    m.positions = "1 = { port = { x = 3.5 y = 4.0 } }\r\n2 = { port = { x = 4.0 y = 4.0 } }\r\n";
    return m;
}

// A full start of the map in a folder, as the program makes it: the map build
// and the headless world, after taking down the previous start.
inline CMap* StartMapAndWorld(const std::string& folder) {
    DestroyHeadlessWorld();
    DestroyMap();
    CMap* map = CreateMapFromFolder(folder);
    if (map->IsBuilt()) BuildHeadlessWorld(*map);
    return map;
}

inline void StopMapAndWorld() {
    DestroyHeadlessWorld();
    DestroyMap();
}
