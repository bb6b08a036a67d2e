/*
 * Builds a scroll window from a window type looked up by name, and registers it with the manager.
 */
#include "graphics/Graphics.h"
#include "gui/Gui.h"
#include "gui/GuiWindowType.h"
#include "gui/ScrollWindow.h"
#include "system/Log.h"

CScrollWindow* CGui::CreateScrollWindow(const std::string& name) {
    const auto* type = dynamic_cast<const CWindowType*>(GetType(name));
    if (!type) {
        LogLine(LOG_ERROR, "gui", 3) << "No window type is named \"" << name << "\"\n";
        return nullptr;
    }
    int32_t width = 0, height = 0;
    // Without graphics the window is built for a 0 by 0 screen.
    if (m_graphics) m_graphics->GetScreenSize(width, height);
    auto* window = new CScrollWindow(*type, m_graphics, this, width, height);
    AddObject(window);
    return window;
}
