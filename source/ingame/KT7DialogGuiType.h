#pragma once
// The game's dialog window type ("kt7dialogtype"): a window type from which
// the game's modal dialogs and popups are built. Beside a window type's keys
// it reads "shieldtype" blocks: each is a button type (its sprite usually a
// masked shield) that becomes a child of the window like any button and is
// listed by name among the type's shields, which the dialog fills with a
// country ("LeftShield", "RightShield").
#include <memory>
#include <string>
#include <vector>

#include "gui/GuiWindowType.h"

class CKT7DialogGui;

class CKT7DialogGuiType : public CWindowType {
public:
    using CWindowType::CWindowType;

    // "shieldtype": a button child that is also a shield; the rest as any
    // window type reads it.
    void ReadToken(CReader& reader, int32_t keyId) override;

    // A dialog window, placed in the graphics' screen.
    std::unique_ptr<CKT7DialogGui> CreateDialog(CGraphics* graphics, CGui* gui, CScene* scene) const;
    // Windows of this type are dialog windows, also as sub-windows.
    std::unique_ptr<CFixedWindow> CreateWindow(CGraphics* graphics, CGui* gui, CScene* scene, int32_t screenWidth,
                                               int32_t screenHeight, C2dObject* parent) const override;

    // The shields' names in file order (a name read twice stands once).
    const std::vector<std::string>& GetShieldNames() const { return m_shieldNames; }

private:
    std::vector<std::string> m_shieldNames;
};
