// The pie chart on the recording device: the fans each slice share makes
// (one-percent steps, at most one slice ending per step, the closing point
// at angle 0), the states around them, and a pie without slices.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <tuple>
#include <utility>
#include <algorithm>
#include <vector>

#include "GraphicsTestSupport.h"
#include "graphics/PieChart.h"

namespace {

// Mirrors one vertex of the pie's user data byte for byte: three floats and a packed ARGB colour,
// 16 bytes in all, as FVF_XYZ | FVF_DIFFUSE lays them out. Draw copies the raw bytes over an array
// of these, so field order and size have to stay as they are.
struct SPieVertexRead {
    float x, y, z;
    uint32_t colour;
};

// One recorded draw, unpacked. Vertex 0 is the centre and the others run along the rim, so a fan
// of n triangles holds n + 2 vertices.
struct SFan {
    uint32_t colour;
    int32_t triangles;
    std::vector<SPieVertexRead> vertices;
};

// Packed as ARGB with full alpha, because Colour builds its colours with alpha 1 and the tests
// compare the vertex colours for equality.
constexpr uint32_t kRed = 0xFFFF0000u;
constexpr uint32_t kGreen = 0xFF00FF00u;
constexpr uint32_t kBlue = 0xFF0000FFu;

class PieChartTest : public ::testing::Test {
protected:
    // Gives the pie its slices, renders it once and returns one SFan for each draw that this call
    // added. The states are checked as the draw recorded them, not as the device holds them
    // afterwards. The checks are EXPECT because gtest's ASSERT macros need a function that returns
    // void.
    std::vector<SFan> Draw(const std::vector<SPieSlice>& slices) {
        pie->SetSlices(slices);
        // The recorder keeps earlier draws, so a test that calls Draw several times must skip
        // those before this index.
        const size_t before = graphics.Recorder().GetDraws().size();
        pie->Render(graphics, graphics.GetDevice(), pie->GetWorldMatrix(), 0.0f, 0, 0);
        std::vector<SFan> fans;
        const auto& draws = graphics.Recorder().GetDraws();
        for (size_t i = before; i < draws.size(); ++i) {
            EXPECT_EQ(draws[i].call.primitive, PRIM_TRIANGLEFAN);
            EXPECT_EQ(draws[i].call.userStride, 16);
            EXPECT_EQ(draws[i].state.vertexFormat, uint32_t(FVF_XYZ | FVF_DIFFUSE));
            EXPECT_EQ(draws[i].state.stageStates[0][TSS_COLOROP], uint32_t(TOP_SELECTARG2));
            EXPECT_EQ(draws[i].state.stageStates[0][TSS_COLORARG2], uint32_t(TA_CURRENT));
            EXPECT_EQ(draws[i].state.stageStates[0][TSS_ALPHAOP], uint32_t(TOP_SELECTARG2));
            EXPECT_EQ(draws[i].state.stageStates[0][TSS_ALPHAARG2], uint32_t(TA_CURRENT));
            EXPECT_EQ(draws[i].state.renderStates[RS_CULLMODE], uint32_t(CULL_NONE));
            SFan fan;
            fan.triangles = draws[i].call.primitiveCount;
            fan.vertices.resize(size_t(fan.triangles + 2));
            EXPECT_EQ(draws[i].userVertices.size(), fan.vertices.size() * 16);
            // A size mismatch is only reported by the EXPECT above and the code runs on, so the
            // copy is limited to the smaller of the two sizes.
            std::memcpy(fan.vertices.data(), draws[i].userVertices.data(),
                        std::min(draws[i].userVertices.size(), fan.vertices.size() * 16));
            fan.colour = fan.vertices[0].colour;
            for (const SPieVertexRead& v : fan.vertices) EXPECT_EQ(v.colour, fan.colour);
            fans.push_back(std::move(fan));
        }
        return fans;
    }
    // The rim point of a step on the pie of radii 40 x 20.
    static void ExpectRim(const SPieVertexRead& v, int32_t step) {
        // The angle uses 3.14, not a closer pi, and the tolerance is tight enough to notice. Step
        // 100 would give 6.28 and a y of about -0.064 instead of 0, which is why the closing point
        // is checked as step 0 and not as step 100.
        const float angle = float(step) * 2.0f * 3.14f / 100.0f;
        EXPECT_NEAR(v.x, std::cos(angle) * 40.0f, 1e-4) << "step " << step;
        EXPECT_NEAR(v.y, std::sin(angle) * 20.0f, 1e-4) << "step " << step;
        EXPECT_EQ(v.z, 1.0f);
    }
    // The alpha byte of the argument is ignored; the result is opaque whatever it holds.
    static CColor Colour(uint32_t argb) {
        return CColor(float((argb >> 16) & 0xFF) / 255.0f, float((argb >> 8) & 0xFF) / 255.0f, float(argb & 0xFF) / 255.0f,
                      1.0f);
    }

    void SetUp() override {
        pie = graphics.CreatePieObject(nullptr);
        // The two radii differ, so a mix-up of x and y shows in the rim points.
        pie->SetSize(40, 20);
    }

    // Declared before the graphics, which takes its address: members are built in this order and
    // destroyed in reverse, so the clock value outlives its user.
    double now = 0.0;
    CTestGraphics graphics{&now};
    CPieChartObject* pie = nullptr;
};

// One row of the table: the slices as percent and ARGB colour, and the fans expected from them in
// drawing order. There can be more fans than slices (40 and 20 make three) or fewer (50, 50 and 10
// make two).
struct SPieCase {
    const char* name;
    std::vector<std::pair<int32_t, uint32_t>> slices;
    // Each fan: its colour, its triangles and the step of its first rim point.
    std::vector<std::tuple<uint32_t, int32_t, int32_t>> fans;
};

TEST_F(PieChartTest, EachShareMakesTheFansOfItsSteps) {
    // The triangle counts follow from the rim points. For 30 and 70 the first fan holds the
    // centre, step 0, step 1, then steps 1 to 30: 33 vertices, 31 triangles. The second holds the
    // centre, step 30, steps 31 to 99 and step 0: 72 vertices, 70 triangles. For 40 and 20 the pie
    // ends at step 60, and one triangle in the last colour spans from there to angle 0.
    const SPieCase cases[] = {
        {"one slice of 100", {{100, kRed}}, {{kRed, 101, 0}}},
        {"30 and 70", {{30, kRed}, {70, kGreen}}, {{kRed, 31, 0}, {kGreen, 70, 30}}},
        {"60 and 60: the second closed at angle 0", {{60, kRed}, {60, kGreen}}, {{kRed, 61, 0}, {kGreen, 40, 60}}},
        {"40 and 20: one triangle fills up to angle 0",
         {{40, kRed}, {20, kGreen}},
         {{kRed, 41, 0}, {kGreen, 20, 40}, {kGreen, 1, 60}}},
        {"a 0 % first slice is covered by the second", {{0, kRed}, {100, kGreen}}, {{kRed, 1, 0}, {kGreen, 100, 0}}},
        {"a 0 % slice after another takes one step",
         {{40, kRed}, {0, kGreen}, {60, kBlue}},
         {{kRed, 41, 0}, {kGreen, 1, 40}, {kBlue, 59, 41}}},
        {"slices past 100 are not drawn", {{50, kRed}, {50, kGreen}, {10, kBlue}}, {{kRed, 51, 0}, {kGreen, 50, 50}}},
    };
    for (const SPieCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<SPieSlice> slices;
        for (const auto& [percent, colour] : c.slices) slices.push_back({percent, Colour(colour)});
        const std::vector<SFan> fans = Draw(slices);
        // Has to stop the test on a mismatch: the loop indexes c.fans by the fans drawn, and the
        // last check needs at least one fan.
        ASSERT_EQ(fans.size(), c.fans.size());
        for (size_t i = 0; i < fans.size(); ++i) {
            const auto& [colour, triangles, firstStep] = c.fans[i];
            SCOPED_TRACE(i);
            EXPECT_EQ(fans[i].colour, colour);
            EXPECT_EQ(fans[i].triangles, triangles);
            // The centre, then the rim from the first step on.
            EXPECT_EQ(fans[i].vertices[0].x, 0.0f);
            EXPECT_EQ(fans[i].vertices[0].y, 0.0f);
            ExpectRim(fans[i].vertices[1], firstStep);
        }
        // The last fan closes the pie at angle 0.
        ExpectRim(fans.back().vertices.back(), 0);
    }
}

TEST_F(PieChartTest, TheWholePieRunsTheRimInOnePercentSteps) {
    const std::vector<SFan> fans = Draw({{100, Colour(kRed)}});
    ASSERT_EQ(fans.size(), 1u);
    // The centre, step 0, step 1 twice (the fan's start and the first step
    // appended), steps 2 to 99 and step 0 again: 103 vertices.
    ASSERT_EQ(fans[0].vertices.size(), 103u);
    ExpectRim(fans[0].vertices[1], 0);
    ExpectRim(fans[0].vertices[2], 1);
    // Step s sits at index s + 2, because the centre, step 0 and the first copy of step 1 come
    // before it. Steps 1 to 99 therefore fill indices 3 to 101, and index 102 is the closing
    // point.
    for (int32_t step = 1; step < 100; ++step) ExpectRim(fans[0].vertices[size_t(step + 2)], step);
    ExpectRim(fans[0].vertices[102], 0);
}

TEST_F(PieChartTest, ThirtySeventyEndsTheFirstFanAtStepThirty) {
    const std::vector<SFan> fans = Draw({{30, Colour(kRed)}, {70, Colour(kGreen)}});
    ASSERT_EQ(fans.size(), 2u);
    ExpectRim(fans[0].vertices.back(), 30);
    // Both fans hold the rim point of step 30, so no gap opens between the two slices.
    ExpectRim(fans[1].vertices[1], 30);
    ExpectRim(fans[1].vertices[2], 31);
    ExpectRim(fans[1].vertices[fans[1].vertices.size() - 2], 99);
}

TEST_F(PieChartTest, APieWithoutSlicesDrawsNothing) {
    EXPECT_TRUE(Draw({}).empty());
}

TEST_F(PieChartTest, TheTextureStageIsPutBackAndThePieCentredInItsBox) {
    // Set to something other than the CULL_NONE that the pie draws with; otherwise the check after
    // the draw could not tell a restored state from one left behind.
    graphics.GetDevice().SetRenderState(RS_CULLMODE, CULL_CCW);
    pie->SetScreenPosition(100, 50);
    Draw({{100, Colour(kRed)}});
    const CGraphicsDevice& device = graphics.GetDevice();
    EXPECT_EQ(device.GetTextureStageState(0, TSS_COLORARG1), uint32_t(TA_TEXTURE));
    EXPECT_EQ(device.GetTextureStageState(0, TSS_COLORARG2), uint32_t(TA_CURRENT));
    EXPECT_EQ(device.GetTextureStageState(0, TSS_COLOROP), uint32_t(TOP_MODULATE));
    EXPECT_EQ(device.GetTextureStageState(0, TSS_ALPHAARG1), uint32_t(TA_TEXTURE));
    EXPECT_EQ(device.GetTextureStageState(0, TSS_ALPHAARG2), uint32_t(TA_CURRENT));
    EXPECT_EQ(device.GetTextureStageState(0, TSS_ALPHAOP), uint32_t(TOP_MODULATE));
    EXPECT_EQ(device.GetRenderState(RS_CULLMODE), uint32_t(CULL_CCW));
    // The centre lands one radius right of and below the position: (140, 70)
    // on the 800 x 600 screen, in the 2D pass's space around its centre.
    const SMatrix& world = graphics.Recorder().GetDraws().back().state.transforms[TRANSFORM_WORLD];
    const SVector3 centre = TransformCoord({0.0f, 0.0f, 0.0f}, world);
    // The 2D space has its origin in the middle of the screen and y pointing up: x is 100 + 40 -
    // 400 = -260, y is 300 - (50 + 20) = 230.
    EXPECT_FLOAT_EQ(centre.x, 140.0f - 400.0f);
    EXPECT_FLOAT_EQ(centre.y, 300.0f - 70.0f);
    uint16_t rx = 0, ry = 0;
    // The size reported is the pair of radii given to SetSize, not the 80 x 40 box that the pie
    // covers.
    pie->GetSize(rx, ry);
    EXPECT_EQ(rx, 40);
    EXPECT_EQ(ry, 20);
}

TEST_F(PieChartTest, TheFactoryAttachesItUnderTheParentOrTheScreen) {
    EXPECT_EQ(pie->GetParent(), &graphics.GetScreenRoot());
    // With a parent given, the new pie hangs under it; the fixture's own pie was made with nullptr
    // and so landed under the screen root.
    CPieChartObject* child = graphics.CreatePieObject(pie);
    EXPECT_EQ(child->GetParent(), pie);
    EXPECT_FALSE(child->IsVisible());
    EXPECT_EQ(&child->GetGraphics(), &graphics);
}

}  // namespace
