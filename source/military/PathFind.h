#pragma once
// Path finding over the province graph: a best-first search over the map's
// search graph (the neighbour records of the province templates, their costs
// and the centres in flat arrays, map/SearchGraph.h), with an open list kept
// in a CDynamicHeap. Every province enters the open list at most once, from the
// first expanded province that reaches it (a cheaper route found later is
// ignored); the goal counts when it is popped. A node's key is the parent's
// key + the step cost of the neighbour record + 1.25 x IntegerSquareRoot
// (squared distance to the goal) x 1000, in thousandths, so the distance
// terms add up along the route; a province's position is its template's
// centre. A step of negative cost is never taken, and its province is marked
// visited all the same.
//
// One search core serves every search. Which steps a unit may take is the
// policy object's: CPathFind (the plain rules: kind 3 closed, the strait
// guards, a navy through its ports, the unit's own entry rules) or
// CSafePathFind (also shunning provinces held by a stronger enemy). The
// colonist, land and sea searches run the same core with fixed rules and no
// unit; the sea search is the one the map's naval distances rest on.
//
// Province ids a search meets (start, goal, a neighbour record's) are taken
// only inside 1 .. the map's count - 1; any other gives no route or no step.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class CCountryTag;
class CMap;
class CProvince;
class CUnit;
struct SNeighbor;

class CPathFind {
public:
    CPathFind() = default;
    virtual ~CPathFind() = default;

    // The unit may set out for the goal: it may enter it.
    virtual bool CanStart(const CUnit& unit, const CProvince& start, const CProvince& goal) const;
    // The unit may step from one province into the neighbour the record
    // names, the first failing test deciding: a closed border (kind 3), a
    // record of the province itself, a blocked strait, a navy leaving or
    // entering land other than through its port sea, and last the unit's
    // own entry rules for the province.
    virtual bool CanPass(const CUnit& unit, const CProvince& goal, const CProvince& from, const CProvince& to,
                         const SNeighbor& record) const;
    virtual bool IsGoal(const CUnit& unit, const CProvince& goal, const CProvince& province) const;

    // The unit's route from start to goal by this policy. On success the path
    // (which the caller passes empty) holds the ids after the start up to the
    // goal, empty when start is the goal; on failure it is left as it was.
    // The step into a province its owner has not discovered costs three times
    // as much while discovery is on.
    bool FindPath(const CUnit& unit, int32_t start, int32_t goal, std::vector<int32_t>& path) const;

    // A strait crossing (kind 1 with a crossing sea) is held by a navy there,
    // at war with the unit's owner, not retreating and with a ship. Never for
    // another kind, a null unit or a record without crossing.
    static bool IsStraitBlocked(const CUnit* unit, const SNeighbor& record);

    // A sea route from start to goal over the map's province templates: a
    // neighbour is taken when its record is passable (kind not 3) and it is
    // the goal or an open sea province (sea and not enclosed).
    static bool FindSeaPath(const CMap& map, int32_t start, int32_t goal, std::vector<int32_t>& path);

    // The colonists' route for a country over the program's map: the goal
    // must be open to the country and discovered by it; every passable border
    // is taken while the country is at no war with the goal's owner.
    // Installing a finder (tests that need a fixed route) replaces the
    // search; null restores it.
    using ColonistRouteFinder =
        std::function<bool(const CCountryTag& country, int32_t start, int32_t goal, std::vector<int32_t>& path)>;
    static bool FindColonistPath(const CCountryTag& country, int32_t start, int32_t goal, std::vector<int32_t>& path);
    static void SetColonistRouteFinder(ColonistRouteFinder finder);

    // A country's route over land for the computer opponents: the goal as for
    // the colonists; only land provinces are expanded, so the route may end
    // in a sea province but never passes one.
    static bool FindLandPath(const CCountryTag& country, int32_t start, int32_t goal, std::vector<int32_t>& path);

    // Sea searches run by this process (tests and benchmarks count them).
    static int64_t GetSeaSearchCount();
    // Adds the searches of CSeaPathSearch objects to that count (their owner
    // does, once its workers have ended).
    static void AddSeaSearches(int64_t count);
};

// The cautious policy of the computer opponents: the plain rules first; the
// goal always passes; any other province only while the enemy strength
// standing there is not above the strength assigned to the unit. An army
// never steps into a province another country owns where rebels stand.
class CSafePathFind : public CPathFind {
public:
    bool CanPass(const CUnit& unit, const CProvince& goal, const CProvince& from, const CProvince& to,
                 const SNeighbor& record) const override;
};

// The sea search of CPathFind::FindSeaPath with a scratch of its own, kept
// from one search to the next: for many searches in a row, and for several
// at once, one object per thread. It counts its own searches.
class CSeaPathSearch {
public:
    explicit CSeaPathSearch(const CMap& map);
    ~CSeaPathSearch();
    CSeaPathSearch(const CSeaPathSearch&) = delete;
    CSeaPathSearch& operator=(const CSeaPathSearch&) = delete;

    // As CPathFind::FindSeaPath.
    bool Find(int32_t start, int32_t goal, std::vector<int32_t>& path);
    int64_t GetSearchCount() const { return m_searches; }

    // The scratch of one search core (PathFind.cpp).
    struct SScratch;

private:
    const CMap& m_map;
    std::unique_ptr<SScratch> m_scratch;
    int64_t m_searches = 0;
};
