/*
 * Turns map pixels into quads by merging flat ones bottom-up, and can weld the resulting vertices.
 * Build lays the flat records into a grid over their bounding box and doubles regions level by
 * level, noting each join as a link between neighbouring cells. It then emits the sloping pixels,
 * and after them follows the links from each region's upper-left cell to find its far corners.
 * WeldVertices is a separate step for the caller, working on any vertex and index lists of this
 * layout.
 */
#include "mapview/PixelMesher.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

namespace {

// Corner offsets from a pixel's centre, in the records' height order.
constexpr float kCornerX[4] = {-0.5f, -0.5f, 0.5f, 0.5f};
constexpr float kCornerY[4] = {-0.5f, 0.5f, 0.5f, -0.5f};
// The levels work on squares of 2, 4, 8, 16 and 32 pixels a side, which sets the largest region.
constexpr int32_t kLevels = 5;

// One pixel of the bounding box. A null record means a hole, a sloping pixel or, during output, a
// cell already covered. The levels count the doublings of the region the cell heads, and the two
// flags link it to the next cell of the same region.
struct SCell {
    const CPixelMesher::SRecord* record = nullptr;
    int32_t across = 0;  // horizontal level
    int32_t down = 0;    // vertical level
    bool continuesRight = false;
    bool continuesDown = false;
};

// The comparison is exact: a corner differing by the slightest amount makes the pixel sloping and
// keeps it out of the merging.
bool IsFlat(const CPixelMesher::SRecord& record) {
    return record.heights[1] == record.heights[0] && record.heights[2] == record.heights[0] &&
           record.heights[3] == record.heights[0];
}

}  // namespace

// Each corner takes its position and height from its own record, so one quad can span a whole
// region. Passing the same record four times gives the quad of a single pixel.
void CPixelMesher::EmitQuad(const SRecord* corners[4]) {
    const int32_t base = static_cast<int32_t>(m_vertices.size() / 3);
    for (int32_t k = 0; k < 4; ++k) {
        const SRecord& record = *corners[k];
        // The offsets reach the pixels' outer edges: a region over x = 4 to 7 runs from 3.5 to
        // 7.5.
        m_vertices.push_back(static_cast<float>(record.x) + kCornerX[k]);
        m_vertices.push_back(record.heights[k]);
        m_vertices.push_back(static_cast<float>(record.y) + kCornerY[k]);
    }
    for (int32_t offset : {0, 1, 2, 2, 3, 0}) m_indices.push_back(base + offset);
}

void CPixelMesher::Build() {
    m_vertices.clear();
    m_indices.clear();
    if (m_records.empty()) return;
    // The starting bounds suit x within 100000 and y within 10000 of zero; coordinates beyond them
    // would distort the box.
    int32_t minX = 100000, minY = 10000, maxX = -100000, maxY = -10000;
    for (const SRecord& record : m_records) {
        minX = std::min(minX, record.x);
        minY = std::min(minY, record.y);
        maxX = std::max(maxX, record.x);
        maxY = std::max(maxY, record.y);
    }
    const int32_t cols = maxX - minX + 1;
    const int32_t rows = maxY - minY + 1;
    std::vector<SCell> cells(static_cast<size_t>(rows) * static_cast<size_t>(cols));
    auto cell = [&](int32_t r, int32_t c) -> SCell& {
        return cells[static_cast<size_t>(r) * static_cast<size_t>(cols) + static_cast<size_t>(c)];
    };

    std::vector<const SRecord*> sloping;
    for (const SRecord& record : m_records) {
        // The cells point into m_records, which must not change during the build. If two flat
        // records share a pixel, the later one takes the cell.
        if (IsFlat(record)) cell(record.y - minY, record.x - minX).record = &record;
        else sloping.push_back(&record);
    }

    for (int32_t u = 0; u < kLevels; ++u) {
        const int32_t v = 2 << u;
        const int32_t h = v / 2;
        // True for the head of a region exactly 2^u pixels a side; a region already joined in one
        // direction at this level no longer counts.
        auto square = [u](const SCell& c) { return c.record && c.across == u && c.down == u; };
        for (int32_t r = 0; r + v <= rows; r += v)
            for (int32_t c = 0; c + v <= cols; c += v) {
                SCell& a = cell(r, c);
                SCell& b = cell(r, c + h);
                SCell& lower = cell(r + h, c);
                SCell& d = cell(r + h, c + h);
                if (square(a) && square(b)) {
                    a.across = b.across = u + 1;
                    // The link sits on the last head-row cell of the left half. With h = 2, cell c
                    // + 1 links to c + 2, while the links inside each half date from the level
                    // before.
                    cell(r, c + h - 1).continuesRight = true;
                }
                if (square(lower) && square(d)) {
                    lower.across = d.across = u + 1;
                    cell(r + h, c + h - 1).continuesRight = true;
                }
                // Both rows have joined, so the halves stack into a full square that can take part
                // in the next level.
                if (a.record && lower.record && a.across == u + 1 && lower.across == u + 1 && a.down == u &&
                    lower.down == u) {
                    a.down = u + 1;
                    for (int32_t k = c; k < c + v; ++k) {
                        cell(r + h - 1, k).continuesDown = true;
                        ++cell(r + h, k).down;
                    }
                } else if (square(a) && square(lower)) {
                    // Reached only when the upper row did not join, since a joined row has already
                    // raised a.across; the left column then becomes an upright rectangle.
                    a.down = u + 1;
                    cell(r + h - 1, c).continuesDown = true;
                }
                if (square(b) && square(d)) {
                    b.down = u + 1;
                    cell(r + h - 1, c + h).continuesDown = true;
                }
            }
    }

    // Sloping pixels have no record in the grid, so the scan below does not emit them a second
    // time.
    for (const SRecord* record : sloping) {
        const SRecord* corners[4] = {record, record, record, record};
        EmitQuad(corners);
    }
    // Going row by row meets each region at its upper-left cell first. Four flat pixels at x 10 to
    // 11, y 20 to 21 give one quad from 9.5 to 11.5 and 19.5 to 21.5.
    for (int32_t r = 0; r < rows; ++r)
        for (int32_t c = 0; c < cols; ++c) {
            if (!cell(r, c).record) continue;
            int32_t bottom = r;
            while (cell(bottom, c).continuesDown && bottom < rows - 1) ++bottom;
            int32_t right = c;
            while (cell(r, right).continuesRight && right < cols - 1) ++right;
            const SRecord* corners[4] = {cell(r, c).record, cell(bottom, c).record, cell(bottom, right).record,
                                         cell(r, right).record};
            // A corner cell without a record (a merge over a hole) takes the
            // region's head: the region is flat at one height.
            for (const SRecord*& corner : corners)
                if (!corner) corner = cell(r, c).record;
            EmitQuad(corners);
            // Clears the covered cells, so the rest of the scan doesn't start new quads inside
            // this region.
            for (int32_t rr = r; rr <= bottom; ++rr)
                for (int32_t cc = c; cc <= right; ++cc) cell(rr, cc).record = nullptr;
        }
}

void WeldVertices(std::vector<float>& vertices, std::vector<int32_t>& indices, float epsilon) {
    // Written as a negation so that a NaN epsilon also leaves the lists untouched.
    if (!(epsilon > 0.0f)) return;
    using SKey = std::tuple<int64_t, int64_t, int64_t>;
    // Kept vertices by the grid cell of epsilon's size they fall in; a match
    // lies in the same cell or one beside it.
    std::map<SKey, std::vector<int32_t>> grid;
    std::vector<float> kept;
    const size_t count = vertices.size() / 3;
    std::vector<int32_t> remap(count, 0);
    // Rounding down keeps cells equally wide across zero: with epsilon 0.5, -0.2 falls in cell -1
    // and 0.2 in cell 0.
    auto cellOf = [epsilon](float value) { return static_cast<int64_t>(std::floor(value / epsilon)); };
    for (size_t i = 0; i < count; ++i) {
        const float* v = &vertices[i * 3];
        const SKey key{cellOf(v[0]), cellOf(v[1]), cellOf(v[2])};
        int32_t match = -1;
        for (int64_t dx = -1; dx <= 1 && match < 0; ++dx)
            for (int64_t dy = -1; dy <= 1 && match < 0; ++dy)
                for (int64_t dz = -1; dz <= 1 && match < 0; ++dz) {
                    const auto found = grid.find({std::get<0>(key) + dx, std::get<1>(key) + dy, std::get<2>(key) + dz});
                    if (found == grid.end()) continue;
                    for (int32_t k : found->second) {
                        const float* w = &kept[static_cast<size_t>(k) * 3];
                        // Compares with kept vertices only, so merges don't chain: with epsilon
                        // 0.5, x = 0.4 joins 0, but 0.8 is kept. The first match found wins, not
                        // the nearest.
                        if (std::fabs(w[0] - v[0]) <= epsilon && std::fabs(w[1] - v[1]) <= epsilon &&
                            std::fabs(w[2] - v[2]) <= epsilon) {
                            match = k;
                            break;
                        }
                    }
                }
        if (match < 0) {
            match = static_cast<int32_t>(kept.size() / 3);
            kept.insert(kept.end(), v, v + 3);
            grid[key].push_back(match);
        }
        remap[i] = match;
    }
    // Indices outside the vertex list become 0 instead of reading past the remap table. Triangles
    // whose corners merged stay in the list.
    for (int32_t& index : indices)
        index = index >= 0 && static_cast<size_t>(index) < count ? remap[static_cast<size_t>(index)] : 0;
    vertices = std::move(kept);
}
