/*
 * Moves and draws the point particles of six kinds of effect, numbered 1 to 6. Init sets the kind
 * and fills m_particles; each Render runs Update, which advances them by the clock time since the
 * last one, and passes them to the flare type. Particles that leave their bounds are parked and
 * noted in m_respawn for kinds 1, 2, 5 and 6, and return to the origin for kinds 3 and 4. Random
 * draws come from the effect's own generator and from the process-wide one, so their order decides
 * what an effect looks like.
 */
#include "graphics/ParticleEffect.h"

#include <algorithm>
#include <cmath>

#include "core/ShortRandom.h"
#include "graphics/FlareType.h"
#include "graphics/Graphics.h"
#include "graphics/TextureHandler.h"
#include "system/System.h"

namespace {

// Goes up by one for each effect and never down. The new count is the effect's seed, 1 for the
// first, so its private draws depend on how many effects came before it.
int32_t g_effectsMade = 0;

// q: the process-wide 15-bit generator's draw as a fraction.
float Q() { return float(NextShortRandomUnit()); }
// One 15-bit draw thrown away: the particles' spread keeps its place in the
// shared sequence.
void DropShortDraw() { (void)NextShortRandom(); }

}  // namespace

int32_t CParticleEffect::GetEffectsMade() { return g_effectsMade; }

CParticleEffect::CParticleEffect(CGraphics* graphics, CFlareType* type, CTextureHandler* textureHandler, FClock clock)
    : C3dVisibleObject(type),
      m_flareType(type),
      m_graphics(graphics),
      m_textureHandler(textureHandler),
      m_clock(std::move(clock)) {
    m_seed = ++g_effectsMade;
    m_random.Seed(m_seed);
    // Both times take one reading, so the first Update measures from construction and not from the
    // clock's zero.
    m_startTime = Now();
    m_lastUpdate = m_startTime;
}

CParticleEffect::~CParticleEffect() {
    m_respawn.clear();
    m_particles.clear();
}

void CParticleEffect::SetClock(FClock clock) {
    m_clock = std::move(clock);
    // Times of one clock mean nothing on another: the effect starts anew.
    m_startTime = Now();
    m_lastUpdate = m_startTime;
}

// A clock of the effect's own wins over the system's. With neither, time stands at 0, so dt is 0
// and the particles do not move.
double CParticleEffect::Now() const {
    if (m_clock) return m_clock();
    CSystem* system = GetSystem();
    return system ? system->GetTime() : 0.0;
}

float CParticleEffect::R() { return m_random.NextFloat(); }

SParticle CParticleEffect::MakeFlashParticle() {
    DropShortDraw();
    SParticle particle;
    // The offset of 0.3 makes the spread lopsided: a draw of 0.3 gives no speed and one of 0.5
    // gives 0.2 x 2.2 = 0.44. The depth below is centred on 0.5.
    const float vx = (R() - 0.3f) * 2.2f;
    const float vy = (R() - 0.3f) * 2.2f;
    const float vz = (R() - 0.5f) * 0.3f;
    particle.vx = vx;
    particle.vy = vy;
    particle.vz = vz;
    particle.size = 1.0f;
    return particle;
}

SParticle CParticleEffect::MakePuffParticle() {
    SParticle particle;
    particle.vx = (R() - 0.3f) * 2.2f;
    particle.size = 1.0f;
    return particle;
}

// Draws from the shared generator, three times without spin and six with it. Init asks for no spin
// and Respawn for spin, so a respawned particle moves the shared sequence on further than a first
// one. A draw of 0.5 gives vx 0.108 and no speed on the other two axes.
SParticle CParticleEffect::MakeSprayParticle(bool spin) {
    SParticle particle;
    const float vx = (Q() - 0.2f) * 0.3f * 1.2f;
    const float vy = (Q() - 0.5f) * 0.3f * 1.2f;
    const float vz = (Q() - 0.5f) * 0.3f * 1.2f;
    particle.vx = vx;
    particle.vy = vy;
    particle.vz = vz;
    if (spin) {
        const float sx = (Q() - 0.5f) * 0.4f;
        const float sy = (Q() - 0.5f) * 0.4f;
        const float sz = (Q() - 0.5f) * 0.4f;
        particle.spinX = sx;
        particle.spinY = sy;
        particle.spinZ = sz;
    }
    particle.size = 2.0f;
    return particle;
}

// An index inside the vector overwrites that particle; one outside it, negative included, appends
// instead, so nothing is written out of bounds.
void CParticleEffect::PutParticle(int32_t index, const SParticle& particle) {
    if (index >= 0 && size_t(index) < m_particles.size()) m_particles[size_t(index)] = particle;
    else m_particles.push_back(particle);
}

// The particle keeps its slot, so the other indices in m_respawn stay valid. Clearing the velocity
// keeps move from carrying it back.
void CParticleEffect::Park(size_t index) {
    SParticle& particle = m_particles[index];
    particle.x = 0.0f;
    particle.y = kParkedY;
    particle.z = 0.0f;
    particle.vx = particle.vy = particle.vz = 0.0f;
    m_respawn.insert(int32_t(index));
}

void CParticleEffect::Init(int32_t kind, int32_t count, int32_t) {
    m_kind = kind;
    const bool hasType = m_flareType != nullptr;
    // Kinds 5 and 6 skip this loop and are filled by the switch below. Particles are appended, so
    // a second Init adds to those already there.
    for (int32_t i = 0; i < count && kind >= 1 && kind <= 4; ++i) {
        switch (kind) {
            case 1:
                if (hasType) m_flareType->SetDestInverse(true);
                m_particles.push_back(MakeFlashParticle());
                break;
            case 2: {
                DropShortDraw();
                m_particles.push_back(MakeSprayParticle(false));
                if (hasType) m_flareType->SetDestInverse(true);
                m_period = 1.6f;
                break;
            }
            case 3: {
                DropShortDraw();
                SParticle particle;
                const float vx = (R() - 0.5f) * 0.03f * 1.2f;
                const float vy = R() * 0.3f * 1.2f;
                const float vz = (R() - 0.5f) * 0.03f * 1.2f;
                particle.vx = vx;
                particle.vy = vy;
                particle.vz = vz;
                particle.size = 2.0f;
                m_particles.push_back(particle);
                if (hasType) m_flareType->SetDestInverse(true);
                break;
            }
            case 4: {
                DropShortDraw();
                SParticle particle;
                const float vx = Q() * 0.03f * 0.2f;
                const float vy = Q() * 0.3f * 0.2f;
                const float vz = Q() * 0.03f * 0.2f;
                particle.vx = vx;
                particle.vy = vy;
                particle.vz = vz;
                // Q gives only one sign here, so two more shared draws choose the sides of x and
                // z, while y keeps its direction.
                if (NextShortRandom() % 2 == 1) particle.vx = -particle.vx;
                if (NextShortRandom() % 2 == 1) particle.vz = -particle.vz;
                particle.size = 3.0f;
                m_particles.push_back(particle);
                if (hasType) m_flareType->SetDestInverse(false);
                break;
            }
            default: break;
        }
    }
    switch (kind) {
        case 1: m_boxSize = 1.5f; break;
        case 2:
        case 3: m_boxSize = 1.0f; break;
        case 4: m_boxSize = 3.0f; break;
        case 5:
        case 6:
            if (hasType) m_flareType->SetDestInverse(false);
            for (int32_t i = 0; i < count; ++i) m_particles.push_back(MakePuffParticle());
            m_boxSize = 1.5f;
            m_startTime = R();
            // With a draw of 0.5 the period is 1.0 for kind 5 and 0.7 for kind 6.
            m_period = R() * 0.2f + (kind == 5 ? 0.9f : 0.6f);
            break;
        default: break;
    }
}

void CParticleEffect::Update() {
    const double now = Now();
    const float dt = float(now - m_lastUpdate);
    m_lastUpdate = now;
    const size_t n = m_particles.size();
    auto move = [dt](SParticle& p) {
        p.x += p.vx * dt;
        p.y += p.vy * dt;
        p.z += p.vz * dt;
    };
    switch (m_kind) {
        case 1:
        case 2:
        case 5:
        case 6:
            for (size_t i = 0; i < n; ++i) {
                SParticle& p = m_particles[i];
                move(p);
                bool out = false;
                if (m_kind == 1) out = std::fabs(p.x) > 2.0f || std::fabs(p.y) > 0.8f || std::fabs(p.z) > 0.5f;
                else if (m_kind == 2)
                    out = std::fabs(p.x) > m_boxSize || std::fabs(p.y) > m_boxSize || std::fabs(p.z) > m_boxSize;
                else out = std::fabs(p.x) > 0.3f || std::fabs(p.y) > 0.3f || std::fabs(p.z) > 0.3f;
                // A parked particle is out of every box: it stays parked.
                if (out) Park(i);
            }
            break;
        case 3:
        case 4: {
            // Width of the column as a share of its height: kind 3 at box size 1 ends at 0.05 to
            // the side, kind 4 at 3 ends at 0.06.
            const float side = m_kind == 3 ? 0.05f : 0.02f;
            for (size_t i = 0; i < n; ++i) {
                SParticle& p = m_particles[i];
                move(p);
                if (m_boxSize <= 0.0f) continue;
                // Rising smoke compares with sign; the fountain on both sides.
                const bool out = m_kind == 3 ? p.x > m_boxSize * side || p.y > m_boxSize || p.z > m_boxSize * side
                                             : std::fabs(p.x) > m_boxSize * side || std::fabs(p.y) > m_boxSize ||
                                                   std::fabs(p.z) > m_boxSize * side;
                if (out) {
                    p.x = 0.0f;
                    p.y = 0.0f;
                    p.z = 0.0f;
                }
            }
            if (m_kind == 4) {
                // Hides the tail of the vector beyond the fill: with ten particles and a fill of
                // 0.5, indices 6 to 9 are hidden. It runs after the bounds check, which may just
                // have put a hidden particle back at the origin.
                const float shown = m_fill * float(n);
                for (size_t i = 0; i < n; ++i)
                    if (float(i) > shown) m_particles[i].y = kHiddenY;
            }
            // Ten frames a second in a loop of 25, so 3 seconds in gives 30 % 25 = 5. A start time
            // ahead of the clock makes the remainder negative, and the next line brings it back
            // into 0 to 24.
            m_frame = int32_t(std::floor((now - m_startTime) * 10.0)) % 25;
            if (m_frame < 0) m_frame += 25;
            break;
        }
        default: break;
    }
}

void CParticleEffect::Render(CGraphics& graphics, CGraphicsDevice&, const SMatrix& world, float, int32_t, int32_t) {
    PrepareRender();
    const double now = Now();
    m_progress = float((now - m_startTime) / double(m_period));
    Update();
    if (!m_particles.empty() && m_flareType) {
        m_flareType->FillVertexBuffer(m_particles);
        m_flareType->DrawPoints(graphics, world, m_particles, m_frame);
    }
    // The cycle of the puffs comes after drawing, so its changes show from the next Render. With a
    // period of 1.0 all are parked past 0.6 and replaced past 1.0.
    if ((m_kind == 5 || m_kind == 6) && m_period > 0.0f) {
        const double elapsed = now - m_startTime;
        if (elapsed > 0.6 * double(m_period))
            for (size_t i = 0; i < m_particles.size(); ++i) Park(i);
        if (elapsed > double(m_period)) {
            // The new start lies ahead of the clock, by 0.75 seconds for a draw of 0.5, so elapsed
            // is negative at first and the fresh puffs get that time on top before they are parked
            // again.
            m_startTime = now + double(R()) * 1.5;
            for (int32_t index : m_respawn) PutParticle(index, MakePuffParticle());
            m_respawn.clear();
        }
    }
}

// The type reference and the texture are taken only on the change from hidden to visible, and Hide
// gives them back on the opposite change. The base call stays last because the test needs the
// visibility from before it.
void CParticleEffect::Show() {
    if (!IsVisible()) {
        if (m_flareType) m_flareType->AddRef();
        if (!m_textureName.empty() && m_textureHandler) {
            const int32_t handle = m_textureHandler->LoadTexture(m_textureName, true);
            m_texture = m_textureHandler->GetTexture(handle);
        }
    }
    C3dVisibleObject::Show();
}

void CParticleEffect::Hide() {
    if (IsVisible()) {
        if (m_flareType) m_flareType->Release();
        if (!m_textureName.empty() && m_texture && m_textureHandler) {
            m_textureHandler->ReleaseTextureByName(m_textureName);
            m_texture = nullptr;
        }
    }
    C3dVisibleObject::Hide();
}

// Only looks the texture up and does not load it. On false the name is still kept, and the next
// Show from hidden loads it.
bool CParticleEffect::SetName(const std::string& name) {
    m_textureName = name;
    m_texture = m_textureHandler ? m_textureHandler->FindTexture(name) : nullptr;
    return m_texture != nullptr;
}

// Refills the parked slots of kinds 1 and 2, which stay parked until this is called; for other
// kinds it does nothing.
void CParticleEffect::Respawn() {
    if (m_kind == 2) {
        for (int32_t index : m_respawn) PutParticle(index, MakeSprayParticle(true));
        m_respawn.clear();
    } else if (m_kind == 1) {
        for (int32_t index : m_respawn) PutParticle(index, MakeFlashParticle());
        m_respawn.clear();
    }
}

void CParticleEffect::SetFillFraction(float fraction) {
    fraction = std::fmin(fraction, 1.0f);
    const size_t n = m_particles.size();
    const auto clampIndex = [n](float value) {
        if (!(value > 0.0f)) return size_t(0);
        return std::min(n, size_t(value));
    };
    const size_t from = clampIndex(m_fill * float(n));
    const size_t to = clampIndex(fraction * float(n));
    // Particles that the larger fill uncovers start from the origin instead of the hidden height:
    // 20 particles going from 0.5 to 0.75 reset indices 10 to 14. A falling fill skips the loop,
    // and Update hides the surplus.
    for (size_t i = from; i < to; ++i) {
        m_particles[i].x = 0.0f;
        m_particles[i].y = 0.0f;
        m_particles[i].z = 0.0f;
    }
    m_fill = fraction;
    // The box grows with the fill, replacing the size Init set: 0.4 when empty, 2.4 at half and
    // 4.4 when full.
    m_boxSize = (fraction * 2.0f + 0.2f) * 2.0f;
}
