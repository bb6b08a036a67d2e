#pragma once
// The repository's sample world copied into a test's folder, so the program
// can run there as in its working folder without writing into the repository.
#include <filesystem>
#include <string>

#include "support/TempDir.h"

// Copies data/ of the source tree into the folder, leaving out what a run
// writes there (settings.txt, the logs, the lock file, the map caches and
// the flag atlas cache) and
// the default world's generated history (a test's world is not the default
// one), so a test never depends on an earlier run or build in the source tree.
inline void CopyGameData(const TempDir& dir) {
    namespace fs = std::filesystem;
    const fs::path source = fs::path(KT7_SOURCE_DIR) / "data";
    for (const auto& entry : fs::recursive_directory_iterator(source)) {
        const fs::path relative = entry.path().lexically_relative(source);
        const std::string top = relative.begin()->string();
        if (top == "logs" || top == "save games" || top == "history" || top == "kt7game.lock" || top.rfind("settings.txt", 0) == 0) continue;
        if (relative.string().rfind("map/cache", 0) == 0) continue;
        // The unit animations' binary copies: each run writes its own.
        if (entry.path().extension() == ".qmrab") continue;
        // The flag atlas a run caches beside the flags.
        if (entry.path().filename().string().rfind("flagfiles.", 0) == 0) continue;
        if (entry.is_directory())
            fs::create_directories(dir.Path() / relative);
        else
            fs::copy_file(entry.path(), dir.Path() / relative);
    }
}
