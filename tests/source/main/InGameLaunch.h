#pragma once
// The in-game screen as the front end makes it: over a world whose
// databases are up (GeneratedWorldStart.h), the application (with the
// graphics and the interface files when asked), the starting game state, a
// drawn front end entered and its startgame executed.
#include <memory>
#include <ostream>

#include "commands/RegisterCommands.h"
#include "game/GameGraphicsFactory.h"
#include "game/GameState.h"
#include "game/KT7Application.h"
#include "gui/Gui.h"
#include "ingame/HeadlessGame.h"
#include "ingame/InGameIdler.h"
#include "main/ApplicationInit.h"
#include "main/StartUp.h"
#include "system/Input.h"
#include "system/WindowSystem.h"

// The screen the launch made current, or null; the front end stays the
// caller's.
inline CInGameIdler* LaunchInGameScreen(CStartUp& startUp, bool withInterface, SHeadlessGameResult& result,
                                        std::ostream& progress, std::unique_ptr<CHeadlessFrontEnd>& frontEnd) {
    RegisterCommands();
    SetWindowSystem(std::make_unique<CNullWindowSystem>());
    startUp.CreateApplication();
    if (withInterface) {
        startUp.InitGraphics();
        startUp.LoadInterfaceFiles();
    }
    // The screen launched here waits in the application without becoming its
    // current one: a hand-over to a new front end (a game over) would delete
    // it under the test, and so would the chronicle a game over makes: a game
    // over here ends the program instead.
    InstallFrontEndScreenMaker([](CKT7Application&) { return std::unique_ptr<CIdler>(); });
    InstallChronicleScreenMaker([](CKT7Application&) { return std::unique_ptr<CIdler>(); });
    CKT7Application& application = *startUp.GetApplication();
    SetUpStartingGameState();
    SHeadlessGameOptions options;
    options.seed = 5;
    options.drawn = true;
    frontEnd = std::make_unique<CHeadlessFrontEnd>(application, options, result, progress);
    frontEnd->Enter();
    application.UpdateSessions();
    return dynamic_cast<CInGameIdler*>(application.GetGameState()->GetCurrentScreen());
}

// One frame of the in-game screen (its session's turn, its panels, its close
// requests), then the GUI's, which frees what was destroyed and updates its
// widgets.
inline void RunScreenAndGuiFrame(CInGameIdler& screen) {
    screen.Update();
    CNullMouse mouse;
    CNullKeyboard keyboard;
    CInputEventList events;
    screen.GetGui().Update(mouse, keyboard, events);
}
