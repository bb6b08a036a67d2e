#include "core/FixedPoint.h"

#include <cmath>
#include <cstdint>
#include <limits>

CFixedPoint& FixedMultiplyFloat(CFixedPoint& out, CFixedPoint a, float f) { return out = FixedMultiply(a, FixedFromFloat(f)); }

CFixedPoint FixedTimesFloat(CFixedPoint a, float f) { return FixedMultiply(a, FixedFromFloat(f)); }

CFixedPoint FixedFromFloat(float f) {
    // Each step is rounded to single precision on its own; the build keeps
    // the compiler from fusing or widening them.
    const float shifted = f + 0.0005f;
    const float scaled = shifted * 1000.0f;
    const float floored = std::floor(scaled);
    if (std::isnan(floored)) return CFixedPoint(0);
    // 2^31 is exact in a float; every float below it converts without overflow.
    if (floored >= 2147483648.0f) return CFixedPoint(std::numeric_limits<int32_t>::max());
    if (floored < -2147483648.0f) return CFixedPoint(std::numeric_limits<int32_t>::min());
    return CFixedPoint(static_cast<int32_t>(floored));
}

int32_t FixedRound(CFixedPoint v) {
    const float quotient = static_cast<float>(v.GetRaw()) / 1000.0f;
    // Ties to even without depending on the floating-point rounding mode.
    // |quotient| < 2^22, so the fraction below is exact.
    const float below = std::floor(quotient);
    const float fraction = quotient - below;
    int32_t result = static_cast<int32_t>(below);
    if (fraction > 0.5f || (fraction == 0.5f && (result & 1) != 0)) ++result;
    return result;
}
