// Neighbour paths of the province templates: the pixel search, the path
// costs with their river crossings, and the per-province path cache.
#include "map/ProvincePaths.h"

#include <cmath>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <memory>
#include <set>
#include <utility>

#include "core/Blob.h"
#include "core/Conversions.h"
#include "core/DiscFile.h"
#include "core/Exception.h"
#include "core/LittleEndian.h"
#include "core/Path.h"
#include "map/DynamicHeap.h"
#include "map/Map.h"
#include "map/MapCache.h"
#include "map/MapWorkers.h"
#include "map/ProvinceTemplate.h"
#include "map/Terrain.h"
#include "system/Log.h"

namespace {

int64_t g_pixelSearches = 0;

// One pixel on the open list of the pixel search.
struct SVisiblePathNode {
    int32_t x = 0;
    int32_t y = 0;
    float key = 0.0f;
    float cost = 0.0f;
    const SVisiblePathNode* parent = nullptr;
};

// The eight steps, in the order the search tries them.
constexpr int32_t kSteps[8][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, -1}, {-1, -1}, {1, 1}, {-1, 1}};

}  // namespace

// ------------------------------------------------------------------- scratch

CPixelPathSearch::CPixelPathSearch(int32_t width, int32_t height)
    : m_width(width > 0 ? width : 0),
      m_height(height > 0 ? height : 0) {}

void CPixelPathSearch::Allocate() {
    if (m_visited.empty()) m_visited.assign(static_cast<size_t>(m_width) * static_cast<size_t>(m_height), 0);
}

void CPixelPathSearch::MarkVisited(int32_t x, int32_t y) {
    uint8_t& byte = m_visited[Index(x, y)];
    // A byte already set is not listed again, so m_touched holds each pixel once and the reset
    // count is the number of distinct pixels. With a width of 100, pixel (5, 2) is index 205.
    if (byte) return;
    byte = 1;
    m_touched.push_back(Index(x, y));
}

void CPixelPathSearch::Reset() {
    for (size_t index : m_touched) m_visited[index] = 0;
    m_lastResetCount = m_touched.size();
    m_touched.clear();
}

bool CPixelPathSearch::IsClear() const {
    for (uint8_t byte : m_visited) {
        if (byte) return false;
    }
    return true;
}

void CPixelPathSearch::NoteMissingTerrain(int32_t x, int32_t y) {
    if (m_noted.insert(Index(x, y)).second) m_missingTerrain.push_back({x, y});
}

std::vector<SPixel> CPixelPathSearch::TakeMissingTerrain() {
    // The set is emptied with the list, so the next province on this scratch notes a pixel again
    // even if an earlier one met it; CMap::BuildNeighbourPaths drops those repeats before logging.
    m_noted.clear();
    return std::exchange(m_missingTerrain, {});
}

int64_t GetPixelPathSearchCount() { return g_pixelSearches; }

// ---------------------------------------------------------------- cache file

bool ReadPathCacheFile(const std::string& path, int32_t neighbourCount, int32_t width, int32_t height,
                       std::vector<SNeighborPath>& paths) {
    CBlob bytes;
    try {
        CDiscFile file(path, CFile::KIND_BINARY, false);
        if (!file.ReadAll(bytes)) return false;
    } catch (const CFileException&) {
        return false;
    }
    const uint8_t* data = bytes.GetData();
    const size_t size = bytes.GetSize();
    const size_t maxPoints = static_cast<size_t>(width) * static_cast<size_t>(height);
    size_t offset = 0;
    // The records are built aside and moved into paths only after the last check, so a failure
    // halfway changes nothing for the caller.
    std::vector<SNeighborPath> read(static_cast<size_t>(neighbourCount));
    for (SNeighborPath& record : read) {
        if (size - offset < 4) return false;
        const int32_t n = ReadLittleI32(data + offset);
        offset += 4;
        // Dividing the bytes left by 8, instead of multiplying n, avoids an overflow, and the test
        // stands before the resize so that a damaged count cannot ask for a huge allocation. With
        // 20 bytes left, 2 points fit and a count of 3 is refused.
        if (n < 0 || static_cast<size_t>(n) > maxPoints || (size - offset) / 8 < static_cast<size_t>(n)) return false;
        record.points.resize(static_cast<size_t>(n));
        for (int32_t k = 0; k < n; ++k) {
            SPixel& p = record.points[static_cast<size_t>(k)];
            p.x = ReadLittleI32(data + offset);
            p.y = ReadLittleI32(data + offset + 4);
            offset += 8;
            if (p.x < 0 || p.y < 0 || p.x >= width || p.y >= height) return false;
            if (k > 0) {
                // Consecutive points are one of the eight steps apart (x wraps).
                const SPixel& q = record.points[static_cast<size_t>(k - 1)];
                int32_t dx = std::abs(p.x - q.x);
                // On a map 100 wide, going from x 99 to x 0 gives a difference of 99, which counts
                // as one step.
                if (dx == width - 1) dx = 1;
                if (dx > 1 || std::abs(p.y - q.y) > 1 || (dx == 0 && p.y == q.y)) return false;
            }
        }
    }
    if (offset != size) return false;
    paths = std::move(read);
    return true;
}

std::vector<uint8_t> EncodePathCache(const std::vector<SNeighborPath>& paths) {
    size_t total = 0;
    // The first pass sizes the buffer exactly, since the second writes through a raw pointer
    // without bounds checks. A path of 3 points takes 4 + 24 = 28 bytes; an empty path still takes
    // its 4-byte count, which keeps the records in step with the neighbours.
    for (const SNeighborPath& record : paths) total += 4 + record.points.size() * 8;
    std::vector<uint8_t> bytes(total);
    uint8_t* out = bytes.data();
    for (const SNeighborPath& record : paths) {
        WriteLittleU32(out, static_cast<uint32_t>(record.points.size()));
        out += 4;
        for (const SPixel& p : record.points) {
            WriteLittleU32(out, static_cast<uint32_t>(p.x));
            WriteLittleU32(out + 4, static_cast<uint32_t>(p.y));
            out += 8;
        }
    }
    return bytes;
}

// ------------------------------------------------------------ the templates

const SNeighborPath& CProvinceTemplate::GetNeighborPath(int32_t i) const {
    static const SNeighborPath kNoPath;
    // An index without a path gets the shared empty one. Otherwise the reference points into
    // m_neighborPaths and holds only until ReadNeighbourPaths or SetNeighbourPaths replaces the
    // list.
    if (i < 0 || i >= static_cast<int32_t>(m_neighborPaths.size())) return kNoPath;
    return m_neighborPaths[static_cast<size_t>(i)];
}

std::string CProvinceTemplate::GetPathCachePath() const {
    const CMap* map = m_map ? m_map : GetMap();
    const std::string folder = map ? map->GetCacheFolder() : GetMapCacheFolder({});
    return folder + "/" + IntToString(m_id) + "-paths.bin";
}

bool CProvinceTemplate::ReadNeighbourPaths() {
    const CMap* map = m_map ? m_map : GetMap();
    // Cleared first because ReadPathCacheFile leaves its target alone on failure, so a false
    // return means no paths at all. The file carries points only; the costs stay zero until
    // UpdateNeighbourPaths.
    m_neighborPaths.clear();
    NoteSearchChange();
    return map && ReadPathCacheFile(GetPathCachePath(), GetNumNeighbors(), map->GetWidth(), map->GetHeight(),
                                    m_neighborPaths);
}

// Const, and writes only to scratch and result, so workers can run it for different provinces at
// once as long as each has its own scratch.
void CProvinceTemplate::SearchNeighbourPaths(CPixelPathSearch& scratch, SNeighbourSearch& result) const {
    const CMap* map = m_map ? m_map : GetMap();
    result.paths.assign(m_neighbors.size(), SNeighborPath());
    if (!map) return;
    for (size_t i = 0; i < m_neighbors.size(); ++i) {
        const CProvinceTemplate* other = map->GetProvinceTemplate(m_neighbors[i].id);
        if (other) SearchNeighbourPath(*map, *other, scratch, result, result.paths[i]);
    }
    result.missingTerrain = scratch.TakeMissingTerrain();
}

void CProvinceTemplate::SetNeighbourPaths(std::vector<SNeighborPath> paths) {
    m_neighborPaths = std::move(paths);
    NoteSearchChange();
    const CMap* map = m_map ? m_map : GetMap();
    if (!map) return;
    const std::vector<uint8_t> bytes = EncodePathCache(m_neighborPaths);
    WriteMapCacheFile(*map, GetPathCachePath(), bytes.data(), bytes.size());
}

void CProvinceTemplate::SearchNeighbourPath(const CMap& map, const CProvinceTemplate& other, CPixelPathSearch& visited,
                                            SNeighbourSearch& result, SNeighborPath& out) const {
    ++result.searches;
    const int32_t width = map.GetWidth();
    const int32_t height = map.GetHeight();
    const bool landToSea = m_land && other.IsSea();
    // Between land and sea the path uses the land province's port, whichever side searches;
    // between two provinces of the same kind it joins their unit positions.
    const SPixel start = landToSea ? m_portPosition.ToPixel() : m_unitPosition;
    const SPixel goal = (other.IsLand() && !m_land) ? other.GetPortPosition().ToPixel() : other.GetUnitPosition();
    // The start indexes the visited buffer, so it must lie on the map. The goal is only compared:
    // one off the map is never reached, and the path stays empty once the open list runs dry.
    if (width <= 0 || height <= 0 || start.x < 0 || start.y < 0 || start.x >= width || start.y >= height) return;

    visited.Allocate();
    // The heap and the parent links hold addresses of these nodes. A deque's push_back does not
    // move the elements already there, while a growing vector would.
    std::deque<SVisiblePathNode> nodes;
    CDynamicHeap<SVisiblePathNode> open;
    visited.MarkVisited(start.x, start.y);
    nodes.push_back({start.x, start.y, 0.0f, 0.0f, nullptr});
    open.Push(&nodes.back());

    while (SVisiblePathNode* node = open.Pop()) {
        if (node->x == goal.x && node->y == goal.y) {
            std::vector<SPixel> reversed;
            for (const SVisiblePathNode* n = node; n; n = n->parent) reversed.push_back({n->x, n->y});
            out.points.assign(reversed.rbegin(), reversed.rend());
            break;
        }
        for (const auto& step : kSteps) {
            int32_t x = node->x + step[0];
            const int32_t y = node->y + step[1];
            if (x < 0) x += width;
            else if (x >= width) x -= width;
            if (y < 0 || y >= height) continue;
            const CProvinceTemplate* q = map.GetProvinceTemplateAt(x, y);
            // Land of a third province is closed to the path; sea provinces and pixels without a
            // province stay open.
            if (q && q != this && q != &other && q->IsLand()) continue;
            if (visited.IsVisited(x, y)) continue;
            const CTerrain* terrain = map.GetTerrainAt(x, y);
            if (!terrain) {
                visited.NoteMissingTerrain(x, y);
                continue;
            }
            float stepCost;
            // A path from land to sea runs almost free once it is on the water. Otherwise a pixel
            // without a province, or of the other kind than this one, costs 200, which makes it a
            // last resort; the rest pay their terrain, where a raw cost of 1500 gives 1.5.
            if (landToSea && q && q->IsSea()) stepCost = 0.01f;
            else if (!q || q->IsLand() != m_land) stepCost = 200.0f;
            else stepCost = static_cast<float>(terrain->GetMovementCost().GetRaw()) / 1000.0f;
            // Set before the test for negative costs, so the goal can be entered whatever its
            // terrain.
            if (x == goal.x && y == goal.y) stepCost = 0.0f;
            if (stepCost < 0.0f) {
                visited.MarkVisited(x, y);
                continue;
            }
            const float dx = static_cast<float>(x - goal.x);
            const float dy = static_cast<float>(y - goal.y);
            // The distance to the goal is added at every step and stays in the running cost, so
            // key and cost are equal. For a pixel 3 columns and 4 rows from the goal the distance
            // is 5, and a terrain cost of 1 makes the step add 1 + 7.5 = 8.5.
            const float cost = node->cost + stepCost + 1.5f * std::sqrt(dx * dx + dy * dy);
            nodes.push_back({x, y, cost, cost, node});
            open.Push(&nodes.back());
            // Marked when pushed, not when popped, so each pixel enters the heap at most once and
            // keeps its first parent.
            visited.MarkVisited(x, y);
        }
    }
    open.Clear();
    // The next search on this scratch would take leftover marks for pixels already tried. The
    // early return above needs no reset, as nothing is marked by then.
    visited.Reset();
}

void CMap::BuildNeighbourPaths() {
    // The loading screen's "CALC_PATHS" notice belongs to the renderer; a
    // headless build has nothing to draw.
    //
    // The path caches are read here; the provinces without one search on the
    // workers, each into its own slot; the slots are then taken in id order,
    // so the log lines, the cache files and the paths are those one thread
    // makes province after province.
    std::vector<int32_t> searched;
    std::vector<uint8_t> misfit;
    for (int32_t id = 1; id < m_maxProvinces; ++id) {
        CProvinceTemplate& t = *m_templates[static_cast<size_t>(id)];
        if (!m_cachesStale && t.ReadNeighbourPaths()) continue;
        std::error_code error;
        searched.push_back(id);
        // A file that exists but could not be used is reported later; a missing one is not. The
        // error_code form keeps a failed check from throwing.
        misfit.push_back(!m_cachesStale && std::filesystem::exists(ResolvePath(t.GetPathCachePath()), error));
    }

    std::vector<SNeighbourSearch> results(searched.size());
    const int32_t workers = GetMapWorkersFor(static_cast<int64_t>(searched.size()));
    // One scratch per worker and one result slot per job, all sized before the jobs start, so no
    // two jobs write to the same slot and no lock is needed.
    std::vector<CPixelPathSearch> scratch(static_cast<size_t>(workers), CPixelPathSearch(m_width, m_height));
    RunMapJobs(workers, static_cast<int64_t>(searched.size()), [&](int32_t worker, int64_t job) {
        const CProvinceTemplate& t = *m_templates[static_cast<size_t>(searched[static_cast<size_t>(job)])];
        t.SearchNeighbourPaths(scratch[static_cast<size_t>(worker)], results[static_cast<size_t>(job)]);
    });

    std::set<std::pair<int32_t, int32_t>> reported;
    for (size_t k = 0; k < searched.size(); ++k) {
        CProvinceTemplate& t = *m_templates[static_cast<size_t>(searched[k])];
        SNeighbourSearch& result = results[k];
        if (misfit[k]) {
            LogLine(LOG_ERROR, "provincetemplate", 150) << "The path cache " << t.GetPathCachePath()
                                                        << " does not fit province " << t.GetId()
                                                        << "; its paths are searched again\n";
        }
        for (const SPixel& p : result.missingTerrain) {
            if (reported.insert({p.y, p.x}).second)
                LogLine(LOG_ERROR, "provincetemplate", 220)
                    << "WARNING: Pixel without terrain found at " << p.x << " " << p.y << "\n";
        }
        g_pixelSearches += result.searches;
        t.SetNeighbourPaths(std::move(result.paths));
    }
    // Runs for the cached provinces too, since their files hold neither costs nor river crossings.
    // It has to follow the loop above, which puts the searched paths in place.
    for (int32_t id = 1; id < m_maxProvinces; ++id) m_templates[static_cast<size_t>(id)]->UpdateNeighbourPaths();
    // The route searches' graph is taken now, before the naval distances
    // search on several threads at once.
    GetSearchGraph();
}

void CProvinceTemplate::UpdateNeighbourPaths() {
    const CMap* map = m_map ? m_map : GetMap();
    if (!map) return;
    for (size_t i = 0; i < m_neighborPaths.size() && i < m_neighbors.size(); ++i) {
        SNeighborPath& path = m_neighborPaths[i];
        // The plain sum of terrain costs, without the search's 200 charges and distance terms:
        // three points of raw cost 1000 give 3000, that is 3.0.
        CFixedPoint cost(0);
        for (const SPixel& p : path.points) {
            const CTerrain* terrain = map->GetTerrainAt(p.x, p.y);
            if (terrain) cost += terrain->GetMovementCost();
            // A river's pixel in the water is its mouth: no river between two lands.
            if (terrain && terrain->IsWater()) continue;
            // A value below 254 outside this province turns a land neighbour into a river one. The
            // kind is not set back here, and a record already changed fails the last test, so
            // further river pixels alter nothing.
            if (map->GetRiverValue(p.x, p.y) < 254 && map->GetProvinceTemplateAt(p.x, p.y) != this &&
                m_neighbors[i].kind == NEIGHBOR_LAND) {
                m_neighbors[i].kind = NEIGHBOR_RIVER;
            }
        }
        path.cost = cost;
    }
    NoteSearchChange();
}
