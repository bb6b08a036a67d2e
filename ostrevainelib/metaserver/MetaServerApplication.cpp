/*
 * Keeps the meta server's logged-in users, chat channels and announced games in memory and runs
 * the packets that a session's endpoint received. ProcessInbox is the way in: a packet is
 * measured, decoded, checked for its type and its right to run, then executed, and one that fails
 * a check goes to RefuseSender. A logout works from the store through the announced game to the
 * tables, the channel and at last the object. Users, channels and games are owned through raw
 * pointers, while the table by name merely refers to users the id table holds.
 */
#include "metaserver/MetaServerApplication.h"

#include <algorithm>
#include <exception>
#include <iostream>

#include "core/Conversions.h"
#include "data/Token.h"
#include "metaserver/LadderCalculator.h"
#include "metaserver/ClientInterfaces.h"
#include "metaserver/MetaServerCommands.h"
#include "metaserver/MetaServerDatabase.h"
#include "metaserver/MetaServerRecord.h"
#include "metaserver/MetaServerRecords.h"
#include "metaserver/MetaServerUser.h"
#include "session/CommandFrame.h"
#include "session/MetaServerEndpoint.h"
#include "session/Session.h"
#include "system/Log.h"
#include "system/System.h"

namespace {

std::string AddressText(uint32_t host, uint16_t port) {
    // The transport keeps addresses in network order: the first byte is the
    // first number.
    return std::to_string(host & 0xFF) + "." + std::to_string((host >> 8) & 0xFF) + "." +
           std::to_string((host >> 16) & 0xFF) + "." + std::to_string(host >> 24) + ":" + std::to_string(port);
}

}  // namespace

// ---------------------------------------------------------------------------
// Users by name

CUserNameTable::CUserNameTable(size_t bucketCount) : m_buckets(bucketCount == 0 ? 1 : bucketCount) {}

// Assigning the next node to the head detaches the rest of the chain before the old head is
// deleted, so a dying node has no successor left to destroy. The users themselves are not owned
// and stay untouched.
CUserNameTable::~CUserNameTable() {
    // Long chains unlinked one node at a time, never by recursion.
    for (auto& head : m_buckets)
        while (head) head = std::move(head->next);
}

// The constructor turns a bucket count of 0 into 1, so the modulo cannot divide by zero. With 1024
// buckets a hash of 2050 lands in bucket 2.
size_t CUserNameTable::BucketOf(const std::string& name) const { return HashString(name) % m_buckets.size(); }

// No check for a duplicate name is made here; AddUser makes it beforehand. A user's name must not
// change while the user is in the table, or Remove and Find would search another bucket.
void CUserNameTable::Insert(CMetaServerUser* user) {
    auto node = std::make_unique<SNode>();
    node->user = user;
    std::unique_ptr<SNode>& head = m_buckets[BucketOf(user->GetName())];
    node->next = std::move(head);
    head = std::move(node);
    ++m_count;
}

bool CUserNameTable::Remove(const CMetaServerUser* user) {
    // The walk keeps a pointer to the link and not to the node, so unlinking the head and
    // unlinking a node in the middle are the same assignment. The move takes the rest of the chain
    // out of the node before that node is deleted.
    for (std::unique_ptr<SNode>* link = &m_buckets[BucketOf(user->GetName())]; *link; link = &(*link)->next) {
        if ((*link)->user != user) continue;
        *link = std::move((*link)->next);
        --m_count;
        return true;
    }
    return false;
}

CMetaServerUser* CUserNameTable::Find(const std::string& name) const {
    for (const SNode* node = m_buckets[BucketOf(name)].get(); node; node = node->next.get())
        if (node->user->GetName() == name) return node->user;
    return nullptr;
}

// ---------------------------------------------------------------------------
// The application

CMetaServerApplication::CMetaServerApplication(size_t userBuckets)
    : CReferenceObject(kMetaServerApplicationId), m_usersByName(userBuckets) {}

// Users go first, each taken out of the name table while its name can still be read. LeaveChannel
// is not used, as it would post a notice to every member of a channel that is about to go too.
CMetaServerApplication::~CMetaServerApplication() {
    for (auto& entry : m_usersById) {
        m_usersByName.Remove(entry.second);
        entry.second->SetChannel(nullptr);
        delete entry.second;
    }
    for (auto& entry : m_channels) delete entry.second;
    for (auto& entry : m_games) delete entry.second;
}

// A dynamic_cast of null gives null, so an empty id and an object of another class under that id
// look the same to the caller.
CMetaServerApplication* FindMetaServerApplication() {
    return dynamic_cast<CMetaServerApplication*>(FindObjectById(kMetaServerApplicationId));
}

void CMetaServerApplication::ProcessInbox(CSession& session) {
    auto* endpoint = dynamic_cast<CMetaServerEndpoint*>(&session.GetEndpoint());
    if (!endpoint) return;
    // Taken whole first: what the handling posts may not touch what is read.
    std::vector<SReceivedPacket> packets;
    // The swap empties the endpoint's inbox at once, so a packet is handled a single time even
    // when its execution throws.
    packets.swap(endpoint->GetRawInbox());
    const size_t limit = GetMetaServerSettings().maxMessageBytes;
    for (const SReceivedPacket& packet : packets) {
        // The size is checked before decoding, so an oversized message costs no parsing. A packet
        // of exactly the limit still passes.
        if (packet.bytes.GetSize() > limit) {
            RefuseSender(packet.sessionName, packet.address, packet.port,
                         "a message of " + std::to_string(packet.bytes.GetSize()) + " bytes, above the limit of " +
                             std::to_string(limit));
            continue;
        }
        std::unique_ptr<CCommand> command = DecodeCommandFrame(packet.bytes, packet.sessionName);
        if (!command) {
            RefuseSender(packet.sessionName, packet.address, packet.port, "a message that does not decode");
            continue;
        }
        if (!IsServerBoundMessage(command->GetCommandType())) {
            RefuseSender(packet.sessionName, packet.address, packet.port,
                         "a message of type " + GetTokenText(command->GetCommandType()) + ", which no client sends");
            continue;
        }
        // From here on the command's target is its sender. VerifySender compares this address with
        // the one the user logged in from, so it has to be set before Execute.
        command->SetTargetHost(packet.address);
        command->SetTargetPort(packet.port);
        if (!command->IsValid()) {
            RefuseSender(packet.sessionName, packet.address, packet.port, command->GetRefusalReason());
            continue;
        }
        // A failure ends this one message, and the loop goes on with the next packet. Unlike a
        // refusal, it logs nobody out.
        try {
            command->Execute();
        } catch (const std::exception& failure) {
            KT7_LOG(LOG_METASERVER) << "Executing " << GetTokenText(command->GetCommandType()) << " from "
                                    << AddressText(packet.address, packet.port) << " failed: " << failure.what();
        } catch (const CException& failure) {
            KT7_LOG(LOG_METASERVER) << "Executing exception: " << failure.GetDescription();
        } catch (...) {
            KT7_LOG(LOG_METASERVER) << "Executing " << GetTokenText(command->GetCommandType()) << " from "
                                    << AddressText(packet.address, packet.port) << " failed";
        }
    }
    const std::vector<SDisconnectedPeer>& gone = session.GetDisconnectedPeers();
    // The counter remembers how far the list was worked through: with 3 seen and 5 in the list,
    // entries 3 and 4 are handled and the counter ends at 5. This relies on the list growing at
    // its end. It runs after the packets, so what a client sent before it vanished is still
    // handled under its login.
    for (; m_disconnectsSeen < gone.size(); ++m_disconnectsSeen) {
        const SDisconnectedPeer& peer = gone[m_disconnectsSeen];
        if (CMetaServerUser* user = FindUserByAddress(peer.address, static_cast<uint16_t>(peer.port))) LogOut(user);
    }
}

// Any CMetaServerUser pointer the caller holds for this address is dead after the call, because
// LogOut destroys the user. An unknown address is still told that it is not connected.
void CMetaServerApplication::RefuseSender(const std::string& sessionName, uint32_t host, uint16_t port,
                                          const std::string& reason) {
    KT7_LOG(LOG_METASERVER) << "Refused " << reason << " from " << AddressText(host, port);
    // A client told it is not connected logs in again: the user it was is
    // logged out first, or the new login would find the name taken.
    if (CMetaServerUser* user = FindUserByAddress(host, port)) LogOut(user);
    if (CSession* session = FindSession(sessionName)) session->PostCommand(std::make_unique<CNotConnected>(host, port));
}

// Throwing here lets callers handle a missing database in the same catch block as a failed query.
CMetaServerDatabase& CMetaServerApplication::GetDatabase() const {
    if (!m_database) throw CDatabaseException(__LINE__, "metaserverapplication", "No database is open");
    return *m_database;
}

void CMetaServerApplication::ResetIdleTime(CMetaServerUser& user) { user.SetIdleTime(0); }

CMetaServerUser* CMetaServerApplication::FindUser(const std::string& name) const { return m_usersByName.Find(name); }

CMetaServerUser* CMetaServerApplication::FindUserById(uint32_t id) const { return FindEntryById(m_usersById, id); }

// A linear search in which host and port must both match, so two clients on one host are told
// apart by their ports.
CMetaServerUser* CMetaServerApplication::FindUserByAddress(uint32_t host, uint16_t port) const {
    for (const auto& entry : m_usersById)
        if (entry.second->GetAddress() == host && entry.second->GetPort() == port) return entry.second;
    return nullptr;
}

bool CMetaServerApplication::AddUser(std::unique_ptr<CMetaServerUser> user) {
    if (!user || FindUser(user->GetName())) return false;
    // Ownership passes from the smart pointer to the id table here. On the early return above, the
    // parameter's own destructor destroys the rejected user.
    CMetaServerUser* kept = user.release();
    m_usersById.emplace_back(kept->GetId(), kept);
    m_usersByName.Insert(kept);
    return true;
}

// The user leaves both tables while its id and name can still be read, and its channel and games
// are dealt with before the delete. The pointer must not be used after this call.
void CMetaServerApplication::RemoveUser(CMetaServerUser* user) {
    if (!user) return;
    RemoveEntryById(m_usersById, user->GetId());
    m_usersByName.Remove(user);
    user->LeaveChannel();
    ReleaseGames(user->GetName());
    delete user;
}

void CMetaServerApplication::ReleaseGames(const std::string& name) {
    if (!m_database) return;
    // A departing user's games: those never launched go, a running one is
    // kept as saved and one running in its lobby runs on.
    try {
        const CQueryResult rows = m_database->Query(
            "SELECT * FROM created_marlowick_games WHERE creator = ? AND status = ?;", name, "created");
        for (size_t i = 0; i < rows.GetRowCount(); ++i) {
            // Column 0 is taken as the id, so the SELECT * relies on the id being the table's
            // first column.
            const std::string& id = rows.GetValue(i, 0);
            m_database->Query("DELETE FROM created_marlowick_games WHERE id = ?;", id);
            m_database->Query("DELETE FROM marlowick_stored_games WHERE id = ?;", id);
        }
    } catch (const CDatabaseException& failure) {
        // A failure here ends the deleting, but the status changes below are still tried.
        KT7_LOG(LOG_METASERVER) << "failed to remove games for user " << name << ": " << failure.GetDescription();
    }
    // Each pair is the new status and the old one, and the order matters. RUNNING becomes SAVED
    // first, and RUNNING_LOBBY becomes RUNNING after that; the other way round, a game in its
    // lobby would pass through RUNNING and end as SAVED.
    static const char* const kSteps[][2] = {{"SAVED", "RUNNING"}, {"RUNNING", "RUNNING_LOBBY"}, {"SAVED", "SAVED_LOBBY"}};
    for (const auto& step : kSteps) {
        // Each step has its own try, so one failed update does not keep the others from running.
        try {
            m_database->Query("UPDATE created_marlowick_games set status=? where creator =? AND status=?;", step[0],
                              name, step[1]);
        } catch (const CDatabaseException&) {
            KT7_LOG(LOG_METASERVER) << "failed to set games for user " << name;
        }
    }
}

void CMetaServerApplication::LogOut(CMetaServerUser* user) {
    if (!user) return;
    // A copy, because the name is still needed after the user's own string may be gone.
    const std::string name = user->GetName();
    if (m_database) {
        try {
            m_database->Query("UPDATE " + GetMetaTables().users + " SET idletime = 0 WHERE username = ?", name);
        } catch (const CDatabaseException& failure) {
            // The user leaves all the same: a login later finds no user in
            // memory, and the start of the server clears the mark.
            KT7_LOG(LOG_METASERVER) << "Executing exception: " << failure.GetDescription();
        }
    }
    std::cout << "User " << name << " logged out." << std::endl;
    RemoveCreatedGames(name);
    RemoveUser(user);
}

// The rows are deleted only when a game is announced in memory and a database is set. The entry
// leaves m_games before the object is destroyed, and with no game the delete of null does nothing.
void CMetaServerApplication::RemoveCreatedGames(const std::string& name) {
    CMetaGameInfo* game = FindGameByCreator(name);
    if (game && m_database) {
        try {
            m_database->Query("delete from " + GetMetaTables().createdGames +
                                  " where creator = ? AND status=?;",
                              name, "created");
        } catch (const CDatabaseException&) {
            KT7_LOG(LOG_METASERVER) << "Failed to remove games created by " << name;
        }
    }
    RemoveNamedEntry(m_games, name);
    delete game;
}

SMetaTables GetMetaTables() {
    const CMetaServerRecord& record = GetMetaServerRecord();
    SMetaTables tables;
    tables.marlowick = record.IsMarlowick();
    // A game called "abc" that is not marlowick gets the tables "abc_users" and
    // "created_abc_games". These names are joined into the SQL text, as a placeholder can stand
    // for a value but not for a table.
    tables.users = tables.marlowick ? "users" : record.game + "_users";
    tables.createdGames = "created_" + record.game + "_games";
    return tables;
}

void PostMetaReply(const std::string& sessionName, std::unique_ptr<CCommand> message) {
    if (CSession* session = FindSession(sessionName)) session->PostCommand(std::move(message));
}

CMetaServerChannel* CMetaServerApplication::FindChannel(const std::string& name) const {
    return FindNamedEntry(m_channels, name);
}

void CMetaServerApplication::AddChannel(std::unique_ptr<CMetaServerChannel> channel) {
    // The name is copied first because the order in which call arguments are evaluated is not
    // fixed: release() could run before GetName() within one call. The channel must not be null.
    const std::string name = channel->GetName();
    AddNamedEntry(m_channels, name, channel.release());
}

// The vector is a snapshot of pointers that the application still owns.
std::vector<CMetaServerChannel*> CMetaServerApplication::GetChannels() const {
    std::vector<CMetaServerChannel*> channels;
    for (const auto& entry : m_channels) channels.push_back(entry.second);
    return channels;
}

CMetaGameInfo* CMetaServerApplication::FindGameByCreator(const std::string& name) const {
    return FindNamedEntry(m_games, name);
}

// The creator's name is the key, so a second announcement by the same creator replaces the first.
// The old record leaves the table before it is deleted.
void CMetaServerApplication::SetGame(std::unique_ptr<CMetaGameInfo> game) {
    if (!game) return;
    const std::string creator = game->GetCreator();
    if (CMetaGameInfo* old = FindNamedEntry(m_games, creator)) {
        RemoveNamedEntry(m_games, creator);
        delete old;
    }
    AddNamedEntry(m_games, creator, game.release());
}

std::vector<CMetaGameInfo*> CMetaServerApplication::GetGames() const {
    std::vector<CMetaGameInfo*> games;
    for (const auto& entry : m_games) games.push_back(entry.second);
    return games;
}

// Null is kept out here, which lets DropLadderCalculators call each entry without a check.
void CMetaServerApplication::AddLadderCalculator(std::unique_ptr<CLadderCalculator> calculator) {
    if (calculator) m_calculators.push_back(std::move(calculator));
}

void CMetaServerApplication::DropLadderCalculators() {
    for (const auto& calculator : m_calculators)
        KT7_LOG(LOG_METASERVER) << "Calculator: dropped, winner " << calculator->GetWinner();
    m_calculators.clear();
}

// The time is copied down to the minute; nothing finer is passed on.
void GetCurrentTime(SMetaDateTime& out) {
    const SCalendarTime now = GetSystem()->GetCalendar().GetUtcTime();
    out.year = now.year;
    out.month = now.month;
    out.day = now.day;
    out.hour = now.hour;
    out.minute = now.minute;
}
