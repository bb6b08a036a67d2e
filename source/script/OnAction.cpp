#include "script/OnAction.h"

#include <utility>

#include "core/Conversions.h"
#include "core/SingletonOwner.h"
#include "data/Random.h"
#include "data/Reader.h"
#include "data/Token.h"
#include "system/Log.h"

void COnActionList::AddEntry(int32_t weight, int32_t eventId) {
    m_totalWeight += weight;
    m_entries.push_back({eventId, weight});
}

void COnActionList::ReadEntries(CReader& reader) {
    if (!reader.IsAtBlockStart()) {
        // A hook whose value is no block has no entries; reading on would
        // take the file's next hooks as this one's entries.
        reader.ReportMalformed();
        return;
    }
    while (!reader.AtBlockEnd()) {
        if (!reader.NextToken()) continue;
        if (reader.GetValueToken().GetType() == TOKEN_OPEN_BRACE) {
            reader.ReportUnexpected();
            continue;
        }
        AddEntry(reader.GetKeyToken().GetInt(), reader.GetValueToken().GetInt());
    }
    if (reader.AtEndOfFile())
        reader.ReportUnterminatedBlock();
    else
        reader.Advance();  // the closing brace
}

const SOnActionEntry* COnActionList::PickEntry() const {
    if (m_totalWeight == 0) return nullptr;
    return PickEntry(GetRandom(32) % m_totalWeight);
}

const SOnActionEntry* COnActionList::PickEntry(int32_t remainder) const {
    for (const SOnActionEntry& entry : m_entries) {
        remainder -= entry.weight;
        if (remainder < 0) return &entry;
    }
    return nullptr;
}

COnActionDatabase::COnActionDatabase() : m_index(CHashTable<SIndexEntry>::kDatabaseBuckets) {}

COnActionDatabase::~COnActionDatabase() = default;

COnActionList* COnActionDatabase::Add(std::unique_ptr<COnActionList> list) {
    COnActionList* raw = list.get();
    m_owned.push_back(std::move(list));
    m_entries.push_back(raw);
    m_index.Add(HashString(raw->GetName()), SIndexEntry{raw->GetName(), raw});
    return raw;
}

COnActionList* COnActionDatabase::Find(std::string_view name) const {
    const SIndexEntry* found =
        m_index.Find(HashString(name), [name](const SIndexEntry& e) { return e.name == name; });
    return found ? found->list : nullptr;
}

void COnActionDatabase::Load(CReader& reader) {
    while (!reader.AtEndOfFile()) {
        if (reader.AtBlockEnd()) {
            // A stray closing brace at the top level.
            reader.ReportMalformed();
            reader.Advance();
            continue;
        }
        if (!reader.NextToken()) continue;
        COnActionList* list = Add(std::make_unique<COnActionList>(reader.GetKeyToken().GetString()));
        list->ReadEntries(reader);
    }
    if (!reader.HasNoErrors()) {
        LogLine(LOG_ERROR, "onaction", 0)
            << "Error: \"" << reader.GetErrorText() << "\" in file: \"" << reader.GetFileName() << "\".\n";
    }
    for (size_t i = 0; i < m_entries.size(); ++i) {
        LogLine(LOG_SETUP, "onaction", 0) << "ActionList #" << i << " tag = " << m_entries[i]->GetName()
                                           << " entries = " << m_entries[i]->GetEntries().size() << "\n";
    }
}

const SOnActionEntry* PickOnAction(std::string_view name) {
    const COnActionList* list = GetOnActionDatabase().Find(name);
    return list ? list->PickEntry() : nullptr;
}

COnActionDatabase& GetOnActionDatabase() { return CSingletonOwner<COnActionDatabase>::Get(); }

void DestroyOnActionDatabase() { CSingletonOwner<COnActionDatabase>::Destroy(); }
