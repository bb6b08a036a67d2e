/*
 * Runs the screen of a game in progress, from building its windows to handing over to the next
 * screen. Enter builds the interface and views once and starts the game paused; Update then runs
 * each frame in a fixed order: sessions, open windows, input, drawing, exits. Input goes to the
 * GUI first, and RunFrameAfterGui steps the game clock and reads what is left as map commands.
 * Handlers often just raise a flag or queue an object, which a later step of the frame acts on, so
 * windows are not destroyed inside their own calls. Leave takes everything down in order, once.
 */
#include "ingame/InGameIdler.h"
#include "system/Sound.h"

#include <algorithm>
#include <utility>

#include "commands/ControlCommands.h"
#include "ingame/AlertManager.h"
#include "ingame/TopBar.h"
#include "ingame/Tutorial.h"
#include "ingame/TutorialChapter.h"
#include "data/Random.h"
#include "country/Country.h"
#include "country/Empire.h"
#include "rules/Religion.h"
#include "country/CountryDatabase.h"
#include "country/CountrySession.h"
#include "country/CountryTexts.h"
#include "country/MessageHandler.h"
#include "ingame/MessageDispatcher.h"
#include "game/GameGraphicsFactory.h"
#include "game/GameState.h"
#include "game/KT7Application.h"
#include "game/KT7Gui.h"
#include "graphics/Graphics.h"
#include "frontend/IngameSettingsScreen.h"
#include "graphics/ObjectType.h"
#include "gui/Button.h"
#include "gui/ChatBuffer.h"
#include "gui/FixedWindow.h"
#include "gui/PictureButton.h"
#include "gui/ScrollingListbox.h"
#include "gui/TextLabel.h"
#include "ingame/Console.h"
#include "ingame/FogOfWar.h"
#include "ingame/GameLaunch.h"
#include "ingame/IngameLobby.h"
#include "ingame/GotoBox.h"
#include "ingame/WarOverview.h"
#include "ledger/StatisticsLedger.h"
#include "ingame/HeadlessGame.h"
#include "ingame/InGameProvincePanel.h"
#include "ingame/MessageSettingWindow.h"
#include "ingame/MultiplayerHandler.h"
#include "ingame/TerrainSounds.h"
#include "ingame/SaveGame.h"
#include "ingame/MapModes.h"
#include "map/GraphicalMap.h"
#include "map/Map.h"
#include "map/Province.h"
#include "map/ProvinceTemplate.h"
#include "military/Unit.h"
#include "outliner/OutLiner.h"
#include "rules/Defines.h"
#include "rules/Settings.h"
#include "session/Session.h"
#include "system/Input.h"
#include "system/Log.h"
#include "system/System.h"
#include "system/WindowSystem.h"
#include "text/TextFormat.h"

namespace {

std::string InGameText(const char* key) {
    return FormatText(GetText(MakeSourceLocation("kt7idler", 2), key), GetSettings().GetTextVariantKey());
}

// Replaces the first occurrence only, and leaves a text without the key as it is.
void ReplaceInGameParameter(std::string& text, const std::string& key, const std::string& value) {
    if (const size_t at = text.find(key); at != std::string::npos) text.replace(at, key.size(), value);
}

// Countries with these tags may hold no province without ending the game; HasPlayerLost asks here.
bool IsUnlosableInGameTag(const std::string& tag) { return tag == "REB" || tag == "NAT" || tag == "PIR"; }

// Windows virtual-key codes of the keys the frame reads.
constexpr int32_t kKeyPause = 0x13;
constexpr int32_t kKeyEscape = 0x1B;
constexpr int32_t kKeyHome = 0x24;
constexpr int32_t kKeyF11 = 0x7A;
constexpr int32_t kKeyF12 = 0x7B;
constexpr int32_t kKeyTab = 9;
constexpr int32_t kKeyControl = 17;
// The section sign, in the game's code page.
constexpr int32_t kConsoleCharacter = 0xA7;

// A key code and a character can share one number, so the kind of event has to be checked too:
// 0x24 is the Home key when pressed but a dollar sign when typed.
bool IsKeyDown(const CInputEvent& event, int32_t key) {
    if (event.GetClass() != CInputEvent::CLASS_KEY) return false;
    const CKeyEvent& pressed = event.GetKeyEvent();
    return pressed.GetKey() == key && !pressed.IsCharacter();
}

// The counterpart of IsKeyDown for characters. Comparing the typed character finds a plus or minus
// wherever the keyboard layout has it.
bool IsTyped(const CInputEvent& event, int32_t character) {
    if (event.GetClass() != CInputEvent::CLASS_KEY) return false;
    const CKeyEvent& pressed = event.GetKeyEvent();
    return pressed.GetKey() == character && pressed.IsCharacter();
}

// The digit of a unit-group key: typed, or pressed with Control held; -1
// for another event.
int32_t UnitGroupDigit(const CInputEvent& event, bool control) {
    if (event.GetClass() != CInputEvent::CLASS_KEY) return -1;
    const CKeyEvent& pressed = event.GetKeyEvent();
    const int32_t key = pressed.GetKey();
    if (key < '0' || key > '9') return -1;
    // Of the two events one stroke can bring, just one counts. Without Control the typed 3 passes
    // and the press of its key is refused; with Control the press passes and a character is
    // refused.
    if (pressed.IsCharacter() == control) return -1;
    return key - '0';
}

bool IsMouse(const CInputEvent& event, int32_t kind, int32_t button) {
    return event.GetClass() == CInputEvent::CLASS_MOUSE && event.GetKind() == kind && event.GetButton() == button;
}

}  // namespace

// Sets the map mode and makes the right-click menu, but leaves the rest of the interface to Enter.
// The table of map modes must hold the terrain, as its look is used unchecked, and without defines
// the end date is a default date.
CInGameIdler::CInGameIdler(CKT7Application& application, bool multiplayer, const SLaunchRecord& launch, Clock clock)
    : CKT7Idler(application.GetSession(), std::move(clock)),
      m_application(application),
      m_multiplayer(multiplayer),
      m_launch(launch),
      m_endDate(GetDefines() ? GetDefines()->GetEndDate() : CKT7Date()) {
    // The game opens on the terrain.
    const SMapModeLook& terrain = *FindMapModeLook(MAP_MODE_TERRAIN);
    GetSettings().GetMapRenderingOptions().SetRenderMask(terrain.renderMask);
    GetSettings().GetMapRenderingOptions().SetMapMode(terrain.renderWord);
    if (CKT7Gui* gui = application.GetGui()) {
        SetGui(gui);
        // The map frame calls back with the events the GUI left over. This is how RunFrameAfterGui
        // gets to run inside RunInput, and Update checks afterwards whether it did.
        m_mapFrame.SetGui(gui, [this](CList<CInputEvent>& events, CMouse& mouse) { RunFrameAfterGui(events, &mouse); });
        // The map's right-click menu waits hidden; an interface without its
        // type has none.
        if (gui->GetType("rightClickMenu")) m_menuWindow = gui->CreateWindow("rightClickMenu", nullptr);
        if (m_menuWindow) m_menuWindow->Hide();
    }
    // The game's music, the same on every machine.
    m_playList = ListMusicTracks();
    if (CGraphics* graphics = GetGraphics()) {
        graphics->AddLostDeviceListener(this);
        // Remembers that the listener was really added, so that the destructor removes no more
        // than was registered here.
        m_graphicsListener = true;
    }
}

// Leave runs here only if the screen was not left before. DeleteGlues may come a second time after
// it and then finds the bindings empty.
CInGameIdler::~CInGameIdler() {
    if (!m_left) Leave();
    DeleteGlues();
    if (CGraphics* graphics = GetGraphics(); graphics && m_graphicsListener) graphics->RemoveLostDeviceListener(this);
}

// The buttons hold bare pointers to the glues, so each is unhooked before the list frees them. A
// button the GUI no longer holds is gone already and must not be touched.
void CInGameIdler::DeleteGlues() {
    for (SBinding& binding : m_bindings)
        if (binding.button && GetGui().Contains(binding.button)) binding.button->RemoveObserver(binding.glue.get());
    m_bindings.clear();
    ReleaseSaveRows();
}

void CInGameIdler::UpdateVisibility() { UpdatePlayerFogOfWar(GetPlayerTag()); }

void CInGameIdler::StartGameSteps() {
    RunGameLaunch(m_application, *this, true);
    // The starting date counts as seen, so the day watcher is first called for a later day.
    m_watchedDate = m_application.GetGameState()->GetCurrentDate();
    // A game that waits in its lobby starts there.
    if (m_multiplayer && !IsLobbyMode()) OnStartGame();
}

bool CInGameIdler::IsLobbyMode() const {
    const int32_t mode = m_launch.configuration.GetBasicType();
    return m_multiplayer && (mode == SESSION_MODE_CLIENT || mode == SESSION_MODE_HOST);
}

// Also true without any lobby, which is what lets single-player games and networked games outside
// the lobby modes pass the checks built on it.
bool CInGameIdler::IsGameStartedInLobby() const { return !m_lobby || m_lobby->IsClosed(); }

// The base class starts first. Then the multiplayer handler is made before the lobby closes, and a
// closed lobby makes a repeated start end early.
void CInGameIdler::StartGame() {
    CKT7Idler::StartGame();
    if (!m_lobby || m_lobby->IsClosed()) return;
    OnStartGame();
    m_lobby->Close();
}

// The application, this screen and the global pointer must all name the same session, as different
// code reads each of them. The pointer is released once and goes to the application; the other two
// are just told of it.
void CInGameIdler::InstallSession(std::unique_ptr<CSession> session) {
    CSession* installed = session.release();
    m_application.SetSession(installed);
    SetSession(installed);
    ::SetSession(installed);
}

void CInGameIdler::CreateLobby() {
    if (!m_chatBuffer) {
        LogLine(LOG_ERROR, "kt7idler", 21) << "The in-game lobby needs the chat buffer";
        return;
    }
    SIngameLobbyServices services;
    services.version = m_application.GetVersion();
    services.installSession = [this](std::unique_ptr<CSession> session) { InstallSession(std::move(session)); };
    // The lobby only asks to leave. RunExits destroys it later in the frame, when no call of the
    // lobby's own is still running.
    services.leave = [this] { m_lobbyLeaveRequested = true; };
    m_lobby = std::make_unique<CIngameLobby>(*this, m_launch, *m_chatBuffer, std::move(services));
    m_lobby->Show();
}

// Does nothing when the handler exists or the screen was left, so the several paths that start a
// game may all call it. The callback opens the menu and then the save panel inside it.
void CInGameIdler::OnStartGame() {
    if (m_multiplayerHandler || m_left) return;
    m_multiplayerHandler = std::make_unique<CMultiplayerHandler>(*this, [this] {
        ToggleMenu();
        OpenSaveDialog();
    });
}

void CInGameIdler::Attach(CMouse* mouse, CKeyboard* keyboard) {
    m_mouse = mouse;
    m_keyboard = keyboard;
    m_mapFrame.Attach(mouse, keyboard);
}

void CInGameIdler::HandleInput(CInputEvent& event) {
    // Before the GUI: the screenshot keys are this screen's; Tab opens or
    // closes the chat while the menu is closed.
    if (IsKeyDown(event, kKeyF11)) {
        // Only a request is noted here; Update takes the picture at its own step, outside the
        // handling of input.
        event.SetHandled();
        m_screenshotRequested = true;
    } else if (IsKeyDown(event, kKeyF12)) {
        event.SetHandled();
        m_mapLookRequested = true;
    } else if (IsKeyDown(event, kKeyTab) && !(m_menu && m_menu->IsVisible()) && IsGameStartedInLobby()) {
        CFixedWindow* chat = m_menuBar ? m_menuBar->GetSubWindow("chat_window") : nullptr;
        if (chat && IsMultiplayer()) {
            // The key is the chat's: handed on to the GUI it would move the
            // focus straight off the line the chat has just given it.
            event.SetHandled();
            if (chat->IsVisible())
                CloseChat();
            else
                OpenChat();
        }
    }
    // With a map the event joins the map frame's queue, otherwise it goes to m_events, which
    // Update empties in its branch without a map. The two queues are not used for the same event.
    if (GetGraphicalMap())
        m_mapFrame.HandleInput(event);
    else
        m_events.PushBack(event);
}

SPickCamera CInGameIdler::GetPickCamera() const {
    const CGraphicalMap* map = GetGraphicalMap();
    return map ? map->GetPickCamera() : CKT7Idler::GetPickCamera();
}

// --- entering --------------------------------------------------------------------------------------------

CFixedWindow* CInGameIdler::MakeWindow(const char* type, bool shown) {
    CGui& gui = GetGui();
    // A missing type is logged by the GUI; every later step passes it over.
    CFixedWindow* window = gui.CreateWindow(type, nullptr);
    if (!window) return nullptr;
    if (shown)
        window->Show();
    else
        window->Hide();
    return window;
}

// A missing window or button is passed over, so an interface may lack parts. The glue must live as
// long as the button can call it, which is why m_bindings keeps both until DeleteGlues.
void CInGameIdler::Bind(CFixedWindow* window, const char* name, FHandler handler) {
    CButton* button = window ? window->GetButton(name) : nullptr;
    if (!button) return;
    auto glue = std::make_unique<CButtonObserverGlue<CInGameIdler>>(this, handler);
    button->AddObserver(glue.get());
    m_bindings.push_back({button, std::move(glue)});
}

void CInGameIdler::LoadScreenPictures() {
    CGraphics* graphics = GetGraphics();
    // The flag is set only once there is a graphics object, so a call without one leaves the
    // loading to a later call.
    if (m_picturesLoaded || !graphics) return;
    m_picturesLoaded = true;
    graphics->LoadSpriteTypeGroup(CObjectType::LOAD_ALWAYS);
    // The front end's own pictures and models give way to the game's.
    graphics->ReleaseTypeGroup(CObjectType::LOAD_FRONTEND);
    graphics->LoadTypeGroup(CObjectType::LOAD_INGAME);
}

// The order counts: pictures before the windows that use them, windows before the views, and the
// capital, pause and messages once those stand. A second call returns at once.
void CInGameIdler::Enter() {
    if (m_entered) return;
    m_entered = true;
    CGameState& state = *m_application.GetGameState();
    state.SetCurrentScreen(this);
    state.SetInGame(true);
    LoadScreenPictures();
    BuildInterface();
    CreateViews();
    m_startTime = GetClock();
    // RunFrameAfterGui measures its step from this time, so the first step does not reach back to
    // before the screen was entered.
    m_lastAdvance = m_startTime;
    // The render's clock runs from here; the box's line waits hidden.
    if (CSystem* system = GetSystem()) {
        m_secondClock = system->CreateClock();
        if (m_secondClock) m_secondClock->Start();
    }
    MakeSelectionLine();
    // The city view's pictures, through the program's graphics.
    ShowLaunchLoadingText("LOAD_CITY", false, true);
    if (CGameGraphicsFactory* factory = GetGameGraphicsFactory()) factory->CreateCityView();
    // The map looks at the player's capital.
    if (const CCountryTag tag = GetPlayerTag(); tag.IsValid() && HasCountryDatabase())
        if (const CCountry* country = GetCountryDatabase()->GetCountryByIndex(tag.GetIndex()))
            CentreOnProvinceId(country->GetCapital());
    // Every game starts paused.
    SetLocalPause(true);
    if (!state.IsTutorial()) GetMessageHandler()->Enable();
    InstallMessageDispatcher();
    // A single-player game plays through the local session from here on; a
    // networked one meets again in its lobby, paused until it starts.
    if (!m_multiplayer) {
        if (CSession* session = GetSession()) session->Connect(0);
    } else if (IsLobbyMode()) {
        CreateLobby();
    }
    m_terrainSounds = std::make_unique<CTerrainSounds>();
    m_terrainSounds->Start();
    // The player's fog from the start; the whole map is refreshed at the
    // first frame.
    UpdateVisibility();
    // Single updates gathered while loading are dropped, because the refresh of the whole map
    // queued next covers them.
    ClearMapUpdates();
    QueueMapUpdate(MAP_UPDATE_PROVINCE | MAP_UPDATE_FOG_OF_WAR | MAP_UPDATE_DISCOVERY | MAP_UPDATE_WINTER_LEVEL, -1);
}

// Builds the windows in one pass, and each part copes with a window type the interface lacks.
// Buttons are bound as their windows appear, since Bind needs the button to exist.
void CInGameIdler::BuildInterface() {
    CGui& gui = GetGui();
    // The tooltip label waits hidden above everything.
    m_tooltip = gui.CreateTextLabel("ToolTip");
    if (m_tooltip) m_tooltip->Hide();
    m_pauseText = gui.CreateTextLabel("PauseText");
    m_pauseText2 = gui.CreateTextLabel("PauseText_2");
    if (m_pauseText2) m_pauseText2->SetText("");
    if (gui.GetType("pause_bg")) m_pauseBackground = gui.CreateIcon("pause_bg", nullptr);
    for (CGuiObject* object : {static_cast<CGuiObject*>(m_pauseText), static_cast<CGuiObject*>(m_pauseText2),
                               m_pauseBackground})
        if (object) object->Hide();

    m_domesticPanel = MakeWindow("domesticpanel", false);

    m_topBar = MakeWindow("topbar", true);
    m_topBarState = std::make_unique<CTopBar>(*this);
    m_alertManager = std::make_unique<CAlertManager>(*this, gui);
    Bind(m_topBar, "player_shield", &CInGameIdler::ToggleDomesticPanel);
    Bind(m_topBar, "button_pause", &CInGameIdler::OnPauseButton);
    Bind(m_topBar, "button_outliner", &CInGameIdler::OnOutlinerButton);
    if (CButton* outliner = m_topBar ? m_topBar->GetButton("button_outliner") : nullptr) {
        // A second glue on the same button, for the right click; the left click was bound just
        // above. It goes into m_bindings too, so DeleteGlues unhooks both.
        auto glue = std::make_unique<CButtonObserverGlue<CInGameIdler>>(
            this, &CInGameIdler::OnOutlinerConfigButton, CButtonObserverGlue<CInGameIdler>::RIGHT_CLICK);
        outliner->AddObserver(glue.get());
        m_bindings.push_back({outliner, std::move(glue)});
    }
    CSession* session = GetSession();
    // A game without a session counts as its own authority. Other machines get the speed buttons
    // disabled, in line with the check in the speed handlers, which the plus and minus keys also
    // reach.
    const bool authority = !session || session->IsAuthority();
    if (authority) {
        Bind(m_topBar, "button_speedup", &CInGameIdler::OnSpeedUpButton);
        Bind(m_topBar, "button_speeddown", &CInGameIdler::OnSpeedDownButton);
    } else if (m_topBar) {
        for (const char* name : {"button_speedup", "button_speeddown"})
            if (CButton* button = m_topBar->GetButton(name)) button->Disable();
    }

    m_menuBar = MakeWindow("menubar", true);
    if (m_menuBar) gui.SendToBack(m_menuBar);
    Bind(m_menuBar, "button_home", &CInGameIdler::OnHomeButton);
    if (CTextLabel* label = m_menuBar ? m_menuBar->GetTextLabel("mapmode_name") : nullptr)
        label->SetText(InGameText("MAPMODE_TER"));

    m_menu = MakeWindow("menu", false);
    // Saving: the panel's button opens the save panel, whose save button saves.
    if (CFixedWindow* panel = m_menu ? m_menu->GetSubWindow("menu_panel") : nullptr)
        Bind(panel, "menu_save_button", &CInGameIdler::OpenSaveDialog);
    if (CFixedWindow* save = m_menu ? m_menu->GetSubWindow("menu_save") : nullptr)
        Bind(save, "save", &CInGameIdler::OnSaveClicked);

    m_multiUnitPanel = MakeWindow("multi_unitpanel", false);
    Bind(m_multiUnitPanel, "reorganizebutton", &CInGameIdler::ShowReorgPanel);
    Bind(m_multiUnitPanel, "mergebutton", &CInGameIdler::OnMergeButton);

    if (gui.GetType("minimap_bg")) m_minimapBackground = gui.CreateIcon("minimap_bg", nullptr);
    if (m_minimapBackground) m_minimapBackground->Show();
    // The minimap needs both a registered creator and its GUI type. Without either, m_minimap
    // stays null and later steps pass it over.
    if (auto* kt7gui = dynamic_cast<CKT7Gui*>(&gui); kt7gui && kt7gui->HasCreator("minimap") &&
                                                      gui.GetType("minimap_pic"))
        m_minimap = kt7gui->CreateRegistered("minimap", "minimap_pic", nullptr);
    if (m_minimap) m_minimap->Show();

    CFixedWindow* log = m_menuBar ? m_menuBar->GetSubWindow("messagelog_window") : nullptr;
    CFixedWindow* chat = m_menuBar ? m_menuBar->GetSubWindow("chat_window") : nullptr;
    Bind(log, "closebutton", &CInGameIdler::ToggleMessageLog);
    Bind(chat, "closebutton", &CInGameIdler::CloseChat);
    Bind(m_menuBar, "OPENbutton", &CInGameIdler::ToggleMessageLog);
    if (m_menuBar) {
        m_menuBar->Show();
        gui.SendToBack(m_menuBar);
    }

    // The pending offers' icon bar sits right above the message log.
    m_offerBar = MakeWindow("diplomessageicons_window", true);
    if (m_offerBar && log) {
        // No siege or battle panel is open yet, so the bar takes the log's own x. A log at y 600
        // and a bar 40 high put the bar at y 560.
        const SGuiPoint at = log->GetPosition();
        m_offerBar->SetPositionXY(at.x, at.y - m_offerBar->GetSize().y);
    }
    MakeOfferIcons(m_offerBar);

    m_endgameDialog = MakeWindow("endgame_dialog", true);
    Bind(m_endgameDialog, "quit_button", &CInGameIdler::RequestGameOver);
    if (m_endgameDialog) {
        if (CTextLabel* headline = m_endgameDialog->GetTextLabel("headline"))
            headline->SetText(InGameText("ENDOFTIME_TITLE"));
        if (CTextLabel* body = m_endgameDialog->GetTextLabel("bodytext")) body->SetText(InGameText("ENDOFTIME_BODY"));
        m_endgameDialog->Hide();
    }
    if (CButton* open = m_menuBar ? m_menuBar->GetButton("OPENbutton") : nullptr) open->Hide();
    // The log, the message settings and the chat; the log starts closed.
    BuildMessageWindows();
    if (chat) chat->Hide();
    if (log) log->Show();
    // The log was shown just above so that this toggle finds it open and closes it in the same way
    // as its close button does.
    ToggleMessageLog();
    m_logChanged = false;
    BindPanelButtons();
    BuildSmallPanels();
}

// Never gives null: without a factory, or when the factory has no such view, a plain CInGameView
// stands in. That is why the callers open the result unchecked.
std::unique_ptr<CInGameView> CInGameIdler::MakeView(EInGameView kind) {
    CGameGraphicsFactory* factory = GetGameGraphicsFactory();
    std::unique_ptr<CInGameView> view = factory ? factory->CreateInGameView(kind) : nullptr;
    return view ? std::move(view) : std::make_unique<CInGameView>();
}

void CInGameIdler::CreateViews() {
    // The siege and battle windows are made when the fighting is followed;
    // the rest wait closed.
    m_siegeView.reset();
    m_combatView.reset();
    m_singleUnitPanel = MakeUnitWindow(EInGameView::SINGLE_UNIT);
    m_reorgPanel = MakeUnitWindow(EInGameView::REORGANISE);
    m_console = std::make_unique<CConsole>(GetGraphics(), &GetGui());
    m_console->Close();
    // The program's panel, unless its graphics factory holds a view of its own.
    m_provincePanel = nullptr;
    // m_provincePanel is a bare pointer into this view, so it is cleared before the view goes. The
    // candidates are then tried in turn: the graphics factory's view, the program's panel, a plain
    // view.
    m_provinceView.reset();
    if (CGameGraphicsFactory* factory = GetGameGraphicsFactory())
        m_provinceView = factory->CreateInGameView(EInGameView::PROVINCE);
    if (!m_provinceView)
        if (CInGameViewFactory* views = GetInGameViewFactory())
            if (std::unique_ptr<CInGameProvincePanel> panel = views->CreateProvincePanel(*this)) {
                // Kept beside the owning pointer for the calls a plain view does not have, such as
                // Refresh. It stays null for the other two kinds, and the code tests it to tell
                // them apart.
                m_provincePanel = panel.get();
                m_provinceView = std::move(panel);
            }
    if (!m_provinceView) m_provinceView = std::make_unique<CInGameView>();
    // A panel is made closed, its overview the body.
    if (!m_provincePanel) m_provinceView->Close();
    m_settingsScreen = std::make_unique<CIngameSettingsScreen>(*this);
    m_settingsScreen->Hide();
    m_outliner = std::make_unique<COutLiner>(*this);
}

// --- the frame ----------------------------------------------------------------------------------------------

void CInGameIdler::Update() {
    // After Leave the windows and views are gone, so a frame that still comes must not touch them.
    if (m_left) return;
    CGameState& state = *m_application.GetGameState();
    // The sessions come first, so that the windows below are updated after whatever the commands
    // changed.
    m_application.UpdateSessions();
    UpdateUpdateables();
    RunTutorialStep();
    UpdateOfferIcons();
    AskPlayerOffers();
    UpdateOpenWindows();
    TrimMessageLog();
    ExpireChatLines();

    // The end of time: the clock stands still under the endgame dialog.
    if (!(state.GetCurrentDate() < m_endDate)) {
        if (m_endgameDialog && !m_endgameDialog->IsVisible()) {
            m_endgameDialog->Show();
            m_endgameDialog->BringToTop();
        }
        // Set again in every frame from the end date on, so a player who unpauses is paused again
        // in the next frame.
        SetLocalPause(true);
        // The save holds the end date once its opponents are done, so its
        // bytes never depend on how the frames fell.
        if (!m_finalSave.empty() && IsDaySettled(state)) {
            std::string error;
            const bool written = WriteGameSave(state, m_finalSave, error);
            if (!written) LogLine(LOG_ERROR, "kt7idler", 7) << "The final save was not written: " << error;
            if (m_finalSaveWritten) m_finalSaveWritten(m_finalSave, written);
            // The empty path marks the final save as done. A failed write clears it too, so it is
            // reported once and not tried again each frame.
            m_finalSave.clear();
        }
    }
    // The captures, then the autosave.
    TakeScreenshot();
    SaveMapLook();
    RunAutosaveStep(state);
    UpdateOpenPanels();
    UpdateCountryPanel();

    if (CButton* reorganise = m_multiUnitPanel ? m_multiUnitPanel->GetButton("reorganizebutton") : nullptr) {
        // The same condition as at the head of ShowReorgPanel, which would refuse any other number
        // of objects.
        if (m_selection.GetCount() == 2)
            reorganise->Enable();
        else
            reorganise->Disable();
    }
    // The merge button only for units that can merge.
    if (CButton* merge = m_multiUnitPanel ? m_multiUnitPanel->GetButton("mergebutton") : nullptr) {
        // Selected objects that are not units are left out of the count, so one unit beside a
        // province does not enable the merge button.
        std::vector<const CUnit*> units;
        for (const CSelectable* object : m_selection.GetObjects())
            if (const auto* unit = dynamic_cast<const CUnit*>(object)) units.push_back(unit);
        if (units.size() >= 2 && CanMergeUnits(units)) {
            if (!merge->IsEnabled()) merge->Enable();
        } else {
            merge->Disable();
        }
    }

    RunResetCountdown();
    // The changes queued so far are handed to the map before it is drawn below, so that this frame
    // already shows them.
    FlushMapUpdates();

    // The GUI takes its events first; the rest of the frame sees what no
    // widget took, then the map is drawn.
    m_ranAfterGui = false;
    // The map frame normally calls RunFrameAfterGui itself, which raises m_ranAfterGui. Only when
    // it did not is the game's part called here, with an empty event list, so the clock is stepped
    // once a frame either way.
    if (CGraphicalMap* map = GetGraphicalMap()) {
        m_mapFrame.RunInput(*map, IsInputOpen(), m_cameraHeld);
        // Without a GUI or input the map frame hands nothing on: the game's
        // part of the frame runs all the same.
        if (!m_ranAfterGui) {
            CList<CInputEvent> none;
            RunFrameAfterGui(none, m_mouse);
        }
    } else {
        // While input is closed the waiting events are thrown away, for RunFrameAfterGui would
        // otherwise still read them as map commands.
        if (!IsInputOpen()) m_events.Clear();
        if (CGui* gui = &GetGui(); m_mouse && m_keyboard && IsInputOpen()) gui->Update(*m_mouse, *m_keyboard, m_events);
        RunFrameAfterGui(m_events, m_mouse);
        m_events.Clear();
    }
    UpdateTooltip();
    UpdateTopBar();
    Render();
    UpdateMusic();
    // Exits wait until the frame is drawn. Update goes on after this call, so an exit may replace
    // the screen but must leave this object alive until Update returns.
    RunExits();
    UpdateMenuBarButtons();
    FollowSelectionWithViews();
    // The chat hears its buffer from the first frame on, or from the first
    // after the game started in its lobby, whose window then goes.
    if (m_lobby && m_lobby->IsClosed()) m_lobby->Hide();
    // Reached every frame once the game runs, so WireChat has to bear being called again.
    if (IsGameStartedInLobby()) WireChat();
    m_logChanged = false;
    RunLedgerClose();
    UpdateWarList();
}

void CInGameIdler::RunFrameAfterGui(CList<CInputEvent>& events, CMouse* mouse) {
    m_ranAfterGui = true;
    CGameState& state = *m_application.GetGameState();
    // The game clock takes the seconds since the last frame's step, but not
    // while paused (their time is not made up later); the opponents think
    // paused or not.
    const double now = GetClock();
    // The day's orders go out before the clock may tick the next day.
    WatchSettledDay(state);
    if (!IsPaused()) state.AdvanceTime(static_cast<float>(now - m_lastAdvance));
    // Set whether paused or not: after a pause of 30 seconds the first running step still covers
    // one frame, perhaps 0.02 seconds.
    m_lastAdvance = now;
    state.RunAISlice();

    ShowDiscoverySpread();
    if (m_alertManager) m_alertManager->Update();
    UpdatePauseDisplay();
    HandleMapEvents(events, mouse);
    ApplyCursor(mouse);
    if (m_menuWindow) UpdateRightClickMenu(*this);
    // Only noted here; RunExits acts on it after this frame has been drawn.
    if (HasPlayerLost()) m_gameOver = true;
    // Queued changes of the selection come last, when the map events and the right-click menu no
    // longer work with the objects concerned.
    RunQueuedSelection();
}

void CInGameIdler::WatchSettledDay(CGameState& state) {
    if (!m_dayWatcher) return;
    const CKT7Date today = state.GetCurrentDate();
    // An unsettled day leaves m_watchedDate alone, so the question is put again in the next frame
    // until the day is settled.
    if (today == m_watchedDate || !IsDaySettled(state)) return;
    // From 31 January to 1 February the month differs and the watcher hears of a new month; from 1
    // to 2 February it does not. The year is compared as well, for a jump to the same month of
    // another year.
    const bool newMonth = today.GetMonth() != m_watchedDate.GetMonth() || today.GetYear() != m_watchedDate.GetYear();
    // Marked as seen before the watcher is called, so a settled day is reported once.
    m_watchedDate = today;
    m_dayWatcher(state, newMonth);
}

void CInGameIdler::UpdateOpenWindows() {
    if (m_console && m_console->IsOpen()) m_console->KeepOnTop();
    if (m_settingsScreen && m_settingsScreen->IsShown()) m_settingsScreen->Update();
    if (m_lobby) m_lobby->Update();
    if (m_outliner) m_outliner->Update();
    if (m_gotoBox) m_gotoBox->Update();
}

void CInGameIdler::UpdateOpenPanels() {
    if (m_panelRefreshRequested) {
        // The request is used up even when no panel is open.
        m_panelRefreshRequested = false;
        if (m_provincePanel && m_provincePanel->IsOpen()) m_provincePanel->Refresh();
    }
    UpdateUnitEntries();
    // The reorganisation panel closes once its two units part.
    if (m_reorgPanel && m_reorgPanel->IsOpen() && !m_reorgPanel->Update()) CloseReorgPanel();
    // The single-unit panel gives way to a battle window and comes back
    // after it.
    if (m_singleUnitPanel && m_combatView && m_singleUnitPanel->IsOpen()) m_singleUnitPanel->Close();
    // Reopens the panel that a battle closed, but only for exactly one unit. The unit is set
    // before Open, so the panel does not open on the one it showed before.
    if (m_singleUnitPanel && !m_combatView && GetUnitEntryUnits().size() == 1 && !m_singleUnitPanel->IsOpen()) {
        m_singleUnitPanel->SetUnit(GetUnitEntryUnits().front());
        m_singleUnitPanel->Open();
    }
    if (m_unitEntries.size() == 1 && !m_combatView && m_singleUnitPanel) m_singleUnitPanel->Update();
    if (m_combatView && m_combatView->IsOpen()) {
        m_combatView->Update();
        // The view only asks: emptying the selection deletes it, so that
        // is done here, after its Update returned.
        if (m_combatView->IsCloseRequested()) ClearSelection();
    }
    // A siege window that finds its siege over goes; closed by the player,
    // the selection goes with it.
    if (m_siegeView && m_siegeView->IsOpen() && !m_siegeView->Update()) {
        // Read before DropSiegeView, which deletes the view that holds the answer. A siege that
        // simply ended keeps the selection.
        const bool closed = m_siegeView->IsCloseRequested();
        DropSiegeView();
        if (closed) ClearSelection();
    }
    // The province panel's answer changes nothing here.
    if (m_provincePanel && m_provincePanel->IsOpen()) m_provincePanel->Update();
    UpdateDiplomacyViews();
}

void CInGameIdler::FollowSelectionWithViews() {
    bool province = false;
    for (const CSelectable* object : m_selection.GetObjects())
        province = province || object->GetSelectionType() == CSelectable::SELECTION_PROVINCE;
    // CloseSiegeView is also the way to close the province view: it does that first and drops the
    // siege view only under a condition of its own.
    if (!province && m_provinceView && m_provinceView->IsOpen()) CloseSiegeView();
    // A siege window left open over an empty selection takes the selection
    // to no province.
    if (m_siegeView && m_siegeView->IsOpen() && m_selection.GetCount() == 0) SelectProvinceById(0);
}

void CInGameIdler::UpdateMenuBarButtons() {
    if (!m_menuBar) return;
    const CCountry* player = GetPlayerTag().IsValid() && HasCountryDatabase() ? GetCountry(GetPlayerTag()) : nullptr;
    if (CButton* vatican = m_menuBar->GetButton("vatican_button")) {
        if (player && player->GetReligion() && player->GetReligion()->HasPapacy())
            vatican->Enable();
        else
            vatican->Disable();
    }
    if (CButton* empire = m_menuBar->GetButton("hre_button")) {
        // The button needs four things: a player's country, an emperor with a capital province,
        // that capital discovered by the player, and at least one elector. An emperor in
        // undiscovered land leaves it disabled.
        const CEmpire& hre = GetEmpire();
        const CCountry* emperor = hre.GetEmperor().IsValid() && HasCountryDatabase() ? GetCountry(hre.GetEmperor()) : nullptr;
        const CProvince* capital = emperor ? emperor->GetCapitalProvince() : nullptr;
        if (player && capital && capital->IsDiscoveredBy(player->GetTag()) && !hre.GetElectors().empty())
            empire->Enable();
        else
            empire->Disable();
    }
}

void CInGameIdler::OpenSiegeView() {
    if (!m_siegeView) m_siegeView = MakeView(EInGameView::SIEGE);
    m_siegeView->Open();
}

void CInGameIdler::OpenCombatView() {
    if (!m_combatView) m_combatView = MakeView(EInGameView::COMBAT);
    m_combatView->Open();
}

void CInGameIdler::ShowProvinceView() {
    // The panel follows the selection while open too.
    if (m_provinceView && (!m_provinceView->IsOpen() || m_provincePanel)) OpenProvinceView();
    if (m_siegeView) m_siegeView->Close();
}

void CInGameIdler::CloseSiegeView() {
    // The province view closes in any case. The siege view stays for as long as the besieged
    // province is held by someone other than the player.
    CloseProvinceView();
    // The siege view goes once the besieged province is the player's again.
    const CProvince* besieged = m_siegeProvince > 0 && GetMap() ? GetMap()->GetMapProvince(m_siegeProvince) : nullptr;
    if (m_siegeView && besieged && GetPlayerTag().IsValid() && besieged->GetControllerTag() == GetPlayerTag())
        DropSiegeView();
}

void CInGameIdler::ShowReorgPanel() {
    if (!m_reorgPanel || m_selection.GetCount() != 2) return;
    const auto* left = dynamic_cast<const CUnit*>(m_selection.GetObjects()[0]);
    const auto* right = dynamic_cast<const CUnit*>(m_selection.GetObjects()[1]);
    m_reorgPanel->SetUnits(left, right);
    m_reorgPanel->Open();
    // The panel is asked at once whether the pair can be reorganised. If not, it closes within the
    // same call instead of showing for a frame.
    if (!m_reorgPanel->Update()) CloseReorgPanel();
}

void CInGameIdler::CloseReorgPanel() {
    if (m_reorgPanel) m_reorgPanel->Close();
}

void CInGameIdler::OnNewMonth() {
    ApplyMonthlyAutosave(*m_application.GetGameState());
    ShowMonthlyIncomeTexts();
}

// Keeps the first provinces in their order. With a limit of n a list of n + 2 loses its last two,
// and a shorter one is copied whole.
std::vector<int32_t> CInGameIdler::LimitDiscoverySpread(const std::vector<int32_t>& provinces) {
    const size_t count = std::min(provinces.size(), kDiscoverySpreadLimit);
    return std::vector<int32_t>(provinces.begin(), provinces.begin() + static_cast<std::ptrdiff_t>(count));
}

void CInGameIdler::ShowDiscoverySpread() {
    if (m_discovered.empty()) return;
    std::vector<const CSelectable*> named;
    if (CMap* map = GetMap())
        for (const int32_t id : LimitDiscoverySpread(m_discovered))
            if (const CProvince* province = map->GetMapProvince(id)) named.push_back(province);
    // Cleared whether or not a message can be shown, so a province is not reported again in the
    // next frame.
    m_discovered.clear();
    const CCountryTag tag = GetPlayerTag();
    const CCountry* country =
        tag.IsValid() && HasCountryDatabase() ? GetCountryDatabase()->GetCountryByIndex(tag.GetIndex()) : nullptr;
    if (const CMessageType* type = FindMessageType("DISCOVERY_SPREAD"); type && country && !named.empty()) {
        MessageParameterList parameters;
        parameters.Append({"PROV", FormatAndList(named)});
        parameters.Append({"COUNTRY", country->GetName()});
        ShowMessage(CMessage(type, parameters, tag, nullptr, CCountryTag()));
    }
    // The fog follows every batch of discoveries, even one without a message and including the
    // provinces the limit left unnamed.
    UpdateVisibility();
}

// Lowers the shown number by one at most per call. With a grace of 30 and 30 remaining, one
// elapsed second gives 29; asked again in that second, 1 > 1 fails and it stays 29. It does not
// fall below 0.
int32_t CInGameIdler::StepPauseCountdown(int32_t remaining, int32_t elapsedSeconds) {
    if (elapsedSeconds > kPauseGraceSeconds - remaining) return std::max(0, remaining - 1);
    return remaining;
}

void CInGameIdler::UpdatePauseDisplay() {
    const bool paused = IsPaused();
    if (paused) {
        if (m_pauseBackground) m_pauseBackground->Show();
        if (m_multiplayer && m_pauseText2 && !GetPauser().empty()) {
            // Who paused, and the seconds left of their grace.
            const bool wasShown = m_pauseShown;
            const int32_t before = m_pauseRemaining;
            if (!wasShown) m_pauseRemaining = kPauseGraceSeconds;
            // A display that starts late catches up one a frame. With 20 of 30 seconds left the
            // elapsed time is 10, so the number runs from 30 down and stops at 20, where 10 > 10
            // fails.
            m_pauseRemaining = StepPauseCountdown(m_pauseRemaining, kPauseGraceSeconds - GetPauseGrace());
            // The texts are built again only when the number changed or the pause has just begun,
            // not in every paused frame.
            if (!wasShown || m_pauseRemaining != before) {
                std::string line = InGameText("CORE_MP_PAUSED_NAME");
                ReplaceInGameParameter(line, "$PLAYER$", GetPauser());
                std::string grace = InGameText("CORE_MP_PAUSED");
                ReplaceInGameParameter(grace, "$TIME$", std::to_string(m_pauseRemaining));
                m_pauseText2->SetText(line + "\n" + grace);
            }
            m_pauseText2->Show();
            m_pauseShown = true;
        }
        if (m_pauseText) m_pauseText->Show();
    } else {
        // Forgets the countdown, so the next pause starts from the full grace.
        m_pauseShown = false;
        for (CGuiObject* object : {static_cast<CGuiObject*>(m_pauseText), static_cast<CGuiObject*>(m_pauseText2),
                                   m_pauseBackground})
            if (object) object->Hide();
    }
}

// Goes through the events the GUI left, keys first and then the mouse. An event that matched a
// branch ends there with continue, so the order of the branches decides which meaning wins.
void CInGameIdler::HandleMapEvents(CList<CInputEvent>& events, CMouse* mouse) {
    bool controlPressed = false;
    for (CInputEvent& event : events) {
        if (event.IsHandled()) continue;
        if (IsKeyDown(event, kKeyPause) || IsTyped(event, ' ')) {
            // In a networked game a typed space is taken as well, though it pauses nothing.
            event.SetHandled();
            // A networked game pauses by the Pause key only.
            if (!m_multiplayer || IsKeyDown(event, kKeyPause)) OnPauseButton();
            continue;
        }
        if (IsTyped(event, '+') || IsTyped(event, '-')) {
            CSession* session = GetSession();
            if (!m_multiplayer || (session && session->IsAuthority())) {
                event.SetHandled();
                if (IsTyped(event, '+'))
                    OnSpeedUpButton();
                else
                    OnSpeedDownButton();
            }
            continue;
        }
        if (IsTyped(event, kConsoleCharacter)) {
            event.SetHandled();
            if (m_console) m_console->Toggle();
            continue;
        }
        if (IsKeyDown(event, kKeyHome)) {
            event.SetHandled();
            OnHomeButton();
            continue;
        }
        // The unit groups: a digit recalls, with Control it stores (the
        // held Control types no character, so its key counts). Control
        // pressed earlier in this frame's events counts as held, whatever
        // the state read now.
        if (IsKeyDown(event, kKeyControl)) controlPressed = true;
        const bool control = controlPressed || GetKeyModifiers().control;
        if (const int32_t digit = UnitGroupDigit(event, control); digit >= 0) {
            event.SetHandled();
            UseUnitGroup(digit, control);
            continue;
        }
        // Everything above works without a mouse; everything below needs its position.
        if (!mouse) continue;
        const SPoint at = mouse->GetPosition();
        const bool shift = GetKeyModifiers().shift;
        if (IsMouse(event, CInputEvent::KIND_PRESS, CInputEvent::BUTTON_LEFT)) {
            // The box's first corner.
            const glm::vec3 point = GetMap() ? GetMap()->PickMapPosition(static_cast<float>(at.x), static_cast<float>(at.y))
                                             : glm::vec3(0.0f);
            // The corner is kept as a point on the map, not on the screen, so a camera that moves
            // during the drag does not shift it. The map's z serves as y here.
            m_dragX = point.x;
            m_dragY = point.z;
            m_dragging = true;
            continue;
        }
        // m_dragging tells that the press reached the map too. A press taken by a window followed
        // by a release over the map selects nothing.
        if (IsMouse(event, CInputEvent::KIND_RELEASE, CInputEvent::BUTTON_LEFT) && m_dragging) {
            m_dragging = false;
            if (m_menuWindow) m_menuWindow->Hide();
            const glm::vec3 point = GetMap() ? GetMap()->PickMapPosition(static_cast<float>(at.x), static_cast<float>(at.y))
                                             : glm::vec3(0.0f);
            const float width = GetMap() ? static_cast<float>(GetMap()->GetWidth()) : 0.0f;
            // Takes the short way round the map's seam: on a map 5000 wide, a drag from x 4990 to
            // x 10 is 20 to the right, not 4980 to the left. The height has no seam.
            const float dx = WrapMapDelta(point.x - m_dragX, width), dy = point.z - m_dragY;
            // A selection by mouse ends the recalled group.
            m_lastUnitGroup = -1;
            // A drag shorter than one map unit is a click. With dx and dy both 0.6 the sum is 0.72
            // and a click; a dx of 1 alone makes a box.
            if (dx * dx + dy * dy >= 1.0f) {
                if (!shift) m_selection.Clear();
                std::vector<CUnit*> units;
                const CCountryTag tag = GetPlayerTag();
                // Only the player's own units are candidates for the box, while a click may pick
                // something else.
                if (CCountry* country = tag.IsValid() && HasCountryDatabase() ? GetCountryDatabase()->GetCountry(tag) : nullptr)
                    for (const std::unique_ptr<CUnit>& unit : country->GetUnits()) units.push_back(unit.get());
                // The second corner is given as start plus dx and may lie past the map's edge,
                // 5010 in the example above. CanAdd is asked for each unit anew, since the ones
                // added before it may change the answer.
                for (CUnit* unit : FindUnitsInBox(units, m_dragX, m_dragY, m_dragX + dx, point.z, width))
                    if (m_selection.CanAdd(*unit)) m_selection.Add(*unit);
            } else {
                // A click picks the unit whose model is under the mouse, else
                // the province: a province holding units is chosen beside them.
                CGraphicalMap* map = GetGraphicalMap();
                bool ground = false;
                CSelectable* picked = map ? map->PickUnit(at.x, at.y, m_selection.GetObjects(), ground) : nullptr;
                ClickSelect(m_selection, picked, shift);
                // A province chosen shows its view, or its siege's.
                if (picked && picked->IsSelected() && picked->GetSelectionType() == CSelectable::SELECTION_PROVINCE)
                    SelectProvince(static_cast<CProvince*>(picked));
            }
            continue;
        }
        if (IsMouse(event, CInputEvent::KIND_RELEASE, CInputEvent::BUTTON_RIGHT) && !m_selection.IsEmpty()) {
            // Every selected object's order for the province under the mouse.
            CGraphicalMap* map = GetGraphicalMap();
            bool ground = false;
            const int32_t id = map ? map->PickProvinceId(at.x, at.y, ground) : 0;
            // A right click that hits no province gives no order. Shift is passed on with the
            // order as 1.
            if (id > 0) m_selection.RightClick(id, shift ? 1 : 0);
            continue;
        }
        if (IsMouse(event, CInputEvent::KIND_RELEASE, CInputEvent::BUTTON_RIGHT) && m_selection.IsEmpty()) {
            CGraphicalMap* map = GetGraphicalMap();
            bool ground = false;
            const int32_t province = map ? map->PickProvinceId(at.x, at.y, ground) : 0;
            OpenRightClickMenu(province, {static_cast<int16_t>(at.x), static_cast<int16_t>(at.y)});
        } else if (IsMouse(event, CInputEvent::KIND_RELEASE, CInputEvent::BUTTON_LEFT) && m_menuWindow &&
                   m_menuWindow->IsVisible()) {
            // Reached when the press of this release was not seen by the map; a release that ends
            // a drag or click has already hidden the menu above.
            m_menuWindow->Hide();
        }
    }
    // An Escape nobody took clears the selection.
    for (CInputEvent& event : events)
        if (!event.IsHandled() && IsKeyDown(event, kKeyEscape)) ClearSelection();
}

void CInGameIdler::OpenRightClickMenu(int32_t provinceId, SGuiPoint mouse) {
    if (!m_menuWindow) return;
    CProvince* province = provinceId > 0 && GetMap() ? GetMap()->GetMapProvince(provinceId) : nullptr;
    // A province with nothing to offer hides the menu, including one still open from an earlier
    // click.
    if (!province || !BuildRightClickMenu(*this, *province)) {
        m_menuWindow->Hide();
        return;
    }
    int32_t width = 0, height = 0;
    if (CGraphics* graphics = GetGraphics()) graphics->GetScreenSize(width, height);
    // The menu must be filled before it is placed, because the place depends on its size. Without
    // graphics the screen size handed on is 0 by 0.
    const SGuiPoint at = PlaceRightClickMenu(mouse, m_menuWindow->GetSize(), width, height);
    m_menuWindow->SetPositionXY(at.x, at.y);
    m_menuWindow->BringToTop();
}

// A player without a valid tag or a country record has not lost. Otherwise the loss is having no
// province left, apart from the tags IsUnlosableInGameTag names.
bool CInGameIdler::HasPlayerLost() const {
    const CCountryTag tag = GetPlayerTag();
    if (!tag.IsValid() || !HasCountryDatabase()) return false;
    const CCountry* country = GetCountryDatabase()->GetCountryByIndex(tag.GetIndex());
    return country && country->GetNumOfProvinces() == 0 && !IsUnlosableInGameTag(tag.GetText());
}

void CInGameIdler::ShutDownNetworkSession() {
    CSession* session = GetSession();
    if (!session || !IsMultiplayer()) return;
    // One update follows the disconnect, while the session is still in place and its watchers
    // still exist.
    session->Disconnect(kLeaveGameMilliseconds);
    session->Update();
    // What watches the networked session lets go of it before it goes.
    m_multiplayerHandler.reset();
    m_lobby.reset();
    // A session the application does not own stays with its owner; the
    // application's own then serves.
    if (m_application.GetSession() == session)
        m_application.SetSession(new CSession(CKT7Application::kInitialSessionName, SESSION_MODE_LOCAL, nullptr));
    CSession* local = m_application.GetSession();
    SetSession(local);
    // The global pointer changes only if it still names the session being left; another one set in
    // the meantime stays.
    if (::GetSession() == session) ::SetSession(local);
}

// The causes are tried in order: lobby, lost game, finished tutorial, quitting. The requests stay
// set after they are served, so each has a second flag that keeps a later frame from leaving
// twice.
void CInGameIdler::RunExits() {
    if (m_lobbyLeaveRequested && !m_lobbyLeft) {
        // The lobby's back button: a game never started has no reign for
        // the chronicle to tell.
        m_lobbyLeft = true;
        ShutDownNetworkSession();
        ReturnToFrontEnd();
        return;
    }
    if (m_gameOver && !m_gameOverDone) {
        m_gameOverDone = true;
        ShutDownNetworkSession();
        LogLine(LOG_GAME, "kt7idler", 6) << "The game is over: the chronicle";
        CGameGraphicsFactory* factory = GetGameGraphicsFactory();
        std::unique_ptr<CIdler> chronicle = factory ? factory->CreateChronicleScreen(m_application) : nullptr;
        if (chronicle) {
            // The application takes over the released chronicle. Without one the same exit falls
            // through to the front end.
            m_application.SetIdler(chronicle.release());
            return;
        }
        // Without a chronicle the game goes back to the front end.
        ReturnToFrontEnd();
        return;
    }
    // A finished tutorial goes back to its chooser.
    if (m_tutorialFinished && !m_tutorialLeft) {
        m_tutorialLeft = true;
        ReturnToFrontEnd();
        return;
    }
    if (m_quitRequested && !m_quitPosted) {
        m_quitPosted = true;
        ShutDownNetworkSession();
        if (CWindowSystem* windows = GetWindowSystem()) windows->PostQuitMessage(0);
    }
}

// The music stops in either case. When no front end can be made there is no screen to go to, so
// the program is asked to quit.
void CInGameIdler::ReturnToFrontEnd() {
    GetMusic()->Stop();
    CGameGraphicsFactory* factory = GetGameGraphicsFactory();
    std::unique_ptr<CIdler> frontEnd = factory ? factory->CreateFrontEndScreen(m_application) : nullptr;
    if (frontEnd) {
        LogLine(LOG_GAME, "kt7idler", 6) << "The game is left: the front end";
        // The front end resets the game once this screen has left it.
        m_application.SetIdler(frontEnd.release());
    } else if (CWindowSystem* windows = GetWindowSystem()) {
        windows->PostQuitMessage(0);
    }
}

// --- selection ------------------------------------------------------------------------------------------

float CInGameIdler::WrapMapDelta(float delta, float mapWidth) {
    // The shorter way between two points on a map that joins left to right. For a width of 5000,
    // 4980 becomes -20 and -4980 becomes 20, while exactly half is kept. One width is added or
    // taken off at most, so delta should not exceed the width by much.
    if (mapWidth <= 0.0f) return delta;
    if (delta > mapWidth / 2.0f) return delta - mapWidth;
    if (delta < -mapWidth / 2.0f) return delta + mapWidth;
    return delta;
}

std::vector<CUnit*> CInGameIdler::FindUnitsInBox(const std::vector<CUnit*>& units, float x0, float y0, float x1,
                                                 float y1, float mapWidth) {
    // Everything is measured from the first corner. With x0 at 4990 and a width of 5000, a second
    // corner at 10 becomes 5010 and a unit at 5 becomes 5005, so plain comparisons work across the
    // seam.
    x1 = x0 + WrapMapDelta(x1 - x0, mapWidth);
    // The box grows by two map units on each side, so one from 10 to 14 takes units from 8 to 16.
    // The corners may come in any order.
    const float left = std::min(x0, x1) - 2.0f, right = std::max(x0, x1) + 2.0f;
    const float top = std::min(y0, y1) - 2.0f, bottom = std::max(y0, y1) + 2.0f;
    std::vector<CUnit*> armies, navies;
    for (CUnit* unit : units) {
        const CProvince* location = unit ? unit->GetLocation() : nullptr;
        if (!location) continue;
        SFloatPoint at = unit->GetMapPosition(*location);
        // On the first corner's side of the seam.
        at.x = x0 + WrapMapDelta(at.x - x0, mapWidth);
        if (at.x < left || at.x > right || at.y < top || at.y > bottom) continue;
        // An army whose location is not land falls through both tests and is left out.
        if (unit->IsArmy() && location->IsLand())
            armies.push_back(unit);
        else if (unit->IsNavy())
            navies.push_back(unit);
    }
    // Armies go ahead of fleets, so the caller offers them to the selection first and a box over a
    // coast favours the land units.
    armies.insert(armies.end(), navies.begin(), navies.end());
    return armies;
}

// With Shift a click adds or removes one object and a click on nothing changes nothing. Without it
// the old selection goes first, so a click on nothing empties it.
void CInGameIdler::ClickSelect(CSelection& selection, CSelectable* picked, bool shift) {
    if (shift) {
        if (!picked) return;
        if (picked->IsSelected())
            selection.Remove(*picked);
        else if (selection.CanAdd(*picked))
            selection.Add(*picked);
        return;
    }
    selection.Clear();
    if (picked && selection.CanAdd(*picked)) selection.Add(*picked);
}

CSelectable* CInGameIdler::PickSelectable(int32_t provinceId) const {
    CProvince* province = provinceId > 0 && GetMap() ? GetMap()->GetMapProvince(provinceId) : nullptr;
    if (!province) return nullptr;
    // A unit of the player's there first, then anyone's, else the province.
    const CCountryTag tag = GetPlayerTag();
    // The first unit of another country is only remembered. The search goes on, because a later
    // country may be the player's, whose unit there wins at once.
    CUnit* other = nullptr;
    if (HasCountryDatabase())
        for (int32_t index = 1; index < GetCountryDatabase()->GetCount(); ++index)
            if (const CCountry* country = GetCountryDatabase()->GetCountryByIndex(index))
                for (const std::unique_ptr<CUnit>& unit : country->GetUnits())
                    if (unit->GetLocation() == province) {
                        if (unit->GetOwner() == tag) return unit.get();
                        if (!other) other = unit.get();
                    }
    return other ? static_cast<CSelectable*>(other) : province;
}

bool CInGameIdler::IsArmySelected() const {
    for (const CSelectable* object : m_selection.GetObjects())
        if (object->GetSelectionType() == CSelectable::SELECTION_ARMY) return true;
    return false;
}

void CInGameIdler::SelectObject(CSelectable& object) { m_selection.Add(object); }

// A null object means the whole selection, as it does in QueueDeselect.
void CInGameIdler::DeselectObject(CSelectable* object) {
    if (object) {
        m_selection.Remove(*object);
        return;
    }
    m_selection.Clear();
}

void CInGameIdler::ClearSelection() { m_selection.Clear(); }

// For a unit about to be destroyed. The loop walks a copy of the list because Unlink changes the
// original, and RemoveUnitEntry comes last, when neither the entry's view nor the reorganise panel
// holds the unit.
void CInGameIdler::DeselectUnit(const CUnit& unit) {
    // The unit goes: the selection lets go of it without calling it, and
    // its entry goes with it. Its panel lets go of it first, so that it
    // neither reads it nor posts for it on its way out.
    for (CSelectable* object : std::vector<CSelectable*>(m_selection.GetObjects()))
        if (object == static_cast<const CSelectable*>(&unit)) m_selection.Unlink(*object);
    for (SUnitEntry& entry : m_unitEntries)
        if (entry.unit == &unit) entry.view->SetUnit(nullptr);
    // The reorganise window, closed by the entry's removal, must not disband
    // a unit that is going anyway.
    if (m_reorgPanel) m_reorgPanel->ForgetUnit(unit);
    RemoveUnitEntry(unit);
}

// Puts a deselection off until RunQueuedSelection, for callers in the middle of an object's own
// call. Units are kept by id, since one may be destroyed before the queue runs; other objects are
// kept by pointer.
void CInGameIdler::QueueDeselect(CSelectable* object) {
    std::vector<CSelectable*> objects;
    if (object)
        objects.push_back(object);
    else
        objects = m_selection.GetObjects();
    for (CSelectable* queued : objects) {
        if (const auto* unit = dynamic_cast<const CUnit*>(queued))
            m_deselectUnits.push_back(unit->GetId());
        else
            m_deselectObjects.push_back(queued);
    }
}

void CInGameIdler::QueueSelectWhenNoUnit(const CUnit& unit) { m_selectWhenNoUnit.push_back(unit.GetId()); }

void CInGameIdler::RunQueuedSelection() {
    // The queues are taken over and emptied before anything runs, so a request made by one of
    // these removals waits for the next frame instead of changing a list being walked.
    const std::vector<CId> units = std::move(m_deselectUnits);
    const std::vector<CSelectable*> objects = std::move(m_deselectObjects);
    m_deselectUnits.clear();
    m_deselectObjects.clear();
    // Only compares the pointer. An object that has left the selection in the meantime is not
    // called at all.
    const auto listed = [this](const CSelectable* object) {
        const std::vector<CSelectable*>& selected = m_selection.GetObjects();
        return std::find(selected.begin(), selected.end(), object) != selected.end();
    };
    for (const CId& id : units)
        if (auto* unit = dynamic_cast<CUnit*>(FindObjectById(id)); unit && listed(unit)) m_selection.Remove(*unit);
    for (CSelectable* object : objects)
        if (listed(object)) m_selection.Remove(*object);
    // What the panels that went asked for, now that they are gone.
    const std::vector<CId> selecting = std::move(m_selectWhenNoUnit);
    m_selectWhenNoUnit.clear();
    // The selection must be empty for each of them, so of two units queued in one frame the first
    // that can be found is selected and the second passed over.
    for (const CId& id : selecting)
        if (auto* unit = dynamic_cast<CUnit*>(FindObjectById(id)); unit && !unit->IsSelected() && m_selection.IsEmpty())
            SelectObject(*unit);
}

bool CInGameIdler::HasSelectedUnit() const {
    for (const CSelectable* object : m_selection.GetObjects())
        if (object->GetSelectionType() == CSelectable::SELECTION_ARMY ||
            object->GetSelectionType() == CSelectable::SELECTION_NAVY)
            return true;
    return false;
}

CUnit* CInGameIdler::GetUnitUnderCursor() const {
    CGraphicalMap* map = GetGraphicalMap();
    // Nothing counts as under the cursor while it is over a widget. The cast is needed because
    // GetGui is not const.
    if (!map || const_cast<CInGameIdler*>(this)->GetGui().GetHoveredObject()) return nullptr;
    int32_t x = 0, y = 0;
    GetMousePosition(x, y);
    bool ground = false;
    // Goes by the province under the cursor and not by the model, so a unit is found anywhere in
    // its province. A bare province fails the cast and gives null.
    return dynamic_cast<CUnit*>(PickSelectable(map->PickProvinceId(x, y, ground)));
}

// Unlike SelectObject this asks CanAdd first, so a unit that does not go with the present
// selection is passed over.
void CInGameIdler::SelectUnit(CUnit& unit) {
    if (m_selection.CanAdd(unit)) m_selection.Add(unit);
}

// --- handlers -----------------------------------------------------------------------------------------------

void CInGameIdler::OnOutlinerButton() {
    if (m_outliner) m_outliner->Toggle();
}

void CInGameIdler::OnOutlinerConfigButton(CButton& /*button*/) {
    if (m_outliner) m_outliner->ShowConfiguration();
}

void CInGameIdler::OnPauseButton() {
    // A networked game pauses through the session, so that every machine
    // stops at one point of the command stream.
    CSession* session = GetSession();
    if (m_multiplayer && session) {
        // Before the start in the lobby the game waits for its players.
        if (!IsGameStartedInLobby()) return;
        const CGameState* state = GetGameState();
        const SPlayerInfo* player = state ? state->GetLocalPlayer() : nullptr;
        // The local pause is left alone here; it has to change when the command is carried out.
        // Without a local player the launch record's name tells who paused.
        session->PostCommand(std::make_unique<CPauseGame>(player ? player->name : m_launch.playerName, false, false));
        return;
    }
    // A tutorial's page may keep the game paused (or running).
    if (m_tutorial && !m_tutorial->CanTogglePause()) return;
    SetLocalPause(!IsPaused());
}

void CInGameIdler::OnSpeedUpButton() {
    // Only the authority sets the speed of a networked game.
    CSession* session = GetSession();
    if (m_multiplayer && !(session && session->IsAuthority())) return;
    // The speed goes through a command in single player too, so without a session nothing changes
    // but the click is still heard.
    if (session) session->PostCommand(std::make_unique<CIncreaseGameSpeedCommand>());
    PlayInterfaceSound("click");
}

void CInGameIdler::OnSpeedDownButton() {
    CSession* session = GetSession();
    if (m_multiplayer && !(session && session->IsAuthority())) return;
    if (session) session->PostCommand(std::make_unique<CDecreaseGameSpeedCommand>());
    PlayInterfaceSound("click");
}

void CInGameIdler::OnHomeButton() {
    const CCountryTag tag = GetPlayerTag();
    if (!tag.IsValid() || !HasCountryDatabase()) return;
    if (const CCountry* country = GetCountryDatabase()->GetCountryByIndex(tag.GetIndex()))
        CentreOnProvinceId(country->GetCapital());
}

void CInGameIdler::CentreOnProvinceId(int32_t provinceId) {
    // An id of 0 or less, such as that of a country without a capital, leaves the camera where it
    // is.
    if (const CProvince* province = provinceId > 0 && GetMap() ? GetMap()->GetMapProvince(provinceId) : nullptr)
        CentreOnProvince(*province);
}

void CInGameIdler::CentreOnProvince(const CProvince& province) {
    CGraphicalMap* graphical = GetGraphicalMap();
    if (!graphical || !province.GetTemplate()) return;
    // The camera stands 20 map pixels south of the point it looks at.
    const SPixel& at = province.GetTemplate()->GetUnitPosition();
    // For a unit position at y 500 the camera goes to y 480.
    graphical->SetCameraPosition(static_cast<float>(at.x), static_cast<float>(at.y) - 20.0f);
}

void CInGameIdler::OnOptionsButton() {
    if (m_settingsScreen) m_settingsScreen->Show();
    if (m_menu)
        for (const char* name : {"menu_panel", "menu_save", "menu_message_settings"})
            if (CFixedWindow* window = m_menu->GetSubWindow(name)) window->Hide();
}

// Ends the running tutorial, if there is one, before a new one may start. Its page is closed while
// the tutorial still exists, since the chapter does the closing.
void CInGameIdler::StartTutorial(bool on, int32_t chapter) {
    if (m_tutorial) {
        if (CTutorialChapter* running = m_tutorial->GetCurrentChapter()) running->ClosePage(*this);
        m_tutorial.reset();
    }
    if (!on) return;
    m_tutorial = std::make_unique<CTutorial>();
    // Chapters are counted from 1 outside and from 0 inside: chapter 3 starts index 2, and both 0
    // and 1 start the first.
    m_tutorial->StartChapter(std::max(0, chapter - 1), *this);
}

int32_t CInGameIdler::GetTutorialChapter() const { return m_tutorial ? m_tutorial->GetCurrentIndex() : -1; }

void CInGameIdler::RunTutorialStep() {
    CGameState& state = *m_application.GetGameState();
    if (!state.IsTutorial() && !m_tutorial) return;
    // The tutorial's steps are no part of the simulation.
    const bool inSimulation = IsInSimulation();
    SetInSimulation(false);
    // Without the test of m_tutorialFinished a tutorial that just ended would start again in the
    // next frame, because the game state still says it is one.
    if (state.IsTutorial() && !m_tutorial && !m_tutorialFinished) StartTutorial(true, state.GetTutorialChapter());
    if (m_tutorial && m_tutorial->Update(*this)) {
        StartTutorial(false, 0);
        m_tutorialFinished = true;
    }
    SetInSimulation(inSimulation);
}

// Maps a value to one of seven frames: 3 and below give 0, 5 gives 2, and 9 and above give 6.
int32_t CInGameIdler::GetSkillFrame(int32_t value) { return std::clamp(value - 3, 0, 6); }

// Each further row moves the list up by 44, to four rows at most: no row gives -120, one -164, two
// -208, and four or more -296.
int32_t CInGameIdler::GetWarListY(int32_t rows) {
    if (rows <= 0) return -120;
    return -164 - 44 * std::min(rows - 1, 3);
}

// --- leaving ------------------------------------------------------------------------------------------------

void CInGameIdler::UpdateTopBar() {
    if (m_topBar && m_topBarState) m_topBarState->Update(*m_topBar, IsPaused());
}

void CInGameIdler::Leave() {
    if (m_left) return;
    // Set first, so that a call back into Leave or a further Update finds the screen already left.
    m_left = true;
    // Messages go back to the earlier presenter before the windows that would show them are taken
    // down.
    RemoveMessageDispatcher();
    // The tutorial's windows go while the GUI holds them.
    StartTutorial(false, 0);
    m_multiplayerHandler.reset();
    // The lobby hears the chat buffer and its session: it goes first.
    m_lobby.reset();
    if (m_terrainSounds) m_terrainSounds->Stop();
    m_terrainSounds.reset();
    if (CGameGraphicsFactory* factory = GetGameGraphicsFactory(); factory && m_entered) factory->DeleteCityView();
    ReleaseSelectionLine();
    DropOfferIcons();
    ReleaseMessageWindows();
    // Comes before the windows are destroyed, while their buttons can still be unhooked.
    DeleteGlues();
    DeleteSmallPanels();
    m_unitEntries.clear();
    m_countryTabs.clear();
    m_ledger.reset();
    m_empireView.reset();
    m_papacyView.reset();
    m_peaceView.reset();
    m_warOverview.reset();
    m_provincePanel = nullptr;
    m_provinceView.reset();
    m_siegeView.reset();
    m_combatView.reset();
    m_singleUnitPanel.reset();
    m_reorgPanel.reset();
    m_console.reset();
    m_settingsScreen.reset();
    m_outliner.reset();
    // The alert row's windows go before the GUI's.
    m_alertManager.reset();
    m_topBarState.reset();
    CGui& gui = GetGui();
    // The windows go with the screen; the menu's rows point into the game.
    if (m_menuWindow && gui.Contains(m_menuWindow))
        if (CListboxWidget* list = m_menuWindow->GetListbox("options")) list->DeleteAll();
    for (CGuiObject* object :
         {static_cast<CGuiObject*>(m_topBar), static_cast<CGuiObject*>(m_menuBar),
          static_cast<CGuiObject*>(m_domesticPanel), static_cast<CGuiObject*>(m_menu),
          static_cast<CGuiObject*>(m_multiUnitPanel), static_cast<CGuiObject*>(m_offerBar),
          static_cast<CGuiObject*>(m_endgameDialog), static_cast<CGuiObject*>(m_menuWindow),
          static_cast<CGuiObject*>(m_tooltip), static_cast<CGuiObject*>(m_pauseText),
          static_cast<CGuiObject*>(m_pauseText2), m_pauseBackground, m_minimapBackground, m_minimap})
        if (object && gui.Contains(object)) object->Destroy();
    // Cleared so that whatever is called later, down to the destructor, sees no window instead of
    // a destroyed one.
    m_topBar = m_menuBar = m_domesticPanel = m_menu = m_multiUnitPanel = m_offerBar = m_endgameDialog = m_menuWindow =
        nullptr;
    m_tooltip = m_pauseText = m_pauseText2 = nullptr;
    m_pauseBackground = m_minimapBackground = m_minimap = nullptr;
    CGameState* state = m_application.GetGameState();
    // The state is cleared only if it still names this screen; a following screen may have entered
    // itself already.
    if (state && state->GetCurrentScreen() == this) {
        state->SetInGame(false);
        state->SetCurrentScreen(nullptr);
    }
}

// --- messages --------------------------------------------------------------------------------------------------

void CInGameIdler::InstallMessageDispatcher() {
    if (m_messageDispatcher) return;
    m_messageDispatcher = std::make_unique<CMessageDispatcher>(*this);
    // The earlier presenter is kept so that RemoveMessageDispatcher can put it back. The check
    // above keeps a second call from storing this dispatcher as its own predecessor.
    m_replacedPresenter = GetMessageHandler()->GetPresenter();
    GetMessageHandler()->SetPresenter(m_messageDispatcher.get());
}

void CInGameIdler::RemoveMessageDispatcher() {
    if (!m_messageDispatcher) return;
    // If someone else has set a presenter since, theirs stays. In either case the handler no
    // longer points at the dispatcher when it is destroyed.
    if (GetMessageHandler()->GetPresenter() == m_messageDispatcher.get())
        GetMessageHandler()->SetPresenter(m_replacedPresenter);
    m_replacedPresenter = nullptr;
    m_messageDispatcher.reset();
}

void CInGameIdler::GetMousePosition(int32_t& x, int32_t& y) const {
    // Without an attached mouse the answer is the screen's top left corner.
    x = y = 0;
    if (!m_mouse) return;
    const SPoint point = m_mouse->GetPosition();
    x = point.x;
    y = point.y;
}
