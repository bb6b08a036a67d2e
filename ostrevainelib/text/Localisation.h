#pragma once
// The localisation database: every text the player sees, by text key, for the
// one language chosen in the settings. Built once at start-up from the joined
// semicolon-separated tables of the localisation folder; afterwards it grows
// only by keys that GetText finds missing.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/Blob.h"
#include "core/HashTable.h"
#include "text/TextFormat.h"

// Language indexes are table columns: 0 "CODE" (the key column), 1 "ENGLISH",
// ... 13 "FINNISH"; any other index gives the empty name.
const std::string& GetLanguageName(int32_t index);

// The key column and one language's column of the joined tables. Lines end at
// 0x0A only (a carriage return is an ordinary byte); there is no quoting. A
// cell counts only when a semicolon closes it on its own line.
class CCsvTable {
public:
    void Parse(std::string_view text, int32_t language);
    int32_t GetRowCount() const { return static_cast<int32_t>(m_keys.size()); }
    // Column 0 is the key, 1 the language's value; anything else is empty.
    const std::string& GetCell(int32_t column, int32_t row) const;

private:
    std::vector<std::string> m_keys;
    std::vector<std::string> m_values;
    std::string m_empty;
};

class CTextDatabase {
public:
    // An empty database: every key is missing.
    CTextDatabase();
    // Builds the entries from the table's rows for the language, logging
    // comments, duplicates and empty values on the text-warnings channel.
    CTextDatabase(const CCsvTable& table, int32_t language);
    CTextDatabase(const CTextDatabase&) = delete;
    CTextDatabase& operator=(const CTextDatabase&) = delete;

    // True when the key is not empty and has an entry.
    bool HasKey(const std::string& key) const;
    // The key's entry, added without variants when missing; the empty key gives
    // the empty-key entry, which is never in the table.
    CTextEntry* GetEntry(const std::string& key);
    const CParsedText& GetEmptyText() const { return m_emptyText; }
    size_t GetEntryCount() const { return m_entries.GetCount(); }

private:
    CParsedText m_emptyText;
    CTextEntry m_emptyKeyEntry;
    CHashTable<std::unique_ptr<CTextEntry>> m_entries;
};

// Parses the buffer for the language, builds the database and installs it.
// NUL bytes in the buffer are passed over.
void CreateTextDatabase(const CBlob& buffer, int32_t language);
// Installs a database (or none), destroying the one installed before unless
// it is the same.
void SetTextDatabase(std::unique_ptr<CTextDatabase> database);
// The installed database; an empty one is installed on first use.
CTextDatabase* GetTextDatabase();

// Appends one table's bytes to the joined buffer, with a line feed after a
// table whose last line has none, so its last row cannot run into the next
// table's first.
void AppendTextTable(CBlob& buffer, const CBlob& table);
