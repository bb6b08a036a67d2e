/*
 * Derives six frustum planes from the view's own camera and tests bounding spheres against them.
 * The constructor computes the planes once, and they stay as they are until ComputeFrustum runs
 * again, so a camera changed through SetCamera or GetCamera needs that call before IsSphereVisible
 * follows it. The viewport rectangle plays no part in the planes.
 */
#include "graphics/RenderView.h"

#include "graphics/Camera.h"

CRenderView::CRenderView(const SViewport& viewport, std::unique_ptr<CCamera> camera, bool orthographic, bool picks3d)
    : m_viewport(viewport), m_picks3d(picks3d), m_camera(std::move(camera)), m_orthographic(orthographic) {
    ComputeFrustum();
}

// Defined here because destroying the unique_ptr needs the complete CCamera, which the header only
// declares.
CRenderView::~CRenderView() = default;

void CRenderView::SetCamera(const CCamera& camera) { *m_camera = camera; }

bool CRenderView::Contains(int32_t x, int32_t y) const {
    // The 64-bit edges keep left plus width from overflowing.
    const int64_t left = m_viewport.x, top = m_viewport.y;
    return x >= left && x <= left + m_viewport.width && y >= top && y <= top + m_viewport.height;
}

void CRenderView::ComputeFrustum() {
    SMatrix inverse;
    if (!Inverse(m_camera->GetViewMatrix() * m_camera->GetProjectionMatrix(), inverse)) {
        for (SPlane& plane : m_planes) plane = SPlane{};
        return;
    }
    auto corner = [&](float x, float y, float z) { return TransformCoord({x, y, z}, inverse); };
    // The order of the three points decides which way each plane faces; swapping two would turn
    // inside to outside.
    m_planes[PLANE_NEAR] = PlaneFromPoints(corner(-1, -1, 0), corner(1, -1, 0), corner(-1, 1, 0));
    m_planes[PLANE_FAR] = PlaneFromPoints(corner(-1, 1, 1), corner(1, 1, 1), corner(1, -1, 1));
    m_planes[PLANE_LEFT] = PlaneFromPoints(corner(-1, 1, 0), corner(-1, 1, 1), corner(-1, -1, 1));
    m_planes[PLANE_RIGHT] = PlaneFromPoints(corner(1, 1, 1), corner(1, 1, 0), corner(1, -1, 1));
    m_planes[PLANE_TOP] = PlaneFromPoints(corner(-1, 1, 0), corner(1, 1, 0), corner(-1, 1, 1));
    m_planes[PLANE_BOTTOM] = PlaneFromPoints(corner(1, -1, 0), corner(-1, -1, 0), corner(-1, -1, 1));
}

bool CRenderView::IsSphereVisible(const SVector3& centre, float radius) const {
    for (const SPlane& plane : m_planes)
        if (PlaneDotCoord(plane, centre) < -radius) return false;
    return true;
}
