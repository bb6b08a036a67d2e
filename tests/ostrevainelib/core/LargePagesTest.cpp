#include "core/LargePages.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#if defined(__linux__)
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
#endif

}  // namespace
