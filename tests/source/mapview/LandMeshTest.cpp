// The land mesh of a block: the quads of the diagonal cuts and of the
// neighbours' halves, the land vertex (corners from the wrapping corner grid,
// edge tile, province texel), the three index families, sea-only blocks,
// the growing buckets, and blocks beyond the old fixed limits.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <set>

#include "map/Map.h"
#include "map/MapCache.h"
#include "map/ProvinceTemplate.h"
#include "mapview/ProvinceMapEntry.h"
#include "source/mapview/GroundWorldFixture.h"
#include "support/LogCapture.h"

namespace {

// Provinces by letter with ids from 1, land unless listed as sea; colours
// (0, id, 0) so that more than 25 provinces fit.
SMicroMap LandFiles(const std::string& letters, const std::string& seaLetters = "") {
    SMicroMap m = LetterProvinces(letters, seaLetters);
    m.terrainDefinitions = "plains = { color = { 1 } movement_cost = 1.0 }\r\n"
                           "ocean = { color = { 2 } movement_cost = 1.0 is_water = yes }\r\n"
                           "hills = { color = { 3 } movement_cost = 1.0 }\r\n";
    return m;
}

std::vector<std::string> Fill(const std::vector<std::string>& rows, char terrain) {
    std::vector<std::string> out;
    for (const std::string& row : rows) out.push_back(std::string(row.size(), terrain));
    return out;
}

// A province pixel whose corner flags cut a corner draws the rest of its
// square; the neighbour across the cut fills the cut half from its own side.
TEST(LandMeshTest, DiagonalCutsAndTheNeighboursHalves) {
    struct SQuadCase {
        int32_t id;
        SPixel pixel;
        const char* corners;
    };
    struct SCase {
        const char* name;
        std::vector<std::string> rows;
        // Flag bytes that make the cuts.
        std::vector<std::pair<SPixel, uint8_t>> flags;
        std::vector<SQuadCase> cut;
    };
    const SCase cases[] = {
        // Q's corner pixel (2, 2) under P's corner: bit 2 on it (its north-west
        // corner cut), bit 32 on P's pixel west of it.
        {"bit 2 and bit 32",
         {"PPPPP", "PPPPP", "PPQQQ", "PPQQQ", "PPQQQ"},
         {{{2, 2}, 2}, {{1, 2}, 0x20}},
         {{2, {2, 2}, "CDBB"}, {1, {2, 2}, "ACBB"}}},
        // P's pixel (2, 2) with Q east and south of it: bit 1 (its south-east
        // corner cut), bit 16 on Q's pixel east of it; and at column 0 the
        // bit 2 / bit 32 pair again.
        {"bit 1 and bit 16",
         {"PPPQQ", "PPPQQ", "PPPQQ", "PQQQQ", "PQQQQ"},
         {{{2, 2}, 1}, {{3, 2}, 0x10}, {{1, 3}, 2}, {{0, 3}, 0x20}},
         {{1, {2, 2}, "ACBB"}, {2, {2, 2}, "CDBB"}, {2, {1, 3}, "CDBB"}, {1, {1, 3}, "ACBB"}}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        CGroundWorld world(c.rows, Fill(c.rows, '1'), LandFiles("PQ"));
        for (const auto& [pixel, bits] : c.flags)
            ASSERT_EQ(GetMapCache()->GetDiagonalFlags(pixel.x, pixel.y) & bits, bits) << pixel.x << "," << pixel.y;
        const std::vector<SLandQuadView> quads = ReadLandQuads(world.Manager(), 0);
        // One quad per pixel, and one for each neighbour's half.
        ASSERT_EQ(quads.size(), 25u + c.cut.size() / 2);
        std::map<std::pair<int32_t, std::pair<int32_t, int32_t>>, std::string> drawn;
        for (const SLandQuadView& quad : quads) {
            const auto key = std::make_pair(quad.id, std::make_pair(quad.pixel.x, quad.pixel.y));
            ASSERT_EQ(drawn.count(key), 0u) << "two quads of " << quad.id << " at " << quad.pixel.x << "," << quad.pixel.y;
            drawn[key] = quad.corners;
        }
        for (const SQuadCase& q : c.cut)
            EXPECT_EQ(drawn[std::make_pair(q.id, std::make_pair(q.pixel.x, q.pixel.y))], q.corners)
                << q.id << " at " << q.pixel.x << "," << q.pixel.y;
        int32_t whole = 0;
        for (const auto& [key, corners] : drawn) whole += corners == "ACDB";
        EXPECT_EQ(whole, 25 - static_cast<int32_t>(c.cut.size()) / 2);
    }
}

// Each vertex: its corner of the pixel relative to the block's centre at the
// corner grid's height with its normal (column -1 is the map's last column,
// row -1 its first row), the corner of the pixel's edge tile (column mask AND
// 3, row mask >> 2, A at (umin, vmax)), and the province's texel.
TEST(LandMeshTest, VerticesTakeTheWrappedCornersTheEdgeTileAndTheProvinceTexel) {
    // P everywhere; hills in column 3 give P's pixels west of it an east edge.
    const std::vector<std::string> rows = {"PPPPPP", "PPPPPP", "PPPPPP", "PPPPPP"};
    const std::vector<std::string> terrain = {"111311", "111311", "111311", "111311"};
    CGroundWorld world(rows, terrain, LandFiles("P"),
                       [](int32_t x, int32_t y) { return static_cast<uint8_t>(10 + 30 * x + 7 * y); });
    const CMapCache& cache = *GetMapCache();
    const SMapBlock& block = world.Block(0);
    EXPECT_EQ(block.landVertices.GetStride(), 40);
    EXPECT_EQ(block.landVertices.GetFormat(), FVF_XYZ | FVF_NORMAL | FVF_TEX2);
    ASSERT_NE(cache.GetVertexHeight(5, 0), cache.GetVertexHeight(0, 0));

    struct SCase {
        SPixel pixel;
        int32_t mask;
    };
    const SCase cases[] = {
        {{0, 0}, 2 | 4},  // north and west beyond the map
        {{0, 1}, 4},
        {{2, 2}, 1},      // hills east
        {{4, 3}, 4 | 8},  // hills west, the map's edge south
    };
    const std::vector<SLandQuadView> quads = ReadLandQuads(world.Manager(), 0);
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.pixel.x) + "," + std::to_string(c.pixel.y));
        const auto quad = std::find_if(quads.begin(), quads.end(),
                                       [&c](const SLandQuadView& q) { return q.pixel == c.pixel; });
        ASSERT_NE(quad, quads.end());
        ASSERT_EQ(quad->corners, "ACDB");
        const float umin = static_cast<float>(c.mask & 3) * 0.25f;
        const float vmin = static_cast<float>(c.mask >> 2) * 0.25f;
        // A, C, D, B: grid corners and tile corners.
        const int32_t px = c.pixel.x, py = c.pixel.y;
        const int32_t gridColumn[4] = {px - 1, px - 1, px, px};
        const int32_t gridRow[4] = {py - 1, py, py, py - 1};
        const float dx[4] = {-0.5f, -0.5f, 0.5f, 0.5f};
        const float dz[4] = {-0.5f, 0.5f, 0.5f, -0.5f};
        const float tile[4][2] = {{umin, vmin + 0.25f}, {umin, vmin}, {umin + 0.25f, vmin}, {umin + 0.25f, vmin + 0.25f}};
        for (int32_t k = 0; k < 4; ++k) {
            const std::vector<float>& v = quad->vertices[static_cast<size_t>(k)];
            const int32_t column = gridColumn[k] < 0 ? 6 - 1 : gridColumn[k];
            const int32_t row = std::max(gridRow[k], 0);
            EXPECT_FLOAT_EQ(v[0], static_cast<float>(px) - 25.0f + dx[k]) << k;
            EXPECT_FLOAT_EQ(v[2], static_cast<float>(py) - 25.0f + dz[k]) << k;
            EXPECT_FLOAT_EQ(v[1], cache.GetVertexHeight(column, row)) << k;
            EXPECT_FLOAT_EQ(v[4], cache.GetNormal(column, row).y) << k;
            EXPECT_FLOAT_EQ(v[6], tile[k][0]) << k;
            EXPECT_FLOAT_EQ(v[7], tile[k][1]) << k;
            EXPECT_FLOAT_EQ(v[8], 1.0f / 256.0f + 1.0f / 512.0f) << k;
            EXPECT_FLOAT_EQ(v[9], 1.0f / 32.0f) << k;
        }
    }
}

TEST(LandMeshTest, TheProvinceTexelIsTheCentreOfItsColumnAndRow) {
    struct SCase {
        int32_t id;
        int32_t column;
        int32_t row;
    };
    for (const SCase& c : {SCase{1, 1, 0}, SCase{255, 255, 0}, SCase{256, 0, 1}, SCase{4095, 255, 15}}) {
        float u = 0.0f, v = 0.0f;
        CProvinceManager::GetProvinceTexel(c.id, u, v);
        EXPECT_FLOAT_EQ(u, (static_cast<float>(c.column) + 0.5f) / 256.0f) << c.id;
        EXPECT_FLOAT_EQ(v, (static_cast<float>(c.row) + 0.5f) / 16.0f) << c.id;
    }
}

// P of plains and hills, Q of plains: the plains' 32-bit buffer draws P's
// plains run and then Q's, the hills' buffer P's hills run after them; each
// province's 16-bit buffer draws all its quads, by its place in the list.
TEST(LandMeshTest, TerrainRunsComeInOrdinalOrderAndBucketsByProvince) {
    const std::vector<std::string> rows = {"PPPPQQ", "PPPPQQ", "PPPPQQ"};
    const std::vector<std::string> terrain = {"113311", "113311", "111111"};
    CGroundWorld world(rows, terrain, LandFiles("PQ"));
    const SMapBlock& block = world.Block(0);
    const std::vector<SLandQuadView> quads = ReadLandQuads(world.Manager(), 0);
    ASSERT_EQ(quads.size(), 18u);
    // Runs of vertices: P plains (8), Q plains (6), P hills (4).
    std::vector<std::pair<int32_t, int32_t>> runs;
    for (const SLandQuadView& quad : quads) {
        if (runs.empty() || runs.back().first != quad.id) runs.push_back({quad.id, 0});
        ++runs.back().second;
    }
    EXPECT_EQ(runs, (std::vector<std::pair<int32_t, int32_t>>{{1, 8}, {2, 6}, {1, 4}}));

    ASSERT_EQ(block.terrainBuffers.size(), 3u);
    EXPECT_TRUE(IsWideIndexBuffer(*block.terrainBuffers[0]));
    EXPECT_TRUE(block.terrainBuffers[1]->IsEmpty());  // ocean
    auto quadIndices = [](uint32_t first, uint32_t count) {
        std::vector<uint32_t> out;
        for (uint32_t q = first; q < first + count; ++q)
            for (uint32_t k : {0u, 1u, 2u, 2u, 3u, 0u}) out.push_back(4 * q + k);
        return out;
    };
    EXPECT_EQ(ReadIndices(*block.terrainBuffers[0]), quadIndices(0, 14));
    EXPECT_EQ(ReadIndices(*block.terrainBuffers[2]), quadIndices(14, 4));

    std::vector<uint32_t> ofP = quadIndices(0, 8);
    const std::vector<uint32_t> pHills = quadIndices(14, 4);
    ofP.insert(ofP.end(), pHills.begin(), pHills.end());
    for (size_t i = 0; i < block.provinces.size(); ++i) {
        const int32_t id = block.provinces[i]->GetProvinceId();
        EXPECT_EQ(block.provinceIds[i], id);
        EXPECT_FALSE(IsWideIndexBuffer(*block.provinceBuffers[i]));
        EXPECT_EQ(ReadIndices(*block.provinceBuffers[i]), id == 1 ? ofP : quadIndices(8, 6)) << id;
    }
}

// A border pixel has a neighbour (of eight) of another index that is no
// province or land; sea beside land is no border. Row 0 looks beyond the map
// (no province); column 0 looks across the seam.
TEST(LandMeshTest, BorderPixelsLieBesideOtherLandOrNoProvince) {
    const std::vector<std::string> rows = {"PPPPPPP.", "PPPPPPPQ", "PPPPPPPQ", "PPPPPPPQ", "SSSSSSSS"};
    const std::vector<std::string> terrain = {"11111111", "11111111", "11111111", "11111111", "22222222"};
    CGroundWorld world(rows, terrain, LandFiles("PQS", "S"));
    const SMapBlock& block = world.Block(0);
    const std::vector<SLandQuadView> quads = ReadLandQuads(world.Manager(), 0);
    std::set<std::pair<int32_t, int32_t>> border;
    for (uint32_t index : ReadIndices(block.borderIndices))
        border.insert({quads[index / 4].pixel.x, quads[index / 4].pixel.y});
    EXPECT_FALSE(IsWideIndexBuffer(block.borderIndices));
    struct SCase {
        SPixel pixel;
        bool border;
    };
    const SCase cases[] = {
        {{1, 1}, false},  // all P around
        {{3, 3}, false},  // sea south
        {{6, 0}, true},   // a white pixel east
        {{6, 2}, true},   // Q east
        {{3, 0}, true},   // beyond the map north
        {{0, 2}, true},   // Q across the seam
        {{7, 2}, true},   // Q: P east across the seam
    };
    for (const SCase& c : cases)
        EXPECT_EQ(border.count({c.pixel.x, c.pixel.y}), c.border ? 1u : 0u) << c.pixel.x << "," << c.pixel.y;
}

// A block of sea only keeps its provinces with an empty buffer each and has
// no land vertices, terrain or border indices.
TEST(LandMeshTest, ASeaOnlyBlockHasItsProvincesButNoLand) {
    std::vector<std::string> rows(10);
    for (int32_t y = 0; y < 10; ++y)
        for (int32_t x = 0; x < 140; ++x) rows[static_cast<size_t>(y)] += x < 40 ? 'L' : x < 80 ? 'S' : 'T';
    std::vector<std::string> terrain;
    for (const std::string& row : rows) {
        std::string t;
        for (char c : row) t += c == 'L' ? '1' : '2';
        terrain.push_back(t);
    }
    CGroundWorld world(rows, terrain, LandFiles("LST", "ST"));
    const SMapBlock& sea = world.Block(1);
    ASSERT_EQ(sea.provinces.size(), 1u);
    EXPECT_EQ(sea.provinces[0]->GetProvinceId(), 2);
    ASSERT_EQ(sea.provinceBuffers.size(), 1u);
    EXPECT_TRUE(sea.provinceBuffers[0]->IsEmpty());
    EXPECT_EQ(sea.provinceIds, std::vector<int32_t>{0});
    EXPECT_EQ(sea.landVertices.GetBuffer(), nullptr);
    EXPECT_TRUE(sea.landVertices.IsEmpty());
    EXPECT_TRUE(sea.borderIndices.IsEmpty());
    for (const auto& buffer : sea.terrainBuffers) EXPECT_TRUE(buffer->IsEmpty());
    // The land's block has its own.
    EXPECT_EQ(world.Block(0).landVertices.GetVertexCount(), 4 * 400);
    EXPECT_TRUE(world.map->GetProvinceTemplate(2)->IsCoast());
}

// A bucket starts with room for 30,000 indices (5,000 pixels) and, when
// fewer than six places are left, grows to its used count + its room + 500.
TEST(LandMeshTest, ABucketGrowsWhenItsRoomRunsOut) {
    struct SCase {
        int32_t pixels;
        int32_t growths;  // 30,000 -> 60,500 -> 121,500 -> 243,500
    };
    for (const SCase& c : {SCase{5000, 0}, SCase{5001, 1}, SCase{30001, 3}}) {
        constexpr int32_t kWidth = 200;
        std::vector<std::string> rows(static_cast<size_t>((c.pixels + kWidth - 1) / kWidth), std::string(kWidth, '.'));
        for (int32_t i = 0; i < c.pixels; ++i) rows[static_cast<size_t>(i / kWidth)][static_cast<size_t>(i % kWidth)] = 'P';
        CGroundWorld world(rows, Fill(rows, '1'), LandFiles("P"));
        EXPECT_EQ(world.Manager().GetBucketGrowths(), c.growths) << c.pixels;
        int32_t drawn = 0;
        for (const SMapBlock& block : world.Manager().GetBlocks())
            for (size_t i = 0; i < block.provinceBuffers.size(); ++i)
                if (block.provinceIds[i] == 1) drawn += block.provinceBuffers[i]->GetIndexCount();
        EXPECT_EQ(drawn, 6 * c.pixels) << c.pixels;
    }
}

// Seventy provinces in one block each get their buffer and id.
TEST(LandMeshTest, SeventyProvincesInOneBlockEachGetTheirBuffer) {
    std::string letters;
    for (char c = '!'; letters.size() < 70; ++c)
        if (c != '.' && c != '#') letters += c;
    // Provinces of 5 x 2 pixels, ten across, seven down.
    std::vector<std::string> rows(14, std::string(50, '.'));
    for (int32_t y = 0; y < 14; ++y)
        for (int32_t x = 0; x < 50; ++x)
            rows[static_cast<size_t>(y)][static_cast<size_t>(x)] = letters[static_cast<size_t>(y / 2 * 10 + x / 5)];
    CGroundWorld world(rows, Fill(rows, '1'), LandFiles(letters));
    const SMapBlock& block = world.Block(0);
    ASSERT_EQ(block.provinces.size(), 70u);
    ASSERT_EQ(block.provinceIds.size(), 70u);
    std::set<int32_t> ids;
    for (size_t i = 0; i < 70; ++i) {
        EXPECT_EQ(block.provinceIds[i], block.provinces[i]->GetProvinceId()) << i;
        EXPECT_EQ(block.provinceBuffers[i]->GetIndexCount(), 60) << i;
        ids.insert(block.provinceIds[i]);
    }
    EXPECT_EQ(ids.size(), 70u);
}

// A checkerboard of two provinces in one block: 17,500 border pixels
// (105,000 border indices) and 70,000 vertices, which 16 bits do not reach.
TEST(LandMeshTest, ABlockOfMoreVerticesThanSixteenBitsReachTakesWideIndices) {
    std::vector<std::string> rows(125, std::string(140, 'P'));
    for (int32_t y = 0; y < 125; ++y)
        for (int32_t x = 0; x < 140; ++x)
            if ((x + y) % 2) rows[static_cast<size_t>(y)][static_cast<size_t>(x)] = 'Q';
    CGroundWorld world(rows, Fill(rows, '1'), LandFiles("PQ"));
    const CProvinceMapEntry* p = world.Manager().GetProvinceEntry(1);
    const SPixel origin = p->GetProvinceObject()->GetOrigin();
    const int32_t home = origin.x / 50 + origin.y / 50 * world.Manager().GetBlocksAcross();
    const SMapBlock& block = world.Block(home);
    ASSERT_EQ(block.landVertices.GetVertexCount(), 70000);
    EXPECT_TRUE(IsWideIndexBuffer(block.borderIndices));
    const std::vector<uint32_t> border = ReadIndices(block.borderIndices);
    EXPECT_EQ(border.size(), 6u * 17500u);
    EXPECT_EQ(*std::max_element(border.begin(), border.end()), 69999u);
    uint32_t highest = 0;
    for (size_t i = 0; i < block.provinces.size(); ++i) {
        EXPECT_TRUE(IsWideIndexBuffer(*block.provinceBuffers[i]));
        const std::vector<uint32_t> indices = ReadIndices(*block.provinceBuffers[i]);
        EXPECT_EQ(indices.size(), 6u * 8750u);
        highest = std::max(highest, *std::max_element(indices.begin(), indices.end()));
    }
    EXPECT_EQ(highest, 69999u);
}

// Land whose terrain index no terrain type owns is drawn as terrain 0, and
// said once.
TEST(LandMeshTest, LandOfAnUnownedTerrainIndexTakesTheFirstTerrain) {
    CLogCapture capture;
    const std::vector<std::string> rows = {"PPPP", "PPPP"};
    CGroundWorld world(rows, {"5511", "1111"}, LandFiles("P"));
    EXPECT_EQ(world.Manager().GetUnownedTerrainPixels(), 2);
    EXPECT_EQ(ReadIndices(*world.Block(0).terrainBuffers[0]).size(), 6u * 8u);
    EXPECT_EQ(LinesStartingWith(capture, LOG_ERROR, "Land pixel (0, 0) has a terrain index no terrain type owns").size(),
              1u);
}

TEST(LandMeshTest, TheWrappedCornerOfColumnMinusOneIsTheLastColumnsAndOfRowMinusOneTheFirstRows) {
    const std::vector<std::string> rows = {"PPPP", "PPPP", "PPPP"};
    CGroundWorld world(rows, Fill(rows, '1'), LandFiles("P"),
                       [](int32_t x, int32_t y) { return static_cast<uint8_t>(20 + 40 * x + 9 * y); });
    const CMapCache& cache = *GetMapCache();
    struct SCase {
        int32_t i, j, column, row;
    };
    for (const SCase& c : {SCase{-1, 1, 3, 1}, SCase{2, -1, 2, 0}, SCase{-1, -1, 3, 0}, SCase{4, 3, 4, 3}}) {
        const CMapCache::SCorner corner = cache.GetWrappedCorner(c.i, c.j);
        EXPECT_FLOAT_EQ(corner.height, cache.GetVertexHeight(c.column, c.row)) << c.i << "," << c.j;
        EXPECT_EQ(corner.normal, cache.GetNormal(c.column, c.row)) << c.i << "," << c.j;
        EXPECT_EQ(corner.flags, cache.GetDiagonalFlags(c.column, c.row)) << c.i << "," << c.j;
    }
    EXPECT_NE(cache.GetVertexHeight(3, 1), cache.GetVertexHeight(0, 1));
}

}  // namespace
