#pragma once
// What the spy-actions fuzz target runs on one input: the input is read as a
// "spies.txt" file (mods ship their own) into a database of its own, beside
// a loaded tiny world whose own actions stay untouched. The read may not
// crash; every kept action's name finds a kept action (the last of that
// name); every kept figure fits its thousandths in 32 bits (difficulty and
// cost never negative); and for a country against each province of another
// owner the cost is not negative, the chance of success lies in 1..99 (0
// only off the capital or port the action needs), the chance of discovery
// in 1..99, and asking whether the spy may go and its tooltip do not fail.
// Reading the same bytes again keeps the same actions in the same order.
// Returns "" when all promises hold, else what broke.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Copies the game data of `dataFolder` into `workFolder`, writes the tiny
// generated world over its map and starts it there; the process's working
// folder stays as it was. False, with the reason in `error`, when the world
// does not load.
bool StartSpyActionsFuzzWorld(const std::string& dataFolder, const std::string& workFolder, std::string& error);
void StopSpyActionsFuzzWorld();

// Needs a started world.
std::string FuzzSpyActionsRead(const uint8_t* data, size_t size);

// The seeds: the sample world's own spies file (read from the data folder
// the world was started from) and a hand-written file with what the reader
// must pass over or hold.
std::vector<std::pair<std::string, std::string>> MakeSpyActionsSeeds();
