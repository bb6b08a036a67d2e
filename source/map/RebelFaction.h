#pragma once
// A rebel faction: rebels of one cause that hold provinces and field armies.
// So far only the look-ups the provinces make, which find no faction until
// the rebels exist; a province therefore changes no faction.
#include <vector>

#include <cstdint>

class CProvince;
class CUnit;

class CRebelFaction {
public:
    const std::vector<int32_t>& GetProvinces() const { return m_provinces; }
    void RemoveProvince(int32_t id);
    // The faction takes the province its army has won.
    void OnSiegeWon(CProvince& province);

private:
    std::vector<int32_t> m_provinces;
};

// The faction present in the province (none yet).
CRebelFaction* FindRebelFactionInProvince(const CProvince& province);
// The faction a rebel unit belongs to (none yet).
CRebelFaction* FindRebelFactionOfUnit(const CUnit& unit);
