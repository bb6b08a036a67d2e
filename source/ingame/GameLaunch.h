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

// Draws the loading screen with the localised text of the key (advance: the
// next loading picture) where the program draws one, and notes the key on
// the application's debug channel.
void ShowLaunchLoadingText(const char* key, bool advance);

// beforeEntering: right before the game is entered (newGame: not loaded).
void RunGameLaunch(CKT7Application& application, CKT7Idler& screen,
                   const std::function<void(CGameState& state, bool newGame)>& beforeEntering = {});
