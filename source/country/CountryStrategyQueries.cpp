// The small country and province questions the computer opponents' strategy
// asks before its ministers spend: how much of the homeland is held by
// others, how many fighting ships sail, which provinces a missionary may go
// to, whether a province is cut off from its owner's other land.
#include <algorithm>
#include <cstdint>

#include "country/Country.h"
#include "country/CountryEconomy.h"
#include "map/CenterOfTrade.h"
#include "map/Map.h"
#include "map/OwnerArea.h"
#include "map/Province.h"
#include "rules/Culture.h"
#include "rules/GameView.h"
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
    const CProvince* p = GetMap() ? GetProvince(province) : nullptr;
    if (!p || p->GetOwnerTag() != m_tag || p->GetControllerTag() != m_tag) return false;
    if (p->IsUnderSiege() || p->HasCivilConstruction()) return false;
    return p->GetReligion() != m_religion && p->IsCity();
}
