#pragma once
// The multiplayer menu (view 4): host a game under a name, join one by
// address or from the local network's list, or go to the meta server. The
// menu never talks to the network itself: it builds the session a choice
// asks for, hands it to the front end and lets the set-up screen (view 3)
// take over once the game is hosted or joined. A join that fails says why in
// the connection log and leaves an idle local session behind.
#include <cstdint>
#include <string>
#include <vector>

#include "frontend/FrontEndView.h"
#include "gui/Observers.h"
#include "gui/StandardListboxItem.h"
#include "session/Session.h"
#include "session/SessionConfiguration.h"

class CCheckBox;
class CFixedWindow;
class CGui;
class CListboxWidget;

// One game found on the local network: its check box "game" shows the
// game's name; checking selects the row, unchecking deselects it.
class CGameNameMember : public CStandardlistboxItem {
public:
    CGameNameMember(CGui* gui, C2dObject* parent, const CSessionConfiguration& game);
    ~CGameNameMember() override;

    const CSessionConfiguration& GetConfiguration() const { return m_configuration; }
    void OnChecked();
    void OnUnchecked();

private:
    CCheckBox* GetCheckBox() const;

    CCheckBoxObserverGlue<CGameNameMember> m_checkedGlue;
    CCheckBoxObserverGlue<CGameNameMember> m_uncheckedGlue;
    CSessionConfiguration m_configuration;
};

class CMultiplayerMenuView : public CFrontEndView, public CSessionInfoObserver {
public:
    static constexpr const char* kSessionName = "LobbySession";
    static constexpr const char* kScanGameName = "scaning_session";
    // Games of this session type are being set up (the lobby's hosts).
    static constexpr int32_t kSetupSessionType = 6;
    static constexpr int32_t kJoinSessionType = 7;
    static constexpr int32_t kDisconnectMilliseconds = 3000;

    // The windows are the root window's "multiplayer_menu" and
    // "multiplayer_connect_menu" (not owned; null: the steps that need one
    // are skipped); the naming window is made here.
    CMultiplayerMenuView(CFrontEnd* owner, CFixedWindow* menu, CFixedWindow* connect);
    ~CMultiplayerMenuView() override;

    void Show() override;
    void Hide() override;
    void Update() override;
    // Only the running notification moves a join on.
    void OnSessionEvent(int32_t code) override;

    // --- the buttons ---------------------------------------------------------
    void OnHost();
    void OnJoinDirect();
    void OnNamingBack();
    void OnHostOk();
    void OnJoinOk();
    void OnJoin();
    void OnScan();
    void OnBack();
    void OnMetaServer();
    void OnConnectBack();

    // Joins the game of the front end's game info.
    void Connect();
    // An idle local session in place of a network one.
    void ResetSession();

    // The configurations the menu builds.
    static CSessionConfiguration MakeHostConfiguration(const std::string& gameName, const CVersion& version);
    static CSessionConfiguration MakeJoinConfiguration(const std::string& address);
    static CSessionConfiguration MakeScanConfiguration(const CVersion& version);
    // Leading and trailing line feeds, tabs and blanks taken off.
    static std::string TrimAddress(const std::string& text);

    // --- what the tests see --------------------------------------------------
    CFixedWindow* GetMenuWindow() const { return m_menu; }
    CFixedWindow* GetConnectWindow() const { return m_connect; }
    CFixedWindow* GetNamingWindow() const { return m_naming; }
    // The texts of the connection log's rows, in order.
    std::vector<std::string> GetLogTexts() const;

private:
    CSession* GetSession() const;
    // The session replaces the current one (the old one deleted first; null
    // leaves none).
    void MakeCurrent(CSession* session);
    void MakeIdleSession();
    void StopScan();
    void AppendLog(const std::string& key);
    void SetNormalCursor() const;
    std::string GetPlayerName() const;
    CListboxWidget* GetGamesList() const;
    void ObserveButton(CFixedWindow* window, const char* name, CButtonObserver* glue);
    void ForgetButton(CFixedWindow* window, const char* name, CButtonObserver* glue);
    void BindNamingOk(CButtonObserver* glue, const std::string& captionKey);

    CButtonObserverGlue<CMultiplayerMenuView> m_hostOkGlue;
    CButtonObserverGlue<CMultiplayerMenuView> m_namingBackGlue;
    CButtonObserverGlue<CMultiplayerMenuView> m_hostGlue;
    CButtonObserverGlue<CMultiplayerMenuView> m_joinGlue;
    CButtonObserverGlue<CMultiplayerMenuView> m_backGlue;
    CButtonObserverGlue<CMultiplayerMenuView> m_connectBackGlue;
    CButtonObserverGlue<CMultiplayerMenuView> m_scanGlue;
    CButtonObserverGlue<CMultiplayerMenuView> m_joinDirectGlue;
    CButtonObserverGlue<CMultiplayerMenuView> m_joinOkGlue;
    CButtonObserverGlue<CMultiplayerMenuView> m_metaServerGlue;
    CFixedWindow* m_menu;
    CFixedWindow* m_naming = nullptr;
    CFixedWindow* m_connect;
    // Games found that "games" does not show yet.
    std::vector<CSessionConfiguration> m_foundGames;
    bool m_observing = false;
};
