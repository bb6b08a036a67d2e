// The meta-server messages' fuzz target keeps its promises for its seeds (a
// frame of every message), its committed corpus and every input fuzzing once
// found failing, and for the seeds cut short and with bytes flipped.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "CorpusFiles.h"
#include "SeedChecks.h"
#include "fuzz/metamessages/MetaMessagesHarness.h"

namespace {

TEST(MetaMessagesFuzzTest, SeedsKeepThePromises) {
    const auto seeds = MakeMetaMessagesSeeds();
    ASSERT_EQ(seeds.size(), 34u);
    ExpectSeedsKeepThePromises(FuzzMetaMessages, seeds);
}

TEST(MetaMessagesFuzzTest, TheCommittedCorpusHoldsTheSeeds) {
    // KT7_BLESS=1 writes the seeds into the corpus first.
    if (const char* bless = std::getenv("KT7_BLESS"); bless && std::string(bless) == "1") {
        for (const auto& [name, bytes] : MakeMetaMessagesSeeds())
            std::ofstream(std::string(KT7_SOURCE_DIR) + "/tools/fuzz/corpus/MetaMessages/" + name, std::ios::binary)
                << bytes;
    }
    ExpectCorpusHoldsSeeds("MetaMessages", MakeMetaMessagesSeeds());
}

TEST(MetaMessagesFuzzTest, DamagedSeedsKeepThePromises) {
    for (const auto& [name, bytes] : MakeMetaMessagesSeeds()) {
        for (size_t cut = 0; cut < bytes.size(); cut += 7)
            EXPECT_EQ(RunFuzzTarget(FuzzMetaMessages, bytes.substr(0, cut)), "") << name << " cut at " << cut;
        for (size_t at = 0; at < bytes.size(); at += 5) {
            std::string flipped = bytes;
            flipped[at] = static_cast<char>(flipped[at] ^ 0x5A);
            EXPECT_EQ(RunFuzzTarget(FuzzMetaMessages, flipped), "") << name << " flipped at " << at;
        }
    }
}

TEST(MetaMessagesFuzzTest, CorpusAndRegressionsKeepThePromises) {
    const auto files = ReadCorpusFiles("MetaMessages");
    for (const auto& [path, bytes] : files) EXPECT_EQ(RunFuzzTarget(FuzzMetaMessages, bytes), "") << path;
    EXPECT_GE(files.size(), 34u);
}

}  // namespace
