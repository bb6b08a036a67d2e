// Announcing, hosting and joining lobby games from the meta-server screen
// on a headless GUI with a recording session and a recording program: what
// is sent, what the meta-server session keeps as its current game, and what
// the screen asks of the front end.
#include "LobbyTestSupport.h"

#include "metaserver/MD5.h"

namespace {

class LobbyGames : public LobbyTest {
protected:
    void SetUp() override {
        LobbyTest::SetUp();
        m_savedPort = GetNetworkSettings().sessionPort;
        GetNetworkSettings().sessionPort = 24632;
    }
    void TearDown() override {
        GetNetworkSettings().sessionPort = m_savedPort;
        LobbyTest::TearDown();
    }

    CButton* Button(const char* window, const char* name) const {
        CFixedWindow* found = std::string(window) == "GameListActionWindow" && m_screen->GetGameList()
                                  ? m_screen->GetGameList()->GetWindow()
                                  : m_screen->GetWindow(window);
        CButton* button = found ? found->GetButton(name) : nullptr;
        EXPECT_NE(button, nullptr) << window << "/" << name;
        return button;
    }
    CCheckBox* UsePassword() const {
        return m_screen->GetWindow("CreateMetaGameWindow")->GetCheckBox("UsePasswordCheckBox");
    }
    // A listed game of smith's (the list shows a password as "*").
    static std::unique_ptr<CMetaGameInfo> ListedGame(const std::string& password, int32_t identity = 7) {
        auto game = std::make_unique<CMetaGameInfo>(2, 16777343, 1632, "smith's Game", "smith", false, password,
                                                    SMetaDateTime{2026, 12, 20, 19, 30});
        game->SetIdentity(identity);
        game->AddPlayer("smith");
        return game;
    }
    void ReceiveList(const std::vector<const CMetaGameInfo*>& games) {
        CMetaGameList list;
        for (const CMetaGameInfo* game : games) list.push_back(const_cast<CMetaGameInfo*>(game));
        CGameListCommand(list, 1, 0, 0).Execute();
    }
    // The list with the game, its row picked, join pressed.
    void PickAndJoin(const CMetaGameInfo& game) {
        ReceiveList({&game});
        m_host->calls.clear();
        CListboxWidget* list = m_screen->GetGameList()->GetList();
        ASSERT_EQ(list->GetRowCount(), 1u);
        list->GetRows().front()->GetWindow()->GetCheckBox("ChannelSelectionButton")->Check();
        Button("GameListActionWindow", "JoinButton")->Click();
    }
    const CMetaGameInfo* CurrentGame() const {
        return m_screen->GetSession() ? dynamic_cast<const CMetaGameInfo*>(m_screen->GetSession()->GetCurrentGame())
                                      : nullptr;
    }
    // No window of the screen is shown, and the lobby's objects are kept.
    void ExpectScreenHiddenAndLobbyKept(const char* label) const {
        for (const char* window : {"MetaseverMainLoginWindow", "MetaserverLoginWindow", "MetaseverMainWindow",
                                   "CreateMetaGameWindow", "JoinGamePassword", "ConnectionFailedWindow"})
            EXPECT_FALSE(Shown(window)) << label << ": " << window;
        ASSERT_NE(m_screen->GetGameList(), nullptr) << label;
        ASSERT_NE(m_screen->GetChannelHandler(), nullptr) << label;
        EXPECT_FALSE(m_screen->GetGameList()->GetWindow()->IsVisible()) << label;
        EXPECT_FALSE(m_screen->GetGameList()->GetInfoWindow()->IsVisible()) << label;
        EXPECT_FALSE(m_screen->GetChannelHandler()->GetWindow()->IsVisible()) << label;
        EXPECT_NE(m_screen->GetSession(), nullptr) << label;
        EXPECT_EQ(m_host->applicationSession, m_screen->GetSession()) << label;
        EXPECT_NE(m_screen->GetLoginHandler(), nullptr) << label;
        EXPECT_NE(m_screen->GetLauncher(), nullptr) << label;
    }

    uint16_t m_savedPort = 0;
};

}  // namespace

// The create button hides the lobby and proposes the user's game name; the
// back button of either dialog returns to the lobby and joins GENERAL again.
TEST_F(LobbyGames, CreateGameProposesANameAndBackReturnsToTheLobby) {
    LogIn("pilot");
    Button("MetaseverMainWindow", "CreateGame")->Click();
    EXPECT_TRUE(Shown("CreateMetaGameWindow"));
    EXPECT_FALSE(Shown("MetaseverMainWindow"));
    EXPECT_FALSE(m_screen->GetGameList()->GetWindow()->IsVisible());
    EXPECT_EQ(Edit("CreateMetaGameWindow", "HostEditBox")->GetRawText(), "pilot's Game");
    const size_t joins = m_server.Posted<CJoinChannel>().size();
    Button("CreateMetaGameWindow", "BackButton")->Click();
    EXPECT_FALSE(Shown("CreateMetaGameWindow"));
    EXPECT_TRUE(Shown("MetaseverMainWindow"));
    EXPECT_TRUE(m_screen->GetGameList()->GetWindow()->IsVisible());
    EXPECT_EQ(m_server.Posted<CJoinChannel>().size(), joins + 1);
    EXPECT_TRUE(m_server.Posted<CAnnounce>().empty());
}

// "announce" carries a new game of type 2 with the edit box's name, the
// creator, no ladder, address 0 and the set-up lobby's port, a zero date and
// the password only when the box is checked; the record becomes the meta
// session's current game; the dialog stays open; a second press announces
// again and replaces the current game.
TEST_F(LobbyGames, AnnounceSendsTheDialogsGameAndKeepsItAsCurrent) {
    const struct {
        const char* label;
        bool checked;
        const char* typed;
        const char* sent;
    } cases[] = {
        {"checked", true, "pw", "pw"},
        {"unchecked", false, "pw", ""},
        {"checked, empty", true, "", ""},
        {"checked, blanks kept", true, " p w ", " p w "},
    };
    for (const auto& c : cases) {
        TearDown();
        SetUp();
        LogIn("pilot");
        Button("MetaseverMainWindow", "CreateGame")->Click();
        Edit("CreateMetaGameWindow", "HostPassEditBox")->SetText(c.typed);
        if (c.checked) UsePassword()->Check();
        Button("CreateMetaGameWindow", "StartGameButton")->Click();
        const auto announces = m_server.Posted<CAnnounce>();
        ASSERT_EQ(announces.size(), 1u) << c.label;
        const CAnnounce& announce = *announces[0];
        EXPECT_TRUE(announce.isNew) << c.label;
        EXPECT_EQ(announce.GetVerifiedUser(), "pilot") << c.label;
        EXPECT_EQ(announce.GetVerifiedPass(), MD5Hex("secret")) << c.label;
        const CMetaGameInfo expected(2, 0, 24632, "pilot's Game", "pilot", false, c.sent, SMetaDateTime());
        EXPECT_TRUE(announce.game == expected) << c.label << ": password " << announce.game.GetPassword();
        ASSERT_NE(CurrentGame(), nullptr) << c.label;
        EXPECT_TRUE(*CurrentGame() == expected) << c.label;
        EXPECT_TRUE(Shown("CreateMetaGameWindow")) << c.label << ": open until announcedone";
        EXPECT_TRUE(m_host->launchRecords.empty()) << c.label;
    }

    Edit("CreateMetaGameWindow", "HostEditBox")->SetText("Second try");
    Button("CreateMetaGameWindow", "StartGameButton")->Click();
    const auto announces = m_server.Posted<CAnnounce>();
    ASSERT_EQ(announces.size(), 2u);
    EXPECT_EQ(announces[1]->game.GetName(), "Second try");
    ASSERT_NE(CurrentGame(), nullptr);
    EXPECT_EQ(CurrentGame()->GetName(), "Second try");
}

// "announcedone": the busy cursor, the server's record copied into the meta
// session, the host's launch record with the set-up lobby's configuration
// (the dialog's name as it reads then), a new current session connected,
// mode 1, view 3 reset and shown, in that order, and one update of the meta
// session; every window of the screen hidden, the lobby kept.
TEST_F(LobbyGames, AnnounceDoneHostsTheGameInTheSetUpScreen) {
    LogIn("pilot");
    Button("MetaseverMainWindow", "CreateGame")->Click();
    Button("CreateMetaGameWindow", "StartGameButton")->Click();
    Edit("CreateMetaGameWindow", "HostEditBox")->SetText("Renamed meanwhile");
    CMetaGameInfo confirmed(2, 16777343, 1632, "pilot's Game", "pilot", false, "", SMetaDateTime{2026, 12, 20, 20, 1});
    confirmed.SetIdentity(12);
    confirmed.AddPlayer("pilot");
    m_host->calls.clear();
    const int32_t updates = m_server.updates;
    CAnnounceDone(confirmed, 0, 0).Execute();

    EXPECT_EQ(m_host->calls, std::vector<std::string>({"cursor 1", "launch record host", "game session", "mode 1",
                                                       "reset 3", "view 3"}));
    EXPECT_EQ(m_server.updates, updates + 1) << "one update of the meta session";
    ASSERT_NE(CurrentGame(), nullptr);
    EXPECT_TRUE(*CurrentGame() == confirmed) << "the server's record, identity and all";
    ASSERT_EQ(m_host->launchRecords.size(), 1u);
    const SLaunchRecord& record = m_host->launchRecords[0];
    EXPECT_EQ(record.playerName, "pilot");
    EXPECT_TRUE(record.IsHost());
    const CSessionConfiguration& configuration = record.configuration;
    EXPECT_EQ(configuration.GetSessionName(), "LobbySession");
    EXPECT_EQ(configuration.GetStringAddress(), "localhost");
    EXPECT_EQ(configuration.GetPort(), 24632);
    EXPECT_EQ(configuration.GetGameName(), "Renamed meanwhile");
    EXPECT_EQ(configuration.GetAddress(), 0u);
    EXPECT_EQ(configuration.GetType(), 6);
    EXPECT_EQ(configuration.GetBasicType(), SESSION_MODE_HOST);
    EXPECT_EQ(configuration.GetStatus(), 1);
    EXPECT_TRUE(configuration.GetVersion().Equals(m_host->applicationVersion));
    ASSERT_EQ(m_host->gameConfigurations.size(), 1u);
    EXPECT_EQ(m_host->gameConfigurations[0].GetGameName(), "Renamed meanwhile");
    EXPECT_EQ(m_host->gameConfigurations[0].GetType(), 6);
    ASSERT_NE(m_host->gameSession, nullptr);
    ExpectScreenHiddenAndLobbyKept("hosting");
}

// A listed game without a password is joined at once; one with a password
// ("*" in the list) opens the prompt first, and the text typed there,
// untrimmed, becomes the password of the meta session's current game, which
// the set-up screen sends with its join. The joiner's record, the set-up
// lobby's configuration (no address text, the record's address, type 7),
// mode 2, view 4; the screen hidden, the lobby kept.
TEST_F(LobbyGames, JoiningTakesTheListedGameToTheMultiplayerMenu) {
    const struct {
        const char* label;
        const char* listed;
        bool prompts;
        const char* typed;
        const char* kept;
    } cases[] = {
        {"no password", "", false, "", ""},
        {"password", "*", true, "pw", "pw"},
        {"blanks kept", "*", true, " pw\t", " pw\t"},
        {"nothing typed", "*", true, "", ""},
    };
    for (const auto& c : cases) {
        TearDown();
        SetUp();
        LogIn("rook");
        const auto listed = ListedGame(c.listed);
        PickAndJoin(*listed);
        EXPECT_EQ(Shown("JoinGamePassword"), c.prompts) << c.label;
        if (c.prompts) {
            EXPECT_TRUE(m_host->launchRecords.empty()) << c.label << ": nothing before the prompt's join";
            EXPECT_EQ(m_host->view, CFrontEnd::VIEW_META_SERVER) << c.label;
            ASSERT_NE(m_screen->GetAwaitingGame(), nullptr) << c.label;
            Edit("JoinGamePassword", "HostEditBox")->SetText(c.typed);
            Button("JoinGamePassword", "JoinGameButton")->Click();
        }
        EXPECT_EQ(m_screen->GetAwaitingGame(), nullptr) << c.label;
        EXPECT_EQ(m_host->calls, std::vector<std::string>({"cursor 1", "launch record joiner", "mode 2", "view 4"}))
            << c.label;
        ASSERT_NE(CurrentGame(), nullptr) << c.label;
        CMetaGameInfo expected(*listed);
        expected.SetPassword(c.kept);
        EXPECT_TRUE(*CurrentGame() == expected) << c.label << ": password " << CurrentGame()->GetPassword();
        ASSERT_EQ(m_host->launchRecords.size(), 1u) << c.label;
        const SLaunchRecord& record = m_host->launchRecords[0];
        EXPECT_EQ(record.playerName, "rook") << c.label;
        EXPECT_FALSE(record.IsHost()) << c.label;
        const CSessionConfiguration& configuration = record.configuration;
        EXPECT_EQ(configuration.GetSessionName(), "LobbySession") << c.label;
        EXPECT_EQ(configuration.GetStringAddress(), "") << c.label;
        EXPECT_EQ(configuration.GetAddress(), 16777343u) << c.label;
        EXPECT_EQ(configuration.GetPort(), 24632) << c.label;
        EXPECT_EQ(configuration.GetGameName(), "smith's Game") << c.label;
        EXPECT_EQ(configuration.GetType(), 7) << c.label;
        EXPECT_EQ(configuration.GetBasicType(), SESSION_MODE_CLIENT) << c.label;
        EXPECT_EQ(configuration.GetStatus(), 1) << c.label;
        EXPECT_TRUE(m_host->gameConfigurations.empty()) << c.label << ": the multiplayer menu connects";
        EXPECT_TRUE(m_server.Posted<CJoinGame>().empty()) << c.label << ": the set-up screen joins";
        ExpectScreenHiddenAndLobbyKept(c.label);
    }
}

// The prompt keeps its own copy of the game: a refresh and a new list
// delete the row it came from, and the join still takes that game.
TEST_F(LobbyGames, ThePromptsGameOutlivesARefreshAndANewList) {
    LogIn("rook");
    auto listed = ListedGame("*", 41);
    PickAndJoin(*listed);
    ASSERT_TRUE(Shown("JoinGamePassword"));
    Button("GameListActionWindow", "RefreshButton")->Click();
    EXPECT_EQ(m_screen->GetGameList()->GetList()->GetRowCount(), 0u);
    const auto other = ListedGame("", 42);
    ReceiveList({other.get()});
    listed.reset();
    Edit("JoinGamePassword", "HostEditBox")->SetText("pw");
    Button("JoinGamePassword", "JoinGameButton")->Click();
    ASSERT_NE(CurrentGame(), nullptr);
    EXPECT_EQ(CurrentGame()->GetIdentity(), 41);
    EXPECT_EQ(CurrentGame()->GetPassword(), "pw");
    EXPECT_EQ(m_host->view, CFrontEnd::VIEW_MULTIPLAYER_MENU);
}

// The prompt's back forgets its game and returns to the lobby.
TEST_F(LobbyGames, ThePromptsBackForgetsItsGame) {
    LogIn("rook");
    const auto listed = ListedGame("*");
    PickAndJoin(*listed);
    ASSERT_NE(m_screen->GetAwaitingGame(), nullptr);
    Button("JoinGamePassword", "BackButton")->Click();
    EXPECT_EQ(m_screen->GetAwaitingGame(), nullptr);
    EXPECT_FALSE(Shown("JoinGamePassword"));
    EXPECT_TRUE(Shown("MetaseverMainWindow"));
    EXPECT_TRUE(m_host->launchRecords.empty());
}

// The meta server lost while a hosted game's set-up screen is current: the
// lobby's objects go, and no window of this screen shows over the other view.
TEST_F(LobbyGames, ALostServerShowsNothingOverAnotherView) {
    LogIn("pilot");
    Button("MetaseverMainWindow", "CreateGame")->Click();
    Button("CreateMetaGameWindow", "StartGameButton")->Click();
    CAnnounceDone(CMetaGameInfo(2, 16777343, 1632, "pilot's Game", "pilot", false, "", SMetaDateTime()), 0, 0).Execute();
    ASSERT_EQ(m_host->view, CFrontEnd::VIEW_GAME_SETUP);
    m_screen->OnSessionEvent(SESSION_EVENT_SERVER_LOST_END);
    EXPECT_EQ(m_screen->GetGameList(), nullptr);
    EXPECT_EQ(m_screen->GetChannelHandler(), nullptr);
    for (const char* window : {"MetaseverMainLoginWindow", "MetaserverLoginWindow", "MetaseverMainWindow",
                               "CreateMetaGameWindow", "JoinGamePassword"})
        EXPECT_FALSE(Shown(window)) << window;
    EXPECT_EQ(m_screen->GetResultText(), "MS_CONNECTION_LOST");
}
