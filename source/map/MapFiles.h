#pragma once
// The map's data files: each is read with a text lexer and a reader named
// "UNNAMED_SESSION", deleted when the file is done.
#include <cstddef>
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

// A whole file mapped into memory for reading: the pages of the system's file
// cache themselves, so a picture of tens of megabytes is neither copied nor
// given a buffer of its own. Empty (no data) when the file cannot be opened
// or mapped, or holds nothing.
class CMappedMapFile {
public:
    // The path as the file system names it (resolved).
    explicit CMappedMapFile(const std::string& resolvedPath);
    // A file already open for reading, of this size.
    CMappedMapFile(int fd, size_t size);
    ~CMappedMapFile();
    CMappedMapFile(const CMappedMapFile&) = delete;
    CMappedMapFile& operator=(const CMappedMapFile&) = delete;

    const uint8_t* GetData() const { return m_data; }
    size_t GetSize() const { return m_data ? m_size : 0; }

private:
    void Map(int fd, size_t size);

    const uint8_t* m_data = nullptr;
    size_t m_size = 0;
};
