// The random stream must match bit for bit on every machine. The expected
// numbers come from tools/reference/random_reference.py, an independent model
// of the generator; they are not produced by the code under test.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "data/Random.h"
#include "support/LogCapture.h"

namespace {

struct SReferenceCase {
    int32_t seed;
    // Draws 1 to 5, 624 to 626 (around the second twist) and 1000.
    std::array<int32_t, 9> draws;
};

// Seeds with bit 31 set are among them: the arithmetic shift of the seeding
// makes them differ from a textbook twister from the second state word on.
const SReferenceCase kReference[] = {
    {0, {503881347, 1420691967, 1095544862, 1428414878, 1416032285, 1336570068, 1786401012, 1973643177, 274107012}},
    {1, {462010977, 662441838, 297443654, 462428040, 145977728, 486038229, 1644266106, 1677485631, 568725037}},
    {5489, {31526908, 1465395198, 1404365412, 205606042, 1832222152, 731455206, 403217492, 1473210388, 1323596337}},
    {12345, {823399721, 1544576112, 334004963, 429909554, 1436439020, 1800516986, 1174367298, 289007895, 524986516}},
    {-1, {747063145, 1420691967, 1095544862, 1428414878, 1416032285, 1370624585, 1786401012, 1973643177, 274107012}},
    {INT32_MIN, {7911104, 1676672594, 857831109, 1115857746, 2084122796, 1201408965, 1866592580, 344606715, 1626216145}},
    {-1640531527, {1201411146, 1405196095, 1990986653, 29954281, 2531963, 294382314, 1987365222, 601802673, 1398781259}},
    {INT32_MAX, {855076650, 1676672594, 857831109, 1115857746, 2084122796, 1501849944, 1866592580, 344606715, 1626216145}},
};

std::array<int32_t, 9> PickDraws(CRandomGenerator& generator) {
    std::vector<int32_t> all;
    for (int i = 0; i < 1000; ++i) all.push_back(generator.Next());
    return {all[0], all[1], all[2], all[3], all[4], all[623], all[624], all[625], all[999]};
}

uint32_t FloatBits(float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

// Each test leaves the game's stream as a fresh process has it.
class GameRandomTest : public ::testing::Test {
protected:
    void SetUp() override { Clear(); }
    void TearDown() override {
        Clear();
        SetRandomLogEnabled(false);
    }
    static void Clear() {
        GameRandomGenerator = CRandomGenerator();
        GameRandomSeed = 0;
        GameRandomDrawCount = 0;
    }
};

}  // namespace

TEST(RandomGeneratorTest, DrawsMatchTheReferenceModel) {
    for (const SReferenceCase& c : kReference) {
        CRandomGenerator generator;
        generator.Seed(c.seed);
        EXPECT_EQ(PickDraws(generator), c.draws) << "seed " << c.seed;
    }
}

TEST(RandomGeneratorTest, DiffersFromTheTextbookTwisterFromTheFirstDraw) {
    for (int32_t seed : {5489, 12345, INT32_MIN}) {
        CRandomGenerator ours;
        ours.Seed(seed);
        std::mt19937 textbook(static_cast<uint32_t>(seed));
        EXPECT_NE(static_cast<uint32_t>(ours.Next()), textbook()) << "seed " << seed;
    }
}

TEST(RandomGeneratorTest, SameSeedSameSequenceAndReseedingRestarts) {
    CRandomGenerator a;
    CRandomGenerator b;
    a.Seed(777);
    b.Seed(777);
    std::vector<int32_t> first;
    for (int i = 0; i < 1500; ++i) {
        first.push_back(a.Next());
        ASSERT_EQ(first.back(), b.Next()) << "draw " << i;
    }
    a.Seed(777);
    for (int i = 0; i < 1500; ++i) ASSERT_EQ(a.Next(), first[i]) << "draw " << i;
}

TEST(RandomGeneratorTest, NextFloatRoundsTheScaledDrawToSinglePrecision) {
    // Reference bit patterns for the first three draws of seed 12345.
    CRandomGenerator generator;
    generator.Seed(12345);
    EXPECT_EQ(FloatBits(generator.NextFloat()), 0x3EC45055u);
    EXPECT_EQ(FloatBits(generator.NextFloat()), 0x3F3820B9u);
    EXPECT_EQ(FloatBits(generator.NextFloat()), 0x3E1F4417u);
}

TEST(RandomGeneratorTest, UnitFloatRoundsTheTopValuesUpToOne) {
    EXPECT_EQ(CRandomGenerator::ToUnitFloat(0), 0.0f);
    EXPECT_EQ(CRandomGenerator::ToUnitFloat(0x40000000), 0.5f);
    EXPECT_EQ(CRandomGenerator::ToUnitFloat(INT32_MAX), 1.0f);
    EXPECT_EQ(CRandomGenerator::ToUnitFloat(INT32_MAX - 63), 1.0f);  // 2^31 - 64
    EXPECT_LT(CRandomGenerator::ToUnitFloat(INT32_MAX - 64), 1.0f);
    // Only the low 31 bits count.
    EXPECT_EQ(CRandomGenerator::ToUnitFloat(INT32_MIN), 0.0f);
    EXPECT_EQ(CRandomGenerator::ToUnitFloat(-1), 1.0f);
}

TEST(RandomGeneratorTest, NextFloatStaysWithinZeroAndOne) {
    CRandomGenerator generator;
    generator.Seed(99);
    for (int i = 0; i < 5000; ++i) {
        const float f = generator.NextFloat();
        ASSERT_GE(f, 0.0f);
        ASSERT_LE(f, 1.0f);
    }
}

TEST(RandomGeneratorTest, DrawsAreNeverNegative) {
    // The last tempering step XORs a word with its own sign-filling shift, which
    // always clears bit 31; chance tests never see a negative remainder.
    for (int32_t seed : {0, -1, INT32_MIN, 12345}) {
        CRandomGenerator generator;
        generator.Seed(seed);
        for (int i = 0; i < 5000; ++i) ASSERT_GE(generator.Next(), 0) << "seed " << seed << " draw " << i;
    }
}

// A seed takes effect whenever the first draw comes: a copy made before it,
// a seed given twice, or a skip of nothing leave the sequence the seed's.
TEST(RandomGeneratorTest, ASeedHoldsForCopiesAndLaterSeedsBeforeTheFirstDraw) {
    CRandomGenerator reference;
    reference.Seed(99);
    std::vector<int32_t> expected;
    for (int i = 0; i < 700; ++i) expected.push_back(reference.Next());

    CRandomGenerator seeded;
    seeded.Seed(5);
    seeded.Seed(99);
    seeded.Skip(0);
    CRandomGenerator copy = seeded;
    for (int i = 0; i < 700; ++i) ASSERT_EQ(seeded.Next(), expected[i]) << "draw " << i;
    for (int i = 0; i < 700; ++i) ASSERT_EQ(copy.Next(), expected[i]) << "copy's draw " << i;
    // Seeding again after draws starts over.
    copy.Seed(99);
    EXPECT_EQ(copy.Next(), expected[0]);
}

// A copy or an assignment draws what its source draws next, whatever either
// had drawn: one never seeded, one seeded and not yet drawn from, and ones
// part-way through their words, assigned over a generator whose own words are
// laid out and differ.
TEST(RandomGeneratorTest, CopiesAndAssignmentsDrawWhatTheSourceDraws) {
    const struct {
        const char* name;
        bool seeded;
        int32_t drawn;
    } cases[] = {{"never seeded", false, 0}, {"seeded, not drawn", true, 0}, {"one drawn", true, 1},
                 {"a whole twist drawn", true, 700}, {"never seeded, drawn", false, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CRandomGenerator source;
        if (c.seeded) source.Seed(321);
        for (int32_t i = 0; i < c.drawn; ++i) source.Next();
        CRandomGenerator copied(source);
        CRandomGenerator assigned;
        assigned.Seed(77);
        for (int32_t i = 0; i < 5; ++i) assigned.Next();
        assigned = source;
        for (int i = 0; i < 700; ++i) {
            const int32_t expected = source.Next();
            ASSERT_EQ(copied.Next(), expected) << "copy's draw " << i;
            ASSERT_EQ(assigned.Next(), expected) << "assigned draw " << i;
        }
    }
}

TEST(RandomGeneratorTest, SkipMovesLikeDrawing) {
    for (int32_t count : {0, 1, 623, 624, 625, 1300}) {
        CRandomGenerator drawn;
        CRandomGenerator skipped;
        drawn.Seed(4242);
        skipped.Seed(4242);
        for (int32_t i = 0; i < count; ++i) drawn.Next();
        skipped.Skip(count);
        EXPECT_EQ(skipped.Next(), drawn.Next()) << "count " << count;
    }
}

TEST_F(GameRandomTest, UnseededStreamGivesZeros) {
    for (int i = 0; i < 700; ++i) ASSERT_EQ(GetRandom(1), 0);
    EXPECT_EQ(GetRandomFloat(2), 0.0f);
    EXPECT_EQ(GameRandomDrawCount, 701);
}

TEST_F(GameRandomTest, GetRandomCountsDrawsOfTheGameStreamOnly) {
    GameRandomSeed = 12345;
    ResetGameRandom();
    EXPECT_EQ(GetRandom(7), 823399721);
    EXPECT_EQ(FloatBits(GetRandomFloat(9)), 0x3F3820B9u);
    EXPECT_EQ(GameRandomDrawCount, 2);

    CRandomGenerator scope;
    scope.Seed(1);
    scope.Next();
    scope.NextFloat();
    EXPECT_EQ(GameRandomDrawCount, 2);
}

TEST_F(GameRandomTest, ResetKeepsTheDrawCount) {
    GameRandomSeed = 5;
    GameRandomDrawCount = 17;
    ResetGameRandom();
    EXPECT_EQ(GameRandomDrawCount, 17);
}

TEST_F(GameRandomTest, RestoreContinuesWhereTheCountedDrawsLeftOff) {
    // Draw 1000 is the reference's last pinned draw of seed 0; counts around the
    // twist boundary need the second regeneration at the right moment.
    for (int32_t count : {0, 1, 623, 624, 625, 999}) {
        GameRandomSeed = 0;
        GameRandomDrawCount = 0;
        ResetGameRandom();
        std::vector<int32_t> sequence;
        for (int32_t i = 0; i <= count; ++i) sequence.push_back(GetRandom(1));

        GameRandomGenerator = CRandomGenerator();
        GameRandomDrawCount = count;
        RestoreGameRandom();
        EXPECT_EQ(GameRandomDrawCount, count);
        EXPECT_EQ(GetRandom(1), sequence[count]) << "count " << count;
    }
    GameRandomDrawCount = 999;
    RestoreGameRandom();
    EXPECT_EQ(GetRandom(1), 274107012);
}

TEST_F(GameRandomTest, RestoreWithCountZeroEqualsReset) {
    GameRandomSeed = INT32_MIN;
    GameRandomDrawCount = 0;
    RestoreGameRandom();
    EXPECT_EQ(GetRandom(3), 7911104);
}

TEST_F(GameRandomTest, InSimulationFlagIsKept) {
    EXPECT_FALSE(IsInSimulation());
    SetInSimulation(true);
    EXPECT_TRUE(IsInSimulation());
    SetInSimulation(false);
    EXPECT_FALSE(IsInSimulation());
}

TEST_F(GameRandomTest, RandomLogNamesTheCallerAndTheValue) {
    std::vector<std::string> lines;
    {
        CLogCapture capture;

        GameRandomSeed = 12345;
        ResetGameRandom();
        GetRandom(7);  // not logged while the switch is off
        EXPECT_FALSE(IsRandomLogEnabled());
        SetRandomLogEnabled(true);
        GetRandom(14);
        GetRandomFloat(30);
        SetRandomLogEnabled(false);
        lines = capture.Summaries();
    }

    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "5|Random.cpp|Random called from 14 1544576112\n");
    // The third draw, 334004963, scaled by 2^-31: 0.155533...
    EXPECT_EQ(lines[1], "5|Random.cpp|Random called from 30 0.155533\n");
}
