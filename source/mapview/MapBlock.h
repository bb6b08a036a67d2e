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
    std::map<int32_t, int32_t> treeProvinces;
    int32_t treeCount = 0;
    // Blocks whose land provinces reach more than 20 pixels into this one:
    // drawn whenever this one is.
    std::vector<int32_t> overlapping;
};
