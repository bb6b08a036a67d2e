// The texture fuzz target's promises hold for its seed corpus (pictures of
// every kind the decoder reads) and for every input fuzzing once found
// failing.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/lib/TextureHarness.h"

namespace fs = std::filesystem;

TEST(TextureFuzzTest, CorpusAndRegressionsKeepThePromises) {
    const fs::path source = KT7_SOURCE_DIR;
    int32_t files = 0;
    for (const fs::path& folder :
         {source / "tools/fuzz/corpus/TextureRead", source / "tests/tools/fuzz/regressions/TextureRead"}) {
        std::error_code error;
        std::vector<fs::path> paths;
        for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
            if (it->is_regular_file()) paths.push_back(it->path());
        std::sort(paths.begin(), paths.end());
        for (const fs::path& path : paths) {
            std::ifstream in(path, std::ios::binary);
            std::string bytes((std::istreambuf_iterator<char>(in)), {});
            EXPECT_EQ(FuzzTextureRead(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), "") << path;
            ++files;
        }
    }
    EXPECT_GE(files, 10);
}
