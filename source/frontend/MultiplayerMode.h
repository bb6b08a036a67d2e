#pragma once
// The front end's multiplayer mode: what the main menu, the multiplayer menu
// and the meta-server screen chose and the set-up screen reads. It belongs
// to the running program, not to a game or a screen: it outlives the front
// end and a new game.
#include <cstdint>

enum EMultiplayerMode : int32_t {
    MULTIPLAYER_MODE_SINGLE = 0,
    // Hosting, and while the multiplayer menu is open.
    MULTIPLAYER_MODE_HOST = 1,
    MULTIPLAYER_MODE_JOIN = 2,
};

void SetMultiplayerMode(int32_t mode);
int32_t GetMultiplayerMode();
