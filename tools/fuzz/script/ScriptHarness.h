#pragma once
// What the script fuzz target runs on one input: the input is read, as text
// and in the binary token form, as an evaluation scope's block and as a
// condition block (scripts reach the game in data files and scopes in
// commands from other machines, so any bytes may come). Neither read may
// crash. A scope read, written, read again and written again gives the same
// bytes; a condition block read is evaluated and described in a scope of
// the empty world (no game is needed: the scope keys resolve to nothing,
// unregistered leaves never hold) without crashing, twice alike from the
// same seed. The input is also read as an action block and described twice
// alike from one seed; on a started world it is then run twice from the same
// seed, each time on a fresh fixture (the started world's save loaded again,
// the recorded risings and independence emptied, no firing observed), and
// both runs must leave the same state and the same save, with no flag on the
// placeholder country. Returns "" when all promises hold, else what broke.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

std::string FuzzScriptInput(const uint8_t* data, size_t size);

// Copies the game data of `dataFolder` into `workFolder`, writes the tiny
// generated world over its map and starts it there with the script keywords
// registered, and keeps its save as the fixture; the process's working
// folder stays as it was. Without it the action blocks are read and
// described only. False, with the reason in `error`, when the world does not
// start or its save does not load back to the same save.
bool StartScriptFuzzWorld(const std::string& dataFolder, const std::string& workFolder, std::string& error);
void StopScriptFuzzWorld();

// The seeds: the writer's text and binary forms of scopes, condition blocks
// with every block kind, scope keys and malformed entries, and action blocks
// with every family of actions.
std::vector<std::pair<std::string, std::string>> MakeScriptSeeds();
