#pragma once
// The datagram transport the network endpoints talk through: a host with a
// fixed number of peer slots, connections of numbered channels, reliable and
// unreliable packets, and events taken one at a time by servicing the host.
// The platform implements it and the system object hands it out; a system
// without network hands out none, and a game without network needs none.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// An IPv4 address as the transport reports it (network byte order in the 32
// bits) and a port.
struct SNetAddress {
    uint32_t host = 0;
    uint16_t port = 0;
};

enum ENetworkEventType : int32_t {
    NET_EVENT_NONE = 0,
    NET_EVENT_CONNECT = 1,
    NET_EVENT_DISCONNECT = 2,
    NET_EVENT_RECEIVE = 3,
};

// One serviced event: the peer's slot index, and for a receive the channel
// and the packet's bytes (copied out of the transport's packet, which is
// already released).
struct SNetEvent {
    ENetworkEventType type = NET_EVENT_NONE;
    int32_t peer = -1;
    uint8_t channel = 0;
    // The data word a connect or disconnect carried.
    uint32_t data = 0;
    std::vector<uint8_t> packet;
};

struct SNetHostDescription {
    // Without a bound address the transport picks a local port (a client).
    bool bind = false;
    // Host 0 binds to every local address; port 0 to a free port.
    SNetAddress address;
    // At most CNetTransport::kMaxPeers; more is clamped with a log line.
    size_t peerCount = 1;
    size_t channelLimit = 2;
    // Bytes per second; 0 is no limit.
    uint32_t incomingBandwidth = 0;
    uint32_t outgoingBandwidth = 0;
    // The largest packet the host takes or sends, in bytes; 0 leaves the
    // transport's own limit.
    size_t maximumPacketSize = 0;
    // The socket's receive and send buffers, in bytes (the system may cap
    // them); 0 leaves the transport's own sizes.
    size_t socketBufferBytes = 0;
};

// A transport host: its peers are addressed by slot index.
class CNetHost {
public:
    virtual ~CNetHost() = default;

    // Starts a connection to the address with the channel count; the new
    // peer's index, or -1 when no slot is free or the address is refused.
    virtual int32_t Connect(const SNetAddress& address, size_t channelCount, uint32_t data) = 0;
    // Waits at most the timeout for an event: 1 with the event, 0 when none
    // came, negative on failure.
    virtual int32_t Service(SNetEvent& event, uint32_t timeoutMilliseconds) = 0;
    // Sends what is queued without waiting for a service.
    virtual void Flush() = 0;
    // False when the packet could not be queued for the peer.
    virtual bool Send(int32_t peer, uint8_t channel, const void* data, size_t size, bool reliable) = 0;
    // To every connected peer; failures are not reported.
    virtual void Broadcast(uint8_t channel, const void* data, size_t size, bool reliable) = 0;
    // Asks the peer to disconnect (a disconnect event follows).
    virtual void DisconnectPeer(int32_t peer, uint32_t data) = 0;
    // The same once every packet queued for the peer has gone out.
    virtual void DisconnectPeerLater(int32_t peer, uint32_t data) = 0;
    // Forgets the peer at once, without telling it.
    virtual void ResetPeer(int32_t peer) = 0;

    virtual size_t GetPeerCount() const = 0;
    // The largest packet the host takes, in bytes (0: no limit known).
    virtual size_t GetMaximumPacketSize() const { return 0; }
    // The peer's address and port whatever its state (zero for an unknown index).
    virtual SNetAddress GetPeerAddress(int32_t peer) const = 0;
    virtual bool IsPeerConnected(int32_t peer) const = 0;
    // The bound address with the port actually taken.
    virtual SNetAddress GetAddress() const = 0;
};

class CNetTransport {
public:
    // The most peers one host can hold.
    static constexpr size_t kMaxPeers = 4095;

    virtual ~CNetTransport() = default;

    // Initialises the library and registers one release of it at process
    // exit; false when the library fails to start.
    virtual bool Initialise() = 0;
    // How many times Initialise ran.
    virtual int32_t GetInitialisationCount() const = 0;
    // Null when the host cannot be made (the port is taken, say).
    virtual std::unique_ptr<CNetHost> CreateHost(const SNetHostDescription& description) = 0;
    // A host name (looked up first) or a dotted IPv4 text; false when it
    // cannot be resolved.
    virtual bool ResolveAddress(const std::string& text, uint32_t& address) = 0;
    // The machine's host name; empty when it cannot be found (asked again on
    // the next call).
    virtual std::string GetLocalHostName() = 0;
    // The first IPv4 address of the host name as dotted text; empty when the
    // name does not resolve (asked again on the next call).
    virtual std::string GetLocalAddressText() = 0;
};
