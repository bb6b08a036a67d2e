#pragma once
// The file interface over a CBlob, so that the lexers and the writer read and
// write memory exactly as they do disc files. Writes always append at the end
// of the buffer. Nothing here throws (except a 16-bit file without a buffer).
#include <cstdint>

#include "core/File.h"

class CBlob;

class CMemoryFile : public CFile {
public:
    // buffer is not owned and must outlive the file; it may be null, in which
    // case reads fail and writes do nothing. Kind 2 (16-bit text) reads or
    // writes a byte-order mark at the start and needs a buffer (CFileException
    // "Could not open file Memfile").
    CMemoryFile(CBlob* buffer, bool write, int32_t kind = KIND_BINARY);
    CMemoryFile(CBlob& buffer, bool write, int32_t kind = KIND_BINARY) : CMemoryFile(&buffer, write, kind) {}

    uint8_t ReadChar() override;
    // The whole buffer, from index 0 whatever the position, becomes target.
    bool ReadAll(CBlob& target) override;
    bool Read(void* data, int32_t length) override;
    // Kind 2 only: the rest of the buffer as 16-bit units, one byte each.
    bool ReadAllWide(CBlob& buffer) override;
    // As CFile::ReadBlock (a put-back byte first, line counter untouched, the
    // current byte becomes the last byte stored), in bulk.
    int32_t ReadBlock(void* data, int32_t max) override;
    void WriteString(const std::string& text) override;
    void WriteLong(int32_t value) override;
    void WriteByte(uint8_t value) override;
    void WriteData(const void* data, int32_t length) override;
    bool IsGood() override;
    bool Rewind() override;
    int32_t GetSize() override;

    // Index of the next byte to read, or the count of bytes written.
    int64_t GetPosition() const { return m_position; }

private:
    void Append(const void* data, size_t length);

    CBlob* m_buffer;
    int64_t m_position = 0;
};
