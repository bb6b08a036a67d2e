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
#include <cstdint>
#include <vector>

class CAreaGroup;
class CCountryTag;
class COwnerArea;

class CCountryProvinces {
public:
    const std::vector<int32_t>& GetOwned() const { return m_owned; }
    const std::vector<int32_t>& GetControlled() const { return m_controlled; }
    const std::vector<int32_t>& GetCores() const { return m_cores; }
    // Each inserts the id in order unless it is listed already.
    void AddOwned(int32_t id) { AddOnce(m_owned, id); }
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
};

// The record of the tag's country index, made on first use (index 0, the
// placeholder, has one too; a negative index answers the placeholder's).
CCountryProvinces& GetCountryProvinces(const CCountryTag& tag);
CCountryProvinces& GetCountryProvincesAt(int32_t index);
// The number of records made so far (indexes 0 .. count - 1).
int32_t GetCountryProvincesCount();
// Forgets every record: a new game, a load, a new country table.
void ClearCountryProvinces();
