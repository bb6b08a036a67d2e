/*
 * Walks a river pixel by pixel over the river bitmap, appending the points it takes and reporting
 * how the walk ended. TraceRiver follows body pixels until water, a dead end or its own track
 * stops it, and away from water it then looks for junctions beside the last pixel. The
 * CRiverVisits passed in carries over between traces, so a junction one trace has taken is not
 * taken again by a later trace given the same object.
 */
#include "map/RiverTrace.h"

#include <set>

#include "map/Map.h"
#include "map/Terrain.h"

namespace {

struct SStep {
    int32_t dx;
    int32_t dy;
};
// Opposite moves sit in pairs, so index ^ 1 is the way back. The order also decides which branch
// is followed when several neighbours are river pixels.
constexpr SStep kSteps[4] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};

bool IsBody(uint8_t value) { return value >= kRiverBodyFirst && value <= kRiverBodyLast; }

bool IsWaterAt(const CMap& map, int32_t x, int32_t y) {
    const CTerrain* terrain = map.GetTerrainAt(x, y);
    return terrain && terrain->IsWater();
}

}  // namespace

// A negative size counts as 0, which leaves a grid that ignores Add and contains nothing.
CRiverVisits::CRiverVisits(int32_t width, int32_t height)
    : m_width(width > 0 ? width : 0),
      m_height(height > 0 ? height : 0),
      m_seen(static_cast<size_t>(m_width) * static_cast<size_t>(m_height), 0) {}

void CRiverVisits::Add(int32_t x, int32_t y) {
    if (x >= 0 && y >= 0 && x < m_width && y < m_height)
        m_seen[static_cast<size_t>(y) * static_cast<size_t>(m_width) + static_cast<size_t>(x)] = 1;
}

bool CRiverVisits::Contains(int32_t x, int32_t y) const {
    return x >= 0 && y >= 0 && x < m_width && y < m_height &&
           m_seen[static_cast<size_t>(y) * static_cast<size_t>(m_width) + static_cast<size_t>(x)] != 0;
}

ERiverEnd TraceRiver(const CMap& map, std::vector<SRiverPoint>& river, CRiverVisits& visited) {
    if (river.empty()) return ERiverEnd::Land;
    int32_t x = river.back().x;
    int32_t y = river.back().y;
    // Pixels of this river, against a ring of river pixels.
    std::set<std::pair<int32_t, int32_t>> own{{x, y}};
    int32_t last = -1;  // index into kSteps of the last move
    bool water = false;
    for (;;) {
        int32_t taken = -1;
        uint8_t value = 0;
        for (int32_t s = 0; s < 4 && taken < 0; ++s) {
            // The way back: the step opposite the last (the pairs 0/1, 2/3).
            if (last >= 0 && s == (last ^ 1)) continue;
            value = map.GetRiverValue(x + kSteps[s].dx, y + kSteps[s].dy);
            if (IsBody(value)) taken = s;
        }
        if (taken < 0) break;
        const int32_t nx = x + kSteps[taken].dx;
        const int32_t ny = y + kSteps[taken].dy;
        if (!own.insert({nx, ny}).second) break;
        water = IsWaterAt(map, nx, ny);
        const bool alongY = taken >= 2;
        // Going from (3,5) to (4,5) and then to (4,6) drops (4,5), so the line runs straight from
        // (3,5) to (4,6).
        if (alongY && last >= 0 && last < 2 && !water && river.size() > 1) river.pop_back();
        x = nx;
        y = ny;
        last = taken;
        river.push_back({x, y, value - kRiverBodyFirst});
        visited.Add(x, y);
        if (water) break;
    }

    if (!water) {
        bool joined = false;
        for (int32_t s = 0; s < 4; ++s) {
            const int32_t jx = x + kSteps[s].dx;
            const int32_t jy = y + kSteps[s].dy;
            if (map.GetRiverValue(jx, jy) != kRiverJunctionValue || visited.Contains(jx, jy)) continue;
            // A junction pixel's value holds no width class, so both added points take the width
            // of the river's last point.
            const int32_t width = river.back().width;
            river.push_back({jx, jy, width});
            river.push_back({jx + kSteps[s].dx, jy + kSteps[s].dy, width});
            visited.Add(jx, jy);
            joined = true;
            // The later tests stand one pixel on after a junction to the
            // west or below; one above ends the trace.
            if (s == 1) --x;
            if (s == 2) ++y;
            if (s == 3) break;
        }
        if (joined) return ERiverEnd::Junction;
    }
    // A source that made no move has no direction to extend in and keeps its points.
    if (last >= 0) {
        const SRiverPoint& end = river.back();
        river.push_back({end.x + kSteps[last].dx, end.y + kSteps[last].dy, end.width});
    }
    return water ? ERiverEnd::Water : ERiverEnd::Land;
}
