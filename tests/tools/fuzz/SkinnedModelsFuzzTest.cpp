// The skinned models' fuzz target keeps its promises for its seeds, its
// committed corpus and every input fuzzing once found failing, and for
// inputs of every length cut from the seeds (each cut ends the model early).
// KT7_BLESS=1 writes the seeds into the committed corpus.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "CorpusFiles.h"
#include "fuzz/skinned/SkinnedModelsHarness.h"

namespace {

std::string RunSkinnedModelsTarget(const std::string& bytes) {
    return FuzzSkinnedModels(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

TEST(SkinnedModelsFuzzTest, SeedsAndEveryCutOfThemKeepThePromises) {
    const auto seeds = MakeSkinnedModelsSeeds();
    ASSERT_EQ(seeds.size(), 3u);
    for (const auto& [name, bytes] : seeds)
        for (size_t length = 0; length <= bytes.size(); ++length)
            EXPECT_EQ(RunSkinnedModelsTarget(bytes.substr(0, length)), "") << name << " cut at " << length;
}

TEST(SkinnedModelsFuzzTest, TheCommittedCorpusHoldsTheSeeds) {
    const auto seeds = MakeSkinnedModelsSeeds();
    if (const char* bless = std::getenv("KT7_BLESS"); bless && std::string(bless) == "1") {
        const std::filesystem::path folder = std::filesystem::path(KT7_SOURCE_DIR) / "tools/fuzz/corpus/SkinnedModels";
        std::filesystem::create_directories(folder);
        for (const auto& [name, bytes] : seeds) std::ofstream(folder / name, std::ios::binary) << bytes;
    }
    const auto files = ReadCorpusFiles("SkinnedModels");
    for (const auto& [name, bytes] : seeds) {
        bool found = false;
        for (const auto& [path, committed] : files)
            if (path.filename() == name) {
                found = true;
                EXPECT_EQ(committed, bytes) << name;
            }
        EXPECT_TRUE(found) << name;
    }
}

TEST(SkinnedModelsFuzzTest, CorpusAndRegressionsKeepThePromises) {
    for (const auto& [path, bytes] : ReadCorpusFiles("SkinnedModels")) EXPECT_EQ(RunSkinnedModelsTarget(bytes), "") << path;
}

}  // namespace
