#pragma once
// What the history fuzz target runs on one input: the input is read as the
// "history" block of a country's and of a province's save block, once as
// text and once in the binary token form, into fresh histories of an owned
// province of a loaded world and of its owner (saves reach joining players,
// so any bytes may come). Neither read may crash; every change kept must be
// filed in date order with the date of its block. What was read, written,
// read again and written again must give the same bytes, in text and in
// binary. Returns "" when all promises hold, else what broke.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Copies the game data of `dataFolder` into `workFolder`, writes the tiny
// generated world over its map and starts it there; the process's working
// folder stays as it was. False, with the reason in `error`, when the world
// does not load.
bool StartHistoryFuzzWorld(const std::string& dataFolder, const std::string& workFolder, std::string& error);
void StopHistoryFuzzWorld();

// Needs a started world.
std::string FuzzHistoryBlock(const uint8_t* data, size_t size);

// The seeds, made on a started world: the writer's text and binary form of a
// country and a province history holding every change kind, and
// hand-written text with what the readers must refuse or pass over.
std::vector<std::pair<std::string, std::string>> MakeHistorySeeds();
