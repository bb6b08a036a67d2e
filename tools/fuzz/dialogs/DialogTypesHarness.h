#pragma once
// The dialog window types' fuzz target: the input as the text of a .gui file
// into the game's GUI manager (its "kt7dialogtype" blocks with their
// "shieldtype" children), then every dialog window type built as a window
// without graphics, its shields given a country, raised, shown, hidden and
// destroyed. Unknown keys, repeated and missing names must neither crash nor
// hang.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// An empty string when the run kept its promises, else what broke.
std::string FuzzDialogTypes(const uint8_t* data, size_t size);

// Hand-written seeds: file name and bytes.
std::vector<std::pair<std::string, std::string>> MakeDialogTypesSeeds();
