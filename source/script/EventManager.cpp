/*
 * Loads events into two owning lists, one for countries and one for provinces, and decides day by
 * day which of them fire. UpdateCandidates evaluates the triggers and keeps, for each country and
 * province, pointers to the events that may happen there; DailyPass then tests only those, and
 * TestCandidates hands the winners to Fire. The game is reached through one world pointer, which
 * must be set before candidates can be found. The candidates point into the owning lists, so they
 * have to be rebuilt after events are loaded and dropped when events are deleted.
 */
#include "script/EventManager.h"

#include <exception>
#include <utility>

#include "core/Exception.h"
#include "data/Keywords.h"
#include "data/Random.h"
#include "data/Reader.h"
#include "data/TextLexer.h"
#include "script/Event.h"
#include "script/EventScope.h"
#include "script/ScriptFiles.h"
#include "system/Log.h"

namespace {

// Not owned: nothing here deletes it, so whoever sets it must keep the world alive or set null
// again.
CEventWorld* gEventWorld = nullptr;

// One shared empty list, so that the getters can return a reference even for an index they do not
// hold.
const std::vector<CEvent*>& NoEventCandidates() {
    static const std::vector<CEvent*> none;
    return none;
}

std::unique_ptr<CEventManager>& EventManagerSlot() {
    static std::unique_ptr<CEventManager> manager;
    return manager;
}

// Days of the mean time to happen a test covers: each owner is tested every
// second day.
constexpr int32_t kEventTestDays = 2;

}  // namespace

void SetEventWorld(CEventWorld* world) { gEventWorld = world; }

CEventWorld* GetEventWorld() { return gEventWorld; }

CEventManager::CEventManager() = default;

CEventManager::~CEventManager() = default;

// Both kinds of list go together: candidates left behind would point at deleted events.
void CEventManager::Clear() {
    m_countryCandidates.clear();
    m_provinceCandidates.clear();
    m_countryEvents.clear();
    m_provinceEvents.clear();
}

// Until the next UpdateCandidates the daily pass finds nothing to test; the events themselves stay
// loaded.
void CEventManager::ClearCandidates() {
    m_countryCandidates.clear();
    m_provinceCandidates.clear();
}

CEvent& CEventManager::AddEvent(bool provinceEvent) {
    std::vector<std::unique_ptr<CEvent>>& list = provinceEvent ? m_provinceEvents : m_countryEvents;
    list.push_back(std::make_unique<CEvent>());
    return *list.back();
}

// Compares addresses, not ids, so a different event object with the same number is not found.
bool CEventManager::IsProvinceEvent(const CEvent& event) const {
    for (const std::unique_ptr<CEvent>& held : m_provinceEvents)
        if (held.get() == &event) return true;
    return false;
}

// Returns how many event blocks were read. An event that lacks a title, description or options is
// logged but still kept and counted.
int32_t CEventManager::LoadFile(CReader& reader, const std::string& path) {
    int32_t count = 0;
    while (!reader.AtEndOfFile()) {
        if (!reader.NextToken()) {
            // A stray closing brace at the top level would stop the walk.
            if (reader.AtBlockEnd() && !reader.AtEndOfFile()) reader.Advance();
            continue;
        }
        const int32_t key = reader.GetKeyToken().GetType();
        if (key != KW_COUNTRY_EVENT && key != KW_PROVINCE_EVENT) {
            LogLine(LOG_ERROR, "eventmanager", 180) << "Corrupt Event Table Entry - " << reader.GetKeyToken().GetView()
                                                    << " in " << path << "\n";
            // Passed over whole: the next entry is read in step.
            reader.SkipBlock();
            continue;
        }
        if (reader.GetValueToken().GetType() != TOKEN_OPEN_BRACE) {
            LogLine(LOG_ERROR, "eventmanager", 180) << "Corrupt Event Table Entry - " << reader.GetKeyToken().GetView()
                                                    << " without a block in " << path << "\n";
            // No skip here, unlike above: the value is a plain one and was already taken together
            // with its key.
            continue;
        }
        CEvent& event = AddEvent(key == KW_PROVINCE_EVENT);
        event.Read(reader);
        ++count;
        // Asked only after Read, since the id comes from the block itself.
        const int32_t number = event.GetId().GetNumber();
        if (event.GetTitle().empty())
            LogLine(LOG_ERROR, "eventmanager", 171) << "Event #" << number << " is missing a title in " << path << "\n";
        if (event.GetDesc().empty())
            LogLine(LOG_ERROR, "eventmanager", 173) << "Event #" << number << " is missing a desc in " << path << "\n";
        if (event.GetOptions().empty())
            LogLine(LOG_ERROR, "eventmanager", 175) << "Event #" << number << " has no options in " << path << "\n";
    }
    return count;
}

// Adds to the events already held, so a fresh set needs Clear first. The candidate lists are not
// touched.
void CEventManager::Load(const std::vector<std::string>& paths) {
    ReadScriptFiles(paths, {"eventmanager", 182, 184, "Events"},
                    [this](CReader& reader, const std::string& path) { return LoadFile(reader, path); });
}

const std::vector<CEvent*>& CEventManager::GetCountryCandidates(int32_t index) const {
    if (index < 0 || index >= static_cast<int32_t>(m_countryCandidates.size())) return NoEventCandidates();
    return m_countryCandidates[static_cast<size_t>(index)];
}

const std::vector<CEvent*>& CEventManager::GetProvinceCandidates(int32_t province) const {
    if (province < 0 || province >= static_cast<int32_t>(m_provinceCandidates.size())) return NoEventCandidates();
    return m_provinceCandidates[static_cast<size_t>(province)];
}

// The outer loop runs over the events, so each candidate list keeps load order, which is also the
// order in which DailyPass tests them.
void CEventManager::UpdateCandidates() {
    CEventScope scope(GetRandom(kEventRandomCaller));
    const CEventWorld* world = gEventWorld;
    const int32_t countries = world ? world->GetCountryCount() : 0;
    const int32_t provinces = world ? world->GetProvinceCount() : 0;
    // Replaces the old lists whole, so no earlier candidate survives. A negative count is held at
    // zero because the cast would turn it into a huge size.
    m_countryCandidates.assign(static_cast<size_t>(countries > 0 ? countries : 0), {});
    for (const std::unique_ptr<CEvent>& event : m_countryEvents) {
        // These never enter the lists, so the daily pass cannot fire them; their triggers are not
        // even evaluated.
        if (event->GetOptions().empty() || event->IsTriggeredOnly()) continue;
        for (int32_t index = 0; index < countries; ++index) {
            if (!world->HoldsLand(index)) continue;
            scope.SetCountry(world->GetCountryTag(index));
            if (event->IsTriggerTrue(scope)) m_countryCandidates[static_cast<size_t>(index)].push_back(event.get());
        }
    }
    // Without this the province triggers would be evaluated with the last country tested still in
    // the scope.
    scope.SetCountry(CCountryTag());
    m_provinceCandidates.assign(static_cast<size_t>(provinces > 0 ? provinces : 0), {});
    for (const std::unique_ptr<CEvent>& event : m_provinceEvents) {
        if (event->GetOptions().empty() || event->IsTriggeredOnly()) continue;
        for (int32_t province = 0; province < provinces; ++province) {
            if (!world->GetProvinceOwner(province).IsValid()) continue;
            scope.SetProvince(province);
            if (event->IsTriggerTrue(scope)) m_provinceCandidates[static_cast<size_t>(province)].push_back(event.get());
        }
    }
}

// The scope is shared by the whole list, so an event sees what the firing of an earlier one
// changed in it.
void CEventManager::TestCandidates(const std::vector<CEvent*>& candidates, CEventScope& scope) {
    // Firing never touches the candidate lists (only the monthly rebuild does).
    for (CEvent* event : candidates) {
        // Tested again because the lists may be weeks old and the trigger may no longer hold.
        if (!event->IsTriggerTrue(scope)) continue;
        const float chance = event->GetFireProbability(scope, kEventTestDays);
        const float draw = GetRandomFloat(kEventRandomCaller);
        // Strictly greater, so a chance of 0 does not fire even on a draw of 0; a chance of 0.25
        // fires on 0.24 but not on 0.25. The draw is made for every event whose trigger holds,
        // whatever its chance.
        if (chance > draw) Fire(*event, scope);
    }
}

// Odd days test countries and even days provinces: day 101 countries, day 102 provinces. This is
// the rhythm kEventTestDays relies on, so the two must change together. The random number for the
// scope is taken before the world is checked, hence on every pass.
void CEventManager::DailyPass() {
    CEventScope scope(GetRandom(kEventRandomCaller));
    const CEventWorld* world = gEventWorld;
    if (!world) return;
    // An entry without candidates tests nothing and draws nothing, and the
    // scope it would be set to is set anew before the next test: it is passed
    // over before the world is asked about it (most provinces have no owner).
    if (world->GetDayNumber() % 2 != 0) {
        const int32_t countries = world->GetCountryCount();
        for (int32_t index = 0; index < countries; ++index) {
            const std::vector<CEvent*>& candidates = GetCountryCandidates(index);
            if (candidates.empty() || !world->HoldsLand(index)) continue;
            scope.SetCountry(world->GetCountryTag(index));
            // Each country starts from province 0, whatever the tests before it left in the scope.
            scope.SetProvince(0);
            TestCandidates(candidates, scope);
        }
        return;
    }
    scope.SetCountry(CCountryTag());
    const int32_t provinces = world->GetProvinceCount();
    for (int32_t province = 0; province < provinces; ++province) {
        const std::vector<CEvent*>& candidates = GetProvinceCandidates(province);
        if (candidates.empty() || !world->GetProvinceOwner(province).IsValid()) continue;
        scope.SetProvince(province);
        TestCandidates(candidates, scope);
    }
}

// Shows the event and runs its immediate block; the options are not run here. The observer comes
// first and so sees the scope before any action. Without a world nothing is presented, but the
// immediate block still runs.
void CEventManager::Fire(CEvent& event, CEventScope& scope) {
    if (m_observer) m_observer(event, scope);
    CCountryTag acting = scope.GetCountry();
    // In the province pass the scope has no country, so the owner of the province acts.
    if (!acting.IsValid() && gEventWorld) acting = gEventWorld->GetProvinceOwner(scope.GetProvince());
    // The command or window copies the scope before the immediate block
    // moves its generator on.
    if (gEventWorld) gEventWorld->PresentEvent(event, scope, acting);
    event.ExecuteImmediate(scope);
}

// Made on first use. After DestroyEventManager the next call makes a new, empty manager, and
// references taken earlier must not be used any more.
CEventManager& GetEventManager() {
    std::unique_ptr<CEventManager>& manager = EventManagerSlot();
    if (!manager) manager = std::make_unique<CEventManager>();
    return *manager;
}

void DestroyEventManager() { EventManagerSlot().reset(); }
