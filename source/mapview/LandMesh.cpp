// The land of a block: one quad per pixel of each land province (with the
// half pixels of diagonal cuts), in one vertex buffer, drawn through three
// families of index buffers: by terrain ordinal (the terrain textures), by
// province (the highlight) and the border pixels (the border pass).
#include <algorithm>
#include <cstring>

#include "graphics/GraphicsDevice.h"
#include "map/Map.h"
#include "map/MapCache.h"
#include "map/ProvinceTemplate.h"
#include "map/Terrain.h"
#include "mapview/ProvinceManager.h"
#include "mapview/PixelMesher.h"
#include "mapview/ProvinceMapEntry.h"
#include "system/Log.h"

namespace {

const char* const kLandMeshSource = "provincemanager";

// Index buffers of 16 bits reach 65,536 vertices at most.
constexpr int32_t kLandShortVertexLimit = 65536;
// The ten floats WriteLandQuads writes for a vertex have to fit in this count.
constexpr int32_t kLandFloatsPerVertex = CProvinceManager::kLandVertexStride / 4;

// A 16-bit or 32-bit index buffer of the indices; an empty list leaves the
// buffer empty.
void FillLandIndexBuffer(CGraphicsDevice& device, CGeometryBuffer& buffer, const uint32_t* indices, size_t count,
                         bool wide) {
    if (count == 0 || !buffer.CreateIndices(device, static_cast<int32_t>(count), !wide)) return;
    if (wide) {
        if (uint32_t* out = buffer.LockWideIndices()) {
            std::copy(indices, indices + count, out);
            buffer.UnlockIndices();
        }
    } else if (uint16_t* out = buffer.LockIndices()) {
        // Narrowing loses nothing as long as the caller asks for wide indices once the block's
        // vertex numbers could pass 65,535.
        for (size_t i = 0; i < count; ++i) out[i] = static_cast<uint16_t>(indices[i]);
        buffer.UnlockIndices();
    }
}

// The province of a map pixel from the map's grid (west and east wrap), -1
// for none.
int32_t LandProvinceIdAt(const CMap& map, int32_t x, int32_t y) {
    const CProvinceTemplate* province = map.GetProvinceTemplateAt(x, y);
    return province ? province->GetId() : -1;
}

// The diagonal code of a pixel from its corner flags: the corner its cut
// takes away (1 D, 2 C, 3 B, 4 A), 0 for a whole quad.
int32_t LandDiagonalCode(uint8_t flags) {
    // The order decides when several bits are set: flags 6 (2 and 4) give 4, not 2.
    if (flags & 2) return 4;
    if (flags & 8) return 3;
    if (flags & 4) return 2;
    if (flags & 1) return 1;
    return 0;
}

}  // namespace

// The low byte of the id picks one of 256 columns, the next byte the row in steps of a sixteenth;
// the added halves aim at the texel's middle. Id 300 is column 44, row 1: u = 44/256 + 1/512,
// about 0.174, and v = 1/16 + 1/32 = 0.09375.
void CProvinceManager::GetProvinceTexel(int32_t id, float& u, float& v) {
    u = static_cast<float>(id & 255) / 256.0f + 1.0f / 512.0f;
    v = static_cast<float>((id >> 8) & 255) / 16.0f + 1.0f / 32.0f;
}

// Has to run before the first WriteLandQuads of a block, or indices of the block before would
// remain in use. Id 0 marks a bucket as free. Buckets that were added or grown for an earlier
// block stay in the list, cut back to the starting size.
void CProvinceManager::ResetProvinceBuckets() {
    if (m_buckets.empty()) m_buckets.resize(60);
    for (SBucket& bucket : m_buckets) {
        // Only the used entries are ever read: a bucket keeps its bytes.
        bucket.indices.resize(static_cast<size_t>(kBucketStart));
        bucket.used = 0;
        bucket.id = 0;
    }
}

// Files one pixel under its terrain's ordinal in scratch, which holds one list per ordinal. Halves
// gained from neighbours go into the same list, so they are drawn with this pixel's terrain and
// count for its province.
void CProvinceManager::ClassifyLandPixel(std::vector<SLandQuads>& scratch, const SPixel& relative,
                                         const SPixel& origin) {
    const SPixel p{relative.x + origin.x, relative.y + origin.y};
    const CTerrain* terrain = m_map->GetTerrainAt(p.x, p.y);
    int32_t ordinal = 0;
    // The terrain's first palette index leads through m_paletteTerrain to the ordinal; an index
    // outside the table leaves it 0.
    if (terrain && !terrain->GetColors().empty()) {
        const int32_t index = terrain->GetColors().front();
        if (index >= 0 && index < static_cast<int32_t>(m_paletteTerrain.size()))
            ordinal = m_paletteTerrain[static_cast<size_t>(index)];
    } else {
        // An index no terrain type owns: drawn as the first terrain.
        if (m_unownedTerrainPixels++ == 0)
            LogLine(LOG_ERROR, kLandMeshSource, 40)
                << "Land pixel (" << p.x << ", " << p.y << ") has a terrain index no terrain type owns; such pixels "
                << "are drawn as the first terrain\n";
    }
    // An ordinal without a list of its own also falls back to the first terrain.
    if (ordinal < 0 || ordinal >= static_cast<int32_t>(scratch.size())) ordinal = 0;
    if (scratch.empty()) return;
    SLandQuads& quads = scratch[static_cast<size_t>(ordinal)];

    // Edge mask: which sides border another terrain (outside the map counts).
    auto mask = [this, terrain](int32_t x, int32_t y) {
        // Side n sets bit n: x + 1 is 1, y - 1 is 2, x - 1 is 4 and y + 1 is 8. Another terrain at
        // x + 1 and at y + 1 gives 9. The comparison is with the classified pixel's terrain, also
        // when the mask is made for a neighbour's half.
        const SPixel sides[4] = {{x + 1, y}, {x, y - 1}, {x - 1, y}, {x, y + 1}};
        int32_t bits = 0;
        for (int32_t side = 0; side < 4; ++side)
            if (m_map->GetTerrainAt(sides[side].x, sides[side].y) != terrain) bits |= 1 << side;
        return bits;
    };
    auto append = [&quads](const SPixel& at, const SPixel& pixel, int32_t edges, int32_t code) {
        quads.positions.push_back({static_cast<float>(at.x), 0.0f, static_cast<float>(at.y)});
        quads.pixels.push_back(pixel);
        quads.masks.push_back(edges);
        quads.diagonals.push_back(code);
    };

    // Without a cache the flags are 0, so the pixel is a whole quad and the two branches below,
    // which use the cache unchecked, are not entered.
    const uint8_t flags = m_cache ? m_cache->GetWrappedCorner(p.x, p.y).flags : 0;
    append(relative, p, mask(p.x, p.y), LandDiagonalCode(flags));
    // The half of a horizontal neighbour's pixel that its cut gives to this
    // province.
    if (flags & 32) {
        const uint8_t right = m_cache->GetWrappedCorner(p.x + 1, p.y).flags;
        // Codes 1 and 4 name opposite corners, as do 2 and 3. A neighbour with flag 2 draws its
        // own quad with code 4, so this half takes code 1; together the two triangles fill the
        // pixel without overlapping.
        const int32_t code = (right & 2) ? 1 : (right & 4) ? 3 : 0;
        if (code) append({relative.x + 1, relative.y}, {p.x + 1, p.y}, mask(p.x + 1, p.y), code);
    }
    if (flags & 16) {
        const uint8_t left = m_cache->GetWrappedCorner(p.x - 1, p.y).flags;
        // The same pairing for the left side: flag 8 is the neighbour's own code 3 and gives 2
        // here, flag 1 is its code 1 and gives 4.
        const int32_t code = (left & 8) ? 2 : (left & 1) ? 4 : 0;
        if (code) append({relative.x - 1, relative.y}, {p.x - 1, p.y}, mask(p.x - 1, p.y), code);
    }
}

// Appends four vertices for each pixel of the record and puts the same six indices into the
// terrain's list, the province's bucket and, for border pixels, the border list. vertexCounter
// runs on from call to call, so the indices count from the start of the block's single vertex
// buffer.
void CProvinceManager::WriteLandQuads(std::vector<float>& vertices, std::vector<uint32_t>& terrainIndices,
                                      int32_t& vertexCounter, const SLandQuads& record,
                                      std::vector<uint32_t>& border) {
    // The province's bucket, else the first free one; a block of more
    // provinces than buckets takes a new one.
    SBucket* bucket = nullptr;
    // A province has one record per terrain it contains; finding its bucket again by id gathers
    // them all in one index list.
    for (SBucket& candidate : m_buckets)
        if (candidate.id == record.provinceId) {
            bucket = &candidate;
            break;
        }
    if (!bucket)
        for (SBucket& candidate : m_buckets)
            if (candidate.id == 0) {
                bucket = &candidate;
                break;
            }
    if (!bucket) {
        m_buckets.emplace_back();
        // Taken after the list has grown, since growing can move the buckets in memory.
        bucket = &m_buckets.back();
        bucket->indices.resize(static_cast<size_t>(kBucketStart));
    }
    bucket->id = record.provinceId;

    float u = 0.0f;
    float v = 0.0f;
    GetProvinceTexel(record.provinceId, u, v);
    const size_t count = record.pixels.size();
    for (size_t k = 0; k < count; ++k) {
        const SPixel& p = record.pixels[k];
        // The offset turns a place relative to the province's origin into one relative to the
        // block's centre.
        const float sx = record.positions[k].x + record.offset.x;
        const float sz = record.positions[k].z + record.offset.z;

        // A border pixel: a neighbour of another index that is no province
        // or land (for land), another sea province (for sea).
        const int32_t own = LandProvinceIdAt(*m_map, p.x, p.y);
        const bool ownSea = own >= 0 && m_map->IsSeaProvince(own);
        bool onBorder = false;
        // Looks at the 3 x 3 pixels around, diagonals included, and stops at the first neighbour
        // that makes a border.
        for (int32_t dy = -1; dy <= 1 && !onBorder; ++dy)
            for (int32_t dx = -1; dx <= 1 && !onBorder; ++dx) {
                const int32_t other = LandProvinceIdAt(*m_map, p.x + dx, p.y + dy);
                if (other == own) continue;
                const bool otherSea = other >= 0 && m_map->IsSeaProvince(other);
                // A land pixel whose only foreign neighbours are sea therefore stays out of the
                // border list.
                onBorder = ownSea ? otherSea : !otherSea;
            }

        const int32_t edges = record.masks[k];
        // The edge mask picks one of 4 x 4 tiles, the low two bits the column and the high two the
        // row. Mask 9 is column 1, row 2: u from 0.25 to 0.5, v from 0.5 to 0.75.
        const float umin = static_cast<float>(edges & 3) * 0.25f;
        const float vmin = static_cast<float>(edges >> 2) * 0.25f;
        const float umax = umin + 0.25f;
        const float vmax = vmin + 0.25f;
        struct SCornerVertex {
            float x, z, u, v;
            CMapCache::SCorner grid;
        };
        auto corner = [this](int32_t i, int32_t j) {
            return m_cache ? m_cache->GetWrappedCorner(i, j) : CMapCache::SCorner{};
        };
        // Grid corner (i, j) lies at the pixel's greater x and z, so this pixel's a is the d of
        // the pixel diagonally before it. Neighbouring quads read the same corner records, and
        // their heights and normals meet without a gap.
        const SCornerVertex a{sx - 0.5f, sz - 0.5f, umin, vmax, corner(p.x - 1, p.y - 1)};
        const SCornerVertex b{sx + 0.5f, sz - 0.5f, umax, vmax, corner(p.x, p.y - 1)};
        const SCornerVertex c{sx - 0.5f, sz + 0.5f, umin, vmin, corner(p.x - 1, p.y)};
        const SCornerVertex d{sx + 0.5f, sz + 0.5f, umax, vmin, corner(p.x, p.y)};

        const uint32_t base = static_cast<uint32_t>(vertexCounter);
        // Cut quads use four vertices and six indices as well, which keeps the numbering uniform
        // and the block's vertex count at four per recorded pixel.
        const uint32_t quad[6] = {base, base + 1, base + 2, base + 2, base + 3, base};
        terrainIndices.insert(terrainIndices.end(), quad, quad + 6);
        if (bucket->used + 6 > static_cast<int32_t>(bucket->indices.size())) {
            // A full bucket of 600 entries grows to 600 + 600 + 500 = 1700, so many pixels fit
            // before the next growth.
            bucket->indices.resize(static_cast<size_t>(bucket->used) + bucket->indices.size() + 500);
            ++m_bucketGrowths;
        }
        std::copy(quad, quad + 6, bucket->indices.begin() + bucket->used);
        bucket->used += 6;
        if (onBorder) border.insert(border.end(), quad, quad + 6);

        // The four vertices by the corner the cut takes away; a cut quad's
        // second triangle is degenerate.
        const SCornerVertex* order[5][4] = {
            {&a, &c, &d, &b}, {&a, &c, &b, &b}, {&a, &d, &b, &b}, {&a, &c, &d, &d}, {&c, &d, &b, &b}};
        // Keeps the code within the five rows of the table.
        const int32_t code = std::clamp(record.diagonals[k], 0, 4);
        for (const SCornerVertex* vertex : order[code]) {
            // The order is the vertex layout: place, normal, edge tile, province texel. vertex->u
            // and vertex->v differ from corner to corner, while the plain u and v are the same for
            // the whole province.
            const float out[kLandFloatsPerVertex] = {vertex->x,        vertex->grid.height, vertex->z,
                                                     vertex->grid.normal.x, vertex->grid.normal.y, vertex->grid.normal.z,
                                                     vertex->u,        vertex->v,           u,
                                                     v};
            vertices.insert(vertices.end(), out, out + kLandFloatsPerVertex);
        }
        vertexCounter += 4;
    }
}

// Builds a block's geometry in steps: each land province's pixels are sorted by terrain, the
// sorted lists are written into one vertex array with three kinds of indices, and the arrays are
// then copied to the device's buffers. The coast is collected during the same walk over the pixels
// and built last.
void CProvinceManager::CreateBlockGeometry(int32_t blockIndex, std::vector<CProvinceMapEntry*>& provinces) {
    SMapBlock& block = m_blocks[static_cast<size_t>(blockIndex)];
    BuildPtiMesh(blockIndex);
    ScatterTerrainObjects(blockIndex);
    const size_t terrainCount = static_cast<size_t>(std::max(m_terrainCount, 1));
    std::vector<std::vector<SLandQuads>> lists(terrainCount);
    // The blank terrain's mesh and the scattered objects are made before this return, so a block
    // without provinces still has them.
    if (provinces.empty()) return;
    block.provinces = provinces;
    block.provinceBuffers.clear();
    for (size_t i = 0; i < provinces.size(); ++i) block.provinceBuffers.push_back(std::make_unique<CGeometryBuffer>(true));
    // Provinces, buffers and ids share one numbering. An id of 0 means that nothing was put into
    // the buffer at that place, as for a sea province.
    block.provinceIds.assign(provinces.size(), 0);

    const int32_t columns = m_blocksAcross > 0 ? m_blocksAcross : 1;
    // With 4 blocks across, each 256 wide, block 5 is in column 1 and its centre lies at 256 + 128
    // = 384. GetBlockCentre has to give the same point, or the scattered objects would shift
    // against the land.
    const float centreX = static_cast<float>((blockIndex % columns) * m_blockWidth + m_blockWidth / 2);
    const float centreY = static_cast<float>((blockIndex / columns) * m_blockHeight + m_blockHeight / 2);
    std::vector<SLandQuads> scratch;
    SCoastList coast;
    for (CProvinceMapEntry* entry : provinces) {
        CProvinceTemplate* province = entry ? entry->GetTemplate() : nullptr;
        if (!province || !province->IsLand()) continue;
        // Emptied for each province, so that a record never mixes two provinces.
        scratch.assign(terrainCount, SLandQuads{});
        const SPixel origin = province->GetPixelOrigin();
        for (const SPixel& pixel : province->GetPixels()) {
            ClassifyLandPixel(scratch, pixel, origin);
            ClassifyCoastPixel(coast, {pixel.x + origin.x, pixel.y + origin.y}, province->GetId(), blockIndex);
        }
        for (size_t t = 0; t < terrainCount; ++t) {
            SLandQuads& quads = scratch[t];
            if (quads.pixels.empty()) continue;
            // An origin at x 300 in a block centred at 384 gives -84.
            quads.offset = {static_cast<float>(origin.x) - centreX, 0.0f, static_cast<float>(origin.y) - centreY};
            quads.provinceId = province->GetId();
            lists[t].push_back(std::move(quads));
        }
    }

    // Halves gained from neighbours are entries of their own and are counted too, so the total
    // matches what WriteLandQuads appends.
    size_t quadCount = 0;
    for (const std::vector<SLandQuads>& list : lists)
        for (const SLandQuads& quads : list) quadCount += quads.pixels.size();
    if (quadCount > 0) {
        CGraphicsDevice& device = m_graphics->GetDevice();
        const int32_t vertexCount = static_cast<int32_t>(quadCount * 4);
        // From 16,384 quads on, which is 65,536 vertices, the province and border indices become
        // 32-bit; 16,383 quads still use 16 bits.
        const bool wide = vertexCount >= kLandShortVertexLimit;
        std::vector<float> vertices;
        vertices.reserve(static_cast<size_t>(vertexCount) * kLandFloatsPerVertex);
        std::vector<uint32_t> border;
        int32_t vertexCounter = 0;
        ResetProvinceBuckets();
        for (size_t t = 0; t < lists.size(); ++t) {
            if (lists[t].empty()) continue;
            std::vector<uint32_t> terrainIndices;
            for (const SLandQuads& quads : lists[t]) WriteLandQuads(vertices, terrainIndices, vertexCounter, quads, border);
            // The terrain indices are 32-bit whatever the block's size. A terrain without a buffer
            // is skipped here, but its quads keep their vertices and their province and border
            // indices.
            if (t < block.terrainBuffers.size() && block.terrainBuffers[t])
                FillLandIndexBuffer(device, *block.terrainBuffers[t], terrainIndices.data(), terrainIndices.size(), true);
        }
        if (block.landVertices.CreateVertices(device, vertexCount, kLandVertexStride, kLandVertexFormat, false, false))
            if (uint8_t* bytes = block.landVertices.LockVertices()) {
                std::memcpy(bytes, vertices.data(), vertices.size() * sizeof(float));
                block.landVertices.UnlockVertices();
            }
        // Each bucket to the buffer of its province's place in the list,
        // until the first bucket no province of the list took.
        for (const SBucket& bucket : m_buckets) {
            const auto found = std::find_if(provinces.begin(), provinces.end(), [&bucket](CProvinceMapEntry* entry) {
                return entry && entry->GetProvinceId() == bucket.id && bucket.id != 0;
            });
            // Buckets are claimed from front to back, so the first free one marks the end of those
            // in use.
            if (found == provinces.end()) break;
            const size_t i = static_cast<size_t>(found - provinces.begin());
            FillLandIndexBuffer(device, *block.provinceBuffers[i], bucket.indices.data(), static_cast<size_t>(bucket.used),
                                wide);
            block.provinceIds[i] = bucket.id;
        }
        FillLandIndexBuffer(device, block.borderIndices, border.data(), border.size(), wide);
    }
    if (!coast.entries.empty()) BuildCoastSkirt(blockIndex, coast);
}

// The rectangle is cut off at the map's edge: on a map 1000 wide with blocks of 256, column 3
// starts at 768 and is 232 wide. A block wholly outside gets a size of 0, never a negative one.
SRect CProvinceManager::GetBlockRect(int32_t blockIndex) const {
    const int32_t columns = m_blocksAcross > 0 ? m_blocksAcross : 1;
    SRect rect{(blockIndex % columns) * m_blockWidth, (blockIndex / columns) * m_blockHeight, m_blockWidth,
               m_blockHeight};
    rect.width = std::max(0, std::min(rect.width, m_map->GetWidth() - rect.x));
    rect.height = std::max(0, std::min(rect.height, m_map->GetHeight() - rect.y));
    return rect;
}

// Uses the full block size even where GetBlockRect cuts the block off, so a block's centre does
// not depend on the map's edge.
SVector2 CProvinceManager::GetBlockCentre(int32_t blockIndex) const {
    const int32_t columns = m_blocksAcross > 0 ? m_blocksAcross : 1;
    return {static_cast<float>((blockIndex % columns) * m_blockWidth + m_blockWidth / 2),
            static_cast<float>((blockIndex / columns) * m_blockHeight + m_blockHeight / 2)};
}

// Tries the terrain's objects on each pixel and stores those chosen with a matrix relative to the
// block's centre. The draws come from m_random in the order of the loops, so changing that order
// changes which objects stand where.
void CProvinceManager::ScatterTerrainObjects(int32_t blockIndex) {
    SMapBlock& block = m_blocks[static_cast<size_t>(blockIndex)];
    block.terrainObjects.clear();
    const SRect rect = GetBlockRect(blockIndex);
    const SVector2 centre = GetBlockCentre(blockIndex);
    const float centreX = centre.x, centreY = centre.y;
    for (int32_t x = rect.x; x < rect.x + rect.width; ++x)
        for (int32_t y = rect.y; y < rect.y + rect.height; ++y) {
            const CTerrain* terrain = m_map->GetTerrainAt(x, y);
            // River pixels (any value up to 99) bear nothing.
            if (!terrain || terrain->GetObjects().empty() || m_map->GetRiverValue(x, y) <= 99) continue;
            for (const CTerrain::SObject& object : terrain->GetObjects()) {
                // The object's value is its chance: with 0.25, a draw of 0.3 passes on to the next
                // object in the list.
                if (m_random.NextFloat() > object.value) continue;
                // Drawn before the name is looked up, so an unknown name uses up as many random
                // numbers as a known one and does not disturb the later pixels.
                const float angle = m_random.NextFloat() * 2.0f * 3.1415927f;
                const auto found = m_mapObjectIndex.find(object.name);
                if (found != m_mapObjectIndex.end())
                    block.terrainObjects.push_back(
                        {found->second, MatrixRotationY(angle) * MatrixTranslation(static_cast<float>(x) - centreX,
                                                                                   GetCornerHeight(x, y),
                                                                                   static_cast<float>(y) - centreY)});
                // The first object that wins its draw ends the pixel, even when its name is
                // unknown: a pixel bears one object at most, and earlier entries have the first
                // chance.
                break;
            }
        }
}

// Builds one mesh over the block's blank terrain pixels. The old mesh is cleared first, so each
// early return leaves the block without one rather than with an outdated one.
void CProvinceManager::BuildPtiMesh(int32_t blockIndex) {
    SMapBlock& block = m_blocks[static_cast<size_t>(blockIndex)];
    block.ptiMesh.Clear();
    const SRect rect = GetBlockRect(blockIndex);
    const std::vector<SPixel> pixels = m_map->GetBlankTerrainPixels(rect);
    if (pixels.empty()) return;
    const int32_t centreX = rect.x + m_blockWidth / 2;
    const int32_t centreY = rect.y + m_blockHeight / 2;
    auto height = [this](int32_t i, int32_t j) {
        return PtiCornerHeight(m_cache ? m_cache->GetWrappedCorner(i, j).height : 0.0f);
    };
    // The four heights go round the pixel, from its least x and z by way of the greater z to the
    // greater x.
    std::vector<CPixelMesher::SRecord> records;
    records.reserve(pixels.size());
    for (const SPixel& p : pixels)
        records.push_back({p.x - centreX, p.y - centreY,
                           {height(p.x - 1, p.y - 1), height(p.x - 1, p.y), height(p.x, p.y), height(p.x, p.y - 1)}});
    CPixelMesher mesher(std::move(records));
    mesher.Build();
    std::vector<float> vertices = mesher.GetVertices();
    std::vector<int32_t> indices = mesher.GetIndices();
    if (indices.empty()) return;
    WeldVertices(vertices, indices, 0.1f);
    // Counted after the weld, which can change the number of vertices; each has three floats, the
    // 12 bytes given as the stride below.
    const int32_t vertexCount = static_cast<int32_t>(vertices.size() / 3);
    // A weld that leaves more vertices than 16-bit indices reach makes no mesh.
    if (vertexCount <= 0 || vertexCount > 65535) return;
    CGraphicsDevice& device = m_graphics->GetDevice();
    if (!block.ptiMesh.CreateVertices(device, vertexCount, 12, FVF_XYZ, false, false) ||
        !block.ptiMesh.CreateIndices(device, static_cast<int32_t>(indices.size()), true)) {
        // If either buffer fails, the other goes too, so that no half-made mesh is left.
        block.ptiMesh.Clear();
        return;
    }
    if (uint8_t* bytes = block.ptiMesh.LockVertices()) {
        std::memcpy(bytes, vertices.data(), vertices.size() * sizeof(float));
        block.ptiMesh.UnlockVertices();
    }
    if (uint16_t* out = block.ptiMesh.LockIndices()) {
        // The limit checked above makes each index fit in 16 bits.
        for (size_t i = 0; i < indices.size(); ++i) out[i] = static_cast<uint16_t>(indices[i]);
        block.ptiMesh.UnlockIndices();
    }
}
