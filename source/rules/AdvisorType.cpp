/*
 * Builds the table of advisor types from script text and answers for their texts and generation
 * weight. A load empties the database, puts the shared null type in front, then creates a type for
 * each named block and lets it read itself, splitting its keys between the chance and the modifier
 * values. The null type is a static outside the database, so clearing or destroying the database
 * leaves pointers to it valid.
 */
#include "rules/AdvisorType.h"

#include <utility>

#include "core/SingletonOwner.h"
#include "data/Keywords.h"
#include "data/Reader.h"
#include "rules/RulesObjects.h"
#include "rules/Settings.h"
#include "system/Log.h"
#include "text/TextFormat.h"

// m_tokenId is declared before m_name, so the token id is taken while name still holds its text;
// swapping the members would register a moved-from string.
CAdvisorType::CAdvisorType(std::string name, int32_t index)
    : m_tokenId(::GetTokenId(name)), m_name(std::move(name)), m_index(index) {}

CAdvisorType::~CAdvisorType() = default;

void CAdvisorType::ReadToken(CReader& reader, int32_t keyId) {
    if (keyId == KW_CHANCE) {
        reader.ReadObject(m_chance);
        return;
    }
    CModifier::ReadToken(reader, keyId);
}

std::string CAdvisorType::GetDisplayName() const {
    return FormatText(GetText(MakeSourceLocation("advisortype", 26), m_name), GetSettings().GetTextVariantKey());
}

std::string CAdvisorType::GetDescription() const {
    return FormatText(GetText(MakeSourceLocation("advisortype", 33), m_name + "_desc"),
                      GetSettings().GetTextVariantKey());
}

int32_t CAdvisorType::GetChance(CEventScope& scope) const {
    return m_chance.WeightedDays(scope);
}

CNullAdvisorType::CNullAdvisorType() : CAdvisorType("noAdvisorType", 0) {}

CAdvisorTypeDatabase& GetAdvisorTypeDatabase() { return CSingletonOwner<CAdvisorTypeDatabase>::Get(); }

void DestroyAdvisorTypeDatabase() { CSingletonOwner<CAdvisorTypeDatabase>::Destroy(); }

bool HasAdvisorTypeDatabase() { return CSingletonOwner<CAdvisorTypeDatabase>::Exists(); }

CNullAdvisorType* GetNullAdvisorType() {
    // Kept for the whole run: advisors point to it, and no database deletes it.
    static CNullAdvisorType* const nullType = new CNullAdvisorType;
    return nullType;
}

void LoadAdvisorTypeDatabase(CAdvisorTypeDatabase& database, CReader& reader) {
    database.Clear();
    // Listed first so that its index 0 matches its place in the list; the file's types then follow
    // from 1.
    database.AddUnowned(GetNullAdvisorType());
    database.SetNullEntry(GetNullAdvisorType());

    // Each type logs the errors of its own block; the loader logs those
    // between the types.
    size_t logged = reader.GetErrorCount();
    int32_t counter = 1;
    ForEachNamedBlock(reader, [&](const std::string& name) {
        LogReaderErrors(reader, logged, "advisortype", 130);
        CAdvisorType* type = database.Add(std::make_unique<CAdvisorType>(name, counter++));
        type->Read(reader);
        // Moves the mark past the errors of this block so that they are not logged a second time.
        logged = reader.GetErrorCount();
    });
    // Catches errors that follow the last type, which no further callback would report.
    LogReaderErrors(reader, logged, "advisortype", 130);

    const auto& entries = database.GetEntries();
    for (size_t i = 0; i < entries.size(); ++i) {
        LogLine(LOG_SETUP, "advisortype", 141) << "AdvisorType #" << i << " tag = " << entries[i]->GetName()
                                               << " name = " << entries[i]->GetDisplayName() << "\n";
    }
}

void LoadAdvisorTypes() {
    LoadCommonRulesFile("advisortypes.txt",
                        [](CReader& reader) { LoadAdvisorTypeDatabase(GetAdvisorTypeDatabase(), reader); });
}
