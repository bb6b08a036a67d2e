#pragma once
// The settings screen opened from the in-game menu's options button. Made
// closed when the in-game screen is entered and updated while open; it holds
// no settings yet.
#include "ingame/InGameView.h"

class CIngameSettingsScreen : public CInGameView {};
