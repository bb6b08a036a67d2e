/*
 * Looks for hosted games by connecting to the numbered addresses of one subnet and turning the
 * answers into session configurations. MakeCandidates builds the address list; Step takes one
 * entry per call and keeps its progress in m_candidates, while DiscoverBlocking walks a list of
 * its own within a single call. Both record the connections they open in m_peers, and an event
 * from a peer missing there is skipped. A host that connects is sent a game info request, and its
 * type, status and name come back as separate packets. Start has to run before Step has addresses
 * to try.
 */
#include "session/Discovery.h"

#include <algorithm>

#include "session/ControlMessage.h"
#include "system/Log.h"
#include "system/NetTransport.h"

// One object for the whole process, created on the first call. The base is read when candidates
// are made, so a change to it counts from the next Start or blocking search; the two times are
// read at each use.
SDiscoverySettings& GetDiscoverySettings() {
    static SDiscoverySettings settings;
    return settings;
}

CLanDiscovery::CLanDiscovery(CNetHost& host, CNetTransport& transport, uint16_t port, std::string sessionName,
                             std::string localAddressText, std::function<double()> clock)
    : m_host(host),
      m_transport(transport),
      m_port(port),
      m_sessionName(std::move(sessionName)),
      m_localAddressText(std::move(localAddressText)),
      m_clock(std::move(clock)) {}

std::vector<SDiscoveryCandidate> CLanDiscovery::MakeCandidates(int32_t last) const {
    const std::string& setting = GetDiscoverySettings().base;
    const std::string& text = setting.empty() ? m_localAddressText : setting;
    // Up to and with the last dot; nothing when there is none.
    const size_t dot = text.rfind('.');
    const std::string base = dot == std::string::npos ? std::string() : text.substr(0, dot + 1);
    std::vector<SDiscoveryCandidate> candidates;
    for (int32_t number = 1; number <= last; ++number) {
        SDiscoveryCandidate candidate;
        candidate.text = base + std::to_string(number);
        // An address that does not resolve stays in the list as 0, which both searches skip, so
        // index 0 still holds number 1 and index 254 number 255.
        if (!m_transport.ResolveAddress(candidate.text, candidate.address)) candidate.address = 0;
        candidates.push_back(candidate);
    }
    return candidates;
}

void CLanDiscovery::Start() {
    m_foundGames.clear();
    m_probeIndex = 0;
    m_discovering = true;
    m_candidates = MakeCandidates(kStepwiseLast);
}

// The games found so far stay readable after the stop; the next Start clears them.
void CLanDiscovery::Stop() {
    m_discovering = false;
    m_lastAttempt = m_clock();
    DropPeers(false);
}

void CLanDiscovery::DropPeers(bool unconnectedOnly) {
    // erase hands back the following entry, so the loop advances by itself only past a peer it
    // keeps.
    for (auto peer = m_peers.begin(); peer != m_peers.end();) {
        if (unconnectedOnly && m_host.IsPeerConnected(peer->first)) {
            ++peer;
            continue;
        }
        m_host.DisconnectPeer(peer->first, 0);
        m_host.ResetPeer(peer->first);
        peer = m_peers.erase(peer);
    }
    m_host.Flush();
}

// An address that is not listed gets a new entry without text. Adding one may move the vector's
// storage, so a reference from an earlier call must not be used after a later one.
SDiscoveryCandidate& CLanDiscovery::CandidateFor(uint32_t address) {
    for (SDiscoveryCandidate& candidate : m_candidates)
        if (candidate.address == address) return candidate;
    SDiscoveryCandidate added;
    added.address = address;
    m_candidates.push_back(added);
    return m_candidates.back();
}

void CLanDiscovery::SendGameInfoRequest(int32_t peer) {
    const std::vector<uint8_t> request = EncodeControlMessage(CONTROL_GAME_INFO_REQUEST, 0);
    m_host.Send(peer, 1, request.data(), request.size(), true);
}

const std::vector<CSessionConfiguration>& CLanDiscovery::Step() {
    // The second bound keeps entries appended by CandidateFor, past the first 255, from being
    // probed.
    if (m_probeIndex < static_cast<int32_t>(m_candidates.size()) && m_probeIndex < kStepwiseLast) {
        const SDiscoveryCandidate& candidate = m_candidates[static_cast<size_t>(m_probeIndex++)];
        // A status of 0 or more belongs to a host that has connected, so a new round contacts just
        // the addresses without an answer. A skipped entry still uses up its step.
        if (candidate.status < 0 && candidate.address != 0) {
            const int32_t peer = m_host.Connect({candidate.address, m_port}, 2, 0);
            if (peer >= 0) m_peers[peer] = candidate.address;
            m_lastAttempt = m_clock();
        }
    } else if (m_clock() - m_lastAttempt > GetDiscoverySettings().retrySeconds) {
        KT7_LOG(LOG_MESSAGING_DEBUG) << "Local games: Retry...";
        // The pause counts from the last attempt: with the default 5 seconds and an attempt at
        // 100.0, the first step after 105.0 starts over. Connected peers are kept, so that their
        // leaving is still noticed.
        DropPeers(true);
        m_probeIndex = 0;
    }
    if (!m_discovering) return m_foundGames;
    // The type a host reports counts for its name packet in this step only.
    int32_t gameType = 0;
    SNetEvent event;
    while (m_host.Service(event, GetDiscoverySettings().serviceMilliseconds) > 0) {
        const auto started = m_peers.find(event.peer);
        if (started == m_peers.end()) continue;
        const uint32_t address = started->second;
        if (event.type == NET_EVENT_CONNECT) {
            KT7_LOG(LOG_MESSAGING_DEBUG) << "Local games: Found server...";
            SendGameInfoRequest(event.peer);
            CandidateFor(address).status = 0;
        } else if (event.type == NET_EVENT_DISCONNECT) {
            // The host's own entry goes, found by its address.
            const auto listed = std::find_if(m_foundGames.begin(), m_foundGames.end(),
                                             [&](const CSessionConfiguration& game) { return game.GetAddress() == address; });
            if (listed != m_foundGames.end()) m_foundGames.erase(listed);
            // Makes the address eligible again when the next round reaches it.
            CandidateFor(address).status = -1;
            m_peers.erase(started);
        } else if (event.type == NET_EVENT_RECEIVE && event.channel == 1) {
            SControlMessage message;
            // A name packet has no header. "Duel" is too short to decode; a name of eight or more
            // letters does decode, but its first four read as a type (0x6C657544 for "Duel"),
            // match neither type below and end in the name branch.
            const bool header = DecodeControlMessage(event.packet.data(), event.packet.size(), message);
            SDiscoveryCandidate& candidate = CandidateFor(address);
            if (header && message.type == CONTROL_SESSION_TYPE) {
                KT7_LOG(LOG_MESSAGING_DEBUG) << "Got gametype...";
                gameType = static_cast<int32_t>(message.value);
            } else if (header && message.type == CONTROL_SESSION_STATUS) {
                KT7_LOG(LOG_MESSAGING_DEBUG) << "Got gamestatus...";
                candidate.status = static_cast<int32_t>(message.value);
            } else if (candidate.status > 0 && candidate.status < kListedStatus) {
                KT7_LOG(LOG_MESSAGING_DEBUG) << "Added game...";
                // The host sends the name last, so type and status are known here. A status of 1
                // or 2 lists the game; 0 leaves it out, and 3 marks it as listed, so a repeated
                // name adds nothing.
                const std::string name(event.packet.begin(), event.packet.end());
                const CSessionConfiguration game(m_sessionName, candidate.text, m_port, name, address, gameType, 0,
                                                 candidate.status, CVersion());
                if (std::find(m_foundGames.begin(), m_foundGames.end(), game) == m_foundGames.end())
                    m_foundGames.push_back(game);
                candidate.status = kListedStatus;
            }
        }
    }
    return m_foundGames;
}

void CLanDiscovery::DiscoverBlocking(std::vector<CSessionConfiguration>& games) {
    games.clear();
    int32_t gameType = 0;
    int32_t status = 0;
    // When nothing answers, the call lasts about 254 times 35 ms, close to 9 seconds, with the
    // default service time.
    const std::vector<SDiscoveryCandidate> candidates = MakeCandidates(kBlockingLast);
    for (const SDiscoveryCandidate& candidate : candidates) {
        if (candidate.address == 0) continue;
        const int32_t attempt = m_host.Connect({candidate.address, m_port}, 2, 0);
        if (attempt >= 0) m_peers[attempt] = candidate.address;
        SNetEvent event;
        while (m_host.Service(event, GetDiscoverySettings().serviceMilliseconds) > 0) {
            const auto started = m_peers.find(event.peer);
            if (started == m_peers.end()) continue;
            if (event.type == NET_EVENT_CONNECT) {
                KT7_LOG(LOG_MESSAGING_DEBUG) << "Found server...";
                SendGameInfoRequest(event.peer);
            } else if (event.type == NET_EVENT_RECEIVE && event.channel == 1) {
                SControlMessage message;
                const bool header = DecodeControlMessage(event.packet.data(), event.packet.size(), message);
                if (header && message.type == CONTROL_SESSION_TYPE) {
                    KT7_LOG(LOG_MESSAGING_DEBUG) << "Got gametype...";
                    gameType = static_cast<int32_t>(message.value);
                } else if (header && message.type == CONTROL_SESSION_STATUS) {
                    KT7_LOG(LOG_MESSAGING_DEBUG) << "Got gamestatus...";
                    status = static_cast<int32_t>(message.value);
                } else if (status != 0) {
                    KT7_LOG(LOG_MESSAGING_DEBUG) << "Added game...";
                    // The text of the address that answered, not the one
                    // tried last.
                    std::string text = candidate.text;
                    for (const SDiscoveryCandidate& other : candidates)
                        if (other.address == started->second) text = other.text;
                    games.emplace_back(m_sessionName, text, m_port,
                                       std::string(event.packet.begin(), event.packet.end()), started->second, gameType,
                                       0, status, CVersion());
                    // Another name packet counts only after a new status message.
                    status = 0;
                }
            }
        }
    }
    // m_peers is shared with the step-wise search, so connections that search still holds end here
    // too.
    DropPeers(false);
}
