#pragma once
// The endpoint of a hosting session: the authority of a networked game. It
// admits clients and gives each a machine id, puts every synchronous command
// of every machine into one order by giving it the next identity and relays
// it to all, runs the network tick and tells the clients, refuses banned
// addresses and answers type, version and game-information requests.
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "session/NetworkEndpoint.h"

struct SNetEvent;

// One connected client.
struct SClientRecord {
    uint32_t address = 0;
    uint16_t port = 0;
    // The last identity accepted from it (its own numbering).
    uint32_t lastIdentity = 0;
    int32_t machineId = 0;
};

class CHostEndpoint final : public CNetworkEndpoint {
public:
    // Updates between two tick messages.
    static constexpr int32_t kTickMessageInterval = 10;

    // Binds to the address ("localhost": every local address; otherwise the
    // text is resolved) and port (0: a free one, which GetPort then gives),
    // with room for the peers (at most the transport's limit) and the
    // bandwidths (bytes per second, 0 no limit).
    CHostEndpoint(CSession* session, const std::string& address, uint16_t port, int32_t peerCount,
                  uint32_t incomingBandwidth, uint32_t outgoingBandwidth);
    // Binds to the IPv4 address as the transport reports addresses.
    CHostEndpoint(CSession* session, uint32_t address, uint16_t port, int32_t peerCount, uint32_t incomingBandwidth,
                  uint32_t outgoingBandwidth);
    ~CHostEndpoint() override;

    void InitialiseTransport() override {}
    // True: the host is there.
    bool Connect(bool reconnect, int32_t argument) override;
    // Disconnects every peer.
    void Disconnect(int32_t timeoutMilliseconds) override;
    void PostCommand(std::unique_ptr<CCommand> command) override;
    void Update(bool takeover) override;
    int32_t GetSessionType() const override { return 3; }
    // Tells every machine the machine must leave and disconnects its peer.
    void DropMachine(int32_t machineId) override;
    uint32_t GetMachineAddress(int32_t machineId) const override;
    uint16_t GetMachinePort(int32_t machineId) const override;
    // The machine's own address.
    uint32_t GetAddress() const override;

    // Names the machine that would host after this one.
    void AnnounceSuccessor(int32_t machineId, uint32_t address);
    int32_t GetSuccessorMachineId() const { return m_successorMachineId; }
    const SClientRecord* FindClientRecord(int32_t machineId) const;
    uint32_t GetNextIdentity() const override { return m_identityCounter + 1; }

private:
    void MakeTransportHost(uint32_t address, uint16_t port, int32_t peerCount, uint32_t incomingBandwidth,
                           uint32_t outgoingBandwidth);
    void HandleControlMessage(const SNetEvent& event);
    void HandleCommandFrame(const SNetEvent& event);
    void OnClientConnected(const SNetEvent& event);
    // The game state of each machine connected in the last update, now that
    // the session has executed every command broadcast before it.
    void SendAwaitedGameStates();
    // True when a known client left.
    bool OnClientLeft(const SNetEvent& event);
    // Sends a control message to the event's peer, outside SendMessage.
    bool SendDirect(int32_t peer, uint32_t type, uint32_t value, const void* payload = nullptr, size_t size = 0);

    std::map<int32_t, SClientRecord> m_clientRecords;
    int32_t m_successorMachineId = 0;
    int32_t m_tickMessageCounter = 0;
    CCommandList m_localCopies;
    uint32_t m_identityCounter = 1;
    // Machines that hold their id and wait for the game state.
    std::vector<int32_t> m_awaitingGameState;
};
