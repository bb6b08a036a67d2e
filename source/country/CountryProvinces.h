#pragma once
// What each country keeps of the provinces: the ids of the provinces it owns,
// controls and has cores on (each at most once, in id order, so that a
// loaded game, which rebuilds them from the provinces, walks them as the
// running game did), its
// owner areas and the area groups it takes part in. The provinces keep these
// in step as owners, controllers, cores and areas change; nothing here is
// saved, since all of it follows from the provinces.
//
// The records stand beside the country table, one per country index, until
// the country object holds these lists itself.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "rules/CountryTag.h"

class CAreaGroup;
class COwnerArea;

class CCountryProvinces {
public:
    const std::vector<int32_t>& GetOwned() const { return m_owned; }
    const std::vector<int32_t>& GetControlled() const { return m_controlled; }
    const std::vector<int32_t>& GetCores() const { return m_cores; }
    // Each inserts the id in order unless it is listed already.
    void AddOwned(int32_t id) {
        AddOnce(m_owned, id);
        m_ownedDiscovered = false;
    }
    void AddControlled(int32_t id) { AddOnce(m_controlled, id); }
    void AddCore(int32_t id) { AddOnce(m_cores, id); }
    void RemoveOwned(int32_t id) { RemoveId(m_owned, id); }
    void RemoveControlled(int32_t id) { RemoveId(m_controlled, id); }
    void RemoveCore(int32_t id) { RemoveId(m_cores, id); }

    // The owner areas, in the order they were added (the list does not own
    // them: they belong to the owner-area store).
    const std::vector<COwnerArea*>& GetOwnerAreas() const { return m_areas; }
    // Appends without a test.
    void AddOwnerArea(COwnerArea* area) { m_areas.push_back(area); }
    void RemoveOwnerArea(const COwnerArea* area);
    void ClearOwnerAreas() { m_areas.clear(); }

    // Whether the country is known to have discovered every province it owns:
    // its daily check then has nothing to do. A province gained, or one the
    // country loses sight of, makes the check run again.
    bool IsOwnedDiscovered() const { return m_ownedDiscovered; }
    void SetOwnedDiscovered() { m_ownedDiscovered = true; }
    void ForgetOwnedDiscovered() { m_ownedDiscovered = false; }

    const std::vector<CAreaGroup*>& GetAreaGroups() const { return m_groups; }
    // Appends the group unless it is listed already.
    void AddAreaGroup(CAreaGroup* group);
    void RemoveAreaGroup(const CAreaGroup* group);
    void ClearAreaGroups() { m_groups.clear(); }

private:
    static void AddOnce(std::vector<int32_t>& list, int32_t id);
    static void RemoveId(std::vector<int32_t>& list, int32_t id);

    std::vector<int32_t> m_owned;
    std::vector<int32_t> m_controlled;
    std::vector<int32_t> m_cores;
    std::vector<COwnerArea*> m_areas;
    std::vector<CAreaGroup*> m_groups;
    bool m_ownedDiscovered = false;
};

namespace country_provinces_detail {
// The records by country index, each in a record of its own so that growing
// the table keeps the records already handed out in place.
inline std::vector<std::unique_ptr<CCountryProvinces>>& Records() {
    static std::vector<std::unique_ptr<CCountryProvinces>> records;
    return records;
}
// Makes the records up to the slot and returns its record.
CCountryProvinces& GrowTo(size_t slot);
}  // namespace country_provinces_detail

// The record of the tag's country index, made on first use (index 0, the
// placeholder, has one too; a negative index answers the placeholder's).
// Defined here: every count of a country's provinces comes through them, tens
// of thousands of times a day on a large map.
inline CCountryProvinces& GetCountryProvincesAt(int32_t index) {
    const auto& records = country_provinces_detail::Records();
    const size_t slot = index < 0 ? 0 : static_cast<size_t>(index);
    return slot < records.size() ? *records[slot] : country_provinces_detail::GrowTo(slot);
}
inline CCountryProvinces& GetCountryProvinces(const CCountryTag& tag) { return GetCountryProvincesAt(tag.GetIndex()); }
// The number of records made so far (indexes 0 .. count - 1).
int32_t GetCountryProvincesCount();
// Forgets every record: a new game, a load, a new country table.
void ClearCountryProvinces();
