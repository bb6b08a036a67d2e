#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "artgen/ArtFiles.h"

// The unit pictures: two runs agree and the committed files are what artgen
// makes now; every picture of a set has its colour mask beside it.
TEST(UnitArtTest, RunsAgreeAndMatchTheCommittedFiles) {
    const std::vector<SArtFile> first = MakeUnitArtFiles();
    const std::vector<SArtFile> second = MakeUnitArtFiles();
    ASSERT_EQ(second.size(), first.size());
    std::vector<std::string> paths;
    for (size_t i = 0; i < first.size(); ++i) {
        SCOPED_TRACE(first[i].path);
        paths.push_back(first[i].path);
        EXPECT_TRUE(first[i].bytes == second[i].bytes);
        std::ifstream file(std::string(KT7_SOURCE_DIR) + "/data/" + first[i].path, std::ios::binary);
        const std::string committed((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        EXPECT_TRUE(committed == first[i].bytes) << "run artgen data and commit its output";
    }
    for (const char* set : {"latingfx_2", "northgfx_3", "caravel"}) {
        EXPECT_NE(std::find(paths.begin(), paths.end(), std::string("gfx/anims/") + set + ".tga"), paths.end());
        EXPECT_NE(std::find(paths.begin(), paths.end(), std::string("gfx/anims/") + set + "_color.tga"), paths.end());
    }
    EXPECT_NE(std::find(paths.begin(), paths.end(), "gfx/anims/VEL_2.dds"), paths.end());
}
