// The graphics object made on the GL device offscreen (llvmpipe): its
// construction ends in a black frame, read back; the times of the
// construction and of a clear and present at 1024 x 768 are printed.
#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <vector>

#include "graphics/Effect.h"
#include "graphics/Graphics.h"
#include "graphics/GraphicsDevice.h"
#include "platform/gfx/GlGraphics.h"
#include "settings/GraphicsProbe.h"
#include "settings/GraphicsSettings.h"
#include "support/SourceDir.h"
#include "system/Clock.h"
#include "tests/platform/gfx/GlTestWindow.h"

// Builds the graphics object over a hidden 1024 x 768 GL window, checks that the frame it leaves
// is black, and times its construction and twenty rounds of clear and present. The probe and the
// device maker are installed before the settings probe the hardware and the graphics object is
// made, and are withdrawn once both objects are gone. A second test loads an effect file through
// the effect handler and draws each half of the window with a different technique.
TEST(GlGraphicsCreateTest, ConstructionEndsInABlackFrameOnTheGlDevice) {
    // SDL reads the driver's name when video starts, so this comes first; the 1 replaces a value
    // already in the environment.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("create test", 0, 0, 1024, 768, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    SetGraphicsProbe(std::make_unique<CGlGraphicsProbe>());
    SetGraphicsDeviceMaker(&CreateGlGraphicsDevice);
    {
        // The block destroys the graphics object, and the device with it, while the window still
        // exists.
        CGraphicsSettings settings;
        settings.SetFullScreen(false);
        settings.ProbeHardware();
        ASSERT_TRUE(settings.HasProbed());
        const auto start = std::chrono::steady_clock::now();
        CGraphics graphics(window, settings, std::make_unique<CNullClock>());
        const double constructionMs =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();

        std::vector<uint32_t> pixels;
        int32_t width = 0, height = 0;
        ASSERT_TRUE(graphics.GetDevice().ReadBackBuffer(pixels, width, height));
        EXPECT_EQ(width, 1024);
        EXPECT_EQ(height, 768);
        // Every 8 x 8 block's mean is opaque black (within the comparisons' 6).
        for (int32_t by = 0; by < height; by += 8)
            for (int32_t bx = 0; bx < width; bx += 8) {
                // Sums of blue, green, red and alpha in that order: shifting an ARGB pixel by 0,
                // 8, 16 and 24 brings each down in turn.
                int64_t sum[4] = {0, 0, 0, 0};
                for (int32_t y = by; y < by + 8; ++y)
                    for (int32_t x = bx; x < bx + 8; ++x) {
                        const uint32_t p = pixels[size_t(y) * size_t(width) + size_t(x)];
                        for (int32_t c = 0; c < 4; ++c) sum[c] += (p >> (8 * c)) & 0xFF;
                    }
                // The division drops the remainder: a block's sum of 447 gives 6 and passes, 448
                // gives 7 and fails. Alpha's limit is the same distance from the other end, 255 -
                // 6 = 249.
                ASSERT_LE(sum[0] / 64, 6) << bx << "," << by;
                ASSERT_LE(sum[1] / 64, 6) << bx << "," << by;
                ASSERT_LE(sum[2] / 64, 6) << bx << "," << by;
                ASSERT_GE(sum[3] / 64, 249) << bx << "," << by;
            }

        constexpr int32_t kFrames = 20;
        const auto framesStart = std::chrono::steady_clock::now();
        CGraphicsDevice& device = graphics.GetDevice();
        for (int32_t frame = 0; frame < kFrames; ++frame) {
            device.BeginScene();
            device.Clear(CLEAR_TARGET | CLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
            device.EndScene();
            EXPECT_EQ(device.Present(), DEVICE_OK);
        }
        const double frameMs =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - framesStart).count() / kFrames;
        // The times are only printed; no limit on them can fail the test on a slow machine.
        std::cout << "construction " << constructionMs << " ms, clear and present " << frameMs << " ms at 1024 x 768\n";
    }
    SetGraphicsDeviceMaker(nullptr);
    SetGraphicsProbe(nullptr);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

using GlSampleEffectTest = GlDeviceTest;

TEST_F(GlSampleEffectTest, TheSampleEffectsTwoTechniquesGiveTheirColours) {
    CEffectHandler handler;
    const int32_t handle =
        handler.FindEffect(std::string(KT7_SOURCE_DIR) + "/data/gfx/FX/test.fx", "test", *device);
    CShaderEffect* effect = handler.GetEffect(handle);
    ASSERT_NE(effect, nullptr);
    // The camera's matrices through the handler, the world's halving the quad.
    handler.SetViewAndProjection(*device, SMatrix::Identity(), SMatrix::Identity());
    SMatrix world;
    world.m[0][0] = 0.5f;
    world.m[1][1] = 0.5f;
    effect->SetMatrix(*device, "WorldMatrix", world);
    device->Clear(CLEAR_TARGET | CLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
    const struct {
        const char* technique;
        float left;
        uint32_t colour;
    } cases[] = {{"Red", -1.0f, 0xFFFF0000u}, {"Blue", 0.0f, 0xFF0000FFu}};
    for (const auto& c : cases) {
        ASSERT_TRUE(effect->SetTechnique(c.technique));
        // Begin is expected to report one pass, so running pass 0 alone draws the whole technique.
        ASSERT_EQ(effect->Begin(*device), 1);
        effect->BeginPass(*device, 0);
        // For Red, x runs from -2 to 0 and is halved to -1 to 0, the left side; for Blue, 0 to 2
        // becomes 0 to 1. The heights 2 and -2 become 1 and -1, the full window.
        DrawQuad(2.0f * c.left, 2.0f, 2.0f * c.left + 2.0f, -2.0f, 0xFFFFFFFFu);  // halved: one side of the screen
        effect->EndPass(*device);
        effect->End(*device);
    }
    const std::vector<uint32_t> pixels = ReadPixels();
    EXPECT_TRUE(ArgbNear(Pixel(pixels, 16, 32), 0xFFFF0000u, 8));
    EXPECT_TRUE(ArgbNear(Pixel(pixels, 48, 32), 0xFF0000FFu, 8));
}
