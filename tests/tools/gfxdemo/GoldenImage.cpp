/*
 * Reduces pictures to the mean colour of small blocks and compares those means, so that small
 * differences between GL drivers do not fail a test. The comparison reads the golden PNG into the
 * same ARGB words that a shot uses, checks its size, then averages both pictures and compares them
 * block by block. When the environment asks for it, the shot is saved as the new golden and
 * nothing is compared.
 */
#include "GoldenImage.h"

#include <gtest/gtest.h>

#include <cstdlib>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>

#include "platform/gfx/GlGraphicsDevice.h"

std::string DemoGolden(const std::string& name) { return std::string(KT7_SOURCE_DIR) + "/tests/tools/gfxdemo/" + name; }

std::vector<double> BlockMeans(const std::vector<uint32_t>& argb, int32_t width, int32_t height) {
    std::vector<double> means;
    // A rest narrower than 8 pixels at the right or bottom edge is left out: a width of 130 still
    // gives 16 blocks.
    for (int32_t by = 0; by + 8 <= height; by += 8)
        for (int32_t bx = 0; bx + 8 <= width; bx += 8)
            for (int channel = 0; channel < 3; ++channel) {
                double sum = 0;
                for (int32_t y = by; y < by + 8; ++y)
                    for (int32_t x = bx; x < bx + 8; ++x) sum += double(Channel(argb[size_t(y * width + x)], channel));
                means.push_back(sum / 64.0);
            }
    return means;
}

std::vector<uint32_t> ReadPng(const std::string& path, int32_t& width, int32_t& height) {
    int w = 0, h = 0, channels = 0;
    // The last argument asks for four bytes a pixel whatever the file holds.
    stbi_uc* data = stbi_load(path.c_str(), &w, &h, &channels, 4);
    std::vector<uint32_t> argb;
    if (!data) return argb;
    // The bytes come as red, green, blue, alpha: 10 20 30 FF in hex becomes 0xFF102030.
    for (int i = 0; i < w * h; ++i)
        argb.push_back(uint32_t(data[4 * i + 3]) << 24 | uint32_t(data[4 * i]) << 16 | uint32_t(data[4 * i + 1]) << 8 |
                       uint32_t(data[4 * i + 2]));
    stbi_image_free(data);
    // Set on success alone; after a failed read the caller's zeros stay and fail its size check.
    width = w;
    height = h;
    return argb;
}

std::vector<uint32_t> CropPixels(const std::vector<uint32_t>& argb, int32_t width, int32_t x, int32_t y,
                                 int32_t cropWidth, int32_t cropHeight) {
    std::vector<uint32_t> crop;
    crop.reserve(size_t(cropWidth) * size_t(cropHeight));
    for (int32_t row = y; row < y + cropHeight; ++row)
        for (int32_t column = x; column < x + cropWidth; ++column) crop.push_back(argb[size_t(row * width + column)]);
    return crop;
}

void ExpectMatchesGolden(const std::vector<uint32_t>& pixels, int32_t width, int32_t height, const std::string& name) {
    const std::string path = DemoGolden(name);
    if (const char* write = getenv("GFXDEMO_WRITE_GOLDEN"); write && std::string(write) == "1") {
        ASSERT_TRUE(WriteArgbPng(path, pixels, width, height));
        return;
    }
    int32_t goldenWidth = 0, goldenHeight = 0;
    const std::vector<uint32_t> golden = ReadPng(path, goldenWidth, goldenHeight);
    // Equal sizes give equal block counts, which the loop's indexing needs.
    ASSERT_EQ(goldenWidth, width) << path;
    ASSERT_EQ(goldenHeight, height) << path;
    const std::vector<double> ours = BlockMeans(pixels, width, height), theirs = BlockMeans(golden, width, height);
    for (size_t i = 0; i < ours.size(); ++i)
        EXPECT_NEAR(ours[i], theirs[i], 6.0) << name << " block " << i / 3 << " channel " << i % 3;
}
