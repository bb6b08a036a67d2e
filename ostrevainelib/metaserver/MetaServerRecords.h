#pragma once
// The two element records that travel inside the meta server's lists: a user
// as the server reports it, and a chat channel.
#include <cstdint>
#include <string>
#include <vector>

#include "data/Persistent.h"

class CRemoteReference;

class CMetaServerUser;
class CReader;

// A digit member: the first character of the value less "0", as a byte.
bool ReadMetaDigit(CReader& reader, uint8_t& out);

class CUserListEntry : public CPersistent {
public:
    // The user's type and status: 0 ordinary, 1 "vextral", 2 administrator;
    // 0 normal, 1 banned.
    static constexpr uint8_t kAdministrator = 2;

    // The seven ladder values are written only when the score is not -1.
    void WriteMembers(CWriter& writer) const override;
    // Unknown keys are passed over with their whole value.
    void ReadToken(CReader& reader, int32_t keyId) override;

    std::string name;
    uint8_t type = 0;
    bool loggedIn = false;
    uint8_t status = 0;
    int32_t started = -1;
    int32_t finish = -1;
    int32_t win = -1;
    int32_t loss = -1;
    int32_t draw = -1;
    int32_t score = -1;
    int32_t rank = -1;
    // Not written.
    uint32_t id = 0;
};

// A chat channel of the meta server. Its members and the rest of its state
// stay on the server; a list carries its name, type and password.
class CMetaServerChannel : public CPersistent {
public:
    CMetaServerChannel() = default;
    CMetaServerChannel(std::string name, int32_t type, std::string password)
        : m_name(std::move(name)), m_type(type), m_password(std::move(password)) {}

    void WriteMembers(CWriter& writer) const override;
    // Unknown keys are passed over with their whole value.
    void ReadToken(CReader& reader, int32_t keyId) override;

    const std::string& GetName() const { return m_name; }
    int32_t GetType() const { return m_type; }
    const std::string& GetPassword() const { return m_password; }
    // The logged-in users in the channel (not owned).
    std::vector<CMetaServerUser*>& GetMembers() { return m_members; }
    const std::vector<CMetaServerUser*>& GetMembers() const { return m_members; }

    // False for a wrong password; true when the user is a member afterwards
    // (every member, the newcomer too, is told of a newcomer, and the
    // newcomer gets the member list at the handler, its own name last).
    bool Join(CMetaServerUser& user, const std::string& password, const CRemoteReference& handler);
    // Every member, the leaving one too, is told; then the user is no member.
    void Leave(CMetaServerUser& user);
    // A line of a member, to every member; a command here is answered
    // "Illegal Command!" to the speaker alone.
    void Say(const std::string& text, CMetaServerUser& user);

private:
    std::string m_name;
    int32_t m_type = 1;
    std::string m_password;
    std::vector<CMetaServerUser*> m_members;
};
