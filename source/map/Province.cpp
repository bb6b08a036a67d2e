#include "map/Province.h"

#include <algorithm>

#include "map/Map.h"
#include "map/Port.h"
#include "map/ProvinceTemplate.h"

CProvince::CProvince(int32_t id)
    : CProvince(id, GetMap() ? GetMap()->GetProvinceTemplate(id) : nullptr) {}

CProvince::CProvince(int32_t id, CProvinceTemplate* provinceTemplate) : m_id(id), m_template(provinceTemplate) {}

CProvince::~CProvince() = default;

bool CProvince::IsInRegion(const CRegion* region) const {
    return std::find(m_regions.begin(), m_regions.end(), region) != m_regions.end();
}

void CProvince::CreatePort(int32_t seaProvince) { m_port = std::make_unique<CPort>(seaProvince); }
