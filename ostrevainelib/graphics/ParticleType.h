#pragma once
// The particle type ("particleType"): a self-contained fountain. One picture,
// a pool of 10,000 particles that start at the origin with random upward
// velocities, and 100 spinning triangles that follow the first 100 of them.
// Every draw moves the first 100 particles (one that gets further than 10
// units from the origin starts again there, and changes colour) and draws
// the spinners, additively, their picture turning inside the triangle while
// the triangle stays put. Its objects are plain 3D visible objects.
//
//   objectTypes = { particleType = { name = "fountain" textureFile = "gfx/mapeffects/flare.tga" } }
//
// The starting velocities draw from the process-wide 15-bit generator
// (core/ShortRandom.h) when the type is loaded.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "graphics/Graphics.h"
#include "graphics/ObjectType.h"

class CVertexBuffer;

// A fountain particle: where it is, its colour (a 32-bit device colour) and
// how far it moves each draw.
struct SFountainParticle {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    uint32_t colour = 0;
    float vx = 0.0f;
    float vy = 0.0f;
    float vz = 0.0f;
};

// A spinner's corner as the device draws it: position, diffuse colour and
// one pair of texture coordinates (24 bytes).
struct SSpinnerVertex {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    uint32_t diffuse = 0;
    float u = 0.0f;
    float v = 0.0f;
};
static_assert(sizeof(SSpinnerVertex) == 24, "a spinner vertex is 24 bytes");

// A triangle that follows a particle; its picture turns with the angle.
struct SSpinner {
    float first = 0.0f;
    float age = 0.0f;
    SVector3 centre;
    float halfWidth = 0.0f;
    float halfHeight = 0.0f;
    double angle = 0.0;
    std::array<SSpinnerVertex, 3> vertices{};
};

// The point sprites a draw switches on (the sizes in world units).
struct SPointSprites {
    bool enabled = false;
    bool scaling = false;
    float size = 0.0f;
    float minimum = 0.0f;
    float scaleA = 0.0f;
    float scaleB = 0.0f;
    float scaleC = 0.0f;
};

class CParticleType : public C3dObjectType, public CLostDeviceInterface {
public:
    static constexpr int32_t kParticleCount = 10000;
    static constexpr int32_t kSpinnerCount = 100;
    static constexpr uint32_t kStartColour = 0xFF7F7F66u;
    // The colour of a particle once it has been sent back to the origin.
    static constexpr uint32_t kReturnedColour = 0xFFFF0066u;
    // Bytes of the point vertex buffer.
    static constexpr int64_t kVertexBufferBytes = 120000;

    CParticleType() = default;
    // Registers as a lost-device listener of the graphics.
    explicit CParticleType(CGraphics& graphics);
    ~CParticleType() override;

    // "textureFile" (one name).
    void ReadToken(CReader& reader, int32_t keyId) override;
    // The picture, the vertex buffer and fresh particles.
    void LoadResources(CGraphics& graphics) override;
    void ReleaseResources(CGraphics& graphics) override;
    // Moves the particles, then draws the spinners.
    void Render(CGraphics& graphics, CGraphicsDevice& device, const SMatrix& world, float time, int32_t value,
                int32_t extra) override;
    // A plain 3D visible object of this type.
    std::unique_ptr<C3dObject> CreateObject() override;
    // The vertex buffer goes with the device and comes back with its reset
    // (only while the type is loaded).
    void OnLostDevice() override;
    void OnResetDevice() override;

    // The first 100 particles moved, the spinners following them (the first
    // part of every draw).
    void Update();

    const std::string& GetTextureFile() const { return m_textureFile; }
    int32_t GetTextureHandle() const { return m_texture; }
    const CVertexBuffer* GetVertexBuffer() const { return m_vertexBuffer.get(); }
    std::vector<SFountainParticle>& GetParticles() { return m_particles; }
    const std::vector<SFountainParticle>& GetParticles() const { return m_particles; }
    const std::array<SSpinner, kSpinnerCount>& GetSpinners() const { return m_spinners; }
    // The point sprites of the last draw while it drew (off before any draw).
    const SPointSprites& GetLastPointSprites() const { return m_lastPointSprites; }

private:
    void CreateVertexBuffer();
    void DrawSpinner(CGraphicsDevice& device, SSpinner& spinner, uint32_t colour);

    CGraphics* m_graphics = nullptr;
    bool m_listening = false;
    bool m_resourcesLoaded = false;
    std::string m_textureFile;
    int32_t m_texture = -1;
    std::array<SSpinner, kSpinnerCount> m_spinners{};
    std::unique_ptr<CVertexBuffer> m_vertexBuffer;
    std::vector<SFountainParticle> m_particles;
    SPointSprites m_lastPointSprites;
};
