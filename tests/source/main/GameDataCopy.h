#pragma once
// The repository's sample world copied into a test's folder, so the program
// can run there as in its working folder without writing into the repository.
#include <filesystem>
#include <string>

#include "support/TempDir.h"

// Copies data/ of the source tree into the folder, leaving out what a run
// writes there (settings.txt and the logs).
inline void CopyGameData(const TempDir& dir) {
    namespace fs = std::filesystem;
    const fs::path source = fs::path(KT7_SOURCE_DIR) / "data";
    for (const auto& entry : fs::directory_iterator(source)) {
        const std::string name = entry.path().filename().string();
        if (name == "logs" || name.rfind("settings.txt", 0) == 0) continue;
        fs::copy(entry.path(), dir.Path() / name, fs::copy_options::recursive);
    }
}
