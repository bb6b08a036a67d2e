// The chat buffer: lines into its 250-byte text box (a line feed between
// lines, the oldest whole lines leaving for a new one), messages to its
// observers, the message limit, the sender resolver and the look-up by id
// that never hands out an object of another kind.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/ChatMessage.h"
#include "data/ObjectId.h"
#include "data/ReferenceObject.h"
#include "gui/ChatBuffer.h"
#include "gui/TextBoxBuffer.h"

namespace {

class ChatBufferTest : public ::testing::Test {
protected:
    void SetUp() override {
        ShutdownIds();
        InitIds(0, 1);
    }
    void TearDown() override { ShutdownIds(); }

    static std::unique_ptr<CChatBuffer> MakeBuffer() {
        return std::make_unique<CChatBuffer>(std::make_unique<CTextBox>(nullptr, nullptr), "chat", CId(4713, 500));
    }
};

std::string Numbered(int i) {
    std::string text = std::to_string(i);
    return "line " + std::string(3 - text.size(), '0') + text;  // 8 bytes
}

struct SLinesCase {
    const char* name;
    std::vector<std::string> lines;
    std::string shown;
};

TEST_F(ChatBufferTest, LinesFillTheTextBox) {
    const std::string long300(300, 'x');
    const std::string long240(240, 'a');
    const SLinesCase cases[] = {
        {"OneLine", {"Player1> hi"}, "Player1> hi"},
        // No leading line feed: one between the two lines.
        {"TwoLines", {"Player1> hi", "Player2> ho"}, "Player1> hi\nPlayer2> ho"},
        {"EmptyFirstLine", {"", "b"}, "\nb"},
        // 240 + 1 + 10 bytes do not fit: the old line leaves whole.
        {"OldLineLeaves", {long240, "0123456789"}, "0123456789"},
        // 240 + 1 + 9 bytes fit exactly.
        {"ExactFit", {long240, "012345678"}, long240 + "\n012345678"},
        // A line longer than the box keeps its first 250 bytes, alone.
        {"LongLineIsCut", {"first", long300}, std::string(250, 'x')},
        {"AfterALongLine", {long300, "next"}, "next"},
    };
    for (const SLinesCase& c : cases) {
        std::unique_ptr<CChatBuffer> buffer = MakeBuffer();
        for (const std::string& line : c.lines) buffer->WriteLine(line);
        EXPECT_EQ(buffer->GetTextBox()->GetRawText(), c.shown) << c.name;
    }
}

// Once 250 bytes were used the chat once stopped for good: 300 lines keep
// the newest that fit, so the last one typed always shows.
TEST_F(ChatBufferTest, ThreeHundredLinesKeepTheNewestThatFit) {
    std::unique_ptr<CChatBuffer> buffer = MakeBuffer();
    for (int i = 0; i < 300; ++i) buffer->WriteLine(Numbered(i));
    // 27 lines of 8 bytes and 26 line feeds are 242 bytes; 28 would be 251.
    std::string expected;
    for (int i = 273; i < 300; ++i) expected += (i == 273 ? "" : "\n") + Numbered(i);
    EXPECT_EQ(buffer->GetTextBox()->GetRawText(), expected);
}

class CTextCounter : public CTextBufferObserver {
public:
    void OnTextEvent() override {}
    void OnTextChanged() override { ++changes; }
    void OnEnter() override {}
    int changes = 0;
};

TEST_F(ChatBufferTest, TextObserversHearEachLineAndABufferWithoutBoxWritesNothing) {
    std::unique_ptr<CChatBuffer> buffer = MakeBuffer();
    CTextCounter counter;
    buffer->AddTextObserver(&counter);
    buffer->WriteLine("a");
    buffer->WriteLine("b");
    EXPECT_EQ(counter.changes, 2);

    CChatBuffer bare(nullptr, "bare", CId(4713, 501));
    CTextCounter ignored;
    bare.AddTextObserver(&ignored);
    bare.WriteLine("a");
    EXPECT_EQ(bare.GetTextBox(), nullptr);
    EXPECT_EQ(ignored.changes, 0);
}

class CMessageRecorder : public CChatMessageObserver {
public:
    void OnMessage(const CChatMessage& message) override {
        texts.push_back(message.GetText());
        seen.push_back(&message);
    }
    std::vector<std::string> texts;
    std::vector<const CChatMessage*> seen;
};

TEST_F(ChatBufferTest, MessagesAreKeptAsCopiesAndToldToEveryObserver) {
    std::unique_ptr<CChatBuffer> buffer = MakeBuffer();
    CMessageRecorder first, second;
    buffer->AddObserver(&first);
    buffer->AddObserver(&second);
    {
        CSystemChatMessage passing("The game starts");
        buffer->AddMessage(passing);
    }
    buffer->AddMessage(CStandardChatMessage("hi", "Anna"));
    EXPECT_EQ(first.texts, (std::vector<std::string>{"The game starts", "\xA7YAnna\xA7W: hi"}));
    EXPECT_EQ(second.texts, first.texts);
    ASSERT_EQ(buffer->GetMessages().size(), 2u);
    // The observers were handed the buffer's own copies, still alive.
    EXPECT_EQ(first.seen[0], buffer->GetMessages()[0].get());
    EXPECT_EQ(first.seen[0]->GetText(), "The game starts");
    // Messages never reach the text box by themselves.
    EXPECT_EQ(buffer->GetTextBox()->GetRawText(), "");
}

// A screen that hears the buffer through the glue.
class CGlueOwner {
public:
    void OnChat(const CChatMessage& message) { heard.push_back(message.GetText()); }
    std::vector<std::string> heard;
};

TEST_F(ChatBufferTest, GlueForwardsToItsHandlerAndIgnoresWithoutOne) {
    std::unique_ptr<CChatBuffer> buffer = MakeBuffer();
    CGlueOwner owner;
    CChatMessageObserverGlue<CGlueOwner> hearing(&owner, &CGlueOwner::OnChat);
    CChatMessageObserverGlue<CGlueOwner> deaf(&owner);
    buffer->AddObserver(&deaf);
    buffer->AddObserver(&hearing);
    buffer->AddMessage(CStandardChatMessage("hi", "Anna"));
    EXPECT_EQ(owner.heard, (std::vector<std::string>{"\xA7YAnna\xA7W: hi"}));
    // The handler set later is heard from the next message on.
    deaf.SetOnMessage(&CGlueOwner::OnChat);
    buffer->AddMessage(CSystemChatMessage("bye"));
    EXPECT_EQ(owner.heard, (std::vector<std::string>{"\xA7YAnna\xA7W: hi", "bye", "bye"}));
}

TEST_F(ChatBufferTest, MessageLimitKeepsSixteenBits) {
    std::unique_ptr<CChatBuffer> buffer = MakeBuffer();
    EXPECT_EQ(buffer->GetMessageLimit(), 5);
    const std::pair<int32_t, uint16_t> cases[] = {{10, 10}, {30, 30}, {70000, 4464}, {-1, 65535}, {65536, 0}};
    for (const auto& [set, kept] : cases) {
        buffer->SetMessageLimit(set);
        EXPECT_EQ(buffer->GetMessageLimit(), kept) << set;
    }
}

TEST_F(ChatBufferTest, SenderResolverNamesOnlyTheMachinesItKnows) {
    std::unique_ptr<CChatBuffer> buffer = MakeBuffer();
    EXPECT_FALSE(buffer->ResolveSender(1).has_value());
    buffer->SetSenderResolver([](int32_t machine) -> std::optional<SChatSender> {
        if (machine != 2) return std::nullopt;
        return SChatSender{"Bertil", 7, "Velmark"};
    });
    ASSERT_TRUE(buffer->ResolveSender(2).has_value());
    EXPECT_EQ(buffer->ResolveSender(2)->name, "Bertil");
    EXPECT_EQ(buffer->ResolveSender(2)->countryIndex, 7);
    EXPECT_FALSE(buffer->ResolveSender(3).has_value());
}

TEST_F(ChatBufferTest, FoundByIdOnlyAsAChatBuffer) {
    std::unique_ptr<CChatBuffer> buffer = MakeBuffer();
    CReferenceObject other(CId(4713, 502));
    EXPECT_EQ(FindChatBuffer(CId(4713, 500)), buffer.get());
    EXPECT_EQ(FindChatBuffer(CId(4713, 502)), nullptr);
    EXPECT_EQ(FindChatBuffer(CId(4713, 503)), nullptr);
    EXPECT_EQ(buffer->GetName(), "chat");
    buffer.reset();
    EXPECT_EQ(FindChatBuffer(CId(4713, 500)), nullptr);
}

}  // namespace
