/*
 * Turns a semicolon-separated text table into the entries of one language and holds the
 * process-wide text database. CreateTextDatabase drives the path: it cleans the raw bytes, has
 * CCsvTable pick out the key and one language's cell per row, builds a CTextDatabase from those
 * pairs and installs it. AppendTextTable joins raw tables beforehand, keeping their rows on
 * separate lines.
 */
#include "text/Localisation.h"

#include <array>

#include "core/Conversions.h"
#include "system/Log.h"

namespace {

// The index is the language number that Parse also uses to count cells, so the order must match
// the table's columns: cell 1 is ENGLISH, cell 2 FRENCH.
const std::array<std::string, 14> kLanguageNames = {"CODE",    "ENGLISH", "FRENCH",    "GERMAN", "POLISH",
                                                    "SPANISH", "ITALIAN", "SWEDISH",   "CZECH",  "HUNGARIAN",
                                                    "DUTCH",   "PORTUGESE", "RUSSIAN", "FINNISH"};

// "\n" written as two bytes in a cell becomes a line break; every other byte,
// a lone backslash included, stays for the text grammar.
std::string ConvertCell(const std::string& cell) {
    std::string out;
    out.reserve(cell.size());
    for (size_t i = 0; i < cell.size(); ++i) {
        // The bound check leaves a backslash in the last place as it is.
        if (cell[i] == '\\' && i + 1 < cell.size() && cell[i + 1] == 'n') {
            out.push_back('\n');
            ++i;
        } else {
            out.push_back(cell[i]);
        }
    }
    return out;
}

std::unique_ptr<CTextDatabase>& InstalledDatabase() {
    static std::unique_ptr<CTextDatabase> database;
    return database;
}

}  // namespace

const std::string& GetLanguageName(int32_t index) {
    static const std::string empty;
    if (index < 0 || static_cast<size_t>(index) >= kLanguageNames.size()) return empty;
    return kLanguageNames[static_cast<size_t>(index)];
}

// ---------------------------------------------------------------- table

void CCsvTable::Parse(std::string_view text, int32_t language) {
    // Even an empty text gives one row, with an empty key and value. Lines after the last
    // semicolon are dropped; earlier lines without one stay as rows whose whole text is the key.
    m_keys.clear();
    m_values.clear();

    std::vector<std::string_view> lines;
    size_t lastRow = 0;  // the last line that holds a semicolon; line 0 is always a row
    for (size_t start = 0;;) {
        const size_t end = text.find('\n', start);
        const std::string_view line = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (line.find(';') != std::string_view::npos) lastRow = lines.size();
        lines.push_back(line);
        if (end == std::string_view::npos) break;
        start = end + 1;
    }

    for (size_t row = 0; row <= lastRow; ++row) {
        const std::string_view line = lines[row];
        const size_t keyEnd = line.find(';');
        m_keys.emplace_back(line.substr(0, keyEnd));

        // Cell L lies between the L-th and the (L+1)-th semicolon.
        std::string value;
        // Language 0 or below leaves each value empty, and the database then uses the key as the
        // text.
        if (language >= 1 && keyEnd != std::string_view::npos) {
            size_t cellStart = keyEnd + 1;
            // A cell start is at least 1, so 0 can mean that the row has too few cells. For
            // "HELLO;Hi;Salut;" and language 2, the start moves from 6 to 9 and the value is
            // "Salut".
            for (int32_t cell = 1; cell < language && cellStart != 0; ++cell) {
                const size_t next = line.find(';', cellStart);
                cellStart = next == std::string_view::npos ? 0 : next + 1;
            }
            if (cellStart != 0) {
                const size_t cellEnd = line.find(';', cellStart);
                // A cell counts only when a semicolon closes it; an unclosed last cell gives an
                // empty value.
                if (cellEnd != std::string_view::npos) value = std::string(line.substr(cellStart, cellEnd - cellStart));
            }
        }
        m_values.push_back(std::move(value));
    }
}

const std::string& CCsvTable::GetCell(int32_t column, int32_t row) const {
    if (row < 0 || row >= GetRowCount()) return m_empty;
    if (column == 0) return m_keys[static_cast<size_t>(row)];
    if (column == 1) return m_values[static_cast<size_t>(row)];
    return m_empty;
}

// ---------------------------------------------------------------- database

CTextDatabase::CTextDatabase() : m_emptyKeyEntry(std::string(), this) {}

// The table holds one language only, so language must be the number it was parsed with.
CTextDatabase::CTextDatabase(const CCsvTable& table, int32_t language) : CTextDatabase() {
    KT7_LOG(LOG_TEXT_WARNINGS) << "Text-log for language: " << GetLanguageName(language) << "\n\n";
    for (int32_t row = 0; row < table.GetRowCount(); ++row) {
        const std::string& key = table.GetCell(0, row);
        if (!key.empty() && key[0] == '#') continue;

        CTextEntry* entry = GetEntry(key);
        // The first row of a key wins. GetEntry has just made the entry if it was new, so its
        // variants, not its existence, tell a duplicate.
        bool known = false;
        for (const CTextVariant& variant : entry->GetVariants())
            if (variant.m_key.m_language > 0) known = true;
        if (known) {
            KT7_LOG(LOG_TEXT_WARNINGS) << "Duplicate text-key \"" << key << "\".\n";
            continue;
        }

        const std::string value = ConvertCell(table.GetCell(1, row));
        if (!value.empty()) {
            entry->AddVariants(value, language);
        } else {
            KT7_LOG(LOG_TEXT_WARNINGS) << "Empty key \"" << key << "\" found.\n";
            // The key itself becomes the text, without the line-break conversion.
            entry->AddVariants(key, language);
        }
    }
    KT7_LOG(LOG_TEXT_WARNINGS) << "\n\n" << std::string(59, '*') << "\n\n\n";
}

// Unlike GetEntry, this adds nothing, and it denies the empty key although GetEntry serves one.
bool CTextDatabase::HasKey(const std::string& key) const {
    if (key.empty()) return false;
    return m_entries.Find(HashString(key), [&key](const std::unique_ptr<CTextEntry>& e) { return e->GetKey() == key; }) !=
           nullptr;
}

// An unknown key gets a new entry without a text row, so HasKey answers true for it afterwards.
// The database owns the result. Comparing the key as well as the hash keeps colliding keys apart.
CTextEntry* CTextDatabase::GetEntry(const std::string& key) {
    if (key.empty()) return &m_emptyKeyEntry;
    const uint32_t hash = HashString(key);
    auto* found = m_entries.Find(hash, [&key](const std::unique_ptr<CTextEntry>& e) { return e->GetKey() == key; });
    if (found) return found->get();
    return m_entries.Add(hash, std::make_unique<CTextEntry>(key, this)).get();
}

void CreateTextDatabase(const CBlob& buffer, int32_t language) {
    KT7_LOG(LOG_KERNEL_RELEASE) << "Create table\n";
    std::string text;
    text.reserve(buffer.GetSize());
    // Dropping zero bytes reduces plain text stored two bytes per character to one: 41 00 42 00
    // becomes "AB".
    for (size_t i = 0; i < buffer.GetSize(); ++i)
        if (buffer.GetData()[i] != 0) text.push_back(static_cast<char>(buffer.GetData()[i]));
    CCsvTable table;
    table.Parse(text, language);
    KT7_LOG(LOG_KERNEL_RELEASE) << "Create text database\n";
    SetTextDatabase(std::make_unique<CTextDatabase>(table, language));
}

void SetTextDatabase(std::unique_ptr<CTextDatabase> database) {
    std::unique_ptr<CTextDatabase>& installed = InstalledDatabase();
    // Moving the installed pointer onto itself would delete the database and leave the slot
    // dangling, so the second owner only lets go.
    if (database && database.get() == installed.get()) {
        (void)database.release();  // already ours
        return;
    }
    // This deletes the previous database, so entry pointers taken from it become invalid.
    installed = std::move(database);
}

CTextDatabase* GetTextDatabase() {
    std::unique_ptr<CTextDatabase>& installed = InstalledDatabase();
    if (!installed) installed = std::make_unique<CTextDatabase>();
    return installed.get();
}

// ---------------------------------------------------------------- gathering

void AppendTextTable(CBlob& buffer, const CBlob& table) {
    buffer.Append(table);
    // Without the line break, "A;x;" followed by "B;y;" would parse as a single row with key A.
    // The empty check also keeps the size minus 1 from wrapping.
    if (!table.IsEmpty() && table.GetData()[table.GetSize() - 1] != '\n') buffer.PushBack('\n');
}
