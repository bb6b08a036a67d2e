// The lucky nations: the historical list by year, the random scores, the
// eight places, humans passed over, and the option that clears them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/Random.h"
#include "source/commands/CommandWorld.h"

namespace {

class LuckyNationsTest : public CCommandWorld {
protected:
    void SetUp() override {
        CCommandWorld::SetUp();
        // The historical tags besides the world's own; no province is owned
        // yet, so the table can be read again.
        const std::string body = "color = { 40 90 160 } graphical_culture = latingfx "
                                 "leader_names = { a b } ship_names = { a b } monarch_names = { \"Aldric #1\" = 10 }";
        std::string list;
        for (const char* tag : {"REB", "NAT", "PIR", "VEL", "ORM", "TAM", "KAL", "SPA", "CAS", "TUR", "RUS", "MOS",
                                "GBR", "ENG", "FRA", "HAB", "PRU", "NED", "POR", "SWE"})
            list += std::string(tag) + " = { " + body + " }\r\n";
        Read(list, [](CReader& r) { GetCountryDatabase()->Load(r); });
        GameRandomSeed = 5;
        GameRandomDrawCount = 0;
        ResetGameRandom();
    }

    void SetLuck(int32_t luck) {
        std::vector<int32_t> options = m_game.GetGamePlaySettings().GetOptions();
        options[13] = luck;
        ASSERT_TRUE(m_game.SetGameplayOptions(options));
    }

    // The lines of the choice on the game channel, in order.
    std::vector<std::string> Choose() {
        CLogCapture capture;
        m_game.ChooseLuckyNations();
        std::vector<std::string> lines;
        for (const SCapturedLogLine& line : capture.Lines())
            if (line.channel == LOG_GAME) lines.push_back(line.text);
        return lines;
    }

    static std::vector<std::string> Lucky() {
        std::vector<std::string> tags;
        const CCountryDatabase* table = GetCountryDatabase();
        for (int32_t i = 0; i < table->GetCount(); ++i)
            if (const CCountry* country = table->GetCountryByIndex(i); country && country->IsLucky())
                tags.push_back(country->GetTag().GetText());
        return tags;
    }

    static std::vector<std::string> Historical(const std::vector<std::string>& lines) {
        std::vector<std::string> out;
        for (const std::string& line : lines)
            if (line.find("(historical)") != std::string::npos) out.push_back(line.substr(0, 3));
        return out;
    }
};

struct SHistoricalCase {
    const char* name;
    const char* date;
    std::vector<const char*> owners;
    std::vector<const char*> humans;
    std::vector<std::string> historical;
};

class LuckyHistorical : public LuckyNationsTest, public ::testing::WithParamInterface<SHistoricalCase> {};

TEST_P(LuckyHistorical, MarksTheCandidatesOfTheYearInOrder) {
    const SHistoricalCase& c = GetParam();
    SetLuck(0);
    m_game.SetCurrentDate(CKT7Date(c.date));
    int32_t province = 1;
    for (const char* tag : c.owners) Own(tag, {province++});
    for (const char* tag : c.humans) m_game.SetCountryController(Tag(tag), CONTROLLER_REMOTE_HUMAN);
    EXPECT_EQ(Historical(Choose()), c.historical);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LuckyHistorical,
    ::testing::Values(
        SHistoricalCase{"Before1700", "1699.12.31", {"SWE", "POR", "TUR", "SPA"}, {}, {"SPA", "TUR", "POR", "SWE"}},
        SHistoricalCase{"In1700", "1700.1.1", {"SWE", "POR", "TUR", "SPA"}, {}, {"SWE"}},
        SHistoricalCase{"In1750", "1750.1.1", {"SWE", "FRA"}, {}, {"FRA"}},
        // A country in the list without land stands aside for its fallback.
        SHistoricalCase{"Fallbacks", "1500.1.1", {"CAS", "MOS", "ENG", "HAB"}, {}, {"CAS", "MOS", "ENG", "HAB"}},
        SHistoricalCase{"PreferredFirst", "1500.1.1", {"CAS", "SPA", "RUS", "MOS"}, {}, {"SPA", "RUS"}},
        // Prussia and the Netherlands only when large.
        SHistoricalCase{"SmallPrussia", "1500.1.1", {"PRU", "NED"}, {}, {}},
        SHistoricalCase{"HumanSkipped", "1500.1.1", {"FRA", "HAB"}, {"FRA"}, {"HAB"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The humans' places go to random candidates; with fewer than eight
// computer countries all of them end lucky.
TEST_F(LuckyNationsTest, RandomCandidatesFillThePlacesAHumanLeaves) {
    SetLuck(0);
    Own("FRA", {1});
    Own("HAB", {2});
    Own("VEL", {3});
    m_game.SetCountryController(Tag("FRA"), CONTROLLER_LOCAL_HUMAN);
    Choose();
    EXPECT_EQ(Lucky(), (std::vector<std::string>{"VEL", "HAB"}));
}

TEST_F(LuckyNationsTest, OptionTwoClearsOnlyCountriesWithLand) {
    SetLuck(2);
    Own("VEL", {1});
    Country("VEL").SetLucky(true);
    Country("ORM").SetLucky(true);
    const int32_t draws = GameRandomDrawCount;
    EXPECT_TRUE(Choose().empty());
    EXPECT_EQ(Lucky(), (std::vector<std::string>{"ORM"}));
    EXPECT_EQ(GameRandomDrawCount, draws);
}

TEST_F(LuckyNationsTest, EightLuckyNationsLeaveNoPlaceToDrawFor) {
    SetLuck(1);
    const char* lucky[] = {"VEL", "ORM", "TAM", "KAL", "SPA", "CAS", "TUR", "RUS"};
    for (int32_t i = 0; i < 8; ++i) {
        Own(lucky[i], {i + 1});
        Country(lucky[i]).SetLucky(true);
    }
    // A country without land does not take a place.
    Country("SWE").SetLucky(true);
    const int32_t draws = GameRandomDrawCount;
    EXPECT_TRUE(Choose().empty());
    EXPECT_EQ(GameRandomDrawCount, draws);
}

// Land without cores weighs against a country: g falls to 0 and the score
// is 0; equal scores are marked in the order of the countries.
TEST_F(LuckyNationsTest, NoCoresScoreZeroInCountryOrder) {
    SetLuck(1);
    Own("TAM", {1, 2});
    Own("VEL", {3, 4});
    const int32_t draws = GameRandomDrawCount;
    EXPECT_EQ(Choose(), (std::vector<std::string>{"VEL is a 'lucky' nation.0", "TAM is a 'lucky' nation.0"}));
    // One draw per scored country.
    EXPECT_EQ(GameRandomDrawCount, draws + 2);
}

// The score lies between (g / 1,000) / 8 and g / 1,000 + (g / 1,000) / 8:
// cores on the land owned and the technology group's modifier raise it.
TEST_F(LuckyNationsTest, CoresAndTechnologyRaiseTheScore) {
    SetLuck(1);
    Own("VEL", {1});
    for (int32_t id : {1, 2, 3, 4}) P(id).AddCore(Tag("VEL"), false);
    Country("VEL").SetTechnologyGroup(GetTechnologyDatabase().FindGroup("western"), false);
    Country("VEL").UpdateProvinceTotals();
    // g = 3 × 10,000 + 100,000 + the tax term (at most 100,000): the least
    // score is 130 / 8 = 16, the most 230 + 230 / 8.
    const std::vector<std::string> lines = Choose();
    ASSERT_EQ(lines.size(), 1u);
    const int32_t score = std::stoi(lines[0].substr(std::string("VEL is a 'lucky' nation.").size()));
    EXPECT_GE(score, 16);
    EXPECT_LE(score, 230 + 28);
}

}  // namespace
