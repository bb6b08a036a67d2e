/*
 * Answers lost connections in a multiplayer game with one window, whose texts and buttons serve
 * both cases. When players drop out, each machine shows their names and remembers their countries,
 * but only the authority posts the commands that follow. Those countries wait in m_lostCountries
 * until the AI button is pressed. When the server is lost no command can be carried, so the screen
 * is paused directly. The window is optional, and its uses test for null.
 */
#include "ingame/MultiplayerHandler.h"

#include <utility>

#include "commands/ChatCommands.h"
#include "commands/ControlCommands.h"
#include "commands/SetupCommands.h"
#include "data/ChatMessage.h"
#include "data/ObjectId.h"
#include "game/GameState.h"
#include "gui/Button.h"
#include "gui/FixedWindow.h"
#include "gui/Gui.h"
#include "gui/TextLabel.h"
#include "ingame/KT7Idler.h"
#include "ingame/Lobby.h"
#include "rules/Settings.h"
#include "text/TextFormat.h"

namespace {

std::string LostText(const char* key) {
    return FormatText(GetText(MakeSourceLocation("kt7idler", 20), key), GetSettings().GetTextVariantKey());
}

// The players' names as one plain text, never a text key.
std::string JoinPlayerNames(const std::vector<SPlayerInfo>& players) {
    // Two players named Ann and Bob give "Ann, Bob"; an empty list gives an empty string.
    std::string joined;
    for (const SPlayerInfo& player : players) {
        if (!joined.empty()) joined += ", ";
        joined += player.name;
    }
    return joined;
}

}  // namespace

CMultiplayerHandler::CMultiplayerHandler(CKT7Idler& screen, std::function<void()> openSave)
    : m_screen(screen), m_session(screen.GetSession()), m_openSave(std::move(openSave)) {
    CGui& gui = m_screen.GetGui();
    // The type is looked up first, so an interface without this window gets no creation attempt.
    // The handler then still works on session events, only without showing anything.
    if (gui.GetType("player_lost_window")) m_window = gui.CreateWindow("player_lost_window", nullptr);
    if (m_window) m_window->Hide();
    Bind("continue_button", &CMultiplayerHandler::OnContinue);
    Bind("save_button", &CMultiplayerHandler::OnSave);
    Bind("quit_button", &CMultiplayerHandler::OnAI);
    // The button named quit_button is bound to OnAI, so its label is replaced to match.
    if (CButton* ai = m_window ? m_window->GetButton("quit_button") : nullptr) ai->SetText("AI");
    if (m_session) m_session->AddObserver(this);
}

CMultiplayerHandler::~CMultiplayerHandler() {
    // First of all, so that no session event reaches a handler that is half taken down.
    if (m_session) m_session->RemoveObserver(this);
    m_pendingPlayers.clear();
    m_lostCountries.clear();
    CGui& gui = m_screen.GetGui();
    // A button may already have gone with its window, so the GUI is asked before the pointer is
    // used. The glue objects are freed only after this loop, once no living button refers to them.
    for (SBinding& binding : m_bindings)
        if (gui.Contains(binding.button)) binding.button->RemoveObserver(binding.glue.get());
    m_bindings.clear();
    if (m_window && gui.Contains(m_window)) m_window->Destroy();
}

void CMultiplayerHandler::Bind(const char* name, void (CMultiplayerHandler::*handler)()) {
    CButton* button = m_window ? m_window->GetButton(name) : nullptr;
    if (!button) return;
    // The button keeps the raw pointer, so the glue lives on the heap, where its address stays the
    // same when m_bindings grows.
    auto glue = std::make_unique<CButtonObserverGlue<CMultiplayerHandler>>(this, handler);
    button->AddObserver(glue.get());
    m_bindings.push_back({button, std::move(glue)});
}

CSession* CMultiplayerHandler::Session() const { return m_session; }

std::string CMultiplayerHandler::LocalPlayerName() const {
    const CGameState* state = GetGameState();
    const SPlayerInfo* local = state ? state->GetLocalPlayer() : nullptr;
    return local ? local->name : std::string();
}

void CMultiplayerHandler::SetWindowText(const char* name, const std::string& text) {
    if (CTextLabel* label = m_window ? m_window->GetTextLabel(name) : nullptr) label->SetText(text);
}

void CMultiplayerHandler::OnSessionEvent(int32_t event) {
    if (event == SESSION_EVENT_CLIENTS_DISCONNECTED)
        OnPlayersLost();
    else if (event == SESSION_EVENT_SERVER_LOST)
        OnServerLost();
}

void CMultiplayerHandler::OnPlayersLost() {
    CSession* session = Session();
    const CGameState* state = GetGameState();
    if (!session || !state) return;
    SetWindowText("Title", LostText("PLAYER_LOST_TITLE"));
    // The entries are copied, so the names, tags and machine ids used below do not depend on the
    // game state keeping these players. A peer without a player entry is skipped.
    for (const SDisconnectedPeer& peer : session->TakeDisconnectedPeers())
        if (const SPlayerInfo* player = state->FindPlayerEntry(peer.machineId)) m_pendingPlayers.push_back(*player);
    TextSubstitutionList lost = GetText(MakeSourceLocation("kt7idler", 21), "PLAYER_LOST_DESC");
    lost.AddString("playername", JoinPlayerNames(m_pendingPlayers));
    const std::string description = FormatText(lost, GetSettings().GetTextVariantKey());
    SetWindowText("Description", description);
    // Only the authority may hand the countries over; the others hear its
    // commands.
    const bool authority = session->IsAuthority();
    for (const SPlayerInfo& player : m_pendingPlayers) {
        if (authority) {
            session->PostCommand(std::make_unique<CAddPlayer>(player.name, player.machineId, false));
            session->PostCommand(
                std::make_unique<CSetCountryControllerCommand>(CCountryTag(), player.tag, player.machineId));
        }
        // Recorded on every machine, not just the authority; OnAI checks the authority again
        // before it posts anything.
        m_lostCountries.push_back(player.tag);
    }
    if (m_window) {
        m_window->Show();
        m_window->BringToTop();
    }
    // Emptied so that the next loss names only its own players. The countries, in contrast, add up
    // over several losses until OnAI clears them.
    m_pendingPlayers.clear();
    if (!authority) return;
    // OnContinue posts the command with the same arguments while the game is paused, so the
    // IsPaused test is what makes this one a pause.
    if (!m_screen.IsPaused()) session->PostCommand(std::make_unique<CPauseGame>(LocalPlayerName(), false, false));
    // The chat line repeats the window's description in the local player's name, so it needs both
    // that player and an existing in-game chat.
    if (const SPlayerInfo* local = state->GetLocalPlayer(); local && FindObjectById(kInGameChatId)) {
        const CCountryChatMessage line(local->tag.GetIndex(), local->tag.GetName(), description, local->name, {},
                                       true);
        session->PostCommand(std::make_unique<CChatMessageCommand>(line, kInGameChatId));
    }
}

void CMultiplayerHandler::OnServerLost() {
    // Nobody is left to carry a command: the screen stops on its own.
    m_screen.Pause(true, std::string());
    SetWindowText("Title", LostText("SERVER_LOST_TITLE"));
    SetWindowText("Description", LostText("SERVER_LOST_DESC"));
    if (m_window) {
        m_window->Show();
        m_window->BringToTop();
        // Hidden because there is no session left to resume.
        if (CButton* resume = m_window->GetButton("continue_button")) resume->Hide();
    }
}

// Posts only if the screen is still paused, as the same command on a running game would not resume
// it. The window closes either way, and m_lostCountries is kept, so a later press of the AI button
// still covers these countries.
void CMultiplayerHandler::OnContinue() {
    if (CSession* session = Session(); session && m_screen.IsPaused())
        session->PostCommand(std::make_unique<CPauseGame>(LocalPlayerName(), false, false));
    if (m_window) m_window->Hide();
}

void CMultiplayerHandler::OnSave() {
    // The callback may be empty. The window stays open, so another answer can still be given after
    // saving.
    if (m_openSave) m_openSave();
}

void CMultiplayerHandler::OnAI() {
    CSession* session = Session();
    // On a machine without authority the button only forgets the countries and closes the window.
    if (session && session->IsAuthority())
        for (const CCountryTag& country : m_lostCountries) session->PostCommand(std::make_unique<CStartAICommand>(country));
    m_lostCountries.clear();
    if (m_window) m_window->Hide();
}
