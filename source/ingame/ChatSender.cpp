#include "ingame/ChatSender.h"

#include "game/GameState.h"

std::optional<SChatSender> ResolveGameChatSender(const CGameState& state, int32_t machineId) {
    const SPlayerInfo* player = state.FindPlayerEntry(machineId);
    if (!player) return std::nullopt;
    return SChatSender{player->name, player->tag.GetIndex(), player->tag.GetName()};
}

CChatSenderResolver MakeGameChatSenderResolver() {
    return [](int32_t machineId) -> std::optional<SChatSender> {
        const CGameState* state = GetGameState();
        if (!state) return std::nullopt;
        return ResolveGameChatSender(*state, machineId);
    };
}
