#pragma once
// A user logged in to the meta server: who, with which digest, from where,
// how long silent, and which chat channel it is in. What it types is handled
// here: a line said in its channel, or the join command.
#include <cstdint>
#include <string>

#include "data/RemoteReference.h"

class CMetaGameInfo;
class CMetaServerChannel;

// The login's answers.
enum EMetaLoginResult : uint8_t {
    LOGIN_LOOKUP_FAILED = 0,
    LOGIN_OK = 1,
    LOGIN_BAD_PASSWORD = 2,
    LOGIN_NO_SUCH_USER = 3,
    LOGIN_BANNED = 5,
    LOGIN_ALREADY_IN = 6,
};

// The user type of a type text: "admin" and "administrator" 2, "vextral" 1,
// anything else 0.
uint8_t UserTypeOfText(const std::string& text);

class CMetaServerUser {
public:
    CMetaServerUser(std::string name, std::string digest, uint32_t id, uint32_t address, uint16_t port)
        : m_name(std::move(name)), m_digest(std::move(digest)), m_id(id), m_address(address), m_port(port) {}
    virtual ~CMetaServerUser() = default;
    CMetaServerUser(const CMetaServerUser&) = delete;
    CMetaServerUser& operator=(const CMetaServerUser&) = delete;

    // A line the user typed: trimmed, "/join", "/Join", "/J" or "/j" with a
    // channel and its password joins (a channel not there yet is made);
    // anything else is said in the user's channel (none: dropped).
    virtual void HandleText(const std::string& text);
    // Joins the channel with the password as typed, leaving the one before;
    // a wrong password is told to the user and changes nothing. The member
    // list goes to the handler.
    virtual bool JoinChannel(CMetaServerChannel& channel, const std::string& password, const CRemoteReference& handler,
                             const std::string& sessionName);
    // Leaves the channel the user is in (if any).
    void LeaveChannel();
    // Leaves its channel and takes its name into the game's players.
    void JoinGame(CMetaGameInfo& game);
    // Takes its name out of the game's players; the creator closes the game.
    void LeaveGame(CMetaGameInfo& game);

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
    // The session the user's messages come in on, and its answers go out on.
    const std::string& GetSessionName() const { return m_sessionName; }
    void SetSessionName(std::string name) { m_sessionName = std::move(name); }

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
    std::string m_sessionName = "METASESSION";
};
