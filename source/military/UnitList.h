#pragma once
// A list of units standing in one place (a province, a port), in the order
// they arrived. The list does not own its units: their countries do.
#include <cstdint>
#include <vector>

class CProvince;
class CUnit;

class CUnitList {
public:
    const std::vector<CUnit*>& GetUnits() const { return m_units; }
    bool IsEmpty() const { return m_units.empty(); }
    int32_t GetCount() const { return static_cast<int32_t>(m_units.size()); }
    bool Contains(const CUnit* unit) const;
    // Appends the unit unless it is listed already.
    void Add(CUnit* unit);
    void Remove(const CUnit* unit);
    void Clear() { m_units.clear(); }

    // Every unit whose owner may not enter the list's place is marked as
    // stranded, to leave it; the rebels', natives' and pirates' never are.
    void MarkStrandedUnits(const CProvince& location);

private:
    std::vector<CUnit*> m_units;
};
