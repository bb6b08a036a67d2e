#pragma once
// The drawn screen of a running game. Made by the front end inside
// startgame's execution (which runs the game's start through it), it
// becomes current at that frame's end; entering builds its windows under
// the loading screen and leaves the game paused, with a refresh of the whole
// map queued. Every main-loop pass is then one frame of the game, in a fixed
// order: the sessions (the commands received), the updateables and the
// player's offers, the end of time, the autosave handshake, the map's
// queued refreshes, then the frame's input (the GUI first: what a widget
// took reaches nothing else), the game clock (unless paused; the opponents'
// slice runs paused or not), the discovery message, the pause display,
// the player's keys and clicks on the map, the drawing and finally the
// exits (the chronicle, the program's end).
//
// The screen's own state (the pause, the selection, the open windows) stays
// on this machine: the game changes only through the commands it posts.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/List.h"
#include "core/Point.h"
#include "graphics/Graphics.h"
#include "gui/Idler.h"
#include "gui/InputEvent.h"
#include "gui/Observers.h"
#include "ingame/InGameView.h"
#include "ingame/KT7Idler.h"
#include "ingame/LaunchRecord.h"
#include "ingame/RightClickMenu.h"
#include "ingame/ScreenMapFrame.h"
#include "map/Selectable.h"
#include "rules/KT7Date.h"

class CConsole;
class CFixedWindow;
class CGotoBox;
class CWarOverview;
class CIngameSettingsScreen;
class COutLiner;
class CGuiObject;
class CKT7Application;
class CMessageDispatcher;
class CMessagePresenter;
class CMouse;
class CTextLabel;
class CUnit;

class C2dLine;
class CClock;

class CInGameIdler : public CIdler, public CKT7Idler, public CRightClickMenuOwner, public CLostDeviceInterface {
public:
    // The most newly discovered provinces one discovery message names.
    static constexpr size_t kDiscoverySpreadLimit = 20;

    // multiplayer: launched with a network session. clock: the screen's
    // seconds (the system clock when empty).
    CInGameIdler(CKT7Application& application, bool multiplayer, const SLaunchRecord& launch, Clock clock = {});
    ~CInGameIdler() override;

    // startgame's execution: the game's start with this screen current.
    void StartGameSteps();

    void Update() override;
    void Attach(CMouse* mouse, CKeyboard* keyboard) override;
    // The frame's events between two frames; F11, F12 and Tab are taken
    // here, before the GUI sees them.
    void HandleInput(CInputEvent& event) override;
    void Enter() override;
    void Leave() override;
    SPickCamera GetPickCamera() const override;

    // --- the idler interface ------------------------------------------------------------------------------
    int32_t GetSelectionCount() const override { return static_cast<int32_t>(m_selection.GetCount()); }
    bool IsArmySelected() const override;
    void SelectObject(CSelectable& object) override;
    void DeselectObject(CSelectable* object) override;
    void ClearSelection() override;
    void DeselectUnit(const CUnit& unit) override;
    void ClearUnitSelection() override { ClearSelection(); }
    void SelectUnit(CUnit& unit) override;
    const CSelection& GetSelection() const { return m_selection; }
    // The province of that id (none: nothing).
    void CentreOnProvinceId(int32_t provinceId) override;
    void CentreOnProvince(const CProvince& province) override;
    void RequestQuit() override { m_quitRequested = true; }
    void RequestGameOver() override { m_gameOver = true; }
    void StartTutorial(bool on, int32_t chapter) override;
    bool IsTutorialRunning() const override { return m_tutorialChapter >= 0; }
    // The chapter the running tutorial started at; -1 without one.
    int32_t GetTutorialChapter() const { return m_tutorialChapter; }
    void AddDiscoveredProvince(int32_t provinceId) override { m_discovered.push_back(provinceId); }
    void OnNewMonth() override;
    int32_t GetMapMode() const override { return m_mapMode; }
    void ShowProvinceView() override;
    // The province view closes, and the siege view with it.
    void CloseSiegeView() override;
    // With exactly two objects selected the reorganisation panel opens.
    void ShowReorgPanel() override;
    void CloseReorgPanel() override;

    // --- messages --------------------------------------------------------------------------------------------
    // The mouse's place on the screen (0, 0 without a mouse).
    void GetMousePosition(int32_t& x, int32_t& y) const override;
    // The dispatcher that shows the game's messages while the screen is
    // entered (null before and after).
    CMessageDispatcher* GetMessageDispatcher() const { return m_messageDispatcher.get(); }

    // The right-click menu's owner.
    CGui& GetMenuGui() override { return GetGui(); }
    CFixedWindow* GetMenuWindow() override { return m_menuWindow; }
    CSession* GetMenuSession() override { return GetSession(); }
    CCountryTag GetMenuPlayerTag() const override { return GetPlayerTag(); }

    // --- handlers ---------------------------------------------------------------------------------------------
    // The pause button and keys: a networked game that has started posts a
    // pause command for the local player; else the pause toggles here.
    void OnPauseButton();
    void OnSpeedUpButton();
    void OnSpeedDownButton();
    void OnHomeButton();
    // "mapmode_1" .. "mapmode_8".
    void OnMapModeButton(CButton& button);
    void ToggleMenu();
    void ToggleDomesticPanel();
    void ToggleMessageLog();
    void CloseChat();
    // The menu's options button: the settings screen opens and the menu's
    // sub-windows close.
    void OnOptionsButton();
    bool SetMapMode(int32_t mode);

    // The units a box selects: the player's units whose map point lies in
    // the box between the corners widened by 2 on every side, the armies
    // that stand on land first, then the navies, each when it may join the
    // selection (CSelection::CanAdd). On a map of the width (0: none) that
    // wraps east to west the second corner and the units are taken on the
    // first corner's side of the seam.
    static std::vector<CUnit*> FindUnitsInBox(const std::vector<CUnit*>& units, float x0, float y0, float x1, float y1,
                                              float mapWidth = 0.0f);
    // The way from one map x to another across the nearer side of the seam
    // (none without a width).
    static float WrapMapDelta(float delta, float mapWidth);
    // A click's choice: with Shift a selected object leaves, another joins
    // when it may (a different kind is ignored); without, the selection is
    // emptied and the object joins when it may.
    static void ClickSelect(CSelection& selection, CSelectable* picked, bool shift);

    // A ruler's or leader's skill icon frame: value - 3 within 0 .. 6.
    static int32_t GetSkillFrame(int32_t value);
    // The war list's y for its number of rows: -164 - 44 k, k the rows less
    // one but at most 3 (-120 for none).
    static int32_t GetWarListY(int32_t rows);
    // The multiplayer pause's shown seconds of grace a frame later: one less
    // when more whole seconds have passed since the pause than it accounts
    // for, never below 0 (a slow frame loses at most a second).
    static int32_t StepPauseCountdown(int32_t remaining, int32_t elapsedSeconds);
    // The provinces one discovery message names: the first 20 of them.
    static std::vector<int32_t> LimitDiscoverySpread(const std::vector<int32_t>& provinces);

    // What the screen built (null where the interface had no such type).
    CFixedWindow* GetTopBar() const { return m_topBar; }
    CFixedWindow* GetMenuBar() const { return m_menuBar; }
    CFixedWindow* GetMenu() const { return m_menu; }
    CFixedWindow* GetEndgameDialog() const { return m_endgameDialog; }
    CTextLabel* GetPauseText() const { return m_pauseText; }
    bool IsEntered() const { return m_entered; }
    // The views made when entering (null before and after).
    CConsole* GetConsole() const { return m_console.get(); }
    COutLiner* GetOutliner() const { return m_outliner.get(); }
    CIngameSettingsScreen* GetSettingsScreen() const { return m_settingsScreen.get(); }
    CInGameView* GetProvinceView() const { return m_provinceView.get(); }
    CInGameView* GetSingleUnitPanel() const { return m_singleUnitPanel.get(); }
    CInGameView* GetReorgPanel() const { return m_reorgPanel.get(); }
    CInGameView* GetSiegeView() const { return m_siegeView.get(); }
    CInGameView* GetCombatView() const { return m_combatView.get(); }
    const std::vector<std::unique_ptr<CInGameView>>& GetCountryTabs() const { return m_countryTabs; }
    // The siege and battle windows open for the fighting the selection
    // follows.
    void OpenSiegeView();
    void OpenCombatView();
    bool IsGameOver() const { return m_gameOver; }
    const CKT7Date& GetEndDate() const { return m_endDate; }
    // The game's save written once the end date is reached and its last
    // day is settled (the opponents done, their orders out); told its path
    // and whether it was written.
    void SetFinalSave(std::string path, std::function<void(const std::string& path, bool written)> written) {
        m_finalSave = std::move(path);
        m_finalSaveWritten = std::move(written);
    }
    // Told of each drawn frame before it is presented (drawn: its picture
    // is in the back buffer; false while the device is lost).
    void SetFrameWatcher(std::function<void(bool drawn)> watcher) { m_frameWatcher = std::move(watcher); }
    void SetEndDate(const CKT7Date& date) { m_endDate = date; }

    // --- the frame's drawing, cursor, tooltip and music (InGameRender.cpp) ------------------------------
    // The frame's figures, one copy for the program: the stages' seconds
    // and the last 30 of each in 0.1 ms (entry 0 the current frame), and
    // the notices' frames left.
    struct SRenderStatistics {
        static constexpr int32_t kHistory = 30;
        double endOfLastRender = 0.0;
        float otherTime = 0.0f, mapUpdateTime = 0.0f, render3dTime = 0.0f, render2dTime = 0.0f;
        int32_t histories[4][kHistory] = {};
        int32_t screenshotNotice = 0;
        int32_t mapSavedNotice = 0;
    };
    static SRenderStatistics& GetRenderStatistics();
    // The current durations enter the histories (the oldest drops out);
    // the averages are the whole means of entries 1 to 29.
    static void StepRenderHistories(SRenderStatistics& statistics);
    static int32_t GetRenderAverage(const SRenderStatistics& statistics, int32_t history);
    // What the overlay counts besides the durations.
    struct SOverlayCounts {
        int64_t quads = 0;
        int32_t objects = 0, objects2d = 0, graphicalObjects = 0, guiObjects = 0;
        // The GUI object under the mouse: its name; none: empty.
        bool guiObjectUnderMouse = false;
        std::string guiObjectName;
    };
    static std::string FormatDebugOverlay(const SRenderStatistics& statistics, const SOverlayCounts& counts);
    // The last text the overlay drew (empty while it is off).
    const std::string& GetDebugOverlayText() const { return m_overlayText; }
    // The map, the selection box, the scene, the GUI and the top layer,
    // each stage timed on the second clock, the overlay and the notices,
    // then the frame presented; nothing is begun or presented while the
    // device is unusable.
    void Render();
    // The left button is held and the pointer's map point lies 1 map unit
    // or more from the drag start in x, y or z.
    bool IsDraggingSelection() const;
    void DrawSelectionBox();
    // The box's corners on the screen, the closed path of five points
    // (empty without a map camera).
    std::vector<SGuiPoint> GetSelectionBoxPoints() const;
    C2dLine* GetSelectionLine() const { return m_selectionLine; }
    // The render's second clock (a test's; the system clock by default).
    void SetRenderClock(Clock clock) { m_renderClock = std::move(clock); }
    // The notices of the screenshot and the map look taken this frame.
    void SetScreenshotNotice() { m_screenshotNotice = true; }
    void SetMapSavedNotice() { m_mapSavedNotice = true; }
    // The texts of the notices drawn on the last rendered frame.
    const std::vector<std::string>& GetDrawnNotices() const { return m_drawnNotices; }
    bool IsInputEnabled() const { return m_inputEnabled; }
    int32_t GetResetCountdown() const { return m_resetCountdown; }
    // The lost device: the box's line drawer goes and comes back, and the
    // music and sound resume.
    void OnLostDevice() override;
    void OnResetDevice() override;

    // The cursor's table: what the frame knows of the pointer, the selection
    // and what lies under the pointer, and the cursor it gives (0 normal,
    // 3 drag select, 4 selected, 5 no move, 6 friendly move, 7 attack move,
    // 8 embark, 9 exploration).
    struct SCursorFacts {
        bool dragging = false;
        bool buttonHeld = false;
        // The first selected object's kind (CSelectable); -1: nothing selected.
        int32_t selectionKind = -1;
        bool guiUnderMouse = false;
        // Under the pointer: nothing pickable, a unit or a province.
        enum EUnder : int32_t { UNDER_NOTHING, UNDER_UNIT, UNDER_PROVINCE };
        EUnder under = UNDER_NOTHING;
        // The unit under the pointer.
        bool unitOwn = false, unitEnemy = false, unitArmy = false, accessToUnitOwner = false;
        // The province under the pointer.
        bool land = false, ownedPort = false, players = false, navyMayEnter = false, enemyNavyThere = false;
        bool discovered = false, owned = false, ownerAtWar = false, accessThroughOwner = false;
        bool friendlyToOwner = false;
        // The selected army stands at sea; it may land in the owned port;
        // one of the player's navies there can carry it.
        bool armyAtSea = false, portAccess = false, navyCanCarry = false;
    };
    static int32_t ChooseCursor(const SCursorFacts& facts);
    SCursorFacts GatherCursorFacts(int32_t provinceId, CSelectable* underMouse) const;
    // The cursor the last frame chose.
    int32_t GetChosenCursor() const { return m_chosenCursor; }

    // The hover tooltip: its text at once, the extended text after the
    // separator once the clock's whole seconds are more than one past the
    // whole second the pointer came to rest in.
    static constexpr const char* kTooltipSeparator = "\n--------------\n";
    static std::string ComposeTooltipText(const STooltipData& record, double now, double hoverStart);
    // Where a label of the size goes: the record's place, or the pointer's
    // less the label's height; moved left or up to touch an edge it would
    // pass.
    static SGuiPoint PlaceTooltip(SGuiPoint at, bool placed, SGuiPoint size, int32_t screenWidth,
                                  int32_t screenHeight);
    // The tooltip under the mouse: a province's name (the hover records of
    // the rows and widgets come later).
    void GetHoverTooltip(STooltipData& record) override;
    void UpdateTooltip();
    CTextLabel* GetTooltipLabel() const { return m_tooltip; }

    // The in-game music: every "music\*.mp3" and "music\*.ogg", by name,
    // less the intro.
    static std::vector<std::string> ListMusicTracks();
    // The next track: one track replays; else the time's whole seconds
    // modulo the count, the following one when that was played last.
    static int32_t ChooseMusicTrack(int32_t seconds, int32_t count, int32_t last);
    void SetPlayList(std::vector<std::string> tracks) { m_playList = std::move(tracks); }
    const std::vector<std::string>& GetPlayList() const { return m_playList; }
    void UpdateMusic();
    int32_t GetLastMusicTrack() const { return m_lastTrack; }

    // --- text commands, the goto box and the war overview (TextCommands.cpp) ---------------------------
    // The command, matched whole and case-sensitive against the table's
    // words in order; the first match runs, an unknown word does nothing.
    void ExecuteTextCommand(const std::string& command, const std::string& argument, const std::string& second,
                            int32_t number) override;
    // The menu bar's goto button opens or closes the goto box.
    void OnGotoButton();
    CGotoBox* GetGotoBox() const { return m_gotoBox.get(); }
    // The one war overview (the war items show and hide it).
    CWarOverview* GetWarOverview() const { return m_warOverview.get(); }
    // The domestic panel's tabs: the panel opens on the tab.
    void ShowOverviewTab();
    void ShowEconomyTab();
    void ShowPoliciesTab();
    void ShowMilitaryTab();
    void ShowCourtTab();
    void ShowReligionTab();
    void ShowLeadersTab();
    bool IsDomesticPanelOpen() const;
    // The large windows the text commands reach; until each is built a view
    // that shows nothing stands in for it.
    void ToggleEmpireView();
    void CloseEmpireView();
    void TogglePapacyView() override;
    void ClosePapacyView() override;
    // With the province view open: the peace window for the shown
    // province's owner opens, the selection empties and the province view
    // closes. Nothing otherwise.
    void OpenPeaceView() override;
    void ClosePeaceView() override;
    // The ledger on the page (-1: the one it showed last).
    void ToggleLedger(int32_t page);
    CInGameView* GetEmpireView() const { return m_empireView.get(); }
    CInGameView* GetPapacyView() const { return m_papacyView.get(); }
    CInGameView* GetPeaceView() const { return m_peaceView.get(); }
    CInGameView* GetLedger() const { return m_ledger.get(); }
    // The country the peace window was last opened for.
    const CCountryTag& GetPeaceTarget() const { return m_peaceTarget; }

protected:
    void OnMapColoursChanged() override;

private:
    using FHandler = void (CInGameIdler::*)();
    // Binds the window's button to the handler; nothing without either.
    void Bind(CFixedWindow* window, const char* button, FHandler handler);
    void BindMapMode(CFixedWindow* window, const char* button);
    CFixedWindow* MakeWindow(const char* type, bool shown);
    void BuildInterface();
    // The view from the program's factory, or one that shows nothing.
    static std::unique_ptr<CInGameView> MakeView(EInGameView kind);
    void CreateViews();
    // The frame's updates of the open views, before and after the autosave.
    void UpdateOpenWindows();
    void UpdateOpenPanels();
    // The province view closes when the selection holds no province.
    void FollowSelectionWithViews();
    void LoadScreenPictures();
    // The frame's part once the GUI had its events.
    void RunFrameAfterGui(CList<CInputEvent>& events, CMouse* mouse);
    void RunAutosaveStep();
    void ShowDiscoverySpread();
    void UpdatePauseDisplay();
    void HandleMapEvents(CList<CInputEvent>& events, CMouse* mouse);
    void OpenRightClickMenu(int32_t provinceId, SGuiPoint mouse);
    // What a click on the province picks.
    CSelectable* PickSelectable(int32_t provinceId) const;
    // The player's country holds no province (and is no rebel, native or
    // pirate tag).
    bool HasPlayerLost() const;
    void RunExits();
    void DeleteGlues();
    // The text commands' steps (TextCommands.cpp).
    void CloseAllForTextCommand();
    void SelectPlayerUnitsIn(int32_t provinceId);
    void ShowDomesticTab(int32_t tab);
    void BuildSmallPanels();
    void DeleteSmallPanels();
    // The menu bar's name of the map mode.
    void ShowMapModeLabel(int32_t mode);

    CKT7Application& m_application;
    bool m_multiplayer;
    SLaunchRecord m_launch;
    CKT7Date m_endDate;
    bool m_entered = false;
    bool m_left = false;
    bool m_quitRequested = false;
    bool m_quitPosted = false;
    bool m_gameOver = false;
    bool m_gameOverDone = false;
    bool m_screenshotRequested = false;
    bool m_mapLookRequested = false;
    bool m_autosaveNotice = false;
    // The multiplayer pause text: was it shown last frame, and its seconds.
    bool m_pauseShown = false;
    int32_t m_pauseRemaining = 0;
    int32_t m_tutorialChapter = -1;
    int32_t m_mapMode = MAP_MODE_TERRAIN;
    CSelection m_selection;
    // The box selection's corner (map pixels) and the left button held.
    bool m_dragging = false;
    float m_dragX = 0.0f;
    float m_dragY = 0.0f;
    double m_lastAdvance = 0.0;
    double m_startTime = 0.0;
    // The frame's part after the GUI ran this frame.
    bool m_ranAfterGui = false;
    std::vector<int32_t> m_discovered;
    std::function<void(bool drawn)> m_frameWatcher;
    std::string m_finalSave;
    std::function<void(const std::string& path, bool written)> m_finalSaveWritten;

    CMouse* m_mouse = nullptr;
    CKeyboard* m_keyboard = nullptr;
    // The frame's events when no map draws them (a test's screen).
    CList<CInputEvent> m_events;
    CScreenMapFrame m_mapFrame;

    CFixedWindow* m_topBar = nullptr;
    CFixedWindow* m_menuBar = nullptr;
    CFixedWindow* m_domesticPanel = nullptr;
    CFixedWindow* m_menu = nullptr;
    CFixedWindow* m_multiUnitPanel = nullptr;
    CFixedWindow* m_offerBar = nullptr;
    CFixedWindow* m_endgameDialog = nullptr;
    CFixedWindow* m_menuWindow = nullptr;
    CTextLabel* m_tooltip = nullptr;
    CTextLabel* m_pauseText = nullptr;
    CTextLabel* m_pauseText2 = nullptr;
    CGuiObject* m_pauseBackground = nullptr;
    CGuiObject* m_minimapBackground = nullptr;
    CGuiObject* m_minimap = nullptr;
    bool m_picturesLoaded = false;
    // The buttons' glues and the buttons they are bound to.
    struct SBinding {
        CButton* button;
        std::unique_ptr<CButtonObserverGlue<CInGameIdler>> glue;
    };
    std::vector<SBinding> m_bindings;

    std::unique_ptr<CConsole> m_console;
    std::unique_ptr<CIngameSettingsScreen> m_settingsScreen;
    std::unique_ptr<COutLiner> m_outliner;
    std::unique_ptr<CInGameView> m_provinceView;
    std::unique_ptr<CInGameView> m_siegeView;
    std::unique_ptr<CInGameView> m_combatView;
    std::unique_ptr<CInGameView> m_singleUnitPanel;
    std::unique_ptr<CInGameView> m_reorgPanel;
    // The domestic panel's eight tabs.
    std::vector<std::unique_ptr<CInGameView>> m_countryTabs;
    // The views of the selected units in the multi-unit panel.
    std::vector<std::unique_ptr<CInGameView>> m_unitEntries;
    // The small panels and the large windows' stand-ins (TextCommands.cpp).
    std::unique_ptr<CGotoBox> m_gotoBox;
    std::unique_ptr<CWarOverview> m_warOverview;
    std::unique_ptr<CInGameView> m_empireView;
    std::unique_ptr<CInGameView> m_papacyView;
    std::unique_ptr<CInGameView> m_peaceView;
    std::unique_ptr<CInGameView> m_ledger;
    CCountryTag m_peaceTarget;
    int32_t m_ledgerPage = 0;

    // The frame's drawing (InGameRender.cpp).
    // The device's reset: 10 frames of input dropped, the camera held.
    void RunResetCountdown();
    bool IsInputOpen() const { return m_inputEnabled && m_resetCountdown <= 0; }
    double RenderNow();
    void MakeSelectionLine();
    void ReleaseSelectionLine();
    void DrawDebugOverlay();
    void DrawNotices();
    void ApplyCursor(CMouse* mouse);
    std::unique_ptr<CClock> m_secondClock;
    Clock m_renderClock;
    C2dLine* m_selectionLine = nullptr;
    bool m_graphicsListener = false;
    bool m_inputEnabled = true;
    int32_t m_resetCountdown = 0;
    bool m_cameraHeld = false;
    bool m_screenshotNotice = false;
    bool m_mapSavedNotice = false;
    std::vector<std::string> m_drawnNotices;
    std::string m_overlayText;
    int32_t m_chosenCursor = 0;
    // The tooltip: the pointer last frame, its rest's start (whole
    // seconds) and the text shown.
    SPoint m_tooltipMouse{-1, -1};
    double m_hoverStart = 0.0;
    std::string m_tooltipText;
    std::vector<std::string> m_playList;
    // -1: the music stops at the first frame (then -2).
    int32_t m_lastTrack = -1;
    // The game's messages reach the screen through it while entered; the
    // presenter it replaced comes back when the screen leaves.
    void InstallMessageDispatcher();
    void RemoveMessageDispatcher();
    std::unique_ptr<CMessageDispatcher> m_messageDispatcher;
    CMessagePresenter* m_replacedPresenter = nullptr;
};
