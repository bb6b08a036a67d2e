/*
 * Runs fuzz input through a host session and a client session over a transport that lives in
 * memory, and builds seed inputs for both targets. A CNetFuzzScope installs the fake system,
 * transport, clock and command kinds, so it has to exist before a session is made and outlive it.
 * The input is split into packets, queued as transport events on a CNetFuzzHost, and consumed when
 * the session's updates service that host. What the session sends is recorded there, and the run
 * functions check it, or the session's final state, against fixed expectations. An empty string
 * means that the checks held; any other string names the one that failed.
 */
#include "fuzz/lib/NetworkHarness.h"

#include <deque>
#include <functional>
#include <memory>
#include <typeinfo>

#include "core/Blob.h"
#include "data/Keywords.h"
#include "data/Reader.h"
#include "data/Writer.h"
#include "session/ClientEndpoint.h"
#include "session/Command.h"
#include "session/CommandFrame.h"
#include "session/CommandRegistry.h"
#include "session/ControlMessage.h"
#include "session/HostEndpoint.h"
#include "session/Session.h"
#include "settings/Version.h"
#include "system/NetTransport.h"
#include "system/NullSystem.h"
#include "system/System.h"

namespace {

// The size of m_connected and the bound that peer indices are checked against; the harness itself
// uses just peers 0 and 1.
constexpr size_t kNetFuzzPeers = 4;
// The events a packet's first byte names.
constexpr uint8_t kNetFuzzStrangerBit = 0x01;
constexpr uint8_t kNetFuzzDisconnectBit = 0x80;

// An ordered command with a value and a text.
class CNetFuzzOrder : public CCommand {
public:
    CNetFuzzOrder() : CCommand(KW_RANGE) {}
    void WriteMembers(CWriter& writer) const override {
        CCommand::WriteMembers(writer);
        writer.WriteInt(KW_VALUE, m_value);
        writer.WriteString(KW_NAME, m_name);
    }
    // Keys other than the two written here go on to the base class, so that the members from
    // CCommand::WriteMembers are read back as well.
    void ReadToken(CReader& reader, int32_t keyId) override {
        if (keyId == KW_VALUE) {
            reader.ReadInt(m_value);
        } else if (keyId == KW_NAME) {
            reader.ReadString(m_name);
        } else {
            CCommand::ReadToken(reader, keyId);
        }
    }
    // Odd values count as setup commands. Comparing with 0 rather than 1 matters for negative
    // numbers: -3 % 2 is -1 in C++, which still counts as odd.
    bool IsSetupCommand() const override { return m_value % 2 != 0; }
    std::unique_ptr<CCommand> CloneCommand(const std::string&) const override {
        return std::make_unique<CNetFuzzOrder>(*this);
    }
    int32_t m_value = 0;
    std::string m_name;
};

// An asynchronous kind.
class CNetFuzzNotice : public CCommand {
public:
    // The second argument is what sets this kind apart from the order; RunNetFuzzHost fails if a
    // command with an asynchronous target turns up among the relayed frames.
    CNetFuzzNotice() : CCommand(KW_VALUE, true) {}
    std::unique_ptr<CCommand> CloneCommand(const std::string&) const override {
        return std::make_unique<CNetFuzzNotice>(*this);
    }
};

// Can be called again for every run: a kind is registered only if its key has no prototype or has
// one of another class. The typeid test looks at the object behind the pointer, so a different
// command under the same key is noticed.
void RegisterNetFuzzCommands() {
    const CCommand* order = FindCommandPrototype(KW_RANGE);
    if (!order || typeid(*order) != typeid(CNetFuzzOrder)) RegisterCommand(std::make_unique<CNetFuzzOrder>());
    const CCommand* notice = FindCommandPrototype(KW_VALUE);
    if (!notice || typeid(*notice) != typeid(CNetFuzzNotice)) RegisterCommand(std::make_unique<CNetFuzzNotice>());
}

// A transport host in memory: the events it hands out are queued by the
// harness, and what it sends is kept.
class CNetFuzzHost final : public CNetHost {
public:
    struct SSent {
        int32_t peer;
        uint8_t channel;
        std::vector<uint8_t> bytes;
    };

    // The connect event goes to the front, ahead of anything queued earlier, so the session learns
    // of peer 0 before it sees a packet from it. The return value is that peer's index.
    int32_t Connect(const SNetAddress&, size_t, uint32_t) override {
        SNetEvent event;
        event.type = NET_EVENT_CONNECT;
        event.peer = 0;
        m_connected[0] = true;
        m_events.push_front(event);
        return 0;
    }
    // Hands out one event per call and returns 0 at once when none is left, without waiting for
    // the timeout. The connected flag changes when an event is delivered, not when it is queued,
    // so packets queued ahead of a disconnect still arrive from a connected peer.
    int32_t Service(SNetEvent& event, uint32_t) override {
        if (m_events.empty()) return 0;
        event = std::move(m_events.front());
        m_events.pop_front();
        if (event.type == NET_EVENT_CONNECT && event.peer >= 0) m_connected[static_cast<size_t>(event.peer)] = true;
        if (event.type == NET_EVENT_DISCONNECT && event.peer >= 0) m_connected[static_cast<size_t>(event.peer)] = false;
        return 1;
    }
    void Flush() override {}
    // The bytes are copied because the caller's buffer need not outlast the call. The callback
    // gets a reference into m_sent, so it must not send in turn: growing the vector could move the
    // element it is still reading.
    bool Send(int32_t peer, uint8_t channel, const void* data, size_t size, bool) override {
        if (peer < 0 || static_cast<size_t>(peer) >= kNetFuzzPeers) return false;
        const auto* bytes = static_cast<const uint8_t*>(data);
        m_sent.push_back({peer, channel, std::vector<uint8_t>(bytes, bytes + size)});
        if (m_onSend) m_onSend(m_sent.back());
        return true;
    }
    // A broadcast is recorded once, as a send to peer 0. One entry per peer would show the same
    // command identity twice and break the step-by-one check in RunNetFuzzHost.
    void Broadcast(uint8_t channel, const void* data, size_t size, bool reliable) override { Send(0, channel, data, size, reliable); }
    // Requests to disconnect have no effect here; a peer's flag is cleared by a delivered
    // disconnect event or by ResetPeer.
    void DisconnectPeer(int32_t, uint32_t) override {}
    void DisconnectPeerLater(int32_t, uint32_t) override {}
    void ResetPeer(int32_t peer) override {
        if (peer >= 0 && static_cast<size_t>(peer) < kNetFuzzPeers) m_connected[static_cast<size_t>(peer)] = false;
    }
    size_t GetPeerCount() const override { return kNetFuzzPeers; }
    // The port tells the peers apart, since they share one address: peer 0 has port 5000 and peer
    // 1 has 5001. A peer out of range gets an empty address.
    SNetAddress GetPeerAddress(int32_t peer) const override {
        if (peer < 0 || static_cast<size_t>(peer) >= kNetFuzzPeers) return {};
        return {0x0100007Fu, static_cast<uint16_t>(5000 + peer)};
    }
    bool IsPeerConnected(int32_t peer) const override {
        return peer >= 0 && static_cast<size_t>(peer) < kNetFuzzPeers && m_connected[static_cast<size_t>(peer)];
    }
    SNetAddress GetAddress() const override { return {0x0100007Fu, 1632}; }

    void Queue(SNetEvent event) { m_events.push_back(std::move(event)); }
    void QueueReceive(int32_t peer, uint8_t channel, std::vector<uint8_t> bytes) {
        SNetEvent event;
        event.type = NET_EVENT_RECEIVE;
        event.peer = peer;
        event.channel = channel;
        event.packet = std::move(bytes);
        Queue(std::move(event));
    }

    // A deque, because Connect adds at the front while the harness adds at the back.
    std::deque<SNetEvent> m_events;
    std::vector<SSent> m_sent;
    bool m_connected[kNetFuzzPeers] = {};
    std::function<void(const SSent&)> m_onSend;
};

class CNetFuzzTransport final : public CNetTransport {
public:
    bool Initialise() override { return true; }
    int32_t GetInitialisationCount() const override { return 0; }
    std::unique_ptr<CNetHost> CreateHost(const SNetHostDescription&) override {
        auto host = std::make_unique<CNetFuzzHost>();
        // Borrowed: the caller owns the host, so this pointer holds only as long as the session
        // side keeps it, and a later CreateHost replaces it.
        m_last = host.get();
        return host;
    }
    bool ResolveAddress(const std::string&, uint32_t& address) override {
        address = 0x0100007Fu;
        return true;
    }
    std::string GetLocalHostName() override { return "fuzz"; }
    std::string GetLocalAddressText() override { return "127.0.0.1"; }
    CNetFuzzHost* m_last = nullptr;
};

class CNetFuzzSystem final : public CNullSystem {
public:
    CNetTransport* GetNetTransport() override { return &m_transport; }
    CNetFuzzTransport m_transport;
};

// The fuzz system and quick waits for one run; the previous settings after.
class CNetFuzzScope {
public:
    // The settings are copied in the initialiser list, before the body changes them, so that the
    // destructor can put them back.
    CNetFuzzScope() : m_saved(GetNetworkSettings()) {
        auto system = std::make_unique<CNetFuzzSystem>();
        m_system = system.get();
        SetSystem(std::move(system));
        SNetworkSettings& settings = GetNetworkSettings();
        // Every reading moves time on by 1.0, the first one giving 1.0. Together with the empty
        // sleep, a wait that watches this clock runs out after a number of readings instead of in
        // real time.
        settings.clock = [this] { return m_now += 1.0; };
        settings.sleep = [](int32_t) {};
        RegisterNetFuzzCommands();
    }
    ~CNetFuzzScope() {
        // Putting the saved settings back also drops the clock that points into this object.
        GetNetworkSettings() = m_saved;
        ShutdownSystem();
    }
    // Not copyable, because the installed clock holds this object's address and a copy would
    // restore the settings a second time.
    CNetFuzzScope(const CNetFuzzScope&) = delete;
    CNetFuzzScope& operator=(const CNetFuzzScope&) = delete;
    CNetFuzzTransport& Transport() { return m_system->m_transport; }

private:
    SNetworkSettings m_saved;
    // Borrowed from the system that SetSystem took over; it stays valid until that system is shut
    // down or replaced.
    CNetFuzzSystem* m_system = nullptr;
    double m_now = 0.0;
};

struct SNetFuzzPacket {
    uint8_t source;
    std::vector<uint8_t> bytes;
};

// Turns any input into packets without rejecting it. A length beyond the end is cut to what is
// left: 02 03 AA BB gives source 2 with the two bytes AA BB. A single byte left at the end is
// dropped, and a length of 0 gives an empty packet.
std::vector<SNetFuzzPacket> SplitNetFuzzInput(const uint8_t* data, size_t size) {
    std::vector<SNetFuzzPacket> packets;
    size_t at = 0;
    while (at + 2 <= size) {
        const uint8_t source = data[at];
        const size_t length = data[at + 1];
        at += 2;
        const size_t taken = length < size - at ? length : size - at;
        packets.push_back({source, std::vector<uint8_t>(data + at, data + at + taken)});
        at += taken;
    }
    return packets;
}

// Queues the packets (a stranger's only when asked) on the host.
void QueueNetFuzzPackets(CNetFuzzHost& host, const std::vector<SNetFuzzPacket>& packets, bool strangers) {
    for (const SNetFuzzPacket& packet : packets) {
        const int32_t peer = (packet.source & kNetFuzzStrangerBit) ? 1 : 0;
        // Leaving peer 1 out here gives the comparison run the same packets from peer 0 in the
        // same order.
        if (peer == 1 && !strangers) continue;
        // The disconnect bit wins over the channel bits, and the packet's bytes are ignored: 0x81
        // means that the stranger leaves, whatever follows it.
        if (packet.source & kNetFuzzDisconnectBit) {
            SNetEvent event;
            event.type = NET_EVENT_DISCONNECT;
            event.peer = peer;
            host.Queue(std::move(event));
            continue;
        }
        // The shift drops the stranger bit and the remainder picks the channel: 0x02 gives channel
        // 1, 0x04 gives 2, and 0x06 gives 3 % 3, which is channel 0 again.
        host.QueueReceive(peer, static_cast<uint8_t>((packet.source >> 1) % 3), packet.bytes);
    }
}

std::string RunNetFuzzHost(const std::vector<SNetFuzzPacket>& packets) {
    CNetFuzzScope scope;
    auto endpoint = std::make_unique<CHostEndpoint>(nullptr, "127.0.0.1", 1632, 8, 0, 0);
    CSession host("fuzz_host", SESSION_MODE_HOST, std::move(endpoint));
    // Set while the endpoint and session were being built, so it can be read only after them.
    CNetFuzzHost* transport = scope.Transport().m_last;
    if (!transport) return "the host made no transport host";
    SNetEvent connect;
    connect.type = NET_EVENT_CONNECT;
    connect.peer = 0;
    transport->Queue(connect);
    // Peer 0 connects and asks to join, while peer 1 below just connects. That makes peer 1 the
    // stranger, and the machines must then be 1 for the host and 2 for peer 0.
    transport->QueueReceive(0, 1, EncodeControlMessage(CONTROL_CONNECT_REQUEST, 0));
    connect.peer = 1;
    transport->Queue(connect);
    host.Update();
    if (host.GetMachines() != std::vector<int32_t>({1, 2})) return "the first client did not join as machine 2";
    // Forget what the join itself sent, so that the checks below see just the answers to the fuzz
    // packets.
    transport->m_sent.clear();
    QueueNetFuzzPackets(*transport, packets, true);
    for (int i = 0; i < 3; ++i) host.Update();
    // One update for the join and three for the packets make 4, whatever the packets contained.
    if (host.GetNetworkTick() != 4) return "the host's tick did not grow by one per update";
    if (host.GetMachines().empty() || host.GetMachines().front() != 1) return "the host left its own machine list";
    // Every relayed command: a client's machine (never the authority's, never
    // none), identities in the game's order.
    uint32_t identity = 1;
    // The count starts at 1, so the first relayed command must have identity 2, the next 3, and so
    // on; a gap, a repeat or a swap fails.
    for (const CNetFuzzHost::SSent& sent : transport->m_sent) {
        // Command frames travel on channel 0; control messages on other channels are not part of
        // this check.
        if (sent.channel != 0) continue;
        std::unique_ptr<CCommand> command = DecodeCommandFrame(sent.bytes.data(), sent.bytes.size(), "relay");
        if (!command) return "the host relayed a frame it cannot read";
        // Machine 1 is the host, so anything below 2 means that the sender's machine was not
        // filled in.
        if (command->GetMachineId() < 2) return "a relayed command does not carry its sender's machine";
        if (command->IsTargetAsynchronous()) return "an asynchronous command was relayed to all";
        if (command->GetIdentity() != identity + 1) return "a relayed command skipped the game's order";
        identity = command->GetIdentity();
    }
    return "";
}

struct SNetFuzzClientEnd {
    int32_t state = 0;
    int32_t tick = 0;
    int32_t machine = 0;
    std::vector<int32_t> machines;
    uint32_t lastIdentity = 0;
    // The defaulted comparison covers each member, so a field added here is compared too, but
    // RunNetFuzzClient has to fill it in.
    bool operator==(const SNetFuzzClientEnd&) const = default;
};

// A client joined to the in-memory host, which answers its request with
// machine id 2 and the game state (none: the header alone).
bool JoinNetFuzzClient(CNetFuzzScope& scope, std::unique_ptr<CSession>& client, const std::vector<uint8_t>& gameState) {
    auto endpoint = std::make_unique<CClientEndpoint>(nullptr, "127.0.0.1", 1632, 1, 0, 0);
    client = std::make_unique<CSession>("fuzz_client", SESSION_MODE_CLIENT, std::move(endpoint));
    CNetFuzzHost* transport = scope.Transport().m_last;
    if (!transport) return false;
    // Installed before Connect, because the request is answered from inside Send while Connect is
    // still running. The game state is captured by value, since this callback stays in the host
    // after the function returns. Sends other than a connect request get no answer.
    transport->m_onSend = [transport, gameState](const CNetFuzzHost::SSent& sent) {
        SControlMessage message;
        if (sent.channel != 1 || !DecodeControlMessage(sent.bytes.data(), sent.bytes.size(), message) ||
            message.type != CONTROL_CONNECT_REQUEST)
            return;
        // The answers are queued in the order the client is to read them: its own machine id, the
        // connected machines 1 and 2, the tick, and the game state last.
        transport->QueueReceive(0, 1, EncodeControlMessage(CONTROL_MACHINE_ID, 2));
        transport->QueueReceive(0, 1, EncodeControlMessage(CONTROL_MACHINE_CONNECTED, 1));
        transport->QueueReceive(0, 1, EncodeControlMessage(CONTROL_MACHINE_CONNECTED, 2));
        transport->QueueReceive(0, 1, EncodeControlMessage(CONTROL_TICK_RESET, 5));
        transport->QueueReceive(0, 1, EncodeControlMessage(CONTROL_GAME_STATE, 0, gameState.data(), gameState.size()));
    };
    // The join counts only if the client holds the game state and waits for Synchronise, which is
    // left to the caller.
    return client->Connect(0) && client->GetState() == SESSION_AWAITING_SYNCHRONISATION;
}

std::string RunNetFuzzClient(const std::vector<SNetFuzzPacket>& packets, bool strangers, SNetFuzzClientEnd& end) {
    CNetFuzzScope scope;
    std::unique_ptr<CSession> client;
    if (!JoinNetFuzzClient(scope, client, {})) return "the client did not join the in-memory host";
    CNetFuzzHost* transport = scope.Transport().m_last;
    SNetEvent stranger;
    stranger.type = NET_EVENT_CONNECT;
    stranger.peer = 1;
    // The stranger's connect event is part of what the comparison run leaves out, so the two runs
    // differ in nothing but peer 1's events.
    if (strangers) transport->Queue(stranger);
    QueueNetFuzzPackets(*transport, packets, strangers);
    for (int i = 0; i < 3; ++i) {
        client->Update();
        // Tested after each update, because the state depends on the packets just read;
        // Synchronise is called only while the client waits for it.
        if (client->GetState() == SESSION_AWAITING_SYNCHRONISATION) client->Synchronise();
    }
    // Filled only when the join worked; on failure the caller gets the message and must not use
    // the snapshot.
    end.state = client->GetState();
    end.tick = client->GetNetworkTick();
    end.machine = client->GetMachineId();
    end.machines = client->GetMachines();
    end.lastIdentity = client->GetLastIdentity();
    return "";
}

std::string NetFuzzBlob(const CBlob& blob) {
    // Built with an explicit length, so zero bytes in the blob do not end the string.
    return std::string(reinterpret_cast<const char*>(blob.GetData()), blob.GetSize());
}

// A packet of the control-message input: source byte, length byte, bytes.
void AppendNetFuzzPacket(std::string& input, uint8_t source, const std::vector<uint8_t>& bytes) {
    input.push_back(static_cast<char>(source));
    // The length field is one byte, so a longer packet is cut to 255 in both the length and the
    // bytes. Were they to differ, SplitNetFuzzInput would start the next packet in the wrong
    // place.
    input.push_back(static_cast<char>(bytes.size() > 255 ? 255 : bytes.size()));
    input.append(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(bytes.size() > 255 ? 255 : bytes.size()));
}

}  // namespace

// Plays the same packets three times, each in a scope of its own: on the host, on a client with
// the stranger, and on a client without it. The first failure ends the run, and the two client
// snapshots are compared last.
std::string FuzzControlMessages(const uint8_t* data, size_t size) {
    const std::vector<SNetFuzzPacket> packets = SplitNetFuzzInput(data, size);
    std::string failure = RunNetFuzzHost(packets);
    if (!failure.empty()) return failure;
    SNetFuzzClientEnd withStrangers;
    SNetFuzzClientEnd without;
    failure = RunNetFuzzClient(packets, true, withStrangers);
    if (!failure.empty()) return failure;
    failure = RunNetFuzzClient(packets, false, without);
    if (!failure.empty()) return failure;
    if (!(withStrangers == without)) return "a stranger's packets changed the client";
    return "";
}

std::string FuzzGameStateMessage(const uint8_t* data, size_t size) {
    CNetFuzzScope scope;
    std::unique_ptr<CSession> client;
    if (!JoinNetFuzzClient(scope, client, std::vector<uint8_t>(data, data + size)))
        return "the client did not join the in-memory host";
    // Replays the received state. Running is demanded for arbitrary bytes, not just for
    // well-formed command lists.
    client->Synchronise();
    if (client->GetState() != SESSION_RUNNING) return "the client did not run after replaying the game state";
    return "";
}

std::vector<std::pair<std::string, std::string>> MakeControlMessageSeeds() {
    // No CNetFuzzScope exists here, so the command kinds are registered directly.
    RegisterNetFuzzCommands();
    std::vector<std::pair<std::string, std::string>> seeds;
    CNetFuzzOrder order;
    order.SetIdentity(2);
    order.m_value = 3;
    order.m_name = "Harbour";
    const CBlob frame = EncodeCommandFrame(order);
    const std::vector<uint8_t> frameBytes(frame.GetData(), frame.GetData() + frame.GetSize());
    CNetFuzzNotice notice;
    const CBlob noticeFrame = EncodeCommandFrame(notice);
    const std::vector<uint8_t> noticeBytes(noticeFrame.GetData(), noticeFrame.GetData() + noticeFrame.GetSize());
    std::string input;
    AppendNetFuzzPacket(input, 0x00, frameBytes);   // peer 0, channel 0
    AppendNetFuzzPacket(input, 0x00, noticeBytes);
    AppendNetFuzzPacket(input, 0x02, EncodeControlMessage(CONTROL_TICK, 40));  // peer 0, channel 1
    AppendNetFuzzPacket(input, 0x02, EncodeControlMessage(CONTROL_TICK, 40));
    seeds.emplace_back("orders-and-ticks.bin", input);
    input.clear();
    // Goes one past the last known type, so the seed also holds a message of an unknown type.
    for (uint32_t type = 0; type <= kLastControlMessageType + 1; ++type)
        AppendNetFuzzPacket(input, 0x02, EncodeControlMessage(type, type == CONTROL_MACHINE_DROPPED ? 3 : 7));
    seeds.emplace_back("every-type.bin", input);
    input.clear();
    const CBlob version = WriteVersionBlock(CVersion("Elsewhere"));
    AppendNetFuzzPacket(input, 0x02, EncodeControlMessage(CONTROL_APPLICATION_MESSAGE, 0, version.GetData(), version.GetSize()));
    AppendNetFuzzPacket(input, 0x02, EncodeControlMessage(CONTROL_VERSION_CHECK, 0));
    // 0x03 combines the stranger bit with channel 1, as (3 >> 1) % 3 is 1; 0x01 on the next line
    // is the stranger on channel 0.
    AppendNetFuzzPacket(input, 0x03, EncodeControlMessage(CONTROL_BANNED, 0));  // a stranger
    AppendNetFuzzPacket(input, 0x01, frameBytes);
    AppendNetFuzzPacket(input, 0x81, {});  // the stranger leaves
    seeds.emplace_back("version-and-stranger.bin", input);
    input.clear();
    AppendNetFuzzPacket(input, 0x02, {8, 0, 0});
    AppendNetFuzzPacket(input, 0x80, {});  // the joined machine leaves
    seeds.emplace_back("short-then-gone.bin", input);
    return seeds;
}

std::vector<std::pair<std::string, std::string>> MakeGameStateMessageSeeds() {
    RegisterNetFuzzCommands();
    std::vector<std::pair<std::string, std::string>> seeds;
    CNetFuzzOrder order;
    order.m_value = 1;
    order.m_name = "set up";
    CNetFuzzNotice notice;
    CCommandList list;
    list.push_back(order.CloneCommand({}));
    list.push_back(notice.CloneCommand({}));
    // The clone already in the list is a copy and keeps the value 1. Both 1 and 5 are odd, so both
    // orders are setup commands, with the notice between them.
    order.m_value = 5;
    list.push_back(order.CloneCommand({}));
    seeds.emplace_back("commandlist.bin", NetFuzzBlob(WriteCommandListPayload(list)));
    // No bytes at all, the same game state that RunNetFuzzClient joins with.
    seeds.emplace_back("empty.bin", "");
    return seeds;
}
