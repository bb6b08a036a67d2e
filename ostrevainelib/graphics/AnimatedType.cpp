/*
 * Plays a model whose animation is a series of complete vertex frames, without bones.
 * LoadResources reads the frames from a binary copy or from the text file, and BuildBuffers puts
 * all of them one after another in a single vertex buffer that shares frame 0's indices. SetTime
 * picks the frame, and the draw methods select it by its vertex offset. The buffers exist only
 * while references are held and the device is usable, whereas the animation data stays in memory
 * so that they can be rebuilt.
 */
#include "graphics/AnimatedType.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/Path.h"
#include "data/Keywords.h"
#include "data/Reader.h"
#include "graphics/Effect.h"
#include "graphics/Graphics.h"
#include "graphics/Light.h"
#include "graphics/TextureHandler.h"
#include "graphics/VertexAnimatedObject.h"
#include "system/Log.h"
#include "system/System.h"

namespace {

constexpr const char* kAnimatedTypeSource = "animatedtype";
constexpr const char* kSpecularEffectPath = "gfx\\FX\\specular.fx";
constexpr const char* kSpecularEffectName = "spec";
constexpr uint32_t kAnimatedVertexFormat = FVF_XYZ | FVF_NORMAL | FVF_TEX1;

struct SAnimatedVertex {
    float x, y, z;
    float nx, ny, nz;
    float u, v;
};
// The vertices are copied as raw bytes and the stride sizes the buffer and the stream, so the
// eight floats must fill it exactly, without padding.
static_assert(sizeof(SAnimatedVertex) == CAnimatedType::kVertexStride);

SVector4 AnimatedColourVector(const SColorValue& colour) { return {colour.red, colour.green, colour.blue, colour.alpha}; }

// The slab test of a ray against a box: true when the ray meets it.
bool AnimatedRayMeetsBox(const SVector3& origin, const SVector3& direction, const SVector3& low, const SVector3& high) {
    const float o[3] = {origin.x, origin.y, origin.z};
    const float d[3] = {direction.x, direction.y, direction.z};
    const float lo[3] = {low.x, low.y, low.z};
    const float hi[3] = {high.x, high.y, high.z};
    // Starting at 0 leaves out boxes behind the origin. For a box from -1 to 1 and a ray along +z,
    // an origin at z = -5 gives the span 4 to 6 and a hit, while z = 5 gives -6 to -4, whose end
    // lies before 0.
    float nearest = 0.0f, farthest = 1e30f;
    for (int axis = 0; axis < 3; ++axis) {
        // A ray parallel to this pair of faces cannot be divided through; it misses unless its
        // origin already lies between them.
        if (std::fabs(d[axis]) < 1e-12f) {
            if (o[axis] < lo[axis] || o[axis] > hi[axis]) return false;
            continue;
        }
        float t1 = (lo[axis] - o[axis]) / d[axis];
        float t2 = (hi[axis] - o[axis]) / d[axis];
        if (t1 > t2) std::swap(t1, t2);
        nearest = std::max(nearest, t1);
        farthest = std::min(farthest, t2);
        if (nearest > farthest) return false;
    }
    return true;
}

// Why the animation cannot be drawn from one buffer of its frames and frame
// 0's indices, or "" when it can: every frame must hold frame 0's vertices
// (a shorter one would be read past its end, a longer one would not fit its
// copy), and the triangles must stay within the indices and the indices
// within the vertices.
std::string FindAnimationFault(const CVertexAnimation& animation) {
    // No frames counts as no fault, so a caller that needs something to draw has to test for that
    // itself.
    if (animation.frames.empty()) return "";
    const CVertexAnimationFrame& first = *animation.frames.front();
    const int32_t vertexCount = first.GetVertexCount();
    if (vertexCount <= 0 || first.indices.empty()) return "frame 0 holds no triangles";
    // The negative count is ruled out first, because the cast to size_t would turn it into a huge
    // number.
    if (first.triangleCount < 0 || size_t(first.triangleCount) * 3 > first.indices.size())
        return std::to_string(first.triangleCount) + " triangles in " + std::to_string(first.indices.size()) +
               " indices";
    for (size_t f = 1; f < animation.frames.size(); ++f) {
        const int32_t count = animation.frames[f]->GetVertexCount();
        if (count != vertexCount)
            return "frame " + std::to_string(f) + " holds " + std::to_string(count) + " vertices where frame 0 holds " +
                   std::to_string(vertexCount);
    }
    // Frame 0's indices are the only ones drawn, so those of the other frames are not checked.
    for (const uint16_t index : first.indices)
        if (index >= vertexCount)
            return "index " + std::to_string(index) + " past frame 0's " + std::to_string(vertexCount) + " vertices";
    return "";
}

}  // namespace

CAnimatedType::CAnimatedType(CGraphics& graphics)
    : m_graphics(graphics), m_effectHandler(&graphics.GetEffectHandler()) {
    // The light only lends its direction and colours; it is never drawn.
    if (CLight* light = graphics.CreateLight("MapSetLight")) {
        light->Hide();
        m_light = light->GetLight();
    } else {
        // Without the map's light the models are lit from above rather than black.
        m_light.direction = {0.0f, -1.0f, 0.0f};
        m_light.diffuse = {1.0f, 1.0f, 1.0f, 1.0f};
        m_light.ambient = {0.35f, 0.35f, 0.35f, 1.0f};
    }
    m_random.Seed(42);
}

CAnimatedType::~CAnimatedType() = default;

void CAnimatedType::ReadToken(CReader& reader, int32_t keyId) {
    if (keyId == KW_XFILE) {
        reader.ReadString(m_xFile);
        return;
    }
    CObjectType::ReadToken(reader, keyId);
}

// Prefers the binary copy and falls back to the text, writing a new copy only from an animation
// that passed the check. The copy's name is the model's with a "b" added: "walk.x" gives
// "walk.xb".
void CAnimatedType::LoadResources(CGraphics& graphics) {
    m_loaded = true;
    m_frame = 0;
    m_frameCount = 0;
    m_textureHandler = &graphics.GetTextureHandler();
    m_device = &graphics.GetDevice();
    m_readFromCache = false;
    if (m_xFile.empty()) return;
    const std::string cache = m_xFile + "b";
    m_animation.Clear();
    m_refused = false;
    if (GetSystem()->FileExists(ResolvePath(cache)) && m_animation.ReadCache(cache)) {
        m_readFromCache = true;
    } else {
        // Drops whatever a failed ReadCache may have left before the text is read into the same
        // animation.
        m_animation.Clear();
        if (m_animation.ReadText(m_xFile)) {
            // A copy takes only what can be drawn: a refused animation is
            // told once, here, and read from its text again next time.
            const std::string fault = FindAnimationFault(m_animation);
            if (fault.empty()) {
                m_animation.WriteCache(cache);
            } else {
                m_refused = true;
                LogLine(LOG_ERROR, kAnimatedTypeSource, 1)
                    << "Error: animation " << m_xFile << " refused: " << fault << "; the model is not drawn\n";
            }
        }
    }
    // The effect may be null afterwards; the draw methods test for that and use the fixed
    // pipeline.
    m_effect = m_effectHandler->GetEffect(
        m_effectHandler->FindEffect(ResolvePath(kSpecularEffectPath), kSpecularEffectName, *m_device));
    // Objects shown before the load keep their references: give them buffers.
    if (m_references > 0 && !m_vertexBuffer) BuildBuffers();
}

// The reference count is left alone, so a later load sees that objects still need buffers and
// builds them again.
void CAnimatedType::ReleaseResources(CGraphics&) {
    m_loaded = false;
    m_frame = 0;
    m_frameCount = 0;
    ReleaseBuffers();
    m_animation.Clear();
}

// Only the step from 0 to 1 builds buffers, and only the step back to 0 in Release frees them.
// Before the load there is no device or animation, so the first reference may build nothing and
// LoadResources makes up for it.
void CAnimatedType::AddRef() {
    ++m_references;
    if (m_references == 1) BuildBuffers();
}

void CAnimatedType::Release() {
    if (m_references <= 0) return;
    --m_references;
    if (m_references == 0) ReleaseBuffers();
}

// Buffers in the default pool must be released before a Direct3D 9 device can be reset.
// OnResetDevice then fills new ones from the frames in memory.
void CAnimatedType::OnLostDevice() {
    if (m_references > 0) ReleaseBuffers();
}

void CAnimatedType::OnResetDevice() {
    if (m_references > 0) BuildBuffers();
}

void CAnimatedType::ReleaseBuffers() {
    m_vertexBuffer.reset();
    m_indexBuffer.reset();
}

void CAnimatedType::BuildBuffers() {
    ReleaseBuffers();
    // Zeroed before the checks so that each early return leaves a type the draw methods skip.
    m_frameCount = 0;
    // A copy is consistent when it is taken at all; the text's faults were
    // told at the load.
    if (!m_device || m_animation.frames.empty() || m_refused || !FindAnimationFault(m_animation).empty()) return;
    const CVertexAnimationFrame& first = *m_animation.frames.front();
    const int32_t vertexCount = first.GetVertexCount();
    m_frameCount = uint32_t(m_animation.frames.size());
    m_triangleCount = first.triangleCount;
    m_vertexCount = vertexCount;

    // Widened before multiplying so that the product is worked out in 64 bits. 2000 vertices in 50
    // frames at 32 bytes each take 3,200,000 bytes.
    const int64_t bytes = int64_t(m_vertexCount) * m_frameCount * kVertexStride;
    m_vertexBuffer = m_device->CreateVertexBuffer(bytes, USAGE_DYNAMIC | USAGE_WRITEONLY, kAnimatedVertexFormat,
                                                  POOL_DEFAULT);
    m_indexBuffer =
        m_device->CreateIndexBuffer(int32_t(first.indices.size()), USAGE_DYNAMIC | USAGE_WRITEONLY, POOL_DEFAULT);
    if (!m_vertexBuffer || !m_indexBuffer) {
        ReleaseBuffers();
        m_frameCount = 0;
        return;
    }
    uint8_t* out = m_vertexBuffer->Lock();
    for (const auto& frame : m_animation.frames) {
        const std::vector<float>& v = frame->vertices;
        for (int32_t i = 0; i < m_vertexCount; ++i) {
            const float* s = &v[size_t(i) * CVertexAnimationFrame::kFloatsPerVertex];
            // Mirrors the model in x, for position and normal alike, and flips the texture's v, so
            // 0.25 becomes 0.75. The source's s[3] is not carried over, which is why the normal
            // starts at s[4].
            const SAnimatedVertex vertex{-s[0], s[1], s[2], -s[4], s[5], s[6], s[7], 1.0f - s[8]};
            std::memcpy(out, &vertex, sizeof(vertex));
            out += sizeof(vertex);
            // The bounds grow over all frames and use the mirrored positions, so the pick box
            // matches what is drawn and covers the whole movement, not just the current frame.
            m_boundsMin = {std::min(m_boundsMin.x, vertex.x), std::min(m_boundsMin.y, vertex.y),
                           std::min(m_boundsMin.z, vertex.z)};
            m_boundsMax = {std::max(m_boundsMax.x, vertex.x), std::max(m_boundsMax.y, vertex.y),
                           std::max(m_boundsMax.z, vertex.z)};
        }
    }
    m_vertexBuffer->Unlock();
    uint16_t* indices = m_indexBuffer->Lock();
    std::copy(first.indices.begin(), first.indices.end(), indices);
    m_indexBuffer->Unlock();
}

void CAnimatedType::SetTime(float seconds) {
    m_time = m_animation.speed * seconds;
    // Written as a negated comparison so that a non-number, which fails any comparison, also
    // becomes 0.
    if (!(m_time > 0.0f)) m_time = 0.0f;
    // Also keeps fmod below from dividing by a frame count of 0.
    if (m_time < 1.0f || m_frameCount == 0) {
        m_frame = 0;
        return;
    }
    // An endless time has no frame of its own: it shows the first rather
    // than turning a non-number into an index.
    const double whole = std::floor(double(m_time));
    // The animation repeats: a speed of 10 at 1.25 seconds gives 12.5, whole part 12, and with 5
    // frames that is frame 2.
    m_frame = std::isfinite(whole) ? uint32_t(std::fmod(whole, double(m_frameCount))) : 0;
}

bool CAnimatedType::HasLocator(const std::string& name) const {
    if (m_frame >= m_animation.frames.size()) return false;
    return m_animation.frames[m_frame]->HasLocator(name);
}

// Returns a reference into the current frame, valid only until the animation is cleared or read
// again. An unknown name gives the member identity, so there is no dangling temporary.
const SMatrix& CAnimatedType::GetLocator(const std::string& name) const {
    if (m_frame >= m_animation.frames.size()) return m_identity;
    const auto& locators = m_animation.frames[m_frame]->locators;
    const auto found = locators.find(name);
    return found == locators.end() ? m_identity : found->second;
}

std::unique_ptr<C3dObject> CAnimatedType::CreateObject() {
    return std::make_unique<CVertexAnimatedObject>(m_graphics, *this, m_graphics.GetTextureHandler());
}

float CAnimatedType::IntersectRay(const SVector3& origin, const SVector3& direction, int32_t, bool) const {
    // Bounds with the minimum above the maximum have not taken in a vertex yet, so there is
    // nothing to hit.
    if (m_boundsMin.x > m_boundsMax.x) return -1.0f;
    // A hit is reported as a plain 1, not as the distance to the box.
    return AnimatedRayMeetsBox(origin, direction, m_boundsMin, m_boundsMax) ? 1.0f : -1.0f;
}

void CAnimatedType::DrawCurrent(CGraphicsDevice& device) {
    device.SetStreamSource(m_vertexBuffer.get(), kVertexStride);
    device.SetVertexFormat(kAnimatedVertexFormat);
    device.SetIndices(m_indexBuffer.get());
    // The base vertex selects the frame: with 500 vertices, frame 3 starts at 1500 and index 7
    // reads vertex 1507. The indices themselves stay within one frame and so fit in 16 bits.
    device.DrawIndexedPrimitive(PRIM_TRIANGLELIST, int32_t(m_frame) * m_vertexCount, 0, m_vertexCount, 0,
                                m_triangleCount);
}

// Expects the caller to have set the textures and colours; it adds the matrices, light and camera
// and draws the current frame once for each pass. Blending is switched off for the draw and put
// back afterwards.
void CAnimatedType::DrawWithEffect(CGraphicsDevice& device, const std::string& technique) {
    CShaderEffect& effect = *m_effect;
    const uint32_t blending = device.GetRenderState(RS_ALPHABLENDENABLE);
    device.SetRenderState(RS_ALPHABLENDENABLE, 0);
    effect.SetTechnique(technique);
    const SMatrix& view = device.GetTransform(TRANSFORM_VIEW);
    const SMatrix& projection = device.GetTransform(TRANSFORM_PROJECTION);
    effect.SetMatrix(device, "WorldViewProjectionMatrix", m_world * view * projection);
    effect.SetMatrix(device, "WorldViewMatrix", m_world * view);
    effect.SetMatrix(device, "WorldMatrix", m_world);
    const SVector3 direction = Normalize(m_light.direction);
    effect.SetVector(device, "LightDirection", {direction.x, direction.y, direction.z, 0.0f});
    effect.SetVector(device, "LightColor", AnimatedColourVector(m_light.diffuse));
    effect.SetVector(device, "LightAmbient", AnimatedColourVector(m_light.ambient));
    SMatrix inverseView;
    SVector3 camera;
    // The camera's place in the world is the translation of the inverted view matrix; a view
    // without an inverse leaves the default position.
    if (Inverse(view, inverseView)) camera = inverseView.GetTranslation();
    effect.SetVector(device, "CameraPosition", {camera.x, camera.y, camera.z, 1.0f});
    const int32_t passes = effect.Begin(device);
    for (int32_t pass = 0; pass < passes; ++pass) {
        effect.BeginPass(device, pass);
        DrawCurrent(device);
        effect.EndPass(device);
    }
    effect.End(device);
    device.SetRenderState(RS_ALPHABLENDENABLE, blending);
}

void CAnimatedType::DrawFrame(CGraphicsDevice& device, const CDeviceTexture* texture) {
    if (!m_vertexBuffer || m_frameCount == 0) return;
    if (m_effect) {
        m_effect->SetTexture(device, "tex0", texture);
        DrawWithEffect(device, "spec");
        return;
    }
    // Colour is the texture times the incoming colour, while alpha comes from the incoming colour
    // alone, so the texture's alpha has no effect. Stage 1 is disabled to end the chain there.
    device.SetTextureStageState(0, TSS_COLOROP, TOP_MODULATE);
    device.SetTextureStageState(0, TSS_COLORARG1, TA_TEXTURE);
    device.SetTextureStageState(0, TSS_COLORARG2, TA_CURRENT);
    device.SetTextureStageState(0, TSS_ALPHAOP, TOP_SELECTARG1);
    device.SetTextureStageState(0, TSS_ALPHAARG1, TA_CURRENT);
    device.SetTextureStageState(1, TSS_COLOROP, TOP_DISABLE);
    device.SetTexture(0, texture);
    device.SetTransform(TRANSFORM_WORLD, m_world);
    DrawCurrent(device);
}

void CAnimatedType::DrawColoured(CGraphicsDevice& device, const CDeviceTexture* texture, const CDeviceTexture* mask,
                                 const SVector4 colours[3]) {
    if (!m_vertexBuffer || m_frameCount == 0) return;
    // The fixed pipeline has no use for the mask, so without the effect the model appears in its
    // plain texture and the colours are ignored.
    if (!m_effect) {
        DrawFrame(device, texture);
        return;
    }
    m_effect->SetTexture(device, "tex0", texture);
    m_effect->SetTexture(device, "tex1", mask);
    // Without a mask the colours cover nothing.
    m_effect->SetFloat(device, "Masked", mask ? 1.0f : 0.0f);
    m_effect->SetVector(device, "Color1", colours[0]);
    m_effect->SetVector(device, "Color2", colours[1]);
    m_effect->SetVector(device, "Color3", colours[2]);
    DrawWithEffect(device, "spec_color");
}

void CAnimatedType::Render(CGraphics&, CGraphicsDevice& device, const SMatrix&, float, int32_t, int32_t) {
    DrawFrame(device, nullptr);
}

// Issues only the geometry of the current frame, so the world matrix, texture and any effect must
// already be set by the caller.
void CAnimatedType::RenderGeometry(CGraphics& graphics, int32_t) {
    if (!m_vertexBuffer || m_frameCount == 0) return;
    DrawCurrent(graphics.GetDevice());
}
