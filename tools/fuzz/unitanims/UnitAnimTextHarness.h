#pragma once
// The unit animations' text fuzz target: the input is the text of an
// animation file, loaded by a unit model type ("animatedType") on the
// recording device, which builds its buffers, chooses frames by time and
// draws them, and writes the binary copy that a second type then loads.
// Promises: no crash; buffers are made only for an animation whose frames
// all hold frame 0's vertices and whose indices and triangles stay within
// them, and then hold every frame's vertices mirrored for drawing, inside
// the type's bounds; a chosen frame is one the animation has; every draw
// reaches only vertices and indices of the buffers, and without buffers
// nothing is drawn; buffers given up and built again, or rebuilt after a
// lost device, hold the same bytes; a copy written beside the file loads
// into a type with the same buffers, counts and bounds.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// An empty string when the run kept its promises, else what broke.
std::string FuzzUnitAnimText(const uint8_t* data, size_t size);

// Hand-written seeds: file name and bytes.
std::vector<std::pair<std::string, std::string>> MakeUnitAnimTextSeeds();
