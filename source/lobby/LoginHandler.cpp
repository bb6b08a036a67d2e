/*
 * Keeps the typed credentials, posts a login request or answers the test login itself, and brings
 * both kinds of result through OnLoginResponse to the observers.
 */
#include "lobby/LoginHandler.h"

#include <memory>

#include "metaserver/MetaServerCommands.h"
#include "session/Session.h"

CLoginHandler::CLoginHandler(CSession* session, bool testModeAllowed)
    : m_session(session), m_testModeAllowed(testModeAllowed) {
    if (m_session) SetId(kLoginHandlerId);
}

CLoginHandler::~CLoginHandler() = default;

void CLoginHandler::Login(const std::string& userName, const std::string& password) {
    // Stored before anything else, since the test login tells the observers inside this call.
    m_credentials = CLoginCredentials{userName, password, 0};
    if (m_testModeAllowed && IsTestCredentials(userName, password)) {
        OnLoginResponse(RESULT_TEST_MODE, 0, 0);
        return;
    }
    if (m_session) m_session->PostCommand(std::make_unique<CRequestLogin>(userName, password, GetId()));
}

void CLoginHandler::OnLoginResponse(uint8_t result, uint32_t userId, uint8_t /*userType*/) {
    // Id and result are stored before the notification, because observers read them back from the
    // handler.
    m_credentials.userId = userId;
    m_result = result;
    NotifyObservers([](CLoginObserver* observer) { observer->OnLoginResult(); });
}
