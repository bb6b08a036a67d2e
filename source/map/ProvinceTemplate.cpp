/*
 * Gathers what the map knows of one province: its bounding box and terrain counts, its neighbours,
 * and the places of its units, buildings and name. ComputeCentre turns the pixels into a centre
 * and a default position and sets all the places from it, so it must run before places are
 * adjusted. WritePositionsEntry later compares the places with that default and writes an entry
 * only where something differs. Lake and island answers come from the neighbour list, or from the
 * result SettleSurroundings stored.
 */
#include "map/ProvinceTemplate.h"

#include <cmath>
#include <cstdlib>

#include "core/Conversions.h"
#include "core/File.h"
#include "data/Keywords.h"
#include "data/Writer.h"
#include "map/GraphicalMap.h"
#include "map/Map.h"
#include "map/MapText.h"
#include "rules/NativeType.h"

CProvinceTemplate::CProvinceTemplate(int32_t id, int32_t colour, bool land, const CMap* map)
    : m_land(land), m_colour(colour), m_id(id), m_nativeType(GetNullNativeType()), m_map(map) {
    RestoreDefaultName();
}

CProvinceTemplate::~CProvinceTemplate() { ResetForNewGame(); }

// Returns whether the name changed. Id 12 looks up PROV12, and id 0 looks up ANY_ALL.
bool CProvinceTemplate::RestoreDefaultName() {
    const std::string key = m_id != 0 ? "PROV" + IntToString(m_id) : std::string("ANY_ALL");
    std::string name = LocaliseMapText(KT7_TEXT_LOCATION, key);
    const bool changed = name != m_name;
    m_name = std::move(name);
    return changed;
}

namespace {
// True when every neighbour is land (sea: false), or, with wantSea, sea.
bool AllNeighboursAre(const CMap* map, const std::vector<SNeighbor>& neighbours, bool land) {
    // Without a map of its own the template asks the global one; with neither, each neighbour
    // counts as land.
    if (!map) map = GetMap();
    for (const SNeighbor& neighbour : neighbours) {
        const CProvinceTemplate* other = map ? map->GetProvinceTemplate(neighbour.id) : nullptr;
        // An id outside the table counts as land.
        const bool otherLand = other ? other->IsLand() : true;
        if (otherLand != land) return false;
    }
    // An empty list ends here too: a sea province without neighbours is a lake, and a land
    // province without them an island.
    return true;
}
}  // namespace

bool CProvinceTemplate::IsLake() const {
    if (m_land) return false;
    if (m_lake) return true;
    if (m_map && m_surroundingsTaken == m_map->GetTemplateChanges()) return m_allNeighboursLand;
    return AllNeighboursAre(m_map, m_neighbors, true);
}

bool CProvinceTemplate::IsIsland() const {
    if (!m_land) return false;
    if (m_map && m_surroundingsTaken == m_map->GetTemplateChanges()) return m_allNeighboursSea;
    return AllNeighboursAre(m_map, m_neighbors, false);
}

// The stamp must be the map's GetTemplateChanges value for the state read here: IsLake and
// IsIsland use the stored answers only while the two are equal, and otherwise walk the neighbours
// again.
void CProvinceTemplate::SettleSurroundings(uint64_t stamp) {
    m_allNeighboursLand = AllNeighboursAre(m_map, m_neighbors, true);
    m_allNeighboursSea = AllNeighboursAre(m_map, m_neighbors, false);
    m_surroundingsTaken = stamp;
}

int32_t CProvinceTemplate::GetTerrainPixelCount(int32_t definitionIndex) const {
    if (definitionIndex < 0 || definitionIndex >= kTerrainSlots) return 0;
    return m_terrainPixelCounts[static_cast<size_t>(definitionIndex)];
}

void CProvinceTemplate::AddTerrainPixel(int32_t definitionIndex) {
    if (definitionIndex < 0 || definitionIndex >= kTerrainSlots) return;
    ++m_terrainPixelCounts[static_cast<size_t>(definitionIndex)];
}

void CProvinceTemplate::ExtendBoundingBox(int32_t x, int32_t y) {
    SRect& box = m_boundingBox;
    if (!m_hasBoundingBox) {
        box = {x, y, 1, 1};
        m_hasBoundingBox = true;
        return;
    }
    // The width grows by the distance to the old left edge before that edge moves. From x 10 and
    // width 1, a pixel at 7 gives x 7 and width 4; one at 12 then gives width 12 - 7 + 1 = 6.
    if (x < box.x) {
        box.width += box.x - x;
        box.x = x;
    }
    if (box.x + box.width < x + 1) box.width = x - box.x + 1;
    if (y < box.y) {
        box.height += box.y - y;
        box.y = y;
    }
    if (box.y + box.height < y + 1) box.height = y - box.y + 1;
}

void CProvinceTemplate::ComputeCentre() {
    if (!m_pixels.empty()) {
        int64_t sumX = 0;
        int64_t sumY = 0;
        for (const SPixel& p : m_pixels) {
            sumX += p.x;
            sumY += p.y;
        }
        const int64_t count = static_cast<int64_t>(m_pixels.size());
        m_centre = {static_cast<int32_t>(sumX / count), static_cast<int32_t>(sumY / count)};
        m_pixelOrigin = m_centre;
        int32_t best = 200000;
        // The mean can lie outside the province, so the default position is the pixel nearest to
        // it by |x| + |y|, the first one on a tie. Pixels (10, 10), (11, 10) and (20, 10) have the
        // centre (13, 10) and the default (11, 10). The pixels become offsets from m_pixelOrigin
        // here, so they hold map coordinates only until this loop.
        for (SPixel& p : m_pixels) {
            p.x -= m_centre.x;
            p.y -= m_centre.y;
            const int32_t length = std::abs(p.x) + std::abs(p.y);
            if (length < best) {
                best = length;
                m_defaultPosition = {m_centre.x + p.x, m_centre.y + p.y};
            }
        }
    }
    // A zero in either coordinate counts as no centre. m_pixelOrigin is left alone, so the pixel
    // offsets keep their origin.
    if (m_centre.x == 0 || m_centre.y == 0) {
        m_centre = {1, 1};
        m_defaultPosition = m_centre;
    }
    m_unitPosition = m_defaultPosition;
    const SFloatPoint position{static_cast<float>(m_defaultPosition.x), static_cast<float>(m_defaultPosition.y)};
    m_cityPosition = position;
    m_portPosition = position;
    m_tradePosition = position;
    m_manufactoryPosition = position;
    m_textPosition = position;
    // WritePositionsEntry builds its textDefault with the same 2.0; the two must agree, or names
    // nobody moved would be written out.
    m_textPosition.y -= 2.0f;
    NoteSearchChange();
}

int32_t CProvinceTemplate::GetNeighbor(int32_t i) const {
    if (i < 0 || i >= GetNumNeighbors()) return 0;
    return m_neighbors[static_cast<size_t>(i)].id;
}

int32_t CProvinceTemplate::GetNeighborIndex(int32_t id) const {
    for (size_t i = 0; i < m_neighbors.size(); ++i) {
        if (m_neighbors[i].id == id) return static_cast<int32_t>(i);
    }
    return -1;
}

bool CProvinceTemplate::IsPassableNeighbor(int32_t id) const {
    const int32_t i = GetNeighborIndex(id);
    return i >= 0 && m_neighbors[static_cast<size_t>(i)].kind != NEIGHBOR_IMPASSABLE;
}

void CProvinceTemplate::AddNeighbor(int32_t kind, int32_t id, int32_t through) {
    // The first entry for an id wins; SetNeighborEntry changes the kind and through of one that
    // exists.
    if (IsNeighbor(id)) return;
    m_neighbors.push_back({kind, id, through});
    NoteSearchChange();
}

void CProvinceTemplate::SetNeighborEntry(int32_t i, int32_t kind, int32_t through) {
    if (i < 0 || i >= GetNumNeighbors()) return;
    m_neighbors[static_cast<size_t>(i)].kind = kind;
    m_neighbors[static_cast<size_t>(i)].through = through;
    NoteSearchChange();
}

void CProvinceTemplate::MarkCoastal() {
    if (m_land) m_coastal = true;
    else m_coast = true;
}

namespace {
// One decimal: floor(v * 10 + 0.5) / 10.
void RoundToTenths(SFloatPoint& p) {
    // Halves go up, below zero too: 12.25 becomes 12.3 and -1.25 becomes -1.2.
    p.x = std::floor(p.x * 10.0f + 0.5f) / 10.0f;
    p.y = std::floor(p.y * 10.0f + 0.5f) / 10.0f;
}
}  // namespace

// Rounds the members themselves, so the object afterwards holds the same positions as the entry.
void CProvinceTemplate::WritePositionsEntry(CWriter& writer) {
    const SFloatPoint textDefault{static_cast<float>(m_defaultPosition.x), static_cast<float>(m_defaultPosition.y) - 2.0f};
    // Compared as pixels, so a shift that ToPixel maps back to the default is not written, while a
    // nudge alone is enough.
    bool city = m_cityPosition.ToPixel() != m_defaultPosition || m_cityNudge != 0.0f;
    bool unit = m_unitPosition != m_defaultPosition;
    bool port = m_coastal && m_portPosition.ToPixel() != m_defaultPosition;
    bool trade = m_tradePosition.ToPixel() != m_defaultPosition || m_tradeNudge != 0.0f;
    bool manufactory = m_manufactoryPosition.ToPixel() != m_defaultPosition || m_manufactoryNudge != 0.0f;
    const bool text = m_textPosition != textDefault;
    const bool rotation = m_textRotation != 0.0f;
    // A name scaled and nothing else still needs its entry, or the scale
    // would be lost at the next start.
    const bool scale = m_textScale != 1.0f;
    // A sea province can only have its name's position, rotation and scale written.
    if (!m_land) city = unit = port = trade = manufactory = false;
    if (!city && !unit && !port && !trade && !manufactory && !text && !rotation && !scale) return;

    writer.GetFile().WriteString("#" + m_name + "\n" + IntToString(m_id) + " = ");
    writer.BeginBlock();
    if (city) {
        RoundToTenths(m_cityPosition);
        writer.WriteFloatPoint(KW_CITY, m_cityPosition.x, m_cityPosition.y);
        if (m_cityNudge != 0.0f) writer.WriteFloat(KW_CITY_NUDGE, m_cityNudge);
    }
    if (unit) writer.WriteFloatPoint(KW_UNIT, static_cast<float>(m_unitPosition.x), static_cast<float>(m_unitPosition.y));
    if (port) {
        RoundToTenths(m_portPosition);
        writer.WriteFloatPoint(KW_PORT, m_portPosition.x, m_portPosition.y);
        writer.WriteFloat(KW_PORT_ROTATION, m_portRotation);
    }
    if (trade) {
        RoundToTenths(m_tradePosition);
        writer.WriteFloatPoint(KW_TRADE, m_tradePosition.x, m_tradePosition.y);
        if (m_tradeNudge != 0.0f) writer.WriteFloat(KW_TRADE_NUDGE, m_tradeNudge);
    }
    if (manufactory) {
        RoundToTenths(m_manufactoryPosition);
        writer.WriteFloatPoint(KW_MANUFACTORY, m_manufactoryPosition.x, m_manufactoryPosition.y);
        if (m_manufactoryNudge != 0.0f) writer.WriteFloat(KW_MANUFACTORY_NUDGE, m_manufactoryNudge);
    }
    if (text) {
        RoundToTenths(m_textPosition);
        writer.WriteFloatPoint(KW_TEXT_POSITION, m_textPosition.x, m_textPosition.y);
    }
    if (m_textRotation != 0.0f) writer.WriteFloat(KW_TEXT_ROTATION, m_textRotation);
    if (m_textScale != 0.0f) writer.WriteFloat(KW_TEXT_SCALE, m_textScale);
    writer.EndBlock();
    writer.GetFile().WriteString("\n");
}
