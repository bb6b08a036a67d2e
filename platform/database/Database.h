#pragma once
// The meta server's SQL back ends: SQLite 3 (one file, write-ahead log, a
// busy timeout) and PostgreSQL through libpq; each prepares a statement once
// per text and binds every value. And the stored password's hash (argon2id,
// whose encoded text carries its salt and costs).
#include <memory>
#include <string>

#include "metaserver/MetaServerDatabase.h"

// "sqlite:PATH" or "postgresql:CONNINFO"; throws CDatabaseException when the
// text names neither or the database cannot be opened.
std::unique_ptr<CMetaServerDatabase> OpenMetaServerDatabase(const std::string& location);
std::unique_ptr<CMetaServerDatabase> OpenSqliteDatabase(const std::string& path);
std::unique_ptr<CMetaServerDatabase> OpenPostgresDatabase(const std::string& conninfo);

// argon2id with these costs (operations, memory in KiB).
std::unique_ptr<CPasswordHasher> MakePasswordHasher(int opsLimit, int memoryKib);
