#pragma once
// A screen's frame of input: every event the application hands the screen
// is listed; once a frame the mouse and the keyboard take in what happened
// since the last frame (the keyboard lets go of the keys released, so
// Control does not stay down), the GUI manager offers the events to its
// widgets, and the events no widget took are passed on (to the map, its
// camera, the screen's shortcuts).
#include "gui/Gui.h"
#include "gui/Idler.h"

class CGuiIdler : public CIdler {
public:
    explicit CGuiIdler(CGui* gui = nullptr) : m_gui(gui) {}

    void Attach(CMouse* mouse, CKeyboard* keyboard) override {
        m_mouse = mouse;
        m_keyboard = keyboard;
    }
    void Enter() override {}
    void Leave() override {}
    void HandleInput(CInputEvent& event) override { m_events.PushBack(event); }
    // The input frame, then the screen's own work.
    void Update() override;

    void SetGui(CGui* gui) { m_gui = gui; }
    CGui* GetGui() const { return m_gui; }
    CMouse* GetMouse() const { return m_mouse; }
    CKeyboard* GetKeyboard() const { return m_keyboard; }
    const CInputEventList& GetPendingEvents() const { return m_events; }

protected:
    // The events no widget took, in the order they came.
    virtual void PassOn(CInputEventList& /*leftovers*/) {}
    // The screen's work after its input.
    virtual void UpdateScreen() {}

private:
    CGui* m_gui;
    CMouse* m_mouse = nullptr;
    CKeyboard* m_keyboard = nullptr;
    CInputEventList m_events;
};
