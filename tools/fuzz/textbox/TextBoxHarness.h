#pragma once
// The text box's fuzz target: the input sets up a text box (wrapping width,
// length and line limits, height, flags, a font whose glyph widths the input
// chooses) and then drives it: typed characters, keys with Shift and Control,
// pastes, texts set and added, cursor placements, moves, selections, cuts and
// deletions. Promises after every step: no hang; the raw text never longer
// than the length limit; the wrapped text is the raw text with a line feed
// added per soft break and line feeds in place of the blanks broken at; the
// cursor on one of the lines and within the text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// An empty string when the run kept its promises, else what broke.
std::string FuzzTextBox(const uint8_t* data, size_t size);

// Hand-written seeds: file name and bytes.
std::vector<std::pair<std::string, std::string>> MakeTextBoxSeeds();
