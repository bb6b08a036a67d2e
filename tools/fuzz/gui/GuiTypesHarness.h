#pragma once
// The GUI types' fuzz target: the input as the text of a .gui file into a
// GUI manager (its "guitypes" blocks into the registry), then ResolveTypes
// and every name lookup the types offer. Unknown keys, cycles and missing
// names must neither crash nor hang.
#include <cstddef>
#include <cstdint>
#include <string>

// An empty string when the run kept its promises, else what broke.
std::string FuzzGuiTypes(const uint8_t* data, size_t size);
