#pragma once
// The engine's pseudo-random generator: a Mersenne twister of 624 words
// computed on signed 32-bit words, so every right shift copies the sign bit
// and the odd test is a signed remainder. Its numbers therefore differ from a
// textbook MT19937; every machine must reproduce them bit for bit.
//
// The game's stream is one process-wide generator that the simulation draws
// from only through GetRandom and GetRandomFloat, which count the draws, so
// its state is fully described by its seed and its draw count.
#include <array>
#include <cstdint>

class CRandomGenerator {
public:
    static constexpr int32_t kStateSize = 624;

    CRandomGenerator() = default;
    // A copy takes the 624 words only once they are laid out: until then
    // they are written whole before anything reads them, and scopes (each
    // with a generator) are copied for every scope key and walk a condition
    // reads, most of them never drawn from.
    CRandomGenerator(const CRandomGenerator& other) { CopyFrom(other); }
    CRandomGenerator& operator=(const CRandomGenerator& other) {
        if (this != &other) CopyFrom(other);
        return *this;
    }

    void Seed(int32_t seed);
    // Seeds with the low 32 bits of the calendar time in seconds.
    void SeedFromTime();

    // The next tempered word.
    int32_t Next();
    // (Next AND 0x7FFFFFFF) * 2^-31 rounded to single precision, in [0, 1].
    float NextFloat();
    // The conversion NextFloat applies to a word: the low 31 bits scaled by
    // 2^-31, rounded once to single precision (the top 64 values give 1.0).
    static float ToUnitFloat(int32_t value);

    // Moves past count words without tempering them, twisting where a draw
    // would; negative counts move nothing.
    void Skip(int32_t count);

private:
    void CopyFrom(const CRandomGenerator& other) {
        if (other.m_stateSet) m_state = other.m_state;
        m_index = other.m_index;
        m_pendingSeed = other.m_pendingSeed;
        m_seedPending = other.m_seedPending;
        m_stateSet = other.m_stateSet;
    }
    void InitState(int32_t seed);
    void Twist();
    // The state of a seed not yet laid out: many generators are seeded and
    // never drawn from (a scope per province and block), so the 624 words are
    // set up at the first draw, as Seed would have set them.
    // A generator never seeded draws from 624 zero words (twisting and
    // tempering zeros gives zeros); they too are only written at the first
    // draw, since scopes are made by the hundred thousand and most never draw.
    void LayOutPendingSeed() {
        if (m_seedPending) {
            m_seedPending = false;
            InitState(m_pendingSeed);
            m_stateSet = true;
        } else if (!m_stateSet) {
            m_state.fill(0);
            m_stateSet = true;
        }
    }

    // Meaningful once m_stateSet (a copy of a generator copies the flag).
    std::array<int32_t, kStateSize> m_state;
    int32_t m_index = 0;
    int32_t m_pendingSeed = 0;
    bool m_seedPending = false;
    bool m_stateSet = false;
};

// The game's stream.
extern CRandomGenerator GameRandomGenerator;
// The seed the stream was last seeded with.
extern int32_t GameRandomSeed;
// Draws through GetRandom and GetRandomFloat since that seeding.
extern int32_t GameRandomDrawCount;

// A counted draw; callerId names the calling place in the random log.
int32_t GetRandom(int32_t callerId);
float GetRandomFloat(int32_t callerId);

// Seeds the stream with GameRandomSeed; the draw count is left alone.
void ResetGameRandom();
// Moves the stream to the position GameRandomSeed and GameRandomDrawCount name.
void RestoreGameRandom();

void SetInSimulation(bool inSimulation);
bool IsInSimulation();

// When on, every draw of the game's stream is logged on the random channel.
bool IsRandomLogEnabled();
void SetRandomLogEnabled(bool enabled);
