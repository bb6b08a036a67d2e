/*
 * Runs one frame of the map screen. Events gather in a queue, which RunInput offers first to the
 * GUI, then to the leftover handler and the camera, and empties at the end. Draw then renders the
 * map and presents the picture.
 */
#include "ingame/ScreenMapFrame.h"

#include "graphics/Graphics.h"
#include "gui/Gui.h"
#include "map/GraphicalMap.h"
#include "system/System.h"

void CScreenMapFrame::HandleInput(CInputEvent& event) {
    if (GetGraphicalMap()) m_events.PushBack(event);
}

void CScreenMapFrame::RunInput(CGraphicalMap& map, bool inputOpen, bool cameraHeld) {
    // The mouse takes in the frame's movement and wheel; the keyboard lets
    // go of its released keys only after the camera has seen them, so a key
    // tapped between two frames scrolls for one.
    if (m_mouse) m_mouse->Update();
    // Closed input drops the waiting events, but the camera below still runs unless it is held.
    if (!inputOpen) m_events.Clear();
    if (inputOpen && m_gui && m_mouse && m_keyboard) {
        m_gui->Update(*m_mouse, *m_keyboard, m_events);
        if (m_leftovers) m_leftovers(m_events, *m_mouse);
    }
    // Added after the GUI has run, so only the camera step gets this blank key event, and its
    // queue is never empty.
    CInputEvent tick;
    tick.InitKey(CKeyEvent());
    m_events.PushBack(tick);
    for (const CInputEvent& event : m_events)
        if (event.GetClass() == CInputEvent::CLASS_MOUSE && event.GetKind() == CInputEvent::KIND_PRESS &&
            event.GetButton() == CInputEvent::BUTTON_WHEEL && !event.IsHandled())
            map.RequestWheelZoom();
    const double now = GetSystem() ? GetSystem()->GetTime() : 0.0;
    // A negative last time means no frame has run yet, giving a step of 0. The time is stored even
    // while the camera is held, so releasing it causes no jump.
    const float step = m_lastTime >= 0.0 ? static_cast<float>(now - m_lastTime) : 0.0f;
    m_lastTime = now;
    if (m_mouse && m_keyboard && !cameraHeld) map.UpdateCamera(*m_keyboard, *m_mouse, m_events, step);
    m_events.Clear();
    if (m_keyboard) m_keyboard->Update();
}

void CScreenMapFrame::Draw(CGraphicalMap& map, const std::function<void(bool drawn)>& beforePresent) {
    CGraphics* graphics = GetGraphics();
    if (!graphics) return;
    if (graphics->IsDeviceReady()) map.UpdateVisibility();
    bool drawn = false;
    if (graphics->CheckLostDevice()) {
        map.RenderShadows();
        graphics->BeginScene(false);
        graphics->Clear();
        map.Render();
        graphics->RenderScreen(false);
        graphics->RenderTopLayer(false);
        graphics->EndScene();
        drawn = true;
    }
    // Called on a lost device too, with false.
    if (beforePresent) beforePresent(drawn);
    if (drawn) graphics->Present();
    graphics->UpdateTimedObjects();
}
