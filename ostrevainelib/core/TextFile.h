#pragma once
// A read-only disc file for the text lexer: read in binary form through its
// own 2048-byte buffer.
#include <array>
#include <cstdint>
#include <cstdio>
#include <string>

#include "core/File.h"

class CTextFile : public CFile {
public:
    static constexpr int32_t kBufferSize = 2048;

    // Opens the (resolved) name for reading in binary form whatever kind and
    // write say; the write, 16-bit and binary flags are off. Throws
    // CFileException "Could not open file: <name>".
    CTextFile(const std::string& name, int32_t kind, bool write);
    CTextFile(const std::string& name, bool write);
    ~CTextFile() override;
    CTextFile(const CTextFile&) = delete;
    CTextFile& operator=(const CTextFile&) = delete;

    uint8_t ReadChar() override;
    // The unread rest of the file becomes the buffer.
    bool ReadAll(CBlob& buffer) override;
    bool Read(void* data, int32_t length) override;
    // No 16-bit form here: false.
    bool ReadAllWide(CBlob& buffer) override;
    // As CFile::ReadBlock (a put-back byte first, line counter untouched, the
    // current byte becomes the last byte stored), in bulk.
    int32_t ReadBlock(void* data, int32_t max) override;
    // The file is read-only: writes do nothing.
    void WriteString(const std::string& text) override;
    void WriteLong(int32_t value) override;
    void WriteByte(uint8_t value) override;
    void WriteData(const void* data, int32_t length) override;
    bool IsGood() override;
    bool Seek(int32_t position) override;
    bool Rewind() override;
    bool Flush() override { return true; }
    int32_t GetSize() override;

private:
    // Refills the buffer once it has been used up to its full size.
    void Fill();

    std::FILE* m_stream = nullptr;
    std::string m_fileName;
    std::array<uint8_t, kBufferSize> m_buffer{};
    int32_t m_count = 0;
    int32_t m_index = kBufferSize;
};
