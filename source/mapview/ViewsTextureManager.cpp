/*
 * Turns per-province values into small render targets by drawing one coloured quad for each
 * province id. The colour and winter paths each build an array indexed by id and pass it to
 * DrawTexture, which does the drawing for both. SetEntries has to come first, since both paths
 * take their ids from the kept list, and it draws the colours but not the winter levels. After a
 * device reset the textures are remade at once, while their content waits for the countdown in
 * TickDeviceRebuild, which therefore has to be called every frame.
 */
#include "mapview/ViewsTextureManager.h"

#include <algorithm>

#include "graphics/GraphicsDevice.h"
#include "graphics/Matrix.h"
#include "map/Map.h"
#include "map/Province.h"
#include "mapview/ColourTarget.h"
#include "mapview/ProvinceMapEntry.h"
#include "rules/GameView.h"

namespace {

// A quad's corner: position and its colour (16 bytes).
struct SViewsVertex {
    float x;
    float y;
    float z;
    uint32_t argb;
};

// Describes the layout of SViewsVertex, three floats and then the colour, so the two have to
// change together.
constexpr uint32_t kViewsVertexFormat = FVF_XYZ | FVF_DIFFUSE;
constexpr int32_t kViewsTexels = CViewsTextureManager::kTextureWidth * CViewsTextureManager::kTextureHeight;

// A winter level of 0 .. 3 in all four bytes: 0x00000000, 0x55555555,
// 0xAAAAAAAA, 0xFFFFFFFF.
uint32_t ViewsWinterValue(int32_t level) {
    // 85 is 255 / 3, so level 3 fills the byte. Level 2 gives 170 = 0xAA, which the multiplication
    // copies into each channel; a level of 5 counts as 3.
    const uint32_t byte = static_cast<uint32_t>(std::clamp(level, 0, 3) * 85);
    return byte * 0x01010101u;
}

}  // namespace

CViewsTextureManager::CViewsTextureManager(CGraphics& graphics, CProvinceManager& manager)
    : m_graphics(&graphics), m_manager(&manager) {
    graphics.AddLostDeviceListener(this);
    CreateTextures();
}

CViewsTextureManager::~CViewsTextureManager() {
    // Unregistering comes first, so that no device callback can reach the object while its
    // textures go.
    m_graphics->RemoveLostDeviceListener(this);
    m_first.reset();
    m_second.reset();
    m_winter.reset();
}

void CViewsTextureManager::CreateTextures() {
    CGraphicsDevice& device = m_graphics->GetDevice();
    auto make = [&device] {
        return device.CreateTexture(kTextureWidth, kTextureHeight, 1, USAGE_RENDERTARGET, FORMAT_A8R8G8B8,
                                    POOL_DEFAULT);
    };
    m_first = make();
    m_second = make();
    m_winter = make();
}

// Default-pool textures have to be released before a Direct3D 9 device can be reset. m_entries is
// kept, because the later redraw needs it.
void CViewsTextureManager::OnLostDevice() {
    m_first.reset();
    m_second.reset();
    m_winter.reset();
}

void CViewsTextureManager::OnResetDevice() {
    CreateTextures();
    m_rebuildPending = true;
    // A second reset during the wait starts the count afresh.
    m_rebuildCountdown = kRebuildFrames;
}

void CViewsTextureManager::SetEntries(const std::vector<CProvinceMapEntry*>& entries) {
    m_entries = entries;
    DrawColourTextures();
}

void CViewsTextureManager::DrawColourTextures() {
    for (int32_t index = 0; index < 2; ++index) {
        CDeviceTexture* texture = index == 0 ? m_first.get() : m_second.get();
        if (!texture) continue;
        // Id 0 and ids without an entry keep the value 0, and the array index stays equal to the
        // province id.
        std::vector<uint32_t> colours(m_entries.size(), 0u);
        for (size_t id = 1; id < m_entries.size(); ++id)
            if (const CProvinceMapEntry* entry = m_entries[id]) colours[id] = entry->GetColour(index);
        DrawTexture(*texture, colours, false);
    }
}

void CViewsTextureManager::DrawWinterTexture() {
    if (!m_winter) return;
    std::vector<uint32_t> colours;
    // Outside the played game the texture stays cleared.
    if (IsGameInProgress()) {
        const CMap* map = GetMap();
        colours.assign(m_entries.size(), 0u);
        for (size_t id = 1; id < m_entries.size(); ++id) {
            const CProvinceMapEntry* entry = m_entries[id];
            // The province is looked up by the entry's own id, but its value goes to the entry's
            // place in the list. Without a province the value stays 0, the same as winter level 0.
            const CProvince* province = entry && map ? map->GetMapProvince(entry->GetProvinceId()) : nullptr;
            if (province) colours[id] = ViewsWinterValue(province->GetWinter());
        }
    }
    DrawTexture(*m_winter, colours, true);
}

void CViewsTextureManager::TickDeviceRebuild() {
    if (!m_rebuildPending) return;
    // The count is lowered before the test: from 5 it goes 4, 3, 2, 1, 0, and the fifth call
    // draws.
    if (--m_rebuildCountdown > 0) return;
    m_rebuildPending = false;
    DrawColourTextures();
    DrawWinterTexture();
}

void CViewsTextureManager::DrawTexture(CDeviceTexture& texture, const std::vector<uint32_t>& colours,
                                       bool alphaTest) {
    SColourTargetPass pass;
    pass.target = &texture;
    pass.targetWidth = kTextureWidth;
    pass.targetHeight = kTextureHeight;
    pass.width = static_cast<float>(kTextureWidth);
    pass.height = static_cast<float>(kTextureHeight);
    pass.alphaTestAfter = alphaTest;
    DrawColourTargetPass(m_graphics->GetDevice(), pass, [&colours](CGraphicsDevice& device) {
        // Province i fills texel (i mod 256, i div 256), row 0 at the top:
        // the quad (c, 15 - r) .. (c + 1, 16 - r). Its edges lie on texel
        // edges, so it covers that texel's centre wherever the device puts
        // centres (on integers or at halves) and no other. All quads go in
        // one list.
        std::vector<SViewsVertex> vertices;
        const size_t count = std::min(colours.size(), static_cast<size_t>(kViewsTexels));
        vertices.reserve(count * 6);
        for (size_t id = 1; id < count; ++id) {
            // Id 300 gives column 44 and row 1, so top is 15 and the quad spans (44, 14) to (45,
            // 15).
            const float c = static_cast<float>(id % kTextureWidth);
            const float r = static_cast<float>(id / kTextureWidth);
            const float top = static_cast<float>(kTextureHeight) - r;
            const uint32_t argb = colours[id];
            const SViewsVertex a{c, top - 1.0f, 0.5f, argb};
            const SViewsVertex b{c + 1.0f, top - 1.0f, 0.5f, argb};
            const SViewsVertex d{c + 1.0f, top, 0.5f, argb};
            const SViewsVertex e{c, top, 0.5f, argb};
            vertices.insert(vertices.end(), {a, b, d, a, d, e});
        }
        // With no quads the pass around this callback still runs, which is how the winter texture
        // is handled outside a game.
        if (vertices.empty()) return;
        device.SetVertexFormat(kViewsVertexFormat);
        device.DrawPrimitiveUP(PRIM_TRIANGLELIST, static_cast<int32_t>(vertices.size() / 3), vertices.data(),
                               sizeof(SViewsVertex));
    });
}
