#include "core/FixedPoint.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

TEST(FixedPointTest, DefaultIsZeroAndRawRoundTrips) {
    EXPECT_EQ(CFixedPoint().GetRaw(), 0);
    EXPECT_EQ(CFixedPoint::FromRaw(1500).GetRaw(), 1500);
    CFixedPoint v;
    v.SetRaw(-250);
    EXPECT_EQ(v.GetRaw(), -250);
}

TEST(FixedPointTest, SumsAndDifferencesWrapInThirtyTwoBits) {
    const struct {
        int32_t a;
        int32_t b;
        int32_t sum;
        int32_t difference;
    } cases[] = {
        {1500, 250, 1750, 1250},
        {-1000, 1000, 0, -2000},
        {kMax, 1, kMin, kMax - 1},
        {kMin, -1, kMax, kMin + 1},
        {kMin, kMin, 0, 0},
        {0, kMin, kMin, kMin},  // 0 - min wraps back to min
    };
    for (const auto& c : cases) {
        const CFixedPoint a(c.a), b(c.b);
        EXPECT_EQ((a + b).GetRaw(), c.sum) << c.a << " + " << c.b;
        EXPECT_EQ((a - b).GetRaw(), c.difference) << c.a << " - " << c.b;
        CFixedPoint acc = a;
        acc += b;
        EXPECT_EQ(acc.GetRaw(), c.sum);
        acc = a;
        acc -= b;
        EXPECT_EQ(acc.GetRaw(), c.difference);
    }
}

TEST(FixedPointTest, Negate) {
    CFixedPoint v(1500);
    EXPECT_EQ(v.Negate().GetRaw(), -1500);
    EXPECT_EQ(v.GetRaw(), -1500);  // in place
    EXPECT_EQ((-v).GetRaw(), 1500);
    EXPECT_EQ(v.GetRaw(), -1500);  // unary minus leaves the operand
    EXPECT_EQ(CFixedPoint(0).Negate().GetRaw(), 0);
    EXPECT_EQ(CFixedPoint(kMin).Negate().GetRaw(), kMin);  // the one value without a positive twin
    EXPECT_EQ(CFixedPoint(kMax).Negate().GetRaw(), -kMax);
}

TEST(FixedPointTest, ComparisonsAreSigned) {
    const CFixedPoint minus(-1), zero(0), one(1000), big(kMax);
    EXPECT_LT(minus, zero);
    EXPECT_LT(zero, one);
    EXPECT_LT(one, big);
    EXPECT_GT(big, CFixedPoint(kMin));
    EXPECT_LE(one, CFixedPoint(1000));
    EXPECT_GE(one, CFixedPoint(1000));
    EXPECT_EQ(one, CFixedPoint(1000));
    EXPECT_NE(one, CFixedPoint(1001));
}

TEST(FixedPointTest, UsableInConstantExpressions) {
    constexpr CFixedPoint a = CFixedPoint(2000) + CFixedPoint(500) - CFixedPoint(1000);
    static_assert(a.GetRaw() == 1500);
    static_assert((-a).GetRaw() == -1500);
    static_assert(CFixedPoint(1) < CFixedPoint(2));
    SUCCEED();
}

}  // namespace
