#pragma once
// A camera: eye, look-at and up give its left-handed view matrix; a
// left-handed perspective or a right-handed orthographic box its projection.
// The base points are where Zoom, Rotate and Move start from; the current
// points are where the camera stands. Every setter updates the view matrix.
#include "graphics/GraphicalObject.h"

class CCamera : public C3dObject {
public:
    // Orthographic: fieldOfView and aspect are the box's width and height.
    CCamera(bool orthographic, float fieldOfView, float aspect, float nearPlane, float farPlane);
    CCamera& operator=(const CCamera& other);

    virtual const SMatrix& GetViewMatrix() const { return m_view; }
    virtual const SMatrix& GetProjectionMatrix() const { return m_projection; }
    // Orthographic: a box of the given size, depth 40 to -40. Perspective:
    // from the stored field of view, aspect and planes (the size is ignored).
    virtual void SetProjection(bool orthographic, float width, float height);
    // Base and current eye.
    virtual void SetPosition(const SVector3& position);
    // Base and current look-at.
    virtual void SetLookAt(const SVector3& point);
    virtual void SetUp(const SVector3& up);
    // Takes effect at the next SetProjection.
    virtual void SetAspect(float aspect);
    // The eye on the line from the base look-at (0) through the base eye (1).
    virtual void Zoom(float factor);
    // The base viewing direction turned by yaw and pitch, from the current eye.
    virtual void Rotate(float yaw, float pitch);
    // Both base points moved by the offset.
    void Move(const SVector3& offset);
    using C3dObject::Move;
    using C3dObject::SetPosition;

    // The eye and look-at carried through the camera's world matrix.
    void UpdateViewMatrix();

    const SVector3& GetEye() const { return m_eye; }
    const SVector3& GetLookAt() const { return m_lookAt; }
    const SVector3& GetUp() const { return m_up; }
    const SVector3& GetBaseEye() const { return m_baseEye; }
    const SVector3& GetBaseLookAt() const { return m_baseLookAt; }
    bool IsOrthographic() const { return m_orthographic; }

private:
    SVector3 m_eye;
    SVector3 m_lookAt;
    SVector3 m_up{0, 1, 0};
    SVector3 m_baseEye{5, 0, 5};
    SVector3 m_baseLookAt{0, 0, 0};
    float m_fieldOfView;
    float m_aspect;
    float m_near;
    float m_far;
    bool m_orthographic;
    SMatrix m_projection;
    SMatrix m_view;
};
