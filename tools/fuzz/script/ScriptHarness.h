#pragma once
// What the script fuzz target runs on one input: the input is read, as text
// and in the binary token form, as an evaluation scope's block and as a
// condition block (scripts reach the game in data files and scopes in
// commands from other machines, so any bytes may come). Neither read may
// crash. A scope read, written, read again and written again gives the same
// bytes; a condition block read is evaluated and described in a scope of
// the empty world (no game is needed: the scope keys resolve to nothing,
// unregistered leaves never hold) without crashing, twice alike from the
// same seed. Returns "" when all promises hold, else what broke.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

std::string FuzzScriptInput(const uint8_t* data, size_t size);

// The seeds: the writer's text and binary forms of scopes, and condition
// blocks with every block kind, scope keys and malformed entries.
std::vector<std::pair<std::string, std::string>> MakeScriptSeeds();
