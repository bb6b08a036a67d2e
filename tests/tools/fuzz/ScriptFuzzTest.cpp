// The script fuzz target's promises hold for its writer-made seeds, its
// committed corpus and every input fuzzing once found failing.
#include <gtest/gtest.h>

#include <string>

#include "CorpusFiles.h"
#include "fuzz/script/ScriptHarness.h"

namespace {

std::string RunScriptTarget(const std::string& bytes) {
    return FuzzScriptInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

TEST(ScriptFuzzTest, SeedsKeepThePromises) {
    const auto seeds = MakeScriptSeeds();
    EXPECT_GE(seeds.size(), 6u);
    for (const auto& [name, bytes] : seeds) EXPECT_EQ(RunScriptTarget(bytes), "") << name;
}

TEST(ScriptFuzzTest, CorpusAndRegressionsKeepThePromises) {
    const auto files = ReadCorpusFiles("Script");
    for (const auto& [path, bytes] : files) EXPECT_EQ(RunScriptTarget(bytes), "") << path;
    EXPECT_GE(files.size(), 6u);
}

}  // namespace
