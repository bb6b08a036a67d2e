// The bitmap fuzz target's promises hold for its committed seed corpus and
// for every input fuzzing once found failing.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/lib/BitmapHarness.h"

namespace fs = std::filesystem;

TEST(BitmapFuzzTest, CorpusAndRegressionsKeepThePromises) {
    const fs::path source = KT7_SOURCE_DIR;
    int32_t files = 0;
    for (const fs::path& folder :
         {source / "tools/fuzz/corpus/BitmapRead", source / "tests/tools/fuzz/regressions/BitmapRead"}) {
        std::vector<fs::path> paths;
        // The iterator throws if the folder is absent, which fails the test.
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.is_regular_file()) paths.push_back(entry.path());
        // Directory order is unspecified; sorting makes runs report failures in the same order.
        std::sort(paths.begin(), paths.end());
        for (const fs::path& path : paths) {
            std::ifstream in(path, std::ios::binary);
            std::string bytes((std::istreambuf_iterator<char>(in)), {});
            // An empty string means the input passed; any other result is printed with the file's
            // path.
            EXPECT_EQ(FuzzBitmapRead(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), "") << path;
            ++files;
        }
    }
    // Counted over both folders together, so that nearly empty folders can't let the test pass
    // without checking much.
    EXPECT_GE(files, 10);
}
