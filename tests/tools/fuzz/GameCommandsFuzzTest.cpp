// The game-command fuzz target's promises hold for its writer-made seeds, its
// committed corpus and every input fuzzing once found failing; the seeds
// cover every command class the game registers.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

#include "CorpusFiles.h"
#include "SeedChecks.h"
#include "commands/DiplomaticActionCommand.h"
#include "core/Blob.h"
#include "diplomacy/DiplomaticActions.h"
#include "commands/GameCommand.h"
#include "fuzz/commands/GameCommandHarness.h"
#include "session/Command.h"
#include "session/CommandFrame.h"
#include "session/CommandRegistry.h"

namespace {

std::string RunGameCommandsTarget(const std::string& bytes) {
    return FuzzGameCommands(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

std::unique_ptr<CCommand> DecodeGameCommandSeed(const std::string& bytes) {
    return DecodeCommandFrame(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), "seed");
}

TEST(GameCommandsFuzzTest, SeedsDecodeAsEveryRegisteredClassAndKeepThePromises) {
    const auto seeds = MakeGameCommandSeeds();
    std::set<std::string> classes;
    for (const auto& [name, bytes] : seeds) {
        EXPECT_EQ(RunGameCommandsTarget(bytes), "") << name;
        if (name == "commandlist.bin") continue;
        std::unique_ptr<CCommand> command = DecodeGameCommandSeed(bytes);
        ASSERT_NE(command, nullptr) << name;
        // Decoded through the game's prototype of its type, not a stand-in.
        const CCommand* prototype = FindCommandPrototype(command->GetCommandType());
        ASSERT_NE(prototype, nullptr) << name;
        EXPECT_EQ(typeid(*command), typeid(*prototype)) << name;
        EXPECT_NE(dynamic_cast<const CGameCommand*>(command.get()), nullptr) << name;
        classes.insert(typeid(*command).name());
    }
    // The game registers ninety-one classes (the large-file transfer's three
    // the last, the assault order, the ten orders that reshape units, the four
    // a unit carries out where it stands, the game's end mark, the console's
    // cheats and the ledger's automatic merchant switch among them); each has
    // a frame.
    EXPECT_EQ(classes.size(), 91u);
}

TEST(GameCommandsFuzzTest, FilledSeedsCarryRealCountryTags) {
    // Country keys read through the table the harness fills, so a filled seed
    // keeps its tag on the way round instead of collapsing to the empty one.
    int32_t checked = 0;
    for (const auto& [name, bytes] : MakeGameCommandSeeds()) {
        if (name.find("-filled") == std::string::npos) continue;
        const std::string frame = bytes;
        if (frame.find("SWE") == std::string::npos && frame.find("VEL") == std::string::npos) continue;
        std::unique_ptr<CCommand> command = DecodeGameCommandSeed(frame);
        ASSERT_NE(command, nullptr) << name;
        const std::string again = [&] {
            const CBlob blob = EncodeCommandFrame(*command);
            return std::string(reinterpret_cast<const char*>(blob.GetData()), blob.GetSize());
        }();
        EXPECT_EQ(again, frame) << name;
        ++checked;
    }
    // The controller, the country orders, the three control commands and the
    // conquest name a country.
    EXPECT_GE(checked, 13);
}

// A seed the writer makes but the committed corpus lacks or holds stale is
// never fuzzed from.
TEST(GameCommandsFuzzTest, TheCommittedCorpusHoldsTheSeeds) {
    ExpectCorpusHoldsSeeds("GameCommands", MakeGameCommandSeeds());
}

// The war diplomacy seeds reach the fuzzer with their members, so that the
// terms' reader and the call's enemy are fuzzed from filled forms.
TEST(GameCommandsFuzzTest, WarDiplomacySeedsCarryTheirTerms) {
    const CDiplomaticAction* peace = nullptr;
    const CDiplomaticAction* call = nullptr;
    const CDiplomaticAction* declaration = nullptr;
    std::vector<std::unique_ptr<CCommand>> kept;
    for (const auto& [name, bytes] : MakeGameCommandSeeds()) {
        const char* const names[] = {"diplomaticactioncommand-requestpeace.bin",
                                     "diplomaticactioncommand-callaction.bin",
                                     "diplomaticactioncommand-declarewar.bin"};
        const CDiplomaticAction** slots[] = {&peace, &call, &declaration};
        for (int i = 0; i < 3; ++i) {
            if (name != names[i]) continue;
            kept.push_back(DecodeGameCommandSeed(bytes));
            const auto* command = dynamic_cast<const CDiplomaticActionCommand*>(kept.back().get());
            ASSERT_NE(command, nullptr) << name;
            *slots[i] = &command->GetAction();
        }
    }
    ASSERT_NE(declaration, nullptr);
    EXPECT_NE(dynamic_cast<const CDeclareWarAction*>(declaration), nullptr);
    const auto* request = dynamic_cast<const CRequestPeaceAction*>(peace);
    ASSERT_NE(request, nullptr);
    EXPECT_TRUE(request->GetTerms().IsDemand());
    EXPECT_EQ(request->GetTerms().GetTreasury(), 50);
    EXPECT_EQ(request->GetTerms().GetProvinces(), std::vector<int32_t>{12});
    EXPECT_EQ(request->GetTerms().GetReleasedCountries().size(), 1u);
    const auto* arms = dynamic_cast<const CCallAllyAction*>(call);
    ASSERT_NE(arms, nullptr);
    EXPECT_EQ(arms->GetVersus().GetText(), "VEL");
}

TEST(GameCommandsFuzzTest, CorpusAndRegressionsKeepThePromises) {
    const auto files = ReadCorpusFiles("GameCommands");
    for (const auto& [path, bytes] : files) EXPECT_EQ(RunGameCommandsTarget(bytes), "") << path;
    EXPECT_GE(files.size(), 31u);
}

}  // namespace

// The target reads its input as a player's orders file too: the orders files
// the kt7sim runs play, and broken ones, keep the promises.
TEST(GameCommandsFuzzTest, OrdersFilesKeepThePromises) {
    const std::string root = std::string(KT7_SOURCE_DIR) + "/tests/";
    for (const char* file : {"source/commands/orders.txt", "tools/kt7sim/invade-orders.txt", "data/panels/orders.txt",
                             "tools/kt7sim/forged-cheat-orders.txt", "data/alerts/orders.txt"}) {
        std::ifstream in(root + file, std::ios::binary);
        ASSERT_TRUE(in) << file;
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(RunGameCommandsTarget(text), "") << file;
    }
    for (const char* text : {"1411.4.2 = { move_order = { unit = { id = 62 type = 43 } province = 23 }",
                             "1411.4.2 = { } } } 1411.4.3 = { increase_game_speed = { } }",
                             "x = { increase_game_speed = { } } 1411.4.2 = increase_game_speed",
                             "1411.4.2 = { increase_game_speed = 3 nothing = { } console_cheat = { args = { \"a\" } } }",
                             "-1.0.0 = { pausegame = { name = \"\xA7\" pause = yes } }", "1411.4.2 = { { {"})
        EXPECT_EQ(RunGameCommandsTarget(text), "") << text;
}
