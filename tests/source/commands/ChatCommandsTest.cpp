// The chat commands: a chat message shown under the name of the machine that
// sent it, a system message from the authority alone, lines written into the
// chat buffer's text box, both commands' keys and frames, and a session that
// receives another machine's chat and forged system message.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "commands/ChatCommands.h"
#include "commands/RegisterCommands.h"
#include "commands/SetupCommands.h"
#include "core/Blob.h"
#include "data/ChatMessage.h"
#include "data/Keywords.h"
#include "data/ObjectId.h"
#include "data/ReferenceObject.h"
#include "gui/ChatBuffer.h"
#include "gui/TextBoxBuffer.h"
#include "ostrevainelib/data/DataTestSupport.h"
#include "session/CommandFrame.h"
#include "session/NetworkEndpoint.h"
#include "session/Session.h"
#include "support/LogCapture.h"

namespace {

// Fixed so that the expected text and bytes can be written out: 500 is 0x01F4, which appears in
// the frame as F4 01 00 00.
const CId kBufferId(4713, 500);
// The case test puts a plain reference object under this id, so it finds something that is not a
// chat buffer.
const CId kOtherKindId(4713, 501);

// Machine 1 is the host's Anna, machine 2 Bertil of Velmark (country 3).
std::optional<SChatSender> TestResolver(int32_t machine) {
    if (machine == 1) return SChatSender{"Anna", 1, "Ostmark"};
    if (machine == 2) return SChatSender{"Bertil", 3, "Velmark"};
    // Any other machine has no player, including 0, the sender given to the unstamped case; chat
    // from such a machine is refused.
    return std::nullopt;
}

class ChatCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Drops whatever an earlier test left in the id registry, so that each test starts from
        // the same state before the buffer takes its fixed id.
        ShutdownIds();
        InitIds(0, 1);
        RegisterCommands();
        m_buffer = std::make_unique<CChatBuffer>(std::make_unique<CTextBox>(nullptr, nullptr), "chat", kBufferId);
        m_buffer->SetSenderResolver(TestResolver);
        m_buffer->AddObserver(&m_recorder);
    }
    // The buffer goes first, while the id registry it was created under is still up. This also
    // means it is gone before m_recorder, which the members' order alone would not ensure.
    void TearDown() override {
        m_buffer.reset();
        ClearCommands();
        ShutdownIds();
    }

    // Keeps what observers hear, in order. The text box is a separate output, and the cases check
    // both.
    class CRecorder : public CChatMessageObserver {
    public:
        void OnMessage(const CChatMessage& message) override { shown.push_back(message.GetText()); }
        std::vector<std::string> shown;
    };

    std::unique_ptr<CChatBuffer> m_buffer;
    CRecorder m_recorder;
};

std::unique_ptr<CCommand> Chat(const CChatMessage& message, const CId& buffer = kBufferId) {
    return std::make_unique<CChatMessageCommand>(message, buffer);
}

// Builds the command by reading keys, as from text. Nothing is escaped, so the text and user must
// not contain quotation marks.
std::unique_ptr<CCommand> Write(const std::string& user, const std::string& text, const CId& buffer = kBufferId) {
    auto command = std::make_unique<CWriteToChatBuffer>();
    const std::string keys = "chatbuffer={ id=" + std::to_string(buffer.GetNumber()) +
                             " type=" + std::to_string(buffer.GetType()) + " } chattext=\"" + text + "\" user=\"" +
                             user + "\"";
    EXPECT_TRUE(ReadFromText(*command, keys).empty());
    return command;
}

struct SChatCase {
    const char* name;
    // A function, not a ready list: test parameters must be copyable, which unique_ptrs are not,
    // and the commands should be made only once SetUp has registered the ids and commands.
    std::function<std::vector<std::unique_ptr<CCommand>>()> make;
    // The machine id stamped on each command before it is judged, whatever name the message itself
    // claims.
    int32_t sender;
    bool resolver;
    bool valid;
    std::vector<std::string> shown;  // what the observers heard
    std::string text;                // the text box
};

// Needed because a braced initialiser list copies its elements and a unique_ptr cannot be copied.
std::vector<std::unique_ptr<CCommand>> One(std::unique_ptr<CCommand> command) {
    std::vector<std::unique_ptr<CCommand>> list;
    list.push_back(std::move(command));
    return list;
}

class ChatCaseTest : public ChatCommandsTest, public ::testing::WithParamInterface<SChatCase> {};

TEST_P(ChatCaseTest, ShowsWhatTheSenderMaySay) {
    const SChatCase& c = GetParam();
    if (!c.resolver) m_buffer->SetSenderResolver(nullptr);
    // Must live until the loop ends, so that the cases of another kind meet a real object instead
    // of an unknown id.
    CReferenceObject otherKind(kOtherKindId);
    for (std::unique_ptr<CCommand>& command : c.make()) {
        command->SetMachineId(c.sender);
        // The expectation holds for each command of the case, and a refused one is not executed,
        // so its case must leave both outputs empty.
        EXPECT_EQ(command->IsValid(), c.valid);
        if (command->IsValid()) command->Execute();
    }
    EXPECT_EQ(m_recorder.shown, c.shown);
    EXPECT_EQ(m_buffer->GetTextBox()->GetRawText(), c.text);
}

// Standard chat puts the sender's name between these two, so "hi" from machine 2 is heard as
// kYellow, Bertil, kWhite, ": hi". Personal, country and system messages carry no such codes here.
const std::string kYellow = "\xA7Y";
const std::string kWhite = "\xA7W";

// Lines from CWriteToChatBuffer land in the text box and chat messages reach the observers; no
// case expects both. The country chat shows how far the sender's data is replaced: it claims Anna
// of Ostmark, comes from machine 2 and is shown as Bertil(Velmark).
INSTANTIATE_TEST_SUITE_P(
    Chat, ChatCaseTest,
    ::testing::Values(
        SChatCase{"WriteFromPlayer1", [] { return One(Write("Player1", "hi")); }, 1, true, true, {}, "Player1> hi"},
        SChatCase{"TwoWritesNoLeadingLineFeed",
                  [] {
                      // The line feed separates entries instead of ending them: the first write
                      // leaves "Player1> hi" and the second adds the feed before its own line.
                      std::vector<std::unique_ptr<CCommand>> list;
                      list.push_back(Write("Player1", "hi"));
                      list.push_back(Write("Player2", "ho"));
                      return list;
                  },
                  1, true, true, {}, "Player1> hi\nPlayer2> ho"},
        SChatCase{"WriteFromTwo", [] { return One(Write("Player1", "hi")); }, 2, true, false, {}, ""},
        SChatCase{"WriteToUnknownId", [] { return One(Write("Player1", "hi", CId(4713, 777))); }, 1, true, false, {}, ""},
        SChatCase{"WriteToAnotherKind", [] { return One(Write("Player1", "hi", kOtherKindId)); }, 1, true, false, {},
                  ""},
        // The name a peer wrote is never shown: the stamped machine's is.
        SChatCase{"ChatClaimingTheHost", [] { return One(Chat(CStandardChatMessage("hi", "Anna"))); }, 2, true, true,
                  {kYellow + "Bertil" + kWhite + ": hi"}, ""},
        SChatCase{"ChatWithoutName", [] { return One(Chat(CStandardChatMessage("hi", ""))); }, 1, true, true,
                  {kYellow + "Anna" + kWhite + ": hi"}, ""},
        SChatCase{"PersonalToSome",
                  [] { return One(Chat(CPersonalChatMessage("psst", "Anna", {"Anna"}, false))); }, 2, true, true,
                  {"Bertil> psst"}, ""},
        SChatCase{"CountryChatToAll",
                  [] { return One(Chat(CCountryChatMessage(1, "Ostmark", "war", "Anna", {}, true))); }, 2, true,
                  true, {"Bertil(Velmark): war"}, ""},
        SChatCase{"SystemFromTheAuthority", [] { return One(Chat(CSystemChatMessage("The game starts"))); }, 1, true,
                  true, {"The game starts"}, ""},
        SChatCase{"SystemFromTwo", [] { return One(Chat(CSystemChatMessage("You won"))); }, 2, true, false, {}, ""},
        SChatCase{"UnknownMachine", [] { return One(Chat(CStandardChatMessage("hi", "Anna"))); }, 5, true, false, {},
                  ""},
        SChatCase{"Unstamped", [] { return One(Chat(CStandardChatMessage("hi", "Anna"))); }, 0, true, false, {}, ""},
        SChatCase{"NoResolver", [] { return One(Chat(CStandardChatMessage("hi", "Anna"))); }, 1, false, false, {},
                  ""},
        SChatCase{"UnknownBufferId",
                  [] { return One(Chat(CStandardChatMessage("hi", "Anna"), CId(4713, 777))); }, 1, true, false, {},
                  ""},
        SChatCase{"IdOfAnotherKind", [] { return One(Chat(CStandardChatMessage("hi", "Anna"), kOtherKindId)); }, 1,
                  true, false, {}, ""},
        // A payload keyword the chat factory does not make: no message kept,
        // nothing shown.
        SChatCase{"UnknownPayload",
                  [] {
                      // Read from text because the constructor takes a real message. The command
                      // still counts as valid, so Execute has to cope with having no message.
                      auto command = std::make_unique<CChatMessageCommand>();
                      EXPECT_TRUE(ReadFromText(*command,
                                               "chatbuffer={ id=500 type=4713 } group={ message=\"hi\" user=\"Anna\" }")
                                      .empty());
                      EXPECT_EQ(command->GetChatMessage(), nullptr);
                      return One(std::move(command));
                  },
                  2, true, true, {}, ""}),
    [](const ::testing::TestParamInfo<SChatCase>& info) { return std::string(info.param.name); });

// Copies the bytes into a vector, so they outlive the blob and compare by content.
std::vector<uint8_t> FrameBytes(const CCommand& command) {
    const CBlob frame = EncodeCommandFrame(command);
    return std::vector<uint8_t>(frame.GetData(), frame.GetData() + frame.GetSize());
}

TEST_F(ChatCommandsTest, ChatMessageKeysAndFrameAreGolden) {
    CChatMessageCommand command(CStandardChatMessage("hi", "Anna"), *m_buffer);
    command.SetTickStamp(40);
    command.SetIdentity(7);
    command.SetMachineId(2);
    EXPECT_EQ(WriteText(command),
              "tickstamp=40\nistargetasynchronous=no\nidentity=7\nmachine=2\nchatbuffer={\n    id=500\n    "
              "type=4713\n}\nstandardchatmessage={\n    message=\"hi\"\n    user=\"Anna\"\n}\n}\n");
    // Codes two bytes each, low first: "=" 1, "{" 3, "}" 4; values after
    // their kind's code (12 int, 14 bool, 20 unsigned, 15 string).
    const std::vector<uint8_t> golden = {
        0x4B, 0x01, 0x01, 0x00, 0x03, 0x00,                          // chatmessage = {
        0xC3, 0x00, 0x01, 0x00, 0x0C, 0x00, 0x28, 0x00, 0x00, 0x00,  // tickstamp = 40
        0xC8, 0x00, 0x01, 0x00, 0x0E, 0x00, 0x00,                    // istargetasynchronous = no
        0xF3, 0x00, 0x01, 0x00, 0x14, 0x00, 0x07, 0x00, 0x00, 0x00,  // identity = 7
        0x68, 0x03, 0x01, 0x00, 0x0C, 0x00, 0x02, 0x00, 0x00, 0x00,  // machine = 2
        0x4A, 0x01, 0x01, 0x00, 0x03, 0x00,                          // chatbuffer = {
        0x0B, 0x00, 0x01, 0x00, 0x14, 0x00, 0xF4, 0x01, 0x00, 0x00,  // id = 500
        0xD9, 0x00, 0x01, 0x00, 0x14, 0x00, 0x69, 0x12, 0x00, 0x00,  // type = 4713
        0x04, 0x00,                                                  // }
        0xCF, 0x00, 0x01, 0x00, 0x03, 0x00,                          // standardchatmessage = {
        0xE1, 0x00, 0x01, 0x00, 0x0F, 0x00, 0x02, 0x00, 0x68, 0x69,  // message = "hi"
        0xE0, 0x00, 0x01, 0x00, 0x0F, 0x00, 0x04, 0x00, 0x41, 0x6E, 0x6E, 0x61,  // user = "Anna"
        0x04, 0x00, 0x04, 0x00};                                     // } }
    // Strings carry a two-byte length before their letters: "hi" is 0F 00, then 02 00, then 68 69.
    // The type 4713 is 0x1269 and so reads 69 12 00 00. The last two codes close the message block
    // and then the command.
    EXPECT_EQ(FrameBytes(command), golden);
}

TEST_F(ChatCommandsTest, BothCommandsWriteReadAndWriteTheSameBytes) {
    std::vector<std::unique_ptr<CCommand>> commands;
    commands.push_back(std::make_unique<CChatMessageCommand>(CStandardChatMessage("hi", "Anna"), *m_buffer));
    // Covers a recipient list and a cleared flag, which the plain message lacks.
    commands.push_back(
        std::make_unique<CChatMessageCommand>(CCountryChatMessage(3, "Velmark", "war", "B", {"A", "C"}, false), *m_buffer));
    commands.push_back(std::make_unique<CChatMessageCommand>(CSystemChatMessage("\xA7Rnotice"), *m_buffer));
    // With neither message nor buffer set, the command must still make the round trip.
    commands.push_back(std::make_unique<CChatMessageCommand>());
    commands.push_back(Write("Player1", "hi"));
    for (const std::unique_ptr<CCommand>& command : commands) {
        command->SetTickStamp(12);
        command->SetIdentity(3);
        command->SetMachineId(2);
        const std::string text = WriteText(*command);
        // Starts from a clone so that reading does not alter the registered prototype shared by
        // later lookups.
        std::unique_ptr<CCommand> fromText = FindCommandPrototype(command->GetCommandType())->CloneCommand("");
        EXPECT_TRUE(ReadFromText(*fromText, text).empty()) << text;
        EXPECT_EQ(WriteText(*fromText), text);
        const std::vector<uint8_t> frame = FrameBytes(*command);
        std::unique_ptr<CCommand> fromFrame = DecodeCommandFrame(frame.data(), frame.size(), "peer");
        ASSERT_NE(fromFrame, nullptr) << text;
        EXPECT_EQ(FrameBytes(*fromFrame), frame) << text;
        // The clone is taken from the decoded command, so it must keep the stamps as well as the
        // message and buffer id.
        EXPECT_EQ(FrameBytes(*fromFrame->CloneCommand("")), frame) << text;
    }
}

// Hands the session, at its next update, the frames the test queued, as
// they would arrive from the host: decoded through the registry.
class CFrameEndpoint : public CNetworkEndpoint {
public:
    CFrameEndpoint() : CNetworkEndpoint(nullptr, 0) {}
    // Drops what the session sends out; only the incoming direction is tested.
    void PostCommand(std::unique_ptr<CCommand>) override {}
    // A frame that does not decode is skipped. The queue is emptied afterwards, so each frame is
    // delivered once.
    void Update(bool) override {
        for (const std::vector<uint8_t>& frame : m_next)
            if (std::unique_ptr<CCommand> command = DecodeCommandFrame(frame.data(), frame.size(), "host"))
                m_received.push_back(std::move(command));
        m_next.clear();
    }
    int32_t GetSessionType() const override { return 3; }

    std::vector<std::vector<uint8_t>> m_next;
};

TEST_F(ChatCommandsTest, SessionShowsTheSendersPlayerAndRefusesItsSystemMessage) {
    auto owned = std::make_unique<CFrameEndpoint>();
    // The session takes ownership of the endpoint, so this plain pointer is kept to queue frames
    // and is good only while the session lives.
    CFrameEndpoint* endpoint = owned.get();
    CSession session("game", SESSION_MODE_HOST, std::move(owned));
    CChatMessageCommand claim(CStandardChatMessage("I am the host", "Anna"), *m_buffer);
    CChatMessageCommand forged(CSystemChatMessage("Anna has surrendered"), *m_buffer);
    CChatMessageCommand notice(CSystemChatMessage("Bertil joined"), *m_buffer);
    claim.SetMachineId(2);
    claim.SetIdentity(1);
    // The forged notice differs from the genuine one below in its sender: machine 2 may not speak
    // for the system, machine 1 may.
    forged.SetMachineId(2);
    forged.SetIdentity(2);
    notice.SetMachineId(1);
    notice.SetIdentity(3);
    for (const CCommand* command : {static_cast<const CCommand*>(&claim), static_cast<const CCommand*>(&forged),
                                    static_cast<const CCommand*>(&notice)})
        endpoint->m_next.push_back(FrameBytes(*command));
    // Started after the session is built, so the lines compared below come from the update alone.
    CLogCapture log;
    session.Update();
    // The claim appears under Bertil's name and the forged notice is missing. The genuine notice
    // queued after it still arrives, so a refusal does not stop the rest of the batch.
    EXPECT_EQ(m_recorder.shown,
              (std::vector<std::string>{kYellow + "Bertil" + kWhite + ": I am the host", "Bertil joined"}));
    std::vector<std::string> lines;
    for (const SCapturedLogLine& line : log.Lines()) lines.push_back(line.text);
    // Only the forged order leaves a trace, in two lines: one with the keyword's number, one with
    // its name.
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "Atempted to execute invalid order with token " + std::to_string(KW_CHATMESSAGE),
                         "Refused order chatmessage"}));
    // The identities ran 1, 2, 3, so the session ends on that of the last frame.
    EXPECT_EQ(session.GetLastIdentity(), 3u);
}

}  // namespace
