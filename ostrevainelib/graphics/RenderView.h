#pragma once
// A render view: a screen rectangle with its own camera, the six planes of
// its viewing frustum (near, far, left, right, top, bottom; inside is the
// positive side) and the scene roots it draws.
#include <cstdint>
#include <memory>
#include <vector>

#include "graphics/GraphicsDevice.h"

class CCamera;
class CGraphicalObject;

class CRenderView {
public:
    enum EPlane { PLANE_NEAR, PLANE_FAR, PLANE_LEFT, PLANE_RIGHT, PLANE_TOP, PLANE_BOTTOM, PLANE_COUNT };

    CRenderView(const SViewport& viewport, std::unique_ptr<CCamera> camera, bool orthographic, bool picks3d);
    ~CRenderView();
    CRenderView(const CRenderView&) = delete;
    CRenderView& operator=(const CRenderView&) = delete;

    void AddObject(CGraphicalObject* object) { m_objects.push_back(object); }
    const std::vector<CGraphicalObject*>& GetObjects() const { return m_objects; }
    const SViewport& GetViewport() const { return m_viewport; }
    // Moves or resizes the rectangle; the camera stays as it is.
    void SetViewport(const SViewport& viewport) { m_viewport = viewport; }
    CCamera& GetCamera() { return *m_camera; }
    const CCamera& GetCamera() const { return *m_camera; }
    // Copies the camera into the view's own.
    void SetCamera(const CCamera& camera);
    bool IsOrthographic() const { return m_orthographic; }
    bool PicksObjects() const { return m_picks3d; }
    // Whether the point lies in the viewport, both edges included.
    bool Contains(int32_t x, int32_t y) const;

    // The planes from the eight corners of the clip box carried back through
    // the camera's view and projection; all planes accept everything when the
    // matrices cannot be inverted.
    void ComputeFrustum();
    // False once the centre lies further than the radius behind one plane.
    bool IsSphereVisible(const SVector3& centre, float radius) const;
    const SPlane& GetPlane(EPlane plane) const { return m_planes[plane]; }

private:
    SViewport m_viewport;
    bool m_picks3d;
    std::unique_ptr<CCamera> m_camera;
    bool m_orthographic;
    std::vector<CGraphicalObject*> m_objects;
    SPlane m_planes[PLANE_COUNT];
};
