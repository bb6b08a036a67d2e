// Leader names: a first name drawn uniformly from the monarch names, female
// ones only when allowed, then a surname from the leader names.
#include <gtest/gtest.h>

#include <string>

#include "data/Random.h"
#include "source/country/CountryTestSupport.h"

namespace {

// Builds a country from the given name tables and restarts the game's random stream, so that the
// draws a name takes are counted from zero.
class LeaderNameTest : public CCountryFixture {
protected:
    // VEL with the monarch names and leader names given.
    CCountry& WithNames(const std::string& monarchs, const std::string& leaders) {
        LoadCountries("REB = { graphical_culture = latingfx }\nVEL = { graphical_culture = latingfx monarch_names = { " +
                      monarchs + " } leader_names = { " + leaders + " } }\n");
        // Seed and count are set before the reset, so each test starts from the same point of the
        // stream.
        GameRandomSeed = 3;
        GameRandomDrawCount = 0;
        ResetGameRandom();
        return Country("VEL");
    }
};

struct SLeaderNameCase {
    const char* name;
    const char* monarchs;
    const char* leaders;
    bool allowFemale;
    // Draws taken from the game stream: one for the first name and one for the surname. A table
    // that is empty, or that holds only refused names, takes none.
    int32_t draws;
    // What the name must be, or begin with when `prefixOnly`.
    const char* expected;
    bool prefixOnly;
};

class LeaderNameCaseTest : public LeaderNameTest, public ::testing::WithParamInterface<SLeaderNameCase> {};

TEST_P(LeaderNameCaseTest, NameAndDraws) {
    const SLeaderNameCase& c = GetParam();
    const std::string name = WithNames(c.monarchs, c.leaders).GenerateLeaderName(c.allowFemale);
    if (c.prefixOnly)
        EXPECT_EQ(name.rfind(c.expected, 0), 0u) << name;
    else
        EXPECT_EQ(name, c.expected);
    EXPECT_EQ(GameRandomDrawCount, c.draws);
}

// A negative weight marks a female name. With no surnames the blank after the first name stays, as
// in "Aldric "; with no first name there is no blank before the surname.
INSTANTIATE_TEST_SUITE_P(
    Tables, LeaderNameCaseTest,
    ::testing::Values(
        SLeaderNameCase{"NumberWordsLeftOut", "\"Aldric #3\" = 10", "Vask", false, 2, "Aldric Vask", false},
        SLeaderNameCase{"EveryOtherWordKept", "\"Aldric the #2 Bold\" = 10", "Vask", false, 2,
                        "Aldric the Bold Vask", false},
        SLeaderNameCase{"NoSurnamesLeaveTheBlank", "\"Aldric #1\" = 10", "", false, 1, "Aldric ", false},
        SLeaderNameCase{"OnlyFemaleRefusedGivesJustTheSurname", "\"Ysolde #1\" = -10 \"Mira #2\" = -5", "Vask",
                        false, 1, "Vask", false},
        SLeaderNameCase{"OnlyFemaleAllowed", "\"Ysolde #1\" = -10", "Vask", true, 2, "Ysolde Vask", false},
        SLeaderNameCase{"EmptyTablesGiveTheEmptyName", "", "", false, 0, "", false},
        SLeaderNameCase{"EmptyMonarchNamesStillTakeASurname", "", "Vask", false, 1, "Vask", false}),
    [](const ::testing::TestParamInfo<SLeaderNameCase>& info) { return std::string(info.param.name); });

TEST_F(LeaderNameTest, EntriesAreDrawnUniformlyNotByWeight) {
    // A weight of 1000 against 1 would make Aldric almost certain; drawn
    // uniformly, each first name comes about half the time.
    CCountry& country = WithNames("\"Aldric #1\" = 1000 \"Berin #1\" = 1", "Vask");
    int32_t berin = 0;
    for (int32_t i = 0; i < 200; ++i) berin += country.GenerateLeaderName(false).rfind("Berin ", 0) == 0 ? 1 : 0;
    // Of 200 even draws about 100 are Berin, with a standard deviation near 7, so both bounds lie
    // more than five deviations away. Drawn by weight, Berin would be expected 0.2 times.
    EXPECT_GT(berin, 60);
    EXPECT_LT(berin, 140);
}

TEST_F(LeaderNameTest, FemaleEntriesAreDrawnAgainWhenRefused) {
    CCountry& country = WithNames("\"Ysolde #1\" = -10 \"Aldric #1\" = 10 \"Mira #1\" = -10", "Vask");
    for (int32_t i = 0; i < 50; ++i) {
        const int32_t before = GameRandomDrawCount;
        EXPECT_EQ(country.GenerateLeaderName(false), "Aldric Vask");
        // Two draws are the least, one for Aldric and one for Vask; each refused female name adds
        // another.
        EXPECT_GE(GameRandomDrawCount - before, 2);
    }
}

TEST_F(LeaderNameTest, AGeneratorOfItsOwnLeavesTheGameStreamAlone) {
    CCountry& country = WithNames("\"Aldric #1\" = 10 \"Berin #1\" = 10", "Vask Orrel Tamm");
    CRandomGenerator first;
    CRandomGenerator second;
    first.Seed(11);
    second.Seed(11);
    // Equal seeds must give equal names, and the game's count must stay at the 0 that WithNames
    // left.
    const std::string name = country.GenerateLeaderName(false, &first);
    EXPECT_EQ(country.GenerateLeaderName(false, &second), name);
    EXPECT_EQ(GameRandomDrawCount, 0);
}

}  // namespace
