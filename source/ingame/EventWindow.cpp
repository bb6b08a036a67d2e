#include "ingame/EventWindow.h"

#include <string>

#include "commands/SelectEventOptionCommand.h"
#include "game/GameState.h"
#include "game/ScopeText.h"
#include "gui/GuiButton.h"
#include "gui/TextLabel.h"
#include "ingame/KT7Idler.h"
#include "script/Event.h"
#include "session/Session.h"
#include "system/Sound.h"

namespace {

std::string EventWindowText(const CEventScope& scope, const std::string& key) {
    std::string text = LocaliseWithScope(scope, key);
    return text == key ? std::string(CEventWindow::kMissingLocalisation) : text;
}

CKT7Date EventWindowToday() {
    const CGameState* state = GetGameState();
    return state ? state->GetCurrentDate() : CKT7Date();
}

}  // namespace

CEventWindow::CEventWindow(const CEvent& event, const CEventScope& scope, CKT7Idler& screen)
    : m_screen(screen), m_event(event), m_scope(scope), m_observer(this, &CEventWindow::OnOptionClicked) {
    m_scope.SetThisScope(&m_scope);
    m_openedAt = screen.GetClock();
    CGui& gui = screen.GetGui();
    m_window = gui.CreateWindow("EventWindow", nullptr);
    if (m_window) m_window->AddObserver(this);
    if (CTextLabel* title = m_window ? m_window->GetTextLabel("Title") : nullptr)
        title->SetText(EventWindowText(m_scope, event.GetTitle()));
    std::string description = EventWindowText(m_scope, event.GetDesc());
    // The immediate block's text follows when it has any (an empty block's
    // text is shorter than two characters).
    CEventScope textScope(m_scope);
    textScope.SetThisScope(&textScope);
    if (event.GetOptionText(textScope, -1).size() >= 2) {
        CEventScope immediateScope(m_scope);
        immediateScope.SetThisScope(&immediateScope);
        description += "\n\n\xA7W" + event.GetOptionText(immediateScope, -1);
    }
    if (CTextLabel* label = m_window ? m_window->GetTextLabel("Description") : nullptr) label->SetText(description);
    const SGuiPoint start = gui.GetTemplatePosition("event_option_start");
    const SGuiPoint step = gui.GetTemplatePosition("event_option_offset");
    const int32_t count = m_window ? event.GetOptionCount() : 0;
    for (int32_t i = 0; i < count; ++i) {
        CGuiButton* button = gui.CreateGuiButton("EventOptionButton");
        if (!button) break;
        button->SetCaption(EventWindowText(m_scope, event.GetOptions()[static_cast<size_t>(i)]->GetName()), nullptr);
        button->SetPosition(PackGuiPosition(
            {static_cast<int16_t>(start.x + i * step.x), static_cast<int16_t>(start.y + i * step.y)}));
        button->SetName(std::to_string(event.GetId().GetNumber()) + "_" + std::to_string(i) + "_" +
                        std::to_string(m_scope.GetSeed()) + "_" + std::to_string(m_scope.GetProvince()));
        button->AddObserver(&m_observer);
        m_window->AddChild("event_option" + std::to_string(i), button);
        m_buttons.push_back(button);
    }
    if (m_window && count > 2) {
        const SGuiPoint size = m_window->GetSize();
        m_window->SetSize({size.x, static_cast<int16_t>(size.y + step.y * (count - 2))});
    }
    m_deadline = EventWindowToday();
    m_deadline.AddMonths(kDeadlineMonths);
    if (m_window) {
        m_window->Show();
        // Texts are laid out as they show: the texts and buttons are placed
        // again, so that each stands where its position says whatever its
        // text's height.
        for (const char* name : {"Title", "Description"})
            if (CTextLabel* label = m_window->GetTextLabel(name))
                label->SetPosition(PackGuiPosition(label->GetPosition()));
        for (CButton* button : m_buttons) button->SetPosition(PackGuiPosition(button->GetPosition()));
    }
    // The sound player is the one the system installed (silent without
    // audio); a sound list without the entry is logged.
    GetSound()->PlaySound(FindSound(kOpenSound, true));
    screen.AddShownEvent(&m_event);
}

CEventWindow::~CEventWindow() {
    m_screen.RemoveShownEvent(&m_event);
    if (m_window) {
        m_window->RemoveObserver(this);
        m_window->Hide();
        // Its buttons go with it.
        m_window->Destroy();
    }
}

void CEventWindow::OnWindowDeleted(CFixedWindow&) {
    // The buttons went with it (the manager deletes a window's children
    // with it).
    m_window = nullptr;
    m_buttons.clear();
}

bool CEventWindow::Update() {
    const bool ready = m_screen.GetClock() - m_openedAt >= kButtonDelaySeconds;
    for (CButton* button : m_buttons) {
        if (ready)
            button->Enable();
        else
            button->Disable();
    }
    if (m_deadline < EventWindowToday()) {
        // Only while no option was taken: a click in this frame already
        // posted the player's choice.
        if (m_alive) PostOption(0);
        m_alive = false;
        return false;
    }
    return m_alive;
}

void CEventWindow::OnOptionClicked() {
    if (!m_alive) return;
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        if (!m_buttons[i]->IsPressed()) continue;
        PostOption(static_cast<int32_t>(i));
        m_alive = false;
        return;
    }
}

void CEventWindow::PostOption(int32_t option) {
    if (CSession* session = m_screen.GetSession())
        session->PostCommand(std::make_unique<CSelectEventOptionCommand>(m_event, m_scope, option));
}
