#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "meshgen/MeshFiles.h"

namespace {

std::string ReadCommitted(const std::string& path) {
    std::ifstream file(std::string(KT7_SOURCE_DIR) + "/data/" + path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

}  // namespace

// Two runs make the same bytes and the committed scenes and models are what
// the generator makes now; text files of the data: CR LF lines, printable ASCII.
TEST(CityViewFilesTest, RunsAgreeAndMatchTheCommittedFiles) {
    const std::vector<SMeshGenFile> first = MakeCityViewFiles();
    const std::vector<SMeshGenFile> second = MakeCityViewFiles();
    ASSERT_EQ(second.size(), first.size());
    ASSERT_FALSE(first.empty());
    for (size_t i = 0; i < first.size(); ++i) {
        SCOPED_TRACE(first[i].path);
        EXPECT_EQ(first[i].path.rfind("gfx/cityview/", 0), 0u);
        EXPECT_TRUE(first[i].bytes == second[i].bytes);
        EXPECT_TRUE(ReadCommitted(first[i].path) == first[i].bytes) << "run meshgen data and commit its output";
        EXPECT_EQ(first[i].bytes.rfind("xof 0303txt 0032\r\n", 0), 0u);
        for (size_t at = 0; at < first[i].bytes.size(); ++at) {
            const char c = first[i].bytes[at];
            if (c == '\n') { ASSERT_TRUE(at > 0 && first[i].bytes[at - 1] == '\r') << "bare LF at " << at; }
            ASSERT_TRUE(c == '\r' || c == '\n' || (c >= ' ' && c <= '~')) << "byte " << int(c) << " at " << at;
        }
    }
}
