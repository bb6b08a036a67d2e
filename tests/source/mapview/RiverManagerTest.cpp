// The rivers' ribbons on the recording device: the samples of a segment and
// the joins of later ones, the texture coordinates, the box, the banks laid
// flat once a side runs out over the water, a single point's empty strip,
// the same bytes on every build, and the draws of the rivers whose box meets
// the view.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/Bitmap.h"
#include "graphics/RecordingGraphicsDevice.h"
#include "map/Map.h"
#include "mapview/KT7GraphicalMap.h"
#include "mapview/ProvinceManager.h"
#include "mapview/RiverManager.h"
#include "source/mapview/GroundWorldFixture.h"

namespace {

// 400 x 12 pixels: land A west of x = 39, the sea S from there. A river of
// eight pixels runs east from its source at (30, 4) into the sea at
// (38, 4); a lone source stands at (10, 9).
std::vector<std::string> Rows(char land, char sea) {
    std::vector<std::string> rows;
    for (int32_t y = 0; y < 12; ++y) rows.push_back(std::string(39, land) + std::string(361, sea));
    return rows;
}

void WriteRivers(const TempDir& dir) {
    CBitmap rivers(400, 12, 8);
    for (int32_t y = 0; y < 12; ++y)
        for (int32_t x = 0; x < 400; ++x) rivers.SetIndex(x, y, 255);
    rivers.SetIndex(30, 4, 0);
    for (int32_t x = 31; x <= 39; ++x) rivers.SetIndex(x, 4, static_cast<uint8_t>(2 + (x - 31)));
    rivers.SetIndex(10, 9, 0);
    const std::vector<uint8_t> bytes = rivers.SaveToBytes();
    dir.WriteFile("map/rivers.bmp", std::string(bytes.begin(), bytes.end()));
}

class CRiverWorld : public CGroundWorld {
public:
    CRiverWorld()
        : CGroundWorld(Rows('A', 'S'), Rows('1', '2'), LetterProvinces("AS", "S"),
                       [](int32_t, int32_t) { return uint8_t(40); }, WriteRivers) {}
    CRiverManager& Rivers() { return *Manager().GetRiverManager(); }
    std::vector<CRiverManager::SVertex> Vertices(size_t river) {
        std::vector<CRiverManager::SVertex> out;
        const auto* buffer =
            dynamic_cast<const CRecordedVertexBuffer*>(Rivers().GetVertexBuffers()[river]->GetBuffer());
        if (!buffer) return out;
        out.resize(buffer->GetData().size() / sizeof(CRiverManager::SVertex));
        std::memcpy(out.data(), buffer->GetData().data(), out.size() * sizeof(CRiverManager::SVertex));
        return out;
    }
};

uint64_t Fnv(const std::vector<uint8_t>& bytes) {
    uint64_t hash = 1469598103934665603ull;
    for (uint8_t b : bytes) hash = (hash ^ b) * 1099511628211ull;
    return hash;
}

}  // namespace

TEST(RiverManagerTest, EachSourceGivesARibbonOfSevenSamplesPerSegment) {
    CRiverWorld world;
    CRiverManager& rivers = world.Rivers();
    ASSERT_EQ(rivers.GetRivers().size(), 2u);
    // Source order is row by row: the river of row 4 first. It reaches the
    // sea at (39, 4) and gets the point beyond, (40, 4).
    const std::vector<SRiverPoint>& river = rivers.GetRivers()[0];
    ASSERT_EQ(river.size(), 11u);
    EXPECT_EQ(river.front(), (SRiverPoint{30, 4, 1}));
    EXPECT_EQ(river.back(), (SRiverPoint{40, 4, 8}));
    EXPECT_EQ(rivers.GetBoundingBoxes()[0], (SRect{30, 4, 10, 1}));

    const std::vector<CRiverManager::SVertex> vertices = world.Vertices(0);
    ASSERT_EQ(vertices.size(), 10u * 14u);
    // The first segment: TEXCOORD0 runs down k / 14, TEXCOORD1 counts the
    // computed vertices by sevenths; left u 1, right u 0.
    for (int32_t k = 0; k < 7; ++k) {
        EXPECT_FLOAT_EQ(vertices[2 * k].u0, 1.0f);
        EXPECT_FLOAT_EQ(vertices[2 * k + 1].u0, 0.0f);
        EXPECT_FLOAT_EQ(vertices[2 * k].v0, static_cast<float>(k) / 14.0f);
        EXPECT_FLOAT_EQ(vertices[2 * k].v1, static_cast<float>(2 * k) / 7.0f);
        EXPECT_FLOAT_EQ(vertices[2 * k + 1].v1, static_cast<float>(2 * k + 1) / 7.0f);
    }
    // A later segment starts with copies of the last two vertices, their
    // TEXCOORD1 kept and TEXCOORD0 at the middle.
    EXPECT_EQ(vertices[14].x, vertices[12].x);
    EXPECT_EQ(vertices[14].z, vertices[12].z);
    EXPECT_FLOAT_EQ(vertices[14].v1, vertices[12].v1);
    EXPECT_FLOAT_EQ(vertices[14].v0, 0.5f);
    EXPECT_FLOAT_EQ(vertices[15].u0, 0.0f);
    EXPECT_FLOAT_EQ(vertices[16].v1, 14.0f / 7.0f);
    // The river runs east: its left side (-d.z, 0, d.x) lies south of the
    // centre line, over land above the ground, never below 0.15.
    EXPECT_GT(vertices[2].z, 4.0f);
    EXPECT_LT(vertices[3].z, 4.0f);
    for (const CRiverManager::SVertex& vertex : vertices) EXPECT_GE(vertex.y, 0.15f);
    EXPECT_GT(vertices[2].y, world.Manager().GetHeight(vertices[2].x - 1.0f, vertices[2].z - 1.0f));
    // Out over the sea both banks latch: flat at 0.15, each vertex where its
    // side's last one stood.
    const CRiverManager::SVertex& last = vertices.back();
    EXPECT_FLOAT_EQ(last.y, 0.15f);
    EXPECT_EQ(last.x, vertices[vertices.size() - 3].x);

    // A lone source: one point, an empty strip.
    EXPECT_EQ(rivers.GetRivers()[1].size(), 1u);
    EXPECT_EQ(rivers.GetVertexBuffers()[1]->GetVertexCount(), 0);
}

TEST(RiverManagerTest, TheSameMapGivesTheSameBytes) {
    std::vector<uint8_t> first;
    for (int32_t run = 0; run < 2; ++run) {
        CRiverWorld world;
        const auto* buffer =
            dynamic_cast<const CRecordedVertexBuffer*>(world.Rivers().GetVertexBuffers()[0]->GetBuffer());
        ASSERT_NE(buffer, nullptr);
        if (run == 0) first = buffer->GetData();
        else EXPECT_EQ(buffer->GetData(), first);
    }
    // The ribbon's bytes as they were first built: a change to the spline,
    // the heights or the draws shows here.
    EXPECT_EQ(Fnv(first), 3387516348014778035ull) << std::hex << Fnv(first);
}

TEST(RiverManagerTest, DrawsTheRiversWhoseBoxMeetsTheView) {
    CRiverWorld world;
    world.Manager().PinOptionFlags(0xFFFF);
    world.Look(35.0f, 6.0f, 40.0f);
    size_t before = world.recorder->GetDraws().size();
    world.holder->Render(*world.camera, *world.view);
    const size_t withRivers = world.recorder->GetDraws().size() - before;
    EXPECT_EQ(world.Rivers().GetLastDrawnCount(), 1);
    // Without the rivers' bit the frame draws one strip less.
    world.Manager().PinOptionFlags(0xFFFF & ~CProvinceManager::OPTION_RIVERS);
    before = world.recorder->GetDraws().size();
    world.holder->Render(*world.camera, *world.view);
    EXPECT_EQ(world.recorder->GetDraws().size() - before, withRivers - 1);
    // A view far east of the river's box draws none (the lone source's
    // empty strip never draws).
    world.Manager().PinOptionFlags(0xFFFF);
    world.Look(250.0f, 6.0f, 40.0f);
    world.holder->Render(*world.camera, *world.view);
    EXPECT_EQ(world.Rivers().GetLastDrawnCount(), 0);
}
