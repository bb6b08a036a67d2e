#pragma once
// A file on disc read or written through the C library's buffered streams.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "core/File.h"

// The name the last CDiscFile or CTextFile was constructed with.
std::string GetLastOpenedFileName();
// Records name as the last opened file name (the file constructors do this).
void SetLastOpenedFileName(const std::string& name);

class CDiscFile : public CFile {
public:
    // Resolves the name (ResolvePath); for writing creates the folders of its
    // path first. Kind 0 is binary. Kind 1 is text: written with every line
    // feed as carriage return and line feed, read in binary form. Kind 2 is
    // 16-bit text: a byte-order mark, then every string byte as a 16-bit unit.
    // Throws CFileException "Could not open file: <name>".
    CDiscFile(const std::string& name, int32_t kind, bool write);
    CDiscFile(const std::string& name, bool write);
    ~CDiscFile() override;
    CDiscFile(const CDiscFile&) = delete;
    CDiscFile& operator=(const CDiscFile&) = delete;

    // Creates every folder named before a separator of path ("\" counts as
    // "/"; empty components are skipped; the last component is a file name).
    // Existing folders and failures are ignored.
    static void CreateFolders(const std::string& path);

    uint8_t ReadChar() override;
    // The rest of the file, from the current position, becomes the buffer.
    bool ReadAll(CBlob& buffer) override;
    bool Read(void* data, int32_t length) override;
    // Kind 2 only: the 16-bit units after the byte-order mark, one byte each
    // (units above 255 become "?"), become the buffer.
    bool ReadAllWide(CBlob& buffer) override;
    // As CFile::ReadBlock (a put-back byte first, line counter untouched, the
    // current byte becomes the last byte stored), in bulk.
    int32_t ReadBlock(void* data, int32_t max) override;
    void WriteString(const std::string& text) override;
    void WriteLong(int32_t value) override;
    void WriteByte(uint8_t value) override;
    void WriteData(const void* data, int32_t length) override;
    bool IsGood() override;
    bool Seek(int32_t position) override;
    bool Rewind() override;
    bool Flush() override;
    int32_t GetSize() override;
    void* GetHandle() override { return m_stream; }

private:
    // Writes bytes as the kind requires (line feeds doubled in text form);
    // false when fewer than all reached the stream.
    bool WriteBytes(const void* data, size_t length);
    int64_t GetSize64();

    // The text form's bytes of in (length of them) into out, every line feed
    // as carriage return and line feed; out holds 2 * length + 8 bytes (an
    // eight-byte store may reach past the bytes counted). The count written.
    static size_t WidenLineEnds(uint8_t* out, const uint8_t* in, size_t length);

    // The most bytes of text gathered for one write.
    static constexpr size_t kTextPieceSize = 256 * 1024;
    // Room past a piece's bytes for WidenLineEnds' last store.
    static constexpr size_t kTextPieceSlack = 8;

    std::FILE* m_stream = nullptr;
    std::string m_fileName;
    // The text form's lines with their carriage returns, before they go out.
    std::vector<uint8_t> m_textPiece;
};
