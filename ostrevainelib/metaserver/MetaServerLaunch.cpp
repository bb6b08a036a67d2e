// A lobby game's life after its announce: the launch (its saved state kept,
// its status, the players' counts and member rows, the answer), its state as
// its host reports it (and the result of a finished game), and a new owner.
// Only the game's creator launches it or sets its state; its creator or an
// administrator hands it to someone else.
#include <algorithm>
#include <cstdint>
#include <memory>

#include "core/Blob.h"
#include "core/Conversions.h"
#include "metaserver/MetaServerApplication.h"
#include "metaserver/MetaServerCommands.h"
#include "metaserver/MetaServerDatabase.h"
#include "metaserver/MetaServerExecutions.h"
#include "metaserver/MetaServerRecords.h"
#include "metaserver/MetaServerUser.h"
#include "system/Log.h"

namespace {

// The first announced game of that id, in the application's order.
CMetaGameInfo* FindGameById(const CMetaServerApplication& application, int32_t id) {
    for (CMetaGameInfo* game : application.GetGames())
        if (game->GetIdentity() == id) return game;
    return nullptr;
}

// Whether the created-games table names the user as the game's creator.
template <class Id>
bool IsCreatorOf(CMetaServerDatabase& database, const std::string& table, Id id, const std::string& user) {
    const CQueryResult rows = database.Query("SELECT creator FROM " + table + " WHERE id = ?;", id);
    return !rows.IsEmpty() && rows.GetValue(0, 0) == user;
}

void Refuse(const CVerifiedCommand& command, const std::string& what) {
    KT7_LOG(LOG_METASERVER) << "User " << command.GetVerifiedUser() << " may not " << what;
}

// Another game's started and joined counts: the launcher starts the game,
// every other player joins it (a name listed twice counts twice).
void CountPlayers(CMetaServerApplication& application, CMetaServerDatabase& database, const SMetaTables& tables,
                  int32_t id, const std::string& launcher) {
    const CMetaGameInfo* game = FindGameById(application, id);
    if (!game) {
        KT7_LOG(LOG_METASERVER) << "failed to find launched game " << id;
        return;
    }
    const std::vector<std::string> players = game->GetPlayers();
    for (const std::string& name : players) {
        const CMetaServerUser* user = application.FindUser(name);
        if (!user) {
            KT7_LOG(LOG_METASERVER) << "Player " << name << " of game " << id << " is not logged in: not counted";
            continue;
        }
        const std::string column = user->GetName() == launcher ? "started_games" : "joined_games";
        const int64_t count =
            StringToInt(database.Query("SELECT " + column + " FROM " + tables.users + " WHERE id = ?;", user->GetId())
                            .GetValue(0, 0));
        database.Query("UPDATE " + tables.users + " SET " + column + "=? WHERE id = ?;",
                       std::min<int64_t>(count + 1, INT32_MAX), user->GetId());
    }
}

}  // namespace

void CLaunch::Execute() {
    if (!VerifySender()) return;
    CMetaServerApplication* application = FindMetaServerApplication();
    const SMetaTables tables = GetMetaTables();
    const int32_t id = gameIdentity;
    try {
        CMetaServerDatabase& database = application->GetDatabase();
        if (!IsCreatorOf(database, tables.createdGames, id, GetVerifiedUser())) {
            Refuse(*this, "launch game " + IntToString(id));
            return;
        }
        // Without game data there is nothing to keep: the stored game stays
        // as it was.
        if (tables.marlowick && gameData) {
            const std::string text = gameData->ToBase64();
            if (database.Query("SELECT * FROM marlowick_stored_games WHERE id=?;", id).IsEmpty()) {
                database.Query("INSERT INTO marlowick_stored_games values (?,?);", id, text);
            } else {
                database.Query("UPDATE marlowick_stored_games set games = ? WHERE id = ?;", text, id);
            }
        }
        database.Query("UPDATE " + tables.createdGames + " set status=? where id =?;",
                       tables.marlowick ? "RUNNING_LOBBY" : "RUNNING", id);
        if (!tables.marlowick) CountPlayers(*application, database, tables, id, GetVerifiedUser());
    } catch (const CDatabaseException&) {
        KT7_LOG(LOG_METASERVER) << "Failed to store game, game not launched.";
        return;
    }
    if (tables.marlowick) {
        if (const CMetaGameInfo* game = FindGameById(*application, id)) {
            if (!EnterPlayersInGame(*game, id)) return;
        } else {
            KT7_LOG(LOG_METASERVER) << "failed to find launched game " << id;
        }
    } else {
        application->RemoveCreatedGames(GetVerifiedUser());
    }
    PostMetaReply(GetReaderName(), std::make_unique<CGameLaunched>(GetTargetHost(), GetTargetPort()));
}

void CUpdateGameStatus::Execute() {
    if (!VerifySender()) return;
    CMetaServerApplication* application = FindMetaServerApplication();
    KT7_LOG(LOG_METASERVER) << "Changing state...";
    const std::string text = GameStateToText(status);
    if (text.empty()) {
        KT7_LOG(LOG_METASERVER) << "Failed to store game. Gamewithout proper status. ID: " << gameIdentity;
        return;
    }
    const std::string& createdGames = GetMetaTables().createdGames;
    std::string statement = "SELECT creator FROM " + createdGames + " WHERE id = ?;";
    std::string creator;
    // Only a ladder game's result counts in the ladder: the members of a
    // lobby game may hold ladder rows from other games.
    bool ladder = true;
    try {
        CMetaServerDatabase& database = application->GetDatabase();
        if (database.Query(statement, gameIdentity).GetValue(0, 0) != GetVerifiedUser()) {
            Refuse(*this, "set the state of game " + IntToString(gameIdentity));
            return;
        }
        statement = "UPDATE " + createdGames + " set status=? where id =?;";
        database.Query(statement, text, gameIdentity);
        statement = "SELECT creator from " + createdGames + " where id = ?;";
        creator = database.Query(statement, gameIdentity).GetValue(0, 0);
        if (status == 2 && GetMetaTables().marlowick) {
            statement = "SELECT ladder FROM " + createdGames + " WHERE id = ?;";
            ladder = StringToInt(database.Query(statement, gameIdentity).GetValue(0, 0)) != 0;
        }
    } catch (const CDatabaseException&) {
        KT7_LOG(LOG_METASERVER) << "Failed to store game.";
        KT7_LOG(LOG_METASERVER) << "Query: " << statement;
        return;
    }
    // The creator's record only when it is this game: a creator who has
    // announced another game since keeps that one's state.
    CMetaGameInfo* record = application->FindGameByCreator(creator);
    if (record && record->GetIdentity() == gameIdentity) record->SetStatus(status);
    if (status == 2 && ladder) RecordGameResult(gameIdentity, winner, drawn);
}

void CChangeOwner::Execute() {
    if (!VerifySender()) return;
    CMetaServerApplication* application = FindMetaServerApplication();
    const CMetaServerUser* sender = application->FindUser(GetVerifiedUser());
    // The owner of a game of any set-up is changed in this one table.
    const std::string createdGames = "created_marlowick_games";
    std::string statement = "SELECT creator FROM " + createdGames + " WHERE id = ?;";
    try {
        CMetaServerDatabase& database = application->GetDatabase();
        const bool administrator = sender && sender->GetType() == CUserListEntry::kAdministrator;
        if (!administrator && !IsCreatorOf(database, createdGames, gameIdentity, GetVerifiedUser())) {
            Refuse(*this, "give game " + UIntToString(gameIdentity) + " to " + newOwner);
            return;
        }
        statement = "SELECT * FROM users WHERE username = ?;";
        const CQueryResult owner = database.Query(statement, newOwner);
        if (owner.IsEmpty()) return;
        statement = "SELECT * FROM users_in_marlowickgames WHERE game = ? AND \"user\" = ?;";
        bool allowed = !database.Query(statement, gameIdentity, owner.GetValue(0, 0)).IsEmpty();
        if (!allowed) {
            statement = "SELECT * FROM users WHERE username = ?;";
            const std::string type = database.Query(statement, newOwner).GetValue(0, 4);
            allowed = type == "vextral" || type == "administrator";
        }
        if (!allowed) return;
        statement = "UPDATE " + createdGames + " set creator = ? WHERE id = ?;";
        database.Query(statement, newOwner, gameIdentity);
    } catch (const CDatabaseException&) {
        KT7_LOG(LOG_METASERVER) << "User " << GetVerifiedUser() << "failed to set gameowner to " << newOwner;
        KT7_LOG(LOG_METASERVER) << "Query: " << statement;
    }
}
