// The command-frame fuzz target's promises hold for its writer-made seeds, its
// committed corpus and every input fuzzing once found failing.
#include <gtest/gtest.h>

#include <string>

#include "CorpusFiles.h"
#include "fuzz/lib/CommandFrameHarness.h"
#include "session/Command.h"
#include "session/CommandFrame.h"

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
    const auto files = ReadCorpusFiles("CommandFrame");
    for (const auto& [path, bytes] : files) EXPECT_EQ(RunCommandFrameTarget(bytes), "") << path;
    EXPECT_GE(files.size(), 4u);
}

}  // namespace
