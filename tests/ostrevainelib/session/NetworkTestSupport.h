#pragma once
// Networked sessions in one process on 127.0.0.1: a system that hands out the
// real datagram transport, short service waits, and a raw transport peer that
// plays a scripted host or client byte by byte. Everything runs on the test's
// thread: the blocking waits of a joining client pump the other side through
// the network settings' sleep and clock hooks.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/EnetTransport.h"
#include "session/ControlMessage.h"
#include "session/NetworkEndpoint.h"
#include "system/NetTransport.h"
#include "system/NullSystem.h"
#include "system/System.h"

class CNetOnlySystem : public CNullSystem {
public:
    CNetTransport* GetNetTransport() override { return &m_transport; }

private:
    CEnetTransport m_transport;
};

// 127.0.0.1 as the transport reports addresses.
inline uint32_t LoopbackHost() {
    uint32_t address = 0;
    GetSystem()->GetNetTransport()->ResolveAddress("127.0.0.1", address);
    return address;
}

struct SRecordedMessage {
    uint32_t type = 0;
    uint32_t value = 0;
    size_t size = 0;
};

// A transport host driven by the test: it records what reaches it.
class CRawPeer {
public:
    // Bound to 127.0.0.1 (or the address given) on a free port (a scripted
    // host, or a client that comes from there), or unbound (a scripted
    // client).
    explicit CRawPeer(bool bound, uint32_t address = 0) {
        SNetHostDescription description;
        description.bind = bound;
        description.address = {address != 0 ? address : LoopbackHost(), 0};
        description.peerCount = 8;
        m_host = GetSystem()->GetNetTransport()->CreateHost(description);
    }
    CNetHost& Host() { return *m_host; }
    uint16_t Port() const { return m_host->GetAddress().port; }

    // Services until nothing is left (a millisecond each), recording events.
    void Pump() {
        SNetEvent event;
        while (m_host->Service(event, 1) > 0) {
            if (event.type == NET_EVENT_CONNECT) {
                m_connectedPeers.push_back(event.peer);
                if (m_onConnect) m_onConnect(event.peer);
            } else if (event.type == NET_EVENT_DISCONNECT) {
                ++m_disconnects;
            } else if (event.type == NET_EVENT_RECEIVE) {
                if (event.channel == 1) {
                    SControlMessage message;
                    if (DecodeControlMessage(event.packet.data(), event.packet.size(), message))
                        m_messages.push_back({message.type, message.value, event.packet.size()});
                    if (m_onMessage) m_onMessage(event.peer, message);
                } else {
                    m_frames.push_back(event.packet);
                }
            }
        }
    }
    void SendControl(int32_t peer, uint32_t type, uint32_t value, const std::vector<uint8_t>& payload = {}) {
        const std::vector<uint8_t> bytes = EncodeControlMessage(type, value, payload.data(), payload.size());
        SendBytes(peer, 1, bytes);
    }
    void SendBytes(int32_t peer, uint8_t channel, const std::vector<uint8_t>& bytes) {
        m_host->Send(peer, channel, bytes.data(), bytes.size(), true);
        m_host->Flush();
    }
    // The types received so far, in order.
    std::vector<uint32_t> Types() const {
        std::vector<uint32_t> types;
        for (const SRecordedMessage& message : m_messages) types.push_back(message.type);
        return types;
    }
    size_t Count(uint32_t type) const {
        size_t count = 0;
        for (const SRecordedMessage& message : m_messages) count += message.type == type ? 1 : 0;
        return count;
    }

    std::vector<SRecordedMessage> m_messages;
    std::vector<std::vector<uint8_t>> m_frames;
    std::vector<int32_t> m_connectedPeers;
    int32_t m_disconnects = 0;
    std::function<void(int32_t peer)> m_onConnect;
    std::function<void(int32_t peer, const SControlMessage& message)> m_onMessage;

private:
    std::unique_ptr<CNetHost> m_host;
};

// Installs the system and short waits for one test; everything back after.
class CNetworkTestBase : public ::testing::Test {
protected:
    void SetUp() override {
        SetSystem(std::make_unique<CNetOnlySystem>());
        m_savedSettings = GetNetworkSettings();
        SNetworkSettings& settings = GetNetworkSettings();
        settings.hostServiceMilliseconds = 1;
        settings.clientServiceMilliseconds = 1;
        settings.probeServiceMilliseconds = 1;
        settings.probeDisconnectMilliseconds = 20;
        settings.connectSleepMilliseconds = 1;
    }
    void TearDown() override {
        GetNetworkSettings() = m_savedSettings;
        ShutdownSystem();
    }
    // While a client blocks in Connect, each of its sleeps runs the step.
    void PumpWhileWaiting(std::function<void()> step) {
        GetNetworkSettings().sleep = [step](int32_t) { step(); };
    }
    // Runs the step until the condition holds or the tries run out.
    static bool PumpUntil(const std::function<void()>& step, const std::function<bool()>& done, int tries = 2000) {
        for (int i = 0; i < tries && !done(); ++i) step();
        return done();
    }

private:
    SNetworkSettings m_savedSettings;
};
