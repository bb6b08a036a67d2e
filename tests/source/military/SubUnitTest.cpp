// Regiments and ships: strength and morale bounds, booked losses, the men
// shown to the player, the technology and combat values, the combat target.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

#include "country/Country.h"
#include "military/Leader.h"
#include "military/Regiment.h"
#include "military/Unit.h"
#include "rules/TechnologyStatus.h"
#include "source/map/ProvinceWorld.h"

namespace {

class SubUnitTest : public CProvinceWorld {
protected:
    // Infantry fights with fire 0.5 and shock 0.5; land morale 1.000, naval
    // morale 2.000, all from the second level, which only VEL has reached.
    std::string TechnologyText() const override {
        return "tables = { land_tech = { technology = { id = 0 average_year = 1400 } "
               "technology = { id = 1 average_year = 1410 infantry_fire = 0.5 infantry_shock = 0.5 "
               "bigship_fire = 3.0 land_morale = 1.0 naval_morale = 2.0 } } }\r\n"
               "groups = { western = { modifier = 1.0 } eastern = { modifier = 0.5 } }\r\n";
    }

    void SetUp() override {
        CProvinceWorld::SetUp();
        CTechnologyStatus& technology = Country("VEL").GetTechnologyStatus();
        technology.SetLevel(0, 1);
        technology.RebuildBonuses();
        // Ratings sum to 4 for both.
        m_infantry = AddSubUnitType("pikemen", 1, "type = infantry offensive_fire = 1 defensive_fire = 1 "
                                                  "offensive_shock = 1 defensive_shock = 1\r\n");
        m_carrack = AddSubUnitType("carrack", 2, "type = big_ship offensive_fire = 2 defensive_fire = 2\r\n");
    }

    static const CSubUnitDefinition* AddSubUnitType(const char* name, int32_t index, const char* body) {
        CSubUnitDefinition* type = GetSubUnitDefinitionDatabase().Add(std::make_unique<CSubUnitDefinition>(name, index));
        Read(body, [type](CReader& r) { type->Read(r); });
        return type;
    }

    // A regiment of the type, owned by the tag, at full strength, with the
    // morale given.
    std::unique_ptr<CRegiment> Regiment(const char* tag, CFixedPoint morale) const {
        auto regiment = std::make_unique<CRegiment>();
        regiment->SetType(m_infantry);
        regiment->SetOwner(Tag(tag));
        regiment->SetMorale(morale);
        return regiment;
    }

    const CSubUnitDefinition* m_infantry = nullptr;
    const CSubUnitDefinition* m_carrack = nullptr;
};

TEST_F(SubUnitTest, StrengthAndMoraleKeepTheirBounds) {
    struct Row {
        bool strength;
        int32_t given;
        int32_t kept;
    };
    const Row rows[] = {
        {true, 1200, 1000}, {true, -100, 0}, {true, 250, 250},  // strength: 0 .. 1.000
        {false, -500, 0},   {false, 7000, 7000},                // morale: not below 0, no ceiling
    };
    for (const Row& row : rows) {
        CRegiment regiment;
        if (row.strength) {
            regiment.SetStrength(CFixedPoint(row.given));
            EXPECT_EQ(regiment.GetStrength().GetRaw(), row.kept) << row.given;
        } else {
            regiment.SetMorale(CFixedPoint(row.given));
            EXPECT_EQ(regiment.GetMorale().GetRaw(), row.kept) << row.given;
        }
    }
}

// A save's values are kept as written: only the setters keep the bounds.
TEST_F(SubUnitTest, SavedStrengthAndMoraleAreReadAsWritten) {
    CRegiment regiment;
    Read("strength = 1.500 morale = -0.200\r\n", [&regiment](CReader& r) { regiment.Read(r); });
    EXPECT_EQ(regiment.GetStrength().GetRaw(), 1500);
    EXPECT_EQ(regiment.GetMorale().GetRaw(), -200);
}

TEST_F(SubUnitTest, MoraleRecoversUpToTheMaximum) {
    // {morale, after recovering towards 3.000}
    const std::pair<int32_t, int32_t> rows[] = {{2500, 3000}, {1000, 1900}, {3500, 3000}};
    for (const auto& [morale, recovered] : rows) {
        CShip ship;
        ship.SetMorale(CFixedPoint(morale));
        ship.RecoverMorale(CFixedPoint(3000));
        EXPECT_EQ(ship.GetMorale().GetRaw(), recovered) << morale;
    }
}

TEST_F(SubUnitTest, SizesAndMaximaFollowTheKindAndTheOwner) {
    CRegiment regiment;
    CShip ship;
    EXPECT_EQ(regiment.GetMaxStrength().GetRaw(), 1000000);
    EXPECT_EQ(ship.GetMaxStrength().GetRaw(), 1000);
    regiment.SetOwner(Tag("VEL"));
    ship.SetOwner(Tag("VEL"));
    EXPECT_EQ(regiment.GetMaxMorale().GetRaw(), 1000);
    EXPECT_EQ(ship.GetMaxMorale().GetRaw(), 2000);
    ship.SetStrength(CFixedPoint(254));
    EXPECT_EQ(ship.GetStrengthText(), "25%");
    regiment.SetStrength(CFixedPoint(251));
    EXPECT_EQ(regiment.GetStrengthText(), "250");
}

TEST_F(SubUnitTest, PendingLossesAreCutToWhatIsLeft) {
    // {kind is ship, strength, morale, strength loss, morale loss, strength left, morale left, lost}
    struct Row {
        bool ship;
        int32_t strength, morale, strengthLoss, moraleLoss, strengthLeft, moraleLeft, lost;
    };
    const Row rows[] = {
        {false, 200, 1000, 300, 0, 0, 1000, 200000},  // 0.2 with 0.3 booked: 200 men
        {false, 800, 1000, 100, 1500, 700, 0, 100000},
        {true, 600, 2000, 250, 500, 350, 1500, 250},  // ships count ships
    };
    for (const Row& row : rows) {
        std::unique_ptr<CSubUnit> subUnit = row.ship ? std::unique_ptr<CSubUnit>(std::make_unique<CShip>())
                                                     : std::unique_ptr<CSubUnit>(std::make_unique<CRegiment>());
        subUnit->SetStrength(CFixedPoint(row.strength));
        subUnit->SetMorale(CFixedPoint(row.morale));
        subUnit->AddPendingLosses(CFixedPoint(row.strengthLoss / 2), CFixedPoint(row.moraleLoss / 2));
        subUnit->AddPendingLosses(CFixedPoint(row.strengthLoss - row.strengthLoss / 2),
                                  CFixedPoint(row.moraleLoss - row.moraleLoss / 2));
        EXPECT_EQ(subUnit->IsDestroyedByPendingLosses(), row.strengthLeft == 0) << row.strength;
        EXPECT_EQ(subUnit->ApplyPendingLosses().GetRaw(), row.lost) << row.strength;
        EXPECT_EQ(subUnit->GetStrength().GetRaw(), row.strengthLeft) << row.strength;
        EXPECT_EQ(subUnit->GetMorale().GetRaw(), row.moraleLeft) << row.strength;
        // Applied once: nothing is booked any more.
        EXPECT_EQ(subUnit->ApplyPendingLosses().GetRaw(), 0) << row.strength;
        EXPECT_EQ(subUnit->GetStrength().GetRaw(), row.strengthLeft) << row.strength;
    }
}

TEST_F(SubUnitTest, MenAreCountedThroughAFloat) {
    const std::pair<int32_t, const char*> rows[] = {
        {0, "0"},           {999, "999"},         {1000, "1,000"},      {12005, "12,005"}, {99999, "99,999"},
        {100000, "100K"},   {150000, "150K"},     {251, "250"},  // 0.251 is a hair below in a float
        {1004, "1,003"},    {1000000, "1000K"},
        // Below a thousand men, negatives included, the plain number.
        {-1000, "-1000"},   {-150000, "-150000"},
    };
    for (const auto& [raw, text] : rows) EXPECT_EQ(FormatMenCount(CFixedPoint(raw)), text) << raw;
    // Wide: thousands of units beyond 32 bits of thousandths.
    EXPECT_EQ(FormatMenCount(int64_t{2147484} * 1000), "2147484K");
    EXPECT_EQ(FormatMenCount(int64_t{-5000000} * 1000), "-5000000000");
}

TEST_F(SubUnitTest, RebelsDrawOnTheTechnologyOfTheirHomesOwner) {
    Own("VEL", {3});
    Own("ORM", {4});
    struct Row {
        const char* owner;
        int32_t home;  // 0: none
        int32_t fire;
    };
    const Row rows[] = {
        {"VEL", 0, 500}, {"VEL", 4, 500},  // a country's own, wherever raised
        {"REB", 3, 500},                   // rebels raised in VEL's province
        {"REB", 5, 0},                     // an unowned home: the rebels' own
        {"REB", 0, 0},   {"ORM", 3, 0},
    };
    for (const Row& row : rows) {
        auto regiment = Regiment(row.owner, CFixedPoint(1000));
        regiment->SetHome(row.home ? &P(row.home) : nullptr);
        EXPECT_EQ(regiment->GetTechnologyValue(false).GetRaw(), row.fire) << row.owner << " " << row.home;
        EXPECT_EQ(regiment->GetTechnologyValue(true).GetRaw(), row.fire) << row.owner << " " << row.home;
    }
    CShip ship;
    ship.SetType(m_carrack);
    ship.SetOwner(Tag("VEL"));
    EXPECT_EQ(ship.GetTechnologyValue(false).GetRaw(), 3000);
    EXPECT_EQ(ship.GetTechnologyValue(true).GetRaw(), 0);
}

TEST_F(SubUnitTest, CombatValueTakesItsStepsInOrder) {
    struct Row {
        const char* what;
        int32_t morale;
        bool curve;
        bool reduced;
        int32_t leaderFire;  // -1: no leader
        int32_t value;
    };
    const Row rows[] = {
        {"full regiment, no leader", 1000, true, false, -1, 500000},
        {"reduced", 1000, false, true, -1, 450000},
        {"34.9 percent, curve", 349, true, false, -1, 116330},  // 34.9 / 1.5 = 23.266, x 5
        {"34.9 percent, no curve", 349, false, false, -1, 174500},
        {"35.0 percent, curve", 350, true, false, -1, 175000},
        {"4.9 percent, curve", 49, true, false, -1, 490},  // 4.9 / 50 = 0.098, x 5
        {"leader fire 2 shock 3", 1000, true, false, 2, 625000},
        {"leader, reduced", 1000, true, true, 2, 562500},  // 1.25 x 0.9 = 1.125
    };
    for (const Row& row : rows) {
        CArmy army;
        army.SetOwner(Tag("VEL"));
        auto owned = Regiment("VEL", CFixedPoint(row.morale));
        const CSubUnit* regiment = owned.get();
        army.AddSubUnit(std::move(owned));
        CLeader leader;
        if (row.leaderFire >= 0) {
            leader.SetSkills(0, row.leaderFire, 3, 0);
            army.SetLeader(&leader);
        }
        EXPECT_EQ(regiment->GetCombatValue(row.curve, row.reduced).GetRaw(), row.value) << row.what;
        army.SetLeader(nullptr);
    }
}

TEST_F(SubUnitTest, CombatValueRatingsFloorAndNavalTypes) {
    // Rebels fight with their own technology (none here), whatever their
    // home: the ratings fall to their floor of 1.000. Their maximum morale
    // is their own land morale.
    Own("VEL", {3});
    auto rebels = Regiment("REB", CFixedPoint(1000));
    rebels->SetHome(&P(3));
    EXPECT_EQ(rebels->GetMaxMorale().GetRaw(), 100);  // the floor of any country's morale
    rebels->SetMorale(CFixedPoint(100));
    EXPECT_EQ(rebels->GetCombatValue(false, false).GetRaw(), 100000);
    // A ship's ratings are its type's alone: 1 + 2 + 2 = 5.
    CShip ship;
    ship.SetType(m_carrack);
    ship.SetOwner(Tag("VEL"));
    ship.SetMorale(CFixedPoint(2000));
    ship.SetStrength(CFixedPoint(500));
    EXPECT_EQ(ship.GetCombatValue(true, false).GetRaw(), 250000);
}

TEST_F(SubUnitTest, TargetIsKeptByIdAndForgottenWhenItGoes) {
    CRegiment attacker;
    EXPECT_EQ(attacker.GetTarget(), nullptr);
    auto enemy = std::make_unique<CRegiment>();
    enemy->SetId(CId(43, 901));
    attacker.SetTarget(enemy.get());
    EXPECT_EQ(attacker.GetTarget(), enemy.get());
    enemy.reset();
    EXPECT_EQ(attacker.GetTarget(), nullptr);
    // A new object under the same id is found again; clearing forgets it.
    CRegiment successor;
    successor.SetId(CId(43, 901));
    EXPECT_EQ(attacker.GetTarget(), &successor);
    attacker.SetTarget(nullptr);
    EXPECT_EQ(attacker.GetTarget(), nullptr);
}

}  // namespace
