#pragma once
// The file services that folder listings need, over the real disc, for the
// test programs that do not link the platform's system.
#include <algorithm>
#include <filesystem>
#include <string>

#include "core/Path.h"
#include "system/NullSystem.h"

class CDiscOnlySystem : public CNullSystem {
public:
    bool FileExists(const std::string& path) override { return std::filesystem::is_regular_file(ResolvePath(path)); }
    // The names of the folder's files that end with the filter, sorted.
    CStringList ListFiles(const std::string& folder, std::string filter, bool) override {
        CStringList names;
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(ResolvePath(folder), ec)) {
            const std::string name = entry.path().filename().string();
            if (entry.is_regular_file() && name.size() >= filter.size() &&
                name.compare(name.size() - filter.size(), filter.size(), filter) == 0)
                names.push_back(name);
        }
        std::sort(names.begin(), names.end());
        return names;
    }
};
