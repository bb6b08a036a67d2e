#include "lobby/MetaserverInterface.h"

#include <utility>

#include "core/Conversions.h"
#include "frontend/FrontEnd.h"
#include "gui/Button.h"
#include "gui/EditBox.h"
#include "gui/FixedWindow.h"
#include "gui/Gui.h"
#include "gui/TextLabel.h"
#include "lobby/ChannelHandler.h"
#include "lobby/LobbyHost.h"
#include "metaserver/MetaGameInfo.h"
#include "metaserver/MetaServerCommands.h"
#include "session/SessionConfiguration.h"
#include "system/Clock.h"
#include "system/Log.h"

namespace {

constexpr int32_t kNormalCursor = 0;
constexpr int32_t kBusyCursor = 1;

constexpr const char* kMainLoginWindow = "MetaseverMainLoginWindow";
constexpr const char* kLoginWindow = "MetaserverLoginWindow";
constexpr const char* kMainWindow = "MetaseverMainWindow";
constexpr const char* kCreateGameWindow = "CreateMetaGameWindow";
constexpr const char* kJoinPasswordWindow = "JoinGamePassword";
constexpr const char* kConnectionFailedWindow = "ConnectionFailedWindow";
constexpr const char* kNetworkInfoWindow = "NetworkInfoWindow";

}  // namespace

// --- the two receivers -----------------------------------------------------------------------------------------

CKT7GameLauncher::CKT7GameLauncher(CMetaserverInterface& screen) : m_screen(&screen) { SetId(kGameLaunchId); }

CKT7GameLauncher::~CKT7GameLauncher() = default;

void CKT7GameLauncher::OnGameAnnounced(const CMetaGameInfo& game) {
    // Hosting the announced game comes with the lobby's games.
    KT7_LOG(LOG_METASERVER) << "Game announced: " << game.GetName();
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
    CreateWindows();
    m_clock = m_host->MakeClock();
    if (m_clock) m_clock->Start();
}

void CMetaserverInterface::CreateWindows() {
    CGui* gui = m_host->GetGui();
    const auto make = [&](const char* type) {
        // The GUI logs a type it lacks; every step passes a missing window over.
        CFixedWindow* window = gui ? gui->CreateWindow(type, m_host->GetScene()) : nullptr;
        m_windows.push_back({type, window});
        return window;
    };
    CFixedWindow* window = make(kMainLoginWindow);
    Bind(window, "BackButton", &m_backGlue);
    if (window) window->Show();

    window = make(kLoginWindow);
    if (window) {
        window->Show();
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
    Bind(window, "OK_Button", &m_backGlue);
}

void CMetaserverInterface::Bind(CFixedWindow* window, const char* button, CButtonObserver* glue) {
    CButton* found = window ? window->GetButton(button) : nullptr;
    if (!found) return;
    found->AddObserver(glue);
    m_bound.push_back({{window, button}, glue});
}

CMetaserverInterface::~CMetaserverInterface() {
    m_channelHandler.reset();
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

double CMetaserverInterface::Now() const { return m_clock ? m_clock->GetTime() : 0.0; }

void CMetaserverInterface::DropSession() {
    if (!m_session) return;
    // The channel lobby speaks through this session.
    m_channelHandler.reset();
    m_host->SetMetaServerSession(nullptr);
    m_session.reset();
}

void CMetaserverInterface::RetireServerHandler() {
    if (!m_serverHandler) return;
    m_serverHandler->Retire();
    m_retired.push_back(std::move(m_serverHandler));
}

void CMetaserverInterface::MakeServerHandler() {
    RetireServerHandler();
    m_serverHandler = std::make_unique<CServerMessagehandler>(*this);
}

void CMetaserverInterface::DropLobby() {
    m_channelHandler.reset();
    RetireServerHandler();
}

// --- the view --------------------------------------------------------------------------------------------------

void CMetaserverInterface::Hide() {
    ShowWindow(kMainLoginWindow, false);
    ShowWindow(kLoginWindow, false);
    ShowWindow(kMainWindow, false);
    if (m_channelHandler) m_channelHandler->Hide();
    ShowWindow(kCreateGameWindow, false);
    ShowWindow(kConnectionFailedWindow, false);
    ShowWindow(kJoinPasswordWindow, false);
}

void CMetaserverInterface::Show() {
    Hide();
    if (m_session && m_loginHandler &&
        (m_loginHandler->GetResult() == CLoginHandler::RESULT_LOGGED_IN || m_testMode)) {
        ShowLobby();
        return;
    }
    ShowWindow(kLoginWindow, true);
    if (CFixedWindow* window = GetWindow(kLoginWindow))
        if (CEditBox* name = window->GetEditBox("LoginNameEditbox")) {
            name->SetText(m_host->GetLastPlayer());
            if (CGui* gui = m_host->GetGui()) gui->SetFocus(name);
        }
    SetResultText("");
}

void CMetaserverInterface::ShowLobby() {
    Hide();
    ShowWindow(kMainWindow, true);
    if (!m_channelHandler && m_loginHandler)
        m_channelHandler = std::make_unique<CChannelHandler>(m_session.get(), *m_host, m_loginHandler->GetCredentials(),
                                                             m_testMode);
    if (m_channelHandler) m_channelHandler->Enter();
}

void CMetaserverInterface::Update() {
    m_retired.clear();
    if (m_testMode || !m_loginHandler || !m_session) return;
    if (m_host->GetCurrentViewIndex() != CFrontEnd::VIEW_META_SERVER) return;
    const double now = Now();
    if (now - m_lastKeepAlive <= kKeepAliveSeconds) return;
    const CLoginCredentials& credentials = *m_loginHandler->GetCredentials();
    m_session->PostCommand(std::make_unique<CKeepAlive>(credentials.userName, credentials.password));
    m_lastKeepAlive = now;
}

// --- login -----------------------------------------------------------------------------------------------------

void CMetaserverInterface::Login() {
    m_host->SetCursor(kBusyCursor);
    CFixedWindow* form = GetWindow(kLoginWindow);
    CEditBox* nameBox = form ? form->GetEditBox("LoginNameEditbox") : nullptr;
    CEditBox* passwordBox = form ? form->GetEditBox("LoginPassEditbox") : nullptr;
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
        m_loginHandler->Login(name, password);
        return;
    }
    DropSession();
    m_session = m_host->MakeClientSession(m_host->GetServerAddress(), m_host->GetServerPort());
    m_host->SetMetaServerSession(m_session.get());
    MakeServerHandler();
    if (m_session->GetSessionType() != 4) {
        SetResultText(LobbyText("MS_CONNECTION_FAILED"));
        m_host->SetCursor(kNormalCursor);
        DropSession();
        return;
    }
    const bool connected = m_session->Connect(0);
    m_session->AddObserver(this);
    if (connected && m_session->GetState() != SESSION_BAD_VERSION) {
        if (m_loginHandler) m_loginHandler->RemoveObserver(this);
        m_loginHandler.reset();
        m_loginHandler = std::make_unique<CLoginHandler>(m_session.get(), testAllowed);
        m_loginHandler->AddObserver(this);
        // The busy cursor stays until the answer.
        m_loginHandler->Login(name, password);
        return;
    }
    if (m_session->GetState() == SESSION_BAD_VERSION)
        SetResultText(LobbyText("MS_BAD_VERSION") + "\n" + m_session->GetRemoteVersion().GetText());
    else
        SetResultText(LobbyText("MS_CONNECTION_FAILED"));
    m_host->SetCursor(kNormalCursor);
}

void CMetaserverInterface::OnLoginResult() {
    const int32_t code = m_loginHandler ? m_loginHandler->GetResult() : CLoginHandler::RESULT_NONE;
    switch (code) {
    case CLoginHandler::RESULT_LOGGED_IN: {
        SetResultText(LobbyText("Login Successfull"));
        ShowWindow(kLoginWindow, false);
        ShowWindow(kMainLoginWindow, false);
        ShowWindow(kMainWindow, true);
        ShowLobby();
        const CLoginCredentials& credentials = *m_loginHandler->GetCredentials();
        m_userName = credentials.userName;
        m_password = credentials.password;
        m_host->SetLastPlayer(m_userName, false);
        m_launcher.reset();
        m_launcher = std::make_unique<CKT7GameLauncher>(*this);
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
    m_host->SetCursor(kNormalCursor);
}

// --- leaving and losing the server -----------------------------------------------------------------------------

void CMetaserverInterface::Back() {
    Hide();
    if (m_session && m_loginHandler && !m_testMode) {
        const CLoginCredentials& credentials = *m_loginHandler->GetCredentials();
        m_session->PostCommand(std::make_unique<CLogout>(credentials.userName, credentials.password));
    }
    if (m_session) {
        m_session->Update();
        DropSession();
    }
    ShowWindow(kNetworkInfoWindow, false);
    m_host->ShowView(CFrontEnd::VIEW_MULTIPLAYER_MENU);
    DropLobby();
}

void CMetaserverInterface::HideConnectionFailed() { ShowWindow(kConnectionFailedWindow, false); }

void CMetaserverInterface::OnServerNotConnected() {
    Hide();
    DropLobby();
    ShowWindow(kLoginWindow, true);
    if (CFixedWindow* window = GetWindow(kLoginWindow))
        if (CEditBox* name = window->GetEditBox("LoginNameEditbox"))
            if (CGui* gui = m_host->GetGui()) gui->SetFocus(name);
    SetResultText(LobbyText("MS_CONNECTION_LOST"));
}

void CMetaserverInterface::OnSessionEvent(int32_t event) {
    if (event == SESSION_EVENT_SERVER_LOST_END) OnServerNotConnected();
}
