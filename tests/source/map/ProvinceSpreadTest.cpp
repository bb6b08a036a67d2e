// Knowledge spreading without explorers: by technology group after the
// gameplay option's years (land and sea apart), by religion after twice as
// long, and a city's chance to reveal each neighbour its owner does not know.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/Random.h"
#include "map/MapScreen.h"
#include "map/ProvinceHistory.h"
#include "source/map/ProvinceWorld.h"

namespace {

class CDiscoveryListScreen : public CMapScreen {
public:
    SPickCamera GetPickCamera() const override { return {}; }
    void AddDiscoveredProvince(int32_t provinceId) override { discovered.push_back(provinceId); }
    std::vector<int32_t> discovered;
};

class ProvinceSpreadTest : public CProvinceWorld {
protected:
    void SetUp() override {
        CProvinceWorld::SetUp();
        m_view.discoveryOn = true;
        // TAM (western, vespine) and ORM (eastern, vespine) hold land far off.
        Country("TAM").SetTechnologyGroup(Western(), false);
        Country("TAM").SetReligion(Religion("vespine"));
        Country("ORM").SetTechnologyGroup(GetTechnologyDatabase().FindGroup("eastern"), false);
        Country("ORM").SetReligion(Religion("vespine"));
        Own("TAM", {8});
        Own("ORM", {7});
    }

    static const CTechnologyGroup* Western() { return GetTechnologyDatabase().FindGroup("western"); }

    // Whether TAM knows the province after a spread on that day.
    bool KnownOn(int32_t id, const char* date) {
        m_view.date = CKT7Date(date);
        P(id).SpreadDiscovery(true);
        return P(id).IsDiscoveredBy(Tag("TAM"));
    }
};

struct SSpreadCase {
    const char* name;
    int32_t province;
    int32_t landOption;
    int32_t seaOption;
    const char* dayBefore;
    const char* dayKnown;
};

class ProvinceSpreadTimeTest : public ProvinceSpreadTest, public ::testing::WithParamInterface<SSpreadCase> {};

// The group first saw the province on 1500.1.1; years have 365 days.
TEST_P(ProvinceSpreadTimeTest, TheGroupLearnsAfterTheOptionsYears) {
    const SSpreadCase& c = GetParam();
    m_view.gameplayOptions[GAMEPLAY_LAND_SPREAD] = c.landOption;
    m_view.gameplayOptions[GAMEPLAY_SEA_SPREAD] = c.seaOption;
    P(c.province).SetDiscoveryDate(*Western(), CKT7Date("1500.1.1"), true);
    EXPECT_FALSE(KnownOn(c.province, c.dayBefore));
    EXPECT_TRUE(KnownOn(c.province, c.dayKnown));
}

INSTANTIATE_TEST_SUITE_P(Options, ProvinceSpreadTimeTest,
                         ::testing::Values(SSpreadCase{"LandFiftyYears", 4, 1, 4, "1549.12.31", "1550.1.1"},
                                           SSpreadCase{"LandTwentyFiveYears", 4, 0, 4, "1524.12.31", "1525.1.1"},
                                           SSpreadCase{"LandTwoHundredYears", 4, 4, 0, "1699.12.31", "1700.1.1"},
                                           SSpreadCase{"LandUnknownValueIsFifty", 4, 9, 0, "1549.12.31", "1550.1.1"},
                                           SSpreadCase{"SeaUsesItsOwnOption", 9, 4, 0, "1524.12.31", "1525.1.1"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProvinceSpreadTest, AReligionSharesWhatItKnowsAfterTwiceTheYears) {
    m_view.gameplayOptions[GAMEPLAY_LAND_SPREAD] = 1;
    // ORM, of TAM's faith but another group, saw it in 1400.
    P(4).Discover(Tag("ORM"), CKT7Date("1400.1.1"), false, false);
    EXPECT_FALSE(KnownOn(4, "1499.12.31"));
    EXPECT_TRUE(KnownOn(4, "1500.1.1"));
    EXPECT_EQ(P(4).GetDiscoveryDate(*Western()).ToString(), "1500.1.1");
}

TEST_F(ProvinceSpreadTest, AnEarlyDateIsTakenAsYearsAfter1453ForTheReligion) {
    m_view.gameplayOptions[GAMEPLAY_LAND_SPREAD] = 1;
    P(4).SetDiscoveryDate(*Western(), CKT7Date("10.1.1"), true);
    EXPECT_TRUE(KnownOn(4, "1510.6.1"));
    EXPECT_EQ(P(4).GetReligionDiscoveryDate(*Religion("vespine")).ToString(), "1503.1.1");
}

TEST_F(ProvinceSpreadTest, ACountryWithoutLandNeverLearns) {
    Country("KAL").SetTechnologyGroup(Western(), false);
    P(4).SetDiscoveryDate(*Western(), CKT7Date("1300.1.1"), true);
    EXPECT_TRUE(KnownOn(4, "1450.6.1"));
    EXPECT_FALSE(P(4).IsDiscoveredBy(Tag("KAL")));
}

TEST_F(ProvinceSpreadTest, NothingSpreadsWhileTheSwitchIsOff) {
    P(4).SetDiscoveryDate(*Western(), CKT7Date("1300.1.1"), true);
    m_view.discoveryOn = false;
    P(4).SpreadDiscovery(false);
    EXPECT_FALSE(P(4).HasDiscoveredByte(Tag("TAM").GetIndex()));
}

TEST_F(ProvinceSpreadTest, ThePlayersScreenListsWhatItLearnsUnlessSilent) {
    m_view.playerCountry = Tag("TAM").GetIndex();
    CDiscoveryListScreen screen;
    m_map->SetIdler(&screen);
    P(4).SetDiscoveryDate(*Western(), CKT7Date("1300.1.1"), true);
    P(5).SetDiscoveryDate(*Western(), CKT7Date("1300.1.1"), true);
    P(4).SpreadDiscovery(true);
    P(5).SpreadDiscovery(false);
    m_map->SetIdler(nullptr);
    EXPECT_TRUE(P(4).IsDiscoveredBy(Tag("TAM")));
    EXPECT_EQ(screen.discovered, std::vector<int32_t>{5});
}

// A world of many countries, most of them landless and many of them knowing
// the province already, in runs longer than eight: the spread still reaches
// every landed country of the group that does not know it, wherever it
// stands in the table, and no other.
class ProvinceSpreadManyTest : public ProvinceSpreadTest {
protected:
    // X00 .. X20, landless.
    static std::string Landless(int32_t i) { return (i < 10 ? "X0" : "X") + std::to_string(i); }
    std::vector<std::string> CountryTags() const override {
        std::vector<std::string> tags = {"REB", "NAT", "PIR", "VEL", "ORM"};
        for (int32_t i = 0; i < 12; ++i) tags.push_back(Landless(i));
        tags.push_back("TAM");
        for (int32_t i = 12; i < 21; ++i) tags.push_back(Landless(i));
        tags.push_back("KAL");
        return tags;
    }
};

TEST_F(ProvinceSpreadManyTest, TheLandedOfTheGroupLearnBetweenRunsOfCountriesThatKnow) {
    Country("KAL").SetTechnologyGroup(Western(), false);
    Own("KAL", {1});
    // Every landless country but X05 and X15 knows the province already.
    for (int32_t i = 0; i < 21; ++i) {
        Country(Landless(i).c_str()).SetTechnologyGroup(Western(), false);
        if (i != 5 && i != 15) P(4).Discover(Tag(Landless(i).c_str()), CKT7Date("1400.1.1"), false, false);
    }
    P(4).SetDiscoveryDate(*Western(), CKT7Date("1300.1.1"), true);
    m_view.date = CKT7Date("1450.6.1");
    P(4).SpreadDiscovery(true);
    EXPECT_TRUE(P(4).IsDiscoveredBy(Tag("TAM")));
    EXPECT_TRUE(P(4).IsDiscoveredBy(Tag("KAL")));
    EXPECT_FALSE(P(4).IsDiscoveredBy(Tag("X05")));
    EXPECT_FALSE(P(4).IsDiscoveredBy(Tag("X15")));
    EXPECT_FALSE(P(4).IsDiscoveredBy(Tag("ORM")));
}

// --- a city's neighbours ------------------------------------------------------------------

class ProvinceCityDiscoveryTest : public ProvinceSpreadTest {
protected:
    // Draws a city's reveal takes from the game's stream.
    int32_t DrawsOf(int32_t id) {
        const int32_t before = GameRandomDrawCount;
        P(id).DiscoverFromCity();
        return GameRandomDrawCount - before;
    }
};

TEST_F(ProvinceCityDiscoveryTest, OnlyUnknownNeighboursOfACityDraw) {
    P(8).SetCitySize(CFixedPoint(CProvince::kCitySize), false, false);
    const int32_t neighbours = static_cast<int32_t>(P(8).GetTemplate()->GetNeighbors().size());
    ASSERT_GT(neighbours, 1);
    P(7).Discover(Tag("TAM"), m_view.date, false, false);
    EXPECT_EQ(DrawsOf(8), neighbours - 1);
}

TEST_F(ProvinceCityDiscoveryTest, AColonyAnOwnerlessCityOrASwitchedOffGameDrawsNothing) {
    P(8).SetCitySize(CFixedPoint(CProvince::kCitySize - 1), false, false);
    EXPECT_EQ(DrawsOf(8), 0);
    P(4).SetCitySize(CFixedPoint(CProvince::kCitySize), false, false);
    EXPECT_EQ(DrawsOf(4), 0);
    EXPECT_TRUE(P(3).GetHistory().IsEmpty());
    P(8).SetCitySize(CFixedPoint(CProvince::kCitySize), false, false);
    m_view.discoveryOn = false;
    EXPECT_EQ(DrawsOf(8), 0);
}

// Over many months a city reveals its neighbours one draw in 48 at a time,
// and each revealed neighbour stops drawing.
TEST_F(ProvinceCityDiscoveryTest, ASeededCityRevealsItsNeighboursInTime) {
    GameRandomSeed = 7;
    GameRandomDrawCount = 0;
    ResetGameRandom();
    P(8).SetCitySize(CFixedPoint(CProvince::kCitySize), false, false);
    int32_t draws = 0;
    for (int32_t month = 0; month < 600; ++month) draws += DrawsOf(8);
    for (const SNeighbor& n : P(8).GetTemplate()->GetNeighbors())
        EXPECT_TRUE(P(n.id).IsDiscoveredBy(Tag("TAM"))) << n.id;
    EXPECT_EQ(draws, GameRandomDrawCount);
    EXPECT_LT(draws, 600 * static_cast<int32_t>(P(8).GetTemplate()->GetNeighbors().size()));
}

}  // namespace
