// The map's frame: which blocks the camera sees, where each stands relative
// to the camera (so the map wraps from east to west), the layers in their
// order, and how queued province changes reach the map.
#include <algorithm>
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
#include "map/Province.h"
#include "map/ProvinceTemplate.h"
#include "map/Terrain.h"
#include "mapview/BeachManager.h"
#include "mapview/BorderManager.h"
#include "mapview/KT7GraphicalMap.h"
#include "mapview/MapCamera.h"
#include "mapview/ProvinceManager.h"
#include "mapview/ProvinceMapEntry.h"
#include "mapview/ProvinceObjects.h"
#include "mapview/RiverManager.h"
#include "mapview/ViewsTextureManager.h"
#include "rules/GameView.h"
#include "rules/Settings.h"

namespace {

// Below this zoom the map is near and its fine layers are updated and drawn; from it upwards it is
// far. The camera's starting zoom of 110 is far, and one step in, to 88, is near.
// UpdateVisibleBlocks and RenderMap both test this value, so the layers drawn are the ones that
// were filled.
constexpr float kFrameNearZoom = 100.0f;

// Walks a list of siblings and, by recursion, everything below them. Each world matrix is the
// child's local one times its parent's, so a parent has to be done before its children.
void UpdateChildObjects(const SMatrix& parentWorld, CGraphicalObject* child, bool enabled, int32_t code) {
    for (; child; child = child->GetNextSibling()) {
        const SMatrix world = child->GetLocalMatrix() * parentWorld;
        child->SetWorldMatrix(world);
        child->SetEnabled(enabled);
        // The code is a bit mask against the object's own: -1 matches any mask that isn't empty, 1
        // only objects with the lowest bit, 0 none. An object left out still passes the code on,
        // and its children are tested by their own masks.
        if (enabled && (code & GetVisibilityMaskOf(*child)) != 0) {
            child->SetColor(code == 1 ? CColor(0.6f, 0.6f, 0.6f, 1.0f) : CColor(1.0f, 1.0f, 1.0f, 1.0f), true);
            if (CScene* scene = child->GetScene()) scene->QueueObject(child);
        }
        UpdateChildObjects(world, child->GetFirstChild(), enabled, code);
    }
}

}  // namespace

// Runs before RenderMap, which draws from the visible blocks and their matrices. The blocks are
// worked out anew only when the camera has moved or zoomed; the near layers and the entries are
// updated on every call. Objects are queued again after such a pass or when forced, so a changed
// map state under a still camera needs force to show.
void CProvinceManager::UpdateVisibleBlocks(CMapCamera& camera, CRenderView& view, bool force) {
    m_camera = &camera;
    m_view = &view;
    float cameraX = 0.0f;
    float cameraY = 0.0f;
    camera.GetPosition(cameraX, cameraY);
    const SVector3 position{cameraX, 0.0f, cameraY};
    const float zoom = camera.GetZoom();
    const int32_t mapWidth = m_map->GetWidth();
    bool fullPass = false;

    if (!(position == m_lastPosition && zoom == m_lastZoom) && !m_blocks.empty()) {
        const int32_t halfWidth = camera.GetViewWidth() / 2;
        const int32_t halfHeight = camera.GetViewHeight() / 2;
        std::vector<bool> wasVisible(m_blocks.size());
        std::vector<int32_t> visible;
        std::vector<int32_t> overlaps;
        for (size_t b = 0; b < m_blocks.size(); ++b) {
            SMapBlock& block = m_blocks[b];
            wasVisible[b] = block.visible;
            block.visible = false;
            const int32_t index = static_cast<int32_t>(b);
            // The block's centre in map pixels. With 10 blocks across of 100 by 100, index 23 is
            // column 3, row 2, centre (350, 250).
            const int32_t cx = (index % m_blocksAcross) * m_blockWidth + m_blockWidth / 2;
            const int32_t cy = (index / m_blocksAcross) * m_blockHeight + m_blockHeight / 2;
            float dx = static_cast<float>(cx) - cameraX;
            const float dz = static_cast<float>(cy) - cameraY;
            // The view is centred 30 pixels ahead of the camera.
            bool seen = false;
            // With a half height of 100, dz may run from -70 to 130. There is no wrapping in this
            // direction.
            if (static_cast<float>(30 - halfHeight) < dz && dz < static_cast<float>(halfHeight + 30)) {
                // Three cases for x: in view directly, or in view across the seam from either
                // side. On a map 1000 wide with a half width of 100 and the camera at 950, a block
                // centred at 20 has dx -930, which is below -900, so it moves to 70 and stands
                // just east of the camera.
                if (static_cast<float>(-halfWidth) < dx && dx < static_cast<float>(halfWidth)) {
                    seen = true;
                } else if (dx > static_cast<float>(mapWidth - halfWidth)) {
                    dx -= static_cast<float>(mapWidth);
                    seen = true;
                } else if (dx < static_cast<float>(-(mapWidth - halfWidth))) {
                    dx += static_cast<float>(mapWidth);
                    seen = true;
                }
            }
            if (seen) {
                block.visible = true;
                visible.push_back(index);
                overlaps.insert(overlaps.end(), block.overlapping.begin(), block.overlapping.end());
            }
            // Set for unseen blocks too, since the overlaps below may still make them visible. The
            // camera's map point is the origin of these matrices.
            block.world = MatrixTranslation(dx, 0.0f, dz);
            if (!Inverse(block.world, block.inverse)) block.inverse = SMatrix();
        }
        // Blocks whose land reaches into a seen block are drawn too, and
        // flagged as seen, after every block's own test.
        for (int32_t index : overlaps) m_blocks[static_cast<size_t>(index)].visible = true;
        // With a largest zoom of 200, names keep their slots from zoom 170 upwards, even when
        // their block leaves the view.
        const bool keepNames = zoom >= static_cast<float>(camera.GetMaxZoom() - 30);
        for (size_t b = 0; b < m_blocks.size(); ++b) {
            SMapBlock& block = m_blocks[b];
            for (CProvinceMapEntry* entry : block.provinces)
                if (entry && entry->GetProvinceObject()) entry->GetProvinceObject()->SetEnabled(block.visible);
            // A block that leaves the view at a near zoom gives back its
            // names' glyph slots.
            if (wasVisible[b] && !block.visible && !keepNames)
                for (auto& text : block.names) FreeNameSlot(*text);
        }
        // Several seen blocks can list the same neighbour, and a neighbour can be seen itself.
        // Sorting brings equal indices together so that unique leaves each block once and it is
        // drawn once.
        visible.insert(visible.end(), overlaps.begin(), overlaps.end());
        std::sort(visible.begin(), visible.end());
        visible.erase(std::unique(visible.begin(), visible.end()), visible.end());
        m_visibleBlocks.assign(visible.begin(), visible.end());

        const SMatrix viewProjection =
            view.GetCamera().GetViewMatrix() * view.GetCamera().GetProjectionMatrix();
        // Only the listed blocks get this product, so drawing code must take its blocks from
        // m_visibleBlocks; the others hold an old matrix.
        for (int32_t index : m_visibleBlocks) {
            SMapBlock& block = m_blocks[static_cast<size_t>(index)];
            block.worldViewProjection = block.world * viewProjection;
        }
        fullPass = true;
        ++m_fullPasses;
    }

    // The border and views textures' deferred redraws after a device reset;
    // at near zoom the tree pool and the beaches arrive with those layers.
    if (m_borders) m_borders->TickDeviceRebuild();
    if (m_views) m_views->TickDeviceRebuild();
    // Done on every near frame, not just after a full pass, so slots emptied elsewhere are filled
    // again under a still camera.
    if (zoom < kFrameNearZoom) {
        FillTreePool();
        UpdateNameTexts();
        if (m_beaches) m_beaches->UpdateSlots(std::vector<int32_t>(m_visibleBlocks.begin(), m_visibleBlocks.end()));
    }

    // Remembered only after the comparison above; the next call repeats the block pass only if one
    // of the two differs exactly.
    m_lastPosition = position;
    m_lastZoom = zoom;

    CGraphics& graphics = *m_graphics;
    const bool far = zoom >= kFrameNearZoom;
    for (size_t id = 1; id < m_entries.size(); ++id) {
        CProvinceMapEntry* entry = m_entries[id];
        // Provinces in map state 2 get no update. An entry without a template has no state and is
        // updated.
        if (!entry || (entry->GetTemplate() && entry->GetTemplate()->GetMapState() == 2)) continue;
        entry->Update(graphics, *m_objectScene, m_holder, far);
    }

    if (fullPass || force) {
        // The queues are emptied before all provinces are queued anew, otherwise each pass would
        // add every object a second time.
        if (m_holder) m_holder->ClearFrameQueues();
        else
            for (CScene* scene : {m_objectScene, m_overScene, m_spareScene, m_decalScene, m_pickScene})
                scene->ClearQueue();
        // A map narrower than the window would put every object beyond it.
        const int32_t window = std::min(kWrapWindow, mapWidth);
        for (size_t id = 1; id < m_entries.size(); ++id) {
            CProvinceMapEntry* entry = m_entries[id];
            if (!entry || !entry->GetProvinceObject()) continue;
            // Map state 2 becomes code 0 and no child is queued; state 1 becomes code 1 and only
            // the children that allow it are queued, in grey; anything else stays -1. The
            // province's own object is queued without regard to the code.
            int32_t code = -1;
            if (const CProvinceTemplate* province = entry->GetTemplate()) {
                if (province->GetMapState() == 2) code = 0;
                else if (province->GetMapState() == 1) code = 1;
            }
            UpdateProvinceObject(position, view, *entry->GetProvinceObject(), mapWidth, window, code);
        }
    }
}

// Places one province object relative to the camera, on whichever side of the seam it belongs,
// then queues it and carries the result to its children.
void CProvinceManager::UpdateProvinceObject(const SVector3& cameraPosition, const CRenderView& view,
                                            CGraphicalObject& object, int32_t mapWidth, int32_t window,
                                            int32_t code) {
    SMatrix world = object.GetLocalMatrix();
    float x = world.m[3][0] - cameraPosition.x;
    world.m[3][1] -= cameraPosition.y;
    world.m[3][2] -= cameraPosition.z;
    // Brings x into a span exactly one map wide, from -half to width - half, so both loops end.
    // With a width and window of 1000, an object at 950 and the camera at 20 give 930, which
    // becomes -70: just west of the camera.
    const float half = static_cast<float>(window / 2);
    const float width = static_cast<float>(mapWidth);
    if (width > 0.0f) {
        while (x > width - half) x -= width;
        while (x < -half) x += width;
    }
    world.m[3][0] = x;
    object.SetWorldMatrix(world);
    // The block pass has already set the enabled flag from the block's visibility, so it has to
    // run first. The result is written back and also holds for the children.
    const bool enabled = object.IsShown() && object.IsEnabled(&view);
    object.SetEnabled(enabled);
    if (enabled)
        if (CScene* scene = object.GetScene()) scene->QueueObject(&object);
    UpdateChildObjects(world, object.GetFirstChild(), enabled, code);
}

// Draws the layers from the ground up, and the order matters: water blends over the terrain
// beneath it, and borders and names come after the layers they lie on. Each optional layer needs
// its option flag, and terrain objects, beaches, trees and names also need a near zoom.
void CProvinceManager::RenderMap(CMapCamera& camera, CRenderView& view) {
    m_camera = &camera;
    m_view = &view;
    const bool near = camera.GetZoom() < kFrameNearZoom;
    const uint32_t flags = GetOptionFlags();
    CGraphicsDevice& device = m_graphics->GetDevice();
    device.SetViewport(view.GetViewport());
    device.SetTransform(TRANSFORM_WORLD, SMatrix());
    device.SetTransform(TRANSFORM_VIEW, view.GetCamera().GetViewMatrix());
    device.SetTransform(TRANSFORM_PROJECTION, view.GetCamera().GetProjectionMatrix());
    for (int32_t stage = 0; stage < 2; ++stage) {
        device.SetSamplerState(stage, SAMP_MINFILTER, FILTER_LINEAR);
        device.SetSamplerState(stage, SAMP_MAGFILTER, FILTER_LINEAR);
        device.SetSamplerState(stage, SAMP_MIPFILTER, FILTER_NONE);
    }
    device.SetRenderState(RS_CULLMODE, CULL_NONE);
    DrawTerrain();
    DrawCoast();
    // The terrain blocks have matrices of their own, so the meshes start again from the identity.
    device.SetTransform(TRANSFORM_WORLD, SMatrix());
    device.SetRenderState(RS_ZWRITEENABLE, 1);
    DrawPtiMeshes();
    if (near && (flags & OPTION_TERRAIN_OBJECTS)) DrawTerrainObjects();
    device.SetRenderState(RS_ZWRITEENABLE, 1);
    if (flags & OPTION_WATER) RenderWater();
    device.SetRenderState(RS_ZENABLE, 1);
    // The rivers flow on the map's own clock, as the water does.
    if ((flags & OPTION_RIVERS) && m_rivers) m_rivers->Render(camera, view, static_cast<float>(GetSeconds()));
    if (flags & OPTION_TERRAIN_BORDERS) DrawTerrainBorders();
    if (flags & OPTION_DECALS) {
        m_graphics->SetCurrentView(&view);
        // The decals' queue is rebuilt from the whole scene on every frame, so it doesn't depend
        // on the province pass having run.
        m_decalScene->ClearQueue();
        for (C3dObject* object : m_decalScene->GetObjects()) m_decalScene->QueueObject(object);
        m_graphics->RenderScene(view, *m_decalScene, false);
    }
    device.SetTransform(TRANSFORM_WORLD, SMatrix());
    if (near && m_beaches) m_beaches->Render(*this, view);
    if (near && (flags & OPTION_TREES)) DrawTrees();
    if ((flags & OPTION_BORDERS) && m_borders) m_borders->Render(camera, view);
    if (near && (flags & OPTION_NAMES)) DrawNameTexts();
    // The device's depth test is always less-or-equal.
    device.SetRenderState(RS_ZWRITEENABLE, 1);
    // Leaves depth testing and writing on and blending off for whatever is drawn next.
    device.SetRenderState(RS_ZENABLE, 1);
    device.SetRenderState(RS_ALPHABLENDENABLE, 0);
}

// Draws one blended rectangle for each visible block. It needs the camera and view that
// UpdateVisibleBlocks or RenderMap stored, and returns without drawing when there is no effect or
// no block.
void CProvinceManager::RenderWater() {
    CShaderEffect* effect = m_waterEffect;
    if (!effect || !m_camera || !m_view || m_blocks.empty()) return;
    CGraphicsDevice& device = m_graphics->GetDevice();
    CTextureHandler& textures = m_graphics->GetTextureHandler();
    device.SetRenderState(RS_ALPHABLENDENABLE, 1);
    device.SetRenderState(RS_SRCBLEND, BLEND_SRCALPHA);
    device.SetRenderState(RS_DESTBLEND, BLEND_INVSRCALPHA);

    // Any map mode other than 0 takes the simple technique, whatever the settings say.
    const bool simple = GetSettings().GetMapRenderingOptions().GetSimpleWater() || GetMapMode() != 0;
    effect->SetTechnique(simple ? "WaterShader_1_1" : "WaterShader_2_0");
    effect->Begin(device);
    effect->BeginPass(device, 0);

    if (effect->HasParameter("Time")) {
        // Time runs backwards and is kept from -100 to 0: after 250 seconds the value is -250,
        // then -150, then -50.
        float time = -static_cast<float>(GetSeconds());
        while (time < -100.0f) time += 100.0f;
        effect->SetFloat(device, "Time", time);
    }
    const float zoom = m_camera->GetZoom();
    // Water grows more opaque with height, but the limits take over early: zoom 20 gives about
    // 0.67, zoom 30 gives 0.81, and from about 37 upwards it stays at 0.9.
    effect->SetFloat(device, "vAlpha", std::clamp(0.4f + (4.5f - 0.4f) * zoom / 300.0f, 0.6f, 0.9f));
    const float mapWidth = static_cast<float>(m_map->GetWidth());
    const float mapHeight = static_cast<float>(m_map->GetHeight());
    effect->SetFloat(device, "MapWidth", mapWidth);
    effect->SetFloat(device, "MapHeight", mapHeight);
    // The border texture has one texel per map pixel.
    effect->SetFloat(device, "BorderWidth", mapWidth);
    effect->SetFloat(device, "BorderHeight", mapHeight);
    uint32_t colourWidth = 0;
    uint32_t colourHeight = 0;
    textures.GetTextureSize(m_textures[3], colourWidth, colourHeight);
    effect->SetFloat(device, "ColorMapHeight", static_cast<float>(colourHeight));
    effect->SetFloat(device, "ColorMapWidth", static_cast<float>(colourWidth));
    // The effect gets the colour map's real size and that size raised to a power of two; a map
    // 1000 wide gives 1000 and 1024.
    effect->SetFloat(device, "ColorMapTextureHeight", static_cast<float>(NextPowerOfTwo(static_cast<int32_t>(colourHeight))));
    effect->SetFloat(device, "ColorMapTextureWidth", static_cast<float>(NextPowerOfTwo(static_cast<int32_t>(colourWidth))));

    device.SetVertexFormat(kProvinceWaterVertexFormat);
    effect->SetTexture(device, "tex0", textures.GetTexture(m_textures[5]));
    effect->SetTexture(device, "tex1", textures.GetTexture(m_textures[6]));
    effect->SetTexture(device, "tex2", nullptr);
    effect->SetTexture(device, "tex3", textures.GetTexture(m_textures[3]));
    effect->SetTexture(device, "tex4", textures.GetTexture(m_textures[7]));

    float cameraX = 0.0f;
    float cameraY = 0.0f;
    m_camera->GetPosition(cameraX, cameraY);
    const SVector3 eye = m_view->GetCamera().GetEye();
    const bool hasLight = effect->HasParameter("LightDirection") && m_light;
    const bool hasCamera = effect->HasParameter("CameraPosition");
    const float halfWidth = static_cast<float>(m_blockWidth) / 2.0f;
    const float halfHeight = static_cast<float>(m_blockHeight) / 2.0f;
    for (int32_t index : m_visibleBlocks) {
        const SMapBlock& block = m_blocks[static_cast<size_t>(index)];
        effect->SetMatrix(device, "WorldViewProjectionMatrix", block.worldViewProjection);
        if (hasLight) {
            // Turned into the block's space and reversed, so it points towards the light.
            // TransformNormal leaves out the translation.
            const SVector3 direction = Normalize(TransformNormal(m_light->GetDirection(), block.inverse) * -1.0f);
            effect->SetVector(device, "LightDirection", {direction.x, direction.y, direction.z, 0.0f});
        }
        if (hasCamera) {
            const SVector3 point =
                Normalize(TransformCoord({cameraX + eye.x, eye.y, cameraY + eye.z}, block.inverse));
            effect->SetVector(device, "CameraPosition", {point.x, point.y, point.z, 1.0f});
        }
        // The block's values are set inside an open pass, so they are committed before its
        // rectangle is drawn.
        effect->CommitChanges(device);
        const float x0 = static_cast<float>((index % m_blocksAcross) * m_blockWidth);
        const float y0 = static_cast<float>((index / m_blocksAcross) * m_blockHeight);
        // The last column and row stop at the map's edge.
        const float beyondX = std::max(0.0f, x0 + static_cast<float>(m_blockWidth) - mapWidth);
        // For a map 1000 wide with blocks of 300, the last column starts at 900 and reaches 200
        // too far. Its right side is then map x 1000 and, from the block's centre, 150 - 200 =
        // -50, which leaves a strip 100 wide.
        const float beyondY = std::max(0.0f, y0 + static_cast<float>(m_blockHeight) - mapHeight);
        const float x1 = x0 + static_cast<float>(m_blockWidth) - beyondX;
        const float y1 = y0 + static_cast<float>(m_blockHeight) - beyondY;
        const float farX = halfWidth - beyondX;
        const float farZ = halfHeight - beyondY;
        // Seven floats a corner, 28 bytes: the position around the block's centre, slightly above
        // the ground, a texture coordinate from 0 to 4, and the corner's place in map pixels. The
        // layout has to match kProvinceWaterVertexFormat and the stride below.
        const float vertices[4][7] = {{-halfWidth, 0.3f, -halfHeight, 0, 0, x0, y0},
                                      {-halfWidth, 0.3f, farZ, 0, 4, x0, y1},
                                      {farX, 0.3f, farZ, 4, 4, x1, y1},
                                      {farX, 0.3f, -halfHeight, 4, 0, x1, y0}};
        device.DrawPrimitiveUP(PRIM_TRIANGLEFAN, 2, vertices, 28);
    }
    effect->EndPass(device);
    effect->End(device);
}

// Each bit can start several redraws: 0x10 the winter texture, 0x7 the borders, 0xC the tree
// slots, 0x6 the provinces' map states, 0x4 the names as well. The rectangles are worked out first
// because borders and trees both use them.
void CProvinceManager::ApplyMapUpdates(int32_t bits, const std::vector<int32_t>& provinces) {
    // The colour textures are redrawn by the holder's refresh; winter is
    // redrawn here. The tree pool (0x4, 0x8) takes its share with its layer.
    if ((bits & 0x10) && m_views) m_views->DrawWinterTexture();
    const int32_t w1 = m_map->GetWidth() + 1;
    const int32_t h1 = m_map->GetHeight() + 1;
    m_updateRects.clear();
    // True only for a list that starts with -1. An empty list, one of more than 100 provinces, or
    // a -1 further on leaves it false, but still gives the single rectangle over the whole map
    // below.
    m_updateAll = !provinces.empty() && provinces.front() == -1;
    const bool wholeMap = provinces.empty() || provinces.size() > 100 ||
                          std::find(provinces.begin(), provinces.end(), -1) != provinces.end();
    if (wholeMap) {
        m_updateRects.push_back({1, 1, m_map->GetWidth() - 2, m_map->GetHeight() - 2});
    } else {
        for (int32_t id : provinces) {
            const CProvinceTemplate* province = m_map->GetProvinceTemplate(id);
            if (!province) continue;
            const SRect& box = province->GetBoundingBox();
            // The box grows by 2 pixels on each side and is then kept one pixel inside the map. On
            // a map 1000 wide, a box from 0 with width 50 becomes x 1, width 51, and one from 960
            // with width 40 becomes x 958, width 41.
            int32_t left = box.x - 2;
            int32_t top = box.y - 2;
            int32_t right = box.x + box.width + 2;
            int32_t bottom = box.y + box.height + 2;
            left = std::max(left, 1);
            top = std::max(top, 1);
            right = std::min(right, w1 - 2);
            bottom = std::min(bottom, h1 - 2);
            m_updateRects.push_back({left, top, right - left, bottom - top});
        }
    }

    if ((bits & 0x7) != 0 && m_borders) m_borders->UpdateBorders(bits, m_updateRects, m_updateAll);

    // The tree slots of the blocks any changed province's rectangle meets
    // (every slot for the whole map) are filled again.
    if ((bits & 0xC) != 0 && !m_treePool.empty()) {
        for (const auto& slot : m_treePool) {
            // A negative block marks an empty slot. Those that meet a change are only emptied
            // here, and FillTreePool then fills them in one go.
            if (slot->block < 0) continue;
            const SRect box = GetBlockRect(slot->block);
            bool meets = m_updateAll;
            for (const SRect& rect : m_updateRects)
                meets = meets || (rect.x < box.x + box.width && box.x < rect.x + rect.width &&
                                  rect.y < box.y + box.height && box.y < rect.y + rect.height);
            if (meets) slot->block = -1;
        }
        FillTreePool();
    }

    // The played country and the discovery switch as the game's view of
    // its state tells them (no country when nothing is played).
    const int32_t player = GetPlayerCountryIndex();
    const bool discovery = IsDiscoveryOn();
    if ((bits & 0x6) != 0 && player > 0) {
        for (size_t id = 1; id < m_entries.size(); ++id) {
            CProvinceMapEntry* entry = m_entries[id];
            if (!entry || !entry->GetTemplate()) continue;
            const CProvince* province = m_map->GetMapProvince(static_cast<int32_t>(id));
            // Undiscovered comes before fog, so a province that is both gets 2. With discovery
            // switched off, only fog counts. UpdateVisibleBlocks turns these states into the codes
            // for the objects.
            int32_t mapState = 0;
            if (province && discovery && !province->IsDiscoveredBy(player)) mapState = 2;
            else if (province && province->IsUnderFogOfWar()) mapState = 1;
            entry->GetTemplate()->SetMapState(mapState);
        }
    }
    // The names of provinces the player's country has not discovered stay hidden.
    if ((bits & 0x4) != 0 && player > 0) {
        for (SMapBlock& block : m_blocks)
            for (auto& text : block.names) {
                const CProvince* province = m_map->GetMapProvince(text->provinceId);
                // With discovery on, a name whose province doesn't exist on the map stays hidden
                // as well.
                text->shown = !discovery || (province && province->IsDiscoveredBy(player));
            }
    }
}

// Tries the objects first and the flat ground second. The ground flag is only ever set to true
// here, so the caller has to clear it beforehand. Null with the flag still false means that
// nothing was found, for instance a point beyond the map.
CProvinceMapEntry* CProvinceManager::PickProvince(const SPoint& point, CRenderView& view, bool& ground) {
    if (!m_camera) return nullptr;
    for (int32_t index : m_visibleBlocks) {
        for (CProvinceMapEntry* entry : m_blocks[static_cast<size_t>(index)].provinces) {
            if (!entry || !entry->GetProvinceObject()) continue;
            // The first object hit wins, in the order of the blocks and their provinces.
            if (m_graphics->RayHitTest(*entry->GetProvinceObject(), point.x, point.y, view) > 0.0f) return entry;
        }
    }

    // The ground at sea level, under the same ray the objects were tested with.
    const SViewport& viewport = view.GetViewport();
    // Both scales are divisors below, as are the viewport's sizes, so a zero ends the search.
    const SMatrix& projection = view.GetCamera().GetProjectionMatrix();
    if (viewport.width <= 0 || viewport.height <= 0 || projection.m[0][0] == 0.0f || projection.m[1][1] == 0.0f)
        return nullptr;
    // Turns the pixel into a direction in the camera's space at depth 1. In a viewport 800 wide,
    // pixel 400 gives 0 and pixel 800 gives 1 divided by the projection's x scale; y is negated
    // because it counts downwards on the screen.
    const float nx = (2.0f * static_cast<float>(point.x - viewport.x) / static_cast<float>(viewport.width) - 1.0f) /
                     projection.m[0][0];
    const float ny = -(2.0f * static_cast<float>(point.y - viewport.y) / static_cast<float>(viewport.height) - 1.0f) /
                     projection.m[1][1];
    SMatrix inverseView;
    if (!Inverse(view.GetCamera().GetViewMatrix(), inverseView)) return nullptr;
    const SVector3 nearPoint = inverseView.GetTranslation();
    const SVector3 direction = TransformNormal({nx, ny, 1.0f}, inverseView);
    // A level ray never meets the ground and would divide by zero.
    if (direction.y == 0.0f) return nullptr;
    // The distance along the ray at which its height becomes 0: from height 110 with a slope of
    // -0.5, t is 220.
    const float t = -nearPoint.y / direction.y;
    const float gx = nearPoint.x + direction.x * t;
    const float gz = nearPoint.z + direction.z * t;
    // Checked before the casts below, since converting a float beyond the integer's range is
    // undefined.
    if (!std::isfinite(gx) || !std::isfinite(gz) || std::fabs(gx) > 1e8f || std::fabs(gz) > 1e8f) return nullptr;

    float cameraX = 0.0f;
    float cameraY = 0.0f;
    m_camera->GetPosition(cameraX, cameraY);
    const int32_t mapWidth = m_map->GetWidth();
    // The ray was traced with the camera's map point as origin, so that point is added back. On a
    // map 1000 wide, the camera at 990 and a hit 30 to the east give 1020, which wraps to 20. It
    // wraps once at most; a point still outside is refused below, as is any y beyond the map.
    int32_t px = static_cast<int32_t>(cameraX + gx);
    const int32_t py = static_cast<int32_t>(cameraY + gz);
    if (px < 0) px += mapWidth;
    if (px >= mapWidth) px -= mapWidth;
    if (py < 0 || py >= m_map->GetHeight() || px < 0 || px >= mapWidth) return nullptr;
    const CTerrain* terrain = m_map->GetTerrainAt(px, py);
    // A pixel without terrain, or whose terrain has 255 as its first colour, is reported as ground
    // and never as a province.
    if (!terrain || (!terrain->GetColors().empty() && terrain->GetColors().front() == 255)) {
        ground = true;
        return nullptr;
    }
    const CProvinceTemplate* province = m_map->GetProvinceTemplateAt(px, py);
    if (!province) return nullptr;
    const int32_t id = province->GetId();
    // The entries are indexed by province id. A slot may be empty, so the result can still be null
    // here.
    if (id >= 0 && id < static_cast<int32_t>(m_entries.size())) return m_entries[static_cast<size_t>(id)];
    return nullptr;
}
