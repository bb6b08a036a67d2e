// The map's cache folder, the staleness rule, the time stamp, the writing of
// cache files, and the terrain mesh cache with its file map.bin.
#include "map/MapCache.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>

#include "core/DiscFile.h"
#include "core/Exception.h"
#include "core/LittleEndian.h"
#include "core/Path.h"
#include "map/Map.h"
#include "map/ProvinceTemplate.h"
#include "map/Terrain.h"
#include "rules/DataFolders.h"
#include "settings/Version.h"
#include "system/Log.h"
#include "system/System.h"

namespace {

CMapCache* g_mapCache = nullptr;

bool ReadModificationTime(const std::string& path, std::filesystem::file_time_type& out) {
    std::error_code error;
    const std::filesystem::path resolved(ResolvePath(path));
    if (!std::filesystem::is_regular_file(resolved, error) || error) return false;
    out = std::filesystem::last_write_time(resolved, error);
    return !error;
}

glm::vec3 Normalised(const glm::vec3& v) {
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    if (length == 0.0f) return glm::vec3(0.0f, 1.0f, 0.0f);
    return glm::vec3(v.x / length, v.y / length, v.z / length);
}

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
    std::filesystem::file_time_type stamp;
    if (!ReadModificationTime(timePath, stamp)) return true;
    for (const std::string& source : sources) {
        std::filesystem::file_time_type modified;
        if (!ReadModificationTime(source, modified)) return true;
        if (modified > stamp) return true;
    }
    return false;
}

bool WriteMapCacheFile(const CMap& map, const std::string& path, const void* data, size_t size) {
    return WriteMapCacheFile(map, path, std::vector<SCachePart>{{data, size}});
}

bool WriteMapCacheFile(const CMap& map, const std::string& path, const std::vector<SCachePart>& parts) {
    bool opened = false;
    try {
        CDiscFile file(path, CFile::KIND_BINARY, true);
        opened = true;
        constexpr size_t kChunk = size_t(1) << 24;
        for (const SCachePart& p : parts) {
            const auto* bytes = static_cast<const uint8_t*>(p.data);
            for (size_t done = 0; done < p.size;) {
                const size_t part = std::min(kChunk, p.size - done);
                file.WriteData(bytes + done, static_cast<int32_t>(part));
                done += part;
            }
        }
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
    Build();
    Write();
}

CMapCache::~CMapCache() {
    if (g_mapCache == this) g_mapCache = nullptr;
}

void CMapCache::Build() {
    m_vertexColumns = m_width + 1;
    m_vertexRows = m_height + 1;
    BuildWaterBits();
    BuildHeights();
    BuildNormals();
    BuildRiverPoints();
    BuildDiagonalFlags();
}

void CMapCache::BuildWaterBits() {
    m_waterBitCount = static_cast<size_t>(m_width) * static_cast<size_t>(m_height);
    m_waterBits.assign((m_waterBitCount + 31) / 32, 0);
    for (int32_t y = 0; y < m_height; ++y) {
        for (int32_t x = 0; x < m_width; ++x) {
            const CTerrain* terrain = m_map->GetTerrainAt(x, y);
            if (!terrain || !terrain->IsWater()) continue;
            const size_t bit = static_cast<size_t>(y) * static_cast<size_t>(m_width) + static_cast<size_t>(x);
            m_waterBits[bit / 32] |= uint32_t(1) << (bit % 32);
        }
    }
}

bool CMapCache::IsWaterPixel(int32_t x, int32_t y) const {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return false;
    const size_t bit = static_cast<size_t>(y) * static_cast<size_t>(m_width) + static_cast<size_t>(x);
    return (m_waterBits[bit / 32] >> (bit % 32)) & 1;
}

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
    for (int32_t j = 1; j <= H - 1; ++j) {
        V(0, j) = h(0, j);
        V(W, j) = h(0, j);
    }
    // The inner rule, run up to column W - 1 and row H - 1 as well so that
    // every vertex has a defined height: a pixel east of the last column is
    // the first pixel of the row (the map wraps), a pixel below the last row
    // does not count.
    for (int32_t j = 1; j <= H - 1; ++j) {
        for (int32_t i = 1; i <= W - 1; ++i) {
            float sum = 0.0f;
            int32_t n = 0;
            auto add = [&](int32_t x, int32_t y) {
                if (x >= W) x -= W;
                if (y >= H) return;
                const CTerrain* terrain = m_map->GetTerrainAt(x, y);
                if (terrain && !terrain->GetColors().empty() && terrain->GetColors().front() == 255) return;
                sum += h(x, y);
                ++n;
            };
            add(i + 1, j);
            add(i, j + 1);
            add(i + 1, j + 1);
            if (sum < 0.1f && h(i - 1, j) == 0.0f && h(i, j - 1) == 0.0f) n = 0;
            add(i, j);
            V(i, j) = n != 0 ? sum / static_cast<float>(n) : sum;
        }
    }
}

void CMapCache::BuildNormals() {
    const int32_t W = m_width;
    const int32_t H = m_height;
    m_normals.assign(static_cast<size_t>(W + 1) * static_cast<size_t>(H + 1), glm::vec3(0.0f, 1.0f, 0.0f));
    if (W <= 0 || H <= 0) return;
    // Face normals F(a, b), 0 <= a <= W + 1, 0 <= b <= H + 1, kept three rows
    // at a time (row b in slot b mod 3): up on the border, else from the
    // three vertex heights of the face.
    const size_t faceColumns = static_cast<size_t>(W + 2);
    std::vector<glm::vec3> faces(faceColumns * 3, glm::vec3(0.0f, 1.0f, 0.0f));
    auto V = [this](int32_t i, int32_t j) { return m_heights[VertexIndex(i, j)]; };
    auto computeFaceRow = [&](int32_t b) {
        glm::vec3* row = faces.data() + static_cast<size_t>(b % 3) * faceColumns;
        for (int32_t a = 0; a <= W + 1; ++a) {
            if (b == 0 || b == H + 1 || a == 0 || a == W + 1) {
                row[a] = glm::vec3(0.0f, 1.0f, 0.0f);
                continue;
            }
            const float p = V(a - 1, b - 1);
            const float q = V(a - 1, b);
            const float r = V(a, b);
            row[a] = Normalised({q - r, 1.0f, p - q});
        }
    };
    computeFaceRow(0);
    computeFaceRow(1);
    // Every vertex, border included: the normalised sum of the face normals
    // around it that exist.
    for (int32_t j = 0; j <= H; ++j) {
        if (j + 1 <= H + 1 && j >= 1) computeFaceRow(j + 1);
        for (int32_t i = 0; i <= W; ++i) {
            glm::vec3 sum(0.0f);
            for (int32_t b = std::max(j - 1, 0); b <= std::min(j + 1, H + 1); ++b) {
                const glm::vec3* row = faces.data() + static_cast<size_t>(b % 3) * faceColumns;
                for (int32_t a = std::max(i - 1, 0); a <= std::min(i + 1, W + 1); ++a) {
                    const glm::vec3& f = row[a];
                    sum = glm::vec3(sum.x + f.x, sum.y + f.y, sum.z + f.z);
                }
            }
            m_normals[VertexIndex(i, j)] = Normalised(sum);
        }
    }
}

void CMapCache::BuildRiverPoints() {
    m_riverPoints.clear();
    for (int32_t y = 0; y < m_height; ++y) {
        for (int32_t x = 0; x < m_width; ++x) {
            if (m_map->GetRiverValue(x, y) == 0) m_riverPoints.push_back({x, y});
        }
    }
}

void CMapCache::BuildDiagonalFlags() {
    const int32_t W = m_width;
    const int32_t H = m_height;
    m_diagonalFlags.assign(static_cast<size_t>(W + 1) * static_cast<size_t>(H + 1), 0);
    if (W < 3 || H < 3) return;
    std::vector<int32_t> ids(static_cast<size_t>(W) * static_cast<size_t>(H));
    // The grid already holds the colour lookup of every pixel (null for black
    // and white ones), so the ids need not be looked up by colour again.
    for (int32_t y = 0; y < H; ++y) {
        for (int32_t x = 0; x < W; ++x) {
            const CProvinceTemplate* t = m_map->GetProvinceTemplateAt(x, y);
            ids[static_cast<size_t>(y) * static_cast<size_t>(W) + x] = t ? t->GetId() : -1;
        }
    }
    auto id = [&](int32_t x, int32_t y) { return ids[static_cast<size_t>(y) * static_cast<size_t>(W) + x]; };
    auto sea = [this](int32_t province) { return province >= 0 && m_map->IsSeaProvince(province); };
    auto D = [this](int32_t x, int32_t y) -> uint8_t& { return m_diagonalFlags[VertexIndex(x, y)]; };

    for (int32_t y = 1; y <= H - 2; ++y) {
        for (int32_t x = 1; x <= W - 2; ++x) {
            const int32_t U = id(x, y - 1);
            if (U <= 0) continue;
            const int32_t C = id(x, y), L = id(x - 1, y), UL = id(x - 1, y - 1), UR = id(x + 1, y - 1), R = id(x + 1, y);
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
    for (int32_t y = 1; y <= H - 2; ++y) {
        for (int32_t x = 1; x <= W - 2; ++x) {
            const int32_t C = id(x, y);
            if (C <= 0 || sea(C)) continue;
            const int32_t L = id(x - 1, y), U = id(x, y - 1), R = id(x + 1, y);
            const int32_t DL = id(x - 1, y + 1), Dn = id(x, y + 1), DR = id(x + 1, y + 1);
            if ((D(x, y) & 0x0F) == 0 && C != L && L == DL && DL == Dn && L > 0 && !sea(L) && C == U && C == R &&
                (D(x, y + 1) & 0x0A) == 0 && (D(x - 1, y) & 0x0A) == 0) {
                D(x, y) = static_cast<uint8_t>((D(x, y) & 0xF0) | 4);
                D(x - 1, y) |= 0x20;
            }
            if ((D(x, y) & 0x0F) == 0 && C != R && R == DR && DR == Dn && R > 0 && !sea(R) && C == U && C == L &&
                (D(x, y + 1) & 0x0A) == 0 && (D(x + 1, y) & 0x0A) == 0) {
                D(x, y) = static_cast<uint8_t>((D(x, y) & 0xF0) | 1);
                D(x + 1, y) |= 0x10;
            }
        }
    }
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

std::vector<uint8_t> CMapCache::Encode() const {
    const size_t vertices = static_cast<size_t>(m_width + 1) * static_cast<size_t>(m_height + 1);
    const size_t s1 = vertices * 4;
    const size_t s2 = vertices * 12;
    std::vector<uint8_t> bytes(32 + s1 + s2 + 8 * m_riverPoints.size() + vertices, 0);
    uint8_t* out = bytes.data();
    std::memcpy(out, "MAP_CACHE", 9);  // and three zero bytes
    out += 12;
    auto put = [&out](uint32_t value) {
        WriteLittleU32(out, value);
        out += 4;
    };
    auto putFloat = [&put](float value) { put(std::bit_cast<uint32_t>(value)); };
    put(2);
    put(3);
    put(static_cast<uint32_t>(s1));
    for (size_t k = 0; k < vertices; ++k) putFloat(k < m_heights.size() ? m_heights[k] : 0.0f);
    put(static_cast<uint32_t>(s2));
    for (size_t k = 0; k < vertices; ++k) {
        const glm::vec3 n = k < m_normals.size() ? m_normals[k] : glm::vec3(0.0f, 1.0f, 0.0f);
        putFloat(n.x);
        putFloat(n.y);
        putFloat(n.z);
    }
    put(static_cast<uint32_t>(m_riverPoints.size()));
    for (const SPixel& p : m_riverPoints) {
        put(static_cast<uint32_t>(p.x));
        put(static_cast<uint32_t>(p.y));
    }
    if (!m_diagonalFlags.empty()) std::memcpy(out, m_diagonalFlags.data(), vertices);
    return bytes;
}

bool CMapCache::Write() {
    static_assert(std::endian::native == std::endian::little, "map.bin is written straight from memory");
    static_assert(sizeof(glm::vec3) == 12);
    const size_t vertices = static_cast<size_t>(m_width + 1) * static_cast<size_t>(m_height + 1);
    if (m_heights.size() != vertices || m_normals.size() != vertices || m_diagonalFlags.size() != vertices) {
        const std::vector<uint8_t> bytes = Encode();
        return WriteMapCacheFile(*m_map, m_path, bytes.data(), bytes.size());
    }
    uint8_t header[24] = {'M', 'A', 'P', '_', 'C', 'A', 'C', 'H', 'E', 0, 0, 0};
    WriteLittleU32(header + 12, 2);
    WriteLittleU32(header + 16, 3);
    WriteLittleU32(header + 20, static_cast<uint32_t>(vertices * 4));
    uint8_t normalsSize[4];
    WriteLittleU32(normalsSize, static_cast<uint32_t>(vertices * 12));
    std::vector<uint8_t> rivers(4 + 8 * m_riverPoints.size());
    WriteLittleU32(rivers.data(), static_cast<uint32_t>(m_riverPoints.size()));
    for (size_t k = 0; k < m_riverPoints.size(); ++k) {
        WriteLittleU32(rivers.data() + 4 + 8 * k, static_cast<uint32_t>(m_riverPoints[k].x));
        WriteLittleU32(rivers.data() + 8 + 8 * k, static_cast<uint32_t>(m_riverPoints[k].y));
    }
    return WriteMapCacheFile(*m_map, m_path,
                             {{header, sizeof header},
                              {m_heights.data(), vertices * 4},
                              {normalsSize, sizeof normalsSize},
                              {m_normals.data(), vertices * 12},
                              {rivers.data(), rivers.size()},
                              {m_diagonalFlags.data(), vertices}});
}

void CMapCache::ReleaseBuildData() {
    std::vector<glm::vec3>().swap(m_normals);
    std::vector<SPixel>().swap(m_riverPoints);
}
