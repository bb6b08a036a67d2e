// The naval distance table: for every pair of naval indices the length of the
// sea path the sea search finds, kept in "cache/navaldist.bin" (N x N
// little-endian floats, row by row, no header).
#include <algorithm>
#include <memory>
#include <vector>

#include "core/Blob.h"
#include "core/DiscFile.h"
#include "core/Exception.h"
#include "core/LittleEndian.h"
#include "map/Map.h"
#include "map/MapCache.h"
#include "map/MapWorkers.h"
#include "map/ProvinceTemplate.h"
#include "military/PathFind.h"
#include "system/Log.h"

namespace {

size_t Entry(int32_t row, int32_t column, int32_t n) {
    return static_cast<size_t>(row) * static_cast<size_t>(n) + static_cast<size_t>(column);
}

// The sea searches one source would make, computed ahead on a worker: for
// every target (by its place among the sources) the route found, no route,
// or not searched.
struct SSeaRow {
    static constexpr int32_t kNotSearched = -1;
    static constexpr int32_t kNoRoute = -2;
    std::vector<int32_t> first;  // start of the route in steps, or one of the two marks
    std::vector<int32_t> count;
    std::vector<int32_t> steps;
};

// Walks a route from the start: the distance grows by the straight distance
// of every step (thousandths, as a float), and each province along the way
// that has a naval index is given the distance so far (one without has no
// row or column to fill). Answers the route's length (0 for an empty route).
template <class FFill>
float WalkRoute(const CMap& map, int32_t start, const std::vector<int32_t>& path, int32_t n, FFill&& fill) {
    float d = 0.0f;
    int32_t previous = start;
    for (int32_t b : path) {
        d = d + static_cast<float>(map.GetDistance(previous, b).GetRaw()) / 1000.0f;
        const CProvinceTemplate* step = map.GetProvinceTemplate(b);
        const int32_t k = step ? step->GetNavalIndex() : -1;
        if (k >= 0 && k < n) fill(k, d);
        previous = b;
    }
    return d;
}

// True when a sea search passes through the province (an open sea: sea and
// not enclosed); any other province is only ever reached as the goal.
bool IsOpenSea(const CProvinceTemplate& t) { return t.IsSea() && !t.IsLake(); }

// The naval indices a sea search from the source reaches: those of the open
// seas it can pass and of every province next to it or to them. A guess of
// which searches succeed: the same as the search's own reach, since no step
// cost is negative (terrain costs at least 0.01 a pixel).
std::vector<uint8_t> SeaReach(const CMap& map, const CProvinceTemplate& source, int32_t n,
                              std::vector<uint8_t>& visited, std::vector<int32_t>& queue) {
    std::vector<uint8_t> reach(static_cast<size_t>(n), 0);
    std::fill(visited.begin(), visited.end(), 0);
    queue.assign(1, source.GetId());
    visited[static_cast<size_t>(source.GetId())] = 1;
    for (size_t next = 0; next < queue.size(); ++next) {
        const CProvinceTemplate& current = *map.GetProvinceTemplate(queue[next]);
        for (int32_t i = 0; i < current.GetNumNeighbors(); ++i) {
            const SNeighbor& record = current.GetNeighborEntry(i);
            const CProvinceTemplate* other = map.GetProvinceTemplate(record.id);
            if (record.kind == NEIGHBOR_IMPASSABLE || !other || current.GetNeighborPath(i).cost.GetRaw() < 0) continue;
            const int32_t k = other->GetNavalIndex();
            if (k >= 0 && k < n && other != &source) reach[static_cast<size_t>(k)] = 1;
            if (IsOpenSea(*other) && !visited[static_cast<size_t>(record.id)]) {
                visited[static_cast<size_t>(record.id)] = 1;
                queue.push_back(record.id);
            }
        }
    }
    return reach;
}

// Works out ahead, on the workers, the searches of every source's row: each
// row is run as the table's loop runs it, from a guessed start (an earlier
// source's entry is filled when its sea reaches this source; the others are
// 0, as they are at the start of the row in the table). searches gets each
// worker's count.
std::vector<SSeaRow> WorkOutSeaRows(const CMap& map, const std::vector<const CProvinceTemplate*>& sources, int32_t n,
                                    int32_t workers, std::vector<int64_t>& searches) {
    const int32_t count = static_cast<int32_t>(sources.size());
    std::vector<std::unique_ptr<CSeaPathSearch>> search(static_cast<size_t>(workers));
    for (auto& s : search) s = std::make_unique<CSeaPathSearch>(map);

    std::vector<std::vector<uint8_t>> reach(static_cast<size_t>(count));
    {
        std::vector<std::vector<uint8_t>> visited(static_cast<size_t>(workers));
        std::vector<std::vector<int32_t>> queue(static_cast<size_t>(workers));
        RunMapJobs(workers, count, [&](int32_t worker, int64_t r) {
            std::vector<uint8_t>& seen = visited[static_cast<size_t>(worker)];
            seen.resize(static_cast<size_t>(map.GetProvinceCount()));
            reach[static_cast<size_t>(r)] =
                SeaReach(map, *sources[static_cast<size_t>(r)], n, seen, queue[static_cast<size_t>(worker)]);
        });
    }

    std::vector<SSeaRow> rows(static_cast<size_t>(count));
    RunMapJobs(workers, count, [&](int32_t worker, int64_t job) {
        const int32_t r = static_cast<int32_t>(job);
        const CProvinceTemplate& s = *sources[static_cast<size_t>(r)];
        const int32_t g = s.GetNavalIndex();
        SSeaRow& row = rows[static_cast<size_t>(r)];
        row.first.assign(static_cast<size_t>(count), SSeaRow::kNotSearched);
        row.count.assign(static_cast<size_t>(count), 0);
        // Column g of the table as this row sees it; only whether an entry is
        // 0 decides a search, so a guessed entry is 1.
        std::vector<float> column(static_cast<size_t>(n), 0.0f);
        for (int32_t e = 0; e < r; ++e) {
            if (reach[static_cast<size_t>(e)][static_cast<size_t>(g)])
                column[static_cast<size_t>(sources[static_cast<size_t>(e)]->GetNavalIndex())] = 1.0f;
        }
        CSeaPathSearch& finder = *search[static_cast<size_t>(worker)];
        std::vector<int32_t> path;
        for (int32_t c = 0; c < count; ++c) {
            const int32_t m = sources[static_cast<size_t>(c)]->GetNavalIndex();
            if (column[static_cast<size_t>(m)] != 0.0f) continue;
            path.clear();
            float d = 0.0f;
            if (!finder.Find(s.GetId(), sources[static_cast<size_t>(c)]->GetId(), path)) {
                row.first[static_cast<size_t>(c)] = SSeaRow::kNoRoute;
            } else {
                row.first[static_cast<size_t>(c)] = static_cast<int32_t>(row.steps.size());
                row.count[static_cast<size_t>(c)] = static_cast<int32_t>(path.size());
                row.steps.insert(row.steps.end(), path.begin(), path.end());
                d = WalkRoute(map, s.GetId(), path, n,
                              [&column](int32_t k, float sofar) { column[static_cast<size_t>(k)] = sofar; });
            }
            column[static_cast<size_t>(m)] = d;
        }
    });
    for (size_t w = 0; w < search.size(); ++w) searches[w] = search[w]->GetSearchCount();
    return rows;
}

}  // namespace

void CMap::BuildNavalDistances() {
    const int32_t n = m_navalCount;
    m_navalDistances.assign(static_cast<size_t>(n) * static_cast<size_t>(n), 0.0f);
    if (!m_cachesStale && ReadNavalDistanceCache()) return;
    ComputeNavalDistances();

    std::vector<uint8_t> bytes(m_navalDistances.size() * 4);
    for (size_t k = 0; k < m_navalDistances.size(); ++k) WriteLittleFloat(bytes.data() + 4 * k, m_navalDistances[k]);
    WriteMapCacheFile(*this, m_navalDistancePath, bytes.data(), bytes.size());
}

// Every source in id order searches every target in id order whose entry is
// still 0, and each search fills the entries of the provinces along its
// route, so whether a pair is searched depends on the searches before it.
// The searches themselves depend only on the map. With several workers each
// source's row is therefore worked out ahead on a worker, from a guess of
// which entries the earlier sources leave filled (those whose sea reaches
// this source); the table is then filled on this thread exactly as one
// thread fills it, taking each search from the rows worked out ahead and
// searching here only what a wrong guess left out.
void CMap::ComputeNavalDistances() {
    const int32_t n = m_navalCount;
    m_navalDistances.assign(static_cast<size_t>(n) * static_cast<size_t>(n), 0.0f);

    std::vector<const CProvinceTemplate*> sources;
    for (const auto& t : m_templates) {
        const int32_t g = t->GetNavalIndex();
        if (g >= 0 && g < n) sources.push_back(t.get());
    }
    const int32_t count = static_cast<int32_t>(sources.size());
    const int32_t workers = GetMapWorkersFor(count);
    std::vector<SSeaRow> rows;
    std::vector<int64_t> searches(static_cast<size_t>(workers), 0);
    if (workers > 1) rows = WorkOutSeaRows(*this, sources, n, workers, searches);

    // The route of one search; false when there is none.
    CSeaPathSearch search(*this);
    std::vector<int32_t> path;
    auto route = [&](int32_t row, int32_t column) -> bool {
        path.clear();
        if (static_cast<size_t>(row) < rows.size()) {
            const SSeaRow& ahead = rows[static_cast<size_t>(row)];
            const int32_t first = ahead.first[static_cast<size_t>(column)];
            if (first == SSeaRow::kNoRoute) return false;
            if (first >= 0) {
                const auto begin = ahead.steps.begin() + first;
                path.assign(begin, begin + ahead.count[static_cast<size_t>(column)]);
                return true;
            }
        }
        return search.Find(sources[static_cast<size_t>(row)]->GetId(), sources[static_cast<size_t>(column)]->GetId(),
                           path);
    };

    for (int32_t r = 0; r < count; ++r) {
        const CProvinceTemplate* s = sources[static_cast<size_t>(r)];
        const int32_t g = s->GetNavalIndex();
        for (int32_t c = 0; c < count; ++c) {
            const int32_t m = sources[static_cast<size_t>(c)]->GetNavalIndex();
            if (m_navalDistances[Entry(m, g, n)] != 0.0f) continue;
            float d = 0.0f;
            if (route(r, c)) {
                d = WalkRoute(*this, s->GetId(), path, n, [&](int32_t k, float sofar) {
                    m_navalDistances[Entry(k, g, n)] = sofar;
                    m_navalDistances[Entry(g, k, n)] = sofar;
                });
            }
            m_navalDistances[Entry(g, m, n)] = d;
            m_navalDistances[Entry(m, g, n)] = d;
        }
    }
    int64_t total = search.GetSearchCount();
    for (int64_t worker : searches) total += worker;
    CPathFind::AddSeaSearches(total);
}

bool CMap::ReadNavalDistanceCache() {
    const size_t expected = m_navalDistances.size() * 4;
    CBlob bytes;
    try {
        CDiscFile file(m_navalDistancePath, CFile::KIND_BINARY, false);
        file.ReadAll(bytes);
    } catch (const CFileException& e) {
        LogLine(LOG_ERROR, "map", 2200) << "File exception:\n" << e.GetDescription() << "\n";
        return false;
    }
    if (bytes.GetSize() != expected) {
        // A table for another number of naval provinces is never trusted.
        LogLine(LOG_ERROR, "map", 2206) << "File exception:\n" << m_navalDistancePath << " holds " << bytes.GetSize()
                                        << " bytes where " << expected << " are needed\n";
        return false;
    }
    for (size_t k = 0; k < m_navalDistances.size(); ++k) m_navalDistances[k] = ReadLittleFloat(bytes.GetData() + 4 * k);
    return true;
}

CFixedPoint CMap::GetNavalDistance(int32_t a, int32_t b) const {
    const CProvinceTemplate* ta = GetProvinceTemplate(a);
    const CProvinceTemplate* tb = GetProvinceTemplate(b);
    if (!ta || !tb) return CFixedPoint(0);
    const int32_t ia = ta->GetNavalIndex();
    const int32_t ib = tb->GetNavalIndex();
    if (ia < 0 || ib < 0 || ia >= m_navalCount || ib >= m_navalCount) return CFixedPoint(0);
    const size_t entry = Entry(ib, ia, m_navalCount);
    if (entry >= m_navalDistances.size()) return CFixedPoint(0);
    return FixedFromFloat(m_navalDistances[entry]);
}
