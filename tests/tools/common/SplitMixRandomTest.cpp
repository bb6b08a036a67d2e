/*
 * Pins the generator's exact output for two fixed seeds, how a bounded draw is cut from that
 * output, and what empty, single-value and full ranges give.
 */
#include "tools/common/SplitMixRandom.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

// The generated worlds and benchmark data depend on this exact stream.
TEST(SplitMixRandomTest, GivesTheSplitMix64Stream) {
    CSplitMixRandom random(0);
    EXPECT_EQ(random.Next(), 0xE220A8397B1DCDAFull);
    EXPECT_EQ(random.Next(), 0x6E789E6AA1B965F4ull);
    EXPECT_EQ(random.Next(), 0x06C45D188009454Full);
}

TEST(SplitMixRandomTest, BelowAndBetweenTakeTheNextValueModuloTheRange) {
    CSplitMixRandom random(1234567);
    EXPECT_EQ(random.Below(10), int32_t(0x599ED017FB08FC85ull % 10));
    // From -5 to 5 inclusive there are 11 values; this draw's remainder is 0, so the result is -5.
    EXPECT_EQ(random.Between(-5, 5), -5 + int32_t(0x2C73F08458540FA5ull % 11));
}

TEST(SplitMixRandomTest, EmptyAndFullRangesStayInBounds) {
    CSplitMixRandom random(7);
    EXPECT_EQ(random.Below(0), 0);
    EXPECT_EQ(random.Below(-3), 0);
    EXPECT_EQ(random.Below(1), 0);
    EXPECT_EQ(random.Between(4, 4), 4);
    EXPECT_EQ(random.Between(4, 3), 4);
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    for (int i = 0; i < 100; ++i) {
        // This range holds 2^32 values, one more than uint32_t can count, so a width kept in 32
        // bits would wrap to 0.
        const int32_t value = random.Between(kMin, kMax);
        EXPECT_GE(value, kMin);
        EXPECT_LE(value, kMax);
    }
}

}  // namespace
