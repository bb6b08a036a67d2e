/*
 * Builds one flat quad when the resources load, empties it at their release, and draws it under
 * the world matrix handed to each call, so the sea provinces can share a single geometry.
 */
#include "mapview/ProvinceTypes.h"

#include <cstring>

#include "graphics/Graphics.h"
#include "graphics/GraphicsDevice.h"

void CProvinceWaterType::LoadResources(CGraphics& graphics) {
    CGraphicsDevice& device = graphics.GetDevice();
    const float h = kQuadHeight, s = kQuadHalfSide;
    const float corners[4][3] = {{-s, h, -s}, {-s, h, s}, {s, h, s}, {s, h, -s}};
    // Twelve bytes a vertex are the three floats of a corner.
    if (m_quad.CreateVertices(device, 4, 12, FVF_XYZ, false, false)) {
        if (uint8_t* bytes = m_quad.LockVertices()) {
            std::memcpy(bytes, corners, sizeof corners);
            m_quad.UnlockVertices();
        }
    }
    // Triangles 0-1-2 and 2-3-0 share the diagonal from (-s, -s) to (s, s).
    static constexpr uint16_t kIndices[6] = {0, 1, 2, 2, 3, 0};
    if (m_quad.CreateIndices(device, 6, true)) {
        if (uint16_t* indices = m_quad.LockIndices()) {
            std::memcpy(indices, kIndices, sizeof kIndices);
            m_quad.UnlockIndices();
        }
    }
}

void CProvinceWaterType::ReleaseResources(CGraphics&) {
    m_quad.Clear();
}

void CProvinceWaterType::Render(CGraphics&, CGraphicsDevice& device, const SMatrix& world, float, int32_t, int32_t) {
    device.SetTransform(TRANSFORM_WORLD, world);
    m_quad.Draw(device);
}
