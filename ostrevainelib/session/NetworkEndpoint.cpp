/*
 * Supplies the common half of the session endpoints: bringing up the datagram transport, sending
 * on its two channels, finding peers, and the answers of a machine without network. Sends go
 * through m_transportHost, which nothing here creates: until a derived endpoint sets it, they do
 * nothing and the peer searches give -1. Frames queued in m_outgoingFrames wait for
 * SendQueuedCommands, while control messages go out at once. The table of machine ids is indexed
 * by peer slot, so a new connection has to clear its slot first.
 */
#include "session/NetworkEndpoint.h"

#include <chrono>
#include <cstring>
#include <thread>

#include "session/Command.h"
#include "session/ControlMessage.h"
#include "session/Session.h"
#include "system/Log.h"
#include "system/NetTransport.h"
#include "system/System.h"

// The endpoints all log on the messaging channel under one source name.
#define KT7_SERVER_LOG() LogLine(LOG_MESSAGING_DEBUG, "server", __LINE__)

namespace {

// Set when an endpoint initialised the transport; cleared by the end of any
// endpoint, so the next one initialises it again.
bool g_networkTransportInitialised = false;

}  // namespace

// Built on the first call and shared by reference: a change made through it is seen by all later
// readers.
SNetworkSettings& GetNetworkSettings() {
    static SNetworkSettings settings;
    return settings;
}

bool ParseDottedAddress(const std::string& text, uint32_t& address) {
    uint8_t bytes[4] = {};
    size_t at = 0;
    for (int part = 0; part < 4; ++part) {
        if (part > 0) {
            if (at >= text.size() || text[at] != '.') return false;
            ++at;
        }
        int32_t value = 0;
        size_t digits = 0;
        // Stopping after four digits keeps the value at 9999 or less, so it cannot overflow.
        // "0255" passes as 255; "00255" stops at 25, and the digit left over fails the next test.
        while (at < text.size() && text[at] >= '0' && text[at] <= '9' && digits < 4) {
            value = value * 10 + (text[at] - '0');
            ++at;
            ++digits;
        }
        if (digits == 0 || value > 255) return false;
        bytes[part] = static_cast<uint8_t>(value);
    }
    // Text after the fourth number, as in "1.2.3.4.5", is refused.
    if (at != text.size()) return false;
    std::memcpy(&address, bytes, sizeof(address));
    return true;
}

CNetworkEndpoint::CNetworkEndpoint(CSession* session, uint16_t port)
    : m_transport(GetSystem()->GetNetTransport()), m_session(session), m_port(port) {
    if (m_transport && !g_networkTransportInitialised) {
        g_networkTransportInitialised = true;
        m_transport->Initialise();
    }
}

CNetworkEndpoint::~CNetworkEndpoint() { g_networkTransportInitialised = false; }

void CNetworkEndpoint::InitialiseTransport() {
    if (!m_transport || g_networkTransportInitialised) return;
    g_networkTransportInitialised = true;
    m_transport->Initialise();
}

bool CNetworkEndpoint::IsTransportInitialised() { return g_networkTransportInitialised; }

bool CNetworkEndpoint::Connect(bool, int32_t) { return false; }

void CNetworkEndpoint::Disconnect(int32_t) {}

void CNetworkEndpoint::DropMachine(int32_t) {}

// CSession::Ban tests for this value: with an endpoint that keeps this answer, a ban adds no
// address.
uint32_t CNetworkEndpoint::GetMachineAddress(int32_t) const { return kUnknownAddress; }

uint16_t CNetworkEndpoint::GetMachinePort(int32_t) const { return 0xFFFF; }

bool CNetworkEndpoint::IsSentBeforeTick(int32_t) const { return true; }

uint32_t CNetworkEndpoint::GetAddress() const { return 0; }

void CNetworkEndpoint::DiscoverGames(std::vector<CSessionConfiguration>& games) { games.clear(); }

void CNetworkEndpoint::StartDiscovery() {}

void CNetworkEndpoint::StopDiscovery() {}

// The result is a reference, so it needs a list that outlives the call; this one is never filled.
const std::vector<CSessionConfiguration>& CNetworkEndpoint::UpdateDiscovery() { return m_noGames; }

bool CNetworkEndpoint::IsDiscovering() const { return false; }

// 32767 is the last tick kept; 32768 and negative ticks give 0, the same stamp as tick 0.
uint16_t CNetworkEndpoint::TickStampOf(int32_t tick) {
    return (tick >= 0 && tick <= 0x7FFF) ? static_cast<uint16_t>(tick) : 0;
}

void CNetworkEndpoint::StampTick(CCommand& command) const {
    command.SetTickStamp(TickStampOf(m_session ? m_session->GetNetworkTick() : 0));
}

const std::string& CNetworkEndpoint::GetSessionName() const {
    return m_session ? m_session->GetName() : GetEmptyString();
}

// A broadcast's outcome is not looked at; only a send to a single peer can log a failure.
void CNetworkEndpoint::SendMessage(const void* data, size_t length, int32_t peer, bool reliable) {
    if (!m_transportHost) return;
    if (peer < 0) {
        m_transportHost->Broadcast(1, data, length, reliable);
        return;
    }
    if (!m_transportHost->Send(peer, 1, data, length, reliable)) {
        const SNetAddress address = m_transportHost->GetPeerAddress(peer);
        KT7_SERVER_LOG() << "Failed to send message to " << address.host << " " << address.port;
    }
}

void CNetworkEndpoint::SendControlMessage(uint32_t type, uint32_t value, int32_t peer) {
    const std::vector<uint8_t> message = EncodeControlMessage(type, value);
    SendMessage(message.data(), message.size(), peer, true);
}

// Here a negative peer is no broadcast. The identity has to match the list as it stands now:
// CSession::Synchronise skips early ordered commands up to it.
void CNetworkEndpoint::SendGameState(int32_t peer, uint32_t lastIdentity) {
    if (!m_transportHost || !m_session) return;
    const std::vector<uint8_t> message = EncodeGameStateMessage(m_session->GetCommandList(), lastIdentity);
    if (!m_transportHost->Send(peer, 1, message.data(), message.size(), true)) {
        const SNetAddress address = m_transportHost->GetPeerAddress(peer);
        KT7_SERVER_LOG() << "Failed to send gamestate to " << address.host << " " << address.port;
    }
}

void CNetworkEndpoint::SendQueuedCommands() {
    if (m_outgoingFrames.empty()) return;
    KT7_SERVER_LOG() << "Sending " << m_outgoingFrames.size() << " commands";
    if (m_transportHost)
        for (const CBlob& frame : m_outgoingFrames) m_transportHost->Broadcast(0, frame.GetData(), frame.GetSize(), true);
    // The queue is emptied without a transport host too, so old frames do not go out once one
    // exists.
    m_outgoingFrames.clear();
}

// Unlike SendMessage, a failure is not logged here and a negative peer is refused: the caller has
// to act on false.
bool CNetworkEndpoint::SendFrame(const CBlob& frame, int32_t peer) {
    return m_transportHost && peer >= 0 && m_transportHost->Send(peer, 0, frame.GetData(), frame.GetSize(), true);
}

int32_t CNetworkEndpoint::FindPeerIndex(uint32_t address, uint16_t port) const {
    if (!m_transportHost) return -1;
    const auto count = static_cast<int32_t>(m_transportHost->GetPeerCount());
    for (int32_t peer = 0; peer < count; ++peer) {
        const SNetAddress found = m_transportHost->GetPeerAddress(peer);
        if (found.host == address && found.port == port) return peer;
    }
    return -1;
}

int32_t CNetworkEndpoint::FindConnectedPeerIndex(uint32_t address, uint16_t port) const {
    if (!m_transportHost) return -1;
    const auto count = static_cast<int32_t>(m_transportHost->GetPeerCount());
    for (int32_t peer = 0; peer < count; ++peer) {
        // Tested before the address, so an unconnected slot with the same address cannot hide the
        // live one. With a match in unconnected slot 2 and connected slot 5, this gives 5 and
        // FindPeerIndex gives 2.
        if (!m_transportHost->IsPeerConnected(peer)) continue;
        const SNetAddress found = m_transportHost->GetPeerAddress(peer);
        if (found.host == address && found.port == port) return peer;
    }
    return -1;
}

std::string CNetworkEndpoint::GetLocalHostName() const { return m_transport ? m_transport->GetLocalHostName() : ""; }

std::string CNetworkEndpoint::GetLocalAddressText() const {
    return m_transport ? m_transport->GetLocalAddressText() : "";
}

uint32_t CNetworkEndpoint::GetLocalAddress() const {
    uint32_t address = 0;
    const std::string text = GetLocalAddressText();
    if (m_transport && !text.empty() && m_transport->ResolveAddress(text, address)) return address;
    return 0;
}

bool CNetworkEndpoint::ResolveHostText(const std::string& text, uint32_t& address) const {
    address = 0;
    if (!m_transport) return false;
    if (m_transport->ResolveAddress(text, address)) return true;
    KT7_SERVER_LOG() << "Could not resolve the address " << text;
    return false;
}

void CNetworkEndpoint::OnConnectionDetected(const SNetEvent& event) {
    // An id left by the slot's former client would otherwise be taken for the newcomer's.
    SetPeerMachineId(event.peer, 0);
    KT7_SERVER_LOG() << "CONNECTION DETECTED";
}

// A slot beyond the table reads as 0, just like one that was cleared.
int32_t CNetworkEndpoint::GetPeerMachineId(int32_t peer) const {
    if (peer < 0 || static_cast<size_t>(peer) >= m_peerMachineIds.size()) return 0;
    return m_peerMachineIds[static_cast<size_t>(peer)];
}

void CNetworkEndpoint::SetPeerMachineId(int32_t peer, int32_t machineId) {
    if (peer < 0) return;
    if (static_cast<size_t>(peer) >= m_peerMachineIds.size()) {
        // A slot beyond the end already reads as 0, so the table grows only for a real id: id 3
        // for peer 7 in an empty table makes eight entries, the first seven 0.
        if (machineId == 0) return;
        m_peerMachineIds.resize(static_cast<size_t>(peer) + 1, 0);
    }
    m_peerMachineIds[static_cast<size_t>(peer)] = machineId;
}

double CNetworkEndpoint::ReadWaitClock() {
    const SNetworkSettings& settings = GetNetworkSettings();
    if (settings.clock) return settings.clock();
    // Only differences between readings have a meaning; the steady clock does not jump when the
    // system time is changed.
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void CNetworkEndpoint::SleepFor(int32_t milliseconds) {
    const SNetworkSettings& settings = GetNetworkSettings();
    // A replacement sleep gets the value as it is, zero and negative included; the real one skips
    // those.
    if (settings.sleep) {
        settings.sleep(milliseconds);
        return;
    }
    if (milliseconds > 0) std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}
