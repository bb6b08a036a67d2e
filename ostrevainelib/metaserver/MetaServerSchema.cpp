/*
 * Builds the SQL that makes the meta server's tables, adds an account and clears the idle times.
 * UsersTable picks the accounts table by game for all three, so they agree on where users live.
 * The tables have to exist before an account can be added. Searches read some columns by position,
 * so the order of the columns matters as much as their names.
 */
#include "metaserver/MetaServerSchema.h"

#include "metaserver/MD5.h"
#include "metaserver/MetaServerDatabase.h"

namespace {

// "marlowick" keeps the plain name; a game called "abc" gets "abc_users".
std::string UsersTable(const std::string& game) { return game == "marlowick" ? "users" : game + "_users"; }

}  // namespace

void CreateMetaServerTables(CMetaServerDatabase& database, const std::string& game) {
    // The store numbers the rows of both id columns.
    const std::string key = database.GetEngineName() == "postgresql" ? "id SERIAL PRIMARY KEY"
                                                                     : "id INTEGER PRIMARY KEY AUTOINCREMENT";
    // CFindUser reads this table with SELECT * and takes username, idletime, type and status from
    // positions 1, 3, 4 and 5, so a new column belongs at the end.
    const std::string users =
        " (" + key +
        ", username TEXT NOT NULL UNIQUE, password TEXT NOT NULL DEFAULT '', idletime INTEGER NOT NULL DEFAULT 0, "
        "type TEXT NOT NULL DEFAULT '', status TEXT NOT NULL DEFAULT 'normal', loggedin INTEGER NOT NULL DEFAULT 0)";
    // Made for other games too, as the ladder search reads "users" whatever the game.
    database.Query("CREATE TABLE IF NOT EXISTS users" + users);
    database.Query("CREATE TABLE IF NOT EXISTS created_marlowick_games (" + key +
                   ", name TEXT NOT NULL DEFAULT '', creator TEXT NOT NULL DEFAULT '', status TEXT NOT NULL DEFAULT "
                   "'created', ladder INTEGER NOT NULL DEFAULT 0, password TEXT NOT NULL DEFAULT '', created TEXT NOT "
                   "NULL DEFAULT '', type TEXT NOT NULL DEFAULT 'MARLOWICK_NORMAL')");
    if (game != "marlowick") {
        // Here username, idletime, type and status stand at positions 5, 9, 7 and 8.
        database.Query("CREATE TABLE IF NOT EXISTS " + UsersTable(game) + " (" + key +
                       ", email TEXT NOT NULL DEFAULT '', realname TEXT NOT NULL DEFAULT '', country TEXT NOT NULL "
                       "DEFAULT '', registered TEXT NOT NULL DEFAULT '', username TEXT NOT NULL UNIQUE, password TEXT "
                       "NOT NULL DEFAULT '', type TEXT NOT NULL DEFAULT '', status TEXT NOT NULL DEFAULT 'normal', "
                       "idletime INTEGER NOT NULL DEFAULT 0, salt TEXT NOT NULL DEFAULT '', loggedin INTEGER NOT NULL "
                       "DEFAULT 0, started_games INTEGER NOT NULL DEFAULT 0, joined_games INTEGER NOT NULL DEFAULT 0)");
        database.Query("CREATE TABLE IF NOT EXISTS created_" + game + "_games (" + key +
                       ", name TEXT NOT NULL DEFAULT '', creator TEXT NOT NULL DEFAULT '', status TEXT NOT NULL "
                       "DEFAULT 'created', password TEXT NOT NULL DEFAULT '', created TEXT NOT NULL DEFAULT '')");
    }
    // No automatic numbering is asked for: on PostgreSQL an insert has to bring its own id.
    database.Query("CREATE TABLE IF NOT EXISTS marlowick_stored_games (id INTEGER PRIMARY KEY, games TEXT NOT NULL "
                   "DEFAULT '')");
    // "user" is quoted because it is a reserved word in PostgreSQL.
    database.Query("CREATE TABLE IF NOT EXISTS users_in_marlowickgames (\"user\" INTEGER NOT NULL, game INTEGER NOT "
                   "NULL)");
    database.Query("CREATE TABLE IF NOT EXISTS marlowick_ladder (\"user\" INTEGER NOT NULL, started INTEGER NOT NULL "
                   "DEFAULT 0, finnished INTEGER NOT NULL DEFAULT 0, won INTEGER NOT NULL DEFAULT 0, lost INTEGER NOT "
                   "NULL DEFAULT 0, draw INTEGER NOT NULL DEFAULT 0, score DOUBLE PRECISION NOT NULL DEFAULT 1000)");
}

void AddMetaServerUser(CMetaServerDatabase& database, const CPasswordHasher& hasher, const std::string& game,
                       const std::string& name, const std::string& type, const std::string& password) {
    // The columns left out take their defaults. An idletime of 0 stands for logged out, since a
    // search takes 1 in that column as logged in.
    database.Query("INSERT INTO " + UsersTable(game) + " (username, password, type, status, idletime) VALUES (?, ?, ?, "
                   "?, ?);",
                   name, hasher.Hash(MD5Hex(password)), type, "normal", 0);
}

void ResetMetaServerIdleTimes(CMetaServerDatabase& database, const std::string& game) {
    // The condition spares rows already at 0 a needless write.
    database.Query("UPDATE " + UsersTable(game) + " SET idletime = 0 WHERE idletime <> 0;");
}
