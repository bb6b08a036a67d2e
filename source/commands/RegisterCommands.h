#pragma once
// The game's command classes in the command registry: a prototype of each,
// registered once at start-up and cleared at teardown.
#include <string>
#include <vector>

void RegisterCommands();
void ClearCommands();

// The type keywords of registered prototypes that are no game command with
// a sender rule; a game whose registry lists any would let every machine
// send that command.
std::vector<std::string> FindCommandsWithoutSenderRule();
