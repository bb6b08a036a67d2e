/*
 * Measures memory growth and processor speed, and writes the machine's facts to the log. A probe
 * stores one working-set reading in Start and subtracts it from a second in GetGrowth, so Start
 * has to run before the step being measured. LogMachineReport draws its figures from the
 * CMachineInfo it is given and passes them through the rounding and naming helpers. With the
 * default speed measure it blocks its caller for about a second.
 */
#include "system/MachineInfo.h"

#include <chrono>

#if defined(__x86_64__) || defined(__i386__)
#include <x86intrin.h>
#endif

#include "system/Log.h"
#include "system/System.h"

CMachineInfo& CMemoryProbe::Info() { return m_info ? *m_info : GetSystem()->GetMachineInfo(); }

void CMemoryProbe::Start() { m_first = Info().GetWorkingSetSize(); }

float CMemoryProbe::GetGrowth() {
    // Start's reading is kept, so repeated calls each give the growth since Start, not since the
    // previous call. From 8192 bytes down to 4096 the unsigned difference wraps, the cast makes it
    // -4096, and the result is -4 KB.
    m_second = Info().GetWorkingSetSize();
    // Signed, so a working set that shrank gives a negative growth.
    m_lastGrowth = static_cast<int64_t>(m_second - m_first);
    return GetLastGrowth();
}

float CMemoryProbe::GetLastGrowth() const { return static_cast<float>(m_lastGrowth) * (1.0f / 1024.0f); }

// Static, so it reads the installed system's figures even where a probe was given its own machine
// information.
float CMemoryProbe::GetWorkingSetKB() {
    return static_cast<float>(GetSystem()->GetMachineInfo().GetWorkingSetSize()) * (1.0f / 1024.0f);
}

int32_t MeasureCpuSpeed() {
    using Clock = std::chrono::steady_clock;
    const auto target = Clock::now() + std::chrono::seconds(1);
#if defined(__x86_64__) || defined(__i386__)
    // The time-stamp counter ticks at the processor's nominal rate.
    const uint64_t t0 = __rdtsc();
    while (Clock::now() <= target) {
    }
    const uint64_t t1 = __rdtsc();
    // Ticks of one second divided by a million are MHz: 3000000000 ticks give 3000.
    return static_cast<int32_t>(static_cast<int64_t>(t1 - t0) / 1000000);
#else
    // No portable cycle counter: count a chain of dependent additions, each of
    // which takes one cycle on the processors the game runs on.
    uint64_t steps = 0;
    uint64_t chain = 0;
    const auto start = Clock::now();
    auto now = start;
    while (now <= target) {
        for (int i = 0; i < 1024; ++i) {
            chain += 1;
            // The empty assembly claims to read and change chain, which keeps the compiler from
            // folding the additions into one.
            __asm__ volatile("" : "+r"(chain));
        }
        steps += 1024;
        now = Clock::now();
    }
    // Uses the time really elapsed, because the clock is read only after each batch of 1024 and
    // the last batch runs past the target.
    const double seconds = std::chrono::duration<double>(now - start).count();
    return static_cast<int32_t>(static_cast<double>(steps) / seconds / 1000000.0);
#endif
}

// Adding 16 MB less one byte before cutting to a multiple of 16 rounds up: 1000 MB becomes 1015
// after the shift, then 1008, while an exact 1024 MB stays 1024.
uint64_t RoundMemoryMegabytes(uint64_t totalPhysicalBytes) {
    // 64-bit throughout: machines with 4 GB and more keep their high bits.
    return ((totalPhysicalBytes + 0xFFFFFFu) >> 20) & ~uint64_t(0xF);
}

std::string GetCpuTypeName(const std::string& architecture) {
    if (architecture == "x86_64" || architecture == "amd64") return "x64";
    if (architecture == "ia64") return "Intel Itanium";
    if (architecture == "i386" || architecture == "i486" || architecture == "i586" || architecture == "i686" ||
        architecture == "x86")
        return "x86";
    return "Unknown";
}

void LogMachineReport(CMachineInfo& info, const std::function<int32_t()>& measureCpuSpeed) {
    LogLine(LOG_KERNEL_RELEASE, "systemsettings", 149)
        << "System memory:   " << RoundMemoryMegabytes(info.GetTotalPhysicalMemory()) << "MB\n";
    // An empty function skips the measurement, and the report then shows 0MHz.
    const int32_t speed = measureCpuSpeed ? measureCpuSpeed() : 0;
    LogLine(LOG_KERNEL_RELEASE, "systemsettings", 151) << "CPU speed:       " << speed << "MHz\n";
    LogLine(LOG_KERNEL_RELEASE, "systemsettings", 158) << "Number of processors: " << info.GetProcessorCount() << "\n";

    const std::string type = GetCpuTypeName(info.GetProcessorArchitecture());
    // The source line reported in the log differs for each processor type.
    const int32_t typeLine = type == "x64" ? 165 : type == "Intel Itanium" ? 168 : type == "x86" ? 171 : 174;
    LogLine(LOG_KERNEL_RELEASE, "systemsettings", typeLine) << "CPU type: " << type << "\n";

    SOsVersion os;
    // The OS line is left out when the version cannot be read. Only the low 16 bits of the build
    // are shown, so 70000 appears as 4464.
    if (info.GetOsVersion(os))
        LogLine(LOG_KERNEL_RELEASE, "systemsettings", 203)
            << "OS: " << os.name << os.release << "    Build: " << (os.build & 0xFFFFu) << "\n";
}
