// The network fuzz targets' promises hold for their writer-made seeds, their
// committed corpora and every input fuzzing once found failing.
#include <gtest/gtest.h>

#include <string>

#include "CorpusFiles.h"
#include "fuzz/lib/NetworkHarness.h"

namespace {

// Views the string as raw bytes with its length, so zero bytes inside a message reach the target;
// an empty string back means the promises held.
std::string RunControlMessagesTarget(const std::string& bytes) {
    return FuzzControlMessages(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

std::string RunGameStateMessageTarget(const std::string& bytes) {
    return FuzzGameStateMessage(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

TEST(NetworkFuzzTest, SeedsKeepThePromises) {
    for (const auto& [name, bytes] : MakeControlMessageSeeds()) EXPECT_EQ(RunControlMessagesTarget(bytes), "") << name;
    for (const auto& [name, bytes] : MakeGameStateMessageSeeds())
        EXPECT_EQ(RunGameStateMessageTarget(bytes), "") << name;
}

TEST(NetworkFuzzTest, CorpusAndRegressionsKeepThePromises) {
    // Each corpus belongs to one target: ControlMessages files go to the first runner,
    // GameStateMessage files to the second.
    const auto control = ReadCorpusFiles("ControlMessages");
    for (const auto& [path, bytes] : control) EXPECT_EQ(RunControlMessagesTarget(bytes), "") << path;
    // EXPECT lets the test go on, so a short corpus here still leaves the game-state files
    // checked.
    EXPECT_GE(control.size(), 4u);
    const auto gameState = ReadCorpusFiles("GameStateMessage");
    for (const auto& [path, bytes] : gameState) EXPECT_EQ(RunGameStateMessageTarget(bytes), "") << path;
    EXPECT_GE(gameState.size(), 2u);
}

}  // namespace
