// The geometry buffer on the recording device: what each kind of buffer
// draws (strip or list, with or without indices), a failed creation drawing
// nothing, index ranges, and the release that keeps the counts.
#include <gtest/gtest.h>

#include <vector>

#include "graphics/GeometryBuffer.h"
#include "graphics/GraphicsDevice.h"
#include "graphics/RecordingGraphicsDevice.h"

namespace {

constexpr uint32_t kFormat = FVF_XYZ | FVF_DIFFUSE;
// Three floats of position take 12 bytes and the packed diffuse colour 4, which makes 16. Stride
// and format have to change together.
constexpr int32_t kStride = 16;

// A row gives how the buffer is made, then the kind of draw, the primitive type and the primitive
// count that Draw must produce from it.
struct SBufferCase {
    const char* name;
    bool strip;
    int32_t vertices;
    int32_t indices;  // 0: none
    EPrimitive primitive;
    SDrawCall::EKind kind;
    int32_t primitives;
};

TEST(GeometryBufferTest, DrawsTheTrianglesItsKindAndCountsGive) {
    // Without indices a strip of 6 vertices gives 6 - 2 = 4 triangles, and a list of 7 gives 7 / 3
    // = 2 with one vertex left over. With indices the count is a third of the indices for both
    // kinds: 10 / 3 = 3 and 9 / 3 = 3.
    const SBufferCase cases[] = {
        {"strip without indices", true, 6, 0, PRIM_TRIANGLESTRIP, SDrawCall::DRAW_VERTICES, 4},
        {"list without indices", false, 7, 0, PRIM_TRIANGLELIST, SDrawCall::DRAW_VERTICES, 2},
        {"list of 10 indices", false, 8, 10, PRIM_TRIANGLELIST, SDrawCall::DRAW_INDEXED, 3},
        {"strip of 9 indices", true, 8, 9, PRIM_TRIANGLESTRIP, SDrawCall::DRAW_INDEXED, 3},
    };
    for (const SBufferCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new device for each row, so the single draw found below belongs to this row.
        CRecordingGraphicsDevice device;
        CGeometryBuffer buffer(true, c.strip);
        ASSERT_TRUE(buffer.CreateVertices(device, c.vertices, kStride, kFormat, false, false));
        // Zero skips the index creation, and Draw must then take the path without indices.
        if (c.indices) {
            ASSERT_TRUE(buffer.CreateIndices(device, c.indices, true));
            EXPECT_EQ(buffer.GetTriangleCount(), c.indices / 3);
        }
        buffer.Draw(device);
        ASSERT_EQ(device.GetDraws().size(), 1u);
        const CRecordingGraphicsDevice::SRecordedDraw& draw = device.GetDraws()[0];
        EXPECT_EQ(draw.call.kind, c.kind);
        EXPECT_EQ(draw.call.primitive, c.primitive);
        EXPECT_EQ(draw.call.primitiveCount, c.primitives);
        EXPECT_EQ(draw.state.vertexFormat, kFormat);
        EXPECT_EQ(draw.state.stream, buffer.GetBuffer());
        EXPECT_EQ(draw.state.streamStride, kStride);
        EXPECT_EQ(draw.state.indices, buffer.GetIndexBuffer());
        // The vertex count is checked for indexed draws, where it tells the device the range of
        // vertices the indices may reach.
        if (c.indices) {
            EXPECT_EQ(draw.call.vertexCount, c.vertices);
        }
        // Buffers that are not dynamic go into the managed pool; the dynamic one in a later test
        // goes into the default pool.
        EXPECT_EQ(draw.state.stream->GetPool(), POOL_MANAGED);
    }
}

TEST(GeometryBufferTest, AFailedCreationLeavesNoVerticesAndDrawsNothing) {
    CRecordingGraphicsDevice device;
    CGeometryBuffer buffer(false, true);
    device.SetCreateFails(true);
    EXPECT_FALSE(buffer.CreateVertices(device, 4, kStride, kFormat, true, false));
    // Four vertices and a stride were asked for, yet both read 0 after the failure. Drawing relies
    // on such an empty state to do nothing instead of using a buffer that does not exist.
    EXPECT_EQ(buffer.GetVertexCount(), 0);
    EXPECT_EQ(buffer.GetStride(), 0);
    EXPECT_EQ(buffer.GetBuffer(), nullptr);
    EXPECT_TRUE(buffer.IsEmpty());
    // Locking without a buffer gives null, so a caller has to check the pointer before writing.
    EXPECT_EQ(buffer.LockVertices(), nullptr);
    buffer.Draw(device);
    EXPECT_TRUE(device.GetDraws().empty());
}

TEST(GeometryBufferTest, CreationKeepsWhatWasAskedAndTheBytesWritten) {
    CRecordingGraphicsDevice device;
    CGeometryBuffer buffer;
    ASSERT_TRUE(buffer.CreateVertices(device, 3, kStride, kFormat, true, true));
    EXPECT_FALSE(buffer.IsEmpty());
    EXPECT_TRUE(buffer.IsDynamic());
    EXPECT_TRUE(buffer.KeepsContents());
    // A dynamic buffer is made write-only and dynamic in the default pool, with 3 * 16 = 48 bytes.
    EXPECT_EQ(buffer.GetBuffer()->GetUsage(), uint32_t(USAGE_WRITEONLY | USAGE_DYNAMIC));
    EXPECT_EQ(buffer.GetBuffer()->GetPool(), POOL_DEFAULT);
    EXPECT_EQ(buffer.GetBuffer()->GetSize(), 3 * kStride);
    uint8_t* bytes = buffer.LockVertices();
    ASSERT_NE(bytes, nullptr);
    bytes[0] = 0x5A;
    buffer.UnlockVertices();
    // The byte is read from the device's own record after the unlock, which shows that the locked
    // pointer led to the buffer's storage.
    EXPECT_EQ(device.GetVertexBuffers().back()->GetData()[0], 0x5A);
    // A list of three vertices: one triangle.
    buffer.Draw(device);
    ASSERT_EQ(device.GetDraws().size(), 1u);
    EXPECT_EQ(device.GetDraws()[0].call.primitiveCount, 1);
}

TEST(GeometryBufferTest, IndicesOfOneBufferDrawTheVerticesOfAnother) {
    CRecordingGraphicsDevice device;
    CGeometryBuffer vertices, indices;
    ASSERT_TRUE(vertices.CreateVertices(device, 8, kStride, kFormat, false, false));
    ASSERT_TRUE(indices.CreateIndices(device, 12, true));
    // Indices alone are enough to make a buffer count as not empty, even with no vertices in it.
    EXPECT_FALSE(indices.IsEmpty());
    uint16_t* at = indices.LockIndices();
    ASSERT_NE(at, nullptr);
    // The remainder keeps the twelve indices within 0 to 7, the range of the eight vertices in the
    // other buffer.
    for (uint16_t i = 0; i < 12; ++i) at[i] = uint16_t(i % 8);
    indices.UnlockIndices();

    vertices.DrawWithIndices(device, indices);
    // Start 6 with 6 indices ends exactly at the twelfth, so the range is still valid and gives 6
    // / 3 = 2 triangles. The next one would end at 9 + 6 = 15.
    vertices.DrawIndexRange(device, 6, 6, indices);
    // Ranges outside the source's twelve indices draw nothing.
    vertices.DrawIndexRange(device, 9, 6, indices);
    // This range would end at 3, inside the buffer, so the start has to be checked as well as the
    // end.
    vertices.DrawIndexRange(device, -3, 6, indices);
    // The vertex buffer has no indices of its own, so as an index source it draws nothing. Of the
    // five calls two reach the device.
    vertices.DrawWithIndices(device, vertices);
    const auto& draws = device.GetDraws();
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].call.primitive, PRIM_TRIANGLELIST);
    EXPECT_EQ(draws[0].call.startIndex, 0);
    EXPECT_EQ(draws[0].call.primitiveCount, 4);
    EXPECT_EQ(draws[0].state.indices, indices.GetIndexBuffer());
    EXPECT_EQ(draws[1].call.startIndex, 6);
    EXPECT_EQ(draws[1].call.primitiveCount, 2);
    EXPECT_EQ(draws[1].call.vertexCount, 8);
}

// A mesh of more vertices than 16 bits reach draws through 32-bit indices;
// each kind of buffer locks only as its own kind.
TEST(GeometryBufferTest, ThirtyTwoBitIndicesReachPastTheSixteenBitVertices) {
    CRecordingGraphicsDevice device;
    CGeometryBuffer vertices;
    ASSERT_TRUE(vertices.CreateVertices(device, 70000, kStride, kFormat, false, false));
    CGeometryBuffer indices;
    ASSERT_TRUE(indices.CreateIndices(device, 3, false));
    EXPECT_EQ(indices.GetTriangleCount(), 1);
    // A buffer of 32-bit indices refuses the 16-bit lock, so nobody can write entries of the wrong
    // width. The narrow buffer below refuses the wide lock in the same way.
    EXPECT_EQ(indices.LockIndices(), nullptr);
    uint32_t* wide = indices.LockWideIndices();
    ASSERT_NE(wide, nullptr);
    wide[0] = 0;
    // 65536 is the first value that 16 bits cannot hold; cut to 16 bits it would turn into 0. The
    // next entry is the last of the 70000 vertices.
    wide[1] = 65536;
    wide[2] = 69999;
    indices.UnlockIndices();
    // The static cast holds because the buffer was made by the recording device.
    const auto* recorded = static_cast<const CRecordedIndexBuffer*>(indices.GetIndexBuffer());
    EXPECT_TRUE(recorded->IsWide());
    EXPECT_EQ(recorded->GetIndex(1), 65536u);
    EXPECT_EQ(recorded->GetIndex(2), 69999u);
    CGeometryBuffer narrow;
    ASSERT_TRUE(narrow.CreateIndices(device, 3, true));
    EXPECT_EQ(narrow.LockWideIndices(), nullptr);
    EXPECT_NE(narrow.LockIndices(), nullptr);
    vertices.DrawWithIndices(device, indices);
    ASSERT_EQ(device.GetDraws().size(), 1u);
    EXPECT_EQ(device.GetDraws()[0].state.indices, indices.GetIndexBuffer());
    SVideoMemoryUsage usage;
    ASSERT_TRUE(device.GetVideoMemoryUsage(usage));
    // Both index buffers are still alive: three entries of 4 bytes and three of 2, 18 bytes
    // together.
    EXPECT_EQ(usage.bytes[SVideoMemoryUsage::KIND_INDEX_BUFFER], 3 * 4 + 3 * 2);
}

TEST(GeometryBufferTest, ReleaseKeepsTheCountsAndClearForgetsThem) {
    CRecordingGraphicsDevice device;
    CGeometryBuffer buffer(true, true);
    ASSERT_TRUE(buffer.CreateVertices(device, 4, kStride, kFormat, false, false));
    ASSERT_TRUE(buffer.CreateIndices(device, 6, true));
    // The device's buffers go, while the format, the 4 vertices and the 6 / 3 = 2 triangles stay
    // known. A positive count is therefore no sign that there is something to draw from.
    buffer.ReleaseBuffers();
    EXPECT_TRUE(device.GetVertexBuffers().empty());
    EXPECT_EQ(buffer.GetVertexCount(), 4);
    EXPECT_EQ(buffer.GetTriangleCount(), 2);
    EXPECT_EQ(buffer.GetFormat(), kFormat);
    // Nothing to draw from until the buffers are made again.
    buffer.Draw(device);
    EXPECT_TRUE(device.GetDraws().empty());
    // Clear goes further than the release and drops the counts and the format too.
    buffer.Clear();
    EXPECT_TRUE(buffer.IsEmpty());
    EXPECT_EQ(buffer.GetFormat(), 0u);
}

TEST(GeometryBufferTest, AStripOfTwoVerticesDrawsNothing) {
    CRecordingGraphicsDevice device;
    CGeometryBuffer buffer(false, true);
    // Creation succeeds, but 2 - 2 leaves no triangle, and no draw with a count of 0 may reach the
    // device.
    ASSERT_TRUE(buffer.CreateVertices(device, 2, kStride, kFormat, false, false));
    buffer.Draw(device);
    EXPECT_TRUE(device.GetDraws().empty());
}

}  // namespace
