#pragma once
// The least of the in-game frame that shows the graphical map, for the
// screens that have no interface of their own (the headless front end and
// in-game screen when a windowed run plays them): the frame's input moves
// the map's camera (a key-scroll tick each frame, a wheel notch no widget
// took zooms), then the visibility pass, the shadows, and the map, the GUI
// and the top layer drawn and presented.
#include <functional>
#include <utility>

#include "core/List.h"
#include "gui/InputEvent.h"

class CGraphicalMap;
class CGui;
class CKeyboard;
class CMouse;

class CScreenMapFrame {
public:
    void Attach(CMouse* mouse, CKeyboard* keyboard) {
        m_mouse = mouse;
        m_keyboard = keyboard;
    }
    // The events between two frames; listed only while a graphical map is
    // installed (a headless run keeps none).
    void HandleInput(CInputEvent& event);
    // With a GUI the frame's events go to its widgets first; what they
    // leave goes to the leftovers' handler (the screen's map clicks), then
    // to the camera.
    using FLeftovers = std::function<void(CList<CInputEvent>& events, CMouse& mouse)>;
    void SetGui(CGui* gui, FLeftovers leftovers) {
        m_gui = gui;
        m_leftovers = std::move(leftovers);
    }
    // One frame. beforePresent is told whether the frame was drawn (its
    // picture is then in the back buffer, not yet presented) or not (the
    // device is lost).
    void Run(CGraphicalMap& map, const std::function<void(bool drawn)>& beforePresent) {
        RunInput(map, true, false);
        Draw(map, beforePresent);
    }
    // The frame's input and camera. Without inputOpen the events are
    // dropped and no widget sees them; a held camera stands still.
    void RunInput(CGraphicalMap& map, bool inputOpen, bool cameraHeld);
    // The visibility pass, the shadows, the map, the GUI and the top layer
    // drawn and presented.
    void Draw(CGraphicalMap& map, const std::function<void(bool drawn)>& beforePresent);
    // The events listed since the last frame go unread.
    void ClearEvents() { m_events.Clear(); }

private:
    CMouse* m_mouse = nullptr;
    CKeyboard* m_keyboard = nullptr;
    CList<CInputEvent> m_events;
    CGui* m_gui = nullptr;
    FLeftovers m_leftovers;
    // The clock's time at the last frame; below 0 before the first.
    double m_lastTime = -1.0;
};
