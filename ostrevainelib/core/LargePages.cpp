#include "core/LargePages.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>

#if defined(__linux__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace {

constexpr uintptr_t kLargePageBytes = uintptr_t(2) << 20;

bool g_largePageHeapReserved = false;

// The resident size after the last hand-back ReleaseFreeHeapOnceGrown made
// (or at its first call); 0 before its first call. The process's memory,
// not a game's: nothing a game computes reads it.
size_t g_residentAtRelease = 0;

// The process's resident bytes; 0 where they cannot be read.
size_t ResidentBytes() {
#if defined(__linux__)
    long pages = 0, residentPages = 0;
    FILE* file = std::fopen("/proc/self/statm", "r");
    if (!file) return 0;
    if (std::fscanf(file, "%ld %ld", &pages, &residentPages) != 2) residentPages = 0;
    std::fclose(file);
    const long pageBytes = ::sysconf(_SC_PAGESIZE);
    return residentPages > 0 && pageBytes > 0 ? static_cast<size_t>(residentPages) * static_cast<size_t>(pageBytes) : 0;
#else
    return 0;
#endif
}

}  // namespace

void AdviseLargePages(void* data, size_t bytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    const uintptr_t begin = (reinterpret_cast<uintptr_t>(data) + kLargePageBytes - 1) & ~(kLargePageBytes - 1);
    const uintptr_t end = (reinterpret_cast<uintptr_t>(data) + bytes) & ~(kLargePageBytes - 1);
    if (data == nullptr || end <= begin) return;
    // Advice only: a refusal leaves ordinary pages.
    ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#else
    (void)data;
    (void)bytes;
#endif
}

void ReserveLargePageHeap(size_t bytes) {
    if (g_largePageHeapReserved) return;
    g_largePageHeapReserved = true;
#if defined(__linux__) && defined(__GLIBC__) && defined(M_TOP_PAD)
    constexpr size_t kMapOfItsOwn = size_t(32) << 20;
    if (bytes == 0 || bytes > size_t(1) << 30) return;
    // The heap keeps what it grew: trimming would hand the advised range
    // back, and the heap grown again later would be ordinary pages. Fixing
    // the trim threshold also fixes the threshold above which a block gets a
    // mapping of its own; 32 MB is the most it may be, so the pictures and
    // tables of a large map come from the advised heap.
    const size_t keep = std::min<size_t>(bytes + bytes, INT_MAX);
    if (::mallopt(M_TRIM_THRESHOLD, static_cast<int>(keep)) == 0) return;
    ::mallopt(M_MMAP_THRESHOLD, static_cast<int>(kMapOfItsOwn));
    ::mallopt(M_TOP_PAD, static_cast<int>(bytes));
    // One growth of the heap by the whole reserve: a block larger than the
    // heap's free top grows the heap by itself plus the top pad. (The top is
    // measured after the settings, which merge small free blocks into it.)
    const size_t top = ::mallinfo2().keepcost;
    const uintptr_t before = reinterpret_cast<uintptr_t>(::sbrk(0));
    void* block = top + 4096 < kMapOfItsOwn ? ::malloc(top + 4096) : nullptr;
    ::mallopt(M_TOP_PAD, 128 << 10);
    const uintptr_t after = reinterpret_cast<uintptr_t>(::sbrk(0));
    if (block && before != uintptr_t(-1) && after != uintptr_t(-1) && after > before)
        AdviseLargePages(reinterpret_cast<void*>(before), after - before);
    ::free(block);
#else
    (void)bytes;
#endif
}

void ReleaseFreeHeap() {
#if defined(__linux__) && defined(__GLIBC__)
    ::malloc_trim(0);
#endif
}

bool ReleaseFreeHeapOnceGrown(size_t growth) {
    const size_t resident = ResidentBytes();
    if (resident != 0) {
        if (g_residentAtRelease == 0) {
            g_residentAtRelease = resident;
            return false;
        }
        if (resident < g_residentAtRelease + growth) return false;
    }
    ReleaseFreeHeap();
    g_residentAtRelease = ResidentBytes();
    return true;
}
