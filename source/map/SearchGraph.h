#pragma once
// The province graph as the route searches walk it: for every province id its
// centre, whether it is land or open sea and where its steps begin, and one
// flat list of steps (the neighbour, the border's cost and a strait's
// crossing sea, and apart the index of the neighbour record it comes from),
// the steps of a province side by side in the order of its neighbour records.
// A search then reads two small arrays instead of following every province
// to its template, its record list and its path list.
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
    // Eight bytes, so that the steps of a province mostly share a cache line.
    struct SStep {
        int32_t to = 0;
        int32_t cost = 0;  // the border's cost in thousandths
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
    // The index in its template of the neighbour record a step comes from
    // (kept apart: only a policy of its own reads the record).
    int32_t GetRecord(const SStep& step) const { return m_records[static_cast<size_t>(&step - m_steps.data())]; }
    // The crossing sea of a strait step (kind 1), else 0 (kept apart: only
    // the unit searches ask).
    int32_t GetStrait(const SStep& step) const { return m_straits[static_cast<size_t>(&step - m_steps.data())]; }

private:
    int32_t m_count = 0;
    std::vector<SNode> m_nodes;  // count + 1 entries: the last one ends the steps
    std::vector<SStep> m_steps;
    std::vector<int32_t> m_records;  // per step
    std::vector<int32_t> m_straits;  // per step
};

// The open list of the route searches: the binary min-heap of CDynamicHeap
// with the same rules, so that equal keys come out in exactly the same order
// (a new entry rises while strictly smaller than its parent; after a pop the
// last entry goes down the path of smaller children, the left one on a tie,
// while that child is strictly smaller). It holds the key and the province id
// side by side instead of a pointer to a node, and a pop first runs down that
// path of children to its end and then climbs back to where the last entry
// belongs: the children on the path only grow, so this is the place the
// plain descent stops at, found with one comparison per level instead of two.
//
// Position p lives at slot p (slot 0 unused), so two children sit side by
// side. A pop leaves the largest key in the slot just past the count: the
// right child of the last position reads as larger than any key, which picks
// the left one exactly as the bounds test would, without the test or a
// branch on the comparison.
class CSearchHeap {
public:
    struct SEntry {
        int64_t key;
        int32_t province;
    };

    bool IsEmpty() const { return m_count == 0; }
    size_t GetSize() const { return m_count; }
    void Clear() { m_count = 0; }
    void Reserve(size_t count) {
        if (m_slots.size() < count + 2) m_slots.resize(count + 2);
    }

    void Push(int64_t key, int32_t province) {
        if (m_count + 2 > m_slots.size()) m_slots.resize(m_slots.size() < 8 ? 16 : m_slots.size() * 2);
        SEntry* const e = m_slots.data();
        size_t position = ++m_count;
        while (position > 1 && e[position / 2].key > key) {
            e[position] = e[position / 2];
            position /= 2;
        }
        e[position] = {key, province};
    }

    // The entry of least key; the heap must not be empty.
    SEntry Pop() {
        SEntry* const e = m_slots.data();
        const SEntry result = e[1];
        const SEntry last = e[m_count];
        e[m_count] = {INT64_MAX, 0};
        const size_t count = --m_count;
        if (count == 0) return result;
        // Down the path of smaller children, each moved up one level...
        size_t position = 1;
        for (size_t child = 2; child <= count; child = position * 2) {
            child += e[child + 1].key < e[child].key ? 1 : 0;
            e[position] = e[child];
            position = child;
        }
        // ...then back up, returning each entry moved that is not smaller
        // than the last one to where it was.
        while (position > 1 && !(e[position / 2].key < last.key)) {
            e[position] = e[position / 2];
            position /= 2;
        }
        e[position] = last;
        return result;
    }

private:
    std::vector<SEntry> m_slots;  // position p at slot p; slot 0 unused
    size_t m_count = 0;
};
