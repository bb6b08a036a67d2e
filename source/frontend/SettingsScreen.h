#pragma once
// The settings screens: the front end's (view 2) and the in-game menu's,
// over one shared body of tabs (game, video, audio, controls).
#include "frontend/FrontEndView.h"

// The front end's settings (view 2).
class CFrontendSettingsScreen : public CFrontEndView {
public:
    explicit CFrontendSettingsScreen(CFrontEnd* owner) : CFrontEndView(owner) {}
};
