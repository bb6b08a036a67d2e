/*
 * Every draw advances one shared state without a lock, and seeding overwrites it.
 */
#include "core/ShortRandom.h"

namespace {

uint32_t g_shortRandomState = 1;

}  // namespace

void SeedShortRandom(uint32_t seed) { g_shortRandomState = seed; }

int32_t NextShortRandom() {
    // Unsigned wraparound is the modulus; from state 1 this gives 1103527590, so the draw is
    // 16838.
    g_shortRandomState = g_shortRandomState * 1103515245u + 12345u;
    return static_cast<int32_t>((g_shortRandomState >> 16) & static_cast<uint32_t>(kShortRandomMax));
}

double NextShortRandomUnit() { return static_cast<double>(NextShortRandom()) / static_cast<double>(kShortRandomMax); }
