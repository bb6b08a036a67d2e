#pragma once
// The sprite types' fuzz target: the input as the text of a .gfx file read
// into a graphics object on the recording device, whose "spriteType" and
// "tileSpriteType" blocks become the engine's types; each type then holds a
// picture made from the input's first bytes (A8R8G8B8 or DXT3, sides of 2 to
// 128, a file size at most the padded one) and is built, drawn and picked at
// rotations, scales, counters, frames and points inside, on and outside its
// box. Promises: no crash; no pick outside the frame's pixels answers
// "clear"; no point left of or above the box is inside it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// An empty string when the run kept its promises, else what broke.
std::string FuzzSpriteTypes(const uint8_t* data, size_t size);

// Hand-written seeds: file name and bytes.
std::vector<std::pair<std::string, std::string>> MakeSpriteTypesSeeds();
