// The pixel-surface mesher: flat pixels merged into squares and rectangles
// aligned to the bounding box, sloping pixels a quad each and first, the
// later of two records of one pixel, an empty input.
#include <gtest/gtest.h>

#include <vector>

#include "mapview/PixelMesher.h"

namespace {

using SRecord = CPixelMesher::SRecord;

SRecord Flat(int32_t x, int32_t y, float h = 2.0f) { return {x, y, {h, h, h, h}}; }
SRecord Sloping(int32_t x, int32_t y) { return {x, y, {1.0f, 2.0f, 3.0f, 4.0f}}; }

std::vector<SRecord> Area(int32_t x0, int32_t y0, int32_t w, int32_t h) {
    std::vector<SRecord> out;
    for (int32_t y = y0; y < y0 + h; ++y)
        for (int32_t x = x0; x < x0 + w; ++x) out.push_back(Flat(x, y));
    return out;
}

// Each quad as its upper-left and lower-right corners (x, y).
std::vector<std::vector<float>> Quads(const CPixelMesher& mesher) {
    std::vector<std::vector<float>> quads;
    const std::vector<float>& v = mesher.GetVertices();
    for (size_t q = 0; q + 12 <= v.size(); q += 12) quads.push_back({v[q], v[q + 2], v[q + 6], v[q + 8]});
    return quads;
}

}  // namespace

TEST(PixelMesherTest, ASingleFlatPixelIsOneQuadAtItsCorners) {
    CPixelMesher mesher({Flat(3, 4)});
    mesher.Build();
    EXPECT_EQ(mesher.GetVertices(),
              (std::vector<float>{2.5f, 2, 3.5f, 2.5f, 2, 4.5f, 3.5f, 2, 4.5f, 3.5f, 2, 3.5f}));
    EXPECT_EQ(mesher.GetIndices(), (std::vector<int32_t>{0, 1, 2, 2, 3, 0}));
}

TEST(PixelMesherTest, FlatAreasMergeAlignedToTheBoundingBox) {
    struct SCase {
        const char* name;
        std::vector<SRecord> records;
        std::vector<std::vector<float>> quads;
    };
    std::vector<SRecord> sloped{Sloping(0, 0)};
    for (const SRecord& r : Area(1, 0, 2, 2)) sloped.push_back(r);
    std::vector<SRecord> beside{Flat(0, 0), Sloping(1, 0)};
    const SCase cases[] = {
        {"2 x 2", Area(0, 0, 2, 2), {{-0.5f, -0.5f, 1.5f, 1.5f}}},
        {"4 x 4", Area(0, 0, 4, 4), {{-0.5f, -0.5f, 3.5f, 3.5f}}},
        {"32 x 32", Area(0, 0, 32, 32), {{-0.5f, -0.5f, 31.5f, 31.5f}}},
        {"3 x 3",
         Area(0, 0, 3, 3),
         {{-0.5f, -0.5f, 1.5f, 1.5f},
          {1.5f, -0.5f, 2.5f, 0.5f},
          {1.5f, 0.5f, 2.5f, 1.5f},
          {-0.5f, 1.5f, 0.5f, 2.5f},
          {0.5f, 1.5f, 1.5f, 2.5f},
          {1.5f, 1.5f, 2.5f, 2.5f}}},
        {"4 x 2", Area(0, 0, 4, 2), {{-0.5f, -0.5f, 1.5f, 1.5f}, {1.5f, -0.5f, 3.5f, 1.5f}}},
        {"2 x 4", Area(0, 0, 2, 4), {{-0.5f, -0.5f, 1.5f, 1.5f}, {-0.5f, 1.5f, 1.5f, 3.5f}}},
        // Aligned to the box: the sloping pixel first, then column 1 as one
        // 1 x 2 quad and the two pixels of column 2.
        {"sloping at the origin",
         sloped,
         {{-0.5f, -0.5f, 0.5f, 0.5f}, {0.5f, -0.5f, 1.5f, 1.5f}, {1.5f, -0.5f, 2.5f, 0.5f}, {1.5f, 0.5f, 2.5f, 1.5f}}},
        {"flat beside sloping", beside, {{0.5f, -0.5f, 1.5f, 0.5f}, {-0.5f, -0.5f, 0.5f, 0.5f}}},
        {"empty", {}, {}},
    };
    for (const SCase& c : cases) {
        CPixelMesher mesher(c.records);
        mesher.Build();
        EXPECT_EQ(Quads(mesher), c.quads) << c.name;
        EXPECT_EQ(mesher.GetIndices().size(), c.quads.size() * 6) << c.name;
    }
}

TEST(PixelMesherTest, TheLaterRecordOfAFlatPixelCounts) {
    CPixelMesher mesher({Flat(0, 0, 1.0f), Flat(0, 0, 5.0f)});
    mesher.Build();
    ASSERT_EQ(mesher.GetVertices().size(), 12u);
    EXPECT_EQ(mesher.GetVertices()[1], 5.0f);
}

TEST(PixelMesherTest, TheWeldJoinsCornersWithinItsEpsilon) {
    // Two quads side by side share an edge; a third corner lies 0.05 off.
    std::vector<float> vertices{0, 0, 0, 0, 0, 1, 1, 0, 1, 1, 0, 0, 1, 0, 0, 1, 0, 1, 2, 0, 1, 2.05f, 0, 0};
    std::vector<int32_t> indices{0, 1, 2, 2, 3, 0, 4, 5, 6, 6, 7, 4};
    WeldVertices(vertices, indices, 0.1f);
    EXPECT_EQ(vertices.size(), 6u * 3u);
    EXPECT_EQ(indices, (std::vector<int32_t>{0, 1, 2, 2, 3, 0, 3, 2, 4, 4, 5, 3}));
    EXPECT_EQ(vertices[15], 2.05f);
}
