#pragma once

#include <cstdint>

// splitmix64: a small, fast pseudo-random stream that is the same on every
// platform, for the tools that make test data (the world generator, the
// benchmark data). The game itself uses the counted random stream instead.
class CSplitMixRandom {
public:
    explicit CSplitMixRandom(uint64_t seed) : m_state(seed) {}

    uint64_t Next() {
        uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

    // 0 .. n - 1 (0 for n <= 0).
    int32_t Below(int32_t n) { return n <= 0 ? 0 : static_cast<int32_t>(Next() % static_cast<uint64_t>(n)); }

    // low .. high, both included (low for high < low).
    int32_t Between(int32_t low, int32_t high) {
        if (high < low) return low;
        return static_cast<int32_t>(static_cast<int64_t>(low) +
                                    static_cast<int64_t>(Next() % (static_cast<uint64_t>(int64_t{high} - low) + 1)));
    }

private:
    uint64_t m_state;
};
