#include "map/GraphicalMap.h"

#include <atomic>

#include "map/Map.h"
#include "map/Province.h"

namespace {

// The program's drawing, not game state: a new game keeps the map it is
// shown on.
CGraphicalMap* g_graphicalMap = nullptr;
std::atomic<int64_t> g_unitModelsMade{0};

}  // namespace

CUnitModel::CUnitModel() { ++g_unitModelsMade; }

CSelectable* CGraphicalMap::PickObject(int32_t x, int32_t y, bool& outside) {
    bool ground = false;
    const int32_t id = PickProvinceId(x, y, ground);
    outside = id == 0 && ground;
    return id > 0 && GetMap() ? GetMap()->GetMapProvince(id) : nullptr;
}

CSelectable* CGraphicalMap::PickUnit(int32_t x, int32_t y, const std::vector<CSelectable*>& /*selection*/,
                                     bool& ground) {
    return PickObject(x, y, ground);
}

CGraphicalMap* GetGraphicalMap() { return g_graphicalMap; }

void InstallGraphicalMap(CGraphicalMap* map) { g_graphicalMap = map; }

int64_t GetUnitModelsMade() { return g_unitModelsMade.load(); }
