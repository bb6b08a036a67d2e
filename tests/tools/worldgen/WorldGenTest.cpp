// The world generator: the same seed gives the same bytes, unchanged files are
// left alone, the files keep the formats the map reads, and the generated
// worlds pass the check made with the game's own map code (which in turn
// catches broken worlds).
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/Bitmap.h"
#include "core/Conversions.h"
#include "map/Map.h"
#include "map/ProvinceTemplate.h"
#include "map/RiverTrace.h"
#include "map/Terrain.h"
#include "map/WorldBuilder.h"
#include "support/TempDir.h"
#include "worldgen/WorldCheck.h"
#include "worldgen/WorldGen.h"

namespace {

SWorldFiles Generate(const std::string& preset, uint64_t seed = 0) {
    SWorldOptions options;
    EXPECT_TRUE(GetWorldPreset(preset, options));
    if (seed != 0) options.seed = seed;
    SWorldFiles world;
    std::string error;
    EXPECT_TRUE(GenerateWorld(options, world, error)) << error;
    return world;
}

// The tiny world once per test program: it is the same every time.
const SWorldFiles& Tiny() {
    static const SWorldFiles world = Generate("tiny");
    return world;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

CBitmap LoadBitmap(const std::string& bytes) {
    CBitmap bitmap;
    EXPECT_TRUE(bitmap.LoadBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    return bitmap;
}

int32_t CountLines(const std::string& text) {
    int32_t lines = 0;
    for (char c : text) lines += c == '\n';
    return lines;
}

}  // namespace

TEST(WorldGenTest, SameSeedGivesTheSameBytesAnotherSeedDiffers) {
    SWorldFiles again = Generate("tiny");
    EXPECT_EQ(again.files, Tiny().files);
    SWorldFiles other = Generate("tiny", 2);
    EXPECT_EQ(other.files.size(), Tiny().files.size());
    EXPECT_NE(other.files.at("map/provinces.bmp"), Tiny().files.at("map/provinces.bmp"));
    EXPECT_NE(other.files.at("map/positions.txt"), Tiny().files.at("map/positions.txt"));
}

// The world's files: 13 of the map, its localisation table, 26 pictures and
// the reed's model.
constexpr int32_t kTinyFileCount = 43;

uint32_t LittleU32(const std::string& bytes, size_t at) {
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i) value |= uint32_t(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
    return value;
}

// The map's pictures: uncompressed 32-bit DDS and top-down Targa files whose
// sizes match their bytes; the colour maps cover the map at one texel per
// pixel (the tiny map is below 256 pixels across).
TEST(WorldGenTest, PicturesAreWholeUncompressedFiles) {
    int32_t pictures = 0;
    for (const auto& [name, bytes] : Tiny().files) {
        SCOPED_TRACE(name);
        if (name.ends_with(".dds")) {
            ++pictures;
            ASSERT_GE(bytes.size(), 128u);
            EXPECT_EQ(bytes.substr(0, 4), "DDS ");
            EXPECT_EQ(LittleU32(bytes, 88), 32u);  // bits a pixel
            EXPECT_EQ(bytes.size(), 128u + size_t(LittleU32(bytes, 12)) * LittleU32(bytes, 16) * 4);
        } else if (name.ends_with(".tga")) {
            ++pictures;
            ASSERT_GE(bytes.size(), 18u);
            EXPECT_EQ(bytes[2], 2);
            EXPECT_EQ(bytes[16], 32);
            const size_t w = static_cast<unsigned char>(bytes[12]) | static_cast<unsigned char>(bytes[13]) << 8;
            const size_t h = static_cast<unsigned char>(bytes[14]) | static_cast<unsigned char>(bytes[15]) << 8;
            EXPECT_EQ(bytes.size(), 18 + w * h * 4);
        }
    }
    EXPECT_EQ(pictures, 28);
    const std::string& terrain = Tiny().files.at("map/terrain.bmp");
    const std::string& colour = Tiny().files.at("map/terrain/colormap.dds");
    EXPECT_EQ(LittleU32(colour, 16), LittleU32(terrain, 18));  // width
    EXPECT_EQ(LittleU32(colour, 12), LittleU32(terrain, 22));  // height
}

// The border overlay reads the water's colour map as a Targa picture: the
// same texels as the DDS the water and the rivers read, of the colour map's
// size (one texel for every few pixels, at most 256 across).
TEST(WorldGenTest, TheWaterColourMapIsAlsoATargaPicture) {
    struct SCase {
        const char* preset;
        size_t width, height;
    };
    for (const SCase& c : {SCase{"tiny", 256, 128}, SCase{"default", 256, 128}}) {
        SCOPED_TRACE(c.preset);
        const SWorldFiles world = std::string(c.preset) == "tiny" ? Tiny() : Generate(c.preset);
        const std::string& dds = world.files.at("map/terrain/colormap_water.dds");
        const auto tga = world.files.find("map/terrain/colormap_water.tga");
        ASSERT_NE(tga, world.files.end());
        const std::string& bytes = tga->second;
        ASSERT_GE(bytes.size(), 18u);
        EXPECT_EQ(static_cast<unsigned char>(bytes[12]) | static_cast<unsigned char>(bytes[13]) << 8, int(c.width));
        EXPECT_EQ(static_cast<unsigned char>(bytes[14]) | static_cast<unsigned char>(bytes[15]) << 8, int(c.height));
        EXPECT_EQ(LittleU32(dds, 16), c.width);
        EXPECT_EQ(LittleU32(dds, 12), c.height);
        EXPECT_EQ(bytes.substr(18), dds.substr(128));
    }
}

namespace {

// Per province id, the number of regions of region.txt that list it.
std::map<int32_t, int32_t> RegionsOf(const std::string& regions, std::vector<size_t>& sizes) {
    std::map<int32_t, int32_t> count;
    for (size_t open = regions.find('{'); open != std::string::npos; open = regions.find('{', open + 1)) {
        std::istringstream ids(regions.substr(open + 1, regions.find('}', open) - open - 1));
        size_t size = 0;
        for (int32_t id = 0; ids >> id; ++size) ++count[id];
        sizes.push_back(size);
    }
    return count;
}

}  // namespace

// The regions are disjoint groups of up to six neighbouring provinces but for
// one province, which lies in three: the map modes show the first two of a
// province's regions. The province is the one the features name, and joins
// the two other regions as an extra member (up to seven).
TEST(WorldGenTest, OneProvinceLiesInThreeRegions) {
    for (const char* preset : {"tiny", "default"}) {
        SCOPED_TRACE(preset);
        const SWorldFiles world = std::string(preset) == "tiny" ? Tiny() : Generate(preset);
        std::vector<size_t> sizes;
        const std::map<int32_t, int32_t> regionsOf = RegionsOf(world.files.at("map/region.txt"), sizes);
        const int32_t shared = world.features.threeRegions;
        ASSERT_GT(shared, 0);
        EXPECT_LE(shared, world.features.landProvinces);
        for (const auto& [id, regions] : regionsOf) EXPECT_EQ(regions, id == shared ? 3 : 1) << id;
        EXPECT_EQ(int32_t(regionsOf.size()), world.features.landProvinces);
        int32_t larger = 0;
        for (size_t size : sizes) {
            EXPECT_LE(size, 7u);
            larger += size == 7;
        }
        EXPECT_LE(larger, 2);
    }
}

// Every map object a terrain type names ("objects = { name = weight ... }")
// has its model in the world's map folder, where the map looks for it.
TEST(WorldGenTest, EveryTerrainObjectHasItsModel) {
    const std::string& terrain = Tiny().files.at("map/terrain.txt");
    std::set<std::string> names;
    const std::string opening = "objects = {";
    for (size_t at = terrain.find(opening); at != std::string::npos; at = terrain.find(opening, at + 1)) {
        const size_t end = terrain.find('}', at);
        ASSERT_NE(end, std::string::npos);
        std::istringstream words(terrain.substr(at + opening.size(), end - at - opening.size()));
        std::string name, equals, weight;
        while (words >> name >> equals >> weight) names.insert(name);
    }
    ASSERT_FALSE(names.empty());
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const auto model = Tiny().files.find("map/terrain/mapobjects/" + name + ".qmra");
        ASSERT_NE(model, Tiny().files.end());
        EXPECT_NE(model->second.find("frames = 1\r\n"), std::string::npos);
    }
}

TEST(WorldGenTest, RewritesOnlyFilesWhoseBytesChanged) {
    TempDir dir;
    std::string error;
    ASSERT_EQ(WriteWorldFiles(Tiny(), dir.Path().string(), error), kTinyFileCount) << error;
    std::string positions = dir / "map/positions.txt";
    // Back-date one file: an unchanged write must leave its time alone.
    std::filesystem::last_write_time(positions, std::filesystem::file_time_type::clock::now() - std::chrono::hours(5));
    auto stamp = std::filesystem::last_write_time(positions);
    EXPECT_EQ(WriteWorldFiles(Tiny(), dir.Path().string(), error), 0);
    EXPECT_EQ(std::filesystem::last_write_time(positions), stamp);
    WriteFile(dir / "map/climate.txt", "changed");
    EXPECT_EQ(WriteWorldFiles(Tiny(), dir.Path().string(), error), 1);
    EXPECT_EQ(ReadFile(dir / "map/climate.txt"), Tiny().files.at("map/climate.txt"));
    for (const auto& [name, bytes] : Tiny().files) EXPECT_EQ(ReadFile(dir / name), bytes) << name;
}

TEST(WorldGenTest, FilesKeepTheMapFormats) {
    const auto& files = Tiny().files;
    const SWorldFeatures& f = Tiny().features;
    int32_t maxProvinces = f.landProvinces + f.seaProvinces + 1;
    EXPECT_GE(f.landProvinces + f.seaProvinces, 25);
    EXPECT_LE(f.landProvinces + f.seaProvinces, 40);

    // Text files: CRLF line ends only, ending with a line break, single-byte ASCII.
    for (const auto& [name, bytes] : files) {
        if (name.ends_with(".bmp") || name.ends_with(".dds") || name.ends_with(".tga")) continue;
        ASSERT_FALSE(bytes.empty()) << name;
        EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n") << name;
        for (size_t i = 0; i < bytes.size(); ++i) {
            if (bytes[i] == '\n') {
                EXPECT_EQ(bytes[i - 1], '\r') << name << " at " << i;
            }
            EXPECT_LT(static_cast<unsigned char>(bytes[i]), 0x80) << name;
        }
    }
    // Definitions: the header counts as id 0, so max_provinces lines in all,
    // each with a field after blue.
    const std::string& definitions = files.at("map/definition.csv");
    EXPECT_EQ(CountLines(definitions), maxProvinces);
    EXPECT_TRUE(definitions.starts_with("province;red;green;blue;name;x\r\n"));
    size_t lineStart = 0;
    while (lineStart < definitions.size()) {
        size_t end = definitions.find('\n', lineStart);
        std::vector<std::string> fields = SplitString(definitions.substr(lineStart, end - lineStart), ';');
        EXPECT_GE(fields.size(), 5u);
        lineStart = end + 1;
    }
    EXPECT_NE(files.at("map/default.map").find("max_provinces = " + std::to_string(maxProvinces) + "\r\n"),
              std::string::npos);
    EXPECT_TRUE(files.at("map/adjacencies.csv").ends_with("-1;-1;;-1;\r\n"));

    // Bitmaps: the province picture in 24 bits without black or white, the
    // others in 8 bits of the same size.
    CBitmap provinces = LoadBitmap(files.at("map/provinces.bmp"));
    EXPECT_EQ(provinces.GetWidth(), 256);
    EXPECT_EQ(provinces.GetHeight(), 128);
    EXPECT_EQ(provinces.GetBitsPerPixel(), 24);
    std::set<uint32_t> colours;
    for (int32_t y = 0; y < 128; ++y)
        for (int32_t x = 0; x < 256; ++x) colours.insert(provinces.GetRgb(x, y));
    EXPECT_EQ(int32_t(colours.size()), maxProvinces - 1);
    EXPECT_EQ(colours.count(0u), 0u);
    EXPECT_EQ(colours.count(0xFFFFFFu), 0u);
    // Terrain: every index used is one a terrain type claims (255 the blank one).
    const std::set<int32_t> claimed = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 255};
    CBitmap terrain = LoadBitmap(files.at("map/terrain.bmp"));
    CBitmap rivers = LoadBitmap(files.at("map/rivers.bmp"));
    CBitmap topology = LoadBitmap(files.at("map/topology.bmp"));
    int32_t riverPixels = 0;
    for (const CBitmap* b : {&terrain, &rivers, &topology}) {
        EXPECT_EQ(b->GetBitsPerPixel(), 8);
        EXPECT_EQ(b->GetWidth(), 256);
        EXPECT_EQ(b->GetHeight(), 128);
    }
    for (int32_t y = 0; y < 128; ++y)
        for (int32_t x = 0; x < 256; ++x) {
            EXPECT_EQ(claimed.count(terrain.GetIndex(x, y)), 1u) << x << "," << y;
            // Source, junction, body widths, the bed of a course no river
            // is drawn along, or none.
            uint8_t river = rivers.GetIndex(x, y);
            EXPECT_TRUE(river <= 13 || river == 255) << x << "," << y;
            riverPixels += river < 254;
        }
    EXPECT_GT(riverPixels, 0);
    EXPECT_FALSE(f.lakes.empty());
    EXPECT_FALSE(f.ports.empty());
}

// The inland sea: a zone of lake water that is no lake (the "lake"
// continent leaves it out) and touches the open sea; the provinces on it
// have their port on its water, so that the port stands on its terrain.
TEST(WorldGenTest, TheInlandSeaIsAZoneOfLakeWaterWithPortsOnIt) {
    const SWorldFeatures& f = Tiny().features;
    ASSERT_GT(f.inlandSea, f.landProvinces);
    EXPECT_EQ(std::count(f.lakes.begin(), f.lakes.end(), f.inlandSea), 0);
    ASSERT_FALSE(f.inlandPorts.empty());
    const auto& files = Tiny().files;
    CBitmap provinces = LoadBitmap(files.at("map/provinces.bmp"));
    CBitmap terrain = LoadBitmap(files.at("map/terrain.bmp"));
    const std::string& definitions = files.at("map/definition.csv");
    // The zone's colour from its definition line.
    const size_t line = definitions.find("\n" + std::to_string(f.inlandSea) + ";") + 1;
    const std::vector<std::string> fields = SplitString(definitions.substr(line, definitions.find('\r', line) - line), ';');
    const uint32_t colour = uint32_t(std::stoi(fields[1]) << 16 | std::stoi(fields[2]) << 8 | std::stoi(fields[3]));
    int32_t pixels = 0;
    for (int32_t y = 0; y < provinces.GetHeight(); ++y)
        for (int32_t x = 0; x < provinces.GetWidth(); ++x)
            if (provinces.GetRgb(x, y) == colour) {
                ++pixels;
                EXPECT_EQ(terrain.GetIndex(x, y), 12) << x << "," << y;
            }
    EXPECT_GT(pixels, 0);
    // A line break before the first block, so that every block follows one.
    const std::string positions = "\n" + files.at("map/positions.txt");
    for (int32_t id : f.inlandPorts) {
        EXPECT_EQ(std::count(f.ports.begin(), f.ports.end(), id), 1) << id;
        const size_t block = positions.find("\n" + std::to_string(id) + " = {");
        ASSERT_NE(block, std::string::npos) << id;
        const size_t port = positions.find("port = { x = ", block);
        ASSERT_LT(port, positions.find("}\r\n}", block)) << id;
        const int32_t x = std::atoi(positions.c_str() + port + 13);
        const int32_t y = std::atoi(positions.c_str() + positions.find(" y = ", port) + 5);
        EXPECT_EQ(provinces.GetRgb(x, y), colour) << id;
    }
}

TEST(WorldGenTest, RefusesSizesItCannotMake) {
    const SWorldOptions cases[] = {{1, 30, 32, 16}, {1, 2, 256, 128}, {1, 30, 9000, 128}, {1, 5000, 4096, 2048}};
    for (const SWorldOptions& options : cases) {
        SWorldFiles world;
        std::string error;
        EXPECT_FALSE(GenerateWorld(options, world, error)) << options.width << "x" << options.height;
        EXPECT_FALSE(error.empty());
        EXPECT_TRUE(world.files.empty());
    }
}

namespace {

// Writes the world into a fresh folder and checks it with the map code.
void ExpectCheckPasses(const SWorldFiles& world) {
    TempDir dir;
    std::string error;
    ASSERT_GT(WriteWorldFiles(world, dir.Path().string(), error), 0) << error;
    SWorldCheckResult result = CheckWorldFolder(dir.Path().string());
    EXPECT_TRUE(result.problems.empty()) << (result.problems.empty() ? "" : result.problems[0]);
    EXPECT_EQ(result.provinces, world.features.landProvinces + world.features.seaProvinces + 1);
    EXPECT_GT(result.navalCount, 0);
}

}  // namespace

TEST(WorldGenTest, TinyWorldPassesTheCheck) { ExpectCheckPasses(Tiny()); }

TEST(WorldGenTest, DefaultWorldPassesTheCheck) {
    SWorldFiles world = Generate("default");
    EXPECT_NEAR(world.features.landProvinces, 150, 15);
    EXPECT_NEAR(world.features.seaProvinces, 50, 8);
    ExpectCheckPasses(world);
}

// By hand (about two minutes in a debug build):
//   test_tools --gtest_also_run_disabled_tests --gtest_filter='*FullWorld*'
TEST(WorldGenTest, DISABLED_FullWorldPassesTheCheck) {
    TempDir dir;
    std::string error;
    SWorldFiles world = Generate("full");
    ASSERT_GT(WriteWorldFiles(world, dir.Path().string(), error), 0) << error;
    SWorldCheckResult result = CheckWorldFolder(dir.Path().string());
    EXPECT_TRUE(result.problems.empty()) << (result.problems.empty() ? "" : result.problems[0]);
    EXPECT_NEAR(result.provinces, 2001, 50);
}

TEST(WorldGenTest, CheckCatchesBrokenWorlds) {
    struct SCase {
        const char* name;
        const char* file;
        std::string (*edit)(std::string);
        const char* problem;  // the start of one expected problem
    };
    const SCase cases[] = {
        {"unknown key", "map/default.map", [](std::string t) { return t + "bogus_entry = 1\r\n"; },
         "error logged: Unknown field 'bogus_entry' in mapfile"},
        {"no strait", "map/adjacencies.csv",
         [](std::string t) {
             size_t start = t.find('\n') + 1;
             return t.erase(start, t.find('\n', start) + 1 - start);
         },
         "no strait"},
        {"no inland sea", "map/terrain.txt",
         [](std::string t) {
             const std::string flag = " inland_sea = yes";
             return t.erase(t.find(flag), flag.size());
         },
         "no port on an inland sea"},
        {"province without pixels", "map/definition.csv",
         [](std::string t) {
             size_t start = t.find("\n1;") + 1;
             size_t end = t.find('\n', start);
             return t.replace(start, end - start, "1;1;2;3;Nowhere;x\r");
         },
         "province 1 has no pixels"},
        // The province of three regions left in two of them.
        // The tiny world's one river loses its mouth, the only pixel of the
        // widest class.
        {"a river ending on land", "map/rivers.bmp",
         [](std::string t) {
             CBitmap rivers = LoadBitmap(t);
             for (int32_t y = 0; y < rivers.GetHeight(); ++y)
                 for (int32_t x = 0; x < rivers.GetWidth(); ++x)
                     if (rivers.GetIndex(x, y) == 12) rivers.SetIndex(x, y, 255);
             const std::vector<uint8_t> bytes = rivers.SaveToBytes();
             return std::string(bytes.begin(), bytes.end());
         },
         "the river from ("},
        {"no province in three regions", "map/region.txt",
         [](std::string t) {
             // Out of the last region that lists it.
             const std::string id = std::to_string(Tiny().features.threeRegions);
             for (size_t at = t.size(); at-- > 1;) {
                 if (t.compare(at, id.size(), id) != 0) continue;
                 const char before = t[at - 1], after = at + id.size() < t.size() ? t[at + id.size()] : ' ';
                 if ((before == ' ' || before == '\t') && (after == ' ' || after == '\r')) return t.erase(at, id.size());
             }
             return t;
         },
         "no province lies in three regions"},
    };
    for (const SCase& c : cases) {
        TempDir dir;
        std::string error;
        ASSERT_EQ(WriteWorldFiles(Tiny(), dir.Path().string(), error), kTinyFileCount);
        std::string path = dir / c.file;
        WriteFile(path, c.edit(ReadFile(path)));
        SWorldCheckResult result = CheckWorldFolder(dir.Path().string());
        bool found = false;
        for (const std::string& p : result.problems) found = found || p.starts_with(c.problem);
        EXPECT_TRUE(found) << c.name << ": " << (result.problems.empty() ? "passed" : result.problems[0]);
    }
}

namespace {

// The id of the province drawn in a colour, from the definitions; 0 for none.
int32_t IdOfColour(const std::string& definitions, uint32_t colour) {
    size_t start = definitions.find('\n') + 1;
    while (start < definitions.size()) {
        const size_t end = definitions.find('\r', start);
        const std::vector<std::string> fields = SplitString(definitions.substr(start, end - start), ';');
        if (fields.size() >= 4 &&
            uint32_t(std::stoi(fields[1]) << 16 | std::stoi(fields[2]) << 8 | std::stoi(fields[3])) == colour)
            return std::stoi(fields[0]);
        start = definitions.find('\n', end) + 1;
        if (start == 0) break;
    }
    return 0;
}

}  // namespace

// Land runs on across the east-west seam but no province does, and the open
// sea stays off the blank terrain index: a province given one pixel in the
// last column besides its own in the first, and a sea pixel moved onto index
// 255, are each refused by name.
TEST(WorldGenTest, CheckRefusesAProvinceAcrossTheSeamAndASeaOnTheBlankIndex) {
    const auto& files = Tiny().files;
    const CBitmap provinces = LoadBitmap(files.at("map/provinces.bmp"));
    const int32_t w = provinces.GetWidth(), y = provinces.GetHeight() / 2;
    const uint32_t west = provinces.GetRgb(0, y);
    const int32_t westId = IdOfColour(files.at("map/definition.csv"), west);
    const int32_t polarSeaId = IdOfColour(files.at("map/definition.csv"), provinces.GetRgb(0, 0));
    ASSERT_NE(westId, 0);
    ASSERT_NE(polarSeaId, 0);
    ASSERT_GT(polarSeaId, Tiny().features.landProvinces);
    ASSERT_NE(IdOfColour(files.at("map/definition.csv"), provinces.GetRgb(w - 1, y)), westId);
    struct SCase {
        const char* file;
        bool provinceBitmap;  // else the terrain bitmap
        std::string problem;
    };
    const SCase cases[] = {
        {"map/provinces.bmp", true,
         "province " + std::to_string(westId) + " has pixels in both the first and the last column"},
        {"map/terrain.bmp", false,
         "sea province " + std::to_string(polarSeaId) + " stands on the blank terrain index 255"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.problem);
        TempDir dir;
        std::string error;
        ASSERT_EQ(WriteWorldFiles(Tiny(), dir.Path().string(), error), kTinyFileCount);
        CBitmap bitmap = LoadBitmap(files.at(c.file));
        if (c.provinceBitmap) bitmap.SetRgb(w - 1, y, west);
        else bitmap.SetIndex(0, 0, 255);
        const std::vector<uint8_t> bytes = bitmap.SaveToBytes();
        WriteFile(dir / c.file, std::string(bytes.begin(), bytes.end()));
        const SWorldCheckResult result = CheckWorldFolder(dir.Path().string());
        EXPECT_EQ(std::count(result.problems.begin(), result.problems.end(), c.problem), 1)
            << (result.problems.empty() ? "passed" : result.problems[0]);
    }
}

// The wasteland: the nine pixels around the highest land pixel of the
// tiny world, all of one land province, are the only ones on the blank
// terrain index, and the terrain definitions give that index to it alone.
TEST(WorldGenTest, TheWastelandIsTheOnlyBlankTerrain) {
    const auto& files = Tiny().files;
    const CBitmap terrain = LoadBitmap(files.at("map/terrain.bmp"));
    const CBitmap topology = LoadBitmap(files.at("map/topology.bmp"));
    const CBitmap provinces = LoadBitmap(files.at("map/provinces.bmp"));
    int32_t top = 0;
    std::vector<std::pair<int32_t, int32_t>> blank;
    for (int32_t y = 0; y < terrain.GetHeight(); ++y)
        for (int32_t x = 0; x < terrain.GetWidth(); ++x) {
            top = std::max<int32_t>(top, topology.GetIndex(x, y));
            if (terrain.GetIndex(x, y) == 255) blank.emplace_back(x, y);
        }
    // Scan order: the middle one of the nine is the fifth.
    ASSERT_EQ(blank.size(), 9u);
    const auto [cx, cy] = blank[4];
    EXPECT_EQ(topology.GetIndex(cx, cy), top);
    for (const auto& [x, y] : blank) {
        EXPECT_LE(std::abs(x - cx), 1) << x << "," << y;
        EXPECT_LE(std::abs(y - cy), 1) << x << "," << y;
        EXPECT_EQ(provinces.GetRgb(x, y), provinces.GetRgb(cx, cy)) << x << "," << y;
    }
    const std::string& definitions = files.at("map/terrain.txt");
    EXPECT_NE(definitions.find("wasteland = { color = { 255 } has_texture = no"), std::string::npos);
    EXPECT_EQ(definitions.find("{ 255 }"), definitions.rfind("{ 255 }"));
    EXPECT_NE(definitions.find("openwater = { color = { 13 }"), std::string::npos);
    // The open sea has no ground texture of its own: the water covers it.
    const size_t sea = definitions.find("openwater = {");
    EXPECT_NE(definitions.substr(sea, definitions.find('\n', sea) - sea).find(" has_texture = no "), std::string::npos);
}

// Only a coastal province may have a port: a port position given to an
// inland province (over a sea pixel, where the map accepts it) is refused.
TEST(WorldGenTest, CheckRefusesAPortOfAnInlandProvince) {
    TempDir dir;
    std::string error;
    ASSERT_GT(WriteWorldFiles(Generate("default"), dir.Path().string(), error), 0) << error;
    int32_t inland = 0;
    int32_t seaX = -1, seaY = -1;
    {
        CMap* map = CreateMapFromFolder(dir / "map");
        ASSERT_TRUE(map->IsBuilt());
        BuildHeadlessWorld(*map);
        for (int32_t id = 1; id < map->GetProvinceCount() && !inland; ++id) {
            const CProvinceTemplate* t = map->GetProvinceTemplate(id);
            if (t->IsLand() && !t->IsCoastal() && !t->HasPortSeaProvince()) inland = id;
        }
        for (int32_t y = 0; y < map->GetHeight() && seaX < 0; ++y)
            for (int32_t x = 0; x < map->GetWidth() && seaX < 0; ++x)
                if (const CProvinceTemplate* t = map->GetProvinceTemplateAt(x, y); t && t->IsSea() && t->GetId())
                    seaX = x, seaY = y;
        DestroyHeadlessWorld();
        DestroyMap();
    }
    ASSERT_NE(inland, 0);
    ASSERT_GE(seaX, 0);
    const std::string positions = dir / "map/positions.txt";
    WriteFile(positions, ReadFile(positions) + std::to_string(inland) + " = { port = { x = " + std::to_string(seaX) +
                             ".5 y = " + std::to_string(seaY) + ".5 } }\r\n");
    const SWorldCheckResult result = CheckWorldFolder(dir.Path().string());
    const std::string expected = "province " + std::to_string(inland) + " has a port but is not coastal";
    EXPECT_NE(std::find(result.problems.begin(), result.problems.end(), expected), result.problems.end())
        << (result.problems.empty() ? "passed" : result.problems[0]);
}

TEST(WorldGenTest, ProgramArguments) {
    TempDir dir;
    auto run = [&](const std::string& args) {
        int status = std::system((std::string(KT7_WORLDGEN_BIN) + " " + args + " >/dev/null 2>&1").c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    EXPECT_EQ(run("--size enormous --out " + dir.Path().string()), 2);
    EXPECT_EQ(run("--seed"), 2);
    EXPECT_EQ(run("--seed x1 --out " + dir.Path().string()), 2);
    EXPECT_EQ(run("--check " + (dir / "nothing")), 1);
    EXPECT_EQ(run("--size tiny --seed 1 --out " + dir.Path().string()), 0);
    EXPECT_EQ(ReadFile(dir / "map/provinces.bmp"), Tiny().files.at("map/provinces.bmp"));
    EXPECT_EQ(run("--check " + dir.Path().string()), 0);
}

TEST(WorldGenTest, SizeFollowsTheProvinceCount) {
    struct SCase {
        int32_t provinces, width, height;
    };
    for (const SCase& c : {SCase{1, 256, 128}, SCase{30, 512, 256}, SCase{200, 1280, 640}, SCase{2000, 4032, 2016},
                           SCase{100000, 8192, 4096}}) {
        SWorldOptions options;
        options.provinces = c.provinces;
        SizeWorldForProvinces(options);
        EXPECT_EQ(options.width, c.width) << c.provinces;
        EXPECT_EQ(options.height, c.height) << c.provinces;
    }
}

// Every river of the bitmap, traced as the map draws it, runs from its source
// through widths that never narrow to its mouth, the first water pixel, or
// into another river's body through a junction; no two rivers' bodies touch,
// so no trace runs into a second river. The default world of seed 2 has a
// tributary.
TEST(WorldGenTest, RiversRunFromTheirSourceToWaterOrAnotherRiver) {
    struct SCase {
        const char* preset;
        uint64_t seed;
        int32_t junctions;
    };
    const SCase cases[] = {{"tiny", 0, 0}, {"default", 0, 0}, {"default", 2, 1}};
    for (const SCase& c : cases) {
        const SWorldFiles world = c.seed == 0 && std::string(c.preset) == "tiny" ? Tiny() : Generate(c.preset, c.seed);
        TempDir dir;
        std::string error;
        ASSERT_GT(WriteWorldFiles(world, dir.Path().string(), error), 0) << error;
        CMap* map = CreateMapFromFolder(dir / "map");
        ASSERT_TRUE(map && map->IsBuilt()) << c.preset;
        const int32_t w = map->GetWidth(), h = map->GetHeight();
        CRiverVisits visited(w, h);
        std::vector<int32_t> riverOf(size_t(w) * size_t(h), -1);
        int32_t rivers = 0, junctions = 0;
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) {
                if (map->GetRiverValue(x, y) != kRiverSourceValue) continue;
                visited.Add(x, y);
                std::vector<SRiverPoint> river{{x, y, 1}};
                const ERiverEnd end = TraceRiver(*map, river, visited);
                ASSERT_NE(end, ERiverEnd::Land) << c.preset << " river at " << x << "," << y;
                ASSERT_GE(river.size(), 3u);
                // The traced body: every point but the source and the one or
                // two points the end adds.
                const size_t bodyEnd = river.size() - (end == ERiverEnd::Junction ? 2 : 1);
                for (size_t k = 2; k < bodyEnd; ++k) EXPECT_GE(river[k].width, river[k - 1].width) << c.preset;
                EXPECT_GT(river[bodyEnd - 1].width, river[1].width) << c.preset << " river at " << x << "," << y;
                const SRiverPoint& last = river[bodyEnd - 1];
                const CTerrain* terrain = map->GetTerrainAt(last.x, last.y);
                EXPECT_EQ(terrain && terrain->IsWater(), end == ERiverEnd::Water) << c.preset;
                if (end == ERiverEnd::Junction) {
                    ++junctions;
                    const SRiverPoint& junction = river[river.size() - 2];
                    const SRiverPoint& beyond = river.back();
                    EXPECT_EQ(map->GetRiverValue(junction.x, junction.y), kRiverJunctionValue);
                    const uint8_t value = map->GetRiverValue(beyond.x, beyond.y);
                    EXPECT_TRUE(value >= kRiverBodyFirst && value <= kRiverBodyLast) << c.preset;
                }
                for (size_t k = 1; k < bodyEnd; ++k)
                    riverOf[size_t(river[k].y) * size_t(w) + size_t(river[k].x)] = rivers;
                ++rivers;
            }
        EXPECT_GT(rivers, 0) << c.preset;
        EXPECT_EQ(junctions, c.junctions) << c.preset << " seed " << c.seed;
        // The bodies of two rivers never touch.
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x + 1 < w; ++x) {
                const int32_t here = riverOf[size_t(y) * size_t(w) + size_t(x)];
                if (here < 0) continue;
                const int32_t right = riverOf[size_t(y) * size_t(w) + size_t(x + 1)];
                const int32_t below = y + 1 < h ? riverOf[size_t(y + 1) * size_t(w) + size_t(x)] : -1;
                EXPECT_TRUE(right < 0 || right == here) << c.preset << " at " << x << "," << y;
                EXPECT_TRUE(below < 0 || below == here) << c.preset << " at " << x << "," << y;
            }
        DestroyMap();
    }
}

// A few land names lie turned and larger; the rest keep the reader's
// defaults.
TEST(WorldGenTest, SomeNamesAreTurnedAndLarger) {
    TempDir dir;
    std::string error;
    ASSERT_EQ(WriteWorldFiles(Tiny(), dir.Path().string(), error), kTinyFileCount) << error;
    CMap* map = CreateMapFromFolder(dir / "map");
    ASSERT_TRUE(map && map->IsBuilt());
    EXPECT_FLOAT_EQ(map->GetProvinceTemplate(3)->GetTextRotation(), 0.35f);
    EXPECT_FLOAT_EQ(map->GetProvinceTemplate(3)->GetTextScale(), 1.4f);
    EXPECT_FLOAT_EQ(map->GetProvinceTemplate(11)->GetTextRotation(), -0.35f);
    EXPECT_FLOAT_EQ(map->GetProvinceTemplate(4)->GetTextRotation(), 0.0f);
    EXPECT_FLOAT_EQ(map->GetProvinceTemplate(4)->GetTextScale(), 1.0f);
    DestroyMap();
}
