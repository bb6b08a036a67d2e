#pragma once
// The session: the one door through which commands reach the game. Orders,
// game days and set-up steps are posted here, handed to the endpoint (which
// numbers and sends them) and executed when they come back, on every machine
// in the order of their identities. The session also keeps the set-up
// commands a joining machine replays to catch up, and the machines of a game.
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/Blob.h"
#include "session/CommandRegistry.h"
#include "session/NetworkEndpoint.h"
#include "settings/Version.h"

class CCommand;

enum ESessionState : int32_t {
    SESSION_IDLE = 0,
    SESSION_RUNNING = 4,
    SESSION_CONNECTED = 5,
    SESSION_AWAITING_SYNCHRONISATION = 6,
    SESSION_REFUSED = 7,
    SESSION_DROPPED = 8,
    SESSION_BANNED = 9,
    SESSION_BAD_VERSION = 10,
};

// The modes a session is built in; 3 and above are the meta server's side.
enum ESessionMode : int32_t {
    SESSION_MODE_CLIENT = 0,
    SESSION_MODE_HOST = 1,
    SESSION_MODE_LOCAL = 2,
    SESSION_MODE_META_SERVER = 3,
};

// What observers are told.
enum ESessionEvent : int32_t {
    SESSION_EVENT_RUNNING = 0,
    SESSION_EVENT_REFUSED = 2,
    SESSION_EVENT_SERVER_LOST = 3,
    SESSION_EVENT_CLIENTS_DISCONNECTED = 5,
    SESSION_EVENT_CLIENT_SYNCHRONISED = 6,
    SESSION_EVENT_AWAITING_SYNCHRONISATION = 8,
    SESSION_EVENT_DROPPED = 9,
    SESSION_EVENT_SERVER_LOST_END = 11,
};

class CSessionInfoObserver {
public:
    virtual ~CSessionInfoObserver() = default;
    virtual void OnSessionEvent(int32_t event) = 0;
    virtual void OnApplicationMessage() {}
};

struct SDisconnectedPeer {
    int32_t machineId = 0;
    uint32_t address = 0;
    uint32_t port = 0;
};

class CSession {
public:
    // The most executed identities kept for recognising doubles.
    static constexpr size_t kExecutedIdentityLimit = 100;

    // A session of the mode over the endpoint, which it owns (null for a
    // local session makes a local endpoint). Host and local sessions are the
    // authority and start running; the session is known by its name in the
    // table of named objects.
    // The address is the text the session was given ("NoAdress" without
    // network); it and the endpoint's port describe the session in its
    // configuration.
    CSession(const std::string& name, int32_t mode, std::unique_ptr<CNetworkEndpoint> endpoint,
             const CVersion& version = CVersion(), const std::string& address = "NoAdress");
    // A session as the configuration describes it: its session name, its
    // basic type as the mode (0 a client of the configuration's address and
    // port, 1 a host bound there, 2 local, 3 the meta side), its version; it
    // keeps the configuration as its own and answers those who ask with the
    // configuration's type (the set-up lobby's 6, say).
    explicit CSession(const CSessionConfiguration& configuration);
    virtual ~CSession();
    CSession(const CSession&) = delete;
    CSession& operator=(const CSession&) = delete;

    void AddObserver(CSessionInfoObserver* observer);
    void RemoveObserver(CSessionInfoObserver* observer);

    // Hands the command to the endpoint; it executes when it comes back.
    void PostCommand(std::unique_ptr<CCommand> command);
    // Told of every command posted here before the endpoint takes it (a
    // tool prints its player's orders); null: nobody. Kept by the caller.
    class CPostWatcher {
    public:
        virtual ~CPostWatcher() = default;
        virtual void OnPosted(const CCommand& command) = 0;
    };
    void SetPostWatcher(CPostWatcher* watcher) { m_postWatcher = watcher; }
    // The marked commands (CCommand::SetMarked) posted here, by their tally
    // kind (CCommand::GetTallyKind, as the command was posted):
    // how many were posted, and how many of them failed their validity test,
    // when posted or when their turn to execute came. Counted only where this
    // machine numbers the commands itself (a host or a local game).
    struct SMarkedCount {
        int64_t posted = 0;
        int64_t refused = 0;
    };
    const std::map<int32_t, SMarkedCount>& GetMarkedCounts() const { return m_markedCounts; }
    // One Error line naming the keyword of a command refused by its validity
    // check, wherever it is refused (posting or execution), so that the log
    // lists every order the game turned down exactly once.
    // A marked command's refusal is an AI line instead: "Refused computer
    // order <keyword>".
    static void LogRefusedCommand(const CCommand& command);
    static void LogRefusedCommand(const CCommand& command, bool marked);
    // The Error line of an order the host turns down as it arrives, before
    // it reaches any machine: "Refused order <keyword> from machine <id>:
    // <rule>", once per order (the rule the command's GetRefusalReason, or
    // the relay's own when given).
    static void LogRefusedRelay(const CCommand& command, const std::string& rule = {});
    // Once per frame: the endpoint's update, then the received commands in
    // identity order. False only for a refused session.
    bool Update();
    // Replays the received game state and the early commands of a joining
    // machine, then runs.
    void Synchronise();

    bool Connect(int32_t argument);
    void Disconnect(int32_t milliseconds);
    void DropMachine(int32_t machineId);

    int32_t GetState() const { return m_state; }
    void SetState(int32_t state);
    // The endpoint's answer (a client asks its host).
    int32_t GetSessionType() const;
    // The code this session answers to those who ask: 2 client, 3 host,
    // 4 meta-server side, 5 local.
    int32_t GetSessionTypeCode() const { return m_sessionType; }
    bool IsAuthority() const { return m_authority; }
    const std::string& GetName() const { return m_name; }
    CNetworkEndpoint& GetEndpoint() { return *m_endpoint; }
    bool IsExecuting() const { return m_executing; }

    int32_t GetNetworkTick() const { return m_networkTick; }
    void SetNetworkTick(int32_t tick) { m_networkTick = tick; }
    void AdvanceNetworkTick() { ++m_networkTick; }

    uint32_t GetLastIdentity() const { return m_lastIdentity; }
    const std::deque<uint32_t>& GetExecutedIdentities() const { return m_executedIdentities; }
    // The set-up commands kept for machines that join later.
    CCommandList& GetCommandList() { return m_commandList; }
    // The game state a joining machine received from its host, accounting
    // for the ordered commands up to the identity (0: unknown).
    void SetReceivedGameState(const CBlob& gameState, uint32_t lastIdentity = 0);
    bool HasReceivedGameState() const { return m_hasReceivedGameState; }

    // Machines.
    int32_t GetMachineId() const { return m_localMachineId; }
    void SetMachineId(int32_t machineId);
    int32_t TakeNextMachineId() { return m_nextMachineId++; }
    void AddMachine(int32_t machineId) { m_machines.push_back(machineId); }
    // Takes the machine off the list (into the left machines); the first
    // remaining machine, or 0.
    int32_t RemoveMachine(int32_t machineId);
    const std::vector<int32_t>& GetMachines() const { return m_machines; }
    std::vector<int32_t> TakeLeftMachines();
    void AddDisconnectedPeer(int32_t machineId, uint32_t address, uint32_t port);
    const std::vector<SDisconnectedPeer>& GetDisconnectedPeers() const { return m_disconnectedPeers; }
    // The machines lost since the last take, the list emptied: a later loss
    // tells only its own.
    std::vector<SDisconnectedPeer> TakeDisconnectedPeers();
    void Ban(int32_t machineId);
    bool IsBanned(uint32_t address) const;
    void AddApplicationMessage(const CBlob& payload);
    const std::vector<CBlob>& GetApplicationMessages() const { return m_applicationMessages; }

    // Games on the local network whose type is the filter given at the start.
    void StartDiscovery(int32_t type);
    bool IsDiscovering() const;
    void StopDiscovery();
    std::vector<CSessionConfiguration> GetDiscoveredGames();
    const CSessionConfiguration& GetConfiguration() const { return m_configuration; }

    // Set by a client's endpoint when the connection to its host ends.
    void SetServerLost() { m_serverLost = true; }

    // Kept for the network endpoints: the address a client would turn to
    // (the successor host's), the host a client connected to (-1 before),
    // the last peer a host gave the game state, and the next machine id as a
    // client learns it.
    uint32_t GetRememberedHostAddress() const { return m_rememberedHostAddress; }
    void SetRememberedHostAddress(uint32_t address) { m_rememberedHostAddress = address; }
    int64_t GetServerAddress() const { return m_serverAddress; }
    void SetServerAddress(uint32_t address) { m_serverAddress = address; }
    int32_t GetLastGameStatePeer() const { return m_lastGameStatePeer; }
    void SetLastGameStatePeer(int32_t peer) { m_lastGameStatePeer = peer; }
    void SetNextMachineId(int32_t machineId) { m_nextMachineId = machineId; }
    // Tells the observers of a change the endpoint saw.
    void NotifyObservers(int32_t event) { Notify(event); }

    // The meta-server game this session plays (the lobby client's record of
    // it), owned from then on; the previous one is deleted. Null until set.
    void SetCurrentGame(std::unique_ptr<CPersistent> game) { m_currentGame = std::move(game); }
    CPersistent* GetCurrentGame() const { return m_currentGame.get(); }

    const CVersion& GetVersion() const { return m_version; }
    void SetVersion(const CVersion& version);
    const CVersion& GetRemoteVersion() const { return m_remoteVersion; }
    void SetRemoteVersion(const CVersion& version);

private:
    void Notify(int32_t event);
    // Clears the server-lost flag and tells the observers, when it was set.
    void ReportServerLost();
    // Executes the command when valid; true when it executed.
    bool ExecuteChecked(CCommand& command);
    void RememberExecuted(uint32_t identity);
    bool WasExecuted(uint32_t identity) const;
    void ExecuteOrdered(CCommand& command);
    // Hands the command to the endpoint, counting it when marked.
    void PostToEndpoint(std::unique_ptr<CCommand> command);
    // Whether the command of the identity was a marked one, and then the
    // tally kind it was posted under (forgetting the marked identities
    // before it, which have had their turn).
    bool TakeMarked(uint32_t identity, int32_t& kind);
    // An ordered command refused at its turn: logged, and counted when marked.
    void RefuseOrdered(const CCommand& command);
    // The early asynchronous commands of a joining machine, doubles skipped.
    void ExecuteEarlyAsyncCommands();

    std::vector<CSessionInfoObserver*> m_observers;
    CPostWatcher* m_postWatcher = nullptr;
    int32_t m_discoveryFilter = 0;
    int32_t m_state = SESSION_IDLE;
    int32_t m_sessionType = 0;
    bool m_authority = false;
    std::unique_ptr<CNetworkEndpoint> m_endpoint;
    CCommandList m_batch;
    int32_t m_networkTick = 0;
    std::vector<int32_t> m_machines;
    int32_t m_nextMachineId = 2;
    int32_t m_localMachineId = 1;
    std::vector<int32_t> m_leftMachines;
    std::vector<SDisconnectedPeer> m_disconnectedPeers;
    std::string m_name;
    CCommandList m_commandList;
    std::vector<uint32_t> m_banList;
    std::vector<CBlob> m_applicationMessages;
    CBlob m_receivedGameState;
    uint32_t m_receivedGameStateIdentity = 0;
    bool m_hasReceivedGameState = false;
    CSessionConfiguration m_configuration;
    CVersion m_version;
    CVersion m_remoteVersion;
    std::deque<uint32_t> m_executedIdentities;
    std::map<int32_t, SMarkedCount> m_markedCounts;
    // The identities and tally kinds of the marked commands posted and not
    // yet executed, in posting order: the copy that runs may be rebuilt from
    // a frame, so the kind is the one the posted command named.
    std::deque<std::pair<uint32_t, int32_t>> m_markedPending;
    bool m_executing = false;
    uint32_t m_lastIdentity = 0;
    bool m_serverLost = false;
    uint32_t m_rememberedHostAddress = 0;
    int64_t m_serverAddress = -1;
    int32_t m_lastGameStatePeer = -1;
    std::unique_ptr<CPersistent> m_currentGame;
};

// The session registered under the name, or null.
CSession* FindSession(const std::string& name);
