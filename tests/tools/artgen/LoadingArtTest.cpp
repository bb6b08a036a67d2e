#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "artgen/ArtFiles.h"

namespace {

uint32_t LoadingArtU32(const std::string& bytes, size_t at) {
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i) value |= uint32_t(uint8_t(bytes[at + i])) << (8 * i);
    return value;
}

}  // namespace

// The loading pictures: two runs agree and the committed files are what
// artgen makes now, square DXT1 pictures of 512 pixels named in the order
// they are shown; under the progress text (the rows from 400 to the shown
// part's end at 448) both end colours of every block are dark, so the text
// stays legible.
TEST(LoadingArtTest, RunsAgreeMatchTheCommittedFilesAndStayDarkUnderTheText) {
    const std::vector<SArtFile> first = MakeLoadingArtFiles();
    const std::vector<SArtFile> second = MakeLoadingArtFiles();
    ASSERT_EQ(first.size(), 2u);
    ASSERT_EQ(second.size(), first.size());
    EXPECT_EQ(first[0].path, "gfx/loadingscreens/load_1.dds");
    EXPECT_EQ(first[1].path, "gfx/loadingscreens/load_2.dds");
    for (size_t i = 0; i < first.size(); ++i) {
        SCOPED_TRACE(first[i].path);
        EXPECT_TRUE(first[i].bytes == second[i].bytes);
        std::ifstream file(std::string(KT7_SOURCE_DIR) + "/data/" + first[i].path, std::ios::binary);
        const std::string committed((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        EXPECT_TRUE(committed == first[i].bytes) << "run artgen data and commit its output";
        const std::string& bytes = first[i].bytes;
        ASSERT_EQ(bytes.size(), 128u + 128u * 128u * 8u);
        EXPECT_EQ(LoadingArtU32(bytes, 12), 512u);  // height
        EXPECT_EQ(LoadingArtU32(bytes, 16), 512u);  // width
        EXPECT_EQ(bytes.substr(84, 4), "DXT1");
        // Channels below 100 of 255: 13 of 32 steps, 25 of 64.
        int32_t bright = 0;
        for (size_t row = 100; row < 112; ++row)
            for (size_t column = 0; column < 128; ++column)
                for (size_t end = 0; end < 2; ++end) {
                    const uint32_t colour = LoadingArtU32(bytes, 128 + (row * 128 + column) * 8 + 2 * end) & 0xFFFF;
                    bright += (colour >> 11) >= 13 || ((colour >> 5) & 63) >= 25 || (colour & 31) >= 13;
                }
        EXPECT_EQ(bright, 0);
    }
}
