/*
 * Owns the map cache of a world built without rendering and derives the provinces' coastal flags
 * from it. BuildHeadlessWorld creates the cache, has the coasts marked and then finishes at once
 * or leaves that to a later FinishHeadlessWorld call. The choice is read during the build, so it
 * has to be set before.
 */
#include "map/WorldBuilder.h"

#include <memory>

#include "map/Map.h"
#include "map/MapCache.h"
#include "map/ProvinceTemplate.h"

namespace {

std::unique_ptr<CMapCache> g_world;
// The program's choice for its runs, not game state.
bool g_finishDeferred = false;

// Right, left, below, above: only a water side makes a coast, as the coast
// skirts of the 3D map are built.
constexpr int32_t kSides[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};

bool TouchesWater(const CMapCache& cache, int32_t x, int32_t y) {
    const int32_t width = cache.GetWidth();
    for (const auto& step : kSides) {
        // One step leaves the map by one column at most, so a single correction wraps it: with a
        // width of 100, -1 becomes 99 and 100 becomes 0.
        int32_t nx = x + step[0];
        if (nx < 0) nx += width;
        else if (nx >= width) nx -= width;
        if (cache.IsWaterPixel(nx, y + step[1])) return true;
    }
    return false;
}

}  // namespace

void MarkCoastalProvinces(CMap& map, const CMapCache& cache) {
    for (const auto& t : map.GetProvinceTemplates()) {
        if (t->IsLand()) {
            const SPixel& origin = t->GetPixelOrigin();
            for (const SPixel& p : t->GetPixels()) {
                if (TouchesWater(cache, origin.x + p.x, origin.y + p.y)) {
                    t->MarkCoastal();
                    break;
                }
            }
        } else {
            for (int32_t i = 0; i < t->GetNumNeighbors(); ++i) {
                const int32_t id = t->GetNeighbor(i);
                const CProvinceTemplate* other = map.GetProvinceTemplate(id);
                if (id != 0 && other && other->IsLand()) {
                    t->MarkCoastal();
                    break;
                }
            }
        }
    }
}

CMapCache* BuildHeadlessWorld(CMap& map) {
    // Frees the old cache before the new one is constructed; the assignment alone would keep both
    // alive for a while.
    g_world.reset();
    g_world = std::make_unique<CMapCache>(map);
    MarkCoastalProvinces(map, *g_world);
    if (!g_finishDeferred) FinishHeadlessWorld(map);
    // The pointer stays owned by g_world and is valid until the next build or
    // DestroyHeadlessWorld.
    return g_world.get();
}

void SetWorldFinishDeferred(bool deferred) { g_finishDeferred = deferred; }

bool IsWorldFinishDeferred() { return g_finishDeferred; }

void FinishHeadlessWorld(CMap& map) {
    if (g_world) g_world->ReleaseBuildData();
    map.WriteCacheTimeStamp();
}

void DestroyHeadlessWorld() { g_world.reset(); }
