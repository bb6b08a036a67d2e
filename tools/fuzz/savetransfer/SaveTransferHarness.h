#pragma once
// What the received-save fuzz target runs on one input: the bytes a joining
// machine receives for a saved game, through the steps that take them in.
// The input is the announced file name (its first byte gives its length,
// the name follows) and the received data (the rest). The name is checked
// as a peer's name must be; the data is decompressed and loaded into the
// running game of a started tiny world. Nothing may crash; a name passed as
// plain must name a file directly inside the save folder; a load that
// succeeds must have read a save's header; a load that fails must say why.
// Returns "" when all promises hold, else what broke.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Needs a started world (StartGameStateFuzzWorld).
std::string FuzzReceivedSave(const uint8_t* data, size_t size);

// The seeds, made on a started world: its own save compressed under plain
// and unsafe names, a compressed text that is no save, and a stream cut off.
std::vector<std::pair<std::string, std::string>> MakeReceivedSaveSeeds();
