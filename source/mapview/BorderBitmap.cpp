// The border bitmap: its first build from the province grid and the map
// cache's corner flags, and its update inside rectangles of changed pixels.
#include <algorithm>

#include "game/GameState.h"
#include "map/Map.h"
#include "map/MapCache.h"
#include "map/Province.h"
#include "map/ProvinceTemplate.h"
#include "mapview/BorderManager.h"

namespace {

// Side bits in the order they are tested, and the pixel across each.
constexpr int32_t kBorderSides[4] = {1, 2, 4, 8};
// The entries pair by index with kBorderSides: bit 1 faces x + 1, bit 2 faces x - 1, bit 4 faces y
// + 1 and bit 8 faces y - 1. The loops and PassesEdgeRule index the tables alike, so their order
// must stay the same.
constexpr int32_t kBorderSideDx[4] = {1, -1, 0, 0};
constexpr int32_t kBorderSideDy[4] = {0, 0, 1, -1};
// The corner flags of the pixel across a side that keep the side from being
// an edge: its corners along the shared side are cut.
constexpr uint8_t kBorderSideMasks[4] = {14, 11, 10, 15};

// Gives the bit under which the pixel across sees the same side, so 1 pairs with 2 and 4 with 8.
int32_t BorderReverseSide(int32_t bit) { return bit == 1 ? 2 : bit == 2 ? 1 : bit == 4 ? 8 : 4; }

// A missing province does not count as undiscovered, so the border of the grid does not brighten
// the shade.
bool BorderUndiscovered(const CProvinceTemplate* province) { return province && province->IsHidden(); }

}  // namespace

void CBorderManager::SetChanged(int32_t x, int32_t y, bool changed) {
    // The flags have one column more than the map, which is why x may equal m_width here while y
    // must stay below m_height.
    if (x < 0 || y < 0 || x > m_width || y >= m_height) return;
    m_changed[BitIndex(x, y)] = changed ? 1 : 0;
}

bool CBorderManager::IsChanged(int32_t x, int32_t y) const {
    if (x < 0 || y < 0 || x > m_width || y >= m_height) return false;
    return m_changed[BitIndex(x, y)] != 0;
}

int32_t CBorderManager::CountChanged() const {
    return static_cast<int32_t>(std::count(m_changed.begin(), m_changed.end(), uint8_t(1)));
}

void CBorderManager::MarkAllChanged() { std::fill(m_changed.begin(), m_changed.end(), uint8_t(1)); }

// Marks the pixel and tells whether it was marked before. It does no range check of its own, so
// the caller has to clamp x and y first, as the loops in UpdateBorderBitmap do.
bool CBorderManager::Visit(int32_t x, int32_t y) {
    uint8_t& bit = m_visited[BitIndex(x, y)];
    const bool seen = bit != 0;
    bit = 1;
    return seen;
}

void CBorderManager::ClearVisited() { std::fill(m_visited.begin(), m_visited.end(), uint8_t(0)); }

uint8_t CBorderManager::GetRecordByte(int32_t x, int32_t y, EByte byte) const {
    // A pixel outside the bitmap reads as an empty record, which lets the diagonal checks look at
    // neighbours without testing the range.
    if (!m_bitmap.Contains(x, y)) return 0;
    return Record(x, y)[byte];
}

void CBorderManager::SetRecordByte(int32_t x, int32_t y, EByte byte, uint8_t value) {
    if (m_bitmap.Contains(x, y)) Record(x, y)[byte] = value;
}

const CProvinceTemplate* CBorderManager::TemplateAt(int32_t x, int32_t y) const {
    return m_map->GetProvinceTemplateAt(x, y);
}

uint8_t CBorderManager::CornerFlags(int32_t x, int32_t y) const {
    // A callback, when set, takes the place of the map cache. Without either, or outside the
    // cache, the result is 0, meaning no cut corners. The limits let x equal the width and y the
    // height.
    if (m_cornerFlags) return m_cornerFlags(x, y);
    if (!m_cache || x < 0 || y < 0 || x > m_cache->GetWidth() || y > m_cache->GetHeight()) return 0;
    return m_cache->GetDiagonalFlags(x, y);
}

// Reads the snapshot in m_owners and not the live map, so an ownership change shows only after
// BuildBorderBitmap, or an update with kUpdateCountry, has filled the list again. A null province,
// id 0 or an id past the list gives 0.
int32_t CBorderManager::OwnerOf(const CProvinceTemplate* province) const {
    const int32_t id = province ? province->GetId() : 0;
    return id > 0 && id < static_cast<int32_t>(m_owners.size()) ? m_owners[static_cast<size_t>(id)] : 0;
}

// A country edge needs land on both sides and two different owners. A province edge needs two
// different ids that are both land or both sea, so a coastline is neither. For example, land
// provinces 5 and 7 of one owner share a province edge but no country edge.
bool CBorderManager::PassesEdgeRule(const CProvinceTemplate* own, const CProvinceTemplate* across, int32_t acrossX,
                                    int32_t acrossY, int32_t bit, bool country) const {
    if (!own || !across || own->GetId() == 0 || across->GetId() == 0) return false;
    if (country) {
        if (!own->IsLand() || !across->IsLand() || OwnerOf(own) == OwnerOf(across)) return false;
    } else if (own->IsLand() != across->IsLand() || own->GetId() == across->GetId()) {
        return false;
    }
    const int32_t side = bit == 1 ? 0 : bit == 2 ? 1 : bit == 4 ? 2 : 3;
    // The flags come from the pixel across and not from the own pixel, so a border can be an edge
    // seen from one side and not from the other.
    return (CornerFlags(acrossX, acrossY) & kBorderSideMasks[side]) == 0;
}

// Hidden provinces raise the shade and fog lowers it, but fog counts only when none of the five
// pixels is hidden. A clear pixel with one hidden side gets 64 + 32 = 96, and one with a single
// fogged side gets 64 - 10 = 54. A fogged pixel with four fogged sides gets 40 - 40 = 0.
uint8_t CBorderManager::ComputeShade(const CProvinceTemplate* own, const CProvinceTemplate* const* sides,
                                     bool missingFogged) {
    int32_t shade = BorderUndiscovered(own) ? 128 : 64;
    for (int32_t i = 0; i < 4; ++i)
        if (BorderUndiscovered(sides[i])) shade += 32;
    if (shade == 64) {
        auto fogged = [missingFogged](const CProvinceTemplate* province) {
            return province ? province->IsFog() : missingFogged;
        };
        if (fogged(own)) shade = 40;
        for (int32_t i = 0; i < 4; ++i)
            if (fogged(sides[i])) shade -= 10;
    }
    // A hidden pixel with four hidden sides adds up to 128 + 4 * 32 = 256, which would wrap to 0
    // in a byte, so it is held at 255. That is also the value of pixels with three or more missing
    // provinces.
    return static_cast<uint8_t>(std::clamp(shade, 0, 255));
}

// A cut pixel's edges of the byte continue on the pixels across them, as
// the same sides seen from there.
void CBorderManager::HandEdgesAcross(int32_t x, int32_t y, EByte byte) {
    // The neighbours are written without a range check, so the pixel must lie at least one inside
    // the map. With edges 5, the pixel at x + 1 gains bit 2 and the pixel at y + 1 gains bit 8.
    const uint8_t edges = Record(x, y)[byte];
    for (int32_t i = 0; i < 4; ++i)
        if (edges & kBorderSides[i])
            Record(x + kBorderSideDx[i], y + kBorderSideDy[i])[byte] |=
                static_cast<uint8_t>(BorderReverseSide(kBorderSides[i]));
}

// Turns straight edges at a cut corner into a diagonal: type 2 for corner flags 1 and 2, type 1
// for flags 8 and 4. A straight edge is dropped unless the pixel across holds the same side in its
// own record. With edges 5, corner flag 1 and no matching sides across, the type becomes 2 and the
// edges become 0.
bool CBorderManager::ApplyDiagonalChecks(int32_t x, int32_t y, EByte byte) {
    uint8_t* record = Record(x, y);
    const uint8_t corners = CornerFlags(x, y);
    // The checks work on this copy one after another, so an edge dropped by one check no longer
    // triggers the next. When several match, the last one sets the type.
    int32_t p = record[byte];
    const bool province = byte == BYTE_EDGES;
    bool applied = false;
    auto has = [&](int32_t nx, int32_t ny, int32_t bit) { return (GetRecordByte(nx, ny, byte) & bit) != 0; };
    auto apply = [&](int32_t type) {
        applied = true;
        // For province edges the type replaces the whole byte. For country edges only bit 8 is
        // added, so the type found in the first build survives.
        if (province) record[BYTE_DIAGONAL] = static_cast<uint8_t>(type);
        else record[BYTE_DIAGONAL] |= 8;
    };
    if ((p & (1 | 4)) && (corners & 1)) {
        apply(2);
        if (!has(x, y + 1, 8)) p &= ~4;
        if (!has(x + 1, y, 2)) p &= ~1;
    }
    if ((p & (2 | 8)) && (corners & 2)) {
        apply(2);
        if (!has(x, y - 1, 4)) p &= ~8;
        if (!has(x - 1, y, 1)) p &= ~2;
    }
    if ((p & (1 | 8)) && (corners & 8)) {
        apply(1);
        if (!has(x, y - 1, 4)) p &= ~8;
        if (!has(x + 1, y, 2)) p &= ~1;
    }
    if ((p & (2 | 4)) && (corners & 4)) {
        apply(1);
        if (!has(x, y + 1, 8)) p &= ~4;
        if (!has(x - 1, y, 1)) p &= ~2;
    }
    record[byte] = static_cast<uint8_t>(p);
    return applied;
}

void CBorderManager::BuildBorderBitmap() {
    const CGameState* state = GetGameState();
    // Index 0 stands for no player. The main pass then leaves the neutral shade in place of hidden
    // and fogged shades.
    m_buildPlayer = state && state->IsInGame() ? state->GetPlayerTag().GetIndex() : 0;
    // The list has at least one entry even for an empty map. Id 0 is skipped by the loop below and
    // keeps owner 0.
    m_owners.assign(static_cast<size_t>(std::max(m_map->GetProvinceCount(), 1)), 0);
    for (int32_t id = 1; id < m_map->GetProvinceCount(); ++id)
        if (const CMapProvince* province = m_map->GetMapProvince(id))
            m_owners[static_cast<size_t>(id)] = province->GetOwnerTag().GetIndex();

    const int32_t W = m_width;
    const int32_t H = m_height;
    // The passes below partly add bits with OR and read neighbours before those are computed, so
    // the records have to start at zero.
    for (int32_t y = 0; y < m_bitmap.GetHeight(); ++y)
        std::fill(m_bitmap.GetPixel(0, y), m_bitmap.GetPixel(0, y) + m_bitmap.GetStride(), uint8_t(0));
    MarkAllChanged();

    // The edge columns. The side between columns 0 and 1 is an edge only
    // where the edge rule makes it one: the map wraps there, and a line down
    // every row would cut through the land at the seam.
    for (int32_t y = 1; y <= H - 1 && W >= 2; ++y) {
        const CProvinceTemplate* first = TemplateAt(0, y);
        const CProvinceTemplate* second = TemplateAt(1, y);
        // The rule is asked from both columns, because the corner flags it tests belong to the
        // pixel across and may stop one direction alone.
        if (PassesEdgeRule(first, second, 1, y, 1, false)) Record(0, y)[BYTE_EDGES] |= 1;
        if (PassesEdgeRule(second, first, 0, y, 2, false)) Record(1, y)[BYTE_EDGES] |= 2;
        for (int32_t x : {0, W - 1}) {
            const CProvinceTemplate* above = TemplateAt(x, y - 1);
            const CProvinceTemplate* here = TemplateAt(x, y);
            // The top and bottom sides of the two outer columns compare the provinces directly,
            // with no regard to corner flags. The main pass does not reach these columns.
            if (above && here && above != here && above->IsLand() == here->IsLand()) {
                Record(x, y - 1)[BYTE_EDGES] |= 4;
                Record(x, y)[BYTE_EDGES] |= 8;
            }
        }
    }

    // The main pass: edges and shade.
    for (int32_t y = 1; y <= H - 2; ++y) {
        for (int32_t x = 1; x <= W - 2; ++x) {
            uint8_t* record = Record(x, y);
            record[BYTE_SHADE] = kNeutralShade;
            const CProvinceTemplate* own = TemplateAt(x, y);
            const CProvinceTemplate* sides[4];
            int32_t missing = own ? 0 : 1;
            for (int32_t i = 0; i < 4; ++i) {
                sides[i] = TemplateAt(x + kBorderSideDx[i], y + kBorderSideDy[i]);
                if (!sides[i]) ++missing;
            }
            // Of the own pixel and its four sides, at least three have no province. Such a pixel
            // gets shade 255 and no edges are computed for it.
            if (missing >= 3) {
                record[BYTE_SHADE] = 255;
                continue;
            }
            uint8_t edges = 0;
            for (int32_t i = 0; i < 4; ++i)
                if (PassesEdgeRule(own, sides[i], x + kBorderSideDx[i], y + kBorderSideDy[i], kBorderSides[i], false))
                    edges |= static_cast<uint8_t>(kBorderSides[i]);
            // This assigns and does not OR, so in column 1 it replaces the bit set by the edge
            // column loop. The same rule on the same pair of pixels gives the same answer.
            record[BYTE_EDGES] = edges;
            if (m_buildPlayer != 0) record[BYTE_SHADE] = ComputeShade(own, sides, false);
            record[BYTE_COUNTRY] = 0;
        }
    }

    // The diagonal pass, each check on the edges as earlier pixels left them.
    for (int32_t y = 1; y <= H - 2; ++y) {
        for (int32_t x = 1; x <= W - 2; ++x) {
            uint8_t* record = Record(x, y);
            // Only pixels with province edges can become a cut of type 1 or 2. The others keep 0
            // and are given a type in the neighbour pass.
            if (record[BYTE_EDGES] == 0) continue;
            record[BYTE_DIAGONAL] = 0;
            if ((CornerFlags(x, y) & 0x0F) != 0) ApplyDiagonalChecks(x, y, BYTE_EDGES);
        }
    }

    // The neighbour pass: a cut pixel's edges continue on the pixels across;
    // a pixel beside a cut takes the type of its half.
    for (int32_t y = 1; y <= H - 2; ++y) {
        for (int32_t x = 1; x <= W - 2; ++x) {
            uint8_t* record = Record(x, y);
            const int32_t type = record[BYTE_DIAGONAL] & 7;
            // Handing edges on waits until the diagonal pass is over, because that pass reads the
            // edges of the neighbours and would otherwise take handed bits for their own.
            if (type == 1 || type == 2) {
                HandEdgesAcross(x, y, BYTE_EDGES);
            } else if (type == 0) {
                // The first match in the order north, east, west, south decides. Type 3 means a
                // cut of type 1 to the west or south, type 5 one to the east or north. Type 4
                // means a cut of type 2 to the west or north, type 6 one to the east or south. The
                // third loop of UpdateBorderBitmap relies on this meaning.
                const uint8_t north = CornerFlags(x, y - 1);
                const uint8_t east = CornerFlags(x + 1, y);
                const uint8_t west = CornerFlags(x - 1, y);
                const uint8_t south = CornerFlags(x, y + 1);
                uint8_t found = 0;
                if (north & 3) found = 4;
                else if (north & 12) found = 5;
                else if (east & 3) found = 6;
                else if (east & 12) found = 5;
                else if (west & 3) found = 4;
                else if (west & 12) found = 3;
                else if (south & 3) found = 6;
                else if (south & 12) found = 3;
                record[BYTE_DIAGONAL] = found;
            }
        }
    }

    // The edge columns take the shade of the third column in.
    for (int32_t y = 1; y <= H - 1 && W >= 4; ++y) {
        // The main pass skips columns 0 and W - 1, whose shade is still 0 from the clearing. The
        // width of at least 4 keeps columns 3 and W - 3 inside the map.
        const uint8_t west = Record(3, y)[BYTE_SHADE];
        Record(0, y)[BYTE_SHADE] = west;
        Record(1, y)[BYTE_SHADE] = west;
        const uint8_t east = Record(W - 3, y)[BYTE_SHADE];
        Record(W - 1, y)[BYTE_SHADE] = east;
        Record(W - 2, y)[BYTE_SHADE] = east;
    }
}

void CBorderManager::UpdateBorderBitmap(int32_t flags, const std::vector<SRect>& rectangles, bool markAll) {
    // The flags describe this update alone, so marks left from earlier ones are dropped before the
    // loops set new ones.
    std::fill(m_changed.begin(), m_changed.end(), uint8_t(0));
    ClearVisited();
    const bool shade = (flags & kUpdateShade) != 0;
    const bool country = (flags & kUpdateCountry) != 0;
    if (country) {
        m_owners.assign(static_cast<size_t>(std::max(m_map->GetProvinceCount(), 1)), 0);
        for (int32_t id = 1; id < m_map->GetProvinceCount(); ++id)
            if (const CMapProvince* province = m_map->GetMapProvince(id))
                m_owners[static_cast<size_t>(id)] = province->GetOwnerTag().GetIndex();
    }
    // Every loop reads the four side neighbours: rectangles stay a pixel
    // inside the map.
    auto eachPixel = [&](auto&& handle) {
        // Each loop starts with fresh visit marks, so a pixel in two overlapping rectangles is
        // handled once per loop and still takes part in every loop.
        ClearVisited();
        for (const SRect& rect : rectangles) {
            const int32_t top = std::max(rect.y, 1);
            // The bottom and right limits are exclusive, so the last pixel handled is m_height - 2
            // or m_width - 2, and its neighbour still lies on the map.
            const int32_t bottom = std::min(rect.y + rect.height, m_height - 1);
            const int32_t left = std::max(rect.x, 1);
            const int32_t right = std::min(rect.x + rect.width, m_width - 1);
            for (int32_t y = top; y < bottom; ++y)
                for (int32_t x = left; x < right; ++x)
                    if (!Visit(x, y)) handle(x, y);
        }
    };

    // First loop: shade and country edges.
    eachPixel([&](int32_t x, int32_t y) {
        uint8_t* record = Record(x, y);
        // The old bytes are kept so that only pixels whose record really differs are marked for
        // drawing.
        const uint8_t s0 = record[BYTE_SHADE];
        const uint8_t c0 = record[BYTE_COUNTRY];
        const CProvinceTemplate* own = TemplateAt(x, y);
        const CProvinceTemplate* sides[4];
        int32_t missing = own ? 0 : 1;
        for (int32_t i = 0; i < 4; ++i) {
            sides[i] = TemplateAt(x + kBorderSideDx[i], y + kBorderSideDy[i]);
            if (!sides[i]) ++missing;
        }
        if (shade) record[BYTE_SHADE] = kNeutralShade;
        if (missing >= 3) {
            if (shade) record[BYTE_SHADE] = 255;
            if (s0 != 255) SetChanged(x, y, true);
            return;
        }
        if (shade) {
            // A side without a province counts as fogged here, while the first build counts it as
            // clear. One missing side beside a clear pixel therefore gives 54 and not 64.
            const uint8_t value = ComputeShade(own, sides, true);
            record[BYTE_SHADE] = value;
            if (value != s0) SetChanged(x, y, true);
            if (value == 255) return;
        }
        if (country) {
            uint8_t edges = 0;
            if (own && own->GetId() != 0 && own->IsLand())
                for (int32_t i = 0; i < 4; ++i)
                    if (PassesEdgeRule(own, sides[i], x + kBorderSideDx[i], y + kBorderSideDy[i], kBorderSides[i],
                                       true))
                        edges |= static_cast<uint8_t>(kBorderSides[i]);
            // Starts again from the plain edges, which wipes out earlier cuts and handed edges in
            // this byte. The next two loops put them back for the current owners.
            record[BYTE_COUNTRY] = edges;
        }
        const uint8_t s = record[BYTE_SHADE];
        if (!(s == s0 && (s == 255 || record[BYTE_COUNTRY] == c0))) SetChanged(x, y, true);
    });

    if (country) {
        // Second loop: a country border on a cut pixel's diagonal.
        eachPixel([&](int32_t x, int32_t y) {
            uint8_t* record = Record(x, y);
            const uint8_t c0 = record[BYTE_COUNTRY];
            const uint8_t d0 = record[BYTE_DIAGONAL];
            // This needs a loop of its own because the checks read the country edges of the
            // neighbours, which the first loop must have finished.
            if (c0 != 0 && d0 != 0 && (CornerFlags(x, y) & 0x0F) != 0) ApplyDiagonalChecks(x, y, BYTE_COUNTRY);
            // Without country edges the pixel loses only bit 8: a byte of 10 becomes 2 and the cut
            // stays in place for the province border.
            if (c0 == 0 && d0 != 0) record[BYTE_DIAGONAL] &= static_cast<uint8_t>(~8);
            if (record[BYTE_COUNTRY] != c0 || record[BYTE_DIAGONAL] != d0) SetChanged(x, y, true);
        });
        // Third loop: the cut pixels hand their country edges on, and the
        // pixels beside a cut continue its country border.
        eachPixel([&](int32_t x, int32_t y) {
            uint8_t* record = Record(x, y);
            const int32_t type = record[BYTE_DIAGONAL] & 7;
            if (type == 1 || type == 2) {
                HandEdgesAcross(x, y, BYTE_COUNTRY);
                return;
            }
            if (type < 3 || type > 6) return;
            auto diagonal = [&](int32_t dx, int32_t dy) { return GetRecordByte(x + dx, y + dy, BYTE_DIAGONAL); };
            bool on = false;
            // The value 9 is a cut of type 1 with the country bit, and 10 is one of type 2 with
            // it. The order of pixels does not matter for this test, since this loop changes the
            // byte only on types 3 to 6.
            if (type == 3) on = diagonal(-1, 0) == 9 || diagonal(0, 1) == 9;
            else if (type == 5) on = diagonal(1, 0) == 9 || diagonal(0, -1) == 9;
            else if (type == 4) on = diagonal(-1, 0) == 10 || diagonal(0, -1) == 10;
            else on = diagonal(1, 0) == 10 || diagonal(0, 1) == 10;
            const uint8_t before = record[BYTE_DIAGONAL];
            if (on) record[BYTE_DIAGONAL] |= 8;
            else record[BYTE_DIAGONAL] &= static_cast<uint8_t>(~8);
            if (record[BYTE_DIAGONAL] != before) SetChanged(x, y, true);
        });
    }
    ClearVisited();

    // The edge columns follow the third column in.
    for (int32_t y = 1; y <= m_height - 1 && m_width >= 4; ++y) {
        const uint8_t west = Record(3, y)[BYTE_SHADE];
        if (Record(0, y)[BYTE_SHADE] != west) {
            Record(0, y)[BYTE_SHADE] = west;
            Record(1, y)[BYTE_SHADE] = west;
            SetChanged(0, y, true);
            SetChanged(1, y, true);
        }
        const uint8_t east = Record(m_width - 3, y)[BYTE_SHADE];
        if (Record(m_width - 1, y)[BYTE_SHADE] != east) {
            Record(m_width - 1, y)[BYTE_SHADE] = east;
            Record(m_width - 2, y)[BYTE_SHADE] = east;
            SetChanged(m_width - 1, y, true);
            SetChanged(m_width - 2, y, true);
        }
    }
    // Comes last, so that nothing above can clear a mark, and makes the next draw repaint its
    // rectangles whatever the comparisons found.
    if (markAll) MarkAllChanged();
}
