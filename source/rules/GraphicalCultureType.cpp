/*
 * Turns a flat list of names into numbered type objects and finds them again by hashed name.
 * Loading first resets the database to the shared null type, then gives each accepted name an
 * object that m_owned keeps alive, while the hash index and m_types hold plain pointers to it.
 * Lookups through the free function fall back to the null type, so callers need no null check.
 */
#include "rules/GraphicalCultureType.h"

#include <utility>

#include "core/Conversions.h"
#include "core/SingletonOwner.h"
#include "data/Reader.h"
#include "data/Token.h"
#include "rules/RulesObjects.h"
#include "rules/Settings.h"
#include "system/Log.h"
#include "text/TextFormat.h"

namespace {

// Passes over the rest of a block whose opening brace was taken.
void SkipTakenBlock(CReader& reader) {
    // Depth starts at 1 for the brace already taken: the rest of "{ a { b } c }" takes it to 2,
    // back to 1, then to 0. An unclosed block ends at the end of the file instead.
    for (int32_t depth = 1; depth > 0;) {
        if (reader.Advance() == 0) return;
        const CToken& token = reader.GetCurrentToken();
        if (token.IsType(TOKEN_OPEN_BRACE)) ++depth;
        if (token.IsType(TOKEN_CLOSE_BRACE)) --depth;
        if (token.IsType(TOKEN_END_OF_FILE)) return;
    }
}

}  // namespace

// The token id is declared before the name, so it is initialised while the argument still holds
// its text; reordering those members would look up a moved-from string.
CGraphicalCultureType::CGraphicalCultureType(std::string name, int32_t index)
    : m_tokenId(::GetTokenId(name)), m_name(std::move(name)), m_index(index) {}

std::string CGraphicalCultureType::GetDisplayName() const {
    return FormatText(GetText(MakeSourceLocation("graphicalculturetype", 40), m_name),
                      GetSettings().GetTextVariantKey());
}

CNullGraphicalCultureType* GetNullGraphicalCultureType() {
    static CNullGraphicalCultureType* const nullType = new CNullGraphicalCultureType;
    return nullType;
}

// Both pointer lists are emptied before the objects they point to are freed. Pointers to earlier
// types dangle afterwards, except those to the null type, which stays out of m_owned.
void CGraphicalCultureDatabase::Reset() {
    m_index.Clear();
    m_types.clear();
    m_owned.clear();
    Add(GetNullGraphicalCultureType());
    m_types.push_back(GetNullGraphicalCultureType());
}

void CGraphicalCultureDatabase::Add(const CGraphicalCultureType* type) {
    m_index.Add(HashString(type->GetName()), type);
}

const CGraphicalCultureType* CGraphicalCultureDatabase::Find(std::string_view name) const {
    // The hash only narrows the search; comparing the full name keeps two names with equal hashes
    // apart.
    const CGraphicalCultureType* const* found =
        m_index.Find(HashString(name), [name](const CGraphicalCultureType* t) { return t->GetName() == name; });
    return found ? *found : nullptr;
}

void CGraphicalCultureDatabase::Load(CReader& reader) {
    Reset();
    const size_t firstError = reader.GetErrorCount();
    // The null type holds position 0 in m_types, so counting from 1 keeps each type's index equal
    // to its position.
    int32_t next = 1;
    while (!reader.AtEndOfFile()) {
        if (reader.Advance() == 0) break;
        const CToken& token = reader.GetCurrentToken();
        if (token.IsType(TOKEN_END_OF_FILE)) break;
        // The file is a list of names: keys, values and blocks have no place
        // in it and are passed over whole.
        if (token.IsType(TOKEN_EQUALS)) {
            reader.ReportMalformed();
            // Takes the value after the equals sign as well, or the next pass would make a type of
            // it.
            if (reader.AtEndOfFile() || reader.Advance() == 0) break;
            if (reader.GetCurrentToken().IsType(TOKEN_OPEN_BRACE)) SkipTakenBlock(reader);
            continue;
        }
        if (token.IsType(TOKEN_OPEN_BRACE)) {
            reader.ReportMalformed();
            SkipTakenBlock(reader);
            continue;
        }
        if (token.IsType(TOKEN_CLOSE_BRACE) || token.GetView().empty()) {
            reader.ReportMalformed();
            continue;
        }
        // Only an accepted name uses up a number, so skipped entries leave no gaps.
        auto type = std::make_unique<CGraphicalCultureType>(token.GetString(), next++);
        Add(type.get());
        m_types.push_back(type.get());
        m_owned.push_back(std::move(type));
    }
    LogReaderErrors(reader, firstError, "graphicalculturetype", 75);
}

CGraphicalCultureDatabase& GetGraphicalCultureDatabase() { return CSingletonOwner<CGraphicalCultureDatabase>::Get(); }

void DestroyGraphicalCultureDatabase() { CSingletonOwner<CGraphicalCultureDatabase>::Destroy(); }

const CGraphicalCultureType* FindGraphicalCultureTypeOrNull(std::string_view name) {
    const CGraphicalCultureType* type = GetGraphicalCultureDatabase().Find(name);
    return type ? type : GetNullGraphicalCultureType();
}

void LoadGraphicalCultureTypes() {
    // Load resets again, but this earlier call leaves a usable database even when Load is never
    // reached.
    GetGraphicalCultureDatabase().Reset();
    LoadCommonRulesFile("graphicalculturetype.txt", [](CReader& reader) { GetGraphicalCultureDatabase().Load(reader); });
}
