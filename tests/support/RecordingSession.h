#pragma once
// A session whose endpoint only keeps what is posted, for tests that check
// which commands game code posts (nothing is stamped or executed). The
// authority switch rebuilds the session as a host or a client of the same
// name; an installed session (SetSession) must be installed again after it.
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "session/Command.h"
#include "session/NetworkEndpoint.h"
#include "session/Session.h"

class CRecordingEndpoint final : public CNetworkEndpoint {
public:
    explicit CRecordingEndpoint(std::vector<std::unique_ptr<CCommand>>& posted)
        : CNetworkEndpoint(nullptr, 0), m_posted(posted) {}
    void PostCommand(std::unique_ptr<CCommand> command) override {
        if (command) m_posted.push_back(std::move(command));
    }
    void Update(bool) override {}
    int32_t GetSessionType() const override { return 3; }

private:
    std::vector<std::unique_ptr<CCommand>>& m_posted;
};

class CRecordingSession {
public:
    explicit CRecordingSession(bool authority = true) { Build(authority); }

    CSession* Get() { return m_session.get(); }
    void SetAuthority(bool authority) { Build(authority); }
    const std::vector<std::unique_ptr<CCommand>>& GetPostedCommands() const { return m_posted; }
    void ClearPostedCommands() { m_posted.clear(); }
    // The posted commands of a kind, in posting order.
    template <class TCommand>
    std::vector<TCommand*> GetPostedOf() const {
        std::vector<TCommand*> found;
        for (const auto& command : m_posted)
            if (auto* typed = dynamic_cast<TCommand*>(command.get())) found.push_back(typed);
        return found;
    }

private:
    void Build(bool authority) {
        m_session.reset();
        m_session = std::make_unique<CSession>("RecordingSession", authority ? SESSION_MODE_HOST : SESSION_MODE_CLIENT,
                                               std::make_unique<CRecordingEndpoint>(m_posted));
    }

    std::vector<std::unique_ptr<CCommand>> m_posted;
    std::unique_ptr<CSession> m_session;
};
