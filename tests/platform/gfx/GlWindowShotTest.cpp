// A shot after Present is what the window shows: its top-left pixel is the
// window's, and its 8 x 8 block means are the window's, with and without
// multisampling. The window's own pixels are read from its framebuffer here,
// which needs GL in this one test (the device keeps GL to itself otherwise).
#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/TempDir.h"
#include "tests/platform/gfx/GlTestWindow.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace {

// The window's framebuffer as ARGB words, top row first (GL counts rows from
// the bottom). The device's own bindings are put back.
std::vector<uint32_t> ReadShotTestWindow(int32_t width, int32_t height) {
    GLint readFramebuffer = 0, readBuffer = 0, packAlignment = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readFramebuffer);
    glGetIntegerv(GL_PACK_ALIGNMENT, &packAlignment);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glGetIntegerv(GL_READ_BUFFER, &readBuffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    std::vector<uint32_t> bottomUp(size_t(width) * size_t(height));
    glReadPixels(0, 0, width, height, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, bottomUp.data());
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    glPixelStorei(GL_PACK_ALIGNMENT, packAlignment);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(readFramebuffer));
    std::vector<uint32_t> topDown(bottomUp.size());
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            topDown[size_t(y) * size_t(width) + size_t(x)] = bottomUp[size_t(height - 1 - y) * size_t(width) + size_t(x)];
    return topDown;
}

// The PNG's pixels as ARGB words, top row first.
std::vector<uint32_t> ReadShotTestPng(const std::string& path, int32_t& width, int32_t& height) {
    int channels = 0;
    uint8_t* rgba = stbi_load(path.c_str(), &width, &height, &channels, 4);
    std::vector<uint32_t> pixels;
    if (!rgba) return pixels;
    pixels.resize(size_t(width) * size_t(height));
    for (size_t i = 0; i < pixels.size(); ++i) {
        const uint8_t* p = rgba + i * 4;
        pixels[i] = uint32_t(p[3]) << 24 | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    }
    stbi_image_free(rgba);
    return pixels;
}

// The colour channels' 8 x 8 block means of two pictures within 6.
::testing::AssertionResult ShotBlockMeansAgree(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b,
                                               int32_t side) {
    for (int32_t by = 0; by < side; by += 8)
        for (int32_t bx = 0; bx < side; bx += 8)
            for (int32_t shift = 0; shift < 24; shift += 8) {
                int32_t sumA = 0, sumB = 0;
                for (int32_t y = by; y < by + 8; ++y)
                    for (int32_t x = bx; x < bx + 8; ++x) {
                        const size_t i = size_t(y) * size_t(side) + size_t(x);
                        sumA += int32_t((a[i] >> shift) & 0xFF);
                        sumB += int32_t((b[i] >> shift) & 0xFF);
                    }
                if (std::abs(sumA / 64 - sumB / 64) > 6)
                    return ::testing::AssertionFailure() << "block " << bx << "," << by << " channel shift " << shift
                                                         << ": " << sumA / 64 << " against " << sumB / 64;
            }
    return ::testing::AssertionSuccess();
}

}  // namespace

TEST_F(GlDeviceTest, ShotAfterPresentIsWhatTheWindowShows) {
    TempDir dir;
    for (const int32_t samples : {0, 4}) {
        SCOPED_TRACE(::testing::Message() << samples << " samples");
        MakeDevice(samples);
        // A red corner top left and a green bar on the right's upper half,
        // so a flip either way moves them.
        device->SetTextureStageState(0, TSS_COLOROP, TOP_SELECTARG2);
        device->Clear(CLEAR_TARGET, 0xFF0000FFu, 1.0f, 0);
        device->SetViewport(SViewport{0, 0, 8, 4, 0.0f, 1.0f});
        DrawFullQuad(0xFFFF0000u);
        device->SetViewport(SViewport{40, 8, 16, 24, 0.0f, 1.0f});
        DrawFullQuad(0xFF00FF00u);
        ASSERT_EQ(device->Present(), DEVICE_OK);

        const std::string path = dir / ("shot" + std::to_string(samples) + ".png");
        ASSERT_TRUE(device->SaveShot(path));
        int32_t width = 0, height = 0;
        const std::vector<uint32_t> shot = ReadShotTestPng(path, width, height);
        ASSERT_EQ(width, kSide);
        ASSERT_EQ(height, kSide);
        const std::vector<uint32_t> shown = ReadShotTestWindow(kSide, kSide);
        EXPECT_TRUE(RgbNear(shot[0], 0xFFFF0000u, 0));
        EXPECT_TRUE(RgbNear(shown[0], shot[0], 0));
        EXPECT_TRUE(ShotBlockMeansAgree(shot, shown, kSide));
        // The green bar where it was drawn, counted from the top.
        EXPECT_TRUE(RgbNear(shown[size_t(16) * kSide + 48], 0xFF00FF00u, 0));
        EXPECT_TRUE(RgbNear(shown[size_t(48) * kSide + 48], 0xFF0000FFu, 0));
    }
}
