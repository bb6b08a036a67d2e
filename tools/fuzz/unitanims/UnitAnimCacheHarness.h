#pragma once
// The unit animations' binary copy fuzz target: the input read as a copy.
// Promises: no crash; a copy that is taken holds whole vertices, the same
// count in every frame, frame 0's indices in every frame, each naming one of
// its vertices, no more triangles than the indices make, the same locator
// names in every frame, and it is written back byte for byte; a copy that is
// refused leaves the animation empty.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// An empty string when the run kept its promises, else what broke.
std::string FuzzUnitAnimCache(const uint8_t* data, size_t size);

// Seeds made by the animation's own writer: file name and bytes.
std::vector<std::pair<std::string, std::string>> MakeUnitAnimCacheSeeds();
