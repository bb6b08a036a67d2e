// What the countries know of a province: who discovered it, and since when
// each technology group and each religion has known it.
#include <memory>

#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "country/CountryProvinces.h"
#include "country/MessageHandler.h"
#include "map/MapScreen.h"
#include "map/Province.h"
#include "map/ProvinceHistory.h"
#include "map/ProvinceTemplate.h"
#include "rules/Religion.h"
#include "rules/Technology.h"

// Stores who knows the province as one byte per country index in m_discoveredBy, beside the
// earliest dates for technology groups and religions. Discover sets the byte, moves those dates
// back where the new one is earlier, and then runs on the owner's capital; Undiscover clears the
// byte and leaves the dates. IsDiscoveredBy also answers true while the discovery switch is off,
// so code that needs the stored fact tests the byte itself. The player's knowledge is mirrored in
// the template's hidden flag.
bool CProvince::IsDiscoveredBy(const CCountryTag& tag) const { return IsDiscoveredBy(tag.GetIndex()); }

// The byte first: a country mostly knows what it asks about, and the switch
// is a call through the game's view.
bool CProvince::IsDiscoveredBy(int32_t countryIndex) const { return HasDiscoveredByte(countryIndex) || !IsDiscoveryOn(); }

void CProvince::Discover(const CCountryTag& tag, const CKT7Date& date, bool recordHistory, bool postMessage) {
    const bool player = tag.GetIndex() == GetPlayerCountryIndex();
    bool wasHidden = false;
    if (player && m_template) {
        wasHidden = m_template->IsHidden();
        m_template->SetHidden(false);
    }
    const int32_t index = tag.GetIndex();
    if (index < 0) return;
    // The byte itself, whatever the switch says.
    if (static_cast<size_t>(index) >= m_discoveredBy.size()) m_discoveredBy.resize(static_cast<size_t>(index) + 1, 0);
    const bool known = m_discoveredBy[static_cast<size_t>(index)] != 0;
    // A country that already knew the province gets no second history entry, and the cleared flag
    // also goes on to the capital below.
    if (known) recordHistory = false;
    m_discoveredBy[static_cast<size_t>(index)] = 1;

    // Rebels, natives and pirates get their byte but move no group or religion date.
    if (!tag.IsRebels() && !tag.IsNatives() && !tag.IsPirates()) {
        if (const CCountry* country = GetCountry(tag)) {
            SetDiscoveryDate(country->GetTechnologyGroup(), date, false);
            if (const CReligion* religion = country->GetReligion()) {
                const int32_t slot = religion->GetIndex();
                if (slot >= 0 && static_cast<size_t>(slot) < m_religionDiscoveryDates.size() &&
                    date < m_religionDiscoveryDates[static_cast<size_t>(slot)])
                    m_religionDiscoveryDates[static_cast<size_t>(slot)] = date;
            }
        }
    }
    if (wasHidden) QueueMapUpdate(MAP_UPDATE_DISCOVERY, m_id);
    if (recordHistory)
        AddHistoryEntry(std::make_unique<CDiscoverChange>(this, tag, GetNullTechnologyGroup()), GetCurrentGameDate());
    if (postMessage && player) {
        MessageParameterList parameters;
        parameters.Append({"PROVINCE", GetName()});
        ShowMessage(CMessage(FindMessageType("DISCOVER"), parameters, tag, this, tag));
    }
    // Discovering a province reveals its owner's capital too.
    if (HasOwner()) {
        const CCountry* owner = GetOwnerCountry();
        CProvince* capital = owner ? ProvinceAt(owner->GetCapital()) : nullptr;
        // The stored byte decides here, since IsDiscoveredBy would be true for everyone with the
        // switch off. It also ends the recursion: each call sets its byte before it goes on, so
        // capitals whose owners lead back to one another are visited once.
        if (capital && capital != this && !capital->HasDiscoveredByte(index))
            capital->Discover(tag, date, recordHistory, postMessage);
    }
    // What the player sees now that the province is known.
    if (player && !known && m_screen && IsGameInProgress()) m_screen->UpdateVisibility();
}

// An index past the end of the bytes already counts as unknown, so nothing grows here.
void CProvince::Undiscover(const CCountryTag& tag) {
    if (m_template && tag.GetIndex() == GetPlayerCountryIndex()) m_template->SetHidden(true);
    const int32_t index = tag.GetIndex();
    if (index >= 0 && static_cast<size_t>(index) < m_discoveredBy.size()) m_discoveredBy[static_cast<size_t>(index)] = 0;
    if (index >= 0) GetCountryProvincesAt(index).ForgetOwnedDiscovered();
    if (tag.GetIndex() == m_controller.GetIndex()) QueueMapUpdate(MAP_UPDATE_DISCOVERY, m_id);
}

void CProvince::UpdateHiddenFlag() {
    if (!m_template) return;
    m_template->SetHidden(IsDiscoveryOn() && !IsDiscoveredBy(GetPlayerCountryIndex()));
}

void CProvince::SetDiscoveryDate(const CTechnologyGroup& group, const CKT7Date& date, bool force) {
    const int32_t slot = group.GetIndex();
    if (slot < 0 || static_cast<size_t>(slot) >= m_discoveryDates.size()) return;
    CKT7Date& current = m_discoveryDates[static_cast<size_t>(slot)];
    // Without force a date only moves back: over a stored 1500, 1492 is written and 1510 ignored.
    if (force || date < current) current = date;
}
