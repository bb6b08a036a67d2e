// The file-system services of the Linux system. Names go through ResolvePath,
// so either separator and any letter case find the existing files. Listings
// never depend on the order in which the folder happens to be read.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <set>

#include "core/Conversions.h"
#include "core/Path.h"
#include "platform/LinuxSystem.h"

namespace {

// Ascending without regard to letter case; names that differ only in case by byte order.
bool NameBefore(const std::string& a, const std::string& b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const auto ca = static_cast<unsigned char>(LowerAscii(a[i]));
        const auto cb = static_cast<unsigned char>(LowerAscii(b[i]));
        if (ca != cb) return ca < cb;
    }
    if (a.size() != b.size()) return a.size() < b.size();
    return a < b;
}

bool PassesFilter(const std::string& name, const std::string& filter) {
    return name.size() >= filter.size() && name.compare(name.size() - filter.size(), filter.size(), filter) == 0;
}

struct SEntry {
    std::string name;
    bool folder = false;
    time_t modified = 0;
};

std::vector<SEntry> ReadFolder(const std::string& folder) {
    std::vector<SEntry> entries;
    // The folder string is used as given, with a separator after it.
    const std::string path = ResolvePath(folder + "/");
    DIR* dir = opendir(path.c_str());
    if (!dir) return entries;
    const int fd = dirfd(dir);
    while (const dirent* entry = readdir(dir)) {
        SEntry e;
        e.name = entry->d_name;
        if (e.name == "." || e.name == "..") continue;
        struct stat info {};
        if (fstatat(fd, entry->d_name, &info, 0) == 0) {
            e.folder = S_ISDIR(info.st_mode);
            e.modified = info.st_mtim.tv_sec;
        }
        entries.push_back(std::move(e));
    }
    closedir(dir);
    return entries;
}

enum class EFileOrder { BY_NAME, NEWEST_FIRST, OLDEST_FIRST };

CStringList FileNames(const std::string& folder, const std::string& filter, EFileOrder order,
                      const std::set<std::string>* known) {
    std::vector<SEntry> files;
    for (auto& e : ReadFolder(folder))
        if (!e.folder && PassesFilter(e.name, filter) && !(known && known->count(e.name))) files.push_back(std::move(e));
    std::sort(files.begin(), files.end(), [order](const SEntry& a, const SEntry& b) {
        // Whole seconds: files written within one second are ordered by name
        // (oldest first: the later name first).
        if (order == EFileOrder::NEWEST_FIRST && a.modified != b.modified) return a.modified > b.modified;
        if (order == EFileOrder::OLDEST_FIRST) {
            if (a.modified != b.modified) return a.modified < b.modified;
            return NameBefore(b.name, a.name);
        }
        return NameBefore(a.name, b.name);
    });
    CStringList names;
    names.reserve(files.size());
    for (auto& e : files) names.push_back(std::move(e.name));
    return names;
}

}  // namespace

bool CLinuxSystem::DeleteFile(const std::string& path) { return unlink(ResolvePath(path).c_str()) == 0; }

bool CLinuxSystem::FileExists(const std::string& path) {
    // On Linux a folder opens for reading too; it does not count as a file.
    FILE* file = std::fopen(ResolvePath(path).c_str(), "rb");
    if (!file) return false;
    struct stat info {};
    const bool isFile = fstat(fileno(file), &info) == 0 && !S_ISDIR(info.st_mode);
    std::fclose(file);
    return isFile;
}

bool CLinuxSystem::MakeWritable(const std::string& path) {
    const std::string resolved = ResolvePath(path);
    struct stat info {};
    if (stat(resolved.c_str(), &info) != 0) return false;
    return chmod(resolved.c_str(), (info.st_mode & 07777) | S_IWUSR) == 0;
}

void CLinuxSystem::CreateDirectories(const std::string& path) {
    std::string normal = path;
    std::replace(normal.begin(), normal.end(), '\\', '/');
    // Every prefix that ends before a separator, skipping empty components; the
    // part after the last separator names a file and is not created.
    for (size_t p = normal.find('/'); p != std::string::npos; p = normal.find('/', p + 1)) {
        if (p == 0 || normal[p - 1] == '/') continue;
        mkdir(ResolvePath(normal.substr(0, p)).c_str(), 0777);
    }
}

CStringList CLinuxSystem::ListFolders(const std::string& folder) {
    CStringList names;
    for (auto& e : ReadFolder(folder))
        if (e.folder) names.push_back(std::move(e.name));
    std::sort(names.begin(), names.end(), NameBefore);
    return names;
}

CStringList CLinuxSystem::ListFiles(const std::string& folder, std::string filter, bool newestFirst) {
    return FileNames(folder, filter, newestFirst ? EFileOrder::NEWEST_FIRST : EFileOrder::BY_NAME, nullptr);
}

CStringList CLinuxSystem::ListFilesOldestFirst(const std::string& folder, std::string filter) {
    return FileNames(folder, filter, EFileOrder::OLDEST_FIRST, nullptr);
}

CStringList CLinuxSystem::ListFilesNotIn(const std::string& folder, const CStringList& known, std::string filter) {
    const std::set<std::string> knownNames(known.begin(), known.end());
    return FileNames(folder, filter, EFileOrder::BY_NAME, &knownNames);
}
