/*
 * Turns scores into bounded integer weights and maps a draw onto an index, keeping no state
 * between calls.
 */
#include "ai/AIWeightedPick.h"

#include <cmath>
#include <limits>

int64_t AIWholeWeight(double score) {
    // NaN fails both range comparisons below and would reach the cast, which is undefined for it.
    if (std::isnan(score)) return 0;
    constexpr double kHighest = static_cast<double>(std::numeric_limits<int32_t>::max());
    constexpr double kLowest = static_cast<double>(std::numeric_limits<int32_t>::min());
    if (score >= kHighest) return std::numeric_limits<int32_t>::max();
    if (score <= kLowest) return std::numeric_limits<int32_t>::min();
    return static_cast<int64_t>(score);
}

int32_t AIPickWeighted(const std::vector<int64_t>& weights, int64_t total, int32_t draw) {
    if (total <= 0) return -1;
    // Widened before negating, since the lowest int32 has no positive counterpart.
    int64_t point = (draw < 0 ? -static_cast<int64_t>(draw) : static_cast<int64_t>(draw)) % total;
    for (size_t i = 0; i < weights.size(); ++i) {
        // With weights 2, 0, 3 and point 2, this leaves 2-2=0, 0, then -3: index 2. A zero weight
        // is never picked.
        point -= weights[i];
        if (point < 0) return static_cast<int32_t>(i);
    }
    return -1;
}
