#pragma once
// The drawing device as the graphics core uses it: fixed-function states
// (render states, texture-stage and sampler states, transforms, material,
// lights 0 to 7, the texture factor), lockable 2D and volume textures,
// vertex buffers described by a vertex format code, index buffers, draws,
// render targets, reading the back buffer, presenting, and the lost-device
// protocol (test, reset).
//
// The device keeps every state in one state block. A draw hands the block as
// it stands to the implementation, which applies it (an OpenGL device) or
// keeps it (the recording device of the tests and tools), so no state is
// applied twice and none is forgotten. The null device draws nothing and
// keeps no pixels: headless runs and tools that only read the interface
// files use it.
//
// Resources belong to whoever created them; a resource that goes away while
// it is bound is unbound from the device's state first.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "graphics/Color.h"
#include "graphics/Matrix.h"

class CGraphicsDevice;

enum ERenderState : int32_t {
    RS_ALPHABLENDENABLE,
    RS_ALPHATESTENABLE,
    RS_ALPHAREF,
    RS_ALPHAFUNC,  // ECompare
    RS_SRCBLEND,   // EBlend
    RS_DESTBLEND,  // EBlend
    RS_CULLMODE,   // ECull
    RS_FILLMODE,   // EFill
    RS_LIGHTING,
    RS_SPECULARENABLE,
    RS_DITHERENABLE,
    RS_ZENABLE,
    RS_ZWRITEENABLE,
    RS_TEXTUREFACTOR,  // a 32-bit device colour
    RS_POINTSIZE,
    RS_COUNT
};

enum ETextureStageState : int32_t {
    TSS_COLOROP,  // ETextureOp
    TSS_COLORARG1,  // ETextureArg
    TSS_COLORARG2,
    TSS_ALPHAOP,
    TSS_ALPHAARG1,
    TSS_ALPHAARG2,
    TSS_TEXCOORDINDEX,  // the set of texture coordinates, or ETexCoordSource
    TSS_TEXTURETRANSFORMFLAGS,  // ETextureTransform
    TSS_COUNT
};

// SAMP_MIPMAPLODBIAS holds the bits of a float (added to the mip level chosen).
enum ESamplerState : int32_t {
    SAMP_MINFILTER,
    SAMP_MAGFILTER,
    SAMP_MIPFILTER,
    SAMP_MAXANISOTROPY,
    SAMP_MIPMAPLODBIAS,
    SAMP_ADDRESSU,  // ETextureAddress
    SAMP_ADDRESSV,
    SAMP_COUNT
};

enum ECompare : uint32_t { CMP_NEVER = 1, CMP_LESS, CMP_EQUAL, CMP_LESSEQUAL, CMP_GREATER, CMP_NOTEQUAL, CMP_GREATEREQUAL, CMP_ALWAYS };
enum EBlend : uint32_t {
    BLEND_ZERO = 1,
    BLEND_ONE,
    BLEND_SRCCOLOR,
    BLEND_INVSRCCOLOR,
    BLEND_SRCALPHA,
    BLEND_INVSRCALPHA,
    BLEND_DESTALPHA,
    BLEND_INVDESTALPHA,
    BLEND_DESTCOLOR,
    BLEND_INVDESTCOLOR
};
enum ECull : uint32_t { CULL_NONE = 1, CULL_CW, CULL_CCW };
enum EFill : uint32_t { FILL_POINT = 1, FILL_WIREFRAME, FILL_SOLID };
enum ETextureOp : uint32_t { TOP_DISABLE = 1, TOP_SELECTARG1, TOP_SELECTARG2, TOP_MODULATE, TOP_MODULATE2X, TOP_ADD };
enum ETextureArg : uint32_t { TA_DIFFUSE = 0, TA_CURRENT, TA_TEXTURE, TA_TFACTOR };
enum ETexCoordSource : uint32_t { TCI_CAMERASPACEPOSITION = 0x20000 };
enum ETextureTransform : uint32_t { TTF_DISABLE = 0, TTF_COUNT4 = 4, TTF_PROJECTED = 256 };
enum ETextureAddress : uint32_t { ADDRESS_WRAP = 1, ADDRESS_CLAMP = 3 };
enum ETextureFilter : uint32_t { FILTER_NONE = 0, FILTER_POINT, FILTER_LINEAR, FILTER_ANISOTROPIC };

enum ETransform : int32_t {
    TRANSFORM_WORLD,
    TRANSFORM_VIEW,
    TRANSFORM_PROJECTION,
    TRANSFORM_TEXTURE0,  // TRANSFORM_TEXTURE0 + stage, stages 0 to 7
    TRANSFORM_COUNT = TRANSFORM_TEXTURE0 + 8
};

enum EPrimitive : int32_t { PRIM_POINTLIST = 1, PRIM_LINELIST, PRIM_LINESTRIP, PRIM_TRIANGLELIST, PRIM_TRIANGLESTRIP, PRIM_TRIANGLEFAN };

// Vertex format codes: which fields a vertex holds, in this order (position,
// normal, diffuse colour, texture coordinate sets).
enum EVertexFormat : uint32_t {
    FVF_XYZ = 0x002,
    FVF_NORMAL = 0x010,
    FVF_DIFFUSE = 0x040,
    FVF_TEX1 = 0x100,
    FVF_TEX2 = 0x200,
};

enum ETextureFormat : int32_t {
    FORMAT_UNKNOWN,
    FORMAT_A8R8G8B8,  // bytes blue, green, red, alpha
    FORMAT_X8R8G8B8,
    FORMAT_R5G6B5,
    FORMAT_X1R5G5B5,
    FORMAT_A1R5G5B5,
    FORMAT_A4R4G4B4,
    FORMAT_X4R4G4B4,
    FORMAT_L8,
    FORMAT_A8,
    FORMAT_R16F,
    FORMAT_R32F,
    FORMAT_DXT1,  // 4 x 4 blocks of 8 bytes
    FORMAT_DXT3,  // 4 x 4 blocks of 16 bytes
    FORMAT_DXT5,
    FORMAT_COUNT
};

enum EPool : int32_t { POOL_DEFAULT, POOL_MANAGED, POOL_SYSTEMMEM };

enum EUsage : uint32_t {
    USAGE_NONE = 0,
    USAGE_RENDERTARGET = 1,
    USAGE_AUTOGENMIPMAP = 2,  // the device makes the smaller levels from level 0
    USAGE_WRITEONLY = 4,
    USAGE_DYNAMIC = 8,
    USAGE_INDEX32 = 16,  // an index buffer of 32-bit indices
};

enum EClearFlags : uint32_t { CLEAR_TARGET = 1, CLEAR_ZBUFFER = 2, CLEAR_STENCIL = 4 };

enum EDeviceResult : int32_t { DEVICE_OK, DEVICE_LOST, DEVICE_NOT_RESET, DEVICE_FAILED };

enum ELightType : int32_t { LIGHT_POINT = 1, LIGHT_SPOT = 2, LIGHT_DIRECTIONAL = 3 };

constexpr int32_t kDeviceLights = 8;
constexpr int32_t kTextureStages = 8;

const char* GetRenderStateName(ERenderState state);
const char* GetTextureStageStateName(ETextureStageState state);
const char* GetSamplerStateName(ESamplerState state);
const char* GetTextureFormatName(ETextureFormat format);
bool IsCompressedFormat(ETextureFormat format);
// Bytes of one row of pixels (of 4-pixel blocks for compressed formats), and
// of one level of that size; 0 for an unknown format.
int64_t GetFormatRowBytes(ETextureFormat format, int64_t width);
int64_t GetFormatLevelBytes(ETextureFormat format, int64_t width, int64_t height);
// Bytes of one vertex of a format code.
int32_t GetVertexFormatStride(uint32_t fvf);

// A light record: type, colours, position and direction, range, falloff,
// three attenuation factors and the spot angles.
struct SLight {
    int32_t type = LIGHT_SPOT;
    SColorValue diffuse;
    SColorValue specular;
    SColorValue ambient;
    SVector3 position;
    SVector3 direction;
    float range = 0.0f;
    float falloff = 0.0f;
    float attenuation0 = 0.0f;
    float attenuation1 = 0.0f;
    float attenuation2 = 0.0f;
    float theta = 0.0f;
    float phi = 0.0f;

    bool operator==(const SLight&) const = default;
};

struct SMaterial {
    SColorValue diffuse{1, 1, 1, 1};
    SColorValue ambient{1, 1, 1, 1};
    SColorValue specular{1, 1, 1, 1};
    SColorValue emissive{0, 0, 0, 1};
    float power = 1.0f;

    bool operator==(const SMaterial&) const = default;
};

struct SViewport {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    float minZ = 0.0f;
    float maxZ = 1.0f;

    bool operator==(const SViewport&) const = default;
};

// What the device is reset with.
struct SPresentParameters {
    int32_t backBufferWidth = 0;  // 0: the window's client area
    int32_t backBufferHeight = 0;
    int32_t multiSamples = 0;
    bool windowed = true;
    int32_t refreshRate = 0;
    bool vsync = true;

    bool operator==(const SPresentParameters&) const = default;
};

struct SDeviceCaps {
    int32_t maxTextureWidth = 4096;
    int32_t maxTextureHeight = 4096;
    int32_t maxVolumeExtent = 256;
    int32_t maxAnisotropy = 0;
    int32_t maxSimultaneousTextures = kTextureStages;
    int32_t vertexShaderVersion = 0;  // major in the high byte, minor in the low byte
    int32_t pixelShaderVersion = 0;
};

// The 256-entry gamma ramps of red, green and blue.
struct SGammaRamp {
    std::array<uint16_t, 256> red{};
    std::array<uint16_t, 256> green{};
    std::array<uint16_t, 256> blue{};
};

// A device resource; unbound from its device's state when it goes away.
class CDeviceResource {
public:
    explicit CDeviceResource(CGraphicsDevice* device) : m_device(device) {}
    virtual ~CDeviceResource();
    CDeviceResource(const CDeviceResource&) = delete;
    CDeviceResource& operator=(const CDeviceResource&) = delete;

    CGraphicsDevice* GetDevice() const { return m_device; }

private:
    CGraphicsDevice* m_device;
};

// A 2D texture (depth 1) or a volume texture, with its chain of levels.
class CDeviceTexture : public CDeviceResource {
public:
    struct SDescription {
        int32_t width = 0;
        int32_t height = 0;
        int32_t depth = 1;
        int32_t levels = 1;
        ETextureFormat format = FORMAT_UNKNOWN;
        uint32_t usage = USAGE_NONE;
        EPool pool = POOL_MANAGED;
        bool volume = false;
    };

    CDeviceTexture(CGraphicsDevice* device, const SDescription& description)
        : CDeviceResource(device), m_description(description) {}

    const SDescription& GetDescription() const { return m_description; }
    int32_t GetWidth() const { return m_description.width; }
    int32_t GetHeight() const { return m_description.height; }
    int32_t GetDepth() const { return m_description.depth; }
    int32_t GetLevelCount() const { return m_description.levels; }
    ETextureFormat GetFormat() const { return m_description.format; }
    bool IsVolume() const { return m_description.volume; }
    // The size of a level: each side halved per level, never below 1.
    void GetLevelSize(int32_t level, int32_t& width, int32_t& height, int32_t& depth) const;
    // Bytes of a whole level (every slice of a volume).
    int64_t GetLevelBytes(int32_t level) const;

    // The bytes of a level, rows (of blocks, for compressed formats) rowPitch
    // apart and slices slicePitch apart; null for a level that does not
    // exist. Writes reach the device at Unlock.
    virtual uint8_t* Lock(int32_t level, int64_t& rowPitch, int64_t& slicePitch) = 0;
    virtual void Unlock(int32_t level) = 0;

private:
    SDescription m_description;
};

// Vertex and index buffers made on any device of the process so far (a
// still frame makes none).
int64_t GetDeviceBuffersMade();
void NoteDeviceBufferMade();

class CVertexBuffer : public CDeviceResource {
public:
    CVertexBuffer(CGraphicsDevice* device, int64_t bytes, uint32_t usage, uint32_t fvf, EPool pool)
        : CDeviceResource(device), m_bytes(bytes), m_usage(usage), m_fvf(fvf), m_pool(pool) {
        NoteDeviceBufferMade();
    }

    int64_t GetSize() const { return m_bytes; }
    uint32_t GetUsage() const { return m_usage; }
    uint32_t GetFormat() const { return m_fvf; }
    EPool GetPool() const { return m_pool; }
    // The whole buffer; writes reach the device at Unlock.
    virtual uint8_t* Lock() = 0;
    virtual void Unlock() = 0;

private:
    int64_t m_bytes;
    uint32_t m_usage;
    uint32_t m_fvf;
    EPool m_pool;
};

// 16-bit indices, or 32-bit ones when made with USAGE_INDEX32 (for meshes
// of 65,536 vertices and more).
class CIndexBuffer : public CDeviceResource {
public:
    CIndexBuffer(CGraphicsDevice* device, int32_t count, uint32_t usage, EPool pool)
        : CDeviceResource(device), m_count(count), m_usage(usage), m_pool(pool) {
        NoteDeviceBufferMade();
    }

    int32_t GetCount() const { return m_count; }
    uint32_t GetUsage() const { return m_usage; }
    EPool GetPool() const { return m_pool; }
    bool IsWide() const { return (m_usage & USAGE_INDEX32) != 0; }
    int32_t GetIndexSize() const { return IsWide() ? 4 : 2; }
    // The whole buffer of its own kind: Lock a 16-bit one, LockWide a 32-bit
    // one; the other answers null.
    virtual uint16_t* Lock() = 0;
    virtual uint32_t* LockWide() = 0;
    virtual void Unlock() = 0;

private:
    int32_t m_count;
    uint32_t m_usage;
    EPool m_pool;
};

// A pass's program: vertex and fragment stages linked from GLSL 330 sources.
// Its parameters are values kept under the names the sources declare them
// with (uniforms); a draw made while the program is set uses the values as
// they stand then, in place of the fixed-function states' own shading (the
// render states, blending, depth and the viewport still apply).
//
// Matrices are kept as the engine makes them (row vectors, the translation
// in the fourth row); the device hands them to GLSL so that the sources
// write `Matrix * vec4(position, 1.0)`. A texture parameter names a sampler
// of the sources; the device chooses its texture unit.
enum EProgramParameter : int32_t { PARAM_FLOAT, PARAM_VECTOR, PARAM_MATRIX, PARAM_TEXTURE };

struct SProgramParameter {
    std::string name;
    EProgramParameter type = PARAM_FLOAT;
    int32_t count = 0;  // floats in use: 1 for a float, 2 to 4 for a vector, 16 for a matrix
    std::array<float, 16> values{};
    const CDeviceTexture* texture = nullptr;

    bool operator==(const SProgramParameter&) const = default;
};

class CDeviceProgram : public CDeviceResource {
public:
    explicit CDeviceProgram(CGraphicsDevice* device);
    ~CDeviceProgram() override;

    // In the order first set.
    const std::vector<SProgramParameter>& GetParameters() const { return m_parameters; }
    const SProgramParameter* FindParameter(const std::string& name) const;
    // Replaces the value of that name, or appends it.
    void SetParameter(const SProgramParameter& parameter);
    // Counts every change, so a device uploads the values only after one.
    uint32_t GetChangeCount() const { return m_changes; }
    // A texture going away: every parameter naming it is emptied.
    void ForgetTexture(const CDeviceResource* texture);

private:
    std::vector<SProgramParameter> m_parameters;
    uint32_t m_changes = 0;
};

// Every state a draw depends on.
struct SStateBlock {
    SStateBlock();

    std::array<uint32_t, RS_COUNT> renderStates{};
    std::array<std::array<uint32_t, TSS_COUNT>, kTextureStages> stageStates{};
    std::array<std::array<uint32_t, SAMP_COUNT>, kTextureStages> samplerStates{};
    std::array<const CDeviceTexture*, kTextureStages> textures{};
    std::array<SMatrix, TRANSFORM_COUNT> transforms{};
    std::array<SLight, kDeviceLights> lights{};
    std::array<bool, kDeviceLights> lightEnabled{};
    SMaterial material;
    SViewport viewport;
    const CVertexBuffer* stream = nullptr;
    int32_t streamStride = 0;
    const CIndexBuffer* indices = nullptr;
    uint32_t vertexFormat = 0;
    // Render target 0: a texture's level 0, or null for the back buffer.
    const CDeviceTexture* renderTarget = nullptr;
    // Whether the device's own depth-stencil buffer is in use.
    bool depthStencil = true;
    // The program of the effect pass being drawn; null: the fixed-function states.
    CDeviceProgram* program = nullptr;
};

// The bytes of the resources a device holds, by kind, for the video memory
// report (CGraphics::GetVideoMemoryReport).
struct SVideoMemoryUsage {
    enum EKind : int32_t {
        KIND_SURFACE,
        KIND_VOLUME,
        KIND_TEXTURE,
        KIND_VOLUME_TEXTURE,
        KIND_CUBE_TEXTURE,
        KIND_VERTEX_BUFFER,
        KIND_INDEX_BUFFER,
        KIND_COUNT
    };
    std::array<int64_t, KIND_COUNT> bytes{};
};

// One draw as the caller asked for it.
struct SDrawCall {
    enum EKind { DRAW_VERTICES, DRAW_INDEXED, DRAW_USER_VERTICES };
    EKind kind = DRAW_VERTICES;
    EPrimitive primitive = PRIM_TRIANGLELIST;
    int32_t primitiveCount = 0;
    int32_t startVertex = 0;  // first vertex; for indexed draws the base vertex
    int32_t minIndex = 0;
    int32_t vertexCount = 0;  // indexed draws: the vertices the indices reach
    int32_t startIndex = 0;
    // Vertices handed with the call (DRAW_USER_VERTICES), stride bytes apart.
    const uint8_t* userVertices = nullptr;
    int32_t userStride = 0;
};

class CGraphicsDevice {
public:
    CGraphicsDevice() = default;
    virtual ~CGraphicsDevice() = default;
    CGraphicsDevice(const CGraphicsDevice&) = delete;
    CGraphicsDevice& operator=(const CGraphicsDevice&) = delete;

    // States. Out-of-range stages, lights and states are ignored (getters
    // answer 0 or the default).
    virtual void SetRenderState(ERenderState state, uint32_t value);
    uint32_t GetRenderState(ERenderState state) const;
    virtual void SetTextureStageState(int32_t stage, ETextureStageState state, uint32_t value);
    uint32_t GetTextureStageState(int32_t stage, ETextureStageState state) const;
    virtual void SetSamplerState(int32_t sampler, ESamplerState state, uint32_t value);
    uint32_t GetSamplerState(int32_t sampler, ESamplerState state) const;
    virtual void SetTexture(int32_t stage, const CDeviceTexture* texture);
    const CDeviceTexture* GetTexture(int32_t stage) const;
    virtual void SetTransform(ETransform transform, const SMatrix& matrix);
    const SMatrix& GetTransform(ETransform transform) const;
    virtual void SetMaterial(const SMaterial& material);
    virtual void SetViewport(const SViewport& viewport);
    const SViewport& GetViewport() const { return m_state.viewport; }
    virtual void SetLight(int32_t index, const SLight& light);
    virtual void LightEnable(int32_t index, bool enable);
    bool IsLightEnabled(int32_t index) const;
    virtual void SetStreamSource(const CVertexBuffer* buffer, int32_t stride);
    virtual void SetIndices(const CIndexBuffer* indices);
    virtual void SetVertexFormat(uint32_t fvf);
    virtual void SetRenderTarget(const CDeviceTexture* target);
    virtual void SetDepthStencil(bool useDeviceBuffer);
    const SStateBlock& GetState() const { return m_state; }

    // Resources; null when the device cannot make them.
    virtual std::unique_ptr<CDeviceTexture> CreateTexture(int32_t width, int32_t height, int32_t levels,
                                                          uint32_t usage, ETextureFormat format, EPool pool) = 0;
    virtual std::unique_ptr<CDeviceTexture> CreateVolumeTexture(int32_t width, int32_t height, int32_t depth,
                                                                int32_t levels, ETextureFormat format, EPool pool) = 0;
    virtual std::unique_ptr<CVertexBuffer> CreateVertexBuffer(int64_t bytes, uint32_t usage, uint32_t fvf,
                                                              EPool pool) = 0;
    virtual std::unique_ptr<CIndexBuffer> CreateIndexBuffer(int32_t count, uint32_t usage, EPool pool) = 0;
    virtual bool IsTextureFormatSupported(ETextureFormat format, bool renderTarget) const;
    virtual SDeviceCaps GetCaps() const { return {}; }
    // The bytes of the resources the device holds now, by kind; false when
    // the device cannot tell (this base cannot).
    virtual bool GetVideoMemoryUsage(SVideoMemoryUsage& /*usage*/) const { return false; }

    // Frame.
    virtual bool BeginScene() = 0;
    virtual void EndScene() = 0;
    virtual void Clear(uint32_t flags, uint32_t argb, float z, uint32_t stencil) = 0;
    virtual EDeviceResult Present() = 0;
    // Draws with the current states; nothing without primitives.
    void DrawPrimitive(EPrimitive primitive, int32_t startVertex, int32_t primitiveCount);
    void DrawIndexedPrimitive(EPrimitive primitive, int32_t baseVertex, int32_t minIndex, int32_t vertexCount,
                              int32_t startIndex, int32_t primitiveCount);
    void DrawPrimitiveUP(EPrimitive primitive, int32_t primitiveCount, const void* vertices, int32_t stride);

    // The back buffer's pixels as 32-bit device colours (top row first);
    // false when they cannot be read.
    virtual bool ReadBackBuffer(std::vector<uint32_t>& pixels, int32_t& width, int32_t& height) = 0;
    virtual void GetBackBufferSize(int32_t& width, int32_t& height) const = 0;

    // Lost device.
    virtual EDeviceResult TestCooperativeLevel() = 0;
    virtual bool Reset(const SPresentParameters& parameters) = 0;
    virtual void SetGammaRamp(const SGammaRamp& ramp) = 0;
    // Plays a loss through, as when the user switches away from full screen:
    // the next cooperative-level test answers DEVICE_LOST, the ones after it
    // DEVICE_NOT_RESET until a Reset succeeds.
    virtual void SimulateDeviceLoss() {}

    // Effects. A program linked from a pass's sources; null, with the
    // compiler's or linker's log in error, when they do not build (this base
    // makes none).
    virtual std::unique_ptr<CDeviceProgram> CreateProgram(const std::string& vertexSource,
                                                          const std::string& fragmentSource, std::string& error);
    // The program the following draws use (a pass begins); null ends the pass.
    virtual void SetProgram(CDeviceProgram* program);
    CDeviceProgram* GetProgram() const { return m_state.program; }
    // Parameters of the current program (nothing without one): 1 to 4
    // floats (a float or a vector), a matrix, a texture.
    virtual void SetProgramFloats(const std::string& name, const float* values, int32_t count);
    virtual void SetProgramMatrix(const std::string& name, const SMatrix& matrix);
    virtual void SetProgramTexture(const std::string& name, const CDeviceTexture* texture);

    // Draw calls handed to the device so far (the frame's cost in calls).
    int64_t GetDrawsSubmitted() const { return m_drawsSubmitted; }
    // Primitives (triangles, lines) in those calls.
    int64_t GetPrimitivesSubmitted() const { return m_primitivesSubmitted; }

    // A resource going away: unbound wherever the state names it.
    void Unbind(const CDeviceResource* resource);
    // Programs tell the device they exist, so a texture going away leaves none of their parameters.
    void TrackProgram(CDeviceProgram* program, bool live);

protected:
    // One draw with the state block as it stands.
    virtual void SubmitDraw(const SDrawCall& call, const SStateBlock& state) = 0;

    SStateBlock m_state;
    std::vector<CDeviceProgram*> m_programs;
    int64_t m_drawsSubmitted = 0;
    int64_t m_primitivesSubmitted = 0;
};

// What a device is made with: the window system's main window, the adapter,
// the vertex processing the probe chose and the present parameters.
struct SDeviceCreation {
    void* window = nullptr;
    int32_t adapter = 0;
    bool hardwareVertexProcessing = true;
    SPresentParameters present;
};

// Makes a device; null, with the reason in error, when it cannot. The
// platform installs the maker of its devices; without one the graphics is
// made on the null device.
using FGraphicsDeviceMaker = std::unique_ptr<CGraphicsDevice> (*)(const SDeviceCreation& creation, std::string& error);
void SetGraphicsDeviceMaker(FGraphicsDeviceMaker maker);
FGraphicsDeviceMaker GetGraphicsDeviceMaker();

// Makes resources that keep no pixels and draws nothing; presents always
// succeed.
class CNullGraphicsDevice : public CGraphicsDevice {
public:
    CNullGraphicsDevice(int32_t width = 1024, int32_t height = 768) : m_width(width), m_height(height) {}

    std::unique_ptr<CDeviceTexture> CreateTexture(int32_t width, int32_t height, int32_t levels, uint32_t usage,
                                                  ETextureFormat format, EPool pool) override;
    std::unique_ptr<CDeviceTexture> CreateVolumeTexture(int32_t width, int32_t height, int32_t depth, int32_t levels,
                                                        ETextureFormat format, EPool pool) override;
    std::unique_ptr<CVertexBuffer> CreateVertexBuffer(int64_t bytes, uint32_t usage, uint32_t fvf, EPool pool) override;
    std::unique_ptr<CIndexBuffer> CreateIndexBuffer(int32_t count, uint32_t usage, EPool pool) override;
    bool BeginScene() override { return true; }
    void EndScene() override {}
    void Clear(uint32_t, uint32_t, float, uint32_t) override {}
    EDeviceResult Present() override { return DEVICE_OK; }
    bool ReadBackBuffer(std::vector<uint32_t>& pixels, int32_t& width, int32_t& height) override;
    void GetBackBufferSize(int32_t& width, int32_t& height) const override {
        width = m_width;
        height = m_height;
    }
    EDeviceResult TestCooperativeLevel() override { return DEVICE_OK; }
    bool Reset(const SPresentParameters& parameters) override;
    void SetGammaRamp(const SGammaRamp&) override {}
    // A fixed 128 MB of textures, so that headless logs stay the same.
    bool GetVideoMemoryUsage(SVideoMemoryUsage& usage) const override;
    static constexpr int64_t kReportedTextureBytes = int64_t(128) << 20;
    // Programs that keep their parameters and check nothing.
    std::unique_ptr<CDeviceProgram> CreateProgram(const std::string& vertexSource, const std::string& fragmentSource,
                                                  std::string& error) override;

protected:
    void SubmitDraw(const SDrawCall&, const SStateBlock&) override {}

    int32_t m_width;
    int32_t m_height;
};
