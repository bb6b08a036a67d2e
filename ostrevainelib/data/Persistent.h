#pragma once
// The base of every object that reads itself from the data-file language or
// writes itself into it. Reading dispatches each key = value entry of the
// object's block by key id to ReadToken; writing puts a block frame around
// WriteMembers. Data errors never stop a read: they are recorded by the reader
// and reported when the object's block ends.
#include <cstdint>
#include <memory>
#include <string>

class CReader;
class CWriter;

class CPersistent {
public:
    CPersistent() = default;
    CPersistent(const CPersistent&) = default;
    CPersistent& operator=(const CPersistent&) = default;
    virtual ~CPersistent() = default;

    // BeginBlock, WriteMembers, EndBlock.
    virtual void Write(CWriter& writer) const;
    // Writes nothing by default.
    virtual void WriteMembers(CWriter& writer) const;

    // Reads the entries of the block the reader stands in up to its closing
    // brace (or the end of the input), dispatching each to ReadToken. When no
    // error was recorded during this read (nested objects' reads included),
    // OnReadDone runs; otherwise this read's errors are logged with the file
    // name and OnReadDone does not run.
    //
    // A read that starts on a fresh reader is the top level: its block has no
    // opening brace and may end with a lone "}" (as saves do); anything after
    // that "}" is recorded as an error and read on. A read that does not start
    // right after an opening brace (nor on a fresh reader) records "Malformed"
    // and reads nothing, so the enclosing block keeps its entries.
    virtual void Read(CReader& reader);
    // Records "Unexpected" for the key and skips its value block.
    virtual void ReadToken(CReader& reader, int32_t keyId);
    // Runs once after an error-free read; does nothing by default.
    virtual void OnReadDone();
};

// Creates child objects for keywords (factories of the interface types and
// the session's commands).
class CKeyHandler {
public:
    virtual ~CKeyHandler() = default;

    // Records "Unexpected" for the key and returns 0.
    virtual int32_t HandleKey(CReader& reader, int32_t keyId, void* argument);
    // Records "Unexpected" for the key and returns no object.
    virtual std::unique_ptr<CPersistent> CreateForKey(CReader& reader, int32_t keyId);
};

// The process's one empty string, for accessors with no text of their own.
const std::string& GetEmptyString();
