#pragma once
// A waving country flag on a black pole in the 3D map: the cloth of its flag
// type drawn by the flag effect with the country's cell of the flag atlas,
// rippling from one animation value that each update advances by a step
// varied by the flag's own sequence of 50 speeds; the pole drawn without
// the effect.
#include <array>
#include <cstdint>
#include <string>

#include "graphics/GeometryBuffer.h"
#include "graphics/GraphicalObject.h"
#include "script/CountryTag.h"

class CFlagTextureMap;
class CFlagType;
class CGraphics;
class CShaderEffect;

class CFlagObject : public C3dVisibleObject {
public:
    static constexpr int32_t kSpeedCount = 50;
    static constexpr const char* kEffectFile = "/FX/Rippleflag.fx";
    static constexpr const char* kEffectName = "FlagEffect";

    CFlagObject(CGraphics& graphics, const CCountryTag& country, CFlagType* type, const CFlagTextureMap& atlas);
    ~CFlagObject() override;

    // The cloth through the flag effect (when there is one), then the pole;
    // alpha blending is left off.
    void Render(CGraphics& graphics, CGraphicsDevice& device, const SMatrix& world, float time, int32_t value,
                int32_t extra) override;
    // Advances the ripple by step + step x sin(k degrees), k from the step
    // and the next speed.
    void Advance(float step) override;

    const CCountryTag& GetCountry() const { return m_country; }
    float GetAnimationState() const { return m_animationState; }
    const std::array<float, kSpeedCount>& GetSpeeds() const { return m_speeds; }
    int32_t GetSpeedIndex() const { return m_speedIndex; }
    const std::array<float, 4>& GetFlagCoords() const { return m_flagCoords; }
    CShaderEffect* GetFlagEffect() const { return m_flagEffect; }
    const CGeometryBuffer& GetPole() const { return m_pole; }

    // The effect file under the mod's treatment of gfx.
    static std::string GetEffectPath();

private:
    CFlagType* m_flagType;
    CGraphics* m_graphics;
    CCountryTag m_country;
    CGeometryBuffer m_pole;
    CShaderEffect* m_flagEffect = nullptr;
    const CFlagTextureMap* m_atlas;
    float m_animationState = 0.0f;
    std::array<float, kSpeedCount> m_speeds{};
    int32_t m_speedIndex = 0;
    std::array<float, 4> m_flagCoords{};
};
