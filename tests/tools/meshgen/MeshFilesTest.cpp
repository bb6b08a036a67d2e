#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "meshgen/MeshFiles.h"

namespace {

std::string ReadCommittedModel(const std::string& path) {
    std::ifstream file(std::string(KT7_SOURCE_DIR) + "/data/" + path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Two runs make the same bytes, and the committed files are what the
// generator makes now (a changed generator needs its output committed); text
// files of the data: CR LF lines, nothing outside printable ASCII.
void ExpectRunsAgreeWithTheCommittedFiles(const std::vector<SMeshGenFile>& first,
                                          const std::vector<SMeshGenFile>& second) {
    ASSERT_EQ(second.size(), first.size());
    for (size_t i = 0; i < first.size(); ++i) {
        SCOPED_TRACE(first[i].path);
        EXPECT_EQ(first[i].path, second[i].path);
        EXPECT_TRUE(first[i].bytes == second[i].bytes);
        EXPECT_TRUE(ReadCommittedModel(first[i].path) == first[i].bytes) << "run meshgen data and commit its output";
        EXPECT_EQ(first[i].bytes.rfind("xof 0303txt 0032\r\n", 0), 0u);
        for (size_t at = 0; at < first[i].bytes.size(); ++at) {
            const char c = first[i].bytes[at];
            if (c == '\n') { ASSERT_TRUE(at > 0 && first[i].bytes[at - 1] == '\r') << "bare LF at " << at; }
            ASSERT_TRUE(c == '\r' || c == '\n' || (c >= ' ' && c <= '~')) << "byte " << int(c) << " at " << at;
        }
    }
}

}  // namespace

TEST(MeshFilesTest, RunsAgreeAndMatchTheCommittedFiles) {
    const std::vector<SMeshGenFile> first = MakeMeshFiles();
    ASSERT_EQ(first.size(), 4u);
    ExpectRunsAgreeWithTheCommittedFiles(first, MakeMeshFiles());
}

// The city view's scenes and models, all below gfx/cityview.
TEST(MeshFilesTest, TheCityViewFilesMatchTheCommittedFiles) {
    const std::vector<SMeshGenFile> first = MakeCityViewFiles();
    ASSERT_FALSE(first.empty());
    for (const SMeshGenFile& file : first) EXPECT_EQ(file.path.rfind("gfx/cityview/", 0), 0u) << file.path;
    ExpectRunsAgreeWithTheCommittedFiles(first, MakeCityViewFiles());
}
