#include "worldgen/WorldGen.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

#include <unistd.h>

#include "core/Bitmap.h"
#include "core/Conversions.h"
#include "data/Keywords.h"
#include "artgen/FlagArt.h"
#include "tools/common/SplitMixRandom.h"
#include "worldgen/WorldModels.h"

namespace {

// Terrain colour indices of the terrain bitmap. Index 255 is the map's blank
// index (no corner height, no ground texture, ground under a pick): only the
// small wasteland patch on the highest land stands on it, never the sea.
constexpr uint8_t kMeadow = 0, kWoodland = 2, kHighland = 4, kCrags = 6, kMarsh = 8, kSands = 9, kTundra = 11,
                  kLakeWater = 12, kOpenWater = 13, kWasteland = 255;
// The river bitmap as the map's river layer traces it: a river starts at its
// source, runs through body pixels whose value grows downstream (a width
// class each) and ends at its mouth, the first water pixel, or at a junction
// pixel just before the body of a river it flows into.
constexpr uint8_t kRiverBackground = 255;
constexpr uint8_t kRiverSource = 0;
constexpr uint8_t kRiverJunction = 1;
constexpr uint8_t kRiverNarrowest = 2;
constexpr uint8_t kRiverWidest = 12;
// A pixel of a course the tracer could not follow (beside another river, or
// beyond its junction): no ribbon runs there, but it is still a river to
// cross and bears no terrain object.
constexpr uint8_t kRiverBed = 13;
// Land provinces stay well below the renderer's pick-mesh limit of 10,922 pixels.
constexpr int32_t kLandProvinceCap = 9000;
// Parts per thousand of the map that is land.
constexpr int64_t kLandShare = 380;

struct SPoint {
    int32_t x = 0, y = 0;
};

// A lower-case name of our own syllables that is neither in `used` nor a
// keyword; it joins `used`. Every twentieth clash asks for one syllable more.
std::string SyllableName(CSplitMixRandom& random, std::set<std::string>& used, const std::set<std::string>& keywords,
                         int32_t syllables) {
    static const char* const kSyllables[] = {"ka", "ren", "vo", "thal", "mir", "os", "ul", "dra", "ven", "is",
                                             "tor", "ae", "lun", "gar", "sel", "bri", "no", "ha", "quen", "el",
                                             "mar", "ost", "ri", "vel", "an", "dor", "sa", "ky", "bel", "un"};
    constexpr int32_t kCount = int32_t(std::size(kSyllables));
    for (int32_t failures = 1;; ++failures) {
        std::string key;
        for (int32_t i = 0; i < syllables; ++i) key += kSyllables[random.Below(kCount)];
        if (used.count(key) || keywords.count(key)) {
            if (failures % 20 == 0) ++syllables;
            continue;
        }
        used.insert(key);
        return key;
    }
}

std::string Capitalised(std::string name) {
    if (!name.empty() && name[0] >= 'a' && name[0] <= 'z') name[0] = char(name[0] - 'a' + 'A');
    return name;
}

class CWorldBuilder {
public:
    CWorldBuilder(const SWorldOptions& options)
        : m_options(options), m_w(options.width), m_h(options.height), m_random(options.seed * 0x2545F4914F6CDD1Dull + 7) {}

    bool Build(SWorldFiles& world, std::string& error);

private:
    int32_t Index(int32_t x, int32_t y) const { return y * m_w + x; }
    int32_t WrapX(int32_t x) const { return x < 0 ? x + m_w : (x >= m_w ? x - m_w : x); }
    // The four neighbours of a pixel (x wraps, y does not): fills out, returns how many.
    int32_t Neighbours(int32_t index, std::array<int32_t, 4>& out) const {
        int32_t x = index % m_w, y = index / m_w, n = 0;
        out[n++] = Index(WrapX(x + 1), y);
        out[n++] = Index(WrapX(x - 1), y);
        if (y + 1 < m_h) out[n++] = Index(x, y + 1);
        if (y > 0) out[n++] = Index(x, y - 1);
        return n;
    }
    // The same without the step across the east-west seam.
    int32_t NeighboursWithinMap(int32_t index, std::array<int32_t, 4>& out) const {
        int32_t x = index % m_w, y = index / m_w, n = 0;
        if (x + 1 < m_w) out[n++] = index + 1;
        if (x > 0) out[n++] = index - 1;
        if (y + 1 < m_h) out[n++] = index + m_w;
        if (y > 0) out[n++] = index - m_w;
        return n;
    }

    std::vector<int32_t> MakeNoise(int32_t firstCells, int32_t amplitude);
    void MakeLandMask();
    // Connected pieces of equal land flag; fills m_component, returns sizes.
    std::vector<int32_t> LabelComponents();
    void CleanSpecks();
    std::vector<int32_t> DistanceToWater() const;
    bool CarveLake(std::string& error);
    bool PlaceIsland(std::string& error);
    void ClassifyWater();
    void PlaceSeeds();
    void GrowProvinces();
    void NumberProvinces();
    void ComputeCentres();
    void FindNeighbours();
    void ChooseInlandSea();
    void FindPorts();
    // Where the province's city, unit and name stand.
    SPoint Place(int32_t id) const;
    void ChooseWasteland();
    bool DrawRivers(std::string& error);
    // Writes the drawn courses into the river bitmap in the order drawn.
    void WriteRivers(const std::vector<std::vector<int32_t>>& courses);
    // Writes one course, or nothing when the tracer could not follow it.
    void WriteRiver(const std::vector<int32_t>& course, std::vector<uint8_t>& taken);
    bool ChooseImpassable(std::string& error);
    void MakeNames();
    void JoinThreeRegions();
    std::string NewName(std::set<std::string>& used, int32_t syllables);
    void WriteFiles(SWorldFiles& world) const;
    // The countries list, a file per country, their colours and names.
    void WriteCountries(SWorldFiles& world) const;

    std::string ProvinceBitmap() const;
    std::string TerrainBitmap() const;
    // The terrain's palette index of every pixel.
    CBitmap TerrainIndices() const;
    // The map folder's textures: colour maps drawn from the terrain, the
    // terrain types', trees', map objects' and borders' small pictures.
    void WriteTextures(SWorldFiles& world) const;
    std::string HeightBitmap() const;
    std::string RiverBitmap() const;

    const SWorldOptions& m_options;
    int32_t m_w, m_h;
    CSplitMixRandom m_random;

    std::vector<int32_t> m_heightNoise;
    std::vector<int32_t> m_moisture;
    std::vector<int32_t> m_relief;      // the noise without the seam landmass and the polar seas
    int32_t m_threshold = 0;
    int32_t m_peak = 1;
    std::vector<uint8_t> m_land;        // 1 land, 0 water
    std::vector<uint8_t> m_lake;        // 1 for water of a lake
    std::vector<int32_t> m_component;
    std::vector<int32_t> m_componentSize;
    int32_t m_strait[3] = {0, 0, 0};    // pixel indices: mainland coast, gap, island centre

    std::vector<int32_t> m_seeds;       // pixel index of each seed
    std::vector<int32_t> m_owner;       // seed of each pixel
    std::vector<int32_t> m_seedId;      // province id of each seed
    std::vector<int32_t> m_id;          // province id of each pixel
    int32_t m_landCount = 0, m_seaCount = 0, m_maxProvinces = 0;
    std::vector<uint8_t> m_isLake;      // by id
    std::vector<int64_t> m_pixelCount;  // by id
    std::vector<SPoint> m_centre, m_default;
    std::vector<std::set<int32_t>> m_neighbours;
    std::vector<SPoint> m_port;         // by id; x < 0 for none
    int32_t m_wasteland = -1;           // centre pixel of the wasteland patch; -1 for none
    std::vector<uint8_t> m_river;
    std::vector<uint32_t> m_colour;     // by id
    SWorldFeatures m_features;

    std::vector<std::string> m_provinceNames;
    struct SGroup {
        std::string key, name;
        std::vector<int32_t> ids;
    };
    std::vector<SGroup> m_continents, m_regions;
    std::set<std::string> m_keywords;
};

// Value noise in octaves, wrapping east to west. Values 0 .. about 2 * amplitude.
std::vector<int32_t> CWorldBuilder::MakeNoise(int32_t firstCells, int32_t amplitude) {
    std::vector<int32_t> out(size_t(m_w) * m_h, 0);
    for (int32_t cells = firstCells; cells <= m_w / 4 && amplitude >= 64; cells *= 2, amplitude /= 2) {
        int32_t rows = std::max(1, cells * m_h / m_w);
        std::vector<int32_t> lattice(size_t(cells) * (rows + 1));
        for (auto& value : lattice) value = m_random.Below(amplitude + 1);
        auto smooth = [](int64_t f) { return f * f * (768 - 2 * f) / 65536; };
        for (int32_t y = 0; y < m_h; ++y) {
            int64_t fy256 = int64_t(y) * rows * 256 / m_h;
            int32_t cy = int32_t(fy256 >> 8);
            int64_t t = smooth(fy256 & 255);
            for (int32_t x = 0; x < m_w; ++x) {
                int64_t fx256 = int64_t(x) * cells * 256 / m_w;
                int32_t cx = int32_t(fx256 >> 8), cx1 = (cx + 1) % cells;
                int64_t s = smooth(fx256 & 255);
                int64_t a0 = lattice[size_t(cy) * cells + cx], a1 = lattice[size_t(cy) * cells + cx1];
                int64_t b0 = lattice[size_t(cy + 1) * cells + cx], b1 = lattice[size_t(cy + 1) * cells + cx1];
                int64_t a = a0 + (a1 - a0) * s / 256;
                int64_t b = b0 + (b1 - b0) * s / 256;
                out[Index(x, y)] += int32_t(a + (b - a) * t / 256);
            }
        }
    }
    return out;
}

void CWorldBuilder::MakeLandMask() {
    m_heightNoise = MakeNoise(4, 30000);
    m_moisture = MakeNoise(4, 20000);
    m_relief = m_heightNoise;
    // A landmass across the east-west seam, and open water towards the poles.
    int64_t radius = m_h / 5;
    for (int32_t y = 0; y < m_h; ++y) {
        int64_t dy = y - m_h / 2;
        int64_t latitude = (dy < 0 ? -dy : dy) * 1000 / std::max(1, m_h / 2);
        for (int32_t x = 0; x < m_w; ++x) {
            int64_t dx = std::min(x, m_w - x);
            int64_t d2 = dx * dx + dy * dy;
            int32_t& value = m_heightNoise[Index(x, y)];
            if (d2 < radius * radius) value += int32_t(24000 * (radius * radius - d2) / (radius * radius));
            if (latitude > 700) value -= int32_t((latitude - 700) * 60);
        }
    }
    std::vector<int32_t> sorted = m_heightNoise;
    size_t waterPixels = size_t(int64_t(sorted.size()) * (1000 - kLandShare) / 1000);
    std::nth_element(sorted.begin(), sorted.begin() + waterPixels, sorted.end());
    m_threshold = sorted[waterPixels];
    m_peak = std::max(m_threshold + 1, *std::max_element(m_heightNoise.begin(), m_heightNoise.end()));
    m_land.assign(m_heightNoise.size(), 0);
    for (size_t i = 0; i < m_land.size(); ++i) m_land[i] = m_heightNoise[i] > m_threshold ? 1 : 0;
}

std::vector<int32_t> CWorldBuilder::LabelComponents() {
    m_component.assign(m_land.size(), -1);
    std::vector<int32_t> sizes;
    std::vector<int32_t> queue;
    std::array<int32_t, 4> next;
    for (int32_t start = 0; start < int32_t(m_land.size()); ++start) {
        if (m_component[start] >= 0) continue;
        int32_t label = int32_t(sizes.size());
        queue.clear();
        queue.push_back(start);
        m_component[start] = label;
        for (size_t head = 0; head < queue.size(); ++head) {
            int32_t count = Neighbours(queue[head], next);
            for (int32_t i = 0; i < count; ++i) {
                int32_t n = next[i];
                if (m_component[n] < 0 && m_land[n] == m_land[start]) {
                    m_component[n] = label;
                    queue.push_back(n);
                }
            }
        }
        sizes.push_back(int32_t(queue.size()));
    }
    m_componentSize = sizes;
    return sizes;
}

// Drops land specks and fills small enclosed puddles, so that every island
// and lake is large enough for a province of its own.
void CWorldBuilder::CleanSpecks() {
    std::vector<int32_t> sizes = LabelComponents();
    int32_t largestWater = -1;
    // First pixel of each component tells its kind.
    std::vector<uint8_t> kind(sizes.size(), 2);
    for (size_t i = 0; i < m_land.size(); ++i)
        if (kind[m_component[i]] == 2) kind[m_component[i]] = m_land[i];
    for (int32_t c = 0; c < int32_t(sizes.size()); ++c)
        if (kind[c] == 0 && (largestWater < 0 || sizes[c] > sizes[largestWater])) largestWater = c;
    int32_t minLand = 30, minWater = 40;
    for (size_t i = 0; i < m_land.size(); ++i) {
        int32_t c = m_component[i];
        if (kind[c] == 1 && sizes[c] < minLand) m_land[i] = 0;
        if (kind[c] == 0 && c != largestWater && sizes[c] < minWater) m_land[i] = 1;
    }
}

std::vector<int32_t> CWorldBuilder::DistanceToWater() const {
    std::vector<int32_t> distance(m_land.size(), -1);
    std::vector<int32_t> queue;
    for (int32_t i = 0; i < int32_t(m_land.size()); ++i)
        if (!m_land[i]) {
            distance[i] = 0;
            queue.push_back(i);
        }
    std::array<int32_t, 4> next;
    for (size_t head = 0; head < queue.size(); ++head) {
        int32_t count = Neighbours(queue[head], next);
        for (int32_t i = 0; i < count; ++i)
            if (distance[next[i]] < 0) {
                distance[next[i]] = distance[queue[head]] + 1;
                queue.push_back(next[i]);
            }
    }
    // A map without water: every pixel is "far".
    for (auto& d : distance)
        if (d < 0) d = m_w + m_h;
    return distance;
}

bool CWorldBuilder::CarveLake(std::string& error) {
    std::vector<int32_t> distance = DistanceToWater();
    int32_t best = 0;
    for (int32_t i = 0; i < int32_t(distance.size()); ++i)
        if (distance[i] > distance[best]) best = i;
    int32_t radius = std::min(distance[best] - 4, std::max(3, m_w / 128));
    if (radius < 3) {
        error = "the land is too narrow for a lake";
        return false;
    }
    int32_t cx = best % m_w, cy = best / m_w;
    for (int32_t dy = -radius; dy <= radius; ++dy)
        for (int32_t dx = -radius; dx <= radius; ++dx)
            if (std::abs(dx) + std::abs(dy) <= radius && cy + dy >= 0 && cy + dy < m_h)
                m_land[Index(WrapX(cx + dx), cy + dy)] = 0;
    return true;
}

// An island ten pixels off a coast that faces open water to the east: the
// strait between them is one of the crossings the adjacency file names.
bool CWorldBuilder::PlaceIsland(std::string& error) {
    std::vector<int32_t> sizes = LabelComponents();
    int32_t ocean = -1;
    for (int32_t i = 0; i < int32_t(m_land.size()); ++i)
        if (!m_land[i] && (ocean < 0 || sizes[m_component[i]] > sizes[ocean])) ocean = m_component[i];
    std::vector<int32_t> candidates;
    for (int32_t y = 8; y + 8 < m_h; ++y)
        for (int32_t x = 0; x < m_w; ++x) {
            if (!m_land[Index(x, y)]) continue;
            bool clear = true;
            for (int32_t dx = 1; dx <= 17 && clear; ++dx)
                for (int32_t dy = (dx <= 3 ? 0 : -7); dy <= (dx <= 3 ? 0 : 7) && clear; ++dy) {
                    int32_t n = Index(WrapX(x + dx), y + dy);
                    clear = !m_land[n] && m_component[n] == ocean;
                }
            // The island stays on one side of the seam: provinces do not
            // grow across it, and a halved island would be no island.
            const bool halved = x + 7 < m_w && x + 13 >= m_w;
            if (clear && !halved) candidates.push_back(Index(x, y));
        }
    if (candidates.empty()) {
        error = "no coast faces open water for an island";
        return false;
    }
    int32_t coast = candidates[m_random.Below(int32_t(candidates.size()))];
    int32_t x = coast % m_w, y = coast / m_w;
    for (int32_t dy = -3; dy <= 3; ++dy)
        for (int32_t dx = -3; dx <= 3; ++dx)
            if (std::abs(dx) + std::abs(dy) <= 3) m_land[Index(WrapX(x + 10 + dx), y + dy)] = 1;
    m_strait[0] = coast;
    m_strait[1] = Index(WrapX(x + 3), y);
    m_strait[2] = Index(WrapX(x + 10), y);
    return true;
}

// Water pieces smaller than a two-hundredth of the map are lakes.
void CWorldBuilder::ClassifyWater() {
    std::vector<int32_t> sizes = LabelComponents();
    m_lake.assign(m_land.size(), 0);
    int64_t lakeLimit = int64_t(m_w) * m_h / 200;
    for (size_t i = 0; i < m_land.size(); ++i)
        if (!m_land[i] && sizes[m_component[i]] < lakeLimit) m_lake[i] = 1;
}

void CWorldBuilder::PlaceSeeds() {
    int32_t landTarget = std::max(1, m_options.provinces * 3 / 4);
    int32_t seaTarget = std::max(1, m_options.provinces - landTarget);
    const std::vector<int32_t>& sizes = m_componentSize;
    std::vector<std::vector<int32_t>> pixels(sizes.size());
    for (int32_t i = 0; i < int32_t(m_land.size()); ++i) pixels[m_component[i]].push_back(i);
    int64_t totalLand = 0, totalOcean = 0;
    int32_t lakes = 0;
    for (size_t c = 0; c < sizes.size(); ++c) {
        int32_t first = pixels[c].front();
        if (m_land[first]) totalLand += sizes[c];
        else if (m_lake[first]) ++lakes;
        else totalOcean += sizes[c];
    }
    int32_t oceanTarget = std::max(1, seaTarget - lakes);
    for (size_t c = 0; c < sizes.size(); ++c) {
        const std::vector<int32_t>& list = pixels[c];
        int32_t first = list.front();
        int64_t k;
        if (m_land[first]) k = (int64_t(landTarget) * sizes[c] + totalLand / 2) / std::max<int64_t>(1, totalLand);
        else if (m_lake[first]) k = 1;
        else k = (int64_t(oceanTarget) * sizes[c] + totalOcean / 2) / std::max<int64_t>(1, totalOcean);
        k = std::clamp<int64_t>(k, 1, int64_t(list.size()));
        // Spread the seeds: a candidate closer than the spacing to an earlier
        // seed is refused, and the spacing shrinks when candidates run out.
        int64_t spacing2 = int64_t(list.size()) * 6 / (10 * k);
        std::vector<int32_t> chosen;
        int32_t attempts = 0;
        while (int64_t(chosen.size()) < k) {
            int32_t candidate = list[m_random.Below(int32_t(list.size()))];
            int32_t cx = candidate % m_w, cy = candidate / m_w;
            bool fits = true;
            for (int32_t seed : chosen) {
                int64_t dx = std::abs(seed % m_w - cx), dy = seed / m_w - cy;
                dx = std::min<int64_t>(dx, m_w - dx);
                if (dx * dx + dy * dy < std::max<int64_t>(1, spacing2)) {
                    fits = false;
                    break;
                }
            }
            if (fits) chosen.push_back(candidate);
            if (++attempts > 40 * k) {
                attempts = 0;
                spacing2 /= 2;
            }
        }
        m_seeds.insert(m_seeds.end(), chosen.begin(), chosen.end());
    }
}

// Every seed grows over its own piece of land or water along the cheapest
// paths of a bumpy cost field (so borders bend), each pixel going to the seed
// that reaches it first; every province is thus one connected area. Growth
// stops at the east-west seam: a province's centre is the mean of its
// pixels, which for a province on both sides would lie across the map. Land
// or water that the seam cuts off from every seed becomes a province of its
// own. A land province grown too large gets a second seed at its far end and
// the growth runs again.
void CWorldBuilder::GrowProvinces() {
    std::vector<int32_t> noise = MakeNoise(16, 4000);
    int32_t top = std::max(1, *std::max_element(noise.begin(), noise.end()));
    std::vector<uint8_t> cost(m_land.size());
    for (size_t p = 0; p < cost.size(); ++p)
        cost[p] = uint8_t(2 + int64_t(noise[p]) * 6 / top + (((uint32_t(p) * 2654435761u) >> 13) & 1u));
    constexpr int32_t kBuckets = 16;  // above the largest step cost
    for (int32_t round = 0; round < 200; ++round) {
        m_owner.assign(m_land.size(), -1);
        std::vector<int32_t> distance(m_land.size(), INT32_MAX);
        std::vector<int32_t> order;  // pixels as they are settled
        order.reserve(m_land.size());
        // Dial's buckets: FIFO within a distance keeps the result independent
        // of anything but the seed order.
        std::array<std::vector<int32_t>, kBuckets> buckets;
        for (int32_t s = 0; s < int32_t(m_seeds.size()); ++s)
            if (distance[m_seeds[s]] != 0) {
                distance[m_seeds[s]] = 0;
                m_owner[m_seeds[s]] = s;
                buckets[0].push_back(m_seeds[s]);
            }
        std::vector<uint8_t> settled(m_land.size(), 0);
        std::array<int32_t, 4> next;
        int64_t pending = int64_t(buckets[0].size());
        for (int32_t d = 0; pending > 0; ++d) {
            std::vector<int32_t>& bucket = buckets[d % kBuckets];
            for (size_t i = 0; i < bucket.size(); ++i) {
                int32_t p = bucket[i];
                --pending;
                if (settled[p] || distance[p] != d) continue;
                settled[p] = 1;
                order.push_back(p);
                int32_t count = NeighboursWithinMap(p, next);
                for (int32_t k = 0; k < count; ++k) {
                    int32_t n = next[k];
                    if (settled[n] || m_land[n] != m_land[p]) continue;
                    int32_t nd = d + cost[n];
                    if (nd < distance[n]) {
                        distance[n] = nd;
                        m_owner[n] = m_owner[p];
                        buckets[nd % kBuckets].push_back(n);
                        ++pending;
                    }
                }
            }
            bucket.clear();
        }
        std::vector<int32_t> size(m_seeds.size(), 0), last(m_seeds.size(), -1);
        for (int32_t p : order) {
            ++size[m_owner[p]];
            last[m_owner[p]] = p;
        }
        // A piece no seed reached gets its first pixel as a seed. No other
        // seed reaches into it, so it is that seed's whole province, as a
        // new growth would make it: it is filled here without one.
        std::vector<int32_t> queue;
        for (int32_t start = 0; start < int32_t(m_owner.size()); ++start) {
            if (m_owner[start] >= 0) continue;
            m_owner[start] = int32_t(m_seeds.size());
            m_seeds.push_back(start);
            queue.assign(1, start);
            for (size_t head = 0; head < queue.size(); ++head) {
                int32_t count = NeighboursWithinMap(queue[head], next);
                for (int32_t k = 0; k < count; ++k)
                    if (m_owner[next[k]] < 0 && m_land[next[k]] == m_land[start]) {
                        m_owner[next[k]] = m_owner[start];
                        queue.push_back(next[k]);
                    }
            }
            size.push_back(int32_t(queue.size()));
            last.push_back(queue.back());
        }
        bool split = false;
        for (int32_t s = 0, n = int32_t(m_seeds.size()); s < n; ++s)
            if (m_land[m_seeds[s]] && size[s] >= kLandProvinceCap) {
                m_seeds.push_back(last[s]);
                split = true;
            }
        if (!split) return;
    }
}

void CWorldBuilder::NumberProvinces() {
    std::vector<int32_t> order(m_seeds.size());
    for (int32_t i = 0; i < int32_t(order.size()); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](int32_t a, int32_t b) {
        if (m_land[m_seeds[a]] != m_land[m_seeds[b]]) return m_land[m_seeds[a]] > m_land[m_seeds[b]];
        return m_seeds[a] < m_seeds[b];
    });
    m_seedId.assign(m_seeds.size(), 0);
    m_landCount = m_seaCount = 0;
    for (int32_t rank = 0; rank < int32_t(order.size()); ++rank) {
        m_seedId[order[rank]] = rank + 1;
        if (m_land[m_seeds[order[rank]]]) ++m_landCount;
        else ++m_seaCount;
    }
    m_maxProvinces = int32_t(m_seeds.size()) + 1;
    m_id.assign(m_land.size(), 0);
    for (size_t i = 0; i < m_id.size(); ++i) m_id[i] = m_seedId[m_owner[i]];
    m_isLake.assign(m_maxProvinces, 0);
    for (int32_t s = 0; s < int32_t(m_seeds.size()); ++s)
        if (m_lake[m_seeds[s]]) m_isLake[m_seedId[s]] = 1;
    // Distinct colours, never black or white: an odd multiplier is a
    // bijection of the 24-bit colours.
    m_colour.assign(m_maxProvinces, 0);
    for (int32_t id = 1; id < m_maxProvinces; ++id) m_colour[id] = (uint32_t(id) * 0x9E3779u + 0x3A5C1Bu) & 0xFFFFFFu;
}

// The centre and default position exactly as the map computes them: integer
// mean of the pixels, and the first pixel in scan order nearest to it.
void CWorldBuilder::ComputeCentres() {
    std::vector<int64_t> sumX(m_maxProvinces, 0), sumY(m_maxProvinces, 0);
    m_pixelCount.assign(m_maxProvinces, 0);
    for (int32_t i = 0; i < int32_t(m_id.size()); ++i) {
        int32_t id = m_id[i];
        sumX[id] += i % m_w;
        sumY[id] += i / m_w;
        ++m_pixelCount[id];
    }
    m_centre.assign(m_maxProvinces, SPoint{});
    for (int32_t id = 1; id < m_maxProvinces; ++id)
        if (m_pixelCount[id] > 0)
            m_centre[id] = SPoint{int32_t(sumX[id] / m_pixelCount[id]), int32_t(sumY[id] / m_pixelCount[id])};
    std::vector<int32_t> best(m_maxProvinces, 200000);
    m_default.assign(m_maxProvinces, SPoint{});
    for (int32_t i = 0; i < int32_t(m_id.size()); ++i) {
        int32_t id = m_id[i];
        int32_t d = std::abs(i % m_w - m_centre[id].x) + std::abs(i / m_w - m_centre[id].y);
        if (d < best[id]) {
            best[id] = d;
            m_default[id] = SPoint{i % m_w, i / m_w};
        }
    }
}

void CWorldBuilder::FindNeighbours() {
    m_neighbours.assign(m_maxProvinces, {});
    for (int32_t y = 0; y < m_h; ++y)
        for (int32_t x = 0; x < m_w; ++x) {
            int32_t a = m_id[Index(x, y)];
            int32_t right = m_id[Index(WrapX(x + 1), y)];
            if (right != a) {
                m_neighbours[a].insert(right);
                m_neighbours[right].insert(a);
            }
            if (y + 1 < m_h) {
                int32_t down = m_id[Index(x, y + 1)];
                if (down != a) {
                    m_neighbours[a].insert(down);
                    m_neighbours[down].insert(a);
                }
            }
        }
}

// The inland sea: of the sea zones that are no lake, touch another such zone
// (the way out to the open sea) and at least two land provinces, the one
// whose neighbours are most of them land (then the one with more land
// neighbours, then the lower id); the zone of the strait to the island stays
// open water. Its water is drawn as lake water, an inland sea's terrain.
void CWorldBuilder::ChooseInlandSea() {
    const int32_t through = m_id[m_strait[1]];
    int64_t bestShare = -1;
    int32_t bestLand = 0;
    for (int32_t id = m_landCount + 1; id < m_maxProvinces; ++id) {
        if (m_isLake[id] || id == through) continue;
        int32_t land = 0, seas = 0;
        for (int32_t n : m_neighbours[id]) {
            if (n >= 1 && n <= m_landCount) ++land;
            else if (n > m_landCount && !m_isLake[n]) ++seas;
        }
        if (land < 2 || seas < 1) continue;
        const int64_t share = int64_t(land) * 1000 / (land + seas);
        if (share > bestShare || (share == bestShare && land > bestLand)) {
            bestShare = share;
            bestLand = land;
            m_features.inlandSea = id;
        }
    }
}

// A port pixel p of a land province is one whose probes p + (1, 0),
// p + (1, 1), p + (0, 1) meet open (not lake) water first; of those the one
// nearest to the province's default position. A province on the inland sea
// has its port there, placed on the water the probe met, so that the port
// stands on the inland sea's terrain.
void CWorldBuilder::FindPorts() {
    m_port.assign(m_maxProvinces, SPoint{-1, -1});
    std::vector<SPoint> inland(m_maxProvinces, SPoint{-1, -1});
    std::vector<int32_t> best(m_maxProvinces, INT32_MAX), bestInland(m_maxProvinces, INT32_MAX);
    for (int32_t y = 0; y + 1 < m_h; ++y)
        for (int32_t x = 0; x + 1 < m_w; ++x) {
            int32_t p = Index(x, y);
            if (!m_land[p]) continue;
            const int32_t probes[3] = {Index(x + 1, y), Index(x + 1, y + 1), Index(x, y + 1)};
            int32_t sea = -1;
            for (int32_t probe : probes)
                if (!m_land[probe]) {
                    sea = probe;
                    break;
                }
            if (sea < 0 || m_lake[sea]) continue;
            int32_t id = m_id[p];
            int32_t d = std::abs(x - m_default[id].x) + std::abs(y - m_default[id].y);
            if (m_features.inlandSea != 0 && m_id[sea] == m_features.inlandSea) {
                if (d < bestInland[id]) {
                    bestInland[id] = d;
                    inland[id] = SPoint{sea % m_w, sea / m_w};
                }
            } else if (d < best[id]) {
                best[id] = d;
                m_port[id] = SPoint{x, y};
            }
        }
    for (int32_t id = 1; id < m_maxProvinces; ++id) {
        if (inland[id].x >= 0) {
            m_port[id] = inland[id];
            m_features.inlandPorts.push_back(id);
        }
        if (m_port[id].x >= 0) m_features.ports.push_back(id);
    }
}

SPoint CWorldBuilder::Place(int32_t id) const {
    // The default position is one of the province's pixels unless the
    // centre fell on row or column 0; then the first pixel stands in.
    SPoint place = m_default[id];
    if (m_centre[id].x == 0 || m_centre[id].y == 0 || m_id[Index(place.x, place.y)] != id)
        for (int32_t i = 0; i < int32_t(m_id.size()); ++i)
            if (m_id[i] == id) {
                place = SPoint{i % m_w, i / m_w};
                break;
            }
    return place;
}

// The wasteland: the 3 x 3 pixels around the highest land pixel (the first
// in scan order of equal ones), when all nine lie in one province and none is
// where its city, units, name, centre or port stand, so that the province
// keeps its own terrain wherever the game looks it up. It draws nothing from
// the random stream.
void CWorldBuilder::ChooseWasteland() {
    int32_t top = -1;
    for (int32_t p = 0; p < int32_t(m_land.size()); ++p)
        if (m_land[p] && (top < 0 || m_heightNoise[p] > m_heightNoise[top])) top = p;
    if (top < 0) return;
    const int32_t x = top % m_w, y = top / m_w;
    if (x < 1 || y < 1 || x + 1 >= m_w || y + 1 >= m_h) return;
    const int32_t id = m_id[top];
    const SPoint kept[] = {Place(id), m_centre[id], m_port[id]};
    for (int32_t dy = -1; dy <= 1; ++dy)
        for (int32_t dx = -1; dx <= 1; ++dx) {
            if (m_id[Index(x + dx, y + dy)] != id) return;
            for (const SPoint& point : kept)
                if (point.x == x + dx && point.y == y + dy) return;
        }
    m_wasteland = top;
}

// Rivers run from inland down the distance to the nearest water. The first
// one must pass from one land province into another: that pair is the river
// crossing of the adjacency file.
bool CWorldBuilder::DrawRivers(std::string& error) {
    m_river.assign(m_land.size(), kRiverBackground);
    std::vector<int32_t> distance = DistanceToWater();
    int32_t deepest = 0;
    for (int32_t d : distance) deepest = std::max(deepest, d);
    std::vector<int32_t> starts;
    for (int32_t i = 0; i < int32_t(distance.size()); ++i)
        if (m_land[i] && distance[i] >= std::max(3, deepest / 2)) starts.push_back(i);
    int32_t wanted = 1 + m_landCount / 25;
    int32_t made = 0;
    std::vector<std::vector<int32_t>> courses;
    for (int32_t attempt = 0; attempt < 400 && made < wanted && !starts.empty(); ++attempt) {
        int32_t cur = starts[m_random.Below(int32_t(starts.size()))];
        std::vector<int32_t> path{cur};
        std::array<int32_t, 4> next;
        while (distance[cur] > 1) {
            int32_t count = Neighbours(cur, next);
            std::array<int32_t, 4> lower;
            int32_t options = 0;
            for (int32_t i = 0; i < count; ++i)
                if (distance[next[i]] == distance[cur] - 1) lower[options++] = next[i];
            cur = lower[m_random.Below(options)];
            path.push_back(cur);
        }
        int32_t from = 0, to = 0;
        for (size_t i = 0; i + 1 < path.size() && from == 0; ++i)
            if (m_id[path[i]] != m_id[path[i + 1]]) {
                from = m_id[path[i]];
                to = m_id[path[i + 1]];
            }
        if (made == 0 && from == 0) continue;
        if (made == 0) {
            m_features.riverFrom = std::min(from, to);
            m_features.riverTo = std::max(from, to);
        }
        courses.push_back(std::move(path));
        ++made;
    }
    if (made == 0) {
        error = "no river crosses from one province into another";
        return false;
    }
    WriteRivers(courses);
    return true;
}

void CWorldBuilder::WriteRivers(const std::vector<std::vector<int32_t>>& courses) {
    // Pixels of the rivers written so far, their mouths and junctions too.
    std::vector<uint8_t> taken(m_land.size(), 0);
    for (const std::vector<int32_t>& course : courses) WriteRiver(course, taken);
    for (const std::vector<int32_t>& course : courses)
        for (int32_t p : course)
            if (m_river[p] == kRiverBackground) m_river[p] = kRiverBed;
}

// A course falls by one step of the distance to water at every pixel, so no
// two of its pixels but neighbours in it touch. The tracer takes the first
// river pixel beside the one it stands on, so a course is written only
// where none of its pixels touches another river: it runs to a water pixel
// beside its last one, or it ends where it first comes beside an earlier
// river, on a junction pixel that lies straight between its last body pixel
// and the other's body. A course that can do neither (it starts beside a
// river, meets one from the side or crosses the east-west seam, which the
// tracer does not follow) is left out.
void CWorldBuilder::WriteRiver(const std::vector<int32_t>& course, std::vector<uint8_t>& taken) {
    auto touches = [&](int32_t p, int32_t except1, int32_t except2) {
        if (taken[p]) return true;
        std::array<int32_t, 4> around;
        const int32_t count = NeighboursWithinMap(p, around);
        for (int32_t i = 0; i < count; ++i)
            if (taken[around[i]] && around[i] != except1 && around[i] != except2) return true;
        return false;
    };
    for (size_t i = 0; i + 1 < course.size(); ++i)
        if (std::abs(course[i] % m_w - course[i + 1] % m_w) > 1) return;
    size_t clear = 0;
    while (clear < course.size() && !touches(course[clear], -1, -1)) ++clear;
    if (clear == 0) return;

    std::vector<int32_t> pixels(course.begin(), course.begin() + std::ptrdiff_t(clear));
    const bool joins = clear < course.size();
    if (!joins) {
        // The mouth: the first water pixel beside the last one, in the
        // tracer's order, that touches no other river.
        int32_t mouth = -1;
        std::array<int32_t, 4> next;
        const int32_t count = NeighboursWithinMap(pixels.back(), next);
        for (int32_t i = 0; i < count && mouth < 0; ++i)
            if (!m_land[next[i]] && !touches(next[i], pixels.back(), -1)) mouth = next[i];
        if (mouth < 0) return;
        pixels.push_back(mouth);
    } else {
        // The junction: the other river's body must lie straight ahead, on
        // the same row for a step along x, and nothing else of a river may
        // touch the junction.
        const int32_t junction = course[clear];
        const int32_t step = junction - pixels.back();
        const int32_t beyond = junction + step;
        const bool sameRow = std::abs(step) != 1 || beyond / m_w == junction / m_w;
        if (beyond < 0 || beyond >= int32_t(m_river.size()) || !sameRow || !taken[beyond] ||
            m_river[beyond] < kRiverNarrowest || m_river[beyond] > kRiverWidest ||
            touches(junction, pixels.back(), beyond))
            return;
    }

    // The body widens from the narrowest class below the source to the
    // widest at the mouth (or the pixel before the junction).
    const size_t bodies = pixels.size() - 1;
    m_river[pixels[0]] = kRiverSource;
    for (size_t k = 1; k < pixels.size(); ++k) {
        const size_t along = k - 1;
        const int32_t span = kRiverWidest - kRiverNarrowest;
        m_river[pixels[k]] =
            uint8_t(kRiverNarrowest + (bodies > 1 ? int32_t(along) * span / int32_t(bodies - 1) : 0));
    }
    if (joins) {
        m_river[course[clear]] = kRiverJunction;
        pixels.push_back(course[clear]);
    }
    for (int32_t p : pixels) taken[p] = 1;
}

bool CWorldBuilder::ChooseImpassable(std::string& error) {
    for (int32_t a = 1; a <= m_landCount; ++a) {
        if (a == m_features.riverFrom || a == m_features.riverTo) continue;
        for (int32_t b : m_neighbours[a])
            if (b > a && b <= m_landCount && b != m_features.riverFrom && b != m_features.riverTo) {
                m_features.impassableFrom = a;
                m_features.impassableTo = b;
                return true;
            }
    }
    error = "no two neighbouring land provinces for an impassable border";
    return false;
}

std::string CWorldBuilder::NewName(std::set<std::string>& used, int32_t syllables) {
    return SyllableName(m_random, used, m_keywords, syllables);
}

void CWorldBuilder::MakeNames() {
    std::set<std::string> used{"meadow", "woodland", "highland", "crags", "marsh", "sands", "tundra",
                               "lakewater", "openwater", "wasteland", "leafwood", "pinewood", "lake"};
    auto display = [](std::string key) {
        key[0] = char(key[0] - 'a' + 'A');
        return key;
    };
    m_provinceNames.assign(m_maxProvinces, "");
    std::set<std::string> provinceKeys;
    for (int32_t id = 1; id < m_maxProvinces; ++id)
        m_provinceNames[id] = display(NewName(provinceKeys, id <= m_landCount ? 2 + m_random.Below(2) : 2));

    // Continents: the large landmasses (a twentieth of the land or more, at
    // most six), the rest as scattered isles, and the lakes.
    int64_t totalLand = 0;
    std::vector<int32_t> firstPixel(m_componentSize.size(), -1);
    for (int32_t i = 0; i < int32_t(m_land.size()); ++i)
        if (firstPixel[m_component[i]] < 0) firstPixel[m_component[i]] = i;
    std::vector<int32_t> landPieces;
    for (int32_t c = 0; c < int32_t(m_componentSize.size()); ++c)
        if (m_land[firstPixel[c]]) {
            landPieces.push_back(c);
            totalLand += m_componentSize[c];
        }
    std::stable_sort(landPieces.begin(), landPieces.end(),
                     [&](int32_t a, int32_t b) { return m_componentSize[a] > m_componentSize[b]; });
    std::vector<int32_t> continentOfPiece(m_componentSize.size(), -1);
    int32_t isles = -1;
    for (int32_t c : landPieces) {
        if (m_continents.size() < 6 && m_componentSize[c] * 20 >= totalLand) {
            continentOfPiece[c] = int32_t(m_continents.size());
            std::string key = NewName(used, 3);
            m_continents.push_back(SGroup{key, display(key), {}});
        } else {
            if (isles < 0) {
                isles = -2;  // made after the large ones, so it stands after them
            }
            continentOfPiece[c] = -2;
        }
    }
    if (isles == -2) {
        isles = int32_t(m_continents.size());
        std::string key = NewName(used, 2) + "isles";
        used.insert(key);
        m_continents.push_back(SGroup{key, display(key.substr(0, key.size() - 5)) + " Isles", {}});
    }
    std::vector<int32_t> continentOf(m_maxProvinces, -1);
    for (int32_t s = 0; s < int32_t(m_seeds.size()); ++s) {
        int32_t id = m_seedId[s];
        if (id > m_landCount) continue;
        int32_t c = continentOfPiece[m_component[m_seeds[s]]];
        continentOf[id] = c == -2 ? isles : c;
    }
    for (int32_t id = 1; id <= m_landCount; ++id) m_continents[continentOf[id]].ids.push_back(id);
    SGroup lakes{"lake", "Lakes", {}};
    for (int32_t id = m_landCount + 1; id < m_maxProvinces; ++id)
        if (m_isLake[id]) lakes.ids.push_back(id);
    m_features.lakes = lakes.ids;
    m_continents.push_back(lakes);

    // Regions: up to six neighbouring provinces of one continent each.
    std::vector<uint8_t> taken(m_maxProvinces, 0);
    for (int32_t id = 1; id <= m_landCount; ++id) {
        if (taken[id]) continue;
        std::string key = NewName(used, 2) + "land";
        used.insert(key);
        SGroup region{key, display(key.substr(0, key.size() - 4)) + "land", {}};
        std::deque<int32_t> queue{id};
        taken[id] = 1;
        while (!queue.empty() && region.ids.size() < 6) {
            int32_t cur = queue.front();
            queue.pop_front();
            region.ids.push_back(cur);
            for (int32_t n : m_neighbours[cur])
                if (n >= 1 && n <= m_landCount && !taken[n] && continentOf[n] == continentOf[id] &&
                    region.ids.size() + queue.size() < 6) {
                    taken[n] = 1;
                    queue.push_back(n);
                }
        }
        for (int32_t left : queue) taken[left] = 0;
        std::sort(region.ids.begin(), region.ids.end());
        m_regions.push_back(region);
    }
    JoinThreeRegions();
}

// The regions are disjoint but for one province that lies in three: the
// first land province (by id) next to land of two other regions joins the
// first two of them (in the file's order), regions of fewer than six
// provinces first, so that every region keeps to six where the map allows.
// No number is drawn: the names of the map stay those of the seed.
void CWorldBuilder::JoinThreeRegions() {
    std::vector<int32_t> regionOf(m_maxProvinces, -1);
    for (int32_t r = 0; r < int32_t(m_regions.size()); ++r)
        for (int32_t id : m_regions[r].ids) regionOf[id] = r;
    for (const bool smallOnly : {true, false})
        for (int32_t id = 1; id <= m_landCount; ++id) {
            std::set<int32_t> others;
            for (int32_t n : m_neighbours[id])
                if (n >= 1 && n <= m_landCount && regionOf[n] >= 0 && regionOf[n] != regionOf[id] &&
                    (!smallOnly || m_regions[regionOf[n]].ids.size() < 6))
                    others.insert(regionOf[n]);
            if (regionOf[id] < 0 || others.size() < 2) continue;
            auto next = others.begin();
            for (int32_t joined = 0; joined < 2; ++joined, ++next) {
                std::vector<int32_t>& ids = m_regions[*next].ids;
                ids.insert(std::upper_bound(ids.begin(), ids.end(), id), id);
            }
            m_features.threeRegions = id;
            return;
        }
}

std::string CWorldBuilder::ProvinceBitmap() const {
    CBitmap bitmap(m_w, m_h, 24);
    for (int32_t y = 0; y < m_h; ++y)
        for (int32_t x = 0; x < m_w; ++x) bitmap.SetRgb(x, y, m_colour[m_id[Index(x, y)]]);
    std::vector<uint8_t> bytes = bitmap.SaveToBytes();
    return std::string(bytes.begin(), bytes.end());
}

std::string CWorldBuilder::TerrainBitmap() const {
    std::vector<uint8_t> bytes = TerrainIndices().SaveToBytes();
    return std::string(bytes.begin(), bytes.end());
}

CBitmap CWorldBuilder::TerrainIndices() const {
    CBitmap bitmap(m_w, m_h, 8);
    int32_t moistureTop = std::max(1, *std::max_element(m_moisture.begin(), m_moisture.end()));
    // Mountains where the relief is highest among the land pixels.
    int32_t reliefLow = INT32_MAX, reliefHigh = INT32_MIN;
    for (size_t p = 0; p < m_land.size(); ++p)
        if (m_land[p]) {
            reliefLow = std::min(reliefLow, m_relief[p]);
            reliefHigh = std::max(reliefHigh, m_relief[p]);
        }
    reliefHigh = std::max(reliefHigh, reliefLow + 1);
    for (int32_t y = 0; y < m_h; ++y) {
        int32_t dy = std::abs(y - m_h / 2);
        int32_t latitude = dy * 1000 / std::max(1, m_h / 2);
        for (int32_t x = 0; x < m_w; ++x) {
            int32_t p = Index(x, y);
            uint8_t index;
            if (!m_land[p]) {
                index = m_lake[p] || (m_features.inlandSea != 0 && m_id[p] == m_features.inlandSea) ? kLakeWater
                                                                                                   : kOpenWater;
            } else {
                int32_t high = int32_t(int64_t(m_relief[p] - reliefLow) * 1000 / (reliefHigh - reliefLow));
                int32_t wet = int32_t(int64_t(m_moisture[p]) * 1000 / moistureTop);
                uint8_t variant = uint8_t(((uint32_t(x) * 73856093u) ^ (uint32_t(y) * 19349663u)) >> 7 & 1u);
                if (high > 820) index = kCrags + variant;
                else if (high > 680) index = kHighland + variant;
                else if (latitude > 780) index = kTundra;
                else if (latitude < 300 && wet < 450) index = kSands + variant;
                else if (wet > 720 && high < 150) index = kMarsh;
                else if (wet > 520) index = kWoodland + variant;
                else index = kMeadow + variant;
            }
            bitmap.SetIndex(x, y, index);
        }
    }
    if (m_wasteland >= 0)
        for (int32_t dy = -1; dy <= 1; ++dy)
            for (int32_t dx = -1; dx <= 1; ++dx)
                bitmap.SetIndex(m_wasteland % m_w + dx, m_wasteland / m_w + dy, kWasteland);
    return bitmap;
}

namespace {

// Pictures as A8R8G8B8 values, top row first.
struct SPicture {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint32_t> pixels;
    SPicture(int32_t w, int32_t h) : width(w), height(h), pixels(size_t(w) * size_t(h), 0) {}
    uint32_t& At(int32_t x, int32_t y) { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

void PutU32(std::string& out, uint32_t value) {
    for (int32_t i = 0; i < 4; ++i) out += char((value >> (8 * i)) & 0xFF);
}

// An uncompressed 32-bit DDS: header, then blue, green, red, alpha bytes.
std::string DdsBytes(const SPicture& picture) {
    std::string out = "DDS ";
    PutU32(out, 124);
    PutU32(out, 0x100F);  // caps, height, width, pitch, pixel format
    PutU32(out, uint32_t(picture.height));
    PutU32(out, uint32_t(picture.width));
    PutU32(out, uint32_t(picture.width) * 4);
    for (int32_t i = 0; i < 13; ++i) PutU32(out, 0);  // depth, levels, reserved
    PutU32(out, 32);
    PutU32(out, 0x41);  // RGB with alpha
    PutU32(out, 0);
    PutU32(out, 32);
    PutU32(out, 0x00FF0000);
    PutU32(out, 0x0000FF00);
    PutU32(out, 0x000000FF);
    PutU32(out, 0xFF000000);
    PutU32(out, 0x1000);  // a texture
    for (int32_t i = 0; i < 4; ++i) PutU32(out, 0);
    for (uint32_t pixel : picture.pixels) PutU32(out, pixel);
    return out;
}

// An uncompressed 32-bit Targa whose first row is the top one.
std::string TgaBytes(const SPicture& picture) {
    std::string out(18, '\0');
    out[2] = 2;
    out[12] = char(picture.width & 0xFF);
    out[13] = char(picture.width >> 8);
    out[14] = char(picture.height & 0xFF);
    out[15] = char(picture.height >> 8);
    out[16] = 32;
    out[17] = 0x28;
    for (uint32_t pixel : picture.pixels) PutU32(out, pixel);
    return out;
}

// A grain of 0 .. 255 that depends only on the point and the salt.
uint32_t Grain(int32_t x, int32_t y, uint32_t salt) {
    uint32_t h = uint32_t(x) * 73856093u ^ uint32_t(y) * 19349663u ^ salt * 83492791u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return h & 0xFF;
}

uint32_t Argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
    auto c = [](uint32_t v) { return std::min<uint32_t>(v, 255); };
    return c(a) << 24 | c(r) << 16 | c(g) << 8 | c(b);
}

// A colour lighter or darker by up to a sixteenth either way.
uint32_t Grained(uint32_t rgb, uint32_t grain) {
    auto part = [&](int32_t shift) {
        int32_t v = int32_t((rgb >> shift) & 0xFF);
        return uint32_t(std::clamp(v + (int32_t(grain) - 128) / 8, 0, 255));
    };
    return Argb(255, part(16), part(8), part(0));
}

SPicture Tile(int32_t side, uint32_t rgb, uint32_t salt) {
    SPicture picture(side, side);
    for (int32_t y = 0; y < side; ++y)
        for (int32_t x = 0; x < side; ++x) picture.At(x, y) = Grained(rgb, Grain(x, y, salt));
    return picture;
}

// The ground colour of each terrain index of the terrain bitmap.
uint32_t TerrainColour(uint8_t index) {
    switch (index) {
        case kMeadow: case kMeadow + 1: return 0x7FA150;
        case kWoodland: case kWoodland + 1: return 0x4C7A3A;
        case kHighland: case kHighland + 1: return 0x8C8A5E;
        case kCrags: case kCrags + 1: return 0x8A8078;
        case kMarsh: return 0x5E6E48;
        case kSands: case kSands + 1: return 0xD2BE82;
        case kTundra: return 0xB4B8A8;
        case kLakeWater: return 0x3E6E9A;
        case kWasteland: return 0x6E625A;
        default: return 0x28507E;
    }
}

}  // namespace

void CWorldBuilder::WriteTextures(SWorldFiles& world) const {
    auto& files = world.files;
    const CBitmap terrain = TerrainIndices();
    // The colour maps: one texel for every few pixels, at most 256 across.
    const int32_t step = std::max(1, (std::max(m_w, m_h) + 255) / 256);
    const int32_t cw = (m_w + step - 1) / step, ch = (m_h + step - 1) / step;
    SPicture colour(cw, ch), water(cw, ch);
    for (int32_t y = 0; y < ch; ++y)
        for (int32_t x = 0; x < cw; ++x) {
            const int32_t px = std::min(m_w - 1, x * step), py = std::min(m_h - 1, y * step);
            colour.At(x, y) = Grained(TerrainColour(terrain.GetIndex(px, py)), Grain(x, y, 1));
            // The sea darker the deeper it lies (the farther its height from the coast's).
            const int32_t p = Index(px, py);
            const int32_t depth =
                m_land[p] ? 0 : 255 - int32_t(int64_t(std::max(0, m_heightNoise[p])) * 255 / std::max(1, m_threshold));
            const uint32_t shade = uint32_t(std::clamp(depth, 0, 255));
            water.At(x, y) = Argb(255, 70 - shade * 40 / 255, 120 - shade * 60 / 255, 170 - shade * 50 / 255);
        }
    files["map/terrain/colormap.dds"] = DdsBytes(colour);
    files["map/terrain/colormap_water.dds"] = DdsBytes(water);
    // The border overlay tints the map's edges with the water's colour map
    // and reads it as a Targa picture.
    files["map/terrain/colormap_water.tga"] = TgaBytes(water);

    files["map/terrain/base.dds"] = DdsBytes(Tile(64, 0x808080, 2));
    SPicture stripes(64, 64), alpha(64, 64), noise(64, 64), blur(64, 64);
    for (int32_t y = 0; y < 64; ++y)
        for (int32_t x = 0; x < 64; ++x) {
            stripes.At(x, y) = ((x + y) / 8) % 2 ? Argb(255, 255, 255, 255) : Argb(0, 0, 0, 0);
            alpha.At(x, y) = Argb(Grain(x, y, 3), 255, 255, 255);
            const uint32_t g = Grain(x, y, 4);
            noise.At(x, y) = Argb(255, g, g, g);
            // Soft waves that meet at the edges, so the tile repeats unseen.
            const uint32_t wave = 128 + uint32_t((Grain(x / 8, y / 8, 5) + Grain((x / 8 + 1) % 8, y / 8, 5)) / 4);
            blur.At(x, y) = Argb(255, wave, wave, wave);
        }
    files["map/terrain/stripes.dds"] = DdsBytes(stripes);
    files["map/terrain/terrainalpha.tga"] = TgaBytes(alpha);
    files["map/terrain/noise-2d.dds"] = DdsBytes(noise);
    files["map/terrain/water_blur_20_pixels_tilable.dds"] = DdsBytes(blur);
    files["map/terrain/water.dds"] = DdsBytes(Tile(64, 0x2E5C8A, 6));
    // The rivers' water read across the ribbon (opaque in the middle, clear
    // at the banks) and the ripples the river effect draws downstream.
    SPicture riverBody(16, 16), riverMovement(32, 32);
    for (int32_t y = 0; y < 16; ++y)
        for (int32_t x = 0; x < 16; ++x) {
            const int32_t fromBank = std::min(x, 15 - x);
            riverBody.At(x, y) = Argb(uint32_t(std::min(255, 60 + fromBank * 40)), 40, 96 + uint32_t(fromBank) * 4, 168);
        }
    for (int32_t y = 0; y < 32; ++y)
        for (int32_t x = 0; x < 32; ++x) {
            const uint32_t g = 96 + Grain(x / 2, y, 8) / 2;
            riverMovement.At(x, y) = Argb(255, g, g, g);
        }
    files["map/terrain/river_body.tga"] = TgaBytes(riverBody);
    files["map/terrain/river_movement.tga"] = TgaBytes(riverMovement);

    // The terrain types with a texture (terrain.txt): open water and the wasteland have none.
    const std::pair<const char*, uint8_t> types[] = {{"meadow", kMeadow}, {"woodland", kWoodland},
                                                     {"highland", kHighland}, {"crags", kCrags},
                                                     {"marsh", kMarsh},   {"sands", kSands},
                                                     {"tundra", kTundra}, {"lakewater", kLakeWater}};
    for (const auto& [name, index] : types)
        files[std::string("map/terrain/") + name + ".dds"] = DdsBytes(Tile(32, TerrainColour(index), 7 + index));

    // The trees (trees.txt): a crown over a trunk, clear around them.
    const std::pair<const char*, uint32_t> trees[] = {{"leafwood", 0x3C7A2E}, {"pinewood", 0x24563A}};
    for (const auto& [name, crown] : trees) {
        SPicture tree(32, 32);
        for (int32_t y = 0; y < 32; ++y)
            for (int32_t x = 0; x < 32; ++x) {
                const int32_t dx = x - 16, dy = y - 12;
                if (dx * dx + dy * dy < 100) tree.At(x, y) = Grained(crown, Grain(x, y, 20));
                else if (y >= 20 && y < 30 && dx >= -2 && dx < 2) tree.At(x, y) = Argb(255, 96, 64, 36);
            }
        files[std::string("map/") + name + ".dds"] = DdsBytes(tree);
    }
    files["map/terrain/mapobjects/map_objects.tga"] = TgaBytes(Tile(32, 0x7A8C4A, 21));

    // The borders: a line along the middle of the tile, of one width for
    // every kind so that the diagonals (whose line takes the tone of the
    // sides they continue) join them evenly; a province's line is faint, a
    // country's full. The hard ones end sharply, the others fade.
    const char* borders[] = {"province_border", "province_border_hard", "country_border",
                             "country_border_hard", "diag_border", "diag_border_hard"};
    for (int32_t b = 0; b < 6; ++b) {
        const bool hard = b % 2 == 1;
        const uint32_t full = b / 2 == 0 ? 150 : 255;
        SPicture border(16, 16);
        for (int32_t y = 0; y < 16; ++y)
            for (int32_t x = 0; x < 16; ++x) {
                const int32_t off = b / 2 == 2 ? std::abs(x - y) : std::abs(2 * x - 15) / 2;
                uint32_t a = off < 2 ? full : off < 4 && !hard ? full * 3 / 8 : 0;
                border.At(x, y) = Argb(a, 40, 32, 24);
            }
        files[std::string("map/terrain/") + borders[b] + ".tga"] = TgaBytes(border);
    }
}

std::string CWorldBuilder::HeightBitmap() const {
    CBitmap bitmap(m_w, m_h, 8);
    for (int32_t p = 0; p < int32_t(m_land.size()); ++p) {
        int32_t value;
        if (m_land[p]) value = 40 + int32_t(int64_t(m_heightNoise[p] - m_threshold) * 215 / (m_peak - m_threshold));
        else if (m_lake[p]) value = 20;
        else value = int32_t(int64_t(std::max(0, m_heightNoise[p])) * 35 / std::max(1, m_threshold));
        bitmap.SetIndex(p % m_w, p / m_w, uint8_t(std::clamp(value, 0, 255)));
    }
    std::vector<uint8_t> bytes = bitmap.SaveToBytes();
    return std::string(bytes.begin(), bytes.end());
}

std::string CWorldBuilder::RiverBitmap() const {
    CBitmap bitmap(m_w, m_h, 8);
    for (int32_t p = 0; p < int32_t(m_river.size()); ++p) bitmap.SetIndex(p % m_w, p / m_w, m_river[p]);
    std::vector<uint8_t> bytes = bitmap.SaveToBytes();
    return std::string(bytes.begin(), bytes.end());
}

// Text files are written with CRLF line ends.
class CLines {
public:
    CLines& operator<<(const std::string& text) {
        m_text += text;
        return *this;
    }
    CLines& operator<<(int64_t value) {
        m_text += std::to_string(value);
        return *this;
    }
    void End() { m_text += "\r\n"; }
    std::string Take() { return std::move(m_text); }

private:
    std::string m_text;
};

std::string Point(const SPoint& p) {
    return "{ x = " + std::to_string(p.x) + ".000 y = " + std::to_string(p.y) + ".000 }";
}

void WriteIdBlock(CLines& out, const std::string& key, const std::vector<int32_t>& ids) {
    out << key << " = {";
    out.End();
    for (size_t i = 0; i < ids.size(); i += 16) {
        out << "\t";
        for (size_t j = i; j < std::min(ids.size(), i + 16); ++j) out << (j > i ? " " : "") << ids[j];
        out.End();
    }
    out << "}";
    out.End();
}

// A localisation table: its heading row, then one row per key with the same
// text in each of the thirteen languages.
void WriteTextTableHeading(CLines& texts) {
    texts << "#CODE;ENGLISH;FRENCH;GERMAN;POLISH;SPANISH;ITALIAN;SWEDISH;CZECH;HUNGARIAN;DUTCH;PORTUGESE;RUSSIAN;FINNISH;";
    texts.End();
}

void WriteTextRow(CLines& texts, const std::string& key, const std::string& text) {
    texts << key;
    for (int32_t i = 0; i < 13; ++i) texts << ";" << text;
    texts << ";";
    texts.End();
}

void CWorldBuilder::WriteFiles(SWorldFiles& world) const {
    auto& files = world.files;
    files["map/provinces.bmp"] = ProvinceBitmap();
    files["map/terrain.bmp"] = TerrainBitmap();
    files["map/topology.bmp"] = HeightBitmap();
    files["map/rivers.bmp"] = RiverBitmap();
    WriteTextures(world);

    CLines map;
    map << "# The generated world: seed " << int64_t(m_options.seed) << ", " << m_w << " x " << m_h << " pixels.";
    map.End();
    const char* names[][2] = {{"provinces", "provinces.bmp"},    {"definitions", "definition.csv"},
                              {"terrain", "terrain.bmp"},        {"terrain_definition", "terrain.txt"},
                              {"terrain_topology", "topology.bmp"}, {"tree_definition", "trees.txt"},
                              {"positions", "positions.txt"},    {"rivers", "rivers.bmp"},
                              {"continent", "continent.txt"},    {"region", "region.txt"},
                              {"adjacencies", "adjacencies.csv"}, {"climate", "climate.txt"}};
    for (auto& entry : names) {
        map << entry[0] << " = \"" << entry[1] << "\"";
        map.End();
    }
    map << "max_provinces = " << m_maxProvinces;
    map.End();
    std::vector<int32_t> seas;
    for (int32_t id = m_landCount + 1; id < m_maxProvinces; ++id) seas.push_back(id);
    WriteIdBlock(map, "sea_starts", seas);
    files["map/default.map"] = map.Take();

    // The header line is the record of id 0; every line has a field after blue.
    CLines definitions;
    definitions << "province;red;green;blue;name;x";
    definitions.End();
    for (int32_t id = 1; id < m_maxProvinces; ++id) {
        uint32_t c = m_colour[id];
        definitions << id << ";" << int64_t(c >> 16) << ";" << int64_t((c >> 8) & 255) << ";" << int64_t(c & 255) << ";"
                    << m_provinceNames[id] << ";x";
        definitions.End();
    }
    files["map/definition.csv"] = definitions.Take();

    CLines trees;
    trees << "leafwood = { texture = \"leafwood.dds\" tree_density = 1.000 }";
    trees.End();
    trees << "pinewood = { texture = \"pinewood.dds\" tree_density = 0.700 }";
    trees.End();
    files["map/trees.txt"] = trees.Take();

    CLines terrain;
    const char* terrainLines[] = {
        "meadow = { color = { 0 1 } movement_cost = 1.000 defender = 0 altitude = 0.000 }",
        "woodland = { color = { 2 3 } movement_cost = 1.250 defender = 1 tree = \"leafwood\" }",
        "highland = { color = { 4 5 } movement_cost = 1.500 defender = 1 altitude = 0.500 tree = \"pinewood\" }",
        "crags = { color = { 6 7 } movement_cost = 2.000 defender = 2 altitude = 1.000 }",
        "marsh = { color = { 8 } movement_cost = 1.750 defender = 1 objects = { reed = 0.500 } }",
        "sands = { color = { 9 10 } movement_cost = 1.500 defender = 0 }",
        "tundra = { color = { 11 } movement_cost = 1.500 defender = 0 tree = \"pinewood\" }",
        "lakewater = { color = { 12 } movement_cost = 1.000 is_water = yes inland_sea = yes }",
        "openwater = { color = { 13 } movement_cost = 1.000 is_water = yes has_texture = no }",
        "wasteland = { color = { 255 } has_texture = no movement_cost = 2.000 defender = 1 }",
    };
    for (const char* line : terrainLines) {
        terrain << line;
        terrain.End();
    }
    files["map/terrain.txt"] = terrain.Take();

    CLines positions;
    for (int32_t id = 1; id < m_maxProvinces; ++id) {
        const SPoint place = Place(id);
        positions << id << " = {";
        positions.End();
        if (id <= m_landCount) {
            positions << "\tcity = " << Point(place);
            positions.End();
            positions << "\tunit = { x = " << place.x << " y = " << place.y << " }";
            positions.End();
            if (m_port[id].x >= 0) {
                positions << "\tport = " << Point(m_port[id]);
                positions.End();
                positions << "\tport_rotation = 0.000";
                positions.End();
            }
        }
        positions << "\ttext_position = " << Point(place);
        positions.End();
        // A few land names lie turned and larger, as a map maker sets them
        // along a long province.
        if (id <= m_landCount && id % 8 == 3) {
            positions << "\ttext_rotation = " << (id % 16 == 3 ? "0.350" : "-0.350");
            positions.End();
            positions << "\ttext_scale = 1.400";
            positions.End();
        }
        positions << "}";
        positions.End();
    }
    files["map/positions.txt"] = positions.Take();

    CLines continents;
    for (const SGroup& group : m_continents) WriteIdBlock(continents, group.key, group.ids);
    files["map/continent.txt"] = continents.Take();
    CLines regions;
    for (const SGroup& group : m_regions) WriteIdBlock(regions, group.key, group.ids);
    files["map/region.txt"] = regions.Take();

    CLines adjacencies;
    adjacencies << "From;To;Type;Through;Comment";
    adjacencies.End();
    const SWorldFeatures& f = m_features;
    adjacencies << f.straitFrom << ";" << f.straitTo << ";sea;" << f.straitThrough << ";strait to the island";
    adjacencies.End();
    adjacencies << f.riverFrom << ";" << f.riverTo << ";river;0;river crossing";
    adjacencies.End();
    adjacencies << f.impassableFrom << ";" << f.impassableTo << ";impassable;0;pass closed by the mountains";
    adjacencies.End();
    adjacencies << "-1;-1;;-1;";
    adjacencies.End();
    files["map/adjacencies.csv"] = adjacencies.Take();

    std::vector<int32_t> climate[4];
    for (int32_t id = 1; id <= m_landCount; ++id) {
        int32_t latitude = std::abs(m_centre[id].y - m_h / 2) * 1000 / std::max(1, m_h / 2);
        if (latitude < 250) climate[0].push_back(id);
        else if (latitude >= 820) climate[3].push_back(id);
        else if (latitude >= 650) climate[2].push_back(id);
        else if (latitude >= 450) climate[1].push_back(id);
    }
    CLines climateFile;
    const char* climateKeys[] = {"tropical", "mild_winter", "normal_winter", "severe_winter"};
    for (int32_t k = 0; k < 4; ++k) WriteIdBlock(climateFile, climateKeys[k], climate[k]);
    files["map/climate.txt"] = climateFile.Take();

    CLines texts;
    WriteTextTableHeading(texts);
    auto row = [&](const std::string& key, const std::string& text) { WriteTextRow(texts, key, text); };
    for (int32_t id = 1; id < m_maxProvinces; ++id) row("PROV" + std::to_string(id), m_provinceNames[id]);
    const char* terrainNames[][2] = {{"meadow", "Meadow"},       {"woodland", "Woodland"}, {"highland", "Highland"},
                                     {"crags", "Crags"},         {"marsh", "Marsh"},       {"sands", "Sands"},
                                     {"tundra", "Tundra"},       {"lakewater", "Lake"},    {"openwater", "Open Sea"},
                                     {"wasteland", "Wasteland"}};
    for (auto& entry : terrainNames) row(entry[0], entry[1]);
    for (const SGroup& group : m_continents) row(group.key, group.name);
    for (const SGroup& group : m_regions) row(group.key, group.name);
    files[kWorldLocalisationFile] = texts.Take();
}

void CWorldBuilder::WriteCountries(SWorldFiles& world) const {
    // A stream of its own: the map of a seed is the same with or without
    // countries.
    CSplitMixRandom random(m_options.seed * 0x9E3779B97F4A7C15ull + 0x636F756E74ull);
    struct SCountry {
        std::string tag, file, name, adjective;
    };
    std::vector<SCountry> countries = {{"REB", "Rebels", "Rebels", "Rebel"},
                                       {"NAT", "Natives", "Natives", "Native"},
                                       {"PIR", "Pirates", "Pirates", "Pirate"},
                                       {"PAP", "TempleSee", "Temple See", "Templar"}};
    std::set<std::string> tags = {"XXX", "---", "REB", "NAT", "PIR", "PAP"};
    std::set<std::string> used;
    const char* const kLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    while (int32_t(countries.size()) < m_options.countries) {
        const std::string name = SyllableName(random, used, m_keywords, 2 + random.Below(2));
        // The tag: the name's first three letters; another three letters
        // when those are taken or read as a keyword.
        std::string tag = name.substr(0, 3);
        for (char& c : tag) c = char(c - 'a' + 'A');
        const auto isKeyword = [&](std::string text) {
            ToLower(text);
            return m_keywords.count(text) != 0;
        };
        while (tags.count(tag) || isKeyword(tag))
            for (char& c : tag) c = kLetters[random.Below(26)];
        tags.insert(tag);
        countries.push_back({tag, Capitalised(name), Capitalised(name), Capitalised(name) + "ic"});
    }

    static const char* const kGraphics[] = {"latingfx", "northgfx", "steppegfx", "plainsgfx", "hillgfx", "coastgfx"};
    const auto colour = [&] {
        return "{ " + std::to_string(random.Between(20, 235)) + " " + std::to_string(random.Between(20, 235)) + " " +
               std::to_string(random.Between(20, 235)) + " }";
    };
    CLines list, colours, texts;
    list << "# The countries of the generated world; the rebels come first.";
    list.End();
    colours << "# The flag colours of the generated world's countries.";
    colours.End();
    WriteTextTableHeading(texts);
    auto row = [&](const std::string& key, const std::string& text) { WriteTextRow(texts, key, text); };
    for (const SCountry& country : countries) {
        list << country.tag << " = \"countries\\" << country.file << ".txt\"";
        list.End();
        row(country.tag, country.name);
        row(country.tag + "_ADJ", country.adjective);
        CLines file;
        file << "# " << country.name << ", a country of the generated world.";
        file.End();
        const std::string mapColour = colour(), secondColour = colour();
        file << "color = " << mapColour;
        file.End();
        file << "color2 = " << secondColour;
        file.End();
        // The country's flag in its two colours.
        uint32_t main = 0, second = 0;
        ParseFlagColour(mapColour, main);
        ParseFlagColour(secondColour, second);
        world.files[FlagArtPath(country.tag)] = MakeFlagTga(country.tag, main, second);
        file << "graphical_culture = " << kGraphics[random.Below(int32_t(std::size(kGraphics)))];
        file.End();
        std::set<std::string> names;
        for (const char* key : {"leader_names", "ship_names"}) {
            file << key << " = {";
            file.End();
            for (int32_t i = 0; i < 12; ++i) {
                file << "\t\"" << Capitalised(SyllableName(random, names, m_keywords, 2 + random.Below(2))) << "\"";
                file.End();
            }
            file << "}";
            file.End();
        }
        file << "monarch_names = {";
        file.End();
        for (int32_t i = 0; i < 6; ++i) {
            const int32_t weight = (1 + random.Below(6)) * 10 * (i >= 4 ? -1 : 1);  // the last two are queens
            file << "\t\"" << Capitalised(SyllableName(random, names, m_keywords, 2)) << " #"
                 << int64_t(1 + random.Below(4)) << "\" = " << int64_t(weight);
            file.End();
        }
        file << "}";
        file.End();
        world.files["common/countries/" + country.file + ".txt"] = file.Take();
        colours << country.tag << " = {";
        colours.End();
        for (const char* key : {"color1", "color2", "color3"}) {
            colours << "\t" << key << " = " << colour();
            colours.End();
        }
        colours << "}";
        colours.End();
    }
    world.files[kWorldCountriesFile] = list.Take();
    world.files[kWorldBookmarksFile] = "# The generated countries' world has no start-date bookmarks.\r\n";
    world.files[kWorldCountryColorsFile] = colours.Take();
    world.files[kWorldCountryNamesFile] = texts.Take();
}

bool CWorldBuilder::Build(SWorldFiles& world, std::string& error) {
    if (m_w < 64 || m_h < 32 || m_w > 8192 || m_h > 4096 || int64_t(m_w) * m_h > CBitmap::kMaxPixels) {
        error = "the map size must lie between 64 x 32 and 8192 x 4096";
        return false;
    }
    if (m_options.provinces < 4 || m_options.provinces > 4000) {
        error = "the province count must lie between 4 and 4000";
        return false;
    }
    if (m_options.countries != 0 &&
        (m_options.countries < kMinWorldCountries || m_options.countries > kMaxWorldCountries)) {
        error = "the country count must lie between " + std::to_string(kMinWorldCountries) + " and " +
                std::to_string(kMaxWorldCountries);
        return false;
    }
    for (int32_t i = 0; i < KEYWORD_TABLE_SIZE; ++i) {
        std::string name = g_keywordEntries[i].name;
        for (char& c : name) c = LowerAscii(c);
        m_keywords.insert(name);
    }

    MakeLandMask();
    CleanSpecks();
    if (!CarveLake(error) || !PlaceIsland(error)) return false;
    ClassifyWater();
    LabelComponents();
    PlaceSeeds();
    GrowProvinces();
    NumberProvinces();
    if (m_maxProvinces > 4096) {
        error = "more than 4095 provinces";
        return false;
    }
    ComputeCentres();
    FindNeighbours();
    ChooseInlandSea();
    FindPorts();
    ChooseWasteland();
    m_features.straitFrom = m_id[m_strait[0]];
    m_features.straitTo = m_id[m_strait[2]];
    m_features.straitThrough = m_id[m_strait[1]];
    if (!DrawRivers(error) || !ChooseImpassable(error)) return false;
    MakeNames();
    m_features.landProvinces = m_landCount;
    m_features.seaProvinces = m_seaCount;
    WriteFiles(world);
    if (m_options.countries > 0) WriteCountries(world);
    world.features = m_features;
    return true;
}

}  // namespace

bool GetWorldPreset(const std::string& name, SWorldOptions& options) {
    if (name == "tiny") options = SWorldOptions{1, 30, 256, 128};
    else if (name == "default") options = SWorldOptions{1, 200, 1536, 768};
    else if (name == "full") options = SWorldOptions{1, 2000, 4096, 2048};
    else return false;
    return true;
}

void SizeWorldForProvinces(SWorldOptions& options) {
    int64_t area = int64_t(std::max(1, options.provinces)) * 8192;  // width squared
    int64_t width = 0;
    while ((width + 1) * (width + 1) <= area) ++width;
    width = std::max<int64_t>(256, (width + 32) / 64 * 64);
    options.width = int32_t(std::min<int64_t>(width, 8192));
    options.height = options.width / 2;
}

bool GenerateWorld(const SWorldOptions& options, SWorldFiles& world, std::string& error) {
    world = SWorldFiles{};
    CWorldBuilder builder(options);
    if (!builder.Build(world, error)) return false;
    AddWorldModels(world);
    return true;
}

int32_t WriteWorldFiles(const SWorldFiles& world, const std::string& folder, std::string& error) {
    namespace fs = std::filesystem;
    int32_t written = 0;
    for (const auto& [name, bytes] : world.files) {
        fs::path path = fs::path(folder) / name;
        std::ifstream existing(path, std::ios::binary);
        if (existing) {
            std::string old((std::istreambuf_iterator<char>(existing)), std::istreambuf_iterator<char>());
            if (old == bytes) continue;
        }
        existing.close();
        std::error_code code;
        fs::create_directories(path.parent_path(), code);
        // Through a temporary file and a rename, so a reader never sees half a file.
        // The name carries the process id: two builds may generate at once.
        fs::path temporary = path;
        temporary += ".tmp" + std::to_string(getpid());
        {
            std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
            out.write(bytes.data(), std::streamsize(bytes.size()));
            if (!out) {
                error = "cannot write " + temporary.string();
                return -1;
            }
        }
        fs::rename(temporary, path, code);
        if (code) {
            error = "cannot write " + path.string() + ": " + code.message();
            return -1;
        }
        ++written;
    }
    return written;
}
