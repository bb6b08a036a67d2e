// Tracing a river of the river bitmap from its source: the neighbour order,
// the corner dropped on a bend over land, the water end's extra point, a
// junction (only one not yet visited), and a ring that cannot hold a trace.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Bitmap.h"
#include "map/Map.h"
#include "map/RiverTrace.h"
#include "source/map/MicroMap.h"
#include "support/TempDir.h"

namespace {

// Rivers by letter: '.' none, 'S' source, 'J' junction, '2' .. '9' and 'a'
// .. 'c' body values 2 .. 12. Land is terrain 1, 'w' in the terrain rows water.
struct SRiverMap {
    std::vector<std::string> rivers;
    std::vector<std::string> water;  // 'w' water, anything else land
};

uint8_t RiverValue(char c) {
    if (c == 'S') return 0;
    if (c == 'J') return 1;
    if (c >= '2' && c <= '9') return static_cast<uint8_t>(c - '0');
    if (c >= 'a' && c <= 'c') return static_cast<uint8_t>(10 + c - 'a');
    return 255;
}

CMap* BuildRiverMap(const TempDir& dir, const SRiverMap& layout) {
    SMicroMap m;
    const int32_t height = static_cast<int32_t>(layout.rivers.size());
    const int32_t width = static_cast<int32_t>(layout.rivers[0].size());
    for (int32_t y = 0; y < height; ++y) {
        std::string row, terrain;
        for (int32_t x = 0; x < width; ++x) {
            const bool water = layout.water[static_cast<size_t>(y)][static_cast<size_t>(x)] == 'w';
            row += water ? 'W' : 'L';
            terrain += water ? '2' : '1';
        }
        m.rows.push_back(row);
        m.terrainRows.push_back(terrain);
    }
    m.NameProvinces("LW");
    m.maxProvinces = 3;
    m.seaStarts = "2";
    const std::string folder = m.Write(dir);
    CBitmap rivers(width, height, 8);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            rivers.SetIndex(x, y, RiverValue(layout.rivers[static_cast<size_t>(y)][static_cast<size_t>(x)]));
    const std::vector<uint8_t> bytes = rivers.SaveToBytes();
    dir.WriteFile("map/rivers.bmp", std::string(bytes.begin(), bytes.end()));
    return CreateMapFromFolder(folder);
}

class RiverTraceTest : public ::testing::Test {
protected:
    void TearDown() override { DestroyMap(); }
    TempDir m_dir;
};

}  // namespace

TEST_F(RiverTraceTest, TracesFromTheSourceByTheNeighbourRules) {
    struct SCase {
        const char* name;
        SRiverMap layout;
        SPixel source;
        ERiverEnd end;
        std::vector<SRiverPoint> points;
    };
    const std::vector<std::string> allLand = {"......", "......", "......", "......"};
    const SCase cases[] = {
        // No river pixel beside the source: one point, no move, no extra.
        {"one point", {{"......", ".S....", "......", "......"}, allLand}, {1, 1}, ERiverEnd::Land, {{1, 1, 1}}},
        // Along x into the sea: the first water pixel ends it, one more
        // point beyond in the same direction.
        {"sea end",
         {{"......", "S234..", "......", "......"}, {"....ww", "...www", "....ww", "....ww"}},
         {0, 1},
         ERiverEnd::Water,
         {{0, 1, 1}, {1, 1, 0}, {2, 1, 1}, {3, 1, 2}, {4, 1, 2}}},
        // A bend from x to y over land drops the corner pixel (2, 1); the
        // land end still gets its extra point. The way back is never taken.
        {"bend",
         {{"......", "S23...", "..4...", "..5...."}, allLand},
         {0, 1},
         ERiverEnd::Land,
         {{0, 1, 1}, {1, 1, 0}, {2, 2, 2}, {2, 3, 3}, {2, 4, 3}}},
        // A tributary ends at a junction not yet visited: the junction and
        // the pixel beyond it (the other river's body), at the last width.
        {"unvisited junction",
         {{"..7...", "S3J8..", "..9...", "......"}, allLand},
         {0, 1},
         ERiverEnd::Junction,
         {{0, 1, 1}, {1, 1, 1}, {2, 1, 1}, {3, 1, 1}}},
    };
    for (const SCase& c : cases) {
        TempDir dir;
        CMap* map = BuildRiverMap(dir, c.layout);
        ASSERT_TRUE(map && map->IsBuilt()) << c.name;
        CRiverVisits visited(map->GetWidth(), map->GetHeight());
        visited.Add(c.source.x, c.source.y);
        std::vector<SRiverPoint> river{{c.source.x, c.source.y, 1}};
        EXPECT_EQ(TraceRiver(*map, river, visited), c.end) << c.name;
        EXPECT_EQ(river, c.points) << c.name;
        DestroyMap();
    }
}

TEST_F(RiverTraceTest, AVisitedJunctionIsPassedByAndARingStopsTheTrace) {
    CMap* map = BuildRiverMap(m_dir, {{"..7...", "S3J8..", "..9...", "......"}, {"......", "......", "......", "......"}});
    ASSERT_TRUE(map && map->IsBuilt());
    CRiverVisits visited(map->GetWidth(), map->GetHeight());
    visited.Add(2, 1);
    std::vector<SRiverPoint> river{{0, 1, 1}};
    EXPECT_EQ(TraceRiver(*map, river, visited), ERiverEnd::Land);
    EXPECT_EQ(river, (std::vector<SRiverPoint>{{0, 1, 1}, {1, 1, 1}, {2, 1, 1}}));
    DestroyMap();

    // Four body pixels in a square lead round and round; the trace stops
    // before it comes back to a pixel of its own.
    TempDir dir;
    map = BuildRiverMap(dir, {{"......", "S22...", ".22...", "......"}, {"......", "......", "......", "......"}});
    ASSERT_TRUE(map && map->IsBuilt());
    CRiverVisits again(map->GetWidth(), map->GetHeight());
    river = {{0, 1, 1}};
    EXPECT_EQ(TraceRiver(*map, river, again), ERiverEnd::Land);
    EXPECT_LE(river.size(), 6u);
}
