#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "artgen/ArtFiles.h"

namespace {

std::string ReadCommittedEffectArt(const std::string& path) {
    std::ifstream file(std::string(KT7_SOURCE_DIR) + "/data/" + path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The pixel (x, y) of a 32-bit top-down Targa as A8R8G8B8.
uint32_t TgaPixel(const std::string& tga, int32_t x, int32_t y) {
    const int32_t width = uint8_t(tga[12]) | (uint8_t(tga[13]) << 8);
    const size_t at = 18 + (size_t(y) * size_t(width) + size_t(x)) * 4;
    return uint32_t(uint8_t(tga[at])) | (uint32_t(uint8_t(tga[at + 1])) << 8) | (uint32_t(uint8_t(tga[at + 2])) << 16) |
           (uint32_t(uint8_t(tga[at + 3])) << 24);
}

}  // namespace

// The map effects' pictures: two runs agree, the committed files are what
// artgen makes now, the smoke is opaque at its centre and clear at its
// corners, and the arrow's body fades at its sides.
TEST(EffectArtTest, RunsAgreeAndMatchTheCommittedFiles) {
    const std::vector<SArtFile> first = MakeEffectArtFiles();
    const std::vector<SArtFile> second = MakeEffectArtFiles();
    ASSERT_EQ(first.size(), 5u);
    ASSERT_EQ(second.size(), first.size());
    for (size_t i = 0; i < first.size(); ++i) {
        SCOPED_TRACE(first[i].path);
        EXPECT_EQ(first[i].path, second[i].path);
        EXPECT_TRUE(first[i].bytes == second[i].bytes);
        EXPECT_TRUE(ReadCommittedEffectArt(first[i].path) == first[i].bytes) << "run artgen data and commit its output";
    }
    ASSERT_EQ(first[2].path, "gfx/mapeffects/smoke_a.tga");
    EXPECT_GT(TgaPixel(first[2].bytes, 16, 16) >> 24, 240u);
    EXPECT_EQ(TgaPixel(first[2].bytes, 0, 0) >> 24, 0u);
    ASSERT_EQ(first[0].path, "gfx/mapeffects/arrow_body.tga");
    EXPECT_EQ(TgaPixel(first[0].bytes, 16, 4) >> 24, 255u);
    EXPECT_LT(TgaPixel(first[0].bytes, 0, 4) >> 24, 128u);
}
