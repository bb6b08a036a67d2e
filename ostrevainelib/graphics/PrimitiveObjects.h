#pragma once
// Two small 3D objects of generated geometry and their types:
//
// - the primitive type ("primitiveType": "textureFile", braced "size" and
//   "position" lists) makes water-effect objects: a flat piece drawn through
//   the water effect (gfx/FX/water.fx) with the type's texture as "tex0" and
//   the bump texture gfx/oceanBump.tga as "tex1";
// - the panel type ("panelType": "textureFile") makes panel objects: a
//   textured unit square that faces the camera (its drawing turns it by the
//   inverse of the view's rotation, which the next Orient puts into its world
//   matrix) and is picked from either side.
//
// Both types load their texture by name and release it by name; their own
// ray test reports no hit.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "graphics/GraphicalObject.h"
#include "graphics/ObjectType.h"

class CDeviceMesh;
class CStripRecord;

class CPrimitiveType : public C3dObjectType {
public:
    explicit CPrimitiveType(CGraphics& graphics) : m_graphics(graphics) {}

    void ReadToken(CReader& reader, int32_t keyId) override;
    void LoadResources(CGraphics& graphics) override;
    void ReleaseResources(CGraphics& graphics) override;
    // A water-effect object at the first three "position" numbers, sized by
    // the first two "size" numbers; null (and an error line) when a list is
    // shorter.
    std::unique_ptr<C3dObject> CreateObject() override;

    const std::string& GetTextureFile() const { return m_textureFile; }
    const std::vector<float>& GetSize() const { return m_size; }
    const std::vector<float>& GetPosition() const { return m_position; }

private:
    std::string m_textureFile;
    CGraphics& m_graphics;
    std::vector<float> m_size;
    std::vector<float> m_position;
};

class CPanelType : public C3dObjectType {
public:
    explicit CPanelType(CGraphics& graphics) : m_graphics(graphics) {}

    void ReadToken(CReader& reader, int32_t keyId) override;
    void LoadResources(CGraphics& graphics) override;
    void ReleaseResources(CGraphics& graphics) override;
    std::unique_ptr<C3dObject> CreateObject() override;

    const std::string& GetTextureFile() const { return m_textureFile; }

private:
    std::string m_textureFile;
    CGraphics& m_graphics;
};

class CWaterEffectObject : public C3dVisibleObject {
public:
    // The bump texture, through the data folders.
    static constexpr const char* kBumpTexture = "gfx/oceanBump.tga";
    static constexpr const char* kWaterEffect = "gfx//fx//water.fx";

    CWaterEffectObject(C3dObjectType* type, CGraphics& graphics, const std::string& textureFile, float width,
                       float height, float x, float y, float z);
    // Releases the effect and the bump texture.
    ~CWaterEffectObject() override;

    // The mesh through the effect (the matrices the device holds), or
    // without one with the texture in stage 0.
    void Render(CGraphics& graphics, CGraphicsDevice& device, const SMatrix& world, float time, int32_t value,
                int32_t extra) override;
    const std::string& GetName() const override { return m_textureName; }

    CGraphics& GetOwnGraphics() const { return m_graphics; }
    // The type's "size" (width, height) and "position" (x, y, z).
    float GetWidth() const { return m_width; }
    float GetHeight() const { return m_height; }
    SVector3 GetPlace() const { return {m_x, m_y, m_z}; }
    CShaderEffect* GetWaterEffect() const { return m_effect.get(); }
    int32_t GetBumpHandle() const { return m_bumpHandle; }
    const CDeviceMesh* GetMesh() const { return m_mesh.get(); }

private:
    std::unique_ptr<CDeviceMesh> m_mesh;
    CGraphics& m_graphics;
    CTextureHandler& m_textureHandler;
    float m_width;
    float m_height;
    float m_x;
    float m_y;
    float m_z;
    std::string m_textureName;
    std::unique_ptr<CShaderEffect> m_effect;
    int32_t m_bumpHandle = -1;
};

class CPanelObject : public C3dVisibleObject {
public:
    CPanelObject(C3dObjectType* type, CGraphics& graphics, const std::string& textureFile);
    ~CPanelObject() override;

    // Turns the square to face the camera of the device's view transform and
    // draws it (tinted by a colour that is not white), unlit.
    void Render(CGraphics& graphics, CGraphicsDevice& device, const SMatrix& world, float time, int32_t value,
                int32_t extra) override;
    // The distance along the pick ray to the square, from either side; -1.0 for a miss.
    float HitTest(int32_t x, int32_t y, const SMatrix& view, const SVector3& direction, int32_t extra,
                  bool orthographic) override;
    // World matrix = the facing with each of its rows carried by the matrix.
    virtual void Orient(const SMatrix& matrix);

    CGraphics& GetOwnGraphics() const { return m_graphics; }
    const SMatrix& GetFacing() const { return m_facing; }
    const std::array<SVector3, 6>& GetCorners() const { return m_corners; }

private:
    CGraphics& m_graphics;
    std::array<SVector3, 6> m_corners;
    CTextureHandler& m_textureHandler;
    std::string m_textureFile;
    std::unique_ptr<CDeviceMesh> m_mesh;
    std::unique_ptr<CStripRecord> m_quad;
    SMatrix m_facing;
};
