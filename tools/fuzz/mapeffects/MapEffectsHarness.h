#pragma once
// The map effects' fuzz target: the input's first eight bytes are numbers
// (a particle kind, a particle count, a fill fraction, a frame, a progress
// step, a leg length and a start index), the rest the text of a .gfx file
// read into a graphics object on the recording device, whose "arrowType",
// "flareType", "gunSmoke" and "particleType" blocks become the engine's types
// (never loaded: no name of the input reaches the disc). Every arrow type
// builds an arrow of three legs and takes the progress; every flare type
// makes a particle effect of the kind, runs it for a second and fills and
// draws its points; every fountain draws its sparks and goes through a lost
// device.
// Promises: no crash or hang; a ribbon has 10 vertices an interval drawn,
// counters that climb by at most one a vertex and end at the stripe count;
// fills stay within 0 to 100 and follow the progress; at most 25 pictures;
// a fill fraction never above 1; a fountain draws its 100 sparks and no
// unloaded fountain makes a vertex buffer.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// An empty string when the run kept its promises, else what broke.
std::string FuzzMapEffects(const uint8_t* data, size_t size);

// Hand-written seeds: file name and bytes.
std::vector<std::pair<std::string, std::string>> MakeMapEffectsSeeds();
