#pragma once
// The model files' fuzz target: the input read as a .x file by the platform's
// model reader; what it reads is loaded by a static mesh type (through the
// shader effect-less parts) on the recording device, then the type's bounds,
// view test, picks and heights are asked and an instance is drawn. Promises:
// no crash; every draw reads only indices its buffer holds and every index
// names a vertex of its subset.
#include <cstddef>
#include <cstdint>
#include <string>

// An empty string when the run kept its promises, else what broke.
std::string FuzzMeshRead(const uint8_t* data, size_t size);
