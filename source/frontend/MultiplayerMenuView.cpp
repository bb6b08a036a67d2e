/*
 * Runs the multiplayer menu: hosting a game, joining one from a scanned list or by typed address,
 * and the window that logs a connection attempt. Hosting, joining and scanning each replace the
 * front end's current session through MakeCurrent, which first stops observing the old one. A join
 * stores its launch record with SetGameInfo and then calls Connect, which reads that record back;
 * OnSessionEvent finishes the join once the session reports that it is running. An attempt that
 * fails inside Connect falls back through ResetSession to an idle local session. While a scan
 * runs, Update keeps the games list in step with the session's findings.
 */
#include "frontend/MultiplayerMenuView.h"

#include <algorithm>

#include "country/CountrySession.h"
#include "countryview/ViewText.h"
#include "frontend/FrontEnd.h"
#include "frontend/MultiplayerMode.h"
#include "game/GameState.h"
#include "game/KT7Application.h"
#include "game/KT7Gui.h"
#include "gui/Button.h"
#include "gui/CheckBox.h"
#include "gui/EditBox.h"
#include "gui/FixedWindow.h"
#include "gui/Gui.h"
#include "gui/InstantTextBox.h"
#include "gui/ScrollingListbox.h"
#include "rules/Settings.h"
#include "session/NetworkEndpoint.h"
#include "system/Input.h"
#include "system/Log.h"
#include "system/Sound.h"

namespace {

constexpr const char* kConnectingSound = "connecting";
constexpr int32_t kNormalCursor = 0;

CButton* ButtonOf(CFixedWindow* window, const char* name) { return window ? window->GetButton(name) : nullptr; }

void ShowMenuWindow(CFixedWindow* window, bool shown) {
    if (!window) return;
    if (shown)
        window->Show();
    else
        window->Hide();
}

void SetMenuCaption(CButton* button, const std::string& text) {
    if (button) button->SetCaption(text, nullptr);
}

}  // namespace

// --- a found game's row ------------------------------------------------------------------------------------

CGameNameMember::CGameNameMember(CGui* gui, C2dObject* parent, const CSessionConfiguration& game)
    : CStandardlistboxItem(gui, parent, "local_game_entry"),
      m_checkedGlue(this),
      m_uncheckedGlue(this),
      m_configuration(game) {
    // Checking the box selects the row and unchecking deselects it, which is what OnJoin and the
    // join button's state depend on. Each glue carries one of the two callbacks, so the box gets
    // two observers.
    m_checkedGlue.SetOnChecked(&CGameNameMember::OnChecked);
    m_uncheckedGlue.SetOnUnchecked(&CGameNameMember::OnUnchecked);
    if (CCheckBox* box = GetCheckBox()) {
        box->SetText(game.GetGameName(), nullptr);
        box->AddObserver(&m_checkedGlue);
        box->AddObserver(&m_uncheckedGlue);
    }
}

// Both glues are members of this row, so they are taken off the box before they are destroyed.
CGameNameMember::~CGameNameMember() {
    if (CCheckBox* box = GetCheckBox()) {
        box->RemoveObserver(&m_checkedGlue);
        box->RemoveObserver(&m_uncheckedGlue);
    }
}

CCheckBox* CGameNameMember::GetCheckBox() const { return GetWindow() ? GetWindow()->GetCheckBox("game") : nullptr; }

void CGameNameMember::OnChecked() { Select(); }

void CGameNameMember::OnUnchecked() { Deselect(); }

// --- building and leaving ----------------------------------------------------------------------------------

CMultiplayerMenuView::CMultiplayerMenuView(CFrontEnd* owner, CFixedWindow* menu, CFixedWindow* connect)
    : CFrontEndView(owner),
      m_hostOkGlue(this, &CMultiplayerMenuView::OnHostOk),
      m_namingBackGlue(this, &CMultiplayerMenuView::OnNamingBack),
      m_hostGlue(this, &CMultiplayerMenuView::OnHost),
      m_joinGlue(this, &CMultiplayerMenuView::OnJoin),
      m_backGlue(this, &CMultiplayerMenuView::OnBack),
      m_connectBackGlue(this, &CMultiplayerMenuView::OnConnectBack),
      m_scanGlue(this, &CMultiplayerMenuView::OnScan),
      m_joinDirectGlue(this, &CMultiplayerMenuView::OnJoinDirect),
      m_joinOkGlue(this, &CMultiplayerMenuView::OnJoinOk),
      m_metaServerGlue(this, &CMultiplayerMenuView::OnMetaServer),
      m_menu(menu),
      m_connect(connect) {
    // Each glue attached here has its counterpart in the destructor, under the same window and
    // button name. A button added to this list needs a ForgetButton there too.
    ObserveButton(m_menu, "host", &m_hostGlue);
    ObserveButton(m_menu, "join", &m_joinGlue);
    ObserveButton(m_menu, "back", &m_backGlue);
    ObserveButton(m_menu, "metaserver", &m_metaServerGlue);
    ObserveButton(m_menu, "scan", &m_scanGlue);
    ObserveButton(m_menu, "join_direct", &m_joinDirectGlue);
    ObserveButton(m_connect, "back", &m_connectBackGlue);
    SetMenuCaption(ButtonOf(m_menu, "scan"), ViewText("SCAN"));
    if (CFrontEnd* front = GetOwner()) {
        // The menu and connect windows are handed in, but the naming window is created by this
        // view, which therefore also destroys it. The type is checked first, and later uses of
        // m_naming test it for null.
        CGui* gui = front->GetApplication().GetGui();
        if (gui && gui->GetType("naming_window"))
            m_naming = gui->CreateWindow("naming_window", &front->GetScene());
        else
            KT7_LOG(LOG_ERROR) << "The multiplayer menu has no window naming_window.\n";
    }
    // The OK button starts out bound to hosting. BindNamingOk moves it between hosting and
    // joining, and the button is called ok_host_button in both cases.
    ObserveButton(m_naming, "ok_host_button", &m_hostOkGlue);
    ObserveButton(m_naming, "back_button", &m_namingBackGlue);
    ShowMenuWindow(m_naming, false);
}

CMultiplayerMenuView::~CMultiplayerMenuView() {
    // The session can outlive this view, so it must not keep the view as an observer. m_observing
    // is true only from a join attempt in Connect until the session runs, is reset or is replaced.
    if (m_observing)
        if (CSession* session = GetSession()) session->RemoveObserver(this);
    ForgetButton(m_menu, "host", &m_hostGlue);
    ForgetButton(m_menu, "join", &m_joinGlue);
    ForgetButton(m_menu, "back", &m_backGlue);
    ForgetButton(m_menu, "metaserver", &m_metaServerGlue);
    ForgetButton(m_menu, "scan", &m_scanGlue);
    ForgetButton(m_menu, "join_direct", &m_joinDirectGlue);
    ForgetButton(m_connect, "back", &m_connectBackGlue);
    if (m_naming) {
        ForgetButton(m_naming, "ok_host_button", &m_hostOkGlue);
        // Either glue may be on the OK button, depending on whether hosting or direct joining was
        // opened last, so both are removed before the window is destroyed.
        ForgetButton(m_naming, "ok_host_button", &m_joinOkGlue);
        ForgetButton(m_naming, "back_button", &m_namingBackGlue);
        m_naming->Destroy();
        m_naming = nullptr;
    }
    // The rows of both lists were made by this view, while the lists sit in windows it was only
    // given, so the rows are cleared here.
    if (CListboxWidget* games = GetGamesList()) games->DeleteAll();
    if (m_connect)
        if (CListboxWidget* log = m_connect->GetListbox("info_list")) log->DeleteAll();
    m_foundGames.clear();
}

// A null window is skipped silently, but a window that lacks the button is logged, so a wrong name
// in the interface data shows up without stopping the menu.
void CMultiplayerMenuView::ObserveButton(CFixedWindow* window, const char* name, CButtonObserver* glue) {
    if (!window) return;
    if (CButton* button = window->GetButton(name))
        button->AddObserver(glue);
    else
        KT7_LOG(LOG_ERROR) << "The multiplayer menu has no button " << name << ".\n";
}

void CMultiplayerMenuView::ForgetButton(CFixedWindow* window, const char* name, CButtonObserver* glue) {
    if (CButton* button = ButtonOf(window, name)) button->RemoveObserver(glue);
}

// --- what the menu reaches ---------------------------------------------------------------------------------

CSession* CMultiplayerMenuView::GetSession() const { return GetOwner() ? GetOwner()->GetSession() : nullptr; }

// Takes over the session passed in: it goes on to the front end, or is deleted when there is no
// front end to hold it. Callers that use the pointer afterwards must therefore have checked the
// owner first. Null leaves the front end without a current session.
void CMultiplayerMenuView::MakeCurrent(CSession* session) {
    CFrontEnd* owner = GetOwner();
    if (!owner) {
        delete session;
        return;
    }
    // The observer is removed while the old session is still the current one, because GetSession
    // could no longer reach it after the switch.
    if (m_observing) {
        if (CSession* old = GetSession()) old->RemoveObserver(this);
        m_observing = false;
    }
    owner->MakeSessionCurrent(session);
}

// Clears the current session before constructing the idle one. The idle session's name matters, as
// ResetSession compares against it to see that there is nothing to tear down.
void CMultiplayerMenuView::MakeIdleSession() {
    MakeCurrent(nullptr);
    MakeCurrent(new CSession(CKT7Application::kInitialSessionName, SESSION_MODE_LOCAL, nullptr, CVersion(""), "NoAdress"));
}

std::string CMultiplayerMenuView::GetPlayerName() const {
    const CEditBox* edit = m_menu ? m_menu->GetEditBox("playername") : nullptr;
    return edit ? edit->GetRawText() : std::string();
}

CListboxWidget* CMultiplayerMenuView::GetGamesList() const { return m_menu ? m_menu->GetListbox("games") : nullptr; }

void CMultiplayerMenuView::AppendLog(const std::string& key) {
    CListboxWidget* log = m_connect ? m_connect->GetListbox("info_list") : nullptr;
    if (!log) return;
    CGui* gui = GetOwner() ? GetOwner()->GetApplication().GetGui() : nullptr;
    // The row is built without a parent and then handed to the list. If it has no text box, the
    // row is still added, just without the message.
    auto* row = new CStandardlistboxItem(gui, nullptr, "connection_log_text");
    if (CInstantTextBox* text = row->GetWindow() ? row->GetWindow()->GetInstantTextBox("text") : nullptr)
        text->SetText(ViewText(key));
    log->AddRow(row, true);
}

std::vector<std::string> CMultiplayerMenuView::GetLogTexts() const {
    std::vector<std::string> texts;
    const CListboxWidget* log = m_connect ? m_connect->GetListbox("info_list") : nullptr;
    if (!log) return texts;
    for (const CStandardlistboxItem* row : log->GetRows()) {
        const CInstantTextBox* text = row->GetWindow() ? row->GetWindow()->GetInstantTextBox("text") : nullptr;
        // A row without a text box yields an empty string, so the result has one entry per row in
        // the list's order.
        texts.push_back(text ? text->GetText() : std::string());
    }
    return texts;
}

void CMultiplayerMenuView::SetNormalCursor() const {
    if (GetOwner())
        if (CMouse* mouse = GetOwner()->GetApplication().GetMouse()) mouse->SetCursor(kNormalCursor);
}

// --- the configurations ------------------------------------------------------------------------------------

CSessionConfiguration CMultiplayerMenuView::MakeHostConfiguration(const std::string& gameName, const CVersion& version) {
    // A hosted game has the type kSetupSessionType, which is also the type OnScan asks discovery
    // for and the one Connect demands before it tries to join.
    return CSessionConfiguration(kSessionName, "localhost", GetNetworkSettings().sessionPort, gameName, 0,
                                 kSetupSessionType, SESSION_MODE_HOST, 1, version);
}

CSessionConfiguration CMultiplayerMenuView::MakeJoinConfiguration(const std::string& address) {
    // The typed address is passed twice, the second time in the place where a host configuration
    // has its game name, since only the address is known here.
    return CSessionConfiguration(kSessionName, address, GetNetworkSettings().sessionPort, address, 0, kJoinSessionType,
                                 SESSION_MODE_CLIENT, 1, CVersion(""));
}

CSessionConfiguration CMultiplayerMenuView::MakeScanConfiguration(const CVersion& version) {
    // No host is known while scanning, so the address is a single blank and kScanGameName takes
    // the game name's place.
    return CSessionConfiguration(kSessionName, " ", GetNetworkSettings().sessionPort, kScanGameName, 0, kJoinSessionType,
                                 SESSION_MODE_CLIENT, 1, version);
}

// Strips newlines, tabs and spaces from both ends and keeps those inside. For " host\n" the first
// kept index is 1 and the last is 4, so substr takes 4 - 1 + 1 = 4 characters. Text made only of
// blanks returns early as empty, so the second search always finds a character.
std::string CMultiplayerMenuView::TrimAddress(const std::string& text) {
    static constexpr const char* kBlanks = "\n\t ";
    const size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string::npos) return std::string();
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

// --- the view ----------------------------------------------------------------------------------------------

void CMultiplayerMenuView::Show() {
    ShowMenuWindow(m_menu, true);
    ShowMenuWindow(m_connect, false);
    const std::string& last = GetSettings().GetLastPlayer();
    CEditBox* name = m_menu ? m_menu->GetEditBox("playername") : nullptr;
    // With no last player stored, the edit box keeps the text it already has.
    if (name && !last.empty()) name->SetText(last);
    // The keys go to the player's name until host or join asks for more.
    if (name && GetOwner())
        if (CGui* gui = GetOwner()->GetApplication().GetGui()) gui->SetFocus(name);
    CKT7Application* application = GetOwner() ? &GetOwner()->GetApplication() : nullptr;
    // Back from the meta server's screen with a game to join.
    if (application && application->GetMetaServerSession()) Connect();
}

void CMultiplayerMenuView::Hide() {
    ShowMenuWindow(m_menu, false);
    ShowMenuWindow(m_connect, false);
}

// Merges the discovered games into the list instead of rebuilding it, so a game that is still
// there keeps its row and with it the player's selection.
void CMultiplayerMenuView::Update() {
    CSession* session = GetSession();
    CListboxWidget* games = GetGamesList();
    if (session && session->IsDiscovering() && games) {
        // m_foundGames is a working copy that shrinks as rows claim their games. With rows A and B
        // and discovered games B and C, A finds no match and goes into gone, B is erased from the
        // copy, and the remaining C gets a new row.
        m_foundGames = session->GetDiscoveredGames();
        std::vector<CStandardlistboxItem*> gone;
        for (CStandardlistboxItem* row : games->GetRows()) {
            const auto* member = dynamic_cast<const CGameNameMember*>(row);
            // Rows are matched by their whole configuration, so a game whose configuration no
            // longer compares equal loses its old row and gets a new one. A row of another type
            // counts as gone.
            const auto kept = member ? std::find(m_foundGames.begin(), m_foundGames.end(), member->GetConfiguration())
                                     : m_foundGames.end();
            if (kept != m_foundGames.end())
                m_foundGames.erase(kept);
            else
                gone.push_back(row);
        }
        // Rows are gathered first and removed afterwards, so the list is not altered while its
        // rows are being walked. RemoveRow only detaches the row here; the delete frees it.
        for (CStandardlistboxItem* row : gone) {
            games->RemoveRow(row, false);
            delete row;
        }
        CGui* gui = GetOwner() ? GetOwner()->GetApplication().GetGui() : nullptr;
        for (const CSessionConfiguration& game : m_foundGames) games->AddRow(new CGameNameMember(gui, nullptr, game), false);
        m_foundGames.clear();
        games->Layout();
    }
    // Done on every update, scanning or not, so the join button follows the selection. Without a
    // games list it stays disabled.
    if (CButton* join = ButtonOf(m_menu, "join")) {
        if (games && !games->GetSelected().empty())
            join->Enable();
        else
            join->Disable();
    }
}

// --- host and join -----------------------------------------------------------------------------------------

void CMultiplayerMenuView::BindNamingOk(CButtonObserver* glue, const std::string& captionKey) {
    CButton* ok = ButtonOf(m_naming, "ok_host_button");
    if (!ok) return;
    // Both glues are removed before one is added, whichever was bound before. Otherwise one click
    // could run both OnHostOk and OnJoinOk, or the same handler twice.
    ok->RemoveObserver(&m_hostOkGlue);
    ok->RemoveObserver(&m_joinOkGlue);
    ok->AddObserver(glue);
    SetMenuCaption(ok, ViewText(captionKey));
}

void CMultiplayerMenuView::OnHost() {
    if (m_naming)
        if (CInstantTextBox* title = m_naming->GetInstantTextBox("Title")) title->SetText(ViewText("HOST_TITLE"));
    // Bound again at each opening, because an earlier direct join may have left the OK button on
    // the join handler and caption.
    BindNamingOk(&m_hostOkGlue, "HOST_BUTTON");
    if (CEditBox* edit = m_naming ? m_naming->GetEditBox("edit") : nullptr)
        if (GetOwner()) GetOwner()->GetApplication().GetGui()->SetFocus(edit);
    ShowMenuWindow(m_naming, true);
    ShowMenuWindow(m_menu, false);
}

void CMultiplayerMenuView::OnJoinDirect() {
    if (m_naming)
        if (CInstantTextBox* title = m_naming->GetInstantTextBox("Title")) title->SetText(ViewText("JOIN_IP_TITLE"));
    BindNamingOk(&m_joinOkGlue, "JOIN_BUTTON");
    if (CEditBox* edit = m_naming ? m_naming->GetEditBox("edit") : nullptr) {
        // Offers the address of the last direct join, which OnJoinOk stores.
        edit->SetText(GetSettings().GetLastHost());
        if (GetOwner()) GetOwner()->GetApplication().GetGui()->SetFocus(edit);
    }
    ShowMenuWindow(m_naming, true);
    ShowMenuWindow(m_menu, false);
}

void CMultiplayerMenuView::OnNamingBack() {
    ShowMenuWindow(m_naming, false);
    ShowMenuWindow(m_menu, true);
}

void CMultiplayerMenuView::OnHostOk() {
    CFrontEnd* owner = GetOwner();
    if (!owner) return;
    const CEditBox* edit = m_naming ? m_naming->GetEditBox("edit") : nullptr;
    const CVersion& version = owner->GetApplication().GetVersion();
    const CSessionConfiguration configuration = MakeHostConfiguration(edit ? edit->GetRawText() : std::string(), version);
    // The launch record gets the player name and configuration before any session is touched; the
    // final true marks the host, where both join paths pass false.
    owner->SetGameInfo(SLaunchRecord(GetPlayerName(), configuration, true));
    MakeCurrent(nullptr);
    auto* session = new CSession(configuration);
    // The version is set and the session made current before Connect, so the connection starts
    // with both in place.
    session->SetVersion(version);
    MakeCurrent(session);
    session->Connect(0);
    SetMultiplayerMode(MULTIPLAYER_MODE_HOST);
    ShowMenuWindow(m_naming, false);
    session->RemoveObserver(this);
    // The set-up view is reset before it is shown, so nothing it kept from an earlier game carries
    // over into its activation.
    owner->ResetView(CFrontEnd::VIEW_GAME_SETUP);
    owner->ShowView(CFrontEnd::VIEW_GAME_SETUP);
}

void CMultiplayerMenuView::OnJoinOk() {
    CFrontEnd* owner = GetOwner();
    if (!owner) return;
    const CEditBox* edit = m_naming ? m_naming->GetEditBox("edit") : nullptr;
    const std::string address = TrimAddress(edit ? edit->GetRawText() : std::string());
    ShowMenuWindow(m_naming, false);
    // Kept before the attempt: a failed join offers the address again.
    GetSettings().SetLastHost(address);
    // The record must be stored before Connect is called, since Connect takes no arguments and
    // builds its session from the stored configuration.
    owner->SetGameInfo(SLaunchRecord(GetPlayerName(), MakeJoinConfiguration(address), false));
    SetMultiplayerMode(MULTIPLAYER_MODE_JOIN);
    Connect();
}

void CMultiplayerMenuView::OnJoin() {
    CFrontEnd* owner = GetOwner();
    CListboxWidget* games = GetGamesList();
    if (!owner || !games) return;
    const std::vector<CStandardlistboxItem*> selected = games->GetSelected();
    // Only the first selected row is joined, even if several are checked. An empty selection or a
    // row of another type leaves the menu as it was.
    const auto* member = selected.empty() ? nullptr : dynamic_cast<const CGameNameMember*>(selected.front());
    if (!member) return;
    owner->SetGameInfo(SLaunchRecord(GetPlayerName(), member->GetConfiguration(), false));
    SetMultiplayerMode(MULTIPLAYER_MODE_JOIN);
    Connect();
}

// Expects the launch record to be set already, by OnJoin, OnJoinOk or, when Show calls it, the
// meta server's screen. On success it returns with the session current and observed; every failure
// adds a line to the log and ends in ResetSession, leaving the connect window open for the player
// to read.
void CMultiplayerMenuView::Connect() {
    CFrontEnd* owner = GetOwner();
    if (!owner) return;
    CSound* sound = GetSound();
    const int32_t connecting = FindSound(kConnectingSound, true);
    // A negative index means there is no such sound. One that is still playing from an earlier
    // attempt is not started again.
    if (sound && connecting >= 0 && !sound->IsPlaying(connecting)) sound->PlaySound(connecting);
    ShowMenuWindow(m_menu, false);
    ShowMenuWindow(m_connect, true);
    MakeCurrent(nullptr);
    const CVersion& version = owner->GetApplication().GetVersion();
    auto* session = new CSession(CSessionConfiguration(owner->GetGameInfo().configuration));
    MakeCurrent(session);
    session->SetVersion(version);
    // The type is asked of the session rather than read from the record, because
    // MakeJoinConfiguration fills in kJoinSessionType, which would never pass the test below.
    const int32_t type = session->GetSessionType();
    AppendLog("CONNECTING");
    if (type == kSetupSessionType) {
        if (session->GetState() == SESSION_BAD_VERSION) {
            AppendLog("BAD_VERSION");
        } else {
            owner->ResetView(CFrontEnd::VIEW_GAME_SETUP);
            // Observing starts before Connect, so an event raised during the connection already
            // reaches OnSessionEvent. m_observing is set along with it, so that MakeCurrent and
            // the destructor know to undo it.
            session->AddObserver(this);
            m_observing = true;
            if (session->Connect(0) && session->GetState() != SESSION_BANNED) {
                session->Synchronise();
                // Leaves without the clean-up below: the attempt is still under way, and
                // OnSessionEvent decides how it ends.
                return;
            }
            AppendLog(session->GetState() == SESSION_BANNED ? "BANNED" : "CONNECTION_FAILED");
        }
    } else {
        AppendLog("GAME_NOT_FOUND");
    }
    ResetSession();
    SetNormalCursor();
}

void CMultiplayerMenuView::OnSessionEvent(int32_t code) {
    if (code != SESSION_EVENT_RUNNING) return;
    CFrontEnd* owner = GetOwner();
    CSession* session = GetSession();
    if (!owner || !session) return;
    // The join is done either way: the set-up screen observes from here.
    session->RemoveObserver(this);
    m_observing = false;
    // The name to check is the one stored when the join began, not what the edit box holds now.
    const std::string& name = owner->GetGameInfo().playerName;
    bool taken = false;
    // The players are compared only now that the session is running. The match is exact, so names
    // that differ in case count as different.
    if (const CGameState* state = owner->GetApplication().GetGameState())
        for (const SPlayerInfo& player : state->GetPlayers())
            if (player.name == name) taken = true;
    if (taken) {
        AppendLog("NAME_TAKEN");
        // The refused session is disconnected but stays current; OnConnectBack replaces it when
        // the player leaves the log. The set-up view is not shown, so the NAME_TAKEN line remains
        // visible.
        session->Disconnect(kDisconnectMilliseconds);
        session->Update();
    } else {
        owner->ShowView(CFrontEnd::VIEW_GAME_SETUP);
    }
    SetNormalCursor();
}

void CMultiplayerMenuView::ResetSession() {
    CSession* session = GetSession();
    // The idle session is recognised by its name and kept, so repeated calls do not replace it.
    // Having no session at all goes on to create one.
    if (session && session->GetName() == CKT7Application::kInitialSessionName) return;
    if (session) {
        session->RemoveObserver(this);
        m_observing = false;
        session->Disconnect(kDisconnectMilliseconds);
    }
    MakeIdleSession();
}

// --- scan, back, meta server -------------------------------------------------------------------------------

void CMultiplayerMenuView::StopScan() {
    SetMenuCaption(ButtonOf(m_menu, "scan"), ViewText("SCAN"));
    // Discovery is stopped while the scanning session is still current; after MakeIdleSession it
    // could no longer be reached through GetSession.
    if (CSession* session = GetSession()) session->StopDiscovery();
    MakeIdleSession();
}

// The same button starts and stops the scan, and whether the current session is discovering
// decides which. The caption switches between SCAN and STOP_SCAN to match.
void CMultiplayerMenuView::OnScan() {
    CSession* session = GetSession();
    if (session && session->IsDiscovering()) {
        StopScan();
        return;
    }
    // Rows from an earlier scan are dropped, so the list holds only what this scan finds.
    if (CListboxWidget* games = GetGamesList()) games->DeleteAll();
    MakeCurrent(nullptr);
    const CVersion version = GetOwner() ? GetOwner()->GetApplication().GetVersion() : CVersion();
    auto* scanning = new CSession(MakeScanConfiguration(version));
    scanning->StartDiscovery(kSetupSessionType);
    m_foundGames.clear();
    MakeCurrent(scanning);
    SetMenuCaption(ButtonOf(m_menu, "scan"), ViewText("STOP_SCAN"));
}

void CMultiplayerMenuView::OnBack() {
    // A running scan is ended before leaving, otherwise the scanning session would remain the
    // current one behind the main menu.
    if (CSession* session = GetSession(); session && session->IsDiscovering()) StopScan();
    if (GetOwner()) GetOwner()->ShowView(CFrontEnd::VIEW_MAIN_MENU);
}

void CMultiplayerMenuView::OnMetaServer() {
    if (CSession* session = GetSession(); session && session->IsDiscovering()) StopScan();
    if (GetOwner()) GetOwner()->ShowView(CFrontEnd::VIEW_META_SERVER);
}

void CMultiplayerMenuView::OnConnectBack() {
    CFrontEnd* owner = GetOwner();
    if (!owner) return;
    // A game chosen on the meta server's screen leads back there, and this return skips the
    // clean-up below. Otherwise the menu reappears, the controllers are cleared from the game
    // state and the session is reset to idle.
    if (owner->GetApplication().GetMetaServerSession()) {
        owner->ShowView(CFrontEnd::VIEW_META_SERVER);
        return;
    }
    ShowMenuWindow(m_menu, true);
    ShowMenuWindow(m_connect, false);
    if (CGameState* state = owner->GetApplication().GetGameState()) state->ClearControllers();
    ResetSession();
}
