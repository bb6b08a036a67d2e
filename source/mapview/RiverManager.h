#pragma once
// The map's rivers: each traced from its source through the river bitmap,
// smoothed by a cardinal spline into a ribbon just above the ground, kept in
// one static strip per river and drawn with the river effect where its box
// meets the view. Everything is built once; the strips are managed, so a
// lost device costs nothing. The ribbon's jitter comes from the manager's
// own generator seeded with 42, one draw per sample in river order: the same
// map gives the same ribbons on every run.
#include <cstdint>
#include <memory>
#include <vector>

#include "data/Random.h"
#include "graphics/GeometryBuffer.h"
#include "map/MapTypes.h"
#include "map/RiverTrace.h"

class CGraphics;
class CMap;
class CMapCamera;
class CProvinceManager;
class CRenderView;
class CShaderEffect;

class CRiverManager {
public:
    // Position, then the two pairs of texture coordinates: 28 bytes.
    struct SVertex {
        float x, y, z;
        float u0, v0;
        float u1, v1;
    };
    static constexpr uint32_t kVertexFormat = 0x002 | 0x200;  // position, two pairs
    static constexpr int32_t kSamplesPerSegment = 7;

    // The block layout is that of the other map managers and not used.
    CRiverManager(CProvinceManager& manager, CGraphics& graphics, int32_t blockWidth, int32_t blockHeight,
                  int32_t blocksAcross, int32_t blocksDown);
    ~CRiverManager();
    CRiverManager(const CRiverManager&) = delete;
    CRiverManager& operator=(const CRiverManager&) = delete;

    // time: the system clock's seconds.
    void Render(CMapCamera& camera, CRenderView& view, float time);

    // The ribbon of one traced river (no vertices for a single point), and
    // its box {x, y, width, height} in map pixels.
    std::vector<SVertex> BuildRiverGeometry(const std::vector<SRiverPoint>& river, SRect& box);

    const std::vector<std::unique_ptr<CGeometryBuffer>>& GetVertexBuffers() const { return m_buffers; }
    const std::vector<SRect>& GetBoundingBoxes() const { return m_boxes; }
    // The traced points of each river, kept for the demo's probe.
    const std::vector<std::vector<SRiverPoint>>& GetRivers() const { return m_rivers; }
    int32_t GetLastDrawnCount() const { return m_lastDrawn; }
    int32_t GetTexture(int32_t index) const { return m_textures[index]; }

private:
    void TraceRivers();

    CProvinceManager* m_manager;
    CGraphics* m_graphics;
    CMap* m_map;
    std::vector<std::vector<SRiverPoint>> m_rivers;
    std::vector<std::unique_ptr<CGeometryBuffer>> m_buffers;
    std::vector<SRect> m_boxes;
    CRandomGenerator m_random;
    CShaderEffect* m_effect = nullptr;
    // river_body, river_movement, colormap_water.
    int32_t m_textures[3] = {-1, -1, -1};
    int32_t m_lastDrawn = 0;
};
