#pragma once
// What the trade fuzz target runs on one input: the input is read as the
// game's "trade" save block, once as text and once in the binary token form,
// into a trade management of a loaded world (saves reach joining players over
// the network, so any bytes may come). Neither read may crash, and what was
// read must hold what the reader promises: every centre at a province of the
// map other than 0, no two centres at one place, every merchant level from 0
// to the places of a centre, every stagnated location a province. What was
// read, written, read again and written again must give the same bytes, in
// text and in binary (unless a travelling merchant's date lies before year 0:
// the calendar mirrors those dates and their text reads back as another
// date). Returns "" when all promises hold, else what broke.
//
// The block needs the map and the country table: StartTradeFuzzWorld loads
// the tiny generated world with the sample world's rules once per process.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Copies the game data of `dataFolder` into `workFolder`, writes the tiny
// generated world over its map and starts it there, with no centre of
// trade; the process's working folder stays as it was. False, with the
// reason in `error`, when the world does not load.
bool StartTradeFuzzWorld(const std::string& dataFolder, const std::string& workFolder, std::string& error);
// Tears the world down (the folder stays).
void StopTradeFuzzWorld();

// Needs a started world.
std::string FuzzTradeBlock(const uint8_t* data, size_t size);

// The seeds of the target's corpus, made on a started world: the writer's
// text and binary form of an empty block and of centres with every member
// in use, and hand-written text with what the reader must refuse or pass
// over.
std::vector<std::pair<std::string, std::string>> MakeTradeSeeds();
