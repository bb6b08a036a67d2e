#pragma once
// What the constructions fuzz target runs on one input: the input is read as
// the construction rows of a province's save block (the four construction
// keys; every other key is passed over), once as text and once in the
// binary token form, into an owned province of a loaded world (saves reach
// joining players, so any bytes may come). Neither read may crash, and what
// the province kept must hold what the reader promises: each construction in
// that province, a military one with a real unit type and two ids that are
// not null, a building one with a real building, a colony with an origin on
// the map. Each kept construction then runs ten days (no completion) and
// shows its tooltip. What was read, written, read again and written again
// must give the same bytes, in text and in binary. Returns "" when all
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
bool StartConstructionFuzzWorld(const std::string& dataFolder, const std::string& workFolder, std::string& error);
void StopConstructionFuzzWorld();

// Needs a started world.
std::string FuzzConstructionBlock(const uint8_t* data, size_t size);

// The seeds, made on a started world: the writer's text and binary form of
// all four kinds, and hand-written text with what the reader must refuse or
// pass over.
std::vector<std::pair<std::string, std::string>> MakeConstructionSeeds();
