/*
 * Answers questions about memory, drives, processors and the kernel by reading /proc texts and
 * asking the C library. The Parse functions work on plain text and touch no system state, while
 * the class methods fetch that text and pass it on. Drive lists are taken once at construction and
 * then served by index, whereas memory figures are read afresh on every call. Failed queries give
 * zero, an empty string or false.
 */
#include "platform/LinuxMachineInfo.h"

#include <sys/statvfs.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <sstream>

namespace {

std::string ReadProcFile(const char* path) {
    // A file that can't be opened yields an empty string, which the parsers turn into zero figures
    // or, for mounts, the root alone.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

SMemInfo ReadMemInfo() { return ParseMemInfo(ReadProcFile("/proc/meminfo")); }

// /proc/mounts writes blanks and some other bytes in names as \ooo.
std::string DecodeMountField(const std::string& field) {
    std::string out;
    for (size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size() &&
            std::isdigit(static_cast<unsigned char>(field[i + 1])) &&
            std::isdigit(static_cast<unsigned char>(field[i + 2])) &&
            std::isdigit(static_cast<unsigned char>(field[i + 3]))) {
            // The three digits are octal: \040 gives 0 * 64 + 4 * 8 + 0 = 32, a blank.
            out += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0'));
            // Skips the digits; the loop's own step then moves past the last of them.
            i += 3;
        } else {
            out += field[i];
        }
    }
    return out;
}

}  // namespace

SMemInfo ParseMemInfo(const std::string& text) {
    SMemInfo info;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        const size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        const std::string key = line.substr(0, colon);
        uint64_t value = 0;
        size_t i = colon + 1;
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        bool digits = false;
        for (; i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i) {
            value = value * 10 + static_cast<uint64_t>(line[i] - '0');
            digits = true;
        }
        // A line without a number after the colon is ignored, so its figure keeps the default of
        // zero.
        if (!digits) continue;
        // The search starts behind the digits. "MemTotal: 2048 kB" becomes 2048 * 1024 = 2097152
        // bytes.
        if (line.find("kB", i) != std::string::npos) value *= 1024;
        if (key == "MemTotal") info.total = value;
        else if (key == "MemAvailable") info.available = value;
        else if (key == "CommitLimit") info.commitLimit = value;
        else if (key == "Committed_AS") info.committed = value;
    }
    return info;
}

SDriveLists ParseMounts(const std::string& text) {
    SDriveLists lists;
    // The root is listed from the start, so there is a fixed drive even when the text is empty or
    // the root's device is not under /dev/.
    std::vector<std::string> fixed{"/"};
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string device, mountPoint, type;
        if (!(fields >> device >> mountPoint >> type)) continue;
        // Decoded only after the line is split, because a decoded blank would break the name into
        // two fields.
        mountPoint = DecodeMountField(mountPoint);
        // The type is tested before the device, so a disc on a /dev/ device does not enter the
        // fixed list here.
        if (type == "iso9660" || type == "udf")
            lists.cdRom.push_back(mountPoint);
        else if (device.rfind("/dev/", 0) == 0)
            fixed.push_back(mountPoint);
    }
    // Sorting comes first: unique drops only neighbouring duplicates, and the binary search below
    // needs an ordered list.
    for (auto* list : {&fixed, &lists.cdRom}) {
        std::sort(list->begin(), list->end());
        list->erase(std::unique(list->begin(), list->end()), list->end());
    }
    // A disc mounted from /dev is a CD-ROM drive only.
    for (const auto& mount : fixed)
        if (mount == "/" || !std::binary_search(lists.cdRom.begin(), lists.cdRom.end(), mount))
            lists.fixed.push_back(mount);
    return lists;
}

uint32_t ParseKernelBuild(const std::string& version) {
    // Reads the digits right after the first '#': "#42 SMP" gives 42, and a '#' with no digit
    // behind it gives 0.
    const size_t hash = version.find('#');
    if (hash == std::string::npos) return 0;
    uint32_t build = 0;
    for (size_t i = hash + 1; i < version.size() && version[i] >= '0' && version[i] <= '9'; ++i)
        build = build * 10 + static_cast<uint32_t>(version[i] - '0');
    return build;
}

uint64_t ParseStatmResident(const std::string& text, uint64_t pageSize) {
    std::istringstream in(text);
    uint64_t size = 0, resident = 0;
    // The first two fields are total and resident size, both in pages; 250 resident pages of 4096
    // bytes make 1024000.
    if (!(in >> size >> resident)) return 0;
    return resident * pageSize;
}

CLinuxMachineInfo::CLinuxMachineInfo() : m_drives(ParseMounts(ReadProcFile("/proc/mounts"))) {}

std::string CLinuxMachineInfo::GetFixedDriveName(int32_t index) {
    if (index < 0 || index >= GetFixedDriveCount()) return {};
    return m_drives.fixed[static_cast<size_t>(index)];
}

uint64_t CLinuxMachineInfo::GetFixedDriveFreeSpace(int32_t index) {
    if (index < 0 || index >= GetFixedDriveCount()) return 0;
    struct statvfs figures {};
    if (statvfs(m_drives.fixed[static_cast<size_t>(index)].c_str(), &figures) != 0) return 0;
    // f_bfree also counts blocks reserved for privileged users, and its unit is f_frsize.
    return static_cast<uint64_t>(figures.f_bfree) * static_cast<uint64_t>(figures.f_frsize);
}

std::string CLinuxMachineInfo::GetCdRomDriveName(int32_t index) {
    if (index < 0 || index >= GetCdRomDriveCount()) return {};
    return m_drives.cdRom[static_cast<size_t>(index)];
}

uint64_t CLinuxMachineInfo::GetAvailablePhysicalMemory() { return ReadMemInfo().available; }
uint64_t CLinuxMachineInfo::GetTotalPhysicalMemory() { return ReadMemInfo().total; }

uint64_t CLinuxMachineInfo::GetAvailableVirtualMemory() {
    const SMemInfo info = ReadMemInfo();
    // With overcommit the kernel can promise more than the limit; the test keeps the unsigned
    // subtraction from wrapping to a huge value.
    return info.commitLimit > info.committed ? info.commitLimit - info.committed : 0;
}

uint64_t CLinuxMachineInfo::GetTotalVirtualMemory() { return ReadMemInfo().commitLimit; }

uint32_t CLinuxMachineInfo::GetMemoryLoad() {
    const SMemInfo info = ReadMemInfo();
    // Guards the division against a zero total and the subtraction against wrapping. With 16000
    // total and 4000 available the load is 12000 * 100 / 16000 = 75.
    if (info.total == 0 || info.available >= info.total) return 0;
    return static_cast<uint32_t>((info.total - info.available) * 100 / info.total);
}

uint32_t CLinuxMachineInfo::GetProcessorCount() {
    const long count = sysconf(_SC_NPROCESSORS_ONLN);
    // sysconf reports failure as -1, which becomes 0 here.
    return count > 0 ? static_cast<uint32_t>(count) : 0;
}

std::string CLinuxMachineInfo::GetProcessorArchitecture() {
    utsname names{};
    if (uname(&names) != 0) return {};
    return names.machine;
}

bool CLinuxMachineInfo::GetOsVersion(SOsVersion& version) {
    utsname names{};
    if (uname(&names) != 0) return false;
    version.name = std::string(names.sysname) + " ";
    version.release = names.release;
    version.build = ParseKernelBuild(names.version);
    return true;
}

uint64_t CLinuxMachineInfo::GetWorkingSetSize() {
    const long page = sysconf(_SC_PAGESIZE);
    // If the page size can't be found, 4096 bytes is assumed.
    return ParseStatmResident(ReadProcFile("/proc/self/statm"), page > 0 ? static_cast<uint64_t>(page) : 4096);
}
