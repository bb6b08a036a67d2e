#pragma once
// A war front's record of one province: one of its own provinces, or an
// enemy-held province next to it that the last assessment found (a target).
// It keeps the numbers of the last assessment and the armies that stand
// there, march there, or gather to attack it. It owns no unit.
#include <cstdint>
#include <vector>

class CCountryTag;
class CUnit;

class CFrontProvince {
public:
    explicit CFrontProvince(int32_t provinceId) : m_provinceId(provinceId) {}
    virtual ~CFrontProvince() = default;

    int32_t GetProvinceId() const { return m_provinceId; }

    // The numbers and flags back to 0; the three unit lists emptied (the
    // units themselves untouched). The province and the neighbour records
    // stay.
    void Reset();
    // The province's supply limit for the country, x 1.25, cut to a whole
    // number.
    int32_t GetSupplyCapacity(const CCountryTag& country) const;
    // The combat value of the units that are not retreating.
    float GetDefenceStrength() const;
    // The combat value of the attackers that are not retreating; one that
    // stands across a river or strait from the province fights reduced.
    float GetAttackStrength() const;

    // Own province: regiments of the front's armies standing here idle or
    // ordered here. Target: enemy regiments standing here.
    int32_t assignedRegiments = 0;
    // Regiments of idle armies of the country or its allies standing here.
    int32_t friendlyRegiments = 0;
    // Neighbours controlled by the country or an ally.
    int32_t friendlyNeighbours = 0;
    // Own province: the defenders' combat value. Target: the enemy armies'
    // combat value, those on their way here included.
    float strength = 0.0f;
    // Target: its attack score. Own province while attacks are planned: the
    // neighbours an enemy controls.
    int32_t sortKey = 0;
    // The attack value of the enemy armies next to the province.
    float threat = 0.0f;
    // Regiments of the enemy armies in neighbouring enemy-held provinces.
    int32_t adjacentEnemyRegiments = 0;
    // Own province: too few friendly neighbours and none of them safe.
    // Target: fewer than two neighbours held by its own side.
    bool isolated = false;
    // Own province: the front's armies standing here idle or ordered here.
    // Target: enemy armies here or heading here.
    std::vector<CUnit*> units;
    // Own province: the front's provinces among its friendly neighbours.
    std::vector<CFrontProvince*> neighbourProvinces;
    // The country's armies gathered to attack the province.
    std::vector<CUnit*> attackers;
    // Target: a friendly neighbour belongs to another front of the country.
    bool nearOtherFront = false;

private:
    int32_t m_provinceId;
};
