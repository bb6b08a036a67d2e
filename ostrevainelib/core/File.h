#pragma once
// The abstract file every reader and writer goes through: byte reading with a
// line counter and one byte of put-back for the lexers, block reads and writes,
// and whole-content reading. Implemented by CDiscFile, CTextFile and CMemoryFile.
#include <cstdint>
#include <string>

#include "core/Exception.h"

class CBlob;

class CFile {
public:
    enum EKind : int32_t { KIND_BINARY = 0, KIND_TEXT = 1, KIND_WIDE_TEXT = 2 };
    // The 16-bit text form starts with the byte-order mark 0xFEFF, least significant byte first.
    static constexpr uint8_t kWideTextByteOrderMark[2] = {0xFF, 0xFE};

    virtual ~CFile() = default;

    // The next byte; 0xFF once the data is exhausted (ask IsGood or IsAtEnd to tell).
    virtual uint8_t ReadChar() = 0;
    virtual bool ReadAll(CBlob& buffer) = 0;
    virtual bool Read(void* data, int32_t length) = 0;
    virtual bool ReadAllWide(CBlob& buffer) = 0;
    virtual void WriteString(const std::string& text) = 0;
    virtual void WriteLong(int32_t value) = 0;
    virtual void WriteByte(uint8_t value) = 0;
    virtual void WriteData(const void* data, int32_t length) = 0;
    virtual bool IsGood() = 0;
    virtual bool Seek(int32_t /*position*/) { return false; }
    virtual bool Rewind() { return false; }
    virtual bool Flush() { return false; }
    virtual int32_t GetSize() = 0;
    virtual void* GetHandle() { return nullptr; }

    // Bulk read for the lexers, so they need no virtual call per byte: hands
    // out up to max of the bytes that follow the last byte taken (a byte put
    // back with Unget comes first) and returns how many it stored; 0 only at
    // the end of the data. Unlike ReadChar it leaves the line counter alone
    // (the caller counts lines itself) and needs no IsGood: a data byte 0xFF
    // is an ordinary byte here. The current byte becomes the last byte stored.
    // The default goes through Read one byte at a time; files override it.
    virtual int32_t ReadBlock(void* data, int32_t max) {
        auto* out = static_cast<uint8_t*>(data);
        int32_t count = max > 0 ? TakePutBack(out) : 0;
        while (count < max && Read(out + count, 1)) ++count;
        if (count > 0) m_current = out[count - 1];
        return count;
    }

    // Puts the last byte back; a put-back line feed is counted again when re-read.
    void Unget() {
        m_putBack = true;
        if (m_current == '\n') --m_line;
    }
    int32_t GetLine() const { return m_line; }
    const std::string& GetName() const { return m_name; }
    bool IsBinary() const { return m_binary; }
    bool IsWrite() const { return m_write; }
    int32_t GetKind() const { return m_kind; }
    uint8_t GetCurrent() const { return m_current; }

protected:
    CFile(int32_t kind, bool write, std::string name)
        : m_kind(kind), m_wide(kind == KIND_WIDE_TEXT), m_write(write), m_binary(kind == KIND_BINARY),
          m_name(std::move(name)) {}

    // The start of every ReadBlock: stores the byte put back with Unget, if
    // there is one, at out and clears the put-back; returns how many bytes it
    // stored (0 or 1). The caller must have room for one byte.
    int32_t TakePutBack(uint8_t* out) {
        if (!m_putBack) return 0;
        m_putBack = false;
        *out = m_current;
        return 1;
    }

    int32_t m_kind;
    int32_t m_line = 1;
    bool m_wide;
    uint8_t m_current = 0;
    bool m_putBack = false;
    bool m_write;
    bool m_binary;
    std::string m_name;
};
