/*
 * Gathers the players of an existing multiplayer game again before it goes on. The constructor
 * makes a session, a row for each player and a list of names still waited for; an authority
 * connects at once, while a client's Update keeps looking for a host. Arrivals take names off the
 * waiting list and departures put them back, and the start button works only while it is empty. A
 * session is owned here until InstallSession hands it over, after which LiveSession tells whether
 * it can still be used. Kicked rows and refused machines are dealt with at the next Update.
 */
#include "ingame/IngameLobby.h"

#include <algorithm>
#include <utility>

#include "commands/ChatCommands.h"
#include "commands/ControlCommands.h"
#include "commands/GameCommand.h"
#include "commands/SetupCommands.h"
#include "data/ChatMessage.h"
#include "game/GameState.h"
#include "game/KT7Application.h"
#include "graphics/InstantText.h"
#include "gui/Button.h"
#include "gui/ChatBuffer.h"
#include "gui/EditBox.h"
#include "gui/FixedWindow.h"
#include "gui/Gui.h"
#include "gui/InstantTextBox.h"
#include "gui/ScrollingListbox.h"
#include "ingame/InGameMessageLog.h"
#include "ingame/KT7Idler.h"
#include "ingame/LaunchRecord.h"
#include "rules/Settings.h"
#include "session/NetworkEndpoint.h"
#include "system/Clock.h"
#include "system/Log.h"
#include "system/System.h"
#include "text/TextFormat.h"

namespace {

// The code a host of the lobby (and of the set-up lobby) answers the probe.
constexpr int32_t kLobbyHostType = 6;
constexpr int32_t kDisconnectMilliseconds = 3000;

LogLine Trace(int32_t line) { return LogLine(LOG_GAME, "ingamelobby", line); }

CListboxWidget* ListOf(CFixedWindow* window, const char* name) {
    return window ? window->GetListbox(name) : nullptr;
}

}  // namespace

// Notes in the launch record which address each player plays from, so that IsClaimAllowed can
// later compare a returning machine with it. Returns true only if an entry was added or altered.
bool KeepPlayerAddresses(SLaunchRecord& record, const CGameState& state, CSession& session) {
    bool changed = false;
    for (const SPlayerInfo& player : state.GetPlayers()) {
        // A machine id of -1 means the player has no machine, and this machine needs no address
        // for itself.
        if (player.machineId == -1 || player.machineId == session.GetMachineId()) continue;
        const uint32_t address = session.GetEndpoint().GetMachineAddress(player.machineId);
        // An unknown address must not overwrite one that was kept earlier.
        if (address == CNetworkEndpoint::kUnknownAddress) continue;
        // Entries go by name, because a returning player is given the machine id of the new
        // arrival.
        auto kept = std::find_if(record.playerAddresses.begin(), record.playerAddresses.end(),
                                 [&player](const SLaunchRecord::SPlayerAddress& entry) { return entry.name == player.name; });
        if (kept != record.playerAddresses.end() && kept->address == address) continue;
        LogLine(LOG_MESSAGING_DEBUG, "ingamelobby", 22)
            << "Player " << player.name << " of machine " << player.machineId << " plays from " << address;
        if (kept == record.playerAddresses.end())
            record.playerAddresses.push_back({player.name, address});
        else
            kept->address = address;
        changed = true;
    }
    return changed;
}

// --- the player row ---------------------------------------------------------------------------------------

CLobbyHumanItem::CLobbyHumanItem(CGui* gui, std::string playerName, bool hideKick)
    : CStandardlistboxItem(gui, nullptr, "ingame_multiplayer_entry"),
      m_playerName(std::move(playerName)),
      m_hideKick(hideKick) {}

// The kick button is hidden after the base Show, so that showing the row cannot bring it back.
void CLobbyHumanItem::Show() {
    CStandardlistboxItem::Show();
    if (m_hideKick)
        if (CButton* kick = GetKickButton()) kick->Hide();
}

CButton* CLobbyHumanItem::GetShield() const { return GetWindow() ? GetWindow()->GetButton("player_shield") : nullptr; }

CButton* CLobbyHumanItem::GetKickButton() const {
    return GetWindow() ? GetWindow()->GetButton("button_kick") : nullptr;
}

// --- building -----------------------------------------------------------------------------------------------

CIngameLobby::CIngameLobby(CKT7Idler& screen, SLaunchRecord& launch, CChatBuffer& chat, SIngameLobbyServices services)
    : CIngameLobbyInterface(kIngameLobbyId),
      m_screen(screen),
      m_launch(launch),
      m_chat(chat),
      m_services(std::move(services)) {
    CGui& gui = m_screen.GetGui();
    // If the type is missing m_window stays null and the lobby runs on without a window; this is
    // why later uses test it.
    if (gui.GetType("ingame_lobby_window")) m_window = gui.CreateWindow("ingame_lobby_window", nullptr);
    if (m_window)
        m_window->Hide();
    else
        LogLine(LOG_ERROR, "ingamelobby", 1) << "The interface has no window type ingame_lobby_window";

    // Every lobby session is the record's game under the lobby's name, on
    // the lobby port.
    m_launch.configuration.SetPort(GetNetworkSettings().lobbyPort);
    // The port and name must be set before MakeSession, which builds the session from this
    // configuration.
    m_launch.configuration.SetSessionName(kSessionName);
    // IsAuthority is false without a session, so the session must exist before the rows and
    // buttons below depend on it.
    MakeSession();

    m_chatGlue = std::make_unique<CChatMessageObserverGlue<CIngameLobby>>(this, &CIngameLobby::OnChat);
    m_chat.AddObserver(m_chatGlue.get());
    m_chatHeard = true;

    // One glue serves the kick buttons of all rows; OnKick finds the row by the button's address.
    // It is made before the rows because each is given it.
    m_kickGlue = std::make_unique<CButtonObserverGlue<CIngameLobby>>(this, &CIngameLobby::OnKick);
    const CGameState* state = GetGameState();
    const bool authority = IsAuthority();
    if (state)
        for (const SPlayerInfo& player : state->GetPlayers()) {
            m_waiting.push_back(player.name);
            // Only the authority may kick, and not itself: the button shows on the other players'
            // rows there and on no row of a client.
            const bool hideKick = !(authority && player.name != m_launch.playerName);
            auto* row = new CLobbyHumanItem(&gui, player.name, hideKick);
            if (CFixedWindow* window = row->GetWindow())
                if (CInstantTextBox* name = window->GetInstantTextBox("name")) name->SetText(player.name);
            if (CButton* shield = row->GetShield()) {
                // No country, or the none tag, shows the rebels' shield.
                const CCountryTag shown = player.tag.IsValid() ? player.tag : FindCountryTag("REB");
                shield->SetValue(shown.GetIndex());
                // A disabled shield marks a player who is not here yet; OnPlayerArrived sets it to
                // normal and OnPlayerLeft disables it again.
                shield->SetState(CButton::STATE_DISABLED);
            }
            if (CButton* kick = row->GetKickButton()) kick->AddObserver(m_kickGlue.get());
            // The list takes the new row over; without a list nothing else would own it, so it is
            // deleted here.
            if (CListboxWidget* list = ListOf(m_window, "multiplayer_list"))
                list->AddRow(row, true);
            else
                delete row;
            Trace(2) << "Adding player " << player.name << " to list";
        }

    // A clock handed in by the services is used before the system's own. Without a clock
    // LookForHost returns at once and a client does not search.
    m_clock = std::move(m_services.clock);
    if (!m_clock) m_clock = GetSystem()->CreateClock();
    if (m_clock) m_clock->Start();

    m_chatEntryGlue = std::make_unique<CTextBufferObserverGlue<CIngameLobby>>(
        this, &CIngameLobby::OnChatEntered, CTextBufferObserverGlue<CIngameLobby>::ENTER);
    if (CEditBox* edit = m_window ? m_window->GetEditBox("lobby_chat_edit") : nullptr)
        edit->AddObserver(m_chatEntryGlue.get());

    m_startGlue = std::make_unique<CButtonObserverGlue<CIngameLobby>>(this, &CIngameLobby::OnStart);
    m_backGlue = std::make_unique<CButtonObserverGlue<CIngameLobby>>(this, &CIngameLobby::OnBack);
    if (!authority) {
        PostLine("CONNECTING");
    } else {
        // A host's session serves from here; its own player is back at once.
        m_session->Connect(0);
        // Ownership passes on here, while m_session goes on pointing at the same session for the
        // lines below.
        InstallSession();
        m_session->PostCommand(
            std::make_unique<CPlayerConnected>(m_launch.playerName, OwnMachineId(), true, kIngameLobbyId));
        Trace(3) << "constr: Local player is " << LocalLine();
        // Start is bound for the authority only; back works on both sides.
        Bind("start_button", *m_startGlue);
        PostLine("WAITING_FOR_PLAYERS");
    }
    Bind("back_button", *m_backGlue);
}

// Takes the lobby's observers off whatever can outlive it before the glues are destroyed. After
// Close the flags are already false, so nothing is removed twice.
CIngameLobby::~CIngameLobby() {
    m_waiting.clear();
    // Kicked rows still have the kick glue on their buttons, so they go while the glue exists.
    m_removedRows.clear();
    if (m_chatHeard) m_chat.RemoveObserver(m_chatGlue.get());
    if (CSession* session = LiveSession(); session && m_sessionHeard) session->RemoveObserver(this);
    CGui& gui = m_screen.GetGui();
    // The GUI may have destroyed the window already; the pointer is then not followed.
    if (m_window && gui.Contains(m_window)) {
        Unbind("start_button", *m_startGlue);
        Unbind("back_button", *m_backGlue);
        if (CEditBox* edit = m_window->GetEditBox("lobby_chat_edit")) edit->RemoveObserver(m_chatEntryGlue.get());
        for (const char* name : {"multiplayer_list", "chatlog"})
            if (CListboxWidget* list = ListOf(m_window, name)) list->DeleteAll();
        m_window->Destroy();
    }
    m_window = nullptr;
}

void CIngameLobby::Bind(const char* name, CButtonObserverGlue<CIngameLobby>& glue) {
    if (CButton* button = m_window ? m_window->GetButton(name) : nullptr) button->AddObserver(&glue);
}

void CIngameLobby::Unbind(const char* name, CButtonObserverGlue<CIngameLobby>& glue) {
    if (CButton* button = m_window ? m_window->GetButton(name) : nullptr) button->RemoveObserver(&glue);
}

// Makes a session that is owned here and not yet installed, and starts listening to it. It runs
// once from the constructor and again after each failed connection.
void CIngameLobby::MakeSession() {
    const CSessionConfiguration& configuration = m_launch.configuration;
    m_ownedSession = m_services.makeSession ? m_services.makeSession(configuration)
                                            : std::make_unique<CSession>(configuration);
    m_session = m_ownedSession.get();
    m_session->SetVersion(m_services.version);
    m_session->AddObserver(this);
    m_sessionHeard = true;
}

void CIngameLobby::InstallSession() {
    // Once the session has been handed over there is nothing to install, so a further call does
    // nothing.
    if (!m_ownedSession) return;
    if (m_services.installSession)
        m_services.installSession(std::move(m_ownedSession));
    else
        m_screen.SetSession(m_ownedSession.release());
}

// Once installed, the session can be replaced and m_session may then point at a dead one. It is
// therefore only compared with the screen's pointer, and null is returned if they differ.
CSession* CIngameLobby::LiveSession() const {
    if (m_ownedSession) return m_ownedSession.get();
    // Installed, it lives while it is the screen's.
    return m_session && m_screen.GetSession() == m_session ? m_session : nullptr;
}

bool CIngameLobby::IsAuthority() const { return m_session && m_session->IsAuthority(); }

int32_t CIngameLobby::OwnMachineId() const { return m_session ? m_session->GetMachineId() : -1; }

std::string CIngameLobby::LocalLine() const {
    return m_launch.playerName + " session id is " + std::to_string(OwnMachineId());
}

// --- showing -------------------------------------------------------------------------------------------------

void CIngameLobby::Show() {
    if (!m_window) return;
    m_window->Show();
    if (CGuiObject* background = m_window->FindElement("background")) background->Show();
    // Drawn last, over the game's windows.
    m_window->BringToTop();
    if (CEditBox* edit = m_window->GetEditBox("lobby_chat_edit")) {
        edit->Activate();
        m_screen.GetGui().SetFocus(edit);
    }
}

void CIngameLobby::Hide() {
    if (!m_window) return;
    m_window->Hide();
    if (CGuiObject* background = m_window->FindElement("background")) background->Hide();
}

// Stops listening to the chat and the session but leaves the window to the destructor.
void CIngameLobby::Close() {
    m_closed = true;
    if (m_chatHeard) m_chat.RemoveObserver(m_chatGlue.get());
    m_chatHeard = false;
    // Losses after the start are the multiplayer handler's: heard here too,
    // the lobby would take the lost machines from it.
    if (CSession* session = LiveSession(); session && m_sessionHeard) session->RemoveObserver(this);
    m_sessionHeard = false;
}

// --- every frame -----------------------------------------------------------------------------------------------

void CIngameLobby::Update() {
    // The rows kicked since the last frame can be freed now, as their buttons' calls have
    // returned.
    m_removedRows.clear();
    // m_connected is also set after a ban, which ends the search too.
    if (!IsAuthority() && !m_connected) LookForHost();
    if (IsAuthority() && !m_refusedMachines.empty()) {
        std::vector<int32_t> refused;
        // Swapped out first, so that a refusal added while machines are being dropped waits for
        // the next frame and does not disturb the loop.
        refused.swap(m_refusedMachines);
        for (const int32_t machineId : refused) BanAndKick(machineId);
    }
    UpdateStartButton();
}

// Looks for the host each time the clock passes kLookSeconds. The ways out after the Reset start
// the clock again, so a failed look is followed by another one.
void CIngameLobby::LookForHost() {
    if (!m_clock || !m_session || m_clock->GetTime() <= kLookSeconds) return;
    m_clock->Reset();
    const int32_t type = m_session->GetSessionType();
    PostLine("LOOKING_FOR_HOST");
    // No fitting host has answered, or its version differs: the same session is kept, still
    // uninstalled, for the next look.
    if (type != kLobbyHostType || m_session->GetState() == SESSION_BAD_VERSION) {
        m_clock->Start();
        return;
    }
    InstallSession();
    PostLine("CONNECTING");
    const bool connected = m_session->Connect(0);
    // Both are checked, since the session's state can say banned whatever Connect returned.
    if (connected && m_session->GetState() != SESSION_BANNED) {
        m_session->Synchronise();
        Trace(4) << "ConSucsess: Session id is " << OwnMachineId();
        m_session->PostCommand(
            std::make_unique<CPlayerConnected>(m_launch.playerName, OwnMachineId(), true, kIngameLobbyId));
        PostLine("CONNECTED");
        m_connected = true;
    } else if (m_session->GetState() == SESSION_BANNED) {
        PostLine("BANNED");
        // Not a real connection: it only keeps Update from looking again.
        m_connected = true;
    } else {
        // Refused or failed: the screen plays on a placeholder while a
        // fresh session waits for the next look.
        m_session->Disconnect(kDisconnectMilliseconds);
        m_session->RemoveObserver(this);
        m_sessionHeard = false;
        // Cleared before the screen gets the placeholder, because the old session is then no
        // longer the screen's and must not be used through this pointer.
        m_session = nullptr;
        auto placeholder = std::make_unique<CSession>(CKT7Application::kInitialSessionName, SESSION_MODE_LOCAL,
                                                      nullptr, CVersion(""), "NoAdress");
        if (m_services.installSession)
            m_services.installSession(std::move(placeholder));
        else
            m_screen.SetSession(placeholder.release());
        // The new session is owned here again, which lets the next look install it.
        MakeSession();
    }
    m_clock->Start();
}

// Hides the button on a client and, on the authority, disables it while a name is still waited
// for.
void CIngameLobby::UpdateStartButton() {
    CButton* start = m_window ? m_window->GetButton("start_button") : nullptr;
    if (!start) return;
    if (!IsAuthority()) {
        start->Hide();
        return;
    }
    // Only a disabled button is set back to normal. Setting it each frame would wipe out another
    // state the button is in, such as a press.
    if (!m_waiting.empty())
        start->SetState(CButton::STATE_DISABLED);
    else if (start->GetState() == CButton::STATE_DISABLED)
        start->SetState(CButton::STATE_NORMAL);
}

// --- the session's news ------------------------------------------------------------------------------------

void CIngameLobby::OnSessionEvent(int32_t event) {
    switch (event) {
    case SESSION_EVENT_CLIENTS_DISCONNECTED: {
        CGameState* state = GetGameState();
        const std::vector<SDisconnectedPeer> lost = m_session->TakeDisconnectedPeers();
        for (const SDisconnectedPeer& peer : lost) {
            // Entries without a machine also hold -1, so a peer with that id would be taken for a
            // player who is merely absent.
            const SPlayerInfo* player = state && peer.machineId != -1 ? state->FindPlayerEntry(peer.machineId) : nullptr;
            if (!player) continue;
            PostLine("LOST_PLAYER");
            // The authority's commands reach every machine; another's would
            // be refused.
            if (!IsAuthority()) continue;
            // Copied before the first command is posted, as a command carried out at once could
            // change the entry that player points into.
            const CCountryTag country = player->tag;
            m_session->PostCommand(std::make_unique<CPlayerConnected>(player->name, peer.machineId, false, kIngameLobbyId));
            m_session->PostCommand(std::make_unique<CStartAICommand>(country));
        }
        return;
    }
    case SESSION_EVENT_SERVER_LOST:
        PostLine("SERVER_LOST");
        // Without the server there is nobody left to wait for.
        m_waiting.clear();
        return;
    case SESSION_EVENT_DROPPED:
        PostLine("BANNED");
        m_session->Disconnect(kDisconnectMilliseconds);
        return;
    default:
        return;
    }
}

// --- arrivals and departures ----------------------------------------------------------------------------------

CLobbyHumanItem* CIngameLobby::FindRow(const std::string& name) const {
    for (CLobbyHumanItem* row : GetRows())
        if (row->GetPlayerName() == name) return row;
    return nullptr;
}

std::vector<CLobbyHumanItem*> CIngameLobby::GetRows() const {
    // Rows of another class in the list are skipped by the cast; without a window the result is
    // empty.
    std::vector<CLobbyHumanItem*> rows;
    if (CListboxWidget* list = ListOf(m_window, "multiplayer_list"))
        for (CStandardlistboxItem* row : list->GetRows())
            if (auto* human = dynamic_cast<CLobbyHumanItem*>(row)) rows.push_back(human);
    return rows;
}

void CIngameLobby::RemoveWaiting(const std::string& name) {
    const auto found = std::find(m_waiting.begin(), m_waiting.end(), name);
    if (found != m_waiting.end()) m_waiting.erase(found);
}

// Decides whether a machine may speak for a player's name. The authority compares the sender's
// address with the one kept for that name: kept 5 and sent from 7 is refused, and so is a name
// with no kept address. A client lets all claims through, as the decision is the authority's.
bool CIngameLobby::IsClaimAllowed(const std::string& name, int32_t senderMachineId) {
    if (!IsAuthority() || senderMachineId == OwnMachineId() || senderMachineId == kAuthorityMachineId) return true;
    uint32_t kept = 0;
    const uint32_t from = m_session->GetEndpoint().GetMachineAddress(senderMachineId);
    const bool known = m_launch.FindPlayerAddress(name, kept);
    if (known && from != CNetworkEndpoint::kUnknownAddress && from == kept) return true;
    LogLine(LOG_MESSAGING_DEBUG, "ingamelobby", 21)
        << "Machine " << senderMachineId << " at " << from << " speaks for " << name << ", who played from "
        << (known ? std::to_string(kept) : std::string("nowhere known"));
    // Only queued, and once however often the machine tries; Update does the banning.
    if (std::find(m_refusedMachines.begin(), m_refusedMachines.end(), senderMachineId) == m_refusedMachines.end())
        m_refusedMachines.push_back(senderMachineId);
    return false;
}

void CIngameLobby::BanAndKick(int32_t machineId) {
    if (!m_session || machineId == -1) return;
    // The ban comes first, so that the dropped machine finds it in force if it returns at once.
    m_session->Ban(machineId);
    m_session->DropMachine(machineId);
}

// Takes a returning player off the waiting list and ties the entry in the game state to the new
// machine. A name that is not waited for, including one that has already arrived, gets its machine
// banned by the authority.
void CIngameLobby::OnPlayerArrived(const std::string& name, int32_t machineId) {
    Trace(5) << "Player arrived " << name << " " << machineId << " arrived";
    Trace(6) << "PlrArrived: Local player is " << LocalLine();
    CGameState* state = GetGameState();
    CLobbyHumanItem* row = FindRow(name);
    const bool waiting = std::find(m_waiting.begin(), m_waiting.end(), name) != m_waiting.end();
    if (waiting && row) {
        Trace(7) << "Found " << name;
        if (state) {
            // No two entries hold one machine.
            state->ReleaseMachineId(machineId);
            if (SPlayerInfo* player = state->FindPlayerByName(name)) {
                player->machineId = machineId;
                // The arrival is this machine's own player, so the country is put under local
                // control here; on other machines the ids differ and this is skipped.
                if (machineId == OwnMachineId() && player->tag.IsValid()) {
                    state->SetCountryController(player->tag, CONTROLLER_LOCAL_HUMAN);
                    Trace(8) << "PlrArrived2: Local player is " << player->tag.GetName();
                }
            }
        }
        RemoveWaiting(name);
        if (CButton* shield = row->GetShield()) shield->SetState(CButton::STATE_NORMAL);
        // Said only by the arrival that empties the list: with two names waiting, the first passes
        // silently and the second posts it.
        if (m_waiting.empty()) PostLine("ALL_PLAYERS_HERE");
    } else {
        Trace(9) << "Not valid player " << name << " " << machineId << " arrived";
        if (IsAuthority()) BanAndKick(machineId);
    }
    Trace(10) << "PlrArrived3: Local player is " << LocalLine();
}

// The row stays, with its shield disabled, so that the player can come back through
// OnPlayerArrived.
void CIngameLobby::OnPlayerLeft(const std::string& name, int32_t machineId) {
    Trace(11) << "Player left " << name << " " << machineId;
    Trace(12) << "PlrLeft:Local player is " << LocalLine();
    if (CLobbyHumanItem* row = FindRow(name)) {
        Trace(13) << "Found player " << name;
        // A player may leave without having arrived and is then still listed; a second copy of the
        // name would keep the list from emptying, since RemoveWaiting takes out only one.
        if (std::find(m_waiting.begin(), m_waiting.end(), name) == m_waiting.end()) m_waiting.push_back(name);
        if (CButton* shield = row->GetShield()) shield->SetState(CButton::STATE_DISABLED);
    } else {
        // There is no row for a player who was kicked, so this departure does not add to the
        // waiting list.
        if (m_waiting.empty()) PostLine("ALL_PLAYERS_HERE");
        Trace(14) << "PlrLeft:Local player is " << LocalLine();
    }
}

void CIngameLobby::OnKick(CButton& button) {
    for (CLobbyHumanItem* row : GetRows())
        if (row->GetKickButton() == &button) {
            RemovePlayer(row->GetPlayerName());
            return;
        }
}

// Takes a player out for good: off the waiting list, off the row list, and with the machine banned
// and the country given to the AI. On a client it only writes the trace.
void CIngameLobby::RemovePlayer(const std::string& name) {
    CGameState* state = GetGameState();
    const SPlayerInfo* player = state ? state->FindPlayerByName(name) : nullptr;
    // The id and tag are copied here because the commands below may change the player's entry;
    // without an entry they become -1 and an invalid tag.
    const int32_t machineId = player ? player->machineId : -1;
    const CCountryTag country = player ? player->tag : CCountryTag();
    Trace(15) << "Player removed " << name << " " << machineId;
    Trace(16) << "RemPlr: Local player is " << LocalLine();
    if (!IsAuthority()) return;
    // Remembered so that the message comes only when this removal emptied the list, and not when
    // everyone was already here.
    const bool wasWaiting = std::find(m_waiting.begin(), m_waiting.end(), name) != m_waiting.end();
    RemoveWaiting(name);
    if (wasWaiting && m_waiting.empty()) PostLine("ALL_PLAYERS_HERE");
    if (CLobbyHumanItem* row = FindRow(name)) {
        Trace(17) << "Player " << name << " found";
        // The row is still used after leaving the list, and m_removedRows then owns it.
        if (CListboxWidget* list = ListOf(m_window, "multiplayer_list")) list->RemoveRow(row, true);
        row->Hide();
        // Its kick button is telling its observers now: it goes next frame.
        m_removedRows.emplace_back(row);
        // An entry whose machine never came back holds none: removing the
        // players of machine -1 would take every other such entry too.
        if (machineId != -1) {
            BanAndKick(machineId);
            m_session->PostCommand(std::make_unique<CAddPlayer>(name, machineId, false));
        }
        // Outside the machine check, so a country whose player did not come back gets its AI as
        // well.
        if (country.IsValid()) m_session->PostCommand(std::make_unique<CStartAICommand>(country));
    }
    Trace(18) << "RemPlr2: Local player is " << LocalLine();
}

// --- buttons -------------------------------------------------------------------------------------------------------

void CIngameLobby::OnStart() {
    if (!IsAuthority()) return;
    m_session->PostCommand(std::make_unique<CStartGame>());
    // From here on losses belong to the handler of the running game. Clearing the flag keeps Close
    // and the destructor from removing the observer again.
    m_session->RemoveObserver(this);
    m_sessionHeard = false;
}

void CIngameLobby::OnBack() {
    if (m_services.leave) m_services.leave();
}

// --- chat ---------------------------------------------------------------------------------------------------------

void CIngameLobby::PostLine(const char* key) {
    const std::string text =
        FormatText(GetText(MakeSourceLocation("ingamelobby", 19), key), GetSettings().GetTextVariantKey());
    // Given straight to the lobby's own log and not posted as a command, so only this machine sees
    // the line.
    OnChat(CSystemChatMessage(text));
}

void CIngameLobby::OnChatEntered() {
    CEditBox* edit = m_window ? m_window->GetEditBox("lobby_chat_edit") : nullptr;
    if (!edit) return;
    const std::string text = edit->GetRawText();
    // A line of nothing but blanks is not sent and stays in the box.
    if (text.find_first_not_of(" \t\r\n") == std::string::npos) return;
    const CStandardChatMessage message(text, m_launch.playerName);
    // The screen's session is used, not m_session: a client's lobby session is not installed until
    // a host is found.
    if (CSession* session = m_screen.GetSession())
        session->PostCommand(std::make_unique<CChatMessageCommand>(message, m_chat));
    edit->SetText("");
}

// Reached both from the chat buffer through its glue and directly from PostLine. It adds the text
// as rows under the kChatRowLimit and scrolls down, so that the newest line is in view.
void CIngameLobby::OnChat(const CChatMessage& message) {
    Trace(20) << "Onchat:Local player is " << LocalLine();
    CListboxWidget* list = ListOf(m_window, "chatlog");
    if (!list) return;
    AddChatLogRows(m_screen.GetGui(), *list, "ingame_lobby_chat_text", message.GetText(), kChatRowLimit);
    list->ScrollToEnd();
}

std::vector<std::string> CIngameLobby::GetChatRows() const {
    std::vector<std::string> rows;
    if (CListboxWidget* list = ListOf(m_window, "chatlog"))
        for (CStandardlistboxItem* row : list->GetRows()) {
            const CInstantTextBox* text =
                row->GetWindow() ? row->GetWindow()->GetInstantTextBox("messagelogtext") : nullptr;
            // A row without a text box gives an empty string, so the result keeps the list's count
            // and order.
            rows.push_back(text ? text->GetText() : std::string());
        }
    return rows;
}
