/*
 * Runs statements on an SQLite file and, at the end, picks the database engine from a location
 * text. Execute takes a compiled statement from Prepare's cache, binds the values as text, steps
 * through the rows and resets the statement for its next use. Failures leave as
 * CDatabaseException.
 */
#include <sqlite3.h>

#include <map>

#include "platform/database/Database.h"

namespace {

constexpr int kBusyTimeoutMs = 5000;

class CSqliteDatabase final : public CMetaServerDatabase {
public:
    explicit CSqliteDatabase(const std::string& path) {
        const int result = sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (result != SQLITE_OK) {
            // SQLite may hand back a handle even when opening fails; it holds the message and must
            // still be closed. Without a handle only the result code can be put into words.
            const std::string reason = m_db ? sqlite3_errmsg(m_db) : sqlite3_errstr(result);
            sqlite3_close(m_db);
            m_db = nullptr;
            throw CDatabaseException(__LINE__, "sqlitedatabase", "Cannot open " + path + ": " + reason);
        }
        // Set before the first statement, so that the journal change below already waits for
        // another connection's lock.
        sqlite3_busy_timeout(m_db, kBusyTimeoutMs);
        Execute("PRAGMA journal_mode=WAL", {});
        Execute("PRAGMA synchronous=NORMAL", {});
    }
    ~CSqliteDatabase() override {
        // The statements go first: sqlite3_close refuses to close a connection that still has
        // some.
        for (auto& entry : m_statements) sqlite3_finalize(entry.second);
        sqlite3_close(m_db);
    }
    CSqliteDatabase(const CSqliteDatabase&) = delete;
    CSqliteDatabase& operator=(const CSqliteDatabase&) = delete;

    std::string GetEngineName() const override { return "sqlite"; }

    CQueryResult Execute(const std::string& statement, const std::vector<std::string>& values) override {
        sqlite3_stmt* prepared = Prepare(statement);
        // A cached statement may still stand where a failed call left it, and SQLite refuses to
        // bind values to one that is part way through its rows.
        sqlite3_reset(prepared);
        sqlite3_clear_bindings(prepared);
        if (sqlite3_bind_parameter_count(prepared) != static_cast<int>(values.size()))
            Fail(statement, "takes " + std::to_string(sqlite3_bind_parameter_count(prepared)) + " values, given " +
                                std::to_string(values.size()));
        for (size_t i = 0; i < values.size(); ++i) {
            // SQLite counts parameters from 1, so values[0] goes to parameter 1. SQLITE_TRANSIENT
            // has SQLite take its own copy of the text.
            if (sqlite3_bind_text(prepared, static_cast<int>(i + 1), values[i].data(),
                                  static_cast<int>(values[i].size()), SQLITE_TRANSIENT) != SQLITE_OK)
                Fail(statement, sqlite3_errmsg(m_db));
        }
        CQueryResult result;
        const int columns = sqlite3_column_count(prepared);
        for (;;) {
            const int step = sqlite3_step(prepared);
            if (step == SQLITE_DONE) break;
            if (step != SQLITE_ROW) {
                // Copied before the reset, because the message lives in the connection and a later
                // call may replace it.
                const std::string reason = sqlite3_errmsg(m_db);
                sqlite3_reset(prepared);
                Fail(statement, reason);
            }
            CQueryResult::Row row;
            row.reserve(static_cast<size_t>(columns));
            for (int c = 0; c < columns; ++c) {
                // The text is asked for before its byte count, since asking may convert the
                // column, and the count must be that of the converted text. A NULL column becomes
                // an empty string.
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(prepared, c));
                row.emplace_back(text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(prepared, c)))
                                      : std::string());
            }
            result.AddRow(std::move(row));
        }
        // Ends the statement's read now; left open it would hold its lock until the next use.
        sqlite3_reset(prepared);
        return result;
    }

private:
    sqlite3_stmt* Prepare(const std::string& statement) {
        auto found = m_statements.find(statement);
        if (found != m_statements.end()) return found->second;
        sqlite3_stmt* prepared = nullptr;
        const char* tail = nullptr;
        // Text with nothing to run, such as a lone comment, compiles to a null statement without
        // an error and is refused here as well.
        if (sqlite3_prepare_v3(m_db, statement.c_str(), static_cast<int>(statement.size()), SQLITE_PREPARE_PERSISTENT,
                               &prepared, &tail) != SQLITE_OK || !prepared) {
            sqlite3_finalize(prepared);
            Fail(statement, sqlite3_errmsg(m_db));
        }
        // One statement per call: a second one after it would be left unrun.
        for (; tail && *tail; ++tail) {
            if (*tail != ' ' && *tail != '\n' && *tail != '\t' && *tail != '\r' && *tail != ';') {
                sqlite3_finalize(prepared);
                Fail(statement, "more than one statement");
            }
        }
        // From here the map owns the statement, and the destructor finalizes it.
        m_statements.emplace(statement, prepared);
        return prepared;
    }
    [[noreturn]] void Fail(const std::string& statement, const std::string& reason) {
        throw CDatabaseException(__LINE__, "sqlitedatabase", reason + " in: " + statement);
    }

    sqlite3* m_db = nullptr;
    std::map<std::string, sqlite3_stmt*> m_statements;
};

}  // namespace

std::unique_ptr<CMetaServerDatabase> OpenSqliteDatabase(const std::string& path) {
    return std::make_unique<CSqliteDatabase>(path);
}

std::unique_ptr<CMetaServerDatabase> OpenMetaServerDatabase(const std::string& location) {
    // Only the first colon splits, so sqlite:C:/data.db gives the scheme sqlite and the path
    // C:/data.db.
    const auto colon = location.find(':');
    const std::string scheme = colon == std::string::npos ? std::string() : location.substr(0, colon);
    const std::string rest = colon == std::string::npos ? std::string() : location.substr(colon + 1);
    if (scheme == "sqlite" && !rest.empty()) return OpenSqliteDatabase(rest);
    if (scheme == "postgresql") return OpenPostgresDatabase(rest);
    throw CDatabaseException(__LINE__, "database",
                             "Unknown database \"" + location + "\": give sqlite:PATH or postgresql:CONNINFO");
}
