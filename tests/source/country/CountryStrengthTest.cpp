// Land and naval strength, war resolve, naval superiority, attacks on an
// owner area from the sea, and the difficulty rating.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "country/CountryAccess.h"
#include "country/CountryEconomy.h"
#include "country/CountryProvinces.h"
#include "military/War.h"
#include "rules/ModifierDefinitions.h"
#include "rules/UnitType.h"
#include "source/country/CountryRulesWorld.h"
#include "source/country/CountryTestSupport.h"

namespace {

// VEL holds B (2), ORM its neighbour C (3), TAM G (7) far off; nobody has a
// port. Regiments and ships are made on demand.
class CountryStrengthTest : public CCountryRulesWorld {
protected:
    // The order matters: both ship types are made first, then owners, capitals and rulers are set,
    // and Recount runs last so that the totals see them all.
    void SetUp() override {
        CCountryRulesWorld::SetUp();
        m_dir.WriteFile("common/units/carrack.txt", "type = big_ship\r\n");
        m_dir.WriteFile("common/units/cog.txt", "type = transport\r\n");
        m_carrack = CreateSubUnitDefinition("carrack");
        m_cog = CreateSubUnitDefinition("cog");
        Own("VEL", {2});
        Own("ORM", {3});
        Own("TAM", {7});
        Country("VEL").SetCapitalId(2);
        Country("ORM").SetCapitalId(3);
        Country("TAM").SetCapitalId(7);
        for (const char* tag : {"VEL", "ORM", "TAM"}) InstallPlainRuler(Country(tag));
        Recount();
    }
    void TearDown() override {
        // Wars are dropped while the world and its countries still stand, before the base class
        // takes them down.
        ClearWarsAndAccess();
        CCountryRulesWorld::TearDown();
    }

    // The length of the flag list sets the number of regiments; every flag is false. A second call
    // for the same country adds to its strength and replaces nothing.
    static void Regiments(const char* tag, int32_t count, int32_t province) {
        AddUnit<CArmy, CRegiment>(tag, province, std::vector<bool>(static_cast<size_t>(count), false));
    }
    // Every fleet goes to province 9, wherever its country lies; the type decides whether its
    // ships are transports.
    void Ships(const char* tag, int32_t count, const CSubUnitDefinition* type) {
        AddUnit<CNavy, CShip>(tag, 9, std::vector<bool>(static_cast<size_t>(count), false), type);
    }
    // A war of the sides as listed, first of each leading.
    static void War(std::vector<const char*> attackers, std::vector<const char*> defenders) {
        // The game takes ownership of the war; the raw pointer serves only to add the sides.
        CWar* war = AddGameWar(std::make_unique<CWar>());
        for (const char* tag : attackers) war->AddAttacker(Tag(tag));
        for (const char* tag : defenders) war->AddDefender(Tag(tag));
    }

    const CSubUnitDefinition* m_carrack = nullptr;
    const CSubUnitDefinition* m_cog = nullptr;
};

// Strengths are fixed-point values in thousandths: 12 + 3 regiments over two armies read 15000. A
// transport weighs as much as a big ship here, so 4 + 1 ships read 5000.
TEST_F(CountryStrengthTest, StrengthCountsRegimentsAndShips) {
    Regiments("VEL", 12, 2);
    Regiments("VEL", 3, 2);
    Ships("VEL", 4, m_carrack);
    Ships("VEL", 1, m_cog);
    EXPECT_EQ(Country("VEL").GetLandStrength().GetRaw(), 15000);
    EXPECT_EQ(Country("VEL").GetNavalStrength().GetRaw(), 5000);
    EXPECT_EQ(Country("ORM").GetLandStrength().GetRaw(), 0);
}

// One arrangement of VEL against ORM. The revolt risk is in thousandths, the expected resolve in
// whole points with 100 as its ceiling; rebelHeld lists provinces of VEL that REB controls.
struct SResolveCase {
    const char* name;
    int32_t ownRegiments;
    int32_t enemyRegiments;
    std::vector<int32_t> rebelHeld;
    bool capitalOccupied;
    int32_t revoltRisk;
    int32_t resolve;
};

TEST_F(CountryStrengthTest, WarResolveWeighsTheSidesAndTheRealmsUnrest) {
    const SResolveCase cases[] = {
        {"no_wars_no_armies", 0, 0, {}, false, 0, 100},
        {"occupied_capital", 0, 0, {}, true, 0, 75},
        // (30 + 10) / (10 + 10): 2.000, softened to 1.500: 150, kept to 100.
        {"twice_the_enemy", 30, 10, {}, false, 0, 100},
        // 150 less 100 x 2 rebel-held (D, E) / 2 controlled (B, F).
        {"twice_the_enemy_half_in_rebel_hands", 30, 10, {4, 5}, false, 0, 50},
        // (0 + 10) / (20 + 10) = 0.333, raised to 0.340: 34.
        {"outmatched", 0, 20, {}, false, 0, 34},
        // Revolt risk 2.000 x 6 = 12.
        {"revolt_risk", 0, 0, {}, false, 2000, 88},
    };
    for (const SResolveCase& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one fixture, so provinces, countries and wars are cleared each time;
        // otherwise armies and occupations of the case before would change the sums.
        ResetProvinces();
        for (const char* tag : {"VEL", "ORM"}) {
            Country(tag).Reset();
            InstallPlainRuler(Country(tag));
        }
        ClearWarsAndAccess();
        Own("VEL", {2, 4, 5, 6});
        Own("ORM", {3});
        Country("VEL").SetCapitalId(2);
        Country("ORM").SetCapitalId(3);
        // Only the controller changes and VEL stays the owner. Losing control of the capital costs
        // 25 points, 100 to 75.
        if (c.capitalOccupied) P(2).SetController(Tag("ORM"), CKT7Date("1450.1.1"), false);
        for (int32_t id : c.rebelHeld) P(id).SetController(Tag("REB"), CKT7Date("1450.1.1"), false);
        Regiments("VEL", c.ownRegiments, 2);
        Regiments("ORM", c.enemyRegiments, 3);
        // Cases without armies stay at peace, so their result shows the occupation or unrest
        // alone.
        if (c.ownRegiments + c.enemyRegiments > 0) War({"ORM"}, {"VEL"});
        Recount();
        // Written after Recount so that nothing worked out there can replace it. It is set in
        // every case, 0 included, which keeps unrest out of the other results.
        Country("VEL").GetTotalModifier().SetValue(MODIFIER_GLOBAL_REVOLT_RISK, CFixedPoint(c.revoltRisk));
        EXPECT_EQ(Country("VEL").GetWarResolve(), c.resolve);
    }
}

TEST_F(CountryStrengthTest, AnEnemyMetInTwoWarsCountsTwiceAnAllyOnce) {
    // TAM brings a fifth of 50 regiments once; ORM, next door, 20 twice:
    // (10 + 10) / (40 + 10) = 0.400.
    Regiments("TAM", 50, 7);
    Regiments("ORM", 20, 3);
    War({"VEL", "TAM"}, {"ORM"});
    // The sides are swapped, yet TAM is still an ally and ORM an enemy. Counting TAM twice would
    // give (20 + 10) / (40 + 10), a resolve of 60; counting ORM once would give 20 / 30, or 66.
    War({"ORM"}, {"VEL", "TAM"});
    Recount();
    EXPECT_EQ(Country("VEL").GetWarResolve(), 40);
}

TEST_F(CountryStrengthTest, ACountryThatControlsNoProvinceHasNoResolve) {
    EXPECT_EQ(Country("KAL").GetWarResolve(), 0);
    // B is VEL's one province. VEL still owns it, but resolve asks for control, so the result is 0
    // and not the lower bound of 34 seen for an outmatched country.
    P(2).SetController(Tag("ORM"), CKT7Date("1450.1.1"), false);
    Recount();
    EXPECT_EQ(Country("VEL").GetWarResolve(), 0);
}

TEST_F(CountryStrengthTest, NavalSuperiorityHoldsAgainstTwoShipsEvenWithoutANavy) {
    struct SCase {
        const char* name;
        int32_t own;
        int32_t enemy;
        int32_t enemyTransports;
        bool superior;
    };
    // Up to two enemy warships are no threat even to a country without ships. Beyond that VEL
    // needs a margin: 3 against 4 is a share of 0.75 and holds, 9 against 10 is 0.9 and does not.
    const SCase cases[] = {
        {"two_enemy_ships", 0, 2, 0, true},
        {"transports_do_not_count", 0, 2, 5, true},
        {"three_enemy_ships_no_navy", 0, 3, 0, false},
        {"outnumbering_them", 4, 3, 0, true},
        {"nine_tenths_is_too_few", 10, 9, 0, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        ClearWarsAndAccess();
        // Deleting a unit takes it off the country's list, so the loop takes the front one until
        // none is left; walking the list while deleting would break the iteration.
        for (const char* tag : {"VEL", "ORM"})
            while (!Country(tag).GetUnits().empty()) DeleteUnit(*Country(tag).GetUnits().front());
        if (c.own) Ships("VEL", c.own, m_carrack);
        if (c.enemy) Ships("ORM", c.enemy, m_carrack);
        if (c.enemyTransports) Ships("ORM", c.enemyTransports, m_cog);
        SetAtWar(Tag("ORM"), Tag("VEL"), true);
        EXPECT_EQ(Country("VEL").HasNavalSuperiority(), c.superior);
    }
}

TEST_F(CountryStrengthTest, AnAreaWithoutAnOwnedPortCannotBeAttackedFromTheSea) {
    // A null area gives false, and so does C's area, which has no port, whatever number of
    // regiments is offered.
    EXPECT_FALSE(Country("VEL").CanAttackOwnerArea(nullptr, -1));
    EXPECT_FALSE(Country("VEL").CanAttackOwnerArea(P(3).GetOwnerArea(), 10));
}

// Numbers for one landing by VEL: ownThere are its regiments already in A, and regiments is the
// force offered, where -1 stands for all its armies.
struct SLandingCase {
    const char* name;
    int32_t defenders;
    int32_t ownThere;
    int32_t transports;
    int32_t regiments;
    bool possible;
};

TEST_F(CountryStrengthTest, AnAreaIsAttackedFromTheSeaWhenTheLandingOutweighsItsDefence) {
    // KAL holds A (1), the one port; VEL lands from the sea from D (4),
    // which is no neighbour of A's area.
    const SLandingCase cases[] = {
        {"enough_transports", 3, 0, 3, 10, true},
        {"too_few_transports", 3, 0, 2, 10, false},
        // 8 of 10 reaches three quarters.
        {"defence_too_strong", 8, 0, 10, 10, false},
        {"nothing_to_send", 0, 0, 0, 0, false},
        // Every regiment of VEL's armies outside the area: 12 at home.
        {"all_armies", 6, 0, 6, -1, true},
        // Regiments already ashore count for the landing and need no ship.
        {"partly_ashore", 6, 4, 2, -1, true},
    };
    for (const SLandingCase& c : cases) {
        SCOPED_TRACE(c.name);
        ResetProvinces();
        for (const char* tag : {"VEL", "KAL"}) Country(tag).Reset();
        Own("VEL", {4});
        Own("KAL", {1});
        Country("VEL").SetCapitalId(4);
        Country("KAL").SetCapitalId(1);
        Regiments("VEL", 12, 4);
        if (c.defenders) Regiments("KAL", c.defenders, 1);
        if (c.ownThere) Regiments("VEL", c.ownThere, 1);
        if (c.transports) Ships("VEL", c.transports, m_cog);
        Recount();
        // The area is looked up again after each Recount. A null one must stop the test, since it
        // would give false and let the cases expecting false pass for the wrong reason.
        ASSERT_NE(P(1).GetOwnerArea(), nullptr);
        EXPECT_EQ(Country("VEL").CanAttackOwnerArea(P(1).GetOwnerArea(), c.regiments), c.possible);
        // The owner of the area needs neither ships nor regiments to reach it, so 0 is enough in
        // every case.
        EXPECT_TRUE(Country("KAL").CanAttackOwnerArea(P(1).GetOwnerArea(), 0));
    }
}

TEST_F(CountryStrengthTest, TheDifficultyFollowsTheCountriesScoringBetter) {
    struct SCase {
        int32_t ahead;
        int32_t rating;
    };
    // The pairs sit on both sides of each step: 4 and 5, 9 and 10, 19 and 20, 49 and 50, 69 and
    // 70.
    const SCase cases[] = {{0, 1}, {4, 1}, {5, 2}, {9, 2}, {10, 3}, {19, 3}, {20, 4}, {49, 4}, {50, 5}, {69, 5}, {70, 6}};
    for (const SCase& c : cases) EXPECT_EQ(GetDifficultyForCountriesAhead(c.ahead), c.rating) << c.ahead;
}

// Five countries of ten provinces each and three small ones: the small score
// below the large in the diplomatic rating only.
class CountryDifficultyTest : public CCountryFixture {};

// SMA has the five large countries ahead of it, just enough for rating 2. AAA has no better score
// above it and stays at 1.
TEST_F(CountryDifficultyTest, OnlyCountriesWithLandAndABetterScoreCount) {
    const char* tags[] = {"AAA", "BBB", "CCC", "DDD", "EEE", "SMA", "SMB", "LND"};
    std::string list;
    for (const char* tag : tags) list += std::string(tag) + " = { graphical_culture = latingfx }\n";
    LoadCountries(list);
    int32_t id = 1;
    for (const char* tag : {"AAA", "BBB", "CCC", "DDD", "EEE"})
        for (int32_t i = 0; i < 10; ++i) GetCountryProvinces(Country(tag).GetTag()).AddOwned(id++);
    // The running id keeps provinces from being shared: the large countries own 1 to 50, SMA 51
    // and SMB 52. LND gets none.
    for (const char* tag : {"SMA", "SMB"}) GetCountryProvinces(Country(tag).GetTag()).AddOwned(id++);
    EXPECT_EQ(Country("SMA").GetDifficultyRating(), 2);
    EXPECT_EQ(Country("AAA").GetDifficultyRating(), 1);
    // Landless: rated among the others all the same.
    EXPECT_EQ(Country("LND").GetDifficultyRating(), 2);
    // The ownership lists are kept outside the countries and must be emptied for later tests. A
    // failed EXPECT does not return, so this line is still reached.
    ClearCountryProvinces();
}

}  // namespace
