#pragma once
// The map effects a units scene shows beside its models: a movement arrow of
// three legs at progress 150 (the first leg full in the arrow's first
// colour, the second half filled, the third in the second colour, the head
// at its end) and a column of rising smoke, from the sample interface (interface/core.gfx).
// The smoke runs on the demo's frames (a few seconds ahead, so that it has
// risen by the first frame).
#include <cstdint>
#include <iosfwd>
#include <memory>

#include "graphics/Matrix.h"

class CDemoWorld;
class CMultipartArrow;
class CParticleEffect;

// Where a shot shows what (world points) and the colours expected there.
struct SUnitsEffectsProbes {
    SVector3 legOne;
    SVector3 legTwoFilled;
    SVector3 legTwoOpen;
    SVector3 legThree;
    SVector3 emitter;
    // Above the emitter, inside the smoke column, and level with it to the side.
    SVector3 smoke;
    SVector3 beside;
    uint32_t firstColour = 0;  // 0xRRGGBB
    uint32_t secondColour = 0;
};

// Keeps the arrow (its segments and the smoke belong to the scene); a scene
// holds it for as long as its world's scene lives.
class CUnitsEffects {
public:
    CUnitsEffects();
    ~CUnitsEffects();
    CUnitsEffects(const CUnitsEffects&) = delete;
    CUnitsEffects& operator=(const CUnitsEffects&) = delete;

    CMultipartArrow* GetArrow() const { return m_arrow.get(); }
    CParticleEffect* GetSmoke() const { return m_smoke; }
    const SUnitsEffectsProbes& GetProbes() const { return m_probes; }

private:
    friend std::unique_ptr<CUnitsEffects> AddUnitsEffects(CDemoWorld& world, const SVector3& centre, float length,
                                                          const SVector3& smokeAt, std::ostream& out);
    double Now() const;

    std::unique_ptr<CMultipartArrow> m_arrow;
    CParticleEffect* m_smoke = nullptr;
    SUnitsEffectsProbes m_probes;
    const CDemoWorld* m_world = nullptr;
    uint32_t m_firstFrame = 0;
    double m_lead = 0.0;
};

// The arrow along x, `length` long, centred on `centre` (0.6 above its
// height), and the smoke standing at `smokeAt`. Null, with the reason on
// out, when the effects' types cannot be read or made.
std::unique_ptr<CUnitsEffects> AddUnitsEffects(CDemoWorld& world, const SVector3& centre, float length,
                                               const SVector3& smokeAt, std::ostream& out);

// The pixel a world point falls on in the world's view (width x height
// shot); false outside the shot.
bool UnitsEffectsPixel(CDemoWorld& world, const SVector3& point, int32_t width, int32_t height, int32_t& x,
                       int32_t& y);
