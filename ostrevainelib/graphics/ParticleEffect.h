#pragma once
// Particle effects: a small cloud of particles that a flare type
// (graphics/FlareType.h, "flareType" or "gunSmoke") draws as points. The
// effect moves its particles by the time that has passed, sends those that
// leave their box back to the start (or parks them for a restart), and lets
// the puff kinds appear in bursts.
//
// Kinds, started by Init(kind, count):
//   1  muzzle flash: fast particles along x and y, parked when out of their
//      box until Respawn restarts them;
//   2  a spray with a period of 1.6 s, restarted by Respawn;
//   3  rising smoke, back to the start above the box;
//   4  a fountain whose upper indices are hidden by the fill fraction;
//   5, 6  puffs: shown for 60 % of a period of about a second, restarted after
//      it plus up to 1.5 s.
// The effect's own generator is seeded with the number of effects made so far
// in the process (so two effects never move alike); the particles' spread
// draws from the process-wide 15-bit generator (core/ShortRandom.h).
//
// Time comes from a clock function, the system's by default, so tests and
// demos can run an effect on a time of their own.
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "data/Random.h"
#include "graphics/AttachableEmitter.h"
#include "graphics/GraphicalObject.h"

class CDeviceTexture;
class CFlareType;
class CGraphics;
class CTextureHandler;

// A particle: position, a fourth value, velocity, spin, size and two further
// values, 13 floats as the flare type reads them.
struct SParticle {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;
    float vx = 0.0f;
    float vy = 0.0f;
    float vz = 0.0f;
    float spinX = 0.0f;
    float spinY = 0.0f;
    float spinZ = 0.0f;
    float size = 0.0f;
    float extra[2] = {0.0f, 0.0f};
};
static_assert(sizeof(SParticle) == 52, "a particle is 13 floats");

class CParticleEffect : public C3dVisibleObject, public CAttachableEmitter {
public:
    using FClock = std::function<double()>;

    // Parked particles wait here.
    static constexpr float kParkedY = -1000.0f;
    // Kind 4's particles past the fill.
    static constexpr float kHiddenY = -10000.0f;

    CParticleEffect(CGraphics* graphics, CFlareType* type, CTextureHandler* textureHandler, FClock clock = {});
    ~CParticleEffect() override;

    // Fills the particles for a kind (1 to 6; any other makes none).
    void Init(int32_t kind, int32_t count, int32_t extra = 0);
    // A unit model's animation starts the effect at a locator: Init.
    void StartAtLocator(int32_t mode, int32_t count) override { Init(mode, count); }
    // Update, then the type fills its points and draws them (start = the frame).
    void Render(CGraphics& graphics, CGraphicsDevice& device, const SMatrix& world, float time, int32_t value,
                int32_t extra) override;
    void Show() override;
    void Hide() override;
    // The texture name; true when a texture of the name is loaded.
    bool SetName(const std::string& name) override;
    const std::string& GetName() const override { return m_textureName; }
    void StartAnimation(int32_t) override { m_started = true; }
    void SetDrawValue(float value) { m_drawValue = value; }
    // Restarts the particles waiting in the respawn set (kinds 1 and 2).
    void Respawn();
    // At most 1.0; the particles newly inside the fraction start at the origin.
    void SetFillFraction(float fraction);

    // Moves the particles by the time since the last update (part of Render).
    void Update();
    // A new clock; the start and the last update are taken from it.
    void SetClock(FClock clock);

    int32_t GetKind() const { return m_kind; }
    int32_t GetFrame() const { return m_frame; }
    float GetBoxSize() const { return m_boxSize; }
    float GetFillFraction() const { return m_fill; }
    float GetProgress() const { return m_progress; }
    double GetStartTime() const { return m_startTime; }
    float GetPeriod() const { return m_period; }
    float GetDrawValue() const { return m_drawValue; }
    bool IsStarted() const { return m_started; }
    int32_t GetSeed() const { return m_seed; }
    const std::set<int32_t>& GetRespawnSet() const { return m_respawn; }
    std::vector<SParticle>& GetParticles() { return m_particles; }
    const std::vector<SParticle>& GetParticles() const { return m_particles; }
    const CDeviceTexture* GetTexture() const { return m_texture; }

    // Effects made in this process so far.
    static int32_t GetEffectsMade();

private:
    double Now() const;
    // r: the effect's own generator.
    float R();
    SParticle MakeFlashParticle();
    SParticle MakePuffParticle();
    SParticle MakeSprayParticle(bool spin);
    void Park(size_t index);
    void PutParticle(int32_t index, const SParticle& particle);

    float m_fill = 1.0f;
    int32_t m_kind = 0;
    int32_t m_frame = 0;
    float m_boxSize = -10.0f;
    double m_lastUpdate = 0.0;
    CFlareType* m_flareType;
    CGraphics* m_graphics;
    float m_drawValue = 0.0f;
    bool m_started = false;
    CTextureHandler* m_textureHandler;
    const CDeviceTexture* m_texture = nullptr;
    std::string m_textureName;
    std::vector<SParticle> m_particles;
    float m_progress = 0.0f;
    double m_startTime = 0.0;
    float m_period = -1.6f;
    std::set<int32_t> m_respawn;
    CRandomGenerator m_random;
    int32_t m_seed = 0;
    FClock m_clock;
};
