#include "map/RebelFaction.h"

#include <algorithm>

#include "map/Province.h"

void CRebelFaction::RemoveProvince(int32_t id) {
    const auto it = std::find(m_provinces.begin(), m_provinces.end(), id);
    if (it != m_provinces.end()) m_provinces.erase(it);
}

void CRebelFaction::OnSiegeWon(CProvince& province) {
    if (std::find(m_provinces.begin(), m_provinces.end(), province.GetId()) == m_provinces.end())
        m_provinces.push_back(province.GetId());
}

CRebelFaction* FindRebelFactionInProvince(const CProvince&) { return nullptr; }

CRebelFaction* FindRebelFactionOfUnit(const CUnit&) { return nullptr; }
