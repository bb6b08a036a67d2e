#pragma once
// The tutorial's chapter chooser (view 6): a button per chapter starts it
// in a new single-player game; back returns to the main menu.
#include "frontend/FrontEndState.h"

class CTutorialScreen : public CWindowView {
public:
    CTutorialScreen(CFrontEnd* owner, CFixedWindow* window);
    ~CTutorialScreen() override;
};
