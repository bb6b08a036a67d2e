/*
 * Generates pseudo-random words from a block of 624 and keeps the game's own stream repeatable.
 * Seeding only notes the seed; the first draw or skip lays out the words, and the block is
 * regenerated whenever the index is back at 0. GetRandom and GetRandomFloat count their draws, so
 * RestoreGameRandom can return to a position by seeding again and skipping that many words.
 */
#include "data/Random.h"

#include <ctime>

#include "core/Conversions.h"
#include "system/Log.h"

CRandomGenerator GameRandomGenerator;
int32_t GameRandomSeed = 0;
int32_t GameRandomDrawCount = 0;

namespace {

bool g_inSimulation = false;
bool g_randomLog = false;

// Right shifts of this generator keep the sign (C++20 defines >> on negative
// values as arithmetic).
constexpr int32_t ShiftRight(int32_t value, int bits) { return value >> bits; }
constexpr int32_t ShiftLeft(int32_t value, int bits) {
    return static_cast<int32_t>(static_cast<uint32_t>(value) << bits);
}

}  // namespace

void CRandomGenerator::InitState(int32_t seed) {
    m_state[0] = seed;
    for (int32_t i = 1; i < kStateSize; ++i) {
        const int32_t previous = m_state[i - 1];
        // The multiply-add wraps modulo 2^32; unsigned arithmetic keeps that defined.
        const uint32_t mixed = static_cast<uint32_t>(previous ^ ShiftRight(previous, 30));
        // Seed 1 gives word 1 as 1 * 1812433253 + 1 = 1812433254. For a negative previous word the
        // shift yields -1 or -2, which flips nearly all of its bits.
        m_state[i] = static_cast<int32_t>(mixed * 1812433253u + static_cast<uint32_t>(i));
    }
}

void CRandomGenerator::Twist() {
    // In place: words below i are already regenerated when they are read.
    for (int32_t i = 0; i < kStateSize; ++i) {
        const int32_t y = static_cast<int32_t>((static_cast<uint32_t>(m_state[i]) & 0x80000000u) |
                                               (static_cast<uint32_t>(m_state[(i + 1) % kStateSize]) & 0x7FFFFFFFu));
        // The index wraps from i = 227 on: the last word, 623, reads word 396, already regenerated
        // in this pass.
        m_state[i] = m_state[(i + 397) % kStateSize] ^ ShiftRight(y, 1);
        // A signed remainder: only a non-negative odd y passes.
        if (y % 2 == 1) m_state[i] ^= static_cast<int32_t>(0x9908B0DFu);
    }
}

void CRandomGenerator::Seed(int32_t seed) {
    m_pendingSeed = seed;
    m_seedPending = true;
    // Index 0 makes the next draw twist first, so the words laid out from the seed are never
    // handed out untwisted.
    m_index = 0;
}

void CRandomGenerator::SeedFromTime() {
    Seed(static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(std::time(nullptr)))));
}

int32_t CRandomGenerator::Next() {
    // Must precede the twist, which reads the whole state.
    LayOutPendingSeed();
    if (m_index == 0) Twist();
    int32_t y = m_state[m_index];
    m_index = (m_index + 1) % kStateSize;
    y ^= ShiftRight(y, 11);
    y ^= ShiftLeft(y, 7) & static_cast<int32_t>(0x9D2C5680u);
    y ^= ShiftLeft(y, 15) & static_cast<int32_t>(0xEFC60000u);
    return y ^ ShiftRight(y, 18);
}

// k * 2^-31 is exact in double; the one rounding is to float.
float CRandomGenerator::ToUnitFloat(int32_t value) {
    // Dropping the sign bit keeps the result from going negative: 0x40000000 gives 0.5, and -1
    // becomes 0x7FFFFFFF, which rounds to 1.0.
    const uint32_t k = static_cast<uint32_t>(value) & 0x7FFFFFFFu;
    return static_cast<float>(static_cast<double>(k) * (1.0 / 2147483648.0));
}

float CRandomGenerator::NextFloat() { return ToUnitFloat(Next()); }

void CRandomGenerator::Skip(int32_t count) {
    if (count > 0) LayOutPendingSeed();
    for (int32_t i = 0; i < count; ++i) {
        // Twists at the same index as Next, so the word after a skip is the one that many draws
        // would have led to.
        if (m_index == 0) Twist();
        m_index = (m_index + 1) % kStateSize;
    }
}

namespace {
// One call moves the stream and the count by one each, so integer and float draws weigh the same
// in a restore.
int32_t CountedDraw() {
    GameRandomDrawCount = static_cast<int32_t>(static_cast<uint32_t>(GameRandomDrawCount) + 1u);
    return GameRandomGenerator.Next();
}
}  // namespace

int32_t GetRandom(int32_t callerId) {
    const int32_t value = CountedDraw();
    if (g_randomLog) KT7_LOG(LOG_RANDOM) << "Random called from " << callerId << " " << value << "\n";
    return value;
}

float GetRandomFloat(int32_t callerId) {
    const float value = CRandomGenerator::ToUnitFloat(CountedDraw());
    if (g_randomLog) KT7_LOG(LOG_RANDOM) << "Random called from " << callerId << " " << FloatToString(value) << "\n";
    return value;
}

void ResetGameRandom() { GameRandomGenerator.Seed(GameRandomSeed); }

void RestoreGameRandom() {
    GameRandomGenerator.Seed(GameRandomSeed);
    // Counts from the start of the seed, so seeding has to come first. A count of 1000 twists
    // twice and leaves the index at 376.
    GameRandomGenerator.Skip(GameRandomDrawCount);
}

void SetInSimulation(bool inSimulation) { g_inSimulation = inSimulation; }
bool IsInSimulation() { return g_inSimulation; }

bool IsRandomLogEnabled() { return g_randomLog; }
void SetRandomLogEnabled(bool enabled) { g_randomLog = enabled; }
