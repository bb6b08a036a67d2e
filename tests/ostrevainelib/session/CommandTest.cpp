// Commands in their frame: the golden bytes of a day command, the round trip,
// the registry's lookup and the readers' handling of unknown types and damage.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/Blob.h"
#include "core/MemoryFile.h"
#include "data/BinaryLexer.h"
#include "data/Keywords.h"
#include "data/Reader.h"
#include "data/Writer.h"
#include "session/Command.h"
#include "session/CommandFrame.h"
#include "session/CommandRegistry.h"
#include "support/BlobString.h"
#include "support/LogCapture.h"
#include "SessionTestCommands.h"

namespace {

// Built from a range, because the frames are full of zero bytes and a string made from a plain
// character pointer would end at the first one.
std::string Bytes(std::initializer_list<uint8_t> bytes) { return std::string(bytes.begin(), bytes.end()); }

// daily_tick = { tickstamp = 40 istargetasynchronous = no identity = 1 value = 7 range = 3 }
const std::string kDayFrameHead = Bytes({0x58, 0x02, 0x01, 0x00, 0x03, 0x00, 0xC3, 0x00, 0x01, 0x00, 0x0C, 0x00, 0x28,
                                         0x00, 0x00, 0x00, 0xC8, 0x00, 0x01, 0x00, 0x0E, 0x00, 0x00, 0xF3, 0x00, 0x01,
                                         0x00, 0x14, 0x00, 0x01, 0x00, 0x00, 0x00});
// Kept apart from the head and the tail so that the same frame can be put together with or without
// a sender.
const std::string kDayFrameSender = Bytes({0x68, 0x03, 0x01, 0x00, 0x0C, 0x00, 0x01, 0x00, 0x00, 0x00});
const std::string kDayFrameTail = Bytes({0x71, 0x02, 0x01, 0x00, 0x0C, 0x00, 0x07, 0x00, 0x00, 0x00, 0x4D, 0x00, 0x01,
                                         0x00, 0x0C, 0x00, 0x03, 0x00, 0x00, 0x00, 0x04, 0x00});

// The values match the golden text above: 7 and 3 for the command, tick 40 and identity 1 for its
// stamps. The machine is left to the caller, as it decides whether a sender is written.
CTestDayCommand StampedDay(int32_t machine) {
    CTestDayCommand day(7, 3);
    day.SetTickStamp(40);
    day.SetIdentity(1);
    day.SetMachineId(machine);
    return day;
}

TEST(CommandFrame, DayCommandMatchesTheGoldenBytes) {
    // Machine 0 means no sender, and the member is left out instead of being written as 0.
    EXPECT_EQ(StringOf(EncodeCommandFrame(StampedDay(0))), kDayFrameHead + kDayFrameTail);
    // The sender's machine follows the identity.
    EXPECT_EQ(StringOf(EncodeCommandFrame(StampedDay(1))), kDayFrameHead + kDayFrameSender + kDayFrameTail);
}

TEST(CommandFrame, FreshCommandWritesUnstampedMembers) {
    CTestDayCommand day;
    CBlob text;
    {
        // The writer lives in a block of its own so that it is finished with the blob before the
        // text is compared.
        CWriter writer(std::make_unique<CMemoryFile>(text, true, CFile::KIND_TEXT));
        writer.WriteObject(day.GetCommandType(), day);
    }
    // A command that was never stamped still writes its tick stamp, as 65535, together with
    // identity 0. There is no sender line, for the same reason as in the golden frame.
    EXPECT_EQ(StringOf(text),
              "daily_tick={\ntickstamp=65535\nistargetasynchronous=no\nidentity=0\nvalue=0\nrange=0\n}\n");
}

TEST(CommandFrame, DecodesTheGoldenFrameUnderTheReaderName) {
    CRegisteredCommands registered;
    const CBlob frame = BlobOf(kDayFrameHead + kDayFrameSender + kDayFrameTail);
    std::unique_ptr<CCommand> command = DecodeCommandFrame(frame, "InitialSession");
    ASSERT_NE(command, nullptr);
    // The cast to a reference throws if the frame was rebuilt as another class, so the test fails
    // here and not on some later member.
    const auto& day = dynamic_cast<const CTestDayCommand&>(*command);
    EXPECT_EQ(day.GetTickStamp(), 40);
    EXPECT_FALSE(day.IsTargetAsynchronous());
    EXPECT_EQ(day.GetIdentity(), 1u);
    EXPECT_EQ(day.GetMachineId(), 1);
    EXPECT_EQ(day.m_value, 7);
    EXPECT_EQ(day.m_range, 3);
    EXPECT_EQ(day.GetSourceName(), "InitialSession");
}

// Every test class: written, decoded and written again gives the same bytes.
TEST(CommandFrame, WriteDecodeWriteIsByteIdentical) {
    CRegisteredCommands registered;
    std::vector<std::unique_ptr<CCommand>> commands;
    commands.push_back(std::make_unique<CTestDayCommand>(StampedDay(2)));
    // Values at the edges of their types: a negative number and the largest signed 32-bit one. The
    // probe below adds the highest tick stamp, 32767, and an identity of 4000000000, which must be
    // handled as unsigned to survive.
    commands.push_back(std::make_unique<CTestDayCommand>(-5, 2147483647));
    auto probe = std::make_unique<CProbeCommand>(KW_NAME, "Harbour of Stone", true);
    probe->SetTickStamp(32767);
    probe->SetIdentity(4000000000u);
    probe->SetMachineId(-3);
    probe->m_valid = false;
    commands.push_back(std::move(probe));
    // An empty name has to come back as an empty name and not as a missing member.
    commands.push_back(std::make_unique<CSetupProbeCommand>(""));
    for (const auto& command : commands) {
        const CBlob first = EncodeCommandFrame(*command);
        std::unique_ptr<CCommand> decoded = DecodeCommandFrame(first, "s");
        ASSERT_NE(decoded, nullptr) << command->GetCommandType();
        EXPECT_EQ(decoded->GetCommandType(), command->GetCommandType());
        // Comparing the second encoding with the first covers the members a frame carries without
        // naming them one by one. A value lost in reading would change the bytes.
        EXPECT_EQ(StringOf(EncodeCommandFrame(*decoded)), StringOf(first)) << command->GetCommandType();
    }
}

TEST(Command, CloneKeepsTheStampsAndForgetsTheSourceName) {
    CRegisteredCommands registered;
    std::unique_ptr<CCommand> read = DecodeCommandFrame(BlobOf(kDayFrameHead + kDayFrameTail), "LobbySession");
    ASSERT_NE(read, nullptr);
    // The target isn't part of the golden frame, so it is set by hand to show that cloning carries
    // it along.
    read->SetTargetHost(0x0100007F);
    read->SetTargetPort(1234);
    std::unique_ptr<CCommand> clone = read->CloneCommand("other");
    // The command was read under "LobbySession" and cloned with "other", yet the clone has neither
    // name: the source belongs to the reading, not to the copy.
    EXPECT_EQ(clone->GetSourceName(), "");
    EXPECT_EQ(clone->GetTickStamp(), 40);
    EXPECT_EQ(clone->GetIdentity(), 1u);
    EXPECT_EQ(clone->GetTargetHost(), 0x0100007Fu);
    EXPECT_EQ(clone->GetTargetPort(), 1234);
}

// A block of its own keys only: the prototype's stamps stay.
TEST(Command, ReadingOnlyOwnKeysKeepsThePrototypeStamps) {
    CRegisteredCommands registered;
    CTestDayCommand only(9, 1);
    CBlob frame;
    {
        CWriter writer(std::make_unique<CMemoryFile>(frame, true, CFile::KIND_BINARY));
        writer.WriteKey(KW_DAILY_TICK);
        writer.BeginBlock();
        writer.WriteInt(KW_VALUE, 9);
        writer.EndBlock();
    }
    std::unique_ptr<CCommand> command = DecodeCommandFrame(frame, "s");
    ASSERT_NE(command, nullptr);
    // The frame holds no stamps, so these come from the prototype the command was cloned from.
    // Reading must not reset members it finds no key for.
    EXPECT_EQ(command->GetTickStamp(), CCommand::kUnstamped);
    EXPECT_EQ(command->GetIdentity(), 0u);
    EXPECT_EQ(dynamic_cast<CTestDayCommand&>(*command).m_value, 9);
}

// A key neither the class nor the base knows is passed over, a block whole,
// and the keys after it are still read.
TEST(Command, UnknownMemberBlockIsPassedOverWhole) {
    CRegisteredCommands registered;
    CBlob frame;
    {
        CWriter writer(std::make_unique<CMemoryFile>(frame, true, CFile::KIND_BINARY));
        writer.WriteKey(KW_DAILY_TICK);
        writer.BeginBlock();
        // The inner block holds a key that the command does know, with the value 99. If the reader
        // skipped the unknown key alone and not its block, 99 would end up in m_value.
        writer.WriteKey(KW_OBJECTS);
        writer.BeginBlock();
        writer.WriteInt(KW_VALUE, 99);
        writer.EndBlock();
        writer.WriteInt(KW_RANGE, 4);
        writer.EndBlock();
    }
    std::unique_ptr<CCommand> command = DecodeCommandFrame(frame, "s");
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(dynamic_cast<CTestDayCommand&>(*command).m_value, 0);
    // Shows that reading went on after the inner block's end and did not take it for the end of
    // the command.
    EXPECT_EQ(dynamic_cast<CTestDayCommand&>(*command).m_range, 4);
}

struct SDroppedFrame {
    const char* name;
    std::string bytes;
    const char* logged;  // part of the log line
};

class DroppedFrame : public testing::TestWithParam<SDroppedFrame> {};

// Frames that cannot be rebuilt whole give nothing and one log line.
TEST_P(DroppedFrame, GivesNoCommandAndLogs) {
    CRegisteredCommands registered;
    CLogCapture log;
    const CBlob frame = BlobOf(GetParam().bytes);
    EXPECT_EQ(DecodeCommandFrame(frame, "s"), nullptr);
    bool found = false;
    // Both the channel and the text must match, and further log lines don't matter. On failure the
    // captured lines are printed, which shows what was logged instead.
    for (const SCapturedLogLine& line : log.Lines())
        if (line.channel == LOG_MESSAGING_DEBUG && line.text.find(GetParam().logged) != std::string::npos) found = true;
    EXPECT_TRUE(found) << testing::PrintToString(log.Summaries());
}

// Must stay below the head and the tail: globals in one source file are initialised from top to
// bottom, so higher up it would be built from strings not yet made.
const std::string kWholeDay = kDayFrameHead + kDayFrameTail;

INSTANTIATE_TEST_SUITE_P(
    Session, DroppedFrame,
    testing::Values(
        // "objects" = { ... }: a type with no prototype.
        SDroppedFrame{"UnknownType", Bytes({0x3D, 0x00, 0x01, 0x00, 0x03, 0x00, 0x04, 0x00}), "unknown command type 61"},
        SDroppedFrame{"Empty", "", "unreadable frame"},
        SDroppedFrame{"CutShort", kWholeDay.substr(0, kWholeDay.size() - 5), "unreadable frame"},
        SDroppedFrame{"TrailingBytes", kWholeDay + Bytes({0x04, 0x00}), "unreadable frame"},
        // daily_tick = 5: a value where the block belongs.
        SDroppedFrame{"ValueForBlock", Bytes({0x58, 0x02, 0x01, 0x00, 0x0C, 0x00, 0x05, 0x00, 0x00, 0x00}),
                      "unreadable frame"},
        // value = { } inside the block: a block where a value belongs.
        SDroppedFrame{"BlockForValue",
                      kDayFrameHead + Bytes({0x71, 0x02, 0x01, 0x00, 0x03, 0x00, 0x04, 0x00, 0x04, 0x00}),
                      "unreadable frame"}),
    [](const testing::TestParamInfo<SDroppedFrame>& info) { return std::string(info.param.name); });

TEST(CommandRegistry, NewestPrototypeOfATypeIsFoundFirst) {
    CRegisteredCommands registered;
    const size_t before = GetRegisteredCommandCount();
    // The registry now has two prototypes for the same type, since adding one doesn't replace the
    // one before it. The new one differs by its value, 42.
    RegisterCommand(std::make_unique<CTestDayCommand>(42, 0));
    EXPECT_EQ(GetRegisteredCommandCount(), before + 1);
    CBlob frame;
    {
        CWriter writer(std::make_unique<CMemoryFile>(frame, true, CFile::KIND_BINARY));
        writer.WriteKey(KW_DAILY_TICK);
        writer.BeginBlock();
        // The block is empty, so the decoded value can come from nowhere but the prototype, and 42
        // shows which of the two was found.
        writer.EndBlock();
    }
    std::unique_ptr<CCommand> command = DecodeCommandFrame(frame, "s");
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(dynamic_cast<CTestDayCommand&>(*command).m_value, 42);
    // Clears the shared test commands too, not just the one added here, so the type can't be found
    // at all afterwards.
    ClearCommandRegistry();
    EXPECT_EQ(GetRegisteredCommandCount(), 0u);
    EXPECT_EQ(FindCommandPrototype(KW_DAILY_TICK), nullptr);
}

CCommandList ReadList(const CBlob& payload) {
    CCommandList list;
    ReadCommandListPayload(payload, "s", list);
    return list;
}

// A game state of A, a command this program does not know, and B: both A and
// B are read, and the unknown one is logged.
TEST(CommandList, UnknownCommandBetweenTwoKeepsBoth) {
    CRegisteredCommands registered;
    CLogCapture log;
    CBlob payload;
    {
        CWriter writer(std::make_unique<CMemoryFile>(payload, true, CFile::KIND_BINARY));
        writer.WriteKey(KW_COMMANDLIST);
        writer.BeginBlock();
        writer.WriteObject(KW_NAME, CProbeCommand(KW_NAME, "A"));
        // The key written before the block decides the type when it is read back. The same class
        // under KW_OBJECTS therefore becomes a command without a prototype.
        writer.WriteObject(KW_OBJECTS, CProbeCommand(KW_NAME, "lost"));
        // A plain value among the commands, where no block follows the key. It has to be passed
        // over as well, or B after it would be lost.
        writer.WriteInt(KW_SIZE, 3);
        writer.WriteObject(KW_NAME, CProbeCommand(KW_NAME, "B"));
        writer.EndBlock();
    }
    CCommandList list = ReadList(payload);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(dynamic_cast<CProbeCommand&>(*list[0]).m_name, "A");
    EXPECT_EQ(dynamic_cast<CProbeCommand&>(*list[1]).m_name, "B");
    // Checked first, because the next line reads the first entry, which doesn't exist in an empty
    // log.
    ASSERT_FALSE(log.Lines().empty());
    EXPECT_NE(log.Lines()[0].text.find("Unknown command objects"), std::string::npos) << log.Lines()[0].text;
}

TEST(CommandList, PayloadWriterRoundTripsInOrder) {
    CRegisteredCommands registered;
    CCommandList commands;
    // No commands give an empty payload, not a command list with an empty block.
    EXPECT_TRUE(WriteCommandListPayload(commands).IsEmpty());
    commands.push_back(std::make_unique<CSetupProbeCommand>("first"));
    commands.push_back(std::make_unique<CTestDayCommand>(StampedDay(1)));
    commands.push_back(std::make_unique<CProbeCommand>(KW_NAME, "third"));
    const CBlob payload = WriteCommandListPayload(commands);
    // commandlist = { ... }
    EXPECT_EQ(StringOf(payload).substr(0, 6), Bytes({0xC7, 0x00, 0x01, 0x00, 0x03, 0x00}));
    CCommandList list = ReadList(payload);
    ASSERT_EQ(list.size(), 3u);
    // Equal bytes after reading and writing again mean that the order, the types and the written
    // members all came through.
    EXPECT_EQ(StringOf(WriteCommandListPayload(list)), StringOf(payload));
}

}  // namespace
