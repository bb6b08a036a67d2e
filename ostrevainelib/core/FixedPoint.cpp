#include "core/FixedPoint.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

// The low 32 bits of a 64-bit intermediate, as the game's arithmetic keeps them.
CFixedPoint Low32(int64_t value) { return CFixedPoint(static_cast<int32_t>(static_cast<uint32_t>(value))); }

CFixedPoint Product(CFixedPoint a, CFixedPoint b) {
    // |a * b| < 2^62: the product itself never leaves the 64-bit range.
    return Low32(static_cast<int64_t>(a.GetRaw()) * b.GetRaw() / 1000);
}

CFixedPoint Quotient(CFixedPoint a, CFixedPoint b) {
    if (b.GetRaw() == 0) return CFixedPoint(-1);
    return Low32(static_cast<int64_t>(a.GetRaw()) * 1000 / b.GetRaw());
}

}  // namespace

CFixedPoint FixedMultiply(CFixedPoint a, CFixedPoint b) { return Product(a, b); }

CFixedPoint& FixedMultiplyAssign(CFixedPoint& a, CFixedPoint b) { return a = Product(a, b); }

CFixedPoint& FixedMultiplyFloat(CFixedPoint& out, CFixedPoint a, float f) { return out = Product(a, FixedFromFloat(f)); }

CFixedPoint FixedTimesFloat(CFixedPoint a, float f) { return Product(a, FixedFromFloat(f)); }

CFixedPoint& FixedDivide(CFixedPoint& out, CFixedPoint a, CFixedPoint b) { return out = Quotient(a, b); }

CFixedPoint FixedDividedBy(CFixedPoint a, CFixedPoint b) { return Quotient(a, b); }

CFixedPoint& FixedDivideAssign(CFixedPoint& a, CFixedPoint b) { return a = Quotient(a, b); }

CFixedPoint FixedNegated(CFixedPoint a) { return a.Negate(); }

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

CFixedPoint FixedFromInt(int32_t n) {
    return CFixedPoint(static_cast<int32_t>(static_cast<uint32_t>(n) * 1000u));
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
