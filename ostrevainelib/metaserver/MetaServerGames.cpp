// Announced games in memory, created and stored games in the store: the
// announce, joining and leaving, removal, updates, stored games handed back,
// and the game lists. Only a game's creator (a member too, to collect it) or
// an administrator acts on a game.
#include <algorithm>

#include "core/Blob.h"
#include "core/Conversions.h"
#include "metaserver/MetaServerApplication.h"
#include "metaserver/MetaServerCommands.h"
#include "metaserver/MetaServerDatabase.h"
#include "metaserver/MetaServerExecutions.h"
#include "metaserver/MetaServerRecord.h"
#include "metaserver/MetaServerRecords.h"
#include "metaserver/MetaServerUser.h"
#include "system/Log.h"

namespace {

// CAnnounce::Execute puts this port on the record in place of the one the client's record carried.
constexpr int32_t kAnnouncedGamePort = 1632;

// A game record of a created-games row: the own layout of "marlowick"'s
// table, or another game's six columns.
std::unique_ptr<CMetaGameInfo> GameOfRow(const CQueryResult& rows, size_t i, bool marlowickLayout, int32_t status) {
    // The rows come from SELECT *, so these numbers depend on the tables' column order. Column 3,
    // the status, is skipped because the caller passes the status in. A missing cell reads as
    // empty text.
    auto game = std::make_unique<CMetaGameInfo>();
    game->SetIdentity(StringToInt(rows.GetValue(i, 0)));
    game->SetName(rows.GetValue(i, 1));
    game->SetCreator(rows.GetValue(i, 2));
    if (marlowickLayout) {
        game->SetLadder(StringToInt(rows.GetValue(i, 4)) != 0);
        game->SetPassword(PublicPassword(rows.GetValue(i, 5)));
        game->SetDateTime(ParseMetaDateTime(rows.GetValue(i, 6)));
        game->SetType(GameTypeFromText(rows.GetValue(i, 7)));
    } else {
        game->SetLadder(false);
        game->SetPassword(PublicPassword(rows.GetValue(i, 4)));
        game->SetDateTime(ParseMetaDateTime(rows.GetValue(i, 5)));
        game->SetType(1);
    }
    game->SetStatus(status);
    // The row supplies no address or port, so a listed stored game carries zeros, unlike an
    // announced one, which gets both in CAnnounce::Execute.
    game->SetAddress(0);
    game->SetPort(0);
    return game;
}

void SendGameList(const CVerifiedCommand& request, std::vector<std::unique_ptr<CMetaGameInfo>>& games, uint8_t kind) {
    // The pointers only borrow; the caller's vector still owns the records. The kind here is the
    // reply's own number, not the request's: ExecuteGameListRequest answers request kind 2 with 1
    // and kind 4 with 0.
    std::vector<CMetaGameInfo*> pointers;
    for (auto& game : games) pointers.push_back(game.get());
    PostMetaReply(request.GetReaderName(), std::make_unique<CGameListCommand>(pointers, kind, request.GetTargetHost(),
                                                                              request.GetTargetPort()));
}

// A null user counts as no administrator, so callers can pass Sender's result without testing it
// first.
bool IsAdministrator(const CMetaServerUser* user) { return user && user->GetType() == CUserListEntry::kAdministrator; }

// The sender as a logged-in user (the sender check has passed).
CMetaServerUser* Sender(const CVerifiedCommand& command) {
    // Null when there is no application or the user is not found, so a caller that needs the user
    // itself must test the result.
    CMetaServerApplication* application = FindMetaServerApplication();
    return application ? application->FindUser(command.GetVerifiedUser()) : nullptr;
}

// The creator the store names for a game id; empty when none.
std::string CreatorOfGame(CMetaServerDatabase& database, int32_t id) {
    // A "?" can stand only for a value, so the table name is joined into the text while the id is
    // bound. A failing statement throws to the caller.
    return database.Query("SELECT creator FROM " + GetMetaTables().createdGames + " WHERE id = ?;", id).GetValue(0, 0);
}

// Whether the sender may act on the game: its creator, an administrator or,
// when members count, a player of it.
bool MayActOnGame(CMetaServerDatabase& database, const CVerifiedCommand& command, int32_t id, bool membersToo) {
    // The tests run from narrow to wide: administrator, creator in the store, players in memory,
    // then member rows in the store. An administrator is accepted before any query runs. Store
    // failures are not caught here, so both callers call this inside their try block.
    const CMetaServerUser* sender = Sender(command);
    if (!sender) return false;
    if (IsAdministrator(sender) || CreatorOfGame(database, id) == sender->GetName()) return true;
    if (!membersToo) return false;
    // The application needs no null test here, because Sender could only return a user by finding
    // one through it.
    for (const CMetaGameInfo* game : FindMetaServerApplication()->GetGames()) {
        const auto& players = game->GetPlayers();
        if (game->GetIdentity() == id && std::find(players.begin(), players.end(), sender->GetName()) != players.end())
            return true;
    }
    // The column name is quoted because USER is a reserved word in PostgreSQL. This query covers
    // members of a game that is not in memory, or whose player list there lacks the sender.
    return !database
                .Query("SELECT game FROM users_in_marlowickgames WHERE \"user\" = ? AND game = ?;", sender->GetId(), id)
                .IsEmpty();
}

void RefuseRights(const CVerifiedCommand& command, const std::string& what) {
    // This only writes the log line. The client gets no answer from here, and the caller must
    // return by itself.
    KT7_LOG(LOG_METASERVER) << "User " << command.GetVerifiedUser() << " may not " << what;
}

}  // namespace

std::string PublicPassword(const std::string& password) { return password.empty() ? std::string() : "*"; }

CMetaGameInfo PublicCopy(const CMetaGameInfo& game) {
    // The mask goes on a copy because the kept record must hold the real password, which
    // CJoinGame::Execute compares.
    CMetaGameInfo copy(game);
    copy.SetPassword(PublicPassword(game.GetPassword()));
    return copy;
}

void CAnnounce::Execute() {
    if (!VerifySender()) return;
    CMetaServerApplication* application = FindMetaServerApplication();
    const CMetaServerUser* sender = Sender(*this);
    if (game.GetCreator() != GetVerifiedUser() && !IsAdministrator(sender)) {
        RefuseRights(*this, "announce a game of " + game.GetCreator());
        return;
    }
    // The application takes ownership of the record it keeps, so a copy is handed over and the
    // command's own record stays as received.
    auto record = std::make_unique<CMetaGameInfo>(game);
    // A new game is stored before it is put in memory, since the insert yields its id; if the
    // insert throws, no game is kept. When the game is not new, the record keeps the id and time
    // it came with and nothing is written to the store.
    if (isNew) {
        const SMetaTables tables = GetMetaTables();
        SMetaDateTime now;
        GetCurrentTime(now);
        // The server's clock replaces the client's time, and this must precede the insert, which
        // stores the time as text.
        record->SetDateTime(now);
        CMetaServerDatabase& database = application->GetDatabase();
        // The store numbers the game; a failure leaves the execution.
        const CQueryResult inserted =
            tables.marlowick
                ? database.Query("INSERT INTO " + tables.createdGames +
                                     " (name, creator, status, ladder, password, created, type) VALUES (?, ?, ?, ?, ?, "
                                     "?, ?) RETURNING id;",
                                 record->GetName(), record->GetCreator(), "created", record->IsLadder() ? 1 : 0,
                                 record->GetPassword(), record->GetDateTimeText(), GameTypeToText(record->GetType()))
                : database.Query("INSERT INTO " + tables.createdGames +
                                     " (name, creator, status, password, created) VALUES (?, ?, ?, ?, ?) RETURNING id;",
                                 record->GetName(), record->GetCreator(), "created", record->GetPassword(),
                                 record->GetDateTimeText());
        record->SetIdentity(StringToInt(inserted.GetValue(0, 0)));
    }
    record->SetAddress(GetTargetHost());
    record->SetPort(kAnnouncedGamePort);
    // The move below empties the unique pointer, so the plain pointer is taken first. All later
    // steps rely on SetGame keeping this same object alive.
    CMetaGameInfo* kept = record.get();
    application->SetGame(std::move(record));
    // The creator is looked up by name because an administrator may announce for someone else. If
    // that user is not found, the game stays without this join.
    if (CMetaServerUser* creator = application->FindUser(kept->GetCreator())) creator->JoinGame(*kept);
    if (isNew)
        PostMetaReply(GetReaderName(), std::make_unique<CAnnounceDone>(*kept, GetTargetHost(), GetTargetPort()));
    KT7_LOG(LOG_METASERVER) << kept->GetCreator() << " creates game " << kept->GetName() << " with id "
                            << kept->GetIdentity();
}

void CJoinGame::Execute() {
    if (!VerifySender()) return;
    CMetaServerApplication* application = FindMetaServerApplication();
    // Games are addressed by their creator's name here, not by id.
    CMetaGameInfo* record = application->FindGameByCreator(creator);
    if (!record) {
        KT7_LOG(LOG_METASERVER) << "Warning: Atempt to join non-existant game " << creator;
        return;
    }
    CMetaServerUser* user = application->FindUser(GetVerifiedUser());
    if (!user) return;
    // Leaving is handled before the password test, so a player can leave without giving the
    // password.
    if (!join) {
        user->LeaveGame(*record);
        return;
    }
    // The creator needs no password. Anyone else must match exactly, so a game with an empty
    // password accepts only an empty one.
    if (user->GetName() != record->GetCreator() && gamePassword != record->GetPassword()) {
        KT7_LOG(LOG_METASERVER) << "User " << user->GetName() << " gave a wrong password for the game of " << creator;
        return;
    }
    const auto& players = record->GetPlayers();
    // A user already on the player list is passed over, so a repeated join does not enter the name
    // twice.
    if (std::find(players.begin(), players.end(), user->GetName()) == players.end()) user->JoinGame(*record);
}

void CRemoveGame::Execute() {
    if (!VerifySender()) return;
    CMetaServerApplication* application = FindMetaServerApplication();
    CMetaGameInfo* record = application->FindGameByCreator(creator);
    if (!record) {
        KT7_LOG(LOG_METASERVER) << "Warning: Tried to remove non existand game " << creator;
        return;
    }
    if (creator != GetVerifiedUser() && !IsAdministrator(Sender(*this))) {
        RefuseRights(*this, "remove the game of " + creator);
        return;
    }
    // The record is marked while the application still holds it; the pointer must not be used
    // after the removal. The removal goes by the creator's name, not by this record's id.
    record->MarkClosed();
    application->RemoveCreatedGames(creator);
}

void CUpdateGame::Execute() {
    if (!VerifySender()) return;
    KT7_LOG(LOG_METASERVER) << "Storing update.";
    try {
        CMetaServerDatabase& database = FindMetaServerApplication()->GetDatabase();
        // Members do not count here, so a mere player cannot overwrite the stored game. The check
        // queries the store itself and therefore sits inside the try block.
        if (!MayActOnGame(database, *this, gameIdentity, false)) {
            RefuseRights(*this, "update game " + IntToString(gameIdentity));
            return;
        }
        // The binary data is bound as base64 text, and missing data is stored as empty text.
        // UPDATE creates no row, so an id without one changes nothing and raises no error.
        database.Query("UPDATE marlowick_stored_games SET games = ? WHERE id = ?;",
                       gameData ? gameData->ToBase64() : std::string(), gameIdentity);
    } catch (const CDatabaseException&) {
        KT7_LOG(LOG_METASERVER) << "Failed to store game.";
    }
}

namespace {

// requeststartown and requestgame: the stored game of the record's id, to
// the sender.
template <class Reply>
void HandStoredGame(const CGameRecordRequest& request, bool membersToo, const char* failure) {
    const int32_t id = request.game.GetIdentity();
    const std::string statement = "SELECT * FROM marlowick_stored_games WHERE id = ?;";
    // The rows and the statement live outside the try block because the reply needs the rows
    // afterwards and the catch logs the statement.
    CQueryResult rows;
    try {
        CMetaServerDatabase& database = FindMetaServerApplication()->GetDatabase();
        if (!MayActOnGame(database, request, id, membersToo)) {
            RefuseRights(request, std::string("collect game ") + IntToString(id));
            return;
        }
        rows = database.Query(statement, id);
    } catch (const CDatabaseException&) {
        KT7_LOG(LOG_METASERVER) << "User " << request.GetVerifiedUser() << failure << id;
        KT7_LOG(LOG_METASERVER) << "Query: " << statement;
        return;
    }
    auto data = std::make_unique<CBlob>();
    // Column 1 of SELECT * is read as the base64 game data, so the table's column order matters.
    // Without a row, GetValue gives the empty text and a reply is still posted.
    data->AppendFromBase64(rows.GetValue(0, 1));
    // Everything in the reply except the game data and the masked password comes from the
    // request's own record, not from the store.
    CMetaGameInfo game = PublicCopy(request.game);
    game.SetGameData(std::move(data));
    PostMetaReply(request.GetReaderName(),
                  std::make_unique<Reply>(game, request.GetTargetHost(), request.GetTargetPort()));
}

}  // namespace

void CRequestStartOwn::Execute() {
    if (!VerifySender()) return;
    // Only the creator or an administrator gets the game this way, while CRequestGame::Execute
    // also lets members collect it. The text lands in the log between the user's name and the game
    // id.
    HandStoredGame<CStartOwn>(*this, false, "Failed to start own game ");
}

void CRequestGame::Execute() {
    if (!VerifySender()) return;
    HandStoredGame<CSendGame>(*this, true, "Failed to collect game ");
}

void CRequestUsersGames::Execute() {
    if (!VerifySender()) return;
    if (user != GetVerifiedUser() && !IsAdministrator(Sender(*this))) {
        RefuseRights(*this, "list the games of " + user);
        return;
    }
    const std::string statement = "SELECT * FROM created_marlowick_games WHERE creator = ?;";
    CQueryResult rows;
    try {
        rows = FindMetaServerApplication()->GetDatabase().Query(statement, user);
    } catch (const CDatabaseException&) {
        KT7_LOG(LOG_METASERVER) << "User " << GetVerifiedUser() << "failed get games of " << user;
        KT7_LOG(LOG_METASERVER) << "Query: " << statement;
        return;
    }
    // No games means no reply at all, whereas ExecuteGameListRequest also sends an empty list.
    if (rows.IsEmpty()) return;
    std::vector<std::unique_ptr<CMetaGameInfo>> games;
    // Rows are taken last to first. The index is tested before it is lowered, so three rows give
    // 2, 1, 0 and the unsigned index never wraps inside the loop.
    for (size_t i = rows.GetRowCount(); i-- > 0;)
        games.push_back(GameOfRow(rows, i, true, GameStateFromText(rows.GetValue(i, 3))));
    SendGameList(*this, games, 2);
}

void ExecuteGameListRequest(const CRequest& request, int32_t kind) {
    CMetaServerApplication* application = FindMetaServerApplication();
    std::vector<std::unique_ptr<CMetaGameInfo>> games;
    // Kinds 2 and 4 have their own branches; any other value falls through to the query for games
    // the sender plays in.
    if (kind == 2) {
        for (const CMetaGameInfo* game : application->GetGames())
            games.push_back(std::make_unique<CMetaGameInfo>(PublicCopy(*game)));
        SendGameList(request, games, 1);
        return;
    }
    const SMetaTables tables = GetMetaTables();
    if (kind == 4) {
        // The same string is reused for the second query, so the catch logs whichever statement
        // failed. A failure there also drops the saved games already gathered, and no reply is
        // sent.
        std::string statement = "SELECT * FROM " + tables.createdGames + " WHERE creator = ? AND status = ?;";
        try {
            CMetaServerDatabase& database = application->GetDatabase();
            const CQueryResult saved = database.Query(statement, request.GetVerifiedUser(), "SAVED");
            for (size_t i = 0; i < saved.GetRowCount(); ++i)
                games.push_back(GameOfRow(saved, i, tables.marlowick, 3));
            // Only this layout has a type column to select by. The status and type are matched as
            // exact texts, so respelling them here alone would change which rows are found.
            if (tables.marlowick) {
                statement = "SELECT * FROM created_marlowick_games WHERE creator = ? AND status = ? AND type = ?;";
                const CQueryResult finished =
                    database.Query(statement, request.GetVerifiedUser(), "FINNISHED", "MARLOWICK_TOURNY");
                for (size_t i = 0; i < finished.GetRowCount(); ++i) games.push_back(GameOfRow(finished, i, true, 2));
            }
        } catch (const CDatabaseException&) {
            KT7_LOG(LOG_METASERVER) << "Failed own games request. Query " << statement;
            return;
        }
        SendGameList(request, games, 0);
        return;
    }
    // A sender who is not found binds 0 as the user id instead of ending the request.
    const CMetaServerUser* sender = application->FindUser(request.GetVerifiedUser());
    try {
        const CQueryResult rows = application->GetDatabase().Query(
            "select creator,id from created_marlowick_games, users_in_marlowickgames where  "
            "users_in_marlowickgames.game = created_marlowick_games.id AND users_in_marlowickgames.\"user\" = ?;",
            sender ? sender->GetId() : 0u);
        for (size_t i = 0; i < rows.GetRowCount(); ++i) {
            const CMetaGameInfo* game = application->FindGameByCreator(rows.GetValue(i, 0));
            // The lookup goes by creator, who may have several rows, so the id must match too.
            // With rows for ids 7 and 9 and game 9 in memory, only the second row adds a game;
            // without the test it would be listed twice.
            if (game && game->GetIdentity() == StringToInt(rows.GetValue(i, 1)))
                games.push_back(std::make_unique<CMetaGameInfo>(PublicCopy(*game)));
        }
    } catch (const CDatabaseException&) {
        KT7_LOG(LOG_METASERVER) << "Failed to find users games";
        return;
    }
    SendGameList(request, games, 0);
}
