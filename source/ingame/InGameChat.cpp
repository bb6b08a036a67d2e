// The in-game chat: the window of the players' entries whose shields choose
// the recipients, the line sent as a chat command to every machine, the
// received lines in the menu bar's "chat_list", which leave one a frame
// once the list holds more than the buffer's limit or a line has stood
// longer than ten whole seconds. Private lines reach every machine; each
// shows only what is for its own player.
#include <algorithm>
#include <cmath>

#include "commands/ChatCommands.h"
#include "country/Country.h"
#include "country/CountryAccess.h"
#include "country/CountryDatabase.h"
#include "country/MessageHandler.h"
#include "country/Relation.h"
#include "data/ChatMessage.h"
#include "game/GameState.h"
#include "gui/Button.h"
#include "gui/ChatBuffer.h"
#include "gui/CheckBox.h"
#include "gui/EditBox.h"
#include "gui/FixedWindow.h"
#include "gui/GuiElementTypes.h"
#include "gui/PictureButton.h"
#include "gui/ScrollingListbox.h"
#include "gui/TextLabel.h"
#include "ingame/ChatSender.h"
#include "ingame/InGameIdler.h"
#include "ingame/InGameMessageLog.h"
#include "session/Session.h"

namespace {

// The layout box's margin inside the label the line is measured for.
constexpr int32_t kChatLayoutMargin = 10;
// More players than this get entries without names.
constexpr size_t kLongEntryPlayers = 4;

// Takes a screen place from a named GUI position type. A name that is missing or belongs to
// another kind of type gives (0, 0), and coordinates are narrowed to 16 bits.
SGuiPoint LayoutPoint(CGui& gui, const char* name) {
    const auto* type = dynamic_cast<const CGuiPositionType*>(gui.GetType(name));
    if (!type) return {};
    return {static_cast<int16_t>(type->GetPosition().x), static_cast<int16_t>(type->GetPosition().y)};
}

void ShowStrikeout(CFixedWindow& entry, bool shown) {
    if (CGuiObject* strikeout = entry.GetIcon("minishield_strikeout")) {
        if (shown)
            strikeout->Show();
        else
            strikeout->Hide();
    }
}

// An entry without a shield counts as unchecked. Since unchecked means receiving, OnChatInput
// would address such an entry's player.
bool IsShieldChecked(const CFixedWindow& entry) {
    const CCheckBox* shield = entry.GetCheckBox("shield");
    return shield && shield->IsChecked();
}

// A receiving entry's shield unchecked, its strike-out hidden; else the
// other way round. Quiet: the handlers set the flags themselves.
void ShowRecipient(CFixedWindow& entry, bool recipient) {
    // The quiet setters matter here: a setter that told the observers would lead back into the
    // shield handlers while an entry is still being changed.
    if (CCheckBox* shield = entry.GetCheckBox("shield")) {
        if (recipient)
            shield->ClearQuiet();
        else
            shield->SetCheckedQuiet();
    }
    ShowStrikeout(entry, !recipient);
}

// The alliance is read from the own country's side, by the other country's index. Without a
// database, a valid tag on both sides or a status between the two, the answer is no, so callers
// test for the own country themselves.
bool AreAllied(const CCountryTag& own, const CCountryTag& other) {
    if (!own.IsValid() || !other.IsValid() || !HasCountryDatabase()) return false;
    const CCountry* country = GetCountry(own);
    const CDiplomacyStatus* status = country ? country->GetDiplomacyStatus(other.GetIndex()) : nullptr;
    return status && status->HasAlliance();
}

}  // namespace

void CInGameIdler::OpenChat() {
    CFixedWindow* chat = GetSubWindowOf(m_menuBar, "chat_window");
    CGameState* state = GetGameState();
    // All three conditions are checked before anything is touched, so a refused opening leaves the
    // log, the old entries and the focus as they were.
    if (!IsMultiplayer() || !chat || !state) return;
    // The log's open flag stays: closing the chat brings it back.
    if (CFixedWindow* log = GetSubWindowOf(m_menuBar, "messagelog_window")) log->Hide();
    CGui& gui = GetGui();
    SGuiPoint at = LayoutPoint(gui, "chat_shield_start");
    const SGuiPoint shortStep = LayoutPoint(gui, "chat_shield_offset");
    const SGuiPoint longStep = LayoutPoint(gui, "chat_shield_offset_long");
    chat->RemoveAddedChildren();
    // The pointers go together with the window's added children: m_chatEntries must describe just
    // the entries of this opening, as the select handlers and OnChatInput walk it.
    m_chatEntries.clear();
    const std::vector<SPlayerInfo>& players = state->GetPlayers();
    // One choice for the whole list: four players get the long entries with name buttons, while a
    // fifth turns every entry into the short kind with the short step.
    const bool longEntries = players.size() <= kLongEntryPlayers;
    for (const SPlayerInfo& player : players) {
        CFixedWindow* entry = gui.CreateWindow(longEntries ? "player_entry" : "short_player_entry", nullptr);
        if (!entry) continue;
        if (CCheckBox* shield = entry->GetCheckBox("shield")) {
            shield->AddObserver(m_shieldCheckedObserver.get());
            shield->AddObserver(m_shieldUncheckedObserver.get());
        }
        // The choice lives in the player's record and not in the window, so recipients picked
        // before the chat was closed come back when it is opened again.
        ShowRecipient(*entry, player.chatRecipient);
        if (longEntries)
            if (CButton* name = entry->GetButton("name")) {
                name->SetCaption(player.name, nullptr);
                name->AddObserver(m_chatNameObserver.get());
            }
        entry->SetPositionXY(at.x, at.y);
        const SGuiPoint step = longEntries ? longStep : shortStep;
        // The step is added after the entry was placed. From a start of (10, 5) with a step of (0,
        // 20) the third entry stands at (10, 45).
        at = {static_cast<int16_t>(at.x + step.x), static_cast<int16_t>(at.y + step.y)};
        chat->AddChildWindow("player_" + std::to_string(player.machineId), entry);
        entry->SetText("chatplayer");
        entry->SetTag("chatplayer");
        m_chatEntries.push_back(entry);
    }
    // The bar can be placed before the chat is shown, because the rule for CHAT_OPENED uses the
    // chat's position without asking whether it is visible.
    PlaceIconBar(EIconBarCaller::CHAT_OPENED);
    if (CEditBox* edit = chat->GetEditBox("chat_message")) {
        edit->Activate();
        gui.SetFocus(edit);
    }
    chat->Show();
    // This comes after Show on purpose: whatever showing the window does to its children, the
    // strike-outs of receiving players end up hidden.
    for (CFixedWindow* entry : m_chatEntries)
        if (!IsShieldChecked(*entry)) ShowStrikeout(*entry, false);
}

void CInGameIdler::CloseChat() {
    CFixedWindow* chat = GetSubWindowOf(m_menuBar, "chat_window");
    if (!chat) return;
    // The log was hidden under the chat: the toggle opens it again.
    if (m_logOpen) ToggleMessageLog();
    // The focus is dropped only when the chat line holds it, so that typing into a hidden box is
    // impossible while another widget keeps its focus.
    if (CEditBox* edit = chat->GetEditBox("chat_message"); edit && GetGui().GetFocus() == edit)
        GetGui().SetFocus(nullptr);
    chat->Hide();
    // Placed last, since the rule for CHAT_CLOSED asks whether the log is shown, and the toggle
    // above may just have changed that.
    PlaceIconBar(EIconBarCaller::CHAT_CLOSED);
}

namespace {

// The entries with their players, side by side until either ends.
template <class F>
void ForEachChatEntry(const std::vector<CFixedWindow*>& entries, F&& f) {
    // Entry and player are paired by position, which relies on OpenChat having filled the entries
    // in the players' order. The list itself is read-only, so FindPlayer supplies the record the
    // callback may write to.
    CGameState* state = GetGameState();
    if (!state) return;
    const std::vector<SPlayerInfo>& players = state->GetPlayers();
    const size_t count = std::min(entries.size(), players.size());
    for (size_t i = 0; i < count; ++i) f(*entries[i], state->FindPlayer(players[i].machineId));
}

}  // namespace

void CInGameIdler::SelectAllChatPlayers() {
    ForEachChatEntry(m_chatEntries, [](CFixedWindow& entry, SPlayerInfo& player) {
        ShowRecipient(entry, true);
        player.chatRecipient = true;
    });
}

void CInGameIdler::SelectNoChatPlayers() {
    ForEachChatEntry(m_chatEntries, [](CFixedWindow& entry, SPlayerInfo& player) {
        ShowRecipient(entry, false);
        player.chatRecipient = false;
    });
}

// Chooses the own country and its allies and unchooses everyone else, whatever was chosen before.
// The own tag is compared first because AreAllied knows nothing of a country being its own ally.
void CInGameIdler::SelectAlliedChatPlayers() {
    const CCountryTag own = GetPlayerTag();
    ForEachChatEntry(m_chatEntries, [&own](CFixedWindow& entry, SPlayerInfo& player) {
        const bool chosen = player.tag == own || AreAllied(own, player.tag);
        ShowRecipient(entry, chosen);
        player.chatRecipient = chosen;
    });
}

void CInGameIdler::SelectEnemyChatPlayers() {
    const CCountryTag own = GetPlayerTag();
    ForEachChatEntry(m_chatEntries, [&own](CFixedWindow& entry, SPlayerInfo& player) {
        // Players of the own country stay chosen beside the enemies. The war question is put only
        // for two valid tags.
        const bool chosen =
            player.tag == own || (own.IsValid() && player.tag.IsValid() && IsAtWarWith(own, player.tag));
        ShowRecipient(entry, chosen);
        player.chatRecipient = chosen;
    });
}

void CInGameIdler::OnChatPlayerName(CButton& button) {
    ForEachChatEntry(m_chatEntries, [&button](CFixedWindow& entry, SPlayerInfo& player) {
        if (entry.GetButton("name") != &button) return;
        // A click on the name flips the choice: a checked shield means the player was left out, so
        // its old state is just the new value of chosen.
        const bool chosen = IsShieldChecked(entry);
        ShowRecipient(entry, chosen);
        player.chatRecipient = chosen;
    });
}

// Reads every shield back instead of asking which one changed. The shields already show the new
// state here, so only the strike-outs and the players' records have to follow them.
void CInGameIdler::OnChatShieldChanged() {
    ForEachChatEntry(m_chatEntries, [](CFixedWindow& entry, SPlayerInfo& player) {
        const bool chosen = !IsShieldChecked(entry);
        ShowStrikeout(entry, !chosen);
        player.chatRecipient = chosen;
    });
}

void CInGameIdler::OnChatInput() {
    CFixedWindow* chat = GetSubWindowOf(m_menuBar, "chat_window");
    CEditBox* edit = chat ? chat->GetEditBox("chat_message") : nullptr;
    CGameState* state = GetGameState();
    // The buffer is needed because the command carries its id; without one nothing is sent and the
    // typed line stays.
    if (!edit || !state || !m_chatBuffer) return;
    const std::string text = edit->GetRawText();
    // A line of nothing but blanks is not sent and is left in the box. Any other line goes out as
    // typed, with its leading and trailing blanks.
    if (text.find_first_not_of(" \t\r\n") == std::string::npos) return;
    const SPlayerInfo* local = state->GetLocalPlayer();
    if (!local) return;
    std::vector<std::string> recipients;
    const std::vector<SPlayerInfo>& players = state->GetPlayers();
    const size_t count = std::min(m_chatEntries.size(), players.size());
    for (size_t i = 0; i < count; ++i)
        if (!IsShieldChecked(*m_chatEntries[i])) recipients.push_back(players[i].name);
    // With four entries and one struck out, 3 >= 4 fails and the line is private; with all four
    // receiving it goes to all. An empty window also counts as all, since 0 >= 0.
    const bool toAll = recipients.size() >= m_chatEntries.size();
    // The sender's name and country are the receivers' to fill in from the
    // machine the command came from; these are this machine's own view.
    const CCountryChatMessage message(local->tag.GetIndex(), local->tag.GetName(), text, local->name,
                                      std::move(recipients), toAll);
    // Nothing is added to the list here: the sender's own line has to come in through
    // OnChatMessage like anyone else's.
    if (CSession* session = GetSession())
        session->PostCommand(std::make_unique<CChatMessageCommand>(message, m_chatBuffer->GetId()));
    edit->SetText("");
}

void CInGameIdler::OnChatMessage(const CChatMessage& message) {
    const CGameState* state = GetGameState();
    const SPlayerInfo* local = state ? state->GetLocalPlayer() : nullptr;
    // Private lines are matched by player name, so without a local player the name from the launch
    // record stands in for it.
    const std::string localName = local ? local->name : m_launch.playerName;
    if (!IsChatLineShownTo(message, localName)) return;
    const auto* country = dynamic_cast<const CCountryChatMessage*>(&message);
    const std::string shown = message.GetText();
    CListboxWidget* list = m_menuBar ? m_menuBar->GetListbox("chat_list") : nullptr;
    if (list) {
        CGui& gui = GetGui();
        std::vector<std::string> lines;
        {
            // A throwaway row, made just to read the font and width that the real rows will have;
            // the block ends its life before those are built.
            CStandardlistboxItem measure(&gui, nullptr, "chat_entry");
            CTextLabel* label = measure.GetWindow() ? measure.GetWindow()->GetTextLabel("text") : nullptr;
            // The margin comes off the label's width: a label 200 wide lets lines run to 190
            // before they are broken.
            lines = LayOutScreenLines(shown, label ? label->GetFont() : nullptr,
                                      label ? label->GetMaxWidth() - kChatLayoutMargin : 0);
        }
        for (const std::string& line : lines) {
            // One row for each laid-out line, so a long message takes several places under the row
            // limit. The rows are made with new and freed one by one in ExpireChatLines.
            auto* row = new CStandardlistboxItem(&gui, nullptr, "chat_entry");
            if (CFixedWindow* window = row->GetWindow()) {
                if (CTextLabel* text = window->GetTextLabel("text")) text->SetText(line);
                if (CButton* shield = window->GetIcon("shield"); shield && country)
                    shield->SetValue(country->GetIdentity());
                // The literal is split after the section sign because b is a hexadecimal digit and
                // would be read as part of the escape. W is none, so the closing code needs no
                // split.
                if (CTextLabel* shadow = window->GetTextLabel("text_shadow")) shadow->SetText("\xA7" "b" + line + "\xA7W");
            }
            list->AddRow(row, true);
        }
    }
    ShowChatLineMessage(shown, GetPlayerTag());
    // One time serves the whole list, so a new message also gives the older lines above it their
    // full stay again.
    m_chatLineTime = GetClock();
    if (list) list->ScrollToEnd();
}

// Called once a frame by Update and takes away one row at most, so a list three rows over its
// limit needs three frames to shrink.
void CInGameIdler::ExpireChatLines() {
    CListboxWidget* list = m_menuBar ? m_menuBar->GetListbox("chat_list") : nullptr;
    if (!list) return;
    const double now = GetClock();
    if (list->GetRowCount() == 0) {
        m_chatLineTime = now;
        return;
    }
    const size_t limit = m_chatBuffer ? m_chatBuffer->GetMessageLimit() : kChatLineLimit;
    // Fractions are cut off: after 10.9 seconds the count is 10 and the line stays, at 11.0 it
    // goes.
    const auto seconds = static_cast<int64_t>(std::trunc(now - m_chatLineTime));
    if (list->GetRowCount() <= limit && seconds <= kChatLineSeconds) return;
    CStandardlistboxItem* oldest = list->GetRows().front();
    // The list lets go of the row before the delete, so that it never holds a freed row.
    list->RemoveRow(oldest, true);
    delete oldest;
    // The time starts anew with each removal, so once the list is within its limit the next line
    // gets a full stay of its own.
    m_chatLineTime = now;
}
