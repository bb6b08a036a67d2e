#pragma once
// The meta server's application object and what it knows of the present
// moment: the logged-in users (by id, and by name through a hash table), the
// chat channels and the announced games. It decodes what its session's
// endpoint received, refuses what it must, and has the rest executed; the
// messages find it under its fixed id. Everything lasting lives in the
// server program's database.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/ReferenceObject.h"
#include "metaserver/MetaGameInfo.h"
#include "metaserver/PairTables.h"

class CMetaServerChannel;
class CMetaServerDatabase;
class CMetaServerUser;
class CSession;

// Users by name: a fixed number of buckets, each a chain newest first; a
// name's bucket is its HashString modulo the bucket count.
class CUserNameTable {
public:
    explicit CUserNameTable(size_t bucketCount);
    ~CUserNameTable();
    CUserNameTable(const CUserNameTable&) = delete;
    CUserNameTable& operator=(const CUserNameTable&) = delete;

    void Insert(CMetaServerUser* user);
    // Unlinks the node of this very object; false when it was not there.
    bool Remove(const CMetaServerUser* user);
    // The first user in the name's chain of exactly that name, or null.
    CMetaServerUser* Find(const std::string& name) const;
    size_t GetCount() const { return m_count; }
    size_t GetBucketCount() const { return m_buckets.size(); }
    size_t BucketOf(const std::string& name) const;

private:
    struct SNode {
        CMetaServerUser* user = nullptr;
        std::unique_ptr<SNode> next;
    };
    std::vector<std::unique_ptr<SNode>> m_buckets;
    size_t m_count = 0;
};

class CMetaServerApplication : public CReferenceObject {
public:
    static constexpr size_t kDefaultUserBuckets = 1024;

    // Registers under the application's fixed id.
    explicit CMetaServerApplication(size_t userBuckets = kDefaultUserBuckets);
    ~CMetaServerApplication() override;

    // Takes every packet the session's meta-server endpoint received and
    // handles each: one too large for the settings' limit, one that does not
    // decode, or one whose type a client does not send is refused; the rest
    // take the sender's address as their target and execute (a failure
    // escaping the execution is logged and the server goes on).
    void ProcessInbox(CSession& session);
    // One log line for the reason, the user logged in from that address (if
    // any) logged out, and "notconnected" to the address over the session.
    void RefuseSender(const std::string& sessionName, uint32_t host, uint16_t port, const std::string& reason);

    // The database the hosting program sets; null until then.
    CMetaServerDatabase* GetMetaServerDatabase() const { return m_database; }
    void SetMetaServerDatabase(CMetaServerDatabase* database) { m_database = database; }
    void ResetIdleTime(CMetaServerUser& user);

    // Users.
    CMetaServerUser* FindUser(const std::string& name) const;
    CMetaServerUser* FindUserById(uint32_t id) const;
    // The logged-in user whose messages come from that address, or null.
    CMetaServerUser* FindUserByAddress(uint32_t host, uint16_t port) const;
    // Keeps the user, unless one of that name is logged in: then the new
    // object is destroyed (it was never registered, so its end touches
    // nothing of the first) and false returned.
    bool AddUser(std::unique_ptr<CMetaServerUser> user);
    // Takes the user out of both tables and destroys it.
    void RemoveUser(CMetaServerUser* user);
    const CIdEntries<CMetaServerUser>& GetUsers() const { return m_usersById; }
    const CUserNameTable& GetUserNames() const { return m_usersByName; }

    // Channels (owned), in insertion order.
    CMetaServerChannel* FindChannel(const std::string& name) const;
    void AddChannel(std::unique_ptr<CMetaServerChannel> channel);
    std::vector<CMetaServerChannel*> GetChannels() const;

    // Games (owned), one per creator, in insertion order.
    CMetaGameInfo* FindGameByCreator(const std::string& name) const;
    // Replaces the creator's game, if any (destroying the old record).
    void SetGame(std::unique_ptr<CMetaGameInfo> game);
    std::vector<CMetaGameInfo*> GetGames() const;

private:
    CMetaServerDatabase* m_database = nullptr;
    CIdEntries<CMetaServerUser> m_usersById;
    CUserNameTable m_usersByName;
    CNamedEntries<CMetaServerChannel> m_channels;
    CNamedEntries<CMetaGameInfo> m_games;
};

// The application while one exists, else null.
CMetaServerApplication* FindMetaServerApplication();

// The current date and time in UTC, from the system's calendar.
void GetCurrentTime(SMetaDateTime& out);
