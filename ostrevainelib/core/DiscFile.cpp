#include "core/DiscFile.h"

#include <sys/stat.h>
#include <sys/types.h>

#include <algorithm>
#include <bit>
#include <climits>
#include <cstring>
#include <mutex>
#include <vector>

#include "core/Blob.h"
#include "core/Path.h"

namespace {

const char* const kDiscFileSource = "discfile";

std::mutex& LastNameLock() {
    static std::mutex lock;
    return lock;
}
std::string& LastName() {
    static std::string name;
    return name;
}

}  // namespace

std::string GetLastOpenedFileName() {
    std::lock_guard<std::mutex> guard(LastNameLock());
    return LastName();
}

void SetLastOpenedFileName(const std::string& name) {
    std::lock_guard<std::mutex> guard(LastNameLock());
    LastName() = name;
}

void CDiscFile::CreateFolders(const std::string& path) {
    const std::string resolved = ResolvePath(path);
    // Every "\" is a "/" by now, so each component simply ends at the next "/".
    size_t start = 0;
    for (;;) {
        const size_t separator = resolved.find('/', start);
        if (separator == std::string::npos) return;
        if (separator > start) ::mkdir(resolved.substr(0, separator).c_str(), 0777);
        start = separator + 1;
    }
}

CDiscFile::CDiscFile(const std::string& name, bool write) : CDiscFile(name, KIND_TEXT, write) {}

CDiscFile::CDiscFile(const std::string& name, int32_t kind, bool write)
    : CFile(kind, write, name), m_fileName(name) {
    SetLastOpenedFileName(name);
    if (kind != KIND_BINARY && kind != KIND_TEXT && kind != KIND_WIDE_TEXT)
        throw CFileException(__LINE__, kDiscFileSource, "Could not open file: " + name);

    const std::string path = ResolvePath(name);
    if (write) {
        CreateFolders(path);
        m_stream = std::fopen(path.c_str(), "wb");
    } else {
        m_stream = std::fopen(path.c_str(), "rb");
        // A folder opens for reading on this system but holds no data: refuse it like a missing file.
        struct stat info;
        if (m_stream && (::fstat(fileno(m_stream), &info) != 0 || S_ISDIR(info.st_mode))) {
            std::fclose(m_stream);
            m_stream = nullptr;
        }
        if (kind == KIND_TEXT) m_wide = false;
    }
    if (!m_stream) throw CFileException(__LINE__, kDiscFileSource, "Could not open file: " + name);

    if (write && kind == KIND_WIDE_TEXT && std::fwrite(kWideTextByteOrderMark, 2, 1, m_stream) != 1) {
        std::fclose(m_stream);
        m_stream = nullptr;
        throw CFileException(__LINE__, kDiscFileSource, "Could not open file: " + name);
    }
}

CDiscFile::~CDiscFile() {
    if (m_stream) std::fclose(m_stream);
}

uint8_t CDiscFile::ReadChar() {
    if (m_current == '\n') ++m_line;
    if (m_putBack) {
        m_putBack = false;
        return m_current;
    }
    const int c = getc_unlocked(m_stream);
    m_current = c == EOF ? 0xFF : static_cast<uint8_t>(c);
    return m_current;
}

bool CDiscFile::ReadAll(CBlob& buffer) {
    const int64_t position = ftello(m_stream);
    const int64_t size = GetSize64();
    const size_t rest = (position >= 0 && size > position) ? static_cast<size_t>(size - position) : 0;
    buffer.Resize(rest);
    const size_t got = rest ? std::fread(buffer.GetData(), 1, rest, m_stream) : 0;
    if (std::ferror(m_stream)) throw CFileException(__LINE__, kDiscFileSource, "Error reading datafile");
    // Keep only what was read: no trailing zeros posing as data.
    buffer.Resize(got);
    return true;
}

bool CDiscFile::Read(void* data, int32_t length) {
    if (length < 0) return false;
    if (length == 0) return true;
    const size_t got = std::fread(data, 1, static_cast<size_t>(length), m_stream);
    if (got == static_cast<size_t>(length)) return true;
    if (std::ferror(m_stream)) throw CFileException(__LINE__, kDiscFileSource, "Error reading datafile");
    return false;
}

int32_t CDiscFile::ReadBlock(void* data, int32_t max) {
    if (max <= 0) return 0;
    auto* out = static_cast<uint8_t*>(data);
    int32_t count = TakePutBack(out);
    if (count < max) {
        count += static_cast<int32_t>(std::fread(out + count, 1, static_cast<size_t>(max - count), m_stream));
        if (count < max && std::ferror(m_stream)) throw CFileException(__LINE__, kDiscFileSource, "Error reading datafile");
    }
    if (count > 0) m_current = out[count - 1];
    return count;
}

bool CDiscFile::ReadAllWide(CBlob& buffer) {
    if (m_kind != KIND_WIDE_TEXT) return false;
    CBlob raw;
    ReadAll(raw);
    size_t i = 0;
    if (raw.GetSize() >= 2 && raw.GetData()[0] == kWideTextByteOrderMark[0] &&
        raw.GetData()[1] == kWideTextByteOrderMark[1])
        i = 2;
    buffer.Resize(0);
    for (; i + 1 < raw.GetSize(); i += 2) {
        const unsigned unit = raw.GetData()[i] | (unsigned(raw.GetData()[i + 1]) << 8);
        buffer.PushBack(unit > 0xFF ? uint8_t('?') : static_cast<uint8_t>(unit));
    }
    return true;
}

bool CDiscFile::WriteBytes(const void* data, size_t length) {
    if (length == 0) return true;
    const auto* bytes = static_cast<const uint8_t*>(data);
    if (m_kind != KIND_TEXT) return std::fwrite(bytes, 1, length, m_stream) == length;
    // Text form: every line feed goes to disc as carriage return and line
    // feed. The lines are gathered into pieces first, so that a long text
    // (a save) goes out in a few large writes rather than two per line.
    const size_t room = std::clamp<size_t>(2 * length + kTextPieceSlack, 64, 2 * kTextPieceSize + kTextPieceSlack);
    if (m_textPiece.size() < room) m_textPiece.resize(room);
    uint8_t* const piece = m_textPiece.data();
    const uint8_t* const end = bytes + length;
    while (bytes < end) {
        // Every byte may double, so a piece takes at most half its room.
        const size_t run = std::min(static_cast<size_t>(end - bytes), (m_textPiece.size() - kTextPieceSlack) / 2);
        const size_t used = WidenLineEnds(piece, bytes, run);
        bytes += run;
        if (std::fwrite(piece, 1, used, m_stream) != used) return false;
    }
    return true;
}

size_t CDiscFile::WidenLineEnds(uint8_t* out, const uint8_t* in, size_t length) {
    size_t used = 0;
    size_t i = 0;
    if constexpr (std::endian::native == std::endian::little) {
        // Eight bytes at a time: stored whole, then, when one of them is a
        // line feed, the first such is written again as carriage return and
        // line feed and the copy goes on after it. The lowest flagged byte
        // of the zero-byte test is always a true line feed.
        constexpr uint64_t kOnes = 0x0101010101010101ULL;
        constexpr uint64_t kHighs = 0x8080808080808080ULL;
        constexpr uint64_t kFeeds = kOnes * '\n';
        while (i + 8 <= length) {
            uint64_t word = 0;
            std::memcpy(&word, in + i, 8);
            std::memcpy(out + used, &word, 8);
            const uint64_t x = word ^ kFeeds;
            const uint64_t found = (x - kOnes) & ~x & kHighs;
            if (found == 0) {
                used += 8;
                i += 8;
                continue;
            }
            const auto at = static_cast<size_t>(std::countr_zero(found) / 8);
            out[used + at] = '\r';
            out[used + at + 1] = '\n';
            used += at + 2;
            i += at + 1;
        }
    }
    // The rest a byte at a time, without a branch: a carriage return is put
    // down first and kept only in front of a line feed, which lands after it.
    for (; i < length; ++i) {
        const uint8_t c = in[i];
        out[used] = '\r';
        used += c == '\n';
        out[used++] = c;
    }
    return used;
}

void CDiscFile::WriteString(const std::string& text) {
    bool ok = true;
    if (m_kind == KIND_WIDE_TEXT) {
        std::vector<uint8_t> units;
        units.reserve(text.size() * 2);
        for (char c : text) {
            units.push_back(static_cast<uint8_t>(c));
            units.push_back(0);
        }
        ok = WriteBytes(units.data(), units.size());
    } else {
        ok = WriteBytes(text.data(), text.size());
    }
    if (!ok) throw CFileException(__LINE__, kDiscFileSource, "Error while writing string: " + text);
}

void CDiscFile::WriteLong(int32_t value) {
    const auto bits = static_cast<uint32_t>(value);
    const uint8_t bytes[4] = {uint8_t(bits), uint8_t(bits >> 8), uint8_t(bits >> 16), uint8_t(bits >> 24)};
    if (!WriteBytes(bytes, 4)) throw CFileException(__LINE__, kDiscFileSource, "Error while writing long");
}

void CDiscFile::WriteByte(uint8_t value) {
    if (!WriteBytes(&value, 1)) throw CFileException(__LINE__, kDiscFileSource, "Error while writing byte");
}

void CDiscFile::WriteData(const void* data, int32_t length) {
    // Writing nothing succeeds; a negative length or a missing block is a failed write.
    if (length == 0) return;
    if (length < 0 || !data || !WriteBytes(data, static_cast<size_t>(length)))
        throw CFileException(__LINE__, kDiscFileSource, "Error while writing data");
}

bool CDiscFile::IsGood() { return !std::feof(m_stream) && !std::ferror(m_stream); }

bool CDiscFile::Seek(int32_t position) { return position >= 0 && fseeko(m_stream, position, SEEK_SET) == 0; }

bool CDiscFile::Rewind() { return fseeko(m_stream, 0, SEEK_SET) == 0; }

bool CDiscFile::Flush() { return std::fflush(m_stream) == 0; }

int64_t CDiscFile::GetSize64() {
    const off_t position = ftello(m_stream);
    if (position < 0 || fseeko(m_stream, 0, SEEK_END) != 0) return 0;
    const off_t size = ftello(m_stream);
    fseeko(m_stream, position, SEEK_SET);
    return size < 0 ? 0 : static_cast<int64_t>(size);
}

int32_t CDiscFile::GetSize() { return static_cast<int32_t>(std::min<int64_t>(GetSize64(), INT32_MAX)); }
