// The terrain effect of the data folder on the offscreen GL device: a land
// vertex's province texel reads exactly the texel (id mod 256, id div 256)
// of a 256 x 16 colour texture drawn as a render target, and the general
// technique shows the second colour where the stripes are opaque.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "GlDataWindow.h"
#include "graphics/Effect.h"
#include "graphics/GraphicsDevice.h"
#include "mapview/ProvinceManager.h"

namespace {

constexpr int32_t kTerrainGlSide = 32;

// Shift 0 picks blue, 8 green and 16 red: 0xFFC81E32 shifted by 16 gives 0xC8, or 200.
int32_t TerrainChannel(uint32_t argb, int32_t shift) { return static_cast<int32_t>((argb >> shift) & 0xFF); }

// A test paints single texels into a render target with FillTexel, then binds that target as a
// texture for DrawProvince, which returns one pixel of the screen to compare with the painted
// colour.
class TerrainEffectGlTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        device = m_gl.Open("terrain effect", kTerrainGlSide, kTerrainGlSide, error);
        ASSERT_NE(device, nullptr) << error;
        device->SetRenderState(RS_LIGHTING, 0);
        device->SetRenderState(RS_CULLMODE, CULL_NONE);
        device->SetRenderState(RS_ZENABLE, 0);
        // Filtered as the map's frame filters: a coordinate off a texel's
        // centre would mix in its neighbours.
        for (int32_t stage = 0; stage < kTextureStages; ++stage) {
            device->SetSamplerState(stage, SAMP_MINFILTER, FILTER_LINEAR);
            device->SetSamplerState(stage, SAMP_MAGFILTER, FILTER_LINEAR);
        }
    }
    void TearDown() override {
        // The device goes before its window closes. Left to the destructor the order would be the
        // other way round, since m_gl is declared later and members are destroyed in reverse.
        device.reset();
        m_gl.Close();
    }

    // Fills texel (x, y) of the current 256 x 16 target with the colour:
    // row 0 is the target's top.
    void FillTexel(int32_t x, int32_t y, uint32_t argb) {
        struct SVertex {
            float x, y, z;
            uint32_t argb;
        };
        // Clip space is 2 units wide and high, so a texel measures 2 / 256 by 2 / 16. Texel (0, 1)
        // covers x from -1 to -0.9921875 and y from 0.875 down to 0.75.
        const float left = -1.0f + 2.0f * static_cast<float>(x) / 256.0f;
        const float right = -1.0f + 2.0f * static_cast<float>(x + 1) / 256.0f;
        const float top = 1.0f - 2.0f * static_cast<float>(y) / 16.0f;
        const float bottom = 1.0f - 2.0f * static_cast<float>(y + 1) / 16.0f;
        const SVertex quad[4] = {{left, top, 0.5f, argb}, {right, top, 0.5f, argb}, {left, bottom, 0.5f, argb},
                                 {right, bottom, 0.5f, argb}};
        device->SetVertexFormat(FVF_XYZ | FVF_DIFFUSE);
        device->DrawPrimitiveUP(PRIM_TRIANGLESTRIP, 2, quad, sizeof(SVertex));
    }

    // Null when the texture can't be created or locked; otherwise the caller owns it.
    std::unique_ptr<CDeviceTexture> SolidTexture(int32_t width, int32_t height, uint32_t argb) {
        auto texture = device->CreateTexture(width, height, 1, USAGE_NONE, FORMAT_A8R8G8B8, POOL_MANAGED);
        int64_t rowPitch = 0, slicePitch = 0;
        uint8_t* bytes = texture ? texture->Lock(0, rowPitch, slicePitch) : nullptr;
        if (!bytes) return nullptr;
        // Rows are stepped by the pitch the lock reports, which may be larger than width * 4.
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x) std::memcpy(bytes + y * rowPitch + x * 4, &argb, 4);
        texture->Unlock(0);
        return texture;
    }

    // A land quad over the whole screen whose province is the id, drawn
    // with the general technique; the screen's centre pixel.
    uint32_t DrawProvince(CShaderEffect& effect, int32_t id, const CDeviceTexture* first, const CDeviceTexture* second,
                          const CDeviceTexture* stripes) {
        // All four corners get the same u and v, so the whole quad reads one point of the colour
        // textures. The centre of id 256's texel (0, 1) is u = 0.5 / 256, v = 1.5 / 16.
        float u = 0.0f, v = 0.0f;
        CProvinceManager::GetProvinceTexel(id, u, v);
        // Position, normal, edge tile, province texel.
        const float quad[4][10] = {{-1, 1, 0.5f, 0, 1, 0, 0, 0, u, v},
                                   {1, 1, 0.5f, 0, 1, 0, 1, 0, u, v},
                                   {-1, -1, 0.5f, 0, 1, 0, 0, 1, u, v},
                                   {1, -1, 0.5f, 0, 1, 0, 1, 1, u, v}};
        device->Clear(CLEAR_TARGET | CLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
        device->SetVertexFormat(CProvinceManager::kLandVertexFormat);
        EXPECT_TRUE(effect.SetTechnique("TerrainShader_General"));
        // One pass is expected, so drawing pass 0 alone draws the whole technique.
        EXPECT_EQ(effect.Begin(*device), 1);
        effect.BeginPass(*device, 0);
        // With identity matrices the quad's positions are already clip coordinates and fill the
        // screen.
        effect.SetMatrix(*device, "WorldViewProjectionMatrix", SMatrix::Identity());
        effect.SetMatrix(*device, "WorldMatrix", SMatrix::Identity());
        effect.SetMatrix(*device, "AbsoluteWorldMatrix", SMatrix::Identity());
        effect.SetTexture(*device, "tex1", stripes);
        effect.SetTexture(*device, "tex2", first);
        effect.SetTexture(*device, "tex3", second);
        // The matrices and textures were set with the pass already open, so they are committed
        // before the draw.
        effect.CommitChanges(*device);
        // The stride must match a row of ten floats: three for position, three for normal, two for
        // the tile and two for the texel, 40 bytes.
        device->DrawPrimitiveUP(PRIM_TRIANGLESTRIP, 2, quad, CProvinceManager::kLandVertexStride);
        effect.EndPass(*device);
        effect.End(*device);
        std::vector<uint32_t> pixels;
        int32_t width = 0, height = 0;
        EXPECT_TRUE(device->ReadBackBuffer(pixels, width, height));
        // Guards the index below. The 0 returned here fails the callers' comparisons, as no
        // expected colour has a channel near 0.
        if (pixels.size() != static_cast<size_t>(kTerrainGlSide * kTerrainGlSide)) return 0;
        return pixels[static_cast<size_t>(kTerrainGlSide / 2 * kTerrainGlSide + kTerrainGlSide / 2)];
    }

    std::unique_ptr<CGlGraphicsDevice> device;

private:
    CGlDataWindow m_gl;
};

TEST_F(TerrainEffectGlTest, TheProvinceTexelReadsItsOwnTexelOfTheColourTarget) {
    struct SCase {
        int32_t id;
        uint32_t colour;
    };
    // Id 1 is texel (1, 0), 256 is (0, 1), the first of the second row, and 4095 is (255, 15), the
    // last of the texture.
    const SCase cases[] = {{1, 0xFFC81E32u}, {256, 0xFF1EC832u}, {4095, 0xFF321EC8u}};
    auto first = device->CreateTexture(256, 16, 1, USAGE_RENDERTARGET, FORMAT_A8R8G8B8, POOL_DEFAULT);
    ASSERT_NE(first, nullptr);
    device->SetRenderTarget(first.get());
    // Set after the target, so that -1 to 1 spans the 256 x 16 texels FillTexel counts in.
    device->SetViewport(SViewport{0, 0, 256, 16, 0.0f, 1.0f});
    device->Clear(CLEAR_TARGET, 0xFF000000u, 1.0f, 0);
    // The second argument alone is the vertex colour, so the texels get exactly the colour passed,
    // with no texture mixed in.
    device->SetTextureStageState(0, TSS_COLOROP, TOP_SELECTARG2);
    device->SetTextureStageState(0, TSS_ALPHAOP, TOP_SELECTARG2);
    for (const SCase& c : cases) {
        // The neighbours white: a coordinate half a texel off would show them.
        const int32_t x = c.id % 256, y = c.id / 256;
        // Neighbours outside the texture are skipped, such as (1, -1) for id 1 or (256, 15) for id
        // 4095.
        for (const auto& [nx, ny] : {std::pair{x - 1, y}, std::pair{x + 1, y}, std::pair{x, y - 1}, std::pair{x, y + 1}})
            if (nx >= 0 && nx < 256 && ny >= 0 && ny < 16) FillTexel(nx, ny, 0xFFFFFFFFu);
    }
    // A loop of its own after all the white, so that no case's neighbour can paint over another
    // case's texel.
    for (const SCase& c : cases) FillTexel(c.id % 256, c.id / 256, c.colour);
    // Back to the window's buffer, with the viewport and stage operations to match; the target
    // must also be unbound before it is read as a texture.
    device->SetRenderTarget(nullptr);
    device->SetViewport(SViewport{0, 0, kTerrainGlSide, kTerrainGlSide, 0.0f, 1.0f});
    device->SetTextureStageState(0, TSS_COLOROP, TOP_MODULATE);
    device->SetTextureStageState(0, TSS_ALPHAOP, TOP_SELECTARG1);

    auto second = SolidTexture(256, 16, 0xFF3366CCu);
    // The stripes are one solid alpha each, so the result doesn't depend on where the edge tile is
    // sampled.
    auto clear = SolidTexture(4, 4, 0x00000000u);
    auto opaque = SolidTexture(4, 4, 0xFFFFFFFFu);
    ASSERT_NE(second, nullptr);
    std::string error;
    bool opened = false;
    std::unique_ptr<CShaderEffect> effect = CShaderEffect::Load("gfx/FX/terrain_2_0.fx", *device, error, opened);
    ASSERT_NE(effect, nullptr) << error;
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.id);
        const uint32_t shown = DrawProvince(*effect, c.id, first.get(), second.get(), clear.get());
        // Alpha is not compared. The tolerance of 2 allows for rounding but not for a shifted
        // coordinate: half of a white neighbour would lift id 1's green from 30 to about 142.
        for (int32_t shift : {0, 8, 16}) EXPECT_NEAR(TerrainChannel(shown, shift), TerrainChannel(c.colour, shift), 2);
        // Where the stripes are opaque, the second colour.
        const uint32_t striped = DrawProvince(*effect, c.id, first.get(), second.get(), opaque.get());
        // The second texture is one colour throughout, so each id must show the same 51, 102, 204.
        for (int32_t shift : {0, 8, 16}) EXPECT_NEAR(TerrainChannel(striped, shift), TerrainChannel(0xFF3366CCu, shift), 2);
    }
}

}  // namespace
