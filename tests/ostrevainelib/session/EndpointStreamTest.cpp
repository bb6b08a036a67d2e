// A peer that never pauses: the client's and the host's update take what has
// arrived and return, rather than serving the stream for as long as it runs.
// The transport is in memory with its own clock in milliseconds: a packet is
// handed out once the clock reaches its arrival, and a service call's wait
// moves the clock on, so the test runs the same on any machine.
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "session/ClientEndpoint.h"
#include "session/ControlMessage.h"
#include "session/HostEndpoint.h"
#include "session/NetworkEndpoint.h"
#include "session/Session.h"
#include "system/NetTransport.h"
#include "system/NullSystem.h"
#include "system/System.h"

namespace {

class CPacedHost final : public CNetHost {
public:
    struct SArrival {
        uint64_t at;
        SNetEvent event;
    };

    int32_t Connect(const SNetAddress&, size_t, uint32_t) override {
        SNetEvent event;
        event.type = NET_EVENT_CONNECT;
        event.peer = 0;
        m_arrivals.push_front({m_now, event});
        return 0;
    }
    int32_t Service(SNetEvent& event, uint32_t timeoutMilliseconds) override {
        if (m_arrivals.empty() || m_arrivals.front().at > m_now + timeoutMilliseconds) {
            m_now += timeoutMilliseconds;
            return 0;
        }
        m_now = std::max(m_now, m_arrivals.front().at);
        event = std::move(m_arrivals.front().event);
        m_arrivals.pop_front();
        return 1;
    }
    void Flush() override {}
    bool Send(int32_t, uint8_t channel, const void* data, size_t size, bool) override {
        const auto* bytes = static_cast<const uint8_t*>(data);
        if (m_onSend) m_onSend(channel, std::vector<uint8_t>(bytes, bytes + size));
        return true;
    }
    void Broadcast(uint8_t channel, const void* data, size_t size, bool reliable) override {
        Send(0, channel, data, size, reliable);
    }
    void DisconnectPeer(int32_t, uint32_t) override {}
    void DisconnectPeerLater(int32_t, uint32_t) override {}
    void ResetPeer(int32_t) override {}
    size_t GetPeerCount() const override { return 4; }
    SNetAddress GetAddress(int32_t peer) const { return {0x0100007Fu, static_cast<uint16_t>(5000 + peer)}; }
    SNetAddress GetPeerAddress(int32_t peer) const override { return GetAddress(peer); }
    bool IsPeerConnected(int32_t peer) const override { return peer == 0; }
    SNetAddress GetAddress() const override { return {0x0100007Fu, 1632}; }

    // A packet from peer 0 arriving the given milliseconds from now.
    void Arrive(uint64_t after, uint8_t channel, std::vector<uint8_t> bytes) {
        SNetEvent event;
        event.type = NET_EVENT_RECEIVE;
        event.peer = 0;
        event.channel = channel;
        event.packet = std::move(bytes);
        m_arrivals.push_back({m_now + after, std::move(event)});
    }
    void ArriveConnect() {
        SNetEvent event;
        event.type = NET_EVENT_CONNECT;
        event.peer = 0;
        m_arrivals.push_back({m_now, event});
    }

    uint64_t m_now = 0;
    std::deque<SArrival> m_arrivals;
    std::function<void(uint8_t channel, const std::vector<uint8_t>& bytes)> m_onSend;
};

class CPacedTransport final : public CNetTransport {
public:
    bool Initialise() override { return true; }
    int32_t GetInitialisationCount() const override { return 0; }
    std::unique_ptr<CNetHost> CreateHost(const SNetHostDescription&) override {
        auto host = std::make_unique<CPacedHost>();
        m_last = host.get();
        return host;
    }
    bool ResolveAddress(const std::string&, uint32_t& address) override {
        address = 0x0100007Fu;
        return true;
    }
    std::string GetLocalHostName() override { return "paced"; }
    std::string GetLocalAddressText() override { return "127.0.0.1"; }
    CPacedHost* m_last = nullptr;
};

class CPacedSystem final : public CNullSystem {
public:
    CNetTransport* GetNetTransport() override { return &m_transport; }
    CPacedTransport m_transport;
};

// A stream far longer than one update may serve: a packet every 5 ms, well
// inside the 35 ms a service call waits.
constexpr uint32_t kStreamPackets = 1000;
constexpr uint64_t kStreamGap = 5;

class EndpointStreamTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto system = std::make_unique<CPacedSystem>();
        m_system = system.get();
        SetSystem(std::move(system));
        m_saved = GetNetworkSettings();
        SNetworkSettings& settings = GetNetworkSettings();
        settings.hostServiceMilliseconds = 35;
        settings.clientServiceMilliseconds = 35;
        settings.sleep = [](int32_t) {};
    }
    void TearDown() override {
        GetNetworkSettings() = m_saved;
        ShutdownSystem();
    }
    CPacedHost& Transport() { return *m_system->m_transport.m_last; }

    CPacedSystem* m_system = nullptr;
    SNetworkSettings m_saved;
};

TEST_F(EndpointStreamTest, AClientsUpdateReturnsWhileItsHostStreamsTicks) {
    auto endpoint = std::make_unique<CClientEndpoint>(nullptr, "127.0.0.1", 1632, 1, 0, 0);
    CSession client("client", SESSION_MODE_CLIENT, std::move(endpoint));
    CPacedHost& host = Transport();
    host.m_onSend = [&host](uint8_t channel, const std::vector<uint8_t>& bytes) {
        SControlMessage message;
        if (channel != 1 || !DecodeControlMessage(bytes.data(), bytes.size(), message) ||
            message.type != CONTROL_CONNECT_REQUEST)
            return;
        host.Arrive(0, 1, EncodeControlMessage(CONTROL_MACHINE_ID, 2));
        host.Arrive(0, 1, EncodeControlMessage(CONTROL_TICK_RESET, 0));
        host.Arrive(0, 1, EncodeControlMessage(CONTROL_GAME_STATE, 0));
    };
    ASSERT_TRUE(client.Connect(0));
    ASSERT_EQ(client.GetState(), SESSION_AWAITING_SYNCHRONISATION);
    client.Synchronise();
    for (uint32_t i = 1; i <= kStreamPackets; ++i)
        host.Arrive(i * kStreamGap, 1, EncodeControlMessage(CONTROL_TICK, i));

    client.Update();
    // The first tick waited for, nothing that had not come yet.
    EXPECT_EQ(client.GetNetworkTick(), 1);
    EXPECT_EQ(host.m_arrivals.size(), kStreamPackets - 1);
    // Ten updates later, ten more.
    for (int i = 0; i < 10; ++i) client.Update();
    EXPECT_EQ(client.GetNetworkTick(), 11);
}

TEST_F(EndpointStreamTest, AHostsUpdateReturnsWhileAClientStreamsMessages) {
    auto endpoint = std::make_unique<CHostEndpoint>(nullptr, "127.0.0.1", 1632, 8, 0, 0);
    CSession host("host", SESSION_MODE_HOST, std::move(endpoint));
    CPacedHost& transport = Transport();
    transport.ArriveConnect();
    transport.Arrive(0, 1, EncodeControlMessage(CONTROL_CONNECT_REQUEST, 0));
    host.Update();
    ASSERT_EQ(host.GetMachines(), std::vector<int32_t>({1, 2}));
    const int32_t tick = host.GetNetworkTick();
    // A client that keeps asking: each answer is harmless, the stream endless.
    for (uint32_t i = 1; i <= kStreamPackets; ++i)
        transport.Arrive(i * kStreamGap, 1, EncodeControlMessage(CONTROL_TICK, i));

    host.Update();
    EXPECT_EQ(host.GetNetworkTick(), tick + 1);
    EXPECT_EQ(transport.m_arrivals.size(), kStreamPackets - 1);
}

}  // namespace
