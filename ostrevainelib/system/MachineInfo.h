#pragma once
// What the engine learns about the machine and its own process: drives, free
// disc space and memory figures, the facts of the start-up machine report, and
// the working-set probe with which loaders measure their memory growth.
#include <cstdint>
#include <functional>
#include <string>

// The operating system as the machine report names it.
struct SOsVersion {
    std::string name;     // with its trailing blank, e.g. "Linux "
    std::string release;  // e.g. "6.1.0-18-amd64"
    uint32_t build = 0;
};

class CMachineInfo {
public:
    virtual ~CMachineInfo() = default;

    // Drives: the index must be below the count; other indexes give "" and 0.
    virtual std::string GetFixedDriveName(int32_t index) = 0;
    virtual int32_t GetFixedDriveCount() = 0;
    // Free bytes of a fixed drive.
    virtual uint64_t GetFixedDriveFreeSpace(int32_t index) = 0;
    virtual std::string GetCdRomDriveName(int32_t index) = 0;
    virtual int32_t GetCdRomDriveCount() = 0;

    // Memory figures in bytes, read afresh on every call.
    virtual uint64_t GetAvailablePhysicalMemory() = 0;
    virtual uint64_t GetTotalPhysicalMemory() = 0;
    virtual uint64_t GetAvailableVirtualMemory() = 0;
    virtual uint64_t GetTotalVirtualMemory() = 0;
    // Percent of the physical memory in use.
    virtual uint32_t GetMemoryLoad() = 0;

    // The facts of the machine report.
    virtual uint32_t GetProcessorCount() = 0;
    // The processor architecture as the kernel names it, e.g. "x86_64".
    virtual std::string GetProcessorArchitecture() = 0;
    // False when the version cannot be read.
    virtual bool GetOsVersion(SOsVersion& version) = 0;
    // The process's current working-set (resident) size in bytes.
    virtual uint64_t GetWorkingSetSize() = 0;
};

// Knows nothing: empty names, zero figures, no OS version.
class CNullMachineInfo : public CMachineInfo {
public:
    std::string GetFixedDriveName(int32_t) override { return {}; }
    int32_t GetFixedDriveCount() override { return 0; }
    uint64_t GetFixedDriveFreeSpace(int32_t) override { return 0; }
    std::string GetCdRomDriveName(int32_t) override { return {}; }
    int32_t GetCdRomDriveCount() override { return 0; }
    uint64_t GetAvailablePhysicalMemory() override { return 0; }
    uint64_t GetTotalPhysicalMemory() override { return 0; }
    uint64_t GetAvailableVirtualMemory() override { return 0; }
    uint64_t GetTotalVirtualMemory() override { return 0; }
    uint32_t GetMemoryLoad() override { return 0; }
    uint32_t GetProcessorCount() override { return 0; }
    std::string GetProcessorArchitecture() override { return {}; }
    bool GetOsVersion(SOsVersion&) override { return false; }
    uint64_t GetWorkingSetSize() override { return 0; }
};

// Measures how much the process's working set grew while a step ran. A plain
// record that lives in its user's frame; it reads the installed system's
// machine information unless given another.
class CMemoryProbe {
public:
    explicit CMemoryProbe(CMachineInfo* info = nullptr) : m_info(info) {}

    void Start();
    // The growth since Start in kilobytes; negative when the working set shrank.
    float GetGrowth();
    float GetLastGrowth() const;
    // The system's current working-set size in kilobytes.
    static float GetWorkingSetKB();

private:
    CMachineInfo& Info();

    CMachineInfo* m_info;
    uint64_t m_first = 0;
    uint64_t m_second = 0;
    int64_t m_lastGrowth = 0;
};

// The processor speed in MHz, measured by one second of busy waiting.
int32_t MeasureCpuSpeed();

// The physical memory in megabytes rounded up to a multiple of 16.
uint64_t RoundMemoryMegabytes(uint64_t totalPhysicalBytes);
// "x64", "Intel Itanium", "x86" or "Unknown" for a kernel architecture name.
std::string GetCpuTypeName(const std::string& architecture);

// Writes the machine report (memory, processor speed, count and type, OS) to
// the log. The speed measure can be replaced so that callers need not wait.
void LogMachineReport(CMachineInfo& info, const std::function<int32_t()>& measureCpuSpeed = MeasureCpuSpeed);
