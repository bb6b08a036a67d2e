#pragma once
// A 64-bit intermediate brought back into 32 bits: values past the range
// stop at its ends instead of wrapping.
#include <algorithm>
#include <cstdint>
#include <limits>

inline int32_t SaturateToInt32(int64_t value) {
    return static_cast<int32_t>(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}
