#pragma once
// The progress bar types' fuzz target: the input's first six bytes are
// numbers (a value given to the bars as a 32-bit integer, a point to pick),
// the rest the text of a .gfx file read into a graphics object on the
// recording device, whose "progressbartype" and "progressbar3dType" blocks
// become the engine's types. The types build their quads (their effect file
// is never opened: no name of the input reaches the disc) and their objects
// take the value, are drawn and picked. Promises: no crash or hang; a bar
// keeps min(value's low 16 bits, 100); the 2D quad spans the size read with
// u 0 or 1 along the bar; the 3D frame lies 0.01 behind the bar and, for
// finite sizes, 3 fiftieths past it on every side; the 2D pick holds only
// strictly inside the bar.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// An empty string when the run kept its promises, else what broke.
std::string FuzzProgressBarTypes(const uint8_t* data, size_t size);

// Hand-written seeds: file name and bytes.
std::vector<std::pair<std::string, std::string>> MakeProgressBarTypesSeeds();
