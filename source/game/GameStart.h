#pragma once
// Entering a game: the one sequence that brings a freshly started or freshly
// loaded game into a consistent playable state, run by the in-game screen,
// the headless simulation, the history and the game state alike.
//
// A new game settles personal unions (the junior's history recording the
// ruler that brought it in), seasons and discovery, makes every country
// playable from its history (its advisors, armies and navies included),
// settles the provinces, gives every landed country without a computed
// strategy its scripted goals, refills the mercenary pools and runs one
// monthly update. A loaded game runs the steps every machine runs when a
// player joins (the host included), the strategies of a save that holds
// none among them: the same on each machine, drawing from the game's stream
// alike (30 mercenary refills per country).
#include <functional>

class CAdvisorManagement;

struct SGameStartParts {
    // The advisor pools countries hire from; null: no pools.
    CAdvisorManagement* advisorPools = nullptr;
    // The game's monthly work, run once for a new game; empty: none.
    std::function<void()> monthlyUpdate;
};

void StartLoadedOrNewGame(bool newGame, const SGameStartParts& parts);
