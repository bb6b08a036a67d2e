// The manager's creators of the widgets that stand in a 3D scene.
#include <memory>
#include <string>

#include "gui/Button3d.h"
#include "gui/Gui.h"
#include "gui/GuiButtonType.h"
#include "system/Log.h"

C3dButton* CGui::Create3dButton(const std::string& name, CScene* scene) {
    auto* type = dynamic_cast<C3dButtonType*>(GetType(name));
    if (!type) {
        LogLine(LOG_ERROR, "gui", 3) << "No 3D button type is named \"" << name << "\"\n";
        return nullptr;
    }
    return ListWidget(this, type->Create3dButton(m_graphics, this, scene));
}
