#pragma once
// The game's GUI manager: the engine's, whose factory also makes the dialog
// window type ("kt7dialogtype"), and which makes the widgets of the layers
// above the game (the map view, the screens) through creators those layers
// register, so that nothing here includes them.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "gui/Gui.h"

class CGuiObject;
class CKT7DialogGui;
class CScene;

class CKT7Gui : public CGui {
public:
    // Makes a widget of the type in the scene; null when it cannot.
    using CWidgetCreator = std::function<std::unique_ptr<CGuiObject>(CKT7Gui& gui, const CGuiType& type, CScene* scene)>;

    CKT7Gui(CGraphics* graphics, const CGuiSettings* settings);
    ~CKT7Gui() override;

    // The creator of a kind of widget (a later one replaces an earlier one).
    void RegisterCreator(const std::string& kind, CWidgetCreator creator);
    bool HasCreator(const std::string& kind) const { return m_creators.count(kind) != 0; }
    // The widget the kind's creator makes from the type of the name, put at
    // the front of the manager's list (which owns it). None, with one Error
    // line naming what is missing, when the kind has no creator or the name
    // no type.
    CGuiObject* CreateRegistered(const std::string& kind, const std::string& typeName, CScene* scene);

    // A dialog window of a "kt7dialogtype", its 3D parts in the scene,
    // listed at the front; not shown. None, with one Error line, for a name
    // that is no dialog window type.
    CKT7DialogGui* CreateDialogWindow(const std::string& name, CScene* scene);

protected:
    std::unique_ptr<CGuiType> CreateType(int32_t keyId) override;

private:
    std::map<std::string, CWidgetCreator> m_creators;
};
