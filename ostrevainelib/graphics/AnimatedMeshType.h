#pragma once
// The animated mesh type ("animatedMeshType"): a skinned model read from a
// .x file ("xFile") as a frame hierarchy with an animation controller,
// optionally taking the animation sets of a second file ("xAnimationFile")
// from the graphics' animation library, drawn for its objects through the
// effect registered under "effect" (loaded from "effectFile") or the fixed
// pipeline. Every object is a skinned model (SkinnedMeshObject.h) with its
// own clone of the type's controller; before each draw an object moves the
// type's frames and the type draws them.
//
// A model that cannot be read leaves the type without geometry: it draws
// nothing and picks nothing. A container with a bone that names no frame is
// never drawn (logged once at the load).
#include <cstdint>
#include <memory>
#include <string>

#include "graphics/AllocateHierarchy.h"
#include "graphics/ObjectType.h"

class CAnimationController;
class CAnimationLibrary;
class CDeviceTexture;
class CEffectHandler;
class CGraphics;

class CAnimatedMeshType : public C3dObjectType {
public:
    explicit CAnimatedMeshType(CGraphics& graphics);
    ~CAnimatedMeshType() override;

    void ReadToken(CReader& reader, int32_t keyId) override;
    void LoadResources(CGraphics& graphics) override;
    // The hierarchy lives until the type goes.
    void ReleaseResources(CGraphics&) override {}
    void Render(CGraphics& graphics, CGraphicsDevice& device, const SMatrix& world, float time, int32_t value,
                int32_t extra) override;
    std::unique_ptr<C3dObject> CreateObject() override;
    // The pick: the distance to the first mesh the ray meets, frames tried
    // depth first (a frame's own meshes, then its siblings, then its
    // children); -1 for none. An orthographic pick starts in each frame's
    // space at z = -10 below the point and looks along +z.
    float IntersectRay(const SVector3& origin, const SVector3& direction, int32_t extra,
                       bool orthographic) const override;
    SVector4 GetBoundingBoxMax() const override { return m_boxMax; }
    SVector4 GetBoundingBoxMin() const override { return m_boxMin; }

    // A copy of the controller for an object; null without one.
    std::unique_ptr<CAnimationController> CloneController() const;
    // Each frame's combined matrix from the given one down.
    void UpdateFrameMatrices(const SMatrix& parent);
    // Adds the sets of the named file from the animation library and fades
    // to the set of index `added files`; false when the library has none.
    bool AddAnimationFile(const std::string& name);
    // The texture drawn in place of "text.tga" for the next draw (null: the
    // material's own).
    void SetTextTexture(const CDeviceTexture* texture) { m_textTexture = texture; }
    const CDeviceTexture* GetTextTexture() const { return m_textTexture; }
    // An object going away; never below 0.
    void ReleaseInstance() {
        if (m_instances > 0) --m_instances;
    }
    int32_t GetInstanceCount() const { return m_instances; }

    bool HasGeometry() const { return !m_hierarchy.frames.empty(); }
    SFrameHierarchy& GetHierarchy() { return m_hierarchy; }
    CAnimationController* GetController() const { return m_controller.get(); }
    CAnimationLibrary* GetAnimationLibrary() const { return m_animationLibrary; }
    int32_t GetCurrentTrack() const { return m_currentTrack; }
    int32_t GetAddedFiles() const { return m_addedFiles; }
    uint16_t GetTextWidth() const { return m_textWidth; }
    uint16_t GetTextHeight() const { return m_textHeight; }
    const std::string& GetXFile() const { return m_xFile; }
    const std::string& GetEffectName() const { return m_effectName; }
    // Centre and radius of the model's vertices (their centroid, the farthest one).
    SVector3 GetSphereCentre() const { return m_sphereCentre; }
    float GetSphereRadius() const { return m_sphereRadius; }

    // The mixer both the type and its objects use. Registers the source's
    // sets with the controller, cloned with room for them first when it has
    // too little (a failed clone leaves it and registers nothing); false
    // when the source has none to give or a registration fails.
    static bool AddAnimationSets(std::unique_ptr<CAnimationController>& controller,
                                 const CAnimationController& source);
    // Plays the set of the index on the other track: the tracks' events are
    // dropped, the current track is disabled a second from now with its
    // speed and weight going to 0 over that second, the other one enabled
    // with its speed and weight going to 1; it becomes the current track. An
    // index not below the set count changes nothing.
    static void CrossFadeTo(CAnimationController& controller, int32_t& currentTrack, uint32_t index);

private:
    void DrawContainer(CGraphicsDevice& device, CShaderEffect* effect, const SFrame& frame, SMeshContainer& container);
    void DrawSoftware(CGraphicsDevice& device, CShaderEffect* effect, SMeshContainer& container,
                      const CDeviceTexture* texture);
    void BindBones();
    void ComputeBounds();

    std::string m_xFile;
    SFrameHierarchy m_hierarchy;
    std::unique_ptr<CAnimationController> m_controller;
    const CDeviceTexture* m_textTexture = nullptr;
    uint16_t m_textWidth = 0;
    uint16_t m_textHeight = 0;
    CEffectHandler* m_effectHandler;
    std::string m_effectFile;
    std::string m_effectName;
    std::string m_xAnimationFile;
    CAnimationLibrary* m_animationLibrary;
    int32_t m_addedFiles = 0;
    int32_t m_currentTrack = 0;
    const CAnimationController* m_lastSource = nullptr;
    CGraphics& m_graphics;
    int32_t m_instances = 0;
    SVector3 m_sphereCentre;
    float m_sphereRadius = 0.0f;
    SVector4 m_boxMax;
    SVector4 m_boxMin;
};
