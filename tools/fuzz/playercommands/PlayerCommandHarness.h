#pragma once
// What the player-command fuzz target runs on one input: the input is
// decoded as a command frame through the game's registered classes, on the
// tiny world (frames reach every machine over the network, so any bytes may
// come). A frame that decodes must write, decode and write again to the same
// bytes. A player's order (money, court, colonists and constructions,
// vassals, ideas, policies, government, rebels, missionaries, the defender,
// leaders) is then validated as from a machine holding no country and as
// from the authority, and executed when the authority's check passes: none
// of this may crash or read outside what it owns, and the game it leaves
// must still save. After an execution the world goes back to the game it
// started with, so every input meets the same game. Returns "" when all
// promises hold, else what broke.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Copies the game data of `dataFolder` into `workFolder`, writes the tiny
// generated world over its map and starts it there; the process's working
// folder stays as it was. False, with the reason in `error`, when the world
// does not load.
bool StartPlayerCommandFuzzWorld(const std::string& dataFolder, const std::string& workFolder, std::string& error);
void StopPlayerCommandFuzzWorld();

// Needs a started world.
std::string FuzzPlayerCommandFrame(const uint8_t* data, size_t size);
// How many orders the authority's check let through to execution since the
// world started.
int64_t GetExecutedPlayerCommandCount();

// The seeds, made on a started world: a fresh frame of every player order
// and a filled one naming the world's countries, provinces, units and
// leaders, some of them meant to be refused.
std::vector<std::pair<std::string, std::string>> MakePlayerCommandSeeds();
