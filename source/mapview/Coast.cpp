// The coast of the land mesh: which sides and convex corners of a land pixel
// face water (each gets a skirt sloping from the land's edge down under the
// sea), the beach segments along them, and the block's skirt mesh. The skirt
// carries the land's province texel, so the map modes colour the coast with
// its province.
#include <algorithm>
#include <cstring>

#include "graphics/GraphicsDevice.h"
#include "map/MapCache.h"
#include "mapview/BeachManager.h"
#include "mapview/MapMath.h"
#include "mapview/ProvinceManager.h"

namespace {

// Room each water side reserves. A side's quad takes 4 vertices and 6 indices, a convex corner's
// triangle 3 and 3. Corners reserve nothing themselves: a pixel never has more convex corners than
// water sides, so 4 + 3 = 7 vertices a side is enough. A one-pixel island needs 4 x 4 + 4 x 3 =
// 28, which is 4 x 7.
constexpr int32_t kSideVertices = 7;
constexpr int32_t kSideIndices = 18;
constexpr int32_t kSkirtStride = 32;
// Height of the skirt's lower edge, and its distance from the pixel's centre. The land's edge lies
// at 0.5, so the slope runs 2.5 outwards.
constexpr float kSkirtDepth = -2.1f;
constexpr float kSkirtReach = 3.0f;

// Stored in each coast entry by ClassifyCoastPixel and turned into a shape by BuildCoastSkirt.
// Below means y + 1 and above y - 1. These values are separate from the beach segment codes.
enum ECoastType : int32_t {
    COAST_RIGHT = 1,
    COAST_LEFT,
    COAST_BELOW,
    COAST_ABOVE,
    COAST_LOWER_RIGHT,
    COAST_LOWER_LEFT,
    COAST_UPPER_RIGHT,
    COAST_UPPER_LEFT,
};

// One end of a beach segment, as signed amounts along the map's x and y.
struct SPair {
    float x = 0.0f;
    float y = 0.0f;
};

SVector3 Unit(float x, float y, float z) {
    SVector3 v{x, y, z};
    NormalizeVector(v);
    return v;
}

}  // namespace

// Whether the pixel is water, with x wrapped round the map and y passed on as it is. Without a
// cache or a width nothing is water, so no coast arises.
bool CProvinceManager::IsCoastWater(int32_t x, int32_t y) const {
    if (!m_cache) return false;
    const int32_t width = m_cache->GetWidth();
    if (width <= 0) return false;
    x %= width;
    // The remainder keeps the sign in C++: -1 on a map 100 wide stays -1 and becomes 99 here.
    if (x < 0) x += width;
    return m_cache->IsWaterPixel(x, y);
}

// Adds one land pixel's skirt entries to the list and its beach segments to the block. It does not
// test that the pixel is land; the caller must pass only such pixels. The list is later handed to
// BuildCoastSkirt, which relies on the room reserved here.
void CProvinceManager::ClassifyCoastPixel(SCoastList& list, const SPixel& pixel, int32_t provinceId, int32_t block) {
    const int32_t x = pixel.x;
    const int32_t y = pixel.y;
    auto W = [this](int32_t i, int32_t j) { return IsCoastWater(i, j); };
    // Corner (i, j) is the lower right corner of pixel (i, j), so this pixel's upper left corner
    // is (x - 1, y - 1).
    auto h = [this](int32_t i, int32_t j) { return m_cache ? m_cache->GetWrappedCorner(i, j).height : 0.0f; };
    // A corner under sea level counts as 0, so it cannot turn a segment's end back towards the
    // land.
    auto hp = [&h](int32_t i, int32_t j) { return std::max(h(i, j), 0.0f); };
    // Segments are filed under the water pixel they lie in, not the land pixel. Without a beach
    // manager they are dropped, while the skirt entries are still made.
    auto segment = [&](int32_t px, int32_t py, int32_t code, SPair a, SPair b) {
        if (m_beaches) m_beaches->AddSegment(block, {px, py, code, a.x, a.y, b.x, b.y});
    };
    auto side = [&](int32_t type) {
        list.entries.push_back({x, y, type, provinceId});
        list.reservedVertices += kSideVertices;
        list.reservedIndices += kSideIndices;
        // A negative id still gets its skirt entry but marks no province. The marks grow on
        // demand, with 0 for the ids skipped.
        if (provinceId >= 0) {
            if (static_cast<size_t>(provinceId) >= m_coastEntryProvinces.size())
                m_coastEntryProvinces.resize(static_cast<size_t>(provinceId) + 1, 0);
            m_coastEntryProvinces[static_cast<size_t>(provinceId)] = 1;
        }
    };

    // Sides: below, above, right, left. Each picks its segment by its two
    // outer diagonals and the two sides beside it.
    if (W(x, y + 1)) {
        side(COAST_BELOW);
        // The ends are the heights of the lower left and lower right corners, positive because the
        // water lies towards larger y.
        SPair a{0.0f, hp(x - 1, y)}, b{0.0f, hp(x, y)};
        const bool first = W(x + 1, y + 1), second = W(x - 1, y + 1), right = W(x + 1, y), left = W(x - 1, y);
        if (first && second) {
            // Where the side next to an end is water too, that end is moved diagonally outwards.
            // Corner heights 0.3 and 0.4 with both sides water give a = (-0.3, 0.3) and b = (0.4,
            // 0.4).
            if (right && left) {
                a.x = -a.y;
                b.x = b.y;
                segment(x, y + 1, 9, a, b);
            } else if (right) {
                b.x = b.y;
                segment(x, y + 1, 11, a, b);
            } else if (left) {
                a.x = -a.y;
                segment(x, y + 1, 10, a, b);
            } else {
                segment(x, y + 1, 7, a, b);
            }
        } else if (first) {
            // With one diagonal water, the segment shrinks to a point at that end. If the side
            // there is water as well, nothing is added, since the corner step below adds the
            // segments for that convex corner.
            if (!right) segment(x, y + 1, 12, b, b);
        } else if (second) {
            if (!left) segment(x, y + 1, 13, a, a);
        } else {
            segment(x, y + 1, 8, a, b);
        }
    }
    if (W(x, y - 1)) {
        side(COAST_ABOVE);
        // The same choice as below, with the upper corners and negative y, so the diagonal signs
        // are swapped.
        SPair a{0.0f, -hp(x - 1, y - 1)}, b{0.0f, -hp(x, y - 1)};
        const bool first = W(x + 1, y - 1), second = W(x - 1, y - 1), right = W(x + 1, y), left = W(x - 1, y);
        if (first && second) {
            if (right && left) {
                a.x = a.y;
                b.x = -b.y;
                segment(x, y - 1, 2, a, b);
            } else if (right) {
                b.x = -b.y;
                segment(x, y - 1, 4, a, b);
            } else if (left) {
                a.x = a.y;
                segment(x, y - 1, 3, a, b);
            } else {
                segment(x, y - 1, 0, a, b);
            }
        } else if (first) {
            if (!right) segment(x, y - 1, 5, b, b);
        } else if (second) {
            if (!left) segment(x, y - 1, 6, a, a);
        } else {
            segment(x, y - 1, 1, a, b);
        }
    }
    if (W(x + 1, y)) {
        side(COAST_RIGHT);
        // For the vertical sides a is the lower end and b the upper one; the height now goes into
        // x, and a water side below or above sets y.
        SPair a{hp(x, y), 0.0f}, b{hp(x, y - 1), 0.0f};
        const bool first = W(x + 1, y + 1), second = W(x + 1, y - 1), down = W(x, y + 1), up = W(x, y - 1);
        if (first && second) {
            if (down && up) {
                a.y = a.x;
                b.y = -b.x;
                segment(x + 1, y, 16, a, b);
            } else if (down) {
                a.y = a.x;
                segment(x + 1, y, 17, a, b);
            } else if (up) {
                b.y = -b.x;
                segment(x + 1, y, 18, a, b);
            } else {
                segment(x + 1, y, 14, a, b);
            }
        } else if (first) {
            if (!down) segment(x + 1, y, 20, a, a);
        } else if (second) {
            if (!up) segment(x + 1, y, 19, b, b);
        } else {
            segment(x + 1, y, 15, a, b);
        }
    }
    if (W(x - 1, y)) {
        side(COAST_LEFT);
        // Heights are negated because the water lies towards smaller x; a.y = -a.x therefore
        // points down and b.y = b.x up.
        SPair a{-hp(x - 1, y), 0.0f}, b{-hp(x - 1, y - 1), 0.0f};
        const bool first = W(x - 1, y + 1), second = W(x - 1, y - 1), down = W(x, y + 1), up = W(x, y - 1);
        if (first && second) {
            if (down && up) {
                a.y = -a.x;
                b.y = b.x;
                segment(x - 1, y, 23, a, b);
            } else if (down) {
                a.y = -a.x;
                segment(x - 1, y, 24, a, b);
            } else if (up) {
                b.y = b.x;
                segment(x - 1, y, 25, a, b);
            } else {
                segment(x - 1, y, 21, a, b);
            }
        } else if (first) {
            if (!down) segment(x - 1, y, 27, a, a);
        } else if (second) {
            if (!up) segment(x - 1, y, 26, b, b);
        } else {
            segment(x - 1, y, 22, a, b);
        }
    }

    // Corners: upper left, upper right, lower left, lower right. With both
    // sides beside it water the corner is convex: an entry and one or two
    // segments; with both land only the diagonal water touches the pixel.
    // Codes: the single one, then c1 .. c4 (f1 and f2: c1 c3; f1: c1 c4; f2:
    // c2 c3), then the one of a diagonal between two land sides.
    auto corner = [&](int32_t dx, int32_t dy, int32_t type, SPair start, bool f1, bool f2, int32_t single,
                      int32_t c1, int32_t c2, int32_t c3, int32_t c4, int32_t landCode, SPair landA, SPair landB) {
        const int32_t px = x + dx, py = y + dy;
        if (!W(px, py)) return;
        const bool sideY = W(x, py), sideX = W(px, y);
        // When just one of the two sides is water, neither branch runs: that side's own step has
        // already added a segment for this diagonal.
        if (sideY && sideX) {
            list.entries.push_back({x, y, type, provinceId});
            // f1 and f2 tell whether the two neighbouring corners of the pixel are convex as well.
            // Both hold only when all four sides are water.
            if (f1 && f2) {
                segment(px, py, c1, start, start);
                segment(px, py, c3, start, start);
            } else if (f1) {
                segment(px, py, c1, start, start);
                segment(px, py, c4, start, start);
            } else if (f2) {
                segment(px, py, c2, start, start);
                segment(px, py, c3, start, start);
            } else {
                segment(px, py, single, start, start);
            }
        } else if (!sideY && !sideX) {
            segment(px, py, landCode, landA, landB);
        }
    };
    {
        const float s = hp(x - 1, y - 1);
        const SPair start{-s, -s};
        SPair a = start, b = start;
        // The diagonal water pixel's two other corners next to the land sides give the ends. A
        // height of 0 or less keeps the start: with s = 0.5, heights 0.2 and -0.1 give a = (-0.2,
        // -0.2) and b = (-0.5, -0.5).
        if (h(x - 2, y - 1) > 0.0f) a = {-h(x - 2, y - 1), -h(x - 2, y - 1)};
        if (h(x - 1, y - 2) > 0.0f) b = {-h(x - 1, y - 2), -h(x - 1, y - 2)};
        corner(-1, -1, COAST_UPPER_LEFT, start, W(x, y + 1) && W(x - 1, y + 1), W(x + 1, y - 1) && W(x + 1, y), 34, 35,
               36, 37, 38, 39, a, b);
    }
    {
        const float s = hp(x, y - 1);
        corner(1, -1, COAST_UPPER_RIGHT, {s, -s}, W(x, y + 1) && W(x + 1, y + 1), W(x - 1, y) && W(x - 1, y - 1), 28,
               29, 30, 31, 32, 33, {h(x, y - 2), -h(x, y - 2)}, {h(x + 1, y - 1), -h(x + 1, y - 1)});
    }
    {
        const float s = hp(x - 1, y);
        corner(-1, 1, COAST_LOWER_LEFT, {-s, s}, W(x + 1, y + 1) && W(x + 1, y), W(x - 1, y - 1) && W(x, y - 1), 46,
               47, 48, 49, 50, 51, {-h(x - 1, y + 1), h(x - 1, y + 1)}, {-h(x - 2, y), h(x - 2, y)});
    }
    {
        const float s = hp(x, y);
        corner(1, 1, COAST_LOWER_RIGHT, {s, s}, W(x - 1, y + 1) && W(x - 1, y), W(x, y - 1) && W(x + 1, y - 1), 40, 41,
               42, 43, 44, 45, {h(x + 1, y), h(x + 1, y)}, {h(x, y + 1), h(x, y + 1)});
    }
}

// Turns a block's entries into one vertex and index buffer. The block index must be valid, as it
// is not checked. An empty list or a failed creation returns before anything is written.
void CProvinceManager::BuildCoastSkirt(int32_t blockIndex, const SCoastList& list) {
    // The maxima are raised before the buffers are made, so they count blocks whose creation
    // fails.
    m_largestSkirtVertices = std::max(m_largestSkirtVertices, list.reservedVertices);
    m_largestSkirtIndices = std::max(m_largestSkirtIndices, list.reservedIndices);
    SMapBlock& block = m_blocks[static_cast<size_t>(blockIndex)];
    CGraphicsDevice& device = m_graphics->GetDevice();
    CGeometryBuffer& skirt = block.coastSkirt;
    if (list.reservedVertices <= 0 ||
        !skirt.CreateVertices(device, list.reservedVertices, kSkirtStride, FVF_XYZ | FVF_NORMAL | FVF_TEX1, false,
                              false) ||
        !skirt.CreateIndices(device, list.reservedIndices, false))
        return;
    uint8_t* bytes = skirt.LockVertices();
    uint32_t* indices = skirt.LockWideIndices();
    if (!bytes || !indices) {
        // If only one lock succeeded, it must be released before leaving.
        if (bytes) skirt.UnlockVertices();
        if (indices) skirt.UnlockIndices();
        return;
    }
    std::memset(bytes, 0, static_cast<size_t>(list.reservedVertices) * kSkirtStride);
    // The reservation is usually larger than what is written. Index 0 in the rest gives triangles
    // with no area, which draw nothing.
    std::fill(indices, indices + list.reservedIndices, 0u);

    const SVector2 centre = GetBlockCentre(blockIndex);
    const float centreX = centre.x, centreY = centre.y;
    auto corner = [this](int32_t i, int32_t j) {
        return m_cache ? m_cache->GetWrappedCorner(i, j) : CMapCache::SCorner{};
    };
    // Normals of the lower edge, leaning outwards and up; the upper edge takes the land's own
    // normals instead.
    const SVector3 east = Unit(2, 1, 0), west = Unit(-2, 1, 0), south = Unit(0, 1, 2), north = Unit(0, 1, -2);
    struct SSkirtVertex {
        float x, y, z;
        SVector3 normal;
    };
    // A vertex on the land's edge, with the unclamped height and normal of the cache's corner (i,
    // j). The x and z given are relative to the pixel's centre, and the map's y becomes z.
    auto ground = [&](float x, int32_t i, int32_t j, float z) {
        const CMapCache::SCorner c = corner(i, j);
        return SSkirtVertex{x, c.height, z, {c.normal.x, c.normal.y, c.normal.z}};
    };
    int32_t counter = 0;
    int32_t written = 0;
    for (const SCoastEntry& entry : list.entries) {
        const int32_t x = entry.x, y = entry.y;
        SSkirtVertex v[4];
        int32_t count = 4;
        const float d = kSkirtDepth, r = kSkirtReach;
        switch (entry.type) {
            case COAST_RIGHT:
                v[0] = ground(0.5f, x, y - 1, -0.5f), v[1] = ground(0.5f, x, y, 0.5f);
                v[2] = {r, d, 0.5f, east}, v[3] = {r, d, -0.5f, east};
                break;
            case COAST_LEFT:
                v[0] = ground(-0.5f, x - 1, y, 0.5f), v[1] = ground(-0.5f, x - 1, y - 1, -0.5f);
                v[2] = {-r, d, -0.5f, west}, v[3] = {-r, d, 0.5f, west};
                break;
            case COAST_BELOW:
                v[0] = ground(0.5f, x, y, 0.5f), v[1] = ground(-0.5f, x - 1, y, 0.5f);
                v[2] = {-0.5f, d, r, south}, v[3] = {0.5f, d, r, south};
                break;
            case COAST_ABOVE:
                v[0] = ground(-0.5f, x - 1, y - 1, -0.5f), v[1] = ground(0.5f, x, y - 1, -0.5f);
                v[2] = {0.5f, d, -r, north}, v[3] = {-0.5f, d, -r, north};
                break;
            case COAST_LOWER_RIGHT:
                // The triangle fills the gap between two side quads: the shared land corner, then
                // the end of each quad's lower edge.
                v[0] = ground(0.5f, x, y, 0.5f), v[1] = {0.5f, d, r, south}, v[2] = {r, d, 0.5f, east};
                count = 3;
                break;
            case COAST_LOWER_LEFT:
                v[0] = ground(-0.5f, x - 1, y, 0.5f), v[1] = {-0.5f, d, r, south}, v[2] = {-r, d, 0.5f, west};
                count = 3;
                break;
            case COAST_UPPER_RIGHT:
                v[0] = ground(0.5f, x, y - 1, -0.5f), v[1] = {0.5f, d, -r, north}, v[2] = {r, d, -0.5f, east};
                count = 3;
                break;
            case COAST_UPPER_LEFT:
                v[0] = ground(-0.5f, x - 1, y - 1, -0.5f), v[1] = {-0.5f, d, -r, north}, v[2] = {-r, d, -0.5f, west};
                count = 3;
                break;
            default:
                continue;
        }
        // Stops before writing past either buffer; the remaining entries are left out, but the
        // buffers are still unlocked below.
        if (counter + count > list.reservedVertices || written + (count == 4 ? 6 : 3) > list.reservedIndices) break;
        float u = 0.0f, t = 0.0f;
        GetProvinceTexel(entry.provinceId, u, t);
        for (int32_t k = 0; k < count; ++k) {
            // Eight floats make up the 32-byte stride: position, normal, texel. Positions are
            // relative to the block's centre: with x = 130 and centreX = 128, an edge at 0.5 lands
            // at 2.5.
            const float out[8] = {v[k].x + static_cast<float>(x) - centreX, v[k].y, v[k].z + static_cast<float>(y) - centreY,
                                  v[k].normal.x, v[k].normal.y, v[k].normal.z, u, t};
            std::memcpy(bytes + static_cast<size_t>(counter + k) * kSkirtStride, out, sizeof out);
        }
        // Entries share no vertices, as each carries its own province's texel. A quad starting at
        // vertex 7 gives the triangles 7, 8, 9 and 7, 9, 10.
        const uint32_t c = static_cast<uint32_t>(counter);
        indices[written++] = c;
        indices[written++] = c + 1;
        indices[written++] = c + 2;
        if (count == 4) {
            indices[written++] = c;
            indices[written++] = c + 2;
            indices[written++] = c + 3;
        }
        counter += count;
    }
    skirt.UnlockVertices();
    skirt.UnlockIndices();
}
