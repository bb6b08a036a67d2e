/*
 * Fills a listbox with the joinable games the meta server sends and passes the chosen one to the
 * screen. A refresh empties the rows and posts a request; the answer comes later through
 * OnGameList, which builds one row per joinable game, each with its own copy of the record.
 * Selecting a row writes its creator and date into the info window, and joining hands that row's
 * record to the screen by pointer. Buttons, listbox and check boxes call back through observers,
 * which the destructors take off again before the windows go.
 */
#include "lobby/GameList.h"

#include <utility>

#include "gui/Button.h"
#include "gui/CheckBox.h"
#include "gui/FixedWindow.h"
#include "gui/Gui.h"
#include "gui/ScrollingListbox.h"
#include "gui/TextLabel.h"
#include "lobby/ChannelHandler.h"
#include "lobby/LobbyHost.h"
#include "lobby/LoginHandler.h"
#include "lobby/MetaserverInterface.h"
#include "metaserver/MetaGameInfo.h"
#include "metaserver/MetaServerCommands.h"
#include "session/Session.h"

namespace {

constexpr const char* kGameRowCheckBox = "ChannelSelectionButton";

// Null when the row has no window and also when its window lacks the box, so callers need a single
// test.
CCheckBox* GameRowCheckBox(const CStandardlistboxItem& row) {
    return row.GetWindow() ? row.GetWindow()->GetCheckBox(kGameRowCheckBox) : nullptr;
}

}  // namespace

// --- a game's row ----------------------------------------------------------------------------------------------

CGameSelectionOption::CGameSelectionOption(CGui* gui, std::unique_ptr<CMetaGameInfo> game)
    : CStandardlistboxItem(gui, nullptr, "ChannelSelectionItem"), m_game(std::move(game)), m_glue(this) {
    // GetGame dereferences the record without a test, so a null one is replaced by a default
    // record here.
    if (!m_game) m_game = std::make_unique<CMetaGameInfo>();
    m_glue.SetOnChecked(&CGameSelectionOption::SelectOnClick);
    const std::string shown = m_game->GetName().empty() ? std::string(kNoName) : m_game->GetName();
    if (CFixedWindow* window = GetWindow()) {
        if (CCheckBox* box = window->GetCheckBox(kGameRowCheckBox)) {
            box->SetText(shown, nullptr);
            box->AddObserver(&m_glue);
        }
        if (CTextLabel* label = window->GetTextLabel("button_text")) label->SetText(shown);
    }
}

CGameSelectionOption::~CGameSelectionOption() {
    // The glue is a member of the row: the box must drop its pointer before the row's memory is
    // freed.
    if (CCheckBox* box = GameRowCheckBox(*this)) box->RemoveObserver(&m_glue);
}

void CGameSelectionOption::SelectOnClick() {
    if (!IsSelected()) Select();
}

void CGameSelectionOption::SetSelected(bool selected) {
    // Only unselecting touches the box; a box that is already clear is left alone, so no second
    // change is raised.
    if (!selected)
        if (CCheckBox* box = GameRowCheckBox(*this))
            if (box->IsChecked()) box->Uncheck();
    CStandardlistboxItem::SetSelected(selected);
}

void CGameSelectionOption::Deselect() {
    if (CCheckBox* box = GameRowCheckBox(*this))
        if (box->IsChecked()) box->Uncheck();
    CStandardlistboxItem::Deselect();
}

// --- the list --------------------------------------------------------------------------------------------------

CGameList::CGameList(CMetaserverInterface& screen, CSession* session, CLobbyHost& host,
                     const CLoginCredentials* credentials, bool testMode)
    : m_session(session),
      m_host(host),
      m_credentials(credentials),
      m_screen(screen),
      m_refreshGlue(this, &CGameList::RequestGameList),
      m_joinGlue(this, &CGameList::JoinSelectedGame),
      m_testMode(testMode) {
    SetId(kGameHandlerId);
    CGui* gui = m_host.GetGui();
    // Without a GUI both windows and the list stay null. The methods test each pointer, so the
    // object still receives "gamelist" and hands it to the host check.
    m_window = gui ? gui->CreateWindow("GameListActionWindow", m_host.GetScene()) : nullptr;
    if (m_window) {
        if (CButton* refresh = m_window->GetButton("RefreshButton")) refresh->AddObserver(&m_refreshGlue);
        if (CButton* join = m_window->GetButton("JoinButton")) join->AddObserver(&m_joinGlue);
        m_list = m_window->GetListbox("ChannelListing");
        m_window->Hide();
    }
    if (m_list) {
        m_list->AddObserver(this);
        // Single selection is why the join and the info box read just the first entry of
        // GetSelected.
        m_list->SetSingle(true);
        m_list->Hide();
    }
    m_infoWindow = gui ? gui->CreateWindow("GamesInfowindow", m_host.GetScene()) : nullptr;
    if (m_infoWindow) m_infoWindow->Hide();
    SetInfo("", "");
}

CGameList::~CGameList() {
    // Taken off first, so nothing DeleteAll reports further down reaches an object that is being
    // destroyed.
    if (m_list) m_list->RemoveObserver(this);
    if (m_infoWindow) {
        m_infoWindow->Hide();
        m_infoWindow->Destroy();
    }
    if (!m_window) return;
    // The rows go while the window still stands, because each row's destructor looks up its check
    // box there.
    if (m_list) m_list->DeleteAll();
    if (CButton* refresh = m_window->GetButton("RefreshButton")) refresh->RemoveObserver(&m_refreshGlue);
    if (CButton* join = m_window->GetButton("JoinButton")) join->RemoveObserver(&m_joinGlue);
    m_window->Hide();
    m_window->Destroy();
}

void CGameList::Show() {
    if (m_window) m_window->Show();
    if (m_list) m_list->Show();
    if (m_infoWindow) m_infoWindow->Show();
}

void CGameList::Hide() {
    if (m_infoWindow) m_infoWindow->Hide();
    if (m_window) m_window->Hide();
    if (m_list) m_list->Hide();
}

void CGameList::SetInfo(const std::string& creator, const std::string& date) const {
    CTextLabel* label = m_infoWindow ? m_infoWindow->GetTextLabel("GameInfoBox") : nullptr;
    if (label) label->SetText(LobbyText("METASERVER_GAME_INFO", {{"CREATOR", creator}, {"DATE", date}}));
}

std::string CGameList::GetInfoText() const {
    const CTextLabel* label = m_infoWindow ? m_infoWindow->GetTextLabel("GameInfoBox") : nullptr;
    return label ? label->GetText() : std::string();
}

void CGameList::RequestGameList() {
    // Old rows go even when no request follows: in test mode, or without a session or credentials,
    // the list simply stays empty.
    if (m_list) m_list->DeleteAll();
    if (m_testMode || !m_session || !m_credentials) return;
    m_session->PostCommand(
        std::make_unique<CRequest>(kOpenGamesRequest, m_credentials->userName, m_credentials->password));
}

void CGameList::JoinSelectedGame() {
    if (m_testMode) {
        // Null is allowed here: in test mode the screen opens its password prompt before it looks
        // at the pointer.
        m_screen.RequestJoinGame(nullptr);
        return;
    }
    if (!m_list) return;
    const std::vector<CStandardlistboxItem*> selected = m_list->GetSelected();
    const auto* row = selected.empty() ? nullptr : dynamic_cast<const CGameSelectionOption*>(selected.front());
    // The screen copies what it keeps: the row may go with the next refresh.
    if (row) m_screen.RequestJoinGame(&row->GetGame());
}

void CGameList::OnGameList(const CMetaGameList& games) {
    // A host waiting to learn who its game's record lists hears it first.
    m_host.HandHostCheck(games);
    if (!m_list) return;
    m_list->DeleteAll();
    for (const CMetaGameInfo* game : games) {
        // Status 0 or 5 becomes a row; a record with status 1, or a null entry, is skipped.
        if (!game || (game->GetStatus() != kNewGame && game->GetStatus() != kPublishedSavedLobby)) continue;
        m_list->AddRow(new CGameSelectionOption(m_host.GetGui(), std::make_unique<CMetaGameInfo>(*game)), false);
    }
    // One layout for the whole batch, after the last row is in.
    m_list->Layout();
    // New rows show with a list that shows.
    if (m_window && m_window->IsVisible()) m_list->Show();
}

void CGameList::OnChoiceChanged(CChoice<CStandardlistboxItem>& /*choice*/) { OnSelectionChanged(); }

void CGameList::OnSelectionChanged() {
    if (!m_list) return;
    const std::vector<CStandardlistboxItem*> selected = m_list->GetSelected();
    const auto* row = selected.empty() ? nullptr : dynamic_cast<const CGameSelectionOption*>(selected.front());
    // With nothing selected the info box keeps the text it had.
    if (!row) return;
    SetInfo(row->GetGame().GetCreator(), FormatMetaDateTime(row->GetGame().GetDateTime()));
}
