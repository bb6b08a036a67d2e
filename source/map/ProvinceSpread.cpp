// How knowledge of a province spreads without anyone going there: after
// some years every country of a technology group (or a religion) that first
// saw it learns of it, and cities now and then reveal their neighbours.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "data/Random.h"
#include "map/Map.h"
#include "map/MapScreen.h"
#include "map/Province.h"
#include "map/ProvinceTemplate.h"
#include "rules/Religion.h"
#include "rules/Technology.h"

namespace {

// The random stream's caller id of a city revealing a neighbour.
constexpr int32_t kSpreadCityCaller = 30;
// One draw in 48 reveals the neighbour.
constexpr int32_t kSpreadCityOdds = 48;
// The year a spread date falls back to lies this many years after 1453.
constexpr int32_t kSpreadBaseYear = 1453;

CKT7Date SpreadYearsLater(CKT7Date date, int32_t years) {
    date.AddDays(static_cast<int64_t>(years) * 365);
    return date;
}

// The first index from `from` on whose discovered-by byte is 0, or the
// list's end (a country beyond it has not discovered the province). Most
// countries have long known most of the map: eight bytes are tested at once.
size_t NextUndiscovered(const std::vector<uint8_t>& bytes, size_t from) {
    constexpr uint64_t kLow = 0x0101010101010101ull;
    constexpr uint64_t kHigh = 0x8080808080808080ull;
    size_t at = from;
    for (; at + sizeof(uint64_t) <= bytes.size(); at += sizeof(uint64_t)) {
        uint64_t word = 0;
        std::memcpy(&word, bytes.data() + at, sizeof word);
        if (((word - kLow) & ~word & kHigh) != 0) break;
    }
    while (at < bytes.size() && bytes[at] != 0) ++at;
    return at;
}

}  // namespace

int32_t CProvince::GetDiscoverySpreadYears() const {
    switch (GetGameplayOption(IsLand() ? GAMEPLAY_LAND_SPREAD : GAMEPLAY_SEA_SPREAD)) {
        case 0: return 25;
        case 2: return 75;
        case 3: return 100;
        case 4: return 200;
        default: return 50;
    }
}

void CProvince::SpreadDiscovery(bool silent) {
    if (!IsDiscoveryOn()) return;
    const CCountryDatabase* countries = GetCountryDatabase();
    const CKT7Date today = GetCurrentGameDate();
    const int32_t years = GetDiscoverySpreadYears();
    // The countries that know the province are passed over a word at a
    // time; the bytes are read afresh after each country, whose discovery
    // may have grown the list.
    for (int32_t index = 1; index < countries->GetCount(); ++index) {
        index = static_cast<int32_t>(std::min<size_t>(NextUndiscovered(m_discoveredBy, static_cast<size_t>(index)),
                                                      static_cast<size_t>(countries->GetCount())));
        if (index >= countries->GetCount()) break;
        const CCountry* country = countries->GetCountryByIndex(index);
        if (!country || HasDiscoveredByte(index)) continue;
        const CTechnologyGroup& group = country->GetTechnologyGroup();
        const CReligion* religion = country->GetReligion();
        CKT7Date byGroup = SpreadYearsLater(GetDiscoveryDate(group), years);
        // Most countries learn nothing here; the dates tell without their
        // list of provinces, which lies apart from the country.
        const bool byReligionDue = religion && !religion->CanBeAnnexed() &&
                                   !(today < SpreadYearsLater(GetReligionDiscoveryDate(*religion), 2 * years));
        if (today < byGroup && !byReligionDue) continue;
        if (country->GetProvinces().empty()) continue;
        bool known = false;

        if (!(today < byGroup)) {
            known = true;
            if (byGroup.GetYear() <= 2 * years) byGroup.SetYear(kSpreadBaseYear + years);
            if (religion) {
                const int32_t slot = religion->GetIndex();
                if (slot >= 0 && static_cast<size_t>(slot) < m_religionDiscoveryDates.size() &&
                    byGroup < m_religionDiscoveryDates[static_cast<size_t>(slot)])
                    m_religionDiscoveryDates[static_cast<size_t>(slot)] = byGroup;
            }
        }
        // Faiths that cannot be annexed also share what their believers know.
        if (religion && !religion->CanBeAnnexed()) {
            const CKT7Date byReligion = SpreadYearsLater(GetReligionDiscoveryDate(*religion), 2 * years);
            if (!(today < byReligion)) {
                known = true;
                SetDiscoveryDate(group, byReligion, false);
            }
        }
        if (!known) continue;
        Discover(country->GetTag(), today, false, false);
        if (!silent && index == GetPlayerCountryIndex() && m_screen) m_screen->AddDiscoveredProvince(m_id);
    }
}

void CProvince::DiscoverFromCity() {
    // An ownerless city has nobody to tell: it would discover its neighbours
    // for the empty tag and record that in their histories.
    if (!IsCity() || !HasOwner() || !m_template || !GetMap()) return;
    for (const SNeighbor& neighbor : m_template->GetNeighbors()) {
        if (!IsDiscoveryOn()) return;
        CProvince* other = ProvinceAt(neighbor.id);
        // Known neighbours draw nothing: the draws follow the map's state.
        if (!other || other->HasDiscoveredByte(m_owner.GetIndex())) continue;
        if (GetRandom(kSpreadCityCaller) % kSpreadCityOdds == 0)
            other->Discover(m_owner, GetCurrentGameDate(), true, true);
    }
}
