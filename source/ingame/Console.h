#pragma once
// The developer console of the in-game screen: made closed when the screen is
// entered, opened and closed by the section sign, updated (kept in front)
// each frame while open. It has no lines or commands yet.
#include "ingame/InGameView.h"

class CConsole : public CInGameView {};
