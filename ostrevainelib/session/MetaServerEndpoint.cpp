/*
 * Serves the clients of a meta server over one transport host. Update receives events: control
 * messages are answered at once, command packets are stored undecoded with their sender, and
 * departures are cleaned up; afterwards it sends the queued commands. A client counts as known
 * once its connect request has given its peer a machine id, and the client records and the address
 * index follow that state. If the constructor cannot resolve the address or bind, the transport
 * host stays null and the sending and receiving paths check for it.
 */
#include "session/MetaServerEndpoint.h"

#include <algorithm>
#include <utility>

#include "session/Command.h"
#include "session/CommandFrame.h"
#include "session/ControlMessage.h"
#include "session/Session.h"
#include "settings/Version.h"
#include "system/Log.h"
#include "system/NetTransport.h"

// A macro rather than a function, so that __LINE__ gives the line of the caller.
#define KT7_META_SIDE_LOG() LogLine(LOG_MESSAGING_DEBUG, "metaserver", __LINE__)

namespace {

// The server socket's buffer for each client it takes: room for a few
// datagrams of each (the system counts a small datagram at about 1 KiB).
constexpr size_t kSocketBytesPerClient = 4096;

}  // namespace

SMetaServerSettings& GetMetaServerSettings() {
    static SMetaServerSettings settings;
    return settings;
}

CMetaServerEndpoint::CMetaServerEndpoint(CSession* session, const std::string& address, uint16_t port,
                                         int32_t peerCount)
    : CNetworkEndpoint(session, port) {
    m_serviceTimeout = GetNetworkSettings().hostServiceMilliseconds;
    // The count is kept between 1 and the transport's limit; asking for more is logged and cut
    // down, not refused.
    m_peerCount = std::max(1, peerCount);
    if (m_peerCount > static_cast<int32_t>(CNetTransport::kMaxPeers)) {
        KT7_META_SIDE_LOG() << "Meta server: " << m_peerCount << " peers asked, the transport holds "
                            << CNetTransport::kMaxPeers;
        m_peerCount = static_cast<int32_t>(CNetTransport::kMaxPeers);
    }
    // Stays 0 for "localhost", which is not resolved.
    uint32_t bound = 0;
    if (address != "localhost" && !ResolveHostText(address, bound)) {
        KT7_META_SIDE_LOG() << "Meta server address " << address << " not found";
        return;
    }
    if (!m_transport) return;
    SNetHostDescription description;
    description.bind = true;
    description.address = {bound, port};
    // Also sizes the socket buffer below: up to 64 peers share the minimum of 262144 bytes, while
    // 100 peers get 100 * 4096 = 409600.
    description.peerCount = static_cast<size_t>(m_peerCount);
    description.maximumPacketSize = GetMetaServerSettings().maxMessageBytes;
    // One socket hears every client: when each answers a fan-out at once
    // (the acknowledgements of a channel's join or line), a game host's
    // buffer overflows, and every datagram dropped stalls its client's
    // stream for a resend timeout that doubles each time.
    description.socketBufferBytes = std::max<size_t>(256 * 1024, description.peerCount * kSocketBytesPerClient);
    m_transportHost = m_transport->CreateHost(description);
    if (!m_transportHost) {
        KT7_META_SIDE_LOG() << "Meta server could not bind port " << port;
        return;
    }
    // Takes the port from the bound host, which matters when port 0 was asked for.
    SetPort(m_transportHost->GetAddress().port);
    KT7_META_SIDE_LOG() << "META SERVER STARTED";
}

CMetaServerEndpoint::~CMetaServerEndpoint() = default;

// The meta server's own session runs from here on: it executes its own
// commands as they are posted.
bool CMetaServerEndpoint::Connect(bool, int32_t) {
    if (GetSession()) GetSession()->SetState(SESSION_RUNNING);
    return true;
}

uint32_t CMetaServerEndpoint::GetMachineAddress(int32_t machineId) const {
    const SClientRecord* record = FindClientRecord(machineId);
    return record ? record->address : kUnknownAddress;
}

// The pointer leads into the map and is valid until the client's record is erased in OnClientLeft.
const SClientRecord* CMetaServerEndpoint::FindClientRecord(int32_t machineId) const {
    const auto found = m_clientRecords.find(machineId);
    return found != m_clientRecords.end() ? &found->second : nullptr;
}

// Splits by kind of command: a synchronous one is queued for broadcast and also received here, an
// asynchronous one goes straight to the peer at its target address.
void CMetaServerEndpoint::PostCommand(std::unique_ptr<CCommand> command) {
    if (!command) return;
    StampTick(*command);
    // Encoded before the command is moved away, and after the tick is stamped so that the frame
    // carries it.
    const CBlob frame = EncodeCommandFrame(*command);
    if (!command->IsTargetAsynchronous()) {
        // The meta server executes its own commands here; they carry no
        // identity, here and in the broadcast alike.
        m_outgoingFrames.push_back(frame);
        m_received.push_back(std::move(command));
        return;
    }
    const int32_t peer = FindClientPeer(command->GetTargetHost(), command->GetTargetPort());
    // With no peer at the target address the command is dropped.
    if (peer >= 0) SendFrame(frame, peer);
}

// Looks the peer up in the index first, which spares a search for each targeted command. The entry
// counts only if the transport still reports the same host and port for that peer; otherwise
// FindPeerIndex decides.
int32_t CMetaServerEndpoint::FindClientPeer(uint32_t host, uint16_t port) const {
    const auto found = m_peerByAddress.find(AddressKey(host, port));
    if (found != m_peerByAddress.end() && m_transportHost) {
        const SNetAddress address = m_transportHost->GetPeerAddress(found->second);
        if (address.host == host && address.port == port) return found->second;
    }
    return FindPeerIndex(host, port);
}

bool CMetaServerEndpoint::SendDirect(int32_t peer, uint32_t type, uint32_t value, const void* payload, size_t size) {
    const std::vector<uint8_t> message = EncodeControlMessage(type, value, payload, size);
    // Control messages use channel 1, commands channel 0, matching the split in Update. Returns
    // false when there is no transport host.
    return m_transportHost && m_transportHost->Send(peer, 1, message.data(), message.size(), true);
}

void CMetaServerEndpoint::Update(bool) {
    // Collected over the whole loop, so observers are told once per update even if several clients
    // leave.
    bool clientLeft = false;
    if (m_transportHost) {
        SNetEvent event;
        int32_t result = 0;
        // Only the first call waits, so machines that keep sending cannot
        // hold the update past what has arrived.
        uint32_t wait = m_serviceTimeout;
        while ((result = m_transportHost->Service(event, std::exchange(wait, 0u))) > 0) {
            if (event.type == NET_EVENT_CONNECT) {
                OnConnectionDetected(event);
            } else if (event.type == NET_EVENT_DISCONNECT) {
                if (OnClientLeft(event)) clientLeft = true;
            } else if (event.type == NET_EVENT_RECEIVE && event.channel == 1) {
                HandleControlMessage(event);
            } else if (event.type == NET_EVENT_RECEIVE && event.channel == 0) {
                KT7_META_SIDE_LOG() << "COMMAND RECEIVED";
                // The address is read now, while the peer is still connected; a later event in the
                // same loop may end that connection.
                const SNetAddress sender = m_transportHost->GetPeerAddress(event.peer);
                SReceivedPacket packet;
                packet.address = sender.host;
                packet.port = sender.port;
                packet.bytes.Append(event.packet.data(), event.packet.size());
                packet.sessionName = GetSessionName();
                m_rawInbox.push_back(std::move(packet));
            }
        }
        // A negative result ends the receiving, but the queued commands are still sent below.
        if (result < 0) KT7_META_SIDE_LOG() << "Error while updating";
    }
    SendQueuedCommands();
    if (m_transportHost) m_transportHost->Flush();
    // Notified last, when the records of all clients that left in this update are already gone.
    if (clientLeft && GetSession()) GetSession()->NotifyObservers(SESSION_EVENT_CLIENTS_DISCONNECTED);
}

void CMetaServerEndpoint::HandleControlMessage(const SNetEvent& event) {
    SControlMessage message;
    // A message that cannot be decoded is ignored without an answer.
    if (!DecodeControlMessage(event.packet.data(), event.packet.size(), message)) return;
    // The transport host is used unchecked here and in OnClientConnected, as Update gets to them
    // only while it exists.
    const SNetAddress sender = m_transportHost->GetPeerAddress(event.peer);
    CSession* session = GetSession();
    const auto typeCode = static_cast<uint32_t>(session ? session->GetSessionTypeCode() : 4);
    switch (message.type) {
    case CONTROL_CONNECT_REQUEST:
        // A second request from a known client changes nothing.
        if (GetPeerMachineId(event.peer) != 0) break;
        // The ban goes by host address alone, so another port does not get round it. A refused
        // peer receives no machine id.
        if (session && session->IsBanned(sender.host)) {
            SendDirect(event.peer, CONTROL_BANNED, 0);
        } else {
            OnClientConnected(event);
        }
        break;
    case CONTROL_TYPE_REQUEST:
        KT7_META_SIDE_LOG() << "Type requested";
        SendDirect(event.peer, CONTROL_SESSION_TYPE, typeCode);
        break;
    case CONTROL_VERSION_REQUEST: {
        KT7_META_SIDE_LOG() << "Sending Version...";
        // The version goes out before the type, as two separate messages; without a session a
        // default version is sent.
        const CBlob block = WriteVersionBlock(session ? session->GetVersion() : CVersion());
        if (!SendDirect(event.peer, CONTROL_APPLICATION_MESSAGE, 0, block.GetData(), block.GetSize()))
            KT7_META_SIDE_LOG() << "Failed to send version";
        KT7_META_SIDE_LOG() << "Sending Type...";
        if (!SendDirect(event.peer, CONTROL_SESSION_TYPE, typeCode))
            KT7_META_SIDE_LOG() << "Failed to send type to " << sender.host << " " << sender.port;
        break;
    }
    default:
        break;
    }
}

// Admits a client in a fixed order: machine id, record, session membership, then game state.
// Observers are told last, when the client is fully registered.
void CMetaServerEndpoint::OnClientConnected(const SNetEvent& event) {
    CSession* session = GetSession();
    if (!session) return;
    const int32_t machineId = session->TakeNextMachineId();
    const SNetAddress address = m_transportHost->GetPeerAddress(event.peer);
    const int32_t peer = FindPeerIndex(address.host, address.port);
    SendControlMessage(CONTROL_MACHINE_ID, static_cast<uint32_t>(machineId), peer);
    KT7_META_SIDE_LOG() << "Assigning machine id " << machineId;
    SClientRecord record;
    record.address = address.host;
    record.port = address.port;
    record.machineId = machineId;
    // Stored before the machine is added to the session, so its address can already be looked up
    // from there.
    m_clientRecords[machineId] = record;
    if (peer >= 0) m_peerByAddress[AddressKey(address.host, address.port)] = peer;
    session->AddMachine(machineId);
    // Marks the peer as known; from now on a repeated connect request is ignored instead of
    // drawing a second id.
    SetPeerMachineId(event.peer, machineId);
    // Pushes the machine id out ahead of the game state.
    m_transportHost->Flush();
    SendGameState(peer);
    // Set before the notification, so observers can ask which peer has just been given the state.
    session->SetLastGameStatePeer(peer);
    session->NotifyObservers(SESSION_EVENT_CLIENT_SYNCHRONISED);
    m_transportHost->Flush();
    KT7_META_SIDE_LOG() << "New Client Connected";
}

bool CMetaServerEndpoint::OnClientLeft(const SNetEvent& event) {
    const int32_t machineId = GetPeerMachineId(event.peer);
    // Clears the peer's slot for its next user. With the old id left in place, a new client on the
    // same peer would look known and its connect request would be ignored.
    SetPeerMachineId(event.peer, 0);
    // A peer that was never admitted, such as a banned one or one that only asked for the version,
    // leaves without any notice to the session.
    if (machineId == 0) return false;
    const auto found = m_clientRecords.find(machineId);
    // Copied, since the address is still needed while the entry is being removed; without a record
    // the defaults of 0 are passed on.
    const SClientRecord record = found != m_clientRecords.end() ? found->second : SClientRecord();
    if (CSession* session = GetSession()) {
        session->RemoveMachine(machineId);
        session->AddDisconnectedPeer(machineId, record.address, record.port);
    }
    if (found != m_clientRecords.end()) {
        // The index entry goes together with the record, so both maps describe the same clients.
        m_peerByAddress.erase(AddressKey(record.address, static_cast<uint16_t>(record.port)));
        m_clientRecords.erase(found);
    }
    KT7_META_SIDE_LOG() << "Client disconnected";
    return true;
}
