/*
 * Runs the hosting side of a session: it admits clients, puts the commands of all machines into
 * one order and passes them on. Update drives the work: it sends waiting game states and the
 * host's queued commands, then services network events, then advances the tick. Control messages
 * on channel 1 handle joining and inquiries, while command frames on channel 0 are checked,
 * numbered from m_identityCounter and broadcast. Commands for the host's own session are collected
 * in m_received. A client is known by the machine id of its peer slot together with its entry in
 * m_clientRecords, and both must exist before its commands are accepted.
 */
#include "session/HostEndpoint.h"

#include <utility>

#include "session/Command.h"
#include "session/CommandFrame.h"
#include "session/ControlMessage.h"
#include "session/Session.h"
#include "settings/Version.h"
#include "system/Log.h"
#include "system/NetTransport.h"

// A macro rather than a function, so that __LINE__ gives the line of the call.
#define KT7_SERVER_LOG() LogLine(LOG_MESSAGING_DEBUG, "server", __LINE__)

namespace {

// The text that binds a host to every local address.
constexpr const char* kHostEveryLocalAddress = "localhost";

}  // namespace

CHostEndpoint::CHostEndpoint(CSession* session, const std::string& address, uint16_t port, int32_t peerCount,
                             uint32_t incomingBandwidth, uint32_t outgoingBandwidth)
    : CNetworkEndpoint(session, port) {
    m_serviceTimeout = GetNetworkSettings().hostServiceMilliseconds;
    // "localhost" skips the lookup and leaves the address at 0. A text that cannot be resolved
    // ends the constructor without a transport host, a state the other methods have to test for
    // through m_transportHost.
    uint32_t bound = 0;
    if (address != kHostEveryLocalAddress && !ResolveHostText(address, bound)) {
        KT7_SERVER_LOG() << "Host address " << address << " not found: not hosting";
        return;
    }
    MakeTransportHost(bound, port, peerCount, incomingBandwidth, outgoingBandwidth);
}

// Takes an address that is already numeric, so there is no lookup that could fail before the
// transport host is made.
CHostEndpoint::CHostEndpoint(CSession* session, uint32_t address, uint16_t port, int32_t peerCount,
                             uint32_t incomingBandwidth, uint32_t outgoingBandwidth)
    : CNetworkEndpoint(session, port) {
    m_serviceTimeout = GetNetworkSettings().hostServiceMilliseconds;
    MakeTransportHost(address, port, peerCount, incomingBandwidth, outgoingBandwidth);
}

CHostEndpoint::~CHostEndpoint() = default;

void CHostEndpoint::MakeTransportHost(uint32_t address, uint16_t port, int32_t peerCount, uint32_t incomingBandwidth,
                                      uint32_t outgoingBandwidth) {
    if (!m_transport) return;
    SNetHostDescription description;
    description.bind = true;
    description.address = {address, port};
    // Zero or a negative count becomes one peer; cast directly, -1 would turn into a huge size.
    description.peerCount = peerCount > 0 ? static_cast<size_t>(peerCount) : 1;
    description.incomingBandwidth = incomingBandwidth;
    description.outgoingBandwidth = outgoingBandwidth;
    m_transportHost = m_transport->CreateHost(description);
    if (!m_transportHost) {
        KT7_SERVER_LOG() << "Could not host on port " << port;
        return;
    }
    // The port is taken from the created host, not from the argument, so the endpoint reports the
    // one the host holds.
    SetPort(m_transportHost->GetAddress().port);
}

// A host has no one to connect to, so this succeeds at once and ignores both arguments.
bool CHostEndpoint::Connect(bool, int32_t) { return true; }

// Works in two stages: an optional wait in which joined clients are let go gently, then a
// disconnect and reset of all peer slots, joined or not. With 0 or fewer milliseconds the first
// stage is skipped.
void CHostEndpoint::Disconnect(int32_t milliseconds) {
    if (!m_transportHost) return;
    const auto count = static_cast<int32_t>(m_transportHost->GetPeerCount());
    // Given time, each client gets what was sent to it before its goodbye
    // (a goodbye at once drops what is still queued or in flight, such as
    // a launch's start), and the wait ends once every client has gone.
    if (milliseconds > 0) {
        // Counts just the peers that hold a machine id and are still connected. With none of them
        // the loop below ends at once instead of using up the time.
        int32_t waiting = 0;
        for (int32_t peer = 0; peer < count; ++peer)
            if (GetPeerMachineId(peer) != 0 && m_transportHost->IsPeerConnected(peer)) {
                m_transportHost->DisconnectPeerLater(peer, 0);
                ++waiting;
            }
        // The clock runs in seconds; dividing by 1000.0 keeps the fraction, so 1500 ms gives 1.5
        // and not 1.
        const double end = ReadWaitClock() + milliseconds / 1000.0;
        SNetEvent event;
        // Short calls of 5 ms let the deadline be checked often. Events other than disconnects are
        // thrown away here, so commands arriving during the wait are not executed.
        while (waiting > 0 && ReadWaitClock() < end)
            if (m_transportHost->Service(event, 5) > 0 && event.type == NET_EVENT_DISCONNECT) --waiting;
    }
    // The goodbyes go out before the peers are forgotten: a peer reset at
    // once would leave its client waiting for the transport's time-out.
    for (int32_t peer = 0; peer < count; ++peer) m_transportHost->DisconnectPeer(peer, 0);
    m_transportHost->Flush();
    for (int32_t peer = 0; peer < count; ++peer) {
        m_transportHost->ResetPeer(peer);
        // Without this, the next client to use the slot would be taken for the machine that held
        // it before, and its connection request would be ignored.
        SetPeerMachineId(peer, 0);
    }
    m_transportHost->Flush();
}

// Splits commands by kind. An ordered one takes the next identity and waits for Update; an
// asynchronous one goes straight to its target and takes no identity from the counter. The tick
// stamp and machine id are set first because the encoded frame has to carry them.
void CHostEndpoint::PostCommand(std::unique_ptr<CCommand> command) {
    if (!command) return;
    StampTick(*command);
    command->SetMachineId(GetSession() ? GetSession()->GetMachineId() : 1);
    if (!command->IsTargetAsynchronous()) {
        // The identity is set before encoding and cloning, so that the frame and the host's own
        // copy agree. Both lists gain one entry here and are emptied together in Update.
        command->SetIdentity(++m_identityCounter);
        m_outgoingFrames.push_back(EncodeCommandFrame(*command));
        m_localCopies.push_back(command->CloneCommand(GetSessionName()));
        return;
    }
    const CBlob frame = EncodeCommandFrame(*command);
    // An asynchronous command whose target matches no peer is dropped without a message.
    const int32_t peer = FindPeerIndex(command->GetTargetHost(), command->GetTargetPort());
    if (peer >= 0) SendFrame(frame, peer);
}

void CHostEndpoint::Update(bool) {
    // Before this update's own commands go out: those reach the newcomers
    // as the broadcast after their game state.
    SendAwaitedGameStates();
    // The host's own copies join m_received in the same update that sends the frames. This happens
    // before events are serviced, so a client command numbered later in this update also follows
    // them in m_received.
    if (!m_outgoingFrames.empty()) {
        for (const auto& copy : m_localCopies) m_received.push_back(copy->CloneCommand(GetSessionName()));
        m_localCopies.clear();
        SendQueuedCommands();
    }
    bool clientLeft = false;
    if (m_transportHost) {
        SNetEvent event;
        int32_t result = 0;
        // Only the first call waits, so machines that keep sending cannot
        // hold the update past what has arrived.
        uint32_t wait = m_serviceTimeout;
        // exchange hands m_serviceTimeout to the first call and leaves 0 for the following ones.
        while ((result = m_transportHost->Service(event, std::exchange(wait, 0u))) > 0) {
            switch (event.type) {
            case NET_EVENT_CONNECT:
                OnConnectionDetected(event);
                break;
            case NET_EVENT_DISCONNECT:
                // Noted here and reported after the loop, so observers are notified once per
                // update however many clients left, and after the records of all of them are gone.
                if (OnClientLeft(event)) clientLeft = true;
                break;
            case NET_EVENT_RECEIVE:
                if (event.channel == 1) {
                    HandleControlMessage(event);
                } else if (event.channel == 0) {
                    HandleCommandFrame(event);
                }
                break;
            default:
                KT7_SERVER_LOG() << "Unhandled network event";
                break;
            }
        }
        if (result < 0) KT7_SERVER_LOG() << "Network service call failed";
        m_transportHost->Flush();
    }
    if (GetSession()) {
        // The counter runs from 0 up to and including the interval, so a message goes out every
        // interval + 1 updates: an interval of 4 would give one in five. The tick is sent before
        // it is advanced.
        if (m_tickMessageCounter == kTickMessageInterval)
            SendControlMessage(CONTROL_TICK, static_cast<uint32_t>(GetSession()->GetNetworkTick()), -1);
        GetSession()->AdvanceNetworkTick();
    }
    // Counts on even without a session, so the rhythm does not depend on one being set.
    m_tickMessageCounter = m_tickMessageCounter == kTickMessageInterval ? 0 : m_tickMessageCounter + 1;
    if (clientLeft && GetSession()) GetSession()->NotifyObservers(SESSION_EVENT_CLIENTS_DISCONNECTED);
}

// Addresses a peer slot directly and needs no machine id, which lets the host answer peers that
// have not joined, such as a machine searching for games. False when there is no transport host or
// the send fails.
bool CHostEndpoint::SendDirect(int32_t peer, uint32_t type, uint32_t value, const void* payload, size_t size) {
    const std::vector<uint8_t> message = EncodeControlMessage(type, value, payload, size);
    return m_transportHost && m_transportHost->Send(peer, 1, message.data(), message.size(), true);
}

// Reached from Update's service loop, which has already tested m_transportHost; it is used here
// without another test.
void CHostEndpoint::HandleControlMessage(const SNetEvent& event) {
    SControlMessage message;
    if (!DecodeControlMessage(event.packet.data(), event.packet.size(), message)) {
        KT7_SERVER_LOG() << "Ignored a control message of " << event.packet.size() << " bytes";
        return;
    }
    const SNetAddress sender = m_transportHost->GetPeerAddress(event.peer);
    CSession* session = GetSession();
    switch (message.type) {
    case CONTROL_CONNECT_REQUEST:
        // A second admission would use up another machine id and leave two client records for one
        // connection, so a peer that already has an id is turned away.
        if (GetPeerMachineId(event.peer) != 0) {
            KT7_SERVER_LOG() << "Second connection request from machine " << GetPeerMachineId(event.peer)
                             << " ignored";
        } else if (session && session->IsBanned(sender.host)) {
            KT7_SERVER_LOG() << "Banned client attempt";
            if (!SendDirect(event.peer, CONTROL_BANNED, 0)) {
                KT7_SERVER_LOG() << "Failed to send ban to " << sender.host << " " << sender.port;
            }
            // Refused for good: the connection ends once the answer is out.
            m_transportHost->DisconnectPeerLater(event.peer, 0);
        } else {
            KT7_SERVER_LOG() << "Connection request received";
            OnClientConnected(event);
        }
        break;
    case CONTROL_RECONNECT_REQUEST:
        SendControlMessage(CONTROL_RECONNECT_REFUSED, 0, FindPeerIndex(sender.host, sender.port));
        break;
    case CONTROL_TYPE_REQUEST:
        KT7_SERVER_LOG() << "Type request received.";
        // Without a session the type code sent is 3; the version and game info answers below do
        // the same.
        if (!SendDirect(event.peer, CONTROL_SESSION_TYPE, static_cast<uint32_t>(session ? session->GetSessionTypeCode() : 3)))
            KT7_SERVER_LOG() << "Failed to send type to " << sender.host << " " << sender.port;
        break;
    case CONTROL_VERSION_REQUEST: {
        // The version block travels as the payload of an application message, and the session type
        // follows as a second message.
        const CBlob block = WriteVersionBlock(session ? session->GetVersion() : CVersion());
        if (!SendDirect(event.peer, CONTROL_APPLICATION_MESSAGE, 0, block.GetData(), block.GetSize()))
            KT7_SERVER_LOG() << "Failed to send version";
        KT7_SERVER_LOG() << "Type request received.";
        if (!SendDirect(event.peer, CONTROL_SESSION_TYPE, static_cast<uint32_t>(session ? session->GetSessionTypeCode() : 3)))
            KT7_SERVER_LOG() << "Failed to send type to " << sender.host << " " << sender.port;
        break;
    }
    // Answers in three packets: type, status, then name. CLanDiscovery depends on this order,
    // since it lists a game when the name arrives and uses the type and status received before it.
    case CONTROL_GAME_INFO_REQUEST: {
        KT7_SERVER_LOG() << "Gameinfo request received.";
        if (!SendDirect(event.peer, CONTROL_SESSION_TYPE, static_cast<uint32_t>(session ? session->GetSessionTypeCode() : 3)))
            KT7_SERVER_LOG() << "Failed to send game info to " << sender.host << " " << sender.port;
        // The conditional yields a temporary object; binding it to a const reference keeps it
        // alive to the end of this block, so the name taken from it below stays valid.
        const CSessionConfiguration& configuration =
            session ? session->GetConfiguration() : CSessionConfiguration();
        SendDirect(event.peer, CONTROL_SESSION_STATUS, static_cast<uint32_t>(configuration.GetStatus()));
        const std::string& name = configuration.GetGameName();
        // The name goes out as bare bytes without a control header or terminator; the packet's
        // size is its length.
        if (!m_transportHost->Send(event.peer, 1, name.data(), name.size(), true))
            KT7_SERVER_LOG() << "Failed to send game info to " << sender.host << " " << sender.port;
        break;
    }
    default:
        KT7_SERVER_LOG() << "Unknown message received";
        break;
    }
}

// Admits a client in a fixed order: its id, the machines already present, its own arrival, the
// successor, the tick, and one update later the game state. Without a session nothing is done and
// the peer stays without an id.
void CHostEndpoint::OnClientConnected(const SNetEvent& event) {
    CSession* session = GetSession();
    if (!session) return;
    const int32_t machineId = session->TakeNextMachineId();
    const SNetAddress address = m_transportHost->GetPeerAddress(event.peer);
    const int32_t peer = FindConnectedPeerIndex(address.host, address.port);
    SendControlMessage(CONTROL_MACHINE_ID, static_cast<uint32_t>(machineId), peer);
    // Runs before AddMachine, so this list holds just the earlier machines; the newcomer's own
    // arrival is announced separately below.
    for (const int32_t known : session->GetMachines())
        SendControlMessage(CONTROL_MACHINE_CONNECTED, static_cast<uint32_t>(known), peer);
    SClientRecord record;
    record.address = address.host;
    record.port = address.port;
    record.machineId = machineId;
    m_clientRecords[machineId] = record;
    session->AddMachine(machineId);
    SendControlMessage(CONTROL_MACHINE_CONNECTED, static_cast<uint32_t>(machineId), -1);
    // The first client admitted becomes the successor. Later ones cause the present successor to
    // be announced again, with the address AnnounceSuccessor stored in the session, so that the
    // newcomer learns of it too.
    if (m_successorMachineId == 0) {
        AnnounceSuccessor(machineId, address.host);
    } else {
        AnnounceSuccessor(m_successorMachineId, session->GetRememberedHostAddress());
    }
    SendControlMessage(CONTROL_TICK_RESET, static_cast<uint32_t>(session->GetNetworkTick()), peer);
    // From here on the peer counts as joined: HandleCommandFrame accepts its frames, and a further
    // connection request is ignored.
    SetPeerMachineId(event.peer, machineId);
    m_transportHost->Flush();
    // Commands received in this update went to every peer, this one
    // perhaps before it had its id, but the session executes them only after
    // the update: the game state waits for the next one, and names the last
    // command it accounts for.
    m_awaitingGameState.push_back(machineId);
    KT7_SERVER_LOG() << "New Client Connected";
}

void CHostEndpoint::SendAwaitedGameStates() {
    CSession* session = GetSession();
    // Leaving early keeps the list, so the newcomers are tried again in the next update.
    if (m_awaitingGameState.empty() || !session || !m_transportHost) return;
    // The list is emptied before anything is sent. A newcomer added while observers run waits for
    // the next update and does not disturb this loop.
    const std::vector<int32_t> machines = std::exchange(m_awaitingGameState, {});
    for (const int32_t machineId : machines) {
        const SClientRecord* record = FindClientRecord(machineId);
        // A client that left since it was admitted has no record any more and is passed over.
        if (!record) continue;
        const int32_t peer = FindConnectedPeerIndex(record->address, record->port);
        if (peer < 0) continue;
        // The identity tells the joiner where to go on: with 41 it skips broadcast commands up to
        // 41 and starts with 42.
        SendGameState(peer, session->GetLastIdentity());
        // Set before the notification, so observers can ask the session which peer was just
        // served.
        session->SetLastGameStatePeer(peer);
        session->NotifyObservers(SESSION_EVENT_CLIENT_SYNCHRONISED);
    }
    m_transportHost->Flush();
}

// Returns true when the peer had joined; one that merely asked for information leaves without an
// announcement. The slot's id is cleared at once, so the slot can serve another client.
bool CHostEndpoint::OnClientLeft(const SNetEvent& event) {
    const int32_t machineId = GetPeerMachineId(event.peer);
    SetPeerMachineId(event.peer, 0);
    if (machineId == 0) return false;
    CSession* session = GetSession();
    const auto found = m_clientRecords.find(machineId);
    const SClientRecord record = found != m_clientRecords.end() ? found->second : SClientRecord();
    if (session) {
        const int32_t first = session->RemoveMachine(machineId);
        // The successor changes only if the leaving machine held that place. RemoveMachine
        // supplies the id to follow it, and a record must exist for that id because its address is
        // announced as well.
        if (machineId == m_successorMachineId && first != 0) {
            const SClientRecord* next = FindClientRecord(first);
            if (next) AnnounceSuccessor(first, next->address);
        }
        session->AddDisconnectedPeer(machineId, record.address, record.port);
    }
    SendControlMessage(CONTROL_MACHINE_DISCONNECTED, static_cast<uint32_t>(machineId), -1);
    if (found != m_clientRecords.end()) m_clientRecords.erase(found);
    KT7_SERVER_LOG() << "Client Dissconnneced";
    return true;
}

// A frame passes several gates before it is relayed: known sender, decodable, matching kind,
// valid, and for ordered commands a fresh number. A refused command leaves the sender's last
// identity unchanged, because that is updated after the final gate.
void CHostEndpoint::HandleCommandFrame(const SNetEvent& event) {
    KT7_SERVER_LOG() << "COMMAND RECEIVED";
    CSession* session = GetSession();
    // The sender first: a frame from a peer that holds no machine id has no
    // one to answer for it.
    const int32_t machineId = GetPeerMachineId(event.peer);
    const auto found = m_clientRecords.find(machineId);
    if (machineId == 0 || found == m_clientRecords.end()) {
        KT7_SERVER_LOG() << "Command from a peer without machine id discarded";
        return;
    }
    SClientRecord& record = found->second;
    std::unique_ptr<CCommand> command = DecodeCommandFrame(event.packet.data(), event.packet.size(), GetSessionName());
    if (!command) return;
    // The machine is the host's word, not the sender's: the validity rules
    // of every machine check the sender by it.
    command->SetMachineId(record.machineId);
    // The flag inside the frame is the sender's claim, so it is compared with the registered
    // prototype of that type. A type without a prototype passes this test and goes on to the
    // validity check.
    const CCommand* prototype = FindCommandPrototype(command->GetCommandType());
    if (prototype && prototype->IsTargetAsynchronous() != command->IsTargetAsynchronous()) {
        // An ordered command posing as asynchronous would run on the host
        // alone; an asynchronous one posing as ordered would reach everyone.
        KT7_SERVER_LOG() << "COMMAND LOST! " << command->GetCommandType() << "; asynchronous flag "
                         << command->IsTargetAsynchronous() << " is not its kind's";
        CSession::LogRefusedRelay(*command, command->IsTargetAsynchronous()
                                                ? "an ordered command may not travel outside the ordered stream"
                                                : "an asynchronous command may not travel in the ordered stream");
        return;
    }
    if (!command->IsValid()) {
        KT7_SERVER_LOG() << "COMMAND LOST! " << command->GetCommandType() << "; Sent: " << command->GetTickStamp()
                         << "; Received: " << (session ? session->GetNetworkTick() : 0);
        // Dropped here, the order reaches no machine: this is the one line
        // that says who sent it and which rule it broke.
        CSession::LogRefusedRelay(*command);
        return;
    }
    const bool asynchronous = command->IsTargetAsynchronous();
    if (!asynchronous) {
        // Asynchronous commands carry no number of the client's: only the
        // ordered ones are checked against its sequence.
        if (command->GetIdentity() <= record.lastIdentity) {
            KT7_SERVER_LOG() << "Out of order message with id " << command->GetIdentity()
                             << " Last id processed from client " << record.machineId << " was " << record.lastIdentity;
            return;
        }
        record.lastIdentity = command->GetIdentity();
        // The game's order: the next identity, and every machine receives it.
        command->SetIdentity(++m_identityCounter);
        const CBlob frame = EncodeCommandFrame(*command);
        KT7_SERVER_LOG() << "New Command to all";
        if (m_transportHost) m_transportHost->Broadcast(0, frame.GetData(), frame.GetSize(), true);
    } else {
        // Outside the ordered stream: no place in it is used up.
        command->SetIdentity(0);
    }
    // The host's copy for its own session; asynchronous commands end here without being relayed.
    m_received.push_back(std::move(command));
}

// The client record and the peer's machine id are kept here. OnClientLeft needs them when the
// disconnect event arrives; it then clears both and announces the departure.
void CHostEndpoint::DropMachine(int32_t machineId) {
    SendControlMessage(CONTROL_MACHINE_DROPPED, static_cast<uint32_t>(machineId), -1);
    if (m_transportHost) m_transportHost->Flush();
    if (GetSession()) GetSession()->RemoveMachine(machineId);
    // A machine told to leave that stays would go on sending orders: its
    // connection ends once the message is out.
    const SClientRecord* record = FindClientRecord(machineId);
    if (record && m_transportHost) {
        const int32_t peer = FindConnectedPeerIndex(record->address, record->port);
        if (peer >= 0) m_transportHost->DisconnectPeerLater(peer, 0);
    }
}

// Sends the id and then the address as two messages. The id is cut to its low 16 bits both in the
// message and in m_successorMachineId, so the two agree: 65537 would become 1 in both.
void CHostEndpoint::AnnounceSuccessor(int32_t machineId, uint32_t address) {
    SendControlMessage(CONTROL_SUCCESSOR, static_cast<uint32_t>(machineId) & 0xFFFFu, -1);
    m_successorMachineId = machineId & 0xFFFF;
    // Remembered so that OnClientConnected can repeat the announcement for later newcomers.
    if (GetSession()) GetSession()->SetRememberedHostAddress(address);
    SendControlMessage(CONTROL_SUCCESSOR_ADDRESS, address, -1);
}

// Null for an id without a record. The pointer leads into m_clientRecords, so it must not be kept
// once the entry may have been erased.
const SClientRecord* CHostEndpoint::FindClientRecord(int32_t machineId) const {
    const auto found = m_clientRecords.find(machineId);
    return found != m_clientRecords.end() ? &found->second : nullptr;
}

uint32_t CHostEndpoint::GetMachineAddress(int32_t machineId) const {
    const SClientRecord* record = FindClientRecord(machineId);
    return record ? record->address : kUnknownAddress;
}

// 0xFFFF is the answer for a machine without a client record, the counterpart of kUnknownAddress
// above.
uint16_t CHostEndpoint::GetMachinePort(int32_t machineId) const {
    const SClientRecord* record = FindClientRecord(machineId);
    return record ? record->port : 0xFFFF;
}

// Gives the machine's local address and not the bound one, which is 0 for a host on every local
// address.
uint32_t CHostEndpoint::GetAddress() const { return GetLocalAddress(); }
