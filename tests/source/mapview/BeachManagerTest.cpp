// Beaches on the recording device: a segment's four corners by its code's
// piece and mapping, the slots the visible blocks take (none without
// segments), a slot kept while its block is out of view, the device reset,
// and a block of more than 600 segments.
#include <gtest/gtest.h>

#include <vector>

#include "graphics/Graphics.h"
#include "graphics/RecordingGraphicsDevice.h"
#include "mapview/BeachManager.h"
#include "mapview/KT7Graphics.h"

namespace {

struct SBeachFixture {
    CKT7Graphics graphics{std::make_unique<CRecordingGraphicsDevice>(1024, 768), 1024, 768};
};

}  // namespace

TEST(BeachManagerTest, ASegmentsCornersFollowItsPieceAndMapping) {
    SBeachFixture fixture;
    CBeachManager beaches(fixture.graphics, 50, 50, 2, 1);
    struct SCase {
        int32_t code;
        float corners[4][2];  // x, z relative to the block centre (25, 25)
        float uv0[2];
    };
    // Pixel (10, 20), a = (0.1, 0.2), b = (0.3, 0.4).
    const SCase cases[] = {
        // Mapping 0: corner 0 by a, corner 3 by b.
        {15, {{-15 + 0.1f, -5 + 0.2f}, {-15.5f, -5.5f}, {-15.5f, -4.5f}, {-15 + 0.3f, -5 + 0.4f}}, {0, 0}},
        // Mapping 1: corner 0 by a, corner 1 by b.
        {3, {{-15.5f + 0.1f, -5 + 0.2f}, {-14.5f + 0.3f, -5 + 0.4f}, {-14.5f, -4}, {-14.5f, -4}}, {1, 0}},
        // Mapping 2: corners 0 and 1 both by a.
        {5, {{-14.5f + 0.1f, -5 + 0.2f}, {-14.5f + 0.1f, -5 + 0.2f}, {-15.5f, -4}, {-14.5f, -4}}, {1, 0}},
    };
    for (const SCase& c : cases) {
        CBeachManager::SVertex out[4];
        beaches.WriteSegment({10, 20, c.code, 0.1f, 0.2f, 0.3f, 0.4f}, 0, out);
        for (int32_t k = 0; k < 4; ++k) {
            EXPECT_FLOAT_EQ(out[k].x, c.corners[k][0]) << c.code << " corner " << k;
            EXPECT_FLOAT_EQ(out[k].z, c.corners[k][1]) << c.code << " corner " << k;
            EXPECT_FLOAT_EQ(out[k].y, 0.31f);
        }
        EXPECT_FLOAT_EQ(out[0].u, c.uv0[0]) << c.code;
        EXPECT_FLOAT_EQ(out[0].v, c.uv0[1]) << c.code;
    }
}

TEST(BeachManagerTest, VisibleBlocksWithSegmentsTakeSlotsKeptUntilReused) {
    SBeachFixture fixture;
    CBeachManager beaches(fixture.graphics, 50, 50, 20, 1);
    for (int32_t block = 0; block < 20; ++block)
        if (block != 1) beaches.AddSegment(block, {block * 50 + 5, 5, 15, 0, 0, 0, 0});
    // Block 3 has more segments than a slot's usual 600.
    for (int32_t i = 0; i < 700; ++i) beaches.AddSegment(3, {155, 5, 15, 0, 0, 0, 0});
    beaches.CreateBuffers();
    EXPECT_EQ(beaches.GetSlots().size(), 16u);
    // The slots and the shared indices take the largest block.
    EXPECT_EQ(beaches.GetSlotSegments(), 701);
    EXPECT_EQ(beaches.GetIndices().GetIndexCount(), 701 * 6);
    EXPECT_EQ(beaches.GetSlotBuffer(0).GetVertexCount(), 4 * 701);

    std::vector<int32_t> visible{0, 1, 2, 3};
    beaches.UpdateSlots(visible);
    // Block 1 has no segments and takes no slot.
    EXPECT_EQ(beaches.GetSlots()[0].block, 0);
    EXPECT_EQ(beaches.GetSlots()[1].block, 2);
    EXPECT_EQ(beaches.GetSlots()[2].block, 3);
    EXPECT_EQ(beaches.GetSlots()[2].vertexCount, 4 * 701);
    EXPECT_EQ(beaches.GetSlots()[3].block, -1);
    // Out of view, block 0 keeps its slot until another block needs it.
    beaches.UpdateSlots({2, 3});
    EXPECT_EQ(beaches.GetSlots()[0].block, 0);
    beaches.UpdateSlots({2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19});
    EXPECT_NE(beaches.GetSlots()[0].block, 0);
    // A reset frees every slot.
    beaches.OnLostDevice();
    beaches.OnResetDevice();
    for (const CBeachManager::SSlot& slot : beaches.GetSlots()) EXPECT_EQ(slot.block, -1);
}
