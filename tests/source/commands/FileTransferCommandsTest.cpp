// The large-file commands: who may send them, what survives the frame, and
// what their execution hands the transfer handler.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "commands/FileTransferCommands.h"
#include "core/Blob.h"
#include "data/ObjectId.h"
#include "data/Token.h"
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

// What a progress frame may carry for its share: the value's code (float or
// unsigned whole number), its four bytes, and the share read.
struct SChunkShareCase {
    const char* name;
    uint16_t code;
    uint32_t bits;
    float share;
};

uint32_t ChunkShareBits(float value) {
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// The binary frame hands a float back through six significant digits: a
// progress beyond 1 read as itself (a whole number near 2^32, above all) was
// written back with more digits than that and read again as another number,
// so the frame never settled.
TEST_F(FileTransferCommandsTest, AProgressIsReadAsAShareAndItsFrameSettles) {
    const SChunkShareCase cases[] = {
        {"quarter", TOKEN_FLOAT, ChunkShareBits(0.25f), 0.25f},
        {"third", TOKEN_FLOAT, ChunkShareBits(0.333333f), 0.333333f},
        {"whole", TOKEN_FLOAT, ChunkShareBits(1.0f), 1.0f},
        {"beyond whole", TOKEN_FLOAT, ChunkShareBits(2.3456789f), 1.0f},
        {"below nothing", TOKEN_FLOAT, ChunkShareBits(-0.5f), 0.0f},
        {"unsigned near 2^32", TOKEN_UINT, 0xFFFFFA12u, 1.0f},
    };
    // A frame whose share stands in four bytes after the float code.
    const CBlob made = EncodeCommandFrame(CChunkReceived(3, 0.5f, false));
    const std::string frame(reinterpret_cast<const char*>(made.GetData()), made.GetSize());
    const std::string half = {static_cast<char>(TOKEN_FLOAT), 0, 0, 0, 0, 0x3f};
    const size_t at = frame.find(half);
    ASSERT_NE(at, std::string::npos);
    const auto bytesOf = [](const CBlob& blob) {
        return std::string(reinterpret_cast<const char*>(blob.GetData()), blob.GetSize());
    };
    for (const SChunkShareCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string carried = frame;
        carried[at] = static_cast<char>(c.code);
        for (size_t i = 0; i < 4; ++i) carried[at + 2 + i] = static_cast<char>(c.bits >> (8 * i));
        auto read = DecodeCommandFrame(reinterpret_cast<const uint8_t*>(carried.data()), carried.size(), "test");
        auto* received = dynamic_cast<CChunkReceived*>(read.get());
        ASSERT_NE(received, nullptr);
        EXPECT_FLOAT_EQ(received->GetProgress(), c.share);
        const CBlob first = EncodeCommandFrame(*received);
        auto again = DecodeCommandFrame(first, "test");
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(bytesOf(EncodeCommandFrame(*again)), bytesOf(first));
    }
    // Made on this machine, a share beyond the ends is kept to them as well.
    EXPECT_EQ(CChunkReceived(3, 4.5f, false).GetProgress(), 1.0f);
    EXPECT_EQ(CChunkReceived(3, -1.0f, false).GetProgress(), 0.0f);
}

// A transfer's id as a sender makes it.
constexpr CId kTransfer{kLargeFileIdType, 30};

TEST_F(FileTransferCommandsTest, AnnouncementMakesTheReceivingTransferUnderTheSendersId) {
    CRecordingTransferHandler handler;
    CStartFileTransfer start(2, kTransfer, 3, "save", 5, 0);
    start.SetMachineId(1);
    start.Execute();
    ASSERT_EQ(handler.started.size(), 1u);
    CLargeFile* transfer = FindLargeFile(kTransfer);
    ASSERT_EQ(transfer, handler.started[0]);
    EXPECT_EQ(transfer->GetTotal(), 2);
    EXPECT_EQ(transfer->GetName(), "save");
    EXPECT_EQ(transfer->GetDataValue(), 5);

    // Again: the same transfer, told again; chunks stop at the total.
    start.Execute();
    EXPECT_EQ(handler.started.size(), 2u);
    EXPECT_EQ(handler.kept.size(), 1u);
    for (const char* text : {"ab", "cd", "ef"}) CSendChunk(FileTransferBytes(text), kTransfer).Execute();
    EXPECT_TRUE(transfer->IsComplete());
    EXPECT_EQ(transfer->GetData()->GetSize(), 2 * FileTransferBytes("ab").GetSize());

    CChunkReceived(3, 1.0f, true).Execute();
    EXPECT_EQ(handler.progressReports, (std::vector<std::string>{"3 1.000000 done"}));
}

// An announcement naming one of the game's ids makes no transfer: a save
// loaded under it may hold that id for its own object.
TEST_F(FileTransferCommandsTest, AnnouncementUnderAGameIdMakesNothing) {
    CRecordingTransferHandler handler;
    CStartFileTransfer start(2, CId(4713, 9), 3, "save", 5, 0);
    start.SetMachineId(1);
    start.Execute();
    EXPECT_TRUE(handler.started.empty());
    EXPECT_EQ(FindObjectById(CId(4713, 9)), nullptr);
}

// The handler is looked up by id and type: another object under the fixed
// id, or none, leaves the commands without effect.
TEST_F(FileTransferCommandsTest, WithoutAHandlerUnderTheFixedIdNothingHappens) {
    CStartFileTransfer start(2, kTransfer, 3, "save", 5, 0);
    start.SetMachineId(1);
    start.Execute();
    CChunkReceived(3, 1.0f, true).Execute();
    EXPECT_EQ(FindLargeFile(kTransfer), nullptr);

    CLargeFile impostor(kLargefileHandlerId, -1);
    start.Execute();
    CChunkReceived(3, 1.0f, true).Execute();
    EXPECT_EQ(FindLargeFile(kTransfer), nullptr);
}

}  // namespace
