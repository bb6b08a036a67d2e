/*
 * Turns the keyed entries of a light type into a scene light. ReadToken stores the value of one
 * key at a time in plain float arrays and scalars, and CreateLight later copies them into a new
 * CLight, converting the arrays to the light record's colour and vector structs. The fields start
 * at zero, so a key that never appears reaches the light as zero.
 */
#include "graphics/LightType.h"

#include "data/Keywords.h"
#include "data/Reader.h"
#include "graphics/Light.h"

namespace {

SColorValue LightTypeColour(const std::array<float, 4>& c) { return {c[0], c[1], c[2], c[3]}; }
SVector3 LightTypeVector(const std::array<float, 3>& v) { return {v[0], v[1], v[2]}; }

}  // namespace

void CLightType::ReadToken(CReader& reader, int32_t keyId) {
    switch (keyId) {
        case KW_DIFFUSE: reader.ReadVector4(m_diffuse); break;
        case KW_SPECULAR: reader.ReadVector4(m_specular); break;
        case KW_AMBIENT: reader.ReadVector4(m_ambient); break;
        case KW_POSITION: reader.ReadVector3(m_position); break;
        case KW_DIRECTION: reader.ReadVector3(m_direction); break;
        case KW_ATTENUATION: reader.ReadVector3(m_attenuation); break;
        case KW_FALLOFF: reader.ReadFloat(m_falloff); break;
        case KW_RANGE: reader.ReadFloat(m_range); break;
        case KW_THETA: reader.ReadFloat(m_theta); break;
        case KW_PHI: reader.ReadFloat(m_phi); break;
        // The kind is kept as text; an unknown word is not noticed here, it only shows in
        // CreateLight.
        case KW_LIGHT: reader.ReadString(m_kind); break;
        default: CObjectType::ReadToken(reader, keyId); break;
    }
}

std::unique_ptr<CLight> CLightType::CreateLight() const {
    auto light = std::make_unique<CLight>();
    if (m_kind == "DirectionalLight") light->SetType(LIGHT_DIRECTIONAL);
    else if (m_kind == "PointLight") light->SetType(LIGHT_POINT);
    // "SpotLight", like any other text, keeps the spot kind the light starts with.
    light->SetDiffuse(LightTypeColour(m_diffuse));
    light->SetSpecular(LightTypeColour(m_specular));
    light->SetAmbient(LightTypeColour(m_ambient));
    light->SetPosition(LightTypeVector(m_position));
    light->SetDirection(LightTypeVector(m_direction));
    light->SetRange(m_range);
    light->SetFalloff(m_falloff);
    // The three floats go over in file order as the constant, linear and quadratic factors.
    light->SetAttenuation(m_attenuation[0], m_attenuation[1], m_attenuation[2]);
    light->SetTheta(m_theta);
    light->SetPhi(m_phi);
    return light;
}
