#pragma once
// Who wrote a chat line, as this machine's game knows it: the players list
// entry of the machine the session stamped on the command gives the name,
// its tag's country index and the country's localised name. A machine
// without an entry has no sender, and its chat command is refused, so no
// peer can speak in another player's name.
#include <cstdint>
#include <optional>

#include "gui/ChatBuffer.h"

class CGameState;

std::optional<SChatSender> ResolveGameChatSender(const CGameState& state, int32_t machineId);
// The resolver a chat buffer installs: the current game state's players
// list at the time of each command (nothing without a game state).
CChatSenderResolver MakeGameChatSenderResolver();
