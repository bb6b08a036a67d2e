#pragma once
// The game's dialog window type ("kt7dialogtype"): a window type from which
// the game's popups are built. It has no keys of its own yet; its windows
// are the game's dialog windows.
#include <memory>

#include "gui/GuiWindowType.h"

class CKT7DialogGui;

class CKT7DialogGuiType : public CWindowType {
public:
    using CWindowType::CWindowType;

    // A dialog window, placed in the graphics' screen.
    std::unique_ptr<CKT7DialogGui> CreateDialog(CGraphics* graphics, CGui* gui, CScene* scene) const;
    // Windows of this type are dialog windows, also as sub-windows.
    std::unique_ptr<CFixedWindow> CreateWindow(CGraphics* graphics, CGui* gui, CScene* scene, int32_t screenWidth,
                                               int32_t screenHeight, C2dObject* parent) const override;
};
