#pragma once
// Beaches: strips of textured quads along the coasts just above the sea. The
// coast classifier files each beach segment under its block; each frame at
// near zoom the visible blocks without beach vertices take free slots of a
// pool of 16 dynamic buffers, and the slots are drawn with the beach effect.
#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

#include "graphics/GeometryBuffer.h"
#include "graphics/Graphics.h"
#include "mapview/MapBlock.h"

class CProvinceManager;
class CRenderView;
class CShaderEffect;

class CBeachManager : public CLostDeviceInterface {
public:
    static constexpr int32_t kSlots = 16;
    // A slot holds at least this many segments.
    static constexpr int32_t kSlotSegments = 600;
    static constexpr float kBeachHeight = 0.31f;
    struct SVertex {
        float x, y, z, u, v;
    };
    struct SSlot {
        int32_t block = -1;
        int32_t vertexCount = 0;
    };

    CBeachManager(CGraphics& graphics, int32_t blockWidth, int32_t blockHeight, int32_t blocksAcross,
                  int32_t blocksDown);
    ~CBeachManager() override;
    CBeachManager(const CBeachManager&) = delete;
    CBeachManager& operator=(const CBeachManager&) = delete;

    void AddSegment(int32_t block, const SBeachSegment& segment);
    // Once every segment is filed: the slots and the shared indices, sized
    // for the block with the most segments (at least 600), the textures and
    // the effect (files resolved by the province manager's rule).
    void Create(const CProvinceManager& manager);
    // The sizing, the slot buffers and the shared indices alone.
    void CreateBuffers();
    void UpdateSlots(const std::vector<int32_t>& visibleBlocks);
    void Render(const CProvinceManager& manager, const CRenderView& view);
    void OnLostDevice() override;
    void OnResetDevice() override;

    // The four vertices of a segment in its block's frame.
    void WriteSegment(const SBeachSegment& segment, int32_t block, SVertex out[4]) const;
    const std::vector<SBeachSegment>& GetSegments(int32_t block) const;
    const std::vector<SSlot>& GetSlots() const { return m_slots; }
    const CGeometryBuffer& GetSlotBuffer(int32_t slot) const { return *m_buffers[static_cast<size_t>(slot)]; }
    const CGeometryBuffer& GetIndices() const { return m_indices; }
    int32_t GetSlotSegments() const { return m_slotSegments; }
    int32_t GetLastDrawnCount() const { return m_lastDrawn; }

private:
    void CreateSlotBuffers();

    CGraphics* m_graphics;
    int32_t m_blockWidth, m_blockHeight, m_blocksAcross, m_blocksDown;
    std::vector<std::vector<SBeachSegment>> m_segments;
    std::vector<SSlot> m_slots = std::vector<SSlot>(kSlots);
    std::vector<std::unique_ptr<CGeometryBuffer>> m_buffers;
    CGeometryBuffer m_indices{true};
    int32_t m_slotSegments = kSlotSegments;
    int32_t m_shore = -1;
    int32_t m_shoreAlpha = -1;
    CShaderEffect* m_effect = nullptr;
    int32_t m_lastDrawn = 0;
};
