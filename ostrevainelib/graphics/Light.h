#pragma once
// A light of a scene: the device light record and the view and projection
// matrices from which the shadow pass sees the scene. Made from a light type
// and kept by the graphics object until it is torn down.
#include "graphics/GraphicalObject.h"
#include "graphics/GraphicsDevice.h"

class CLight : public C3dObject {
public:
    // A spot light with every value 0; the shadow view looks down from the
    // position with x up, the shadow projection is the box -10 .. 10 wide and
    // high, 1 .. 50 deep.
    CLight();

    void SetType(int32_t type) { m_light.type = type; }
    void SetPosition(const SVector3& position) { m_light.position = position; }
    void SetDirection(const SVector3& direction) { m_light.direction = direction; }
    void SetDiffuse(const SColorValue& colour) { m_light.diffuse = colour; }
    void SetSpecular(const SColorValue& colour) { m_light.specular = colour; }
    void SetAmbient(const SColorValue& colour) { m_light.ambient = colour; }
    void SetAttenuation(float constant, float linear, float quadratic);
    void SetRange(float range) { m_light.range = range; }
    void SetFalloff(float falloff) { m_light.falloff = falloff; }
    void SetTheta(float theta) { m_light.theta = theta; }
    void SetPhi(float phi) { m_light.phi = phi; }
    using C3dObject::SetPosition;

    const SLight& GetLight() const { return m_light; }
    const SVector3& GetDirection() const { return m_light.direction; }
    const SMatrix& GetShadowViewMatrix() const { return m_shadowView; }
    const SMatrix& GetShadowProjectionMatrix() const { return m_shadowProjection; }
    // Fits the shadow projection around the centre for a camera zoom.
    void UpdateShadowProjection(const SVector3& centre, float zoom);

private:
    SLight m_light;
    SMatrix m_shadowView;
    SMatrix m_shadowProjection;
};
