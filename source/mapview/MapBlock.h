#pragma once
// One 50 x 50-pixel block of the 3D map with all its geometry. Blocks are
// drawn only while the camera sees them, each placed by its own matrices
// relative to the camera, so the map wraps from east to west without a
// second copy of its geometry. Geometry is stored relative to the block's
// centre.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "graphics/GeometryBuffer.h"
#include "graphics/Matrix.h"

class CProvinceMapEntry;

// A water-facing side (types 1 right, 2 left, 3 below, 4 above) or a convex
// corner (5 lower right, 6 lower left, 7 upper right, 8 upper left) of a
// land pixel, which gets a skirt sloping down under the water.
struct SCoastEntry {
    int32_t x = 0;
    int32_t y = 0;
    int32_t type = 0;
    int32_t provinceId = 0;
    int32_t first = -1;
    int32_t second = -1;
};

// A piece of beach along a coast: at a pixel, of a code 0 .. 51, with the
// two offsets a and b the beach's shape follows.
struct SBeachSegment {
    int32_t x = 0;
    int32_t y = 0;
    int32_t code = 0;
    float ax = 0.0f, ay = 0.0f;
    float bx = 0.0f, by = 0.0f;
    bool operator==(const SBeachSegment&) const = default;
};

// A block's coast while it is meshed: what its skirt reserves (each side 7
// vertices and 18 indices, of which it writes 4 and 6) and its entries.
struct SCoastList {
    int32_t reservedVertices = 0;
    int32_t reservedIndices = 0;
    std::vector<SCoastEntry> entries;
};

struct SMapBlock {
    // A province's name as the map writes it: the text, where it stands
    // (relative to the block's centre), its turn and size, whether it is
    // shown, the glyph slot it holds (-1 none) and its glyph buffer.
    struct SNameText {
        CGeometryBuffer glyphs{false, false};
        std::string name;
        int32_t provinceId = 0;
        bool shown = true;
        int32_t slot = -1;
        SVector3 position;
        float rotation = 0.0f;
        float scale = 1.0f;
    };
    struct STerrainObject {
        int32_t mapObject = 0;
        SMatrix world;
    };

    // The provinces whose object stands in the block, and one index buffer
    // over the land vertices for each, with the id each draws (by list
    // position; 0 where a province has no land quads). The index buffers
    // and the border's hold 32-bit indices once the block has 65,536 land
    // vertices, else 16-bit ones; the terrain's are always 32-bit.
    std::vector<CProvinceMapEntry*> provinces;
    std::vector<std::unique_ptr<CGeometryBuffer>> provinceBuffers;
    std::vector<int32_t> provinceIds;
    // Set by the visibility pass for the blocks seen this frame.
    bool visible = false;
    // The fixed translation to the block's centre; then, set each full
    // visibility pass, the camera-relative world matrix, its inverse and
    // world x view x projection.
    SMatrix fixedWorld;
    SMatrix world;
    SMatrix inverse;
    SMatrix worldViewProjection;
    // One index buffer of land quads per terrain ordinal.
    std::vector<std::unique_ptr<CGeometryBuffer>> terrainBuffers;
    CGeometryBuffer landVertices{true};
    CGeometryBuffer borderIndices{true};
    CGeometryBuffer coastSkirt{true};
    CGeometryBuffer ptiMesh{true};
    std::vector<STerrainObject> terrainObjects;
    // One per province of the block's list, in its order.
    std::vector<std::unique_ptr<SNameText>> names;
    // The block's trees: its provinces with trees by local index (in the
    // order first met), and per tree type and local province the trees'
    // places (relative to the centre) and variants 0 .. 3.
    std::map<int32_t, int32_t> treeProvinces;
    std::vector<std::vector<std::vector<SVector3>>> treePositions;
    std::vector<std::vector<std::vector<int32_t>>> treeVariants;
    int32_t treeCount = 0;
    // Blocks whose land provinces reach more than 20 pixels into this one:
    // drawn whenever this one is.
    std::vector<int32_t> overlapping;
};
