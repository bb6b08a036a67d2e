/*
 * Checks IntegerSquareRoot against chosen edge values, then against a root counted up by squaring.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "military/IntegerSquareRoot.h"

TEST(IntegerSquareRootTest, FloorOfTheRoot) {
    struct SCase {
        int32_t n;
        int32_t root;
    };
    // 46341 squared passes 2147483647, so the largest int32_t still gives 46340; -5 comes back
    // unchanged.
    const SCase cases[] = {{0, 0},   {1, 1},   {2, 1},     {3, 1},     {4, 2},          {8, 2},    {9, 3},
                           {15, 3},  {16, 4},  {99, 9},    {100, 10},  {2147395600, 46340}, {2147483647, 46340},
                           {-5, -5}};
    for (const SCase& c : cases) EXPECT_EQ(IntegerSquareRoot(c.n), c.root) << c.n;
}

TEST(IntegerSquareRootTest, MatchesTheFloorForEveryNumberUpToAMillion) {
    // Carried across n, as the floor never falls: 3 keeps 1, 4 lifts it to 2.
    int64_t root = 0;
    for (int32_t n = 0; n <= 1000000; ++n) {
        while ((root + 1) * (root + 1) <= n) ++root;
        ASSERT_EQ(IntegerSquareRoot(n), root) << n;
    }
}
