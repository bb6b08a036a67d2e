#pragma once
// The front end: the screen that is current before a game runs (at start-up,
// after a game is left, after the chronicle). It shows the world map behind
// the menus, holds the views (main menu, settings, game set-up, multiplayer
// menu, meta server, tutorial chooser, credits) and launches the game the
// set-up screen prepared. It changes no game state of its own beyond the
// players list it empties on entering and the human controllers it gives at
// the launch.
#include <cstdint>
#include <memory>
#include <string>

#include "gui/Idler.h"
#include "ingame/KT7Idler.h"
#include "ingame/LaunchRecord.h"

class CFrontEndView;
class CKT7Application;
class CProvince;

class CFrontEnd : public CIdler, public CKT7Idler {
public:
    // The view table's entries (1 stays empty).
    enum EView : int32_t {
        VIEW_MAIN_MENU = 0,
        VIEW_SETTINGS = 2,
        VIEW_GAME_SETUP = 3,
        VIEW_MULTIPLAYER_MENU = 4,
        VIEW_META_SERVER = 5,
        VIEW_TUTORIAL = 6,
        VIEW_CREDITS = 7,
        VIEW_COUNT = 8,
    };

    explicit CFrontEnd(CKT7Application& application);
    ~CFrontEnd() override;

    // --- what the views call ------------------------------------------------
    void ShowView(int32_t index);
    void ResetView(int32_t index);
    // The next frame launches the game (the in-game screen with the record).
    void RequestLaunch();
    // The next frame hands over to the placement screen (a launch wins).
    void RequestNudge();
    bool IsGameStarted() const;
    // The game to host or join, copied whole.
    void SetGameInfo(const SLaunchRecord& record);
    const SLaunchRecord& GetGameInfo() const;
    void HideRootWindow();
    // Shows the root window with every sub-window hidden, the camera frozen
    // at the menu's place.
    void ShowRootWindow();
    void OnExit();

    CKT7Application& GetApplication() const;
    // The current view and a view of the table (null for an empty entry).
    int32_t GetCurrentViewIndex() const;
    CFrontEndView* GetView(int32_t index) const;
};

// The front end as the in-game screen and the chronicle hand over to it
// (installed as the program's front-end maker).
std::unique_ptr<CIdler> MakeFrontEndScreen(CKT7Application& application);
