#pragma once
#include <cstdint>
#include <functional>

class CInGameIdler;

// The program's additions to the screens every front end makes, kept with
// the application (a script's player looking at each frame, the run's end
// date and final save on each game launched, the set-up's seed).
struct SFrontEndHooks {
    // Each front-end frame, told whether it was drawn (before it is
    // presented); the chronicle's frames, which hand over to a front end,
    // too.
    std::function<void(bool drawn)> frameWatcher;
    // Each in-game screen a front end launches, before the game starts on it.
    std::function<void(CInGameIdler& game)> prepareGame;
    // The same screen once the game has started on it.
    std::function<void(CInGameIdler& game)> gameStarted;
    // The game's random seed as the set-up screen posts it; none: the
    // clock's seconds.
    std::function<int32_t()> seed;
    // The system clock's seconds when the program started (the front end's
    // load time counts from it).
    double programStartTime = 0.0;
    // kt7game --lobby-test-mode: the lobby's offline test login is
    // allowed (never saved).
    bool lobbyTestMode = false;
};
