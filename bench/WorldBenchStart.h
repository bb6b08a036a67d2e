#pragma once
// kt7worldbench's world: the sample world's rules with the full-size
// generated world (250 countries) and its history, written once below the
// system's temporary folder and started as kt7sim starts a new game.
#include <string>

// Starts the game on the world once per process (later calls answer the first
// call's outcome). False, with the reason, when the world cannot be made or
// started.
bool StartWorldBenchGame(std::string& error);
