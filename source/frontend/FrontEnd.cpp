/*
 * Runs the menus over the game's map until a game or the nudge screen takes over. Enter prepares
 * the state, graphics and root window and fills one slot per view; ShowView then switches between
 * the slots. Each Update passes the queued input to the GUI, lets LaunchGame update the current
 * view or start what was asked for, and ends with Render. Launching and quitting are requests kept
 * in flags, so a view can ask for them from inside its own handlers. Leave undoes Enter's work and
 * must run while the root window still exists.
 */
#include "frontend/FrontEnd.h"

#include <utility>

#include "country/CountrySession.h"
#include "country/MessageHandler.h"
#include "frontend/CreditsScreen.h"
#include "frontend/FrontEndState.h"
#include "frontend/FrontEndView.h"
#include "frontend/MultiplayerMenuView.h"
#include "frontend/TutorialScreen.h"
#include "frontend/GameSetup.h"
#include "frontend/MultiplayerMode.h"
#include "frontend/SettingsScreen.h"
#include "lobby/MetaserverInterface.h"
#include "game/GameGraphicsFactory.h"
#include "game/GameState.h"
#include "game/KT7Application.h"
#include "game/KT7Gui.h"
#include "graphics/Graphics.h"
#include "graphics/GraphicsDevice.h"
#include "graphics/Matrix.h"
#include "graphics/ObjectType.h"
#include "gui/Button.h"
#include "gui/FixedWindow.h"
#include "gui/InstantTextBox.h"
#include "gui/Observers.h"
#include "gui/TextLabel.h"
#include "ingame/InGameIdler.h"
#include "ingame/NudgeIdler.h"
#include "map/GraphicalMap.h"
#include "map/Map.h"
#include "map/Province.h"
#include "map/ProvinceTemplate.h"
#include "map/TradeManagement.h"
#include "outliner/TooltipBuilder.h"
#include "rules/DataFolders.h"
#include "rules/Settings.h"
#include "session/Session.h"
#include "system/Clock.h"
#include "system/Input.h"
#include "system/Log.h"
#include "system/Sound.h"
#include "system/System.h"
#include "system/WindowSystem.h"
#include "text/TextFormat.h"

namespace {

// The key the window procedure reports for F11, and its character message.
constexpr int32_t kFrontEndKeyF11 = 0x7A;

std::string FrontEndText(const std::string& key) {
    return FormatText(GetText(MakeSourceLocation("frontend", 1), key), GetSettings().GetTextVariantKey());
}

void FrontEndTimingLine(const char* marker) { LogLine(LOG_TIMING, "frontend", 2) << marker; }

// Texts in screen pixels over what is drawn, at the 2D layers' depth.
void BeginFrontEndNoticeText(CGraphics& graphics) {
    graphics.Begin2d();
    SMatrix layer;
    layer.SetTranslation({0.0f, 0.0f, -1.0f});
    graphics.GetDevice().SetTransform(TRANSFORM_WORLD, layer);
}

// The menus' place on the map; a map smaller than that is looked at from
// its middle, so a small world still shows behind the menus.
void PlaceMenuCamera(CGraphicalMap& graphical, float x, float y) {
    // Each axis is judged alone: on a map 400 wide an x of 1000 becomes 200, while a y within the
    // height is kept. Without a map the place is used as given.
    if (const CMap* map = GetMap()) {
        if (map->GetWidth() > 0 && x >= static_cast<float>(map->GetWidth())) x = map->GetWidth() / 2.0f;
        if (map->GetHeight() > 0 && y >= static_cast<float>(map->GetHeight())) y = map->GetHeight() / 2.0f;
    }
    graphical.SetCameraPosition(x, y);
}

}  // namespace

// --- construction ------------------------------------------------------------------------------------------

CFrontEnd::CFrontEnd(CKT7Application& application)
    : CKT7Idler(application.GetSession()), m_application(application) {
    if (CKT7Gui* gui = application.GetGui()) SetGui(gui);
    m_exitObserver = std::make_unique<CButtonObserverGlue<CFrontEnd>>(this, &CFrontEnd::OnExit);
    // The menus look at the map from their own place; the wheel never zooms
    // here (the frame never hands a wheel turn to the camera).
    if (CGraphicalMap* map = GetGraphicalMap()) {
        PlaceMenuCamera(*map, kCameraX, kCameraY);
        map->SetCameraZoom(kCameraHeight);
    }
    // No message is presented while the front end is current.
    GetMessageHandler()->Disable();
}

CFrontEnd::~CFrontEnd() {
    // Leave runs here only if nobody called it after Enter; m_left also keeps a second call from
    // doing anything.
    if (m_entered && !m_left) Leave();
}

// --- entering and leaving ----------------------------------------------------------------------------------

void CFrontEnd::Enter() {
    if (m_entered) return;
    m_entered = true;
    // The application must have its game state by now; it is used without a null test from here
    // on.
    CGameState& state = *m_application.GetGameState();
    // The first game of the program numbers its run-time ids from here; a
    // later one starts from the same place again.
    m_application.MarkFirstGameIds();
    // Back from a game: the one reset every new game goes through, now that
    // the game's screen has left (a chronicle that reset it already leaves
    // nothing to do).
    if (m_application.HasGameStartedSinceReset()) {
        // The block limits the busy cursor to the reset.
        CBusyCursor busy(*this);
        m_application.NewGame(true);
    }
    // Nobody plays yet: the players list is empty and the player tag none.
    state.ClearControllers();
    state.SetCurrentScreen(this);
    SetTradeManagement(&state.GetTrade());
    if (CSession* session = m_application.GetSession()) {
        // The plain call sets the idler's own session, the one with :: the global one. Leave
        // clears only the global one, and only when no launch took place.
        SetSession(session);
        ::SetSession(session);
    }
    CGameGraphicsFactory* factory = GetGameGraphicsFactory();
    // Drawn before the sprite groups load, so the loading text is up during the slow part.
    if (factory) factory->DrawLoadingScreen(FrontEndText("LOAD_GFX"), false);
    if (CGraphics* graphics = GetGraphics()) {
        graphics->LoadSpriteTypeGroup(CObjectType::LOAD_ALWAYS);
        // The in-game group is released before the front end's own is loaded, so the two need not
        // be held together.
        graphics->ReleaseTypeGroup(CObjectType::LOAD_INGAME);
        graphics->LoadTypeGroup(CObjectType::LOAD_FRONTEND);
    }
    m_application.CreateGraphicalMap();
    FrontEndTimingLine("dispwin");
    FrontEndTimingLine("flags");
    // Reset first, so that without a system the clock is null and Update takes the time as 0.
    m_frameClock.reset();
    if (CSystem* system = GetSystem()) m_frameClock = system->CreateClock();
    if (m_frameClock) m_frameClock->Start();
    FrontEndTimingLine("restor");
    FrontEndTimingLine("restor2");

    CGui& gui = GetGui();
    // A missing window is logged by the GUI; every step below passes it over.
    m_root = gui.CreateWindow("country_selection_panel", nullptr);
    if (CInstantTextBox* label = m_root ? m_root->GetInstantTextBox("version_label") : nullptr) {
        std::string text = m_application.GetVersion().GetText();
        const CDirectorySettings* folders = GetDirectorySettings();
        if (!GetSettings().GetModName().empty() && folders)
            text += "    Mod: " + FrontEndText(folders->GetModDisplayName());
        label->SetText(text);
    }
    FrontEndTimingLine("restor4x");
    if (m_root) m_root->Show();
    FrontEndTimingLine("restor41");
    // The root's sub-windows are put away as a group here; the main menu's view then shows its own
    // again when it is placed below.
    if (m_root) m_root->HideSubWindows();

    m_views.clear();
    // The slots are null until they are filled. GetView hands out that null and ShowView ignores
    // such a slot.
    m_views.resize(VIEW_COUNT);
    const auto place = [this](int32_t index, std::unique_ptr<CFrontEndView> view, bool shown) {
        // The view is stored before it is shown or hidden, so a call back into GetView from there
        // already finds it.
        m_views[static_cast<size_t>(index)] = std::move(view);
        if (shown)
            m_views[static_cast<size_t>(index)]->Show();
        else
            m_views[static_cast<size_t>(index)]->Hide();
    };
    // The set-up screen on its own window, made hidden.
    place(VIEW_GAME_SETUP, std::make_unique<CGameSetup>(this, gui.CreateWindow("lobby", &GetScene())), false);
    FrontEndTimingLine("restor42");
    place(VIEW_MULTIPLAYER_MENU, std::make_unique<CMultiplayerMenuView>(this, GetSubWindow("multiplayer_menu"),
                                                                GetSubWindow("multiplayer_connect_menu")),
          false);
    FrontEndTimingLine("restor43");
    place(VIEW_MAIN_MENU, std::make_unique<CFrontEndState>(this, GetSubWindow("mainmenu_panel")), true);
    m_currentView = VIEW_MAIN_MENU;
    place(VIEW_SETTINGS, std::make_unique<CFrontendSettingsScreen>(this), false);
    FrontEndTimingLine("restor44");
    place(VIEW_META_SERVER, std::make_unique<CMetaserverInterface>(this), false);
    // The downcast is unchecked and relies on the constructor having set a CKT7Gui. This step also
    // needs the graphics object to exist.
    place(VIEW_CREDITS, std::make_unique<CCreditsScreen>(this, static_cast<CKT7Gui&>(gui), *GetGraphics(), gui.GetScene()),
          false);
    place(VIEW_TUTORIAL, std::make_unique<CTutorialScreen>(this, GetSubWindow("tutorial_panel")), false);
    FrontEndTimingLine("restor5");

    if (CFixedWindow* menu = GetSubWindow("mainmenu_panel"))
        if (CButton* exit = menu->GetButton("exit_button")) {
            exit->AddObserver(m_exitObserver.get());
            // Remembered so that Leave removes the observer only if it was really added.
            m_exitObserverAdded = true;
        }
    FrontEndTimingLine("restor22");

    CGraphics* graphics = GetGraphics();
    // The music is started only with a device that is ready; otherwise Render starts it when the
    // device comes back.
    if (graphics && graphics->IsDeviceReady()) {
        CMusic* music = GetMusic();
        music->Stop();
        music->PlayFile(kMusicFile);
        music->Play();
    }
    FrontEndTimingLine("music");
    SetCursor(CBusyCursor::kNormal);
    const double now = GetSystem() ? GetSystem()->GetTime() : 0.0;
    LogLine(LOG_TIMING, "frontend", 3) << "\n\n\nTotal loadtime was "
                                       << now - m_application.GetFrontEndHooks().programStartTime
                                       << " seconds.\n\n\n";
    // The owners' colours, the whole map refreshed at the first frame.
    RefreshMap();
    state.SetInGame(false);
    // This only queues the work; the first Update flushes it under the busy cursor.
    QueueMapUpdate(kMapRefreshFlags, -1);
    // Back from a tutorial game: its chooser instead of the main menu.
    if (state.IsTutorial()) {
        // The same order as in ShowView: the old view hidden, the index moved, then the new view
        // activated and shown.
        m_views[static_cast<size_t>(m_currentView)]->Hide();
        m_currentView = VIEW_TUTORIAL;
        m_views[VIEW_TUTORIAL]->Activate();
        m_views[VIEW_TUTORIAL]->Show();
    }
    // The type is looked up first, so a GUI without it leaves m_tooltip null and UpdateTooltip
    // returns at once.
    m_tooltip = gui.GetType("ToolTip") ? gui.CreateTextLabel("ToolTip") : nullptr;
    if (m_tooltip) m_tooltip->Hide();
    // Recorded here so that the first Render does not take the device's state for a change and
    // pause or restart the music.
    m_deviceWasReady = graphics && graphics->IsDeviceReady();
    if (factory) factory->ReleaseLoadingScreens();
}

void CFrontEnd::Leave() {
    if (m_left) return;
    m_left = true;
    // The exit observer goes first, while the main menu and its button can still be reached
    // through the root window.
    if (m_exitObserverAdded) {
        if (CFixedWindow* menu = GetSubWindow("mainmenu_panel"))
            if (CButton* exit = menu->GetButton("exit_button")) exit->RemoveObserver(m_exitObserver.get());
        m_exitObserverAdded = false;
    }
    // The views let go of the root window's buttons while it is still there.
    m_views.clear();
    if (m_root) {
        m_root->Hide();
        m_root->Destroy();
        m_root = nullptr;
    }
    if (m_tooltip) {
        m_tooltip->Destroy();
        m_tooltip = nullptr;
    }
    m_events.Clear();
    CGameState* state = m_application.GetGameState();
    // Cleared only if it is still this one: a screen that has already registered itself keeps its
    // place.
    if (state && state->GetCurrentScreen() == this) state->SetCurrentScreen(nullptr);
    // A launched game keeps the session and the trade; else they go.
    if (!m_launched) {
        ::SetSession(nullptr);
        SetTradeManagement(nullptr);
    }
}

void CFrontEnd::Attach(CMouse* mouse, CKeyboard* keyboard) {
    m_mouse = mouse;
    m_keyboard = keyboard;
}

// Events are only gathered here; the next Update handles them together and then empties the list.
void CFrontEnd::HandleInput(CInputEvent& event) { m_events.PushBack(event); }

CFixedWindow* CFrontEnd::GetSubWindow(const char* name) const {
    if (!m_root) return nullptr;
    CFixedWindow* window = m_root->GetSubWindow(name);
    if (!window) LogLine(LOG_OSTREVAINE_ERROR, "frontend", 4) << "Missing window country_selection_panel/" << name;
    return window;
}

// --- the views' operations ---------------------------------------------------------------------------------

void CFrontEnd::ShowView(int32_t index) {
    // An index out of range or an empty slot leaves the current view untouched. Asking for the
    // view already shown hides it and activates it afresh.
    if (index < 0 || index >= VIEW_COUNT || !m_views[static_cast<size_t>(index)]) return;
    // Ends the freeze set by ShowRootWindow; going to another view does not.
    if (index == VIEW_GAME_SETUP) m_cameraFrozen = false;
    if (CFrontEndView* current = GetView(m_currentView)) current->Hide();
    // Moved before Activate, so a view that asks for the current index while activating gets its
    // own.
    m_currentView = index;
    m_views[static_cast<size_t>(index)]->Activate();
    m_views[static_cast<size_t>(index)]->Show();
}

void CFrontEnd::ResetView(int32_t index) {
    if (CFrontEndView* view = GetView(index)) view->Reset();
}

// LaunchGame acts on the flag during Update, and from then on Render draws nothing, leaving the
// last frame on the screen.
void CFrontEnd::RequestLaunch() { m_launchRequested = true; }

void CFrontEnd::RequestNudge() { m_nudgeRequested = true; }

bool CFrontEnd::IsGameStarted() const { return m_gameStarted; }

void CFrontEnd::SetGameInfo(const SLaunchRecord& record) { m_gameInfo = record; }

const SLaunchRecord& CFrontEnd::GetGameInfo() const { return m_gameInfo; }

void CFrontEnd::HideRootWindow() {
    if (m_root) m_root->Hide();
}

void CFrontEnd::ShowRootWindow() {
    if (m_root) {
        m_root->Show();
        // The sub-windows are hidden right after the root is shown, so the caller has to show the
        // view it wants.
        m_root->HideSubWindows();
    }
    // Stops Update from moving the camera, which would otherwise drift from the place set below.
    m_cameraFrozen = true;
    if (CGraphicalMap* map = GetGraphicalMap()) PlaceMenuCamera(*map, kRootCameraX, kRootCameraY);
}

void CFrontEnd::OnExit() {
    // The menu's buttons are disabled so that no other choice can be made while the quit message
    // is on its way.
    if (CFixedWindow* menu = m_root ? m_root->GetSubWindow("mainmenu_panel") : nullptr)
        for (const char* name : {"exit_button", "settings_button", "single_player_button", "multi_player_button",
                                 "credits_button", "tutorial_button"})
            if (CButton* button = menu->GetButton(name)) button->Disable();
    GetMusic()->Stop();
    // Also keeps Update from starting the music again after it was stopped above.
    m_quitRequested = true;
    SetCursor(CBusyCursor::kBusy);
    if (CWindowSystem* windows = GetWindowSystem()) windows->PostQuitMessage(0);
}

CKT7Application& CFrontEnd::GetApplication() const { return m_application; }

CScene& CFrontEnd::GetScene() { return GetGui().GetScene(); }

int32_t CFrontEnd::GetCurrentViewIndex() const { return m_currentView; }

CFrontEndView* CFrontEnd::GetView(int32_t index) const {
    // The test is against the vector's size and not VIEW_COUNT, because the vector is empty before
    // Enter and after Leave; both give null.
    if (index < 0 || index >= static_cast<int32_t>(m_views.size())) return nullptr;
    return m_views[static_cast<size_t>(index)].get();
}

void CFrontEnd::MakeSessionCurrent(CSession* session) {
    // For a different session, the idler and the global pointer let go before the application
    // does, so neither still points at the old session while it is being replaced. The same
    // session skips this and is simply set again.
    if (session != m_application.GetSession()) {
        SetSession(nullptr);
        ::SetSession(nullptr);
        m_application.SetSession(nullptr);
    }
    m_application.SetSession(session);
    SetSession(session);
    ::SetSession(session);
}

void CFrontEnd::ReplaceView(int32_t index, std::unique_ptr<CFrontEndView> view) {
    if (index < 0 || index >= static_cast<int32_t>(m_views.size()) || !view) return;
    // The old view is destroyed here. The new one is neither activated nor shown, even when its
    // index is the current one.
    m_views[static_cast<size_t>(index)] = std::move(view);
}

// --- the idler operations ----------------------------------------------------------------------------------

void CFrontEnd::StartGame() {
    CKT7Idler::StartGame();
    m_gameStarted = true;
}

void CFrontEnd::SelectBookmark(const CBookmark& bookmark) {
    // The bookmark goes to the set-up view whichever view is current, and is dropped if that slot
    // is empty.
    if (CFrontEndView* setup = GetView(VIEW_GAME_SETUP)) setup->SelectBookmark(bookmark);
}

void CFrontEnd::ClearBookmark() {
    if (CFrontEndView* setup = GetView(VIEW_GAME_SETUP)) setup->ClearBookmark();
}

SPickCamera CFrontEnd::GetPickCamera() const {
    const CGraphicalMap* map = GetGraphicalMap();
    return map ? map->GetPickCamera() : CKT7Idler::GetPickCamera();
}

void CFrontEnd::CentreOnProvince(const CProvince& province) {
    CGraphicalMap* graphical = GetGraphicalMap();
    if (!graphical || !province.GetTemplate()) return;
    const SPixel& at = province.GetTemplate()->GetUnitPosition();
    // The camera aims 20 off the unit's place in y: a unit at (100, 80) puts it at (100, 60).
    graphical->SetCameraPosition(static_cast<float>(at.x), static_cast<float>(at.y) - 20.0f);
}

void CFrontEnd::CentreOnProvinceId(int32_t provinceId) {
    const CMap* map = GetMap();
    // The condition covers both tests, so a missing map or an id of 0 or less moves nothing.
    if (const CProvince* province = map && provinceId > 0 ? map->GetMapProvince(provinceId) : nullptr)
        CentreOnProvince(*province);
}

void CFrontEnd::GetMousePosition(int32_t& x, int32_t& y) const {
    x = y = 0;
    if (!m_mouse) return;
    const SPoint at = m_mouse->GetPosition();
    x = at.x;
    y = at.y;
}

void CFrontEnd::SetCursor(int32_t cursor) const {
    if (m_mouse) m_mouse->SetCursor(cursor);
}

void CFrontEnd::GetHoverTooltip(STooltipData& record) {
    // Emptied first, so every early return below leaves either an empty record or the one filled
    // so far.
    record = STooltipData();
    if (const CGuiObject* widget = GetGui().GetHoveredObject()) {
        int32_t width = 0, height = 0;
        if (CGraphics* graphics = GetGraphics()) graphics->GetScreenSize(width, height);
        CFrontEndView* setup = GetView(VIEW_GAME_SETUP);
        // The set-up view is passed as a callback that can answer for the widget; with no such
        // view an empty function is passed, which the builder must allow for.
        BuildFrontEndTooltip(
            record, *widget,
            setup ? std::function<void(STooltipData&)>([setup, widget](STooltipData& asked) {
                setup->GetWidgetTooltip(asked, const_cast<CGuiObject*>(widget));
            })
                  : std::function<void(STooltipData&)>(),
            height);
        return;
    }
    // Map tooltips belong to the set-up screen alone; over the other menus the map stays silent.
    if (m_currentView != VIEW_GAME_SETUP) return;
    CGraphicalMap* map = GetGraphicalMap();
    if (!map) return;
    int32_t x = 0, y = 0;
    GetMousePosition(x, y);
    bool ground = false;
    CSelectable* picked = map->PickUnit(x, y, {}, ground);
    if (!picked) return;
    record = picked->GetTooltip();
    // Anything picked that is not a province keeps its own tooltip and position; the cast below is
    // valid only past this test.
    if (picked->GetSelectionType() != CSelectable::SELECTION_PROVINCE) return;
    const auto* province = static_cast<const CProvince*>(picked);
    const CCountryTag& owner = province->GetOwnerTag();
    // An owner tag "XXX" counts as no owner, as in PickOwnedProvince. Each player with the owner's
    // tag adds a line, so a country shared by two players shows both names.
    if (owner.IsValid() && owner.GetText() != "XXX")
        if (const CGameState* state = m_application.GetGameState())
            for (const SPlayerInfo& player : state->GetPlayers())
                if (player.tag.GetIndex() == owner.GetIndex()) record.text += "\n\xA7Y" + player.name + "\xA7W";
    record.x = kMapTooltipX;
    record.y = kMapTooltipY;
    record.flag = false;
}

void CFrontEnd::UpdateTooltip() {
    if (!m_tooltip) return;
    STooltipData record;
    GetHoverTooltip(record);
    std::string text = record.header;
    // The line break is added only between two parts that both have text, so a lone header or a
    // lone text gets no blank line.
    if (!record.header.empty() && !record.text.empty()) text += "\n";
    text += record.text;
    CInGameIdler::ShowTooltipText(*m_tooltip, text, m_tooltipText);
    if (!m_tooltipText.empty()) m_tooltip->SetPosition(PackGuiPosition({record.x, record.y}));
}

// --- the frame ---------------------------------------------------------------------------------------------

CProvince* CFrontEnd::PickOwnedProvince(int32_t x, int32_t y) const {
    CGraphicalMap* map = GetGraphicalMap();
    const CMap* world = GetMap();
    if (!map || !world) return nullptr;
    bool ground = false;
    const int32_t id = map->PickProvinceId(x, y, ground);
    // Ids of 0 or less mean that no province was hit and are not looked up.
    CProvince* province = id > 0 ? world->GetMapProvince(id) : nullptr;
    if (!province) return nullptr;
    const CCountryTag& owner = province->GetOwnerTag();
    return owner.IsValid() && owner.GetText() != "XXX" ? province : nullptr;
}

void CFrontEnd::HandleFrameEvents(CList<CInputEvent>& events) {
    for (CInputEvent& event : events) {
        if (event.GetClass() == CInputEvent::CLASS_KEY) {
            const CKeyEvent& key = event.GetKeyEvent();
            // The character test matters because 0x7A is also the character code of a lower-case
            // z; without it, typing that letter would take a screenshot.
            if (!key.IsCharacter() && key.GetKey() == kFrontEndKeyF11) {
                event.SetHandled();
                m_screenshotRequested = true;
            }
            continue;
        }
        // A left press reaches the view even when a widget took it; only the
        // set-up screen acts on it. The wheel never zooms here.
        if (event.GetKind() == CInputEvent::KIND_PRESS && event.GetButton() == CInputEvent::BUTTON_LEFT) {
            int32_t x = 0, y = 0;
            // The position is the mouse's present one, from the event's own mouse if it has one
            // and else from the attached mouse. With neither, the pick is made at (0, 0).
            if (CMouse* mouse = event.GetMouse() ? event.GetMouse() : m_mouse) {
                const SPoint at = mouse->GetPosition();
                x = at.x;
                y = at.y;
            }
            if (CProvince* province = PickOwnedProvince(x, y))
                if (CFrontEndView* view = GetView(m_currentView)) view->OnProvinceClicked(*province);
        }
    }
}

// The order counts: the GUI sees the events first, LaunchGame follows, then the camera and
// HandleFrameEvents use the same list before it is cleared. A launch asked for by a widget is
// therefore carried out in the same frame, one asked for by a province click in the next.
void CFrontEnd::Update() {
    UpdateUpdateables();
    // Hidden anew each frame, so showing the main menu again does not bring the button back for
    // long.
    if (CFixedWindow* menu = m_root ? m_root->GetSubWindow("mainmenu_panel") : nullptr)
        if (CButton* nudge = menu->GetButton("nudge_button")) nudge->Hide();
    TakeScreenshot();
    const float now = m_frameClock ? static_cast<float>(m_frameClock->GetTime()) : 0.0f;
    // A last time of 0 stands for "no frame yet" and gives 0 elapsed, so the first frame does not
    // count the time since the clock started. Frames at 2.00 and 2.05 give 0.05.
    m_lastElapsed = m_lastFrameTime > 0.0f ? now - m_lastFrameTime : 0.0f;
    m_lastFrameTime = now;
    CGraphics* graphics = GetGraphics();
    if (graphics && graphics->WasReset()) {
        // The cursor is set again to its present value, since a device reset can lose it; the flag
        // is then cleared so this happens once per reset.
        if (m_mouse) m_mouse->SetCursor(m_mouse->GetCursor());
        graphics->SetWasReset(false);
    }
    if (GetMapUpdateFlags() != 0) {
        SetCursor(CBusyCursor::kBusy);
        FlushMapUpdates();
        SetCursor(CBusyCursor::kNormal);
    }
    m_application.UpdateSessions();
    if (m_mouse) m_mouse->Update();
    // An empty key event is added at the end, so the GUI gets at least one event even in a frame
    // without input.
    CInputEvent tick;
    tick.InitKey(CKeyEvent());
    m_events.PushBack(tick);
    if (m_mouse && m_keyboard) GetGui().Update(*m_mouse, *m_keyboard, m_events);
    UpdateTooltip();
    LaunchGame();
    CGraphicalMap* map = GetGraphicalMap();
    if (map && m_mouse && m_keyboard && !m_cameraFrozen) map->UpdateCamera(*m_keyboard, *m_mouse, m_events, m_lastElapsed);
    HandleFrameEvents(m_events);
    m_events.Clear();
    if (m_keyboard) m_keyboard->Update();
    Render();
    // The menu's music goes round while the device is there (as the render
    // saw it: a device lost and reset within this frame waits for the next
    // render to bring the music back).
    CMusic* music = GetMusic();
    if ((!music->IsPlaying() || music->IsFinished()) && graphics && graphics->IsDeviceReady() && m_deviceWasReady &&
        !m_quitRequested && !m_launchRequested)
        music->Play();
    // Posted again each frame for as long as Update still runs after the exit was chosen.
    if (m_quitRequested)
        if (CWindowSystem* windows = GetWindowSystem()) windows->PostQuitMessage(0);
}

void CFrontEnd::WriteLaunchBlock() const {
    const CGameState& state = *m_application.GetGameState();
    const std::string date = state.GetCurrentDate().ToString();
    const std::string country = state.GetPlayerTag().GetName();
    std::string block;
    if (IsMultiplayerLaunch())
        block = "\n\n\t\t[[ Launching MULTIPLAYER-game ]]\n\tServer: " + std::string(m_gameInfo.IsHost() ? "yes" : "no") +
                "\n\tStart-date: " + date + "\n\tCountry: " + country + "\n\n";
    else
        block = "\n\n\t\t[[ Launching SINGLEPLAYER-game ]]\n\tStart-date: " + date + "\n\tCountry: " + country + "\n\n";
    LogLine(LOG_GAME, "frontend", 5) << block;
}

bool CFrontEnd::IsMultiplayerLaunch() const {
    // Either sign is enough: the mode chosen in the menus or the idler's own multiplayer state.
    return GetMultiplayerMode() != MULTIPLAYER_MODE_SINGLE || IsMultiplayer();
}

void CFrontEnd::LaunchGame() {
    // Once something is launched this does nothing more, not even update the view, so a second
    // frame cannot create a second game.
    if (m_launched) return;
    if (m_launchRequested) {
        // Set before the work begins; Leave reads it to decide whether the session and the trade
        // stay set for the game.
        m_launched = true;
        CBusyCursor busy(*this);
        CGameState& state = *m_application.GetGameState();
        m_application.CreateGraphicalMap();
        WriteLaunchBlock();
        // Done before the in-game screen is built, so the screen starts from the cleaned list of
        // players.
        state.DropAbsentHumans();
        auto game = std::make_unique<CInGameIdler>(m_application, IsMultiplayerLaunch(), m_gameInfo);
        const SFrontEndHooks& hooks = m_application.GetFrontEndHooks();
        // The first hook runs between construction and the start steps, the second after the steps
        // but before the application gets the screen.
        if (hooks.prepareGame) hooks.prepareGame(*game);
        game->StartGameSteps();
        if (hooks.gameStarted) hooks.gameStarted(*game);
        // Ownership passes to the application. The next line still uses this front end, and so
        // does the busy cursor, so SetIdler must not destroy it on the spot.
        m_application.SetIdler(game.release());
        if (CFrontEndView* current = GetView(m_currentView)) current->Hide();
        return;
    }
    // Reached only without a launch request: if both flags are set, the game wins.
    if (m_nudgeRequested) {
        m_launched = true;
        CBusyCursor busy(*this);
        m_application.SetIdler(new CNudgeIdler(m_application, std::string()));
        return;
    }
    if (CFrontEndView* current = GetView(m_currentView)) current->Update();
}

void CFrontEnd::Render() {
    // Emptied even when nothing is drawn, so the list speaks only of this frame.
    m_drawnNotices.clear();
    if (m_launchRequested) return;
    CGraphics* graphics = GetGraphics();
    if (!graphics) return;
    // The device comes and goes: the music and the effects wait for it.
    const bool ready = graphics->IsDeviceReady();
    // Only a change of state acts: music and sound are switched once when the device goes and once
    // when it returns, not every frame.
    if (!ready && m_deviceWasReady) {
        GetMusic()->TogglePause();
        GetSound()->SetEnabled(false);
        m_deviceWasReady = false;
    } else if (ready && !m_deviceWasReady) {
        GetMusic()->Play();
        GetSound()->SetEnabled(true);
        m_deviceWasReady = true;
    }
    CGraphicalMap* map = GetGraphicalMap();
    if (map && ready) map->UpdateVisibility();
    bool drawn = false;
    if (graphics->CheckLostDevice()) {
        // The shadows are rendered before BeginScene opens the main scene.
        if (map) map->RenderShadows();
        graphics->BeginScene(false);
        graphics->Clear();
        if (map) map->Render();
        graphics->RenderScene(graphics->GetDefaultView(), GetGui().GetScene(), false);
        graphics->RenderScreen(false);
        graphics->RenderTopLayer(false);
        // The screenshot holds the frame as drawn, without the notice.
        ReadScreenshotFrame();
        if (m_deviceWasReady) DrawNotices();
        graphics->EndScene();
        drawn = true;
    }
    // The watchers are told about every frame that gets this far, drawn or not, and before Present
    // puts it on the screen.
    if (m_frameWatcher) m_frameWatcher(drawn);
    if (const auto& watcher = m_application.GetFrontEndHooks().frameWatcher) watcher(drawn);
    if (drawn) graphics->Present();
    // The notice request lasts one Render; DrawNotices has by now turned it into a countdown if
    // the frame was drawn with the device ready.
    m_screenshotNotice = false;
    graphics->UpdateTimedObjects();
}

void CFrontEnd::DrawNotices() {
    // Taken by reference, so the decrement below outlasts this call. A start value of 3 would show
    // the notice in three drawn frames, this one included.
    int32_t& countdown = ScreenshotNoticeCountdown();
    if (m_screenshotNotice) countdown = kScreenshotNoticeFrames;
    if (countdown <= 0) return;
    --countdown;
    const std::string text = FrontEndText("SCREENSHOT_TAKEN");
    if (CGameGraphicsFactory* factory = GetGameGraphicsFactory()) {
        BeginFrontEndNoticeText(*GetGraphics());
        factory->DrawNotice(text);
    }
    // The text is noted even when there is no factory to draw it.
    m_drawnNotices.push_back(text);
}

std::unique_ptr<CIdler> MakeFrontEndScreen(CKT7Application& application) {
    return std::make_unique<CFrontEnd>(application);
}
