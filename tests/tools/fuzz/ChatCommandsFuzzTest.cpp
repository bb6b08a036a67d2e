// The chat-command fuzz target keeps its promises for its seeds, its
// committed corpus and every input fuzzing once found failing, and for every
// set-up byte over each kind of message, as keys and as a frame.
#include <gtest/gtest.h>

#include <string>

#include "SeedChecks.h"
#include "fuzz/chat/ChatCommandHarness.h"

namespace {

TEST(ChatCommandsFuzzTest, SeedsKeepThePromises) {
    const auto seeds = MakeChatCommandSeeds();
    ASSERT_EQ(seeds.size(), 26u);
    ExpectSeedsKeepThePromises(FuzzChatCommands, seeds);
}

TEST(ChatCommandsFuzzTest, TheCommittedCorpusHoldsTheSeeds) {
    ExpectCorpusHoldsSeeds("ChatCommands", MakeChatCommandSeeds());
}

TEST(ChatCommandsFuzzTest, EverySetUpKeepsThePromises) {
    // Each seed's command under every sender, resolver, box and filling; the
    // frame bit follows the seed's own form.
    for (const auto& [name, bytes] : MakeChatCommandSeeds()) {
        const char frameBit = static_cast<char>(bytes[0] & 0x10);
        for (int setUp = 0; setUp < 0x40; ++setUp) {
            if ((setUp & 0x10) != 0) continue;
            std::string input = bytes;
            input[0] = static_cast<char>(setUp | frameBit);
            EXPECT_EQ(RunFuzzTarget(FuzzChatCommands, input), "") << name << " " << setUp;
        }
    }
}

TEST(ChatCommandsFuzzTest, CorpusAndRegressionsKeepThePromises) {
    const auto files = ReadCorpusFiles("ChatCommands");
    for (const auto& [path, bytes] : files) EXPECT_EQ(RunFuzzTarget(FuzzChatCommands, bytes), "") << path;
    EXPECT_GE(files.size(), 26u);
}

}  // namespace
