#include "military/PathFind.h"

#include <utility>

#include "map/DynamicHeap.h"
#include "map/Map.h"
#include "map/ProvinceTemplate.h"
#include "military/IntegerSquareRoot.h"

namespace {

int64_t g_seaSearches = 0;
CPathFind::ColonistRouteFinder g_colonistRouteFinder;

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

struct CSeaPathSearch::SScratch {
    std::vector<uint8_t> visited;
    // Every node of one search. A province enters at most once, so with room
    // for every province the nodes never move while the heap points at them.
    std::vector<SProvincePathNode> nodes;
    CDynamicHeap<SProvincePathNode> open;
    std::vector<int32_t> route;
};

bool CPathFind::FindColonistPath(const CCountryTag& country, int32_t start, int32_t goal, std::vector<int32_t>& path) {
    return g_colonistRouteFinder && g_colonistRouteFinder(country, start, goal, path);
}

void CPathFind::SetColonistRouteFinder(ColonistRouteFinder finder) { g_colonistRouteFinder = std::move(finder); }

int64_t CPathFind::GetSeaSearchCount() { return g_seaSearches; }

void CPathFind::AddSeaSearches(int64_t count) { g_seaSearches += count; }

bool CPathFind::FindSeaPath(const CMap& map, int32_t start, int32_t goal, std::vector<int32_t>& path) {
    CSeaPathSearch search(map);
    const bool found = search.Find(start, goal, path);
    g_seaSearches += search.GetSearchCount();
    return found;
}

CSeaPathSearch::CSeaPathSearch(const CMap& map) : m_map(map), m_scratch(std::make_unique<SScratch>()) {
    const size_t provinces = static_cast<size_t>(map.GetProvinceCount() > 0 ? map.GetProvinceCount() : 0);
    m_scratch->visited.assign(provinces, 0);
    m_scratch->nodes.reserve(provinces + 1);
}

CSeaPathSearch::~CSeaPathSearch() = default;

bool CSeaPathSearch::Find(int32_t start, int32_t goal, std::vector<int32_t>& path) {
    ++m_searches;
    const CProvinceTemplate* goalTemplate = m_map.GetProvinceTemplate(goal);
    if (!m_map.GetProvinceTemplate(start) || !goalTemplate) return false;

    std::vector<uint8_t>& visited = m_scratch->visited;
    std::vector<SProvincePathNode>& nodes = m_scratch->nodes;
    CDynamicHeap<SProvincePathNode>& open = m_scratch->open;
    std::fill(visited.begin(), visited.end(), 0);
    nodes.clear();
    open.Clear();

    visited[static_cast<size_t>(start)] = 1;
    nodes.push_back({start, 0, 0, nullptr});
    open.Push(&nodes.back());

    const SProvincePathNode* found = nullptr;
    while (SProvincePathNode* node = open.Pop()) {
        if (node->province == goal) {
            found = node;
            break;
        }
        const CProvinceTemplate& current = *m_map.GetProvinceTemplate(node->province);
        for (int32_t i = 0; i < current.GetNumNeighbors(); ++i) {
            const SNeighbor& record = current.GetNeighborEntry(i);
            if (record.kind == NEIGHBOR_IMPASSABLE) continue;
            const CProvinceTemplate* next = m_map.GetProvinceTemplate(record.id);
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

    std::vector<int32_t>& route = m_scratch->route;
    route.clear();
    for (const SProvincePathNode* n = found; n; n = n->parent) route.push_back(n->province);
    // route runs goal .. start; the start is dropped.
    for (size_t i = route.size() - 1; i-- > 0;) path.push_back(route[i]);
    return true;
}
