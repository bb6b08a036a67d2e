// Finding games on the local network, with the base "127.0.0." and a
// scripted host on 127.0.0.1 answering the game-information request with
// the status the test gives.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <string>
#include <vector>

#include "NetworkTestSupport.h"
#include "session/ClientEndpoint.h"
#include "session/ControlMessage.h"
#include "session/Discovery.h"
#include "session/Session.h"

namespace {

// Drives one finder session against a scripted host, both on loopback, with a fake clock. SetUp
// makes the host first because the finder needs its port. Pass alternates one finder step with one
// host pump, so requests and answers cross on a single thread; the blocking test needs a second
// thread instead. The scripted answer reads m_status when a request arrives, so a test sets it
// before searching.
class DiscoveryTest : public CNetworkTestBase {
protected:
    void SetUp() override {
        CNetworkTestBase::SetUp();
        m_savedDiscovery = GetDiscoverySettings();
        GetDiscoverySettings().base = "127.0.0.";
        GetDiscoverySettings().serviceMilliseconds = 0;
        // The lambda reads m_now at each call, so time stands still for the finder until Pass
        // moves it.
        GetNetworkSettings().clock = [this] { return m_now; };
        m_host = std::make_unique<CRawPeer>(true);
        m_host->m_onMessage = [this](int32_t peer, const SControlMessage& message) {
            if (message.type != CONTROL_GAME_INFO_REQUEST) return;
            m_host->SendControl(peer, CONTROL_SESSION_TYPE, 3);
            m_host->SendControl(peer, CONTROL_SESSION_STATUS, m_status);
            // The name goes out as eight bare bytes on channel 1, without SendControl; the
            // stepwise test expects them back as the game name.
            m_host->SendBytes(peer, 1, {'G', 'a', 'm', 'e', ' ', 'o', 'n', 'e'});
        };
        m_finder = std::make_unique<CSession>(
            "finder", SESSION_MODE_CLIENT,
            std::make_unique<CClientEndpoint>(nullptr, "127.0.0.1", m_host->Port(), 1, 0, 0));
    }
    void TearDown() override {
        // The finder goes before the host it talks to, and the discovery settings are restored
        // once both are gone.
        m_finder.reset();
        m_host.reset();
        GetDiscoverySettings() = m_savedDiscovery;
        CNetworkTestBase::TearDown();
    }
    CNetworkEndpoint& Finder() { return m_finder->GetEndpoint(); }
    // One whole pass over the 255 addresses, the host served in between,
    // then the pause and the start of the next pass.
    void Pass() {
        for (int step = 0; step < 260; ++step) {
            Finder().UpdateDiscovery();
            m_host->Pump();
        }
        // The extra rounds give answers still under way after the last address time to come in.
        for (int settle = 0; settle < 50; ++settle) {
            Finder().UpdateDiscovery();
            m_host->Pump();
        }
        // After one pass the clock reads 106.0, after two 112.0. Without this jump the pause would
        // not end, as nothing else moves m_now.
        m_now += 6.0;
    }

    double m_now = 100.0;
    uint32_t m_status = 1;
    SDiscoverySettings m_savedDiscovery;
    std::unique_ptr<CRawPeer> m_host;
    std::unique_ptr<CSession> m_finder;
};

struct SDiscoveryStatusCase {
    const char* name;
    uint32_t status;
    bool listedStepwise;
    bool listedBlocking;
};

class DiscoveryStatusTest : public DiscoveryTest, public ::testing::WithParamInterface<SDiscoveryStatusCase> {};

TEST_P(DiscoveryStatusTest, StepwiseListsStatusOneAndTwoOnlyBlockingAnyButZero) {
    m_status = GetParam().status;
    Finder().StartDiscovery();
    Pass();
    Pass();
    // This is a reference to the endpoint's own list, so it is read before StopDiscovery.
    const std::vector<CSessionConfiguration>& found = Finder().UpdateDiscovery();
    ASSERT_EQ(found.size(), GetParam().listedStepwise ? 1u : 0u);
    if (!found.empty()) {
        EXPECT_EQ(found[0].GetGameName(), "Game one");
        EXPECT_EQ(found[0].GetStringAddress(), "127.0.0.1");
        EXPECT_EQ(found[0].GetPort(), m_host->Port());
        EXPECT_EQ(static_cast<uint32_t>(found[0].GetStatus()), GetParam().status);
    }
    Finder().StopDiscovery();
    EXPECT_FALSE(Finder().IsDiscovering());

}

// The blocking search waits on its own: the host answers from a thread of
// its own meanwhile.
TEST_P(DiscoveryStatusTest, BlockingListsAnyStatusButZero) {
    // Set before the thread starts, since the answer handler reads it on that thread.
    m_status = GetParam().status;
    GetDiscoverySettings().serviceMilliseconds = 3;
    std::atomic<bool> searching = true;
    std::thread answering([&] {
        while (searching) m_host->Pump();
    });
    std::vector<CSessionConfiguration> games;
    Finder().DiscoverGames(games);
    // Cleared before the join, or the pumping loop would never end. The join in turn precedes the
    // ASSERT, which returns on failure: destroying a thread that is still joinable ends the
    // program.
    searching = false;
    answering.join();
    ASSERT_EQ(games.size(), GetParam().listedBlocking ? 1u : 0u);
    if (!games.empty()) { EXPECT_EQ(games[0].GetStringAddress(), "127.0.0.1"); }
}

INSTANTIATE_TEST_SUITE_P(Statuses, DiscoveryStatusTest,
                         ::testing::Values(SDiscoveryStatusCase{"Zero", 0, false, false},
                                           SDiscoveryStatusCase{"One", 1, true, true},
                                           SDiscoveryStatusCase{"Two", 2, true, true},
                                           SDiscoveryStatusCase{"Three", 3, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DiscoveryTest, HostThatLeavesIsDroppedAndFoundAgainOnTheNextPass) {
    Finder().StartDiscovery();
    Pass();
    ASSERT_EQ(Finder().UpdateDiscovery().size(), 1u);
    ASSERT_FALSE(m_host->m_connectedPeers.empty());
    m_host->Host().DisconnectPeer(m_host->m_connectedPeers.back(), 0);
    // PumpUntil leaves m_now alone, so the drop has to show without the pause running out.
    ASSERT_TRUE(PumpUntil([&] { m_host->Pump(); Finder().UpdateDiscovery(); },
                          [&] { return Finder().GetAddress() != 0 && Finder().UpdateDiscovery().empty(); }));
    Pass();
    Pass();
    EXPECT_EQ(Finder().UpdateDiscovery().size(), 1u);
}

}  // namespace
