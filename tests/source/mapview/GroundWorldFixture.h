#pragma once
// A small world for the ground's tests: the map drawn by rows of letters
// (see SMicroMap), heights from a topology function, pictures of the map
// folder written before the world is built, and a terrain effect of every
// name the ground's layers set. The land's recorded vertex bytes read back
// as quads: province id, pixel and corner order.
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/Bitmap.h"
#include "graphics/Effect.h"
#include "graphics/Graphics.h"
#include "graphics/RecordingGraphicsDevice.h"
#include "graphics/RenderView.h"
#include "map/MapCache.h"
#include "mapview/KT7GraphicalMap.h"
#include "mapview/KT7Graphics.h"
#include "mapview/MapCamera.h"
#include "mapview/ProvinceObjects.h"
#include "source/map/MicroMap.h"
#include "source/mapview/MapWorldFixture.h"
#include "support/TempDir.h"

// Every parameter and technique the ground's layers set on the terrain effect.
inline std::string TestTerrainEffect() {
    std::string text = "parameters = {\n";
    for (const char* name : {"WorldViewProjectionMatrix", "WorldMatrix", "AbsoluteWorldMatrix", "ViewMatrix",
                             "ProjectionMatrix"})
        text += std::string(name) + " = float4x4\n";
    text += "LightDirection = float4\n";
    for (const char* name : {"ColorMapHeight", "ColorMapWidth", "ColorMapTextureHeight", "ColorMapTextureWidth",
                             "MapWidth", "MapHeight", "BorderWidth", "BorderHeight", "vAlpha"})
        text += std::string(name) + " = float\n";
    for (int32_t i = 0; i < 8; ++i) text += "tex" + std::to_string(i) + " = texture\n";
    text += "}\n";
    for (const char* technique : {"TerrainShader_Graphical", "TerrainShader_General", "TerrainShader_Border",
                                  "BeachShader_Graphical", "BeachShader_General", "TreeShader", "PTIShader"})
        text += std::string("technique = { name = \"") + technique +
                "\" pass = { vertex = \"void main() {}\" fragment = \"void main() {}\" } }\n";
    return text;
}

// Every parameter the rivers set, and their technique.
inline std::string TestRiverEffect() {
    std::string text = "parameters = {\n";
    for (const char* name : {"WorldMatrix", "ViewMatrix", "ProjectionMatrix", "AbsoluteWorldMatrix"})
        text += std::string(name) + " = float4x4\n";
    text += "vTime = float\n";
    for (int32_t i = 0; i < 4; ++i) text += "tex" + std::to_string(i) + " = texture\n";
    return text + "}\ntechnique = { name = \"RiverShader\" pass = { vertex = \"void main() {}\" fragment = \"void main() {}\" } }\n";
}

class CGroundWorld {
public:
    CGroundWorld(const std::vector<std::string>& rows, const std::vector<std::string>& terrainRows, SMicroMap micro,
                 const std::function<uint8_t(int32_t, int32_t)>& topology = {},
                 const std::function<void(const TempDir&)>& files = {},
                 const std::function<void(CGraphics&)>& prepare = {}) {
        micro.rows = rows;
        micro.terrainRows = terrainRows;
        folder = micro.Write(dir);
        if (topology && !rows.empty()) {
            const int32_t width = static_cast<int32_t>(rows[0].size());
            const int32_t height = static_cast<int32_t>(rows.size());
            CBitmap bitmap(width, height, 8);
            for (int32_t y = 0; y < height; ++y)
                for (int32_t x = 0; x < width; ++x) bitmap.SetIndex(x, y, topology(x, y));
            const std::vector<uint8_t> bytes = bitmap.SaveToBytes();
            dir.WriteFile("map/topology.bmp", std::string(bytes.begin(), bytes.end()));
        }
        if (files) files(dir);
        map = StartMapAndWorld(folder);
        graphics = MakeMapTestGraphics(dir, recorder);
        dir.WriteFile("terrain.fx", TestTerrainEffect());
        graphics->GetEffectHandler().FindEffect(dir / "terrain.fx", "TerrainShader", graphics->GetDevice());
        dir.WriteFile("river.fx", TestRiverEffect());
        graphics->GetEffectHandler().FindEffect(dir / "river.fx", "RiverShader", graphics->GetDevice());
        if (prepare) prepare(*graphics);
        holder = std::make_unique<CKT7GraphicalMap>(*graphics, *map, *GetMapCache());
    }
    ~CGroundWorld() {
        holder.reset();
        StopMapAndWorld();
    }

    CProvinceManager& Manager() { return holder->GetProvinceManager(); }
    const SMapBlock& Block(int32_t index) { return Manager().GetBlocks()[static_cast<size_t>(index)]; }

    // A camera at the point and zoom, its view over the screen, and the
    // frame's visibility pass.
    void Look(float x, float y, float zoom) {
        if (!camera) view = MakeMapTestView(*graphics, *holder, *map, camera);
        camera->SetZoom(zoom);
        camera->SetPosition(x, y);
        view->SetCamera(camera->GetCamera());
        view->ComputeFrustum();
        holder->UpdateVisibility(*camera, *view);
    }

    TempDir dir;
    std::string folder;
    CMap* map = nullptr;
    CRecordingGraphicsDevice* recorder = nullptr;
    std::unique_ptr<CGraphics> graphics;
    std::unique_ptr<CKT7GraphicalMap> holder;
    std::unique_ptr<CMapCamera> camera;
    CRenderView* view = nullptr;
};

// One land quad as its four recorded vertices give it.
struct SLandQuadView {
    int32_t id = 0;
    SPixel pixel;
    // The corners in vertex order, by letter: A north-west, B north-east,
    // C south-west, D south-east.
    std::string corners;
    // The ten floats of each vertex.
    std::vector<std::vector<float>> vertices;
};

// The quads of a block's land vertex buffer, in vertex order.
inline std::vector<SLandQuadView> ReadLandQuads(const CProvinceManager& manager, int32_t blockIndex) {
    const SMapBlock& block = manager.GetBlocks()[static_cast<size_t>(blockIndex)];
    std::vector<SLandQuadView> quads;
    const auto* buffer = dynamic_cast<const CRecordedVertexBuffer*>(block.landVertices.GetBuffer());
    if (!buffer) return quads;
    const std::vector<uint8_t>& bytes = buffer->GetData();
    const int32_t across = manager.GetBlocksAcross();
    const float centreX = static_cast<float>((blockIndex % across) * 50 + 25);
    const float centreY = static_cast<float>((blockIndex / across) * 50 + 25);
    const size_t vertexCount = bytes.size() / 40;
    for (size_t q = 0; q + 4 <= vertexCount; q += 4) {
        SLandQuadView quad;
        float left = 1e9f, top = 1e9f;
        for (size_t k = 0; k < 4; ++k) {
            std::vector<float> vertex(10);
            std::memcpy(vertex.data(), bytes.data() + (q + k) * 40, 40);
            left = std::min(left, vertex[0]);
            top = std::min(top, vertex[2]);
            quad.vertices.push_back(vertex);
        }
        const float x = left + 0.5f, z = top + 0.5f;
        quad.pixel = {static_cast<int32_t>(std::lround(x + centreX)), static_cast<int32_t>(std::lround(z + centreY))};
        for (const std::vector<float>& vertex : quad.vertices) {
            const bool west = vertex[0] < x, north = vertex[2] < z;
            quad.corners += north ? (west ? 'A' : 'B') : (west ? 'C' : 'D');
        }
        const std::vector<float>& first = quad.vertices.front();
        quad.id = static_cast<int32_t>(std::lround((first[8] - 1.0f / 512.0f) * 256.0f)) +
                  256 * static_cast<int32_t>(std::lround((first[9] - 1.0f / 32.0f) * 16.0f));
        quads.push_back(quad);
    }
    return quads;
}

// The indices of a block's index buffer (16-bit or 32-bit).
inline std::vector<uint32_t> ReadIndices(const CGeometryBuffer& buffer) {
    std::vector<uint32_t> indices;
    const auto* recorded = dynamic_cast<const CRecordedIndexBuffer*>(buffer.GetIndexBuffer());
    if (!recorded) return indices;
    for (int32_t i = 0; i < recorded->GetCount(); ++i) indices.push_back(recorded->GetIndex(i));
    return indices;
}

inline bool IsWideIndexBuffer(const CGeometryBuffer& buffer) {
    const CIndexBuffer* indices = buffer.GetIndexBuffer();
    return indices && indices->IsWide();
}
