/*
 * Checks the art generator from three sides. MakeArtFiles builds the pictures in memory, and the
 * first test compares two runs with each other and with the files under data. The picture cases
 * then pass single files through DecodeTextureImage and compare chosen pixels of the first level,
 * while the block cases send 16 pixels through EncodeArtDxtBlock and back through DecodeDxtBlock.
 * The helpers bring both compressed and plain levels to the same 32-bit colour form, so one table
 * of expected pixels serves either kind.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "artgen/ArtFiles.h"
#include "graphics/TextureImage.h"

namespace {

// Colours are 0xAARRGGBB. The alpha of kHalfBlue is 0x88 because DXT3 stores four bits of alpha,
// widened by 17: 8 * 17 = 136 = 0x88 comes back exactly, which 0x80 would not.
constexpr uint32_t kRed = 0xFFFF0000u, kBlue = 0xFF0000FFu, kGreen = 0xFF00FF00u, kYellow = 0xFFFFFF00u,
                   kBlack = 0xFF000000u, kWhite = 0xFFFFFFFFu, kHalfBlue = 0x880000FFu, kClear = 0u;

// Takes a path relative to the data folder, as SArtFile holds it. A file that cannot be opened
// reads as no bytes, so a picture that was never committed shows up as a mismatch.
std::string ReadCommitted(const std::string& path) {
    // Binary mode keeps line-break bytes inside a picture from being translated on platforms that
    // do so.
    std::ifstream file(std::string(KT7_SOURCE_DIR) + "/data/" + path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The result points into the vector, so the caller must keep the vector alive and unchanged while
// using it.
const SArtFile* FindArt(const std::vector<SArtFile>& files, const std::string& path) {
    for (const SArtFile& file : files)
        if (file.path == path) return &file;
    return nullptr;
}

// A pixel of a decoded level (A8R8G8B8 bytes blue, green, red, alpha).
uint32_t DecodedPixel(const STextureLevel& level, int32_t x, int32_t y, int32_t z = 0) {
    // Rows and slices follow each other without gaps, four bytes to a pixel. In the 16 x 16 x 4
    // volume, pixel (5, 5, 2) is number 2 * 256 + 5 * 16 + 5 = 597 and starts at byte 2388.
    const size_t at = (size_t(z) * level.height * level.width + size_t(y) * level.width + x) * 4;
    return uint32_t(level.bytes[at]) | (uint32_t(level.bytes[at + 1]) << 8) | (uint32_t(level.bytes[at + 2]) << 16) |
           (uint32_t(level.bytes[at + 3]) << 24);
}

// The pixels of a compressed level, decoded block by block.
uint32_t CompressedPixel(ETextureFormat format, const STextureLevel& level, int32_t x, int32_t y) {
    // A DXT1 block is 8 bytes; DXT3 and DXT5 put another 8 bytes of alpha in front of the colours.
    const int64_t blockBytes = format == FORMAT_DXT1 ? 8 : 16;
    // Rounded up, because a level narrower than a block still stores a whole one.
    const int64_t blocksAcross = (level.width + 3) / 4;
    uint32_t pixels[16];
    // Blocks lie row by row, as do the 16 pixels within one. In a 64 x 64 DXT1 level, pixel (63,
    // 63) is in block 15 * 16 + 15 = 255, at byte 2040, and is its pixel 15.
    DecodeDxtBlock(format, level.bytes.data() + ((y / 4) * blocksAcross + x / 4) * blockBytes, pixels);
    return pixels[(y % 4) * 4 + x % 4];
}

}  // namespace

// Two runs make the same bytes, and the committed pictures are what the
// generator makes now (a changed generator needs its output committed).
TEST(ArtFilesTest, RunsAgreeAndMatchTheCommittedFiles) {
    const std::vector<SArtFile> first = MakeArtFiles();
    const std::vector<SArtFile> second = MakeArtFiles();
    // Must stop the test on a difference, since the loop indexes both lists by the first one's
    // size.
    ASSERT_EQ(first.size(), second.size());
    for (size_t i = 0; i < first.size(); ++i) {
        SCOPED_TRACE(first[i].path);
        EXPECT_EQ(first[i].path, second[i].path);
        // Compared inside EXPECT_TRUE so that a failure does not print whole pictures as text; the
        // trace above names the file instead.
        EXPECT_TRUE(first[i].bytes == second[i].bytes);
        EXPECT_TRUE(ReadCommitted(first[i].path) == first[i].bytes) << "run artgen data and commit its output";
    }
}

// The z is used for uncompressed levels only; compressed ones are read in their first slice.
struct SArtPixelCase {
    int32_t x, y, z;
    uint32_t argb;
};

struct SArtPictureCase {
    // Becomes part of the test's name, so it must be unique in the table and hold only letters,
    // digits and underscores.
    const char* name;
    const char* path;
    bool volume;
    // The size stored in the file, before padding: a 100 x 50 picture is expected here as 100 x 50
    // and below as 128 x 64, the next powers of two.
    int32_t fileWidth, fileHeight, fileDepth;
    int32_t width, height, depth;  // of the first level handed to the device
    ETextureFormat format;
    size_t levels;
    std::vector<SArtPixelCase> pixels;
};

class ArtPictureTest : public ::testing::TestWithParam<SArtPictureCase> {};

// Each sample read by the texture reader: the device's size and format, the
// checker's colours where they are drawn (the first colour at the top left,
// whatever the file's row order), transparent black in the padding.
TEST_P(ArtPictureTest, ReadsBackAsDrawn) {
    const SArtPictureCase& c = GetParam();
    // Kept in a local because the pointer from FindArt refers into it.
    const std::vector<SArtFile> files = MakeArtFiles();
    const SArtFile* file = FindArt(files, c.path);
    ASSERT_NE(file, nullptr);
    STextureImage image;
    // A failed decode ends the test here, so the checks below never look at a half-filled image.
    ASSERT_EQ(DecodeTextureImage(reinterpret_cast<const uint8_t*>(file->bytes.data()), file->bytes.size(), c.volume,
                                 image),
              "");
    EXPECT_EQ(image.fileWidth, c.fileWidth);
    EXPECT_EQ(image.fileHeight, c.fileHeight);
    EXPECT_EQ(image.fileDepth, c.fileDepth);
    EXPECT_EQ(image.format, c.format);
    // Also guards front() below, which needs at least one level.
    ASSERT_EQ(image.levels.size(), c.levels);
    const STextureLevel& top = image.levels.front();
    EXPECT_EQ(top.width, c.width);
    EXPECT_EQ(top.height, c.height);
    EXPECT_EQ(top.depth, c.depth);
    for (const SArtPixelCase& p : c.pixels) {
        // Goes by the format the reader reported, not the expected one: a wrong format is only
        // noted above, and the bytes must still be read as what they are.
        const uint32_t got = IsCompressedFormat(image.format) ? CompressedPixel(image.format, top, p.x, p.y)
                                                              : DecodedPixel(top, p.x, p.y, p.z);
        EXPECT_EQ(got, p.argb) << "at " << p.x << ", " << p.y << ", " << p.z;
    }
}

// The checker of 25-pixel cells on 100 x 50: the first colour at the top
// left, the second below it (a picture read upside down swaps them), padding
// from x 100 and y 50.
const std::vector<SArtPixelCase> kRedBlue100x50 = {
    {0, 0, 0, kRed},   {25, 0, 0, kBlue},    {24, 24, 0, kRed},   {0, 25, 0, kBlue},
    {0, 49, 0, kBlue}, {99, 49, 0, kRed},    {100, 0, 0, kClear}, {127, 63, 0, kClear},
    {0, 50, 0, kClear}};
// Cells of 8 pixels, and no padding because both sides are powers of two already. Pixel (0, 31) is
// in cell column 0, row 3, an odd sum and so the second colour; (63, 31) is in column 7, row 3, an
// even sum and so the first.
const std::vector<SArtPixelCase> kRedHalfBlue64x32 = {
    {0, 0, 0, kRed}, {8, 0, 0, kHalfBlue}, {0, 31, 0, kHalfBlue}, {63, 31, 0, kRed}};

// Bottom-up and top-down files share one pixel list, so a reader that ignores row order fails one
// of each pair. The seven levels of dxt1_levels are the sides 64, 32, 16, 8, 4, 2 and 1. In
// dxt1_padded the cell edge at x 25 falls inside the block of x 24 to 27, so that block must hold
// both colours. The volume has its own first colour in each slice, which shows up slices read in
// the wrong order.
INSTANTIATE_TEST_SUITE_P(
    Samples, ArtPictureTest,
    ::testing::Values(
        SArtPictureCase{"tga24_bottom", "gfx/samples/checker_tga24_bottom_100x50.tga", false, 100, 50, 1, 128, 64,
                        1, FORMAT_A8R8G8B8, 1, kRedBlue100x50},
        SArtPictureCase{"tga24_top", "gfx/samples/checker_tga24_top_100x50.tga", false, 100, 50, 1, 128, 64, 1,
                        FORMAT_A8R8G8B8, 1, kRedBlue100x50},
        SArtPictureCase{"tga32_bottom", "gfx/samples/checker_tga32_bottom_64x32.tga", false, 64, 32, 1, 64, 32, 1,
                        FORMAT_A8R8G8B8, 1, kRedHalfBlue64x32},
        SArtPictureCase{"tga32_top", "gfx/samples/checker_tga32_top_64x32.tga", false, 64, 32, 1, 64, 32, 1,
                        FORMAT_A8R8G8B8, 1, kRedHalfBlue64x32},
        SArtPictureCase{"dds_argb", "gfx/samples/checker_argb_100x50.dds", false, 100, 50, 1, 128, 64, 1,
                        FORMAT_A8R8G8B8, 1, kRedBlue100x50},
        SArtPictureCase{"dxt1_levels", "gfx/samples/checker_dxt1_64x64.dds", false, 64, 64, 1, 64, 64, 1,
                        FORMAT_DXT1, 7, {{0, 0, 0, kRed}, {8, 0, 0, kBlue}, {0, 63, 0, kBlue}, {63, 63, 0, kRed}}},
        SArtPictureCase{"dxt1_clear", "gfx/samples/checker_dxt1_clear_64x64.dds", false, 64, 64, 1, 64, 64, 1,
                        FORMAT_DXT1, 1, {{0, 0, 0, kRed}, {8, 0, 0, kClear}, {9, 9, 0, kRed}}},
        SArtPictureCase{"dxt3", "gfx/samples/checker_dxt3_64x64.dds", false, 64, 64, 1, 64, 64, 1, FORMAT_DXT3, 1,
                        {{0, 0, 0, kRed}, {8, 0, 0, kHalfBlue}, {63, 63, 0, kRed}}},
        SArtPictureCase{"dxt5", "gfx/samples/checker_dxt5_64x64.dds", false, 64, 64, 1, 64, 64, 1, FORMAT_DXT5, 1,
                        {{0, 0, 0, kRed}, {8, 0, 0, kHalfBlue}, {63, 63, 0, kRed}}},
        // Not a power of two: decoded and padded, cells crossing the blocks.
        SArtPictureCase{"dxt1_padded", "gfx/samples/checker_dxt1_100x52.dds", false, 100, 52, 1, 128, 64, 1,
                        FORMAT_A8R8G8B8, 1,
                        {{24, 0, 0, kRed}, {25, 0, 0, kBlue}, {0, 51, 0, kRed}, {99, 0, 0, kBlue},
                         {100, 0, 0, kClear}, {0, 52, 0, kClear}}},
        SArtPictureCase{"volume", "gfx/samples/checker-VOLUME_16x16x4.dds", true, 16, 16, 4, 16, 16, 4,
                        FORMAT_A8R8G8B8, 1,
                        {{0, 0, 0, kRed}, {4, 0, 0, kBlack}, {0, 0, 1, kGreen}, {5, 5, 2, kBlue},
                         {15, 15, 3, kYellow}, {15, 0, 3, kBlack}}},
        SArtPictureCase{"bmp24", "gfx/samples/checker_bmp24_50x20.bmp", false, 50, 20, 1, 64, 32, 1, FORMAT_A8R8G8B8,
                        1,
                        {{0, 0, 0, kGreen}, {5, 0, 0, kYellow}, {0, 19, 0, kYellow}, {49, 0, 0, kYellow},
                         {49, 19, 0, kGreen}, {50, 0, 0, kClear}, {0, 20, 0, kClear}}},
        SArtPictureCase{"white", "gfx/white.tga", false, 8, 8, 1, 8, 8, 1, FORMAT_A8R8G8B8, 1,
                        {{0, 0, 0, kWhite}, {7, 7, 0, kWhite}}},
        SArtPictureCase{"cancel", "gfx/interface/tesseran_interface/cancel_cot.dds", false, 16, 16, 1, 16, 16, 1,
                        FORMAT_DXT1, 1,
                        {{0, 0, 0, 0xFFE71821u}, {15, 0, 0, 0xFFE71821u}, {8, 0, 0, 0xFF181821u},
                         {7, 7, 0, 0xFFE71821u}}}),
    [](const ::testing::TestParamInfo<SArtPictureCase>& info) { return std::string(info.param.name); });

struct SArtBlockCase {
    const char* name;
    // 1, 3 or 5; the test treats other values as DXT5 when it decodes.
    int32_t dxt;
    // Must not be empty, since its size is the divisor when the block is filled.
    std::vector<uint32_t> colours;  // repeated over the block's 16 pixels
};

class ArtDxtBlockTest : public ::testing::TestWithParam<SArtBlockCase> {};

// The encoder gives back exactly the colours 5-6-5 and the block's palette
// hold: two colours of a block, one, the four steps of an end-point pair, and
// DXT1's transparent pixels in its three-colour mode.
TEST_P(ArtDxtBlockTest, RoundTripsThroughTheDecoder) {
    const SArtBlockCase& c = GetParam();
    uint32_t pixels[16];
    // A list whose length does not divide 4 shifts from row to row: with five colours the first
    // row takes 0, 1, 2, 3 and the second 4, 0, 1, 2, so mixed-up rows or columns are noticed.
    for (int32_t i = 0; i < 16; ++i) pixels[i] = c.colours[size_t(i) % c.colours.size()];
    std::string block;
    EncodeArtDxtBlock(c.dxt, pixels, block);
    // Has to stop the test on a wrong size, because the decoder gets a bare pointer and would read
    // past the end of a short block.
    ASSERT_EQ(block.size(), c.dxt == 1 ? 8u : 16u);
    uint32_t decoded[16];
    DecodeDxtBlock(c.dxt == 1 ? FORMAT_DXT1 : c.dxt == 3 ? FORMAT_DXT3 : FORMAT_DXT5,
                   reinterpret_cast<const uint8_t*>(block.data()), decoded);
    // The whole value is compared, so a transparent DXT1 pixel must come back as zero in its
    // colour bits too, and a DXT5 pixel of alpha 0 must keep its green.
    for (int32_t i = 0; i < 16; ++i) EXPECT_EQ(decoded[i], pixels[i]) << "pixel " << i;
}

// The colours are chosen to survive exactly; others would be rounded and fail. In dxt1_steps the
// end points 255 and 0 give the thirds 170 (0xAA) and 85 (0x55). In dxt5_alpha_steps 0xDA is the
// first step between alphas 255 and 0: 6 * 255 / 7 = 218 after truncation.
INSTANTIATE_TEST_SUITE_P(
    Blocks, ArtDxtBlockTest,
    ::testing::Values(SArtBlockCase{"dxt1_two", 1, {kRed, kBlue, kBlue, kRed, kBlue}},
                      SArtBlockCase{"dxt1_one", 1, {kGreen}},
                      SArtBlockCase{"dxt1_steps", 1, {0xFFFF0000u, 0xFFAA0000u, 0xFF550000u, 0xFF000000u}},
                      SArtBlockCase{"dxt1_clear", 1, {kClear, kYellow, kBlue}},
                      SArtBlockCase{"dxt1_all_clear", 1, {kClear}},
                      SArtBlockCase{"dxt3_alpha", 3, {kRed, kHalfBlue, 0x11FF0000u}},
                      SArtBlockCase{"dxt5_alpha", 5, {kRed, kHalfBlue}},
                      SArtBlockCase{"dxt5_alpha_steps", 5, {0xFF00FF00u, 0xDA00FF00u, 0x0000FF00u}}),
    [](const ::testing::TestParamInfo<SArtBlockCase>& info) { return std::string(info.param.name); });
