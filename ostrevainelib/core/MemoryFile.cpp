/*
 * Serves a file's reads and writes from a byte buffer owned by the caller. m_position is shared by
 * both directions: reads use it as an index into the buffer, while writes go through Append, which
 * adds at the buffer's end and counts the bytes. IsGood compares that position with the buffer's
 * size, so only a position beyond the end marks the file as bad.
 */
#include "core/MemoryFile.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

#include "core/Blob.h"

namespace {
const char* const kMemoryFileSource = "memoryfile";
}  // namespace

CMemoryFile::CMemoryFile(CBlob* buffer, bool write, int32_t kind) : CFile(kind, write, std::string()), m_buffer(buffer) {
    if (kind != KIND_WIDE_TEXT) return;
    if (!m_buffer) throw CFileException(__LINE__, kMemoryFileSource, "Could not open file Memfile");
    // When reading, the mark is optional: without it the text starts at index 0.
    if (write) {
        Append(kWideTextByteOrderMark, 2);
    } else if (m_buffer->GetSize() >= 2 && m_buffer->GetData()[0] == kWideTextByteOrderMark[0] &&
               m_buffer->GetData()[1] == kWideTextByteOrderMark[1]) {
        m_position = 2;
    }
}

uint8_t CMemoryFile::ReadChar() {
    // A line feed is counted on the call after the one that returned it, so m_line still names the
    // line it ends.
    if (m_current == '\n') ++m_line;
    if (m_putBack) {
        m_putBack = false;
        return m_current;
    }
    const int64_t size = m_buffer ? static_cast<int64_t>(m_buffer->GetSize()) : 0;
    // A stored 0xFF looks the same as the end; IsGood tells them apart. With 3 bytes, the third
    // read leaves position 3 (good), the fourth returns 0xFF and leaves 4 (not good).
    m_current = m_position < size ? m_buffer->GetData()[m_position] : 0xFF;
    // Past the end the position stops one beyond the size: the file is no
    // longer good, and endless reading cannot overflow it.
    if (m_position <= size) ++m_position;
    return m_current;
}

bool CMemoryFile::ReadAll(CBlob& target) {
    if (!m_buffer) return false;
    if (&target != m_buffer) target = *m_buffer;
    m_position += static_cast<int64_t>(m_buffer->GetSize());
    return true;
}

bool CMemoryFile::Read(void* data, int32_t length) {
    if (!m_buffer || length < 0) return false;
    // All or nothing: a request longer than the rest copies nothing and leaves the position alone.
    if (m_position + length > static_cast<int64_t>(m_buffer->GetSize())) return false;
    if (length > 0) std::memcpy(data, m_buffer->GetData() + m_position, static_cast<size_t>(length));
    m_position += length;
    return true;
}

int32_t CMemoryFile::ReadBlock(void* data, int32_t max) {
    if (max <= 0) return 0;
    auto* out = static_cast<uint8_t*>(data);
    int32_t count = TakePutBack(out);
    const int64_t size = m_buffer ? static_cast<int64_t>(m_buffer->GetSize()) : 0;
    if (m_position < size) {
        // With 10 bytes, position 8, max 5 and nothing put back, run is 2. The position stops at
        // the size, so unlike ReadChar a short block leaves the file good.
        const int32_t run = static_cast<int32_t>(std::min<int64_t>(max - count, size - m_position));
        std::memcpy(out + count, m_buffer->GetData() + m_position, static_cast<size_t>(run));
        m_position += run;
        count += run;
    }
    if (count > 0) m_current = out[count - 1];
    return count;
}

bool CMemoryFile::ReadAllWide(CBlob& buffer) {
    if (m_kind != KIND_WIDE_TEXT || !m_buffer) return false;
    // Collected apart because the caller's blob may be m_buffer itself, which the loop is still
    // reading.
    CBlob narrow;
    const int64_t size = static_cast<int64_t>(m_buffer->GetSize());
    // An odd last byte is left unread: size 7 from position 2 takes the units at 2 and 4.
    for (; m_position + 1 < size; m_position += 2) {
        const uint8_t* unit = m_buffer->GetData() + m_position;
        const unsigned value = unit[0] | (unsigned(unit[1]) << 8);
        narrow.PushBack(value > 0xFF ? uint8_t('?') : static_cast<uint8_t>(value));
    }
    buffer = std::move(narrow);
    return true;
}

void CMemoryFile::Append(const void* data, size_t length) {
    if (!m_buffer) return;
    m_buffer->Append(data, length);
    m_position += static_cast<int64_t>(length);
}

void CMemoryFile::WriteString(const std::string& text) {
    if (m_kind != KIND_WIDE_TEXT) {
        Append(text.data(), text.size());
        return;
    }
    std::vector<uint8_t> units;
    units.reserve(text.size() * 2);
    // Each byte becomes one unit with a zero high byte, which ReadAllWide turns back into the same
    // byte.
    for (char c : text) {
        units.push_back(static_cast<uint8_t>(c));
        units.push_back(0);
    }
    Append(units.data(), units.size());
}

void CMemoryFile::WriteLong(int32_t value) {
    // Unsigned, so the shifts are plain bit moves for negative values too: -2 is stored as FE FF
    // FF FF.
    const auto bits = static_cast<uint32_t>(value);
    const uint8_t bytes[4] = {uint8_t(bits), uint8_t(bits >> 8), uint8_t(bits >> 16), uint8_t(bits >> 24)};
    Append(bytes, 4);
}

void CMemoryFile::WriteByte(uint8_t value) { Append(&value, 1); }

void CMemoryFile::WriteData(const void* data, int32_t length) {
    if (length <= 0 || !data) return;
    Append(data, static_cast<size_t>(length));
}

bool CMemoryFile::IsGood() { return m_buffer && m_position <= static_cast<int64_t>(m_buffer->GetSize()); }

bool CMemoryFile::Rewind() {
    m_position = 0;
    return true;
}

int32_t CMemoryFile::GetSize() {
    return m_buffer ? static_cast<int32_t>(std::min<size_t>(m_buffer->GetSize(), INT32_MAX)) : 0;
}
