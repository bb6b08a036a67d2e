#pragma once

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

// Writes bytes as one whole file for the generator tools, making the folders
// on the way; false when the file could not be written.
inline bool WriteToolFile(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(file);
}

// Writes each of files (a path under data and its bytes), telling each on
// stdout; 0, or 1 at the first that cannot be written.
template <class TToolFiles>
int WriteToolFiles(const char* tool, const std::filesystem::path& data, const TToolFiles& files) {
    for (const auto& file : files) {
        const std::filesystem::path path = data / file.path;
        if (!WriteToolFile(path, file.bytes)) {
            std::fprintf(stderr, "%s: cannot write %s\n", tool, path.string().c_str());
            return 1;
        }
        std::printf("%s: wrote %s\n", tool, path.string().c_str());
    }
    return 0;
}
