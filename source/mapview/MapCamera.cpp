/*
 * Keeps the map view's scroll position and zoom and turns keyboard, mouse and wheel input into
 * changes of them. The graphics camera itself does not scroll: its eye stays over the origin at
 * the height of the zoom, while the scroll position is held apart in m_x and m_y. Update works on
 * both once per call, first scrolling, then the wheel, then wrapping x round the map's width. Each
 * zoom change has to end in ApplyZoom to reach the camera.
 */
#include "mapview/MapCamera.h"

#include <algorithm>

#include "graphics/Graphics.h"
#include "gui/InputEvent.h"
#include "map/Map.h"
#include "rules/Settings.h"
#include "system/Input.h"

namespace {

constexpr float kFieldOfView = 0.785f;
constexpr float kNearPlane = 8.0f;
constexpr float kFarPlane = 250.0f;
constexpr int32_t kEdgeZone = 6;

// A screen height of 0 gives a square aspect instead of a division by zero.
float ScreenAspect(const CGraphics& graphics) {
    int32_t width = 0;
    int32_t height = 0;
    graphics.GetScreenSize(width, height);
    return height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f;
}

int32_t MapWidthOf(const CMap* map) { return map ? map->GetWidth() : 0; }
int32_t MapHeightOf(const CMap* map) { return map ? map->GetHeight() : 0; }

}  // namespace

// Without a loaded map both sizes are 0.
CMapCamera::CMapCamera(CGraphics& graphics) : CMapCamera(graphics, MapWidthOf(GetMap()), MapHeightOf(GetMap())) {}

CMapCamera::CMapCamera(CGraphics& graphics, int32_t mapWidth, int32_t mapHeight)
    : m_camera(false, kFieldOfView, ScreenAspect(graphics), kNearPlane, kFarPlane),
      m_graphics(&graphics),
      m_rightBound(static_cast<float>(mapWidth)),
      m_topBound(static_cast<float>(mapHeight - 80)),
      m_aspect(ScreenAspect(graphics)) {
    int32_t width = 0;
    int32_t height = 0;
    graphics.GetScreenSize(width, height);
    m_screenRight = width;
    m_screenBottom = height;
    m_camera.SetProjection(false, static_cast<float>(width), static_cast<float>(height));
    m_camera.SetUp({0.0f, 0.0f, 1.0f});
    m_camera.SetLookAt(m_target);
    m_camera.SetPosition(m_eye);
    m_camera.UpdateViewMatrix();
}

// Moves the eye only along y, so the scroll position is unaffected.
void CMapCamera::ApplyZoom() {
    m_eye = {0.0f, m_zoom, 0.0f};
    m_camera.SetLookAt(m_target);
    m_camera.SetPosition(m_eye);
}

// Takes the value as given; the limits are applied in ZoomIn, ZoomOut and the wheel step, so the
// caller must keep to them here.
void CMapCamera::SetZoom(float zoom) {
    m_zoom = zoom;
    ApplyZoom();
}

void CMapCamera::ZoomIn() {
    // The step is stored through a float twice, as the zoom's own arithmetic
    // is: 110 gives 88 exactly.
    float t = m_zoom / 20.0f;
    t = t * 20.0f;
    m_zoom = m_zoom - t * 0.2f;
    if (static_cast<float>(m_minZoom) > m_zoom) m_zoom = static_cast<float>(m_minZoom);
    ApplyZoom();
}

// Grows by a fifth of the current zoom, so 100 becomes 120. A step in followed by a step out does
// not return to the start: 100 goes to 80, then 96.
void CMapCamera::ZoomOut() {
    float t = m_zoom / 20.0f;
    t = t * 20.0f;
    m_zoom = m_zoom + t * 0.2f;
    if (static_cast<float>(m_maxZoom) < m_zoom) m_zoom = static_cast<float>(m_maxZoom);
    ApplyZoom();
}

// The zoom is divided by the width of its range without subtracting the minimum first. A quotient
// of 0.5 gives 175.
int32_t CMapCamera::GetViewHeight() const {
    const float f = m_zoom / static_cast<float>(m_maxZoom - m_minZoom);
    return static_cast<int32_t>(f * 90.0f + 130.0f);
}

// Since a is smaller than b, subtracting the negative difference widens the view as the zoom
// grows. At aspect 1, a is 78 and b is 210, so a quotient of 0.5 gives 144.
int32_t CMapCamera::GetViewWidth() const {
    const float f = m_zoom / static_cast<float>(m_maxZoom - m_minZoom);
    const int32_t a = static_cast<int32_t>(m_aspect * 78.5f);
    const int32_t b = static_cast<int32_t>(m_aspect * 210.0f);
    return static_cast<int32_t>(static_cast<float>(a) - f * static_cast<float>(a - b));
}

void CMapCamera::Update(CKeyboard& keyboard, CMouse& mouse, int32_t mapWidth, CList<CInputEvent>& events,
                        float frameTime) {
    const CSettings& settings = GetSettings();
    const float zoomStep = settings.GetZoomSpeed() / 100.0f * 0.8f;
    // Capped at 1 so that a long frame cannot cause a huge jump.
    const float speed = std::min(settings.GetScrollSpeed() / 100.0f * frameTime, 1.0f);
    // Scales with the zoom, so scrolling covers more map from higher up: at full speed, zoom 40
    // gives 10 and zoom 80 gives 20.
    const float s = speed * 10.0f * m_zoom / 40.0f;
    const float oldX = m_x;
    const float oldY = m_y;
    const float oldZoom = m_zoom;

    if (!m_scrollLocked) {
        const SPoint mousePoint = mouse.GetPosition();
        const bool upZone = mousePoint.y < m_screenTop + kEdgeZone;
        const bool downZone = mousePoint.y > m_screenBottom - kEdgeZone;
        const bool leftZone = mousePoint.x < m_screenLeft + kEdgeZone;
        const bool rightZone = mousePoint.x > m_screenRight - kEdgeZone;
        // Up and down need a full s of room before their bounds, while left and right may still go
        // a little past theirs, as the wrap below brings x round.
        auto move = [&](bool up, bool down, bool left, bool right, float step) {
            if (up && m_topBound > m_y + s) m_y += step;
            if (down && m_bottomBound < m_y - s) m_y -= step;
            if (left && m_x + s > m_leftBound) m_x -= step;
            if (right && m_rightBound > m_x - s) m_x += step;
        };
        for (CInputEvent& event : events) {
            if (event.GetClass() != CInputEvent::CLASS_KEY || !event.GetKeyEvent().IsEmpty()) continue;
            // The codes are the Windows virtual keys for the up, down, left and right arrows. This
            // runs once for each matching event, so several in one call scroll several steps.
            move(keyboard.IsDown(0x26) || upZone, keyboard.IsDown(0x28) || downZone,
                 keyboard.IsDown(0x25) || leftZone, keyboard.IsDown(0x27) || rightZone, s);
            event.SetHandled();
        }
        move(upZone, downZone, leftZone, rightZone, 10.0f * s);
    }

    if (m_wheelPending) {
        const int32_t wheel = mouse.GetWheel();
        if (!m_zoomLocked && wheel != 0) {
            if (wheel > 0) {
                // At a zoom speed of 50, zoomStep is 0.4 and the zoom changes by 8. Only the
                // wheel's sign counts, not how far it turned.
                m_zoom = m_zoom - zoomStep * 20.0f;
                if (static_cast<float>(m_minZoom) > m_zoom) m_zoom = static_cast<float>(m_minZoom);
            } else {
                m_zoom = m_zoom + zoomStep * 20.0f;
                if (static_cast<float>(m_maxZoom) < m_zoom) m_zoom = static_cast<float>(m_maxZoom);
            }
        }
        // Cleared even when zooming is locked or the wheel reads 0, so the request does not linger
        // into a later call.
        m_wheelPending = false;
    }

    if ((m_x != oldX || m_y != oldY) && mapWidth > 0) {
        // Truncation toward zero: -0.2 stays until it passes -1.
        const int32_t whole = static_cast<int32_t>(m_x);
        // C++ gives the remainder the sign of the dividend, hence the correction. On a map 1000
        // wide, -1.5 has whole -1, wrapped 999 and ends as 998.5; the fraction is kept so that
        // scrolling stays smooth.
        int32_t wrapped = whole % mapWidth;
        if (wrapped < 0) wrapped += mapWidth;
        m_x = (m_x - static_cast<float>(whole)) + static_cast<float>(wrapped);
    }
    if (m_zoom != oldZoom) ApplyZoom();
}
