#pragma once
// The object types of the pickable province objects, made by the game's
// graphics for the keywords of the interface files: "provinceType" for land
// provinces and "provinceWaterType" for sea provinces. The objects are built
// with the province's own data (pixels, heights, origin, id) by the world's
// creation, through CKT7Graphics::CreateProvinceObject and
// CreateProvinceWaterObject; a plain CreateObject therefore makes none.
#include <memory>

#include "graphics/GeometryBuffer.h"
#include "graphics/ObjectType.h"

class CGraphics;

class CProvinceType : public C3dObjectType {
public:
    explicit CProvinceType(CGraphics& graphics) : m_graphics(graphics) {}
    void LoadResources(CGraphics&) override {}
    void ReleaseResources(CGraphics&) override {}
    std::unique_ptr<C3dObject> CreateObject() override { return nullptr; }
    CGraphics& GetGraphics() const { return m_graphics; }

private:
    CGraphics& m_graphics;
};

// Holds the sea's pick quad: four position-only vertices 0.35 above the sea
// level, 20 units across, drawn whatever the object.
class CProvinceWaterType : public C3dObjectType {
public:
    static constexpr float kQuadHeight = 0.35f;
    static constexpr float kQuadHalfSide = 10.0f;

    explicit CProvinceWaterType(CGraphics& graphics) : m_graphics(graphics), m_quad(true) {}
    void LoadResources(CGraphics& graphics) override;
    void ReleaseResources(CGraphics& graphics) override;
    void Render(CGraphics& graphics, CGraphicsDevice& device, const SMatrix& world, float time, int32_t value,
                int32_t extra) override;
    std::unique_ptr<C3dObject> CreateObject() override { return nullptr; }
    CGraphics& GetGraphics() const { return m_graphics; }
    const CGeometryBuffer& GetQuad() const { return m_quad; }

private:
    CGraphics& m_graphics;
    CGeometryBuffer m_quad;
};
