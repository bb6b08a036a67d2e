/*
 * Makes the sample models' pictures twice in memory, compares the runs with each other and with
 * the bytes under data/, then reads one picture's size from its Targa header.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "artgen/ArtFiles.h"
#include "graphics/TextureImage.h"

namespace {

// A file that cannot be opened reads as an empty string, so a missing picture shows up as a
// mismatch.
std::string ReadCommittedMeshArt(const std::string& path) {
    std::ifstream file(std::string(KT7_SOURCE_DIR) + "/data/" + path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

}  // namespace

// The sample models' pictures: two runs agree, the committed files are what
// artgen makes now, and the banner's text picture is 64 x 32.
TEST(MeshArtTest, RunsAgreeAndMatchTheCommittedFiles) {
    const std::vector<SArtFile> first = MakeMeshArtFiles();
    const std::vector<SArtFile> second = MakeMeshArtFiles();
    ASSERT_EQ(first.size(), 5u);
    // Stops the test on unequal counts, since the loop indexes both lists by i.
    ASSERT_EQ(second.size(), first.size());
    for (size_t i = 0; i < first.size(); ++i) {
        SCOPED_TRACE(first[i].path);
        EXPECT_EQ(first[i].path, second[i].path);
        EXPECT_TRUE(first[i].bytes == second[i].bytes);
        EXPECT_TRUE(ReadCommittedMeshArt(first[i].path) == first[i].bytes) << "run artgen data and commit its output";
    }
    EXPECT_EQ(first[2].path, "gfx/models/text.tga");
    const std::string& text = first[2].bytes;
    // The header takes 18 bytes; this guards the reads at 12 to 15.
    ASSERT_GT(text.size(), 18u);
    // Low byte first: 64 is stored as 64, 0. The cast keeps bytes from 128 up from turning
    // negative.
    EXPECT_EQ(uint8_t(text[12]) | (uint8_t(text[13]) << 8), 64);
    EXPECT_EQ(uint8_t(text[14]) | (uint8_t(text[15]) << 8), 32);
}
