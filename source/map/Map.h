#pragma once
// The world map: read from "default.map" of the map folder, which names every
// other map file, and built in one fixed order when that file ends (colour
// table, bitmaps, trees, terrain, continents, regions, one province template
// and one live province per id, the pixel grid and bounding boxes, adjacency,
// centres, positions and ports, climate). Everything else finds provinces
// through the map.
//
//   CMap* map = CreateMap();            // the game's map folder (or the mod's)
//   CMap* map = CreateMapFromFolder(d); // every file resolved inside folder d
//
// Data errors never stop the build: they are logged (Error channel) and the
// build goes on, skipping what cannot be used.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/fwd.hpp>

#include "core/FixedPoint.h"
#include "data/Persistent.h"
#include "map/MapTypes.h"
#include "map/SearchGraph.h"

class CBitmap;
class CContinent;
class CMapProvince;
class CMapScreen;
class CProvinceTemplate;
class CReader;
class CRegion;
class CTerrain;
class CTree;

class CMap : public CPersistent {
public:
    static constexpr int32_t kColourBuckets = 512;
    static constexpr int32_t kTerrainSlots = 256;
    // The largest max_provinces the map accepts.
    static constexpr int32_t kMaxProvinces = 4096;

    // An empty map. Without a folder, file names resolve in the map data
    // folder of the active mod (or the game's); with one, inside that folder.
    explicit CMap(std::string mapFolder = {});
    ~CMap() override;
    CMap(const CMap&) = delete;
    CMap& operator=(const CMap&) = delete;

    // One key of "default.map".
    void ReadToken(CReader& reader, int32_t keyId) override;
    // The whole build.
    void OnReadDone() override;
    // max_provinces: ids run 0 .. count - 1.
    int32_t GetProvinceCount() const { return m_maxProvinces; }
    // True once OnReadDone ran to its end.
    bool IsBuilt() const { return m_built; }

    // The path of a map file by its name in "default.map".
    std::string ResolveMapPath(const std::string& file) const;
    // The land provinces the map's optional "colonial_bonus.txt" names: an
    // owner who holds them leans towards settling overseas. Empty without
    // the file; ids outside the map or of sea provinces are left out.
    const std::vector<int32_t>& GetColonialBonusProvinces() const { return m_colonialBonus; }
    const std::string& GetDefaultMapPath() const { return m_defaultMapPath; }
    const std::string& GetCacheTimePath() const { return m_cacheTimePath; }
    const std::string& GetNavalDistancePath() const { return m_navalDistancePath; }

    // Width and height of the province bitmap (0 before it is read).
    int32_t GetWidth() const { return m_width; }
    int32_t GetHeight() const { return m_height; }

    // Provinces by id; null outside 0 .. count - 1.
    CMapProvince* GetMapProvince(int32_t id) const {
        return id >= 0 && static_cast<size_t>(id) < m_mapProvinces.size() ? m_mapProvinces[static_cast<size_t>(id)].get()
                                                                           : nullptr;
    }
    CProvinceTemplate* GetProvinceTemplate(int32_t id) const;
    const std::vector<std::unique_ptr<CProvinceTemplate>>& GetProvinceTemplates() const { return m_templates; }
    // The sea provinces in id order (built with the map).
    const std::vector<int32_t>& GetSeaProvinces() const { return m_seaProvinces; }
    // True when the id is listed in sea_starts (false outside the table).
    bool IsSeaProvince(int32_t id) const;
    const std::vector<int32_t>& GetSeaStarts() const { return m_seaStarts; }
    // red * 65536 + green * 256 + blue; 0 outside the table or when the
    // definitions gave none.
    int32_t GetProvinceColor(int32_t id) const;
    // The first id listed with the colour; 0 when none.
    int32_t FindProvinceByColor(int32_t red, int32_t green, int32_t blue) const;

    // Pixel queries. Coordinates outside the map answer none (null, -1, 0).
    CProvinceTemplate* GetProvinceTemplateAt(int32_t x, int32_t y) const;
    // -1 for black or white pixels (and outside), else the colour lookup.
    int32_t GetProvinceIdAt(int32_t x, int32_t y) const;
    uint8_t GetRiverValue(int32_t x, int32_t y) const;
    // h = 2 * ((v + 256) / 730)^2 * (v / 10) over the topology value v; v = 0
    // outside the province bitmap's size or the topology bitmap's own.
    float GetPixelHeight(int32_t x, int32_t y) const;
    // Bilinear over the pixel heights; 0 for a position beyond any pixel
    // index or not a number.
    float GetHeightAt(float x, float y) const;
    // Straight distance between the two provinces' centres, wrapping east to
    // west; 0 when either id is outside the table.
    CFixedPoint GetDistance(int32_t a, int32_t b) const;

    // Picking through the current screen's camera; (0, 0) and (0, 0, 0)
    // without a screen, and when the camera meets the ground at no number
    // (an empty viewport, a matrix without inverse). PickPixel answers (0, 0)
    // too for a point beyond any pixel index (a ray near the horizon).
    SPixel PickPixel(float screenX, float screenY) const;
    glm::vec3 PickMapPosition(float screenX, float screenY) const;
    void SetIdler(CMapScreen* screen);
    CMapScreen* GetIdler() const { return m_screen; }
    // Frees every template's pixel list once the 3D map no longer needs them.
    void ReleasePixelLists();
    // Writes the positions file back from the templates (id 1 upward); the
    // developer placement screen saves its work so. The file is written
    // beside its place and renamed over it once whole: false, with an Error
    // line and the file left as it was, when it cannot be.
    bool WritePositions();
    const std::string& GetPositionsPath() const { return m_positionsPath; }

    // Terrain and trees.
    CTerrain* GetTerrainAt(int32_t x, int32_t y) const;
    CTerrain* GetTerrainByIndex(int32_t n) const;
    CTerrain* FindTerrain(const std::string& name) const;
    int32_t GetTerrainSlotCount() const { return kTerrainSlots; }
    int32_t CountTerrainTypes() const;
    std::vector<CTerrain*> GetTerrainTypes() const;
    int32_t GetTerrainColorRank(int32_t x, int32_t y) const;
    std::vector<SPixel> GetBlankTerrainPixels(const SRect& rect) const;
    CTree* FindTree(const std::string& name) const;
    std::vector<CTree*> GetTrees() const;
    const std::vector<std::unique_ptr<CTerrain>>& GetTerrainList() const { return m_terrainTypes; }

    // Continents and regions.
    CContinent* FindContinent(const std::string& name) const;
    CRegion* FindRegion(const std::string& name) const;
    const std::vector<std::unique_ptr<CContinent>>& GetContinents() const { return m_continents; }
    const std::vector<std::unique_ptr<CRegion>>& GetRegions() const { return m_regions; }

    // Naval indices handed out (ports first, then open seas).
    int32_t GetNavalCount() const { return m_navalCount; }
    bool AreCachesStale() const { return m_cachesStale; }

    // Map caches (MapCache.cpp, ProvincePaths.cpp, NavalDistances.cpp). All
    // lie in one folder: that of this map's folder, or of the mod's map
    // folder when the mod replaces or extends it.
    const std::string& GetCacheFolder() const { return m_cacheFolder; }
    // The source files of the staleness rule, in its order.
    std::vector<std::string> GetCacheSourcePaths() const;
    // The staleness rule (the build keeps its answer in AreCachesStale).
    bool CheckCachesStale() const;
    // True when map.bin may be read back: the caches are fresh and the river
    // bitmap, which gives map.bin its river points but is no source of the
    // rule, is no newer than "time" either.
    bool IsTerrainCacheCurrent() const;
    // Writes "cache/time": the byte sums of the map files; when a cache write
    // of this build failed, removes it instead, so that the next start
    // rebuilds the caches.
    void WriteCacheTimeStamp();
    // Logs the first failed cache write of a build ("File exception:").
    void ReportCacheWriteFailure(const std::string& description) const;
    bool HasCacheWriteFailed() const { return m_cacheWriteFailed; }
    // Every template from id 1 reads or searches its neighbour paths, then
    // updates their costs and river crossings.
    void BuildNeighbourPaths();
    // The naval distance table: read from navaldist.bin while the caches are
    // fresh and the file has N x N entries, else computed and written.
    void BuildNavalDistances();
    bool ReadNavalDistanceCache();
    // Fills the table by the sea searches (no file read or written).
    void ComputeNavalDistances();
    // 0 when a or b has no naval index; else entry (index of b, index of a).
    CFixedPoint GetNavalDistance(int32_t a, int32_t b) const;
    const std::vector<float>& GetNavalDistanceTable() const { return m_navalDistances; }

    // The graph the route searches walk (SearchGraph.cpp), built again first
    // when a template changed since it was taken. Bring it up to date on one
    // thread before several search it at once.
    const CSearchGraph& GetSearchGraph() const;
    // A template's records, border costs, centre or lake flag changed.
    void NoteTemplateChange() const { ++m_templateChanges; }
    uint64_t GetTemplateChanges() const { return m_templateChanges; }
    // Each template takes note of whether its neighbours are all land or all
    // sea, which holds until a template changes (the lake and island
    // questions are asked over and over in play).
    void SettleTemplateSurroundings();

private:
    // Build steps, in the order OnReadDone runs them.
    void ReadDefinitions();
    // A picture decoded on a worker, its messages kept for the build step
    // that logs them (Map.cpp).
    struct SPictureDecode;
    // The four pictures, decoded at once on the map's workers: province,
    // river, terrain, topology.
    void DecodePictures(SPictureDecode* pictures);
    bool LoadBitmap(SPictureDecode& decoded, const char* what);
    void LoadProvinceBitmap(SPictureDecode& decoded);
    void LoadRiverBitmap(SPictureDecode& decoded);
    void ReadTreeDefinitions();
    void ReadTerrainDefinitions();
    void ReadContinents();
    void ReadRegions();
    void LoadTerrainBitmap(SPictureDecode& decoded);
    void LoadTopologyBitmap(SPictureDecode& decoded);
    void CreateProvinces();
    void ScanProvinceBitmap();
    void BuildAdjacencies();
    void ReadAdjacencies();
    void AssignContinents();
    void AssignRegions();
    void ComputeProvinceCentres();
    void ReadPositions();
    void ApplyPort(CProvinceTemplate& province, const SFloatPoint& position);
    void ReadClimate();
    void ReadColonialBonus();

    // The picked map position before wrapping (x, z); needs a screen.
    glm::vec2 PickUnwrapped(float screenX, float screenY) const;
    // x brought into 0 .. W - 1: the map wraps from east to west.
    int32_t WrapX(int32_t x) const;
    // Grid entry at a pixel (x wraps); null above or below the map.
    CProvinceTemplate* GridAt(int32_t x, int32_t y) const;
    // True when the pixel of the province bitmap is pure black or white.
    bool IsBorderColour(int32_t x, int32_t y) const;

    bool m_built = false;
    bool m_cachesStale = true;
    std::string m_mapFolder;
    std::string m_defaultMapPath;
    std::string m_cacheTimePath;
    std::string m_navalDistancePath;
    std::string m_cacheFolder;
    std::vector<float> m_navalDistances;
    mutable bool m_cacheWriteFailed = false;
    mutable CSearchGraph m_searchGraph;
    mutable uint64_t m_templateChanges = 1;
    mutable uint64_t m_searchGraphTaken = 0;  // m_templateChanges when the graph was built

    std::array<std::vector<int32_t>, kColourBuckets> m_colourBuckets;
    std::string m_adjacenciesPath;
    std::string m_positionsPath;
    std::string m_provincesPath;
    std::string m_terrainPath;
    std::string m_topologyPath;
    std::string m_riversPath;
    std::string m_climatePath;
    std::vector<int32_t> m_colonialBonus;
    std::vector<int32_t> m_seaProvinces;
    std::unique_ptr<CBitmap> m_provinceBitmap;
    std::unique_ptr<CBitmap> m_terrainBitmap;
    std::unique_ptr<CBitmap> m_topologyBitmap;
    std::unique_ptr<CBitmap> m_riverBitmap;
    std::string m_definitionsPath;
    std::string m_terrainDefinitionPath;
    std::string m_continentPath;
    std::string m_regionPath;
    std::vector<int32_t> m_colourTable;
    std::string m_treeDefinitionPath;
    std::vector<std::unique_ptr<CTree>> m_trees;
    std::vector<int32_t> m_seaStarts;
    std::vector<uint8_t> m_seaFlags;
    int32_t m_maxProvinces = 0;
    std::vector<std::unique_ptr<CMapProvince>> m_mapProvinces;
    std::array<CTerrain*, kTerrainSlots> m_terrainByDefinition{};
    std::array<CTerrain*, kTerrainSlots> m_terrainByColour{};
    std::vector<std::unique_ptr<CTerrain>> m_terrainTypes;
    std::vector<std::unique_ptr<CContinent>> m_continents;
    std::vector<std::unique_ptr<CRegion>> m_regions;
    std::vector<std::unique_ptr<CProvinceTemplate>> m_templates;
    // The province of every pixel as its id + 1, 0 for none: a quarter of the
    // memory of a pointer per pixel, which a start has to fill page by page.
    std::vector<uint16_t> m_grid;
    CMapScreen* m_screen = nullptr;
    int32_t m_navalCount = 0;
    int32_t m_width = 0;
    int32_t m_height = 0;
};

namespace map_detail {
extern CMap* g_currentMap;
}  // namespace map_detail
// The program's map: set by CreateMap, cleared when that map is destroyed.
// Asked millions of times a game day: read inline.
inline CMap* GetMap() { return map_detail::g_currentMap; }
// Constructs the map, makes it the program's map and reads the resolved
// "default.map" (a missing file logs on the Error channel and leaves an empty,
// unbuilt map). Any previous map is destroyed first.
CMap* CreateMap();
// The same for a map whose files all lie in one folder (tools, tests).
CMap* CreateMapFromFolder(const std::string& mapFolder);
void DestroyMap();

// The live province of an id; an id outside the table is logged ("Province
// <id> referenced but does nor exist") and answered with province 0 (null
// only when there is no map or it has no provinces).
// Asked millions of times a game day, so the common case is inline.
namespace map_detail {
CMapProvince* MissingProvince(int32_t id);
}  // namespace map_detail
inline CMapProvince* GetProvince(int32_t id) {
    if (const CMap* map = map_detail::g_currentMap)
        if (CMapProvince* province = map->GetMapProvince(id)) return province;
    return map_detail::MissingProvince(id);
}
