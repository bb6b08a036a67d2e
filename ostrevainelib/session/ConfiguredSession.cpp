// A session as its configuration describes it (the front end's lobbies).
// Kept apart from Session.cpp, whose log lines' numbers the goldens hold.
#include "session/ClientEndpoint.h"
#include "session/HostEndpoint.h"
#include "session/MetaServerEndpoint.h"
#include "session/Session.h"

namespace {

// The endpoint a configuration's basic type asks for: the string address
// when it has one, else the numeric one.
std::unique_ptr<CNetworkEndpoint> MakeConfiguredEndpoint(const CSessionConfiguration& configuration) {
    const std::string& text = configuration.GetStringAddress();
    const auto port = static_cast<uint16_t>(configuration.GetPort());
    switch (configuration.GetBasicType()) {
    case SESSION_MODE_CLIENT:
        if (!text.empty()) return std::make_unique<CClientEndpoint>(nullptr, text, port, 1, 0, 0);
        return std::make_unique<CClientEndpoint>(nullptr, configuration.GetAddress(), port, 1, 0, 0);
    case SESSION_MODE_HOST:
        if (!text.empty()) return std::make_unique<CHostEndpoint>(nullptr, text, port, 10000, 0, 0);
        return std::make_unique<CHostEndpoint>(nullptr, configuration.GetAddress(), port, 10000, 0, 0);
    case SESSION_MODE_META_SERVER:
        return std::make_unique<CMetaServerEndpoint>(nullptr, text, port, 10000);
    default:
        return nullptr;
    }
}

}  // namespace

CSession::CSession(const CSessionConfiguration& configuration)
    : CSession(configuration.GetSessionName(), configuration.GetBasicType(), MakeConfiguredEndpoint(configuration),
               configuration.GetVersion(), configuration.GetStringAddress()) {
    m_sessionType = configuration.GetType();
    m_configuration = configuration;
    // A client given its host by number alone (a game from the meta server's
    // list) asks that host its type and joins it: the endpoint was made
    // before it had this session to remember the address in.
    if (configuration.GetBasicType() == SESSION_MODE_CLIENT && configuration.GetStringAddress().empty())
        SetRememberedHostAddress(configuration.GetAddress());
}
