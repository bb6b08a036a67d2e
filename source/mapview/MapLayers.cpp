// The ground's layers of the map frame: the land by terrain (or by the map
// mode's colours), the coast skirts, the blank-terrain meshes, the terrain's
// map objects, the border pass over the land and the trees; the province
// highlight and the shadows on the ground that the holder draws after the
// frame; the reload of the map's shaders and the tree pool's buffers. Every
// layer draws the visible blocks in queue order and skips empty buffers.
#include <algorithm>
#include <bit>
#include <cmath>

#include "graphics/Camera.h"
#include "graphics/Effect.h"
#include "graphics/GraphicsDevice.h"
#include "graphics/Light.h"
#include "graphics/MathTables.h"
#include "graphics/RenderView.h"
#include "graphics/Scene.h"
#include "graphics/TextureHandler.h"
#include "map/Map.h"
#include "mapview/BorderManager.h"
#include "mapview/MapCamera.h"
#include "mapview/ProvinceManager.h"
#include "mapview/ProvinceMapEntry.h"
#include "mapview/ViewsTextureManager.h"

namespace {

// Hard border textures up to this zoom, soft ones above it.
constexpr float kLayersHardBorderZoom = 60.0f;
// Trees are still drawn at exactly this zoom, where GetTreeAlpha gives 31 of 255, and drop out in
// one step just above it.
constexpr float kLayersTreeZoom = 100.0f;

// The six border textures: province, province hard, country, country
// hard, diagonal, diagonal hard.
enum ELayersBorderTexture { LAYERS_PROVINCE, LAYERS_PROVINCE_HARD, LAYERS_COUNTRY, LAYERS_COUNTRY_HARD, LAYERS_DIAGONAL, LAYERS_DIAGONAL_HARD };

// Sampler states take a 32-bit integer, and the device expects the float's own bit pattern in it.
// The bit cast keeps those bits (-1.5f goes in as 0xBFC00000), where a numeric conversion would
// lose the fraction and send a different value.
void SetLayersLodBias(CGraphicsDevice& device, int32_t stage, float bias) {
    device.SetSamplerState(stage, SAMP_MIPMAPLODBIAS, std::bit_cast<uint32_t>(bias));
}

// Parameter and technique names stand mixed in this list and the next; FetchEffectHandles asks the
// effect for both kinds, so the order and the kind of a name do not matter.
const char* const kLayersTerrainFetch[] = {
    "tex0", "tex1", "tex2", "tex3", "WorldViewProjectionMatrix", "WorldMatrix", "ViewMatrix", "ProjectionMatrix",
    "LightDirection", "TerrainShader_Graphical", "TerrainShader_General", "TerrainShader_Border", "TreeShader",
    "PTIShader", "BeachShader_Graphical", "BeachShader_General", "ColorMapHeight", "ColorMapWidth",
    "ColorMapTextureHeight", "ColorMapTextureWidth", "MapWidth", "MapHeight", "BorderWidth", "BorderHeight"};
const char* const kLayersWaterFetch[] = {
    "WaterShader_2_0", "WaterShader_1_1", "tex0", "tex1", "Time", "WorldViewProjectionMatrix", "WorldMatrix",
    "CameraPosition", "LightPosition", "LightDirection", "MapWidth", "MapHeight", "BorderWidth", "BorderHeight",
    "ColorMapHeight", "ColorMapWidth", "ColorMapTextureHeight", "ColorMapTextureWidth"};

}  // namespace

// Rebuilds the table from scratch, one entry per listed name with a flag telling whether the
// effect knows it as a parameter or as a technique. It reads the current effect pointers, so they
// have to be set before the call. A null effect still gets its entries, marked as not present.
void CProvinceManager::FetchEffectHandles() {
    m_effectHandles.clear();
    auto fetch = [this](const char* effectName, CShaderEffect* effect, const char* name) {
        const bool present = effect && (effect->HasParameter(name) || effect->HasTechnique(name));
        m_effectHandles.push_back({effectName, name, present});
    };
    for (const char* name : kLayersTerrainFetch) fetch("TerrainShader", m_terrainEffect, name);
    fetch("MapObject", m_mapObjectEffect, "MapObjectShader");
    for (const char* name : kLayersWaterFetch) fetch("WaterShader", m_waterEffect, name);
}

// Rebuilds the terrain and water effects, then looks the pointers up again by name, because a
// successful rebuild can put another object behind the name and the old pointer must not be used
// after that. The map object effect is not rebuilt here, just looked up again.
void CProvinceManager::ReloadShaders() {
    CEffectHandler& effects = m_graphics->GetEffectHandler();
    CGraphicsDevice& device = m_graphics->GetDevice();
    // A failed build keeps the effect in use; a good one replaces it.
    effects.ReloadEffect("TerrainShader", device);
    effects.ReloadEffect("WaterShader", device);
    m_terrainEffect = effects.GetEffectByName("TerrainShader");
    m_waterEffect = effects.GetEffectByName("WaterShader");
    m_mapObjectEffect = effects.GetEffectByName("MapObject");
    // Has to follow the three lookups above, since the presence flags are read through those
    // pointers.
    FetchEffectHandles();
    if (m_borders) m_borders->LoadShader();
}

// Sets the parameters that DrawTerrain and DrawTerrainBorders share. Both call it after Begin and
// before the first BeginPass, so the values are in place when a pass starts. Without a view or a
// light the matching parameters are not touched and keep what an earlier draw gave them.
void CProvinceManager::SetCommonTerrainParameters(CShaderEffect& effect, bool texturePowers) {
    CGraphicsDevice& device = m_graphics->GetDevice();
    effect.SetFloat(device, "ColorMapHeight", static_cast<float>(m_colourMapHeight));
    effect.SetFloat(device, "ColorMapWidth", static_cast<float>(m_colourMapWidth));
    if (texturePowers) {
        // The colour map's size rounded up to a power of two, passed beside the real size set
        // above: a map 1000 high gives 1000 in ColorMapHeight and 1024 here. The shader needs both
        // to relate map positions to the part of the texture that is filled.
        effect.SetFloat(device, "ColorMapTextureHeight",
                        static_cast<float>(NextPowerOfTwo(static_cast<int32_t>(m_colourMapHeight))));
        effect.SetFloat(device, "ColorMapTextureWidth",
                        static_cast<float>(NextPowerOfTwo(static_cast<int32_t>(m_colourMapWidth))));
    }
    effect.SetFloat(device, "MapWidth", static_cast<float>(m_map->GetWidth()));
    effect.SetFloat(device, "MapHeight", static_cast<float>(m_map->GetHeight()));
    // Without a border manager the texture is null and both sizes are 0, which also clears what an
    // earlier draw had set.
    effect.SetTexture(device, "tex7", m_borders ? m_borders->GetBorderTexture() : nullptr);
    effect.SetFloat(device, "BorderWidth", static_cast<float>(m_borders ? m_borders->GetTextureWidth() : 0));
    effect.SetFloat(device, "BorderHeight", static_cast<float>(m_borders ? m_borders->GetTextureHeight() : 0));
    if (m_view) {
        effect.SetMatrix(device, "ViewMatrix", m_view->GetCamera().GetViewMatrix());
        effect.SetMatrix(device, "ProjectionMatrix", m_view->GetCamera().GetProjectionMatrix());
    }
    if (m_light) {
        const SVector3& direction = m_light->GetDirection();
        // The fourth component is 0 because this is a direction, which a translation must not
        // move.
        effect.SetVector(device, "LightDirection", {direction.x, direction.y, direction.z, 0.0f});
    }
}

// Draws one block inside a pass the caller has already begun. With an index buffer the mesh
// supplies just the vertices, so one set of land vertices can serve many terrain and border index
// lists; with null indices the mesh is drawn by its own Draw.
void CProvinceManager::DrawBlockWith(CShaderEffect& effect, const SMapBlock& block, const CGeometryBuffer* indices,
                                     const CGeometryBuffer& mesh) {
    CGraphicsDevice& device = m_graphics->GetDevice();
    effect.SetMatrix(device, "WorldViewProjectionMatrix", block.worldViewProjection);
    effect.SetMatrix(device, "WorldMatrix", block.world);
    effect.SetMatrix(device, "AbsoluteWorldMatrix", block.fixedWorld);
    // Parameters changed between BeginPass and EndPass reach the device on a commit. Without it
    // the block would be drawn with the matrices of the block before; it also sends the textures
    // the caller set since the pass began.
    effect.CommitChanges(device);
    if (indices) mesh.DrawWithIndices(device, *indices);
    else mesh.Draw(device);
}

// For each pass the outer loop goes over terrains and the inner one over visible blocks, so a
// terrain's texture is set once and then used for the blocks that have some of that terrain. Map
// mode 0 takes the graphical technique with one texture per terrain; other modes take the general
// technique, coloured by the two textures of the views manager.
void CProvinceManager::DrawTerrain() {
    CShaderEffect* effect = m_terrainEffect;
    if (!effect || m_blocks.empty()) return;
    CGraphicsDevice& device = m_graphics->GetDevice();
    CTextureHandler& textures = m_graphics->GetTextureHandler();
    const bool graphical = GetMapMode() == 0;
    effect->SetTechnique(graphical ? "TerrainShader_Graphical" : "TerrainShader_General");
    // The land is opaque and replaces what is in the target. Blending is still off when the method
    // returns; DrawCoast and DrawTerrainBorders switch it on for themselves.
    device.SetRenderState(RS_ALPHABLENDENABLE, 0);
    device.SetRenderState(RS_SRCBLEND, BLEND_ONE);
    device.SetRenderState(RS_DESTBLEND, BLEND_ZERO);
    device.SetRenderState(RS_CULLMODE, CULL_CCW);
    const int32_t passes = effect->Begin(device);
    SetCommonTerrainParameters(*effect, true);
    effect->SetTexture(device, "tex0", textures.GetTexture(m_textures[0]));
    // A negative bias picks more detailed mip levels than the distance calls for, which keeps the
    // ground sharper. It is sampler state outside the effect's parameters, so both stages are put
    // back to 0 at the end, or later layers would inherit it.
    const float bias = graphical ? -1.5f : -2.5f;
    SetLayersLodBias(device, 0, bias);
    SetLayersLodBias(device, 1, bias);
    const CViewsTextureManager* views = m_views.get();
    for (int32_t pass = 0; pass < passes; ++pass) {
        effect->BeginPass(device, pass);
        if (graphical) {
            effect->SetTexture(device, "tex2", views ? views->GetWinterTexture() : nullptr);
            effect->SetTexture(device, "tex3", textures.GetTexture(m_textures[4]));
        } else {
            effect->SetTexture(device, "tex1", textures.GetTexture(m_textures[2]));
            effect->SetTexture(device, "tex2", views ? views->GetFirstColourTexture() : nullptr);
            effect->SetTexture(device, "tex3", views ? views->GetSecondColourTexture() : nullptr);
        }
        effect->SetTexture(device, "tex4", textures.GetTexture(m_textures[1]));
        for (int32_t t = 0; t < m_terrainCount; ++t) {
            if (graphical) {
                // A terrain without an entry in the texture list counts as handle -1 and gets a
                // null texture. Its geometry is still drawn, and the texture of the previous
                // terrain does not leak into it.
                const int32_t handle = t < static_cast<int32_t>(m_terrainTextures.size())
                                           ? m_terrainTextures[static_cast<size_t>(t)]
                                           : -1;
                effect->SetTexture(device, "tex1", handle >= 0 ? textures.GetTexture(handle) : nullptr);
            }
            for (int32_t index : m_visibleBlocks) {
                const SMapBlock& block = m_blocks[static_cast<size_t>(index)];
                // A block may carry fewer index buffers than there are terrains; the missing ones
                // count as empty.
                if (static_cast<size_t>(t) >= block.terrainBuffers.size()) continue;
                const CGeometryBuffer& indices = *block.terrainBuffers[static_cast<size_t>(t)];
                if (indices.GetIndexCount() == 0) continue;
                DrawBlockWith(*effect, block, &indices, block.landVertices);
            }
        }
        effect->CommitChanges(device);
        effect->EndPass(device);
    }
    effect->End(device);
    SetLayersLodBias(device, 0, 0.0f);
    SetLayersLodBias(device, 1, 0.0f);
    // Hands on source-alpha factors and no culling. DrawCoast sets no cull mode before it draws,
    // so it runs with the one left here.
    device.SetRenderState(RS_SRCBLEND, BLEND_SRCALPHA);
    device.SetRenderState(RS_DESTBLEND, BLEND_INVSRCALPHA);
    device.SetRenderState(RS_CULLMODE, CULL_NONE);
}

// Draws the skirts in the effect's first pass. The shared parameters are set here one by one,
// several of them after BeginPass, and reach the device with the commit in DrawBlockWith.
void CProvinceManager::DrawCoast() {
    CShaderEffect* effect = m_terrainEffect;
    if (!effect || m_blocks.empty()) return;
    CGraphicsDevice& device = m_graphics->GetDevice();
    CTextureHandler& textures = m_graphics->GetTextureHandler();
    const bool graphical = GetMapMode() == 0;
    device.SetRenderState(RS_ALPHABLENDENABLE, 1);
    device.SetRenderState(RS_SRCBLEND, BLEND_SRCALPHA);
    // With a zero destination factor the result is the source colour times its alpha and nothing
    // of the target remains: a channel of 0.8 at alpha 0.5 is written as 0.4. The usual
    // inverse-alpha factor is restored at the end.
    device.SetRenderState(RS_DESTBLEND, BLEND_ZERO);
    effect->SetTechnique(graphical ? "BeachShader_Graphical" : "BeachShader_General");
    effect->SetFloat(device, "ColorMapHeight", static_cast<float>(m_colourMapHeight));
    effect->SetFloat(device, "ColorMapWidth", static_cast<float>(m_colourMapWidth));
    effect->SetFloat(device, "MapWidth", static_cast<float>(m_map->GetWidth()));
    effect->SetFloat(device, "MapHeight", static_cast<float>(m_map->GetHeight()));
    effect->Begin(device);
    effect->BeginPass(device, 0);
    if (m_view) {
        effect->SetMatrix(device, "ViewMatrix", m_view->GetCamera().GetViewMatrix());
        effect->SetMatrix(device, "ProjectionMatrix", m_view->GetCamera().GetProjectionMatrix());
    }
    if (m_light) {
        const SVector3& direction = m_light->GetDirection();
        effect->SetVector(device, "LightDirection", {direction.x, direction.y, direction.z, 0.0f});
    }
    // The two techniques take their colour source from different slots, so just the slot of the
    // current mode is filled; the other keeps its earlier content.
    if (graphical) effect->SetTexture(device, "tex4", textures.GetTexture(m_textures[1]));
    else effect->SetTexture(device, "tex2", m_views ? m_views->GetFirstColourTexture() : nullptr);
    effect->SetTexture(device, "tex0", textures.GetTexture(m_textures[0]));
    // The skirt has no terrain of its own: the ground's base texture under
    // the colour map, which the shaders read as the terrain's.
    effect->SetTexture(device, "tex1", textures.GetTexture(m_textures[0]));
    effect->SetFloat(device, "ColorMapTextureHeight",
                     static_cast<float>(NextPowerOfTwo(static_cast<int32_t>(m_colourMapHeight))));
    effect->SetFloat(device, "ColorMapTextureWidth",
                     static_cast<float>(NextPowerOfTwo(static_cast<int32_t>(m_colourMapWidth))));
    effect->SetTexture(device, "tex7", m_borders ? m_borders->GetBorderTexture() : nullptr);
    effect->SetFloat(device, "BorderWidth", static_cast<float>(m_borders ? m_borders->GetTextureWidth() : 0));
    effect->SetFloat(device, "BorderHeight", static_cast<float>(m_borders ? m_borders->GetTextureHeight() : 0));
    SetLayersLodBias(device, 0, graphical ? -1.7f : -2.5f);
    for (int32_t index : m_visibleBlocks) {
        const SMapBlock& block = m_blocks[static_cast<size_t>(index)];
        if (block.coastSkirt.IsEmpty()) continue;
        // The skirt has its own vertices, so no index buffer is passed and DrawBlockWith uses the
        // mesh's own Draw.
        DrawBlockWith(*effect, block, nullptr, block.coastSkirt);
    }
    effect->CommitChanges(device);
    effect->EndPass(device);
    effect->End(device);
    SetLayersLodBias(device, 0, 0.0f);
    device.SetRenderState(RS_SRCBLEND, BLEND_SRCALPHA);
    device.SetRenderState(RS_DESTBLEND, BLEND_INVSRCALPHA);
    device.SetRenderState(RS_CULLMODE, CULL_NONE);
}

// Sets no textures, blend or cull state, so those stay as the layer before left them. The matrices
// are committed per block, because the pass is already open when they change.
void CProvinceManager::DrawPtiMeshes() {
    CShaderEffect* effect = m_terrainEffect;
    if (!effect || m_blocks.empty()) return;
    CGraphicsDevice& device = m_graphics->GetDevice();
    effect->SetTechnique("PTIShader");
    effect->Begin(device);
    effect->BeginPass(device, 0);
    if (m_view) {
        effect->SetMatrix(device, "ViewMatrix", m_view->GetCamera().GetViewMatrix());
        effect->SetMatrix(device, "ProjectionMatrix", m_view->GetCamera().GetProjectionMatrix());
    }
    for (int32_t index : m_visibleBlocks) {
        const SMapBlock& block = m_blocks[static_cast<size_t>(index)];
        if (block.ptiMesh.IsEmpty()) continue;
        // The shader places vertices by the block's own world x view x
        // projection, as every other ground layer's.
        effect->SetMatrix(device, "WorldViewProjectionMatrix", block.worldViewProjection);
        effect->SetMatrix(device, "WorldMatrix", block.world);
        effect->SetMatrix(device, "AbsoluteWorldMatrix", block.fixedWorld);
        effect->CommitChanges(device);
        block.ptiMesh.Draw(device);
    }
    effect->EndPass(device);
    effect->End(device);
}

// Unlike the ground layers, which can use the block's stored product, this one computes world x
// view x projection for each object, and so it does nothing without a view.
void CProvinceManager::DrawTerrainObjects() {
    CShaderEffect* effect = m_mapObjectEffect;
    if (!effect || m_blocks.empty() || !m_view) return;
    CGraphicsDevice& device = m_graphics->GetDevice();
    device.SetRenderState(RS_ALPHABLENDENABLE, 0);
    device.SetRenderState(RS_SRCBLEND, BLEND_ONE);
    device.SetRenderState(RS_DESTBLEND, BLEND_ZERO);
    device.SetRenderState(RS_CULLMODE, CULL_NONE);
    effect->SetTechnique("MapObjectShader");
    effect->Begin(device);
    effect->BeginPass(device, 0);
    const SMatrix& viewMatrix = m_view->GetCamera().GetViewMatrix();
    const SMatrix& projection = m_view->GetCamera().GetProjectionMatrix();
    effect->SetMatrix(device, "ViewMatrix", viewMatrix);
    effect->SetMatrix(device, "ProjectionMatrix", projection);
    if (m_light) {
        // The direction is brought to unit length here, while the terrain layers pass it as the
        // light holds it.
        const SVector3 direction = Normalize(m_light->GetDirection());
        effect->SetVector(device, "LightDirection", {direction.x, direction.y, direction.z, 0.0f});
        const SColorValue& diffuse = m_light->GetLight().diffuse;
        const SColorValue& ambient = m_light->GetLight().ambient;
        effect->SetVector(device, "LightColor", {diffuse.red, diffuse.green, diffuse.blue, diffuse.alpha});
        effect->SetVector(device, "LightAmbient", {ambient.red, ambient.green, ambient.blue, ambient.alpha});
    }
    effect->SetTexture(device, "tex0",
                       m_mapObjectTexture >= 0 ? m_graphics->GetTextureHandler().GetTexture(m_mapObjectTexture)
                                               : nullptr);
    effect->SetTexture(device, "tex1", m_borders ? m_borders->GetBorderTexture() : nullptr);
    // Computed once before the loops, since it is the same for the whole layer and just the world
    // part differs between objects.
    const SMatrix viewProjection = viewMatrix * projection;
    for (int32_t index : m_visibleBlocks) {
        const SMapBlock& block = m_blocks[static_cast<size_t>(index)];
        for (const SMapBlock::STerrainObject& object : block.terrainObjects) {
            // An object whose mesh index lies outside the loaded meshes is skipped and the rest of
            // the block is still drawn.
            if (object.mapObject < 0 || object.mapObject >= static_cast<int32_t>(m_mapObjectMeshes.size())) continue;
            // Vectors multiply from the left, so the object's own placement applies first and the
            // block's after it. Swapping the factors would turn or scale the object's offset
            // wrongly whenever either matrix holds more than a translation.
            const SMatrix world = object.world * block.world;
            // Row 3 holds the translation. The absolute matrix is the block's fixed one shifted by
            // the object's x and z: a block at x 512 with an object at x 10 gives 522. The
            // object's height, rotation and scale are left out of it.
            SMatrix absolute = block.fixedWorld;
            absolute.m[3][0] += object.world.m[3][0];
            absolute.m[3][2] += object.world.m[3][2];
            effect->SetMatrix(device, "WorldMatrix", world);
            effect->SetMatrix(device, "AbsoluteWorldMatrix", absolute);
            effect->SetMatrix(device, "WorldViewProjectionMatrix", world * viewProjection);
            effect->CommitChanges(device);
            m_mapObjectMeshes[static_cast<size_t>(object.mapObject)]->Draw(device);
        }
    }
    effect->CommitChanges(device);
    effect->EndPass(device);
    effect->End(device);
}

// Draws the land's vertices a second time with the border index lists, blended over the terrain.
// It needs the map camera, whose zoom decides between soft and hard border textures.
void CProvinceManager::DrawTerrainBorders() {
    CShaderEffect* effect = m_terrainEffect;
    if (!effect || m_blocks.empty() || !m_camera) return;
    CGraphicsDevice& device = m_graphics->GetDevice();
    CTextureHandler& textures = m_graphics->GetTextureHandler();
    device.SetRenderState(RS_ALPHABLENDENABLE, 1);
    device.SetRenderState(RS_SRCBLEND, BLEND_SRCALPHA);
    device.SetRenderState(RS_DESTBLEND, BLEND_INVSRCALPHA);
    effect->SetTechnique("TerrainShader_Border");
    const int32_t passes = effect->Begin(device);
    SetCommonTerrainParameters(*effect, true);
    // The comparison is strict, so a zoom of exactly 60 still takes the hard textures.
    const bool soft = m_camera->GetZoom() > kLayersHardBorderZoom;
    // Relies on the enum's order, where each soft texture is directly followed by its hard one:
    // LAYERS_COUNTRY is 2, so soft reads entry 2 and hard reads entry 3. A new kind must be added
    // as such a pair. A negative handle gives a null texture.
    auto border = [&](int32_t which) {
        const int32_t handle = m_borderTextures[soft ? which : which + 1];
        return handle >= 0 ? textures.GetTexture(handle) : nullptr;
    };
    for (int32_t pass = 0; pass < passes; ++pass) {
        effect->BeginPass(device, pass);
        // DrawTerrain puts another texture in tex4 of the same effect, so it has to be set again
        // for this technique; tex1 below is reused in the same way.
        effect->SetTexture(device, "tex4", m_borders ? m_borders->GetBorderTexture() : nullptr);
        effect->SetTexture(device, "tex6", border(LAYERS_COUNTRY));
        effect->SetTexture(device, "tex5", border(LAYERS_PROVINCE));
        effect->SetTexture(device, "tex1", border(LAYERS_DIAGONAL));
        for (int32_t index : m_visibleBlocks) {
            const SMapBlock& block = m_blocks[static_cast<size_t>(index)];
            if (block.borderIndices.GetIndexCount() == 0) continue;
            DrawBlockWith(*effect, block, &block.borderIndices, block.landVertices);
        }
        effect->CommitChanges(device);
        effect->EndPass(device);
    }
    effect->End(device);
    device.SetRenderState(RS_SRCBLEND, BLEND_SRCALPHA);
    device.SetRenderState(RS_DESTBLEND, BLEND_INVSRCALPHA);
}

// Full opacity up to zoom 30, then a linear fall over a span of 80. Zoom 70 gives (1 - 40/80) x
// 255 = 127.5, cut to 127, and zoom 100 gives 31. The line would reach zero at 110, but the limit
// above ends it at 100.
int32_t CProvinceManager::GetTreeAlpha(float zoom) {
    if (zoom > kLayersTreeZoom) return 0;
    if (zoom <= 30.0f) return 255;
    return std::min(255, static_cast<int32_t>((1.0f - (zoom - 30.0f) / 80.0f) * 255.0f));
}

// Trees live in pool slots that are lent to blocks, so this layer walks the pool and not the list
// of visible blocks. Tree types form the outer loop, so that a type's texture is set once for the
// slots. Zero alpha returns before any device work. No blend state is set here; DrawTerrainBorders
// leaves source-alpha blending on.
void CProvinceManager::DrawTrees() {
    CShaderEffect* effect = m_terrainEffect;
    if (!effect || !m_camera || m_blocks.empty()) return;
    const int32_t alpha = GetTreeAlpha(m_camera->GetZoom());
    if (alpha <= 0) return;
    CGraphicsDevice& device = m_graphics->GetDevice();
    CTextureHandler& textures = m_graphics->GetTextureHandler();
    effect->SetTechnique("TreeShader");
    effect->Begin(device);
    effect->BeginPass(device, 0);
    effect->SetFloat(device, "vAlpha", static_cast<float>(alpha) / 255.0f);
    if (m_view) {
        effect->SetMatrix(device, "ViewMatrix", m_view->GetCamera().GetViewMatrix());
        effect->SetMatrix(device, "ProjectionMatrix", m_view->GetCamera().GetProjectionMatrix());
    }
    effect->SetTexture(device, "tex1", m_borders ? m_borders->GetBorderTexture() : nullptr);
    for (size_t type = 0; type < m_treeTextures.size(); ++type) {
        effect->SetTexture(device, "tex0", textures.GetTexture(m_treeTextures[type]));
        for (const std::unique_ptr<STreeSlot>& slot : m_treePool) {
            // A slot with block -1 is free, as CreateTreePoolBuffers and ReleaseTreePoolBuffers
            // leave it, and its buffer must not be drawn.
            if (slot->block < 0 || slot->block >= static_cast<int32_t>(m_blocks.size())) continue;
            const SMapBlock& block = m_blocks[static_cast<size_t>(slot->block)];
            // The slot's block can be out of sight while it still holds its trees, and a block may
            // have no trees of this type.
            if (!block.visible || type >= slot->vertexCount.size() || slot->vertexCount[type] == 0) continue;
            effect->SetMatrix(device, "WorldViewProjectionMatrix", block.worldViewProjection);
            effect->SetMatrix(device, "WorldMatrix", block.world);
            effect->SetMatrix(device, "AbsoluteWorldMatrix", block.fixedWorld);
            effect->CommitChanges(device);
            // 16 vertices and 24 indices a tree.
            slot->buffer.DrawIndexRange(device, slot->firstVertex[type] * 6 / 4, slot->vertexCount[type] * 6 / 4,
                                        m_treeIndices);
        }
    }
    effect->CommitChanges(device);
    effect->EndPass(device);
    effect->End(device);
}

// Draws one province with the fixed-function pipeline. It sets just the world transform, so view
// and projection must already be on the device. With style set, the method applies its own
// additive look and undoes it after; without it, the province is drawn with whatever state the
// caller has prepared.
void CProvinceManager::DrawProvinceHighlight(int32_t provinceId, bool style) {
    CGraphicsDevice& device = m_graphics->GetDevice();
    if (style) {
        // Both factors are one and both stage operations select the texture factor, so texture and
        // vertex colour play no part: the constant is added to the ground. 0x18 is 24, so each
        // colour channel rises by 24 of 255 and the province looks slightly brighter.
        device.SetRenderState(RS_ALPHABLENDENABLE, 1);
        device.SetRenderState(RS_SRCBLEND, BLEND_ONE);
        device.SetRenderState(RS_DESTBLEND, BLEND_ONE);
        device.SetTextureStageState(0, TSS_COLOROP, TOP_SELECTARG2);
        device.SetTextureStageState(0, TSS_COLORARG2, TA_TFACTOR);
        device.SetTextureStageState(0, TSS_ALPHAOP, TOP_SELECTARG2);
        device.SetTextureStageState(0, TSS_ALPHAARG2, TA_TFACTOR);
        device.SetRenderState(RS_TEXTUREFACTOR, 0xFF181818u);
    }
    // The first visible block listing the province; it belongs to no other.
    bool found = false;
    for (int32_t index : m_visibleBlocks) {
        const SMapBlock& block = m_blocks[static_cast<size_t>(index)];
        for (size_t i = 0; i < block.provinces.size() && !found; ++i) {
            if (!block.provinces[i] || block.provinces[i]->GetProvinceId() != provinceId) continue;
            // Set before the buffer checks, so a province with a missing or empty index buffer
            // also ends the search, and nothing is drawn for it.
            found = true;
            if (i >= block.provinceBuffers.size() || !block.provinceBuffers[i]) break;
            const CGeometryBuffer& indices = *block.provinceBuffers[i];
            if (indices.GetIndexCount() == 0) break;
            // The copy is lifted slightly, because the highlight uses the same vertices as the
            // land and would otherwise compete with it at equal depth. The block's own matrix
            // stays unchanged.
            SMatrix world = block.world;
            world.m[3][1] += 0.01f;
            device.SetTransform(TRANSFORM_WORLD, world);
            block.landVertices.DrawWithIndices(device, indices);
        }
        if (found) break;
    }
    if (style) {
        // Stage 0 goes back to modulating with the current colour and the factor to white;
        // otherwise later fixed-function draws would keep showing the flat constant. Blending
        // stays enabled, with the source-alpha factors.
        device.SetRenderState(RS_TEXTUREFACTOR, 0xFFFFFFFFu);
        device.SetTextureStageState(0, TSS_COLOROP, TOP_MODULATE);
        device.SetTextureStageState(0, TSS_COLORARG2, TA_CURRENT);
        device.SetTextureStageState(0, TSS_ALPHAOP, TOP_MODULATE);
        device.SetTextureStageState(0, TSS_ALPHAARG2, TA_CURRENT);
        device.SetRenderState(RS_SRCBLEND, BLEND_SRCALPHA);
        device.SetRenderState(RS_DESTBLEND, BLEND_INVSRCALPHA);
    }
}

// Stores the camera and the view before any early return, so the other layers can use them even
// with shadows off. They are kept as plain pointers, so both objects must outlive that use. The
// first light of the object scene is the one that casts the shadows.
void CProvinceManager::RenderShadowsOnGround(CMapCamera& camera, CRenderView& view) {
    m_camera = &camera;
    m_view = &view;
    if (!m_graphics->AreShadowsEnabled()) return;
    const std::vector<CLight*> lights = m_objectScene->GetLights();
    if (lights.empty() || !lights.front()) return;
    // When the start fails, the method leaves without the closing call; EndShadowReceivers belongs
    // to a successful start.
    if (!m_graphics->BeginShadowReceivers(view.GetCamera(), *lights.front())) return;
    DrawShadowReceivers();
    m_graphics->EndShadowReceivers();
}

// Draws the visible ground again as the surface that takes the shadows: coast skirts and land,
// without borders, trees or objects. It runs between BeginShadowReceivers and EndShadowReceivers,
// which frame it in RenderShadowsOnGround.
void CProvinceManager::DrawShadowReceivers() {
    CGraphicsDevice& device = m_graphics->GetDevice();
    CShaderEffect* effect = m_graphics->GetShadowEffect();
    for (int32_t index : m_visibleBlocks) {
        const SMapBlock& block = m_blocks[static_cast<size_t>(index)];
        if (effect) {
            // With the shadow effect the ground is lifted a little, so that this second drawing
            // does not flicker against the land already at the same depth. The lift has to go in
            // before the view matrix, while y still means height.
            SMatrix raised = block.world;
            raised.m[3][1] += 0.001f;
            effect->SetMatrix(device, "WorldViewMatrix", raised * (m_view ? m_view->GetCamera().GetViewMatrix() : SMatrix()));
            effect->CommitChanges(device);
        } else {
            // Without an effect the fixed-function pipeline places the block, so the world matrix
            // goes to the device and no commit is needed.
            device.SetTransform(TRANSFORM_WORLD, block.world);
        }
        if (!block.coastSkirt.IsEmpty()) block.coastSkirt.Draw(device);
        for (const std::unique_ptr<CGeometryBuffer>& indices : block.terrainBuffers)
            if (indices && indices->GetIndexCount() > 0) block.landVertices.DrawWithIndices(device, *indices);
    }
}

// Gives each slot room for the largest tree count at 16 vertices a tree, the same figure DrawTrees
// counts with: 50 trees need 800 vertices. With a count of 0 no buffer is created, but the slots
// are still marked free.
void CProvinceManager::CreateTreePoolBuffers() {
    CGraphicsDevice& device = m_graphics->GetDevice();
    for (const std::unique_ptr<STreeSlot>& slot : m_treePool) {
        if (m_largestTreeCount > 0)
            slot->buffer.CreateVertices(device, 16 * m_largestTreeCount, 20, 0x002 | 0x100, true, false);
        // A fresh buffer holds no trees yet, so the slot must not keep its old block; DrawTrees
        // skips it until a block is assigned again.
        slot->block = -1;
    }
}

// The slots themselves stay in the pool and can get new buffers from CreateTreePoolBuffers.
// Marking them free keeps DrawTrees from drawing out of a released buffer.
void CProvinceManager::ReleaseTreePoolBuffers() {
    for (const std::unique_ptr<STreeSlot>& slot : m_treePool) {
        slot->buffer.ReleaseBuffers();
        slot->block = -1;
    }
}
