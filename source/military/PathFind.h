#pragma once
// Path finding over the province graph: a best-first search over the
// neighbour records of the province templates, with an open list kept in a
// CDynamicHeap. Every province enters the open list at most once, from the
// first expanded province that reaches it; the goal counts when it is popped.
// A node's key is the parent's key + the step cost of the neighbour record +
// 1.25 x IntegerSquareRoot(squared distance to the goal) x 1000, in
// thousandths; a province's position is its template's centre.
//
// The unit searches join this class with the units; the sea search is here
// now because the map's naval distances depend on its exact order.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class CCountryTag;
class CMap;

class CPathFind {
public:
    // A sea route from start to goal over the map's province templates: a
    // neighbour is taken when its record is passable (kind not 3) and it is
    // the goal or an open sea province (sea and not enclosed). On success the
    // path holds the ids after the start up to the goal (empty when start is
    // the goal); on failure it is left as it was.
    static bool FindSeaPath(const CMap& map, int32_t start, int32_t goal, std::vector<int32_t>& path);

    // The colonists' route for a country from one province to another: the
    // ids after the start up to the goal. The land search comes with unit
    // movement; until then there is no route unless a finder is installed
    // (tests install their own; null restores "no route").
    using ColonistRouteFinder =
        std::function<bool(const CCountryTag& country, int32_t start, int32_t goal, std::vector<int32_t>& path)>;
    static bool FindColonistPath(const CCountryTag& country, int32_t start, int32_t goal, std::vector<int32_t>& path);
    static void SetColonistRouteFinder(ColonistRouteFinder finder);

    // Sea searches run by this process (tests and benchmarks count them).
    static int64_t GetSeaSearchCount();
    // Adds the searches of CSeaPathSearch objects to that count (their owner
    // does, once its workers have ended).
    static void AddSeaSearches(int64_t count);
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

private:
    struct SScratch;

    const CMap& m_map;
    std::unique_ptr<SScratch> m_scratch;
    int64_t m_searches = 0;
};
