/*
 * Edits the lists a country keeps of its provinces, owner areas and area groups, and manages the
 * table of records behind them. Adding an id or a group already listed, or removing one that is
 * absent, changes nothing, so callers need not test first. Records are made on demand and stay at
 * one address until the whole table is cleared.
 */
#include "country/CountryProvinces.h"

#include <algorithm>

void CCountryProvinces::AddOnce(std::vector<int32_t>& list, int32_t id) {
    // Kept in id order: a loaded game rebuilds the lists from the provinces
    // in id order, and must walk them as the running game did.
    const auto it = std::lower_bound(list.begin(), list.end(), id);
    // With 3 and 7 listed, 5 goes in before 7, while 7 finds itself and is dropped.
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

// Fills the gap as well: with 2 records made, slot 4 makes records 2, 3 and 4.
CCountryProvinces& country_provinces_detail::GrowTo(size_t slot) {
    auto& records = Records();
    while (records.size() <= slot) records.push_back(std::make_unique<CCountryProvinces>());
    return *records[slot];
}

int32_t GetCountryProvincesCount() { return static_cast<int32_t>(country_provinces_detail::Records().size()); }

// References handed out earlier dangle after this, so none may be kept across it.
void ClearCountryProvinces() { country_provinces_detail::Records().clear(); }
