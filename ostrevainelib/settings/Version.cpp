#include "settings/Version.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

#include "core/Conversions.h"
#include "core/Path.h"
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
    std::FILE* file = std::fopen(ResolvePath(path).c_str(), "rb");
    if (!file) return 0;
    uint32_t sum = 0;
    std::array<unsigned char, 1024> buffer{};
    for (;;) {
        const size_t count = std::fread(buffer.data(), 1, buffer.size(), file);
        for (size_t i = 0; i < count; ++i) sum += buffer[i];
        if (count < buffer.size()) break;
    }
    std::fclose(file);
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
    // The sum does not depend on the order in which the folder lists its entries.
    int32_t total = 0;
    for (const auto& entry : it) {
        const std::string name = entry.path().filename().string();
        if (!MatchWildcard(mask, name)) continue;
        std::error_code kindError;
        if (entry.is_directory(kindError)) continue;  // a folder cannot be summed: it adds 0
        total = WrappingAdd(total, SumFileBytes(prefix + name));
    }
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
