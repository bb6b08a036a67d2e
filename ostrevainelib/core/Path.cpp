#include "core/Path.h"

#include <dirent.h>
#include <sys/stat.h>

#include <ctime>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

#include "core/Conversions.h"

namespace {

bool Exists(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0;
}

// Listings of folders already searched, so that resolving every file of a
// large folder named in another letter case reads the folder once, not once
// per file. A listing is used again only while its folder (the same device and
// inode) shows the same modification and change times, which every entry
// added, removed or renamed moves; a listing taken within a second of its
// folder's last modification is not kept, since a change in the same tick of
// the file system's clock would leave that time as it was.
struct SFolderListing {
    timespec modified{};
    timespec changed{};
    std::map<std::string, std::string> lowest;  // the name with A-Z folded -> the lowest entry in byte order
};

std::mutex g_listingsMutex;
std::map<std::pair<dev_t, ino_t>, SFolderListing> g_listings;

bool SameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

std::string Folded(std::string_view name) {
    std::string folded(name);
    for (char& c : folded) c = LowerAscii(c);
    return folded;
}

// The entry of folder equal to name with A-Z folded, the lowest in byte order
// when several are; none when the folder cannot be read or holds no such entry.
std::optional<std::string> FindFolded(const std::string& folder, std::string_view name) {
    const char* const listed = folder.empty() ? "." : folder.c_str();
    struct stat info;
    if (::stat(listed, &info) != 0) return std::nullopt;
    const std::pair<dev_t, ino_t> key(info.st_dev, info.st_ino);
    const std::string wanted = Folded(name);
    {
        std::lock_guard<std::mutex> lock(g_listingsMutex);
        const auto found = g_listings.find(key);
        if (found != g_listings.end() && SameTime(found->second.modified, info.st_mtim) &&
            SameTime(found->second.changed, info.st_ctim)) {
            const auto entry = found->second.lowest.find(wanted);
            if (entry == found->second.lowest.end()) return std::nullopt;
            return entry->second;
        }
    }

    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(listed), ::closedir);
    if (!dir) return std::nullopt;
    SFolderListing listing;
    listing.modified = info.st_mtim;
    listing.changed = info.st_ctim;
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string_view candidate(entry->d_name);
        // std::string compares bytes as unsigned: a fixed order, whatever order the folder lists in.
        auto [slot, added] = listing.lowest.try_emplace(Folded(candidate), candidate);
        if (!added && std::string(candidate) < slot->second) slot->second = std::string(candidate);
    }
    std::optional<std::string> best;
    if (const auto entry = listing.lowest.find(wanted); entry != listing.lowest.end()) best = entry->second;

    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const bool settled = now.tv_sec - info.st_mtim.tv_sec > 1;
    std::lock_guard<std::mutex> lock(g_listingsMutex);
    if (settled)
        g_listings[key] = std::move(listing);
    else
        g_listings.erase(key);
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

bool ReadModificationTime(std::string_view name, int64_t& ticks) {
    std::error_code error;
    const std::filesystem::path resolved(ResolvePath(name));
    if (!std::filesystem::is_regular_file(resolved, error) || error) return false;
    const std::filesystem::file_time_type time = std::filesystem::last_write_time(resolved, error);
    if (error) return false;
    ticks = static_cast<int64_t>(time.time_since_epoch().count());
    return true;
}
