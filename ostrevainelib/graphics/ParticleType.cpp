#include "graphics/ParticleType.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "core/ShortRandom.h"
#include "data/Keywords.h"
#include "data/Reader.h"
#include "graphics/GraphicalObject.h"
#include "graphics/GraphicsDevice.h"
#include "graphics/TextureHandler.h"

namespace {

// A particle further than 10 units from the origin starts again there.
constexpr float kReach = 100.0f;
constexpr float kSpinnerHalfExtent = 10.0f;
// A spinner's age past which it starts over.
constexpr float kSpinnerLifetime = 40.0f;
// How far a spinner's picture turns each draw (radians).
constexpr double kSpinStep = 0.01;
// The corners' directions in the picture: 90, 210 and 330 degrees.
constexpr double kCornerAngles[3] = {1.5707964, 3.6651926, 5.7595888};
constexpr uint32_t kSpinnerFormat = FVF_XYZ | FVF_DIFFUSE | FVF_TEX1;
constexpr uint32_t kPointFormat = FVF_XYZ | FVF_DIFFUSE;
// Point sprites of a fixed size, growing nearer the eye by 1 / distance.
constexpr SPointSprites kDrawPointSprites{true, true, 10.08f, 0.0f, 0.0f, 0.0f, 1.0f};

}  // namespace

CParticleType::CParticleType(CGraphics& graphics) : m_graphics(&graphics), m_listening(true) {
    graphics.AddLostDeviceListener(this);
}

CParticleType::~CParticleType() {
    if (m_listening && m_graphics) m_graphics->RemoveLostDeviceListener(this);
}

void CParticleType::ReadToken(CReader& reader, int32_t keyId) {
    if (keyId == KW_TEXTUREFILE) {
        reader.ReadString(m_textureFile);
        return;
    }
    C3dObjectType::ReadToken(reader, keyId);
}

void CParticleType::LoadResources(CGraphics& graphics) {
    m_graphics = &graphics;
    m_textureHandler = &graphics.GetTextureHandler();
    if (m_texture >= 0) m_textureHandler->ReleaseTexture(m_texture);
    m_texture = -1;
    // A fountain without a picture draws its spinners in their colours only.
    if (!m_textureFile.empty()) m_texture = m_textureHandler->LoadTexture(m_textureFile, true);
    m_resourcesLoaded = true;
    m_vertexBuffer.reset();
    CreateVertexBuffer();

    m_particles.assign(size_t(kParticleCount), SFountainParticle{});
    for (SFountainParticle& particle : m_particles) {
        particle.colour = kStartColour;
        // Three draws in this order: sideways, up, sideways.
        const double r1 = NextShortRandomUnit();
        const double r2 = NextShortRandomUnit();
        const double r3 = NextShortRandomUnit();
        particle.vx = float(0.1 * r1 - 0.05);
        particle.vy = float(0.1 * r2);
        particle.vz = float(0.1 * r3 - 0.05);
    }
}

void CParticleType::ReleaseResources(CGraphics& graphics) {
    CTextureHandler& textures = m_textureHandler ? *m_textureHandler : graphics.GetTextureHandler();
    if (m_texture >= 0) textures.ReleaseTexture(m_texture);
    m_texture = -1;
    m_vertexBuffer.reset();
    m_resourcesLoaded = false;
}

void CParticleType::CreateVertexBuffer() {
    if (m_vertexBuffer || !m_resourcesLoaded || !m_graphics) return;
    m_vertexBuffer = m_graphics->GetDevice().CreateVertexBuffer(kVertexBufferBytes, USAGE_WRITEONLY | USAGE_DYNAMIC,
                                                                kPointFormat, POOL_DEFAULT);
}

// The graphics tells its object types and its listeners alike: the type hears
// each twice and must act once.
void CParticleType::OnLostDevice() { m_vertexBuffer.reset(); }

void CParticleType::OnResetDevice() { CreateVertexBuffer(); }

std::unique_ptr<C3dObject> CParticleType::CreateObject() { return std::make_unique<C3dVisibleObject>(this); }

void CParticleType::Update() {
    for (SSpinner& spinner : m_spinners) {
        spinner.halfWidth = kSpinnerHalfExtent;
        spinner.halfHeight = kSpinnerHalfExtent;
        if (spinner.age > kSpinnerLifetime) {
            spinner.age = 0.0f;
            spinner.first = 0.0f;
        }
    }
    const size_t moving = std::min(m_particles.size(), size_t(kSpinnerCount));
    for (size_t i = 0; i < moving; ++i) {
        SFountainParticle& p = m_particles[i];
        p.x += p.vx;
        p.y += p.vy;
        p.z += p.vz;
        m_spinners[i].centre = {p.x, p.y, p.z};
        if (p.x * p.x + p.y * p.y + p.z * p.z > kReach) {
            p.x = p.y = p.z = 0.0f;
            p.colour = kReturnedColour;
        }
    }
}

void CParticleType::DrawSpinner(CGraphicsDevice& device, SSpinner& spinner, uint32_t colour) {
    spinner.angle += kSpinStep;
    // The corners stand still around the centre; their picture coordinates
    // go round a circle in the picture, so the picture turns inside.
    for (size_t k = 0; k < spinner.vertices.size(); ++k) {
        const double corner = kCornerAngles[k];
        SSpinnerVertex& vertex = spinner.vertices[k];
        vertex.x = spinner.centre.x + spinner.halfWidth * float(std::sin(corner));
        vertex.y = spinner.centre.y - spinner.halfHeight * float(std::cos(corner));
        vertex.z = spinner.centre.z;
        vertex.diffuse = colour;
        vertex.u = float((std::sin(spinner.angle + corner) + 1.0) / 2.0);
        vertex.v = float((std::cos(spinner.angle + corner) + 1.0) / 2.0);
    }
    device.DrawPrimitiveUP(PRIM_TRIANGLEFAN, 1, spinner.vertices.data(), int32_t(sizeof(SSpinnerVertex)));
}

void CParticleType::Render(CGraphics& graphics, CGraphicsDevice& device, const SMatrix&, float, int32_t, int32_t) {
    Update();
    CTextureHandler& textures = m_textureHandler ? *m_textureHandler : graphics.GetTextureHandler();
    device.SetTexture(0, m_texture >= 0 ? textures.GetTexture(m_texture) : nullptr);
    const uint32_t blending = device.GetRenderState(RS_ALPHABLENDENABLE);
    const uint32_t destBlend = device.GetRenderState(RS_DESTBLEND);
    const uint32_t pointSize = device.GetRenderState(RS_POINTSIZE);
    const uint32_t lighting = device.GetRenderState(RS_LIGHTING);
    const uint32_t culling = device.GetRenderState(RS_CULLMODE);
    device.SetRenderState(RS_ZWRITEENABLE, 0);
    device.SetRenderState(RS_ALPHABLENDENABLE, 1);
    device.SetRenderState(RS_DESTBLEND, BLEND_ONE);
    m_lastPointSprites = kDrawPointSprites;
    device.SetRenderState(RS_POINTSIZE, std::bit_cast<uint32_t>(kDrawPointSprites.size));
    // The corners carry their own colours and no normals; the sparks are
    // flat and show from either side.
    device.SetRenderState(RS_LIGHTING, 0);
    device.SetRenderState(RS_CULLMODE, CULL_NONE);
    device.SetVertexFormat(kSpinnerFormat);
    for (size_t i = 0; i < m_spinners.size(); ++i)
        DrawSpinner(device, m_spinners[i], i < m_particles.size() ? m_particles[i].colour : kStartColour);
    m_lastPointSprites.enabled = false;
    m_lastPointSprites.scaling = false;
    device.SetRenderState(RS_ZWRITEENABLE, 1);
    // What the other objects of the pass draw with comes back as it was.
    device.SetRenderState(RS_LIGHTING, lighting);
    device.SetRenderState(RS_CULLMODE, culling);
    device.SetRenderState(RS_POINTSIZE, pointSize);
    device.SetRenderState(RS_DESTBLEND, destBlend);
    device.SetRenderState(RS_ALPHABLENDENABLE, blending);
    device.SetTexture(0, nullptr);
}
