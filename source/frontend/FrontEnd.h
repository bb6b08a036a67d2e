#pragma once
// The front end: the screen that is current before a game runs (at start-up,
// after a game is left, after the chronicle). It shows the world map behind
// the menus, holds the views (main menu, settings, game set-up, multiplayer
// menu, meta server, tutorial chooser, credits) and launches the game the
// set-up screen prepared. It changes no game state of its own beyond the
// players list it empties on entering and the human controllers it gives at
// the launch.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/List.h"
#include "frontend/FrontEndHooks.h"
#include "gui/Idler.h"
#include "gui/InputEvent.h"
#include "ingame/KT7Idler.h"
#include "ingame/LaunchRecord.h"

class CClock;
class CFixedWindow;
class CFrontEndView;
class CInGameIdler;
class CKT7Application;
class CKeyboard;
class CMouse;
class CProvince;
class CScene;
class CTextLabel;
template <class T>
class CButtonObserverGlue;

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

    // The menu's music.
    static constexpr const char* kMusicFile = "music\\ostrevaine_theme.ogg";
    // Menu screenshots: "Screenshots\KT7_<n>.png", n from 1 to 9999; after
    // one the next is refused for so many frames; its notice stays so many
    // rendered frames.
    static constexpr const char* kScreenshotFolder = "Screenshots\\";
    static constexpr const char* kScreenshotPrefix = "Screenshots\\KT7_";
    static constexpr int32_t kScreenshotNumbers = 9999;
    static constexpr int32_t kScreenshotCooldown = 10;
    static constexpr int32_t kScreenshotNoticeFrames = 15;
    // The camera's place in the menus and where the set-up screen leaves it.
    static constexpr float kCameraX = 1000.0f;
    static constexpr float kCameraY = 600.0f;
    static constexpr float kCameraHeight = 187.0f;
    static constexpr float kRootCameraX = 960.0f;
    static constexpr float kRootCameraY = 530.0f;
    // A map tooltip's two numbers.
    static constexpr int16_t kMapTooltipX = 320;
    static constexpr int16_t kMapTooltipY = 700;

    explicit CFrontEnd(CKT7Application& application);
    ~CFrontEnd() override;
    CFrontEnd(const CFrontEnd&) = delete;
    CFrontEnd& operator=(const CFrontEnd&) = delete;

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
    // The session becomes the application's, this screen's and the
    // countries' current one; the old one, when another, is let go first
    // (null lets it go alone: sessions of one name share their entry in the
    // table of named objects, so a caller making one of the old one's name
    // lets the old go before it makes the new).
    void MakeSessionCurrent(CSession* session);
    // The scene the front end's windows and their 3D parts live in.
    CScene& GetScene();
    // The current view and a view of the table (null for an empty entry).
    int32_t GetCurrentViewIndex() const;
    CFrontEndView* GetView(int32_t index) const;
    // A view of the table replaced (the old one deleted), for a screen
    // standing in for another (tests put their own there).
    void ReplaceView(int32_t index, std::unique_ptr<CFrontEndView> view);

    // --- the idler ---------------------------------------------------------
    void Update() override;
    void Attach(CMouse* mouse, CKeyboard* keyboard) override;
    // The window's events between two frames, kept for the next frame.
    void HandleInput(CInputEvent& event) override;
    void Enter() override;
    void Leave() override;
    SPickCamera GetPickCamera() const override;

    // startgame's execution: the game is started; the set-up screen asks
    // for the launch once its own conditions hold.
    void StartGame() override;
    void SelectBookmark(const CBookmark& bookmark) override;
    void ClearBookmark() override;
    bool IsFrontEnd() const override { return true; }
    // The quit of the program: the same as the exit button.
    void RequestQuit() override { OnExit(); }
    void CentreOnProvince(const CProvince& province) override;
    void CentreOnProvinceId(int32_t provinceId) override;
    // What lies under the mouse: a widget's tooltip; else, on the set-up
    // screen only, the province's with its players' names.
    void GetHoverTooltip(STooltipData& record) override;
    void GetMousePosition(int32_t& x, int32_t& y) const override;
    CMouse* GetBusyCursorMouse() const override { return m_mouse; }

    // --- what the program and its tests see ---------------------------------
    bool IsLaunchRequested() const { return m_launchRequested; }
    bool IsQuitRequested() const { return m_quitRequested; }
    CFixedWindow* GetRootWindow() const { return m_root; }
    // The seconds the last frame took by the frame clock (0 for the first).
    float GetLastElapsed() const { return m_lastElapsed; }
    // The program's look at each frame, told whether it was drawn.
    void SetFrameWatcher(std::function<void(bool drawn)> watcher) { m_frameWatcher = std::move(watcher); }
    // The screenshot the frame asked for (F11), the notice being shown.
    bool IsScreenshotRequested() const { return m_screenshotRequested; }
    // The smallest n of 1..9999 whose screenshot name is free; 0 when every
    // one is taken.
    static int32_t FindFreeScreenshotNumber();
    // The two counters every front end shares (they outlive the screen).
    static int32_t& ScreenshotCooldown();
    static int32_t& ScreenshotNoticeCountdown();
    // The texts of the notices the last render drew.
    const std::vector<std::string>& GetDrawnNotices() const { return m_drawnNotices; }

    // The steps of the frame, each on its own for the tests.
    void TakeScreenshot();
    void LaunchGame();
    void Render();
    // The frame's events after the GUI saw them: F11, a left click on a
    // province with an owner.
    void HandleFrameEvents(CList<CInputEvent>& events);

private:
    // The sub-window of the root window (null, logged once by the GUI).
    CFixedWindow* GetSubWindow(const char* name) const;
    // The province under the screen point, when it has an owner.
    CProvince* PickOwnedProvince(int32_t x, int32_t y) const;
    void WriteLaunchBlock() const;
    // The launch is a network game's: the menus chose one (the multiplayer
    // mode), or the session is a host's or a client's.
    bool IsMultiplayerLaunch() const;
    void UpdateTooltip();
    // The busy or the normal cursor.
    void SetCursor(int32_t cursor) const;
    // The back buffer of the frame, kept for the next frame's screenshot.
    void ReadScreenshotFrame();
    void DrawNotices();

    CKT7Application& m_application;
    SLaunchRecord m_gameInfo;
    std::unique_ptr<CButtonObserverGlue<CFrontEnd>> m_exitObserver;
    bool m_exitObserverAdded = false;
    bool m_screenshotRequested = false;
    bool m_screenshotNotice = false;
    std::vector<uint32_t> m_shotPixels;
    int32_t m_shotWidth = 0;
    int32_t m_shotHeight = 0;
    bool m_shotRead = false;
    std::string m_shotFailure;
    std::unique_ptr<CClock> m_frameClock;
    bool m_cameraFrozen = false;
    CList<CInputEvent> m_events;
    CFixedWindow* m_root = nullptr;
    CTextLabel* m_tooltip = nullptr;
    std::string m_tooltipText;
    std::vector<std::unique_ptr<CFrontEndView>> m_views;
    int32_t m_currentView = VIEW_MAIN_MENU;
    bool m_gameStarted = false;
    bool m_launchRequested = false;
    bool m_nudgeRequested = false;
    bool m_quitRequested = false;
    bool m_launched = false;
    float m_lastFrameTime = 0.0f;
    float m_lastElapsed = 0.0f;
    bool m_deviceWasReady = true;
    bool m_entered = false;
    bool m_left = false;
    CMouse* m_mouse = nullptr;
    CKeyboard* m_keyboard = nullptr;
    std::function<void(bool drawn)> m_frameWatcher;
    std::vector<std::string> m_drawnNotices;
};

// The front end as the in-game screen and the chronicle hand over to it
// (installed as the program's front-end maker).
std::unique_ptr<CIdler> MakeFrontEndScreen(CKT7Application& application);
