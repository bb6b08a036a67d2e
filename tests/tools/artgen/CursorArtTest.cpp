#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "artgen/ArtFiles.h"

namespace {

uint32_t CursorArtU32(const std::string& bytes, size_t at) {
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i) value |= uint32_t(uint8_t(bytes[at + i])) << (8 * i);
    return value;
}

}  // namespace

// The ten cursors under the cursor table's names and in its order: two runs
// agree, the committed files are what artgen makes now, and each is a 16 x 16
// bitmap of 24 bits whose middle shows a colour of its own.
TEST(CursorArtTest, TenBitmapsUnderTheTablesNamesEachOfItsOwnColour) {
    const std::vector<SArtFile> first = MakeCursorArtFiles();
    const std::vector<SArtFile> second = MakeCursorArtFiles();
    const char* const names[] = {"normal.cur",  "busy.ani",          "cant_move.cur",   "dragselect.ani",
                                 "selected.cur", "no_move.ani",      "friendly_move.ani", "attack_move.ani",
                                 "embark.cur",  "exploration.cur"};
    ASSERT_EQ(first.size(), std::size(names));
    std::set<uint32_t> colours;
    for (size_t i = 0; i < first.size(); ++i) {
        SCOPED_TRACE(first[i].path);
        EXPECT_EQ(first[i].path, std::string("gfx/cursors/") + names[i]);
        EXPECT_TRUE(first[i].bytes == second[i].bytes);
        std::ifstream file(std::string(KT7_SOURCE_DIR) + "/data/" + first[i].path, std::ios::binary);
        const std::string committed((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        EXPECT_TRUE(committed == first[i].bytes) << "run artgen data and commit its output";
        const std::string& bytes = first[i].bytes;
        ASSERT_GE(bytes.size(), 54u + 16u * 16u * 3u);
        EXPECT_EQ(bytes.substr(0, 2), "BM");
        EXPECT_EQ(CursorArtU32(bytes, 18), 16u);                      // width
        EXPECT_EQ(CursorArtU32(bytes, 22), 16u);                      // height
        EXPECT_EQ(CursorArtU32(bytes, 28) & 0xFFFF, 24u);             // bits
        const size_t middle = CursorArtU32(bytes, 10) + (8 * 16 + 8) * 3;  // row 8 from the bottom, column 8
        colours.insert(CursorArtU32(bytes, middle) & 0xFFFFFF);
    }
    EXPECT_EQ(colours.size(), first.size());
}
