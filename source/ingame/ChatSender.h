#pragma once
// Who wrote a chat line, as this machine's game knows it: the players list
// entry of the machine the session stamped on the command gives the name,
// its tag's country index and the country's localised name. A machine
// without an entry has no sender, and its chat command is refused, so no
// peer can speak in another player's name.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "gui/ChatBuffer.h"

class CCountryTag;
class CGameState;

std::optional<SChatSender> ResolveGameChatSender(const CGameState& state, int32_t machineId);
// The resolver a chat buffer installs: the current game state's players
// list at the time of each command (nothing without a game state).
CChatSenderResolver MakeGameChatSenderResolver();

// The game's chat buffer, which every machine names by the same id: it keeps
// the last `limit` lines and takes its senders from the players list, never
// from the lines themselves.
std::unique_ptr<CChatBuffer> MakeGameChatBuffer(std::string* clipboard, size_t limit);
// Whether a received line is the local player's to see: a line to all users,
// the player's own, or one that names the player among its recipients.
// Private lines reach every machine; only their showing is filtered.
bool IsChatLineShownTo(const CChatMessage& message, const std::string& localName);
// The line in the player's message log (type CHATMESSAGE, field TEXT).
void ShowChatLineMessage(const std::string& text, const CCountryTag& player);
