#pragma once
// What a screen updates every frame beside its windows (the game's popups
// keep their logic in one): Update answers whether it stays (false: the
// screen removes and deletes it).
#include "gui/Gui.h"

class CUpdateable {
public:
    virtual ~CUpdateable() = default;
    virtual bool Update() = 0;
};
