/*
 * Keeps the list of electors and hands the emperor's tag to the global functions, because the
 * empire object does not store it. Changes to either can also be filed in the history of the
 * country concerned, under the current game date.
 */
#include "country/Empire.h"

#include <algorithm>

#include <memory>

#include "core/SingletonOwner.h"
#include "country/Country.h"
#include "country/CountryDayLog.h"
#include "country/CountryDatabase.h"
#include "country/CountryHistory.h"
#include "country/EmpireMembers.h"
#include "game/GameState.h"

namespace {

void RecordEmpireChange(const CCountryTag& tag, std::unique_ptr<CCountryHistoryEntry> change) {
    // A tag without a country drops the entry; the empire's own change stands.
    if (CCountry* country = ::GetCountry(tag)) country->AddHistoryEntry(std::move(change), GetCurrentGameDate());
}

}  // namespace

bool CEmpire::IsElector(const CCountryTag& tag) const {
    return std::find(m_electors.begin(), m_electors.end(), tag) != m_electors.end();
}

void CEmpire::AddElector(const CCountryTag& tag, bool record) {
    if (!IsElector(tag)) m_electors.push_back(tag);
    if (record) RecordEmpireChange(tag, std::make_unique<CElectorChange>(::GetCountry(tag), true));
}

void CEmpire::RemoveElector(const CCountryTag& tag, bool record) {
    const auto it = std::find(m_electors.begin(), m_electors.end(), tag);
    if (it != m_electors.end()) m_electors.erase(it);
    if (record) RecordEmpireChange(tag, std::make_unique<CElectorChange>(::GetCountry(tag), false));
}

void CEmpire::SetEmperor(const CCountryTag& tag, bool record) {
    ::SetEmperor(tag);
    // The day log hears of the new emperor even when record is false.
    GetCountryDayLog().NewEmperor(tag);
    if (record) RecordEmpireChange(tag, std::make_unique<CEmperorChange>(::GetCountry(tag), tag));
}

// The leading colons matter: without them the method would call itself without end.
const CCountryTag& CEmpire::GetEmperor() const { return ::GetEmperor(); }


CEmpire& GetEmpire() {
    if (CGameState* game = GetGameState()) return game->GetEmpire();
    return CSingletonOwner<CEmpire>::Get();
}

// Removes only the fallback object; an empire held by a game state is untouched.
void DestroyEmpire() { CSingletonOwner<CEmpire>::Destroy(); }
