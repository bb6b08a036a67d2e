// A block's mesh over the blank terrain index 255: the corner heights below
// 0.1 raised to 1.0, the flat area merged and welded, none for a block
// without such pixels.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "graphics/RecordingGraphicsDevice.h"
#include "mapview/ProvinceManager.h"
#include "source/mapview/GroundWorldFixture.h"

TEST(PtiMeshTest, TheBlankPatchIsOneWeldedQuadRaisedFromTheSea) {
    // 60 x 9 land at height 0 with a 2 x 2 blank patch at (3, 3): the
    // second block has none.
    std::vector<std::string> terrain(9, std::string(60, '1'));
    for (int32_t y = 3; y < 5; ++y) terrain[static_cast<size_t>(y)].replace(3, 2, "zz");
    SMicroMap files = LetterProvinces("A");
    files.terrainDefinitions += "wasteland = { color = { 255 } movement_cost = 2.0 }\r\n";
    CGroundWorld world(std::vector<std::string>(9, std::string(60, 'A')), terrain, files,
                       [](int32_t, int32_t) { return uint8_t(0); });
    const SMapBlock& block = world.Block(0);
    ASSERT_EQ(block.ptiMesh.GetVertexCount(), 4);
    ASSERT_EQ(block.ptiMesh.GetIndexCount(), 6);
    EXPECT_EQ(block.ptiMesh.GetStride(), 12);
    const auto* buffer = dynamic_cast<const CRecordedVertexBuffer*>(block.ptiMesh.GetBuffer());
    ASSERT_NE(buffer, nullptr);
    float v[4][3];
    std::memcpy(v, buffer->GetData().data(), sizeof v);
    // Heights of 0 below the patch become 1.0; the quad spans the patch
    // relative to the block's centre (25, 25).
    for (const auto& vertex : v) EXPECT_FLOAT_EQ(vertex[1], 1.0f);
    EXPECT_FLOAT_EQ(v[0][0], 3.0f - 25.0f - 0.5f);
    EXPECT_FLOAT_EQ(v[0][2], 3.0f - 25.0f - 0.5f);
    EXPECT_FLOAT_EQ(v[2][0], 4.0f - 25.0f + 0.5f);
    EXPECT_TRUE(world.Block(1).ptiMesh.IsEmpty());
}

// The raise is for heights below 0.1 only: 0.1 itself and anything above
// stay where they are.
TEST(PtiMeshTest, OnlyCornersBelowATenthAreRaised) {
    const struct {
        float height, expected;
    } cases[] = {{0.0f, 1.0f}, {0.05f, 1.0f}, {0.0999f, 1.0f}, {0.1f, 0.1f}, {0.5f, 0.5f}, {1.0f, 1.0f}, {3.0f, 3.0f}};
    for (const auto& c : cases) EXPECT_EQ(CProvinceManager::PtiCornerHeight(c.height), c.expected) << c.height;
}
