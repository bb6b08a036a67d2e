// The map's cache folder, the staleness rule, the time stamp, the writing of
// cache files, and the terrain mesh cache with its file map.bin.
#include "map/MapCache.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "core/DiscFile.h"
#include "core/Exception.h"
#include "core/LargePages.h"
#include "core/LittleEndian.h"
#include "core/Path.h"
#include "map/Map.h"
#include "map/MapFiles.h"
#include "map/MapWorkers.h"
#include "map/ProvinceTemplate.h"
#include "map/Terrain.h"
#include "rules/DataFolders.h"
#include "settings/Version.h"
#include "system/Log.h"
#include "system/System.h"

namespace {

CMapCache* g_mapCache = nullptr;

}  // namespace

// ------------------------------------------------------------- cache folder

std::string GetMapCacheFolder(const std::string& mapFolder) {
    if (!mapFolder.empty()) return mapFolder + "/cache";
    const CDirectorySettings* folders = GetDirectorySettings();
    if (!folders) return "map/cache";
    const int32_t map = CDirectorySettings::FOLDER_MAP;
    std::string base = folders->GetFolderMode(map) != CDirectorySettings::MODE_UNTOUCHED ? folders->GetModFolderPath(map)
                                                                                         : folders->GetFolderName(map);
    std::replace(base.begin(), base.end(), '\\', '/');
    return base + "/cache";
}

bool AreCacheFilesStale(const std::vector<std::string>& sources, const std::string& timePath) {
    int64_t stamp = 0;
    if (!ReadModificationTime(timePath, stamp)) return true;
    for (const std::string& source : sources) {
        int64_t modified = 0;
        if (!ReadModificationTime(source, modified)) return true;
        if (modified > stamp) return true;
    }
    return false;
}

bool WriteMapCacheFile(const CMap& map, const std::string& path, const void* data, size_t size) {
    return WriteMapCacheFile(map, path, [data, size](const SCacheSink& sink) { sink(data, size); });
}

namespace {

// Writes a cache file straight into its folder, as the folder's resolved
// path and the file's own name: a cold start writes thousands of new files
// into one folder, and resolving each new name on its own lists that folder
// every time (and the folder has changed since the last listing). False,
// with nothing left behind, when the folder is missing or a write fails:
// the regular write then makes (or reports) the file.
bool WriteStraightIntoFolder(const std::string& path, const std::function<void(const SCacheSink&)>& produce) {
    const size_t cut = path.find_last_of("\\/");
    if (cut == std::string::npos || cut + 1 == path.size()) return false;
    const std::string folder = ResolvePath(path.substr(0, cut));
    struct stat status {};
    if (::stat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) return false;
    const std::string direct = folder + "/" + path.substr(cut + 1);
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(direct.c_str(), "wb"), std::fclose);
    if (!file) return false;
    bool good = true;
    produce([&](const void* data, size_t size) {
        if (good && size) good = std::fwrite(data, 1, size, file.get()) == size;
    });
    good = std::fflush(file.get()) == 0 && good;
    good = std::fclose(file.release()) == 0 && good;
    if (!good) std::remove(direct.c_str());
    return good;
}

}  // namespace

bool WriteMapCacheFile(const CMap& map, const std::string& path, const std::function<void(const SCacheSink&)>& produce) {
    if (WriteStraightIntoFolder(path, produce)) return true;
    bool opened = false;
    try {
        CDiscFile file(path, CFile::KIND_BINARY, true);
        opened = true;
        produce([&file](const void* data, size_t size) {
            constexpr size_t kChunk = size_t(1) << 24;
            const auto* bytes = static_cast<const uint8_t*>(data);
            for (size_t done = 0; done < size;) {
                const size_t part = std::min(kChunk, size - done);
                file.WriteData(bytes + done, static_cast<int32_t>(part));
                done += part;
            }
        });
        if (!file.Flush()) throw CFileException(__LINE__, "mapcache", "Error while writing data: " + path);
        return true;
    } catch (const CFileException& e) {
        // A half-written cache must not be taken for a good one next time.
        if (opened) { std::error_code ignored; std::filesystem::remove(ResolvePath(path), ignored); }
        map.ReportCacheWriteFailure(e.GetDescription());
        return false;
    }
}

// ------------------------------------------------------ map: rule and stamp

std::vector<std::string> CMap::GetCacheSourcePaths() const {
    return {m_defaultMapPath, m_positionsPath,  m_terrainDefinitionPath, m_provincesPath,
            m_terrainPath,    m_definitionsPath, m_adjacenciesPath,      m_topologyPath};
}

bool CMap::CheckCachesStale() const { return AreCacheFilesStale(GetCacheSourcePaths(), m_cacheTimePath); }

bool CMap::IsTerrainCacheCurrent() const {
    return !m_cachesStale && !AreCacheFilesStale({m_riversPath}, m_cacheTimePath);
}

void CMap::ReportCacheWriteFailure(const std::string& description) const {
    if (m_cacheWriteFailed) return;
    m_cacheWriteFailed = true;
    LogLine(LOG_ERROR, "map", 2100) << "File exception:\n" << description << "\n";
}

void CMap::WriteCacheTimeStamp() {
    if (m_cacheWriteFailed) {
        // Some cache of this build is missing or old: no time stamp may call
        // the caches fresh at the next start.
        std::error_code ignored;
        std::filesystem::remove(ResolvePath(m_cacheTimePath), ignored);
        return;
    }
    CVersion version("Cache Version");
    version.SetData(0);
    for (const std::string* path : {&m_positionsPath, &m_provincesPath, &m_terrainPath, &m_definitionsPath,
                                    &m_adjacenciesPath, &m_terrainDefinitionPath, &m_riversPath, &m_continentPath,
                                    &m_regionPath}) {
        version.AddFile(*path);
    }
    uint8_t bytes[4];
    WriteLittleU32(bytes, static_cast<uint32_t>(version.GetData()));
    WriteMapCacheFile(*this, m_cacheTimePath, bytes, sizeof bytes);
}

// ----------------------------------------------------------- the mesh cache

CMapCache* GetMapCache() { return g_mapCache; }

CMapCache::CMapCache(CMap& map) : m_width(map.GetWidth()), m_height(map.GetHeight()), m_map(&map) {
    m_path = map.GetCacheFolder() + "/map.bin";
    g_mapCache = this;
    if (map.IsTerrainCacheCurrent()) {
        std::string problem;
        m_read = Read(problem);
        if (!m_read && !problem.empty()) {
            LogLine(LOG_ERROR, "map", 2120) << "The terrain cache " << m_path << " " << problem
                                            << "; it is built again\n";
        }
    }
    if (m_read) return;
    Build();
    Write();
}

CMapCache::~CMapCache() {
    if (g_mapCache == this) g_mapCache = nullptr;
}

void CMapCache::Build() {
    m_vertexColumns = m_width + 1;
    m_vertexRows = m_height + 1;
    m_normals.clear();
    m_normalsReleased = false;
    BuildWaterBits();
    BuildHeights();
    BuildRiverPoints();
    BuildDiagonalFlags();
}

namespace {

// Rows of a table split into bands for the workers: a band is long enough to
// be worth a job, and there are enough bands to keep every worker busy.
struct SBands {
    int32_t first = 0;  // the first row of the table
    int32_t end = 0;    // one past the last
    int32_t size = 1;   // rows per band

    SBands(int32_t first, int32_t end, int32_t workers) : first(first), end(end) {
        const int32_t rows = std::max(0, end - first);
        size = std::max(16, rows / std::max(1, workers * 8) + 1);
    }
    int64_t GetCount() const { return end > first ? (end - first + size - 1) / size : 0; }
    int32_t Begin(int64_t band) const { return first + static_cast<int32_t>(band) * size; }
    int32_t End(int64_t band) const { return std::min(end, Begin(band) + size); }
};

// Runs rows(begin, end) over the bands of the rows first .. end - 1, on the
// map's workers.
void RunRowBands(int32_t first, int32_t end, const std::function<void(int32_t, int32_t)>& rows) {
    const SBands bands(first, end, GetMapWorkerCount());
    RunMapJobs(GetMapWorkersFor(bands.GetCount()), bands.GetCount(),
               [&](int32_t, int64_t band) { rows(bands.Begin(band), bands.End(band)); });
}

}  // namespace

void CMapCache::BuildWaterBits() {
    m_waterBitCount = static_cast<size_t>(m_width) * static_cast<size_t>(m_height);
    m_waterBits.assign((m_waterBitCount + 31) / 32, 0);
    // In runs of whole words, so that no two workers share one.
    constexpr size_t kWordsPerJob = 4096;
    const int64_t jobs = static_cast<int64_t>((m_waterBits.size() + kWordsPerJob - 1) / kWordsPerJob);
    RunMapJobs(GetMapWorkersFor(jobs), jobs, [&](int32_t, int64_t job) {
        const size_t first = static_cast<size_t>(job) * kWordsPerJob * 32;
        const size_t end = std::min(m_waterBitCount, first + kWordsPerJob * 32);
        int32_t x = static_cast<int32_t>(first % static_cast<size_t>(m_width));
        int32_t y = static_cast<int32_t>(first / static_cast<size_t>(m_width));
        for (size_t bit = first; bit < end; ++bit) {
            const CTerrain* terrain = m_map->GetTerrainAt(x, y);
            if (terrain && terrain->IsWater()) m_waterBits[bit / 32] |= uint32_t(1) << (bit % 32);
            if (++x == m_width) {
                x = 0;
                ++y;
            }
        }
    });
}

bool CMapCache::IsWaterPixel(int32_t x, int32_t y) const {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return false;
    const size_t bit = static_cast<size_t>(y) * static_cast<size_t>(m_width) + static_cast<size_t>(x);
    return (m_waterBits[bit / 32] >> (bit % 32)) & 1;
}

namespace {

// One row of pixels as the vertex heights read it: each pixel's height and
// whether it counts towards an inner vertex (it has no terrain type, or one
// whose first colour index is not 255). A row below the map counts nowhere.
struct SHeightRow {
    std::vector<float> height;
    std::vector<uint8_t> counts;

    void Fill(const CMap& map, int32_t y, int32_t width, int32_t height) {
        this->height.resize(static_cast<size_t>(width));
        counts.assign(static_cast<size_t>(width), 0);
        if (y >= height) return;
        for (int32_t x = 0; x < width; ++x) {
            this->height[static_cast<size_t>(x)] = map.GetPixelHeight(x, y);
            const CTerrain* terrain = map.GetTerrainAt(x, y);
            counts[static_cast<size_t>(x)] =
                !(terrain && !terrain->GetColors().empty() && terrain->GetColors().front() == 255);
        }
    }
};

}  // namespace

void CMapCache::BuildHeights() {
    const int32_t W = m_width;
    const int32_t H = m_height;
    m_heights.assign(static_cast<size_t>(W + 1) * static_cast<size_t>(H + 1), 0.0f);
    if (W <= 0 || H <= 0) return;
    auto h = [this](int32_t x, int32_t y) { return m_map->GetPixelHeight(x, y); };
    auto V = [this](int32_t i, int32_t j) -> float& { return m_heights[VertexIndex(i, j)]; };

    V(0, 0) = h(0, 0);
    V(W, 0) = h(W - 1, 0);
    V(0, H) = h(0, H - 1);
    V(W, H) = h(W - 1, H - 1);
    for (int32_t i = 1; i <= W - 1; ++i) {
        V(i, 0) = (h(i - 1, 0) + h(i, 0)) * 0.5f;
        V(i, H) = (h(i - 1, H - 1) + h(i, H - 1)) * 0.5f;
    }
    // The inner rule, run up to column W - 1 and row H - 1 as well so that
    // every vertex has a defined height: a pixel east of the last column is
    // the first pixel of the row (the map wraps), a pixel below the last row
    // does not count. Vertex row j reads the pixel rows j - 1, j and j + 1,
    // kept three at a time by each band of rows.
    RunRowBands(1, H, [&](int32_t begin, int32_t end) {
        SHeightRow rows[3];
        rows[(begin - 1) % 3].Fill(*m_map, begin - 1, W, H);
        rows[begin % 3].Fill(*m_map, begin, W, H);
        for (int32_t j = begin; j < end; ++j) {
            rows[(j + 1) % 3].Fill(*m_map, j + 1, W, H);
            const SHeightRow& above = rows[(j - 1) % 3];
            const SHeightRow& row = rows[j % 3];
            const SHeightRow& below = rows[(j + 1) % 3];
            V(0, j) = row.height[0];
            V(W, j) = row.height[0];
            for (int32_t i = 1; i <= W - 1; ++i) {
                const int32_t east = i + 1 < W ? i + 1 : i + 1 - W;
                float sum = 0.0f;
                int32_t n = 0;
                auto add = [&sum, &n](const SHeightRow& r, int32_t x) {
                    if (!r.counts[static_cast<size_t>(x)]) return;
                    sum += r.height[static_cast<size_t>(x)];
                    ++n;
                };
                add(row, east);
                add(below, i);
                add(below, east);
                if (sum < 0.1f && row.height[static_cast<size_t>(i - 1)] == 0.0f &&
                    above.height[static_cast<size_t>(i)] == 0.0f) {
                    n = 0;
                }
                add(row, i);
                V(i, j) = n != 0 ? sum / static_cast<float>(n) : sum;
            }
        }
    });
}

namespace {

// (x, y, z) / its length; (0, 1, 0) for length 0.
void Normalise(float x, float y, float z, float* out) {
    const float length = std::sqrt(x * x + y * y + z * z);
    if (length == 0.0f) {
        out[0] = 0.0f;
        out[1] = 1.0f;
        out[2] = 0.0f;
        return;
    }
    out[0] = x / length;
    out[1] = y / length;
    out[2] = z / length;
}

// The face normals F(a, b), 0 <= a <= W + 1, of one face row b (0 .. H + 1):
// up on the border, else from the three vertex heights of the face, as three
// arrays of components.
struct SFaceRow {
    std::vector<float> x, y, z;

    void Fill(const std::vector<float>& heights, int32_t W, int32_t H, int32_t b) {
        const size_t columns = static_cast<size_t>(W + 2);
        x.assign(columns, 0.0f);
        y.assign(columns, 1.0f);
        z.assign(columns, 0.0f);
        if (b == 0 || b == H + 1) return;
        const size_t stride = static_cast<size_t>(W + 1);
        const float* upper = heights.data() + static_cast<size_t>(b - 1) * stride;
        const float* lower = heights.data() + static_cast<size_t>(b) * stride;
        for (int32_t a = 1; a <= W; ++a) {
            const float p = upper[a - 1];
            const float q = lower[a - 1];
            const float r = lower[a];
            float f[3];
            Normalise(q - r, 1.0f, p - q, f);
            x[static_cast<size_t>(a)] = f[0];
            y[static_cast<size_t>(a)] = f[1];
            z[static_cast<size_t>(a)] = f[2];
        }
    }
};

}  // namespace

void CMapCache::ComputeNormalRows(int32_t begin, int32_t end, glm::vec3* out) const {
    const int32_t W = m_width;
    const int32_t H = m_height;
    if (W <= 0 || H <= 0) {
        for (int32_t j = begin; j < end; ++j)
            for (int32_t i = 0; i <= W; ++i) *out++ = glm::vec3(0.0f, 1.0f, 0.0f);
        return;
    }
    // The normalised sum of the face normals around the vertex that exist,
    // added from the upper left row by row: F(a, b) with j - 1 <= b <= j + 1
    // and i - 1 <= a <= i + 1 (vertex row 0 has no face row above it, vertex
    // column 0 no face column to its left).
    SFaceRow faces[3];
    if (begin >= 1) faces[(begin - 1) % 3].Fill(m_heights, W, H, begin - 1);
    faces[begin % 3].Fill(m_heights, W, H, begin);
    for (int32_t j = begin; j < end; ++j, out += W + 1) {
        faces[(j + 1) % 3].Fill(m_heights, W, H, j + 1);
        const SFaceRow& middle = faces[j % 3];
        const SFaceRow& below = faces[(j + 1) % 3];
        float* n = &out[0].x;
        if (j == 0) {
            for (int32_t i = 0; i <= W; ++i) {
                const size_t a = static_cast<size_t>(i);
                const size_t left = i > 0 ? a - 1 : a;
                float x = 0.0f, y = 0.0f, z = 0.0f;
                for (const SFaceRow* row : {&middle, &below}) {
                    for (size_t c = left; c <= a + 1; ++c) {
                        x = x + row->x[c];
                        y = y + row->y[c];
                        z = z + row->z[c];
                    }
                }
                Normalise(x, y, z, n + 3 * a);
            }
            continue;
        }
        const SFaceRow& above = faces[(j - 1) % 3];
        {
            float x = 0.0f, y = 0.0f, z = 0.0f;
            for (const SFaceRow* row : {&above, &middle, &below}) {
                x = x + row->x[0] + row->x[1];
                y = y + row->y[0] + row->y[1];
                z = z + row->z[0] + row->z[1];
            }
            Normalise(x, y, z, n);
        }
        const float* ax = above.x.data();
        const float* ay = above.y.data();
        const float* az = above.z.data();
        const float* mx = middle.x.data();
        const float* my = middle.y.data();
        const float* mz = middle.z.data();
        const float* bx = below.x.data();
        const float* by = below.y.data();
        const float* bz = below.z.data();
        for (int32_t i = 1; i <= W; ++i) {
            const float x = 0.0f + ax[i - 1] + ax[i] + ax[i + 1] + mx[i - 1] + mx[i] + mx[i + 1] +
                              bx[i - 1] + bx[i] + bx[i + 1];
            const float y = 0.0f + ay[i - 1] + ay[i] + ay[i + 1] + my[i - 1] + my[i] + my[i + 1] +
                              by[i - 1] + by[i] + by[i + 1];
            const float z = 0.0f + az[i - 1] + az[i] + az[i + 1] + mz[i - 1] + mz[i] + mz[i + 1] +
                              bz[i - 1] + bz[i] + bz[i + 1];
            Normalise(x, y, z, n + 3 * static_cast<size_t>(i));
        }
    }
}

void CMapCache::ComputeNormals() const {
    const size_t columns = static_cast<size_t>(m_width + 1);
    m_normals.resize(columns * static_cast<size_t>(m_height + 1));
    RunRowBands(0, m_height + 1, [&](int32_t begin, int32_t end) {
        ComputeNormalRows(begin, end, m_normals.data() + static_cast<size_t>(begin) * columns);
    });
}

CMapCache::SCorner CMapCache::GetWrappedCorner(int32_t i, int32_t j) const {
    if (i < 0) i += m_width;
    i = std::clamp(i, 0, m_width);
    j = std::clamp(j, 0, m_height);
    SCorner corner;
    if (m_heights.empty()) return corner;
    corner.height = GetVertexHeight(i, j);
    corner.normal = GetNormal(i, j);
    corner.flags = GetDiagonalFlags(i, j);
    return corner;
}

const glm::vec3& CMapCache::GetNormal(int32_t i, int32_t j) const {
    static const glm::vec3 kUp(0.0f, 1.0f, 0.0f);
    if (m_normalsReleased) return kUp;
    if (m_normals.empty()) ComputeNormals();
    return m_normals[VertexIndex(i, j)];
}

void CMapCache::BuildRiverPoints() {
    // Each band of rows lists its own points; the lists are joined in order.
    const SBands bands(0, m_height, GetMapWorkerCount());
    std::vector<std::vector<SPixel>> found(static_cast<size_t>(bands.GetCount()));
    RunMapJobs(GetMapWorkersFor(bands.GetCount()), bands.GetCount(), [&](int32_t, int64_t band) {
        std::vector<SPixel>& points = found[static_cast<size_t>(band)];
        for (int32_t y = bands.Begin(band); y < bands.End(band); ++y) {
            for (int32_t x = 0; x < m_width; ++x) {
                if (m_map->GetRiverValue(x, y) == 0) points.push_back({x, y});
            }
        }
    });
    m_riverPoints.clear();
    for (const std::vector<SPixel>& points : found) {
        m_riverPoints.insert(m_riverPoints.end(), points.begin(), points.end());
    }
}

namespace {

// The province ids of one pixel row (-1 for black and white pixels) from the
// map's grid, which already holds the colour lookup of every pixel.
void FillIdRow(const CMap& map, int32_t y, int32_t width, std::vector<int32_t>& ids) {
    ids.resize(static_cast<size_t>(width));
    for (int32_t x = 0; x < width; ++x) {
        const CProvinceTemplate* t = map.GetProvinceTemplateAt(x, y);
        ids[static_cast<size_t>(x)] = t ? t->GetId() : -1;
    }
}

}  // namespace

void CMapCache::BuildDiagonalFlags() {
    const int32_t W = m_width;
    const int32_t H = m_height;
    m_diagonalFlags.assign(static_cast<size_t>(W + 1) * static_cast<size_t>(H + 1), 0);
    if (W < 3 || H < 3) return;
    auto sea = [this](int32_t province) { return province >= 0 && m_map->IsSeaProvince(province); };
    auto D = [this](int32_t x, int32_t y) -> uint8_t& { return m_diagonalFlags[VertexIndex(x, y)]; };

    // Both passes change only the cells of the row they are on, so the rows
    // are independent within a pass.
    RunRowBands(1, H - 1, [&](int32_t begin, int32_t end) {
        std::vector<int32_t> rows[2];
        FillIdRow(*m_map, begin - 1, W, rows[(begin - 1) % 2]);
        for (int32_t y = begin; y < end; ++y) {
            FillIdRow(*m_map, y, W, rows[y % 2]);
            const int32_t* up = rows[(y - 1) % 2].data();
            const int32_t* id = rows[y % 2].data();
            for (int32_t x = 1; x <= W - 2; ++x) {
                const int32_t U = up[x];
                if (U <= 0) continue;
                const int32_t C = id[x], L = id[x - 1], UL = up[x - 1], UR = up[x + 1], R = id[x + 1];
                if (C != L && L == UL && UL == U && sea(C) == sea(U)) {
                    D(x, y) = static_cast<uint8_t>((D(x, y) & 0xF0) | 2);
                    D(x - 1, y) |= 0x20;
                }
                if (C != U && U == UR && UR == R && sea(C) == sea(U)) {
                    D(x, y) = static_cast<uint8_t>((D(x, y) & 0xF0) | 8);
                    D(x + 1, y) |= 0x10;
                }
            }
        }
    });
    // The second pass reads the row below as the first pass left it: it never
    // changes the bits it reads there (0x0A), but the row may be another
    // band's, so a band reads that row's flags from a copy.
    const SBands bands(1, H - 1, GetMapWorkerCount());
    std::vector<std::vector<uint8_t>> next(static_cast<size_t>(bands.GetCount()));
    for (int64_t band = 0; band < bands.GetCount(); ++band) {
        const uint8_t* row = &D(0, bands.End(band));
        next[static_cast<size_t>(band)].assign(row, row + W + 1);
    }
    RunMapJobs(GetMapWorkersFor(bands.GetCount()), bands.GetCount(), [&](int32_t, int64_t band) {
        const int32_t begin = bands.Begin(band);
        const int32_t end = bands.End(band);
        std::vector<int32_t> rows[3];
        FillIdRow(*m_map, begin - 1, W, rows[(begin - 1) % 3]);
        FillIdRow(*m_map, begin, W, rows[begin % 3]);
        for (int32_t y = begin; y < end; ++y) {
            FillIdRow(*m_map, y + 1, W, rows[(y + 1) % 3]);
            const int32_t* up = rows[(y - 1) % 3].data();
            const int32_t* id = rows[y % 3].data();
            const int32_t* down = rows[(y + 1) % 3].data();
            const uint8_t* below = y + 1 < end ? &D(0, y + 1) : next[static_cast<size_t>(band)].data();
            for (int32_t x = 1; x <= W - 2; ++x) {
                const int32_t C = id[x];
                if (C <= 0 || sea(C)) continue;
                const int32_t L = id[x - 1], U = up[x], R = id[x + 1];
                const int32_t DL = down[x - 1], Dn = down[x], DR = down[x + 1];
                if ((D(x, y) & 0x0F) == 0 && C != L && L == DL && DL == Dn && L > 0 && !sea(L) && C == U && C == R &&
                    (below[x] & 0x0A) == 0 && (D(x - 1, y) & 0x0A) == 0) {
                    D(x, y) = static_cast<uint8_t>((D(x, y) & 0xF0) | 4);
                    D(x - 1, y) |= 0x20;
                }
                if ((D(x, y) & 0x0F) == 0 && C != R && R == DR && DR == Dn && R > 0 && !sea(R) && C == U && C == L &&
                    (below[x] & 0x0A) == 0 && (D(x + 1, y) & 0x0A) == 0) {
                    D(x, y) = static_cast<uint8_t>((D(x, y) & 0xF0) | 1);
                    D(x + 1, y) |= 0x10;
                }
            }
        }
    });
}

float CMapCache::GetHeight(float x, float y) const {
    if (m_width <= 0 || m_height <= 0 || std::isnan(x) || std::isnan(y)) return 0.0f;
    // Kept on the vertex grid: a position off the map takes the nearest cell.
    // Brought near the grid while still a float: converting one far off it
    // (or infinite) to an integer would be undefined.
    const float X = std::clamp(x + 1.5f, 0.0f, static_cast<float>(m_width) + 2.0f);
    const float Y = std::clamp(y + 1.5f, 0.0f, static_cast<float>(m_height) + 2.0f);
    const int32_t i = std::clamp(static_cast<int32_t>(X), 1, m_width);
    const int32_t j = std::clamp(static_cast<int32_t>(Y), 1, m_height);
    const float fx = std::clamp(X - static_cast<float>(i), 0.0f, 1.0f);
    const float fy = std::clamp(Y - static_cast<float>(j), 0.0f, 1.0f);
    auto V = [this](int32_t a, int32_t b) { return m_heights[VertexIndex(a, b)]; };
    const float a = V(i - 1, j - 1) + (V(i - 1, j) - V(i - 1, j - 1)) * fy;
    const float b = V(i, j - 1) + (V(i, j) - V(i, j - 1)) * fy;
    return a + (b - a) * fx;
}

namespace {

constexpr uint8_t kMapBinMagic[12] = {'M', 'A', 'P', '_', 'C', 'A', 'C', 'H', 'E', 0, 0, 0};
constexpr uint32_t kMapBinFormat = 2;
constexpr uint32_t kMapBinVersion = 4;

// The hash of map.bin: four lanes take the 8-byte little-endian words in
// turn, each word multiplied in and the lane turned and multiplied again;
// the lanes, the length and the bytes past the last whole 32 are folded at
// the end. Independent lanes keep the multiplier busy, so the hash costs
// little next to reading the file.
class CMapBinHash {
public:
    void Add(const void* data, size_t size) {
        const auto* bytes = static_cast<const uint8_t*>(data);
        m_length += size;
        if (m_pendingSize) {
            const size_t take = std::min(size, sizeof m_pending - m_pendingSize);
            std::memcpy(m_pending + m_pendingSize, bytes, take);
            m_pendingSize += take;
            bytes += take;
            size -= take;
            if (m_pendingSize < sizeof m_pending) return;
            Block(m_pending);
            m_pendingSize = 0;
        }
        for (; size >= sizeof m_pending; bytes += sizeof m_pending, size -= sizeof m_pending) Block(bytes);
        std::memcpy(m_pending, bytes, size);
        m_pendingSize = size;
    }

    uint64_t Finish() const {
        uint64_t h = std::rotl(m_lanes[0], 1) + std::rotl(m_lanes[1], 7) + std::rotl(m_lanes[2], 12) +
                     std::rotl(m_lanes[3], 18);
        h ^= m_length * kOdd[2];
        for (size_t k = 0; k < m_pendingSize; ++k) h = std::rotl(h ^ (m_pending[k] * kOdd[3]), 11) * kOdd[0];
        h ^= h >> 33;
        h *= kOdd[1];
        h ^= h >> 29;
        h *= kOdd[2];
        h ^= h >> 32;
        return h;
    }

private:
    static constexpr uint64_t kOdd[4] = {0x9E3779B185EBCA87ull, 0xC2B2AE3D27D4EB4Full, 0x165667B19E3779F9ull,
                                         0x85EBCA77C2B2AE63ull};

    void Block(const uint8_t* bytes) {
        for (size_t k = 0; k < 4; ++k) {
            uint64_t word;
            std::memcpy(&word, bytes + 8 * k, 8);
            m_lanes[k] = std::rotl(m_lanes[k] + word * kOdd[1], 31) * kOdd[0];
        }
    }

    uint64_t m_lanes[4] = {kOdd[0] + kOdd[1], kOdd[1], 0, 0 - kOdd[0]};
    uint8_t m_pending[32] = {};
    size_t m_pendingSize = 0;
    uint64_t m_length = 0;
};

// map.bin's hash covers its bytes in blocks: each block of kMapBinHashBlock
// bytes (the last one shorter) is hashed alone, and the file's hash is the
// hash of the blocks' hashes in order (eight little-endian bytes each). A
// reader hashes the blocks on every worker.
constexpr size_t kMapBinHashBlock = size_t(1) << 20;

uint64_t HashBlock(const uint8_t* bytes, size_t size) {
    CMapBinHash hash;
    hash.Add(bytes, size);
    return hash.Finish();
}

void AddBlockHash(CMapBinHash& outer, uint64_t block) {
    uint8_t bytes[8];
    WriteLittleU32(bytes, static_cast<uint32_t>(block));
    WriteLittleU32(bytes + 4, static_cast<uint32_t>(block >> 32));
    outer.Add(bytes, sizeof bytes);
}

// The hash of bytes that come in pieces of any size.
class CMapBinBlockHash {
public:
    void Add(const void* data, size_t size) {
        const auto* bytes = static_cast<const uint8_t*>(data);
        while (size > 0) {
            const size_t take = std::min(size, kMapBinHashBlock - m_blockSize);
            m_block.Add(bytes, take);
            m_blockSize += take;
            bytes += take;
            size -= take;
            if (m_blockSize == kMapBinHashBlock) EndBlock();
        }
    }

    uint64_t Finish() {
        if (m_blockSize > 0) EndBlock();
        return m_outer.Finish();
    }

private:
    void EndBlock() {
        AddBlockHash(m_outer, m_block.Finish());
        m_block = CMapBinHash();
        m_blockSize = 0;
    }

    CMapBinHash m_outer;
    CMapBinHash m_block;
    size_t m_blockSize = 0;
};

// The hash of bytes held whole, the blocks hashed on the map's workers.
uint64_t HashMapBinBytes(const uint8_t* bytes, size_t size) {
    const int64_t blocks = static_cast<int64_t>((size + kMapBinHashBlock - 1) / kMapBinHashBlock);
    std::vector<uint64_t> hashes(static_cast<size_t>(blocks));
    // Runs of blocks per job, so that a worker reads on where it left off.
    constexpr int64_t kBlocksPerJob = 4;
    const int64_t jobs = (blocks + kBlocksPerJob - 1) / kBlocksPerJob;
    RunMapJobs(GetMapWorkersFor(jobs), jobs, [&](int32_t, int64_t job) {
        for (int64_t b = job * kBlocksPerJob; b < std::min(blocks, (job + 1) * kBlocksPerJob); ++b) {
            const size_t begin = static_cast<size_t>(b) * kMapBinHashBlock;
            hashes[static_cast<size_t>(b)] = HashBlock(bytes + begin, std::min(kMapBinHashBlock, size - begin));
        }
    });
    CMapBinHash outer;
    for (uint64_t block : hashes) AddBlockHash(outer, block);
    return outer.Finish();
}


}  // namespace

void CMapCache::Produce(const SCacheSink& sink) const {
    CMapBinBlockHash hash;
    ProduceTables([&](const void* data, size_t size) {
        hash.Add(data, size);
        sink(data, size);
    });
    uint8_t trailer[8];
    const uint64_t value = hash.Finish();
    WriteLittleU32(trailer, static_cast<uint32_t>(value));
    WriteLittleU32(trailer + 4, static_cast<uint32_t>(value >> 32));
    sink(trailer, sizeof trailer);
}

void CMapCache::ProduceTables(const SCacheSink& sink) const {
    static_assert(std::endian::native == std::endian::little, "map.bin is written straight from memory");
    static_assert(sizeof(glm::vec3) == 12);
    const size_t columns = static_cast<size_t>(m_width + 1);
    const size_t vertices = columns * static_cast<size_t>(m_height + 1);
    uint8_t header[24] = {};
    std::memcpy(header, kMapBinMagic, sizeof kMapBinMagic);
    WriteLittleU32(header + 12, kMapBinFormat);
    WriteLittleU32(header + 16, kMapBinVersion);
    WriteLittleU32(header + 20, static_cast<uint32_t>(vertices * 4));
    sink(header, sizeof header);
    if (m_heights.size() == vertices) {
        sink(m_heights.data(), vertices * 4);
    } else {
        const std::vector<float> zeros(vertices, 0.0f);
        sink(zeros.data(), vertices * 4);
    }
    uint8_t normalsSize[4];
    WriteLittleU32(normalsSize, static_cast<uint32_t>(vertices * 12));
    sink(normalsSize, sizeof normalsSize);
    if (m_normals.size() == vertices) {
        sink(m_normals.data(), vertices * 12);
    } else if (m_normalsReleased || m_heights.size() != vertices) {
        const std::vector<glm::vec3> up(vertices, glm::vec3(0.0f, 1.0f, 0.0f));
        sink(up.data(), vertices * 12);
    } else {
        // Computed a band of rows at a time into one buffer: the normals of
        // the whole map are never held at once unless someone asks for them.
        const int32_t rowsPerChunk = static_cast<int32_t>(std::max<size_t>(1, (size_t(8) << 20) / (columns * 12)));
        std::vector<glm::vec3> chunk(static_cast<size_t>(rowsPerChunk) * columns);
        for (int32_t first = 0; first <= m_height; first += rowsPerChunk) {
            const int32_t last = std::min(m_height + 1, first + rowsPerChunk);
            RunRowBands(first, last, [&](int32_t begin, int32_t end) {
                ComputeNormalRows(begin, end, chunk.data() + static_cast<size_t>(begin - first) * columns);
            });
            sink(chunk.data(), static_cast<size_t>(last - first) * columns * 12);
        }
    }
    std::vector<uint8_t> rivers(4 + 8 * m_riverPoints.size());
    WriteLittleU32(rivers.data(), static_cast<uint32_t>(m_riverPoints.size()));
    for (size_t k = 0; k < m_riverPoints.size(); ++k) {
        WriteLittleU32(rivers.data() + 4 + 8 * k, static_cast<uint32_t>(m_riverPoints[k].x));
        WriteLittleU32(rivers.data() + 8 + 8 * k, static_cast<uint32_t>(m_riverPoints[k].y));
    }
    sink(rivers.data(), rivers.size());
    if (m_diagonalFlags.size() == vertices) {
        sink(m_diagonalFlags.data(), vertices);
    } else {
        const std::vector<uint8_t> zeros(vertices, 0);
        sink(zeros.data(), vertices);
    }
}

std::vector<uint8_t> CMapCache::Encode() const {
    std::vector<uint8_t> bytes;
    Produce([&bytes](const void* data, size_t size) {
        const auto* begin = static_cast<const uint8_t*>(data);
        bytes.insert(bytes.end(), begin, begin + size);
    });
    return bytes;
}

bool CMapCache::Read(std::string& problem) {
    problem.clear();
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(ResolvePath(m_path).c_str(), "rb"), std::fclose);
    if (!file) return false;  // no file: a cold start, nothing to report
    struct stat status {};
    if (::fstat(::fileno(file.get()), &status) != 0 || !S_ISREG(status.st_mode)) {
        problem = "cannot be read";
        return false;
    }
    const uint64_t fileSize = static_cast<uint64_t>(status.st_size);
    if (m_width <= 0 || m_height <= 0) {
        problem = "belongs to no map";
        return false;
    }
    const uint64_t pixels = static_cast<uint64_t>(m_width) * static_cast<uint64_t>(m_height);
    const uint64_t vertices = static_cast<uint64_t>(m_width + 1) * static_cast<uint64_t>(m_height + 1);
    // Sizes the writer cannot state in its 32-bit fields are never read.
    if (vertices * 12 > std::numeric_limits<uint32_t>::max()) {
        problem = "cannot describe a map of this size";
        return false;
    }
    // Everything but the river points: the least the file can hold.
    const uint64_t fixedSize = 24 + vertices * 4 + 4 + vertices * 12 + 4 + vertices + 8;
    if (fileSize < fixedSize) {
        problem = "is " + std::to_string(fileSize) + " bytes long, too short for this map";
        return false;
    }
    if (fileSize > std::numeric_limits<size_t>::max()) {
        problem = "is too long to be read";
        return false;
    }
    const CMappedMapFile mapped(::fileno(file.get()), static_cast<size_t>(fileSize));
    const uint8_t* bytes = mapped.GetData();
    if (!bytes) {
        problem = "cannot be read";
        return false;
    }

    // Every size and count is checked before it is used.
    if (std::memcmp(bytes, kMapBinMagic, sizeof kMapBinMagic) != 0) {
        problem = "is no terrain cache";
        return false;
    }
    if (ReadLittleU32(bytes + 12) != kMapBinFormat || ReadLittleU32(bytes + 16) != kMapBinVersion) {
        problem = "is of version " + std::to_string(ReadLittleU32(bytes + 12)) + "." +
                  std::to_string(ReadLittleU32(bytes + 16)) + ", not " + std::to_string(kMapBinFormat) + "." +
                  std::to_string(kMapBinVersion);
        return false;
    }
    const size_t heightsAt = 24;
    const size_t normalsAt = heightsAt + static_cast<size_t>(vertices) * 4 + 4;
    const size_t riversAt = normalsAt + static_cast<size_t>(vertices) * 12 + 4;
    if (ReadLittleU32(bytes + 20) != vertices * 4) {
        problem = "holds heights for another map size";
        return false;
    }
    if (ReadLittleU32(bytes + normalsAt - 4) != vertices * 12) {
        problem = "holds normals for another map size";
        return false;
    }
    const uint64_t riverCount = ReadLittleU32(bytes + riversAt - 4);
    // Each pixel is a river point at most once.
    if (riverCount > pixels || fileSize != fixedSize + riverCount * 8) {
        problem = "holds " + std::to_string(riverCount) + " river points in " + std::to_string(fileSize) +
                  " bytes, which do not fit this map";
        return false;
    }
    std::vector<SPixel> rivers(static_cast<size_t>(riverCount));
    for (size_t k = 0; k < rivers.size(); ++k) {
        SPixel& p = rivers[k];
        p.x = ReadLittleI32(bytes + riversAt + 8 * k);
        p.y = ReadLittleI32(bytes + riversAt + 8 * k + 4);
        // On the map, and row by row as the build lists them.
        const bool inOrder = k == 0 || p.y > rivers[k - 1].y || (p.y == rivers[k - 1].y && p.x > rivers[k - 1].x);
        if (p.x < 0 || p.y < 0 || p.x >= m_width || p.y >= m_height || !inOrder) {
            problem = "holds a river point that does not fit this map";
            return false;
        }
    }
    const size_t flagsAt = riversAt + rivers.size() * 8;
    const size_t hashAt = flagsAt + static_cast<size_t>(vertices);
    const uint64_t stored = static_cast<uint64_t>(ReadLittleU32(bytes + hashAt)) |
                            static_cast<uint64_t>(ReadLittleU32(bytes + hashAt + 4)) << 32;
    // The normals come from the heights whenever they are wanted: the
    // stored ones are only checked against the hash.
    if (stored != HashMapBinBytes(bytes, hashAt)) {
        problem = "does not match its hash";
        return false;
    }

    m_vertexColumns = m_width + 1;
    m_vertexRows = m_height + 1;
    // Copied into fresh memory in large pages, without a zero fill first.
    ReserveAdvised(m_heights, static_cast<size_t>(vertices));
    const float* heights = reinterpret_cast<const float*>(bytes + heightsAt);
    m_heights.assign(heights, heights + vertices);
    m_riverPoints = std::move(rivers);
    ReserveAdvised(m_diagonalFlags, static_cast<size_t>(vertices));
    m_diagonalFlags.assign(bytes + flagsAt, bytes + hashAt);
    m_normals.clear();
    m_normalsReleased = false;
    BuildWaterBits();
    return true;
}

namespace {

// Writes an existing file over in place and cuts it to the bytes written;
// false when it cannot be opened for that or a write fails. map.bin is
// built again mostly with the bytes it holds (a damaged file, a source
// touched but not changed): truncated, its pages in the system's file cache
// would be dropped and taken anew, and each part that already stands in the
// file is only read and compared, so only what differs is written.
bool OverwriteInPlace(const std::string& path, const std::function<void(const SCacheSink&)>& produce) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(ResolvePath(path).c_str(), "r+b"), std::fclose);
    if (!file) return false;
    bool good = true;
    // From the first difference on, the rest is written.
    bool writing = false;
    off_t written = 0;
    std::vector<uint8_t> held;
    produce([&](const void* data, size_t size) {
        if (!good || !size) return;
        if (!writing) {
            held.resize(size);
            if (std::fread(held.data(), 1, size, file.get()) == size && std::memcmp(held.data(), data, size) == 0) {
                written += static_cast<off_t>(size);
                return;
            }
            writing = true;
            good = std::fseek(file.get(), written, SEEK_SET) == 0;
        }
        if (good) good = std::fwrite(data, 1, size, file.get()) == size;
        written += static_cast<off_t>(size);
    });
    if (!good || std::fflush(file.get()) != 0) return false;
    // Cut only a file that holds more than was produced.
    struct stat status {};
    if (::fstat(::fileno(file.get()), &status) != 0) return false;
    return status.st_size == written || ::ftruncate(::fileno(file.get()), written) == 0;
}

}  // namespace

bool CMapCache::Write() {
    const auto produce = [this](const SCacheSink& sink) { Produce(sink); };
    // A failure here leaves the regular write to make the file whole again
    // (or to remove it and report).
    return OverwriteInPlace(m_path, produce) || WriteMapCacheFile(*m_map, m_path, produce);
}

void CMapCache::ReleaseBuildData() {
    std::vector<glm::vec3>().swap(m_normals);
    m_normalsReleased = true;
    std::vector<SPixel>().swap(m_riverPoints);
}
