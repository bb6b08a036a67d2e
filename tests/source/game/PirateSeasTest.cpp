// Pirates: the fleet raised off a coast, privateers, the sea zone chosen
// for new pirates with its list of recent zones, and the idle fleets the
// authority sends on as move orders.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "commands/MoveOrder.h"
#include "data/Random.h"
#include "map/Pirates.h"
#include "map/RebelManager.h"
#include "military/Leader.h"
#include "military/Regiment.h"
#include "military/Unit.h"
#include "rules/UnitType.h"
#include "source/game/OpponentWorld.h"

namespace {

class PirateSeasTest : public COpponentWorld {
protected:
    void SetUp() override {
        COpponentWorld::SetUp();
        m_sloop = GetSubUnitDefinitionDatabase().Add(std::make_unique<CSubUnitDefinition>("sloop", 60));
        Read("type = light_ship\r\n", [this](CReader& r) { m_sloop->Read(r); });
        m_cog = GetSubUnitDefinitionDatabase().Add(std::make_unique<CSubUnitDefinition>("cog", 61));
        Read("type = light_ship\r\n", [this](CReader& r) { m_cog->Read(r); });
        Country("PIR").SetPreferredUnitType(4, m_sloop);
        GameRandomSeed = 9;
        GameRandomDrawCount = 0;
        ResetGameRandom();
        GetRebelManager().SetRebelIdCounter(20);
    }

    std::vector<const CCommand*> MoveOrders() const {
        std::vector<const CCommand*> out;
        for (const auto& command : m_session.GetPostedCommands())
            if (dynamic_cast<const CMoveOrderCommand*>(command.get())) out.push_back(command.get());
        return out;
    }

    CSubUnitDefinition* m_sloop = nullptr;
    CSubUnitDefinition* m_cog = nullptr;
};

TEST_F(PirateSeasTest, AFleetOfTheOwnersShipsSizedByTheirTax) {
    Own("VEL", {1, 2, 3});
    Country("VEL").SetPreferredUnitType(4, m_cog);
    for (int32_t id : {1, 2, 3}) P(id).SetBaseTax(CFixedPoint(12000), false);
    CNavy* fleet = SpawnPirates(P(9), CCountryTag());
    ASSERT_NE(fleet, nullptr);
    EXPECT_EQ(fleet->GetOwner(), Tag("PIR"));
    EXPECT_EQ(fleet->GetLocation(), &P(9));
    EXPECT_EQ(fleet->GetId().GetType(), CRebelManager::kRebelIdType);
    EXPECT_EQ(fleet->GetId().GetNumber(), 20);
    EXPECT_FALSE(fleet->GetSponsor().IsValid());
    // Base tax 36 in all: three ships of the first owner's preferred type.
    ASSERT_EQ(fleet->GetShipCount(), 3);
    for (const CSubUnit* ship : fleet->GetSubUnits()) {
        EXPECT_EQ(ship->GetType(), m_cog);
        EXPECT_EQ(ship->GetHome(), &P(9));
    }
    EXPECT_EQ(Country("PIR").GetUnits().size(), 1u);
}

// The strip's sea of lake water, an inland sea's terrain; the coast's land
// stays plains.
class InlandPirateSeasTest : public PirateSeasTest {
protected:
    SMicroMap Map() const override {
        SMicroMap m = StripMap();
        m.terrainDefinitions += "lakewater = { color = { 3 } movement_cost = 1.0 is_water = yes inland_sea = yes }\r\n";
        m.terrainRows[2] = "33333333333333333";
        return m;
    }
};

// On an inland sea the fleet is of the owners' galleys, sized as on the open
// sea; their light ships are passed over.
TEST_F(InlandPirateSeasTest, AFleetOnAnInlandSeaIsOfTheOwnersGalleys) {
    CSubUnitDefinition* galley = GetSubUnitDefinitionDatabase().Add(std::make_unique<CSubUnitDefinition>("oars", 62));
    Read("type = galley\r\n", [galley](CReader& r) { galley->Read(r); });
    Own("VEL", {1, 2, 3});
    Country("VEL").SetPreferredUnitType(4, m_cog);
    Country("VEL").SetPreferredUnitType(UNIT_GALLEY, galley);
    for (int32_t id : {1, 2, 3}) P(id).SetBaseTax(CFixedPoint(12000), false);
    CNavy* fleet = SpawnPirates(P(9), CCountryTag());
    ASSERT_NE(fleet, nullptr);
    ASSERT_EQ(fleet->GetShipCount(), 3);
    for (const CSubUnit* ship : fleet->GetSubUnits()) EXPECT_EQ(ship->GetType(), galley);
}

TEST_F(PirateSeasTest, APoorCoastGetsOneShipOfThePiratesOwnType) {
    Own("VEL", {4});
    CNavy* fleet = SpawnPirates(P(9), CCountryTag());
    ASSERT_NE(fleet, nullptr);
    ASSERT_EQ(fleet->GetShipCount(), 1);
    EXPECT_EQ((*fleet->GetSubUnits().begin())->GetType(), m_sloop);
}

TEST_F(PirateSeasTest, NobodysCoastRaisesNothing) {
    EXPECT_EQ(SpawnPirates(P(9), CCountryTag()), nullptr);
    EXPECT_TRUE(Country("PIR").GetUnits().empty());
    EXPECT_EQ(GetRebelManager().GetRebelIdCounter(), 20);
}

// About a quarter of the fleets sail under a leader: an admiral of the
// pirates, listed by them, commanding that fleet, active from today.
TEST_F(PirateSeasTest, SomeFleetsSailUnderAnAdmiral) {
    Own("VEL", {4});
    int32_t led = 0;
    for (int32_t n = 0; n < 80; ++n) {
        CNavy* fleet = SpawnPirates(P(9), CCountryTag());
        ASSERT_NE(fleet, nullptr);
        const CLeader* leader = fleet->GetLeader();
        if (!leader || !leader->IsRealLeader()) continue;
        ++led;
        EXPECT_EQ(leader->GetType(), CLeader::ADMIRAL);
        EXPECT_EQ(leader->GetUnit(), fleet);
        EXPECT_EQ(leader->GetSiege(), 0);
        EXPECT_EQ(leader->GetActivationDate(), m_game.GetCurrentDate());
    }
    EXPECT_EQ(Country("PIR").GetLeaders().size(), static_cast<size_t>(led));
    EXPECT_GT(led, 8);
    EXPECT_LT(led, 32);
}

TEST_F(PirateSeasTest, APrivateerBearsItsSponsor) {
    Own("VEL", {4});
    CNavy* fleet = SpawnPirates(P(9), Tag("ORM"));
    ASSERT_NE(fleet, nullptr);
    EXPECT_EQ(fleet->GetSponsor(), Tag("ORM"));
    EXPECT_NE(fleet->GetName().find("PRIVATEER_NAME"), std::string::npos);
}

struct SPrivateerCase {
    const char* name;
    const char* neighbourOwner;
    bool moves;
};

class PrivateerStays : public PirateSeasTest, public ::testing::WithParamInterface<SPrivateerCase> {};

// A privateer in a coastal land province (its sponsor's port A) stays
// while a country other than its sponsor borders it; among its sponsor's
// land (or nobody's) it sails on, out to sea: never into its sponsor's land,
// nor into land it may not enter.
TEST_P(PrivateerStays, OnlyNextToAForeignCountry) {
    const SPrivateerCase& c = GetParam();
    Own("VEL", {1});
    if (*c.neighbourOwner) Own(c.neighbourOwner, {2});
    CNavy* fleet = SpawnPirates(P(9), Tag("VEL"));
    ASSERT_NE(fleet, nullptr);
    fleet->SetLocation(&P(1));
    m_session.ClearPostedCommands();
    m_game.UpdatePirates();
    const std::vector<const CCommand*> moves = MoveOrders();
    ASSERT_EQ(moves.size(), c.moves ? 1u : 0u);
    if (!c.moves) return;
    const auto* move = static_cast<const CMoveOrderCommand*>(moves[0]);
    EXPECT_EQ(move->GetUnitId(), fleet->GetId());
    EXPECT_EQ(move->GetProvince(), 9);
    EXPECT_EQ(move->GetLocation(), 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, PrivateerStays,
                         ::testing::Values(SPrivateerCase{"ForeignNeighbour", "ORM", false},
                                           SPrivateerCase{"SponsorsNeighbour", "VEL", true},
                                           SPrivateerCase{"NobodysNeighbour", "", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A plain pirate fleet at sea sails for a coast; a client sends nothing.
// The strip with the open sea T (10) below its sea: the only neighbour a
// fleet at sea may sail to.
class SailingPirateSeasTest : public PirateSeasTest {
protected:
    SMicroMap Map() const override {
        SMicroMap m = StripMap();
        m.rows.push_back("TTTTTTTTTTTTTTTT#");
        m.terrainRows.push_back("22222222222222222");
        m.NameProvinces("ABCDEFGHST");
        m.maxProvinces = 11;
        m.seaStarts = "9 10";
        return m;
    }
};

// Only the authority orders pirates on, as the computer's own orders, and
// only where they may sail: the coast outweighs the sea, but a fleet does
// not sail into land that has no port for it. The order, executed, sets the
// fleet on its way.
TEST_F(SailingPirateSeasTest, OnlyTheAuthoritySendsFleetsOnWhereTheyMaySail) {
    Own("VEL", {4});
    ASSERT_NE(SpawnPirates(P(9), CCountryTag()), nullptr);
    BecomeClient();
    m_game.UpdatePirates();
    EXPECT_TRUE(MoveOrders().empty());
    m_session.SetAuthority(true);
    m_screen.SetSession(m_session.Get());
    m_game.UpdatePirates();
    ASSERT_EQ(MoveOrders().size(), 1u);
    const auto* move = static_cast<const CMoveOrderCommand*>(MoveOrders()[0]);
    EXPECT_EQ(move->GetProvince(), 10);
    // The computer's order: should the day's battles overtake it, its
    // refusal is the computer's business, not an error of the game.
    EXPECT_TRUE(move->IsMarked());
    CMoveOrderCommand copy(*move);
    const CUnit& fleet = *Country("PIR").GetUnits()[0];
    ASSERT_TRUE(Run(copy, 1));
    EXPECT_EQ(fleet.GetPath(), std::vector<int32_t>{10});
    EXPECT_EQ(fleet.GetLocation(), &P(9));
}

TEST_F(PirateSeasTest, TheRecentZonesKeepTheLastTen) {
    for (int32_t zone = 1; zone <= 11; ++zone) m_game.NotePirateZone(zone);
    EXPECT_EQ(m_game.GetRecentPirateZones(), (std::vector<int32_t>{2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
}

// The only owned port's sea zone is chosen until it is among the recent
// zones; ten newer zones push it out again.
TEST_F(PirateSeasTest, ARecentZoneIsNotChosenAgain) {
    Own("VEL", {1});
    ASSERT_TRUE(P(1).IsOwnedPort());
    EXPECT_EQ(m_game.ChoosePirateSeaZone(), &P(9));
    m_game.NotePirateZone(9);
    EXPECT_EQ(m_game.ChoosePirateSeaZone(), nullptr);
    for (int32_t zone = 100; zone < 109; ++zone) m_game.NotePirateZone(zone);
    EXPECT_EQ(m_game.ChoosePirateSeaZone(), nullptr);
    m_game.NotePirateZone(109);
    EXPECT_EQ(m_game.ChoosePirateSeaZone(), &P(9));
}

}  // namespace
