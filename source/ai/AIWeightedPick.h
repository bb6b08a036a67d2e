#pragma once
// The opponents' weighted random choice among candidates: each candidate's
// float score becomes a whole-number weight, a draw modulo the total picks
// a point, and the walk subtracts the weights in list order until the point
// falls below 0. The weights are held to the 32-bit range (an endless score,
// say a target at distance 0, counts as the largest weight) and summed in 64
// bits, so no total overflows however many large weights there are.
#include <cstdint>
#include <vector>

// The score truncated towards 0 and held to the 32-bit range; not a number
// counts 0.
int64_t AIWholeWeight(double score);

// The index the draw picks from the weights whose sum is total: the draw
// (not negative) modulo total, then the first index at which subtracting
// the weights in order leaves less than 0. -1 when the total is not above
// 0 or no index is reached.
int32_t AIPickWeighted(const std::vector<int64_t>& weights, int64_t total, int32_t draw);
