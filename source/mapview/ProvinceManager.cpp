/*
 * Creates, holds and tears down the 3D map's world. CreateWorld adopts the map cache, loads
 * effects and border textures, builds the pickable province objects with their entries, and then
 * runs the land, text, tree, border and river steps in a fixed order, logging time and memory. The
 * entry list is indexed by province id, so creation and clearing must both keep entry 0 empty.
 * When the graphics device is lost and reset, the name and tree buffers are released and made
 * again, while the records behind them stay.
 */
#include "mapview/ProvinceManager.h"

#include <algorithm>
#include <exception>

#include "graphics/Effect.h"
#include "graphics/Graphics.h"
#include "graphics/Light.h"
#include "graphics/Scene.h"
#include "graphics/TextureHandler.h"
#include "map/Map.h"
#include "map/MapCache.h"
#include "map/ProvinceTemplate.h"
#include "mapview/BeachManager.h"
#include "mapview/BorderManager.h"
#include "mapview/KT7Graphics.h"
#include "mapview/ProvinceMapEntry.h"
#include "mapview/ProvinceObjects.h"
#include "mapview/RiverManager.h"
#include "mapview/ViewsTextureManager.h"
#include "rules/Settings.h"
#include "system/Clock.h"
#include "system/Log.h"
#include "system/MachineInfo.h"
#include "system/System.h"
#include "text/TextFormat.h"

namespace {

const char* const kManagerSource = "provincemanager";

int64_t WorkingSetKB() { return static_cast<int64_t>(CMemoryProbe::GetWorkingSetKB()); }

std::string LocalText(const std::string& key) {
    return FormatText(GetText(KT7_TEXT_LOCATION, key), GetSettings().GetTextVariantKey());
}

}  // namespace

CProvinceManager::CProvinceManager(CGraphics& graphics, CMap& map, CScene& objectScene, CScene& overScene,
                                   CScene& spareScene, CScene& decalScene, CScene& pickScene)
    : m_graphics(&graphics),
      m_map(&map),
      m_objectScene(&objectScene),
      m_overScene(&overScene),
      m_spareScene(&spareScene),
      m_decalScene(&decalScene),
      m_pickScene(&pickScene) {
    m_terrainCount = map.CountTerrainTypes();
    m_treeTypeCount = static_cast<int32_t>(map.GetTrees().size());
    graphics.AddLostDeviceListener(this);
    // Entry 0 stands for no province; creation appends from id 1 on, so this placeholder makes the
    // list position equal the id.
    m_entries.push_back(nullptr);
    if (CSystem* system = GetSystem()) m_clock = system->CreateClock();
    // Guarantees a clock even without a system object, so the timing code needs no special case.
    if (!m_clock) m_clock = std::make_unique<CNullClock>();
    m_clock->Start();
    m_random.Seed(42);
    m_light = graphics.CreateLight("MapSetLight");
    m_nameFont = graphics.GetFont("tahoma_60");
    // Made near the end, because it receives this manager while the constructor is still running.
    m_views = std::make_unique<CViewsTextureManager>(graphics, *this);
    m_views->SetEntries(m_entries);
}

CProvinceManager::~CProvinceManager() {
    m_cache = nullptr;  // the headless world's: it outlives the 3D map
    // Unregisters first, so no device event can reach a manager that is half torn down.
    m_graphics->RemoveLostDeviceListener(this);
    // These helpers were built with a reference to this manager or its parts, so they go while the
    // entries, blocks and graphics pointer still exist.
    m_rivers.reset();
    m_beaches.reset();
    m_borders.reset();
    m_views.reset();
    for (int32_t& handle : m_borderTextures) {
        if (handle >= 0) m_graphics->GetTextureHandler().ReleaseTexture(handle);
        handle = -1;
    }
    // The entries are plain owning pointers, so they have to be deleted by hand; the vector alone
    // would leak them.
    ClearProvinceEntries();
    m_blocks.clear();
    m_mapObjectMeshes.clear();
    ReleaseTextures();
}

// A handle of -1 means nothing is loaded. Each handle is set to -1 once released, so a second call
// does nothing. The border textures are not covered here; the destructor frees them.
void CProvinceManager::ReleaseTextures() {
    CTextureHandler& textures = m_graphics->GetTextureHandler();
    auto release = [&](int32_t& handle) {
        if (handle >= 0) textures.ReleaseTexture(handle);
        handle = -1;
    };
    for (int32_t& handle : m_textures) release(handle);
    for (int32_t& handle : m_terrainTextures) release(handle);
    for (int32_t& handle : m_treeTextures) release(handle);
    release(m_mapObjectTexture);
}

// Lets go of the glyph and tree pool buffers; OnResetDevice makes the same two kinds again, so a
// buffer type added to one belongs in the other.
void CProvinceManager::OnLostDevice() {
    ReleaseNameTextBuffers();
    ReleaseTreePoolBuffers();
}

void CProvinceManager::OnResetDevice() {
    m_lastZoom = 0.0f;
    // Only the buffers are made anew, not the name records. All slots start free, so the names
    // return one per UpdateNameTexts call.
    CreateNameTextBuffers();
    CreateTreePoolBuffers();
}

void CProvinceManager::CreateBorders() { m_borders = std::make_unique<CBorderManager>(*m_graphics, *m_map, *this); }

void CProvinceManager::CreateRivers() {
    // Takes the block size and counts as they stand now, so CreateWorld has to set them before
    // this step runs.
    m_rivers = std::make_unique<CRiverManager>(*this, *m_graphics, m_blockWidth, m_blockHeight, m_blocksAcross,
                                               m_blocksDown);
}

double CProvinceManager::GetSeconds() const { return m_clock ? m_clock->GetTime() : 0.0; }

// Deletes the entries and puts the empty entry 0 back, so that a new creation again lines up ids
// with positions. Pointers handed out by GetProvinceEntry are invalid afterwards.
void CProvinceManager::ClearProvinceEntries() {
    for (CProvinceMapEntry*& entry : m_entries) delete entry;
    m_entries.clear();
    m_entries.push_back(nullptr);
}

int32_t CProvinceManager::GetMapMode() const {
    // Tests whether a mode is pinned, not its value, so a pinned 0 still overrides the settings.
    if (m_pinnedMapMode) return *m_pinnedMapMode;
    return GetSettings().GetMapRenderingOptions().GetMapMode();
}

uint32_t CProvinceManager::GetOptionFlags() const {
    // Likewise, pinned flags of 0 switch every option off instead of falling back to the settings.
    if (m_pinnedFlags) return *m_pinnedFlags;
    return GetSettings().GetMapRenderingOptions().GetRenderFlags();
}

// Before CreateWorld adopts a cache there is no height data, and both height queries answer 0.
float CProvinceManager::GetCornerHeight(int32_t column, int32_t row) const {
    return m_cache ? m_cache->GetVertexHeight(column, row) : 0.0f;
}

float CProvinceManager::GetHeight(float x, float y) const { return m_cache ? m_cache->GetHeight(x, y) : 0.0f; }

// Does nothing until a loading screen function is set. The suffix follows the looked-up text as it
// is, which is how the province counter is shown.
void CProvinceManager::ShowLoading(const std::string& key, bool advance, const std::string& suffix) {
    if (m_loadingScreen) m_loadingScreen(LocalText(key) + suffix, advance);
}

// Appends one list entry for each id from 1 up to the province count, so it expects a list holding
// only entry 0; running it again without ClearProvinceEntries would shift every id.
void CProvinceManager::CreateProvinceCollisionData() {
    ShowLoading("CREATING_PROVINCE", false);
    // The game's graphics make the objects from the types of the interface
    // files and add them to the pickable scene.
    CKT7Graphics* graphics = dynamic_cast<CKT7Graphics*>(m_graphics);
    // Both object types must exist with the expected classes. Otherwise the pointer is cleared,
    // and the loop below still runs but adds only empty entries.
    if (!graphics || !dynamic_cast<CProvinceType*>(m_graphics->Find3dObjectType("Provinces")) ||
        !dynamic_cast<CProvinceWaterType*>(m_graphics->Find3dObjectType("ProvinceWater"))) {
        // Said once here rather than by the creators for every province.
        graphics = nullptr;
        LogLine(LOG_ERROR, kManagerSource, 20) << "No province object types (\"Provinces\", \"ProvinceWater\"): the map "
                                           "has nothing to pick\n";
    }
    try {
        for (int32_t id = 1; id < m_map->GetProvinceCount(); ++id) {
            CProvinceTemplate* province = m_map->GetProvinceTemplate(id);
            C3dObject* made = nullptr;
            // Provinces that are not land are placed at their unit position and need no pixels.
            // Land needs its pixels and the cache, from which its surface is built, and otherwise
            // gets no object.
            if (graphics && province && !province->IsLand()) {
                made = graphics->CreateProvinceWaterObject("ProvinceWater", *m_pickScene, [&](CProvinceWaterType& type) {
                    return type.CreateWaterObject(province->GetUnitPosition(), id);
                });
            } else if (graphics && province && !province->GetPixels().empty() && m_cache) {
                made = graphics->CreateProvinceObject("Provinces", *m_pickScene, [&](CProvinceType& type) {
                    return type.CreateProvinceObject(province->GetPixels(), province->GetPixelOrigin(), *m_cache,
                                                     *m_map, id);
                });
            }
            // The cast also yields null when nothing was made, so failures and objects of another
            // class end up in the same branch.
            auto* object = dynamic_cast<CProvinceCollisionObject*>(made);
            if (object) {
                object->Show();
                object->SetEnabled(false);
                // The list owns this entry from here on; ClearProvinceEntries deletes it.
                auto* entry = new CProvinceMapEntry(province, object, id, province->IsLand());
                entry->SetColour(0, static_cast<uint32_t>(province->GetColour()));
                m_entries.push_back(entry);
            } else {
                // An empty entry keeps the numbering: if province 3 makes no object, province 4
                // must still stand at position 4.
                m_entries.push_back(nullptr);
            }
            // Refreshes the loading text with the id at 100, 200 and so on, without changing the
            // picture.
            if (id % 100 == 0) ShowLoading("CREATING_PROVINCE", false, std::to_string(id));
        }
    } catch (...) {
        LogLine(LOG_ERROR, kManagerSource, 21) << "Fatal error while creating provinces!\n";
        // Passed on after logging, so world creation stops instead of continuing with a partial
        // entry list.
        throw;
    }
}

// Runs once per world, in an order the steps depend on: block counts and cache first, then the
// effects, border textures and collision objects, then the step table, and last the cache's
// clean-up. The font parameter is ignored.
void CProvinceManager::CreateWorld(CObjectType* /*loadingFont*/, CMapCache& cache) {
    // Without a report function the memory lines simply end with empty text.
    auto videoMemory = [this] { return m_videoMemoryReport ? m_videoMemoryReport() : std::string(); };
    LogLine(LOG_MEMORY, kManagerSource, 1) << "     --------------------======================------------------\n";
    LogLine(LOG_MEMORY, kManagerSource, 2) << "Used RAM before World is created [" << WorkingSetKB() << " KB]\n";
    m_blockWidth = kBlockSize;
    m_blockHeight = kBlockSize;
    // The added one covers the remainder: a width of 120 gives 2 + 1 = 3 blocks, the last reaching
    // past the edge. A width of 100 also gives 3, the last starting right at the edge.
    m_blocksAcross = m_map->GetWidth() / kBlockSize + 1;
    m_blocksDown = m_map->GetHeight() / kBlockSize + 1;
    LogLine(LOG_MEMORY, kManagerSource, 3) << "Used video memory before World is created: " << videoMemory() << "\n";
    // Set before any building step, because the height queries read it and land provinces get no
    // collision object without it.
    m_cache = &cache;

    CEffectHandler& effects = m_graphics->GetEffectHandler();
    CGraphicsDevice& device = m_graphics->GetDevice();
    m_terrainEffect = effects.GetEffect(effects.FindEffect(ResolveGfxFile("FX/terrain_2_0.fx"), "TerrainShader", device));
    m_mapObjectEffect = effects.GetEffect(effects.FindEffect(ResolveGfxFile("FX/mapobject.fx"), "MapObject", device));
    m_waterEffect = effects.GetEffect(effects.FindEffect(ResolveGfxFile("FX/water.fx"), "WaterShader", device));
    // A map effect that failed to load was logged by the handler; its layers
    // are skipped.
    FetchEffectHandles();

    const SFolders folders = MapFolders();
    // The position in this list is the index into m_borderTextures, so reordering the names
    // changes which texture each index means.
    static const char* const kBorderTextures[6] = {
        "terrain/province_border.tga", "terrain/province_border_hard.tga", "terrain/country_border.tga",
        "terrain/country_border_hard.tga", "terrain/diag_border.tga", "terrain/diag_border_hard.tga"};
    for (int32_t i = 0; i < 6; ++i) m_borderTextures[i] = LoadMapFile(folders, kBorderTextures[i]);

    {
        LogLine(LOG_SETUP, kManagerSource, 4) << "Creating province collision data.\n";
        CMemoryProbe probe;
        probe.Start();
        const double start = GetSeconds();
        // Has to run before the step table: the name records are read from the templates behind
        // the entries made here.
        CreateProvinceCollisionData();
        const double elapsed = GetSeconds() - start;
        const float growth = probe.GetGrowth();
        LogLine(LOG_SETUP, kManagerSource, 5) << "Finished creating province collision data.\n";
        LogLine(LOG_TIMING, kManagerSource, 6) << "Province collision meshes <" << elapsed << ">\n";
        LogLine(LOG_MEMORY, kManagerSource, 7) << "[RAM usage] Province collision meshes [" << static_cast<int64_t>(growth)
                                        << " KB]\n";
    }

    // One row of the creation table: the loading text's key, the member function to run and the
    // pieces of its log lines, so all steps share one measuring loop.
    struct SStep {
        const char* key;
        const char* videoText;
        void (CProvinceManager::*run)();
        const char* timingText;  // null: the step writes no timing line
        const char* ramText;
    };
    // The order matters: the texts walk the blocks and their province lists, so they follow the
    // mesh step, and the rivers use the block layout set above.
    const SStep steps[] = {
        {"CREATING_THE_WORLD", "Used video memory before CreateMesh(): ", &CProvinceManager::CreateMesh,
         "Creating the world <", "[RAM usage] CreateMesh() ["},
        {"CREATING_TEXTS", "Used video memory before CreateProvinceTexts(): ", &CProvinceManager::CreateProvinceTexts,
         "Creating texts <", "[RAM usage] CreateProvinceTexts() ["},
        {"CREATING_TREES", "Used video memory before CreateProvinceTrees(): ", &CProvinceManager::CreateProvinceTrees,
         nullptr, "[RAM usage] CreateProvinceTrees() ["},
        {"CREATING_BORDERS", "Used video memory before CreateBorders(): ", &CProvinceManager::CreateBorders,
         "Creating borders <", "[RAM usage] CreateBorders() ["},
        {"CREATING_RIVERS", "Used video memory before CreateRivers(): ", &CProvinceManager::CreateRivers,
         "Creating rivers <", "[RAM usage] CreateRivers() ["},
    };
    bool first = true;
    for (const SStep& step : steps) {
        // Only the first step moves to the next picture; the later ones just change the text.
        ShowLoading(step.key, first);
        first = false;
        LogLine(LOG_MEMORY, kManagerSource, 8) << step.videoText << videoMemory() << "\n";
        CMemoryProbe probe;
        // The probe and the clock start after the loading text and log line, so the figures cover
        // the step alone.
        probe.Start();
        const double start = GetSeconds();
        (this->*step.run)();
        const double elapsed = GetSeconds() - start;
        const float growth = probe.GetGrowth();
        if (step.timingText) LogLine(LOG_TIMING, kManagerSource, 9) << step.timingText << elapsed << ">\n";
        LogLine(LOG_MEMORY, kManagerSource, 10) << step.ramText << static_cast<int64_t>(growth) << " KB]\n";
    }

    ShowLoading("MAP_PROPERLY_INIT", false);
    LogLine(LOG_MEMORY, kManagerSource, 11) << "Used video memory after World is created: " << videoMemory() << "\n";
    // Reached only when every step has finished; an exception earlier leaves the time stamp
    // unwritten.
    m_map->WriteCacheTimeStamp();
    // Stays after all building steps, which may still read the build data. The cache itself
    // remains adopted for later height queries.
    cache.ReleaseBuildData();
    LogLine(LOG_MEMORY, kManagerSource, 12) << "Used RAM after World is created [" << WorkingSetKB() << " KB]\n";
    LogLine(LOG_MEMORY, kManagerSource, 13) << "\n";
}
