#include "country/CountryProvinces.h"

#include <algorithm>
#include <deque>

#include "rules/CountryTag.h"

namespace {

// A deque: growing it keeps the records already handed out in place.
std::deque<CCountryProvinces>& Records() {
    static std::deque<CCountryProvinces> records;
    return records;
}

}  // namespace

void CCountryProvinces::AddOnce(std::vector<int32_t>& list, int32_t id) {
    // Kept in id order: a loaded game rebuilds the lists from the provinces
    // in id order, and must walk them as the running game did.
    const auto it = std::lower_bound(list.begin(), list.end(), id);
    if (it == list.end() || *it != id) list.insert(it, id);
}

void CCountryProvinces::RemoveId(std::vector<int32_t>& list, int32_t id) {
    const auto it = std::find(list.begin(), list.end(), id);
    if (it != list.end()) list.erase(it);
}

void CCountryProvinces::RemoveOwnerArea(const COwnerArea* area) {
    const auto it = std::find(m_areas.begin(), m_areas.end(), area);
    if (it != m_areas.end()) m_areas.erase(it);
}

void CCountryProvinces::AddAreaGroup(CAreaGroup* group) {
    if (std::find(m_groups.begin(), m_groups.end(), group) == m_groups.end()) m_groups.push_back(group);
}

void CCountryProvinces::RemoveAreaGroup(const CAreaGroup* group) {
    const auto it = std::find(m_groups.begin(), m_groups.end(), group);
    if (it != m_groups.end()) m_groups.erase(it);
}

CCountryProvinces& GetCountryProvinces(const CCountryTag& tag) { return GetCountryProvincesAt(tag.GetIndex()); }

CCountryProvinces& GetCountryProvincesAt(int32_t index) {
    std::deque<CCountryProvinces>& records = Records();
    const size_t slot = index < 0 ? 0 : static_cast<size_t>(index);
    if (slot >= records.size()) records.resize(slot + 1);
    return records[slot];
}

int32_t GetCountryProvincesCount() { return static_cast<int32_t>(Records().size()); }

void ClearCountryProvinces() { Records().clear(); }
