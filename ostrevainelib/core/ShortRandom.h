#pragma once
// The process-wide 15-bit generator: the small random choices of what is
// drawn (particle starts, flag waving, sound variants), never the game's
// counted stream. Every draw lies in 0 .. kShortRandomMax on every machine,
// so a value divided by kShortRandomMax lies in [0, 1]; the C library's own
// rand() gives no such promise (glibc's reaches 2^31 - 1).
//
// A linear congruential step on 32 bits whose bits 16 to 30 are the draw; it
// starts as if seeded with 1. Main thread only.
#include <cstdint>

inline constexpr int32_t kShortRandomMax = 32767;

// Restarts the sequence (the same seed gives the same draws).
void SeedShortRandom(uint32_t seed);
// The next draw, 0 .. kShortRandomMax.
int32_t NextShortRandom();
// The next draw divided by kShortRandomMax, in [0, 1].
double NextShortRandomUnit();
