// The country's mercenary companies on offer: at most one more a day, raised
// in a province of its capital's continent whose owner fields units like its
// own.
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

void CCountry::UpdateMercenaryPool() {
    if (static_cast<int64_t>(m_mercenaries.size()) >= GetDefines()->GetMilitaryValue(32).GetRaw() / 1000) return;
    const int32_t refill = MercenaryDraw(kMercenaryRefillCaller) % 100;
    if (FixedMultiply(m_prestige, CFixedPoint(50000)).GetRaw() / 1000 + 30 - 2 * CountMercenaryRegiments(*this) <
        refill)
        return;
    const CMap* map = GetMap();
    const CProvince* capital = GetCapitalProvince();
    const CContinent* continent = capital ? capital->GetContinent() : nullptr;
    if (!map || !continent) return;
    // Every country looks over its whole continent each day: the tests that
    // draw nothing come cheapest first, the province's own tax before its
    // owner is looked up, and the country table is found once.
    const CCountryDatabase* countries = GetCountryDatabase();
    const int32_t provinceCount = map->GetProvinceCount();
    CProvince* chosen = nullptr;
    int64_t best = 0;
    for (int32_t id : continent->GetProvinces()) {
        if (id <= 0 || id >= provinceCount) continue;
        CProvince* province = GetProvince(id);
        if (province->GetBaseTax() <= CFixedPoint(1)) continue;
        const CCountryTag& ownerTag = province->GetOwnerTag();
        const CCountry* owner = ownerTag.IsValid() ? countries->GetCountry(ownerTag) : nullptr;
        if (!owner || !owner->GetTag().IsValid()) continue;
        if (owner->GetUnitType() != m_unitType) continue;
        const CSubUnitDefinition* infantry = owner->GetPreferredUnitType(UNIT_INFANTRY);
        if (!infantry || infantry->GetUnitType() != owner->GetUnitType()) continue;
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
