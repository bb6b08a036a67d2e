#pragma once
// The endpoint of a joining session: it connects to a host, asks for a
// machine id, follows the host's tick, turns the host's control messages into
// session changes, sorts the commands it receives by the session's state and
// sends its own to the host numbered in its own sequence; the host gives
// them their place in the game's order and sends them back.
#include <cstdint>
#include <memory>
#include <string>

#include "session/NetworkEndpoint.h"

class CLanDiscovery;
struct SNetEvent;

class CClientEndpoint final : public CNetworkEndpoint {
public:
    // The host by name or dotted text (resolved now; when it cannot be, the
    // endpoint stays unconnected) and its port; the peer count is not used.
    CClientEndpoint(CSession* session, const std::string& hostAddress, uint16_t port, int32_t peerCount,
                    uint32_t incomingBandwidth, uint32_t outgoingBandwidth);
    // The host's address as the transport reports addresses; it is also the
    // session's remembered host address.
    CClientEndpoint(CSession* session, uint32_t hostAddress, uint16_t port, int32_t peerCount,
                    uint32_t incomingBandwidth, uint32_t outgoingBandwidth);
    ~CClientEndpoint() override;

    void InitialiseTransport() override {}
    // Joins the host: true once the host decided (running, awaiting
    // synchronisation, banned or of another version); the session's state
    // tells which.
    bool Connect(bool reconnect, int32_t argument) override;
    // Says goodbye to the host and waits at most the time for it.
    void Disconnect(int32_t timeoutMilliseconds) override;
    // Asynchronous commands go to the host at once; the others wait for the
    // end of the update, numbered from 2.
    void PostCommand(std::unique_ptr<CCommand> command) override;
    void Update(bool takeover) override;
    // Asks the host for its session type with a version check: 3 a game
    // host, 4 a meta server, 0 when nothing answered.
    int32_t GetSessionType() const override;
    bool IsSentBeforeTick(int32_t tick) const override;
    uint32_t GetAddress() const override { return m_hostAddress; }
    // Stamps and sends the pending commands to the host.
    void SendQueuedCommands() override;

    // Games on the local network (session/Discovery.h); while the step-wise
    // search runs, Update serves only the search.
    void DiscoverGames(std::vector<CSessionConfiguration>& games) override;
    void StartDiscovery() override;
    void StopDiscovery() override;
    const std::vector<CSessionConfiguration>& UpdateDiscovery() override;
    bool IsDiscovering() const override;

    int32_t GetServerPeer() const { return m_serverPeer; }
    uint32_t GetLastTickMessage() const { return m_lastTickMessage; }

private:
    void MakeTransportHost(uint32_t incomingBandwidth, uint32_t outgoingBandwidth);
    void HandleControlMessage(const SNetEvent& event);
    void HandleCommandFrame(const SNetEvent& event);
    // The probe; const to callers, it uses the transport.
    int32_t ProbeSessionType();

    std::string m_hostText;
    uint32_t m_hostAddress = 0;
    bool m_hostResolved = false;
    int32_t m_serverPeer = -1;
    CCommandList m_pendingCommands;
    uint32_t m_identityCounter = 1;
    uint32_t m_lastTickMessage = 0;
    int32_t m_lastSendTick = 0;
    bool m_sentSincePost = true;
    bool m_dropRequested = false;
    // Another machine of the game left during this update (the host's
    // MachineDisconnected): the observers hear it once the update is done.
    bool m_machinesLost = false;
    void TellMachinesLost();
    // When the last update ended (seconds on the waits' clock); negative
    // before Connect.
    double m_updateEndTime = -1.0;
    // Made on the first search.
    CLanDiscovery* Discovery();
    std::unique_ptr<CLanDiscovery> m_discovery;
};
