#pragma once
// What the game-state fuzz target runs on one input: the input is loaded as a
// save (the game state's block, as text) into the running game of a loaded
// tiny world; saves reach joining players and come from anywhere, so any
// bytes may come. The load may not crash, and what it kept must hold what the
// reader promises: every relation between two different countries of the
// table and linked into both statuses, every rebel faction of type 40 or the
// null id, every saved counter within 1 .. 2^31 - 2. A load that fails must
// leave a freshly reset game: its save must equal the save of the game reset
// before the input. What was loaded, written, loaded again and written again
// must give the same bytes. Returns "" when all promises hold, else what
// broke.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Copies the game data of `dataFolder` into `workFolder`, writes the tiny
// generated world over its map and starts it there; the process's working
// folder stays as it was. False, with the reason in `error`, when the world
// does not load.
bool StartGameStateFuzzWorld(const std::string& dataFolder, const std::string& workFolder, std::string& error);
void StopGameStateFuzzWorld();

// Needs a started world.
std::string FuzzGameStateSave(const uint8_t* data, size_t size);

// The seeds, made on a started world: the save of the world as set up and
// after two simulated months, hand-written saves with what the reader must
// refuse or pass over, the save with every relation kind and the records of
// three countries towards each other with every key, and hand-written
// records and relations of shapes no writer makes.
std::vector<std::pair<std::string, std::string>> MakeGameStateSeeds();
