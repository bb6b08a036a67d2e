/*
 * Drives the screen on which a game is set up: start date, bookmark, country, options, players,
 * chat and launch. The date, bookmark, country, options and start are not applied on the spot but
 * posted to the session as commands. Update then polls each frame for a moved date or changed
 * players, and launches once the front end reports the game as started. Entering runs Activate,
 * which connects the local player, and then Show; OnBack and Launch both take the screen off the
 * session's observers before they disconnect it. Shield buttons and their countries sit in
 * parallel vectors, matched by index.
 */
#include "frontend/GameSetup.h"

#include <cmath>

#include "commands/ChatCommands.h"
#include "commands/SetupCommands.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "country/CountrySession.h"
#include "country/Monarch.h"
#include "countryview/ViewText.h"
#include "data/ChatMessage.h"
#include "data/ObjectId.h"
#include "frontend/Bookmark.h"
#include "frontend/FrontEnd.h"
#include "frontend/GameSetupRules.h"
#include "frontend/MultiplayerMode.h"
#include "game/EventFiring.h"
#include "game/KT7Application.h"
#include "game/KT7Gui.h"
#include "graphics/Graphics.h"
#include "history/HistoryDatabase.h"
#include "gui/Button.h"
#include "gui/EditBox.h"
#include "gui/FixedWindow.h"
#include "gui/GuiButton.h"
#include "gui/InstantTextBox.h"
#include "gui/PictureButton.h"
#include "gui/ScrollingListbox.h"
#include "gui/TextLabel.h"
#include "graphics/InstantText.h"
#include "ingame/ChatSender.h"
#include "ingame/IngameLobby.h"
#include "ingame/InGameMessageLog.h"
#include "ingame/LaunchRecord.h"
#include "map/Province.h"
#include "rules/Defines.h"
#include "rules/GameView.h"
#include "rules/Government.h"
#include "rules/Religion.h"
#include "rules/Settings.h"
#include "sound/SoundConfigurator.h"
#include "system/Clock.h"
#include "system/Log.h"
#include "system/Sound.h"
#include "system/System.h"
#include "text/TextFormat.h"

namespace {

// Shared by the screen's chat buffer and by the chat commands it posts, so that a line typed here
// is addressed to the buffer this screen observes.
constexpr CId kSetupChatBufferId(22, 26);
// The switches of the map modes the set-up screen allows, and its mode.
constexpr uint32_t kSetupMapMask = 0xFF9A;
constexpr int32_t kSetupMapMode = 2;
// The local sessions the screen makes: the launch's and the menus' own.
constexpr int32_t kLocalSessionPort = 666;

// A null window or an absent box is passed over in silence, so callers can hand in the result of a
// lookup unchecked.
void SetBoxText(CFixedWindow* window, const char* name, const std::string& text) {
    if (!window) return;
    if (CInstantTextBox* box = window->GetInstantTextBox(name)) box->SetText(text);
}

// The frame a widget shows is picked through its layer. A null window or an unknown name does
// nothing.
void SetFrame(CFixedWindow* window, const char* name, int32_t frame) {
    if (!window) return;
    if (CGuiObject* element = window->FindElement(name)) element->SetLayer(frame);
}

void ShowElement(CGuiObject* element, bool shown) {
    if (!element) return;
    if (shown)
        element->Show();
    else
        element->Hide();
}

// Empties the list after destroying the buttons, so that Hide and the tooltip search never meet a
// pointer to a destroyed shield. Observers are not removed here; RemoveBookmarkShields does that
// itself before it calls this.
void CloseShields(std::vector<CGuiButton*>& shields) {
    for (CGuiButton* shield : shields) {
        shield->Hide();
        shield->Destroy();
    }
    shields.clear();
}

}  // namespace

// --- the bookmarks' rows -----------------------------------------------------------------------------------

CBookmarkEntry::CBookmarkEntry(CGui* gui, C2dObject* parent, const std::string& windowType, const CBookmark& bookmark,
                               CGameSetup& screen)
    : CStandardlistboxItem(gui, parent, windowType),
      m_bookmark(&bookmark),
      m_glue(this, &CBookmarkEntry::OnClick),
      m_screen(&screen) {
    // The row keeps only the addresses of its bookmark and of the screen, so both have to outlive
    // it.
    CFixedWindow* window = GetWindow();
    SetBoxText(window, "title", bookmark.GetName());
    SetBoxText(window, "date", bookmark.GetDate().ToDisplayString());
    if (CButton* button = GetButton()) button->AddObserver(&m_glue);
}

// The glue is a member and dies with the row, so the button has to let go of it while the row's
// window can still be reached.
CBookmarkEntry::~CBookmarkEntry() {
    if (CButton* button = GetButton()) button->RemoveObserver(&m_glue);
}

CButton* CBookmarkEntry::GetButton() const { return GetWindow() ? GetWindow()->GetButton("bookmark") : nullptr; }

// The click changes nothing by itself. The screen's SelectBookmark runs when the posted command is
// carried out, which is how the choice reaches the other machines too.
void CBookmarkEntry::OnClick() {
    if (CSession* session = m_screen->GetSession()) session->PostCommand(std::make_unique<CSelectBookmark>(*m_bookmark));
}

void CBookmarkEntry::Disable() {
    if (CButton* button = GetButton()) button->SetState(CButton::STATE_DISABLED);
}

// --- building and leaving ----------------------------------------------------------------------------------

CGameSetup::CGameSetup(CFrontEnd* owner, CFixedWindow* window)
    : CFrontEndView(owner),
      m_window(window),
      m_ownShieldGlue(this, &CGameSetup::OnOwnShield),
      m_backGlue(this, &CGameSetup::OnBack),
      m_playGlue(this, &CGameSetup::OnPlay),
      m_optionsGlue(this, &CGameSetup::OpenOptions),
      m_cancelGlue(this, &CGameSetup::CancelOptions),
      m_closeGlue(this, &CGameSetup::ApplyOptions),
      m_shortcutGlue(this, &CGameSetup::OnShortcutShield),
      m_chatGlue(this, &CGameSetup::AddChatMessage),
      m_editGlue(this, &CGameSetup::OnChatEntered, CTextBufferObserverGlue<CGameSetup>::ENTER),
      m_dateGlue(this, &CGameSetup::OnDateButton),
      m_newGameTabGlue(this, &CGameSetup::ShowNewGameTab),
      m_arrowGlue(this, &CGameSetup::OnArrow),
      m_kickGlue(this, &CGameSetup::OnKickButton),
      m_banGlue(this, &CGameSetup::OnBanButton) {
    // The option array and the table are walked together by index, and the shorter one sets the
    // range. Only the names are set here; the values follow at the end of the constructor.
    const std::vector<SGameSetupOptionInfo>& table = GetGameSetupOptionTable();
    for (size_t i = 0; i < m_options.size() && i < table.size(); ++i) m_options[i] = CGameSetupOption(ViewText(table[i].nameKey));
    MakeKeepAliveClock();
    // Machine and name are provisional: Activate builds the local player afresh each time the
    // screen is entered, from the mode and the session of that moment.
    if (CSession* session = GetSession()) m_localPlayer.machineId = session->GetMachineId();
    if (GetOwner()) m_localPlayer.name = GetOwner()->GetGameInfo().playerName;
    m_chatBuffer = std::make_unique<CChatBuffer>(nullptr, "lobby_chat", kSetupChatBufferId);
    m_chatBuffer->AddObserver(&m_chatGlue);
    m_chatBuffer->SetMessageLimit(kChatLineLimit);
    // A line names the player of the machine that sent it, never the name
    // it carries.
    m_chatBuffer->SetSenderResolver(MakeGameChatSenderResolver());
    if (m_window) {
        // Reports a button the window does not have and carries on, so an incomplete layout costs
        // that button but not the screen.
        const auto observe = [this](const char* name, CButtonObserver* glue) {
            if (CButton* button = m_window->GetButton(name))
                button->AddObserver(glue);
            else
                Missing(std::string("the button ") + name);
        };
        observe("back_button", &m_backGlue);
        observe("play_button", &m_playGlue);
        observe("option_button", &m_optionsGlue);
        observe("newgame_tab", &m_newGameTabGlue);
        observe("savedgame_tab", &m_savedGameTabGlue);
        if (CEditBox* edit = m_window->GetEditBox("lobby_chat_edit")) edit->AddObserver(&m_editGlue);
        if (CFixedWindow* dates = SubWindow("datewidget"))
            for (const char* name : kDateButtonNames)
                if (CButton* button = dates->GetButton(name)) button->AddObserver(&m_dateGlue);
        if (CFixedWindow* panel = SubWindow("singleplayer"))
            if (CButton* shield = panel->GetButton("player_shield")) shield->AddObserver(&m_ownShieldGlue);
        m_window->SetTag(kScreenContext);
        m_window->Hide();
    }
    // These two dates bound what the date buttons and the bookmarks can choose, and the earlier
    // one is where a reset puts the world.
    if (const CDefines* defines = GetDefines()) {
        m_earliest = defines->GetStartDate();
        m_latest = defines->GetEndDate();
    }
    // An id given before is kept. OnConnected later adds the machine's number to it as a prefix.
    if (!IsRegistered()) SetId(kLobbyId);
    if (CGui* gui = GetGui()) {
        m_optionWindow = gui->CreateWindow("option_window", nullptr);
        if (!m_optionWindow) Missing("the window option_window");
    }
    if (m_optionWindow) {
        if (CButton* close = m_optionWindow->GetButton("close_button")) close->AddObserver(&m_closeGlue);
        if (CButton* cancel = m_optionWindow->GetButton("cancel_button")) cancel->AddObserver(&m_cancelGlue);
        for (const SGameSetupOptionInfo& info : table)
            for (const char* arrow : {info.prevArrow, info.nextArrow})
                if (CButton* button = m_optionWindow->GetButton(arrow)) button->AddObserver(&m_arrowGlue);
        m_optionWindow->SetTag(kScreenContext);
        m_optionWindow->Hide();
    }
    // The values go in before the refresh below, which writes each option's current value text
    // into its box.
    for (size_t i = 0; i < m_options.size() && i < table.size(); ++i)
        for (const char* key : table[i].valueKeys) m_options[i].AddValue(ViewText(key));
    RefreshOptionWindow();
}

// Takes things down from the inside out: shields and observers first, then the rows, then the
// windows. The shields are made by the GUI without a parent window, so they are closed on their
// own.
CGameSetup::~CGameSetup() {
    CloseSavedGames();
    RemoveBookmarkShields();
    DropPanelShields();
    // The session holds a plain pointer to this screen and can outlive it.
    if (CSession* session = GetSession()) session->RemoveObserver(this);
    if (m_chatBuffer) m_chatBuffer->RemoveObserver(&m_chatGlue);
    // The windows the screen made go with it; their widgets' glues with them.
    if (m_optionWindow) m_optionWindow->Destroy();
    if (m_window) {
        DropPlayerRows();
        // The lists are emptied while the window still stands, because a row such as
        // CBookmarkEntry reaches for its own button when it is destroyed.
        if (CListboxWidget* list = m_window->GetListbox("chatlog")) list->DeleteAll();
        if (CFixedWindow* bookmarks = SubWindow("bookmarks"))
            if (CListboxWidget* list = bookmarks->GetListbox("bookmarks_list")) list->DeleteAll();
        m_window->Destroy();
    }
}

// --- what the screen reaches -------------------------------------------------------------------------------

CSession* CGameSetup::GetSession() const { return GetOwner() ? GetOwner()->GetSession() : nullptr; }

CKT7Application* CGameSetup::GetApplication() const { return GetOwner() ? &GetOwner()->GetApplication() : nullptr; }

CGui* CGameSetup::GetGui() const {
    CKT7Application* application = GetApplication();
    return application ? application->GetGui() : nullptr;
}

// Logs a window that is not there. The panel and date label code asks m_window directly instead,
// and so stays quiet when it runs again and again.
CFixedWindow* CGameSetup::SubWindow(const char* name) const {
    if (!m_window) return nullptr;
    CFixedWindow* window = m_window->GetSubWindow(name);
    if (!window) Missing(std::string("the window ") + name);
    return window;
}

void CGameSetup::Missing(const std::string& what) const {
    KT7_LOG(LOG_ERROR) << "The set-up screen has no " << what << ".\n";
}

// Without a session the command is destroyed unposted and the caller is not told, so callers must
// not count on its effect.
void CGameSetup::Post(std::unique_ptr<CCommand> command) const {
    if (CSession* session = GetSession()) session->PostCommand(std::move(command));
}

// Hosting and joining both count as multiplayer. Code that treats a joiner apart from the host
// compares with MULTIPLAYER_MODE_JOIN itself.
bool CGameSetup::IsMultiplayer() { return GetMultiplayerMode() != MULTIPLAYER_MODE_SINGLE; }

// A sound that is still playing is not started again, so quick clicks on the date buttons do not
// pile it up. A negative id plays nothing.
void CGameSetup::PlaySetupSound(const char* name) const {
    CSound* sound = GetSound();
    const int32_t id = FindSound(name, true);
    if (sound && id >= 0 && !sound->IsPlaying(id)) sound->PlaySound(id);
}

// --- the view ----------------------------------------------------------------------------------------------

void CGameSetup::Activate() {
    // The view is kept between visits, so what an earlier visit left behind is cleared before
    // anything is set up.
    m_startPosted = false;
    m_bookmarkName.clear();
    EnterMetaServerGame();
    if (CFixedWindow* multiplayer = m_window ? m_window->GetSubWindow("multiplayer") : nullptr)
        if (CKT7Application* application = GetApplication())
            SetBoxText(multiplayer, "checksum", application->GetVersion().GetText());
    UpdateDateLabels();
    CSession* session = GetSession();
    const int32_t machine = session ? session->GetMachineId() : -1;
    if (!IsMultiplayer()) {
        // A fresh record also drops the country and other fields of an earlier visit. Single
        // player uses a fixed name and connects its session here, while multiplayer takes the name
        // from the front end's game info.
        m_localPlayer = SPlayerInfo();
        m_localPlayer.name = kSinglePlayerName;
        m_localPlayer.machineId = machine;
        if (session) session->Connect(0);
    } else {
        m_localPlayer = SPlayerInfo();
        m_localPlayer.name = GetOwner() ? GetOwner()->GetGameInfo().playerName : std::string();
        m_localPlayer.machineId = machine;
    }
    if (GetMultiplayerMode() == MULTIPLAYER_MODE_JOIN) {
        // A joiner does not choose the start, so its date buttons are switched off. The other
        // modes set them back to normal explicitly, as an earlier visit as a joiner may have left
        // them disabled.
        SetDateButtonsState(CButton::STATE_DISABLED);
        OnConnected();
    } else {
        OnConnected();
        SetDateButtonsState(CButton::STATE_NORMAL);
    }
    if (CKT7Application* application = GetApplication())
        if (CMouse* mouse = application->GetMouse()) mouse->SetCursor(0);
}

void CGameSetup::SetDateButtonsState(int32_t state) {
    if (!m_window) return;
    if (CFixedWindow* dates = m_window->GetSubWindow("datewidget"))
        for (const char* name : kDateButtonNames)
            if (CButton* button = dates->GetButton(name)) button->SetState(state);
    // The saved game tab shares the date buttons' state, since loading a save is also a choice of
    // where the game starts.
    if (CButton* tab = m_window->GetButton("savedgame_tab")) tab->SetState(state);
}

void CGameSetup::Show() {
    // Paired with ShowRootWindow in Hide: the front end's root window gives way while this screen
    // is up.
    if (GetOwner()) GetOwner()->HideRootWindow();
    if (!m_window) return;
    m_window->Show();
    if (CListboxWidget* list = m_window->GetListbox("chatlog")) list->ScrollToEnd();
    // This can do more than switch tabs: if the state still comes from a save, it also posts a
    // reset to a new game.
    ShowNewGameTab();
    if (IsMultiplayer()) {
        ShowElement(m_window->GetSubWindow("singleplayer"), false);
        ShowElement(m_window->GetSubWindow("no_player"), false);
        // The lobby's keys go to its chat line.
        if (CEditBox* chat = m_window->GetEditBox("lobby_chat_edit"))
            if (CGui* gui = GetGui()) gui->SetFocus(chat);
    } else {
        ShowElement(m_window->GetSubWindow("multiplayer"), false);
        ShowElement(m_window->GetSubWindow("singleplayer"), false);
        // The notice that no country is chosen stands in for the country panel. The refresh
        // requested below swaps them in the next Update if the player already has a country.
        ShowElement(m_window->GetSubWindow("no_player"), true);
        ShowElement(m_window->GetListbox("chatlog"), false);
    }
    // The panel as the state holds it now (its shields were hidden with the
    // screen).
    m_panelRefresh = true;
}

void CGameSetup::Hide() {
    if (m_window) m_window->Hide();
    if (m_optionWindow) m_optionWindow->Hide();
    if (GetOwner()) GetOwner()->ShowRootWindow();
    // The shields are not part of the window, so hiding it leaves them on the screen unless they
    // are hidden one by one. They are kept, not destroyed, together with their country lists.
    for (CGuiButton* shield : m_bookmarkShields) shield->Hide();
    for (CGuiButton* shield : m_warShields) shield->Hide();
    for (CGuiButton* shield : m_allyShields) shield->Hide();
}

void CGameSetup::Reset() {
    m_bookmarkName.clear();
    if (m_window) {
        if (IsMultiplayer())
            if (CFixedWindow* multiplayer = m_window->GetSubWindow("multiplayer"))
                if (CListboxWidget* list = multiplayer->GetListbox("multiplayer_list")) {
                    DropPlayerRows();
                    list->Hide();
                }
        if (CListboxWidget* list = m_window->GetListbox("chatlog")) list->DeleteAll();
        SetBoxText(m_window, "scenario_description", std::string());
    }
    // Rebuilding the rows makes their state follow the current mode, which the main menu sets just
    // before it asks for the reset.
    FillBookmarks();
    if (m_window) {
        m_window->Hide();
        m_window->SetTag(kScreenContext);
    }
    // Moves the world directly instead of posting a command, so the state already stands at the
    // first date when the screen is entered.
    ResetToStartDate();
}

void CGameSetup::OnProvinceClicked(CProvince& province) {
    const CCountryTag owner = province.GetOwnerTag();
    // A province without an owner offers no country to play, so the click is ignored.
    if (!owner.IsValid()) return;
    const CCountryTag current = GetOwner() ? GetOwner()->GetPlayerTag() : CCountryTag();
    CSession* session = GetSession();
    // The command names the country wanted, the one this player holds now and the machine asking.
    // The -1 for an absent session never gets out, as Post drops the command in that case.
    Post(std::make_unique<CSetCountryControllerCommand>(owner, current, session ? session->GetMachineId() : -1));
    PlaySetupSound("country_select");
}

// --- start date and bookmarks ------------------------------------------------------------------------------

void CGameSetup::FillBookmarks() {
    CFixedWindow* bookmarks = SubWindow("bookmarks");
    CListboxWidget* list = bookmarks ? bookmarks->GetListbox("bookmarks_list") : nullptr;
    if (!list) {
        if (bookmarks) Missing("list bookmarks_list");
        return;
    }
    list->DeleteAll();
    CGui* gui = GetGui();
    for (const CBookmark& bookmark : GetBookmarks()) {
        // The rows are made with new and no pointer is kept here; they stay in the list until its
        // DeleteAll, which also runs at the start of each refill.
        auto* row = new CBookmarkEntry(gui, nullptr, "bookmark_entry", bookmark, *this);
        // A joiner can read the bookmarks but not pick one.
        if (GetMultiplayerMode() == MULTIPLAYER_MODE_JOIN) row->Disable();
        list->AddRow(row, true);
        row->Hide();
    }
    list->SetTag(kScreenContext);
}

// One glue serves the whole set of date buttons. The button's position in kDateButtonNames is the
// step handed to StepStartDate, so the order of those names matters.
void CGameSetup::OnDateButton(CButton& button) {
    CFixedWindow* dates = m_window ? m_window->GetSubWindow("datewidget") : nullptr;
    CKT7Date date = m_date;
    for (size_t i = 0; dates && i < kDateButtonNames.size(); ++i)
        if (dates->GetButton(kDateButtonNames[i]) == &button) {
            date = StepStartDate(m_date, i);
            break;
        }
    // Covers a button that was not found and a step that leads nowhere: no sound and no command.
    if (date == m_date) return;
    // The sound follows the direction asked for, before the limits apply. At the earliest date a
    // step further back still plays "time_back", and the date posted is then the earliest one
    // again.
    PlaySetupSound(date < m_date ? "time_back" : "time_forward");
    date = ClampStartDate(date, m_earliest, m_latest);
    // A date moved by hand no longer stands for a bookmark, so the bookmark is cleared first.
    // m_date is left alone here; Update takes it over once the command has changed the state.
    Post(std::make_unique<CClearBookmark>());
    Post(std::make_unique<CSetHistoryDate>(date));
}

void CGameSetup::UpdateDateLabels() {
    const int32_t year = m_date.GetYear();
    if (CFixedWindow* dates = m_window ? m_window->GetSubWindow("datewidget") : nullptr) {
        SetBoxText(dates, "year", std::to_string(year));
        // The day counts from zero, so a stored 0 is written as 1 and a stored 30 as 31.
        SetBoxText(dates, "daymonth",
                   std::to_string(m_date.GetDayOfMonth() + 1) + " " +
                       FormatText(m_date.GetMonthName(false), GetSettings().GetTextVariantKey()));
    }
    if (m_window)
        if (CTextLabel* label = m_window->GetTextLabel("year_label"))
            label->SetText(ViewText("WORLD_YEAR", {{"YEAR", std::to_string(year)}}));
    // The ratings, the ruler and the relations in the panel depend on the date too, so they are
    // read again.
    m_panelRefresh = true;
}

// To be called once the history has moved: country totals and map are derived from the world and
// would otherwise show the old date. It also puts the map back into the set-up screen's mode.
void CGameSetup::RefreshWorld() {
    RecountCountryTotals();
    if (GetOwner()) GetOwner()->RefreshMap();
    CMapRenderingOptions& options = GetSettings().GetMapRenderingOptions();
    options.SetRenderMask(kSetupMapMask);
    options.SetMapMode(kSetupMapMode);
}

void CGameSetup::ResetToStartDate() {
    m_bookmarkName.clear();
    m_date = m_earliest;
    if (CGameState* state = GetGameState()) {
        // The history runs from the state's present date to the target, so this has to come before
        // SetCurrentDate; the other way round the span would be empty.
        GetHistoryDatabase().Execute(state->GetCurrentDate(), m_date);
        state->SetCurrentDate(m_date);
    }
    // Called here directly, because m_date and the state's date now agree and Update would see no
    // change to react to.
    RefreshWorld();
}

void CGameSetup::SelectBookmark(const CBookmark& bookmark) {
    m_bookmarkName = bookmark.GetName();
    // Every machine runs this; the authority alone moves the date, so that
    // the history runs once and a joiner's command is not refused.
    CSession* session = GetSession();
    if (session && session->IsAuthority())
        Post(std::make_unique<CSetHistoryDate>(ClampStartDate(bookmark.GetDate(), m_earliest, m_latest)));
    // The description is written in single player only.
    if (!IsMultiplayer()) SetBoxText(m_window, "scenario_description", bookmark.GetDescription());
    // This also empties m_bookmarkCountries, so it must run before the new countries are stored in
    // the next line.
    RemoveBookmarkShields();
    m_bookmarkCountries = bookmark.GetCountries();
    CGui* gui = GetGui();
    if (!gui || m_bookmarkCountries.empty()) return;
    // These two types serve only as places to read a position from; no widget is made of them.
    if (!gui->GetType("shield_position") || !gui->GetType("shield_offset")) {
        Missing("GUI type shield_position or shield_offset");
        return;
    }
    const SGuiPoint position = gui->GetTemplatePosition("shield_position");
    const SGuiPoint offset = gui->GetTemplatePosition("shield_offset");
    int32_t width = 0;
    int32_t height = 0;
    if (CGraphics* graphics = GetGraphics()) graphics->GetScreenSize(width, height);
    const auto count = static_cast<int32_t>(m_bookmarkCountries.size());
    int32_t x = BookmarkShieldsX(position.x, width, offset.x, count);
    // The template's y counts from the bottom edge of the screen: with a height of 768, a y of
    // -100 puts the first shield at 668.
    int32_t y = position.y + height;
    for (const CCountryTag& tag : m_bookmarkCountries) {
        CGuiButton* shield = gui->GetType("shield") ? gui->CreateGuiButton("shield") : nullptr;
        if (!shield) {
            Missing("GUI type shield");
            // Stopping here leaves fewer shields than countries. The pairs made so far still match
            // by index, and the lookups stop at the shorter list.
            return;
        }
        shield->Show();
        shield->BringToFront();
        shield->SetPosition(PackGuiPosition({static_cast<int16_t>(x), static_cast<int16_t>(y)}));
        shield->SetValue(tag.GetIndex());
        shield->AddObserver(&m_shortcutGlue);
        shield->SetTag(kScreenContext);
        m_bookmarkShields.push_back(shield);
        // Each shield is one offset on from the last: starting at x 100 with an offset of 40,
        // three shields stand at 100, 140 and 180. The y moves in the same way.
        x += offset.x;
        y += offset.y;
    }
}

void CGameSetup::RemoveBookmarkShields() {
    // The shields are unhooked while they still exist, as CloseShields destroys them.
    for (CGuiButton* shield : m_bookmarkShields) shield->RemoveObserver(&m_shortcutGlue);
    CloseShields(m_bookmarkShields);
    m_bookmarkCountries.clear();
}

// Drops the name, the description and the shields but leaves the date as it is; whoever wants
// another date posts that separately.
void CGameSetup::ClearBookmark() {
    m_bookmarkName.clear();
    SetBoxText(m_window, "scenario_description", std::string());
    RemoveBookmarkShields();
}

void CGameSetup::ShowNewGameTab() {
    // A save on its way to the players stays the choice until it is there.
    if (!m_window || m_saveTransferInProgress) return;
    // Layer 2 marks the chosen tab and layer 1 the other one.
    if (CButton* tab = m_window->GetButton("savedgame_tab")) tab->SetLayer(1);
    if (CButton* tab = m_window->GetButton("newgame_tab")) tab->SetLayer(2);
    ShowElement(m_window->GetSubWindow("bookmarks"), true);
    ShowElement(m_window->GetSubWindow("datewidget"), true);
    ShowElement(m_window->GetSubWindow("save_games"), false);
    // Going back to this tab gives up a loaded save. The check keeps Show, which also comes
    // through here, from posting a reset for a game that is new already.
    if (const CGameState* state = GetGameState(); state && state->IsLoadedFromSave())
        Post(std::make_unique<CResetGame>(false));
}

// --- gameplay options --------------------------------------------------------------------------------------

void CGameSetup::OpenOptions() {
    // The choices are read from the state at each opening, so steps left over from a cancelled
    // visit are overwritten here.
    if (const CGameState* state = GetGameState())
        for (size_t i = 0; i < m_options.size(); ++i) m_options[i].SetIndex(state->GetGameplayOption(static_cast<int32_t>(i)));
    if (m_optionWindow) {
        m_optionWindow->Show();
        m_optionWindow->BringToTop();
    }
    RefreshOptionWindow();
}

void CGameSetup::RefreshOptionWindow() {
    if (!m_optionWindow) return;
    // The first option takes its name from the window's own text instead of the table. That name
    // then appears in the line written when the option changes.
    if (const CInstantTextBox* monarch = m_optionWindow->GetInstantTextBox("monarch"))
        m_options[0].SetName(monarch->GetText());
    const std::vector<SGameSetupOptionInfo>& table = GetGameSetupOptionTable();
    for (size_t i = 0; i < m_options.size() && i < table.size(); ++i)
        SetBoxText(m_optionWindow, table[i].box, m_options[i].GetValueText());
    // A joiner sees the values but cannot step them, since only the other modes post options.
    if (GetMultiplayerMode() == MULTIPLAYER_MODE_JOIN)
        for (const SGameSetupOptionInfo& info : table)
            for (const char* arrow : {info.prevArrow, info.nextArrow})
                if (CButton* button = m_optionWindow->GetButton(arrow)) button->Disable();
}

void CGameSetup::OnArrow(CButton& button) {
    if (!m_optionWindow) return;
    const std::vector<SGameSetupOptionInfo>& table = GetGameSetupOptionTable();
    for (size_t i = 0; i < table.size() && i < m_options.size(); ++i) {
        // A reversed option swaps its arrows: normally previous steps by -1 and next by +1, while
        // reversed previous steps by +1 and next by -1.
        const int32_t prevStep = table[i].reversed ? 1 : -1;
        if (m_optionWindow->GetButton(table[i].prevArrow) == &button) return StepOption(i, prevStep);
        if (m_optionWindow->GetButton(table[i].nextArrow) == &button) return StepOption(i, -prevStep);
    }
}

// Changes this screen's copy only. The game state learns of it when ApplyOptions posts the values.
void CGameSetup::StepOption(size_t option, int32_t step) {
    if (option >= m_options.size()) return;
    m_options[option].Step(step);
    RefreshOptionWindow();
    OnOptionChanged(option);
}

void CGameSetup::ApplyOptions() {
    if (m_optionWindow) m_optionWindow->Hide();
    std::vector<int32_t> values;
    // The values go out in index order, the same order in which OpenOptions reads them from the
    // state, so the array must not be rearranged on one side alone.
    for (const CGameSetupOption& option : m_options) values.push_back(option.GetIndex());
    // For a joiner the close button just closes the window.
    if (GetMultiplayerMode() != MULTIPLAYER_MODE_JOIN) Post(std::make_unique<CSetGamePlayOptions>(values));
}

// The stepped values stay in m_options for now; the next OpenOptions replaces them with those of
// the state.
void CGameSetup::CancelOptions() {
    if (m_optionWindow) m_optionWindow->Hide();
}

// --- the lobby and the chat log ----------------------------------------------------------------------------

void CGameSetup::OnConnected() {
    CSession* session = GetSession();
    if (session) {
        // From here on the session calls back into this screen, so each way out has to remove the
        // observer.
        session->AddObserver(this);
        m_localPlayer.machineId = session->GetMachineId();
    }
    // The last argument tells joining from leaving: OnBack posts the same command with false.
    Post(std::make_unique<CAddPlayer>(m_localPlayer.name, m_localPlayer.machineId, true));
    if (const CGameState* state = GetGameState())
        if (const SPlayerInfo* entry = state->FindPlayerEntry(m_localPlayer.machineId);
            entry && entry->name == m_localPlayer.name)
            m_localPlayer = *entry;
    JoinMetaServerGame();
    ShowStatusLine("CONNECTED");
    m_connected = 1;
    // A negative number means there is no machine yet. Cast to 16 bits, -1 would become the prefix
    // 65535, so it is skipped.
    if (m_localPlayer.machineId >= 0) SetIdPrefix(static_cast<uint16_t>(m_localPlayer.machineId));
    if (IsMultiplayer()) RememberPlayerAndHost();
}

// Writes straight into this machine's log without a command, so other players do not see the line.
void CGameSetup::ShowStatusLine(const std::string& key, const std::vector<std::pair<std::string, std::string>>& values) {
    AddChatMessage(CSystemChatMessage(ViewText(key, values)));
}

void CGameSetup::OnOptionChanged(size_t option) {
    if (option >= m_options.size()) return;
    // FROM is filled with the option's name, not with its previous value; TO is the value just
    // chosen.
    ShowStatusLine("OPTION_CHANGED", {{"FROM", m_options[option].GetName()}, {"TO", m_options[option].GetValueText()}});
}

void CGameSetup::AddChatMessage(const CChatMessage& message) {
    CListboxWidget* list = m_window ? m_window->GetListbox("chatlog") : nullptr;
    if (!list) return;
    CGui* gui = GetGui();
    if (!gui) return;
    // However many lines the message had, the log keeps its last rows only.
    AddChatLogRows(*gui, *list, "lobby_chat_text", message.GetText(),
                   m_chatBuffer ? m_chatBuffer->GetMessageLimit() : kChatLineLimit);
    // Lines can arrive before the window is up, as "CONNECTED" does during Activate. The row is
    // added all the same, but the list stays hidden until the screen is visible, and in single
    // player throughout.
    ShowElement(list, m_window->IsVisible() && IsMultiplayer());
    m_window->SetTag(kScreenContext);
}

void CGameSetup::OnChatEntered() {
    CEditBox* edit = m_window ? m_window->GetEditBox("lobby_chat_edit") : nullptr;
    if (!edit) return;
    const std::string text = edit->GetRawText();
    // A line of nothing but blanks is not sent and stays in the box. Blanks around real text are
    // kept, so " hi " goes out as typed.
    if (text.find_first_not_of(" \t\r\n") == std::string::npos) return;
    // The text is not added to the log here. It comes back through the chat buffer, whose observer
    // is AddChatMessage, and so appears once for the sender as well.
    Post(std::make_unique<CChatMessageCommand>(CStandardChatMessage(text, m_localPlayer.name), kSetupChatBufferId));
    edit->SetText("");
}

void CGameSetup::OnOwnShield() {
    if (IsMultiplayer()) return;
    const CCountry* country = FirstPlayerCountry();
    const CProvince* capital = country ? country->GetCapitalProvince() : nullptr;
    if (capital && GetOwner()) GetOwner()->CentreOnProvince(*capital);
}

void CGameSetup::StartGame() {
    // Only the host's start counts: another machine's seed and start would
    // be refused everywhere (the meta server answers the host's launch).
    if (CSession* session = GetSession(); session && !session->IsAuthority()) return;
    // The clock's seconds, their low 32 bits; the program's seed when it
    // sets one (a script's run, a test's).
    int32_t seed = static_cast<int32_t>(
        static_cast<uint32_t>(static_cast<uint64_t>(static_cast<int64_t>(std::trunc(GetSystem()->GetTime())))));
    if (CKT7Application* application = GetApplication()) {
        const SFrontEndHooks& hooks = application->GetFrontEndHooks();
        // An unset hook leaves the clock's seed in place.
        if (hooks.seed) seed = hooks.seed();
        // The opponents' own generator and the events' choices from the
        // seed too, so two games of one seed play alike.
        if (CGameState* state = application->GetGameState()) state->SeedAIRandom(seed);
        SeedEventChoiceRandom(seed);
    }
    // The seed is posted ahead of the start, so that it is in place when the start is carried out.
    Post(std::make_unique<CSetRandomSeed>(seed, 0));
    Post(std::make_unique<CStartGame>());
    m_startPosted = true;
}

void CGameSetup::RevertToSavedGame(bool clear) { OnResetGame(clear); }

// --- play and launch ---------------------------------------------------------------------------------------

void CGameSetup::OnPlay() {
    // When the meta server takes over the launch, no start is posted from here and the screen goes
    // on observing the session.
    if (LaunchThroughMetaServer()) return;
    StartGame();
    // Launch removes the observer as well, for machines that get there without pressing play, such
    // as a joiner's.
    if (CSession* session = GetSession()) session->RemoveObserver(this);
}

// Update uses this one answer both for the play button and for the launch itself, so a game
// reported as started still waits while it says no.
bool CGameSetup::CanStart() const {
    const CGameState* state = GetGameState();
    return state && CanStartGame(*state, IsMultiplayer(), m_saveTransferInProgress);
}

void CGameSetup::KeepAddresses() {
    // The in-game lobby takes each returning player only from the address
    // the player plays from here.
    CFrontEnd* owner = GetOwner();
    CSession* session = GetSession();
    const CGameState* state = GetGameState();
    // Only the host of a multiplayer game keeps the addresses; in other cases the record stays
    // untouched.
    if (!owner || !session || !state || !IsMultiplayer() || !session->IsAuthority()) return;
    // Works on a copy, which is written back only when KeepPlayerAddresses returns true, so most
    // frames need not touch the front end's record.
    SLaunchRecord record = owner->GetGameInfo();
    if (KeepPlayerAddresses(record, *state, *session)) owner->SetGameInfo(record);
}

void CGameSetup::Update() {
    UpdateMetaServerGame();
    KeepAddresses();
    // This is where a posted date takes effect on the screen, whichever machine asked for it.
    // m_date is set first because the labels are written from it.
    if (const CGameState* state = GetGameState(); state && !(state->GetCurrentDate() == m_date)) {
        m_date = state->GetCurrentDate();
        UpdateDateLabels();
        RefreshWorld();
    }
    // Runs after the date check, whose label update requests a panel refresh, so a new date and
    // its panel appear in the same frame.
    UpdateSelectedCountryPanel();
    UpdateSaveTransfer();
    CSession* session = GetSession();
    const bool canStart = CanStart();
    if (m_window) {
        if (CButton* play = m_window->GetButton("play_button")) {
            // Being ready is not enough: a joiner is not the authority, so its play button stays
            // off.
            if (canStart && session && session->IsAuthority())
                play->Enable();
            else
                play->Disable();
        }
        if (CButton* options = m_window->GetButton("option_button")) {
            const CGameState* state = GetGameState();
            // A loaded game brings its own options, so they cannot be opened for it.
            if (state && state->IsLoadedFromSave())
                options->Disable();
            else
                options->Enable();
        }
    }
    // The start is awaited here and not in OnPlay, so host and joiners take the same way into the
    // game.
    if (GetOwner() && GetOwner()->IsGameStarted() && canStart) Launch();
}

void CGameSetup::Launch() {
    CFrontEnd* owner = GetOwner();
    if (CSession* session = GetSession()) {
        // One last time while the session is still connected, as the players' addresses are read
        // from it.
        KeepAddresses();
        session->RemoveObserver(this);
        session->Disconnect(3000);
    }
    if (!IsMultiplayer() && owner) {
        // Single player goes into the game with a new local session in place of the one just
        // disconnected. The front end takes the pointer, and the screen keeps none.
        owner->MakeSessionCurrent(new CSession("Launch", SESSION_MODE_LOCAL, nullptr, CVersion(""), "NoAdress"));
    }
    if (m_window)
        if (CButton* play = m_window->GetButton("play_button")) play->Disable();
    if (owner) owner->RequestLaunch();
}

void CGameSetup::ReturnToInitialSession() {
    CFrontEnd* owner = GetOwner();
    CSession* session = GetSession();
    // The session's name tells whether the initial one is already current; if so, nothing is
    // disconnected or replaced. With no session at all, one is still made.
    if (!owner || (session && session->GetName() == CKT7Application::kInitialSessionName)) return;
    if (session) session->Disconnect(3000);
    owner->MakeSessionCurrent(
        new CSession(CKT7Application::kInitialSessionName, SESSION_MODE_LOCAL, nullptr, CVersion(""), "NoAdress"));
}

void CGameSetup::OnBack() {
    CSession* session = GetSession();
    LeaveMetaServerGame();
    Post(std::make_unique<CAddPlayer>(m_localPlayer.name, m_localPlayer.machineId, false));
    // Name and machine survive into the fresh record; the country and the other fields of the
    // player who left do not.
    const SPlayerInfo left = m_localPlayer;
    m_localPlayer = SPlayerInfo();
    m_localPlayer.name = left.name;
    m_localPlayer.machineId = left.machineId;
    if (session) {
        // Gives the session one more turn by hand, so that the leave posted above is dealt with
        // before the connection is closed.
        session->Update();
        session->RemoveObserver(this);
        session->Disconnect(3000);
    }
    // After this the current session may be another one, so the local pointer taken at the top is
    // not used any more.
    if (IsMultiplayer()) ReturnToInitialSession();
    if (CKT7Application* application = GetApplication()) application->NewGame(true);
    m_connected = 0;
    // Has to be read before the pointer is cleared in the next line: it decides whether the player
    // returns to the meta server or to the main menu.
    const bool throughMetaServer = m_metaSession != nullptr;
    m_metaSession = nullptr;
    if (GetOwner()) GetOwner()->ShowView(throughMetaServer ? CFrontEnd::VIEW_META_SERVER : CFrontEnd::VIEW_MAIN_MENU);
}

// --- the selected country's panel --------------------------------------------------------------------------

const CCountry* CGameSetup::FirstPlayerCountry() const {
    const CGameState* state = GetGameState();
    if (!state || state->GetPlayers().empty()) return nullptr;
    // Only the first player in the list counts. A player who has not chosen a country yet has an
    // invalid tag, and the result is null.
    const CCountryTag& tag = state->GetPlayers().front().tag;
    return tag.IsValid() ? GetCountry(tag) : nullptr;
}

void CGameSetup::DropPanelShields() {
    CloseShields(m_warShields);
    CloseShields(m_allyShields);
}

void CGameSetup::UpdateSelectedCountryPanel() {
    CGameState* state = GetGameState();
    if (!m_panelRefresh) {
        // The players-changed flag is read (and cleared) only in a frame the
        // screen's own flag did not already call for a refresh.
        if (!state || !state->HavePlayersChanged()) return;
        state->ClearPlayersChanged();
    }
    // Cleared before the window check, so a request is used up even when there is nothing to draw
    // on.
    m_panelRefresh = false;
    ++m_panelRefreshes;
    if (!m_window) return;
    if (IsMultiplayer()) {
        ShowElement(m_window->GetSubWindow("singleplayer"), false);
        ShowElement(m_window->GetSubWindow("no_player"), false);
    } else {
        ShowElement(m_window->GetSubWindow("multiplayer"), false);
        ShowElement(m_window->GetEditBox("lobby_chat_edit"), false);
        // Starts from the state without a country. With an empty player list the notice stays;
        // otherwise FillPanel decides, and with several players the last one is what the panel
        // shows.
        ShowElement(m_window->GetSubWindow("no_player"), true);
        ShowElement(m_window->GetSubWindow("singleplayer"), false);
        if (state)
            for (const SPlayerInfo& player : state->GetPlayers()) FillPanel(player.tag);
    }
    m_window->SetTag(kScreenContext);
}

void CGameSetup::FillPanel(const CCountryTag& tag) {
    // Expects m_window to be set, which the caller has checked. Either sub-window may be null,
    // since the helpers accept that.
    CFixedWindow* panel = m_window->GetSubWindow("singleplayer");
    CFixedWindow* notice = m_window->GetSubWindow("no_player");
    const CCountry* country = tag.IsValid() ? GetCountry(tag) : nullptr;
    if (!country) {
        ShowElement(panel, false);
        ShowElement(notice, true);
        // Without a country the fields are blanked and the icons go to neutral frames, so nothing
        // of the country shown before is left when the panel returns.
        for (const char* name : {"selected_nation_label", "selected_fog", "selected_ruler", "selected_nation_status_label"})
            SetBoxText(panel, name, std::string());
        for (const char* name : {"military_value", "economy_value", "diplomacy_value", "religion_icon"})
            SetFrame(panel, name, 1);
        SetFrame(panel, "difficultybar", 50);
        DropPanelShields();
        return;
    }
    if (panel)
        if (CButton* shield = panel->GetButton("player_shield")) shield->SetValue(tag.GetIndex());
    SetBoxText(panel, "selected_nation_label", tag.GetName());
    SetBoxText(panel, "selected_fog", country->GetGovernment() ? country->GetGovernmentTitle() : std::string());
    SetFrame(panel, "military_value", country->GetMilitaryRating());
    SetFrame(panel, "economy_value", country->GetEconomicRating());
    SetFrame(panel, "diplomacy_value", country->GetDiplomaticRating());
    SetFrame(panel, "difficultybar", DifficultyFrame(country->GetDifficultyRating()));
    SetFrame(panel, "religion_icon", country->GetReligion() ? country->GetReligion()->GetIndex() : 1);
    m_warCountries.clear();
    m_allyCountries.clear();
    // The shields of the last country go before new ones are made; otherwise each refresh would
    // add another row on top.
    DropPanelShields();
    const SPanelRelations relations = ScanPanelRelations(*country);
    CCountryTag lord;
    const char* statusKey = PanelStatusKey(relations, lord);
    // PanelStatusKey fills in the lord only for a status that names one, and only then does the
    // text get a LORD value.
    SetBoxText(panel, "selected_nation_status_label",
               lord.IsValid() ? ViewText(statusKey, {{"LORD", lord.GetName()}}) : ViewText(statusKey));
    // In a relation with a senior partner, the ruler shown is the senior's. If that country cannot
    // be found, the panel falls back to the country's own ruler.
    const CCountry* ruling = relations.senior.IsValid() ? GetCountry(relations.senior) : country;
    if (!ruling) ruling = country;
    const CMonarch* monarch = ruling->GetMonarch();
    const std::string title = ruling->GetGovernment() ? ruling->GetRulerTitle(GetCurrentGameDate()) : std::string();
    SetBoxText(panel, "selected_ruler", RulerText(title, monarch ? monarch->GetName() : std::string()));
    // The tooltips read these lists, so they must hold the countries in the same order as the
    // shields made from them below.
    m_warCountries = relations.wars;
    m_allyCountries = relations.allies;
    FillShieldRow(m_warCountries, "warshield_position", m_warShields);
    FillShieldRow(m_allyCountries, "alliesshield_position", m_allyShields);
    SetBoxText(panel, "wars_label", ViewText(m_warCountries.empty() ? "ATPEACE" : "ATWAR"));
    SetBoxText(panel, "allies_label", ViewText(m_allyCountries.empty() ? "NOALLIES" : "ALLIES"));
    ShowElement(panel, true);
    ShowElement(notice, false);
}

void CGameSetup::FillShieldRow(const std::vector<CCountryTag>& countries, const char* positionType,
                               std::vector<CGuiButton*>& shields) {
    CGui* gui = GetGui();
    // With no countries there is nothing to space out, so the count passed on below is at least 1.
    if (!gui || countries.empty()) return;
    if (!gui->GetType(positionType) || !gui->GetType("warshield_offset")) {
        Missing(std::string("GUI type ") + positionType + " or warshield_offset");
        return;
    }
    const SGuiPoint position = gui->GetTemplatePosition(positionType);
    const auto count = static_cast<int32_t>(countries.size());
    // The gap depends on the number of shields as well as on the template, so the row is laid out
    // as a whole before the first one is placed.
    const int32_t spacing = ShieldRowSpacing(gui->GetTemplatePosition("warshield_offset").x, count);
    int32_t width = 0;
    int32_t height = 0;
    if (CGraphics* graphics = GetGraphics()) graphics->GetScreenSize(width, height);
    int32_t x = PanelShieldsX(position.x, width, spacing, count);
    for (const CCountryTag& tag : countries) {
        CGuiButton* shield = gui->GetType("war_shield") ? gui->CreateGuiButton("war_shield") : nullptr;
        if (!shield) {
            Missing("GUI type war_shield");
            return;
        }
        shield->Show();
        shield->SetValue(tag.GetIndex());
        // Unlike the bookmark shields, the template's y is used as it stands, without the screen
        // height, and the row does not step down.
        shield->SetPosition(PackGuiPosition({static_cast<int16_t>(x), position.y}));
        shields.push_back(shield);
        shield->SetTag(kScreenContext);
        x += spacing;
    }
}

void CGameSetup::OnShortcutShield(CButton& button) {
    for (size_t i = 0; i < m_bookmarkShields.size() && i < m_bookmarkCountries.size(); ++i) {
        // The button is found by address, and its index gives the country.
        if (m_bookmarkShields[i] != &button) continue;
        const CCountryTag& tag = m_bookmarkCountries[i];
        if (!tag.IsValid()) {
            KT7_LOG(LOG_ERROR) << "Atempted to select an invalid tag using a shortcut.\n";
            return;
        }
        CSession* session = GetSession();
        const CCountryTag current = GetOwner() ? GetOwner()->GetPlayerTag() : CCountryTag();
        // The same request as a click on one of the country's provinces. The view then moves to
        // the capital; without a country or capital the choice is still posted.
        Post(std::make_unique<CSetCountryControllerCommand>(tag, current, session ? session->GetMachineId() : -1));
        if (const CCountry* country = GetCountry(tag))
            if (const CProvince* capital = country->GetCapitalProvince(); capital && GetOwner())
                GetOwner()->CentreOnProvince(*capital);
        return;
    }
}

// --- tooltips ----------------------------------------------------------------------------------------------

void CGameSetup::GetWidgetTooltip(STooltipData& record, CGuiObject* widget) {
    // The record is reset first, so text from the previous widget cannot linger when this one has
    // none.
    record = STooltipData();
    record.header = WidgetTooltipText(widget);
}

std::string CGameSetup::WidgetTooltipText(CGuiObject* widget) const {
    if (!widget) return std::string();
    const std::string& name = widget->GetName();
    // Gives the country at the shield's index, or an invalid tag when the widget is not in the
    // list, which lets the callers try another list.
    const auto findIn = [widget](const std::vector<CGuiButton*>& shields, const std::vector<CCountryTag>& tags) {
        for (size_t i = 0; i < shields.size() && i < tags.size(); ++i)
            if (shields[i] == widget) return tags[i];
        return CCountryTag();
    };
    if (name == "war_shield") {
        CCountryTag tag = findIn(m_warShields, m_warCountries);
        // War and ally shields are made from the same GUI type and share its name, so the name
        // cannot tell them apart and both lists are searched.
        if (!tag.IsValid()) tag = findIn(m_allyShields, m_allyCountries);
        return tag.IsValid() ? tag.GetName() : std::string();
    }
    if (name == "play_button") {
        const CGameState* state = GetGameState();
        return state ? PlayButtonTooltip(*state, IsMultiplayer()) : std::string();
    }
    if (name == "shield") {
        const CCountryTag tag = findIn(m_bookmarkShields, m_bookmarkCountries);
        return tag.IsValid() ? ViewText("SHORTCUT_SHIELD", {{"TAG", tag.GetName()}}) : std::string();
    }
    if (name == "button_kick") return ViewText("TIP_KICK");
    if (name == "button_ban") return ViewText("TIP_BAN");
    // The widgets handled above need no chosen country. Those below describe it, so without one
    // they have no tooltip.
    const CCountry* country = FirstPlayerCountry();
    if (!country) return std::string();
    if (name == "religion_icon") return country->GetReligion() ? country->GetReligion()->GetDisplayName() : std::string();
    if (name == "selected_ruler") {
        const CMonarch* monarch = country->GetMonarch();
        if (!monarch) return std::string();
        return ViewText("COURT_ADM", {{"VALUE", std::to_string(monarch->GetADM())}}) + " " +
               ViewText("COURT_DIP", {{"VALUE", std::to_string(monarch->GetDIP())}}) + " " +
               ViewText("COURT_MIL", {{"VALUE", std::to_string(monarch->GetMIL())}});
    }
    if (name == "selected_fog") {
        const CGovernment* government = country->GetGovernment();
        if (!government) return std::string();
        std::string text = "\xA7Y" + government->GetDisplayName() + "\xA7W\n";
        // A duration of zero means no election line. Otherwise the next one is the last election
        // plus the duration: 1750 with a duration of 4 gives 1754.
        if (government->GetDuration() > 0) {
            CKT7Date next = country->GetLastElection();
            next.AddYears(government->GetDuration());
            text += ViewText("NEXT_ELECTION") + ": \xA7Y" + next.ToDisplayString() + "\xA7W\n";
        }
        return text + government->GetTooltip(*country);
    }
    return std::string();
}
