#pragma once
// The skinned models' fuzz target: the input spelled out as a model file as
// the model reader hands it over (frames with parents, materials, mesh parts
// with vertices, triangles and bones, animation sets with their keys; every
// count, index, weight and time taken from the input, in range or not) and
// the skinning limits, loaded by an animated mesh type on the recording
// device (its animation file the same model), then an object of it faded,
// posed, played once, moved, drawn and picked. Promises: no crash; every draw
// reads only vertices and indices its buffers hold, and every index it draws
// names one of the vertices it was given.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// An empty string when the run kept its promises, else what broke.
std::string FuzzSkinnedModels(const uint8_t* data, size_t size);

// Hand-written seeds: file name and bytes.
std::vector<std::pair<std::string, std::string>> MakeSkinnedModelsSeeds();
