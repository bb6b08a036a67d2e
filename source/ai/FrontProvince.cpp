/*
 * Clears a province record and works out its supply and combat figures. The two strengths are
 * summed afresh from the unit lists on each call, so the front must fill units and attackers
 * before it compares them.
 */
#include "ai/FrontProvince.h"

#include "ai/AIFloat.h"
#include "ai/FrontShared.h"
#include "military/Unit.h"

void CFrontProvince::Reset() {
    assignedRegiments = 0;
    friendlyRegiments = 0;
    friendlyNeighbours = 0;
    strength = 0.0f;
    sortKey = 0;
    threat = 0.0f;
    adjacentEnemyRegiments = 0;
    isolated = false;
    nearOtherFront = false;
    units.clear();
    neighbourProvinces.clear();
    attackers.clear();
}

int32_t CFrontProvince::GetSupplyCapacity(const CCountryTag& country) const {
    const CProvince* province = FrontMapProvince(m_provinceId);
    if (!province) return 0;
    // A supply limit of 10 gives 12.5, cut to 12.
    return static_cast<int32_t>(AIFloat(province->GetSupplyLimit(country)) * 1.25f);
}

float CFrontProvince::GetDefenceStrength() const {
    float value = 0.0f;
    for (const CUnit* unit : units)
        if (unit && !unit->IsRetreating()) value += AIFloat(unit->GetCombatValue(false, false));
    return value;
}

float CFrontProvince::GetAttackStrength() const {
    const CProvince* province = FrontMapProvince(m_provinceId);
    const CProvinceTemplate* shape = province ? province->GetTemplate() : nullptr;
    float value = 0.0f;
    for (const CUnit* unit : attackers) {
        // Null entries and retreating units add nothing, so a target whose attackers all retreat
        // has an attack strength of 0.
        if (!unit || unit->IsRetreating()) continue;
        // Across a river or a strait the attack is weaker.
        bool crossing = false;
        // Without a map template or a location no crossing can be found, and the unit counts in
        // full.
        if (shape && unit->GetLocation())
            for (const SNeighbor& record : shape->GetNeighbors())
                if (record.id == unit->GetLocation()->GetId() && record.kind != NEIGHBOR_LAND &&
                    record.kind != NEIGHBOR_IMPASSABLE) {
                    crossing = true;
                    break;
                }
        value += AIFloat(unit->GetCombatValue(false, crossing));
    }
    return value;
}
