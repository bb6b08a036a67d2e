// The in-game chat's sender comes from the players list entry of the
// machine stamped on the command: a client that writes another user's name
// into its line still shows as itself, and a machine without an entry
// cannot chat at all.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "commands/ChatCommands.h"
#include "data/ChatMessage.h"
#include "data/ObjectId.h"
#include "game/GameState.h"
#include "gui/ChatBuffer.h"
#include "gui/TextBoxBuffer.h"
#include "ingame/ChatSender.h"
#include "ingame/Lobby.h"

namespace {

class ChatSenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        ShutdownIds();
        InitIds(0, 1);
        SetCountryName("VEL", "Velmark");
        SetCountryName("ORM", "Ormland");
        m_state.AddPlayer("Host", 1);
        m_state.FindPlayer(1).tag = CCountryTag("VEL", 3);
        m_state.AddPlayer("Client", 2);
        m_state.FindPlayer(2).tag = CCountryTag("ORM", 5);
        m_buffer = std::make_unique<CChatBuffer>(std::make_unique<CTextBox>(nullptr, nullptr), "chat", kInGameChatId);
        m_buffer->SetSenderResolver([this](int32_t machine) { return ResolveGameChatSender(m_state, machine); });
        m_buffer->AddObserver(&m_recorder);
    }
    void TearDown() override {
        m_buffer.reset();
        ClearCountryNames();
        ShutdownIds();
    }

    class CRecorder : public CChatMessageObserver {
    public:
        void OnMessage(const CChatMessage& message) override { texts.push_back(message.GetText()); }
        std::vector<std::string> texts;
    };

    CGameState m_state;
    std::unique_ptr<CChatBuffer> m_buffer;
    CRecorder m_recorder;
};

TEST_F(ChatSenderTest, TheStampedMachinesPlayerSpeaksWhateverTheLineClaims) {
    ASSERT_EQ(FindChatBuffer(kInGameChatId), m_buffer.get());
    // The client claims another user and another country.
    const CCountryChatMessage forged(3, "Velmark", "hi", "Player9", {}, true);
    CChatMessageCommand command(forged, kInGameChatId);
    command.SetMachineId(2);
    command.Execute();
    EXPECT_EQ(m_recorder.texts, (std::vector<std::string>{"Client(Ormland): hi"}));
    // To chosen players the line says so.
    const CCountryChatMessage chosen(0, "", "psst", "Host", {"Client"}, false);
    CChatMessageCommand privately(chosen, kInGameChatId);
    privately.SetMachineId(1);
    privately.Execute();
    ASSERT_EQ(m_recorder.texts.size(), 2u);
    EXPECT_EQ(m_recorder.texts[1], "Host(Velmark)*: psst");
}

TEST_F(ChatSenderTest, AMachineWithoutAnEntryHasNoSender) {
    const std::optional<SChatSender> host = ResolveGameChatSender(m_state, 1);
    ASSERT_TRUE(host.has_value());
    EXPECT_EQ(host->name, "Host");
    EXPECT_EQ(host->countryIndex, 3);
    EXPECT_EQ(host->countryName, "Velmark");
    EXPECT_FALSE(ResolveGameChatSender(m_state, 7).has_value());
    CChatMessageCommand stranger(CCountryChatMessage(3, "Velmark", "hi", "Host", {}, true), kInGameChatId);
    stranger.SetMachineId(7);
    stranger.Execute();
    EXPECT_TRUE(m_recorder.texts.empty());
}

}  // namespace
