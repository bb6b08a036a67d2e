#pragma once
// Static 3D models from .x files ("meshType" in the interface files).
//
// CMeshType reads "xFile", up to four "textureFile" keys, "effect" and
// "effectFile". Loading reads the model through the installed model reader
// (graphics/MeshLoader.h), builds one drawable mesh whose subset i is
// material i (the file's meshes carried into its root's space), and one part
// per material: a part drawn through the type's effect with the engine's 22
// shader parameters, or, without an effect file, a fixed-function part. The
// "textureFile" textures replace every part's slots 0 to 3 in order, each
// part taking a reference of its own and giving back the material's texture
// it replaces; the type holds one more to every name (a fifth too), given
// back with its resources or when it goes. Bounds, heights and picking read
// the mesh's CPU-side lists.
//
// CStaticMeshPart is such a part: a subset with its material's colours, four
// texture slots (0 the diffuse texture, 1 its normal map, 2 and 3 only from
// "textureFile") and the effect it shares with its type's other parts. A
// material texture that exists as written is loaded with its normal map; any
// other is taken relative to the model's folder, each only when the effect
// has its parameter ("tex0", "tex1"). The normal map of "name_color.tga" is
// "name_normal.tga": the last 9 characters dropped, "normal" and the last 4
// added; a texture name under 9 characters has none.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "graphics/MeshLoader.h"
#include "graphics/ObjectType.h"

class CDeviceMesh;
class CEffectHandler;

// The shader parameters a part hands its effect on every draw, in this order.
inline constexpr std::array<const char*, 22> kMeshParameterNames = {
    "CameraPosition", "LightDirection", "LightColor",        "LightAmbient",     "FogStart",
    "FogEnd",         "HighAmbient",    "Ambient",           "Specular",         "Diffuse",
    "Emissive",       "Power",          "WorldMatrix",       "ViewMatrix",       "ProjectionMatrix",
    "WorldViewProjectionMatrix",        "WorldViewMatrix",   "tex0",             "tex1",
    "tex2",           "tex3",           "BlendColor"};

class CStaticMeshPart : public CMeshPart {
public:
    // A part drawn through the effect (effectHandle: its handle in the effect handler).
    CStaticMeshPart(CGraphicsDevice& device, const CDeviceMesh* mesh, int32_t subset, const SMeshMaterial& material,
                    CTextureHandler& textures, CShaderEffect* effect, int32_t effectHandle,
                    const std::string& directory);
    // A fixed-function part.
    CStaticMeshPart(CGraphicsDevice& device, const CDeviceMesh* mesh, int32_t subset, const SMeshMaterial& material,
                    CTextureHandler& textures, const std::string& directory);

    // The 3D pass batches by slot 0 and finds the part in the mesh vector.
    int32_t GetTextureHandle() const override { return m_textures[0]; }
    int32_t GetMeshId() const override { return m_meshId; }
    void SetMeshId(int32_t meshId) { m_meshId = meshId; }
    // A visible object's technique value is the packed "HighAmbient" colour.
    void SetTechniqueIndex(int32_t index) override { SetHighAmbient(uint32_t(index)); }
    void BeginDraw(CGraphicsDevice& device, CTextureHandler& textures, const SMeshRenderContext& context,
                   const std::string* technique) override;
    void Draw(CGraphics& graphics, CGraphicsDevice& device, CTextureHandler& textures,
              const SMeshRenderContext& context, const CColor& colour, bool colourSet) override;
    void DrawWithMatrices(CGraphics& graphics, int32_t drawFlag) override;

    // The program-wide number of the part, from 1, never reused.
    uint32_t GetId() const { return m_id; }
    int32_t GetSubset() const { return m_subset; }
    // Loads the named texture into a slot (0 .. 3) under a reference of the
    // part's own, then releases the slot's old texture; the effect's "tex0"
    // or "tex1" follows the slot.
    void ReplaceTexture(int32_t index, const std::string& name);
    int32_t GetTextureSlot(int32_t index) const { return index >= 0 && index < 4 ? m_textures[size_t(index)] : -1; }
    // Releases every slot's handle that is not -1, through the texture handler.
    void ReleaseTextures();
    void SetHighAmbient(uint32_t argb) { m_highAmbient = argb; }
    uint32_t GetHighAmbient() const { return m_highAmbient; }
    // The technique of the name, else the effect's first valid one.
    void SelectTechnique(const std::string& name);
    // The technique chosen when the part was made.
    void ApplyTechnique();
    const std::string& GetTechnique() const { return m_technique; }
    CShaderEffect* GetEffect() const { return m_effect; }
    int32_t GetEffectHandle() const { return m_effectHandle; }
    // Whether the effect declares the parameter of kMeshParameterNames[index].
    bool HasParameter(size_t index) const { return index < m_parameters.size() && m_parameters[index]; }
    // Stages 0 to 3 to the slots' textures (none for -1), then the subset.
    void DrawTextured(CGraphicsDevice& device);
    void DrawSubset(CGraphicsDevice& device);

    // The normal map's name for a diffuse texture's; empty under 9 characters.
    static std::string NormalMapName(const std::string& name);

private:
    void CacheParameterHandles();

    uint32_t m_id = 0;
    const CDeviceMesh* m_mesh;
    int32_t m_subset;
    SMeshMaterial m_material;
    CTextureHandler* m_textureHandler;
    CShaderEffect* m_effect = nullptr;
    uint32_t m_highAmbient = 0;
    int32_t m_effectHandle = -1;
    std::array<int32_t, 4> m_textures = {-1, -1, -1, -1};
    std::string m_technique;
    std::array<bool, kMeshParameterNames.size()> m_parameters{};
    CGraphicsDevice* m_device;
    int32_t m_meshId = -1;
};

class CMeshType : public C3dObjectType {
public:
    CMeshType();
    // A type made in code: the model and the effect file, which also names the effect.
    CMeshType(std::string xFile, const std::string& effectFile);
    ~CMeshType() override;

    void ReadToken(CReader& reader, int32_t keyId) override;
    void LoadResources(CGraphics& graphics) override;
    // Releases the parts (their textures first, and their places in the
    // graphics' mesh vector), the type's "textureFile" textures and the mesh.
    void ReleaseResources(CGraphics& graphics) override;
    // Hands the parts to the graphics' mesh vector (once per load).
    void RegisterMeshes(CGraphics& graphics) override;
    std::unique_ptr<C3dObject> CreateObject() override;
    const std::vector<CMeshPart*>* GetMeshParts() const override { return &m_partPointers; }
    // Draws an instance that passes the view test with the device's matrices.
    void Render(CGraphics& graphics, CGraphicsDevice& device, const SMatrix& world, float time, int32_t value,
                int32_t extra) override;
    // The view test against the view's camera; true without a view.
    bool IsInView(const SMatrix& world, const CRenderView* view) const override;
    // The nearest hit along the ray in the model's space; -1.0 for a miss and
    // for a type without a mesh.
    float IntersectRay(const SVector3& origin, const SVector3& direction, int32_t extra,
                       bool orthographic) const override;
    SVector4 GetBoundingBoxMax() const override { return m_boxMax; }
    SVector4 GetBoundingBoxMin() const override { return m_boxMin; }

    // The view test with given view and projection matrices: the sphere, then
    // the box, both moved by the world matrix (the radius is not scaled).
    bool IsInViewOf(const SMatrix& world, const SMatrix& view, const SMatrix& projection) const;
    // The height of the vertex nearest to (x, z) in the ground plane (a later
    // vertex wins a tie); -1.0 without vertices.
    float GetHeightAt(float x, float z) const;
    // Appends the parts to the list the first time only.
    void AddPartsTo(std::vector<CMeshPart*>& list);
    bool ArePartsHandedOut() const { return m_partsHandedOut; }
    void SetPartsHandedOut(bool handedOut) { m_partsHandedOut = handedOut; }
    void ComputeBoundingBox();
    void ComputeBoundingSphere();
    SVector4 GetSphereCentre() const { return m_sphereCentre; }
    float GetSphereRadius() const { return m_sphereRadius; }
    // Reads the model and builds the mesh and parts.
    void LoadMesh(CGraphicsDevice& device, const std::string& xFile);

    const std::string& GetXFile() const { return m_xFile; }
    const std::string& GetEffectFile() const { return m_effectFile; }
    const std::string& GetEffectName() const { return m_effectName; }
    const std::vector<std::string>& GetTextureFiles() const { return m_names; }
    const std::vector<int32_t>& GetTextureHandles() const { return m_values; }
    const std::vector<std::unique_ptr<CStaticMeshPart>>& GetParts() const { return m_parts; }
    const CDeviceMesh* GetMesh() const { return m_mesh.get(); }

private:
    void DeleteParts();
    // Gives back the type's own reference to every "textureFile" texture.
    void ReleaseTextureFiles();

    std::string m_xFile;
    std::string m_effectFile;
    std::string m_effectName;
    std::unique_ptr<CDeviceMesh> m_mesh;
    std::vector<std::unique_ptr<CStaticMeshPart>> m_parts;
    std::vector<CMeshPart*> m_partPointers;
    CGraphicsDevice* m_device = nullptr;
    CEffectHandler* m_effectHandler = nullptr;
    CGraphics* m_registeredWith = nullptr;
    SVector4 m_boxMin;
    SVector4 m_boxMax;
    SVector4 m_sphereCentre;
    float m_sphereRadius = 0.0f;
    bool m_partsHandedOut = false;
};
