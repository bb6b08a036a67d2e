#pragma once
// The endpoint of a game without network. Every posted command still goes
// through the command frame: it is written once and each local endpoint of
// the process reads its own copy, so playing alone executes exactly what a
// networked game would receive. The endpoint also runs the session's tick.
#include <cstdint>
#include <deque>
#include <memory>

#include "session/NetworkEndpoint.h"

class CLocalEndpoint final : public CNetworkEndpoint {
public:
    explicit CLocalEndpoint(CSession* session);
    ~CLocalEndpoint() override;

    // The session runs.
    bool Connect(bool reconnect, int32_t argument) override;
    // The session idles.
    void Disconnect(int32_t timeoutMilliseconds) override;
    // Stamps the sender (this machine) and, when the command is valid, the
    // tick and the next identity of a synchronous command; then every local
    // endpoint of the process receives its own decoded copy. An invalid
    // command reaches nobody.
    void PostCommand(std::unique_ptr<CCommand> command) override;
    // Hands what arrived to the session, in order; the tick grows by one.
    void Update(bool takeover) override;
    int32_t GetSessionType() const override { return 3; }

    // The identity the next synchronous command gets (1 at first).
    uint32_t GetNextIdentity() const override { return m_nextIdentity; }

private:
    std::deque<std::unique_ptr<CCommand>> m_inbox;
    uint32_t m_nextIdentity = 1;
};
