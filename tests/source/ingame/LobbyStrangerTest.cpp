// A stranger at a running host's in-game lobby, for the whole-program test
// (InGameLobby.sh), which names the lobby's port and a waiting player in
// KT7_STRANGER_PORT and KT7_STRANGER_NAME and runs the disabled case: a raw
// peer bound to 127.0.0.4 joins and says it is that player. The host must
// drop it, and then turn it away as banned.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "commands/RegisterCommands.h"
#include "commands/SetupCommands.h"
#include "core/Blob.h"
#include "ingame/Lobby.h"
#include "ostrevainelib/session/NetworkTestSupport.h"
#include "session/CommandFrame.h"
#include "session/ControlMessage.h"
#include "session/NetworkEndpoint.h"

namespace {

class LobbyStrangerTest : public CNetworkTestBase {
protected:
    void TearDown() override {
        ClearCommands();
        CNetworkTestBase::TearDown();
    }
    // Services the peer until the condition holds; false after the seconds.
    // The host is a windowed game that hears the peer once a frame, which
    // on a loaded machine or under the sanitizers may take a second or more.
    static bool PumpFor(CRawPeer& peer, double seconds, const std::function<bool()>& done) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            peer.Pump();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return done();
    }
};

TEST_F(LobbyStrangerTest, DISABLED_AClaimFromAnotherAddressIsDroppedAndBanned) {
    const char* portText = std::getenv("KT7_STRANGER_PORT");
    const char* name = std::getenv("KT7_STRANGER_NAME");
    ASSERT_TRUE(portText && name) << "KT7_STRANGER_PORT and KT7_STRANGER_NAME name the lobby and the player";
    const auto port = static_cast<uint16_t>(std::atoi(portText));
    RegisterCommands();
    uint32_t from = 0;
    ASSERT_TRUE(ParseDottedAddress("127.0.0.4", from));
    CRawPeer stranger(true, from);
    int32_t machine = 0;
    bool dropped = false;
    stranger.m_onConnect = [&](int32_t peer) { stranger.SendControl(peer, CONTROL_CONNECT_REQUEST, 0); };
    stranger.m_onMessage = [&](int32_t, const SControlMessage& message) {
        if (message.type == CONTROL_MACHINE_ID && machine == 0) machine = static_cast<int32_t>(message.value);
        if (message.type == CONTROL_MACHINE_DROPPED && machine != 0 && static_cast<int32_t>(message.value) == machine)
            dropped = true;
    };
    const int32_t peer = stranger.Host().Connect({LoopbackHost(), port}, 2, 0);
    ASSERT_GE(peer, 0);
    ASSERT_TRUE(PumpFor(stranger, 120.0, [&] { return machine != 0; })) << "the host gave no machine id";
    CPlayerConnected claim(name, machine, true, kIngameLobbyId);
    claim.SetIdentity(1);
    const CBlob frame = EncodeCommandFrame(claim);
    stranger.SendBytes(peer, 0, std::vector<uint8_t>(frame.GetData(), frame.GetData() + frame.GetSize()));
    EXPECT_TRUE(PumpFor(stranger, 120.0, [&] { return dropped || stranger.m_disconnects > 0; }))
        << "the host kept the stranger";
    // Once more from the same address: banned.
    CRawPeer again(true, from);
    again.m_onConnect = [&](int32_t at) { again.SendControl(at, CONTROL_CONNECT_REQUEST, 0); };
    ASSERT_GE(again.Host().Connect({LoopbackHost(), port}, 2, 0), 0);
    EXPECT_TRUE(PumpFor(again, 120.0, [&] { return again.Count(CONTROL_BANNED) > 0; }))
        << "the host let the stranger in again";
}

}  // namespace
