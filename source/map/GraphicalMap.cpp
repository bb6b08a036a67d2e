#include "map/GraphicalMap.h"

#include <atomic>

namespace {

// The program's drawing, not game state: a new game keeps the map it is
// shown on.
CGraphicalMap* g_graphicalMap = nullptr;
std::atomic<int64_t> g_unitModelsMade{0};

}  // namespace

CUnitModel::CUnitModel() { ++g_unitModelsMade; }

CGraphicalMap* GetGraphicalMap() { return g_graphicalMap; }

void InstallGraphicalMap(CGraphicalMap* map) { g_graphicalMap = map; }

int64_t GetUnitModelsMade() { return g_unitModelsMade.load(); }
