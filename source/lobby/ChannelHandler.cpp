/*
 * Runs the chat side of the meta-server lobby: CChannelHandler owns a CChatMessagehandler and
 * drives it. Buttons and the entry line reach the handlers through observer glues, which post
 * commands to the session. Nothing is joined or listed locally at that moment; the result shows up
 * when the server's reply arrives in OnChannelList, OnChannelUsers, OnUserChanged or
 * OnChatMessage. Each handler keeps its own active flag, set by Enter or Activate and cleared by
 * Hide or Deactivate, and combines it with the front end's current view to decide whether a filled
 * list is shown. Windows and widgets are checked for null before use, so a missing layout element
 * costs its display and not the logic.
 */
#include "lobby/ChannelHandler.h"

#include <algorithm>
#include <utility>

#include "core/Conversions.h"
#include "data/ChatMessage.h"
#include "frontend/FrontEnd.h"
#include "gui/Button.h"
#include "gui/ChatBuffer.h"
#include "gui/CheckBox.h"
#include "gui/EditBox.h"
#include "gui/FixedWindow.h"
#include "gui/Gui.h"
#include "gui/InstantTextBox.h"
#include "gui/ScrollingListbox.h"
#include "gui/TextBoxBuffer.h"
#include "gui/TextLabel.h"
#include "graphics/InstantText.h"
#include "lobby/LobbyHost.h"
#include "metaserver/MetaServerCommands.h"
#include "metaserver/MetaServerRecords.h"
#include "rules/Settings.h"
#include "session/Session.h"
#include "text/TextFormat.h"

namespace {

// A null window or a missing label makes this a silent no-op, so callers pass their window
// unchecked.
void SetLobbyLabel(CFixedWindow* window, const char* name, const std::string& text) {
    if (CTextLabel* label = window ? window->GetTextLabel(name) : nullptr) label->SetText(text);
}

void ShowLobbyList(CListboxWidget* list, bool shown) {
    if (!list) return;
    if (shown)
        list->Show();
    else
        list->Hide();
}

}  // namespace

// Each pair becomes one named substitution, for example CHAN with the channel name for
// JOINED_CHANNEL; with no pairs the text is formatted without any.
std::string LobbyText(const std::string& key, const std::vector<std::pair<std::string, std::string>>& values) {
    TextSubstitutionList text = GetText(MakeSourceLocation("lobby", 1), key);
    for (const auto& [name, value] : values) text.AddString(name, value);
    return FormatText(text, GetSettings().GetTextVariantKey());
}

// --- rows ----------------------------------------------------------------------------------------------------

CUserSelectionOption::CUserSelectionOption(CGui* gui, const std::string& name)
    : CStandardlistboxItem(gui, nullptr, "ChannelUserSelectionItem"), m_glue(this, &CUserSelectionOption::SelectOnClick) {
    if (CFixedWindow* window = GetWindow()) {
        if (CButton* button = window->GetButton("ChannelUserSelectionButton")) {
            // The button's text is also where GetName reads the user from, so it has to stay the
            // bare name.
            button->SetText(name);
            button->AddObserver(&m_glue);
        }
        SetLobbyLabel(window, "button_text", name);
    }
}

// The glue is a member and dies with the row, so the button must let go of it first.
CUserSelectionOption::~CUserSelectionOption() {
    if (CFixedWindow* window = GetWindow())
        if (CButton* button = window->GetButton("ChannelUserSelectionButton")) button->RemoveObserver(&m_glue);
}

void CUserSelectionOption::SelectOnClick() {
    if (!IsSelected()) Select();
}

// A row without its window or button yields an empty name, which OnUserChanged then simply fails
// to match.
std::string CUserSelectionOption::GetName() const {
    CButton* button = GetWindow() ? GetWindow()->GetButton("ChannelUserSelectionButton") : nullptr;
    return button ? button->GetText() : std::string();
}

CChannelSelectionOption::CChannelSelectionOption(CGui* gui, const CMetaServerChannel& channel)
    : CStandardlistboxItem(gui, nullptr, "ChannelSelectionItem"), m_channel(&channel), m_glue(this) {
    // Just the checked event is hooked, so the Uncheck calls in SetSelected and Deselect do not
    // run SelectOnClick through this callback.
    m_glue.SetOnChecked(&CChannelSelectionOption::SelectOnClick);
    if (CFixedWindow* window = GetWindow()) {
        if (CCheckBox* box = window->GetCheckBox("ChannelSelectionButton")) {
            box->SetText(channel.GetName(), nullptr);
            box->AddObserver(&m_glue);
        }
        SetLobbyLabel(window, "button_text", channel.GetName());
    }
}

CChannelSelectionOption::~CChannelSelectionOption() {
    if (CFixedWindow* window = GetWindow())
        if (CCheckBox* box = window->GetCheckBox("ChannelSelectionButton")) box->RemoveObserver(&m_glue);
}

void CChannelSelectionOption::SelectOnClick() {
    if (!IsSelected()) Select();
}

// Keeps the check box in step when the list drops this row, as happens when another channel is
// picked in the single-selection list. Selecting does not check the box here; a click has already
// done that.
void CChannelSelectionOption::SetSelected(bool selected) {
    if (!selected)
        if (CCheckBox* box = GetWindow() ? GetWindow()->GetCheckBox("ChannelSelectionButton") : nullptr)
            if (box->IsChecked()) box->Uncheck();
    CStandardlistboxItem::SetSelected(selected);
}

// Deselection can arrive here instead of through SetSelected, so the box is cleared on this path
// too.
void CChannelSelectionOption::Deselect() {
    if (CCheckBox* box = GetWindow() ? GetWindow()->GetCheckBox("ChannelSelectionButton") : nullptr)
        if (box->IsChecked()) box->Uncheck();
    CStandardlistboxItem::Deselect();
}

// --- the chat --------------------------------------------------------------------------------------------------

CChatMessagehandler::CChatMessagehandler(CSession* session, CLobbyHost& host, const CLoginCredentials& credentials)
    : m_host(host),
      m_entryGlue(this, &CChatMessagehandler::SendChat, CTextBufferObserverGlue<CChatMessagehandler>::ENTER),
      m_sendGlue(this, &CChatMessagehandler::SendChat),
      m_session(session),
      m_credentials(credentials) {
    SetId(kMessageHandlerId);
    CGui* gui = m_host.GetGui();
    m_window = gui ? gui->CreateWindow("MetaserverChatWindow", m_host.GetScene()) : nullptr;
    if (m_window) m_window->Hide();
    CEditBox* entry = m_window ? m_window->GetEditBox("ChatWindowEditBox") : nullptr;
    if (m_window)
        if (CButton* send = m_window->GetButton("ChatSendButton")) send->AddObserver(&m_sendGlue);
    if (entry) entry->AddObserver(&m_entryGlue);
    // The chat buffer other chat commands name; its text box measures in the
    // entry line's font.
    const CFont* font = entry ? entry->GetFont() : nullptr;
    // The box takes a font obtained from the entry line, or null without one, and the clipboard is
    // null when there is no GUI.
    auto box = std::make_unique<CTextBox>(gui ? &gui->GetClipboard() : nullptr, font);
    m_chatBuffer = std::make_unique<CChatBuffer>(std::move(box), "metaserver_chat", kChatBufferId);
    m_chatBuffer->SetMessageLimit(kChatBufferLines);
}

CChatMessagehandler::~CChatMessagehandler() {
    // The buffer's text box was built with the entry line's font, so it is freed while the window
    // still exists. Left to member destruction, it would go after the window's Destroy.
    m_chatBuffer.reset();
    if (!m_window) return;
    if (CButton* send = m_window->GetButton("ChatSendButton")) send->RemoveObserver(&m_sendGlue);
    if (CEditBox* entry = m_window->GetEditBox("ChatWindowEditBox")) entry->RemoveObserver(&m_entryGlue);
    // Rows are deleted while the list can still be looked up through the window.
    if (CListboxWidget* list = GetChatList()) list->DeleteAll();
    m_window->Hide();
    m_window->Destroy();
}

CListboxWidget* CChatMessagehandler::GetChatList() const { return m_window ? m_window->GetListbox("MetaChat") : nullptr; }

void CChatMessagehandler::Activate() {
    // The flag is set before the window check, so the active state is right even when no window
    // could be created.
    m_active = true;
    if (!m_window) return;
    m_window->Show();
    if (CEditBox* entry = m_window->GetEditBox("ChatWindowEditBox"))
        if (CGui* gui = m_host.GetGui()) gui->SetFocus(entry);
}

void CChatMessagehandler::Deactivate() {
    m_active = false;
    if (m_window) m_window->Hide();
}

void CChatMessagehandler::SendChat() {
    CEditBox* entry = m_window ? m_window->GetEditBox("ChatWindowEditBox") : nullptr;
    if (!entry) return;
    std::string text = entry->GetRawText();
    // Besides dropping blank lines, this guarantees that text has a first character for front()
    // below.
    if (TrimString(text).empty()) return;
    // The prefix is the byte A7 followed by W; the hex escape ends there because W is no hex
    // digit. So "hi" goes out prefixed, while "/who" goes out as typed.
    if (text.front() != '/') text = "\xA7W" + text;
    if (m_inChannel) {
        if (m_session)
            m_session->PostCommand(std::make_unique<CUserMessage>(text, m_credentials.userId, m_credentials.userName,
                                                                  m_credentials.password));
    } else {
        AddChatLine(LobbyText("You are not in a channel."));
    }
    // The line is cleared outside a channel as well, so the refused text does not stay in the
    // entry line.
    entry->SetText("");
}

// The caller receives a row it must hand to a list or delete. If the row has no window, the
// unique_ptr frees it and null is returned, which callers test before AddRow.
CStandardlistboxItem* CChatMessagehandler::MakeRow(const std::string& text) const {
    auto row = std::make_unique<CStandardlistboxItem>(m_host.GetGui(), nullptr, "chat_message");
    if (!row->GetWindow()) return nullptr;
    if (CInstantTextBox* box = row->GetWindow()->GetInstantTextBox("ChatMemberText")) box->SetText(text);
    return row.release();
}

void CChatMessagehandler::TrimChatList(CListboxWidget& list) const {
    // However many rows a message wrapped to, the list keeps its last rows.
    while (list.GetRowCount() > kChatRowLimit) {
        // The front row is fetched again on each pass because removal shifts the rows. With 503
        // rows the loop runs three times and leaves 500. RemoveRow detaches the row and the delete
        // frees it, so the order matters.
        CStandardlistboxItem* oldest = list.GetRows().front();
        list.RemoveRow(oldest, false);
        delete oldest;
    }
}

void CChatMessagehandler::ShowChatList(CListboxWidget& list) const {
    // Layout comes before scrolling so that the end position takes the new rows into account.
    list.Layout();
    list.ScrollToEnd();
    ShowLobbyList(&list, m_host.GetCurrentViewIndex() == CFrontEnd::VIEW_META_SERVER && m_active);
}

// The text becomes a single row without the wrapping that OnChatMessage does, and the oldest rows
// are trimmed after it is added.
void CChatMessagehandler::AddChatLine(const std::string& text) {
    CListboxWidget* list = GetChatList();
    if (!list) return;
    if (CStandardlistboxItem* row = MakeRow(text)) list->AddRow(row, false);
    TrimChatList(*list);
    ShowChatList(*list);
}

void CChatMessagehandler::OnChatMessage(const CChatMessage& message, bool plain) {
    CListboxWidget* list = GetChatList();
    if (!list) return;
    std::string text = message.GetText();
    // The colour is added before layout, so it belongs to the text being wrapped and ends up on
    // the first row.
    if (!plain) text = "\xA7Y" + text;
    std::vector<std::string> lines;
    {
        // Laid out as a row would show it, in a box a little narrower.
        CStandardlistboxItem measure(m_host.GetGui(), nullptr, "chat_message");
        const CInstantTextBox* box = measure.GetWindow() ? measure.GetWindow()->GetInstantTextBox("ChatMemberText") : nullptr;
        const CFont* font = box && box->GetTextObject() ? box->GetTextObject()->GetFont() : nullptr;
        CTextBox layout(nullptr, font);
        // A text box 300 wide gives a wrap width of 290; one only 6 wide would give -4, which is
        // clamped to 0. Without a text box the width is 0 as well.
        layout.SetMaxSize(box ? std::max(box->GetMaxWidth() - kWrapMargin, 0) : 0, kWrapHeight);
        layout.SetText(text);
        // The laid-out text carries its line breaks as newlines, one piece per row. The pieces are
        // copies, so they outlive the measuring row and the layout box, which end with this block.
        lines = SplitString(layout.GetText(), '\n');
    }
    bool first = true;
    for (const std::string& line : lines) {
        // Each row is a separate text, so a colour does not carry over. A yellow message wrapped
        // into three rows shows one yellow row and two white ones.
        if (CStandardlistboxItem* row = MakeRow(first ? line : "\xA7W" + line)) list->AddRow(row, false);
        first = false;
    }
    TrimChatList(*list);
    list->Layout();
    list->ScrollToEnd();
    // Unlike ShowChatList, this shows the list when the lobby is up but does not hide it
    // otherwise.
    if (m_host.GetCurrentViewIndex() == CFrontEnd::VIEW_META_SERVER && m_active) list->Show();
}

void CChatMessagehandler::SetChannelTitle(const std::string& text) { SetLobbyLabel(m_window, "MetaChatWindowTextBox", text); }

void CChatMessagehandler::SetUserListTitle(const std::string& text) { SetLobbyLabel(m_window, "ChatListTextBox", text); }

// --- the channels ----------------------------------------------------------------------------------------------

CChannelHandler::CChannelHandler(CSession* session, CLobbyHost& host, const CLoginCredentials* credentials, bool testMode)
    : m_session(session),
      m_host(host),
      m_credentials(credentials),
      m_refreshGlue(this, &CChannelHandler::RequestChannelList),
      m_joinGlue(this, &CChannelHandler::JoinSelectedChannel),
      m_testMode(testMode) {
    SetId(kChannelHandlerId);
    CGui* gui = m_host.GetGui();
    m_window = gui ? gui->CreateWindow("ChannelListActionWindow", m_host.GetScene()) : nullptr;
    if (m_window) {
        if (CButton* refresh = m_window->GetButton("RefreshButton")) refresh->AddObserver(&m_refreshGlue);
        if (CButton* join = m_window->GetButton("JoinButton")) join->AddObserver(&m_joinGlue);
        m_channelList = m_window->GetListbox("ChannelListing");
        m_userList = m_window->GetListbox("ChannelUserListing");
        m_window->Hide();
    }
    if (m_channelList) {
        // JoinSelectedChannel takes the first selected row, so at most one may be selected.
        m_channelList->SetSingle(true);
        m_channelList->Hide();
    }
    // Stands in when no credentials are given, since the chat handler needs a reference. It copies
    // what it gets here, whereas this class keeps reading through m_credentials.
    static const CLoginCredentials none;
    m_chat = std::make_unique<CChatMessagehandler>(m_session, m_host, m_credentials ? *m_credentials : none);
    m_chat->Deactivate();
}

CChannelHandler::~CChannelHandler() {
    m_chat.reset();
    if (!m_window) return;
    // Both list pointers came from this window, so their rows are deleted before it is destroyed.
    if (m_channelList) m_channelList->DeleteAll();
    if (m_userList) m_userList->DeleteAll();
    if (CButton* refresh = m_window->GetButton("RefreshButton")) refresh->RemoveObserver(&m_refreshGlue);
    if (CButton* join = m_window->GetButton("JoinButton")) join->RemoveObserver(&m_joinGlue);
    m_window->Hide();
    m_window->Destroy();
}

// Both tests are needed: m_active changes only in Enter and Hide, so it can still be true after
// the front end has moved to another view.
bool CChannelHandler::IsLobbyShown() const {
    return m_host.GetCurrentViewIndex() == CFrontEnd::VIEW_META_SERVER && m_active;
}

void CChannelHandler::ShowByRule(CListboxWidget* list) const { ShowLobbyList(list, IsLobbyShown()); }

void CChannelHandler::Enter() {
    if (m_host.GetCurrentViewIndex() != CFrontEnd::VIEW_META_SERVER) return;
    // Set before anything is posted, because OnChannelUsers ignores the names it receives while
    // the lobby does not count as shown.
    m_active = true;
    m_chat->SetUserListTitle(LobbyText("Channel Users"));
    ShowLobbyList(m_channelList, true);
    m_chat->Activate();
    if (m_window) m_window->Show();
    ShowLobbyList(m_userList, true);
    if (m_testMode) {
        if (m_channelList) m_channelList->DeleteAll();
        if (m_userList) {
            for (int32_t i = 0; i < kTestUserRows; ++i)
                m_userList->AddRow(new CUserSelectionOption(m_host.GetGui(), kTestUserName), false);
            m_userList->Layout();
            m_userList->Show();
        }
        // In test mode this merely empties the channel list; no command is posted and no channel
        // is joined.
        RequestChannelList();
        return;
    }
    JoinChannel(kDefaultChannel);
    RequestChannelList();
}

// Clearing the flag first means lists refilled by later replies stay hidden. No command goes to
// the server, and the chat handler's in-channel state is left as it was.
void CChannelHandler::Hide() {
    m_active = false;
    ShowLobbyList(m_channelList, false);
    m_chat->Deactivate();
    ShowLobbyList(m_userList, false);
    if (m_window) m_window->Hide();
}

// Does not touch m_currentChannel; that changes when OnChannelUsers reports the channel. Without a
// session or credentials the request is dropped.
void CChannelHandler::JoinChannel(const std::string& channel) {
    if (!m_session || !m_credentials) return;
    m_session->PostCommand(std::make_unique<CJoinChannel>(m_credentials->userId, channel, GetId(), "",
                                                          m_credentials->userName, m_credentials->password));
}

void CChannelHandler::RequestChannelList() {
    // The old rows go at once, so the list stays empty until OnChannelList fills it.
    if (m_channelList) m_channelList->DeleteAll();
    if (m_testMode || !m_session || !m_credentials) return;
    m_session->PostCommand(std::make_unique<CRequest>(1, m_credentials->userName, m_credentials->password));
}

void CChannelHandler::JoinSelectedChannel() {
    if (!m_channelList || m_testMode) return;
    const std::vector<CStandardlistboxItem*> selected = m_channelList->GetSelected();
    if (selected.empty()) return;
    if (const auto* row = dynamic_cast<const CChannelSelectionOption*>(selected.front()))
        JoinChannel(row->GetChannel().GetName());
}

// Replaces the whole list. The rows keep pointers to these records, so the records must live until
// the next DeleteAll. Null entries are skipped, and layout runs once after all rows are in.
void CChannelHandler::OnChannelList(const std::vector<CMetaServerChannel*>& channels) {
    if (!m_channelList) return;
    m_channelList->DeleteAll();
    for (const CMetaServerChannel* channel : channels)
        if (channel) m_channelList->AddRow(new CChannelSelectionOption(m_host.GetGui(), *channel), false);
    m_channelList->Layout();
    ShowByRule(m_channelList);
}

void CChannelHandler::OnChannelUsers(const std::vector<std::string>& names, const std::string& channel) {
    // Comes before the early return, so chat can be sent even when the names are empty or the
    // lobby is hidden.
    m_chat->SetInChannel(true);
    if (names.empty() || !IsLobbyShown()) return;
    m_chat->Activate();
    ShowLobbyList(m_userList, true);
    // The join line and title follow a change of channel only. Re-entering the lobby while GENERAL
    // is still the current channel refreshes the users without announcing it again.
    if (channel != m_currentChannel) {
        m_currentChannel = channel;
        m_chat->AddChatLine(LobbyText("JOINED_CHANNEL", {{"CHAN", channel}}));
        m_chat->SetChannelTitle(channel);
    }
    if (!m_userList) return;
    m_userList->DeleteAll();
    for (const std::string& name : names) m_userList->AddRow(new CUserSelectionOption(m_host.GetGui(), name), false);
    m_userList->Layout();
    ShowByRule(m_userList);
}

void CChannelHandler::OnUserChanged(const std::string& user, const std::string& /*channel*/, bool joined) {
    // The player's own arrival is already announced by OnChannelUsers, whose names fill the list.
    if (m_credentials && user == m_credentials->userName) return;
    if (joined) {
        if (m_userList) {
            m_userList->AddRow(new CUserSelectionOption(m_host.GetGui(), user), true);
            if (IsLobbyShown()) m_userList->Show();
        }
        m_chat->AddChatLine(LobbyText("USER_JOINED_CHANNEL", {{"NAME", user}}));
        return;
    }
    // A departure is announced only if a row for the user is found, whereas an arrival is
    // announced even without a user list.
    if (!m_userList) return;
    for (CStandardlistboxItem* row : m_userList->GetRows()) {
        const auto* option = dynamic_cast<const CUserSelectionOption*>(row);
        if (!option || option->GetName() != user) continue;
        // The removal changes the rows being walked, so the function returns right after it. If
        // two rows carry the same name, just the first one goes.
        m_userList->RemoveRow(row, true);
        delete row;
        m_chat->AddChatLine(LobbyText("USER_LEFT_CHANNEL", {{"NAME", user}}));
        return;
    }
}
