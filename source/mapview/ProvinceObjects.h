#pragma once
// Every province has one invisible 3D object in the map's pickable scene: a
// land province a CProvinceObject, whose pick mesh follows its pixels (one
// pixel wider into the sea, so a click just off the coast still finds the
// land), a sea province a CProvinceWaterObject, which the mesh test never
// hits: the sea is found through the map's pixels. Models placed on a
// province hang under its object and follow it across the east-west wrap.
#include <cstdint>
#include <memory>
#include <vector>

#include "graphics/GeometryBuffer.h"
#include "graphics/GraphicalObject.h"
#include "graphics/ObjectType.h"
#include "map/MapTypes.h"

class CGraphics;
class CMap;
class CMapCache;
class CProvinceType;
class CProvinceWaterType;

// What a model placed on a province shows while the province lies under
// fog of war: objects whose mask has bit 0x1 stay, tinted grey. Objects
// without a mask of their own count as 0xFFFF (shown).
class CMapVisibilityMask {
public:
    virtual ~CMapVisibilityMask() = default;
    virtual int32_t GetVisibilityMask() const = 0;
};
int32_t GetVisibilityMaskOf(const CGraphicalObject& object);

class CProvinceCollisionObject : public C3dVisibleObject {
public:
    CProvinceCollisionObject(C3dObjectType* type, CGraphics& graphics, const SPixel& origin, int32_t provinceId);

    const SPixel& GetOrigin() const { return m_origin; }
    int32_t GetProvinceId() const { return m_provinceId; }
    // Draws the object's own shape in place of the province (the decals ask).
    virtual void DrawPickMesh(CGraphicsDevice& /*device*/) {}
    virtual bool IsLand() const = 0;

protected:
    CGraphics* m_graphics;
    SPixel m_origin;
    int32_t m_provinceId;
};

class CProvinceObject : public CProvinceCollisionObject {
public:
    // The pixels relative to the origin; heights from the cache's corner
    // grid, terrain from the map. Stands at (origin x, 0, origin y).
    CProvinceObject(CProvinceType* type, CGraphics& graphics, const std::vector<SPixel>& pixels, const SPixel& origin,
                    const CMapCache& heights, const CMap& map, int32_t provinceId);
    ~CProvinceObject() override;

    // The distance along the ray to the nearest triangle of the pick mesh;
    // -1 when the object is not enabled or the ray misses.
    float HitTest(int32_t x, int32_t y, const SMatrix& view, const SVector3& direction, int32_t extra,
                  bool orthographic) override;
    // Whether the bounding sphere, carried by the world matrix, lies in the view.
    bool IsEnabled(const CRenderView* view) const override;
    bool IsLand() const override { return true; }

    // Three vertices a triangle, two triangles a pixel; 32-bit counts, so a
    // province of any size keeps its whole mesh.
    const std::vector<SVector3>& GetPickMesh() const { return m_vertices; }
    const SVector3& GetSphereCentre() const { return m_centre; }
    float GetSphereRadius() const { return m_radius; }

    static int64_t GetLiveCount();

private:
    void BuildPickMesh(const std::vector<SPixel>& pixels, const CMapCache& heights, const CMap& map);

    std::vector<SVector3> m_vertices;
    SVector3 m_centre;
    float m_radius = 0.0f;
};

class CProvinceWaterObject : public CProvinceCollisionObject {
public:
    // Stands at (origin x, 0.3, origin y).
    CProvinceWaterObject(CProvinceWaterType* type, CGraphics& graphics, const SPixel& origin, int32_t provinceId);
    ~CProvinceWaterObject() override;

    // Never hit: the sea is picked through the map's pixels.
    float HitTest(int32_t, int32_t, const SMatrix&, const SVector3&, int32_t, bool) override { return -1.0f; }
    bool IsEnabled(const CRenderView*) const override { return m_enabled; }
    void DrawPickMesh(CGraphicsDevice& device) override;
    bool IsLand() const override { return false; }

    static int64_t GetLiveCount();
};

// The type of the land objects ("provinceType" entries of the object files).
class CProvinceType : public C3dObjectType {
public:
    explicit CProvinceType(CGraphics& graphics) : m_graphics(&graphics) {}

    // Province objects need their pixels: made by CreateProvinceObject only.
    std::unique_ptr<C3dObject> CreateObject() override { return nullptr; }
    void LoadResources(CGraphics&) override { m_loaded = true; }
    void ReleaseResources(CGraphics&) override { m_loaded = false; }
    std::unique_ptr<CProvinceObject> CreateProvinceObject(const std::vector<SPixel>& pixels, const SPixel& origin,
                                                          const CMapCache& heights, const CMap& map,
                                                          int32_t provinceId);

private:
    CGraphics* m_graphics;
};

// The type of the sea objects ("provinceWaterType"): one quad of 20 x 20
// pixels, drawn whatever the object.
class CProvinceWaterType : public C3dObjectType {
public:
    explicit CProvinceWaterType(CGraphics& graphics) : m_graphics(&graphics) {}

    std::unique_ptr<C3dObject> CreateObject() override { return nullptr; }
    void LoadResources(CGraphics& graphics) override;
    void ReleaseResources(CGraphics& graphics) override;
    void Render(CGraphics& graphics, CGraphicsDevice& device, const SMatrix& world, float time, int32_t value,
                int32_t extra) override;
    std::unique_ptr<CProvinceWaterObject> CreateWaterObject(const SPixel& origin, int32_t provinceId);
    void DrawQuad(CGraphicsDevice& device);
    const CGeometryBuffer& GetQuad() const { return m_quad; }

private:
    CGraphics* m_graphics;
    CGeometryBuffer m_quad{true};
};
