#pragma once
// The route search walked the plain way, from each province to its template,
// its neighbour records and their path costs, with the square root of the
// rules: the oracle the searches over the map's search graph must match step
// for step (same route, same ties, same refusals).
#include <cstdint>
#include <deque>
#include <vector>

#include "map/DynamicHeap.h"
#include "map/Map.h"
#include "map/ProvincePaths.h"
#include "map/ProvinceTemplate.h"
#include "military/IntegerSquareRoot.h"

struct STemplateWalkNode {
    int32_t province = 0;
    int64_t key = 0;
    const STemplateWalkNode* parent = nullptr;
};

// take(const CProvinceTemplate& from, const SNeighbor& record): the step may
// be taken; cost(int64_t raw, int32_t to): the step's cost; isGoal(int32_t).
template <class Take, class Cost, class IsGoal>
bool WalkTemplateRoute(const CMap& map, int32_t start, int32_t goal, Take&& take, Cost&& cost, IsGoal&& isGoal,
                       std::vector<int32_t>& path) {
    auto known = [&map](int32_t id) {
        return id >= 1 && id < map.GetProvinceCount() && map.GetProvinceTemplate(id) != nullptr;
    };
    if (!known(start) || !known(goal)) return false;
    const SPixel aim = map.GetProvinceTemplate(goal)->GetCentre();
    std::vector<bool> visited(static_cast<size_t>(map.GetProvinceCount()), false);
    std::deque<STemplateWalkNode> nodes;
    CDynamicHeap<STemplateWalkNode> open;
    visited[static_cast<size_t>(start)] = true;
    nodes.push_back({start, 0, nullptr});
    open.Push(&nodes.back());
    while (STemplateWalkNode* node = open.Pop()) {
        if (isGoal(node->province)) {
            std::vector<int32_t> back;
            for (const STemplateWalkNode* n = node; n->parent; n = n->parent) back.push_back(n->province);
            path.insert(path.end(), back.rbegin(), back.rend());
            return true;
        }
        const CProvinceTemplate& here = *map.GetProvinceTemplate(node->province);
        for (int32_t i = 0; i < here.GetNumNeighbors(); ++i) {
            const SNeighbor& record = here.GetNeighborEntry(i);
            if (record.kind == NEIGHBOR_IMPASSABLE || !known(record.id) || visited[static_cast<size_t>(record.id)] ||
                !take(here, record))
                continue;
            const int64_t step = cost(here.GetNeighborPath(i).cost.GetRaw(), record.id);
            if (step >= 0) {
                const SPixel at = map.GetProvinceTemplate(record.id)->GetCentre();
                const int32_t dx = aim.x - at.x, dy = aim.y - at.y;
                const int64_t key = node->key + step + int64_t{IntegerSquareRoot(dx * dx + dy * dy)} * 1250;
                nodes.push_back({record.id, key, node});
                open.Push(&nodes.back());
            }
            visited[static_cast<size_t>(record.id)] = true;
        }
    }
    return false;
}
