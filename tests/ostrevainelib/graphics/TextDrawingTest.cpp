// The bitmap font's drawing on the recording device: DrawText and its cache,
// text into a texture, texts in 3D and the map names' vertices.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "graphics/TextureHandler.h"
#include "ostrevainelib/graphics/FontTestSupport.h"

namespace {

using SDraw = CRecordingGraphicsDevice::SRecordedDraw;

std::vector<SColoredTextVertex> ColouredVertices(const SDraw& draw) {
    std::vector<SColoredTextVertex> out(draw.userVertices.size() / sizeof(SColoredTextVertex));
    std::memcpy(out.data(), draw.userVertices.data(), out.size() * sizeof(SColoredTextVertex));
    return out;
}

class TextDrawingTest : public ::testing::Test {
protected:
    const std::vector<SDraw>& Draws() { return fixture.Device().GetDraws(); }
    // Draws at placement 0 in a box at (x, y) of 200 x 20, no borders.
    void Draw(CBitmapFont& font, const std::string& text, int32_t alignment = 0, int32_t x = 100, int32_t y = 50) {
        STextExtent screen;
        font.DrawText(text, alignment, 0, x, y, 200, 20, 0, 0, screen);
    }
    int32_t UsedEntries(const CBitmapFont& font) {
        int32_t used = 0;
        for (int32_t e = 0; e < CBitmapFont::kCacheEntries; ++e) used += font.GetCacheKey(e) != 0;
        return used;
    }

    CFontFixture fixture;
};

TEST_F(TextDrawingTest, ATextIsBuiltOnceThenDrawnFromTheCacheInItsFirstColours) {
    CBitmapFont& font = fixture.Font();
    fixture.Device().SetRenderState(RS_CULLMODE, CULL_CCW);
    // The factors a device reset leaves.
    fixture.Device().SetRenderState(RS_SRCBLEND, BLEND_ONE);
    fixture.Device().SetRenderState(RS_DESTBLEND, BLEND_ZERO);
    Draw(font, "AB");
    // A glyph's two triangles wind opposite ways: drawn without culling, the mode put back.
    EXPECT_EQ(Draws()[0].state.renderStates[RS_CULLMODE], uint32_t(CULL_NONE));
    EXPECT_EQ(fixture.Device().GetRenderState(RS_CULLMODE), uint32_t(CULL_CCW));
    ASSERT_EQ(Draws().size(), 1u);
    EXPECT_EQ(Draws()[0].call.kind, SDrawCall::DRAW_USER_VERTICES);
    EXPECT_EQ(Draws()[0].call.primitiveCount, 4);
    EXPECT_EQ(Draws()[0].call.userStride, 24);
    EXPECT_EQ(Draws()[0].state.vertexFormat, uint32_t(FVF_XYZ | FVF_DIFFUSE | FVF_TEX1));
    EXPECT_EQ(Draws()[0].state.renderStates[RS_ALPHABLENDENABLE], 1u);
    EXPECT_EQ(Draws()[0].state.renderStates[RS_SRCBLEND], uint32_t(BLEND_SRCALPHA));
    EXPECT_EQ(Draws()[0].state.renderStates[RS_DESTBLEND], uint32_t(BLEND_INVSRCALPHA));
    EXPECT_EQ(Draws()[0].state.stageStates[0][TSS_COLORARG2], uint32_t(TA_DIFFUSE));
    EXPECT_EQ(Draws()[0].state.stageStates[0][TSS_ALPHAOP], uint32_t(TOP_SELECTARG1));
    EXPECT_NE(Draws()[0].state.textures[0], nullptr);
    EXPECT_EQ(font.GetCacheKey(0), CBitmapFont::ComputeTextKey("AB", 0, 0, 100, 50, 200, 20, 0, 0));
    EXPECT_EQ(font.GetCacheTriangles(0), 4);

    font.SetColor(CColor(1, 0, 0, 1));
    Draw(font, "AB");
    ASSERT_EQ(Draws().size(), 2u);
    const SDraw& cached = Draws()[1];
    EXPECT_EQ(cached.call.kind, SDrawCall::DRAW_VERTICES);
    EXPECT_EQ(cached.call.primitive, PRIM_TRIANGLELIST);
    EXPECT_EQ(cached.call.primitiveCount, 4);
    EXPECT_EQ(cached.state.streamStride, 24);
    ASSERT_NE(cached.state.stream, nullptr);
    // The cached vertices keep the colour they were built in.
    const auto& bytes = static_cast<const CRecordedVertexBuffer*>(cached.state.stream)->GetData();
    SColoredTextVertex first;
    std::memcpy(&first, bytes.data(), sizeof first);
    EXPECT_EQ(first.color, 0xFFFFFFFFu);
    // The stage is put back after each draw.
    EXPECT_EQ(fixture.Device().GetTextureStageState(0, TSS_COLORARG2), uint32_t(TA_CURRENT));
    EXPECT_EQ(fixture.Device().GetTextureStageState(0, TSS_ALPHAOP), uint32_t(TOP_MODULATE));
}

TEST_F(TextDrawingTest, GlyphQuadsSitHalfAPixelOnInTheCentreOriginSpace) {
    CBitmapFont& font = fixture.Font();
    STextExtent screen;
    font.DrawText("A", 0, 0, 10, 20, 100, 20, 0, 0, screen);
    EXPECT_EQ(screen.x, 800);
    EXPECT_EQ(screen.y, 600);
    ASSERT_EQ(Draws().size(), 1u);
    const auto v = ColouredVertices(Draws()[0]);
    ASSERT_EQ(v.size(), 6u);
    // Left bottom, right bottom, left top; right top, right bottom, left top.
    EXPECT_FLOAT_EQ(v[0].x, 10 - 400 + 0.5f);
    EXPECT_FLOAT_EQ(v[0].y, 300 - 20 - 2 - 8 + 0.5f);
    EXPECT_FLOAT_EQ(v[1].x, 10 - 400 + 6 + 0.5f);
    EXPECT_FLOAT_EQ(v[2].y, 300 - 20 - 2 + 0.5f);
    EXPECT_FLOAT_EQ(v[3].x, v[1].x);
    EXPECT_FLOAT_EQ(v[3].y, v[2].y);
    EXPECT_FLOAT_EQ(v[0].z, 1.0f);
    EXPECT_FLOAT_EQ(v[0].u, 0.0f);
    EXPECT_FLOAT_EQ(v[0].v, 8.0f / 64.0f);
    EXPECT_FLOAT_EQ(v[1].u, 6.0f / 64.0f);
    EXPECT_FLOAT_EQ(v[2].v, 0.0f);
}

TEST_F(TextDrawingTest, ShortBlankTextsDrawNothingAndCacheNothing) {
    CBitmapFont& font = fixture.Font();
    Draw(font, "");
    Draw(font, "  ");
    Draw(font, "   ");  // laid out, but without a quad
    EXPECT_TRUE(Draws().empty());
    EXPECT_EQ(UsedEntries(font), 0);
}

TEST_F(TextDrawingTest, The41stTextOverwritesEntry39) {
    CBitmapFont& font = fixture.Font();
    for (int32_t i = 0; i < 40; ++i) Draw(font, "AB", 0, 100, i);
    EXPECT_EQ(UsedEntries(font), 40);
    const int32_t entry38 = font.GetCacheKey(38);
    Draw(font, "AB", 0, 100, 40);
    EXPECT_EQ(font.GetCacheKey(39), CBitmapFont::ComputeTextKey("AB", 0, 0, 100, 40, 200, 20, 0, 0));
    EXPECT_EQ(font.GetCacheKey(38), entry38);
    // A hit moves its entry to the front.
    Draw(font, "AB", 0, 100, 5);
    EXPECT_EQ(font.GetCacheKey(0), CBitmapFont::ComputeTextKey("AB", 0, 0, 100, 5, 200, 20, 0, 0));
    EXPECT_EQ(font.GetCacheKey(5), CBitmapFont::ComputeTextKey("AB", 0, 0, 100, 0, 200, 20, 0, 0));
    // A lost device empties the cache.
    font.OnLostDevice();
    EXPECT_EQ(UsedEntries(font), 0);
}

TEST_F(TextDrawingTest, TheKeyAddsSignedBytesWithWrapAround) {
    EXPECT_EQ(CBitmapFont::ComputeTextKey("\xE9", 0, 0, 0, 0, 0, 0, 0, 0), -23 * 61);
    const int32_t big = CBitmapFont::ComputeTextKey("A", 2, 4, 0x7FFFFFFF, 3, 5, 7, 11, 13);
    uint32_t expected = 65u * 61u;
    expected += 7u * 11u + 3u * ((0x7FFFFFFFu + 5u) * 1637u + 3u + 4u) + 31u * (7u + 3u) + 13u * 0x7FFFFFFFu +
                11u * 13u + 5u * 2u;
    EXPECT_EQ(big, static_cast<int32_t>(expected));
}

TEST_F(TextDrawingTest, TextsWithIconsAndLongTextsAreDrawnButNotCached) {
    CBitmapFont& font = fixture.Font();
    Draw(font, "A\xA4" "B");
    Draw(font, "@ABCA");
    EXPECT_EQ(Draws().size(), 2u);
    EXPECT_EQ(UsedEntries(font), 0);
    // 200 glyphs: 194 quads flushed at once, then the rest.
    STextExtent screen;
    font.DrawText(std::string(200, 'A'), 0, 0, 0, 0, 5000, 20, 0, 0, screen);
    ASSERT_EQ(Draws().size(), 4u);
    EXPECT_EQ(Draws()[2].call.primitiveCount, 2 * 194);
    EXPECT_EQ(Draws()[3].call.primitiveCount, 2 * 6);
    EXPECT_EQ(UsedEntries(font), 0);
}

TEST_F(TextDrawingTest, A56LineTextShows55) {
    CBitmapFont& font = fixture.Font();
    std::string text;
    for (int32_t i = 0; i < 56; ++i) text += i ? "\nA" : "A";
    Draw(font, text);
    ASSERT_EQ(Draws().size(), 1u);
    EXPECT_EQ(Draws()[0].call.primitiveCount, 2 * 55);
}

TEST_F(TextDrawingTest, AlignedLinesShareTheirCentreOrEdge) {
    CBitmapFont& font = fixture.Font();
    Draw(font, "A\nAA\nAAA", CFont::ALIGN_CENTRE);
    Draw(font, "A\nAA\nAAA", CFont::ALIGN_RIGHT, 100, 80);
    ASSERT_EQ(Draws().size(), 2u);
    const auto centred = ColouredVertices(Draws()[0]);
    const auto right = ColouredVertices(Draws()[1]);
    // Lines of 1, 2 and 3 glyphs (widths 7, 14, 21): first quads at 0, 6 and 18.
    const float centre = 100 - 400 + 100;
    for (size_t first : {size_t(0), size_t(6), size_t(18)}) {
        const size_t glyphs = first == 0 ? 1 : first == 6 ? 2 : 3;
        EXPECT_FLOAT_EQ(centred[first].x - 0.5f, centre - 7.0f * glyphs / 2.0f) << first;
        EXPECT_FLOAT_EQ(right[first].x - 0.5f, 100 - 400 + 200 - 7.0f * glyphs) << first;
    }
    // Each line one line height below the one before.
    EXPECT_FLOAT_EQ(centred[0].y - centred[6].y, 12.0f);
}

TEST_F(TextDrawingTest, ARunWiderThanTheBoxBreaksOnlyPast50Pixels) {
    CBitmapFont& font = fixture.Font();
    STextExtent screen;
    // "AB AAAAAAAAA" in a box 30 wide: the run of nine A (63 pixels) moves to
    // a line of its own once past 50 pixels; a run of seven (49) would not.
    font.DrawText("AB AAAAAAAAA", 0, 0, 0, 0, 30, 20, 0, 0, screen);
    font.DrawText("AB AAAAAAA", 0, 0, 0, 100, 30, 20, 0, 0, screen);
    const auto broken = ColouredVertices(Draws()[0]);
    const auto whole = ColouredVertices(Draws()[1]);
    EXPECT_LT(broken[6 * 2].y, broken[0].y);  // the run's first A on the next line
    EXPECT_FLOAT_EQ(whole[6 * 2].y, whole[0].y);
}

TEST_F(TextDrawingTest, ColourCodesColourTheRestOfTheText) {
    CBitmapFont& font = fixture.Font("colorcodes = { R = { 255 0 0 } }");
    Draw(font, "A\xA7RBA\xA7Zi");
    const auto v = ColouredVertices(Draws()[0]);
    ASSERT_EQ(v.size(), 4u * 6u);
    EXPECT_EQ(v[0].color, 0xFFFFFFFFu);
    EXPECT_EQ(v[6].color, 0xFFFF0000u);
    EXPECT_EQ(v[12].color, 0xFFFF0000u);
    EXPECT_EQ(v[18].color, 0xFFFF0000u);  // a letter without code leaves the colour
}

TEST_F(TextDrawingTest, DrawText3dUsesAtMost99BytesAndReplacesOnlyTheColour) {
    CBitmapFont& font = fixture.Font("colorcodes = { R = { 255 0 0 } }");
    fixture.Device().SetRenderState(RS_LIGHTING, 1);
    font.DrawText3d(std::string(150, 'A'), 2, 100000, {}, {0, 1, 0}, {1, 0, 0}, 1.0f, 1.0f);
    ASSERT_EQ(Draws().size(), 1u);
    EXPECT_EQ(Draws()[0].call.primitiveCount, 2 * 99);
    EXPECT_EQ(Draws()[0].state.renderStates[RS_LIGHTING], 0u);
    EXPECT_EQ(fixture.Device().GetRenderState(RS_LIGHTING), 1u);

    font.DrawText3d("\xA7RA", 0, 0, {10, 0, 0}, {0, 1, 0}, {1, 0, 0}, 2.0f, 0.5f);
    const auto v = ColouredVertices(Draws()[1]);
    ASSERT_EQ(v.size(), 6u);
    EXPECT_EQ(v[0].color, 0x7FFF0000u);  // alpha from the call, red from the code
    // Left bottom: origin + right x (0 x 0.1) + up x ((15 - 2 - 8) x 0.1).
    EXPECT_FLOAT_EQ(v[0].x, 10.0f);
    EXPECT_FLOAT_EQ(v[0].y, 0.5f);
    EXPECT_FLOAT_EQ(v[1].x, 10.6f);
}

TEST_F(TextDrawingTest, BuildTextMeshCentresEveryLine) {
    CBitmapFont& font = fixture.Font();
    std::vector<SPlainTextVertex> vertices;
    EXPECT_EQ(font.BuildTextMesh(vertices, "", {}, {0, 1, 0}, {1, 0, 0}, 20.0f), 0);
    EXPECT_EQ(font.BuildTextMesh(vertices, "AB A", {}, {0, 1, 0}, {1, 0, 0}, 20.0f), 18);
    ASSERT_EQ(vertices.size(), 18u);
    // Factor 0.05 x 20 = 1: "AB A" is 23 wide, centred; the top is one line height.
    EXPECT_FLOAT_EQ(vertices[0].x, -11.5f);
    EXPECT_FLOAT_EQ(vertices[2].y, 12.0f - 2.0f);
    vertices.clear();
    // 40 words "AB " of 16 pixels wrap at 320 into two lines of 20.
    std::string words;
    for (int32_t i = 0; i < 40; ++i) words += "AB ";
    const int32_t count = font.BuildTextMesh(vertices, words, {}, {0, 1, 0}, {1, 0, 0}, 20.0f);
    EXPECT_EQ(count, 40 * 2 * 6);
    EXPECT_FLOAT_EQ(vertices[2].y, 24.0f - 2.0f);
    EXPECT_FLOAT_EQ(vertices.back().y, 12.0f - 2.0f);  // the last B's top, on the second line
}

TEST_F(TextDrawingTest, RenderTextToTextureWithABackgroundOnlyOrNeither) {
    CBitmapFont& font = fixture.Font();
    fixture.dir.WriteFile("gfx/box.tga", MakeTga(32, 16, 32, true, [](int32_t, int32_t) { return 0xFF0000FFu; }));
    const int32_t background = fixture.graphics.GetTextureHandler().LoadTexture("gfx/box.tga", true);
    STextExtent textureSize{64, 64}, boxSize{32, 16};
    // Lit, as the device starts: the box is drawn unlit all the same (lit
    // without lights its colourless vertices would come out black).
    fixture.Device().SetRenderState(RS_LIGHTING, 1);
    // A viewport the screen left: the texture is drawn whole all the same.
    const SViewport screen{0, 0, 640, 480, 0.0f, 1.0f};
    fixture.Device().SetViewport(screen);
    auto texture = font.RenderTextToTexture(nullptr, textureSize, boxSize, "", background, 0, 0, {4, 3}, 0, false, 1, false);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(boxSize.x, 8);
    EXPECT_EQ(boxSize.y, 12 + 6);
    EXPECT_EQ(textureSize.x, 8);
    EXPECT_EQ(textureSize.y, 32);
    // Only the box: 18 triangles from a buffer, and no glyph.
    ASSERT_EQ(Draws().size(), 1u);
    EXPECT_EQ(Draws()[0].call.primitiveCount, 18);
    EXPECT_EQ(Draws()[0].state.renderTarget, texture.get());
    EXPECT_FALSE(Draws()[0].state.depthStencil);
    EXPECT_EQ(Draws()[0].state.renderStates[RS_ALPHABLENDENABLE], 0u);
    EXPECT_EQ(Draws()[0].state.renderStates[RS_LIGHTING], 0u);
    EXPECT_EQ(fixture.Device().GetRenderState(RS_LIGHTING), 1u);
    EXPECT_EQ(Draws()[0].state.viewport, (SViewport{0, 0, 8, 32, 0.0f, 1.0f}));
    EXPECT_EQ(fixture.Device().GetState().viewport, screen);
    EXPECT_EQ(fixture.Device().GetState().renderTarget, nullptr);
    EXPECT_TRUE(fixture.Device().GetState().depthStencil);
    EXPECT_EQ(fixture.Device().GetCalls("Clear").size(), 1u);

    const size_t textures = fixture.Device().GetTextures().size();
    auto none = font.RenderTextToTexture(std::move(texture), textureSize, boxSize, "", -1, 0, 0, {4, 3}, 0, false, 1, false);
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(fixture.Device().GetTextures().size(), textures - 1);  // the one passed in is gone
}

TEST_F(TextDrawingTest, RenderTextToTextureReusesATextureOfTheSameSize) {
    CBitmapFont& font = fixture.Font();
    STextExtent textureSize, boxSize;
    auto texture = font.RenderTextToTexture(nullptr, textureSize, boxSize, "AB", -1, 0, 0, {0, 0}, 0, false, 1, false);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(boxSize.x, 12);
    EXPECT_EQ(boxSize.y, 12);
    EXPECT_EQ(texture->GetWidth(), 16);
    const CDeviceTexture* first = texture.get();
    // Two glyph strips, drawn with the font colour as texture factor, pen at the top.
    ASSERT_EQ(Draws().size(), 2u);
    EXPECT_EQ(Draws()[0].call.primitive, PRIM_TRIANGLESTRIP);
    EXPECT_EQ(Draws()[0].call.userStride, 20);
    EXPECT_EQ(Draws()[0].state.renderStates[RS_TEXTUREFACTOR], 0xFFFFFFFFu);
    SPlainTextVertex corner;
    std::memcpy(&corner, Draws()[0].userVertices.data(), sizeof corner);
    EXPECT_FLOAT_EQ(corner.y, 16.0f - 2.0f);
    texture = font.RenderTextToTexture(std::move(texture), textureSize, boxSize, "BA", -1, 0, 0, {0, 0}, 0, false, 1, false);
    EXPECT_EQ(texture.get(), first);
    texture = font.RenderTextToTexture(std::move(texture), textureSize, boxSize, "ABABAB", -1, 0, 0, {0, 0}, 0, false, 1,
                                       false);
    EXPECT_EQ(texture->GetWidth(), 64);
}

}  // namespace
