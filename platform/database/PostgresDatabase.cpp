/*
 * Runs statements written with "?" placeholders on a PostgreSQL connection through libpq. Execute
 * has Prepare number the placeholders and prepare the text on first use; later calls with the same
 * text find it in m_statements and go straight to running it. Rows are copied into the result as
 * text, and failures leave as CDatabaseException by way of Fail.
 */
#include <libpq-fe.h>

#include <map>

#include "platform/database/Database.h"

namespace {

// The statement with each "?" outside quotes made "$1", "$2", ... in order.
std::string NumberPlaceholders(const std::string& statement, int& count) {
    // For example, a = ? AND b = '?' becomes a = $1 AND b = '?' with count 1, because the second
    // mark lies inside quotes.
    std::string out;
    out.reserve(statement.size() + 8);
    char quote = 0;
    count = 0;
    for (char c : statement) {
        if (quote) {
            // A doubled quote inside a literal closes it and reopens it at once, so the text after
            // it still counts as quoted.
            if (c == quote) quote = 0;
            out += c;
        } else if (c == '\'' || c == '"') {
            quote = c;
            out += c;
        } else if (c == '?') {
            out += '$';
            out += std::to_string(++count);
        } else {
            out += c;
        }
    }
    return out;
}

class CPostgresDatabase final : public CMetaServerDatabase {
public:
    explicit CPostgresDatabase(const std::string& conninfo) : m_connection(PQconnectdb(conninfo.c_str())) {
        if (!m_connection || PQstatus(m_connection) != CONNECTION_OK) {
            const std::string reason = m_connection ? PQerrorMessage(m_connection) : "out of memory";
            // A constructor that throws gets no destructor call, so the connection is closed here.
            // The message belongs to the connection and is copied first.
            PQfinish(m_connection);
            m_connection = nullptr;
            throw CDatabaseException(__LINE__, "postgresdatabase", "Cannot connect: " + reason);
        }
        // Notices (such as "relation already exists, skipping") are not ours to print.
        PQsetNoticeProcessor(m_connection, [](void*, const char*) {}, nullptr);
    }
    ~CPostgresDatabase() override { PQfinish(m_connection); }
    CPostgresDatabase(const CPostgresDatabase&) = delete;
    CPostgresDatabase& operator=(const CPostgresDatabase&) = delete;

    std::string GetEngineName() const override { return "postgresql"; }

    CQueryResult Execute(const std::string& statement, const std::vector<std::string>& values) override {
        const SPrepared& prepared = Prepare(statement);
        if (prepared.parameters != static_cast<int>(values.size()))
            Fail(statement, "takes " + std::to_string(prepared.parameters) + " values, given " +
                                std::to_string(values.size()));
        // These pointers borrow from values, which outlives the call below.
        std::vector<const char*> texts;
        std::vector<int> lengths;
        for (const std::string& value : values) {
            texts.push_back(value.c_str());
            lengths.push_back(static_cast<int>(value.size()));
        }
        PGresult* answer = PQexecPrepared(m_connection, prepared.name.c_str(), static_cast<int>(values.size()),
                                          texts.data(), lengths.data(), nullptr, 0);
        // For a null answer libpq reports a fatal error status, so running out of memory takes the
        // failing path too.
        const ExecStatusType status = PQresultStatus(answer);
        if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
            const std::string reason = answer ? PQresultErrorMessage(answer) : PQerrorMessage(m_connection);
            PQclear(answer);
            Fail(statement, reason);
        }
        CQueryResult result;
        const int rows = PQntuples(answer);
        const int columns = PQnfields(answer);
        for (int r = 0; r < rows; ++r) {
            CQueryResult::Row row;
            row.reserve(static_cast<size_t>(columns));
            for (int c = 0; c < columns; ++c) {
                // A NULL becomes an empty string, so callers cannot tell the two apart.
                if (PQgetisnull(answer, r, c)) {
                    row.emplace_back();
                } else {
                    row.emplace_back(PQgetvalue(answer, r, c), static_cast<size_t>(PQgetlength(answer, r, c)));
                }
            }
            result.AddRow(std::move(row));
        }
        PQclear(answer);
        return result;
    }

private:
    struct SPrepared {
        std::string name;
        int parameters = 0;
    };

    // Keyed by the text as the caller wrote it, before numbering. The returned reference stays
    // good while later statements are added, since a map does not move its entries.
    const SPrepared& Prepare(const std::string& statement) {
        auto found = m_statements.find(statement);
        if (found != m_statements.end()) return found->second;
        SPrepared prepared;
        // Entries are not removed, so the size gives a fresh name each time: kt7_0, then kt7_1. A
        // failed prepare adds nothing, and its name is used again.
        prepared.name = "kt7_" + std::to_string(m_statements.size());
        const std::string text = NumberPlaceholders(statement, prepared.parameters);
        PGresult* answer = PQprepare(m_connection, prepared.name.c_str(), text.c_str(), prepared.parameters, nullptr);
        if (PQresultStatus(answer) != PGRES_COMMAND_OK) {
            const std::string reason = answer ? PQresultErrorMessage(answer) : PQerrorMessage(m_connection);
            PQclear(answer);
            Fail(statement, reason);
        }
        PQclear(answer);
        return m_statements.emplace(statement, std::move(prepared)).first->second;
    }
    // Messages from libpq end in a newline, which is trimmed so that the statement follows on the
    // same line.
    [[noreturn]] void Fail(const std::string& statement, std::string reason) {
        while (!reason.empty() && (reason.back() == '\n' || reason.back() == ' ')) reason.pop_back();
        throw CDatabaseException(__LINE__, "postgresdatabase", reason + " in: " + statement);
    }

    PGconn* m_connection = nullptr;
    std::map<std::string, SPrepared> m_statements;
};

}  // namespace

std::unique_ptr<CMetaServerDatabase> OpenPostgresDatabase(const std::string& conninfo) {
    return std::make_unique<CPostgresDatabase>(conninfo);
}
