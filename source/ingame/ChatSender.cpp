/*
 * Connects chat to the running game: it names the writer of a line, builds the in-game buffer and
 * decides which lines the local player sees. The buffer calls the resolver made here, which looks
 * the machine up in the current game state's players list. Filtering and the log entry are
 * separate helpers that share no state with the buffer.
 */
#include "ingame/ChatSender.h"

#include <algorithm>

#include "country/MessageHandler.h"
#include "data/ChatMessage.h"
#include "game/GameState.h"
#include "gui/TextBoxBuffer.h"
#include "ingame/Lobby.h"

std::optional<SChatSender> ResolveGameChatSender(const CGameState& state, int32_t machineId) {
    const SPlayerInfo* player = state.FindPlayerEntry(machineId);
    if (!player) return std::nullopt;
    return SChatSender{player->name, player->tag.GetIndex(), player->tag.GetName()};
}

CChatSenderResolver MakeGameChatSenderResolver() {
    // Captures nothing and fetches the state on every call, so a buffer that outlives one game
    // state reads the next one's players list.
    return [](int32_t machineId) -> std::optional<SChatSender> {
        const CGameState* state = GetGameState();
        if (!state) return std::nullopt;
        return ResolveGameChatSender(*state, machineId);
    };
}

std::unique_ptr<CChatBuffer> MakeGameChatBuffer(std::string* clipboard, size_t limit) {
    auto buffer = std::make_unique<CChatBuffer>(std::make_unique<CTextBox>(clipboard, nullptr), "ingame_chat",
                                                kInGameChatId);
    buffer->SetMessageLimit(limit);
    buffer->SetSenderResolver(MakeGameChatSenderResolver());
    return buffer;
}

bool IsChatLineShownTo(const CChatMessage& message, const std::string& localName) {
    const auto* personal = dynamic_cast<const CPersonalChatMessage*>(&message);
    // A message that is not a personal one has no recipients to test and is shown. Names are
    // compared exactly, case included.
    if (!personal || personal->IsToAllUsers() || personal->GetUser() == localName) return true;
    const std::vector<std::string>& to = personal->GetRecipients();
    return std::find(to.begin(), to.end(), localName) != to.end();
}

void ShowChatLineMessage(const std::string& text, const CCountryTag& player) {
    const CMessageType* type = FindMessageType("CHATMESSAGE");
    if (!type) return;
    MessageParameterList parameters;
    // What a player typed is shown as typed, never read as a text key.
    parameters.Append({"TEXT", text, true});
    GetMessageHandler()->ShowMessage(CMessage(type, parameters, player, nullptr, CCountryTag()));
}
