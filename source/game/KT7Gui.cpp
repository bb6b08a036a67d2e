/*
 * Builds widgets from GUI types looked up by name. CreateType makes the dialog type objects that
 * CreateDialogWindow later recognises by a cast, while CreateRegistered runs a creator that must
 * have been registered beforehand. Both hand the finished widget to the manager's list and return
 * a plain pointer the caller does not own.
 */
#include "game/KT7Gui.h"

#include "data/Keywords.h"
#include "gui/GuiObject.h"
#include "gui/GuiType.h"
#include "ingame/KT7DialogGui.h"
#include "ingame/KT7DialogGuiType.h"
#include "system/Log.h"

CKT7Gui::CKT7Gui(CGraphics* graphics, const CGuiSettings* settings) : CGui(graphics, settings) {}
CKT7Gui::~CKT7Gui() = default;

void CKT7Gui::RegisterCreator(const std::string& kind, CWidgetCreator creator) {
    m_creators[kind] = std::move(creator);
}

CGuiObject* CKT7Gui::CreateRegistered(const std::string& kind, const std::string& typeName, CScene* scene) {
    // The kind is checked before the type, so when both are missing only the kind is logged.
    const auto creator = m_creators.find(kind);
    if (creator == m_creators.end()) {
        LogLine(LOG_ERROR, "kt7gui", 1) << "No creator for " << kind << " widgets\n";
        return nullptr;
    }
    const CGuiType* type = GetType(typeName);
    if (!type) {
        LogLine(LOG_ERROR, "kt7gui", 2) << "No GUI type " << typeName << " for a " << kind << " widget\n";
        return nullptr;
    }
    std::unique_ptr<CGuiObject> made = creator->second(*this, *type, scene);
    CGuiObject* listed = made.release();
    AddObject(listed);
    return listed;
}

CKT7DialogGui* CKT7Gui::CreateDialogWindow(const std::string& name, CScene* scene) {
    // The cast gives null for an unknown name and for a type of another class alike, so one check
    // covers both.
    const auto* type = dynamic_cast<const CKT7DialogGuiType*>(GetType(name));
    if (!type) {
        LogLine(LOG_ERROR, "kt7gui", 3) << "No dialog window type is named " << name << "\n";
        return nullptr;
    }
    CKT7DialogGui* window = type->CreateDialog(GetGraphics(), this, scene).release();
    AddObject(window);
    return window;
}

std::unique_ptr<CGuiType> CKT7Gui::CreateType(int32_t keyId) {
    if (keyId == KW_KT7DIALOGTYPE) return std::make_unique<CKT7DialogGuiType>(GetGraphics(), this);
    return CGui::CreateType(keyId);
}
