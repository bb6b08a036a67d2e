#pragma once
// The pixel paths between a province and each of its neighbours (what units
// follow on the map from one province to the next), their movement costs and
// their per-province cache file "<map folder>/cache/<id>-paths.bin": for every
// neighbour record in order an int32 count n, then n points as int32 x, y; no
// header, little-endian.
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "core/FixedPoint.h"
#include "map/MapTypes.h"

// One neighbour's path: from this province's start point to the neighbour's
// goal point, both included, and its movement cost (the terrain costs of its
// points summed).
struct SNeighborPath {
    std::vector<SPixel> points;
    CFixedPoint cost = CFixedPoint(0);
};

// The scratch of the pixel search, shared by the provinces one worker
// searches: one visited byte per map pixel and the list of the bytes a search
// set, so that only those are cleared before the next search (clearing the
// whole buffer per neighbour would cost the full map's size every time).
class CPixelPathSearch {
public:
    // The buffer is allocated by the first search, so a start that only reads
    // the caches never pays for it.
    CPixelPathSearch(int32_t width, int32_t height);

    void Allocate();
    bool IsVisited(int32_t x, int32_t y) const { return m_visited[Index(x, y)] != 0; }
    void MarkVisited(int32_t x, int32_t y);
    // Clears exactly the bytes marked since the last reset.
    void Reset();
    int32_t GetWidth() const { return m_width; }
    int32_t GetHeight() const { return m_height; }
    // How many bytes the last reset cleared (tests).
    size_t GetLastResetCount() const { return m_lastResetCount; }
    // True when every byte is clear (tests).
    bool IsClear() const;
    // Notes a pixel without terrain the first time one province's searches
    // meet it; the map logs each such pixel once per build.
    void NoteMissingTerrain(int32_t x, int32_t y);
    // The pixels noted since the last call, in the order met.
    std::vector<SPixel> TakeMissingTerrain();

private:
    size_t Index(int32_t x, int32_t y) const {
        return static_cast<size_t>(y) * static_cast<size_t>(m_width) + static_cast<size_t>(x);
    }

    int32_t m_width;
    int32_t m_height;
    std::vector<uint8_t> m_visited;
    std::vector<size_t> m_touched;
    std::set<size_t> m_noted;
    std::vector<SPixel> m_missingTerrain;
    size_t m_lastResetCount = 0;
};

// What the searches of one province's neighbour paths give: a path per
// neighbour record, the pixels without terrain they met (to be logged) and
// how many searches ran.
struct SNeighbourSearch {
    std::vector<SNeighborPath> paths;
    std::vector<SPixel> missingTerrain;
    int64_t searches = 0;
};

// Pixel searches run by this process (tests and benchmarks count them).
int64_t GetPixelPathSearchCount();

// Reads a path cache file for the given neighbour count, checking that every
// count and point fits the map and that the file ends with the last path;
// false (paths untouched) when the file is missing or does not fit.
bool ReadPathCacheFile(const std::string& path, int32_t neighbourCount, int32_t width, int32_t height,
                       std::vector<SNeighborPath>& paths);
// The bytes of a path cache file for these paths.
std::vector<uint8_t> EncodePathCache(const std::vector<SNeighborPath>& paths);
