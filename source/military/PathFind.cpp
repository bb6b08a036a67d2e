#include "military/PathFind.h"

#include <deque>

#include "map/DynamicHeap.h"
#include "map/Map.h"
#include "map/ProvinceTemplate.h"
#include "military/IntegerSquareRoot.h"

namespace {

int64_t g_seaSearches = 0;

// One province on the open list. Keys are thousandths; they are 64-bit so
// that the distance terms summed along a long route cannot overflow.
struct SProvincePathNode {
    int32_t province = 0;
    int64_t key = 0;
    int64_t cost = 0;
    const SProvincePathNode* parent = nullptr;
};

// 1.25 per map unit of straight distance (without wrap) between the two
// provinces' centres, in thousandths.
int64_t DistanceTerm(const CProvinceTemplate& from, const CProvinceTemplate& goal) {
    const int32_t dx = goal.GetCentre().x - from.GetCentre().x;
    const int32_t dy = goal.GetCentre().y - from.GetCentre().y;
    const int64_t d = IntegerSquareRoot(dx * dx + dy * dy);
    return d * 1000 * 1250 / 1000;
}

}  // namespace

int64_t CPathFind::GetSeaSearchCount() { return g_seaSearches; }

bool CPathFind::FindSeaPath(const CMap& map, int32_t start, int32_t goal, std::vector<int32_t>& path) {
    ++g_seaSearches;
    const CProvinceTemplate* goalTemplate = map.GetProvinceTemplate(goal);
    if (!map.GetProvinceTemplate(start) || !goalTemplate) return false;

    std::vector<uint8_t> visited(static_cast<size_t>(map.GetProvinceCount()), 0);
    std::deque<SProvincePathNode> nodes;  // every node of this search; addresses stay put
    CDynamicHeap<SProvincePathNode> open;

    visited[static_cast<size_t>(start)] = 1;
    nodes.push_back({start, 0, 0, nullptr});
    open.Push(&nodes.back());

    const SProvincePathNode* found = nullptr;
    while (SProvincePathNode* node = open.Pop()) {
        if (node->province == goal) {
            found = node;
            break;
        }
        const CProvinceTemplate& current = *map.GetProvinceTemplate(node->province);
        for (int32_t i = 0; i < current.GetNumNeighbors(); ++i) {
            const SNeighbor& record = current.GetNeighborEntry(i);
            if (record.kind == NEIGHBOR_IMPASSABLE) continue;
            const CProvinceTemplate* next = map.GetProvinceTemplate(record.id);
            if (!next || visited[static_cast<size_t>(record.id)]) continue;
            if (record.id != goal && !(next->IsSea() && !next->IsLake())) continue;
            const int64_t step = current.GetNeighborPath(i).cost.GetRaw();
            if (step >= 0) {
                const int64_t key = node->cost + step + DistanceTerm(*next, *goalTemplate);
                nodes.push_back({record.id, key, key, node});
                open.Push(&nodes.back());
            }
            visited[static_cast<size_t>(record.id)] = 1;
        }
    }
    open.Clear();
    if (!found) return false;

    std::vector<int32_t> route;
    for (const SProvincePathNode* n = found; n; n = n->parent) route.push_back(n->province);
    // route runs goal .. start; the start is dropped.
    for (size_t i = route.size() - 1; i-- > 0;) path.push_back(route[i]);
    return true;
}
