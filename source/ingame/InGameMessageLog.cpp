// The in-game screen's message log: the rows of the messages whose type
// logs, the oldest going above 100 rows, the window's toggle, and a row's
// clicks (left: the message's action; right: its type's setting window).
#include "ingame/InGameMessageLog.h"

#include <algorithm>

#include "country/MessageHandler.h"
#include "graphics/Graphics.h"
#include "graphics/InstantText.h"
#include "graphics/TextWrap.h"
#include "gui/Button.h"
#include "gui/ChatBuffer.h"
#include "gui/EditBox.h"
#include "gui/Gui.h"
#include "gui/InstantTextBox.h"
#include "gui/FixedWindow.h"
#include "gui/ScrollingListbox.h"
#include "gui/Scrollbar.h"
#include "ingame/ChatSender.h"
#include "ingame/InGameIdler.h"
#include "ingame/Lobby.h"
#include "ingame/MessageSettingWindow.h"

namespace {

// The layout box's margin inside the widget the text is measured for.
constexpr int32_t kLayoutMargin = 10;

// The scroll bar's value in rows; -1 without a bar.
int32_t ScrollRow(const CScrollingListbox& list) {
    // The bar counts in steps of kPageStep, and the integer division drops a row scrolled only in
    // part. The -1 goes into the callers' sums as it is.
    const CScrollbar* bar = list.GetScrollbar();
    return bar ? bar->GetValue() / CScrollingListbox::kPageStep : -1;
}

// Takes a row as ScrollRow gives it. A negative row, such as the -1 for no bar or a first row
// moved up by one, becomes 0; a list without a bar is left alone.
void SetScrollRow(CScrollingListbox& list, int32_t row) {
    if (CScrollbar* bar = list.GetScrollbar())
        bar->SetValue(std::max(0, row) * CScrollingListbox::kPageStep, true);
}

}  // namespace

// The row owns its message. Null is accepted, since AddLogMessage builds such a row only to
// measure text.
CMessageListboxItem::CMessageListboxItem(CGui* gui, const std::string& windowType, std::unique_ptr<CMessage> message)
    : CStandardlistboxItem(gui, nullptr, windowType), m_message(std::move(message)) {}

CMessageListboxItem::~CMessageListboxItem() = default;

// Looks the button up on each call and gives null when the row has no window or the window no such
// button, so callers check it. FindLogRow relies on its address to tell rows apart.
CButton* CMessageListboxItem::GetButton() const {
    return GetWindow() ? GetWindow()->GetButton("messagelogbutton") : nullptr;
}

// Wraps the text to the width, then cuts the result at every line feed, so that each screen line
// can become a row of its own. An empty line in the middle is kept, while a feed at the very end
// adds none: "a\n\nb" gives three lines, "a\n" gives one. Empty text still gives one empty line,
// so callers add at least one row.
std::vector<std::string> LayOutScreenLines(const std::string& text, const CFont* font, int32_t width) {
    const std::string laidOut = JoinLines(SplitIntoLines(text, font, width));
    std::vector<std::string> lines;
    size_t start = 0;
    for (;;) {
        const size_t feed = laidOut.find('\n', start);
        if (feed == std::string::npos) {
            if (start < laidOut.size() || lines.empty()) lines.push_back(laidOut.substr(start));
            break;
        }
        lines.push_back(laidOut.substr(start, feed - start));
        start = feed + 1;
    }
    return lines;
}

// Adds one row per screen line of the text, then drops rows from the front until the limit holds.
// The rows go in and out with false, and a single Layout at the end settles the list.
void AddChatLogRows(CGui& gui, CListboxWidget& list, const char* rowType, const std::string& text, size_t limit) {
    // The layout box's margin inside the label the line is measured for.
    constexpr int32_t kMargin = 10;
    std::vector<std::string> lines;
    {
        // A throwaway row of the same type supplies the font and the width, so the text breaks as
        // the real rows will show it. It is gone at the end of the block, before any real row is
        // made.
        CStandardlistboxItem measure(&gui, nullptr, rowType);
        const CInstantTextBox* box = measure.GetWindow() ? measure.GetWindow()->GetInstantTextBox("messagelogtext") : nullptr;
        const CFont* font = box && box->GetTextObject() ? box->GetTextObject()->GetFont() : nullptr;
        lines = LayOutScreenLines(text, font, box ? box->GetMaxWidth() - kMargin : 0);
    }
    for (const std::string& line : lines) {
        auto* row = new CStandardlistboxItem(&gui, nullptr, rowType);
        if (CInstantTextBox* shown = row->GetWindow() ? row->GetWindow()->GetInstantTextBox("messagelogtext") : nullptr)
            shown->SetText(line);
        list.AddRow(row, false);
    }
    // With 99 rows, a limit of 100 and a text of three lines, the list reaches 102 and the two
    // oldest go. A text longer than the limit keeps only its last lines.
    while (list.GetRowCount() > limit) {
        CStandardlistboxItem* oldest = list.GetRows().front();
        // RemoveRow only takes the row out of the list; freeing it is left to this loop, so the
        // pointer is fetched first.
        list.RemoveRow(oldest, false);
        delete oldest;
    }
    list.Layout();
}

// Null when the menu bar, the log window or its list box is missing.
CListboxWidget* CInGameIdler::GetMessageLog() const {
    CFixedWindow* log = GetSubWindowOf(m_menuBar, "messagelog_window");
    return log ? log->GetListbox("messagelog") : nullptr;
}

// Passes a null window on as null, so lookups can be chained without a check at each step.
CFixedWindow* CInGameIdler::GetSubWindowOf(CFixedWindow* window, const char* name) const {
    return window ? window->GetSubWindow(name) : nullptr;
}

// Turns one message into a row for each laid-out line, settles the scroll position after each,
// then trims the log and brings the window and its open button back in step.
void CInGameIdler::AddLogMessage(std::unique_ptr<CMessage> message) {
    CListboxWidget* list = GetMessageLog();
    // Without the menu bar (or its log) the message is dropped.
    if (!message || !list) return;
    CGui& gui = GetGui();
    // The lines as the row's button lays them out.
    std::vector<std::string> lines;
    {
        // Only this row's button is used, for its font and size, so it needs no message.
        CMessageListboxItem measure(&gui, "logtext", nullptr);
        CButton* button = measure.GetButton();
        const CFont* font = button ? button->GetCaptionFont() : nullptr;
        const int32_t width = button ? button->GetSpriteSize().x - kLayoutMargin : 0;
        lines = LayOutScreenLines(message->GetLogText(), font, width);
    }
    for (const std::string& line : lines) {
        // Each line's row gets its own copy, so a click on any line finds the message, and
        // deleting one row leaves the others' copies intact.
        auto* row = new CMessageListboxItem(&gui, "logtext", message->Clone());
        if (CButton* button = row->GetButton()) {
            button->SetCaption(line, nullptr);
            // All rows share this one observer; the handlers find the row again from the button
            // they are given. TrimMessageLog takes it off before a row is deleted.
            button->AddObserver(m_logEntryObserver.get());
        }
        // A player who scrolled up keeps his view; at the end the view
        // follows the newest row.
        const int32_t remembered = ScrollRow(*list);
        list->AddRow(row, true);
        const int32_t count = static_cast<int32_t>(list->GetRowCount());
        const int32_t visible = list->GetVisibleRows();
        // The old position is read before the row goes in, and count - 1 is the old row count.
        // With 10 visible rows and 30 old ones, a view starting at row 20 was at the end (10 + 20
        // = 30) and follows; one starting at row 19 stays.
        if (visible < count && visible + remembered < count - 1)
            SetScrollRow(*list, remembered);
        else
            list->ScrollToEnd();
    }
    message.reset();
    TrimMessageLog();
    // Neither the menu bar nor the log needs a check here: the list was found through both.
    CFixedWindow* log = GetSubWindowOf(m_menuBar, "messagelog_window");
    CButton* open = m_menuBar->GetButton("OPENbutton");
    // The log's visibility is kept as it was; the open button is shown exactly when the log is
    // hidden.
    if (log->IsVisible()) {
        if (open) open->Hide();
        log->Show();
    } else {
        log->Hide();
        if (open) open->Show();
    }
}

void CInGameIdler::TrimMessageLog() {
    CListboxWidget* list = GetMessageLog();
    if (!list || static_cast<int32_t>(list->GetRowCount()) <= kLogRowLimit) return;
    // The cast holds only while every row of this list is a CMessageListboxItem, as those from
    // AddLogMessage are.
    auto* oldest = static_cast<CMessageListboxItem*>(list->GetRows().front());
    if (CButton* button = oldest->GetButton()) button->RemoveObserver(m_logEntryObserver.get());
    // Read before the removal, because every later row then moves up by one: what began at row 20
    // begins at row 19 afterwards.
    const int32_t remembered = ScrollRow(*list);
    list->RemoveRow(oldest, true);
    // The rows in view stay in view.
    if (list->GetVisibleRows() + remembered == static_cast<int32_t>(list->GetRowCount()))
        list->ScrollToEnd();
    else
        SetScrollRow(*list, remembered - 1);
    delete oldest;
}

// Once m_logChanged is set, further calls do nothing until it is cleared; this method only sets
// it. The window's own visibility, not m_logOpen, decides which way to switch.
void CInGameIdler::ToggleMessageLog() {
    CFixedWindow* log = GetSubWindowOf(m_menuBar, "messagelog_window");
    if (!log || m_logChanged) return;
    m_logChanged = true;
    CButton* open = m_menuBar->GetButton("OPENbutton");
    if (log->IsVisible()) {
        log->Hide();
        if (open) open->Show();
        m_logOpen = false;
        // Comes after the Hide, since PlaceIconBar reads the log's visibility afresh; the same
        // order holds when opening.
        PlaceIconBar(EIconBarCaller::LOG_CLOSED);
    } else {
        m_logOpen = true;
        log->Show();
        if (open) open->Hide();
        PlaceIconBar(EIconBarCaller::LOG_OPENED);
    }
}

namespace {

// Compares addresses, so a row without a button never matches. Null means no list or no such row,
// and both click handlers then do nothing.
CMessageListboxItem* FindLogRow(CListboxWidget* list, const CButton& button) {
    if (!list) return nullptr;
    for (CStandardlistboxItem* row : list->GetRows()) {
        auto* logRow = static_cast<CMessageListboxItem*>(row);
        if (logRow->GetButton() == &button) return logRow;
    }
    return nullptr;
}

}  // namespace

void CInGameIdler::OnLogEntryActivated(CButton& button) {
    // The action's answer is the owner's business: the row stays.
    if (CMessageListboxItem* row = FindLogRow(GetMessageLog(), button)) row->GetMessage().Activate();
}

// Opens the window kLogSettingRise above the mouse and pushes it back from the bottom and right
// edges. The clamp to 0 comes last, so a window larger than the screen keeps its top left corner
// in view. On an 800 by 600 screen, a 300 by 200 window wanted at 700, 500 lands at 500, 400.
SGuiPoint CInGameIdler::PlaceLogSettingWindow(SGuiPoint mouse, SGuiPoint size, int32_t screenWidth,
                                              int32_t screenHeight) {
    int32_t x = mouse.x, y = mouse.y - kLogSettingRise;
    if (y + size.y > screenHeight) y = screenHeight - size.y;
    if (x + size.x > screenWidth) x = screenWidth - size.x;
    // Kept on the screen above and left too.
    y = std::max(0, y);
    x = std::max(0, x);
    return {static_cast<int16_t>(x), static_cast<int16_t>(y)};
}

void CInGameIdler::OnLogEntrySettings(CButton& button) {
    CMessageListboxItem* row = FindLogRow(GetMessageLog(), button);
    // The window gets the handler's own type, found by name, rather than the one the row's message
    // points to. No row, no type or an unknown name opens nothing.
    CMessageType* type = row && row->GetMessage().GetType()
                             ? GetMessageHandler()->Find(row->GetMessage().GetType()->GetName())
                             : nullptr;
    if (!type) return;
    // A window of its own that nobody watches: OK or Cancel ends it.
    auto window = std::make_unique<CMessageSettingWindow>(*this, "MessageSettingWindow", *type);
    // Without graphics the screen size stays 0, and the clamping then puts the window at the top
    // left.
    int32_t x = 0, y = 0, width = 0, height = 0;
    GetMousePosition(x, y);
    if (CGraphics* graphics = GetGraphics()) graphics->GetScreenSize(width, height);
    window->MoveTo(PlaceLogSettingWindow({static_cast<int16_t>(x), static_cast<int16_t>(y)}, window->GetSize(), width,
                                         height));
    // Ownership leaves here, so the window has to be sized up and moved before this call.
    AddUpdateable(std::move(window));
}

// --- the windows' making, wiring and release ---------------------------------------------------------------

void CInGameIdler::BuildMessageWindows() {
    // The observers are made first, because the log rows and WireChat hand out raw pointers to
    // them. This one serves both mouse buttons with a handler each.
    m_logEntryObserver = std::make_unique<CButtonObserverGlue<CInGameIdler>>(this);
    m_logEntryObserver->SetButtonHandler(CButtonObserverGlue<CInGameIdler>::BUTTON_CLICK,
                                         &CInGameIdler::OnLogEntryActivated);
    m_logEntryObserver->SetButtonHandler(CButtonObserverGlue<CInGameIdler>::RIGHT_CLICK,
                                         &CInGameIdler::OnLogEntrySettings);
    m_settingRowObserver =
        std::make_unique<CButtonObserverGlue<CInGameIdler>>(this, &CInGameIdler::OnMessageSettingButton);
    m_settingClosedObserver =
        std::make_unique<CButtonObserverGlue<CInGameIdler>>(this, &CInGameIdler::OnMessageSettingWindowClosed);
    // Checking and unchecking a shield need an observer each, but both end in the same handler.
    m_shieldCheckedObserver = std::make_unique<CCheckBoxObserverGlue<CInGameIdler>>(this);
    m_shieldCheckedObserver->SetOnChecked(&CInGameIdler::OnChatShieldChanged);
    m_shieldUncheckedObserver = std::make_unique<CCheckBoxObserverGlue<CInGameIdler>>(this);
    m_shieldUncheckedObserver->SetOnUnchecked(&CInGameIdler::OnChatShieldChanged);
    m_chatNameObserver = std::make_unique<CButtonObserverGlue<CInGameIdler>>(this, &CInGameIdler::OnChatPlayerName);
    m_chatInputObserver = std::make_unique<CTextBufferObserverGlue<CInGameIdler>>(
        this, &CInGameIdler::OnChatInput, CTextBufferObserverGlue<CInGameIdler>::ENTER);
    m_chatObserver = std::make_unique<CChatMessageObserverGlue<CInGameIdler>>(this, &CInGameIdler::OnChatMessage);

    // The chat buffer every machine names by the same id; its senders come
    // from the players list, never from the lines themselves.
    m_chatBuffer = MakeGameChatBuffer(&GetGui().GetClipboard(), kChatLineLimit);

    // A window that is missing is skipped, and its buttons simply stay unbound.
    if (CFixedWindow* panel = GetSubWindowOf(m_menu, "menu_panel"))
        Bind(panel, "menu_message_button", &CInGameIdler::OpenMessageSettings);
    if (CFixedWindow* settings = GetSubWindowOf(m_menu, "menu_message_settings")) {
        Bind(settings, "close", &CInGameIdler::CloseMessageSettings);
        Bind(settings, "reset", &CInGameIdler::ResetMessageSettings);
    }
    if (CFixedWindow* chat = GetSubWindowOf(m_menuBar, "chat_window")) {
        Bind(chat, "allies", &CInGameIdler::SelectAlliedChatPlayers);
        Bind(chat, "none", &CInGameIdler::SelectNoChatPlayers);
        Bind(chat, "enemies", &CInGameIdler::SelectEnemyChatPlayers);
        Bind(chat, "all", &CInGameIdler::SelectAllChatPlayers);
    }
}

// Hooks up the chat once, however often it is called. Before the buffer exists it returns without
// setting the flag, so a later call can still do the work. The chat window should be in place by
// then, as the flag is set whether or not the edit box is found.
void CInGameIdler::WireChat() {
    if (m_chatWired || !m_chatBuffer) return;
    m_chatWired = true;
    m_chatBuffer->AddObserver(m_chatObserver.get());
    CFixedWindow* chat = GetSubWindowOf(m_menuBar, "chat_window");
    if (CEditBox* edit = chat ? chat->GetEditBox("chat_message") : nullptr) edit->AddObserver(m_chatInputObserver.get());
}

void CInGameIdler::ReleaseMessageWindows() {
    m_openSettingWindow.reset();
    // The rows go while their windows and the game they point into exist.
    CGui& gui = GetGui();
    // Lists that are missing or no longer in the GUI are passed over.
    for (CListboxWidget* list : {GetMessageLog(), m_menuBar ? m_menuBar->GetListbox("chat_list") : nullptr,
                                 GetSubWindowOf(m_menu, "menu_message_settings")
                                     ? GetSubWindowOf(m_menu, "menu_message_settings")->GetListbox("settings")
                                     : nullptr})
        if (list && gui.Contains(list)) list->DeleteAll();
    CFixedWindow* chat = GetSubWindowOf(m_menuBar, "chat_window");
    // The edit box may outlive this call, so the observer is taken off it explicitly.
    if (CEditBox* edit = chat ? chat->GetEditBox("chat_message") : nullptr) edit->RemoveObserver(m_chatInputObserver.get());
    if (chat) chat->RemoveAddedChildren();
    m_chatEntries.clear();
    m_chatBuffer.reset();
    // Lets WireChat hook up again after BuildMessageWindows has made a new buffer.
    m_chatWired = false;
}

// Gathers what is on the screen into an SIconBarStack, lets PlaceIconBarFor choose the spot and
// moves the offer bar there. Without an offer bar nothing happens; with one, the menu bar must
// exist too.
void CInGameIdler::PlaceIconBar(EIconBarCaller caller, int32_t openedWidth) {
    if (!m_offerBar) return;
    SIconBarStack stack;
    CFixedWindow* log = GetSubWindowOf(m_menuBar, "messagelog_window");
    CFixedWindow* chat = GetSubWindowOf(m_menuBar, "chat_window");
    // The sub-windows' places on the screen: the menu bar's and their own.
    const SGuiPoint bar = m_menuBar->GetPosition();
    if (log) {
        stack.logShown = log->IsVisible();
        // A log at 10, 20 inside a menu bar at 0, 500 is at 10, 520 on the screen.
        stack.logAt = {static_cast<int16_t>(bar.x + log->GetPosition().x),
                       static_cast<int16_t>(bar.y + log->GetPosition().y)};
    }
    if (chat) {
        stack.chatShown = chat->IsVisible();
        stack.chatAt = {static_cast<int16_t>(bar.x + chat->GetPosition().x),
                        static_cast<int16_t>(bar.y + chat->GetPosition().y)};
    }
    // The open siege and battle panels' widths.
    const auto openWidth = [](const CInGameView* view) {
        // A missing or closed view leaves the width at 0, so it takes no room.
        int32_t x = 0, y = 0, width = 0, height = 0;
        if (view && view->IsOpen()) view->GetPlace(x, y, width, height);
        return width;
    };
    stack.siegeWidth = openWidth(m_siegeView.get());
    stack.combatWidth = openWidth(m_combatView.get());
    stack.openedWidth = openedWidth;
    stack.barHeight = m_offerBar->GetSize().y;
    // Only the height is passed on; it stays 0 without graphics.
    int32_t width = 0, height = 0;
    if (CGraphics* graphics = GetGraphics()) graphics->GetScreenSize(width, height);
    stack.screenHeight = height;
    const SGuiPoint at = PlaceIconBarFor(caller, stack);
    m_offerBar->SetPositionXY(at.x, at.y);
}
