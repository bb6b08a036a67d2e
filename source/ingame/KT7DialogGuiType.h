#pragma once
// The game's dialog window type ("kt7dialogtype"): a window type from which
// the game's popups are built. It has no keys of its own yet.
#include "gui/GuiWindowType.h"

class CKT7DialogGuiType : public CWindowType {
public:
    using CWindowType::CWindowType;
};
