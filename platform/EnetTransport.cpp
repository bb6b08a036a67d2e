/*
 * Carries the network transport over ENet. The transport creates hosts, each owning one ENetHost,
 * and callers name peers by their index in that host's peer array, so no ENet pointer leaves this
 * code. Outgoing data is copied into ENet packets, and Service turns incoming ENet events into the
 * program's own. Initialise has to succeed before hosts are created. The local host name and
 * address are looked up on demand and cached once found.
 */
#include "platform/EnetTransport.h"

#include <arpa/inet.h>
#include <enet/enet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "system/Log.h"

namespace {

void ReleaseEnetAtExit() { enet_deinitialize(); }

class CEnetHost final : public CNetHost {
public:
    explicit CEnetHost(ENetHost* host) : m_host(host) {}
    ~CEnetHost() override { enet_host_destroy(m_host); }
    CEnetHost(const CEnetHost&) = delete;
    CEnetHost& operator=(const CEnetHost&) = delete;

    int32_t Connect(const SNetAddress& address, size_t channelCount, uint32_t data) override {
        ENetAddress target;
        target.host = address.host;
        target.port = address.port;
        ENetPeer* peer = enet_host_connect(m_host, &target, channelCount, data);
        // Pointer subtraction gives the peer's index: the third entry of the array becomes 2. ENet
        // returns null when no peer slot is free, which becomes -1.
        return peer ? static_cast<int32_t>(peer - m_host->peers) : -1;
    }

    int32_t Service(SNetEvent& event, uint32_t timeoutMilliseconds) override {
        ENetEvent raw;
        const int result = enet_host_service(m_host, &raw, timeoutMilliseconds);
        // Reset before the result is tested, so a timeout (0) or an error (negative) leaves no
        // data from an earlier event.
        event = SNetEvent();
        if (result <= 0) return result;
        event.peer = raw.peer ? static_cast<int32_t>(raw.peer - m_host->peers) : -1;
        event.channel = raw.channelID;
        event.data = raw.data;
        switch (raw.type) {
        case ENET_EVENT_TYPE_CONNECT:
            event.type = NET_EVENT_CONNECT;
            break;
        case ENET_EVENT_TYPE_DISCONNECT:
            event.type = NET_EVENT_DISCONNECT;
            break;
        case ENET_EVENT_TYPE_RECEIVE:
            event.type = NET_EVENT_RECEIVE;
            if (raw.packet) {
                // The bytes are copied because a received packet belongs to the receiver, which
                // must destroy it; the event then owns its data independently of ENet.
                event.packet.assign(raw.packet->data, raw.packet->data + raw.packet->dataLength);
                enet_packet_destroy(raw.packet);
            }
            break;
        default:
            event.type = NET_EVENT_NONE;
            break;
        }
        return 1;
    }

    void Flush() override { enet_host_flush(m_host); }

    bool Send(int32_t peer, uint8_t channel, const void* data, size_t size, bool reliable) override {
        ENetPeer* target = PeerAt(peer);
        if (!target) return false;
        ENetPacket* packet = enet_packet_create(data, size, reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
        if (!packet) return false;
        // ENet takes over the packet only when the send is accepted; after a refusal it is still
        // ours and would leak if not destroyed here.
        if (enet_peer_send(target, channel, packet) < 0) {
            enet_packet_destroy(packet);
            return false;
        }
        return true;
    }

    void Broadcast(uint8_t channel, const void* data, size_t size, bool reliable) override {
        ENetPacket* packet = enet_packet_create(data, size, reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
        // No destroy is needed here: ENet frees a broadcast packet itself, even when no connected
        // peer took it.
        if (packet) enet_host_broadcast(m_host, channel, packet);
    }

    void DisconnectPeer(int32_t peer, uint32_t data) override {
        if (ENetPeer* target = PeerAt(peer)) enet_peer_disconnect(target, data);
    }

    void DisconnectPeerLater(int32_t peer, uint32_t data) override {
        // Unlike DisconnectPeer, this lets ENet deliver the packets already queued for the peer
        // before it disconnects.
        if (ENetPeer* target = PeerAt(peer)) enet_peer_disconnect_later(target, data);
    }

    void ResetPeer(int32_t peer) override {
        // Drops the connection at once without notifying the other side, and ENet raises no
        // disconnect event for it here.
        if (ENetPeer* target = PeerAt(peer)) enet_peer_reset(target);
    }

    size_t GetPeerCount() const override { return m_host->peerCount; }
    size_t GetMaximumPacketSize() const override { return m_host->maximumPacketSize; }

    SNetAddress GetPeerAddress(int32_t peer) const override {
        const ENetPeer* target = PeerAt(peer);
        if (!target) return {};
        return {target->address.host, target->address.port};
    }

    bool IsPeerConnected(int32_t peer) const override {
        const ENetPeer* target = PeerAt(peer);
        return target && target->state == ENET_PEER_STATE_CONNECTED;
    }

    SNetAddress GetAddress() const override { return {m_host->address.host, m_host->address.port}; }

private:
    ENetPeer* PeerAt(int32_t peer) const {
        // Valid indices run from 0 to peerCount - 1. An index in range may still name an
        // unconnected slot, so callers that need a live connection check the state.
        if (peer < 0 || static_cast<size_t>(peer) >= m_host->peerCount) return nullptr;
        return &m_host->peers[peer];
    }

    ENetHost* m_host;
};

}  // namespace

bool CEnetTransport::Initialise() {
    ++m_initialisations;
    const bool started = enet_initialize() == 0;
    // One release per initialisation, when the process ends.
    std::atexit(ReleaseEnetAtExit);
    return started;
}

std::unique_ptr<CNetHost> CEnetTransport::CreateHost(const SNetHostDescription& description) {
    // A request for 0 peers still gets one slot, and one above kMaxPeers is logged and cut down to
    // it.
    size_t peers = description.peerCount == 0 ? 1 : description.peerCount;
    if (peers > kMaxPeers) {
        KT7_LOG(LOG_MESSAGING_DEBUG) << "A host takes at most " << kMaxPeers << " peers: " << peers << " asked, "
                                     << kMaxPeers << " made";
        peers = kMaxPeers;
    }
    ENetAddress address;
    address.host = description.address.host;
    address.port = description.address.port;
    // A null address makes ENet create a host that is not bound to a given port, as suits one that
    // only connects out.
    ENetHost* host = enet_host_create(description.bind ? &address : nullptr, peers, description.channelLimit,
                                      description.incomingBandwidth, description.outgoingBandwidth);
    if (!host) return nullptr;
    // Zero keeps the limit ENet set when it created the host.
    if (description.maximumPacketSize != 0) host->maximumPacketSize = description.maximumPacketSize;
    if (description.socketBufferBytes != 0) {
        // Capped at 2^30 so that the size_t value fits the int the socket option takes.
        const int bytes = static_cast<int>(std::min<size_t>(description.socketBufferBytes, 1u << 30));
        enet_socket_set_option(host->socket, ENET_SOCKOPT_RCVBUF, bytes);
        enet_socket_set_option(host->socket, ENET_SOCKOPT_SNDBUF, bytes);
    }
    return std::make_unique<CEnetHost>(host);
}

bool CEnetTransport::ResolveAddress(const std::string& text, uint32_t& address) {
    ENetAddress resolved;
    resolved.host = 0;
    resolved.port = 0;
    // The output address is written only on success; empty text fails without a lookup.
    if (text.empty() || enet_address_set_host(&resolved, text.c_str()) != 0) return false;
    address = resolved.host;
    return true;
}

std::string CEnetTransport::GetLocalHostName() {
    if (m_localHostName.empty()) {
        char name[256] = {};
        // At most 255 bytes are written into the zeroed 256, so the name always ends in a null.
        if (gethostname(name, 255) == 0) m_localHostName = name;
    }
    return m_localHostName;
}

std::string CEnetTransport::GetLocalAddressText() {
    if (m_localAddressText.empty()) {
        const std::string name = GetLocalHostName();
        // Nothing is cached on failure, so the next call tries again.
        if (name.empty()) return m_localAddressText;
        addrinfo hints;
        std::memset(&hints, 0, sizeof hints);
        // Restricting the lookup to IPv4 is what makes the sockaddr_in cast below valid. Only the
        // first address found is used.
        hints.ai_family = AF_INET;
        addrinfo* found = nullptr;
        if (getaddrinfo(name.c_str(), nullptr, &hints, &found) == 0 && found) {
            char text[INET_ADDRSTRLEN] = {};
            const auto* ipv4 = reinterpret_cast<const sockaddr_in*>(found->ai_addr);
            if (inet_ntop(AF_INET, &ipv4->sin_addr, text, sizeof text)) m_localAddressText = text;
        }
        if (found) freeaddrinfo(found);
    }
    return m_localAddressText;
}
