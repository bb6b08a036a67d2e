#pragma once
// The credits (the front end's view 7): the lines of the credits file rising
// over the menu's map, bold where a line starts with the colour byte.
#include "frontend/FrontEndView.h"

class CGraphics;
class CKT7Gui;
class CScene;

class CCreditsScreen : public CFrontEndView {
public:
    CCreditsScreen(CFrontEnd* owner, CKT7Gui& /*gui*/, CGraphics& /*graphics*/, CScene& /*scene*/)
        : CFrontEndView(owner) {}
};
