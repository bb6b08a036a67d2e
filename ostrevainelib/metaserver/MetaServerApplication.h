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

class CLadderCalculator;
class CMetaServerChannel;
class CMetaServerDatabase;
class CMetaServerUser;
class CPasswordHasher;
class CCommand;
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
    // Then every client the session saw disconnect since the last call is
    // logged out (a vanished client's name would otherwise stay taken).
    void ProcessInbox(CSession& session);
    // One log line for the reason, the user logged in from that address (if
    // any) logged out, and "notconnected" to the address over the session.
    void RefuseSender(const std::string& sessionName, uint32_t host, uint16_t port, const std::string& reason);

    // The database the hosting program sets; null until then.
    CMetaServerDatabase* GetMetaServerDatabase() const { return m_database; }
    void SetMetaServerDatabase(CMetaServerDatabase* database) { m_database = database; }
    // The database; without one, a CDatabaseException (as any failed query).
    CMetaServerDatabase& GetDatabase() const;
    // How stored passwords are hashed and checked; null until set (then only
    // the older stored forms are accepted, and none is rewritten).
    const CPasswordHasher* GetPasswordHasher() const { return m_hasher; }
    void SetPasswordHasher(const CPasswordHasher* hasher) { m_hasher = hasher; }
    void ResetIdleTime(CMetaServerUser& user);

    const std::string& GetMessageOfTheDay() const { return m_messageOfTheDay; }
    void SetMessageOfTheDay(std::string text) { m_messageOfTheDay = std::move(text); }

    // Checks the name and the password digest against the users table and
    // registers the user on success (a LOGIN_ code; the id is set then).
    // The user's messages come from the address over the named session.
    uint8_t LoginUser(const std::string& name, const std::string& digest, uint32_t& id, uint32_t address,
                      uint16_t port, const std::string& sessionName);
    // Marks the user logged out in the store (a failure is logged), says so
    // on the standard output, drops its announced game and its not-yet-
    // launched rows, leaves its channel, hands its running games back and
    // destroys it. Nothing for null.
    void LogOut(CMetaServerUser* user);
    void LogOutById(uint32_t id) { LogOut(FindUserById(id)); }
    // Deletes the creator's rows still "created" (when it has an announced
    // game; a failure is logged) and drops and destroys that game.
    void RemoveCreatedGames(const std::string& name);

    // Users.
    CMetaServerUser* FindUser(const std::string& name) const;
    CMetaServerUser* FindUserById(uint32_t id) const;
    // The logged-in user whose messages come from that address, or null.
    CMetaServerUser* FindUserByAddress(uint32_t host, uint16_t port) const;
    // Keeps the user, unless one of that name is logged in: then the new
    // object is destroyed (it was never registered, so its end touches
    // nothing of the first) and false returned.
    bool AddUser(std::unique_ptr<CMetaServerUser> user);
    // Takes the user out of both tables and its channel (the members are
    // told), hands its games back in the store, and destroys it.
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

    // Ladder calculators of reported results (owned), in creation order.
    void AddLadderCalculator(std::unique_ptr<CLadderCalculator> calculator);
    const std::vector<std::unique_ptr<CLadderCalculator>>& GetLadderCalculators() const { return m_calculators; }
    // Drops every queued calculator, one log line each: the scores are not
    // worked out here, and the queue would otherwise grow without end.
    void DropLadderCalculators();

private:
    // The store's part of a user's departure.
    void ReleaseGames(const std::string& name);

    CMetaServerDatabase* m_database = nullptr;
    const CPasswordHasher* m_hasher = nullptr;
    std::string m_messageOfTheDay;
    size_t m_disconnectsSeen = 0;
    CIdEntries<CMetaServerUser> m_usersById;
    CUserNameTable m_usersByName;
    CNamedEntries<CMetaServerChannel> m_channels;
    CNamedEntries<CMetaGameInfo> m_games;
    std::vector<std::unique_ptr<CLadderCalculator>> m_calculators;
};

// The application while one exists, else null.
CMetaServerApplication* FindMetaServerApplication();

// The store's table names for the settings' game.
struct SMetaTables {
    // Whether the game is "marlowick", whose users table has its own layout.
    bool marlowick = true;
    std::string users;
    std::string createdGames;
};
SMetaTables GetMetaTables();

// Posts the message through the named session (nothing when there is none).
void PostMetaReply(const std::string& sessionName, std::unique_ptr<CCommand> message);

// The current date and time in UTC, from the system's calendar.
void GetCurrentTime(SMetaDateTime& out);
