// The login and what the user list and the ladder show of the users table.
#include <cmath>

#include "core/Conversions.h"
#include "metaserver/MD5.h"
#include "metaserver/MetaServerApplication.h"
#include "metaserver/MetaServerCommands.h"
#include "metaserver/MetaServerDatabase.h"
#include "metaserver/MetaServerExecutions.h"
#include "metaserver/MetaServerRecord.h"
#include "metaserver/MetaServerUser.h"
#include "system/Log.h"

namespace {

// Where the users table keeps what the login reads.
struct SUserColumns {
    // Positions in a SELECT * row, so they depend on the order of the table's columns. UserColumns
    // fills them in the order declared here.
    size_t name, password, idletime, type, status, salt;
};

// The first layout has no salt column and marks that with SIZE_MAX, which must be tested before
// the salt is used as an index. In the second, idletime is column 9, after type at 7 and status at
// 8.
SUserColumns UserColumns(bool marlowick) {
    if (marlowick) return {1, 2, 3, 4, 5, SIZE_MAX};
    return {5, 6, 9, 7, 8, 10};
}

// Zero and negative numbers become 0, the value LoginUser also leaves in id when it refuses.
// Without the test, -5 would turn into 4294967291 in the cast.
uint32_t IdOfText(const std::string& text) {
    const int32_t id = StringToInt(text);
    return id > 0 ? static_cast<uint32_t>(id) : 0;
}

}  // namespace

// Checks the row, an existing login, the ban and the password in that order, then marks the row
// and adds the user to the application. The id stays 0 on every refusal, and after LOGIN_OK the
// callers can get the user through FindUser.
uint8_t CMetaServerApplication::LoginUser(const std::string& name, const std::string& digest, uint32_t& id,
                                          uint32_t address, uint16_t port, const std::string& sessionName) {
    id = 0;
    if (!m_database) return LOGIN_LOOKUP_FAILED;
    const SMetaTables tables = GetMetaTables();
    const SUserColumns columns = UserColumns(tables.marlowick);
    // A placeholder can stand for a value but not for a table name, so the table is joined into
    // the text and the user name is bound.
    const std::string lookup = "SELECT * FROM " + tables.users + " WHERE username = ?";
    CQueryResult found;
    try {
        found = m_database->Query(lookup, name);
    } catch (const CDatabaseException& failure) {
        KT7_LOG(LOG_METASERVER) << "Executing exception: " << failure.GetDescription();
        KT7_LOG(LOG_METASERVER) << "Query was: " << lookup;
        return LOGIN_LOOKUP_FAILED;
    }
    // The name is compared again because a database may match text without regard to case. A row
    // for Anna must not let in anna, since FindUser and the later updates go by the name given
    // here.
    if (found.IsEmpty() || found.GetValue(0, columns.name) != name) return LOGIN_NO_SUCH_USER;
    // The idletime column serves as a logged-in mark: the login sets it to 1 below, and the lists
    // show it as loggedIn. Either sign, the user held in memory or the mark in the table, refuses
    // a second login.
    if (FindUser(name) || found.GetValue(0, columns.idletime) == "1") return LOGIN_ALREADY_IN;
    const std::string& stored = found.GetValue(0, columns.password);
    const std::string salt = columns.salt == SIZE_MAX ? std::string() : found.GetValue(0, columns.salt);
    // Stays false for an empty stored password, which matches neither branch, so such an account
    // is answered with LOGIN_BAD_PASSWORD.
    bool accepted = false;
    bool olderForm = false;
    if (m_hasher && m_hasher->IsHash(stored)) {
        // The hash is made over the digest, not over the password's text, as the Hash call below
        // shows. Both calls must be given the same form.
        accepted = m_hasher->Verify(stored, digest);
    } else if (!stored.empty()) {
        // The forms kept before passwords were hashed: the text itself or its
        // digest (salted, for another game's table). Let in once, then hashed.
        if (tables.marlowick) {
            accepted = MD5Hex(stored) == digest || stored == digest;
        } else {
            accepted = stored == MD5Hex(digest + salt) || MD5Hex(stored) == digest;
        }
        olderForm = accepted;
    }
    // The ban is answered before the password result, so a banned user gets LOGIN_BANNED whatever
    // digest was sent. Both refusals come before the updates, which leaves the row untouched.
    if (found.GetValue(0, columns.status) == "ban") return LOGIN_BANNED;
    if (!accepted) return LOGIN_BAD_PASSWORD;
    try {
        // Only a password just accepted in an older form is replaced, and without a hasher it
        // stays as it is. The next login then takes the IsHash branch.
        if (olderForm && m_hasher)
            m_database->Query("UPDATE " + tables.users + " SET password = ? WHERE username = ?", m_hasher->Hash(digest),
                              name);
        // Marked before the user is added, so a failed write leaves no user in memory whose row
        // does not show the login.
        m_database->Query("UPDATE " + tables.users + " SET idletime = 1 WHERE username = ?", name);
    } catch (const CDatabaseException& failure) {
        KT7_LOG(LOG_METASERVER) << "Executing exception: " << failure.GetDescription();
        return LOGIN_LOOKUP_FAILED;
    }
    id = IdOfText(found.GetValue(0, 0));
    auto user = std::make_unique<CMetaServerUser>(name, digest, id, address, port);
    user->SetSalt(salt);
    user->SetType(UserTypeOfText(found.GetValue(0, columns.type)));
    user->SetSessionName(sessionName);
    // Everything must be set on the user before this line, since the move leaves the local pointer
    // null.
    AddUser(std::move(user));
    KT7_LOG(LOG_METASERVER) << "User " << name << " logged in.";
    return LOGIN_OK;
}

// There is no VerifySender here because the sender is not logged in yet. Every result code is
// answered, but the login count and the message of the day follow only a success.
void CRequestLogin::Execute() {
    CMetaServerApplication* application = FindMetaServerApplication();
    if (!application) return;
    uint32_t id = 0;
    const uint8_t code = application->LoginUser(name, password, id, GetTargetHost(), GetTargetPort(), GetReaderName());
    uint8_t type = 0;
    if (code == LOGIN_OK) {
        // The type is known only to the user object that LoginUser has just added. After a refusal
        // it is sent as 0.
        if (const CMetaServerUser* user = application->FindUser(name)) type = user->GetType();
        // COALESCE turns a NULL count into 0, so the first login gives 1, where NULL + 1 would
        // stay NULL. A failure here is only logged, as the user is already logged in.
        try {
            application->GetDatabase().Query(
                "UPDATE " + GetMetaTables().users + " SET loggedin = COALESCE(loggedin, 0) + 1 WHERE id = ?;", id);
        } catch (const CDatabaseException& failure) {
            KT7_LOG(LOG_METASERVER) << "Failed to count the login of " << name << ": " << failure.GetDescription();
        }
    }
    PostMetaReply(GetReaderName(),
                  std::make_unique<CLoginResponce>(loginClient, code, id, type, GetTargetHost(), GetTargetPort()));
    if (code == LOGIN_OK)
        PostMetaReply(GetReaderName(),
                      std::make_unique<CMotd>(application->GetMessageOfTheDay(), GetTargetHost(), GetTargetPort()));
}

// Logs in by the same path as CRequestLogin but drops the result code: no answer is posted and the
// login is not added to the loggedin count.
void CIngameLogin::Execute() {
    CMetaServerApplication* application = FindMetaServerApplication();
    if (!application) return;
    uint32_t id = 0;
    application->LoginUser(name, password, id, GetTargetHost(), GetTargetPort(), GetReaderName());
}

void CLogout::Execute() {
    if (!VerifySender()) return;
    CMetaServerApplication* application = FindMetaServerApplication();
    // A user logs out only itself.
    if (name != GetVerifiedUser()) {
        KT7_LOG(LOG_METASERVER) << "User " << GetVerifiedUser() << " tried to log out " << name;
        return;
    }
    application->LogOut(application->FindUser(name));
}

namespace {

// A user as the lists show it, from a row of the users table.
CUserListEntry UserEntryOfRow(const CQueryResult& rows, size_t i, const SUserColumns& columns) {
    // Fills only what the users table holds. The counts, score and rank are left to the two
    // callers, which must set them all.
    CUserListEntry entry;
    entry.id = IdOfText(rows.GetValue(i, 0));
    entry.name = rows.GetValue(i, columns.name);
    entry.type = UserTypeOfText(rows.GetValue(i, columns.type));
    entry.status = rows.GetValue(i, columns.status) == "ban" ? 1 : 0;
    entry.loggedIn = StringToInt(rows.GetValue(i, columns.idletime)) == 1;
    return entry;
}

// Lists all users, logged in or not, by id and without a limit. After a failed query no answer is
// posted.
void ExecuteUserList(const CRequest& request) {
    CMetaServerApplication* application = FindMetaServerApplication();
    const SMetaTables tables = GetMetaTables();
    const SUserColumns columns = UserColumns(tables.marlowick);
    CQueryResult rows;
    try {
        rows = application->GetDatabase().Query("SELECT * FROM " + tables.users + " ORDER BY id;");
    } catch (const CDatabaseException&) {
        KT7_LOG(LOG_METASERVER) << "Failed to get userlist";
        return;
    }
    std::vector<CUserListEntry> entries;
    for (size_t i = 0; i < rows.GetRowCount(); ++i) {
        // The reference is good only until the next emplace_back, which may move the entries, so
        // it is used within this one pass.
        CUserListEntry& entry = entries.emplace_back(UserEntryOfRow(rows, i, columns));
        entry.started = entry.finish = entry.win = entry.loss = entry.draw = entry.score = entry.rank = 0;
    }
    PostMetaReply(request.GetReaderName(), std::make_unique<CAllUserList>(std::move(entries), 0,
                                                                          request.GetTargetHost(),
                                                                          request.GetTargetPort()));
}

// Answers with the twenty highest scores. The join leaves out users who have no ladder row, that
// is, those never entered in a ladder game.
void ExecuteLadderList(const CRequest& request) {
    CMetaServerApplication* application = FindMetaServerApplication();
    // The users' six columns named, so the ladder's start at 6 whatever else
    // the users table holds.
    const std::string statement =
        "SELECT users.id, users.username, users.password, users.idletime, users.type, users.status, "
        "marlowick_ladder.\"user\", marlowick_ladder.started, marlowick_ladder.finnished, marlowick_ladder.won, "
        "marlowick_ladder.lost, marlowick_ladder.draw, marlowick_ladder.score FROM users, marlowick_ladder WHERE "
        "users.id = marlowick_ladder.\"user\" ORDER BY marlowick_ladder.score DESC;";
    CQueryResult rows;
    try {
        rows = application->GetDatabase().Query(statement);
    } catch (const CDatabaseException&) {
        KT7_LOG(LOG_METASERVER) << "Failed to get ladder";
        KT7_LOG(LOG_METASERVER) << "Query: " << statement;
        return;
    }
    std::vector<CUserListEntry> entries;
    // Always the first layout, whatever GetMetaTables says, because the statement names the six
    // user columns in just that order.
    const SUserColumns columns = UserColumns(true);
    for (size_t i = 0; i < rows.GetRowCount() && i < 20; ++i) {
        CUserListEntry& entry = entries.emplace_back(UserEntryOfRow(rows, i, columns));
        entry.started = StringToInt(rows.GetValue(i, 7));
        entry.finish = StringToInt(rows.GetValue(i, 8));
        entry.win = StringToInt(rows.GetValue(i, 9));
        entry.loss = StringToInt(rows.GetValue(i, 10));
        entry.draw = StringToInt(rows.GetValue(i, 11));
        // The fraction is cut towards zero, so 1016.9 becomes 1016 and -3.7 becomes -3. The limits
        // are tested while the score is still a double, because casting one that is out of range
        // to int32_t is undefined.
        const double score = std::trunc(StringToDouble(rows.GetValue(i, 12)));
        entry.score = score >= 2147483647.0 ? INT32_MAX : score <= -2147483648.0 ? INT32_MIN
                                                                                  : static_cast<int32_t>(score);
        // The rank is the place in the sorted rows, starting at 1, so players with equal scores
        // still get different ranks.
        entry.rank = static_cast<int32_t>(i) + 1;
    }
    PostMetaReply(request.GetReaderName(), std::make_unique<CAllUserList>(std::move(entries), 1,
                                                                          request.GetTargetHost(),
                                                                          request.GetTargetPort()));
}

void ExecuteChannelList(const CRequest& request) {
    CMetaServerApplication* application = FindMetaServerApplication();
    // Copies whose passwords tell only whether there is one.
    std::vector<std::unique_ptr<CMetaServerChannel>> copies;
    // These pointers refer to objects owned by copies. They stay valid while copies grows, since
    // each channel is its own heap object, but end with this function.
    std::vector<CMetaServerChannel*> channels;
    for (const CMetaServerChannel* channel : application->GetChannels()) {
        copies.push_back(std::make_unique<CMetaServerChannel>(channel->GetName(), channel->GetType(),
                                                              PublicPassword(channel->GetPassword())));
        channels.push_back(copies.back().get());
    }
    PostMetaReply(request.GetReaderName(), std::make_unique<CChannelListReply>(channels, request.GetTargetHost(),
                                                                               request.GetTargetPort()));
}

}  // namespace

// Picks the list by number once the sender is verified. Three of the numbers share one function,
// which is given the kind to tell them apart, and an unknown kind is logged without an answer.
void CRequest::Execute() {
    if (!VerifySender()) return;
    switch (kind) {
    case 1:
        ExecuteChannelList(*this);
        break;
    case 2:
    case 4:
    case 5:
        ExecuteGameListRequest(*this, kind);
        break;
    case 3:
        ExecuteUserList(*this);
        break;
    case 6:
        ExecuteLadderList(*this);
        break;
    default:
        KT7_LOG(LOG_METASERVER) << "Request of unknown kind " << kind << " from " << GetVerifiedUser();
        break;
    }
}
