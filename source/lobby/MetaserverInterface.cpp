/*
 * Runs the meta-server screen from the login form through the lobby to hosting or joining a game.
 * Login makes a client session and a login handler, whose answer comes back in OnLoginResult;
 * success opens the lobby with its channel handler and game list, which work through the screen's
 * session and the handler's credentials. Hosting first announces a game and goes on in
 * HostLobbyGame when the launcher receives the confirmation, while joining goes on directly or
 * after a password prompt. Objects that use the session must go before it, and a server handler
 * that may be running is retired first and deleted in a later Update.
 */
#include "lobby/MetaserverInterface.h"

#include <utility>

#include "core/Conversions.h"
#include "frontend/FrontEnd.h"
#include "frontend/MultiplayerMenuView.h"
#include "gui/Button.h"
#include "gui/CheckBox.h"
#include "gui/EditBox.h"
#include "gui/FixedWindow.h"
#include "gui/Gui.h"
#include "gui/TextLabel.h"
#include "frontend/MultiplayerMode.h"
#include "ingame/LaunchRecord.h"
#include "lobby/ChannelHandler.h"
#include "lobby/GameList.h"
#include "lobby/LobbyHost.h"
#include "metaserver/MetaGameInfo.h"
#include "metaserver/MetaServerCommands.h"
#include "session/NetworkEndpoint.h"
#include "session/SessionConfiguration.h"
#include "system/Clock.h"
#include "system/Log.h"

namespace {

constexpr int32_t kNormalCursor = 0;
constexpr int32_t kBusyCursor = 1;

// Each string is both the type the GUI creates a window from and the key GetWindow finds it by.
constexpr const char* kMainLoginWindow = "MetaseverMainLoginWindow";
constexpr const char* kLoginWindow = "MetaserverLoginWindow";
constexpr const char* kMainWindow = "MetaseverMainWindow";
constexpr const char* kCreateGameWindow = "CreateMetaGameWindow";
constexpr const char* kJoinPasswordWindow = "JoinGamePassword";
constexpr const char* kConnectionFailedWindow = "ConnectionFailedWindow";
constexpr const char* kNetworkInfoWindow = "NetworkInfoWindow";

// An announced game's type in the server's records.
constexpr int32_t kAnnouncedGameType = 2;
// A user named "Anna" is offered "Anna's Game" as the game's name.
constexpr const char* kProposedNameEnding = "'s Game";

}  // namespace

// --- the two receivers -----------------------------------------------------------------------------------------

CKT7GameLauncher::CKT7GameLauncher(CMetaserverInterface& screen) : m_screen(&screen) { SetId(kGameLaunchId); }

CKT7GameLauncher::~CKT7GameLauncher() = default;

void CKT7GameLauncher::OnGameAnnounced(const CMetaGameInfo& game) {
    KT7_LOG(LOG_METASERVER) << "Game announced: " << game.GetName();
    // The confirmed record starts the hosting; AnnounceGame itself only posts the announcement.
    if (m_screen) m_screen->HostLobbyGame(game);
}

CServerMessagehandler::CServerMessagehandler(CMetaserverInterface& screen) : m_screen(&screen) {
    SetId(kServerInterfaceId);
}

CServerMessagehandler::~CServerMessagehandler() = default;

void CServerMessagehandler::OnNotConnected() {
    // The screen retires this handler inside the call: nothing may follow.
    if (CMetaserverInterface* screen = m_screen) screen->OnServerNotConnected();
}

void CServerMessagehandler::OnMessageOfTheDay(const std::string& /*text*/) {}

void CServerMessagehandler::Retire() {
    // The fixed id is given up at once so a new handler can take it, although this object lives on
    // until the screen's next Update.
    ReleaseId();
    m_screen = nullptr;
}

// --- construction ----------------------------------------------------------------------------------------------

CMetaserverInterface::CMetaserverInterface(CFrontEnd* owner)
    : CMetaserverInterface(owner, std::make_unique<CLobbyHost>(owner)) {}

CMetaserverInterface::CMetaserverInterface(CFrontEnd* owner, std::unique_ptr<CLobbyHost> host)
    : CFrontEndView(owner),
      m_host(std::move(host)),
      m_backGlue(this, &CMetaserverInterface::Back),
      m_loginGlue(this, &CMetaserverInterface::Login),
      m_startGlue(this, &CMetaserverInterface::AnnounceGame),
      m_createGlue(this, &CMetaserverInterface::OpenCreateGame),
      m_failedOkGlue(this, &CMetaserverInterface::HideConnectionFailed),
      m_dialogBackGlue(this, &CMetaserverInterface::CloseGameDialog),
      m_joinGlue(this, &CMetaserverInterface::JoinWithPassword) {
    // Needs m_host, which supplies the GUI and the scene; after it only the two login windows are
    // showing.
    CreateWindows();
    m_clock = m_host->MakeClock();
    if (m_clock) m_clock->Start();
}

void CMetaserverInterface::CreateWindows() {
    CGui* gui = m_host->GetGui();
    const auto make = [&](const char* type) {
        // The GUI logs a type it lacks; every step passes a missing window over.
        CFixedWindow* window = gui ? gui->CreateWindow(type, m_host->GetScene()) : nullptr;
        // A window that could not be made is noted with a null pointer, so GetWindow returns null
        // for it and the destructor skips it.
        m_windows.push_back({type, window});
        return window;
    };
    CFixedWindow* window = make(kMainLoginWindow);
    Bind(window, "BackButton", &m_backGlue);
    if (window) window->Show();

    window = make(kLoginWindow);
    if (window) {
        window->Show();
        // The GUI needs no test here: a window exists only if there was a GUI to make it.
        if (CEditBox* name = window->GetEditBox("LoginNameEditbox")) gui->SetFocus(name);
    }
    Bind(window, "LoginButton", &m_loginGlue);
    Bind(window, "BackButton", &m_backGlue);

    window = make(kMainWindow);
    Bind(window, "Backbutton", &m_backGlue);
    Bind(window, "CreateGame", &m_createGlue);
    if (window) window->Hide();

    window = make(kCreateGameWindow);
    Bind(window, "StartGameButton", &m_startGlue);
    Bind(window, "BackButton", &m_dialogBackGlue);
    if (window) window->Hide();

    window = make(kJoinPasswordWindow);
    Bind(window, "BackButton", &m_dialogBackGlue);
    Bind(window, "JoinGameButton", &m_joinGlue);
    if (window) window->Hide();

    window = make(kConnectionFailedWindow);
    if (window) window->Hide();
    Bind(window, "OK_Button", &m_failedOkGlue);

    window = make(kNetworkInfoWindow);
    if (window) window->Hide();
    // OK in this window leaves the screen just as the back buttons of the login and main windows
    // do.
    Bind(window, "OK_Button", &m_backGlue);
}

void CMetaserverInterface::Bind(CFixedWindow* window, const char* button, CButtonObserver* glue) {
    CButton* found = window ? window->GetButton(button) : nullptr;
    if (!found) return;
    found->AddObserver(glue);
    // Noted so the destructor can undo exactly the registrations made. Only windows that exist get
    // this far, which is why the destructor uses the stored pointer without a test.
    m_bound.push_back({{window, button}, glue});
}

CMetaserverInterface::~CMetaserverInterface() {
    // The channel handler and the game list go first: they hold the session, the host and a
    // pointer into the login handler's credentials.
    m_channelHandler.reset();
    m_gameList.reset();
    m_awaitingGame.reset();
    // The glue objects are members of this screen, so the buttons must forget them while the
    // windows still exist.
    for (const auto& [place, glue] : m_bound)
        if (CButton* button = place.first->GetButton(place.second)) button->RemoveObserver(glue);
    m_bound.clear();
    for (SWindow& entry : m_windows)
        if (entry.window) {
            entry.window->Hide();
            entry.window->Destroy();
        }
    m_windows.clear();
    m_clock.reset();
    m_launcher.reset();
    if (m_loginHandler) m_loginHandler->RemoveObserver(this);
    // The login handler goes before the session, to which it holds a plain pointer.
    m_loginHandler.reset();
    DropSession();
    m_serverHandler.reset();
    m_retired.clear();
}

// --- helpers ---------------------------------------------------------------------------------------------------

CFixedWindow* CMetaserverInterface::GetWindow(const std::string& type) const {
    for (const SWindow& entry : m_windows)
        if (entry.type == type) return entry.window;
    return nullptr;
}

void CMetaserverInterface::ShowWindow(const char* type, bool shown) const {
    // A window that is missing is passed over, so callers can show and hide by name without tests.
    CFixedWindow* window = GetWindow(type);
    if (!window) return;
    if (shown)
        window->Show();
    else
        window->Hide();
}

void CMetaserverInterface::SetResultText(const std::string& text) const {
    CFixedWindow* window = GetWindow(kLoginWindow);
    if (CTextLabel* label = window ? window->GetTextLabel("LoginResultText") : nullptr) label->SetText(text);
}

std::string CMetaserverInterface::GetResultText() const {
    CFixedWindow* window = GetWindow(kLoginWindow);
    CTextLabel* label = window ? window->GetTextLabel("LoginResultText") : nullptr;
    return label ? label->GetText() : std::string();
}

// Without a clock the time stands still at 0.0.
double CMetaserverInterface::Now() const { return m_clock ? m_clock->GetTime() : 0.0; }

void CMetaserverInterface::DropSession() {
    // Calling this again after the session has gone does nothing.
    if (!m_session) return;
    // The channel lobby and the game list speak through this session.
    m_channelHandler.reset();
    m_gameList.reset();
    // The application's pointer is cleared before the session is deleted, so it is never left
    // pointing at freed memory.
    m_host->SetMetaServerSession(nullptr);
    m_session.reset();
}

void CMetaserverInterface::RetireServerHandler() {
    if (!m_serverHandler) return;
    // Detached but not deleted: the handler's own OnNotConnected may be the caller, and deleting
    // it here would free the object whose method is still running.
    m_serverHandler->Retire();
    // The move leaves m_serverHandler null, so a second call returns at the top.
    m_retired.push_back(std::move(m_serverHandler));
}

void CMetaserverInterface::MakeServerHandler() {
    // The old handler releases the fixed id before the new one claims the same id.
    RetireServerHandler();
    m_serverHandler = std::make_unique<CServerMessagehandler>(*this);
}

void CMetaserverInterface::DropLobby() {
    // Leaves the session alone, unlike DropSession, so it can run when the connection is lost and
    // a session object still exists.
    m_channelHandler.reset();
    m_gameList.reset();
    m_awaitingGame.reset();
    RetireServerHandler();
}

// --- the view --------------------------------------------------------------------------------------------------

void CMetaserverInterface::Hide() {
    // The network info window is not among those hidden here; Back closes it itself.
    ShowWindow(kMainLoginWindow, false);
    ShowWindow(kLoginWindow, false);
    ShowWindow(kMainWindow, false);
    if (m_channelHandler) m_channelHandler->Hide();
    if (m_gameList) m_gameList->Hide();
    ShowWindow(kCreateGameWindow, false);
    ShowWindow(kConnectionFailedWindow, false);
    ShowWindow(kJoinPasswordWindow, false);
}

void CMetaserverInterface::Show() {
    Hide();
    // A login that still holds leads straight back to the lobby, for example after another view
    // was shown. In test mode the handler's result is 4 rather than 1, hence the separate flag.
    if (m_session && m_loginHandler &&
        (m_loginHandler->GetResult() == CLoginHandler::RESULT_LOGGED_IN || m_testMode)) {
        ShowLobby();
        return;
    }
    ShowWindow(kLoginWindow, true);
    if (CFixedWindow* window = GetWindow(kLoginWindow))
        if (CEditBox* name = window->GetEditBox("LoginNameEditbox")) {
            // The name last used is offered again, replacing whatever was typed before.
            name->SetText(m_host->GetLastPlayer());
            if (CGui* gui = m_host->GetGui()) gui->SetFocus(name);
        }
    SetResultText("");
}

void CMetaserverInterface::ShowLobby() {
    Hide();
    ShowWindow(kMainWindow, true);
    // Both lobby parts are made on the first call and kept for later ones. They need the login
    // handler for its credentials, and DropSession deletes them so that the next login makes new
    // ones for its own session.
    if (!m_gameList && m_loginHandler)
        m_gameList = std::make_unique<CGameList>(*this, m_session.get(), *m_host, m_loginHandler->GetCredentials(),
                                                 m_testMode);
    if (!m_channelHandler && m_loginHandler)
        m_channelHandler = std::make_unique<CChannelHandler>(m_session.get(), *m_host, m_loginHandler->GetCredentials(),
                                                             m_testMode);
    if (m_channelHandler) m_channelHandler->Enter();
    if (m_gameList) m_gameList->Show();
}

void CMetaserverInterface::Update() {
    // Handlers retired since the last Update are deleted here instead of in the call that retired
    // them. This comes before the early returns, so it also happens in test mode and while another
    // view is current.
    m_retired.clear();
    if (m_testMode || !m_loginHandler || !m_session) return;
    // While another view is current this screen sends no keep-alives.
    if (m_host->GetCurrentViewIndex() != CFrontEnd::VIEW_META_SERVER) return;
    const double now = Now();
    // The difference must exceed the interval: at exactly kKeepAliveSeconds nothing is sent yet. A
    // successful login sets m_lastKeepAlive, so the first message follows one full interval after
    // it.
    if (now - m_lastKeepAlive <= kKeepAliveSeconds) return;
    const CLoginCredentials& credentials = *m_loginHandler->GetCredentials();
    m_session->PostCommand(std::make_unique<CKeepAlive>(credentials.userName, credentials.password));
    m_lastKeepAlive = now;
}

// --- login -----------------------------------------------------------------------------------------------------

void CMetaserverInterface::Login() {
    // Each way out must bring the normal cursor back: the failures below do so themselves, and the
    // other paths leave it to OnLoginResult.
    m_host->SetCursor(kBusyCursor);
    CFixedWindow* form = GetWindow(kLoginWindow);
    CEditBox* nameBox = form ? form->GetEditBox("LoginNameEditbox") : nullptr;
    CEditBox* passwordBox = form ? form->GetEditBox("LoginPassEditbox") : nullptr;
    // A missing form or box counts as empty text. The trimmed name is used for both the settings
    // and the login, so the two agree.
    const std::string name = TrimString(nameBox ? nameBox->GetRawText() : std::string());
    const std::string password = TrimString(passwordBox ? passwordBox->GetRawText() : std::string());
    try {
        m_host->SetLastPlayer(name, true);
    } catch (...) {
        // A settings file that cannot be written costs the login nothing.
    }
    const bool testAllowed = m_host->IsTestModeAllowed();
    if (testAllowed && CLoginHandler::IsTestCredentials(name, password)) {
        // Offline: no session is made; the handler answers at once.
        if (m_loginHandler) m_loginHandler->RemoveObserver(this);
        m_loginHandler.reset();
        m_loginHandler = std::make_unique<CLoginHandler>(m_session.get(), true);
        m_loginHandler->AddObserver(this);
        // Calls OnLoginResult before it returns, so the lobby is already open on the next line.
        m_loginHandler->Login(name, password);
        return;
    }
    // Ends an earlier session together with its channel handler and game list before a new one is
    // made.
    DropSession();
    m_session = m_host->MakeClientSession(m_host->GetServerAddress(), m_host->GetServerPort());
    m_host->SetMetaServerSession(m_session.get());
    // Made before Connect, so a server message that arrives from then on finds its receiver.
    MakeServerHandler();
    // A session of another type is given up before any attempt to connect: text, cursor and
    // session are all put back.
    if (m_session->GetSessionType() != 4) {
        SetResultText(LobbyText("MS_CONNECTION_FAILED"));
        m_host->SetCursor(kNormalCursor);
        DropSession();
        return;
    }
    const bool connected = m_session->Connect(0);
    // Registered after Connect, so the outcome of the attempt itself is judged from its return
    // value and state below, not through OnSessionEvent.
    m_session->AddObserver(this);
    // Both tests count: a connection that was made can still have ended in the bad version state.
    if (connected && m_session->GetState() != SESSION_BAD_VERSION) {
        if (m_loginHandler) m_loginHandler->RemoveObserver(this);
        m_loginHandler.reset();
        m_loginHandler = std::make_unique<CLoginHandler>(m_session.get(), testAllowed);
        m_loginHandler->AddObserver(this);
        // The busy cursor stays until the answer.
        m_loginHandler->Login(name, password);
        return;
    }
    // The text then has two lines: the message, and below it the version the server reported.
    if (m_session->GetState() == SESSION_BAD_VERSION)
        SetResultText(LobbyText("MS_BAD_VERSION") + "\n" + m_session->GetRemoteVersion().GetText());
    else
        SetResultText(LobbyText("MS_CONNECTION_FAILED"));
    m_host->SetCursor(kNormalCursor);
}

void CMetaserverInterface::OnLoginResult() {
    // A missing handler counts as no result, which falls to the default case and only resets the
    // cursor.
    const int32_t code = m_loginHandler ? m_loginHandler->GetResult() : CLoginHandler::RESULT_NONE;
    switch (code) {
    case CLoginHandler::RESULT_LOGGED_IN: {
        SetResultText(LobbyText("Login Successfull"));
        ShowWindow(kLoginWindow, false);
        ShowWindow(kMainLoginWindow, false);
        ShowWindow(kMainWindow, true);
        // May run before m_userName is set, because the lobby parts read the login handler's
        // credentials and not the screen's copies.
        ShowLobby();
        const CLoginCredentials& credentials = *m_loginHandler->GetCredentials();
        m_userName = credentials.userName;
        m_password = credentials.password;
        // Not saved this time: Login already tried to write the same name to the file.
        m_host->SetLastPlayer(m_userName, false);
        // Cleared in a step of its own: a plain assignment would build the new launcher while the
        // old one still existed, and both use the id kGameLaunchId.
        m_launcher.reset();
        m_launcher = std::make_unique<CKT7GameLauncher>(*this);
        // Starts the first keep-alive interval at the moment of login.
        m_lastKeepAlive = Now();
        m_host->SetMetaServerUser(m_userName, m_password);
        break;
    }
    case CLoginHandler::RESULT_TEST_MODE: {
        // Only this machine's own test login answers so: the offline mode
        // exists only where the program allows it.
        if (!m_host->IsTestModeAllowed()) break;
        DropSession();
        const CSessionConfiguration configuration(kTestSessionName, "", 0, "", 1, SESSION_MODE_LOCAL,
                                                  m_host->GetVersion());
        m_session = m_host->MakeSession(configuration);
        m_host->SetMetaServerSession(m_session.get());
        // Set before ShowLobby, which passes the flag to the game list and the channel handler as
        // it makes them.
        m_testMode = true;
        SetResultText(LobbyText("Login Successfull"));
        ShowWindow(kLoginWindow, false);
        ShowWindow(kMainLoginWindow, false);
        ShowWindow(kMainWindow, true);
        ShowLobby();
        m_userName = kTestUserName;
        m_password = kTestUserName;
        m_launcher.reset();
        m_launcher = std::make_unique<CKT7GameLauncher>(*this);
        break;
    }
    case CLoginHandler::RESULT_BAD_PASSWORD:
        SetResultText(LobbyText("Bad password!"));
        break;
    case CLoginHandler::RESULT_BAD_USER:
        SetResultText(LobbyText("Bad username!"));
        break;
    case CLoginHandler::RESULT_BANNED:
        SetResultText(LobbyText("You have been banned!"));
        break;
    case CLoginHandler::RESULT_ALREADY_LOGGED_IN:
        SetResultText(LobbyText("User allready logged in."));
        break;
    default:
        break;
    }
    // Reached by every result, success or failure, and ends the busy cursor that Login set.
    m_host->SetCursor(kNormalCursor);
}

// --- leaving and losing the server -----------------------------------------------------------------------------

void CMetaserverInterface::Back() {
    Hide();
    // A logout is posted only for a real login; the offline session has no server to tell.
    if (m_session && m_loginHandler && !m_testMode) {
        const CLoginCredentials& credentials = *m_loginHandler->GetCredentials();
        m_session->PostCommand(std::make_unique<CLogout>(credentials.userName, credentials.password));
    }
    if (m_session) {
        // Gives the session one more pass with the logout posted, since the next line deletes it.
        m_session->Update();
        DropSession();
    }
    ShowWindow(kNetworkInfoWindow, false);
    m_host->ShowView(CFrontEnd::VIEW_MULTIPLAYER_MENU);
    // DropSession has already removed the lobby parts if there was a session; this also forgets a
    // game waiting for its password and retires the server handler.
    DropLobby();
}

void CMetaserverInterface::HideConnectionFailed() { ShowWindow(kConnectionFailedWindow, false); }

void CMetaserverInterface::OnServerNotConnected() {
    // Comes from the server handler or from a session event, and a second call finds the lobby
    // already dropped. The session is kept because its own notification may be running; Login or
    // Back drops it later.
    Hide();
    DropLobby();
    // A lobby game's set-up screen or the multiplayer menu may be current:
    // the login form shows over this screen only.
    if (m_host->GetCurrentViewIndex() == CFrontEnd::VIEW_META_SERVER) ShowWindow(kLoginWindow, true);
    if (CFixedWindow* window = GetWindow(kLoginWindow))
        if (CEditBox* name = window->GetEditBox("LoginNameEditbox"))
            if (CGui* gui = m_host->GetGui()) gui->SetFocus(name);
    SetResultText(LobbyText("MS_CONNECTION_LOST"));
}

void CMetaserverInterface::OnSessionEvent(int32_t event) {
    // Only this event counts as losing the server; all others are ignored.
    if (event == SESSION_EVENT_SERVER_LOST_END) OnServerNotConnected();
}

// --- the create-game dialog and the password prompt ----------------------------------------------------------

std::string CMetaserverInterface::GetEditText(const char* window, const char* name) const {
    // A missing window or box reads as empty text, the same as a box left blank.
    CFixedWindow* found = GetWindow(window);
    const CEditBox* box = found ? found->GetEditBox(name) : nullptr;
    return box ? box->GetRawText() : std::string();
}

void CMetaserverInterface::ShowDialog(const char* type, const char* editBox) {
    CFixedWindow* window = GetWindow(type);
    if (!window) return;
    // Shown first, then raised and given the focus, so the user can type at once. The caller
    // decides whether other windows are hidden: OpenCreateGame does, the password prompt opens
    // over the lobby.
    window->Show();
    window->BringToTop();
    if (CEditBox* box = window->GetEditBox(editBox))
        if (CGui* gui = m_host->GetGui()) gui->SetFocus(box);
}

void CMetaserverInterface::OpenCreateGame() {
    Hide();
    if (CFixedWindow* window = GetWindow(kCreateGameWindow))
        if (CEditBox* name = window->GetEditBox("HostEditBox")) name->SetText(m_userName + kProposedNameEnding);
    ShowDialog(kCreateGameWindow, "HostEditBox");
}

void CMetaserverInterface::CloseGameDialog() {
    ShowWindow(kCreateGameWindow, false);
    ShowWindow(kJoinPasswordWindow, false);
    // Serves both dialogs; when the password prompt is cancelled, the waiting game must be
    // forgotten or a later join would still find it.
    m_awaitingGame.reset();
    ShowWindow(kMainWindow, true);
    if (m_channelHandler) m_channelHandler->Enter();
    if (m_gameList) m_gameList->Show();
}

void CMetaserverInterface::AnnounceGame() {
    if (m_testMode) {
        // Offline there is no server to confirm the game: back to the lobby.
        CloseGameDialog();
        return;
    }
    CFixedWindow* window = GetWindow(kCreateGameWindow);
    const CCheckBox* usePassword = window ? window->GetCheckBox("UsePasswordCheckBox") : nullptr;
    // The password box counts only while its check box is ticked; text left in it otherwise is
    // ignored and the game is announced without a password.
    const std::string password =
        usePassword && usePassword->IsChecked() ? GetEditText(kCreateGameWindow, "HostPassEditBox") : std::string();
    // The server writes where the game runs from the sender's address; the
    // port is the set-up lobby's.
    const CMetaGameInfo game(kAnnouncedGameType, 0, GetNetworkSettings().sessionPort,
                             GetEditText(kCreateGameWindow, "HostEditBox"), m_userName, false, password, SMetaDateTime());
    if (!m_session) return;
    // Nothing is hosted yet: the dialog stays open until the confirmation reaches the launcher,
    // which calls HostLobbyGame.
    m_session->PostCommand(std::make_unique<CAnnounce>(game, true, m_userName, m_password));
    // A first record from the typed values; HostLobbyGame replaces it with the one the server
    // returned.
    m_session->SetCurrentGame(std::make_unique<CMetaGameInfo>(game));
}

CSessionConfiguration CMetaserverInterface::MakeJoinConfiguration(const CMetaGameInfo& game, const CVersion& version) {
    // The multiplayer menu's join, by the listed game's numeric address.
    return CSessionConfiguration(CMultiplayerMenuView::kSessionName, "", GetNetworkSettings().sessionPort, game.GetName(),
                                 game.GetAddress(), CMultiplayerMenuView::kJoinSessionType, SESSION_MODE_CLIENT, 1,
                                 version);
}

void CMetaserverInterface::HostLobbyGame(const CMetaGameInfo& game) {
    m_host->SetCursor(kBusyCursor);
    Hide();
    // The record as the server keeps it (its identity): the set-up screen
    // names the game by it.
    if (m_session) m_session->SetCurrentGame(std::make_unique<CMetaGameInfo>(game));
    const CVersion& version = m_host->GetApplicationVersion();
    // The dialog was hidden above, but its edit box still holds the typed name, which is read
    // here.
    const CSessionConfiguration configuration =
        CMultiplayerMenuView::MakeHostConfiguration(GetEditText(kCreateGameWindow, "HostEditBox"), version);
    m_host->StoreLaunchRecord(SLaunchRecord(m_userName, configuration, true));
    // MakeGameSession gives null without a front end, and then there is nothing to connect.
    if (CSession* session = m_host->MakeGameSession(configuration)) session->Connect(0);
    m_host->SetMultiplayerMode(MULTIPLAYER_MODE_HOST);
    // Reset before it is shown, with the launch record, session and mode already in place, so the
    // set-up screen opens for this game and not in the state an earlier one left.
    m_host->ResetView(CFrontEnd::VIEW_GAME_SETUP);
    m_host->ShowView(CFrontEnd::VIEW_GAME_SETUP);
    if (m_session) m_session->Update();
}

void CMetaserverInterface::RequestJoinGame(const CMetaGameInfo* game) {
    // Comes before the null test, since the game list passes null in test mode just to bring up
    // the prompt.
    if (m_testMode) {
        ShowDialog(kJoinPasswordWindow, "HostEditBox");
        return;
    }
    if (!game) return;
    // A game with no password is joined at once; one whose record carries any text here goes
    // through the prompt.
    if (game->GetPassword().empty()) {
        JoinLobbyGame(*game);
        return;
    }
    // A copy, because the pointer leads into a list row that can be deleted while the prompt is
    // open.
    m_awaitingGame = std::make_unique<CMetaGameInfo>(*game);
    ShowDialog(kJoinPasswordWindow, "HostEditBox");
}

void CMetaserverInterface::JoinWithPassword() {
    if (m_testMode || !m_awaitingGame) {
        // No game waits for a password (offline there is none to join).
        CloseGameDialog();
        return;
    }
    // The server compares the typed text with the game's password when the
    // set-up screen joins; the list shows every password as "*" only.
    std::unique_ptr<CMetaGameInfo> game = std::move(m_awaitingGame);
    // The record was moved out of m_awaitingGame, so pressing join again finds no waiting game and
    // only closes the dialog. The typed text replaces the listed one before JoinLobbyGame copies
    // the record.
    game->SetPassword(GetEditText(kJoinPasswordWindow, "HostEditBox"));
    JoinLobbyGame(*game);
}

void CMetaserverInterface::JoinLobbyGame(const CMetaGameInfo& game) {
    m_host->SetCursor(kBusyCursor);
    Hide();
    // The session gets its own copy, including a password typed at the prompt, since the caller's
    // record may not outlive this call.
    if (m_session) m_session->SetCurrentGame(std::make_unique<CMetaGameInfo>(game));
    const CSessionConfiguration configuration = MakeJoinConfiguration(game, m_host->GetApplicationVersion());
    KT7_LOG(LOG_METASERVER) << "Joining game " << game.GetName() << " at " << game.GetAddress();
    // The last argument is false for joining and true in HostLobbyGame.
    m_host->StoreLaunchRecord(SLaunchRecord(m_userName, configuration, false));
    m_host->SetMultiplayerMode(MULTIPLAYER_MODE_JOIN);
    // No game session is made here, unlike when hosting: the multiplayer menu takes over with the
    // launch record and the mode, so both must be set before it is shown.
    m_host->ShowView(CFrontEnd::VIEW_MULTIPLAYER_MENU);
}
