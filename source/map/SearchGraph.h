#pragma once
// The province graph as the route searches walk it: for every province id its
// centre, whether it is land or open sea and where its steps begin, and one
// flat list of steps (the neighbour, the index of the neighbour record it
// comes from and the border's cost), the steps of a province side by side in
// the order of its neighbour records. A search then reads two small arrays
// instead of following every province to its template, its record list and
// its path list.
//
// Only what the templates hold is kept here; what the game changes as it
// runs (owners, units, discovery) the searches read from the provinces. The
// map keeps the graph and builds it again after any change of a template's
// records, border costs, centre or lake flag (CMap::GetSearchGraph), so a
// search never reads a stale step.
//
// Records the searches never take are left out: closed borders (kind 3) and
// records naming an id outside 1 .. count - 1.
#include <cstddef>
#include <cstdint>
#include <vector>

class CMap;

class CSearchGraph {
public:
    struct SNode {
        int32_t x = 0;
        int32_t y = 0;
        uint32_t firstStep = 0;  // the steps run firstStep .. the next node's firstStep - 1
        uint8_t present = 0;  // the map has a template of the id
        uint8_t land = 0;
        uint8_t openSea = 0;  // sea, and not a lake
    };
    struct SStep {
        int32_t to = 0;
        int32_t record = 0;  // the neighbour record's index in its template
        int64_t cost = 0;    // the border's cost in thousandths
    };

    // Takes the map's templates as they are now.
    void Build(const CMap& map);

    // Ids 0 .. count - 1 (province 0 has no steps).
    int32_t GetProvinceCount() const { return m_count; }
    // An id a search may take: 1 .. count - 1, with a template.
    bool IsSearchId(int32_t id) const { return id >= 1 && id < m_count && m_nodes[static_cast<size_t>(id)].present; }
    const SNode& GetNode(int32_t id) const { return m_nodes[static_cast<size_t>(id)]; }
    const SStep* StepsBegin(int32_t id) const { return m_steps.data() + m_nodes[static_cast<size_t>(id)].firstStep; }
    const SStep* StepsEnd(int32_t id) const {
        return m_steps.data() + m_nodes[static_cast<size_t>(id) + 1].firstStep;
    }
    size_t GetStepCount() const { return m_steps.size(); }

private:
    int32_t m_count = 0;
    std::vector<SNode> m_nodes;  // count + 1 entries: the last one ends the steps
    std::vector<SStep> m_steps;
};
