/*
 * Derives a view matrix from a current eye and look-at, which Zoom, Rotate and Move recompute from
 * a base pair, so repeating one of them replaces its result instead of adding to it. The point
 * setters write both pairs. Changes end in UpdateViewMatrix, while the projection is rebuilt only
 * by the constructor and SetProjection.
 */
#include "graphics/Camera.h"

CCamera::CCamera(bool orthographic, float fieldOfView, float aspect, float nearPlane, float farPlane)
    : m_fieldOfView(fieldOfView), m_aspect(aspect), m_near(nearPlane), m_far(farPlane), m_orthographic(orthographic) {
    m_eye = m_baseEye;
    m_lookAt = m_baseLookAt;
    m_projection = orthographic ? MatrixOrthoRH(fieldOfView, aspect, nearPlane, farPlane)
                                : MatrixPerspectiveFovLH(fieldOfView, aspect, nearPlane, farPlane);
    UpdateViewMatrix();
}

CCamera& CCamera::operator=(const CCamera& other) {
    if (this == &other) return *this;
    m_eye = other.m_eye;
    m_lookAt = other.m_lookAt;
    m_up = other.m_up;
    m_baseEye = other.m_baseEye;
    m_baseLookAt = other.m_baseLookAt;
    m_fieldOfView = other.m_fieldOfView;
    m_aspect = other.m_aspect;
    m_near = other.m_near;
    m_far = other.m_far;
    m_orthographic = other.m_orthographic;
    m_projection = other.m_projection;
    m_view = other.m_view;
    SetLocalMatrix(other.GetLocalMatrix());
    SetWorldMatrix(other.GetWorldMatrix());
    // Needs the world matrix, so it comes after that has been copied.
    UpdateViewMatrix();
    return *this;
}

void CCamera::UpdateViewMatrix() {
    // The up vector is used as it stands, without the world matrix.
    m_view = MatrixLookAtLH(TransformCoord(m_eye, m_world), TransformCoord(m_lookAt, m_world), m_up);
}

void CCamera::SetProjection(bool orthographic, float width, float height) {
    m_orthographic = orthographic;
    m_projection = orthographic ? MatrixOrthoRH(width, height, 40.0f, -40.0f)
                                : MatrixPerspectiveFovLH(m_fieldOfView, m_aspect, m_near, m_far);
    UpdateViewMatrix();
}

void CCamera::SetPosition(const SVector3& position) {
    m_baseEye = m_eye = position;
    UpdateViewMatrix();
}

void CCamera::SetLookAt(const SVector3& point) {
    m_baseLookAt = m_lookAt = point;
    UpdateViewMatrix();
}

void CCamera::SetUp(const SVector3& up) {
    m_up = up;
    UpdateViewMatrix();
}

void CCamera::SetAspect(float aspect) {
    m_aspect = aspect;
    UpdateViewMatrix();
}

void CCamera::Zoom(float factor) {
    // With base eye (5, 0, 5), base look-at at the origin and factor 0.5, the eye lands on (2.5,
    // 0, 2.5).
    m_eye = m_baseLookAt + (m_baseEye - m_baseLookAt) * factor;
    UpdateViewMatrix();
}

void CCamera::Rotate(float yaw, float pitch) {
    const SVector3 direction = TransformNormal(m_baseLookAt - m_baseEye, MatrixRotationYawPitchRoll(yaw, pitch, 0.0f));
    // Starting from the current eye keeps an earlier Zoom; the look-at stays the base distance
    // away.
    m_lookAt = m_eye + direction;
    UpdateViewMatrix();
}

void CCamera::Move(const SVector3& offset) {
    // Overwriting both current points drops any earlier Zoom or Rotate.
    m_eye = m_baseEye + offset;
    m_lookAt = m_baseLookAt + offset;
    UpdateViewMatrix();
}
