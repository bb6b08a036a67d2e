#pragma once
// The map's data files: each is read with a text lexer and a reader named
// "UNNAMED_SESSION", deleted when the file is done.
#include <cstdint>
#include <functional>
#include <string>

class CReader;

// Reads a file of top-level "key = value" entries, handing each to the
// handler with its key text. A file that cannot be opened is logged on the
// Error channel and false is answered.
bool ReadMapDataFile(const std::string& path, const std::function<void(CReader&, const std::string&)>& entry);

// Lets a handler read the entries of the block the value token opens (false,
// with "Malformed" recorded, when the value is no block).
bool ReadMapBlock(CReader& reader, const std::function<void(CReader&, int32_t)>& entry);
