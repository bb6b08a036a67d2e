// Province names on the map: a record per province of each block, a pool of
// 300 glyph slots handed out one a frame as blocks come into view, each name
// fading in over one and a half seconds, drawn flat on the ground with the
// map names' font; renames and moves from the holder.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "graphics/BitmapFont.h"
#include "graphics/GraphicsDevice.h"
#include "graphics/TextureHandler.h"
#include "map/ProvinceTemplate.h"
#include "mapview/ProvinceManager.h"
#include "mapview/ProvinceMapEntry.h"

namespace {

constexpr int32_t kNameVertexStride = 20;
constexpr uint32_t kNameVertexFormat = 0x102;  // position, one pair of coordinates
// Alpha gained a second: full after 1.5 s.
constexpr float kNameFadeRate = 170.0f;

}  // namespace

// A fade compares two readings of this time, so changing the clock while names are fading makes
// them jump.
double CProvinceManager::NameTime() const { return m_nameClock ? m_nameClock() : GetSeconds(); }

void CProvinceManager::CreateProvinceTexts() {
    // The records come first, because the buffer step walks them to give each its glyph buffer.
    CreateProvinceTextRecords();
    CreateNameTextBuffers();
}

// Rebuilds each block's records from its provinces, skipping empty entries and entries without a
// template. The slots keep plain pointers to the old records, so CreateNameTextBuffers has to
// follow and reset them.
void CProvinceManager::CreateProvinceTextRecords() {
    for (size_t b = 0; b < m_blocks.size(); ++b) {
        SMapBlock& block = m_blocks[b];
        block.names.clear();
        const SVector2 centre = GetBlockCentre(static_cast<int32_t>(b));
        const float cx = centre.x, cy = centre.y;
        for (CProvinceMapEntry* entry : block.provinces) {
            const CProvinceTemplate* province = entry ? entry->GetTemplate() : nullptr;
            if (!province) continue;
            auto text = std::make_unique<SMapBlock::SNameText>();
            text->name = province->GetName();
            text->provinceId = province->GetId();
            const SFloatPoint& at = province->GetTextPosition();
            // Stored relative to the block's centre, because DrawNameTexts draws with the block's
            // world matrix; the height is still sampled at the absolute map point. With a centre
            // of (125, 75), a name at (130, 70) is stored as x = 5, z = -5.
            text->position = {at.x - cx, GetHeight(at.x, at.y), at.y - cy};
            text->rotation = province->GetTextRotation();
            text->scale = province->GetTextScale();
            block.names.push_back(std::move(text));
        }
    }
}

void CProvinceManager::CreateNameTextBuffers() {
    // Slots and records point at each other, so both sides are reset together. The new buffers
    // hold no glyphs yet; UpdateNameTexts writes them as each name takes a slot again.
    for (SNameSlot& slot : m_nameSlots) slot = SNameSlot{};
    CGraphicsDevice& device = m_graphics->GetDevice();
    for (SMapBlock& block : m_blocks)
        for (auto& text : block.names) {
            text->slot = -1;
            text->glyphs.CreateVertices(device, kNameVertices, kNameVertexStride, kNameVertexFormat, true, true);
        }
}

void CProvinceManager::ReleaseNameTextBuffers() {
    for (SNameSlot& slot : m_nameSlots) {
        // Alpha and start may stay stale here, since UpdateNameTexts sets both when it hands the
        // slot out.
        slot.inUse = false;
        slot.text = nullptr;
    }
    for (SMapBlock& block : m_blocks)
        for (auto& text : block.names) {
            text->glyphs.Clear();
            text->slot = -1;
        }
}

// Cuts the link on both sides, so the slot can be handed out again and the record counts as
// waiting. A record without a slot (-1) passes through unchanged.
void CProvinceManager::FreeNameSlot(SMapBlock::SNameText& text) {
    if (text.slot >= 0 && text.slot < kNameSlots) {
        m_nameSlots[static_cast<size_t>(text.slot)].inUse = false;
        m_nameSlots[static_cast<size_t>(text.slot)].text = nullptr;
    }
    text.slot = -1;
}

void CProvinceManager::WriteNameGlyphs(SMapBlock::SNameText& text) {
    uint8_t* bytes = text.glyphs.LockVertices();
    if (!bytes) return;
    const size_t room = static_cast<size_t>(kNameVertices) * kNameVertexStride;
    // Clears all 300 vertices, so no glyphs of an earlier, longer name remain; the unused ones
    // coincide at one point and form triangles without area.
    std::memset(bytes, 0, room);
    // A longer name than the buffer holds is cut to its first 49 characters.
    std::string name = text.name;
    // A name of exactly 50 characters stays whole and, at six vertices each, fills the 300; one of
    // 51 drops to 49.
    if (static_cast<int32_t>(name.size()) > kNameLongest) name.resize(kNameLongest - 1);
    // Without a bitmap font the buffer stays zeroed, and the name takes its slot but shows
    // nothing.
    if (const auto* font = dynamic_cast<const CBitmapFont*>(m_nameFont)) {
        // The reading direction and the glyphs' up are unit vectors at right angles in the ground
        // plane. Rotation 0 gives direction (1, 0, 0) and up (0, 0, 1); a quarter turn gives (0,
        // 0, 1) and (-1, 0, 0).
        const SVector3 direction{std::cos(text.rotation), 0.0f, std::sin(text.rotation)};
        const SVector3 up{-std::sin(text.rotation), 0.0f, std::cos(text.rotation)};
        std::vector<SPlainTextVertex> vertices;
        font->BuildTextMesh(vertices, name, text.position, up, direction, text.scale * 0.5f);
        // Bounds the copy by vertex count; it fits the locked memory only while SPlainTextVertex
        // is no larger than kNameVertexStride.
        const size_t count = std::min(vertices.size(), static_cast<size_t>(kNameVertices));
        std::memcpy(bytes, vertices.data(), count * sizeof(SPlainTextVertex));
    }
    text.glyphs.UnlockVertices();
}

// Advances the running fades first, then hands out at most one slot, so a name given a slot in
// this call begins to fade in the next one.
void CProvinceManager::UpdateNameTexts() {
    const double now = NameTime();
    for (SNameSlot& slot : m_nameSlots) {
        if (!slot.inUse || slot.alpha >= 255) continue;
        // A slot started at 10.0 s stands at 0.75 * 170 = 127.5, cut to 127, at 10.75 s, and
        // reaches 255 at 11.5 s. The clamp also holds it at 0 if the clock reads earlier than the
        // start.
        const double faded = (now - static_cast<double>(slot.start)) * kNameFadeRate;
        slot.alpha = static_cast<int32_t>(std::clamp(faded, 0.0, 255.0));
    }
    for (int32_t index : m_visibleBlocks) {
        for (auto& text : m_blocks[static_cast<size_t>(index)].names) {
            if (text->slot != -1 || !text->shown) continue;
            const auto free = std::find_if(m_nameSlots.begin(), m_nameSlots.end(),
                                           [](const SNameSlot& slot) { return !slot.inUse; });
            // With the pool full nothing changes, and a pending m_nameInstant waits for the next
            // slot handed out.
            if (free == m_nameSlots.end()) return;
            text->slot = static_cast<int32_t>(free - m_nameSlots.begin());
            free->inUse = true;
            free->alpha = m_nameInstant ? 255 : 0;
            // The flag serves a single handout, whichever record receives it; the names after it
            // fade in as usual.
            m_nameInstant = false;
            free->start = static_cast<float>(now);
            free->text = text.get();
            WriteNameGlyphs(*text);
            // Ending here spreads the glyph writing over frames: ten waiting names need ten calls.
            return;
        }
    }
}

// Draws the names of visible blocks as blended textured quads with depth testing and writing off,
// so the ground never hides them. The fade reaches the pixels through the texture factor, whose
// alpha multiplies the font texture's.
void CProvinceManager::DrawNameTexts() {
    const auto* font = dynamic_cast<const CBitmapFont*>(m_nameFont);
    CGraphicsDevice& device = m_graphics->GetDevice();
    device.SetSamplerState(0, SAMP_MINFILTER, FILTER_LINEAR);
    device.SetSamplerState(0, SAMP_MAGFILTER, FILTER_LINEAR);
    device.SetRenderState(RS_LIGHTING, 0);
    device.SetRenderState(RS_ALPHABLENDENABLE, 1);
    device.SetRenderState(RS_SRCBLEND, BLEND_SRCALPHA);
    device.SetRenderState(RS_DESTBLEND, BLEND_INVSRCALPHA);
    device.SetRenderState(RS_ZWRITEENABLE, 0);
    device.SetRenderState(RS_ZENABLE, 0);
    device.SetTextureStageState(0, TSS_COLOROP, TOP_MODULATE);
    device.SetTextureStageState(0, TSS_COLORARG1, TA_TEXTURE);
    device.SetTextureStageState(0, TSS_COLORARG2, TA_TFACTOR);
    device.SetTextureStageState(0, TSS_ALPHAOP, TOP_MODULATE);
    device.SetTextureStageState(0, TSS_ALPHAARG1, TA_TEXTURE);
    device.SetTextureStageState(0, TSS_ALPHAARG2, TA_TFACTOR);
    device.SetTextureStageState(1, TSS_COLOROP, TOP_DISABLE);
    device.SetTextureStageState(1, TSS_ALPHAOP, TOP_DISABLE);
    device.SetTexture(0, font ? m_graphics->GetTextureHandler().GetTexture(font->GetTextureHandle()) : nullptr);
    device.SetVertexFormat(kNameVertexFormat);
    for (int32_t index : m_visibleBlocks) {
        const SMapBlock& block = m_blocks[static_cast<size_t>(index)];
        for (const auto& text : block.names) {
            // The slot check has to come before the lookup, since -1 would become a huge index.
            if (!text->shown || text->slot < 0) continue;
            const SNameSlot& slot = m_nameSlots[static_cast<size_t>(text->slot)];
            if (slot.alpha == 0) continue;
            device.SetTransform(TRANSFORM_WORLD, block.world);
            const uint32_t factor = device.GetRenderState(RS_TEXTUREFACTOR);
            // White colour bits leave the font texture's colour unchanged, and the top byte
            // carries the fade: alpha 127 gives 0x7FFFFFFF.
            device.SetRenderState(RS_TEXTUREFACTOR, (static_cast<uint32_t>(slot.alpha) << 24) | 0xFFFFFFu);
            text->glyphs.Draw(device);
            // Puts the previous factor back after each name, so later drawing doesn't inherit the
            // fade.
            device.SetRenderState(RS_TEXTUREFACTOR, factor);
        }
    }
    // Only the stage arguments go back to the current colour; the lighting, blend and depth states
    // stay as set above, so later drawing must set its own.
    device.SetTextureStageState(0, TSS_COLORARG2, TA_CURRENT);
    device.SetTextureStageState(0, TSS_ALPHAARG2, TA_CURRENT);
    device.SetTextureStageState(0, TSS_ALPHAOP, TOP_MODULATE);
}

void CProvinceManager::SetProvinceName(int32_t provinceId, const std::string& name) {
    for (SMapBlock& block : m_blocks)
        for (auto& text : block.names)
            if (text->provinceId == provinceId) {
                text->name = name;
                return;
            }
}

void CProvinceManager::MoveProvinceName(int32_t provinceId, const SVector2& position, float rotation, float scale) {
    m_nameInstant = true;
    for (size_t b = 0; b < m_blocks.size(); ++b) {
        const SVector2 centre = GetBlockCentre(static_cast<int32_t>(b));
        const float cx = centre.x, cy = centre.y;
        for (auto& text : m_blocks[b].names) {
            if (text->provinceId != provinceId || text->slot < 0) continue;
            // The position is baked into the glyph vertices, so changing the record alone would
            // move nothing. Giving up the slot makes UpdateNameTexts write the glyphs anew.
            FreeNameSlot(*text);
            // Relative to the block that owns the record, even when the new point lies in another
            // block.
            text->position = {position.x - cx, GetHeight(position.x, position.y), position.y - cy};
            text->rotation = rotation;
            text->scale = scale;
        }
    }
}
