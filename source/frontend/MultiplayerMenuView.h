#pragma once
// The multiplayer menu (view 4): host a game under a name, join one by
// address or from the local network's list, or go to the meta server.
#include "frontend/FrontEndState.h"

class CMultiplayerMenuView : public CWindowView {
public:
    CMultiplayerMenuView(CFrontEnd* owner, CFixedWindow* window);
    ~CMultiplayerMenuView() override;
};
