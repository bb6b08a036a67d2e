// The set-up screen as the lobby of a network game: the players' rows, kick
// and ban, the session's notifications and the settings a joined game
// remembers. Every change to the players goes through a command, so each
// machine's rows follow the commands as they execute there.
#include "frontend/GameSetup.h"

#include <algorithm>

#include "commands/ChatCommands.h"
#include "commands/SetupCommands.h"
#include "countryview/ViewText.h"
#include "data/ChatMessage.h"
#include "frontend/FrontEnd.h"
#include "frontend/HumanItem.h"
#include "frontend/MultiplayerMode.h"
#include "game/KT7Application.h"
#include "gui/Button.h"
#include "gui/FixedWindow.h"
#include "gui/InstantTextBox.h"
#include "gui/ScrollingListbox.h"
#include "ingame/KT7Dialog.h"
#include "ingame/KT7Idler.h"
#include "rules/Settings.h"
#include "core/Exception.h"
#include "system/Log.h"

namespace {

// The kicked player's notice: its agree leaves the screen as back does.
class CKickedDialog : public CKT7Dialog {
public:
    // The screen is kept by reference while the dialog itself belongs to the current idler, so the
    // screen must outlive the dialog.
    CKickedDialog(CKT7Idler& owner, CGameSetup& screen) : CKT7Dialog(owner, "DefaultInfoDialog"), m_screen(screen) {}
    void OnAgree() override {
        // m_screen is read after Close returns, so Close must leave this object alive until the
        // handler is through.
        Close();
        m_screen.OnBack();
    }

private:
    CGameSetup& m_screen;
};

}  // namespace

// --- the rows ----------------------------------------------------------------------------------------------

CListboxWidget* CGameSetup::GetPlayerList() const {
    // A missing list is reported here, for the callers about to change it; GetPlayerRows and
    // UpdatePlayerCount pass over it in silence.
    CFixedWindow* multiplayer = SubWindow("multiplayer");
    if (!multiplayer) return nullptr;
    CListboxWidget* list = multiplayer->GetListbox("multiplayer_list");
    if (!list) Missing("list multiplayer_list");
    return list;
}

// Returns a list of its own, so a caller may take a row out of the listbox while it walks the
// result. Rows of another type are left out, and a missing window or list gives an empty result.
std::vector<CHumanItem*> CGameSetup::GetPlayerRows() const {
    std::vector<CHumanItem*> rows;
    CFixedWindow* multiplayer = m_window ? m_window->GetSubWindow("multiplayer") : nullptr;
    CListboxWidget* list = multiplayer ? multiplayer->GetListbox("multiplayer_list") : nullptr;
    if (!list) return rows;
    for (CStandardlistboxItem* row : list->GetRows())
        if (auto* human = dynamic_cast<CHumanItem*>(row)) rows.push_back(human);
    return rows;
}

void CGameSetup::UpdatePlayerCount() {
    CFixedWindow* multiplayer = m_window ? m_window->GetSubWindow("multiplayer") : nullptr;
    CListboxWidget* list = multiplayer ? multiplayer->GetListbox("multiplayer_list") : nullptr;
    // Counts whatever rows the listbox holds, not the players of the game state, so it has to be
    // called after each row added or removed. Without a list the count is 0.
    const size_t count = list ? list->GetRowCount() : 0;
    if (CInstantTextBox* box = multiplayer ? multiplayer->GetInstantTextBox("num_players") : nullptr)
        box->SetText(ViewText("FE_NUM_PLAYERS", {{"NUM", std::to_string(count)}}));
}

// The row must be out of the listbox before it comes here, as both callers see to, or the list
// would keep a pointer to a deleted row. The glue observers are members of the screen and are
// taken off the buttons before those go with the row. A plain row never had them added, so
// removing an observer that is not there must do no harm.
void CGameSetup::DeleteRow(CHumanItem* row) {
    if (!row) return;
    if (CButton* kick = row->GetKickButton()) kick->RemoveObserver(&m_kickGlue);
    if (CButton* ban = row->GetBanButton()) ban->RemoveObserver(&m_banGlue);
    delete row;
}

void CGameSetup::DropPlayerRows() {
    CFixedWindow* multiplayer = m_window ? m_window->GetSubWindow("multiplayer") : nullptr;
    CListboxWidget* list = multiplayer ? multiplayer->GetListbox("multiplayer_list") : nullptr;
    if (!list) return;
    // Copied before Clear, which would leave the loop nothing to walk. Clearing only empties the
    // listbox; the rows are deleted one by one below, so that each player row passes through
    // DeleteRow.
    const std::vector<CStandardlistboxItem*> rows = list->GetRows();
    list->Clear();
    for (CStandardlistboxItem* row : rows) {
        if (auto* human = dynamic_cast<CHumanItem*>(row))
            DeleteRow(human);
        else
            delete row;
    }
}

void CGameSetup::OnPlayerConnected(const SPlayerInfo& player) {
    // A single-player set-up has no rows, so the notification does nothing there.
    if (!IsMultiplayer()) return;
    CListboxWidget* list = GetPlayerList();
    if (!list) return;
    // Only the host shows kick and ban, and never on its own row.
    const bool plain = GetMultiplayerMode() == MULTIPLAYER_MODE_JOIN || player.machineId == m_localPlayer.machineId;
    const char* type = plain ? CHumanItem::kPlainRow : CHumanItem::kHostRow;
    CGui* gui = GetGui();
    // Tested before the row is made. When the type is missing the player gets no row, and the
    // status line, the save transfer and the host check below are left out as well.
    if (gui && !gui->GetType(type)) {
        Missing(std::string("GUI type ") + type);
        return;
    }
    auto* row = new CHumanItem(gui, nullptr, player, type, GetOwner());
    // Only the host's rows for other machines are wired to the two buttons; OnKickButton and
    // OnBanButton find the row again by the button's address.
    if (!plain) {
        if (CButton* kick = row->GetKickButton()) kick->AddObserver(&m_kickGlue);
        if (CButton* ban = row->GetBanButton()) ban->AddObserver(&m_banGlue);
    }
    row->SetName(player.name);
    if (CButton* shield = row->GetShield()) shield->SetValue(-1);
    list->AddRow(row, true);
    row->SetTag(kScreenContext);
    UpdatePlayerCount();
    if (!m_window->IsVisible()) row->Hide();
    ShowStatusLine("PLR_CONNECT", {{"NAME", player.name}});
    // The row has to be in the list by now: starting a transfer writes its progress text into the
    // row of this machine.
    SendSaveToLateJoiner(player);
    ScheduleHostCheck(player);
}

void CGameSetup::OnPlayerLeft(const SPlayerInfo& player) {
    if (!IsMultiplayer()) return;
    CListboxWidget* list = GetPlayerList();
    if (!list) return;
    // Walks the copy made by GetPlayerRows, so removing a row does not disturb the loop. It ends
    // at the first match, and the status line is shown only if there was a row to remove.
    for (CHumanItem* row : GetPlayerRows()) {
        if (row->GetMachineId() != player.machineId) continue;
        list->RemoveRow(row, true);
        DeleteRow(row);
        UpdatePlayerCount();
        ShowStatusLine("PLR_DISC", {{"NAME", player.name}});
        return;
    }
}

void CGameSetup::RefreshPlayerList(const SPlayerInfo& player) {
    if (!IsMultiplayer()) return;
    // The row is found by machine id, not by name, so two players of the same name stay apart.
    for (CHumanItem* row : GetPlayerRows())
        if (row->GetMachineId() == player.machineId) row->SetCountry(player);
}

// --- kick and ban ------------------------------------------------------------------------------------------

void CGameSetup::Kick(const SPlayerInfo& player) {
    // The row is not touched here. The machine is dropped, and the posted command then takes the
    // player out on every machine as it executes there. Without a chat buffer the kick still
    // happens and just the system line is left out.
    CSession* session = GetSession();
    if (!session) return;
    session->DropMachine(player.machineId);
    Post(std::make_unique<CAddPlayer>(player.name, player.machineId, false));
    if (m_chatBuffer)
        Post(std::make_unique<CChatMessageCommand>(
            CSystemChatMessage(ViewText("PLAYER_KICKED", {{"NAME", player.name}})), *m_chatBuffer));
}

void CGameSetup::Ban(const SPlayerInfo& player) {
    CSession* session = GetSession();
    if (!session) return;
    // The ban is set before the drop, so there is no moment at which the machine is out but not
    // yet banned.
    session->Ban(player.machineId);
    session->DropMachine(player.machineId);
    Post(std::make_unique<CAddPlayer>(player.name, player.machineId, false));
    if (m_chatBuffer)
        Post(std::make_unique<CChatMessageCommand>(
            CSystemChatMessage(ViewText("PLAYER_BANNED", {{"NAME", player.name}})), *m_chatBuffer));
}

// One search serves both buttons: the flag chooses which button of each row is compared and what
// follows. Rows are matched by the button's address, so a row without that button never matches.
void CGameSetup::KickRowOf(CButton& button, bool ban) {
    for (CHumanItem* row : GetPlayerRows()) {
        if ((ban ? row->GetBanButton() : row->GetKickButton()) != &button) continue;
        // The row goes while the commands execute: the record is copied.
        const SPlayerInfo player = row->GetPlayer();
        if (ban)
            Ban(player);
        else
            Kick(player);
        return;
    }
}

void CGameSetup::OnKickButton(CButton& button) { KickRowOf(button, false); }

void CGameSetup::OnBanButton(CButton& button) { KickRowOf(button, true); }

// --- the session's notifications ---------------------------------------------------------------------------

void CGameSetup::PostLostPlayers(CSession& session) {
    // Taken ahead of the authority check, so a machine without authority takes its list too and
    // discards it.
    const std::vector<SDisconnectedPeer> lost = session.TakeDisconnectedPeers();
    // The authority alone speaks for the game: another machine's addplayer
    // and system line would only be refused everywhere.
    if (!session.IsAuthority()) return;
    const CGameState* state = GetGameState();
    if (!state) return;
    for (const SDisconnectedPeer& peer : lost) {
        const SPlayerInfo* player = state->FindPlayerEntry(peer.machineId);
        // A peer whose entry is already gone gets neither command, so a player taken out before is
        // not announced a second time.
        if (!player || player->machineId == -1) continue;
        // Copied because the name is needed again after the first command is posted, while the
        // pointer leads to an entry of the game state.
        const SPlayerInfo copy = *player;
        Post(std::make_unique<CAddPlayer>(copy.name, copy.machineId, false));
        if (m_chatBuffer)
            Post(std::make_unique<CChatMessageCommand>(CSystemChatMessage(ViewText("LOST_PLR") + " " + copy.name),
                                                       *m_chatBuffer));
    }
}

void CGameSetup::OpenKickedDialog(bool banned) {
    const CGameState* state = GetGameState();
    CKT7Idler* screen = state ? state->GetCurrentScreen() : nullptr;
    // Without a screen to own it the notice cannot open. That is reported and the caller goes on,
    // so the metaserver game is still left.
    if (!screen) {
        Missing("screen for the kicked notice");
        return;
    }
    auto dialog = std::make_unique<CKickedDialog>(*screen, *this);
    if (!dialog->GetWindow()) {
        Missing("window DefaultInfoDialog");
        return;
    }
    dialog->SetTitle(std::string());
    dialog->SetDescription(ViewText(banned ? "BANNED" : "YOUKICKED"));
    dialog->BringToFront();
    // The screen's list takes ownership here; until then an early return simply destroys the
    // dialog.
    screen->AddUpdateable(std::move(dialog));
}

void CGameSetup::OnSessionEvent(int32_t code) {
    CSession* session = GetSession();
    switch (code) {
        case SESSION_EVENT_RUNNING:
        case SESSION_EVENT_AWAITING_SYNCHRONISATION: return;
        case SESSION_EVENT_CLIENTS_DISCONNECTED:
            if (session) PostLostPlayers(*session);
            return;
        case SESSION_EVENT_DROPPED:
            ShowStatusLine("YOUKICKED");
            // Set to 0 so that a lost server reported after the drop says nothing more:
            // m_connected goes from 1 to 0 here, and the SERVER_LOST case then returns at its
            // first test.
            m_connected = 0;
            // Without a session the notice falls back to the kicked text.
            OpenKickedDialog(session && session->GetState() == SESSION_BANNED);
            QuitMetaServerGame();
            return;
        case SESSION_EVENT_SERVER_LOST:
            if (m_connected != 1) return;
            ShowStatusLine("SERVER_LOST");
            m_connected = 0;
            QuitMetaServerGame();
            return;
        default: KT7_LOG(LOG_ERROR) << "Unhandled network notification " << code << "\n"; return;
    }
}

// --- what a joined game remembers --------------------------------------------------------------------------

void CGameSetup::RememberPlayerAndHost() {
    CSettings& settings = GetSettings();
    // Player and host are set only when they differ from what the settings hold. The host's
    // address is taken only in join mode, so hosting a game leaves the last joined address as it
    // was. The save below runs in either case.
    if (settings.GetLastPlayer() != m_localPlayer.name) settings.SetLastPlayer(m_localPlayer.name);
    if (GetMultiplayerMode() == MULTIPLAYER_MODE_JOIN)
        if (const CSession* session = GetSession())
            if (settings.GetLastHost() != session->GetConfiguration().GetStringAddress())
                settings.SetLastHost(session->GetConfiguration().GetStringAddress());
    try {
        settings.Save(CSystemSettings::kFileName);
    } catch (const CException&) {
        // The game goes on without them: the next join asks again.
    }
}
