// Users found by name, plainly or with their ladder figures and rank, and
// users banned or let in again: both answered with the user as the store
// holds it.
#include <cmath>
#include <cstdint>
#include <memory>

#include "core/Conversions.h"
#include "metaserver/MetaServerApplication.h"
#include "metaserver/MetaServerCommands.h"
#include "metaserver/MetaServerDatabase.h"
#include "metaserver/MetaServerRecords.h"
#include "metaserver/MetaServerUser.h"
#include "system/Log.h"

namespace {

// Where a users table keeps what an entry shows.
struct SEntryColumns {
    size_t name, loggedIn, type, status;
};

constexpr SEntryColumns kUsersColumns{1, 3, 4, 5};
constexpr SEntryColumns kOtherGameColumns{5, 9, 7, 8};

// The entry of a users row; its ladder figures start at 0.
CUserListEntry EntryOfRow(const CQueryResult& rows, const SEntryColumns& columns) {
    CUserListEntry entry;
    const int32_t id = StringToInt(rows.GetValue(0, 0));
    entry.id = id > 0 ? static_cast<uint32_t>(id) : 0;
    entry.name = rows.GetValue(0, columns.name);
    entry.type = UserTypeOfText(rows.GetValue(0, columns.type));
    entry.status = rows.GetValue(0, columns.status) == "ban" ? 1 : 0;
    entry.loggedIn = StringToInt(rows.GetValue(0, columns.loggedIn)) == 1;
    entry.started = entry.finish = entry.win = entry.loss = entry.draw = entry.score = entry.rank = 0;
    return entry;
}

int32_t ScoreOfText(const std::string& text) {
    const double score = std::trunc(StringToDouble(text));
    if (!(score > -2147483648.0)) return INT32_MIN;
    return score >= 2147483647.0 ? INT32_MAX : static_cast<int32_t>(score);
}

std::string TrimmedName(const std::string& name) {
    const char* const blanks = " \t\n\r";
    const size_t first = name.find_first_not_of(blanks);
    if (first == std::string::npos) return {};
    return name.substr(first, name.find_last_not_of(blanks) - first + 1);
}

// The query of a search, its failure logged; no rows then.
CQueryResult SearchRows(CMetaServerDatabase* database, const std::string& statement, const std::string& name) {
    try {
        if (database) return database->Query(statement, name);
    } catch (const CDatabaseException&) {
    }
    KT7_LOG(LOG_METASERVER) << "CFindUser Query: " << statement << " caused exception,";
    return {};
}

}  // namespace

void CFindUser::Execute() {
    if (!VerifySender()) return;
    CMetaServerApplication* application = FindMetaServerApplication();
    CMetaServerDatabase* database = application->GetMetaServerDatabase();
    const SMetaTables tables = GetMetaTables();
    const std::string name = TrimmedName(user);
    const std::string plain = "SELECT * FROM " + tables.users + " WHERE username = ?;";
    const std::string usersOnly = "SELECT * FROM users WHERE username = ?;";
    // The users' six columns named, so the ladder's start at 6 whatever
    // else the users table holds; the rank is the count of better scores.
    const std::string ladder =
        "SELECT users.id, users.username, users.password, users.idletime, users.type, users.status, x.\"user\", "
        "x.started, x.finnished, x.won, x.lost, x.draw, x.score, (SELECT COUNT(score) AS position from "
        "marlowick_ladder WHERE score > x.score ) as rank from users, marlowick_ladder x WHERE x.\"user\" = users.id "
        "AND users.username = ?;";
    CUserListEntry entry;
    if (kind == 0) {
        const CQueryResult rows = SearchRows(database, plain, name);
        if (!rows.IsEmpty()) entry = EntryOfRow(rows, tables.marlowick ? kUsersColumns : kOtherGameColumns);
    } else if (kind == 1) {
        // Both statements read "users", so its layout holds for any game.
        CQueryResult rows = SearchRows(database, ladder, name);
        if (rows.IsEmpty()) rows = SearchRows(database, usersOnly, name);
        if (!rows.IsEmpty()) {
            entry = EntryOfRow(rows, kUsersColumns);
            entry.started = StringToInt(rows.GetValue(0, 7));
            entry.finish = StringToInt(rows.GetValue(0, 8));
            entry.win = StringToInt(rows.GetValue(0, 9));
            entry.loss = StringToInt(rows.GetValue(0, 10));
            entry.draw = StringToInt(rows.GetValue(0, 11));
            entry.score = ScoreOfText(rows.GetValue(0, 12));
            const int32_t better = StringToInt(rows.GetValue(0, 13));
            entry.rank = better == INT32_MAX ? better : better + 1;
        }
    }
    // Any other kind has no statement: the not-found entry.
    PostMetaReply(GetReaderName(), std::make_unique<CFindUserResponce>(entry, kind, GetTargetHost(), GetTargetPort()));
}

void CBanUser::Execute() {
    // No credentials travel with it: only an administrator's own connection
    // may send it.
    CMetaServerApplication* application = FindMetaServerApplication();
    if (!application) return;
    const CMetaServerUser* sender = application->FindUserByAddress(GetTargetHost(), GetTargetPort());
    if (!sender) {
        // Nobody logged in from there: told so, as any message before a login.
        application->RefuseSender(GetReaderName(), GetTargetHost(), GetTargetPort(),
                                  "banuser of " + user + ": nobody is logged in from there");
        return;
    }
    if (sender->GetType() != CUserListEntry::kAdministrator) {
        KT7_LOG(LOG_METASERVER) << "banuser of " << user << " ignored: not sent by a logged-in administrator";
        return;
    }
    const SMetaTables tables = GetMetaTables();
    try {
        application->GetDatabase().Query("UPDATE " + tables.users + " SET status = ? WHERE username = ?;",
                                         ban ? "ban" : "normal", user);
    } catch (const CDatabaseException&) {
        KT7_LOG(LOG_METASERVER) << "Failed to ban user " << user;
    }
    // A banned user logged in now is out at once; its next login is refused.
    if (ban) application->LogOut(application->FindUser(user));
    const std::string statement = "SELECT * FROM " + tables.users + " WHERE username = ?;";
    CQueryResult rows;
    try {
        rows = application->GetDatabase().Query(statement, user);
    } catch (const CDatabaseException&) {
        KT7_LOG(LOG_METASERVER) << "Query " << statement << " cause exception";
        return;
    }
    if (rows.IsEmpty()) return;
    const CUserListEntry entry = EntryOfRow(rows, tables.marlowick ? kUsersColumns : kOtherGameColumns);
    PostMetaReply(GetReaderName(), std::make_unique<CFindUserResponce>(entry, 0, GetTargetHost(), GetTargetPort()));
}
