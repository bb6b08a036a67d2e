// The graphics object's state presets on the GL device: a white texture
// under each tint preset with a red factor gives the preset's colour, and
// the default render states' alpha test drops alpha 7 and keeps 8.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "graphics/Graphics.h"
#include "graphics/GraphicsDevice.h"
#include "system/Clock.h"
#include "tests/platform/gfx/GlTestWindow.h"

namespace {

constexpr uint32_t kStatesWhite = 0xFFFFFFFFu;
constexpr uint32_t kStatesGrey = 0xFF808080u;
constexpr uint32_t kStatesBackground = 0xFF0000FFu;

// The GL device handed to a graphics object, which owns it from then on; the
// fixture's drawing helpers borrow it through `device` until the graphics
// object goes.
class GlGraphicsStatesTest : public GlDeviceTest {
protected:
    void SetUp() override {
        GlDeviceTest::SetUp();
        CGlGraphicsDevice* borrowed = device.get();
        graphics = std::make_unique<CGraphics>(std::unique_ptr<CGraphicsDevice>(device.release()), kSide, kSide,
                                               std::make_unique<CNullClock>());
        device.reset(borrowed);
        graphics->SetDefaultRenderStates();
        device->SetVertexFormat(kGlTestVertexFormat);
    }
    void TearDown() override {
        (void)device.release();
        graphics.reset();
        GlDeviceTest::TearDown();
    }

    // The centre pixel after a full quad of the vertex colour over the
    // background, the texture on the first two stages.
    uint32_t DrawOver(const CDeviceTexture& texture, uint32_t vertexArgb) {
        device->SetTexture(0, &texture);
        device->SetTexture(1, &texture);
        device->Clear(CLEAR_TARGET | CLEAR_ZBUFFER, kStatesBackground, 1.0f, 0);
        DrawFullQuad(vertexArgb);
        return Pixel(ReadPixels(), kSide / 2, kSide / 2);
    }

    std::unique_ptr<CGraphics> graphics;
};

}  // namespace

// The factor is red at half alpha; blending ONE/ZERO (the default states)
// writes the result's alpha into the back buffer, so both the colour and the
// alpha path of each preset show.
TEST_F(GlGraphicsStatesTest, WhiteTextureUnderEachTintPresetGivesItsColour) {
    constexpr uint32_t kFactor = 0x80FF0000u;
    const struct {
        const char* name;
        bool modulate, second, replace;
        uint32_t vertex;
        uint32_t expected;
    } cases[] = {
        {"add, white vertices", false, false, false, kStatesWhite, 0x80FFFFFFu},
        {"add, grey vertices", false, false, false, kStatesGrey, 0x80FF8080u},
        {"modulate, white vertices", true, false, false, kStatesWhite, 0x80FF0000u},
        {"modulate, grey vertices", true, false, false, kStatesGrey, 0x80800000u},
        {"second stage add, grey vertices", false, true, false, kStatesGrey, 0x80FF8080u},
        {"second stage modulate, white vertices", true, true, false, kStatesWhite, 0x80FF0000u},
        {"second stage modulate, grey vertices", true, true, false, kStatesGrey, 0x80800000u},
        {"replace, grey vertices", true, false, true, kStatesGrey, 0x80FFFFFFu},
    };
    const auto white = MakeTexture(2, 2, std::vector<uint32_t>(4, kStatesWhite));
    ASSERT_NE(white, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        graphics->ResetTintStages();
        graphics->SetTintStages(kFactor, c.modulate, c.second, c.replace);
        EXPECT_TRUE(ArgbNear(DrawOver(*white, c.vertex), c.expected, 8));
    }
    // Reset: the texture times the vertex colour again, the factor unused.
    graphics->ResetTintStages();
    EXPECT_TRUE(ArgbNear(DrawOver(*white, kStatesGrey), kStatesGrey, 8));
}

// The default states test alpha against 8 with GREATEREQUAL, whether the
// alpha comes from the vertices or the texture.
TEST_F(GlGraphicsStatesTest, DefaultStatesDropAlphaSevenAndKeepEight) {
    const struct {
        const char* name;
        uint32_t textureAlpha, vertexAlpha;
        bool kept;
    } cases[] = {
        {"vertex alpha 7", 0xFF, 7, false},
        {"vertex alpha 8", 0xFF, 8, true},
        {"texture alpha 7", 7, 0xFF, false},
        {"texture alpha 8", 8, 0xFF, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto texture = MakeTexture(2, 2, std::vector<uint32_t>(4, (c.textureAlpha << 24) | 0x00FFFFFFu));
        ASSERT_NE(texture, nullptr);
        const uint32_t pixel = DrawOver(*texture, (c.vertexAlpha << 24) | 0x00FFFFFFu);
        // Kept: white at alpha 7 or 8 written over the background (ONE/ZERO).
        EXPECT_TRUE(RgbNear(pixel, c.kept ? kStatesWhite : kStatesBackground, 0));
    }
}
