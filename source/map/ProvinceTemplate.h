#pragma once
// The static, map-defined half of a province: id, name and colour, pixels and
// centre, the positions of its map objects, bounding box, land or sea, lake,
// neighbour records, port, climate and native type. The map creates one per
// id and fills it during its build; it lives as long as the map.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/Persistent.h"
#include "map/MapTypes.h"
#include "map/ProvincePaths.h"

class CMap;
class CWriter;
class CNativeType;
class CTerrain;
class CUnit;
class CGraphicalMap;
class CUnitShield;

class CProvinceTemplate : public CPersistent {
public:
    static constexpr int32_t kTerrainSlots = 256;

    // land is false for the ids the map lists as sea. The map is where the
    // neighbours are looked up (the program's map when none is given).
    CProvinceTemplate(int32_t id, int32_t colour, bool land, const CMap* map = nullptr);
    ~CProvinceTemplate() override;
    CProvinceTemplate(const CProvinceTemplate&) = delete;
    CProvinceTemplate& operator=(const CProvinceTemplate&) = delete;

    int32_t GetId() const { return m_id; }
    int32_t GetColour() const { return m_colour; }
    std::string GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }
    // "PROV<id>" localised ("ANY_ALL" for id 0); true when the name changed.
    bool RestoreDefaultName();

    bool IsLand() const { return m_land; }
    bool IsSea() const { return !m_land; }
    bool GetLakeFlag() const { return m_lake; }
    void SetLakeFlag(bool lake) {
        m_lake = lake;
        NoteSearchChange();
    }
    // Sea with the lake flag, or sea whose neighbours are all land (none: true).
    bool IsLake() const;
    // Land whose neighbours are all sea (none: true).
    bool IsIsland() const;
    // Notes the answers of both while the map's template changes stand at
    // `stamp`; later changes leave them unread.
    void SettleSurroundings(uint64_t stamp);
    // The map the template belongs to (null: the current map's, looked up).
    const CMap* GetOwningMap() const { return m_map; }

    // Pixels: absolute while the map scans, relative to the centre after
    // ComputeCentre, empty after the map releases them.
    const std::vector<SPixel>& GetPixels() const { return m_pixels; }
    void AddPixel(const SPixel& pixel) { m_pixels.push_back(pixel); }
    void ReservePixels(size_t count) { m_pixels.reserve(count); }
    void SetPixels(std::vector<SPixel> pixels) { m_pixels = std::move(pixels); }
    void ReleasePixels() { std::vector<SPixel>().swap(m_pixels); }
    int32_t GetTerrainPixelCount(int32_t definitionIndex) const;
    void AddTerrainPixel(int32_t definitionIndex);

    // Bounding box: the first pixel starts it, later ones widen it.
    const SRect& GetBoundingBox() const { return m_boundingBox; }
    void ExtendBoundingBox(int32_t x, int32_t y);

    // Centre = integer mean of the pixels; pixels made relative to it; the
    // default position = the pixel nearest to it; every position set to it.
    void ComputeCentre();
    const SPixel& GetCentre() const { return m_centre; }
    // What the pixels are relative to: the integer mean of the pixels, which
    // is the centre except where the centre became (1, 1) (a mean on row or
    // column 0); (0, 0) for a province without pixels. Pixel p lies on the
    // map at origin + p.
    const SPixel& GetPixelOrigin() const { return m_pixelOrigin; }
    const SPixel& GetDefaultPosition() const { return m_defaultPosition; }

    // The entry of the positions file: "#" name, a line end, "<id> = " and a
    // block of the positions that differ from the defaults (city, port, trade,
    // manufactory and text positions rounded to one decimal and kept so).
    // Nothing for a province whose positions are all the defaults and whose
    // name keeps the scale 1.0.
    void WritePositionsEntry(CWriter& writer);

    // Neighbour records.
    int32_t GetNumNeighbors() const { return static_cast<int32_t>(m_neighbors.size()); }
    // The neighbour id of record i; 0 outside the records.
    int32_t GetNeighbor(int32_t i) const;
    const SNeighbor& GetNeighborEntry(int32_t i) const { return m_neighbors[static_cast<size_t>(i)]; }
    const std::vector<SNeighbor>& GetNeighbors() const { return m_neighbors; }
    int32_t GetNeighborIndex(int32_t id) const;
    bool IsNeighbor(int32_t id) const { return GetNeighborIndex(id) >= 0; }
    bool IsPassableNeighbor(int32_t id) const;
    // Appends unless a record already names the id.
    void AddNeighbor(int32_t kind, int32_t id, int32_t through);
    void SetNeighborEntry(int32_t i, int32_t kind, int32_t through);

    // Neighbour paths, one per neighbour record (ProvincePaths.cpp): read
    // from the path cache when the caches are fresh and the file fits, else
    // searched pixel by pixel and written to it (CMap::BuildNeighbourPaths).
    // Reads the path cache; false, with no paths, when the file is missing or
    // does not fit the neighbour records and the map.
    bool ReadNeighbourPaths();
    // Searches the path of every neighbour record into the result. Neither
    // this template nor the map changes, so several provinces search at once,
    // each worker with its own scratch.
    void SearchNeighbourPaths(CPixelPathSearch& scratch, SNeighbourSearch& result) const;
    // Takes searched paths and writes them to the path cache.
    void SetNeighbourPaths(std::vector<SNeighborPath> paths);
    // Path costs (terrain costs of the points); a path crossing a river pixel
    // of another province turns a land record into a river one.
    void UpdateNeighbourPaths();
    // The path of neighbour record i; an empty one outside the records.
    const SNeighborPath& GetNeighborPath(int32_t i) const;
    // "<cache folder>/<id>-paths.bin".
    std::string GetPathCachePath() const;

    // Positions.
    const SFloatPoint& GetCityPosition() const { return m_cityPosition; }
    void SetCityPosition(const SFloatPoint& p) { m_cityPosition = p; }
    float GetCityNudge() const { return m_cityNudge; }
    void SetCityNudge(float v) { m_cityNudge = v; }
    const SPixel& GetUnitPosition() const { return m_unitPosition; }
    // The unit position from the point the province's map object stands at
    // (its pixel origin): where what stands in the province goes.
    SPixel GetUnitOffset() const { return {m_unitPosition.x - m_pixelOrigin.x, m_unitPosition.y - m_pixelOrigin.y}; }
    void SetUnitPosition(const SPixel& p) { m_unitPosition = p; }
    const SFloatPoint& GetPortPosition() const { return m_portPosition; }
    void SetPortPosition(const SFloatPoint& p) { m_portPosition = p; }
    float GetPortRotation() const { return m_portRotation; }
    void SetPortRotation(float v) { m_portRotation = v; }
    const SFloatPoint& GetTradePosition() const { return m_tradePosition; }
    void SetTradePosition(const SFloatPoint& p) { m_tradePosition = p; }
    float GetTradeNudge() const { return m_tradeNudge; }
    void SetTradeNudge(float v) { m_tradeNudge = v; }
    const SFloatPoint& GetManufactoryPosition() const { return m_manufactoryPosition; }
    void SetManufactoryPosition(const SFloatPoint& p) { m_manufactoryPosition = p; }
    float GetManufactoryNudge() const { return m_manufactoryNudge; }
    void SetManufactoryNudge(float v) { m_manufactoryNudge = v; }
    const SFloatPoint& GetTextPosition() const { return m_textPosition; }
    void SetTextPosition(const SFloatPoint& p) { m_textPosition = p; }
    float GetTextRotation() const { return m_textRotation; }
    void SetTextRotation(float v) { m_textRotation = v; }
    float GetTextScale() const { return m_textScale; }
    void SetTextScale(float v) { m_textScale = v; }

    // Coast, port and naval index.
    bool IsCoastal() const { return m_coastal; }
    bool IsCoast() const { return m_coast; }
    // Land sets coastal, sea sets coast.
    void MarkCoastal();
    bool HasPortSeaProvince() const { return m_portSeaProvince != 0; }
    int32_t GetPortSeaProvinceId() const { return m_portSeaProvince; }
    void SetPortSeaProvince(int32_t id) { m_portSeaProvince = id; }
    CTerrain* GetPortTerrain() const { return m_portTerrain; }
    void SetPortTerrain(CTerrain* terrain) { m_portTerrain = terrain; }
    int32_t GetNavalIndex() const { return m_navalIndex; }
    void SetNavalIndex(int32_t index) { m_navalIndex = index; }

    // Climate.
    int32_t GetWinterSeverity() const { return m_winterSeverity; }
    void SetWinterSeverity(int32_t severity) { m_winterSeverity = severity; }
    bool IsTropical() const { return m_tropical; }
    void SetTropical(bool tropical) { m_tropical = tropical; }

    // Display states of the viewing player.
    bool IsHidden() const { return m_hidden; }
    void SetHidden(bool hidden) { m_hidden = hidden; }
    bool IsFog() const { return m_fog; }
    void SetFog(bool fog) { m_fog = fog; }
    bool NeedsMapRefresh() const { return m_mapRefresh; }
    void SetMapRefresh(bool refresh) { m_mapRefresh = refresh; }
    int32_t GetMapState() const { return m_mapState; }
    void SetMapState(int32_t state) { m_mapState = state; }

    // The null native type until the natives file names the province.
    CNativeType* GetNativeType() const { return m_nativeType; }
    void SetNativeType(CNativeType* nativeType) { m_nativeType = nativeType; }

    // Unit shields: (x, height, z) of the four shield groups.
    using SShieldAnchor = std::array<float, 3>;
    SShieldAnchor GetShieldAnchor(int32_t group) const {
        return group >= 0 && group < kShieldGroups ? m_shieldAnchors[static_cast<size_t>(group)] : SShieldAnchor{};
    }
    void SetShieldAnchor(int32_t group, const SShieldAnchor& anchor) {
        if (group >= 0 && group < kShieldGroups) m_shieldAnchors[static_cast<size_t>(group)] = anchor;
    }
    static constexpr int32_t kShieldGroups = 4;
    static constexpr int32_t kShieldSlots = 7;
    // The anchors from the unit position, taken relative to the default
    // position (where the province's map object stands): standing ahead and
    // to the right of the moving units, the two sides of a battle to either
    // side; on land each stands on the map's terrain there.
    void PlaceMapObjects(const CGraphicalMap& map);

    // The shields of the units standing here, made through the unit's
    // graphical map (none without one). A unit belongs to a group: 2 or 3
    // on the first (attacking) or second side of a battle, 1 moving, 0
    // standing; a fleet in a port has none. Each group holds seven shields
    // in a fan; a unit that finds its group full goes without.
    static int32_t GetShieldGroup(const CUnit& unit, bool landProvince);
    void AddUnitShield(const CUnit& unit);
    // Nothing for a unit that was never given a group here.
    void RemoveUnitShield(const CUnit& unit);
    // The unit changed: its shield shows it retreating or not, and moves to
    // the group the unit belongs to now (lost when that one is full).
    void UpdateUnitShield(const CUnit& unit);
    // Closes the gaps of the group's first six slots (the seventh stays)
    // and places every shield of the group.
    void ArrangeShields(int32_t group);
    // Every shield deleted and forgotten.
    void ResetForNewGame();
    // The shield's group and slot of a unit here; -1 for none.
    int32_t GetShieldGroupOf(const CUnit& unit) const;
    int32_t GetShieldSlotOf(const CUnit& unit) const;
    const CUnitShield* GetUnitShield(const CUnit& unit) const;

private:
    // Tells the map that what its route searches read of this template
    // changed (SearchGraph.cpp).
    void NoteSearchChange() const;
    // One neighbour's pixel search (ProvincePaths.cpp).
    void SearchNeighbourPath(const CMap& map, const CProvinceTemplate& other, CPixelPathSearch& visited,
                             SNeighbourSearch& result, SNeighborPath& out) const;

    std::array<int32_t, kTerrainSlots> m_terrainPixelCounts{};
    bool m_lake = false;
    bool m_mapRefresh = false;
    bool m_hidden = true;
    bool m_fog = false;
    // Fixed at construction: the provinces keep a copy (CProvince::IsLand).
    const bool m_land;
    int32_t m_colour;
    SPixel m_centre;
    SPixel m_pixelOrigin;
    SFloatPoint m_textPosition;
    float m_textRotation = 0.0f;
    float m_textScale = 1.0f;
    SPixel m_defaultPosition;
    SFloatPoint m_cityPosition;
    float m_cityNudge = 0.0f;
    SPixel m_unitPosition;
    SFloatPoint m_portPosition;
    SFloatPoint m_tradePosition;
    float m_tradeNudge = 0.0f;
    SFloatPoint m_manufactoryPosition;
    float m_manufactoryNudge = 0.0f;
    float m_portRotation = 0.0f;
    std::vector<SPixel> m_pixels;
    int32_t m_id;
    SRect m_boundingBox;
    bool m_hasBoundingBox = false;
    std::vector<SNeighbor> m_neighbors;
    std::vector<SNeighborPath> m_neighborPaths;
    bool m_coastal = false;
    bool m_coast = false;
    int32_t m_portSeaProvince = 0;
    int32_t m_winterSeverity = 0;
    bool m_tropical = false;
    int32_t m_mapState = 0;
    CTerrain* m_portTerrain = nullptr;
    int32_t m_navalIndex = -1;
    std::string m_name;
    CNativeType* m_nativeType;
    // Shield bookkeeping of the units standing in the province.
    struct SShieldSlot {
        const CUnit* unit = nullptr;
        CUnitShield* shield = nullptr;
    };
    std::array<SShieldAnchor, kShieldGroups> m_shieldAnchors{};
    std::map<const CUnit*, int32_t> m_shieldGroupByUnit;
    std::map<const CUnit*, std::unique_ptr<CUnitShield>> m_shieldByUnit;
    std::array<std::array<SShieldSlot, kShieldSlots>, kShieldGroups> m_shieldSlots{};
    const CMap* m_map;
    // Whether every neighbour is land, or sea, as they stood when the map's
    // template changes were at m_surroundingsTaken (0: never settled).
    uint64_t m_surroundingsTaken = 0;
    bool m_allNeighboursLand = false;
    bool m_allNeighboursSea = false;
};
