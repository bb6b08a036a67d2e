// DDS files written by the engine: the exact header, and pictures of every
// format read back through the texture reader pixel for pixel.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "graphics/DdsWriter.h"
#include "graphics/GraphicsDevice.h"
#include "graphics/TextureImage.h"

namespace {

constexpr uint32_t kDdsRed = 0xFFFF0000u, kDdsBlue = 0xFF0000FFu, kDdsGreen = 0xFF00FF00u,
                   kDdsYellow = 0xFFFFFF00u, kDdsHalfBlue = 0x880000FFu, kDdsClear = 0x00000000u;

// Colour of a pixel of a level; a volume's slice z is asked at (x, y + z x height).
using FDdsPixel = std::function<uint32_t(int32_t level, int32_t x, int32_t y)>;

FDdsPixel DdsChecker(uint32_t first, uint32_t second, int32_t cell) {
    return [=](int32_t, int32_t x, int32_t y) { return ((x / cell + y / cell) % 2 == 0) ? first : second; };
}

std::vector<uint32_t> DdsPixels(int32_t width, int32_t height, int32_t levels, int32_t depth, const FDdsPixel& pixel) {
    std::vector<uint32_t> out;
    for (int32_t level = 0; level < levels; ++level) {
        const int32_t w = std::max(1, width >> level), h = std::max(1, height >> level),
                      d = std::max(1, depth >> level);
        for (int32_t y = 0; y < h * d; ++y)
            for (int32_t x = 0; x < w; ++x) out.push_back(pixel(level, x, y));
    }
    return out;
}

uint32_t U32At(const std::vector<uint8_t>& bytes, size_t at) {
    return uint32_t(bytes[at]) | (uint32_t(bytes[at + 1]) << 8) | (uint32_t(bytes[at + 2]) << 16) |
           (uint32_t(bytes[at + 3]) << 24);
}

// A level as the device gets it, widened to A8R8G8B8 pixels (x, y + z x height).
std::vector<uint32_t> DdsLevelArgb(const STextureImage& image, int32_t index) {
    const STextureLevel& level = image.levels[size_t(index)];
    std::vector<uint32_t> out(size_t(level.width) * size_t(level.height) * size_t(level.depth));
    if (image.format == FORMAT_A8R8G8B8) {
        for (size_t i = 0; i < out.size(); ++i) out[i] = U32At(level.bytes, i * 4);
        return out;
    }
    const size_t blockBytes = image.format == FORMAT_DXT1 ? 8 : 16;
    const int32_t blocksWide = (level.width + 3) / 4;
    for (int32_t by = 0; by < (level.height + 3) / 4; ++by)
        for (int32_t bx = 0; bx < blocksWide; ++bx) {
            uint32_t pixels[16];
            DecodeDxtBlock(image.format, level.bytes.data() + (size_t(by) * blocksWide + bx) * blockBytes, pixels);
            for (int32_t i = 0; i < 16; ++i) {
                const int32_t x = bx * 4 + (i & 3), y = by * 4 + (i >> 2);
                if (x < level.width && y < level.height) out[size_t(y) * level.width + x] = pixels[i];
            }
        }
    return out;
}

TEST(DdsWriterTest, SmallArgbFileHasTheExactHeaderAndPixels) {
    const uint32_t pixels[2] = {0x80112233u, 0xFF445566u};
    const std::vector<uint8_t> file = EncodeDdsImage(2, 1, FORMAT_A8R8G8B8, pixels);
    std::vector<uint8_t> expected = {'D', 'D', 'S', ' '};
    for (uint32_t value : {124u, 0x100Fu, 1u, 2u, 8u, 0u, 0u}) {  // size, flags with pitch, height, width, pitch
        for (int32_t b = 0; b < 4; ++b) expected.push_back(uint8_t(value >> (8 * b)));
    }
    expected.insert(expected.end(), 44, 0);
    for (uint32_t value : {32u, 0x41u, 0u, 32u, 0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u, 0x1000u, 0u})
        for (int32_t b = 0; b < 4; ++b) expected.push_back(uint8_t(value >> (8 * b)));
    expected.insert(expected.end(), 12, 0);
    for (uint8_t b : {0x33, 0x22, 0x11, 0x80, 0x66, 0x55, 0x44, 0xFF}) expected.push_back(b);
    EXPECT_EQ(file, expected);
}

TEST(DdsWriterTest, CompressedHeaderNamesTheCodeTheLinearSizeAndTheLevels) {
    struct SCase {
        ETextureFormat format;
        const char* code;
        int32_t width, height, levels;
        uint32_t flags, linearSize, caps, total;
    };
    const SCase cases[] = {
        {FORMAT_DXT1, "DXT1", 8, 4, 1, 0x81007u, 16u, 0x1000u, 128 + 16},
        {FORMAT_DXT3, "DXT3", 8, 4, 4, 0xA1007u, 32u, 0x401008u, 128 + 32 + 16 + 16 + 16},
        {FORMAT_DXT5, "DXT5", 5, 3, 2, 0xA1007u, 32u, 0x401008u, 128 + 32 + 16},
    };
    for (const SCase& c : cases) {
        const std::vector<uint32_t> pixels(size_t(GetDdsImagePixelCount(c.width, c.height, c.levels)), kDdsRed);
        const std::vector<uint8_t> file = EncodeDdsImage(c.width, c.height, c.format, pixels.data(), c.levels);
        ASSERT_EQ(file.size(), c.total) << c.code;
        EXPECT_EQ(U32At(file, 8), c.flags) << c.code;
        EXPECT_EQ(U32At(file, 12), uint32_t(c.height)) << c.code;
        EXPECT_EQ(U32At(file, 16), uint32_t(c.width)) << c.code;
        EXPECT_EQ(U32At(file, 20), c.linearSize) << c.code;
        EXPECT_EQ(U32At(file, 28), c.levels > 1 ? uint32_t(c.levels) : 0u) << c.code;
        EXPECT_EQ(U32At(file, 80), 0x4u) << c.code;
        EXPECT_EQ(std::string(file.begin() + 84, file.begin() + 88), c.code);
        EXPECT_EQ(U32At(file, 108), c.caps) << c.code;
    }
}

// Pictures each format keeps exactly (two colours a block that 5-6-5 and the
// format's alpha hold) come back pixel for pixel, every level.
TEST(DdsWriterTest, PicturesRoundTripThroughTheReader) {
    // A colour of its own for every level, so a level read in another's place shows.
    const FDdsPixel levelled = [](int32_t level, int32_t x, int32_t y) {
        static constexpr uint32_t kColours[7] = {kDdsRed, kDdsGreen, kDdsBlue, kDdsYellow,
                                                 0xFFFF00FFu, 0xFF00FFFFu, 0xFFFFFFFFu};
        return ((x / 8 + y / 8) % 2 == 0) ? kColours[level] : 0xFF000000u;
    };
    // Every pixel different, alpha too: packed pixels keep them all.
    const FDdsPixel ramp = [](int32_t, int32_t x, int32_t y) {
        return (uint32_t(x * 2 + y) << 24) | (uint32_t(x) << 16) | (uint32_t(y * 4) << 8) | uint32_t(x ^ y);
    };
    struct SCase {
        const char* name;
        ETextureFormat format;
        int32_t width, height, levels, depth;
        FDdsPixel pixel;
        ETextureFormat readAs;
    };
    const SCase cases[] = {
        {"argb odd", FORMAT_A8R8G8B8, 100, 52, 1, 1, ramp, FORMAT_A8R8G8B8},
        {"argb levels", FORMAT_A8R8G8B8, 32, 16, 6, 1, levelled, FORMAT_A8R8G8B8},
        {"argb volume", FORMAT_A8R8G8B8, 16, 8, 1, 4, ramp, FORMAT_A8R8G8B8},
        {"dxt1", FORMAT_DXT1, 64, 64, 1, 1, DdsChecker(kDdsRed, kDdsBlue, 8), FORMAT_DXT1},
        {"dxt1 levels", FORMAT_DXT1, 64, 64, 7, 1, levelled, FORMAT_DXT1},
        {"dxt1 clear", FORMAT_DXT1, 64, 64, 1, 1, DdsChecker(kDdsRed, kDdsClear, 8), FORMAT_DXT1},
        {"dxt1 clear, one colour", FORMAT_DXT1, 16, 16, 1, 1, DdsChecker(kDdsGreen, kDdsClear, 2), FORMAT_DXT1},
        {"dxt3", FORMAT_DXT3, 64, 64, 1, 1, DdsChecker(kDdsRed, kDdsHalfBlue, 8), FORMAT_DXT3},
        {"dxt5", FORMAT_DXT5, 64, 64, 1, 1, DdsChecker(kDdsRed, kDdsHalfBlue, 8), FORMAT_DXT5},
        {"dxt5 levels", FORMAT_DXT5, 16, 32, 6, 1, levelled, FORMAT_DXT5},
        {"dxt1 odd", FORMAT_DXT1, 100, 52, 1, 1, DdsChecker(kDdsRed, kDdsBlue, 25), FORMAT_A8R8G8B8},
        // Sides that end inside a block: the block repeats the edge pixels.
        {"dxt3 ragged", FORMAT_DXT3, 6, 5, 1, 1, DdsChecker(kDdsHalfBlue, kDdsYellow, 3), FORMAT_A8R8G8B8},
        {"dxt5 ragged", FORMAT_DXT5, 7, 3, 1, 1, DdsChecker(kDdsClear, kDdsGreen, 3), FORMAT_A8R8G8B8},
    };
    for (const SCase& c : cases) {
        const std::vector<uint32_t> pixels = DdsPixels(c.width, c.height, c.levels, c.depth, c.pixel);
        ASSERT_EQ(int64_t(pixels.size()), GetDdsImagePixelCount(c.width, c.height, c.levels, c.depth)) << c.name;
        const std::vector<uint8_t> file = EncodeDdsImage(c.width, c.height, c.format, pixels.data(), c.levels, c.depth);
        STextureImage image;
        ASSERT_EQ(DecodeTextureImage(file.data(), file.size(), c.depth > 1, image), "") << c.name;
        EXPECT_EQ(image.fileWidth, c.width) << c.name;
        EXPECT_EQ(image.fileHeight, c.height) << c.name;
        EXPECT_EQ(image.fileDepth, c.depth) << c.name;
        ASSERT_EQ(image.format, c.readAs) << c.name;
        const bool padded = c.readAs != c.format;
        ASSERT_EQ(image.levels.size(), size_t(padded ? 1 : c.levels)) << c.name;
        for (int32_t level = 0; level < int32_t(image.levels.size()); ++level) {
            const std::vector<uint32_t> read = DdsLevelArgb(image, level);
            const int32_t w = std::max(1, c.width >> level), h = std::max(1, c.height >> level),
                          d = std::max(1, c.depth >> level);
            const int32_t rowWidth = image.levels[size_t(level)].width, rows = image.levels[size_t(level)].height;
            for (int32_t z = 0; z < d; ++z)
                for (int32_t y = 0; y < h; ++y)
                    for (int32_t x = 0; x < w; ++x) {
                        const uint32_t expected = c.pixel(level, x, y + z * h);
                        // DXT1 reads a clear pixel as transparent black.
                        const uint32_t want = c.format == FORMAT_DXT1 && (expected >> 24) < 128 ? 0u : expected;
                        ASSERT_EQ(read[(size_t(z) * rows + y) * rowWidth + x], want)
                            << c.name << " level " << level << " at " << x << "," << y << "," << z;
                    }
        }
    }
}

// A picture no block holds exactly comes back close: each channel within
// the steps of 5-6-5 and of the palette, alpha within DXT3's 4 bits and
// DXT5's eight steps.
TEST(DdsWriterTest, GradientsComeBackClose) {
    const FDdsPixel gradient = [](int32_t, int32_t x, int32_t y) {
        return (uint32_t(255 - y * 8) << 24) | (uint32_t(x * 8) << 16) | (uint32_t(y * 8) << 8) | uint32_t(255 - x * 8);
    };
    struct SCase {
        ETextureFormat format;
        int32_t colourSlack, alphaSlack;  // -1: alpha not kept
    };
    for (const SCase& c : {SCase{FORMAT_DXT1, 24, -1}, SCase{FORMAT_DXT3, 24, 9}, SCase{FORMAT_DXT5, 24, 6}}) {
        const std::vector<uint32_t> pixels = DdsPixels(32, 32, 1, 1, gradient);
        const std::vector<uint8_t> file = EncodeDdsImage(32, 32, c.format, pixels.data());
        STextureImage image;
        ASSERT_EQ(DecodeTextureImage(file.data(), file.size(), false, image), "");
        const std::vector<uint32_t> read = DdsLevelArgb(image, 0);
        int32_t worstColour = 0, worstAlpha = 0;
        for (size_t i = 0; i < pixels.size(); ++i) {
            if (c.format == FORMAT_DXT1 && (pixels[i] >> 24) < 128) {
                EXPECT_EQ(read[i], 0u) << "clear pixel " << i;
                continue;
            }
            for (int32_t shift : {16, 8, 0})
                worstColour = std::max(worstColour, std::abs(int32_t((pixels[i] >> shift) & 0xFF) -
                                                             int32_t((read[i] >> shift) & 0xFF)));
            worstAlpha = std::max(worstAlpha, std::abs(int32_t(pixels[i] >> 24) - int32_t(read[i] >> 24)));
        }
        EXPECT_LE(worstColour, c.colourSlack) << c.format;
        if (c.alphaSlack >= 0) {
            EXPECT_LE(worstAlpha, c.alphaSlack) << c.format;
        }
    }
}

// A block of the two end points and the two colours between them: each
// pixel takes its own palette entry, in DXT1's four-colour order.
TEST(DdsWriterTest, BlockOfFourPaletteColoursIsExact) {
    // 5-6-5 end points, the mixes as the reader computes them (thirds, rounded down).
    const uint32_t a = 0xFFFF0000u, b = 0xFF0000FFu;
    const uint32_t ab = 0xFFAA0055u, ba = 0xFF5500AAu;
    const uint32_t palette[4] = {a, ab, ba, b};
    uint32_t pixels[16];
    for (int32_t i = 0; i < 16; ++i) pixels[i] = palette[(i * 7) % 4];
    for (ETextureFormat format : {FORMAT_DXT1, FORMAT_DXT3, FORMAT_DXT5}) {
        uint8_t block[16] = {};
        EncodeDxtBlock(format, pixels, block);
        uint32_t read[16];
        DecodeDxtBlock(format, block, read);
        for (int32_t i = 0; i < 16; ++i) EXPECT_EQ(read[i], pixels[i]) << format << " pixel " << i;
        if (format == FORMAT_DXT1) {
            EXPECT_GT(block[0] | (block[1] << 8), block[2] | (block[3] << 8));
        }
    }
}

TEST(DdsWriterTest, RefusesWhatTheReaderWouldRefuse) {
    const std::vector<uint32_t> pixels(1 << 16, kDdsRed);
    struct SCase {
        const char* name;
        int32_t width, height;
        ETextureFormat format;
        int32_t levels, depth;
    };
    const SCase cases[] = {
        {"format", 4, 4, FORMAT_R5G6B5, 1, 1},       {"no width", 0, 4, FORMAT_A8R8G8B8, 1, 1},
        {"no height", 4, -1, FORMAT_DXT1, 1, 1},     {"no levels", 4, 4, FORMAT_DXT1, 0, 1},
        {"long chain", 4, 4, FORMAT_DXT1, 4, 1},     {"compressed volume", 4, 4, FORMAT_DXT5, 1, 2},
        {"too wide", 8193, 1, FORMAT_A8R8G8B8, 1, 1}, {"too deep", 1, 1, FORMAT_A8R8G8B8, 1, 1025},
    };
    for (const SCase& c : cases)
        EXPECT_TRUE(EncodeDdsImage(c.width, c.height, c.format, pixels.data(), c.levels, c.depth).empty()) << c.name;
    EXPECT_TRUE(EncodeDdsImage(4, 4, FORMAT_DXT1, nullptr).empty());
    EXPECT_EQ(EncodeDdsImage(4, 4, FORMAT_DXT1, pixels.data(), 3).size(), size_t(128 + 3 * 8));
}

}  // namespace
