/*
 * Draws the shoreline as small textured quads, kept in lists by map block. Segments are added
 * first, since creating the buffers sizes them by the longest list. UpdateSlots then writes the
 * visible blocks into a fixed set of vertex buffers, the slots, and Render draws the filled slots
 * with one index buffer shared by them all. A lost or reset device only empties the slots; the
 * lists stay, and the next UpdateSlots fills the slots again from them.
 */
#include "mapview/BeachManager.h"

#include <algorithm>
#include <cstring>

#include "graphics/Camera.h"
#include "graphics/Effect.h"
#include "graphics/GraphicsDevice.h"
#include "graphics/RenderView.h"
#include "graphics/TextureHandler.h"
#include "mapview/BorderManager.h"
#include "mapview/ProvinceManager.h"

namespace {

// Some pieces repeat a corner, which folds one of the quad's two triangles to nothing. A triangle
// thus still takes four vertices, and the shared indices fit every piece.
struct SPiece {
    int32_t mapping;
    float corners[4][2];
};

// By segment code: the mapping and the four corners (x, z) about the pixel.
const SPiece kPieces[52] = {
    {0, {{-0.5f, 0}, {-0.5f, 1}, {0.5f, 1}, {0.5f, 0}}},
    {0, {{0, 0}, {-0.5f, 1}, {0.5f, 1}, {0, 0}}},
    {5, {{-0.5f, 0}, {0, 0.5f}, {0, 0.5f}, {0.5f, 0}}},
    {1, {{-0.5f, 0}, {0.5f, 0}, {0.5f, 1}, {0.5f, 1}}},
    {1, {{-0.5f, 0}, {0.5f, 0}, {-0.5f, 1}, {-0.5f, 1}}},
    {2, {{0.5f, 0}, {0.5f, 0}, {-0.5f, 1}, {0.5f, 1}}},
    {2, {{-0.5f, 0}, {-0.5f, 0}, {-0.5f, 1}, {0.5f, 1}}},
    {0, {{-0.5f, 0}, {-0.5f, -1}, {0.5f, -1}, {0.5f, 0}}},
    {0, {{0, 0}, {-0.5f, -1}, {0.5f, -1}, {0, 0}}},
    {5, {{-0.5f, 0}, {0, -0.5f}, {0, -0.5f}, {0.5f, 0}}},
    {1, {{-0.5f, 0}, {0.5f, 0}, {0.5f, -1}, {0.5f, -1}}},
    {1, {{-0.5f, 0}, {0.5f, 0}, {-0.5f, -1}, {-0.5f, -1}}},
    {2, {{0.5f, 0}, {0.5f, 0}, {-0.5f, -1}, {0.5f, -1}}},
    {2, {{-0.5f, 0}, {-0.5f, 0}, {-0.5f, -1}, {0.5f, -1}}},
    {0, {{0, 0.5f}, {-1, 0.5f}, {-1, -0.5f}, {0, -0.5f}}},
    {0, {{0, 0}, {-0.5f, -0.5f}, {-0.5f, 0.5f}, {0, 0}}},
    {5, {{0, 0.5f}, {-0.5f, 0}, {-0.5f, 0}, {0, -0.5f}}},
    {1, {{0, 0.5f}, {0, -0.5f}, {-1, -0.5f}, {-1, -0.5f}}},
    {1, {{0, 0.5f}, {0, -0.5f}, {-1, 0.5f}, {-1, 0.5f}}},
    {2, {{0, -0.5f}, {0, -0.5f}, {-1, -0.5f}, {-1, 0.5f}}},
    {2, {{0, 0.5f}, {0, 0.5f}, {-1, -0.5f}, {-1, 0.5f}}},
    {0, {{0, 0.5f}, {1, 0.5f}, {1, -0.5f}, {0, -0.5f}}},
    {0, {{0, 0}, {0.5f, -0.5f}, {0.5f, 0.5f}, {0, 0}}},
    {5, {{0, 0.5f}, {0.5f, 0}, {0.5f, 0}, {0, -0.5f}}},
    {1, {{0, 0.5f}, {0, -0.5f}, {1, -0.5f}, {1, -0.5f}}},
    {1, {{0, 0.5f}, {0, -0.5f}, {1, 0.5f}, {1, 0.5f}}},
    {2, {{0, -0.5f}, {0, -0.5f}, {1, 0.5f}, {1, -0.5f}}},
    {2, {{0, 0.5f}, {0, 0.5f}, {1, 0.5f}, {1, -0.5f}}},
    {0, {{-0.5f, 0}, {-1.5f, 1}, {-1, 1.5f}, {0, 0.5f}}},
    {10, {{0, 0.5f}, {-0.5f, 1}, {-1, 1}, {-0.25f, 0.25f}}},
    {11, {{0, 0.5f}, {-1, 1.5f}, {-1, 1}, {-0.25f, 0.25f}}},
    {12, {{-0.5f, 0}, {-1, 0.5f}, {-1, 1}, {-0.25f, 0.25f}}},
    {13, {{-0.5f, 0}, {-1.5f, 1}, {-1, 1}, {-0.25f, 0.25f}}},
    {0, {{0, -0.5f}, {-1, 0.5f}, {-0.5f, 1}, {0.5f, 0}}},
    {0, {{0, 0.5f}, {1, 1.5f}, {1.5f, 1}, {0.5f, 0}}},
    {10, {{0, 0.5f}, {0.5f, 1}, {1, 1}, {0.25f, 0.25f}}},
    {11, {{0, 0.5f}, {1, 1.5f}, {1, 1}, {0.25f, 0.25f}}},
    {12, {{0.5f, 0}, {1, 0.5f}, {1, 1}, {0.25f, 0.25f}}},
    {13, {{0.5f, 0}, {1.5f, 1}, {1, 1}, {0.25f, 0.25f}}},
    {0, {{-0.5f, 0}, {0.5f, 1}, {1, 0.5f}, {0, -0.5f}}},
    {0, {{0, -0.5f}, {-1, -1.5f}, {-1.5f, -1}, {-0.5f, 0}}},
    {10, {{-0.5f, 0}, {-1, -0.5f}, {-1, -1}, {-0.25f, -0.25f}}},
    {11, {{-0.5f, 0}, {-1.5f, -1}, {-1, -1}, {-0.25f, -0.25f}}},
    {12, {{0, -0.5f}, {-0.5f, -1}, {-1, -1}, {-0.25f, -0.25f}}},
    {13, {{0, -0.5f}, {-1, -1.5f}, {-1, -1}, {-0.25f, -0.25f}}},
    {0, {{0.5f, 0}, {-0.5f, -1}, {-1, -0.5f}, {0, 0.5f}}},
    {0, {{0.5f, 0}, {1.5f, -1}, {1, -1.5f}, {0, -0.5f}}},
    {10, {{0.5f, 0}, {1, -0.5f}, {1, -1}, {0.25f, -0.25f}}},
    {11, {{0.5f, 0}, {1.5f, -1}, {1, -1}, {0.25f, -0.25f}}},
    {12, {{0, -0.5f}, {0.5f, -1}, {1, -1}, {0.25f, -0.25f}}},
    {13, {{0, -0.5f}, {1, -1.5f}, {1, -1}, {0.25f, -0.25f}}},
    {0, {{0, 0.5f}, {1, -0.5f}, {0.5f, -1}, {-0.5f, 0}}},
};

// A mapping's texture coordinates for corners 0 .. 3 and which corners the
// displacements move (first by a, second by b; -1 none).
struct SMapping {
    float uv[4][2];
    // Mapping 2 moves two corners by a because its pieces have corners 0 and 1 on the same point:
    // moved apart, they would open the triangle.
    int32_t byA[2];
    int32_t byB;
};

// The corner numbers here refer to the order of the corners in kPieces, so the two tables must be
// changed together.
SMapping MappingOf(int32_t mapping) {
    switch (mapping) {
        case 0: return {{{0, 0}, {0, 1}, {1, 1}, {1, 0}}, {0, -1}, 3};
        case 1: return {{{1, 0}, {0, 0}, {0, 1}, {1, 1}}, {0, -1}, 1};
        case 2: return {{{1, 0}, {0, 0}, {0, 1}, {1, 1}}, {0, 1}, -1};
        case 5: return {{{0, 0}, {0.5f, 0.5f}, {0.5f, 0.5f}, {1, 0}}, {0, -1}, 3};
        case 6: return {{{0, 0}, {0, 0.5f}, {1, 0.5f}, {1, 0}}, {0, -1}, 3};
        case 10: return {{{0, 0}, {0, 0.5f}, {0.5f, 0.75f}, {0.5f, 0}}, {0, -1}, 3};
        case 11: return {{{0, 0}, {0, 1}, {0.5f, 0.75f}, {0.5f, 0}}, {0, -1}, 3};
        case 12: return {{{1, 0}, {1, 0.5f}, {0.5f, 0.75f}, {0.5f, 0}}, {0, -1}, 3};
        case 13: return {{{1, 0}, {1, 1}, {0.5f, 0.75f}, {0.5f, 0}}, {0, -1}, 3};
        default: return {{{0, 0}, {0, 1}, {1, 1}, {1, 0}}, {-1, -1}, -1};
    }
}

}  // namespace

// At least one block across, because WriteSegment divides by that number. No blocks down is
// allowed and leaves no lists, so that segments added are dropped. The lists run row by row.
CBeachManager::CBeachManager(CGraphics& graphics, int32_t blockWidth, int32_t blockHeight, int32_t blocksAcross,
                             int32_t blocksDown)
    : m_graphics(&graphics),
      m_blockWidth(blockWidth),
      m_blockHeight(blockHeight),
      m_blocksAcross(std::max(blocksAcross, 1)),
      m_blocksDown(std::max(blocksDown, 0)) {
    graphics.AddLostDeviceListener(this);
    m_segments.resize(static_cast<size_t>(m_blocksAcross) * static_cast<size_t>(m_blocksDown));
}

// Leaves the device's listeners first, so that no later loss or reset calls a destroyed object. A
// negative handle means that no texture was loaded.
CBeachManager::~CBeachManager() {
    m_graphics->RemoveLostDeviceListener(this);
    CTextureHandler& textures = m_graphics->GetTextureHandler();
    if (m_shore >= 0) textures.ReleaseTexture(m_shore);
    if (m_shoreAlpha >= 0) textures.ReleaseTexture(m_shoreAlpha);
}

// A block outside the map is ignored. A segment added to a block that already sits in a slot shows
// only once that slot is filled anew.
void CBeachManager::AddSegment(int32_t block, const SBeachSegment& segment) {
    if (block < 0 || block >= static_cast<int32_t>(m_segments.size())) return;
    m_segments[static_cast<size_t>(block)].push_back(segment);
}

// An unknown block gets a shared empty list, so the returned reference is valid for any number.
const std::vector<SBeachSegment>& CBeachManager::GetSegments(int32_t block) const {
    static const std::vector<SBeachSegment> none;
    return block >= 0 && block < static_cast<int32_t>(m_segments.size()) ? m_segments[static_cast<size_t>(block)] : none;
}

void CBeachManager::Create(const CProvinceManager& manager) {
    // Sizes the slots by the segments added so far, so they must be in place by now.
    CreateBuffers();
    CTextureHandler& textures = m_graphics->GetTextureHandler();
    m_shore = textures.LoadTexture(manager.ResolveGfxFile("test/shore.tga"), true);
    m_shoreAlpha = textures.LoadTexture(manager.ResolveGfxFile("test/shore_alpha.tga"), true);
    CEffectHandler& effects = m_graphics->GetEffectHandler();
    effects.FindEffect(manager.ResolveGfxFile("FX/beach.fx"), "BeachShader", m_graphics->GetDevice());
    // Render draws nothing while this is null.
    m_effect = effects.GetEffectByName("BeachShader");
}

void CBeachManager::CreateBuffers() {
    // A block of more segments than 600 would write past a slot's room: the
    // slots and the shared indices take the largest block.
    for (const auto& list : m_segments) m_slotSegments = std::max(m_slotSegments, static_cast<int32_t>(list.size()));
    m_buffers.clear();
    for (int32_t i = 0; i < kSlots; ++i) m_buffers.push_back(std::make_unique<CGeometryBuffer>(false, false));
    // Makes the vertex storage, so it has to follow both the sizing and the making of the buffers
    // above.
    OnResetDevice();
    CGraphicsDevice& device = m_graphics->GetDevice();
    // Each segment has four vertices, and 16-bit indices reach 65535. So 16383 segments (65532
    // vertices) still fit, while 16384 (65536) need wide indices.
    const bool wide = m_slotSegments * 4 > 65535;
    if (m_indices.CreateIndices(device, m_slotSegments * 6, !wide)) {
        // One body for both index widths; the cast below takes its type from the pointer passed
        // in.
        auto fill = [&](auto* out) {
            for (int32_t q = 0; q < m_slotSegments; ++q) {
                const uint32_t b = static_cast<uint32_t>(4 * q);
                // Two triangles around the quad: segment 2 starts at vertex 8 and gives 8, 9, 10
                // and 10, 11, 8.
                const uint32_t quad[6] = {b, b + 1, b + 2, b + 2, b + 3, b};
                for (int32_t k = 0; k < 6; ++k) out[q * 6 + k] = static_cast<std::remove_pointer_t<decltype(out)>>(quad[k]);
            }
        };
        if (wide) {
            if (uint32_t* out = m_indices.LockWideIndices()) {
                fill(out);
                m_indices.UnlockIndices();
            }
        } else if (uint16_t* out = m_indices.LockIndices()) {
            fill(out);
            m_indices.UnlockIndices();
        }
    }
}

void CBeachManager::CreateSlotBuffers() {
    CGraphicsDevice& device = m_graphics->GetDevice();
    // Twenty bytes are the five floats WriteSegment stores, three of position and two of texture.
    // The format has to match the one Render sets.
    for (auto& buffer : m_buffers) buffer->CreateVertices(device, 4 * m_slotSegments, 20, 0x002 | 0x100, true, true);
}

// Forgets the blocks as well as the buffers, or UpdateSlots would take them for still written.
void CBeachManager::OnLostDevice() {
    for (SSlot& slot : m_slots) slot.block = -1;
    for (auto& buffer : m_buffers) buffer->ReleaseBuffers();
}

// The new buffers hold no segments yet, so every slot is marked empty and gets written again when
// its turn comes. CreateBuffers uses this too for the first set.
void CBeachManager::OnResetDevice() {
    for (SSlot& slot : m_slots) slot.block = -1;
    CreateSlotBuffers();
}

// Positions are stored relative to the middle of the block, and the block's world matrix puts them
// in place when drawn. With 5 blocks of width 64 across, block 7 is column 2, row 1, and its
// middle lies at x = 2 * 64 + 32 = 160; a segment at x = 170 is stored at 10 plus its corner's
// offset.
void CBeachManager::WriteSegment(const SBeachSegment& segment, int32_t block, SVertex out[4]) const {
    const int32_t column = block % m_blocksAcross;
    const int32_t row = block / m_blocksAcross;
    const float bx = static_cast<float>(column * m_blockWidth + m_blockWidth / 2);
    const float by = static_cast<float>(row * m_blockHeight + m_blockHeight / 2);
    // A code outside the table is drawn as its first or last piece.
    const SPiece& piece = kPieces[std::clamp(segment.code, 0, 51)];
    const SMapping mapping = MappingOf(piece.mapping);
    for (int32_t k = 0; k < 4; ++k) {
        float cx = piece.corners[k][0];
        float cz = piece.corners[k][1];
        // The -1 of an unused entry matches no corner, as k runs from 0 to 3.
        if (k == mapping.byA[0] || k == mapping.byA[1]) {
            cx += segment.ax;
            cz += segment.ay;
        } else if (k == mapping.byB) {
            cx += segment.bx;
            cz += segment.by;
        }
        out[k] = {static_cast<float>(segment.x) - bx + cx, kBeachHeight, static_cast<float>(segment.y) - by + cz,
                  mapping.uv[k][0], mapping.uv[k][1]};
    }
}

// Blocks that stay visible keep their slots and are not written again. Empty slots are handed out
// first, then those whose block has gone out of view, so a hidden block stays ready for its return
// as long as there is room.
void CBeachManager::UpdateSlots(const std::vector<int32_t>& visibleBlocks) {
    std::vector<SSlot*> free;
    for (SSlot& slot : m_slots)
        if (slot.block < 0) free.push_back(&slot);
    for (SSlot& slot : m_slots)
        if (slot.block >= 0 && std::find(visibleBlocks.begin(), visibleBlocks.end(), slot.block) == visibleBlocks.end())
            free.push_back(&slot);
    size_t next = 0;
    for (int32_t block : visibleBlocks) {
        // With no slot left, the remaining blocks go without a shore until a later call finds one
        // free.
        if (next >= free.size()) break;
        const std::vector<SBeachSegment>& segments = GetSegments(block);
        if (segments.empty()) continue;
        // Also catches a block listed twice, since its first turn has already taken a slot.
        if (std::any_of(m_slots.begin(), m_slots.end(), [block](const SSlot& slot) { return slot.block == block; }))
            continue;
        SSlot& slot = *free[next++];
        slot.block = block;
        slot.vertexCount = 4 * static_cast<int32_t>(segments.size());
        // Slot and buffer share their index; Render relies on the same pairing.
        CGeometryBuffer& buffer = *m_buffers[static_cast<size_t>(&slot - m_slots.data())];
        auto* out = reinterpret_cast<SVertex*>(buffer.LockVertices());
        if (!out) continue;
        // Stops at the room of the buffer, in case the list has grown since the buffers were
        // sized.
        for (size_t s = 0; s < segments.size() && static_cast<int32_t>(s) < m_slotSegments; ++s)
            WriteSegment(segments[s], block, out + 4 * s);
        buffer.UnlockVertices();
    }
}

void CBeachManager::Render(const CProvinceManager& manager, const CRenderView& view) {
    // Reset before the early return, so the count is zero when there is no effect to draw with.
    m_lastDrawn = 0;
    if (!m_effect) return;
    CGraphicsDevice& device = m_graphics->GetDevice();
    CTextureHandler& textures = m_graphics->GetTextureHandler();
    m_effect->SetTechnique("BeachShader");
    m_effect->Begin(device);
    m_effect->BeginPass(device, 0);
    m_effect->SetMatrix(device, "ViewMatrix", view.GetCamera().GetViewMatrix());
    m_effect->SetMatrix(device, "ProjectionMatrix", view.GetCamera().GetProjectionMatrix());
    m_effect->SetTexture(device, "tex0", textures.GetTexture(m_shore));
    m_effect->SetTexture(device, "tex1", textures.GetTexture(m_shoreAlpha));
    const CBorderManager* borders = manager.GetBorderManager();
    m_effect->SetTexture(device, "tex3", borders ? borders->GetBorderTexture() : nullptr);
    // The shore moves on the map's own clock, as the water does.
    m_effect->SetFloat(device, "vTime", static_cast<float>(manager.GetSeconds()));
    device.SetVertexFormat(0x002 | 0x100);
    const std::vector<SMapBlock>& blocks = manager.GetBlocks();
    for (size_t i = 0; i < m_slots.size(); ++i) {
        const SSlot& slot = m_slots[i];
        // Skips empty slots and blocks the province manager does not have.
        if (slot.block < 0 || slot.block >= static_cast<int32_t>(blocks.size())) continue;
        const SMapBlock& block = blocks[static_cast<size_t>(slot.block)];
        m_effect->SetMatrix(device, "WorldMatrix", block.world);
        m_effect->SetMatrix(device, "AbsoluteWorldMatrix", block.fixedWorld);
        // The matrices change inside an open pass, so they must be committed before the draw, or
        // the block would be drawn with the values of the one before.
        m_effect->CommitChanges(device);
        // The vertex count may exceed what was written, so it is cut to the same limit as in
        // UpdateSlots. 200 vertices are 50 segments and draw 300 indices.
        const int32_t segments = std::min(slot.vertexCount / 4, m_slotSegments);
        m_buffers[i]->DrawIndexRange(device, 0, segments * 6, m_indices);
        ++m_lastDrawn;
    }
    m_effect->EndPass(device);
    m_effect->End(device);
}
