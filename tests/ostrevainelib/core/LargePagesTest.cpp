#include "core/LargePages.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#if defined(__linux__)
#include <malloc.h>
#include <unistd.h>
#endif

namespace {

// Advice never changes what memory holds, whatever the range: inside one
// page, across pages, unaligned, empty.
TEST(LargePagesTest, AdviceKeepsTheBytesOfAnyRange) {
    const size_t size = (size_t(6) << 20) + 12345;
    std::vector<uint8_t> buffer(size);
    for (size_t i = 0; i < size; ++i) buffer[i] = static_cast<uint8_t>(i * 7 + 3);
    const std::vector<uint8_t> before = buffer;
    const struct {
        size_t offset, bytes;
    } ranges[] = {{0, size}, {1, 100}, {4095, size_t(2) << 20}, {12345, size - 12345}, {0, 0}};
    for (const auto& range : ranges) AdviseLargePages(buffer.data() + range.offset, range.bytes);
    AdviseLargePages(nullptr, size);
    EXPECT_EQ(buffer, before);
}

#if defined(__linux__) && defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
// The reserve grows the heap once and keeps it: a large block freed again
// does not shrink the heap below the reserve, and a second call grows
// nothing.
TEST(LargePagesTest, ReserveGrowsTheHeapOnceAndKeepsIt) {
    const uintptr_t before = reinterpret_cast<uintptr_t>(::sbrk(0));
    constexpr size_t kReserve = size_t(64) << 20;
    ReserveLargePageHeap(kReserve);
    const uintptr_t grown = reinterpret_cast<uintptr_t>(::sbrk(0));
    if (grown == before) GTEST_SKIP() << "the heap was reserved earlier in this process or cannot grow";
    EXPECT_GE(grown - before, kReserve);

    void* block = std::malloc(size_t(20) << 20);
    ASSERT_NE(block, nullptr);
    std::memset(block, 0x5A, size_t(20) << 20);
    EXPECT_EQ(static_cast<uint8_t*>(block)[(size_t(20) << 20) - 1], 0x5A);
    std::free(block);
    EXPECT_GE(reinterpret_cast<uintptr_t>(::sbrk(0)), grown);

    ReserveLargePageHeap(kReserve);
    EXPECT_LT(reinterpret_cast<uintptr_t>(::sbrk(0)), grown + kReserve);
}

// The process's resident bytes; 0 where they cannot be read.
size_t ResidentBytes() {
    long pages = 0, residentPages = 0;
    FILE* file = std::fopen("/proc/self/statm", "r");
    if (!file) return 0;
    if (std::fscanf(file, "%ld %ld", &pages, &residentPages) != 2) residentPages = 0;
    std::fclose(file);
    return static_cast<size_t>(residentPages) * static_cast<size_t>(::sysconf(_SC_PAGESIZE));
}

// Holes in the heap: blocks under the mapping threshold, so they come from
// the heap itself, written and freed, each between two small blocks that
// stay (returned, each filled with its number's low byte).
constexpr size_t kHoleBlock = size_t(96) << 10;
std::vector<void*> MakeHoles(int blocks) {
    std::vector<void*> freed, kept;
    for (int i = 0; i < blocks; ++i) {
        void* block = std::malloc(kHoleBlock);
        void* small = std::malloc(64);
        if (!block || !small) std::abort();
        std::memset(block, 0x33, kHoleBlock);
        std::memset(small, i & 0xFF, 64);
        freed.push_back(block);
        kept.push_back(small);
    }
    for (void* block : freed) std::free(block);
    return kept;
}

// The kept blocks still hold their numbers; they are freed.
void ExpectKeptAndFree(const std::vector<void*>& kept) {
    for (size_t i = 0; i < kept.size(); ++i) {
        const uint8_t* small = static_cast<const uint8_t*>(kept[i]);
        EXPECT_EQ(small[0], i & 0xFF);
        EXPECT_EQ(small[63], i & 0xFF);
        std::free(kept[i]);
    }
}

// Free pages in the middle of the heap go back to the system: blocks freed
// between blocks that stay leave the process's resident memory, and what
// the live blocks hold is untouched.
TEST(LargePagesTest, ReleasingTheFreeHeapShrinksResidentMemoryAndKeepsLiveBlocks) {
    constexpr int kBlocks = 512;
    const std::vector<void*> kept = MakeHoles(kBlocks);
    const size_t before = ResidentBytes();
    ReleaseFreeHeap();
    const size_t after = ResidentBytes();
    if (before == 0) GTEST_SKIP() << "no resident size to read";
    EXPECT_LT(after + kHoleBlock * kBlocks / 2, before);
    ExpectKeptAndFree(kept);
}

// The hand-back waits for the growth: the first call only measures, holes
// smaller than the growth stay resident, holes beyond it go back (the live
// blocks untouched), and right after a hand-back nothing has grown.
TEST(LargePagesTest, TheHandBackWaitsUntilTheMemoryHasGrown) {
    if (ResidentBytes() == 0) GTEST_SKIP() << "no resident size to read";
    // The heap as the game's reserve leaves it, whichever test ran first:
    // the blocks come from the heap, which keeps the pages it grew.
    ::mallopt(M_MMAP_THRESHOLD, 32 << 20);
    ::mallopt(M_TRIM_THRESHOLD, 1 << 30);
    constexpr size_t kGrowth = size_t(32) << 20;
    EXPECT_FALSE(ReleaseFreeHeapOnceGrown(kGrowth));
    const std::vector<void*> few = MakeHoles(64);
    const size_t withFew = ResidentBytes();
    EXPECT_FALSE(ReleaseFreeHeapOnceGrown(kGrowth));
    EXPECT_GE(ResidentBytes() + kHoleBlock * 8, withFew);
    constexpr int kBlocks = 512;
    const std::vector<void*> many = MakeHoles(kBlocks);
    const size_t withMany = ResidentBytes();
    EXPECT_TRUE(ReleaseFreeHeapOnceGrown(kGrowth));
    EXPECT_LT(ResidentBytes() + kHoleBlock * kBlocks / 2, withMany);
    EXPECT_FALSE(ReleaseFreeHeapOnceGrown(kGrowth));
    ExpectKeptAndFree(few);
    ExpectKeptAndFree(many);
}
#endif

}  // namespace
