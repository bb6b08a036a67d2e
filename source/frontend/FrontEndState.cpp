/*
 * Turns clicks on the main menu's buttons into requests to the front end: another screen, a nudge
 * or the exit. The base view shows and hides the window, while the constructor hooks one observer
 * to each button it finds and the destructor unhooks them. The window must therefore outlive the
 * view.
 */
#include "frontend/FrontEndState.h"

#include "frontend/FrontEnd.h"
#include "frontend/MultiplayerMode.h"
#include "gui/Button.h"
#include "gui/FixedWindow.h"
#include "gui/Gui.h"
#include "gui/Observers.h"

void CWindowView::Show() {
    if (m_window) m_window->Show();
}

void CWindowView::Hide() {
    if (m_window) m_window->Hide();
}

const std::array<const char*, 7> CFrontEndState::kButtons = {
    "settings_button", "single_player_button", "multi_player_button", "nudge_button",
    "credits_button",  "tutorial_button",      "exit_button"};

CFrontEndState::CFrontEndState(CFrontEnd* owner, CFixedWindow* mainMenu) : CWindowView(owner, mainMenu) {
    using FHandler = void (CFrontEndState::*)();
    // Paired with kButtons by index, so the two lists must keep the same order and length: entry 3
    // is "nudge_button" there and OnNudge here.
    static constexpr FHandler kHandlers[] = {&CFrontEndState::OnSettings, &CFrontEndState::OnSinglePlayer,
                                             &CFrontEndState::OnMultiPlayer, &CFrontEndState::OnNudge,
                                             &CFrontEndState::OnCredits, &CFrontEndState::OnTutorial,
                                             &CFrontEndState::OnExit};
    for (size_t i = 0; i < kButtons.size(); ++i) {
        m_observers[i] = std::make_unique<CButtonObserverGlue<CFrontEndState>>(this, kHandlers[i]);
        if (CButton* button = FindButton(kButtons[i])) button->AddObserver(m_observers[i].get());
    }
}

CFrontEndState::~CFrontEndState() {
    // The buttons hold plain pointers to observers that die with m_observers, so they let go of
    // them first.
    for (size_t i = 0; i < kButtons.size(); ++i)
        if (CButton* button = FindButton(kButtons[i])) button->RemoveObserver(m_observers[i].get());
}

CButton* CFrontEndState::FindButton(const char* name) const {
    CFixedWindow* window = GetWindow();
    return window ? window->GetButton(name) : nullptr;
}

void CFrontEndState::Show() {
    CWindowView::Show();
    // Comes after the base Show, so the button ends up hidden whatever showing the window did to
    // it.
    if (CButton* nudge = FindButton("nudge_button")) nudge->Hide();
}

void CFrontEndState::OnSettings() { GetOwner()->ShowView(CFrontEnd::VIEW_SETTINGS); }

void CFrontEndState::OnSinglePlayer() {
    // The mode goes first, because the set-up screen reads it both while it resets and when it is
    // entered.
    SetMultiplayerMode(MULTIPLAYER_MODE_SINGLE);
    GetOwner()->ResetView(CFrontEnd::VIEW_GAME_SETUP);
    GetOwner()->ShowView(CFrontEnd::VIEW_GAME_SETUP);
}

void CFrontEndState::OnMultiPlayer() {
    SetMultiplayerMode(MULTIPLAYER_MODE_HOST);
    GetOwner()->ShowView(CFrontEnd::VIEW_MULTIPLAYER_MENU);
}

void CFrontEndState::OnNudge() { GetOwner()->RequestNudge(); }

void CFrontEndState::OnCredits() { GetOwner()->ShowView(CFrontEnd::VIEW_CREDITS); }

void CFrontEndState::OnTutorial() { GetOwner()->ShowView(CFrontEnd::VIEW_TUTORIAL); }

void CFrontEndState::OnExit() { GetOwner()->OnExit(); }
