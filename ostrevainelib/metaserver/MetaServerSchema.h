#pragma once
// The meta server's tables, made in the column order the executions read
// them by, and the one way a user account is added.
#include <string>

class CMetaServerDatabase;
class CPasswordHasher;

// Makes every table the executions use for the game (those already there are
// kept): its users and created-games tables, "users" and the tables of fixed
// name. Throws CDatabaseException.
void CreateMetaServerTables(CMetaServerDatabase& database, const std::string& game);

// Adds a user of the type ("" ordinary, "admin", "vextral", ...) whose
// password is the one typed: the store keeps the hash of the digest the
// client sends for it. Throws CDatabaseException (a name taken, too).
void AddMetaServerUser(CMetaServerDatabase& database, const CPasswordHasher& hasher, const std::string& game,
                       const std::string& name, const std::string& type, const std::string& password);

// Marks every user logged out (at the server's start nobody is).
void ResetMetaServerIdleTimes(CMetaServerDatabase& database, const std::string& game);
