// The recruit minister: leaders, warships, transports and regiments.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ai/AIRecruitMinister.h"
#include "country/Country.h"
#include "country/PossibleMercenary.h"
#include "rules/UnitType.h"
#include "source/ai/AIRecruitWorld.h"

namespace {

using Posted = std::vector<std::string>;

class AIRecruitMinisterTest : public CAIRecruitWorld {
protected:
    void SetUp() override {
        CAIRecruitWorld::SetUp();
        m_minister = &MakeMinister<CAIRecruitMinister>();
        TakePosted();
    }
    // Mercenary companies on offer to VEL, read as a save lists them.
    static void Offer(const std::string& offers) {
        Read(offers, [](CReader& r) { Country("VEL").Read(r); });
    }
    int64_t Draws() const { return m_game.GetAIRandomDraws(); }

    CAIRecruitMinister* m_minister = nullptr;
};

// --- leaders -------------------------------------------------------------------------------------

// A general for every 40 regiments in peace (10 at war), and one at least;
// a wanted general blocks the admiral; a leader costs 5 here (5.5 with one
// of its kind) and must cost less than the money.
struct SLeaderCase {
    const char* name;
    int32_t regiments;
    bool atWar;
    int32_t generals;
    float money;
    const char* expected;  // the posted order, "" for none
};

class RecruitLeaderTest : public AIRecruitMinisterTest, public ::testing::WithParamInterface<SLeaderCase> {};

TEST_P(RecruitLeaderTest, GeneralsBeforeAdmirals) {
    const SLeaderCase& c = GetParam();
    Disband("VEL");
    Regiments("VEL", B, kFoot, c.regiments);
    Regiments("VEL", S, kBig, 1);
    Leaders("VEL", 0, c.generals);
    if (c.atWar) SetAtWar(Tag("VEL"), Tag("ORM"), true);
    Strategy().SetArmy(c.regiments / 2);
    Recount();
    ASSERT_FALSE(Strategy().ShouldArmyWait());
    ASSERT_FALSE(Strategy().ShouldNavyWait());
    m_king->SetSpendable(c.money);
    m_minister->HireLeaders();
    const Posted posted = TakePosted();
    if (*c.expected) {
        EXPECT_EQ(posted, Posted{c.expected});
        EXPECT_LT(m_king->GetSpendable(), c.money);
    } else {
        EXPECT_TRUE(posted.empty());
        EXPECT_EQ(m_king->GetSpendable(), c.money);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RecruitLeaderTest,
    ::testing::Values(SLeaderCase{"PeaceThirtyNineNoGeneral", 39, false, 0, 100.0f, "leader 0"},
                      SLeaderCase{"PeaceThirtyNineOneGeneral", 39, false, 1, 100.0f, "leader 1"},
                      SLeaderCase{"PeaceEightyOneGeneral", 80, false, 1, 100.0f, "leader 0"},
                      SLeaderCase{"PeaceEightyTwoGenerals", 80, false, 2, 100.0f, "leader 1"},
                      SLeaderCase{"WarThirtyNineThreeGenerals", 39, true, 3, 100.0f, "leader 1"},
                      SLeaderCase{"WarFortyThreeGenerals", 40, true, 3, 100.0f, "leader 0"},
                      // Exactly the cost is not enough.
                      SLeaderCase{"CostEqualsMoney", 39, false, 0, 5.0f, ""},
                      SLeaderCase{"CostJustBelowMoney", 39, false, 0, 5.01f, "leader 0"},
                      // The general (5.5) cannot be paid; the admiral (5.0)
                      // could, but a wanted general comes first.
                      SLeaderCase{"WantedGeneralBlocksAdmiral", 80, false, 1, 5.2f, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// --- ships and transports ----------------------------------------------------------------------

// Without regiments neither warships nor transports are built; with them a
// warship goes to the better port (E's 3 tax drops to a tenth beside ORM's
// land, so A) and a transport to the port of more tax (E).
TEST_F(AIRecruitMinisterTest, ShipsAndTransportsOnlyForAnArmy) {
    Strategy().SetNavy(2);
    m_king->SetSpendable(100.0f);
    for (const bool army : {false, true}) {
        Disband("VEL");
        if (army) Regiments("VEL", B, kFoot, 4);
        Recount();
        // Without regiments the strategy wants them first and holds the
        // fleet back as well; the minister's own test stands behind it.
        if (army) ExpectQuiet();
        m_minister->BuildShip();
        m_minister->BuildTransport();
        const Posted expected = army ? Posted{"unit rc_big_ship 1", "unit rc_transport 5"} : Posted{};
        EXPECT_EQ(TakePosted(), expected) << (army ? "army" : "no army");
    }
    EXPECT_FLOAT_EQ(m_king->GetSpendable(), 80.0f);
}

// The strategy's ship weights override the fleet's own mix: big ships while
// fewer than their weight, then light ships, then galleys; a fleet at its
// wanted size with its category at its weight gets nothing more. A weight
// for ships the country cannot build yet asks for nothing: the fleet's own
// mix stands.
TEST_F(AIRecruitMinisterTest, ShipWeightsOverride) {
    struct SCase {
        const char* name;
        int32_t big, light, galley;           // afloat
        int32_t bigWeight, lightWeight, galleyWeight;
        int32_t navy;                         // wanted
        const char* expected;
        bool lightBuildable = true;
    };
    const SCase cases[] = {
        // Light ships when there are more big ships than half the light.
        {"OneBig", 1, 0, 0, 0, 0, 0, 3, "unit rc_light_ship 1"},
        {"BigWeight", 1, 0, 0, 2, 0, 0, 3, "unit rc_big_ship 1"},
        {"GalleyWeight", 1, 2, 0, 1, 2, 1, 5, "unit rc_galley 1"},
        {"EnoughShips", 1, 1, 0, 0, 0, 0, 2, ""},
        {"EnoughShipsBelowWeight", 1, 1, 0, 2, 0, 0, 2, "unit rc_big_ship 1"},
        {"LightWeightNotYetBuildable", 1, 0, 0, 0, 2, 0, 3, "unit rc_big_ship 1", false},
        {"LightWeightBuildable", 1, 1, 0, 0, 2, 0, 3, "unit rc_light_ship 1"},
    };
    for (const SCase& c : cases) {
        Disband("VEL");
        Regiments("VEL", B, kFoot, 4);
        Regiments("VEL", S, kBig, c.big);
        Regiments("VEL", S, kLight, c.light);
        Regiments("VEL", S, kGalley, c.galley);
        CAIStrategy& strategy = Strategy();
        for (int32_t category = 3; category <= 5; ++category)
            strategy.AddUnitWeight(category, -strategy.GetUnitWeight(category));
        strategy.AddUnitWeight(3, c.bigWeight);
        strategy.AddUnitWeight(4, c.lightWeight);
        strategy.AddUnitWeight(5, c.galleyWeight);
        strategy.SetNavy(c.navy);
        Country("VEL").SetPreferredUnitType(4, c.lightBuildable ? m_types[kLight] : GetNullSubUnitDefinition());
        Recount();
        ASSERT_EQ(strategy.GetWantedShips(), c.navy) << c.name;
        ASSERT_FALSE(strategy.ShouldNavyWait()) << c.name;
        m_king->SetSpendable(100.0f);
        m_minister->BuildShip();
        const Posted expected = *c.expected ? Posted{c.expected} : Posted{};
        EXPECT_EQ(TakePosted(), expected) << c.name;
    }
}

// A technology group below 0.4 builds no fleet: every turn recruits. The
// same country in the western group builds a ship in its first think.
TEST_F(AIRecruitMinisterTest, SlowLearnersBuildNoShips) {
    Strategy().SetNavy(2);
    for (const char* group : {"slow", "western"}) {
        Country("VEL").SetTechnologyGroup(GetTechnologyDatabase().FindGroup(group), false);
        Recount();
        ExpectQuiet();
        auto& minister = MakeMinister<CAIRecruitMinister>();
        bool ships = false;
        for (int32_t think = 0; think < 6; ++think) {
            m_king->SetSpendable(1000.0f);
            minister.Think();
            for (const std::string& order : TakePosted()) ships |= order.find("ship") != std::string::npos ||
                                                                   order.find("transport") != std::string::npos;
        }
        EXPECT_EQ(minister.GetTurn(), 6) << group;
        EXPECT_EQ(ships, std::string(group) == "western") << group;
    }
}

// --- regiments -----------------------------------------------------------------------------------

// Five provinces give two passes: C (tax 4) first, then E (3) beats C at
// half (2). Without fire or shock no cavalry; each pass draws twice (the
// cavalry roll, the artillery roll) before it looks at the money. The
// weights decide the category, a later rule over an earlier one.
struct SRegimentCase {
    const char* name;
    int32_t footWeight, horseWeight, gunWeight;
    float money;
    Posted expected;
    int64_t draws;
};

class RecruitRegimentTest : public AIRecruitMinisterTest, public ::testing::WithParamInterface<SRegimentCase> {};

TEST_P(RecruitRegimentTest, PassesAndCategories) {
    const SRegimentCase& c = GetParam();
    CAIStrategy& strategy = Strategy();
    strategy.SetArmy(10);
    strategy.AddUnitWeight(0, c.footWeight);
    strategy.AddUnitWeight(1, c.horseWeight);
    strategy.AddUnitWeight(2, c.gunWeight);
    Recount();
    ASSERT_EQ(strategy.GetWantedRegiments(), 10);
    ASSERT_FALSE(strategy.ShouldArmyWait());
    m_king->SetSpendable(c.money);
    const int64_t before = Draws();
    m_minister->RecruitRegiments();
    EXPECT_EQ(TakePosted(), c.expected);
    EXPECT_EQ(Draws() - before, c.draws);
    EXPECT_FLOAT_EQ(m_king->GetSpendable(), c.money - 10.0f * static_cast<float>(c.expected.size()));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RecruitRegimentTest,
    ::testing::Values(
        SRegimentCase{"Infantry", 0, 0, 0, 100.0f, {"unit rc_infantry 3", "unit rc_infantry 5"}, 4},
        SRegimentCase{"ArtilleryWeight", 0, 0, 5, 100.0f, {"unit rc_artillery 3", "unit rc_artillery 5"}, 4},
        SRegimentCase{"CavalryOverArtillery", 0, 5, 5, 100.0f, {"unit rc_cavalry 3", "unit rc_cavalry 5"}, 4},
        SRegimentCase{"InfantryOverAll", 10, 5, 5, 100.0f, {"unit rc_infantry 3", "unit rc_infantry 5"}, 4},
        // A unit may cost all the money; then the next finds too little.
        SRegimentCase{"CostEqualsMoney", 0, 0, 0, 10.0f, {"unit rc_infantry 3"}, 4},
        SRegimentCase{"TooPoor", 0, 0, 0, 9.9f, {}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// In peace a country without men recruits nothing and draws nothing; at
// war it hires one mercenary company a call (of two passes): the first
// affordable one of the category, else the last affordable one, paying the
// regular price of the company's category (artillery costs 20 here).
TEST_F(AIRecruitMinisterTest, MercenariesAtWar) {
    struct SCase {
        const char* name;
        bool atWar;
        const char* offers;
        float money;
        const char* expected;
        float paid;
    };
    const SCase cases[] = {
        {"PeaceNoMen", false, "mercenary = { home = 6 type = \"rc_infantry\" }", 100.0f, "", 0.0f},
        {"FirstOfTheCategory", true,
         "mercenary = { home = 6 type = \"rc_cavalry\" } mercenary = { home = 7 type = \"rc_infantry\" } "
         "mercenary = { home = 8 type = \"rc_infantry\" }",
         100.0f, "unit rc_infantry 3 merc 7", 10.0f},
        {"LastAffordable", true,
         "mercenary = { home = 6 type = \"rc_cavalry\" } mercenary = { home = 7 type = \"rc_artillery\" }", 100.0f,
         "unit rc_artillery 3 merc 7", 20.0f},
        {"LastAffordableWithinMoney", true,
         "mercenary = { home = 6 type = \"rc_cavalry\" } mercenary = { home = 7 type = \"rc_artillery\" }", 15.0f,
         "unit rc_cavalry 3 merc 6", 10.0f},
        {"NoOffers", true, "", 100.0f, "", 0.0f},
    };
    CCountry& vel = Country("VEL");
    vel.GetTotalModifier().SetValue(MODIFIER_INFANTRY_COST + 2, CFixedPoint(1000));
    for (const SCase& c : cases) {
        while (!vel.GetMercenaryOffers().empty())
            vel.TakeMercenaryOffer(vel.GetMercenaryOffers().front()->GetUnitType(),
                                   vel.GetMercenaryOffers().front()->GetHome()->GetId());
        Offer(c.offers);
        SetAtWar(Tag("VEL"), Tag("ORM"), c.atWar);
        vel.SetManpower(CFixedPoint(0));
        CAIStrategy& strategy = Strategy();
        strategy.AddUnitWeight(0, 100 - strategy.GetUnitWeight(0));
        strategy.SetArmy(10);
        Recount();
        ASSERT_EQ(vel.GetUnitCost(2, true).GetRaw(), 20000) << c.name;
        ASSERT_FALSE(strategy.ShouldArmyWait()) << c.name;
        m_king->SetSpendable(c.money);
        const int64_t before = Draws();
        m_minister->RecruitRegiments();
        const Posted expected = *c.expected ? Posted{c.expected} : Posted{};
        EXPECT_EQ(TakePosted(), expected) << c.name;
        EXPECT_FLOAT_EQ(m_king->GetSpendable(), c.money - c.paid) << c.name;
        if (!c.atWar) {
            EXPECT_EQ(Draws(), before) << c.name;
        }
    }
}

// The think's own draw sets the next think 1 to 3 days ahead.
TEST_F(AIRecruitMinisterTest, ThinksEveryOneToThreeDays) {
    Strategy().SetInitialized(false);
    for (int32_t i = 0; i < 20; ++i) {
        const int64_t before = Draws();
        m_king->SetSpendable(0.0f);
        m_minister->Think();
        EXPECT_EQ(Draws() - before, 1);
        EXPECT_GE(m_minister->GetThinkCountdown(), 1);
        EXPECT_LE(m_minister->GetThinkCountdown(), 3);
    }
    // A strategy not set up yet: the turn stands still.
    EXPECT_EQ(m_minister->GetTurn(), 0);
}

}  // namespace
