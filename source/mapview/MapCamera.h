#pragma once
// The camera of the 3D world map: a map point, a zoom (its height over the
// map), their limits, and the frame's scrolling by the arrow keys and the
// screen edges and zooming by the wheel. The eye never moves sideways: the
// map's blocks are placed relative to the camera's map point, which is what
// lets the map wrap from east to west. Every screen that shows the map owns
// one and updates it once a frame before drawing.
#include <cstdint>

#include "core/List.h"
#include "graphics/Camera.h"

class CGraphics;
class CInputEvent;
class CKeyboard;
class CMouse;

class CMapCamera {
public:
    // The limits from the program's map (none: a map of size 0).
    explicit CMapCamera(CGraphics& graphics);
    CMapCamera(CGraphics& graphics, int32_t mapWidth, int32_t mapHeight);

    CCamera& GetCamera() { return m_camera; }
    const CCamera& GetCamera() const { return m_camera; }

    void GetPosition(float& x, float& y) const {
        x = m_x;
        y = m_y;
    }
    // No limits.
    void SetPosition(float x, float y) {
        m_x = x;
        m_y = y;
    }
    // The camera stands 20 pixels south of what it looks at.
    void CentreOn(float x, float y) {
        m_x = x;
        m_y = y - 30.0f + 10.0f;
    }
    float GetZoom() const { return m_zoom; }
    // No limits.
    void SetZoom(float zoom);
    // One step in (zoom x 0.8) or out (x 1.2), within the limits.
    void ZoomIn();
    void ZoomOut();
    int32_t GetMinZoom() const { return m_minZoom; }
    int32_t GetMaxZoom() const { return m_maxZoom; }

    // The next update applies the wheel, unless zooming is locked.
    void RequestWheelZoom() {
        if (!m_zoomLocked) m_wheelPending = true;
    }
    void SetZoomLocked(bool locked) {
        m_zoomLocked = locked;
        if (!locked) m_wheelPending = true;
    }
    bool IsZoomLocked() const { return m_zoomLocked; }
    void SetScrollLocked(bool locked) { m_scrollLocked = locked; }
    bool IsScrollLocked() const { return m_scrollLocked; }
    void SetExclusive(bool exclusive) { m_exclusive = exclusive; }
    bool IsExclusive() const { return m_exclusive; }

    // Width and depth of the map area in view, in map pixels.
    int32_t GetViewWidth() const;
    int32_t GetViewHeight() const;

    // The frame's scrolling and zooming. Only the frame's key-scroll ticks
    // (key events of key and message 0) scroll by keys; each is marked
    // handled. The mouse in an edge zone scrolls ten steps a frame besides.
    void Update(CKeyboard& keyboard, CMouse& mouse, int32_t mapWidth, CList<CInputEvent>& events, float frameTime);

    const SVector3& GetEyeOffset() const { return m_eye; }
    const SVector3& GetTargetOffset() const { return m_target; }

private:
    void ApplyZoom();

    CCamera m_camera;
    SVector3 m_eye{0.0f, 110.0f, 0.0f};
    SVector3 m_target{0.0f, -8.0f, 30.0f};
    CGraphics* m_graphics;
    float m_rightBound;
    float m_topBound;
    float m_leftBound = 0.0f;
    float m_bottomBound = 0.0f;
    int32_t m_screenLeft = 0;
    int32_t m_screenTop = 0;
    int32_t m_screenRight;
    int32_t m_screenBottom;
    float m_x = 400.0f;
    float m_y = 200.0f;
    float m_zoom = 110.0f;
    int32_t m_minZoom = 20;
    int32_t m_maxZoom = 200;
    bool m_wheelPending = false;
    bool m_zoomLocked = false;
    bool m_scrollLocked = false;
    bool m_exclusive = false;
    float m_aspect;
};
