// The framed panel type on the recording device: its geometry for a 96 x 32
// texture of three frames with borders of 8 (the counts and coordinates of
// every piece), the cases without edges or cut tiles, the guards against
// division by zero, the cache and the draw with and without the effect.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "graphics/CorneredTileSpriteType.h"
#include "graphics/Effect.h"
#include "graphics/SpriteObject.h"
#include "ostrevainelib/graphics/FontTestSupport.h"

namespace {

std::string ReadPanelSourceFile(const std::string& path) {
    std::ifstream file(std::string(KT7_SOURCE_DIR) + "/" + path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

class CorneredTileTest : public ::testing::Test {
protected:
    CorneredTileTest() {
        fixture.dir.WriteFile("gfx/FX/buttonstate.fx", ReadPanelSourceFile("data/gfx/FX/buttonstate.fx"));
        fixture.dir.WriteFile("gfx/FX/buttonstate.vert", ReadPanelSourceFile("data/gfx/FX/buttonstate.vert"));
        fixture.dir.WriteFile("gfx/panel.tga", MakeTga(96, 32, 32, true, [](int32_t, int32_t) { return 0xFF808080u; }));
    }
    // A panel type read from a block with these extra keys, loaded.
    CCorneredTileSpriteType& Panel(const std::string& keys = "noOfFrames = 3 borderSize = { x = 8 y = 8 }") {
        const auto errors = fixture.ReadGfx("spriteTypes = { corneredTileSpriteType = { name = \"panel\" "
                                            "textureFile = \"gfx/panel.tga\" size = { x = 200 y = 100 } " +
                                            keys + " } }");
        EXPECT_TRUE(errors.empty());
        auto* type = dynamic_cast<CCorneredTileSpriteType*>(fixture.graphics.Find2dObjectType("panel"));
        EXPECT_NE(type, nullptr);
        type->LoadForMode(fixture.graphics, 0);
        return *type;
    }

    CFontFixture fixture;
};

// The screen position of a vertex: x + 0.5, -(y + 0.5).
float ScreenX(const SPlainTextVertex& v) { return v.x + 0.5f; }
float ScreenY(const SPlainTextVertex& v) { return -(v.y + 0.5f); }

// A quad's rectangle on the screen and its texture ranges, from its six vertices.
struct SQuad {
    float xa, xb, ya, yb, ua, ub, va, vb;
};
SQuad QuadAt(const std::vector<SPlainTextVertex>& vertices, size_t quad) {
    const SPlainTextVertex& leftBottom = vertices[quad * 6];
    const SPlainTextVertex& rightTop = vertices[quad * 6 + 2];
    return {ScreenX(leftBottom), ScreenX(rightTop), ScreenY(rightTop), ScreenY(leftBottom),
            leftBottom.u, rightTop.u, rightTop.v, leftBottom.v};
}

void ExpectQuad(const SQuad& quad, float xa, float xb, float ya, float yb) {
    EXPECT_FLOAT_EQ(quad.xa, xa);
    EXPECT_FLOAT_EQ(quad.xb, xb);
    EXPECT_FLOAT_EQ(quad.ya, ya);
    EXPECT_FLOAT_EQ(quad.yb, yb);
}

TEST_F(CorneredTileTest, ReadsItsKeysAndRecordsOthersAsUnexpected) {
    const auto errors = fixture.ReadGfx(
        "spriteTypes = { corneredTileSpriteType = { name = \"p\" textureFile = \"gfx/panel.tga\" noOfFrames = 3 "
        "size = { x = 20 y = 30 } borderSize = { x = 4 y = 5 } effectFile = \"gfx/FX/buttonstate.fx\" "
        "defaultAnimationTime = 2.0 } }");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].message.find("Unexpected"), std::string::npos);
    auto* type = dynamic_cast<CCorneredTileSpriteType*>(fixture.graphics.Find2dObjectType("p"));
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->GetFrameCount(), 3);
    EXPECT_EQ(type->GetSize().x, 20);
    EXPECT_EQ(type->GetSize().y, 30);
    EXPECT_EQ(type->GetBorderSize().x, 4);
    EXPECT_EQ(type->GetBorderSize().y, 5);
    EXPECT_EQ(type->GetEffectFile(), "gfx/FX/buttonstate.fx");
}

TEST_F(CorneredTileTest, ThePanelAt200By100IsFortyQuadsInTheirOrder) {
    CCorneredTileSpriteType& type = Panel();
    const std::vector<SPlainTextVertex>& v = type.GetVertices();
    // Tiles of 80 x 16: across 2 whole and 24 cut, down 5 whole and 4 cut.
    // 4 corners, top 3, bottom 3, left 6, right 6, middle 6 rows of 3.
    ASSERT_EQ(type.GetVertexCount(), 240);
    // The corners at vertices 0, 6, 12 and 18; the top row from y = -1.
    ExpectQuad(QuadAt(v, 0), 0, 8, -1, 8);
    ExpectQuad(QuadAt(v, 1), 192, 200, -1, 8);
    ExpectQuad(QuadAt(v, 2), 192, 200, 92, 100);
    ExpectQuad(QuadAt(v, 3), 0, 8, 92, 100);
    // Top edge: two whole tiles and the cut one.
    ExpectQuad(QuadAt(v, 4), 8, 88, -1, 8);
    ExpectQuad(QuadAt(v, 5), 88, 168, -1, 8);
    ExpectQuad(QuadAt(v, 6), 168, 192, -1, 8);
    // Bottom edge.
    ExpectQuad(QuadAt(v, 7), 8, 88, 92, 100);
    ExpectQuad(QuadAt(v, 9), 168, 192, 92, 100);
    // Left edge: five whole tiles and the cut one, then the right edge.
    ExpectQuad(QuadAt(v, 10), 0, 8, 8, 24);
    ExpectQuad(QuadAt(v, 14), 0, 8, 72, 88);
    ExpectQuad(QuadAt(v, 15), 0, 8, 88, 92);
    ExpectQuad(QuadAt(v, 16), 192, 200, 8, 24);
    ExpectQuad(QuadAt(v, 21), 192, 200, 88, 92);
    // The middle row by row, the cut row last.
    ExpectQuad(QuadAt(v, 22), 8, 88, 8, 24);
    ExpectQuad(QuadAt(v, 24), 168, 192, 8, 24);
    ExpectQuad(QuadAt(v, 37), 8, 88, 88, 92);
    ExpectQuad(QuadAt(v, 39), 168, 192, 88, 92);
}

TEST_F(CorneredTileTest, AQuadIsTwoTrianglesShiftedHalfAPixel) {
    CCorneredTileSpriteType& type = Panel();
    const std::vector<SPlainTextVertex>& v = type.GetVertices();
    // (xa, yb), (xa, ya), (xb, ya), (xb, ya), (xb, yb), (xa, yb) with x - 0.5, -y - 0.5.
    const float expected[6][2] = {{-0.5f, -8.5f}, {-0.5f, 0.5f}, {7.5f, 0.5f}, {7.5f, 0.5f}, {7.5f, -8.5f}, {-0.5f, -8.5f}};
    for (int32_t i = 0; i < 6; ++i) {
        EXPECT_FLOAT_EQ(v[i].x, expected[i][0]) << i;
        EXPECT_FLOAT_EQ(v[i].y, expected[i][1]) << i;
        EXPECT_FLOAT_EQ(v[i].z, 1.0f);
    }
}

TEST_F(CorneredTileTest, TextureRangesFollowTheFrameOfTheState) {
    CCorneredTileSpriteType& type = Panel();
    // 96 wide in 128: us = 0.75, a frame 0.25; 32 high: vs = 1.
    const float bu = 8.0f / 96.0f * 0.75f, bu1 = 9.0f / 96.0f * 0.75f, bv = 8.0f / 32.0f, bv1 = 9.0f / 32.0f;
    struct SCase {
        uint16_t state;
        float u0;
    };
    for (const SCase& c : {SCase{0, 0.0f}, SCase{1, 0.0f}, SCase{3, 0.5f}, SCase{4, 0.0f}}) {
        SCOPED_TRACE(c.state);
        type.BuildGeometry(c.state);
        const std::vector<SPlainTextVertex>& v = type.GetVertices();
        const float u1 = c.u0 + 0.25f;
        const SQuad topLeft = QuadAt(v, 0), bottomRight = QuadAt(v, 2);
        EXPECT_FLOAT_EQ(topLeft.ua, c.u0);
        EXPECT_FLOAT_EQ(topLeft.ub, c.u0 + bu);
        EXPECT_FLOAT_EQ(topLeft.va, 0.0f);
        EXPECT_FLOAT_EQ(topLeft.vb, bv1);
        EXPECT_FLOAT_EQ(bottomRight.ua, u1 - bu);
        EXPECT_FLOAT_EQ(bottomRight.ub, u1);
        EXPECT_FLOAT_EQ(bottomRight.va, 1.0f - bv);
        EXPECT_FLOAT_EQ(bottomRight.vb, 1.0f);
        // A whole middle tile shows the frame's middle section.
        const SQuad middle = QuadAt(v, 22);
        EXPECT_FLOAT_EQ(middle.ua, c.u0 + bu1);
        EXPECT_FLOAT_EQ(middle.ub, u1 - bu);
        EXPECT_FLOAT_EQ(middle.va, bv1);
        EXPECT_FLOAT_EQ(middle.vb, 1.0f - bv);
        // The cut column (24 of 80) shows the same share of it.
        const SQuad cut = QuadAt(v, 24);
        EXPECT_FLOAT_EQ(cut.ua, c.u0 + bu1);
        EXPECT_NEAR(cut.ub, c.u0 + bu1 + (u1 - bu - c.u0 - bu1) * 24.0f / 80.0f, 1e-6f);
    }
}

struct SPanelSizeCase {
    const char* name;
    int32_t width;
    int32_t height;
    int32_t quads;
};

class CorneredTileSizeTest : public CorneredTileTest, public ::testing::WithParamInterface<SPanelSizeCase> {};

TEST_P(CorneredTileSizeTest, CountsThePieces) {
    CCorneredTileSpriteType& type = Panel();
    type.SetSize(GetParam().width, GetParam().height);
    type.BuildGeometry(1);
    EXPECT_EQ(type.GetVertexCount(), GetParam().quads * 6);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, CorneredTileSizeTest,
    ::testing::Values(
        // Narrower than the texture: no top or bottom edge; 24 x 4 of cut
        // tiles left, right and in the middle.
        SPanelSizeCase{"NarrowerThanTheTexture", 40, 20, 4 + 1 + 1 + 1},
        // Exact multiples (2 x 80 + 16 across, 3 x 16 + 16 down): no cut tiles.
        SPanelSizeCase{"ExactMultiples", 176, 64, 4 + 2 + 2 + 3 + 3 + 6},
        SPanelSizeCase{"BordersOnly", 16, 16, 4}, SPanelSizeCase{"Empty", 0, 0, 4}),
    [](const ::testing::TestParamInfo<SPanelSizeCase>& info) { return std::string(info.param.name); });

TEST_F(CorneredTileTest, TexturesNoLargerThanTheirBordersAndNoFramesDivideByNothing) {
    // Borders of half the texture each way: nothing repeats on either axis.
    CCorneredTileSpriteType& type = Panel("noOfFrames = 0 borderSize = { x = 48 y = 16 }");
    EXPECT_EQ(type.GetVertexCount(), 24);
    for (const SPlainTextVertex& vertex : type.GetVertices()) {
        EXPECT_TRUE(std::isfinite(vertex.u));
        EXPECT_TRUE(std::isfinite(vertex.v));
    }
    // No frames counts as one: the right corner ends at the texture's used width.
    EXPECT_FLOAT_EQ(QuadAt(type.GetVertices(), 1).ub, 0.75f);
}

TEST_F(CorneredTileTest, NegativeBordersAndSizesReadAsNone) {
    CCorneredTileSpriteType& type = Panel("noOfFrames = 3 borderSize = { x = -1 y = -7 } size = { x = -20 y = 10 }");
    EXPECT_EQ(type.GetBorderSize().x, 0);
    EXPECT_EQ(type.GetBorderSize().y, 0);
    EXPECT_EQ(type.GetSize().x, 0);
    EXPECT_EQ(type.GetSize().y, 10);
    for (const SPlainTextVertex& vertex : type.GetVertices()) EXPECT_GE(vertex.x, -0.5f);
}

TEST_F(CorneredTileTest, AMissingTextureStillBuildsFromTheSize) {
    fixture.ReadGfx("spriteTypes = { corneredTileSpriteType = { name = \"bare\" textureFile = \"gfx/none.tga\" "
                    "size = { x = 50 y = 40 } borderSize = { x = 4 y = 4 } } }");
    auto* type = dynamic_cast<CCorneredTileSpriteType*>(fixture.graphics.Find2dObjectType("bare"));
    ASSERT_NE(type, nullptr);
    type->LoadForMode(fixture.graphics, 0);
    uint32_t width = 1, height = 1;
    type->GetTextureSize(width, height);
    EXPECT_EQ(width, 0u);
    EXPECT_EQ(height, 0u);
    EXPECT_EQ(type->GetVertexCount(), 24);
    for (const SPlainTextVertex& vertex : type->GetVertices()) EXPECT_TRUE(std::isfinite(vertex.u));
}

TEST_F(CorneredTileTest, QuadsPastTheScratchListAreLeftOut) {
    // Tiles of one pixel: far more quads than the list holds.
    fixture.dir.WriteFile("gfx/tiny.tga", MakeTga(3, 3, 32, true, [](int32_t, int32_t) { return 0xFFFFFFFFu; }));
    fixture.ReadGfx("spriteTypes = { corneredTileSpriteType = { name = \"tiny\" textureFile = \"gfx/tiny.tga\" "
                    "size = { x = 200 y = 200 } borderSize = { x = 1 y = 1 } } }");
    auto* type = dynamic_cast<CCorneredTileSpriteType*>(fixture.graphics.Find2dObjectType("tiny"));
    ASSERT_NE(type, nullptr);
    type->LoadForMode(fixture.graphics, 0);
    EXPECT_EQ(type->GetVertexCount(), 19998);  // the quad at 19,998 would reach 20,004
}

TEST_F(CorneredTileTest, SizesAreNeverNegativeAndTheSameSizeKeepsTheGeometry) {
    CCorneredTileSpriteType& type = Panel();
    CCorneredTileSpriteObject object(fixture.graphics.GetPackedScreenSize(), &type);
    object.SetValue(1);
    CRecordingGraphicsDevice& device = fixture.Device();
    object.Render(fixture.graphics, device, SMatrix{}, 0.0f, 1, 0);
    const int32_t builds = type.GetBuildCount();
    for (int32_t frame = 0; frame < 100; ++frame) object.Render(fixture.graphics, device, SMatrix{}, 0.0f, 1, 0);
    EXPECT_EQ(type.GetBuildCount(), builds);
    // Only the low 16 bits of the value are the state.
    object.Render(fixture.graphics, device, SMatrix{}, 0.0f, 0x10001, 0);
    EXPECT_EQ(type.GetBuildCount(), builds);
    object.Render(fixture.graphics, device, SMatrix{}, 0.0f, 3, 0);
    EXPECT_EQ(type.GetBuildCount(), builds + 1);
    type.SetSize(-5, 30);
    EXPECT_EQ(type.GetSize().x, 0);
    EXPECT_EQ(type.GetSize().y, 30);
    EXPECT_EQ(type.GetCachedState(), -1);
    type.SetSize(0, 30);
    EXPECT_EQ(type.GetCachedState(), -1);
}

TEST_F(CorneredTileTest, ContainsPointTakesBothEdgesIn) {
    CCorneredTileSpriteType& type = Panel();
    EXPECT_TRUE(type.ContainsPoint(10, 20, 10, 20, 1.0f));
    EXPECT_TRUE(type.ContainsPoint(210, 120, 10, 20, 1.0f));
    EXPECT_FALSE(type.ContainsPoint(211, 120, 10, 20, 1.0f));
    EXPECT_FALSE(type.ContainsPoint(9, 20, 10, 20, 1.0f));
    EXPECT_FALSE(type.ContainsPoint(10, 121, 10, 20, 1.0f));
}

// Two panels of one type (a window's large background, a small frame drawn
// after it): each is hit over its own size, whichever was drawn last, and
// testing leaves the type at the size drawn last.
TEST_F(CorneredTileTest, EachPanelIsHitOverItsOwnSize) {
    CCorneredTileSpriteType& type = Panel();
    CCorneredTileSpriteObject large(fixture.graphics.GetPackedScreenSize(), &type);
    CCorneredTileSpriteObject small(fixture.graphics.GetPackedScreenSize(), &type);
    large.SetSize(420, 500);
    small.SetSize(50, 20);
    for (CCorneredTileSpriteObject* panel : {&large, &small}) {
        panel->SetPosition(0, 0);
        panel->SetWorldMatrix(panel->GetLocalMatrix());
    }
    const auto hit = [](CCorneredTileSpriteObject& panel, int32_t x, int32_t y) {
        return panel.HitTest(x, y, SMatrix{}, {}, 0, false);
    };
    small.Render(fixture.graphics, fixture.Device(), SMatrix{}, 0.0f, 0, 0);
    EXPECT_EQ(hit(large, 410, 300), 1.0f);
    EXPECT_EQ(hit(large, 421, 300), 0.0f);
    large.Render(fixture.graphics, fixture.Device(), SMatrix{}, 0.0f, 0, 0);
    EXPECT_EQ(hit(small, 50, 20), 1.0f);
    EXPECT_EQ(hit(small, 60, 20), 0.0f);
    EXPECT_EQ(hit(large, 410, 300), 1.0f);
    EXPECT_EQ(type.GetSize().x, 420);
    EXPECT_EQ(type.GetSize().y, 500);
}

TEST_F(CorneredTileTest, StateZeroDrawsPlainAndTintedEvenWithAnEffect) {
    CCorneredTileSpriteType& type = Panel("noOfFrames = 3 borderSize = { x = 8 y = 8 } effectFile = \"gfx\\FX\\buttonstate.fx\"");
    CShaderEffect* effect = fixture.graphics.GetEffectHandler().GetEffectByName("ButtonEffect");
    ASSERT_NE(effect, nullptr);
    CRecordingGraphicsDevice& device = fixture.Device();
    type.SetColor(CColor(1.0f, 0.0f, 0.0f, 1.0f));

    const size_t before = device.GetDraws().size();
    type.Render(fixture.graphics, device, SMatrix{}, 0.0f, 0, 0);
    ASSERT_EQ(device.GetDraws().size(), before + 1);
    const auto& plain = device.GetDraws().back();
    EXPECT_EQ(plain.state.program, nullptr);
    EXPECT_EQ(plain.state.renderStates[RS_TEXTUREFACTOR], 0xFFFF0000u);
    EXPECT_EQ(plain.state.stageStates[0][TSS_COLORARG2], uint32_t(TA_TFACTOR));
    EXPECT_EQ(plain.state.renderStates[RS_ALPHABLENDENABLE], 1u);
    EXPECT_EQ(plain.call.primitiveCount, 80);
    // The tint is turned off after the draw, as is blending.
    EXPECT_EQ(device.GetRenderState(RS_TEXTUREFACTOR), 0xFFFFFFFFu);
    EXPECT_EQ(device.GetRenderState(RS_ALPHABLENDENABLE), 0u);

    // A sprite drawn before left its frame shift in the shared effect: the
    // panel's frames are in its geometry, so the shift is put back to 0.
    effect->SetFloat(device, "vXOffset", 0.5f);
    type.Render(fixture.graphics, device, SMatrix{}, 0.0f, 3, 0);
    const auto& looked = device.GetDraws().back();
    EXPECT_NE(looked.state.program, nullptr);
    EXPECT_EQ(effect->GetTechnique(), "over");
    EXPECT_FALSE(effect->IsInPass());
    bool shiftSeen = false;
    for (const SProgramParameter& parameter : looked.programParameters)
        if (parameter.name == "vXOffset") {
            shiftSeen = true;
            EXPECT_FLOAT_EQ(parameter.values[0], 0.0f);
        }
    EXPECT_TRUE(shiftSeen);
}

}  // namespace
