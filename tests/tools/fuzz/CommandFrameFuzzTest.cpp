// The command-frame fuzz target's promises hold for its writer-made seeds, its
// committed corpus and every input fuzzing once found failing.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/lib/CommandFrameHarness.h"
#include "session/Command.h"
#include "session/CommandFrame.h"

namespace fs = std::filesystem;

namespace {

std::string RunCommandFrameTarget(const std::string& bytes) {
    return FuzzCommandFrame(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

TEST(CommandFrameFuzzTest, SeedsDecodeAndKeepThePromises) {
    int32_t decoded = 0;
    for (const auto& [name, bytes] : MakeCommandFrameSeeds()) {
        EXPECT_EQ(RunCommandFrameTarget(bytes), "") << name;
        if (DecodeCommandFrame(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), "seed")) ++decoded;
    }
    // Every seed but the command list is a whole frame.
    EXPECT_EQ(decoded, 3);
}

TEST(CommandFrameFuzzTest, CorpusAndRegressionsKeepThePromises) {
    const fs::path source = KT7_SOURCE_DIR;
    int32_t files = 0;
    for (const fs::path& folder :
         {source / "tools/fuzz/corpus/CommandFrame", source / "tests/tools/fuzz/regressions/CommandFrame"}) {
        std::error_code error;
        std::vector<fs::path> paths;
        for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
            if (it->is_regular_file()) paths.push_back(it->path());
        std::sort(paths.begin(), paths.end());
        for (const fs::path& path : paths) {
            std::ifstream in(path, std::ios::binary);
            std::string bytes((std::istreambuf_iterator<char>(in)), {});
            EXPECT_EQ(RunCommandFrameTarget(bytes), "") << path;
            ++files;
        }
    }
    EXPECT_GE(files, 4);
}

}  // namespace
