/*
 * Implements a graphics device that rasterizes nothing: it writes calls down as text lines and
 * keeps textures and buffers in plain memory. Setters record the call and pass it on to
 * CGraphicsDevice; a draw arrives in SubmitDraw with the current state, and both are copied along
 * with the vertices. The create methods give ownership to the caller and keep a raw pointer in a
 * list, which the resource's destructor removes through Forget. Flags such as m_createFails,
 * m_resetSucceeds and m_lossPending make calls fail on demand.
 */
#include "graphics/RecordingGraphicsDevice.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <sstream>

namespace {

// Always eight digits, so the text takes 10 characters and its end mark, well within the 16.
std::string Hex(uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof(text), "0x%08X", value);
    return text;
}

// The stream's default format keeps six significant digits and drops trailing zeros: 1.0 is
// written as "1" and 0.5 as "0.5". Values that differ only beyond the sixth digit give the same
// line.
std::string Float(float value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

// Starts with a space, so callers append it straight to a name. The identity gives " 1 0 0 0 | 0 1
// 0 0 | 0 0 1 0 | 0 0 0 1".
std::string MatrixText(const SMatrix& m) {
    std::string text;
    for (int r = 0; r < 4; ++r) {
        text += r ? " |" : "";
        for (int c = 0; c < 4; ++c) text += " " + Float(m.m[r][c]);
    }
    return text;
}

// Takes the pointer out of the list and closes the gap, so later items move down one place. An
// item that is not in the list changes nothing.
template <class T>
void Erase(std::vector<T*>& list, const T* item) {
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

}  // namespace

// ---------------------------------------------------------------------------
// Resources

CRecordedTexture::CRecordedTexture(CRecordingGraphicsDevice* device, const SDescription& description)
    : CDeviceTexture(device, description), m_recorder(device) {
    // Each level has its own block, filled with zeros, so reading before the first upload gives
    // defined bytes.
    for (int32_t level = 0; level < description.levels; ++level) m_levels.emplace_back(size_t(GetLevelBytes(level)), 0);
}

// Calls into the device, which must therefore still exist when the texture goes; the buffers below
// follow the same rule.
CRecordedTexture::~CRecordedTexture() { m_recorder->Forget(this); }

// Gives direct access to the level's memory with rows packed without padding: an A8R8G8B8 level 4
// texels wide has a row pitch of 16. A level out of range returns null and leaves both pitches as
// they were. The lock itself is not recorded, only the unlock.
uint8_t* CRecordedTexture::Lock(int32_t level, int64_t& rowPitch, int64_t& slicePitch) {
    if (level < 0 || level >= GetLevelCount()) return nullptr;
    int32_t w = 0, h = 0, d = 0;
    GetLevelSize(level, w, h, d);
    rowPitch = GetFormatRowBytes(GetFormat(), w);
    slicePitch = GetFormatLevelBytes(GetFormat(), w, h);
    return m_levels[size_t(level)].data();
}

// A 4 by 4 A8R8G8B8 level 0 is recorded as "UnlockTexture 0 64 bytes".
void CRecordedTexture::Unlock(int32_t level) {
    m_recorder->Record("UnlockTexture " + std::to_string(level) + " " + std::to_string(GetLevelBytes(level)) + " bytes");
}

// Returns a reference into the texture, valid no longer than the texture itself. A level out of
// range gets a shared empty vector, which being static can be referred to after the return.
const std::vector<uint8_t>& CRecordedTexture::GetLevelData(int32_t level) const {
    static const std::vector<uint8_t> none;
    return level >= 0 && level < GetLevelCount() ? m_levels[size_t(level)] : none;
}

// Zero also stands for a wrong format, level or position, so it cannot be told from a texel whose
// four bytes are zero.
uint32_t CRecordedTexture::GetArgb(int32_t level, int32_t x, int32_t y, int32_t z) const {
    if (GetFormat() != FORMAT_A8R8G8B8 || level < 0 || level >= GetLevelCount()) return 0;
    int32_t w = 0, h = 0, d = 0;
    GetLevelSize(level, w, h, d);
    if (x < 0 || y < 0 || z < 0 || x >= w || y >= h || z >= d) return 0;
    // Slices, then rows, then texels: in a 4 by 4 level, x 1, y 2, z 0 is texel 9 and starts at
    // byte 36.
    const uint8_t* p = m_levels[size_t(level)].data() + ((size_t(z) * h + y) * w + x) * 4;
    // The bytes lie in memory as blue, green, red, alpha: 10 20 30 FF in hex gives 0xFF302010.
    // Putting them together by shifts gives the same result whatever the byte order of the
    // machine.
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

CRecordedVertexBuffer::CRecordedVertexBuffer(CRecordingGraphicsDevice* device, int64_t bytes, uint32_t usage,
                                             uint32_t fvf, EPool pool)
    : CVertexBuffer(device, bytes, usage, fvf, pool), m_recorder(device), m_bytes(size_t(bytes), 0) {}

CRecordedVertexBuffer::~CRecordedVertexBuffer() { m_recorder->Forget(this); }

uint8_t* CRecordedVertexBuffer::Lock() { return m_bytes.data(); }

void CRecordedVertexBuffer::Unlock() { m_recorder->Record("UnlockVertexBuffer " + std::to_string(GetSize()) + " bytes"); }

// Only one of the two arrays gets the count, the other stays empty. IsWide can be asked here
// because the base class is already built.
CRecordedIndexBuffer::CRecordedIndexBuffer(CRecordingGraphicsDevice* device, int32_t count, uint32_t usage, EPool pool)
    : CIndexBuffer(device, count, usage, pool),
      m_recorder(device),
      m_indices(IsWide() ? 0 : size_t(count), 0),
      m_wide(IsWide() ? size_t(count) : 0, 0) {}

CRecordedIndexBuffer::~CRecordedIndexBuffer() { m_recorder->Forget(this); }

// Null for a 32-bit buffer, as LockWide is for a 16-bit one: the caller has to pick the method
// that fits the width.
uint16_t* CRecordedIndexBuffer::Lock() { return IsWide() ? nullptr : m_indices.data(); }

uint32_t* CRecordedIndexBuffer::LockWide() { return IsWide() ? m_wide.data() : nullptr; }

// Reads either width as 32 bits. A position out of range gives 0, which may also be a real index.
uint32_t CRecordedIndexBuffer::GetIndex(int32_t i) const {
    if (i < 0 || i >= GetCount()) return 0;
    return IsWide() ? m_wide[size_t(i)] : m_indices[size_t(i)];
}

// Records the number of indices, where the vertex buffer records bytes.
void CRecordedIndexBuffer::Unlock() { m_recorder->Record("UnlockIndexBuffer " + std::to_string(GetCount())); }

// ---------------------------------------------------------------------------
// Device

CRecordingGraphicsDevice::CRecordingGraphicsDevice(int32_t width, int32_t height)
    : m_width(width), m_height(height), m_backBuffer(size_t(std::max(width, 0)) * size_t(std::max(height, 0)), 0) {}

// Destroys no textures or buffers: the lists hold plain pointers, and the objects belong to
// whoever created them.
CRecordingGraphicsDevice::~CRecordingGraphicsDevice() = default;

// Values are written in decimal, except the texture factor, which is a packed colour and easier to
// read in hex.
void CRecordingGraphicsDevice::SetRenderState(ERenderState state, uint32_t value) {
    Record(std::string("SetRenderState ") + GetRenderStateName(state) + " " +
           (state == RS_TEXTUREFACTOR ? Hex(value) : std::to_string(value)));
    CGraphicsDevice::SetRenderState(state, value);
}

void CRecordingGraphicsDevice::SetTextureStageState(int32_t stage, ETextureStageState state, uint32_t value) {
    Record("SetTextureStageState " + std::to_string(stage) + " " + GetTextureStageStateName(state) + " " +
           std::to_string(value));
    CGraphicsDevice::SetTextureStageState(stage, state, value);
}

// A bias of -0.5 is thus written as "-0.5" and not as 3204448256.
void CRecordingGraphicsDevice::SetSamplerState(int32_t sampler, ESamplerState state, uint32_t value) {
    // The bias is a float's bits: written as the float.
    Record("SetSamplerState " + std::to_string(sampler) + " " + GetSamplerStateName(state) + " " +
           (state == SAMP_MIPMAPLODBIAS ? Float(std::bit_cast<float>(value)) : std::to_string(value)));
    CGraphicsDevice::SetSamplerState(sampler, state, value);
}

void CRecordingGraphicsDevice::SetTexture(int32_t stage, const CDeviceTexture* texture) {
    // The name is the texture's place in the list of live textures, not a lasting number: once
    // texture0 is destroyed, the former texture1 is recorded as "texture0". Null, or a texture
    // that is not in the list, is recorded as "none".
    std::string name = "none";
    for (size_t i = 0; i < m_textures.size(); ++i)
        if (m_textures[i] == texture) name = "texture" + std::to_string(i);
    Record("SetTexture " + std::to_string(stage) + " " + name);
    CGraphicsDevice::SetTexture(stage, texture);
}

void CRecordingGraphicsDevice::SetTransform(ETransform transform, const SMatrix& matrix) {
    Record("SetTransform " + std::to_string(transform) + MatrixText(matrix));
    CGraphicsDevice::SetTransform(transform, matrix);
}

void CRecordingGraphicsDevice::SetMaterial(const SMaterial& material) {
    // Only the call is noted; the material's values do not appear in the line.
    Record("SetMaterial");
    CGraphicsDevice::SetMaterial(material);
}

void CRecordingGraphicsDevice::SetViewport(const SViewport& viewport) {
    Record("SetViewport " + std::to_string(viewport.x) + " " + std::to_string(viewport.y) + " " +
           std::to_string(viewport.width) + " " + std::to_string(viewport.height));
    CGraphicsDevice::SetViewport(viewport);
}

void CRecordingGraphicsDevice::SetLight(int32_t index, const SLight& light) {
    Record("SetLight " + std::to_string(index) + " type " + std::to_string(light.type));
    CGraphicsDevice::SetLight(index, light);
}

void CRecordingGraphicsDevice::LightEnable(int32_t index, bool enable) {
    Record("LightEnable " + std::to_string(index) + " " + (enable ? "1" : "0"));
    CGraphicsDevice::LightEnable(index, enable);
}

void CRecordingGraphicsDevice::SetStreamSource(const CVertexBuffer* buffer, int32_t stride) {
    // The line does not tell which buffer was set; the state kept with a draw does.
    Record("SetStreamSource " + std::string(buffer ? "buffer" : "none") + " " + std::to_string(stride));
    CGraphicsDevice::SetStreamSource(buffer, stride);
}

void CRecordingGraphicsDevice::SetIndices(const CIndexBuffer* indices) {
    Record(std::string("SetIndices ") + (indices ? "buffer" : "none"));
    CGraphicsDevice::SetIndices(indices);
}

void CRecordingGraphicsDevice::SetVertexFormat(uint32_t fvf) {
    Record("SetVertexFormat " + Hex(fvf));
    CGraphicsDevice::SetVertexFormat(fvf);
}

void CRecordingGraphicsDevice::SetRenderTarget(const CDeviceTexture* target) {
    // A null target stands for the back buffer.
    Record(std::string("SetRenderTarget ") + (target ? "texture" : "backbuffer"));
    CGraphicsDevice::SetRenderTarget(target);
}

void CRecordingGraphicsDevice::SetDepthStencil(bool useDeviceBuffer) {
    Record(std::string("SetDepthStencil ") + (useDeviceBuffer ? "1" : "0"));
    CGraphicsDevice::SetDepthStencil(useDeviceBuffer);
}

std::unique_ptr<CDeviceTexture> CRecordingGraphicsDevice::CreateTexture(int32_t width, int32_t height, int32_t levels,
                                                                        uint32_t usage, ETextureFormat format,
                                                                        EPool pool) {
    // Recorded before the checks, so a refused request leaves its line too.
    Record("CreateTexture " + std::to_string(width) + "x" + std::to_string(height) + " levels " +
           std::to_string(levels) + " " + GetTextureFormatName(format) + " usage " + std::to_string(usage));
    // A format whose single texel takes no bytes is refused here, since no memory could be laid
    // out for it.
    if (m_createFails || width <= 0 || height <= 0 || levels <= 0 || GetFormatRowBytes(format, 1) == 0) return nullptr;
    auto texture = std::make_unique<CRecordedTexture>(
        this, CDeviceTexture::SDescription{width, height, 1, levels, format, usage, pool, false});
    // Registered only once it exists. The list serves the names in SetTexture and the sums in
    // GetVideoMemoryUsage, and the texture's destructor takes the entry out again.
    m_textures.push_back(texture.get());
    return texture;
}

std::unique_ptr<CDeviceTexture> CRecordingGraphicsDevice::CreateVolumeTexture(int32_t width, int32_t height,
                                                                              int32_t depth, int32_t levels,
                                                                              ETextureFormat format, EPool pool) {
    Record("CreateVolumeTexture " + std::to_string(width) + "x" + std::to_string(height) + "x" + std::to_string(depth) +
           " levels " + std::to_string(levels) + " " + GetTextureFormatName(format));
    if (m_createFails || width <= 0 || height <= 0 || depth <= 0 || levels <= 0 || GetFormatRowBytes(format, 1) == 0)
        return nullptr;
    // Differs from a flat texture by its depth, by the last field, which marks a volume, and by
    // having no usage flags.
    auto texture = std::make_unique<CRecordedTexture>(
        this, CDeviceTexture::SDescription{width, height, depth, levels, format, USAGE_NONE, pool, true});
    m_textures.push_back(texture.get());
    return texture;
}

std::unique_ptr<CVertexBuffer> CRecordingGraphicsDevice::CreateVertexBuffer(int64_t bytes, uint32_t usage,
                                                                            uint32_t fvf, EPool pool) {
    Record("CreateVertexBuffer " + std::to_string(bytes) + " " + Hex(fvf));
    // An empty buffer is refused like a forced failure, so callers must be ready for null.
    if (m_createFails || bytes <= 0) return nullptr;
    auto buffer = std::make_unique<CRecordedVertexBuffer>(this, bytes, usage, fvf, pool);
    m_vertexBuffers.push_back(buffer.get());
    return buffer;
}

std::unique_ptr<CIndexBuffer> CRecordingGraphicsDevice::CreateIndexBuffer(int32_t count, uint32_t usage, EPool pool) {
    // USAGE_INDEX32 adds " 32-bit" to the line; without it the line ends with the count.
    Record("CreateIndexBuffer " + std::to_string(count) + ((usage & USAGE_INDEX32) ? " 32-bit" : ""));
    if (m_createFails || count <= 0) return nullptr;
    auto buffer = std::make_unique<CRecordedIndexBuffer>(this, count, usage, pool);
    m_indexBuffers.push_back(buffer.get());
    return buffer;
}

bool CRecordingGraphicsDevice::BeginScene() {
    Record("BeginScene");
    return true;
}

void CRecordingGraphicsDevice::EndScene() { Record("EndScene"); }

void CRecordingGraphicsDevice::Clear(uint32_t flags, uint32_t argb, float z, uint32_t stencil) {
    Record("Clear " + std::to_string(flags) + " " + Hex(argb) + " " + Float(z) + " " + std::to_string(stencil));
    // Fills the whole back buffer whatever viewport or render target is set. A clear of depth or
    // stencil alone leaves the pixels as they were.
    if (flags & CLEAR_TARGET) std::fill(m_backBuffer.begin(), m_backBuffer.end(), argb);
}

EDeviceResult CRecordingGraphicsDevice::Present() {
    Record("Present");
    return m_presentResult;
}

// The size is written even when reading is refused; the pixels are then emptied, so no old picture
// is left in the caller's vector.
bool CRecordingGraphicsDevice::ReadBackBuffer(std::vector<uint32_t>& pixels, int32_t& width, int32_t& height) {
    Record("ReadBackBuffer");
    width = m_width;
    height = m_height;
    if (!m_readable) {
        pixels.clear();
        return false;
    }
    pixels = m_backBuffer;
    return true;
}

void CRecordingGraphicsDevice::GetBackBufferSize(int32_t& width, int32_t& height) const {
    width = m_width;
    height = m_height;
}

// Plays a loss in the order a program meets it: after SimulateDeviceLoss the first call returns
// DEVICE_LOST and the following ones DEVICE_NOT_RESET, until a successful Reset brings back
// DEVICE_OK.
EDeviceResult CRecordingGraphicsDevice::TestCooperativeLevel() {
    Record("TestCooperativeLevel");
    if (m_lossPending) {
        m_lossPending = false;
        m_cooperativeLevel = DEVICE_NOT_RESET;
        return DEVICE_LOST;
    }
    return m_cooperativeLevel;
}

void CRecordingGraphicsDevice::SimulateDeviceLoss() {
    Record("SimulateDeviceLoss");
    // Only marks the loss; the level itself changes at the next TestCooperativeLevel.
    m_lossPending = true;
}

// The number is the one in the "CreateProgram" line, so later "SetProgram" lines can be matched to
// it.
CRecordedProgram::CRecordedProgram(CRecordingGraphicsDevice* device, int32_t number, std::string vertexSource,
                                   std::string fragmentSource)
    : CDeviceProgram(device),
      m_number(number),
      m_vertexSource(std::move(vertexSource)),
      m_fragmentSource(std::move(fragmentSource)) {}

namespace {

// The first "#error" line of a source, or empty.
std::string RecordedProgramErrorLine(const std::string& source) {
    // A plain text search, so the word also counts inside a comment or a disabled branch of the
    // source.
    size_t at = source.find("#error");
    if (at == std::string::npos) return {};
    size_t end = source.find_first_of("\r\n", at);
    // Runs up to the first line end of either kind, or to the end of the source: "a\n#error
    // bad\nb" gives "#error bad".
    return source.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

}  // namespace

std::unique_ptr<CDeviceProgram> CRecordingGraphicsDevice::CreateProgram(const std::string& vertexSource,
                                                                        const std::string& fragmentSource,
                                                                        std::string& error) {
    // The vertex source is looked at first, so its error wins when both have one. On success the
    // error is left empty, which clears any text the caller passed in.
    error = RecordedProgramErrorLine(vertexSource);
    if (error.empty()) error = RecordedProgramErrorLine(fragmentSource);
    if (!error.empty() || m_createFails) {
        if (error.empty()) error = "refused";
        Record("CreateProgram failed");
        return nullptr;
    }
    // Counted only after the checks, so a failed attempt uses up no number.
    ++m_programsMade;
    Record("CreateProgram " + std::to_string(m_programsMade));
    return std::make_unique<CRecordedProgram>(this, m_programsMade, vertexSource, fragmentSource);
}

void CRecordingGraphicsDevice::SetProgram(CDeviceProgram* program) {
    // A program of another class is recorded as "null" as well, but the base class still receives
    // the pointer as given.
    auto* recorded = dynamic_cast<CRecordedProgram*>(program);
    Record("SetProgram " + (recorded ? std::to_string(recorded->GetNumber()) : std::string("null")));
    CGraphicsDevice::SetProgram(program);
}

void CRecordingGraphicsDevice::SetProgramFloats(const std::string& name, const float* values, int32_t count) {
    std::string line = "SetProgramFloats " + name;
    // Null values leave just the name in the line, whatever the count says.
    for (int32_t i = 0; values && i < count; ++i) line += " " + Float(values[i]);
    Record(line);
    CGraphicsDevice::SetProgramFloats(name, values, count);
}

void CRecordingGraphicsDevice::SetProgramMatrix(const std::string& name, const SMatrix& matrix) {
    Record("SetProgramMatrix " + name + MatrixText(matrix));
    CGraphicsDevice::SetProgramMatrix(name, matrix);
}

void CRecordingGraphicsDevice::SetProgramTexture(const std::string& name, const CDeviceTexture* texture) {
    Record("SetProgramTexture " + name + (texture ? "" : " null"));
    CGraphicsDevice::SetProgramTexture(name, texture);
}

// Adds up the resources alive at the moment of the call; one that has been destroyed no longer
// counts. Leaves no line among the calls.
bool CRecordingGraphicsDevice::GetVideoMemoryUsage(SVideoMemoryUsage& usage) const {
    usage = SVideoMemoryUsage{};
    for (const CRecordedTexture* texture : m_textures) {
        int64_t bytes = 0;
        for (int32_t level = 0; level < texture->GetLevelCount(); ++level) bytes += texture->GetLevelBytes(level);
        usage.bytes[texture->IsVolume() ? SVideoMemoryUsage::KIND_VOLUME_TEXTURE : SVideoMemoryUsage::KIND_TEXTURE] +=
            bytes;
    }
    for (const CRecordedVertexBuffer* buffer : m_vertexBuffers)
        usage.bytes[SVideoMemoryUsage::KIND_VERTEX_BUFFER] += buffer->GetSize();
    // Widened before the multiplication, so a large count cannot overflow 32 bits: 6 indices of 2
    // bytes add 12.
    for (const CRecordedIndexBuffer* buffer : m_indexBuffers)
        usage.bytes[SVideoMemoryUsage::KIND_INDEX_BUFFER] += int64_t(buffer->GetCount()) * buffer->GetIndexSize();
    return true;
}

bool CRecordingGraphicsDevice::Reset(const SPresentParameters& parameters) {
    Record("Reset " + std::to_string(parameters.backBufferWidth) + "x" + std::to_string(parameters.backBufferHeight) +
           (parameters.windowed ? " windowed" : " fullscreen"));
    // A refused reset is recorded but keeps the former parameters and cooperative level, so a lost
    // device stays lost.
    if (!m_resetSucceeds) return false;
    m_parameters = parameters;
    m_cooperativeLevel = DEVICE_OK;
    return true;
}

void CRecordingGraphicsDevice::SetGammaRamp(const SGammaRamp& ramp) {
    Record("SetGammaRamp");
    m_gamma = ramp;
}

// Returns the matching lines in the order they were recorded; an empty prefix returns them all.
// The prefix is not a whole word: "SetTexture" also finds "SetTextureStageState", while
// "SetTexture " with the space does not.
std::vector<std::string> CRecordingGraphicsDevice::GetCalls(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const std::string& call : m_calls)
        if (call.compare(0, prefix.size(), prefix) == 0) out.push_back(call);
    return out;
}

// Without these calls from the destructors the lists would keep pointers to dead objects, which
// SetTexture compares and GetVideoMemoryUsage follows.
void CRecordingGraphicsDevice::Forget(const CRecordedTexture* texture) { Erase(m_textures, texture); }
void CRecordingGraphicsDevice::Forget(const CRecordedVertexBuffer* buffer) { Erase(m_vertexBuffers, buffer); }
void CRecordingGraphicsDevice::Forget(const CRecordedIndexBuffer* buffer) { Erase(m_indexBuffers, buffer); }

void CRecordingGraphicsDevice::SubmitDraw(const SDrawCall& call, const SStateBlock& state) {
    Record("Draw " + std::to_string(call.kind) + " primitive " + std::to_string(call.primitive) + " count " +
           std::to_string(call.primitiveCount));
    // Call and state are copied as they stand now, so later setters do not change a recorded draw.
    // The stream and program in the state remain plain pointers, usable only while those objects
    // live.
    SRecordedDraw draw{call, state, {}, {}, 0, {}};
    // The parameters are taken at the time of the draw, since the same program may get other
    // values for the next one. Without a recorded program the number stays 0.
    if (auto* program = dynamic_cast<const CRecordedProgram*>(state.program)) {
        draw.program = program->GetNumber();
        draw.programParameters = program->GetParameters();
    }
    // Enough vertices for the primitives asked for.
    int64_t vertices = 0;
    // Two primitives need 2 points, 4 vertices of a line list, 3 of a line strip, 6 of a triangle
    // list, and 4 in the remaining case, where each triangle after the first adds one vertex.
    switch (call.primitive) {
        case PRIM_POINTLIST: vertices = call.primitiveCount; break;
        case PRIM_LINELIST: vertices = int64_t(call.primitiveCount) * 2; break;
        case PRIM_LINESTRIP: vertices = call.primitiveCount + 1; break;
        case PRIM_TRIANGLELIST: vertices = int64_t(call.primitiveCount) * 3; break;
        default: vertices = call.primitiveCount + 2; break;
    }
    if (call.kind == SDrawCall::DRAW_USER_VERTICES) {
        // The caller's array need not outlive the call, so its bytes are copied: 4 vertices of 20
        // bytes make 80. The pointer in the kept call is then cleared so that nobody follows it
        // later.
        draw.userVertices.assign(call.userVertices, call.userVertices + vertices * call.userStride);
        draw.call.userVertices = nullptr;
    } else if (call.kind == SDrawCall::DRAW_VERTICES && state.streamStride > 0) {
        // The bytes are copied because the buffer may be refilled before the draw is looked at.
        // The range is cut to the buffer: start 2, stride 20 and 4 vertices ask for bytes 40 to
        // 120, of which a buffer of 100 bytes yields 60. A range wholly outside yields none.
        if (auto* buffer = dynamic_cast<const CRecordedVertexBuffer*>(state.stream)) {
            const std::vector<uint8_t>& bytes = buffer->GetData();
            const int64_t from = std::max<int64_t>(0, int64_t(call.startVertex) * state.streamStride);
            const int64_t to = std::min<int64_t>(int64_t(bytes.size()), from + vertices * state.streamStride);
            if (from < to) draw.streamVertices.assign(bytes.begin() + from, bytes.begin() + to);
        }
    }
    m_draws.push_back(std::move(draw));
}
