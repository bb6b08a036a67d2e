// The loading pictures (artgen/ArtFiles.h, MakeLoadingArtFiles): two square
// landscapes painted from integer noise, a coast at dusk and a range of
// mountains in the morning haze. The loading screen stretches a picture
// across the screen's width, so its top and bottom eighths are never seen
// and the progress text stands over its lower part: that part is kept dark.
#include <algorithm>

#include "artgen/ArtFiles.h"

namespace {

constexpr int32_t kLoadingSide = 512;

// A hash of a lattice point and a seed to 0 .. 255.
int32_t LoadingHash(int32_t i, int32_t seed) {
    uint32_t h = uint32_t(i) * 0x9E3779B1u ^ uint32_t(seed) * 0x85EBCA77u;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return int32_t(h & 0xFF);
}

// Smooth noise along one axis: lattice values every `period` pixels, eased
// between them; 0 .. 255.
int32_t LoadingNoise(int32_t x, int32_t period, int32_t seed) {
    const int32_t cell = x / period, at = x % period;
    const int32_t t = at * 256 / period;                      // 0 .. 255
    const int32_t ease = t * t * (768 - 2 * t) / (256 * 256);  // 3t^2 - 2t^3 in 0 .. 256
    const int32_t a = LoadingHash(cell, seed), b = LoadingHash(cell + 1, seed);
    return a + (b - a) * ease / 256;
}

// A ridge's height above its base line at column x: three octaves of noise.
int32_t LoadingRidge(int32_t x, int32_t amplitude, int32_t period, int32_t seed) {
    const int32_t sum = 4 * LoadingNoise(x, period, seed) + 2 * LoadingNoise(x, period / 3, seed + 1) +
                        LoadingNoise(x, std::max(1, period / 9), seed + 2);
    return sum * amplitude / (7 * 255);
}

// A little grain, so that the gradients do not stand in bands.
int32_t LoadingGrain(int32_t x, int32_t y, int32_t seed) { return LoadingHash(x + y * kLoadingSide, seed) % 9 - 4; }

uint32_t LoadingRgb(int32_t r, int32_t g, int32_t b) {
    return 0xFF000000u | (uint32_t(std::clamp(r, 0, 255)) << 16) | (uint32_t(std::clamp(g, 0, 255)) << 8) |
           uint32_t(std::clamp(b, 0, 255));
}

// From colour a (t = 0) to colour b (t = 256).
uint32_t LoadingMix(uint32_t a, uint32_t b, int32_t t, int32_t grain) {
    t = std::clamp(t, 0, 256);
    auto channel = [&](int32_t shift) {
        const int32_t ca = int32_t((a >> shift) & 0xFF), cb = int32_t((b >> shift) & 0xFF);
        return ca + (cb - ca) * t / 256 + grain;
    };
    return LoadingRgb(channel(16), channel(8), channel(0));
}

// A coast at dusk: the sky from night blue to a warm horizon, the sun low
// over the sea and its light broken on the water, a dark headland on the
// left and the shore in the foreground.
uint32_t LoadingCoast(int32_t x, int32_t y) {
    constexpr int32_t kHorizon = 290;
    constexpr int32_t kSunX = 330, kSunY = 262, kSunRadius = 30;
    const int32_t grain = LoadingGrain(x, y, 11);
    // The headland falls from the left edge into the sea.
    const int32_t headland = kHorizon - 20 - LoadingRidge(x, 90, 120, 31) + x * x / 900;
    // The shore rises in the foreground.
    const int32_t shore = 400 - LoadingRidge(x, 50, 160, 41);
    if (y >= shore) return LoadingMix(0xFF2A2418u, 0xFF0C0A08u, (y - shore) * 256 / 60, grain);
    if (y >= headland) return LoadingMix(0xFF1C2230u, 0xFF10141Cu, (y - headland) * 256 / 120, grain / 2);
    const int32_t dx = x - kSunX, dy = y - kSunY;
    const int32_t distance = dx * dx + dy * dy;
    if (y < kHorizon) {
        if (distance < kSunRadius * kSunRadius) return LoadingMix(0xFFFFE6A0u, 0xFFFFC060u, distance * 256 / (kSunRadius * kSunRadius), 0);
        const uint32_t sky = y < 180 ? LoadingMix(0xFF101838u, 0xFF5A4070u, y * 256 / 180, grain)
                                     : LoadingMix(0xFF5A4070u, 0xFFE88A48u, (y - 180) * 256 / (kHorizon - 180), grain);
        // The sun's glow.
        const int32_t glow = std::max(0, 160 - distance / 90);
        return LoadingMix(sky, 0xFFFFB060u, glow, 0);
    }
    // The sea: darker towards the viewer, with the sun's path in broken
    // streaks that widen as they come nearer.
    const int32_t depth = y - kHorizon;
    const uint32_t sea = LoadingMix(0xFF3A3A5Au, 0xFF0E1628u, depth * 256 / 110, grain);
    const int32_t spread = 10 + depth * 2;
    const int32_t across = std::abs(x - kSunX);
    if (across < spread && LoadingHash(y * 7 + x / 6, 53) > 120 + across * 120 / spread)
        return LoadingMix(sea, 0xFFFFC870u, 200 - depth, 0);
    return sea;
}

// Mountains in the morning: four ranges, each nearer one darker and less
// hazy, under a pale sky, snow on the far ones' peaks.
uint32_t LoadingMountains(int32_t x, int32_t y) {
    struct SRange {
        int32_t base;       // the row of the range's lowest points
        int32_t amplitude;  // how far its peaks rise above them
        int32_t period;
        uint32_t colour;
    };
    static constexpr SRange kRanges[4] = {{250, 120, 150, 0xFF8C9CB8u},
                                          {300, 130, 110, 0xFF62748Eu},
                                          {360, 150, 130, 0xFF3C4A5Au},
                                          {430, 120, 90, 0xFF1E262Cu}};
    const int32_t grain = LoadingGrain(x, y, 17);
    for (int32_t r = 3; r >= 0; --r) {
        const SRange& range = kRanges[r];
        const int32_t top = range.base - LoadingRidge(x, range.amplitude, range.period, 60 + 5 * r);
        if (y < top) continue;
        // Snow on the far ranges' highest peaks, thinning downwards; every
        // range shades darker below its ridge.
        const int32_t snowLine = range.base - range.amplitude * 11 / 20;
        if (r <= 1 && y < snowLine) return LoadingMix(0xFFEEF0F4u, range.colour, (y - top) * 256 / std::max(1, snowLine - top), grain);
        return LoadingMix(range.colour, 0xFF101418u, (y - top) * 256 / (kLoadingSide - top) / (r == 3 ? 1 : 3), grain);
    }
    // The sky, paler towards the horizon.
    return LoadingMix(0xFF7FA6D0u, 0xFFF0E8D8u, y * 256 / 260, grain);
}

}  // namespace

std::vector<SArtFile> MakeLoadingArtFiles() {
    return {
        {"gfx/loadingscreens/load_1.dds", MakeArtDdsDxt(1, kLoadingSide, kLoadingSide, 1, LoadingCoast)},
        {"gfx/loadingscreens/load_2.dds", MakeArtDdsDxt(1, kLoadingSide, kLoadingSide, 1, LoadingMountains)},
    };
}
