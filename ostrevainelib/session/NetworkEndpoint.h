#pragma once
// What every endpoint of a session shares: the lists the session takes its
// commands from, the stamping of posted commands, and the base answers of a
// machine without network. The endpoint numbers the ordered stream; the
// session only checks the order and executes. The networked endpoints reach
// other machines through the system's datagram transport: commands as frames
// on channel 0, control messages on channel 1.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/Blob.h"
#include "session/CommandRegistry.h"
#include "session/SessionConfiguration.h"

class CCommand;
class CNetHost;
class CNetTransport;
class CSession;
struct SNetEvent;

// The network's timings and the session port: set by program options and
// tests, never saved with the user's settings. The endpoints read them when
// they are made and when they wait.
struct SNetworkSettings {
    // The set-up lobby's session port, and the in-game lobby's.
    uint16_t sessionPort = 1632;
    uint16_t lobbyPort = 1633;
    // The local address a joining machine's transport binds to, as the
    // transport reports addresses (network byte order); 0: any (machines
    // on one host tell themselves apart by it).
    uint32_t clientBindAddress = 0;
    // Connect: how long to look for the host, and then to wait for an answer
    // that decides the joining (seconds); the sleep between its steps.
    double connectFindSeconds = 3.0;
    double connectWaitSeconds = 30.0;
    int32_t connectSleepMilliseconds = 35;
    // Each service call of an update.
    uint32_t hostServiceMilliseconds = 15;
    uint32_t clientServiceMilliseconds = 35;
    // The probe of a host's session type: its service calls, how long it
    // waits for an answer, and the wait for the goodbye.
    uint32_t probeServiceMilliseconds = 20;
    double probeSeconds = 5.0;
    uint32_t probeDisconnectMilliseconds = 3000;
    // The blocking waits' clock (seconds, any origin) and sleep; unset, the
    // monotonic clock and a real sleep.
    std::function<double()> clock;
    std::function<void(int32_t milliseconds)> sleep;
};

// The process's network settings.
SNetworkSettings& GetNetworkSettings();
// Four dotted decimal numbers of 0 to 255 as the transport reports
// addresses (the first number in the lowest byte of memory); false, the
// address unchanged, for any other text.
bool ParseDottedAddress(const std::string& text, uint32_t& address);

class CNetworkEndpoint {
public:
    // The address answered for a machine the endpoint does not know.
    static constexpr uint32_t kUnknownAddress = 0xFFFFFFFFu;

    // The transport-initialised flag is tested and, the first time and after
    // every endpoint's end, the system's transport initialised (when the
    // system has one).
    CNetworkEndpoint(CSession* session, uint16_t port);
    // Clears the transport-initialised flag.
    virtual ~CNetworkEndpoint();
    CNetworkEndpoint(const CNetworkEndpoint&) = delete;
    CNetworkEndpoint& operator=(const CNetworkEndpoint&) = delete;

    // The arguments are the transport's; false without one.
    virtual bool Connect(bool reconnect, int32_t argument);
    virtual void Disconnect(int32_t timeoutMilliseconds);
    // Stamps, numbers and sends or queues the command; ownership passes.
    virtual void PostCommand(std::unique_ptr<CCommand> command) = 0;
    // The identity the next ordered command posted here gets; 0 where the
    // endpoint does not number them itself (a client's host does).
    virtual uint32_t GetNextIdentity() const { return 0; }
    // Once per frame, before the session executes what was received.
    virtual void Update(bool takeover) = 0;
    // The type code a session of this endpoint answers to those who ask.
    virtual int32_t GetSessionType() const = 0;
    virtual void DropMachine(int32_t machineId);
    virtual uint32_t GetMachineAddress(int32_t machineId) const;
    virtual uint16_t GetMachinePort(int32_t machineId) const;
    virtual bool IsSentBeforeTick(int32_t tick) const;
    virtual uint32_t GetAddress() const;

    // Looking for games on the local network; without network nothing is
    // found.
    virtual void DiscoverGames(std::vector<CSessionConfiguration>& games);
    virtual void StartDiscovery();
    virtual void StopDiscovery();
    // One step of the search; the games found so far.
    virtual const std::vector<CSessionConfiguration>& UpdateDiscovery();
    virtual bool IsDiscovering() const;
    uint16_t GetPort() const { return m_port; }

    // Received commands, in identity order, ready for the session.
    CCommandList& GetReceivedCommands() { return m_received; }
    void ClearReceivedCommands() { m_received.clear(); }
    // Commands a joining machine keeps aside until it has caught up.
    CCommandList& GetEarlyCommands() { return m_earlyCommands; }
    CCommandList& GetEarlyAsyncCommands() { return m_earlyAsyncCommands; }

    CSession* GetSession() const { return m_session; }
    void SetSession(CSession* session) { m_session = session; }

    // The stamp of a command posted in this network tick: the tick, or 0
    // once the tick no longer fits the 15 bits a stamp keeps.
    static uint16_t TickStampOf(int32_t tick);

    // Initialises the transport when the process-wide flag is clear.
    virtual void InitialiseTransport();
    static bool IsTransportInitialised();

    // A control message (or any bytes) reliably on channel 1: to the peer,
    // or with peer -1 to every connected peer. A failed send to one peer is
    // logged with its address and port.
    void SendMessage(const void* data, size_t length, int32_t peer, bool reliable);
    void SendControlMessage(uint32_t type, uint32_t value, int32_t peer);
    // The session's command list as the game-state message, to the peer,
    // accounting for the ordered commands up to the identity.
    void SendGameState(int32_t peer, uint32_t lastIdentity = 0);
    // Broadcasts the queued frames on channel 0, in order, and forgets them.
    virtual void SendQueuedCommands();

    // The lowest peer index with the address and port, whatever its state
    // (among connected peers only); -1 when none.
    int32_t FindPeerIndex(uint32_t address, uint16_t port) const;
    int32_t FindConnectedPeerIndex(uint32_t address, uint16_t port) const;

    // The machine's name and first IPv4 address (dotted text, and as the
    // transport reports addresses: 0 when not found).
    std::string GetLocalHostName() const;
    std::string GetLocalAddressText() const;
    uint32_t GetLocalAddress() const;

    // Null for an endpoint without transport, or when the host could not be
    // made.
    CNetHost* GetTransportHost() const { return m_transportHost.get(); }
    uint32_t GetServiceTimeout() const { return m_serviceTimeout; }
    // How long an update's first service call waits for an event (0: it
    // only takes what has come, as a screen that polls every frame wants).
    void SetServiceTimeout(uint32_t milliseconds) { m_serviceTimeout = milliseconds; }
    // The frames waiting for the next broadcast.
    const std::vector<CBlob>& GetOutgoingFrames() const { return m_outgoingFrames; }

protected:
    // The tick stamp from the session's network tick.
    void StampTick(CCommand& command) const;
    // A new peer: its machine id is forgotten; "CONNECTION DETECTED".
    virtual void OnConnectionDetected(const SNetEvent& event);
    // The machine id a peer carries while it is a known client; 0 otherwise.
    int32_t GetPeerMachineId(int32_t peer) const;
    void SetPeerMachineId(int32_t peer, int32_t machineId);
    // Sends the bytes reliably on channel 0 to the peer; false on failure.
    bool SendFrame(const CBlob& frame, int32_t peer);
    // The port actually bound (a host asked for port 0 takes a free one).
    void SetPort(uint16_t port) { m_port = port; }
    // The session's name (empty without session).
    const std::string& GetSessionName() const;
    // Seconds on the waits' clock, and a sleep (the network settings').
    static double ReadWaitClock();
    static void SleepFor(int32_t milliseconds);
    // The transport's host address for the text ("localhost": 0, every local
    // address); false when it cannot be resolved (logged).
    bool ResolveHostText(const std::string& text, uint32_t& address) const;

    CCommandList m_received;
    CCommandList m_earlyCommands;
    CCommandList m_earlyAsyncCommands;
    CNetTransport* m_transport = nullptr;
    std::unique_ptr<CNetHost> m_transportHost;
    uint32_t m_serviceTimeout = 15;
    std::vector<CBlob> m_outgoingFrames;

private:
    std::vector<CSessionConfiguration> m_noGames;
    std::vector<int32_t> m_peerMachineIds;
    CSession* m_session;
    uint16_t m_port;
};
