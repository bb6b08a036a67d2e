// The player's fog of war on the strip world (land A..H, ids 1..8, over the
// sea S, id 9), Velmar played: which provinces each rule shows, the units'
// neighbourhoods, the discovery switch, the fog switch and the refreshes a
// pass queues.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "country/Country.h"
#include "country/GameRelations.h"
#include "country/Relation.h"
#include "ingame/FogOfWar.h"
#include "map/ConstructionKinds.h"
#include "map/MapScreen.h"
#include "military/Regiment.h"
#include "military/Unit.h"
#include "source/commands/CommandWorld.h"

namespace {

// The helpers are public because the case table's lambdas, which are not members, call them.
class FogOfWarTest : public CCommandWorld {
protected:
    // The map is given the screen so that the refreshes a pass causes land in a queue the tests
    // can read. Province 1 is the least Velmar holds in each test.
    void SetUp() override {
        CCommandWorld::SetUp();
        m_game.SetCountryController(Tag("VEL"), CONTROLLER_LOCAL_HUMAN);
        GetMap()->SetIdler(&m_screen);
        Own("VEL", {1});
    }
    void TearDown() override {
        // Units leave the map while countries and provinces still stand. The tags are those the
        // tests give armies to; a test that arms another country has to add its tag here.
        for (const char* tag : {"VEL", "ORM", "TAM"})
            for (const auto& unit : Country(tag).GetUnits()) unit->SetLocation(nullptr);
        GetMap()->SetIdler(nullptr);
        CCommandWorld::TearDown();
    }

public:
    // The ids 1 .. 9 the fog leaves seen.
    static std::vector<int32_t> Seen() {
        // The flag means hidden, so the ids without it are collected, in ascending order; expected
        // lists must be written in that order too.
        std::vector<int32_t> seen;
        for (int32_t id = 1; id <= 9; ++id)
            if (!P(id).HasFogOfWarFlag()) seen.push_back(id);
        return seen;
    }
    // Changes to the world do not show in the flags by themselves, so a test runs a pass after
    // arranging and before looking.
    static void Pass() { UpdatePlayerFogOfWar(Tag("VEL")); }
    // The order of the tags matters for a vassalage: the first is the overlord, the second the
    // vassal.
    static void Relate(std::unique_ptr<CRelation> relation, const char* first, const char* second) {
        relation->Init(Tag(first), Tag(second), CKT7Date("1440.1.1"));
        AddGameRelation(std::move(relation));
    }
    // Sets only the mark in the other country's status towards Velmar; no war is created.
    static void Comrades(const char* tag, bool comrades) {
        Country(tag).GetDiplomacyStatus(Tag("VEL").GetIndex())->SetComradeInArms(comrades);
    }
    // The number goes into both the army's and the regiment's id, so each army in a test needs its
    // own.
    static void ArmyIn(const char* tag, int32_t province, int32_t number) {
        auto army = std::make_unique<CArmy>();
        army->SetOwner(Tag(tag));
        army->SetId(CId(43, number));
        auto regiment = std::make_unique<CRegiment>();
        regiment->SetId(CId(42, number));
        army->AddSubUnit(std::move(regiment));
        // The reference is taken before ownership moves to the country, because the pointer is
        // empty afterwards and the location is set last.
        CUnit& unit = *army;
        Country(tag).AddUnit(std::move(army));
        unit.SetLocation(&P(province));
    }
    void ColonyIn(const char* tag, int32_t province) {
        auto colony = std::make_unique<CColonyConstruction>();
        colony->SetBuiltType(&P(1));
        colony->SetNoFigure(true);
        colony->SetCountry(Tag(tag));
        colony->SetDates(m_game.GetCurrentDate(), CKT7Date("1451.6.1"));
        P(province).AddConstruction(std::move(colony));
    }
};

// The name also becomes part of the test's name, so it must be unique and made of letters and
// digits only.
struct SFogCase {
    const char* name;
    std::function<void(FogOfWarTest&)> arrange;
    std::vector<int32_t> seen;
};

class FogOfWarRuleTest : public FogOfWarTest, public ::testing::WithParamInterface<SFogCase> {};

const CKT7Date kDate("1450.6.1");

// Velmar owns A (1) in every case: A, its neighbour B and the sea are seen.
const SFogCase kFogCases[] = {
    {"OnlyTheOwnProvinceAndItsNeighbours", [](FogOfWarTest&) {}, {1, 2, 9}},
    {"AnOwnProvinceOccupiedByAnEnemy",
     [](FogOfWarTest&) {
         // Occupation does not take away the owner's sight: 4 still shows itself and its
         // neighbours 3 and 5.
         FogOfWarTest::Own("VEL", {4});
         FogOfWarTest::P(4).SetController(FogOfWarTest::Tag("ORM"), kDate, false);
     },
     {1, 2, 3, 4, 5, 9}},
    {"AProvinceControlledButNotOwned",
     [](FogOfWarTest&) {
         // Control alone is enough, and it shows the neighbours 5 and 7 as well.
         FogOfWarTest::Own("ORM", {6});
         FogOfWarTest::P(6).SetController(FogOfWarTest::Tag("VEL"), kDate, false);
     },
     {1, 2, 5, 6, 7, 9}},
    {"AnOwnerFightingOnTheSameSide",
     [](FogOfWarTest&) {
         // A comrade's land shows only itself: 5 is seen, while 4 and 6 stay hidden, unlike the
         // neighbours of Velmar's own land.
         FogOfWarTest::Own("ORM", {5});
         FogOfWarTest::Comrades("ORM", true);
     },
     {1, 2, 5, 9}},
    {"AControllerFightingOnTheSameSide",
     [](FogOfWarTest&) {
         // Here the owner is a stranger, so the controller's mark alone must open the province.
         FogOfWarTest::Own("TAM", {5});
         FogOfWarTest::P(5).SetController(FogOfWarTest::Tag("ORM"), kDate, false);
         FogOfWarTest::Comrades("ORM", true);
     },
     {1, 2, 5, 9}},
    {"AnAlliedOwner",
     [](FogOfWarTest&) {
         FogOfWarTest::Own("ORM", {5});
         FogOfWarTest::Relate(std::make_unique<CAlliance>(), "VEL", "ORM");
     },
     {1, 2, 5, 9}},
    {"AnOwnerInUnion",
     [](FogOfWarTest&) {
         FogOfWarTest::Own("ORM", {5});
         FogOfWarTest::Relate(std::make_unique<CUnion>(), "VEL", "ORM");
     },
     {1, 2, 5, 9}},
    {"AVassalOwner",
     [](FogOfWarTest&) {
         FogOfWarTest::Own("ORM", {5});
         FogOfWarTest::Relate(std::make_unique<CVassal>(), "VEL", "ORM");
     },
     {1, 2, 5, 9}},
    {"TheOverlordOfThePlayerIsNotShown",
     [](FogOfWarTest&) {
         // The same relation as the case before with the tags swapped: a vassal does not see its
         // overlord's land.
         FogOfWarTest::Own("ORM", {5});
         FogOfWarTest::Relate(std::make_unique<CVassal>(), "ORM", "VEL");
     },
     {1, 2, 9}},
    {"AnOwnerWhoLiftedTheFogUntilALaterDay",
     [](FogOfWarTest&) {
         FogOfWarTest::Own("ORM", {5});
         FogOfWarTest::Country("ORM").RemoveFogOfWar(FogOfWarTest::Tag("VEL"), 3);
     },
     {1, 2, 5, 9}},
    {"ALiftedFogLapsesOnItsDay",
     [](FogOfWarTest&) {
         // A term of 0 has already run out at a pass on the same day, where the 3 above still
         // holds.
         FogOfWarTest::Own("ORM", {5});
         FogOfWarTest::Country("ORM").RemoveFogOfWar(FogOfWarTest::Tag("VEL"), 0);
     },
     {1, 2, 9}},
    {"TheFogLiftedForAnotherCountry",
     [](FogOfWarTest&) {
         FogOfWarTest::Own("ORM", {5});
         FogOfWarTest::Country("ORM").RemoveFogOfWar(FogOfWarTest::Tag("TAM"), 3);
     },
     {1, 2, 9}},
    {"ThePlayersColonyUnderWay", [](FogOfWarTest& test) { test.ColonyIn("VEL", 6); }, {1, 2, 6, 9}},
    {"AnotherCountrysColony", [](FogOfWarTest& test) { test.ColonyIn("ORM", 6); }, {1, 2, 9}},
    {"AnOwnArmyShowsItsNeighbourhood", [](FogOfWarTest&) { FogOfWarTest::ArmyIn("VEL", 7, 801); },
     {1, 2, 6, 7, 8, 9}},
    {"AnAlliedArmyShowsItsNeighbourhood",
     [](FogOfWarTest&) {
         // The army shows 4 and 6 around it, which an ally's land alone does not. Comradeship, in
         // the next case, opens land but not the surroundings of an army.
         FogOfWarTest::Relate(std::make_unique<CAlliance>(), "VEL", "ORM");
         FogOfWarTest::ArmyIn("ORM", 5, 802);
     },
     {1, 2, 4, 5, 6, 9}},
    {"AWarAllysArmyShowsNothing",
     [](FogOfWarTest&) {
         FogOfWarTest::Comrades("ORM", true);
         FogOfWarTest::ArmyIn("ORM", 5, 803);
     },
     {1, 2, 9}},
    {"AStrangersArmyShowsNothing", [](FogOfWarTest&) { FogOfWarTest::ArmyIn("TAM", 5, 804); }, {1, 2, 9}},
};

INSTANTIATE_TEST_SUITE_P(Rules, FogOfWarRuleTest, ::testing::ValuesIn(kFogCases),
                         [](const ::testing::TestParamInfo<SFogCase>& info) { return std::string(info.param.name); });

}  // namespace

TEST_P(FogOfWarRuleTest, SeenProvinces) {
    GetParam().arrange(*this);
    Pass();
    EXPECT_EQ(Seen(), GetParam().seen);
}

TEST_F(FogOfWarTest, AWarAllysLandIsSeenOnlyWhileTheWarLasts) {
    Own("ORM", {5});
    Comrades("ORM", true);
    Pass();
    EXPECT_FALSE(P(5).HasFogOfWarFlag());
    Comrades("ORM", false);
    Pass();
    EXPECT_TRUE(P(5).HasFogOfWarFlag());
}

TEST_F(FogOfWarTest, ALandLeftByThePlayersArmyIsHiddenAgain) {
    ArmyIn("VEL", 7, 811);
    Pass();
    EXPECT_EQ(Seen(), (std::vector<int32_t>{1, 2, 6, 7, 8, 9}));
    // At 3 the army shows 2, 3 and 4, so 6, 7 and 8 must get their flags back; a pass hides as
    // well as shows.
    Country("VEL").GetUnits().front()->SetLocation(&P(3));
    Pass();
    EXPECT_EQ(Seen(), (std::vector<int32_t>{1, 2, 3, 4, 9}));
}

TEST_F(FogOfWarTest, OnlyChangedFlagsQueueARefresh) {
    Pass();
    // The first pass brings the flags in line with the rules and may queue refreshes of its own;
    // clearing them lets the next checks count from nothing.
    m_screen.ClearMapUpdates();
    // Nothing moved: nothing is written, nothing queued.
    Pass();
    EXPECT_EQ(m_screen.GetMapUpdateFlags(), 0);
    EXPECT_TRUE(m_screen.GetMapUpdateQueue().empty());
    ArmyIn("VEL", 5, 812);
    Pass();
    EXPECT_EQ(m_screen.GetMapUpdateFlags(), MAP_UPDATE_FOG_OF_WAR);
    // The army at 5 also borders the sea, but 9 was already seen and so is not queued.
    EXPECT_EQ(m_screen.GetMapUpdateQueue(), (std::vector<int32_t>{4, 5, 6}));
}

TEST_F(FogOfWarTest, AnUndiscoveredProvinceKeepsItsFlag) {
    m_game.GetGamePlaySettings().SetDiscovery(true);
    for (int32_t id = 1; id <= 9; ++id)
        if (id != 3 && id != 8) P(id).Discover(Tag("VEL"), kDate, false, false);
    P(8).SetFogOfWar(true);
    // Velmar's army beside both: 8 stays hidden, 3 stays as it was (seen).
    ArmyIn("VEL", 7, 813);
    // Owning 2 would show its neighbour 3, and the army at 7 would show 8. Both are undiscovered,
    // so the pass must leave their flags alone, whichever way they stand.
    Own("VEL", {2});
    Pass();
    EXPECT_TRUE(P(8).HasFogOfWarFlag());
    EXPECT_FALSE(P(3).HasFogOfWarFlag());
    EXPECT_EQ(Seen(), (std::vector<int32_t>{1, 2, 3, 6, 7, 9}));
    // Unknown and far off: 3 keeps its seen flag too.
    Country("VEL").GetUnits().front()->SetLocation(&P(1));
    // Owner and controller both change, since either one would keep 2, and with it the neighbour
    // 3, in Velmar's sight.
    P(2).SetOwner(Tag("ORM"), kDate, false, false);
    P(2).SetController(Tag("ORM"), kDate, false);
    Pass();
    EXPECT_FALSE(P(3).HasFogOfWarFlag());
    // Once discovered the rules decide.
    P(3).Discover(Tag("VEL"), kDate, false, false);
    Pass();
    // Nothing of Velmar's borders 3 any more, so discovering it lets the pass hide it.
    EXPECT_TRUE(P(3).HasFogOfWarFlag());
    m_game.GetGamePlaySettings().SetDiscovery(false);
}

TEST_F(FogOfWarTest, TheFogSwitchOffClearsEveryFlag) {
    Pass();
    // Makes sure there is fog to clear; without it the final check could pass on flags that were
    // never set.
    ASSERT_TRUE(P(5).HasFogOfWarFlag());
    EXPECT_TRUE(P(5).IsUnderFogOfWar());
    m_view.fogOfWarOn = false;
    // The view with the fog switched off stands in for the game only during this pass, and the
    // game is put back before the flags are read.
    SetGameStateView(&m_view);
    Pass();
    SetGameStateView(&m_game);
    EXPECT_EQ(Seen(), (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
}
