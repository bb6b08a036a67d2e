/*
 * Checks how raw machine figures become report text and how memory growth is measured. A
 * configurable fake stands in for the real machine, so every expected value follows from fields
 * set in the test. The rounding and CPU naming functions are tested directly with tables, then
 * through the report, whose output a log capture collects line by line. The memory probe reads the
 * same fake, whose working set is changed between calls.
 */
#include <gtest/gtest.h>

#include "support/LogCapture.h"
#include "system/MachineInfo.h"

namespace {

// Each test sets just the fields it needs. The rest stay zero, empty or false, and queries not
// overridden here keep the answers of CNullMachineInfo.
class CFakeMachineInfo : public CNullMachineInfo {
public:
    uint64_t totalPhysical = 0;
    uint32_t processors = 0;
    std::string architecture;
    bool hasOs = false;
    SOsVersion os;
    uint64_t workingSet = 0;

    uint64_t GetTotalPhysicalMemory() override { return totalPhysical; }
    uint32_t GetProcessorCount() override { return processors; }
    std::string GetProcessorArchitecture() override { return architecture; }
    // Returns false and leaves the caller's version untouched while hasOs is unset, which is how a
    // test makes the operating system unknown.
    bool GetOsVersion(SOsVersion& version) override {
        if (hasOs) version = os;
        return hasOs;
    }
    uint64_t GetWorkingSetSize() override { return workingSet; }
};

constexpr uint64_t MB = 1024 * 1024;

TEST(MachineInfoTest, MemoryIsRoundedUpToMultiplesOf16MegabytesWithoutLosingHighBits) {
    const struct {
        uint64_t bytes;
        uint64_t megabytes;
    } cases[] = {
        {0, 0},
        {1, 16},
        {16 * MB, 16},
        {16 * MB + 1, 32},
        {2047 * MB + 943718, 2048},  // 2,047.9 MB
        {2048 * MB, 2048},
        {4294967295u, 4096},  // the most a 32-bit figure holds: no wrap to 0
        {8192 * MB, 8192},
        {64ull * 1024 * MB - 1, 65536},
    };
    // Rounding goes up to the next multiple of 16 MB, and exact multiples stay put: 16 MB gives
    // 16, one byte more gives 32. Near 2 GB, 2047.9 MB goes to 128 * 16 = 2048.
    for (const auto& c : cases) EXPECT_EQ(RoundMemoryMegabytes(c.bytes), c.megabytes) << c.bytes;
}

TEST(MachineInfoTest, CpuTypeFollowsTheKernelArchitecture) {
    const struct {
        const char* architecture;
        const char* type;
    } cases[] = {
        {"x86_64", "x64"}, {"ia64", "Intel Itanium"}, {"i686", "x86"},  {"i386", "x86"},
        {"aarch64", "Unknown"}, {"", "Unknown"},      {"X86_64", "Unknown"},
    };
    // The match is exact and case-sensitive, so "X86_64" falls through to "Unknown" although
    // "x86_64" is known.
    for (const auto& c : cases) EXPECT_EQ(GetCpuTypeName(c.architecture), c.type) << c.architecture;
}

TEST(MachineInfoTest, ReportWritesItsLinesOnKernelReleaseWithTheInjectedSpeed) {
    CFakeMachineInfo info;
    info.totalPhysical = 8192 * MB - 5;
    info.processors = 8;
    info.architecture = "x86_64";
    info.hasOs = true;
    // The build number printed is the low 16 bits of the third value: 0x12345 keeps 0x2345, which
    // is 9029.
    info.os = {"Linux ", "6.1.0-18-amd64", 0x12345};
    // Counts the runs of the speed callback, since the report must measure the speed exactly once.
    int calls = 0;
    CLogCapture log;
    LogMachineReport(info, [&calls] {
        ++calls;
        return 2400;
    });
    EXPECT_EQ(calls, 1);
    // Channel, file and line number are compared along with the text, so a changed line number in
    // the report fails here too. Total memory is 5 bytes short of 8192 MB and rounds up to it.
    const std::vector<SCapturedLogLine> expected = {
        {LOG_KERNEL_RELEASE, "systemsettings", 149, "System memory:   8192MB\n"},
        {LOG_KERNEL_RELEASE, "systemsettings", 151, "CPU speed:       2400MHz\n"},
        {LOG_KERNEL_RELEASE, "systemsettings", 158, "Number of processors: 8\n"},
        {LOG_KERNEL_RELEASE, "systemsettings", 165, "CPU type: x64\n"},
        {LOG_KERNEL_RELEASE, "systemsettings", 203, "OS: Linux 6.1.0-18-amd64    Build: 9029\n"},
    };
    EXPECT_EQ(log.Lines(), expected);
}

TEST(MachineInfoTest, ReportNamesEachCpuTypeOnItsOwnLineAndLeavesOutAnUnknownOs) {
    const struct {
        const char* architecture;
        int32_t line;
        const char* text;
    } cases[] = {
        {"ia64", 168, "CPU type: Intel Itanium\n"},
        {"i586", 171, "CPU type: x86\n"},
        {"riscv64", 174, "CPU type: Unknown\n"},
    };
    for (const auto& c : cases) {
        CFakeMachineInfo info;
        info.architecture = c.architecture;
        CLogCapture log;
        LogMachineReport(info, [] { return 0; });
        // hasOs is false, so the OS line is missing and four lines remain, the CPU type last at
        // index 3. The assertion stops the test before the indexing below could run past the end.
        ASSERT_EQ(log.Lines().size(), 4u) << c.architecture;
        EXPECT_EQ(log.Lines()[3], (SCapturedLogLine{LOG_KERNEL_RELEASE, "systemsettings", c.line, c.text}));
        EXPECT_EQ(log.Lines()[0].text, "System memory:   0MB\n");
    }
}

TEST(MachineInfoTest, OsLineKeepsTheBlanksAroundAnEmptyRelease) {
    CFakeMachineInfo info;
    info.hasOs = true;
    info.os = {"Linux ", "", 1};
    CLogCapture log;
    LogMachineReport(info, [] { return 0; });
    ASSERT_EQ(log.Lines().size(), 5u);
    // Five blanks follow "Linux": one from the name itself and four that the report puts before
    // "Build:", with the empty release between them.
    EXPECT_EQ(log.Lines()[4].text, "OS: Linux     Build: 1\n");
}

TEST(MachineInfoTest, ProbeMeasuresGrowthAndShrinkageInKilobytes) {
    CFakeMachineInfo info;
    CMemoryProbe probe(&info);
    info.workingSet = 100 * MB;
    probe.Start();
    // 4096 bytes less than at Start is -4 KB.
    info.workingSet = 100 * MB - 4096;
    EXPECT_EQ(probe.GetGrowth(), -4.0f);  // a shrinking working set is negative
    EXPECT_EQ(probe.GetLastGrowth(), -4.0f);

    // Growth is measured from Start, not from the previous reading: 103 MB - 100 MB = 3 * 1024 =
    // 3072 KB.
    info.workingSet = 103 * MB;
    EXPECT_EQ(probe.GetGrowth(), 3072.0f);
    info.workingSet = 0;
    EXPECT_EQ(probe.GetLastGrowth(), 3072.0f);  // kept until the next GetGrowth
}

TEST(MachineInfoTest, NullMachineInfoKnowsNothing) {
    CNullMachineInfo info;
    EXPECT_EQ(info.GetFixedDriveCount(), 0);
    EXPECT_EQ(info.GetCdRomDriveCount(), 0);
    EXPECT_EQ(info.GetCdRomDriveName(3), "");
    EXPECT_EQ(info.GetFixedDriveFreeSpace(0), 0u);
    EXPECT_EQ(info.GetAvailablePhysicalMemory(), 0u);
    EXPECT_EQ(info.GetAvailableVirtualMemory(), 0u);
    EXPECT_EQ(info.GetTotalVirtualMemory(), 0u);
    EXPECT_EQ(info.GetMemoryLoad(), 0u);
    EXPECT_EQ(info.GetProcessorCount(), 0u);
    EXPECT_EQ(info.GetWorkingSetSize(), 0u);
}

}  // namespace
