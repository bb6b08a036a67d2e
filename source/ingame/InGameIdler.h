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
#include "countryview/CountryTab.h"
#include "data/ObjectId.h"
#include "graphics/Graphics.h"
#include "gui/Idler.h"
#include "gui/InputEvent.h"
#include "gui/Observers.h"
#include "ingame/InGameIconBar.h"
#include "ingame/InGameView.h"
#include "ingame/KT7Idler.h"
#include "ingame/LaunchRecord.h"
#include "ingame/RightClickMenu.h"
#include "ingame/ScreenMapFrame.h"
#include "ledger/LedgerScreen.h"
#include "map/Selectable.h"
#include "rules/KT7Date.h"

class CChatBuffer;
class CChatMessage;
class CChatMessageObserver;
class CCheckBox;
class CConsole;
class CListboxWidget;
class CMessageSettingWindow;
class CFixedWindow;
class CGotoBox;
class CWarOverview;
class CStatisticsLedger;
class CIngameSettingsScreen;
class CIngameLobby;
class CSession;
class COutLiner;
class CGuiObject;
class CInGameProvincePanel;
class CKT7Application;
class CListboxWidget;
class CMessageDispatcher;
class CMessagePresenter;
class CMultiplayerHandler;
class CTerrainSounds;
class CMouse;
class CTextLabel;
class CUnit;

class C2dLine;
class CBitmap;
class CClock;
class CAlertManager;
class CTopBar;
class CTutorial;
class CCombat;

class CInGameIdler : public CIdler,
                     public CKT7Idler,
                     public CRightClickMenuOwner,
                     public CLostDeviceInterface,
                     public ILedgerScreen {
public:
    // The most newly discovered provinces one discovery message names.
    static constexpr size_t kDiscoverySpreadLimit = 20;
    // How long a networked game's end waits for its peers' goodbyes.
    static constexpr int32_t kLeaveGameMilliseconds = 3000;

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
    // The object (null: every object selected now) leaves the selection at
    // the end of the frame, after the opponents' slice; a unit gone by then
    // is skipped.
    void QueueDeselect(CSelectable* object) override;
    // The unit joins the selection at the end of the frame, after the queued
    // deselections, when it is still there and nothing is selected by then
    // (a click that chose a province meanwhile keeps it alone).
    void QueueSelectWhenNoUnit(const CUnit& unit);
    // The queued deselections and selections done now.
    void RunQueuedSelection();
    // An army or fleet is selected.
    bool HasSelectedUnit() const;
    // The unit on the map under the pointer this frame (the pick of the
    // province there); none while the pointer rests on a window.
    CUnit* GetUnitUnderCursor() const;
    // The next frame fills the open province panel again.
    void RequestPanelRefresh() { m_panelRefreshRequested = true; }
    bool IsPanelRefreshRequested() const { return m_panelRefreshRequested; }
    // The province of that id (none: nothing).
    void CentreOnProvinceId(int32_t provinceId) override;
    void CentreOnProvince(const CProvince& province) override;
    void RequestQuit() override { m_quitRequested = true; }
    void RequestGameOver() override { m_gameOver = true; }
    // A networked game leaving the screen (its end, the program's quit):
    // the session says goodbye to its peers, runs once more and gives way
    // to a fresh local session, which the screen and the orders then use.
    // Nothing happens in a game without network.
    void ShutDownNetworkSession();
    // The game is left for a new front end (the program's maker; without
    // one the program ends); the front end resets the game when it enters.
    void ReturnToFrontEnd();
    void StartTutorial(bool on, int32_t chapter) override;
    bool IsTutorialRunning() const override { return m_tutorial != nullptr; }
    // The index of the running tutorial's chapter; -1 without one.
    int32_t GetTutorialChapter() const;
    CTutorial* GetTutorial() const { return m_tutorial.get(); }
    // The frame's tutorial step: a tutorial game starts the game state's
    // chapter; a running one advances, and its end leaves for the front end.
    void RunTutorialStep();
    void AddDiscoveredProvince(int32_t provinceId) override { m_discovered.push_back(provinceId); }
    // The player's fog of war worked out again (UpdatePlayerFogOfWar).
    void UpdateVisibility() override;
    // A networked game started: its lost players and server are handled
    // (CMultiplayerHandler) until the screen is left.
    void OnStartGame() override;
    // startgame reached the screen: a game waiting in its lobby starts, and
    // the lobby closes (its window goes at the next frame).
    void StartGame() override;
    // --- the in-game lobby ------------------------------------------------------------------------------------
    // A networked game launched from the set-up lobby (its record names a
    // session to host or join) waits in the in-game lobby until its host
    // starts it; a networked game launched otherwise counts as started.
    bool IsLobbyMode() const;
    CIngameLobby* GetLobby() const { return m_lobby.get(); }
    // No lobby, or the game started in it: the pause and the chat are the
    // players' from then on.
    bool IsGameStartedInLobby() const;
    // The session becomes the screen's, the game's and the application's
    // (which owns it; the one it replaces is deleted).
    void InstallSession(std::unique_ptr<CSession> session);
    CMultiplayerHandler* GetMultiplayerHandler() const { return m_multiplayerHandler.get(); }
    // The terrain's ambience: started when entered (and after a device
    // reset), stepped by each rendered frame while the master volume is on.
    CTerrainSounds* GetTerrainSounds() const { return m_terrainSounds.get(); }
    void UpdateTerrainSounds();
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
    // The top bar's outliner button: a click opens or closes the outliner,
    // a right click shows its configuration.
    void OnOutlinerButton();
    void OnOutlinerConfigButton(CButton& button);
    void ToggleMessageLog();
    void CloseChat();
    // The menu's options button: the settings screen opens and the menu's
    // sub-windows close.
    void OnOptionsButton();

    // --- the country panel, map modes, menu and window toggles (InGamePanels.cpp) ---------------------
    // The domestic panel's tabs by index: 0 overview, 1 policies, 2 economy,
    // 3 court, 4 military, 5 religion, 6 leaders, 7 missions.
    static constexpr int32_t kDomesticTabs = 8;
    // The eight views again (the old ones go first).
    void CreateCountryViews();
    // Each opens the panel when closed and shows its tab (the chat list
    // stays where it is).
    void ShowOverviewTab() { ShowDomesticTab(0); }
    void ShowPoliciesTab() { ShowDomesticTab(1); }
    void ShowEconomyTab() { ShowDomesticTab(2); }
    void ShowCourtTab() { ShowDomesticTab(3); }
    void ShowMilitaryTab() { ShowDomesticTab(4); }
    void ShowReligionTab() { ShowDomesticTab(5); }
    void ShowLeadersTab() { ShowDomesticTab(6); }
    void ShowMissionsTab() { ShowDomesticTab(7); }
    void ShowDomesticTab(int32_t index);
    // The tab click (unless it plays) and every tab button at frame 1.
    void ResetDomesticTabs();
    // Next frame, if the panel is open, the current tab gets CommitChanges,
    // Hide and Show (dialogs that changed what the tab shows ask for it).
    void RequestCountryTabRebuild() override { m_countryTabRebuild = true; }
    bool IsCountryTabRebuildRequested() const { return m_countryTabRebuild; }
    // The current tab is shown again while the panel window is visible
    // (the player's own budget and maintenance orders, executed).
    void RefreshCountryTab() override;
    // Once a frame: the current tab's Refresh while open, then a requested
    // rebuild.
    void UpdateCountryPanel();
    // Always clears the selection and the unit entries first; then closes
    // an open panel, or opens it on the tab shown last with the chat list
    // beside it, closing the empire, papacy, menu and ledger windows.
    void ToggleDomesticPanel();
    bool IsDomesticPanelOpen() const { return m_domesticOpen; }
    CFixedWindow* GetDomesticPanel() const { return m_domesticPanel; }
    int32_t GetDomesticTab() const { return m_domesticTab; }

    // The map modes' handlers (the click only on a change of mode).
    void SetTerrainMapMode() { ApplyMapMode(0); }
    void SetPoliticalMapMode() { ApplyMapMode(1); }
    void SetReligionMapMode() { ApplyMapMode(2); }
    void SetEmpireMapMode() { ApplyMapMode(3); }
    void SetTradeMapMode() { ApplyMapMode(4); }
    void SetDiplomacyMapMode() { ApplyMapMode(5); }
    void SetRegionMapMode() { ApplyMapMode(6); }
    void SetCultureMapMode() { ApplyMapMode(7); }
    // The handler of the mode (0 .. 7; false, nothing done, for another).
    bool SetMapMode(int32_t mode);
    // One step of the map camera in (x 0.8) or out (x 1.2), after the click.
    void ZoomIn();
    void ZoomOut();

    // The menu: closed, on its main page or on a sub-page. Opening pauses a
    // running single-player game and never unpauses it; closing from a
    // sub-page goes back to the main page.
    void ToggleMenu();
    void CloseMenu();
    // The confirmations of leaving the game (CQuitDialog).
    void OnQuitButton();
    void OnResignButton();
    // The ledger opens, or closes at the frame's end; page -1 keeps the page
    // remembered.
    void ToggleLedger(int32_t page);
    void OnLedgerButton() { ToggleLedger(-1); }
    // The ledger asks to be closed: the page is remembered for the next
    // opening and the ledger goes at the frame's end.
    void RequestCloseLedger(int32_t page) override;
    // The open ledger builds its page again (nothing without one).
    void RefreshLedger() override;
    void ToggleEmpireView();
    void TogglePapacyView() override;
    void ClosePapacyView() override;
    void ClosePeaceView() override;
    void CloseViews() override;
    // A war item "waroverview_<enemy's country index>": the war overview of
    // that war, or closed when shown (an index of no war opens none).
    void OnWarOverviewItem(CButton& button);
    void OnWarOverviewItemName(const std::string& name);
    // The menu bar's war list: rebuilt when the player's count of enemies
    // changed since the last frame, a war item for each enemy that leads a
    // side of its war with the player.
    void UpdateWarList();
    // --- unit entries, unit groups and the battle and siege panels (InGameUnits.cpp) -------------------
    void AddUnitEntry(CUnit& unit) override;
    void RemoveUnitEntry(const CUnit& unit) override;
    // The entries from "unitlist_start", one "unitlist_offset" apart.
    void LayoutUnitEntries();
    // The digit n typed: with Control the entries' units are stored as
    // group n (not without entries); else the group is selected again, or,
    // recalled last, the map centres on its first selected unit.
    void UseUnitGroup(int32_t n);
    void UseUnitGroup(int32_t n, bool control);
    const std::vector<CId>& GetUnitGroup(int32_t n) const;
    int32_t GetUnitGroup(const CUnit& unit) const override;
    int32_t GetLastUnitGroup() const { return m_lastUnitGroup; }
    void OnMergeButton();
    // The units the entries stand for, in their order.
    std::vector<const CUnit*> GetUnitEntryUnits() const;
    // The unit of the first open unit entry whose widget of the widget's
    // type name is this very widget; null when none holds it.
    const CUnit* FindUnitOfWidget(const CGuiObject& widget) const;
    // The panel of the unit's entry (null: none).
    CInGameView* GetUnitEntryView(const CUnit& unit) const;
    // The combat and siege views follow the selected units.
    void UpdateBattlePanels();
    void SelectProvince(CProvince* province) override;
    void SelectProvinceById(int32_t provinceId) override;
    // The province panel shows the province, else the selection's.
    void OpenProvinceView(CProvince* province = nullptr);
    void CloseProvinceView();
    void OpenPeaceView() override;
    // The pending offers' bar beside an open combat or siege view.
    CFixedWindow* GetOfferBar() const { return m_offerBar; }
    CStatisticsLedger* GetLedger() const { return m_ledger.get(); }
    // The windows not built yet stand in as views that open and close.
    int32_t GetLedgerPage() const { return m_ledgerPage; }
    bool IsLedgerCloseRequested() const { return m_ledgerCloseRequest; }
    CInGameView* GetEmpireView() const { return m_empireView.get(); }
    CInGameView* GetPapacyView() const { return m_papacyView.get(); }
    CInGameView* GetPeaceView() const { return m_peaceView.get(); }
    // The enemy whose war the overview shows (-1 while closed).
    int32_t GetWarOverviewEnemy() const { return m_warOverviewEnemy; }

    // --- the message log, the message settings and the chat ------------------------------------------------
    // (InGameMessageLog.cpp, MessageSettingsPanel.cpp, InGameChat.cpp)
    // The log keeps at most this many rows after each trim.
    static constexpr int32_t kLogRowLimit = 100;
    // A setting window the log opens goes this far above the mouse.
    static constexpr int32_t kLogSettingRise = 150;
    // The chat's lines leave once more whole seconds than this passed.
    static constexpr int32_t kChatLineSeconds = 10;
    static constexpr int32_t kChatLineLimit = 10;
    // One row per laid-out line of the message's log text, each with its
    // own clone; dropped without the menu bar.
    void AddLogMessage(std::unique_ptr<CMessage> message) override;
    // The oldest row goes while the log holds more than 100.
    void TrimMessageLog();
    void OnLogEntryActivated(CButton& button);
    void OnLogEntrySettings(CButton& button);
    // A log setting window's top left: above the mouse, kept on the screen.
    static SGuiPoint PlaceLogSettingWindow(SGuiPoint mouse, SGuiPoint size, int32_t screenWidth,
                                           int32_t screenHeight);
    CListboxWidget* GetMessageLog() const;
    bool IsLogOpen() const { return m_logOpen; }
    // The menu's message settings panel: one row per message type.
    void OpenMessageSettings();
    void OnMessageSettingButton(CButton& button);
    void OnMessageSettingWindowClosed();
    void CloseMessageSettings();
    void ResetMessageSettings();
    CMessageSettingWindow* GetOpenSettingWindow() const { return m_openSettingWindow.get(); }
    // The tooltip of a hovered icon of a settings row (empty for any other).
    void GetMessageSettingTooltip(STooltipData& record, const CGuiObject* hovered) const;
    // The chat window (multiplayer only): an entry per player.
    void OpenChat();
    void SelectAllChatPlayers();
    void SelectNoChatPlayers();
    void SelectAlliedChatPlayers();
    void SelectEnemyChatPlayers();
    void OnChatShieldChanged();
    void OnChatPlayerName(CButton& button);
    void OnChatInput();
    void OnChatMessage(const CChatMessage& message);
    void ExpireChatLines();
    CChatBuffer* GetChatBuffer() const { return m_chatBuffer.get(); }
    const std::vector<CFixedWindow*>& GetChatEntries() const { return m_chatEntries; }
    // The pending-offer icon bar moved for what the caller just did (a
    // siege or battle panel of openedWidth just opened; 0: it closed).
    void PlaceIconBar(EIconBarCaller caller, int32_t openedWidth = 0);

    // --- saving (InGameSave.cpp) ------------------------------------------------------------------------
    // The menu's save panel: the save folder's games newest first (a row
    // shows its name before ".kt7"), the proposed name in "game_name".
    void OpenSaveDialog();
    // A row's check box: its name into "game_name", the other rows cleared.
    void OnSaveGameClicked(CCheckBoxObservable& box);
    // The name in "game_name" saved in the save folder (MakeSaveFileName):
    // at once, or after CConfirmSave when the file exists.
    void OnSaveClicked();
    // The running game written to the path; the menu closes. A failure is
    // logged and shown (SAVE_FAILED) and the good file there stays.
    bool WriteSaveGame(const std::string& path);

    // --- screenshots and map looks (InGameCapture.cpp) --------------------------------------------------
    // A capture is taken at most once in 10 frames; a request in between is
    // dropped. The cooldowns belong to the program, not to one screen.
    static constexpr int32_t kCaptureCooldownFrames = 10;
    static constexpr int32_t kCaptureNumbers = 9999;
    static int32_t& GetScreenshotCooldown();
    static int32_t& GetMapLookCooldown();
    // The first n of 1 .. 9999 for which prefix + n + ".bmp" is no file; 0
    // when every one is taken.
    static int32_t FindFreeCaptureNumber(const std::string& prefix);
    // The frame's screenshot step: a request finds its number and the frame
    // reads its picture back right before it is presented (CaptureFrame).
    void TakeScreenshot();
    // The frame's map-look step: the whole map, a pixel for a map pixel, by
    // the owners' colours (the human players' look with Shift held).
    void SaveMapLook();
    // The screenshot asked this frame, from the frame's back buffer: a
    // 24-bit picture, or the two failure lines (not drawn: read fails).
    void CaptureFrame(bool drawn);
    struct SMapLookColour {
        float red = 0.0f, green = 0.0f, blue = 0.0f;
    };
    // A channel's byte: the integer part of value x 255 (0.66 gives 168).
    static uint8_t MapLookByte(float value);
    // The province's colour: sea white; unowned land or "XXX" grey; else the
    // owner's colour, or in the human players' look: a human owner's colour,
    // a computer subject of a human three quarters of the overlord's, any
    // other grey. Outside every province (id 0 or below) black.
    static SMapLookColour GetMapLookColour(int32_t provinceId, bool humansLook);
    // The picture of a grid of province ids (width x height, top row
    // first), each pixel coloured by its id; the picture stands as the map.
    static CBitmap BuildMapLook(int32_t width, int32_t height, const std::vector<int32_t>& ids,
                                const std::function<SMapLookColour(int32_t id)>& colour);
    void RequestScreenshot() { m_screenshotRequested = true; }
    void RequestMapLook() { m_mapLookRequested = true; }

    // --- message subjects, alerts and income texts (InGameNotices.cpp) -----------------------------------
    // What a message or an alert opens.
    enum class ESubject : int32_t {
        NONE,
        MILITARY_TAB,
        ECONOMY_TAB,
        POLICIES_TAB,
        COURT_TAB,
        LEADERS_TAB,
        MISSIONS_TAB,
        PROVINCE,
        PAPACY,
        BUILDING,
        ENEMY_CAPITAL,
        LEDGER_10,
        LEDGER_12,
    };
    // A message's subject: its text first (the technology messages), then
    // its type's name.
    static ESubject GetMessageSubject(const std::string& typeName, const std::string& text);
    static ESubject GetAlertSubject(const std::string& key);
    bool GoToMessageSubject(const CMessage& message) override;
    // The alert of that key (CAlertManager::kKeys) was clicked.
    void OnAlertClicked(const std::string& key) override;
    // The month's income over the player's provinces ("ProvinceTaxText").
    void ShowMonthlyIncomeTexts();
    // The year's direct tax over them ("ProvinceDirectTaxText").
    void OnNewYear() override;
    // "+" and (tax + tariff + production + manufactory) / 1000 / 12 with one
    // decimal, in single precision (thousandths in).
    static std::string FormatMonthlyIncome(int32_t tax, int32_t tariff, int32_t production, int32_t manufactory);
    // "+" and tax / 1000 x percentage / 1000 with one decimal; empty unless
    // above 0.0001.
    static std::string FormatDirectTax(int32_t tax, int32_t percentage);
    // The domestic panel on one of its tabs (DomesticTab), the others closed.
    void GoToDomesticTab(int32_t tab);
    // The domestic panel's tabs in their order.
    enum EDomesticTab : int32_t {
        TAB_OVERVIEW,
        TAB_POLICIES,
        TAB_ECONOMY,
        TAB_COURT,
        TAB_MILITARY,
        TAB_RELIGION,
        TAB_LEADERS,
        TAB_MISSIONS,
    };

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
    CInGameProvincePanel* GetProvincePanel() const { return m_provincePanel; }
    CInGameView* GetSingleUnitPanel() const { return m_singleUnitPanel.get(); }
    CInGameView* GetReorgPanel() const { return m_reorgPanel.get(); }
    CInGameView* GetSiegeView() const { return m_siegeView.get(); }
    CInGameView* GetCombatView() const { return m_combatView.get(); }
    const std::vector<std::unique_ptr<CCountryTab>>& GetCountryTabs() const { return m_countryTabs; }
    // The tab of the index (null outside 0..7 or before the tabs are built).
    CCountryTab* GetCountryTab(int32_t index) const;
    // Puts a tab in the place of index and hands back the one that was
    // there (the given one where index names no tab).
    std::unique_ptr<CCountryTab> ReplaceCountryTab(int32_t index, std::unique_ptr<CCountryTab> tab);
    // The siege and battle windows open for the fighting the selection
    // follows.
    void OpenSiegeView();
    void OpenCombatView();
    bool IsGameOver() const { return m_gameOver; }
    bool IsQuitRequested() const { return m_quitRequested; }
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
    // Told of each game day once it is settled (its tick and its opponents
    // done, their orders out), in the frame before the clock may tick the
    // next day; the start date is not told. newMonth: the day began a month.
    void SetDayWatcher(std::function<void(CGameState& state, bool newMonth)> watcher) {
        m_dayWatcher = std::move(watcher);
    }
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
    // The tooltip label takes the text when it differs from the one shown:
    // hidden for none, else shown over every window, those made after it too.
    static void ShowTooltipText(CTextLabel& label, const std::string& text, std::string& shown);
    // Where a label of the size goes: the record's place, or the pointer's
    // less the label's height; moved left or up to touch an edge it would
    // pass, and never above or left of the screen.
    static SGuiPoint PlaceTooltip(SGuiPoint at, bool placed, SGuiPoint size, int32_t screenWidth,
                                  int32_t screenHeight);
    // The tooltip under the mouse: a widget's (the province view's own
    // first), else the map object's placed by the minimap, else "PTI" off
    // every province or "TERRA_INCOGNITA".
    void GetHoverTooltip(STooltipData& record) override;
    // The tooltip of a widget (the chat shields' until the tooltip builder
    // comes).
    void BuildTooltip(STooltipData& record, const CGuiObject& widget);
    // The shield of the chat window's k-th player entry: "name(country)"
    // 40 above it; another widget leaves the record as it is.
    void GetChatShieldTooltip(STooltipData& record, const CGuiObject& widget) const;
    // The chat window hands over its player entries' shields, in the players
    // list's order.
    void SetChatPlayerShields(std::vector<const CGuiObject*> shields) { m_chatShields = std::move(shields); }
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

    // --- the top bar and its alert row (TopBar.cpp, AlertManager.cpp) ------------------------------------
    // Once a frame: the bar's date, country, figures, envoys and speed.
    void UpdateTopBar();
    // Made with the interface (null before and after).
    CAlertManager* GetAlertManager() const { return m_alertManager.get(); }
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
    // The country the peace window was last opened for.
    const CCountryTag& GetPeaceTarget() const { return m_peaceTarget; }

protected:
    // The colours changed: the modes political to diplomacy are applied again.
    void OnMapColoursChanged() override;
    CMouse* GetBusyCursorMouse() const override;

private:
    using FHandler = void (CInGameIdler::*)();
    // Binds the window's button to the handler; nothing without either.
    void Bind(CFixedWindow* window, const char* button, FHandler handler);

    // --- the country panel, map modes, menu and window toggles (InGamePanels.cpp) ---------------------
    void BindPanelButtons();
    // Interface sounds start only when the same sound is not already playing.
    static void PlayInterfaceSound(const char* name);
    void ApplyMapMode(int32_t mode);
    // The ledger close request honoured at the frame's end.
    void RunLedgerClose();
    // (The open ledger's page is remembered.)
    void RequestLedgerClose();
    void CloseEmpireView();
    // The open peace, empire and papacy views' frame.
    void UpdateDiplomacyViews();
    void CloseWarOverview();
    // The empire or papacy view opens (closing the other and the rest) or
    // closes.
    void ToggleEmpireOrPapacy(CInGameView* view, CInGameView* other);
    CListboxWidget* GetChatList() const;
    // Unit entries (InGameUnits.cpp): a removal while the frame walks them
    // only marks the entry.
    struct SUnitEntry {
        const CUnit* unit;
        std::unique_ptr<CInGameView> view;
        bool removed = false;
    };
    void DeleteUnitEntries();
    void SetUnitEntryCountText(const CUnit& unit);
    void UpdateUnitEntries();
    // The offer bar over the log (else the chat) window, beside a view of
    // that width.
    void PlaceOfferBarBesideView(int32_t viewWidth);
    void OpenSiegeViewFor(const std::shared_ptr<CCombat>& siege, int32_t provinceId);
    // The panel of a unit joining the selection: the graphics factory's,
    // else the program's, else the empty view.
    std::unique_ptr<CInGameView> MakeUnitView(CUnit& unit);
    // The battle or siege window of the combat: the graphics factory's,
    // else the program's view, else the empty one.
    std::unique_ptr<CInGameView> MakeFightView(EInGameView kind, const std::shared_ptr<CCombat>& combat);
    // The single-unit panel or the reorganise window, found the same way.
    std::unique_ptr<CInGameView> MakeUnitWindow(EInGameView kind);
    void DropSiegeView();
    bool m_walkingUnitEntries = false;
    // The selection's changes asked for the end of the frame: units by id,
    // other objects (provinces, which stay) by address.
    std::vector<CId> m_deselectUnits;
    std::vector<CSelectable*> m_deselectObjects;
    std::vector<CId> m_selectWhenNoUnit;
    bool m_panelRefreshRequested = false;
    std::vector<std::vector<CId>> m_unitGroups = std::vector<std::vector<CId>>(10);
    int32_t m_lastUnitGroup = -1;
    // What the combat and siege views show, held weakly (the combat
    // manager owns combats): one that ended compares as none, never as a
    // new combat at the same address.
    std::weak_ptr<CCombat> m_combatShown;
    std::weak_ptr<CCombat> m_siegeShown;
    int32_t m_siegeProvince = 0;
    bool m_domesticOpen = false;
    int32_t m_domesticTab = 0;
    SGuiPoint m_chatListAt{};
    std::unique_ptr<CStatisticsLedger> m_ledger;
    int32_t m_ledgerPage = 0;
    bool m_ledgerCloseRequest = false;
    bool m_ledgerPauseKept = false;
    std::unique_ptr<CInGameView> m_empireView;
    std::unique_ptr<CInGameView> m_papacyView;
    std::unique_ptr<CInGameView> m_peaceView;
    int32_t m_warOverviewEnemy = -1;
    int32_t m_lastEnemyCount = 0;
    std::unique_ptr<CButtonObserverGlue<CInGameIdler>> m_warItemObserver;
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
    // The menu bar's papacy button serves a player of the faith with the
    // papacy, its empire button a player who knows the emperor's capital
    // while the empire has electors.
    void UpdateMenuBarButtons();
    void LoadScreenPictures();
    // The frame's part once the GUI had its events.
    void RunFrameAfterGui(CList<CInputEvent>& events, CMouse* mouse);
    // The day watcher's look at a settled day it has not been told of.
    void WatchSettledDay(CGameState& state);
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
    void BuildSmallPanels();
    void DeleteSmallPanels();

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
    // The screenshot's path while this frame's picture is to be read back.
    std::string m_screenshotPath;
    // The multiplayer pause text: was it shown last frame, and its seconds.
    bool m_pauseShown = false;
    int32_t m_pauseRemaining = 0;
    std::unique_ptr<CTutorial> m_tutorial;
    bool m_tutorialFinished = false;
    bool m_tutorialLeft = false;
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
    std::function<void(CGameState& state, bool newMonth)> m_dayWatcher;
    // The last day the day watcher was told of (the start date at first).
    CKT7Date m_watchedDate;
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
    // The save panel's rows' check boxes and their glues.
    std::vector<std::pair<CCheckBox*, std::unique_ptr<CCheckBoxObserverGlue<CInGameIdler>>>> m_saveRowGlues;
    void ReleaseSaveRows();

    std::unique_ptr<CConsole> m_console;
    std::unique_ptr<CIngameSettingsScreen> m_settingsScreen;
    std::unique_ptr<COutLiner> m_outliner;
    std::unique_ptr<CInGameView> m_provinceView;
    // The province panel behind m_provinceView, when the program's view
    // factory made one.
    CInGameProvincePanel* m_provincePanel = nullptr;
    std::unique_ptr<CInGameView> m_siegeView;
    std::unique_ptr<CInGameView> m_combatView;
    std::unique_ptr<CInGameView> m_singleUnitPanel;
    std::unique_ptr<CInGameView> m_reorgPanel;
    // The domestic panel's eight tabs.
    std::vector<std::unique_ptr<CCountryTab>> m_countryTabs;
    bool m_countryTabRebuild = false;
    // The province the open province view shows (the selection's); null.
    CProvince* GetProvinceViewProvince() const;
    // The views of the selected units in the multi-unit panel.
    std::vector<SUnitEntry> m_unitEntries;
    // The small panels (TextCommands.cpp).
    std::unique_ptr<CGotoBox> m_gotoBox;
    std::unique_ptr<CWarOverview> m_warOverview;
    CCountryTag m_peaceTarget;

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
    std::vector<const CGuiObject*> m_chatShields;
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

    // The message log, the message settings and the chat.
    void BuildMessageWindows();
    void WireChat();
    // Enter's lobby over the paused game, shown at once.
    void CreateLobby();
    void ReleaseMessageWindows();
    CFixedWindow* GetSubWindowOf(CFixedWindow* window, const char* name) const;
    bool m_logChanged = false;
    bool m_logOpen = false;
    std::unique_ptr<CButtonObserverGlue<CInGameIdler>> m_logEntryObserver;
    std::unique_ptr<CButtonObserverGlue<CInGameIdler>> m_settingRowObserver;
    std::unique_ptr<CButtonObserverGlue<CInGameIdler>> m_settingClosedObserver;
    std::unique_ptr<CMessageSettingWindow> m_openSettingWindow;
    std::unique_ptr<CChatBuffer> m_chatBuffer;
    // The in-game lobby (made by Enter in lobby mode, deleted before the
    // chat buffer and the sessions it hears) and its back button's request,
    // which the frame's exits carry out.
    std::unique_ptr<CIngameLobby> m_lobby;
    bool m_lobbyLeaveRequested = false;
    bool m_lobbyLeft = false;
    std::unique_ptr<CChatMessageObserver> m_chatObserver;
    std::unique_ptr<CTextBufferObserverGlue<CInGameIdler>> m_chatInputObserver;
    std::unique_ptr<CCheckBoxObserverGlue<CInGameIdler>> m_shieldCheckedObserver;
    std::unique_ptr<CCheckBoxObserverGlue<CInGameIdler>> m_shieldUncheckedObserver;
    std::unique_ptr<CButtonObserverGlue<CInGameIdler>> m_chatNameObserver;
    std::vector<CFixedWindow*> m_chatEntries;
    double m_chatLineTime = 0.0;
    bool m_chatWired = false;
    // The top bar's last-shown values and the alert row.
    std::unique_ptr<CTopBar> m_topBarState;
    std::unique_ptr<CAlertManager> m_alertManager;
    std::unique_ptr<CMultiplayerHandler> m_multiplayerHandler;
    std::unique_ptr<CTerrainSounds> m_terrainSounds;
};
