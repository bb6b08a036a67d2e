#pragma once
// Finding the games hosted on the local network: every address of the
// machine's subnet (its last byte 1 to 255) is contacted directly on the
// session port and asked for its game information; no broadcast is sent.
// Two forms: a step-wise search that tries one address per step and starts
// over after a pause, and a blocking search that tries each address once.
// Found games are tied to their host's address, so a host that leaves takes
// its own entry with it, whatever else was found or lost meanwhile.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "session/SessionConfiguration.h"

class CNetHost;
class CNetTransport;

// The search's settings; never written to the settings file.
struct SDiscoverySettings {
    // The address text the candidates are made from up to its last dot
    // ("127.0.0." in tests); empty: the machine's own address text.
    std::string base;
    // The pause before the step-wise search starts over.
    double retrySeconds = 5.0;
    // Each service call.
    uint32_t serviceMilliseconds = 35;
};
SDiscoverySettings& GetDiscoverySettings();

struct SDiscoveryCandidate {
    uint32_t address = 0;
    std::string text;
    // -1 not (or no longer) answering, 0 connected and asked, a host's
    // reported status, 3 once its game is listed.
    int32_t status = -1;
};

class CLanDiscovery {
public:
    static constexpr int32_t kStepwiseLast = 255;
    static constexpr int32_t kBlockingLast = 254;
    static constexpr int32_t kListedStatus = 3;

    // Searches through the host for games on the port; configurations carry
    // the session's name. The clock gives seconds (any origin).
    CLanDiscovery(CNetHost& host, CNetTransport& transport, uint16_t port, std::string sessionName,
                  std::string localAddressText, std::function<double()> clock);

    // Forgets what was found and starts the step-wise search.
    void Start();
    void Stop();
    bool IsDiscovering() const { return m_discovering; }
    // One step: at most one new address tried, then every event serviced.
    const std::vector<CSessionConfiguration>& Step();
    // Tries the addresses 1 to 254 once each; every game with a non-zero
    // status, in order found.
    void DiscoverBlocking(std::vector<CSessionConfiguration>& games);

    const std::vector<SDiscoveryCandidate>& GetCandidates() const { return m_candidates; }
    const std::vector<CSessionConfiguration>& GetFoundGames() const { return m_foundGames; }

private:
    // "base" + number for the numbers 1 to last.
    std::vector<SDiscoveryCandidate> MakeCandidates(int32_t last) const;
    SDiscoveryCandidate& CandidateFor(uint32_t address);
    void SendGameInfoRequest(int32_t peer);
    // Disconnects and forgets every peer the search started (only those not
    // connected when the flag says so).
    void DropPeers(bool unconnectedOnly);

    CNetHost& m_host;
    CNetTransport& m_transport;
    uint16_t m_port;
    std::string m_sessionName;
    std::string m_localAddressText;
    std::function<double()> m_clock;
    std::vector<SDiscoveryCandidate> m_candidates;
    std::vector<CSessionConfiguration> m_foundGames;
    int32_t m_probeIndex = 0;
    bool m_discovering = false;
    double m_lastAttempt = 0.0;
    // The peers the search started, with the address each was started for.
    std::map<int32_t, uint32_t> m_peers;
};
