/*
 * Checks arithmetic on a number kept as a 32-bit count of thousandths, so raw 1500 stands for 1.5.
 * Sums, differences and negation work on the raw value and wrap. Products and quotients also have
 * to correct the scale by 1000, and conversions lead from float and int and back to a rounded int.
 * Most tests are tables of raw values, and one row is often run through the plain and the
 * assigning form of an operation, which must agree.
 */
#include "core/FixedPoint.h"

#include <gtest/gtest.h>

#include <cmath>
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
        // The assigning forms must match the plain ones. The accumulator is set back to a before
        // the subtraction because the addition has changed it.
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
    // The constructor takes raw thousandths, so 1 in whole units is written 1000 here.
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
    // These checks happen during compilation: 2000 + 500 - 1000 = 1500. An operator that stopped
    // being constexpr would break the build, so nothing is left to test at run time.
    static_assert(a.GetRaw() == 1500);
    static_assert((-a).GetRaw() == -1500);
    static_assert(CFixedPoint(1) < CFixedPoint(2));
    SUCCEED();
}


// --- scaled products and quotients ------------------------------------------

TEST(FixedPointArithmeticTest, ProductsTruncateTowardZeroAndWrap) {
    const struct {
        int32_t a;
        int32_t b;
        int32_t product;
    } cases[] = {
        {1500, 1500, 2250},
        {1, 500, 0},        // 0.0005 truncates to 0
        {-1, 500, 0},       // toward zero, not toward minus infinity
        {-1500, 1500, -2250},
        {-999, 999, -998},  // -0.998001
        {2000, 1000, 2000},
        {kMax, 1000, kMax},  // the 64-bit intermediate keeps large factors exact
        {kMin, 1000, kMin},
        // 3,000,000 * 3,000,000 / 1000 = 9e9: only the low 32 bits remain
        {3000000, 3000000, static_cast<int32_t>(static_cast<uint32_t>(9000000000LL & 0xFFFFFFFFLL))},
    };
    // 1500 * 1500 is 2,250,000, and dividing by 1000 brings it back to 2250 thousandths. In the
    // last row 9,000,000,000 loses two times 2^32 and leaves 410,065,408.
    for (const auto& c : cases) {
        const CFixedPoint a(c.a), b(c.b);
        EXPECT_EQ(FixedMultiply(a, b).GetRaw(), c.product) << c.a << " * " << c.b;
        CFixedPoint acc = a;
        // The returned reference must be the left operand itself, so calls can be chained without
        // working on a copy.
        CFixedPoint& same = FixedMultiplyAssign(acc, b);
        EXPECT_EQ(&same, &acc);
        EXPECT_EQ(acc.GetRaw(), c.product) << c.a << " *= " << c.b;
    }
}

TEST(FixedPointArithmeticTest, QuotientsTruncateTowardZeroAndGiveMinusOneForZero) {
    const struct {
        int32_t a;
        int32_t b;
        int32_t quotient;
    } cases[] = {
        {1000, 3000, 333},
        {-1000, 3000, -333},
        {1000, -3000, -333},
        {2000, 0, -1},
        {-2000, 0, -1},
        {0, 0, -1},
        {3000000, 1000, 3000000},  // a * 1000 is beyond 32 bits: exact all the same
        {-3000000, 1000, -3000000},
        {kMin, -1, static_cast<int32_t>(static_cast<uint32_t>((2147483648LL * 1000) & 0xFFFFFFFFLL))},
        {1000, -2000, -500},
        {1, 3, 333},
    };
    // The dividend is scaled first: 1 / 3 is 1 * 1000 / 3 = 333. A zero divisor gives raw -1
    // whatever the dividend's sign. The lowest value divided by -1 gives 2^31 * 1000, a multiple
    // of 2^32, so its low 32 bits are 0.
    for (const auto& c : cases) {
        const CFixedPoint a(c.a), b(c.b);
        EXPECT_EQ(FixedDividedBy(a, b).GetRaw(), c.quotient) << c.a << " / " << c.b;
        // The start value equals no expected quotient, so a division that left the target
        // untouched, for example on a zero divisor, would be noticed.
        CFixedPoint out(12345);
        CFixedPoint& same = FixedDivide(out, a, b);
        EXPECT_EQ(&same, &out);
        EXPECT_EQ(out.GetRaw(), c.quotient) << c.a << " / " << c.b;
        CFixedPoint acc = a;
        EXPECT_EQ(&FixedDivideAssign(acc, b), &acc);
        EXPECT_EQ(acc.GetRaw(), c.quotient) << c.a << " /= " << c.b;
    }
}

TEST(FixedPointArithmeticTest, FloatFactorsPassThroughFixedFromFloat) {
    EXPECT_EQ(FixedTimesFloat(CFixedPoint(2000), 0.5f).GetRaw(), 1000);
    // 0.9f becomes 900 thousandths before the product.
    EXPECT_EQ(FixedTimesFloat(CFixedPoint(1000), 0.9f).GetRaw(), 900);
    // 0.0025f becomes 3 thousandths (single precision), so 1000 * 3 / 1000.
    EXPECT_EQ(FixedTimesFloat(CFixedPoint(1000), 0.0025f).GetRaw(), 3);
    // The factor becomes 1500 thousandths, so the raw product is -3000 * 1500 / 1000 = -4500.
    EXPECT_EQ(FixedTimesFloat(CFixedPoint(-3000), 1.5f).GetRaw(), -4500);
    CFixedPoint out(7);
    EXPECT_EQ(&FixedMultiplyFloat(out, CFixedPoint(2000), 0.25f), &out);
    EXPECT_EQ(out.GetRaw(), 500);
}

TEST(FixedPointArithmeticTest, Negated) {
    const CFixedPoint a(1500);
    EXPECT_EQ(FixedNegated(a).GetRaw(), -1500);
    EXPECT_EQ(a.GetRaw(), 1500);  // the operand stays
    EXPECT_EQ(FixedNegated(CFixedPoint(kMin)).GetRaw(), kMin);
}

// --- conversions ---------------------------------------------------------------

TEST(FixedPointConversionTest, FromFloatRoundsThroughSinglePrecision) {
    const struct {
        float f;
        int32_t raw;
    } cases[] = {
        {0.0025f, 3},  // double precision would give 2
        {0.9f, 900},
        {1.0f, 1000},
        {0.5f, 500},
        {0.0f, 0},
        {-0.0f, 0},
        {0.0004f, 0},
        {0.0005f, 1},
        {-0.0005f, 0},   // floor(0 * 1000)
        {-0.001f, -1},
        {-0.0016f, -2},  // floor(-1.1) is -2, not -1
        {-1.5f, -1500},
        {123.456f, 123456},
        {1e9f, std::numeric_limits<int32_t>::max()},  // saturates
        {-1e9f, std::numeric_limits<int32_t>::min()},
        {std::numeric_limits<float>::infinity(), std::numeric_limits<int32_t>::max()},
        {-std::numeric_limits<float>::infinity(), std::numeric_limits<int32_t>::min()},
        {std::numeric_limits<float>::quiet_NaN(), 0},
    };
    // The rows fit adding half a thousandth, scaling by 1000 and taking the floor: -0.001 becomes
    // -0.5 and then -1. Values beyond the range stop at its limits instead of wrapping, and NaN
    // gives 0.
    for (const auto& c : cases) EXPECT_EQ(FixedFromFloat(c.f).GetRaw(), c.raw) << c.f;
}

TEST(FixedPointConversionTest, FromInt) {
    EXPECT_EQ(FixedFromInt(0).GetRaw(), 0);
    EXPECT_EQ(FixedFromInt(7).GetRaw(), 7000);
    EXPECT_EQ(FixedFromInt(-35).GetRaw(), -35000);
    // The largest whole number that fits: one more gives 2,147,484,000, above the maximum of
    // 2,147,483,647, and wraps to -2,147,483,296. Unlike the float conversion, this one does not
    // saturate.
    EXPECT_EQ(FixedFromInt(2147483).GetRaw(), 2147483000);
    EXPECT_EQ(FixedFromInt(2147484).GetRaw(), static_cast<int32_t>(2147484000u));  // wraps
}

TEST(FixedPointConversionTest, RoundGoesToTheNearestAndTiesToEven) {
    const struct {
        int32_t raw;
        int32_t rounded;
    } cases[] = {
        {2500, 2},  // std::round would give 3
        {3500, 4},
        {1500, 2},
        {500, 0},
        {-500, 0},
        {-1500, -2},
        {-2500, -2},
        {2499, 2},
        {2501, 3},
        {-2501, -3},
        {1499, 1},
        {0, 0},
        {999, 1},
        {-1, 0},
        {kMax, 2147484},  // 2,147,483.647 as a float is 2,147,483.625
        {kMin, -2147484},
    };
    // Exact halves go to the even neighbour, so 2500 gives 2 while 3500 gives 4; one thousandth
    // more, 2501, already gives 3. Negative values mirror this.
    for (const auto& c : cases) EXPECT_EQ(FixedRound(CFixedPoint(c.raw)), c.rounded) << c.raw;
}

}  // namespace
