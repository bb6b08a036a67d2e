#pragma once
// What the combat fuzz target runs on one input: the input is read, as text
// and in the binary token form, as the combat manager's block of a save
// (land_combat = { ... }, naval_combat = { ... }, siege_combat = { ... })
// into a started tiny world loaded from a save, the way the game state reads
// its combat row (saves reach joining players, so any bytes may come). No
// read may crash. Every combat kept stands in a province that points back to
// it; every unit of a side points back to its combat and is of the side's
// kind; every row, reserve and retreat subunit of a land side belongs to one
// of that side's units, and no slot outside the rows holds one. The block
// read and written reads back; from that second writing on, read and written
// again gives the same bytes, in text and in binary (the first writing may
// differ: the reader drops what it refuses). The combats are let go before the next input: no unit or
// province keeps one. Returns "" when all promises hold, else what broke.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Copies the game data of `dataFolder` into `workFolder`, writes the tiny
// generated world over its map and starts it there, as a game loaded from a
// save; the process's working folder stays as it was. False, with the
// reason in `error`, when the world does not load.
bool StartCombatFuzzWorld(const std::string& dataFolder, const std::string& workFolder, std::string& error);
void StopCombatFuzzWorld();

// Needs a started world.
std::string FuzzCombatBlocks(const uint8_t* data, size_t size);

// The seeds, made on a started world: the writer's text and binary form of
// a land battle started between two armies (placed in rows, with reserves),
// of a naval battle and of a siege, and hand-written text with what the
// reader must pass over.
std::vector<std::pair<std::string, std::string>> MakeCombatSeeds();
