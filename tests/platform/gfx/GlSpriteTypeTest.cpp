// The sample sprite types drawn by the graphics' screen pass on the GL device
// offscreen (llvmpipe): the button's four looks at its centre, the icon's
// third frame, two buttons of one type each cut by its own crops, the round
// button's clear corner and the tile sprite's repeats.
// Skipped where no GL context can be made.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "graphics/Graphics.h"
#include "graphics/GraphicsDevice.h"
#include "graphics/SpriteObject.h"
#include "graphics/SpriteType.h"
#include "ostrevainelib/data/DataTestSupport.h"
#include "platform/gfx/GlGraphics.h"
#include "settings/GraphicsProbe.h"
#include "settings/GraphicsSettings.h"
#include "support/DiscOnlySystem.h"
#include "support/SourceDir.h"
#include "system/Clock.h"
#include "system/System.h"
#include "tests/platform/gfx/GlTestWindow.h"

namespace {

constexpr int32_t kSpriteScreen = 256;

class GlSpriteTypeTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << SDL_GetError();
        videoUp = true;
        window = SDL_CreateWindow("sprite test", 0, 0, kSpriteScreen, kSpriteScreen,
                                  SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (!window) GTEST_SKIP() << SDL_GetError();
        SetSystem(std::make_unique<CDiscOnlySystem>());
        SetGraphicsProbe(std::make_unique<CGlGraphicsProbe>());
        SetGraphicsDeviceMaker(&CreateGlGraphicsDevice);
        CGraphicsSettings settings;
        settings.SetFullScreen(false);
        settings.ProbeHardware();
        try {
            graphics = std::make_unique<CGraphics>(window, settings, std::make_unique<CNullClock>());
        } catch (const CGraphicsDeviceFailure& failure) {
            GTEST_SKIP() << "no GL device: " << failure.GetDescription();
        }
        // The sample sprites' block of the sample world's file, read in the
        // data folder, where its pictures and the button effect are found.
        previous = std::filesystem::current_path();
        std::filesystem::current_path(std::string(KT7_SOURCE_DIR) + "/data");
        const std::string gfx = ReadGfx("interface/core.gfx");
        const size_t start = gfx.find("# The sample sprites");
        ASSERT_NE(start, std::string::npos);
        const size_t end = gfx.find("\r\n}\r\n", start);
        ASSERT_NE(end, std::string::npos);
        ASSERT_TRUE(ReadFromText(*graphics, gfx.substr(start, end + 5 - start)).empty());
        graphics->LoadAllTypes();
    }
    void TearDown() override {
        graphics.reset();
        if (!previous.empty()) std::filesystem::current_path(previous);
        SetGraphicsDeviceMaker(nullptr);
        SetGraphicsProbe(nullptr);
        ShutdownSystem();
        if (window) SDL_DestroyWindow(window);
        if (videoUp) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    static std::string ReadGfx(const std::string& path) {
        std::string text;
        if (FILE* file = std::fopen(path.c_str(), "rb")) {
            char buffer[4096];
            for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) text.append(buffer, n);
            std::fclose(file);
        }
        return text;
    }
    CSprite* Show(const std::string& type, int32_t x, int32_t y) {
        auto* sprite = dynamic_cast<CSprite*>(graphics->Create2dObject(type, nullptr, false, ""));
        EXPECT_NE(sprite, nullptr) << type;
        if (!sprite) return nullptr;
        sprite->SetPosition(x, y);
        sprite->Show();
        return sprite;
    }
    std::vector<uint32_t> Frame() {
        graphics->BeginScene(false);
        graphics->Clear();
        graphics->RenderScreen(false);
        graphics->EndScene();
        std::vector<uint32_t> pixels;
        int32_t width = 0, height = 0;
        EXPECT_TRUE(graphics->GetDevice().ReadBackBuffer(pixels, width, height));
        EXPECT_EQ(width, kSpriteScreen);
        graphics->Present();
        return pixels;
    }
    static uint32_t At(const std::vector<uint32_t>& pixels, int32_t x, int32_t y) {
        return pixels[size_t(y) * kSpriteScreen + size_t(x)];
    }

    SDL_Window* window = nullptr;
    bool videoUp = false;
    std::filesystem::path previous;
    std::unique_ptr<CGraphics> graphics;
};

TEST_F(GlSpriteTypeTest, TheButtonShowsItsFourLooksInFourColours) {
    CSprite* button = Show("GFX_sample_button", 20, 30);
    ASSERT_NE(button, nullptr);
    // Each look is its own frame through its own technique: up as drawn,
    // down darker, over lighter, disabled grey.
    const struct {
        int16_t state;
        uint32_t colour;
    } looks[] = {{1, 0xFF3C9C48u}, {2, 0xFF651D1Du}, {3, 0xFFFFFF62u}, {4, 0xFF383838u}};
    for (const auto& look : looks) {
        button->SetValue(look.state);
        const std::vector<uint32_t> pixels = Frame();
        EXPECT_TRUE(RgbNear(At(pixels, 20 + 32, 30 + 16), look.colour, 8)) << "state " << look.state;
        // The dark frame's corners land on the position's pixel and 63, 31
        // further; nothing is drawn beside them.
        const uint32_t frame = look.state == 3 ? 0xFF4F4F4Fu : look.state == 2 ? 0xFF131313u
                               : look.state == 4                                 ? 0xFF0F0F0Fu
                                                                                 : 0xFF202020u;
        EXPECT_TRUE(RgbNear(At(pixels, 20, 30), frame, 8)) << "state " << look.state;
        EXPECT_TRUE(RgbNear(At(pixels, 20 + 63, 30 + 31), frame, 8)) << "state " << look.state;
        EXPECT_TRUE(RgbNear(At(pixels, 20 + 64, 40), 0xFF000000u, 8));
        EXPECT_TRUE(RgbNear(At(pixels, 40, 30 + 32), 0xFF000000u, 8));
        EXPECT_TRUE(RgbNear(At(pixels, 40, 29), 0xFF000000u, 8));
        EXPECT_TRUE(RgbNear(At(pixels, 19, 40), 0xFF000000u, 8));
    }
}

TEST_F(GlSpriteTypeTest, TheIconShowsTheFrameOfItsLayer) {
    CSprite* icon = Show("GFX_sample_icons", 100, 100);
    ASSERT_NE(icon, nullptr);
    const uint32_t frames[4] = {0xFF3050E0u, 0xFFF08020u, 0xFFD030C0u, 0xFF30D0D0u};
    for (int16_t layer = 1; layer <= 4; ++layer) {
        icon->SetLayer(layer);
        const std::vector<uint32_t> pixels = Frame();
        EXPECT_TRUE(RgbNear(At(pixels, 116, 116), frames[layer - 1], 8)) << "layer " << layer;
        EXPECT_TRUE(RgbNear(At(pixels, 131, 116), 0xFF000000u, 8)) << "layer " << layer;  // its right frame edge
    }
}

// Both buttons share their type's one quad: each is drawn cut by its own
// crops in the same frame, the cut sides showing what lies beneath.
TEST_F(GlSpriteTypeTest, TwoButtonsOfOneTypeAreEachDrawnCutByTheirOwnCrops) {
    CSprite* cut = Show("GFX_sample_button", 20, 30);
    CSprite* whole = Show("GFX_sample_button", 120, 30);
    ASSERT_TRUE(cut && whole);
    cut->SetValue(1);
    whole->SetValue(1);
    cut->SetCropLeftTop(16, 4);
    cut->SetCropRightBottom(8, 6);
    const std::vector<uint32_t> pixels = Frame();
    const uint32_t green = 0xFF3C9C48u, black = 0xFF000000u, frame = 0xFF202020u;
    const struct {
        int32_t x, y;
        uint32_t colour;
    } probes[] = {
        // Columns 16 to 55 and rows 4 to 25 of the picture, where they would be uncut.
        {20 + 15, 46, black}, {20 + 16, 46, green}, {20 + 55, 46, green}, {20 + 56, 46, black},
        {60, 30 + 3, black},  {60, 30 + 4, green},  {60, 30 + 25, green}, {60, 30 + 26, black},
        // The uncut one keeps its frame at both corners.
        {120, 30, frame},     {120 + 63, 30 + 31, frame},                 {120 + 32, 46, green},
    };
    for (const auto& probe : probes)
        EXPECT_TRUE(RgbNear(At(pixels, probe.x, probe.y), probe.colour, 8)) << probe.x << ", " << probe.y;
}

TEST_F(GlSpriteTypeTest, TheRoundButtonsCornersLetTheBackgroundThrough) {
    ASSERT_NE(Show("GFX_sample_tile", 0, 0), nullptr);
    CSprite* button = Show("GFX_sample_round_button", 40, 40);
    ASSERT_NE(button, nullptr);
    button->SetValue(1);
    const std::vector<uint32_t> pixels = Frame();
    EXPECT_TRUE(RgbNear(At(pixels, 40 + 24, 40 + 24), 0xFF3C9C48u, 8));
    // The corner shows the tiles beneath (a cell of the first brown at 41, 41).
    EXPECT_TRUE(RgbNear(At(pixels, 41, 41), 0xFF806040u, 8));
}

TEST_F(GlSpriteTypeTest, TheTileSpriteRepeatsItsPictureAcrossItsBox) {
    ASSERT_NE(Show("GFX_sample_tile", 0, 0), nullptr);
    const std::vector<uint32_t> pixels = Frame();
    // 200 x 100 over a 32 x 32 checker: 6 repeats across, 3 down, each
    // stretched to a third more.
    const uint32_t first = 0xFF806040u, second = 0xFF604830u;
    EXPECT_TRUE(RgbNear(At(pixels, 4, 4), first, 8));
    EXPECT_TRUE(RgbNear(At(pixels, 14, 4), second, 8));
    EXPECT_TRUE(RgbNear(At(pixels, 38, 4), first, 8));   // the second repeat
    EXPECT_TRUE(RgbNear(At(pixels, 4, 38), first, 8));   // the second row of repeats
    EXPECT_TRUE(RgbNear(At(pixels, 190, 96), second, 8));  // near the far corner
    EXPECT_TRUE(RgbNear(At(pixels, 204, 50), 0xFF000000u, 8));
    EXPECT_TRUE(RgbNear(At(pixels, 50, 104), 0xFF000000u, 8));
}

}  // namespace
