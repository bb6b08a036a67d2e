#include "map/RebelManager.h"

#include <algorithm>

#include "map/Province.h"
#include "map/RebelType.h"

void CRebelManager::SpawnRebels(CProvince& province, const CRebelType& type, int32_t regiments,
                                const CCountryTag& friendTag) {
    m_risings.push_back({province.GetId(), type.GetName(), std::max(regiments, 1), friendTag});
}

void CRebelManager::SpawnRevolt(CProvince& province, int32_t regiments, const CCountryTag& friendTag) {
    m_risings.push_back({province.GetId(), std::string(), std::max(regiments, 1), friendTag});
}

CRebelManager& GetRebelManager() {
    static CRebelManager manager;
    return manager;
}
