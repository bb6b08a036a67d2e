// The in-game chat window on real windows: nothing in a single-player game,
// short entries without names above four players, the recipient buttons,
// the line sent with its recipients, the receiving filter and display text,
// the lines leaving one at a time eleven seconds apart, and the log brought
// back on closing.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "commands/ChatCommands.h"
#include "country/Country.h"
#include "country/CountryAccess.h"
#include "country/CountryDatabase.h"
#include "data/ChatMessage.h"
#include "data/Reader.h"
#include "gui/Button.h"
#include "gui/ChatBuffer.h"
#include "gui/CheckBox.h"
#include "gui/EditBox.h"
#include "gui/FixedWindow.h"
#include "gui/GuiWindowType.h"
#include "gui/ScrollingListbox.h"
#include "gui/TextLabel.h"
#include "map/Map.h"
#include "map/Province.h"
#include "session/Session.h"
#include "source/main/InGameWindowsFixture.h"

namespace {

// The chat lines the screen posts.
class CPostedChat : public CSession::CPostWatcher {
public:
    void OnPosted(const CCommand& command) override {
        if (const auto* chat = dynamic_cast<const CChatMessageCommand*>(&command))
            posted.push_back(std::make_unique<CChatMessageCommand>(*chat));
    }
    std::vector<std::unique_ptr<CChatMessageCommand>> posted;
};

class ChatWindowTest : public InGameWindowsFixture {
protected:
    void SetUp() override {
        InGameWindowsFixture::SetUp();
        m_host = std::make_unique<CSession>("", SESSION_MODE_HOST, nullptr);
        m_host->SetPostWatcher(&m_posted);
    }
    void TearDown() override {
        if (m_screen) m_screen->SetSession(m_single);
        InGameWindowsFixture::TearDown();
        m_host.reset();
    }
    // The game as a host with the players; the local one (machine 1) plays
    // the player's country, the others the next countries.
    void PlayNetworked(size_t players) {
        m_single = m_screen->GetSession();
        m_screen->SetSession(m_host.get());
        for (const SPlayerInfo& player : std::vector<SPlayerInfo>(State().GetPlayers()))
            State().RemovePlayer(player.machineId);
        std::vector<CCountryTag> tags;
        for (int32_t index = 1; index < GetCountryDatabase()->GetCount() && tags.size() < players; ++index)
            if (const CCountry* country = GetCountryDatabase()->GetCountryByIndex(index);
                country && country->GetTag().IsValid() && !country->GetTag().IsSpecial())
                tags.push_back(country->GetTag());
        ASSERT_EQ(tags.size(), players);
        // The first plays here; each country named "Land" and its machine.
        State().SetCountryController(tags[0], CONTROLLER_LOCAL_HUMAN);
        for (size_t i = 0; i < players; ++i) {
            const int32_t machine = static_cast<int32_t>(i) + 1;
            State().AddPlayer("Player" + std::to_string(machine), machine);
            State().FindPlayer(machine).tag = tags[i];
            SetCountryName(tags[i].GetText(), "Land" + std::to_string(machine));
        }
        // The local country holds land, so the frame does not end the game
        // (a networked game's end leaves its session).
        for (int32_t id = 1; id < GetMap()->GetProvinceCount(); ++id)
            if (CProvince* province = GetMap()->GetMapProvince(id); province && province->IsLand()) {
                province->SetOwner(tags[0], State().GetCurrentDate(), false, false);
                break;
            }
        // The first frame wires the chat to its buffer.
        m_screen->Update();
    }
    CFixedWindow& Chat() const { return *m_screen->GetMenuBar()->GetSubWindow("chat_window"); }
    CListboxWidget& Lines() const { return *m_screen->GetMenuBar()->GetListbox("chat_list"); }
    std::vector<bool> Flags() const {
        std::vector<bool> flags;
        for (const SPlayerInfo& player : State().GetPlayers()) flags.push_back(player.chatRecipient);
        return flags;
    }
    std::vector<bool> Shields() const {
        std::vector<bool> shields;
        for (CFixedWindow* entry : m_screen->GetChatEntries()) shields.push_back(entry->GetCheckBox("shield")->IsChecked());
        return shields;
    }
    // The line typed and sent; the posted command run as machine 1's.
    const CCountryChatMessage* Send(const std::string& text) {
        CEditBox* edit = Chat().GetEditBox("chat_message");
        edit->SetText(text);
        m_screen->OnChatInput();
        if (m_posted.posted.empty()) return nullptr;
        m_posted.posted.back()->SetMachineId(1);
        m_posted.posted.back()->Execute();
        const auto& kept = m_screen->GetChatBuffer()->GetMessages();
        return kept.empty() ? nullptr : dynamic_cast<const CCountryChatMessage*>(kept.back().get());
    }
    std::string RowText(size_t row) const {
        return Lines().GetRows()[row]->GetWindow()->GetTextLabel("text")->GetText();
    }

    std::unique_ptr<CSession> m_host;
    CSession* m_single = nullptr;
    CPostedChat m_posted;
};

TEST_F(ChatWindowTest, NothingOpensInASinglePlayerGame) {
    m_screen->OpenChat();
    EXPECT_FALSE(Chat().IsVisible());
    EXPECT_TRUE(m_screen->GetChatEntries().empty());
    // The buffer waits under its fixed id with room for ten lines.
    ASSERT_NE(m_screen->GetChatBuffer(), nullptr);
    EXPECT_EQ(FindChatBuffer(CId(22, 27)), m_screen->GetChatBuffer());
    EXPECT_EQ(m_screen->GetChatBuffer()->GetMessageLimit(), 10);
}

TEST_F(ChatWindowTest, FivePlayersGetShortEntriesFourLongOnesWithNames) {
    struct SCase {
        size_t players;
        bool named;
    };
    for (const SCase c : {SCase{5, false}, SCase{4, true}}) {
        ASSERT_NO_FATAL_FAILURE(PlayNetworked(c.players));
        m_screen->OpenChat();
        EXPECT_TRUE(Chat().IsVisible());
        ASSERT_EQ(m_screen->GetChatEntries().size(), c.players);
        for (size_t i = 0; i < c.players; ++i) {
            CFixedWindow* entry = m_screen->GetChatEntries()[i];
            EXPECT_EQ(Chat().GetChild("player_" + std::to_string(i + 1)), entry);
            EXPECT_EQ(entry->GetName(), "chatplayer");
            EXPECT_EQ(entry->GetWindowType().GetName(), c.named ? "player_entry" : "short_player_entry");
            if (c.named) {
                EXPECT_EQ(entry->GetButton("name")->GetCaption(), "Player" + std::to_string(i + 1));
            }
        }
        m_screen->CloseChat();
        m_screen->SetSession(m_single);
    }
}

TEST_F(ChatWindowTest, TheRecipientButtonsAndTheLinesTheyGive) {
    ASSERT_NO_FATAL_FAILURE(PlayNetworked(3));
    m_screen->OpenChat();
    // Every player is chosen from the start (a players entry's default): no
    // shield crossed, and a line typed before any choice reaches everyone.
    EXPECT_EQ(Shields(), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(Flags(), (std::vector<bool>{true, true, true}));
    const CCountryChatMessage* first = Send("hello");
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->IsToAllUsers());
    EXPECT_EQ(first->GetText(), "Player1(Land1): hello");
    m_screen->SelectNoChatPlayers();
    m_screen->SelectAllChatPlayers();
    EXPECT_EQ(Shields(), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(Flags(), (std::vector<bool>{true, true, true}));
    const CCountryChatMessage* all = Send("hello all");
    ASSERT_NE(all, nullptr);
    EXPECT_TRUE(all->IsToAllUsers());
    EXPECT_EQ(all->GetUser(), "Player1");
    EXPECT_EQ(all->GetText(), "Player1(Land1): hello all");

    m_screen->SelectNoChatPlayers();
    EXPECT_EQ(Shields(), (std::vector<bool>{true, true, true}));
    EXPECT_EQ(Flags(), (std::vector<bool>{false, false, false}));
    const CCountryChatMessage* none = Send("to myself");
    ASSERT_NE(none, nullptr);
    EXPECT_FALSE(none->IsToAllUsers());
    EXPECT_TRUE(none->GetRecipients().empty());
    EXPECT_EQ(none->GetText(), "Player1(Land1)*: to myself");

    // Without alliances "allies" keeps only the own entry; "enemies" takes
    // the own entry and those at war with us.
    m_screen->SelectAlliedChatPlayers();
    EXPECT_EQ(Flags(), (std::vector<bool>{true, false, false}));
    SetAtWar(State().GetPlayers()[0].tag, State().GetPlayers()[2].tag, true);
    m_screen->SelectEnemyChatPlayers();
    EXPECT_EQ(Flags(), (std::vector<bool>{true, false, true}));
    EXPECT_EQ(Shields(), (std::vector<bool>{false, true, false}));
    SetAtWar(State().GetPlayers()[0].tag, State().GetPlayers()[2].tag, false);
    const CCountryChatMessage* enemies = Send("to you");
    ASSERT_NE(enemies, nullptr);
    EXPECT_EQ(enemies->GetRecipients(), (std::vector<std::string>{"Player1", "Player3"}));

    // A name button and a shield's own click choose one player.
    m_screen->OnChatPlayerName(*m_screen->GetChatEntries()[1]->GetButton("name"));
    EXPECT_EQ(Flags(), (std::vector<bool>{true, true, true}));
    m_screen->GetChatEntries()[0]->GetCheckBox("shield")->Check();
    EXPECT_EQ(Flags(), (std::vector<bool>{false, true, true}));
    // The flags stay in the players list across closing and opening.
    m_screen->CloseChat();
    m_screen->OpenChat();
    EXPECT_EQ(Shields(), (std::vector<bool>{true, false, false}));
    // A blank line sends nothing.
    const size_t posted = m_posted.posted.size();
    Chat().GetEditBox("chat_message")->SetText("   ");
    m_screen->OnChatInput();
    EXPECT_EQ(m_posted.posted.size(), posted);
}

TEST_F(ChatWindowTest, OnlyWhatIsForThisPlayerShowsAndLinesLeaveElevenSecondsApart) {
    ASSERT_NO_FATAL_FAILURE(PlayNetworked(3));
    CChatBuffer& buffer = *m_screen->GetChatBuffer();
    // Not for all, not from us, not to us: nothing.
    buffer.AddMessage(CCountryChatMessage(2, "Them", "secret", "Player2", {"Player3"}, false));
    EXPECT_EQ(Lines().GetRowCount(), 0u);
    buffer.AddMessage(CCountryChatMessage(2, "Them", "for you", "Player2", {"Player1"}, false));
    buffer.AddMessage(CCountryChatMessage(2, "Them", "everyone", "Player2", {}, true));
    buffer.AddMessage(CCountryChatMessage(1, "Us", "mine", "Player1", {}, false));
    ASSERT_EQ(Lines().GetRowCount(), 3u);
    EXPECT_EQ(RowText(0), "Player2(Them)*: for you");
    EXPECT_EQ(RowText(1), "Player2(Them): everyone");
    EXPECT_EQ(RowText(2), "Player1(Us)*: mine");
    EXPECT_EQ(Lines().GetRows()[1]->GetWindow()->GetTextLabel("text_shadow")->GetText(),
              "\xA7" "bPlayer2(Them): everyone\xA7W");
    // Ten whole seconds keep them; past ten the oldest goes, and the next
    // waits eleven more.
    m_clock->Step(10.5);
    m_screen->ExpireChatLines();
    EXPECT_EQ(Lines().GetRowCount(), 3u);
    m_clock->Step(0.6);
    m_screen->ExpireChatLines();
    EXPECT_EQ(Lines().GetRowCount(), 2u);
    m_screen->ExpireChatLines();
    EXPECT_EQ(Lines().GetRowCount(), 2u);
    m_clock->Step(10.9);
    m_screen->ExpireChatLines();
    EXPECT_EQ(Lines().GetRowCount(), 2u);
    m_clock->Step(0.2);
    m_screen->ExpireChatLines();
    ASSERT_EQ(Lines().GetRowCount(), 1u);
    EXPECT_EQ(RowText(0), "Player1(Us)*: mine");
    // Above the buffer's ten lines they go one a frame at once.
    for (int32_t i = 0; i < 11; ++i) buffer.AddMessage(CCountryChatMessage(1, "Us", "x", "Player1", {}, true));
    ASSERT_EQ(Lines().GetRowCount(), 12u);
    m_screen->ExpireChatLines();
    m_screen->ExpireChatLines();
    EXPECT_EQ(Lines().GetRowCount(), 10u);
    m_screen->ExpireChatLines();
    EXPECT_EQ(Lines().GetRowCount(), 10u);
}

TEST_F(ChatWindowTest, ClosingBringsTheLogBackOnlyWhenItWasOpen) {
    ASSERT_NO_FATAL_FAILURE(PlayNetworked(2));
    CFixedWindow& log = *m_screen->GetMenuBar()->GetSubWindow("messagelog_window");
    CFixedWindow& bar = *m_screen->GetOfferBar();
    m_screen->ToggleMessageLog();
    ASSERT_TRUE(log.IsVisible());
    m_screen->Update();
    m_screen->OpenChat();
    EXPECT_FALSE(log.IsVisible());
    EXPECT_TRUE(m_screen->IsLogOpen());
    // The icon bar sits on the chat window.
    EXPECT_EQ(bar.GetPosition().y,
              m_screen->GetMenuBar()->GetPosition().y + Chat().GetPosition().y - bar.GetSize().y);
    m_screen->CloseChat();
    EXPECT_TRUE(log.IsVisible());
    EXPECT_FALSE(Chat().IsVisible());
    m_screen->Update();
    m_screen->ToggleMessageLog();
    ASSERT_FALSE(log.IsVisible());
    m_screen->Update();
    m_screen->OpenChat();
    m_screen->CloseChat();
    EXPECT_FALSE(log.IsVisible());
}

}  // namespace
