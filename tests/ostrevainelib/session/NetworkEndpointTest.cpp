// What every networked endpoint shares: the control message's header, the
// version and game-state payloads, the transport's initialisation and the
// peer look-ups.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "NetworkTestSupport.h"
#include "SessionTestCommands.h"
#include "core/Blob.h"
#include "session/ClientEndpoint.h"
#include "session/CommandFrame.h"
#include "session/ControlMessage.h"
#include "session/HostEndpoint.h"
#include "session/Session.h"
#include "settings/Version.h"
#include "support/LogCapture.h"

namespace {

TEST(ControlMessage, HeaderIsTwoLittleEndianWordsThenThePayload) {
    // Low bytes come first: type 1 becomes 1 0 0 0 and 0x0100007F becomes 7F 0 0 1. The payload
    // follows without a length of its own, so its size is what remains after the header: 10 - 8 =
    // 2.
    const std::vector<uint8_t> bytes = EncodeControlMessage(CONTROL_SUCCESSOR_ADDRESS, 0x0100007Fu, "ab", 2);
    EXPECT_EQ(bytes, std::vector<uint8_t>({1, 0, 0, 0, 0x7F, 0, 0, 1, 'a', 'b'}));
    SControlMessage message;
    ASSERT_TRUE(DecodeControlMessage(bytes.data(), bytes.size(), message));
    EXPECT_EQ(message.type, 1u);
    EXPECT_EQ(message.value, 0x0100007Fu);
    ASSERT_EQ(message.payloadSize, 2u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(message.payload), 2), "ab");
    // A packet shorter than the header is no message.
    EXPECT_FALSE(DecodeControlMessage(bytes.data(), 7, message));
}

TEST(ControlMessage, VersionBlockReadsBackAndJunkIsRefused) {
    CVersion version("Ostrevaine 1.2");
    // A negative number is included to show that the sign survives the round trip.
    version.SetExecutable(-5);
    version.SetData(123456);
    const CBlob block = WriteVersionBlock(version);
    CVersion read;
    ASSERT_TRUE(ReadVersionBlock(block.GetData(), block.GetSize(), read));
    EXPECT_TRUE(read.Equals(version));
    const std::vector<uint8_t> junk = {15, 0, 2, 0, 'x'};
    EXPECT_FALSE(ReadVersionBlock(junk.data(), junk.size(), read));
    EXPECT_FALSE(ReadVersionBlock(nullptr, 0, read));
    // Half a block is not a version either.
    EXPECT_FALSE(ReadVersionBlock(block.GetData(), block.GetSize() - 2, read));
}

TEST(ControlMessage, GameStateIsTheHeaderAloneForAnEmptyListAndTheListOtherwise) {
    CRegisteredCommands registered;
    CCommandList commands;
    // An empty list adds no payload at all, not even a count of zero.
    EXPECT_EQ(EncodeGameStateMessage(commands).size(), kControlHeaderSize);
    commands.push_back(std::make_unique<CSetupProbeCommand>("first"));
    commands.push_back(std::make_unique<CSetupProbeCommand>("second"));
    const std::vector<uint8_t> message = EncodeGameStateMessage(commands);
    ASSERT_GT(message.size(), kControlHeaderSize);
    CBlob payload;
    // The command list starts right behind the header, so the header is cut off before reading.
    payload.Append(message.data() + kControlHeaderSize, message.size() - kControlHeaderSize);
    CCommandList read;
    ASSERT_EQ(ReadCommandListPayload(payload, "joiner", read), 2u);
    // Checking the second entry shows that the order is kept.
    EXPECT_EQ(static_cast<CProbeCommand&>(*read[1]).m_name, "second");
}

class NetworkEndpointTest : public CNetworkTestBase {};

// Two live endpoints share one initialisation. The end of either one clears the flag even though
// the first is still there, so the next endpoint initialises again: before + 1, then before + 2.
TEST_F(NetworkEndpointTest, TransportIsInitialisedAgainAfterAnEndpointEnds) {
    CNetTransport& transport = *GetSystem()->GetNetTransport();
    const int32_t before = transport.GetInitialisationCount();
    auto first = std::make_unique<CHostEndpoint>(nullptr, "127.0.0.1", 0, 4, 0, 0);
    auto second = std::make_unique<CClientEndpoint>(nullptr, "127.0.0.1", first->GetPort(), 1, 0, 0);
    EXPECT_EQ(transport.GetInitialisationCount(), before + 1);
    EXPECT_TRUE(CNetworkEndpoint::IsTransportInitialised());
    second.reset();
    EXPECT_FALSE(CNetworkEndpoint::IsTransportInitialised());
    auto third = std::make_unique<CClientEndpoint>(nullptr, "127.0.0.1", first->GetPort(), 1, 0, 0);
    EXPECT_EQ(transport.GetInitialisationCount(), before + 2);
}

TEST_F(NetworkEndpointTest, NoTransportWithoutNetwork) {
    // Without a transport the endpoint is still constructed, but it has no transport host and
    // connecting fails instead of crashing.
    ShutdownSystem();  // the null system: no transport
    auto session = std::make_unique<CSession>(
        "lonely", SESSION_MODE_CLIENT, std::make_unique<CClientEndpoint>(nullptr, "127.0.0.1", 1632, 1, 0, 0));
    EXPECT_EQ(session->GetEndpoint().GetTransportHost(), nullptr);
    EXPECT_FALSE(session->Connect(0));
    // A networked system is put back before the test body ends; the session above is destroyed
    // after this, under the new system.
    SetSystem(std::make_unique<CNetOnlySystem>());
}

TEST_F(NetworkEndpointTest, HostOnPortZeroTakesAFreePortAndLocalhostBindsEveryAddress) {
    CHostEndpoint loopback(nullptr, "127.0.0.1", 0, 4, 0, 0);
    ASSERT_NE(loopback.GetTransportHost(), nullptr);
    EXPECT_NE(loopback.GetPort(), 0);
    EXPECT_EQ(loopback.GetTransportHost()->GetAddress().host, LoopbackHost());
    CHostEndpoint everywhere(nullptr, "localhost", 0, 4, 0, 0);
    ASSERT_NE(everywhere.GetTransportHost(), nullptr);
    // Address 0 means every local interface, so "localhost" is not treated like 127.0.0.1.
    EXPECT_EQ(everywhere.GetTransportHost()->GetAddress().host, 0u);
    // The same port twice cannot be hosted.
    CLogCapture log;
    // A port already in use leaves the endpoint without a transport host, which is how a caller
    // can tell that hosting failed.
    CHostEndpoint taken(nullptr, "127.0.0.1", loopback.GetPort(), 4, 0, 0);
    EXPECT_EQ(taken.GetTransportHost(), nullptr);
}

TEST_F(NetworkEndpointTest, ConnectedPeerLookUpPassesOverAPeerStillConnecting) {
    CHostEndpoint host(nullptr, "127.0.0.1", 0, 4, 0, 0);
    CRawPeer silent(true);  // never answers
    CRawPeer raw(false);
    raw.Host().Connect({LoopbackHost(), host.GetPort()}, 2, 0);
    // This attempt goes straight through the transport host to a peer that never answers, so the
    // host holds an entry that stays in the connecting state.
    host.GetTransportHost()->Connect({LoopbackHost(), silent.Port()}, 2, 0);
    // The raw peer reaches the host; the host's own attempt stays connecting.
    ASSERT_TRUE(PumpUntil(
        [&] {
            host.Update(false);
            raw.Pump();
        },
        [&] { return !raw.m_connectedPeers.empty(); }));
    host.Update(false);
    // The same address and port are looked up twice: the connected look-up gives -1, while the
    // plain one finds the entry. That proves the peer is passed over for its state and not because
    // it is absent.
    EXPECT_EQ(host.FindConnectedPeerIndex(LoopbackHost(), silent.Port()), -1);
    EXPECT_GE(host.FindPeerIndex(LoopbackHost(), silent.Port()), 0);
    // A port that no peer uses gives -1 from the plain look-up as well.
    EXPECT_EQ(host.FindPeerIndex(LoopbackHost(), 1), -1);
}

}  // namespace
