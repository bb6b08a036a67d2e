// The large-file commands: who may send them, what survives the frame, and
// what their execution hands the transfer handler.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "commands/FileTransferCommands.h"
#include "data/ObjectId.h"
#include "session/CommandFrame.h"
#include "session/CommandRegistry.h"
#include "session/LargeFile.h"

namespace {

struct SFileTransferSenderCase {
    const char* name;
    std::function<std::unique_ptr<CGameCommand>()> make;
    int32_t sender;
    bool valid;
};

class FileTransferSenderTest : public ::testing::TestWithParam<SFileTransferSenderCase> {};

TEST_P(FileTransferSenderTest, OnlyTheRightSenderIsValid) {
    std::unique_ptr<CGameCommand> command = GetParam().make();
    command->SetMachineId(GetParam().sender);
    EXPECT_EQ(command->IsValid(), GetParam().valid);
    EXPECT_FALSE(command->IsSetupCommand());
}

CBlob FileTransferBytes(const char* text) {
    CBlob blob;
    blob.AppendString(text);
    return blob;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FileTransferSenderTest,
    ::testing::Values(
        SFileTransferSenderCase{"StartFromTheAuthority",
                                [] { return std::make_unique<CStartFileTransfer>(10, CId(4713, 1), 3, "s", -1, 1); },
                                1, true},
        SFileTransferSenderCase{"StartFromThree",
                                [] { return std::make_unique<CStartFileTransfer>(10, CId(4713, 1), 3, "s", -1, 1); },
                                3, false},
        SFileTransferSenderCase{"StartNegativeSize",
                                [] { return std::make_unique<CStartFileTransfer>(-1, CId(4713, 1), 3, "s", -1, 1); },
                                1, false},
        SFileTransferSenderCase{"ChunkFromTheAuthority",
                                [] { return std::make_unique<CSendChunk>(FileTransferBytes("ab"), CId(4713, 1)); }, 1,
                                true},
        SFileTransferSenderCase{"ChunkFromTwo",
                                [] { return std::make_unique<CSendChunk>(FileTransferBytes("ab"), CId(4713, 1)); }, 2,
                                false},
        SFileTransferSenderCase{"EmptyChunk", [] { return std::make_unique<CSendChunk>(CBlob(), CId(4713, 1)); }, 1,
                                false},
        SFileTransferSenderCase{"ReceivedFromTheNamedMachine",
                                [] { return std::make_unique<CChunkReceived>(3, 0.5f, false); }, 3, true},
        SFileTransferSenderCase{"ReceivedFromAnotherMachine",
                                [] { return std::make_unique<CChunkReceived>(3, 0.5f, false); }, 2, false},
        SFileTransferSenderCase{"ReceivedNamingThreeFromTheAuthority",
                                [] { return std::make_unique<CChunkReceived>(3, 1.0f, true); }, 1, false},
        SFileTransferSenderCase{"ReceivedWithoutMachine",
                                [] { return std::make_unique<CChunkReceived>(-1, 1.0f, true); }, 1, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Records what the commands hand it; keeps the transfers they make.
class CRecordingTransferHandler : public CLargefileHandlerInterface {
public:
    CRecordingTransferHandler() : CLargefileHandlerInterface(kLargefileHandlerId) {}
    void OnProgress(int32_t machineId, float progress, bool done) override {
        progressReports.push_back(std::to_string(machineId) + " " + std::to_string(progress) + (done ? " done" : ""));
    }
    void OnTransferStarted(std::unique_ptr<CLargeFile> created, CLargeFile& transfer) override {
        started.push_back(&transfer);
        if (created) kept.push_back(std::move(created));
    }
    CSession* GetSession() override { return nullptr; }

    std::vector<std::string> progressReports;
    std::vector<CLargeFile*> started;
    std::vector<std::unique_ptr<CLargeFile>> kept;
};

class FileTransferCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ShutdownIds();
        InitIds(0, 3);
        ClearCommandRegistry();
        RegisterFileTransferCommands();
    }
    void TearDown() override {
        ClearCommandRegistry();
        SetLargeFileCommandMakers({});
        ShutdownIds();
    }
};

TEST_F(FileTransferCommandsTest, FramesKeepTheMembersButNotThePeerMachine) {
    const CStartFileTransfer start(3100, CId(4713, 9), 3, "year five", 77, 1);
    auto read = DecodeCommandFrame(EncodeCommandFrame(start), "test");
    auto* back = dynamic_cast<CStartFileTransfer*>(read.get());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetSize(), 3100);
    EXPECT_EQ(back->GetHandler(), CId(4713, 9));
    EXPECT_EQ(back->GetName(), "year five");
    EXPECT_EQ(back->GetDataValue(), 77);
    EXPECT_EQ(back->GetTransferType(), 1);
    EXPECT_EQ(back->GetPeerMachine(), -1);
    EXPECT_TRUE(back->IsTargetAsynchronous());

    const CChunkReceived received(3, 0.25f, true);
    auto readReceived = DecodeCommandFrame(EncodeCommandFrame(received), "test");
    auto* backReceived = dynamic_cast<CChunkReceived*>(readReceived.get());
    ASSERT_NE(backReceived, nullptr);
    EXPECT_EQ(backReceived->GetUser(), 3);
    EXPECT_FLOAT_EQ(backReceived->GetProgress(), 0.25f);
    EXPECT_TRUE(backReceived->IsDone());
    EXPECT_FALSE(backReceived->IsTargetAsynchronous());

    const CSendChunk chunk(FileTransferBytes("chunk"), CId(4713, 9));
    auto readChunk = DecodeCommandFrame(EncodeCommandFrame(chunk), "test");
    auto* backChunk = dynamic_cast<CSendChunk*>(readChunk.get());
    ASSERT_NE(backChunk, nullptr);
    EXPECT_EQ(backChunk->GetChunk(), FileTransferBytes("chunk"));
}

TEST_F(FileTransferCommandsTest, AnnouncementMakesTheReceivingTransferUnderTheSendersId) {
    CRecordingTransferHandler handler;
    CStartFileTransfer start(2, CId(4713, 9), 3, "save", 5, 0);
    start.SetMachineId(1);
    start.Execute();
    ASSERT_EQ(handler.started.size(), 1u);
    CLargeFile* transfer = FindLargeFile(CId(4713, 9));
    ASSERT_EQ(transfer, handler.started[0]);
    EXPECT_EQ(transfer->GetTotal(), 2);
    EXPECT_EQ(transfer->GetName(), "save");
    EXPECT_EQ(transfer->GetDataValue(), 5);

    // Again: the same transfer, told again; chunks stop at the total.
    start.Execute();
    EXPECT_EQ(handler.started.size(), 2u);
    EXPECT_EQ(handler.kept.size(), 1u);
    for (const char* text : {"ab", "cd", "ef"}) CSendChunk(FileTransferBytes(text), CId(4713, 9)).Execute();
    EXPECT_TRUE(transfer->IsComplete());
    EXPECT_EQ(transfer->GetData()->GetSize(), 2 * FileTransferBytes("ab").GetSize());

    CChunkReceived(3, 1.0f, true).Execute();
    EXPECT_EQ(handler.progressReports, (std::vector<std::string>{"3 1.000000 done"}));
}

// The handler is looked up by id and type: another object under the fixed
// id, or none, leaves the commands without effect.
TEST_F(FileTransferCommandsTest, WithoutAHandlerUnderTheFixedIdNothingHappens) {
    CStartFileTransfer start(2, CId(4713, 9), 3, "save", 5, 0);
    start.SetMachineId(1);
    start.Execute();
    CChunkReceived(3, 1.0f, true).Execute();
    EXPECT_EQ(FindLargeFile(CId(4713, 9)), nullptr);

    CLargeFile impostor(kLargefileHandlerId, -1);
    start.Execute();
    CChunkReceived(3, 1.0f, true).Execute();
    EXPECT_EQ(FindLargeFile(CId(4713, 9)), nullptr);
}

}  // namespace
