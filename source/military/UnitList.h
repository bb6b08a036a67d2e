#pragma once
// A list of units standing in one place (a province, a port, a battle side),
// in the order they arrived, with counts and totals over them. The list
// does not own its units: their countries do.
#include <cstdint>
#include <vector>

#include "core/FixedPoint.h"

class CCountryTag;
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

    // Counts. Regiments of the tag's country's armies; every owner's when
    // the tag names none (index 0 or "XXX").
    int32_t CountRegiments(const CCountryTag& tag) const;
    int32_t CountShips() const;
    int32_t CountWarships() const;
    int32_t CountTransports() const;
    int32_t CountSubUnits(int32_t category) const;
    int32_t CountAllSubUnits() const;
    int32_t CountAssignedRegiments() const;
    int32_t CountAllAssigned() const;
    // Over the units whose owners are at war with the tag; strengths in
    // whole regiments or ships, truncated.
    int32_t CountHostileRegiments(const CCountryTag& tag) const;
    int32_t CountHostileSubUnits(const CCountryTag& tag) const;
    int32_t GetHostileArmyStrength(const CCountryTag& tag) const;
    int32_t GetHostileFleetStrength(const CCountryTag& tag) const;

    // Totals: a fleet adds 1.000 per ship of the category, an army the
    // strength of its regiments of it.
    CFixedPoint GetTotal(int32_t category) const;
    CFixedPoint GetTotalStrength() const;
    CFixedPoint GetArmyStrength() const;
    CFixedPoint GetAssignedStrength() const;
    // Every unit takes its pending losses; the men lost together.
    CFixedPoint ApplyPendingLosses();
    CFixedPoint ApplyPendingLossesOfCategory(int32_t category);
    // Means over the units, each weighed by its number of subunits.
    CFixedPoint GetAverageMorale() const;
    CFixedPoint GetMercenaryShare() const;
    CFixedPoint GetAverageSailSpeed() const;

    // Every unit whose owner may not enter where it stands is marked as
    // stranded, to leave it (the rebels', natives' and pirates' never are).
    void MarkStrandedUnits();
    // Each unit drops its destroyed subunits, then each fleet its regiments
    // aboard beyond its transports.
    void RemoveDestroyedSubUnits(bool keepRegiments);
    void AssignOwnSubUnits();
    void ClearAssignments();
    // Every unit of a non-empty list would fight the unit.
    bool AllWouldFight(const CUnit* unit) const;

private:
    std::vector<CUnit*> m_units;
};
