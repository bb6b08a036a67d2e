// The received-save fuzz target's promises hold for its seeds (the tiny
// world's save compressed under a plain and two unsafe names, a text that is
// no save, a cut stream, an uncompressed save), its committed corpus and
// every input fuzzing once found failing, on the world the target loads into.
#include <gtest/gtest.h>

#include <string>

#include "CorpusFiles.h"
#include "fuzz/gamestate/GameStateHarness.h"
#include "fuzz/savetransfer/SaveTransferHarness.h"
#include "game/GameState.h"
#include "support/TempDir.h"

namespace {

class SaveTransferFuzzTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_dir = new TempDir();
        std::string error;
        s_started = StartGameStateFuzzWorld(std::string(KT7_SOURCE_DIR) + "/data", s_dir->Path().string(), error);
        s_error = error;
    }
    static void TearDownTestSuite() {
        StopGameStateFuzzWorld();
        delete s_dir;
        s_dir = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(s_started) << s_error; }

    static std::string RunReceivedSaveTarget(const std::string& bytes) {
        return FuzzReceivedSave(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    }

    static TempDir* s_dir;
    static bool s_started;
    static std::string s_error;
};

TempDir* SaveTransferFuzzTest::s_dir = nullptr;
bool SaveTransferFuzzTest::s_started = false;
std::string SaveTransferFuzzTest::s_error;

TEST_F(SaveTransferFuzzTest, SeedsKeepThePromisesAndTheCompressedSaveLoads) {
    const auto seeds = MakeReceivedSaveSeeds();
    ASSERT_EQ(seeds.size(), 6u);
    ASSERT_EQ(seeds[0].first, "plain-name");
    EXPECT_FALSE(GetGameState()->IsLoadedFromSave());
    for (const auto& [name, bytes] : seeds) {
        EXPECT_EQ(RunReceivedSaveTarget(bytes), "") << name;
        if (name == "plain-name") {
            EXPECT_TRUE(GetGameState()->IsLoadedFromSave());
        }
    }
}

TEST_F(SaveTransferFuzzTest, TheCommittedCorpusAndRegressionsKeepThePromises) {
    size_t count = 0;
    for (const auto& [path, bytes] : ReadCorpusFiles("SaveTransfer")) {
        EXPECT_EQ(RunReceivedSaveTarget(bytes), "") << path;
        ++count;
    }
    EXPECT_GT(count, 0u);
}

}  // namespace
