/*
 * Flattens the map's province templates into arrays for the route searches and rebuilds them on
 * demand. A changed template reports to its map through NoteSearchChange, and the next
 * GetSearchGraph call sees a different change count and runs Build. A rebuild refills the lists,
 * so step pointers must not be held across one.
 */
#include "map/SearchGraph.h"

#include <algorithm>

#include "map/Map.h"
#include "map/ProvincePaths.h"
#include "map/ProvinceTemplate.h"

void CSearchGraph::Build(const CMap& map) {
    m_count = std::max(map.GetProvinceCount(), 0);
    m_nodes.assign(static_cast<size_t>(m_count) + 1, SNode{});
    m_steps.clear();
    m_records.clear();
    m_straits.clear();
    for (int32_t id = 0; id < m_count; ++id) {
        const CProvinceTemplate* t = map.GetProvinceTemplate(id);
        if (!t) continue;
        SNode& node = m_nodes[static_cast<size_t>(id)];
        node.x = t->GetCentre().x;
        node.y = t->GetCentre().y;
        node.present = 1;
        node.land = t->IsLand() ? 1 : 0;
        node.openSea = t->IsSea() && !t->IsLake() ? 1 : 0;
    }
    // Needs the first pass finished: IsSearchId reads the present flag of neighbours with higher
    // ids too.
    for (int32_t id = 0; id < m_count; ++id) {
        // Set before the template test, so an id without steps gets an empty range.
        m_nodes[static_cast<size_t>(id)].firstStep = static_cast<uint32_t>(m_steps.size());
        const CProvinceTemplate* t = id != 0 ? map.GetProvinceTemplate(id) : nullptr;
        if (!t) continue;
        const int32_t records = t->GetNumNeighbors();
        for (int32_t i = 0; i < records; ++i) {
            const SNeighbor& record = t->GetNeighborEntry(i);
            if (record.kind == NEIGHBOR_IMPASSABLE || !IsSearchId(record.id)) continue;
            const int32_t strait = record.kind == NEIGHBOR_SEA ? record.through : 0;
            // The three lists grow together, since one step index serves them all.
            m_steps.push_back({record.id, t->GetNeighborPath(i).cost.GetRaw()});
            m_records.push_back(i);
            m_straits.push_back(strait);
        }
    }
    m_nodes[static_cast<size_t>(m_count)].firstStep = static_cast<uint32_t>(m_steps.size());
}

const CSearchGraph& CMap::GetSearchGraph() const {
    if (m_searchGraphTaken != m_templateChanges || m_searchGraph.GetProvinceCount() != m_maxProvinces) {
        m_searchGraph.Build(*this);
        m_searchGraphTaken = m_templateChanges;
    }
    return m_searchGraph;
}

void CProvinceTemplate::NoteSearchChange() const {
    const CMap* map = m_map ? m_map : GetMap();
    if (map) map->NoteTemplateChange();
}
