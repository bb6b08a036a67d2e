#pragma once
// gfxdemo's test objects: a cube and a plane that draw their own vertex
// buffers (lit by the scene's lights, and as shadow casters with given
// matrices), and a flat coloured 2D quad.
#include <cstdint>
#include <memory>

#include "graphics/GraphicalObject.h"

class CGraphicsDevice;
class CVertexBuffer;

class CDemoSolid : public C3dObject {
public:
    enum EShape { SHAPE_CUBE, SHAPE_PLANE };
    // A cube of the side, or a square plane of the side lying at y = 0,
    // both centred on the origin; the colour is ARGB.
    CDemoSolid(CGraphicsDevice& device, EShape shape, float side, uint32_t colour);
    ~CDemoSolid() override;

    void Render(CGraphics& graphics, CGraphicsDevice& device, const SMatrix& world, float time, int32_t value,
                int32_t extra) override;
    void RenderWithMatrices(CGraphics& graphics, int32_t drawFlag) override;
    // Draws the triangles with the states as they stand.
    void DrawTriangles(CGraphicsDevice& device) const;
    int32_t GetRenderCount() const { return m_renders; }

private:
    std::unique_ptr<CVertexBuffer> m_buffer;
    int32_t m_triangles = 0;
    uint32_t m_colour;
    int32_t m_renders = 0;
};

class CDemoQuad : public C2dObject {
public:
    // A quad of the size at the screen position (top-left corner), ARGB.
    CDemoQuad(uint32_t packedScreenSize, int32_t x, int32_t y, uint16_t width, uint16_t height, uint32_t colour);

    void GetSize(uint16_t& width, uint16_t& height) const override;
    void Render(CGraphics& graphics, CGraphicsDevice& device, const SMatrix& world, float time, int32_t value,
                int32_t extra) override;
    // 1.0 when the screen point lies on the quad.
    float HitTest(int32_t x, int32_t y, const SMatrix& view, const SVector3& direction, int32_t extra,
                  bool orthographic) override;
    uint32_t GetColour() const { return m_colour; }

private:
    uint16_t m_quadWidth;
    uint16_t m_quadHeight;
    uint32_t m_colour;
};
