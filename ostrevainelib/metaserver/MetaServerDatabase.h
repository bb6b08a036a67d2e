#pragma once
// The meta server's SQL store as its executions see it: one statement with
// "?" where each value goes, the values bound (never pasted into the text),
// and the rows back as texts. Which engine answers is the hosting program's
// choice (platform/database/); a failure of any kind is a CDatabaseException.
#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "core/Conversions.h"
#include "core/Exception.h"
#include "data/Persistent.h"

// A query's rows in order, each its texts in column order; a NULL cell is
// the empty text.
class CQueryResult : public CPersistent {
public:
    using Row = std::vector<std::string>;

    size_t GetRowCount() const { return m_rows.size(); }
    bool IsEmpty() const { return m_rows.empty(); }
    // The cell's text; the empty text outside the result.
    const std::string& GetValue(size_t row, size_t column) const;
    // A copy of the row; an empty row outside the result.
    Row GetRow(size_t row) const { return row < m_rows.size() ? m_rows[row] : Row{}; }
    void AddRow(Row row) { m_rows.push_back(std::move(row)); }
    const std::vector<Row>& GetRows() const { return m_rows; }

    // One "row" block of texts per row.
    void WriteMembers(CWriter& writer) const override;
    void ReadToken(CReader& reader, int32_t keyId) override;

private:
    std::vector<Row> m_rows;
};

class CMetaServerDatabase {
public:
    virtual ~CMetaServerDatabase() = default;

    // Runs one statement whose "?" marks take the values in order (texts are
    // bound as texts); throws CDatabaseException on any failure. Statements
    // that return nothing give an empty result.
    virtual CQueryResult Execute(const std::string& statement, const std::vector<std::string>& values) = 0;

    template <class... Values>
    CQueryResult Query(const std::string& statement, const Values&... values) {
        return Execute(statement, std::vector<std::string>{ValueText(values)...});
    }

    // Which engine: "sqlite" or "postgresql".
    virtual std::string GetEngineName() const = 0;

private:
    static std::string ValueText(const std::string& text) { return text; }
    static std::string ValueText(const char* text) { return text; }
    template <class T, std::enable_if_t<std::is_integral_v<T>, int> = 0>
    static std::string ValueText(T value) {
        if constexpr (std::is_signed_v<T>) {
            return std::to_string(static_cast<long long>(value));
        } else {
            return std::to_string(static_cast<unsigned long long>(value));
        }
    }
};

// The stored form of a password: a one-way hash that carries its salt and
// costs. The login alone hashes; everything after compares the digest kept
// in memory.
class CPasswordHasher {
public:
    virtual ~CPasswordHasher() = default;
    // Throws CDatabaseException when hashing fails (out of memory).
    virtual std::string Hash(const std::string& secret) const = 0;
    // Whether the secret is the one the stored hash was made from.
    virtual bool Verify(const std::string& stored, const std::string& secret) const = 0;
    // Whether the stored text is a hash of ours (else an older plain or
    // digest form).
    virtual bool IsHash(const std::string& stored) const = 0;
};
