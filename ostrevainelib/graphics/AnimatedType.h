#pragma once
// The unit model type ("animatedType"): one morph animation (VertexAnimation.h)
// read from "xFile", through its binary copy when one is beside it (a copy
// that is refused, or none, is rebuilt from the text). While at least one
// object holds a reference, all frames live in one vertex buffer (a frame
// change is only another base vertex) and frame 0's indices in one index
// buffer; each vertex is mirrored in x for drawing: (x, y, z, w, nx, ny, nz,
// u, v) becomes (-x, y, z, -nx, ny, nz, u, 1 - v).
//
// The type draws the frame its last time chose with the techniques "spec"
// and "spec_color" of gfx\FX\specular.fx, lit by the light type
// "MapSetLight"; its objects are CVertexAnimatedObject (VertexAnimatedObject.h),
// whose random phases come from the type's generator, seeded with 42.
//
// Frames that do not share frame 0's vertex count, or indices past its
// vertices, make no buffers and no copy (one Error line at the load): the
// type then draws nothing and stays on frame 0.
#include <cstdint>
#include <memory>
#include <string>

#include "data/Random.h"
#include "graphics/GraphicsDevice.h"
#include "graphics/ObjectType.h"
#include "graphics/VertexAnimation.h"

class CDeviceTexture;
class CEffectHandler;

class CAnimatedType : public C3dObjectType {
public:
    // Bytes of a drawn vertex: position, normal, one pair of coordinates.
    static constexpr int32_t kVertexStride = 32;

    explicit CAnimatedType(CGraphics& graphics);
    ~CAnimatedType() override;

    // "xFile"; the rest goes to the base.
    void ReadToken(CReader& reader, int32_t keyId) override;
    // Reads the animation (the copy first) and finds the effect.
    void LoadResources(CGraphics& graphics) override;
    // Frame and frame count 0, the animation emptied.
    void ReleaseResources(CGraphics& graphics) override;
    // The first reference builds the buffers; the last one frees them.
    void AddRef() override;
    void Release() override;
    void OnLostDevice() override;
    void OnResetDevice() override;
    // The current frame with no texture.
    void Render(CGraphics& graphics, CGraphicsDevice& device, const SMatrix& world, float time, int32_t value,
                int32_t extra) override;
    // The current frame's triangles with the device's states as they are.
    void RenderGeometry(CGraphics& graphics, int32_t drawFlag) override;
    std::unique_ptr<C3dObject> CreateObject() override;
    // The box of every frame's vertices: 1.0 on a hit, -1.0 for a miss.
    float IntersectRay(const SVector3& origin, const SVector3& direction, int32_t extra,
                       bool orthographic) const override;
    SVector4 GetBoundingBoxMax() const override { return {m_boundsMax.x, m_boundsMax.y, m_boundsMax.z, 1.0f}; }
    SVector4 GetBoundingBoxMin() const override { return {m_boundsMin.x, m_boundsMin.y, m_boundsMin.z, 1.0f}; }

    // The current frame with the technique "spec" and the texture.
    void DrawFrame(CGraphicsDevice& device, const CDeviceTexture* texture);
    // The same with "spec_color": the main texture, the colour mask and the
    // three colours the mask's red, green and blue stand for.
    void DrawColoured(CGraphicsDevice& device, const CDeviceTexture* texture, const CDeviceTexture* mask,
                      const SVector4 colours[3]);

    // time = speed x t (negative: 0); frame 0 while time is below 1, else
    // its whole part modulo the frame count.
    void SetTime(float seconds);
    uint32_t GetFrame() const { return m_frame; }
    uint32_t GetFrameCount() const { return m_frameCount; }
    bool IsLastFrame() const { return m_frameCount > 0 && m_frame + 1 == m_frameCount; }
    uint16_t GetEffectStartFrame() const { return m_animation.effectStartFrame; }
    std::string GetTextureFile() const { return m_animation.GetTextureFile(); }
    // Of the current frame; the identity for a locator it lacks.
    bool HasLocator(const std::string& name) const;
    const SMatrix& GetLocator(const std::string& name) const;
    // The next value of the type's generator.
    float GetRandom() { return m_random.NextFloat(); }
    bool GetFlag() const { return m_flag; }
    void SetFlag(bool flag) { m_flag = flag; }
    // The world matrix of the object about to draw.
    void SetWorld(const SMatrix& world) { m_world = world; }

    const std::string& GetXFile() const { return m_xFile; }
    const CVertexAnimation& GetAnimation() const { return m_animation; }
    bool HasBuffers() const { return m_vertexBuffer != nullptr; }
    const CVertexBuffer* GetVertexBuffer() const { return m_vertexBuffer.get(); }
    const CIndexBuffer* GetIndexBuffer() const { return m_indexBuffer.get(); }
    int32_t GetVertexCount() const { return m_vertexCount; }
    int32_t GetTriangleCount() const { return m_triangleCount; }
    // Whether the last load read the binary copy (and not the text).
    bool WasReadFromCache() const { return m_readFromCache; }

private:
    void BuildBuffers();
    void ReleaseBuffers();
    // The indexed draw of the current frame, buffers set.
    void DrawCurrent(CGraphicsDevice& device);
    void DrawWithEffect(CGraphicsDevice& device, const std::string& technique);

    CGraphics& m_graphics;
    CEffectHandler* m_effectHandler;
    CGraphicsDevice* m_device = nullptr;
    SVector3 m_boundsMax{-10000.0f, -10000.0f, -1000.0f};
    SVector3 m_boundsMin{10000.0f, 10000.0f, 1000.0f};
    SMatrix m_identity;
    bool m_flag = false;
    CVertexAnimation m_animation;
    std::string m_xFile;
    std::unique_ptr<CVertexBuffer> m_vertexBuffer;
    std::unique_ptr<CIndexBuffer> m_indexBuffer;
    float m_time = 0.0f;
    uint32_t m_frame = 0;
    int32_t m_triangleCount = 0;
    int32_t m_vertexCount = 0;
    uint32_t m_frameCount = 0;
    SMatrix m_world;
    // The map light's values, copied when the type is made.
    SLight m_light;
    CRandomGenerator m_random;
    bool m_readFromCache = false;
    // The text read at the last load cannot be drawn (told then).
    bool m_refused = false;
};
