/*
 * Reads weighted lists of event ids, keeps them under their hook names, and draws and fires events
 * from them. Load creates a list for each top-level entry and ReadEntries fills it through
 * AddEntry, which keeps the running total equal to the sum of the stored weights; the draws rely
 * on that. Fire finds a list, draws an entry, resolves its id and fires the event if its trigger
 * holds. Lists store ids, not event pointers, so an id is looked up when it is needed. A returned
 * entry points into its list's vector and lasts only until that list grows or is destroyed.
 */
#include "script/OnAction.h"

#include <utility>

#include <climits>

#include "core/Conversions.h"
#include "core/SingletonOwner.h"
#include "data/ObjectId.h"
#include "data/Random.h"
#include "data/Reader.h"
#include "data/Token.h"
#include "script/Event.h"
#include "script/EventManager.h"
#include "script/EventScope.h"
#include "script/ScriptWorld.h"
#include "system/Log.h"
#include "text/TextFormat.h"

namespace {

// The event registered under an on-action entry's id; null when the id names
// no event (or an object of another kind).
CEvent* FindOnActionEvent(int32_t id) { return dynamic_cast<CEvent*>(FindObjectById(kEventIdType, id)); }

// An event's title localised for the scope.
std::string LocaliseOnActionTitle(const CEventScope&, const std::string& key) {
    return FormatText(GetText(MakeSourceLocation("onaction", 4), key), GetScriptWorld().GetTextVariantKey());
}

}  // namespace

// The limit is tested by subtraction because adding first could overflow a signed integer. With a
// total of 2147483000, a weight of 647 is still accepted and 648 is refused.
bool COnActionList::AddEntry(int32_t weight, int32_t eventId) {
    if (weight <= 0 || weight > INT32_MAX - m_totalWeight) return false;
    m_totalWeight += weight;
    m_entries.push_back({eventId, weight});
    return true;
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
        // A block has no event id to store, so it is reported and passed over before the value is
        // read as an integer.
        if (reader.GetValueToken().GetType() == TOKEN_OPEN_BRACE) {
            reader.ReportUnexpected();
            continue;
        }
        const int32_t weight = reader.GetKeyToken().GetInt();
        const int32_t eventId = reader.GetValueToken().GetInt();
        // A refused entry leaves both the list and its total untouched, and reading goes on with
        // the next one.
        if (!AddEntry(weight, eventId))
            LogLine(LOG_ERROR, "onaction", 1)
                << "On-action " << m_name << ": entry " << reader.GetKeyToken().GetString() << " = " << eventId
                << " ignored (" << (weight <= 0 ? "weight not above 0" : "total weight too large") << ") at line "
                << reader.GetLine() << " in " << reader.GetFileName() << "\n";
    }
    if (reader.AtEndOfFile())
        reader.ReportUnterminatedBlock();
    else
        reader.Advance();  // the closing brace
}

const SOnActionEntry* COnActionList::PickEntry() const {
    // Besides meaning that there is nothing to draw, a total of 0 must not reach the modulo below.
    if (m_totalWeight == 0) return nullptr;
    return PickEntry(GetRandom(32) % m_totalWeight);
}

// Each entry owns as many remainders as its weight. With weights 30 and 70, remainder 29 becomes
// -1 at the first entry and picks it, while 30 becomes 0 there, then -70, and picks the second.
const SOnActionEntry* COnActionList::PickEntry(int32_t remainder) const {
    for (const SOnActionEntry& entry : m_entries) {
        remainder -= entry.weight;
        if (remainder < 0) return &entry;
    }
    // Reached only for a list without entries or a remainder not below the total.
    return nullptr;
}

CEvent* COnActionList::PickEvent() const {
    const SOnActionEntry* entry = PickEntry();
    return entry ? FindOnActionEvent(entry->eventId) : nullptr;
}

std::string COnActionList::GetChanceText(const CCountryTag& tag) const {
    if (m_totalWeight == 0) return {};
    const STextVariantKey& options = GetScriptWorld().GetTextVariantKey();
    std::string text = "\n" + FormatText(GetText(MakeSourceLocation("onaction", 2), "ON_ACTION_CHANCE"), options) + "\n";
    for (const SOnActionEntry& entry : m_entries) {
        // In thousandths of a percent, truncated, then shown with two decimals.
        const int64_t percent = static_cast<int64_t>(entry.weight) * 1000 * 100000 / 1000;
        // The factors of 1000 cancel, leaving weight * 100000 / total. Weight 1 in a total of 3
        // gives 33333, shown as 33.33. The 64-bit type matters: in 32 bits a weight above 21474
        // would already overflow when multiplied by 100000.
        const int64_t share = percent * 1000 / (static_cast<int64_t>(m_totalWeight) * 1000);
        std::string title;
        if (const CEvent* event = FindOnActionEvent(entry.eventId)) {
            CEventScope scope(0);
            scope.SetCountry(tag);
            title = LocaliseOnActionTitle(scope, event->GetTitle());
        } else {
            // An id without an event keeps its share in the text, because a draw can still land on
            // it and then fires nothing.
            title = FormatText(GetText(MakeSourceLocation("onaction", 3), "NOTHING_OA"), options);
        }
        text += "\xA7Y" + FloatToStringFixed(static_cast<float>(share) / 1000.0f, 2) + "\xA7W% - " + title + "\n";
    }
    return text;
}

COnActionDatabase::COnActionDatabase() : m_index(CHashTable<SIndexEntry>::kDatabaseBuckets) {}

COnActionDatabase::~COnActionDatabase() = default;

COnActionList* COnActionDatabase::Add(std::unique_ptr<COnActionList> list) {
    // The plain pointer is taken before the move empties the unique_ptr. It stays valid while
    // m_owned grows, since only the owning pointers are moved, not the lists.
    COnActionList* raw = list.get();
    m_owned.push_back(std::move(list));
    m_entries.push_back(raw);
    m_index.Add(HashString(raw->GetName()), SIndexEntry{raw->GetName(), raw});
    return raw;
}

// The hash only narrows the search; the full name is compared as well, because different names can
// share a hash.
COnActionList* COnActionDatabase::Find(std::string_view name) const {
    const SIndexEntry* found =
        m_index.Find(HashString(name), [name](const SIndexEntry& e) { return e.name == name; });
    return found ? found->list : nullptr;
}

const SOnActionEntry* COnActionDatabase::Fire(std::string_view name, CEventScope& scope) const {
    const COnActionList* list = Find(name);
    if (!list) return nullptr;
    const SOnActionEntry* entry = list->PickEntry();
    CEvent* event = entry ? FindOnActionEvent(entry->eventId) : nullptr;
    // The trigger is tested after the draw, so the random number is spent even when the event does
    // not fire.
    if (event && event->IsTriggerTrue(scope)) GetEventManager().Fire(*event, scope);
    return entry;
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
        // The list joins the database before its entries are read. A hook with a malformed value
        // therefore stays as an empty list, and hides an earlier list of the same name from Find.
        COnActionList* list = Add(std::make_unique<COnActionList>(reader.GetKeyToken().GetString()));
        list->ReadEntries(reader);
    }
    // Errors do not undo the load: lists added up to this point stay in the database.
    if (!reader.HasNoErrors()) {
        LogLine(LOG_ERROR, "onaction", 0)
            << "Error: \"" << reader.GetErrorText() << "\" in file: \"" << reader.GetFileName() << "\".\n";
    }
    for (size_t i = 0; i < m_entries.size(); ++i) {
        LogLine(LOG_SETUP, "onaction", 0) << "ActionList #" << i << " tag = " << m_entries[i]->GetName()
                                           << " entries = " << m_entries[i]->GetEntries().size() << "\n";
    }
}

// Unlike COnActionDatabase::Fire, this neither looks up the event nor tests its trigger; the
// caller gets the bare entry and has to do both.
const SOnActionEntry* PickOnAction(std::string_view name) {
    const COnActionList* list = GetOnActionDatabase().Find(name);
    return list ? list->PickEntry() : nullptr;
}

COnActionDatabase& GetOnActionDatabase() { return CSingletonOwner<COnActionDatabase>::Get(); }

// List and entry pointers obtained earlier dangle after this call.
void DestroyOnActionDatabase() { CSingletonOwner<COnActionDatabase>::Destroy(); }
