#pragma once
// The meta-server screen (view 5): the login to the lobby server over a
// client session, then the lobby with its chat channels and their users and
// the list of open games. From the lobby the player announces a game and
// hosts it once the server confirms it (the set-up screen, view 3), or joins
// a listed game (the multiplayer menu, view 4, connects), asked for its
// password when it has one. The screen owns every object of the lobby client
// (the session, the login, channel and server-message handlers, the game
// list, the game launcher), sends the keep-alive while it is current, reacts
// to "notconnected" and to the lost connection, and logs out when the player
// goes back. The meta-server session stays open while a lobby game is set up.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "frontend/FrontEndView.h"
#include "gui/Observers.h"
#include "lobby/LoginHandler.h"
#include "metaserver/ClientInterfaces.h"
#include "session/Session.h"

class CChannelHandler;
class CClock;
class CFixedWindow;
class CGameList;
class CLobbyHost;
class CMetaGameInfo;
class CMetaserverInterface;
class CSessionConfiguration;

// The receiver of "announcedone": the screen hosts the confirmed game.
class CKT7GameLauncher : public CGameLaunchInterface {
public:
    explicit CKT7GameLauncher(CMetaserverInterface& screen);
    ~CKT7GameLauncher() override;
    void OnGameAnnounced(const CMetaGameInfo& game) override;

private:
    CMetaserverInterface* m_screen;
};

// The receiver of "notconnected" and "motd".
class CServerMessagehandler : public CServerInterface {
public:
    explicit CServerMessagehandler(CMetaserverInterface& screen);
    ~CServerMessagehandler() override;
    // The screen retires this very handler: it returns at once after.
    void OnNotConnected() override;
    void OnMessageOfTheDay(const std::string& text) override;
    // Out of the id registry and deaf to later messages; freed later.
    void Retire();

private:
    CMetaserverInterface* m_screen;
};

class CMetaserverInterface : public CLoginObserver, public CSessionInfoObserver, public CFrontEndView {
public:
    // A keep-alive goes after more than so many seconds of the screen clock.
    static constexpr double kKeepAliveSeconds = 10.0;
    // The offline test login's user name.
    static constexpr const char* kTestUserName = "TEST";
    static constexpr const char* kClientSessionName = "METASERVER_CLIENTSESSION";
    static constexpr const char* kTestSessionName = "MetaDummy";

    // The program's screen, over the front end.
    explicit CMetaserverInterface(CFrontEnd* owner);
    // Any host (tests); the screen keeps it.
    CMetaserverInterface(CFrontEnd* owner, std::unique_ptr<CLobbyHost> host);
    ~CMetaserverInterface() override;

    // --- the view ----------------------------------------------------------
    void Activate() override {}
    // The lobby when logged in, else the login form with the last player.
    void Show() override;
    void Hide() override;
    // The keep-alive; handlers retired last frame freed.
    void Update() override;

    // --- the observers -------------------------------------------------------
    void OnLoginResult() override;
    // 11 (the connection lost): as "notconnected".
    void OnSessionEvent(int32_t event) override;

    // --- the buttons ---------------------------------------------------------
    void Login();
    void Back();
    void HideConnectionFailed();
    // The create-game dialog over the hidden lobby, its name proposed.
    void OpenCreateGame();
    // Either dialog's back: the lobby again (the default channel joined).
    void CloseGameDialog();
    // "announce" of a new game; the dialog stays until "announcedone".
    void AnnounceGame();
    // The password prompt's join: the game kept for it, with the typed text
    // as its password (the server decides), is joined.
    void JoinWithPassword();

    // --- lobby games ---------------------------------------------------------
    // "announcedone": the game hosted in the set-up screen.
    void HostLobbyGame(const CMetaGameInfo& game);
    // The game list's join (no game in test mode): a game without a password
    // is joined at once, any other asks for it; the screen keeps a copy.
    void RequestJoinGame(const CMetaGameInfo* game);
    // The game handed to the multiplayer menu, which connects.
    void JoinLobbyGame(const CMetaGameInfo& game);
    // The set-up lobby's session of a joined game (a hosted one is the
    // multiplayer menu's host configuration).
    static CSessionConfiguration MakeJoinConfiguration(const CMetaGameInfo& game, const CVersion& version);

    void ShowLobby();
    void OnServerNotConnected();

    // --- what the tests and the driver see ----------------------------------
    CSession* GetSession() const { return m_session.get(); }
    CLoginHandler* GetLoginHandler() const { return m_loginHandler.get(); }
    CChannelHandler* GetChannelHandler() const { return m_channelHandler.get(); }
    CGameList* GetGameList() const { return m_gameList.get(); }
    // The game the password prompt is open for (its own copy), or null.
    const CMetaGameInfo* GetAwaitingGame() const { return m_awaitingGame.get(); }
    CServerMessagehandler* GetServerMessageHandler() const { return m_serverHandler.get(); }
    CKT7GameLauncher* GetLauncher() const { return m_launcher.get(); }
    bool IsTestMode() const { return m_testMode; }
    double GetLastKeepAlive() const { return m_lastKeepAlive; }
    const std::string& GetUserName() const { return m_userName; }
    const std::string& GetPassword() const { return m_password; }
    CFixedWindow* GetWindow(const std::string& type) const;
    std::string GetResultText() const;
    CLobbyHost& GetHost() const { return *m_host; }

private:
    struct SWindow {
        std::string type;
        CFixedWindow* window = nullptr;
    };
    void CreateWindows();
    void Bind(CFixedWindow* window, const char* button, CButtonObserver* glue);
    void ShowWindow(const char* type, bool shown) const;
    // The dialog shown over the others, its edit box taking the keys.
    void ShowDialog(const char* type, const char* editBox);
    std::string GetEditText(const char* window, const char* name) const;
    void SetResultText(const std::string& text) const;
    // The session dropped from the application and deleted.
    void DropSession();
    // The channel lobby and the server-message handler discarded.
    void DropLobby();
    void RetireServerHandler();
    void MakeServerHandler();
    double Now() const;

    std::unique_ptr<CLobbyHost> m_host;
    CButtonObserverGlue<CMetaserverInterface> m_backGlue;
    CButtonObserverGlue<CMetaserverInterface> m_loginGlue;
    CButtonObserverGlue<CMetaserverInterface> m_startGlue;
    CButtonObserverGlue<CMetaserverInterface> m_createGlue;
    CButtonObserverGlue<CMetaserverInterface> m_failedOkGlue;
    CButtonObserverGlue<CMetaserverInterface> m_dialogBackGlue;
    CButtonObserverGlue<CMetaserverInterface> m_joinGlue;
    std::vector<SWindow> m_windows;
    // The buttons the glues were registered with, unregistered at the end.
    std::vector<std::pair<std::pair<CFixedWindow*, std::string>, CButtonObserver*>> m_bound;
    std::unique_ptr<CSession> m_session;
    std::unique_ptr<CLoginHandler> m_loginHandler;
    std::unique_ptr<CChannelHandler> m_channelHandler;
    std::unique_ptr<CGameList> m_gameList;
    // A copy: the list's row it came from goes with the next refresh.
    std::unique_ptr<CMetaGameInfo> m_awaitingGame;
    std::unique_ptr<CKT7GameLauncher> m_launcher;
    bool m_testMode = false;
    // 0 until a login succeeds.
    double m_lastKeepAlive = 0.0;
    std::unique_ptr<CClock> m_clock;
    std::unique_ptr<CServerMessagehandler> m_serverHandler;
    // Handlers that retired during their own call, freed at the next Update.
    std::vector<std::unique_ptr<CServerMessagehandler>> m_retired;
    std::string m_userName;
    std::string m_password;
};
