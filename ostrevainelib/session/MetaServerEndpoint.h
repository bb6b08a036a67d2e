#pragma once
// The endpoint of the meta server's own side: the lobby server that many
// players' lobby clients connect to. It admits clients as a host does
// (machine ids, bans, type and version answers, the session's command list
// for newcomers) but neither numbers nor relays nor decodes what they send:
// each command packet is kept undecoded, byte for byte, for the meta server
// to process. It runs no tick and tells clients nothing about each other.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/Blob.h"
#include "session/HostEndpoint.h"
#include "session/NetworkEndpoint.h"

struct SNetEvent;

// A command packet as it came: the sender's address and port, the bytes and
// the name of the session that received it.
struct SReceivedPacket {
    uint32_t address = 0;
    uint16_t port = 0;
    CBlob bytes;
    std::string sessionName;
};

// The meta side's settings; never written to the settings file.
struct SMetaServerSettings {
    uint16_t port = 1636;
    // The peers the meta side asks for; more than the transport holds is
    // clamped (logged).
    int32_t peerCount = 10000;
    // The largest message a client may send, in bytes: the meta server
    // refuses larger ones, and its transport host takes no larger packet.
    size_t maxMessageBytes = 1048576;
};
SMetaServerSettings& GetMetaServerSettings();

class CMetaServerEndpoint final : public CNetworkEndpoint {
public:
    // Binds to the address ("localhost": every local address; otherwise the
    // text is resolved) and port (0: a free one, which GetPort then gives).
    CMetaServerEndpoint(CSession* session, const std::string& address, uint16_t port, int32_t peerCount);
    ~CMetaServerEndpoint() override;

    void InitialiseTransport() override {}
    // Runs the session; true.
    bool Connect(bool reconnect, int32_t argument) override;
    // Synchronous commands execute here (identity 0) and go to every client;
    // asynchronous ones go to their target only.
    void PostCommand(std::unique_ptr<CCommand> command) override;
    void Update(bool takeover) override;
    int32_t GetSessionType() const override { return 4; }
    uint32_t GetMachineAddress(int32_t machineId) const override;

    // The command packets received, oldest first; the meta server takes them.
    std::vector<SReceivedPacket>& GetRawInbox() { return m_rawInbox; }
    const SClientRecord* FindClientRecord(int32_t machineId) const;
    // The peers the transport host was made with.
    int32_t GetPeerCount() const { return m_peerCount; }

private:
    void HandleControlMessage(const SNetEvent& event);
    void OnClientConnected(const SNetEvent& event);
    bool OnClientLeft(const SNetEvent& event);
    bool SendDirect(int32_t peer, uint32_t type, uint32_t value, const void* payload = nullptr, size_t size = 0);

    // The peer a client's address reaches: a reply finds it without a walk
    // over every peer slot of the transport (thousands of them).
    int32_t FindClientPeer(uint32_t host, uint16_t port) const;
    static uint64_t AddressKey(uint32_t host, uint16_t port) { return (uint64_t(host) << 16) | port; }

    std::map<int32_t, SClientRecord> m_clientRecords;
    std::map<uint64_t, int32_t> m_peerByAddress;
    std::vector<SReceivedPacket> m_rawInbox;
    int32_t m_peerCount = 0;
};
