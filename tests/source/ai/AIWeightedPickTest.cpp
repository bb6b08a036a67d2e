// The opponents' weighted choice: the walk picks by the draw's place in the
// total, and weights far beyond the 32-bit range neither overflow the total
// nor turn negative.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "ai/AIWeightedPick.h"

TEST(AIWeightedPickTest, DrawFallsInTheWeightItReaches) {
    const std::vector<int64_t> weights = {3, 0, 5, 2};
    struct Case {
        int32_t draw;
        int32_t picked;
    } const cases[] = {{0, 0}, {2, 0}, {3, 2}, {7, 2}, {8, 3}, {9, 3}, {10, 0}, {13, 2}};
    for (const Case& c : cases) EXPECT_EQ(AIPickWeighted(weights, 10, c.draw), c.picked) << "draw " << c.draw;
    EXPECT_EQ(AIPickWeighted(weights, 0, 5), -1);
    EXPECT_EQ(AIPickWeighted({}, 0, 5), -1);
}

TEST(AIWeightedPickTest, HugeScoresKeepTheirOrderAndTotal) {
    constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
    EXPECT_EQ(AIWholeWeight(12.9), 12);
    EXPECT_EQ(AIWholeWeight(-3.7), -3);
    EXPECT_EQ(AIWholeWeight(std::nan("")), 0);
    EXPECT_EQ(AIWholeWeight(INFINITY), kMax);
    EXPECT_EQ(AIWholeWeight(1e30), kMax);
    // Three endless scores and a small one: the total passes 2^32, and a
    // draw beyond the first two lands in the third.
    const std::vector<int64_t> weights = {AIWholeWeight(INFINITY), AIWholeWeight(1e20), AIWholeWeight(7.0),
                                          AIWholeWeight(INFINITY)};
    int64_t total = 0;
    for (const int64_t w : weights) total += w;
    EXPECT_EQ(total, 3 * kMax + 7);
    EXPECT_EQ(AIPickWeighted(weights, total, std::numeric_limits<int32_t>::max()), 1);
    EXPECT_EQ(AIPickWeighted(weights, total, 5), 0);
}
