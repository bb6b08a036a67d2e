// The country's mercenary companies on offer: at most one more a day, raised
// in a province of its capital's continent whose owner fields units like its
// own.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "country/CountryDayLog.h"
#include "country/PossibleMercenary.h"
#include "data/Random.h"
#include "map/Continent.h"
#include "map/Map.h"
#include "map/Province.h"
#include "military/Regiment.h"
#include "military/Unit.h"
#include "rules/Defines.h"
#include "rules/UnitType.h"

namespace {

// The random log's names for the pool's draws.
constexpr int32_t kMercenaryRefillCaller = 36;
constexpr int32_t kMercenaryScoreCaller = 37;
constexpr int32_t kMercenaryCategoryCaller = 38;

int32_t MercenaryDraw(int32_t caller) { return GetRandom(caller) & 0x7FFFFFFF; }

int32_t CountMercenaryRegiments(const CCountry& country) {
    int32_t count = 0;
    for (const auto& unit : country.GetUnits())
        if (unit->IsArmy())
            for (const CSubUnit* subUnit : unit->GetSubUnits())
                if (subUnit->IsMercenary()) ++count;
    return count;
}

}  // namespace

void CCountry::NoteUnitTypesChanged() {
    // Asking for the table would make one where none is yet.
    if (HasCountryDatabase()) GetCountryDatabase()->NoteUnitTypesChanged();
}

bool CCountry::IsUnitTypeFielded(const CCountryDatabase& countries, int32_t unitType) {
    // A country fields units of its own unit type when its preferred
    // infantry is of that type and its tag is valid. The record is made
    // anew by one walk over the table after any change that could move it.
    CCountryDatabase::SFieldedUnitTypes& fielded = countries.GetFieldedUnitTypes();
    if (!fielded.known) {
        fielded.types.clear();
        for (int32_t index = 0; index < countries.GetCount(); ++index) {
            const CCountry* country = countries.GetCountryByIndex(index);
            if (!country) continue;
            const CSubUnitDefinition* infantry = country->m_preferredUnitTypes[UNIT_INFANTRY];
            if (infantry && infantry->GetUnitType() == country->m_unitType && country->m_tag.IsValid() &&
                std::find(fielded.types.begin(), fielded.types.end(), country->m_unitType) == fielded.types.end())
                fielded.types.push_back(country->m_unitType);
        }
        fielded.known = true;
    }
    return std::find(fielded.types.begin(), fielded.types.end(), unitType) != fielded.types.end();
}

void CCountry::UpdateMercenaryPool() {
    if (static_cast<int64_t>(m_mercenaries.size()) >= GetDefines()->GetMilitaryValue(32).GetRaw() / 1000) return;
    const int32_t refill = MercenaryDraw(kMercenaryRefillCaller) % 100;
    // The mercenary regiments only lower the chance: the units are counted
    // only when the prestige alone would let a company come.
    const int32_t chance = FixedMultiply(m_prestige, CFixedPoint(50000)).GetRaw() / 1000 + 30;
    if (chance < refill) return;
    const CMap* map = GetMap();
    const CProvince* capital = GetCapitalProvince();
    const CContinent* continent = capital ? capital->GetContinent() : nullptr;
    if (!map || !continent) return;
    // Every country looks over its whole continent each day: the tests that
    // draw nothing come cheapest first, the province's own tax before its
    // owner is looked up, and whether an owner fields units like this
    // country's is settled once per owner (nothing the scan does changes a
    // country). The members are read directly: the table is asked first.
    const auto fieldsOurUnits = [this](const CCountry* owner) {
        if (!owner || owner->m_unitType != m_unitType) return false;
        const CSubUnitDefinition* infantry = owner->m_preferredUnitTypes[UNIT_INFANTRY];
        return infantry && infantry->GetUnitType() == owner->m_unitType && owner->m_tag.IsValid();
    };
    // Only a province whose owner fields our units draws, and every owner is
    // in the table (a tag outside it finds no country): when no country of
    // the table fields them, the scan would draw and choose nothing and is
    // left out. That is the common case (a unit type whose countries prefer
    // the infantry of another group), and the table is far shorter than a
    // continent.
    const CCountryDatabase* countries = GetCountryDatabase();
    const int32_t countryCount = countries ? countries->GetCount() : 0;
    // The country itself mostly fields its own units: asked first, it spares
    // the table's record (the answer is the same, whoever is found).
    const int32_t ownIndex = m_tag.GetIndex();
    const bool anyFields = (ownIndex >= 0 && ownIndex < countryCount &&
                            countries->GetCountryByIndex(ownIndex) == this && fieldsOurUnits(this)) ||
                           (countries && IsUnitTypeFielded(*countries, m_unitType));
    if (!anyFields) return;
    // The units are walked last of the tests that draw nothing: every
    // regiment of every army is a step along lists apart in memory.
    if (chance - 2 * CountMercenaryRegiments(*this) < refill) return;
    // Per owner's index in the country table: 0 not yet asked, 1 fields
    // them, 2 does not.
    std::vector<uint8_t> ownerFields(static_cast<size_t>(std::max(countryCount, 0)), 0);
    const int32_t provinceCount = map->GetProvinceCount();
    CProvince* chosen = nullptr;
    int64_t best = 0;
    for (int32_t id : continent->GetProvinces()) {
        if (id <= 0 || id >= provinceCount) continue;
        CProvince* province = GetProvince(id);
        // Read without the virtual call: only CProvince defines the tax.
        if (province->CProvince::GetBaseTax() <= CFixedPoint(1)) continue;
        const CCountryTag& ownerTag = province->GetOwnerTag();
        if (!ownerTag.IsValid()) continue;
        // The table finds a country by its tag's index alone.
        const int32_t index = ownerTag.GetIndex();
        if (index >= 0 && static_cast<size_t>(index) < ownerFields.size()) {
            uint8_t& known = ownerFields[static_cast<size_t>(index)];
            if (known == 0) known = fieldsOurUnits(countries->GetCountryByIndex(index)) ? 1 : 2;
            if (known != 1) continue;
        } else if (!fieldsOurUnits(::GetCountry(ownerTag))) {
            continue;
        }
        const CFixedPoint a =
            FixedMultiply(CFixedPoint(100000), FixedDividedBy(province->GetManpower(), province->GetBaseTax())) +
            CFixedPoint(1000);
        const int64_t whole = a.GetRaw() / 1000;
        const int32_t draw = MercenaryDraw(kMercenaryScoreCaller);
        const int64_t score = (whole > 0 ? draw % whole : 0) + FixedDividedBy(a, CFixedPoint(4000)).GetRaw() / 1000;
        if (score > best) {
            best = score;
            chosen = province;
        }
    }
    if (!chosen) return;
    const int32_t e = MercenaryDraw(kMercenaryCategoryCaller) % 6;
    const int32_t category = e == 0 ? UNIT_ARTILLERY : e <= 2 ? UNIT_CAVALRY : UNIT_INFANTRY;
    const CSubUnitDefinition* definition = chosen->GetOwnerCountry()->GetPreferredUnitType(category);
    if (!definition || !definition->IsValid()) return;
    auto offer = std::make_unique<CPossibleMercenary>();
    offer->SetHome(chosen);
    offer->SetUnitType(definition);
    m_mercenaries.push_back(std::move(offer));
    GetCountryDayLog().MercenaryOffered(*this, definition->GetName(), chosen->GetId());
}

bool CCountry::TakeMercenaryOffer(const CSubUnitDefinition* type, int32_t province) {
    for (auto it = m_mercenaries.begin(); it != m_mercenaries.end(); ++it) {
        const CPossibleMercenary& offer = **it;
        if (offer.GetUnitType() != type || !offer.GetHome() || offer.GetHome()->GetId() != province) continue;
        m_mercenaries.erase(it);
        return true;
    }
    return false;
}
