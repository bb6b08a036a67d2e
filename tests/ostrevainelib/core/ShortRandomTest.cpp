/*
 * Checks a seeded generator of short random numbers: its range, its unit form from 0 to 1 with
 * both ends allowed, and its repeatability. The state lives behind free functions, so each check
 * seeds first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "core/ShortRandom.h"

TEST(ShortRandomTest, DrawsStayWithinFifteenBitsAndReachBothEnds) {
    SeedShortRandom(7);
    // Both start at the opposite end of the range, so the draws themselves must pull them apart.
    int32_t low = kShortRandomMax, high = 0;
    for (int i = 0; i < 200000; ++i) {
        const int32_t value = NextShortRandom();
        ASSERT_GE(value, 0);
        ASSERT_LE(value, kShortRandomMax);
        low = std::min(low, value);
        high = std::max(high, value);
    }
    EXPECT_LT(low, 16);
    EXPECT_GT(high, kShortRandomMax - 16);
    SeedShortRandom(3);
    for (int i = 0; i < 10000; ++i) {
        const double unit = NextShortRandomUnit();
        ASSERT_GE(unit, 0.0);
        ASSERT_LE(unit, 1.0);
    }
}

TEST(ShortRandomTest, SeedRestartsTheSequenceAndSeedsDiffer) {
    // Seeds and draws in one call, so the result does not depend on earlier draws or on the order
    // in which the two arguments of a comparison are evaluated.
    auto draws = [](uint32_t seed) {
        SeedShortRandom(seed);
        std::vector<int32_t> values;
        for (int i = 0; i < 8; ++i) values.push_back(NextShortRandom());
        return values;
    };
    EXPECT_EQ(draws(1), draws(1));
    EXPECT_NE(draws(1), draws(2));
    // Fixed numbers: every machine draws these for seed 1.
    EXPECT_EQ(draws(1), (std::vector<int32_t>{16838, 5758, 10113, 17515, 31051, 5627, 23010, 7419}));
}
