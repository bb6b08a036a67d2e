#pragma once
// The login of the lobby client: it sends the player's name and password
// (as the digest the messages carry, never the text) to the meta server,
// keeps the answer and the logged-in user's credentials for every later
// message, and tells its observers that a result came.
#include <cstdint>
#include <string>

#include "gui/Observable.h"
#include "metaserver/ClientInterfaces.h"

class CSession;

// The logged-in user: the name and password as typed, the id the server gave.
struct CLoginCredentials {
    std::string userName;
    std::string password;
    uint32_t userId = 0;
};

class CLoginObserver {
public:
    virtual ~CLoginObserver() = default;
    // The handler has a new result; the observer asks it for the code.
    virtual void OnLoginResult() = 0;
};

class CLoginClassObservable {};
using CLoginObservable = CObservable<CLoginObserver, CLoginClassObservable>;

class CLoginHandler : public TLoginInterface, public CLoginObservable {
public:
    // The result codes: 1 logged in, 2 bad password, 3 bad user name, 4 the
    // offline test login (the client's own), 5 banned, 6 already logged in.
    enum EResult : int32_t {
        RESULT_NONE = 0,
        RESULT_LOGGED_IN = 1,
        RESULT_BAD_PASSWORD = 2,
        RESULT_BAD_USER = 3,
        RESULT_TEST_MODE = 4,
        RESULT_BANNED = 5,
        RESULT_ALREADY_LOGGED_IN = 6,
    };
    static constexpr CId kLoginHandlerId{45, 39};
    // The offline test login's name and password.
    static constexpr const char* kTestCredential = "vopi";

    // With a session the handler is the receiver of the login's answer,
    // registered under its fixed id; without one it only answers the test
    // login.
    CLoginHandler(CSession* session, bool testModeAllowed);
    ~CLoginHandler() override;
    CLoginHandler(const CLoginHandler&) = delete;
    CLoginHandler& operator=(const CLoginHandler&) = delete;

    // Keeps the credentials (user id 0) and asks the server. The test
    // credentials, where the test login is allowed, answer 4 at once,
    // inside this call, and send nothing.
    void Login(const std::string& userName, const std::string& password);
    // The answer of "loginresponce": the user id kept, the result stored,
    // every observer told in the order they registered.
    void OnLoginResponse(uint8_t result, uint32_t userId, uint8_t userType) override;

    int32_t GetResult() const { return m_result; }
    // Valid as long as the handler.
    const CLoginCredentials* GetCredentials() const { return &m_credentials; }
    static bool IsTestCredentials(const std::string& userName, const std::string& password) {
        return userName == kTestCredential && password == kTestCredential;
    }

private:
    int32_t m_result = RESULT_NONE;
    CSession* m_session;
    bool m_testModeAllowed;
    CLoginCredentials m_credentials;
};
