// Entering a game on the strip world: the start month's winters, and what a
// new game makes that a loaded one leaves (armies, the provinces' settling).
#include <memory>
#include <string>

#include "ai/AIStrategy.h"
#include "game/GameStart.h"
#include "map/ProvinceTemplate.h"
#include "military/Unit.h"
#include "rules/TradeGoods.h"
#include "rules/UnitType.h"
#include "source/country/CountryQueryWorld.h"
#include "support/LogCapture.h"

namespace {

// Provinces 1, 2 and 3 of the three climates 1, 2 and 3.
class GameStartWorld : public CountryQueriesTest {
protected:
    void SetUp() override {
        CountryQueriesTest::SetUp();
        for (int32_t id : {1, 2, 3}) P(id).GetTemplate()->SetWinterSeverity(id);
    }
};

struct SStartWinterCase {
    const char* name;
    const char* date;
    int32_t mild;
    int32_t harsh;
    int32_t severe;
};

class StartWinters : public GameStartWorld, public ::testing::WithParamInterface<SStartWinterCase> {};

TEST_P(StartWinters, FollowTheStartMonthAndTheClimate) {
    const SStartWinterCase& c = GetParam();
    m_view.date = CKT7Date(c.date);
    StartLoadedOrNewGame(true, SGameStartParts());
    EXPECT_EQ(P(1).GetWinter(), c.mild);
    EXPECT_EQ(P(2).GetWinter(), c.harsh);
    EXPECT_EQ(P(3).GetWinter(), c.severe);
}

INSTANTIATE_TEST_SUITE_P(GameStart, StartWinters,
                         ::testing::Values(SStartWinterCase{"January", "1450.1.1", 1, 2, 3},
                                           SStartWinterCase{"April", "1450.4.1", 0, 0, 0},
                                           SStartWinterCase{"November", "1450.11.1", 0, 0, 1},
                                           SStartWinterCase{"December", "1450.12.1", 0, 1, 2}),
                         [](const ::testing::TestParamInfo<SStartWinterCase>& info) {
                             return std::string(info.param.name);
                         });

// A new game makes the starting armies and takes the natives out of cities;
// a loaded game makes no unit, leaves the winters and keeps the goods of
// the provinces nobody owns as the save held them (hiding them as unknown
// lost them: a colony founded there later produced nothing known).
TEST_F(GameStartWorld, ANewGameMakesArmiesAndALoadedOneKeepsTheUnownedGoods) {
    m_view.date = CKT7Date("1450.1.1");
    P(2).SetNativeSize(CFixedPoint(3000), false);
    const CTradeGoods* unknown = GetTradeGoodsDatabase().Find("unknown");
    ASSERT_TRUE(unknown && unknown->IsValid());
    ASSERT_FALSE(P(4).HasOwner());
    const CTradeGoods* unowned = P(4).GetTradeGoods();
    ASSERT_NE(unowned, unknown);
    StartLoadedOrNewGame(false, SGameStartParts());
    EXPECT_TRUE(Country("VEL").GetUnits().empty());
    EXPECT_EQ(P(3).GetWinter(), 0);
    EXPECT_EQ(P(4).GetTradeGoods(), unowned);
    EXPECT_NE(P(2).GetTradeGoods(), unknown);
    EXPECT_EQ(P(2).GetNativeSize(), CFixedPoint(0));

    int32_t months = 0;
    SGameStartParts parts;
    parts.monthlyUpdate = [&months] { ++months; };
    StartLoadedOrNewGame(true, parts);
    EXPECT_EQ(months, 1);
    EXPECT_FALSE(Country("VEL").GetUnits().empty());
    EXPECT_TRUE(Country("TAM").GetUnits().empty());
}

// Entering a game, new or loaded, gives each country that holds land and
// has no computed strategy yet its scripted goals; a computed strategy that
// stands (a save's) is kept, and rebels plan nothing even on land.
TEST_F(GameStartWorld, EveryLandedCountryWithoutAStrategyTakesItsScriptedGoals) {
    m_view.date = CKT7Date("1450.1.1");
    Own("REB", {4});
    const struct {
        const char* tag;
        bool initialized;
        int32_t threat;    // towards KAL: the scripted goal
        int32_t befriend;  // towards TAM: a goal of its own computed strategy
    } cases[] = {
        {"VEL", true, 5, 0},   // land, no strategy yet
        {"ORM", true, 0, 3},   // its strategy stands
        {"TAM", false, 0, 0},  // no land
        {"REB", false, 0, 0},  // rebels
    };
    for (const bool newGame : {true, false}) {
        SCOPED_TRACE(newGame ? "new game" : "loaded game");
        for (const auto& c : cases) {
            CAIStrategy& computed = Country(c.tag).GetAIStrategy();
            computed.Clear();
            computed.SetInitialized(false);
            Country(c.tag).GetHardAIStrategy().Clear();
            Country(c.tag).GetHardAIStrategy().AddThreat(Tag("KAL"), 5);
        }
        Country("ORM").GetAIStrategy().SetInitialized(true);
        Country("ORM").GetAIStrategy().AddBefriend(Tag("TAM"), 3);
        StartLoadedOrNewGame(newGame, SGameStartParts());
        for (const auto& c : cases) {
            SCOPED_TRACE(c.tag);
            const CAIStrategy& computed = Country(c.tag).GetAIStrategy();
            EXPECT_EQ(computed.IsInitialized(), c.initialized);
            EXPECT_EQ(computed.GetThreat(Tag("KAL")), c.threat);
            EXPECT_EQ(computed.GetBefriend(Tag("TAM")), c.befriend);
        }
        EXPECT_EQ(Country("VEL").GetAIStrategy().GetRefreshDate(), m_view.date);
    }
}

// The strip world with a footman and a lancer of no unit type enabled from
// the first land level, which every country, the placeholder included, has.
class GameStartUnitsWorld : public GameStartWorld {
protected:
    std::string TechnologyText() const override {
        TempDir& dir = const_cast<TempDir&>(m_dir);
        dir.WriteFile("common/units/footmen.txt", "type = infantry\nunit_type = none\n");
        dir.WriteFile("common/units/lancers.txt", "type = cavalry\nunit_type = none\n");
        return "tables = { land_tech = {\r\n"
               "  technology = { id = 0 average_year = 1400 enable = footmen enable = lancers }\r\n"
               "} }\r\n"
               "groups = { western = { modifier = 1.0 } }\r\n";
    }
};

// A new game's start makes the countries of the table playable, so one
// without its own default sub-units takes the first enabled (and says so);
// the placeholder at index 0 stands for no country and takes no start: no
// sub-units, no Error line.
TEST_F(GameStartUnitsWorld, ThePlaceholderTakesNoStart) {
    m_view.date = CKT7Date("1450.1.1");
    CLogCapture capture;
    StartLoadedOrNewGame(true, SGameStartParts());
    const CCountry& placeholder = *GetCountryDatabase()->GetCountryByIndex(0);
    EXPECT_FALSE(placeholder.GetPreferredUnitType(UNIT_INFANTRY)->IsValid());
    EXPECT_FALSE(placeholder.GetPreferredUnitType(UNIT_CAVALRY)->IsValid());
    EXPECT_EQ(placeholder.GetTreasury(), CFixedPoint(0));
    const CSubUnitDefinition* infantry = Country("VEL").GetPreferredUnitType(UNIT_INFANTRY);
    ASSERT_TRUE(infantry->IsValid());
    EXPECT_EQ(infantry->GetName(), "footmen");
    for (const SCapturedLogLine& line : capture.Lines()) {
        if (line.channel == LOG_ERROR) {
            EXPECT_EQ(line.text.rfind("---", 0), std::string::npos) << line.text;
        }
    }
}

}  // namespace
