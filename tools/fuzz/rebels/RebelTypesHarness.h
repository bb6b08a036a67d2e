#pragma once
// What the rebel-types fuzz target runs on one input: the input is read as a
// "rebel_types.txt" file (mods ship their own) into a database of its own,
// beside a loaded tiny world whose own types stay untouched. The read may not
// crash; every kept type's name finds a kept type (the last of that name); the type
// chosen for each province of the world is one of the read types or none;
// and every type splits a rising of 1, 7 and 1,000 regiments into counts of
// 0 up to the rising's size that together raise at least the rising. Reading
// the same bytes again keeps the same types in the same order. Returns ""
// when all promises hold, else what broke.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Copies the game data of `dataFolder` into `workFolder`, writes the tiny
// generated world over its map and starts it there; the process's working
// folder stays as it was. False, with the reason in `error`, when the world
// does not load.
bool StartRebelTypesFuzzWorld(const std::string& dataFolder, const std::string& workFolder, std::string& error);
void StopRebelTypesFuzzWorld();

// Needs a started world.
std::string FuzzRebelTypesRead(const uint8_t* data, size_t size);

// The seeds: the sample world's own rebel types file (read from the data
// folder the world was started from) and hand-written files with what the
// reader must pass over.
std::vector<std::pair<std::string, std::string>> MakeRebelTypesSeeds();
