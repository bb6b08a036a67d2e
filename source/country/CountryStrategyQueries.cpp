// The small country and province questions the computer opponents' strategy
// asks before its ministers spend: how much of the homeland is held by
// others, how many fighting ships sail, which provinces a missionary may go
// to, whether a province is cut off from its owner's other land; and what
// the opponents' state choices weigh: the army's size, the capital's area,
// the colonial and the religious-war ratings.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "country/CountryEconomy.h"
#include "map/CenterOfTrade.h"
#include "map/Map.h"
#include "map/OwnerArea.h"
#include "map/Province.h"
#include "military/Unit.h"
#include "rules/Culture.h"
#include "rules/GameView.h"
#include "rules/ModifierDefinitions.h"
#include "rules/Religion.h"

bool CProvince::IsCutOffFromOwner() const {
    const CCountry* owner = GetOwnerCountry();
    // A country of one province has nothing to be cut off from, unless it
    // stands under another.
    if (owner && owner->GetProvinces().size() == 1) return owner->IsSubject();
    return !HasNeighborOwnedBy(m_owner);
}

int32_t CProvince::GetMilitaryValue() const {
    if (!m_owner.IsValid() || IsColony()) return 1;
    int32_t value = m_baseTax.GetRaw() / 1000 + m_manpower.GetRaw() / 1000 + 1;
    if (m_centerOfTrade) value += 10;
    if (IsOverseas(m_owner))
        value /= 5;
    else
        value += GetFortLevel();
    return std::max(value, 1);
}

CFixedPoint CCountry::GetOccupationRatio() const {
    if (!m_atWar || !GetMap()) return CFixedPoint(0);
    const CProvince* capital = GetCapitalProvince();
    const CCultureGroup* group = m_primaryCulture ? m_primaryCulture->GetGroup() : nullptr;
    int64_t total = 0;
    int64_t held = 0;
    for (int32_t id : GetProvinces()) {
        const CProvince* p = GetProvince(id);
        if (!p || p->GetOwnerTag() != m_tag || !p->GetCulture() || p->GetCulture()->GetGroup() != group) continue;
        if (capital && p->GetContinent() != capital->GetContinent()) continue;
        total += p->GetMilitaryValue();
        if (p->GetControllerTag() == m_tag) held += p->GetMilitaryValue();
    }
    if (total == 0) {
        // No homeland of the primary culture's group: the land joined to the
        // capital instead.
        const COwnerArea* area = capital ? capital->GetOwnerArea() : nullptr;
        const CAreaGroup* areaGroup = area ? area->GetGroup() : nullptr;
        for (int32_t id : GetProvinces()) {
            const CProvince* p = GetProvince(id);
            if (!p || p->GetOwnerTag() != m_tag || !p->GetOwnerArea()) continue;
            if (p->GetOwnerArea() != area && (!areaGroup || p->GetOwnerArea()->GetGroup() != areaGroup)) continue;
            total += p->GetMilitaryValue();
            if (p->GetControllerTag() == m_tag) held += p->GetMilitaryValue();
        }
    }
    int64_t ratio = 1000 - held * 1000 / std::max<int64_t>(total, 1);
    if (capital && capital->GetControllerTag() != m_tag) ratio += 100;
    return CFixedPoint(static_cast<int32_t>(ratio));
}

int32_t CCountry::GetNumOfBigAndLightShips() const {
    const SCountryTotals& t = m_economy->totals;
    return t.units[3] + t.units[4];
}

bool CCountry::IsMissionaryTarget(int32_t province) const {
    // An id from outside the map is no target (and no error to log).
    const CMap* map = GetMap();
    const CProvince* p = map && province > 0 && province < map->GetProvinceCount() ? GetProvince(province) : nullptr;
    if (!p || p->GetOwnerTag() != m_tag || p->GetControllerTag() != m_tag) return false;
    // Most of a country's provinces keep its faith: that answer first, the
    // walk over the constructions last.
    if (p->GetReligion() == m_religion || !p->IsCity()) return false;
    return !p->IsUnderSiege() && !p->HasCivilConstruction();
}

CFixedPoint CCountry::GetArmySize() const {
    int64_t regiments = 0;
    for (const std::unique_ptr<CUnit>& unit : m_units)
        if (unit && unit->IsArmy()) regiments += unit->GetSubUnitCount();
    return CFixedPoint(static_cast<int32_t>(std::min<int64_t>(regiments * 1000, INT32_MAX)));
}

COwnerArea* CCountry::GetCapitalArea() const {
    const CProvince* capital = GetMap() ? GetCapitalProvince() : nullptr;
    return capital ? capital->GetOwnerArea() : nullptr;
}

int32_t CCountry::GetColonialRating() const {
    // A country with colonists to send or land overseas to hold starts at
    // 400; every colonist a year adds 100 and every overseas province 50,
    // up to 1000. One with neither is no colonial power at all.
    const int64_t colonists = std::max(m_totalModifier.GetValue(MODIFIER_COLONISTS).GetRaw(), 0);
    const int64_t overseas = GetNumOfOverseasProvinces();
    if (colonists == 0 && overseas == 0) return 0;
    return static_cast<int32_t>(std::min<int64_t>(400 + colonists / 10 + 50 * overseas, 1000));
}

int32_t CCountry::GetReligiousWarRating() const {
    // The share of the neighbouring countries that follow another religion
    // than the state's, in thousandths; 0 without neighbours.
    const std::vector<CCountryTag>& neighbours = GetNeighbors();
    if (neighbours.empty() || !m_religion) return 0;
    int64_t other = 0;
    for (const CCountryTag& tag : neighbours) {
        const CCountry* neighbour = tag.IsValid() ? ::GetCountry(tag) : nullptr;
        if (neighbour && neighbour->GetReligion() && neighbour->GetReligion() != m_religion) ++other;
    }
    return static_cast<int32_t>(other * 1000 / static_cast<int64_t>(neighbours.size()));
}

int32_t CCountry::GetBuildingCount(const CBuilding& building) const {
    const CMap* map = GetMap();
    if (!map) return 0;
    int32_t count = 0;
    for (const int32_t id : GetProvinces())
        if (id > 0 && id < map->GetProvinceCount())
            if (const CProvince* p = GetProvince(id); p && p->HasBuilding(&building)) ++count;
    return count;
}

CFixedPoint CCountry::GetNavySize() const {
    int64_t ships = 0;
    for (const std::unique_ptr<CUnit>& unit : m_units)
        if (unit && !unit->IsArmy()) ships += unit->GetSubUnitCount();
    return CFixedPoint(static_cast<int32_t>(std::min<int64_t>(ships * 1000, INT32_MAX)));
}
