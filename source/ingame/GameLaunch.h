#pragma once
// The game's start at its launch, run by every in-game screen (drawn or
// headless) inside startgame's execution, so that every machine of a
// networked game starts at one point of the command stream: under the
// loading texts LOAD_GFX, then ADAPTING_HISTORY, the screen becomes the
// game's current screen, a new game takes over its history (owner areas,
// lucky nations, religions, the wars' quiet days, the papacy's first day),
// the computer takes its countries, the game is entered (GameStart.h), a
// loaded one recounts its trade goods, the state is checked and the
// buildings are rated at the player's capital.
#include <functional>

class CGameState;
class CKT7Application;
class CKT7Idler;

// Notes the key on the application's debug channel and, for a drawn
// screen, draws the loading screen with its localised text (advance: the
// next loading picture) where the program draws one.
void ShowLaunchLoadingText(const char* key, bool advance, bool drawn);

// drawn: the drawn in-game screen's launch (the headless screens draw
// nothing); beforeEntering: right before the game is entered (newGame: not
// loaded).
void RunGameLaunch(CKT7Application& application, CKT7Idler& screen, bool drawn,
                   const std::function<void(CGameState& state, bool newGame)>& beforeEntering = {});
