#pragma once
// What the wars fuzz target runs on one input: the input is read, as text
// and in the binary token form, as five blocks of a save into a loaded tiny
// world (saves reach joining players, so any bytes may come): a war's save
// block, a battle result, the relation list, a yearly statistics block and
// a country's record towards another;
// and once more as a war's history file while no save is being loaded. No
// read may crash. A war keeps only countries of the table as sides, none on
// both; once deleted, no pair status points at it and no entry of it stays in
// the combined war history; a history trimmed to a date keeps no entry after
// it. Every relation kept joins two different countries; a record's value
// stays within -200.000 .. 200.000. Each save block
// read, written, read again and written again gives the same bytes, in text
// and in binary. Returns "" when all promises hold, else what broke.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Copies the game data of `dataFolder` into `workFolder`, writes the tiny
// generated world over its map and starts it there, as a game loaded from a
// save; the process's working folder stays as it was. False, with the
// reason in `error`, when the world does not load.
bool StartWarsFuzzWorld(const std::string& dataFolder, const std::string& workFolder, std::string& error);
void StopWarsFuzzWorld();

// Needs a started world.
std::string FuzzWarBlocks(const uint8_t* data, size_t size);

// The seeds, made on a started world: the writer's text and binary form of
// a war with history and battles, of the relation list, of a statistics
// block, of a list with every relation kind and of a record with every key,
// a war file, and hand-written text with what the readers must refuse or
// pass over.
std::vector<std::pair<std::string, std::string>> MakeWarsSeeds();
