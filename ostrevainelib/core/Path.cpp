#include "core/Path.h"

#include <dirent.h>
#include <sys/stat.h>

#include <memory>
#include <optional>

#include "core/Conversions.h"

namespace {

bool Exists(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0;
}

// The entry of folder equal to name with A-Z folded, the lowest in byte order
// when several are; none when the folder cannot be read or holds no such entry.
std::optional<std::string> FindFolded(const std::string& folder, std::string_view name) {
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.empty() ? "." : folder.c_str()), ::closedir);
    if (!dir) return std::nullopt;
    std::optional<std::string> best;
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string_view candidate(entry->d_name);
        if (!EqualsIgnoringCase(candidate, name)) continue;
        // std::string compares bytes as unsigned: a fixed order, whatever order the folder lists in.
        if (!best || candidate < *best) best = std::string(candidate);
    }
    return best;
}

}  // namespace

std::string ResolvePath(std::string_view name) {
    std::string path(name);
    for (char& c : path)
        if (c == '\\') c = '/';
    if (path.empty() || Exists(path)) return path;

    // Rebuild the path component by component; `resolved` always ends where
    // the next component starts, so separators are copied unchanged.
    std::string resolved;
    size_t pos = 0;
    while (pos < path.size()) {
        if (path[pos] == '/') {
            resolved += '/';
            ++pos;
            continue;
        }
        size_t end = path.find('/', pos);
        if (end == std::string::npos) end = path.size();
        const std::string_view component(path.data() + pos, end - pos);
        std::string candidate = resolved + std::string(component);
        if (!Exists(candidate)) {
            const auto match = FindFolded(resolved, component);
            if (!match) {
                // Nothing further can exist below a missing name: keep the rest.
                resolved += path.substr(pos);
                return resolved;
            }
            candidate = resolved + *match;
        }
        resolved = std::move(candidate);
        pos = end;
    }
    return resolved;
}
