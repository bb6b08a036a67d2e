/*
 * Calls the figure generator twice and holds the first result against a fixed path list, the
 * second result and the files under the source tree's data folder, so a changed generator fails
 * until its new output is committed.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "meshgen/MeshFiles.h"

// The construction figures: one still frame each, the same bytes on every
// run and what is committed.
TEST(FigureAnimFilesTest, RunsAgreeAndMatchTheCommittedFiles) {
    const std::vector<SMeshGenFile> first = MakeFigureAnimFiles();
    const std::vector<SMeshGenFile> second = MakeFigureAnimFiles();
    std::vector<std::string> paths;
    for (const SMeshGenFile& file : first) paths.push_back(file.path);
    // The whole vector is compared, so a missing, extra, doubled or reordered file fails here,
    // before any bytes are read.
    EXPECT_EQ(paths, (std::vector<std::string>{"gfx/anims/build_idle.qmra", "gfx/anims/build_colony_idle.qmra",
                                               "gfx/anims/build_army_idle.qmra", "gfx/anims/build_navy_idle.qmra",
                                               "gfx/anims/solarite_missionary_idle.qmra",
                                               "gfx/anims/wyldic_missionary_idle.qmra"}));
    // Has to stop the test on a mismatch, because the loop indexes second with first's positions.
    ASSERT_EQ(second.size(), first.size());
    for (size_t i = 0; i < first.size(); ++i) {
        SCOPED_TRACE(first[i].path);
        EXPECT_TRUE(first[i].bytes == second[i].bytes);
        EXPECT_NE(first[i].bytes.find("frames = 1\r\n"), std::string::npos);
        std::ifstream file(std::string(KT7_SOURCE_DIR) + "/data/" + first[i].path, std::ios::binary);
        const std::string committed((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        EXPECT_TRUE(committed == first[i].bytes) << "run meshgen data and commit its output";
    }
}
