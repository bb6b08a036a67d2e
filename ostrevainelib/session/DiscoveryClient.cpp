// The client endpoint's side of the local network search: the endpoint lends
// its transport host, port and clock to a CLanDiscovery.
#include "session/ClientEndpoint.h"
#include "session/Discovery.h"
#include "system/NetTransport.h"

CLanDiscovery* CClientEndpoint::Discovery() {
    if (!m_discovery && m_transportHost && m_transport) {
        // The machine's own address is looked up only when no base is set.
        const std::string local = GetDiscoverySettings().base.empty() ? GetLocalAddressText() : std::string();
        m_discovery = std::make_unique<CLanDiscovery>(*m_transportHost, *m_transport, GetPort(), GetSessionName(),
                                                      local, [] { return ReadWaitClock(); });
    }
    return m_discovery.get();
}

void CClientEndpoint::DiscoverGames(std::vector<CSessionConfiguration>& games) {
    games.clear();
    if (CLanDiscovery* discovery = Discovery()) discovery->DiscoverBlocking(games);
}

void CClientEndpoint::StartDiscovery() {
    if (CLanDiscovery* discovery = Discovery()) discovery->Start();
}

void CClientEndpoint::StopDiscovery() {
    if (m_discovery) m_discovery->Stop();
}

const std::vector<CSessionConfiguration>& CClientEndpoint::UpdateDiscovery() {
    CLanDiscovery* discovery = Discovery();
    return discovery ? discovery->Step() : CNetworkEndpoint::UpdateDiscovery();
}

bool CClientEndpoint::IsDiscovering() const { return m_discovery && m_discovery->IsDiscovering(); }
