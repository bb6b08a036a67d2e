#include "settings/Version.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/Conversions.h"
#include "core/Path.h"
#include "system/Jobs.h"
#include "data/Keywords.h"
#include "data/Reader.h"
#include "data/Writer.h"

namespace {

int32_t WrappingAdd(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}


bool MatchFrom(const std::string& pattern, size_t p, const std::string& name, size_t n) {
    // Iterative matcher with one back-track point for the last star.
    size_t starPattern = std::string::npos;
    size_t starName = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            starPattern = p++;
            starName = n;
        } else if (p < pattern.size() && (pattern[p] == '?' || LowerAscii(pattern[p]) == LowerAscii(name[n]))) {
            ++p;
            ++n;
        } else if (starPattern != std::string::npos) {
            p = starPattern + 1;
            n = ++starName;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

// The byte sum of a block: the fixed-length inner loop is one the compiler
// turns into vector additions.
uint32_t SumBytes(const uint8_t* data, size_t size) {
    constexpr size_t kRun = 4096;
    uint32_t sum = 0;
    size_t i = 0;
    for (; i + kRun <= size; i += kRun) {
        uint32_t run = 0;
        for (size_t k = 0; k < kRun; ++k) run += data[i + k];
        sum += run;
    }
    for (; i < size; ++i) sum += data[i];
    return sum;
}

// What tells one state of a file from another: a file written again has
// another change time even when its size and modification time are put back.
struct SFileIdentity {
    uint64_t device = 0;
    uint64_t inode = 0;
    int64_t size = 0;
    int64_t modifiedSeconds = 0;
    int64_t modifiedNanoseconds = 0;
    int64_t changedSeconds = 0;
    int64_t changedNanoseconds = 0;

    bool operator==(const SFileIdentity&) const = default;
};

SFileIdentity IdentityOf(const struct stat& status) {
    return {static_cast<uint64_t>(status.st_dev), static_cast<uint64_t>(status.st_ino), static_cast<int64_t>(status.st_size),
            static_cast<int64_t>(status.st_mtim.tv_sec), static_cast<int64_t>(status.st_mtim.tv_nsec),
            static_cast<int64_t>(status.st_ctim.tv_sec), static_cast<int64_t>(status.st_ctim.tv_nsec)};
}

// The sums this process has made, by the path asked for. Not game state: a
// sum is a function of the file's bytes, and an entry is used only while
// the file is in the state it was summed in.
struct SKnownSum {
    SFileIdentity identity;
    uint32_t sum = 0;
};
std::mutex g_sumMutex;
std::map<std::string, SKnownSum> g_sums;

// Reads an open file to its end in large blocks; a file of many megabytes
// is summed in parts on several threads. length gets the bytes read,
// complete whether the end was reached without a read error.
uint32_t SumOpenFile(int fd, uint64_t expected, uint64_t& length, bool& complete) {
    constexpr uint64_t kPart = uint64_t(8) << 20;
    const int32_t workers = std::min(GetHardwareWorkers(), 8);
    if (expected >= 2 * kPart && workers > 1) {
        // Parts of the size the file had when opened, each read where it lies.
        const uint64_t parts = (expected + kPart - 1) / kPart;
        std::atomic<bool> failed{false};
        std::vector<uint32_t> sums(static_cast<size_t>(workers), 0);
        // A buffer per worker that stays in the processor's cache: the copy
        // out of the system's file cache costs less than fresh pages would.
        std::vector<std::vector<uint8_t>> buffers(static_cast<size_t>(workers));
        RunJobs(workers, static_cast<int64_t>(parts), [&](int32_t worker, int64_t part) {
            std::vector<uint8_t>& buffer = buffers[static_cast<size_t>(worker)];
            if (buffer.empty()) buffer.resize(size_t(1) << 20);
            const uint64_t begin = static_cast<uint64_t>(part) * kPart;
            const uint64_t end = std::min(expected, begin + kPart);
            for (uint64_t offset = begin; offset < end && !failed;) {
                const size_t want = static_cast<size_t>(std::min<uint64_t>(buffer.size(), end - offset));
                const ssize_t n = ::pread(fd, buffer.data(), want, static_cast<off_t>(offset));
                if (n <= 0) {
                    failed = true;
                    break;
                }
                sums[static_cast<size_t>(worker)] += SumBytes(buffer.data(), static_cast<size_t>(n));
                offset += static_cast<uint64_t>(n);
            }
        });
        if (!failed) {
            // Whatever lies past the size the file had when opened.
            uint32_t sum = 0;
            for (uint32_t part : sums) sum += part;
            std::vector<uint8_t> tail(4096);
            length = expected;
            complete = true;
            for (;;) {
                const ssize_t n = ::pread(fd, tail.data(), tail.size(), static_cast<off_t>(length));
                if (n < 0) complete = false;
                if (n <= 0) break;
                sum += SumBytes(tail.data(), static_cast<size_t>(n));
                length += static_cast<uint64_t>(n);
            }
            return sum;
        }
        // A read failed (the file shrank?): read it once more from the start.
    }
    std::vector<uint8_t> buffer(static_cast<size_t>(std::clamp<uint64_t>(expected + 1, 4096, uint64_t(1) << 20)));
    uint32_t sum = 0;
    length = 0;
    complete = false;
    for (;;) {
        const ssize_t n = ::pread(fd, buffer.data(), buffer.size(), static_cast<off_t>(length));
        if (n < 0) return sum;  // as far as it could be read (a folder: 0)
        if (n == 0) break;
        sum += SumBytes(buffer.data(), static_cast<size_t>(n));
        length += static_cast<uint64_t>(n);
    }
    complete = true;
    return sum;
}

}  // namespace

bool MatchWildcard(const std::string& pattern, const std::string& name) {
    if (pattern == "*.*") return true;
    return MatchFrom(pattern, 0, name, 0);
}

std::string GetVersionLetters(int32_t sum) {
    std::string letters;
    for (int32_t k = 0; k < 4; ++k) {
        // The shift keeps the sign and the remainder takes the dividend's sign.
        const int32_t r = (sum >> (4 * k)) % 26;
        letters += static_cast<char>('A' + std::abs(r));
    }
    return letters;
}

CVersion::CVersion(std::string name) : m_name(std::move(name)) {}

int32_t CVersion::SumFileBytes(const std::string& path) {
    const int fd = ::open(ResolvePath(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    struct stat status {};
    const bool known = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
    const SFileIdentity identity = IdentityOf(status);
    if (known) {
        std::lock_guard<std::mutex> lock(g_sumMutex);
        const auto found = g_sums.find(path);
        if (found != g_sums.end() && found->second.identity == identity) {
            ::close(fd);
            return static_cast<int32_t>(found->second.sum);
        }
    }
    uint64_t length = 0;
    bool complete = false;
    const uint32_t sum = SumOpenFile(fd, known ? static_cast<uint64_t>(status.st_size) : 0, length, complete);
    ::close(fd);
    // Only a file read whole at the size it had when opened is kept; a file
    // that grew or shrank meanwhile, or one that tells no size (a device,
    // a file of the system's process tables), is read again next time.
    if (known && complete && length == static_cast<uint64_t>(status.st_size)) {
        std::lock_guard<std::mutex> lock(g_sumMutex);
        g_sums[path] = {identity, sum};
    }
    return static_cast<int32_t>(sum);
}

void CVersion::AddFile(const std::string& path) { m_data = WrappingAdd(m_data, SumFileBytes(path)); }

void CVersion::AddFileChecksum(const std::string& pattern) {
    const size_t cut = pattern.find_last_of("\\/");
    const std::string prefix = cut == std::string::npos ? std::string() : pattern.substr(0, cut + 1);
    const std::string mask = cut == std::string::npos ? pattern : pattern.substr(cut + 1);

    std::string folder = prefix.empty() ? std::string(".") : ResolvePath(prefix);
    std::error_code error;
    std::filesystem::directory_iterator it(folder, error);
    if (error) return;
    // The sum does not depend on the order in which the folder lists its
    // entries, so a folder of many files (a generated world's thousands of
    // history files) is summed on several threads, each over its own share.
    std::vector<std::string> names;
    for (const auto& entry : it) {
        std::string name = entry.path().filename().string();
        if (!MatchWildcard(mask, name)) continue;
        std::error_code kindError;
        if (entry.is_directory(kindError)) continue;  // a folder cannot be summed: it adds 0
        names.push_back(std::move(name));
    }
    constexpr size_t kFilesPerThread = 256;
    const int32_t workers = static_cast<int32_t>(
        std::clamp<size_t>(names.size() / kFilesPerThread, 1, static_cast<size_t>(std::min(GetHardwareWorkers(), 8))));
    std::vector<int32_t> totals(static_cast<size_t>(workers), 0);
    RunJobs(workers, static_cast<int64_t>(names.size()), [&](int32_t worker, int64_t k) {
        int32_t& total = totals[static_cast<size_t>(worker)];
        total = WrappingAdd(total, SumFileBytes(prefix + names[static_cast<size_t>(k)]));
    });
    int32_t total = 0;
    for (int32_t part : totals) total = WrappingAdd(total, part);
    m_data = WrappingAdd(m_data, total);
}

bool CVersion::Equals(const CVersion& other) const {
    return m_executable == other.m_executable && m_data == other.m_data && m_name == other.m_name;
}

std::string CVersion::GetText() const {
    return m_name + " (" + GetVersionLetters(WrappingAdd(m_executable, m_data)) + ")";
}

void CVersion::WriteMembers(CWriter& writer) const {
    writer.WriteInt(KW_EXECUTABLE, m_executable);
    writer.WriteInt(KW_DATA, m_data);
    writer.WriteString(KW_NAME, m_name);
}

void CVersion::ReadToken(CReader& reader, int32_t keyId) {
    switch (keyId) {
        case KW_NAME: reader.ReadString(m_name); break;
        case KW_EXECUTABLE: reader.ReadInt(m_executable); break;
        case KW_DATA: reader.ReadInt(m_data); break;
        default: CPersistent::ReadToken(reader, keyId); break;
    }
}
