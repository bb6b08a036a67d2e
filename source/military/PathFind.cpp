#include "military/PathFind.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>
#include <utility>

#include "country/Country.h"
#include "country/CountryAccess.h"
#include "country/CountryDatabase.h"
#include "country/Relation.h"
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

// The plain rules' tests of the border itself, the first failing deciding:
// a closed border (kind 3), a record of the province itself, a blocked
// strait, a navy leaving or entering land other than through its port sea.
// A strait's crossing sea (0: not a strait) is held against the unit.
bool IsStraitHeld(const CUnit& unit, int32_t through) {
    if (through == 0) return false;
    const CMap* map = GetMap();
    const CProvince* crossing = map ? SearchProvince(*map, through) : nullptr;
    if (!crossing) return false;
    for (const CUnit* guard : crossing->GetUnits().GetUnits())
        if (guard->IsNavy() && IsAtWarWith(guard->GetOwner(), unit.GetOwner()) && !guard->IsRetreating() &&
            guard->GetShipCount() > 0)
            return true;
    return false;
}

// The border of a record of kind `kind` and, for a strait, crossing sea
// `strait`.
bool PassesBorder(const CUnit& unit, const CProvince& from, const CProvince& to, int32_t kind, int32_t strait) {
    if (kind == NEIGHBOR_IMPASSABLE) return false;
    if (&from == &to) return false;
    if (IsStraitHeld(unit, strait)) return false;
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
    return true;
}

// The cautious policy's own test of a province other than the goal: the
// enemy strength standing there is not above the unit's assigned strength.
bool IsSafeFor(const CUnit& unit, const CProvince& to) {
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

}  // namespace

// The scratch of the search core: per province its marks, and the open list.
// Marks count by stamp: a new search takes a new stamp instead of clearing
// them, so nothing of one search is seen by the next. A province is visited
// when its visit's `stamp` is the search's, and then `parent` is the
// province it was pushed from (each province is pushed at most once, so the
// route runs back along the parents; 0 ends it at the start): one record, as
// the step that finds the province unvisited also sets its parent. An entry
// mark keeps the built-in policies' answer for stepping into the province,
// asked again from every neighbour while it is refused: valid only while its
// `stamp` is the stamp of the search that asked.
struct CSeaPathSearch::SScratch {
    struct SVisit {
        uint32_t stamp = 0;
        int32_t parent = 0;
    };
    struct SEntryMark {
        uint32_t stamp = 0;
        uint32_t answer = 0;
    };
    std::vector<SVisit> visits;
    std::vector<SEntryMark> entries;
    uint32_t stamp = 0;
    CSearchHeap open;
    std::vector<int32_t> route;
    bool busy = false;

    void Begin(int32_t provinces) {
        const size_t size = static_cast<size_t>(std::max(provinces, 0));
        if (visits.size() != size) {
            visits.assign(size, SVisit{});
            entries.assign(size, SEntryMark{});
            stamp = 0;
            open.Reserve(size);
        }
        if (++stamp == 0) {
            std::fill(visits.begin(), visits.end(), SVisit{});
            std::fill(entries.begin(), entries.end(), SEntryMark{});
            stamp = 1;
        }
        open.Clear();
    }
    bool IsVisited(int32_t id) const { return visits[static_cast<size_t>(id)].stamp == stamp; }
    void Visit(int32_t id, int32_t parent) { visits[static_cast<size_t>(id)] = {stamp, parent}; }
    int32_t ParentOf(int32_t id) const { return visits[static_cast<size_t>(id)].parent; }
    bool HasEntry(int32_t id) const { return entries[static_cast<size_t>(id)].stamp == stamp; }
    // The answer kept for the province in this search, asking `answer` first
    // when there is none.
    template <class Answer>
    bool Entry(int32_t id, Answer&& answer) {
        SEntryMark& mark = entries[static_cast<size_t>(id)];
        if (mark.stamp != stamp) mark = {stamp, answer() ? 1u : 0u};
        return mark.answer != 0;
    }
};

namespace {

// The search core, over the map's search graph. The rules decide, with the
// ids already checked against the map and the visited marks:
//   void Enter(const SScratch& s, int32_t province): the province whose
//             steps follow;
//   bool Take(SScratch& s, int32_t current, const CSearchGraph::SStep& step,
//             const CSearchGraph::SNode& next): the step may be taken;
//   int64_t Step(int64_t cost, int32_t next): the step's cost;
//   bool IsGoal(int32_t province);
//   bool IsGoalById(): IsGoal is "the province is the goal", so the search
//             may end as soon as the goal is pushed: its parent is settled
//             then (a province is pushed once), nothing the search does later
//             can change the route, and the goal would come out of the open
//             list in the end all the same.
// Start and goal must be ids the graph's IsSearchId accepts.
template <class Rules>
bool RunSearch(const CSearchGraph& graph, CSeaPathSearch::SScratch& s, int32_t start, int32_t goal, Rules& rules,
               std::vector<int32_t>& path) {
    const CSearchGraph::SNode& goalNode = graph.GetNode(goal);
    const bool endAtPush = rules.IsGoalById();
    s.Begin(graph.GetProvinceCount());
    s.Visit(start, 0);
    s.open.Push(0, start);

    int32_t found = 0;
    while (found == 0 && !s.open.IsEmpty()) {
        const CSearchHeap::SEntry node = s.open.Pop();
        if (rules.IsGoal(node.province)) {
            found = node.province;
            break;
        }
        rules.Enter(s, node.province);
        const CSearchGraph::SStep* const end = graph.StepsEnd(node.province);
        for (const CSearchGraph::SStep* step = graph.StepsBegin(node.province); step != end; ++step) {
            const int32_t to = step->to;
            if (s.IsVisited(to)) continue;
            const CSearchGraph::SNode& next = graph.GetNode(to);
            if (!rules.Take(s, node.province, *step, next)) continue;
            const int64_t cost = rules.Step(step->cost, to);
            s.Visit(to, node.province);
            if (cost < 0) continue;
            s.open.Push(node.key + cost + DistanceTerm(next, goalNode), to);
            if (endAtPush && to == goal) {
                found = goal;
                break;
            }
        }
    }
    s.open.Clear();
    if (found == 0) return false;

    std::vector<int32_t>& route = s.route;
    route.clear();
    for (int32_t n = found; n != start; n = s.ParentOf(n)) route.push_back(n);
    // route runs goal .. the first step.
    path.insert(path.end(), route.rbegin(), route.rend());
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
    static void Enter(const CSeaPathSearch::SScratch&, int32_t) {}
    bool Take(CSeaPathSearch::SScratch&, int32_t, const CSearchGraph::SStep& step,
              const CSearchGraph::SNode& next) const {
        return step.to == goal || next.openSea;
    }
    static int64_t Step(int64_t cost, int32_t) { return cost; }
    bool IsGoal(int32_t province) const { return province == goal; }
    static bool IsGoalById() { return true; }
};

// The colonist and land searches: no unit, no discovery penalty.
struct SCountryRules {
    const CSearchGraph& graph;
    int32_t goal;
    bool landOnly;
    bool atWarWithGoalOwner;
    bool take = false;  // the steps of the province entered may be taken
    void Enter(const CSeaPathSearch::SScratch&, int32_t province) {
        take = landOnly ? graph.GetNode(province).land != 0 : !atWarWithGoalOwner;
    }
    bool Take(CSeaPathSearch::SScratch&, int32_t, const CSearchGraph::SStep&, const CSearchGraph::SNode&) const {
        return take;
    }
    static int64_t Step(int64_t cost, int32_t) { return cost; }
    bool IsGoal(int32_t province) const { return province == goal; }
    static bool IsGoalById() { return true; }
};

// The unit searches ask the policy about every step; the policy sees the
// live provinces and the template's own neighbour record. The built-in
// policies' answer is the border's (the record, the two provinces) and then
// the province's own, which is the same from every neighbour within one
// search (nothing changes while it runs): that one is asked once per
// province and search, and the live provinces are looked up only then (and
// for a fleet, whose border depends on the land and ports on both sides).
// Their goal is the goal province itself. Any other policy is asked about
// every step and about every province taken from the open list.
struct SUnitRules {
    enum EPolicy { POLICY_OTHER, POLICY_PLAIN, POLICY_SAFE };
    static constexpr int32_t kFetchedBytes = 256;
    const CMap& map;
    const CSearchGraph& graph;
    const CPathFind& policy;
    const CUnit& unit;
    const CProvince& goal;
    int32_t goalId;
    bool discovery;
    EPolicy kind = POLICY_OTHER;
    bool navy = false;
    const CProvince* from = nullptr;
    const CProvinceTemplate* fromTemplate = nullptr;

    void Enter(const CSeaPathSearch::SScratch& s, int32_t province) {
        if (kind != POLICY_OTHER && !navy) {
            // The provinces whose entry rules the steps will ask are large
            // objects apart from each other: their first lines are fetched
            // together, so that their misses do not stall the steps one at
            // a time.
            const CSearchGraph::SStep* const end = graph.StepsEnd(province);
            for (const CSearchGraph::SStep* step = graph.StepsBegin(province); step != end; ++step)
                if (!s.IsVisited(step->to) && !s.HasEntry(step->to))
                    if (const CProvince* next = map.GetMapProvince(step->to))
                        for (int32_t at = 0; at < kFetchedBytes; at += 64)
                            __builtin_prefetch(reinterpret_cast<const char*>(next) + at);
            return;
        }
        from = map.GetMapProvince(province);
        fromTemplate = map.GetProvinceTemplate(province);
    }
    bool Take(CSeaPathSearch::SScratch& s, int32_t current, const CSearchGraph::SStep& step,
              const CSearchGraph::SNode&) const {
        if (kind == POLICY_OTHER) {
            const CProvince* to = map.GetMapProvince(step.to);
            return from && to &&
                   policy.CanPass(unit, goal, *from, *to, fromTemplate->GetNeighborEntry(graph.GetRecord(step)));
        }
        // The graph holds no closed border; the tests of the border itself
        // cost least and come first.
        if (step.to == current) return false;
        const int32_t strait = graph.GetStrait(step);
        if (strait != 0 && IsStraitHeld(unit, strait)) return false;
        if (navy) {
            const CProvince* to = map.GetMapProvince(step.to);
            if (!from || !to || !PassesBorder(unit, *from, *to, NEIGHBOR_LAND, 0)) return false;
        }
        return s.Entry(step.to, [this, &step] {
            const CProvince* to = map.GetMapProvince(step.to);
            return to && unit.CanEnter(*to) && (kind == POLICY_PLAIN || to == &goal || IsSafeFor(unit, *to));
        });
    }
    int64_t Step(int64_t cost, int32_t next) const {
        // Unknown land costs three times as much to find a way through.
        if (discovery && !map.GetMapProvince(next)->IsDiscoveredBy(unit.GetOwner())) return cost * 3000 / 1000;
        return cost;
    }
    bool IsGoal(int32_t province) const {
        if (kind != POLICY_OTHER) return province == goalId;
        const CProvince* p = map.GetMapProvince(province);
        return p && policy.IsGoal(unit, goal, *p);
    }
    bool IsGoalById() const { return kind != POLICY_OTHER; }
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
    return PassesBorder(unit, from, to, record.kind, record.kind == NEIGHBOR_SEA ? record.through : 0) &&
           unit.CanEnter(to);
}

bool CPathFind::IsStraitBlocked(const CUnit* unit, const SNeighbor& record) {
    return record.kind == NEIGHBOR_SEA && unit && IsStraitHeld(*unit, record.through);
}

bool CPathFind::FindPath(const CUnit& unit, int32_t start, int32_t goal, std::vector<int32_t>& path) const {
    const CMap* map = GetMap();
    if (!map) return false;
    const CProvince* from = SearchProvince(*map, start);
    const CProvince* to = SearchProvince(*map, goal);
    if (!from || !to) return false;
    // Only the built-in policies themselves answer border by border and then
    // province by province; a policy derived from them may not.
    SUnitRules::EPolicy kind = SUnitRules::POLICY_OTHER;
    if (typeid(*this) == typeid(CPathFind)) kind = SUnitRules::POLICY_PLAIN;
    if (typeid(*this) == typeid(CSafePathFind)) kind = SUnitRules::POLICY_SAFE;
    // The built-in policies change nothing while they search: the access
    // rules' answers hold for the whole search, and provinces of one owner
    // and controller share them.
    const CProvinceAccessMemo access(kind != SUnitRules::POLICY_OTHER);
    if (!CanStart(unit, *from, *to)) return false;
    const CSearchGraph& graph = map->GetSearchGraph();
    SUnitRules rules{*map, graph, *this, unit, *to, goal, IsDiscoveryOn()};
    rules.navy = unit.IsNavy();
    rules.kind = kind;
    return RunWithThreadScratch(graph, start, goal, rules, path);
}

bool CSafePathFind::CanPass(const CUnit& unit, const CProvince& goal, const CProvince& from, const CProvince& to,
                            const SNeighbor& record) const {
    if (!CPathFind::CanPass(unit, goal, from, to, record)) return false;
    return &to == &goal || IsSafeFor(unit, to);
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
