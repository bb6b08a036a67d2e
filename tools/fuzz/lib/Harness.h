#pragma once
// What each fuzz target does with one input. Besides not crashing (the
// sanitizers watch that), each checks that what the writer makes of the input
// reads back without error and settles: writing what was read from the
// writer's own output gives the same bytes again. A broken promise comes back
// as a description; the empty text means the input passed.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class CReader;

// Hands `read` a reader named "fuzz" over the bytes, as text or in the binary
// token form; answers the reader's error text afterwards ("" when clean).
std::string ReadFuzzBytes(const void* data, size_t size, bool binary, const std::function<void(CReader&)>& read);

// Reads the input as text into a CFuzzObject.
std::string FuzzTextRead(const uint8_t* data, size_t size);
// Reads the input in the binary token form into a CFuzzObject.
std::string FuzzBinaryRead(const uint8_t* data, size_t size);
// Reads the input as text into kt7data's tree; formats it and converts it.
std::string FuzzKt7dataText(const uint8_t* data, size_t size);
// Reads the input in the binary token form into kt7data's tree and formats it.
std::string FuzzKt7dataBinary(const uint8_t* data, size_t size);

// The fuzz targets by name (the folder names of the corpora).
using FuzzFunction = std::string (*)(const uint8_t*, size_t);
struct SFuzzTarget {
    const char* name;
    FuzzFunction run;
    bool binary;  // its inputs are in the binary token form
};
const std::vector<SFuzzTarget>& GetFuzzTargets();

// The seeds of a target's corpus: file name and bytes, made by the writer
// from objects that use every member (and, for the text targets, a few
// hand-written files with comments, lists and vectors the writer has no form
// for).
std::vector<std::pair<std::string, std::string>> MakeFuzzSeeds(bool binary);
