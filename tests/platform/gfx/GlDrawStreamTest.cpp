// The GL device's draw path sets GL states only where they differ from the
// last draw's and streams hand-passed vertices one after another through one
// buffer: what it draws must not change with what came before.
#include "tests/platform/gfx/GlTestWindow.h"

#include <cstring>
#include <vector>

#include "graphics/Matrix.h"

namespace {

constexpr uint32_t kStreamRed = 0xFFFF0000u;
constexpr uint32_t kStreamGreen = 0xFF00FF00u;
constexpr uint32_t kStreamBlue = 0xFF0000FFu;
constexpr uint32_t kStreamBlack = 0xFF000000u;

// Degenerate triangles right of the screen: megabytes of hand-passed
// vertices that draw nothing.
void DrawStreamFiller(CGraphicsDevice& device, int32_t triangles) {
    const std::vector<SGlTestVertex> filler(size_t(triangles) * 3, SGlTestVertex{3.0f, 0.0f, 0.5f, kStreamRed, 0, 0});
    device.DrawPrimitiveUP(PRIM_TRIANGLELIST, triangles, filler.data(), sizeof(SGlTestVertex));
}

// Past the end of the stream buffer (and past its size in one draw) each
// draw still reads its own vertices.
TEST_F(GlDeviceTest, HandedVerticesDrawTheirOwnPastTheStreamBuffersEnd) {
    device->SetTextureStageState(0, TSS_COLOROP, TOP_SELECTARG2);
    const uint32_t colours[] = {kStreamRed, kStreamGreen, kStreamBlue, kStreamGreen};
    for (uint32_t colour : colours) {
        DrawStreamFiller(*device, 20000);  // 1.4 MB
        DrawFullQuad(colour);
        EXPECT_EQ(Pixel(ReadPixels(), 32, 32), colour);
    }
}

// Vertices of a stride that does not divide the bytes streamed before them
// start at a whole vertex.
TEST_F(GlDeviceTest, HandedVerticesOfAnotherStrideStartAtAWholeVertex) {
    struct SPaddedVertex {
        SGlTestVertex vertex;
        uint32_t padding;
    };
    device->SetTextureStageState(0, TSS_COLOROP, TOP_SELECTARG2);
    device->Clear(CLEAR_TARGET, kStreamBlack, 1.0f, 0);
    DrawStreamFiller(*device, 1);  // 72 bytes: no multiple of 28
    const SPaddedVertex quad[4] = {{{-1, 1, 0.5f, kStreamBlue, 0, 0}, 0xFFFFFFFFu},
                                   {{1, 1, 0.5f, kStreamBlue, 0, 0}, 0xFFFFFFFFu},
                                   {{-1, -1, 0.5f, kStreamBlue, 0, 0}, 0xFFFFFFFFu},
                                   {{1, -1, 0.5f, kStreamBlue, 0, 0}, 0xFFFFFFFFu}};
    device->DrawPrimitiveUP(PRIM_TRIANGLESTRIP, 2, quad, sizeof(SPaddedVertex));
    const auto pixels = ReadPixels();
    for (const auto& [x, y] : {std::pair{2, 2}, std::pair{61, 61}, std::pair{32, 32}})
        EXPECT_EQ(Pixel(pixels, x, y), kStreamBlue) << x << "," << y;
}

// A clear writes depth whatever the draws' states; the next draw without
// depth writes must not write depth.
TEST_F(GlDeviceTest, DepthWritesStayOffAcrossAClear) {
    device->SetTextureStageState(0, TSS_COLOROP, TOP_SELECTARG2);
    device->SetRenderState(RS_ZENABLE, 1);
    device->SetRenderState(RS_ZWRITEENABLE, 0);
    device->Clear(CLEAR_TARGET | CLEAR_ZBUFFER, kStreamBlack, 1.0f, 0);
    DrawFullQuad(kStreamRed, 0.2f);
    device->Clear(CLEAR_TARGET | CLEAR_ZBUFFER, kStreamBlack, 1.0f, 0);
    DrawFullQuad(kStreamRed, 0.2f);  // near, not written
    DrawFullQuad(kStreamGreen, 0.8f);
    EXPECT_EQ(Pixel(ReadPixels(), 32, 32), kStreamGreen);
}

// A vertex buffer made after one was released (GL may hand it the old name)
// is drawn from its own vertices.
TEST_F(GlDeviceTest, VertexBufferMadeAfterAReleasedOneDrawsItsOwnVertices) {
    device->SetTextureStageState(0, TSS_COLOROP, TOP_SELECTARG2);
    auto makeQuad = [this](uint32_t colour) {
        auto buffer = device->CreateVertexBuffer(4 * sizeof(SGlTestVertex), USAGE_WRITEONLY, kGlTestVertexFormat,
                                                 POOL_MANAGED);
        EXPECT_NE(buffer, nullptr);
        if (!buffer) return buffer;
        const SGlTestVertex quad[4] = {{-1, 1, 0.5f, colour, 0, 0},
                                       {1, 1, 0.5f, colour, 0, 0},
                                       {-1, -1, 0.5f, colour, 0, 0},
                                       {1, -1, 0.5f, colour, 0, 0}};
        std::memcpy(buffer->Lock(), quad, sizeof(quad));
        buffer->Unlock();
        return buffer;
    };
    auto red = makeQuad(kStreamRed);
    ASSERT_NE(red, nullptr);
    device->SetStreamSource(red.get(), sizeof(SGlTestVertex));
    device->DrawPrimitive(PRIM_TRIANGLESTRIP, 0, 2);
    EXPECT_EQ(Pixel(ReadPixels(), 32, 32), kStreamRed);
    red.reset();
    auto green = makeQuad(kStreamGreen);
    ASSERT_NE(green, nullptr);
    device->SetStreamSource(green.get(), sizeof(SGlTestVertex));
    device->DrawPrimitive(PRIM_TRIANGLESTRIP, 0, 2);
    EXPECT_EQ(Pixel(ReadPixels(), 32, 32), kStreamGreen);
}

// A program keeps its uniforms while another is in use: coming back to it,
// a matrix that changed in between is sent, one that did not is kept.
TEST_F(GlDeviceTest, ProgramUniformsFollowEachDrawAcrossProgramChanges) {
    device->Clear(CLEAR_TARGET, kStreamBlack, 1.0f, 0);
    auto texture = MakeTexture(1, 1, {kStreamBlue});
    ASSERT_NE(texture, nullptr);
    SMatrix left = SMatrix::Identity(), right = SMatrix::Identity();
    left.m[3][0] = -0.5f;
    right.m[3][0] = 0.5f;
    const SGlTestVertex quad[4] = {{-0.25f, 1, 0.5f, kStreamRed, 0, 0},
                                   {0.25f, 1, 0.5f, kStreamRed, 0, 0},
                                   {-0.25f, -1, 0.5f, kStreamRed, 0, 0},
                                   {0.25f, -1, 0.5f, kStreamRed, 0, 0}};
    device->SetTextureStageState(0, TSS_COLOROP, TOP_SELECTARG2);
    device->SetTransform(TRANSFORM_WORLD, left);
    device->DrawPrimitiveUP(PRIM_TRIANGLESTRIP, 2, quad, sizeof(SGlTestVertex));  // red, left
    // Another program (the texture's) at the centre.
    device->SetTexture(0, texture.get());
    device->SetTextureStageState(0, TSS_COLOROP, TOP_SELECTARG1);
    device->SetTransform(TRANSFORM_WORLD, SMatrix::Identity());
    device->DrawPrimitiveUP(PRIM_TRIANGLESTRIP, 2, quad, sizeof(SGlTestVertex));  // blue, centre
    // Back to the first program: the world matrix it last had is not today's.
    device->SetTexture(0, nullptr);
    device->SetTextureStageState(0, TSS_COLOROP, TOP_SELECTARG2);
    device->SetTransform(TRANSFORM_WORLD, right);
    device->DrawPrimitiveUP(PRIM_TRIANGLESTRIP, 2, quad, sizeof(SGlTestVertex));  // red, right
    const auto pixels = ReadPixels();
    EXPECT_EQ(Pixel(pixels, 16, 32), kStreamRed);
    EXPECT_EQ(Pixel(pixels, 32, 32), kStreamBlue);
    EXPECT_EQ(Pixel(pixels, 48, 32), kStreamRed);
}

}  // namespace
