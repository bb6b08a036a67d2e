/*
 * Keeps the whole drawing state of a device in one block, m_state, and hands that block to
 * SubmitDraw with each draw call, where a derived device does the actual work. The setters only
 * record values, and those that take an index ignore one out of range. Textures, buffers and
 * programs are bound by plain pointer; when one is destroyed, its destructor has the device clear
 * every such pointer, so a resource must not outlive its device. Programs also register with the
 * device, because their parameters can hold textures. The null device makes resources without real
 * storage, and the maker at the end lets the platform supply a drawing device instead.
 */
#include "graphics/GraphicsDevice.h"

#include <algorithm>
#include <atomic>

namespace {

// A running total that is only ever raised, so it tells how many makings were noted and not how
// many buffers are alive. Being atomic, it can be raised from several threads without a lock.
std::atomic<int64_t> g_buffersMade{0};

// The guard for texture stages and samplers alike, as both have kTextureStages entries. Setters do
// nothing when it fails, and getters return 0 or null.
bool ValidStage(int32_t stage) { return stage >= 0 && stage < kTextureStages; }
bool ValidLight(int32_t index) { return index >= 0 && index < kDeviceLights; }

// GetTransform returns a reference even for a bad index, so the fallback has to be an object that
// lives on after the call.
const SMatrix& IdentityMatrix() {
    static const SMatrix identity;
    return identity;
}

// Resources of the null device: sizes only; a lock hands out a scratch area
// that is dropped at unlock.
class CNullTexture : public CDeviceTexture {
public:
    using CDeviceTexture::CDeviceTexture;
    // A level that does not exist gives null and leaves both pitches unset. The area is zeroed at
    // each lock, so earlier writes cannot be read back, and a second lock before Unlock makes the
    // first pointer invalid. A 64 by 64 DXT1 level reports a row pitch of 128 and a slice pitch of
    // 2048.
    uint8_t* Lock(int32_t level, int64_t& rowPitch, int64_t& slicePitch) override {
        if (level < 0 || level >= GetLevelCount()) return nullptr;
        int32_t w = 0, h = 0, d = 0;
        GetLevelSize(level, w, h, d);
        rowPitch = GetFormatRowBytes(GetFormat(), w);
        slicePitch = GetFormatLevelBytes(GetFormat(), w, h);
        // GetLevelBytes counts all slices of the level, so a caller stepping by slicePitch through
        // a volume stays inside the area.
        m_scratch.assign(size_t(GetLevelBytes(level)), 0);
        return m_scratch.data();
    }
    // The level is not needed, because one scratch area serves them all.
    void Unlock(int32_t) override {
        m_scratch.clear();
        // clear alone keeps the capacity; this asks for the memory to be given back too.
        m_scratch.shrink_to_fit();
    }

private:
    std::vector<uint8_t> m_scratch;
};

class CNullVertexBuffer : public CVertexBuffer {
public:
    using CVertexBuffer::CVertexBuffer;
    // The pointer holds until Unlock or the next Lock. What is written through it is lost, which
    // does no harm as this device draws nothing.
    uint8_t* Lock() override {
        m_scratch.assign(size_t(GetSize()), 0);
        return m_scratch.data();
    }
    void Unlock() override {
        m_scratch.clear();
        m_scratch.shrink_to_fit();
    }

private:
    std::vector<uint8_t> m_scratch;
};

// Holds either 16-bit or 32-bit indices, as IsWide says, and only the lock of the matching width
// gives a pointer. A caller has to pick the right one or be ready for null.
class CNullIndexBuffer : public CIndexBuffer {
public:
    using CIndexBuffer::CIndexBuffer;
    uint16_t* Lock() override {
        if (IsWide()) return nullptr;
        // The count is in indices, not bytes; the element type of the vector supplies the size.
        m_scratch.assign(size_t(GetCount()), 0);
        return m_scratch.data();
    }
    uint32_t* LockWide() override {
        if (!IsWide()) return nullptr;
        m_wideScratch.assign(size_t(GetCount()), 0);
        return m_wideScratch.data();
    }
    // Unlock is not told which lock was used, so it empties both areas; the unused one is empty
    // anyway.
    void Unlock() override {
        m_scratch.clear();
        m_scratch.shrink_to_fit();
        m_wideScratch.clear();
        m_wideScratch.shrink_to_fit();
    }

private:
    std::vector<uint16_t> m_scratch;
    std::vector<uint32_t> m_wideScratch;
};

}  // namespace

int64_t GetDeviceBuffersMade() { return g_buffersMade.load(); }
void NoteDeviceBufferMade() { ++g_buffersMade; }

// The table is indexed by the enum value, so its order must follow ERenderState. A state added to
// the enum without a name here would leave a null entry at the end. The three name functions below
// depend on their enums in the same way.
const char* GetRenderStateName(ERenderState state) {
    static const char* const names[RS_COUNT] = {
        "ALPHABLENDENABLE", "ALPHATESTENABLE", "ALPHAREF", "ALPHAFUNC", "SRCBLEND",     "DESTBLEND",
        "CULLMODE",         "FILLMODE",        "LIGHTING", "SPECULARENABLE", "DITHERENABLE", "ZENABLE",
        "ZWRITEENABLE",     "TEXTUREFACTOR",   "POINTSIZE"};
    return state >= 0 && state < RS_COUNT ? names[state] : "?";
}

const char* GetTextureStageStateName(ETextureStageState state) {
    static const char* const names[TSS_COUNT] = {"COLOROP",   "COLORARG1",     "COLORARG2",
                                                 "ALPHAOP",   "ALPHAARG1",     "ALPHAARG2",
                                                 "TEXCOORDINDEX", "TEXTURETRANSFORMFLAGS"};
    return state >= 0 && state < TSS_COUNT ? names[state] : "?";
}

const char* GetSamplerStateName(ESamplerState state) {
    static const char* const names[SAMP_COUNT] = {"MINFILTER", "MAGFILTER", "MIPFILTER", "MAXANISOTROPY",
                                                         "MIPMAPLODBIAS", "ADDRESSU", "ADDRESSV"};
    return state >= 0 && state < SAMP_COUNT ? names[state] : "?";
}

const char* GetTextureFormatName(ETextureFormat format) {
    static const char* const names[FORMAT_COUNT] = {"UNKNOWN",  "A8R8G8B8", "X8R8G8B8", "R5G6B5", "X1R5G5B5",
                                                    "A1R5G5B5", "A4R4G4B4", "X4R4G4B4", "L8",     "A8",
                                                    "R16F",     "R32F",     "DXT1",     "DXT3",   "DXT5"};
    return format >= 0 && format < FORMAT_COUNT ? names[format] : "?";
}

bool IsCompressedFormat(ETextureFormat format) {
    return format == FORMAT_DXT1 || format == FORMAT_DXT3 || format == FORMAT_DXT5;
}

// Bytes in one row of pixels, or in one row of 4 by 4 blocks for the compressed formats. A width
// below 1 counts as 1. The result 0 marks a format without a known size, and the null device uses
// it to refuse such textures.
int64_t GetFormatRowBytes(ETextureFormat format, int64_t width) {
    width = std::max<int64_t>(width, 1);
    switch (format) {
        case FORMAT_A8R8G8B8:
        case FORMAT_X8R8G8B8:
        case FORMAT_R32F: return width * 4;
        case FORMAT_R5G6B5:
        case FORMAT_X1R5G5B5:
        case FORMAT_A1R5G5B5:
        case FORMAT_A4R4G4B4:
        case FORMAT_X4R4G4B4:
        case FORMAT_R16F: return width * 2;
        case FORMAT_L8:
        case FORMAT_A8: return width;
        // Part blocks are rounded up: a width of 5 takes (5 + 3) / 4 = 2 blocks, 16 bytes here and
        // 32 for DXT3 and DXT5.
        case FORMAT_DXT1: return ((width + 3) / 4) * 8;
        case FORMAT_DXT3:
        case FORMAT_DXT5: return ((width + 3) / 4) * 16;
        default: return 0;
    }
}

int64_t GetFormatLevelBytes(ETextureFormat format, int64_t width, int64_t height) {
    height = std::max<int64_t>(height, 1);
    // A compressed level has one row of blocks for each four lines or part of four, so even a 1 by
    // 1 DXT1 level takes a full block of 8 bytes.
    const int64_t rows = IsCompressedFormat(format) ? (height + 3) / 4 : height;
    return GetFormatRowBytes(format, width) * rows;
}

// Adds up the parts of a vertex in bytes: 12 each for position and normal, 4 for a packed colour,
// 8 for each pair of texture coordinates. Position, colour and TEX1 make 12 + 4 + 8 = 24. Flags
// not listed here add nothing.
int32_t GetVertexFormatStride(uint32_t fvf) {
    int32_t stride = 0;
    if (fvf & FVF_XYZ) stride += 12;
    if (fvf & FVF_NORMAL) stride += 12;
    if (fvf & FVF_DIFFUSE) stride += 4;
    // TEX2 is tested first and stands for both coordinate pairs, so a format with both flags
    // counts 16 and not 24.
    if (fvf & FVF_TEX2) stride += 16;
    else if (fvf & FVF_TEX1) stride += 8;
    return stride;
}

CDeviceResource::~CDeviceResource() {
    // The derived parts are already gone at this point, so Unbind may only compare the address and
    // must not call into the resource.
    if (m_device) m_device->Unbind(this);
}

// Each level halves the sides, but none drops below 1: a 256 by 64 texture is 2 by 1 at level 7.
// The depth shrinks only for volumes and is 1 otherwise.
void CDeviceTexture::GetLevelSize(int32_t level, int32_t& width, int32_t& height, int32_t& depth) const {
    // Shifting a 32-bit value by a negative amount or by more than 31 is undefined, so the level
    // is limited first.
    const int32_t shift = std::clamp(level, 0, 31);
    width = std::max(1, m_description.width >> shift);
    height = std::max(1, m_description.height >> shift);
    depth = m_description.volume ? std::max(1, m_description.depth >> shift) : 1;
}

// Covers every slice of the level. Level 1 of a 16 by 16 by 4 volume in A8R8G8B8 is 8 by 8 by 2,
// which makes 8 * 4 * 8 * 2 = 512 bytes.
int64_t CDeviceTexture::GetLevelBytes(int32_t level) const {
    int32_t w = 0, h = 0, d = 0;
    GetLevelSize(level, w, h, d);
    return GetFormatLevelBytes(m_description.format, w, h) * d;
}

// The state of a new device before anyone sets anything. It differs from what drawing here
// expects: culling and lighting start switched on, and CGraphics::SetDefaultRenderStates turns
// both off.
SStateBlock::SStateBlock() {
    renderStates[RS_ALPHABLENDENABLE] = 0;
    renderStates[RS_ALPHATESTENABLE] = 0;
    renderStates[RS_ALPHAREF] = 0;
    renderStates[RS_ALPHAFUNC] = CMP_ALWAYS;
    renderStates[RS_SRCBLEND] = BLEND_ONE;
    renderStates[RS_DESTBLEND] = BLEND_ZERO;
    renderStates[RS_CULLMODE] = CULL_CCW;
    renderStates[RS_FILLMODE] = FILL_SOLID;
    renderStates[RS_LIGHTING] = 1;
    renderStates[RS_SPECULARENABLE] = 0;
    renderStates[RS_DITHERENABLE] = 0;
    renderStates[RS_ZENABLE] = 1;
    renderStates[RS_ZWRITEENABLE] = 1;
    renderStates[RS_TEXTUREFACTOR] = 0xFFFFFFFFu;
    // Render states are stored as 32-bit integers, so a float state is kept as its bit pattern and
    // not as a converted number.
    renderStates[RS_POINTSIZE] = 0x3F800000u;  // 1.0f
    for (int32_t stage = 0; stage < kTextureStages; ++stage) {
        auto& s = stageStates[size_t(stage)];
        // Only stage 0 is active at first; the others are disabled and take part once a caller
        // gives them an operation.
        s[TSS_COLOROP] = stage == 0 ? TOP_MODULATE : TOP_DISABLE;
        s[TSS_COLORARG1] = TA_TEXTURE;
        s[TSS_COLORARG2] = TA_CURRENT;
        s[TSS_ALPHAOP] = stage == 0 ? TOP_SELECTARG1 : TOP_DISABLE;
        s[TSS_ALPHAARG1] = TA_TEXTURE;
        s[TSS_ALPHAARG2] = TA_CURRENT;
        // Each stage starts with the texture coordinate set of its own number, so a second stage
        // on vertices with one set needs this changed.
        s[TSS_TEXCOORDINDEX] = uint32_t(stage);
        s[TSS_TEXTURETRANSFORMFLAGS] = TTF_DISABLE;
        auto& sampler = samplerStates[size_t(stage)];
        sampler[SAMP_MINFILTER] = FILTER_POINT;
        sampler[SAMP_MAGFILTER] = FILTER_POINT;
        sampler[SAMP_MIPFILTER] = FILTER_NONE;
        sampler[SAMP_MAXANISOTROPY] = 1;
        sampler[SAMP_ADDRESSU] = ADDRESS_WRAP;
        sampler[SAMP_ADDRESSV] = ADDRESS_WRAP;
    }
    for (SLight& light : lights) light = SLight{LIGHT_DIRECTIONAL, {1, 1, 1, 0}, {}, {}, {}, {0, 0, 1}};
}

void CGraphicsDevice::SetRenderState(ERenderState state, uint32_t value) {
    if (state >= 0 && state < RS_COUNT) m_state.renderStates[size_t(state)] = value;
}

// The 0 for a bad state looks the same as a stored 0, so it cannot serve as an error test.
uint32_t CGraphicsDevice::GetRenderState(ERenderState state) const {
    return state >= 0 && state < RS_COUNT ? m_state.renderStates[size_t(state)] : 0;
}

void CGraphicsDevice::SetTextureStageState(int32_t stage, ETextureStageState state, uint32_t value) {
    if (ValidStage(stage) && state >= 0 && state < TSS_COUNT) m_state.stageStates[size_t(stage)][size_t(state)] = value;
}

uint32_t CGraphicsDevice::GetTextureStageState(int32_t stage, ETextureStageState state) const {
    return ValidStage(stage) && state >= 0 && state < TSS_COUNT ? m_state.stageStates[size_t(stage)][size_t(state)] : 0;
}

void CGraphicsDevice::SetSamplerState(int32_t sampler, ESamplerState state, uint32_t value) {
    if (ValidStage(sampler) && state >= 0 && state < SAMP_COUNT)
        m_state.samplerStates[size_t(sampler)][size_t(state)] = value;
}

uint32_t CGraphicsDevice::GetSamplerState(int32_t sampler, ESamplerState state) const {
    return ValidStage(sampler) && state >= 0 && state < SAMP_COUNT ? m_state.samplerStates[size_t(sampler)][size_t(state)]
                                                                   : 0;
}

// Only the address is kept. The caller goes on owning the texture, null empties the stage, and
// Unbind does so when the texture is destroyed.
void CGraphicsDevice::SetTexture(int32_t stage, const CDeviceTexture* texture) {
    if (ValidStage(stage)) m_state.textures[size_t(stage)] = texture;
}

const CDeviceTexture* CGraphicsDevice::GetTexture(int32_t stage) const {
    return ValidStage(stage) ? m_state.textures[size_t(stage)] : nullptr;
}

void CGraphicsDevice::SetTransform(ETransform transform, const SMatrix& matrix) {
    if (transform >= 0 && transform < TRANSFORM_COUNT) m_state.transforms[size_t(transform)] = matrix;
}

const SMatrix& CGraphicsDevice::GetTransform(ETransform transform) const {
    return transform >= 0 && transform < TRANSFORM_COUNT ? m_state.transforms[size_t(transform)] : IdentityMatrix();
}

void CGraphicsDevice::SetMaterial(const SMaterial& material) { m_state.material = material; }
void CGraphicsDevice::SetViewport(const SViewport& viewport) { m_state.viewport = viewport; }

void CGraphicsDevice::SetLight(int32_t index, const SLight& light) {
    if (ValidLight(index)) m_state.lights[size_t(index)] = light;
}

void CGraphicsDevice::LightEnable(int32_t index, bool enable) {
    if (ValidLight(index)) m_state.lightEnabled[size_t(index)] = enable;
}

bool CGraphicsDevice::IsLightEnabled(int32_t index) const {
    return ValidLight(index) && m_state.lightEnabled[size_t(index)];
}

void CGraphicsDevice::SetStreamSource(const CVertexBuffer* buffer, int32_t stride) {
    m_state.stream = buffer;
    // Without a buffer the stride goes to 0 as well, so the two never disagree; Unbind keeps the
    // same rule.
    m_state.streamStride = buffer ? stride : 0;
}

void CGraphicsDevice::SetIndices(const CIndexBuffer* indices) { m_state.indices = indices; }
void CGraphicsDevice::SetVertexFormat(uint32_t fvf) { m_state.vertexFormat = fvf; }
void CGraphicsDevice::SetRenderTarget(const CDeviceTexture* target) { m_state.renderTarget = target; }
void CGraphicsDevice::SetDepthStencil(bool useDeviceBuffer) { m_state.depthStencil = useDeviceBuffer; }

// The general answer for a device without special limits: each known format will do, except that
// compressed ones cannot be drawn into. The range test relies on FORMAT_UNKNOWN being the lowest
// value.
bool CGraphicsDevice::IsTextureFormatSupported(ETextureFormat format, bool renderTarget) const {
    if (format <= FORMAT_UNKNOWN || format >= FORMAT_COUNT) return false;
    return !(renderTarget && IsCompressedFormat(format));
}

// Draws with nothing in them return before the counters, so those count only calls that reach
// SubmitDraw. The state goes along as it is at this moment, so all setters must have run before.
void CGraphicsDevice::DrawPrimitive(EPrimitive primitive, int32_t startVertex, int32_t primitiveCount) {
    if (primitiveCount <= 0) return;
    SDrawCall call;
    call.kind = SDrawCall::DRAW_VERTICES;
    call.primitive = primitive;
    call.startVertex = startVertex;
    call.primitiveCount = primitiveCount;
    ++m_drawsSubmitted;
    m_primitivesSubmitted += primitiveCount;
    SubmitDraw(call, m_state);
}

void CGraphicsDevice::DrawIndexedPrimitive(EPrimitive primitive, int32_t baseVertex, int32_t minIndex,
                                           int32_t vertexCount, int32_t startIndex, int32_t primitiveCount) {
    if (primitiveCount <= 0) return;
    SDrawCall call;
    call.kind = SDrawCall::DRAW_INDEXED;
    call.primitive = primitive;
    // For an indexed draw startVertex carries the base vertex, the number added to each index, so
    // SubmitDraw has to look at kind before reading it.
    call.startVertex = baseVertex;
    call.minIndex = minIndex;
    call.vertexCount = vertexCount;
    call.startIndex = startIndex;
    call.primitiveCount = primitiveCount;
    ++m_drawsSubmitted;
    m_primitivesSubmitted += primitiveCount;
    SubmitDraw(call, m_state);
}

void CGraphicsDevice::DrawPrimitiveUP(EPrimitive primitive, int32_t primitiveCount, const void* vertices,
                                      int32_t stride) {
    if (primitiveCount <= 0 || vertices == nullptr || stride <= 0) return;
    SDrawCall call;
    call.kind = SDrawCall::DRAW_USER_VERTICES;
    call.primitive = primitive;
    call.primitiveCount = primitiveCount;
    // The vertices are not copied here, so the caller's memory must stay valid until SubmitDraw
    // returns.
    call.userVertices = static_cast<const uint8_t*>(vertices);
    call.userStride = stride;
    ++m_drawsSubmitted;
    m_primitivesSubmitted += primitiveCount;
    SubmitDraw(call, m_state);
}

// ---------------------------------------------------------------------------
// Programs

CDeviceProgram::CDeviceProgram(CGraphicsDevice* device) : CDeviceResource(device) {
    // The device needs to know each live program, bound or not, so that Unbind can clear a
    // destroyed texture from its parameters.
    if (device) device->TrackProgram(this, true);
}

CDeviceProgram::~CDeviceProgram() {
    // This runs before the base destructor calls Unbind, so the program has left the list by the
    // time Unbind walks it and calls ForgetTexture on the entries.
    if (GetDevice()) GetDevice()->TrackProgram(this, false);
}

// Returns null for a name that was never set. The pointer leads into m_parameters and may become
// invalid when SetParameter adds a new name.
const SProgramParameter* CDeviceProgram::FindParameter(const std::string& name) const {
    for (const SProgramParameter& parameter : m_parameters)
        if (parameter.name == name) return &parameter;
    return nullptr;
}

void CDeviceProgram::SetParameter(const SProgramParameter& parameter) {
    // Goes up at each call, even when the value stays the same, so an unchanged number means that
    // nothing was set in between.
    ++m_changes;
    for (SProgramParameter& kept : m_parameters)
        if (kept.name == parameter.name) {
            // The whole entry is replaced, type included, which keeps one entry for each name: a
            // name set first as a float and then as a texture is only a texture afterwards.
            kept = parameter;
            return;
        }
    m_parameters.push_back(parameter);
}

// The entry stays under its name with a null texture, and the change count rises only for entries
// really cleared. Unbind calls this for every kind of resource, so usually nothing matches.
void CDeviceProgram::ForgetTexture(const CDeviceResource* texture) {
    for (SProgramParameter& parameter : m_parameters)
        if (parameter.texture != nullptr && parameter.texture == texture) {
            parameter.texture = nullptr;
            ++m_changes;
        }
}

std::unique_ptr<CDeviceProgram> CGraphicsDevice::CreateProgram(const std::string&, const std::string&,
                                                               std::string& error) {
    // The base device offers no programs, so a caller must be ready for null; a device that can
    // run them overrides this.
    error = "this device runs no programs";
    return nullptr;
}

// Values are stored in the program and not in the device, so a program bound again later still has
// its parameters.
void CGraphicsDevice::SetProgram(CDeviceProgram* program) { m_state.program = program; }

void CGraphicsDevice::SetProgramFloats(const std::string& name, const float* values, int32_t count) {
    // Without a bound program the values are dropped silently, so SetProgram has to come first.
    // The limit of 4 is the size of one vector.
    if (!m_state.program || !values || count < 1 || count > 4) return;
    SProgramParameter parameter;
    parameter.name = name;
    // One value makes a float and two to four make a vector, with count telling how many are
    // meant.
    parameter.type = count == 1 ? PARAM_FLOAT : PARAM_VECTOR;
    parameter.count = count;
    std::copy(values, values + count, parameter.values.begin());
    m_state.program->SetParameter(parameter);
}

void CGraphicsDevice::SetProgramMatrix(const std::string& name, const SMatrix& matrix) {
    if (!m_state.program) return;
    SProgramParameter parameter;
    parameter.name = name;
    parameter.type = PARAM_MATRIX;
    parameter.count = 16;
    for (int32_t row = 0; row < 4; ++row)
        for (int32_t column = 0; column < 4; ++column)
            parameter.values[size_t(row * 4 + column)] = matrix.m[row][column];
    m_state.program->SetParameter(parameter);
}

void CGraphicsDevice::SetProgramTexture(const std::string& name, const CDeviceTexture* texture) {
    if (!m_state.program) return;
    SProgramParameter parameter;
    parameter.name = name;
    parameter.type = PARAM_TEXTURE;
    parameter.texture = texture;
    m_state.program->SetParameter(parameter);
}

void CGraphicsDevice::TrackProgram(CDeviceProgram* program, bool live) {
    if (live) {
        m_programs.push_back(program);
        return;
    }
    // Removes by address, and a program that is not in the list changes nothing.
    m_programs.erase(std::remove(m_programs.begin(), m_programs.end(), program), m_programs.end());
}

// Clears each place that could still point at a resource being destroyed. Any binding added to the
// state block needs a line here, or the next draw could follow a dead pointer.
void CGraphicsDevice::Unbind(const CDeviceResource* resource) {
    for (const CDeviceTexture*& texture : m_state.textures)
        if (texture == resource) texture = nullptr;
    if (m_state.program == resource) m_state.program = nullptr;
    // All live programs are visited and not just the bound one, because an unbound program keeps
    // its textures for later use.
    for (CDeviceProgram* program : m_programs)
        if (program != resource) program->ForgetTexture(resource);
    if (m_state.renderTarget == resource) m_state.renderTarget = nullptr;
    if (m_state.stream == resource) {
        m_state.stream = nullptr;
        m_state.streamStride = 0;
    }
    if (m_state.indices == resource) m_state.indices = nullptr;
}

// ---------------------------------------------------------------------------
// Null device

std::unique_ptr<CDeviceTexture> CNullGraphicsDevice::CreateTexture(int32_t width, int32_t height, int32_t levels,
                                                                   uint32_t usage, ETextureFormat format, EPool pool) {
    // The row size of a single pixel is 0 just for formats without a known size, so this test
    // turns those away along with empty sizes.
    if (width <= 0 || height <= 0 || levels <= 0 || GetFormatRowBytes(format, 1) == 0) return nullptr;
    return std::make_unique<CNullTexture>(this, CDeviceTexture::SDescription{width, height, 1, levels, format, usage,
                                                                             pool, false});
}

std::unique_ptr<CDeviceTexture> CNullGraphicsDevice::CreateVolumeTexture(int32_t width, int32_t height, int32_t depth,
                                                                         int32_t levels, ETextureFormat format,
                                                                         EPool pool) {
    if (width <= 0 || height <= 0 || depth <= 0 || levels <= 0 || GetFormatRowBytes(format, 1) == 0) return nullptr;
    // The final true marks a volume, which makes GetLevelSize halve the depth along with the
    // sides.
    return std::make_unique<CNullTexture>(this, CDeviceTexture::SDescription{width, height, depth, levels, format,
                                                                             USAGE_NONE, pool, true});
}

std::unique_ptr<CVertexBuffer> CNullGraphicsDevice::CreateVertexBuffer(int64_t bytes, uint32_t usage, uint32_t fvf,
                                                                       EPool pool) {
    if (bytes <= 0) return nullptr;
    return std::make_unique<CNullVertexBuffer>(this, bytes, usage, fvf, pool);
}

std::unique_ptr<CIndexBuffer> CNullGraphicsDevice::CreateIndexBuffer(int32_t count, uint32_t usage, EPool pool) {
    if (count <= 0) return nullptr;
    return std::make_unique<CNullIndexBuffer>(this, count, usage, pool);
}

bool CNullGraphicsDevice::ReadBackBuffer(std::vector<uint32_t>& pixels, int32_t& width, int32_t& height) {
    // Nothing is drawn, so there is no picture to read.
    width = m_width;
    // The size is filled in although the read fails, so callers must go by the returned false and
    // not by the width and height.
    height = m_height;
    pixels.clear();
    return false;
}

bool CNullGraphicsDevice::GetVideoMemoryUsage(SVideoMemoryUsage& usage) const {
    usage = SVideoMemoryUsage{};
    // A fixed figure instead of a measured one; the other kinds stay at the values a fresh
    // SVideoMemoryUsage has.
    usage.bytes[SVideoMemoryUsage::KIND_TEXTURE] = kReportedTextureBytes;
    return true;
}

bool CNullGraphicsDevice::Reset(const SPresentParameters& parameters) {
    // A window may pass 0 by 0, and then the earlier size stays. Both sides must be positive for
    // either to change.
    if (parameters.backBufferWidth > 0 && parameters.backBufferHeight > 0) {
        m_width = parameters.backBufferWidth;
        m_height = parameters.backBufferHeight;
    }
    return true;
}

std::unique_ptr<CDeviceProgram> CNullGraphicsDevice::CreateProgram(const std::string&, const std::string&,
                                                                   std::string& error) {
    // Unlike the base device, this one accepts any source without reading it. The plain program it
    // returns still records parameters, so callers can follow their usual path.
    error.clear();
    return std::make_unique<CDeviceProgram>(this);
}

// ---------------------------------------------------------------------------
// Device maker

namespace {
// Stays null until the platform sets it, and MakeGraphicsDevice takes null to mean the null
// device. Setting it back to null restores that choice for devices made later.
FGraphicsDeviceMaker g_graphicsDeviceMaker = nullptr;
}  // namespace

void SetGraphicsDeviceMaker(FGraphicsDeviceMaker maker) { g_graphicsDeviceMaker = maker; }
FGraphicsDeviceMaker GetGraphicsDeviceMaker() { return g_graphicsDeviceMaker; }
