/*
 * Builds the console's entry box and reply list from interface types and carries a typed line to
 * the function that runs it. Return in the box reaches ExecuteLine through the observer, which
 * strips and clears the line, then RunLine splits it for the runner. Replies come back through
 * AddLine, which keeps the text list and the visible rows at the same length. Entry, list and
 * labels may each be missing, so they are tested before use.
 */
#include "ingame/Console.h"

#include <algorithm>

#include "core/Conversions.h"
#include "game/GameState.h"
#include "gui/EditBox.h"
#include "gui/GuiElementTypes.h"
#include "gui/Gui.h"
#include "gui/Listbox.h"
#include "gui/TextLabel.h"
#include "ingame/ConsoleCommands.h"
#include "ingame/KT7Idler.h"

// --- a reply row ----------------------------------------------------------------------------------------------

CConsoleMemberOption::CConsoleMemberOption(CGui* gui, const std::string& text) : m_text(text) {
    // Without a GUI or the label type the row keeps its text only, and the other methods test for
    // the null label.
    if (!gui) return;
    m_label = gui->CreateTextLabel("ConsoleText");
    if (!m_label) return;
    m_label->SetText(text);
    m_label->Hide();
}

CConsoleMemberOption::~CConsoleMemberOption() { Destroy(); }

void CConsoleMemberOption::SetPosition(int16_t x, int16_t y) {
    if (m_label) m_label->SetPosition(PackGuiPosition({x, y}));
}

void CConsoleMemberOption::Destroy() {
    // The GUI deletes the released label at its next pass.
    if (m_label) m_label->Destroy();
    // Cleared so that a second call, such as the destructor's after an explicit one, does not
    // release the label twice.
    m_label = nullptr;
}

SGuiSize CConsoleMemberOption::GetSize() const {
    if (!m_label) return {};
    const SGuiPoint size = m_label->GetTextSize();
    // The width is at least the label's maximum width: text 120 wide on a label of 300 reports
    // 300. Negative measures become 0 before the unsigned cast.
    return {static_cast<uint16_t>(std::max<int32_t>(size.x, m_label->GetMaxWidth())),
            static_cast<uint16_t>(std::max<int32_t>(size.y, 0))};
}

void CConsoleMemberOption::Show() {
    if (m_label) m_label->Show();
}

void CConsoleMemberOption::Hide() {
    if (m_label) m_label->Hide();
}

SGuiPoint CConsoleMemberOption::GetPosition() const { return m_label ? m_label->GetPosition() : SGuiPoint{}; }

void CConsoleMemberOption::AttachTo(C2dObject* parent) {
    if (m_label) m_label->AttachTo(parent);
}

void CConsoleMemberOption::BringToFront() {
    if (m_label) m_label->BringToFront();
}

void CConsoleMemberOption::SendToBack() {
    if (m_label) m_label->SendToBack();
}

// The null test matters for a row without a label, where a null object would otherwise compare
// equal.
bool CConsoleMemberOption::Owns(const CGuiObject* object) const { return object && object == m_label; }

// --- the console ----------------------------------------------------------------------------------------------

namespace {

SListboxSetUp ConsoleListSetUp(const CListBoxType& type) {
    SListboxSetUp setUp;
    setUp.background = type.GetBackground();
    setUp.position = {static_cast<int16_t>(type.GetPosition().x), static_cast<int16_t>(type.GetPosition().y)};
    // Clamped because a plain cast would wrap: 70000 becomes 65535 here instead of 4464, and a
    // negative size becomes 0.
    setUp.size = {static_cast<uint16_t>(std::clamp(type.GetSize().x, 0, 0xFFFF)),
                  static_cast<uint16_t>(std::clamp(type.GetSize().y, 0, 0xFFFF))};
    setUp.spacing = type.GetStep();
    setUp.border = static_cast<int16_t>(std::clamp(type.GetBorderSize().x, -0x8000, 0x7FFF));
    setUp.orientation = type.GetOrientation();
    return setUp;
}

}  // namespace

CConsole::CConsole(CGraphics* graphics, CGui* gui)
    : m_graphics(graphics), m_gui(gui), m_entry(this), m_runner(RunConsoleWords) {
    m_entry.SetHandler(CTextBufferObserverGlue<CConsole>::ENTER, &CConsole::ExecuteLine);
    if (m_gui) {
        m_edit = m_gui->CreateEditBox("console_edit");
        if (m_edit) m_edit->SetHeightUnlimited(true);
        if (const auto* type = dynamic_cast<const CListBoxType*>(m_gui->GetType("console_list")))
            m_list = std::make_unique<CSimpleListbox<CConsoleMemberOption>>(type, m_graphics, m_gui,
                                                                            ConsoleListSetUp(*type));
    }
    if (m_list) m_list->Hide();
    if (m_edit) {
        m_edit->AddObserver(&m_entry);
        m_edit->AddForbiddenCharacter(static_cast<char>(kToggleCharacter));
    }
}

CConsole::~CConsole() {
    // The rows go first, as their destructors release labels. The observer is a member of this
    // object, so it must leave an edit box that lives on. The GUI is asked whether it still holds
    // the box, which means it has to outlive the console.
    m_list.reset();
    if (m_edit && m_gui && m_gui->Contains(m_edit)) m_edit->RemoveObserver(&m_entry);
}

void CConsole::Open() {
    if (m_list) m_list->Show();
    if (m_edit) {
        m_edit->Show();
        if (m_gui) m_gui->SetFocus(m_edit);
    }
    KeepOnTop();
    m_open = true;
}

void CConsole::Close() {
    if (m_list) m_list->Hide();
    if (m_edit) m_edit->Hide();
    m_open = false;
}

void CConsole::KeepOnTop() {
    if (m_edit) m_edit->BringEditBoxToFront();
    if (m_list) m_list->BringToFront();
}

void CConsole::AddLine(const std::string& text) {
    m_lines.push_back(text);
    if (m_lines.size() > static_cast<size_t>(kMaxLines)) m_lines.erase(m_lines.begin());
    if (!m_list) return;
    m_list->AddRow(new CConsoleMemberOption(m_gui, text), false);
    if (m_list->GetRowCount() > static_cast<size_t>(kMaxLines)) {
        CConsoleMemberOption* oldest = m_list->GetRows().front();
        // The row is taken out of the list before it is deleted, so the list never holds a dead
        // pointer; its destructor releases the label.
        m_list->RemoveRow(oldest, false);
        delete oldest;
    }
    m_list->Layout();
    // New rows are made hidden, so an open console has to show the list again after the layout.
    if (m_open) {
        m_list->Show();
        m_list->BringToFront();
    } else {
        m_list->Hide();
    }
}

std::string StripConsoleLine(const std::string& line) {
    constexpr const char* kBlanks = "\n\t ";
    const size_t first = line.find_first_not_of(kBlanks);
    if (first == std::string::npos) return {};
    // Some other character exists at this point, so the last search cannot fail. For two blanks,
    // "tag FRA" and a line feed, first is 2 and last is 8, which gives 7 characters; inner blanks
    // stay.
    return line.substr(first, line.find_last_not_of(kBlanks) - first + 1);
}

void CConsole::ExecuteLine() {
    // The text is read before the box is emptied. Without a game state or a current screen the
    // line counts as single-player and runs.
    const std::string line = StripConsoleLine(m_edit ? m_edit->GetRawText() : std::string());
    if (m_edit) m_edit->SetText("");
    const CGameState* state = GetGameState();
    const CKT7Idler* screen = state ? state->GetCurrentScreen() : nullptr;
    if (screen && screen->IsMultiplayer()) {
        AddLine("No cheats in MP");
        return;
    }
    RunLine(line);
}

void CConsole::RunLine(const std::string& line) {
    if (m_runner) m_runner(*this, SplitString(line, ' '));
}
