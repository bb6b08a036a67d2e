#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "meshgen/MeshFiles.h"

// Two runs make the same bytes and the committed animations are what the
// generator makes now; text files of the data: CR LF lines, printable ASCII.
TEST(UnitAnimFilesTest, RunsAgreeAndMatchTheCommittedFiles) {
    const std::vector<SMeshGenFile> first = MakeUnitAnimFiles();
    const std::vector<SMeshGenFile> second = MakeUnitAnimFiles();
    std::vector<std::string> paths;
    for (const SMeshGenFile& file : first) paths.push_back(file.path);
    EXPECT_EQ(paths, (std::vector<std::string>{
                         "gfx/anims/latingfx_2_idle.qmra", "gfx/anims/latingfx_2_walk.qmra",
                         "gfx/anims/latingfx_2_fire.qmra", "gfx/anims/northgfx_3_idle.qmra",
                         "gfx/anims/northgfx_3_walk.qmra", "gfx/anims/northgfx_3_fire.qmra",
                         "gfx/anims/caravel_idle.qmra", "gfx/anims/caravel_walk.qmra",
                         "gfx/anims/dezoduvi_1_vuva.qmra"}));
    ASSERT_EQ(second.size(), first.size());
    for (size_t i = 0; i < first.size(); ++i) {
        SCOPED_TRACE(first[i].path);
        EXPECT_TRUE(first[i].bytes == second[i].bytes);
        std::ifstream file(std::string(KT7_SOURCE_DIR) + "/data/" + first[i].path, std::ios::binary);
        const std::string committed((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        EXPECT_TRUE(committed == first[i].bytes) << "run meshgen data and commit its output";
        for (size_t at = 0; at < first[i].bytes.size(); ++at) {
            const char c = first[i].bytes[at];
            if (c == '\n') {
                ASSERT_TRUE(at > 0 && first[i].bytes[at - 1] == '\r') << "bare LF at " << at;
            }
            ASSERT_TRUE(c == '\r' || c == '\n' || (c >= ' ' && c <= '~')) << "byte " << int(c) << " at " << at;
        }
    }
}
