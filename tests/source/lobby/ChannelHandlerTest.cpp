// The lobby's channels, users and chat on a headless GUI: the channel user
// list, joins and leaves, the chat's entry line and received lines.
#include "LobbyTestSupport.h"

#include "data/ChatMessage.h"
#include "metaserver/MetaServerRecords.h"

namespace {

class Channels : public LobbyTest {
protected:
    void SetUp() override {
        LobbyTest::SetUp();
        LogIn();
        m_server.posted.clear();
    }
    CChannelHandler& Handler() const { return *m_screen->GetChannelHandler(); }
    void Users(const std::vector<std::string>& names, const std::string& channel = "GENERAL") {
        CChannelUserList(CRemoteReference(kChannelHandlerId), names, channel, 0, 0).Execute();
    }
    void Type(const std::string& text) {
        CEditBox* entry = Chat()->GetWindow()->GetEditBox("ChatWindowEditBox");
        entry->SetText(text);
        Chat()->SendChat();
    }
    std::string Entry() const { return Chat()->GetWindow()->GetEditBox("ChatWindowEditBox")->GetRawText(); }
    std::string Title(const char* name) const { return Chat()->GetWindow()->GetTextLabel(name)->GetText(); }
};

}  // namespace

// The first user list for a channel: in the channel, its title and the
// JOINED_CHANNEL line once; a later list for it replaces the rows only.
TEST_F(Channels, AUserListForANewChannelJoinsIt) {
    EXPECT_EQ(Title("ChatListTextBox"), "Channel Users");
    Users({"pilot", "smith"});
    EXPECT_TRUE(Chat()->IsInChannel());
    EXPECT_EQ(UserRows(), std::vector<std::string>({"pilot", "smith"}));
    EXPECT_EQ(Handler().GetCurrentChannel(), "GENERAL");
    EXPECT_EQ(Title("MetaChatWindowTextBox"), "GENERAL");
    EXPECT_EQ(ChatRows(), std::vector<std::string>({"JOINED_CHANNEL"}));
    Users({"pilot", "smith", "jones"});
    EXPECT_EQ(UserRows().size(), 3u);
    EXPECT_EQ(ChatRows().size(), 1u);
    Users({"pilot"}, "HELP");
    EXPECT_EQ(Title("MetaChatWindowTextBox"), "HELP");
    EXPECT_EQ(ChatRows().size(), 2u);
    EXPECT_TRUE(Handler().GetUserList()->IsVisible());
}

// A user list that comes while the lobby is not shown, or empty, only puts
// the client in a channel.
TEST_F(Channels, AUserListOutOfTheLobbyOnlySetsInAChannel) {
    const struct {
        const char* name;
        std::vector<std::string> users;
        int32_t view;
        bool hidden;
    } cases[] = {
        {"empty", {}, CFrontEnd::VIEW_META_SERVER, false},
        {"another view", {"pilot"}, CFrontEnd::VIEW_MULTIPLAYER_MENU, false},
        {"lobby inactive", {"pilot"}, CFrontEnd::VIEW_META_SERVER, true},
    };
    for (const auto& c : cases) {
        TearDown();
        SetUp();
        m_host->view = c.view;
        if (c.hidden) Handler().Hide();
        Users(c.users);
        EXPECT_TRUE(Chat()->IsInChannel()) << c.name;
        EXPECT_TRUE(UserRows().empty()) << c.name;
        EXPECT_EQ(Handler().GetCurrentChannel(), "") << c.name;
        EXPECT_TRUE(ChatRows().empty()) << c.name;
    }
}

// Others' joins add a row and a line, their leaves take the first row of
// the name; the local user's own notices and unknown leavers change nothing.
TEST_F(Channels, JoinsAndLeavesOfOthersChangeTheUserList) {
    Users({"pilot", "smith", "jones", "smith"});
    const size_t lines = ChatRows().size();
    const struct {
        const char* name;
        const char* user;
        bool joined;
        std::vector<std::string> rows;
        const char* line;
    } steps[] = {
        {"a leave takes the first row", "smith", false, {"pilot", "jones", "smith"}, "USER_LEFT_CHANNEL"},
        {"an unknown leaver", "ghost", false, {"pilot", "jones", "smith"}, nullptr},
        {"own leave", "pilot", false, {"pilot", "jones", "smith"}, nullptr},
        {"own join", "pilot", true, {"pilot", "jones", "smith"}, nullptr},
        {"a join", "kate", true, {"pilot", "jones", "smith", "kate"}, "USER_JOINED_CHANNEL"},
    };
    size_t expected = lines;
    for (const auto& step : steps) {
        CChatUsersChange(step.user, step.joined, "GENERAL", 0, 0).Execute();
        EXPECT_EQ(UserRows(), step.rows) << step.name;
        if (step.line) ++expected;
        ASSERT_EQ(ChatRows().size(), expected) << step.name;
        if (step.line) {
            EXPECT_EQ(ChatRows().back(), step.line) << step.name;
        }
    }
}

// The entry line: white unless it starts with "/", a blank-only line not
// sent and kept, outside a channel the notice here only.
TEST_F(Channels, TheEntryLineGoesWhiteUnlessACommand) {
    const struct {
        const char* name;
        bool inChannel;
        const char* typed;
        const char* sent;
        const char* left;
        const char* notice;
    } cases[] = {
        {"plain", true, "hello", "\xA7Whello", "", nullptr},
        {"a command", true, "/x", "/x", "", nullptr},
        {"a blank before the slash", true, " /x", "\xA7W /x", "", nullptr},
        {"blanks only", true, "   ", nullptr, "   ", nullptr},
        {"outside a channel", false, "hello", nullptr, "", "You are not in a channel."},
    };
    for (const auto& c : cases) {
        TearDown();
        SetUp();
        if (c.inChannel) Users({"pilot"});
        const size_t lines = ChatRows().size();
        Type(c.typed);
        const auto sent = m_server.Posted<CUserMessage>();
        ASSERT_EQ(sent.size(), c.sent ? 1u : 0u) << c.name;
        if (c.sent) {
            EXPECT_EQ(sent[0]->chatText, c.sent) << c.name;
            EXPECT_EQ(sent[0]->userId, 17u) << c.name;
            EXPECT_EQ(sent[0]->GetVerifiedUser(), "pilot") << c.name;
        }
        EXPECT_EQ(Entry(), c.left) << c.name;
        EXPECT_EQ(ChatRows().size(), lines + (c.notice ? 1 : 0)) << c.name;
        if (c.notice) {
            EXPECT_EQ(ChatRows().back(), c.notice) << c.name;
        }
    }
}

// A received line is yellow unless plain; its continuation rows are white;
// 501 two-line messages leave the last 500 rows.
TEST_F(Channels, ReceivedLinesWrapAndTheListKeepsFiveHundredRows) {
    CDistributeChat(CSystemChatMessage("pilot: one\ntwo"), false, 0, 0).Execute();
    CDistributeChat(CSystemChatMessage("server notice"), true, 0, 0).Execute();
    EXPECT_EQ(ChatRows(), std::vector<std::string>({"\xA7Ypilot: one", "\xA7Wtwo", "server notice"}));
    EXPECT_TRUE(Chat()->GetChatList()->IsVisible());

    for (int i = 0; i < 501; ++i)
        CDistributeChat(CSystemChatMessage("line " + std::to_string(i) + "\nmore"), false, 0, 0).Execute();
    const std::vector<std::string> rows = ChatRows();
    ASSERT_EQ(rows.size(), 500u);
    EXPECT_EQ(rows.front(), "\xA7Yline 251");
    EXPECT_EQ(rows.back(), "\xA7Wmore");
    for (int i = 0; i < 510; ++i) Chat()->AddChatLine("notice");
    EXPECT_EQ(ChatRows().size(), 500u);
}

// The channel list: one row per channel in the order received; the join
// button sends the selected one's name (none selected: nothing); another
// row's selection unchecks the first's box.
TEST_F(Channels, TheJoinButtonJoinsTheSelectedChannel) {
    const CMetaServerChannel general("GENERAL", 1, "");
    const CMetaServerChannel help("HELP", 0, "");
    CChannelListReply({const_cast<CMetaServerChannel*>(&general), const_cast<CMetaServerChannel*>(&help)}, 0, 0)
        .Execute();
    CListboxWidget* list = Handler().GetChannelList();
    EXPECT_EQ(RowTexts(list), std::vector<std::string>({"GENERAL", "HELP"}));
    Handler().JoinSelectedChannel();
    EXPECT_TRUE(m_server.Posted<CJoinChannel>().empty());
    auto* first = dynamic_cast<CChannelSelectionOption*>(list->GetRows()[0]);
    auto* second = dynamic_cast<CChannelSelectionOption*>(list->GetRows()[1]);
    ASSERT_TRUE(first && second);
    first->GetWindow()->GetCheckBox("ChannelSelectionButton")->SetCheckedQuiet();
    first->SelectOnClick();
    second->GetWindow()->GetCheckBox("ChannelSelectionButton")->SetCheckedQuiet();
    second->SelectOnClick();
    EXPECT_FALSE(first->GetWindow()->GetCheckBox("ChannelSelectionButton")->IsChecked());
    Handler().JoinSelectedChannel();
    const auto joins = m_server.Posted<CJoinChannel>();
    ASSERT_EQ(joins.size(), 1u);
    EXPECT_EQ(joins[0]->channel, "HELP");
    EXPECT_EQ(joins[0]->channelPassword, "");
    // Refresh empties the list and asks again.
    Handler().RequestChannelList();
    EXPECT_EQ(list->GetRowCount(), 0u);
    EXPECT_EQ(m_server.Posted<CRequest>().size(), 1u);
}
