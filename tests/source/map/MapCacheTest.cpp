// The map caches: staleness, the time stamp, map.bin, the headless world
// builder's steps and coastal flags, and what happens when the cache folder
// is missing, unwritable or belongs to a mod.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/Bitmap.h"
#include "core/LittleEndian.h"
#include "map/Map.h"
#include "map/MapCache.h"
#include "map/ProvincePaths.h"
#include "map/ProvinceTemplate.h"
#include "map/WorldBuilder.h"
#include "military/PathFind.h"
#include "rules/DataFolders.h"
#include "settings/Version.h"
#include "source/map/MicroMap.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "core/Path.h"
#include "system/Log.h"
#include "system/NullSystem.h"
#include "system/System.h"

namespace fs = std::filesystem;

namespace {

// Enough of a system for the mod loading: files found on the disc.
class CDiscFilesSystem : public CNullSystem {
public:
    bool FileExists(const std::string& path) override { return fs::is_regular_file(ResolvePath(path)); }
};

// Sets a file's modification time relative to another's.
void TouchAfter(const std::string& path, const std::string& reference, std::chrono::seconds delta) {
    fs::last_write_time(path, fs::last_write_time(reference) + delta);
}

class MapCacheTest : public ::testing::Test {
protected:
    void TearDown() override { StopMapAndWorld(); }

    CMap* Start() { return StartMapAndWorld(m_folder); }

    void Write() { m_folder = m_micro.Write(m_dir); }
    std::string Path(const std::string& name) const { return m_folder + "/" + name; }

    // Writes one of the map's 8-bit pictures over the one Write made.
    void WriteIndexBitmap(const std::string& name, const std::function<uint8_t(int32_t x, int32_t y)>& value) {
        const int32_t height = static_cast<int32_t>(m_micro.rows.size());
        const int32_t width = static_cast<int32_t>(m_micro.rows[0].size());
        CBitmap bitmap(width, height, 8);
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x) bitmap.SetIndex(x, y, value(x, y));
        const std::vector<uint8_t> bytes = bitmap.SaveToBytes();
        m_dir.WriteFile("map/" + name, std::string(bytes.begin(), bytes.end()));
    }

    // A map whose terrain cache has something in every part: a coast in
    // steps (diagonal flags), water, uneven heights and river points.
    void WriteStairMap() {
        SMicroMap m;
        m.rows = {"AAAAAAAA", "AAABBBBB", "AABBBBBS", "ABBBBBSS", "BBBBBSSS", "CCCCSSSS", "CCCSSSSS"};
        m.terrainRows = {"11111111", "11111111", "11111112", "11111122", "11111222", "11112222", "11122222"};
        m.colours = {{'A', 0x0A0000}, {'B', 0x140000}, {'C', 0x1E0000}, {'S', 0x280000}};
        m.maxProvinces = 5;
        m.seaStarts = "4";
        m.definitions = "province;red;green;blue;x;x\r\n1;10;0;0;x;x\r\n2;20;0;0;x;x\r\n3;30;0;0;x;x\r\n4;40;0;0;x;x\r\n";
        m_micro = m;
        Write();
        WriteIndexBitmap("topology.bmp", [](int32_t x, int32_t y) { return static_cast<uint8_t>((x * 37 + y * 11) % 256); });
        WriteIndexBitmap("rivers.bmp", [](int32_t x, int32_t y) { return static_cast<uint8_t>(x == 2 || y == 3 ? 0 : 255); });
    }

    TempDir m_dir;
    SMicroMap m_micro = HarbourMap();
    std::string m_folder;
};

}  // namespace

TEST_F(MapCacheTest, FreshOnlyAfterTheTimeStampAndOnlyTheSourceFilesCount) {
    Write();
    CMap* map = Start();
    EXPECT_TRUE(map->AreCachesStale());  // no cache/time yet
    ASSERT_TRUE(fs::exists(Path("cache/time")));
    map = Start();
    EXPECT_FALSE(map->AreCachesStale());

    // Rivers, continents and regions are no source files of the rule.
    for (const char* file : {"rivers.bmp", "continent.txt", "region.txt", "climate.txt"}) {
        TouchAfter(Path(file), Path("cache/time"), std::chrono::seconds(5));
        EXPECT_FALSE(CreateMapFromFolder(m_folder)->AreCachesStale()) << file;
    }
    for (const char* file : {"default.map", "positions.txt", "terrain.txt", "provinces.bmp", "terrain.bmp",
                             "definition.csv", "adjacencies.csv", "topology.bmp"}) {
        Write();
        Start();
        ASSERT_FALSE(CreateMapFromFolder(m_folder)->AreCachesStale());
        TouchAfter(Path(file), Path("cache/time"), std::chrono::seconds(5));
        EXPECT_TRUE(CreateMapFromFolder(m_folder)->AreCachesStale()) << file;
    }
    // A missing source file makes them stale, too.
    Write();
    Start();
    fs::remove(Path("climate.txt"));
    EXPECT_FALSE(CreateMapFromFolder(m_folder)->AreCachesStale());
    fs::remove(Path("adjacencies.csv"));
    EXPECT_TRUE(CreateMapFromFolder(m_folder)->AreCachesStale());
}

TEST_F(MapCacheTest, ModificationTimesCompareAtFullResolution) {
    TempDir dir;
    dir.WriteFile("time", "");
    dir.WriteFile("source", "");
    const std::string time = dir / "time";
    const std::string source = dir / "source";
    fs::last_write_time(source, fs::last_write_time(time) + std::chrono::milliseconds(3));
    EXPECT_TRUE(AreCacheFilesStale({source}, time));
    fs::last_write_time(source, fs::last_write_time(time));
    EXPECT_FALSE(AreCacheFilesStale({source}, time));
    EXPECT_TRUE(AreCacheFilesStale({source, dir / "missing"}, time));
    EXPECT_TRUE(AreCacheFilesStale({source}, dir / "missing"));
}

TEST_F(MapCacheTest, TheTimeStampIsTheByteSumOfTheNineFiles) {
    Write();
    Start();
    int32_t sum = 0;
    for (const char* file : {"positions.txt", "provinces.bmp", "terrain.bmp", "definition.csv", "adjacencies.csv",
                             "terrain.txt", "rivers.bmp", "continent.txt", "region.txt"}) {
        sum = static_cast<int32_t>(static_cast<uint32_t>(sum) + static_cast<uint32_t>(CVersion::SumFileBytes(Path(file))));
    }
    const std::string stamp = m_dir.ReadFile("map/cache/time");
    ASSERT_EQ(stamp.size(), 4u);
    EXPECT_EQ(ReadLittleI32(reinterpret_cast<const uint8_t*>(stamp.data())), sum);
}

TEST_F(MapCacheTest, AWarmStartOnlyReadsThePathAndNavalCaches) {
    Write();
    Start();
    std::vector<std::pair<std::string, fs::file_time_type>> kept;
    std::vector<std::string> keptBytes;
    for (const auto& entry : fs::directory_iterator(Path("cache"))) {
        const std::string name = entry.path().filename().string();
        if (name == "time" || name == "map.bin") continue;
        kept.push_back({entry.path().string(), fs::last_write_time(entry.path())});
        keptBytes.push_back(m_dir.ReadFile("map/cache/" + name));
    }
    ASSERT_EQ(kept.size(), 7u);  // navaldist.bin and six path caches
    const std::string mapBin = m_dir.ReadFile("map/cache/map.bin");
    const std::string time = m_dir.ReadFile("map/cache/time");

    const int64_t pixelSearches = GetPixelPathSearchCount();
    const int64_t seaSearches = CPathFind::GetSeaSearchCount();
    CMap* map = Start();
    EXPECT_FALSE(map->AreCachesStale());
    EXPECT_EQ(GetPixelPathSearchCount(), pixelSearches);
    EXPECT_EQ(CPathFind::GetSeaSearchCount(), seaSearches);
    for (size_t i = 0; i < kept.size(); ++i) {
        EXPECT_EQ(fs::last_write_time(kept[i].first), kept[i].second) << kept[i].first;
        EXPECT_EQ(m_dir.ReadFile("map/cache/" + fs::path(kept[i].first).filename().string()), keptBytes[i]);
    }
    EXPECT_EQ(m_dir.ReadFile("map/cache/map.bin"), mapBin);
    EXPECT_EQ(m_dir.ReadFile("map/cache/time"), time);
    // The paths read back are those searched.
    const CProvinceTemplate* a = map->GetProvinceTemplate(1);
    EXPECT_EQ(a->GetNeighborPath(a->GetNeighborIndex(3)).points.front(), (SPixel{3, 4}));
    EXPECT_EQ(map->GetNavalDistance(1, 6).GetRaw(), 4828);
}

TEST_F(MapCacheTest, MapBinLayoutAndSize) {
    m_micro.topology = 100;
    Write();
    CBitmap rivers(8, 7, 8);
    for (int32_t y = 0; y < 7; ++y)
        for (int32_t x = 0; x < 8; ++x) rivers.SetIndex(x, y, 255);
    rivers.SetIndex(2, 1, 0);
    rivers.SetIndex(6, 3, 0);
    rivers.SetIndex(1, 3, 0);
    const std::vector<uint8_t> riverBytes = rivers.SaveToBytes();
    m_dir.WriteFile("map/rivers.bmp", std::string(riverBytes.begin(), riverBytes.end()));
    Start();

    const std::string file = m_dir.ReadFile("map/cache/map.bin");
    const int32_t W = 8, H = 7;
    const size_t vertices = (W + 1) * (H + 1);
    const size_t s1 = vertices * 4, s2 = vertices * 12;
    // The tables, then the eight bytes of the hash.
    ASSERT_EQ(file.size(), 32 + s1 + s2 + 8 * 3 + vertices + 8);
    const auto* b = reinterpret_cast<const uint8_t*>(file.data());
    EXPECT_EQ(std::memcmp(b, "MAP_CACHE\0\0\0", 12), 0);
    EXPECT_EQ(ReadLittleI32(b + 12), 2);
    EXPECT_EQ(ReadLittleI32(b + 16), 4);
    EXPECT_EQ(ReadLittleI32(b + 20), static_cast<int32_t>(s1));
    EXPECT_EQ(ReadLittleI32(b + 24 + s1), static_cast<int32_t>(s2));
    EXPECT_EQ(ReadLittleI32(b + 28 + s1 + s2), 3);
    // River points row by row.
    const uint8_t* points = b + 32 + s1 + s2;
    const int32_t expected[6] = {2, 1, 1, 3, 6, 3};
    for (int32_t k = 0; k < 6; ++k) EXPECT_EQ(ReadLittleI32(points + 4 * k), expected[k]) << k;

    // An even height everywhere: every vertex, the last column and row
    // included, has that height, and every normal points straight up.
    const float a = (100.0f + 256.0f) / 730.0f;
    const float h = 2.0f * (a * a) * (100.0f / 10.0f);
    for (size_t k = 0; k < vertices; ++k) {
        EXPECT_FLOAT_EQ(ReadLittleFloat(b + 24 + 4 * k), h) << k;
        EXPECT_FLOAT_EQ(ReadLittleFloat(b + 28 + s1 + 12 * k), 0.0f) << k;
        EXPECT_FLOAT_EQ(ReadLittleFloat(b + 28 + s1 + 12 * k + 4), 1.0f) << k;
        EXPECT_FLOAT_EQ(ReadLittleFloat(b + 28 + s1 + 12 * k + 8), 0.0f) << k;
    }
}

TEST_F(MapCacheTest, BorderVerticesOfAnUnevenMapAreDefined) {
    // Heights rising to the east: the normals of the border lean like the
    // inner ones, and nothing is left unset.
    m_micro.topology = 0;
    Write();
    CBitmap topology(8, 7, 8);
    for (int32_t y = 0; y < 7; ++y)
        for (int32_t x = 0; x < 8; ++x) topology.SetIndex(x, y, static_cast<uint8_t>(20 * x));
    const std::vector<uint8_t> bytes = topology.SaveToBytes();
    m_dir.WriteFile("map/topology.bmp", std::string(bytes.begin(), bytes.end()));
    CMap* map = CreateMapFromFolder(m_folder);
    CMapCache cache(*map);
    // The file written is the cache's encoding, and its normals are those the
    // cache answers (computed when first asked for).
    const std::vector<uint8_t> encoded = cache.Encode();
    EXPECT_EQ(m_dir.ReadFile("map/cache/map.bin"), std::string(encoded.begin(), encoded.end()));
    const size_t s1 = 9 * 8 * 4;
    for (int32_t k = 0; k < 9 * 8; ++k) {
        const glm::vec3& n = cache.GetNormal(k % 9, k / 9);
        const uint8_t* stored = encoded.data() + 28 + s1 + 12 * static_cast<size_t>(k);
        EXPECT_EQ(std::memcmp(&n, stored, 12), 0) << k;
    }
    for (int32_t j = 0; j <= 7; ++j) {
        for (int32_t i = 0; i <= 8; ++i) {
            const float v = cache.GetVertexHeight(i, j);
            EXPECT_TRUE(std::isfinite(v)) << i << "," << j;
            const glm::vec3 n = cache.GetNormal(i, j);
            EXPECT_NEAR(n.x * n.x + n.y * n.y + n.z * n.z, 1.0f, 1e-5f) << i << "," << j;
            EXPECT_GT(n.y, 0.0f);
        }
    }
    // Heights between vertices interpolate; a position off the map takes the
    // nearest cell instead of reading outside the tables.
    EXPECT_FLOAT_EQ(cache.GetHeight(2.5f, 3.0f), (cache.GetVertexHeight(3, 3) + cache.GetVertexHeight(3, 4)) / 2);
    EXPECT_FLOAT_EQ(cache.GetHeight(-50.0f, -50.0f), cache.GetVertexHeight(0, 0));
    EXPECT_TRUE(std::isfinite(cache.GetHeight(1000.0f, 1000.0f)));
    // However far off, or not a number: no integer conversion of it.
    EXPECT_FLOAT_EQ(cache.GetHeight(-3e9f, -INFINITY), cache.GetVertexHeight(0, 0));
    EXPECT_FLOAT_EQ(cache.GetHeight(3e9f, INFINITY), cache.GetHeight(1000.0f, 1000.0f));
    EXPECT_EQ(cache.GetHeight(NAN, 1.0f), 0.0f);
    // Column W - 1 takes the inner rule: pixels (7, j), (0, j) (the wrap) and
    // their row below.
    EXPECT_FLOAT_EQ(cache.GetVertexHeight(7, 3), (map->GetPixelHeight(7, 3) * 2 + map->GetPixelHeight(0, 3) * 2) / 4);
    // Row H - 1: the row below the map does not count.
    EXPECT_FLOAT_EQ(cache.GetVertexHeight(3, 6), (map->GetPixelHeight(4, 6) + map->GetPixelHeight(3, 6)) / 2);
}

TEST_F(MapCacheTest, MapBinIsRewrittenWholeOverALongerOrShorterFile) {
    Write();
    Start();
    const std::string good = m_dir.ReadFile("map/cache/map.bin");
    ASSERT_GT(good.size(), 100u);
    // Of the same size, stale from a byte in the middle or the last one on.
    std::string middle = good;
    middle[middle.size() / 2] ^= 0x5A;
    std::string last = good;
    last.back() ^= 0x01;
    for (const std::string& old : {good + std::string(5000, 'x'), good.substr(0, 100), std::string(), middle, last}) {
        m_dir.WriteFile("map/cache/map.bin", old);
        Start();
        EXPECT_EQ(m_dir.ReadFile("map/cache/map.bin"), good) << old.size();
    }
    // A file that holds what the start makes is read, not written again.
    const std::filesystem::path bin = m_dir / "map/cache/map.bin";
    const auto longAgo = std::filesystem::file_time_type::clock::now() - std::chrono::hours(48);
    std::filesystem::last_write_time(bin, longAgo);
    Start();
    EXPECT_EQ(std::filesystem::last_write_time(bin), longAgo);
    EXPECT_EQ(m_dir.ReadFile("map/cache/map.bin"), good);
}

TEST_F(MapCacheTest, DiagonalFlagsOfAnUpperLeftCorner) {
    SMicroMap m;
    m.rows = {"PPPPP", "PPPPP", "PPQQQ", "PPQQQ", "PPQQQ"};
    m.colours = {{'P', 0x0A0000}, {'Q', 0x140000}};
    m.maxProvinces = 3;
    m.definitions = "province;red;green;blue;x;x\r\n1;10;0;0;x;x\r\n2;20;0;0;x;x\r\n";
    m_micro = m;
    Write();
    CMap* map = CreateMapFromFolder(m_folder);
    CMapCache cache(*map);
    EXPECT_EQ(cache.GetDiagonalFlags(2, 2) & 0x0F, 2);
    EXPECT_EQ(cache.GetDiagonalFlags(1, 2) & 0x20, 0x20);
    const std::string file = m_dir.ReadFile("map/cache/map.bin");
    const size_t vertices = 6 * 6;
    EXPECT_EQ(static_cast<uint8_t>(file[file.size() - 8 - vertices + 2 * 6 + 2]), cache.GetDiagonalFlags(2, 2));
}

TEST_F(MapCacheTest, CoastalFlagsAndTheBuilderSteps) {
    Write();
    CMap* map = CreateMapFromFolder(m_folder);
    for (int32_t id = 0; id < 7; ++id) {
        EXPECT_FALSE(map->GetProvinceTemplate(id)->IsCoastal());
        EXPECT_FALSE(map->GetProvinceTemplate(id)->IsCoast());
    }
    EXPECT_FALSE(fs::exists(Path("cache/time")));
    ASSERT_FALSE(map->GetProvinceTemplate(1)->GetPixels().empty());
    CMapCache* cache = BuildHeadlessWorld(*map);
    EXPECT_EQ(GetMapCache(), cache);
    EXPECT_TRUE(map->GetProvinceTemplate(1)->IsCoastal());   // A touches S
    EXPECT_TRUE(map->GetProvinceTemplate(2)->IsCoastal());   // B touches T
    EXPECT_FALSE(map->GetProvinceTemplate(5)->IsCoastal());  // C is inland
    EXPECT_TRUE(map->GetProvinceTemplate(3)->IsCoast());
    EXPECT_TRUE(map->GetProvinceTemplate(4)->IsCoast());
    EXPECT_FALSE(map->GetProvinceTemplate(6)->IsCoast());    // U: sea all round
    EXPECT_FALSE(map->GetProvinceTemplate(6)->IsCoastal());
    // Build data released, time stamp written; the pixel lists stay until the
    // graphical map is created.
    EXPECT_FALSE(cache->HasNormals());
    EXPECT_TRUE(cache->GetRiverPoints().empty());
    EXPECT_TRUE(fs::exists(Path("cache/time")));
    for (int32_t id = 1; id < 7; ++id) EXPECT_FALSE(map->GetProvinceTemplate(id)->GetPixels().empty());
}

TEST_F(MapCacheTest, ADiagonalWaterPixelMakesTheLandCoastal) {
    SMicroMap m;
    m.rows = {"LLLLL", "LLLLL", "LLLLL", "LLLLL", "LLLLL"};
    m.terrainRows = {"11111", "11111", "11111", "11112", "11111"};
    m.colours = {{'L', 0x0A0000}};
    m.maxProvinces = 2;
    m.definitions = "province;red;green;blue;x;x\r\n1;10;0;0;x;x\r\n";
    m_micro = m;
    Write();
    EXPECT_TRUE(Start()->GetProvinceTemplate(1)->IsCoastal());
    m_micro.terrainRows = {"11111", "11111", "11111", "11111", "11111"};
    Write();
    EXPECT_FALSE(Start()->GetProvinceTemplate(1)->IsCoastal());
}

TEST_F(MapCacheTest, AMissingCacheFolderIsCreated) {
    Write();
    ASSERT_FALSE(fs::exists(Path("cache")));
    Start();
    EXPECT_TRUE(fs::is_directory(Path("cache")));
    for (const char* name : {"time", "map.bin", "navaldist.bin", "1-paths.bin", "6-paths.bin"})
        EXPECT_TRUE(fs::exists(Path(std::string("cache/") + name))) << name;
    EXPECT_FALSE(fs::exists(Path("cache/0-paths.bin")));
}

TEST_F(MapCacheTest, AnUnwritableCacheFolderIsLoggedOnceAndTheGameRunsFromMemory) {
    Write();
    // A file where the folder should be: nothing can be written below it,
    // whoever runs the test.
    m_dir.WriteFile("map/cache", "not a folder");
    CLogCapture capture;
    CMap* map = Start();
    ASSERT_TRUE(map->IsBuilt());
    EXPECT_EQ(LinesStartingWith(capture, LOG_ERROR, "File exception:\n").size(), 1u);
    EXPECT_TRUE(map->HasCacheWriteFailed());
    EXPECT_EQ(map->GetNavalDistance(1, 6).GetRaw(), 4828);
    const CProvinceTemplate* a = map->GetProvinceTemplate(1);
    EXPECT_EQ(a->GetNeighborPath(a->GetNeighborIndex(2)).points.size(), 5u);
    EXPECT_TRUE(map->GetProvinceTemplate(1)->IsCoastal());
    EXPECT_TRUE(fs::is_regular_file(Path("cache")));
}

TEST_F(MapCacheTest, AFailedCacheWriteLeavesNoTimeStamp) {
    Write();
    Start();
    ASSERT_TRUE(fs::exists(Path("cache/time")));
    // map.bin cannot be rewritten: a folder stands in its place.
    fs::remove(Path("cache/map.bin"));
    fs::create_directories(Path("cache/map.bin"));
    CLogCapture capture;
    Start();
    EXPECT_EQ(LinesStartingWith(capture, LOG_ERROR, "File exception:\n").size(), 1u);
    // The next start must not take the caches for fresh.
    EXPECT_FALSE(fs::exists(Path("cache/time")));
    EXPECT_TRUE(CreateMapFromFolder(m_folder)->AreCachesStale());
}

TEST_F(MapCacheTest, AModThatExtendsTheMapFolderKeepsAllItsCachesInItsOwnFolder) {
    // The game's map with its caches, then a mod extending the map folder
    // with its own positions file.
    m_folder = m_micro.Write(m_dir);
    m_dir.Enter();
    SetSystem(std::make_unique<CDiscFilesSystem>());
    CreateDirectorySettings();
    ASSERT_TRUE(Start()->IsBuilt());
    ASSERT_TRUE(fs::exists("map/cache/navaldist.bin")) << GetMap()->GetCacheFolder() << " " << fs::current_path();
    const std::string gameNaval = m_dir.ReadFile("map/cache/navaldist.bin");

    m_dir.WriteFile("mod/harbour.mod", "name = \"Harbour\"\r\nextend = map\r\n");
    m_dir.WriteFile("mod/harbour/map/positions.txt", "1 = { port = { x = 3.5 y = 4.0 } }\r\n");
    ASSERT_TRUE(GetDirectorySettings()->LoadMod("harbour"));
    DestroyHeadlessWorld();
    DestroyMap();
    CMap* map = CreateMap();
    ASSERT_TRUE(map->IsBuilt());
    EXPECT_EQ(map->GetCacheFolder(), "mod/harbour/map/cache");
    // The game's cache/time is fresh for the game, but the mod has none.
    EXPECT_TRUE(map->AreCachesStale());
    BuildHeadlessWorld(*map);
    for (const char* name : {"time", "map.bin", "navaldist.bin", "1-paths.bin"})
        EXPECT_TRUE(fs::exists(std::string("mod/harbour/map/cache/") + name)) << name;
    // Without B's port the mod has one naval index less: its own table.
    EXPECT_EQ(fs::file_size("mod/harbour/map/cache/navaldist.bin"), 4u * 4u * 4u);
    EXPECT_EQ(m_dir.ReadFile("map/cache/navaldist.bin"), gameNaval);
    DestroyHeadlessWorld();
    DestroyMap();
    DestroyDirectorySettings();
    ShutdownSystem();
}

TEST_F(MapCacheTest, AProvinceOnTheTopRowIsJudgedByItsOwnPixels) {
    // L's pixel mean lies on row 0, so its centre is moved to (1, 1); the
    // coast test still looks at L's own pixels: the water pixel at (4, 1)
    // touches none of them.
    SMicroMap m;
    m.rows = {"..LLL.", "......", "......"};
    m.terrainRows = {"111111", "111121", "111111"};
    m.colours = {{'L', 0x0A0000}};
    m.maxProvinces = 2;
    m.definitions = "province;red;green;blue;x;x\r\n1;10;0;0;x;x\r\n";
    m_micro = m;
    Write();
    EXPECT_TRUE(Start()->GetProvinceTemplate(1)->IsCoastal());  // (4, 0) touches (4, 1)
    m_micro.terrainRows = {"111111", "111111", "211111"};
    Write();
    EXPECT_FALSE(Start()->GetProvinceTemplate(1)->IsCoastal());
}

TEST_F(MapCacheTest, AWarmStartReadsMapBinBackAsTheBuildMakesIt) {
    WriteStairMap();
    Start();
    ASSERT_FALSE(GetMapCache()->WasRead());  // no map.bin yet
    StopMapAndWorld();

    CMap* map = CreateMapFromFolder(m_folder);
    ASSERT_TRUE(map->IsTerrainCacheCurrent());
    CMapCache read(*map);
    ASSERT_TRUE(read.WasRead());
    CMapCache built(*map);
    built.Build();
    // The fixture has something in every part.
    ASSERT_FALSE(built.GetRiverPoints().empty());
    int32_t flagged = 0, water = 0;
    for (int32_t y = 0; y <= map->GetHeight(); ++y)
        for (int32_t x = 0; x <= map->GetWidth(); ++x) flagged += built.GetDiagonalFlags(x, y) != 0;
    for (int32_t y = 0; y < map->GetHeight(); ++y)
        for (int32_t x = 0; x < map->GetWidth(); ++x) water += built.IsWaterPixel(x, y);
    ASSERT_GT(flagged, 0);
    ASSERT_GT(water, 0);

    EXPECT_EQ(read.GetRiverPoints(), built.GetRiverPoints());
    for (int32_t j = 0; j <= map->GetHeight(); ++j) {
        for (int32_t i = 0; i <= map->GetWidth(); ++i) {
            const float a = read.GetVertexHeight(i, j), b = built.GetVertexHeight(i, j);
            EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0) << i << "," << j;
            EXPECT_EQ(std::memcmp(&read.GetNormal(i, j), &built.GetNormal(i, j), 12), 0) << i << "," << j;
            EXPECT_EQ(read.GetDiagonalFlags(i, j), built.GetDiagonalFlags(i, j)) << i << "," << j;
        }
    }
    for (int32_t y = 0; y < map->GetHeight(); ++y)
        for (int32_t x = 0; x < map->GetWidth(); ++x) EXPECT_EQ(read.IsWaterPixel(x, y), built.IsWaterPixel(x, y));
    // Byte for byte what the build writes, hash included.
    const std::vector<uint8_t> encoded = built.Encode();
    EXPECT_EQ(read.Encode(), encoded);
    EXPECT_EQ(m_dir.ReadFile("map/cache/map.bin"), std::string(encoded.begin(), encoded.end()));
}

TEST_F(MapCacheTest, AWarmStartTakesItsTablesFromMapBinNotFromTheMap) {
    Write();
    WriteIndexBitmap("topology.bmp", [](int32_t, int32_t) { return uint8_t{40}; });
    Start();
    const float before = GetMapCache()->GetVertexHeight(3, 3);
    // Other heights in a topology file that the rule still finds older than
    // the stamp: the caches count as fresh, and the heights come from map.bin.
    WriteIndexBitmap("topology.bmp", [](int32_t, int32_t) { return uint8_t{90}; });
    TouchAfter(Path("topology.bmp"), Path("cache/time"), -std::chrono::seconds(60));
    CMap* map = Start();
    ASSERT_FALSE(map->AreCachesStale());
    EXPECT_TRUE(GetMapCache()->WasRead());
    EXPECT_EQ(GetMapCache()->GetVertexHeight(3, 3), before);
    EXPECT_NE(map->GetPixelHeight(3, 3), GetMapCache()->GetVertexHeight(3, 3));
    // Once the file is newer than the stamp, the tables are built from it.
    TouchAfter(Path("topology.bmp"), Path("cache/time"), std::chrono::seconds(5));
    map = Start();
    EXPECT_FALSE(GetMapCache()->WasRead());
    EXPECT_EQ(GetMapCache()->GetVertexHeight(3, 3), map->GetPixelHeight(3, 3));
}

TEST_F(MapCacheTest, ARiverBitmapNewerThanTheStampBuildsMapBinAgain) {
    Write();
    Start();
    const std::string before = m_dir.ReadFile("map/cache/map.bin");
    // Rivers are no source of the rule, but map.bin holds their points.
    WriteIndexBitmap("rivers.bmp", [](int32_t x, int32_t y) { return static_cast<uint8_t>(x == 5 && y == 2 ? 0 : 255); });
    // All in the past, so that the stamp the next start writes is newer than
    // the rivers: the sources, then the stamp, then the rivers.
    const auto now = fs::file_time_type::clock::now();
    for (const auto& entry : fs::directory_iterator(m_folder)) {
        if (entry.is_regular_file()) fs::last_write_time(entry.path(), now - std::chrono::seconds(30));
    }
    fs::last_write_time(Path("cache/time"), now - std::chrono::seconds(20));
    fs::last_write_time(Path("rivers.bmp"), now - std::chrono::seconds(10));
    CMap* map = Start();
    EXPECT_FALSE(map->AreCachesStale());
    EXPECT_FALSE(GetMapCache()->WasRead());
    const std::string after = m_dir.ReadFile("map/cache/map.bin");
    EXPECT_EQ(after.size(), before.size() + 8);
    const int32_t vertices = 9 * 8;
    EXPECT_EQ(ReadLittleI32(reinterpret_cast<const uint8_t*>(after.data()) + 28 + 16 * vertices), 1);
    // The new stamp is newer than the rivers: the next start reads it back.
    Start();
    EXPECT_TRUE(GetMapCache()->WasRead());
    EXPECT_EQ(m_dir.ReadFile("map/cache/map.bin"), after);
}

TEST_F(MapCacheTest, ADamagedMapBinIsNeverTrustedButBuiltAgain) {
    WriteStairMap();
    Start();
    const std::string good = m_dir.ReadFile("map/cache/map.bin");
    const size_t vertices = 9 * 8;
    const size_t normals = 28 + 4 * vertices;
    const size_t count = normals + 12 * vertices;
    const size_t rivers = ReadLittleU32(reinterpret_cast<const uint8_t*>(good.data()) + count);
    ASSERT_GT(rivers, 0u);
    const size_t flags = count + 4 + 8 * rivers;
    ASSERT_EQ(good.size(), flags + vertices + 8);
    auto put = [](std::string bytes, size_t at, uint32_t value) {
        WriteLittleU32(reinterpret_cast<uint8_t*>(bytes.data()) + at, value);
        return bytes;
    };
    auto flip = [](std::string bytes, size_t at) {
        bytes[at] = static_cast<char>(bytes[at] ^ 0x10);
        return bytes;
    };
    struct SCase {
        const char* name;
        std::string bytes;
        const char* reason;
    };
    const SCase cases[] = {
        {"empty", std::string(), "too short"},
        {"the header alone", good.substr(0, 24), "too short"},
        {"the last byte cut", good.substr(0, good.size() - 1), "river points"},
        {"a byte too many", good + "x", "river points"},
        {"another kind of file", flip(good, 0), "no terrain cache"},
        {"the version before", put(good, 16, 3), "version 2.3"},
        {"heights of another map", put(good, 20, static_cast<uint32_t>(4 * (vertices + 9))), "another map size"},
        {"normals of another map", put(good, normals - 4, static_cast<uint32_t>(12 * (vertices - 9))), "another map size"},
        {"more river points than pixels", put(good, count, 57), "river points"},
        {"a river point off the map", put(good, count + 4, 8), "river point"},
        {"river points out of order", put(good, count + 16, 0), "river point"},
        {"a height changed", flip(good, 24 + 4 * 20 + 1), "hash"},
        {"a normal changed", flip(good, normals + 12 * 30 + 2), "hash"},
        {"a flag changed", flip(good, flags + 30), "hash"},
        {"the hash changed", flip(good, good.size() - 3), "hash"},
    };
    for (const SCase& c : cases) {
        m_dir.WriteFile("map/cache/map.bin", c.bytes);
        CLogCapture capture;
        Start();
        EXPECT_FALSE(GetMapCache()->WasRead()) << c.name;
        const std::vector<std::string> lines = LinesStartingWith(capture, LOG_ERROR, "The terrain cache ");
        ASSERT_EQ(lines.size(), 1u) << c.name;
        EXPECT_NE(lines[0].find(c.reason), std::string::npos) << c.name << ": " << lines[0];
        EXPECT_EQ(m_dir.ReadFile("map/cache/map.bin"), good) << c.name;
    }
    // Built again, the file is read back at the next start without a word.
    CLogCapture capture;
    Start();
    EXPECT_TRUE(GetMapCache()->WasRead());
    EXPECT_TRUE(ChannelLines(capture, LOG_ERROR).empty());
}

TEST_F(MapCacheTest, AMapBinOfSeveralHashBlocksIsReadBackWhole) {
    // Over a megabyte: the hash covers the file in blocks.
    SMicroMap m;
    m.rows.assign(220, std::string(320, 'A'));
    m.colours = {{'A', 0x0A0000}};
    m.maxProvinces = 2;
    m.definitions = "province;red;green;blue;x;x\r\n1;10;0;0;x;x\r\n";
    m.topology = 30;
    m_micro = m;
    Write();
    Start();
    const std::string good = m_dir.ReadFile("map/cache/map.bin");
    ASSERT_GT(good.size(), size_t(1) << 20);
    Start();
    EXPECT_TRUE(GetMapCache()->WasRead());
    // A byte changed in the second block is found as well as one in the first.
    for (const size_t at : {size_t(100), (size_t(1) << 20) + 100}) {
        std::string damaged = good;
        damaged[at] = static_cast<char>(damaged[at] ^ 0x01);
        m_dir.WriteFile("map/cache/map.bin", damaged);
        CLogCapture capture;
        Start();
        EXPECT_FALSE(GetMapCache()->WasRead()) << at;
        EXPECT_EQ(m_dir.ReadFile("map/cache/map.bin"), good) << at;
    }
}
