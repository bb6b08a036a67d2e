#pragma once
// The waiting room of a networked game launched from the set-up lobby: a
// window over the paused game that lists the human players, shows who is
// still missing, carries chat, lets the host kick a player and start, and
// lets every player leave. The set-up session is closed at the launch, so
// every machine meets again on a session of the lobby's own (the launch
// record's configuration, renamed "ingame_session", on the lobby port): the
// host serves it at once, a joining machine looks for the host every five
// seconds of the lobby's clock until it is connected or banned.
//
// Returning players are known by name (their machines get new ids): each
// arrival, told by the player-connected command on every machine, takes the
// name off the waiting list and gives the player's entry the new machine id.
// The authority alone bans, kicks and posts what follows from a loss or a
// stranger; the other machines only show the lines. The lobby changes the
// game only through the commands it posts and the player entries it is told
// to update; its status lines stay on this machine.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gui/Observers.h"
#include "gui/StandardListboxItem.h"
#include "ingame/Lobby.h"
#include "session/Session.h"
#include "settings/Version.h"

class CChatBuffer;
class CChatMessage;
class CClock;
class CFixedWindow;
class CKT7Idler;
struct SLaunchRecord;
struct SPlayerInfo;
template <class T>
class CChatMessageObserverGlue;

class CGameState;

// On the host while the set-up lobby runs: the address each other player's
// machine has in the set-up session, kept in the record by the player's
// name; a name kept before keeps its address while its machine is gone (the
// joiners close their set-up sessions at the launch, maybe before the host
// does). True when the record changed.
bool KeepPlayerAddresses(SLaunchRecord& record, const CGameState& state, CSession& session);

// One row of the player list ("ingame_multiplayer_entry"): the player's name,
// shield and kick button. The row names its players entry by the player's
// name: the entries' machine ids change as players come back, and a kick
// takes an entry out of the players list.
class CLobbyHumanItem : public CStandardlistboxItem {
public:
    CLobbyHumanItem(CGui* gui, std::string playerName, bool hideKick);

    // The base Show, then the kick button hidden when the row has none.
    void Show() override;

    const std::string& GetPlayerName() const { return m_playerName; }
    bool IsKickHidden() const { return m_hideKick; }
    CButton* GetShield() const;
    CButton* GetKickButton() const;

private:
    std::string m_playerName;
    bool m_hideKick;
};

// What the lobby needs of the game around it; the in-game screen fills it.
struct SIngameLobbyServices {
    // The version every lobby session is given (the application's).
    CVersion version;
    // A session as the configuration describes it (CSession's own when
    // unset).
    std::function<std::unique_ptr<CSession>(const CSessionConfiguration&)> makeSession;
    // The session becomes the screen's current one and the game's, which
    // own it from then on (the one it replaces is deleted).
    std::function<void(std::unique_ptr<CSession>)> installSession;
    // The back button: the game is left for the front end.
    std::function<void()> leave;
    // The lobby clock (one of the system's when null).
    std::unique_ptr<CClock> clock;
};

class CIngameLobby : public CIngameLobbyInterface, public CSessionInfoObserver {
public:
    // The seconds of the lobby clock between two looks for the host.
    static constexpr double kLookSeconds = 5.0;
    // The chat log keeps this many rows; older ones go first.
    static constexpr size_t kChatRowLimit = 100;
    static constexpr const char* kSessionName = "ingame_session";

    // The window is made hidden (Show shows it); the launch record is the
    // screen's copy, which the lobby renames and re-ports, and outlives the
    // lobby, as the chat buffer does. The host's session serves at once.
    CIngameLobby(CKT7Idler& screen, SLaunchRecord& launch, CChatBuffer& chat, SIngameLobbyServices services);
    ~CIngameLobby() override;
    CIngameLobby(const CIngameLobby&) = delete;
    CIngameLobby& operator=(const CIngameLobby&) = delete;

    void Show();
    void Hide();
    // Every frame: the look for the host (a joining machine not yet
    // connected), the bans of refused claims (the host), the start button.
    void Update();
    // The game started: the lobby hears neither the chat nor its session.
    void Close();
    bool IsClosed() const { return m_closed; }

    // SESSION_EVENT_CLIENTS_DISCONNECTED, SESSION_EVENT_SERVER_LOST and
    // SESSION_EVENT_DROPPED; any other event is passed over.
    void OnSessionEvent(int32_t event) override;

    void OnPlayerArrived(const std::string& name, int32_t machineId) override;
    void OnPlayerLeft(const std::string& name, int32_t machineId) override;
    bool IsClaimAllowed(const std::string& name, int32_t senderMachineId) override;

    // The kick: the row goes and the player leaves the game, banned from
    // this session; the computer takes the country. The authority's alone.
    void RemovePlayer(const std::string& name);
    void OnKick(CButton& button);
    void OnStart();
    void OnBack();
    void OnChat(const CChatMessage& message);
    void OnChatEntered();
    // One localised status line in the chat log, on this machine only.
    void PostLine(const char* key);

    CFixedWindow* GetWindow() const { return m_window; }
    // The lobby session: the one looked for or served (null never, once
    // made).
    CSession* GetSession() const { return m_session; }
    bool IsConnected() const { return m_connected; }
    const std::vector<std::string>& GetWaitingList() const { return m_waiting; }
    std::vector<CLobbyHumanItem*> GetRows() const;
    // The chat log's row texts, in order.
    std::vector<std::string> GetChatRows() const;

private:
    bool IsAuthority() const;
    int32_t OwnMachineId() const;
    // The local player's name, " session id is " and this machine's id.
    std::string LocalLine() const;
    CLobbyHumanItem* FindRow(const std::string& name) const;
    void RemoveWaiting(const std::string& name);
    // A new lobby session of the record's configuration, heard by the lobby.
    void MakeSession();
    // The lobby session becomes the screen's current one.
    void InstallSession();
    // The session the lobby is registered with, while it exists.
    CSession* LiveSession() const;
    void LookForHost();
    void UpdateStartButton();
    void BanAndKick(int32_t machineId);
    void Bind(const char* name, CButtonObserverGlue<CIngameLobby>& glue);
    void Unbind(const char* name, CButtonObserverGlue<CIngameLobby>& glue);

    CKT7Idler& m_screen;
    SLaunchRecord& m_launch;
    CChatBuffer& m_chat;
    SIngameLobbyServices m_services;
    CFixedWindow* m_window = nullptr;
    std::unique_ptr<CChatMessageObserverGlue<CIngameLobby>> m_chatGlue;
    std::unique_ptr<CTextBufferObserverGlue<CIngameLobby>> m_chatEntryGlue;
    std::unique_ptr<CButtonObserverGlue<CIngameLobby>> m_kickGlue;
    std::unique_ptr<CButtonObserverGlue<CIngameLobby>> m_startGlue;
    std::unique_ptr<CButtonObserverGlue<CIngameLobby>> m_backGlue;
    std::vector<std::string> m_waiting;
    std::unique_ptr<CClock> m_clock;
    // The lobby session: owned here until it becomes the screen's current
    // one, then the game's.
    std::unique_ptr<CSession> m_ownedSession;
    CSession* m_session = nullptr;
    bool m_connected = false;
    bool m_closed = false;
    bool m_chatHeard = false;
    bool m_sessionHeard = false;
    // Machines whose claim the authority refused, banned and kicked at the
    // next update (not while the session reads their packets).
    std::vector<int32_t> m_refusedMachines;
    // Kicked rows, hidden and out of the list, deleted at the next update.
    std::vector<std::unique_ptr<CLobbyHumanItem>> m_removedRows;
};
