#pragma once
// A game quantity: a signed 32-bit count of thousandths (1.0 is 1000).
// Raw arithmetic only here; the scaled products and quotients are free functions.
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
