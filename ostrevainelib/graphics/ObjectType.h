#pragma once
// Object types: the named templates of the interface's .gfx files (sprites,
// meshes, fonts, lights, map texts ...). The graphics object keeps them in
// its registries by name, loads their resources by load group and makes its
// objects from them. Every type reads "name", "loadType" ("FRONTEND" group 1,
// "INGAME" group 2, anything else 0: both) and "norefcount"; subclasses read
// their own keys first and hand the rest to CObjectType::ReadToken, which
// records any other key as unexpected.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/Persistent.h"
#include "graphics/Matrix.h"

class C2dObject;
class C3dObject;
class CColor;
class CShaderEffect;
class CGraphics;
class CGraphicsDevice;
class CRenderView;
class CTextureHandler;

// What the 3D pass hands to every mesh it draws: the matrices, the scene's
// first light (direction normalised) and the two mesh lighting factors.
struct SMeshRenderContext {
    SMatrix world;
    SMatrix view;
    SMatrix projection;
    SVector3 lightDirection;
    SVector3 lightDiffuse;
    SVector3 lightAmbient;
    float lightFactors[2] = {0.0f, 0.0f};
};

// An entry of a type's mesh-part list: drawn by the 3D pass in batches keyed
// by its texture handle, from the graphics' mesh vector by its mesh id.
class CMeshPart {
public:
    virtual ~CMeshPart() = default;
    virtual int32_t GetTextureHandle() const = 0;
    virtual int32_t GetMeshId() const = 0;
    // The effect technique the part is drawn with.
    virtual void SetTechniqueIndex(int32_t index) = 0;
    // Not negative: the 3D pass copies the object's world matrix into the
    // context and calls the object's BeforeDraw before the part draws.
    virtual int32_t GetPreparation() const { return -1; }
    // Begins drawing, with the technique of that name when one is given.
    virtual void BeginDraw(CGraphicsDevice& /*device*/, CTextureHandler& /*textures*/,
                           const SMeshRenderContext& /*context*/, const std::string* /*technique*/) {}
    virtual void Draw(CGraphics& /*graphics*/, CGraphicsDevice& /*device*/, CTextureHandler& /*textures*/,
                      const SMeshRenderContext& /*context*/, const CColor& /*colour*/, bool /*colourSet*/) {}
    // Draws with the matrices the caller set (the shadow map).
    virtual void DrawWithMatrices(CGraphics& /*graphics*/, int32_t /*drawFlag*/) {}
};

class CObjectType : public CPersistent {
public:
    enum ELoadGroup : int32_t { LOAD_ALWAYS = 0, LOAD_FRONTEND = 1, LOAD_INGAME = 2 };

    CObjectType() = default;
    ~CObjectType() override = default;

    // Types are read, never written.
    void WriteMembers(CWriter&) const override {}
    // "name", "loadType", "norefcount"; any other key is unexpected.
    void ReadToken(CReader& reader, int32_t keyId) override;

    virtual void LoadResources(CGraphics& graphics) = 0;
    virtual void ReleaseResources(CGraphics& graphics) = 0;
    // Draws an object of the type (3D types); the device is the second argument.
    virtual void Render(CGraphics& /*graphics*/, CGraphicsDevice& /*device*/, const SMatrix& /*world*/,
                        float /*time*/, int32_t /*value*/, int32_t /*extra*/) {}
    // Draws the type's current geometry under the matrices already set (the
    // unit models' frames).
    virtual void RenderGeometry(CGraphics& /*graphics*/, int32_t /*drawFlag*/) {}
    virtual void AddRef() { ++m_references; }
    // Never below 0.
    virtual void Release() {
        if (m_references > 0) --m_references;
    }
    virtual void OnLostDevice() {}
    virtual void OnResetDevice() {}
    // Adds the type's meshes to the graphics' mesh vector (once loaded).
    virtual void RegisterMeshes(CGraphics& /*graphics*/) {}
    // The name the registries file the type under (fonts report their own).
    virtual const std::string& GetRegistryName() const { return m_name; }

    // Loads the resources when the type is not loaded and its group is 0 or
    // the one asked for; true when it loaded.
    bool LoadForMode(CGraphics& graphics, int32_t group);
    // The reverse: releases when loaded and the group matches.
    bool ReleaseForMode(CGraphics& graphics, int32_t group);

    const std::string& GetName() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }
    int32_t GetLoadGroup() const { return m_loadGroup; }
    bool IsLoaded() const { return m_loaded; }
    bool IsNoRefCount() const { return m_noRefCount; }
    int32_t GetReferences() const { return m_references; }
    CShaderEffect* GetEffect() const { return m_effect; }
    const std::string& GetTechniqueName() const { return m_technique; }

protected:
    std::string m_name;
    CShaderEffect* m_effect = nullptr;
    std::string m_technique;
    // Names and plain values the subclasses keep for themselves.
    std::vector<std::string> m_names;
    std::vector<int32_t> m_values;
    CTextureHandler* m_textureHandler = nullptr;
    int32_t m_references = 0;
    bool m_noRefCount = false;
    int32_t m_loadGroup = LOAD_ALWAYS;
    bool m_loaded = false;
};

// Types whose instances are screen-space objects.
class C2dObjectType : public CObjectType {
public:
    // A new object sized against the screen (width low, height high 16 bits).
    virtual std::unique_ptr<C2dObject> CreateObject(uint32_t packedScreenSize) = 0;
};

// Types whose instances are world-space objects, which the type draws, tests
// against a view and picks.
class C3dObjectType : public CObjectType {
public:
    virtual std::unique_ptr<C3dObject> CreateObject() = 0;
    virtual const std::vector<CMeshPart*>* GetMeshParts() const { return nullptr; }
    // Whether an instance at the world matrix lies inside the view.
    virtual bool IsInView(const SMatrix& /*world*/, const CRenderView* /*view*/) const { return true; }
    // The distance along the ray (in the type's own space) to the first hit,
    // -1.0 for a miss.
    virtual float IntersectRay(const SVector3& /*origin*/, const SVector3& /*direction*/, int32_t /*extra*/,
                               bool /*orthographic*/) const {
        return -1.0f;
    }
    virtual SVector4 GetBoundingBoxMax() const { return {}; }
    virtual SVector4 GetBoundingBoxMin() const { return {}; }
    // The rate at which map texts of the type rise.
    float GetSpeed() const { return m_speed; }

protected:
    float m_speed = 0.0f;
};
