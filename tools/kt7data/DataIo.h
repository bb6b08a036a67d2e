#pragma once
// Reading data files into a CDataTree from the text or the binary token form,
// and writing a tree in the binary form.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "data/Reader.h"
#include "kt7data/DataTree.h"

struct SDataRead {
    CDataTree tree;
    std::vector<SReaderError> errors;  // in the order recorded
    bool opened = true;                // false when the file could not be opened
    std::string failure;               // why, when it could not
};

// The text form of a file on disc / of bytes in memory.
SDataRead ReadTextFile(const std::string& path);
SDataRead ReadTextBytes(const void* data, size_t size);
// A file that is a list of names (words or strings, no keys, no blocks), as
// the graphical culture types are given: each "=", "{" or "}" is an error.
// The tree stays empty.
SDataRead ReadNameListFile(const std::string& path);

// The binary token form of a file on disc / of bytes in memory.
SDataRead ReadBinaryFile(const std::string& path);
SDataRead ReadBinaryBytes(const void* data, size_t size);

// Every word of the tree that the binary form cannot carry as it stands
// (decimals, dates and other number words that are no plain whole number),
// as "Malformed"-like records with the word's line.
std::vector<SReaderError> FindBinaryRefusals(const CDataTree& tree);
// The tree in the binary token form; call only when FindBinaryRefusals found nothing.
std::string WriteBinary(const CDataTree& tree);
