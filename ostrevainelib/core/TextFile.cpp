#include "core/TextFile.h"

#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cstring>

#include "core/Blob.h"
#include "core/DiscFile.h"
#include "core/Path.h"

namespace {
const char* const kTextFileSource = "textfile";
}

CTextFile::CTextFile(const std::string& name, bool write) : CTextFile(name, KIND_TEXT, write) {}

CTextFile::CTextFile(const std::string& name, int32_t kind, bool /*write*/)
    : CFile(kind, false, name), m_fileName(name) {
    m_wide = false;
    m_binary = false;
    SetLastOpenedFileName(name);
    const std::string path = ResolvePath(name);
    m_stream = std::fopen(path.c_str(), "rb");
    // A folder opens for reading on this system but holds no data: refuse it like a missing file.
    struct stat info;
    if (m_stream && (::fstat(fileno(m_stream), &info) != 0 || S_ISDIR(info.st_mode))) {
        std::fclose(m_stream);
        m_stream = nullptr;
    }
    if (!m_stream) throw CFileException(__LINE__, kTextFileSource, "Could not open file: " + name);
}

CTextFile::~CTextFile() {
    if (m_stream) std::fclose(m_stream);
}

void CTextFile::Fill() {
    m_count = static_cast<int32_t>(std::fread(m_buffer.data(), 1, kBufferSize, m_stream));
    m_index = 0;
}

uint8_t CTextFile::ReadChar() {
    if (m_current == '\n') ++m_line;
    if (m_putBack) {
        m_putBack = false;
        return m_current;
    }
    if (m_index == kBufferSize) Fill();
    // At the end the index stays put: every further read hands out 0xFF again.
    m_current = m_index < m_count ? m_buffer[m_index++] : 0xFF;
    return m_current;
}

bool CTextFile::Read(void* data, int32_t length) {
    if (length < 0) return false;
    auto* out = static_cast<uint8_t*>(data);
    int32_t done = 0;
    while (done < length) {
        if (m_index == kBufferSize) Fill();
        if (m_index >= m_count) return false;
        const int32_t run = std::min(length - done, m_count - m_index);
        std::memcpy(out + done, m_buffer.data() + m_index, static_cast<size_t>(run));
        m_index += run;
        done += run;
    }
    return true;
}

bool CTextFile::ReadAll(CBlob& buffer) {
    buffer.Resize(0);
    if (m_index == kBufferSize) Fill();
    if (m_index < m_count) buffer.Append(m_buffer.data() + m_index, static_cast<size_t>(m_count - m_index));
    const bool more = m_count == kBufferSize;
    // Whatever is buffered has been handed out; the index stays below the
    // full size so the buffer is not refilled: the file is at its end.
    m_count = 0;
    m_index = 0;
    if (!more) return true;
    // The rest of the stream goes straight into the target.
    uint8_t chunk[65536];
    for (;;) {
        const size_t got = std::fread(chunk, 1, sizeof chunk, m_stream);
        buffer.Append(chunk, got);
        if (got < sizeof chunk) return true;
    }
}

int32_t CTextFile::ReadBlock(void* data, int32_t max) {
    if (max <= 0) return 0;
    auto* out = static_cast<uint8_t*>(data);
    int32_t count = TakePutBack(out);
    while (count < max) {
        if (m_index == kBufferSize) Fill();
        if (m_index >= m_count) break;
        const int32_t run = std::min(max - count, m_count - m_index);
        std::memcpy(out + count, m_buffer.data() + m_index, static_cast<size_t>(run));
        m_index += run;
        count += run;
    }
    if (count > 0) m_current = out[count - 1];
    return count;
}

bool CTextFile::ReadAllWide(CBlob& /*buffer*/) { return false; }

void CTextFile::WriteString(const std::string& /*text*/) {}
void CTextFile::WriteLong(int32_t /*value*/) {}
void CTextFile::WriteByte(uint8_t /*value*/) {}
void CTextFile::WriteData(const void* /*data*/, int32_t /*length*/) {}

bool CTextFile::IsGood() { return m_index < m_count || (!std::feof(m_stream) && !std::ferror(m_stream)); }

bool CTextFile::Seek(int32_t position) {
    if (position < 0 || fseeko(m_stream, position, SEEK_SET) != 0) return false;
    // Whatever was buffered belongs to the old position.
    m_count = 0;
    m_index = kBufferSize;
    return true;
}

bool CTextFile::Rewind() { return Seek(0); }

int32_t CTextFile::GetSize() {
    struct stat info;
    if (::fstat(fileno(m_stream), &info) != 0) return 0;
    return static_cast<int32_t>(std::min<int64_t>(info.st_size, INT32_MAX));
}
