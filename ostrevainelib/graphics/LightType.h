#pragma once
// A light type of the interface's .gfx files ("lightType" in "lightTypes"):
// the kind, colours, position, direction, attenuation, range and cone of a
// scene light. The graphics object keeps the types by name and makes its
// lights from them; a light type loads nothing and makes no scene object.
#include <array>
#include <memory>
#include <string>

#include "graphics/ObjectType.h"

class CLight;

class CLightType : public CObjectType {
public:
    // "diffuse", "specular", "ambient" (four floats), "position",
    // "direction", "attenuation" (three), "falloff", "range", "theta",
    // "phi", "light" (the kind); the rest goes to the base.
    void ReadToken(CReader& reader, int32_t keyId) override;
    void LoadResources(CGraphics&) override {}
    void ReleaseResources(CGraphics&) override {}

    // A light whose record is filled from the type. The kind text is
    // compared exactly: "DirectionalLight" makes a directional light,
    // "PointLight" a point light; any other text ("SpotLight", "pointlight",
    // none) keeps the spot kind a light starts with.
    std::unique_ptr<CLight> CreateLight() const;

    const std::string& GetKind() const { return m_kind; }

private:
    std::array<float, 4> m_diffuse{};
    std::array<float, 4> m_specular{};
    std::array<float, 4> m_ambient{};
    std::array<float, 3> m_position{};
    std::array<float, 3> m_direction{};
    std::array<float, 3> m_attenuation{};
    float m_falloff = 0.0f;
    float m_range = 0.0f;
    float m_theta = 0.0f;
    float m_phi = 0.0f;
    std::string m_kind;
};
