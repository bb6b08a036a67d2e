/*
 * Tests the machine information in two ways. The parsing functions get fixed text in the layout of
 * the kernel's memory, mount, version and process tables, so exact results can be expected.
 * CLinuxMachineInfo and the functions built on it then run on the present machine, where only
 * bounds and agreement with uname can be checked.
 */
#include <gtest/gtest.h>

#include <sys/utsname.h>

#include <vector>

#include "platform/LinuxMachineInfo.h"
#include "support/LogCapture.h"

namespace {

TEST(LinuxMachineInfoTest, ParsesMemInfoInBytes) {
    // Values in kB become bytes, so 16318480 kB gives 16710123520, which no longer fits in 32
    // bits. The line without a colon and the one with "x" for a number must not disturb the other
    // fields.
    const SMemInfo info = ParseMemInfo(
        "MemTotal:       16318480 kB\n"
        "MemFree:         1000000 kB\n"
        "MemAvailable:   12000000 kB\n"
        "HugePages_Total:       0\n"
        "CommitLimit:    20000000 kB\n"
        "Committed_AS:    5000000 kB\n"
        "Broken line\n"
        "Cached: x kB\n");
    EXPECT_EQ(info.total, 16318480ull * 1024);
    EXPECT_EQ(info.available, 12000000ull * 1024);
    EXPECT_EQ(info.commitLimit, 20000000ull * 1024);
    EXPECT_EQ(info.committed, 5000000ull * 1024);
    EXPECT_EQ(ParseMemInfo("").total, 0u);
}

TEST(LinuxMachineInfoTest, MountsGiveSortedFixedAndDiscDrives) {
    // Discs are told by their file system, iso9660 or udf. The proc and tmpfs mounts are left out,
    // yet the overlay on "/" counts as fixed. Both lists come out sorted, the repeated /boot line
    // appears once, and the octal escape \040 turns back into a space.
    const SDriveLists lists = ParseMounts(
        "proc /proc proc rw 0 0\n"
        "/dev/sdb1 /mnt/data ext4 rw 0 0\n"
        "overlay / overlay rw 0 0\n"
        "/dev/sr0 /media/cdrom iso9660 ro 0 0\n"
        "/dev/sda1 /boot ext4 rw 0 0\n"
        "/dev/sdc1 /mnt/My\\040Disc udf ro 0 0\n"
        "/dev/sda2 /home ext4 rw 0 0\n"
        "tmpfs /tmp tmpfs rw 0 0\n"
        "/dev/sda1 /boot ext4 rw 0 0\n");
    EXPECT_EQ(lists.fixed, (std::vector<std::string>{"/", "/boot", "/home", "/mnt/data"}));
    EXPECT_EQ(lists.cdRom, (std::vector<std::string>{"/media/cdrom", "/mnt/My Disc"}));
}

TEST(LinuxMachineInfoTest, ParsesBuildAndResidentSize) {
    // The number directly after '#' is the build; text without one gives 0.
    EXPECT_EQ(ParseKernelBuild("#1 SMP PREEMPT_DYNAMIC Debian 6.1.76-1 (2024-02-01)"), 1u);
    EXPECT_EQ(ParseKernelBuild("#127-Ubuntu SMP"), 127u);
    EXPECT_EQ(ParseKernelBuild("SMP"), 0u);
    // The second field counts resident pages: 250 pages of 4096 bytes are 1024000 bytes.
    EXPECT_EQ(ParseStatmResident("1000 250 30 4 0 60 0\n", 4096), 250u * 4096);
    EXPECT_EQ(ParseStatmResident("", 4096), 0u);
}

TEST(LinuxMachineInfoTest, ReadsThisMachine) {
    CLinuxMachineInfo info;
    EXPECT_GT(info.GetTotalPhysicalMemory(), 0u);
    EXPECT_LE(info.GetAvailablePhysicalMemory(), info.GetTotalPhysicalMemory());
    EXPECT_LE(info.GetMemoryLoad(), 100u);
    EXPECT_GE(info.GetProcessorCount(), 1u);
    EXPECT_GT(info.GetWorkingSetSize(), 0u);
    // Has to stop the test on failure, as drive 0 is used next. "/" is the beginning of every
    // absolute path, so sorting puts it first.
    ASSERT_GE(info.GetFixedDriveCount(), 1);
    EXPECT_EQ(info.GetFixedDriveName(0), "/");
    EXPECT_GT(info.GetFixedDriveFreeSpace(0), 0u);
    // Indexes beyond the lists answer neutrally.
    EXPECT_EQ(info.GetFixedDriveName(-1), "");
    // Valid indexes end at count - 1, which makes the count itself the first one outside.
    EXPECT_EQ(info.GetFixedDriveName(info.GetFixedDriveCount()), "");
    EXPECT_EQ(info.GetFixedDriveFreeSpace(1000), 0u);
    EXPECT_EQ(info.GetCdRomDriveName(info.GetCdRomDriveCount()), "");

    utsname names{};
    ASSERT_EQ(uname(&names), 0);
    EXPECT_EQ(info.GetProcessorArchitecture(), names.machine);
    SOsVersion os;
    ASSERT_TRUE(info.GetOsVersion(os));
    // The name carries a trailing blank, "Linux ", so that the release can follow it directly.
    EXPECT_EQ(os.name, std::string(names.sysname) + " ");
    EXPECT_EQ(os.release, names.release);
}

TEST(LinuxMachineInfoTest, WorkingSetGrowsWhenMemoryIsTouched) {
    CLinuxMachineInfo info;
    CMemoryProbe probe(&info);
    probe.Start();
    // Filling the block writes to all of its pages and so makes them resident; memory merely
    // reserved would not show in the working set. The probe has to be started before this.
    std::vector<char> block(64 * 1024 * 1024, 1);
    const float grown = probe.GetGrowth();
    EXPECT_GT(grown, 32.0f * 1024);
    EXPECT_EQ(block[12345], 1);
}

TEST(LinuxMachineInfoTest, ReportOnThisMachineNamesItsCpuType) {
    CLinuxMachineInfo info;
    CLogCapture log;
    // The speed comes from a function passed in, so the report can be checked against a fixed 1234
    // without measuring.
    LogMachineReport(info, [] { return 1234; });
    ASSERT_EQ(log.Lines().size(), 5u);
    EXPECT_EQ(log.Lines()[0].text,
              "System memory:   " + std::to_string(RoundMemoryMegabytes(info.GetTotalPhysicalMemory())) + "MB\n");
    EXPECT_EQ(log.Lines()[1].text, "CPU speed:       1234MHz\n");
    EXPECT_EQ(log.Lines()[3].text, "CPU type: " + GetCpuTypeName(info.GetProcessorArchitecture()) + "\n");
#if defined(__x86_64__)
    EXPECT_EQ(log.Lines()[3].text, "CPU type: x64\n");
#endif
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test that leaves the release open.
    EXPECT_EQ(log.Lines()[4].text.rfind("OS: Linux ", 0), 0u);
}

TEST(LinuxMachineInfoTest, CpuSpeedMeasureTakesAboutASecondAndGivesAPlausibleRate) {
    const int32_t mhz = MeasureCpuSpeed();
    EXPECT_GT(mhz, 50);
    EXPECT_LT(mhz, 20000);
}

}  // namespace
