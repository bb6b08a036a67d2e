#include "military/UnitList.h"

#include <algorithm>

#include "country/CountryAccess.h"
#include "map/Province.h"
#include "military/Unit.h"

bool CUnitList::Contains(const CUnit* unit) const {
    return std::find(m_units.begin(), m_units.end(), unit) != m_units.end();
}

void CUnitList::Add(CUnit* unit) {
    if (!Contains(unit)) m_units.push_back(unit);
}

void CUnitList::Remove(const CUnit* unit) {
    const auto it = std::find(m_units.begin(), m_units.end(), unit);
    if (it != m_units.end()) m_units.erase(it);
}

void CUnitList::MarkStrandedUnits(const CProvince& location) {
    for (CUnit* unit : m_units) {
        const CCountryTag& owner = unit->GetOwner();
        if (owner.IsRebels() || owner.IsNatives() || owner.IsPirates()) continue;
        if (!HasAccessToProvince(owner, location)) unit->SetStranded(true);
    }
}

bool CUnit::CanBlockade(const CProvince& province) const {
    return IsNavy() && GetShipCount() > 0 && IsAtWarWith(m_owner, province.GetControllerTag());
}
