#pragma once
// The flare type ("flareType", and "gunSmoke" for the same thing): a set of
// up to 25 pictures that particle effects (graphics/ParticleEffect.h) are
// drawn with as points. The type owns the pictures, one vertex buffer of
// point positions shared by its effects and the blend mode; its objects are
// particle effects.
//
//   objectTypes = { gunSmoke = { name = "smoke" textureFile = { "gfx/smoke_a.tga" "gfx/smoke_b.tga" } } }
//
// Each draw cycles the pictures: with n pictures and m points, picture i
// (of start + i, modulo n) draws the i-th m / n points. The points are
// sprites of the first particle's size, smaller with distance; the device
// offers no point sprites of its own, so they are drawn through the flare
// effect (gfx/FX/flare.fx), which textures each point over its square.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "graphics/Graphics.h"
#include "graphics/ObjectType.h"
#include "graphics/ParticleEffect.h"

class CShaderEffect;
class CVertexBuffer;

class CFlareType : public C3dObjectType, public CLostDeviceInterface {
public:
    static constexpr int32_t kMaxTextures = 25;
    static constexpr int32_t kOwnParticles = 100;
    // The effect that draws the points as textured squares.
    static constexpr const char* kFlareEffectFile = "gfx/FX/flare.fx";

    CFlareType() = default;
    // Registers as a lost-device listener of the graphics.
    explicit CFlareType(CGraphics& graphics);
    ~CFlareType() override;

    // "textureFile" (a braced list of names; past 25 the rest is dropped with
    // an error line), "nr" (read and ignored). Every key forgets the points.
    void ReadToken(CReader& reader, int32_t keyId) override;
    void LoadResources(CGraphics& graphics) override;
    void ReleaseResources(CGraphics& graphics) override;
    // The type's own particles moved and drawn as one point (start 0).
    void Render(CGraphics& graphics, CGraphicsDevice& device, const SMatrix& world, float time, int32_t value,
                int32_t extra) override;
    // A particle effect on the type's texture handler.
    std::unique_ptr<C3dObject> CreateObject() override;
    void OnLostDevice() override;

    // The points' positions into the vertex buffer, made larger when the list
    // outgrows it.
    void FillVertexBuffer(const std::vector<SParticle>& particles);
    // The filled points, each picture its share, starting with picture `start`
    // modulo the count. Nothing without a vertex buffer or a picture.
    void DrawPoints(CGraphics& graphics, const SMatrix& world, const std::vector<SParticle>& particles, int32_t start);
    // Blend onto the inverse of the source colour (smoke) instead of adding (fire).
    void SetDestInverse(bool inverse) { m_destInverse = inverse; }

    bool IsDestInverse() const { return m_destInverse; }
    const std::vector<std::string>& GetTextureFiles() const { return m_textureFiles; }
    int32_t GetTextureCount() const { return int32_t(m_textureFiles.size()); }
    int32_t GetVertexCount() const { return m_vertexCount; }
    int32_t GetCapacity() const { return m_capacity; }
    const CVertexBuffer* GetVertexBuffer() const { return m_vertexBuffer.get(); }
    int32_t GetTextureHandle(int32_t slot) const;
    // The point size of the last draw (before the distance scaling).
    float GetLastPointSize() const { return m_lastPointSize; }

private:
    CGraphics* m_graphics = nullptr;
    bool m_listening = false;
    std::vector<std::string> m_textureFiles;
    std::vector<int32_t> m_textures;
    std::unique_ptr<CVertexBuffer> m_vertexBuffer;
    std::vector<SParticle> m_ownParticles = std::vector<SParticle>(size_t(kOwnParticles));
    int32_t m_vertexCount = -1;
    bool m_destInverse = false;
    int32_t m_capacity = 0;
    CShaderEffect* m_pointEffect = nullptr;
    float m_lastPointSize = 0.0f;
};
