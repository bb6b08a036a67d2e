#pragma once
// Machine information from /proc, statvfs and uname. Drives are mount points:
// CD-ROM drives those of the disc file systems (iso9660, udf), fixed drives
// the root and every other mount of a device under /dev, each list by name.
#include <cstdint>
#include <string>
#include <vector>

#include "system/MachineInfo.h"

// The figures of /proc/meminfo that the memory queries use, in bytes.
struct SMemInfo {
    uint64_t total = 0;
    uint64_t available = 0;
    uint64_t commitLimit = 0;
    uint64_t committed = 0;
};
SMemInfo ParseMemInfo(const std::string& text);

// The drive lists from the text of /proc/mounts.
struct SDriveLists {
    std::vector<std::string> fixed;
    std::vector<std::string> cdRom;
};
SDriveLists ParseMounts(const std::string& text);

// The build number in a kernel version text such as "#1 SMP PREEMPT ..." (0 when none).
uint32_t ParseKernelBuild(const std::string& version);

// The resident size in bytes from the text of /proc/self/statm.
uint64_t ParseStatmResident(const std::string& text, uint64_t pageSize);

class CLinuxMachineInfo : public CMachineInfo {
public:
    // Reads the drive lists once.
    CLinuxMachineInfo();

    std::string GetFixedDriveName(int32_t index) override;
    int32_t GetFixedDriveCount() override { return static_cast<int32_t>(m_drives.fixed.size()); }
    uint64_t GetFixedDriveFreeSpace(int32_t index) override;
    std::string GetCdRomDriveName(int32_t index) override;
    int32_t GetCdRomDriveCount() override { return static_cast<int32_t>(m_drives.cdRom.size()); }

    // Physical: MemTotal and MemAvailable. Virtual: the commit limit and what
    // of it is not committed.
    uint64_t GetAvailablePhysicalMemory() override;
    uint64_t GetTotalPhysicalMemory() override;
    uint64_t GetAvailableVirtualMemory() override;
    uint64_t GetTotalVirtualMemory() override;
    uint32_t GetMemoryLoad() override;

    uint32_t GetProcessorCount() override;
    std::string GetProcessorArchitecture() override;
    // The kernel's name (with a trailing blank) and release, and the build number of its version.
    bool GetOsVersion(SOsVersion& version) override;
    uint64_t GetWorkingSetSize() override;

private:
    SDriveLists m_drives;
};
