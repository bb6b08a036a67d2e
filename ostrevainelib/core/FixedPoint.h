#pragma once
// A game quantity: a signed 32-bit count of thousandths (1.0 is 1000).
// Raw arithmetic is in the class; the scaled products and quotients and the
// conversions from floats and integers are the free functions below.
#include <compare>
#include <cstdint>

class CFixedPoint {
public:
    constexpr CFixedPoint() = default;
    constexpr explicit CFixedPoint(int32_t raw) : m_raw(raw) {}

    static constexpr CFixedPoint FromRaw(int32_t raw) { return CFixedPoint(raw); }

    constexpr int32_t GetRaw() const { return m_raw; }
    constexpr void SetRaw(int32_t raw) { m_raw = raw; }

    constexpr CFixedPoint& Negate() {
        m_raw = static_cast<int32_t>(0u - static_cast<uint32_t>(m_raw));
        return *this;
    }

    // Sums and differences wrap like the 32-bit integers they are.
    constexpr CFixedPoint operator+(CFixedPoint o) const {
        return CFixedPoint(static_cast<int32_t>(static_cast<uint32_t>(m_raw) + static_cast<uint32_t>(o.m_raw)));
    }
    constexpr CFixedPoint operator-(CFixedPoint o) const {
        return CFixedPoint(static_cast<int32_t>(static_cast<uint32_t>(m_raw) - static_cast<uint32_t>(o.m_raw)));
    }
    constexpr CFixedPoint operator-() const { return CFixedPoint(*this).Negate(); }
    constexpr CFixedPoint& operator+=(CFixedPoint o) { return *this = *this + o; }
    constexpr CFixedPoint& operator-=(CFixedPoint o) { return *this = *this - o; }

    constexpr auto operator<=>(const CFixedPoint&) const = default;

private:
    int32_t m_raw = 0;
};

// Products and quotients rescale by 1000 through a signed 64-bit intermediate,
// truncate toward zero and keep the low 32 bits: no rounding, no saturation.
// The plain products, quotients and conversions are defined here: the game
// asks for millions of them a day, most by constants the compiler folds.

// a * b / 1000.
inline CFixedPoint FixedMultiply(CFixedPoint a, CFixedPoint b) {
    // |a * b| < 2^62: the product itself never leaves the 64-bit range.
    return CFixedPoint(static_cast<int32_t>(static_cast<uint32_t>(static_cast<int64_t>(a.GetRaw()) * b.GetRaw() / 1000)));
}
// a becomes a * b / 1000; returns a.
inline CFixedPoint& FixedMultiplyAssign(CFixedPoint& a, CFixedPoint b) { return a = FixedMultiply(a, b); }
// out becomes a * FixedFromFloat(f) / 1000; returns out.
CFixedPoint& FixedMultiplyFloat(CFixedPoint& out, CFixedPoint a, float f);
// a * FixedFromFloat(f) / 1000.
CFixedPoint FixedTimesFloat(CFixedPoint a, float f);
// a * 1000 / b, or the raw value -1 (-0.001) when b is 0.
inline CFixedPoint FixedDividedBy(CFixedPoint a, CFixedPoint b) {
    if (b.GetRaw() == 0) return CFixedPoint(-1);
    return CFixedPoint(static_cast<int32_t>(static_cast<uint32_t>(static_cast<int64_t>(a.GetRaw()) * 1000 / b.GetRaw())));
}
// out becomes a * 1000 / b, or the raw value -1 when b is 0; returns out.
inline CFixedPoint& FixedDivide(CFixedPoint& out, CFixedPoint a, CFixedPoint b) { return out = FixedDividedBy(a, b); }
// a becomes a * 1000 / b; returns a. Callers divide by values other than 0;
// a divisor of 0 gives the raw value -1 as FixedDivide does.
inline CFixedPoint& FixedDivideAssign(CFixedPoint& a, CFixedPoint b) { return a = FixedDividedBy(a, b); }
// -a.
inline CFixedPoint FixedNegated(CFixedPoint a) { return a.Negate(); }

// floor((f + 0.0005) * 1000), every step in single precision (so 0.0025f
// gives 3 where double precision would give 2). NaN gives 0; results beyond
// the 32-bit range saturate.
CFixedPoint FixedFromFloat(float f);
// n * 1000 (wrapping in 32 bits).
inline CFixedPoint FixedFromInt(int32_t n) { return CFixedPoint(static_cast<int32_t>(static_cast<uint32_t>(n) * 1000u)); }
// The integer nearest to v / 1000, the quotient taken in single precision and
// ties going to the even neighbour (2.5 gives 2, 3.5 gives 4).
int32_t FixedRound(CFixedPoint v);
