/*
 * Keeps a light's values together with the view and projection of its shadow, which start fixed
 * and are later rebuilt from the light's direction.
 */
#include "graphics/Light.h"

#include <cmath>

CLight::CLight() {
    m_light = SLight{};
    m_light.type = LIGHT_SPOT;
    const SVector3 eye = m_light.position;
    // Looks straight down, so the up vector is the x axis: y would be parallel to the view.
    m_shadowView = MatrixLookAtLH(eye, eye - SVector3{0, 1, 0}, {1, 0, 0});
    m_shadowProjection = MatrixOrthoOffCenterLH(-10.0f, 10.0f, -10.0f, 10.0f, 1.0f, 50.0f);
}

void CLight::SetAttenuation(float constant, float linear, float quadratic) {
    m_light.attenuation0 = constant;
    m_light.attenuation1 = linear;
    m_light.attenuation2 = quadratic;
}

void CLight::UpdateShadowProjection(const SVector3& centre, float zoom) {
    const SVector3& d = m_light.direction;
    // The cosines of normalised components, taken as radians.
    const float a = Normalize(SVector2{d.x, d.y}).x;
    const float b = Normalize(SVector2{d.z, d.y}).x;
    // Straight down at zoom 1, both cosines are 1: 200 wide, 250 high, depth 50 to 200.
    m_shadowProjection = MatrixOrthoLH(std::cos(b) * (158.0f * zoom + 42.0f), std::cos(a) * (200.0f * zoom + 50.0f),
                                       40.0f * zoom + 10.0f, 120.0f * zoom + 80.0f);
    const SVector3 eye = centre - d * 60.0f;
    m_shadowView = MatrixLookAtLH(eye, eye + d, {1, 0, 0});
}
