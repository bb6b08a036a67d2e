// The meta-server screen's login, keep-alive, back and lost connection on
// a headless GUI with the game's lobby windows, a recording session and a
// hand clock.
#include "LobbyTestSupport.h"

#include "metaserver/MD5.h"

namespace {

using Results = LobbyTest;

}  // namespace

// Every result code's text in the status line; only 1 opens the lobby, and
// the normal cursor ends every answer.
TEST_F(Results, EachCodeShowsItsTextAndOnlyOneLogsIn) {
    const struct {
        uint8_t code;
        const char* text;
        bool lobby;
    } cases[] = {
        {0, "", false},
        {1, "Login Successfull", true},
        {2, "Bad password!", false},
        {3, "Bad username!", false},
        // The server never sends the client's own test code: nothing.
        {4, "", false},
        {5, "You have been banned!", false},
        {6, "User allready logged in.", false},
        {7, "", false},
    };
    for (const auto& c : cases) {
        TearDown();
        SetUp();
        TypeAndLogin("pilot", "secret");
        EXPECT_EQ(m_host->cursors, std::vector<int32_t>({1})) << int(c.code) << ": busy until the answer";
        Answer(c.code);
        EXPECT_EQ(m_screen->GetResultText(), c.text) << int(c.code);
        EXPECT_EQ(m_host->cursors.back(), 0) << int(c.code);
        EXPECT_EQ(Shown("MetaseverMainWindow"), c.lobby) << int(c.code);
        EXPECT_EQ(m_screen->GetChannelHandler() != nullptr, c.lobby) << int(c.code);
        EXPECT_EQ(m_screen->GetLauncher() != nullptr, c.lobby) << int(c.code);
        EXPECT_FALSE(m_screen->IsTestMode()) << int(c.code);
        EXPECT_EQ(m_host->storedName, c.lobby ? "pilot" : "") << int(c.code);
        EXPECT_EQ(m_screen->GetLoginHandler()->GetCredentials()->userId, 17u) << int(c.code);
    }
}

// A logged-in screen: the credentials in the screen and the application,
// the last player saved once (by the click), the launcher under its id, the
// lobby joined to GENERAL with the channel list asked for.
TEST_F(Results, ALoginKeepsTheUserAndJoinsTheDefaultChannel) {
    m_now = 80.0;
    LogIn();
    EXPECT_EQ(m_screen->GetUserName(), "pilot");
    EXPECT_EQ(m_screen->GetPassword(), "secret");
    EXPECT_EQ(m_host->storedPassword, "secret");
    EXPECT_EQ(m_host->lastPlayer, "pilot");
    EXPECT_EQ(m_host->saves, 1);
    EXPECT_EQ(m_screen->GetLastKeepAlive(), 30.0);
    EXPECT_EQ(FindObjectById(kGameLaunchId), m_screen->GetLauncher());
    EXPECT_EQ(m_host->applicationSession, m_screen->GetSession());
    const auto joins = m_server.Posted<CJoinChannel>();
    ASSERT_EQ(joins.size(), 1u);
    EXPECT_EQ(joins[0]->channel, "GENERAL");
    EXPECT_EQ(joins[0]->userId, 17u);
    EXPECT_EQ(joins[0]->channelPassword, "");
    EXPECT_EQ(joins[0]->handler.GetId(), kChannelHandlerId);
    EXPECT_EQ(joins[0]->GetVerifiedPass(), MD5Hex("secret"));
    ASSERT_EQ(m_server.Posted<CRequest>().size(), 1u);
    EXPECT_EQ(m_server.Posted<CRequest>()[0]->kind, 1);
    // Entered again: the lobby at once, GENERAL joined again.
    m_screen->Hide();
    m_screen->Show();
    EXPECT_TRUE(Shown("MetaseverMainWindow"));
    EXPECT_FALSE(Shown("MetaserverLoginWindow"));
    EXPECT_EQ(m_server.Posted<CJoinChannel>().size(), 2u);
}

// Both fields trimmed before they are stored and sent; the password leaves
// only as the digest of the trimmed text. A settings file that cannot be
// written costs the login nothing.
TEST_F(Results, NameAndPasswordAreTrimmedBeforeTheyAreStoredAndSent) {
    const struct {
        const char* name;
        const char* password;
        bool savingFails;
    } cases[] = {
        {"  pilot\t", "\n secret \r\n", false},
        {"\tpilot", "secret\t", true},
    };
    for (const auto& c : cases) {
        TearDown();
        SetUp();
        m_host->savingFails = c.savingFails;
        TypeAndLogin(c.name, c.password);
        const auto logins = m_server.Posted<CRequestLogin>();
        ASSERT_EQ(logins.size(), 1u) << c.name;
        EXPECT_EQ(logins[0]->name, "pilot");
        EXPECT_EQ(logins[0]->password, MD5Hex("secret"));
        EXPECT_EQ(logins[0]->loginClient.GetId(), CLoginHandler::kLoginHandlerId);
        EXPECT_EQ(m_host->lastPlayer, c.savingFails ? "" : "pilot");
        EXPECT_EQ(m_screen->GetLoginHandler()->GetCredentials()->password, "secret");
    }
}

// The way to the server: a type answer of 4 connects and logs in; a
// version refusal shows the server's version and keeps the session; a
// failed connection keeps it; any other type drops it.
TEST_F(Results, OnlyAMetaServerThatTakesTheVersionGetsTheLogin) {
    const struct {
        const char* name;
        int32_t type;
        bool connects;
        bool refusesVersion;
        std::string text;
        bool sessionKept;
        bool loginSent;
    } cases[] = {
        {"meta server", 4, true, false, "", true, true},
        {"another version", 4, true, true, "MS_BAD_VERSION\nOther Build (AAAA)", true, false},
        {"no connection", 4, false, false, "MS_CONNECTION_FAILED", true, false},
        {"a game host", 3, true, false, "MS_CONNECTION_FAILED", false, false},
        {"nobody", 0, true, false, "MS_CONNECTION_FAILED", false, false},
    };
    for (const auto& c : cases) {
        TearDown();
        SetUp();
        m_server.type = c.type;
        m_server.connects = c.connects;
        m_server.refusesVersion = c.refusesVersion;
        TypeAndLogin("pilot", "secret");
        EXPECT_EQ(m_screen->GetResultText().substr(0, c.text.size()), c.text) << c.name;
        if (c.refusesVersion) {
            EXPECT_EQ(m_screen->GetResultText(), "MS_BAD_VERSION\n" + m_server.remoteVersion.GetText());
        }
        EXPECT_EQ(m_screen->GetSession() != nullptr, c.sessionKept) << c.name;
        EXPECT_EQ(m_host->applicationSession, m_screen->GetSession()) << c.name;
        EXPECT_EQ(m_server.Posted<CRequestLogin>().size(), c.loginSent ? 1u : 0u) << c.name;
        EXPECT_EQ(m_host->cursors.back(), c.loginSent ? 1 : 0) << c.name;
        EXPECT_NE(m_screen->GetServerMessageHandler(), nullptr) << c.name;
    }
}

// A second login replaces the session; the earlier login handler goes only
// when the new connection succeeds.
TEST_F(Results, ASecondLoginReplacesTheSession) {
    TypeAndLogin("pilot", "wrong");
    Answer(CLoginHandler::RESULT_BAD_PASSWORD);
    m_server.connects = false;
    TypeAndLogin("pilot", "secret");
    EXPECT_EQ(m_host->clientSessions, 2);
    EXPECT_EQ(m_screen->GetLoginHandler()->GetResult(), CLoginHandler::RESULT_BAD_PASSWORD);
    m_server.connects = true;
    TypeAndLogin("pilot", "secret");
    EXPECT_EQ(m_screen->GetLoginHandler()->GetResult(), 0);
}

// The keep-alive: more than 10 s of the screen clock since the last, at
// most one a frame, only while the screen is current and never offline.
TEST_F(Results, TheKeepAliveGoesAfterTenSecondsWhileCurrent) {
    const struct {
        const char* name;
        double seconds;
        int32_t view;
        bool testMode;
        size_t sent;
    } cases[] = {
        {"9.99 s", 9.99, CFrontEnd::VIEW_META_SERVER, false, 0},
        {"10.01 s", 10.01, CFrontEnd::VIEW_META_SERVER, false, 1},
        {"two due in one frame", 25.0, CFrontEnd::VIEW_META_SERVER, false, 1},
        {"another view current", 30.0, CFrontEnd::VIEW_MULTIPLAYER_MENU, false, 0},
        {"test mode", 30.0, CFrontEnd::VIEW_META_SERVER, true, 0},
    };
    for (const auto& c : cases) {
        TearDown();
        SetUp();
        if (c.testMode) {
            m_host->testModeAllowed = true;
            TypeAndLogin("vopi", "vopi");
        } else {
            LogIn();
        }
        m_host->view = c.view;
        m_server.posted.clear();
        m_now += c.seconds;
        m_screen->Update();
        const auto sent = m_server.Posted<CKeepAlive>();
        ASSERT_EQ(sent.size(), c.sent) << c.name;
        if (c.sent) {
            EXPECT_EQ(sent[0]->GetVerifiedUser(), "pilot");
            EXPECT_EQ(sent[0]->GetVerifiedPass(), MD5Hex("secret"));
            m_screen->Update();
            EXPECT_EQ(m_server.Posted<CKeepAlive>().size(), 1u) << c.name << ": the next frame";
        }
    }
}

// Before any login succeeded the last keep-alive stands at 0: a refused
// login's screen asks after 10 s of its clock (the server then answers
// "notconnected").
TEST_F(Results, ARefusedLoginKeepsAliveFromTheClocksStart) {
    TypeAndLogin("pilot", "wrong");
    Answer(CLoginHandler::RESULT_BAD_PASSWORD);
    EXPECT_EQ(m_screen->GetLastKeepAlive(), 0.0);
    m_now += 9.5;
    m_screen->Update();
    EXPECT_TRUE(m_server.Posted<CKeepAlive>().empty());
    m_now += 1.0;
    m_screen->Update();
    EXPECT_EQ(m_server.Posted<CKeepAlive>().size(), 1u);
}

// "vopi"/"vopi" is an account like any other unless the program allows the
// offline test login; then nothing is posted anywhere, the session is the
// local "MetaDummy", and every entry of the lobby adds 15 "TestUser" rows.
TEST_F(Results, TheTestCredentialsAreOfflineOnlyWhereAllowed) {
    TypeAndLogin("vopi", "vopi");
    ASSERT_EQ(m_server.Posted<CRequestLogin>().size(), 1u);
    EXPECT_EQ(m_server.Posted<CRequestLogin>()[0]->name, "vopi");
    EXPECT_FALSE(m_screen->IsTestMode());

    TearDown();
    SetUp();
    m_host->testModeAllowed = true;
    TypeAndLogin("vopi", "vopi");
    EXPECT_TRUE(m_server.posted.empty());
    EXPECT_EQ(m_host->clientSessions, 0);
    ASSERT_TRUE(m_screen->IsTestMode());
    EXPECT_EQ(m_screen->GetResultText(), "Login Successfull");
    ASSERT_NE(m_screen->GetSession(), nullptr);
    EXPECT_EQ(m_screen->GetSession()->GetName(), "MetaDummy");
    EXPECT_EQ(m_host->applicationSession, m_screen->GetSession());
    EXPECT_EQ(m_screen->GetUserName(), "TEST");
    EXPECT_EQ(m_host->storedName, "");
    EXPECT_EQ(m_host->cursors.back(), 0);
    EXPECT_EQ(UserRows(), std::vector<std::string>(15, "TestUser"));
    EXPECT_EQ(m_screen->GetChannelHandler()->GetChannelList()->GetRowCount(), 0u);
    m_screen->Hide();
    m_screen->Show();
    EXPECT_EQ(UserRows().size(), 30u);
    m_screen->Back();
    EXPECT_TRUE(m_server.posted.empty());
}

// Back: "logout" whenever a session and a login handler exist outside test
// mode (after a refusal too), one session update, the session gone, view 4;
// the login handler stays.
TEST_F(Results, BackLogsOutAndLandsOnTheMultiplayerMenu) {
    const struct {
        const char* name;
        uint8_t result;
        size_t logouts;
    } cases[] = {
        {"logged in", CLoginHandler::RESULT_LOGGED_IN, 1},
        {"refused", CLoginHandler::RESULT_BAD_PASSWORD, 1},
    };
    for (const auto& c : cases) {
        TearDown();
        SetUp();
        TypeAndLogin("pilot", "secret");
        Answer(c.result);
        m_server.updates = 0;
        m_screen->Back();
        const auto logouts = m_server.Posted<CLogout>();
        ASSERT_EQ(logouts.size(), c.logouts) << c.name;
        EXPECT_EQ(logouts[0]->GetVerifiedUser(), "pilot");
        EXPECT_EQ(m_server.updates, 1) << c.name;
        EXPECT_EQ(m_screen->GetSession(), nullptr);
        EXPECT_EQ(m_host->applicationSession, nullptr);
        EXPECT_EQ(m_host->shownViews, std::vector<int32_t>({CFrontEnd::VIEW_MULTIPLAYER_MENU}));
        EXPECT_NE(m_screen->GetLoginHandler(), nullptr);
        EXPECT_EQ(m_screen->GetChannelHandler(), nullptr);
        EXPECT_EQ(m_screen->GetServerMessageHandler(), nullptr);
    }
    // No login handler: a session left from a failed attempt only goes.
    TearDown();
    SetUp();
    m_server.connects = false;
    TypeAndLogin("pilot", "secret");
    m_screen->Back();
    EXPECT_TRUE(m_server.Posted<CLogout>().empty());
    EXPECT_EQ(m_screen->GetSession(), nullptr);
}

// "notconnected" reaches the server-message handler, which the screen
// retires inside that very call: the call returns safely, the handler is
// freed at the next frame, a second answer finds no receiver. The lost
// connection does the same; the session stays until Back or a login.
TEST_F(Results, NotConnectedRetiresItsOwnHandlerSafely) {
    for (const bool lost : {false, true}) {
        TearDown();
        SetUp();
        LogIn();
        ASSERT_NE(m_screen->GetServerMessageHandler(), nullptr);
        if (lost)
            m_screen->OnSessionEvent(SESSION_EVENT_SERVER_LOST_END);
        else
            CNotConnected().Execute();
        EXPECT_EQ(m_screen->GetResultText(), "MS_CONNECTION_LOST");
        EXPECT_TRUE(Shown("MetaserverLoginWindow"));
        EXPECT_FALSE(Shown("MetaseverMainWindow"));
        EXPECT_EQ(m_screen->GetChannelHandler(), nullptr);
        EXPECT_EQ(m_screen->GetServerMessageHandler(), nullptr);
        EXPECT_EQ(FindObjectById(kServerInterfaceId), nullptr);
        EXPECT_EQ(FindObjectById(kChannelHandlerId), nullptr);
        EXPECT_NE(m_screen->GetSession(), nullptr);
        m_screen->Update();
        CNotConnected().Execute();
        EXPECT_EQ(m_screen->GetResultText(), "MS_CONNECTION_LOST");
    }
    // Other session events change nothing.
    TearDown();
    SetUp();
    LogIn();
    m_screen->OnSessionEvent(SESSION_EVENT_SERVER_LOST);
    EXPECT_NE(m_screen->GetChannelHandler(), nullptr);
}

// The login form shows the last player every time, its status line emptied.
TEST_F(Results, TheLoginFormShowsTheLastPlayer) {
    TypeAndLogin(" smith ", "x");
    Answer(CLoginHandler::RESULT_BAD_USER);
    Edit("MetaserverLoginWindow", "LoginNameEditbox")->SetText("someone");
    m_screen->Hide();
    m_screen->Show();
    EXPECT_EQ(Edit("MetaserverLoginWindow", "LoginNameEditbox")->GetRawText(), "smith");
    EXPECT_EQ(m_screen->GetResultText(), "");
    EXPECT_TRUE(Shown("MetaserverLoginWindow"));
}
