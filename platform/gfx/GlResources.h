#pragma once
// The GL device's resources: textures (flat and volume, render targets),
// vertex and index buffers. Each keeps a copy of its bytes on the heap, as a
// managed resource does: a lock hands out the copy and the unlock sends it to
// GL, and draws check what they read against it.
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "graphics/GraphicsDevice.h"

struct SGlDeviceState;

// How a texture format reaches GL.
struct SGlTextureFormat {
    uint32_t internalFormat = 0;
    uint32_t format = 0;
    uint32_t type = 0;
    bool swizzled = false;
    int32_t swizzle[4] = {0, 0, 0, 0};  // GL_RED, GL_ONE.. per channel when swizzled
    bool compressed = false;  // stays DXT on the driver
};

// The GL form of a format on this device (compressed formats decoded where
// the driver lacks S3TC); false for a format GL cannot hold.
bool GetGlTextureFormat(ETextureFormat format, bool compressedOffered, bool volume, SGlTextureFormat& out);

class CGlTexture : public CDeviceTexture {
public:
    CGlTexture(CGraphicsDevice* device, SGlDeviceState* gl, const SDescription& description);
    ~CGlTexture() override;

    uint8_t* Lock(int32_t level, int64_t& rowPitch, int64_t& slicePitch) override;
    void Unlock(int32_t level) override;

    bool IsValid() const { return m_name != 0; }
    uint32_t GetName() const { return m_name; }
    uint32_t GetTarget() const;
    bool IsRenderTarget() const { return (GetDescription().usage & USAGE_RENDERTARGET) != 0; }
    // The framebuffer drawing into level 0 (made on first use, with a depth
    // buffer of the texture's size when asked); 0 when GL refuses it.
    uint32_t GetFramebuffer(bool withDepth);

private:
    void Upload(int32_t level);
    size_t MemoryKind() const;

    SGlDeviceState* m_gl;
    int64_t m_countedBytes = 0;
    uint32_t m_name = 0;
    SGlTextureFormat m_format;
    std::vector<std::vector<uint8_t>> m_levels;
    uint32_t m_framebuffer = 0;
    uint32_t m_depthBuffer = 0;
    bool m_framebufferHasDepth = false;
    bool m_depthCleared = false;
};

// An effect pass's program. The sources' main functions are wrapped so that
// the position reaches GL as the generated programs' does (rows from the
// top, depth 0..1 where the driver has no clip control) and the colour meets
// the alpha test.
class CGlEffectProgram : public CDeviceProgram {
public:
    CGlEffectProgram(CGraphicsDevice* device, SGlDeviceState* gl, uint32_t name);
    ~CGlEffectProgram() override;
    uint32_t GetName() const { return m_name; }
    // Hands the parameters changed since the last call to GL (the program is
    // in use); texture parameters are bound each time, the k-th on unit k
    // with stage k's sampler states (GL is called only where they differ).
    void Apply(const SStateBlock& state);

private:
    int32_t Location(const std::string& name);

    SGlDeviceState* m_gl;
    uint32_t m_name;
    uint32_t m_appliedChanges = ~0u;
    std::vector<std::pair<std::string, int32_t>> m_locations;
    // The parameters' locations by their place in the list, -2 not looked up.
    std::vector<int32_t> m_parameterLocations;
    int32_t m_alphaFuncLocation = -2;
    int32_t m_alphaRefLocation = -2;
    // The alpha test's uniforms as last uploaded (-1: not yet).
    int32_t m_appliedAlphaFunc = -1;
    float m_appliedAlphaRef = -1.0f;
};

// The sources of an effect pass as the device compiles them: the vertex
// stage's position as above, the fragment stage's colour (its one vec4
// output) through the alpha test of the render states.
std::string WrapGlEffectVertexSource(const std::string& source, bool zRemap);
std::string WrapGlEffectFragmentSource(const std::string& source);

// Sets a sampler object from a stage's sampler states.
void ApplyGlSamplerStates(uint32_t sampler, const std::array<uint32_t, SAMP_COUNT>& states, float maxAnisotropy);

// Binds a texture on a unit (target 0: none, neither flat nor volume) and
// gives the unit its sampler set from a stage's sampler states; GL is called
// only for what differs from what the unit has.
void BindGlTextureUnit(SGlDeviceState& gl, int32_t unit, uint32_t target, uint32_t name,
                       const std::array<uint32_t, SAMP_COUNT>& states);

class CGlVertexBuffer : public CVertexBuffer {
public:
    CGlVertexBuffer(CGraphicsDevice* device, SGlDeviceState* gl, int64_t bytes, uint32_t usage, uint32_t fvf,
                    EPool pool);
    ~CGlVertexBuffer() override;
    uint8_t* Lock() override;
    void Unlock() override;
    uint32_t GetName() const { return m_name; }

private:
    SGlDeviceState* m_gl;
    uint32_t m_name = 0;
    std::vector<uint8_t> m_bytes;
};

class CGlIndexBuffer : public CIndexBuffer {
public:
    CGlIndexBuffer(CGraphicsDevice* device, SGlDeviceState* gl, int32_t count, uint32_t usage, EPool pool);
    ~CGlIndexBuffer() override;
    uint16_t* Lock() override;
    uint32_t* LockWide() override;
    void Unlock() override;
    uint32_t GetName() const { return m_name; }
    // Index i of either kind; i must lie in the buffer.
    uint32_t GetIndex(int64_t i) const { return IsWide() ? m_wide[size_t(i)] : m_indices[size_t(i)]; }

private:
    SGlDeviceState* m_gl;
    uint32_t m_name = 0;
    std::vector<uint16_t> m_indices;
    std::vector<uint32_t> m_wide;
};
