// kt7sim's orders: the file's dated blocks become commands in file order,
// what is no dated block or no command is passed over without losing the
// entries after it, each order is handed out once on its day, and a run
// posts them through the game's session on their days and ends after --days.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "commands/ControlCommands.h"
#include "commands/RegisterCommands.h"
#include "core/Blob.h"
#include "core/MemoryFile.h"
#include "data/Keywords.h"
#include "data/Reader.h"
#include "data/TextLexer.h"
#include "kt7sim/Simulation.h"
#include "ingame/PlayerOrders.h"
#include "session/Command.h"
#include "source/main/GameDataCopy.h"
#include "source/map/TinyWorldMap.h"
#include "support/TempDir.h"
#include "worldgen/WorldHistory.h"

namespace {

class Kt7simOrdersTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterCommands(); }
    void TearDown() override { ClearCommands(); }

    static std::vector<SPlayerOrder> Read(const std::string& text, size_t& skipped) {
        CBlob bytes;
        bytes.Append(text.data(), text.size());
        CReader reader(std::make_unique<CTextLexer>(std::make_unique<CMemoryFile>(bytes, false, CFile::KIND_TEXT)),
                       "orders");
        std::vector<SPlayerOrder> orders;
        skipped = ReadPlayerOrderEntries(reader, orders);
        return orders;
    }

    // "date type" per order.
    static std::string Describe(const std::vector<SPlayerOrder>& orders) {
        std::string text;
        for (const SPlayerOrder& order : orders)
            text += order.date.ToString() + " " + std::to_string(order.command->GetCommandType()) + "\n";
        return text;
    }
};

TEST_F(Kt7simOrdersTest, DatedBlocksGiveTheirCommandsInFileOrderAndFaultsArePassedOver) {
    size_t skipped = 0;
    const std::vector<SPlayerOrder> orders = Read(
        "# a comment\r\n"
        "1411.4.3 = {\r\n"
        "    pausegame = { name = \"MrHuman\" value = yes }\r\n"
        "    no_such_command = { a = { b = 1 } }\r\n"
        "    increase_game_speed = 5\r\n"
        "    daily_tick = { machine = 1 value = 7 }\r\n"
        "}\r\n"
        "not_a_date = { increase_game_speed = { } }\r\n"
        "1411.4.2 = 17\r\n"
        "1411.4.1 = { increase_game_speed = { } }\r\n",
        skipped);
    EXPECT_EQ(Describe(orders), "1411.4.3 " + std::to_string(KW_PAUSEGAME) + "\n1411.4.3 " +
                                    std::to_string(KW_DAILY_TICK) + "\n1411.4.1 " +
                                    std::to_string(KW_INCREASE_GAME_SPEED) + "\n");
    // The unknown command, the command without a block, the key that is no
    // date and the date without a block.
    EXPECT_EQ(skipped, 4u);
    ASSERT_EQ(orders.size(), 3u);
    const auto& pause = dynamic_cast<const CPauseGame&>(*orders[0].command);
    EXPECT_EQ(pause.GetPlayerName(), "MrHuman");
    EXPECT_TRUE(pause.IsForced());
    // The file may forge what a sender stamps: the machine is read too.
    EXPECT_EQ(orders[1].command->GetMachineId(), 1);
    EXPECT_EQ(orders[1].command->GetTickStamp(), CCommand::kUnstamped);
}

TEST_F(Kt7simOrdersTest, AnOpenBlockAtTheEndKeepsWhatItHeld) {
    size_t skipped = 0;
    const std::vector<SPlayerOrder> orders = Read("1411.4.3 = { increase_game_speed = { } ", skipped);
    EXPECT_EQ(orders.size(), 1u);
}

TEST_F(Kt7simOrdersTest, TheQueueHandsOutEachOrderOnceOnOrAfterItsDayInFileOrder) {
    size_t skipped = 0;
    CPlayerOrderQueue queue(Read("1411.4.5 = { increase_game_speed = { } }\n"
                                     "1411.4.3 = { pausegame = { } }\n"
                                     "1411.4.1 = { daily_tick = { } }\n"
                                     "1411.4.3 = { decrease_game_speed = { } }\n",
                                     skipped));
    const auto types = [](const std::vector<std::unique_ptr<CCommand>>& commands) {
        std::vector<int32_t> out;
        for (const auto& command : commands) out.push_back(command->GetCommandType());
        return out;
    };
    // A first look after the start takes what is due up to then at once.
    EXPECT_EQ(types(queue.Take(CKT7Date("1411.4.3"))), (std::vector<int32_t>{KW_PAUSEGAME, KW_DAILY_TICK, KW_DECREASE_GAME_SPEED}));
    EXPECT_TRUE(queue.Take(CKT7Date("1411.4.4")).empty());
    EXPECT_EQ(types(queue.Take(CKT7Date("1411.4.5"))), (std::vector<int32_t>{KW_INCREASE_GAME_SPEED}));
    EXPECT_TRUE(queue.Take(CKT7Date("1411.4.9")).empty());
    EXPECT_EQ(queue.GetPendingCount(), 0u);
}

// A whole run over the tiny world: the played country is handed over by an
// order on the run's second day, an order dated after the end never goes,
// and --days ends the run that many days after the start, with a hash line
// per tick.
TEST(Kt7simOrdersRunTest, OrdersExecuteOnTheirDayAndTheRunEndsAfterItsDays) {
    TempDir dir;
    CopyGameData(dir);
    WriteTinyWorldMap(dir.Path());
    SWorldFiles history;
    SWorldHistorySummary summary;
    std::string error;
    ASSERT_TRUE(GenerateWorldHistory(dir.Path().string(), 1, history, summary, error)) << error;
    ASSERT_GE(WriteWorldHistory(history, dir.Path().string(), error), 0) << error;
    const std::filesystem::path orders = dir.Path() / "orders.txt";
    std::ofstream(orders, std::ios::binary)
        << "1411.4.2 = { set_controller = { machineid = 1 country = \"MIR\" other = \"ORH\" } }\r\n"
           "1411.4.20 = { set_controller = { machineid = 1 country = \"KEL\" other = \"MIR\" } }\r\n";

    const std::filesystem::path before = std::filesystem::current_path();
    SSimulationOptions options;
    options.world = dir.Path().string();
    options.play = "ORH";
    options.days = 3;
    options.orders = orders.string();
    options.save = (dir.Path() / "end.kt7").string();
    options.hashLog = (dir.Path() / "hash.log").string();
    options.measureCpuSpeed = [] { return 1000; };
    std::ostringstream dump;
    const bool ran = RunSimulation(options, dump, error);
    std::filesystem::current_path(before);
    ASSERT_TRUE(ran) << error;
    std::ifstream file(options.save, std::ios::binary);
    std::stringstream save;
    save << file.rdbuf();
    EXPECT_NE(save.str().find("date=\"1411.4.4\""), std::string::npos) << save.str().substr(0, 200);
    EXPECT_NE(save.str().find("player=\"MIR\""), std::string::npos) << save.str().substr(0, 200);
    // A hash line per tick, dated the day the tick began.
    std::ifstream hashes(options.hashLog, std::ios::binary);
    std::string dates;
    for (std::string line; std::getline(hashes, line);) dates += line.substr(0, line.find(" crc ")) + " ";
    EXPECT_EQ(dates, "1411.4.2 1411.4.3 1411.4.4 ");
}

}  // namespace
