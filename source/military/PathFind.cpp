#include "military/PathFind.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "country/Country.h"
#include "country/CountryAccess.h"
#include "country/CountryDatabase.h"
#include "country/Relation.h"
#include "map/DynamicHeap.h"
#include "map/Map.h"
#include "map/Province.h"
#include "map/ProvinceTemplate.h"
#include "map/SearchGraph.h"
#include "military/Unit.h"
#include "military/UnitList.h"
#include "rules/GameView.h"

namespace {

int64_t g_seaSearches = 0;
CPathFind::ColonistRouteFinder g_colonistRouteFinder;

// One province on the open list. Keys are thousandths; they are 64-bit so
// that the distance terms summed along a long route cannot overflow. The key
// is also the cost the province's own steps add to.
struct SProvincePathNode {
    int32_t province = 0;
    int64_t key = 0;
    const SProvincePathNode* parent = nullptr;
};

// The floor of the square root, as IntegerSquareRoot gives it, without its
// Newton steps from n / 2 (a score of divisions for every node pushed): the
// double's root is corrected to the exact integer, so the value is the same
// on every machine.
int32_t FloorSquareRoot(int32_t n) {
    if (n <= 1) return n;
    int64_t s = static_cast<int64_t>(std::sqrt(static_cast<double>(n)));
    while (s * s > n) --s;
    while ((s + 1) * (s + 1) <= n) ++s;
    return static_cast<int32_t>(s);
}

// 1.25 per map unit of straight distance (without wrap) between the two
// provinces' centres, in thousandths.
int64_t DistanceTerm(const CSearchGraph::SNode& from, const CSearchGraph::SNode& goal) {
    const int32_t dx = goal.x - from.x;
    const int32_t dy = goal.y - from.y;
    const int64_t d = FloorSquareRoot(dx * dx + dy * dy);
    return d * 1000 * 1250 / 1000;
}

// A province id a search may index by: a template of the map, province 0
// (no province) left out.
const CProvinceTemplate* SearchTemplate(const CMap& map, int32_t id) {
    return id >= 1 && id < map.GetProvinceCount() ? map.GetProvinceTemplate(id) : nullptr;
}

const CProvince* SearchProvince(const CMap& map, int32_t id) {
    return SearchTemplate(map, id) ? map.GetMapProvince(id) : nullptr;
}

// The pair's diplomatic status holds a war (the rebels, natives and pirates
// count only by a real war link).
bool HasWarLink(const CCountryTag& country, const CCountryTag& other) {
    if (!country.IsValid() || !other.IsValid() || country.GetIndex() == other.GetIndex()) return false;
    const CCountry* c = HasCountryDatabase() ? GetCountry(country) : nullptr;
    const CDiplomacyStatus* status = c ? c->GetDiplomacyStatus(other.GetIndex()) : nullptr;
    return status && status->HasWar();
}

}  // namespace

// The scratch of the search core: visited marks by stamp (a new search takes
// a new stamp instead of clearing the array), every node of one search and
// the open list. A province enters at most once, so with room for every
// province the nodes never move while the heap points at them.
struct CSeaPathSearch::SScratch {
    std::vector<uint32_t> visited;
    uint32_t stamp = 0;
    std::vector<SProvincePathNode> nodes;
    CDynamicHeap<SProvincePathNode> open;
    std::vector<int32_t> route;
    bool busy = false;

    void Begin(int32_t provinces) {
        const size_t size = static_cast<size_t>(std::max(provinces, 0));
        if (visited.size() != size) {
            visited.assign(size, 0);
            stamp = 0;
        }
        if (++stamp == 0) {
            std::fill(visited.begin(), visited.end(), 0);
            stamp = 1;
        }
        nodes.clear();
        nodes.reserve(size + 1);
        open.Clear();
    }
    bool IsVisited(int32_t id) const { return visited[static_cast<size_t>(id)] == stamp; }
    void Visit(int32_t id) { visited[static_cast<size_t>(id)] = stamp; }
};

namespace {

// The search core, over the map's search graph. The rules decide, with the
// ids already checked against the map and the visited marks:
//   void Enter(int32_t province): the province whose steps follow;
//   bool Take(int32_t current, const CSearchGraph::SStep& step,
//             const CSearchGraph::SNode& next): the step may be taken;
//   int64_t Step(int64_t cost, int32_t next): the step's cost;
//   bool IsGoal(int32_t province).
// Start and goal must be ids the graph's IsSearchId accepts.
template <class Rules>
bool RunSearch(const CSearchGraph& graph, CSeaPathSearch::SScratch& s, int32_t start, int32_t goal, Rules& rules,
               std::vector<int32_t>& path) {
    const CSearchGraph::SNode& goalNode = graph.GetNode(goal);
    s.Begin(graph.GetProvinceCount());
    s.Visit(start);
    s.nodes.push_back({start, 0, nullptr});
    s.open.Push(&s.nodes.back());

    const SProvincePathNode* found = nullptr;
    while (SProvincePathNode* node = s.open.Pop()) {
        if (rules.IsGoal(node->province)) {
            found = node;
            break;
        }
        rules.Enter(node->province);
        const CSearchGraph::SStep* const end = graph.StepsEnd(node->province);
        for (const CSearchGraph::SStep* step = graph.StepsBegin(node->province); step != end; ++step) {
            const int32_t to = step->to;
            if (s.IsVisited(to)) continue;
            const CSearchGraph::SNode& next = graph.GetNode(to);
            if (!rules.Take(node->province, *step, next)) continue;
            const int64_t cost = rules.Step(step->cost, to);
            if (cost >= 0) {
                const int64_t key = node->key + cost + DistanceTerm(next, goalNode);
                s.nodes.push_back({to, key, node});
                s.open.Push(&s.nodes.back());
            }
            s.Visit(to);
        }
    }
    s.open.Clear();
    if (!found) return false;

    std::vector<int32_t>& route = s.route;
    route.clear();
    for (const SProvincePathNode* n = found; n; n = n->parent) route.push_back(n->province);
    // route runs goal .. start; the start is dropped.
    for (size_t i = route.size() - 1; i-- > 0;) path.push_back(route[i]);
    return true;
}

// The scratch of the searches this thread runs one at a time (the unit and
// country searches). It only saves allocations: each search begins afresh.
// A search started from inside another (a policy that searches) gets one of
// its own.
template <class Rules>
bool RunWithThreadScratch(const CSearchGraph& graph, int32_t start, int32_t goal, Rules& rules,
                          std::vector<int32_t>& path) {
    thread_local CSeaPathSearch::SScratch shared;
    if (shared.busy) {
        CSeaPathSearch::SScratch own;
        return RunSearch(graph, own, start, goal, rules, path);
    }
    shared.busy = true;
    const bool found = RunSearch(graph, shared, start, goal, rules, path);
    shared.busy = false;
    return found;
}

struct SSeaRules {
    int32_t goal;
    static void Enter(int32_t) {}
    bool Take(int32_t, const CSearchGraph::SStep& step, const CSearchGraph::SNode& next) const {
        return step.to == goal || next.openSea;
    }
    static int64_t Step(int64_t cost, int32_t) { return cost; }
    bool IsGoal(int32_t province) const { return province == goal; }
};

// The colonist and land searches: no unit, no discovery penalty.
struct SCountryRules {
    const CSearchGraph& graph;
    int32_t goal;
    bool landOnly;
    bool atWarWithGoalOwner;
    bool take = false;  // the steps of the province entered may be taken
    void Enter(int32_t province) { take = landOnly ? graph.GetNode(province).land != 0 : !atWarWithGoalOwner; }
    bool Take(int32_t, const CSearchGraph::SStep&, const CSearchGraph::SNode&) const { return take; }
    static int64_t Step(int64_t cost, int32_t) { return cost; }
    bool IsGoal(int32_t province) const { return province == goal; }
};

// The unit searches ask the policy about every step; the policy sees the
// live provinces and the template's own neighbour record.
struct SUnitRules {
    const CMap& map;
    const CPathFind& policy;
    const CUnit& unit;
    const CProvince& goal;
    bool discovery;
    const CProvince* from = nullptr;
    const CProvinceTemplate* fromTemplate = nullptr;
    void Enter(int32_t province) {
        from = map.GetMapProvince(province);
        fromTemplate = map.GetProvinceTemplate(province);
    }
    bool Take(int32_t, const CSearchGraph::SStep& step, const CSearchGraph::SNode&) const {
        const CProvince* to = map.GetMapProvince(step.to);
        return from && to && policy.CanPass(unit, goal, *from, *to, fromTemplate->GetNeighborEntry(step.record));
    }
    int64_t Step(int64_t cost, int32_t next) const {
        // Unknown land costs three times as much to find a way through.
        if (discovery && !map.GetMapProvince(next)->IsDiscoveredBy(unit.GetOwner())) return cost * 3000 / 1000;
        return cost;
    }
    bool IsGoal(int32_t province) const {
        const CProvince* p = map.GetMapProvince(province);
        return p && policy.IsGoal(unit, goal, *p);
    }
};

bool FindCountryPath(const CCountryTag& country, int32_t start, int32_t goal, bool landOnly,
                     std::vector<int32_t>& path) {
    const CMap* map = GetMap();
    if (!map) return false;
    const CProvince* from = SearchProvince(*map, start);
    const CProvince* to = SearchProvince(*map, goal);
    if (!from || !to) return false;
    if (!HasAccessToProvince(country, *to) || !to->IsDiscoveredBy(country)) return false;
    const CSearchGraph& graph = map->GetSearchGraph();
    SCountryRules rules{graph, goal, landOnly, !landOnly && HasWarLink(country, to->GetOwnerTag())};
    return RunWithThreadScratch(graph, start, goal, rules, path);
}

}  // namespace

bool CPathFind::CanStart(const CUnit& unit, const CProvince&, const CProvince& goal) const {
    return unit.CanEnter(goal);
}

bool CPathFind::IsGoal(const CUnit&, const CProvince& goal, const CProvince& province) const {
    return &province == &goal;
}

bool CPathFind::CanPass(const CUnit& unit, const CProvince&, const CProvince& from, const CProvince& to,
                        const SNeighbor& record) const {
    if (record.kind == NEIGHBOR_IMPASSABLE) return false;
    if (&from == &to) return false;
    if (IsStraitBlocked(&unit, record)) return false;
    if (unit.IsNavy()) {
        // A fleet touches land only at a port, from the port's own sea.
        const bool fromLand = from.IsLand();
        const bool toLand = to.IsLand();
        if (fromLand && toLand) return false;
        const CProvinceTemplate* fromTemplate = from.GetTemplate();
        const CProvinceTemplate* toTemplate = to.GetTemplate();
        if (fromLand && !toLand && (!fromTemplate || fromTemplate->GetPortSeaProvinceId() != to.GetId())) return false;
        if (!fromLand && toLand && (!toTemplate || toTemplate->GetPortSeaProvinceId() != from.GetId())) return false;
    }
    return unit.CanEnter(to);
}

bool CPathFind::IsStraitBlocked(const CUnit* unit, const SNeighbor& record) {
    if (record.kind != NEIGHBOR_SEA || !unit || record.through == 0) return false;
    const CMap* map = GetMap();
    const CProvince* crossing = map ? SearchProvince(*map, record.through) : nullptr;
    if (!crossing) return false;
    for (const CUnit* guard : crossing->GetUnits().GetUnits())
        if (guard->IsNavy() && IsAtWarWith(guard->GetOwner(), unit->GetOwner()) && !guard->IsRetreating() &&
            guard->GetShipCount() > 0)
            return true;
    return false;
}

bool CPathFind::FindPath(const CUnit& unit, int32_t start, int32_t goal, std::vector<int32_t>& path) const {
    const CMap* map = GetMap();
    if (!map) return false;
    const CProvince* from = SearchProvince(*map, start);
    const CProvince* to = SearchProvince(*map, goal);
    if (!from || !to || !CanStart(unit, *from, *to)) return false;
    SUnitRules rules{*map, *this, unit, *to, IsDiscoveryOn()};
    return RunWithThreadScratch(map->GetSearchGraph(), start, goal, rules, path);
}

bool CSafePathFind::CanPass(const CUnit& unit, const CProvince& goal, const CProvince& from, const CProvince& to,
                            const SNeighbor& record) const {
    if (!CPathFind::CanPass(unit, goal, from, to, record)) return false;
    if (&to == &goal) return true;
    const CCountryTag& owner = unit.GetOwner();
    int64_t hostile = 0;
    if (unit.IsNavy()) {
        for (const CUnit* other : to.GetUnits().GetUnits())
            if (!other->IsArmy() && IsAtWarWith(other->GetOwner(), owner)) hostile += other->GetTotalStrength().GetRaw();
        hostile = hostile / 1000 * 1000;
    } else {
        for (const CUnit* other : to.GetUnits().GetUnits()) {
            if (other->IsNavy() || !IsAtWarWith(owner, other->GetOwner())) continue;
            // Rebels in another country's land may rise behind the army.
            if (other->GetOwner().IsRebels() && to.GetOwnerTag().GetIndex() != owner.GetIndex()) return false;
            hostile += other->GetTotalStrength().GetRaw();
        }
    }
    return hostile <= unit.GetAssignedStrength().GetRaw();
}

bool CPathFind::FindColonistPath(const CCountryTag& country, int32_t start, int32_t goal, std::vector<int32_t>& path) {
    if (g_colonistRouteFinder) return g_colonistRouteFinder(country, start, goal, path);
    return FindCountryPath(country, start, goal, false, path);
}

void CPathFind::SetColonistRouteFinder(ColonistRouteFinder finder) { g_colonistRouteFinder = std::move(finder); }

bool CPathFind::FindLandPath(const CCountryTag& country, int32_t start, int32_t goal, std::vector<int32_t>& path) {
    return FindCountryPath(country, start, goal, true, path);
}

int64_t CPathFind::GetSeaSearchCount() { return g_seaSearches; }

void CPathFind::AddSeaSearches(int64_t count) { g_seaSearches += count; }

bool CPathFind::FindSeaPath(const CMap& map, int32_t start, int32_t goal, std::vector<int32_t>& path) {
    CSeaPathSearch search(map);
    const bool found = search.Find(start, goal, path);
    g_seaSearches += search.GetSearchCount();
    return found;
}

// The graph is brought up to date here, on the thread that makes the search,
// so that searches running at once on several threads only read it.
CSeaPathSearch::CSeaPathSearch(const CMap& map) : m_map(map), m_scratch(std::make_unique<SScratch>()) {
    map.GetSearchGraph();
}

CSeaPathSearch::~CSeaPathSearch() = default;

bool CSeaPathSearch::Find(int32_t start, int32_t goal, std::vector<int32_t>& path) {
    ++m_searches;
    const CSearchGraph& graph = m_map.GetSearchGraph();
    if (!graph.IsSearchId(start) || !graph.IsSearchId(goal)) return false;
    SSeaRules rules{goal};
    return RunSearch(graph, *m_scratch, start, goal, rules, path);
}
