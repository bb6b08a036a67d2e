#pragma once
// The map's cache files and the terrain mesh cache.
//
// Every cache lies in the folder "cache" of one map folder: the game's map
// folder, or the mod's when the mod replaces or extends the map folder (so a
// mod never mixes its own caches with the game's): "time" (the time stamp),
// "map.bin" (the terrain mesh cache), "navaldist.bin" and one
// "<id>-paths.bin" per province.
//
// The caches are stale when "time" or any of the eight source files
// ("default.map" and the files of positions, terrain_definition, provinces,
// terrain, definitions, adjacencies and terrain_topology) cannot be read, or
// when a source file was modified after "time". Rivers, continents and
// regions are no source files of the rule.
//
// CMapCache holds the vertex heights and normals, the water bits, the river
// points and the per-cell diagonal flags from which the terrain is built;
// map.bin: "MAP_CACHE" + three zero bytes, int32 2, int32 4, int32 S1, S1
// bytes of heights, int32 S2, S2 bytes of normals, int32 n, n river points,
// (W + 1) x (H + 1) flag bytes, uint64 hash of every byte before it; S1 =
// (W + 1)(H + 1) x 4, S2 = (W + 1)(H + 1) x 12; all little-endian.
//
// A start whose caches are fresh and whose river bitmap is no newer than
// "time" reads map.bin back instead of building it; a file of another
// version or size, with a count or point that does not fit the map, or
// whose hash differs from its bytes is never trusted: the tables are built
// and the file written anew. The water bits are not in the file and are
// always built; the normals are computed from the heights when asked for.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "map/MapTypes.h"

class CMap;

// The cache folder of a map: mapFolder + "/cache" when the map was given its
// own folder; else that of the map data folder of the active mod (mode 1 or
// 2) or of the game.
std::string GetMapCacheFolder(const std::string& mapFolder);

// The staleness rule over resolved paths; modification times are compared at
// full resolution.
bool AreCacheFilesStale(const std::vector<std::string>& sources, const std::string& timePath);

// Writes one cache file (its folders are created). A failure is reported
// through the map, which logs only the first failure of its build, and false
// is answered; the game goes on with the tables in memory.
bool WriteMapCacheFile(const CMap& map, const std::string& path, const void* data, size_t size);
// The same for a file whose bytes are made while it is written: produce hands
// them to the sink in order.
using SCacheSink = std::function<void(const void* data, size_t size)>;
bool WriteMapCacheFile(const CMap& map, const std::string& path, const std::function<void(const SCacheSink&)>& produce);

class CMapCache {
public:
    // Sizes from the map's province bitmap, makes itself the program's map
    // cache, and reads map.bin back when it is current and sound; else builds
    // every table and writes map.bin.
    explicit CMapCache(CMap& map);
    ~CMapCache();
    CMapCache(const CMapCache&) = delete;
    CMapCache& operator=(const CMapCache&) = delete;

    void Build();
    // Reads the tables of map.bin (and builds the water bits); false, with
    // the reason, when the file is missing or does not fit this map, which
    // then leaves the tables to a build.
    bool Read(std::string& problem);
    // True when the constructor took the tables from map.bin.
    bool WasRead() const { return m_read; }
    // False when map.bin could not be written (reported through the map).
    bool Write();
    // Frees the normals and the river points once the world exists.
    void ReleaseBuildData();

    int32_t GetWidth() const { return m_width; }
    int32_t GetHeight() const { return m_height; }
    const std::string& GetPath() const { return m_path; }
    // Interpolated terrain height; a position off the map takes the nearest
    // cell, one that is not a number 0.
    float GetHeight(float x, float y) const;
    float GetVertexHeight(int32_t i, int32_t j) const { return m_heights[VertexIndex(i, j)]; }
    // Vertex normal (x, y, z); no bounds check. The normals are computed from
    // the heights when first asked for (map.bin is written a band of rows at
    // a time, so a start without 3D world never holds them all); (0, 1, 0)
    // once they are released.
    const glm::vec3& GetNormal(int32_t i, int32_t j) const;
    bool HasNormals() const { return !m_normalsReleased; }
    // True when the pixel's terrain is water (false outside the map).
    bool IsWaterPixel(int32_t x, int32_t y) const;
    uint8_t GetDiagonalFlags(int32_t x, int32_t y) const { return m_diagonalFlags[VertexIndex(x, y)]; }
    // Corner (i, j) of the grid with its height and normal, and the diagonal
    // flags of pixel (i, j), as the map wraps: column -1 is column W - 1 (the
    // map's west edge is its east edge), row -1 is row 0; columns beyond W
    // and rows beyond H are the last ones. The pixels of column 0 and row 0
    // reach their corners at -1 so.
    struct SCorner {
        float height = 0.0f;
        glm::vec3 normal{0.0f, 1.0f, 0.0f};
        uint8_t flags = 0;
    };
    SCorner GetWrappedCorner(int32_t i, int32_t j) const;
    const std::vector<SPixel>& GetRiverPoints() const { return m_riverPoints; }
    // The bytes of map.bin.
    std::vector<uint8_t> Encode() const;

private:
    size_t VertexIndex(int32_t i, int32_t j) const {
        return static_cast<size_t>(j) * static_cast<size_t>(m_width + 1) + static_cast<size_t>(i);
    }
    void BuildWaterBits();
    void BuildHeights();
    void BuildRiverPoints();
    void BuildDiagonalFlags();
    // The vertex normals of the vertex rows begin .. end - 1, row by row.
    void ComputeNormalRows(int32_t begin, int32_t end, glm::vec3* out) const;
    void ComputeNormals() const;
    // The bytes of map.bin, in order, the hash last.
    void Produce(const SCacheSink& sink) const;
    void ProduceTables(const SCacheSink& sink) const;

    int32_t m_width = 0;
    int32_t m_height = 0;
    CMap* m_map;
    std::vector<float> m_heights;
    mutable std::vector<glm::vec3> m_normals;
    bool m_normalsReleased = false;
    std::vector<uint32_t> m_waterBits;
    size_t m_waterBitCount = 0;
    std::vector<uint8_t> m_diagonalFlags;
    std::vector<SPixel> m_riverPoints;
    int32_t m_vertexColumns = 0;
    int32_t m_vertexRows = 0;
    std::string m_path;
    bool m_read = false;
};

// The program's map cache: the last one constructed, null once it is gone.
CMapCache* GetMapCache();
