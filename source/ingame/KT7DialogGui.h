#pragma once
// The game's dialog window: a window built from a dialog window type
// ("kt7dialogtype"). The game's modal dialogs are made as these; for now it
// shows, hides, raises and goes as any window does.
#include "gui/FixedWindow.h"

class CKT7DialogGuiType;

class CKT7DialogGui : public CFixedWindow {
public:
    // Placed in the graphics' screen (none: a screen of 0 by 0).
    CKT7DialogGui(const CKT7DialogGuiType& type, CGraphics* graphics, CGui* gui, CScene* scene);
    CKT7DialogGui(const CWindowType& type, CGraphics* graphics, CGui* gui, CScene* scene, int32_t screenWidth,
                  int32_t screenHeight, C2dObject* parent);
    ~CKT7DialogGui() override;

    void BringToTop() override;
    void Destroy() override;
    void Show() override;
    void Hide() override;
};
