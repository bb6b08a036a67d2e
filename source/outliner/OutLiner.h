#pragma once
// The outliner: the panel listing what the player's country holds and what
// goes on around it. The in-game screen makes it when entered and updates it
// every frame; it lists nothing yet.
#include "ingame/InGameView.h"

class COutLiner : public CInGameView {};
