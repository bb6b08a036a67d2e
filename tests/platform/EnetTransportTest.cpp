// The reliable-UDP transport on 127.0.0.1: a host's peer slots, its limit,
// and a packet's way between two hosts on each channel.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/EnetTransport.h"
#include "support/LogCapture.h"

namespace {

// The receive buffer of this process's UDP socket on the port (0 when none).
int ReceiveBufferOfPort(uint16_t port) {
    // Searches the process's own open descriptors, since each name under /proc/self/fd is a
    // descriptor number. The search stops at the first IPv4 datagram socket bound to the port
    // whose buffer size can be read.
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        const int fd = std::atoi(entry.path().filename().c_str());
        sockaddr_in address{};
        socklen_t length = sizeof(address);
        int type = 0;
        socklen_t typeLength = sizeof(type);
        // Files, pipes and the directory handle of this very loop are listed too. getsockopt fails
        // on them, which drops them before their address is asked for.
        if (getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &typeLength) != 0 || type != SOCK_DGRAM) continue;
        // The kernel gives the port in network byte order, so it is swapped before it is compared
        // with the host-order argument.
        if (getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0 || address.sin_family != AF_INET ||
            ntohs(address.sin_port) != port)
            continue;
        int bytes = 0;
        socklen_t bytesLength = sizeof(bytes);
        if (getsockopt(fd, SOL_SOCKET, SO_RCVBUF, &bytes, &bytesLength) == 0) return bytes;
    }
    return 0;
}

// Gives each test its own initialised transport. A failed SetUp keeps the test body from running,
// and hosts held in a test's locals are destroyed before the transport member.
class EnetTransportTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_transport.Initialise()); }
    // Sets no port, so tests read the one in use from GetAddress. The check on the address is an
    // EXPECT because ASSERT cannot be used in a function that returns a value.
    std::unique_ptr<CNetHost> Bound(size_t peers) {
        SNetHostDescription description;
        description.bind = true;
        EXPECT_TRUE(m_transport.ResolveAddress("127.0.0.1", description.address.host));
        description.peerCount = peers;
        return m_transport.CreateHost(description);
    }
    CEnetTransport m_transport;
};

TEST_F(EnetTransportTest, PeerCountAboveTheLimitIsClampedWithALogLine) {
    CLogCapture log;
    auto host = Bound(10000);
    ASSERT_TRUE(host);
    EXPECT_EQ(host->GetPeerCount(), CNetTransport::kMaxPeers);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].text.find("4095"), std::string::npos);
    // A count below the limit is kept as given. The same capture is still listening, so an
    // unchanged total of one line shows that nothing was logged for it.
    auto small = Bound(255);
    EXPECT_EQ(small->GetPeerCount(), 255u);
    EXPECT_EQ(log.Lines().size(), 1u);
}

TEST_F(EnetTransportTest, AHostTakesTheLargestPacketItIsGiven) {
    SNetHostDescription description;
    description.bind = true;
    ASSERT_TRUE(m_transport.ResolveAddress("127.0.0.1", description.address.host));
    description.maximumPacketSize = 4096;
    auto limited = m_transport.CreateHost(description);
    ASSERT_TRUE(limited);
    EXPECT_EQ(limited->GetMaximumPacketSize(), 4096u);
    // Without a limit of its own the transport keeps its default.
    auto plain = Bound(1);
    EXPECT_GT(plain->GetMaximumPacketSize(), 4096u);
}

// A server's one socket hears all its clients: it can ask for a larger
// buffer than the transport's own, as far as the system allows.
TEST_F(EnetTransportTest, AHostGetsTheSocketBufferItAsksFor) {
    // Stays 0 if the limit cannot be read, which leads to the skip below rather than to a false
    // failure.
    long systemLimit = 0;
    std::ifstream("/proc/sys/net/core/rmem_max") >> systemLimit;
    auto plain = Bound(4);
    SNetHostDescription description;
    description.bind = true;
    ASSERT_TRUE(m_transport.ResolveAddress("127.0.0.1", description.address.host));
    description.socketBufferBytes = 2 * 1024 * 1024;
    auto large = m_transport.CreateHost(description);
    ASSERT_TRUE(plain && large);
    const int plainBytes = ReceiveBufferOfPort(plain->GetAddress().port);
    const int largeBytes = ReceiveBufferOfPort(large->GetAddress().port);
    ASSERT_GT(plainBytes, 0);
    // Linux silently cuts a larger request down to this limit. With a limit of 212992, the request
    // for 2097152 would be reported as 425984 and fail the next check. The skip comes after the
    // plain socket was found, so the lookup itself is tested on every system.
    if (systemLimit < 2 * 1024 * 1024) GTEST_SKIP() << "the system caps socket buffers at " << systemLimit;
    // Linux reports twice what was set (the bookkeeping included).
    EXPECT_GE(largeBytes, 2 * 1024 * 1024);
    EXPECT_LT(plainBytes, largeBytes);
}

TEST_F(EnetTransportTest, PacketsArriveOnTheirChannelWithTheSendersAddress) {
    auto server = Bound(4);
    SNetHostDescription unbound;
    unbound.peerCount = 1;
    auto client = m_transport.CreateHost(unbound);
    ASSERT_TRUE(server && client);
    // Connect returns the peer slot at once, before the handshake has run, so the slot is valid
    // while IsPeerConnected is still false.
    const int32_t toServer = client->Connect(server->GetAddress(), 2, 0);
    ASSERT_EQ(toServer, 0);
    EXPECT_FALSE(client->IsPeerConnected(toServer));
    int32_t fromClient = -1;
    std::vector<SNetEvent> got;
    SNetEvent event;
    // Both hosts live on this one thread and are serviced in turn, because the handshake needs
    // each side to answer the other. The bound on rounds turns a lost connection into a failed
    // size check instead of a hang.
    for (int i = 0; i < 500 && got.size() < 2; ++i) {
        if (client->Service(event, 1) > 0 && event.type == NET_EVENT_CONNECT) {
            EXPECT_TRUE(client->Send(toServer, 0, "frame", 5, true));
            EXPECT_TRUE(client->Send(toServer, 1, "ctl", 3, true));
            client->Flush();
        }
        // The event object is shared by both hosts, so its type is read only after a Service call
        // that returned more than 0.
        if (server->Service(event, 1) > 0) {
            if (event.type == NET_EVENT_CONNECT) fromClient = event.peer;
            if (event.type == NET_EVENT_RECEIVE) got.push_back(event);
        }
    }
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].channel, 0);
    EXPECT_EQ(std::string(got[0].packet.begin(), got[0].packet.end()), "frame");
    EXPECT_EQ(got[1].channel, 1);
    EXPECT_EQ(got[1].peer, fromClient);
    EXPECT_TRUE(server->IsPeerConnected(fromClient));
    EXPECT_EQ(server->GetPeerAddress(fromClient).host, server->GetAddress().host);
    // Unknown peers are refused, not a crash.
    EXPECT_FALSE(server->Send(99, 0, "x", 1, true));
    EXPECT_FALSE(server->Send(-1, 0, "x", 1, true));
    EXPECT_EQ(server->GetPeerAddress(99).port, 0);
}

TEST_F(EnetTransportTest, AddressesResolveFromDottedTextAndRefuseNonsense) {
    uint32_t address = 0;
    ASSERT_TRUE(m_transport.ResolveAddress("127.0.0.1", address));
    // The address is held in network byte order, so the first byte in memory is 127 whatever the
    // machine's endianness.
    const auto* bytes = reinterpret_cast<const uint8_t*>(&address);
    EXPECT_EQ(bytes[0], 127);
    EXPECT_EQ(bytes[3], 1);
    EXPECT_FALSE(m_transport.ResolveAddress("", address));
    EXPECT_FALSE(m_transport.ResolveAddress("no such host.invalid", address));
}

}  // namespace
