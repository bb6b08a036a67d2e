// The meta server's side on 127.0.0.1: what a newcomer is told, the command
// packets kept byte for byte, its own commands without identity, and the
// session type a probe reads.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "NetworkTestSupport.h"
#include "SessionTestCommands.h"
#include "session/ClientEndpoint.h"
#include "session/CommandFrame.h"
#include "session/ControlMessage.h"
#include "session/MetaServerEndpoint.h"
#include "session/Session.h"

namespace {

class MetaServerEndpointTest : public CNetworkTestBase {
protected:
    void SetUp() override {
        CNetworkTestBase::SetUp();
        m_registered = std::make_unique<CRegisteredCommands>();
        auto endpoint = std::make_unique<CMetaServerEndpoint>(nullptr, "127.0.0.1", 0, 16);
        // The pointer is taken before ownership moves into the session, and is valid only until
        // m_meta is reset.
        m_endpoint = endpoint.get();
        m_meta = std::make_unique<CSession>("meta", SESSION_MODE_META_SERVER, std::move(endpoint));
        ASSERT_TRUE(m_meta->Connect(0));
    }
    void TearDown() override {
        // The session goes first, while the registered commands and the network set-up of the base
        // class still exist.
        m_meta.reset();
        m_registered.reset();
        CNetworkTestBase::TearDown();
    }
    // A scripted lobby client that has asked to join.
    std::unique_ptr<CRawPeer> JoinRawClient() {
        auto raw = std::make_unique<CRawPeer>(false);
        const int32_t peer = raw->Host().Connect({LoopbackHost(), m_endpoint->GetPort()}, 2, 0);
        // The capture binds the peer object itself, not the local unique_ptr, which is gone once
        // this function returns while the callback lives on inside the peer.
        raw->m_onConnect = [&raw = *raw](int32_t connected) { raw.SendControl(connected, CONTROL_CONNECT_REQUEST, 0); };
        EXPECT_GE(peer, 0);
        // Both ends run on this thread, so each round must serve both. The game state is the last
        // message a newcomer is sent, so its arrival means the join is complete.
        EXPECT_TRUE(PumpUntil([&] { raw->Pump(); m_meta->Update(); }, [&] { return raw->Count(CONTROL_GAME_STATE) > 0; }));
        return raw;
    }

    std::unique_ptr<CRegisteredCommands> m_registered;
    CMetaServerEndpoint* m_endpoint = nullptr;
    std::unique_ptr<CSession> m_meta;
};

TEST_F(MetaServerEndpointTest, NewcomerGetsOnlyItsMachineIdAndTheGameState) {
    auto first = JoinRawClient();
    auto second = JoinRawClient();
    // The extra rounds let any unwanted message arrive, such as news of the second client reaching
    // the first, before the exact lists are compared.
    for (int i = 0; i < 20; ++i) {
        first->Pump();
        second->Pump();
        m_meta->Update();
    }
    EXPECT_EQ(first->Types(), std::vector<uint32_t>({CONTROL_MACHINE_ID, CONTROL_GAME_STATE}));
    EXPECT_EQ(second->Types(), std::vector<uint32_t>({CONTROL_MACHINE_ID, CONTROL_GAME_STATE}));
    // Clients are numbered from 2 in the order they join.
    EXPECT_EQ(first->m_messages[0].value, 2u);
    EXPECT_EQ(second->m_messages[0].value, 3u);
    ASSERT_NE(m_endpoint->FindClientRecord(3), nullptr);
    EXPECT_EQ(m_endpoint->GetMachineAddress(3), LoopbackHost());
}

// One packet is a proper command frame and the other is not; both must land in the raw inbox
// unchanged and in order, which shows that no decoding or filtering takes place.
TEST_F(MetaServerEndpointTest, CommandPacketsStayUndecodedByteForByte) {
    auto raw = JoinRawClient();
    const CBlob frame = EncodeCommandFrame(CProbeCommand(KW_NAME, "login"));
    const std::vector<uint8_t> valid(frame.GetData(), frame.GetData() + frame.GetSize());
    const std::vector<uint8_t> garbage = {0xFF, 0x00, 0x7B, 0x01, 0x02};
    raw->SendBytes(0, 0, valid);
    raw->SendBytes(0, 0, garbage);
    ASSERT_TRUE(PumpUntil([&] { raw->Pump(); m_meta->Update(); }, [&] { return m_endpoint->GetRawInbox().size() == 2; }));
    const auto& inbox = m_endpoint->GetRawInbox();
    EXPECT_EQ(std::vector<uint8_t>(inbox[0].bytes.GetData(), inbox[0].bytes.GetData() + inbox[0].bytes.GetSize()), valid);
    EXPECT_EQ(std::vector<uint8_t>(inbox[1].bytes.GetData(), inbox[1].bytes.GetData() + inbox[1].bytes.GetSize()),
              garbage);
    EXPECT_EQ(inbox[0].address, LoopbackHost());
    ASSERT_NE(m_endpoint->FindClientRecord(2), nullptr);
    // The sender's port is matched against the record for machine 2, the first and only client
    // here.
    EXPECT_EQ(inbox[0].port, m_endpoint->FindClientRecord(2)->port);
    EXPECT_EQ(inbox[0].sessionName, "meta");
    // Nothing of it reached the session.
    EXPECT_TRUE(ProbeJournal().empty());
}

// A command posted by the meta server both runs in its own session and goes out to the clients. It
// takes no number in either place, so the journal and the decoded broadcast both show 0.
TEST_F(MetaServerEndpointTest, OwnCommandsCarryIdentityZeroHereAndInTheBroadcast) {
    auto raw = JoinRawClient();
    m_meta->PostCommand(std::make_unique<CProbeCommand>(KW_NAME, "motd"));
    ASSERT_TRUE(PumpUntil([&] { m_meta->Update(); raw->Pump(); }, [&] { return !raw->m_frames.empty(); }));
    EXPECT_EQ(ProbeJournal(), std::vector<std::string>({"motd:0"}));
    auto broadcast = DecodeCommandFrame(raw->m_frames[0].data(), raw->m_frames[0].size(), "test");
    ASSERT_NE(broadcast, nullptr);
    EXPECT_EQ(broadcast->GetIdentity(), 0u);
}

TEST_F(MetaServerEndpointTest, ProbeReadsTypeFour) {
    // The probe waits on this same thread, so the server could not answer by itself. Updating it
    // whenever the clock is read lets the reply come during the wait; the clock must therefore be
    // in place before the client is built.
    GetNetworkSettings().clock = [&] {
        m_meta->Update();
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    };
    CSession client("probe", SESSION_MODE_CLIENT,
                    std::make_unique<CClientEndpoint>(nullptr, "127.0.0.1", m_endpoint->GetPort(), 1, 0, 0));
    EXPECT_EQ(client.GetSessionType(), 4);
}

TEST_F(MetaServerEndpointTest, PeerCountIsClampedToTheTransportsLimit) {
    // The peer count comes from the settings, but port 0 is passed, so the configured port 1636 is
    // checked as a value and not bound.
    CMetaServerEndpoint large(nullptr, "127.0.0.1", 0, GetMetaServerSettings().peerCount);
    EXPECT_EQ(large.GetPeerCount(), 4095);
    EXPECT_EQ(GetMetaServerSettings().port, 1636);
}

}  // namespace
