/*
 * Runs a small chat inside the GUI demo, from an edit box through a local session to a text label.
 * The state object observes both ends: Enter posts the typed line as a command and updates the
 * session, and the resulting message is written to the buffer's text box, whose whole text then
 * goes to the label. Create sets up the ids and the command registration before it makes the
 * session, and adds the observers once everything they use exists.
 */
#include "GuiDemoChat.h"

#include <optional>
#include <ostream>

#include "commands/ChatCommands.h"
#include "data/ChatMessage.h"
#include "data/Keywords.h"
#include "data/ObjectId.h"
#include "gui/ChatBuffer.h"
#include "gui/EditBox.h"
#include "gui/Gui.h"
#include "gui/Observers.h"
#include "gui/TextBoxBuffer.h"
#include "gui/TextLabel.h"
#include "session/CommandRegistry.h"
#include "session/Session.h"

namespace {

constexpr const char* kLocalPlayer = "Player1";

bool IsBlank(const std::string& text) { return text.find_first_not_of(" \t\r\n") == std::string::npos; }

}  // namespace

struct CDemoChatArea::SState : public CTextBufferObserver, public CChatMessageObserver {
    CGui* gui = nullptr;
    CEditBox* edit = nullptr;
    CTextLabel* log = nullptr;
    // True when this area registered the command itself; only then does the destructor clear the
    // registry.
    bool registered = false;
    std::unique_ptr<CSession> session;
    std::unique_ptr<CChatBuffer> buffer;
    int32_t posted = 0;

    // The edit box's Enter: the line goes out as a command, the box empties.
    void OnEnter() override {
        const std::string text = edit->GetRawText();
        // A blank line is neither posted nor counted, and it stays in the box.
        if (IsBlank(text)) return;
        session->PostCommand(std::make_unique<CChatMessageCommand>(CStandardChatMessage(text, kLocalPlayer), *buffer));
        ++posted;
        edit->SetText("");
        // Runs the session at once; nothing else here updates it, so the command would otherwise
        // stay queued.
        session->Update();
    }
    void OnTextEvent() override {}
    void OnTextChanged() override {}
    // The executed command's message: its shown line into the box.
    void OnMessage(const CChatMessage& message) override {
        // The box is written first because the label is given the box's whole text, earlier lines
        // included.
        buffer->WriteLine(message.GetText());
        log->SetText(buffer->GetTextBox()->GetRawText());
    }
};

CDemoChatArea::CDemoChatArea(std::unique_ptr<SState> state) : m_state(std::move(state)) {}

// The edit box is not owned here and may outlive the state, so the observer comes off before
// anything is torn down. The registry is cleared last, when the session is gone.
CDemoChatArea::~CDemoChatArea() {
    if (m_state->edit) m_state->edit->RemoveObserver(m_state.get());
    m_state->buffer.reset();
    m_state->session.reset();
    if (m_state->registered) ClearCommandRegistry();
}

std::unique_ptr<CDemoChatArea> CDemoChatArea::Create(CGui& gui, const std::string& editType,
                                                     const std::string& logType, std::string& error) {
    auto state = std::make_unique<SState>();
    state->gui = &gui;
    state->edit = gui.CreateEditBox(editType);
    state->log = gui.CreateTextLabel(logType);
    if (!state->edit || !state->log) {
        error = "no chat area can be made of \"" + editType + "\" and \"" + logType + "\"";
        return nullptr;
    }
    if (!IsIdsInitialised()) InitIds(0, 1);
    if (!FindCommandPrototype(KW_CHATMESSAGE)) {
        RegisterCommand(std::make_unique<CChatMessageCommand>());
        state->registered = true;
    }
    state->session = std::make_unique<CSession>("gfxdemo chat", SESSION_MODE_LOCAL, nullptr);
    state->buffer = std::make_unique<CChatBuffer>(std::make_unique<CTextBox>(&gui.GetClipboard(), nullptr), "chat", CId());
    // Only machine 1 resolves to a player; any other number gives no sender.
    state->buffer->SetSenderResolver([](int32_t machine) -> std::optional<SChatSender> {
        if (machine != 1) return std::nullopt;
        return SChatSender{kLocalPlayer, -1, {}};
    });
    state->buffer->AddObserver(state.get());
    state->edit->AddObserver(state.get());
    state->edit->Show();
    state->log->Show();
    // The constructor is private, out of make_unique's reach. The observer pointers stay valid, as
    // the move does not relocate the state.
    return std::unique_ptr<CDemoChatArea>(new CDemoChatArea(std::move(state)));
}

std::string CDemoChatArea::GetLog() const { return m_state->buffer->GetTextBox()->GetRawText(); }

int32_t CDemoChatArea::GetPostedCount() const { return m_state->posted; }

// Any first word other than "chat" is run as chatlog, so the caller must pass only these two
// verbs.
bool RunChatLine(CGui& gui, const std::vector<std::string>& words, std::ostream& out, std::string& error,
                 std::unique_ptr<CDemoChatArea>& area) {
    if (words[0] == "chat") {
        if (words.size() != 3) {
            error = "chat takes an edit box type and a text box type";
            return false;
        }
        if (area) {
            error = "the chat area is made already";
            return false;
        }
        // A failure leaves the area null, so a later chat line may try again.
        area = CDemoChatArea::Create(gui, words[1], words[2], error);
        return area != nullptr;
    }
    if (words.size() != 1) {
        error = "chatlog takes nothing";
        return false;
    }
    if (!area) {
        error = "no chat area is made";
        return false;
    }
    out << "chatlog \"" << area->GetLog() << "\" posted " << area->GetPostedCount() << "\n";
    return true;
}
