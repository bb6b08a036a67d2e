/*
 * Runs one frame of queued input, emptying the queue before the screen's own work.
 */
#include "gui/GuiIdler.h"

void CGuiIdler::Update() {
    if (m_mouse) m_mouse->Update();
    if (m_keyboard) m_keyboard->Update();
    if (m_gui && m_mouse && m_keyboard) m_gui->Update(*m_mouse, *m_keyboard, m_events);
    PassOn(m_events);
    m_events.Clear();
    UpdateScreen();
}
