// The 2D line on the recording device: each segment a quad of the width
// (reaching half the width past its ends), the colour on every vertex, the
// 500-point bound, and nothing for fewer than two points.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "GraphicsTestSupport.h"
#include "graphics/Line2d.h"

namespace {

// Feeds points to a 2D line, renders it on a recording device and checks the triangles that come
// out. Draw() in the fixture is the path the drawing tests share: it renders once, checks the
// device state recorded with the draw, copies the raw vertex bytes into this struct and turns them
// into screen pixels. The tests then compare positions, colours and vertex counts with values
// worked out from the points and the line's width. The last two look at the device state after a
// draw and at the line's place among the lost-device listeners.
struct SLineVertexRead {
    float x, y, z;
    uint32_t colour;
};

class Line2dTest : public ::testing::Test {
protected:
    // The vertices of the line's one draw, in screen pixels (y down); empty
    // when it drew nothing.
    std::vector<SLineVertexRead> Draw() {
        CGraphicsDevice& device = graphics.GetDevice();
        // The count before the call tells a render that drew nothing from one that added a draw;
        // more than one new draw is a failure, however many segments the line has.
        const size_t before = graphics.Recorder().GetDraws().size();
        line->Render(graphics, device, line->GetWorldMatrix(), 0.0f, 0, 0);
        const auto& draws = graphics.Recorder().GetDraws();
        if (draws.size() == before) return {};
        EXPECT_EQ(draws.size(), before + 1);
        const auto& draw = draws.back();
        EXPECT_EQ(draw.call.primitive, PRIM_TRIANGLELIST);
        EXPECT_EQ(draw.state.vertexFormat, uint32_t(FVF_XYZ | FVF_DIFFUSE));
        EXPECT_EQ(draw.state.stageStates[0][TSS_COLOROP], uint32_t(TOP_SELECTARG1));
        EXPECT_EQ(draw.state.stageStates[0][TSS_COLORARG1], uint32_t(TA_DIFFUSE));
        EXPECT_EQ(draw.state.transforms[TRANSFORM_WORLD], SMatrix::Identity());
        EXPECT_EQ(draw.state.renderStates[RS_CULLMODE], uint32_t(CULL_NONE));
        std::vector<SLineVertexRead> vertices(size_t(draw.call.primitiveCount) * 3);
        // A vertex is 16 bytes: three floats and a 32-bit colour, the layout the vertex format
        // above names.
        EXPECT_EQ(draw.userVertices.size(), vertices.size() * 16);
        // The size check above does not stop the function, so the copy takes the smaller size and
        // stays inside both buffers.
        std::memcpy(vertices.data(), draw.userVertices.data(), std::min(draw.userVertices.size(), vertices.size() * 16));
        // From the 2D pass's space (origin at the centre of 800 x 600, y up) to pixels.
        for (SLineVertexRead& v : vertices) {
            // A vertex at (-301.5, 251.5) becomes pixel (98.5, 48.5).
            v.x += 400.0f;
            v.y = 300.0f - v.y;
        }
        return vertices;
    }

    double now = 0.0;
    CTestGraphics graphics{&now};
    // Built from graphics, so it must stay declared after it. With no parent given, the line hangs
    // under the screen root.
    C2dLine* line = graphics.CreateLineObject(nullptr);
};

TEST_F(Line2dTest, AClosedRectangleOfFivePointsIsFourQuadsCoveringTheFrame) {
    line->SetColor(CColor(1.0f, 0.5f, 0.0f, 1.0f));
    for (auto [x, y] : {std::pair{100, 50}, {200, 50}, {200, 80}, {100, 80}, {100, 50}}) line->AddPoint(x, y);
    const std::vector<SLineVertexRead> vertices = Draw();
    // Five points make four segments, each two triangles of three vertices.
    ASSERT_EQ(vertices.size(), 4u * 6u);
    float left = 1e9f, right = -1e9f, top = 1e9f, bottom = -1e9f;
    for (const SLineVertexRead& v : vertices) {
        // The colour is packed as alpha, red, green, blue. Green 0.5 is 127.5 of 255 and is cut to
        // 0x7F, not rounded up.
        EXPECT_EQ(v.colour, 0xFFFF7F00u);
        left = std::min(left, v.x);
        right = std::max(right, v.x);
        top = std::min(top, v.y);
        bottom = std::max(bottom, v.y);
    }
    // Width 3 around the points, the corners filled.
    EXPECT_FLOAT_EQ(left, 98.5f);
    EXPECT_FLOAT_EQ(right, 201.5f);
    EXPECT_FLOAT_EQ(top, 48.5f);
    EXPECT_FLOAT_EQ(bottom, 81.5f);
    // The first segment's quad: from 98.5 to 201.5 along, 48.5 to 51.5 across.
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_TRUE(vertices[i].x == 98.5f || vertices[i].x == 201.5f) << vertices[i].x;
        EXPECT_TRUE(vertices[i].y == 48.5f || vertices[i].y == 51.5f) << vertices[i].y;
    }
}

TEST_F(Line2dTest, FewerThanTwoPointsDrawNothing) {
    EXPECT_TRUE(Draw().empty());
    line->AddPoint(5, 5);
    EXPECT_TRUE(Draw().empty());
    // Two equal points make no segment either.
    line->AddPoint(5, 5);
    EXPECT_TRUE(Draw().empty());
}

TEST_F(Line2dTest, PointsPastFiveHundredAreIgnored) {
    // The y value alternates so that neighbouring points differ and no segment is dropped for
    // having no length.
    for (int32_t i = 0; i < 600; ++i) line->AddPoint(i, i % 2 ? 10 : 20);
    EXPECT_EQ(line->GetPointCount(), C2dLine::kMaxPoints);
    // 500 points leave 499 segments, so 2994 vertices.
    EXPECT_EQ(Draw().size(), size_t(C2dLine::kMaxPoints - 1) * 6);
}

TEST_F(Line2dTest, ClearThenFivePointsDrawsExactlyThose) {
    // These points lie at y 0 and x up to 190, well outside the bounds checked below, so any that
    // survived the clear would show.
    for (int32_t i = 0; i < 20; ++i) line->AddPoint(i * 10, 0);
    line->ClearPoints();
    for (int32_t i = 0; i < 5; ++i) line->AddPoint(300, 100 + i * 10);
    const std::vector<SLineVertexRead> vertices = Draw();
    ASSERT_EQ(vertices.size(), 4u * 6u);
    for (const SLineVertexRead& v : vertices) {
        EXPECT_GE(v.y, 98.5f);
        EXPECT_LE(v.y, 141.5f);
        EXPECT_GE(v.x, 298.5f);
        EXPECT_LE(v.x, 301.5f);
    }
}

TEST_F(Line2dTest, TheWidthSetsTheQuadsAcross) {
    // Half of 8 is 4, so the line at x 10 spans 6 to 14, and its ends at 10 and 40 reach to 6 and
    // 44.
    line->SetWidth(8.0f);
    line->AddPoint(10, 10);
    line->AddPoint(10, 40);
    const std::vector<SLineVertexRead> vertices = Draw();
    ASSERT_EQ(vertices.size(), 6u);
    for (const SLineVertexRead& v : vertices) {
        EXPECT_TRUE(v.x == 6.0f || v.x == 14.0f) << v.x;
        EXPECT_TRUE(v.y == 6.0f || v.y == 44.0f) << v.y;
    }
}

TEST_F(Line2dTest, TheStagesWorldFormatAndCullModeArePutBack) {
    CGraphicsDevice& device = graphics.GetDevice();
    // These values differ from the ones Draw() expects during the draw, so the test fails if the
    // line leaves its own state behind.
    const SMatrix world = MatrixTranslation(3.0f, 4.0f, 5.0f);
    device.SetTransform(TRANSFORM_WORLD, world);
    device.SetVertexFormat(FVF_XYZ | FVF_TEX1);
    device.SetTextureStageState(0, TSS_COLOROP, TOP_MODULATE);
    device.SetTextureStageState(0, TSS_COLORARG1, TA_TEXTURE);
    device.SetRenderState(RS_CULLMODE, CULL_CW);
    line->AddPoint(0, 0);
    line->AddPoint(10, 0);
    ASSERT_FALSE(Draw().empty());
    EXPECT_EQ(device.GetTransform(TRANSFORM_WORLD), world);
    EXPECT_EQ(device.GetState().vertexFormat, uint32_t(FVF_XYZ | FVF_TEX1));
    EXPECT_EQ(device.GetTextureStageState(0, TSS_COLOROP), uint32_t(TOP_MODULATE));
    EXPECT_EQ(device.GetTextureStageState(0, TSS_COLORARG1), uint32_t(TA_TEXTURE));
    EXPECT_EQ(device.GetRenderState(RS_CULLMODE), uint32_t(CULL_CW));
}

TEST_F(Line2dTest, ItListensForTheLostDeviceWhileItLives) {
    // Held by reference so the second search sees the list after the line has gone.
    const auto& listeners = graphics.GetLostDeviceListeners();
    EXPECT_NE(std::find(listeners.begin(), listeners.end(), line), listeners.end());
    EXPECT_EQ(line->GetParent(), &graphics.GetScreenRoot());
    EXPECT_EQ(line->GetLineWidth(), 3.0f);
    graphics.Delete2dObject(line, false);
    EXPECT_EQ(std::find(listeners.begin(), listeners.end(), static_cast<CLostDeviceInterface*>(line)), listeners.end());
    // The object is gone, so the fixture's pointer must not be used again.
    line = nullptr;
}

}  // namespace
