#pragma once
// A user logged in to the meta server: who, with which digest, from where,
// and how long silent. What a user does in channels is the server program's;
// this record answers nothing of it itself.
#include <cstdint>
#include <string>

#include "data/RemoteReference.h"

class CMetaServerChannel;

class CMetaServerUser {
public:
    CMetaServerUser(std::string name, std::string digest, uint32_t id, uint32_t address, uint16_t port)
        : m_name(std::move(name)), m_digest(std::move(digest)), m_id(id), m_address(address), m_port(port) {}
    virtual ~CMetaServerUser() = default;
    CMetaServerUser(const CMetaServerUser&) = delete;
    CMetaServerUser& operator=(const CMetaServerUser&) = delete;

    // A line the user typed (a command or a line said in its channel).
    virtual void HandleText(const std::string& text) { (void)text; }
    // Joins the channel with the password as typed; the answer goes to the
    // handler over the named session.
    virtual void JoinChannel(CMetaServerChannel& channel, const std::string& password, const CRemoteReference& handler,
                             const std::string& sessionName) {
        (void)channel, (void)password, (void)handler, (void)sessionName;
    }

    const std::string& GetName() const { return m_name; }
    // What the login sent as its password: the digest every message carries.
    const std::string& GetDigest() const { return m_digest; }
    uint32_t GetId() const { return m_id; }
    uint32_t GetAddress() const { return m_address; }
    uint16_t GetPort() const { return m_port; }
    const std::string& GetSalt() const { return m_salt; }
    void SetSalt(std::string salt) { m_salt = std::move(salt); }
    // 0 ordinary, 1 "vextral", 2 administrator (the login's user type).
    uint8_t GetType() const { return m_type; }
    void SetType(uint8_t type) { m_type = type; }
    int32_t GetIdleTime() const { return m_idleTime; }
    void SetIdleTime(int32_t ticks) { m_idleTime = ticks; }
    CMetaServerChannel* GetChannel() const { return m_channel; }
    void SetChannel(CMetaServerChannel* channel) { m_channel = channel; }

private:
    std::string m_name;
    std::string m_digest;
    uint32_t m_id = 0;
    uint32_t m_address = 0;
    uint16_t m_port = 0;
    std::string m_salt;
    uint8_t m_type = 0;
    int32_t m_idleTime = 0;
    CMetaServerChannel* m_channel = nullptr;
};
