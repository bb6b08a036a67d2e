#pragma once
// The 3D world map: everything drawn of the ground and the sea, cut into
// 50 x 50-pixel blocks, and the per-province records through which map
// objects are placed. Exactly one lives inside the graphical map holder
// (KT7GraphicalMap.h), which builds it once at start-up (CreateWorld) under
// the loading screen and draws it every frame.
//
// Its decoration draws from its own generator seeded with 42, never from the
// game's counted stream: a machine with a map and one without keep in step.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Point.h"
#include "data/Random.h"
#include "graphics/Graphics.h"
#include "map/MapTypes.h"
#include "mapview/MapBlock.h"

class CBeachManager;
class CBorderManager;
class CClock;
class CKT7GraphicalMap;
class CLight;
class CMap;
class CMapCache;
class CMapCamera;
class CProvinceMapEntry;
class CRenderView;
class CRiverManager;
class CScene;
class CShaderEffect;
class CViewsTextureManager;

// Shows the loading screen with a text; `advance` moves to the next picture.
using CLoadingScreenFunction = std::function<void(const std::string& text, bool advance)>;

class CProvinceManager : public CLostDeviceInterface {
public:
    static constexpr int32_t kBlockSize = 50;
    // The water's vertex: position, two pairs of texture coordinates (28 bytes).
    static constexpr uint32_t kProvinceWaterVertexFormat = 0x002 | 0x200;
    static constexpr int32_t kWrapWindow = 800;

    // Map rendering option bits.
    enum EOption : uint32_t {
        OPTION_TREES = 0x1,
        OPTION_TERRAIN_BORDERS = 0x2,
        OPTION_SHADOWS = 0x4,
        OPTION_NAMES = 0x8,
        OPTION_DECALS = 0x10,
        OPTION_MAP_OBJECTS = 0x20,
        OPTION_TERRAIN_OBJECTS = 0x40,
        OPTION_RIVERS = 0x80,
        OPTION_WATER = 0x100,
        OPTION_BORDERS = 0x200,
        OPTION_EFFECTS = 0x400,
    };

    // The holder's scenes 0, 4, 3, 2 and 8.
    CProvinceManager(CGraphics& graphics, CMap& map, CScene& objectScene, CScene& overScene, CScene& spareScene,
                     CScene& decalScene, CScene& pickScene);
    ~CProvinceManager();
    CProvinceManager(const CProvinceManager&) = delete;
    CProvinceManager& operator=(const CProvinceManager&) = delete;

    void OnLostDevice() override;
    void OnResetDevice() override;

    // Builds the world in its fixed steps under the loading screen (the font
    // is not used). The map cache is the headless world's: adopted, not
    // owned; the caller releases its build data and writes the time stamp.
    void CreateWorld(CObjectType* loadingFont, CMapCache& cache);
    void SetLoadingScreen(CLoadingScreenFunction function) { m_loadingScreen = std::move(function); }
    // The text of the video memory in use that the memory lines end with.
    void SetVideoMemoryReport(std::function<std::string()> report) { m_videoMemoryReport = std::move(report); }
    // Steps of the world's creation.
    void CreateProvinceCollisionData();
    void CreateMesh();
    // Builds one block's geometry from its provinces (LandMesh.cpp).
    void CreateBlockGeometry(int32_t block, std::vector<CProvinceMapEntry*>& provinces);
    // The name records of every block, then their glyph buffers.
    void CreateProvinceTexts();
    void CreateProvinceTextRecords();
    // The trees of every block, the pool of 16 buffers, the shared index
    // buffer and 100 turned tree templates.
    void CreateProvinceTrees();
    void PlaceBlockTrees(int32_t block);
    // Frees the slots of blocks out of view and gives visible blocks without
    // trees a free slot, filled with the trees of provinces the player has
    // discovered, in the right half of the texture in winter.
    void FillTreePool();
    static constexpr int32_t kTreePoolSize = 16;
    static constexpr int32_t kTreeTemplates = 100;
    // A tree vertex: position and one pair of texture coordinates.
    struct STreeVertex {
        float x, y, z, u, v;
    };
    const std::vector<std::vector<STreeVertex>>& GetTreeTemplates() const { return m_treeTemplates; }
    int32_t GetLargestTreeCount() const { return m_largestTreeCount; }
    // Each pool slot's block (-1 free).
    std::vector<int32_t> GetTreePoolBlocks() const;
    const CGeometryBuffer* GetTreePoolBuffer(int32_t slot) const;
    const CGeometryBuffer& GetTreeIndices() const { return m_treeIndices; }
    void CreateBorders();
    void CreateRivers();
    // The mod folder's file when it exists there, else the base folder's.
    int32_t LoadMapTexture(const std::string& modFolder, const std::string& baseFolder, const std::string& file);
    // A file of the map folder under the active mod's rule.
    std::string ResolveMapFile(const std::string& file) const;
    std::string ResolveGfxFile(const std::string& file) const;

    // Entries by province id; entry 0 is always empty.
    void ClearProvinceEntries();
    CProvinceMapEntry* GetProvinceEntry(int32_t id) const {
        return id >= 0 && id < static_cast<int32_t>(m_entries.size()) ? m_entries[static_cast<size_t>(id)] : nullptr;
    }
    const std::vector<CProvinceMapEntry*>& GetProvinceEntries() const { return m_entries; }
    void SetGraphicalMap(CKT7GraphicalMap* holder) { m_holder = holder; }
    void SetCamera(CMapCamera* camera) { m_camera = camera; }
    CMapCamera* GetCamera() const { return m_camera; }
    void SetView(CRenderView* view) { m_view = view; }

    // --- The frame ---------------------------------------------------------
    void UpdateVisibleBlocks(CMapCamera& camera, CRenderView& view, bool force);
    void RenderMap(CMapCamera& camera, CRenderView& view);
    void RenderWater();
    void ApplyMapUpdates(int32_t bits, const std::vector<int32_t>& provinces);
    // Places one province object and its children for the frame and queues
    // what is shown; code -1 every child drawn, 1 only children with mask
    // bit 1 and tinted, 0 none.
    void UpdateProvinceObject(const SVector3& cameraPosition, const CRenderView& view, CGraphicalObject& object,
                              int32_t mapWidth, int32_t window, int32_t code);
    // The province under the point: the land objects of the visible blocks
    // first, in queue and block order, then the ground at sea level. A point
    // on blank terrain (palette index 255) sets the ground flag.
    CProvinceMapEntry* PickProvince(const SPoint& point, CRenderView& view, bool& ground);
    float GetCornerHeight(int32_t column, int32_t row) const;
    float GetHeight(float x, float y) const;

    // The effective option bits: the settings' flags and mask, unless pinned.
    uint32_t GetOptionFlags() const;
    void PinOptionFlags(std::optional<uint32_t> flags) { m_pinnedFlags = flags; }
    // The map-mode word of the rendering options (0: terrain, which draws
    // the ground's own textures; any other value the province colours),
    // unless a test pins one.
    void SetMapMode(std::optional<int32_t> mode) { m_pinnedMapMode = mode; }
    int32_t GetMapMode() const;

    // --- The land mesh (LandMesh.cpp) ---------------------------------------------
    // A land vertex: position, normal, the edge-mask tile's corner in a 4 x 4
    // atlas, and the province id's texel of the 256 x 16 views textures.
    static constexpr int32_t kLandVertexStride = 40;
    static constexpr uint32_t kLandVertexFormat = 0x002 | 0x010 | 0x200;
    // Index buckets start at this many entries per province.
    static constexpr int32_t kBucketStart = 30000;
    // The quads of one province and terrain ordinal, a pixel each (or the
    // half pixel of a neighbour's diagonal cut): positions relative to the
    // province's pixel origin, absolute pixels, edge masks and diagonal codes.
    struct SLandQuads {
        std::vector<SVector3> positions;
        std::vector<SPixel> pixels;
        std::vector<int32_t> masks;
        std::vector<int32_t> diagonals;
        SVector3 offset;  // the origin less the block's centre
        int32_t provinceId = 0;
    };
    // The province id's texel: u = (id mod 256 + 1/2) / 256, v = (id div 256 + 1/2) / 16.
    static void GetProvinceTexel(int32_t id, float& u, float& v);
    // Appends the quads of one pixel (relative to the origin) to the entry of
    // its terrain ordinal.
    void ClassifyLandPixel(std::vector<SLandQuads>& scratch, const SPixel& relative, const SPixel& origin);
    // Writes the quads of one record: vertices from the counter on, their
    // indices to the terrain list, the province's bucket and, for border
    // pixels, the border list.
    void WriteLandQuads(std::vector<float>& vertices, std::vector<uint32_t>& terrainIndices, int32_t& vertexCounter,
                        const SLandQuads& record, std::vector<uint32_t>& border);
    void ResetProvinceBuckets();
    // Over the whole creation: how often a bucket grew, and how many land
    // pixels had a terrain index no terrain type owns.
    int32_t GetBucketGrowths() const { return m_bucketGrowths; }
    int32_t GetUnownedTerrainPixels() const { return m_unownedTerrainPixels; }

    // --- The ground layers (MapLayers.cpp) ------------------------------------------
    // Each draws the visible blocks in queue order and skips empty buffers.
    void DrawTerrain();
    void DrawCoast();
    void DrawPtiMeshes();
    void DrawTerrainObjects();
    void DrawTerrainBorders();
    void DrawTrees();
    // Style true: brightened by the texture factor 0xFF181818, added; false:
    // with the caller's states.
    void DrawProvinceHighlight(int32_t provinceId, bool style);
    void RenderShadowsOnGround(CMapCamera& camera, CRenderView& view);
    void DrawShadowReceivers();
    // Builds the terrain and water effects anew and fetches their names again.
    void ReloadShaders();
    void CreateTreePoolBuffers();
    void ReleaseTreePoolBuffers();
    // The trees' alpha (0 .. 255) at a zoom; 0 draws none.
    static int32_t GetTreeAlpha(float zoom);
    // A name fetched from a map effect, and whether the effect has it (a
    // missing one is skipped where it is set).
    struct SEffectHandle {
        std::string effect;
        std::string name;
        bool present = false;
        bool operator==(const SEffectHandle&) const = default;
    };
    const std::vector<SEffectHandle>& GetEffectHandles() const { return m_effectHandles; }

    // --- Map modes: the provinces' two colours (MapModes.cpp) -------------------
    // Each colouring writes both colours of every entry 1 .. n - 1 from the
    // game state (entry 0 stays empty), so nothing survives from an earlier
    // mode. Every one but ColourCountries first paints a province the
    // player's country has not discovered kUndiscoveredColour in both.
    static constexpr uint32_t kUndiscoveredColour = 0x66666666u;
    static constexpr uint32_t kNoOwnerColour = 0x99999999u;
    // The owner's country colour; the controller's as second colour.
    void ColourCountries();
    void ColourPolitical();
    // The province's religion; second, the controller's state religion.
    void ColourReligions();
    // The emperor, the electors and the empire's members in greens.
    void ColourEmpire();
    // The centre of trade's colour; second, dark where the owner refuses
    // trade with the player.
    void ColourTrade();
    // The owner's standing towards the focus: the player, or the owner of
    // the province whose panel the map's screen shows.
    void ColourDiplomatic();
    // The first two regions of each province.
    void ColourRegions();
    // The culture group's colour.
    void ColourCultures();
    // The refresh pairs: every entry's city model shown and trade-goods model
    // hidden after a colouring, the reverse for trade.
    void ShowCityModels();
    void HideCityModels();
    void ShowTradeGoodsModels();
    void HideTradeGoodsModels();

    // --- The coast (Coast.cpp) -----------------------------------------------------
    // The coast entries of a land pixel and its beach segments (handed to
    // the block's beach list); it sets no coastal flag: the headless world
    // marks the coasts.
    void ClassifyCoastPixel(SCoastList& list, const SPixel& pixel, int32_t provinceId, int32_t block);
    // The block's skirt mesh from its coast list.
    void BuildCoastSkirt(int32_t block, const SCoastList& list);
    // The land provinces the classifier gave coast entries, by id.
    const std::vector<uint8_t>& GetCoastEntryProvinces() const { return m_coastEntryProvinces; }
    int32_t GetLargestSkirtVertices() const { return m_largestSkirtVertices; }
    int32_t GetLargestSkirtIndices() const { return m_largestSkirtIndices; }
    // Water under a pixel: x wraps, rows off the map are land.
    bool IsCoastWater(int32_t x, int32_t y) const;

    // --- Province names on the map (NameTexts.cpp) ---------------------------------
    static constexpr int32_t kNameSlots = 300;
    // Glyph vertices a name buffer holds: 50 characters of six.
    static constexpr int32_t kNameVertices = 300;
    static constexpr int32_t kNameLongest = 50;
    struct SNameSlot {
        bool inUse = false;
        int32_t alpha = 0;
        float start = 0.0f;
        SMapBlock::SNameText* text = nullptr;
    };
    // Frees every slot and gives every record its glyph buffer.
    void CreateNameTextBuffers();
    // Frees every slot and lets every glyph buffer go (a lost device).
    void ReleaseNameTextBuffers();
    // Fades the names that hold a slot, and hands one free slot (the lowest)
    // to the first shown record of the visible blocks that has none.
    void UpdateNameTexts();
    void DrawNameTexts();
    // The first record of the province (blocks in order) gets the name; its
    // glyphs are written when it next takes a slot.
    void SetProvinceName(int32_t provinceId, const std::string& name);
    // Every record of the province that holds a slot gives it up and stands
    // at the map point, turned and sized anew; the next slot handed out
    // shows at once.
    void MoveProvinceName(int32_t provinceId, const SVector2& position, float rotation, float scale);
    const std::vector<SNameSlot>& GetNameSlots() const { return m_nameSlots; }
    bool IsNameInstant() const { return m_nameInstant; }
    // Tests stand the names' clock where they want it.
    void SetNameClock(std::function<double()> clock) { m_nameClock = std::move(clock); }

    // --- Borders and the views textures ------------------------------------------
    // The border manager exists once the world's borders are built, the views
    // textures from the start; either holds no texture while the device
    // refuses one.
    CBorderManager* GetBorderManager() const { return m_borders.get(); }
    CViewsTextureManager* GetViewsTextureManager() const { return m_views.get(); }
    // The rivers exist once the world's rivers are built.
    CRiverManager* GetRiverManager() const { return m_rivers.get(); }
    // The beaches exist once the land is meshed.
    CBeachManager* GetBeachManager() const { return m_beaches.get(); }
    CMap& GetMap() const { return *m_map; }

    // --- What tests and the demo read ------------------------------------------
    int32_t GetBlocksAcross() const { return m_blocksAcross; }
    int32_t GetBlocksDown() const { return m_blocksDown; }
    const std::vector<SMapBlock>& GetBlocks() const { return m_blocks; }
    const std::deque<int32_t>& GetVisibleBlocks() const { return m_visibleBlocks; }
    int32_t GetTerrainCount() const { return m_terrainCount; }
    const std::vector<int32_t>& GetPaletteTerrains() const { return m_paletteTerrain; }
    const std::vector<int32_t>& GetTerrainTextures() const { return m_terrainTextures; }
    const std::vector<int32_t>& GetTreeTextures() const { return m_treeTextures; }
    const std::vector<std::string>& GetMapObjectNames() const { return m_mapObjectNames; }
    const std::vector<std::unique_ptr<CGeometryBuffer>>& GetMapObjectMeshes() const { return m_mapObjectMeshes; }
    int32_t GetMapObjectTexture() const { return m_mapObjectTexture; }
    int32_t GetTexture(int32_t index) const { return m_textures[static_cast<size_t>(index)]; }
    const std::vector<SRect>& GetLastUpdateRects() const { return m_updateRects; }
    bool WasLastUpdateAll() const { return m_updateAll; }
    int32_t GetFullPasses() const { return m_fullPasses; }
    CShaderEffect* GetWaterEffect() const { return m_waterEffect; }
    CShaderEffect* GetTerrainEffect() const { return m_terrainEffect; }
    CLight* GetMapLight() const { return m_light; }
    double GetSeconds() const;

private:
    struct SFolders {
        int32_t mode = 0;
        std::string mod;
        std::string base;
    };
    SFolders MapFolders() const;
    int32_t LoadMapFile(const SFolders& folders, const std::string& file);
    void ShowLoading(const std::string& key, bool advance, const std::string& suffix = {});
    void LoadMapObjectMesh(const std::string& path);
    void ReleaseTextures();

    CGraphics* m_graphics;
    CMap* m_map;
    CScene* m_objectScene;
    CScene* m_overScene;
    CScene* m_spareScene;
    CScene* m_decalScene;
    CScene* m_pickScene;
    CMapCamera* m_camera = nullptr;
    CRenderView* m_view = nullptr;
    std::unique_ptr<CClock> m_clock;
    std::vector<CProvinceMapEntry*> m_entries;
    std::deque<int32_t> m_visibleBlocks;
    int32_t m_terrainCount = 0;
    int32_t m_treeTypeCount = 0;

    // Textures of the map folder: base, colour map, stripes, water colour
    // map, terrain alpha, noise, water blur, water.
    int32_t m_textures[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
    uint32_t m_colourMapWidth = 0;
    uint32_t m_colourMapHeight = 0;
    std::vector<int32_t> m_paletteTerrain;
    std::vector<int32_t> m_terrainTextures;
    std::vector<int32_t> m_treeTextures;
    std::map<std::string, int32_t> m_treeIndex;
    std::vector<std::string> m_mapObjectNames;
    std::map<std::string, int32_t> m_mapObjectIndex;
    int32_t m_mapObjectTexture = -1;
    std::vector<std::unique_ptr<CGeometryBuffer>> m_mapObjectMeshes;
    int32_t m_blockWidth = kBlockSize;
    int32_t m_blockHeight = kBlockSize;
    int32_t m_blocksAcross = 0;
    int32_t m_blocksDown = 0;
    std::vector<SMapBlock> m_blocks;
    int32_t m_largestSkirtVertices = 0;
    int32_t m_largestSkirtIndices = 0;

    CShaderEffect* m_terrainEffect = nullptr;
    CShaderEffect* m_mapObjectEffect = nullptr;
    CShaderEffect* m_waterEffect = nullptr;
    int32_t m_borderTextures[6] = {-1, -1, -1, -1, -1, -1};
    CLight* m_light = nullptr;
    CRandomGenerator m_random;
    float m_lastZoom = 0.0f;
    SVector3 m_lastPosition;
    CObjectType* m_nameFont = nullptr;
    CMapCache* m_cache = nullptr;
    CKT7GraphicalMap* m_holder = nullptr;
    CLoadingScreenFunction m_loadingScreen;
    std::function<std::string()> m_videoMemoryReport;
    std::optional<uint32_t> m_pinnedFlags;
    std::optional<int32_t> m_pinnedMapMode;
    std::vector<SRect> m_updateRects;
    bool m_updateAll = false;
    int32_t m_fullPasses = 0;

    // --- The land mesh's state -------------------------------------------------------
    struct SBucket {
        std::vector<uint32_t> indices;  // its size is the bucket's room
        int32_t used = 0;
        int32_t id = 0;  // 0: free
    };
public:
    // The block's mesh over its pixels of the blank terrain index 255: their
    // corner heights (below 0.1 raised to 1.0), merged by the pixel mesher
    // and welded; none when the block has no such pixel or the weld leaves
    // more vertices than 16-bit indices reach.
    void BuildPtiMesh(int32_t block);
    // A corner height under a blank pixel: below 0.1 it stands at 1.0.
    static float PtiCornerHeight(float height) { return height < 0.1f ? 1.0f : height; }
    // Terrain objects over the block's pixels, columns then rows: for each
    // entry of the pixel's terrain's objects list one draw, a second for the
    // angle of the one placed (at most one a pixel, none on a river pixel).
    void ScatterTerrainObjects(int32_t block);
    // The block's pixels, clipped to the map: left, top, width, height.
    SRect GetBlockRect(int32_t block) const;
    // The map point the block's geometry is relative to.
    SVector2 GetBlockCentre(int32_t block) const;

private:
    std::vector<SBucket> m_buckets;
    int32_t m_bucketGrowths = 0;
    int32_t m_unownedTerrainPixels = 0;

    // --- The layers' state ------------------------------------------------------------
    struct STreeSlot {
        CGeometryBuffer buffer;
        int32_t block = -1;
        std::vector<int32_t> firstVertex;  // per tree type
        std::vector<int32_t> vertexCount;
    };
    void FetchEffectHandles();
    void SetCommonTerrainParameters(CShaderEffect& effect, bool texturePowers);
    void DrawBlockWith(CShaderEffect& effect, const SMapBlock& block, const CGeometryBuffer* indices,
                       const CGeometryBuffer& mesh);
    std::vector<SEffectHandle> m_effectHandles;
    std::vector<std::unique_ptr<STreeSlot>> m_treePool;
    std::vector<std::vector<STreeVertex>> m_treeTemplates;
    CGeometryBuffer m_treeIndices{true};
    int32_t m_largestTreeCount = 0;

    // --- The map modes' state -----------------------------------------------------------

    std::unique_ptr<CViewsTextureManager> m_views;
    std::unique_ptr<CBorderManager> m_borders;
    std::unique_ptr<CRiverManager> m_rivers;
    std::unique_ptr<CBeachManager> m_beaches;

    // --- The names' state ------------------------------------------------------------
    void FreeNameSlot(SMapBlock::SNameText& text);
    void WriteNameGlyphs(SMapBlock::SNameText& text);
    double NameTime() const;
    std::vector<SNameSlot> m_nameSlots = std::vector<SNameSlot>(kNameSlots);
    std::vector<uint8_t> m_coastEntryProvinces;
    bool m_nameInstant = false;
    std::function<double()> m_nameClock;
};
