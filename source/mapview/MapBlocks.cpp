// The terrain resources of the map folder and the block grid: which
// textures and map-object models the map loads, and which block each
// province's object belongs to.
#include <algorithm>
#include <cstring>

#include "core/Path.h"
#include "graphics/GraphicsDevice.h"
#include "graphics/TextureHandler.h"
#include "graphics/VertexAnimation.h"
#include "map/Map.h"
#include "map/ProvinceTemplate.h"
#include "map/Terrain.h"
#include "mapview/BeachManager.h"
#include "mapview/ProvinceManager.h"
#include "mapview/ProvinceMapEntry.h"
#include "mapview/ProvinceObjects.h"
#include "rules/DataFolders.h"
#include "system/Log.h"
#include "system/System.h"

namespace {

const char* const kBlockSource = "provincemanager";

// The position in this list is the texture's index in m_textures, filled in the same order by
// CreateMesh. Entry 1, the colour map, is also measured there, so reordering the list means
// changing that index too.
const char* const kTerrainTextures[8] = {
    "terrain/base.dds",        "terrain/colormap.dds", "terrain/stripes.dds",
    "terrain/colormap_water.dds", "terrain/terrainalpha.tga", "terrain/noise-2d.dds",
    "terrain/water_blur_20_pixels_tilable.dds", "terrain/water.dds"};

// Cuts at the last separator of either kind, so "map/default.map" gives "map", and a bare file
// name gives "." for the current folder.
std::string FolderOf(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

// Without a system object every file counts as absent, which sends LoadMapTexture to the base
// folder.
bool FileExists(const std::string& path) {
    CSystem* system = GetSystem();
    return system && system->FileExists(path);
}

}  // namespace

// The base folder is the one that holds the default map file. Without directory settings, mode and
// mod keep the values SFolders starts with.
CProvinceManager::SFolders CProvinceManager::MapFolders() const {
    SFolders folders;
    folders.base = FolderOf(m_map->GetDefaultMapPath());
    const CDirectorySettings* settings = GetDirectorySettings();
    if (settings) {
        folders.mode = settings->GetFolderMode(CDirectorySettings::FOLDER_MAP);
        folders.mod = settings->GetModFolderPath(CDirectorySettings::FOLDER_MAP);
    }
    return folders;
}

// In replace mode the path is in the mod folder, with no look at the base; extend mode lets
// ResolveDataFile decide for this one file; any other mode uses the base folder. The result has to
// follow the same rule as LoadMapFile, since models are found here and textures there.
std::string CProvinceManager::ResolveMapFile(const std::string& file) const {
    const SFolders folders = MapFolders();
    if (folders.mode == CDirectorySettings::MODE_REPLACE) return folders.mod + "/" + file;
    if (folders.mode == CDirectorySettings::MODE_EXTEND) return ResolveDataFile(folders.mod, folders.base, "/" + file);
    return folders.base + "/" + file;
}

std::string CProvinceManager::ResolveGfxFile(const std::string& file) const {
    // One kind of separator: an effect finds its program files beside it.
    if (const CDirectorySettings* settings = GetDirectorySettings())
        return ResolvePath(settings->ResolveFile(CDirectorySettings::FOLDER_GFX, file));
    return "gfx/" + file;
}

// The file name must bring its own leading slash, because it is joined directly to either folder.
// The mod's copy wins when it exists; otherwise the base path goes to the texture handler without
// a check that it exists.
int32_t CProvinceManager::LoadMapTexture(const std::string& modFolder, const std::string& baseFolder,
                                         const std::string& file) {
    const std::string path = FileExists(modFolder + file) ? modFolder + file : baseFolder + file;
    return m_graphics->GetTextureHandler().LoadTexture(path, true);
}

// Only extend mode tests for the file and falls back to the base; the other modes name one folder
// outright.
int32_t CProvinceManager::LoadMapFile(const SFolders& folders, const std::string& file) {
    if (folders.mode == CDirectorySettings::MODE_EXTEND) return LoadMapTexture(folders.mod, folders.base, "/" + file);
    const std::string& folder = folders.mode == CDirectorySettings::MODE_REPLACE ? folders.mod : folders.base;
    return m_graphics->GetTextureHandler().LoadTexture(folder + "/" + file, true);
}

// Adds exactly one mesh to m_mapObjectMeshes on each path through it, even when reading or buffer
// creation fails. The mesh's position therefore stays equal to the index that m_mapObjectIndex
// gives the object's name.
void CProvinceManager::LoadMapObjectMesh(const std::string& path) {
    auto mesh = std::make_unique<CGeometryBuffer>(true);
    CVertexAnimation model;
    // A model that cannot be read, or has no frame, is an empty mesh: the
    // terrain goes without that object rather than the start-up ending.
    if (!model.ReadText(path) || model.frames.empty() || !model.frames.front()) {
        LogLine(LOG_ERROR, kBlockSource, 30) << "Map object model " << path << " could not be read; it is left out\n";
        m_mapObjectMeshes.push_back(std::move(mesh));
        return;
    }
    // Only the first frame is used, so the model stands still on the map however many frames it
    // has.
    const CVertexAnimationFrame& frame = *model.frames.front();
    const int32_t vertexCount = frame.GetVertexCount();
    const int32_t indexCount = static_cast<int32_t>(frame.indices.size());
    CGraphicsDevice& device = m_graphics->GetDevice();
    // A vertex takes 32 bytes: eight floats, for position (3), normal (3) and one texture
    // coordinate pair (2). A frame without indices still gets its vertices, and one without
    // vertices creates no buffers at all.
    if (vertexCount > 0 && mesh->CreateVertices(device, vertexCount, 32, FVF_XYZ | FVF_NORMAL | FVF_TEX1, false, false) &&
        (indexCount == 0 || mesh->CreateIndices(device, indexCount, true))) {
        if (uint8_t* bytes = mesh->LockVertices()) {
            auto* out = reinterpret_cast<float*>(bytes);
            for (int32_t v = 0; v < vertexCount; ++v) {
                // A source vertex is nine floats, of which the one at offset 3 is not copied. The
                // normal's x changes sign together with the position's, so that it still fits the
                // mirrored surface. A v of 0.25 becomes 0.75.
                const float* in = &frame.vertices[static_cast<size_t>(v) * 9];
                // Mirrored in x, and v counted from the other edge.
                const float vertex[8] = {-in[0], in[1], in[2], -in[4], in[5], in[6], in[7], 1.0f - in[8]};
                std::memcpy(out + static_cast<size_t>(v) * 8, vertex, sizeof(vertex));
            }
            mesh->UnlockVertices();
        }
        // Indices are stored as 16-bit values, so they can address vertices 0 to 65,535 only.
        if (indexCount > 0)
            if (uint16_t* indices = mesh->LockIndices()) {
                std::copy(frame.indices.begin(), frame.indices.end(), indices);
                mesh->UnlockIndices();
            }
    }
    m_mapObjectMeshes.push_back(std::move(mesh));
}

// Builds everything in dependency order: textures and lookup tables, then the empty blocks, then
// the province list of each block, and last the geometry made from those lists.
void CProvinceManager::CreateMesh() {
    const SFolders folders = MapFolders();
    CTextureHandler& textures = m_graphics->GetTextureHandler();

    for (int32_t i = 0; i < 8; ++i) m_textures[i] = LoadMapFile(folders, kTerrainTextures[i]);
    textures.GetTextureSize(m_textures[1], m_colourMapWidth, m_colourMapHeight);

    // Maps a palette index to a terrain ordinal, the terrain's position in GetTerrainTypes. Slots
    // no terrain claims stay 0 and so count as the first terrain; a slot claimed twice goes to the
    // later terrain, and indices outside the table are ignored.
    m_paletteTerrain.assign(static_cast<size_t>(m_map->GetTerrainSlotCount()), 0);
    const std::vector<CTerrain*> terrains = m_map->GetTerrainTypes();
    int32_t ordinal = 0;
    for (CTerrain* terrain : terrains) {
        for (int32_t index : terrain->GetColors())
            if (index >= 0 && index < static_cast<int32_t>(m_paletteTerrain.size()))
                m_paletteTerrain[static_cast<size_t>(index)] = ordinal;
        // A terrain without a texture still takes a place, as -1, to keep this list in step with
        // the ordinals.
        m_terrainTextures.push_back(terrain->HasTexture()
                                        ? LoadMapFile(folders, "terrain/" + terrain->GetName() + ".dds")
                                        : -1);
        ++ordinal;
    }
    // The number stored for a tree's name is the position of its texture in m_treeTextures, so
    // both must grow together.
    int32_t treeIndex = 0;
    for (CTree* tree : m_map->GetTrees()) {
        m_treeTextures.push_back(LoadMapFile(folders, tree->GetTexture()));
        m_treeIndex[tree->GetName()] = treeIndex++;
    }
    // Numbers object names in the order first met. A name used by several terrains gets one index
    // and its model is loaded once.
    for (CTerrain* terrain : terrains)
        for (const CTerrain::SObject& object : terrain->GetObjects())
            if (!m_mapObjectIndex.count(object.name)) {
                m_mapObjectIndex[object.name] = static_cast<int32_t>(m_mapObjectNames.size());
                m_mapObjectNames.push_back(object.name);
            }
    if (!m_mapObjectNames.empty()) {
        m_mapObjectTexture = LoadMapFile(folders, "terrain/mapobjects/map_objects.tga");
        for (const std::string& name : m_mapObjectNames)
            LoadMapObjectMesh(ResolveMapFile("terrain/mapobjects/" + name + ".qmra"));
    }

    // Blocks are numbered row by row: index = column + row * m_blocksAcross.
    const size_t blockCount = static_cast<size_t>(m_blocksAcross) * static_cast<size_t>(m_blocksDown);
    m_blocks = std::vector<SMapBlock>(blockCount);
    for (size_t b = 0; b < blockCount; ++b) {
        SMapBlock& block = m_blocks[b];
        const int32_t index = static_cast<int32_t>(b);
        // The block's centre in map pixels. With 50-pixel blocks and 5 across, index 7 is column
        // 2, row 1, which gives cx = 125 and cy = 75. The map's y becomes the world's z, as height
        // is on the y axis.
        const float cx = static_cast<float>((index % m_blocksAcross) * m_blockWidth + m_blockWidth / 2);
        const float cy = static_cast<float>((index / m_blocksAcross) * m_blockHeight + m_blockHeight / 2);
        block.fixedWorld = MatrixTranslation(cx, 0.0f, cy);
        block.treeCount = 0;
        for (int32_t t = 0; t < m_terrainCount; ++t) block.terrainBuffers.push_back(std::make_unique<CGeometryBuffer>(true));
    }

    // Each province to the block of its object's position; land reaching
    // more than 20 pixels past the block's side is also listed there.
    std::vector<std::vector<CProvinceMapEntry*>> scratch(blockCount);
    // Entry 0 is passed over, and so are provinces without an object, which then appear in no
    // block's list.
    for (size_t id = 1; id < m_entries.size(); ++id) {
        CProvinceMapEntry* entry = m_entries[id];
        if (!entry || !entry->GetProvinceObject()) continue;
        const SPixel origin = entry->GetProvinceObject()->GetOrigin();
        const int32_t column = origin.x / m_blockWidth;
        const int32_t row = origin.y / m_blockHeight;
        // An origin beyond the grid is dropped before home is computed, as it would index outside
        // scratch or land in a wrong row.
        if (column < 0 || row < 0 || column >= m_blocksAcross || row >= m_blocksDown) continue;
        const int32_t home = column + row * m_blocksAcross;
        scratch[static_cast<size_t>(home)].push_back(entry);
        if (!entry->IsLand() || !entry->GetTemplate()) continue;
        const SRect& box = entry->GetTemplate()->GetBoundingBox();
        const int32_t left = column * m_blockWidth;
        const int32_t right = left + m_blockWidth;
        // The neighbour lists the home block, not the reverse: seeing the neighbour must draw the
        // home block, which owns the land. With a home block spanning 100 to 150, a box starting
        // at 75 qualifies and one at 80 does not. Only the left and right neighbours in the same
        // row are considered, without wrapping at the map's ends, and a home block is added once
        // per qualifying province.
        if (box.x < left - 20 && column > 0) m_blocks[static_cast<size_t>(home - 1)].overlapping.push_back(home);
        if (box.x + box.width > right + 20 && column + 1 < m_blocksAcross)
            m_blocks[static_cast<size_t>(home + 1)].overlapping.push_back(home);
    }
    // Copied rather than moved, because CreateBlockGeometry is still given the scratch lists
    // below.
    for (size_t b = 0; b < blockCount; ++b) m_blocks[b].provinces = scratch[b];

    m_largestSkirtVertices = 0;
    m_largestSkirtIndices = 0;
    m_bucketGrowths = 0;
    m_unownedTerrainPixels = 0;
    // The beach manager is constructed before the blocks are meshed, but its Create runs only
    // after the last of them.
    m_beaches = std::make_unique<CBeachManager>(*m_graphics, m_blockWidth, m_blockHeight, m_blocksAcross, m_blocksDown);
    for (size_t b = 0; b < blockCount; ++b) CreateBlockGeometry(static_cast<int32_t>(b), scratch[b]);
    // Swapping with an empty temporary frees the buckets' memory, whereas clear() would keep the
    // capacity.
    std::vector<SBucket>().swap(m_buckets);
    m_beaches->Create(*this);
}
