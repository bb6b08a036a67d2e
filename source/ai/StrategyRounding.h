#pragma once
// The strategy's whole numbers from thousandths: the nearest, a half going to
// the even one, exact for any 64-bit count and held to 32 bits.
#include <algorithm>
#include <cstdint>

inline int32_t StrategyNearestWhole(int64_t thousandths) {
    int64_t whole = thousandths / 1000;
    int64_t rest = thousandths % 1000;
    if (rest < 0) {
        rest += 1000;
        --whole;
    }
    if (rest > 500 || (rest == 500 && (whole & 1) != 0)) ++whole;
    return static_cast<int32_t>(std::clamp<int64_t>(whole, INT32_MIN, INT32_MAX));
}
