#include "session/NetworkEndpoint.h"

#include "session/Command.h"
#include "session/Session.h"

CNetworkEndpoint::CNetworkEndpoint(CSession* session, uint16_t port) : m_session(session), m_port(port) {}

CNetworkEndpoint::~CNetworkEndpoint() = default;

bool CNetworkEndpoint::Connect(bool, int32_t) { return false; }

void CNetworkEndpoint::Disconnect(int32_t) {}

void CNetworkEndpoint::DropMachine(int32_t) {}

uint32_t CNetworkEndpoint::GetMachineAddress(int32_t) const { return kUnknownAddress; }

uint16_t CNetworkEndpoint::GetMachinePort(int32_t) const { return 0xFFFF; }

bool CNetworkEndpoint::IsSentBeforeTick(int32_t) const { return true; }

uint32_t CNetworkEndpoint::GetAddress() const { return 0; }

void CNetworkEndpoint::DiscoverGames(std::vector<CSessionConfiguration>& games) { games.clear(); }

void CNetworkEndpoint::StartDiscovery() {}

void CNetworkEndpoint::StopDiscovery() {}

const std::vector<CSessionConfiguration>& CNetworkEndpoint::UpdateDiscovery() { return m_noGames; }

bool CNetworkEndpoint::IsDiscovering() const { return false; }

uint16_t CNetworkEndpoint::TickStampOf(int32_t tick) {
    return (tick >= 0 && tick <= 0x7FFF) ? static_cast<uint16_t>(tick) : 0;
}

void CNetworkEndpoint::StampTick(CCommand& command) const {
    command.SetTickStamp(TickStampOf(m_session ? m_session->GetNetworkTick() : 0));
}
