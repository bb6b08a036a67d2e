// Small read-only ratings of a province for peace treaties, wars and the
// computer opponents: its peace value, its worth as a share of a total and
// whether an enemy stands next to it.
#include <algorithm>
#include <cstdint>

#include "country/Country.h"
#include "country/CountryAccess.h"
#include "country/CountryDatabase.h"
#include "country/CountryEconomy.h"
#include "map/Map.h"
#include "map/Province.h"
#include "map/ProvinceTemplate.h"

namespace {

// Peace value bonuses: the owner's core, its primary culture, its religion.
constexpr int64_t kPeaceCoreBonus = 1100;
constexpr int64_t kPeaceCultureBonus = 1200;
constexpr int64_t kPeaceReligionBonus = 1200;
// A province is worth this many times its worth before the owner's total
// divides it.
constexpr int64_t kPeaceWorthFactor = 200;

}  // namespace

int32_t CProvince::GetPeaceValue() const {
    const int64_t worth = static_cast<int64_t>(GetWorth()) * 1000;
    int64_t value = worth * kPeaceWorthFactor;
    const CCountry* owner = GetOwnerCountry();
    if (HasCore(m_owner)) value = value * kPeaceCoreBonus / 1000;
    if (owner && m_culture == owner->GetPrimaryCulture()) value = value * kPeaceCultureBonus / 1000;
    if (owner && m_religion == owner->GetReligion()) value = value * kPeaceReligionBonus / 1000;
    const int64_t total = owner ? owner->GetTotals().totalWorth.GetRaw() / 1000 : 0;
    if (total != 0) value = value * 1000 / (total * 1000);
    value = std::max<int64_t>(std::min(value, worth), 1000);
    return static_cast<int32_t>(value / 1000);
}

CFixedPoint CProvince::GetWorthShare(int32_t total) const {
    if (total < 1) return CFixedPoint(1000);
    const int64_t share = static_cast<int64_t>(GetWorth()) * 1000 * 1000 / (static_cast<int64_t>(total) * 1000);
    return CFixedPoint(static_cast<int32_t>(share * 100000 / 1000));
}

bool CProvince::IsThreatened(bool onlyWithUnits) const {
    if (!m_owner.IsValid() || !m_template || !GetMap()) return false;
    for (const SNeighbor& entry : m_template->GetNeighbors()) {
        if (entry.kind == NEIGHBOR_IMPASSABLE) continue;
        const CProvince* neighbour = GetProvince(entry.id);
        if (!neighbour->IsLand() || !neighbour->m_owner.IsValid()) continue;
        if (!IsAtWarWith(neighbour->m_controller, m_controller)) continue;
        if (!onlyWithUnits || !neighbour->m_units.IsEmpty()) return true;
    }
    return false;
}
