// Client-bound messages reach the receiver under their fixed id (or the one
// their reference names) with their content; a missing receiver, or one of
// another kind, leaves one debug line and nothing else.
#include <gtest/gtest.h>

#include "MetaTestSupport.h"
#include "data/ObjectId.h"
#include "metaserver/ClientInterfaces.h"
#include "support/LogCapture.h"

namespace {

// Every call a fake received, as text.
std::vector<std::string>& Calls() {
    // One list shared by all the fakes, which hold no pointer to the test. It outlives each test,
    // so SetUp and Deliver empty it; otherwise calls from one message would show up in the result
    // of the next.
    static std::vector<std::string> calls;
    return calls;
}

// Each name is followed by a semicolon, the last one too, so two games give "Northern
// Sea;Tourney;" and an empty list gives an empty string.
std::string Names(const CMetaGameList& games) {
    std::string out;
    for (const CMetaGameInfo* game : games) out += game->GetName() + ";";
    return out;
}

std::string Names(const std::vector<CUserListEntry>& users) {
    std::string out;
    for (const CUserListEntry& user : users) out += user.name + ";";
    return out;
}

// Like the other fakes, it takes its id in the constructor, so declaring one in a test is enough
// for messages to find it. The ids must be initialised by then, which SetUp sees to.
struct CFakeMessageHandler : CMessageHandlerInterface {
    CFakeMessageHandler() { SetId(kMessageHandlerId); }
    void OnChatMessage(const CChatMessage& message, bool flag) override {
        Calls().push_back("chat " + message.GetText() + " " + std::to_string(flag));
    }
};

// The id can be chosen so that two channel handlers can live side by side: one under the fixed id,
// one under an id that a message names in its reference.
struct CFakeChannelHandler : TChannelHandlerInterface {
    explicit CFakeChannelHandler(const CId& id = kChannelHandlerId) { SetId(id); }
    void OnChannelList(const std::vector<CMetaServerChannel*>& channels) override {
        std::string out = "channels ";
        for (const CMetaServerChannel* channel : channels) out += channel->GetName() + ";";
        Calls().push_back(out);
    }
    void OnChannelUsers(const std::vector<std::string>& names, const std::string& channel) override {
        // The handler's own id number ends the line, which tells the two channel handlers apart:
        // "users Lobby 2 at 77" can only come from the one built with (28, 77).
        Calls().push_back("users " + channel + " " + std::to_string(names.size()) + " at " +
                          std::to_string(GetId().GetNumber()));
    }
    void OnUserChanged(const std::string& user, const std::string& channel, bool joined) override {
        Calls().push_back("changed " + user + " " + channel + " " + std::to_string(joined));
    }
};

struct CFakeGameHandler : CGameHandlerInterface {
    CFakeGameHandler() { SetId(kGameHandlerId); }
    void OnGameList(const CMetaGameList& games) override { Calls().push_back("games " + Names(games)); }
};

struct CFakeGameLaunch : CGameLaunchInterface {
    CFakeGameLaunch() { SetId(kGameLaunchId); }
    void OnGameAnnounced(const CMetaGameInfo& game) override { Calls().push_back("announced " + game.GetName()); }
};

struct CFakeLobby : CLobbyLaunchInterface {
    CFakeLobby() { SetId(kLobbyLaunchId); }
    void StartGame() override { Calls().push_back("start"); }
};

struct CFakeUserAdmin : CUserAdminInterface {
    CFakeUserAdmin() { SetId(kUserAdminId); }
    void OnUserList(const std::vector<CUserListEntry>& users) override { Calls().push_back("admin users " + Names(users)); }
    void OnFoundUser(const CUserListEntry& user) override { Calls().push_back("admin found " + user.name); }
};

struct CFakeServer : CServerInterface {
    CFakeServer() { SetId(kServerInterfaceId); }
    void OnNotConnected() override { Calls().push_back("not connected"); }
    void OnMessageOfTheDay(const std::string& text) override { Calls().push_back("motd " + text); }
};

struct CFakeStoredGames : CStoredGameInterface {
    CFakeStoredGames() { SetId(kStoredGameId); }
    void OnGameList(const CMetaGameList& games) override { Calls().push_back("stored games " + Names(games)); }
    void OnOwnGameStarted(const CMetaGameInfo& game) override {
        // The size of the game data is written as well, to show that it survived the trip; a game
        // without data gives 0 instead of a null access.
        Calls().push_back("own started " + game.GetName() + " " +
                          std::to_string(game.GetGameData() ? game.GetGameData()->GetSize() : 0));
    }
};

// Several of these calls also exist on the admin, game list and stored game fakes, so the "ladder"
// prefix is what shows which receiver a message chose.
struct CFakeLadder : CLadderInterface {
    CFakeLadder() { SetId(kLadderId); }
    void OnUserList(const std::vector<CUserListEntry>& users) override { Calls().push_back("ladder users " + Names(users)); }
    void OnFoundUser(const CUserListEntry& user) override { Calls().push_back("ladder found " + user.name); }
    void OnGameList(const CMetaGameList& games) override { Calls().push_back("ladder games " + Names(games)); }
    void OnStoredGame(const CMetaGameInfo& game) override { Calls().push_back("ladder game " + game.GetName()); }
};

struct CFakeLogin : TLoginInterface {
    // The login answer carries a reference to its receiver, so this id must match the
    // CRemoteReference(CId(45, 39)) used in the cases below.
    CFakeLogin() { SetId(CId(45, 39)); }
    void OnLoginResponse(uint8_t result, uint32_t userId, uint8_t userType) override {
        Calls().push_back("login " + std::to_string(result) + " " + std::to_string(userId) + " " +
                          std::to_string(userType));
    }
};

// The order matters: SetUp initialises the ids before the test body builds its fakes, and the
// fakes, being locals of the body, are gone before TearDown shuts the ids down. The member
// m_registered spans both, as it is built before SetUp and destroyed after TearDown.
class ClientDelivery : public ::testing::Test {
protected:
    void SetUp() override {
        InitIds(0, 1);
        Calls().clear();
        // The same name is passed to DecodeCommandFrame in Deliver; client messages are valid only
        // on the session that carries it.
        SetMetaClientSessionName("METASERVER_CLIENTSESSION");
    }
    void TearDown() override {
        SetMetaClientSessionName("");
        ShutdownIds();
    }
    // The message as the lobby client's session receives it.
    static std::vector<std::string> Deliver(const CCommand& message) {
        Calls().clear();
        // The message is encoded and decoded again, so what the fakes write down is the content
        // that came through the frame, not that of the original object.
        const auto received = DecodeCommandFrame(EncodeCommandFrame(message), "METASERVER_CLIENTSESSION");
        EXPECT_NE(received, nullptr);
        // EXPECT_NE does not end the function, so this return keeps a failed decode from being
        // dereferenced.
        if (!received) return {};
        EXPECT_TRUE(received->IsValid());
        received->Execute();
        return Calls();
    }
    CMetaCommandsRegistered m_registered;
};

// All receivers are alive at once, so a message that reaches the wrong one, or more than one,
// changes the recorded lines and fails its case.
TEST_F(ClientDelivery, EachMessageReachesItsReceiverWithItsContent) {
    CFakeMessageHandler chat;
    CFakeChannelHandler channels;
    CFakeChannelHandler named(CId(28, 77));
    CFakeGameHandler games;
    CFakeGameLaunch launch;
    CFakeLobby lobby;
    CFakeUserAdmin admin;
    CFakeServer server;
    CFakeStoredGames stored;
    CFakeLadder ladder;
    CFakeLogin login;
    const auto records = SampleGames();
    // The list holds plain pointers into records, which must therefore stay alive until the last
    // case has been delivered.
    const CMetaGameList two = {records[0].get(), records[1].get()};
    CMetaServerChannel lobbyChannel("Lobby", 1, "");
    CUserListEntry ada;
    ada.name = "ada";
    using Calls = std::vector<std::string>;
    // For game lists the number after the list picks the receiver: 0 stored games, 1 game handler,
    // 2 ladder. User lists and found users use 0 for admin and 1 for ladder. An empty expectation
    // means that no fake is called, as with 3, 2 and 5 here. Inside this test Calls names the
    // vector type and hides the function, so results are read through Deliver.
    const struct {
        std::shared_ptr<CCommand> message;
        Calls expected;
    } cases[] = {
        {std::make_shared<CLoginResponce>(CRemoteReference(CId(45, 39)), 1, 7, 2, 0, 0), {"login 1 7 2"}},
        {std::make_shared<CChannelListReply>(std::vector<CMetaServerChannel*>{&lobbyChannel}, 0, 0),
         {"channels Lobby;"}},
        {std::make_shared<CChannelUserList>(CRemoteReference(CId(28, 77)), std::vector<std::string>{"a", "b"}, "Lobby",
                                            0, 0),
         {"users Lobby 2 at 77"}},
        {std::make_shared<CDistributeChat>(CStandardChatMessage("hi", "ada"), true, 0, 0),
         {"chat " + CStandardChatMessage("hi", "ada").GetText() + " 1"}},
        {std::make_shared<CChatUsersChange>("bo", false, "Lobby", 0, 0), {"changed bo Lobby 0"}},
        {std::make_shared<CGameListCommand>(two, 0, 0, 0), {"stored games Northern Sea;Tourney;"}},
        {std::make_shared<CGameListCommand>(two, 1, 0, 0), {"games Northern Sea;Tourney;"}},
        {std::make_shared<CGameListCommand>(two, 2, 0, 0), {"ladder games Northern Sea;Tourney;"}},
        {std::make_shared<CGameListCommand>(two, 3, 0, 0), {}},
        {std::make_shared<CAnnounceDone>(*records[0], 0, 0), {"announced Northern Sea"}},
        {std::make_shared<CGameLaunched>(), {"start"}},
        {std::make_shared<CAllUserList>(std::vector<CUserListEntry>{ada}, 0, 0, 0), {"admin users ada;"}},
        {std::make_shared<CAllUserList>(std::vector<CUserListEntry>{ada}, 1, 0, 0), {"ladder users ada;"}},
        {std::make_shared<CAllUserList>(std::vector<CUserListEntry>{ada}, 2, 0, 0), {}},
        {std::make_shared<CFindUserResponce>(ada, 0, 0, 0), {"admin found ada"}},
        {std::make_shared<CFindUserResponce>(ada, 1, 0, 0), {"ladder found ada"}},
        {std::make_shared<CFindUserResponce>(ada, 5, 0, 0), {}},
        {std::make_shared<CNotConnected>(), {"not connected"}},
        {std::make_shared<CMotd>("two\nlines", 0, 0), {"motd two\nlines"}},
        {std::make_shared<CStartOwn>(*records[1], 0, 0), {"own started Tourney 16"}},
        {std::make_shared<CSendGame>(*records[1], 0, 0), {"ladder game Tourney"}},
    };
    for (const auto& test : cases) {
        EXPECT_EQ(Deliver(*test.message), test.expected) << GetTokenText(test.message->GetCommandType());
    }
}

TEST_F(ClientDelivery, AMissingOrWrongKindOfReceiverLogsOneLineAndDoesNothing) {
    CFakeGameHandler wrongKind;
    // The constructor has already taken the game handler's id, so it is given back before the
    // object takes the server interface's id.
    wrongKind.ReleaseId();
    wrongKind.SetId(kServerInterfaceId);  // a game list handler where the server interface belongs
    {
        CLogCapture capture;
        EXPECT_EQ(Deliver(CNotConnected()), std::vector<std::string>());
        EXPECT_EQ(Deliver(CGameLaunched()), std::vector<std::string>());
        // A login answer whose login handler is gone.
        EXPECT_EQ(Deliver(CLoginResponce(CRemoteReference(CId(45, 39)), 1, 7, 0, 0, 0)), std::vector<std::string>());
        std::vector<std::string> lines;
        for (const auto& line : capture.Lines())
            if (line.channel == LOG_MESSAGING_DEBUG) lines.push_back(line.text);
        // The count is asserted, not just expected, because the lines below index into the list.
        ASSERT_EQ(lines.size(), 3u);
        // An object of another kind under the id is reported as "no receiver of its kind"; an id
        // with no object, as in the next two lines, as plain "no receiver".
        EXPECT_NE(lines[0].find("notconnected: no receiver of its kind under id (28, 34)"), std::string::npos) << lines[0];
        EXPECT_NE(lines[1].find("gamelaunched: no receiver under id (28, 32)"), std::string::npos) << lines[1];
        EXPECT_NE(lines[2].find("loginresponce: no receiver under id (45, 39)"), std::string::npos) << lines[2];
    }
    // Once the right receiver is there, the same message arrives.
    wrongKind.ReleaseId();
    // The id had to be released first, since this fake claims the same kServerInterfaceId in its
    // constructor.
    CFakeServer server;
    EXPECT_EQ(Deliver(CNotConnected()), std::vector<std::string>({"not connected"}));
}

TEST_F(ClientDelivery, ClientMessagesAreRefusedOnAnyOtherSession) {
    // A matching receiver is present, so the refusal below cannot come from a missing one.
    CFakeLobby lobby;
    // The frame still decodes under another session name; the refusal shows in IsValid, not in a
    // null result.
    const auto relayed = DecodeCommandFrame(EncodeCommandFrame(CGameLaunched()), "ingame_session");
    ASSERT_NE(relayed, nullptr);
    EXPECT_FALSE(relayed->IsValid());
}

}  // namespace
