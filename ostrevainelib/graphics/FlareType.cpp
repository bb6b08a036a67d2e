/*
 * Draws particles as textured, blended points that share one size, taken from the first particle.
 * Reading the type collects picture names, LoadResources turns them into texture handles and finds
 * the shared point effect, FillVertexBuffer copies positions to the device and DrawPoints draws
 * them, so a fill has to come before each draw of new positions. The points are divided evenly
 * among the pictures. When the effect cannot be used, the texture is set directly on the device.
 */
#include "graphics/FlareType.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "data/Keywords.h"
#include "data/Reader.h"
#include "graphics/Effect.h"
#include "graphics/GraphicsDevice.h"
#include "graphics/TextureHandler.h"
#include "system/Log.h"

namespace {

constexpr const char* kFlareSource = "flaretype";
constexpr const char* kFlareTechnique = "tec0";
constexpr const char* kFlareMatrix = "WorldViewProjectionMatrix";
constexpr const char* kFlareTexture = "tex0";
// Point scaling: a point of size s at distance d covers
// s x viewport height x sqrt(1 / (A + B d + C d^2)) pixels.
constexpr float kScaleA = 2.0f;
constexpr float kScaleB = 2.0f;
constexpr float kScaleC = 2.0f;
// Used as the size when the particle list is empty; as no points are drawn then, it shows only in
// m_lastPointSize.
constexpr float kEmptyPointSize = 3.0f;
// The type's own particles go back to the origin beyond this squared distance.
constexpr float kOwnReach = 10000.0f;

}  // namespace

CFlareType::CFlareType(CGraphics& graphics) : m_graphics(&graphics), m_listening(true) {
    graphics.AddLostDeviceListener(this);
}

CFlareType::~CFlareType() {
    // Takes back the registration made in the constructor, so the graphics object does not keep a
    // pointer to a destroyed type.
    if (m_listening && m_graphics) m_graphics->RemoveLostDeviceListener(this);
}

void CFlareType::ReadToken(CReader& reader, int32_t keyId) {
    // A count of -1 marks the buffer's content as out of date. DrawPoints reads it as 0 and draws
    // nothing until the next fill.
    m_vertexCount = -1;
    switch (keyId) {
        case KW_TEXTUREFILE: {
            std::vector<std::string> names;
            reader.ReadStringList(names);
            if (names.size() > size_t(kMaxTextures)) {
                LogLine(LOG_OSTREVAINE_ERROR, kFlareSource, 1)
                    << "Error: flare type " << m_name << " names " << names.size() << " pictures; only the first "
                    << kMaxTextures << " are used\n";
                names.resize(size_t(kMaxTextures));
            }
            m_textureFiles = std::move(names);
            break;
        }
        case KW_NR: {
            // The number is read and dropped, only to move the reader past the value.
            int32_t ignored = 0;
            reader.ReadInt(ignored);
            break;
        }
        default: C3dObjectType::ReadToken(reader, keyId); break;
    }
}

void CFlareType::LoadResources(CGraphics& graphics) {
    m_graphics = &graphics;
    m_textureHandler = &graphics.GetTextureHandler();
    m_vertexCount = -1;
    m_textures.resize(m_textureFiles.size(), -1);
    for (size_t slot = 0; slot < m_textureFiles.size(); ++slot) {
        // A slot that already holds a texture gives it back first, so loading twice does not hold
        // the same slot's texture twice. New slots start at -1, which means no handle.
        if (m_textures[slot] >= 0) m_textureHandler->ReleaseTexture(m_textures[slot]);
        m_textures[slot] = m_textureHandler->LoadTexture(m_textureFiles[slot], true);
    }
    CEffectHandler& effects = graphics.GetEffectHandler();
    // The file name serves as the effect's name too, so flare types share one effect that is
    // loaded once. The pointer is null when the load failed, and DrawPoints then works without it.
    m_pointEffect = effects.GetEffect(effects.FindEffect(kFlareEffectFile, kFlareEffectFile, graphics.GetDevice()));
}

void CFlareType::ReleaseResources(CGraphics& graphics) {
    CTextureHandler& textures = m_textureHandler ? *m_textureHandler : graphics.GetTextureHandler();
    for (int32_t& handle : m_textures) {
        if (handle >= 0) textures.ReleaseTexture(handle);
        // Setting -1 makes a second release harmless and lets LoadResources start from an empty
        // slot.
        handle = -1;
    }
}

int32_t CFlareType::GetTextureHandle(int32_t slot) const {
    if (slot < 0 || size_t(slot) >= m_textures.size()) return -1;
    return m_textures[size_t(slot)];
}

std::unique_ptr<C3dObject> CFlareType::CreateObject() {
    return std::make_unique<CParticleEffect>(m_graphics, this, m_textureHandler);
}

void CFlareType::OnLostDevice() {
    // With the capacity at 0 the next fill makes a new buffer; until then DrawPoints finds none
    // and returns.
    m_vertexBuffer.reset();
    m_capacity = 0;
}

void CFlareType::FillVertexBuffer(const std::vector<SParticle>& particles) {
    if (!m_graphics) return;
    const int32_t count = int32_t(std::min<size_t>(particles.size(), 65535));
    // The buffer only grows: with room for 100, 40 particles reuse it, while 120 need a new one of
    // 120 x 12 = 1440 bytes, three floats a point. An empty list still asks for one vertex, so the
    // size is never 0.
    if (count > m_capacity || !m_vertexBuffer) {
        m_vertexBuffer.reset();
        m_capacity = 0;
        m_vertexBuffer = m_graphics->GetDevice().CreateVertexBuffer(int64_t(std::max(count, 1)) * 12,
                                                                    USAGE_WRITEONLY | USAGE_DYNAMIC, FVF_XYZ, POOL_DEFAULT);
        if (!m_vertexBuffer) return;
        m_capacity = std::max(count, 1);
    }
    m_vertexCount = count;
    uint8_t* at = m_vertexBuffer->Lock();
    if (!at) return;
    for (int32_t i = 0; i < count; ++i) {
        const SParticle& p = particles[size_t(i)];
        const float position[3] = {p.x, p.y, p.z};
        std::memcpy(at + size_t(i) * 12, position, 12);
    }
    m_vertexBuffer->Unlock();
}

void CFlareType::DrawPoints(CGraphics& graphics, const SMatrix& world, const std::vector<SParticle>& particles,
                            int32_t start) {
    CGraphicsDevice& device = graphics.GetDevice();
    const float size = particles.empty() ? kEmptyPointSize : particles.front().size;
    m_lastPointSize = size;
    if (!m_vertexBuffer) return;
    const int32_t n = int32_t(m_textures.size());
    // Never more than was last written to the buffer, even if the list passed in is longer.
    const int32_t m = std::min(int32_t(particles.size()), std::max(m_vertexCount, 0));
    // Without a picture there is nothing to draw the points with.
    if (n == 0 || m / n == 0) return;
    // Whole shares only: 10 points and 3 pictures give 3 each, so points 0 to 8 are drawn and
    // point 9 is left out.
    const int32_t share = m / n;

    // Only this state is read and put back; depth writing and blending are set to fixed values at
    // the end, on and off.
    const uint32_t destBlend = device.GetRenderState(RS_DESTBLEND);
    device.SetRenderState(RS_ZWRITEENABLE, 0);
    device.SetRenderState(RS_ALPHABLENDENABLE, 1);
    device.SetRenderState(RS_DESTBLEND, m_destInverse ? BLEND_INVSRCCOLOR : BLEND_ONE);
    // The points shrink with their distance from the eye.
    const SMatrix& view = device.GetTransform(TRANSFORM_VIEW);
    // Measured once, from the translation of the world matrix, so all points of a call get the
    // same size however far apart they lie.
    const float distance = Length(TransformCoord(world.GetTranslation(), view));
    int32_t screenWidth = 0, screenHeight = 0;
    graphics.GetScreenSize(screenWidth, screenHeight);
    // Outside a view's pass the viewport may be unset: the screen stands for it.
    const float height = float(device.GetViewport().height > 0 ? device.GetViewport().height : screenHeight);
    // With a height of 600, size 0.5 and distance 1 this is 600 x 0.5 x sqrt(1 / 6), about 122
    // pixels; at distance 0 it is about 212.
    const float pixels =
        height * size * std::sqrt(1.0f / (kScaleA + kScaleB * distance + kScaleC * distance * distance));
    // Render states are 32-bit integers, so the float travels as its bit pattern and not as a
    // converted number.
    device.SetRenderState(RS_POINTSIZE, std::bit_cast<uint32_t>(std::max(pixels, 0.0f)));
    device.SetStreamSource(m_vertexBuffer.get(), 12);
    device.SetVertexFormat(FVF_XYZ);

    CShaderEffect* effect = m_pointEffect;
    int32_t passes = 0;
    if (effect) {
        // The result is not looked at: if the file has no valid technique of this name, the
        // current one stays in use.
        effect->SetTechnique(kFlareTechnique);
        effect->SetMatrix(device, kFlareMatrix, world * view * device.GetTransform(TRANSFORM_PROJECTION));
        passes = effect->Begin(device);
        if (passes > 0) effect->BeginPass(device, 0);
    }
    // Brings any start into 0 to n - 1, negative ones too: with n 3, -1 gives 2 and 4 gives 1.
    const int32_t first = ((start % n) + n) % n;
    for (int32_t i = 0; i < n; ++i) {
        // The start turns the pictures and not the points: with n 3 and first 1, the three ranges
        // of points use slots 1, 2 and 0.
        const int32_t slot = (first + i) % n;
        const CDeviceTexture* texture = m_textureHandler ? m_textureHandler->GetTexture(m_textures[size_t(slot)]) : nullptr;
        if (passes > 0) {
            effect->SetTexture(device, kFlareTexture, texture);
            // The pass has already begun, so the new texture reaches the program only through this
            // commit.
            effect->CommitChanges(device);
        } else {
            device.SetTexture(0, texture);
        }
        device.DrawPrimitive(PRIM_POINTLIST, i * share, share);
    }
    if (passes > 0) {
        // Comes before the states below are put back: the pass saved the values set in this
        // method, and ending it later could write them over the caller's blend.
        effect->EndPass(device);
        effect->End(device);
    } else {
        device.SetTexture(0, nullptr);
    }
    device.SetRenderState(RS_DESTBLEND, destBlend);
    device.SetRenderState(RS_ZWRITEENABLE, 1);
    device.SetRenderState(RS_ALPHABLENDENABLE, 0);
}

void CFlareType::Render(CGraphics& graphics, CGraphicsDevice&, const SMatrix& world, float, int32_t, int32_t) {
    for (SParticle& p : m_ownParticles) {
        // The velocity is added once a call, so the movement follows the number of draws and not
        // the time passed.
        p.x += p.vx;
        p.y += p.vy;
        p.z += p.vz;
        p.size = 0.01f;
        // The limit is compared with the squared distance, so 10000 means 100 units. The velocity
        // is kept, and the particle sets out again the same way.
        if (p.x * p.x + p.y * p.y + p.z * p.z > kOwnReach) p.x = p.y = p.z = 0.0f;
    }
    FillVertexBuffer(m_ownParticles);
    // One point, drawn at the size of the type's first particle.
    const std::vector<SParticle> one(1, m_ownParticles.front());
    // The buffer holds all of the type's own particles, but the count is cut to match the single
    // one passed on.
    m_vertexCount = std::min(m_vertexCount, 1);
    DrawPoints(graphics, world, one, 0);
}
