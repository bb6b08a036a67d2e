#pragma once
// A small hidden window on SDL's offscreen driver (llvmpipe) with a GL device
// drawing into it, and the helpers the GL tests share: a quad of vertices
// given in clip space, pixels read back, and colour comparisons.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "graphics/GraphicsDevice.h"
#include "platform/gfx/GlGraphicsDevice.h"

// A vertex with position, ARGB colour and one coordinate set.
struct SGlTestVertex {
    float x, y, z;
    uint32_t argb;
    float u, v;
};
constexpr uint32_t kGlTestVertexFormat = FVF_XYZ | FVF_DIFFUSE | FVF_TEX1;

class GlDeviceTest : public ::testing::Test {
protected:
    static constexpr int32_t kSide = 64;

    void SetUp() override { MakeDevice(0); }

    void TearDown() override {
        device.reset();
        if (window) SDL_DestroyWindow(window);
        window = nullptr;
        if (videoUp) SDL_QuitSubSystem(SDL_INIT_VIDEO);
        videoUp = false;
    }

    void MakeDevice(int32_t samples, int32_t side = kSide, bool useClipControl = true) {
        TearDown();
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        videoUp = true;
        window = SDL_CreateWindow("gl test", 0, 0, side, side, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        SPresentParameters parameters;
        parameters.multiSamples = samples;
        parameters.vsync = false;
        std::string error;
        device = CGlGraphicsDevice::Create(window, parameters, error, useClipControl);
        ASSERT_NE(device, nullptr) << error;
        device->SetRenderState(RS_LIGHTING, 0);
        device->SetRenderState(RS_CULLMODE, CULL_NONE);
        device->SetVertexFormat(kGlTestVertexFormat);
    }

    // A quad from (left, top) to (right, bottom) in clip space (y up), its
    // texture's v = 0 at the top.
    void DrawQuad(float left, float top, float right, float bottom, uint32_t argb, float z = 0.5f, float u0 = 0.0f,
                  float v0 = 0.0f, float u1 = 1.0f, float v1 = 1.0f) {
        const SGlTestVertex quad[4] = {{left, top, z, argb, u0, v0},
                                       {right, top, z, argb, u1, v0},
                                       {left, bottom, z, argb, u0, v1},
                                       {right, bottom, z, argb, u1, v1}};
        device->DrawPrimitiveUP(PRIM_TRIANGLESTRIP, 2, quad, sizeof(SGlTestVertex));
    }
    void DrawFullQuad(uint32_t argb, float z = 0.5f) { DrawQuad(-1, 1, 1, -1, argb, z); }

    std::vector<uint32_t> ReadPixels() {
        std::vector<uint32_t> pixels;
        int32_t width = 0, height = 0;
        EXPECT_TRUE(device->ReadBackBuffer(pixels, width, height));
        EXPECT_EQ(width * height, int32_t(pixels.size()));
        readWidth = width;
        return pixels;
    }
    uint32_t Pixel(const std::vector<uint32_t>& pixels, int32_t x, int32_t y) const {
        return pixels[size_t(y) * size_t(readWidth) + size_t(x)];
    }

    // A texture of A8R8G8B8 pixels, rows top first.
    std::unique_ptr<CDeviceTexture> MakeTexture(int32_t width, int32_t height, const std::vector<uint32_t>& argb,
                                                uint32_t usage = USAGE_NONE) {
        auto texture = device->CreateTexture(width, height, 1, usage, FORMAT_A8R8G8B8, POOL_MANAGED);
        EXPECT_NE(texture, nullptr);
        if (!texture) return texture;
        int64_t rowPitch = 0, slicePitch = 0;
        uint8_t* bytes = texture->Lock(0, rowPitch, slicePitch);
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x) {
                const uint32_t c = argb[size_t(y * width + x)];
                uint8_t* p = bytes + y * rowPitch + x * 4;
                p[0] = uint8_t(c);
                p[1] = uint8_t(c >> 8);
                p[2] = uint8_t(c >> 16);
                p[3] = uint8_t(c >> 24);
            }
        texture->Unlock(0);
        return texture;
    }

    SDL_Window* window = nullptr;
    bool videoUp = false;
    std::unique_ptr<CGlGraphicsDevice> device;
    int32_t readWidth = 0;
};

// Each channel of two ARGB colours within the tolerance.
inline ::testing::AssertionResult ArgbNear(uint32_t actual, uint32_t expected, int32_t tolerance) {
    for (int32_t shift = 0; shift < 32; shift += 8) {
        const int32_t a = int32_t((actual >> shift) & 0xFF);
        const int32_t e = int32_t((expected >> shift) & 0xFF);
        if (std::abs(a - e) > tolerance) {
            char text[64];
            std::snprintf(text, sizeof(text), "0x%08X, expected 0x%08X", actual, expected);
            return ::testing::AssertionFailure() << text << " (within " << tolerance << ")";
        }
    }
    return ::testing::AssertionSuccess();
}

// The colour channels only (the back buffer's alpha is whatever blending left).
inline ::testing::AssertionResult RgbNear(uint32_t actual, uint32_t expected, int32_t tolerance) {
    return ArgbNear(actual | 0xFF000000u, expected | 0xFF000000u, tolerance);
}
