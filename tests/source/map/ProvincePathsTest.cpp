// Neighbour paths, their cache files, path costs and river crossings, and the
// naval distances on a small harbour map:
//
//   y0  ########        black border
//   y1  CCCCCCCC        C (5) land, inland
//   y2  AAAABBBB        A (1), B (2) land
//   y3  AAAABBBB
//   y4  SSSSTTTT        S (3), T (4) sea
//   y5  SSSSTTTT
//   y6  UUUUUUUU        U (6) open sea away from land
//
// A's port lies at (3.5, 4.0) (in S), B's at (4.0, 4.0) (in T). Naval
// indices: A 0, B 1, S 2, T 3, U 4.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "core/Bitmap.h"
#include "core/LittleEndian.h"
#include "map/Map.h"
#include "map/MapCache.h"
#include "map/MapWorkers.h"
#include "map/ProvincePaths.h"
#include "map/ProvinceTemplate.h"
#include "map/WorldBuilder.h"
#include "military/PathFind.h"
#include "source/map/MicroMap.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "system/Log.h"

namespace fs = std::filesystem;

namespace {

std::vector<SPixel> Points(std::initializer_list<std::pair<int32_t, int32_t>> list) {
    std::vector<SPixel> out;
    for (const auto& [x, y] : list) out.push_back({x, y});
    return out;
}

const SNeighborPath& PathTo(const CMap& map, int32_t from, int32_t to) {
    const CProvinceTemplate* t = map.GetProvinceTemplate(from);
    return t->GetNeighborPath(t->GetNeighborIndex(to));
}

class ProvincePathsTest : public ::testing::Test {
protected:
    void TearDown() override {
        DestroyHeadlessWorld();
        DestroyMap();
        SetMapWorkerCount(0);
    }

    CMap* Build() {
        m_folder = m_micro.Write(m_dir);
        return CreateMapFromFolder(m_folder);
    }

    std::string CacheFile(const std::string& name) const { return m_folder + "/cache/" + name; }

    TempDir m_dir;
    SMicroMap m_micro = HarbourMap();
    std::string m_folder;
};

}  // namespace

TEST_F(ProvincePathsTest, NeighbourRecordsFollowTheScanOrder) {
    CMap* map = Build();
    ASSERT_TRUE(map->IsBuilt());
    auto ids = [map](int32_t id) {
        std::vector<int32_t> out;
        for (const SNeighbor& n : map->GetProvinceTemplate(id)->GetNeighbors()) out.push_back(n.id);
        return out;
    };
    // x wraps: A's first pixel meets B across the seam.
    EXPECT_EQ(ids(1), (std::vector<int32_t>{2, 5, 3}));
    EXPECT_EQ(ids(3), (std::vector<int32_t>{1, 4, 6}));
    EXPECT_EQ(ids(6), (std::vector<int32_t>{3, 4}));
    EXPECT_EQ(map->GetNavalCount(), 5);
}

TEST_F(ProvincePathsTest, PathsRunFromStartToGoalAndLandToSeaStartsAtThePort) {
    CMap* map = Build();
    // Land to land: unit position to unit position.
    EXPECT_EQ(PathTo(*map, 1, 2).points, Points({{1, 2}, {2, 2}, {3, 2}, {4, 2}, {5, 2}}));
    // The diagonal step is the cheapest first move.
    EXPECT_EQ(PathTo(*map, 1, 5).points, Points({{1, 2}, {2, 1}, {3, 1}}));
    // Land to sea: from the truncated port position, over sea pixels.
    EXPECT_EQ(PathTo(*map, 1, 3).points, Points({{3, 4}, {2, 4}, {1, 4}}));
    // Sea to land: to the land province's port position.
    EXPECT_EQ(PathTo(*map, 3, 1).points, Points({{1, 4}, {2, 4}, {3, 4}}));
    // Costs: the terrain movement costs (1.0 each) of every point.
    EXPECT_EQ(PathTo(*map, 1, 2).cost.GetRaw(), 5000);
    EXPECT_EQ(PathTo(*map, 1, 3).cost.GetRaw(), 3000);
}

TEST_F(ProvincePathsTest, ARiverPixelOfAnotherProvinceMakesALandRecordARiver) {
    m_folder = m_micro.Write(m_dir);
    CBitmap rivers(8, 7, 8);
    for (int32_t y = 0; y < 7; ++y)
        for (int32_t x = 0; x < 8; ++x) rivers.SetIndex(x, y, 255);
    rivers.SetIndex(4, 2, 3);  // on B, on A's path to B
    rivers.SetIndex(2, 2, 3);  // on A itself: not a crossing for A
    const std::vector<uint8_t> bytes = rivers.SaveToBytes();
    m_dir.WriteFile("map/rivers.bmp", std::string(bytes.begin(), bytes.end()));
    CMap* map = CreateMapFromFolder(m_folder);
    const CProvinceTemplate* a = map->GetProvinceTemplate(1);
    EXPECT_EQ(a->GetNeighborEntry(a->GetNeighborIndex(2)).kind, NEIGHBOR_RIVER);
    EXPECT_EQ(a->GetNeighborEntry(a->GetNeighborIndex(5)).kind, NEIGHBOR_LAND);
    const CProvinceTemplate* b = map->GetProvinceTemplate(2);
    // B's path to A crosses (2, 2) of A.
    EXPECT_EQ(b->GetNeighborEntry(b->GetNeighborIndex(1)).kind, NEIGHBOR_RIVER);
}

TEST_F(ProvincePathsTest, TheCacheFileHoldsCountsAndPointsPerNeighbour) {
    CMap* map = Build();
    const CProvinceTemplate* s = map->GetProvinceTemplate(3);
    const std::string bytes = m_dir.ReadFile("map/cache/3-paths.bin");
    size_t expected = 0;
    for (int32_t i = 0; i < s->GetNumNeighbors(); ++i) expected += 4 + 8 * s->GetNeighborPath(i).points.size();
    ASSERT_EQ(bytes.size(), expected);
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    // First record: the path to A, three points from (1, 4).
    EXPECT_EQ(ReadLittleI32(data), 3);
    EXPECT_EQ(ReadLittleI32(data + 4), 1);
    EXPECT_EQ(ReadLittleI32(data + 8), 4);
    std::vector<SNeighborPath> read;
    ASSERT_TRUE(ReadPathCacheFile(CacheFile("3-paths.bin"), s->GetNumNeighbors(), 8, 7, read));
    for (int32_t i = 0; i < s->GetNumNeighbors(); ++i) EXPECT_EQ(read[i].points, s->GetNeighborPath(i).points);
}

TEST_F(ProvincePathsTest, APathCacheThatDoesNotFitIsSearchedAgain) {
    Build();
    BuildHeadlessWorld(*GetMap());
    const std::string good = m_dir.ReadFile("map/cache/1-paths.bin");
    std::string withTrailingByte = good + "x";
    std::string badPoint = good;
    WriteLittleU32(reinterpret_cast<uint8_t*>(badPoint.data()) + 4, 99);  // x beyond the map
    std::string shortCount = good;
    WriteLittleU32(reinterpret_cast<uint8_t*>(shortCount.data()), 1000);
    std::string jump = good;
    WriteLittleU32(reinterpret_cast<uint8_t*>(jump.data()) + 12, 5);  // second point five pixels away
    for (const std::string& broken : {withTrailingByte, badPoint, shortCount, jump, std::string()}) {
        DestroyHeadlessWorld();
        DestroyMap();
        m_dir.WriteFile("map/cache/1-paths.bin", broken);
        const int64_t before = GetPixelPathSearchCount();
        CLogCapture capture;
        CMap* map = CreateMapFromFolder(m_folder);
        ASSERT_FALSE(map->AreCachesStale());
        // Only the three neighbours of province 1 were searched again.
        EXPECT_EQ(GetPixelPathSearchCount() - before, 3);
        EXPECT_EQ(PathTo(*map, 1, 2).points, Points({{1, 2}, {2, 2}, {3, 2}, {4, 2}, {5, 2}}));
        EXPECT_EQ(m_dir.ReadFile("map/cache/1-paths.bin"), good);
        BuildHeadlessWorld(*map);
    }
}

TEST_F(ProvincePathsTest, OnlyTouchedVisitedBytesAreCleared) {
    CPixelPathSearch search(100, 50);
    search.Allocate();
    search.MarkVisited(3, 4);
    search.MarkVisited(99, 49);
    search.MarkVisited(3, 4);
    EXPECT_TRUE(search.IsVisited(99, 49));
    search.Reset();
    EXPECT_EQ(search.GetLastResetCount(), 2u);
    EXPECT_TRUE(search.IsClear());
}

TEST_F(ProvincePathsTest, NavalDistancesFollowTheSeaPaths) {
    CMap* map = Build();
    // A and S: one step, the distance of their centres (1, 2) and (1, 4).
    EXPECT_EQ(map->GetNavalDistance(1, 3).GetRaw(), 2000);
    // A to U goes through S: 2 + sqrt(8) (each leg rounded to thousandths).
    EXPECT_EQ(map->GetNavalDistance(1, 6).GetRaw(), 4828);
    EXPECT_EQ(map->GetNavalDistance(6, 1).GetRaw(), 4828);
    // Ports next to each other are reached over land.
    EXPECT_EQ(map->GetNavalDistance(1, 2).GetRaw(), 4000);
    EXPECT_EQ(map->GetNavalDistance(3, 3).GetRaw(), 0);
    // C has no naval index.
    for (int32_t id = 0; id < 7; ++id) EXPECT_EQ(map->GetNavalDistance(5, id).GetRaw(), 0) << id;
    const std::vector<float>& table = map->GetNavalDistanceTable();
    ASSERT_EQ(table.size(), 25u);
    for (int32_t r = 0; r < 5; ++r)
        for (int32_t c = 0; c < 5; ++c) EXPECT_EQ(table[r * 5 + c], table[c * 5 + r]);
    EXPECT_EQ(fs::file_size(CacheFile("navaldist.bin")), 5u * 5u * 4u);
}

TEST_F(ProvincePathsTest, ANavalTableOfTheWrongSizeIsRecomputed) {
    Build();
    BuildHeadlessWorld(*GetMap());
    const std::string good = m_dir.ReadFile("map/cache/navaldist.bin");
    ASSERT_EQ(good.size(), 100u);
    for (const std::string& broken : {good + std::string(4, '\0'), good.substr(0, 96), std::string()}) {
        DestroyHeadlessWorld();
        DestroyMap();
        m_dir.WriteFile("map/cache/navaldist.bin", broken);
        const int64_t before = CPathFind::GetSeaSearchCount();
        CLogCapture capture;
        CMap* map = CreateMapFromFolder(m_folder);
        ASSERT_FALSE(map->AreCachesStale());
        EXPECT_GT(CPathFind::GetSeaSearchCount(), before);
        EXPECT_EQ(LinesStartingWith(capture, LOG_ERROR, "File exception:\n").size(), 1u);
        EXPECT_EQ(map->GetNavalDistance(1, 6).GetRaw(), 4828);
        EXPECT_EQ(m_dir.ReadFile("map/cache/navaldist.bin"), good);
        BuildHeadlessWorld(*map);
    }
}

TEST_F(ProvincePathsTest, APortOnALakeHasNoSeaRoutes) {
    // S becomes a lake (continent "lake"): no naval index, and no sea route
    // crosses it. A's port opens on it.
    m_micro.continents = "lake = { 3 }\r\n";
    CMap* map = Build();
    ASSERT_TRUE(map->GetProvinceTemplate(3)->IsLake());
    EXPECT_EQ(map->GetProvinceTemplate(3)->GetNavalIndex(), -1);
    EXPECT_GE(map->GetProvinceTemplate(1)->GetNavalIndex(), 0);
    EXPECT_EQ(map->GetNavalDistance(1, 4).GetRaw(), 0);
    EXPECT_EQ(map->GetNavalDistance(1, 6).GetRaw(), 0);
    EXPECT_EQ(map->GetNavalDistance(1, 1).GetRaw(), 0);
    // B still reaches U through T.
    EXPECT_GT(map->GetNavalDistance(2, 6).GetRaw(), 0);
}

TEST_F(ProvincePathsTest, APixelWithoutTerrainIsLoggedOnceAndAvoided) {
    // (2, 2) of A has a terrain index no type claims: the search goes round it.
    m_micro.terrainRows = {"11111111", "11111111", "11911111", "11111111", "22222222", "22222222", "22222222"};
    CLogCapture capture;
    CMap* map = Build();
    EXPECT_EQ(LinesStartingWith(capture, LOG_ERROR, "WARNING: Pixel without terrain found at "),
              std::vector<std::string>{"WARNING: Pixel without terrain found at 2 2\n"});
    for (const SPixel& p : PathTo(*map, 1, 2).points) EXPECT_FALSE(p.x == 2 && p.y == 2);
    EXPECT_EQ(PathTo(*map, 1, 2).points.front(), (SPixel{1, 2}));
    EXPECT_EQ(PathTo(*map, 1, 2).points.back(), (SPixel{5, 2}));
}

TEST_F(ProvincePathsTest, ProvinceZeroTakesNoPartInAdjacencyOrPaths) {
    // The colour of C is missing from the definitions: its pixels belong to
    // province 0, which neither gets nor gives neighbour records.
    m_micro.definitions = "province;red;green;blue;x;x\r\n";
    for (int32_t id = 1; id <= 4; ++id) m_micro.definitions += std::to_string(id) + ";" + std::to_string(id * 10) + ";0;0;x;x\r\n";
    m_micro.definitions += "5;99;0;0;x;x\r\n6;60;0;0;x;x\r\n";
    CLogCapture capture;
    CMap* map = Build();
    EXPECT_EQ(map->GetProvinceTemplate(0)->GetNumNeighbors(), 0);
    for (int32_t id = 1; id < 7; ++id) EXPECT_FALSE(map->GetProvinceTemplate(id)->IsNeighbor(0)) << id;
    EXPECT_EQ(LinesStartingWith(capture, LOG_SETUP, "Adjacencies for 0 "),
              std::vector<std::string>{"Adjacencies for 0 ==> NONE\n"});
    EXPECT_FALSE(fs::exists(CacheFile("0-paths.bin")));
}

TEST_F(ProvincePathsTest, PixelsWithoutTerrainAreLoggedAsOneWorkerLogsThem) {
    // Pixels no terrain type claims in A, B and C, met by the searches of
    // several provinces.
    m_micro.terrainRows = {"11111111", "11911191", "19119111", "11111111", "22222222", "22222222", "22222222"};
    m_folder = m_micro.Write(m_dir);
    auto errors = [this](int32_t workers) {
        SetMapWorkerCount(workers);
        std::filesystem::remove_all(m_folder + "/cache");
        CLogCapture capture;
        CreateMapFromFolder(m_folder);
        return LinesStartingWith(capture, LOG_ERROR, "WARNING: Pixel without terrain found at ");
    };
    const std::vector<std::string> one = errors(1);
    ASSERT_GE(one.size(), 2u);
    std::set<std::string> distinct(one.begin(), one.end());
    EXPECT_EQ(distinct.size(), one.size());
    EXPECT_EQ(errors(4), one);
}

// Every naval table is the one a single worker fills, also where a sea route
// has the length 0 and so leaves its pair to be searched again: the ring R
// and the sea M inside it share their centre.
TEST_F(ProvincePathsTest, NavalDistancesAreTheSameOnAnyNumberOfWorkers) {
    SMicroMap ring;
    ring.rows = {"RRRRRRRSSS", "RMMMMMRSSS", "RMMMMMRSSS", "RMMMMMRSSS", "RRRRRRRSSS"};
    ring.colours = {{'M', 0x0A0000}, {'R', 0x140000}, {'S', 0x1E0000}};
    ring.maxProvinces = 4;
    ring.seaStarts = "1 2 3";
    ring.definitions = "province;red;green;blue;x;x\r\n1;10;0;0;x;x\r\n2;20;0;0;x;x\r\n3;30;0;0;x;x\r\n";
    for (const SMicroMap& micro : {HarbourMap(), ring}) {
        TempDir dir;
        CMap* map = CreateMapFromFolder(micro.Write(dir));
        SetMapWorkerCount(1);
        int64_t before = CPathFind::GetSeaSearchCount();
        map->ComputeNavalDistances();
        const int64_t searches = CPathFind::GetSeaSearchCount() - before;
        const std::vector<float> one = map->GetNavalDistanceTable();
        ASSERT_FALSE(one.empty());
        for (int32_t workers : {2, 4}) {
            SetMapWorkerCount(workers);
            before = CPathFind::GetSeaSearchCount();
            map->ComputeNavalDistances();
            EXPECT_EQ(map->GetNavalDistanceTable(), one) << workers;
            // Searches worked out ahead may go unused, but none that the table
            // needs is left out (in the ring: R to M, which M's row leaves 0).
            EXPECT_GE(CPathFind::GetSeaSearchCount() - before, searches) << workers;
        }
    }
    // M and R: no distance between them; S is reached through R.
    CMap* map = CreateMapFromFolder(ring.Write(m_dir));
    EXPECT_EQ(map->GetNavalDistance(1, 2).GetRaw(), 0);
    EXPECT_GT(map->GetNavalDistance(1, 3).GetRaw(), 0);
    EXPECT_EQ(map->GetNavalDistance(1, 3).GetRaw(), map->GetNavalDistance(2, 3).GetRaw());
}

TEST_F(ProvincePathsTest, ARiverMouthInTheWaterIsNoCrossingBetweenLands) {
    // A and B meet only at the bottom row, 250 rows below their centres (C
    // stands between them across the seam); a step into the sea S between
    // them costs less than that detour, so A's
    // path to B crosses S, whose pixels a river's mouth reaches. Only a river
    // pixel on B's land (column 3) makes the record a river.
    constexpr int32_t kRows = 500;
    SMicroMap m;
    for (int32_t y = 0; y < kRows; ++y) {
        m.rows.push_back(y + 1 < kRows ? "AASBBC" : "AAABBC");
        m.terrainRows.push_back(y + 1 < kRows ? "112111" : "111111");
    }
    m.NameProvinces("ABSC");
    m.maxProvinces = 5;
    m.seaStarts = "3";
    for (const bool landPixel : {false, true}) {
        TempDir dir;
        const std::string folder = m.Write(dir);
        CBitmap rivers(6, kRows, 8);
        for (int32_t y = 0; y < kRows; ++y) {
            for (int32_t x = 0; x < 6; ++x) rivers.SetIndex(x, y, 255);
            rivers.SetIndex(2, y, 12);
            if (landPixel) rivers.SetIndex(3, y, 11);
        }
        const std::vector<uint8_t> bytes = rivers.SaveToBytes();
        dir.WriteFile("map/rivers.bmp", std::string(bytes.begin(), bytes.end()));
        CMap* map = CreateMapFromFolder(folder);
        const CProvinceTemplate* a = map->GetProvinceTemplate(1);
        const SNeighborPath& path = a->GetNeighborPath(a->GetNeighborIndex(2));
        EXPECT_TRUE(std::any_of(path.points.begin(), path.points.end(), [](const SPixel& p) { return p.x == 2; }));
        EXPECT_EQ(a->GetNeighborEntry(a->GetNeighborIndex(2)).kind, landPixel ? NEIGHBOR_RIVER : NEIGHBOR_LAND)
            << landPixel;
        DestroyMap();
    }
}
